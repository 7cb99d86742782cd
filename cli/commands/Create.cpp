/*
 * Exposes the Create button; an existing local file is only reported, and the command still
 * succeeds.
 */
#include "cli/commands/Commands.h"

#include "db/Connection.h"

namespace tolvenka {

CliCommand createCommand() {
    return {"create", "create the database file (\"Create\")", [](CliContext& c) {
                btnCreateIBDatabaseClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
