/*
 * GetWord and GetLastWord: pick one field of a text, or everything after or
 * before it, by a delimiter byte. The result is always a pointer into the
 * text's own buffer; the only write is a single NUL that ends the selected
 * part early.
 */
#include "Plovnik.h"

#include <stddef.h>

/* Delimiter codes 1..255 name that byte; every other code means the blank. */
static unsigned char delimiterByte(const int32_t* code) {
    int32_t c = code ? *code : 32;
    return (c >= 1 && c <= 255) ? (unsigned char)c : (unsigned char)' ';
}

/* Field number k = |n|, with 0 counting as 1. Computed without overflow for
   the most negative index (k = 2^31). */
static uint32_t fieldNumber(int32_t n) {
    if (n == 0) {
        return 1;
    }
    return n > 0 ? (uint32_t)n : 0u - (uint32_t)n;
}

static size_t textLength(const char* text) {
    size_t len = 0;
    while (text[len] != '\0') {
        ++len;
    }
    return len;
}

PLOVNIK_EXPORT char* PLOVNIK_CDECL GetWord(char* text, const int32_t* index,
                                           const int32_t* delimiter) {
    if (text == NULL) {
        return text;
    }
    const int32_t n = index ? *index : 0;
    const unsigned char delim = delimiterByte(delimiter);
    const uint32_t k = fieldNumber(n);
    unsigned char* s = (unsigned char*)text;

    /* Walk the fields from the start until field k is found or the text ends. */
    size_t start = 0;
    size_t end = 0;
    for (uint32_t j = 1;; ++j) {
        end = start;
        while (s[end] != '\0' && s[end] != delim) {
            ++end;
        }
        if (j == k) {
            break;
        }
        if (s[end] == '\0') {
            /* Fewer than k fields: the result is the empty string at the
               text's terminating NUL, and nothing is written. */
            return text + end;
        }
        start = end + 1;
    }

    /* Field k spans [start, end); s[end] is its ending delimiter or the NUL. */
    if (n >= 0) {
        if (s[end] != '\0') {
            s[end] = '\0';
        }
        return text + start;
    }
    if (s[end] == '\0') {
        /* Field k is the last one: nothing follows it. */
        return text + end;
    }
    return text + end + 1;
}

PLOVNIK_EXPORT char* PLOVNIK_CDECL GetLastWord(char* text, const int32_t* index,
                                               const int32_t* delimiter) {
    if (text == NULL) {
        return text;
    }
    const int32_t n = index ? *index : 0;
    const unsigned char delim = delimiterByte(delimiter);
    const uint32_t k = fieldNumber(n);
    unsigned char* s = (unsigned char*)text;
    const size_t len = textLength(text);

    /* Walk the fields from the end: field j from the end spans [start, end),
       where end is the position of the delimiter after it (or the length). */
    size_t end = len;
    size_t start = 0;
    for (uint32_t j = 1;; ++j) {
        start = end;
        while (start > 0 && s[start - 1] != delim) {
            --start;
        }
        if (j == k) {
            break;
        }
        if (start == 0) {
            /* Field j is the first field of the text, so there are j < k
               fields in all. */
            if (n >= 0) {
                return text + len;
            }
            s[0] = '\0';
            return text;
        }
        end = start - 1;
    }

    if (n >= 0) {
        if (end < len) {
            s[end] = '\0';
        }
        return text + start;
    }
    /* Everything before field k from the end: cut at the delimiter that
       begins it, or, when it is the first field, leave the empty text. */
    s[start == 0 ? 0 : start - 1] = '\0';
    return text;
}
