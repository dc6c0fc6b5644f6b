// The source printer through the kelvo command on small programs that once
// lost, moved or doubled text: copied lines in another line format, copybook
// files, replaced text, syntax errors, clauses in another order, template
// print of comments and split keys. Each case runs kelvo in a copy of its
// directory (data/srcprint/DIR) and compares what it writes, and its
// messages, with the fixtures under data/srcprint/want/NAME
// (KELVO_UPDATE_FIXTURES=1 writes them). Where the case says so, the output
// is also read back in its own line format: its template print (copybook
// text inline) must be the input's, with as many errors and warnings.
#include "tests/kelvo/kelvo_run.h"
#include "tests/support/program_text.h"

namespace kelvo_test {
namespace {

const fs::path kCases = fs::path(KELVO_TEST_DATA) / "srcprint";

struct SrcPrintCase {
  const char* name;
  const char* dir;
  Lines args;     // the program last
  // The files written, compared with the fixtures; "FILE=INPUT": the file
  // must be the input file as it was written.
  Lines outputs;
  // Read the output back: the input's line format, the output's, and the
  // directory of the copybooks written ("" inline).
  const char* inFormat;
  const char* outFormat;
  const char* copyDir;
};

// The words of a kelvo run that converts nothing: these cases check the
// printers.
Lines Plain(const Lines& args) {
  Lines all = NoConversionOptions();
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

const SrcPrintCase kCasesTable[] = {
    // A free-format source (kelvo's default) in the default fixed output:
    // every column, comment and line end kept, the text moved to area A and B.
    {"free", "top", {"-gen-src", "-gen-file=out.cbl", "free.cbl"}, {"out.cbl"}, "free", "fixed", ""},
    {"free-f1", "free", {"-gen-src", "-gen-file=out.cbl", "f1.cbl"}, {"out.cbl"}, "free", "fixed", ""},
    {"free-f2", "free", {"-gen-src", "-gen-file=out.cbl", "f2.cbl"}, {"out.cbl"}, "free", "fixed", ""},
    // (ICobol has no inline comments: the syntax error's text is kept.)
    {"free-f3", "free", {"-gen-src", "-gen-file=out.cbl", "f3.cbl"}, {"out.cbl"}, nullptr, nullptr, nullptr},
    {"free-f4", "free", {"-gen-src", "-gen-file=out.cbl", "f4.cbl"}, {"out.cbl"}, "free", "fixed", ""},
    // Area A and B keep their meaning: a name that goes on a statement stays
    // out of area A, a header and the line that ends a comment entry go in.
    {"free-areas", "areas", {"-gen-src", "-gen-file=out.cbl", "areas.cbl"}, {"out.cbl"}, "free", "fixed", ""},
    {"freecopy", "freecopy", {"-gen-src", "-gen-copy-dir=cpy", "-gen-file=cpy/fc.out", "fc.cbl"},
     {"cpy/fc.out", "cpy/FREC.cpy"}, "free", "fixed", "cpy"},
    // A statement in columns 74-85 of a var line goes into the fixed output.
    {"var", "var", {"-line-format=var", "-gen-src", "-gen-file=out.cbl", "v1.cbl"}, {"out.cbl"}, "var", "fixed", ""},
    // Replacement: REPLACE kept with the text as written; COPY REPLACING
    // inline with the words of its phrases; copybook files as written.
    {"replace", "srcrepl", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "four.cbl"},
     {"out.cbl=four.cbl"}, "fixed", "fixed", ""},
    {"copy-one-word", "srcrepl", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "one.cbl"},
     {"out.cbl"}, "fixed", "fixed", ""},
    {"copy-two-words", "srcrepl", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "two.cbl"},
     {"out.cbl"}, "fixed", "fixed", ""},
    {"copy-two-words-dir", "srcrepl",
     {"-line-format=fixed", "-gen-src", "-gen-copy-dir=cpy", "-gen-file=cpy/two.out", "two.cbl"},
     {"cpy/two.out=two.cbl", "cpy/SHOW.cpy=SHOW.cpy"}, "fixed", "fixed", "cpy"},
    {"copy-inline", "repl", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "r8.cbl"}, {"out.cbl"},
     "fixed", "fixed", ""},
    {"copy-dir-r1", "repl", {"-line-format=fixed", "-gen-src", "-gen-copy-dir=cpy", "-gen-file=cpy/r1.out", "r1.cbl"},
     {"cpy/r1.out=r1.cbl", "cpy/R1.cpy=R1.cpy"}, "fixed", "fixed", "cpy"},
    {"copy-dir-r5", "repl", {"-line-format=fixed", "-gen-src", "-gen-copy-dir=cpy", "-gen-file=cpy/r5.out", "r5.cbl"},
     {"cpy/r5.out=r5.cbl", "cpy/R5.cpy=R5.cpy"}, "fixed", "fixed", "cpy"},
    {"copy-inline-r5", "repl", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "r5.cbl"}, {"out.cbl"},
     "fixed", "fixed", ""},
    // Replaced text over a comment line: the comment once.
    {"replace-span", "srcrepl", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "span.cbl"}, {"out.cbl"},
     "fixed", "fixed", ""},
    {"replace-span-dir", "srcrepl",
     {"-line-format=fixed", "-gen-src", "-gen-copy-dir=cpy", "-gen-file=cpy/span.out", "span.cbl"},
     {"cpy/span.out=span.cbl", "cpy/SPAN.cpy=SPAN.cpy"}, "fixed", "fixed", "cpy"},
    // After a syntax error each line once.
    {"error-x1", "errdup", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "x1.cbl"}, {"out.cbl=x1.cbl"},
     nullptr, nullptr, nullptr},
    {"error-x2", "errdup", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "x2.cbl"}, {"out.cbl=x2.cbl"},
     nullptr, nullptr, nullptr},
    {"error-x3", "errdup", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "x3.cbl"}, {"out.cbl=x3.cbl"},
     nullptr, nullptr, nullptr},
    // ALTERNATE RECORD KEY phrases in another order: once each, no warning.
    {"altkey", "icobol", {"-line-format=fixed", "-gen-src", "-gen-file=out.cbl", "altkey.cbl"},
     {"out.cbl=altkey.cbl"}, nullptr, nullptr, nullptr},
    // Template print: OCCURS 2 TIMES of a split key, a comment in front of a
    // sentence's period.
    {"split-key", "icobol", {"-line-format=fixed", "-gen-file=out.cbl", "split.cbl"}, {"out.cbl"}, "fixed", "fixed",
     ""},
    {"comment-before-period", "msgs", {"-line-format=fixed", "-gen-file=out.cbl", "cm.cbl"}, {"out.cbl"}, "fixed",
     "fixed", ""},
    // A COPY of a configuration section, header included, right after the
    // ENVIRONMENT DIVISION header: the outputs are the inputs.
    {"envcopy", "envcopy",
     {"-line-format=fixed", "-gen-src", "-gen-copy-dir=cpy", "-gen-file=cpy/env1.out", "env1.cbl"},
     {"cpy/env1.out=env1.cbl", "cpy/ENVC.cpy=ENVC.cpy"}, nullptr, nullptr, nullptr},
    // Sequence numbers of a fixed source go into no free-format line.
    {"base-free", "top", {"-line-format=fixed", "-gen-src", "-gen-line-format=free", "-gen-file=out.cbl", "base.cbl"},
     {"out.cbl"}, "fixed", "free", ""},
};

void PrintTo(const SrcPrintCase& c, std::ostream* os) { *os << c.name; }

class KelvoSrcPrint : public KelvoRunTest, public ::testing::WithParamInterface<SrcPrintCase> {
protected:
  void SetUp() override {
    if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
    KelvoRunTest::SetUp();
  }
  // The template print of a program in a line format, copybooks from dir (in
  // var format, whose long lines cut no comment).
  std::pair<std::string, std::string> TemplatePrint(const std::string& file, const std::string& format,
                                                    const std::string& dir) {
    const std::string out = "print-" + std::to_string(++prints_) + ".txt";
    RunResult r = Run(Plain({"-line-format=" + format, "-copylib-dir=" + dir, "-no-gen-enter-exit-copy-comments",
                             "-gen-line-format=var", "-gen-file=" + out, file}));
    const size_t summary = r.out.rfind("Errors: ");
    return {QmkProgramText(Read(out)), summary == std::string::npos ? r.out : r.out.substr(summary)};
  }
  int prints_ = 0;
};

TEST_P(KelvoSrcPrint, WritesEachTextOnce) {
  const SrcPrintCase& c = GetParam();
  fs::copy(kCases / c.dir, dir_, fs::copy_options::recursive);
  RunResult r = Run(Plain(c.args));
  const std::string want = std::string("srcprint/want/") + c.name + "/";
  ExpectFixture(want + "stdout", r.out);
  for (const std::string& o : c.outputs) {
    const size_t eq = o.find('=');
    if (eq == std::string::npos)
      ExpectFixture(want + fs::path(o).filename().string(), Read(o));
    else
      EXPECT_TRUE(Read(o.substr(0, eq)) == ReadFile(kCases / c.dir / o.substr(eq + 1))) << o;
  }
  if (!c.inFormat) return;
  const auto in = TemplatePrint(c.args.back(), c.inFormat, ".");
  const std::string main = c.outputs[0].substr(0, c.outputs[0].find('='));
  const auto out = TemplatePrint(main, c.outFormat, *c.copyDir ? c.copyDir : ".");
  EXPECT_EQ(out.first, in.first) << "the output is another program";
  EXPECT_EQ(out.second, in.second);
}

INSTANTIATE_TEST_SUITE_P(Cases, KelvoSrcPrint, ::testing::ValuesIn(kCasesTable),
                         [](const ::testing::TestParamInfo<SrcPrintCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

// In its own line format a free-format program comes out as it went in.
TEST_F(KelvoRunTest, FreeFormatProgramInFreeFormatIsUnchanged) {
  if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
  fs::copy(kCases / "free", dir_, fs::copy_options::recursive);
  for (const char* program : {"f1.cbl", "f2.cbl", "f4.cbl"}) {
    RunResult r = Run(Plain({"-gen-src", "-gen-line-format=free", "-gen-file=same.cbl", program}));
    EXPECT_EQ(r.code, 0) << program << r.out;
    EXPECT_TRUE(Read("same.cbl") == Read(program)) << program;
  }
}

}  // namespace
}  // namespace kelvo_test

namespace kelvo_test {
namespace {

// ---------------------------------------------------------------------------
// A converted program and its copybook files

// The lines of a text, each without its line feed (a last line without one
// is a line too).
Lines TextLinesOf(const std::string& text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The input lines (1-based) that a line diff of in against out does not
// keep: the lines left out of a longest common subsequence of the two.
std::vector<int> LinesNotKept(const Lines& in, const Lines& out) {
  const size_t n = in.size(), m = out.size();
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      common[i][j] = in[i] == out[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  std::vector<int> dropped;
  for (size_t i = 0, j = 0; i < n;) {
    if (j < m && in[i] == out[j]) {
      i++;
      j++;
    } else if (j < m && common[i][j + 1] >= common[i + 1][j]) {
      j++;
    } else {
      dropped.push_back(static_cast<int>(i + 1));
      i++;
    }
  }
  return dropped;
}

// With the default conversions, the source printer and the copybooks in
// files of their own, every line that no conversion changes comes out byte
// for byte, in the program and in each copybook file; the lines changed are
// just those the conversions touch.
TEST_F(KelvoRunTest, ConvertedProgramKeepsEveryUntouchedLine) {
  if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
  fs::copy(fs::path(KELVO_TEST_DATA) / "copyonce-lines", dir_, fs::copy_options::recursive);
  RunResult r = Run({"-line-format=fixed", "-gen-src", "-gen-copy-dir=cpy", "-gen-main-dir=out", "prog.cbl"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.err, "");
  struct Pair {
    const char* input;
    const char* output;
    std::vector<int> changed;  // the input lines the conversions change
  };
  const Pair pairs[] = {
      // PROGRAM-ID (INITIAL), SELECT (OPTIONAL, mapped name), FILE STATUS
      // (LOCK MODE), IX-STAT (VALUE), COUNTER (sign value), OPEN (name
      // mapping, status), ADD and DISPLAY (sign byte), CLOSE (status).
      {"prog.cbl", "out/prog.cbl", {2, 7, 11, 19, 21, 24, 26, 27, 28}},
      // The items without VALUE of an INITIAL program.
      {"WSREC.cpy", "cpy/WSREC.cpy", {2, 3, 5}},
      // READ: its status after AT END.
      {"PROC.cpy", "cpy/PROC.cpy", {4}},
  };
  for (const Pair& p : pairs) {
    ASSERT_TRUE(Exists(p.output)) << p.output << "\n" << r.out;
    EXPECT_EQ(LinesNotKept(TextLinesOf(Read(p.input)), TextLinesOf(Read(p.output))), p.changed)
        << p.output << ":\n" << Read(p.output);
  }
  EXPECT_EQ(Files(), (Lines{"PROC.cpy", "WSREC.cpy", "cpy/PROC.cpy", "cpy/WSREC.cpy", "out/prog.cbl", "prog.cbl"}));
}

}  // namespace
}  // namespace kelvo_test
