// In-process tests of the pieces of the kelvo command that its runs do not
// reach: the error-context hook and the progress line.
#include <gtest/gtest.h>

#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_main.h"
#include "qmk/expr.h"
#include "qmk/posn.h"
#include "qmk/transform/block.h"
#include "qmk/transform/tool.h"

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
  const int file = QmkSrcFileTable.Lookup("progress-test.cbl", 0, 1);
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
