/*
 * Exposes the load-data button as the load-data command; its run function always returns true.
 */
#include "cli/commands/Commands.h"

#include "load/LoadCommands.h"

namespace tolvenka {

CliCommand loadDataCommand() {
    return {"load-data", "fill the tables from the external tables (\"Загрузить данные\")",
            [](CliContext& c) {
                btnLoadDataClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
