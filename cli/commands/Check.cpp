#include "cli/commands/Commands.h"

#include "db/Connection.h"

namespace tolvenka {

CliCommand checkCommand() {
    return {"check", "connect with the current parameters, report \"OK!\", disconnect (\"Check\")",
            [](CliContext& c) {
                btnDConnectClick(c.state);
                return !c.host.failureReported;
            }};
}

} // namespace tolvenka
