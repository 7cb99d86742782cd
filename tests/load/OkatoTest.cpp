// "Коды ОКАТО": the codes of every settlement and street, by the procedure
// or by the command's own statements, and the question and guard before.
#include "app/Commands.h"
#include "app/Encoding.h"
#include "tests/load/PipelineFixture.h"

#include <gtest/gtest.h>

using namespace tolvenka;
using namespace tolvenka::loadtests;

namespace {

// One row per settlement group of KLADR and per street group of STREET.
// 8 Марта (with the non-actual Мира on the same code) and Школьная carry no
// code of their own and take their settlement's.
const Rows kCodes = {
    {"33 000 000 000", "0", "17000000000"}, {"33 000 001 000", "0", "17401000000"},
    {"33 000 001 000", "1", "17401000001"}, {"33 000 001 000", "2", "17401000000"},
    {"33 002 000 001", "0", "17205000001"}, {"33 002 000 001", "1", "17205000001"},
    {"33 002 000 002", "0", "17205000002"}, {"50 000 000 000", "0", "46000000000"},
    {"50 000 001 000", "0", "46483000000"}, {"50 000 001 000", "1", "46483000001"},
};

Rows codes(const std::string& database) {
    return Probe(database).rows(
        "SELECT CREGN || ' ' || CDIST || ' ' || CTOWN || ' ' || CPNKT, CSTRT, CATD FROM CLATD "
        "ORDER BY CREGN, CDIST, CTOWN, CPNKT, CSTRT",
        3);
}

int64_t emptyCodes(const std::string& database) {
    return Probe(database).scalar("SELECT COUNT(*) FROM CLATD WHERE CATD IS NULL OR CATD = ''");
}

const Lines kInsertLines = {W("Обработка кодов ОКАТО: 0"), W("Вставка данных из KLADR.TXT"), "OK",
                            W("Вставка данных из STREET.TXT"), "OK"};

Lines okatoLog(const Lines& fillLines) {
    Lines log = kInsertLines;
    log.insert(log.end(), fillLines.begin(), fillLines.end());
    log.push_back(W("<Коды ОКАТО загружены>"));
    return log;
}

struct FillPath {
    const char* name;
    bool procedure;    // UPDATE_CLATD left in the schema
    int versionBefore; // DbVersion when the command starts
    int versionAfter;
    Lines fillLines;
    int64_t emptyBeforeCommit; // codes still empty to a second connection
};

void PrintTo(const FillPath& p, std::ostream* os) {
    *os << p.name;
}

class OkatoFillPath : public ::testing::TestWithParam<FillPath> {};

// Both paths give the same codes. The procedure's work waits for the next
// commit of the write transaction; the statements commit one by one.
TEST_P(OkatoFillPath, FillsEveryCode) {
    const FillPath& p = GetParam();
    std::string database = preparedDatabaseCopy(Stage::Built);
    if (!p.procedure)
        Probe(database).exec("DROP PROCEDURE UPDATE_CLATD");
    Session s(database);
    s.state.DbVersion = p.versionBefore;
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnOKATOClick)) << s.host.errors.at(0);

    EXPECT_EQ(s.host.questions, wlines({"Загрузить в БД коды ОКАТО из текстовых файлов?"}));
    EXPECT_EQ(s.host.log, okatoLog(p.fillLines)) << utf8Lines(s.host.log);
    EXPECT_EQ(s.state.DbVersion, p.versionAfter);
    EXPECT_TRUE(s.host.infos.empty());
    EXPECT_EQ(s.host.buttonChanges, (std::vector<std::pair<Button, bool>>{{Button::OKATO, false},
                                                                          {Button::OKATO, true}}));
    EXPECT_EQ(emptyCodes(database), p.emptyBeforeCommit);
    s.disconnect();
    EXPECT_EQ(codes(database), kCodes);
}

INSTANTIATE_TEST_SUITE_P(
    Okato, OkatoFillPath,
    ::testing::Values(
        // UPDATE_CLATD sets the version to 41, also from a higher one.
        FillPath{"Procedure", true, 30, 41,
                 Lines{W("Обновление кодов ОКАТО процедурой по данным из KLADR и STREET"),
                       resultLine(0, 2, 8)},
                 2},
        FillPath{"ProcedureFromVersion43", true, 43, 41,
                 Lines{W("Обновление кодов ОКАТО процедурой по данным из KLADR и STREET"),
                       resultLine(0, 2, 8)},
                 2},
        FillPath{"Statements", false, 30, 30,
                 wlines({"Обновление по данным из STREET.TXT", "Обновление данных в CLATD"}), 0}),
    [](const ::testing::TestParamInfo<FillPath>& info) { return info.param.name; });

TEST(Okato, AnsweredNoDoesNothing) {
    Session s(preparedDatabaseCopy(Stage::Built));
    ASSERT_TRUE(s.run(btnOKATOClick));
    EXPECT_EQ(s.host.questions.size(), 1u);
    EXPECT_TRUE(s.host.log.empty()) << utf8Lines(s.host.log);
    EXPECT_TRUE(s.host.infos.empty());
    EXPECT_TRUE(s.host.buttonChanges.empty());
    EXPECT_EQ(s.state.DbVersion, 30);
    EXPECT_EQ(Probe(s.database).count("CLATD"), 0);
}

TEST(Okato, NonEmptyTableIsLeftAlone) {
    Session s(preparedDatabaseCopy(Stage::Built));
    s.host.answers = {true, true};
    ASSERT_TRUE(s.run(btnOKATOClick)) << s.host.errors.at(0);
    s.takeLog();
    ASSERT_TRUE(s.run(btnOKATOClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, wlines({"Таблица clatd c кодами ОКАТО непуста!"}));
    EXPECT_EQ(s.host.log, wlines({"<Коды ОКАТО загружены>"}));
    EXPECT_EQ(s.host.buttonChanges.back(), std::make_pair(Button::OKATO, true));
    s.disconnect();
    EXPECT_EQ(codes(s.database), kCodes);
}

TEST(Okato, MissingTableIsReported) {
    std::string database = preparedDatabaseCopy(Stage::Built);
    Probe probe(database);
    probe.exec("DROP PROCEDURE UPDATE_CLATD");
    probe.exec("DROP TABLE CLATD");
    Session s(database);
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnOKATOClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, wlines({"Ошибка при доступе к таблице clatd!"}));
    EXPECT_EQ(s.host.log, wlines({"<Коды ОКАТО загружены>"}));
}

// A version of 43 from the abbreviation cross-references selects the
// procedure even where the schema has none: its statement fails, and the
// rows inserted before stay committed.
TEST(Okato, ProcedurePathWithoutProcedureKeepsTheInsertedRows) {
    std::string database = preparedDatabaseCopy(Stage::Built);
    Probe(database).exec("DROP PROCEDURE UPDATE_CLATD");
    Session s(database);
    s.state.DbVersion = 43;
    s.host.answers.push_back(true);
    EXPECT_FALSE(s.run(btnOKATOClick));
    ASSERT_EQ(s.host.errors.size(), 1u);
    EXPECT_NE(s.host.errors[0].find("UPDATE_CLATD"), std::string::npos)
        << cp1251ToUtf8(s.host.errors[0]);
    EXPECT_EQ(s.host.log,
              okatoLog(wlines({"Обновление кодов ОКАТО процедурой по данным из KLADR и STREET"})))
        << utf8Lines(s.host.log);
    EXPECT_EQ(s.host.buttonChanges.back(), std::make_pair(Button::OKATO, true));
    EXPECT_EQ(Probe(database).count("CLATD"), 10);
    EXPECT_EQ(emptyCodes(database), 2);
}

} // namespace
