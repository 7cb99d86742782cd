#pragma once
// dBase table files built byte by byte for the tests, malformed ones included,
// and a scratch directory to put them in.
#include "tests/support/TestFiles.h"
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenka::dbftest {

struct FieldSpec {
    std::string name;
    char type = 'C';
    int length = 0;   // the length byte
    int decimals = 0; // the decimal count byte
};

struct TableSpec {
    uint8_t version = 0x03;
    uint8_t languageDriver = 0x26;
    // dBase VII layout: 68-byte header part, 48-byte descriptors and the
    // language driver name at offset 32.
    bool dBase7 = false;
    std::string driverName;
    std::vector<FieldSpec> fields;
    // Whole records, deletion flag first.
    std::vector<std::string> records;
    // Written into the header as they are when not -1; by default the header
    // and record lengths follow from the fields.
    int headerLength = -1;
    int recordLength = -1;
    int64_t headerRecordCount = -1;
    bool terminator = true;
    std::string trailer; // bytes after the last record, e.g. "\x1A"
};

std::string BuildDbf(const TableSpec& layout);

// Bytes a field takes in a record: the length byte, and for FoxPro
// character fields 256 times the decimal count on top.
int RawLengthOf(const TableSpec& layout, const FieldSpec& field);
// The record length that BuildDbf derives from the fields.
int RecordLengthOf(const TableSpec& layout);

// A record of the given field values, each padded with blanks (or cut) to
// its field's length byte; missing values are blank.
std::string Rec(const TableSpec& layout, std::initializer_list<std::string_view> values,
                bool deleted = false);

using tolvenka::testing::fileExists;
using tolvenka::testing::readFile;
using tolvenka::testing::ScratchDir;
using tolvenka::testing::writeFile;

} // namespace tolvenka::dbftest
