// "Загрузить данные" on the small classifier: its log, the rows it fills,
// a failing step, and a second run.
#include "app/Commands.h"
#include "app/Encoding.h"
#include "tests/load/PipelineFixture.h"
#include "tests/support/FirebirdTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace tolvenka;
using namespace tolvenka::loadtests;

namespace {

const std::array<const char*, 8> kTables = {"CLNAME", "CLSOCR",  "CLABBR", "CLADR2",
                                            "CLATD",  "CLWORDS", "WLIST",  "SLIST"};
using Counts = std::array<int64_t, 8>;

Counts committedCounts(const std::string& database) {
    Probe probe(database);
    Counts counts{};
    for (size_t i = 0; i < kTables.size(); ++i)
        counts[i] = probe.count(kTables[i]);
    return counts;
}

// The log of a run whose statement steps all succeed.
Lines loadLog(const std::string& kladr, const std::string& street, const std::string& doma) {
    return {W("  == ЗАГРУЗКА ДАННЫХ =="),
            W("Создается список наименований"),
            W("Создается список сокращений"),
            W("Копируются данные из списка сокращений"),
            W("Перенос кодов в список сокращений"),
            W("Добавление наименований из списка сокращений"),
            W("Перенос данных из таблицы KLADR"),
            kladr,
            W("Перенос данных из таблицы STREET"),
            street,
            W("Обновление индексов по данным из таблицы DOMA"),
            doma,
            W("Все")};
}

TEST(LoadData, ClearsTheLogAndLogsEveryStepWithTheProcedureResults) {
    Session s(preparedDatabaseCopy(Stage::Built));
    s.host.logLine("earlier line");
    ASSERT_TRUE(s.run(btnLoadDataClick)) << s.host.errors.at(0);
    // 6 actual objects of KLADR, 4 actual streets, 4 house groups widening a range.
    EXPECT_EQ(s.host.log, loadLog(resultLine(6, 0, 0), resultLine(4, 0, 0), resultLine(0, 4, 0)))
        << utf8Lines(s.host.log);
    EXPECT_TRUE(s.host.infos.empty());
    EXPECT_TRUE(s.host.questions.empty());
    EXPECT_EQ(s.host.buttonChanges, (std::vector<std::pair<Button, bool>>{
                                        {Button::LoadData, false}, {Button::LoadData, true}}));
    // Left off for the abbreviation cross-references.
    EXPECT_FALSE(s.state.qEdit.hasOption(qoAutoCommit));
}

// Without a connection every step fails and logs its error line; the
// command still runs to its end.
TEST(LoadData, WithoutConnectionEveryStepLogsItsError) {
    Session s(newTestDatabasePath("missing"));
    ASSERT_TRUE(s.run(btnLoadDataClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, wlines({"Ошибка подключения к БД!"}));
    const std::string notOpen = "Cannot perform operation -- DB is not open.";
    const std::string procedure = W("Ошибка в процедуре переноса");
    EXPECT_EQ(s.host.log,
              (Lines{W("  == ЗАГРУЗКА ДАННЫХ =="), W("Создается список наименований"),
                     W("Ошибка при вставке списка наименований") + notOpen,
                     W("Создается список сокращений"),
                     W("Ошибка при вставке списка сокращений: ") + notOpen,
                     W("Копируются данные из списка сокращений"),
                     W("Ошибка при вставке списка сокращений") + notOpen,
                     W("Перенос кодов в список сокращений"), W("Ошибка при обновлении") + notOpen,
                     W("Добавление наименований из списка сокращений"),
                     W("Ошибка при добавлении наименований списка сокращений") + notOpen,
                     W("Перенос данных из таблицы KLADR"), procedure,
                     W("Перенос данных из таблицы STREET"), procedure,
                     W("Обновление индексов по данным из таблицы DOMA"), procedure, W("Все")}))
        << utf8Lines(s.host.log);
}

// What every table holds, as a second connection sees it, after each
// command of the run (each followed by a disconnect, which commits).
TEST(LoadData, RowCountsAfterLoadOkatoAndUpdate) {
    struct After {
        const char* command;
        void (*handler)(AppState&);
        Counts counts;
    };
    // SOCRBASE.DBF has 104 distinct abbreviations, 34 of them with a
    // one-word full name other than the abbreviation; the fixture has 10
    // distinct names, 6 actual objects and 4 actual streets.
    const After steps[] = {
        {"load-data", btnLoadDataClick, {10, 104, 138, 10, 0, 0, 0, 0}},
        {"okato", btnOKATOClick, {10, 104, 138, 10, 10, 0, 0, 0}},
        {"update-data", btnUpdateDataClick, {10, 104, 138, 10, 10, 0, 0, 0}},
    };
    Session s(preparedDatabaseCopy(Stage::Built));
    s.host.answers.push_back(true); // the OKATO question
    for (const After& step : steps) {
        ASSERT_TRUE(s.run(step.handler)) << step.command << ": " << s.host.errors.at(0);
        s.disconnect();
        EXPECT_EQ(committedCounts(s.database), step.counts) << "after " << step.command;
    }
}

// The last statement step: a one-word full name other than the abbreviation
// becomes a further abbreviation of the same IDS, cut to 10 characters;
// other rows get no companion.
TEST(LoadData, OneWordFullNamesBecomeAbbreviationsOfTheSameIds) {
    struct Case {
        const char* abbreviation;
        Rows rowsOfItsIds; // SOCR, FULLNAME, CODSOCR
    };
    const Case cases[] = {
        {"Г", {{"Г", "ГОРОД", "103"}, {"ГОРОД", "ГОРОД", "103"}}},
        {"Б-Р", {{"Б-Р", "БУЛЬВАР", "502"}, {"БУЛЬВАР", "БУЛЬВАР", "502"}}},
        {"ВЫСЕЛ", {{"ВЫСЕЛ", "ВЫСЕЛКИ(ОК)", "404"}, {"ВЫСЕЛКИ(ОК", "ВЫСЕЛКИ(ОК)", "404"}}},
        {"АО", {{"АО", "АВТОНОМНЫЙ ОКРУГ", "101"}}}, // two words
        {"ААЛ", {{"ААЛ", "ААЛ", "401"}}},            // equal to the abbreviation
    };
    Probe probe(preparedDatabaseCopy(Stage::Loaded));
    for (const Case& c : cases) {
        Rows expected;
        for (const Row& row : c.rowsOfItsIds)
            expected.push_back({W(row[0]), W(row[1]), row[2]});
        EXPECT_EQ(probe.rows("SELECT a.SOCR, a.FULLNAME, a.CODSOCR FROM CLABBR a WHERE a.IDS = "
                             "(SELECT s.IDS FROM CLSOCR s WHERE s.SOCR = '" +
                                 W(c.abbreviation) + "') ORDER BY a.SOCR",
                             3),
                  expected)
            << c.abbreviation;
    }
}

TEST(LoadData, SecondRunInsertsNothing) {
    Session s(preparedDatabaseCopy(Stage::Loaded));
    Counts before = committedCounts(s.database);
    ASSERT_TRUE(s.run(btnLoadDataClick)) << s.host.errors.at(0);
    s.disconnect();
    EXPECT_EQ(committedCounts(s.database), before) << utf8Lines(s.host.log);

    // The unique names and abbreviations refuse the statements; the
    // procedures meet every object again.
    const std::string names = W("Ошибка при вставке списка наименований");
    const std::string abbreviations = W("Ошибка при вставке списка сокращений: ");
    const Lines& log = s.host.log;
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2].substr(0, names.size()), names) << utf8Lines(log);
    EXPECT_GT(log[2].size(), names.size());
    auto at = std::find(log.begin(), log.end(), W("Создается список сокращений"));
    ASSERT_NE(at, log.end());
    ASSERT_NE(at + 1, log.end());
    EXPECT_EQ(at[1].substr(0, abbreviations.size()), abbreviations) << utf8Lines(log);
    Lines tail(log.end() - 7, log.end());
    EXPECT_EQ(tail, (Lines{W("Перенос данных из таблицы KLADR"), resultLine(0, 0, 6),
                           W("Перенос данных из таблицы STREET"), resultLine(0, 0, 4),
                           W("Обновление индексов по данным из таблицы DOMA"), resultLine(0, 0, 4),
                           W("Все")}))
        << utf8Lines(log);
}

// Without EXTNAMES the first step logs its prefix with the server's message
// run together, and every later step still runs.
TEST(LoadData, FailedStepIsLoggedAndTheNextStepsRun) {
    std::string database = preparedDatabaseCopy(Stage::Built);
    Probe(database).exec("DROP TABLE EXTNAMES");
    Session s(database);
    ASSERT_TRUE(s.run(btnLoadDataClick)) << s.host.errors.at(0);

    const std::string prefix = W("Ошибка при вставке списка наименований");
    size_t at = s.host.memo.find(prefix);
    ASSERT_NE(at, std::string::npos) << s.host.logUtf8();
    size_t next = s.host.memo.find(W("Создается список сокращений"), at);
    ASSERT_NE(next, std::string::npos) << s.host.logUtf8();
    std::string message = s.host.memo.substr(at + prefix.size(), next - at - prefix.size());
    EXPECT_NE(message.find("Table unknown"), std::string::npos) << message;
    EXPECT_NE(message.find("EXTNAMES"), std::string::npos) << message;

    // Apart from the error's lines, the log is that of a successful run.
    const Lines& log = s.host.log;
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2].substr(0, prefix.size()), prefix);
    Lines rest(log.begin(), log.begin() + 2);
    rest.insert(rest.end(), std::find(log.begin(), log.end(), W("Создается список сокращений")),
                log.end());
    EXPECT_EQ(rest, loadLog(resultLine(6, 0, 0), resultLine(4, 0, 0), resultLine(0, 4, 0)))
        << utf8Lines(log);
    s.disconnect();
    EXPECT_EQ(committedCounts(s.database), (Counts{0, 104, 138, 10, 0, 0, 0, 0}));
}

} // namespace
