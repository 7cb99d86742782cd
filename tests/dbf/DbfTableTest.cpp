// Table structure: levels, code pages, field kinds and sizes, names, the
// record count and the record walk.
#include "app/Encoding.h"
#include "app/Errors.h"
#include "dbf/DbfHeaderRules.h"
#include "dbf/DbfTable.h"
#include "tests/dbf/DbfBytes.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tolvenka {
namespace {

using dbftest::BuildDbf;
using dbftest::FieldSpec;
using dbftest::Rec;
using dbftest::ScratchDir;
using dbftest::TableSpec;
using dbftest::writeFile;

class DbfTableTest : public ::testing::Test {
  protected:
    // The C locale is set before each test so that number and date text does not depend on the
    // machine's locale.
    void SetUp() override { std::setlocale(LC_ALL, "C"); }
    // The default code page is a static setting that TextIsConvertedFromTheTablesCodePage changes
    // per row, so it is put back to 866 here and does not leak into the next test.
    void TearDown() override { TDbfTable::SetDefaultCodePage(866); }

    // Writes the bytes as T.DBF in the scratch directory and opens them.
    void open(const std::string& bytes) {
        writeFile(dir.file("T.DBF"), bytes);
        // Close comes before the new directory and name are set, so a table left open by an
        // earlier row releases its state before Open reads the freshly written header.
        table.Close();
        table.FilePath = dir.path();
        table.TableName = "T.DBF";
        table.Open();
    }
    // Returns the named field's text for each record the cursor visits from First until Eof. Tests
    // compare it with the live records only, so First and Next are expected to step over deleted
    // ones; calling it twice also checks that First rewinds.
    std::vector<std::string> walk(const std::string& fieldName) {
        std::vector<std::string> values;
        for (table.First(); !table.Eof(); table.Next())
            values.push_back(table.FieldByName(fieldName).AsString());
        return values;
    }

    ScratchDir dir;
    TDbfTable table;
};

// The level depends on the language driver byte as well as the version byte: 0x03 gives dBase3
// with driver 0 but dBase4 with driver 0x26, and 0x8B likewise turns into dBase4 with driver 0x65.
// Bytes outside the table, such as 0x00, 0x01, 0x06, 0x40 and 0xFF, give no level at all.
TEST(DbfHeaderRules, LevelFromVersionByte) {
    struct Row {
        uint8_t version, driver;
        std::optional<TDbfLevel> level;
    };
    const Row rows[] = {
        {0x03, 0x00, TDbfLevel::dBase3}, {0x03, 0x26, TDbfLevel::dBase4},
        {0x83, 0x00, TDbfLevel::dBase3}, {0x8B, 0x00, TDbfLevel::dBase3},
        {0x8B, 0x65, TDbfLevel::dBase4}, {0xFB, 0x00, TDbfLevel::dBase3},
        {0x04, 0x00, TDbfLevel::dBase7}, {0x8C, 0x00, TDbfLevel::dBase7},
        {0x02, 0x00, TDbfLevel::FoxPro}, {0x05, 0x00, TDbfLevel::FoxPro},
        {0xF5, 0x00, TDbfLevel::FoxPro}, {0x30, 0x03, TDbfLevel::FoxPro},
        {0x31, 0x00, TDbfLevel::FoxPro}, {0x32, 0x00, TDbfLevel::FoxPro},
        {0x00, 0x00, std::nullopt},      {0x01, 0x00, std::nullopt},
        {0x06, 0x00, std::nullopt},      {0x40, 0x00, std::nullopt},
        {0xFF, 0x00, std::nullopt},
    };
    for (const Row& row : rows) {
        // The byte is traced as an int so a failure prints its number rather than a raw character.
        SCOPED_TRACE(static_cast<int>(row.version));
        EXPECT_EQ(LevelFromVersion(row.version, row.driver), row.level);
    }
}

// Several driver bytes share one code page (0x26 and 0x65 both give 866, 0x03 and 0x62 both give
// 1252). Driver 0 and any byte not in the table, such as 0x27 or 0xFF, give 0.
TEST(DbfHeaderRules, CodePageFromLanguageDriverByte) {
    const std::pair<uint8_t, int> rows[] = {
        {0x26, 866},  {0x65, 866},  {0x00, 0},     {0xC9, 1251},  {0x01, 437},   {0x86, 437},
        {0x69, 620},  {0x6A, 737},  {0x02, 850},   {0x9C, 850},   {0x64, 852},   {0x88, 857},
        {0x24, 860},  {0x67, 861},  {0x85, 862},   {0x1C, 863},   {0x17, 865},   {0x20, 867},
        {0x8E, 868},  {0x7C, 874},  {0x68, 895},   {0x7B, 932},   {0x4D, 936},   {0x79, 949},
        {0x78, 950},  {0xC8, 1250}, {0x03, 1252},  {0x62, 1252},  {0xCB, 1253},  {0xCA, 1254},
        {0x7D, 1255}, {0x7E, 1256}, {0x04, 10000}, {0x98, 10006}, {0x96, 10007}, {0x97, 10029},
        {0x27, 0},    {0xFF, 0},
    };
    for (const auto& [driver, codePage] : rows) {
        SCOPED_TRACE(static_cast<int>(driver));
        EXPECT_EQ(CodePageFromLanguageDriver(driver), codePage);
    }
}

// In these rows an upper-case DB prefix followed by digits yields those digits up to the first
// non-digit ("DB8651" gives 8651, "DB125X" gives 125), but two digits ("DB12") or a letter first
// ("DBX866") give 0. The two whole names listed and the FOXDO forms have their own pages. Lower
// case, an empty name and an unlisted name all give 0.
TEST(DbfHeaderRules, CodePageFromDBase7DriverName) {
    const std::pair<std::string, int> rows[] = {
        {"DBWINUS0", 1252},
        {"DBHEBREW", 1255},
        {"DB866RU0", 866},
        {"DB437US0", 437},
        {"DB8651", 8651},
        {"DB125X", 125},
        {"DB12", 0},
        {"DBX866", 0},
        {"FOXDOWIN", 1252},
        {"FOXDO866", 866},
        {"FOXDOS", 0},
        {"db866ru0", 0},
        {"", 0},
        {"BLLT1UK0", 0},
    };
    for (const auto& [name, codePage] : rows) {
        SCOPED_TRACE(name);
        // The name is copied into a zeroed 33-byte buffer, so shorter names end in zero bytes and
        // the empty name is all zeros, as a header field would hold it.
        unsigned char buffer[33] = {};
        std::copy(name.begin(), name.end(), buffer);
        EXPECT_EQ(CodePageFromDriverName(buffer), codePage);
    }
}

// Checks how each stored field descriptor becomes a field: its native type letter, its kind, the
// normalised Size and Decimals, and RawLength, the stored byte count that places the next field.
TEST_F(DbfTableTest, FieldKindsAndNormalisedSizes) {
    struct Row {
        const char* what;
        uint8_t version;
        FieldSpec field;
        char nativeType;
        TFieldType kind;
        int size, decimals, rawLength;
    };
    // Worked rows: a lower-case 'c' becomes 'C'; in FoxPro a C field stored as length 44 with
    // decimals 1 reads as 1*256+44 = 300 bytes. N(3,2) keeps decimals at size-2 = 1 and N(2,2) at
    // 0. N(25,3) reports Size 20 while RawLength stays 25. N(0,0) reports Size 1. Without
    // decimals, N or F of 4 digits is ftSmallint and 5 digits ftFloat. T reports Size 14 under
    // dBase but 8 under FoxPro, and a 4-byte M reports Size 10.
    const Row rows[] = {
        {"C", 0x03, {"F", 'C', 10, 0}, 'C', ftString, 10, 0, 10},
        {"lower-case letter", 0x03, {"F", 'c', 10, 0}, 'C', ftString, 10, 0, 10},
        {"byte 145", 0x03, {"F", '\x91', 5, 0}, '\x91', ftString, 5, 0, 5},
        {"C decimals ignored below FoxPro", 0x03, {"F", 'C', 10, 2}, 'C', ftString, 10, 0, 10},
        {"FoxPro long C", 0xF5, {"F", 'C', 44, 1}, 'C', ftString, 300, 0, 300},
        {"N(4,0)", 0x03, {"F", 'N', 4, 0}, 'N', ftSmallint, 4, 0, 4},
        {"N(5,0)", 0x03, {"F", 'N', 5, 0}, 'N', ftFloat, 5, 0, 5},
        {"N(8,2)", 0x03, {"F", 'N', 8, 2}, 'N', ftFloat, 8, 2, 8},
        {"N(3,2) decimals at most size-2", 0x03, {"F", 'N', 3, 2}, 'N', ftFloat, 3, 1, 3},
        {"N(2,2)", 0x03, {"F", 'N', 2, 2}, 'N', ftFloat, 2, 0, 2},
        {"N(25,3) limited to 20", 0x03, {"F", 'N', 25, 3}, 'N', ftFloat, 20, 3, 25},
        {"N(0,0) at least 1", 0x03, {"F", 'N', 0, 0}, 'N', ftSmallint, 1, 0, 0},
        {"F(4,0)", 0x03, {"F", 'F', 4, 0}, 'F', ftSmallint, 4, 0, 4},
        {"F(10,3)", 0x03, {"F", 'F', 10, 3}, 'F', ftFloat, 10, 3, 10},
        {"O", 0x04, {"F", 'O', 8, 0}, 'O', ftFloat, 8, 0, 8},
        {"I", 0x30, {"F", 'I', 4, 0}, 'I', ftInteger, 4, 0, 4},
        {"+", 0x04, {"F", '+', 4, 0}, '+', ftAutoInc, 4, 0, 4},
        {"L", 0x03, {"F", 'L', 1, 0}, 'L', ftBoolean, 1, 0, 1},
        {"D", 0x03, {"F", 'D', 8, 0}, 'D', ftDate, 8, 0, 8},
        {"@", 0x04, {"F", '@', 8, 0}, '@', ftDateTime, 8, 0, 8},
        {"T in dBase", 0x03, {"F", 'T', 8, 0}, 'T', ftDateTime, 14, 0, 8},
        {"T in FoxPro", 0x30, {"F", 'T', 8, 0}, 'T', ftDateTime, 8, 0, 8},
        {"Y", 0x30, {"F", 'Y', 8, 4}, 'Y', ftBCD, 8, 4, 8},
        {"M of 4 bytes", 0x30, {"F", 'M', 4, 0}, 'M', ftMemo, 10, 0, 4},
        {"B", 0x03, {"F", 'B', 10, 0}, 'B', ftBlob, 10, 0, 10},
        {"G", 0x03, {"F", 'G', 10, 0}, 'G', ftDBaseOle, 10, 0, 10},
        {"0", 0x30, {"_NULLFLAGS", '0', 1, 0}, '0', ftBytes, 1, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TableSpec layout;
        layout.version = row.version;
        // Only version 0x04 rows are built with the dBase VII header layout; the other versions
        // use the default layout.
        layout.dBase7 = row.version == 0x04;
        // A second field follows the tested one so that its Offset shows where the first field's
        // stored bytes end.
        layout.fields = {row.field, {"AFTER", 'C', 3, 0}};
        open(BuildDbf(layout));
        ASSERT_EQ(table.FieldCount(), 2);
        const TDbfField& f = table.Field(0);
        EXPECT_EQ(f.NativeType, row.nativeType);
        EXPECT_EQ(f.Kind, row.kind);
        EXPECT_EQ(f.Size, row.size);
        EXPECT_EQ(f.Decimals, row.decimals);
        EXPECT_EQ(f.RawLength, row.rawLength);
        // Offset 1 because the first byte of every record comes before all fields; DbfValueTest
        // writes a blank there.
        EXPECT_EQ(f.Offset, 1);
        // The next field starts where the stored length ends.
        EXPECT_EQ(table.Field(1).Offset, 1 + row.rawLength);
    }
}

// Names are upper-cased and a duplicate gets a number from 2 upward until unique: "code", "CODE",
// "Code" become CODE, CODE2 and CODE3. The later "CODE2" then collides and becomes CODE22.
// FindField ignores case and returns null for an unknown name, while FieldByName throws an
// AppError whose text contains the name asked for.
TEST_F(DbfTableTest, NamesAreUpperCasedAndMadeUnique) {
    TableSpec layout;
    layout.fields = {{"code", 'C', 2},       {"CODE", 'C', 2}, {"Code", 'C', 2},
                     {"_DBASELOCK", 'C', 2}, {"NAME", 'C', 2}, {"CODE2", 'C', 2}};
    open(BuildDbf(layout));
    std::vector<std::string> names;
    for (int i = 0; i < table.FieldCount(); ++i)
        names.push_back(table.Field(i).Name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"CODE", "CODE2", "CODE3", "_DBASELOCK", "NAME", "CODE22"}));
    ASSERT_NE(table.FindField("name"), nullptr);
    EXPECT_EQ(table.FindField("name")->Name, "NAME");
    EXPECT_EQ(table.FindField("MISSING"), nullptr);
    // Comparing addresses shows FieldByName returns the very field object at index 2, not a copy.
    EXPECT_EQ(&table.FieldByName("Code3"), &table.Field(2));
    // FAIL inside the try is reached only if FieldByName returns normally.
    try {
        table.FieldByName("SOCR");
        FAIL() << "no error for a missing field";
    } catch (const AppError& e) {
        EXPECT_NE(std::string(e.what()).find("SOCR"), std::string::npos);
    }
}

// Each record is 1+3 = 4 bytes. RecordCount counts deleted records too ("all deleted" gives 2 with
// nothing to walk). It ignores a header count of 7 when only 2 records are stored, and does not
// count a trailing 0x1A byte or the 3-byte " xy" tail, which is shorter than a record.
TEST_F(DbfTableTest, RecordCountAndWalk) {
    TableSpec base;
    base.fields = {{"V", 'C', 3}};
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, bool>> records; // value, deleted
        std::string trailer;
        int64_t headerCount;
        int64_t recordCount;
        std::vector<std::string> live;
    };
    const Row rows[] = {
        {"no records", {}, "", -1, 0, {}},
        {"all deleted", {{"a", true}, {"b", true}}, "", -1, 2, {}},
        {"deleted skipped",
         {{"a", true}, {"b", false}, {"c", true}, {"d", false}},
         "",
         -1,
         4,
         {"b", "d"}},
        {"header count disagrees", {{"a", false}, {"b", false}}, "", 7, 2, {"a", "b"}},
        {"end-of-file byte", {{"a", false}}, "\x1A", -1, 1, {"a"}},
        {"partial last record", {{"a", false}, {"b", false}}, " xy", -1, 2, {"a", "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TableSpec layout = base;
        for (const auto& [value, deleted] : row.records)
            layout.records.push_back(Rec(layout, {value}, deleted));
        layout.trailer = row.trailer;
        layout.headerRecordCount = row.headerCount;
        open(BuildDbf(layout));
        EXPECT_EQ(table.RecordCount(), row.recordCount);
        // Eof straight after Open is true exactly when there is no live record, so Open itself
        // lands on the first live record.
        EXPECT_EQ(table.Eof(), row.live.empty());
        EXPECT_EQ(walk("V"), row.live);
        // A second walk sees the same.
        EXPECT_EQ(walk("V"), row.live);
    }
}

// 12000 records of 201 bytes span many read blocks; every index ending in 999 is deleted, 12 in
// all. The loop starts without First, relying on Open's position.
TEST_F(DbfTableTest, WalkAcrossManyReadBlocks) {
    TableSpec layout;
    layout.fields = {{"N", 'C', 200}};
    for (int i = 0; i < 12000; ++i)
        layout.records.push_back(Rec(layout, {std::to_string(i)}, i % 1000 == 999));
    open(BuildDbf(layout));
    EXPECT_EQ(table.RecordCount(), 12000);
    int64_t expected = 0, seen = 0;
    for (; !table.Eof(); table.Next(), ++expected) {
        // When expected reaches a deleted index such as 999, it steps to 1000, the next live
        // record; this works because no two deleted records are adjacent.
        if (expected % 1000 == 999)
            ++expected;
        ASSERT_EQ(table.Field(0).AsString(), std::to_string(expected));
        ++seen;
    }
    EXPECT_EQ(seen, 12000 - 12);
}

// RecordCount reflects the file's current size: two records appended after Open raise it from 1 to
// 3 without reopening.
TEST_F(DbfTableTest, RecordCountFollowsTheFileSize) {
    TableSpec layout;
    layout.fields = {{"V", 'C', 3}};
    layout.records = {Rec(layout, {"a"})};
    const std::string bytes = BuildDbf(layout);
    open(bytes);
    EXPECT_EQ(table.RecordCount(), 1);
    writeFile(dir.file("T.DBF"), bytes + Rec(layout, {"b"}) + Rec(layout, {"c"}));
    EXPECT_EQ(table.RecordCount(), 3);
}

// Text is converted from the table's code page, found from the driver byte, the dBase VII driver
// name or else the default: with page 866 the cp866 bytes come back as cp1251, with page 1251 they
// come back unchanged. Driver 0 and an empty dBase VII name both fall back to the default.
TEST_F(DbfTableTest, TextIsConvertedFromTheTablesCodePage) {
    // АБВ ё Ё in code page 866, then the same letters in Windows-1251.
    const std::string cp866 = "\x80\x81\x82 \xF1\xF0 \xA0\xEF";
    const std::string cp1251 = "\xC0\xC1\xC2 \xB8\xA8 \xE0\xFF";
    struct Row {
        const char* what;
        uint8_t version, driver;
        std::string driverName;
        int defaultCodePage;
        std::string expected;
    };
    const Row rows[] = {
        {"driver 0x26", 0x03, 0x26, "", 866, cp1251},
        {"driver 0x65", 0x03, 0x65, "", 866, cp1251},
        {"driver 0 takes the default", 0x03, 0x00, "", 866, cp1251},
        {"driver 0xC9 is Windows-1251", 0x03, 0xC9, "", 866, cp866},
        {"another default", 0x03, 0x00, "", 1251, cp866},
        {"dBase VII DB866RU0", 0x04, 0x00, "DB866RU0", 866, cp1251},
        {"dBase VII without a name", 0x04, 0x00, "", 866, cp1251},
        {"FoxPro driver 0x65", 0x30, 0x65, "", 866, cp1251},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Set per row; TearDown restores 866 afterwards.
        TDbfTable::SetDefaultCodePage(row.defaultCodePage);
        TableSpec layout;
        layout.version = row.version;
        layout.languageDriver = row.driver;
        layout.dBase7 = row.version == 0x04;
        layout.driverName = row.driverName;
        layout.fields = {{"V", 'C', 12}};
        layout.records = {Rec(layout, {cp866})};
        open(BuildDbf(layout));
        EXPECT_EQ(table.Field(0).AsString(), row.expected);
    }
}

// Letters map by offset, for example 0x80 to 0xC0, 0xA0 to 0xE0 and 0xE0 to 0xF0. Box-drawing
// bytes with no counterpart become '?', and control bytes 0x1A and 0x7F pass through unchanged.
TEST_F(DbfTableTest, Cp866MapsEveryCyrillicLetterAndSubstitutesBoxDrawing) {
    // 866: А-Я 0x80-0x9F, а-п 0xA0-0xAF, р-я 0xE0-0xEF, Ё 0xF0, ё 0xF1.
    std::string in, expected;
    for (int b = 0x80; b <= 0x9F; ++b)
        in += static_cast<char>(b), expected += static_cast<char>(b - 0x80 + 0xC0);
    for (int b = 0xA0; b <= 0xAF; ++b)
        in += static_cast<char>(b), expected += static_cast<char>(b - 0xA0 + 0xE0);
    for (int b = 0xE0; b <= 0xEF; ++b)
        in += static_cast<char>(b), expected += static_cast<char>(b - 0xE0 + 0xF0);
    in += "\xF0\xF1\xFC\xFF", expected += "\xA8\xB8\xB9\xA0"; // Ё ё № no-break space
    in += "\xB3\xC4\xDB", expected += "???";                  // │ ─ █
    in += "\x1A\x7F", expected += "\x1A\x7F";                 // controls unchanged
    TableSpec layout;
    // The field is exactly as long as the input, so nothing is cut; the input ends in 0x7F, so
    // trailing-blank trimming does not touch it.
    layout.fields = {{"V", 'C', static_cast<int>(in.size())}};
    layout.records = {Rec(layout, {in})};
    open(BuildDbf(layout));
    EXPECT_EQ(table.Field(0).AsString(), expected);
}

// Field names keep their raw bytes even though values in the same table are converted.
TEST_F(DbfTableTest, FieldNamesAreNotConverted) {
    TableSpec layout;
    layout.fields = {{"\x80\x81", 'C', 2}};
    open(BuildDbf(layout));
    EXPECT_EQ(table.Field(0).Name, "\x80\x81");
}

// A second Close is harmless. A closed table reports no fields and Eof, and Open again reuses the
// FilePath and TableName still set, then lands on the first record.
TEST_F(DbfTableTest, CloseIsIdempotentAndReopenWorks) {
    TableSpec layout;
    layout.fields = {{"V", 'C', 3}};
    layout.records = {Rec(layout, {"a"})};
    open(BuildDbf(layout));
    EXPECT_TRUE(table.Active());
    table.Close();
    table.Close();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.FieldCount(), 0);
    EXPECT_TRUE(table.Eof());
    table.Open();
    EXPECT_EQ(walk("V"), std::vector<std::string>{"a"});
}

} // namespace
} // namespace tolvenka
