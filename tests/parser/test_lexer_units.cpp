// Lexer behaviour that fixtures do not show well: the terminal messages of
// the pushback limits, excluded keywords, the carriage-return rule shared
// with the source-copy reader, literal values, space collapsing, the
// preprocessor's constants, the keyword lookups, the grammar's switches of
// the token layer and the phrase table and queue of REPLACE.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/symtab.h"
#include "qmk/process.h"
#include "qmk/parser/lexer.h"
#include "tests/parser/lexdump.h"
#include "tests/support/child.h"

namespace {

// Runs a QmkLexer over small texts and compares what its line, character, raw-word and token calls
// hand out with fixed expectations or with a second way of getting the same result. Most tests go
// through Reader, which writes the text to a temporary file, sets format and dialect, resets the
// lexer and only then opens the input. Reported messages collect in one global vector that the
// Reader constructor empties, so they belong to the latest Reader. Holders from the lexer belong
// to the test, which deletes them or pushes them back. The reserved-word table and QmkTraceStream
// are process-wide, so changes to them outlast a lexer.
std::string S(const VString& v) { return std::string(v.c_str(), v.length); }

std::vector<std::string> messages;
void Collect(int kind, const QmkTxtPosn* posn, const VString* text) {
  messages.push_back(std::to_string(kind) + " " + (posn ? std::to_string(posn->line) + ":" + std::to_string(posn->column + 1) : "-") +
                     " " + S(*text));
}
// Used in child processes, where a message kept by Collect would stay in the child's own memory.
// The default hook makes the text part of the output that the parent searches.
void Print(int kind, const QmkTxtPosn* posn, const VString* text) {
  QmkDefaultMessageHook(kind, posn ? *posn : QmkTxtPosn(), *text);
}

// Writes by length and not up to a terminator, so a text with a zero byte inside reaches the file
// whole. The caller has to remove the file.
std::string WriteTemp(const std::string& content) {
  // mkstemp overwrites the six X in place, so this must be a writable array and not a pointer to a
  // literal.
  char name[] = "/tmp/kelvo-lex-XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
  return name;
}

// A lexer reading the given text in the given format and dialect.
struct Reader {
  std::string path;
  QmkLexer lexer{Collect, nullptr, nullptr, nullptr, nullptr};
  Reader(const std::string& text, int format, int dialect) : path(WriteTemp(text)) {
    // The members are already constructed here, so anything the lexer's constructor reported is
    // dropped as well, while what Reset and SetInput report below is kept for the test.
    messages.clear();
    lexer.lineFormat = format;
    QmkSetDialect(lexer.dialects, dialect);
    // The constructor has already run Reset once, with the default settings. It runs again now
    // that format and dialect are set, and before any input is open.
    lexer.Reset();
    EXPECT_EQ(lexer.SetInput(path.c_str()), 0);
  }
  // The input is closed before its file is removed. The lexer itself is destroyed after this body,
  // when no input is open any more.
  ~Reader() {
    lexer.CloseInput();
    std::remove(path.c_str());
  }
};

TEST(LexerLimits, SecondPushbackEndsTheProgram) {
  struct Case {
    const char* want;
    // A plain function pointer is enough because the lambdas below capture nothing; they get the
    // lexer as their argument.
    void (*body)(QmkLexer&);
  } cases[] = {
      {"Terminal ERROR: QmkLexer::UnGetCharAB: cannot unget",
       [](QmkLexer& lx) {
         // The unit just read goes back into the only place there is, so the made-up token on the
         // next line is the one over the limit.
         lx.UnGetCharAB(lx.GetCharAB());
         lx.UnGetCharAB(new QmkTokenHolder(new QmkToken('X', VString())));
       }},
      {"Terminal ERROR: QmkLexer::UnGetSepOrChar: cannot take more",
       [](QmkLexer& lx) {
         lx.UnGetSepOrChar(lx.GetSepOrChar());
         lx.UnGetSepOrChar(new QmkTokenHolder(new QmkToken('X', VString())));
       }},
      {"Terminal ERROR: QmkLexer::UnGetSpaceCollapsedRawTextWord: cannot unget a token, buffer overflow",
       [](QmkLexer& lx) {
         // This buffer has 32 places and needs no read beforehand: pushes 1 to 32 fit and the 33rd
         // ends the program.
         for (int i = 0; i < 33; i++) lx.UnGetSpaceCollapsedRawTextWord(new QmkTokenHolder(new QmkToken('X', VString())));
       }},
      {"Terminal ERROR: QmkLexer::UnGetToken: cannot unget",
       [](QmkLexer& lx) {
         lx.UnGetToken(lx.GetToken());
         lx.UnGetToken(new QmkTokenHolder(new QmkToken(SEP_DOT, VString())));
       }},
      {"Terminal ERROR: QmkLexer::UnGetCopylessTextWord: cannot do 2nd unget",
       [](QmkLexer& lx) {
         lx.UnGetCopylessTextWord(lx.GetCopylessTextWord());
         lx.UnGetCopylessTextWord(new QmkTokenHolder(new QmkToken(SEP_DOT, VString())));
       }},
  };
  for (const Case& c : cases) {
    // Going over a limit ends the whole process with exit code 1, so the body runs in a child and
    // the test program survives to check the code and the output.
    ChildResult r = RunInChild([&] {
      Reader rd("       MOVE A TO B.\n", QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
      rd.lexer.messageCallback = Print;
      c.body(rd.lexer);
      // Reached only if the pushback returned; the last check of the loop turns this text into a
      // failure.
      std::cout << "not stopped\n";
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1) << c.want;
    EXPECT_NE(r.out.find(c.want), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("not stopped"), std::string::npos) << r.out;
  }
  // 32 pushed-back raw words are fine and come back last first.
  Reader rd("       A.\n", QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
  // The kinds run from 'a' to 'z' and start over, so neighbouring entries differ and a wrong order
  // shows. The last one pushed, i = 31, has 31 % 26 = 5 and is 'f', which must come back first.
  for (int i = 0; i < 32; i++) rd.lexer.UnGetSpaceCollapsedRawTextWord(new QmkTokenHolder(new QmkToken('a' + (i % 26), VString())));
  for (int i = 31; i >= 0; i--) {
    QmkTokenHolder* h = rd.lexer.GetSpaceCollapsedRawTextWord();
    EXPECT_EQ(h->token->kind, 'a' + (i % 26));
    delete h;
  }
  EXPECT_TRUE(messages.empty());
}

TEST(LexerReset, ExcludedKeywordsStayExcluded) {
  const auto find = [](const char* w) {
    for (const QmkKeyword* k = QmkReservedWords; k->word; k++)
      if (std::string(k->word) == w) return k;
    // The cast gives both return statements the same type, without which the lambda's return type
    // could not be deduced.
    return static_cast<const QmkKeyword*>(nullptr);
  };
  ASSERT_NE(find("EJECT"), nullptr);
  ASSERT_NE(find("EJECT")->mask, 0u);
  // Taken before any exclusion, to show at the end that clearing one word leaves the row of
  // another untouched.
  const QmkDialects moveMask = find("MOVE")->mask;
  {
    QmkLexer lx(Collect, nullptr, nullptr, nullptr, nullptr);
    // The option is given in lower case on purpose: Reset turns the entry into upper case in the
    // list itself and then clears the mask of the matching row.
    lx.excludedKeywords->items[lx.excludedKeywords->count++] = "eject";
    lx.Reset();
    EXPECT_EQ(S(lx.excludedKeywords->items[0]), "EJECT");
  }
  // The mask is part of the global table and not of the lexer, so it is still zero after the lexer
  // is destroyed, and stays so for tests that run later in this process.
  EXPECT_EQ(find("EJECT")->mask, 0u);
  // A later lexer without the option does not bring the word back.
  QmkLexer other(Collect, nullptr, nullptr, nullptr, nullptr);
  other.Reset();
  EXPECT_EQ(find("EJECT")->mask, 0u);
  EXPECT_EQ(find("MOVE")->mask, moveMask);
}

TEST(LexerReset, EmptySuffixOnlyWhenThereIsRoom) {
  QmkLexer lx(Collect, nullptr, nullptr, nullptr, nullptr);
  // The constructor's Reset added the empty suffix after ".cpy".
  ASSERT_EQ(lx.copySuffixes->count, 2);
  EXPECT_TRUE(lx.copySuffixes->items[1].IsEmpty());
  // A repeated Reset must not add a second empty suffix, or the list would grow with each call.
  lx.Reset();
  EXPECT_EQ(lx.copySuffixes->count, 2);
  // This is the list's own Reset, not the lexer's. With ".a" and ".b" in its two places, the
  // lexer's Reset finds none free for the empty suffix and must leave the count at 2.
  lx.copySuffixes->Reset(2);
  lx.copySuffixes->items[0] = ".a";
  lx.copySuffixes->items[1] = ".b";
  lx.copySuffixes->count = 2;
  lx.Reset();
  EXPECT_EQ(lx.copySuffixes->count, 2);
}

// Every character the lexer hands out is where the source-copy reader finds it.
TEST(LexerLines, ColumnsAgreeWithTheSourceCopyReader) {
  // The text mixes what can shift a column: tabs, a carriage return before the line end, two of
  // them in the middle of a line, and a 0x1A byte.
  const std::string text = "000100 ID\tDIVISION.\r\n000200 PROGRAM-ID.\r\r X\r\n000300\tA\x1A\r\n";
  Reader rd(text, QMK_LINE_VAR, QMK_DIALECT_ANSI85);
  std::vector<std::pair<QmkTxtPosn, int>> chars;
  for (;;) {
    QmkTokenHolder* h = rd.lexer.GetCharAB();
    // The kind is copied out because the token goes away with its holder, and the loop still needs
    // the kind after the delete.
    const int k = h->token->kind;
    // Keeps the codes 33 to 255, so blanks, tabs, control characters and token kinds from 256 up
    // are not compared.
    if (k > ' ' && k < 256) chars.push_back({h->token->range.begin, k});
    delete h;
    if (k == SEP_EOF) break;
  }
  // "ID", "DIVISION." and "PROGRAM-ID." alone give 2 + 9 + 11 = 22 characters, so a lexer that
  // stops early cannot pass with a nearly empty list.
  ASSERT_GE(chars.size(), 20u);
  QmkSrcFile src;
  for (const auto& [posn, c] : chars) {
    VString error;
    // Stops the test if positioning fails, since the character read next would then come from some
    // other place.
    ASSERT_EQ(src.SetPosn(posn, error), 0) << S(error);
    EXPECT_EQ(src.Getc(), c) << posn.ToString();
  }
  src.Close();
}

TEST(LexerLiterals, ValueOfImage) {
  // A doubled delimiter becomes one, and a hexadecimal literal keeps its digits unconverted. A
  // missing closing delimiter passes silently, but a single delimiter inside is dropped with a
  // message. N is not taken as a prefix here, so the value keeps its quotes and a message is
  // reported.
  const struct {
    const char* image;
    const char* value;
    int messages;
  } cases[] = {
      {"\"AB\"\"C\"", "AB\"C", 0}, {"'X'", "X", 0},      {"X'0A'", "0A", 0},   {"h'1F'", "1F", 0},
      {"N'ab'", "'ab'", 1},        {"\"AB", "AB", 0},    {"\"A\"B\"", "AB", 1}, {"''", "", 0},
  };
  for (const auto& c : cases) {
    messages.clear();
    VString value;
    const VString r = QmkNonnumLiteralValue(&value, c.image, QmkTxtPosn(), Collect);
    EXPECT_EQ(S(r), c.value) << c.image;
    EXPECT_EQ(S(value), c.value) << c.image;
    EXPECT_EQ(static_cast<int>(messages.size()), c.messages) << c.image;
  }
  QmkNonnumLiteralValue(nullptr, "N'ab'", QmkTxtPosn(), Collect);
  EXPECT_EQ(messages.back(), "971 0:1 QmkNonnumLiteralValue: No starting delimiter at non-numeric literal N'ab'");
}

TEST(LexerRawWords, SpaceCollapsingAndLoneComma) {
  for (int lone = 0; lone <= 1; lone++) {
    Reader rd("       A , B.\n", QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
    // When off, the comma is only a separator kept in the list of the next word, so B carries
    // blank, comma, blank in source order. When on, the comma is a unit of its own and takes the
    // blank before it, which leaves B just the second blank.
    rd.lexer.loneCommaPhrase = lone;
    std::vector<std::string> got;
    for (;;) {
      QmkTokenHolder* h = rd.lexer.GetSpaceCollapsedRawTextWord();
      // Kinds count from QMK_FIRST_TOKEN, so the index into the name table is the difference. The
      // seven leading blanks fill the sequence and indicator columns, which is why A shows no
      // SEP_SPACE.
      std::string s = h->token->kind == TK_CHAR_STRING ? S(h->token->text) : QmkTokenNames[h->token->kind - QMK_FIRST_TOKEN];
      for (const QmkToken* t : h->list)
        if (t->kind != CM_COMMENT) s += std::string(" <") + QmkTokenNames[t->kind - QMK_FIRST_TOKEN];
      got.push_back(s);
      const bool end = h->token->kind == SEP_EOF;
      delete h;
      if (end) break;
    }
    if (!lone)
      EXPECT_EQ(got, (std::vector<std::string>{"A", "B <SEP_SPACE <SEP_COMMA <SEP_SPACE", "SEP_DOT", "SEP_EOF"}));
    else
      EXPECT_EQ(got, (std::vector<std::string>{"A", "SEP_COMMA <SEP_SPACE", "B <SEP_SPACE", "SEP_DOT", "SEP_EOF"}));
  }
}

// The in-line fast paths (runs of blanks and word characters, the look at the
// next character) must hand out the units of the one-unit-per-character path,
// which tracing the characters switches on.
TEST(LexerRawWords, FastPathsGiveTheUnitsOfTheCharacterPath) {
  const struct {
    // A std::string and not a char pointer, because one text holds a zero byte that would cut it
    // short.
    std::string text;
    int format;
    int dialect;
  } cases[] = {
      {"       MOVE ABX\"41\" TO NX. DISPLAY N\"AB\" X'4F' B\"1\" H'0F' g\"x\".\n", QMK_LINE_FIXED, QMK_DIALECT_ANSI85},
      {"       01 A PIC X\n           VALUE 'Q'. 01 B PIC N\n      -    \"41\".\n", QMK_LINE_FIXED, QMK_DIALECT_ANSI85},
      {"       IF A=B OR A==B OR C = = D REPLACE ==A== BY ==B==.\n       MOVE 1 TO X=\n", QMK_LINE_FIXED,
       QMK_DIALECT_ANSI85},
      {"       MOVE 1.5 TO A,B;C. MOVE .5 TO D , E ; F .\n       MOVE 2,5 TO G.,\n", QMK_LINE_FIXED,
       QMK_DIALECT_ANSI85},
      {std::string("\tMOVE\tA TO B.\r\n       MOVE C") + '\0' + "TO D.\n       MOVE E TO F.", QMK_LINE_FIXED,
       QMK_DIALECT_ANSI85},
      {"       MOVE " + std::string(170, 'X') + " TO " + std::string(100, 'A') + "NBX" + std::string(60, 'G') + ".\n",
       QMK_LINE_VAR, QMK_DIALECT_ANSI85},
      {"move abx to nxb. display x\"4f\", n'q';\n", QMK_LINE_FREE, QMK_DIALECT_ICOBOL},
      {"       EXEC sql SELECT nexB, xName, 'q' FROM hX\"1\" bN END-EXEC.\n", QMK_LINE_FIXED, QMK_DIALECT_NET},
      {"       DISPLAY \"A\"\"B\" 'C''' x\"4f\"\"\" \"\" ''.\n       DISPLAY \"ABC\n      -    \"DEF\" X'0\n      -    'A1'.\n",
       QMK_LINE_FIXED, QMK_DIALECT_ANSI85},
      {"       DISPLAY \"" + std::string(200, 'a') + "\" X'" + std::string(330, 'f') + "'.\n", QMK_LINE_VAR,
       QMK_DIALECT_ANSI85},
  };
  // Tracing characters serves here only to force the slow path; its output goes into this stream
  // and is never looked at.
  std::ostringstream sink;
  std::ostream* const traces = QmkTraceStream;
  QmkTraceStream = &sink;
  for (const auto& c : cases) {
    for (const bool tokens : {false, true}) {
      std::string units[2];
      for (int charPath = 0; charPath <= 1; charPath++) {
        // A new Reader per run puts the lexer back at the start of the text and empties the
        // messages, so the two dumps do not mix.
        Reader rd(c.text, c.format, c.dialect);
        rd.lexer.sqlEnabled = 1;
        rd.lexer.traceFlags = charPath ? QmkLexer::TRACE_CHARS : 0;
        std::ostringstream os;
        for (;;) {
          QmkTokenHolder* h = tokens ? rd.lexer.GetToken() : rd.lexer.GetRawTextWord();
          QmkLexDumpUnit(os, h, rd.lexer.CurrentInput()->posn.file);
          // The token loop also ends at kind 0. The unit has been dumped by then, so the ending is
          // part of the comparison too.
          const bool end = h->token->kind == SEP_EOF || (tokens && h->token->kind == 0);
          delete h;
          if (end) break;
        }
        // Messages join the dump, so one reported on just one of the two paths fails the
        // comparison even when the units agree.
        for (const std::string& m : messages) os << m << '\n';
        units[charPath] = os.str();
      }
      EXPECT_EQ(units[0], units[1]) << (tokens ? "tokens of " : "raw words of ") << c.text;
    }
  }
  // The checks above do not return from the test on failure, so this line is reached and later
  // tests get their own trace stream back.
  QmkTraceStream = traces;
}

TEST(LexerPreprocessor, ConstantSettings) {
  Reader rd("       A.\n", QMK_LINE_FIXED, QMK_DIALECT_MF);
  // Reading the A in column 8 moves the lexer on to column 9, the position "1:9" in the messages
  // below.
  delete rd.lexer.GetCharAB();
  rd.lexer.traceFlags = QmkLexer::TRACE_PP;
  std::ostringstream trace;
  std::ostream* saved = QmkTraceStream;
  QmkTraceStream = &trace;
  // The name is turned into upper case, while the value keeps its case and its quotes. In the next
  // call the hyphen belongs to the name N-2 and the minus sign to the number.
  EXPECT_EQ(rd.lexer.SetConstant("name\"v x\"", nullptr), 0);
  EXPECT_EQ(rd.lexer.SetConstant("N-2(-42)", nullptr), 0);
  // The three refused settings return 2 and leave no line in the trace: a number with a letter in
  // it, no parenthesis at all, and a parenthesis with nothing after it.
  EXPECT_EQ(rd.lexer.SetConstant("N(4x)", nullptr), 2);
  EXPECT_EQ(rd.lexer.SetConstant("N=4", nullptr), 2);
  EXPECT_EQ(rd.lexer.SetConstant("N(", nullptr), 2);
  QmkTraceStream = saved;
  EXPECT_EQ(trace.str(),
            "$PPvar$ SET string: name=NAME value=\"v x\"\n"
            "$PPvar$ SET number: name=N-2 value=-42\n");
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "970 1:9 Bad numeric constant set: N(4x)");
  EXPECT_EQ(messages[1], "970 1:9 Bad constant set: N=4");
  EXPECT_EQ(messages[2], "970 1:9 Bad constant set: N(");
}

TEST(TokenPool, RecyclesTokens) {
  if (!QmkTokenPoolEnabled()) GTEST_SKIP() << "pool off under the sanitizers";
  QmkToken* a = new QmkToken(1, VString());
  // The address is kept as an integer because the value of a pointer may not be used after its
  // delete. The block freed last must be the one the next new hands out.
  const uintptr_t first = reinterpret_cast<uintptr_t>(a);
  delete a;
  QmkToken* b = new QmkToken(2, VString());
  EXPECT_EQ(first, reinterpret_cast<uintptr_t>(b));
  delete b;
  QmkTokenHolder* h = new QmkTokenHolder(new QmkToken(3, "x"));
  const uintptr_t holder = reinterpret_cast<uintptr_t>(h);
  delete h;
  QmkTokenHolder* g = new QmkTokenHolder();
  EXPECT_EQ(holder, reinterpret_cast<uintptr_t>(g));
  delete g;
}

}  // namespace

namespace {

TEST(LexerLines, DebuggingLinesFollowDebuggingMode) {
  for (int mode = 0; mode <= 1; mode++) {
    Reader rd("000100D    DISPLAY X.\n000200d    DISPLAY Y.\n", QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
    rd.lexer.debuggingMode = mode;
    // GetLine returns 0 for a line of code and CM_COMMENT for a comment. With debugging mode on,
    // the D in column 7, index 6 of the line, is replaced by a blank, so the rest is read as
    // ordinary code.
    EXPECT_EQ(rd.lexer.GetLine(), mode ? 0 : CM_COMMENT);
    EXPECT_EQ(rd.lexer.CurrentInput()->line[6], mode ? ' ' : 'D');
    // A lower-case d is no debugging indicator in format "fixed".
    EXPECT_EQ(rd.lexer.GetLine(), 0);
  }
  Reader free("D   DISPLAY X.\n", QMK_LINE_FREE, QMK_DIALECT_ICOBOL);
  free.lexer.debuggingMode = 1;
  EXPECT_EQ(free.lexer.GetLine(), 0);
  EXPECT_EQ(free.lexer.CurrentInput()->line[0], ' ');
}

std::vector<uint32_t> progressLines;
// Interval calls bring a position and an empty text, and the line number is all that is recorded.
void Progress(const QmkTxtPosn* posn, const VString* text) {
  EXPECT_TRUE(text->IsEmpty());
  progressLines.push_back(posn->line);
}

TEST(LexerLines, ProgressEveryIntervalOfLines) {
  std::string text;
  for (int i = 0; i < 250; i++) text += "       MOVE A TO B.\n";
  Reader rd(text, QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
  rd.lexer.progressCallback = Progress;
  rd.lexer.progressInterval = 100;
  progressLines.clear();
  // The body is empty because GetLine itself makes the progress calls. Of 250 lines only 100 and
  // 200 complete an interval. The call that meets the end of the file counts in linesRead, hence
  // 251, but not among the lines of code.
  while (rd.lexer.GetLine() != SEP_EOF) {
  }
  EXPECT_EQ(progressLines, (std::vector<uint32_t>{100, 200}));
  EXPECT_EQ(rd.lexer.linesRead, 251);
  EXPECT_EQ(rd.lexer.codeLinesRead, 250);
}

}  // namespace

// ---------------------------------------------------------------------------
// Keyword lookups, the token layer, COPY and REPLACE

namespace {

// What a linear scan of the reserved words gives: the first row of the word
// that the context flag admits and whose mask shares a dialect field.
int ScanReservedWord(const char* word, QmkDialects dialects, int context) {
  for (const QmkKeyword* k = QmkReservedWords; k->word; k++) {
    // Bit 0 of a mask marks a context keyword, which is passed over unless the caller admits
    // those.
    if (std::string(k->word) != word || ((k->mask & 1) && !context)) continue;
    // Both masks are tested against the field separately, since a field can have several bits: a
    // row with 0x10 and a set with 0x20 share a field although 0x10 & 0x20 is 0.
    for (int d = 1; d < QMK_DIALECT_COUNT; d++)
      if ((k->mask & QmkDialectFieldMasks[d]) && (dialects & QmkDialectFieldMasks[d])) return k->token;
  }
  return 0;
}

// Turns "not found" into 0, the value the linear scan gives, so the two results can be compared
// directly.
int Found(const char* word, QmkDialects dialects, int context) {
  const QmkKeyword* k = QmkFindReservedWord(word, dialects, context);
  return k ? k->token : 0;
}

TEST(LexerKeywords, HashedLookupAgreesWithTheTable) {
  // Several rows may hold the same word, so comparing tokens checks which row wins for a dialect
  // and not merely that the word is known.
  for (const QmkKeyword* k = QmkReservedWords; k->word; k++)
    for (int d = 1; d < QMK_DIALECT_COUNT; d++)
      for (int context = 0; context <= 1; context++) {
        QmkDialects set = 0;
        QmkSetDialect(set, d);
        ASSERT_EQ(Found(k->word, set, context), ScanReservedWord(k->word, set, context)) << k->word << " " << d;
      }
  // A field is shared when both masks have a bit in it: S03 (IBM VS/II bit
  // 0x10) is a keyword for a set with only the other bit of that field.
  EXPECT_EQ(Found("S03", 0x20, 0), RW_S03);
  EXPECT_EQ(Found("S03", 0x2, 0), 0);
  // Context keywords only while they are admitted.
  QmkDialects mf = 0;
  QmkSetDialect(mf, QMK_DIALECT_MF);
  EXPECT_EQ(Found("F", mf, 0), 0);
  EXPECT_EQ(Found("F", mf, 1), RW_F);
  EXPECT_EQ(Found("NOSUCHWORD", QmkAllDialects(), 1), 0);
  EXPECT_EQ(Found("move", mf, 0), 0);  // words arrive in upper case
  // The masks are read when asked: excluding a word takes effect at once.
  QmkKeyword* crt = nullptr;
  for (QmkKeyword* k = QmkReservedWords; k->word; k++)
    if (std::string(k->word) == "CRT") crt = k;
  ASSERT_NE(crt, nullptr);
  const QmkDialects saved = crt->mask;
  EXPECT_EQ(Found("CRT", mf, 0), RW_CRT);
  QmkExcludeReservedWord("CRT");
  EXPECT_EQ(Found("CRT", mf, 0), 0);
  // The table is global, so the mask has to be put back or CRT would stay excluded for later
  // tests.
  crt->mask = saved;
}

TEST(LexerKeywords, OtherTables) {
  // Keyword kinds are consecutive and in the order of the text table: entry i must give the first
  // kind plus i. A text inserted without its kind in the same place shifts all entries after it.
  for (int i = 0; i < QMK_SQL_KEYWORD_COUNT; i++)
    ASSERT_EQ(QmkFindSqlKeyword(QmkSqlKeywordTexts[i]), QMK_FIRST_SQL_KEYWORD + i) << QmkSqlKeywordTexts[i];
  for (int i = 0; i < QMK_CICS_KEYWORD_COUNT; i++)
    ASSERT_EQ(QmkFindCicsKeyword(QmkCicsKeywordTexts[i]), QMK_FIRST_CICS_KEYWORD + i) << QmkCicsKeywordTexts[i];
  EXPECT_EQ(QmkFindSqlKeyword("MOVE"), 0);
  EXPECT_EQ(QmkFindCicsKeyword("SELECT"), 0);
  for (const QmkIntrinsicFunction& f : QmkIntrinsicFunctions) EXPECT_EQ(QmkFindIntrinsicFunction(f.name), &f);
  EXPECT_EQ(QmkFindIntrinsicFunction("RANDOM")->argCount, -2);
  EXPECT_EQ(QmkFindIntrinsicFunction("FOO"), nullptr);
  for (const QmkOperatorSpelling& o : QmkCobolOperators) EXPECT_EQ(QmkFindCobolOperator(o.spelling), o.kind);
  for (const QmkOperatorSpelling& o : QmkSqlPunctuation) EXPECT_EQ(QmkFindSqlPunctuation(o.spelling), o.kind);
  // Near misses, some of which begin with a valid operator: the whole spelling has to match, not
  // just its start.
  for (const char* no : {"", "=<", "<>=", "+-", "**="}) EXPECT_EQ(QmkFindCobolOperator(no), 0) << no;
}

// The kinds and texts GetToken hands out for a program, "KIND" or "KIND text".
std::vector<std::string> Tokens(QmkLexer& lx, std::vector<std::string>* comments = nullptr) {
  std::vector<std::string> got;
  for (;;) {
    QmkTokenHolder* h = lx.GetToken();
    const int k = h->token->kind;
    // Kinds outside the named range are written as numbers, which also keeps the index within the
    // name table.
    std::string s = k >= QMK_FIRST_TOKEN && k <= QMK_LAST_TOKEN ? QmkTokenNames[k - QMK_FIRST_TOKEN] : std::to_string(k);
    if (!h->token->text.IsEmpty()) s += " " + S(h->token->text);
    for (const QmkToken* t : h->list)
      if (t->kind == CM_COMMENT && comments) comments->push_back(S(t->text));
    got.push_back(s);
    // The statement nodes keep the comments in front of their words.
    for (QmkExpr** field : {&lx.pendingCopy, &lx.pendingInclude, &lx.pendingInc, &lx.pendingReplace, &lx.pendingCopyEnd}) {
      if (!*field) continue;
      QmkTokenList kept;
      QmkGatherCommentsWalker(*field, kept);
      for (const QmkToken* t : kept)
        if (comments) comments->push_back(S(t->text));
      // The finished statement is left to the caller. It is deleted and the field set to null, so
      // the next round neither collects its comments again nor deletes it twice.
      delete *field;
      *field = nullptr;
    }
    delete h;
    if (k == SEP_EOF) break;
  }
  return got;
}

TEST(LexerTokens, PushbackComesBackOnce) {
  // One pushed-back token comes back unchanged and is not counted twice.
  Reader rd("       MOVE A.\n", QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
  QmkTokenHolder* h = rd.lexer.GetToken();
  rd.lexer.UnGetToken(h);
  EXPECT_EQ(rd.lexer.GetToken(), h);
  delete h;
  EXPECT_EQ(Tokens(rd.lexer), (std::vector<std::string>{"TK_USER_DEFD_WORD A", "SEP_DOT", "SEP_EOF"}));
  // MOVE, A, the period and the end of file make 4; handing MOVE out a second time adds nothing.
  EXPECT_EQ(rd.lexer.tokensRead, 4);
}

TEST(LexerTokens, GrammarSwitches) {
  Reader rd("       F F FUNCTION RANDOM MOVE FUNCTION MOVE.\n", QMK_LINE_FIXED, QMK_DIALECT_MF);
  // Copies the name before the holder is deleted. The switches are set between two calls and must
  // hold for the very next token, so no token may have been classified ahead.
  auto next = [&rd] {
    QmkTokenHolder* h = rd.lexer.GetToken();
    std::string s = QmkTokenNames[h->token->kind - QMK_FIRST_TOKEN];
    delete h;
    return s;
  };
  EXPECT_EQ(next(), "TK_USER_DEFD_WORD");
  rd.lexer.contextKeywords = 1;
  EXPECT_EQ(next(), "RW_F");
  rd.lexer.contextKeywords = 0;
  EXPECT_EQ(next(), "RW_FUNCTION");
  rd.lexer.functionNameExpected = 1;
  rd.lexer.reservedWords = 0;
  EXPECT_EQ(next(), "TK_CHAR_STRING");     // RANDOM: optional arguments
  EXPECT_EQ(next(), "TK_CHAR_STRING");     // MOVE is no keyword now, and no function
  EXPECT_EQ(next(), "TK_CHAR_STRING");     // FUNCTION
  rd.lexer.functionNameExpected = 0;
  EXPECT_EQ(next(), "TK_USER_DEFD_WORD");  // reserved words still off
  // The columns follow from the text: the first F stands in column 8, FUNCTION in 12, RANDOM in
  // 21, the refused MOVE in 28 and the second FUNCTION in 33. A refused name is still handed out
  // as a string.
  EXPECT_EQ(messages, (std::vector<std::string>{"970 1:28 Not a legal intrinsic function name: 'MOVE'",
                                                "970 1:33 Not a legal intrinsic function name: 'FUNCTION'"}));
}

std::string WriteIn(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  // The stream is a temporary that ends with this statement, so the text is flushed and the file
  // closed before the path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A directory for copybooks, removed with its files.
struct CopyDir {
  std::string path;
  std::vector<std::string> files;
  CopyDir() {
    char name[] = "/tmp/kelvo-copy-XXXXXX";
    path = mkdtemp(name);
  }
  ~CopyDir() {
    // The files go first, because rmdir removes only an empty directory.
    for (const std::string& f : files) std::remove(f.c_str());
    rmdir(path.c_str());
  }
  void Add(const std::string& name, const std::string& text) { files.push_back(WriteIn(path, name, text)); }
  void Use(QmkLexer& lx) {
    // Starting again from 0 makes this directory the only one in the list, whatever the lexer had
    // there before.
    lx.copyDirs->count = 0;
    lx.copyDirs->items[lx.copyDirs->count++] = path.c_str();
  }
};

TEST(LexerReplace, PhrasesOfAnEarlierStatementEnd) {
  CopyDir dir;
  dir.Add("BK.cpy", "           A C.\n");
  Reader rd(
      "           REPLACE ==A== BY ==B== ==C== BY ==D==.\n"
      "           A C.\n"
      "           COPY BK REPLACING ==A== BY ==Z==.\n"
      "           A C.\n"
      "           REPLACE ==A== BY ==B== ==C== BY ==D==.\n"
      "           REPLACE ==C== BY ==E==.\n"
      "           A C.\n",
      QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
  dir.Use(rd.lexer);
  std::vector<std::string> words;
  // The kind's name has 17 characters and a blank follows, so the word starts at 18. Periods and
  // statement markers are left out.
  for (const std::string& t : Tokens(rd.lexer))
    if (t.compare(0, 17, "TK_USER_DEFD_WORD") == 0) words.push_back(t.substr(18));
  // In the copybook the COPY's phrase replaces A and the REPLACE statement's
  // the word left (C); the REPLACE stays in effect after the copybook; the
  // second REPLACE ends the first.
  EXPECT_EQ(words, (std::vector<std::string>{"B", "D", "Z", "D", "B", "D", "A", "E"}));
  EXPECT_TRUE(messages.empty());
}

TEST(LexerReplace, LongReplacementsKeepEveryTokenAndComment) {
  // A to-text of 30 words, each after comment lines, replaces every X: the
  // replacement queue takes far more than 64 units at a time.
  std::string to;
  for (int i = 0; i < 30; i++) to += "      * c" + std::to_string(i) + "\n      *\n           W" + std::to_string(i) + "\n";
  Reader rd("           REPLACE ==X== BY ==\n" + to + "           ==.\n      * before X\n           X X\n      * kept\n"
            "           REPLACE ==Y== BY ====.\n      * before Y\n           Y.\n",
            QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
  std::vector<std::string> comments;
  std::vector<std::string> got = Tokens(rd.lexer, &comments);
  // Without the two statement markers, 2 times 30 words, the period and the end of file remain,
  // which is 62. Y has an empty replacement and adds no token.
  got.erase(std::remove(got.begin(), got.end(), "SEP_REPLACE"), got.end());
  ASSERT_EQ(got.size(), 62u);
  for (int n = 0; n < 2; n++)
    for (int i = 0; i < 30; i++) EXPECT_EQ(got[n * 30 + i], "TK_USER_DEFD_WORD W" + std::to_string(i));
  EXPECT_EQ(got[60], "SEP_DOT");
  // Every comment line is handed out once, those of the to-text also once
  // more per replacement, and none is lost (those before X and Y too).
  const auto count = [&](const std::string& c) { return std::count(comments.begin(), comments.end(), c); };
  EXPECT_EQ(count("* c7"), 3);
  EXPECT_EQ(count("* before X"), 1);
  EXPECT_EQ(count("* kept"), 1);
  EXPECT_EQ(count("* before Y"), 1);
  EXPECT_TRUE(messages.empty());
}

// A constant entry under a COBOL_FILE root, as the parser keeps level-78 items.
struct ConstantTree {
  QmkExpr* root = new QmkExprOper(COBOL_FILE);
  void Add(const char* name, QmkExpr* value) {
    QmkExpr* entry = new QmkExprOper(DECL_CONST_ENTRY);
    entry->SetArg(DDCONST_NAME, QmkNewNamedObjDef(name, QMK_CAT_CONSTANT_NAME, 0, root));
    entry->SetArg(DDCONST_VALUE, new QmkExprOper(EX_CONST_VALUE, value));
    root->SetArgToList(FILE_EXTERNAL_DEFS, DECL_DD_LIST, entry);
  }
  ~ConstantTree() { delete root; }
};
// The lexer's callbacks take no context argument, so they reach the tree through this pointer.
// They use it unchecked: it must be set before the lexer reads a line that looks up or defines a
// constant.
ConstantTree* constants = nullptr;
QmkExpr* FindConstant(const VString* name) {
  return QmkSymTabFind(constants->root->Args(FILE_SYMBOL_TABLE), *name);
}
QmkExpr* ConstantRoot() { return constants->root; }

TEST(LexerPreprocessor, IfReadsLevel78Constants) {
  ConstantTree tree;
  constants = &tree;
  tree.Add("TEN", new QmkIntNumConst("10", 10));
  // Stored with apostrophes but compared with "ABC" in quotes below, so the condition holds only
  // if the contents are compared and not the spellings.
  tree.Add("NAME", new QmkStrConst("'ABC'"));
  const std::string path = WriteTemp(
      "       $IF TEN > 9\n       A.\n       $END\n"
      "       $IF NAME = \"ABC\"\n       A.\n       $END\n"
      "       $IF NAME > 1\n       A.\n       $END\n"
      "       $IF NOSUCH DEFINED\n       A.\n       $END\n"
      "       $SET CONSTANT LATER(5)\n");
  // No Reader is used, because the lexer needs the two constant callbacks in its constructor; the
  // messages therefore have to be emptied here.
  messages.clear();
  QmkLexer lx(Collect, nullptr, nullptr, FindConstant, ConstantRoot);
  QmkSetDialect(lx.dialects, QMK_DIALECT_MF);
  lx.Reset();
  ASSERT_EQ(lx.SetInput(path.c_str()), 0);
  std::vector<int> kinds;
  for (int k; (k = lx.GetLine()) != SEP_EOF;) kinds.push_back(k);
  lx.CloseInput();
  std::remove(path.c_str());
  EXPECT_EQ(kinds, (std::vector<int>{CM_COMMENT, 0, CM_COMMENT, CM_COMMENT, 0, CM_COMMENT, CM_COMMENT, CM_COMMENT,
                                     CM_COMMENT, CM_COMMENT, CM_COMMENT, CM_COMMENT, CM_COMMENT}));
  EXPECT_EQ(messages, (std::vector<std::string>{"970 7:7 Bad argument types in $IF.",
                                                "970 7:7 Condition could not be evaluated. Condition assumed False."}));
  // $SET CONSTANT defines a level-78 constant that later $IF lines can read.
  VString later("LATER");
  EXPECT_NE(FindConstant(&later), nullptr);
  constants = nullptr;
}

}  // namespace

namespace {

TEST(LexerReplace, TooManyPhrasesTakeTheLastPlace) {
  std::string text = "           REPLACE\n";
  for (int i = 1; i <= 33; i++) text += "             ==A" + std::to_string(i) + "== BY ==B" + std::to_string(i) + "==\n";
  text += "           .\n           A1 A32 A33.\n";
  Reader rd(text, QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
  // One call reads the whole statement and returns a single marker; the statement itself waits in
  // pendingReplace, which must be examined before Tokens below deletes it.
  QmkTokenHolder* marker = rd.lexer.GetToken();
  ASSERT_EQ(marker->token->kind, SEP_REPLACE);
  delete marker;
  // The statement keeps every phrase; the table keeps 32, the 33rd in the last place.
  ASSERT_NE(rd.lexer.pendingReplace, nullptr);
  EXPECT_EQ(rd.lexer.pendingReplace->Args(STMT_REPLACE__PHRASES)->ArgCount(), 33);
  EXPECT_EQ(rd.lexer.PhraseCount(), 32);
  EXPECT_EQ(messages, (std::vector<std::string>{"970 34:14 Too many REPLACE phrases. Ignored"}));
  // A1 is replaced from the first place. A32 stays as it is, because the 33rd phrase took its
  // place, and A33 becomes B33.
  EXPECT_EQ(Tokens(rd.lexer), (std::vector<std::string>{"TK_USER_DEFD_WORD B1", "TK_USER_DEFD_WORD A32",
                                                        "TK_USER_DEFD_WORD B33", "SEP_DOT", "SEP_EOF"}));
}

}  // namespace
