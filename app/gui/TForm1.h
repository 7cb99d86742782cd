#pragma once
// The main window: the Setup, Execute and Debug pages and the status panel.
// It owns the application state and hands every button to its command in
// the core; it is the commands' UiHost for people.
#include <QMainWindow>

// Qt's logging macro qInfo would rewrite the state's statement object of
// that name; the window does not log through Qt.
#undef qInfo

#include "app/AppState.h"
#include "app/ProgramDir.h"
#include "app/UiHost.h"

#include <array>
#include <functional>
#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tolvenka {

class ConnectIndicator;
class DialectSpinBox;
class PathEdit;

class TForm1 : public QMainWindow, public UiHost {
    Q_OBJECT
  public:
    // programDir holds tolvenka.ini and gives the default paths; it ends
    // with the path separator.
    explicit TForm1(const std::string& programDir = ProgramDir(), QWidget* parent = nullptr);
    ~TForm1() override;

    // Answers the modal boxes instead of a person (tests): receives the
    // prepared box and returns the button pressed, or nullptr for a box
    // closed without one. Unset, the box is shown with exec().
    using BoxAnswer = std::function<QAbstractButton*(QMessageBox&)>;
    void setBoxAnswer(BoxAnswer answer) { boxAnswer_ = std::move(answer); }

    AppState& state() { return state_; }
    const std::string& settingsFile() const { return iniPath_; }

    // UiHost
    Boxes boxes() const override;
    void ShowInfo(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    void showError(const std::string& text) override;
    void showConnectError(const std::string& text) override;
    void logLine(const std::string& line) override;
    void logClear() override;
    std::string memoText() const override;
    void setMemoText(const std::string& text) override;
    void setStatementItems(const std::vector<std::string>& items) override;
    int statementItemCount() const override;
    bool statementItemChecked(int index) const override;
    int currentStatementItem() const override;
    void setRecCount(const std::string& text) override;
    void setCount(const std::string& text) override;
    void progressStart(int maximum) override;
    void progressSet(int position) override;
    void progressHide() override;
    void setConnectedIndicator(bool shown) override;
    void setButtonEnabled(Button button, bool enabled) override;
    void setBusyCursor(bool busy) override;
    void PumpMessages() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    using Handler = std::function<void(AppState&)>;

    void FormCreate();
    void chkRemoteClick();
    void chkRegionClick();
    void chkListSQLRowChanged();
    void applyBoxes(const Boxes& boxes);

    // Runs a command with every command button disabled, so that no second
    // command reaches the reader, statements or transactions in use while
    // the first one pumps messages. Returns false when it ended in an error.
    bool runHandler(const Handler& handler);
    void lockCommandButtons(bool locked);

    QAbstractButton* answerBox(QMessageBox& box);
    void showPlainBox(const QString& title, int icon, const std::string& text);

    QPushButton* commandButton(Button id, const char* name, const QString& caption,
                               const QString& hint, void (*handler)(AppState&));
    QWidget* buildSetupPage();
    QGroupBox* buildConnectionGroup();
    QWidget* buildExecutePage();
    QFrame* buildStatusPanel();

    const std::string programDir_;
    const std::string iniPath_;
    AppState state_;

    // Status panel.
    QFrame* Panel1 = nullptr;
    QLabel* lblRecCount = nullptr;
    QLabel* lblCount = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    ConnectIndicator* ImgConnect = nullptr;

    // Pages.
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsSetup = nullptr;
    QWidget* tsExecute = nullptr;
    QWidget* tsDebug = nullptr;

    // Setup page.
    QLineEdit* edtServerName = nullptr;
    QCheckBox* chkRemote = nullptr;
    PathEdit* fedtDatabase = nullptr;
    QLineEdit* edtDUserName = nullptr;
    QLineEdit* edtDPassword = nullptr;
    QLineEdit* edtDRole = nullptr;
    QComboBox* lbxDCharSet = nullptr;
    QComboBox* cbxPageSize = nullptr;
    DialectSpinBox* upDDialect = nullptr;
    PathEdit* dedtDBPath = nullptr;
    PathEdit* dedtExtPath = nullptr;
    QCheckBox* chkRegion = nullptr;
    QLineEdit* edtRegion = nullptr;

    // Execute page.
    PathEdit* fedtSQLfile = nullptr;
    QListWidget* chkListSQL = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // Every command button, by the commands' name for it, with the enabled
    // state its command last asked for.
    struct CommandButton {
        QPushButton* widget = nullptr;
        bool wanted = true;
    };
    static constexpr std::size_t kButtonCount = static_cast<std::size_t>(Button::CreateSList) + 1;
    std::array<CommandButton, kButtonCount> buttons_{};
    bool buttonsLocked_ = false;

    bool fillingStatementList_ = false;
    int busyCursorDepth_ = 0;
    BoxAnswer boxAnswer_;
};

} // namespace tolvenka
