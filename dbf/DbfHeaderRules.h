#pragma once
// What the bytes of a dBase header mean: table level, code page, field kind
// and the normalised field size.
#include "dbf/DbfTable.h"

#include <cstdint>
#include <optional>

namespace tolvenka {

// The level for a version byte and language driver byte, or none when the
// version byte belongs to no known table format.
std::optional<TDbfLevel> LevelFromVersion(uint8_t version, uint8_t languageDriver);

// Code page named by a language driver byte (tables below dBase VII); 0 for
// none.
int CodePageFromLanguageDriver(uint8_t driver);

// Code page named by the 32-byte language driver name of a dBase VII header;
// 0 for none.
int CodePageFromDriverName(const unsigned char* name);

// The value kind of a type letter (already upper-cased) with the length and
// decimal count as stored in the descriptor.
TFieldType KindFromTypeLetter(char letter, int length, int decimals);

// Sets field.Size and field.Decimals from the stored length and decimal
// count (FoxPro long character fields already folded into `length`).
void NormaliseFieldSize(TDbfField& field, int length, int decimals, TDbfLevel level);

} // namespace tolvenka
