/*
 * Builds the main window and routes user actions into the core commands. The constructor creates
 * the three pages and the status panel, and then FormCreate fills the widgets from the defaults
 * and the saved settings. Every command runs through runHandler: that locks the command buttons,
 * calls runCommand on the shared AppState, and afterwards restores each button to the enabled
 * state its command last asked for. Closing the window disconnects and saves the settings as one
 * more command, and is refused while another command is still busy.
 */
#include "app/gui/TForm1.h"

#include "app/Commands.h"
#include "app/Settings.h"
#include "app/gui/ConnectIndicator.h"
#include "app/gui/DialectSpinBox.h"
#include "app/gui/GuiText.h"
#include "app/gui/PathEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tolvenka {

// state_ is given *this as its host before any widget exists. The members are built in the order
// they are declared, so iniPath_ is ready before state_ is constructed.
TForm1::TForm1(const std::string& programDir, QWidget* parent)
    : QMainWindow(parent), programDir_(programDir), iniPath_(settingsPath(programDir)),
      state_(*this, programDir) {
    setWindowTitle(QStringLiteral("Создание БД КЛАДР v3"));
    resize(729, 465);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages must be built before FormCreate, which writes into their widgets.
    tsSetup = buildSetupPage();
    tsExecute = buildExecutePage();
    tsDebug = new QWidget;
    tsDebug->setObjectName(QStringLiteral("tsDebug"));
    PageControl1->addTab(tsSetup, QStringLiteral("Setup"));
    PageControl1->addTab(tsExecute, QStringLiteral("Execute"));
    PageControl1->addTab(tsDebug, QStringLiteral("Debug"));
    layout->addWidget(PageControl1, 1);
    layout->addWidget(buildStatusPanel());
    setCentralWidget(central);

    // This runs last, when every widget that applyBoxes sets already exists.
    FormCreate();
}

TForm1::~TForm1() = default;

// The core's FormCreate runs first, then the saved settings overwrite the defaults, and the result
// is shown. Starting from the defaults means any key missing from the ini file keeps its default
// value.
void TForm1::FormCreate() {
    tolvenka::FormCreate(state_);
    Boxes values = defaultBoxes(programDir_);
    LoadSettings(values, iniPath_, programDir_);
    applyBoxes(values);
    PageControl1->setCurrentWidget(tsSetup);
}

// Copies each stored value into its widget, the reverse of boxes(). Paths pass through pathToQt.
void TForm1::applyBoxes(const Boxes& b) {
    edtServerName->setText(toQt(b.serverName));
    chkRemote->setChecked(b.remote);
    fedtDatabase->setText(pathToQt(b.database));
    edtDUserName->setText(toQt(b.userName));
    edtDPassword->setText(toQt(b.password));
    edtDRole->setText(toQt(b.role));
    lbxDCharSet->setCurrentText(toQt(b.charSet));
    cbxPageSize->setCurrentText(toQt(b.pageSize));
    upDDialect->setValue(b.dialect);
    dedtDBPath->setText(pathToQt(b.dbfPath));
    dedtExtPath->setText(pathToQt(b.extPath));
    chkRegion->setChecked(b.regionOnly);
    edtRegion->setText(toQt(b.region));
    fedtSQLfile->setText(pathToQt(b.sqlFile));
    // setChecked reports only changes; the boxes must follow in any case.
    chkRemoteClick();
    chkRegionClick();
}

void TForm1::chkRemoteClick() {
    edtServerName->setEnabled(chkRemote->isChecked());
}

void TForm1::chkRegionClick() {
    edtRegion->setEnabled(chkRegion->isChecked());
}

void TForm1::chkListSQLRowChanged() {
    // A mouse click is handled once, when the button is released; keyboard
    // moves are handled here. Filling the list is no click at all.
    if (fillingStatementList_ || QApplication::mouseButtons() != Qt::NoButton)
        return;
    // A row of -1 means no current statement, and then no handler runs.
    if (chkListSQL->currentRow() >= 0)
        runHandler(chkListSQLClick);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The empty command only lets runCommand report that the application is busy. The close is
    // then refused.
    if (state_.busy) {
        // A command is in the middle of its work (it pumps messages): the
        // state it uses must outlive it. runCommand refuses with its message.
        runCommand(state_, [] {});
        event->ignore();
        return;
    }
    // If disconnecting or saving fails, runHandler returns false and the window stays open.
    const bool closed = runHandler([this](AppState& s) {
        FormCloseDisconnect(s);
        SaveSettings(boxes(), iniPath_);
    });
    if (closed)
        event->accept();
    else
        event->ignore();
}

// While a command is busy, the empty command only brings runCommand's refusal and its false
// result.
bool TForm1::runHandler(const Handler& handler) {
    if (state_.busy)
        return runCommand(state_, [] {});
    // The destructor unlocks the buttons even if runCommand throws.
    struct Unlock {
        TForm1* form;
        ~Unlock() { form->lockCommandButtons(false); }
    };
    lockCommandButtons(true);
    Unlock unlock{this};
    // The lambda captures handler by reference, which holds only for the length of this call.
    return runCommand(state_, [&] { handler(state_); });
}

// Unlocking restores each button to its wanted state instead of enabling every one of them.
void TForm1::lockCommandButtons(bool locked) {
    buttonsLocked_ = locked;
    for (const CommandButton& b : buttons_)
        if (b.widget)
            b.widget->setEnabled(!locked && b.wanted);
}

QPushButton* TForm1::commandButton(Button id, const char* name, const QString& caption,
                                   const QString& hint, void (*handler)(AppState&)) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        button->setToolTip(hint);
    // The id indexes buttons_ without a bounds check, so it must not be past Button::CreateSList.
    buttons_[static_cast<std::size_t>(id)].widget = button;
    // Clicks go through runHandler, so a button pressed while a command is busy gets only the
    // refusal.
    connect(button, &QPushButton::clicked, this, [this, handler] { runHandler(handler); });
    return button;
}

} // namespace tolvenka
