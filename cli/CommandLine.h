#pragma once
// Parsing of tolvenka-cli's arguments into the boxes' values and the list of
// commands to run.
#include "app/UiHost.h"
#include "cli/CliCommand.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvenka {

struct CommandLine {
    bool help = false;
    std::optional<bool> answer;
    std::string iniPath; // empty: tolvenka.ini beside the program
    std::string passwordFile;
    CliOptions options;
    std::vector<std::string> commands;

    // Box values given on the command line (UTF-8 as typed; converted to
    // Windows-1251 when applied).
    std::optional<std::string> database, server, user, role, charset, pageSize, dbfDir, textDir,
        region, script;
    std::optional<int> dialect;
};

// Throws std::invalid_argument with a UTF-8 message on a usage error.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// Fills the boxes: defaults, then the settings file, then the environment
// (ISC_USER, ISC_PASSWORD), then the options.
Boxes resolveBoxes(const CommandLine& cl, const std::string& programDir);

std::string usageText();

} // namespace tolvenka
