// The token function (keyword pairs, look-ahead forms, Area A, inserted
// periods, token values, COPY markers), token placement at reductions, and
// the level-number check, on scripted tokens.
#include <gtest/gtest.h>

#include "qmk/expr_walk.h"
#include "qmk/symtab.h"
#include "tests/parser/parser_fixture.h"

namespace {

// Feeds scripted tokens, each with a line and column, through the parser's token function and
// through its reduction step, and checks what comes out. In the first group each Lex() call reads
// on from the one before, so the expectations follow script order, and parser fields changed
// between two calls affect only later tokens. A returned token has a kind, an optional value node
// and a position list that also carries comments standing in front of it. The second group calls
// RdcPosn directly with such position lists and checks which slot, node or outgoing list receives
// the tokens. The level-number check comes last.
class Yylex : public ParserFixture {};

// A pair joins whether its halves touch, as in the two stars, or stand apart, as in DATA DIVISION.
// The joined range must reach the end of the second word: DIVISION starts at column 12 and has 8
// letters, so the range ends at 20.
TEST_F(Yylex, JoinsKeywordPairs) {
  script.Add(RW_DATA, "DATA", 1, 7)
      .Add(RW_DIVISION, "DIVISION", 1, 12)
      .Add(OP_MUL, "*", 2, 1)
      .Add(OP_MUL, "*", 2, 2, false);
  // The first pair touches and gives "not equal". The second has a blank between columns 1 and 3
  // and still gives "greater or equal".
  script.Add(OP_LT, "<", 3, 1).Add(OP_GT, ">", 3, 2, false).Add(OP_GT, ">", 4, 1).Add(OP_EQ, "=", 4, 3);
  script.Add(RW_END, "END", 5, 7).Add(RW_IF, "IF", 5, 11);
  const Lexed data = Lex();
  EXPECT_EQ(data.kind, RW_DATA_DIVISION);
  // The text stays the first word's, the range runs to the end of the second;
  // the blanks in front are dropped as separators.
  EXPECT_EQ(data.posn, "DATA@1:7-1:20");
  EXPECT_EQ(Lex().kind, OP_EXP);
  EXPECT_EQ(Lex().kind, OP_NE);
  EXPECT_EQ(Lex().kind, OP_GE);
  // No pair: the second word is read again.
  EXPECT_EQ(Lex().kind, RW_END);
  EXPECT_EQ(Lex().kind, RW_IF);
  // The script holds no period. IF was the last word, so one is supplied before the end of input,
  // which is kind 0.
  EXPECT_EQ(Lex().kind, SEP_DOT);
  EXPECT_EQ(Lex().kind, 0);
}

// Looking ahead changes the kind of the first word but consumes nothing: ten tokens are scripted
// and ten kinds come back. NOT in front of ON becomes CMB_NOT_ON_AT, and the ON is still
// delivered, itself turned into CMB_ON_BEF_KWD because SIZE follows. NOT before an equals sign and
// ON before a user word keep their plain kinds.
TEST_F(Yylex, LookAheadFormsOfNotAndOn) {
  script.Add(RW_NOT, "NOT", 1, 7).Add(RW_ON, "ON", 1, 11).Add(RW_SIZE, "SIZE", 1, 14).Add(RW_ERROR, "ERROR", 1, 19);
  script.Add(RW_NOT, "NOT", 2, 7).Add(OP_EQ, "=", 2, 11).Add(RW_ON, "ON", 3, 7).Add(RW_ASCENDING, "ASCENDING", 3, 10);
  script.Add(RW_ON, "ON", 4, 7).Add(TK_USER_DEFD_WORD, "X", 4, 10);
  for (int k : {CMB_NOT_ON_AT, CMB_ON_BEF_KWD, RW_SIZE, RW_ERROR, RW_NOT, OP_EQ, CMB_ON_BEF_KWD, RW_ASCENDING, RW_ON,
                TK_USER_DEFD_WORD})
    EXPECT_EQ(Lex().kind, k);
}

TEST_F(Yylex, WangKeywords) {
  script.Add(RW_ASSIGN, "ASSIGN", 1, 7).Add(RW_ASSIGN, "ASSIGN", 1, 14);
  EXPECT_EQ(Lex().kind, RW_ASSIGN);
  // The dialect is consulted when a token is read, so setting it between the two calls changes the
  // kind of the second ASSIGN only.
  QmkSetDialect(parser.dialects, QMK_DIALECT_WANG);
  EXPECT_EQ(Lex().kind, RW_ASSIGN_WANG);
}

TEST_F(Yylex, AreaAKeywordInAreaB) {
  parser.lineFormat = QMK_LINE_FIXED;
  // Column 10 is the last one accepted as Area A and column 11 the first one reported. The third
  // FD is at column 11 again, but is read under free format, where the check does not apply.
  script.Add(RW_FD, "FD", 1, 11).Add(RW_FD, "FD", 2, 10).Add(RW_FD, "FD", 3, 11);
  EXPECT_EQ(Lex().kind, RW_FD);
  // The message does not change the token: the kind is still RW_FD, so the grammar goes on as if
  // the keyword stood in the right place.
  EXPECT_EQ(Messages(), "1:11 1 This token should appear in Area A, not in Area B: keyword FD");
  EXPECT_EQ(Lex().kind, RW_FD);
  parser.lineFormat = QMK_LINE_FREE;
  EXPECT_EQ(Lex().kind, RW_FD);
  EXPECT_EQ(messages.Count(), 1);
}

// LINKAGE heads its section in Area A; in the procedure division it is the
// word of a CALL's WITH ... LINKAGE phrase, anywhere in Area B.
TEST_F(Yylex, LinkageInAreaBOnlyInCallLinkagePhrase) {
  parser.lineFormat = QMK_LINE_FIXED;
  script.Add(RW_LINKAGE, "LINKAGE", 1, 12).Add(RW_LINKAGE, "LINKAGE", 2, 30);
  EXPECT_EQ(Lex().kind, RW_LINKAGE);
  EXPECT_EQ(Messages(), "1:12 1 This token should appear in Area A, not in Area B: keyword LINKAGE");
  parser.inProcedureDivision = 1;
  EXPECT_EQ(Lex().kind, RW_LINKAGE);
  EXPECT_EQ(messages.Count(), 1);
}

// A word or integer becomes TK_AREA_A_NAME only when several conditions hold together: fixed
// format, procedure division, a column in Area A and no MF dialect. P1 and 100 meet them all, at
// columns 7 and 10. P2 to P5 each break just one, so a failure points at the condition concerned.
TEST_F(Yylex, NamesInAreaA) {
  parser.lineFormat = QMK_LINE_FIXED;
  parser.inProcedureDivision = 1;
  script.Add(TK_USER_DEFD_WORD, "P1", 1, 7).Add(TK_INT_NUM_LIT, "100", 2, 10).Add(TK_USER_DEFD_WORD, "P2", 3, 11);
  script.Add(TK_USER_DEFD_WORD, "P3", 4, 7).Add(TK_USER_DEFD_WORD, "P4", 5, 7).Add(TK_USER_DEFD_WORD, "P5", 6, 7);
  const Lexed p1 = Lex();
  EXPECT_EQ(p1.kind, TK_AREA_A_NAME);
  ASSERT_TRUE(p1.value);
  EXPECT_EQ(p1.value->Oper(), SYMBOL_TABLE_ELT);
  const Lexed n = Lex();
  EXPECT_EQ(n.kind, TK_AREA_A_NAME);
  EXPECT_EQ(n.value->Image(), VString("100"));  // an element named by the digits
  EXPECT_EQ(Lex().kind, TK_USER_DEFD_WORD);     // Area B
  parser.inProcedureDivision = 0;
  EXPECT_EQ(Lex().kind, TK_USER_DEFD_WORD);
  parser.inProcedureDivision = 1;
  QmkSetDialect(parser.dialects, QMK_DIALECT_MF);
  EXPECT_EQ(Lex().kind, TK_USER_DEFD_WORD);
  // The dialect is cleared again so that the line format alone decides the kind of P5.
  parser.dialects = 0;
  parser.lineFormat = QMK_LINE_FSC_FREE;
  EXPECT_EQ(Lex().kind, TK_USER_DEFD_WORD);
}

// END PROGRAM needs a closed sentence before it, so the token function returns a period first and
// holds the joined pair for the next call. END IF in the pair test gets no such period, so the
// second word has to be known before the decision is made.
TEST_F(Yylex, PeriodsInsertedBeforeEndProgramAndAtTheEnd) {
  script.Add(RW_STOP, "STOP", 1, 11).Add(RW_RUN, "RUN", 1, 16).Comment("* before", 2).Add(RW_END, "END", 3, 7);
  script.WithComments().Add(RW_PROGRAM, "PROGRAM", 3, 11).Add(TK_USER_DEFD_WORD, "A", 3, 19);
  EXPECT_EQ(Lex().kind, RW_STOP);
  EXPECT_EQ(Lex().kind, RW_RUN);
  // The period carries what came in front of END and stands at its begin.
  const Lexed period = Lex();
  EXPECT_EQ(period.kind, SEP_DOT);
  // The period has no text and no width: begin and end are both 3:7, where END starts. The comment
  // moves to the period, which is why END PROGRAM has only its own range, from 3:7 to 3:18.
  EXPECT_EQ(period.posn, "* before@2:0-2:8 @3:7-3:7");
  const Lexed end = Lex();
  EXPECT_EQ(end.kind, RW_END_PROGRAM);
  EXPECT_EQ(end.posn, "END@3:7-3:18");
  EXPECT_EQ(Lex().kind, TK_USER_DEFD_WORD);
  // The end of input after a word: a period first, then 0.
  EXPECT_EQ(Lex().kind, SEP_DOT);
  EXPECT_EQ(Lex().kind, 0);
}

// A period is inserted only to close something open. ID is the first token and IDENTIFICATION
// follows a scripted period, so neither gets one in front, although both start a division.
// IDENTIFICATION itself is then left open, which brings one period before the end of input.
TEST_F(Yylex, NoPeriodAtTheStartOrAfterAPeriod) {
  script.Comment("* only a comment", 1).Add(RW_ID, "ID", 2, 7).WithComments().Add(SEP_DOT, ".", 2, 9, false);
  script.Add(RW_IDENTIFICATION, "IDENTIFICATION", 3, 7);
  EXPECT_EQ(Lex().kind, RW_ID);  // first token of the file
  EXPECT_EQ(Lex().kind, SEP_DOT);
  EXPECT_EQ(Lex().kind, RW_IDENTIFICATION);
  EXPECT_EQ(Lex().kind, SEP_DOT);  // before the end of input
  const Lexed end = Lex();
  EXPECT_EQ(end.kind, 0);
  // The list exists even when nothing stands in front of the end. The opening comment is not in
  // it, because it belongs to the first token.
  EXPECT_EQ(parser.eofTokens->Count(), 0);
}

// The last token is already a period, so none is inserted that could carry the closing comment.
// The comment goes to eofTokens instead, or it would be lost from the printed source.
TEST_F(Yylex, TokensInFrontOfTheEndOfInputAreKept) {
  script.Add(SEP_DOT, ".", 1, 7).Comment("* last", 2).Add(SEP_EOF, "", 3, 0).WithComments();
  EXPECT_EQ(Lex().kind, SEP_DOT);
  const Lexed end = Lex();
  EXPECT_EQ(end.kind, 0);
  ASSERT_TRUE(parser.eofTokens);
  EXPECT_EQ(Describe(*parser.eofTokens), "* last@2:0-2:6");
}

TEST_F(Yylex, TokenValues) {
  // FindNameInProg enters a name it does not find, so the result can be given a category at once.
  // The category decides the token kind later: K, SC and FC are all scripted as plain user words
  // and come back with three different kinds.
  QmkSymTabElt* constant = parser.FindNameInProg("K");
  constant->category = QMK_CAT_CONSTANT_NAME;
  parser.FindNameInProg("SC")->category = QMK_CAT_SYMBOLIC_CHAR;
  parser.FindNameInProg("FC")->category = QMK_CAT_USER_FIGURATIVE_CONST;
  // G is not a hexadecimal digit, so the second literal gets an error at its own column, 10.
  script.Add(TK_INT_NUM_LIT, "42", 1, 7).Add(TK_INT_NUM_LIT, "H'4G'", 1, 10);
  script.Add(TK_NONNUM_LIT, "'AB''C'", 1, 40).Add(TK_REAL_NUM_LIT, "1.5", 1, 50).Add(TK_PIC_CHAR_STRING, "X(5)", 1, 55);
  script.Add(TK_USER_DEFD_WORD, "W", 2, 7).Add(TK_USER_DEFD_WORD, "W", 2, 9).Add(TK_USER_DEFD_WORD, "K", 2, 11);
  script.Add(TK_USER_DEFD_WORD, "SC", 2, 13).Add(TK_USER_DEFD_WORD, "FC", 2, 16).Add(TK_USER_DEFD_WORD, "V", 2, 19);
  const Lexed i = Lex();
  EXPECT_EQ(i.kind, TK_INT_NUM_LIT);
  EXPECT_EQ(i.value->Oper(), INT_NUM_CONST);
  EXPECT_EQ(i.value->IntValue(), 42);
  const Lexed big = Lex();
  EXPECT_EQ(big.kind, TK_INT_NUM_LIT);  // still a number, with an error
  EXPECT_EQ(messages.Count(), 1);
  EXPECT_EQ(messages.First()->kind, MSG_ERR);
  EXPECT_EQ(messages.First()->range.begin.column, 10);
  const Lexed s = Lex();
  EXPECT_EQ(s.value->Oper(), STR_CONST);
  // The raw value loses the enclosing quotes but keeps the doubled quote inside, so the text is
  // not yet reduced to the characters it stands for.
  EXPECT_EQ(static_cast<QmkStrConst*>(s.value)->RawValue(), VString("AB''C"));
  EXPECT_EQ(Lex().value->Oper(), REAL_NUM_CONST);
  EXPECT_EQ(Lex().value->Oper(), CHAR_STRING);
  const Lexed w1 = Lex(), w2 = Lex();
  EXPECT_EQ(w1.kind, TK_USER_DEFD_WORD);
  EXPECT_EQ(w1.value, w2.value);  // the first lookup entered the name
  EXPECT_EQ(Lex().kind, UW_CONSTANT_NAME);
  EXPECT_EQ(Lex().kind, UW_SYMBOLIC_CHAR);
  EXPECT_EQ(Lex().kind, QMK_USER_FIGURATIVE_TOKEN);
  // With name lookup off a word is only text. V comes back as a character string, and the last
  // check shows that it was not entered in the symbol table.
  parser.nameLookup = 0;
  const Lexed text = Lex();
  EXPECT_EQ(text.kind, TK_CHAR_STRING);
  EXPECT_EQ(text.value->Oper(), CHAR_STRING);
  EXPECT_EQ(text.value->Image(), VString("V"));
  EXPECT_FALSE(QmkSymTabFind(parser.currentSymTab, "V"));
}

// The lexer leaves the statement node in pendingCopy before its marker arrives. The token function
// hands the node over as the marker's value and clears the field, so that a later marker cannot
// pick up the same node. The marker's own position list ends up empty because its tokens move to
// the node.
TEST_F(Yylex, UninlinedCopyTakesItsNodeAndEndsTheSentence) {
  QmkExpr* copy = new QmkExprOper(STMT_UNINLINED_COPY);
  // The range is built from line, column and length, so COPY covers 2:11 to 2:15. Tokens moved
  // here from the marker must come before it to keep the slot in source order.
  copy->ArgSlots(0)->headTokens.Append(new QmkToken(RW_COPY, "COPY", ScriptedTokens::Range(2, 11, 4)));
  parser.lexer.pendingCopy = copy;
  script.Add(RW_STOP, "STOP", 1, 11).Comment("* c", 2).Add(SEP_UNINLINED_COPY, "", 2, 11).WithComments();
  script.Add(RW_STOP, "STOP", 3, 11);
  EXPECT_EQ(Lex().kind, RW_STOP);
  const Lexed c = Lex();
  EXPECT_EQ(c.kind, SEP_UNINLINED_COPY);
  EXPECT_EQ(c.value, copy);
  EXPECT_EQ(c.posn, "");
  EXPECT_FALSE(parser.lexer.pendingCopy);
  // What stood in front of the marker, blanks included, goes in front of the
  // statement's first slot.
  EXPECT_EQ(Describe(copy->ArgSlots(0)->headTokens), "* c@2:0-2:3  @2:10-2:11 COPY@2:11-2:15");
  // The sentence before the COPY is ended by a period at the marker's end.
  const Lexed period = Lex();
  EXPECT_EQ(period.kind, SEP_DOT);
  EXPECT_EQ(period.posn, "@2:11-2:11");
  EXPECT_EQ(Lex().kind, RW_STOP);
}

// A marker with no pending node is still returned, with a null value and an error, so callers must
// allow for a missing value. The end of a copybook comes back under the same kind as an inlined
// COPY, with the node from pendingCopyEnd. The period scripted first leaves no sentence open, so
// no inserted period comes between the markers.
TEST_F(Yylex, MarkersWithoutNodeAndCopybookEnds) {
  QmkExpr* end = new QmkExprOper(STMT_INLINED_COPY_END);
  parser.lexer.pendingCopyEnd = end;
  script.Add(SEP_DOT, ".", 1, 7).Add(SEP_INLINED_COPY, "", 2, 7).Add(SEP_COPY_EOF, "", 3, 0, false);
  EXPECT_EQ(Lex().kind, SEP_DOT);
  const Lexed none = Lex();
  EXPECT_EQ(none.kind, SEP_INLINED_COPY);
  EXPECT_FALSE(none.value);
  EXPECT_EQ(Messages(), "2:7 2 yylex: bad uninlined copy expr");
  const Lexed eof = Lex();
  EXPECT_EQ(eof.kind, SEP_INLINED_COPY);
  EXPECT_EQ(eof.value, end);
  EXPECT_EQ(end->OwnTokens().Count(), 1);  // the end-of-copybook token itself
}

// With irrevInline set the marker never reaches the caller: STOP follows the period directly. Of
// the tokens held by the COPY node only the comment survives. It is put in front of STOP with its
// old position, while the COPY keyword is dropped.
TEST_F(Yylex, IrreversibleInliningFoldsMarkersAway) {
  parser.irrevInline = 1;
  QmkExpr* copy = new QmkExprOper(STMT_INLINED_COPY_BEG);
  copy->ArgSlots(0)->headTokens.Append(new QmkToken(RW_COPY, "COPY", ScriptedTokens::Range(2, 11, 4)));
  copy->ArgSlots(0)->headTokens.Append(new QmkToken(CM_COMMENT, "* in copy", ScriptedTokens::Range(2, 20, 9)));
  parser.lexer.pendingCopy = copy;
  script.Add(SEP_DOT, ".", 1, 7).Add(SEP_INLINED_COPY, "", 2, 11).Add(RW_STOP, "STOP", 3, 11);
  EXPECT_EQ(Lex().kind, SEP_DOT);
  const Lexed stop = Lex();
  EXPECT_EQ(stop.kind, RW_STOP);
  EXPECT_EQ(stop.posn, "* in copy@2:20-2:29 STOP@3:11-3:15");
}

// In this mode the marker switches on oldCopySkipping, and tokens are thrown away until a period.
// The period itself is returned and ends the skipping, so the statement after it is read normally.
TEST_F(Yylex, OldCopySkipsTheCopyHeader) {
  parser.lexer.oldCopy = 1;
  parser.lexer.pendingCopy = new QmkExprOper(STMT_INLINED_COPY_BEG);
  script.Add(RW_PICTURE, "PIC", 1, 11)
      .Add(SEP_INLINED_COPY, "", 1, 15)
      .Add(RW_ON, "ON", 2, 7)
      .Add(TK_USER_DEFD_WORD, "A", 2, 10);
  script.Add(SEP_DOT, ".", 2, 11, false).Add(RW_STOP, "STOP", 3, 7);
  EXPECT_EQ(Lex().kind, RW_PICTURE);
  EXPECT_EQ(Lex().kind, SEP_INLINED_COPY);
  EXPECT_TRUE(parser.oldCopySkipping);
  EXPECT_EQ(Lex().kind, SEP_DOT);  // ON and A dropped up to the period
  EXPECT_FALSE(parser.oldCopySkipping);
  EXPECT_EQ(Lex().kind, RW_STOP);
}

TEST_F(Yylex, TokenDescription) {
  VString d;
  EXPECT_EQ(QmkTokenDescription(d, RW_MOVE, nullptr), VString("keyword MOVE"));
  QmkExpr* word = parser.FindNameInProg("X");
  EXPECT_EQ(QmkTokenDescription(d, TK_USER_DEFD_WORD, &word), VString("user-word X"));
  QmkExpr* node = new QmkExprOper(STMT_CONTINUE);
  QmkTokenDescription(d, RW_CONTINUE, &node);
  // rfind with start position 0 tests for a prefix. Only the beginning is compared because a
  // printout of the node follows it.
  EXPECT_EQ(std::string(d.c_str()).rfind("keyword CONTINUE  TokenExpr:\n", 0), 0u);
  delete node;
}

// --- Token placement

class Placement : public ParserFixture {
protected:
  // A position list of one token.
  static QmkTokenList* Posn(const char* text, int column) {
    // The range is one column wide whatever the text, so MOVE at column 1 is shown as 1:1-1:2.
    auto* l = new QmkTokenList;
    l->Append(new QmkToken(TK_USER_DEFD_WORD, text, ScriptedTokens::Range(1, column, 1)));
    return l;
  }
  static std::string Slot(QmkExpr* node, int i) { return Describe(node->ArgSlots(i)->headTokens); }
};

// A term's value is matched with the rule's arguments by node. Tokens of a term without a value
// wait for the next term that has one: MOVE goes with A into slot 0, and TO goes with B into slot
// 1. The call takes the input lists over and nulls the pointers, and it creates the outgoing list
// even when that stays empty, so the caller must delete it.
TEST_F(Placement, TermTokensGoToTheSlotsOfTheirValues) {
  QmkExpr* a = new QmkCharString("A");
  QmkExpr* b = new QmkCharString("B");
  QmkExpr* rule = new QmkExprOper(EX_INT_CONST_RANGE, a, b);
  QmkTokenList* posns[4] = {Posn("MOVE", 1), Posn("A", 2), Posn("TO", 3), Posn("B", 4)};
  QmkGrammarValue values[4] = {QmkGrammarValue(), a, QmkGrammarValue(), b};
  QmkTokenList* out = nullptr;
  parser.RdcPosn(&out, posns, values, 4, 0, 0, nullptr, rule);
  EXPECT_EQ(Slot(rule, 0), "MOVE@1:1-1:2 A@1:2-1:3");
  EXPECT_EQ(Slot(rule, 1), "TO@1:3-1:4 B@1:4-1:5");
  EXPECT_TRUE(rule->OwnTokens().IsEmpty());
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->IsEmpty());
  for (QmkTokenList* p : posns) EXPECT_FALSE(p);
  delete out;
  delete rule;
}

// The value A is not an argument of the rule itself but of the list in its first slot, so the
// search goes one level down and places K and A there. The period has no valued term after it and
// stays with the rule's own tokens.
TEST_F(Placement, OneLevelDownAndTheTail) {
  QmkExpr* a = new QmkCharString("A");
  QmkExpr* list = new QmkExprOper(EX_LIST, a);
  QmkExpr* rule = new QmkExprOper(EX_INT_CONST_RANGE, list, nullptr);
  QmkTokenList* posns[3] = {Posn("K", 1), Posn("A", 2), Posn(".", 3)};
  QmkGrammarValue values[3] = {QmkGrammarValue(), a, QmkGrammarValue()};
  QmkTokenList* out = nullptr;
  parser.RdcPosn(&out, posns, values, 3, 0, 0, nullptr, rule);
  EXPECT_EQ(Describe(list->ArgSlots(0)->headTokens), "K@1:1-1:2 A@1:2-1:3");
  EXPECT_EQ(Describe(rule->OwnTokens()), ".@1:3-1:4");
  delete out;
  delete rule;
}

TEST_F(Placement, FreeOrderSlotsAreNotSearched) {
  // PARA_SPECIAL_NAMES keeps only its first slot in source order.
  QmkExpr* header = new QmkNullExpr;
  QmkExpr* clause = new QmkNullExpr;
  QmkExpr* rule = new QmkExprOper(PARA_SPECIAL_NAMES);
  rule->SetArg(0, header);
  rule->SetArg(3, clause);
  // The clause sits in slot 3 and is also the second term's value, yet that slot is passed over.
  // Its token falls back to the rule's own tokens, as a tail would.
  QmkTokenList* posns[2] = {Posn("H", 1), Posn("C", 2)};
  QmkGrammarValue values[2] = {header, clause};
  QmkTokenList* out = nullptr;
  parser.RdcPosn(&out, posns, values, 2, 0, 0, nullptr, rule);
  EXPECT_EQ(Slot(rule, 0), "H@1:1-1:2");
  EXPECT_EQ(Slot(rule, 3), "");
  EXPECT_EQ(Describe(rule->OwnTokens()), "C@1:2-1:3");
  delete out;
  delete rule;
}

// A number has no slots to hold tokens. Both lists are joined in order into the outgoing list, so
// a later reduction can still place them.
TEST_F(Placement, NumberValueSendsTokensUp) {
  QmkTokenList* posns[2] = {Posn("A", 1), Posn("B", 2)};
  QmkGrammarValue values[2] = {QmkGrammarValue(), QmkGrammarValue()};
  QmkTokenList* out = nullptr;
  parser.RdcPosn(&out, posns, values, 2, 0, 0, nullptr, QmkGrammarValue::Number(OP_EQ));
  EXPECT_EQ(Describe(*out), "A@1:1-1:2 B@1:2-1:3");
  delete out;
}

TEST_F(Placement, NothingToPlaceAndAfterAnErrorRule) {
  // An empty list and a null pointer are both valid input for a term without tokens.
  QmkTokenList* empty[2] = {new QmkTokenList, nullptr};
  QmkGrammarValue values[2];
  QmkTokenList* out = nullptr;
  parser.RdcPosn(&out, empty, values, 2, 0, 0, nullptr, QmkGrammarValue());
  EXPECT_FALSE(empty[0]);
  EXPECT_TRUE(out->IsEmpty());
  delete out;

  // The flag works for one reduction only: the call resets it to 0 and leaves the input lists
  // alone. That is why this test deletes its list itself, unlike the tests above.
  parser.QmkParserSkipPosn = 1;
  QmkTokenList* posns[1] = {Posn("A", 1)};
  parser.RdcPosn(&out, posns, values, 1, 0, 0, nullptr, QmkGrammarValue());
  EXPECT_EQ(parser.QmkParserSkipPosn, 0);
  ASSERT_TRUE(posns[0]);  // left for the driver, which hands it to the error node
  EXPECT_TRUE(out->IsEmpty());
  delete posns[0];
  delete out;
}

TEST_F(Placement, LevelNumbers) {
  for (const char* ok : {"01", "49", "66", "77", "78", "88"}) {
    QmkIntNumConst n(ok, std::stoll(ok));
    EXPECT_EQ(parser.QmkCheckLevelNumber(&n), std::stoi(ok));
  }
  EXPECT_EQ(messages.Count(), 0);
  for (const char* bad : {"00", "50", "65", "99"}) {
    QmkIntNumConst n(bad, std::stoll(bad));
    // The error takes its position from the constant's own token, hence 4:7 in each message. The
    // accepted numbers above need no token because nothing is reported for them.
    n.OwnTokens().Append(new QmkToken(TK_INT_NUM_LIT, bad, ScriptedTokens::Range(4, 7, 2)));
    // A bad level is reported but still returned as a number. The message shows 00 rather than 0,
    // so it uses the written text and not the value.
    EXPECT_EQ(parser.QmkCheckLevelNumber(&n), std::stoi(bad));
  }
  EXPECT_EQ(Messages(),
            "4:7 2 Level number should be between 01 and 49, or 66, 77, 78, 88, not 00\n"
            "4:7 2 Level number should be between 01 and 49, or 66, 77, 78, 88, not 50\n"
            "4:7 2 Level number should be between 01 and 49, or 66, 77, 78, 88, not 65\n"
            "4:7 2 Level number should be between 01 and 49, or 66, 77, 78, 88, not 99");
}

}  // namespace
