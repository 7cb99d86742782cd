/*
 * Prints the statements the script loader splits --script into, converted to UTF-8 and separated
 * for other tools: an empty line after each by default, or a NUL byte with --print0, so statements
 * that contain blank lines stay separable.
 */
#include "cli/commands/Commands.h"

#include "app/Encoding.h"
#include "script/ScriptCommands.h"

#include <iostream>

namespace tolvenka {

CliCommand splitCommand() {
    return {"split",
            "print the statements of --script as \"Загрузить SQL\" lists them, each followed by "
            "an empty line (--print0: by a NUL byte)",
            [](CliContext& c) {
                btnLoadSQLClick(c.state);
                for (const std::string& statement : c.state.scriptParser.StatementList) {
                    std::cout << cp1251ToUtf8(statement);
                    if (c.options.print0)
                        std::cout << '\0';
                    else
                        std::cout << "\n\n";
                }
                std::cout.flush();
                return true;
            }};
}

} // namespace tolvenka
