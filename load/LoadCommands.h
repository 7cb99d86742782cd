#pragma once
// Filling and correcting the classifier database from the external tables:
// "Загрузить данные", "Обновить данные" and "Коды ОКАТО".
#include "app/AppState.h"

namespace tolvenka {

void btnLoadDataClick(AppState& s);
void btnUpdateDataClick(AppState& s);
void btnOKATOClick(AppState& s);

} // namespace tolvenka
