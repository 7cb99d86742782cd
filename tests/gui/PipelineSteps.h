#pragma once
// The typical run on the small classifier fixture as a table of steps: the
// button a person presses, the command the command line runs for it, the
// questions answered Yes, and the boxes and log lines each step must show.
#include "app/AppState.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tolvenka {

// What the small fixture (tests/load/fixtures/small) must give, counted once
// from its rows in make_small.py and from the 148 records of SOCRBASE.DBF.
struct FixtureCounts {
    // KLADR.DBF has 7 records and STREET.DBF 5; upper-cased, with the double
    // blank of "Старое  Село" halved, ЁЛКИНО and ЛЕНИНА come twice.
    static constexpr int nameRecords = 12;
    static constexpr int names = 10;
    // The 12 letter and digit words of those names and the one-blank word
    // (between СТАРОЕ and СЕЛО, 8 and МАРТА, and after every padded name).
    // The longest, ВЛАДИМИРСКАЯ, has 12 letters; the list width is at least 26.
    static constexpr int words = 13;
    static constexpr int longestWord = 12;
    static constexpr int wordWidth = 26;
    // One word per name, three for СТАРОЕ СЕЛО and for 8 МАРТА.
    static constexpr int nameWordRows = 14;
    // Actual objects (code ending in 00): 6 of 7 in KLADR.DBF (the second
    // Ёлкино ends in 51) and 4 of 5 streets (Мира ends in 51).
    static constexpr int actualObjects = 6;
    static constexpr int actualStreets = 4;
    static constexpr int addressObjects = actualObjects + actualStreets;
    // Settlement groups of KLADR.DBF (both Ёлкино codes form one) and street
    // groups of STREET.DBF (8 Марта and Мира share a code): 6 + 4.
    static constexpr int okatoRows = 10;
    // SOCRBASE.DBF: 148 records with 104 distinct abbreviations, each with
    // one full name; 34 of those full names are one word other than the
    // abbreviation and become abbreviations of their own.
    static constexpr int abbrRecords = 148;
    static constexpr int abbreviations = 104;
    static constexpr int abbrRows = abbreviations + 34;
    // Words of the abbreviation and full-name columns: 182 distinct, the
    // longest of 16 characters (the list's minimum width as well).
    static constexpr int abbrWords = 182;
    static constexpr int longestAbbrWord = 16;
    static constexpr int abbrWordWidth = 16;
    // The 138 abbreviation texts hold 200 words; of them only СЕЛО (the
    // full name of "с") is a word of the names' dictionary.
    static constexpr int abbrTextWords = 200;
    static constexpr int abbrWordRows = 1;
};

// One expected line of Memo1: the exact text, or a pattern for lines whose
// numbers are the procedures' own business; `times` consecutive lines.
struct LogLine {
    QString text;
    bool pattern = false;
    int times = 1;
};

enum class Page { Setup, Execute };

// The script a "Загрузить SQL" step puts into the script box.
enum class Script { None, Ddl, WordsSql, WsocrSql };

// How the step leaves Memo1: lines appended to what it held, the log
// started afresh, or the loaded script shown in it.
enum class LogEffect { Appends, Restarts, ShowsScript };

struct PipelineStep {
    const char* name;   // the button's caption
    const char* button; // its object name
    Page page;
    void (*command)(AppState&);
    Script script = Script::None;
    QStringList questions; // each answered Yes
    QStringList infos;     // "{db}" the database path, "{n}" the statements loaded
    LogEffect log = LogEffect::Appends;
    std::vector<LogLine> lines;
};

const std::vector<PipelineStep>& pipelineSteps();

// Memo1's or a recorded log's text as lines (UTF-8); an empty text has none.
QStringList logLines(const std::string& cp1251);

// Whether `actual` is exactly the lines `expected` describes; `why` says
// where they part.
bool linesMatch(const QStringList& actual, const std::vector<LogLine>& expected, QString& why);

} // namespace tolvenka
