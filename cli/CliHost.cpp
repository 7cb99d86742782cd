/*
 * Carries the window's feedback to a terminal: texts are converted from Windows-1251 to UTF-8 and
 * printed line by line, questions come from the preset answer or standard input, and progress is
 * one rewritten line on standard error. Every output path first erases a drawn progress line so
 * messages never land inside it, and the next progress update draws it again. The log is also kept
 * in memo_, joined by CR LF, so memoText returns all of it.
 */
#include "cli/CliHost.h"

#include "app/Encoding.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace tolvenka {

void CliHost::printLines(const std::string& text) {
    clearProgress();
    // One output line per line of the text, as the log shows it.
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            std::cout << cp1251ToUtf8(line) << '\n';
            line.clear();
            // A CR LF pair counts as one break, while a lone CR or LF each end a line: "a\n\nb"
            // gives three lines, the middle one empty.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A tail without a final break still prints, and an empty text prints one empty line.
    if (!line.empty() || text.empty())
        std::cout << cp1251ToUtf8(line) << '\n';
    std::cout.flush();
}

void CliHost::ShowInfo(const std::string& text) {
    printLines(text);
}

void CliHost::logLine(const std::string& line) {
    if (!memo_.empty())
        memo_ += "\r\n";
    memo_ += line;
    printLines(line);
}

bool CliHost::Confirm(const std::string& text) {
    clearProgress();
    std::string question = cp1251ToUtf8(text);
    if (answer) {
        std::cerr << question << (*answer ? " -> Yes" : " -> No") << std::endl;
        return *answer;
    }
    // With no preset answer and no terminal to ask, the question is declined rather than blocking
    // on input.
    if (!isatty(STDIN_FILENO)) {
        std::cerr << question << " -> No (standard input is not a terminal; use --yes or --no)"
                  << std::endl;
        return false;
    }
    std::cerr << question << " [y/N] " << std::flush;
    std::string reply;
    // End of input counts as No, as does any reply not starting with y or Y.
    if (!std::getline(std::cin, reply))
        return false;
    return !reply.empty() && (reply[0] == 'y' || reply[0] == 'Y');
}

void CliHost::showError(const std::string& text) {
    clearProgress();
    std::cerr << cp1251ToUtf8(text) << std::endl;
}

void CliHost::showConnectError(const std::string& text) {
    clearProgress();
    failureReported = true;
    std::cerr << cp1251ToUtf8(W("Ошибка подключения")) << ": " << cp1251ToUtf8(text) << std::endl;
}

void CliHost::setRecCount(const std::string& text) {
    recCount_ = text;
    drawProgress();
}

void CliHost::setCount(const std::string& text) {
    count_ = text;
    drawProgress();
}

void CliHost::progressStart(int maximum) {
    maximum_ = maximum;
    position_ = 0;
    progressShown_ = true;
    drawProgress();
}

void CliHost::progressSet(int position) {
    position_ = position;
    drawProgress();
}

void CliHost::progressHide() {
    progressShown_ = false;
    clearProgress();
}

void CliHost::drawProgress() {
    if (!progressOnTerminal || !progressShown_)
        return;
    // Example: maximum 400 and position 150 give 37, truncated from 37.5; a zero maximum shows 0%
    // and overshoot is capped at 100.
    int percent = maximum_ > 0 ? static_cast<int>(100.0 * position_ / maximum_) : 0;
    if (percent > 100)
        percent = 100;
    // \r returns to the line start and \033[K erases the rest, so a shorter update leaves no old
    // characters.
    std::fprintf(stderr, "\r  %s  %s  %3d%%\033[K", cp1251ToUtf8(recCount_).c_str(),
                 cp1251ToUtf8(count_).c_str(), percent);
    std::fflush(stderr);
    progressDrawn_ = true;
}

void CliHost::clearProgress() {
    if (progressDrawn_) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        progressDrawn_ = false;
    }
}

} // namespace tolvenka
