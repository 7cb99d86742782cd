/*
 * Declares one factory per command; each returns the command's name, help line and run function,
 * and cliCommands gathers them into the table searched by parser and main.
 */
#pragma once
// The commands of tolvenka-cli, one file each.
#include "cli/CliCommand.h"

namespace tolvenka {

CliCommand checkCommand();
CliCommand createCommand();
CliCommand splitCommand();
CliCommand execAllCommand();
CliCommand exportCommand();
CliCommand namesCommand();
CliCommand abbrWordsCommand();
CliCommand loadDataCommand();
CliCommand wListCommand();
CliCommand sListCommand();
CliCommand okatoCommand();
CliCommand updateDataCommand();
CliCommand statsCommand();
CliCommand addUserCommand();
CliCommand buildCommand();

} // namespace tolvenka
