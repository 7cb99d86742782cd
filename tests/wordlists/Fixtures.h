#pragma once
// Small fixtures for the list tests: a scratch directory, whole-file access
// and dBase III tables in code page 866 built byte by byte.
#include "tests/support/TestFiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolvenka::testing {

// Lines laid out as the list files hold them: each Windows-1251 text padded
// with blanks to `width` characters (а to я upper-cased) and ended by CR LF.
std::string fixedLines(const std::vector<std::string>& texts, int width);

struct DbfField {
    std::string name;
    int length;
    char type = 'C'; // other types hold their value right-justified
};

// A dBase III table (language driver 0x26, code page 866). Row values are UTF-8; a row whose first
// value is "*" followed by the real first value is stored as deleted ("*" is dropped).
void writeDbf(const std::string& path, const std::vector<DbfField>& fields,
              const std::vector<std::vector<std::string>>& rows);

} // namespace tolvenka::testing
