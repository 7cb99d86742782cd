// "Статистика": the report's lines for the schema and version at hand,
// errors in its counts, and what the read transaction sees of the load.
#include "app/Commands.h"
#include "app/Encoding.h"
#include "tests/load/PipelineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tolvenka;
using namespace tolvenka::loadtests;

namespace {

std::string countLine(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6d", n);
    return buf;
}

const std::string kError = W("*** Ошибка при обращении к таблице ***");

const char* const kLabels[] = {"Число имен",
                               "Число сокращений",
                               "Число адресных объектов",
                               "Число кодов ОКАТО",
                               "Число слов в таблице CLWORDS",
                               "Число элементов имен в таблице WLIST",
                               "Число элементов имен в таблице SLIST"};

// The report: the title, the version line unless `version` is 0, each
// label followed by its line from `lines`, and "<>". A report that is not
// `complete` ends at the label after the last line instead.
Lines report(int version, const Lines& lines, bool complete = true) {
    Lines out = {"", W(" == Информация по БД CLADR ==")};
    if (version)
        out.push_back(W(" == Версия ") + std::to_string(version) + " ==");
    for (size_t i = 0; i < lines.size(); ++i) {
        out.push_back(W(kLabels[i]));
        out.push_back(lines[i]);
    }
    if (complete)
        out.push_back("<>");
    else
        out.push_back(W(kLabels[lines.size()]));
    return out;
}

struct StatsCase {
    const char* name;
    Stage stage;
    Lines setup; // statements run before the report
    int versionBefore;
    int versionAfter;
    Lines expected;
    bool errorBox;
};

void PrintTo(const StatsCase& c, std::ostream* os) {
    *os << c.name;
}

class StatsReport : public ::testing::TestWithParam<StatsCase> {};

TEST_P(StatsReport, AppendsTheReport) {
    const StatsCase& c = GetParam();
    std::string database = preparedDatabaseCopy(c.stage);
    for (const std::string& statement : c.setup)
        Probe(database).exec(statement);
    Session s(database);
    s.state.DbVersion = c.versionBefore;
    s.host.logLine("earlier line");
    EXPECT_EQ(s.run(btnInfoClick), !c.errorBox);
    Lines expected = c.expected;
    expected.insert(expected.begin(), "earlier line");
    EXPECT_EQ(s.host.log, expected) << utf8Lines(s.host.log);
    EXPECT_EQ(s.host.errors.size(), c.errorBox ? 1u : 0u);
    EXPECT_EQ(s.state.DbVersion, c.versionAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Stats, StatsReport,
    ::testing::Values(
        StatsCase{
            "EmptySchema", Stage::Built, {}, 30, 40, report(40, Lines(7, countLine(0))), false},
        // Counts are right-aligned in six characters.
        StatsCase{
            "LoadedVersion43",
            Stage::Loaded,
            {},
            43,
            43,
            report(43, {"    10", "   104", "    10", "     0", "     0", "     0", "     0"}),
            false},
        StatsCase{"WithoutSList",
                  Stage::Loaded,
                  {"DROP TABLE SLIST"},
                  30,
                  30,
                  report(0, {countLine(10), countLine(104), countLine(10), countLine(0),
                             countLine(0), countLine(0)}),
                  false},
        // A version raised by the OKATO command asks for SLIST all the same.
        StatsCase{"WithoutSListVersion41",
                  Stage::Loaded,
                  {"DROP TABLE SLIST"},
                  41,
                  41,
                  report(0, {countLine(10), countLine(104), countLine(10), countLine(0),
                             countLine(0), countLine(0), kError}),
                  false},
        StatsCase{"WithoutWList",
                  Stage::Loaded,
                  {"DROP TABLE WLIST"},
                  30,
                  40,
                  report(40, {countLine(10), countLine(104), countLine(10), countLine(0),
                              countLine(0), kError, countLine(0)}),
                  false},
        // An error in the first four counts ends the report at its label.
        StatsCase{"WithoutClatd",
                  Stage::Loaded,
                  {"DROP PROCEDURE UPDATE_CLATD", "DROP TABLE CLATD"},
                  30,
                  40,
                  report(40, {countLine(10), countLine(104), countLine(10)}, false),
                  true}),
    [](const ::testing::TestParamInfo<StatsCase>& info) { return info.param.name; });

// The count of CLADR2 runs in the read transaction: the rows the load's
// procedures leave pending show only once the write transaction commits.
TEST(Stats, ShowsTheProceduresRowsOnlyAfterTheirCommit) {
    Session s(preparedDatabaseCopy(Stage::Built));
    ASSERT_TRUE(s.run(btnLoadDataClick)) << s.host.errors.at(0);
    auto countsOfReport = [&] {
        s.takeLog();
        EXPECT_TRUE(s.run(btnInfoClick)) << s.host.errors.at(0);
        Lines log = s.takeLog();
        // Names, abbreviations, address objects.
        return Lines{log.at(4), log.at(6), log.at(8)};
    };
    EXPECT_EQ(countsOfReport(), (Lines{countLine(10), countLine(104), countLine(0)}));
    ASSERT_TRUE(s.state.trWrite.IsActive());
    s.state.trWrite.Commit();
    EXPECT_EQ(countsOfReport(), (Lines{countLine(10), countLine(104), countLine(10)}));
    EXPECT_TRUE(s.state.trRead.IsActive());
}

TEST(Stats, SecondReportIsAppended) {
    Session s(preparedDatabaseCopy(Stage::Loaded));
    ASSERT_TRUE(s.run(btnInfoClick)) << s.host.errors.at(0);
    Lines first = s.host.log;
    ASSERT_TRUE(s.run(btnInfoClick)) << s.host.errors.at(0);
    Lines twice = first;
    twice.insert(twice.end(), first.begin(), first.end());
    EXPECT_EQ(s.host.log, twice);
}

} // namespace
