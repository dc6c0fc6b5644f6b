// In-process tests of the pieces of the kelvo command that its runs do not
// reach: the error-context hook, the progress line and the result of a file
// whose pre-processing fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_main.h"
#include "qmk/cmdline.h"
#include "qmk/expr.h"
#include "qmk/message.h"
#include "qmk/posn.h"
#include "qmk/transform/block.h"
#include "qmk/transform/tool.h"
#include "tests/support/child.h"

namespace {

struct HookState {
  HookState() {
    KelvoPreviousErrorHook = QmkDefaultErrorHook;
    QmkErrorHook = KelvoErrorContextHook;
  }
  ~HookState() {
    QmkErrorHook = QmkDefaultErrorHook;
    QmkTransformStack.depth = 0;
    QmkDebugLevel = 0;
    QmkCurrentExpr = nullptr;
  }
};

std::string HookOutput(const char* text) {
  testing::internal::CaptureStdout();
  QmkErrorHook(text);
  return testing::internal::GetCapturedStdout();
}

TEST(KelvoErrorContextHook, NamesTheTransformationBeingApplied) {
  HookState state;
  EXPECT_EQ(HookOutput("bad tree"), "Not in transformation\nERROR: bad tree\n");
  QmkvBlock outer("Outer", "");
  QmkvBlock inner("InnerStep", "");
  QmkTransformStack.slots[0] = &outer;
  QmkTransformStack.slots[1] = &inner;
  QmkTransformStack.depth = 2;
  EXPECT_EQ(HookOutput("bad tree"), "Processing: InnerStep\nERROR: bad tree\n");
  // At debug level 1 the current node's operation follows.
  QmkDebugLevel = 1;
  EXPECT_EQ(HookOutput("x"), "Processing: InnerStep\n[NULL]\nERROR: x\n");
  QmkExprOper node(STMT_MOVE);
  QmkCurrentExpr = &node;
  EXPECT_EQ(HookOutput("x"), "Processing: InnerStep\n[STMT_MOVE]\nERROR: x\n");
}

TEST(QmkToolProgress, OneLineRewrittenInPlace) {
  const int file = QmkSrcFileTable.Lookup("progress-test.cbl", 1);
  const int escapes = QmkSrcFileTable.Lookup("title\x1b]0;x\x07\n.cbl", 1);
  const std::string pad = "                           \r";
  struct Case {
    QmkTxtPosn posn;
    const char* text;
    std::string line;
  } cases[] = {
      {QmkTxtPosn::Make(1200, static_cast<uint16_t>(file), 0), "", "   1200 progress-test.cbl"},
      {QmkTxtPosn::Make(7, static_cast<uint16_t>(file), 3), "reading", "      7 progress-test.cbl: reading"},
      {QmkTxtPosn(), "Computing Lengths & Offsets", "Computing Lengths & Offsets"},
      {QmkTxtPosn(), "", ""},
      // The control characters of a name as messages write them.
      {QmkTxtPosn::Make(3, static_cast<uint16_t>(escapes), 0), "", "      3 title\\x1b]0;x\\x07\\x0a.cbl"},
      // A file index beyond the table.
      {QmkTxtPosn::Make(5, 60000, 0), "", "      5 -(bad)-"},
  };
  for (const Case& c : cases) {
    const VString text(c.text);
    testing::internal::CaptureStderr();
    QmkToolProgress(&c.posn, &text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line + pad);
  }
  testing::internal::CaptureStderr();
  const VString text("*");
  QmkToolProgress(nullptr, &text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "*" + pad);
}

// A conversion whose pre-processing refuses two files: one with a message
// and the result 0, one with a result of its own.
class RefusingPreProcess : public QmkvBlock {
public:
  RefusingPreProcess() : QmkvBlock("RefusingPreProcess", "") {}
  int PreProcess(const VString& fileName, QmkParser*, QmkPrinter*, QmkTokenList& messages) override {
    if (fileName == "message.cbl") QmkAddMessage(messages, MSG_WARN, QmkTxtPosn(), "not this one");
    return fileName == "seven.cbl" ? 7 : 0;
  }
};

class NoParser : public QmkParser {
public:
  int Parse(const char*, QmkExpr** tree, QmkTokenList*) override {
    *tree = nullptr;
    return 0;
  }
};

// A file whose pre-processing failed gets no output, so the first such file
// gives the run its result: its own, or 13 where the pre-processing
// returned 0 (it left a message).
TEST(QmkToolRun, FailedPreProcessGivesTheRunItsResult) {
  char scratch[] = "/tmp/kelvo_pre_XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  for (const char* name : {"clean.cbl", "message.cbl", "seven.cbl"}) std::ofstream(std::string(scratch) + "/" + name);
  struct Case {
    std::vector<const char*> files;
    int code;
  } cases[] = {
      {{"clean.cbl"}, 0},
      {{"clean.cbl", "message.cbl", "clean.cbl"}, QMK_EXIT_PREPROCESS_FAILED},
      {{"seven.cbl", "message.cbl"}, 7},
  };
  for (const Case& c : cases) {
    ChildResult r = RunInChild([&] {
      if (chdir(scratch) != 0) _exit(99);
      QmkFlagRegistry.Reset();
      static NoParser parser;
      static QmkTool tool(parser);
      static RefusingPreProcess conversion;
      std::vector<const char*> argv = {"kelvo"};
      argv.insert(argv.end(), c.files.begin(), c.files.end());
      _exit(tool.Run(static_cast<int>(argv.size()), argv.data(), QmkDefaultDialects(), 0, 0, nullptr, nullptr,
                     ".fsc", &conversion, 0, 0, 1));
    });
    EXPECT_EQ(r.exitCode, c.code) << c.files.size() << "\n" << r.out << r.err;
    EXPECT_EQ(r.out.find(": Failed to pre-process. This file will not be processed.\n") != std::string::npos,
              c.code != 0)
        << r.out;
  }
  std::filesystem::remove_all(scratch);
}

// The text between the last "\\", "/" or ":" and the first "." after it.
TEST(GetFileBaseName, CutsDirectoryAndExtensions) {
  const struct {
    const char* path;
    const char* base;
  } cases[] = {
      {"src/PAYROLL.cbl", "PAYROLL"}, {"A.B.C", "A"},         {"noext", "noext"},     {"c:\\dir\\prog.cob", "prog"},
      {"d:prog.cbl", "prog"},         {"dir.x/prog", "prog"}, {".hidden", ""},        {"dir/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFileBaseName(c.path), VString(c.base)) << c.path;
}

}  // namespace
