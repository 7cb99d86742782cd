#pragma once
// Reading a script file the way the text area takes it, and the text a
// statement shows in the check list.
#include <string>
#include <vector>

namespace tolvenka {

// The file's bytes with every line break (CR LF, a lone CR or a lone LF)
// turned into CR LF; all other bytes stay as they are. The path is used as
// given. A file that cannot be read raises AppError
// "Cannot open file "<path>". <system error text>".
std::string loadScriptText(const std::string& path);

// The statements of a script file as "Загрузить SQL" lists them.
std::vector<std::string> loadAndSplitScript(const std::string& path);

// The text of a statement's item in the check list: at most its first 32
// characters, cut before the first character with a code below 32.
std::string statementItemText(const std::string& statement);

} // namespace tolvenka
