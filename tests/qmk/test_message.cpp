#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "qmk/message.h"
#include "tests/support/child.h"

namespace {

// Captures std::cout while in scope.
class CaptureOut {
public:
  CaptureOut() : old_(std::cout.rdbuf(buf_.rdbuf())) {}
  ~CaptureOut() { std::cout.rdbuf(old_); }
  std::string Text() const { return buf_.str(); }

private:
  std::ostringstream buf_;
  std::streambuf* old_;
};

TEST(Messages, PrintingAndCounting) {
  int file = QmkSrcFileTable.Lookup(VString("prog.cbl"), 1);
  QmkWarningCount = QmkErrorCount = 0;
  struct {
    int kind;
    QmkTxtPosn posn;
    const char* text;
    const char* want;
  } cases[] = {
      {MSG_WARN, QmkTxtPosn::Make(12, uint16_t(file), 7), "w1", "prog.cbl:12:8: Warning: w1\n"},
      {MSG_ERR, QmkTxtPosn(), "e1", "ERROR: e1\n"},
      {MSG_SEVERE, QmkTxtPosn(), "s1", "SEVERE ERROR: s1\n"},
      {MSG_INFO, QmkTxtPosn(), "info", "info\n"},
      {MSG_WARN, QmkTxtPosn(), "", "Warning: \n"},
      {967, QmkTxtPosn(), "ignored", ""},
      {973, QmkTxtPosn(), "ignored", ""},
  };
  for (auto& c : cases) {
    CaptureOut out;
    QmkMessageHook(c.kind, c.posn, VString(c.text));
    EXPECT_EQ(out.Text(), c.want);
  }
  EXPECT_EQ(QmkWarningCount, 2u);
  EXPECT_EQ(QmkErrorCount, 2u);
}

// Control characters of a source (a word, a file name) reach the terminal
// only as \xNN, the C1 controls too; the tab and the letters, UTF-8 or of
// an 8-bit code, stay as they are.
TEST(Messages, ControlCharactersArePrintedAsHexEscapes) {
  int file = QmkSrcFileTable.Lookup(VString("a\x1b[2J.cbl"), 1);
  struct {
    std::string text;
    const char* want;
  } cases[] = {
      {"MOVE \x1b]0;PWNED\x07\x1b[2JFAKE TO X", "Warning: MOVE \\x1b]0;PWNED\\x07\\x1b[2JFAKE TO X\n"},
      {std::string("a\0b", 3) + "\x01\x1f\x7f\r\nz", "Warning: a\\x00b\\x01\\x1f\\x7f\\x0d\\x0az\n"},
      {"tab\tstays \x20~\x80\xc3\xa9\xff", "Warning: tab\tstays  ~\\x80\xc3\xa9\xff\n"},
      // C1 controls: CSI as a byte of an 8-bit code and as UTF-8 (U+009B),
      // U+0080 and U+009F; U+00A0 and the letters of UTF-8 names stay.
      {"z\x9b" "31m.cbl", "Warning: z\\x9b31m.cbl\n"},
      {"u\xc2\x9b" "31m \xc2\x80\xc2\x9f\xc2\xa0", "Warning: u\\xc2\\x9b31m \\xc2\\x80\\xc2\\x9f\xc2\xa0\n"},
      {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", "Warning: caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\n"},
      // Bytes 0x80-0x9f inside a well-formed character (U+201B) stay; in an
      // overlong form of U+009B, a lone lead byte or a cut character they
      // are no part of one.
      {"\xe2\x80\x9b", "Warning: \xe2\x80\x9b\n"},
      {"\xc1\x9b \xe0\x82\x9b \xe2\x80 \xc2", "Warning: \xc1\\x9b \xe0\\x82\\x9b \xe2\\x80 \xc2\n"},
      // Latin-1 letters (a name written in an 8-bit code) stay.
      {"\xe9t\xe9 \xfc", "Warning: \xe9t\xe9 \xfc\n"},
  };
  for (auto& c : cases) {
    CaptureOut out;
    QmkMessageHook(MSG_WARN, QmkTxtPosn(), VString(c.text.data(), unsigned(c.text.size())));
    EXPECT_EQ(out.Text(), c.want);
  }
  CaptureOut out;
  QmkMessageHook(MSG_ERR, QmkTxtPosn::Make(5, uint16_t(file), 4), VString("e"));
  EXPECT_EQ(out.Text(), "a\\x1b[2J.cbl:5:5: ERROR: e\n");
}

TEST(Messages, CountersDoNotWrap) {
  QmkErrorCount = 0;
  CaptureOut out;
  for (int i = 0; i < 65536; i++) QmkPrintMessage(MSG_ERR, VString("x"));
  EXPECT_EQ(QmkErrorCount, 65536u);
}

TEST(Messages, ListsOwnRecords) {
  QmkTokenList list;
  QmkAddMessage(list, MSG_WARN, QmkTxtPosn::Make(3, 1, 2), VString("hello"));
  ASSERT_EQ(list.Count(), 1);
  QmkToken* t = list.First();
  EXPECT_EQ(t->kind, MSG_WARN);
  EXPECT_EQ(t->range.begin, QmkTxtPosn::Make(3, 1, 2));
  EXPECT_EQ(t->range.end, t->range.begin);
  CaptureOut out;
  QmkWarningCount = 0;
  QmkPrintMessages(list);
  EXPECT_EQ(QmkWarningCount, 1u);
}

TEST(Messages, TerminalEndsTheProcess) {
  ChildResult r = RunInChild([] {
    QmkMessageHook(MSG_TERMINAL, QmkTxtPosn(), VString("stop here"));
    std::cout << "not reached\n";
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "Terminal ERROR: stop here\n");
}

}  // namespace
