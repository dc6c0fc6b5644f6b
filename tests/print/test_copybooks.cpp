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

// A copy whose text differs from the file written for an earlier copy goes
// inline, reported at its COPY statement; the file keeps the first text.
TEST_F(CopybookTest, CopyThatDiffersFromItsFileGoesInline) {
  CopyDir("out");
  int rc = -1;
  const std::string target = (dir_ / "out" / "X.cpy").string();
  // Two copybooks of one name: the second is reported as that.
  std::string main = Print(Sentence({CopyBegin("X", "/one/X.cpy", 1), Move("C", {"D"}), CopyEnd("/one/X.cpy", 1),
                                     CopyBegin("X", "/two/X.cpy", 1), Move("G", {"H"}), CopyEnd("/two/X.cpy", 1)}),
                           &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Texts(), Lines{"Copybook '/two/X.cpy' is written inline, not to a copybook file: its copybook file '" +
                           target + "' holds copybook '/one/X.cpy', of the same name, written for program (unnamed)"});
  EXPECT_EQ(Kinds(), std::vector<int>{MSG_WARN});
  EXPECT_EQ(main, Join({"           COPY X.", "      * === Enter copylib /two/X.cpy ===", "           MOVE G TO H",
                        "      * === Exit copylib /two/X.cpy ===", "           ."}));
  EXPECT_EQ(ReadFile(target), Join({"", "           MOVE C TO D"}));
  // Two texts of one copybook; a copybook of the same text shares the file.
  fs::remove(target);
  main = Print(Sentence({CopyBegin("X", "/one/X.cpy", 1), CopyEnd("/one/X.cpy", 1), CopyBegin("X", "/one/X.cpy", 1),
                         Move("K", {"L"}), CopyEnd("/one/X.cpy", 1), CopyBegin("X", "/two/X.cpy", 1),
                         CopyEnd("/two/X.cpy", 1)}),
               &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Texts(), Lines{"Copybook '/one/X.cpy' is written inline, not to a copybook file: its converted text "
                           "differs from that of the copybook file '" + target + "', written for program (unnamed)"});
  EXPECT_EQ(main, Join({"           COPY X.", "      * === Enter copylib /one/X.cpy ===", "           MOVE K TO L",
                        "      * === Exit copylib /one/X.cpy ===", "           COPY X.."}));
  EXPECT_EQ(ReadFile(target), "\n");
}

// A nested copy that goes inline changes the text of the copy around it,
// which then goes inline too where its file holds the text with the COPY.
TEST_F(CopybookTest, CopyAroundOneThatGoesInlineGoesInline) {
  QmkCopybookRecord record;
  P().copybookRecord = &record;
  CopyDir("out");
  record.inputFile = "one.cbl";
  const auto program = [&](const char* innerWord) {
    return Sentence({CopyBegin("A", "A.cpy", 1), Move("C", {"D"}), CopyBegin("B", "B.cpy", 2), Move(innerWord, {"H"}),
                     CopyEnd("B.cpy", 2), CopyEnd("A.cpy", 1)});
  };
  Print(program("G"));
  EXPECT_TRUE(messages_.IsEmpty());
  record.inputFile = "two.cbl";
  int rc = -1;
  const std::string main = Print(program("X"), &rc);
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("Copybook 'A.cpy' is written inline, not to a copybook file: its converted text differs "
                            "from that of the copybook file '"),
            std::string::npos);
  EXPECT_EQ(main, Join({"      * === Enter copylib A.cpy ===", "           MOVE C TO D",
                        "      * === Enter copylib B.cpy ===", "           MOVE X TO H",
                        "      * === Exit copylib B.cpy ===", "      * === Exit copylib A.cpy ===", "           ."}));
  EXPECT_EQ(ReadFile(dir_ / "out" / "B.cpy"), Join({"", "           MOVE G TO H"}));
  P().copybookRecord = nullptr;
}

// With the record of a run, a copybook file is written once: a later print
// with the same text leaves the file alone, one with another text writes
// its copy inline and leaves the file as the first print wrote it. A file
// that no print of the run wrote is never replaced either.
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
  Print(Sentence({CopyBegin("CB", "CB.cpy", 1), Move("X", {"Y"}), CopyEnd("CB.cpy", 1)}), &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Texts(), Lines{"Copybook 'CB.cpy' is written inline, not to a copybook file: its converted text differs "
                           "from that of the copybook file '" + target.lexically_normal().string() +
                           "', written for program (unnamed) in 'one.cbl'"});
  EXPECT_EQ(Kinds(), std::vector<int>{MSG_WARN});
  EXPECT_EQ(ReadFile(target), "as written");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 1);

  // Files there before the run: one of the same text is left as it is, one
  // of another text is kept and named.
  const fs::path same = dir_ / "out" / "SAME.cpy", other = dir_ / "out" / "OTHER.cpy";
  std::ofstream(same) << "\n           MOVE C TO D\n";
  std::ofstream(other) << "      * another run's\n";
  const auto mtime = fs::last_write_time(same);
  const std::string main = Print(Sentence({CopyBegin("S", "SAME.cpy", 1), Move("C", {"D"}), CopyEnd("SAME.cpy", 1),
                                           CopyBegin("O", "OTHER.cpy", 1), Move("C", {"D"}), CopyEnd("OTHER.cpy", 1)}),
                                 &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Texts(), Lines{"Copybook 'OTHER.cpy' is written inline, not to a copybook file: its converted text "
                           "differs from that of the copybook file '" + other.lexically_normal().string() +
                           "', which was there before this run and is kept"});
  EXPECT_EQ(main, Join({"           COPY S.", "      * === Enter copylib OTHER.cpy ===", "           MOVE C TO D",
                        "      * === Exit copylib OTHER.cpy ===", "           ."}));
  EXPECT_EQ(fs::last_write_time(same), mtime);
  EXPECT_EQ(ReadFile(other), "      * another run's\n");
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

TEST_F(CopybookTest, FailedPrintWritesNoCopybookFile) {
  fs::path input = dir_ / "out" / "IN.cpy";
  fs::create_directories(input.parent_path());
  std::ofstream(input) << "       01  KEEP PIC X.\n";
  QmkSrcFileTable.Lookup(input.string().c_str(), 1);
  CopyDir("out");
  int rc = 0;
  // The nested copybook's file would be an input file: the print fails
  // while the outer copybook's file is open, and nothing is written of it.
  Print(Sentence({CopyBegin("X", "X.cpy", 1), Move("C", {"D"}), CopyBegin("IN", "IN.cpy", 2), Move("G", {"H"}),
                  CopyEnd("IN.cpy", 2), CopyEnd("X.cpy", 1)}),
        &rc);
  EXPECT_EQ(rc, 10);
  EXPECT_FALSE(fs::exists(dir_ / "out" / "X.cpy"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 1);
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
