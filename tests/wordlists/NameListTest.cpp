/*
 * Tests the name list: NormalizeName and PassesRegionFilter on single values, then BuildNameList,
 * ReadNames and the name-list button against KLADR.DBF and STREET.DBF in a scratch directory. The
 * fixture points the test host's dbf and text paths at two scratch directories and builds the
 * tables with writeDbf. NAMES.TXT is compared with a 40-wide fixed-line file built from the
 * expected names, and log lines, infos and progress fields are checked afterwards. The failure
 * tests check that an error leaves earlier output files untouched and the state flags restored.
 */
#include "wordlists/NameList.h"

#include "app/Encoding.h"
#include "app/Errors.h"
#include "tests/support/TestHost.h"
#include "tests/wordlists/Fixtures.h"
#include "wordlists/ListCommands.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tolvenka {
namespace {

using testing::DbfField;
using testing::fileExists;
using testing::fixedLines;
using testing::readFile;
using testing::ScratchDir;
using testing::writeDbf;
using testing::writeFile;

// The host collects Windows-1251 text; converting it lets tests compare against UTF-8 literals.
std::vector<std::string> utf8All(const std::vector<std::string>& cp1251) {
    std::vector<std::string> out;
    for (const std::string& s : cp1251)
        out.push_back(cp1251ToUtf8(s));
    return out;
}

// Expected NAMES.TXT content: the names in the given order, each laid out 40 characters wide.
std::string namesFile(const std::vector<std::string>& utf8) {
    std::vector<std::string> cp;
    for (const std::string& n : utf8)
        cp.push_back(W(n));
    return fixedLines(cp, 40);
}

struct NormalizeCase {
    std::string name; // UTF-8
    std::string expected;
};

class NormalizeNameCases : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeNameCases, CutsUpperCasesAndHalvesBlankRuns) {
    EXPECT_EQ(cp1251ToUtf8(NormalizeName(W(GetParam().name))), GetParam().expected);
}

// Blank runs shrink to half, rounded up: one stays one, two become one, three become two and five
// become three. а to я are upper-cased, while ё and Latin letters keep their case.
INSTANTIATE_TEST_SUITE_P(
    Names, NormalizeNameCases,
    ::testing::Values(NormalizeCase{"Ленина", "ЛЕНИНА"}, NormalizeCase{"", ""},
                      NormalizeCase{"А Б", "А Б"}, NormalizeCase{"А  Б", "А Б"},
                      NormalizeCase{"А   Б", "А  Б"}, NormalizeCase{"А    Б", "А  Б"},
                      NormalizeCase{"А     Б", "А   Б"}, NormalizeCase{"  ленина", " ЛЕНИНА"},
                      NormalizeCase{"ёлка McDonald", "ёЛКА McDonald"},
                      // Cut to 40 (38 letters and two blanks) before the blanks are halved.
                      NormalizeCase{"жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж  XYZ",
                                    "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ "}));

struct FilterCase {
    const char* code;
    const char* region;
    bool keepUpperLevels;
    bool passes;
};

class RegionFilterCases : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RegionFilterCases, RegionOrUpperLevel) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(PassesRegionFilter(c.code, c.region, c.keepUpperLevels), c.passes)
        << c.code << " " << c.region << " " << c.keepUpperLevels;
}

// A code passes when its first two characters equal the region exactly: 3300000100000 gives 33 and
// code 7 gives 7, but 7000000000000 gives 70 and fails region 7. With keepUpperLevels,
// 5000000000000 and the eleven-character 50000000000 pass outside the region, while 5000000000100,
// with a 1 in eleventh place, and the ten-character 5000000000 fail.
INSTANTIATE_TEST_SUITE_P(Codes, RegionFilterCases,
                         ::testing::Values(FilterCase{"3300000100000", "33", false, true},
                                           FilterCase{"5000000000000", "33", true, true},
                                           FilterCase{"5000000000000", "33", false, false},
                                           FilterCase{"5000000000100", "33", true, false},
                                           FilterCase{"50000000000", "33", true, true},
                                           FilterCase{"5000000000", "33", true, false},
                                           FilterCase{"7", "7", false, true},
                                           FilterCase{"7000000000000", "7", false, false},
                                           FilterCase{"3300000000000", "", false, false},
                                           FilterCase{"", "", false, true}));

// KLADR codes are 13 characters and STREET codes 17; a KLADR table without SOCR is read as well.
const std::vector<DbfField> kKladrFields = {{"NAME", 40}, {"SOCR", 10}, {"CODE", 13}};
const std::vector<DbfField> kStreetFields = {{"NAME", 40}, {"SOCR", 10}, {"CODE", 17}};

class NameListTest : public ::testing::Test {
  protected:
    ScratchDir dbf;
    ScratchDir text;
    TestHost host;
    AppState state{host, "/nonexistent/"};

    void SetUp() override {
        host.values.dbfPath = dbf.path();
        host.values.extPath = text.path();
    }
    std::string namesPath() const { return text.file("NAMES.TXT"); }
};

// Twelve records are read: seven live KLADR rows and five STREET rows, with the deleted row left
// out. Nine distinct names remain. McDonald wins over MCDONALD because KLADR is read first, and
// ЛЕНИНА appears once across case variants and tables. ЕЛКА and ёЛКА stay apart, and the long name
// is cut to 40 characters ending in a blank. recCount shows the five records of STREET, the last
// table read.
TEST_F(NameListTest, DistinctNormalisedNamesOfBothTables) {
    // NAME is wider than 40 here, to show the cut.
    writeDbf(dbf.file("KLADR.DBF"), {{"NAME", 50}, {"SOCR", 10}, {"CODE", 13}},
             {{"Ленина", "ул", "3300000000000"},
              {"ЛЕНИНА", "ул", "3300000000000"},
              {"Сорок пять символов в имени населенного пункта", "г", "3300000000000"},
              {"А   Б", "д", "3300000000000"},
              {"", "д", "3300000000000"},
              {"McDonald", "д", "3300000000000"},
              {"*Удаленная", "д", "3300000000000"},
              {"ёлка", "д", "3300000000000"}});
    writeDbf(dbf.file("STREET.DBF"), kStreetFields,
             {{"MCDONALD", "ул", "33000000000000100"},
              {"Мира", "ул", "33000000000000100"},
              {"Ёлки  Палки", "ул", "33000000000000100"},
              {"елка", "ул", "33000000000000100"},
              {"Ленина", "ул", "50000000000000100"}});
    BuildNameList(state, namesPath());
    EXPECT_EQ(readFile(namesPath()),
              namesFile({"", "McDonald", "А  Б", "ЕЛКА", "ёЛКА", "ЁЛКИ ПАЛКИ", "ЛЕНИНА", "МИРА",
                         "СОРОК ПЯТЬ СИМВОЛОВ В ИМЕНИ НАСЕЛЕННОГО "}));
    EXPECT_EQ(utf8All(host.log), (std::vector<std::string>{"Найдено 9 имен в 12 наименованиях"}));
    EXPECT_EQ(host.recCount, "5");
    EXPECT_FALSE(host.progressVisible);
    EXPECT_FALSE(state.KeepUpperLevels);
}

// The region box holds 33x and becomes RegionCode 33. Московская passes only as an upper level,
// yet state.KeepUpperLevels ends false. Пушкино, Садовая and Лесная fall outside 33. Seven records
// are counted before filtering and four names are kept. The word step then finds those four words
// plus one blank word from the padding, five in all, at width 26 though Lmax is 12.
TEST_F(NameListTest, NameButtonWithRegionFilter) {
    writeDbf(dbf.file("KLADR.DBF"), kKladrFields,
             {{"Владимирская", "обл", "3300000000000"},
              {"Московская", "обл", "5000000000000"},
              {"Пушкино", "г", "5000000000100"},
              {"Ковров", "г", "3300000200000"}});
    writeDbf(dbf.file("STREET.DBF"), kStreetFields,
             {{"Мира", "ул", "33002000000000100"},
              {"Садовая", "ул", "50000000000000100"},
              {"Лесная", "ул", "50001000000000100"}});
    host.values.regionOnly = true;
    host.values.region = "33x";
    btnNameListClick(state);
    EXPECT_EQ(readFile(namesPath()), namesFile({"ВЛАДИМИРСКАЯ", "КОВРОВ", "МИРА", "МОСКОВСКАЯ"}));
    EXPECT_EQ(state.RegionCode, "33");
    EXPECT_TRUE(state.RegionOnly);
    EXPECT_FALSE(state.KeepUpperLevels);
    EXPECT_EQ(utf8All(host.log), (std::vector<std::string>{
                                     "== Создание списка имен из наименований ==",
                                     "Найдено 4 имен в 7 наименованиях",
                                     "== Создание списка cлов из имен ==",
                                     "Lmax = 12",
                                     "Найдено 5 cлов макс. длиной 26 в 4 именах",
                                 }));
    EXPECT_EQ(utf8All(host.infos),
              (std::vector<std::string>{"Поместите полученные файлы NAMES.TXT и WORDS.TXT в "
                                        "доступный для сервера каталог!"}));
    EXPECT_TRUE(fileExists(text.file("WORDS.TXT")));
    EXPECT_TRUE(fileExists(text.file("WORDS.SQL")));
}

// state.RegionOnly starts true but follows the unchecked box. Region 77 is not applied, so records
// from 50 are listed, and RegionCode stays 33 rather than taking 77.
TEST_F(NameListTest, NameButtonWithoutFilterTakesEveryRecord) {
    writeDbf(dbf.file("KLADR.DBF"), kKladrFields, {{"Пушкино", "г", "5000000100000"}});
    writeDbf(dbf.file("STREET.DBF"), kStreetFields, {{"Лесная", "ул", "50001000000000100"}});
    state.RegionOnly = true;
    host.values.regionOnly = false;
    host.values.region = "77";
    btnNameListClick(state);
    EXPECT_EQ(readFile(namesPath()), namesFile({"ЛЕСНАЯ", "ПУШКИНО"}));
    EXPECT_FALSE(state.RegionOnly);
    EXPECT_EQ(state.RegionCode, "33");
}

// The numeric NAME is stored right-justified, yet it comes out as 42 and 7 without the padding
// blanks; the empty value gives the empty name.
TEST_F(NameListTest, NameFieldOfAnotherKindReadsAsText) {
    writeDbf(dbf.file("KLADR.DBF"), {{"NAME", 5, 'N'}, {"CODE", 13}},
             {{"42", "3300000000000"}, {"7", "3300000000000"}, {"", "3300000000000"}});
    writeDbf(dbf.file("STREET.DBF"), kStreetFields, {});
    BuildNameList(state, namesPath());
    EXPECT_EQ(readFile(namesPath()), namesFile({"", "42", "7"}));
}

// With 250 records, the progress counter is updated only at records 100 and 200, one message pump
// each. It therefore ends at 200, while recCount and progressMax show the full 250.
TEST_F(NameListTest, ProgressEvery100Records) {
    std::vector<std::vector<std::string>> rows(250, {"Мира", "ул", "3300000000000"});
    writeDbf(dbf.file("KLADR.DBF"), kKladrFields, rows);
    writeDbf(dbf.file("STREET.DBF"), kStreetFields, {});
    CollatedTextSet names;
    EXPECT_EQ(ReadNames(state, names, "KLADR.DBF"), 250);
    EXPECT_EQ(host.recCount, "250");
    EXPECT_EQ(host.progressMax, 250);
    EXPECT_EQ(host.count, "200");
    EXPECT_EQ(host.progressPos, 200);
    EXPECT_EQ(host.pumps, 2);
    EXPECT_FALSE(host.progressVisible);
    EXPECT_EQ(names.Count(), 1u);
}

// Each row fails differently: no KLADR.DBF gives 0 of 0, while no STREET.DBF or a STREET table
// without NAME fails after KLADR's three records gave two names. In every case the summary is
// still logged and the word step never starts. Exactly one error comes through runCommand, and
// NAMES.TXT and WORDS.TXT keep their earlier content.
TEST_F(NameListTest, FailedReadLeavesTheEarlierFile) {
    struct Row {
        bool kladr;
        bool street;
        bool streetWithoutName;
        const char* summary;
    };
    const std::vector<Row> rows = {
        {false, true, false, "Найдено 0 имен в 0 наименованиях"},
        {true, false, false, "Найдено 2 имен в 3 наименованиях"},
        {true, true, true, "Найдено 2 имен в 3 наименованиях"},
    };
    for (const Row& row : rows) {
        ScratchDir d;
        host.values.dbfPath = d.path();
        host.log.clear();
        host.infos.clear();
        host.progressVisible = false; // shown only once a table opens
        if (row.kladr)
            writeDbf(d.file("KLADR.DBF"), kKladrFields,
                     {{"Мира", "ул", "3300000000000"},
                      {"Лесная", "ул", "3300000000000"},
                      {"мира", "ул", "3300000000000"}});
        if (row.street)
            writeDbf(d.file("STREET.DBF"),
                     row.streetWithoutName ? std::vector<DbfField>{{"TITLE", 40}} : kStreetFields,
                     {{"Садовая", "ул", "33000000000000100"}});
        writeFile(namesPath(), "earlier");
        writeFile(text.file("WORDS.TXT"), "earlier");
        EXPECT_FALSE(runCommand(state, [&] { btnNameListClick(state); })) << row.summary;
        EXPECT_EQ(host.errors.size(), 1u) << row.summary;
        host.errors.clear();
        EXPECT_EQ(readFile(namesPath()), "earlier") << row.summary;
        EXPECT_EQ(readFile(text.file("WORDS.TXT")), "earlier") << row.summary;
        EXPECT_EQ(
            utf8All(host.log),
            (std::vector<std::string>{"== Создание списка имен из наименований ==", row.summary}));
        EXPECT_TRUE(host.infos.empty()) << row.summary;
        EXPECT_FALSE(host.progressVisible) << row.summary;
        EXPECT_FALSE(state.KeepUpperLevels) << row.summary;
    }
}

// A directory at the NAMES.TXT path makes writing fail after reading, so the AppError names that
// path and the summary is already in the log.
TEST_F(NameListTest, NamesFileThatCannotBeCreatedIsAnError) {
    writeDbf(dbf.file("KLADR.DBF"), kKladrFields, {{"Мира", "ул", "3300000000000"}});
    writeDbf(dbf.file("STREET.DBF"), kStreetFields, {});
    std::filesystem::create_directory(namesPath());
    try {
        BuildNameList(state, namesPath());
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_NE(std::string(e.what()).find(namesPath()), std::string::npos) << e.what();
    }
    EXPECT_EQ(utf8All(host.log), (std::vector<std::string>{"Найдено 1 имен в 1 наименованиях"}));
}

} // namespace
} // namespace tolvenka
