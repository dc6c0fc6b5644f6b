// The source printer through the kelvo command on small programs that once
// lost, moved or doubled text: copied lines in another line format, copybook
// files, replaced text, syntax errors, clauses in another order, template
// print of comments and split keys. Each case runs kelvo in a copy of its
// directory (data/srcprint/DIR) and compares what it writes, and its
// messages, with the fixtures under data/srcprint/want/NAME
// (KELVO_UPDATE_FIXTURES=1 writes them). Where the case says so, the output
// is also read back in its own line format: its template print (copybook
// text inline) must be the input's, with as many errors and warnings.
#include <regex>

#include "tests/kelvo/fsc_reparse.h"
#include "tests/kelvo/kelvo_run.h"
#include "tests/parser/parsedump.h"
#include "tests/print/roundtrip.h"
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

// A case's test name: its name with "_" for "-".
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (ch == '-') ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, KelvoSrcPrint, ::testing::ValuesIn(kCasesTable), CaseName<SrcPrintCase>);

// ---------------------------------------------------------------------------
// Programs of real estates (data/srcprint/real/DIR) that once lost, moved or
// doubled text: a COPY in the middle of an entry, a COPY REPLACING whose
// text is longer than what it replaces, an EXEC SQL INCLUDE without a
// period before a blank line, a refused EXEC SQL INCLUDE, an EXEC SQL block
// among the data entries, entries put into an empty section.

struct RealCase {
  const char* name;     // the fixtures under data/srcprint/want/real-NAME
  const char* dir;
  const char* program;
  const char* copylib;  // the copybook directory, relative to dir
  Lines copybooks;      // the copybooks the program reads, relative to dir
};

const RealCase kRealCases[] = {
    {"copy-mid-line", "midcopy", "midcopy.cbl", "lib", {"lib/K1W03.cpy", "lib/KP003.cpy"}},
    {"include-before-blank-line", "sql", "inct.cbl", ".", {"CPYA.cpy"}},
    {"include-refused", "sql", "incv.cbl", ".", {}},
    {"exec-sql-among-entries", "sql", "dcl.cbl", ".", {}},
    {"entries-into-empty-section", "emptyws", "emptyws.cbl", ".", {}},
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }

// A message without its "file:line:column: " position, and a syntax error
// without the class of its token, which the dialect decides (END-EXEC is a
// user word in ICobol, a keyword in Fujitsu COBOL).
std::string WithoutPosition(const std::string& message) {
  static const std::regex located("^[^:]*:[0-9]+:[0-9]+: (.*)$");
  static const std::regex classed("^(.*syntax error\\. at token: )[a-z-]+ (.*)$");
  std::smatch m;
  const std::string text = std::regex_match(message, m, located) ? m[1].str() : message;
  return std::regex_match(text, m, classed) ? m[1].str() + m[2].str() : text;
}

class KelvoPrintReal : public KelvoRunTest, public ::testing::WithParamInterface<RealCase> {
protected:
  void SetUp() override {
    if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
    KelvoRunTest::SetUp();
    fs::copy(kCases / "real" / GetParam().dir, dir_, fs::copy_options::recursive);
  }
  // The messages of reading a file of the run directory.
  Lines Messages(const std::string& file, const std::vector<std::string>& options) {
    QmkParseRun run;
    std::string errors;
    EXPECT_EQ(run.SetOptions(options, &errors), 0) << errors;
    run.Parse((dir_ / file).string().c_str(), false);
    return run.printed;
  }
};

TEST_P(KelvoPrintReal, ComesBackAsWrittenAndReadsAgain) {
  const RealCase& c = GetParam();
  const std::string copylib = std::string("-copylib-dir=") + c.copylib;
  // Copybooks in files of their own: the program and each copybook as they
  // were written.
  Run(Plain({"-line-format=fixed", copylib, "-gen-src", "-gen-copy-dir=cpy", "-gen-main-dir=out", c.program}));
  EXPECT_TRUE(Read(std::string("out/") + c.program) == Read(c.program)) << Read(std::string("out/") + c.program);
  for (const std::string& copybook : c.copybooks)
    EXPECT_TRUE(Read("cpy/" + copybook) == Read(copybook)) << copybook << ":\n" << Read("cpy/" + copybook);
  // Copybooks inline: each COPY or EXEC SQL INCLUDE replaced by the
  // copybook's text between the Enter and Exit comments, what stands around
  // it on its line written once (without a copybook: the program as written).
  Run(Plain({"-line-format=fixed", copylib, "-gen-src", "-gen-file=inline.cbl", c.program}));
  if (c.copybooks.empty())
    EXPECT_TRUE(Read("inline.cbl") == Read(c.program)) << Read("inline.cbl");
  else
    ExpectFixture(std::string("srcprint/want/real-") + c.name + "/inline.cbl", Read("inline.cbl"));
  // The template print parses to the same tree.
  const std::string options = std::string("-line-format=fixed -copylib-dir=") + (dir_ / c.copylib).string();
  const RoundTripResult t = RoundTrip((dir_ / c.program).string(), options, (dir_ / "tmpl").string(), "");
  EXPECT_EQ(t.printResult, 0) << t.printMessages;
  EXPECT_EQ(t.difference, "") << Read(std::string("tmpl/") + c.program);
  // Converted with the default options: the output reads as Fujitsu COBOL
  // with no message but those the input's reading gave (and those of the
  // words the Fujitsu table lacks).
  Run({"-line-format=fixed", copylib, "-gen-src", "-gen-file=conv.cbl", c.program});
  const std::string converted = Read("conv.cbl");
  const std::string books = "-copylib-dir=" + (dir_ / c.copylib).string();
  Lines given;
  for (const std::string& m : Messages(c.program, {"-line-format=fixed", books})) given.push_back(WithoutPosition(m));
  for (const std::string& m : Messages("conv.cbl", {"-lang=fsc", "-line-format=fixed", books})) {
    if (std::find(given.begin(), given.end(), WithoutPosition(m)) != given.end()) continue;
    EXPECT_EQ(FscGapProblem(converted, m), "") << converted;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KelvoPrintReal, ::testing::ValuesIn(kRealCases), CaseName<RealCase>);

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

// A last line without its line feed comes back with one and is otherwise the
// line as written: copied in the source's own line format the program is its
// input and a line feed, and in another format the same as the program with
// the line feed. (A fixture cannot hold a file without its last line feed.)
TEST_F(KelvoRunTest, LastLineWithoutLineFeedGetsOne) {
  if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
  const std::string head =
      "       IDENTIFICATION DIVISION.\n"
      "       PROGRAM-ID. LASTBL.\n"
      "       PROCEDURE DIVISION.\n";
  const std::string stop = "           STOP RUN.\n";
  const struct {
    const char* what;
    std::string program;
  } cases[] = {
      {"a line of blanks", head + stop + "           "},
      {"blanks and a tab", head + stop + "  \t  "},
      {"a comment line ending in blanks", head + stop + "      * THE END   "},
      {"a statement ending in blanks", head + "           STOP RUN.   "},
  };
  for (const auto& c : cases) {
    Write("last.cbl", c.program);
    Write("fed.cbl", c.program + "\n");
    for (const char* format : {"fixed", "free"}) {
      const std::string outFormat = std::string("-gen-line-format=") + format;
      RunResult r = Run(Plain({"-line-format=fixed", "-gen-src", outFormat, "-gen-file=last.out", "last.cbl"}));
      EXPECT_EQ(r.code, 0) << c.what << r.out;
      Run(Plain({"-line-format=fixed", "-gen-src", outFormat, "-gen-file=fed.out", "fed.cbl"}));
      EXPECT_TRUE(Read("last.out") == Read("fed.out")) << c.what << ", " << format << ":\n" << Read("last.out");
    }
    Run(Plain({"-line-format=fixed", "-gen-src", "-gen-file=last.out", "last.cbl"}));
    EXPECT_TRUE(Read("last.out") == c.program + "\n") << c.what << ":\n" << Read("last.out");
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
