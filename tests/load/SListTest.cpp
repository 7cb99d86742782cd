// "Список сокр.": the abbreviations' words, the words the dictionary lacks,
// the schema version, and when the inserted rows are committed.
#include "app/Commands.h"
#include "app/Encoding.h"
#include "tests/load/PipelineFixture.h"
#include "wordlists/WordLst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tolvenka;
using namespace tolvenka::loadtests;

namespace {

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string notFound(std::string_view word, std::string_view abbreviation) {
    return W("Не найдено слово ") + quoted(word) + W(" сокращения ") + quoted(abbreviation);
}

// Expected from the dictionary file and the abbreviations: a line for
// every word of every distinct abbreviation that WORDS.TXT lacks, and the
// number of words and abbreviations.
struct Walk {
    Lines missing; // sorted
    int words = 0;
    int rows = 0;
};

Walk expectedWalk(const std::string& database) {
    std::set<std::string> dictionary;
    for (const std::string& word : textFileLines("WORDS.TXT"))
        dictionary.insert(word);
    Walk walk;
    TNameWords split;
    for (const Row& r : Probe(database).rows("SELECT DISTINCT IDS, SOCR FROM CLABBR", 2)) {
        ++walk.rows;
        SplitName(split, r[1]);
        walk.words += split.Count;
        for (const TNameWord& word : split) {
            std::string text(word.text());
            size_t end = text.find_last_not_of(' ');
            if (!dictionary.count(end == std::string::npos ? "" : text.substr(0, end + 1)))
                walk.missing.push_back(notFound(text, r[1]));
        }
    }
    std::sort(walk.missing.begin(), walk.missing.end());
    return walk;
}

std::string totals(int words, int rows) {
    return W("Обработано ") + std::to_string(words) + W(" элементов в ") + std::to_string(rows) +
           W(" наименованиях");
}

// The log's lines after the count line, sorted.
Lines walkLines(const Lines& log) {
    Lines lines(log.begin() + std::min<size_t>(1, log.size()), log.end());
    std::sort(lines.begin(), lines.end());
    return lines;
}

Rows abbreviationWords(const std::string& database) {
    return Probe(database).rows(
        "SELECT s.SOCR, l.POS, w.WRD FROM SLIST l JOIN CLSOCR s ON s.IDS = l.IDS "
        "JOIN CLWORDS w ON w.IDW = l.IDW ORDER BY s.SOCR, l.POS",
        3);
}

TEST(SList, AnsweredNoOnlyReportsTheMissingWords) {
    std::string database = preparedDatabaseCopy(Stage::Loaded);
    loadWordDictionary(database);
    Walk expected = expectedWalk(database);
    Session s(database);
    ASSERT_TRUE(s.run(btnCreateSListClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.questions, wlines({"Добавить данные в таблицу SLIST слов сокращений?"}));
    ASSERT_FALSE(s.host.log.empty());
    EXPECT_EQ(s.host.log[0], W("Обработка списка сокращений : 138"));
    EXPECT_EQ(walkLines(s.host.log), expected.missing);
    EXPECT_EQ(s.host.infos, Lines{totals(expected.words, expected.rows)});
    s.disconnect();
    EXPECT_EQ(Probe(database).count("SLIST"), 0);
}

// A few of the lines, written out, for the form of the line.
TEST(SList, MissingWordLinesNameTheWordAndTheAbbreviation) {
    std::string database = preparedDatabaseCopy(Stage::Loaded);
    loadWordDictionary(database);
    Session s(database);
    ASSERT_TRUE(s.run(btnCreateSListClick)) << s.host.errors.at(0);
    for (const char* line :
         {"Не найдено слово \"Г\" сокращения \"Г\"", "Не найдено слово \"/\" сокращения \"А/Я\"",
          "Не найдено слово \"ВЫСЕЛКИ\" сокращения \"ВЫСЕЛКИ(ОК\"",
          "Не найдено слово \"(\" сокращения \"ВЫСЕЛКИ(ОК\""})
        EXPECT_EQ(std::count(s.host.log.begin(), s.host.log.end(), W(line)), 1) << line;
    // СЕЛО, the one-word full name of С, is a word of the names.
    EXPECT_EQ(std::count(s.host.log.begin(), s.host.log.end(), notFound(W("СЕЛО"), W("СЕЛО"))), 0);
}

struct CommitCase {
    const char* name;
    bool afterWList;           // the name cross-references ran first in the session
    int64_t visibleBeforeExit; // SLIST rows a second connection sees after the command
};

void PrintTo(const CommitCase& c, std::ostream* os) {
    *os << c.name;
}

class SListCommit : public ::testing::TestWithParam<CommitCase> {};

// The inserts use qEdit as they find it: committed one by one at program
// start, pending after the name cross-references switched auto-commit off.
TEST_P(SListCommit, InsertsTheFoundWords) {
    const CommitCase& c = GetParam();
    std::string database = preparedDatabaseCopy(Stage::Loaded);
    loadWordDictionary(database);
    Walk expected = expectedWalk(database);
    Session s(database);
    if (c.afterWList) {
        ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    }
    s.takeLog();
    s.host.infos.clear();
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnCreateSListClick)) << s.host.errors.at(0);
    EXPECT_EQ(walkLines(s.host.log), expected.missing);
    EXPECT_EQ(s.host.infos, Lines{totals(expected.words, expected.rows)});
    EXPECT_EQ(Probe(database).count("SLIST"), c.visibleBeforeExit);
    s.disconnect();
    EXPECT_EQ(abbreviationWords(database), (Rows{{W("С"), "1", W("СЕЛО")}}));
}

INSTANTIATE_TEST_SUITE_P(SList, SListCommit,
                         ::testing::Values(CommitCase{"FreshSession", false, 1},
                                           CommitCase{"AfterWList", true, 0}),
                         [](const ::testing::TestParamInfo<CommitCase>& info) {
                             return info.param.name;
                         });

TEST(SList, FailedInsertIsLoggedAndTheWalkGoesOn) {
    std::string database = preparedDatabaseCopy(Stage::Loaded);
    loadWordDictionary(database);
    Probe(database).exec("ALTER TABLE SLIST ADD CONSTRAINT CK_SLIST_TEST CHECK (POS > 1)");
    Walk expected = expectedWalk(database);
    Session s(database);
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnCreateSListClick)) << s.host.errors.at(0);
    Lines lines = expected.missing;
    lines.push_back(W("Ошибка при добавлении слова \"СЕЛО\" сокращения \"СЕЛО\""));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(walkLines(s.host.log), lines);
    EXPECT_EQ(s.host.infos, Lines{totals(expected.words, expected.rows)});
    s.disconnect();
    EXPECT_EQ(Probe(database).count("SLIST"), 0);
}

struct VersionCase {
    const char* name;
    const char* dropped;
    int versionAfter;
    bool walks;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class SListVersion : public ::testing::TestWithParam<VersionCase> {};

// SLIST and WSOCR together mark version 43, whatever the answer; without
// SLIST the command stops before its question.
TEST_P(SListVersion, FollowsTheSchema) {
    const VersionCase& c = GetParam();
    std::string database = preparedDatabaseCopy(Stage::Loaded);
    if (c.dropped)
        Probe(database).exec(std::string("DROP TABLE ") + c.dropped);
    Session s(database);
    ASSERT_TRUE(s.run(btnCreateSListClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.state.DbVersion, c.versionAfter);
    EXPECT_EQ(s.host.questions.size(), c.walks ? 1u : 0u);
    if (!c.walks) {
        EXPECT_EQ(s.host.infos, wlines({"Нет таблицы SLIST"}));
        EXPECT_TRUE(s.host.log.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(SList, SListVersion,
                         ::testing::Values(VersionCase{"SListAndWSocr", nullptr, 43, true},
                                           VersionCase{"WithoutWSocr", "WSOCR", 30, true},
                                           VersionCase{"WithoutSList", "SLIST", 30, false}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             return info.param.name;
                         });

} // namespace
