#include "cli/commands/Commands.h"

#include "db/Connection.h"

namespace tolvenka {

CliCommand checkCommand() {
    // Like the button, the command ends normally after a failed connection:
    // the server's message goes to standard error and the next command runs.
    return {"check",
            "connect with the current parameters, report \"OK!\", disconnect (\"Check\"); a "
            "failed connection is reported on standard error and does not stop the commands "
            "after it",
            [](CliContext& c) {
                btnDConnectClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
