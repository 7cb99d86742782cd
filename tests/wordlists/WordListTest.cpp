/*
 * Tests the word lists built from NAMES.TXT and SOCRBASE.TXT. BuildWordList and BuildAbbrWordList
 * split lines into words and keep each word once in sorted order. They write a fixed-width list
 * plus an SQL script declaring it as an external table, and log Lmax and a summary. The fixture
 * sends the output directory to the host and records busy-cursor calls, and helpers build the
 * expected SQL and lists. Further tests cover missing input, blocked output, CheckedWriter failing
 * at close, LineReader across buffer boundaries and the word-list button.
 */
#include "wordlists/WordList.h"

#include "app/Encoding.h"
#include "app/Errors.h"
#include "dbf/FormatValue.h"
#include "tests/support/TestHost.h"
#include "tests/wordlists/Fixtures.h"
#include "wordlists/ListCommands.h"
#include "wordlists/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tolvenka {
namespace {

using testing::fileExists;
using testing::fixedLines;
using testing::readFile;
using testing::ScratchDir;
using testing::writeFile;

// A host that also records the hourglass cursor.
class CursorHost : public TestHost {
  public:
    // Each busy or idle switch is appended, so tests can check that the cursor is set and then
    // restored even when an error is thrown.
    std::vector<bool> cursor;
    void setBusyCursor(bool busy) override { cursor.push_back(busy); }
};

std::vector<std::string> utf8All(const std::vector<std::string>& cp1251) {
    std::vector<std::string> out;
    for (const std::string& s : cp1251)
        out.push_back(cp1251ToUtf8(s));
    return out;
}

// Expected script: the NAM column is as wide as the list lines, and CRLF defaults to a literal CR
// LF inside the quotes, matching each line's ending.
std::string sql(const std::string& table, const std::string& file, int width) {
    return "CREATE TABLE " + table + " EXTERNAL '" + file + "' (\r\n    NAM   CHAR(" +
           std::to_string(width) + "),\r\n    CRLF  CHAR(2) DEFAULT '\r\n'\r\n);\r\n";
}

class WordListTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    CursorHost host;
    void SetUp() override { host.values.extPath = dir.path(); }

    // Writes NAMES.TXT as the name list writes it, from UTF-8 names.
    void writeNames(const std::vector<std::string>& names) {
        std::vector<std::string> cp;
        for (const std::string& n : names)
            cp.push_back(W(n));
        writeFile(dir.file("NAMES.TXT"), fixedLines(cp, 40));
    }
    // Expected list content at the given width, so tests can compare whole files.
    std::string words(int width, const std::vector<std::string>& utf8) {
        std::vector<std::string> cp;
        for (const std::string& n : utf8)
            cp.push_back(W(n));
        return fixedLines(cp, width);
    }
};

// The width stays at the minimum of 26 because ЛЕНИНА is shorter.
TEST_F(WordListTest, GoldenWordsSql) {
    writeNames({"ЛЕНИНА"});
    BuildWordList(host, dir.file("WORDS.TXT"));
    const std::string expected = "CREATE TABLE EXTWORDS EXTERNAL 'WORDS.TXT' (\r\n"
                                 "    NAM   CHAR(26),\r\n"
                                 "    CRLF  CHAR(2) DEFAULT '\r\n"
                                 "'\r\n"
                                 ");\r\n";
    EXPECT_EQ(readFile(dir.file("WORDS.SQL")), expected);
}

// Blanks, dots and digits form words of their own, while quotes and apostrophes only separate
// them, so УЛ. 8 МАРТА gives УЛ, the dot, the blank, 8 and МАРТА. Ё comes out as Е, merging ЁЛКИНО
// with ЕЛКИНО. MCDONALD is written before McDonald and is the spelling kept; it is also the
// longest word, giving Lmax 8.
TEST_F(WordListTest, WordsOfNamesSortedOnceEach) {
    writeNames({"УЛ. 8 МАРТА", "МАРТА", "ЛЕНИНА", "MCDONALD", "McDonald", "ЁЛКИНО", "ЕЛКИНО",
                "ёЛКА", "ЗАВОД \"ЗАРЯ\"", "O'HARA"});
    BuildWordList(host, dir.file("WORDS.TXT"));
    EXPECT_EQ(readFile(dir.file("WORDS.TXT")),
              words(26, {" ", ".", "8", "HARA", "MCDONALD", "O", "ЕЛКА", "ЕЛКИНО", "ЗАВОД", "ЗАРЯ",
                         "ЛЕНИНА", "МАРТА", "УЛ"}));
    EXPECT_EQ(utf8All(host.log), (std::vector<std::string>{
                                     "Lmax = 8", "Найдено 13 cлов макс. длиной 26 в 10 именах"}));
    EXPECT_EQ(host.cursor, (std::vector<bool>{true, false}));
}

// The width is the larger of 26 and Lmax: 12 and 26 give 26, while 27 and 40 give themselves, and
// the first CR LF sits at that width. No names gives an empty list with Lmax 0 and width 26.
TEST_F(WordListTest, WidthFollowsTheLongestWord) {
    struct Row {
        std::vector<std::string> names;
        size_t lmax;
        int width;
    };
    const std::vector<Row> rows = {
        {{"АБВГДЕЖЗИКЛМ"}, 12, 26},
        {{std::string(26, 'A')}, 26, 26},
        {{std::string(27, 'A') + " Б"}, 27, 27},
        {{std::string(40, 'Z')}, 40, 40},
        {{}, 0, 26},
    };
    for (const Row& row : rows) {
        host.log.clear();
        writeNames(row.names);
        BuildWordList(host, dir.file("WORDS.TXT"));
        ASSERT_EQ(host.log.size(), 2u);
        EXPECT_EQ(host.log[0], "Lmax = " + std::to_string(row.lmax));
        EXPECT_EQ(readFile(dir.file("WORDS.SQL")), sql("EXTWORDS", "WORDS.TXT", row.width));
        const std::string list = readFile(dir.file("WORDS.TXT"));
        if (row.names.empty())
            EXPECT_EQ(list, "");
        else
            EXPECT_EQ(list.find("\r\n"), static_cast<size_t>(row.width));
    }
    // After the empty run the summary reports width 26, unlike the 0 logged when the input file is
    // missing.
    EXPECT_EQ(cp1251ToUtf8(host.log[1]), "Найдено 0 cлов макс. длиной 26 в 0 именах");
}

TEST_F(WordListTest, NameLinesAreReadUpTo40Characters) {
    // A longer line (hand-made) contributes its first 40 characters only; LF
    // alone ends a line and a last line without a line end still counts.
    writeFile(dir.file("NAMES.TXT"), std::string(39, ' ') + "AB\nZ\r\nQ");
    BuildWordList(host, dir.file("WORDS.TXT"));
    // The first line's 40 characters are 39 blanks and A, so B is lost; the three names give the
    // blank, A, Q and Z.
    EXPECT_EQ(readFile(dir.file("WORDS.TXT")), fixedLines({" ", "A", "Q", "Z"}, 26));
    EXPECT_EQ(cp1251ToUtf8(host.log[1]), "Найдено 4 cлов макс. длиной 26 в 3 именах");
}

TEST_F(WordListTest, ProgressEvery100Lines) {
    writeNames(std::vector<std::string>(250, "А"));
    BuildWordList(host, dir.file("WORDS.TXT"));
    EXPECT_EQ(host.recCount, "150000");
    EXPECT_EQ(host.progressMax, 150000);
    EXPECT_EQ(host.count, "200");
    EXPECT_EQ(host.progressPos, 200);
    EXPECT_EQ(host.pumps, 2);
    EXPECT_FALSE(host.progressVisible);
}

// The zero summary is logged before the error, no output file is left behind, and the cursor
// returns to idle.
TEST_F(WordListTest, MissingNamesFileStopsWithTheFileNamed) {
    try {
        BuildWordList(host, dir.file("WORDS.TXT"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.file("NAMES.TXT")), std::string::npos) << e.what();
    }
    EXPECT_EQ(utf8All(host.log),
              (std::vector<std::string>{"Найдено 0 cлов макс. длиной 0 в 0 именах"}));
    EXPECT_FALSE(fileExists(dir.file("WORDS.SQL")));
    EXPECT_FALSE(fileExists(dir.file("WORDS.TXT")));
    EXPECT_EQ(host.cursor, (std::vector<bool>{true, false}));
}

TEST_F(WordListTest, AbbreviationWordsFromBothColumns) {
    // Lines as the export writes SOCRBASE.TXT: LEVEL(5) SCNAME(10) SOCRNAME(29) KOD_T_ST(3).
    auto line = [](const std::string& level, const std::string& sc, const std::string& name,
                   const std::string& kod) {
        return FormatValue(level, 5, true) + FormatValue(W(sc), 10, true) +
               FormatValue(W(name), 29, true) + FormatValue(kod, 3, false) + "\r\n";
    };
    writeFile(dir.file("SOCRBASE.TXT"),
              line("1", "Респ", "Республика", "101") + line("3", "г", "Город", "301") +
                  line("4", "г", "город", "401") + line("5", "ул", "Улица", "529") +
                  line("1", "АО", "Автономный округ", "102") + "2    x\r\n" +
                  line("6", "пр-кт", "Проспект ДолгогоНазвания", "6"));
    BuildAbbrWordList(host, dir.file("WSOCR.TXT"));
    EXPECT_EQ(readFile(dir.file("WSOCR.TXT")),
              words(16, {" ", "-", "x", "АВТОНОМНЫЙ", "АО", "Г", "ГОРОД", "ДОЛГОГОНАЗВАНИЯ", "КТ",
                         "ОКРУГ", "ПР", "ПРОСПЕКТ", "РЕСП", "РЕСПУБЛИКА", "УЛ", "УЛИЦА"}));
    EXPECT_EQ(readFile(dir.file("WSOCR.SQL")), sql("EXTWSOCR", "WSOCR.TXT", 16));
    EXPECT_EQ(utf8All(host.log), (std::vector<std::string>{
                                     "Lmax = 15", "Найдено 16 cлов макс. длиной 16 в 7 именах"}));
    EXPECT_EQ(host.recCount, "100");
    EXPECT_EQ(host.progressMax, 100);
}

// A 29-byte word filling SOCRNAME raises the width from 16 to 29. The 101 after it is not part of
// the word, and the blank SCNAME gives the blank word.
TEST_F(WordListTest, AbbreviationWidthRaisedByALongWord) {
    const std::string longWord(29, '\xC0');
    writeFile(dir.file("SOCRBASE.TXT"), "1    " + std::string(10, ' ') + longWord + "101\r\n");
    BuildAbbrWordList(host, dir.file("WSOCR.TXT"));
    EXPECT_EQ(readFile(dir.file("WSOCR.SQL")), sql("EXTWSOCR", "WSOCR.TXT", 29));
    EXPECT_EQ(readFile(dir.file("WSOCR.TXT")), fixedLines({" ", longWord}, 29));
}

// A missing file and a directory in its place both throw before the progress bar is shown, leave
// no outputs and log a zero summary.
TEST_F(WordListTest, MissingOrUnreadableAbbreviationFileIsAnError) {
    for (bool asDirectory : {false, true}) {
        ScratchDir d;
        host.values.extPath = d.path();
        host.log.clear();
        host.progressVisible = false; // shown only when the file opens
        if (asDirectory)
            std::filesystem::create_directory(d.file("SOCRBASE.TXT"));
        EXPECT_THROW(BuildAbbrWordList(host, d.file("WSOCR.TXT")), AppError) << asDirectory;
        EXPECT_FALSE(fileExists(d.file("WSOCR.SQL"))) << asDirectory;
        EXPECT_FALSE(fileExists(d.file("WSOCR.TXT"))) << asDirectory;
        EXPECT_FALSE(host.progressVisible);
        EXPECT_EQ(utf8All(host.log),
                  (std::vector<std::string>{"Найдено 0 cлов макс. длиной 0 в 0 именах"}));
    }
}

TEST_F(WordListTest, OutputThatCannotBeWrittenIsAnError) {
    struct Row {
        bool abbr;
        const char* blocked; // a directory stands where this file goes
        bool sqlWritten;
        const char* summary; // words and width, once the list is read
    };
    // Blocking the list still leaves a regular SQL file, while blocking the SQL file leaves none.
    // The summary counts the words from one name: for NAMES.TXT, the letter and the padding blank
    // at width 26; for the short SOCRBASE line, the letter alone at width 16.
    const std::vector<Row> rows = {
        {false, "WORDS.SQL", false, "2 cлов макс. длиной 26"},
        {false, "WORDS.TXT", true, "2 cлов макс. длиной 26"},
        {true, "WSOCR.SQL", false, "1 cлов макс. длиной 16"},
        {true, "WSOCR.TXT", true, "1 cлов макс. длиной 16"},
    };
    for (const Row& row : rows) {
        ScratchDir d;
        host.values.extPath = d.path();
        host.log.clear();
        writeFile(d.file("NAMES.TXT"), fixedLines({"\xC0"}, 40));
        writeFile(d.file("SOCRBASE.TXT"), "1    \xC0\r\n");
        std::filesystem::create_directory(d.file(row.blocked));
        const std::string target = d.file(row.abbr ? "WSOCR.TXT" : "WORDS.TXT");
        try {
            if (row.abbr)
                BuildAbbrWordList(host, target);
            else
                BuildWordList(host, target);
            ADD_FAILURE() << row.blocked << ": no error";
        } catch (const AppError& e) {
            EXPECT_NE(std::string(e.what()).find(d.file(row.blocked)), std::string::npos)
                << e.what();
        }
        const std::string sqlFile = d.file(row.abbr ? "WSOCR.SQL" : "WORDS.SQL");
        EXPECT_EQ(std::filesystem::is_regular_file(sqlFile), row.sqlWritten) << row.blocked;
        ASSERT_EQ(host.log.size(), 2u) << row.blocked;
        EXPECT_EQ(cp1251ToUtf8(host.log[1]), std::string("Найдено ") + row.summary + " в 1 именах");
    }
}

TEST(CheckedWriter, FailureFoundAtCloseIsReported) {
    // /dev/full accepts the buffered bytes and fails when they are flushed.
    if (!fileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CheckedWriter writer("/dev/full");
    writer.Write("ABC\r\n");
    EXPECT_THROW(writer.Close(), AppError);
}

// Five thousand lines of 0 to 96 bytes follow, every third ending in LF alone and the rest in CR
// LF, then a 200000-byte last line with no ending. Lines straddle read buffers, empty lines come
// back empty, and the long unterminated line comes back whole.
TEST(LineReader, LinesAcrossReadBuffers) {
    ScratchDir d;
    std::string content;
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
        std::string line(static_cast<size_t>(i % 97), static_cast<char>('A' + i % 26));
        expected.push_back(line);
        content += line + (i % 3 ? "\r\n" : "\n");
    }
    const std::string longLine(200000, 'L');
    expected.push_back(longLine);
    content += longLine;
    writeFile(d.file("lines"), content);
    LineReader reader(d.file("lines"));
    std::vector<std::string> got;
    std::string_view line;
    while (reader.Next(line))
        got.emplace_back(line);
    EXPECT_EQ(got, expected);
}

// With only SOCRBASE.TXT present, the button builds WSOCR.TXT and reports OK as its one info
// message.
TEST_F(WordListTest, WordListButtonShowsOk) {
    writeFile(dir.file("SOCRBASE.TXT"), "1    \xC0\r\n");
    AppState state(host, "/nonexistent/");
    btnWordListClick(state);
    EXPECT_TRUE(fileExists(dir.file("WSOCR.TXT")));
    EXPECT_EQ(host.infos, (std::vector<std::string>{"OK"}));
}

} // namespace
} // namespace tolvenka
