// Record lines and schema files of exported tables.
#include "app/Encoding.h"
#include "app/Errors.h"
#include "dbf/CodePageConverter.h"
#include "dbf/FixedWidthRecord.h"
#include "dbf/FormatValue.h"
#include "dbf/SchemaFile.h"
#include "tests/dbf/DbfBytes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>

namespace tolvenka {
namespace {

using dbftest::BuildDbf;
using dbftest::FieldSpec;
using dbftest::readFile;
using dbftest::Rec;
using dbftest::ScratchDir;
using dbftest::TableSpec;
using dbftest::writeFile;

// A column as the file must hold it: the Windows-1251 text at the left or the
// right of `width` characters.
std::string col(const std::string& text, size_t width, bool left = true) {
    // A text longer than the column is cut from the right, so col("abc", 2) gives "ab".
    std::string cell = text.substr(0, width);
    // cell is never longer than width, so the pad length cannot go below zero.
    const std::string pad(width - cell.size(), ' ');
    // For example, col("42", 5, false) gives "   42", and col("42", 5) gives "42   ".
    return left ? cell + pad : pad + cell;
}

// Every test writes its table as T.DBF into the scratch directory and reads it back through the
// one TDbfTable member.
class FixedWidthTest : public ::testing::Test {
  protected:
    // Pins the C library locale, so any locale-dependent conversion in the code under test behaves
    // the same on every host.
    void SetUp() override { std::setlocale(LC_ALL, "C"); }

    void open(const TableSpec& layout) {
        writeFile(dir.file("T.DBF"), BuildDbf(layout));
        // Close runs before the path changes so that a second open in one test reads the new file.
        // On the first call nothing is open yet.
        table.Close();
        table.FilePath = dir.path();
        table.TableName = "T.DBF";
        table.Open();
    }
    // Every live record's line.
    std::string lines() {
        // The column table is built once from the open table's fields and reused for every record
        // line.
        const TColumnTable columns = BuildColumns(table);
        TextFileWriter out;
        out.Create(dir.file("OUT.TXT"));
        // First, Eof and Next walk only the live records. Each call appends one line ending in CR
        // LF, as the expected strings show.
        for (table.First(); !table.Eof(); table.Next())
            WriteRecordLine(out, table, columns);
        // The writer is closed before the file is read back, so everything written is on disk.
        out.Close();
        return readFile(dir.file("OUT.TXT"));
    }

    ScratchDir dir;
    TDbfTable table;
};

TEST_F(FixedWidthTest, ColumnsByKind) {
    TableSpec layout;
    layout.fields = {{"NAME", 'C', 40}, {"N", 'N', 5},   {"S", 'N', 4},  {"OK", 'L', 1},
                     {"D", 'D', 8},     {"UNO", 'C', 4}, {"M", 'M', 10}, {"P", 'N', 7, 2}};
    layout.records = {
        Rec(layout,
            {"\x8b\xa5\xad\xa8\xad\xa0", "   42", "  42", "T", "20240105", "1234", "", "   1.50"}),
        Rec(layout,
            {"  \x80\xa1\xa2 \xf1 abc", "  abc", "    ", "Y", "        ", "12", "  7", "  -3.25"}),
        Rec(layout, {"", "", "", " ", "", "", "", ""}),
    };
    open(layout);
    const TColumnTable columns = BuildColumns(table);
    // Field sizes are kept, except that the 4-character UNO field becomes a 2-wide column.
    const int widths[] = {40, 5, 4, 1, 8, 2, 10, 7};
    // Only the character fields NAME and UNO sit on the left. Numbers, the logical, the date and
    // the memo sit on the right.
    const bool lefts[] = {true, false, false, false, false, true, false, false};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(columns[i].Width, widths[i]) << i;
        EXPECT_EQ(columns[i].LeftJustify, lefts[i]) << i;
    }
    // The entry after the eight fields reads as width 0.
    EXPECT_EQ(columns[8].Width, 0);
    // Record 1: the date 20240105 is shown as 01/05/24, UNO "1234" is cut to "12", the memo is 10
    // blanks, and "1.50" becomes "1.5" right-aligned in 7. Record 2: the numeric "  abc" becomes "
    // 0", the blank numeric stays blank, the logical "Y" is written as F, and the blank date is 8
    // blanks. Record 3 is all blank, so it is a line of 77 blanks.
    const std::string expected =
        col(W("ЛЕНИНА"), 40) + "   42" + "  42" + "T" + "01/05/24" + "12" + std::string(10, ' ') +
        "    1.5" + "\r\n" + col(W("  АБВ ё abc"), 40) + "    0" + "    " + "F" +
        std::string(8, ' ') + "12" + std::string(10, ' ') + "  -3.25" + "\r\n" +
        std::string(40 + 5 + 4 + 1 + 8 + 2 + 10 + 7, ' ') + "\r\n";
    // Both sides are compared as UTF-8, so a failure prints readable Cyrillic.
    EXPECT_EQ(cp1251ToUtf8(lines()), cp1251ToUtf8(expected));
}

// The 4-character UNO in ColumnsByKind is cut to 2. A 6-character UNO and a 4-character UNO2 are
// written in full.
TEST_F(FixedWidthTest, UnoOfOtherSizesKeepsItsWidth) {
    TableSpec layout;
    layout.fields = {{"UNO", 'C', 6}, {"UNO2", 'C', 4}};
    layout.records = {Rec(layout, {"123456", "1234"})};
    open(layout);
    EXPECT_EQ(lines(), "1234561234\r\n");
}

TEST_F(FixedWidthTest, FoxProLongTextKeepsItsDeclaredWidth) {
    TableSpec layout;
    layout.version = 0x30;
    layout.languageDriver = 0xC9;
    // For this FoxPro table the decimals byte is the high byte of the size, so the size is 44 + 1
    // × 256 = 300.
    layout.fields = {{"LONG", 'C', 44, 1}, {"X", 'C', 1}};
    layout.records = {Rec(layout, {std::string(280, 'a') + "b", "x"})};
    open(layout);
    EXPECT_EQ(table.Field(0).Size, 300);
    // 46 blanks, then the value (cut to 255 characters, laid out in 254).
    EXPECT_EQ(lines(), std::string(46, ' ') + std::string(254, 'a') + "x\r\n");
}

TEST_F(FixedWidthTest, VeryLongFoxProTextGetsTheWidestColumn) {
    TableSpec layout;
    layout.version = 0x30;
    // The size is 0x10 + 0x90 × 256 = 16 + 36864.
    layout.fields = {{"HUGE", 'C', 0x10, 0x90}}; // 36,880 characters
    layout.records = {Rec(layout, {"abc"})};
    open(layout);
    EXPECT_EQ(table.Field(0).Size, 36880);
    // The column takes the widest allowed width. "abc" sits at the left of its 254-character slot,
    // and the rest of the column is blank before it.
    EXPECT_EQ(lines(), std::string(kMaxColumnWidth - 254, ' ') + col("abc", 254) + "\r\n");
    WriteSchemaFile(table, dir.file("HUGE.TXT"));
    EXPECT_EQ(
        readFile(dir.file("HUGE.SCH")),
        "[HUGE]\r\nFILETYPE = FIXED\r\nCHARSET = ANCYRR\r\nField1=HUGE,CHAR,32767,36880,0\r\n");
}

TEST_F(FixedWidthTest, FieldsBeyondThe128thAreLeftJustifiedByDisplayWidth) {
    TableSpec layout;
    for (int i = 0; i < 127; ++i)
        layout.fields.push_back({"C" + std::to_string(i), 'C', 1});
    layout.fields.push_back({"N128", 'N', 3});
    layout.fields.push_back({"N129", 'N', 3});
    layout.fields.push_back({"UNO", 'C', 4});
    layout.fields.push_back({"L131", 'L', 1});
    // The leading blank is the record's deletion flag, which marks it live.
    std::string record = " " + std::string(127, 'x') + " 42" + " 42" + "1234" + "T";
    layout.records = {record};
    open(layout);
    // N128 keeps right alignment. N129, field 129, moves to the left ("42 "). UNO, field 130, is
    // written in full at its display width of 4 instead of being cut to 2.
    EXPECT_EQ(lines(), std::string(127, 'x') + " 42" + "42 " + "1234" + "T\r\n");
}

TEST_F(FixedWidthTest, FastPathMatchesTheFormatterForAnyBytes) {
    // Character fields are written straight from the record; the result must
    // equal FormatValue applied to AsString for every byte pattern.
    std::mt19937 random(20240105);
    // Four language-driver bytes, so the comparison runs under each code-page choice these bytes
    // lead to.
    const uint8_t drivers[] = {0x26, 0xC9, 0x03, 0x4D};
    for (uint8_t driver : drivers) {
        SCOPED_TRACE(static_cast<int>(driver));
        TableSpec layout;
        layout.languageDriver = driver;
        layout.fields = {{"A", 'C', 1}, {"B", 'C', 9}, {"C", 'C', 40}, {"UNO", 'C', 4}};
        const int recordLength = dbftest::RecordLengthOf(layout);
        for (int r = 0; r < 300; ++r) {
            std::string record(static_cast<size_t>(recordLength), ' ');
            // A blank deletion flag keeps every generated record live.
            record[0] = ' ';
            for (size_t k = 1; k < record.size(); ++k) {
                const unsigned pick = random() % 8;
                // Three picks in eight give a blank and one gives a NUL. The other four give a
                // random byte, which may itself be a blank or a NUL.
                record[k] = pick < 3 ? ' ' : pick == 3 ? '\0' : static_cast<char>(random() % 256);
            }
            layout.records.push_back(record);
        }
        open(layout);
        const TColumnTable columns = BuildColumns(table);
        std::string expected;
        for (table.First(); !table.Eof(); table.Next()) {
            for (int i = 0; i < table.FieldCount(); ++i) {
                const std::string value = table.Field(i).AsString();
                // The 255-character cut repeats the limit the writer applies before laying a value
                // out, as in FoxProLongTextKeepsItsDeclaredWidth.
                expected += FormatValue(std::string_view(value).substr(0, 255), columns[i].Width,
                                        columns[i].LeftJustify);
            }
            expected += "\r\n";
        }
        EXPECT_EQ(lines(), expected);
    }
}

TEST_F(FixedWidthTest, SchemaFile) {
    TableSpec layout;
    layout.fields = {{"NAME", 'C', 40}, {"MEMO", 'M', 10}, {"SMALL", 'N', 4}, {"BIG", 'N', 12, 3},
                     {"OK", 'L', 1},    {"UNO", 'C', 4},   {"BORN", 'D', 8},  {"CNT", 'I', 4},
                     {"AUTO", '+', 4},  {"STAMP", '@', 8}, {"PIC", 'G', 10},  {"CASH", 'Y', 8, 4}};
    open(layout);
    // The schema path is taken from the text-file name. Memo (M), autoincrement (+) and general
    // (G) fields get no line, but their numbers are skipped.
    WriteSchemaFile(table, dir.file("kladr.txt"));
    // Only the .SCH file is created, not the text file named in the call.
    EXPECT_FALSE(dbftest::fileExists(dir.file("kladr.txt")));
    // Each line holds the number, name, type, column width, field size and start in the record
    // line. Starts add up column widths, including skipped fields: NAME 40 + MEMO 10 = 50, SMALL
    // 50 + 4 = 54, BIG 54 + 12 = 66, UNO 67 with width 2 gives BORN 69.
    EXPECT_EQ(readFile(dir.file("KLADR.SCH")), "[KLADR]\r\n"
                                               "FILETYPE = FIXED\r\n"
                                               "CHARSET = ANCYRR\r\n"
                                               "Field1=NAME,CHAR,40,40,0\r\n"
                                               "Field3=SMALL,NUMBER,4,4,50\r\n"
                                               "Field4=BIG,FLOAT,12,12,54\r\n"
                                               "Field5=OK,BOOL,1,1,66\r\n"
                                               "Field6=UNO,CHAR,2,4,67\r\n"
                                               "Field7=BORN,DBIDATE,8,8,69\r\n"
                                               "Field8=CNT,LONGINT,4,4,77\r\n"
                                               "Field10=STAMP,TIMESTAMP,8,8,85\r\n"
                                               "Field12=CASH,FLOAT,8,8,103\r\n");
}

TEST_F(FixedWidthTest, SchemaFileNames) {
    TableSpec layout;
    // The table has only memo and general fields, so each schema has its header and no Field
    // lines.
    layout.fields = {{"M", 'M', 10}, {"G", 'G', 10}};
    open(layout);
    const std::pair<std::string, std::string> rows[] = {
        {"kladr.txt", "KLADR.SCH"}, {"Street.Txt", "STREET.SCH"},     {"a.b.txt", "A.B.SCH"},
        {"noext", "NOEXT.SCH"},     {"\xe0\xe1.txt", "\xe0\xe1.SCH"},
    };
    for (const auto& [textName, schemaName] : rows) {
        SCOPED_TRACE(textName);
        EXPECT_EQ(SchemaFilePath(dir.file(textName)), dir.file(schemaName));
        WriteSchemaFile(table, dir.file(textName));
        // The section name is the schema file name without its 4-character ".SCH".
        const std::string name = schemaName.substr(0, schemaName.size() - 4);
        EXPECT_EQ(readFile(dir.file(schemaName)),
                  "[" + name + "]\r\nFILETYPE = FIXED\r\nCHARSET = ANCYRR\r\n");
    }
}

TEST_F(FixedWidthTest, UnwritableSchemaFileStopsWithTheSystemsError) {
    TableSpec layout;
    layout.fields = {{"A", 'C', 1}};
    open(layout);
    try {
        WriteSchemaFile(table, dir.file("missing/T.TXT"));
        FAIL() << "wrote into a missing directory";
    } catch (const AppError& e) {
        // The error text must name the .SCH path that could not be created, not the .TXT path
        // passed in.
        EXPECT_NE(std::string(e.what()).find(dir.file("missing/T.SCH")), std::string::npos);
    }
}

} // namespace
} // namespace tolvenka
