#include "wordlists/WordLst.h"

#include <array>
#include <cstring>

namespace tolvenka {
namespace {

enum CharClass : uint8_t { ccOther, ccCyrillic, ccLatin, ccDigit, ccBlank };

// Each input byte is mapped before it is classified: Ё (168) and ё (184)
// become Е (197); the double quote and the apostrophe become blanks.
struct CharTables {
    std::array<uint8_t, 256> mapped{};
    std::array<CharClass, 256> cls{}; // class of the mapped byte, indexed by the input byte
    constexpr CharTables() {
        for (int b = 0; b < 256; ++b) {
            int m = b;
            if (b == 168 || b == 184)
                m = 197;
            else if (b == 34 || b == 39)
                m = 32;
            mapped[b] = static_cast<uint8_t>(m);
            if (m >= 192)
                cls[b] = ccCyrillic;
            else if ((m >= 'A' && m <= 'Z') || (m >= 'a' && m <= 'z'))
                cls[b] = ccLatin;
            else if (m >= '0' && m <= '9')
                cls[b] = ccDigit;
            else if (m == ' ')
                cls[b] = ccBlank;
            else
                cls[b] = ccOther;
        }
    }
};

constexpr CharTables kTables;

} // namespace

void SplitName(TNameWords& words, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    int count = 0;
    size_t i = 0;
    while (i < n) {
        // A token goes to the next free entry; once all 48 are taken, every
        // further token replaces the 48th.
        TNameWord& word = words.Words[count < kMaxNameWords ? count : kMaxNameWords - 1];
        if (count < kMaxNameWords)
            ++count;
        const CharClass cls = kTables.cls[p[i]];
        if (cls == ccCyrillic || cls == ccLatin || cls == ccDigit) {
            size_t len = 0;
            do {
                if (len < kMaxWordLength)
                    word.Text[len++] = static_cast<char>(kTables.mapped[p[i]]);
                ++i;
            } while (i < n && kTables.cls[p[i]] == cls);
            word.Length = static_cast<uint8_t>(len);
            word.Kind = cls == ccDigit ? wkDigits : wkLetters;
        } else {
            word.Text[0] = static_cast<char>(kTables.mapped[p[i]]);
            word.Length = 1;
            word.Kind = wkOther;
            ++i;
            if (cls == ccBlank) {
                while (i < n && kTables.cls[p[i]] == ccBlank)
                    ++i;
            }
        }
    }
    words.Count = count;
    for (int k = count; k < kMaxNameWords; ++k) {
        words.Words[k].Length = 0;
        words.Words[k].Kind = wkNone;
    }
}

} // namespace tolvenka
