// Black-box tests of what the kelvo command tells the user and the script
// that drives it: file names in the log written as messages write them, a
// standard output that cannot be written (a full disk, /dev/full, closed, a
// pipe without a reader) reported with its own exit code while the batch goes
// on, and the exit code of a batch in which a file got no output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "tests/kelvo/kelvo_run.h"

namespace kelvo_test {
namespace {

// The run's code when its log could not be written.
constexpr int kLogNotWritten = 12;
// The run's code when every file got its output, some with errors or with a
// copybook that could not be found.
constexpr int kConvertedWithErrors = 14;

const std::string kHello = Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. T.", "DATA DIVISION.",
                                 "WORKING-STORAGE SECTION.", "01  N PIC 9.", "PROCEDURE DIVISION.", "MAIN-PARA.",
                                 "    DISPLAY \"HELLO\".", "    STOP RUN."});
// Three errors; the output is written.
const std::string kErrors = Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. ESC.", "PROCEDURE DIVISION.", "MAIN-PARA.",
                                  "    MOVE \x1b]0;PWNED\x07\x1b[2JFAKE TO X.", "    STOP RUN."});
// The parse gives up: no output.
const std::string kGarbage = "GARBAGE\n";
// A copybook that is not found (a warning); the output is written.
const std::string kNoCopybook = Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. N.", "DATA DIVISION.",
                                      "WORKING-STORAGE SECTION.", "COPY NOSUCHBOOK.", "PROCEDURE DIVISION.",
                                      "MAIN-PARA.", "    STOP RUN."});

// The control bytes of the text, other than the line feed and those allowed.
std::string ControlBytes(const std::string& text, const std::string& allowed) {
  std::string found;
  for (char c : text)
    if (((static_cast<unsigned char>(c) < 0x20 || c == '\x7f') && c != '\n' && allowed.find(c) == std::string::npos))
      found += c;
  return found;
}

class CommandLogTest : public KelvoRunTest {
protected:
  void SetUp() override {
    if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
    KelvoRunTest::SetUp();
  }

  // The files under out/ with their texts.
  std::map<std::string, std::string> Outputs() const {
    std::map<std::string, std::string> texts;
    if (!fs::exists(dir_ / "out")) return texts;
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "out"))
      if (e.is_regular_file()) texts[fs::relative(e.path(), dir_ / "out").string()] = ReadFile(e.path());
    return texts;
  }

  // Programs P01.cbl ... P<count>.cbl, the tenth with errors.
  std::vector<std::string> Batch(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; i++) {
      const std::string name = (i < 10 ? "P0" : "P") + std::to_string(i) + ".cbl";
      Write(name, i == 10 ? kErrors : kHello);
      names.push_back(name);
    }
    return names;
  }
};

// ---------------------------------------------------------------------------
// File names

// Names that hold terminal escapes (set the title, clear the screen) and a
// line feed that would forge an ERROR line: every line that names a file
// writes them as \xNN, as the messages do; the files are read and written
// under their own names.
TEST_F(CommandLogTest, FileNamesAreEscapedInEveryLine) {
  const std::string title = "x\x1b]0;PWNED\x07\x1b[2J";
  const std::string forged = "nl\nFAKE.cbl:1:1: ERROR: forged line";
  // A hundred lines: the parser's progress line names the file at the
  // hundredth.
  std::string program = kHello;
  for (int i = 0; i < 100; i++) program += "*> line\n";
  Write(title + ".cbl", program);
  Write(forged + ".cbl", program);
  RunResult r = Run(DriverOnly({"-progress", "*.cbl"}));
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string f = "nl\\x0aFAKE.cbl:1:1: ERROR: forged line";
  const std::string t = "x\\x1b]0;PWNED\\x07\\x1b[2J";
  EXPECT_EQ(r.out, Join({"*Reading* " + f + ".cbl", "*Transforming*", " Writing  " + f + ".fsc",
                         "*PrettyPrinting* " + f + ".fsc", "Errors: 0, Warnings: 0", "", "*Reading* " + t + ".cbl",
                         "*Transforming*", " Writing  " + t + ".fsc", "*PrettyPrinting* " + t + ".fsc",
                         "Errors: 0, Warnings: 0", ""}));
  EXPECT_EQ(Files(), (Lines{forged + ".cbl", forged + ".fsc", title + ".cbl", title + ".fsc"}));
  // The progress line on the standard error names the files too.
  EXPECT_EQ(ControlBytes(r.err, "\r"), "");
  EXPECT_NE(r.err.find(" " + t + ".cbl"), std::string::npos) << r.err;

  // The file traces, the option listings (the words of the command line
  // and the values of the options) and the messages (an output directory
  // named with escapes): no control byte but the listing's tabs.
  fs::remove(dir_ / (forged + ".fsc"));
  fs::remove(dir_ / (title + ".fsc"));
  r = Run(DriverOnly({"-help", "-pf", "-progress", "-gen-main-dir=out" + title, "*.cbl"}), {{"QMK_DEBUG", "1"}});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ControlBytes(r.out, "\t"), "");
  EXPECT_EQ(ControlBytes(r.err, "\r"), "");
  for (const char* line : {"\n  *.cbl\n", "\n-gen-main-dir=out", "\n@@QmkOpenInFile: file='nl\\x0aFAKE",
                           "\n@@QmkMkDir: dir='outx\\x1b]0;PWNED", "\n@@QmkOpenOutFile: file='outx\\x1b]0;PWNED"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_TRUE(Exists("out" + title + "/" + forged + ".cbl"));
  EXPECT_TRUE(Exists("out" + title + "/" + title + ".cbl"));
}

// The C1 controls in names (CSI is 0x9b in an 8-bit code, U+009B in UTF-8)
// are escaped as the other control characters are; the letters of a UTF-8
// name print as they are.
TEST_F(CommandLogTest, C1ControlsInFileNamesAreEscapedAndLettersKept) {
  const std::string byte = "z\x9b" "31m";
  const std::string utf8 = "u\xc2\x9b" "31m";
  const std::string letters = "caf\xc3\xa9-\xe6\x97\xa5\xe6\x9c\xac";
  for (const std::string& name : {byte, utf8, letters}) Write(name + ".cbl", kHello);
  RunResult r = Run(DriverOnly({letters + ".cbl", byte + ".cbl", utf8 + ".cbl"}));
  EXPECT_EQ(r.code, 0) << r.out;
  for (const std::string& line : Lines{"*Reading* " + letters + ".cbl\n", " Writing  " + letters + ".fsc\n",
                                  "*Reading* z\\x9b31m.cbl\n", " Writing  z\\x9b31m.fsc\n",
                                  "*Reading* u\\xc2\\x9b31m.cbl\n", " Writing  u\\xc2\\x9b31m.fsc\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(r.out.find("\x9b"), std::string::npos) << r.out;
  EXPECT_TRUE(Exists(byte + ".fsc") && Exists(utf8 + ".fsc") && Exists(letters + ".fsc"));
}

// ---------------------------------------------------------------------------
// A standard output that cannot be written

// With the log on /dev/full, closed at the start or a pipe whose reader has
// gone (SIGPIPE at its default), the batch is converted as with a working
// log: every output is there, byte for byte, and no line of the log has
// strayed into one (a closed descriptor taken by an output file). The run
// says why in one line on the standard error and ends with its own code.
TEST_F(CommandLogTest, LogThatCannotBeWrittenIsReportedAndTheBatchGoesOn) {
  std::vector<std::string> args = {"-gen-main-dir=out"};
  for (const std::string& name : Batch(20)) args.push_back(name);
  // The tenth program is written with errors: the log that names it comes
  // first.
  const RunResult reference = Run(args);
  ASSERT_EQ(reference.code, kConvertedWithErrors) << reference.out;
  ASSERT_NE(reference.out.find("ERROR: "), std::string::npos);
  const auto converted = Outputs();
  ASSERT_EQ(converted.size(), 20u);

  struct Case {
    const char* what;
    std::function<void()> stdoutSetup;
    const char* reason;
  } cases[] = {
      {"/dev/full",
       [] {
         const int full = open("/dev/full", O_WRONLY);
         dup2(full, 1);
         close(full);
       },
       "No space left on device"},
      {"closed", [] { close(1); }, "Bad file descriptor"},
      {"pipe without a reader",
       [] {
         int ends[2];
         if (pipe(ends) != 0) _exit(125);
         close(ends[0]);
         dup2(ends[1], 1);
         close(ends[1]);
         signal(SIGPIPE, SIG_DFL);
       },
       "Broken pipe"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_ / "out");
    inChild_ = c.stdoutSetup;
    const RunResult r = Run(args);
    EXPECT_EQ(r.signal, 0) << c.what;
    EXPECT_EQ(r.code, kLogNotWritten) << c.what;
    EXPECT_EQ(r.err, "ERROR: Cannot write to standard output: " + std::string(c.reason) + "\n") << c.what;
    EXPECT_EQ(Outputs(), converted) << c.what;
    EXPECT_EQ(Files().size(), 40u) << c.what;  // the inputs and outputs, no temporary file
  }
}

// The log's code is given to a run that would otherwise end with 0, and to
// one with a file written with errors, which the log was to name: a file
// that got no output, or a step that ends the run, keeps its code. A run that
// had nothing to write (-silent, clean files) has lost nothing.
TEST_F(CommandLogTest, LogCodeOnlyForAnOtherwiseCleanRun) {
  Write("a.cbl", kHello);
  Write("b.cbl", kGarbage);
  Write("e.cbl", kErrors);
  inChild_ = [] {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, 1);
    close(full);
  };
  const std::string lost = "ERROR: Cannot write to standard output: No space left on device\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"a.cbl"}, kLogNotWritten, lost},
      {{"b.cbl", "a.cbl"}, 3, lost},
      {{"e.cbl", "a.cbl"}, kLogNotWritten, lost},
      {{"b.cbl", "e.cbl"}, 3, lost},
      {{"-nosuch", "a.cbl"}, 21, lost},
      {{"-silent", "a.cbl"}, 0, ""},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(DriverOnly(c.args));
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
}

// A log on a full disk (a small file system of its own): cut at one place,
// a beginning of the whole log, and every output written.
TEST_F(CommandLogTest, LogOnAFullDisk) {
  if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "needs root and unshare";
  // Every program with errors, so that the log outgrows the file system.
  std::vector<std::string> names = Batch(30);
  for (const std::string& name : names) Write(name, kErrors);
  std::string script =
      "mount --make-rprivate / 2>/dev/null; mkdir -p logfs && mount -t tmpfs -o size=4k tmpfs logfs || exit 99\n"
      "\"$0\" -gen-main-dir=out \"$@\" > logfs/kelvo.log; code=$?\n"
      "cp logfs/kelvo.log kelvo.log; umount logfs; rmdir logfs; exit $code\n";
  std::vector<std::string> args = {"-m", "sh", "-c", script, KelvoBin()};
  args.insert(args.end(), names.begin(), names.end());
  const RunResult r = Run(args, {}, "/usr/bin/unshare");
  if (r.code == 99 || (r.code == 1 && r.err.find("unshare") != std::string::npos))
    GTEST_SKIP() << "no file system of its own can be mounted here: " << r.err;
  // Every program has errors, which the log does not hold whole.
  EXPECT_EQ(r.code, kLogNotWritten) << r.err;
  EXPECT_EQ(r.err, "ERROR: Cannot write to standard output: No space left on device\n");
  EXPECT_EQ(Outputs().size(), 30u);
  const std::string cut = Read("kelvo.log");
  fs::remove(dir_ / "kelvo.log");
  fs::remove_all(dir_ / "out");
  std::vector<std::string> whole = {"-gen-main-dir=out"};
  whole.insert(whole.end(), names.begin(), names.end());
  const RunResult full = Run(whole);
  ASSERT_EQ(full.code, kConvertedWithErrors);
  EXPECT_GT(cut.size(), 0u);
  EXPECT_LE(cut.size(), 4096u);
  EXPECT_LT(cut.size(), full.out.size());
  EXPECT_EQ(full.out.substr(0, cut.size()), cut);
}

// ---------------------------------------------------------------------------
// The exit code of a batch

// Inputs converted into out/: the first file that got no output gives the
// run its code, whatever the files before and after it; else a file written
// from a program read or converted with errors, or without a copybook that
// could not be found, gives it kConvertedWithErrors; -find-only ends with 0.
TEST_F(CommandLogTest, FilesWithoutOutputThenFilesWithErrorsGiveTheRunItsCode) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> inputs;  // name, text
    std::vector<std::string> options;
    int code;
    Lines outputs;     // under out/
    std::string line;  // a line of the log
    bool deleteSecondDuringRun = false;
  } cases[] = {
      {"every file clean", {{"a.cbl", kHello}, {"b.cbl", kHello}, {"c.cbl", kHello}}, {}, 0,
       {"a.cbl", "b.cbl", "c.cbl"}, " Writing  out/c.cbl"},
      {"errors, written", {{"a.cbl", kHello}, {"b.cbl", kErrors}, {"c.cbl", kHello}}, {}, kConvertedWithErrors,
       {"a.cbl", "b.cbl", "c.cbl"}, "b.cbl:5:"},
      {"copybook not found, written", {{"a.cbl", kHello}, {"b.cbl", kNoCopybook}, {"c.cbl", kHello}}, {},
       kConvertedWithErrors, {"a.cbl", "b.cbl", "c.cbl"},
       "b.cbl:5:6: Warning: Cannot find/open file 'NOSUCHBOOK' in directories on Copylib path"},
      {"find-only", {{"a.cbl", kHello}, {"b.cbl", kErrors}, {"c.cbl", kNoCopybook}}, {"-find-only"}, 0, {},
       "*Reading* c.cbl"},
      {"errors, then a bailout", {{"a.cbl", kErrors}, {"b.cbl", kGarbage}, {"c.cbl", kHello}}, {}, 3,
       {"a.cbl", "c.cbl"}, "ERROR: b.cbl: Parsing errors have caused bailout. This file will not be processed."},
      {"a bailout, then a copybook not found", {{"a.cbl", kGarbage}, {"b.cbl", kNoCopybook}, {"c.cbl", kHello}}, {}, 3,
       {"b.cbl", "c.cbl"}, "ERROR: a.cbl: Parsing errors have caused bailout. This file will not be processed."},
      {"middle bails out", {{"a.cbl", kHello}, {"b.cbl", kGarbage}, {"c.cbl", kHello}}, {}, 3, {"a.cbl", "c.cbl"},
       "ERROR: b.cbl: Parsing errors have caused bailout. This file will not be processed."},
      {"last bails out", {{"a.cbl", kHello}, {"b.cbl", kHello}, {"c.cbl", kGarbage}}, {}, 3, {"a.cbl", "b.cbl"},
       "ERROR: c.cbl: Parsing errors have caused bailout. This file will not be processed."},
      {"middle unreadable at its turn", {{"a.cbl", kHello}, {"b.cbl", ""}, {"c.cbl", kHello}}, {}, 11,
       {"a.cbl", "c.cbl"}, "ERROR: Cannot read file 'b.cbl': it is larger than 32 MB"},
      // The first output goes into a pipe (below), no file.
      {"middle deleted during the run", {{"a.cbl", kHello}, {"b.cbl", kHello}, {"c.cbl", kHello}}, {}, 11,
       {"c.cbl"}, "ERROR: Cannot open main file 'b.cbl' for input: No such file or directory", true},
      {"middle output refused", {{"a.cbl", kHello}, {"sub/../a.cbl", kHello}, {"c.cbl", kHello}}, {}, 10,
       {"a.cbl", "c.cbl"},
       "ERROR: Output file out/a.cbl of input file sub/../a.cbl would overwrite the output of input file a.cbl"},
      {"two files fail", {{"a.cbl", kGarbage}, {"b.cbl", ""}, {"c.cbl", kHello}}, {}, 3, {"c.cbl"},
       "ERROR: Cannot read file 'b.cbl': it is larger than 32 MB"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    std::vector<std::string> args = DriverOnly(c.options);
    args.push_back("-gen-main-dir=out");
    for (const auto& [name, text] : c.inputs) {
      if (name != "sub/../a.cbl") Write(name, text);
      args.push_back(name);
    }
    // A file above the size the reader takes: it opens, but is not read.
    if (c.inputs[1].second.empty()) fs::resize_file(dir_ / "b.cbl", (size_t{32} << 20) + 1);
    RunResult r;
    if (c.deleteSecondDuringRun) {
      // The first output is a pipe: the run waits at it until b.cbl, opened
      // with the others at the start, is gone.
      fs::create_directories(dir_ / "out");
      ASSERT_EQ(mkfifo((dir_ / "out/a.cbl").c_str(), 0644), 0);
      fs::remove(root_ / "stdout");
      const pid_t pid = Start(args);
      for (int i = 0; i < 60000 && ReadFile(root_ / "stdout").find(" Writing  out/a.cbl\n") == std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      fs::remove(dir_ / "b.cbl");
      const int reader = open((dir_ / "out/a.cbl").c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
      std::string text;
      struct pollfd p = {reader, POLLIN, 0};
      for (char buf[4096]; poll(&p, 1, 60000) > 0;) {
        const ssize_t n = read(reader, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
      }
      close(reader);
      r = Wait(pid);
      EXPECT_NE(text.find("PROGRAM-ID. T."), std::string::npos) << text;
    } else {
      r = Run(args);
    }
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.out;
    Lines outputs;
    for (const auto& [name, text] : Outputs()) outputs.push_back(name);
    EXPECT_EQ(outputs, c.outputs) << c.what;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << c.what << "\n" << r.out;
  }
}

// ---------------------------------------------------------------------------
// Repeated messages

// A message given again with the same position and text says nothing new: it
// is printed and counted once per input file. The NIST program whose WRITE
// statements each warned at their file's SELECT, converted twice in one run
// under two names: each file's messages hold no repeated line, each prints
// the warning once, and each summary counts the lines printed.
TEST_F(CommandLogTest, AMessageRepeatedAtOnePlaceIsPrintedOncePerFile) {
  const fs::path corpus = fs::path(KELVO_CORPUS_DIR) / "nist85";
  if (!fs::exists(corpus / "programs")) GTEST_SKIP() << "no corpus at " << corpus;
  const std::string program = ReadFile(corpus / "programs" / "EXEC84.2.cbl");
  Write("a.cbl", program);
  Write("b.cbl", program);
  RunResult r = Run({"-line-format=fixed", "-copylib-dir=" + (corpus / "copybooks").string(), "-gen-main-dir=out",
                     "a.cbl", "b.cbl"});
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string printFile = "Warning: WRITE with ADVANCING clause causes Fujitsu COBOL to make the file a print file.";
  std::istringstream lines(r.out);
  std::string line;
  std::set<std::string> seen;
  int files = 0, warnings = 0, printFileWarnings = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("*Reading* ", 0) == 0) {
      files++;
      seen.clear();
      warnings = printFileWarnings = 0;
    } else if (line.rfind("Errors: ", 0) == 0) {
      EXPECT_EQ(line, "Errors: 0, Warnings: " + std::to_string(warnings));
      EXPECT_EQ(printFileWarnings, 1) << r.out;
    } else {
      EXPECT_TRUE(seen.insert(line).second) << "repeated: " << line;
      if (line.find(": Warning: ") != std::string::npos) warnings++;
      if (line.find(printFile) != std::string::npos) printFileWarnings++;
    }
  }
  EXPECT_EQ(files, 2);
}

// ---------------------------------------------------------------------------
// Hints

// A file that fails to parse at its start and looks written in the other line
// format gets one line (no prefix, not counted) naming it and the option; an
// ordinary syntax error gets none.
TEST_F(CommandLogTest, FileInTheOtherLineFormatGetsAHint) {
  const std::string fixed = Join({"000100 IDENTIFICATION DIVISION.", "000200 PROGRAM-ID. T.",
                                  "000300*A COMMENT LINE", "000400 PROCEDURE DIVISION.", "000500 MAIN-PARA.",
                                  "000600     DISPLAY \"X\".", "000700     STOP RUN."});
  const std::string free = Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. T.", "DATA DIVISION.",
                                 "WORKING-STORAGE SECTION.", "COPY BOOK.", "PROCEDURE DIVISION.", "MAIN-PARA.",
                                 "    DISPLAY \"X\".", "    STOP RUN."});
  // Syntax errors in their first lines, in the shape of the format read.
  const std::string freeError = Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. T.", "PROCEDURE DIVISION MOVE.",
                                      "MAIN-PARA.", "    DISPLAY \"X\".", "    STOP RUN."});
  const std::string fixedError = Join({"000100 IDENTIFICATION DIVISION.", "000200 PROGRAM-ID. T.",
                                       "000300 PROCEDURE DIVISION MOVE.", "000400 MAIN-PARA.",
                                       "000500     STOP RUN."});
  const std::string fixedHint = " looks like fixed-format source, but the run reads free format; "
                                "-line-format=fixed applies to a whole run\n";
  const std::string freeHint = " looks like free-format source, but the run reads fixed format; "
                               "-line-format=free applies to a whole run\n";
  struct Case {
    const char* what;
    std::string program, copybook;
    std::vector<std::string> options;
    std::string hint;  // the line, or empty for none
  } cases[] = {
      {"fixed input read as free", fixed, "", {}, "p.cbl" + fixedHint},
      {"free input read as fixed", free, "01  A PIC X.\n", {"-line-format=fixed"}, "p.cbl" + freeHint},
      {"fixed copybook in a free run", free, "000100 01  A PIC X.\n000200 01  B PIC X.\n000300 01  C PIC X.\n", {}, "./BOOK.cpy" + fixedHint},
      {"ordinary syntax error", freeError, "", {}, ""},
      {"ordinary syntax error read as fixed", fixedError, "", {"-line-format=fixed"}, ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    Write("p.cbl", c.program);
    if (!c.copybook.empty()) Write("BOOK.cpy", c.copybook);
    std::vector<std::string> args = DriverOnly(c.options);
    args.insert(args.end(), {"-gen-main-dir=out", "p.cbl"});
    RunResult r = Run(args);
    if (c.hint.empty()) {
      EXPECT_EQ(r.out.find("looks like"), std::string::npos) << c.what << "\n" << r.out;
      continue;
    }
    const size_t at = r.out.find("\n" + c.hint);
    EXPECT_NE(at, std::string::npos) << c.what << "\n" << r.out;
    EXPECT_EQ(r.out.find("looks like", at + 1 + c.hint.size()), std::string::npos) << c.what << ": one hint\n"
                                                                                  << r.out;
  }
}

// A list option given twice on the command line keeps its later value, with a
// warning naming it; one given in QMK_TOOL_OPTIONS and again on the command
// line, as the options rule lets a script do, gets none.
TEST_F(CommandLogTest, ListOptionGivenTwiceIsNamed) {
  Write("p.cbl", kHello);
  const std::string warning = "Warning: Option -copylib-dir is given more than once: only its last value is used; "
                              "its values are one comma-separated list (-copylib-dir=A,B,...)\n";
  RunResult r = Run(DriverOnly({"-copylib-dir=a", "-copylib-sfx=cpy", "-copylib-dir=b", "-copylib-dir=c",
                                "-gen-main-dir=out", "p.cbl"}));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.rfind(warning, 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("more than once", warning.size()), std::string::npos) << "once per option\n" << r.out;
  r = Run(DriverOnly({"-copylib-dir=b", "-gen-main-dir=out", "p.cbl"}), {{"QMK_TOOL_OPTIONS", "-copylib-dir=a"}});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("more than once"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kelvo_test
