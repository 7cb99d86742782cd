#pragma once
// The Setup page's list commands: "Список наим. и слов" writes NAMES.TXT,
// WORDS.TXT and WORDS.SQL; "Список сокр. слов" writes WSOCR.TXT and WSOCR.SQL.
#include "app/AppState.h"

namespace tolvenka {

void btnNameListClick(AppState& s);
void btnWordListClick(AppState& s);

} // namespace tolvenka
