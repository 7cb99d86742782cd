#pragma once
// Conversion of table text from a dBase code page to Windows-1251.
#include <array>
#include <string>
#include <string_view>

namespace tolvenka {

class CodePageConverter {
  public:
    // The converter for a code page number (866, 437, 1251, 932, ...), built
    // on first use and kept for the life of the process.
    static const CodePageConverter& ForCodePage(int codePage);

    int codePage() const { return codePage_; }

    // True when every byte converts to exactly one byte (all single-byte
    // code pages); then the tables below give the whole conversion.
    bool isByteTable() const { return byteTable_; }
    // True when the text is already Windows-1251.
    bool isIdentity() const { return identity_; }

    // Byte b of the code page as a Windows-1251 byte.
    const std::array<unsigned char, 256>& toCp1251() const { return toCp1251_; }
    // The same followed by the column formatter's upper-casing of а to я.
    const std::array<unsigned char, 256>& toCp1251Upper() const { return toCp1251Upper_; }

    // Converts a whole text (any code page, multi-byte ones included).
    std::string convert(std::string_view text) const;

    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;
    ~CodePageConverter();

  private:
    explicit CodePageConverter(int codePage);
    void buildByteTable();

    int codePage_;
    bool byteTable_ = true;
    bool identity_ = false;
    std::string icuName_;
    std::array<unsigned char, 256> toCp1251_{};
    std::array<unsigned char, 256> toCp1251Upper_{};
};

} // namespace tolvenka
