/*
 * Exposes the abbreviated-words list button as the abbr-words command; its run function always
 * returns true.
 */
#include "cli/commands/Commands.h"

#include "wordlists/ListCommands.h"

namespace tolvenka {

CliCommand abbrWordsCommand() {
    return {"abbr-words", "write WSOCR.TXT and WSOCR.SQL (\"Список сокр. слов\")",
            [](CliContext& c) {
                btnWordListClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
