#include "dbf/DbfHeaderRules.h"

#include <algorithm>

namespace tolvenka {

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
        if ((version & 0xFE) == 0x30 || version == 0xF5 || version == 0xFB)
            return TDbfLevel::FoxPro;
        return std::nullopt;
    }
}

int CodePageFromLanguageDriver(uint8_t driver) {
    switch (driver) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15:
    case 0x18: case 0x19: case 0x1B: case 0x5E: case 0x5F: case 0x86:
        return 437;
    case 0x69:
        return 620;
    case 0x6A:
        return 737;
    case 0x02: case 0x0A: case 0x0C: case 0x0E: case 0x10: case 0x12: case 0x14:
    case 0x16: case 0x1A: case 0x1D: case 0x25: case 0x37: case 0x60: case 0x9C:
        return 850;
    case 0x1F: case 0x22: case 0x23: case 0x64: case 0x87:
        return 852;
    case 0x6B: case 0x88:
        return 857;
    case 0x24:
        return 860;
    case 0x67:
        return 861;
    case 0x85:
        return 862;
    case 0x1C:
        return 863;
    case 0x08: case 0x17: case 0x66:
        return 865;
    case 0x26: case 0x65:
        return 866;
    case 0x20:
        return 867;
    case 0x8E:
        return 868;
    case 0x50: case 0x7C:
        return 874;
    case 0x68:
        return 895;
    case 0x13: case 0x56: case 0x7B:
        return 932;
    case 0x4D: case 0x7A:
        return 936;
    case 0x4E: case 0x79:
        return 949;
    case 0x4F: case 0x78:
        return 950;
    case 0x9B: case 0xC8:
        return 1250;
    case 0xC9:
        return 1251;
    case 0x03: case 0x57: case 0x58: case 0x59: case 0x61: case 0x62:
        return 1252;
    case 0xCB:
        return 1253;
    case 0xCA:
        return 1254;
    case 0x7D:
        return 1255;
    case 0x7E:
        return 1256;
    case 0x04:
        return 10000;
    case 0x98:
        return 10006;
    case 0x96:
        return 10007;
    case 0x97:
        return 10029;
    default:
        return 0;
    }
}

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool startsWith(const unsigned char* text, const char* prefix) {
    for (int i = 0; prefix[i]; ++i)
        if (text[i] != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

// The number written by `count` digits at `text`, or 0 when one is no digit.
int digitsValue(const unsigned char* text, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (!isDigit(text[i]))
            return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

int CodePageFromDriverName(const unsigned char* name) {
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
    default:
        break;
    }
    field.Size = size;
    field.Decimals = dec;
}

} // namespace tolvenka
