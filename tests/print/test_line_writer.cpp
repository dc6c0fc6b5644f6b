// The output line writer and the token-list printer: area A/B placement,
// continuation past the right margin, string literals continued over lines,
// columns 73-80, comment lines per line format, preserved layout.
#include <ostream>
#include <sstream>
#include <streambuf>

#include "qmk/print/printer.h"
#include "tests/print/print_support.h"

namespace {

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1) lines.push_back(s.substr(start, nl - start));
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

class LineWriterTest : public PrintTest {
protected:
  // A statement at level 1 (area B): a paragraph's sentence.
  QmkExprOper* InPara(QmkExpr* stmt) { return Para("P", {Sentence({stmt})}); }
};

// A stream buffer without a buffer of its own that takes the first room
// characters and refuses the rest.
class FillingBuffer : public std::streambuf {
public:
  explicit FillingBuffer(size_t room) : room_(room) {}
  std::string text;

protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()) || text.size() >= room_) return traits_type::eof();
    text += traits_type::to_char_type(c);
    return c;
  }

private:
  size_t room_;
};

TEST_F(LineWriterTest, StreamsGetWhatWritingCharacterByCharacterGives) {
  // Words and template text, single characters and stretches; and a
  // statement of some hundred lines, more than the printer passes to its
  // stream at a time.
  QmkExprOper* longMove = Move("SOURCE-ITEM", {"FIRST-DEST"});
  for (int i = 0; i < 800; i++) longMove->ArgInRange(1)->AddArg(W(("DEST-" + std::to_string(i)).c_str()));
  const std::pair<QmkExpr*, bool> trees[] = {{InPara(Move("SOURCE-ITEM", {"FIRST-DEST", "SECOND-DEST"})), false},
                                             {InPara(longMove), true}};
  for (auto [tree, isLong] : trees) {
    const std::string whole = Print(tree);
    ASSERT_GT(whole.size(), isLong ? 9000u : 40u);
    std::vector<size_t> rooms = {0, 20, 25, whole.size() - 1, whole.size()};
    if (isLong) rooms.insert(rooms.end(), {4095, 4096, 4097, 8192});
    for (size_t room : rooms) {
      FillingBuffer buffer(room);
      std::ostream os(&buffer);
      ASSERT_EQ(P().PrettyPrint(os, tree, &messages_), 0);
      EXPECT_EQ(buffer.text, whole.substr(0, room)) << room;
      // A refused character leaves the stream bad; the characters after it
      // fail as puts on a bad stream do.
      EXPECT_EQ(os.bad(), room < whole.size()) << room;
      EXPECT_EQ((os.rdstate() & std::ios::failbit) != 0, room + 1 < whole.size()) << room;
    }
    // A unit-buffered stream and a stream tied to another one.
    std::ostringstream unit;
    unit << std::unitbuf;
    std::ostringstream other;
    std::ostringstream tied;
    tied.tie(&other);
    for (std::ostringstream* os : {&unit, &tied}) {
      ASSERT_EQ(P().PrettyPrint(*os, tree, &messages_), 0);
      EXPECT_EQ(os->str(), whole);
    }
  }
}

TEST_F(LineWriterTest, WordPastTheRightMarginContinuesWithAHyphenLine) {
  // A word longer than area B is cut at the margin. Only the user's word is
  // reported, at its place in the source; a generated one gives no message.
  const QmkTxtPosn at = QmkTxtPosn::Make(9, 1, 7);
  for (int origin : {0, 1}) {
    SCOPED_TRACE(origin);
    std::string word = Rep('W', 70);
    QmkExpr* leaf = W(word.c_str());
    leaf->SetOriginState(origin);
    leaf->OwnTokens().Append(new QmkToken(TK_USER_DEFD_WORD, word.c_str(), QmkTxtPosnRange(at, at)));
    std::string out = Print(InPara(leaf));
    EXPECT_EQ(out, Join({"       P.", "           " + Rep('W', 61), "      -    " + Rep('W', 9) + "."}));
    if (origin == 0) {
      EXPECT_TRUE(messages_.IsEmpty());
    } else {
      EXPECT_EQ(Texts(), Lines{std::string(at.ToString().c_str()) +
                               ": Out line 2: Attempting to print char 'W' beyond right margin"});
      EXPECT_EQ(Kinds(), std::vector<int>{MSG_WARN});
      ASSERT_FALSE(messages_.IsEmpty());
      EXPECT_EQ(messages_.First()->range.begin, at);
    }
  }
}

TEST_F(LineWriterTest, SpacePastTheRightMarginContinuesWithBlanks) {
  // "\\ " writes a space as text; the one that lands on column 73 starts a
  // continuation line of eleven blanks without hyphen, and is written after
  // them.
  std::string tmpl = Rep('X', 65) + "\\ \\ Y";
  std::string out = PrintWith(tmpl.c_str(), Op(STMT_IF, {W("x")}));
  EXPECT_EQ(out, Join({"       " + Rep('X', 65), Rep(' ', 13) + "Y"}));
}

TEST_F(LineWriterTest, WordThatBeginsPastTheRightMarginStartsALineOfItsOwn) {
  // The word after a blank at column 72: a hyphen would join it to the word
  // in front of the blank ("AT" "END" read as ATEND).
  std::string tmpl = Rep('X', 61) + " AT END";
  std::string out = PrintWith(tmpl.c_str(), Op(STMT_IF, {W("x")}));
  EXPECT_EQ(out, Join({"       " + Rep('X', 61) + " AT", Rep(' ', 11) + "END"}));
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(LineWriterTest, WordsThatDoNotFitGoOnANewLineWhole) {
  // Printed at level 0 (column 7 from 0): a word that would pass the margin
  // after a blank goes on a new line one level deeper (column 11), and the
  // line it leaves ends without the blank. At level 16 (column 40, the
  // deepest indentation) a word of 40 goes as far left as it needs (column
  // 32), at its line's start too. A column remembered where the moved word
  // began ($x) is where it went. A literal that fits on a line of its own
  // is moved, not continued.
  const std::string x50 = Rep('X', 50), w14 = Rep('W', 14), w15 = Rep('W', 15), w40 = Rep('W', 40);
  const std::string deep = Rep('\t', 16);
  const std::string literal = "'" + Rep('L', 20) + "'";
  struct Case {
    std::string tmpl;
    std::vector<std::string> words;
    Lines out;
  };
  const Case cases[] = {
      {x50 + " $1", {w14}, {"       " + x50 + " " + w14}},
      {x50 + " $1", {w15}, {"       " + x50, Rep(' ', 11) + w15}},
      {x50 + " ^x$1{$2=\n$x$2}", {w15, "B"}, {"       " + x50, Rep(' ', 11) + w15, Rep(' ', 11) + "B"}},
      {x50 + " $1", {literal}, {"       " + x50, Rep(' ', 11) + literal}},
      {deep + "$1", {w40}, {Rep(' ', 32) + w40}},
      {deep + "A $1", {w40}, {Rep(' ', 40) + "A", Rep(' ', 32) + w40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    QmkExprOper* node = Op(STMT_IF);
    int i = 0;
    for (const std::string& w : c.words)
      node->SetArg(i++, w[0] == '\'' ? static_cast<QmkExpr*>(new QmkStrConst(w.c_str())) : W(w.c_str()));
    EXPECT_EQ(PrintWith(c.tmpl.c_str(), node), Join(c.out));
    EXPECT_TRUE(messages_.IsEmpty());
  }
}

TEST_F(LineWriterTest, StringLiteralsContinueOnHyphenLinesWithTheirQuote) {
  std::string text = "'" + Rep('L', 100) + "'";
  std::string out = Print(InPara(Op(STMT_MOVE, {new QmkStrConst(text.c_str()), Op(IDENT_LIST, {W("B")})})));
  // The literal starts at column 17 (from 0) and goes on after "-" lines at
  // that column, each continued part opened by the quote; the statement is
  // broken, so TO goes one level deeper.
  EXPECT_EQ(SplitLines(out), (Lines{"       P.", "           MOVE '" + Rep('L', 55), "      -" + Rep(' ', 9) + "'" + Rep('L', 45) + "'",
                                    "             TO B."}));
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(LineWriterTest, PeriodAfterALiteralAtTheMarginGoesOnALineOfItsOwnInAreaB) {
  // The literal starts in area B (column 11 from 0). Ending in column 70 it
  // leaves room for the period; ending in column 71, the last of area B, it
  // leaves none: a hyphen line would have to go on with a quote, so the
  // period goes into area B of a normal line, and nothing is cut off. A
  // literal continued over lines ends the same way.
  for (int length : {60, 61, 61 + 60}) {
    std::string text = "'" + Rep('L', length - 2) + "'";
    std::vector<std::string> lines = SplitLines(Print(InPara(new QmkStrConst(text.c_str()))));
    ASSERT_GE(lines.size(), 2u) << length;
    if (length == 60) {
      EXPECT_EQ(lines, (Lines{"       P.", "           " + text + "."}));
    } else {
      ASSERT_EQ(lines.size(), length == 61 ? 3u : 4u);
      EXPECT_EQ(lines.back(), "           .") << length;
      EXPECT_EQ(lines[lines.size() - 2].size(), 72u) << length;
      EXPECT_EQ(lines[lines.size() - 2].back(), '\'') << length;
    }
    EXPECT_TRUE(messages_.IsEmpty()) << length;
  }
}

TEST_F(LineWriterTest, LiteralThatOverflowsFromItsIndentationStartsInAreaBOrA) {
  // Level 10 indents to column 29; a literal of 50 characters starts in area
  // B instead, one of 63 in area A, one of 70 at its indentation.
  auto deepLiteral = [this](int length) {
    std::string text = "'" + Rep('Q', length - 2) + "'";
    return PrintWith("\t\t\t\t\t\t\t\t\t\t$1", Op(STMT_IF, {new QmkStrConst(text.c_str())}));
  };
  EXPECT_EQ(deepLiteral(50), Rep(' ', 11) + "'" + Rep('Q', 48) + "'\n");
  EXPECT_EQ(deepLiteral(63), Rep(' ', 7) + "'" + Rep('Q', 61) + "'\n");
  std::vector<std::string> lines = SplitLines(deepLiteral(70));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], Rep(' ', 29) + "'" + Rep('Q', 42));
  EXPECT_EQ(lines[1], "      -    '" + Rep('Q', 26) + "'");
}

TEST_F(LineWriterTest, HexadecimalLiteralContinuesWithItsQuote) {
  std::string text = "X'" + Rep('A', 80) + "'";
  std::vector<std::string> lines = SplitLines(Print(InPara(new QmkStrConst(text.c_str()))));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "           X'" + Rep('A', 59));
  EXPECT_EQ(lines[2], "      -    '" + Rep('A', 21) + "'.");
}

TEST_F(LineWriterTest, LiteralOverSeveralLinesKeepsTheNumberingOfColumns73To80) {
  P().fmt73to80 = "%06d";
  P().start73to80 = 10;
  P().step73to80 = 10;
  std::string text = "'" + Rep('L', 130) + "'";
  std::string out = Print(InPara(Op(STMT_MOVE, {new QmkStrConst(text.c_str()), Op(IDENT_LIST, {W("B")})})));
  EXPECT_EQ(SplitLines(out), (Lines{"       P." + Rep(' ', 63) + "000010", "           MOVE '" + Rep('L', 55) + "000020",
                                    "      -" + Rep(' ', 9) + "'" + Rep('L', 55) + "000030",
                                    "      -" + Rep(' ', 9) + "'" + Rep('L', 20) + "'" + Rep(' ', 34) + "000040",
                                    "             TO B." + Rep(' ', 54) + "000050"}));
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(LineWriterTest, Columns73To80Numbering) {
  P().fmt73to80 = "%06d";
  P().start73to80 = 100;
  P().step73to80 = 10;
  std::vector<std::string> lines = SplitLines(Print(Para("PARA-1", {Sentence({Move("A", {"B"})})})));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "       PARA-1." + Rep(' ', 58) + "000100");
  EXPECT_EQ(lines[1], "           MOVE A TO B." + Rep(' ', 49) + "000110");
  // A second print starts counting again.
  lines = SplitLines(Print(Para("PARA-1", {Sentence({Move("A", {"B"})})})));
  EXPECT_EQ(lines[0].substr(72), "000100");
}

TEST_F(LineWriterTest, Columns73To80PlainTextOnEveryLine) {
  P().fmt73to80 = "KELVO%%";
  std::vector<std::string> lines = SplitLines(Print(Para("PARA-1", {Sentence({Move("A", {"B"})})})));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "       PARA-1." + Rep(' ', 58) + "KELVO%");
  EXPECT_EQ(lines[1], "           MOVE A TO B." + Rep(' ', 49) + "KELVO%");
}

TEST_F(LineWriterTest, Columns73To80FormatIsCheckedBeforeUse) {
  struct Case {
    const char* format;
    bool ok;
  } cases[] = {{"%06d", true},   {"AB%-4x", true}, {"%%%d", true}, {"L%.3u%%", true},  {"%s", false},
               {"%n", false},     {"%d%d", false},  {"%*d", false}, {"plain", true},    {"%ld", false},
               {"%500d", false},  {"%", false},     {"P%%", true},  {"X%d%s", false}};
  for (const Case& c : cases) {
    VString error;
    P().fmt73to80 = c.format;
    EXPECT_EQ(P().CheckOptions(error), c.ok ? 0 : 21) << c.format;
    int rc = 0;
    std::string out = Print(Op(STMT_EXIT), &rc);
    EXPECT_EQ(rc, c.ok ? 0 : 21) << c.format;
    if (!c.ok) {
      EXPECT_EQ(out, "");
      ASSERT_EQ(Texts().size(), 1u);
      EXPECT_EQ(Texts()[0], error.c_str());
      EXPECT_EQ(Texts()[0].rfind("Option gen-73to80-fmt: '" + std::string(c.format) + "' has ", 0), 0u) << Texts()[0];
    }
  }
}

// The numbers must fit columns 73 to 80: the first two lines' numbers are
// checked with the options (none may leave the range of an int either), and
// after the last number that fits the numbering starts again.
TEST_F(LineWriterTest, Columns73To80NumbersFitTheirColumns) {
  struct Case {
    const char* format;
    int start, step;
    int64_t lines;  // how many lines the numbers fit (0: not the first)
  } cases[] = {
      {"%08d", 2147483647, 2147483647, 0}, {"%08d", 2147483640, 1, 0},     {"KELVOKELVO", 1, 1, 0},
      {"%08d", 1, 99999999, 1},            {"%x", 2147483647, 1, 1},        {"%06d", 100, 10, 9999990},
      {"%08d", 0, 1, 100000000},           {"AB%06d", 999998, 1, 2},        {"%d", -5, -1, 9999995},
      {"%08d", 99999999, -1, 109999999},   {"%x", -1, -1, 2147483648LL},    {"%08d", 7, 0, INT64_MAX},
      // Plain text: the same on every line, as far as an int counts.
      {"KELVO%%", 1, 1, 2147483647},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QmkLines73to80(c.format, c.start, c.step), c.lines) << c.format << " " << c.start << " " << c.step;
    P().fmt73to80 = c.format;
    P().start73to80 = c.start;
    P().step73to80 = c.step;
    VString error;
    EXPECT_EQ(P().CheckOptions(error), c.lines >= 2 ? 0 : 21) << c.format << " " << c.start << " " << c.step;
  }
  // The message names the line whose number does not fit; one outside the
  // range of an int is shown as a number.
  const struct {
    const char* format;
    int start, step;
    const char* error;
  } refused[] = {
      {"%08d", 2147483647, 2147483647,
       "Options gen-73to80-fmt=%08d, gen-73to80-start=2147483647 and gen-73to80-step=2147483647: line 1 gets "
       "'2147483647', which does not fit the 8 columns 73 to 80"},
      {"%x", 2147483647, 1,
       "Options gen-73to80-fmt=%x, gen-73to80-start=2147483647 and gen-73to80-step=1: line 2 gets 2147483648, which "
       "does not fit the 8 columns 73 to 80"},
  };
  for (const auto& c : refused) {
    P().fmt73to80 = c.format;
    P().start73to80 = c.start;
    P().step73to80 = c.step;
    VString error;
    EXPECT_EQ(P().CheckOptions(error), 21);
    EXPECT_STREQ(error.c_str(), c.error);
  }
  // Past the last number that fits, the numbering starts again; no line
  // passes column 80.
  P().fmt73to80 = "AB%06d";
  P().start73to80 = 999998;
  P().step73to80 = 1;
  std::vector<std::string> lines =
      SplitLines(Print(Para("PARA-1", {Sentence({Move("A", {"B"})}), Sentence({Move("C", {"D"})})})));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "       PARA-1." + Rep(' ', 58) + "AB999998");
  EXPECT_EQ(lines[1], "           MOVE A TO B." + Rep(' ', 49) + "AB999999");
  EXPECT_EQ(lines[2], "           MOVE C TO D." + Rep(' ', 49) + "AB999998");
}

TEST_F(LineWriterTest, ChangeMarkOnGeneratedLinesOnly) {
  P().markConv = "KELVO";
  QmkExprOper* para = Para("PARA-1", {Sentence({Move("A", {"B"})})});
  // The paragraph header comes from the source; the sentence was generated.
  para->SetOriginState(1);
  para->Args(0)->SetOriginState(1);
  std::vector<std::string> lines = SplitLines(Print(para));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "       PARA-1.");
  EXPECT_EQ(lines[1], "           MOVE A TO B." + Rep(' ', 49) + "KELVO");
}

TEST_F(LineWriterTest, CommentLinesPerLineFormat) {
  struct Case {
    int format;
    const char* text;
    const char* line;
  } cases[] = {
      {QMK_LINE_FIXED, "* note", "      * note"},
      {QMK_LINE_FIXED, "/ page", "      / page"},
      {QMK_LINE_FIXED, "#directive", "#directive"},
      {QMK_LINE_FIXED, "\r*>as is", "*>as is"},
      {QMK_LINE_VAR, "* note", "      * note"},
      {QMK_LINE_FREE, "* note", "* note"},
      {QMK_LINE_FSC_FREE, "* note", " *> note"},
      {QMK_LINE_FSC_FREE, "/ page", " *>/ page"},
      {QMK_LINE_FSC_FREE, "#LINE 3", "#LINE 3"},
      {QMK_LINE_FIXED, "\xAA top bit", "      * top bit"},
  };
  for (const Case& c : cases) {
    P().lineFormat = c.format;
    QmkExprOper* stmt = Op(STMT_EXIT);
    stmt->OwnTokens().Append(Comment(c.text));
    std::vector<std::string> lines = SplitLines(Print(stmt));
    ASSERT_EQ(lines.size(), 2u) << c.text;
    EXPECT_EQ(lines[0], c.line) << c.text;
  }
}

TEST_F(LineWriterTest, CommentLinesAreCutAtTheMarginAndMayBeEmpty) {
  QmkExprOper* stmt = Op(STMT_EXIT);
  stmt->OwnTokens().Append(Comment(("*" + Rep('C', 80)).c_str()));
  stmt->OwnTokens().Append(Comment(""));
  EXPECT_EQ(SplitLines(Print(stmt)), (Lines{"      *" + Rep('C', 65), "", "       EXIT"}));
}

TEST_F(LineWriterTest, TabsInCopiedTextMoveToTheNextMultipleOfEight) {
  // Column 7 goes to 8, column 8 to 16: the number then starts at column 72.
  P().fmt73to80 = "%02d";
  QmkExprOper* stmt = Op(STMT_EXIT);
  stmt->OwnTokens().Append(Comment("*\tA"));
  stmt->OwnTokens().Append(Comment("*a\tB"));
  std::vector<std::string> lines = SplitLines(Print(stmt));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "      *\tA" + Rep(' ', 63) + "01");
  EXPECT_EQ(lines[1], "      *a\tB" + Rep(' ', 55) + "02");
}

TEST_F(LineWriterTest, FreeFormatsStartAtColumnOneAndDropTheAreaRules) {
  P().lineFormat = QMK_LINE_FREE;
  EXPECT_EQ(Print(Para("PARA-1", {Sentence({Move("A", {"B"})})})), " PARA-1.\n   MOVE A TO B.\n");
  EXPECT_EQ(P().observeABRules, 0);
  // The switch stays off for later prints with the same printer.
  P().lineFormat = QMK_LINE_FIXED;
  EXPECT_EQ(Print(Para("PARA-1", {Sentence({Move("A", {"B"})})})), "       PARA-1.\n         MOVE A TO B.\n");
}

TEST_F(LineWriterTest, VarFormatHasTheWideMargin) {
  P().lineFormat = QMK_LINE_VAR;
  std::string word = Rep('W', 150);
  EXPECT_EQ(Print(InPara(W(word.c_str()))), "       P.\n           " + word + ".\n");
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(LineWriterTest, PreservedStringMovesToItsColumnPreservedSpaceToANewLine) {
  QmkExprOper* stmt = Op(STMT_EXIT);
  QmkTxtPosn b = QmkTxtPosn::Make(5, 1, 30), e = QmkTxtPosn::Make(5, 1, 34);
  stmt->OwnTokens().Append(new QmkToken(PRESERVED_STRING, "EXIT", QmkTxtPosnRange(b, e)));
  EXPECT_EQ(Print(stmt), Rep(' ', 30) + "EXIT\n");

  // Output past the begin column of a space run over a line break: a new line.
  QmkExprOper* move = Move("A", {"B"});
  QmkTxtPosn sb = QmkTxtPosn::Make(7, 1, 3), se = QmkTxtPosn::Make(8, 1, 11);
  move->ArgSlots(1)->headTokens.Append(new QmkToken(PRESERVED_SPACE, "", QmkTxtPosnRange(sb, se)));
  // The break point then stands at column 0: indentation and one blank.
  EXPECT_EQ(Print(move), "       MOVE A\n        TO B\n");
  EXPECT_TRUE(messages_.IsEmpty());
}

// A statement kept as preserved text in front of the node's own words (a
// REPLACE in front of the program's header) is left out: the template's text
// starts at the indentation, not behind the columns of the kept text. Comment
// lines among it stay.
TEST_F(LineWriterTest, PreservedTextInFrontOfTheNodesWordsIsLeftOut) {
  const auto at = [](uint32_t line, uint16_t b, uint16_t e) {
    return QmkTxtPosnRange(QmkTxtPosn::Make(line, 1, b), QmkTxtPosn::Make(line, 1, e));
  };
  QmkExprOper* header = Op(DIVISION_IDENTIFICATION_HEADER);
  QmkTokenList& own = header->OwnTokens();
  own.Append(new QmkToken(PRESERVED_STRING, "REPLACE", at(1, 7, 14)));
  own.Append(new QmkToken(PRESERVED_SPACE, "", at(1, 14, 15)));
  own.Append(new QmkToken(PRESERVED_STRING, "OFF", at(1, 15, 18)));
  own.Append(new QmkToken(PRESERVED_STRING, ".", at(1, 18, 19)));
  own.Append(Comment("* between"));
  own.Append(new QmkToken(PRESERVED_STRING, "REPLACE", at(3, 20, 27)));
  own.Append(new QmkToken(RW_ID_DIVISION, "IDENTIFICATION DIVISION", at(4, 7, 30)));
  own.Append(new QmkToken(SEP_DOT, ".", at(4, 30, 31)));
  EXPECT_EQ(Print(header), "      * between\n       IDENTIFICATION DIVISION.\n");
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(LineWriterTest, CommentTokenWithOnePositionIsReportedWithSourcePrint) {
  P().sourcePrint = 1;
  QmkExprOper* stmt = Op(STMT_EXIT);
  QmkTxtPosn b = QmkTxtPosn::Make(5, 1, 6);
  stmt->OwnTokens().Append(new QmkToken(CM_COMMENT, "* half", QmkTxtPosnRange(b, QmkTxtPosn())));
  stmt->OwnTokens().Append(Comment("* added"));
  EXPECT_EQ(Print(stmt), "      * added\n       EXIT\n");
  EXPECT_EQ(Texts(), Lines{"SrcPrintText: token bad beg or end position. Ignored."});
}

TEST_F(LineWriterTest, TokenRunningFromOneFileIntoAnotherStopsTheList) {
  P().sourcePrint = 1;
  QmkExprOper* stmt = Op(STMT_EXIT);
  QmkTxtPosn b = QmkTxtPosn::Make(5, 1, 6), e = QmkTxtPosn::Make(6, 2, 8);
  stmt->OwnTokens().Append(new QmkToken(PRESERVED_STRING, "X", QmkTxtPosnRange(b, e)));
  stmt->OwnTokens().Append(Comment("* never"));
  std::string out = Print(stmt);
  EXPECT_EQ(out, "        EXIT\n");
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].rfind("SrcPrintText: at ", 0), 0u);
  EXPECT_NE(Texts()[0].find(" switch files: [beg:"), std::string::npos);
}

TEST_F(LineWriterTest, OutputMarksRecordWhereEachNodeWasWritten) {
  P().markOutput = 1;
  QmkExprOper* move = Move("A", {"B"});
  QmkExpr* a = move->Args(0);
  Print(move);
  // "       MOVE A": A begins at character 12, column 12, and ends at 13.
  EXPECT_EQ(a->GenPosn().begin & 0xFFFFFF, 12u);
  EXPECT_EQ(a->GenPosn().begin >> 24, 12u);
  EXPECT_EQ(a->GenPosn().end & 0xFFFFFF, 13u);
  EXPECT_EQ(move->GenPosn().begin & 0xFFFFFF, 0u);
  EXPECT_EQ(move->GenPosn().end & 0xFFFFFF, 18u);
  // A clone keeps the positions; they go with the nodes, the clone's too.
  QmkExpr* copy = move->Clone();
  EXPECT_EQ(copy->Args(0)->GenPosn().end & 0xFFFFFF, 13u);
  const std::size_t recorded = QmkGenPosnEntries;
  delete copy;
  EXPECT_EQ(QmkGenPosnEntries * 2, recorded);
  // Without mark-output nothing is recorded.
  P().markOutput = 0;
  QmkExprOper* other = Move("A", {"B"});
  Print(other);  // deletes the first tree
  EXPECT_FALSE(other->GenPosn().IsRecorded());
  EXPECT_EQ(QmkGenPosnEntries, 0u);
}

}  // namespace
