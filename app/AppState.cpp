/*
 * Builds the shared state around one database connection and wraps each command so that only one
 * runs at a time. runCommand sets busy, runs the command and turns an escaping error into the
 * error box.
 */
#include "app/AppState.h"

#include "app/Encoding.h"
#include "app/Errors.h"

namespace tolvenka {

AppState::AppState(UiHost& host, std::string programDir)
    : ui(host), ProgramDir(std::move(programDir)),
      trRead(IBDatabase1, {"read", "nowait", "rec_version", "read_committed"}),
      trWrite(IBDatabase1, {"write", "nowait", "rec_version", "read_committed"}),
      qCLADR(IBDatabase1, &trWrite, qoStartTransaction | qoAutoCommit | qoTrimCharFields, false),
      qEdit(IBDatabase1, &trWrite, qoStartTransaction | qoAutoCommit | qoTrimCharFields, false),
      qInfo(IBDatabase1, &trRead, qoStartTransaction | qoTrimCharFields, false) {
    IBDatabase1.SQLDialect = 3;
    IBDatabase1.addParam("lc_ctype=WIN1251");
}

AppState::~AppState() = default;

std::string withFullStop(const std::string& message) {
    // The byte is compared unsigned, so a Windows-1251 Cyrillic letter counts as above the full
    // stop: "Нет" gains one, while "x!" and "done." stay as they are.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string busyMessage() {
    return W("Дождитесь окончания выполняемой команды");
}

bool runCommand(AppState& state, const std::function<void()>& command) {
    if (state.busy) {
        state.ui.ShowInfo(busyMessage());
        return false;
    }
    state.busy = true;
    bool ok = true;
    try {
        command();
    } catch (const SilentAbort&) {
        ok = false;
    } catch (const std::exception& e) {
        ok = false;
        // Cleared before the error box opens, so no command is marked as running while the box is
        // shown.
        state.busy = false;
        state.ui.showError(withFullStop(e.what()));
    }
    state.busy = false;
    return ok;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

} // namespace tolvenka
