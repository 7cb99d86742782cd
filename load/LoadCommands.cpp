/*
 * Three database commands on qEdit and the application state. The data load runs five INSERT or
 * UPDATE statements with auto-commit, then three selectable procedures without it, logging a
 * failed step and going on to the next. The update runs one procedure and one UPDATE, with no
 * error handling of its own. The OKATO load fills CLATD only when it is empty, from the extkladr
 * and extstreet tables, then completes its codes with a procedure or with two UPDATE statements
 * depending on s.DbVersion.
 */
#include "load/LoadCommands.h"

#include "app/Encoding.h"
#include "db/Connection.h"
#include "load/ResultLine.h"

#include <memory>

namespace tolvenka {

namespace {

struct StatementStep {
    const char* title;
    const char* sql;
    const char* errorPrefix;
};

// The order matters: the third and fifth steps look up IDS in CLSOCR, filled by the second, and
// the fourth and fifth read the CLABBR rows the third wrote.
const StatementStep kStatementSteps[] = {
    {"Создается список наименований",
     "INSERT INTO CLNAME (NAME) SELECT DISTINCT E.NAM FROM EXTNAMES E order by E.NAM",
     "Ошибка при вставке списка наименований"},
    {"Создается список сокращений",
     "INSERT INTO CLSOCR (SOCR) SELECT DISTINCT E.SCNAME FROM EXTSOCR E order by E.SCNAME",
     "Ошибка при вставке списка сокращений: "},
    {"Копируются данные из списка сокращений",
     "INSERT  INTO CLABBR (socr, ids, fullname) SELECT DISTINCT E.SCNAME,(SELECT S.IDS FROM "
     "CLSOCR S WHERE E.SCNAME=S.SOCR),E.SOCRNAME FROM EXTSOCR E order by E.SCNAME",
     "Ошибка при вставке списка сокращений"},
    {"Перенос кодов в список сокращений",
     "Update CLABBR a set a.CODSOCR=(select min(s.KOD_T_ST) from EXTSOCR s where "
     "a.SOCR=s.SCNAME)",
     "Ошибка при обновлении"},
    {"Добавление наименований из списка сокращений",
     "INSERT INTO CLABBR (socr, ids, fullname, codsocr) SELECT DISTINCT "
     "CAST(SUBSTRING(GETWORD(E.FULLNAME,1,32) FROM 1 FOR 10) as CHAR(10)),(SELECT S.IDS FROM "
     "CLSOCR S WHERE E.SOCR=S.SOCR) IDS, E.FULLNAME, E.CODSOCR FROM CLABBR E\r\n"
     "WHERE GETWORD(E.FULLNAME,2,32)='' AND E.SOCR<>E.FULLNAME",
     "Ошибка при добавлении наименований списка сокращений"},
};

struct ProcedureStep {
    const char* title;
    const char* sql;
};

const ProcedureStep kProcedureSteps[] = {
    {"Перенос данных из таблицы KLADR", "select * from UPDATE_KLADR"},
    {"Перенос данных из таблицы STREET", "select * from UPDATE_STREET"},
    {"Обновление индексов по данным из таблицы DOMA", "select * from UPDATE_IDX_DOMA"},
};

// Executes a selectable procedure on st and logs its result row, if any.
void runProcedure(AppState& s, Statement& st, const char* sql) {
    // The statement is left open so its result row can be read; every caller closes it afterwards.
    st.SetSQL(sql);
    st.Execute();
    if (!st.Eof())
        s.ui.logLine(procedureResultLine(st));
}

} // namespace

void btnLoadDataClick(AppState& s) {
    EnsureConnected(s);
    BusyButton busy(s.ui, Button::LoadData, true);
    s.ui.logClear();
    s.ui.logLine(W("  == ЗАГРУЗКА ДАННЫХ =="));

    bool first = true;
    for (const StatementStep& step : kStatementSteps) {
        s.ui.logLine(W(step.title));
        try {
            s.qEdit.Close();
            // Auto-commit is switched on only before the first step, and the later steps keep it
            // on the same qEdit; if Close throws first, first stays true and the next step sets
            // it.
            if (first)
                s.qEdit.setOption(qoAutoCommit, true);
            first = false;
            s.qEdit.SetSQL(W(step.sql));
            s.qEdit.Execute();
        } catch (const std::exception& e) {
            s.ui.logLine(W(step.errorPrefix) + e.what());
        }
    }

    first = true;
    for (const ProcedureStep& step : kProcedureSteps) {
        s.ui.logLine(W(step.title));
        try {
            s.qEdit.Close();
            // Auto-commit is turned off once for all three procedures.
            if (first)
                s.qEdit.setOption(qoAutoCommit, false);
            first = false;
            runProcedure(s, s.qEdit, step.sql);
        } catch (const std::exception&) {
            // Only a fixed line is logged here; the exception's text is dropped.
            s.ui.logLine(W("Ошибка в процедуре переноса"));
        }
    }
    s.qEdit.Close();
    s.ui.logLine(W("Все"));
}

void btnUpdateDataClick(AppState& s) {
    EnsureConnected(s);
    BusyButton busy(s.ui, Button::UpdateData, true);
    s.ui.logLine(W("  == Обновление данных =="));
    s.ui.logLine(W("Исправление не соответствующих региону п/индексов по данным из УФПС"));
    s.qEdit.Close();
    s.qEdit.setOption(qoAutoCommit, false);
    runProcedure(s, s.qEdit, "select * from COR_REGN_IDX");
    s.qEdit.Close();

    s.ui.logLine(W("Расширение диапазона п/индексов нас.пунктов"));
    s.qEdit.Close();
    s.qEdit.setOption(qoAutoCommit, true);
    // With auto-commit on, each row with codstreet 0 gets the largest idxmax of all rows sharing
    // its four codes, so rows with 101000 and 101050 leave it at 101050.
    s.qEdit.SetSQL("update cladr2 c set c.idxmax=(select max(a.idxmax) from cladr2 a where "
                   "c.CODREG=a.CODREG and c.CODDISTR=a.CODDISTR and c.CODTOWN=a.CODTOWN and "
                   "c.CODPUNKT=a.CODPUNKT) WHERE c.codstreet=0");
    s.qEdit.Execute();
    s.ui.logLine("  OK");
    s.qEdit.Close();
    s.ui.logLine(W("Все"));
}

void btnOKATOClick(AppState& s) {
    EnsureConnected(s);
    if (!s.ui.Confirm(W("Загрузить в БД коды ОКАТО из текстовых файлов?")))
        return;

    // The finishing step runs on every way out, before an error is shown.
    struct Finish {
        AppState& s;
        ~Finish() {
            s.ui.setButtonEnabled(Button::OKATO, true);
            s.ui.setBusyCursor(false);
            s.ui.logLine(W("<Коды ОКАТО загружены>"));
        }
    };
    s.ui.setButtonEnabled(Button::OKATO, false);
    s.ui.setBusyCursor(true);
    // Declared after the button is disabled, so it re-enables it on the early returns below and on
    // any exception.
    Finish finish{s};
    // Released before the finishing step's log line, as the command's own.
    auto reader = std::make_unique<Statement>(s.IBDatabase1, &s.trRead,
                                              qoStartTransaction | qoTrimCharFields);
    auto writer = std::make_unique<Statement>(s.IBDatabase1, &s.trWrite,
                                              qoStartTransaction | qoAutoCommit | qoTrimCharFields);

    // -1 marks a failed count so it can be told apart from an empty table.
    int32_t count = -1;
    try {
        reader->SetSQL("SELECT COUNT(*) FROM CLATD");
        reader->Execute();
        count = reader->Eof() ? 0 : reader->FieldAsInteger(0);
    } catch (const std::exception&) {
        count = -1;
    }
    // Closed outside the try so the statement is closed whether the count failed or not.
    reader->Close();
    if (count < 0) {
        s.ui.ShowInfo(W("Ошибка при доступе к таблице clatd!"));
        return;
    }
    if (count > 0) {
        s.ui.ShowInfo(W("Таблица clatd c кодами ОКАТО непуста!"));
        return;
    }

    try {
        // A missing procedure or a failed lookup leaves DbVersion as it was, which another command
        // may already have raised, for instance to 43 in btnCreateSListClick.
        reader->SetSQL("select RDB$PROCEDURE_NAME from RDB$PROCEDURES where "
                       "RDB$PROCEDURE_NAME='UPDATE_CLATD'");
        reader->Execute();
        if (!reader->Eof())
            s.DbVersion = 41;
    } catch (const std::exception&) {
    }
    reader->Close();

    // count is 0 here, since every other value returned above.
    s.ui.logLine(W("Обработка кодов ОКАТО: ") + std::to_string(count));

    s.ui.logLine(W("Вставка данных из KLADR.TXT"));
    // One row per group of cregn, cdist, ctown and cpnkt, with cstrt 0 and the group's smallest
    // ocatd.
    writer->SetSQL(std::vector<std::string>{
        "INSERT INTO clatd (cregn, cdist, ctown, cpnkt, cstrt, catd)",
        "SELECT k.cregn, k.cdist, k.ctown, k.cpnkt, 0, min(k.ocatd) FROM extkladr k",
        "group by k.cregn, k.cdist, k.ctown, k.cpnkt"});
    writer->Execute();
    writer->Close();
    s.ui.logLine("OK");

    s.ui.logLine(W("Вставка данных из STREET.TXT"));
    writer->SetSQL(std::vector<std::string>{
        "INSERT INTO clatd (cregn, cdist, ctown, cpnkt, cstrt, catd)",
        "SELECT k.cregn, k.cdist, k.ctown, k.cpnkt, k.cstrt, min(k.ocatd) FROM extstreet k",
        "group by k.cregn, k.cdist, k.ctown, k.cpnkt, k.cstrt"});
    writer->Execute();
    writer->Close();
    s.ui.logLine("OK");

    // With the procedure present, auto-commit is turned off for its call.
    if (s.DbVersion >= 41) {
        s.ui.logLine(W("Обновление кодов ОКАТО процедурой по данным из KLADR и STREET"));
        writer->setOption(qoAutoCommit, false);
        runProcedure(s, *writer, "select * from UPDATE_CLATD");
        writer->Close();
    } else {
        // Without the procedure: first fill empty catd from the largest extstreet ocatd for the
        // same five codes, then let rows with cstrt above 0 still empty take the catd of their
        // cstrt 0 row, which the extkladr insert created.
        writer->SetSQL(std::vector<std::string>{
            "UPDATE clatd a set catd=", "(SELECT max(k.ocatd) FROM extstreet k",
            "WHERE k.cregn=a.cregn and k.cdist=a.cdist and k.ctown=a.ctown and "
            "k.cpnkt=a.cpnkt and k.cstrt=a.cstrt",
            "group by k.cregn, k.cdist, k.ctown, k.cpnkt, k.cstrt)",
            "WHERE (catd IS NULL or catd='')"});
        writer->Execute();
        writer->Close();
        s.ui.logLine(W("Обновление по данным из STREET.TXT"));
        writer->SetSQL(std::vector<std::string>{
            "UPDATE clatd a set catd=", "(SELECT (k.catd) FROM CLATD k",
            "WHERE k.cregn=a.cregn and k.cdist=a.cdist and k.ctown=a.ctown and "
            "k.cpnkt=a.cpnkt and k.cstrt=0)",
            "WHERE a.cstrt>0 and (catd IS NULL or catd='')"});
        writer->Execute();
        writer->Close();
        s.ui.logLine(W("Обновление данных в CLATD"));
    }
}

} // namespace tolvenka
