#pragma once
// The "Выгрузка из DBF" command: the four classifier tables exported to
// fixed-width text files with schema files, optionally for one region.
#include <string>
#include <string_view>

namespace tolvenka {

struct AppState;

void btnCopyTextClick(AppState& s);

// Exports one table of the DBF directory to the text directory.
void ExportTable(AppState& s, const std::string& tableFileName);

// Writes the schema file and the text file for the open tblDBF.
void ExportRecords(AppState& s, const std::string& textPath);

// The region filter: a code (at most its first 63 characters count) passes
// when its first two characters are the region code, or when upper levels
// are kept and its characters 9 to 11 are "000".
bool CodeInRegion(std::string_view code, std::string_view regionCode);
bool CodeIsUpperLevel(std::string_view code, bool keepUpperLevels);

} // namespace tolvenka
