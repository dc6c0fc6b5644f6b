// Parse messages, the syntax-error report and the error node that keeps what
// recovery discards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/oper_catalogue.h"
#include "tests/parser/parsedump.h"
#include "tests/parser/parser_fixture.h"

namespace {

class Recovery : public ParserFixture {
protected:
  static QmkToken* Tok(int kind, const char* text, int line, int column) {
    return new QmkToken(kind, text, ScriptedTokens::Range(line, column, static_cast<int>(std::string(text).size())));
  }
  // The texts and kinds of what the error node collected.
  std::string Collected() const {
    std::string s;
    const QmkExpr* list = parser.errNode ? parser.errNode->Args(0) : nullptr;
    for (int i = 0; list && i < list->ArgCount(); i++) {
      const QmkExpr* leaf = list->Args(i);
      const QmkToken* t = leaf->OwnTokens().First();
      if (!s.empty()) s += ' ';
      s += std::string("[") + leaf->Image().c_str() + "]";
      s += t->kind == PRESERVED_SPACE ? "s" : t->kind == PRESERVED_STRING ? "p" : t->kind == CM_COMMENT ? "c" : "?";
      s += std::to_string(t->range.begin.line);
    }
    return s;
  }
  // An unattached statement node with tokens, as a grammar value on the stack.
  static QmkExpr* Statement(int line) {
    QmkExpr* a = new QmkCharString("A");
    a->OwnTokens().Append(Tok(TK_USER_DEFD_WORD, "A", line, 16));
    QmkExpr* stmt = new QmkExprOper(STMT_GOBACK, a);
    stmt->ArgSlots(0)->headTokens.Append(Tok(RW_GOBACK, "GOBACK", line, 7));
    stmt->ArgSlots(0)->headTokens.Append(Tok(SEP_SPACE, " ", line, 13));
    return stmt;
  }
};

TEST_F(Recovery, MessagesWithoutPositionTakeTheLastTokens) {
  parser.lastTokenPosn = QmkTxtPosn::Make(12, 1, 7);
  QmkParserImpl::ParserError(MSG_WARN, "w");
  QmkParserImpl::ParserError(MSG_ERR, QmkTxtPosn::Make(3, 1, 2), "e");
  EXPECT_EQ(Messages(), "12:7 1 w\n3:2 2 e");
  // Other kinds go to the callback at once, never into the list.
  QmkParserImpl::ParserError(MSG_SEVERE, "s");
  QmkParserImpl::ParserError(MSG_INFO, "i");
  EXPECT_EQ(messages.Count(), 2);
  EXPECT_EQ(callbackMessages(), (std::vector<std::string>{"3 12:7 s", "0 12:7 i"}));
}

TEST_F(Recovery, NoMessageListIsTerminal) {
  parser.messageList = nullptr;
  QmkParserImpl::ParserError(MSG_WARN, "w");
  EXPECT_EQ(callbackMessages(),
            (std::vector<std::string>{"4 0:0 QmkParserImpl::ParserError: no list of error messages specified"}));
}

TEST_F(Recovery, SyntaxErrorAtTheFirstSignificantToken) {
  QmkTokenList* posn = new QmkTokenList;
  posn->Append(Tok(SEP_SPACE, " ", 5, 6));
  posn->Append(Tok(CM_COMMENT, "* c", 6, 0));
  posn->Append(Tok(TK_USER_DEFD_WORD, "X", 7, 11));
  QmkGrammarValue value = parser.FindNameInProg("X");
  parser.QmkSyntaxError("syntax error", TK_USER_DEFD_WORD, &value, &posn);
  EXPECT_EQ(Messages(), "7:11 2 syntax error. at token: user-word X");
  // A fresh, unattached error node waits for what recovery discards.
  ASSERT_TRUE(parser.errNode);
  EXPECT_FALSE(parser.errNode->Parent());
  EXPECT_EQ(parser.GenErrNode(), parser.errNode);
  delete posn;
  owned.push_back(parser.errNode);
}

TEST_F(Recovery, DiscardedNodesBecomeTokenStrings) {
  parser.GenErrNode();
  owned.push_back(parser.errNode);
  parser.QmkDiscardValue(Statement(8), QMK_DISCARD_POPPED);
  EXPECT_EQ(Collected(), "[GOBACK]p8 [ ]s8 [A]p8");
  // Tokens that lie before those collected go in front, in their order.
  QmkTokenList* earlier = new QmkTokenList;
  earlier->Append(Tok(CM_COMMENT, "* c", 6, 0));
  earlier->Append(Tok(RW_STOP, "STOP", 7, 7));
  parser.QmkDiscardPosn(earlier, QMK_DISCARD_POPPED);
  EXPECT_EQ(Collected(), "[]c6 [STOP]p7 [GOBACK]p8 [ ]s8 [A]p8");
  // The lookahead's list is emptied, not freed: the driver owns it.
  QmkTokenList later;
  later.Append(Tok(TK_USER_DEFD_WORD, "Z", 9, 7));
  parser.QmkDiscardPosn(&later, QMK_DISCARD_LOOKAHEAD);
  EXPECT_TRUE(later.IsEmpty());
  EXPECT_EQ(Collected(), "[]c6 [STOP]p7 [GOBACK]p8 [ ]s8 [A]p8 [Z]p9");
}

TEST_F(Recovery, WhatIsNotDiscarded) {
  parser.GenErrNode();
  owned.push_back(parser.errNode);
  parser.QmkDiscardValue(QmkGrammarValue::Number(OP_EQ), QMK_DISCARD_POPPED);
  QmkExpr* attached = Statement(3);
  QmkExpr* holder = new QmkExprOper(SENTENCE, attached);
  owned.push_back(holder);
  parser.QmkDiscardValue(attached, QMK_DISCARD_POPPED);
  EXPECT_EQ(attached->Parent(), holder);
  parser.QmkDiscardValue(program, QMK_DISCARD_ABORT);
  EXPECT_EQ(Collected(), "");
}

TEST_F(Recovery, NoErrorNodeNoTokensKept) {
  QmkTokenList* posn = new QmkTokenList;
  posn->Append(Tok(RW_STOP, "STOP", 7, 7));
  parser.QmkDiscardPosn(posn, QMK_DISCARD_POPPED);  // freed with its tokens
  EXPECT_FALSE(parser.errNode);
}

TEST_F(Recovery, DiscardingTheErrorNodesContainer) {
  QmkExpr* err = parser.GenErrNode();
  QmkExpr* sentence = new QmkExprOper(SENTENCE, new QmkExprOper(STMT_LIST, err));
  parser.QmkDiscardValue(sentence, QMK_DISCARD_ABORT);
  EXPECT_FALSE(parser.errNode);
  QmkExpr* fresh = parser.GenErrNode();
  EXPECT_TRUE(fresh);
  owned.push_back(fresh);
}

TEST_F(Recovery, ErrorNodeHandedOutOncePerRule) {
  QmkExpr* first = parser.GenErrNode();
  // A second error rule before the first node is placed gets its own node,
  // which becomes the current one.
  QmkExpr* second = parser.GenErrNode();
  EXPECT_NE(first, second);
  EXPECT_EQ(parser.errNode, second);
  // Placed: later rules get new nodes, the placed one stays current.
  QmkExpr* holder = new QmkExprOper(SENTENCE_LIST, second);
  QmkExpr* third = parser.GenErrNode();
  EXPECT_NE(third, second);
  EXPECT_EQ(parser.errNode, second);
  delete first;
  delete third;
  delete holder;
  parser.errNode = nullptr;
}

}  // namespace

// The constructs that hold refused text, each the smallest statement, entry
// or paragraph around it: an error node that stands in the place of a
// statement is its own; the statements around it are not flagged.
namespace {

void CollectFlagged(const QmkExpr* node, std::vector<std::string>& out) {
  if (!node) return;
  if (node->HoldsRefusedText())
    out.push_back(std::string(QmkOperName(node->Oper())) + "@" + std::to_string(QmkSrcPosnBegWalker(node).line));
  for (int i = 0; i < node->ArgCount(); i++) CollectFlagged(node->ArgInRange(i), out);
}

TEST(RefusedConstructs, TheSmallestConstructAroundRefusedTextIsFlagged) {
  QmkParseRun run;
  const QmkExpr* tree = run.ParseIcobolSource(testing::TempDir() + "/refused_constructs.cbl",
                         "       IDENTIFICATION DIVISION.\n"
                         "       PROGRAM-ID. T.\n"
                         "       ENVIRONMENT DIVISION.\n"
                         "       CONFIGURATION SECTION.\n"
                         "       SPECIAL-NAMES.\n"
                         "           CRT STATUS IS K.\n"
                         "       DATA DIVISION.\n"
                         "       WORKING-STORAGE SECTION.\n"
                         "       01  C            CONSTANT AS 01.\n"
                         "       01  K            PIC 9(4).\n"
                         "       01  W            PIC X(5) PIC X(5).\n"
                         "       PROCEDURE DIVISION.\n"
                         "           DISPLAY \"A\" LINE 2 WITH FOREGROUND-COLOR IS 3.\n"
                         "           IF W = SPACE\n"
                         "              MOVE W TO TO W\n"
                         "           END-IF\n"
                         "           MOVE W TO K.\n"
                         "           STOP RUN.\n");
  ASSERT_NE(tree, nullptr);
  std::vector<std::string> flagged;
  CollectFlagged(tree, flagged);
  EXPECT_EQ(flagged, (std::vector<std::string>{"PARA_SPECIAL_NAMES@5", "DECL_DD_ENTRY@9", "DECL_DD_ENTRY@11",
                                               "STMT_DISPLAY@13", "STMT__SYNTAX_ERROR@15"}));
}

// Refused text in the place of a statement at the end of a phrase or body
// leaves the statements around it open (no phrase or end bracket of theirs
// was read behind it): they are flagged, and so are the statements that the
// parse put behind the outermost of them, up to the refused text that holds
// its END- word. A statement of which a phrase or end bracket was read
// behind the refused text is not open.
TEST(RefusedConstructs, StatementsThatRefusedTextLeavesOpenAreFlagged) {
  const std::string head =
      "       IDENTIFICATION DIVISION.\n"
      "       PROGRAM-ID. T.\n"
      "       ENVIRONMENT DIVISION.\n"
      "       INPUT-OUTPUT SECTION.\n"
      "       FILE-CONTROL.\n"
      "           SELECT M ASSIGN TO \"M\" ORGANIZATION IS INDEXED\n"
      "               ACCESS MODE IS DYNAMIC RECORD KEY IS K.\n"
      "       DATA DIVISION.\n"
      "       FILE SECTION.\n"
      "       FD  M.\n"
      "       01  K            PIC X(4).\n"
      "       WORKING-STORAGE SECTION.\n"
      "       01  W            PIC X(4).\n"
      "       PROCEDURE DIVISION.\n";
  struct Case {
    const char* what;
    std::string procedure;  // from line 15
    std::vector<std::string> flagged;
  };
  const Case cases[] = {
      {"a PERFORM and an IF left open, the statements up to END-PERFORM",
       "           PERFORM UNTIL W = SPACE\n"
       "             IF W = \"A\"\n"
       "               MOVE W TO K\n"
       "               START M KEY EQUALS K\n"
       "                 INVALID KEY\n"
       "                   MOVE SPACE TO W\n"
       "                 NOT INVALID KEY\n"
       "                   READ M NEXT RECORD\n"
       "               END-START\n"
       "             END-IF\n"
       "           END-PERFORM\n"
       "           READ M NEXT RECORD.\n",
       {"STMT_PERFORM_BLOCK@15", "STMT_IF@16", "STMT_MOVE@17", "STMT__SYNTAX_ERROR@18", "STMT_MOVE@20",
        "STMT__SYNTAX_ERROR@21", "STMT_READ@22", "STMT__SYNTAX_ERROR@23"}},
      {"an IF whose ELSE was read",
       "           IF W = SPACE\n"
       "               MOVE W TO TO W\n"
       "           ELSE\n"
       "               MOVE W TO K\n"
       "           END-IF\n"
       "           MOVE W TO K.\n",
       {"STMT__SYNTAX_ERROR@16"}},
      {"an IF that the period ends",
       "           IF W = SPACE\n"
       "               MOVE W TO K\n"
       "               MOVE W TO TO W.\n"
       "           MOVE W TO K.\n",
       {"STMT_IF@15", "STMT_MOVE@16", "STMT__SYNTAX_ERROR@17"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmkParseRun run;
    const QmkExpr* tree = run.ParseIcobolSource(testing::TempDir() + "/refused_open.cbl",
                                                head + c.procedure + "           STOP RUN.\n");
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> flagged;
    CollectFlagged(tree, flagged);
    EXPECT_EQ(flagged, c.flagged);
  }
}

}  // namespace

// The parse tells whether it marked refused text (the conversions then warn
// of its flagged constructs); a clean program gets no flagged construct and
// says so, each kind of mark says otherwise.
TEST(RefusedConstructs, TheParseTellsWhetherItMarkedRefusedText) {
  const std::string head =
      "       IDENTIFICATION DIVISION.\n"
      "       PROGRAM-ID. T.\n"
      "       DATA DIVISION.\n"
      "       WORKING-STORAGE SECTION.\n";
  struct Case {
    const char* what;
    std::string data;
    std::string procedure;
    int refused;
  };
  const Case cases[] = {
      {"clean", "       01  W            PIC X(5).\n", "           MOVE W TO W.\n", 0},
      {"clause given twice", "       01  W            PIC X(5) PIC X(5).\n", "           MOVE W TO W.\n", 1},
      {"syntax error", "       01  W            PIC X(5).\n", "           MOVE W TO TO W.\n", 1},
      {"entry heading a record", "       01  W            PIC X(5).\n           MOVE W TO W.\n       02  V PIC X.\n",
       "           MOVE W TO W.\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmkParseRun run;
    const QmkExpr* tree = run.ParseIcobolSource(testing::TempDir() + "/refused_marks.cbl",
                                                head + c.data + "       PROCEDURE DIVISION.\n" + c.procedure +
                                                    "           STOP RUN.\n");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(run.parser.refusedText, c.refused);
    std::vector<std::string> flagged;
    CollectFlagged(tree, flagged);
    EXPECT_EQ(flagged.empty(), c.refused == 0);
  }
}
