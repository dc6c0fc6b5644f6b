// The default template table, the gen table built from it with a primary
// table merged in, the conditional rows and the three mended rows.
#include <algorithm>
#include <cstring>
#include <set>

#include "qmk/print/printer.h"
#include "tests/print/print_support.h"

namespace {

class GenTableTest : public PrintTest {};

bool HasTemplate(int op) {
  for (int i = 0; i < QmkDefaultGenTableSize; i++)
    if (QmkDefaultGenTable[i].opCode == op) return true;
  return false;
}

TEST(DefaultGenTable, AtMostOneUnconditionalRowPerOperationAfterItsConditionalRows) {
  int last = 0;          // code of the last unconditional row
  bool pending = false;  // a conditional row waits for its unconditional row
  std::set<int> conditional;
  for (int i = 0; i < QmkDefaultGenTableSize; i++) {
    const QmkCGentry& row = QmkDefaultGenTable[i];
    ASSERT_GT(row.opCode, last) << "row " << i;
    ASSERT_LE(row.opCode, QMK_OPER_LAST) << "row " << i;
    if (pending) {
      ASSERT_EQ(row.opCode, QmkDefaultGenTable[i - 1].opCode) << "row " << i;
    }
    ASSERT_NE(row.tmpl, nullptr);
    EXPECT_EQ(row.next, nullptr);
    pending = row.condition != nullptr;
    if (row.condition)
      conditional.insert(row.opCode);
    else
      last = row.opCode;
  }
  EXPECT_FALSE(pending);
  EXPECT_EQ(conditional, (std::set<int>{FCX_DEVICE, PARA_I_O_CONTROL, DECL_FD_ENTRY, DECL_DD_ENTRY, EX_COND_VALUE, SECTION_PROC, PARA_PROC,
                                        STMT_CALL, EX_ELSE, STMT_MOVE,
                                        SQL_ROW_CONSTRUCTOR, COPY_EQEQS}));
}

// The option check of gen-tabs asks for as many tab stops as the templates
// position to: the highest $pN of the table.
TEST(DefaultGenTable, TabStopsUsedByTheTemplates) {
  int highest = 0;
  for (int i = 0; i < QmkDefaultGenTableSize; i++)
    for (const char* p = QmkDefaultGenTable[i].tmpl; (p = std::strstr(p, "$p")); p += 2)
      if (p[2] >= '0' && p[2] <= '9') highest = std::max(highest, p[2] - '0');
  EXPECT_EQ(highest, QmkPrinter::kTemplateTabStops);
}

// Every template of the table is well formed: a node of each operation with
// every slot filled (a list with two elements) prints without an error and
// without a warning, and comes back to its indentation level.
TEST_F(GenTableTest, EveryOperationPrintsWithAllItsArguments) {
  for (int op = 1; op <= QMK_OPER_LAST; op++) {
    if (!HasTemplate(op)) continue;
    if (op == SYMBOL_TABLE_ELT || op == NAMED_OBJ_DEF || op == NAMED_OBJ_USE || op == NAME_USE) continue;
    QmkExpr* node = nullptr;
    VString error;
    ASSERT_EQ(QmkNewNodeForOper(op, QmkOperIsList(op) ? 2 : std::max(QmkOperArgCount(op), 0), node, error), 0) << op;
    for (int i = 0; i < node->ArgCount(); i++) node->SetArg(i, W("X"));
    if (node->HasImage()) {
      VString err;
      node->SetImage("'X'", err);
    }
    int rc = 0;
    Print(node, &rc);
    EXPECT_EQ(rc, 0) << QmkOperName(op);
    EXPECT_TRUE(messages_.IsEmpty()) << QmkOperName(op) << ": " << Texts()[0];
    // With every slot empty only the warnings of required arguments remain.
    for (int i = 0; i < node->ArgCount(); i++) node->SetArg(i, nullptr);
    Print(node, &rc);
    EXPECT_EQ(rc, 0) << QmkOperName(op);
    for (int kind : Kinds()) EXPECT_EQ(kind, MSG_WARN) << QmkOperName(op) << ": " << Texts()[0];
  }
}

TEST_F(GenTableTest, BuildingFromTheDefaultTableRaisesNoMessage) {
  Print(Op(STMT_CONTINUE));
  EXPECT_TRUE(messages_.IsEmpty());
  ASSERT_NE(P().genTable, nullptr);
  const QmkCGentry& move = P().genTable[STMT_MOVE];
  ASSERT_NE(move.next, nullptr);
  EXPECT_NE(move.condition, nullptr);
  EXPECT_EQ(move.next->condition, nullptr);
  EXPECT_STREQ(move.next->tmpl, "MOVE $1{$2=|TO $2}");
  // The table is kept for the next print.
  const QmkCGentry* table = P().genTable;
  Print(Op(STMT_CONTINUE));
  EXPECT_EQ(P().genTable, table);
}

TEST_F(GenTableTest, ListedRowsKeepTheirTexts) {
  Print(Op(STMT_CONTINUE));
  struct Row {
    int op;
    const char* tmpl;
  } rows[] = {
      {DECL_DD_ENTRY, "\r$1{$2?  $2}{$3?  $3}{$4?$p4|$4}{$5?$p4|$5}{$6?$p6|$6}{$7?|$7}{$8?|$8}{$9?|$9}{$10?|$10}{$11?|$11}"
                      "{$12?|$12}{$13?|$13}{$14?$p4|$14}{$15?$p6|$15}{$16?|$16}[.]"},
      {REFERENCE_MOD, "$1{$2=|($2 \\: }{$3?$3}[)]"},
      {STR_CONCATENATE, "@%\\&&"},
      {STMT_NO_OP, "\xff"},
      // A block of nothing but its subsystem word has no line list: no warning for it.
      {STMT_EXEC, "EXEC $1\n\t{$2?$2}\b\n[END-EXEC]"},
  };
  for (const Row& r : rows) {
    const QmkCGentry* e = &P().genTable[r.op];
    while (e->condition) e = e->next;
    EXPECT_STREQ(e->tmpl, r.tmpl) << QmkOperName(r.op);
  }
}

TEST_F(GenTableTest, ConditionalRows) {
  auto disk = [] { return Op(FCX_DEVICE, {nullptr, Op(DEV_DISK_FILE), W("F1")}); };
  EXPECT_EQ(Print(disk()), "       F1\n");
  EXPECT_EQ(Print(Op(FCX_DEVICE, {nullptr, Op(DEV_DISK), W("F1")})), "       DISK F1\n");

  auto values = [](std::initializer_list<QmkExpr*> v) { return Op(EX_COND_VALUE, {Op(EX_VALUE_RANGE_LIST, v)}); };
  EXPECT_EQ(Print(values({W("1"), W("2")})), "       VALUES 1 2\n");
  EXPECT_EQ(Print(values({W("1")})), "       VALUE 1\n");
  EXPECT_EQ(Print(Op(EX_COND_VALUE)), "       VALUE \n");

  // A paragraph or section without a name prints only its body.
  EXPECT_EQ(Print(Op(PARA_PROC, {new QmkNullExpr, Op(SENTENCE_LIST, {Sentence({Op(STMT_CONTINUE)})})})),
            "           CONTINUE.\n");
  EXPECT_EQ(Print(Op(SECTION_PROC, {nullptr, nullptr, Op(PARA_PROC_LIST, {Para("P1", {Sentence({Op(STMT_EXIT)})})})})),
            "       P1.\n           EXIT.\n");

  // CALL: with a convention "CALL " and the convention first.
  EXPECT_EQ(Print(Op(STMT_CALL, {nullptr, W("'PROG'"), nullptr, Op(EX_CALL_USING, {W("X")})})),
            "       CALL 'PROG' USING X\n");
  EXPECT_EQ(Print(Op(STMT_CALL, {W("WINAPI"), W("'PROG'"), nullptr, Op(EX_CALL_USING, {W("X")})})),
            "       CALL WINAPI 'PROG' USING X\n");

  // ELSE IF on one line; two statements go on new lines one level deeper.
  auto ifStmt = [](QmkExpr* elseBranch) {
    return Op(STMT_IF, {W("C1"), Op(STMT_LIST, {Move("A", {"B"})}), elseBranch});
  };
  EXPECT_EQ(Print(ifStmt(Op(EX_ELSE, {Op(STMT_LIST, {Op(STMT_IF, {W("C2"), Op(STMT_LIST, {Op(STMT_EXIT)})})})}))),
            Join({"       IF C1", "           MOVE A TO B", "       ELSE IF C2", "           EXIT"}));
  EXPECT_EQ(Print(ifStmt(Op(EX_ELSE, {Op(STMT_LIST, {Op(STMT_EXIT), Op(STMT_CONTINUE)})}))),
            Join({"       IF C1", "           MOVE A TO B", "       ELSE", "           EXIT", "           CONTINUE"}));

  // MOVE of several sources puts TO on a line of its own.
  EXPECT_EQ(Print(Op(STMT_MOVE, {Op(IDENT_LIST, {W("A"), W("B")}), Op(IDENT_LIST, {W("X")})})),
            Join({"       MOVE A", "            B", "         TO X"}));

  // A file or data description that ends with an uninlined COPY has no
  // period of its own.
  auto copy = [] { return Op(STMT_UNINLINED_COPY, {Op(OF_IN_LIST, {W("FDX")})}); };
  EXPECT_EQ(Print(Op(DECL_FD_ENTRY, {Op(FDX_LEVEL), W("F1"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, copy()})),
            Join({"       FD  F1", "           COPY FDX."}));
  EXPECT_EQ(Print(Op(DECL_FD_ENTRY, {Op(FDX_LEVEL), W("F1")})), "       FD  F1.\n");
  QmkExprOper* dd = Op(DECL_DD_ENTRY, {W("01"), nullptr, W("R1")});
  dd->SetArg(DD_UNINLINED_COPY, copy());
  EXPECT_EQ(Print(dd), "       01  R1 COPY FDX.\n");
  EXPECT_EQ(Print(Op(DECL_DD_ENTRY, {W("01"), nullptr, W("R1")})), "       01  R1.\n");

  // A row of VALUES around a single value has no parentheses of its own
  // (they would read back as a parenthesised value).
  EXPECT_EQ(Print(Op(SQL_ROW_CONSTRUCTOR, {Op(SQL_EXPR_LIST, {W("3")})})), "       3\n");
  EXPECT_EQ(Print(Op(SQL_ROW_CONSTRUCTOR, {Op(SQL_EXPR_LIST, {W("1"), W("2")})})), "       (1, 2)\n");
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(GenTableTest, MendedRows) {
  // The configuration section keeps the COPY statement of its last slot.
  QmkExprOper* config = Op(SECTION_CONFIGURATION, {Op(SECTION_CONFIGURATION_HEADER)});
  config->SetArg(CS_UNINLINED_COPY, Op(STMT_UNINLINED_COPY, {Op(OF_IN_LIST, {W("CFG")})}));
  EXPECT_EQ(Print(config), "\n       CONFIGURATION SECTION.\n       COPY CFG.\n");

  // DISPLAY keeps its exception phrases and END-DISPLAY.
  EXPECT_EQ(Print(Op(STMT_DISPLAY, {Op(DISPLAY_ITEM_LIST, {W("X")}), Op(ON_DISPLAY_EXCEPTION, {Op(STMT_LIST, {Op(STMT_EXIT)})}),
                                    Op(NOT_ON_DISPLAY_EXCEPTION, {Op(STMT_LIST, {Op(STMT_CONTINUE)})}),
                                    Op(EX_END_DISPLAY)})),
            Join({"       DISPLAY X", "       ON EXCEPTION", "           EXIT", "       NOT ON EXCEPTION",
                  "           CONTINUE", "       END-DISPLAY"}));

  // AFTER is followed by a blank also when the VARYING list is not broken;
  // a broken list aligns the next variation under the first.
  auto variation = [](const char* v, const char* until) {
    return Op(EX_PERF_VARIATION, {W(v), W("1"), W("1"), W(until)});
  };
  auto varying = [&](const char* until) {
    return Op(EX_PERF_VARYING, {nullptr, Op(EX_PERF_VARN_LIST, {variation("I", until), variation("J", until)})});
  };
  auto perform = [&](const char* until) {
    return Op(STMT_PERFORM_BLOCK, {varying(until), Op(STMT_LIST, {Op(STMT_CONTINUE)}), Op(EX_END_PERFORM)});
  };
  EXPECT_EQ(Print(perform("D")), Join({"       PERFORM VARYING I FROM 1 BY 1 UNTIL D AFTER J FROM 1 BY 1 UNTIL D",
                                       "           CONTINUE", "       END-PERFORM"}));
  EXPECT_EQ(Print(perform("DONE")),
            Join({"       PERFORM VARYING I FROM 1 BY 1 UNTIL DONE", "       AFTER           J FROM 1 BY 1 UNTIL DONE",
                  "           CONTINUE", "       END-PERFORM"}));
  EXPECT_TRUE(messages_.IsEmpty());
}

// Rows whose text has to read back as the tree it was printed from.
TEST_F(GenTableTest, RowsReadBackAsTheirTree) {
  struct Case {
    QmkExpr* node;
    const char* text;
  } cases[] = {
      // A negated relation without its subject needs IS in front of NOT;
      // "AND NOT < D" would be a negated condition instead.
      {Op(CMP_NOT_LT, {new QmkNullExpr, W("D")}), "       IS NOT < D\n"},
      {Op(CMP_NOT_EQ, {W("A"), W("B")}), "       A NOT = B\n"},
      {Op(LOG_AND, {Op(CMP_GT, {W("A"), W("B")}), Op(CMP_NOT_LE, {new QmkNullExpr, W("C")})}),
       "       A > B AND IS NOT <= C\n"},
      // The GIVING or RETURNING word belongs to the parent phrase.
      {Op(EX_CALL_GIVING, {Op(EX_CALL_GIVING_ADDRESS_OF, {W("P")})}), "       RETURNING ADDRESS OF P\n"},
      {Op(EX_CALL_GIVING, {Op(EX_CALL_GIVING_INTO, {W("R")})}), "       RETURNING R\n"},
      // GLOBAL comes before BEFORE REPORTING; a label event ends with LABEL.
      {Op(STMT_USE_BEFORE_REPORTING, {Op(EX_USE_GLOBAL), W("G1")}), "       USE GLOBAL BEFORE REPORTING G1\n"},
      {Op(STMT_USE_AFTER, {nullptr, Op(IOCX_BEGINNING, {Op(IOCX_FILE)}), Op(IOCX_INPUT)}),
       "       USE AFTER STANDARD BEGINNING FILE LABEL PROCEDURE ON INPUT\n"},
      // WHEN SET TO FALSE takes no IS.
      {Op(EX_VALUE_WHEN_FALSE, {W("'N'")}), "       WHEN SET TO FALSE 'N'\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Print(c.node), c.text);
  EXPECT_TRUE(messages_.IsEmpty()) << Texts()[0];
}

// Pseudo-text reads back as written: an operand that begins or ends with an
// equal sign keeps a blank from its delimiters, a phrase too long for its
// line puts BY on a line of its own and breaks its text between words, and a
// literal longer than the line goes on in continuation lines.
TEST_F(GenTableTest, PseudoTextReadsBackAsItsTree) {
  auto text = [](std::initializer_list<const char*> words) {
    QmkExprOper* list = Op(COPY_TOKEN_LIST);
    for (const char* w : words) list->AddArg(W(w));
    return Op(COPY_EQEQS, {list});
  };
  EXPECT_EQ(Print(text({"="})), "       == = ==\n");
  EXPECT_EQ(Print(text({"A", ">="})), "       == A >= ==\n");
  EXPECT_EQ(Print(text({"A", "B"})), "       ==A B==\n");
  EXPECT_EQ(Print(Op(COPY_REPLACING_BY, {text({"A"}), text({"B"})})), "       ==A== BY ==B==\n");
  EXPECT_EQ(Print(Op(COPY_REPLACING_BY,
                     {text({"MOVE", "WS-ALPHA-FIELD", "TO", "WS-BETA-FIELD"}),
                      text({"MOVE", "WS-GAMMA-FIELD", "TO", "WS-BETA-FIELD", "DISPLAY", "WS-DELTA-FIELD-NAME"})})),
            Join({"       ==MOVE WS-ALPHA-FIELD TO WS-BETA-FIELD==", "           BY ==MOVE WS-GAMMA-FIELD TO WS-BETA-FIELD DISPLAY",
                  "                WS-DELTA-FIELD-NAME=="}));
  const std::string quotes(80, 'Q');
  const std::string literal = "\"" + quotes + "\"";
  EXPECT_EQ(Print(Op(COPY_REPLACING_BY, {text({"X"}), text({literal.c_str()})})),
            Join({"       ==X==", "           BY ==\"" + quotes.substr(0, 55), "      -         \"" + quotes.substr(55) + "\"=="}));
  EXPECT_TRUE(messages_.IsEmpty()) << Texts()[0];
}

int Never(QmkExpr*) { return 0; }
int Always(QmkExpr*) { return 1; }

TEST_F(GenTableTest, PrimaryTableReplacesDefaultsAndIsChecked) {
  QmkCGentry primary[5];
  primary[0].Set(STMT_EXIT, Never, "NEVER");
  primary[1].Set(STMT_EXIT, Always, "ALWAYS");
  primary[2].Set(STMT_EXIT, nullptr, "PLAIN");
  primary[3].Set(STMT_EXIT, Always, "LATE");
  P().primaryTable = primary;
  EXPECT_EQ(Print(Op(STMT_EXIT)), "       ALWAYS\n");
  EXPECT_EQ(Texts(), Lines{"RecomputeGenTable: Code STMT_EXIT has conditional definition that follows non-conditional "
                           "definition in primary table. Conditional def ignored."});
  EXPECT_EQ(P().genTable[STMT_EXIT].fromPrimary, 1);

  primary[3].Set(STMT_EXIT, nullptr, "AGAIN");
  delete[] P().genTable;
  P().genTable = nullptr;
  Print(Op(STMT_EXIT));
  EXPECT_EQ(Texts(), Lines{"RecomputeGenTable: Code STMT_EXIT is doubly defined in primary table. Second definition ignored."});

  primary[3].Set(1425, nullptr, "BAD");
  delete[] P().genTable;
  P().genTable = nullptr;
  int rc = 0;
  EXPECT_EQ(Print(Op(STMT_EXIT), &rc), "");
  EXPECT_EQ(rc, 49);
  EXPECT_EQ(Texts(), Lines{"Bad code 1425 in primary table"});
  // The failed table is not kept: the next print builds a new one.
  EXPECT_EQ(P().genTable, nullptr);
  P().primaryTable = nullptr;
  EXPECT_EQ(Print(Op(STMT_EXIT), &rc), "       EXIT\n");
}

TEST_F(GenTableTest, NoApplicableAlternative) {
  QmkCGentry primary[2];
  primary[0].Set(STMT_EXIT, Never, "NEVER");
  P().primaryTable = primary;
  int rc = 0;
  EXPECT_EQ(Print(Op(STMT_EXIT), &rc), "");
  EXPECT_EQ(rc, 42);
  EXPECT_EQ(Texts(), Lines{"STMT_EXIT: PrettyPrint: cannot find operation STMT_EXIT in the table"});
  EXPECT_EQ(Kinds(), std::vector<int>{MSG_ERR});
  P().primaryTable = nullptr;
}

TEST_F(GenTableTest, SymbolTablesAreNeverPrinted) {
  QmkExprOper* file = Op(COBOL_FILE, {Op(COBOL_PROGRAM_LIST, {Op(STMT_EXIT)}), Op(END_COBOL_FILE)});
  file->SetArg(FILE_SYMBOL_TABLE, Op(SYMBOL_TABLE_ELT_LIST, {new QmkSymTabElt("NAME")}));
  EXPECT_EQ(Print(file), "       EXIT\n");
}

}  // namespace
