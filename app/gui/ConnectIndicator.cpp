/*
 * Draws the connected indicator's 16 x 16 picture once, when the label is built, and turns
 * left-button double-clicks on it into the doubleClicked signal.
 */
#include "app/gui/ConnectIndicator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace tolvenka {

namespace {

// A green disc with a darker rim on a transparent background.
QPixmap connectedPicture() {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 100, 0), 1.5));
    painter.setBrush(QColor(40, 190, 60));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(QRectF(5, 4.5, 4, 3));
    return picture;
}

} // namespace

ConnectIndicator::ConnectIndicator(QWidget* parent) : QLabel(parent) {
    setPixmap(connectedPicture());
    setFixedSize(16, 16);
}

void ConnectIndicator::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    // The base handler still runs for every button, so the event keeps its usual handling after
    // the signal.
    QLabel::mouseDoubleClickEvent(event);
}

} // namespace tolvenka
