#include "script/ScriptCommands.h"

#include "app/AppState.h"
#include "app/Encoding.h"
#include "app/Errors.h"
#include "db/Connection.h"

namespace tolvenka {
namespace {

// StatementList[index], with the list's own error for a bad index.
const std::string& statementAt(const AppState& s, int index) {
    const std::vector<std::string>& list = s.scriptParser.StatementList;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        throw AppError("List index out of bounds (" + std::to_string(index) + ")");
    return list[static_cast<std::size_t>(index)];
}

// One statement through qCLADR, which commits it when it succeeds and sends
// the text unchanged (parameter markers included).
void executeStatement(AppState& s, const std::string& sql) {
    s.qCLADR.Close();
    s.qCLADR.SetSQL(sql);
    s.qCLADR.Execute();
    s.qCLADR.Close();
}

// Executes one statement of a batch; a failure is logged by the statement's
// index and text, and counted, but never stops the batch.
void executeLogged(AppState& s, int index, const std::string& sql, int& failures) {
    try {
        executeStatement(s, sql);
    } catch (...) {
        ++failures;
        s.ui.logLine("Error " + std::to_string(index) + " <");
        s.ui.logLine(sql);
        s.ui.logLine(">");
    }
}

void showBatchResult(AppState& s, int attempted, int failures) {
    s.ui.ShowInfo(W("Выполнено ") + std::to_string(attempted) + W(" операторов, ошибок: ") +
                  std::to_string(failures));
}

std::string trimRightBlanks(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.pop_back();
    return text;
}

} // namespace

void btnLoadSQLClick(AppState& s) {
    // Read first: a file that cannot be read leaves everything as it was.
    std::string text = loadScriptText(s.ui.boxes().sqlFile);
    s.ui.setMemoText(text);
    s.scriptParser.SetScript(s.ui.memoText());

    std::vector<std::string> items;
    items.reserve(s.scriptParser.StatementList.size());
    for (const std::string& statement : s.scriptParser.StatementList)
        items.push_back(statementItemText(statement));
    s.ui.setStatementItems(items);
}

void chkListSQLClick(AppState& s) {
    s.ui.setMemoText(statementAt(s, s.ui.currentStatementItem()));
}

void btnExecuteAllClick(AppState& s) {
    EnsureConnected(s);
    int count = s.scriptParser.StatementCount();
    s.ui.logClear();
    int failures = 0;
    for (int i = 0; i < count; ++i)
        executeLogged(s, i, statementAt(s, i), failures);
    showBatchResult(s, count, failures);
}

void btnExecSelectedClick(AppState& s) {
    EnsureConnected(s);
    s.ui.logClear();
    int attempted = 0;
    int failures = 0;
    int items = s.ui.statementItemCount();
    for (int i = 0; i < items; ++i) {
        if (!s.ui.statementItemChecked(i))
            continue;
        ++attempted;
        executeLogged(s, i, statementAt(s, i), failures);
    }
    showBatchResult(s, attempted, failures);
}

void btnExecSQL1Click(AppState& s) {
    EnsureConnected(s);
    std::string sql = trimRightBlanks(statementAt(s, s.ui.currentStatementItem()));
    executeStatement(s, sql);
    s.ui.ShowInfo("OK");
}

void btnExecMemoClick(AppState& s) {
    EnsureConnected(s);
    executeStatement(s, s.ui.memoText());
    s.ui.ShowInfo("OK");
}

} // namespace tolvenka
