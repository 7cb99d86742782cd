/*
 * Entry point of tolvenka-cli: parses the arguments, resolves the boxes, then runs the named
 * commands in order on one AppState and disconnects. Usage errors exit with 2 before any database
 * work. A command that throws or returns false sets status 1 and stops the rest, while the final
 * disconnect always runs and can also set 1.
 */
#include "app/AppState.h"
#include "app/FormLifecycle.h"
#include "app/ProgramDir.h"
#include "cli/CliCommand.h"
#include "cli/CliHost.h"
#include "cli/CommandLine.h"
#include "db/FirebirdRoot.h"

#include <clocale>
#include <iostream>
#include <unistd.h>

using namespace tolvenka;

namespace {

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    CliHost host;
    const std::string programDir = ProgramDir();
    try {
        cl = parseCommandLine(args);
        if (cl.help) {
            std::cout << usageText();
            return 0;
        }
        host.values = resolveBoxes(cl, programDir);
    } catch (const std::exception& e) {
        std::cerr << "tolvenka-cli: " << e.what() << "\n(see tolvenka-cli --help)" << std::endl;
        return 2;
    }
    host.answer = cl.answer;
    // Progress is drawn only when standard error is a terminal, so redirected output gets no
    // control sequences.
    host.progressOnTerminal = isatty(STDERR_FILENO);

    // The client library reads its configuration once: the private root
    // must be in place before the first command reaches it.
    prepareEmbeddedRoot(programDir, host.values.extPath);

    AppState state(host, programDir);
    FormCreate(state);
    int status = 0;
    for (const std::string& word : cl.commands) {
        for (const CliCommand& command : cliCommands()) {
            if (command.name != word)
                continue;
            CliContext context{state, host, cl.options};
            bool reported = true;
            bool ran = runCommand(state, [&] { reported = command.run(context); });
            if (!ran || !reported)
                status = 1;
        }
        // Stops at the first failing command; the ones after it never run.
        if (status != 0)
            break;
    }
    if (!runCommand(state, [&] { FormCloseDisconnect(state); }))
        status = 1;
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    int status = run(argc, argv);
    exitAfterClientLibrary(status);
}
