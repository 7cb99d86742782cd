#pragma once
// The fixed-width line layout of an exported table: one column per field,
// each exactly its width, CR LF after the last.
#include "dbf/DbfTable.h"
#include "dbf/TextFileWriter.h"

#include <array>
#include <cstdint>

namespace tolvenka {

struct TextColumn {
    int16_t Width = 0;
    bool LeftJustify = false;
};

// Columns of the first 128 fields; later fields are laid out by their
// display width, left-justified.
inline constexpr int kColumnTableSize = 128;
using TColumnTable = std::array<TextColumn, kColumnTableSize>;

// Character fields wider than this (FoxPro long text) get a column of this
// width: the value itself never holds more than 255 characters.
inline constexpr int kMaxColumnWidth = 32767;

// True for the field whose column holds only the first two characters.
bool IsShortUnoField(const TDbfField& field);

// Width of the column of field `index` (0-based) in the exported line.
int ColumnWidth(const TDbfField& field, int index);

TColumnTable BuildColumns(const TDbfTable& table);

// Writes the table's current record as one line.
void WriteRecordLine(TextFileWriter& out, const TDbfTable& table, const TColumnTable& columns);

} // namespace tolvenka
