/*
 * Exposes the add-user button as the add-user command; its run function always returns true.
 */
#include "cli/commands/Commands.h"

#include "db/UserCommand.h"

namespace tolvenka {

CliCommand addUserCommand() {
    return {"add-user", "register the account OPER on the server (\"Пользователь\")",
            [](CliContext& c) {
                btnAddUserClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
