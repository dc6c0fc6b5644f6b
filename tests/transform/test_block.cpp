// Blocks in both modes, their stopping rule, inactive children, nesting, and
// InitAndApplyRefdToCobolProgram.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmk/transform/block.h"
#include "tests/transform/engine_support.h"

using Strings = std::vector<std::string>;

namespace {

// A child that renames every leaf "from" to "to".
ScriptTrans* Renamer(const char* name, const char* from, const char* to) {
  // The lambdas capture copies of the texts, so they do not depend on the caller's pointers when
  // the walk runs them later.
  std::string f = from, t = to;
  return new ScriptTrans(name, MatchThen([f](QmkExpr* n) { return IsLeaf(n, f.c_str()); },
                                         [t](QmkExpr* n) {
                                           VString error;
                                           n->SetImage(t.c_str(), error);
                                         }));
}

// Gives the same code for each node it is offered, without calling WillTransform, so a test can
// feed the block any answer it likes.
ScriptTrans* Answering(const char* name, int code) {
  return new ScriptTrans(name, [code](ScriptTrans&, QmkExpr*, int, QmkTokenList&, QmkExpr**) -> int { return code; });
}

}  // namespace

class BlockTest : public EngineTest {};

TEST_F(BlockTest, ChildrenFirstModeWalksTheWholeTreeOncePerChildInOrder) {
  QmkExprOper* root = List({Leaf("x"), List({Leaf("x")})});
  QmkvBlock block("B", "test block");
  // The second argument hands the child over to the block, which is why the tests create children
  // with new and do not delete them.
  block.AddSubTransform(Renamer("A", "x", "y"), 1);
  block.AddSubTransform(Renamer("C", "y", "z"), 1);
  QmkTokenList messages;
  EXPECT_EQ(block.ApplyAll(root, 1, messages, nullptr), 0);
  // C sees the tree as A left it.
  EXPECT_EQ(Label(root), "(z (z))");
  // All four offers of A come before the first of C, so one child finishes its walk before the
  // next starts. A label is taken before the edit of its node: A still sees "x" where C, one walk
  // later, sees "y".
  EXPECT_EQ(Offers(), (Strings{"A:(x (x))", "A:x", "A:(x)", "A:x", "C:(y (y))", "C:y", "C:(y)", "C:y"}));
  delete root;
}

TEST_F(BlockTest, NodeModeOffersEachNodeToTheChildrenUntilOneMatches) {
  QmkExprOper* root = List({List({Leaf("x")}), Leaf("x")});
  // The 0 sets by_trans_first to 0: a single walk over the tree, with the children asked in turn
  // at each node.
  QmkvBlock block("B", "test block", 0);
  // A matches lists without changing them; C matches everything.
  block.AddSubTransform(new ScriptTrans("A", MatchThen([](QmkExpr* n) { return n->ArgCount() > 0; }, nullptr)), 1);
  // C would match the lists as well, so its absence from the offers at the lists shows that A's
  // match ended the round for that node.
  block.AddSubTransform(new ScriptTrans("C", MatchThen([](QmkExpr*) { return true; }, nullptr)), 1);
  QmkTokenList messages;
  EXPECT_EQ(block.ApplyAll(root, 1, messages, nullptr), 0);
  // At the lists only A is asked; the walk goes on into their arguments.
  EXPECT_EQ(Offers(), (Strings{"A:((x) x)", "A:(x)", "A:x", "C:x", "A:x", "C:x"}));
  // One entry for each child that matched and none for the block itself: A matched the two lists,
  // C the two leaves.
  ASSERT_EQ(QmkAppliedTransformations.count, 2);
  EXPECT_EQ(QmkAppliedTransformations.entries[0].count, 2);
  EXPECT_EQ(QmkAppliedTransformations.entries[1].count, 2);
  delete root;
}

TEST_F(BlockTest, BlockWithoutActiveChildrenAnswersZeroForTheTreeAndSixtyFiveForANode) {
  QmkExprOper* root = List({Leaf("x")});
  QmkTokenList messages;
  for (int mode : {0, 1}) {
    QmkvBlock block("B", "empty", mode);
    // ApplyAll gives 0 because finding nothing to do is a success for a whole tree, while
    // Transform has to tell its caller that this one node did not match.
    EXPECT_EQ(block.ApplyAll(root, 1, messages, nullptr), 0);
    EXPECT_EQ(block.Transform(root, 1, messages, nullptr), QMK_TRANS_NOT_APPLICABLE);
    // An inactive child that cannot be loaded is neither loaded nor asked.
    QmkTransformRef missing;
    // Only the name is set, so the reference keeps its default state, which is inactive. An active
    // reference with this name would make the block fail to load it.
    missing.name = "NoSuchTransformationAnywhere";
    block.AppendRef(missing);
    EXPECT_EQ(block.ApplyAll(root, 1, messages, nullptr), 0);
    EXPECT_EQ(block.Transform(root, 1, messages, nullptr), QMK_TRANS_NOT_APPLICABLE);
  }
  EXPECT_TRUE(messages.IsEmpty());
  EXPECT_TRUE(ErrorTexts().empty());
  delete root;
}

TEST_F(BlockTest, InactiveChildIsNotApplied) {
  QmkExprOper* root = List({Leaf("x")});
  QmkvBlock block("B", "test block");
  // AddSubTransform returns the index of the new row in refs, which is used below to switch the
  // child off.
  int pos = block.AddSubTransform(Renamer("A", "x", "y"), 1);
  block.AddSubTransform(Renamer("C", "x", "z"), 1);
  block.refs[pos].active = 0;
  QmkTokenList messages;
  EXPECT_EQ(block.ApplyAll(root, 1, messages, nullptr), 0);
  // Had A run, the leaf would be "y" and C would find no "x" to rename. The "z" therefore shows
  // both that A was left out and that C still ran.
  EXPECT_EQ(Label(root), "(z)");
  delete root;
}

TEST_F(BlockTest, FirstFailingChildStopsTheBlockWithItsResult) {
  QmkExprOper* root = List({Leaf("x")});
  QmkvBlock block("B", "test block");
  block.AddSubTransform(Answering("First", QMK_TRANS_NOT_APPLICABLE), 1);
  block.AddSubTransform(Answering("Second", QMK_TRANS_STACK_LIMIT), 1);
  block.AddSubTransform(Answering("Third", 0), 1);
  QmkTokenList messages;
  EXPECT_EQ(block.ApplyAll(root, 1, messages, nullptr), QMK_TRANS_STACK_LIMIT);
  // First declines both nodes, so its walk ends with 0 and the block goes on. Second's code ends
  // its walk at the root, before the leaf is offered, and Third is not asked although it would
  // answer 0.
  EXPECT_EQ(Offers(), (Strings{"First:(x)", "First:x", "Second:(x)"}));
  // Per node: the first answer other than 65 wins.
  Offers().clear();
  // Transform deals with the given node alone: First declines it, Second's code is the answer, and
  // the leaf below is not visited.
  EXPECT_EQ(block.Transform(root, 1, messages, nullptr), QMK_TRANS_STACK_LIMIT);
  EXPECT_EQ(Offers(), (Strings{"First:(x)", "Second:(x)"}));
  delete root;
}

TEST_F(BlockTest, NestedBlocksApplyDepthFirstInReferenceOrder) {
  QmkExprOper* root = List({Leaf("x")});
  QmkvBlock outer("Outer", "outer");
  auto* inner = new QmkvBlock("Inner", "inner");
  inner->AddSubTransform(Renamer("A", "x", "y"), 1);
  inner->AddSubTransform(Renamer("C", "y", "z"), 1);
  outer.AddSubTransform(inner, 1);
  outer.AddSubTransform(Renamer("D", "z", "w"), 1);
  QmkTokenList messages;
  // The children were added as objects and not by name, so there is no file to find and loading
  // succeeds.
  EXPECT_EQ(outer.LoadRefsDeep(messages), 0);
  EXPECT_EQ(outer.ApplyAll(root, 1, messages, nullptr), 0);
  // The leaf goes x, y, z, w, which works only in the order A, C, D. With D ahead of the inner
  // block it would stop at "z".
  EXPECT_EQ(Label(root), "(w)");
  delete root;
}

TEST_F(BlockTest, InitAndApplyAppliesItsChildrenToEachProgramQuietly) {
  // A file of two programs, the second nested in the first.
  auto* nested = new QmkExprOper(COBOL_PROGRAM);
  nested->SetArg(1, Leaf("n"));
  auto* outerProgram = new QmkExprOper(COBOL_PROGRAM);
  outerProgram->SetArg(1, Leaf("o"));
  // The second program hangs in slot 5 of the first, so a walk of the outer program reaches it
  // too.
  outerProgram->SetArg(5, nested);
  QmkExprOper* root = List({Leaf("top"), outerProgram});

  InitAndApplyRefdToCobolProgram init;
  auto* child = new ScriptTrans("Child");
  child->logOffers = 0;
  Strings roots;
  child->body = [&roots](ScriptTrans&, QmkExpr* n, int, QmkTokenList&, QmkExpr**) -> int {
    // Records a program only when it stands at the start of the path, that is, as the root of one
    // of the child's walks. The nested program met inside the outer one's walk is deeper in the
    // path and adds nothing.
    if (n == QmkTransformPath.entries[QmkTransformPath.first + 1]) roots.push_back(Label(n->Args(1)));
    return QMK_TRANS_NOT_APPLICABLE;
  };
  init.AddSubTransform(child, 1);
  QmkTokenList messages;
  // Offered a single node, the transformation declines and runs no child; the two labels checked
  // below come from ApplyAll alone.
  EXPECT_EQ(init.Transform(root, 1, messages, nullptr), QMK_TRANS_NOT_APPLICABLE);
  EXPECT_EQ(init.ApplyAll(root, 1, messages, nullptr), 0);
  // The nested program is walked as part of its enclosing program and then
  // once more on its own.
  EXPECT_EQ(roots, (Strings{"o", "n"}));
  // The child declines each node, and running it on a program does not count as an application of
  // the enclosing transformation.
  EXPECT_EQ(QmkAppliedTransformations.count, 0);
  // With the apply switch off the children are not run.
  roots.clear();
  EXPECT_EQ(init.ApplyAll(root, 0, messages, nullptr), 0);
  EXPECT_TRUE(roots.empty());
  delete root;
}

TEST_F(BlockTest, InitAndApplyStopsWhenAChildTookTheProgramOut) {
  auto* program = new QmkExprOper(COBOL_PROGRAM);
  QmkExprOper* root = List({program});
  InitAndApplyRefdToCobolProgram init;
  auto* remover = new ScriptTrans("Remover", [](ScriptTrans&, QmkExpr* n, int, QmkTokenList&, QmkExpr**) -> int {
    if (n->Oper() != COBOL_PROGRAM) return QMK_TRANS_NOT_APPLICABLE;
    // DelThis takes the node out of its list and hands it back, so the caller has to delete it.
    // From here on the program that the children were being applied to no longer exists.
    delete n->DelThis();
    return 0;
  });
  init.AddSubTransform(remover, 1);
  init.AddSubTransform(new ScriptTrans("Later"), 1);
  QmkTokenList messages;
  EXPECT_EQ(init.ApplyAll(root, 1, messages, nullptr), 0);
  EXPECT_EQ(root->ArgCount(), 0);
  // The single offer is the program with its seven empty slots. "Later" logs its offers as well,
  // so its absence shows that no child was run on the deleted program.
  EXPECT_EQ(Offers(), (Strings{"Remover:(- - - - - - -)"}));
  delete root;
}

TEST_F(BlockTest, DescriptionsAndKinds) {
  QmkvBlock block;
  EXPECT_EQ(block.instName, "Block");
  EXPECT_EQ(block.GetName(), "Block");
  EXPECT_EQ(block.GetDescription(), "Applies the referenced transformations to a given subtree");
  EXPECT_EQ(block.Kind(), 3);
  EXPECT_EQ(block.by_trans_first, 1);
  // Set by hand because this block was not loaded from a file; it shows that the directory is part
  // of the printed description.
  block.dirName = "dir";
  std::ostringstream os;
  block.PrintDescription(os);
  EXPECT_EQ(os.str(),
            "Transformation Block class=Block is_owned=0 dir_name=dir inst_descr='Applies the referenced "
            "transformations to a given subtree'\nby_trans_first=1\n");
  InitAndApplyRefdToCobolProgram init;
  EXPECT_EQ(init.Kind(), 3);
  EXPECT_EQ(init.GetDescription(),
            "Initialize and apply all referenced transformations to Cobol program.\n That is, for every Cobol program "
            "initialize all referenced transformations and then call ApplyAll() of each referenced transformation on "
            "the program");
  // The description field has to carry the same text as the virtual function.
  EXPECT_EQ(init.description, init.GetDescription());
}
