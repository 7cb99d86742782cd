/*
 * Builds the .SCH path from a text file's path and writes the schema: a bracketed name, two fixed
 * header lines, then one line per field with its name, type word, width, size and starting offset.
 * splitTextPath serves both the path function and the writer, so the two agree on the file name.
 */
#include "dbf/SchemaFile.h"

#include "dbf/FixedWidthRecord.h"
#include "dbf/TextFileWriter.h"

#include <algorithm>

namespace tolvenka {
namespace {

struct SchemaName {
    std::string directory; // with its trailing separator, or empty
    std::string name;      // upper-cased, without extension
};

// Only '/' separates directories, and the extension is cut at the last dot of the file part:
// "/out/kladr.v2.txt" gives "/out/" and "KLADR.V2".
SchemaName splitTextPath(const std::string& textPath) {
    const size_t slash = textPath.find_last_of('/');
    SchemaName parts;
    std::string file = textPath;
    if (slash != std::string::npos) {
        parts.directory = textPath.substr(0, slash + 1);
        file = textPath.substr(slash + 1);
    }
    const size_t dot = file.find_last_of('.');
    if (dot != std::string::npos)
        file.erase(dot);
    for (char& c : file)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    parts.name = file;
    return parts;
}

} // namespace

std::string SchemaFilePath(const std::string& textPath) {
    const SchemaName parts = splitTextPath(textPath);
    return parts.directory + parts.name + ".SCH";
}

const char* SchemaTypeWord(TFieldType kind) {
    switch (kind) {
    case ftString:
        return "CHAR";
    case ftSmallint:
    case ftWord:
        return "NUMBER";
    case ftInteger:
        return "LONGINT";
    case ftBoolean:
        return "BOOL";
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return "FLOAT";
    case ftDate:
        return "DBIDATE";
    case ftTime:
        return "TIME";
    case ftDateTime:
        return "TIMESTAMP";
    default:
        return "";
    }
}

void WriteSchemaFile(const TDbfTable& table, const std::string& textPath) {
    const SchemaName parts = splitTextPath(textPath);
    TextFileWriter out;
    out.Create(parts.directory + parts.name + ".SCH");
    out.WriteLine("[" + parts.name + "]");
    out.WriteLine("FILETYPE = FIXED");
    out.WriteLine("CHARSET = ANCYRR");
    // Running start of each column; 64 bits keep the sum exact even for many wide fields.
    int64_t offset = 0;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TDbfField& field = table.Field(i);
        // A UNO field of size 4 is listed with width 2 and size 4, and the next field starts 2
        // bytes later.
        const int width = IsShortUnoField(field) ? 2 : std::min(field.Size, kMaxColumnWidth);
        const std::string word = SchemaTypeWord(field.Kind);
        if (!word.empty())
            out.WriteLine("Field" + std::to_string(i + 1) + "=" + field.Name + "," + word + "," +
                          std::to_string(width) + "," + std::to_string(field.Size) + "," +
                          std::to_string(offset));
        // Fields whose kind has no type word still advance the offset, so later lines count their
        // columns.
        offset += width;
    }
    out.Close();
}

} // namespace tolvenka
