// Black-box tests of the kelvo command under bad input and faults: the
// termination signals and running out of memory in the middle of a file,
// option values it cannot use, and source text that would reach the
// terminal as control sequences.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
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

// A file-size limit (ulimit -f) ends no run by SIGXFSZ, also at its default
// disposition: the write past the limit fails and is reported once, with the
// file's name (a copybook file's at its COPY), the run ends with 10 and no
// temporary file is left.
TEST_F(CommandFaultTest, FileSizeLimitFailsTheWriteAndLeavesNoFile) {
  Write("NotInitial.txt", "");
  Write("MainPrograms.txt", "");
  Write("big.cbl", BigProgram(40));
  std::string copybook;
  for (int i = 1; i <= 200; i++) copybook += "       01  C-" + std::to_string(i) + " PIC X(60) VALUE ALL \"B\".\n";
  Write("lib/CB", copybook);
  Write("copy.cbl", "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. P.\n       DATA DIVISION.\n"
                    "       WORKING-STORAGE SECTION.\n           COPY CB.\n       PROCEDURE DIVISION.\n"
                    "           STOP RUN.\n");
  const Lines inputs = Files();
  inChild_ = [] {
    struct rlimit limit = {8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);
  };
  struct Case {
    std::vector<std::string> args;
    Lines out;
  } cases[] = {
      {{"big.cbl"}, {"*Reading* big.cbl", " Writing  big.fsc", "ERROR: Cannot write file 'big.fsc': File too large"}},
      {{"-copylib-dir=lib", "-gen-src", "-gen-main-dir=o/m", "-gen-copy-dir=o/c", "copy.cbl"},
       {"*Reading* copy.cbl", " Writing  o/m/copy.cbl",
        "copy.cbl:5:12: SEVERE ERROR: STMT_INLINED_COPY_BEG: Finishing Copybook: cannot write file 'o/c/lib/CB': "
        "File too large"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-line-format=fixed"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.signal, 0) << c.args.back();
    EXPECT_EQ(r.code, 10) << c.args.back();
    EXPECT_EQ(r.out, Join(c.out)) << c.args.back();
    EXPECT_EQ(Files(), inputs) << c.args.back();
  }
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

// Option values that would put an output outside its directory, number
// lines past column 80, or take more elements than an option holds are
// refused before any file is read; the last says which limit it passed.
TEST_F(CommandFaultTest, OptionsPastTheirLimitsAreRefused) {
  Write("free.cbl", kFree);
  struct Case {
    std::vector<std::string> words;
    std::string out;
  } cases[] = {
      {{"-gen-sfx=/../../escaped"},
       "ERROR: Option gen-sfx: '/../../escaped' holds a path separator; it must be a file-name suffix such as .fsc\n"},
      {{"-gen-sfx=.d\\x"},
       "ERROR: Option gen-sfx: '.d\\x' holds a path separator; it must be a file-name suffix such as .fsc\n"},
      {{"-gen-73to80-fmt=%08d", "-gen-73to80-start=2147483647", "-gen-73to80-step=2147483647"},
       "ERROR: Options gen-73to80-fmt=%08d, gen-73to80-start=2147483647 and gen-73to80-step=2147483647: line 1 gets "
       "'2147483647', which does not fit the 8 columns 73 to 80\n"},
      {{"-gen-73to80-fmt=%08d", "-gen-73to80-start=2147483640"},
       "ERROR: Options gen-73to80-fmt=%08d, gen-73to80-start=2147483640 and gen-73to80-step=1: line 1 gets "
       "'2147483640', which does not fit the 8 columns 73 to 80\n"},
      {{"-gen-73to80-fmt=%08d", "-gen-73to80-start=1", "-gen-73to80-step=99999999"},
       "ERROR: Options gen-73to80-fmt=%08d, gen-73to80-start=1 and gen-73to80-step=99999999: line 2 gets "
       "'100000000', which does not fit the 8 columns 73 to 80\n"},
      {{"-copylib-dir=a,b,c,d,e,f,g,h,i,j,k,l"},
       "ERROR: Too many elements in string array option: ''\nERROR: -copylib-dir takes at most 11 directories\n"},
      {{"-gen-tabs=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"},
       "ERROR: Too many elements in numeric array option: '17'\nERROR: -gen-tabs takes at most 16 tab stops\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.words;
    args.push_back("free.cbl");
    const RunResult r = Run(args);
    EXPECT_EQ(r.code, 21) << c.words[0];
    EXPECT_EQ(r.out, c.out) << c.words[0];
    EXPECT_EQ(Files(), Lines{"free.cbl"}) << c.words[0];
  }
  fs::create_directories(dir_ / "sub");
  Write("sub/a.cbl", kFree);
  const RunResult r = Run({"-gen-sfx=/../../escaped", "sub/a.cbl"});
  EXPECT_EQ(r.code, 21);
  EXPECT_EQ(Files(), (Lines{"free.cbl", "sub/a.cbl"}));
}

// A file that is there but cannot be opened (a symbolic link that loops) is
// named with the system's reason: an input before any file is read, a
// copybook at its COPY (not as one that was not found).
TEST_F(CommandFaultTest, FilesThatCannotBeOpenedAreNamedWithTheReason) {
  fs::create_symlink("loop.cbl", dir_ / "loop.cbl");
  fs::create_symlink("LOOP.cpy", dir_ / "LOOP.cpy");
  Write("copy.cbl", Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. T.", "DATA DIVISION.", "WORKING-STORAGE SECTION.",
                          "COPY LOOP.", "PROCEDURE DIVISION.", "MAIN-PARA.", "    STOP RUN."}));
  RunResult r = Run({"loop.cbl"});
  EXPECT_EQ(r.code, 11);
  EXPECT_EQ(r.out, "ERROR: Cannot open file 'loop.cbl' for input: Too many levels of symbolic links\n");
  r = Run({"-line-format=free", "copy.cbl"});
  EXPECT_NE(r.out.find("copy.cbl:5:6: ERROR: Cannot read file './LOOP.cpy': Too many levels of symbolic links\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Cannot find/open"), std::string::npos) << r.out;
}

// Without a descriptor left, every file that cannot be opened is named with
// the reason: the input read again by the source printer, a copybook file
// (by its own path, not the input's). Each run has one descriptor more
// than the one before, until the run converts. (The copybook files are
// written one after the other when the print has ended, each with no more
// descriptors than the source printer took before: the source printer's is
// the one that fails. The sanitizers' own checks need descriptors of their
// own: the sanitizer build cannot run this.)
TEST_F(CommandFaultTest, DescriptorShortageNamesTheFileAndTheReason) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' checks of memory need descriptors of their own";
  Write("deep.cbl", Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. T.", "DATA DIVISION.", "WORKING-STORAGE SECTION.",
                          "COPY C1.", "PROCEDURE DIVISION.", "MAIN-PARA.", "    STOP RUN."}));
  for (int i = 1; i <= 3; i++) Write("C" + std::to_string(i) + ".cpy", "01  X" + std::to_string(i) + " PIC 9.\nCOPY C" +
                                                                          std::to_string(i + 1) + ".\n");
  Write("C4.cpy", "01  X4 PIC 9.\n");
  bool sourceReader = false, converted = false;
  for (int free = 1; free <= 16 && !converted; free++) {
    // All descriptors but `free` are taken when kelvo starts.
    inChild_ = [free] {
      struct rlimit limit = {64, 64};
      setrlimit(RLIMIT_NOFILE, &limit);
      std::vector<int> fds;
      for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) fds.push_back(fd);
      for (int k = 0; k < free && !fds.empty(); k++) {
        close(fds.back());
        fds.pop_back();
      }
    };
    fs::remove_all(dir_ / "o");
    const RunResult r = Run({"-line-format=free", "-gen-main-dir=o", "-gen-copy-dir=o/cpy", "-gen-src", "deep.cbl"});
    if (r.code == 0) {
      converted = true;
      break;
    }
    std::istringstream lines(r.out);
    bool named = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("annot open") == std::string::npos && line.find("annot read") == std::string::npos) continue;
      named = true;
      EXPECT_EQ(line.substr(line.size() - std::string(": Too many open files").size()), ": Too many open files")
          << line;
      sourceReader = sourceReader || line.find("SrcPrintText: cannot open file 'deep.cbl': ") != std::string::npos;
      if (line.find("Starting Copybook: cannot open file '") != std::string::npos) {
        EXPECT_NE(line.find("cannot open file 'o/cpy/"), std::string::npos) << line;
      }
    }
    EXPECT_TRUE(named) << free << "\n" << r.out;
  }
  inChild_ = nullptr;
  EXPECT_TRUE(converted);
  EXPECT_TRUE(sourceReader);
}

// A line whose columns pass what a position holds (9,000 tabs are 72,000
// columns) refuses its file, as an input or as a copybook, rather than be
// copied with its columns wrapped; a line of 65,533 columns is copied as
// written.
TEST_F(CommandFaultTest, LinesPastTheLongestAreRefused) {
  const std::string tabs(9000, '\t');
  const Lines head = {"IDENTIFICATION DIVISION.", "PROGRAM-ID. T.", "PROCEDURE DIVISION.", "MAIN-PARA."};
  Lines program = head;
  program.insert(program.end(), {tabs + "DISPLAY 1.", "    STOP RUN."});
  Write("tabs.cbl", Join(program));
  Write("TABS.cpy", tabs + "DISPLAY 1.\n");
  program = head;
  program.insert(program.end(), {"    COPY TABS.", "    STOP RUN."});
  Write("copy.cbl", Join(program));
  program = head;
  program.insert(program.end(), {std::string(8189, '\t') + "    *> 65,533 columns", "    STOP RUN."});
  Write("long.cbl", Join(program));
  RunResult r = Run({"-line-format=free", "-gen-src", "tabs.cbl"});
  EXPECT_EQ(r.out.rfind("*Reading* tabs.cbl\nERROR: Cannot read file 'tabs.cbl': line 5 is longer than 65535 columns\n",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.code, 0);
  EXPECT_FALSE(Exists("tabs.fsc"));
  r = Run({"-line-format=free", "-gen-src", "copy.cbl"});
  EXPECT_NE(r.out.find("copy.cbl:5:10: ERROR: Cannot read file './TABS.cpy': line 1 is longer than 65535 columns\n"),
            std::string::npos)
      << r.out;
  r = Run({"-line-format=free", "-gen-src", "long.cbl"});
  EXPECT_EQ(r.code, 0) << r.out;
  // Its text moves into area A of the fixed output: seven columns on.
  std::istringstream lines(Read("long.fsc"));
  std::string line;
  while (std::getline(lines, line) && line.find("*> 65,533 columns") == std::string::npos) {
  }
  EXPECT_EQ(line.size(), 65533u + 7) << line.substr(line.size() > 40 ? line.size() - 40 : 0);
}

// A PICTURE or an OCCURS past the longest data item is an error at it, and
// nothing is made from the length it would have (no redefinition of it).
TEST_F(CommandFaultTest, ItemsPastTheLongestDataItemAreErrorsAtTheirClause) {
  Write("pic.cbl", Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. T.", "DATA DIVISION.", "WORKING-STORAGE SECTION.",
                         "01  P PIC 9(2147483648).", "01  T.", "    05  E PIC X(40000) OCCURS 70000.",
                         "PROCEDURE DIVISION.", "MAIN-PARA.", "    STOP RUN."}));
  const RunResult r = Run({"-line-format=free", "pic.cbl"});
  EXPECT_NE(r.out.find("pic.cbl:5:7: ERROR: PIC string 9(2147483648) describes more than 2147483647 bytes, the "
                       "longest data item\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("pic.cbl:7:24: ERROR: OCCURS 70000 TIMES of 40000 bytes makes 2800000000 bytes, more than "
                       "2147483647, the longest data item\n"),
            std::string::npos)
      << r.out;
  const std::string out = Read("pic.fsc");
  EXPECT_EQ(out.find("FSC-RED-P"), std::string::npos) << out;
  EXPECT_NE(out.find("PIC 9(2147483648)"), std::string::npos) << out;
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
