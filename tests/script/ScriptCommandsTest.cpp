// The Execute page's script commands: loading a script into the text area
// and the check list, showing a statement, and executing statements on a
// real embedded database.
#include "app/AppState.h"
#include "app/Encoding.h"
#include "db/Connection.h"
#include "script/ScriptCommands.h"
#include "tests/support/FirebirdTestEnv.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace tolvenka;
using Lines = std::vector<std::string>;

namespace {

// Each Session has its own host and state with a fresh database path. The database is created only
// by createDatabase, so tests that skip it run with no database.
struct Session {
    TestHost host;
    // state comes after host in declaration order, so host is built first and can be handed to
    // AppState.
    AppState state{host, testProgramDir()};

    Session() { host.values = testBoxes(newTestDatabasePath("script")); }

    bool run(void (*command)(AppState&)) {
        return runCommand(state, [&] { command(state); });
    }

    // Writes the script (UTF-8 source text, stored as Windows-1251) and
    // names it in the script box.
    void setScript(const std::string& utf8) {
        // The counter keeps every script in a process in a file of its own. Binary mode writes
        // "\n" unchanged, so any CRLF seen later comes from the loader.
        static int counter = 0;
        std::string path = testScratchDir() + "/script-" + std::to_string(++counter) + ".sql";
        std::ofstream(path, std::ios::binary) << W(utf8);
        host.values.sqlFile = path;
    }

    void createDatabase() {
        ASSERT_TRUE(run(btnCreateIBDatabaseClick)) << host.errors.at(0);
        // The creation message is dropped so later checks of infos see only the commands under
        // test.
        host.infos.clear();
    }

    // Column 0 of every row of a query run on qInfo (read committed, so it
    // sees only committed work).
    Lines query(const std::string& sql) {
        Lines rows;
        // The query is closed before use in case an earlier one left it open, and closed again
        // after reading.
        state.qInfo.Close();
        state.qInfo.SetSQL(sql);
        state.qInfo.Execute();
        for (; !state.qInfo.Eof(); state.qInfo.Next())
            rows.push_back(state.qInfo.FieldAsString(0));
        state.qInfo.Close();
        return rows;
    }
};

// The summary gives the statements attempted and how many failed, e.g. batchMessage(5, 1) for five
// run with one failure.
std::string batchMessage(int attempted, int failures) {
    return W("Выполнено ") + std::to_string(attempted) + W(" операторов, ошибок: ") +
           std::to_string(failures);
}

// ---- Loading and showing (no database) ----

TEST(LoadSQL, FillsTextAreaListAndSplitter) {
    Session s;
    // The script has a leading comment, a long first line, a statement spread over two lines and a
    // tab-indented last statement with no terminator.
    s.setScript("/* Таблицы */\nCREATE TABLE A_VERY_LONG_TABLE_NAME (N INTEGER);\n"
                "SELECT 1\nFROM RDB$DATABASE;\n\tINSERT INTO T VALUES (1)\n");
    ASSERT_TRUE(s.run(btnLoadSQLClick)) << s.host.errors.at(0);
    // The text area gets the file with each LF turned into CRLF.
    EXPECT_EQ(s.host.memo, W("/* Таблицы */\r\nCREATE TABLE A_VERY_LONG_TABLE_NAME (N "
                             "INTEGER);\r\nSELECT 1\r\nFROM RDB$DATABASE;\r\n\tINSERT INTO T "
                             "VALUES (1)\r\n"));
    // Each item is the statement's first line cut to 32 characters: "CREATE TABLE " is 13 and
    // "A_VERY_LONG_TABLE_N" is 19. The comment and the leading tab are not shown.
    EXPECT_EQ(s.host.items,
              (Lines{"CREATE TABLE A_VERY_LONG_TABLE_N", "SELECT 1", "INSERT INTO T VALUES (1)"}));
    // Every loaded statement starts out checked.
    EXPECT_EQ(s.host.checked, (std::vector<bool>{true, true, true}));
    // The parsed statements keep their full text without the terminator. The unterminated last one
    // keeps its trailing CRLF.
    EXPECT_EQ(s.state.scriptParser.StatementList,
              (Lines{"CREATE TABLE A_VERY_LONG_TABLE_NAME (N INTEGER)",
                     "SELECT 1\r\nFROM RDB$DATABASE", "INSERT INTO T VALUES (1)\r\n"}));
    EXPECT_TRUE(s.host.infos.empty());
    EXPECT_FALSE(s.state.IBDatabase1.IsConnected());

    // Clicking item 1 shows that statement, inner line break included, in the text area.
    s.host.current = 1;
    ASSERT_TRUE(s.run(chkListSQLClick));
    EXPECT_EQ(s.host.memo, "SELECT 1\r\nFROM RDB$DATABASE");
}

TEST(LoadSQL, UnreadableFileLeavesEverythingAsItWas) {
    Session s;
    // After SET TERM ^, the ";" belongs to the statement, so "A;B" is one statement.
    s.setScript("SET TERM ^ ;\nA;B^\n");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    const std::string memo = s.host.memo;

    s.host.values.sqlFile = testScratchDir() + "/no-such.sql";
    EXPECT_FALSE(s.run(btnLoadSQLClick));
    // A failed load reports the path and reason and leaves the text area, list and statements from
    // the earlier load.
    EXPECT_EQ(s.host.errors, Lines{"Cannot open file \"" + s.host.values.sqlFile +
                                   "\". No such file or directory."});
    EXPECT_EQ(s.host.memo, memo);
    EXPECT_EQ(s.host.items, Lines{"A;B"});
    EXPECT_EQ(s.state.scriptParser.StatementList, Lines{"A;B"});
}

TEST(LoadSQL, EmptyFileGivesEmptyListAndExecuteAllReportsNothing) {
    Session s;
    s.createDatabase();
    s.setScript("A;B");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    // Loading an empty file replaces the earlier two statements with none.
    s.setScript("");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    EXPECT_TRUE(s.host.items.empty());
    EXPECT_EQ(s.state.scriptParser.StatementCount(), 0);

    // Running an empty list connects to nothing and reports zero statements and zero errors.
    ASSERT_TRUE(s.run(btnExecuteAllClick));
    EXPECT_EQ(s.host.infos, Lines{batchMessage(0, 0)});
}

// ---- Execution on a real database ----

TEST(ExecuteAll, DdlScriptWithTerminatorSwitchCreatesItsObjects) {
    Session s;
    s.createDatabase();
    s.setScript(R"(/* Схема */
CREATE TABLE CLNAME (
  ID INTEGER NOT NULL PRIMARY KEY,
  NAME VARCHAR(40)  -- наименование
);
CREATE TABLE CLLOG (ID INTEGER, NOTE VARCHAR(20));
CREATE GENERATOR GEN_CLNAME;

SET TERM ^ ;
CREATE TRIGGER CLNAME_BI FOR CLNAME BEFORE INSERT AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_CLNAME, 1);
  INSERT INTO CLLOG (ID, NOTE) VALUES (NEW.ID, 'a;b');
END^

CREATE PROCEDURE NAMES_OF (PREFIX VARCHAR(40))
RETURNS (ID INTEGER, NAME VARCHAR(40))
AS
BEGIN
  /* every name; in key order */
  FOR SELECT ID, NAME FROM CLNAME WHERE NAME STARTING WITH :PREFIX ORDER BY ID
    INTO :ID, :NAME DO
    SUSPEND;
END^
set term ; ^

INSERT INTO CLNAME (NAME) VALUES ('Владимир');
INSERT INTO CLNAME (NAME) VALUES ('Вязники');
INSERT INTO CLNAME (NAME) VALUES ('Владимирская');
)");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    // The SET TERM lines are not items; the eight items are the statements between them.
    ASSERT_EQ(s.host.items,
              (Lines{"CREATE TABLE CLNAME (", "CREATE TABLE CLLOG (ID INTEGER, ",
                     "CREATE GENERATOR GEN_CLNAME", "CREATE TRIGGER CLNAME_BI FOR CLN",
                     "CREATE PROCEDURE NAMES_OF (PREFI", "INSERT INTO CLNAME (NAME) VALUES",
                     "INSERT INTO CLNAME (NAME) VALUES", "INSERT INTO CLNAME (NAME) VALUES"}));

    // All eight statements run with no failure and no log lines.
    ASSERT_TRUE(s.run(btnExecuteAllClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, Lines{batchMessage(8, 0)}) << s.host.logUtf8();
    EXPECT_TRUE(s.host.log.empty()) << s.host.logUtf8();

    // qInfo sees only committed work, so finding the objects here shows ExecuteAll committed them.
    EXPECT_EQ(s.query("select RDB$RELATION_NAME from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0 "
                      "order by 1"),
              (Lines{"CLLOG", "CLNAME"}));
    EXPECT_EQ(s.query("select RDB$GENERATOR_NAME from RDB$GENERATORS where RDB$GENERATOR_NAME = "
                      "'GEN_CLNAME'"),
              Lines{"GEN_CLNAME"});
    EXPECT_EQ(s.query("select RDB$TRIGGER_NAME from RDB$TRIGGERS where RDB$RELATION_NAME = "
                      "'CLNAME' and RDB$SYSTEM_FLAG = 0"),
              Lines{"CLNAME_BI"});
    // Procedure type 1: selectable.
    EXPECT_EQ(s.query("select RDB$PROCEDURE_TYPE from RDB$PROCEDURES where RDB$PROCEDURE_NAME = "
                      "'NAMES_OF'"),
              Lines{"1"});
    // The trigger ran with its inner statements, the quoted ";" intact.
    EXPECT_EQ(s.query("select NOTE || ID from CLLOG order by ID"), (Lines{"a;b1", "a;b2", "a;b3"}));
    // The name is converted with W, like the script's inserts. The procedure returns names by
    // prefix in key order, so "Вязники" is left out.
    EXPECT_EQ(s.query(W("select NAME from NAMES_OF('Влад')")),
              (Lines{W("Владимир"), W("Владимирская")}));
}

TEST(ExecuteAll, FailureIsLoggedCountedAndTheRestCommitted) {
    Session s;
    s.createDatabase();
    s.setScript("CREATE TABLE T5 (N INTEGER);\n"
                "INSERT INTO T5 VALUES (1);\n"
                "INSERT INTO NO_SUCH_TABLE\n  VALUES (2);\n"
                "INSERT INTO T5 VALUES (3);\n"
                "INSERT INTO T5 VALUES (4);\n");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    // The log line is there to show that a batch clears the log before it runs.
    s.host.logLine("old log line");

    // The failing statement at list index 2 is counted and logged, and the statements after it
    // still run and are committed.
    ASSERT_TRUE(s.run(btnExecuteAllClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, Lines{batchMessage(5, 1)});
    // The failed statement is logged line by line between "Error 2 <" and ">", without its
    // terminator.
    EXPECT_EQ(s.host.log, (Lines{"Error 2 <", "INSERT INTO NO_SUCH_TABLE", "  VALUES (2)", ">"}));
    EXPECT_EQ(s.query("select N from T5 order by N"), (Lines{"1", "3", "4"}));
}

TEST(ExecuteAll, FailedConnectionLogsEveryStatement) {
    Session s; // the database does not exist
    s.setScript("SELECT 1 FROM RDB$DATABASE;\nSELECT 2 FROM RDB$DATABASE;");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    // The command itself succeeds: each statement is counted as a failure and logged with its
    // index 0 and 1.
    ASSERT_TRUE(s.run(btnExecuteAllClick));
    EXPECT_EQ(s.host.infos, (Lines{W("Ошибка подключения к БД!"), batchMessage(2, 2)}));
    EXPECT_EQ(s.host.log, (Lines{"Error 0 <", "SELECT 1 FROM RDB$DATABASE", ">", "Error 1 <",
                                 "SELECT 2 FROM RDB$DATABASE", ">"}));
}

TEST(ExecuteAll, ParameterMarkersReachTheServerUnchanged) {
    Session s;
    s.createDatabase();
    // ":NAME" inside the procedure body must reach the server as written, both from the list and
    // from the text area.
    s.setScript("SET TERM ^ ;\n"
                "CREATE PROCEDURE ECHO (NAME VARCHAR(20)) RETURNS (R VARCHAR(20)) AS\n"
                "BEGIN\n  R = :NAME;\n  SUSPEND;\nEND^\n");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    ASSERT_TRUE(s.run(btnExecuteAllClick));
    EXPECT_EQ(s.host.infos, Lines{batchMessage(1, 0)}) << s.host.logUtf8();
    EXPECT_EQ(s.query("select R from ECHO('abc')"), Lines{"abc"});

    s.host.setMemoText("CREATE PROCEDURE ECHO2 (NAME INTEGER) RETURNS (R INTEGER) AS\r\n"
                       "BEGIN R = :NAME + 1; SUSPEND; END");
    ASSERT_TRUE(s.run(btnExecMemoClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.query("select R from ECHO2(41)"), Lines{"42"});
}

TEST(ExecSelected, RunsCheckedItemsAndLogsTheirListIndex) {
    Session s;
    s.createDatabase();
    s.setScript("CREATE TABLE TC (N INTEGER);\nINSERT INTO TC VALUES (1);\n"
                "INSERT INTO NOPE VALUES (2);\nINSERT INTO TC VALUES (3);");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    // Index 1 is unchecked, so its insert is skipped. Index 2 fails, leaving only the row from
    // index 3.
    s.host.checked = {true, false, true, true};
    s.host.logLine("old log line");

    ASSERT_TRUE(s.run(btnExecSelectedClick));
    EXPECT_EQ(s.host.infos, Lines{batchMessage(3, 1)});
    EXPECT_EQ(s.host.log, (Lines{"Error 2 <", "INSERT INTO NOPE VALUES (2)", ">"}));
    EXPECT_EQ(s.query("select N from TC"), Lines{"3"});

    // With nothing checked, the batch still clears the log and the text area and reports zero of
    // zero.
    s.host.checked = {false, false, false, false};
    s.host.logLine("old log line");
    ASSERT_TRUE(s.run(btnExecSelectedClick));
    EXPECT_EQ(s.host.infos.back(), batchMessage(0, 0));
    EXPECT_TRUE(s.host.log.empty());
    EXPECT_EQ(s.host.memo, "");
}

TEST(ExecSQL1, RunsTheCurrentItemWhateverItsCheckMark) {
    Session s;
    s.createDatabase();
    // The last statement keeps its trailing line breaks in the list.
    s.setScript("INSERT INTO NOPE VALUES (1);\nCREATE TABLE T1 (N INTEGER)\n\n");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    ASSERT_EQ(s.state.scriptParser.StatementList[1], "CREATE TABLE T1 (N INTEGER)\r\n\r\n");

    s.host.current = 1;
    s.host.checked = {true, false};
    // The current item runs even though it is unchecked, and success shows "OK".
    ASSERT_TRUE(s.run(btnExecSQL1Click)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, Lines{"OK"});
    EXPECT_TRUE(RelationExists(s.state, "T1"));

    // A failure escapes to the error box with the server's message; no "OK".
    s.host.current = 0;
    // A failure makes the command return false with the server's message in errors, and no new
    // "OK" is added.
    EXPECT_FALSE(s.run(btnExecSQL1Click));
    ASSERT_EQ(s.host.errors.size(), 1u);
    EXPECT_NE(s.host.errors[0].find("NOPE"), std::string::npos) << s.host.errors[0];
    EXPECT_EQ(s.host.infos, Lines{"OK"});

    // An index of -1 fails with a list bounds error instead of running anything.
    s.host.current = -1;
    EXPECT_FALSE(s.run(btnExecSQL1Click));
    EXPECT_EQ(s.host.errors.back(), "List index out of bounds (-1)");
    EXPECT_EQ(s.host.infos, Lines{"OK"});
}

TEST(ExecMemo, RunsTheEditedTextNotTheListStatement) {
    Session s;
    s.createDatabase();
    s.setScript("CREATE TABLE LISTED (N INTEGER);");
    ASSERT_TRUE(s.run(btnLoadSQLClick));
    s.host.current = 0;
    // Showing the listed statement puts it in the text area; running it is left to ExecMemo.
    ASSERT_TRUE(s.run(chkListSQLClick));
    EXPECT_EQ(s.host.memo, "CREATE TABLE LISTED (N INTEGER)");

    // The text area is edited after the statement was shown, and ExecMemo runs the edited text.
    s.host.memo = "CREATE TABLE EDITED (N INTEGER)\r\n";
    ASSERT_TRUE(s.run(btnExecMemoClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos, Lines{"OK"});
    EXPECT_TRUE(RelationExists(s.state, "EDITED"));
    EXPECT_FALSE(RelationExists(s.state, "LISTED"));

    // The text is not split: a terminator stays and the server refuses it.
    s.host.memo = "CREATE TABLE A1 (N INTEGER); CREATE TABLE A2 (N INTEGER);";
    EXPECT_FALSE(s.run(btnExecMemoClick));
    EXPECT_EQ(s.host.errors.size(), 1u);
    EXPECT_FALSE(RelationExists(s.state, "A1"));
}

} // namespace
