#pragma once
// The window's side of every command: message boxes, the log, the status
// panel and the message pump. The Qt window implements it for people, the
// command line for scripts and tests. All texts are Windows-1251 bytes.
#include <string>
#include <vector>

namespace tolvenka {

// Controls a command may disable while it runs (its own button).
enum class Button {
    DConnect,
    CreateIBDatabase,
    CopyText,
    NameList,
    WordList,
    LoadSQL,
    AddUser,
    ExecuteAll,
    ExecSQL1,
    ExecSelected,
    ExecMemo,
    LoadData,
    UpdateData,
    Info,
    CreateWList,
    OKATO,
    CreateSList,
};

// The values of the Setup and Execute pages' boxes at the time of reading.
// Texts are Windows-1251; the paths (database, dbfPath, extPath, sqlFile)
// are the file system's bytes, so that they open the files they name.
struct Boxes {
    std::string serverName = "localhost";
    bool remote = false;
    std::string database;
    std::string userName = "SYSDBA";
    std::string password;
    std::string role;
    std::string charSet = "WIN1251";
    std::string pageSize = "4096";
    int dialect = 3;
    std::string dbfPath;
    std::string extPath;
    bool regionOnly = false;
    std::string region = "33";
    std::string sqlFile;
};

class UiHost {
  public:
    virtual ~UiHost() = default;

    // Current values of the boxes.
    virtual Boxes boxes() const = 0;

    // Modal boxes.
    virtual void ShowInfo(const std::string& text) = 0;
    virtual bool Confirm(const std::string& text) = 0;
    // The standard error box (the full stop rule already applied by the caller).
    virtual void showError(const std::string& text) = 0;
    // The box captioned "Ошибка подключения" of the "Check" button.
    virtual void showConnectError(const std::string& text) = 0;

    // Memo1: the log and the statement editor.
    virtual void logLine(const std::string& line) = 0;
    virtual void logClear() = 0;
    virtual std::string memoText() const = 0;
    virtual void setMemoText(const std::string& text) = 0;

    // chkListSQL: one checked item per statement.
    virtual void setStatementItems(const std::vector<std::string>& items) = 0;
    virtual int statementItemCount() const = 0;
    virtual bool statementItemChecked(int index) const = 0;
    virtual int currentStatementItem() const = 0; // -1 when none

    // Status panel.
    virtual void setRecCount(const std::string& text) = 0; // lblRecCount
    virtual void setCount(const std::string& text) = 0;    // lblCount
    virtual void progressStart(int maximum) = 0;           // position 0, shown
    virtual void progressSet(int position) = 0;
    virtual void progressHide() = 0;
    virtual void setConnectedIndicator(bool shown) = 0; // ImgConnect

    // Busy rule and message pump.
    virtual void setButtonEnabled(Button button, bool enabled) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    virtual void PumpMessages() = 0;
};

} // namespace tolvenka
