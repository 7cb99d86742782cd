#pragma once
// The word cross-reference tables: "Список слов в именах" (CLWORDS, WLIST)
// and "Список сокр." (SLIST).
#include "app/AppState.h"

namespace tolvenka {

void btnCreateWListClick(AppState& s);
void btnCreateSListClick(AppState& s);

} // namespace tolvenka
