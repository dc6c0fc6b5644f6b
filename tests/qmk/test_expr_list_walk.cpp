// List joining, null arguments, walks and named walkers, searches, paths and links.
#include <sstream>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "qmk/link.h"
#include "tests/qmk/tree_support.h"

namespace {

using ListWalkTest = TreeTest;

// The caller owns the list, which holds one INT_NUM_CONST for each value in the given order.
QmkExprOper* MakeList(std::vector<int64_t> values, int op = EX_LIST) {
  auto* list = new QmkExprOper(op);
  for (int64_t v : values) list->AddArg(new QmkIntNumConst(v));
  return list;
}

std::vector<int64_t> Values(const QmkExpr* list) {
  std::vector<int64_t> values;
  for (int i = 0; i < list->ArgCount(); i++)
    values.push_back(list->Args(i)->Oper() == INT_NUM_CONST ? list->Args(i)->IntValue() : -100);
  return values;
}

}  // namespace

// ---------------------------------------------------------------------------
// QmkListExpr

TEST_F(ListWalkTest, ListExprJoinsDropsAndMerges) {
  // Joining nothing with nothing makes no empty list.
  EXPECT_EQ(QmkListExpr(EX_LIST, nullptr, nullptr), nullptr);

  QmkExpr* x = new QmkIntNumConst(1);
  // A single element is still wrapped in a new list. The list owns it from then on, so deleting r
  // is enough.
  QmkExpr* r = QmkListExpr(EX_LIST, nullptr, x);
  EXPECT_EQ(r->Oper(), EX_LIST);
  EXPECT_EQ(Values(r), std::vector<int64_t>{1});
  delete r;
  x = new QmkIntNumConst(2);
  r = QmkListExpr(EX_LIST, x, new QmkNullExpr);
  // A NULL_NODE counts as no element, so the list holds the 2 alone.
  EXPECT_EQ(Values(r), std::vector<int64_t>{2});
  delete r;

  // Two NULL_NODEs: the second is deleted, the first returned.
  QmkExpr* n1 = new QmkNullExpr;
  EXPECT_EQ(QmkListExpr(EX_LIST, n1, new QmkNullExpr), n1);
  // NULL_NODE first, a list second: the list itself comes back.
  QmkExprOper* l = MakeList({5, 6});
  // The null node adds no element; the later comparison finds only the literals in the list.
  EXPECT_EQ(QmkListExpr(EX_LIST, n1, l), l);

  // Lists of the operation are extended at the right end.
  EXPECT_EQ(QmkListExpr(EX_LIST, l, new QmkIntNumConst(7)), l);
  // An element joined in front of a list goes to its left end, so the same list grows on both
  // sides: 5 6, then 5 6 7, then 4 5 6 7.
  EXPECT_EQ(QmkListExpr(EX_LIST, new QmkIntNumConst(4), l), l);
  EXPECT_EQ(Values(l), (std::vector<int64_t>{4, 5, 6, 7}));

  // A list of another list operation is one element.
  QmkExprOper* other = MakeList({9}, STMT_LIST);
  r = QmkListExpr(EX_LIST, other, new QmkIntNumConst(3));
  EXPECT_EQ(r->ArgCount(), 2);
  // The STMT_LIST is kept whole as the first argument; its 9 is not merged into the new EX_LIST.
  EXPECT_EQ(r->Args(0), other);
  delete r;
  delete l;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ListWalkTest, ListExprMergesListsWithTheirTokens) {
  QmkExprOper* a = MakeList({1, 2, 3});
  QmkExprOper* b = MakeList({4, 5, 6, 7});
  // Tokens are put in front of the first and third element of b. As a already has three elements,
  // slot i of b becomes slot 3 + i, so they must turn up in slots 3 and 5.
  b->ArgSlots(0)->headTokens.Append(Tok(SEP_COMMA, ","));
  b->ArgSlots(2)->headTokens.Append(Tok(CM_COMMENT, "* six"));
  RecordEvents();
  EXPECT_EQ(QmkListExpr(EX_LIST, a, b), a);
  // The hook is taken off before the checks and the deletion, so the events are those of the join
  // alone.
  QmkTreeHook = nullptr;
  EXPECT_EQ(Values(a), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(a->ArgSlots(3)->headTokens.First()->text, ",");
  EXPECT_EQ(a->ArgSlots(5)->headTokens.First()->text, "* six");
  EXPECT_TRUE(a->ArgSlots(4)->headTokens.IsEmpty());
  EXPECT_EQ(a->Args(6)->Parent(), a);
  // Four elements move and each causes two events.
  EXPECT_EQ(Events().size(), 8u) << "each moved element: a slot opened and attached";
  delete a;

  // Joining under an operation that is no list is reported and still done.
  QmkExpr* first = new QmkIntNumConst(1);
  first->OwnTokens().Append(Tok(TK_INT_NUM_LIT, "1", 8, 12));
  QmkExpr* r = QmkListExpr(STMT_MOVE, first, new QmkIntNumConst(2));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].kind, MSG_SEVERE);
  EXPECT_EQ(Messages()[0].text, "QmkListExpr: oper STMT_MOVE is not a list oper");
  EXPECT_EQ(Messages()[0].posn, QmkTxtPosn::Make(8, 1, 12));
  EXPECT_EQ(r->Oper(), STMT_MOVE);
  // Despite the message both operands are kept as arguments, so the caller loses nothing and has
  // one tree to delete.
  EXPECT_EQ(r->ArgCount(), 2);
  delete r;
}

TEST_F(ListWalkTest, SetArgToListGrowsTheSlotsList) {
  auto* stop = new QmkExprOper(STMT_STOP);
  stop->ArgSlots(1)->headTokens.Append(Tok(SEP_SPACE, " "));
  // The first call finds the slot empty and puts a list there; the second extends that list
  // instead of replacing it.
  stop->SetArgToList(1, EX_LIST, new QmkIntNumConst(1));
  stop->SetArgToList(1, EX_LIST, new QmkIntNumConst(2));
  ASSERT_EQ(stop->Args(1)->Oper(), EX_LIST);
  EXPECT_EQ(Values(stop->Args(1)), (std::vector<int64_t>{1, 2}));
  // The token that stood in front of the slot survives both calls.
  EXPECT_EQ(stop->ArgSlots(1)->headTokens.Count(), 1);
  delete stop;
}

TEST_F(ListWalkTest, FillNullArgsLeavesNoEmptySlot) {
  QmkExpr* root = nullptr;
  // The root pointer is passed by reference, so a null root can itself be replaced by a null node.
  QmkFillNullArgs(root);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Oper(), NULL_NODE);
  delete root;

  // Only the first slot of the file is filled, and the program inside the list has none filled.
  root = new QmkExprOper(COBOL_FILE, new QmkExprOper(COBOL_PROGRAM_LIST, new QmkExprOper(COBOL_PROGRAM)), nullptr,
                         nullptr, nullptr);
  QmkFillNullArgs(root);
  int empty = 0, nulls = 0;
  struct Count {
    int* empty;
    int* nulls;
  } count{&empty, &nulls};
  WalkTheTree(root, &count, [](QmkExpr* n, void* ctx) {
    auto* c = static_cast<Count*>(ctx);
    // The comparison adds 1 for each slot that is still empty in the visited node, so the total
    // must stay 0 after the filling.
    for (int i = 0; i < n->ArgCount(); i++) *c->empty += n->Args(i) == nullptr;
    *c->nulls += n->Oper() == NULL_NODE;
    return int(QMK_WALK_CONTINUE);
  });
  EXPECT_EQ(empty, 0);
  // Three null nodes come from the empty slots of COBOL_FILE and seven from COBOL_PROGRAM.
  EXPECT_EQ(nulls, 3 + 7);
  EXPECT_EQ(root->Args(0)->ArgCount(), 1) << "lists get no slots";
  delete root;
}

// Filling a tree gives it what a SetArg of a fresh null node on each empty
// slot in walk order gives: the same nodes in the same order, parents,
// heights, operation summaries and count of edits.
TEST_F(ListWalkTest, FillNullArgsAttachesAsSetArgDoes) {
  // Called once for each way of filling, so both start from equal trees that share no nodes.
  auto build = [] {
    return new QmkExprOper(COBOL_FILE, new QmkExprOper(COBOL_PROGRAM_LIST, new QmkExprOper(COBOL_PROGRAM)),
                           new QmkExprOper(STMT_STOP), nullptr, new QmkExprOper(SYMBOL_TABLE_ELT_LIST));
  };
  struct Shape {
    std::vector<std::vector<uint64_t>> nodes;
    uint64_t edits;
  };
  auto fill = [&](bool bySetArg) {
    QmkExpr* root = build();
    // Both readings are taken after the tree is built, so only the filling is compared and not the
    // construction.
    const uint64_t before = QmkTreeEdits;
    const int32_t first = QmkNodeCounter;
    if (bySetArg) {
      WalkTheTree(root, nullptr, [](QmkExpr* n, void*) {
        // The callback runs on a node before the walk goes down into it, so the slots are filled
        // in the order in which the walk meets them.
        for (int i = 0; i < n->ArgCount(); i++)
          if (n->ArgSlots(i) && !n->ArgSlots(i)->Arg()) n->SetArg(i, new QmkNullExpr, -1, 0);
        return int(QMK_WALK_CONTINUE);
      });
    } else {
      QmkFillNullArgs(root);
    }
    Shape shape{{}, QmkTreeEdits - before};
    WalkTheTree(root, &shape, [](QmkExpr* n, void* ctx) {
      // One row per node in walk order. The 2 is added to FindMe so that a result of -1 does not
      // wrap to a huge number in the unsigned column.
      static_cast<Shape*>(ctx)->nodes.push_back({uint64_t(n->Oper()), uint64_t(n->NodeIndex()),
                                                 uint64_t(n->Height()), n->OpsBelow(), uint64_t(n->FindMe() + 2)});
      return int(QMK_WALK_CONTINUE);
    });
    // The second tree is built later and has higher indexes, so they are taken relative to the
    // counter before the filling. For nodes made earlier the unsigned subtraction wraps, but in
    // the same way for both trees.
    for (auto& node : shape.nodes) node[1] -= uint64_t(first);
    delete root;
    return shape;
  };
  const Shape reference = fill(true);
  const Shape filled = fill(false);
  EXPECT_EQ(filled.nodes, reference.nodes);
  EXPECT_EQ(filled.edits, reference.edits);
}

// ---------------------------------------------------------------------------
// Walks

namespace {

// The context of the walks below: a record of the visited nodes and a function that chooses the
// return code for each.
struct Visit {
  std::vector<int64_t> seen;
  std::function<int(QmkExpr*)> decide;
};

int Record(QmkExpr* n, void* ctx) {
  auto* v = static_cast<Visit*>(ctx);
  // Literals are recorded by value and other nodes by their negated operation, so one list of
  // numbers shows both the kind of node and the order.
  v->seen.push_back(n->Oper() == INT_NUM_CONST ? n->IntValue() : -n->Oper());
  return v->decide(n);
}

}  // namespace

TEST_F(ListWalkTest, WalkTheTreeReturnCodes) {
  // EX_LIST(1, STMT_LIST(2, 3), 4)
  auto* inner = MakeList({2, 3}, STMT_LIST);
  auto* tree = new QmkExprOper(EX_LIST, new QmkIntNumConst(1), inner, new QmkIntNumConst(4));

  Visit all{{}, [](QmkExpr*) { return 1; }};
  EXPECT_EQ(WalkTheTree(tree, &all, Record), 1);
  // A node comes before its arguments, and the arguments run from left to right.
  EXPECT_EQ(all.seen, (std::vector<int64_t>{-EX_LIST, 1, -STMT_LIST, 2, 3, 4}));

  Visit skip{{}, [](QmkExpr* n) { return n->Oper() == STMT_LIST ? 2 : 1; }};
  // Code 2 leaves out the arguments of the node only: the walk goes on with the 4 behind it and
  // still ends with 1.
  EXPECT_EQ(WalkTheTree(tree, &skip, Record), 1);
  EXPECT_EQ(skip.seen, (std::vector<int64_t>{-EX_LIST, 1, -STMT_LIST, 4}));
  EXPECT_EQ(WalkTheTree(inner, &skip, Record), 2) << "the callback's code on a skipped node";

  Visit stop{{}, [](QmkExpr* n) { return n->Oper() == INT_NUM_CONST && n->IntValue() == 2 ? 4 : 1; }};
  // Code 4 ends the whole walk at once and becomes its result, so neither 3 nor 4 is visited.
  EXPECT_EQ(WalkTheTree(tree, &stop, Record), 4);
  EXPECT_EQ(stop.seen, (std::vector<int64_t>{-EX_LIST, 1, -STMT_LIST, 2}));

  // A callback that replaces its node asks for the same index again.
  Visit replace{{}, [](QmkExpr* n) {
                  if (n->Oper() == INT_NUM_CONST && n->IntValue() == 3) {
                    // ReplThis hands back the node that was taken out, and the callback deletes
                    // it. Code 3 then makes the walk visit the new node at the same index, so 3 is
                    // followed by 30. The 30 gets code 1, which ends the repetition.
                    delete n->ReplThis(new QmkIntNumConst(30));
                    return 3;
                  }
                  return 1;
                }};
  WalkTheTree(tree, &replace, Record);
  EXPECT_EQ(replace.seen, (std::vector<int64_t>{-EX_LIST, 1, -STMT_LIST, 2, 3, 30, 4}));
  // A null tree gives 2 without a call of the callback.
  EXPECT_EQ(WalkTheTree(nullptr, &all, Record), 2);

  // A callback that walks a deep tree of its own (whose path outgrows what
  // the outer walk has used) and then lets the outer walk go on.
  QmkExpr* deep = new QmkIntNumConst(7);
  // 500 lists nested around one literal make 501 nodes, with the literal visited last.
  for (int i = 0; i < 500; i++) deep = new QmkExprOper(EX_LIST, deep);
  Visit deepSeen{{}, [](QmkExpr*) { return 1; }};
  Visit nested{{}, [&](QmkExpr* n) {
                 if (n->Oper() == STMT_LIST) {
                   EXPECT_EQ(WalkTheTree(deep, &deepSeen, Record), 1);
                 }
                 return 1;
               }};
  EXPECT_EQ(WalkTheTree(tree, &nested, Record), 1);
  // The outer walk continues behind the inner one as if nothing had happened. The 30 is left from
  // the replacement above.
  EXPECT_EQ(nested.seen, (std::vector<int64_t>{-EX_LIST, 1, -STMT_LIST, 2, 30, 4}));
  ASSERT_EQ(deepSeen.seen.size(), 501u);
  EXPECT_EQ(deepSeen.seen.back(), 7);
  delete deep;
  delete tree;
}

TEST_F(ListWalkTest, NamedWalkVisitsTokensInSourceOrder) {
  // MOVE 1 TO 2 .   with the tokens in front of each argument in its slot
  auto* move = new QmkExprOper(STMT_MOVE, new QmkIntNumConst(1), new QmkIntNumConst(2));
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE"));
  move->Args(0)->OwnTokens().Append(Tok(TK_INT_NUM_LIT, "1"));
  move->ArgSlots(1)->headTokens.Append(Tok(RW_TO, "TO"));
  move->Args(1)->OwnTokens().Append(Tok(TK_INT_NUM_LIT, "2"));
  // A node's own tokens come after its last argument, which is the right place for the closing
  // dot.
  move->OwnTokens().Append(Tok(SEP_DOT, "."));
  struct Trace {
    std::string text;
  } trace;
  // The first callback runs on entering a node, the second on leaving it, and the third once for
  // each token list in between.
  int r = QmkWalk(
      move, &trace, "Test",
      [](QmkExpr* n, QmkExpr*, void* c) {
        static_cast<Trace*>(c)->text += std::string("<") + QmkOperName(n->Oper());
        return 1;
      },
      [](QmkExpr*, QmkExpr*, void* c) {
        static_cast<Trace*>(c)->text += ">";
        return 1;
      },
      [](QmkTokenList& tokens, QmkExpr*, QmkExpr*, void* c) {
        for (QmkToken* t : tokens) static_cast<Trace*>(c)->text += std::string(" ") + t->text.c_str();
        return 1;
      });
  EXPECT_EQ(r, 1);
  // The brackets show the nesting: each literal's token lies inside its own pair, MOVE and TO
  // stand in front of the argument whose slot holds them, and the dot comes just before the outer
  // pair closes.
  EXPECT_EQ(trace.text, "<STMT_MOVE MOVE<INT_NUM_CONST 1> TO<INT_NUM_CONST 2> .>");
  // A null tree gives 0 here, unlike WalkTheTree, and all three visitors may be null.
  EXPECT_EQ(QmkWalk(nullptr, nullptr, "Test", nullptr, nullptr, nullptr), 0);

  // The after-visitor runs also when the before-visitor skips.
  trace.text.clear();
  QmkWalk(
      move, &trace, "Test", [](QmkExpr*, QmkExpr*, void*) { return 2; }, nullptr, nullptr);
  EXPECT_EQ(trace.text, "");
  int afterCalls = 0;
  QmkWalk(
      move, &afterCalls, "Test", [](QmkExpr*, QmkExpr*, void*) { return 2; },
      [](QmkExpr*, QmkExpr*, void* c) {
        ++*static_cast<int*>(c);
        return 1;
      },
      nullptr);
  // Exactly one call, for the root: skipping it keeps the walk away from both literals.
  EXPECT_EQ(afterCalls, 1);
  delete move;
}

TEST_F(ListWalkTest, SrcPosnBegSkipsSpacesAndComments) {
  auto* move = new QmkExprOper(STMT_MOVE, new QmkIntNumConst(1), new QmkIntNumConst(2));
  move->ArgSlots(0)->headTokens.Append(Tok(SEP_SPACE, " ", 2, 1));
  move->ArgSlots(0)->headTokens.Append(Tok(CM_COMMENT, "*", 2, 6));
  move->ArgSlots(0)->headTokens.Append(Tok(CM_PERSISTENT, "x", 3, 6));
  move->ArgSlots(0)->headTokens.Append(Tok(SEP_SEMI, ";", 3, 8));
  QmkTxtPosn posn;
  // So far there are only a space, two kinds of comment and a semicolon, and none of them counts
  // as a beginning. The result is the empty position.
  EXPECT_EQ(QmkSrcPosnBegWalker(move, posn), QmkTxtPosn());
  move->Args(0)->OwnTokens().Append(Tok(TK_INT_NUM_LIT, "1", 4, 16));
  move->ArgSlots(1)->headTokens.Append(Tok(RW_TO, "TO", 4, 18));
  // The literal's own token at column 16 comes before TO in the walk, so it is the first one that
  // counts.
  EXPECT_EQ(QmkSrcPosnBegWalker(move, posn), QmkTxtPosn::Make(4, 1, 16));
  EXPECT_EQ(posn, QmkTxtPosn::Make(4, 1, 16));
  // MOVE stands in the slot in front of the literal, so the walk meets it first and the beginning
  // moves from column 16 to 11.
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE", 4, 11));
  EXPECT_EQ(QmkSrcPosnBegWalker(move), QmkTxtPosn::Make(4, 1, 11));
  delete move;
}

TEST_F(ListWalkTest, ResetFromSrcWalkerStopsBelowNegativeSlots) {
  // STMT_LIST( STMT_MOVE(1, 2), STMT_MOVE(3, 4) ), all from the source
  auto* keep = new QmkExprOper(STMT_MOVE, new QmkIntNumConst(1), new QmkIntNumConst(2));
  auto* reset = new QmkExprOper(STMT_MOVE, new QmkIntNumConst(3), new QmkIntNumConst(4));
  auto* list = new QmkExprOper(STMT_LIST, keep, reset);
  auto* holder = new QmkExprOper(SENTENCE, list);
  // Gives each node and slot the state 1, so that a 0 found later can only come from the reset.
  WalkTheTree(holder, nullptr, [](QmkExpr* n, void*) {
    n->SetOriginState(1);
    for (int i = 0; i < n->ArgCount(); i++) n->ArgSlots(i)->SetState(1);
    return 1;
  });
  // This slot holds the first MOVE and is the barrier the walk must respect.
  list->ArgSlots(0)->SetState(-1);
  EXPECT_EQ(ResetFromSrcWalker(list), list);
  EXPECT_EQ(holder->ArgSlots(0)->State(), 1) << "the slot that holds the walk root";
  EXPECT_EQ(list->OriginState(), 0);
  EXPECT_EQ(list->ArgSlots(0)->State(), -1);
  // The node in the negative slot is still reset itself; only its own slots and arguments are left
  // alone.
  EXPECT_EQ(keep->OriginState(), 0);
  EXPECT_EQ(keep->ArgSlots(0)->State(), 1) << "nothing below a negative slot is visited";
  EXPECT_EQ(keep->Args(0)->OriginState(), 1);
  EXPECT_EQ(list->ArgSlots(1)->State(), 0);
  EXPECT_EQ(reset->ArgSlots(1)->State(), 0);
  EXPECT_EQ(reset->Args(1)->OriginState(), 0);
  // The holder lies above the node where the walk started and keeps its state.
  EXPECT_EQ(holder->OriginState(), 1);
  delete holder;
}

TEST_F(ListWalkTest, TokenWalkersMoveAndDropTokens) {
  auto* move = new QmkExprOper(STMT_MOVE, new QmkIntNumConst(1), new QmkIntNumConst(2));
  move->ArgSlots(0)->headTokens.Append(Tok(CM_COMMENT, "*a"));
  move->ArgSlots(0)->headTokens.Append(Tok(SEP_SPACE, " "));
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE"));
  move->ArgSlots(1)->headTokens.Append(Tok(SEP_SPACE, " "));
  move->ArgSlots(1)->headTokens.Append(Tok(CM_COMMENT, "*b"));
  move->ArgSlots(1)->headTokens.Append(Tok(RW_TO, "TO"));
  // Copied while all six tokens are still in place, so the last walker has a full tree to work on.
  QmkExpr* copy = move->Clone();

  QmkTokenList comments;
  QmkGatherCommentsWalker(move, comments);
  EXPECT_EQ(comments.Count(), 2);
  EXPECT_EQ(comments.First()->text, "*a");
  // Only the comment has left this slot; the space and TO remain.
  EXPECT_EQ(move->ArgSlots(1)->headTokens.Count(), 2);

  QmkProcessTokenWalker(move);
  // Each slot had two tokens left once the comments were gone, and the walker takes one from each.
  EXPECT_EQ(move->ArgSlots(0)->headTokens.Count(), 1);
  EXPECT_EQ(move->ArgSlots(1)->headTokens.Count(), 1);

  QmkTokenList all;
  QmkGatherTokensWalker(copy, all);
  EXPECT_EQ(all.Count(), 6);
  // The tokens are moved into the list and not copied, so the slots of the tree are left empty.
  EXPECT_TRUE(copy->ArgSlots(0)->headTokens.IsEmpty());
  delete copy;
  delete move;
}

TEST_F(ListWalkTest, RaiseCommentsWalkerLiftsLeadingComments) {
  // STMT_LIST ( STMT_MOVE(1, 2) ): the comments in front of MOVE's first
  // argument go to the list slot that holds the MOVE.
  auto* move = new QmkExprOper(STMT_MOVE, new QmkIntNumConst(1), new QmkIntNumConst(2));
  move->ArgSlots(0)->headTokens.Append(Tok(CM_COMMENT, "*1"));
  move->ArgSlots(0)->headTokens.Append(Tok(CM_COMMENT, "*2"));
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE"));
  move->ArgSlots(0)->headTokens.Append(Tok(CM_COMMENT, "*3"));
  auto* list = new QmkExprOper(STMT_LIST, move);
  // A space in the receiving slot does not prevent the lifting.
  list->ArgSlots(0)->headTokens.Append(Tok(SEP_SPACE, " "));
  QmkRaiseCommentsWalker(list);
  // The space that was there and the two comments in front of MOVE make three.
  EXPECT_EQ(list->ArgSlots(0)->headTokens.Count(), 3);
  EXPECT_EQ(move->ArgSlots(0)->headTokens.First()->text, "MOVE");
  // The lifting ends at the first token that is no comment, so *3 behind MOVE stays where it is.
  EXPECT_EQ(move->ArgSlots(0)->headTokens.Count(), 2);

  // A parent slot holding other tokens takes nothing.
  move->ArgSlots(0)->headTokens.Prepend(Tok(CM_COMMENT, "*4"));
  // IF is neither a space nor a comment, so the receiving slot is now closed and *4 has to stay
  // below.
  list->ArgSlots(0)->headTokens.Append(Tok(RW_IF, "IF"));
  QmkRaiseCommentsWalker(list);
  EXPECT_EQ(move->ArgSlots(0)->headTokens.First()->text, "*4");
  delete list;
}

// ---------------------------------------------------------------------------
// Searches and paths

TEST_F(ListWalkTest, AncestorAndDescendantSearches) {
  // COBOL_PROGRAM ( ... slot 3: DIVISION_PROCEDURE-like chain built by hand )
  auto* para = new QmkExprOper(PARA_PROC);
  auto* section = new QmkExprOper(SECTION_PROC);
  section->SetArg(2, new QmkExprOper(PARA_PROC_LIST, para));
  auto* program = new QmkExprOper(COBOL_PROGRAM);
  program->SetArg(3, new QmkExprOper(SECTION_PROC_LIST, section));
  QmkExpr* leaf = new QmkIntNumConst(1);
  // Upwards from the leaf the chain is PARA_PROC, its list, SECTION_PROC, its list, COBOL_PROGRAM.
  para->SetArg(1, leaf);

  EXPECT_EQ(QmkFindAncestorWithOper(leaf, SECTION_PROC), section);
  EXPECT_EQ(QmkFindAncestorWithOper(section, SECTION_PROC), section) << "the node itself counts";
  EXPECT_EQ(QmkFindAncestorWithOper(leaf, COBOL_FILE), nullptr);
  // The optional last argument receives the ancestor that was found.
  QmkExpr* found = nullptr;
  EXPECT_EQ(QmkHasAncestorWithOper(leaf, COBOL_PROGRAM, &found), 1);
  EXPECT_EQ(found, program);
  EXPECT_EQ(QmkHasAncestorWithOper(nullptr, COBOL_PROGRAM), 0);
  EXPECT_EQ(QmkFindDescendantWithOper(program, INT_NUM_CONST), leaf);
  EXPECT_EQ(QmkFindDescendantWithOper(program, COBOL_PROGRAM), program);
  EXPECT_EQ(QmkFindDescendantWithOper(nullptr, COBOL_PROGRAM), nullptr);
  EXPECT_EQ(QmkIsInSubtree(program, leaf), 1);
  // The order of the arguments matters: the section lies above the paragraph and not below it.
  EXPECT_EQ(QmkIsInSubtree(para, section), 0);
  // The search climbs from the leaf and ends at the first section it meets.
  EXPECT_EQ(QmkEnclosingSection(leaf), section);
  EXPECT_EQ(QmkEnclosingSection(program), nullptr);
  EXPECT_EQ(QmkEnclosingSection(program->Args(3)), nullptr) << "the program comes first";
  delete program;
}

TEST_F(ListWalkTest, IsLastInSentence) {
  // SENTENCE ( STMT_LIST ( s1, IF(cond, STMT_LIST(a, b), ELSE(c)) ) )
  auto mk = [] { return new QmkExprOper(STMT_STOP); };
  QmkExpr *s1 = mk(), *a = mk(), *b = mk(), *c = mk();
  auto* ifStmt = new QmkExprOper(STMT_IF);
  // Slot 1 takes the first branch and slot 2 the ELSE. The condition in slot 0 stays empty, as the
  // search does not need it.
  ifStmt->SetArg(1, new QmkExprOper(STMT_LIST, a, b));
  ifStmt->SetArg(2, new QmkExprOper(EX_ELSE, new QmkExprOper(STMT_LIST, c)));
  auto* sentence = new QmkExprOper(SENTENCE, new QmkExprOper(STMT_LIST, s1, ifStmt));
  // The IF is the last statement of the sentence, so the last statement of either branch counts as
  // last: b in the first and c in the ELSE.
  EXPECT_EQ(QmkIsLastInSentence(b), 1);
  EXPECT_EQ(QmkIsLastInSentence(c), 1);
  // After a comes b in the same list, and after s1 comes the IF, so neither is last.
  EXPECT_EQ(QmkIsLastInSentence(a), 0);
  EXPECT_EQ(QmkIsLastInSentence(s1), 0);
  EXPECT_EQ(QmkIsLastInSentence(sentence), 0);
  auto* loose = new QmkExprOper(STMT_LIST, mk());
  EXPECT_EQ(QmkIsLastInSentence(loose->Args(0)), 0) << "no sentence above";
  delete loose;
  delete sentence;
}

TEST_F(ListWalkTest, PathsRecordTheChainAndFindTheChangedBranch) {
  QmkExpr* leaf = new QmkIntNumConst(1);
  auto* mid = new QmkExprOper(STMT_LIST, leaf);
  auto* top = new QmkExprOper(EX_LIST, mid);
  QmkTokenList messages;
  auto* path = new QmkExprPath;
  EXPECT_EQ(path->Set(top, messages), 0);
  // The top node has no parent, so its path is empty, which shows as first and end being equal.
  EXPECT_EQ(path->first, path->end);
  EXPECT_EQ(path->FindBranch(), nullptr);

  EXPECT_EQ(path->Set(leaf, messages), 0);
  EXPECT_EQ(path->end - path->first, 2);
  // The path holds the ancestors without the node itself, nearest first: mid, then top.
  EXPECT_EQ(path->entries[path->first], mid);
  EXPECT_EQ(path->FindBranch(), leaf) << "every link holds";
  // DelThis hands back the detached leaf, which is then deleted. From here on the path ends at a
  // node that no longer exists.
  delete leaf->DelThis();
  // The link from mid to the leaf is broken while mid still hangs in top, so mid is the branch
  // that changed.
  EXPECT_EQ(path->FindBranch(), mid);

  // Add and Remove at their limits.
  path->first = path->end = 0;
  EXPECT_EQ(path->Remove(messages), 67);
  // The same node may be added again and again; Add does not ask that the entries form a chain.
  // All kSize places can be used, and the next Add fails.
  for (int i = 0; i < QmkExprPath::kSize; i++) ASSERT_EQ(path->Add(mid, messages), 0);
  // The token gives the node a position, which the overflow message must report.
  mid->OwnTokens().Append(Tok(RW_MOVE, "MOVE", 5, 7));
  EXPECT_EQ(path->Add(mid, messages), 67);
  std::vector<std::string> texts;
  for (QmkToken* m : messages) texts.push_back(m->text.c_str());
  EXPECT_EQ(texts, (std::vector<std::string>{"QmkExprPath::Remove: empty expr stack",
                                             "QmkExprPath::Add: expr stack overflow"}));
  EXPECT_EQ(messages.LastToken()->kind, MSG_SEVERE);
  EXPECT_EQ(messages.LastToken()->range.begin, QmkTxtPosn::Make(5, 1, 7));
  // The failed Add has left the path usable: one Remove takes the end from kSize to kSize - 1.
  EXPECT_EQ(path->Remove(messages), 0);
  EXPECT_EQ(path->end, QmkExprPath::kSize - 1);

  // A chain deeper than the path.
  QmkExpr* deep = new QmkNullExpr;
  QmkExpr* bottom = deep;
  // Puts kSize + 1 ancestors above the bottom node, one more than the path can hold.
  for (int i = 0; i < QmkExprPath::kSize + 1; i++) deep = new QmkExprOper(EX_LIST, deep);
  // A marker value: finding it again after the failed Set shows that the path was not touched.
  path->first = 3;
  EXPECT_EQ(path->Set(bottom, messages), 67);
  EXPECT_EQ(path->first, 3) << "unchanged";
  EXPECT_EQ(messages.LastToken()->text, "QmkExprPath::Set: expr path overflow");
  delete deep;
  delete path;
  delete top;
}

// ---------------------------------------------------------------------------
// Links

TEST_F(ListWalkTest, LinkListsKeepOrderAndTheirTicForm) {
  // These nodes live on the stack, and the lists below only point to them.
  QmkNullExpr a, b;
  QmkLinkList list;
  std::ostringstream os;
  list.PutTic(os);
  // An empty list is written as its end mark alone.
  EXPECT_EQ(os.str(), "&");
  // An index past the end is allowed and gives an unset link, with index -1 and no node.
  EXPECT_EQ(list.At(0).index, -1);
  EXPECT_EQ(list.At(0).node, nullptr);

  list.Append(QmkLink(nullptr, 5));
  list.Append(QmkLink(nullptr, 12));
  os.str("");
  list.PutTic(os);
  // Each link is written as an equals sign, its index and a colon, and the end mark follows the
  // last one.
  EXPECT_EQ(os.str(), "=5:=12:&");
  QmkLinkList read;
  std::istringstream is(os.str());
  VString error;
  EXPECT_EQ(read.GetTic(is, error), 0);
  EXPECT_EQ(read.Count(), 2);
  EXPECT_EQ(read.At(1).index, 12);
  // Reading restores the index only; the link has no node yet.
  EXPECT_EQ(read.At(1).node, nullptr);
  EXPECT_EQ(read.At(2).index, -1);

  std::istringstream bad("=3:x");
  // After a link the reader expects another one or the end mark, and the x is neither, which gives
  // 60. A broken number inside a link gives 59 instead.
  EXPECT_EQ(read.GetTic(bad, error), 60);
  EXPECT_EQ(error, "QmkLinkList::GetTic: bad list finisher");
  std::istringstream badInt("=3x:&");
  EXPECT_EQ(read.GetTic(badInt, error), 59);

  // A resolved link is written with the index of its node.
  QmkLinkList bound;
  // The index passed here is -1, so a correct number in the output can only come from the node
  // itself.
  bound.Append(QmkLink(&a, -1));
  bound.Append(QmkLink(&b, -1));
  bound.Append(QmkLink(&a, -1));
  os.str("");
  bound.PutTic(os);
  EXPECT_EQ(os.str(), "=" + std::to_string(a.NodeIndex()) + ":=" + std::to_string(b.NodeIndex()) + ":=" +
                          std::to_string(a.NodeIndex()) + ":&");
  QmkLinkList copy(bound);
  bound.Remove(&a);
  // Remove takes out every link to the node, the first and the last of the three, and leaves the
  // one to b.
  EXPECT_EQ(bound.Count(), 1);
  EXPECT_EQ(bound.At(0).node, &b);
  // The copy was made before the removal and has links of its own, so it still holds three.
  EXPECT_EQ(copy.Count(), 3);
  bound.Append(QmkLink(&a, 4));
  EXPECT_EQ(bound.At(1).node, &a) << "appending after a removal at the end";

  std::ostringstream debug;
  QmkLink(nullptr, -1).Print(debug);
  debug << ' ';
  QmkLink(&a, 7).Print(debug);
  std::ostringstream address;
  // The expected text contains the address of a, which differs from run to run, so it is formatted
  // here with the stream's own pointer output.
  address << static_cast<const void*>(&a);
  EXPECT_EQ(debug.str(), "Link(#0) Link(#7," + address.str() + ")");
  debug.str("");
  // A cleared list can be filled again from the start.
  read.Clear();
  read.Append(QmkLink(nullptr, 1));
  read.Append(QmkLink(nullptr, 2));
  read.Print(debug);
  EXPECT_EQ(debug.str(), "[Link(#1,0),Link(#2,0)]");
}
