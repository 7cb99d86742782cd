/*
 * Exposes the DBF export button, writing the classifier's tables as text files into the text
 * directory.
 */
#include "cli/commands/Commands.h"

#include "dbf/ExportCommand.h"

namespace tolvenka {

CliCommand exportCommand() {
    return {"export", "export the DBF tables to text files (\"Выгрузка из DBF\")",
            [](CliContext& c) {
                btnCopyTextClick(c.state);
                return true;
            }};
}

} // namespace tolvenka
