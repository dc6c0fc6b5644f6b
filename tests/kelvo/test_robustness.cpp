// The kelvo command on broken and extreme sources, as fuzzing met them: a
// program that ends inside an entry, nesting far deeper than programs have,
// a copybook that is a device, templates with more pieces than before, text
// cut off by the end of the file, a fault signal. Each run ends with its
// summary line (or a reported failure), never with a crash, and leaves no
// partial output. Small programs are fixtures; deep ones are generated.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "qmk/expr.h"
#include "tests/kelvo/kelvo_run.h"

namespace kelvo_test {
namespace {

// The stack of the runs that print deep trees: the usual 8 MB, in every
// build (the files are converted on a thread whose stack holds the deepest
// tree, however large the frames of the build are).
constexpr rlim_t kUsualStack = rlim_t{8} << 20;

const std::string kData = std::string(KELVO_TEST_DATA) + "/robustness/";

// A fixed-format program with the data item X and the paragraph P1 (line 7),
// whose body lines follow from line 8.
std::string Program(const Lines& body) {
  Lines lines = {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. DEEP.", "       DATA DIVISION.",
                 "       WORKING-STORAGE SECTION.", "       01  X PIC S9(18).", "       PROCEDURE DIVISION.",
                 "       P1."};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("           STOP RUN.");
  return Join(lines);
}

// Text in lines of area B, 60 characters each.
Lines AreaB(const std::string& text) {
  Lines lines;
  for (size_t at = 0; at < text.size(); at += 60) lines.push_back("           " + text.substr(at, 60));
  return lines;
}

// COMPUTE X = ((...(1)...)) with n pairs of parentheses; the first "(" on
// line 9, 60 to a line from column 12.
std::string NestedParentheses(int n) {
  Lines body = {"           COMPUTE X ="};
  const Lines parens = AreaB(std::string(static_cast<size_t>(n), '(') + "1" + std::string(static_cast<size_t>(n), ')') + ".");
  body.insert(body.end(), parens.begin(), parens.end());
  return Program(body);
}

// n IF statements, each inside the one before, one to a line.
std::string NestedIfs(int n) {
  Lines body(static_cast<size_t>(n), "           IF X = 1");
  body.push_back("           DISPLAY X");
  body.insert(body.end(), static_cast<size_t>(n), "           END-IF");
  body.push_back("           .");
  return Program(body);
}

std::string Summary(const std::string& out) {
  const size_t at = out.rfind("Errors: ");
  return at == std::string::npos ? "" : out.substr(at);
}

class RobustnessTest : public KelvoRunTest {
protected:
  void SetUp() override {
    if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
    KelvoRunTest::SetUp();
  }
  // These runs check the front end and the printers: the conversions are off
  // unless asked for.
  RunResult Run(const std::vector<std::string>& args, bool convert = false) {
    std::vector<std::string> all = convert ? std::vector<std::string>{} : NoConversionOptions();
    all.insert(all.end(), args.begin(), args.end());
    return KelvoRunTest::Run(all);
  }
  // The program as read, with the line feed that a printed copy adds to a
  // last line that has none.
  static std::string AsPrinted(const std::string& text) {
    return text.empty() || text.back() == '\n' ? text : text + "\n";
  }
  // Runs kelvo on the program from the templates and with the source
  // printer: both end with a clean summary; the source print is the input,
  // and the template print parses again without an error.
  void ExpectPrintsBothWays(const std::string& name, const std::string& program) {
    Write(name, program);
    RunResult r = Run({"-line-format=fixed", "-gen-src", "-gen-file=src.cbl", name});
    EXPECT_EQ(r.code, 0) << name << "\n" << r.out << r.err;
    EXPECT_EQ(Summary(r.out), "Errors: 0, Warnings: 0\n") << name;
    EXPECT_TRUE(Read("src.cbl") == AsPrinted(program)) << name << ": the source print differs from the input";
    r = Run({"-line-format=fixed", "-gen-file=tmpl.cbl", name});
    EXPECT_EQ(r.code, 0) << name << "\n" << r.out << r.err;
    EXPECT_EQ(Summary(r.out).rfind("Errors: 0, ", 0), 0u) << name << "\n" << r.out;
    r = Run({"-line-format=fixed", "-gen-file=again.cbl", "tmpl.cbl"});
    EXPECT_EQ(r.code, 0) << name << "\n" << r.out << r.err;
    EXPECT_EQ(Summary(r.out).rfind("Errors: 0, ", 0), 0u) << name << "\n" << r.out;
    // And converted, every transformation walking the tree.
    r = Run({"-line-format=fixed", "-gen-file=cvt.cbl", name}, true);
    EXPECT_EQ(r.code, 0) << name << "\n" << r.out << r.err;
    EXPECT_EQ(Summary(r.out).rfind("Errors: 0, ", 0), 0u) << name << "\n" << r.out;
  }
  // The CPU time of a run of kelvo, with every conversion, on the program.
  double CpuSeconds(const std::string& name, RunResult& r) {
    const pid_t pid = Start({"-silent", "-line-format=fixed", name});
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(root_ / "stdout");
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
};

// The fixtures, each printed from the templates and by the source printer.
// "WRITE" stands for the line " Writing  <output>".
TEST_F(RobustnessTest, BrokenAndExtremeProgramsEndWithTheirSummary) {
  struct Case {
    std::string name;
    int code;
    Lines out;           // with the templates
    Lines sourceOut;     // with the source printer, when it differs
    bool sourceIsInput;  // the source print is the input as read
  } cases[] = {
      // The parse ends inside an entry: the half-built entry goes, and the
      // error node in it, before the error node is looked at.
      {"ends-in-clause.cbl",
       3,
       {"ends-in-clause.cbl:1:8: ERROR: There is no line to be continued",
        "ends-in-clause.cbl:1:8: Warning: IDENTIFICATION DIVISION header is missing",
        "ends-in-clause.cbl:1:8: Warning: PROGRAM-ID paragraph is missing",
        "ends-in-clause.cbl:1:24: ERROR: syntax error. at token: LEX_EOF",
        "ERROR: ends-in-clause.cbl: Parsing errors have caused bailout. This file will not be processed.",
        "Errors: 3, Warnings: 2"},
       {},
       false},
      // Found by fuzzing: the second SPECIAL-NAMES paragraph, dropped as a
      // repeated clause, holds the error node of the syntax error after it.
      {"repeated-paragraph.cbl",
       3,
       {"repeated-paragraph.cbl:1:8: Warning: IDENTIFICATION DIVISION header is missing",
        "repeated-paragraph.cbl:1:8: Warning: PROGRAM-ID paragraph is missing",
        "repeated-paragraph.cbl:1:23: Warning: This token should appear in Area A, not in Area B: keyword SPECIAL-NAMES",
        "repeated-paragraph.cbl:1:38: ERROR: syntax error. at token: num-literal 7",
        "repeated-paragraph.cbl:1:23: ERROR: Clause Special Names is set more than once. Ignoring second instance.",
        "ERROR: repeated-paragraph.cbl: Parsing errors have caused bailout. This file will not be processed.",
        "Errors: 3, Warnings: 3"},
       {},
       false},
      {"ends-in-entry.cbl",
       3,
       {"ends-in-entry.cbl:5:21: ERROR: syntax error. at token: LEX_EOF",
        "ERROR: ends-in-entry.cbl: Parsing errors have caused bailout. This file will not be processed.",
        "Errors: 2, Warnings: 0"},
       {},
       false},
      // Found by fuzzing: a CONFIGURATION SECTION header after the first
      // paragraph replaces the absent header, whose empty value the parse
      // stack still held when the syntax error at the end discarded it.
      {"late-configuration-header.cbl",
       3,
       {"late-configuration-header.cbl:1:8: Warning: IDENTIFICATION DIVISION header is missing",
        "late-configuration-header.cbl:1:8: Warning: PROGRAM-ID paragraph is missing",
        "late-configuration-header.cbl:4:23: ERROR: syntax error. at token: LEX_EOF",
        "ERROR: late-configuration-header.cbl: Parsing errors have caused bailout. This file will not be processed.",
        "Errors: 2, Warnings: 2"},
       {},
       false},
      // Found by fuzzing: the syntax error of the second line is met in a
      // trial parse, whose furthest point recovery goes on from, where the
      // start of a second program was read without making it. The
      // divisions read after it go to the program the parse is in (they
      // were lost, and freed by nothing; see ProgramStartLostByRecoveryKeepsItsText).
      {"lost-program-start.cbl",
       14,
       {"lost-program-start.cbl:1:8: Warning: IDENTIFICATION DIVISION header is missing",
        "lost-program-start.cbl:1:8: Warning: PROGRAM-ID paragraph is missing",
        "lost-program-start.cbl:1:8: Warning: DATA DIVISION header is missing",
        "lost-program-start.cbl:1:30: ERROR: syntax error. at token: keyword ACCEPT",
        "lost-program-start.cbl:1:39: Warning: This token should appear in Area A, not in Area B: keyword RD",
        "lost-program-start.cbl:2:21: Warning: This token should appear in Area A, not in Area B: keyword "
        "WORKING-STORAGE",
        "lost-program-start.cbl:2:46: ERROR: syntax error. at token: user-word U", "WRITE", "Errors: 2, Warnings: 5"},
       {},
       false},
      // A copybook that is a device is refused where the COPY names it.
      {"copy-device.cbl",
       14,
       {"copy-device.cbl:5:13: ERROR: Cannot read file '/dev/zero': it is not a regular file", "WRITE",
        "Errors: 1, Warnings: 0"},
       {},
       true},
      // Found by fuzzing: an EXEC SQL INCLUDE whose copybook is missing is a
      // sentence of its paragraph (it ended the run with a terminal error).
      {"missing-sql-include.cbl",
       14,
       {"missing-sql-include.cbl:3:8: Warning: DATA DIVISION header is missing",
        "missing-sql-include.cbl:5:29: Warning: Cannot find/open file 'NOTHERE' in directories on Copylib path",
        "missing-sql-include.cbl:5:29: 'NOTHERE' was looked for in the directory '.' (-copylib-dir) with the suffix "
        "'.cpy' (-copylib-sfx) and with none, each also tried in lower case",
        "WRITE",
        "Errors: 0, Warnings: 2"},
       {},
       true},
      // A literal and an EXEC block that the end of the file cuts off.
      {"eof-literal.cbl",
       14,
       {"eof-literal.cbl:1:8: Warning: IDENTIFICATION DIVISION header is missing",
        "eof-literal.cbl:1:8: Warning: PROGRAM-ID paragraph is missing",
        "eof-literal.cbl:1:8: Warning: DATA DIVISION header is missing",
        "eof-literal.cbl:2:19: ERROR: End-of-file in non-numeric literal",
        "eof-literal.cbl:3:1: ERROR: syntax error. at token: .", "WRITE", "Errors: 2, Warnings: 3"},
       {},
       true},
      {"eof-exec-sql.cbl",
       14,
       {"eof-exec-sql.cbl:1:8: Warning: IDENTIFICATION DIVISION header is missing",
        "eof-exec-sql.cbl:1:8: Warning: PROGRAM-ID paragraph is missing",
        "eof-exec-sql.cbl:1:8: Warning: DATA DIVISION header is missing",
        "eof-exec-sql.cbl:3:1: ERROR: Unexpected end-of-file within EXEC ... END-EXEC statement",
        "eof-exec-sql.cbl:1:33: ERROR: Object named 'DN2' is not defined (1 error per name)",
        "eof-exec-sql.cbl:1:38: ERROR: Object named 'DN3' is not defined (1 error per name)",
        "eof-exec-sql.cbl:2:36: ERROR: Object named 'B' is not defined (1 error per name)", "WRITE",
        "Errors: 4, Warnings: 3"},
       {},
       true},
      // More than 700 tokens kept by error recovery: as many pieces.
      {"many-error-tokens.cbl",
       14,
       {"many-error-tokens.cbl:1:8: Warning: IDENTIFICATION DIVISION header is missing",
        "many-error-tokens.cbl:1:8: Warning: PROGRAM-ID paragraph is missing",
        "many-error-tokens.cbl:1:8: Warning: DATA DIVISION header is missing",
        "many-error-tokens.cbl:2:12: ERROR: syntax error. at token: )",
        "many-error-tokens.cbl:1:33: ERROR: Object named 'DN1' is not defined (1 error per name)", "WRITE",
        "Errors: 2, Warnings: 3"},
       {},
       true},
      // A COMPUTE nested 58 levels deep: its operands reach the margin.
      // Its words go on new lines whole but for one that starts where no
      // room is left: the warning names its place in the source.
      {"nested-compute.cbl",
       0,
       {"WRITE", "nested-compute.cbl:13:28: Warning: Out line 65: Attempting to print char '1' beyond right margin",
        "Errors: 0, Warnings: 1"},
       {"WRITE", "Errors: 0, Warnings: 0"},
       true},
      {"no-id-division.cbl",
       0,
       {"no-id-division.cbl:1:8: Warning: IDENTIFICATION DIVISION header is missing",
        "no-id-division.cbl:1:8: Warning: PROGRAM-ID paragraph is missing", "WRITE", "Errors: 0, Warnings: 2"},
       {},
       true},
  };
  for (const Case& c : cases) {
    const std::string program = ReadFile(kData + c.name);
    ASSERT_FALSE(program.empty()) << c.name;
    Write(c.name, program);
    for (bool source : {false, true}) {
      const std::string output = source ? "src.cbl" : "tmpl.cbl";
      Lines expected = {"*Reading* " + c.name};
      for (const std::string& line : source && !c.sourceOut.empty() ? c.sourceOut : c.out)
        expected.push_back(line == "WRITE" ? " Writing  " + output : line);
      std::vector<std::string> args = {"-line-format=fixed", "-gen-file=" + output, c.name};
      if (source) args.insert(args.begin(), "-gen-src");
      RunResult r = Run(args);
      EXPECT_EQ(r.code, c.code) << c.name << (source ? " -gen-src" : "");
      EXPECT_EQ(r.out, Join(expected)) << c.name << (source ? " -gen-src" : "");
      if (source && c.sourceIsInput) {
        EXPECT_TRUE(Read(output) == AsPrinted(program)) << c.name << " differs";
      }
    }
  }
}

// The program whose start a recovery lost (lost-program-start.cbl above)
// keeps all its text: its data division, whose entries stood behind the
// procedure division, is written in front of it, as the tree orders them.
TEST_F(RobustnessTest, ProgramStartLostByRecoveryKeepsItsText) {
  Write("lost.cbl", ReadFile(kData + "lost-program-start.cbl"));
  const RunResult r = Run({"-line-format=fixed", "-gen-src", "lost.cbl"});
  EXPECT_EQ(r.code, 14) << r.out;
  EXPECT_EQ(Read("lost.fsc"),
            Join({"                    WORKING-STORAGE SECTION.",
                  "       PROCEDURE DIVISION. D ACCEPT Y RD . IDENTIFICATION DIVISION.",
                  "       PROGRAM-ID O                          U PROCEDURE DIVISION"}));
}

// Found by fuzzing: in a program with syntax errors the file name of a
// SELECT found a paragraph's definition, and the conversion that reads the
// file's records met an internal check. Converted, it ends with its summary.
TEST_F(RobustnessTest, ConversionsReadOnlyTheRecordsOfAFile) {
  Write("garbled.cbl", ReadFile(kData + "file-name-finds-paragraph.cbl"));
  RunResult r = Run({"-line-format=fixed", "-gen-file=cvt.cbl", "garbled.cbl"}, true);
  // Written from a program read with errors.
  EXPECT_EQ(r.code, 14) << r.out << r.err;
  EXPECT_EQ(r.out.find("ERROR: Error in:"), std::string::npos) << r.out;
  // Three of the warnings stand at the SELECT and the FD that hold refused
  // text, and at the entry that heads a record without level 01.
  EXPECT_EQ(Summary(r.out), "Errors: 17, Warnings: 6\n") << r.out;
  EXPECT_NE(r.out.find("This entry holds an error: it is left as written"), std::string::npos) << r.out;
  EXPECT_FALSE(Read("cvt.cbl").empty());
}

// Programs that once ended the run at an internal check of a conversion
// (exit 3, no output, the rest of the batch unread), most as the mutation
// fuzzer reduced them: each converts, with a warning at the construct it leaves as
// written, or with the construct converted item by item; and a batch goes
// on past it.
TEST_F(RobustnessTest, ConstructsThatMetAnInternalCheckAreLeftAsWrittenOrConverted) {
  struct Case {
    const char* what;
    Lines program;        // fixed format, from line 1
    std::string warning;  // the warning line, or empty for none
    std::string kept;     // a line of the output, trimmed
    int code = 0;         // the run's code: 14 for a program read with errors
  } cases[] = {
      {"ACCEPT of several items, one a terminal function",
       {"       WORKING-STORAGE SECTION.", "       01  K PIC 99.", "       01  D PIC 9(6).",
        "       PROCEDURE DIVISION.", "           ACCEPT D FROM DATE K FROM ESCAPE KEY."},
       "",
       "MOVE FSC-CRT-STATUS-2 TO K."},
      {"ACCEPT of several items with an exception phrase",
       {"       WORKING-STORAGE SECTION.", "       01  K PIC 99.", "       01  D PIC 9(6).",
        "       PROCEDURE DIVISION.", "           ACCEPT K FROM ESCAPE KEY D FROM DATE",
        "               ON EXCEPTION DISPLAY D END-ACCEPT."},
       "p.cbl:5:12: Warning: ACCEPT of several items with an exception phrase is left as written: its terminal "
       "functions are not emulated",
       "ACCEPT K FROM ESCAPE KEY"},
      {"ACCEPT of a screen without fields FROM ENVIRONMENT",
       {"       SCREEN SECTION.", "       01  SYS-INFO.", "       PROCEDURE DIVISION.",
        "           ACCEPT SYS-INFO FROM ENVIRONMENT."},
       "p.cbl:4:19: Warning: ACCEPT SYS-INFO FROM ENVIRONMENT is left as written: a screen receives no terminal "
       "function",
       "ACCEPT SYS-INFO FROM ENVIRONMENT"},
      {"ACCEPT of a screen FROM LINE NUMBER",
       {"       WORKING-STORAGE SECTION.", "       01  W PIC X.", "       SCREEN SECTION.", "       01  S.",
        "           05  LINE 1 COLUMN 1 PIC X USING W.", "       PROCEDURE DIVISION.",
        "           ACCEPT S FROM LINE NUMBER."},
       "p.cbl:7:19: Warning: ACCEPT S FROM LINE NUMBER is left as written: a screen receives no terminal function",
       "ACCEPT S FROM LINE NUMBER"},
      {"PERFORM VARYING of an undefined paragraph over a signed item",
       {"       WORKING-STORAGE SECTION.", "       01  LIM PIC S9(3).", "       PROCEDURE DIVISION.",
        "           PERFORM CALC VARYING AMT FROM 1 BY 1 UNTIL AMT > LIM."},
       "p.cbl:4:12: Warning: PERFORM of CALC, which is not defined, is left as written: the sign values of LIM are "
       "not converted there",
       "PERFORM CALC VARYING AMT FROM 1 BY 1 UNTIL AMT > LIM.", 14},
      {"PERFORM TIMES of an undefined paragraph",
       {"       WORKING-STORAGE SECTION.", "       77  N PIC S9.", "       PROCEDURE DIVISION.", "       P1.",
        "           MOVE 2 TO N.", "           PERFORM NOWHERE N TIMES."},
       "p.cbl:6:12: Warning: PERFORM of NOWHERE, which is not defined, is left as written: the sign values of N are "
       "not converted there",
       "PERFORM NOWHERE N TIMES.", 14},
      {"PERFORM THRU an undefined paragraph",
       {"       WORKING-STORAGE SECTION.", "       77  N PIC S9.", "       PROCEDURE DIVISION.", "       P1.",
        "           PERFORM P1 THRU P9 UNTIL N > 1."},
       "p.cbl:5:12: Warning: PERFORM of P9, which is not defined, is left as written: the sign values of N are not "
       "converted there",
       "PERFORM P1 THRU P9 UNTIL N > 1.", 14},
      {"level-88 of a signed item whose VALUE the parse could not read",
       {"       WORKING-STORAGE SECTION.", "       01  AMT PIC S9(3).", "           88  NO-VAL.",
        "       PROCEDURE DIVISION.", "           ADD 1 TO AMT."},
       "p.cbl:3:12: Warning: Condition NO-VAL has no VALUE clause; it is left unconverted",
       "88  NO-VAL.", 14},
      {"PROCEDURE DIVISION of DECLARATIVES only, with a file assigned to a data item",
       {"       ENVIRONMENT DIVISION.", "       INPUT-OUTPUT SECTION.", "       FILE-CONTROL.",
        "           SELECT F ASSIGN TO WS-NAME.", "       DATA DIVISION.", "       FILE SECTION.",
        "       FD  F.", "       01  F-REC PIC X(80).", "       WORKING-STORAGE SECTION.",
        "       01  WS-NAME PIC X(40).", "       PROCEDURE DIVISION.", "       DECLARATIVES.",
        "       D1 SECTION.", "           USE AFTER ERROR PROCEDURE ON F.", "       D1-P.",
        "           OPEN INPUT F.", "       END DECLARATIVES."},
       "",
       "FSC-MAP-INIT SECTION."},
  };
  for (const Case& c : cases) {
    Write("p.cbl", Join(c.program));
    fs::remove(dir_ / "p.fsc");
    RunResult r = Run({"-line-format=fixed", "p.cbl"}, true);
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(r.out.find("Error in:"), std::string::npos) << c.what << "\n" << r.out;
    if (!c.warning.empty()) {
      EXPECT_NE(r.out.find(c.warning + "\n"), std::string::npos) << c.what << "\n" << r.out;
    }
    ASSERT_TRUE(Exists("p.fsc")) << c.what << "\n" << r.out;
    bool found = false;
    std::istringstream lines(Read("p.fsc"));
    for (std::string line; std::getline(lines, line);)
      found = found || line.substr(std::min(line.find_first_not_of(' '), line.size())) == c.kept;
    EXPECT_TRUE(found) << c.what << ": no line \"" << c.kept << "\" in\n" << Read("p.fsc");
  }
  // In a batch the programs after it are converted too.
  Write("good.cbl", Join({"       PROCEDURE DIVISION.", "           STOP RUN."}));
  Write("after.cbl", Join({"       PROCEDURE DIVISION.", "           STOP RUN."}));
  Write("p.cbl", Join(cases[4].program));
  RunResult r = Run({"-line-format=fixed", "-gen-main-dir=out", "good.cbl", "p.cbl", "after.cbl"}, true);
  // p.cbl names an undefined paragraph: the batch ends with the code of files written with errors.
  EXPECT_EQ(r.code, 14) << r.out << r.err;
  EXPECT_TRUE(Exists("out/good.cbl") && Exists("out/p.cbl") && Exists("out/after.cbl")) << r.out;
  size_t summaries = 0;
  for (size_t at = r.out.find("Errors: "); at != std::string::npos; at = r.out.find("Errors: ", at + 1)) summaries++;
  EXPECT_EQ(summaries, 3u) << r.out;
}

// The COMPUTE nested 58 levels deep: the elements of the deepest levels
// start at the deepest indentation instead of stopping the print; the
// printed program parses again.
TEST_F(RobustnessTest, ElementsPastTheMarginStartAtTheDeepestIndentation) {
  Write("nested.cbl", ReadFile(kData + "nested-compute.cbl"));
  RunResult r = Run({"-line-format=fixed", "-gen-file=printed.cbl", "nested.cbl"});
  ASSERT_EQ(r.code, 0) << r.out;
  ExpectFixture("robustness/nested-compute.fsc", Read("printed.cbl"));
  r = Run({"-line-format=fixed", "-gen-file=again.cbl", "printed.cbl"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Summary(r.out).rfind("Errors: 0, ", 0), 0u) << r.out;
}

// An 88 level with 701 values: one piece per value, all printed.
TEST_F(RobustnessTest, ConditionWithSevenHundredAndOneValues) {
  Lines lines = {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. OPS.", "       DATA DIVISION.",
                 "       WORKING-STORAGE SECTION.", "       01  V PIC 9(4).", "           88 VV VALUES"};
  for (int i = 0; i < 701; i++) lines.push_back("               " + std::to_string(i));
  lines.insert(lines.end(), {"               .", "       PROCEDURE DIVISION.", "           STOP RUN."});
  ExpectPrintsBothWays("values.cbl", Join(lines));
  const std::string printed = Read("tmpl.cbl");
  EXPECT_NE(printed.find(" 699 700"), std::string::npos) << printed;
}

// Nesting that cobc accepts parses and prints, from the templates and from
// the source, within the usual stack; up to the limit of 10000 levels (an
// IF takes two).
TEST_F(RobustnessTest, DeepNestingWithinTheLimitPrints) {
  stackLimit_ = kUsualStack;
  ExpectPrintsBothWays("parens.cbl", NestedParentheses(5001));
  ExpectPrintsBothWays("ifs.cbl", NestedIfs(2000));
  ExpectPrintsBothWays("limit.cbl", NestedParentheses(9900));
  ExpectPrintsBothWays("limit-parens.cbl", NestedParentheses(9990));
  ExpectPrintsBothWays("limit-ifs.cbl", NestedIfs(4990));
}

// The programs found by fuzzing that crashed or stopped a run (in
// ../shared/cases/fuzz, when it is there) end with their summary at the
// usual stack, from the templates and with the source printer: no signal,
// no report of the sanitizers.
TEST_F(RobustnessTest, FuzzReproducersEndWithTheirSummary) {
  const fs::path cases = KELVO_FUZZ_CASES_DIR;
  if (!fs::is_directory(cases)) GTEST_SKIP() << cases << " is not there";
  stackLimit_ = kUsualStack;
  int runs = 0;
  for (const auto& dir : fs::directory_iterator(cases)) {
    if (!dir.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(dir.path())) {
      if (file.path().extension() != ".cbl") continue;
      Write(file.path().filename().string(), ReadFile(file.path()));
      for (const char* print : {"-no-gen-src", "-gen-src"}) {
        const std::string what = dir.path().filename().string() + "/" + file.path().filename().string() + " " + print;
        const RunResult r = KelvoRunTest::Run({"-line-format=fixed", print, "-gen-file=out.fsc",
                                               file.path().filename().string()});
        runs++;
        EXPECT_EQ(r.signal, 0) << what;
        EXPECT_NE(r.code, 30) << what << "\n" << r.out;
        EXPECT_NE(Summary(r.out), "") << what << "\n" << r.out;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
      }
    }
  }
  EXPECT_GT(runs, 0);
}

// Deeper nesting ends the parse at the smallest construct that passes the
// limit: the COMPUTE over 10000 parentheses, the parenthesis 10001 levels
// above the innermost one.
TEST_F(RobustnessTest, NestingPastTheLimitIsRefusedWhereItPassesIt) {
  const std::string text = "ERROR: Constructs nested more than 10000 levels deep: parsing stops";
  struct Case {
    std::string name;
    std::string program;
    std::string at;
  } cases[] = {
      {"compute.cbl", NestedParentheses(10000), "compute.cbl:8:12: "},
      // Paren 10000 (from 0) of 20001: line 9 + 10000 / 60, column 12 + 10000 % 60.
      {"parens.cbl", NestedParentheses(20001), "parens.cbl:175:52: "},
      {"more.cbl", NestedParentheses(36001), "more.cbl:"},
      {"ifs.cbl", NestedIfs(10000), "ifs.cbl:"},
  };
  for (const Case& c : cases) {
    Write(c.name, c.program);
    RunResult r = Run({"-line-format=fixed", c.name});
    EXPECT_EQ(r.code, 3) << c.name;
    EXPECT_EQ(r.out.rfind("*Reading* " + c.name + "\n" + c.at, 0), 0u) << r.out;
    EXPECT_NE(r.out.find(text + "\nERROR: " + c.name +
                         ": Parsing errors have caused bailout. This file will not be processed.\nErrors: 2, "
                         "Warnings: 0\n"),
              std::string::npos)
        << r.out;
  }
  EXPECT_EQ(Files(), (Lines{"compute.cbl", "ifs.cbl", "more.cbl", "parens.cbl"}));
}

// n in-line PERFORM UNTIL statements, each inside the one before, one to a
// line, closed by n END-PERFORMs; with bad, END-PERFORM k + 1 counted from the
// innermost (line 8 + n + 1 + k) has a word in area A, as a tab in the
// sequence area gives.
std::string NestedPerforms(int n, int k, bool bad) {
  Lines body(static_cast<size_t>(n), "           PERFORM UNTIL X = 1");
  body.push_back("           CONTINUE");
  for (int i = 0; i < n; i++) body.push_back(bad && i == k ? "       0000 END-PERFORM" : "           END-PERFORM");
  body.push_back("           .");
  return Program(body);
}

// A syntax error under 7,000 open PERFORMs: recovery pops them all and files
// their text in the error node, which stays linear. The run takes at most ten
// times the run of the same program without the error (both stop at the
// nesting limit), the least CPU time of several runs each; it took more than
// a hundred times.
TEST_F(RobustnessTest, SyntaxErrorUnderThousandsOfOpenStatementsRecoversInLinearTime) {
  Write("good.cbl", NestedPerforms(10000, 3000, false));
  Write("bad.cbl", NestedPerforms(10000, 3000, true));
  auto cpu = [this](const std::string& name, RunResult& r) { return CpuSeconds(name, r); };
  RunResult good, bad;
  double goodTime = 1e9, badTime = 1e9;
  for (int i = 0; i < 3; i++) goodTime = std::min(goodTime, cpu("good.cbl", good));
  for (int i = 0; i < 5 && badTime > 10 * goodTime; i++) badTime = std::min(badTime, cpu("bad.cbl", bad));
  const std::string limit = "ERROR: Constructs nested more than 10000 levels deep: parsing stops\n";
  EXPECT_EQ(good.code, 3);
  EXPECT_NE(good.out.find(limit), std::string::npos) << good.out;
  EXPECT_EQ(bad.code, 3);
  EXPECT_EQ(bad.out.rfind("bad.cbl:13009:8: ERROR: syntax error. at token: area-a-name 0000\n", 0), 0u) << bad.out;
  EXPECT_NE(bad.out.find(limit), std::string::npos) << bad.out;
  EXPECT_LE(badTime, 10 * goodTime) << "with the error " << badTime << " s, without " << goodTime << " s";
}

// A record of 6,000 signed items that 6,000 statements name: what the sign
// conversion asks of the INITIALIZE statements of an item's groups looks
// only at the groups that an INITIALIZE names, so the run takes about the
// time of one whose statements name another item (at most one and a half
// times, the least CPU time of several runs each); it took three times as
// long, every item going through every use of the record.
TEST_F(RobustnessTest, RecordOfThousandsOfSignedItemsNamedThousandsOfTimesConvertsInLinearTime) {
  auto program = [](const char* sending) {
    Lines lines = {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. MANY.", "       DATA DIVISION.",
                   "       WORKING-STORAGE SECTION.", "       01  WS-REC."};
    for (int i = 0; i < 6000; i++) lines.push_back("           05  WS-A" + std::to_string(10000 + i) + " PIC S9(3).");
    lines.push_back("       01  WS-OTHER PIC X(18000).");
    lines.push_back("       01  WS-COPY PIC X(18000).");
    lines.push_back("       PROCEDURE DIVISION.");
    lines.push_back("       P1.");
    lines.insert(lines.end(), 6000, std::string("           MOVE ") + sending + " TO WS-COPY.");
    lines.push_back("           ADD 1 TO WS-A10000.");
    lines.push_back("           STOP RUN.");
    return Join(lines);
  };
  Write("NotInitial.txt", "");
  Write("MainPrograms.txt", "");
  Write("other.cbl", program("WS-OTHER"));
  Write("record.cbl", program("WS-REC"));
  RunResult other, record;
  double otherTime = 1e9, recordTime = 1e9;
  for (int i = 0; i < 3; i++) otherTime = std::min(otherTime, CpuSeconds("other.cbl", other));
  for (int i = 0; i < 5 && recordTime > 1.5 * otherTime; i++)
    recordTime = std::min(recordTime, CpuSeconds("record.cbl", record));
  EXPECT_EQ(other.code, 0) << other.out;
  EXPECT_EQ(record.code, 0) << record.out;
  EXPECT_LE(recordTime, 1.5 * otherTime) << "naming the record " << recordTime << " s, another item " << otherTime
                                         << " s";
}

// A stack too small for the print of a deep tree, on the thread that
// converts the files (kelvo_small_stack takes its size from the
// environment): the fault is reported from the handler's own stack, and the
// temporary output goes. The stack grows run by run until the print fits;
// the print takes nearly twice the stack of the parse, so a fault while
// printing is among them.
TEST_F(RobustnessTest, StackOverflowIsReportedAndLeavesNoFile) {
  Write("deep.cbl", NestedParentheses(5001));
  int faultsWhilePrinting = 0;
  bool printed = false;
  std::vector<std::string> args = NoConversionOptions();
  args.insert(args.end(), {"-line-format=fixed", "deep.cbl"});
  // Sizes in whole 64 KB steps: the sanitizer's threads want page multiples.
  for (size_t stack = (kSanitized ? 1024 : 256) << 10; stack <= kQmkWalkStackBytes && !printed;
       stack = (stack + stack / 5 + 0xFFFF) & ~size_t{0xFFFF}) {
    RunResult r = KelvoRunTest::Run(args, {{"KELVO_TEST_STACK", std::to_string(stack)}}, KELVO_SMALL_STACK_BIN);
    if (r.code == 0) {
      printed = true;
      break;
    }
    EXPECT_EQ(r.code, 30) << stack << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("\n\n*** Caught a bad signal 11. ***\n\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "\n\n*** Caught a bad signal 11. ***\n\n");
    if (r.out.find(" Writing  deep.fsc\n") != std::string::npos) faultsWhilePrinting++;
    EXPECT_EQ(Files(), Lines{"deep.cbl"}) << stack;
  }
  EXPECT_TRUE(printed);
  EXPECT_GT(faultsWhilePrinting, 0);
}

// Found by fuzzing: a copybook that ends inside the body of an EXEC block of
// a subsystem that is not parsed; the node of its end, which the grammar
// never reads, goes with the parse (under the leak checker the run failed).
TEST_F(RobustnessTest, CopybookEndingInsideAnExecBody) {
  Write("CB2.cpy", "           MOVE 1 TO A.\n");
  Write("exec.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. P.", "       PROCEDURE DIVISION.",
                          "           EXEC ABC", "           COPY CB2.", "           END-EXEC.",
                          "           STOP RUN."}));
  for (const char* print : {"-gen-file=tmpl.cbl", "-gen-src"}) {
    RunResult r = Run({"-line-format=fixed", print, "exec.cbl"});
    EXPECT_EQ(r.code, 0) << print << "\n" << r.out << r.err;
    EXPECT_EQ(Summary(r.out), "Errors: 0, Warnings: 1\n") << print << "\n" << r.out;
    EXPECT_EQ(r.err, "") << print;
  }
}

// Inputs that are no source files: refused with a message, the run goes on.
TEST_F(RobustnessTest, CopybooksAndInputsThatAreNoSourceFiles) {
  Write("prog.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. P.", "       DATA DIVISION.",
                          "       WORKING-STORAGE SECTION.", "       COPY PIPE.", "       COPY SUBDIR.",
                          "       COPY LARGE.", "       PROCEDURE DIVISION.",
                          "           STOP RUN."}));
  ASSERT_EQ(mkfifo((dir_ / "PIPE.cpy").c_str(), 0600), 0);
  fs::create_directories(dir_ / "SUBDIR");
  // Sparse: no space taken, only the size the reader looks at.
  for (const char* name : {"LARGE.cpy", "large.cbl"}) {
    Write(name, "");
    fs::resize_file(dir_ / name, (32u << 20) + 1);
  }
  RunResult r = Run({"-line-format=fixed", "prog.cbl", "large.cbl"});
  EXPECT_EQ(r.code, 11);
  EXPECT_EQ(r.out, Join({"*Reading* prog.cbl", "prog.cbl:5:13: ERROR: Cannot read file './PIPE.cpy': it is not a regular file",
                         "prog.cbl:6:13: ERROR: Cannot read file './SUBDIR': it is not a regular file",
                         "prog.cbl:7:13: ERROR: Cannot read file './LARGE.cpy': it is larger than 32 MB",
                         " Writing  prog.fsc", "Errors: 3, Warnings: 0", "", "*Reading* large.cbl",
                         "ERROR: Cannot read file 'large.cbl': it is larger than 32 MB",
                         "ERROR: large.cbl: Parsing errors have caused bailout. This file will not be processed.",
                         "Errors: 2, Warnings: 0", ""}));
}

}  // namespace
}  // namespace kelvo_test
