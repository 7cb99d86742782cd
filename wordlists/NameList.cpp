#include "wordlists/NameList.h"

#include "app/Encoding.h"
#include "dbf/FormatValue.h"
#include "wordlists/TextFiles.h"

#include <algorithm>

namespace tolvenka {
namespace {

constexpr int kProgressStep = 100;

// Writes the normal form into `out` (room for 40 characters) and returns
// its length.
size_t normalizeNameInto(char* out, std::string_view name) {
    name = name.substr(0, std::min(name.size(), kNameWidth));
    size_t length = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == ' ' && i + 1 < name.size() && name[i + 1] == ' ')
            ++i; // the pair gives one blank; scanning goes on after it
        out[length++] = static_cast<char>(c >= 224 ? c - 32 : c);
    }
    return length;
}

} // namespace

std::string NormalizeName(std::string_view name) {
    char buffer[kNameWidth];
    return std::string(buffer, normalizeNameInto(buffer, name));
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
    char name[kNameWidth];
    try {
        const TDbfField& nameField = table.FieldByName("NAME");
        for (; !table.Eof(); table.Next()) {
            ++records;
            if (records % kProgressStep == 0) {
                s.ui.setCount(std::to_string(records));
                s.ui.PumpMessages();
                s.ui.progressSet(static_cast<int>(std::min<int64_t>(records, INT32_MAX)));
            }
            if (codeField &&
                !PassesRegionFilter(codeField->AsString(), s.RegionCode, s.KeepUpperLevels))
                continue;
            names.Add(std::string_view(name, normalizeNameInto(name, nameField.AsString())));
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
        char line[kNameWidth + 2];
        line[kNameWidth] = '\r';
        line[kNameWidth + 1] = '\n';
        for (std::string_view name : names.Sorted()) {
            FormatValueInto(line, name, static_cast<int>(kNameWidth), true);
            file.Write(std::string_view(line, sizeof line));
        }
        file.Close();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace tolvenka
