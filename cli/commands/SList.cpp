/*
 * Exposes the SLIST button as the slist command; its run function always returns true.
 */
#include "cli/commands/Commands.h"

#include "load/CrossRefCommands.h"

namespace tolvenka {

CliCommand sListCommand() {
    return {"slist", "fill SLIST (\"Список сокр.\")", [](CliContext& c) {
                btnCreateSListClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
