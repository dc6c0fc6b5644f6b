// Node base, operation nodes and leaves: construction, editing, ownership,
// tree-hook events, error reports and literal images.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "tests/qmk/tree_support.h"

namespace {

using NodeTest = TreeTest;

// A MOVE statement with two integer arguments, each slot with a keyword token.
QmkExprOper* MakeMove(int64_t a = 1, int64_t b = 2) {
  // Both constants are constructed before the operation node, so on a fresh counter the move is
  // #2, the number many expected messages below spell out. The order in which the two arguments
  // are evaluated is unspecified in C++, so no test should rely on which constant is #0 and which
  // is #1.
  auto* move = new QmkExprOper(STMT_MOVE, new QmkIntNumConst(a), new QmkIntNumConst(b));
  return move;
}

// The list node is constructed first and the constants follow one by one, so on a fresh counter
// the list is #0 and argument i is #(i+1). The integer value of each constant equals its starting
// position, which lets the tests tell after an edit which argument moved where.
QmkExprOper* MakeList(int n, int op = EX_LIST) {
  auto* list = new QmkExprOper(op);
  for (int i = 0; i < n; i++) list->AddArg(new QmkIntNumConst(i));
  return list;
}

}  // namespace

TEST_F(NodeTest, IndexesAreCreationOrderAndCloneKeepsThem) {
  QmkExpr* a = new QmkNullExpr;
  QmkExpr* b = new QmkIntNumConst(5);
  EXPECT_EQ(a->NodeIndex(), 0);
  EXPECT_EQ(b->NodeIndex(), 1);
  EXPECT_EQ(a->Oper(), NULL_NODE);
  EXPECT_EQ(a->OriginState(), 0);
  EXPECT_EQ(a->GenPosn().begin, 0xFFFFFFu);
  EXPECT_EQ(a->GenPosn().end, 0xFFFFFFu);

  QmkExprOper* move = MakeMove();
  move->SetOriginState(1);
  move->SetPrintLength(37);
  move->OwnTokens().Append(Tok(SEP_DOT, "."));
  move->ArgSlots(1)->headTokens.Append(Tok(RW_TO, "TO"));
  move->ArgSlots(1)->SetState(1);
  move->ArgSlots(1)->SetValue(7);
  const int16_t lengths[] = {3, 4};
  move->SetSubdivisions(lengths, 2);
  move->columnRegister = 9;
  // The counter is read after the move and its arguments exist, so that the comparison below
  // measures the clone alone.
  int counter = QmkNodeCounter;

  auto* copy = static_cast<QmkExprOper*>(move->Clone());
  EXPECT_EQ(QmkNodeCounter, counter) << "a clone takes no new index";
  EXPECT_EQ(copy->NodeIndex(), move->NodeIndex());
  EXPECT_EQ(copy->Args(0)->NodeIndex(), move->Args(0)->NodeIndex());
  // The clone is deep: the arguments are new objects attached to the copy, yet carry the same
  // indexes as the originals. While a clone lives, an index therefore does not identify a single
  // node.
  EXPECT_NE(copy->Args(0), move->Args(0));
  EXPECT_EQ(copy->Args(0)->Parent(), copy);
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_EQ(copy->OriginState(), 1);
  EXPECT_EQ(copy->PrintLength(), 37);
  EXPECT_EQ(copy->OwnTokens().Count(), 1);
  EXPECT_EQ(copy->ArgSlots(1)->headTokens.First()->text, "TO");
  EXPECT_EQ(copy->ArgSlots(1)->State(), 1);
  EXPECT_EQ(copy->ArgSlots(1)->Value(), 7);
  EXPECT_EQ(copy->SubdivCount(), 2);
  EXPECT_EQ(copy->SubdivLengths()[1], 4);
  // Different addresses mean that each node has its own lengths. Were the array shared, the two
  // deletes below would release it twice.
  EXPECT_NE(copy->SubdivLengths(), move->SubdivLengths());
  EXPECT_EQ(copy->columnRegister, 0) << "a copy clears the column register";
  delete copy;
  delete move;
  delete a;
  delete b;
  EXPECT_TRUE(Messages().empty());
}

// The lengths of a few pieces lie in the node, more in an array of their
// own: every change of count between the two, a clone of each, and the
// destructor give the lengths back right (the sanitizer build sees a leak).
TEST_F(NodeTest, SubdivisionLengthsSurviveEveryChangeOfCount) {
  const int16_t lengths[] = {7, -1, 300, 4, 5, 6, 32767, -32768, 9};
  // The sequence grows in small and large steps, repeats 9, falls from 9 to 2 and from 6 to 0, and
  // grows again from 0, so the storage has to change in both directions and also be reused at an
  // unchanged count.
  const uint32_t counts[] = {0, 1, 4, 5, 9, 9, 2, 4, 6, 0, 3};
  QmkExprOper* move = MakeMove();
  for (uint32_t count : counts) {
    // Each round takes the last count entries, so the value at a given index differs from round to
    // round and a length left over from before would show. For count 4 the node gets 6, 32767,
    // -32768 and 9; for count 0 the pointer is one past the end and nothing may be read through
    // it.
    move->SetSubdivisions(lengths + (9 - count), count);
    // The copy is destroyed at the end of every round while the original goes on being edited, so
    // destroying it must not release or alter the lengths of the original.
    std::unique_ptr<QmkExpr> copy(move->Clone());
    for (const QmkExprOper* node : {static_cast<const QmkExprOper*>(move), static_cast<const QmkExprOper*>(copy.get())}) {
      ASSERT_EQ(node->SubdivCount(), count);
      for (uint32_t i = 0; i < count; i++) EXPECT_EQ(node->SubdivLengths()[i], lengths[9 - count + i]) << count;
    }
  }
  // The loop ends on a count of 3; setting 7 here makes the destructor run on a node that has many
  // lengths.
  move->SetSubdivisions(lengths, 7);
  delete move;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NodeTest, NodeWordFieldsAreIndependent) {
  QmkExprOper* list = MakeList(600);  // more arguments than 9 bits hold
  // -1 sets every bit of a signed field and 1023 is ten set bits, so a setter that spilled into a
  // neighbouring field would change one of the values read back below.
  list->SetOriginState(-1);
  list->SetPrintLength(1023);
  EXPECT_EQ(list->Oper(), EX_LIST);
  EXPECT_EQ(list->ArgCount(), 600);
  EXPECT_EQ(list->OriginState(), -1);
  EXPECT_EQ(list->PrintLength(), 1023);
  // Changing the state from -1 to 1 has to clear the old bits as well as set the new one, without
  // touching the print length beside it.
  list->SetOriginState(1);
  EXPECT_EQ(list->OriginState(), 1);
  EXPECT_EQ(list->PrintLength(), 1023);
  EXPECT_EQ(static_cast<QmkIntNumConst*>(list->Args(599))->IntValue(), 599);
  // Only operation nodes have a height and a summary of the operations below;
  // the node word says which nodes those are, through every change of the
  // other fields and in a copy.
  const QmkExpr* leaf = list->Args(0);
  EXPECT_FALSE(leaf->IsOperNode());
  EXPECT_EQ(leaf->Height(), 0u);
  EXPECT_EQ(leaf->OpsUnder(), 0u);
  // OpsUnder covers what lies beneath a node and is empty for a leaf, while OpsBelow of a leaf
  // holds the bit of the leaf itself. The list in turn has the leaf's bit in OpsUnder: 600
  // arguments of one kind still give a single bit.
  EXPECT_EQ(leaf->OpsBelow(), QmkOperBit(INT_NUM_CONST));
  std::unique_ptr<QmkExpr> copy(list->Clone());
  for (const QmkExpr* node : {static_cast<const QmkExpr*>(list), static_cast<const QmkExpr*>(copy.get())}) {
    EXPECT_TRUE(node->IsOperNode());
    EXPECT_EQ(node->Height(), 1u);
    EXPECT_EQ(node->OpsUnder(), QmkOperBit(INT_NUM_CONST));
    EXPECT_EQ(node->Oper(), EX_LIST);
  }
  delete list;
}

// A slot's argument, state and value share one word: each reads back what was
// set, and setting one (to its complement, every bit of the field flipped)
// leaves the other two as they were.
TEST_F(NodeTest, SlotFieldsAreIndependent) {
  QmkExpr* const node = new QmkIntNumConst(9);
  const QmkArgSlot fresh;
  EXPECT_EQ(fresh.Arg(), nullptr);
  EXPECT_EQ(fresh.State(), 0);
  EXPECT_EQ(fresh.Value(), -1);
  const int values[] = {-32768, -1, 0, 1, 32767};
  for (QmkExpr* arg : {static_cast<QmkExpr*>(nullptr), node})
    for (int state = QmkArgSlot::kMinState; state <= QmkArgSlot::kMaxState; state++)
      for (int value : values) {
        // The replacement is the opposite of the first argument, so SetArgPtr is tried both from
        // null to a pointer and from a pointer to null.
        QmkExpr* const other = arg ? nullptr : node;
        QmkArgSlot slot;
        slot.SetValue(value);
        slot.SetArgPtr(arg);
        slot.SetState(state);
        EXPECT_EQ(slot.Arg(), arg) << state << ' ' << value;
        EXPECT_EQ(slot.State(), state) << value;
        EXPECT_EQ(slot.Value(), value) << state;
        slot.SetArgPtr(other);
        EXPECT_EQ(slot.State(), state) << value;
        EXPECT_EQ(slot.Value(), value) << state;
        // -1 - x is the bitwise complement in two's complement: 0 becomes -1 and 32767 becomes
        // -32768. This holds for the state here and for the value below.
        slot.SetState(-1 - state);
        EXPECT_EQ(slot.Arg(), other) << state << ' ' << value;
        EXPECT_EQ(slot.Value(), value) << state;
        slot.SetValue(-1 - value);
        EXPECT_EQ(slot.Arg(), other) << state << ' ' << value;
        EXPECT_EQ(slot.State(), -1 - state) << value;
        EXPECT_EQ(slot.Value(), -1 - value) << state;
      }
  QmkArgSlot slot;
  // 32773 does not fit an int16 and wraps to 32773 - 65536 = -32763, which is the -32768 + 5
  // expected below.
  slot.SetValue(32768 + 5);  // kept as an int16, as the callers' casts always had it
  EXPECT_EQ(slot.Value(), -32768 + 5);
  // The slots that pointed at this node have gone out of scope by now without deleting it: a slot
  // record does not own its argument, so the node has to be deleted here.
  delete node;
}

// Operations a class does not have: the report and the neutral value.
TEST_F(NodeTest, UnsupportedOperationsReportAndReturnNeutralValues) {
  QmkExprOper* move = MakeMove();
  QmkExpr* leaf = new QmkStrConst("'A'");
  QmkExpr* real = new QmkRealNumConst("1.5");
  VString error;
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  // Each row pairs one unsupported call with the start of its report. The neutral results are an
  // empty text, -1 for a number or an index, a null pointer, an empty list, and 33 as the failure
  // code of SetImage. The lambdas capture by reference and run only in the loop below, so the
  // nodes must live until then. The numbers #2 and #3 follow from the creation order above.
  std::vector<Case> cases = {
      {"Image on an operation", [&] { EXPECT_EQ(move->Image(), ""); }, "Image() at expr node STMT_MOVE #2 with 2 args"},
      {"IntValue", [&] { EXPECT_EQ(move->IntValue(), -1); }, "IntValue() at expr node STMT_MOVE #2 with 2 args"},
      {"SetImage", [&] { EXPECT_EQ(move->SetImage("X", error), 33); }, "SetImage() at expr node STMT_MOVE"},
      {"IntValue of a string", [&] { EXPECT_EQ(leaf->IntValue(), -1); }, "IntValue() at expr node STR_CONST #3"},
      {"FindArg on a leaf", [&] { EXPECT_EQ(leaf->FindArg(move), -1); }, "FindArg() at expr node STR_CONST"},
      {"Args on a leaf", [&] { EXPECT_EQ(leaf->Args(0), nullptr); }, "Args() at expr node STR_CONST"},
      {"SetValue(text) on a real", [&] { real->SetValue(VString("2")); }, "SetValue() at expr node REAL_NUM_CONST"},
      {"SetOper on a leaf", [&] { leaf->SetOper(CHAR_STRING, 0, 0); }, "SetOper(QmkOper) at expr node STR_CONST"},
      {"Link on an operation", [&] { EXPECT_EQ(move->Link().node, nullptr); }, "Link() at expr node STMT_MOVE"},
      {"Links on a leaf", [&] { EXPECT_TRUE(leaf->Links().IsEmpty()); }, "Links() at expr node STR_CONST"},
      {"InsArg on a leaf", [&] { leaf->InsArg(nullptr, 0); }, "InsArg() at expr node STR_CONST"},
  };
  for (const Case& c : cases) {
    // The list is emptied before every call, so that the size check below proves exactly one
    // report per call.
    Messages().clear();
    c.call();
    ASSERT_EQ(Messages().size(), 1u) << c.what;
    EXPECT_EQ(Messages()[0].kind, MSG_SEVERE) << c.what;
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
    // rest of the message, such as the argument count, is left open except for the phrase checked
    // next.
    EXPECT_EQ(Messages()[0].text.rfind(c.message, 0), 0u) << c.what << ": " << Messages()[0].text;
    EXPECT_NE(Messages()[0].text.find(": this function must not be called"), std::string::npos) << c.what;
  }
  delete move;
  delete leaf;
  delete real;
}

TEST_F(NodeTest, ReportIsPositionedAtFirstSignificantToken) {
  QmkExprOper* move = MakeMove();
  move->ArgSlots(0)->headTokens.Append(Tok(SEP_SPACE, " ", 3, 4));
  move->ArgSlots(0)->headTokens.Append(Tok(CM_COMMENT, "* c", 3, 5));
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE", 4, 11));
  // Image is not supported on an operation and serves here just to raise a report. The search for
  // a position passes over the space at 3, 4 and the comment at 3, 5 and stops at the MOVE token,
  // whose 4 and 11 appear in the expected position.
  move->Image();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].posn, QmkTxtPosn::Make(4, 1, 11));
  delete move;
}

TEST_F(NodeTest, ReportRaisedWhileReportingIsCut) {
  // The hook below is a lambda without captures, which can still use a variable of static storage;
  // an ordinary local would need a capture.
  static QmkExpr* leaf;
  leaf = new QmkNullExpr;
  QmkMessageHook = [](int kind, const QmkTxtPosn& posn, const VString& text) {
    Messages().push_back({kind, posn, text.c_str()});
    // The message is stored before the nested call, so the outer report comes first in the list.
    // IntValue is unsupported on this leaf and reports while the first report is still running,
    // which yields the short text instead of a second full one. The size test keeps the hook from
    // calling again when it is entered for that second message.
    if (Messages().size() == 1) leaf->IntValue();
  };
  leaf->Image();
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Image() at expr node NULL_NODE #0 with 0 args: this function must not be called",
                         "Recursive error calls -- cut them"}));
  delete leaf;
}

TEST_F(NodeTest, ConstructorsSizeNodesFromTheCatalogue) {
  auto* list = new QmkExprOper(EX_LIST);
  EXPECT_EQ(list->ArgCount(), 0);
  auto* program = new QmkExprOper(COBOL_PROGRAM);
  // Nothing but the operation code was given: a list starts without slots, while this positional
  // operation gets its 7 slots at once, each with a null argument, value -1 and state 0.
  EXPECT_EQ(program->ArgCount(), 7);
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(program->Args(i), nullptr);
    EXPECT_EQ(program->ArgSlots(i)->Value(), -1);
    EXPECT_EQ(program->ArgSlots(i)->State(), 0);
  }
  EXPECT_TRUE(Messages().empty());

  // A wrong count is reported and the node built as asked.
  auto* move = new QmkExprOper(STMT_MOVE, new QmkNullExpr, nullptr, new QmkNullExpr);
  // The null pointer in the middle counts as an argument, so three slots are built although the
  // operation is defined with two. The count is reported, not corrected.
  EXPECT_EQ(move->ArgCount(), 3);
  EXPECT_EQ(move->Args(1), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{std::string(VFormat(
                         "QmkExprOper::QmkExprOper at expr node STMT_MOVE #%d with 3 args: bad arg_no, must be 2",
                         move->NodeIndex()).c_str())}));
  Messages().clear();

  QmkExpr* a[8];
  for (QmkExpr*& x : a) x = new QmkNullExpr;
  auto* eight = new QmkExprOper(EX_LIST, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  EXPECT_EQ(eight->ArgCount(), 8);
  EXPECT_EQ(eight->Args(7), a[7]);
  EXPECT_EQ(a[7]->Parent(), eight);

  // From an array; without one the slots stay empty (the TIC reader's form).
  QmkExpr* two[] = {new QmkNullExpr, new QmkNullExpr};
  auto* fromArray = new QmkExprOper(STMT_MOVE, two, 2);
  EXPECT_EQ(fromArray->Args(1), two[1]);
  // The cast picks the constructor that takes an array. The count alone decides the number of
  // slots, and a null array is not read.
  auto* empty = new QmkExprOper(STMT_MOVE, static_cast<QmkExpr* const*>(nullptr), 2);
  EXPECT_EQ(empty->ArgCount(), 2);
  EXPECT_EQ(empty->Args(0), nullptr);
  EXPECT_TRUE(Messages().empty());
  for (QmkExpr* n : {static_cast<QmkExpr*>(list), static_cast<QmkExpr*>(program), static_cast<QmkExpr*>(move),
                     static_cast<QmkExpr*>(eight), static_cast<QmkExpr*>(fromArray), static_cast<QmkExpr*>(empty)})
    delete n;
}

TEST_F(NodeTest, IndexChecksReportAndChangeNothing) {
  QmkExprOper* move = MakeMove();
  QmkExpr* extra = new QmkNullExpr;
  EXPECT_EQ(move->Args(2), nullptr);
  EXPECT_EQ(move->Args(-1), nullptr);
  EXPECT_EQ(move->ArgSlots(5), nullptr);
  // The insertion is tried at 3 and the calls below at 2, the first index behind the two existing
  // slots. None of the refused calls takes over the extra node: it stays without a parent, and the
  // test deletes it itself.
  move->InsArg(extra, 3);
  EXPECT_EQ(move->DelArg(2), nullptr);
  EXPECT_EQ(move->DelArgSlot(2, 0, 0), nullptr);
  move->SetArg(2, extra);
  EXPECT_EQ(move->ArgCount(), 2);
  EXPECT_EQ(extra->Parent(), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "QmkExprOper::Args at expr node STMT_MOVE #2 with 2 args: arg #2 is not available.",
                         "QmkExprOper::Args at expr node STMT_MOVE #2 with 2 args: arg #-1 is not available.",
                         "QmkExprOper::Args at expr node STMT_MOVE #2 with 2 args: arg #5 is not available.",
                         "QmkExprOper::InsArg at expr node STMT_MOVE #2 with 2 args: arg #3 is not available.",
                         "QmkExprOper::DelArg at expr node STMT_MOVE #2 with 2 args: arg #2 is not available.",
                         "QmkExprOper::DelArgSlot at expr node STMT_MOVE #2 with 2 args: arg #2 is not available.",
                         "QmkExprOper::SetArg at expr node STMT_MOVE #2 with 2 args: arg #2 is not available.",
                     }));
  delete extra;
  delete move;
}

TEST_F(NodeTest, DelArgRemovesListSlotsAndKeepsPositionalOnes) {
  QmkExprOper* list = MakeList(3);
  list->ArgSlots(1)->headTokens.Append(Tok(SEP_COMMA, ","));
  QmkExpr* middle = list->Args(1);
  // With -1 the kind of the operation decides about the slot. The list 0, 1, 2 closes up to 0, 2,
  // so index 1 now names the former slot 2, which has no tokens. The removed node comes back
  // without a parent and belongs to the caller.
  EXPECT_EQ(list->DelArg(1, -1, 1), middle);
  EXPECT_EQ(middle->Parent(), nullptr);
  EXPECT_EQ(list->ArgCount(), 2);
  EXPECT_TRUE(list->ArgSlots(1)->headTokens.IsEmpty()) << "the slot went with its tokens";
  EXPECT_EQ(list->Args(1)->IntValue(), 2);
  delete middle;

  QmkExprOper* move = MakeMove();
  move->ArgSlots(1)->headTokens.Append(Tok(RW_TO, "TO"));
  // The same arguments on a positional operation leave the slot in place with its TO token,
  // because there the position carries the meaning. Its argument is simply null, as the null node
  // mode is not switched on in this test.
  QmkExpr* second = move->DelArg(1, -1, 1);
  EXPECT_EQ(move->ArgCount(), 2);
  EXPECT_EQ(move->Args(1), nullptr);
  EXPECT_EQ(move->ArgSlots(1)->headTokens.Count(), 1);
  delete second;

  // With removeSlot 1 a positional slot goes too; the argument is returned.
  QmkExpr* first = move->DelArg(0, 1, 0);
  EXPECT_EQ(move->ArgCount(), 1);
  EXPECT_EQ(first->IntValue(), 1);
  delete first;
  delete move;
  delete list;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NodeTest, SetArgDeletesTheOldArgumentSetArgNoDelDoesNot) {
  QmkExprOper* move = MakeMove();
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE"));
  move->SetArg(0, new QmkIntNumConst(10), 5, 1);
  EXPECT_EQ(move->Args(0)->IntValue(), 10);
  EXPECT_EQ(move->ArgSlots(0)->Value(), 5);
  EXPECT_EQ(move->ArgSlots(0)->State(), 1);
  EXPECT_EQ(move->ArgSlots(0)->headTokens.Count(), 1) << "the slot's tokens stay";
  // The defaults for value and state mean no change. It follows that SetArg cannot put a value
  // back to -1 or a state back to 0 by passing them; the setters of the slot do that.
  move->SetArg(0, new QmkIntNumConst(11));
  EXPECT_EQ(move->ArgSlots(0)->Value(), 5) << "-1 keeps the value";
  EXPECT_EQ(move->ArgSlots(0)->State(), 1) << "0 keeps the state";
  move->SetArg(0, nullptr);
  EXPECT_EQ(move->Args(0), nullptr);

  QmkExpr* kept = move->Args(1);
  QmkExpr* other = new QmkIntNumConst(20);
  // After this call the old argument has no owner and the caller must delete it. Its parent
  // pointer is left as it was, so until then the pointer and the parent's slots disagree, and
  // lookups that start from the old argument fail with a report.
  move->SetArgNoDel(1, other);
  EXPECT_EQ(move->Args(1), other);
  EXPECT_EQ(kept->Parent(), move) << "the old argument is neither deleted nor detached";
  // It is no longer among the arguments: its parent does not find it.
  EXPECT_EQ(kept->FindMe(), -2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{std::string(
                         VFormat("QmkExpr::FindMe at expr node INT_NUM_CONST #%d with 0 args: expr tree corrupted: "
                                 "cannot find me among children of my parent",
                                 kept->NodeIndex())
                             .c_str())}));
  Messages().clear();
  EXPECT_EQ(kept->FindMySlot(), nullptr);
  EXPECT_EQ(Messages().size(), 1u);
  Messages().clear();
  // Deleting it reports that it still points at a parent, which does not hold it.
  delete kept;
  EXPECT_EQ(Messages().size(), 2u);
  Messages().clear();
  delete move;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NodeTest, SetArgWithASlotRecordReplacesTheWholeSlot) {
  QmkExprOper* move = MakeMove();
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE"));
  auto* slot = new QmkArgSlot;
  // SetArgPtr only stores the pointer. The parent of the new constant is set when the record goes
  // into the node with SetArg below.
  slot->SetArgPtr(new QmkIntNumConst(9));
  slot->SetState(1);
  slot->SetValue(3);
  slot->headTokens.Append(Tok(RW_MOVE, "Move"));
  // The node takes over the record itself, not a copy of its contents: the slot read back is the
  // same object. So the caller must not delete it while it is in the node.
  move->SetArg(0, slot);
  EXPECT_EQ(move->ArgSlots(0), slot);
  EXPECT_EQ(move->Args(0)->Parent(), move);
  EXPECT_EQ(move->ArgSlots(0)->headTokens.First()->text, "Move");

  // Taken out again: the caller owns the record and its argument.
  QmkArgSlot* out = move->DelArgSlot(0, 0, 1);
  EXPECT_EQ(out, slot);
  EXPECT_EQ(out->Arg()->Parent(), nullptr);
  // The positional operation keeps its place: an empty slot stands where the record was taken out.
  // In the list below, the same call with -1 removes the place and the count drops from 3 to 2.
  EXPECT_NE(move->ArgSlots(0), nullptr);
  EXPECT_EQ(move->Args(0), nullptr);
  // The argument goes first, because it is reached through the record and deleting the record does
  // not delete it.
  delete out->Arg();
  delete out;
  QmkExprOper* list = MakeList(3);
  out = list->DelArgSlot(0, -1, 0);
  EXPECT_EQ(list->ArgCount(), 2);
  EXPECT_EQ(out->Arg()->IntValue(), 0);
  delete out->Arg();
  delete out;
  delete list;
  delete move;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NodeTest, InsArgAppendsPrependsAndInsertsSiblings) {
  // Each statement carries a number in its first argument, so that the final order can be read as
  // a list of integers.
  auto stop = [](int64_t n) { return new QmkExprOper(STMT_STOP, new QmkIntNumConst(n), nullptr, nullptr); };
  auto* list = new QmkExprOper(STMT_LIST, stop(0), stop(1));
  QmkExpr* first = list->Args(0);
  // Starting from 0, 1 the steps give 7 0 1, then 7 0 1 8, then 7 0 5 1 8, then 7 4 0 5 1 8. The
  // sibling calls take their position from where the node stands at that moment, which is why the
  // earlier insertion at the front does not mislead them.
  list->InsArg(stop(7), 0);
  list->AddArg(stop(8));
  first->InsSibAfter(stop(5));
  first->InsSibBefore(stop(4));
  std::vector<int64_t> values;
  for (int i = 0; i < list->ArgCount(); i++) values.push_back(list->Args(i)->Args(0)->IntValue());
  EXPECT_EQ(values, (std::vector<int64_t>{7, 4, 0, 5, 1, 8}));
  for (int i = 0; i < list->ArgCount(); i++) EXPECT_EQ(list->Args(i)->FindMe(), i);
  EXPECT_TRUE(Messages().empty());

  // Only operation nodes take siblings; a root has no place for them.
  QmkExpr* lone = new QmkNullExpr;
  // The two calls fail for different reasons: the list supports siblings but has no parent to put
  // them in, while an integer constant does not support the call at all. In both cases the new
  // node stays with the caller.
  list->InsSibBefore(lone);
  first->Args(0)->InsSibAfter(lone);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0].text, VFormat("QmkExprOper::InsSibBefore at expr node STMT_LIST #%d with 6 args: no parent",
                                        list->NodeIndex())
                                    .c_str());
  EXPECT_EQ(Messages()[1].text.rfind("InsSibAfter() at expr node INT_NUM_CONST", 0), 0u);
  EXPECT_EQ(lone->Parent(), nullptr);
  delete lone;
  delete list;
}

TEST_F(NodeTest, AttachingANodeThatHasAParentIsRefused) {
  QmkExprOper* a = MakeMove();
  QmkExprOper* b = MakeList(1);
  QmkExpr* owned = a->Args(0);
  // The check comes before the old argument is deleted: the list still holds its constant 0
  // afterwards. A node has one parent at a time, since the parent deletes its arguments and a node
  // held twice would be deleted twice.
  b->SetArg(0, owned);
  b->InsArg(owned, 0);
  b->AddArg(owned);
  // The constructor attaches its arguments by way of SetArg, as the last message shows, and AddArg
  // reports under the name of InsArg. The refused argument leaves an empty slot in the new list,
  // which is otherwise usable.
  auto* c = new QmkExprOper(EX_LIST, owned);
  EXPECT_EQ(owned->Parent(), a);
  EXPECT_EQ(a->Args(0), owned);
  EXPECT_EQ(b->ArgCount(), 1);
  EXPECT_EQ(b->Args(0)->IntValue(), 0);
  EXPECT_EQ(c->Args(0), nullptr);
  ASSERT_EQ(Messages().size(), 4u);
  EXPECT_EQ(Messages()[0].text,
            "QmkExprOper::SetArg at expr node EX_LIST #3 with 1 args: attaching node INT_NUM_CONST that has non-null "
            "parent.");
  EXPECT_NE(Messages()[1].text.find("QmkExprOper::InsArg"), std::string::npos);
  EXPECT_NE(Messages()[2].text.find("QmkExprOper::InsArg"), std::string::npos);
  EXPECT_NE(Messages()[3].text.find("QmkExprOper::SetArg"), std::string::npos);
  delete c;
  delete b;
  delete a;
}

TEST_F(NodeTest, DeletingAnAttachedNodeReportsAndDetachesIt) {
  QmkExprOper* list = MakeList(3);
  // Argument 1 is node #2, as the list itself is #0. The node is taken out of its parent while it
  // is being destroyed, so the list does not keep a dangling pointer: its slot goes and the former
  // argument 2 moves up.
  delete list->Args(1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"QmkExpr::~QmkExpr at expr node INT_NUM_CONST #2 with 0 args: deleting "
                                               "node that is being pointed to"}));
  EXPECT_EQ(list->ArgCount(), 2);
  EXPECT_EQ(list->Args(1)->IntValue(), 2);
  Messages().clear();

  QmkExprOper* move = MakeMove();
  // A positional parent keeps its two slots and gets a null argument in the place of the deleted
  // node.
  delete move->Args(0);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(move->ArgCount(), 2);
  EXPECT_EQ(move->Args(0), nullptr);
  Messages().clear();

  // Deleting a whole subtree reports nothing.
  list->AddArg(move);
  // The list now holds two constants and the move with one empty slot. Children deleted by their
  // own parent do not raise the report seen above, although each of them was attached.
  delete list;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NodeTest, DelThisAndReplThis) {
  QmkExprOper* list = MakeList(3);
  QmkExpr* middle = list->Args(1);
  // DelThis removes the node from its parent without deleting it. The list is now 0, 2, and the
  // detached node with value 1 is used again as the replacement below.
  EXPECT_EQ(middle->DelThis(), middle);
  EXPECT_EQ(list->ArgCount(), 2);

  // ReplThis keeps the slot with its tokens and value, and hands back the node.
  list->ArgSlots(1)->headTokens.Append(Tok(SEP_COMMA, ","));
  list->ArgSlots(1)->SetValue(4);
  QmkExpr* old = list->Args(1);
  // The replacement must not have a parent at this point, which the DelThis above ensures. The
  // returned node is detached and must be deleted by the caller.
  EXPECT_EQ(old->ReplThis(middle), old);
  EXPECT_EQ(old->Parent(), nullptr);
  EXPECT_EQ(list->Args(1), middle);
  EXPECT_EQ(list->ArgSlots(1)->headTokens.Count(), 1);
  EXPECT_EQ(list->ArgSlots(1)->Value(), 4);
  delete old;

  // With a null node it is DelThis.
  EXPECT_EQ(middle->ReplThis(nullptr), middle);
  EXPECT_EQ(list->ArgCount(), 1);
  EXPECT_TRUE(Messages().empty());

  // The node was already taken out, so both calls report the missing parent and return null. Null
  // here does not mean that the node is gone: the test still owns and deletes it.
  EXPECT_EQ(middle->DelThis(), nullptr);
  EXPECT_EQ(middle->ReplThis(nullptr), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "QmkExpr::DelThis at expr node INT_NUM_CONST #2 with 0 args: no parent",
                         "QmkExpr::ReplThis at expr node INT_NUM_CONST #2 with 0 args: no parent"}));
  delete middle;
  // The value is written into the slot of the parent that holds the node, not into the node, so it
  // can be read through the list.
  list->Args(0)->SetMySlotValue(12);
  EXPECT_EQ(list->ArgSlots(0)->Value(), 12);
  delete list;
}

TEST_F(NodeTest, SetOperChangesTheCodeAndShrinksOnlyWhenAllowed) {
  // STMT_DISPLAY has 4 slots, STMT_MOVE 2, STMT_MOVE_WITH_CONV 4.
  auto* display = new QmkExprOper(STMT_DISPLAY, new QmkIntNumConst(0), new QmkIntNumConst(1), new QmkNullExpr,
                                  new QmkIntNumConst(3));
  // The second parameter asks for a reset from source and the third permits shrinking. Without
  // permission the code changes to STMT_MOVE and the mismatch is reported, but all 4 slots stay.
  // Going back to STMT_DISPLAY fits the 4 slots again and adds no message.
  display->SetOper(STMT_MOVE, 0, 0);
  EXPECT_EQ(display->Oper(), STMT_MOVE);
  EXPECT_EQ(display->ArgCount(), 4);
  display->SetOper(STMT_DISPLAY, 0, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"QmkExprOper::SetOper at expr node STMT_DISPLAY #4 with 4 args: "
                                               "setting oper to STMT_MOVE: new arg_no 2 is not equal to old arg_no"}));
  Messages().clear();

  // With permission the slots 2 and 3 are dropped and 0 and 1 stay. Slot 3 still held a constant
  // and is reported, but this does not stop the shrinking.
  display->SetOper(STMT_MOVE, 0, 1);
  EXPECT_EQ(display->Oper(), STMT_MOVE);
  EXPECT_EQ(display->ArgCount(), 2);
  EXPECT_EQ(display->Args(1)->IntValue(), 1);
  // Slot 2 held a NULL_NODE: only slot 3 is reported.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"QmkExprOper::SetOper at expr node STMT_DISPLAY #4 with 4 args: "
                                               "shrinking oper to STMT_MOVE: arg #3 is not NULL"}));
  Messages().clear();

  // The permission covers shrinking only. The code changes, yet no slots are added, so the node
  // has 2 slots under an operation defined with 4; code that indexes slots by operation cannot
  // count on the defined number here.
  display->SetOper(STMT_MOVE_WITH_CONV, 0, 1);
  EXPECT_EQ(display->Oper(), STMT_MOVE_WITH_CONV);
  EXPECT_EQ(display->ArgCount(), 2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "QmkExprOper::SetOper at expr node STMT_MOVE #4 with 2 args: Growing nodes not allowed"}));
  Messages().clear();

  // A list becomes another list; changing the kind is reported.
  QmkExprOper* list = MakeList(3);
  list->SetOriginState(1);
  list->Args(0)->SetOriginState(1);
  // The list keeps its 3 arguments, since a list has no fixed count to compare with. The 1 clears
  // the origin state of the node and of its argument too.
  list->SetOper(STMT_LIST, 1, 0);
  EXPECT_EQ(list->Oper(), STMT_LIST);
  EXPECT_EQ(list->ArgCount(), 3);
  EXPECT_EQ(list->OriginState(), 0);
  EXPECT_EQ(list->Args(0)->OriginState(), 0) << "reset from source";
  EXPECT_TRUE(Messages().empty());
  list->SetOper(STMT_MOVE, 0, 0);
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[0].text.find("setting to STMT_MOVE: changing the List/Positional kind of oper"),
            std::string::npos);
  delete list;
  delete display;
}

TEST_F(NodeTest, TreeHookSeesEveryEditBeforeItHappens) {
  QmkExprOper* list = MakeList(1);
  QmkExpr* first = list->Args(0);
  // Recording starts after the list is built, so the events of its construction do not appear in
  // the expectations.
  RecordEvents();
  QmkExpr* node = new QmkIntNumConst(5);
  // An insertion raises 3 for the new place in the list and then 1 for the node attached there.
  // The removal below mirrors it: 2 for the node, then 4 for the place.
  list->InsArg(node, 0);
  EXPECT_EQ(Events(), (std::vector<HookEvent>{{3, list, nullptr, 0, ""}, {1, list, node, 0, ""}}));
  Events().clear();

  list->DelArg(0, -1, 0);
  EXPECT_EQ(Events(), (std::vector<HookEvent>{{2, list, node, 0, ""}, {4, list, nullptr, 0, ""}}));
  Events().clear();

  // Replacing an argument raises 2 for the old node and 1 for the new one, with no event for the
  // slot, which stays. The old node is deleted by this call, so the check below may compare its
  // address but not look into it.
  list->SetArg(0, node);
  EXPECT_EQ(Events(), (std::vector<HookEvent>{{2, list, first, 0, ""}, {1, list, node, 0, ""}}));
  Events().clear();

  VString error;
  node->SetImage("77", error);
  static_cast<QmkIntNumConst*>(node)->SetValue(int64_t(78));
  // The walk raises a single event on the node it starts from and none for the argument beneath
  // it. The two changes before it raise 5 with the new image as text, whether they come from
  // SetImage or SetValue.
  ResetFromSrcWalker(list);
  EXPECT_EQ(Events(), (std::vector<HookEvent>{{5, node, nullptr, 0, "77"}, {5, node, nullptr, 0, "78"},
                                              {6, list, nullptr, 0, ""}}));
  Events().clear();

  // Taking a slot out and changing the operation raise nothing.
  QmkArgSlot* slot = list->DelArgSlot(0, 1, 0);
  delete slot->Arg();
  delete slot;
  list->SetOper(STMT_LIST, 0, 0);
  QmkExprOper* clone = MakeList(2);
  // Building the second list raised events of its own, as the hook is still set; they are dropped
  // so that only the clone is counted.
  Events().clear();
  QmkExpr* copy = clone->Clone();
  EXPECT_EQ(Events().size(), 2u) << "a copy attaches each argument";
  EXPECT_EQ(Events()[0].event, 1);
  // With the hook off, the deletions below are not recorded.
  QmkTreeHook = nullptr;
  delete copy;
  delete clone;
  delete list;
}

TEST_F(NodeTest, NullNodeModeFillsAbsentArguments) {
  // In this mode an argument that was not given becomes a NULL_NODE attached to its parent, so
  // reading a slot yields a node where the other tests get a null pointer.
  QmkNullNodeMode = 1;
  auto* move = new QmkExprOper(STMT_MOVE);
  EXPECT_EQ(move->Args(0)->Oper(), NULL_NODE);
  EXPECT_EQ(move->Args(0)->Parent(), move);
  // The 0 keeps the slot and the final 1 asks for a new NULL_NODE in it. The removed node is
  // returned and deleted here.
  delete move->DelArg(0, 0, 1);
  EXPECT_EQ(move->Args(0)->Oper(), NULL_NODE);
  // With a final 0 the slot is left with a null pointer even in this mode. Reading it then returns
  // null and also reports, whereas the same read with the mode off is silent. That is why the
  // messages are checked before the read.
  delete move->DelArg(0, 0, 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(move->Args(0), nullptr);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"QmkExprOper::Args at expr node STMT_MOVE #0 with 2 args: arg #0 is NULL."}));
  delete move;
}

TEST_F(NodeTest, FindMeStaysRightInLongListsUnderEditing) {
  QmkExprOper* list = MakeList(5000);
  std::vector<QmkExpr*> nodes;
  for (int i = 0; i < 100; i++) {
    QmkExpr* n = new QmkIntNumConst(-i);
    // The positions run from 0 to 99 * 37 = 3663 and the list has at least 5000 arguments, so the
    // remainder changes nothing and the insertions are spread over the front part of the list.
    list->InsArg(n, (i * 37) % (list->ArgCount() + 1));
    nodes.push_back(n);
  }
  // The removals go from position 0 up to 49 * 101 = 4949 and take the count from 5100 to 5050.
  // Each shifts the arguments behind it, so any position remembered by a node could be out of
  // date; the loop below requires the right one from every node.
  for (int i = 0; i < 50; i++) delete list->DelArg((i * 101) % list->ArgCount());
  for (int i = 0; i < list->ArgCount(); i++) ASSERT_EQ(list->Args(i)->FindMe(), i);
  // Removing from the front one by one.
  while (list->ArgCount() > 4000) delete list->Args(0)->DelThis();
  // Taking out the first argument 1050 times moves all the others down by one each time, so the
  // nodes left have shifted a long way since the check above.
  for (int i = 0; i < list->ArgCount(); i++) ASSERT_EQ(list->Args(i)->FindMe(), i);
  EXPECT_TRUE(Messages().empty());
  delete list;
}

TEST_F(NodeTest, ListKeepsItsOrderUnderMixedEditsAtTheEndAndInTheMiddle) {
  // Appends while the free room stands in the middle, edits in the middle
  // while there is room behind the last slot, removals of the last slot and
  // lookups, against a plain vector of the same nodes.
  QmkExprOper* list = MakeList(3);
  std::vector<QmkExpr*> model;
  for (int i = 0; i < list->ArgCount(); i++) model.push_back(list->Args(i));
  // The fixed seed makes every run perform the same edits, so a failure at a given step can be
  // repeated. Unsigned arithmetic wraps in a defined way.
  uint32_t seed = 12345;
  auto next = [&](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    // The lowest bits of such a generator repeat after very short periods, so they are shifted out
    // before the remainder is taken.
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 4000; step++) {
    // Of ten outcomes four append, three insert in the middle, two remove the last argument and
    // one removes any. Insertions outnumber removals by seven to three, so the list grows to some
    // 1600 arguments over the run.
    const uint32_t kind = next(10);
    const uint32_t n = static_cast<uint32_t>(model.size());
    // An empty list is forced to append. This also keeps the branches below from asking for a
    // random number with bound 0, which would divide by zero, or from removing at -1.
    if (kind < 4 || n == 0) {
      QmkExpr* node = new QmkIntNumConst(step);
      list->AddArg(node);
      model.push_back(node);
    } else if (kind < 7) {
      QmkExpr* node = new QmkIntNumConst(step);
      // The position lies in the third quarter of the list: for 100 arguments, from 50 to 75.
      // Arguments stay behind it, so this does not turn into an append.
      const int at = static_cast<int>(next(n / 4 + 1) + n / 2);
      list->InsArg(node, at);
      model.insert(model.begin() + at, node);
    } else if (kind < 9) {
      delete list->DelArg(static_cast<int>(n - 1));
      model.pop_back();
    } else {
      const int at = static_cast<int>(next(n));
      delete list->DelArg(at);
      model.erase(model.begin() + at);
    }
    // Comparing every argument after every step would be slow, so it is done at intervals. 3999 is
    // not a multiple of 97 and is named separately so that the final state is checked too.
    if (step % 97 == 0 || step == 3999) {
      ASSERT_EQ(list->ArgCount(), static_cast<int>(model.size())) << "step " << step;
      for (int i = 0; i < list->ArgCount(); i++) {
        ASSERT_EQ(list->Args(i), model[static_cast<size_t>(i)]) << "step " << step << " arg " << i;
        ASSERT_EQ(model[static_cast<size_t>(i)]->FindMe(), i);
      }
    }
  }
  QmkExpr* copy = list->Clone();
  ASSERT_EQ(copy->ArgCount(), list->ArgCount());
  EXPECT_TRUE(Messages().empty());
  delete copy;
  delete list;
}

TEST_F(NodeTest, HeadTokensAreInFrontOfTheNodesText) {
  QmkExprOper* move = MakeMove();
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE"));
  move->OwnTokens().Append(Tok(SEP_DOT, "."));
  EXPECT_EQ(move->HeadTokens().First()->text, "MOVE");
  QmkExpr* leaf = move->Args(1);
  leaf->OwnTokens().Append(Tok(TK_INT_NUM_LIT, "2"));
  // A leaf has no slots, so its text begins with its own tokens. For the move above, the tokens in
  // front are those of slot 0, not the full stop among its own tokens. An operation without
  // arguments, as below, falls back to its own tokens as a leaf does.
  EXPECT_EQ(&leaf->HeadTokens(), &leaf->OwnTokens());
  QmkExprOper empty(EX_LIST);
  EXPECT_EQ(&empty.HeadTokens(), &empty.OwnTokens());
  delete move;
}

// ---------------------------------------------------------------------------
// Leaves

TEST_F(NodeTest, IntegerConstantImageAndValue) {
  // The number needs more than 32 bits, so a conversion through int would show in the image.
  QmkIntNumConst n(int64_t(-9000000000));
  EXPECT_EQ(n.Image(), "-9000000000");
  EXPECT_EQ(n.Value(), "-9000000000");
  n.SetOriginState(1);
  n.SetValue(int64_t(5));
  EXPECT_EQ(n.Image(), "5");
  EXPECT_EQ(n.OriginState(), 1) << "SetValue keeps the origin state";
  VString error;
  EXPECT_EQ(n.SetImage("7", error), 0);
  EXPECT_EQ(n.IntValue(), 7);
  EXPECT_EQ(n.OriginState(), 0) << "SetImage resets it";
  // A bad image is stored all the same, while the value stays 7. After a return of 33 the image
  // and the value of the node therefore disagree, and the caller must look at the return code.
  EXPECT_EQ(n.SetImage("12a", error), 33);
  EXPECT_EQ(error, "Expecting integer number here, not '12a'");
  EXPECT_EQ(n.Image(), "12a");
  EXPECT_EQ(n.IntValue(), 7) << "the value keeps its old contents";
  // The given image is kept as written: the zeros of 007 are not lost, although the value is 7.
  QmkIntNumConst withImage("007", 7);
  EXPECT_EQ(withImage.Image(), "007");
  EXPECT_EQ(withImage.HasImage(), 1);
  EXPECT_EQ(QmkNullExpr().HasImage(), 0);
  EXPECT_EQ(QmkNullExpr().IsNull(), 1);
  EXPECT_EQ(withImage.IsNull(), 0);
  // The decimal images of the extremes, from the constructor and from SetValue.
  for (const auto& [value, image] : std::vector<std::pair<int64_t, const char*>>{
           {0, "0"}, {-1, "-1"}, {INT64_MAX, "9223372036854775807"}, {INT64_MIN, "-9223372036854775808"}}) {
    // INT64_MIN has no positive counterpart in 64 bits, so making its digits by changing the sign
    // first would overflow.
    EXPECT_EQ(QmkIntNumConst(value).Image(), image);
    n.SetValue(value);
    EXPECT_EQ(n.Image(), image);
    EXPECT_EQ(n.IntValue(), value);
  }
}

TEST_F(NodeTest, StringConstantImageValueAndBadImages) {
  // RawValue drops the outer quotation marks but leaves the doubled one inside as it was written.
  // Value returns the whole image, with the marks.
  QmkStrConst s("'IT''S'");
  EXPECT_EQ(s.RawValue(), "IT''S");
  EXPECT_EQ(s.Value(), "'IT''S'");
  s.SetOriginState(1);
  // SetValue takes the bare text, builds the quoted image from it and keeps the origin state.
  // SetImage below works the other way round, deriving the text from the image and resetting the
  // state: X'4142' gives AB.
  s.SetValue(VString("AB"));
  EXPECT_EQ(s.Image(), "'AB'");
  EXPECT_EQ(s.OriginState(), 1);
  VString error;
  EXPECT_EQ(s.SetImage("X'4142'", error), 0);
  EXPECT_EQ(s.RawValue(), "AB");
  EXPECT_EQ(s.OriginState(), 0);
  // On a failed SetImage the faulty image stays readable, the raw value becomes empty and the
  // message goes to the caller. The constructor has no way to return an error, and below it puts
  // the message in the place of both image and value.
  EXPECT_EQ(s.SetImage("'open", error), 33);
  EXPECT_EQ(error, "$Bad string image: Unterminated string image$");
  EXPECT_EQ(s.Image(), "'open");
  EXPECT_EQ(s.RawValue(), "");

  QmkStrConst bad("'ABC");
  EXPECT_EQ(bad.Image(), "$Bad string image: Unterminated string image$");
  EXPECT_EQ(bad.RawValue(), "$Bad string image: Unterminated string image$");
}

TEST_F(NodeTest, TextLeavesSetImageAndSetValue) {
  QmkCharString c("X(5)");
  QmkTokenExpr t("STDCALL");
  QmkRealNumConst r("1.5");
  VString error;
  for (QmkExpr* leaf : {static_cast<QmkExpr*>(&c), static_cast<QmkExpr*>(&t), static_cast<QmkExpr*>(&r)}) {
    leaf->SetOriginState(1);
    EXPECT_EQ(leaf->SetImage("NEW", error), 0);
    EXPECT_EQ(leaf->Image(), "NEW");
    EXPECT_EQ(leaf->Value(), "NEW");
    EXPECT_EQ(leaf->OriginState(), 0);
  }
  // The real constant is left out of this part, since SetValue with a text is one of its
  // unsupported operations.
  c.SetOriginState(1);
  c.SetValue(VString("9(3)"));
  EXPECT_EQ(c.Image(), "9(3)");
  EXPECT_EQ(c.OriginState(), 1);
  t.SetValue(VString("PASCAL"));
  EXPECT_EQ(t.Image(), "PASCAL");
  EXPECT_TRUE(Messages().empty());
}

TEST(LiteralImages, StringImageValues) {
  struct Case {
    const char* image;
    const char* value;
    const char* error;
  };
  // Text behind the closing mark is ignored and doubled marks stay doubled. Hexadecimal digits are
  // taken in pairs: 4a and 4B give J and K, the odd last digit of 414 is dropped, and 00 comes out
  // as a blank. Bit literals have their letters put in upper case but are not checked for 0 and 1.
  // With an error the value is empty.
  const Case cases[] = {
      {"'IT''S'", "IT''S", ""},
      {"\"A\"\"B\"", "A\"\"B", ""},
      {"'abc' trailing", "abc", ""},
      {"X'4142'", "AB", ""},
      {"x'4142'", "AB", ""},
      {"h'6162'", "ab", ""},
      {"X\"4a4B\"", "JK", ""},
      {"X'00'", " ", ""},
      {"X'414'", "A", ""},
      {"X''", "", ""},
      {"X'4G'", "", "$Bad hex string image: not hexadecimal digits"},
      {"X'41", "", "$Bad hex string image: Unterminated string image$"},
      {"X41", "", "$Bad string image: [x|H|h|H] must be followed by ['|\"]$"},
      {"B'0101'", "0101", ""},
      {"b'ab'", "AB", ""},
      {"B'01", "", "$Bad bit string image: Unterminated string image$"},
      {"B1", "", "$Bad string image: [b|B] must be followed by ['|\"]$"},
      // National and graphic literals keep their characters as written.
      {"N\"ABCDE\"", "ABCDE", ""},
      {"n'aBc'", "aBc", ""},
      {"G\"xy\"", "xy", ""},
      {"N'AB", "", "$Bad national string image: Unterminated string image$"},
      {"NAB", "", "$Bad string image: [n|N|g|G] must be followed by ['|\"]$"},
      {"'ABC", "", "$Bad string image: Unterminated string image$"},
      {"ABC", "", "$Bad string image: Bad string image format$"},
      {"", "", "$Bad string image: Bad string image format$"},
  };
  for (const Case& c : cases) {
    VString error;
    VString value = QmkStrImageValue(c.image, error);
    EXPECT_EQ(value, c.value) << c.image;
    EXPECT_EQ(error, c.error) << c.image;
  }
  // A long literal keeps its first 319 characters.
  std::string longImage = "'" + std::string(400, 'Q') + "'";
  VString error;
  // The 400 characters are cut to 319 without an error, so a caller cannot learn of the cut from
  // the error text.
  EXPECT_EQ(QmkStrImageValue(longImage.c_str(), error).length, 319);
  EXPECT_TRUE(error.IsEmpty());
}

TEST(LiteralImages, ValueImagesAreInverse) {
  EXPECT_EQ(QmkStrValueImage(""), "''");
  // The text is expected to hold its quotation marks already doubled, as RawValue gives them; they
  // are not doubled again here.
  EXPECT_EQ(QmkStrValueImage("IT''S"), "'IT''S'");
  // The bytes 01 and FF cannot stand in a quoted literal, so the whole text becomes hexadecimal,
  // including the printable A as 41.
  EXPECT_EQ(QmkStrValueImage(VString("A\x01\xff", 3)), "X'4101FF'");
  for (const char* value : {"", "IT''S", "A\"B", "hello world"}) {
    VString error;
    EXPECT_EQ(QmkStrImageValue(QmkStrValueImage(value), error), value);
    EXPECT_TRUE(error.IsEmpty());
  }
}

// A quoted literal made from its text has the image and value of the literal
// read from that image, for texts with quotation marks and past the length
// limit too.
TEST(LiteralImages, QuotedTextIsTheLiteralReadBack) {
  const std::string longText(400, 'Q');
  for (const VString& text : {VString(""), VString("FSC-SIGN-BYTE-ICOB-TO-FUJITSU"), VString("IT'S"), VString("A\"B"),
                               VString("\""), VString(longText.c_str()), VString("A\0B", 3)}) {
    std::unique_ptr<QmkStrConst> quoted(QmkStrConst::Quoted(text));
    // The format stops at the first zero byte, so for the text A, zero, B the literal read back is
    // just "A" in quotation marks. Quoted has to end at the same place to compare equal.
    QmkStrConst read(VFormat("\"%s\"", text.c_str()));
    EXPECT_EQ(quoted->Image(), read.Image()) << text.c_str();
    EXPECT_EQ(quoted->RawValue(), read.RawValue()) << text.c_str();
    EXPECT_EQ(quoted->Oper(), STR_CONST);
  }
}

TEST(LiteralImages, IntegerImages) {
  struct Case {
    const char* image;
    int rc;
    int64_t value;
    const char* error;
  };
  // An empty image and H'' succeed with 0. H'1234' is 4096 + 512 + 48 + 4 = 4660. Small letters
  // are refused as hexadecimal digits, unlike in the string literals above, and three digits fail
  // at the closing mark, which stands where a fourth digit is expected.
  const Case cases[] = {
      {"-12", 0, -12, ""},
      {"+12", 0, 12, ""},
      {"", 0, 0, ""},
      {"9223372036854775807", 0, INT64_MAX, ""},
      {"H'1234'", 0, 4660, ""},
      {"H''", 0, 0, ""},
      {"12a", 33, 99, "Expecting integer number here, not '12a'"},
      {"H'1g'", 33, 99, "Bad character 'g' in hexadecimal number 'H'1g''"},
      {"H'ab'", 33, 99, "Bad character 'a' in hexadecimal number 'H'ab''"},
      {"H'123'", 33, 99, "Bad character ''' in hexadecimal number 'H'123''"},
  };
  for (const Case& c : cases) {
    // The start value 99 shows what a call leaves alone: the failing rows expect it unchanged,
    // while the empty image must overwrite it with 0.
    int64_t value = 99;
    VString error;
    EXPECT_EQ(QmkParseIntNumber(c.image, value, error), c.rc) << c.image;
    EXPECT_EQ(value, c.value) << c.image;
    EXPECT_EQ(error, c.error) << c.image;
  }
}
