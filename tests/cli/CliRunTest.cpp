// tolvenka-cli as a script runs it: output, exit status, questions.
#include "tests/support/FirebirdTestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace tolvenka;

namespace {

// Exit status, or -1 if the process did not exit normally, and everything it wrote to standard
// output.
struct Result {
    int status;
    std::string out;
};

// Runs the program in dir with standard input from /dev/null; stderr is
// kept apart in dir/err.
Result runCli(const fs::path& dir, const std::string& args) {
    // Paths are single-quoted for the shell. TOLVENKA_CLI is a string literal joined to its
    // neighbours at compile time.
    std::string command =
        "cd '" + dir.string() + "' && '" TOLVENKA_CLI "' " + args + " </dev/null 2>err";
    FILE* p = popen(command.c_str(), "r");
    Result r{-1, {}};
    std::array<char, 4096> buf;
    size_t n;
    // Collects all output before pclose waits for the command to finish.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int st = pclose(p);
    // pclose returns a wait status, so the exit code is decoded with WIFEXITED and WEXITSTATUS.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Does not fail if the directory is left from an earlier run, because create_directories accepts
// one that already exists.
fs::path freshDir(const std::string& name) {
    fs::path dir = fs::path(testScratchDir()) / name;
    fs::create_directories(dir);
    return dir;
}

} // namespace

TEST(CliRun, CreateAndCheckARelativePathThenCreateAgain) {
    fs::path dir = freshDir("cli-create");
    // A relative database path resolves against the working directory. The create and check
    // commands print one line each.
    Result r = runCli(dir, "--database t/A.FDB create check");
    EXPECT_EQ(r.status, 0) << readFile(dir / "err");
    EXPECT_EQ(r.out, "Database t/A.FDB is created\nOK!\n");
    // A second create on an existing file only reports it and still exits with status 0.
    r = runCli(dir, "--database t/A.FDB create");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "File t/A.FDB already exists\n");
}

TEST(CliRun, ErrorStopsTheCommandsAfterIt) {
    fs::path dir = freshDir("cli-error");
    // No database: the statistics report's first count fails.
    Result r = runCli(dir, "--database none.fdb stats check");
    // Status 1 means a command failed. The check after it never runs, and the error text goes to
    // stderr.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find("OK!"), std::string::npos);
    EXPECT_NE(readFile(dir / "err").find("Cannot perform operation -- DB is not open."),
              std::string::npos);
}

TEST(CliRun, QuestionWithoutTerminalIsAnsweredNo) {
    fs::path dir = freshDir("cli-question");
    // With standard input from /dev/null there is no terminal to answer the export question, so it
    // is taken as no.
    Result r = runCli(dir, "--dbf-dir . --text-dir . export");
    EXPECT_EQ(r.status, 0);
    // Nothing exported, the final message still shown.
    EXPECT_FALSE(fs::exists(dir / "SOCRBASE.TXT"));
    EXPECT_NE(r.out.find("Поместите выгруженные файлы в доступный для сервера каталог!"),
              std::string::npos);
    EXPECT_NE(readFile(dir / "err").find("standard input is not a terminal"), std::string::npos);
}

TEST(CliRun, SplitPrintsStatementsInUtf8) {
    fs::path dir = freshDir("cli-split");
    // "ёлка" in Windows-1251.
    std::ofstream(dir / "s.sql", std::ios::binary)
        << "create table A (N integer);\r\nSET TERM ^ ;\r\ninsert into A values (1)^\r\n"
           "select '\xB8\xEB\xEA\xE0' from A^\r\n";
    // The SET TERM line yields no statement, and each statement loses its terminator and trailing
    // line break. The Windows-1251 text comes out in UTF-8.
    Result r = runCli(dir, "--script s.sql split");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "create table A (N integer)\n\ninsert into A values (1)\n\n"
                     "select 'ёлка' from A\n\n");
    // With --print0 each statement ends in a NUL byte instead of a blank line. sizeof minus one
    // keeps the embedded NULs that a plain C-string constructor would stop at.
    r = runCli(dir, "--script s.sql --print0 split");
    EXPECT_EQ(r.out, std::string("create table A (N integer)\0insert into A values (1)\0"
                                 "select 'ёлка' from A\0",
                                 sizeof("create table A (N integer)\0insert into A values (1)\0"
                                        "select 'ёлка' from A\0") -
                                     1));
}

TEST(CliRun, UsageErrorExitsTwo) {
    fs::path dir = freshDir("cli-usage");
    // An unknown option is a usage error with status 2. --help exits with 0 and names every
    // command and both password sources.
    EXPECT_EQ(runCli(dir, "--nonsense check").status, 2);
    Result help = runCli(dir, "--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"check", "create", "split", "exec-all", "export", "names",
                             "abbr-words", "load-data", "update-data", "okato", "wlist", "slist",
                             "stats", "add-user", "build", "--password-file", "ISC_PASSWORD"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}
