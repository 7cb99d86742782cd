/*
 * Builds test input files as raw bytes: fixed-width text lines through FormatValue, and dBase III
 * tables whose text is converted from UTF-8 to code page 866 with ICU. writeDbf lays out the file
 * header, one 32-byte descriptor per field and fixed-length records, using put16 and put32 for the
 * little-endian numbers. It then hands the finished bytes to writeFile.
 */
#include "tests/wordlists/Fixtures.h"

#include "dbf/FormatValue.h"

#include <unicode/ucnv.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tolvenka::testing {
namespace {

std::string utf8ToCp866(const std::string& text) {
    std::string out(text.size() * 2 + 4, '\0');
    UErrorCode status = U_ZERO_ERROR;
    // Any ICU failure status throws instead of returning partial text; otherwise the buffer is cut
    // to the length ICU reports.
    const int32_t n = ucnv_convert("ibm-866", "utf-8", out.data(), static_cast<int32_t>(out.size()),
                                   text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("cannot convert to 866");
    out.resize(static_cast<size_t>(n));
    return out;
}

// Little-endian, as dBase stores its header numbers: 0x0181 becomes the bytes 0x81 then 0x01.
void put16(std::string& s, size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, size_t at, unsigned v) {
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}

} // namespace

std::string fixedLines(const std::vector<std::string>& texts, int width) {
    std::string out;
    for (const std::string& t : texts)
        out += FormatValue(t, width, true) + "\r\n";
    return out;
}

void writeDbf(const std::string& path, const std::vector<DbfField>& fields,
              const std::vector<std::vector<std::string>>& rows) {
    // Starts at 1 for the deletion flag byte that opens every record; fields of 40, 10 and 13 give
    // 64.
    unsigned recordLength = 1;
    for (const DbfField& f : fields)
        recordLength += static_cast<unsigned>(f.length);
    // A 32-byte file header, 32 bytes per field descriptor and one terminator byte: 129 for three
    // fields.
    const unsigned headerLength = 32 + 32 * static_cast<unsigned>(fields.size()) + 1;

    std::string bytes(headerLength, '\0');
    bytes[0] = 0x03;
    bytes[1] = 124;
    bytes[2] = 1;
    bytes[3] = 1;
    // Bytes 4 to 7 hold the record count, 8 and 9 the header length, and 10 and 11 the record
    // length.
    put32(bytes, 4, static_cast<unsigned>(rows.size()));
    put16(bytes, 8, headerLength);
    put16(bytes, 10, recordLength);
    bytes[29] = 0x26;
    // Within each descriptor the name starts at offset 0, the type sits at 11 and the length at
    // 16.
    for (size_t i = 0; i < fields.size(); ++i) {
        const size_t at = 32 + 32 * i;
        bytes.replace(at, fields[i].name.size(), fields[i].name);
        bytes[at + 11] = fields[i].type;
        bytes[at + 16] = static_cast<char>(fields[i].length);
    }
    bytes[headerLength - 1] = 0x0D;

    for (const std::vector<std::string>& row : rows) {
        // Unfilled bytes stay blank, so values missing at the end of a row become blank fields,
        // and values beyond the field count are ignored.
        std::string record(recordLength, ' ');
        size_t at = 1;
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string value = i < row.size() ? row[i] : std::string();
            if (i == 0 && !value.empty() && value[0] == '*') {
                record[0] = '*';
                value.erase(0, 1);
            }
            std::string encoded = utf8ToCp866(value);
            // Only text fields stay left-aligned; other types are padded on the left to the field
            // length, so 42 in a 5-wide N field is stored as three blanks then 42.
            if (fields[i].type != 'C' && encoded.size() < static_cast<size_t>(fields[i].length))
                encoded.insert(0, static_cast<size_t>(fields[i].length) - encoded.size(), ' ');
            // Values longer than the field are cut to its length.
            record.replace(at, std::min(encoded.size(), static_cast<size_t>(fields[i].length)),
                           encoded.substr(0, static_cast<size_t>(fields[i].length)));
            at += static_cast<size_t>(fields[i].length);
        }
        bytes += record;
    }
    // 0x1A marks the end of the dBase file.
    bytes += '\x1A';
    writeFile(path, bytes);
}

} // namespace tolvenka::testing
