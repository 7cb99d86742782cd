#include "script/ScriptParser2.h"

namespace tolvenka {
namespace {

constexpr unsigned char Blank = 32;
constexpr unsigned char EndChar = 255;
constexpr unsigned char LineFeed = 10;

bool isBlank(unsigned char c) {
    return c <= Blank;
}

unsigned char upcaseLatin(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

} // namespace

TScriptParser2::TScriptParser2() {
    ClearScript();
}

void TScriptParser2::ClearScript() {
    StatementList.clear();
    ScriptText.clear();
    Terminator.assign(1, ';');
    ReadPos = 0;
    AtEnd = false;
}

void TScriptParser2::SetScript(const std::string& text) {
    ClearScript();
    AddScript(text);
}

void TScriptParser2::AddScript(const std::string& text) {
    if (!ScriptText.empty()) {
        // Skip the old text and the CR LF that joins it to the new one, so
        // that scanning resumes at the first character of the new text.
        ReadPos = static_cast<std::int64_t>(ScriptText.size()) + 2;
        ScriptText += "\r\n";
        ScriptText += text;
    } else {
        ReadPos = 0;
        ScriptText = text;
    }
    AtEnd = false;
    do {
        std::string statement = NextStatement();
        if (!statement.empty())
            StatementList.push_back(std::move(statement));
    } while (!AtEnd);
}

void TScriptParser2::NextChar() {
    PrevChar = CurChar;
    if (ReadPos < static_cast<std::int64_t>(ScriptText.size())) {
        ++ReadPos;
        CurChar = static_cast<unsigned char>(ScriptText[static_cast<std::size_t>(ReadPos - 1)]);
    } else {
        CurChar = EndChar;
        AtEnd = true;
    }
}

std::string TScriptParser2::NextStatement() {
    Scan scan;
    scan.term = static_cast<unsigned char>(Terminator[0]);
    AtEnd = false;
    LexState = lsNormal;

    // Every statement starts as if a blank preceded it.
    CurChar = Blank;
    NextChar();

    bool done = false;
    while (!done && !AtEnd) {
        scan.found = false;
        if (LexState == lsComment) {
            if (PrevChar == '*' && CurChar == '/')
                LexState = lsNormal;
            NextChar();
            continue;
        }
        if (LexState == lsQuoted) {
            // A quoted run ends at its own quote or at the end of its line.
            if (CurChar == QuoteChar || CurChar == LineFeed)
                LexState = lsNormal;
        } else if (CurChar == '\'' || CurChar == '"') {
            QuoteChar = CurChar;
            LexState = lsQuoted;
        } else if (PrevChar == '/' && CurChar == '*') {
            // The whole comment becomes one blank: the "/" already in the
            // buffer turns into it. This "*" must not close the comment.
            LexState = lsComment;
            CurChar = Blank;
            if (!scan.buffer.empty())
                scan.buffer.back() = static_cast<char>(Blank);
        } else if (CurChar == scan.term) {
            if (Terminator.size() == 1) {
                scan.found = true;
            } else {
                NextChar();
                if (AtEnd) {
                    // The text ends right after a lone first character.
                    scan.buffer += static_cast<char>(scan.term);
                    continue;
                }
                if (CurChar == static_cast<unsigned char>(Terminator[1])) {
                    scan.found = true;
                } else {
                    // Not the terminator: keep its first character, and the
                    // character after it goes in below without being examined.
                    scan.buffer += static_cast<char>(scan.term);
                }
            }
        }

        if (scan.found) {
            FinishStatement(scan);
            if (scan.buffer > std::string(1, static_cast<char>(Blank))) {
                // ReadPos stays on the terminator's last character.
                done = true;
            } else {
                // A blank statement or a dropped SET TERM: go on into the
                // same, now empty, buffer.
                NextChar();
            }
            continue;
        }

        if (LexState != lsComment)
            scan.buffer += static_cast<char>(CurChar);
        NextChar();
    }

    if (AtEnd)
        FinishStatement(scan);
    return scan.buffer;
}

void TScriptParser2::SkipBlanks(Scan& scan) {
    while (scan.pos < scan.buffer.size() &&
           isBlank(static_cast<unsigned char>(scan.buffer[scan.pos])))
        ++scan.pos;
}

void TScriptParser2::ReadWord(Scan& scan) {
    scan.word.clear();
    SkipBlanks(scan);
    while (scan.pos < scan.buffer.size() &&
           !isBlank(static_cast<unsigned char>(scan.buffer[scan.pos]))) {
        scan.word +=
            static_cast<char>(upcaseLatin(static_cast<unsigned char>(scan.buffer[scan.pos])));
        ++scan.pos;
    }
}

void TScriptParser2::FinishStatement(Scan& scan) {
    std::size_t first = 0;
    while (first < scan.buffer.size() && isBlank(static_cast<unsigned char>(scan.buffer[first])))
        ++first;
    scan.buffer.erase(0, first);
    scan.pos = 0;
    scan.drop = false;

    ReadWord(scan);
    if (scan.word.empty()) {
        scan.drop = true;
    } else if (scan.word == "SET") {
        ReadWord(scan);
        if (scan.word == "TERM") {
            // The command itself never becomes a statement; a third word
            // sets the terminator from the next character on.
            ReadWord(scan);
            scan.drop = true;
            if (!scan.word.empty()) {
                Terminator = scan.word.substr(0, 2);
                scan.term = static_cast<unsigned char>(Terminator[0]);
            }
        }
    }
    if (scan.drop)
        scan.buffer.clear();
}

} // namespace tolvenka
