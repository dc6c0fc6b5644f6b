// Black-box tests of how the kelvo command writes its outputs where the
// target is not a plain new file: two inputs with one output name, files the
// run reads or looks up, devices and pipes, symbolic links, modes, and names
// near the file system's bound on a name.
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>

#include "tests/kelvo/kelvo_run.h"

namespace kelvo_test {
namespace {

const std::string kStubText = "           MOVE STUB TO OUT.\n";
const std::string kFree = Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. PROG.", "DATA DIVISION.",
                                "PROCEDURE DIVISION.", "MAIN-PARA.", "    STOP RUN."});
// The program-level conversions, which change every program and warn when no
// NotInitial.txt is found, switched off.
const std::string kNoProgramConversions[] = {"-no-cvtKelvoPerformanceOptimizations", "-no-cvtImproveThings"};
// A fixed-format program with one item of its own, so that outputs of two
// such programs tell which input they came from.
std::string FixedProgram(const std::string& id, const std::string& item) {
  return Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. " + id + ".", "       DATA DIVISION.",
               "       WORKING-STORAGE SECTION.", "       01  " + item + " PIC X.", "       PROCEDURE DIVISION.",
               "       MAIN-PARA.", "           STOP RUN."});
}

class OutputTest : public KelvoRunTest {
protected:
  // The files of the run directory that are temporary outputs left behind.
  Lines Leftovers() const {
    Lines left;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (e.path().filename().string().find(".tmp") != std::string::npos) left.push_back(e.path().string());
    return left;
  }
  mode_t Mode(const std::string& rel) const {
    struct stat st;
    return stat((dir_ / rel).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
};

// With the COBOL parser (the outputs differ by their input).
class OutputParserTest : public OutputTest {
protected:
  void SetUp() override {
    if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
    OutputTest::SetUp();
  }
};

// ---------------------------------------------------------------------------
// One output name for two inputs: the second is refused, the first stays

TEST_F(OutputParserTest, SecondInputOfAnOutputNameIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string output;  // the output both inputs map to
    std::string second;  // the input refused
    std::string first;   // the input whose output stays
  } cases[] = {
      // Names reduced to their last component under gen-main-dir.
      {{"-gen-main-dir=out", "../app1/PAY.cbl", "../app2/PAY.cbl"}, "out/PAY.cbl", "../app2/PAY.cbl",
       "../app1/PAY.cbl"},
      // Two suffixes replaced by the same one.
      {{"P.cbl", "P.cob"}, "P.fsc", "P.cob", "P.cbl"},
      // The second output name is a link to the first output.
      {{"P.cbl", "Q.cbl"}, "Q.fsc", "Q.cbl", "P.cbl"},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_);
    fs::create_directories(dir_);
    fs::create_directories(root_ / "app1");
    fs::create_directories(root_ / "app2");
    std::ofstream(root_ / "app1/PAY.cbl") << FixedProgram("PAY", "APP1-ITEM");
    std::ofstream(root_ / "app2/PAY.cbl") << FixedProgram("PAY", "APP2-ITEM");
    Write("P.cbl", FixedProgram("P", "P-CBL-ITEM"));
    Write("P.cob", FixedProgram("P", "P-COB-ITEM"));
    Write("Q.cbl", FixedProgram("Q", "Q-ITEM"));
    fs::create_symlink("P.fsc", dir_ / "Q.fsc");
    // A third input after the refused one is converted as usual.
    Write("Z.cbl", FixedProgram("Z", "Z-ITEM"));
    std::vector<std::string> args = {"-line-format=fixed", kNoProgramConversions[0], kNoProgramConversions[1]};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult alone =
        Run({"-line-format=fixed", kNoProgramConversions[0], kNoProgramConversions[1], "-gen-file=first.out", c.first});
    ASSERT_EQ(alone.code, 0) << alone.out;
    const std::string firstText = Read("first.out");
    fs::remove(dir_ / "first.out");

    RunResult r = Run(args);
    const std::string what = c.args[0] + " " + c.second;
    EXPECT_EQ(r.code, 10) << what << "\n" << r.out;
    EXPECT_NE(r.out.find("*Reading* " + c.second + "\nERROR: Output file " + c.output + " of input file " +
                         c.second + " would overwrite the output of input file " + c.first +
                         "\nErrors: 1, Warnings: 0\n"),
              std::string::npos)
        << what << "\n"
        << r.out;
    EXPECT_EQ(Read(c.output), firstText) << what;

    // The refusal stays the run's result.
    args.push_back("Z.cbl");
    r = Run(args);
    EXPECT_EQ(r.code, 10) << what << "\n" << r.out;
    EXPECT_EQ(Read(c.output), firstText) << what;
    EXPECT_TRUE(Exists(c.args[0] == "-gen-main-dir=out" ? "out/Z.cbl" : "Z.fsc")) << what;
  }
}

// ---------------------------------------------------------------------------
// No output over a file the run reads or looks up

TEST_F(OutputParserTest, OutputNeverReplacesACopybookOfALaterProgram) {
  const std::string copybook = "       01  A-ITEM PIC X(3) VALUE \"AAA\".\n";
  Write("A.cbl", FixedProgram("A", "OWN-ITEM"));
  Write("A.cpy", copybook);
  Write("B.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. B.", "       DATA DIVISION.",
                       "       WORKING-STORAGE SECTION.", "       COPY A.", "       PROCEDURE DIVISION.",
                       "       MAIN-PARA.", "           STOP RUN."}));
  RunResult r = Run({"-line-format=fixed", kNoProgramConversions[0], kNoProgramConversions[1], "-gen-sfx=.cpy",
                     "A.cbl", "B.cbl"});
  // A got no output: its refusal is the run's result.
  EXPECT_EQ(r.code, 10) << r.out;
  // B is converted with its own copybook.
  EXPECT_EQ(r.out, Join({"*Reading* A.cbl", "ERROR: Output file A.cpy would overwrite input file ./A.cpy",
                         "Errors: 1, Warnings: 0", "", "*Reading* B.cbl", " Writing  B.cpy", "Errors: 0, Warnings: 0",
                         ""}));
  EXPECT_EQ(Read("A.cpy"), copybook);
  EXPECT_NE(Read("B.cpy").find("A-ITEM"), std::string::npos);
}

// A copybook file under -gen-copy-dir that would be an input of the run is
// found wherever its COPY statement stands: behind copybooks whose files are
// no input, and as statements inside an IF of the procedure division.
TEST_F(OutputParserTest, CopybookOutputOverAnInputIsFoundAtAnyDepth) {
  const std::string data = "       01  D-ITEM PIC X.\n";
  const std::string stmts = "               DISPLAY D-ITEM\n";
  for (const std::string book : {"DATA1", "STMTS"}) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "lib");
    Write("P.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. P.", "       DATA DIVISION.",
                         "       WORKING-STORAGE SECTION.", "       COPY DATA0.", "       COPY DATA1.",
                         "       PROCEDURE DIVISION.", "       MAIN-PARA.", "           IF D-ITEM = \"A\"",
                         "               COPY STMTS.", "           END-IF.", "           STOP RUN."}));
    Write("lib/DATA0.cpy", "       01  D-ZERO PIC X.\n");
    Write("lib/DATA1.cpy", data);
    Write("lib/STMTS.cpy", stmts);
    const std::string input = "out/cpy/lib/" + book + ".cpy";
    fs::create_directories(dir_ / "out/cpy/lib");
    Write(input, book == "DATA1" ? data : stmts);
    RunResult r = Run({"-line-format=fixed", "-copylib-dir=lib", kNoProgramConversions[0], kNoProgramConversions[1],
                       "-gen-main-dir=out", "-gen-copy-dir=out/cpy", "P.cbl", input});
    EXPECT_EQ(r.code, 10) << book << "\n" << r.out;
    EXPECT_NE(r.out.find("*Reading* P.cbl\nERROR: Output file " + input + " would overwrite input file " + input +
                         "\nErrors: 1, Warnings: 0\n"),
              std::string::npos)
        << book << "\n"
        << r.out;
    EXPECT_FALSE(Exists("out/P.cbl")) << book;
    EXPECT_EQ(Read(input), book == "DATA1" ? data : stmts) << book;
  }
}

TEST_F(OutputTest, LookedUpFilesAreNeverReplaced) {
  struct Case {
    std::vector<std::string> args;
    std::string output;
    std::string protectedAs;  // empty: the output is written
  } cases[] = {
      // The list of programs that stay non-INITIAL, found or not.
      {{"-gen-file=NotInitial.txt"}, "NotInitial.txt", "NotInitial.txt"},
      {{"-gen-file=NotInitial.txt", "-copylib-dir=lib"}, "NotInitial.txt", "NotInitial.txt"},
      {{"-gen-file=lib/NotInitial.txt", "-copylib-dir=lib"}, "lib/NotInitial.txt", "lib/NotInitial.txt"},
      {{"-gen-file=lib/NotInitial.txt", "-copylib-dir=lib/"}, "lib/NotInitial.txt", "lib/NotInitial.txt"},
      // The list of programs that start runs, looked up the same way.
      {{"-gen-file=MainPrograms.txt"}, "MainPrograms.txt", "MainPrograms.txt"},
      {{"-gen-file=lib/MainPrograms.txt", "-copylib-dir=lib"}, "lib/MainPrograms.txt", "lib/MainPrograms.txt"},
      // The copybooks of every copylib directory under each copylib suffix
      // (letter case aside), none of them read yet.
      {{"-gen-file=lib/CB.cpy", "-copylib-dir=lib"}, "lib/CB.cpy", "lib/CB.cpy"},
      {{"-gen-file=lib/low.CPY", "-copylib-dir=lib"}, "lib/low.CPY", "lib/low.CPY"},
      {{"-gen-file=lib/CB.cpy", "-copylib-dir=other", "-copylib-dir=lib"}, "lib/CB.cpy", "lib/CB.cpy"},
      {{"-gen-file=lib/book.lib", "-copylib-dir=lib", "-copylib-sfx=lib"}, "lib/book.lib", "lib/book.lib"},
      {{"-gen-file=CB.cpy"}, "CB.cpy", "./CB.cpy"},
      // Other files of a copylib directory, and copybooks of a directory that
      // is none, are written.
      {{"-gen-file=lib/notes.txt", "-copylib-dir=lib"}, "lib/notes.txt", ""},
      {{"-gen-file=lib/book.lib", "-copylib-dir=lib"}, "lib/book.lib", ""},
      {{"-gen-file=lib/CB.cpy"}, "lib/CB.cpy", ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write("prog.cbl", kFree);
    Write("CB.cpy", "keep");
    Write("lib/CB.cpy", "keep");
    Write("lib/low.cpy", "keep");
    Write("lib/low.CPY", "keep");
    Write("lib/book.lib", "keep");
    Write("lib/notes.txt", "keep");
    std::vector<std::string> args = c.args;
    args.push_back("prog.cbl");
    RunResult r = Run(args, {}, StubBin());
    const std::string what = c.args[0] + " " + c.args.back();
    if (c.protectedAs.empty()) {
      EXPECT_EQ(r.code, 0) << what << "\n" << r.out;
      EXPECT_EQ(Read(c.output), kStubText) << what;
    } else {
      EXPECT_EQ(r.code, 10) << what;
      // A list option given twice is named before the run.
      const bool twice = std::count_if(c.args.begin(), c.args.end(), [](const std::string& a) {
                           return a.rfind("-copylib-dir=", 0) == 0;
                         }) > 1;
      const std::string before = twice ? "Warning: Option -copylib-dir is given more than once: only its last value is "
                                         "used; its values are one comma-separated list (-copylib-dir=A,B,...)\n"
                                       : "";
      EXPECT_EQ(r.out, before + Join({"*Reading* prog.cbl",
                             "ERROR: Output file " + c.output + " would overwrite input file " + c.protectedAs,
                             "Errors: 1, Warnings: 0"}))
          << what;
      // The lists are not there: only the names are looked up.
      const bool list = c.output.find("NotInitial") != std::string::npos ||
                        c.output.find("MainPrograms") != std::string::npos;
      EXPECT_EQ(Exists(c.output) ? Read(c.output) : "", list ? "" : "keep") << what;
    }
  }
}

// ---------------------------------------------------------------------------
// Targets that are no regular file are written in place

TEST_F(OutputTest, PipeIsWrittenNotReplaced) {
  ASSERT_EQ(mkfifo((dir_ / "out.fsc").c_str(), 0644), 0);
  Write("prog.cbl", kFree);
  // The reader is there before the run; the text fits the pipe's buffer.
  int reader = open((dir_ / "out.fsc").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  RunResult r = Run({"-gen-file=out.fsc", "prog.cbl"}, {}, StubBin());
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(reader);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(got, kStubText);
  EXPECT_TRUE(fs::is_fifo(dir_ / "out.fsc"));
  EXPECT_EQ(Leftovers(), Lines{});
}

// The program's own standard output, by a link as /dev/stdout is: the text
// follows the lines written before it.
TEST_F(OutputTest, OwnStandardOutputIsWrittenInTurn) {
  fs::create_symlink("/proc/self/fd/1", dir_ / "stdout");
  Write("prog.cbl", kFree);
  RunResult r = Run({"-gen-file=stdout", "prog.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "*Reading* prog.cbl\n Writing  stdout\n" + kStubText + "Errors: 0, Warnings: 0\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "stdout"));
}

// Device nodes made in the scratch directory (as root): the null device
// takes the text, the full device fails with the system's reason.
TEST_F(OutputTest, DeviceIsWrittenNotReplaced) {
  const fs::path null = dir_ / "null";
  const fs::path full = dir_ / "full";
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here";
  int probe = open(full.c_str(), O_WRONLY);
  if (probe < 0) GTEST_SKIP() << "device nodes cannot be opened here";
  close(probe);
  Write("prog.cbl", kFree);
  RunResult r = Run({"-gen-file=null", "prog.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(fs::is_character_file(null));
  r = Run({"-gen-file=full", "prog.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 10);
  EXPECT_EQ(r.out, Join({"*Reading* prog.cbl", " Writing  full",
                         "ERROR: Cannot write file 'full': No space left on device"}));
  EXPECT_TRUE(fs::is_character_file(full));
  EXPECT_EQ(Leftovers(), Lines{});
}

// ---------------------------------------------------------------------------
// Existing outputs: links, modes, permissions

TEST_F(OutputTest, LinkedOutputWritesItsTarget) {
  Write("prog.cbl", kFree);
  Write("deploy/prog.fsc", "OLD\n");
  fs::create_symlink("deploy/prog.fsc", dir_ / "prog.fsc");
  RunResult r = Run({"prog.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(fs::is_symlink(dir_ / "prog.fsc"));
  EXPECT_EQ(Read("deploy/prog.fsc"), kStubText);
  // A link to a file not there yet: the file is made.
  fs::create_symlink("deploy/new.fsc", dir_ / "new.fsc");
  r = Run({"-gen-file=new.fsc", "prog.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(fs::is_symlink(dir_ / "new.fsc"));
  EXPECT_EQ(Read("deploy/new.fsc"), kStubText);
  EXPECT_EQ(Leftovers(), Lines{});
}

TEST_F(OutputTest, ReplacedOutputKeepsItsModeAndPermissions) {
  Write("prog.cbl", kFree);
  struct Case {
    std::string output;
    mode_t mode;
    mode_t dirMode;  // of the output's directory
  } cases[] = {
      {"grp.fsc", 0640, 0755},
      {"exec.fsc", 0750, 0755},
      {"ro.fsc", 0444, 0755},
      // A directory where no temporary file can be made.
      {"closed/file.fsc", 0644, 0555},
  };
  for (const Case& c : cases) {
    Write(c.output, "KEEP\n");
    fs::permissions(dir_ / c.output, static_cast<fs::perms>(c.mode));
    fs::permissions((dir_ / c.output).parent_path(), static_cast<fs::perms>(c.dirMode));
    // Writable as an open for writing finds it (root writes a read-only file).
    const bool writable = faccessat(AT_FDCWD, (dir_ / c.output).c_str(), W_OK, AT_EACCESS) == 0;
    RunResult r = Run({"-gen-file=" + c.output, "prog.cbl"}, {}, StubBin());
    if (writable) {
      EXPECT_EQ(r.code, 0) << c.output << "\n" << r.out;
      EXPECT_EQ(Read(c.output), kStubText) << c.output;
    } else {
      EXPECT_EQ(r.code, 10) << c.output;
      EXPECT_EQ(r.out, Join({"*Reading* prog.cbl", " Writing  " + c.output,
                             "ERROR: Cannot open file '" + c.output + "' for output: Permission denied"}))
          << c.output;
      EXPECT_EQ(Read(c.output), "KEEP\n") << c.output;
    }
    EXPECT_EQ(Mode(c.output), c.mode) << c.output;
    fs::permissions((dir_ / c.output).parent_path(), static_cast<fs::perms>(0755));
  }
  EXPECT_EQ(Leftovers(), Lines{});
}

// ---------------------------------------------------------------------------
// A directory that cannot be made

// The directory of an output (which ends the run) or of a copybook file that
// cannot be made for want of permission is reported with that reason; for a
// copybook file the message names the directory that cannot be made (also a
// file in its place) and gives the place of the COPY once. Run as root, which
// permissions do not bind, the command runs as the user nobody.
TEST_F(OutputParserTest, DirectoryRefusedForWantOfPermissionGivesThatReason) {
  Write("prog.cbl", FixedProgram("PROG", "ITEM"));
  Write("C.cpy", "       01  C-ITEM PIC X.\n");
  Write("copy.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. C.", "       DATA DIVISION.",
                          "       WORKING-STORAGE SECTION.", "           COPY C.", "       PROCEDURE DIVISION.",
                          "           STOP RUN."}));
  fs::create_directories(dir_ / "ro");
  fs::permissions(dir_ / "ro", static_cast<fs::perms>(0555));
  if (geteuid() == 0) {
    fs::permissions(root_, static_cast<fs::perms>(0755));
    fs::permissions(dir_, static_cast<fs::perms>(0777));
    inChild_ = [] {
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
    };
  }
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  } cases[] = {
      {{"-gen-main-dir=ro/sub", "prog.cbl"}, 10, "ERROR: Cannot create directory for 'ro/sub/prog.cbl': Permission denied"},
      {{"-gen-src", "-gen-copy-dir=ro/sub", "copy.cbl"}, 54,
       "copy.cbl:5:12: SEVERE ERROR: STMT_INLINED_COPY_BEG: SourcePrint: cannot create directory 'ro/sub': "
       "Permission denied"},
      {{"-gen-src", "-gen-copy-dir=prog.cbl", "copy.cbl"}, 54,
       "copy.cbl:5:12: SEVERE ERROR: STMT_INLINED_COPY_BEG: SourcePrint: cannot create directory 'prog.cbl': "
       "Not a directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-line-format=fixed"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = Run(args);
    if (r.code == 125 || r.code == 127) GTEST_SKIP() << "the user nobody cannot run the kelvo command here";
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.message + "\n"), std::string::npos) << r.out;
  }
  EXPECT_EQ(Leftovers(), Lines{});
  fs::permissions(dir_ / "ro", static_cast<fs::perms>(0755));
}

// Copybook files that several runs share

// Runs started at once into one copybook directory, their programs
// converted differently (made INITIAL or not) around one copybook: exactly
// one text lands in the copybook file, whole; every program that keeps its
// COPY statement was converted with that text, every other has its copy
// inline with a warning that names the file kept. No temporary file stays.
TEST_F(OutputParserTest, RunsRacingForOneCopybookFileLandOneText) {
  constexpr int kRuns = 8;
  Write("WS.cpy", "       01  WS-NAME             PIC X(10).\n       01  WS-COUNT            PIC 9(4) COMP.\n");
  std::string notInitial;
  for (int k = 0; k < kRuns; k++) {
    const std::string id = "P" + std::to_string(k);
    if (k % 2) notInitial += id + "\n";
    Write(id + ".cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. " + id + ".",
                             "       DATA DIVISION.", "       WORKING-STORAGE SECTION.", "           COPY \"WS.cpy\".",
                             "       PROCEDURE DIVISION.", "           EXIT PROGRAM."}));
  }
  Write("NotInitial.txt", notInitial);
  Write("MainPrograms.txt", "");
  const std::vector<std::string> options = {"-line-format=fixed", kNoProgramConversions[1], "-gen-src"};
  // The copybook's text for each kind of program, each written alone.
  std::string text[2];
  for (int kind = 0; kind < 2; kind++) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-gen-main-dir=alone" + std::to_string(kind), "-gen-copy-dir=alone" + std::to_string(kind),
                             "P" + std::to_string(kind) + ".cbl"});
    ASSERT_EQ(Run(args).code, 0);
    text[kind] = Read("alone" + std::to_string(kind) + "/WS.cpy");
  }
  ASSERT_NE(text[0], text[1]);
  for (int round = 0; round < 4; round++) {
    fs::remove_all(dir_ / "shared");
    fs::remove_all(dir_ / "out");
    std::vector<pid_t> runs;
    for (int k = 0; k < kRuns; k++) {
      std::string command = KelvoBin();
      for (const std::string& o : options) command += " " + o;
      command += " -gen-main-dir=out -gen-copy-dir=shared P" + std::to_string(k) + ".cbl > P" + std::to_string(k) +
                 ".log";
      runs.push_back(Start({"-c", command}, {}, "/bin/sh"));
    }
    for (pid_t pid : runs) EXPECT_EQ(Wait(pid).code, 0) << round;
    EXPECT_EQ(Leftovers(), Lines{}) << round;
    Lines want = {"MainPrograms.txt", "NotInitial.txt", "WS.cpy", "alone0/P0.cbl", "alone0/WS.cpy", "alone1/P1.cbl",
                  "alone1/WS.cpy", "shared/WS.cpy"};
    for (int k = 0; k < kRuns; k++) {
      const std::string id = "P" + std::to_string(k);
      want.insert(want.end(), {id + ".cbl", id + ".log", "out/" + id + ".cbl"});
    }
    std::sort(want.begin(), want.end());
    ASSERT_EQ(Files(), want) << round;
    const std::string landed = Read("shared/WS.cpy");
    ASSERT_TRUE(landed == text[0] || landed == text[1]) << round << "\n" << landed;
    for (int k = 0; k < kRuns; k++) {
      const std::string output = Read("out/P" + std::to_string(k) + ".cbl");
      const std::string log = Read("P" + std::to_string(k) + ".log");
      if (landed == text[k % 2]) {
        EXPECT_NE(output.find("COPY \"WS.cpy\"."), std::string::npos) << round << " P" << k << "\n" << output;
        EXPECT_EQ(log.find("Warning:"), std::string::npos) << log;
      } else {
        EXPECT_NE(output.find("* === Enter copylib ./WS.cpy ==="), std::string::npos) << round << " P" << k;
        EXPECT_NE(log.find("Warning: Copybook './WS.cpy' is written inline, not to a copybook file: its converted "
                           "text differs from that of the copybook file 'shared/WS.cpy', which was there before "
                           "this run and is kept"),
                  std::string::npos)
            << log;
      }
    }
  }
}

// NIST SM201A copies K101A twice, once with REPLACING, into the FD and into
// WORKING-STORAGE, where the INITIAL conversion gives the group a VALUE: with
// the source printer and copybook files, the VALUE goes in front of the
// COPY statement, and one copybook file, the copybook as written, serves
// both copies. No message.
TEST_F(OutputParserTest, NistCopyReplacingServedByOneCopybookFile) {
  const fs::path corpus = fs::path(KELVO_CORPUS_DIR) / "nist85-more";
  if (!fs::exists(corpus / "programs" / "SM201A.cbl")) GTEST_SKIP() << "no corpus at " << corpus;
  Write("NotInitial.txt", "");
  Write("MainPrograms.txt", "");
  const RunResult r = Run({"-line-format=fixed", "-copylib-dir=" + (corpus / "copybooks").string(), "-gen-src",
                           "-gen-main-dir=out", "-gen-copy-dir=cpy", (corpus / "programs" / "SM201A.cbl").string()});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Errors: 0, Warnings: 0"), std::string::npos) << r.out;
  fs::path copybook;
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "cpy"))
    if (e.path().filename() == "K101A") copybook = e.path();
  ASSERT_FALSE(copybook.empty());
  EXPECT_EQ(ReadFile(copybook), ReadFile(corpus / "copybooks" / "K101A"));
}

// ---------------------------------------------------------------------------
// Every name the file system takes is written

TEST_F(OutputTest, NamesUpToTheBoundOfTheFileSystemAreWritten) {
  Write("prog.cbl", kFree);
  const long nameMax = pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 20);
  for (long length : {long{243}, long{244}, long{250}, nameMax - 1, nameMax, nameMax + 1}) {
    if (length > nameMax + 1 || length < 5) continue;
    const std::string name = std::string(static_cast<size_t>(length) - 4, 'n') + ".fsc";
    RunResult r = Run({"-gen-file=" + name, "prog.cbl"}, {}, StubBin());
    if (length <= nameMax) {
      EXPECT_EQ(r.code, 0) << length << "\n" << r.out;
      EXPECT_EQ(Read(name), kStubText) << length;
      fs::remove(dir_ / name);
    } else {
      EXPECT_EQ(r.code, 10) << length;
      EXPECT_NE(r.out.find("ERROR: Cannot open file '" + name + "' for output"), std::string::npos) << r.out;
    }
    EXPECT_EQ(Files(), Lines{"prog.cbl"}) << length;
  }
}

}  // namespace
}  // namespace kelvo_test
