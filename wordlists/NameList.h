#pragma once
// The name list NAMES.TXT: every distinct settlement and street name of
// KLADR.DBF and STREET.DBF in a normal form, sorted, one 40-character line each.
#include "app/AppState.h"
#include "wordlists/CollatedTextSet.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvenka {

// Width of a name, and of a NAMES.TXT line before its CR LF.
inline constexpr size_t kNameWidth = 40;

// Reads KLADR.DBF and then STREET.DBF from the DBF directory (with the region
// filter when s.RegionOnly is set) and, once both are read, writes the sorted
// name list to `outPath`. Logs the summary line also when it fails.
void BuildNameList(AppState& s, const std::string& outPath);

// Adds the names of table `tableName` in the DBF directory to `names`;
// returns the number of records walked, passing the filter or not.
int64_t ReadNames(AppState& s, CollatedTextSet& names, const std::string& tableName);

// The normal form of a NAME value: cut to 40 characters, а to я upper-cased,
// and in one pass every pair of consecutive blanks made one blank.
std::string NormalizeName(std::string_view name);

// The region filter: the code's first two characters are the region code, or
// keepUpperLevels is on and the code's characters 9 to 11 are "000".
bool PassesRegionFilter(std::string_view code, std::string_view regionCode, bool keepUpperLevels);

} // namespace tolvenka
