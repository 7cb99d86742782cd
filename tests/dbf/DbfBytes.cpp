/*
 * Builds dBase table bytes in memory from a TableSpec. BuildDbf writes the fixed header part, one
 * descriptor per field and an optional terminator, patches the lengths and the record count last,
 * then appends records and trailer unchecked, so overrides can produce inconsistent files.
 * RawLengthOf and RecordLengthOf give the bytes a field and a record take, and Rec pads or cuts
 * values to those sizes so records match the layout BuildDbf assumes.
 */
#include "tests/dbf/DbfBytes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolvenka::dbftest {
namespace {

// Little-endian into bytes that already exist; bits above 16 are dropped, so a header length of
// 160,033 is stored as 28,961.
void putLe16(std::string& s, size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void putLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Traced through the low three bits: 0x30, 0x31 and 0x32 give true, as does 0xF5, while 0x03 and
// 0x04 give false.
bool isFoxPro(uint8_t version) {
    const int low = version & 7;
    return low == 2 || low == 5 || (low != 3 && low != 4 && (version & 0xFE) == 0x30);
}

int headerPartOf(const TableSpec& layout) {
    return layout.dBase7 ? 68 : 32;
}
int descriptorSizeOf(const TableSpec& layout) {
    return layout.dBase7 ? 48 : 32;
}

} // namespace

// The decimal byte widens FoxPro character fields: length 4 with decimals 1 takes 260 bytes.
int RawLengthOf(const TableSpec& layout, const FieldSpec& field) {
    if (isFoxPro(layout.version) && field.type == 'C')
        return field.length + 256 * field.decimals;
    return field.length;
}

int RecordLengthOf(const TableSpec& layout) {
    // Starts at 1 for the deletion flag, so fields of 5 and 3 give 9.
    int length = 1;
    for (const FieldSpec& f : layout.fields)
        length += RawLengthOf(layout, f);
    return length;
}

std::string BuildDbf(const TableSpec& layout) {
    const int part = headerPartOf(layout);
    const int descSize = descriptorSizeOf(layout);
    std::string header(static_cast<size_t>(part), '\0');
    header[0] = static_cast<char>(layout.version);
    header[1] = 124;
    header[2] = 5;
    header[3] = 1;
    header[29] = static_cast<char>(layout.languageDriver);
    // Copies up to 32 bytes of the name over the zeros at offset 32 without changing the header's
    // size.
    if (layout.dBase7)
        header.replace(32, std::min<size_t>(layout.driverName.size(), 32), layout.driverName, 0,
                       32);
    for (const FieldSpec& f : layout.fields) {
        std::string d(static_cast<size_t>(descSize), '\0');
        const size_t nameSize = layout.dBase7 ? 32 : 11;
        d.replace(0, std::min(f.name.size(), nameSize), f.name, 0, nameSize);
        const size_t typeAt = layout.dBase7 ? 32 : 11;
        d[typeAt] = f.type;
        // Only the low byte fits, so a length of 300 is written as 44.
        d[layout.dBase7 ? 33 : 16] = static_cast<char>(f.length & 0xFF);
        d[layout.dBase7 ? 34 : 17] = static_cast<char>(f.decimals & 0xFF);
        header += d;
    }
    if (layout.terminator)
        header += '\r';
    // A negative override means derive: the header length is then the built size, terminator
    // included.
    const unsigned headerLength =
        layout.headerLength >= 0 ? static_cast<unsigned>(layout.headerLength) : header.size();
    const unsigned recordLength = layout.recordLength >= 0
                                      ? static_cast<unsigned>(layout.recordLength)
                                      : RecordLengthOf(layout);
    putLe16(header, 8, headerLength);
    putLe16(header, 10, recordLength);
    putLe32(header, 4,
            static_cast<uint32_t>(layout.headerRecordCount >= 0 ? layout.headerRecordCount
                                                                : layout.records.size()));
    std::string file = header;
    for (const std::string& r : layout.records)
        file += r;
    file += layout.trailer;
    return file;
}

std::string Rec(const TableSpec& layout, std::initializer_list<std::string_view> values,
                bool deleted) {
    // The first byte is '*' for a deleted record and blank otherwise; more values than fields
    // makes fields.at throw std::out_of_range.
    std::string record(1, deleted ? '*' : ' ');
    size_t i = 0;
    for (std::string_view v : values) {
        const size_t length = static_cast<size_t>(RawLengthOf(layout, layout.fields.at(i++)));
        std::string cell(v.substr(0, length));
        cell.resize(length, ' ');
        record += cell;
    }
    for (; i < layout.fields.size(); ++i)
        record += std::string(static_cast<size_t>(RawLengthOf(layout, layout.fields[i])), ' ');
    return record;
}

} // namespace tolvenka::dbftest
