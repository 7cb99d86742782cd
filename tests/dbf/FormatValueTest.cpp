/*
 * Checks FormatValue and FormatValueInto against one table of Windows-1251 cases. Each text has
 * its а-я letters upper-cased, then is cut or blank-padded to the width, on the left or the right.
 * Widths above 254 count as 254, and widths of zero or less give an empty result.
 */
#include "app/Encoding.h"
#include "dbf/FormatValue.h"

#include <gtest/gtest.h>

namespace tolvenka {
namespace {

// One case: the label shown by SCOPED_TRACE, the input text, the column width, the side the text
// sits on, and the exact bytes expected.
struct FormatRow {
    const char* what;
    std::string text; // Windows-1251
    int width;
    bool left;
    std::string expected;
};

TEST(FormatValue, LaysTextOutInColumns) {
    const std::string long300(300, 'x');
    const FormatRow rows[] = {
        {"left, padded", W("Ленина"), 10, true, W("ЛЕНИНА    ")},
        {"left, size 40", W("Ленина"), 40, true, W("ЛЕНИНА") + std::string(34, ' ')},
        {"right, padded", "42", 5, false, "   42"},
        {"right, longer text is cut", "12345", 3, false, "123"},
        {"left, longer text is cut", "12345", 3, true, "123"},
        {"exact width", "abc", 3, false, "abc"},
        {"logical True", "True", 1, false, "T"},
        {"logical False", "False", 1, false, "F"},
        {"empty value", "", 1, false, " "},
        {"ё and Latin kept, а-я upper-cased", W("ёжик abc яя"), 11, true, W("ёЖИК abc ЯЯ")},
        {"other letters above 127 kept", "\xB3\xBF\xBA\xA2", 4, true, "\xB3\xBF\xBA\xA2"},
        {"all of а-я", W("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), 33, true,
         W("АБВГДЕёЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")},
        {"width above 254 is 254", "a", 300, true, "a" + std::string(253, ' ')},
        {"width above 254, right", "7", 255, false, std::string(253, ' ') + "7"},
        {"long text in 254", long300, 260, true, std::string(254, 'x')},
        {"zero width", "abc", 0, true, ""},
        {"negative width", "abc", -3, false, ""},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FormatValue(row.text, row.width, row.left), row.expected);
        // The buffer is sized by kMaxFormattedWidth. Only the n bytes that FormatValueInto reports
        // are read back, so the test never depends on a terminator.
        char buffer[kMaxFormattedWidth];
        const size_t n = FormatValueInto(buffer, row.text, row.width, row.left);
        EXPECT_EQ(std::string(buffer, n), row.expected);
    }
}

} // namespace
} // namespace tolvenka
