/*
 * Holds the command table, built once on first call; help lists commands in this order, and
 * argument checking and main look commands up by name here.
 */
#include "cli/CliCommand.h"
#include "cli/commands/Commands.h"

namespace tolvenka {

const std::vector<CliCommand>& cliCommands() {
    static const std::vector<CliCommand> commands = {
        checkCommand(), createCommand(),     splitCommand(),    execAllCommand(), exportCommand(),
        namesCommand(), abbrWordsCommand(),  loadDataCommand(), wListCommand(),   sListCommand(),
        okatoCommand(), updateDataCommand(), statsCommand(),    addUserCommand(), buildCommand(),
    };
    return commands;
}

} // namespace tolvenka
