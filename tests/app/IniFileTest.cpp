// Reading and writing the settings file's keys.
#include "app/Errors.h"
#include "app/IniFile.h"
#include "tests/support/FirebirdTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace tolvenka;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes, so that line endings can be compared exactly.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path writeIni(const std::string& name, const std::string& text) {
    fs::path p = fs::path(testScratchDir()) / name;
    // Binary mode writes the given line endings unchanged, and the temporary stream is flushed and
    // closed at the end of the statement.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

} // namespace

TEST(IniFile, ReadingRules) {
    struct Case {
        std::string file, key;
        std::optional<std::string> value;
    };
    const std::string longValue(3000, 'x');
    // Section and key names match regardless of case. Blanks around the value are dropped and one
    // pair of quotes is stripped. Only the first "=" splits the line, and a missing section or key
    // reads as nullopt. A 3000-character value comes back as 2047 characters.
    const Case cases[] = {
        {"[Init]\r\nDBName=/a/B.FDB\r\n", "DBName", "/a/B.FDB"},
        {"[init]\r\ndbname = /a/B.FDB \r\n", "DBName", "/a/B.FDB"},
        {"[Init]\nDBName=\"/a b/\"\n", "DBName", "/a b/"},
        {"[Init]\r\nDBName='x'\r\n", "DBName", "x"},
        {"[Init]\r\nDBName=\r\n", "DBName", ""},
        {"[Init]\r\nremote= 1 \r\n", "remote", "1"},
        {"[Init]\r\nDBName=a=b\r\n", "DBName", "a=b"},
        {"[Other]\r\nDBName=x\r\n", "DBName", std::nullopt},
        {"[Init]\r\nOther=x\r\n", "DBName", std::nullopt},
        {"[Init]\r\nDBName=" + longValue + "\r\n", "DBName", std::string(2047, 'x')},
    };
    for (const Case& c : cases) {
        IniFile ini(writeIni("read.ini", c.file).string());
        EXPECT_EQ(ini.read("Init", c.key), c.value) << c.file.substr(0, 40);
    }
    // A file that does not exist reads as absent rather than raising.
    EXPECT_EQ(IniFile("/no/such/file.ini").read("Init", "DBName"), std::nullopt);
}

TEST(IniFile, WritingReplacesInPlaceAndKeepsWhatItDoesNotKnow) {
    struct Case {
        std::string before, after;
    };
    // The write replaces an existing key with "DBName" in the given case. A new key goes in before
    // the blank line that ends its section, and a missing section is appended at the end. Every
    // line break comes out as CR LF.
    const Case cases[] = {
        {"", "[Init]\r\nDBName=N\r\n"},
        {"[Init]\r\nKeep=1\r\ndbname=old\r\n[Other]\r\nX=2\r\n",
         "[Init]\r\nKeep=1\r\nDBName=N\r\n[Other]\r\nX=2\r\n"},
        {"[Init]\r\nKeep=1\r\n\r\n[Other]\r\nX=2\r\n",
         "[Init]\r\nKeep=1\r\nDBName=N\r\n\r\n[Other]\r\nX=2\r\n"},
        {"[Other]\nX=2\n", "[Other]\r\nX=2\r\n[Init]\r\nDBName=N\r\n"},
    };
    for (const Case& c : cases) {
        fs::path p = writeIni("write.ini", c.before);
        // The empty case starts with no file at all.
        if (c.before.empty())
            fs::remove(p);
        IniFile(p.string()).write("Init", "DBName", "N");
        EXPECT_EQ(slurp(p), c.after) << c.before;
    }
}

TEST(IniFile, UnwritableFileIsReportedWithItsPath) {
    fs::path dir = fs::path(testScratchDir()) / "readonly";
    fs::create_directories(dir);
    // The parent directory does not exist, so the file cannot be created.
    fs::path p = dir / "missing" / "tolvenka.ini";
    try {
        IniFile(p.string()).write("Init", "DBName", "N");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + p.string());
    }
}
