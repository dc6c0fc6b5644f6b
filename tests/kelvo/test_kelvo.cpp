// Black-box tests of the kelvo command: options, listings, the input-file
// list, output naming and overwrite refusal, the per-file loop with its
// messages and summary lines, progress, statistics, bailout and signals.
// Runs that need a parse with chosen messages use the build with the
// stand-in parser (kelvo_stub_parser, see stub_parser.cpp).
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "tests/kelvo/kelvo_run.h"

namespace kelvo_test {
namespace {

// What the stand-in parser's tree prints as.
const std::string kStubText = "           MOVE STUB TO OUT.\n";
// A program that parses cleanly in kelvo's default (free) line format.
const std::string kProgram = Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. PROG.", "DATA DIVISION.",
                                   "PROCEDURE DIVISION.", "MAIN-PARA.", "    STOP RUN."});

class KelvoTest : public KelvoRunTest {};

// ---------------------------------------------------------------------------
// Before any file is read: banner, listings, option and input-list errors

TEST_F(KelvoTest, NoArgumentsPrintsTheBannerAndFails) {
  RunResult r = Run({});
  EXPECT_EQ(r.code, 21);
  EXPECT_EQ(r.out, kBanner + "ERROR: No input files specified\n");
  EXPECT_EQ(r.err, "");
  // -v alone is the same run.
  RunResult v = Run({"-v"});
  EXPECT_EQ(v.code, 21);
  EXPECT_EQ(v.out, r.out);
}

// The one fixture of the option listings: -help then -pf (the conversion's
// options join both when it is built).
TEST_F(KelvoTest, HelpAndShortListing) {
  RunResult r = Run({"-help", "-pf"});
  EXPECT_EQ(r.code, 21);
  EXPECT_EQ(r.err, "");
  ExpectFixture("help-pf.out", r.out);
  EXPECT_EQ(r.out.rfind(kBanner, 0), 0u);
  EXPECT_NE(r.out.find("\n-gen-sfx=.fsc\n-gen-main-dir=\n"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 32), "ERROR: No input files specified\n");
}

TEST_F(KelvoTest, OptionErrorsAreReportedOnceEach) {
  Write("prog.cbl", kProgram);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-nosuch", "prog.cbl"}, "ERROR: Unknown option: -nosuch\n"},
      {{"-bailout-level=never", "prog.cbl"}, "ERROR: Selection option is assigned illegal value: -bailout-level=never\n"},
      {{"-silent=1", "-no-gen-file", "prog.cbl"},
       "ERROR: Assigning non-boolean value to boolean flag: -silent=1\nERROR: Non-boolean flag -no-gen-file has no- "
       "prefix\n"},
      // Options that are not the tool's (mask) are unknown to it.
      {{"-langs=x", "prog.cbl"}, "ERROR: Unknown option: -langs=x\n"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.code, 21) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
  EXPECT_EQ(Files(), Lines{"prog.cbl"});
}

TEST_F(KelvoTest, OptionsFromTheEnvironment) {
  Write("prog.cbl", kProgram);
  RunResult named = Run({}, {{"QMK_TOOL_OPTIONS", "-silent prog.cbl"}});
  EXPECT_EQ(named.code, 21);
  EXPECT_EQ(named.out, "ERROR: File names not allowed in options taken from environment variables: prog.cbl\n");
  RunResult bad = Run({"prog.cbl"}, {{"QMK_TOOL_OPTIONS", "-nosuch"}});
  EXPECT_EQ(bad.code, 21);
  EXPECT_EQ(bad.out, "ERROR: Unknown option: -nosuch\n");
  // The environment's words apply first; the command line overrides them.
  RunResult r = Run({"-pf", "-gen-sfx=.cmd", "missing.cbl"}, {{"QMK_TOOL_OPTIONS", "-gen-sfx=.env  -silent"}});
  EXPECT_EQ(r.code, 11);
  EXPECT_NE(r.out.find("\n-silent\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n-gen-sfx=.cmd\n"), std::string::npos);
  EXPECT_EQ(Files(), Lines{"prog.cbl"});
}

TEST_F(KelvoTest, EveryInputFileOpensBeforeAnyIsRead) {
  Write("a.cbl", kProgram);
  RunResult r = Run({"a.cbl", "missing.cbl"});
  EXPECT_EQ(r.code, 11);
  EXPECT_EQ(r.out, "ERROR: Cannot open file 'missing.cbl' for input: No such file or directory\n");
  // A directory, a pipe or a device is no input file (a pipe is not waited on).
  fs::create_directories(dir_ / "sub.cbl");
  ASSERT_EQ(mkfifo((dir_ / "pipe.cbl").c_str(), 0600), 0);
  for (const char* name : {"sub.cbl", "pipe.cbl", "/dev/zero"}) {
    r = Run({name});
    EXPECT_EQ(r.code, 11);
    EXPECT_EQ(r.out, "ERROR: Cannot open file '" + std::string(name) + "' for input: it is not a regular file\n");
  }
  EXPECT_EQ(Files(), (Lines{"a.cbl", "pipe.cbl"}));
}

TEST_F(KelvoTest, OneOutputFileForSeveralInputsIsRefused) {
  Write("a.cbl", kProgram);
  Write("b.cbl", kProgram);
  RunResult r = Run({"-gen-file=x.cob", "a.cbl", "b.cbl"});
  EXPECT_EQ(r.code, 21);
  EXPECT_EQ(r.out, "ERROR: Cannot specify one output file 'x.cob' for several input files\n");
  EXPECT_EQ(Files(), (Lines{"a.cbl", "b.cbl"}));
}

TEST_F(KelvoTest, DialectAndPrintOptionsAreChecked) {
  Write("a.cbl", kProgram);
  RunResult r = Run({"-lang=mf", "a.cbl"});
  EXPECT_EQ(r.code, 22);
  EXPECT_EQ(r.out.rfind("ERROR: ", 0), 0u) << r.out;
  r = Run({"-gen-73to80-fmt=%s", "a.cbl"});
  EXPECT_EQ(r.code, 21);
  EXPECT_EQ(r.out,
            "ERROR: Option gen-73to80-fmt: '%s' has a conversion other than an integer one (d, i, o, u, x, X); it must "
            "be text with at most one integer conversion such as %06d\n");
  EXPECT_EQ(Files(), Lines{"a.cbl"});
}

// ---------------------------------------------------------------------------
// Output names

TEST_F(KelvoTest, OutputNames) {
  struct Case {
    std::vector<std::string> options;
    std::string input;  // relative to the run directory
    std::string output;
  } cases[] = {
      {{}, "prog.cbl", "prog.fsc"},
      {{}, "noext", "noext.fsc"},
      {{}, "sub.d/prog", "sub.d/prog.fsc"},
      {{"-gen-sfx=.cob"}, "prog.cbl", "prog.cob"},
      {{"-gen-main-dir=out"}, "prog.cbl", "out/prog.cbl"},
      {{"-gen-main-dir=out/"}, "prog.cbl", "out/prog.cbl"},
      {{"-gen-main-dir=out", "-gen-sfx=.cob"}, "prog.cbl", "out/prog.cob"},
      {{"-gen-file=x.cob"}, "prog.cbl", "x.cob"},
      // Directories are created.
      {{"-gen-main-dir=out/deep"}, "src/prog.cbl", "out/deep/src/prog.cbl"},
      {{"-gen-file=new/dir/x.cob"}, "prog.cbl", "new/dir/x.cob"},
      // An input outside the tree stays inside the output directory.
      {{"-gen-main-dir=out"}, "../up/prog.cbl", "out/prog.cbl"},
      {{"-gen-main-dir=out"}, "src/../prog.cbl", "out/prog.cbl"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::remove_all(root_ / "up");
    Write(c.input, kProgram);
    std::vector<std::string> args = c.options;
    args.push_back(c.input);
    RunResult r = Run(DriverOnly(args));
    const std::string what = c.input + " -> " + c.output;
    EXPECT_EQ(r.code, 0) << what;
    EXPECT_EQ(r.out, Join({"*Reading* " + c.input, " Writing  " + c.output, "Errors: 0, Warnings: 0"})) << what;
    EXPECT_TRUE(Exists(c.output)) << what;
    // Nothing else is left in the directory (no temporary file).
    Lines expected{c.output};
    if (c.input.rfind("../", 0) != 0) expected.push_back(fs::path(c.input).lexically_normal().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected) << what;
  }
  // An absolute input name.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  Write("abs/prog.cbl", kProgram);
  const std::string abs = (dir_ / "abs/prog.cbl").string();
  RunResult r = Run(DriverOnly({"-gen-main-dir=out", abs}));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Join({"*Reading* " + abs, " Writing  out/prog.cbl", "Errors: 0, Warnings: 0"}));
  EXPECT_TRUE(Exists("out/prog.cbl"));
}

TEST_F(KelvoTest, QuotedWildcardInput) {
  Write("b.cbl", kProgram);
  Write("a.cbl", kProgram);
  Write("c.cob", kProgram);
  RunResult r = Run(DriverOnly({"*.cbl"}));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Join({"*Reading* a.cbl", " Writing  a.fsc", "Errors: 0, Warnings: 0", "", "*Reading* b.cbl",
                         " Writing  b.fsc", "Errors: 0, Warnings: 0", ""}));
  EXPECT_EQ(Files(), (Lines{"a.cbl", "a.fsc", "b.cbl", "b.fsc", "c.cob"}));
  // A pattern that matches nothing is a file that cannot be opened.
  r = Run({"*.none"});
  EXPECT_EQ(r.code, 11);
  EXPECT_EQ(r.out, "ERROR: Cannot open file '*.none' for input: No such file or directory\n");
}

TEST_F(KelvoTest, DirectoryThatCannotBeCreatedEndsTheRun) {
  Write("plain", "not a directory");
  Write("a.cbl", kProgram);
  Write("b.cbl", kProgram);
  RunResult r = Run(DriverOnly({"-gen-main-dir=plain/sub", "a.cbl", "b.cbl"}));
  EXPECT_EQ(r.code, 10);
  EXPECT_EQ(r.out, Join({"*Reading* a.cbl", " Writing  plain/sub/a.cbl",
                         "ERROR: Cannot create directory for 'plain/sub/a.cbl': Not a directory"}));
}

TEST_F(KelvoTest, FailedPrintEndsTheRunAndLeavesNoFile) {
  Write("a.cbl", kProgram);
  Write("b.cbl", kProgram);
  RunResult r = Run({"-gen-indent-step=0", "a.cbl", "b.cbl"});
  EXPECT_EQ(r.code, 43);
  EXPECT_EQ(r.out.find("*Reading* b.cbl"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("negative indentation step: 0"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Errors:"), std::string::npos) << r.out;
  EXPECT_EQ(Files(), (Lines{"a.cbl", "b.cbl"}));
}

TEST_F(KelvoTest, FindOnlyWritesNothing) {
  Write("prog.cbl", kProgram);
  RunResult r = Run(DriverOnly({"-find-only", "-progress", "prog.cbl"}));
  EXPECT_EQ(r.code, 0);
  // The conversion that would apply is listed.
  EXPECT_EQ(r.out, Join({"*Reading* prog.cbl", "*Searching*", "List of applied transformations:",
                         "1   AddFujitsuSettingsForICobol", "Errors: 0, Warnings: 0", ""}));
  EXPECT_EQ(Files(), Lines{"prog.cbl"});
}

// ---------------------------------------------------------------------------
// No output overwrites an input

TEST_F(KelvoTest, OutputThatWouldOverwriteAnInputIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int code;
  } cases[] = {
      // The output is the input itself.
      {{"-gen-sfx=.cbl", "prog.cbl"},
       Join({"*Reading* prog.cbl", "ERROR: Output file prog.cbl would overwrite input file prog.cbl",
             "Errors: 1, Warnings: 0"}),
       10},
      {{"-gen-main-dir=.", "prog.cbl"},
       Join({"*Reading* prog.cbl", "ERROR: Output file ./prog.cbl would overwrite input file prog.cbl",
             "Errors: 1, Warnings: 0"}),
       10},
      // The output is an input not read yet; the run goes on, and ends with
      // the result of the first file refused.
      {{"prog.cbl", "prog.fsc"},
       Join({"*Reading* prog.cbl", "ERROR: Output file prog.fsc would overwrite input file prog.fsc",
             "Errors: 1, Warnings: 0", "", "*Reading* prog.fsc",
             "ERROR: Output file prog.fsc would overwrite input file prog.fsc", "Errors: 1, Warnings: 0", ""}),
       10},
      // Through another spelling of the same file.
      {{"-gen-file=sub/../prog.cbl", "prog.cbl"},
       Join({"*Reading* prog.cbl", "ERROR: Output file sub/../prog.cbl would overwrite input file prog.cbl",
             "Errors: 1, Warnings: 0"}),
       10},
      {{"-gen-file=link.cbl", "prog.cbl"},
       Join({"*Reading* prog.cbl", "ERROR: Output file link.cbl would overwrite input file prog.cbl",
             "Errors: 1, Warnings: 0"}),
       10},
      // A copybook output under gen-copy-dir.
      {{"-gen-copy-dir=.", "prog.cbl", "CB.cpy"},
       Join({"*Reading* prog.cbl", "ERROR: Output file ./CB.cpy would overwrite input file CB.cpy",
             "Errors: 1, Warnings: 0", "", "*Reading* CB.cpy", " Writing  CB.fsc", "Errors: 0, Warnings: 0", ""}),
       10},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write("prog.cbl", kProgram + "*>COPY CB.cpy\n");
    Write("prog.fsc", "keep");
    Write("CB.cpy", "       01 X PIC X.\n");
    fs::create_directories(dir_ / "sub");
    fs::create_symlink("prog.cbl", dir_ / "link.cbl");
    RunResult r = Run(c.args, {}, StubBin());
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(Read("prog.cbl"), kProgram + "*>COPY CB.cpy\n");
    EXPECT_EQ(Read("prog.fsc"), "keep");
    EXPECT_EQ(Read("CB.cpy"), "       01 X PIC X.\n");
  }
}

// ---------------------------------------------------------------------------
// The per-file loop (stand-in parser)

TEST_F(KelvoTest, SilentPrintsOnlyWhatMatters) {
  Write("clean.cbl", kProgram);
  Write("warn.cbl", kProgram + "*>WARN look here\n");
  RunResult r = Run({"-silent", "clean.cbl", "warn.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Join({"warn.cbl:7:1: Warning: look here", "Errors: 0, Warnings: 1"}));
  EXPECT_EQ(Read("clean.fsc"), kStubText);
  EXPECT_EQ(Read("warn.fsc"), kStubText);
}

TEST_F(KelvoTest, StatisticsAndProgress) {
  Write("prog.cbl", kProgram + "      * comment\n\n       PROCEDURE DIVISION.\n");
  RunResult r = Run({"-stat", "prog.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Join({"*Reading* prog.cbl", "Lines:            9", "LinesOfCode:      7", " Writing  prog.fsc",
                         "Errors: 0, Warnings: 0"}));
  EXPECT_EQ(r.err, "");

  r = Run({"-progress", "prog.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Join({"*Reading* prog.cbl", "*Transforming*", " Writing  prog.fsc", "*PrettyPrinting* prog.fsc",
                         "Errors: 0, Warnings: 0", ""}));
  const std::string pad = "                           \r";
  EXPECT_EQ(r.err, "      1 prog.cbl" + pad + "Preparing SourcePrint" + pad + pad);
}

TEST_F(KelvoTest, BailoutLevel) {
  Write("err.cbl", kProgram + "*>ERROR bad thing\n");
  Write("warn.cbl", kProgram + "*>WARN odd thing\n");
  // Errors do not stop the default level: the file is written, and the run
  // ends with the code of a file written with errors.
  RunResult r = Run({"err.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 14);
  EXPECT_EQ(r.out, Join({"*Reading* err.cbl", "err.cbl:7:1: ERROR: bad thing", " Writing  err.fsc",
                         "Errors: 1, Warnings: 0"}));
  fs::remove(dir_ / "err.fsc");
  r = Run({"-bailout-level=errors", "err.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, Join({"*Reading* err.cbl", "err.cbl:7:1: ERROR: bad thing",
                         "ERROR: err.cbl: Parsing errors have caused bailout. This file will not be processed.",
                         "Errors: 2, Warnings: 0"}));
  EXPECT_FALSE(Exists("err.fsc"));
  r = Run({"-bailout-level=warnings", "warn.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(Exists("warn.fsc"));
  r = Run({"-bailout-level=1", "warn.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Exists("warn.fsc"));
}

TEST_F(KelvoTest, SeveralFilesWithAFailedParse) {
  Write("one.cbl", kProgram);
  Write("two.cbl", kProgram + "*>WARN before the failure\n*>FAIL\n");
  Write("three.cbl", kProgram + "*>WARN minor\n");
  RunResult r = Run({"one.cbl", "two.cbl", "three.cbl"}, {}, StubBin());
  // The failed file's parse result, though the file after it is clean: a
  // batch with a file left out does not end as converted.
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.out, Join({"*Reading* one.cbl", " Writing  one.fsc", "Errors: 0, Warnings: 0", "",
                         "*Reading* two.cbl", "two.cbl:7:1: Warning: before the failure",
                         "ERROR: two.cbl: Parsing errors have caused bailout. This file will not be processed.",
                         "Errors: 1, Warnings: 1", "", "*Reading* three.cbl", "three.cbl:7:1: Warning: minor",
                         " Writing  three.fsc", "Errors: 0, Warnings: 1", ""}));
  EXPECT_EQ(Files(), (Lines{"one.cbl", "one.fsc", "three.cbl", "three.fsc", "two.cbl"}));
  // The failed file last: the same.
  r = Run({"one.cbl", "two.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 3);
}

TEST_F(KelvoTest, CopybooksIntoTheirOwnFiles) {
  Write("prog.cbl", kProgram + "*>COPY CB.cpy\n");
  RunResult r = Run({"-gen-copy-dir=books", "prog.cbl"}, {}, StubBin());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Files(), (Lines{"books/CB.cpy", "prog.cbl", "prog.fsc"}));
  EXPECT_EQ(Read("books/CB.cpy"), "\n           MOVE COPIED TO OUT\n");
}

// ---------------------------------------------------------------------------
// With the COBOL parser

// The nucleus (NC) programs of the corpus, sorted as the shell sorts them.
Lines NucleusPrograms(const fs::path& corpus) {
  Lines programs;
  for (const auto& e : fs::directory_iterator(corpus / "programs")) {
    const std::string name = e.path().filename().string();
    if (name.rfind("NC", 0) == 0 && e.path().extension() == ".cbl") programs.push_back(e.path().string());
  }
  std::sort(programs.begin(), programs.end());
  return programs;
}

class KelvoParserTest : public KelvoRunTest {
protected:
  void SetUp() override {
    if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
    KelvoRunTest::SetUp();
  }
};

// The program in fixed format, printed back.
TEST_F(KelvoParserTest, ParsesAndPrints) {
  Write("prog.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. PROG.", "      * the only data",
                          "       DATA DIVISION.", "       PROCEDURE DIVISION.", "       MAIN-PARA.",
                          "           STOP RUN."}));
  RunResult r = Run(DriverOnly({"-line-format=fixed", "-stat", "prog.cbl"}));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  const std::string statistics = "*Reading* prog.cbl\nLines:        ";
  ASSERT_EQ(r.out.rfind(statistics, 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\nLinesOfCode:      6\n Writing  prog.fsc\nErrors: 0, Warnings: 0\n"), std::string::npos)
      << r.out;
  ExpectFixture("prog-fixed.fsc", Read("prog.fsc"));
}

TEST_F(KelvoParserTest, BailoutLevel) {
  Write("bad.cbl", Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. BAD.", "DATA DIVISION.", "PROCEDURE DIVISION.",
                         "MAIN-PARA.", "    STOP RUN RUN.", "    STOP RUN."}));
  // The parse ends in errors: converted under the default level, the run
  // ending with the code of a file written with errors ...
  RunResult r = Run({"bad.cbl"});
  EXPECT_EQ(r.code, 14) << r.out;
  EXPECT_NE(r.out.find("bad.cbl:6:"), std::string::npos) << r.out;
  EXPECT_TRUE(Exists("bad.fsc"));
  fs::remove(dir_ / "bad.fsc");
  // ... and skipped under "errors", with the parse result as the run's.
  r = Run({"-bailout-level=errors", "bad.cbl"});
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find("\nERROR: bad.cbl: Parsing errors have caused bailout. This file will not be processed.\n"
                       "Errors: 2, Warnings: 0\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Files(), Lines{"bad.cbl"});
}

TEST_F(KelvoParserTest, ProgressLine) {
  Write("prog.cbl", kProgram);
  RunResult r = Run({"-progress", "prog.cbl"});
  EXPECT_EQ(r.code, 0);
  const std::string pad = "                           \r";
  EXPECT_NE(r.err.find("Preparing SourcePrint" + pad), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Computing Lengths & Offsets" + pad), std::string::npos) << r.err;
  // The driver blanks the line after the parse.
  EXPECT_EQ(r.err.substr(r.err.size() - pad.size() - 1), "\r" + pad);
}

// A copybook read while parsing is an input file too.
TEST_F(KelvoParserTest, CopybookReadIsNeverWrittenOver) {
  Write("prog.cbl", Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. PROG.", "DATA DIVISION.", "PROCEDURE DIVISION.",
                          "COPY PARA."}));
  Write("PARA.cpy", Join({"MAIN-PARA.", "    STOP RUN."}));
  RunResult r = Run({"-gen-file=PARA.cpy", "prog.cbl"});
  EXPECT_EQ(r.code, 10);
  EXPECT_NE(r.out.find("ERROR: Output file PARA.cpy would overwrite input file "), std::string::npos) << r.out;
  r = Run({"-gen-copy-dir=.", "prog.cbl"});
  EXPECT_EQ(r.code, 10);
  EXPECT_NE(r.out.find("/PARA.cpy would overwrite input file "), std::string::npos) << r.out;
  EXPECT_EQ(Read("PARA.cpy"), Join({"MAIN-PARA.", "    STOP RUN."}));
  r = Run({"-gen-copy-dir=books", "prog.cbl"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Files(), (Lines{"PARA.cpy", "books/PARA.cpy", "prog.cbl", "prog.fsc"}));
}

// The nucleus programs of the NIST corpus, with one run: every file gets its
// turn and its summary, every output named is there and complete, nothing is
// written beside the inputs.
TEST_F(KelvoParserTest, NistNucleusPrograms) {
  const fs::path corpus = fs::path(KELVO_CORPUS_DIR) / "nist85";
  if (!fs::exists(corpus / "programs")) GTEST_SKIP() << "no corpus at " << corpus;
  const Lines programs = NucleusPrograms(corpus);
  ASSERT_FALSE(programs.empty());
  RunResult r = Run({"-line-format=fixed", "-copylib-dir=" + (corpus / "copybooks").string(), "-gen-main-dir=out",
                     (corpus / "programs" / "NC*.cbl").string()});
  EXPECT_GE(r.code, 0);
  EXPECT_LE(r.code, 3) << r.out;
  std::istringstream lines(r.out);
  std::string line;
  size_t next = 0;
  int summaries = 0;
  Lines written;
  while (std::getline(lines, line)) {
    if (line.rfind("*Reading* ", 0) == 0) {
      ASSERT_LT(next, programs.size());
      EXPECT_EQ(line, "*Reading* " + programs[next++]);
    } else if (line.rfind(" Writing  ", 0) == 0) {
      written.push_back(line.substr(10));
    } else if (line.rfind("Errors: ", 0) == 0) {
      summaries++;
    }
  }
  EXPECT_EQ(next, programs.size());
  EXPECT_EQ(summaries, static_cast<int>(programs.size()));
  for (const std::string& w : written) {
    EXPECT_EQ(w.rfind("out/NC", 0), 0u) << w;
    EXPECT_GT(fs::file_size(dir_ / w), 0u) << w;
  }
  EXPECT_EQ(Files(), written);
}

// The nucleus programs converted one by one with the source printer and every
// conversion switched off, as the migration's check of the front end runs
// them: each
// written byte for byte as it was read. (They read no copybook; the copybook
// outputs of the source printer are checked with the fixture below.)
TEST_F(KelvoParserTest, NistNucleusProgramsComeOutAsWritten) {
  const fs::path corpus = fs::path(KELVO_CORPUS_DIR) / "nist85";
  if (!fs::exists(corpus / "programs")) GTEST_SKIP() << "no corpus at " << corpus;
  const Lines programs = NucleusPrograms(corpus);
  ASSERT_FALSE(programs.empty());
  for (const std::string& program : programs) {
    const std::string name = fs::path(program).filename().string();
    const std::string out = "out/" + name;
    std::vector<std::string> args = NoConversionOptions();
    args.insert(args.end(), {"-line-format=fixed", "-copylib-dir=" + (corpus / "copybooks").string(), "-gen-src",
                             "-gen-copy-dir=copies", "-gen-file=" + out, program});
    RunResult r = Run(args);
    EXPECT_EQ(r.code, 0) << name << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("Errors: 0, Warnings: 0"), std::string::npos) << name << "\n" << r.out;
    EXPECT_TRUE(Read(out) == ReadFile(program)) << name << " differs from its input";
  }
}

// A paragraph of more than 9999 sentences prints, from the templates and
// from the source (its list template names every sentence).
TEST_F(KelvoParserTest, ParagraphOfTenThousandSentencesPrints) {
  Lines lines = {"000100 IDENTIFICATION DIVISION.", "000200 PROGRAM-ID. BIG.", "000300 DATA DIVISION.",
                 "000400 WORKING-STORAGE SECTION.", "000500 01  X PIC 9.", "000600 PROCEDURE DIVISION.",
                 "000700 MAIN-PARA."};
  lines.insert(lines.end(), 10001, std::string("           MOVE 1 TO X."));
  lines.push_back("           STOP RUN.");
  const std::string program = Join(lines);
  Write("big.cbl", program);
  std::vector<std::string> args = NoConversionOptions();
  args.insert(args.end(), {"-line-format=fixed", "-gen-src", "-gen-file=src.cbl", "big.cbl"});
  RunResult r = Run(args);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Errors: 0, Warnings: 0"), std::string::npos) << r.out;
  EXPECT_TRUE(Read("src.cbl") == program);
  r = Run({"-line-format=fixed", "big.cbl"});
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string printed = Read("big.fsc");
  size_t moves = 0;
  for (size_t at = printed.find("MOVE 1 TO X"); at != std::string::npos; at = printed.find("MOVE 1 TO X", at + 1))
    moves++;
  EXPECT_EQ(moves, 10001u);
}

// With the source printer (and no conversion) a program and the copybooks it
// read come out as they were written, each copybook under the copy directory.
TEST_F(KelvoParserTest, CopybooksComeOutAsWrittenWithTheSourcePrinter) {
  const std::string program =
      Join({"000100 IDENTIFICATION DIVISION.", "000200 PROGRAM-ID. PROG.", "000300 DATA DIVISION.",
            "000400 WORKING-STORAGE SECTION.", "000500 COPY RECS.", "000600 PROCEDURE DIVISION.",
            "000700     COPY PARA.", "000800     STOP   RUN."});
  const std::string recs = Join({"000100* the records                                                   RECS",
                                 "000200 01  REC-A   PIC X(4).", "000300 01  REC-B.",
                                 "000400     05 B1  PIC 9  VALUE 1."});
  const std::string para = Join({"000100 MAIN-PARA.", "000200     DISPLAY   REC-A", "000300     ."});
  Write("prog.cbl", program);
  Write("RECS.cpy", recs);
  Write("PARA.cpy", para);
  std::vector<std::string> args = NoConversionOptions();
  args.insert(args.end(), {"-line-format=fixed", "-gen-src", "-gen-copy-dir=books", "prog.cbl"});
  RunResult r = Run(args);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(Files(), (Lines{"PARA.cpy", "RECS.cpy", "books/PARA.cpy", "books/RECS.cpy", "prog.cbl", "prog.fsc"}));
  EXPECT_EQ(Read("prog.fsc"), program);
  EXPECT_EQ(Read("books/RECS.cpy"), recs);
  EXPECT_EQ(Read("books/PARA.cpy"), para);
}

// ---------------------------------------------------------------------------
// A signal ends the run

TEST_F(KelvoTest, InterruptEndsTheRunAndLeavesCompleteFilesOnly) {
  Write("first.cbl", kProgram);
  Write("second.cbl", "*>WAIT never\n");
  // The first file is written (under its name only when complete), then the
  // parse of the second waits: the signal handlers are in place by then.
  pid_t pid = Start({"first.cbl", "second.cbl"}, {}, StubBin());
  const fs::path out = root_ / "stdout";
  for (int i = 0; i < 1000 && ReadFile(out).find("*Reading* second.cbl\n") == std::string::npos; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Exists("first.fsc"));
  kill(pid, SIGINT);
  RunResult r = Wait(pid);
  EXPECT_EQ(r.code, 32);
  EXPECT_EQ(r.out.rfind("*Reading* first.cbl\n Writing  first.fsc\nErrors: 0, Warnings: 0\n\n*Reading* second.cbl\n", 0),
            0u)
      << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 34), "\n\n--- Interrupted. Stopping. ---\n\n");
  EXPECT_EQ(Files(), (Lines{"first.cbl", "first.fsc", "second.cbl"}));
}

}  // namespace
// ---------------------------------------------------------------------------
// Command-line parameters

// A USING parameter that names no data item cannot be given storage or
// loaded: the run warns at its name and loads the other parameters from
// their own argument positions (the program starts runs: MainPrograms.txt
// lists it). (The output keeps the undefined name, so it is no fixture: its
// reading as Fujitsu COBOL reports the name.)
TEST_F(KelvoTest, UsingParameterWithoutDefinitionIsLeftOut) {
  Write("undef.cbl", Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. UNDEF.", "DATA DIVISION.", "LINKAGE SECTION.",
                           "01  B PIC X(3).", "PROCEDURE DIVISION USING NOPE B.", "MAIN-PARA.", "    EXIT PROGRAM."}));
  Write("MainPrograms.txt", "UNDEF\n");
  RunResult r = Run(DriverOnly({"undef.cbl"}));
  EXPECT_EQ(r.code, 14);  // NOPE is not defined
  EXPECT_NE(r.out.find("undef.cbl:6:26: Warning: USING parameter NOPE names no data item: it is not loaded from the "
                       "command line\n"),
            std::string::npos)
      << r.out;
  const std::string out = Read("undef.fsc");
  EXPECT_EQ(out.find("FSC-LINK-ITEM-2-INIT"), std::string::npos) << out;
  EXPECT_NE(out.find("IF FSC-NUMBER-OF-ARGUMENTS > 2\n                 ACCEPT B FROM FSC-ARGUMENT-VALUE"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("> 1\n"), std::string::npos) << out;
}

// ---------------------------------------------------------------------------
// Site fix-ups

// UNDELETE has no Fujitsu counterpart: it stays and is reported once per
// statement while conv-warn is on. (Its output is no fixture: Fujitsu COBOL
// reads UNDELETE as an error.)
TEST_F(KelvoTest, UndeleteStaysAndIsReported) {
  Write("undel.cbl", Join({"IDENTIFICATION DIVISION.", "PROGRAM-ID. UNDEL.", "ENVIRONMENT DIVISION.",
                           "INPUT-OUTPUT SECTION.", "FILE-CONTROL.",
                           "    SELECT IX-FILE ASSIGN TO \"ix.dat\" ORGANIZATION IS INDEXED RECORD KEY IS IX-KEY.",
                           "DATA DIVISION.", "FILE SECTION.", "FD  IX-FILE.", "01  IX-REC.", "    05  IX-KEY PIC X(4).",
                           "PROCEDURE DIVISION.", "MAIN-PARA.", "    UNDELETE IX-FILE RECORD.",
                           "    UNDELETE IX-FILE RECORD.", "    STOP RUN."}));
  const std::string off = "-no-cvtKelvoPerformanceOptimizations";
  RunResult r = Run({off, "undel.cbl"});
  EXPECT_EQ(r.out, Join({"*Reading* undel.cbl", "undel.cbl:14:5: Warning: UNDELETE not supported by FSC",
                         "undel.cbl:15:5: Warning: UNDELETE not supported by FSC", " Writing  undel.fsc",
                         "Errors: 0, Warnings: 2"}));
  EXPECT_NE(Read("undel.fsc").find("           UNDELETE IX-FILE.\n           UNDELETE IX-FILE.\n"),
            std::string::npos)
      << Read("undel.fsc");
  r = Run({off, "-no-conv-warn", "undel.cbl"});
  EXPECT_EQ(r.out, Join({"*Reading* undel.cbl", " Writing  undel.fsc", "Errors: 0, Warnings: 0"}));
}

// ---------------------------------------------------------------------------
// Items of a GLOBAL file named in a contained program

// The converted statements of a contained program that opens a GLOBAL file
// name the file's FILE STATUS item, declared where the file is. An item that
// cannot be made GLOBAL there is left as it is, with a warning where the
// program's text near the use begins: one that the contained program hides
// with an item of its own name (WS-H-STAT), one in a record of a file that
// is not GLOBAL (S-STAT). (No fixture: the second output names an item that
// the contained program cannot see.)
TEST_F(KelvoTest, FileItemThatCannotBeMadeGlobalIsReported) {
  Write("g.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. OUTER.", "       ENVIRONMENT DIVISION.",
                       "       INPUT-OUTPUT SECTION.", "       FILE-CONTROL.",
                       "           SELECT H ASSIGN TO \"H.TXT\" FILE STATUS IS WS-H-STAT.",
                       "           SELECT K ASSIGN TO \"K.TXT\" FILE STATUS IS S-STAT.",
                       "           SELECT S ASSIGN TO \"S.TXT\".", "       DATA DIVISION.", "       FILE SECTION.",
                       "       FD  H IS GLOBAL.", "       01  H-REC PIC X(4).", "       FD  K IS GLOBAL.",
                       "       01  K-REC PIC X(4).", "       FD  S.", "       01  S-REC.", "           05 S-STAT PIC XX.",
                       "       WORKING-STORAGE SECTION.", "       01  WS-H-STAT PIC XX.", "       PROCEDURE DIVISION.",
                       "       MAIN-PARA.", "           CALL \"INNER\".", "           STOP RUN.",
                       "       IDENTIFICATION DIVISION.", "       PROGRAM-ID. INNER.", "       DATA DIVISION.",
                       "       WORKING-STORAGE SECTION.", "       01  WS-H-STAT PIC XX.", "       PROCEDURE DIVISION.",
                       "       INNER-PARA.", "           DISPLAY WS-H-STAT.", "           OPEN INPUT H.",
                       "           OPEN INPUT K.", "           EXIT PROGRAM.", "       END PROGRAM INNER.",
                       "       END PROGRAM OUTER."}));
  const RunResult r = Run({"-line-format=fixed", "-no-cvtKelvoPerformanceOptimizations", "-no-cvtImproveThings",
                           "-no-cvtChangeNamesOfRelativeAndIndexedFiles", "g.cbl"});
  const std::string cannot = " of a containing program cannot be made GLOBAL for this statement: ";
  EXPECT_EQ(r.out, Join({"*Reading* g.cbl",
                         "g.cbl:33:12: Warning: Item 'S-STAT'" + cannot +
                             "it is declared outside WORKING-STORAGE and LINKAGE",
                         "g.cbl:32:12: Warning: Item 'WS-H-STAT'" + cannot + "another item of its name is seen here",
                         " Writing  g.fsc", "Errors: 0, Warnings: 2"}));
  // GLOBAL stays the FDs' alone.
  const std::string out = Read("g.fsc");
  size_t globals = 0;
  for (size_t at = out.find("GLOBAL"); at != std::string::npos; at = out.find("GLOBAL", at + 1)) globals++;
  EXPECT_EQ(globals, 2u) << out;
}

// ---------------------------------------------------------------------------
// I/O statements moved to copybooks

// A moved statement's copybook takes no name of a source file of the run:
// with the program's own copybook IOPARA.cpy written under the copybook
// directory, the first moved statement goes to IOPARA-1.cpy. (No fixture:
// the copybooks are read again from the working directory only.)
TEST_F(KelvoTest, MovedStatementCopybookTakesNoSourceCopybookName) {
  Write("IOPARA.cpy", "       01  CB-ITEM PIC X.\n");
  Write("p.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. P.", "       ENVIRONMENT DIVISION.",
                       "       INPUT-OUTPUT SECTION.", "       FILE-CONTROL.", "           SELECT F ASSIGN TO \"f.dat\".",
                       "       DATA DIVISION.", "       FILE SECTION.", "       FD  F.", "       01  F-REC PIC X.",
                       "       WORKING-STORAGE SECTION.", "       COPY IOPARA.", "       PROCEDURE DIVISION.",
                       "       MAIN-PARA.", "           OPEN INPUT F.", "           STOP RUN."}));
  RunResult r = Run(DriverOnly({"-line-format=fixed", "-cvtZrpMoveIOStatementsToCopybooks",
                                "-no-cvtChangeNamesOfRelativeAndIndexedFiles", "-gen-copy-dir=out", "p.cbl"}));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Files(), (Lines{"IOPARA.cpy", "out/IOPARA-1.cpy", "out/IOPARA.cpy", "p.cbl", "p.fsc"}));
  EXPECT_EQ(Read("out/IOPARA.cpy"), "\n       01  CB-ITEM                        PIC X.\n");
  EXPECT_EQ(Read("out/IOPARA-1.cpy"), "\n           OPEN INPUT F.\n");
  // So does one read by an earlier input file of the run, also one whose
  // parse failed: a.cbl copies IOPARA and fails, b.cbl (p.cbl without its
  // COPY) moves its OPEN.
  fs::remove_all(dir_ / "out");
  Write("a.cbl", Join({"       COPY IOPARA.", "       GARBAGE"}));
  std::string b = Read("p.cbl");
  b.erase(b.find("       COPY IOPARA.\n"), 20);
  Write("b.cbl", b);
  r = Run(DriverOnly({"-line-format=fixed", "-cvtZrpMoveIOStatementsToCopybooks",
                      "-no-cvtChangeNamesOfRelativeAndIndexedFiles", "-gen-copy-dir=out", "a.cbl", "b.cbl"}));
  EXPECT_EQ(r.code, 3) << r.out;
  EXPECT_EQ(Files(), (Lines{"IOPARA.cpy", "a.cbl", "b.cbl", "b.fsc", "out/IOPARA-1.cpy", "p.cbl", "p.fsc"}));
  EXPECT_EQ(Read("out/IOPARA-1.cpy"), "\n           OPEN INPUT F.\n");
}

// ---------------------------------------------------------------------------
// CALL PROGRAM services

// A "##F" argument that names no data item has no file-name buffer to be
// prepared in: it is passed as written, and the name's length is that of the
// name. (No fixture: the output keeps the undefined name.)
TEST_F(KelvoTest, FileLookupOfAnUndefinedNameIsPassedAsWritten) {
  Write("f.cbl", Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. F.", "       DATA DIVISION.",
                       "       WORKING-STORAGE SECTION.", "       01  W-COUNT PIC 9(4).", "       PROCEDURE DIVISION.",
                       "       MAIN-PARA.", "           CALL PROGRAM \"##F\" USING W-UNDEFINED.",
                       "           CALL PROGRAM \"##F\" USING W-UNDEFINED W-COUNT.", "           STOP RUN."}));
  RunResult r = Run({"-line-format=fixed", "-no-cvtKelvoPerformanceOptimizations", "-no-cvtImproveThings", "f.cbl"});
  EXPECT_EQ(r.code, 14);  // W-UNDEFINED is not defined
  const std::string out = Read("f.fsc");
  EXPECT_NE(out.find("CALL \"FSC-CHECK-FILE-EXIST\" USING W-UNDEFINED\n"), std::string::npos) << out;
  EXPECT_NE(out.find("= FUNCTION LENGTH (W-UNDEFINED)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("USING FSC-FIND-FILES-INFO\n                                       W-UNDEFINED\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("LOWER-CASE"), std::string::npos) << out;
}

}  // namespace kelvo_test
