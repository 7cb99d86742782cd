#pragma once
// The connected indicator: a 16 x 16 picture that reports double-clicks.
#include <QLabel>

namespace tolvenka {

class ConnectIndicator : public QLabel {
    Q_OBJECT
  public:
    explicit ConnectIndicator(QWidget* parent = nullptr);

  signals:
    void doubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace tolvenka
