/*
 * Exposes the names-and-words list button as the names command; its run function always returns
 * true.
 */
#include "cli/commands/Commands.h"

#include "wordlists/ListCommands.h"

namespace tolvenka {

CliCommand namesCommand() {
    return {"names", "write NAMES.TXT, WORDS.TXT and WORDS.SQL (\"Список наим. и слов\")",
            [](CliContext& c) {
                btnNameListClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
