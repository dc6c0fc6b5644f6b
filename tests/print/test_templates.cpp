// The print-template language on hand-built nodes: argument references,
// conditionals, list templates, break characters, tab stops, indentation,
// the two passes, and the errors and warnings with their texts.
#include <algorithm>
#include <sstream>

#include "tests/print/print_support.h"

namespace {

// A node of an operation with four positional slots (STMT_IF), the slots filled
// as given.
QmkExprOper* Four(QmkExpr* a, QmkExpr* b = nullptr, QmkExpr* c = nullptr, QmkExpr* d = nullptr) {
  return PrintTest::Op(STMT_IF, {a, b, c, d});
}

class TemplateTest : public PrintTest {};

TEST_F(TemplateTest, ParagraphWithOneMovePrintsAsTwoLines) {
  std::string out = Print(Para("PARA-1", {Sentence({Move("A", {"B"})})}));
  EXPECT_EQ(out, "       PARA-1.\n           MOVE A TO B.\n");
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(TemplateTest, TextArgumentsAndConditionals) {
  struct Case {
    const char* tmpl;
    bool withSecond;
    const char* expected;
  } cases[] = {
      {"<$1>", false, "<A>"},
      {"$1{$2?+$2}", true, "A+B"},
      {"$1{$2?+$2}", false, "A"},
      {"$1{$2?+$2:-none}", false, "A-none"},
      {"$1{$2?+$2:-none}", true, "A+B"},
      {"$1{$3?x}{$2? and $2}.", true, "A and B."},
      {"A\\|B\\{\\$", false, "A|B{$"},
      {"$1[ TIMES]", false, "A TIMES"},
      {"$1 ^x$x!", false, "A "},
  };
  for (const Case& c : cases) {
    std::string out = PrintWith(c.tmpl, Four(W("A"), c.withSecond ? W("B") : nullptr));
    EXPECT_EQ(out, "       " + std::string(c.expected) + "\n") << c.tmpl;
    EXPECT_TRUE(messages_.IsEmpty()) << c.tmpl << ": " << (Texts().empty() ? "" : Texts()[0]);
  }
}

TEST_F(TemplateTest, RequiredArgumentMissingWarnsInBothPasses) {
  std::string out = PrintWith("$1{$2=|TO $2}", Four(W("A")));
  EXPECT_EQ(out, "       A\n");
  EXPECT_EQ(Texts(), Lines(2, "STMT_IF: PrettyPrint: arg #1 must not be NULL"));
  EXPECT_EQ(Kinds(), std::vector<int>(2, MSG_WARN));
}

TEST_F(TemplateTest, NullNodeIsAbsentInConditionalsAndPrintsNothingBare) {
  EXPECT_EQ(PrintWith("$1{$2?+$2:-}", Four(W("A"), new QmkNullExpr)), "       A-\n");
  EXPECT_EQ(PrintWith("$1.$2.", Four(W("A"), new QmkNullExpr)), "       A..\n");
  // The bare $2 outside a conditional is reported (printing pass only).
  EXPECT_EQ(Texts(), Lines{"STMT_IF: PrettyPrint: $2: this arg must be enclosed in {...}"});
}

TEST_F(TemplateTest, SkipOfAbsentArgumentStopsAtEscapedColon) {
  // The reference-modification row: with argument 2 missing the skip ends at
  // the escaped colon, which writes one space and goes on.
  std::string out = Print(Op(REFERENCE_MOD, {W("A"), nullptr, W("C")}));
  EXPECT_EQ(out, "       A C)\n");
  EXPECT_EQ(Texts(), Lines(2, "REFERENCE_MOD: PrettyPrint: arg #1 must not be NULL"));
  EXPECT_EQ(Print(Op(REFERENCE_MOD, {W("A"), W("1"), W("2")})), "       A (1 : 2)\n");
}

TEST_F(TemplateTest, ListsOfNoneOneAndManyElements) {
  EXPECT_EQ(Print(Op(EX_LIST)), "");
  EXPECT_EQ(Print(Op(EX_LIST, {W("A")})), "       A\n");
  EXPECT_EQ(Print(Op(EX_LIST, {W("A"), W("B"), W("C")})), "       A B C\n");
  EXPECT_EQ(Print(Op(OF_IN_LIST, {W("A"), W("B")})), "       A OF B\n");
  // One element per line, aligned under the first.
  EXPECT_EQ(Print(Move("X", {"B", "C", "D"})), Join({"       MOVE X TO B", Rep(' ', 17) + "C", Rep(' ', 17) + "D"}));
  EXPECT_TRUE(messages_.IsEmpty());
}

// A list template "@S" prints as its written-out form "^x$1{$2=S$x$2}...":
// the same text, the same messages, the same result, for separators that
// break or not, escape, reset the level, and for separators that take part in
// the structure of the written-out text. The list has an element missing, a
// NULL_NODE element, comments in front of an element and among its own tokens.
TEST_F(TemplateTest, ListTemplateIsItsWrittenOutForm) {
  const std::string a = Rep('A', 30), b = Rep('B', 30), c = Rep('C', 30);
  const auto list = [&] {
    QmkExprOper* node = Op(EX_LIST, {W(a.c_str()), nullptr, W(b.c_str()), new QmkNullExpr, W(c.c_str())});
    node->ArgSlots(4)->headTokens.Append(Comment("* before c"));
    node->OwnTokens().Append(Comment("* after the list"));
    return node;
  };
  const auto writtenOut = [](const std::string& prefix, const std::string& separator, int n) {
    std::string t = prefix + "^x$1";
    for (int k = 2; k <= n; k++) t += "{$" + std::to_string(k) + "=" + separator + "$x$" + std::to_string(k) + "}";
    return t;
  };
  for (const char* prefix : {"", "\r"}) {
    for (const char* separator : {"&", "\n", "|", "%ALSO|", ",&", "!", "", " \\|\\|&", "%\\&&", "&AFTER ", "~|&",
                                  "\r|", "\t&\b", ":", "}", "$x", "^x", "\\", "\\:", "[.]", "{$1?x}"}) {
      int rcList = -1, rcWritten = -1;
      const std::string fromList = PrintWith((std::string(prefix) + "@" + separator).c_str(), list(), &rcList);
      const std::vector<std::string> listMessages = Texts();
      const std::string written = writtenOut(prefix, separator, 5);
      const std::string fromWritten = PrintWith(written.c_str(), list(), &rcWritten);
      EXPECT_EQ(fromList, fromWritten) << "separator '" << separator << "'";
      EXPECT_EQ(rcList, rcWritten) << "separator '" << separator << "'";
      EXPECT_EQ(listMessages, Texts()) << "separator '" << separator << "'";
    }
  }
}

TEST_F(TemplateTest, BreakCharactersWhenEverythingFits) {
  EXPECT_EQ(PrintWith("A|B&C%D!E~|F", Four(W("x"))), "       A B C DEF\n");
}

TEST_F(TemplateTest, BreakModeBreaksAtEveryBreakPoint) {
  const std::string a = Rep('A', 30), b = Rep('B', 30), c = Rep('C', 30);
  // | continues one level deeper (area B), & at the node's level.
  EXPECT_EQ(PrintWith("$1{$2?|$2}{$3?&$3}", Four(W(a.c_str()), W(b.c_str()), W(c.c_str()))),
            Join({"       " + a, "           " + b, "       " + c}));
  // % breaks only where the next piece does not fit, and keeps the level.
  EXPECT_EQ(PrintWith("$1{$2?%$2}{$3?%$3}", Four(W(a.c_str()), W(b.c_str()), W(c.c_str()))),
            Join({"       " + a + " " + b, "       " + c}));
  // A no-break template never enters break mode but breaks where a piece
  // does not fit.
  EXPECT_EQ(PrintWith("\r$1{$2?|$2}{$3?|$3}", Four(W(a.c_str()), W(b.c_str()), W(c.c_str()))),
            Join({"       " + a + " " + b, "           " + c}));
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(TemplateTest, PrintLengthOf512OrMoreCountsAsFitting) {
  // 20 words of 29 letters: 599 characters, stored as a negative 10-bit
  // length; the node is not broken at every point but only where a piece
  // does not fit (two words per line).
  QmkExprOper* list = Op(EX_LIST);
  for (int i = 0; i < 20; i++) list->AddArg(W(Rep('W', 29).c_str()));
  std::string out = Print(list);
  EXPECT_EQ(list->PrintLength(), 599);
  EXPECT_EQ(out.substr(0, out.find('\n')), "       " + Rep('W', 29) + " " + Rep('W', 29));
  // 13 words (389 characters) do not fit: one word per line.
  QmkExprOper* shorter = Op(EX_LIST);
  for (int i = 0; i < 13; i++) shorter->AddArg(W(Rep('W', 29).c_str()));
  out = Print(shorter);
  EXPECT_EQ(out.substr(0, out.find('\n')), "       " + Rep('W', 29));
}

TEST_F(TemplateTest, BreakAtColumnZeroWritesIndentationAndOneSpace) {
  EXPECT_EQ(PrintWith("|A", Four(W("x"))), "        A\n");
}

TEST_F(TemplateTest, TabStops) {
  EXPECT_EQ(PrintWith("A$p4B$p1C", Four(W("x"))), "       A" + Rep(' ', 33) + "BC\n");
  int rc = 0;
  EXPECT_EQ(PrintWith("A$p7B", Four(W("x")), &rc), "");
  EXPECT_EQ(rc, 44);
  EXPECT_EQ(Texts(), Lines{"STMT_IF: PrettyPrint: command $pN: bad number: $p7B"});
  EXPECT_EQ(PrintWith("$p0", Four(W("x")), &rc), "");
  EXPECT_EQ(rc, 44);
  P().tabs[0] = 80;
  EXPECT_EQ(PrintWith("A$p1", Four(W("x")), &rc), "       A");
  EXPECT_EQ(rc, 42);
  EXPECT_EQ(Texts(), Lines{"STMT_IF: PrettyPrint: command $p: cannot position to column 79"});
  // The templates reach tab stop 6: fewer stops are refused by the option
  // check, before a print writes anything.
  P().tabs[0] = 12;
  P().tabCount = 5;
  VString error;
  EXPECT_EQ(P().CheckOptions(error), 21);
  EXPECT_STREQ(error.c_str(), "Option gen-tabs: '12,24,32,42,44' has 5 tab stops; it must list at least 6 columns");
  EXPECT_EQ(PrintWith("A$p1", Four(W("x")), &rc), "");
  EXPECT_EQ(rc, 21);
  EXPECT_EQ(Texts(), Lines{error.c_str()});
  P().tabCount = 0;
  EXPECT_EQ(P().CheckOptions(error), 21);
  EXPECT_STREQ(error.c_str(), "Option gen-tabs: '' has 0 tab stops; it must list at least 6 columns");
}

TEST_F(TemplateTest, IndentationLevels) {
  EXPECT_EQ(PrintWith("A\n\tB\n\t\tC\b\bD\nE", Four(W("x"))),
            Join({"       A", "           B", "             CD", "       E"}));
  // Level n above 0 starts at area B + step * (n - 1), capped at the maximum.
  std::string deep(20, '\t');
  // A line break resets the level: nothing was written before it, so the
  // first line stays empty.
  EXPECT_EQ(PrintWith((deep + "\nZ").c_str(), Four(W("x"))), "\n" + Rep(' ', 7) + "Z\n");
  EXPECT_EQ(PrintWith((deep + "Z").c_str(), Four(W("x"))), Rep(' ', 40) + "Z\n");
  P().indentStep = 4;
  EXPECT_EQ(PrintWith("\t\tZ", Four(W("x"))), Rep(' ', 15) + "Z\n");
  P().observeABRules = 0;
  EXPECT_EQ(PrintWith("\t\tZ", Four(W("x"))), Rep(' ', 15) + "Z\n");
  EXPECT_EQ(PrintWith("\tZ", Four(W("x"))), Rep(' ', 11) + "Z\n");
  P().indentStep = 2;
  EXPECT_EQ(PrintWith("\tZ", Four(W("x"))), Rep(' ', 9) + "Z\n");
  // The largest step at any level, and the largest maximum, cannot push a
  // column past the int range: the column is held to the maximum.
  P().indentStep = 2147483647;
  EXPECT_EQ(PrintWith("\t\t\tZ", Four(W("x"))), Rep(' ', 40) + "Z\n");
  P().observeABRules = 1;
  EXPECT_EQ(PrintWith("\t\t\tZ", Four(W("x"))), Rep(' ', 40) + "Z\n");
}

TEST_F(TemplateTest, NoBreakRestoresLevelWithoutLineBreak) {
  EXPECT_EQ(PrintWith("A\tB\rC\nD", Four(W("x"))), "       ABC\n       D\n");
}

TEST_F(TemplateTest, EmptyLineSuppression) {
  // \xff drops the next line break requested at column 0.
  EXPECT_EQ(PrintWith("A\n\xff\nB", Four(W("x"))), "       A\n       B\n");
  QmkExprOper* list = Op(STMT_LIST, {Move("A", {"B"}), Op(STMT_NO_OP), Move("C", {"D"})});
  EXPECT_EQ(Print(list), "       MOVE A TO B\n       MOVE C TO D\n");
}

TEST_F(TemplateTest, MeasuringPassRecordsLengthAndPieces) {
  QmkExprOper* node = Four(W("AB"), W("CDE"));
  PrintWith("$1{$2?|$2}!X", node);
  EXPECT_EQ(node->PrintLength(), 7);
  ASSERT_EQ(node->SubdivCount(), 3);
  EXPECT_EQ(node->SubdivLengths()[0], 2);
  EXPECT_EQ(node->SubdivLengths()[1], 3);
  EXPECT_EQ(node->SubdivLengths()[2], 1);
  // The first line break ends the measurement.
  PrintWith("AB\nCDEFG", node);
  EXPECT_EQ(node->PrintLength(), 2);
  EXPECT_EQ(node->SubdivCount(), 1);
}

TEST_F(TemplateTest, TailPrintsOwnTokensFirst) {
  QmkExprOper* node = Four(W("A"));
  node->OwnTokens().Append(Comment("* before the period"));
  EXPECT_EQ(PrintWith("$1[.]", node), "       A\n      * before the period\n       .\n");
}

TEST_F(TemplateTest, CommentsInFrontOfArguments) {
  // Slot 0's tokens are the node's head tokens; a later slot's tokens come at
  // its conditional, and a comment line that ended the line takes the place
  // of the line break.
  QmkExprOper* node = Four(W("A"), W("B"));
  node->ArgSlots(0)->headTokens.Append(Comment("* head"));
  node->ArgSlots(1)->headTokens.Append(Comment("* second"));
  EXPECT_EQ(PrintWith("$1{$2?\n$2}", node), "      * head\n       A\n      * second\n       B\n");
  P().printComments = 0;
  EXPECT_EQ(PrintWith("$1{$2?\n$2}", node), "       A\n       B\n");
  node->ArgSlots(1)->headTokens.Append(Comment("*> kept", CM_PERSISTENT));
  EXPECT_EQ(PrintWith("$1{$2?\n$2}", node), "       A\n      *> kept\n       B\n");
}

TEST_F(TemplateTest, HeadTokensOfNodeWithoutArguments) {
  QmkExprOper* node = Op(STMT_CONTINUE);
  node->OwnTokens().Append(Comment("* own"));
  EXPECT_EQ(Print(node), "      * own\n       CONTINUE\n");
}

TEST_F(TemplateTest, TemplateErrors) {
  struct Case {
    const char* tmpl;
    int rc;
    const char* text;
  } cases[] = {
      {"{$1?{$1?x}}", 46, "PrettyPrint: conditional expression max depth is 1"},
      {"{x}", 45, "PrettyPrint: '$' expected after '{'"},
      {"{$1x}", 46, "PrettyPrint: '?' expected after $arg"},
      {"{$2?x", 46, "PrettyPrint: conditional expression not closed with '}'"},
      {"{$1?x:y", 46, "PrettyPrint: conditional expression not closed with '}'"},
      {"A:B", 46, "PrettyPrint: ':' not in conditional expression"},
      {"A}", 46, "PrettyPrint: '}' have no conditional expression to close"},
      {"[abc", 46, "PrettyPrint: tail text not closed with ']'"},
      {"[a]b", 46, "PrettyPrint: text follows after tail"},
      {"$q", 42, "PrettyPrint: bad arg: $q"},
      {"$0", 44, "GetArgNo: illegal argument: $0"},
      {"$12345", 44, "GetArgNo: illegal argument: $12345"},
      {"{$5?x}", 44, "GetArgNo: argument number out of range: $5"},
  };
  for (const Case& c : cases) {
    int rc = 0;
    // Errors of the measuring pass stop the print before anything is written.
    EXPECT_EQ(PrintWith(c.tmpl, Four(W("A")), &rc), "") << c.tmpl;
    EXPECT_EQ(rc, c.rc) << c.tmpl;
    EXPECT_EQ(Texts(), Lines{std::string("STMT_IF: ") + c.text}) << c.tmpl;
    EXPECT_EQ(Kinds(), std::vector<int>{MSG_ERR}) << c.tmpl;
  }
}

TEST_F(TemplateTest, PrintingPassErrors) {
  int rc = 0;
  EXPECT_EQ(PrintWith("AB^y", Four(W("A")), &rc), "       AB");
  EXPECT_EQ(rc, 45);
  EXPECT_EQ(Texts(), Lines{"STMT_IF: PrettyPrint: command ^: unknown register 'y'"});
}

TEST_F(TemplateTest, ColumnPastTheMarginIsTakenToTheDeepestIndentation) {
  // A remembered column at or past the margin positions to gen-max-indent.
  for (int maxIndent : {40, 30}) {
    P().maxIndent = maxIndent;
    QmkExprOper* node = Four(W("A"));
    node->columnRegister = 100;
    int rc = -1;
    EXPECT_EQ(PrintWith("AB$xC", node, &rc), "       AB" + Rep(' ', maxIndent - 9) + "C\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Texts(), Lines{});
  }
}

TEST_F(TemplateTest, WarningsAndErrorsThatDoNotStopThePrint) {
  EXPECT_EQ(PrintWith("A\x01", Four(W("A"))), "       A\x01\n");
  EXPECT_EQ(Texts(), Lines(2, "STMT_IF: QmkExprOper::print: non-printable character 1"));
  EXPECT_EQ(PrintWith("A\\\x02", Four(W("A"))), "       A\x02\n");
  EXPECT_EQ(Texts(), Lines(2, "STMT_IF: QmkPrettyPrintOper: non-printable character 2"));
  // A break point after a line break has no measured piece (measuring pass).
  EXPECT_EQ(PrintWith("A\nB|C", Four(W("A"))), "       A\n       B C\n");
  EXPECT_EQ(Texts(), Lines{"STMT_IF: PrettyPrint: non-'\\n' separators after '\\n'"});
  EXPECT_EQ(Kinds(), std::vector<int>{MSG_ERR});
}

TEST_F(TemplateTest, PiecesGrowWithTheList) {
  // Every element after the first brings a break point: a long list is
  // measured piece by piece, past the 16-bit count too.
  for (int n : {701, 70000}) {
    QmkExprOper* list = Op(EX_LIST);
    for (int i = 0; i < n; i++) list->AddArg(W("X"));
    std::ostringstream os;
    EXPECT_EQ(P().PrettyPrint(os, list, &messages_), 0) << n;
    const std::string out = os.str();
    EXPECT_EQ(std::count(out.begin(), out.end(), 'X'), n);
    EXPECT_EQ(list->SubdivCount(), static_cast<uint32_t>(n));
    delete list;
    EXPECT_EQ(Texts(), Lines{}) << n;
  }
}

TEST_F(TemplateTest, FirstArgumentAskedToBreakWhenItsFirstPieceDoesNotFit) {
  // The outer node does not fit; its first piece (the whole inner list) runs
  // past the margin, so the inner list is asked to break at every point.
  QmkExprOper* inner = Op(EX_LIST);
  for (int i = 0; i < 3; i++) inner->AddArg(W(Rep('I', 25).c_str()));
  std::string out = PrintWith("$1{$2?|$2}", Four(inner, W("TAIL")));
  EXPECT_EQ(out, Join({"       " + Rep('I', 25), "       " + Rep('I', 25), "       " + Rep('I', 25), "           TAIL"}));
}

}  // namespace
