#pragma once
// A UiHost for tests: records every box, log line and status change, and
// answers questions from a queue (No when the queue is empty).
#include "app/UiHost.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tolvenka {

class TestHost : public UiHost {
  public:
    Boxes values;
    std::deque<bool> answers;           // next Confirm answers
    std::vector<std::string> infos;     // ShowInfo texts
    std::vector<std::string> questions; // Confirm texts
    std::vector<std::string> errors;    // standard error box texts
    std::vector<std::string> connectErrors;
    std::vector<std::string> log;   // Memo1 lines, as appended
    std::vector<std::string> items; // chkListSQL
    std::vector<bool> checked;
    int current = -1;
    std::string recCount = "<-->", count = "<-->";
    bool progressVisible = true;
    int progressMax = 100, progressPos = 0;
    bool indicator = false;
    int pumps = 0;
    std::vector<std::pair<Button, bool>> buttonChanges;
    // Called from PumpMessages, to start another command in the middle of one.
    std::function<void()> onPump;

    Boxes boxes() const override { return values; }
    void ShowInfo(const std::string& text) override { infos.push_back(text); }
    bool Confirm(const std::string& text) override;
    void showError(const std::string& text) override { errors.push_back(text); }
    void showConnectError(const std::string& text) override { connectErrors.push_back(text); }

    void logLine(const std::string& line) override;
    void logClear() override;
    std::string memoText() const override { return memo; }
    void setMemoText(const std::string& text) override { memo = text; }

    void setStatementItems(const std::vector<std::string>& list) override;
    int statementItemCount() const override { return static_cast<int>(items.size()); }
    bool statementItemChecked(int index) const override { return checked.at(index); }
    int currentStatementItem() const override { return current; }

    void setRecCount(const std::string& text) override { recCount = text; }
    void setCount(const std::string& text) override { count = text; }
    void progressStart(int maximum) override;
    void progressSet(int position) override { progressPos = position; }
    void progressHide() override { progressVisible = false; }
    void setConnectedIndicator(bool shown) override { indicator = shown; }

    void setButtonEnabled(Button button, bool enabled) override {
        buttonChanges.emplace_back(button, enabled);
    }
    void setBusyCursor(bool) override {}
    void PumpMessages() override;

    std::string memo;
    // The log as one UTF-8 text, lines joined by "\n" (for readable failures).
    std::string logUtf8() const;
};

} // namespace tolvenka
