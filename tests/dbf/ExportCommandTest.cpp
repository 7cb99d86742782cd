// The export command: the question, the table order, the region filter, the
// progress reports and the files it leaves.
#include "app/AppState.h"
#include "app/Encoding.h"
#include "dbf/ExportCommand.h"
#include "tests/dbf/DbfBytes.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tolvenka {
namespace {

using dbftest::BuildDbf;
using dbftest::FieldSpec;
using dbftest::fileExists;
using dbftest::readFile;
using dbftest::Rec;
using dbftest::ScratchDir;
using dbftest::TableSpec;
using dbftest::writeFile;

// Cuts the text to width, then fills it with blanks: pad("ab", 4) is "ab  " and pad("abcdef", 4)
// is "abcd". std::min keeps the unsigned subtraction from wrapping when the text is longer.
std::string pad(const std::string& text, size_t width) {
    return text.substr(0, width) + std::string(width - std::min(width, text.size()), ' ');
}

// Layouts of the four classifier tables.
TableSpec socrbaseSpec() {
    TableSpec layout;
    layout.fields = {
        {"LEVEL", 'C', 5}, {"SCNAME", 'C', 10}, {"SOCRNAME", 'C', 29}, {"KOD_T_ST", 'C', 3}};
    return layout;
}
TableSpec kladrSpec() {
    TableSpec layout;
    layout.fields = {{"NAME", 'C', 40},  {"SOCR", 'C', 10}, {"CODE", 'C', 13},  {"INDEX", 'C', 6},
                     {"GNINMB", 'C', 4}, {"UNO", 'C', 4},   {"OCATD", 'C', 11}, {"STATUS", 'C', 1}};
    return layout;
}
TableSpec streetSpec() {
    TableSpec layout;
    layout.fields = {{"NAME", 'C', 40},  {"SOCR", 'C', 10}, {"CODE", 'C', 17}, {"INDEX", 'C', 6},
                     {"GNINMB", 'C', 4}, {"UNO", 'C', 4},   {"OCATD", 'C', 11}};
    return layout;
}
TableSpec domaSpec() {
    TableSpec layout;
    layout.fields = {{"NAME", 'C', 40}, {"KORP", 'C', 10},  {"SOCR", 'C', 10}, {"CODE", 'C', 19},
                     {"INDEX", 'C', 6}, {"GNINMB", 'C', 4}, {"UNO", 'C', 4},   {"OCATD", 'C', 11}};
    return layout;
}

// Expected lines: NAME (866 "Ленина" → ЛЕНИНА) then CODE, the rest blank.
std::string kladrLine(const std::string& code) {
    // UNO is 4 bytes in the table but 2 wide in the line, so a KLADR line is 40+10+13+6+4+2+11+1 =
    // 87 bytes plus CRLF.
    return pad(W("ЛЕНИНА"), 40) + pad("", 10) + pad(code, 13) + pad("", 6) + pad("", 4) +
           pad("", 2) + pad("", 11) + pad("", 1) + "\r\n";
}
std::string streetLine(const std::string& code) {
    // The 23 trailing blanks cover INDEX, GNINMB, UNO (2 wide) and OCATD.
    return pad("ST", 40) + pad("", 10) + pad(code, 17) + pad("", 6 + 4 + 2 + 11) + "\r\n";
}
std::string domaLine(const std::string& code) {
    // The 20 blanks after NAME cover KORP and SOCR together.
    return pad("1", 40) + pad("", 20) + pad(code, 19) + pad("", 6 + 4 + 2 + 11) + "\r\n";
}

const std::string kLenina866 = "\x8b\xa5\xad\xa8\xad\xa0";

const std::vector<std::string> kKladrCodes = {
    "3300000000000", // region 33, 000 in 9..11
    "3300100000100", // region 33, 001 in 9..11
    "5000000000000", // region 50, 000 in 9..11
    "5000100000000", // region 50, 000 in 9..11
    "5000100000100", // region 50, 001 in 9..11
    "77",            // too short for the upper-level test
};
const std::vector<std::string> kStreetCodes = {"33000001000100000", "50000000000000000",
                                               "50001001000200000"};
const std::vector<std::string> kDomaCodes = {"3300000100010001000", "5000000000000000000"};

// dbfDir holds the four input tables, textDir receives the TXT and SCH files; host records the
// questions, messages, errors and progress that the command reports, and state is built on it.
class ExportCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::setlocale(LC_ALL, "C");
        // The command takes its table and output folders from host.values.
        host.values.dbfPath = dbfDir.path();
        host.values.extPath = textDir.path();
        writeTables();
    }

    // Rewrites all four tables with fixed records. The KLADR layout can be passed in so a test
    // changes its structure while keeping the same records; clearing first stops a passed layout
    // from adding more.
    void writeTables(TableSpec kladr = kladrSpec()) {
        TableSpec socr = socrbaseSpec();
        socr.records = {Rec(socr, {"1", "\x80\x8e", "\x80\xa2\xe2"})}; // АО Авт
        writeFile(dbfDir.file("SOCRBASE.DBF"), BuildDbf(socr));
        kladr.records.clear();
        for (const std::string& code : kKladrCodes)
            kladr.records.push_back(Rec(kladr, {kLenina866, "", code}));
        writeFile(dbfDir.file("KLADR.DBF"), BuildDbf(kladr));
        TableSpec street = streetSpec();
        for (const std::string& code : kStreetCodes)
            street.records.push_back(Rec(street, {"ST", "", code}));
        writeFile(dbfDir.file("STREET.DBF"), BuildDbf(street));
        TableSpec doma = domaSpec();
        for (const std::string& code : kDomaCodes)
            doma.records.push_back(Rec(doma, {"1", "", "", code}));
        writeFile(dbfDir.file("DOMA.DBF"), BuildDbf(doma));
    }

    // Runs the export click through runCommand and returns its result, false when the command
    // stops on an error or is refused.
    bool run() {
        return runCommand(state, [this] { btnCopyTextClick(state); });
    }
    std::string text(const std::string& name) { return readFile(textDir.file(name)); }

    ScratchDir dbfDir, textDir;
    TestHost host;
    AppState state{host, "./"};
};

const std::string kFinalMessage = W("Поместите выгруженные файлы в доступный для сервера каталог!");
const std::string kQuestion = W("Выгрузить содержимое DBF файлов БД КЛАДР в текстовые файлы");

// RegionOnly starts true but host.values leaves the filter off, so the run clears it and the
// question carries no region suffix.
TEST_F(ExportCommandTest, WithoutTheRegionFilterEveryRecordIsExported) {
    host.answers = {true};
    state.RegionOnly = true;
    ASSERT_TRUE(run()) << cp1251ToUtf8(host.errors.empty() ? "" : host.errors[0]);
    EXPECT_EQ(host.questions, std::vector<std::string>{kQuestion + "?"});
    EXPECT_EQ(host.infos, std::vector<std::string>{kFinalMessage});
    EXPECT_FALSE(state.RegionOnly);
    EXPECT_EQ(text("SOCRBASE.TXT"),
              pad("1", 5) + pad(W("АО"), 10) + pad(W("АВТ"), 29) + pad("", 3) + "\r\n");
    std::string kladr, street, doma;
    for (const auto& c : kKladrCodes)
        kladr += kladrLine(c);
    for (const auto& c : kStreetCodes)
        street += streetLine(c);
    for (const auto& c : kDomaCodes)
        doma += domaLine(c);
    EXPECT_EQ(text("KLADR.TXT"), kladr);
    EXPECT_EQ(text("STREET.TXT"), street);
    EXPECT_EQ(text("DOMA.TXT"), doma);
    for (const char* schema : {"SOCRBASE.SCH", "KLADR.SCH", "STREET.SCH", "DOMA.SCH"})
        EXPECT_TRUE(fileExists(textDir.file(schema))) << schema;
    // Each line lists name, type, two widths and the start offset; the offset advances by the
    // first width, so UNO at 73 with width 2 puts OCATD at 75.
    EXPECT_EQ(text("KLADR.SCH"), "[KLADR]\r\nFILETYPE = FIXED\r\nCHARSET = ANCYRR\r\n"
                                 "Field1=NAME,CHAR,40,40,0\r\n"
                                 "Field2=SOCR,CHAR,10,10,40\r\n"
                                 "Field3=CODE,CHAR,13,13,50\r\n"
                                 "Field4=INDEX,CHAR,6,6,63\r\n"
                                 "Field5=GNINMB,CHAR,4,4,69\r\n"
                                 "Field6=UNO,CHAR,2,4,73\r\n"
                                 "Field7=OCATD,CHAR,11,11,75\r\n"
                                 "Field8=STATUS,CHAR,1,1,86\r\n");
    EXPECT_TRUE(host.errors.empty());
    EXPECT_FALSE(host.progressVisible);
    // With only 2 DOMA records no progress count is reached, so the label still shows the table
    // name while count shows 2.
    EXPECT_EQ(host.recCount, "DOMA.DBF");
    EXPECT_EQ(host.count, "2");
}

// With the filter on, KLADR keeps region codes plus upper-level codes of any region, so region 33
// also keeps 5000000000000 and 5000100000000. "77" is too short to be upper level and is dropped
// unless its region matches. STREET and DOMA keep region codes only.
TEST_F(ExportCommandTest, RegionFilter) {
    struct Row {
        const char* what;
        std::string region;
        std::string suffix;
        std::vector<std::string> kladr, street, doma;
    };
    const Row rows[] = {
        {"region 33",
         "33",
         W(" по региону 33"),
         {"3300000000000", "3300100000100", "5000000000000", "5000100000000"},
         {"33000001000100000"},
         {"3300000100010001000"}},
        {"more than two characters: the first two count",
         "5099",
         W(" по региону 50"),
         {"5000000000000", "5000100000000", "5000100000100", "3300000000000"},
         {"50000000000000000", "50001001000200000"},
         {"5000000000000000000"}},
        {"one character matches only a one-character code",
         "7",
         W(" по региону 7"),
         {"3300000000000", "5000000000000", "5000100000000"},
         {},
         {}},
        {"empty region box",
         "",
         W(" по региону "),
         {"3300000000000", "5000000000000", "5000100000000"},
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host.values.regionOnly = true;
        host.values.region = row.region;
        host.answers = {true};
        host.questions.clear();
        ASSERT_TRUE(run());
        EXPECT_EQ(host.questions, std::vector<std::string>{kQuestion + row.suffix + "?"});
        EXPECT_TRUE(state.RegionOnly);
        // Only the first two characters of the box become the region: "5099" gives "50".
        EXPECT_EQ(state.RegionCode, row.region.substr(0, 2));
        EXPECT_FALSE(state.KeepUpperLevels);
        // KLADR keeps its physical order: filter, not sort.
        std::string kladr, street, doma;
        for (const auto& c : kKladrCodes)
            if (std::find(row.kladr.begin(), row.kladr.end(), c) != row.kladr.end())
                kladr += kladrLine(c);
        for (const auto& c : row.street)
            street += streetLine(c);
        for (const auto& c : row.doma)
            doma += domaLine(c);
        EXPECT_EQ(text("KLADR.TXT"), kladr);
        EXPECT_EQ(text("STREET.TXT"), street);
        EXPECT_EQ(text("DOMA.TXT"), doma);
        // SOCRBASE has no CODE field and is exported whole.
        EXPECT_EQ(text("SOCRBASE.TXT").size(), 49u);
    }
}

TEST_F(ExportCommandTest, RegionFilterPredicates) {
    // The results match comparing the code's first two characters, or all of a shorter code, with
    // the region: "3300..." fails against "3" while "3" matches "3".
    EXPECT_TRUE(CodeInRegion("3300000000000", "33"));
    EXPECT_FALSE(CodeInRegion("3300000000000", "3"));
    EXPECT_TRUE(CodeInRegion("3", "3"));
    EXPECT_TRUE(CodeInRegion("", ""));
    EXPECT_FALSE(CodeInRegion("3300", ""));
    // Upper level needs the flag, at least 11 characters and "000" in characters 9 to 11 counting
    // from 1.
    EXPECT_TRUE(CodeIsUpperLevel("50001000000", true));
    EXPECT_FALSE(CodeIsUpperLevel("50001000000", false));
    EXPECT_FALSE(CodeIsUpperLevel("5000100000", true)); // 10 characters
    EXPECT_FALSE(CodeIsUpperLevel("50001000001", true));
}

// Declining writes no file, yet the final message is still shown and the command counts as
// successful.
TEST_F(ExportCommandTest, AnsweringNoExportsNothingButStillShowsTheMessage) {
    host.answers = {false};
    ASSERT_TRUE(run());
    EXPECT_EQ(host.infos, std::vector<std::string>{kFinalMessage});
    EXPECT_FALSE(fileExists(textDir.file("SOCRBASE.TXT")));
    EXPECT_FALSE(fileExists(textDir.file("SOCRBASE.SCH")));
}

// KLADR without STATUS triggers a structure warning before the final message and is still
// exported, at 40+10+13+6+4+2+11 = 86 bytes plus CRLF per record.
TEST_F(ExportCommandTest, KladrWithAnotherFieldCountIsWarnedAboutAndExported) {
    TableSpec kladr = kladrSpec();
    kladr.fields.pop_back();
    writeTables(kladr);
    host.answers = {true};
    ASSERT_TRUE(run());
    EXPECT_EQ(host.infos, (std::vector<std::string>{W("Структура таблиц отличается от ожидаемой!"),
                                                    kFinalMessage}));
    EXPECT_EQ(text("KLADR.TXT").size(), kKladrCodes.size() * (40 + 10 + 13 + 6 + 4 + 2 + 11 + 2));
}

// Tables go in the order SOCRBASE, KLADR, STREET, DOMA: SOCRBASE is already written when the
// missing KLADR stops the run, before its schema. The error names the full path, no final message
// follows, and the table, the upper-level flag and the progress display are all reset.
TEST_F(ExportCommandTest, MissingTableStopsTheCommand) {
    std::remove(dbfDir.file("KLADR.DBF").c_str());
    host.answers = {true};
    host.values.regionOnly = true;
    EXPECT_FALSE(run());
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0],
              W("Файл \"") + dbfDir.file("KLADR.DBF") + W("\" не существует. Открыть невозможно."));
    EXPECT_TRUE(host.infos.empty());
    EXPECT_TRUE(fileExists(textDir.file("SOCRBASE.TXT")));
    EXPECT_FALSE(fileExists(textDir.file("KLADR.SCH")));
    EXPECT_FALSE(fileExists(textDir.file("STREET.TXT")));
    EXPECT_FALSE(state.tblDBF.Active());
    EXPECT_FALSE(state.KeepUpperLevels);
    EXPECT_FALSE(host.progressVisible);
}

// A header claiming zero-byte records makes the run fail with no message, and the tables after it
// are not exported.
TEST_F(ExportCommandTest, TableWithZeroRecordLengthStopsSilently) {
    TableSpec broken = streetSpec();
    broken.recordLength = 0;
    writeFile(dbfDir.file("STREET.DBF"), BuildDbf(broken));
    host.answers = {true};
    EXPECT_FALSE(run());
    EXPECT_TRUE(host.errors.empty());
    EXPECT_TRUE(host.infos.empty());
    EXPECT_FALSE(fileExists(textDir.file("DOMA.TXT")));
}

// The error names SOCRBASE.SCH, so each table's schema is written before its text file.
TEST_F(ExportCommandTest, UnwritableTextDirectoryStopsTheCommand) {
    host.values.extPath = textDir.file("missing");
    host.answers = {true};
    EXPECT_FALSE(run());
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find(textDir.file("missing/SOCRBASE.SCH")), std::string::npos);
    EXPECT_FALSE(state.tblDBF.Active());
}

// 449 live records report at the 200th and 400th but not at the last, so the label shows "400" and
// the position 400, while count and maximum use the physical 450; each report pumps once.
TEST_F(ExportCommandTest, ProgressEvery200Records) {
    TableSpec doma = domaSpec();
    for (int i = 0; i < 450; ++i)
        doma.records.push_back(Rec(doma, {"1", "", "", "33"}, i == 5));
    writeFile(dbfDir.file("DOMA.DBF"), BuildDbf(doma));
    host.answers = {true};
    ASSERT_TRUE(run());
    EXPECT_EQ(host.recCount, "400"); // 449 live records: counted at 200 and 400
    EXPECT_EQ(host.count, "450");    // the physical record count
    EXPECT_EQ(host.progressMax, 450);
    EXPECT_EQ(host.progressPos, 400);
    EXPECT_EQ(host.pumps, 2);
    EXPECT_FALSE(host.progressVisible);
}

// An empty table still gets its schema and an empty text file.
TEST_F(ExportCommandTest, EmptyTableGivesSchemaAndEmptyTextFile) {
    writeFile(dbfDir.file("DOMA.DBF"), BuildDbf(domaSpec()));
    host.answers = {true};
    ASSERT_TRUE(run());
    EXPECT_EQ(text("DOMA.TXT"), "");
    EXPECT_TRUE(fileExists(textDir.file("DOMA.SCH")));
}

// 250 records give one report at 200, whose pump starts a second command; it is refused with
// busyMessage, and the first still writes all 250 lines of 104 bytes.
TEST_F(ExportCommandTest, SecondCommandDuringTheExportIsRefused) {
    TableSpec doma = domaSpec();
    for (int i = 0; i < 250; ++i)
        doma.records.push_back(Rec(doma, {"1", "", "", "33"}));
    writeFile(dbfDir.file("DOMA.DBF"), BuildDbf(doma));
    host.answers = {true};
    bool second = true;
    host.onPump = [&] { second = run(); };
    ASSERT_TRUE(run());
    EXPECT_FALSE(second);
    EXPECT_EQ(host.infos, (std::vector<std::string>{busyMessage(), kFinalMessage}));
    EXPECT_EQ(text("DOMA.TXT").size(), 250u * (40 + 10 + 10 + 19 + 6 + 4 + 2 + 11 + 2));
}

// Compares a real SOCRBASE export with stored expected files; skipped when the sample file is
// absent. ExportTable exports one table directly, reads 148 records and closes the table
// afterwards.
TEST_F(ExportCommandTest, RealSocrbaseMatchesTheGoldenFiles) {
    const std::string source =
        std::string(TOLVENKA_SHARED_DIR) + "/kladr-sample/mirocow-kladr/SOCRBASE.DBF";
    if (!fileExists(source))
        GTEST_SKIP() << "no " << source;
    writeFile(dbfDir.file("SOCRBASE.DBF"), readFile(source));
    ExportTable(state, "SOCRBASE.DBF");
    const std::string golden = std::string(TOLVENKA_SOURCE_DIR) + "/tests/dbf/golden/";
    EXPECT_EQ(text("SOCRBASE.TXT"), readFile(golden + "SOCRBASE.TXT"));
    EXPECT_EQ(text("SOCRBASE.SCH"), readFile(golden + "SOCRBASE.SCH"));
    EXPECT_EQ(host.count, "148");
    EXPECT_FALSE(state.tblDBF.Active());
}

} // namespace
} // namespace tolvenka
