// List clean-up: null elements leave their lists, empty lists leave their
// parents; both quietly. Parsed trees hold no null elements, so the tests put
// them in.
#include "tests/normalize/normalize_support.h"

namespace {

class Lists : public NormalizeTest {};

const Lines kProgram = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. P1.",
    "DATA DIVISION.",
    "WORKING-STORAGE SECTION.",
    "01 A PIC 9.",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    MOVE 1 TO A MOVE 2 TO A.",
    "    STOP RUN.",
});

TEST_F(Lists, NullElementsAreRemoved) {
  RemoveNullNodesInListNodes nulls;
  Parse(kProgram);
  QmkExpr* list = First("STMT_MOVE")->Parent();
  // Two nulls in a row, one empty slot at the end.
  list->InsArg(new QmkNullExpr, 1);
  list->InsArg(new QmkNullExpr, 1);
  list->AddArg(nullptr);
  ASSERT_EQ(list->ArgCount(), 5);
  // Find-only counts nothing and changes nothing.
  EXPECT_EQ(Apply(nulls, 0), 0);
  EXPECT_EQ(list->ArgCount(), 5);
  EXPECT_EQ(Apply(nulls, 1), 0);
  EXPECT_EQ(list->ArgCount(), 2);
  EXPECT_EQ(list->Args(0)->Oper(), STMT_MOVE);
  EXPECT_EQ(list->Args(1)->Oper(), STMT_MOVE);
  EXPECT_EQ(QmkAppliedTransformations.count, 0);
  // A list of nulls only becomes empty and stays.
  QmkExpr* stop = First("STMT_STOP")->Parent();
  delete First("STMT_STOP")->DelThis();
  stop->AddArg(new QmkNullExpr);
  EXPECT_EQ(Apply(nulls, 1), 0);
  EXPECT_EQ(stop->ArgCount(), 0);
  EXPECT_EQ(stop->Oper(), STMT_LIST);
  // Positional nodes keep their empty slots.
  EXPECT_EQ(First("STMT_MOVE")->ArgCount(), 2);
  EXPECT_EQ(PrintNode(First("SENTENCE")), "           MOVE 1 TO A\n           MOVE 2 TO A.\n");
}

TEST_F(Lists, EmptyListsAreRemoved) {
  RemoveEmptyListNodes empty;
  Parse(kProgram);
  // An empty list in a list parent, and one in a positional slot.
  QmkExpr* statements = First("STMT_MOVE")->Parent();
  statements->AddArg(new QmkExprOper(STMT_LIST));
  QmkExpr* move = First("STMT_MOVE");
  QmkExpr* targets = move->Args(MOVE_DESTS);
  delete targets->Args(0)->DelThis();
  ASSERT_EQ(targets->ArgCount(), 0);
  EXPECT_EQ(Apply(empty, 0), 0);
  EXPECT_EQ(statements->ArgCount(), 3);
  EXPECT_EQ(Apply(empty, 1), 0);
  EXPECT_EQ(statements->ArgCount(), 2);
  EXPECT_EQ(move->ArgCount(), 2);
  EXPECT_EQ(move->Args(MOVE_DESTS), nullptr);
  EXPECT_EQ(QmkAppliedTransformations.count, 0);
  // A list without parent is reported and stays; the answer is still 0.
  QmkExprOper lonely(STMT_LIST);
  QmkTokenList messages;
  EXPECT_EQ(empty.Transform(&lonely, 1, messages, nullptr), 0);
  EXPECT_EQ(lonely.ArgCount(), 0);
  const std::vector<std::string> reported = TakeCaptured();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("no parent"), std::string::npos) << reported[0];
}

}  // namespace
