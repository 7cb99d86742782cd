// The status panel along the bottom: two status labels, the progress bar
// and the connected indicator.
#include "app/Commands.h"
#include "app/gui/ConnectIndicator.h"
#include "app/gui/TForm1.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace tolvenka {

// Builds the bottom panel and stores its widgets in members, where the UiHost methods update them.
QFrame* TForm1::buildStatusPanel() {
    Panel1 = new QFrame;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedHeight(36);

    // The "<-->" text stays until a command calls setRecCount or setCount.
    lblRecCount = new QLabel(QStringLiteral("<-->"));
    lblRecCount->setObjectName(QStringLiteral("lblRecCount"));
    // Plain text makes a label show "<-->" and any command text literally, never as markup.
    lblRecCount->setTextFormat(Qt::PlainText);
    lblRecCount->setMinimumWidth(110);
    lblCount = new QLabel(QStringLiteral("<-->"));
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setTextFormat(Qt::PlainText);
    lblCount->setMinimumWidth(110);

    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // This is only the starting range; progressStart sets the real maximum.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    ImgConnect = new ConnectIndicator;
    ImgConnect->setObjectName(QStringLiteral("ImgConnect"));
    // The indicator stays hidden until setConnectedIndicator(true) is called.
    ImgConnect->hide();
    // Showing and hiding the bar or the indicator leaves the others in place.
    for (QWidget* w : {static_cast<QWidget*>(ProgressBar1), static_cast<QWidget*>(ImgConnect)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // A double click runs its handler through runHandler, so the command buttons are locked while
    // it runs, just as for a button click.
    connect(ImgConnect, &ConnectIndicator::doubleClicked, this,
            [this] { runHandler(ImgConnectDblClick); });

    auto* layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(lblRecCount);
    layout->addWidget(lblCount);
    // The progress bar takes all the space left between the labels and the indicator.
    layout->addWidget(ProgressBar1, 1);
    layout->addWidget(ImgConnect);
    return Panel1;
}

} // namespace tolvenka
