/*
 * Converts between Windows-1251 and UTF-8 through one table of 256 code points, which ICU fills on
 * first use and every call then shares. Decoding looks each byte up and writes it as UTF-8.
 * Encoding decodes each UTF-8 sequence and searches the table for a matching byte, writing "?"
 * where none matches or the input is malformed.
 */
#include "app/Encoding.h"

#include <unicode/ucnv.h>

#include <array>
#include <mutex>

namespace tolvenka {
namespace {

// Windows-1251 has 256 code points, so a table built once converts both
// ways without calling into ICU per character.
struct Cp1251Tables {
    // Indexed by byte value; a byte ICU cannot convert is stored as "?".
    std::array<char32_t, 256> toUnicode{};
    Cp1251Tables() {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* conv = ucnv_open("windows-1251", &status);
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            const char* src = &in;
            UChar out[4];
            UChar* dst = out;
            UErrorCode st = U_ZERO_ERROR;
            if (conv) {
                // The reset before each byte keeps state from the previous byte from carrying
                // over; the flush flag ends each conversion at that one byte.
                ucnv_reset(conv);
                ucnv_toUnicode(conv, &dst, out + 4, &src, src + 1, nullptr, true, &st);
            }
            // If the converter failed to open, dst never moves, so every entry becomes "?".
            toUnicode[b] = (U_SUCCESS(st) && dst > out) ? out[0] : U'?';
        }
        if (conv)
            ucnv_close(conv);
    }
};

const Cp1251Tables& tables() {
    // A function-local static is built once, on the first call, and the language makes that
    // initialisation thread-safe.
    static const Cp1251Tables t;
    return t;
}

void appendUtf8(std::string& out, char32_t c) {
    // For example U+0416 (Ж) is below 0x800, so it takes two bytes: 0xC0|0x10 = 0xD0, then
    // 0x80|0x16 = 0x96.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

char32_t cp1251ToUnicode(unsigned char byte) {
    return tables().toUnicode[byte];
}

std::string cp1251ToUtf8(std::string_view text) {
    const auto& t = tables();
    std::string out;
    // Cyrillic letters take two UTF-8 bytes each; a few other characters take three, so the string
    // may still grow.
    out.reserve(text.size() * 2);
    for (unsigned char b : text)
        appendUtf8(out, t.toUnicode[b]);
    return out;
}

std::string utf8ToCp1251(std::string_view text) {
    const auto& t = tables();
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = text[i];
        char32_t c;
        size_t len;
        // The lead byte gives the sequence length and its own payload bits; continuation bytes add
        // 6 bits each below.
        if (b < 0x80) {
            c = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            len = 4;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives one "?" and ends the conversion.
        if (i + len > text.size()) {
            out += '?';
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cb = text[i + k];
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        // A bad continuation byte gives "?" and decoding restarts at the byte after the lead byte.
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        i += len;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        char found = '?';
        // Only the upper half is searched; if a code point sits at more than one byte, the lowest
        // byte is used.
        for (int k = 0x80; k < 256; ++k) {
            if (t.toUnicode[k] == c) {
                found = static_cast<char>(k);
                break;
            }
        }
        out += found;
    }
    return out;
}

} // namespace tolvenka
