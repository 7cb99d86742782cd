// "Список слов в именах": the dictionary load, the cross-references of every
// name with their word positions, the guard against a second run, the
// periodic commit of a long walk, and other commands during the walk.
#include "app/Commands.h"
#include "app/Encoding.h"
#include "tests/load/PipelineFixture.h"
#include "wordlists/WordLst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

using namespace tolvenka;
using namespace tolvenka::loadtests;

namespace {

using Reference = std::tuple<std::string, int, std::string>; // name, position, word

std::string totals(int words, int names) {
    return W("Обработано ") + std::to_string(words) + W(" элементов в ") + std::to_string(names) +
           W(" наименованиях");
}

std::string rtrim(std::string_view text) {
    size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? "" : text.substr(0, end + 1));
}

std::multiset<Reference> crossReferences(const std::string& database) {
    std::multiset<Reference> refs;
    for (const Row& r : Probe(database).rows(
             "SELECT n.NAME, w.POS, c.WRD FROM WLIST w JOIN CLNAME n ON n.IDN = w.IDN "
             "JOIN CLWORDS c ON c.IDW = w.IDW",
             3))
        refs.emplace(r[0], std::stoi(r[1]), r[2]);
    return refs;
}

Lines positionsOf(const std::string& database, const std::string& name) {
    Lines positions;
    for (const Row& r : Probe(database).rows("SELECT w.POS FROM WLIST w JOIN CLNAME n ON "
                                             "n.IDN = w.IDN WHERE n.NAME = '" +
                                                 name + "' ORDER BY w.POS",
                                             1))
        positions.push_back(r[0]);
    return positions;
}

// Names made of a dictionary word, the blank and an unknown number, two
// cross-references each: "ЛЕНИНА 1001" to "ЛЕНИНА 1250".
void insertNumberedNames(const std::string& database, int count) {
    Probe(database).exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " +
                         std::to_string(count) + ") DO BEGIN INSERT INTO CLNAME (NAME) VALUES ('" +
                         W("ЛЕНИНА ") + "' || (1000 + :I)); I = I + 1; END END");
}

// Expected from the files alone: every name of NAMES.TXT cut by SplitName,
// each word found in WORDS.TXT at its position.
TEST(WList, CrossReferencesFollowTheNameAndWordListFiles) {
    std::string database = preparedDatabaseCopy(Stage::Loaded);
    std::set<std::string> dictionary;
    for (const std::string& word : textFileLines("WORDS.TXT"))
        dictionary.insert(word);
    std::multiset<Reference> expected;
    int words = 0, names = 0;
    TNameWords split;
    for (const std::string& name : textFileLines("NAMES.TXT")) {
        ++names;
        SplitName(split, name);
        words += split.Count;
        for (int pos = 1; pos <= split.Count; ++pos) {
            std::string word = rtrim(split.Words[pos - 1].text());
            if (dictionary.count(word))
                expected.emplace(name, pos, word);
        }
    }

    Session s(database);
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.questions,
              wlines({"Загрузить список слов из файла WORDS.TXT в таблицу CLWORDS?"}));
    EXPECT_EQ(s.host.log, (Lines{W("Загружен файл WORDS.TXT"),
                                 W("Обработка списка наименований: ") + std::to_string(names)}))
        << utf8Lines(s.host.log);
    EXPECT_EQ(s.host.infos, Lines{totals(words, names)});
    s.disconnect();
    EXPECT_EQ(crossReferences(database), expected);
    EXPECT_EQ(Probe(database).count("CLWORDS"), static_cast<int64_t>(dictionary.size()));
}

// The same rows written out: the two names of two words have the blank at
// position 2; Ё is looked up as Е.
TEST(WList, CrossReferencesOfTheSmallClassifier) {
    const std::multiset<Reference> byHand = {
        {"8 МАРТА", 1, "8"},
        {"8 МАРТА", 2, ""},
        {"8 МАРТА", 3, "МАРТА"},
        {"ВЛАДИМИР", 1, "ВЛАДИМИР"},
        {"ВЛАДИМИРСКАЯ", 1, "ВЛАДИМИРСКАЯ"},
        {"ЁЛКИНО", 1, "ЕЛКИНО"},
        {"ЛЕНИНА", 1, "ЛЕНИНА"},
        {"МИРА", 1, "МИРА"},
        {"МОСКОВСКАЯ", 1, "МОСКОВСКАЯ"},
        {"СТАРОЕ СЕЛО", 1, "СТАРОЕ"},
        {"СТАРОЕ СЕЛО", 2, ""},
        {"СТАРОЕ СЕЛО", 3, "СЕЛО"},
        {"ХИМКИ", 1, "ХИМКИ"},
        {"ШКОЛЬНАЯ", 1, "ШКОЛЬНАЯ"},
    };
    std::multiset<Reference> expected;
    for (const Reference& r : byHand)
        expected.emplace(W(std::get<0>(r)), std::get<1>(r), W(std::get<2>(r)));
    Session s(preparedDatabaseCopy(Stage::Loaded));
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    s.disconnect();
    EXPECT_EQ(crossReferences(s.database), expected);
}

TEST(WList, ShortWalkKeepsTheProgressStillAndRestoresItsObjects) {
    Session s(preparedDatabaseCopy(Stage::Loaded));
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, Lines{totals(14, 10)});
    EXPECT_EQ(s.host.recCount, "100"); // at least 100
    EXPECT_EQ(s.host.count, "<-->");
    EXPECT_EQ(s.host.progressMax, 100);
    EXPECT_EQ(s.host.progressPos, 0);
    EXPECT_FALSE(s.host.progressVisible);
    EXPECT_EQ(s.host.buttonChanges,
              (std::vector<std::pair<Button, bool>>{{Button::CreateWList, false},
                                                    {Button::CreateWList, true}}));
    EXPECT_FALSE(s.state.qEdit.hasOption(qoAutoCommit));
    EXPECT_FALSE(s.state.qEdit.ParamCheck);
}

struct PositionsCase {
    const char* label;
    const char* name;
    bool blankInDictionary;
    const char* dictionarySizeLine;
    Lines positions;
};

void PrintTo(const PositionsCase& c, std::ostream* os) {
    *os << c.label << (c.blankInDictionary ? ", blank in the dictionary" : ", no blank");
}

class WListPositions : public ::testing::TestWithParam<PositionsCase> {};

// Every word, the blank included, uses up a position; a word missing from
// the dictionary gets no row.
TEST_P(WListPositions, CountEveryWordOfTheName) {
    const PositionsCase& c = GetParam();
    std::string database = preparedDatabaseCopy(Stage::Loaded);
    loadWordDictionary(database);
    if (!c.blankInDictionary)
        Probe(database).exec("DELETE FROM CLWORDS WHERE WRD = ' '");
    Session s(database);
    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    EXPECT_TRUE(s.host.questions.empty());
    ASSERT_FALSE(s.host.log.empty());
    EXPECT_EQ(s.host.log[0], W(c.dictionarySizeLine));
    s.disconnect();
    EXPECT_EQ(positionsOf(database, W(c.name)), c.positions);
}

INSTANTIATE_TEST_SUITE_P(
    WList, WListPositions,
    ::testing::Values(
        PositionsCase{"DigitsBlankLetters", "8 МАРТА", true, "Список слов: 13", {"1", "2", "3"}},
        PositionsCase{"DigitsBlankLettersNoBlank", "8 МАРТА", false, "Список слов: 12", {"1", "3"}},
        PositionsCase{
            "LettersBlankLettersNoBlank", "СТАРОЕ СЕЛО", false, "Список слов: 12", {"1", "3"}},
        PositionsCase{"OneWordNoBlank", "ХИМКИ", false, "Список слов: 12", {"1"}}),
    [](const ::testing::TestParamInfo<PositionsCase>& info) { return info.param.label; });

// Names keyed 0 or below are split and counted, but get no rows.
TEST(WList, NamesWithoutPositiveKeyGetNoRows) {
    std::string database = preparedDatabaseCopy(Stage::Loaded);
    {
        Probe probe(database);
        probe.exec("INSERT INTO CLNAME (IDN, NAME) VALUES (0, '" + W("ЛЕНИНА МИРА") + "')");
        probe.exec("INSERT INTO CLNAME (IDN, NAME) VALUES (-5, '" + W("МИРА ЛЕНИНА") + "')");
    }
    Session s(database);
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, Lines{totals(14 + 3 + 3, 12)});
    s.disconnect();
    Probe probe(database);
    EXPECT_EQ(probe.count("WLIST"), 14);
    EXPECT_EQ(probe.scalar("SELECT COUNT(*) FROM WLIST WHERE IDN <= 0"), 0);
}

TEST(WList, WithoutDictionaryNoWordIsFound) {
    Session s(preparedDatabaseCopy(Stage::Loaded));
    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0); // the load answered No
    EXPECT_EQ(s.host.questions.size(), 1u);
    EXPECT_EQ(s.host.log, wlines({"Обработка списка наименований: 10"}));
    EXPECT_EQ(s.host.infos, Lines{totals(14, 10)});
    s.disconnect();
    Probe probe(s.database);
    EXPECT_EQ(probe.count("CLWORDS"), 0);
    EXPECT_EQ(probe.count("WLIST"), 0);
}

class WListSecondRun : public ::testing::TestWithParam<bool> {};

// A second run reports the rows there are and changes nothing, whether the
// first run's rows were committed (a new connection) or are still pending
// in the write transaction (the same connection).
TEST_P(WListSecondRun, StopsAtTheExistingRows) {
    const bool reconnect = GetParam();
    Session s(preparedDatabaseCopy(Stage::Loaded));
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    if (reconnect)
        s.disconnect();
    s.takeLog();
    s.host.infos.clear();
    s.host.buttonChanges.clear();

    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.log, wlines({"Список слов: 13", "Список перекрестных ссылок не пуст: 14"}))
        << utf8Lines(s.host.log);
    EXPECT_TRUE(s.host.infos.empty());
    EXPECT_TRUE(s.host.buttonChanges.empty());
    s.disconnect();
    EXPECT_EQ(Probe(s.database).count("WLIST"), 14);
}

INSTANTIATE_TEST_SUITE_P(WList, WListSecondRun, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AfterReconnect" : "SameConnection";
                         });

// With 250 names the write transaction is committed before rows 100 and 200;
// the rows of names 200 to 250 stay pending when the command ends.
TEST(WList, LongWalkCommitsEveryHundredNames) {
    std::string database = preparedDatabaseCopy(Stage::Built);
    insertNumberedNames(database, 250);
    Session s(database);
    s.host.answers.push_back(true);
    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, Lines{totals(3 * 250, 250)});
    EXPECT_EQ(s.host.recCount, "250");
    EXPECT_EQ(s.host.count, "200");
    EXPECT_EQ(s.host.progressMax, 250);
    EXPECT_EQ(s.host.progressPos, 200);
    EXPECT_FALSE(s.host.progressVisible);
    EXPECT_EQ(Probe(database).count("WLIST"), 2 * 199);
    s.disconnect();
    EXPECT_EQ(Probe(database).count("WLIST"), 2 * 250);
}

// While the walk is inside PumpMessages, another command is refused and
// leaves the walk's statement and write transaction as they were.
TEST(WList, OtherCommandsAreRefusedDuringTheWalk) {
    std::string database = preparedDatabaseCopy(Stage::Built);
    insertNumberedNames(database, 250);
    Session s(database);
    s.host.answers.push_back(true);

    bool tried = false;
    std::function<void()> tryLoadData = [&] {
        if (s.host.count == "<-->") { // not yet at a progress point of the walk
            s.host.onPump = tryLoadData;
            return;
        }
        tried = true;
        const std::string statement = s.state.qEdit.sqlText();
        const isc_tr_handle transaction = *s.state.trWrite.handle();
        EXPECT_FALSE(runCommand(s.state, [&] { btnLoadDataClick(s.state); }));
        EXPECT_EQ(s.state.qEdit.sqlText(), statement);
        EXPECT_FALSE(s.state.qEdit.hasOption(qoAutoCommit));
        EXPECT_TRUE(s.state.trWrite.IsActive());
        EXPECT_EQ(*s.state.trWrite.handle(), transaction);
    };
    s.host.onPump = tryLoadData;
    ASSERT_TRUE(s.run(btnCreateWListClick)) << s.host.errors.at(0);
    ASSERT_TRUE(tried);

    EXPECT_EQ(s.host.infos, (Lines{busyMessage(), totals(3 * 250, 250)}));
    EXPECT_EQ(s.host.log,
              (Lines{W("Загружен файл WORDS.TXT"), W("Обработка списка наименований: 250")}))
        << utf8Lines(s.host.log);
    EXPECT_EQ(std::count_if(s.host.buttonChanges.begin(), s.host.buttonChanges.end(),
                            [](const auto& c) { return c.first == Button::LoadData; }),
              0);
    s.disconnect();
    Probe probe(database);
    EXPECT_EQ(probe.count("WLIST"), 2 * 250);
    EXPECT_EQ(probe.count("CLSOCR"), 0);
}

} // namespace
