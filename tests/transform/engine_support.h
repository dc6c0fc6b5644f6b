// Shared helpers of the engine tests: a fixture that resets the engine's
// process-wide values and captures the error-hook texts, a scriptable test
// transformation, and small tree builders with readable labels.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/transform/transform.h"
#include "tests/qmk/tree_support.h"

// The texts passed to QmkErrorHook during a test.
inline std::vector<std::string>& ErrorTexts() {
  static std::vector<std::string> texts;
  return texts;
}
// The offers made to script transformations ("instance:label"), in order.
inline std::vector<std::string>& Offers() {
  static std::vector<std::string> offers;
  return offers;
}

// A leaf labelled by its text.
inline QmkExpr* Leaf(const char* text) { return new QmkCharString(text); }
// An EX_LIST of the given nodes.
inline QmkExprOper* List(std::initializer_list<QmkExpr*> items) {
  auto* list = new QmkExprOper(EX_LIST);
  for (QmkExpr* item : items) list->AddArg(item);
  return list;
}
inline bool IsLeaf(const QmkExpr* node, const char* text) { return node->HasImage() && node->Image() == text; }

// A leaf as "b", a node with arguments as "(a b)", an empty slot as "-".
inline std::string Label(const QmkExpr* node) {
  if (!node) return "-";
  if (node->HasImage()) return node->Image().c_str();
  if (node->Oper() == NULL_NODE) return "null";
  std::string s = "(";
  for (int i = 0; i < node->ArgCount(); i++) s += (i ? " " : "") + Label(node->Args(i));
  return s + ")";
}

class EngineTest : public TreeTest {
protected:

  void SetUp() override {
    TreeTest::SetUp();
    savedErrorHook_ = QmkErrorHook;
    QmkErrorHook = [](const VString& text) { ErrorTexts().push_back(text.c_str()); };
    ErrorTexts().clear();
    Offers().clear();
    QmkConvWarn = 1;
    QmkConvInfo = 0;
    QmkConvList = 0;
    QmkFindOnly = 0;
    QmkCurrentExpr = nullptr;
    QmkCurrentMessages = nullptr;
    QmkAppliedTransformations.count = 0;
  }
  void TearDown() override {
    // Every walk and offer must leave the stack and the path as it found them.
    EXPECT_EQ(QmkTransformStack.depth, 0);
    EXPECT_EQ(QmkTransformPath.first, 0);
    EXPECT_EQ(QmkTransformPath.end, 0);
    // No misuse of the tree was reported.
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    QmkErrorHook = savedErrorHook_;
    QmkConvInfo = 0;
    QmkFindOnly = 0;
    TreeTest::TearDown();
  }


private:
  QmkErrorHookFn savedErrorHook_ = nullptr;
};

// A transformation whose Transform is a function given by the test; every
// offer is logged (instance name and node label) in EngineTest::Offers when
// logging is on.
class ScriptTrans : public QmkTransform {
public:
  using Body = std::function<int(ScriptTrans& self, QmkExpr* node, int apply, QmkTokenList& messages,
                                 QmkExpr** result)>;
  Body body;
  int logOffers = 1;
  int changesTree = 1;
  static int liveCount;

  explicit ScriptTrans(const char* name, Body b = nullptr, const char* description = "A test transformation")
      : QmkTransform(name, description), body(std::move(b)) {
    liveCount++;
  }
  ~ScriptTrans() override { liveCount--; }

  static QmkTransform* Create() { return new ScriptTrans("ScriptTrans"); }
  QmkTransform* Clone() const override { return new ScriptTrans(*this); }
  VString GetName() const override { return "ScriptTrans"; }
  int ChangesTree() const override { return changesTree; }
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override {
    if (logOffers) Offers().push_back(std::string(instName.c_str()) + ":" + Label(node));
    return body ? body(*this, node, apply, messages, result) : QMK_TRANS_NOT_APPLICABLE;
  }

protected:
  ScriptTrans(const ScriptTrans& other) : QmkTransform(other), body(other.body), logOffers(other.logOffers),
                                          changesTree(other.changesTree) {
    liveCount++;
  }
};

inline int ScriptTrans::liveCount = 0;

// A body that matches the nodes the predicate accepts and then runs the edit
// when applying.
inline ScriptTrans::Body MatchThen(std::function<bool(QmkExpr*)> match, std::function<void(QmkExpr*)> edit) {
  return [match, edit](ScriptTrans& self, QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) -> int {
    if (!match(node)) return QMK_TRANS_NOT_APPLICABLE;
    self.WillTransform(0);
    if (!apply) return 0;
    if (edit) edit(node);
    return 0;
  };
}
