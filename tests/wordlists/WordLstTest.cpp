/*
 * Tests SplitName, which cuts a Windows-1251 name into typed tokens in a fixed TNameWords array.
 * Each case is written in UTF-8, passed through W and split, and the tokens come back as UTF-8
 * text paired with their integer kind, so they compare as plain pairs. The cases cover blank
 * merging, which characters count as blanks, script changes, the 63-character run limit, the
 * 48-entry cap and the clearing of a reused result.
 */
#include "wordlists/WordLst.h"

#include "app/Encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tolvenka {
namespace {

using Words = std::vector<std::pair<std::string, int>>; // UTF-8 text, kind

// Returns (UTF-8 text, kind) pairs in token order, so a mismatch prints as a readable vector
// difference.
Words split(const std::string& cp1251) {
    TNameWords result;
    SplitName(result, cp1251);
    Words out;
    for (const TNameWord& w : result)
        out.emplace_back(cp1251ToUtf8(w.text()), w.Kind);
    return out;
}

struct SplitCase {
    const char* title;
    std::string text; // UTF-8
    Words expected;
};

class SplitNameCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitNameCases, CutsIntoTypedWords) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(split(W(c.text)), c.expected) << c.title;
}

// Expected kinds are 1 for blanks and punctuation, 2 for letter runs and 3 for digit runs. A run
// of blanks becomes one " " token even when it mixes in quotes or an apostrophe. A tab stays its
// own token, and a letter run ends where the script changes between Cyrillic and Latin.
INSTANTIATE_TEST_SUITE_P(
    Tokens, SplitNameCases,
    ::testing::Values(
        SplitCase{"empty", "", {}}, SplitCase{"only blanks", "    ", {{" ", 1}}},
        SplitCase{"one blank", " ", {{" ", 1}}},
        SplitCase{"street with date",
                  "УЛ. 8 МАРТА",
                  {{"УЛ", 2}, {".", 1}, {" ", 1}, {"8", 3}, {" ", 1}, {"МАРТА", 2}}},
        SplitCase{"Ё read as Е", "ЁЛКИНО", {{"ЕЛКИНО", 2}}},
        SplitCase{"ё read as capital Е, no other case change", "ёлка", {{"Елка", 2}}},
        SplitCase{"quotes read as blanks",
                  "ЗАВОД \"ЗАРЯ\"",
                  {{"ЗАВОД", 2}, {" ", 1}, {"ЗАРЯ", 2}, {" ", 1}}},
        SplitCase{"apostrophe reads as blank", "O'HARA", {{"O", 2}, {" ", 1}, {"HARA", 2}}},
        SplitCase{"tab is not a blank", "\t\t", {{"\t", 1}, {"\t", 1}}},
        SplitCase{"tab between blanks", " \t ", {{" ", 1}, {"\t", 1}, {" ", 1}}},
        SplitCase{"Cyrillic then Latin", "АБCD", {{"АБ", 2}, {"CD", 2}}},
        SplitCase{"Latin then Cyrillic", "abВГ", {{"ab", 2}, {"ВГ", 2}}},
        SplitCase{"Latin case kept in one run", "McDonald", {{"McDonald", 2}}},
        SplitCase{"digits then letter", "12А", {{"12", 3}, {"А", 2}}},
        SplitCase{"numero sign", "№5", {{"№", 1}, {"5", 3}}},
        SplitCase{"punctuation then two blanks", "А.  Б", {{"А", 2}, {".", 1}, {" ", 1}, {"Б", 2}}},
        SplitCase{"each punctuation character alone",
                  "1-Я/2",
                  {{"1", 3}, {"-", 1}, {"Я", 2}, {"/", 1}, {"2", 3}}},
        SplitCase{
            "trailing blanks of a padded name", "ЛЕНИНА          ", {{"ЛЕНИНА", 2}, {" ", 1}}},
        SplitCase{"leading blanks", "  Б", {{" ", 1}, {"Б", 2}}},
        SplitCase{"blank run mixing quotes", "А \"' Б", {{"А", 2}, {" ", 1}, {"Б", 2}}}));

TEST(SplitName, ZeroByteInsideTheTextIsACharacter) {
    TNameWords words;
    // The explicit length 3 keeps the NUL inside the view, so it becomes the middle token, of kind
    // wkOther, instead of ending the text.
    SplitName(words, std::string_view("\xC0\0\xC1", 3));
    ASSERT_EQ(words.Count, 3);
    EXPECT_EQ(words.Words[1].text(), std::string_view("\0", 1));
    EXPECT_EQ(words.Words[1].Kind, wkOther);
    EXPECT_EQ(words.Words[2].text(), "\xC1");
}

TEST(SplitName, OverlongRunKeepsItsFirst63Characters) {
    const std::string run(70, '\xC6'); // Ж
    TNameWords words;
    // The 70-letter run is cut to 63 bytes. The surplus is dropped rather than starting a new
    // token, so the digit is still the second token.
    SplitName(words, run + "5");
    ASSERT_EQ(words.Count, 2);
    EXPECT_EQ(words.Words[0].text(), std::string(63, '\xC6'));
    EXPECT_EQ(words.Words[0].Kind, wkLetters);
    EXPECT_EQ(words.Words[1].text(), "5");
}

TEST(SplitName, TokensPast48OverwriteTheLastEntry) {
    struct Row {
        std::string text;
        int count;
        std::string last;
    };
    // In the 60-token row, tokens 49 to 60 each replace the last slot in turn. That slot ends
    // holding the last token, the slot before it keeps its dot, and Count stays 48.
    const std::vector<Row> rows = {
        {std::string(47, '.') + "Z", 48, "Z"},
        {std::string(59, '.') + "\xDF", 48, "\xDF"}, // 60 tokens, the 60th is Я
        {std::string(70, '.') + "1" + std::string(5, '.') + "22", 48, "22"},
    };
    for (const Row& row : rows) {
        TNameWords words;
        SplitName(words, row.text);
        EXPECT_EQ(words.Count, row.count) << row.text;
        EXPECT_EQ(words.Words[kMaxNameWords - 1].text(), row.last) << row.text;
        EXPECT_EQ(words.Words[kMaxNameWords - 2].text(), ".") << row.text;
    }
}

TEST(SplitName, ReusedResultKeepsNothingOfThePreviousText) {
    TNameWords words;
    // Sixty dots fill every slot first, so the checks below show that the next call clears every
    // slot past its own tokens.
    SplitName(words, std::string(60, '.'));
    SplitName(words, "\xC0");
    ASSERT_EQ(words.Count, 1);
    EXPECT_EQ(words.Words[0].text(), "\xC0");
    for (int i = 1; i < kMaxNameWords; ++i) {
        EXPECT_EQ(words.Words[i].Length, 0) << i;
        EXPECT_EQ(words.Words[i].Kind, wkNone) << i;
    }
    SplitName(words, "");
    EXPECT_EQ(words.Count, 0);
    EXPECT_EQ(words.Words[0].Length, 0);
}

} // namespace
} // namespace tolvenka
