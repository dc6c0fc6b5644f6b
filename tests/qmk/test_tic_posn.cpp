/*
 * Checks the TIC text forms of integers, strings and source positions, the table that turns source
 * file names into indexes, and the reader that delivers a source file's characters with their
 * positions. Written output is compared with literal text or fed back through string streams into
 * the matching reader. A position holds only a file index; the name comes from the global
 * QmkSrcFileTable, whose entries outlast a test until Reset. The switch for inline file names is
 * global too, so it is put back to 0 after use.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "qmk/posn.h"
#include "qmk/tic.h"

namespace {

// Builds the string from the stored length, so a comparison covers the whole text even if it holds
// a zero byte.
std::string S(const VString& v) { return std::string(v.c_str(), v.length); }

TEST(TicInt, Reader) {
  struct {
    const char* in;
    int allowNeg;
    int rc;
    int value;
    const char* error;
  } cases[] = {
      {"12,", 0, 0, 12, ""},
      {"-3,", 1, 0, -3, ""},
      {"-3,", 0, 59, -3, "GetTicIntNo: negative number -3 is not allowed"},
      {"12x", 0, 59, 0, "GetTicIntNo: line 0: bad char 'x'(120) after Int number. ',' expected"},
      {"0,", 0, 0, 0, ""},
  };
  for (auto& c : cases) {
    std::istringstream is(c.in);
    int v = 0;
    VString err;
    QmkTicLineNo = 0;
    EXPECT_EQ(GetTicIntNo(is, v, c.allowNeg, ',', err), c.rc) << c.in;
    // A failing row with value 0 leaves v unchecked, as for "12x". The refused "-3" is checked:
    // the reader returns 59 but has already stored -3.
    if (c.rc == 0 || c.value) {
      EXPECT_EQ(v, c.value) << c.in;
    }
    EXPECT_EQ(S(err), c.error) << c.in;
  }
}

// INT64_MIN is the edge case: its magnitude, 9223372036854775808, is one more than INT64_MAX, so a
// writer that simply negated the value would overflow.
TEST(TicInt, Int64Writer) {
  struct {
    int64_t v;
    const char* want;
  } cases[] = {{0, "0"}, {-42, "-42"}, {INT64_MIN, "-9223372036854775808"}, {INT64_MAX, "9223372036854775807"}};
  for (auto& c : cases) {
    std::ostringstream os;
    PutInt64(os, c.v);
    EXPECT_EQ(os.str(), c.want);
  }
}

// The counted form puts the length before a colon, so the text needs no escapes: the line feed and
// the colon inside "a\nb:c" are just two of its five characters.
TEST(TicString, CountedRoundTrips) {
  for (const char* text : {"", "a\nb:c", "x"}) {
    std::ostringstream os;
    VString(text).PutTicCounted(os);
    std::istringstream is(os.str());
    // Starts with old contents, so that reading the empty text has to replace them.
    VString back("junk"), err;
    EXPECT_EQ(back.GetTicCounted(is, err), 0);
    EXPECT_EQ(S(back), text);
  }
  std::ostringstream os;
  VString().PutTicCounted(os);
  EXPECT_EQ(os.str(), "0:");
  // Five characters are promised and three are there. The read fails with 57 and does not leave
  // the partial "abc" in v.
  std::istringstream shortIn("5:abc");
  VString v, err;
  EXPECT_EQ(v.GetTicCounted(shortIn, err), 57);
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(S(err), "EOF or read error while reading TIC input stream");
}

// In the escaped form a terminator inside the text becomes a backslash and three decimal digits:
// ':' is 58, hence \058. A line feed has its own escape, so with '\n' as terminator the only raw
// line feed is the final one.
TEST(TicString, EscapedForms) {
  struct {
    std::string text;
    char term;
    const char* written;
  } cases[] = {
      {"a:b", ':', "a\\058b:"},
      {"line\nfeed", '\n', "line\\nfeed\n"},
      {std::string(1, char(200)), ',', "\\200,"},
      {"\t", ',', "\\t,"},
      {"\\", ',', "\\\\,"},
      {"", ']', "]"},
      {"\b\f\r", ',', "\\b\\f\\r,"},
  };
  for (auto& c : cases) {
    std::ostringstream os;
    VString(c.text.c_str(), unsigned(c.text.size())).PutTic(os, c.term);
    EXPECT_EQ(os.str(), c.written);
    std::istringstream is(os.str());
    VString back, err;
    EXPECT_EQ(back.GetTic(is, c.term, err), 0);
    EXPECT_EQ(S(back), c.text);
  }
}

TEST(TicString, EscapedReaderLimitsAndErrors) {
  std::string ok(4095, 'q');
  std::istringstream is1(ok + ":");
  VString v, err;
  EXPECT_EQ(v.GetTic(is1, ':', err), 0);
  EXPECT_EQ(v.length, 4095);
  // v still holds the 4095 characters of the read before, so this also shows that a refused read
  // empties the string. The limit falls between 4095 and 4096 characters.
  std::istringstream is2(std::string(4096, 'q') + ":");
  EXPECT_EQ(v.GetTic(is2, ':', err), 63);
  EXPECT_TRUE(v.IsEmpty());
  std::istringstream is3("ab\\1x3:");
  EXPECT_EQ(v.GetTic(is3, ':', err), 60);
  EXPECT_EQ(S(err), "VString::GetTic: bad digits in '\\nnn' while getting 'ab'");
  // End of input counts as the end of the text here, whereas the counted form reports an error
  // when its input runs out.
  std::istringstream is4("no terminator");
  EXPECT_EQ(v.GetTic(is4, ':', err), 0);
  EXPECT_EQ(S(v), "no terminator");
  std::istringstream is5("\\300:");  // three digits wrap modulo 256
  EXPECT_EQ(v.GetTic(is5, ':', err), 0);
  EXPECT_EQ((unsigned char)v.text[0], 300 - 256);
}

class Positions : public ::testing::Test {
protected:
  // Runs before each test of the fixture. The first lookup adds a name, a later one finds it again
  // and raises its count, so both files are there even after a test that has reset the table.
  void SetUp() override {
    fileA = QmkSrcFileTable.Lookup(VString("prog.cbl"), 1);
    fileB = QmkSrcFileTable.Lookup(VString("copy.cpy"), 1);
  }
  int fileA = 0, fileB = 0;
};

TEST_F(Positions, TableStartsWithPlaceholder) {
  EXPECT_EQ(S(QmkSrcFileTable.At(0).name), "-(bad)-");
  EXPECT_GE(fileA, 1);
  EXPECT_EQ(S(QmkSrcFileName(40000)), "-(bad)-");
}

TEST_F(Positions, CompareAndPrint) {
  EXPECT_EQ(QmkTxtPosn::Compare(QmkTxtPosn::Make(5, 1, 3), QmkTxtPosn::Make(9, 2, 3)), -100);
  EXPECT_EQ(QmkTxtPosn::Compare(QmkTxtPosn::Make(5, 1, 3), QmkTxtPosn::Make(5, 1, 9)), -1);
  EXPECT_EQ(QmkTxtPosn::Compare(QmkTxtPosn::Make(6, 1, 0), QmkTxtPosn::Make(5, 1, 9)), 1);
  EXPECT_EQ(QmkTxtPosn::Compare(QmkTxtPosn::Make(5, 1, 9), QmkTxtPosn::Make(5, 1, 9)), 0);
  // Columns are stored from 0 and printed from 1, so 7 prints as 8. Lines print as stored.
  EXPECT_EQ(S(QmkTxtPosn::Make(12, fileA, 7).ToString()), "prog.cbl:12:8");
  EXPECT_EQ(S(QmkTxtPosn::Make(3, 40, 0).ToString()), "-(bad)-:3:1");
  EXPECT_EQ(S(QmkTxtPosn::Make(0, 3, 0).ToString()), "(null)");
  EXPECT_EQ(S(QmkTxtPosn::Make(0, 3, 1).ToString()), "(infty)");
  // Wide values stay exact: long programs, many files, long lines.
  EXPECT_EQ(S(QmkTxtPosn::Make(100000, fileA, 300).ToString()), "prog.cbl:100000:301");
  std::ostringstream os;
  QmkTxtPosnRange(QmkTxtPosn::Make(1, fileA, 0), QmkTxtPosn::Make(1, fileA, 4)).Print(os);
  EXPECT_EQ(os.str(), "[beg:prog.cbl:1:1, end:prog.cbl:1:5]");
  QmkTxtPosn p = QmkTxtPosn::Make(4, 2, 9);
  p.Clear();
  EXPECT_TRUE(p.IsNull());
}

TEST_F(Positions, TicRoundTrips) {
  struct {
    QmkTxtPosn p;
    int inlineNames;
  } cases[] = {{QmkTxtPosn::Make(12, 1, 7), 0},       {QmkTxtPosn::Make(100000, 40, 0), 0},
               {QmkTxtPosn::Make(3, 0, 0), 0},        {QmkTxtPosn::Make(65535, 1, 65535), 0},
               {QmkTxtPosn::Make(12, 1, 7), 1}};
  for (auto& c : cases) {
    // The inline form carries the name instead of the index, and the reader looks it up again. The
    // position must therefore name a file of the table to come back equal; the numeric form
    // returns even index 40 unchanged.
    if (c.inlineNames) c.p.file = static_cast<uint16_t>(fileB);
    QmkTicFileNamesInline = c.inlineNames;
    std::ostringstream os;
    c.p.PutTic(os);
    // Switched off before the read, so the reader has to tell the forms apart by the 'n' or 's' in
    // the text. It also comes before the ASSERT, which would leave the test with the switch still
    // on.
    QmkTicFileNamesInline = 0;
    std::istringstream is(os.str());
    QmkTxtPosn back;
    VString err;
    ASSERT_EQ(back.GetTic(is, err), 0) << os.str() << " " << S(err);
    EXPECT_EQ(back, c.p) << os.str();
  }
  std::ostringstream os;
  QmkTxtPosn::Make(12, 1, 7).PutTic(os);
  EXPECT_EQ(os.str(), "[12,7,n1]");
  QmkTicFileNamesInline = 1;
  std::ostringstream os2;
  QmkTxtPosn::Make(12, fileA, 7).PutTic(os2);
  QmkTicFileNamesInline = 0;
  EXPECT_EQ(os2.str(), "[12,7,s8:prog.cbl]");
}

TEST_F(Positions, TicReaderErrors) {
  struct {
    const char* in;
    int rc;
    const char* error;
  } cases[] = {
      {"(3,0,n1]", 60, "QmkTxtPosn::GetTic: '[' is expected"},
      {"[3,0,x1]", 60, "QmkTxtPosn::GetTic: bad char that qualifies file_name"},
      {"[3,0,s1:x)", 60, "QmkTxtPosn::GetTic: ']' expected after file_name"},
      {"[3;0,n1]", 59, nullptr},
  };
  for (auto& c : cases) {
    std::istringstream is(c.in);
    QmkTxtPosn p;
    VString err;
    EXPECT_EQ(p.GetTic(is, err), c.rc) << c.in;
    if (c.error) {
      EXPECT_EQ(S(err), c.error);
    }
  }
  // Reading an unknown inline name adds it to the table. The name must not have been looked up
  // earlier, or the count would not grow.
  int before = QmkSrcFileTable.count;
  std::istringstream is("[3,0,s9:newfile.x]");
  QmkTxtPosn p;
  VString err;
  ASSERT_EQ(p.GetTic(is, err), 0);
  EXPECT_EQ(QmkSrcFileTable.count, before + 1);
  EXPECT_EQ(S(QmkSrcFileName(p.file)), "newfile.x");
}

// The table holds as many files as a position's index can tell apart: past
// them a new name is refused (never given an index that wraps), a name it
// holds is still found, and a fresh start keeps only the placeholder.
TEST_F(Positions, TableHoldsWhatAnIndexCanTellApart) {
  // This also drops the files that SetUp registered, so fileA and fileB mean nothing in the rest
  // of this test.
  QmkSrcFileTable.Reset();
  EXPECT_EQ(QmkSrcFileTable.count, 1);
  EXPECT_EQ(QmkSrcFileTable.Lookup(VString("-(bad)-"), 0), 0);
  EXPECT_EQ(QmkSrcFileTable.Lookup(VString("first.cbl"), 1), 1);
  // The count includes the placeholder, so it equals the next free index: the loop starts at 2 and
  // fills the table through index 65535.
  for (int next = QmkSrcFileTable.count; next <= kQmkMaxSourceFiles; next++)
    ASSERT_EQ(QmkSrcFileTable.Lookup(VString(("copy" + std::to_string(next)).c_str()), 1), next);
  EXPECT_EQ(S(QmkSrcFileName(kQmkMaxSourceFiles)), "copy65535");
  EXPECT_EQ(QmkSrcFileTable.Lookup(VString("one.more"), 1), -1);
  EXPECT_EQ(QmkSrcFileTable.count, kQmkMaxSourceFiles + 1);
  // Found again, its count raised; Find leaves the count as it is.
  EXPECT_EQ(QmkSrcFileTable.Lookup(VString("first.cbl"), 1), 1);
  EXPECT_EQ(QmkSrcFileTable.At(1).count, 2);
  EXPECT_EQ(QmkSrcFileTable.Find(VString("copy40000")), 40000);
  EXPECT_EQ(QmkSrcFileTable.Find(VString("one.more")), -1);
  EXPECT_EQ(QmkSrcFileTable.At(40000).count, 1);
  // A position read in TIC form cannot name one more file either.
  std::istringstream is("[3,0,s8:one.more]");
  QmkTxtPosn p;
  VString err;
  EXPECT_EQ(p.GetTic(is, err), 60);
  EXPECT_EQ(S(err), "QmkTxtPosn::GetTic: more than 65535 source files");
  QmkSrcFileTable.Reset();
  EXPECT_EQ(QmkSrcFileTable.count, 1);
  EXPECT_EQ(S(QmkSrcFileTable.At(0).name), "-(bad)-");
  EXPECT_EQ(QmkSrcFileTable.Find(VString("first.cbl")), -1);
  // Indexes start again at 1, which named first.cbl before. A position kept across a Reset would
  // thus point to another file.
  EXPECT_EQ(QmkSrcFileTable.Lookup(VString("second.cbl"), 1), 1);
}

TEST(SrcFile, ReadsWithPositionsAndRepositions) {
  std::string path = ::testing::TempDir() + "srcfile_test.cbl";
  {
    // Binary mode keeps CR LF as written, and the inner scope closes the file before it is read.
    std::ofstream out(path, std::ios::binary);
    out << "ab\tc\r\nline2\n\t\tX\n";
  }
  int f = QmkSrcFileTable.Lookup(VString(path.c_str()), 1);
  QmkSrcFile src;
  VString err;
  ASSERT_EQ(src.SetPosn(QmkTxtPosn::Make(1, f, 0), err), 0);
  EXPECT_EQ(src.Getc(), 'a');
  EXPECT_EQ(src.Getc(), 'b');
  EXPECT_EQ(src.Getc(), '\t');
  EXPECT_EQ(src.Posn().column, 8);  // tab at column 2 moves to the next multiple of 8
  EXPECT_EQ(src.Getc(), 'c');
  EXPECT_EQ(src.Getc(), '\n');  // CR LF is one line end
  EXPECT_EQ(src.Posn().line, 2u);
  EXPECT_EQ(src.Posn().column, 0);
  // Two tabs lead to the X: column 0 to 8, then 8 to 16.
  ASSERT_EQ(src.SetPosn(QmkTxtPosn::Make(3, f, 16), err), 0);
  EXPECT_EQ(src.Getc(), 'X');
  // Backwards: rewinds and reads forward.
  ASSERT_EQ(src.SetPosn(QmkTxtPosn::Make(2, f, 2), err), 0);
  EXPECT_EQ(src.Getc(), 'n');
  // Forward to another line and back into the middle of a line after a tab.
  ASSERT_EQ(src.SetPosn(QmkTxtPosn::Make(3, f, 16), err), 0);
  ASSERT_EQ(src.SetPosn(QmkTxtPosn::Make(1, f, 8), err), 0);
  EXPECT_EQ(src.Getc(), 'c');
  // The empty line after the last line feed is the end of the file.
  ASSERT_EQ(src.SetPosn(QmkTxtPosn::Make(4, f, 0), err), 0);
  EXPECT_EQ(src.Getc(), -1);
  EXPECT_EQ(src.SetPosn(QmkTxtPosn::Make(9, f, 0), err), 53);
  EXPECT_EQ(S(err), "EOF encountered while reading source file: " + path + ":4:1");
  EXPECT_EQ(S(err).rfind("EOF encountered while reading source file: ", 0), 0u);
  // Lookup only registers the name; the file is first opened by SetPosn, which then fails.
  int missing = QmkSrcFileTable.Lookup(VString("/nonexistent/dir/x.cbl"), 1);
  EXPECT_EQ(src.SetPosn(QmkTxtPosn::Make(1, missing, 0), err), 53);
  EXPECT_EQ(S(err), "SrcPrintText: cannot open file '/nonexistent/dir/x.cbl': No such file or directory");
}

}  // namespace
