#pragma once
// The command line's side of the commands: log lines and information texts
// go to standard output in UTF-8, error boxes to standard error, questions
// are answered by --yes/--no or asked on the terminal.
#include "app/UiHost.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvenka {

class CliHost : public UiHost {
  public:
    Boxes values;
    std::optional<bool> answer; // --yes / --no
    bool progressOnTerminal = false;
    // Set when a box reported a failure the command itself caught (the
    // "Check" button's connection error box).
    bool failureReported = false;

    Boxes boxes() const override { return values; }
    void ShowInfo(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    void showError(const std::string& text) override;
    void showConnectError(const std::string& text) override;

    void logLine(const std::string& line) override;
    void logClear() override { memo_.clear(); }
    std::string memoText() const override { return memo_; }
    void setMemoText(const std::string& text) override { memo_ = text; }

    void setStatementItems(const std::vector<std::string>& items) override { items_ = items; }
    int statementItemCount() const override { return static_cast<int>(items_.size()); }
    bool statementItemChecked(int) const override { return true; }
    int currentStatementItem() const override { return items_.empty() ? -1 : 0; }

    void setRecCount(const std::string& text) override;
    void setCount(const std::string& text) override;
    void progressStart(int maximum) override;
    void progressSet(int position) override;
    void progressHide() override;
    void setConnectedIndicator(bool) override {}

    void setButtonEnabled(Button, bool) override {}
    void setBusyCursor(bool) override {}
    void PumpMessages() override {}

  private:
    void printLines(const std::string& text);
    void drawProgress();
    void clearProgress();

    std::string memo_;
    std::vector<std::string> items_;
    std::string recCount_, count_;
    int maximum_ = 0, position_ = 0;
    bool progressShown_ = false;
    bool progressDrawn_ = false;
};

} // namespace tolvenka
