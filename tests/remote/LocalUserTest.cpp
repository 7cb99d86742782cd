// The operator account on the local service manager: the embedded engine
// writes the security database of the private root and nothing else.
#include "app/AppState.h"
#include "app/Encoding.h"
#include "db/UserCommand.h"
#include "tests/support/FirebirdTestEnv.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace tolvenka;
namespace fs = std::filesystem;

// The system security database's write time is taken before the commands run; that way the test
// can show afterwards that only the security database under the FIREBIRD root was written.
TEST(LocalUser, RegistersInThePrivateRootOnly) {
    initFirebirdForTests();
    const fs::path system = "/var/lib/firebird/3.0/system/security3.fdb";
    std::error_code ec;
    // With an error_code, a missing file sets ec instead of throwing, so systemExisted is false
    // when there is no system file.
    auto systemTime = fs::last_write_time(system, ec);
    bool systemExisted = !ec;

    TestHost host;
    AppState state(host, testProgramDir());
    host.values = testBoxes(newTestDatabasePath("local-user"));
    // One answer is queued for each of the two presses below.
    host.answers = {true, true};
    ASSERT_TRUE(runCommand(state, [&] { btnAddUserClick(state); }));
    EXPECT_TRUE(host.infos.empty()) << cp1251ToUtf8(host.infos.at(0));
    // The second press finds the account the first one made.
    ASSERT_TRUE(runCommand(state, [&] { btnAddUserClick(state); }));
    EXPECT_EQ(host.infos.back(), W("Пользователь уже добавлен"));

    EXPECT_TRUE(fs::exists(fs::path(std::getenv("FIREBIRD")) / "security3.fdb"));
    // A system file that existed must keep its old write time, and one that did not must still be
    // absent.
    if (systemExisted)
        EXPECT_EQ(fs::last_write_time(system, ec), systemTime);
    else
        EXPECT_FALSE(fs::exists(system, ec));
}
