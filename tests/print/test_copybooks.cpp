// Copybook output: inline between Enter/Exit comment lines, or into files of
// their own under gen-copy-dir (nested levels, mismatched levels, a full
// output stack, names that leave the directory, collisions and input files).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "qmk/print/printer.h"
#include "tests/print/print_support.h"

namespace {

namespace fs = std::filesystem;
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CopybookTest : public PrintTest {
protected:
  void SetUp() override {
    PrintTest::SetUp();
    char tmpl[] = "/tmp/kelvo_print_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    PrintTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // MOVE A TO B, the copybook's MOVE C TO D, MOVE E TO F, in one sentence.
  QmkExprOper* Program(const char* realName, int level = 1) {
    return Sentence({Move("A", {"B"}), CopyBegin("CB", realName, level), Move("C", {"D"}), CopyEnd(realName, level),
                     Move("E", {"F"})});
  }
  void CopyDir(const std::string& sub) { P().copyDir = (dir_ / sub).string().c_str(); }

  fs::path dir_;
};

TEST_F(CopybookTest, InlineBetweenEnterAndExitComments) {
  QmkExprOper* program = Program("lib/CB.cpy");
  // Comments in front of the COPY statement still come out; its words do not.
  program->Args(0)->Args(1)->ArgSlots(0)->headTokens.Append(new QmkToken(TK_COPY, "COPY"));
  program->Args(0)->Args(1)->ArgSlots(0)->headTokens.Append(Comment("* about the copybook"));
  EXPECT_EQ(Print(program), Join({"           MOVE A TO B", "      * about the copybook", "      * === Enter copylib lib/CB.cpy ===",
                                  "           MOVE C TO D", "      * === Exit copylib lib/CB.cpy ===", "           MOVE E TO F."}));
  EXPECT_TRUE(messages_.IsEmpty());
  P().enterExitCopyComments = 0;
  EXPECT_EQ(Print(Program("lib/CB.cpy")), Join({"           MOVE A TO B", "           MOVE C TO D", "           MOVE E TO F."}));
}

TEST_F(CopybookTest, CopybookIntoItsOwnFile) {
  CopyDir("out");
  std::string main = Print(Program("CB.cpy"));
  EXPECT_TRUE(messages_.IsEmpty()) << Texts()[0];
  EXPECT_EQ(main, Join({"           MOVE A TO B", "           COPY CB.", "           MOVE E TO F."}));
  EXPECT_EQ(ReadFile(dir_ / "out" / "CB.cpy"), Join({"", "           MOVE C TO D"}));
  // A directory given with its separator is used as it is.
  P().copyDir = ((dir_ / "out2").string() + "/").c_str();
  Print(Program("sub/CB.cpy"));
  EXPECT_TRUE(fs::exists(dir_ / "out2" / "sub" / "CB.cpy"));
}

TEST_F(CopybookTest, NamesThatLeaveTheDirectoryKeepTheirLastComponent) {
  CopyDir("out");
  Print(Sentence({CopyBegin("X", "/abs/path/X.cpy", 1), Move("C", {"D"}), CopyEnd("/abs/path/X.cpy", 1),
                  CopyBegin("Y", "../../up/Y.cpy", 1), Move("G", {"H"}), CopyEnd("../../up/Y.cpy", 1)}));
  EXPECT_TRUE(messages_.IsEmpty());
  EXPECT_EQ(ReadFile(dir_ / "out" / "X.cpy"), Join({"", "           MOVE C TO D"}));
  EXPECT_EQ(ReadFile(dir_ / "out" / "Y.cpy"), Join({"", "           MOVE G TO H"}));
  EXPECT_FALSE(fs::exists(dir_ / "up"));
}

TEST_F(CopybookTest, NestedCopybooksGoToNestedFiles) {
  CopyDir("out");
  std::string main = Print(Sentence({CopyBegin("A", "A.cpy", 1), Move("C", {"D"}), CopyBegin("B", "B.cpy", 2),
                                     Move("G", {"H"}), CopyEnd("B.cpy", 2), Move("I", {"J"}), CopyEnd("A.cpy", 1),
                                     Move("K", {"L"})}));
  EXPECT_TRUE(messages_.IsEmpty());
  // The including file goes on after the COPY statement.
  EXPECT_EQ(main, "           COPY A.\n           MOVE K TO L.\n");
  EXPECT_EQ(ReadFile(dir_ / "out" / "A.cpy"), Join({"", "           MOVE C TO D", "           COPY B.", "           MOVE I TO J"}));
  EXPECT_EQ(ReadFile(dir_ / "out" / "B.cpy"), Join({"", "           MOVE G TO H"}));
}

TEST_F(CopybookTest, LevelMismatchStaysInline) {
  CopyDir("out");
  std::string main = Print(Program("CB.cpy", 2));
  EXPECT_EQ(Texts(), (Lines{"SourcePrint: starting Copybook 'CB.cpy' of level 2: copybook was NOT expected to be "
                            "started at level 1. Copybook creation command ignored.",
                            "STMT_INLINED_COPY_END: SourcePrint: finishing Copybook 'CB.cpy' of level 2: this "
                            "copybook was not started. Finish command ignored."}));
  EXPECT_EQ(Kinds(), (std::vector<int>{MSG_WARN, MSG_WARN}));
  EXPECT_EQ(main, Join({"           MOVE A TO B", "           COPY CB.", "           MOVE C TO D",
                        "      * === Exit copylib CB.cpy ===", "           MOVE E TO F."}));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "CB.cpy"));
}

TEST_F(CopybookTest, FullOutputStackFallsBackToInline) {
  // Levels 1..19 get files (the main output is level 1 of the stack of 20);
  // level 20 finds the stack full and stays in the file of level 19.
  CopyDir("out");
  QmkExprOper* list = Op(STMT_LIST);
  for (int level = 1; level <= 20; level++) {
    std::string name = "C" + std::to_string(level) + ".cpy";
    list->AddArg(CopyBegin("C", name.c_str(), level));
  }
  list->AddArg(Move("X", {"Y"}));
  for (int level = 20; level >= 1; level--) {
    std::string name = "C" + std::to_string(level) + ".cpy";
    list->AddArg(CopyEnd(name.c_str(), level));
  }
  int rc = 0;
  Print(Sentence({list}), &rc);
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_NE(Texts()[0].find("starting Copybook 'C20.cpy' of level 20: copybook was NOT expected to be started at "
                            "level 20. Copybook creation command ignored."),
            std::string::npos);
  EXPECT_NE(Texts()[1].find("finishing Copybook 'C20.cpy' of level 20: this copybook was not started."), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "out" / "C19.cpy"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "C20.cpy"));
  EXPECT_EQ(ReadFile(dir_ / "out" / "C19.cpy"), Join({"", "           COPY C.", "           MOVE X TO Y",
                                                      "      * === Exit copylib C20.cpy ==="}));
  EXPECT_EQ(QmkPrettyPrinter::OutputLevel(), 0);
}

TEST_F(CopybookTest, TwoCopybooksForOneFileIsAnError) {
  CopyDir("out");
  int rc = 0;
  Print(Sentence({CopyBegin("X", "/one/X.cpy", 1), Move("C", {"D"}), CopyEnd("/one/X.cpy", 1), CopyBegin("X", "/two/X.cpy", 1),
                  Move("G", {"H"}), CopyEnd("/two/X.cpy", 1)}),
        &rc);
  EXPECT_EQ(rc, 10);
  std::string target = (dir_ / "out" / "X.cpy").string();
  EXPECT_EQ(Texts(), Lines{"STMT_INLINED_COPY_BEG: Starting Copybook: cannot write copybook '/two/X.cpy' to '" +
                           target + "': that file already receives copybook '/one/X.cpy'"});
  EXPECT_EQ(Kinds(), std::vector<int>{MSG_SEVERE});
  EXPECT_EQ(ReadFile(target), Join({"", "           MOVE C TO D"}));
  // The same copybook copied twice is written once; a second text for it
  // is reported and not written.
  Print(Sentence({CopyBegin("X", "/one/X.cpy", 1), CopyEnd("/one/X.cpy", 1), CopyBegin("X", "/one/X.cpy", 1),
                  Move("K", {"L"}), CopyEnd("/one/X.cpy", 1)}),
        &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Texts(), Lines{"Copybook '/one/X.cpy' of program (unnamed) is converted differently than for program "
                           "(unnamed): '" + target + "' keeps the text written for (unnamed)"});
  EXPECT_EQ(Kinds(), std::vector<int>{MSG_ERR});
  EXPECT_EQ(ReadFile(target), "\n");
}

// With the record of a run, a copybook file is written once: a later print
// with the same text leaves the file alone, one with another text is
// reported and leaves it as the first print wrote it.
TEST_F(CopybookTest, RunWritesEachCopybookFileOnce) {
  QmkCopybookRecord record;
  P().copybookRecord = &record;
  CopyDir("out");
  const fs::path target = dir_ / "out" / "CB.cpy";
  record.inputFile = "one.cbl";
  Print(Program("CB.cpy"));
  EXPECT_TRUE(messages_.IsEmpty());
  EXPECT_EQ(ReadFile(target), Join({"", "           MOVE C TO D"}));
  std::ofstream(target) << "as written";
  record.inputFile = "two.cbl";
  int rc = -1;
  Print(Program("CB.cpy"), &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(messages_.IsEmpty());
  EXPECT_EQ(ReadFile(target), "as written");
  EXPECT_EQ(record.refused, 0);
  Print(Sentence({CopyBegin("CB", "CB.cpy", 1), Move("X", {"Y"}), CopyEnd("CB.cpy", 1)}), &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Texts(), Lines{"Copybook 'CB.cpy' of program (unnamed) is converted differently than for program "
                           "(unnamed) in 'one.cbl': '" + target.lexically_normal().string() +
                           "' keeps the text written for (unnamed)"});
  EXPECT_EQ(Kinds(), std::vector<int>{MSG_ERR});
  EXPECT_EQ(ReadFile(target), "as written");
  EXPECT_EQ(record.refused, 1);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 1);
  P().copybookRecord = nullptr;
}

TEST_F(CopybookTest, InputFileIsNeverWrittenOver) {
  fs::path input = dir_ / "IN.cpy";
  std::ofstream(input) << "       01  KEEP PIC X.\n";
  QmkSrcFileTable.Lookup(input.string().c_str(), 1);
  P().copyDir = dir_.string().c_str();
  int rc = 0;
  Print(Program("IN.cpy"), &rc);
  EXPECT_EQ(rc, 10);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("Starting Copybook: cannot write copybook 'IN.cpy' to '"), std::string::npos);
  EXPECT_NE(Texts()[0].find("': that file is read as input"), std::string::npos);
  EXPECT_EQ(ReadFile(input), "       01  KEEP PIC X.\n");
}

TEST_F(CopybookTest, MainOutputIsNeverWrittenOver) {
  P().copyDir = dir_.string().c_str();
  fs::path mainFile = dir_ / "MAIN.cpy";
  delete tree_;
  tree_ = Program("MAIN.cpy");
  EXPECT_EQ(P().PrintToFile(mainFile.string().c_str(), tree_, &messages_), 10);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("': that file is the main output"), std::string::npos);
  // The failed print leaves nothing under the output name.
  EXPECT_FALSE(fs::exists(mainFile));
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(CopybookTest, DirectoryThatCannotBeCreated) {
  std::ofstream(dir_ / "plain") << "x";
  P().copyDir = (dir_ / "plain" / "sub").string().c_str();
  int rc = 0;
  Print(Program("CB.cpy"), &rc);
  EXPECT_EQ(rc, 54);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("SourcePrint: cannot create directory '"), std::string::npos) << Texts()[0];
  EXPECT_EQ(Kinds(), std::vector<int>{MSG_SEVERE});
}

TEST_F(CopybookTest, FailedPrintRemovesTheOpenCopybookFiles) {
  CopyDir("out");
  int rc = 0;
  // The nested copybook would go to the file of the open one: the print fails
  // while that file is open, and nothing is left of it.
  Print(Sentence({CopyBegin("X", "/one/X.cpy", 1), Move("C", {"D"}), CopyBegin("X", "/two/X.cpy", 2), Move("G", {"H"}),
                  CopyEnd("/two/X.cpy", 2), CopyEnd("/one/X.cpy", 1)}),
        &rc);
  EXPECT_EQ(rc, 10);
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));
  EXPECT_EQ(QmkPrettyPrinter::OutputLevel(), 0);
}

TEST_F(CopybookTest, CopybookWithoutItsEndIsClosed) {
  CopyDir("out");
  Print(Sentence({CopyBegin("X", "X.cpy", 1), Move("C", {"D"})}));
  EXPECT_EQ(ReadFile(dir_ / "out" / "X.cpy"), Join({"", "           MOVE C TO D."}));
  EXPECT_EQ(QmkPrettyPrinter::OutputLevel(), 0);
  EXPECT_FALSE(QmkPrettyPrinter::OutputLevelHasStream(2));
}

}  // namespace
