/*
 * Exposes the script load and Execute All buttons as one command, loading the file named by
 * --script or the settings, then executing all its statements.
 */
#include "cli/commands/Commands.h"

#include "script/ScriptCommands.h"

namespace tolvenka {

CliCommand execAllCommand() {
    return {"exec-all",
            "load --script and execute every statement (\"Загрузить SQL\", \"Execute All\")",
            [](CliContext& c) {
                btnLoadSQLClick(c.state);
                btnExecuteAllClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
