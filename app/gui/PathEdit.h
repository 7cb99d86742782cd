#pragma once
// A text box with a browse button that picks a file or a directory.
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tolvenka {

class PathEdit : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { File, Directory };

    // filter uses the ";;"-separated form of the file dialog.
    PathEdit(Kind kind, const QString& filter, const QString& defaultSuffix,
             QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* browseButton() const { return browse_; }
    QString filter() const { return filter_; }
    QString defaultSuffix() const { return defaultSuffix_; }

  private:
    void browse();

    Kind kind_;
    QString filter_;
    QString defaultSuffix_;
    QLineEdit* edit_;
    QToolButton* browse_;
};

} // namespace tolvenka
