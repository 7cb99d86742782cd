// Reading a script file as the text area takes it, the check list's item
// texts, and the statements "Загрузить SQL" lists.
#include "app/Errors.h"
#include "script/ScriptCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Gives each test its own empty folder under the system temporary directory and deletes it, with
// everything inside, after the test.
class ScriptFile : public ::testing::Test {
  protected:
    // The folder name joins the process id and the test name, so concurrent test processes and
    // different cases get different folders.
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterized test names contain '/', as in BecomesCrLf/LoneLf, and replacing it keeps
        // the name a single path component.
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir_ = fs::temp_directory_path() /
               ("tolvenka-script-" + std::to_string(::getpid()) + "-" + name);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes unchanged in binary mode. The temporary stream is closed at the end of the
    // statement, so the file is complete before the path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path dir_;
};

// One file's raw bytes and the text loadScriptText must give back for them.
struct LineBreakCase {
    const char* name;
    std::string file;
    std::string text;
};

// Printing only the name keeps gtest messages readable when the bytes include control characters
// or NUL.
std::ostream& operator<<(std::ostream& os, const LineBreakCase& c) {
    return os << c.name;
}

// clang-format off
const LineBreakCase lineBreakCases[] = {
    {"CrLfStays", "A;\r\nB;\r\n", "A;\r\nB;\r\n"},
    {"LoneLf", "A;\nB;\n", "A;\r\nB;\r\n"},
    {"LoneCr", "A;\rB;", "A;\r\nB;"},
    {"LfCrIsTwoBreaks", "A\n\rB", "A\r\n\r\nB"},
    {"CrCrLfIsTwoBreaks", "A\r\r\nB", "A\r\n\r\nB"},
    {"OtherBytesUnchanged", "\xC0\xFF\t"s + '\0' + "x", "\xC0\xFF\t"s + '\0' + "x"},
    {"EmptyFile", "", ""},
};
// clang-format on

class LineBreakTest : public ScriptFile, public ::testing::WithParamInterface<LineBreakCase> {};

// A CR without a following LF is its own break: in A\r\r\nB the first CR becomes CRLF and the CRLF
// stays, which gives two breaks.
TEST_P(LineBreakTest, BecomesCrLf) {
    EXPECT_EQ(tolvenka::loadScriptText(write("s.sql", GetParam().file)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Files, LineBreakTest, ::testing::ValuesIn(lineBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The LF breaks become CRLF before splitting. ^ ends A;\r\nB, the second SET TERM brings ; back,
// and the unterminated last statement loses its leading blanks but keeps its trailing CRLF.
TEST_F(ScriptFile, SplitsAfterLineBreaksBecomeCrLf) {
    std::string path = write("s.sql", "SET TERM ^ ;\nA;\nB^\nSET TERM ; ^\n  C\n");
    EXPECT_EQ(tolvenka::loadAndSplitScript(path), (std::vector<std::string>{"A;\r\nB", "C\r\n"}));
}

// The expected text quotes the full path, then adds a period, a blank and the reason.
TEST_F(ScriptFile, MissingFileNamesFileAndReason) {
    std::string path = (dir_ / "missing.sql").string();
    try {
        tolvenka::loadAndSplitScript(path);
        FAIL() << "no error";
    } catch (const tolvenka::AppError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + path + "\". No such file or directory");
    }
}

TEST_F(ScriptFile, DirectoryIsRefused) {
    std::string path = dir_.string();
    try {
        tolvenka::loadScriptText(path);
        FAIL() << "no error";
    } catch (const tolvenka::AppError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". Is a directory");
    }
}

// One statement and its check-list text, which is the start of the first line, at most 32
// characters, cut before a line break or tab.
struct ItemCase {
    const char* name;
    std::string statement;
    std::string item;
};

std::ostream& operator<<(std::ostream& os, const ItemCase& c) {
    return os << c.name;
}

// clang-format off
const ItemCase itemCases[] = {
    {"ShortOneLine", "SELECT 1", "SELECT 1"},
    {"FirstLineOnly", "SELECT 1\r\nFROM T", "SELECT 1"},
    {"CutAt32", "CREATE TABLE A_VERY_LONG_TABLE_NAME (A INTEGER)", "CREATE TABLE A_VERY_LONG_TABLE_N"},
    {"Exactly32", "12345678901234567890123456789012", "12345678901234567890123456789012"},
    {"TabEndsItem", "A\tB", "A"},
    {"BlankAndHighBytesKept", "A \xC0\xFF", "A \xC0\xFF"},
    {"LineBreakAfter32", "12345678901234567890123456789012345\r\nX", "12345678901234567890123456789012"},
};
// clang-format on

class ItemTextTest : public ::testing::TestWithParam<ItemCase> {};

// In LineBreakAfter32 the cut at 32 comes before the break is reached.
TEST_P(ItemTextTest, ShowsStartOfFirstLine) {
    EXPECT_EQ(tolvenka::statementItemText(GetParam().statement), GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Statements, ItemTextTest, ::testing::ValuesIn(itemCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
