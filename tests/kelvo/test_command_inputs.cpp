// Black-box tests of how the kelvo command finds and reads its input files:
// the expansion of wildcard file names, the cost of looking files up in a
// large copy library, and source files that begin with a byte-order mark.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "tests/kelvo/kelvo_run.h"

namespace kelvo_test {
namespace {

class CommandInputsTest : public KelvoRunTest {};

class CommandInputsParserTest : public KelvoRunTest {
protected:
  void SetUp() override {
    if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
    KelvoRunTest::SetUp();
  }
};

const std::string kFixedProgram =
    Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. HELLO.", "       PROCEDURE DIVISION.",
          "       MAIN-PARA.", "           STOP RUN."});

// ---------------------------------------------------------------------------
// Wildcards

// A shell leaves names that begin with a dot out of "*"; so does kelvo, or it
// would read hidden files and the temporary files of an interrupted run.
TEST_F(CommandInputsTest, WildcardsLeaveHiddenFilesOut) {
  Write("d/a.cbl", kFixedProgram);
  Write("d/.hidden", "junk\n");
  Write("d/.a.fsc.tmp4242_0", "junk\n");
  struct {
    std::string pattern;
    std::string reads;  // the input files read, in order
  } cases[] = {
      {"*", "a.cbl"},
      {"?*", "a.cbl"},
      {"*.cbl", "a.cbl"},
      {"*hidden", ""},  // matches nothing: kept as the name of a file that is not there
      {".*", ".a.fsc.tmp4242_0 .hidden"},
      {".h*", ".hidden"},
  };
  for (const auto& c : cases) {
    RunResult r = Run({"-find-only", "-line-format=fixed", "d/" + c.pattern});
    std::string reads;
    for (size_t at = 0; (at = r.out.find("*Reading* d/", at)) != std::string::npos;) {
      at += 12;
      reads += (reads.empty() ? "" : " ") + r.out.substr(at, r.out.find('\n', at) - at);
    }
    EXPECT_EQ(reads, c.reads) << c.pattern << "\n" << r.out;
    if (c.reads.empty()) {
      EXPECT_EQ(r.code, 11) << c.pattern;
      EXPECT_EQ(r.out, "ERROR: Cannot open file 'd/" + c.pattern + "' for input: No such file or directory\n");
    }
  }
}

// Only the last component of a name is expanded: a wildcard in a directory
// part is taken as written.
TEST_F(CommandInputsTest, WildcardInADirectoryPartIsNotExpanded) {
  Write("d/a.cbl", kFixedProgram);
  RunResult r = Run({"-line-format=fixed", "d*/a.cbl"});
  EXPECT_EQ(r.code, 11);
  EXPECT_EQ(r.out, "ERROR: Cannot open file 'd*/a.cbl' for input: No such file or directory\n");
  EXPECT_EQ(Files(), (Lines{"d/a.cbl"}));
}

// ---------------------------------------------------------------------------
// Looking files up in a large copy library

class CopyLibraryTest : public CommandInputsParserTest {
protected:
  // The processor time (user and system) of the cheapest of several runs:
  // unlike the time on the clock it hardly grows while the machine is busy.
  double CheapestRun(const std::vector<std::string>& args, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; i++) {
      const pid_t pid = Start(args);
      int status = 0;
      struct rusage usage = {};
      EXPECT_EQ(wait4(pid, &status, 0, &usage), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(root_ / "stdout");
      const double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
      best = std::min(best, seconds);
    }
    return best;
  }
};

// A copybook's on-disk spelling is looked up in its directory; a directory is
// read once for the run, not once per COPY. A program with 100 COPY
// statements takes about as long with a copy library of 20,000 members as
// with one of 100; so does one with 1000 (each copybook ten times), where a
// read per COPY would stand out however busy the machine is.
TEST_F(CopyLibraryTest, LargeCopyLibraryCostsLittleMore) {
  fs::create_directories(dir_ / "big");
  fs::create_directories(dir_ / "small");
  for (int i = 1; i <= 20000; i++) {
    const std::string name = "CB" + std::to_string(i) + ".cpy";
    const std::string text = "       01  CB" + std::to_string(i) + "-X PIC X.\n";
    for (const char* lib : {"big/", "small/"}) {
      if (*lib == 's' && i > 100) continue;
      const int fd = open((dir_ / (lib + name)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      close(fd);
    }
  }
  for (int copies : {100, 1000}) {
    std::string program =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. MANY.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n";
    for (int i = 0; i < copies; i++) program += "       COPY CB" + std::to_string(i % 100 + 1) + ".\n";
    program += "       PROCEDURE DIVISION.\n       MAIN-PARA.\n           STOP RUN.\n";
    Write("prog.cbl", program);
    auto args = [](const char* lib) {
      return std::vector<std::string>{"-silent", "-line-format=fixed", std::string("-copylib-dir=") + lib,
                                      "-gen-file=o.fsc", "prog.cbl"};
    };
    // The output holds every copybook.
    ASSERT_EQ(Run(args("big")).code, 0);
    EXPECT_NE(Read("o.fsc").find("CB100-X"), std::string::npos);
    // Rounds of both, so that a busy spell of the machine weighs on either.
    double small = 1e9, big = 1e9;
    for (int round = 0; round < 3; round++) {
      small = std::min(small, CheapestRun(args("small"), copies == 100 ? 3 : 2));
      big = std::min(big, CheapestRun(args("big"), copies == 100 ? 3 : 2));
    }
    EXPECT_LE(big, 3 * small + 0.1) << copies << " COPY statements, copylib of 100 files: " << small
                                    << " s, of 20,000: " << big << " s";
  }
}

// ---------------------------------------------------------------------------
// Any number of files in one run

// A run of 70,000 programs, more source files than one table could tell
// apart by a position's 16-bit file index, with the source printer: every
// output holds its own program's text, and the messages of a file past the
// 65,536th name that file (each input file's positions index a table of its
// own files).
TEST_F(CommandInputsParserTest, SeventyThousandFilesInOneRun) {
  constexpr int kFiles = 70000;
  auto name = [](int i) {
    char text[16];
    std::snprintf(text, sizeof text, "F%06d.cbl", i);
    return std::string(text);
  };
  auto program = [](int i) {
    const std::string n = std::to_string(i);
    std::string text = "IDENTIFICATION DIVISION.\nPROGRAM-ID. P" + n + ".\nDATA DIVISION.\nPROCEDURE DIVISION.\n"
                       "MAIN-PARA.\n    DISPLAY \"THIS IS PROGRAM " + n + "\".\n";
    if (i == 65536 || i == kFiles) text += "    DISPLAY UNDEF-" + n + ".\n";
    return text + "    STOP RUN.\n";
  };
  for (int i = 1; i <= kFiles; i++) {
    const std::string text = program(i);
    const int fd = open((dir_ / name(i)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
  }
  const RunResult r = Run(DriverOnly({"-silent", "-gen-src", "-gen-main-dir=out", "F*.cbl"}));
  EXPECT_EQ(r.code, 14);  // written, two of them with errors
  EXPECT_EQ(r.out, Join({"F065536.cbl:7:13: ERROR: Object named 'UNDEF-65536' is not defined (1 error per name)",
                         "Errors: 1, Warnings: 0",
                         "F070000.cbl:7:13: ERROR: Object named 'UNDEF-70000' is not defined (1 error per name)",
                         "Errors: 1, Warnings: 0"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), kFiles);
  // Copied as written, laid out in fixed format.
  for (int i : {1, 2, 65535, 65536, 65537, 69999, 70000}) {
    std::string expected = "       @OPTIONS BINARY(BYTE)\n";
    std::istringstream lines(program(i));
    for (std::string line; std::getline(lines, line);) expected += "       " + line + "\n";
    EXPECT_EQ(Read("out/" + name(i)), expected) << name(i);
  }
}

// ---------------------------------------------------------------------------
// A byte-order mark at the start of a file

const std::string kMark = "\xEF\xBB\xBF";

// Editors on Windows write a UTF-8 byte-order mark. At the start of a main
// file or a copybook it is not program text: the first word is read after
// it, and the columns of the first line are those of the text after it.
TEST_F(CommandInputsParserTest, ByteOrderMarkStartsNoWord) {
  const std::string program =
      Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. BOM.", "DATA DIVISION.", "WORKING-STORAGE SECTION.",
            "COPY RECS.", "PROCEDURE DIVISION.", "MAIN-PARA.", "    STOP RUN."});
  Write("bom.cbl", kMark + program);
  Write("RECS.cpy", kMark + "01  REC-A PIC X. 01  REC-B PIC X ^.\n");
  RunResult r = Run({"-no-cvtKelvoPerformanceOptimizations", "-gen-file=bom.fsc", "bom.cbl"});
  // The only messages are those of the stray character of the copybook and
  // the warning at the entry that holds it, at their columns counted from the
  // text after the mark.
  EXPECT_EQ(r.out, Join({"*Reading* bom.cbl",
                         "./RECS.cpy:1:34: ERROR: Not a legal COBOL word, number or operation: '^'.",
                         "./RECS.cpy:1:34: ERROR: syntax error. at token: user-word ^",
                         "./RECS.cpy:1:18: Warning: This entry holds text that was not read: it is left as written",
                         " Writing  bom.fsc", "Errors: 2, Warnings: 1"}));
  EXPECT_EQ(r.code, 14);
  EXPECT_EQ(Read("bom.fsc").find(kMark), std::string::npos);
}

// The source printer copies the text after the mark, byte for byte; no
// output holds the mark.
TEST_F(CommandInputsParserTest, ByteOrderMarkIsNotCopied) {
  const std::string program =
      Join({"000100 IDENTIFICATION DIVISION.", "000200 PROGRAM-ID. PROG.", "000300 DATA DIVISION.",
            "000400 WORKING-STORAGE SECTION.", "000500 COPY RECS.", "000600 PROCEDURE DIVISION.",
            "000700 MAIN-PARA.", "000800     DISPLAY   REC-A", "000900     STOP RUN."});
  const std::string recs = Join({"000100* the records                                                   RECS",
                                 "000200 01  REC-A   PIC X(4)."});
  Write("prog.cbl", kMark + program);
  Write("RECS.cpy", kMark + recs);
  std::vector<std::string> options = NoConversionOptions();
  options.insert(options.end(), {"-line-format=fixed", "-gen-src"});
  std::vector<std::string> ownFiles = options;
  ownFiles.insert(ownFiles.end(), {"-gen-copy-dir=books", "prog.cbl"});
  RunResult r = Run(ownFiles);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, Join({"*Reading* prog.cbl", " Writing  prog.fsc", "Errors: 0, Warnings: 0"}));
  EXPECT_EQ(Read("prog.fsc"), program);
  EXPECT_EQ(Read("books/RECS.cpy"), recs);
  // Inline, and printed from the templates.
  std::vector<std::string> inlined = options;
  inlined.insert(inlined.end(), {"-gen-file=inline.fsc", "prog.cbl"});
  EXPECT_EQ(Run(inlined).code, 0);
  std::vector<std::string> printed = NoConversionOptions();
  printed.insert(printed.end(), {"-line-format=fixed", "-gen-file=printed.fsc", "prog.cbl"});
  EXPECT_EQ(Run(printed).code, 0);
  for (const char* name : {"inline.fsc", "printed.fsc"}) {
    const std::string out = Read(name);
    EXPECT_NE(out.find("REC-A"), std::string::npos) << name;
    EXPECT_EQ(out.find(kMark), std::string::npos) << name << "\n" << out;
  }
}

}  // namespace
}  // namespace kelvo_test
