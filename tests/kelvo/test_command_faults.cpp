// Black-box tests of the kelvo command under bad input and faults: the
// termination signals and running out of memory in the middle of a file,
// option values it cannot use, and source text that would reach the
// terminal as control sequences.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/kelvo/kelvo_run.h"

namespace kelvo_test {
namespace {

class CommandFaultTest : public KelvoRunTest {
protected:
  void SetUp() override {
    if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
    KelvoRunTest::SetUp();
  }

  // A fixed-format program of `units` data-item pairs and ten statements
  // for each pair: its output is about 1,000 bytes per unit.
  static std::string BigProgram(int units) {
    std::string s = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. SCALE.\n       DATA DIVISION.\n"
                    "       WORKING-STORAGE SECTION.\n";
    for (int i = 1; i <= units; i++) {
      s += "       01  CNT-" + std::to_string(i) + " PIC S9(5) VALUE 0.\n";
      s += "       01  TXT-" + std::to_string(i) + " PIC X(10).\n";
    }
    s += "       PROCEDURE DIVISION.\n       MAIN-PARA.\n";
    for (int i = 1; i <= units; i++) {
      const std::string n = std::to_string(i);
      s += "           ADD 1 TO CNT-" + n + ".\n           MOVE \"X\" TO TXT-" + n + ".\n";
      for (int k = 0; k < 8; k++) s += "           DISPLAY TXT-" + n + ".\n";
    }
    return s + "           STOP RUN.\n";
  }

  // The temporary files left in the run directory.
  Lines TempFiles() const {
    Lines temps;
    for (const std::string& f : Files())
      if (f.find(".tmp") != std::string::npos) temps.push_back(f);
    return temps;
  }
};

// ---------------------------------------------------------------------------
// Termination signals during the print

// SIGTERM, SIGHUP and SIGQUIT remove the partial temporary output and end
// the process by the signal itself; the old output stays as it was.
TEST_F(CommandFaultTest, TerminationSignalsRemoveThePartialOutput) {
  Write("big.cbl", BigProgram(1500));
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    Write("big.fsc", "OLD-OUTPUT\n");
    inChild_ = [] {
      // No core file from SIGQUIT in the run directory; every signal at its
      // default disposition, as a shell would start the command.
      struct rlimit none = {0, 0};
      setrlimit(RLIMIT_CORE, &none);
      for (int s : {SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
    };
    const pid_t pid = Start({"-silent", "-line-format=fixed", "big.cbl"});
    // The signal goes once the print has written a part of the output.
    bool writing = false;
    for (int i = 0; i < 60000 && !writing; i++) {
      for (const std::string& t : TempFiles()) {
        std::error_code ec;
        if (fs::file_size(dir_ / t, ec) > 16384 && !ec) writing = true;
      }
      if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(writing) << "signal " << sig << ": no temporary output appeared";
    kill(pid, sig);
    const RunResult r = Wait(pid);
    EXPECT_EQ(r.signal, sig);
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(Files(), (Lines{"big.cbl", "big.fsc"})) << "signal " << sig;
    EXPECT_EQ(Read("big.fsc"), "OLD-OUTPUT\n") << "signal " << sig;
  }
}

// A signal that the command was started ignoring (as under nohup) stays
// ignored: the run ends normally.
TEST_F(CommandFaultTest, IgnoredHangupStaysIgnored) {
  Write("big.cbl", BigProgram(1000));
  inChild_ = [] { signal(SIGHUP, SIG_IGN); };
  const pid_t pid = Start({"-silent", "-line-format=fixed", "big.cbl"});
  bool writing = false;
  for (int i = 0; i < 60000 && !writing; i++) {
    writing = !TempFiles().empty() || Exists("big.fsc");
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(writing);
  kill(pid, SIGHUP);
  const RunResult r = Wait(pid);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Files(), (Lines{"big.cbl", "big.fsc"}));
  EXPECT_NE(Read("big.fsc").find("\n           STOP RUN.\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Out of memory

// Under a limit of the address space every run either converts the file or
// ends with the terminal message (exit 1) and leaves neither a temporary file
// nor a changed output. The limits are searched down to the one where the
// memory runs out as late as it can: in the print, with the temporary output
// written in part. Whether the print asks for address space beyond the
// parse's peak (a new grant of the block pools) depends on how full the last
// grant is and on the print: the print from the templates takes few blocks,
// the print that keeps the source text (-gen-src) more. So programs of a few
// sizes are tried, with each print, until one runs out there.
TEST_F(CommandFaultTest, OutOfMemoryIsATerminalMessageAndLeavesNoFile) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any limit a test can set";
  const std::string message = "Terminal ERROR: Out of memory while converting 'big.cbl'\n";
  bool failedInPrint = false;
  // Whether the run under the limit (in MB) converted the file. A limit too
  // small for the program to start (to reach its first file) counts as one
  // that does not convert.
  std::vector<std::string> args;
  auto converts = [&](rlim_t megabytes) {
    Write("big.fsc", "OLD-OUTPUT\n");
    inChild_ = [megabytes] {
      struct rlimit limit = {megabytes << 20, megabytes << 20};
      setrlimit(RLIMIT_AS, &limit);
    };
    const RunResult r = Run(args);
    if (r.out.rfind("*Reading* big.cbl\n", 0) != 0) return false;
    const std::string at = "under " + std::to_string(megabytes) + " MB: " + r.out.substr(0, 300);
    EXPECT_EQ(r.err, "") << at;
    EXPECT_EQ(Files(), (Lines{"big.cbl", "big.fsc"})) << at;
    if (r.code == 0) {
      EXPECT_NE(Read("big.fsc"), "OLD-OUTPUT\n") << at;
      return true;
    }
    EXPECT_EQ(r.code, 1) << at << " signal " << r.signal;
    EXPECT_GE(r.out.size(), message.size()) << at;
    if (r.out.size() >= message.size()) {
      EXPECT_EQ(r.out.substr(r.out.size() - message.size()), message) << at;
    }
    EXPECT_EQ(Read("big.fsc"), "OLD-OUTPUT\n") << at;
    if (r.out.find(" Writing  big.fsc\n") != std::string::npos) failedInPrint = true;
    return false;
  };
  rlim_t low = 16;
  for (int units : {1000, 1500, 2000}) {
    Write("big.cbl", BigProgram(units));
    for (const char* print : {"", "-gen-src"}) {
      args = {"-line-format=fixed", "big.cbl"};
      if (*print) args.insert(args.begin(), print);
      low = 16;
      rlim_t high = 2048;
      ASSERT_FALSE(converts(low));
      ASSERT_TRUE(converts(high));
      while (high - low > 1 && !HasFailure()) {
        const rlim_t mid = (low + high) / 2;
        (converts(mid) ? high : low) = mid;
      }
      // Every limit near the least that converts: below it the memory runs
      // out at many places, and each must still end with the message, which
      // itself needs memory of the pools; just above it the tree of a run
      // that only just converted is deleted with the memory nearly gone, and
      // that must not end the run either.
      for (rlim_t megabytes = low > 24 ? low - 8 : 16; megabytes < high + 8 && !HasFailure(); megabytes++)
        converts(megabytes);
      if (failedInPrint || HasFailure()) break;
    }
    if (failedInPrint || HasFailure()) break;
  }
  EXPECT_TRUE(failedInPrint) << "no limit ran out of memory in the print (" << low << " MB)";
}

// ---------------------------------------------------------------------------
// Option values

const std::string kFree = Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. T.", "DATA DIVISION.",
                                "WORKING-STORAGE SECTION.", "01  N PIC 9.", "PROCEDURE DIVISION.", "MAIN-PARA.",
                                "    STOP RUN."});

// The print templates position to six tab stops: fewer are refused when the
// option is read, before any file, and no message holds a null position.
TEST_F(CommandFaultTest, TooFewTabStopsAreRefused) {
  Write("free.cbl", kFree);
  struct Case {
    std::string word;
    std::string out;
  } cases[] = {
      {"-gen-tabs=12,24,32", "ERROR: Option gen-tabs: '12,24,32' has 3 tab stops; it must list at least 6 columns\n"},
      {"-gen-tabs=12,24,32,42,44", "ERROR: Option gen-tabs: '12,24,32,42,44' has 5 tab stops; it must list at least 6 "
                                   "columns\n"},
      {"-gen-tabs=", "ERROR: Option gen-tabs: '' has 0 tab stops; it must list at least 6 columns\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run({c.word, "free.cbl"});
    EXPECT_EQ(r.code, 21) << c.word;
    EXPECT_EQ(r.out, c.out) << c.word;
    EXPECT_EQ(Files(), Lines{"free.cbl"}) << c.word;
  }
  // Six stops are enough.
  const RunResult r = Run({"-gen-tabs=10,20,30,40,50,60", "free.cbl"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("(null)"), std::string::npos) << r.out;
  EXPECT_TRUE(Exists("free.fsc"));
}

// Numbers outside the int range are refused, not taken modulo 2^32; the
// largest indentation step prints (its columns are held to the maximum).
TEST_F(CommandFaultTest, NumericValuesOutOfRange) {
  Write("nested.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. HELLO.", "       DATA DIVISION.",
                            "       WORKING-STORAGE SECTION.", "       01  N PIC 9(4).", "       PROCEDURE DIVISION.",
                            "       MAIN-PARA.", "           IF N > 0", "               DISPLAY \"POSITIVE\"",
                            "           END-IF.", "           STOP RUN."}));
  for (const char* word : {"-gen-indent-step=4294967297", "-gen-max-indent=99999999999999999999",
                           "-lo-index-size=4294967304", "-gen-indent-step=2147483648", "-gen-tabs=1,2,3,4,5,4294967302",
                           "-gen-indent-step=-2147483649"}) {
    const RunResult r = Run({"-line-format=fixed", word, "-pf", "nested.cbl"});
    EXPECT_EQ(r.code, 21) << word;
    EXPECT_EQ(r.out, "ERROR: Numeric value out of range: " + std::string(word) + "\n") << word;
  }
  EXPECT_EQ(Files(), Lines{"nested.cbl"});
  const RunResult r = Run({"-line-format=fixed", "-gen-indent-step=2147483647", "nested.cbl"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.err, "");
  const std::string out = Read("nested.fsc");
  EXPECT_NE(out.find("\n" + std::string(40, ' ') + "DISPLAY \"POSITIVE\"\n"), std::string::npos) << out;
}

// ---------------------------------------------------------------------------
// Source text in messages

// A word holding terminal escapes (set the window title, clear the screen)
// is printed with its control characters as \xNN; the run goes on (and the
// program, read with errors, is written).
TEST_F(CommandFaultTest, ControlCharactersOfTheSourceAreEscapedInMessages) {
  Write("esc.cbl", Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. ESC.", "PROCEDURE DIVISION.", "MAIN-PARA.",
                         "    MOVE \x1b]0;PWNED\x07\x1b[2JFAKE TO X.", "    STOP RUN."}));
  const RunResult r = Run({"esc.cbl"});
  EXPECT_EQ(r.code, 14) << r.out;
  EXPECT_TRUE(Exists("esc.fsc"));
  std::string control;
  for (char c : r.out)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f') control += c;
  EXPECT_EQ(control, "");
  EXPECT_NE(r.out.find("\\x1b]0;PWNED\\x07\\x1b[2JFAKE"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kelvo_test
