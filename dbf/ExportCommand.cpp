/*
 * Exports the KLADR DBF tables to text files. btnCopyTextClick sets the region filter in AppState
 * and calls ExportTable for four tables in order. ExportTable opens each one as s.tblDBF and hands
 * it to ExportRecords. That function writes a schema file, then one line for each live record that
 * passes the filter, while updating progress. The flags in AppState are read per table, and
 * KeepUpperLevels is set only around the KLADR export.
 */
#include "dbf/ExportCommand.h"

#include "app/AppState.h"
#include "app/Encoding.h"
#include "dbf/CodePageConverter.h"
#include "dbf/FixedWidthRecord.h"
#include "dbf/SchemaFile.h"
#include "dbf/TextFileWriter.h"

#include <algorithm>
#include <climits>

namespace tolvenka {
namespace {

// The UI is updated and messages are pumped once every 200 records rather than for each record.
constexpr int64_t kProgressStep = 200;
// Codes are compared only on their first 63 characters; this also sizes the conversion buffer.
constexpr size_t kMaxCodeLength = 63;

int progressValue(int64_t n) {
    return static_cast<int>(std::min<int64_t>(n, INT_MAX));
}

std::string textFileName(const std::string& tableFileName) {
    const size_t dot = tableFileName.find_last_of('.');
    // "KLADR.DBF" gives "KLADR.TXT"; a name with no dot gets ".TXT" appended.
    return (dot == std::string::npos ? tableFileName : tableFileName.substr(0, dot)) + ".TXT";
}

// The CODE value of the current record as Windows-1251 text, at most its
// first 63 characters. Text of single-byte code pages is converted into
// `buffer` without a temporary string.
std::string_view codeText(const TDbfTable& table, const TDbfField& field,
                          char (&buffer)[kMaxCodeLength], std::string& scratch) {
    const CodePageConverter& converter = table.TextConverter();
    // For single-byte code pages, each stored byte is mapped through the table's byte table, so
    // there is no allocation per record.
    if (field.Kind == ftString && converter.isByteTable()) {
        const std::string_view stored = field.StoredText();
        const size_t n = std::min(stored.size(), kMaxCodeLength);
        const unsigned char* map = converter.toCp1251().data();
        for (size_t k = 0; k < n; ++k)
            buffer[k] = static_cast<char>(map[static_cast<unsigned char>(stored[k])]);
        return std::string_view(buffer, n);
    }
    // Other kinds or code pages go through AsString. The returned view points into `scratch`, so
    // it is valid only until the next call.
    scratch = field.AsString();
    return std::string_view(scratch).substr(0, std::min(scratch.size(), kMaxCodeLength));
}

// Resets KeepUpperLevels on every way out of the command.
struct UpperLevelsReset {
    AppState& s;
    ~UpperLevelsReset() { s.KeepUpperLevels = false; }
};

} // namespace

// Compares the first two characters: code "7700000000000" is in region "77". An empty or
// one-character region never matches a code of two or more characters.
bool CodeInRegion(std::string_view code, std::string_view regionCode) {
    return code.substr(0, std::min<size_t>(code.size(), kMaxCodeLength)).substr(0, 2) == regionCode;
}

bool CodeIsUpperLevel(std::string_view code, bool keepUpperLevels) {
    code = code.substr(0, std::min<size_t>(code.size(), kMaxCodeLength));
    // Characters 8 to 10 must be "000". "7700000000000" qualifies, while "7700000100500" has "005"
    // there and does not.
    return keepUpperLevels && code.size() >= 11 && code.substr(8, 3) == "000";
}

void ExportRecords(AppState& s, const std::string& textPath) {
    TDbfTable& table = s.tblDBF;
    WriteSchemaFile(table, textPath);
    TextFileWriter out;
    out.Create(textPath);
    s.ui.progressStart(progressValue(table.RecordCount()));
    try {
        table.First();
        const TColumnTable columns = BuildColumns(table);
        // Without the region filter, or without a CODE field, codeField stays null and every
        // record is written.
        const TDbfField* codeField = s.RegionOnly ? table.FindField("CODE") : nullptr;
        // Copied once per table so the loop does not read AppState for each record.
        const std::string regionCode = s.RegionCode;
        const bool keepUpperLevels = s.KeepUpperLevels;
        int64_t counter = 0;
        char codeBuffer[kMaxCodeLength];
        std::string scratch;
        while (!table.Eof()) {
            ++counter;
            if (counter % kProgressStep == 0) {
                s.ui.setRecCount(std::to_string(counter));
                s.ui.PumpMessages();
                s.ui.progressSet(progressValue(counter));
            }
            bool keep = true;
            if (codeField) {
                const std::string_view code = codeText(table, *codeField, codeBuffer, scratch);
                keep = CodeInRegion(code, regionCode) || CodeIsUpperLevel(code, keepUpperLevels);
            }
            if (keep)
                WriteRecordLine(out, table, columns);
            table.Next();
        }
    } catch (...) {
        // The progress bar is hidden on failure too, before the exception reaches the caller.
        s.ui.progressHide();
        throw; // the writer keeps what was written so far
    }
    s.ui.progressHide();
    // The writer is closed explicitly only after a complete export.
    out.Close();
}

void ExportTable(AppState& s, const std::string& tableFileName) {
    s.ui.setRecCount(tableFileName);
    TDbfTable& table = s.tblDBF;
    table.Close();
    const Boxes boxes = s.ui.boxes();
    table.FilePath = boxes.dbfPath;
    table.TableName = tableFileName;
    try {
        table.Open();
        // Only a warning: the export goes on with whatever structure KLADR.DBF has.
        if (tableFileName == "KLADR.DBF" && table.FieldCount() != 8)
            s.ui.ShowInfo(W("Структура таблиц отличается от ожидаемой!"));
        s.ui.setCount(std::to_string(table.RecordCount()));
        ExportRecords(s, joinPath(boxes.extPath, textFileName(tableFileName)));
    } catch (...) {
        // Closes the shared table on failure as well, so the next export starts from a closed
        // table.
        table.Close();
        throw;
    }
    table.Close();
}

void btnCopyTextClick(AppState& s) {
    const Boxes boxes = s.ui.boxes();
    std::string suffix;
    if (boxes.regionOnly) {
        // Only the first two characters of the region box are used; a shorter entry is kept whole.
        s.RegionCode = boxes.region.substr(0, std::min<size_t>(2, boxes.region.size()));
        s.RegionOnly = true;
        suffix = W(" по региону ") + s.RegionCode;
    } else {
        s.RegionOnly = false;
    }
    if (s.ui.Confirm(W("Выгрузить содержимое DBF файлов БД КЛАДР в текстовые файлы") + suffix +
                     "?")) {
        // Declared before the exports, so an exception from any table still leaves KeepUpperLevels
        // false.
        UpperLevelsReset reset{s};
        s.KeepUpperLevels = false;
        ExportTable(s, "SOCRBASE.DBF");
        // Upper-level rows are kept only for KLADR.DBF, and only when a region is selected.
        s.KeepUpperLevels = s.RegionOnly;
        ExportTable(s, "KLADR.DBF");
        s.KeepUpperLevels = false;
        ExportTable(s, "STREET.DBF");
        ExportTable(s, "DOMA.DBF");
    }
    // Shown whether or not the export was confirmed; it is not reached if an export throws.
    s.ui.ShowInfo(W("Поместите выгруженные файлы в доступный для сервера каталог!"));
}

} // namespace tolvenka
