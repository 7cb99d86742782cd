// Remote mode (Remote ticked, a server name) against a real Firebird server.
#include "app/AppState.h"
#include "app/Encoding.h"
#include "db/Connection.h"
#include "db/UserCommand.h"
#include "script/ScriptCommands.h"
#include "tests/support/FirebirdTestEnv.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace tolvenka;

namespace {

// An unset variable gives an empty string, so callers test empty() and never a null pointer.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

class Remote : public testing::Test {
  protected:
    // With no server configured, GTEST_SKIP in SetUp skips the test body, so every Remote test
    // needs the server's name in the environment.
    void SetUp() override {
        server = env("TOLVENKA_TEST_SERVER");
        if (server.empty())
            GTEST_SKIP() << "no test server (run through scripts/with-firebird-server.sh)";
        initFirebirdForTests();
        // The static counter gives each test in the process its own file, remote-1.fdb,
        // remote-2.fdb and so on, so no creation meets an earlier test's database.
        static int n = 0;
        host.values =
            testBoxes(env("TOLVENKA_TEST_SERVER_DB") + "/remote-" + std::to_string(++n) + ".fdb");
        // Remote plus a server name sends the commands to that server instead of the embedded
        // engine.
        host.values.remote = true;
        host.values.serverName = server;
        host.values.password = env("TOLVENKA_TEST_SERVER_PASSWORD");
    }
    // The command's result is what the tests assert on: false when it ended in an error recorded
    // in host.errors.
    bool run(void (*command)(AppState&)) {
        return runCommand(state, [&] { command(state); });
    }

    std::string server;
    TestHost host;
    // state is declared after host because members are built in declaration order, and AppState is
    // given host.
    AppState state{host, testProgramDir()};
};

// Whether user/password can attach to the database on the server.
bool canLogIn(const std::string& name, const std::string& user, const std::string& password) {
    // A separate Database object is used, so the check does not touch the state's connection. A
    // DbError from Connect or Disconnect counts as a failed login.
    Database db;
    db.setDatabaseName(name);
    db.addParam("user_name=" + user);
    db.addParam("password=" + password);
    db.addParam("lc_ctype=WIN1251");
    try {
        db.Connect();
        db.Disconnect();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

TEST_F(Remote, CheckWithRightAndWrongPassword) {
    ASSERT_TRUE(run(btnCreateIBDatabaseClick)) << host.errors.at(0);
    // The creation message names the database as server:path.
    EXPECT_EQ(host.infos.back(), "Database " + server + ":" + host.values.database + " is created");
    ASSERT_TRUE(run(btnDConnectClick));
    EXPECT_EQ(host.infos.back(), "OK!");
    EXPECT_TRUE(host.connectErrors.empty());

    // A wrong password does not make the command fail. The failure goes to connectErrors instead
    // of errors, and no connection is kept.
    host.values.password = "wrong";
    ASSERT_TRUE(run(btnDConnectClick));
    ASSERT_EQ(host.connectErrors.size(), 1u);
    EXPECT_NE(host.connectErrors[0].find("Your user name and password are not defined"),
              std::string::npos)
        << host.connectErrors[0];
    EXPECT_FALSE(state.IBDatabase1.IsConnected());
}

TEST_F(Remote, CreateAndExecuteAScript) {
    std::string script = testScratchDir() + "/remote.sql";
    std::ofstream(script) << "create table T (N integer);\r\ninsert into T values (1);\r\n"
                             "insert into T values (2);\r\n";
    host.values.sqlFile = script;
    ASSERT_TRUE(run(btnCreateIBDatabaseClick)) << host.errors.at(0);
    ASSERT_TRUE(run(btnLoadSQLClick));
    ASSERT_TRUE(run(btnExecuteAllClick));
    EXPECT_EQ(host.infos.back(), W("Выполнено 3 операторов, ошибок: 0"));
    // qInfo sees both inserted rows once ExecuteAll has finished.
    state.qInfo.SetSQL("select count(*) from T");
    state.qInfo.Execute();
    EXPECT_EQ(state.qInfo.FieldAsInteger(0), 2);
    state.qInfo.Close();
    // A second press with Remote ticked fails: the first left the connection open.
    EXPECT_FALSE(run(btnCreateIBDatabaseClick));
    EXPECT_EQ(host.errors.back(), "Cannot perform operation -- DB is currently open.");
}

TEST_F(Remote, OperatorAccount) {
    ASSERT_TRUE(run(btnCreateIBDatabaseClick)) << host.errors.at(0);
    // The creation leaves the connection open, as the last check of CreateAndExecuteAScript shows,
    // so it is closed before the user commands.
    state.IBDatabase1.Disconnect();
    std::string name = server + ":" + host.values.database;

    // Answering No adds nothing: no message after the creation's own, and OPER cannot attach.
    host.answers = {false};
    ASSERT_TRUE(run(btnAddUserClick));
    EXPECT_EQ(host.questions.back(), W("Добавить пользователя OPER на сервер?"));
    EXPECT_TRUE(host.infos.size() == 1u); // only the creation message
    EXPECT_FALSE(canLogIn(name, "OPER", TOLVENKA_OPERATOR_PASSWORD));

    std::string right = host.values.password;
    // A wrong administrator password makes the addition fail with the error message. The right one
    // is put back afterwards.
    host.values.password = "wrong";
    host.answers = {true};
    ASSERT_TRUE(run(btnAddUserClick));
    EXPECT_EQ(host.infos.back(), W("Ошибка при добавлении пользователя"));
    host.values.password = right;

    // A successful addition shows no message, so the count of infos stays the same.
    size_t before = host.infos.size();
    host.answers = {true};
    ASSERT_TRUE(run(btnAddUserClick));
    EXPECT_EQ(host.infos.size(), before); // added silently
    EXPECT_TRUE(canLogIn(name, "OPER", TOLVENKA_OPERATOR_PASSWORD));

    host.answers = {true};
    ASSERT_TRUE(run(btnAddUserClick));
    EXPECT_EQ(host.infos.back(), W("Пользователь уже добавлен"));

    // With Remote still ticked, an empty server name gives the same error message as a wrong
    // password.
    host.values.serverName = "";
    host.answers = {true};
    ASSERT_TRUE(run(btnAddUserClick));
    EXPECT_EQ(host.infos.back(), W("Ошибка при добавлении пользователя"));
}
