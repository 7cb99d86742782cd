/*
 * Writes a statistics report on the database to the log: a header, the schema version when an
 * SLIST relation exists, then the row count of each table in a fixed list, and finally a "<>"
 * line. Every count reuses the one query object qInfo, which is set, executed, read and closed
 * before the next count starts. A failure on one of the first four tables propagates out and ends
 * the report early. The later tables log an error line instead and the report goes on.
 */
#include "db/StatsCommand.h"

#include "app/Encoding.h"
#include "db/Connection.h"

#include <cstdio>

namespace tolvenka {

namespace {

// Pads the count on the left to at least six columns, so 42 becomes "    42". Longer numbers are
// kept whole, and 32 bytes holds any int32_t.
std::string countLine(int32_t count) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6d", count);
    return buf;
}

// Counts one table on qInfo, appending the count line when a row comes back.
void countInto(AppState& s, const std::string& table) {
    s.qInfo.SetSQL("select count(*) from " + table);
    s.qInfo.Execute();
    if (!s.qInfo.Eof())
        s.ui.logLine(countLine(s.qInfo.FieldAsInteger(0)));
    s.qInfo.Close();
}

void countCaught(AppState& s, const std::string& table) {
    try {
        countInto(s, table);
    } catch (const std::exception&) {
        s.ui.logLine(W("*** Ошибка при обращении к таблице ***"));
    }
}

} // namespace

void btnInfoClick(AppState& s) {
    EnsureConnected(s);
    s.ui.logLine("");
    s.ui.logLine(W(" == Информация по БД CLADR =="));
    if (RelationExists(s, "SLIST")) {
        // An existing SLIST relation raises the version to at least 40, which also enables the
        // SLIST count at the end.
        if (s.DbVersion < 40)
            s.DbVersion = 40;
        s.ui.logLine(W(" == Версия ") + std::to_string(s.DbVersion) + " ==");
    }
    s.qInfo.Close();
    s.qInfo.setOption(qoAutoCommit, false);

    struct Row {
        const char* label;
        const char* table;
    };
    const Row uncaught[] = {
        {"Число имен", "CLNAME"},
        {"Число сокращений", "CLSOCR"},
        {"Число адресных объектов", "CLADR2"},
        {"Число кодов ОКАТО", "CLATD"},
    };
    for (const Row& row : uncaught) {
        s.ui.logLine(W(row.label));
        // Not caught here, so a missing table ends btnInfoClick with the exception.
        countInto(s, row.table);
    }
    const Row caught[] = {
        {"Число слов в таблице CLWORDS", "CLWORDS"},
        {"Число элементов имен в таблице WLIST", "WLIST"},
    };
    for (const Row& row : caught) {
        s.ui.logLine(W(row.label));
        countCaught(s, row.table);
    }
    // DbVersion can already be 40 or more without SLIST existing, so this count has its own
    // handler.
    if (s.DbVersion >= 40) {
        try {
            s.ui.logLine(W("Число элементов имен в таблице SLIST"));
            countInto(s, "SLIST");
        } catch (const std::exception&) {
            s.ui.logLine(W("*** Ошибка при обращении к таблице ***"));
        }
    }
    s.ui.logLine("<>");
}

} // namespace tolvenka
