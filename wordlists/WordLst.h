#pragma once
// The name tokenizer: the one definition of a "word" in the system. The word
// list files and the word cross-reference tables both cut names with
// SplitName, so word texts and word positions agree between them.
#include <cstdint>
#include <string_view>

namespace tolvenka {

enum TWordKind : uint8_t {
    wkNone = 0,    // an unused entry
    wkOther = 1,   // one non-letter, non-digit character, or one blank for a run of blanks
    wkLetters = 2, // a run of Cyrillic letters or a run of Latin letters
    wkDigits = 3,  // a run of decimal digits
};

inline constexpr int kMaxNameWords = 48;
inline constexpr int kMaxWordLength = 63;

// One word: Windows-1251 characters after the tokenizer's character mapping,
// kept in place with a length byte. Bytes of Text past Length are unspecified.
struct TNameWord {
    uint8_t Length = 0;
    char Text[kMaxWordLength] = {};
    TWordKind Kind = wkNone;

    std::string_view text() const { return {Text, Length}; }
};

// The result of one split, a fixed-size value filled in place. Words[0] is
// the first word of the text (word position 1), Words[Count - 1] the last
// stored one; entries from Count on have Length 0 and Kind wkNone.
struct TNameWords {
    int32_t Count = 0;
    TNameWord Words[kMaxNameWords];

    const TNameWord* begin() const { return Words; }
    const TNameWord* end() const { return Words + Count; }
};

// Cuts a Windows-1251 text into at most 48 typed words in one pass, without
// allocating. Ё and ё read as Е, double quotes and apostrophes as blanks. A
// run of Cyrillic letters, a run of Latin letters and a run of digits each
// make one word of at most 63 characters (the rest of an over-long run is
// dropped); any other character makes a one-character word, and a run of
// blanks makes a single one-blank word. Past 48 words every further word
// overwrites the 48th, which therefore holds the text's last word.
void SplitName(TNameWords& words, std::string_view text);

} // namespace tolvenka
