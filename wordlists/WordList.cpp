#include "wordlists/WordList.h"

#include "app/AppState.h"
#include "app/Encoding.h"
#include "wordlists/TextFiles.h"
#include "wordlists/WordLst.h"

#include <algorithm>
#include <string_view>

namespace tolvenka {
namespace {

// Characters of a NAMES.TXT line that hold the name.
constexpr size_t kNameLineWidth = 40;
// Words longer than this count with this length for the word width.
constexpr size_t kMaxCountedWordLength = 40;
// Columns of a SOCRBASE.TXT line: SCNAME (characters 6 to 15) and
// SOCRNAME (characters 16 to 44).
constexpr size_t kShortNameOffset = 5;
constexpr size_t kShortNameWidth = 10;
constexpr size_t kFullNameOffset = 15;
constexpr size_t kFullNameWidth = 29;

constexpr int kProgressStep = 100;

void addWords(CollatedTextSet& words, TNameWords& split, std::string_view text) {
    SplitName(split, text);
    for (const TNameWord& word : split)
        words.Add(word.text());
}

std::string_view column(std::string_view line, size_t offset, size_t width) {
    if (offset >= line.size())
        return {};
    return line.substr(offset, width);
}

// Reads a text file line by line with the progress convention: the expected
// total in lblRecCount and as the bar's maximum, the running count every 100
// lines. The bar is hidden however the walk ends.
template <typename LineHandler>
int64_t walkLines(UiHost& ui, const std::string& path, int expectedTotal, LineHandler onLine) {
    LineReader reader(path);
    ui.setRecCount(std::to_string(expectedTotal));
    ui.progressStart(expectedTotal);
    int64_t lines = 0;
    try {
        std::string_view line;
        while (reader.Next(line)) {
            ++lines;
            if (lines % kProgressStep == 0) {
                ui.setCount(std::to_string(lines));
                ui.PumpMessages();
                ui.progressSet(static_cast<int>(std::min<int64_t>(lines, INT32_MAX)));
            }
            onLine(line);
        }
    } catch (...) {
        ui.progressHide();
        throw;
    }
    ui.progressHide();
    return lines;
}

std::string replaceExtension(const std::string& path, const std::string& extension) {
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return path + extension;
    return path.substr(0, dot) + extension;
}

struct WordListKind {
    const char* sourceFile; // in the text directory
    int minWidth;
    const char* tableName;
    const char* fileName; // as the server sees it
    int64_t (*read)(UiHost&, CollatedTextSet&, const std::string&);
};

void buildWordList(UiHost& ui, const std::string& listPath, const WordListKind& kind) {
    CollatedTextSet words;
    int64_t lines = 0;
    int width = 0;
    auto logSummary = [&] {
        ui.setBusyCursor(false);
        ui.logLine(W("Найдено ") + std::to_string(words.Count()) + W(" cлов макс. длиной ") +
                   std::to_string(width) + W(" в ") + std::to_string(lines) + W(" именах"));
    };
    ui.setBusyCursor(true);
    try {
        lines = kind.read(ui, words, joinPath(ui.boxes().extPath, kind.sourceFile));
        const std::vector<std::string_view> sorted = words.Sorted();
        size_t lmax = 0;
        for (std::string_view word : sorted)
            lmax = std::max(lmax, std::min(word.size(), kMaxCountedWordLength));
        ui.logLine("Lmax = " + std::to_string(lmax));
        width = std::max(static_cast<int>(lmax), kind.minWidth);

        CheckedWriter sql(replaceExtension(listPath, ".SQL"));
        sql.Write(ExternalWordTableSql(kind.tableName, kind.fileName, width));
        sql.Close();

        CheckedWriter list(listPath);
        WriteColumnLines(list, sorted, width);
        list.Close();
    } catch (...) {
        logSummary();
        throw;
    }
    logSummary();
}

} // namespace

int64_t ReadNameWords(UiHost& ui, CollatedTextSet& words, const std::string& path) {
    TNameWords split;
    return walkLines(ui, path, 150000, [&](std::string_view line) {
        addWords(words, split, line.substr(0, std::min(line.size(), kNameLineWidth)));
    });
}

int64_t ReadAbbrWords(UiHost& ui, CollatedTextSet& words, const std::string& path) {
    TNameWords split;
    return walkLines(ui, path, 100, [&](std::string_view line) {
        addWords(words, split, column(line, kShortNameOffset, kShortNameWidth));
        addWords(words, split, column(line, kFullNameOffset, kFullNameWidth));
    });
}

std::string ExternalWordTableSql(const std::string& tableName, const std::string& fileName,
                                 int width) {
    // The literal opened at the end of the third line holds exactly the CR LF
    // that ends it, so the CRLF column's default is the list file's line end.
    return "CREATE TABLE " + tableName + " EXTERNAL '" + fileName + "' (\r\n" + "    NAM   CHAR(" +
           std::to_string(width) + "),\r\n" + "    CRLF  CHAR(2) DEFAULT '\r\n" + "'\r\n" +
           ");\r\n";
}

void BuildWordList(UiHost& ui, const std::string& listPath) {
    static const WordListKind kind{"NAMES.TXT", 26, "EXTWORDS", "WORDS.TXT", &ReadNameWords};
    buildWordList(ui, listPath, kind);
}

void BuildAbbrWordList(UiHost& ui, const std::string& listPath) {
    static const WordListKind kind{"SOCRBASE.TXT", 16, "EXTWSOCR", "WSOCR.TXT", &ReadAbbrWords};
    buildWordList(ui, listPath, kind);
}

} // namespace tolvenka
