/*
 * FormatValueInto lays the text into the caller's buffer and then upper-cases that buffer in
 * place, padding included; FormatValue only allocates a blank string of the clamped width and
 * calls it.
 */
#include "dbf/FormatValue.h"

#include <algorithm>
#include <cstring>

namespace tolvenka {

size_t FormatValueInto(char* out, std::string_view text, int width, bool leftJustify) {
    if (width > kMaxFormattedWidth)
        width = kMaxFormattedWidth;
    if (width <= 0)
        return 0;
    const size_t w = static_cast<size_t>(width);
    const size_t len = text.size();
    // Text at least as wide as the column keeps its first w bytes whatever the justification:
    // width 3 and "abcd" give "abc".
    if (len >= w || leftJustify) {
        const size_t n = std::min(len, w);
        std::memcpy(out, text.data(), n);
        std::memset(out + n, ' ', w - n);
    } else {
        std::memset(out, ' ', w - len);
        std::memcpy(out + (w - len), text.data(), len);
    }
    for (size_t i = 0; i < w; ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 224)
            out[i] = static_cast<char>(c - 32);
    }
    return w;
}

std::string FormatValue(std::string_view text, int width, bool leftJustify) {
    std::string result(static_cast<size_t>(std::clamp(width, 0, kMaxFormattedWidth)), ' ');
    FormatValueInto(result.data(), text, width, leftJustify);
    return result;
}

} // namespace tolvenka
