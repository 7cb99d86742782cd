#pragma once
// The .SCH file written beside an exported text file: the same column layout
// for text-table drivers.
#include "dbf/DbfTable.h"

#include <string>

namespace tolvenka {

// The schema file's path for a text file: same directory, the file name
// without its extension upper-cased (ASCII) with ".SCH".
std::string SchemaFilePath(const std::string& textPath);

// The type word of a value kind, or empty for kinds that get no line.
const char* SchemaTypeWord(TFieldType kind);

void WriteSchemaFile(const TDbfTable& table, const std::string& textPath);

} // namespace tolvenka
