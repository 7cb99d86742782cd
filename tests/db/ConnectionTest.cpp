// The Setup page's connection commands on a real embedded engine.
#include "app/AppState.h"
#include "app/Encoding.h"
#include "db/Connection.h"
#include "tests/support/FirebirdTestEnv.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace tolvenka;
namespace fs = std::filesystem;

namespace {

// Pairs a fake host with the application state for one test; each default-constructed Session gets
// a new database path of its own.
struct Session {
    TestHost host;
    // Declared after host so that host is already constructed when AppState receives it; swapping
    // the two members would hand AppState an unconstructed host.
    AppState state{host, testProgramDir()};
    explicit Session(const std::string& db = newTestDatabasePath("conn")) {
        // The dialog values come from testBoxes for this path; tests then change single fields
        // before running a command.
        host.values = testBoxes(db);
    }
    // Runs the command through runCommand, as the window does, and returns its result: false when
    // the command failed or was refused.
    bool run(void (*command)(AppState&)) {
        return runCommand(state, [&] { command(state); });
    }
};

} // namespace

// The local case gives the bare path; the remote case puts the server name and a colon in front.
// The role line is present only when a role is set, and it sits between the password and the
// dialect.
TEST(ConnectParams, LinesAndNameFromTheBoxes) {
    struct Case {
        bool remote;
        std::string role;
        std::string name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {false,
         "",
         "/d/A.FDB",
         {"user_name=SYSDBA", "password=pw", "sql_dialect=3", "lc_ctype=WIN1251"}},
        {true,
         "ADMIN",
         "srv:/d/A.FDB",
         {"user_name=SYSDBA", "password=pw", "sql_role_name=ADMIN", "sql_dialect=3",
          "lc_ctype=WIN1251"}},
    };
    for (const Case& c : cases) {
        Session s("/d/A.FDB");
        s.host.values.serverName = "srv";
        s.host.values.remote = c.remote;
        s.host.values.role = c.role;
        s.host.values.password = "pw";
        s.host.values.charSet = "NONE"; // plays no part in the connection
        BuildConnectParams(s.state);
        EXPECT_EQ(s.state.IBDatabase1.databaseName(), c.name);
        EXPECT_EQ(s.state.IBDatabase1.params(), c.lines);
    }
}

// Every clause ends in CRLF and the first follows the path after a space, so with no clauses the
// statement ends in that space. A quote in the path is doubled: O'Brien becomes O''Brien.
TEST(CreateDatabase, StatementText) {
    EXPECT_EQ(creationStatement("/d/A.FDB", {"USER 'SYSDBA'", "PASSWORD 'x'", "PAGE_SIZE 4096",
                                             "DEFAULT CHARACTER SET WIN1251"}),
              "CREATE DATABASE '/d/A.FDB' USER 'SYSDBA'\r\nPASSWORD 'x'\r\nPAGE_SIZE "
              "4096\r\nDEFAULT CHARACTER SET WIN1251\r\n");
    EXPECT_EQ(creationStatement("/d/O'Brien.FDB", {}), "CREATE DATABASE '/d/O''Brien.FDB' ");
}

TEST(CreateDatabase, CreatesAndStaysConnected) {
    Session s;
    std::string path = s.host.values.database;
    s.host.values.pageSize = "";
    ASSERT_TRUE(s.run(btnCreateIBDatabaseClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos.back(), "Database " + path + " is created");
    EXPECT_TRUE(s.state.IBDatabase1.IsConnected());
    EXPECT_FALSE(s.host.indicator);
    // An empty page size drops the PAGE_SIZE clause. After creation the params hold the creation
    // clauses, not the connection lines.
    EXPECT_EQ(
        s.state.IBDatabase1.params(),
        (std::vector<std::string>{"USER 'SYSDBA'", "PASSWORD '" TOLVENKA_ADMIN_PASSWORD_INITIAL "'",
                                  "DEFAULT CHARACTER SET WIN1251"}));
    // The next command uses the creation's attachment.
    EXPECT_FALSE(RelationExists(s.state, "SLIST"));
    // The table is created and then found through the same open attachment, with no reconnect.
    s.state.qCLADR.SetSQL("create table SLIST (N integer)");
    s.state.qCLADR.Execute();
    EXPECT_TRUE(RelationExists(s.state, "SLIST"));

    // A second press: the local file exists.
    s.run(btnCreateIBDatabaseClick);
    // The second press finds the local file and reports it as information without creating
    // anything.
    EXPECT_EQ(s.host.infos.back(), "File " + path + " already exists");
}

// Because the quotes are doubled inside the literals, creation succeeds and the file has exactly
// the quoted name.
TEST(CreateDatabase, QuoteInPathAndPasswordCannotChangeTheStatement) {
    Session s(testScratchDir() + "/it's here.fdb");
    s.host.values.password = "a'b";
    ASSERT_TRUE(s.run(btnCreateIBDatabaseClick)) << s.host.errors.at(0);
    EXPECT_TRUE(fs::exists(testScratchDir() + "/it's here.fdb"));
}

TEST(CreateDatabase, RelativePathWithMissingFolder) {
    fs::path dir = testScratchDir() + "/rel";
    fs::create_directories(dir);
    fs::path old = fs::current_path();
    fs::current_path(dir);
    // The folder "t" does not exist yet; creation makes it under the current folder.
    Session s("t/A.FDB");
    bool ok = s.run(btnCreateIBDatabaseClick);
    // Restored before the assertion, because a failing ASSERT returns at once and would leave the
    // process in the scratch folder.
    fs::current_path(old);
    ASSERT_TRUE(ok) << s.host.errors.at(0);
    EXPECT_EQ(s.host.infos.back(), "Database t/A.FDB is created");
    EXPECT_TRUE(fs::exists(dir / "t" / "A.FDB"));
}

TEST(CreateDatabase, ServerRefusalGoesToTheErrorBox) {
    Session s;
    // An empty character set makes the server refuse; the refusal reaches the error box exactly
    // once.
    s.host.values.charSet = "";
    EXPECT_FALSE(s.run(btnCreateIBDatabaseClick));
    ASSERT_EQ(s.host.errors.size(), 1u);
    EXPECT_FALSE(s.state.IBDatabase1.IsConnected());
}

TEST(Check, ReportsOkAndEndsDisconnected) {
    Session s;
    ASSERT_TRUE(s.run(btnCreateIBDatabaseClick));
    // Connected through the creation; Check reconnects and disconnects.
    ASSERT_TRUE(s.run(btnDConnectClick));
    // On success Check reports "OK!" and leaves the database disconnected.
    EXPECT_EQ(s.host.infos.back(), "OK!");
    EXPECT_FALSE(s.state.IBDatabase1.IsConnected());
    EXPECT_FALSE(s.host.indicator);
    EXPECT_TRUE(s.host.connectErrors.empty());
}

TEST(Check, MissingDatabaseShowsTheServerMessage) {
    Session s;
    // The command succeeds even when the connection fails; the server's message goes to
    // connectErrors instead.
    ASSERT_TRUE(s.run(btnDConnectClick));
    ASSERT_EQ(s.host.connectErrors.size(), 1u);
    EXPECT_NE(s.host.connectErrors[0].find("I/O error"), std::string::npos)
        << s.host.connectErrors[0];
    EXPECT_FALSE(s.state.IBDatabase1.IsConnected());
}

TEST(EnsureConnected, FailureShowsOneMessageAndTheCommandGoesOn) {
    Session s;
    // A failed connection shows one message and does not throw, so the command goes on and meets
    // DbError at its next database call.
    EnsureConnected(s.state);
    EXPECT_EQ(s.host.infos, std::vector<std::string>{W("Ошибка подключения к БД!")});
    EXPECT_FALSE(s.host.indicator);
    try {
        RelationExists(s.state, "SLIST");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform operation -- DB is not open.");
    }
}

TEST(EnsureConnected, ConnectsShowsIndicatorAndDoubleClickDisconnects) {
    Session s;
    ASSERT_TRUE(s.run(btnCreateIBDatabaseClick));
    // Disconnected first so that EnsureConnected has to connect again, pumping messages once while
    // it does.
    s.state.IBDatabase1.Disconnect();
    EnsureConnected(s.state);
    EXPECT_TRUE(s.state.IBDatabase1.IsConnected());
    EXPECT_TRUE(s.host.indicator);
    EXPECT_EQ(s.host.pumps, 1);
    ImgConnectDblClick(s.state);
    EXPECT_FALSE(s.state.IBDatabase1.IsConnected());
    EXPECT_FALSE(s.host.indicator);
}

// A full stop is added after a letter or a digit, Cyrillic included, but not after a full stop, a
// line break or a hyphen; an empty message stays empty.
TEST(StandardErrorBox, FullStopRule) {
    struct Case {
        std::string message, shown;
    };
    const Case cases[] = {
        {"Table unknown", "Table unknown."},
        {"Done.", "Done."},
        {"line\r\n", "line\r\n"},
        {"42", "42."},
        {W("Ошибка"), W("Ошибка.")},
        {"a-", "a-"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withFullStop(c.message), c.shown);
}

// While one command pumps messages, a second runCommand returns false without running its body,
// and the busy message appears once.
TEST(Busy, SecondCommandDuringPumpIsRefused) {
    Session s;
    bool innerRan = false;
    s.host.onPump = [&] { EXPECT_FALSE(runCommand(s.state, [&] { innerRan = true; })); };
    ASSERT_TRUE(runCommand(s.state, [&] { s.host.PumpMessages(); }));
    EXPECT_FALSE(innerRan);
    EXPECT_EQ(s.host.infos, std::vector<std::string>{busyMessage()});
}
