#pragma once
// One command of tolvenka-cli: a word on the command line and the window's
// command it runs.
#include "app/AppState.h"
#include "cli/CliHost.h"

#include <functional>
#include <string>
#include <vector>

namespace tolvenka {

struct CliOptions {
    bool print0 = false; // split: statements ended by NUL bytes
};

struct CliContext {
    AppState& state;
    CliHost& host;
    const CliOptions& options;
};

struct CliCommand {
    std::string name;
    std::string help; // UTF-8
    // Runs inside runCommand; returns false when it reported a failure that
    // the window's command catches itself.
    std::function<bool(CliContext&)> run;
};

// Every command, in the order --help lists them.
const std::vector<CliCommand>& cliCommands();

} // namespace tolvenka
