#include "cli/CliCommand.h"
#include "cli/commands/Commands.h"

namespace tolvenka {

const std::vector<CliCommand>& cliCommands() {
    static const std::vector<CliCommand> commands = {
        checkCommand(),
        createCommand(),
    };
    return commands;
}

} // namespace tolvenka
