// GetWord and GetLastWord called as the server calls them: the text in a
// writable buffer, the index and delimiter by reference. Each row checks the
// result and the whole buffer afterwards, including that nothing past the
// text's NUL was touched.
#include "Plovnik.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// "ул. Ленина" and "Москва" in Windows-1251.
const std::string kStreet = "\xF3\xEB. \xCB\xE5\xED\xE8\xED\xE0"s;
// The two fields kStreet splits into at its single blank.
const std::string kStreetFirst = "\xF3\xEB."s;
const std::string kStreetSecond = "\xCB\xE5\xED\xE8\xED\xE0"s;
// A text with no blank, and so a single field.
const std::string kTown = "\xCC\xEE\xF1\xEA\xE2\xE0"s;

using WordFunction = char* (*)(char*, const int32_t*, const int32_t*);

// One call and what it must give: the text, the index and delimiter code passed by pointer, the
// string at the returned pointer, and the text's bytes afterwards. A NUL written into the text
// cuts off the fields after the result.
struct WordCase {
    const char* name;
    std::string text;
    int32_t index;
    int32_t delimiter;
    std::string result;
    // The text's bytes afterwards (same length as text; a written NUL shows
    // as \0).
    std::string bufferAfter;
};

std::ostream& operator<<(std::ostream& os, const WordCase& c) {
    return os << c.name;
}

// Fills the 16 bytes after the text's NUL; each must be unchanged after the call.
constexpr unsigned char kGuard = 0xA5;

// The result must point into the text itself, anywhere from its first byte to its terminating NUL,
// where it reads as empty. Results are therefore parts of the caller's buffer.
void checkCall(WordFunction function, const WordCase& c) {
    // Room for the text, its NUL and a guard area that must stay untouched.
    std::vector<char> buffer(c.text.size() + 17, static_cast<char>(kGuard));
    // Copies the text with its NUL, and the bytes after it keep the guard value.
    std::memcpy(buffer.data(), c.text.c_str(), c.text.size() + 1);
    const int32_t index = c.index;
    const int32_t delimiter = c.delimiter;

    const char* result = function(buffer.data(), &index, &delimiter);

    ASSERT_NE(result, nullptr);
    ASSERT_GE(result, buffer.data());
    ASSERT_LE(result, buffer.data() + c.text.size());
    EXPECT_EQ(std::string(result), c.result);
    EXPECT_EQ(std::string(buffer.data(), c.text.size()), c.bufferAfter);
    // The original NUL must survive even when the function wrote another one earlier in the text.
    EXPECT_EQ(buffer[c.text.size()], '\0');
    for (size_t i = c.text.size() + 1; i < buffer.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>(buffer[i]), kGuard) << "byte " << i;
    }
}

class GetWordTest : public testing::TestWithParam<WordCase> {};

// A positive index n returns the nth field from the start and writes a NUL over the delimiter
// after it, and 0 acts as 1. A negative index -n returns everything after the nth field without
// writing. In A B C, 2 gives B and leaves A B\0C, while -1 gives B C and leaves the text
// unchanged.
TEST_P(GetWordTest, PicksFieldFromStart) {
    // A delimiter code outside 1..255 means blank, so 321 does not wrap around to the byte of A.
    // Two delimiters in a row enclose an empty field, and a high-byte delimiter at the start gives
    // an empty first field. INT_MAX and INT_MIN give an empty result and write nothing.
    checkCall(&GetWord, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GetWordTest,
    testing::Values(
        WordCase{"street_first", kStreet, 1, 32, kStreetFirst, kStreetFirst + '\0' + kStreetSecond},
        WordCase{"street_index0_is_first", kStreet, 0, 32, kStreetFirst,
                 kStreetFirst + '\0' + kStreetSecond},
        WordCase{"street_second_is_last", kStreet, 2, 32, kStreetSecond, kStreet},
        WordCase{"street_third_missing", kStreet, 3, 32, "", kStreet},
        WordCase{"street_after_first", kStreet, -1, 32, kStreetSecond, kStreet},
        WordCase{"street_after_last", kStreet, -2, 32, "", kStreet},
        WordCase{"street_after_missing", kStreet, -3, 32, "", kStreet},
        WordCase{"one_word_first", kTown, 1, 32, kTown, kTown},
        WordCase{"one_word_second_empty", kTown, 2, 32, "", kTown},
        WordCase{"abc_first_cuts_buffer", "A B C", 1, 32, "A", "A\0B C"s},
        WordCase{"abc_middle", "A B C", 2, 32, "B", "A B\0C"s},
        WordCase{"abc_after_first_unchanged", "A B C", -1, 32, "B C", "A B C"},
        WordCase{"abc_after_second", "A B C", -2, 32, "C", "A B C"},
        WordCase{"double_blank_empty_field", "A  B", 2, 32, "", "A \0B"s},
        WordCase{"double_blank_last", "A  B", 3, 32, "B", "A  B"},
        WordCase{"double_blank_after_empty_field", "A  B", -2, 32, "B", "A  B"},
        WordCase{"leading_blank_empty_first", " A", 1, 32, "", "\0A"s},
        WordCase{"leading_blank_second", " A", 2, 32, "A", " A"},
        WordCase{"trailing_blank_empty_last", "A ", 2, 32, "", "A "},
        WordCase{"trailing_blank_after_first", "A ", -1, 32, "", "A "},
        WordCase{"empty_first", "", 1, 32, "", ""}, WordCase{"empty_second", "", 2, 32, "", ""},
        WordCase{"empty_after", "", -1, 32, "", ""},
        WordCase{"delimiter0_is_blank", "A B", 1, 0, "A", "A\0B"s},
        WordCase{"delimiter256_is_blank", "A B", 1, 256, "A", "A\0B"s},
        WordCase{"delimiter_negative_is_blank", "A B", 1, -5, "A", "A\0B"s},
        WordCase{"delimiter321_is_blank_not_A", "A BA", 1, 321, "A", "A\0BA"s},
        WordCase{"comma_keeps_blanks", "A B,C D", 1, 44, "A B", "A B\0C D"s},
        WordCase{"comma_after_first", "A B,C D", -1, 44, "C D", "A B,C D"},
        WordCase{"high_byte_delimiter", kStreet, 1, 0xF3, "", "\0"s + kStreet.substr(1)},
        WordCase{"high_byte_delimiter_second", kStreet, 2, 0xF3, kStreet.substr(1), kStreet},
        WordCase{"delimiter255",
                 "a\xFF"
                 "b\xFF"
                 "c",
                 2, 255, "b",
                 "a\xFF"
                 "b\0c"s},
        WordCase{"index_max", "A B", INT_MAX, 32, "", "A B"},
        WordCase{"index_min", "A B", INT_MIN, 32, "", "A B"}),
    [](const testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

class GetLastWordTest : public testing::TestWithParam<WordCase> {};

// Counts fields from the end, and 0 acts as 1. Index n returns the nth last field and writes a NUL
// over the delimiter after it, while -n returns everything before the nth last field by writing a
// NUL over the delimiter before that field. In A B C, 2 gives B leaving A B\0C, and -2 gives A
// leaving A\0B C.
TEST_P(GetLastWordTest, PicksFieldFromEnd) {
    // When -n reaches or passes the first field, or the index is INT_MIN, a NUL overwrites the
    // first byte and the result is empty. A positive index past the first field, such as 4 or
    // INT_MAX, returns empty without writing.
    checkCall(&GetLastWord, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GetLastWordTest,
    testing::Values(WordCase{"abc_last", "A B C", 1, 32, "C", "A B C"},
                    WordCase{"abc_index0_is_last", "A B C", 0, 32, "C", "A B C"},
                    WordCase{"abc_second_from_end", "A B C", 2, 32, "B", "A B\0C"s},
                    WordCase{"abc_third_from_end", "A B C", 3, 32, "A", "A\0B C"s},
                    WordCase{"abc_fourth_missing", "A B C", 4, 32, "", "A B C"},
                    WordCase{"abc_before_last", "A B C", -1, 32, "A B", "A B\0C"s},
                    WordCase{"abc_before_second", "A B C", -2, 32, "A", "A\0B C"s},
                    WordCase{"abc_before_first_empties", "A B C", -3, 32, "", "\0 B C"s},
                    WordCase{"abc_before_missing_empties", "A B C", -4, 32, "", "\0 B C"s},
                    WordCase{"abc_index_min_empties", "A B C", INT_MIN, 32, "", "\0 B C"s},
                    WordCase{"abc_index_max_missing", "A B C", INT_MAX, 32, "", "A B C"},
                    WordCase{"street_last", kStreet, 1, 32, kStreetSecond, kStreet},
                    WordCase{"street_before_last", kStreet, -1, 32, kStreetFirst,
                             kStreetFirst + '\0' + kStreetSecond},
                    WordCase{"one_word_before_empties", kTown, -1, 32, "", "\0"s + kTown.substr(1)},
                    WordCase{"trailing_blank_empty_last", "A B ", 1, 32, "", "A B "},
                    WordCase{"trailing_blank_second", "A B ", 2, 32, "B", "A B\0"s},
                    WordCase{"double_blank_empty_field", "A  B", 2, 32, "", "A \0B"s},
                    WordCase{"double_blank_first", "A  B", 3, 32, "A", "A\0 B"s},
                    WordCase{"double_blank_before_last", "A  B", -1, 32, "A ", "A \0B"s},
                    WordCase{"double_blank_before_empty", "A  B", -2, 32, "A", "A\0 B"s},
                    WordCase{"leading_blank_empty_first", " A", 2, 32, "", "\0A"s},
                    WordCase{"leading_blank_before_last", " A", -1, 32, "", "\0A"s},
                    WordCase{"empty_last", "", 1, 32, "", ""},
                    WordCase{"empty_before", "", -1, 32, "", ""},
                    WordCase{"delimiter0_is_blank", "A B", 1, 0, "B", "A B"},
                    WordCase{"delimiter256_is_blank", "A B", 2, 256, "A", "A\0B"s},
                    WordCase{"delimiter_negative_is_blank", "A B", -1, -5, "A", "A\0B"s},
                    WordCase{"comma_last", "A B,C D", 1, 44, "C D", "A B,C D"},
                    WordCase{"comma_before_last", "A B,C D", -1, 44, "A B", "A B\0C D"s},
                    WordCase{"high_byte_delimiter", kStreet, 1, 0xF3, kStreet.substr(1), kStreet}),
    [](const testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

} // namespace
