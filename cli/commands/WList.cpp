/*
 * Exposes the word-list button as the wlist command; its run function always returns true.
 */
#include "cli/commands/Commands.h"

#include "load/CrossRefCommands.h"

namespace tolvenka {

CliCommand wListCommand() {
    return {"wlist", "fill CLWORDS and WLIST (\"Список слов в именах\")", [](CliContext& c) {
                btnCreateWListClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
