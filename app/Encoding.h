#pragma once
// Conversion at the program's edges. Inside, all text is Windows-1251 bytes;
// the window, the terminal and the source code's literals are UTF-8.
#include <string>
#include <string_view>

namespace tolvenka {

std::string cp1251ToUtf8(std::string_view text);
// The Unicode code point of each Windows-1251 byte, built once from ICU's
// converter; every one lies in the Basic Multilingual Plane.
char32_t cp1251ToUnicode(unsigned char byte);
// Characters Windows-1251 lacks become "?".
std::string utf8ToCp1251(std::string_view text);

// A UTF-8 source literal as Windows-1251 bytes: W("Все").
inline std::string W(std::string_view utf8) {
    return utf8ToCp1251(utf8);
}

} // namespace tolvenka
