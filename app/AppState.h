#pragma once
// What the main window owns for its whole life: the shared fields, the
// database objects, the table reader and the script splitter. The Qt window
// and the command line each hold one and hand it to the commands.
#include "app/UiHost.h"
#include "db/Database.h"
#include "dbf/DbfTable.h"
#include "script/ScriptParser2.h"

#include <functional>
#include <string>

namespace tolvenka {

struct AppState {
    explicit AppState(UiHost& host, std::string programDir);
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    UiHost& ui;
    const std::string ProgramDir; // with a trailing separator

    // Shared fields.
    int32_t DbVersion = 30;
    std::string RegionCode = "33";
    bool RegionOnly = false;
    bool KeepUpperLevels = false;

    // Database objects.
    Database IBDatabase1;
    Transaction trRead;
    Transaction trWrite;
    Statement qCLADR; // "For save/Load"
    Statement qEdit;  // "For insert&update"
    Statement qInfo;  // "For read/select"

    TDbfTable tblDBF;
    TScriptParser2 scriptParser;

    // Set while a command runs; a second command started from inside
    // PumpMessages is refused instead of disturbing the running one.
    bool busy = false;
};

// Runs one command the way the window runs a button handler: refuses it while
// another command is running, and shows an error that escapes it in the
// standard error box. Returns false when the command ended with an error.
bool runCommand(AppState& state, const std::function<void()>& command);

// The standard error box's full stop rule: a message whose last character has
// a code above that of the full stop gets one appended.
std::string withFullStop(const std::string& message);

// The text shown when a command is refused because another one is running.
std::string busyMessage();

// Joins a directory and a file name with the platform's separator, adding
// it only when the directory does not already end in one.
std::string joinPath(const std::string& dir, const std::string& name);

} // namespace tolvenka
