/*
 * Sets up one temporary folder per test process on first use. It has text and scratch subfolders
 * and a Firebird root whose config lists the build's bin folder for UDFs and the text folder for
 * external tables, and the root and a lock path are handed to useFirebirdRoot. Every path helper
 * calls initFirebirdForTests first, so whichever runs first does the setup, and an atexit handler
 * removes the folder.
 */
#include "tests/support/FirebirdTestEnv.h"

#include "app/Settings.h"
#include "db/FirebirdRoot.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tolvenka {

namespace {

std::string& rootDir() {
    static std::string dir;
    return dir;
}

void removeRoot() {
    // Does nothing when setup never ran, or when TOLVENKA_KEEP_TEST_ROOT is set, which leaves the
    // folder in place.
    if (rootDir().empty() || std::getenv("TOLVENKA_KEEP_TEST_ROOT"))
        return;
    std::error_code ec;
    fs::remove_all(rootDir(), ec);
}

} // namespace

std::string testProgramDir() {
    return std::string(TOLVENKA_BINARY_DIR) + "/bin/";
}

void initFirebirdForTests() {
    if (!rootDir().empty())
        return;
    std::string pattern = (fs::temp_directory_path() / "tolvenka-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    // This must be set before testTextDir is called below, because testTextDir re-enters
    // initFirebirdForTests and has to see setup as done.
    rootDir() = pattern;
    fs::create_directories(rootDir() + "/text");
    fs::create_directories(rootDir() + "/scratch");
    FirebirdRootConfig config;
    config.udfDirs.push_back(canonicalDir(testProgramDir()));
    config.extDirs.push_back(canonicalDir(testTextDir()));
    std::string root = rootDir() + "/root";
    writeFirebirdRoot(root, config);
    useFirebirdRoot(root, rootDir() + "/lock");
    std::atexit(removeRoot);
}

std::string testScratchDir() {
    initFirebirdForTests();
    return rootDir() + "/scratch";
}

std::string testTextDir() {
    initFirebirdForTests();
    return rootDir() + "/text";
}

std::string newTestDatabasePath(const std::string& stem) {
    initFirebirdForTests();
    // The counter is shared by all stems and only grows, so repeated calls in one process give
    // different file names.
    static std::atomic<int> counter{0};
    return testScratchDir() + "/" + stem + "-" + std::to_string(++counter) + ".fdb";
}

Boxes testBoxes(const std::string& databasePath) {
    Boxes b = defaultBoxes(testProgramDir());
    b.database = databasePath;
    b.dbfPath = testTextDir();
    b.extPath = testTextDir();
    return b;
}

} // namespace tolvenka
