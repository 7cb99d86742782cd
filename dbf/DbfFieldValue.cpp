// Decoding of one field of the current record into Windows-1251 text.
#include "dbf/DbfTable.h"

#include "dbf/CodePageConverter.h"
#include "dbf/LocaleText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tolvenka {
namespace {

// Julian day number of 0001-01-01. It is the lower bound formatDateTime accepts, and the epoch
// subtracted by the '@' decoding.
constexpr int64_t kJulianDayOfYear1 = 1721426; // 0001-01-01
constexpr int64_t kMsPerDay = 86400000;

std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string_view trimLeadingBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// Drops one leading '+'. A second '+' or empty text is rejected. from_chars must consume the whole
// text without overflow, so "+7" gives 7 and "-5" gives -5, while "12a" and "++7" fail.
bool parseInteger(std::string_view text, int64_t& value) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseDecimal(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    // Only plain decimal notation: digits, one point, an optional exponent.
    bool digit = false;
    // The character filter rejects "inf", "nan" and hexadecimal forms that from_chars would
    // accept. "1.5e3" passes and gives 1500, while "-" alone fails for want of a digit.
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.' && c != '-' && c != 'e' && c != 'E')
            return false;
    }
    if (!digit)
        return false;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string formatInteger(int64_t value) {
    return std::to_string(value);
}

// The general format with up to 15 significant digits and the locale's
// decimal point.
std::string formatFloat(double value) {
    if (!std::isfinite(value))
        return std::string();
    // True for -0.0 as well, and the assignment stores +0.
    if (value == 0)
        value = 0; // no "-0"
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ec != std::errc())
        return std::string();
    std::string text(buffer, end);
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        const std::string decimalPoint = localeDecimalPoint();
        // With a comma locale, "3.25" becomes "3,25". Exponent forms without a point are left as
        // they are.
        if (decimalPoint != ".")
            text.replace(point, 1, decimalPoint);
    }
    return text;
}

bool isValidDate(int64_t y, int64_t m, int64_t d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    // Gregorian leap rule: 1900-02-29 is rejected and 2000-02-29 is accepted.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + ((m == 2 && leap) ? 1 : 0);
}

// A part of a stored date: the characters [from, from + count) of the text,
// read as a number, 1 when they are not one.
int64_t datePart(std::string_view text, size_t from, size_t count) {
    if (from >= text.size())
        return 1;
    int64_t value = 0;
    return parseInteger(trimLeadingBlanks(text.substr(from, count)), value) ? value : 1;
}

std::string formatStoredDate(std::string_view text) {
    // The text is read as YYYYMMDD. A short "2023" yields 1 for month and day, giving 2023-01-01.
    int64_t y = datePart(text, 0, 4);
    int64_t m = datePart(text, 4, 2);
    int64_t d = datePart(text, 6, 2);
    // A zero or negative month or day, as in "00000000", gives 0001-01-01. A positive but
    // impossible date, such as 20230230, gives 1899-12-30.
    if (m <= 0 || d <= 0) {
        y = m = d = 1;
    } else if (!isValidDate(y, m, d)) {
        y = 1899;
        m = 12;
        d = 30;
    }
    return localeShortDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

// Gregorian date of a Julian day number.
void civilFromJulianDay(int64_t jd, int64_t& y, int64_t& m, int64_t& d) {
    // Counts years from March. A trace of jd 1721426 gives a = 1753470, b = 48, c = 306, dd = 0, e
    // = 306, mm = 10, and so d = 1, m = 1, y = 1.
    const int64_t a = jd + 32044;
    const int64_t b = (4 * a + 3) / 146097;
    const int64_t c = a - 146097 * b / 4;
    const int64_t dd = (4 * c + 3) / 1461;
    const int64_t e = c - 1461 * dd / 4;
    const int64_t mm = (5 * e + 2) / 153;
    d = e - (153 * mm + 2) / 5 + 1;
    m = mm + 3 - 12 * (mm / 10);
    y = 100 * b + dd - 4800 + mm / 10;
}

// A Julian day and milliseconds since midnight as the short date and time;
// empty when the day lies outside the years 1 to 9999.
std::string formatDateTime(int64_t julianDay, int64_t ms) {
    // The upper bound keeps the converted year at most 9999.
    if (julianDay < kJulianDayOfYear1 || julianDay > 5373484)
        return std::string();
    int64_t y, m, d;
    civilFromJulianDay(julianDay, y, m, d);
    // Keeps the hour in 0 to 23: 90000000 is clamped to 86399999, which shows as 23:59:59.
    // Milliseconds are dropped, not rounded.
    ms = std::clamp<int64_t>(ms, 0, kMsPerDay - 1);
    const int64_t seconds = ms / 1000;
    return localeShortDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)) + " " +
           localeTime(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                      static_cast<int>(seconds % 60));
}

uint32_t readBe32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t readLe32(const unsigned char* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

uint64_t readBe64(const unsigned char* p) {
    return (uint64_t{readBe32(p)} << 32) | readBe32(p + 4);
}

uint64_t readLe64(const unsigned char* p) {
    // Low four bytes first, then the high four.
    return (uint64_t{readLe32(p + 4)} << 32) | readLe32(p);
}

double bitsToDouble(uint64_t bits) {
    double value;
    // memcpy reinterprets the bit pattern without an aliasing cast.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool allZero(std::string_view bytes) {
    for (char c : bytes)
        if (c != 0)
            return false;
    return true;
}

// Values stored as binary numbers (dBase VII and Visual FoxPro forms).
// Returns false for a letter stored as text.
bool decodeBinary(char letter, bool foxPro, std::string_view raw, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    switch (letter) {
    case 'I':
    case '+':
        if (raw.size() < 4)
            return true;
        if (foxPro) {
            out = formatInteger(static_cast<int32_t>(readLe32(p)));
        } else if (!allZero(raw.substr(0, 4))) {
            // dBase stores integers big-endian with the sign bit flipped, so 0x80000001 reads as 1
            // and 0x7FFFFFFF as -1. Four zero bytes mean an empty value.
            out = formatInteger(static_cast<int32_t>(readBe32(p) ^ 0x80000000u));
        }
        return true;
    case 'O': {
        if (raw.size() < 8 || allZero(raw.substr(0, 8)))
            return true;
        uint64_t bits = readBe64(p);
        // Positive values are stored with the sign bit set, which is cleared here. Negative values
        // are stored with every bit inverted, which ~ undoes. So 1.0, stored as
        // 0xBFF0000000000000, returns to 0x3FF0000000000000.
        bits = (bits & (uint64_t{1} << 63)) ? bits & ~(uint64_t{1} << 63) : ~bits;
        out = formatFloat(bitsToDouble(bits));
        return true;
    }
    case '@': {
        if (raw.size() < 8 || readBe32(p) == 0 || readBe32(p + 4) == 0)
            return true;
        const double ms = bitsToDouble(readBe64(p));
        // The range check comes before the cast to int64_t, whose result would be undefined for
        // out-of-range values. Dividing by kMsPerDay then gives the Julian day.
        if (!std::isfinite(ms) || ms < 0 || ms > 1e18)
            return true;
        const auto total = static_cast<int64_t>(ms);
        out = formatDateTime(total / kMsPerDay, total % kMsPerDay);
        return true;
    }
    case 'T': {
        if (raw.size() < 8)
            return true;
        const uint32_t day = readLe32(p);
        const uint32_t ms = readLe32(p + 4);
        // A zero day with zero milliseconds is an empty value. Other days outside years 1 to 9999
        // come back empty from formatDateTime.
        if (day == 0 && ms == 0)
            return true;
        out = formatDateTime(day, ms);
        return true;
    }
    case 'Y':
        if (raw.size() < 8)
            return true;
        // A signed 64-bit count of ten-thousandths: 15000 gives 1.5 and 123450000 gives 12345.
        out = formatFloat(static_cast<double>(static_cast<int64_t>(readLe64(p))) / 10000.0);
        return true;
    case 'M':
    case 'B':
    case 'G':
    case '0':
        // Memo, blob and OLE contents live in other files; the null flags are
        // not a value.
        return true;
    default:
        // Every other type letter is stored as text and decoded by AsString.
        return false;
    }
}

} // namespace

// A view of RawLength bytes at Offset inside the current record buffer. It is empty when there is
// no table or no record.
std::string_view TDbfField::RawBytes() const {
    if (!table_ || !table_->CurrentRecord())
        return {};
    return std::string_view(reinterpret_cast<const char*>(table_->CurrentRecord()) + Offset,
                            static_cast<size_t>(RawLength));
}

// Trailing blanks are removed first, then the text is cut at its first NUL.
std::string_view TDbfField::StoredText() const {
    std::string_view text = trimTrailingBlanks(RawBytes());
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    return text;
}

int TDbfField::DisplayWidth() const {
    return Size;
}

std::string TDbfField::AsString() const {
    std::string out;
    const std::string_view raw = RawBytes();
    if (!table_ || !table_->CurrentRecord())
        return out;
    // The binary forms are chosen by NativeType before Kind is consulted.
    if (decodeBinary(NativeType, table_->Level() == TDbfLevel::FoxPro, raw, out))
        return out;

    if (Kind == ftString) {
        const std::string_view text = StoredText();
        if (!text.empty())
            out = table_->TextConverter().convert(text);
        return out;
    }
    // Numeric, logical and date text is trimmed on both sides, and an all-blank value stays empty.
    const std::string_view text = trimLeadingBlanks(trimTrailingBlanks(raw));
    if (text.empty())
        return out;
    switch (Kind) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc: {
        int64_t value = 0;
        // Text that is not an integer shows as "0", not as an empty value.
        out = formatInteger(parseInteger(text, value) ? value : 0);
        break;
    }
    case ftFloat: {
        double value = 0;
        // The same rule holds for floats: unparsable text shows as "0".
        out = formatFloat(parseDecimal(text, value) ? value : 0);
        break;
    }
    case ftBoolean:
        // Only the first character decides, so "Y" or "1" shows as "False".
        out = (text.front() == 'T' || text.front() == 't') ? "True" : "False";
        break;
    case ftDate:
        out = formatStoredDate(text);
        break;
    // Other kinds give an empty string.
    default:
        break;
    }
    return out;
}

} // namespace tolvenka
