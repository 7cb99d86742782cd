/*
 * Button handlers. One reads the region filter from the form and builds NAMES.TXT, then WORDS.TXT,
 * in the extPath folder. The other builds WSOCR.TXT there.
 */
#include "wordlists/ListCommands.h"

#include "app/Encoding.h"
#include "wordlists/NameList.h"
#include "wordlists/WordList.h"

namespace tolvenka {

void btnNameListClick(AppState& s) {
    const Boxes boxes = s.ui.boxes();
    if (boxes.regionOnly) {
        // Only the first two characters of the region box are kept as the code.
        s.RegionCode = boxes.region.substr(0, 2);
        s.RegionOnly = true;
    } else {
        s.RegionOnly = false;
    }
    s.ui.logLine(W("== Создание списка имен из наименований =="));
    BuildNameList(s, joinPath(s.ui.boxes().extPath, "NAMES.TXT"));
    // "cлов" starts with a Latin c in this line.
    s.ui.logLine(W("== Создание списка cлов из имен =="));
    BuildWordList(s.ui, joinPath(s.ui.boxes().extPath, "WORDS.TXT"));
    s.ui.ShowInfo(W("Поместите полученные файлы NAMES.TXT и WORDS.TXT в доступный для сервера "
                    "каталог!"));
}

void btnWordListClick(AppState& s) {
    BuildAbbrWordList(s.ui, joinPath(s.ui.boxes().extPath, "WSOCR.TXT"));
    s.ui.ShowInfo("OK");
}

} // namespace tolvenka
