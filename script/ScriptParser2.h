#pragma once
// Splits an SQL script into single statements. It knows just enough of the
// script language for that: quoted strings, block comments, a terminator of
// one or two characters and the SET TERM command that changes it. Text is a
// Windows-1251 byte string; every test is on unsigned byte values, and a
// "blank" is any byte from 0 to 32.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvenka {

class TScriptParser2 {
  public:
    TScriptParser2();

    // Forgets the text and the statements; the terminator becomes ";".
    void ClearScript();
    // Appends the text to the script and splits it, adding every statement
    // found to StatementList. The terminator carries over from earlier calls.
    void AddScript(const std::string& text);
    // ClearScript, then AddScript.
    void SetScript(const std::string& text);
    int StatementCount() const { return static_cast<int>(StatementList.size()); }

  private:
    // Lexical states of the scan.
    enum : std::uint8_t { lsNormal = 0, lsQuoted = 1, lsComment = 2 };

    // Working state of one NextStatement call, shared with its steps.
    struct Scan {
        std::string buffer;     // the statement being collected
        unsigned char term = 0; // first character of the terminator
        bool found = false;     // a terminator was met
        std::size_t pos = 0;    // FinishStatement's position in buffer
        std::string word;       // the last word ReadWord gave
        bool drop = false;      // FinishStatement drops the statement
    };

    void NextChar();
    std::string NextStatement();
    void FinishStatement(Scan& scan);
    void SkipBlanks(Scan& scan);
    void ReadWord(Scan& scan);

    // Characters of ScriptText consumed so far: the 1-based index of CurChar.
    // Held wider than 32 bits so that no text length can overflow it.
    std::int64_t ReadPos = 0;
    unsigned char CurChar = 0;  // 255 once the text is exhausted
    unsigned char PrevChar = 0; // the character examined before CurChar
    unsigned char QuoteChar = 0;
    std::string Terminator; // one or two characters
    std::string ScriptText;
    std::uint8_t LexState = lsNormal;
    bool AtEnd = false;

  public:
    // The statements found, in script order.
    std::vector<std::string> StatementList;
};

} // namespace tolvenka
