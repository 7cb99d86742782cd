// The splitter's statements for scripts covering quotes, comments,
// terminators and SET TERM. Expected lists are worked out by hand from the
// splitting rules, not taken from the code's output.
#include "script/ScriptParser2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using tolvenka::TScriptParser2;
using Statements = std::vector<std::string>;

namespace {

// One script and its statements, worked out by hand. In the table, leading blanks and empty
// statements drop out while trailing blanks stay. A block comment becomes one blank, quoted runs
// and comments hide the terminator, and SET TERM commands yield no statement.
struct SplitCase {
    const char* name;
    std::string script;
    // Statements in script order, without their terminators.
    Statements expected;
};

std::ostream& operator<<(std::ostream& os, const SplitCase& c) {
    return os << c.name;
}

// Each case uses a fresh splitter, so every script starts with ; as its terminator.
class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesStatements) {
    TScriptParser2 parser;
    // With a two-character terminator the first matching pair wins: in A!!!B the first !! ends A
    // and the third ! starts the next statement, !B.
    parser.SetScript(GetParam().script);
    // In SetTermThirdWordCutToTwo the third word is upper-cased and cut to two characters, so abc
    // becomes AB and XABY ABCZ splits into X, Y and CZ.
    EXPECT_EQ(parser.StatementList, GetParam().expected);
    // StatementCount returns an int, so the vector size is cast to match.
    EXPECT_EQ(parser.StatementCount(), static_cast<int>(GetParam().expected.size()));
}

// clang-format off
const SplitCase splitCases[] = {
    // Empty and blank scripts.
    {"Empty", "", {}},
    {"OnlyBlanksAndTerminators", "  ;;\r\n ; \t", {}},
    {"ControlBytesAreBlanks", "\x01\x1f;"s + '\0' + "A;", {"A"}},

    // Terminators, leading and trailing blanks.
    {"CreateTableThenCrLf",
     "CREATE TABLE T (A INTEGER);\r\nCREATE TABLE U (B INTEGER);\r\n",
     {"CREATE TABLE T (A INTEGER)", "CREATE TABLE U (B INTEGER)"}},
    {"LastStatementUnterminatedKeepsTrailingBlanks", "A;\r\n  B C \r\n", {"A", "B C \r\n"}},
    {"LastStatementOfOneCharacter", "A;B", {"A", "B"}},
    {"InnerLineBreaksAndTrailingBlanksStay", "  A\r\n  B  ;C", {"A\r\n  B  ", "C"}},
    {"HighBytesAreOrdinary", "\xC0\xFF;\xFF", {"\xC0\xFF", "\xFF"}},

    // Quoted runs.
    {"ApostropheHidesTerminator", "INSERT INTO T VALUES ('a;b');X",
     {"INSERT INTO T VALUES ('a;b')", "X"}},
    {"DoubleQuoteInsideApostrophesIsOrdinary", "SELECT 'x\";y' FROM T;Z",
     {"SELECT 'x\";y' FROM T", "Z"}},
    {"ApostropheInsideDoubleQuotesIsOrdinary", "SELECT \"a';b\" FROM T;Z",
     {"SELECT \"a';b\" FROM T", "Z"}},
    {"DoubledApostropheReopensRun", "A 'it''s;' B;C", {"A 'it''s;' B", "C"}},
    {"QuoteRunEndsAtLineFeed", "A 'b;\r\nC;D", {"A 'b;\r\nC", "D"}},
    {"DoubleQuoteRunEndsAtLineFeed", "A \"b;\nC;D", {"A \"b;\nC", "D"}},
    {"CarriageReturnDoesNotEndQuoteRun", "A 'b;\rC;D", {"A 'b;\rC;D"}},
    {"CommentMarkersInsideQuotesAreText", "A '/*' B;C */;D", {"A '/*' B", "C */", "D"}},

    // Block comments.
    {"CommentHidingTerminatorBecomesOneBlank", "A /* x; y */ B;C", {"A   B", "C"}},
    {"CommentWithoutBlanksAround", "A/*x*/B;C", {"A B", "C"}},
    {"CommentAtStatementStart", "/* c; */ A;B", {"A", "B"}},
    {"CommentBetweenTerminators", "A;/* x */;B", {"A", "B"}},
    {"QuoteInsideCommentIsText", "A /* it's */ B;C", {"A   B", "C"}},
    {"UnclosedCommentRunsToEnd", "A;/* B; C", {"A"}},
    {"SlashStarSlashDoesNotClose", "A/*/;B*/C;D", {"A C", "D"}},
    {"EmptyComment", "A/**/B;C", {"A B", "C"}},
    {"StarAfterClosingOpensAnotherComment", "A/*x*/*y;*/B;C", {"A B", "C"}},
    {"SlashBeforeStarAcrossLineIsNoComment", "A/\r\n*B;C", {"A/\r\n*B", "C"}},
    {"DoubleHyphenIsText", "A -- x; y\r\nB;C", {"A -- x", "y\r\nB", "C"}},

    // SET TERM.
    {"SetTermCaretAndBackWithBlank",
     "SET TERM ^ ;\r\n"
     "CREATE PROCEDURE P AS BEGIN A; B; END^\r\n"
     "SET TERM ; ^\r\n"
     "C;",
     {"CREATE PROCEDURE P AS BEGIN A; B; END", "C"}},
    {"SetTermCaretAndBackWithoutBlank", "SET TERM ^;\r\nX;Y^\r\nSET TERM ;^\r\nZ;W",
     {"X;Y", "Z", "W"}},
    {"SetTermWithoutThirdWordKeepsTerminator", "SET TERM;\r\nA;B", {"A", "B"}},
    {"SetTermLowerCase", "set term ^ ;\r\nA;B^\r\nSet Term ; ^\r\nC;D", {"A;B", "C", "D"}},
    {"SetTermAcrossLinesAndComment", "SET\r\n/* x */ TERM\t^\r\n;A;B^C", {"A;B", "C"}},
    {"SetTermThirdWordUpperCased", "SET TERM go ;\r\nA go;B GO\r\nC", {"A go;B ", "C"}},
    {"SetTermThirdWordCutToTwo", "SET TERM abc ;XABY ABCZ", {"X", "Y ", "CZ"}},
    {"SetTermJoinedToCaretIsAStatement", "SET TERM^;A", {"SET TERM^", "A"}},
    {"SetTermAtEndChangesNothingVisible", "A;SET TERM ^", {"A"}},
    {"SetSqlDialectStays", "SET SQL DIALECT 3;\r\nA;", {"SET SQL DIALECT 3", "A"}},
    {"SetAloneStays", "SET;A", {"SET", "A"}},
    {"TermAloneStays", "TERM ^;A", {"TERM ^", "A"}},
    {"SlashTerminator", "SET TERM / ;A/*x*/B/C", {"A", "*x*", "B", "C"}},
    {"CommentRightAfterSlashTerminatorOfEmptyStatement", "SET TERM / ;/*x*/A", {"A"}},
    // The apostrophe of the command opens a quoted run that hides its ";".
    {"QuoteAsTerminatorNeverEnds", "SET TERM ' ;A'B;C'D", {"C'D"}},

    // Two-character terminators.
    {"TwoCharacterTerminator", "SET TERM !! ;\r\nA!B!!C", {"A!B", "C"}},
    {"LoneFirstCharacterAtEnd", "SET TERM !! ;A!", {"A!"}},
    {"LoneFirstCharacterAloneAtEnd", "SET TERM !! ;!", {"!"}},
    {"CharacterAfterLoneFirstIsNotExamined", "SET TERM !! ;A!'B!!C", {"A!'B", "C"}},
    {"CharacterAfterLoneFirstCannotStartTerminator", "SET TERM !? ;A!!?B", {"A!!?B"}},
    {"TripleFirstCharacter", "SET TERM !! ;A!!!B", {"A", "!B"}},
    {"TwoCharacterTerminatorBackToOne", "SET TERM !! ;A;B!!SET TERM ;!!C;D", {"A;B", "C", "D"}},
    {"BlankStatementsBetweenTwoCharacterTerminators", "SET TERM !! ;!! !!A", {"A"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Scripts, SplitTest, ::testing::ValuesIn(splitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In SET TERM ^ ;A;B^C the command yields no statement, the ; inside A;B is ordinary text, and C
// ends the script unterminated.
TEST(ScriptParser2, SetScriptReplacesStatementsAndTerminator) {
    TScriptParser2 parser;
    parser.SetScript("SET TERM ^ ;A;B^C");
    ASSERT_EQ(parser.StatementList, (Statements{"A;B", "C"}));
    // A second SetScript starts over with ; as terminator, so the ^ set earlier no longer applies
    // and D;E splits at the semicolon.
    parser.SetScript("D;E");
    EXPECT_EQ(parser.StatementList, (Statements{"D", "E"}));
}

// ClearScript restores ; as well as emptying the list, so C;D splits at the semicolon even though
// the cleared script had set ^.
TEST(ScriptParser2, ClearScriptEmptiesListAndResetsTerminator) {
    TScriptParser2 parser;
    parser.SetScript("SET TERM ^ ;A;B");
    parser.ClearScript();
    EXPECT_EQ(parser.StatementCount(), 0);
    parser.AddScript("C;D");
    EXPECT_EQ(parser.StatementList, (Statements{"C", "D"}));
}

// Texts given to AddScript one after another. The current terminator carries over between calls,
// but each text ends its own unterminated statement, open comment or open quoted run.
struct AddCase {
    const char* name;
    std::vector<std::string> parts; // given to AddScript in order
    Statements expected;
};

std::ostream& operator<<(std::ostream& os, const AddCase& c) {
    return os << c.name;
}

class AddScriptTest : public ::testing::TestWithParam<AddCase> {};

// No SetScript comes first, because AddScript works on a fresh splitter. In KeepsCurrentTerminator
// the second text still splits at ^, which gives C;D and then E.
TEST_P(AddScriptTest, ContinuesTheScript) {
    TScriptParser2 parser;
    for (const std::string& part : GetParam().parts)
        parser.AddScript(part);
    // The expected lists hold the statements of all texts in order, so each call appends to
    // StatementList instead of replacing it.
    EXPECT_EQ(parser.StatementList, GetParam().expected);
}

// clang-format off
const AddCase addCases[] = {
    {"FirstCallOnEmptySplitter", {"A;B"}, {"A", "B"}},
    {"ResumesAtFirstCharacterOfNewText", {"A;", "B;C"}, {"A", "B", "C"}},
    {"KeepsCurrentTerminator", {"SET TERM ^ ;A;B^", "C;D^E"}, {"A;B", "C;D", "E"}},
    {"UnterminatedStatementIsNotJoined", {"A", "B;"}, {"A", "B"}},
    {"OpenCommentEndsWithItsText", {"A;/* x", "B;"}, {"A", "B"}},
    {"OpenQuoteEndsWithItsText", {"'A", "B;C"}, {"'A", "B", "C"}},
    {"EmptyTextAddsNothing", {"A;", "", "B"}, {"A", "B"}},
    {"SetTermAtEndOfOneTextAppliesToNext", {"A;SET TERM ^", "B;C^D"}, {"A", "B;C", "D"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sequences, AddScriptTest, ::testing::ValuesIn(addCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
