#include "dbf/LocaleText.h"

#include "app/Encoding.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <ctime>

namespace tolvenka {
namespace {

// Text from the C library is in the locale's character set; UTF-8 locales
// are converted, single-byte ones are taken as they are.
std::string fromLocaleCharset(const char* text) {
    std::string s(text ? text : "");
    bool ascii = true;
    for (unsigned char c : s)
        ascii = ascii && c < 0x80;
    if (ascii)
        return s;
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return utf8ToCp1251(s);
    return s;
}

// Day of the week (0 = Sunday) of a Gregorian date, for locales whose
// formats name it.
int weekDay(int y, int m, int d) {
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3)
        --y;
    return (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;
}

std::string formatTm(const char* format, const std::tm& tm) {
    char buffer[128];
    const size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    buffer[n] = '\0';
    return fromLocaleCharset(buffer);
}

} // namespace

std::string localeDecimalPoint() {
    const std::lconv* conv = std::localeconv();
    if (!conv || !conv->decimal_point || !*conv->decimal_point)
        return ".";
    return fromLocaleCharset(conv->decimal_point);
}

std::string localeShortDate(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_wday = weekDay(year, month, day);
    tm.tm_isdst = -1;
    return formatTm("%x", tm);
}

std::string localeTime(int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = 100;
    tm.tm_mday = 1;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return formatTm("%X", tm);
}

std::string systemErrorText(int error) {
    return fromLocaleCharset(std::strerror(error));
}

} // namespace tolvenka
