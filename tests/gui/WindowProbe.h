#pragma once
// Helpers for driving the main window in tests: widgets by name, their shown
// values, scripted answers to the modal boxes, and a scratch program folder.
#include "app/gui/TForm1.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tolvenka {

// A modal box as it was shown.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

// Answers the window's boxes: presses the button whose text is next in
// `presses` (the first button when the queue is empty, "" closes the box
// without a button) after running `whileOpen` with the box's description.
class BoxScript {
  public:
    explicit BoxScript(TForm1& form);
    ~BoxScript();

    std::vector<ShownBox> shown;
    std::deque<QString> presses;
    std::function<void(const ShownBox&)> whileOpen;

    QStringList texts() const;

  private:
    TForm1& form_;
};

// The widget's value as the user sees it: line edits, path boxes and combo
// boxes give their text, spin boxes their text, check boxes "1" or "0",
// labels their caption.
QString shownValue(const QWidget* widget);

QWidget* widgetNamed(TForm1& form, const QString& name);

// A fresh folder standing in for the program's folder.
class ScratchProgramDir {
  public:
    ScratchProgramDir();
    // With the trailing separator, as the window expects it.
    std::string path() const;
    QString qpath() const { return QString::fromStdString(path()); }
    std::string ini() const { return path() + "tolvenka.ini"; }

  private:
    QTemporaryDir dir_;
};

// Whole files as bytes.
void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);

// The "key=value" lines of a settings file, in file order.
QStringList settingsLines(const std::string& path);

} // namespace tolvenka
