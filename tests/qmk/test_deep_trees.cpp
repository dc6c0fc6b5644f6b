// Heights of nodes, and trees far deeper than any recursion could walk: the
// walks, the searches and the deletion keep their paths off the stack.
#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "tests/qmk/tree_support.h"

namespace {

using DeepTreeTest = TreeTest;

// OP_PARENS nested n deep around the literal 1, every node with a token.
QmkExpr* Chain(int n) {
  QmkExpr* node = new QmkIntNumConst(int64_t{1});
  for (int i = 0; i < n; i++) {
    node = new QmkExprOper(OP_PARENS, node);
    node->OwnTokens().Append(new QmkToken(TK_USER_DEFD_WORD, ")", {}));
  }
  return node;
}

TEST_F(DeepTreeTest, HeightsRiseWithEveryAttach) {
  QmkExpr* leaf = new QmkIntNumConst(int64_t{7});
  EXPECT_EQ(leaf->Height(), 0u);
  auto* list = new QmkExprOper(EX_LIST);
  list->AddArg(leaf);
  auto* top = new QmkExprOper(STMT_LIST);
  top->AddArg(list);
  EXPECT_EQ(list->Height(), 1u);
  EXPECT_EQ(top->Height(), 2u);
  // A deeper subtree attached below: every ancestor rises with it.
  list->AddArg(Chain(5));
  EXPECT_EQ(list->Height(), 6u);
  EXPECT_EQ(top->Height(), 7u);
  // A shallower one changes nothing; taking parts out leaves an upper bound.
  list->AddArg(Chain(2));
  EXPECT_EQ(top->Height(), 7u);
  delete list->DelArg(1);
  EXPECT_EQ(top->Height(), 7u);
  // A clone has the heights of what it holds.
  QmkExpr* copy = top->Clone();
  EXPECT_EQ(copy->Height(), 4u);
  delete copy;
  delete top;
}

TEST_F(DeepTreeTest, WalksSearchesAndDeletionTakeNoStackPerLevel) {
  constexpr int kDepth = 300000;
  QmkExpr* root = Chain(kDepth);
  EXPECT_EQ(root->Height(), static_cast<uint32_t>(kDepth));
  int nodes = 0;
  EXPECT_EQ(WalkTheTree(root, &nodes, [](QmkExpr*, void* n) { return ++*static_cast<int*>(n), 1; }), 1);
  EXPECT_EQ(nodes, kDepth + 1);
  struct Counts {
    int before = 0, after = 0, lists = 0;
  } counts;
  QmkWalk(
      root, &counts, "deep", [](QmkExpr*, QmkExpr*, void* c) { return ++static_cast<Counts*>(c)->before, 1; },
      [](QmkExpr*, QmkExpr*, void* c) { return ++static_cast<Counts*>(c)->after, 1; },
      [](QmkTokenList&, QmkExpr*, QmkExpr*, void* c) { return ++static_cast<Counts*>(c)->lists, 1; });
  EXPECT_EQ(counts.before, kDepth + 1);
  EXPECT_EQ(counts.after, kDepth + 1);
  // One list in front of each argument and one behind, per operation node;
  // the leaf's own list too.
  EXPECT_EQ(counts.lists, 2 * kDepth + 1);
  QmkExpr* leaf = QmkFindDescendantWithOper(root, INT_NUM_CONST);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(QmkIsInSubtree(root, leaf), 1);
  EXPECT_EQ(QmkIsInSubtree(leaf, root), 0);
  QmkTokenList tokens;
  QmkGatherTokensWalker(root, tokens);
  EXPECT_EQ(tokens.Count(), kDepth);
  delete root;
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
