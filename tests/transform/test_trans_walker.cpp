// The walker and the offers: pre-order, replacements of the current node and
// of a parent, deletion of the next node, errors, result nodes, limits, the
// map of applied transformations and its information messages, the walks of
// transformations with operation lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmk/message.h"
#include "qmk/transform/transform.h"
#include "tests/transform/engine_support.h"

using Strings = std::vector<std::string>;

namespace {

// The lambda keeps the pointer and not a copy of the text, so the text has to outlive the
// transformation; the tests pass string literals.
auto LeafIs(const char* text) {
  return [text](QmkExpr* n) { return IsLeaf(n, text); };
}

// Offers of the instance "T" only, without the prefix.
Strings OffersOf(const char* name) {
  Strings out;
  // The colon belongs to the prefix, so "T" does not also pick up the offers of an instance called
  // "T1".
  std::string prefix = std::string(name) + ":";
  for (const std::string& s : Offers())
    if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(prefix.size()));
  return out;
}

}  // namespace

class WalkerTest : public EngineTest {};

TEST_F(WalkerTest, OffersEveryNodeInPreOrderAndAnswersZeroWhenNothingMatches) {
  // A positional node with empty slots among lists and leaves.
  auto* program = new QmkExprOper(COBOL_PROGRAM);
  program->SetArg(1, List({Leaf("a"), Leaf("b")}));
  program->SetArg(4, Leaf("c"));
  program->SetArg(5, new QmkNullExpr());
  QmkExprOper* root = List({program, Leaf("d")});
  ScriptTrans t("T");
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  // Empty slots and the null node show up in the labels of their parents, as "-" and "null", but
  // are not offered themselves.
  EXPECT_EQ(OffersOf("T"), (Strings{"((- (a b) - - c null -) d)", "(- (a b) - - c null -)", "(a b)", "a", "b", "c",
                                   "d"}));
  EXPECT_TRUE(messages.IsEmpty());
  delete root;
}

TEST_F(WalkerTest, AConstructThatHoldsRefusedTextIsOfferedNeitherItselfNorAnythingInIt) {
  QmkExprOper* refused = List({Leaf("b"), List({Leaf("c")})});
  // The mark is set on this list only, yet it also keeps the inner list (c) from being offered.
  // The root above it is not marked and is offered as usual.
  refused->SetHoldsRefusedText(true);
  QmkExprOper* root = List({Leaf("a"), refused, Leaf("d")});
  ScriptTrans t("T");
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  EXPECT_EQ(OffersOf("T"), (Strings{"(a (b (c)) d)", "a", "d"}));
  // Walked as a tree of its own, too.
  Offers().clear();
  // The mark holds for the root of a walk as well: the walk offers nothing and still answers 0.
  EXPECT_EQ(t.ApplyAll(refused, 1, messages, nullptr), 0);
  EXPECT_EQ(OffersOf("T"), Strings{});
  delete root;
}

TEST_F(WalkerTest, ReplacedCurrentNodeIsNotWalkedAndTheWalkGoesOnWithItsFollower) {
  QmkExprOper* root = List({Leaf("a"), List({Leaf("b"), Leaf("x")}), Leaf("c")});
  // (b x) becomes two statements, s1 and s2: neither is offered in this walk.
  ScriptTrans t("T", MatchThen([](QmkExpr* n) { return Label(n) == "(b x)"; },
                               [](QmkExpr* n) {
                                 // The second statement goes in while the node is still in its
                                 // list; once ReplThis has taken it out, it has no place left to
                                 // insert after. ReplThis returns the old node, which the caller
                                 // then deletes.
                                 n->InsSibAfter(Leaf("s2"));
                                 delete n->ReplThis(Leaf("s1"));
                               }));
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  // The walk goes on with the node that followed before the match, so it lands on "c" and passes
  // over both s1 and s2.
  EXPECT_EQ(OffersOf("T"), (Strings{"(a (b x) c)", "a", "(b x)", "c"}));
  EXPECT_EQ(Label(root), "(a s1 s2 c)");
  delete root;
}

TEST_F(WalkerTest, RemovedCurrentNodeLetsTheWalkGoOnWithItsFollower) {
  QmkExprOper* root = List({Leaf("a"), Leaf("b"), Leaf("c")});
  ScriptTrans t("T", MatchThen(LeafIs("b"), [](QmkExpr* n) { delete n->DelThis(); }));
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  // After the removal "c" stands at index 1, where "b" was. Stepping on to index 2 would miss it,
  // so the walk has to go by the node and not by the old index.
  EXPECT_EQ(OffersOf("T"), (Strings{"(a b c)", "a", "b", "c"}));
  EXPECT_EQ(Label(root), "(a c)");
  delete root;
}

TEST_F(WalkerTest, ANodeThatMatchedWithoutBeingReplacedHasItsArgumentsWalked) {
  QmkExprOper* root = List({List({Leaf("a")}), Leaf("b")});
  // The match adds an argument to the node it was offered: the new argument
  // is walked with the others.
  ScriptTrans t("T", MatchThen([](QmkExpr* n) { return Label(n) == "(a)"; },
                               [](QmkExpr* n) { n->AddArg(Leaf("new")); }));
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  // The label "(a)" was taken before the edit. The arguments are looked at only after the offer,
  // which is why "new" is walked right behind "a".
  EXPECT_EQ(OffersOf("T"), (Strings{"((a) b)", "(a)", "a", "new", "b"}));
  delete root;
}

TEST_F(WalkerTest, ReplacedParentUnwindsWithSixtySixToTheGrandparentWhichOffersThePositionAgain) {
  QmkExprOper* root = List({Leaf("a"), List({Leaf("b"), Leaf("c"), Leaf("d")}), Leaf("e")});
  // At c, the whole list (b c d) is replaced by (p q): c's old siblings are
  // gone; the root offers its argument 1 again, the new list.
  ScriptTrans t("T", MatchThen(LeafIs("c"), [](QmkExpr* n) {
                  // Deleting the old list also deletes the node that is being offered, so nothing
                  // may use it after this statement.
                  delete n->Parent()->ReplThis(List({Leaf("p"), Leaf("q")}));
                }));
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  // "d" is missing because it went with the old list. Unlike a replacement of the current node,
  // the new list is offered together with its arguments, because the root takes up its argument 1
  // afresh and then goes on with "e".
  EXPECT_EQ(OffersOf("T"), (Strings{"(a (b c d) e)", "a", "(b c d)", "b", "c", "(p q)", "p", "q", "e"}));
  EXPECT_EQ(Label(root), "(a (p q) e)");
  EXPECT_TRUE(ErrorTexts().empty());
  delete root;
}

TEST_F(WalkerTest, ReplacedGrandparentUnwindsThroughEveryLevel) {
  QmkExprOper* root = List({List({List({Leaf("x"), Leaf("y")}), Leaf("z")}), Leaf("w")});
  ScriptTrans t("T", MatchThen(LeafIs("x"), [](QmkExpr* n) {
                  // Takes out the node two levels above the leaf, so the lists (x y) and ((x y) z)
                  // are both gone when the body returns.
                  delete n->Parent()->Parent()->ReplThis(Leaf("r"));
                }));
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  // Neither "y" nor "z" is offered. The unwinding stops at the root, the first level that is still
  // in the tree, which offers its argument 0 again, now "r", and then "w".
  EXPECT_EQ(OffersOf("T"), (Strings{"(((x y) z) w)", "((x y) z)", "(x y)", "x", "r", "w"}));
  delete root;
}

TEST_F(WalkerTest, ReplacingTheRootOfTheWalkAboveTheCurrentNodeIsReported) {
  auto* top = new QmkExprOper(EX_LIST);
  QmkExprOper* tree = List({Leaf("a")});
  // Gives the root of the walk a parent outside the walk, so that a match can delete the whole
  // walked tree from above.
  top->AddArg(tree);
  ScriptTrans t("T", MatchThen(LeafIs("a"), [top](QmkExpr*) { delete top->DelArg(0); }));
  QmkTokenList messages;
  // No level of the walk survives that could offer the position again, so the caller gets a code
  // of its own and must not use the tree pointer any more.
  EXPECT_EQ(t.ApplyAll(tree, 1, messages, nullptr), QMK_TRANS_TREE_CHANGED);
  EXPECT_EQ(top->ArgCount(), 0);
  delete top;
}

TEST_F(WalkerTest, DeletedNextNodeIsReportedAndTheWalkNeverRestartsAtTheFirstArgument) {
  struct Case {
    const char* name;
    bool removeCurrentToo;
    const char* finalTree;
  };
  for (const Case& c : {Case{"current kept", false, "(a b d)"}, Case{"current removed too", true, "(a d)"}}) {
    SCOPED_TRACE(c.name);
    // SetUp clears these lists once for the whole test, so the second case has to start by
    // emptying them itself.
    Offers().clear();
    ErrorTexts().clear();
    QmkExprOper* root = List({Leaf("a"), Leaf("b"), Leaf("c"), Leaf("d")});
    bool removeCurrent = c.removeCurrentToo;
    ScriptTrans t("T", MatchThen(LeafIs("b"), [removeCurrent](QmkExpr* n) {
                    QmkExpr* list = n->Parent();
                    // The argument behind the matched "b" is "c", the node the walk meant to go on
                    // with.
                    delete list->DelArg(list->FindArg(n) + 1);
                    if (removeCurrent) delete n->DelThis();
                  }));
    QmkTokenList messages;
    EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
    // The offers are the same in both cases although "d" ends up at index 2 when "b" is kept and
    // at index 1 when it is removed. A restart at the first argument would show a second "a".
    EXPECT_EQ(OffersOf("T"), (Strings{"(a b c d)", "a", "b", "d"}));
    EXPECT_EQ(ErrorTexts(), Strings{"QmkTransWalker: next expression to be transformed was lost"});
    EXPECT_EQ(Label(root), c.finalTree);
    delete root;
  }
}

TEST_F(WalkerTest, NodesMovedByTheMatchAreFoundWhereTheyNowStand) {
  QmkExprOper* root = List({Leaf("a"), Leaf("b"), Leaf("c")});
  // Two nodes put in front of b: the walk goes on with c, at its new index.
  ScriptTrans t("T", MatchThen(LeafIs("b"), [](QmkExpr* n) {
                  // FindMe is asked again for each insertion because the index moves: n1 goes in
                  // at 1 and pushes "b" to 2, then n2 goes in at 2 and pushes "b" to 3.
                  n->Parent()->InsArg(Leaf("n1"), n->FindMe());
                  n->Parent()->InsArg(Leaf("n2"), n->FindMe());
                }));
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  // "c" has moved from index 2 to 4. Going on at index 2 would offer n2 and then "b" a second
  // time.
  EXPECT_EQ(OffersOf("T"), (Strings{"(a b c)", "a", "b", "c"}));
  EXPECT_EQ(Label(root), "(a n1 n2 b c)");
  delete root;
}

TEST_F(WalkerTest, AnErrorCodeStopsTheWalkAndIsReturned) {
  QmkExprOper* root = List({Leaf("a"), List({Leaf("b")}), Leaf("c")});
  ScriptTrans t("T", [](ScriptTrans&, QmkExpr* n, int, QmkTokenList&, QmkExpr**) -> int {
    // Any code without a meaning of its own to the walker will do; 42 has to come out of both
    // levels of the walk unchanged.
    return IsLeaf(n, "b") ? 42 : QMK_TRANS_NOT_APPLICABLE;
  });
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 42);
  // The walk ends at the failing node: "c", the follower of the list, is not offered.
  EXPECT_EQ(OffersOf("T"), (Strings{"(a (b) c)", "a", "(b)", "b"}));
  delete root;
}

TEST_F(WalkerTest, WithTheApplySwitchOffMatchesAreCountedAndNothingChanges) {
  QmkExprOper* root = List({Leaf("a"), Leaf("b")});
  // With the switch off MatchThen returns before it runs the edit, so this deletion does not take
  // place.
  ScriptTrans t("T", MatchThen(LeafIs("b"), [](QmkExpr* n) { delete n->DelThis(); }));
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 0, messages, nullptr), 0);
  EXPECT_EQ(Label(root), "(a b)");
  // WillTransform is called before the switch is looked at, which is how a walk that changes
  // nothing still counts its matches.
  ASSERT_EQ(QmkAppliedTransformations.count, 1);
  EXPECT_EQ(QmkAppliedTransformations.entries[0].count, 1);
  delete root;
}

TEST_F(WalkerTest, CutOffPredicatePassesOverWholeSubtrees) {
  QmkExprOper* root = List({Leaf("a"), List({Leaf("skip"), Leaf("b")}), Leaf("c")});
  ScriptTrans t("T");
  t.cutOff = [](QmkExpr* node, QmkExpr* walkRoot) {
    // A nonzero answer passes over the node and all below it. The root is exempted here so that a
    // walk can still be started at such a list.
    return node != walkRoot && node->ArgCount() > 0 && IsLeaf(node->Args(0), "skip") ? 1 : 0;
  };
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  // The cut-off list is not offered either, so the predicate is asked before the offer and not
  // just before the arguments.
  EXPECT_EQ(OffersOf("T"), (Strings{"(a (skip b) c)", "a", "c"}));
  delete root;
}

TEST_F(WalkerTest, OfferSetsTheCurrentValuesAndKeepsThem) {
  QmkExprOper* root = List({Leaf("a")});
  QmkTokenList messages;
  QmkExpr* seen = nullptr;
  QmkTransform* top = nullptr;
  ScriptTrans t("T", [&](ScriptTrans&, QmkExpr* n, int, QmkTokenList& m, QmkExpr**) -> int {
    // The current node and message list are set before the body runs, so code called from a
    // transformation can rely on them.
    EXPECT_EQ(QmkCurrentExpr, n);
    EXPECT_EQ(QmkCurrentMessages, &m);
    seen = n;
    top = QmkTransformStack.Top();
    return QMK_TRANS_NOT_APPLICABLE;
  });
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  EXPECT_EQ(top, &t);
  // These values outlive the walk and still name the last node offered, whereas the transformation
  // stack is empty again. They must not be followed once the tree is deleted.
  EXPECT_EQ(QmkCurrentExpr, seen);
  EXPECT_TRUE(IsLeaf(QmkCurrentExpr, "a"));
  EXPECT_EQ(QmkCurrentMessages, &messages);
  EXPECT_EQ(QmkTransformStack.Top(), nullptr);
  delete root;
}

TEST_F(WalkerTest, ResultNodeIsTheBranchPointOfAChangeOrTheNodeItself) {
  QmkExprOper* root = List({Leaf("a"), List({Leaf("b")})});
  QmkExpr* inner = root->Args(1);
  QmkExpr* b = inner->Args(0);
  QmkTokenList messages;
  ScriptTrans replace("R", MatchThen(LeafIs("b"), [](QmkExpr* n) { delete n->ReplThis(Leaf("b2")); }));
  // A value that no node can have. The call has to store its own result over it and must not take
  // it for one that the transformation left.
  QmkExpr* result = reinterpret_cast<QmkExpr*>(1);
  // Applying: b was cut off from its parent, which is the branch point.
  EXPECT_EQ(replace.SearchTransform(b, 1, messages, &result), 0);
  // The old leaf is deleted by now, so its former parent is the nearest node that the caller can
  // still use.
  EXPECT_EQ(result, inner);
  // Not applying, or nothing changed: the node itself.
  QmkExpr* b2 = inner->Args(0);
  ScriptTrans keep("K", MatchThen(LeafIs("b2"), nullptr));
  EXPECT_EQ(keep.SearchTransform(b2, 1, messages, &result), 0);
  EXPECT_EQ(result, b2);
  EXPECT_EQ(keep.SearchTransform(b2, 0, messages, &result), 0);
  EXPECT_EQ(result, b2);
  // A result left by the transformation stays.
  QmkExpr* chosen = root->Args(0);
  // Any node other than the one offered serves here, since it shows that the choice of the
  // transformation is not overwritten.
  ScriptTrans chooser("C", [chosen](ScriptTrans&, QmkExpr*, int, QmkTokenList&, QmkExpr** r) -> int {
    *r = chosen;
    return 0;
  });
  EXPECT_EQ(chooser.SearchTransform(b2, 1, messages, &result), 0);
  EXPECT_EQ(result, chosen);
  // ApplyAll: the tree when it is still whole.
  EXPECT_EQ(keep.ApplyAll(root, 1, messages, &result), 0);
  EXPECT_EQ(result, root);
  delete root;
}

TEST_F(WalkerTest, TransformationStackLimitGivesSixtySevenWithAPositionedSevereMessage) {
  QmkExpr* leaf = Leaf("a");
  leaf->OwnTokens().Append(Tok(TK_USER_DEFD_WORD, "A", 3, 7));
  int deepest = 0;
  ScriptTrans t("T");
  t.logOffers = 0;
  t.body = [&deepest](ScriptTrans& self, QmkExpr* n, int apply, QmkTokenList& m, QmkExpr**) -> int {
    deepest = QmkTransformStack.depth;
    // Offers the same node to the same transformation again, so that the limit is the only thing
    // that ends the recursion.
    return self.SearchTransform(n, apply, m, nullptr);
  };
  QmkTokenList messages;
  EXPECT_EQ(t.SearchTransform(leaf, 1, messages, nullptr), QMK_TRANS_STACK_LIMIT);
  // The body still runs with the stack full; it is the next offer, one beyond kSize, that is
  // refused.
  EXPECT_EQ(deepest, QmkTransformStackType::kSize);
  // The code passes back through all the nested calls, but the message is added only once, where
  // the limit was hit.
  ASSERT_EQ(messages.Count(), 1);
  EXPECT_EQ(messages.First()->kind, MSG_SEVERE);
  EXPECT_STREQ(messages.First()->text.c_str(), "QmkTransform::SearchTransform: transformation stack limit exceeded");
  EXPECT_EQ(messages.First()->range.begin, QmkTxtPosn::Make(3, 1, 7));
  delete leaf;
}

TEST_F(WalkerTest, TreeDeeperThanTheWalkPathGivesSixtySeven) {
  QmkExpr* root = Leaf("bottom");
  // Each round wraps the tree in one more list, ten more than the path has entries, so the walk
  // runs out of path before it reaches the leaf.
  for (int i = 0; i < QmkExprPath::kSize + 10; i++) root = List({root});
  ScriptTrans t("T");
  t.logOffers = 0;
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), QMK_TRANS_STACK_LIMIT);
  ASSERT_EQ(messages.Count(), 1);
  // The code is the same as for the transformation stack; the text tells which of the two limits
  // was hit.
  EXPECT_STREQ(messages.First()->text.c_str(), "QmkExprPath::Add: expr stack overflow");
  delete root;
}

TEST_F(WalkerTest, AppliedMapCountsAcrossWalksAndSkipsQuietMatches) {
  QmkExprOper* tree1 = List({Leaf("x"), Leaf("x")});
  QmkExprOper* tree2 = List({Leaf("y"), Leaf("x")});
  ScriptTrans t("CountX", MatchThen(LeafIs("x"), nullptr));
  ScriptTrans quiet("Quiet", [](ScriptTrans& self, QmkExpr*, int, QmkTokenList&, QmkExpr**) -> int {
    // The argument 1 marks the match as quiet: it succeeds on each node of the tree and leaves no
    // entry in the map.
    self.WillTransform(1);
    return 0;
  });
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(tree1, 1, messages, nullptr), 0);
  EXPECT_EQ(quiet.ApplyAll(tree1, 1, messages, nullptr), 0);
  EXPECT_EQ(t.ApplyAll(tree2, 1, messages, nullptr), 0);
  ASSERT_EQ(QmkAppliedTransformations.count, 1);
  EXPECT_EQ(QmkAppliedTransformations.entries[0].name, "CountX");
  // Two matches in the first tree and one in the second, added up under one name.
  EXPECT_EQ(QmkAppliedTransformations.entries[0].count, 3);
  // conv-info is off: no information messages.
  EXPECT_TRUE(messages.IsEmpty());
  delete tree1;
  delete tree2;
}

TEST_F(WalkerTest, ConvInfoReportsAppliedOrFoundWithTheFirstLineOfTheDescription) {
  QmkExpr* leaf = Leaf("x");
  leaf->OwnTokens().Append(Tok(TK_USER_DEFD_WORD, "X", 9, 11));
  QmkExprOper* root = List({leaf});
  ScriptTrans t("Info", MatchThen(LeafIs("x"), nullptr), "First line\nsecond line");
  QmkConvInfo = 1;
  for (int findOnly : {0, 1}) {
    QmkFindOnly = findOnly;
    // A fresh list for each round, so that exactly one message is expected both times.
    QmkTokenList messages;
    // Looking only for matches goes with the apply switch off: the first round passes 1, the
    // second 0. The message needs just the match, so it comes either way.
    EXPECT_EQ(t.ApplyAll(root, !findOnly, messages, nullptr), 0);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.First()->kind, MSG_INFO);
    EXPECT_STREQ(messages.First()->text.c_str(),
                 findOnly ? "Found Info (First line)" : "Applied Info (First line)");
    EXPECT_EQ(messages.First()->range.begin, QmkTxtPosn::Make(9, 1, 11));
  }
  delete root;
}

TEST_F(WalkerTest, FullAppliedMapReportsTheNewNameAndStillRuns) {
  QmkExpr* leaf = Leaf("x");
  QmkTokenList messages;
  for (int i = 0; i < QmkAppliedTransformationsType::kSize; i++) {
    // Each instance has a name of its own and so takes a new entry, until the map is exactly full
    // without an error.
    ScriptTrans t(VFormat("T%d", i).c_str(), MatchThen(LeafIs("x"), nullptr));
    t.logOffers = 0;
    EXPECT_EQ(t.SearchTransform(leaf, 1, messages, nullptr), 0);
  }
  EXPECT_TRUE(ErrorTexts().empty());
  ScriptTrans extra("Extra", MatchThen(LeafIs("x"), nullptr));
  // A full map costs only the count: the offer still answers 0, and the problem goes to the error
  // hook, not into the messages.
  EXPECT_EQ(extra.SearchTransform(leaf, 1, messages, nullptr), 0);
  EXPECT_EQ(ErrorTexts(), Strings{"SEVERE ERROR: QmkTransform::WillTransform: too many transformations in a map"});
  EXPECT_EQ(QmkAppliedTransformations.count, QmkAppliedTransformationsType::kSize);
  delete leaf;
}

namespace {

// A script transformation with operation lists.
class ListedTrans : public ScriptTrans {
public:
  using ScriptTrans::ScriptTrans;
  // The operations whose nodes are offered; nodes of other operations are walked through without
  // an offer.
  QmkOperSet triggers;
  QmkOperSet required;
  // Requires answers null while this is false, which means that the walk has no precondition.
  bool hasRequired = false;
  const QmkOperSet* Triggers() const override { return &triggers; }
  const QmkOperSet* Requires() const override { return hasRequired ? &required : nullptr; }
  // Clone has to be overridden again, or a copy would be a plain ScriptTrans without the operation
  // lists.
  QmkTransform* Clone() const override { return new ListedTrans(*this); }
};

// The quotes are part of the literal's text, so they also appear in the labels and in comparisons
// with Image.
QmkExpr* Literal(const char* text) { return new QmkStrConst(VFormat("\"%s\"", text)); }

}  // namespace

TEST_F(WalkerTest, ListedOperationsAreOfferedAlsoWhereAnEarlierMatchOfTheWalkAddedThem) {
  QmkExprOper* later = List({Leaf("c"), Leaf("d")});
  QmkExprOper* root = List({Leaf("a"), List({Leaf("b"), Literal("x")}), later});
  // The summaries: the list without a literal lacks its bit until one is
  // attached below it, and the root holds every bit of its subtree.
  EXPECT_EQ(later->OpsBelow() & QmkOperBit(STR_CONST), 0u);
  EXPECT_NE(root->OpsBelow() & QmkOperBit(STR_CONST), 0u);
  // Only "x" matches. If the added "y" matched too, each match would put another literal into the
  // list still being walked.
  ListedTrans t("T", MatchThen([](QmkExpr* n) { return n->Oper() == STR_CONST && n->Image() == "\"x\""; },
                               [later](QmkExpr*) { later->AddArg(List({Literal("y")})); }));
  t.triggers = QmkOperSet{STR_CONST};
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  // Only literals are offered; the one added to a list that held none is
  // found by the same walk.
  EXPECT_EQ(OffersOf("T"), (Strings{"\"x\"", "\"y\""}));
  // Attaching the literal two levels down has brought its bit up into the summary of this list.
  // The walk reads the summary when it gets there; one taken at the start would have ruled the
  // list out.
  EXPECT_NE(later->OpsBelow() & QmkOperBit(STR_CONST), 0u);
  EXPECT_TRUE(QmkTreeMayHold(later, t.triggers));
  delete root;
}

TEST_F(WalkerTest, SummariesOfArgumentsLeaveOutTheNodeAndFollowAChangedOperation) {
  // STMT_MOVE_WITH_CONV has 4 slots, STMT_MOVE 2.
  QmkExprOper* move = new QmkExprOper(STMT_MOVE_WITH_CONV, Leaf("d"), Leaf("e"), new QmkNullExpr, new QmkNullExpr);
  QmkExprOper* inner = List({Literal("x")});
  QmkExprOper* root = List({move, List({inner})});
  // A node's own operation is in its summary, not in that of its arguments,
  // unless a node of the same operation stands below it.
  EXPECT_NE(move->OpsBelow() & QmkOperBit(STMT_MOVE_WITH_CONV), 0u);
  // Below the statement stand only two leaves and two null nodes, so its own operation is not
  // found there.
  EXPECT_EQ(move->OpsUnder() & QmkOperBit(STMT_MOVE_WITH_CONV), 0u);
  EXPECT_EQ(inner->OpsUnder() & QmkOperBit(EX_LIST), 0u);
  EXPECT_NE(root->OpsUnder() & QmkOperBit(EX_LIST), 0u);
  EXPECT_NE(root->OpsUnder() & QmkOperBit(STR_CONST), 0u);
  // A node that takes another operation brings it into the summaries above.
  EXPECT_EQ(root->OpsUnder() & QmkOperBit(STMT_MOVE), 0u);
  // Four slots shrink to two: the old arguments 0 and 1 stay, which is why the statement is
  // labelled "(d e)" below.
  move->SetOper(STMT_MOVE, 0, 1);
  EXPECT_NE(root->OpsUnder() & QmkOperBit(STMT_MOVE), 0u);
  // A predicate that accepts nothing makes the walk a pure record of offers, with the tree left as
  // it is.
  ListedTrans moves("Moves", MatchThen([](QmkExpr*) { return false; }, nullptr));
  moves.triggers = QmkOperSet{STMT_MOVE};
  ListedTrans lists("Lists", MatchThen([](QmkExpr*) { return false; }, nullptr));
  lists.triggers = QmkOperSet{EX_LIST};
  QmkTokenList messages;
  EXPECT_EQ(moves.ApplyAll(root, 1, messages, nullptr), 0);
  EXPECT_EQ(lists.ApplyAll(root, 1, messages, nullptr), 0);
  // The lists nested in lists are offered; the changed statement is found.
  EXPECT_EQ(OffersOf("Moves"), (Strings{"(d e)"}));
  // The root is offered as well, since its own operation counts. The statement and the literal
  // appear only inside labels because their operations are not in the list.
  EXPECT_EQ(OffersOf("Lists"), (Strings{"((d e) ((\"x\")))", "((\"x\"))", "(\"x\")"}));
  delete root;
}

TEST_F(WalkerTest, ATreeWithoutARequiredOperationAboveOrBelowIsNotWalked) {
  QmkExprOper* inner = List({Leaf("b"), Literal("x")});
  QmkExprOper* root = List({Leaf("a"), inner});
  ListedTrans t("T");
  t.triggers = QmkOperSet{STR_CONST};
  t.hasRequired = true;
  // The tree holds the literal that would be offered but no STMT_MOVE, so the walk is given up
  // before its first offer.
  t.required = QmkOperSet{STMT_MOVE};
  QmkTokenList messages;
  EXPECT_EQ(t.ApplyAll(root, 1, messages, nullptr), 0);
  EXPECT_EQ(t.ApplyAll(inner, 1, messages, nullptr), 0);
  EXPECT_EQ(OffersOf("T"), Strings{});
  // The operation a match needs may stand above the walk's root.
  auto* move = new QmkExprOper(STMT_MOVE);
  root->AddArg(move);
  // The new statement is a sibling of the inner list, not an ancestor: the root above both is what
  // shows that the operation is there. Its literal "y" lies outside the walked tree.
  move->SetArg(0, List({Literal("y")}));
  EXPECT_EQ(t.ApplyAll(inner, 1, messages, nullptr), 0);
  // The required operation decides only whether the walk takes place. The offers still come from
  // the inner list alone, so "y" is not among them.
  EXPECT_EQ(OffersOf("T"), Strings{"\"x\""});
  delete root;
}
