// Slot order and source ranges after parsing: the print order of a node's
// slots and the space tokens that cover the gaps in front of arguments.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "qmk/expr_walk.h"
#include "qmk/parser/slot_posn.h"
#include "tests/parser/parser_fixture.h"

namespace {

class SlotPosn : public ParserFixture {
protected:
  static QmkToken* Tok(const char* text, int line, int column, int file = 1) {
    return new QmkToken(TK_USER_DEFD_WORD, text,
                        ScriptedTokens::Range(line, column, static_cast<int>(std::string(text).size()), file));
  }
  // A leaf whose own token is text at line:column.
  static QmkExpr* Leaf(const char* text, int line, int column, int file = 1) {
    QmkExpr* leaf = new QmkCharString(text);
    leaf->OwnTokens().Append(Tok(text, line, column, file));
    return leaf;
  }
  // The space tokens of a slot as "l:c-l:c" ranges.
  static std::string Spaces(const QmkExpr* node, int slot) {
    std::string s;
    for (const QmkToken* t : node->ArgSlots(slot)->headTokens)
      if (t->kind == SEP_SPACE)
        s += (s.empty() ? "" : " ") + std::to_string(t->range.begin.line) + ":" +
             std::to_string(t->range.begin.column) + "-" + std::to_string(t->range.end.line) + ":" +
             std::to_string(t->range.end.column);
    return s;
  }
  static std::string Order(QmkExpr* node, int* result, VString* error) {
    QmkSlotOrderEntry* order = nullptr;
    int count = 0;
    *result = SourcePrintOrderArgs(node, &order, &count, error);
    std::string s;
    for (int i = 0; i < count; i++) s += (i ? " " : "") + std::to_string(order[i].argIx);
    delete[] order;
    return s;
  }
};

TEST_F(SlotPosn, GapsInFrontOfArguments) {
  // STOP   RUN: the keyword, three blanks, the argument; then two touching tokens.
  QmkExprOper node(EX_INT_CONST_RANGE, Leaf("RUN", 1, 14), Leaf("X", 1, 20));
  node.ArgSlots(0)->headTokens.Append(Tok("STOP", 1, 7));
  node.ArgSlots(1)->headTokens.Append(Tok("TO", 1, 18));
  const QmkTxtPosnRange r = SetSlotPosnOper(&node);
  EXPECT_EQ(Spaces(&node, 0), "1:11-1:14");
  EXPECT_EQ(Spaces(&node, 1), "");  // TO ends where X begins
  EXPECT_EQ(r.begin, QmkTxtPosn::Make(1, 1, 7));
  EXPECT_EQ(r.end, QmkTxtPosn::Make(1, 1, 21));
}

TEST_F(SlotPosn, EmptySlotListsAndFiles) {
  // The first slot without tokens gets nothing; a later one covers the gap
  // from the previous argument; a gap across files gets a token too.
  QmkExprOper node(EX_INT_CONST_RANGE, Leaf("A", 2, 10), Leaf("B", 3, 4));
  SetSlotPosnOper(&node);
  EXPECT_EQ(Spaces(&node, 0), "");
  EXPECT_EQ(Spaces(&node, 1), "2:11-3:4");
  QmkExprOper other(EX_INT_CONST_RANGE, Leaf("A", 2, 10), Leaf("B", 1, 0, 2));
  SetSlotPosnOper(&other);
  EXPECT_EQ(other.ArgSlots(1)->headTokens.Count(), 1);
}

TEST_F(SlotPosn, NullArgumentsDoNotMoveTheGap) {
  QmkExprOper node(STMT_STOP, Leaf("RUN", 1, 10), nullptr, Leaf("X", 1, 20));
  SetSlotPosnOper(&node);
  EXPECT_EQ(Spaces(&node, 1), "");
  EXPECT_EQ(Spaces(&node, 2), "1:13-1:20");
}

TEST_F(SlotPosn, ClausesInWrittenOrder) {
  // SECTION_CONFIGURATION: slot 0 fixed, the others by their clause numbers.
  QmkExprOper node(SECTION_CONFIGURATION);
  node.SetArg(0, Leaf("H", 1, 0), 0);
  node.SetArg(3, Leaf("P", 2, 0), 1);
  node.SetArg(1, Leaf("Q", 3, 0), 2);
  node.SetArg(4, Leaf("R", 4, 0));
  int result = 0;
  VString error;
  EXPECT_EQ(Order(&node, &result, &error), "0 3 1 2 4 5 6");
  EXPECT_EQ(result, 0);
  // Two clauses with one number: the second is left out.
  node.ArgSlots(4)->SetValue(2);
  EXPECT_EQ(Order(&node, &result, &error), "0 3 1 2 5 6");
  EXPECT_EQ(result, 51);
  EXPECT_EQ(error, VString("SourcePrint: all_arg_no (7) != ord_arg_no (6)"));
  SetSlotPosnOper(&node);
  EXPECT_EQ(Messages(), "1:0 1 SourcePrint: all_arg_no (7) != ord_arg_no (6)");
}

TEST_F(SlotPosn, FixedClausesOutOfOrder) {
  QmkExprOper node(EX_INT_CONST_RANGE, Leaf("A", 1, 0), Leaf("B", 1, 5));
  node.ArgSlots(0)->SetValue(1);
  int result = 0;
  VString error;
  EXPECT_EQ(Order(&node, &result, &error), "0 1");
  EXPECT_EQ(result, 51);
  EXPECT_EQ(error, VString("SourcePrint: bad order of fixed clauses in EX_INT_CONST_RANGE: clause 'From' has index 1 "
                           "instead of 0"));
  // Positional slots without numbers: no problem.
  node.ArgSlots(0)->SetValue(-1);
  error = VString();
  EXPECT_EQ(Order(&node, &result, &error), "0 1");
  EXPECT_EQ(result, 0);
}

TEST_F(SlotPosn, ListsInFreeSlotsAreSpread) {
  QmkExprOper node(SECTION_CONFIGURATION);
  node.SetArg(0, Leaf("H", 1, 0), 0);
  QmkExpr* list = new QmkExprOper(EX_LIST, Leaf("X", 2, 0), Leaf("Y", 3, 0));
  node.SetArg(2, list);
  list->ArgSlots(0)->SetValue(2);
  list->ArgSlots(1)->SetValue(1);
  QmkSlotOrderEntry* order = nullptr;
  int count = 0;
  VString error;
  EXPECT_EQ(SourcePrintOrderArgs(&node, &order, &count, &error), 0);
  ASSERT_EQ(count, 8);  // the list slot gives way to its two elements
  // Y (numbered 1) before X (numbered 2); X is the list's first element,
  // reproduced through the parent's slot, Y through the list.
  EXPECT_EQ(order[1].root, list);
  EXPECT_EQ(order[1].argIx, 1);
  EXPECT_EQ(order[2].root, &node);
  EXPECT_EQ(order[2].argIx, 2);
  delete[] order;
}

TEST_F(SlotPosn, SymbolTablesAreNotVisited) {
  QmkExprOper table(SYMBOL_TABLE_ELT_LIST);
  const QmkTxtPosnRange r = SetSlotPosnOper(&table);
  EXPECT_FALSE(r.begin.IsSet());
}

// The one-pass form must mark exactly the nodes and slots that the walk with
// SetFromSrcWalker marks, also those the ordered walk does not reach: a
// symbol table, computed slots, lists spread into their parent, and the
// clauses left out of a bad order.
TEST_F(SlotPosn, OnePassMarksLikeTheWalk) {
  auto states = [](QmkExpr* tree) {
    std::string s;
    std::function<void(const QmkExpr*)> visit = [&](const QmkExpr* n) {
      s += std::string(QmkOperName(n->Oper())) + ":" + std::to_string(n->OriginState()) + "[";
      for (int i = 0; i < n->ArgCount(); i++) {
        const QmkArgSlot* slot = n->ArgSlots(i);
        s += slot ? std::to_string(slot->State()) + " " : std::string("- ");
        if (slot && slot->Arg()) visit(slot->Arg());
      }
      s += "]";
    };
    visit(tree);
    std::ostringstream dump;
    tree->Print(dump);
    return s + "\n" + dump.str();
  };
  const std::vector<std::function<QmkExpr*()>> builders = {
      // Computed slots holding a symbol table and a subtree; a spread list
      // whose elements are operations.
      [] {
        QmkExpr* file = new QmkExprOper(COBOL_FILE);
        QmkExpr* table = new QmkExprOper(SYMBOL_TABLE_ELT_LIST, new QmkExprOper(EX_LIST, Leaf("T", 9, 0)));
        file->SetArg(FILE_SYMBOL_TABLE, table);
        file->SetArg(FILE_EXTERNAL_DEFS, new QmkExprOper(EX_LIST, Leaf("E", 8, 0)));
        QmkExpr* config = new QmkExprOper(SECTION_CONFIGURATION);
        config->SetArg(0, Leaf("H", 1, 0), 0);
        QmkExpr* list = new QmkExprOper(EX_LIST, new QmkExprOper(EX_LIST, Leaf("X", 2, 0)), Leaf("Y", 3, 0));
        list->ArgSlots(0)->SetValue(2);
        list->ArgSlots(1)->SetValue(1);
        config->SetArg(2, list);
        file->SetArg(FILE_CONTAINED_PROGS, config);
        // States set before: negative ones stay.
        file->ArgSlots(FILE_EOF)->SetState(-1);
        list->SetOriginState(-1);
        return file;
      },
      // Two clauses with one number: the second, a subtree, is left out.
      [] {
        QmkExpr* config = new QmkExprOper(SECTION_CONFIGURATION);
        config->SetArg(0, Leaf("H", 1, 0), 0);
        config->SetArg(3, new QmkExprOper(EX_LIST, Leaf("P", 2, 0)), 1);
        config->SetArg(1, new QmkExprOper(EX_LIST, Leaf("Q", 3, 0)), 1);
        return config;
      },
      // Fixed clauses out of order.
      [] {
        QmkExpr* range = new QmkExprOper(EX_INT_CONST_RANGE, new QmkExprOper(EX_LIST, Leaf("A", 1, 0)), Leaf("B", 1, 5));
        range->ArgSlots(0)->SetValue(1);
        return range;
      },
  };
  for (size_t k = 0; k < builders.size(); k++) {
    QmkExpr* walked = builders[k]();
    QmkWalk(walked, nullptr, "SetFromSrcWalker", SetFromSrcWalker, nullptr, nullptr);
    SetSlotPosn(walked);
    const std::string walkedMessages = Messages();
    messages.Clear();
    QmkExpr* onePass = builders[k]();
    SetSlotPosnFromSrc(onePass);
    EXPECT_EQ(states(onePass), states(walked)) << "tree " << k;
    EXPECT_EQ(Messages(), walkedMessages) << "tree " << k;
    messages.Clear();
    delete walked;
    delete onePass;
  }
}

}  // namespace
