/*
 * Exposes the postal-index update button as update-data; its run function always returns true.
 */
#include "cli/commands/Commands.h"

#include "load/LoadCommands.h"

namespace tolvenka {

CliCommand updateDataCommand() {
    return {"update-data", "correct postal indexes (\"Обновить данные\")", [](CliContext& c) {
                btnUpdateDataClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
