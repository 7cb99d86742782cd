// Parsing of tolvenka-cli's arguments and where the boxes' values come from.
#include "app/Encoding.h"
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace tolvenka;

// Each list must raise invalid_argument. The cases are: no command, options alone, an unknown
// command or option, an option without its value, dialect 4, both --yes and --no, a password on
// the command line, and a value given to --print0.
TEST(CommandLine, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--yes"},
        {"frobnicate"},
        {"--bogus", "check"},
        {"--database"},
        {"--dialect", "4", "check"},
        {"--yes", "--no", "check"},
        {"--password", "secret", "check"},
        {"--print0=1", "split"},
    };
    for (const auto& args : cases)
        EXPECT_THROW(parseCommandLine(args), std::invalid_argument) << testing::PrintToString(args);
}

TEST(CommandLine, OptionsAndCommandsInOrder) {
    // Options may sit between commands, and the commands keep their order. --remote=srv both turns
    // remote on and names the server.
    CommandLine cl = parseCommandLine({"--database", "a.fdb", "--remote=srv", "--region", "50",
                                       "--yes", "create", "--dialect", "1", "check"});
    EXPECT_EQ(cl.commands, (std::vector<std::string>{"create", "check"}));
    ASSERT_TRUE(cl.answer);
    EXPECT_TRUE(*cl.answer);
    Boxes b = resolveBoxes(cl, "/prog/");
    EXPECT_EQ(b.database, "a.fdb");
    EXPECT_TRUE(b.remote);
    EXPECT_EQ(b.serverName, "srv");
    EXPECT_TRUE(b.regionOnly);
    EXPECT_EQ(b.region, "50");
    EXPECT_EQ(b.dialect, 1);
    // When no script option is given, the SQL file is cladr4.sql in the program directory passed
    // to resolveBoxes.
    EXPECT_EQ(b.sqlFile, "/prog/cladr4.sql");
}

TEST(CommandLine, ValuesFromSettingsFileEnvironmentAndPasswordFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "tolvenka-cli-test";
    fs::create_directories(dir);
    std::ofstream(dir / "t.ini", std::ios::binary)
        << "[Init]\r\nDBName=/db/X.FDB\r\nremote=1\r\nServerName=box\r\nTextPath=/txt/\r\n";
    std::ofstream(dir / "pw", std::ios::binary) << "from-file\r\nsecond line\r\n";

    // The third argument 1 overwrites any value already set.
    setenv("ISC_USER", "ALICE", 1);
    setenv("ISC_PASSWORD", "from-env", 1);
    Boxes b = resolveBoxes(parseCommandLine({"--ini", (dir / "t.ini").string(), "check"}), "/p/");
    EXPECT_EQ(b.database, "/db/X.FDB");
    EXPECT_TRUE(b.remote);
    EXPECT_EQ(b.serverName, "box");
    // TextPath from the settings file fills extPath, while dbfPath falls back to the program
    // directory.
    EXPECT_EQ(b.extPath, "/txt/");
    EXPECT_EQ(b.dbfPath, "/p/");
    EXPECT_EQ(b.userName, "ALICE");
    EXPECT_EQ(b.password, "from-env");

    b = resolveBoxes(parseCommandLine({"--ini", (dir / "t.ini").string(), "--password-file",
                                       (dir / "pw").string(), "--user", "BOB", "check"}),
                     "/p/");
    // A password file takes precedence over ISC_PASSWORD, and only its first line is used. --user
    // takes precedence over ISC_USER.
    EXPECT_EQ(b.password, "from-file");
    EXPECT_EQ(b.userName, "BOB");

    unsetenv("ISC_USER");
    unsetenv("ISC_PASSWORD");
    // With no settings file and no environment, the defaults are SYSDBA, the initial admin
    // password, and CLADR4.FDB in the program directory.
    b = resolveBoxes(parseCommandLine({"--ini", (dir / "missing.ini").string(), "check"}), "/p/");
    EXPECT_EQ(b.userName, "SYSDBA");
    EXPECT_EQ(b.password, TOLVENKA_ADMIN_PASSWORD_INITIAL);
    EXPECT_EQ(b.database, "/p/CLADR4.FDB");
    EXPECT_FALSE(b.remote);
    fs::remove_all(dir);
}
