#pragma once
// The word lists WORDS.TXT (words of the names in NAMES.TXT) and WSOCR.TXT
// (words of the abbreviation table SOCRBASE.TXT), each written with the
// SQL file that declares its external table.
#include "app/UiHost.h"
#include "wordlists/CollatedTextSet.h"

#include <cstdint>
#include <string>

namespace tolvenka {

// Adds the words of the first 40 characters of every line of NAMES.TXT at
// `path`; returns the number of lines read.
int64_t ReadNameWords(UiHost& ui, CollatedTextSet& words, const std::string& path);

// Adds the words of characters 6 to 15 and then 16 to 44 of every line of
// SOCRBASE.TXT at `path`; returns the number of lines read.
int64_t ReadAbbrWords(UiHost& ui, CollatedTextSet& words, const std::string& path);

// Builds the word list from NAMES.TXT in the text directory and writes
// WORDS.SQL and then the list file `listPath` (WORDS.TXT), logging the summary.
void BuildWordList(UiHost& ui, const std::string& listPath);

// The same for WSOCR.TXT from SOCRBASE.TXT in the text directory.
void BuildAbbrWordList(UiHost& ui, const std::string& listPath);

// The five lines that declare the external table over a word list file
// whose lines hold `width` characters and CR LF.
std::string ExternalWordTableSql(const std::string& tableName, const std::string& fileName,
                                 int width);

} // namespace tolvenka
