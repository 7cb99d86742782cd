/*
 * Checks CollatedTextSet through Add, Count and Sorted. The set holds Windows-1251 text, which is
 * read back as UTF-8 for comparison. Texts that are equal under the collation are stored once, and
 * the first spelling added is kept. A parameterised suite pins the order rules case by case. Two
 * plain tests check that counts follow later additions and that the set holds up under tens of
 * thousands of entries.
 */
#include "wordlists/CollatedTextSet.h"

#include "app/Encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvenka {
namespace {

// Sorted hands out the stored Windows-1251 texts as views; converting each to UTF-8 lets the
// expectations be written as plain literals.
std::vector<std::string> sortedUtf8(const CollatedTextSet& set) {
    std::vector<std::string> out;
    for (std::string_view t : set.Sorted())
        out.push_back(cp1251ToUtf8(t));
    return out;
}

struct OrderCase {
    const char* title;
    std::vector<std::string> added; // UTF-8, in this order
    std::vector<std::string> expected;
};

class CollatedOrder : public ::testing::TestWithParam<OrderCase> {};

// Count must equal the expected list's size, so a text equal to an earlier one under the collation
// adds nothing.
TEST_P(CollatedOrder, SortsAndKeepsTheFirstOfEqualTexts) {
    const OrderCase& c = GetParam();
    CollatedTextSet set;
    for (const std::string& t : c.added)
        set.Add(W(t));
    EXPECT_EQ(sortedUtf8(set), c.expected) << c.title;
    EXPECT_EQ(set.Count(), c.expected.size()) << c.title;
}

// In the ё case, ЁЖ lands between ЕЖ and ЕЖИК: ё first compares like е and only breaks a tie with
// it, while ёж is a case variant of ЁЖ and is dropped. In the blanks case, a blank sorts below Б,
// so А  Б precedes А Б, which precedes АБ.
INSTANTIATE_TEST_SUITE_P(
    Texts, CollatedOrder,
    ::testing::Values(
        OrderCase{"case ignored, first stays",
                  {"ЛЕНИНА", "Ленина", "ленина", "МИРА"},
                  {"ЛЕНИНА", "МИРА"}},
        OrderCase{"lower-case first stays", {"Ленина", "ЛЕНИНА"}, {"Ленина"}},
        OrderCase{"Latin case ignored", {"MCDONALD", "McDonald", "mcdonald"}, {"MCDONALD"}},
        OrderCase{"Latin before Cyrillic, case-insensitive order",
                  {"ЯБЛОКО", "арбуз", "zebra", "Apple", "Banana"},
                  {"Apple", "Banana", "zebra", "арбуз", "ЯБЛОКО"}},
        OrderCase{"ё apart from е, right after it",
                  {"ЁЖ", "ЕЖ", "ЕЛЬ", "ёж", "ЕЖИК"},
                  {"ЕЖ", "ЁЖ", "ЕЖИК", "ЕЛЬ"}},
        OrderCase{"blank, punctuation and digits before letters",
                  {"А", "8", ".", " ", "Z"},
                  {" ", ".", "8", "Z", "А"}},
        OrderCase{"empty text first", {"Б", "", "А", ""}, {"", "А", "Б"}},
        OrderCase{"blanks count", {"А Б", "АБ", "А  Б"}, {"А  Б", "А Б", "АБ"}},
        OrderCase{
            "prefix first", {"ЛЕНИНА 2", "ЛЕНИНА", "ЛЕНИН"}, {"ЛЕНИН", "ЛЕНИНА", "ЛЕНИНА 2"}}));

// Мира is added before МИРА and Мир before мир, so those first spellings survive; the empty text
// counts as a third entry and sorts first.
TEST(CollatedTextSet, CountAndOrderFollowLaterAdditions) {
    CollatedTextSet set;
    set.Add(W("Мира"));
    set.Add(W("МИРА"));
    EXPECT_EQ(set.Count(), 1u);
    set.Add(W("Мир"));
    set.Add(W("мир"));
    set.Add("");
    EXPECT_EQ(set.Count(), 3u);
    EXPECT_EQ(sortedUtf8(set), (std::vector<std::string>{"", "Мир", "Мира"}));
}

TEST(CollatedTextSet, ManyTextsThroughTableAndStorageGrowth) {
    // 80000 distinct byte strings of about 20 bytes: several hash table
    // growths and more than one storage block; the upper-case variants are
    // equal to the lower-case ones added first.
    const std::string tail = "-" + std::string(12, 'x');
    CollatedTextSet set;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 40000; ++i) {
            set.Add("n" + std::to_string(i) + tail);
            set.Add("N" + std::to_string(i) + tail);
        }
    }
    ASSERT_EQ(set.Count(), 40000u);
    const std::vector<std::string_view> sorted = set.Sorted();
    // Digits compare as characters, not numbers: n1- against n10- differs at the third byte, '-'
    // against '0', and punctuation sorts before digits, so n1 precedes n10; n9999 is last because
    // i stays below 40000.
    EXPECT_EQ(sorted[0], "n0" + tail);
    EXPECT_EQ(sorted[1], "n1" + tail);
    EXPECT_EQ(sorted[2], "n10" + tail);
    EXPECT_EQ(sorted.back(), "n9999" + tail);
}

} // namespace
} // namespace tolvenka
