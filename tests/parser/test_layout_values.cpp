// Values of layout expressions and the searches among data entries.
#include "layout_builder.h"

namespace {

class LayoutValueTest : public LayoutTest {};

QmkExpr* Int(int64_t v) { return new QmkIntNumConst(v); }

// Operands are added in the order written, which matters for the operators that work from left to
// right: AR_SUB over 10, 3, 2 gives (10 - 3) - 2 = 5.
QmkExpr* List(int op, std::initializer_list<QmkExpr*> args) {
  auto* node = new QmkExprOper(op);
  for (QmkExpr* a : args) node->AddArg(a);
  return node;
}

// The value of the expression as "value|image", or "none".
std::string Eval(QmkExpr* expr) {
  QmkExpr* v = QmkCalcValueExpr(expr);
  // Takes over the expression and frees it before the result is read, so the value must be a tree
  // of its own. A result that pointed into the expression would be read, and then deleted, after
  // its memory was gone.
  delete expr;
  if (!v) return "none";
  std::string text = v->Oper() == INT_NUM_CONST ? std::to_string(v->IntValue()) + "|" + v->Image().c_str()
                                                : std::string(QmkOperName(v->Oper()));
  delete v;
  return text;
}

// Reads the slot that a layout pass fills, not the expression in DDCONST_VALUE, so it is
// meaningful only after Run.
std::string Compd(QmkExpr* constEntry) { return LayoutProgram::Value(constEntry, DDCONST_VALUE_COMPD); }

TEST_F(LayoutValueTest, Arithmetic) {
  EXPECT_EQ(Eval(Int(42)), "42|42");
  EXPECT_EQ(Eval(List(AR_ADD, {Int(1), Int(2), Int(3)})), "6|6");
  EXPECT_EQ(Eval(List(AR_SUB, {Int(10), Int(3), Int(2)})), "5|5");
  EXPECT_EQ(Eval(List(AR_MUL, {Int(2), new QmkExprOper(OP_PARENS, List(AR_ADD, {Int(3), Int(4)}))})), "14|14");
  EXPECT_EQ(Eval(List(AR_DIV, {Int(7), Int(2)})), "3|3");
  // Division truncates toward zero as in C++: -7 / 2 is -3, not -4. Division by zero gives no
  // value at all.
  EXPECT_EQ(Eval(List(AR_DIV, {Int(-7), Int(2)})), "-3|-3");
  EXPECT_EQ(Eval(List(AR_DIV, {Int(1), Int(0)})), "none");
  EXPECT_EQ(Eval(List(BIT_AND, {Int(12), Int(10)})), "8|8");
  EXPECT_EQ(Eval(List(BIT_OR, {Int(12), Int(10)})), "14|14");
  // Unlike addition below, the bit operators give a signed 32-bit result: 2147483648 has only bit
  // 31 set, which reads as -2147483648 in the value as well as in the text.
  EXPECT_EQ(Eval(List(BIT_OR, {Int(2147483648LL), Int(0)})), "-2147483648|-2147483648");
  EXPECT_EQ(Eval(new QmkExprOper(AR_UN_MINUS, Int(5))), "-5|-5");
  EXPECT_EQ(Eval(new QmkExprOper(AR_UN_PLUS, Int(5))), "5|5");
  // Above 2147483647 the value keeps 64 bits, the text shows the low 32.
  EXPECT_EQ(Eval(List(AR_ADD, {Int(3000000000LL)})), "3000000000|-1294967296");
  // A name use with no definition behind it has no value, and one such operand is enough to leave
  // the whole sum without one.
  EXPECT_EQ(Eval(List(AR_ADD, {Int(1), new QmkNameUse()})), "none");
  EXPECT_EQ(Eval(new QmkStrConst("'ABC'")), "STR_CONST");
  EXPECT_EQ(QmkCalcValueExpr(nullptr), nullptr);
}

TEST_F(LayoutValueTest, ConstantValues) {
  LayoutProgram p;
  QmkExpr* n = p.Const(p.ws, "N", Int(10));
  p.Declare(
      p.ws,
      {{0, 1, "T"}, {1, 5, "E", "X(2)"}, {0, 1, "R", "X(12)"}, {0, 1, "U"}, {1, 5, "UN", "9"}, {1, 5, "UE", "X"}});
  p.Occurs("E", p.Use("N"));
  // UE occurs 1 to 3 times depending on UN, so the length of U is not fixed. That is the case the
  // constant L2 exercises.
  p.Occurs("UE", 1, 3, "UN");
  QmkExpr* a = p.Const(p.ws, "A", List(AR_MUL, {Int(2), new QmkExprOper(OP_PARENS, List(AR_ADD, {Int(3), Int(4)}))}));
  QmkExpr* c = p.Const(p.ws, "C", p.Use("A"));
  QmkExpr* l = p.Const(p.ws, "L", new QmkExprOper(EX_VAL_LENGTH_OF, p.Use("R")));
  QmkExpr* l2 = p.Const(p.ws, "L2", new QmkExprOper(EX_VAL_LENGTH_OF, p.Use("U")));
  // SELF and P are created without a value and get one afterwards, because their expressions refer
  // to the entry itself or to a constant declared later. SELF names itself, while P and Q name
  // each other; evaluation has to end for both loops and leave all three constants without a
  // value.
  QmkExpr* self = p.Const(p.ws, "SELF", nullptr);
  self->SetArg(DDCONST_VALUE, new QmkExprOper(EX_CONST_VALUE, p.Use("SELF")));
  QmkExpr* loopP = p.Const(p.ws, "P", nullptr);
  QmkExpr* loopQ = p.Const(p.ws, "Q", new QmkExprOper(AR_ADD, p.Use("P"), Int(1)));
  loopP->SetArg(DDCONST_VALUE, new QmkExprOper(EX_CONST_VALUE, p.Use("Q")));
  QmkExpr* z = p.Const(p.ws, "Z", new QmkStrConst("'ABC'"));
  p.Run(QmkStorageModel{1, 0, 4, 4, 4, 0});
  EXPECT_EQ(Compd(n), "10");
  // N is 10 and E takes 2 bytes, so an OCCURS count given by a constant yields 10 x 2 = 20.
  EXPECT_EQ(p.Len("E"), "20");
  EXPECT_EQ(Compd(a), "14");
  EXPECT_EQ(Compd(c), "14");
  EXPECT_EQ(Compd(l), "12");
  // The constant must hold a node of its own, not the length node of R, even though both say 12.
  EXPECT_NE(l->Args(DDCONST_VALUE_COMPD), p.Entry("R")->Args(DD_LENGTH));
  // Under this storage model U has the length -2 in place of a byte count, and LENGTH OF must not
  // pass that number on as a value.
  EXPECT_EQ(p.Len("U"), "-2");
  EXPECT_EQ(Compd(l2), "none");
  EXPECT_EQ(Compd(self), "none");
  EXPECT_EQ(Compd(loopP), "none");
  EXPECT_EQ(Compd(loopQ), "none");
  // ASSERT rather than EXPECT, since the next line dereferences the slot.
  ASSERT_TRUE(QmkSlotFilled(z, DDCONST_VALUE_COMPD));
  EXPECT_EQ(z->Args(DDCONST_VALUE_COMPD)->Oper(), STR_CONST);
  // A second pass keeps the values found.
  QmkExpr* kept = a->Args(DDCONST_VALUE_COMPD);
  p.Run();
  EXPECT_EQ(a->Args(DDCONST_VALUE_COMPD), kept);
  // A value missing after the first pass is computed by the next: unfolded,
  // U is 1 + 3 x 1 bytes.
  EXPECT_EQ(Compd(l2), "4");
}

// An arithmetic operand whose value is not an integer (a nonnumeric or real
// literal, a constant that names one) leaves the expression without a value
// and says why; a constant so computed gets one error at its entry.
TEST_F(LayoutValueTest, OperandsThatAreNotIntegers) {
  // Like Eval, but also reports the flag that tells an operand of the wrong kind from one that
  // merely has no value yet. The flag starts as false because the unresolved name below is
  // expected to leave it so.
  const auto result = [](QmkExpr* expr) {
    bool nonInteger = false;
    QmkExpr* v = QmkCalcValueExpr(expr, &nonInteger);
    const std::string text = std::string(v ? "value" : "none") + (nonInteger ? ", not an integer" : "");
    delete expr;
    delete v;
    return text;
  };
  EXPECT_EQ(result(List(AR_SUB, {new QmkStrConst("'A'"), new QmkStrConst("'B'")})), "none, not an integer");
  EXPECT_EQ(result(List(AR_ADD, {Int(1), new QmkRealNumConst("1.5")})), "none, not an integer");
  EXPECT_EQ(result(new QmkExprOper(AR_UN_MINUS, new QmkStrConst("'A'"))), "none, not an integer");
  EXPECT_EQ(result(List(AR_ADD, {Int(1), new QmkNameUse()})), "none");
  // A literal by itself is a valid value; it is refused only as an operand of arithmetic.
  EXPECT_EQ(result(new QmkStrConst("'A'")), "value");

  LayoutProgram p;
  p.Const(p.ws, "Z", new QmkStrConst("'ABC'"));
  QmkExpr* c = p.Const(p.ws, "C", List(AR_ADD, {p.Use("Z"), Int(1)}));
  QmkExpr* d = p.Const(p.ws, "D", List(AR_ADD, {p.Use("C"), Int(1)}));
  p.Run();
  EXPECT_EQ(Compd(c), "none");
  EXPECT_EQ(Compd(d), "none");
  // D fails only because C has no value, so it adds no message of its own. Comparing the whole
  // list makes any extra message fail the test.
  EXPECT_EQ(p.MessageTexts(), (std::vector<std::string>{
                                  "E:Constant C has no value: an operand of its arithmetic expression is not an integer"}));
}

TEST_F(LayoutValueTest, StartOf) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "A", "X(5)"},
                   {0, 1, "A2", "X(20)"},
                   {0, 1, "B"},
                   {1, 5, "B1", "X(3)"},
                   {1, 5, "B2", "X(2)"},
                   {1, 66, "RB"}});
  p.Redefines("A2", "A");
  p.Renames("RB", "B2");
  p.Declare(p.linkage, {{0, 1, "L1", "X(4)"}, {0, 1, "L2"}, {1, 5, "L2A", "X(2)"}, {1, 5, "L2B", "X"}});
  p.Declare(p.fd, {{0, 1, "F1", "X(4)"}, {0, 1, "F2"}, {1, 5, "F2A", "X"}, {1, 66, "RF"}});
  p.Renames("RF", "F2A");
  QmkExpr* b2 = p.Const(p.ws, "S", new QmkExprOper(EX_VAL_START_OF, p.Use("B2")));
  // No global offset for a 66 entry: the start is its offset from the record
  // plus the records before it, each with the span of the longest record
  // redefining it: 3 + 24.
  QmkExpr* rb = p.Const(p.ws, "SRB", new QmkExprOper(EX_VAL_START_OF, p.Use("RB")));
  QmkExpr* l2b = p.Const(p.linkage, "SL", new QmkExprOper(EX_VAL_START_OF, p.Use("L2B")));
  QmkExpr* f1 = p.Const(p.fd, "SF", new QmkExprOper(EX_VAL_START_OF, p.Use("F1")));
  QmkExpr* rf = p.Const(p.fd, "SRF", new QmkExprOper(EX_VAL_START_OF, p.Use("RF")));
  p.Run();
  // A2 redefines A with 20 bytes, so the storage they share counts as 20, not 5. The next record
  // starts at the following multiple of 8, which is 24, and B1 takes 3 bytes: 24 + 3 = 27.
  EXPECT_EQ(p.Global("B2"), "27");
  EXPECT_EQ(Compd(b2), "27");
  EXPECT_EQ(p.Global("RB"), "none");
  EXPECT_EQ(Compd(rb), "27");
  // In linkage the start counts from the item's own record: L2A takes 2 bytes, and the 4 bytes of
  // L1 before it are not added.
  EXPECT_EQ(Compd(l2b), "2");
  // A file record has base 0 and so a global offset of its own.
  EXPECT_EQ(Compd(f1), "0");
  // Without one, the start of an item in a file description is not known.
  EXPECT_EQ(Compd(rf), "none");
}

TEST_F(LayoutValueTest, StartOfTheSecondRecordInWorkingStorage) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "A", "X(5)"}, {0, 1, "B"}, {1, 5, "B1", "X(3)"}, {1, 5, "B2", "X"}});
  QmkExpr* s = p.Const(p.ws, "S", new QmkExprOper(EX_VAL_START_OF, p.Use("B2")));
  p.Run();
  // A ends at 5, B starts at the next multiple of 8, and B1 takes 3 bytes: 8 + 3 = 11.
  EXPECT_EQ(Compd(s), "11");
}

TEST_F(LayoutValueTest, Next) {
  LayoutProgram p;
  QmkExpr* first = p.Const(p.ws, "FIRST", new QmkExprOper(EX_VAL_NEXT));
  p.Declare(p.ws, {{0, 1, "R", "X(10)"}});
  QmkExpr* afterR = p.Const(p.Subs("R"), "AFTER-R", new QmkExprOper(EX_VAL_NEXT));
  p.Declare(p.ws, {{0, 1, "S", "X(5)"}, {0, 1, "G"}, {1, 5, "G1", "X(3)"}, {1, 5, "G2", "X(2)"}});
  QmkExpr* afterS = p.Const(p.Subs("S"), "AFTER-S", new QmkExprOper(EX_VAL_NEXT));
  // A condition takes no storage, so the NEXT that follows it still gives the end of G2.
  p.Cond("G2", "G2-ON", new QmkStrConst("'Y'"));
  QmkExpr* afterG2 = p.Const(p.Subs("G2"), "AFTER-G2", new QmkExprOper(EX_VAL_NEXT));
  QmkExpr* afterG = p.Const(p.ws, "AFTER-G", List(AR_ADD, {new QmkExprOper(EX_VAL_NEXT), Int(1)}));
  p.Run();
  EXPECT_EQ(Compd(first), "0");
  // NEXT is the first byte after the preceding data, without rounding up to where the next record
  // will start: 10 here, though S begins at 16.
  EXPECT_EQ(Compd(afterR), "10");
  // S starts at 16, G at 24.
  EXPECT_EQ(Compd(afterS), "21");
  // G1 and G2 take 3 + 2 bytes from 24, which gives 29. AFTER-G, declared outside the group, sees
  // the same position and adds 1.
  EXPECT_EQ(Compd(afterG2), "29");
  EXPECT_EQ(Compd(afterG), "30");
}

TEST_F(LayoutValueTest, EntrySearches) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "R"}, {1, 5, "A", "X"}, {1, 5, "B", "X"}, {1, 5, "C", "X"}, {1, 5, "G"}, {2, 10, "G1", "X"}});
  p.Declare(p.ws, {{0, 1, "E", "X"}, {0, 1, "LA", "X"}, {0, 1, "LB", "X"}});
  p.Redefines("B", "A");
  p.Redefines("C", "B");
  // LA and LB redefine each other, a loop that the search for the root has to survive.
  p.Redefines("LA", "LB");
  p.Redefines("LB", "LA");
  QmkExpr* subs = p.Subs("R");
  QmkExpr* k = p.Const(p.Subs("E"), "K", Int(1));
  p.Cond("E", "E-ON", new QmkStrConst("'Y'"));
  // A condition and a constant ahead of the first data entry.
  QmkExpr* marker = QmkNewConstDecl(nullptr, "K0", Int(0), p.program);
  subs->InsArg(marker, 0);

  EXPECT_EQ(QmkFirstDataEntry(subs), p.Holder("A"));
  EXPECT_EQ(QmkFirstDataEntry(p.Subs("E")), nullptr);
  EXPECT_EQ(QmkHasNoDataSubordinates(p.Holder("E")), 1);
  EXPECT_EQ(QmkHasNoDataSubordinates(p.Holder("A")), 1);
  EXPECT_EQ(QmkHasNoDataSubordinates(p.Holder("R")), 0);
  // E has a list holding just a constant and a condition. A has no list yet, which gives 0, while
  // the empty list attached below turns the answer into 1; this check must therefore come before
  // that SetArg.
  EXPECT_EQ(QmkHasOnlyCondOrConstSubordinates(p.Holder("E")), 1);
  EXPECT_EQ(QmkHasOnlyCondOrConstSubordinates(p.Holder("A")), 0);
  EXPECT_EQ(QmkHasOnlyCondOrConstSubordinates(p.Holder("R")), 0);
  p.Holder("A")->SetArg(DDH_ARGS, new QmkExprOper(DECL_DD_LIST));
  EXPECT_EQ(QmkHasOnlyCondOrConstSubordinates(p.Holder("A")), 1);
  EXPECT_EQ(QmkHasRedefines(p.Holder("B")), 1);
  EXPECT_EQ(QmkHasRedefines(p.Holder("A")), 0);
  EXPECT_EQ(QmkHasRedefines(k->Parent()), 0);

  // The chain is followed to its end, C to B to A. An entry that redefines nothing is its own
  // root, while a loop or a constant gives null.
  EXPECT_EQ(QmkRedefinesRoot(p.Entry("C")), p.Entry("A"));
  EXPECT_EQ(QmkRedefinesRoot(p.Entry("A")), p.Entry("A"));
  EXPECT_EQ(QmkRedefinesRoot(p.Entry("LA")), nullptr);
  EXPECT_EQ(QmkRedefinesRoot(k), nullptr);
  EXPECT_EQ(QmkSameRedefinesRoot(p.Entry("B"), p.Entry("C")), 1);
  EXPECT_EQ(QmkSameRedefinesRoot(p.Entry("A"), p.Entry("G")), 0);
  // Neither LA nor K has a root, and two null roots count as equal. A result of 1 therefore does
  // not prove that a common root exists.
  EXPECT_EQ(QmkSameRedefinesRoot(p.Entry("LA"), k), 1);

  QmkExpr* useG1 = p.Use("G1");
  QmkExpr* useC = p.Use("C");
  QmkExpr* useK = p.Use("K");
  // The plain search looks along the entries at A's own level, so it finds C but misses G1 inside
  // G; the recursive one also descends into groups.
  EXPECT_EQ(QmkFindDefInGroup(p.Entry("A"), useC, QMK_FIND_PLAIN), p.Entry("C"));
  EXPECT_EQ(QmkFindDefInGroup(p.Entry("A"), useG1, QMK_FIND_PLAIN), nullptr);
  EXPECT_EQ(QmkFindDefInGroup(p.Entry("A"), useG1, QMK_FIND_RECURSIVE), p.Entry("G1"));
  // The search does not climb: starting from G1 it never reaches C, one level up.
  EXPECT_EQ(QmkFindDefInGroup(p.Entry("G1"), useC, QMK_FIND_RECURSIVE), nullptr);
  EXPECT_EQ(QmkFindDefInGroup(p.Entry("E"), useK, QMK_FIND_RECURSIVE), nullptr);
  // A mode that is neither plain nor recursive finds nothing, even for C, which the plain search
  // does find.
  EXPECT_EQ(QmkFindDefInGroup(p.Entry("A"), useC, 2), nullptr);
  // The walker of the recursive search finds the same entry.
  QmkLayout.searchDef = p.Def("G1");
  // The walker receives its target and returns its result through the shared QmkLayout, so both
  // fields are set before the walk; a leftover result could otherwise pass for a match.
  QmkLayout.searchFound = nullptr;
  WalkTheTree(subs, nullptr, QmkFindEntryForDefWalker);
  EXPECT_EQ(QmkLayout.searchFound, p.Entry("G1"));
  // These uses were never attached to a tree, so the test frees them itself.
  delete useG1;
  delete useC;
  delete useK;

  // Only the list's own level counts: the result is G, not G1, which comes later but lies inside
  // G.
  EXPECT_EQ(QmkLastDataEntryIn(subs), p.Entry("G"));
  EXPECT_EQ(QmkLastDataEntryIn(p.Subs("E")), nullptr);
  // K sits under E with no data entry ahead of it in that list, so the search goes up to E itself.
  EXPECT_EQ(QmkFindPrecedingDataEntry(k), p.Entry("E"));
}

}  // namespace
