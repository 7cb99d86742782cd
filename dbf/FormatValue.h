#pragma once
// The one formatter of every generated fixed-width text file: lays a text out
// in a column and upper-cases the Windows-1251 letters а to я.
#include <string>
#include <string_view>

namespace tolvenka {

// Widest column FormatValue lays out; wider columns are padded by the caller.
inline constexpr int kMaxFormattedWidth = 254;

// Returns the text laid out in a column of `width` characters (at most 254):
// left-justified text is cut or padded with blanks on the right; shorter
// right-justified text gets blanks on the left, longer text is cut. Bytes 224
// to 255 (а to я) become 192 to 223 (А to Я); nothing else changes.
std::string FormatValue(std::string_view text, int width, bool leftJustify);

// The same layout written into `out`, which must hold at least
// min(width, 254) bytes; returns the number of bytes written. Used on hot
// paths that format into a buffer without allocating.
size_t FormatValueInto(char* out, std::string_view text, int width, bool leftJustify);

} // namespace tolvenka
