#include "dbf/FixedWidthRecord.h"

#include "dbf/CodePageConverter.h"
#include "dbf/FormatValue.h"

#include <algorithm>
#include <cstring>

namespace tolvenka {
namespace {

// A value is cut to this many characters before it is laid out.
constexpr size_t kMaxValueLength = 255;

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Converts up to `n` bytes through `map` into `out`, stopping before the
// first byte 0; returns the number of bytes written. Runs of eight ASCII
// bytes are copied as they are (the map keeps ASCII unchanged).
size_t convertUntilZero(char* out, const unsigned char* src, size_t n, const unsigned char* map) {
    if (const void* zero = std::memchr(src, 0, n))
        n = static_cast<size_t>(static_cast<const unsigned char*>(zero) - src);
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t w;
        std::memcpy(&w, src + k, 8);
        if ((w & kHighBits) == 0) {
            std::memcpy(out + k, &w, 8);
        } else {
            for (size_t b = 0; b < 8; ++b)
                out[k + b] = static_cast<char>(map[src[k + b]]);
        }
    }
    for (; k < n; ++k)
        out[k] = static_cast<char>(map[src[k]]);
    return n;
}

} // namespace

bool IsShortUnoField(const TDbfField& field) {
    return field.Name == "UNO" && field.Size == 4;
}

int ColumnWidth(const TDbfField& field, int index) {
    if (index < kColumnTableSize && IsShortUnoField(field))
        return 2;
    const int width = index < kColumnTableSize ? field.Size : field.DisplayWidth();
    return std::clamp(width, 0, kMaxColumnWidth);
}

TColumnTable BuildColumns(const TDbfTable& table) {
    TColumnTable columns{};
    const int count = std::min(table.FieldCount(), kColumnTableSize);
    for (int i = 0; i < count; ++i) {
        const TDbfField& field = table.Field(i);
        columns[i].Width = static_cast<int16_t>(ColumnWidth(field, i));
        columns[i].LeftJustify = field.Kind == ftString;
    }
    return columns;
}

void WriteRecordLine(TextFileWriter& out, const TDbfTable& table, const TColumnTable& columns) {
    const CodePageConverter& converter = table.TextConverter();
    const bool byteTable = converter.isByteTable();
    const unsigned char* upper = converter.toCp1251Upper().data();
    const unsigned char* record = table.CurrentRecord();
    const std::vector<TDbfField>& fields = table.Fields();
    const int count = static_cast<int>(fields.size());
    for (int i = 0; i < count; ++i) {
        const TDbfField& field = fields[static_cast<size_t>(i)];
        int width;
        bool left;
        if (i < kColumnTableSize) {
            width = columns[static_cast<size_t>(i)].Width;
            left = columns[static_cast<size_t>(i)].LeftJustify;
        } else {
            width = ColumnWidth(field, i);
            left = true;
        }
        if (width <= 0)
            continue;
        char* column = out.Reserve(static_cast<size_t>(width));
        // Columns wider than the formatter's limit start with blanks.
        const int lead = std::max(0, width - kMaxFormattedWidth);
        if (lead > 0) {
            std::memset(column, ' ', static_cast<size_t>(lead));
            column += lead;
            width -= lead;
        }
        if (field.Kind == ftString && left && byteTable && record) {
            // The common case, straight from the record into the line. The
            // value ends at the first byte 0. Its trailing blanks are copied
            // rather than trimmed: the column is filled with blanks anyway,
            // and a blank stays a blank through conversion and upper-casing.
            const size_t n = std::min({static_cast<size_t>(field.RawLength), kMaxValueLength,
                                       static_cast<size_t>(width)});
            const size_t copied = convertUntilZero(column, record + field.Offset, n, upper);
            std::memset(column + copied, ' ', static_cast<size_t>(width) - copied);
        } else {
            const std::string value = field.AsString();
            FormatValueInto(column, std::string_view(value).substr(0, kMaxValueLength), width,
                            left);
        }
    }
    char* end = out.Reserve(2);
    end[0] = '\r';
    end[1] = '\n';
}

} // namespace tolvenka
