// Lexer behaviour that fixtures do not show well: the terminal messages of
// the pushback limits, excluded keywords, the carriage-return rule shared
// with the source-copy reader, literal values, space collapsing and the
// preprocessor's constant settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "qmk/message.h"
#include "qmk/process.h"
#include "qmk/parser/lexer.h"
#include "tests/support/child.h"

namespace {

std::string S(const VString& v) { return std::string(v.c_str(), v.length); }

std::vector<std::string> messages;
void Collect(int kind, const QmkTxtPosn* posn, const VString* text) {
  messages.push_back(std::to_string(kind) + " " + (posn ? std::to_string(posn->line) + ":" + std::to_string(posn->column + 1) : "-") +
                     " " + S(*text));
}
void Print(int kind, const QmkTxtPosn* posn, const VString* text) {
  QmkDefaultMessageHook(kind, posn ? *posn : QmkTxtPosn(), *text);
}

std::string WriteTemp(const std::string& content) {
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
    messages.clear();
    lexer.lineFormat = format;
    QmkSetDialect(lexer.dialects, dialect);
    lexer.Reset();
    EXPECT_EQ(lexer.SetInput(path.c_str()), 0);
  }
  ~Reader() {
    lexer.CloseInput();
    std::remove(path.c_str());
  }
};

TEST(LexerLimits, SecondPushbackEndsTheProgram) {
  struct Case {
    const char* want;
    void (*body)(QmkLexer&);
  } cases[] = {
      {"Terminal ERROR: QmkLexer::UnGetCharAB: cannot unget",
       [](QmkLexer& lx) {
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
         for (int i = 0; i < 33; i++) lx.UnGetSpaceCollapsedRawTextWord(new QmkTokenHolder(new QmkToken('X', VString())));
       }},
  };
  for (const Case& c : cases) {
    ChildResult r = RunInChild([&] {
      Reader rd("       MOVE A TO B.\n", QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
      rd.lexer.messageCallback = Print;
      c.body(rd.lexer);
      std::cout << "not stopped\n";
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1) << c.want;
    EXPECT_NE(r.out.find(c.want), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("not stopped"), std::string::npos) << r.out;
  }
  // 32 pushed-back raw words are fine and come back last first.
  Reader rd("       A.\n", QMK_LINE_FIXED, QMK_DIALECT_ANSI85);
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
    return static_cast<const QmkKeyword*>(nullptr);
  };
  ASSERT_NE(find("EJECT"), nullptr);
  ASSERT_NE(find("EJECT")->mask, 0u);
  const QmkDialects moveMask = find("MOVE")->mask;
  {
    QmkLexer lx(Collect, nullptr, nullptr, nullptr, nullptr);
    lx.excludedKeywords->items[lx.excludedKeywords->count++] = "eject";
    lx.Reset();
    EXPECT_EQ(S(lx.excludedKeywords->items[0]), "EJECT");
  }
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
  lx.Reset();
  EXPECT_EQ(lx.copySuffixes->count, 2);
  lx.copySuffixes->Reset(2);
  lx.copySuffixes->items[0] = ".a";
  lx.copySuffixes->items[1] = ".b";
  lx.copySuffixes->count = 2;
  lx.Reset();
  EXPECT_EQ(lx.copySuffixes->count, 2);
}

// Every character the lexer hands out is where the source-copy reader finds it.
TEST(LexerLines, ColumnsAgreeWithTheSourceCopyReader) {
  const std::string text = "000100 ID\tDIVISION.\r\n000200 PROGRAM-ID.\r\r X\r\n000300\tA\x1A\r\n";
  Reader rd(text, QMK_LINE_VAR, QMK_DIALECT_ANSI85);
  std::vector<std::pair<QmkTxtPosn, int>> chars;
  for (;;) {
    QmkTokenHolder* h = rd.lexer.GetCharAB();
    const int k = h->token->kind;
    if (k > ' ' && k < 256) chars.push_back({h->token->range.begin, k});
    delete h;
    if (k == SEP_EOF) break;
  }
  ASSERT_GE(chars.size(), 20u);
  QmkSrcFile src;
  for (const auto& [posn, c] : chars) {
    VString error;
    ASSERT_EQ(src.SetPosn(posn, error), 0) << S(error);
    EXPECT_EQ(src.Getc(), c) << posn.ToString();
  }
  src.Close();
}

TEST(LexerLiterals, ValueOfImage) {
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
    rd.lexer.loneCommaPhrase = lone;
    std::vector<std::string> got;
    for (;;) {
      QmkTokenHolder* h = rd.lexer.GetSpaceCollapsedRawTextWord();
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

TEST(LexerPreprocessor, ConstantSettings) {
  Reader rd("       A.\n", QMK_LINE_FIXED, QMK_DIALECT_MF);
  delete rd.lexer.GetCharAB();
  rd.lexer.traceFlags = QmkLexer::TRACE_PP;
  std::ostringstream trace;
  std::ostream* saved = QmkTraceStream;
  QmkTraceStream = &trace;
  EXPECT_EQ(rd.lexer.SetConstant("name\"v x\"", nullptr), 0);
  EXPECT_EQ(rd.lexer.SetConstant("N-2(-42)", nullptr), 0);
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
  while (rd.lexer.GetLine() != SEP_EOF) {
  }
  EXPECT_EQ(progressLines, (std::vector<uint32_t>{100, 200}));
  EXPECT_EQ(rd.lexer.linesRead, 251);
  EXPECT_EQ(rd.lexer.codeLinesRead, 250);
}

}  // namespace
