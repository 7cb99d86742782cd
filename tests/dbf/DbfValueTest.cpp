// Field values as text: the rules for text-encoded and binary fields, under
// the C locale ("." and MM/DD/YY).
#include "app/Encoding.h"
#include "dbf/DbfTable.h"
#include "tests/dbf/DbfBytes.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tolvenka {
namespace {

using dbftest::BuildDbf;
using dbftest::FieldSpec;
using dbftest::ScratchDir;
using dbftest::TableSpec;
using dbftest::writeFile;

// Builds a string from ints, so rows can hold byte 0 and high bytes without a literal ending at
// the first zero; each value is narrowed to char.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// One parameter row: a single field, the exact bytes stored for it and the text AsString must
// give.
struct ValueRow {
    const char* what;
    uint8_t version;
    FieldSpec field;
    std::string stored; // the field's bytes in the record
    std::string expected;
};

class DbfValueTest : public ::testing::TestWithParam<ValueRow> {};

TEST_P(DbfValueTest, AsString) {
    std::setlocale(LC_ALL, "C");
    const ValueRow& row = GetParam();
    TableSpec layout;
    layout.version = row.version;
    // (version & 7) == 4 selects the dBase VII layout: 0x04 gives 4, while 0x03 gives 3 and 0x30
    // gives 0.
    layout.dBase7 = (row.version & 7) == 4;
    layout.fields = {row.field};
    // The stored bytes must match the declared length, or the record would be misaligned and the
    // test would read the wrong bytes.
    ASSERT_EQ(row.stored.size(), static_cast<size_t>(row.field.length)) << "fixture row";
    // The leading blank fills the record byte before the field at offset 1; with it the record
    // counts as live.
    layout.records = {" " + row.stored};
    ScratchDir dir;
    writeFile(dir.file("V.DBF"), BuildDbf(layout));
    TDbfTable table;
    table.FilePath = dir.path();
    table.TableName = "V.DBF";
    table.Open();
    // Stops early if the record is not seen as live, so the value check below never reads past
    // Eof.
    ASSERT_FALSE(table.Eof());
    EXPECT_EQ(table.Field(0).AsString(), row.expected);
}

// Version bytes that DbfHeaderRules maps to dBase3, dBase7 and FoxPro levels.
const uint8_t kDb3 = 0x03, kDb7 = 0x04, kVfp = 0x30;

// Notable rows: N(4,0) rejects " 1.5" as "0", unparsable text, commas and asterisks also give "0",
// blanks give "", and -0.00 prints "0". Twenty digits print with 15 significant digits. Only T or
// t is True. A bad month or day 30 of February gives "12/30/99", a zero day or month gives
// "01/01/01", but letters in the month still give "01/05/24". All-zero integers give "0" in FoxPro
// but "" in dBase VII. Memo, blob, OLE and null-flag fields give "".
INSTANTIATE_TEST_SUITE_P(
    Rules, DbfValueTest,
    ::testing::Values(
        // Character fields: trailing blanks dropped, leading kept, cut at byte 0.
        ValueRow{"C leading blanks kept", kDb3, {"F", 'C', 7}, "  \x80\x81\x82  ", "  " + W("АБВ")},
        ValueRow{"C only blanks", kDb3, {"F", 'C', 4}, "    ", ""},
        ValueRow{"C cut at byte 0", kDb3, {"F", 'C', 6}, bytes({'A', 'B', 0, 'C', 'D', ' '}), "AB"},
        ValueRow{"C starting with byte 0", kDb3, {"F", 'C', 3}, bytes({0, 'A', ' '}), ""},
        ValueRow{"C ASCII", kDb3, {"F", 'C', 3}, "abc", "abc"},
        // Numbers.
        ValueRow{"N(5,0)", kDb3, {"F", 'N', 5}, "   42", "42"},
        ValueRow{"N(4,0)", kDb3, {"F", 'N', 4}, "  42", "42"},
        ValueRow{"N(4,0) plus sign", kDb3, {"F", 'N', 4}, "  +7", "7"},
        ValueRow{"N(4,0) negative", kDb3, {"F", 'N', 4}, " -17", "-17"},
        ValueRow{"N(4,0) not an integer", kDb3, {"F", 'N', 4}, " 1.5", "0"},
        ValueRow{"N(4,0) blank", kDb3, {"F", 'N', 4}, "    ", ""},
        ValueRow{"N(8,2)", kDb3, {"F", 'N', 8, 2}, "    3.10", "3.1"},
        ValueRow{"N(8,2) negative", kDb3, {"F", 'N', 8, 2}, "   -0.50", "-0.5"},
        ValueRow{"N(8,2) minus zero", kDb3, {"F", 'N', 8, 2}, "   -0.00", "0"},
        ValueRow{"N(5,0) not a number", kDb3, {"F", 'N', 5}, "  abc", "0"},
        ValueRow{"N(8,2) comma", kDb3, {"F", 'N', 8, 2}, "     1,5", "0"},
        ValueRow{"N(8,2) asterisks", kDb3, {"F", 'N', 8, 2}, "********", "0"},
        ValueRow{"N(10,0)", kDb3, {"F", 'N', 10}, "1234567890", "1234567890"},
        ValueRow{"N(20,0) 15 digits",
                 kDb3,
                 {"F", 'N', 20},
                 "12345678901234567890",
                 "1.23456789012346e+19"},
        ValueRow{"F(10,3)", kDb3, {"F", 'F', 10, 3}, "     1.125", "1.125"},
        // Logical.
        ValueRow{"L T", kDb3, {"F", 'L', 1}, "T", "True"},
        ValueRow{"L t", kDb3, {"F", 'L', 1}, "t", "True"},
        ValueRow{"L Y", kDb3, {"F", 'L', 1}, "Y", "False"},
        ValueRow{"L F", kDb3, {"F", 'L', 1}, "F", "False"},
        ValueRow{"L ?", kDb3, {"F", 'L', 1}, "?", "False"},
        ValueRow{"L blank", kDb3, {"F", 'L', 1}, " ", ""},
        // Dates.
        ValueRow{"D", kDb3, {"F", 'D', 8}, "20240105", "01/05/24"},
        ValueRow{"D month 13", kDb3, {"F", 'D', 8}, "20241305", "12/30/99"},
        ValueRow{"D February 30", kDb3, {"F", 'D', 8}, "20240230", "12/30/99"},
        ValueRow{"D year 0", kDb3, {"F", 'D', 8}, "00000105", "12/30/99"},
        ValueRow{"D day 0", kDb3, {"F", 'D', 8}, "20240100", "01/01/01"},
        ValueRow{"D month 0", kDb3, {"F", 'D', 8}, "20240005", "01/01/01"},
        ValueRow{"D month not a number", kDb3, {"F", 'D', 8}, "2024ab05", "01/05/24"},
        ValueRow{"D blank", kDb3, {"F", 'D', 8}, "        ", ""},
        // Binary integers.
        ValueRow{"I FoxPro", kVfp, {"F", 'I', 4}, bytes({0x2A, 0, 0, 0}), "42"},
        ValueRow{"I FoxPro -1", kVfp, {"F", 'I', 4}, bytes({0xFF, 0xFF, 0xFF, 0xFF}), "-1"},
        ValueRow{"I FoxPro zero is a value", kVfp, {"F", 'I', 4}, bytes({0, 0, 0, 0}), "0"},
        ValueRow{"I dBase VII", kDb7, {"F", 'I', 4}, bytes({0x80, 0, 0, 0x2A}), "42"},
        ValueRow{"I dBase VII -1", kDb7, {"F", 'I', 4}, bytes({0x7F, 0xFF, 0xFF, 0xFF}), "-1"},
        ValueRow{"I dBase VII empty", kDb7, {"F", 'I', 4}, bytes({0, 0, 0, 0}), ""},
        ValueRow{"+ dBase VII", kDb7, {"F", '+', 4}, bytes({0x80, 0, 0, 1}), "1"},
        ValueRow{"+ FoxPro", kVfp, {"F", '+', 4}, bytes({7, 0, 0, 0}), "7"},
        // dBase VII doubles and timestamps.
        ValueRow{"O 1.5", kDb7, {"F", 'O', 8}, bytes({0xBF, 0xF8, 0, 0, 0, 0, 0, 0}), "1.5"},
        ValueRow{"O -2",
                 kDb7,
                 {"F", 'O', 8},
                 bytes({0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                 "-2"},
        ValueRow{"O empty", kDb7, {"F", 'O', 8}, std::string(8, '\0'), ""},
        ValueRow{"@",
                 kDb7,
                 {"F", '@', 8},
                 bytes({0x42, 0xE8, 0x2A, 0xA3, 0x50, 0x12, 0x7B, 0x00}),
                 "01/05/24 12:30:15"},
        ValueRow{
            "@ half zero", kDb7, {"F", '@', 8}, bytes({0x42, 0xE8, 0x2A, 0xA3, 0, 0, 0, 0}), ""},
        // Visual FoxPro date-time and currency.
        ValueRow{"T",
                 kVfp,
                 {"F", 'T', 8},
                 bytes({0x9B, 0x8A, 0x25, 0x00, 0xD8, 0xDF, 0xAE, 0x02}),
                 "01/05/24 12:30:15"},
        ValueRow{"T first day",
                 kVfp,
                 {"F", 'T', 8},
                 bytes({0x52, 0x44, 0x1A, 0, 0, 0, 0, 0}),
                 "01/01/01 00:00:00"},
        ValueRow{"T empty", kVfp, {"F", 'T', 8}, std::string(8, '\0'), ""},
        ValueRow{"Y", kVfp, {"F", 'Y', 8, 4}, bytes({0x39, 0x30, 0, 0, 0, 0, 0, 0}), "1.2345"},
        ValueRow{"Y negative",
                 kVfp,
                 {"F", 'Y', 8, 4},
                 bytes({0xF0, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                 "-1"},
        // Contents kept elsewhere.
        ValueRow{"M", kDb3, {"F", 'M', 10}, "        12", ""},
        ValueRow{"B", kDb3, {"F", 'B', 10}, "        12", ""},
        ValueRow{"G", kDb3, {"F", 'G', 10}, "        12", ""},
        ValueRow{"null flags", kVfp, {"_NULLFLAGS", '0', 1}, bytes({3}), ""}));

} // namespace
} // namespace tolvenka
