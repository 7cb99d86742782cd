#include "dbf/CodePageConverter.h"

#include <unicode/ucnv.h>

#include <map>
#include <memory>
#include <mutex>

namespace tolvenka {
namespace {

// Character that stands for a character Windows-1251 lacks (the box-drawing
// range of code page 866, for one) or a byte the code page leaves undefined.
constexpr char kSubstitute = '?';

// ICU names of the code pages the language driver bytes select. Code pages
// 620 (Mazovia) and 895 (Kamenicky) have no ICU converter.
std::string icuNameFor(int codePage) {
    switch (codePage) {
    case 874:
        return "windows-874";
    case 932:
        return "windows-932";
    case 936:
        return "windows-936";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    case 10000:
        return "x-mac-roman";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    default:
        if (codePage >= 1250 && codePage <= 1258)
            return "windows-" + std::to_string(codePage);
        return "ibm-" + std::to_string(codePage);
    }
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openConverter(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status))
        return nullptr;
    return conv;
}

ConverterPtr openCp1251Target() {
    ConverterPtr target = openConverter("windows-1251");
    if (target) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setSubstChars(target.get(), &kSubstitute, 1, &status);
    }
    return target;
}

// Converts one complete text; characters without a Windows-1251 form become
// the substitute. Returns false when ICU fails outright.
bool icuConvert(UConverter* source, UConverter* target, std::string_view text, std::string& out) {
    ucnv_reset(source);
    ucnv_reset(target);
    out.resize(text.size() * 2 + 16);
    char* dst = out.data();
    const char* src = text.data();
    UChar pivot[256];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_convertEx(target, source, &dst, out.data() + out.size(), &src, text.data() + text.size(),
                   pivot, &pivotSource, &pivotTarget, pivot + 256, true, true, &status);
    if (U_FAILURE(status)) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    return true;
}

unsigned char upperCp1251(unsigned char c) {
    return c >= 224 ? static_cast<unsigned char>(c - 32) : c;
}

} // namespace

CodePageConverter::CodePageConverter(int codePage) : codePage_(codePage) {
    for (int b = 0; b < 256; ++b)
        toCp1251_[b] = static_cast<unsigned char>(b);
    if (codePage == 1251) {
        identity_ = true;
    } else {
        icuName_ = icuNameFor(codePage);
        buildByteTable();
    }
    for (int b = 0; b < 256; ++b)
        toCp1251Upper_[b] = upperCp1251(toCp1251_[b]);
}

CodePageConverter::~CodePageConverter() = default;

void CodePageConverter::buildByteTable() {
    ConverterPtr source = openConverter(icuName_);
    ConverterPtr target = openCp1251Target();
    if (!source || !target) {
        // A code page ICU does not know: its ASCII half is kept, the rest
        // cannot be identified.
        for (int b = 0x80; b < 256; ++b)
            toCp1251_[b] = kSubstitute;
        return;
    }
    if (ucnv_getMaxCharSize(source.get()) > 1) {
        byteTable_ = false;
        return;
    }
    // Bytes below 0x80 stay as they are: every code page here is ASCII in
    // that range, and ICU's IBM tables swap the controls 1A, 1C and 7F that
    // the usual DOS mappings keep.
    std::string out;
    for (int b = 0x80; b < 256; ++b) {
        const char in = static_cast<char>(b);
        if (icuConvert(source.get(), target.get(), std::string_view(&in, 1), out) &&
            out.size() == 1 && static_cast<unsigned char>(out[0]) >= 0x20)
            toCp1251_[b] = static_cast<unsigned char>(out[0]);
        else
            toCp1251_[b] = kSubstitute;
    }
}

std::string CodePageConverter::convert(std::string_view text) const {
    std::string out;
    if (identity_) {
        out.assign(text);
        return out;
    }
    if (byteTable_) {
        out.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(toCp1251_[static_cast<unsigned char>(text[i])]);
        return out;
    }
    ConverterPtr source = openConverter(icuName_);
    ConverterPtr target = openCp1251Target();
    if (!source || !target || !icuConvert(source.get(), target.get(), text, out))
        out.assign(text.size(), kSubstitute);
    return out;
}

const CodePageConverter& CodePageConverter::ForCodePage(int codePage) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePageConverter>> converters;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = converters[codePage];
    if (!slot)
        slot.reset(new CodePageConverter(codePage));
    return *slot;
}

} // namespace tolvenka
