// The clause collectors on their own, and the callbacks through which the
// lexer hands the parser the text it does not parse: EXEC bodies of other
// subsystems and NOTE paragraphs.
#include <gtest/gtest.h>

#include "qmk/expr_walk.h"
#include "qmk/parser/clause_collector.h"
#include "tests/parser/parser_fixture.h"
#include "tests/parser/parsedump.h"

namespace {

class Collectors : public ParserFixture {
protected:
  void TearDown() override {
    collector.Clear();
    ParserFixture::TearDown();
  }
  // A clause of op (no arguments) whose one token text stands at line:column.
  static QmkExpr* Clause(int op, const char* text, int column) {
    QmkExpr* clause = new QmkExprOper(op);
    clause->OwnTokens().Append(new QmkToken(PRESERVED_STRING, text, ScriptedTokens::Range(1, column, 1)));
    return clause;
  }
  static std::string Tokens(const QmkTokenList& list) {
    std::string s;
    for (const QmkToken* t : list) s += std::string(s.empty() ? "" : " ") + t->text.c_str();
    return s;
  }
  QmkClauseCollector collector;
};

TEST_F(Collectors, SlotsTakeClausesWithTheirOrder) {
  collector.SetNode(new QmkExprOper(DECL_DD_ENTRY));
  collector.Node()->SetArg(DD_VALUE, new QmkNullExpr);
  collector.SetClause(DD_VALUE, Clause(DX_BWZ, "V", 1));  // replaces the NULL_NODE, no message
  collector.SetClause(DD_USAGE, Clause(DX_BWZ, "U", 3));
  collector.SetClause(DD_PICTURE, Clause(DX_BWZ, "P", 5));
  collector.AddToList(DD_OCCURS, DECL_DD_LIST, Clause(DX_BWZ, "O1", 7));
  collector.AddToList(DD_OCCURS, DECL_DD_LIST, Clause(DX_BWZ, "O2", 9));
  QmkExpr* node = collector.TakeNode();
  EXPECT_EQ(collector.Node(), nullptr);
  EXPECT_EQ(node->ArgSlots(DD_VALUE)->Value(), 0);
  EXPECT_EQ(node->ArgSlots(DD_USAGE)->Value(), 1);
  EXPECT_EQ(node->ArgSlots(DD_PICTURE)->Value(), 2);
  EXPECT_EQ(node->Args(DD_OCCURS)->ArgSlots(0)->Value(), 3);
  EXPECT_EQ(node->Args(DD_OCCURS)->ArgSlots(1)->Value(), 4);
  EXPECT_EQ(Messages(), "");
  delete node;
}

TEST_F(Collectors, SecondClauseIsRefusedAndItsTokensWait) {
  collector.SetNode(new QmkExprOper(DECL_DD_ENTRY));
  collector.SetClause(DD_PICTURE, Clause(DX_BWZ, "P1", 2));
  collector.SetClause(DD_PICTURE, Clause(DX_BWZ, "P2", 4));
  EXPECT_EQ(Messages(), "1:4 2 Clause Picture is set more than once. Ignoring second instance.");
  EXPECT_EQ(Tokens(collector.Tokens()), "P2");
  // The next clause stored takes them in front of its own tokens, where
  // they stood.
  collector.SetClause(DD_USAGE, Clause(DX_BWZ, "U", 6));
  EXPECT_EQ(Tokens(collector.Node()->Args(DD_USAGE)->OwnTokens()), "P2 U");
  EXPECT_EQ(collector.Node()->ArgSlots(DD_USAGE)->Value(), 1);
  // With no clause after it, the node takes them.
  collector.SetClause(DD_USAGE, Clause(DX_BWZ, "U2", 8));
  QmkExpr* node = collector.TakeNode();
  EXPECT_EQ(Tokens(node->OwnTokens()), "U2");
  delete node;
}

// An error node that is not stored (a piece of a CICS option list that is
// no option) is forgotten as the parser's error node: what the recovery
// still skips waits with its tokens.
TEST_F(Collectors, RefusedErrorNodeIsForgottenAndLaterSkippedTokensWait) {
  QmkCicsClauseCollector cics;
  cics.SetNode(new QmkExprOper(CS_STMT_RETURN));
  QmkExpr* error = parser.GenErrNode();
  cics.KeepTokensOf(error);
  EXPECT_EQ(parser.errNode, nullptr);
  QmkTokenList skipped;
  skipped.Append(new QmkToken(TK_USER_DEFD_WORD, "W", ScriptedTokens::Range(1, 9, 1)));
  parser.AttachErrTokens(&skipped, QMK_DISCARD_LOOKAHEAD);
  EXPECT_EQ(Tokens(cics.Tokens()), "W");
  EXPECT_EQ(cics.Tokens().First()->kind, PRESERVED_STRING);
  delete cics.TakeNode();
  EXPECT_EQ(parser.errTokenSink, nullptr);
}

// The error node of a syntax error among an entry's clauses shares the slot
// of its COPY markers and earlier error nodes: it joins them in source
// order, with no message, and stays the parser's error node, which takes
// what the recovery still skips.
TEST_F(Collectors, ErrorNodeJoinsTheMarkersOfItsSlot) {
  collector.SetNode(new QmkExprOper(DECL_FD_ENTRY));
  collector.SetClause(FD_BLOCK_SIZE, Clause(DX_BWZ, "B", 1));
  collector.SetMarker(FD_UNINLINED_COPY, Clause(STMT_INLINED_COPY_BEG, "C", 3));
  QmkExpr* error = parser.GenErrNode();
  collector.SetClause(FD_UNINLINED_COPY, error);
  QmkExpr* second = new QmkExprOper(STMT__SYNTAX_ERROR);
  collector.SetClause(FD_UNINLINED_COPY, second);
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(parser.errNode, error);
  QmkExpr* node = collector.TakeNode();
  const QmkExpr* list = node->Args(FD_UNINLINED_COPY);
  ASSERT_EQ(list->Oper(), STMT_LIST);
  ASSERT_EQ(list->ArgCount(), 3);
  EXPECT_EQ(list->Args(0)->Oper(), STMT_INLINED_COPY_BEG);
  EXPECT_EQ(list->Args(1), error);
  EXPECT_EQ(list->Args(2), second);
  EXPECT_EQ(list->ArgSlots(0)->Value(), 1);
  EXPECT_EQ(list->ArgSlots(1)->Value(), 2);
  EXPECT_EQ(list->ArgSlots(2)->Value(), 3);
  parser.errNode = nullptr;
  delete node;
}

TEST_F(Collectors, StartingAnotherNodeDeletesTheAbandonedOne) {
  collector.SetNode(new QmkExprOper(DECL_FC_ENTRY));
  collector.SetClause(FC_ASSIGN, Clause(FCX_OPTIONAL, "A", 1));
  collector.SetNode(new QmkExprOper(DECL_FD_ENTRY));
  EXPECT_EQ(collector.Count(), 0);
  EXPECT_EQ(collector.Node()->Oper(), DECL_FD_ENTRY);
}

TEST_F(Collectors, ResetEmptiesTheGrammarsCollectors) {
  QmkDataEntryCollector.SetNode(new QmkExprOper(DECL_DD_ENTRY));
  QmkExpr* root = parser.sourceRoot;  // the fixture's, deleted at its end
  parser.Reset();
  parser.sourceRoot = root;
  EXPECT_EQ(QmkDataEntryCollector.Node(), nullptr);
}

// A piece of an EXEC body as the lexer hands it on.
QmkTokenHolder* Piece(int kind, const char* text, int line, int column, const char* comment = nullptr) {
  auto* h = new QmkTokenHolder(
      new QmkToken(kind, text, ScriptedTokens::Range(line, column, static_cast<int>(std::string(text).size()))));
  if (comment) h->list.Append(new QmkToken(CM_COMMENT, comment, ScriptedTokens::Range(line - 1, 0, 9)));
  return h;
}

TEST_F(Collectors, ExecBodyOfAnotherSubsystem) {
  // EXEC DLI GU / comment line / SEGMENT(A) END-EXEC
  QmkAddTokenStrings(Piece(TK_CHAR_STRING, "DLI", 4, 16));
  QmkAddTokenStrings(Piece(SEP_SPACE, " ", 4, 19));
  QmkAddTokenStrings(Piece(TK_CHAR_STRING, "GU", 4, 20));
  QmkAddTokenStrings(Piece(SEP_SPACE, " ", 6, 0, "* comment"));
  QmkAddTokenStrings(Piece(TK_CHAR_STRING, "SEGMENT", 6, 15));
  QmkAddTokenStrings(Piece(SEP_LEFT_PAR, "(", 6, 22));
  QmkAddTokenStrings(Piece(TK_CHAR_STRING, "A", 6, 23));
  QmkAddTokenStrings(Piece(SEP_RIGHT_PAR, ")", 6, 24));
  QmkAddTokenStrings(Piece(SEP_SPACE, " ", 6, 25));
  QmkExpr* stmt = QmkBuildExecStmt(STMT_EXEC);
  EXPECT_EQ(parser.pendingExecTokens, nullptr);
  EXPECT_EQ(QmkDumpTree(stmt, QmkDumpOptions()),
            "STMT_EXEC(TOKEN_STRING \"DLI\", EX_EXEC_LINE_LIST(EX_EXEC_TOKEN_LIST(TOKEN_STRING \" \", TOKEN_STRING "
            "\"GU\"), EX_EXEC_TOKEN_LIST(TOKEN_STRING \"SEGMENT\", TOKEN_STRING \"(\", TOKEN_STRING \"A\", TOKEN_STRING "
            "\")\", TOKEN_STRING \" \")))");
  // The comment line stands in front of its line; the words keep their tokens.
  const QmkExpr* lines = stmt->Args(STMT_EXEC__LINES);
  ASSERT_EQ(lines->ArgSlots(1)->headTokens.Count(), 1);
  EXPECT_EQ(lines->ArgSlots(1)->headTokens.First()->kind, CM_COMMENT);
  EXPECT_EQ(lines->Args(0)->Args(1)->OwnTokens().First()->kind, PRESERVED_STRING);
  EXPECT_EQ(lines->Args(1)->Args(0)->OwnTokens().First()->kind, PRESERVED_SPACE);
  delete stmt;
}

TEST_F(Collectors, ExecBodyWithOnlyTheSubsystem) {
  QmkAddTokenStrings(Piece(TK_CHAR_STRING, "DLI", 4, 16));
  QmkExpr* stmt = QmkBuildExecStmt(STMT_EXEC);
  EXPECT_EQ(QmkDumpTree(stmt, QmkDumpOptions()), "STMT_EXEC(TOKEN_STRING \"DLI\", -)");
  delete stmt;
  // Nothing pending at all.
  stmt = QmkBuildExecStmt(STMT_EXEC);
  EXPECT_EQ(QmkDumpTree(stmt, QmkDumpOptions()), "STMT_EXEC(-, -)");
  delete stmt;
}

TEST_F(Collectors, NoteTextBecomesCommentLines) {
  QmkTokenHolder note(new QmkToken(RW_NOTE, "", ScriptedTokens::Range(3, 11, 4)));
  QmkAddCommentLine(&note);
  for (const char* w : {" ", "FIRST", " ", "LINE"}) {
    QmkTokenHolder h(new QmkToken(strcmp(w, " ") ? TK_CHAR_STRING : SEP_SPACE, w, ScriptedTokens::Range(3, 16, 5)));
    QmkAddCommentLine(&h);
  }
  QmkTokenHolder nl(new QmkToken(TK_CHAR_STRING, "\n", ScriptedTokens::Range(3, 30, 0)));
  QmkAddCommentLine(&nl);
  QmkTokenHolder second(new QmkToken(TK_CHAR_STRING, "SECOND", ScriptedTokens::Range(4, 11, 6)));
  QmkAddCommentLine(&second);
  QmkAddCommentLine(nullptr);
  ASSERT_EQ(parser.pendingComments.Count(), 2);
  const QmkToken* first = parser.pendingComments.First();
  EXPECT_EQ(first->kind, CM_PERSISTENT);
  EXPECT_STREQ(first->text.c_str(), "* NOTE FIRST LINE");
  EXPECT_EQ(first->range.begin.column, 11);
  EXPECT_STREQ(QmkTokenList::Next(first)->text.c_str(), "* SECOND");
  EXPECT_EQ(parser.pendingComment, nullptr);
  EXPECT_TRUE(QmkIsNoteToken(note.token));
  EXPECT_FALSE(QmkIsNoteToken(second.token));
}

// Markers between entries: the ones that open a copybook or a REPLACE wait
// for the next entry (so does any other node handed over as a marker); the
// ones that close them are placed at once.
TEST_F(Collectors, DataEntryMarkers) {
  auto entry = [](int level) {
    QmkExpr* e = new QmkExprOper(DECL_DD_ENTRY);
    e->SetArg(DD_LEVEL, new QmkIntNumConst(level));
    return e;
  };
  parser.ProcessDataEntry(1, entry(1), DECL_DD);
  EXPECT_EQ(parser.ProcessDataEntry(99, new QmkExprOper(STMT_REPLACE), DECL_DD), -1);
  EXPECT_EQ(parser.ProcessDataEntry(99, new QmkExprOper(STMT_REPLACE_OFF), DECL_DD), -1);
  EXPECT_EQ(parser.ProcessDataEntry(5, entry(5), DECL_DD), 2);
  EXPECT_EQ(parser.ProcessDataEntry(99, new QmkExprOper(STMT_INLINED_COPY_END), DECL_DD), -1);
  EXPECT_EQ(parser.ProcessDataEntry(99, new QmkExprOper(EX_FILLER), DECL_DD), -1);
  parser.ProcessDataEntry(0, nullptr, 1);
  QmkExpr* records = parser.TakePendingEntries();
  EXPECT_EQ(QmkDumpTree(records, QmkDumpOptions()),
            "DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(1, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), "
            "DECL_DD_LIST(STMT_REPLACE(-), STMT_REPLACE_OFF, DECL_DD(DECL_DD_ENTRY(5, -, -, -, -, -, -, -, -, -, -, -, "
            "-, -, -, -, -, -, -, -, -), DECL_DD_LIST(STMT_INLINED_COPY_END(-, -))))), EX_FILLER)");
  EXPECT_EQ(Messages(), "");
  delete records;
}

}  // namespace
