// Stand-in for `tolvenka-cli --dbf-dir DIR --text-dir OUT --yes export` while
// the command line lacks it: runs the export command with a silent host.
#include "app/AppState.h"
#include "app/Encoding.h"
#include "dbf/ExportCommand.h"

#include <clocale>
#include <cstdio>

namespace {

// Runs a command with no window. Boxes come from the values member, every confirmation is
// accepted, errors are printed to stderr after conversion from CP1251 to UTF-8, and all other
// output is dropped.
class QuietHost : public tolvenka::UiHost {
  public:
    tolvenka::Boxes values;
    tolvenka::Boxes boxes() const override { return values; }
    void ShowInfo(const std::string&) override {}
    bool Confirm(const std::string&) override { return true; }
    void showError(const std::string& text) override {
        std::fprintf(stderr, "%s\n", tolvenka::cp1251ToUtf8(text).c_str());
    }
    void showConnectError(const std::string&) override {}
    void logLine(const std::string&) override {}
    void logClear() override {}
    std::string memoText() const override { return {}; }
    void setMemoText(const std::string&) override {}
    void setStatementItems(const std::vector<std::string>&) override {}
    int statementItemCount() const override { return 0; }
    bool statementItemChecked(int) const override { return false; }
    // -1 means no statement is current.
    int currentStatementItem() const override { return -1; }
    void setRecCount(const std::string&) override {}
    void setCount(const std::string&) override {}
    void progressStart(int) override {}
    void progressSet(int) override {}
    void progressHide() override {}
    void setConnectedIndicator(bool) override {}
    void setButtonEnabled(tolvenka::Button, bool) override {}
    void setBusyCursor(bool) override {}
    void PumpMessages() override {}
};

} // namespace

// Takes the DBF directory and the output directory, plus an optional region, and runs the export.
// The exit status is 2 for bad usage, 0 on success and 1 when the command ended in an error.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DBF_DIR TEXT_DIR [REGION]\n", argv[0]);
        return 2;
    }
    // The user's locale is taken from the environment before any command runs.
    std::setlocale(LC_ALL, "");
    QuietHost host;
    host.values.dbfPath = argv[1];
    host.values.extPath = argv[2];
    if (argc > 3) {
        // A region argument also switches region filtering on, as the checkbox does in the window.
        host.values.regionOnly = true;
        host.values.region = argv[3];
    }
    // AppState is given "./" as its program directory.
    tolvenka::AppState state(host, "./");
    // The default code page for DBF tables is set before the export opens any of them.
    tolvenka::TDbfTable::SetDefaultCodePage(866);
    // runCommand returns false when the command ended in an error.
    return tolvenka::runCommand(state, [&] { tolvenka::btnCopyTextClick(state); }) ? 0 : 1;
}
