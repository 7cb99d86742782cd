#pragma once
// The "Статистика" button: appends the schema version and row counts to the log.
#include "app/AppState.h"

namespace tolvenka {

void btnInfoClick(AppState& s);

} // namespace tolvenka
