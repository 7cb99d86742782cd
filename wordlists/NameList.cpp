#include "wordlists/NameList.h"

#include "app/Encoding.h"
#include "dbf/CodePageConverter.h"
#include "wordlists/TextFiles.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tolvenka {
namespace {

constexpr int kProgressStep = 100;

// Bytes 224 to 255 (а to я) upper-cased, every other byte unchanged.
constexpr std::array<unsigned char, 256> kUpperCase = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b >= 224 ? b - 32 : b);
    return t;
}();

// The field's value as AsString gives it, cut to 40 characters, into `out`,
// with а to я upper-cased when `upperCase` is set. A character field of a
// single-byte code page is converted straight from its stored bytes, without
// building a string per record.
std::string_view fieldText(const TDbfField& field, const CodePageConverter& converter,
                           bool upperCase, char* out) {
    if (field.Kind == ftString && converter.isByteTable()) {
        const std::string_view stored = field.StoredText();
        const size_t n = std::min(stored.size(), kNameWidth);
        const auto& table = upperCase ? converter.toCp1251Upper() : converter.toCp1251();
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<char>(table[static_cast<unsigned char>(stored[i])]);
        return {out, n};
    }
    const std::string value = field.AsString();
    const size_t n = std::min(value.size(), kNameWidth);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(upperCase ? kUpperCase[static_cast<unsigned char>(value[i])]
                                             : value[i]);
    return {out, n};
}

// Scans the text from the left and makes each pair of consecutive blanks
// one blank, going on after the pair (a run of n blanks keeps n/2 rounded
// up). Works in place; returns the new length.
size_t halveBlankPairs(char* text, size_t length) {
    const size_t first = std::string_view(text, length).find("  ");
    if (first == std::string_view::npos)
        return length;
    size_t out = first;
    for (size_t i = first; i < length; ++i) {
        const char c = text[i];
        if (c == ' ' && i + 1 < length && text[i + 1] == ' ')
            ++i;
        text[out++] = c;
    }
    return out;
}

} // namespace

std::string NormalizeName(std::string_view name) {
    char buffer[kNameWidth];
    const size_t n = std::min(name.size(), kNameWidth);
    for (size_t i = 0; i < n; ++i)
        buffer[i] = static_cast<char>(kUpperCase[static_cast<unsigned char>(name[i])]);
    return std::string(buffer, halveBlankPairs(buffer, n));
}

bool PassesRegionFilter(std::string_view code, std::string_view regionCode, bool keepUpperLevels) {
    code = code.substr(0, std::min(code.size(), kNameWidth));
    if (code.substr(0, 2) == regionCode)
        return true;
    return keepUpperLevels && code.size() >= 11 && code.substr(8, 3) == "000";
}

int64_t ReadNames(AppState& s, CollatedTextSet& names, const std::string& tableName) {
    TDbfTable& table = s.tblDBF;
    table.Close();
    table.FilePath = s.ui.boxes().dbfPath;
    table.TableName = tableName;
    table.Open();
    const int64_t recordCount = table.RecordCount();
    s.ui.setRecCount(std::to_string(recordCount));
    const TDbfField* codeField = s.RegionOnly ? table.FindField("CODE") : nullptr;
    s.ui.progressStart(static_cast<int>(std::min<int64_t>(recordCount, INT32_MAX)));
    int64_t records = 0;
    const CodePageConverter& converter = table.TextConverter();
    char name[kNameWidth];
    char code[kNameWidth];
    try {
        const TDbfField& nameField = table.FieldByName("NAME");
        for (; !table.Eof(); table.Next()) {
            ++records;
            if (records % kProgressStep == 0) {
                s.ui.setCount(std::to_string(records));
                s.ui.PumpMessages();
                s.ui.progressSet(static_cast<int>(std::min<int64_t>(records, INT32_MAX)));
            }
            if (codeField && !PassesRegionFilter(fieldText(*codeField, converter, false, code),
                                                 s.RegionCode, s.KeepUpperLevels))
                continue;
            const std::string_view upper = fieldText(nameField, converter, true, name);
            names.Add(std::string_view(name, halveBlankPairs(name, upper.size())));
        }
    } catch (...) {
        s.ui.progressHide();
        table.Close();
        throw;
    }
    s.ui.progressHide();
    table.Close();
    return records;
}

void BuildNameList(AppState& s, const std::string& outPath) {
    CollatedTextSet names;
    int64_t records = 0;
    auto finish = [&] {
        s.KeepUpperLevels = false;
        s.ui.setBusyCursor(false);
        s.ui.logLine(W("Найдено ") + std::to_string(names.Count()) + W(" имен в ") +
                     std::to_string(records) + W(" наименованиях"));
    };
    s.ui.setBusyCursor(true);
    try {
        s.KeepUpperLevels = s.RegionOnly;
        records = ReadNames(s, names, "KLADR.DBF");
        s.KeepUpperLevels = false;
        records += ReadNames(s, names, "STREET.DBF");

        // The file is created only now, so a failed read leaves an earlier
        // NAMES.TXT as it was.
        CheckedWriter file(outPath);
        WriteColumnLines(file, names.Sorted(), static_cast<int>(kNameWidth));
        file.Close();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace tolvenka
