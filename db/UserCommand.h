#pragma once
// The "Пользователь" button: registers the account OPER on the server.
#include "app/AppState.h"

namespace tolvenka {

void btnAddUserClick(AppState& s);

} // namespace tolvenka
