/*
 * Exposes the statistics button as the stats command; its run function always returns true.
 */
#include "cli/commands/Commands.h"

#include "db/StatsCommand.h"

namespace tolvenka {

CliCommand statsCommand() {
    return {"stats", "append the schema version and row counts (\"Статистика\")",
            [](CliContext& c) {
                btnInfoClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
