/*
 * Implements the TestHost members that do more than store a value: queued answers, splitting log
 * text into lines, resetting the check list and progress, and a one-shot pump callback.
 */
#include "tests/support/TestHost.h"

#include "app/Encoding.h"

namespace tolvenka {

// The question is recorded even when the queue is empty and No is returned.
bool TestHost::Confirm(const std::string& text) {
    questions.push_back(text);
    if (answers.empty())
        return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

void TestHost::logLine(const std::string& line) {
    // A text with line breaks adds several lines, as in the window.
    std::string current;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\r' || c == '\n') {
            log.push_back(current);
            current.clear();
            // CRLF counts as one break and a lone CR or LF as one each. A trailing break leaves an
            // empty last line, so a CRLF b LF logs a, b and an empty line.
            if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    log.push_back(current);
    if (!memo.empty())
        memo += "\r\n";
    memo += line;
}

void TestHost::logClear() {
    log.clear();
    memo.clear();
}

void TestHost::setStatementItems(const std::vector<std::string>& list) {
    items = list;
    // Every new item starts checked, and the first becomes current unless the list is empty.
    checked.assign(list.size(), true);
    current = list.empty() ? -1 : 0;
}

void TestHost::progressStart(int maximum) {
    progressMax = maximum;
    progressPos = 0;
    progressVisible = true;
}

void TestHost::PumpMessages() {
    ++pumps;
    if (onPump) {
        auto f = onPump;
        // The callback is cleared before the call, so a pump reached from inside it does not run
        // it again.
        onPump = nullptr;
        f();
    }
}

std::string TestHost::logUtf8() const {
    std::string out;
    for (const std::string& l : log)
        out += cp1251ToUtf8(l) + "\n";
    return out;
}

} // namespace tolvenka
