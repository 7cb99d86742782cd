#pragma once
// The Execute page's script commands: load and split a script, show a
// statement, and execute all, the checked, one, or the text area's text.
#include "script/ScriptFile.h"

namespace tolvenka {

struct AppState;

void btnLoadSQLClick(AppState& s);
void chkListSQLClick(AppState& s);
void btnExecuteAllClick(AppState& s);
void btnExecSelectedClick(AppState& s);
void btnExecSQL1Click(AppState& s);
void btnExecMemoClick(AppState& s);

} // namespace tolvenka
