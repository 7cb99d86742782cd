// Insurance-number functions: reading either text form, printing the plain
// and the formatted form (exact bytes written, nothing beyond), and the
// check number's boundaries, which are only observable through the printers.
#include "Plovnik.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// One text and the number Str2PersNum must return for it: the number when the check digits match,
// its negation when they are wrong or missing, and 0 when there are no digits. For 0 a wrong check
// cannot show, since its negation is still 0.
struct ParseCase {
    const char* name;
    std::string text;
    int32_t expected;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) {
    return os << c.name;
}

class Str2PersNumTest : public testing::TestWithParam<ParseCase> {};

TEST_P(Str2PersNumTest, ReadsNumber) {
    const ParseCase& c = GetParam();
    // A buffer exactly as long as the text: nothing past the NUL is read.
    std::vector<char> text(c.text.begin(), c.text.end());
    text.push_back('\0');
    // Per the rows, the nine number digits must lie within the first 11 characters and the check
    // within the first 14, and other bytes, including a high byte, are skipped. Two leading blanks
    // keep the ninth digit at the 11th character, while three push it to the 12th, which leaves
    // 11223344 and so -11223344.
    EXPECT_EQ(Str2PersNum(text.data()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Str2PersNumTest,
    testing::Values(ParseCase{"formatted_valid", "112-233-445 95", 112233445},
                    ParseCase{"plain_valid", "11223344595", 112233445},
                    ParseCase{"formatted_wrong_check", "112-233-445 96", -112233445},
                    ParseCase{"plain_wrong_check", "11223344596", -112233445},
                    ParseCase{"nine_digits_only", "112-233-445", -112233445},
                    ParseCase{"ten_digits", "112-233-445 9", -112233445}, ParseCase{"empty", "", 0},
                    ParseCase{"no_digits", "abc-def", 0},
                    ParseCase{"zero_valid", "000-000-000 00", 0},
                    ParseCase{"zero_wrong_check_has_no_sign", "000-000-000 05", 0},
                    ParseCase{"one", "000-000-001 01", 1},
                    ParseCase{"check_sum_100_gives_00", "100-018-999 00", 100018999},
                    ParseCase{"check_sum_101_gives_00", "10001989900", 100019899},
                    ParseCase{"check_sum_405_gives_01", "999-999-999 01", 999999999},
                    ParseCase{"blank_separators", "112 233 445 95", 112233445},
                    ParseCase{"check_digit_at_position_11", "112233445-95", 112233445},
                    ParseCase{"leading_blanks_still_fit", "  112233445 95", 112233445},
                    ParseCase{"high_byte_separator",
                              "\xB9"
                              "112233445 95",
                              112233445},
                    ParseCase{"twelve_digits_invalid", "112233445951", -112233445},
                    ParseCase{"twelve_digits_in_first_14", "112233445 951", -112233445},
                    ParseCase{"digit_15_not_examined", "112-233-445 951", 112233445},
                    ParseCase{"anything_after_14_ignored", "112-233-445 95xyz 777", 112233445},
                    ParseCase{"number_pushed_past_11", "   112233445 95", -11223344},
                    ParseCase{"digits_spread_out", "1-1-2-2-3-3-4-4-5 95", -112233}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// A number and the exact texts both printers must give for it. A negative number prints its
// magnitude's last nine digits with blanks where the check digits go.
struct PrintCase {
    const char* name;
    int32_t number;
    std::string plain;     // the 11 characters Num2CStr writes before its NUL
    std::string formatted; // the 14 characters PERSNUM2STR writes before its NUL
};

std::ostream& operator<<(std::ostream& os, const PrintCase& c) {
    return os << c.name;
}

// Fills each buffer beyond the expected output, so any byte that differs after the call was
// written by the printer.
constexpr unsigned char kGuard = 0xA5;

// Calls a printer on a guarded buffer and returns the bytes it wrote; checks
// that exactly `written` bytes changed and the last one is the NUL.
template <typename Printer> std::string printInto(Printer printer, int32_t number, size_t written) {
    // Eight guard bytes past the expected length catch writes beyond it. The number is passed by
    // pointer because the printers take it that way.
    std::vector<char> buffer(written + 8, static_cast<char>(kGuard));
    const int32_t argument = number;
    printer(&argument, buffer.data());
    EXPECT_EQ(buffer[written - 1], '\0');
    for (size_t i = written; i < buffer.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>(buffer[i]), kGuard) << "byte " << i;
    }
    // The returned text leaves out the NUL, so it has written - 1 characters: 11 for the plain
    // form and 14 for the formatted one.
    return std::string(buffer.data(), written - 1);
}

class PrintTest : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintTest, PlainForm) {
    EXPECT_EQ(printInto(&Num2CStr, GetParam().number, 12), GetParam().plain);
}

TEST_P(PrintTest, FormattedForm) {
    EXPECT_EQ(printInto(&PERSNUM2STR, GetParam().number, 15), GetParam().formatted);
}

// The sum_ rows pin the check pair around each hundred: 99 gives 99, 100 and 101 give 00, 203
// gives 01, and 405 gives 01. Above nine digits only the last nine are printed, so 1000000001
// prints like 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, PrintTest,
    testing::Values(PrintCase{"worked_example", 112233445, "11223344595", "112-233-445 95"},
                    PrintCase{"negative_blank_check", -112233445, "112233445  ", "112-233-445   "},
                    PrintCase{"one", 1, "00000000101", "000-000-001 01"},
                    PrintCase{"minus_one", -1, "000000001  ", "000-000-001   "},
                    PrintCase{"zero", 0, "00000000000", "000-000-000 00"},
                    PrintCase{"sum_99", 100358063, "10035806399", "100-358-063 99"},
                    PrintCase{"sum_100", 100018999, "10001899900", "100-018-999 00"},
                    PrintCase{"sum_101", 100019899, "10001989900", "100-019-899 00"},
                    PrintCase{"sum_200", 107877386, "10787738699", "107-877-386 99"},
                    PrintCase{"sum_201", 109766477, "10976647700", "109-766-477 00"},
                    PrintCase{"sum_202", 116964778, "11696477800", "116-964-778 00"},
                    PrintCase{"sum_203", 106889626, "10688962601", "106-889-626 01"},
                    PrintCase{"sum_302", 198985899, "19898589900", "198-985-899 00"},
                    PrintCase{"sum_405", 999999999, "99999999901", "999-999-999 01"},
                    PrintCase{"above_nine_digits", 1000000001, "00000000101", "000-000-001 01"},
                    PrintCase{"int_max_last_nine", INT_MAX, "14748364798", "147-483-647 98"},
                    // The most negative value prints the last nine digits of 2147483648.
                    PrintCase{"int_min", INT_MIN, "147483648  ", "147-483-648   "}),
    [](const testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

// Printing and reading back: a number from 0 to 999,999,999 survives both
// forms; its negation comes back negated (blank check digits), except 0.
class RoundTripTest : public testing::TestWithParam<int32_t> {};

// Both signs of each value go through both printers and back. For 0 both signs are the same value,
// so the blank-check form never appears there.
TEST_P(RoundTripTest, FormattedAndPlainReadBack) {
    const int32_t number = GetParam();
    // The buffers are sized exactly for each printer's output plus its NUL.
    char plain[12];
    char formatted[15];
    for (const int32_t value : {number, -number}) {
        Num2CStr(&value, plain);
        PERSNUM2STR(&value, formatted);
        EXPECT_EQ(Str2PersNum(plain), value) << plain;
        EXPECT_EQ(Str2PersNum(formatted), value) << formatted;
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, RoundTripTest,
                         testing::Values(0, 1, 9, 100018999, 112233445, 123456789, 999999999));

} // namespace
