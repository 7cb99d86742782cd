/*
 * Exposes the OKATO button as the okato command; its run function always returns true.
 */
#include "cli/commands/Commands.h"

#include "load/LoadCommands.h"

namespace tolvenka {

CliCommand okatoCommand() {
    return {"okato", "fill the OKATO codes (\"Коды ОКАТО\")", [](CliContext& c) {
                btnOKATOClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
