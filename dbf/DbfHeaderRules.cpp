/*
 * Decodes the fixed bytes of a dBase header and field descriptor into the reader's terms: table
 * level from the version byte, code page from the language driver byte or the dBase VII driver
 * name, value kind from the type letter, and the stored field size. The functions are pure and
 * share only the constant driver table. The table reader calls them in this order: level, then
 * code page, then kind and size for each descriptor.
 */
#include "dbf/DbfHeaderRules.h"

#include <algorithm>
#include <initializer_list>

namespace tolvenka {

// Only the low three bits choose the level in most cases. For example, version 0x83 gives 3, which
// is dBase III when the language driver byte is 0 and dBase IV otherwise.
std::optional<TDbfLevel> LevelFromVersion(uint8_t version, uint8_t languageDriver) {
    switch (version & 7) {
    case 2:
    case 5:
        return TDbfLevel::FoxPro;
    case 3:
        return languageDriver == 0 ? TDbfLevel::dBase3 : TDbfLevel::dBase4;
    case 4:
        return TDbfLevel::dBase7;
    default:
        // Version bytes whose low bits match no case still count as FoxPro here. For example, 0x30
        // and 0x31 both pass the 0xFE mask test.
        if ((version & 0xFE) == 0x30 || version == 0xF5 || version == 0xFB)
            return TDbfLevel::FoxPro;
        return std::nullopt;
    }
}

namespace {

// One code page and the driver bytes that select it; the list is only scanned, never indexed.
struct DriverCodePage {
    int codePage;
    std::initializer_list<uint8_t> drivers;
};

// Language driver bytes by the code page they name.
const DriverCodePage kDriverCodePages[] = {
    {437, {0x01, 0x09, 0x0B, 0x0D, 0x0F, 0x11, 0x15, 0x18, 0x19, 0x1B, 0x5E, 0x5F, 0x86}},
    {620, {0x69}},
    {737, {0x6A}},
    {850, {0x02, 0x0A, 0x0C, 0x0E, 0x10, 0x12, 0x14, 0x16, 0x1A, 0x1D, 0x25, 0x37, 0x60, 0x9C}},
    {852, {0x1F, 0x22, 0x23, 0x64, 0x87}},
    {857, {0x6B, 0x88}},
    {860, {0x24}},
    {861, {0x67}},
    {862, {0x85}},
    {863, {0x1C}},
    {865, {0x08, 0x17, 0x66}},
    {866, {0x26, 0x65}},
    {867, {0x20}},
    {868, {0x8E}},
    {874, {0x50, 0x7C}},
    {895, {0x68}},
    {932, {0x13, 0x56, 0x7B}},
    {936, {0x4D, 0x7A}},
    {949, {0x4E, 0x79}},
    {950, {0x4F, 0x78}},
    {1250, {0x9B, 0xC8}},
    {1251, {0xC9}},
    {1252, {0x03, 0x57, 0x58, 0x59, 0x61, 0x62}},
    {1253, {0xCB}},
    {1254, {0xCA}},
    {1255, {0x7D}},
    {1256, {0x7E}},
    {10000, {0x04}},
    {10006, {0x98}},
    {10007, {0x96}},
    {10029, {0x97}},
};

} // namespace

// The scan is linear and returns the first entry that lists the byte. The 0 result is replaced by
// the default code page in readStructure.
int CodePageFromLanguageDriver(uint8_t driver) {
    for (const DriverCodePage& entry : kDriverCodePages)
        for (uint8_t d : entry.drivers)
            if (d == driver)
                return entry.codePage;
    return 0;
}

namespace {

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool startsWith(const unsigned char* text, const char* prefix) {
    // Compares only as many bytes as the prefix has and stops at the first mismatch, so `text`
    // must have at least that many readable bytes.
    for (int i = 0; prefix[i]; ++i)
        if (text[i] != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

// The number written by `count` digits at `text`, or 0 when one is no digit.
int digitsValue(const unsigned char* text, int count) {
    int value = 0;
    // "866" gives 866; "8A6" gives 0, so a partly numeric name never yields a partial number.
    for (int i = 0; i < count; ++i) {
        if (!isDigit(text[i]))
            return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

int CodePageFromDriverName(const unsigned char* name) {
    // After "DB", three digits are read and a fourth digit is appended when present. "DB866" gives
    // 866 and "DB1251" gives 1251; a name with non-digits there gives 0.
    if (startsWith(name, "DB")) {
        const unsigned char* rest = name + 2;
        if (startsWith(rest, "WIN"))
            return 1252;
        if (startsWith(rest, "HEBREW"))
            return 1255;
        const int value = digitsValue(rest, 3);
        if (value == 0)
            return 0;
        return isDigit(rest[3]) ? value * 10 + (rest[3] - '0') : value;
    }
    if (startsWith(name, "FOX")) {
        // Skips five bytes, the three letters and two more, then reads three digits.
        if (startsWith(name + 5, "WIN"))
            return 1252;
        return digitsValue(name + 5, 3);
    }
    return 0;
}

TFieldType KindFromTypeLetter(char letter, int length, int decimals) {
    switch (static_cast<unsigned char>(letter)) {
    case 'C':
    case 145:
        return ftString;
    case 'N':
    case 'F':
        // A whole number of up to 4 digits is a small integer. N(4,0) gives ftSmallint, while
        // N(5,0) and N(4,1) give ftFloat.
        return (decimals == 0 && length <= 4) ? ftSmallint : ftFloat;
    case 'O':
        return ftFloat;
    case 'I':
        return ftInteger;
    case '+':
        return ftAutoInc;
    case 'L':
        return ftBoolean;
    case 'D':
        return ftDate;
    case '@':
    case 'T':
        return ftDateTime;
    case 'Y':
        return ftBCD;
    case 'M':
        return ftMemo;
    case 'B':
        return ftBlob;
    case 'G':
        return ftDBaseOle;
    case '0':
        return ftBytes;
    default:
        return ftUnknown;
    }
}

// Fixed-width types get their fixed size whatever the descriptor says. Character and numeric
// fields keep the stored length within bounds.
void NormaliseFieldSize(TDbfField& field, int length, int decimals, TDbfLevel level) {
    int size = length;
    int dec = decimals;
    switch (field.NativeType) {
    case '+':
    case 'I':
        size = 4;
        dec = 0;
        break;
    case '@':
    case 'D':
    case 'O':
        size = 8;
        dec = 0;
        break;
    case 'B':
    case 'G':
    case 'M':
        size = 10;
        dec = 0;
        break;
    case 'C':
        size = std::clamp(length, 0, 65534);
        dec = 0;
        break;
    case 'N':
    case 'F':
        // A numeric N(25,30) becomes size 20 with min(30, 18) = 18 decimals, and N(1,2) becomes
        // size 1 with max(0, min(2, -1)) = 0 decimals.
        size = std::clamp(length, 1, 20);
        dec = std::max(0, std::min(decimals, size - 2));
        break;
    case 'L':
        size = 1;
        dec = 0;
        break;
    case 'T':
        size = level == TDbfLevel::FoxPro ? 8 : 14;
        dec = 0;
        break;
    case 'Y':
        size = 8;
        dec = 4;
        break;
    // Other letters, such as '0', keep the stored length and decimal count unchanged.
    default:
        break;
    }
    field.Size = size;
    field.Decimals = dec;
}

} // namespace tolvenka
