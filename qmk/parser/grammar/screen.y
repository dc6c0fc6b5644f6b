/* The SCREEN SECTION: screen description entries with a level number, an
   optional screen-name or FILLER and clauses in any order, each once. The
   clauses go through the screen-item collector into the entry's slots (the
   attributes it shares with ACCEPT and DISPLAY items are those of
   screen_attributes.y); the entries nest by level number in the parser's
   entry hierarchy, which the section closes for itself.

   After LINE or COLUMN (with their optional words and sign) a token that
   can begin an operand is always the position: in LINE 5 'TEXT' the literal
   is a VALUE clause, in LINE 'TEXT' it is the line. */
%code top {
#include "qmk/parser/grammar/stmt_helpers.h"
}
%precedence QMK_PREC_NO_POSITION_OPERAND
%precedence TK_INT_NUM_LIT TK_REAL_NUM_LIT TK_NONNUM_LIT RW_ZERO RW_ZEROS RW_ZEROES RW_SPACE RW_SPACES RW_HIGH_VALUE
            RW_HIGH_VALUES RW_LOW_VALUE RW_LOW_VALUES RW_QUOTE RW_QUOTES RW_NULL RW_NULLS UW_CONSTANT_NAME
            UW_SYMBOLIC_CHAR UW_SYMBOLIC_CONSTANT
%%
screen-section: %empty { $$ = new QmkNullExpr; }
  | RW_SCREEN RW_SECTION SEP_DOT screen-entry-list { $$ = QmkScreenSection(yyact); }
  ;

screen-entry-list: screen-entry
  | screen-entry-list screen-entry
  ;

screen-entry: integer-literal screen-entry-name screen-entry-marker screen-clause-list SEP_DOT
    { QmkPlaceGroupEntry(yyact, QmkScreenItemCollector, N($1), DECL_SCRD); }
  | SEP_INLINED_COPY
    {
      QmkDistributeNow(yyact, N($1));
      P().ProcessDataEntry(99, N($1), DECL_SCRD);
    }
  | SEP_UNINLINED_COPY { QmkDataListItem(yyact, N($1)); }
  | error { QmkDataListItem(yyact, QmkErrorRule(yyact)); }
  ;

screen-entry-name: %empty { $$ = new QmkNullExpr; }
  | RW_FILLER { $$ = new QmkExprOper(EX_FILLER); }
  | TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_SCREEN_NAME, 1); }
  ;

/* The entry's node, with the level number and the name, before the clauses
   are read. */
screen-entry-marker: %empty
    {
      if (QmkExpr* level = N($-1)) P().QmkCheckLevelNumber(level);
      QmkScreenItemCollector.SetNode(new QmkExprOper(DECL_SCRD_ENTRY));
      QmkScreenItemCollector.SetClause(IX_ADIS_LEVEL, N($-1));
      QmkScreenItemCollector.SetClause(IX_ADIS_DATA_NAME, N($0));
    }
  ;

screen-clause-list: %empty
  | screen-clause-list screen-clause
  ;

/* A clause that does not parse: its error node takes the entry's slot of
   COPY markers and errors (a second one joins it). */
screen-clause: screen-display-attribute
  | screen-accept-attribute
  | screen-blank-attribute
  | screen-item-clause
  | error { QmkScreenItemCollector.SetClause(IX_ADIS_UNINLINED_COPY, QmkErrorRule(yyact)); }
  ;

screen-item-clause: RW_PROMPT optional-character optional-is operand
    { QmkScreenClause(yyact, IX_ADIS_PROMPT, new QmkExprOper(SCRD_PROMPT, N($4))); }
  | RW_LINE optional-number optional-is screen-position-sign optional-operand
    { QmkScreenClause(yyact, IX_ADIS_LINE_NUMBER, new QmkExprOper(SCRD_LINE_NUMBER, N($4), N($5))); }
  | column-word optional-number optional-is screen-position-sign optional-operand
    { QmkScreenClause(yyact, IX_ADIS_COLUMN_NUMBER, new QmkExprOper(SCRD_COLUMN_NUMBER, N($4), N($5))); }
  | value-is plain-literal { QmkScreenClause(yyact, IX_SCRD_VALUE, new QmkExprOper(SCRD_VALUE, N($2))); }
  | picture-keyword optional-is picture-string
    { QmkScreenClause(yyact, IX_SCRD_PICTURE, new QmkExprOper(SCRD_PICTURE, N($3))); }
  | RW_FROM operand { QmkScreenClause(yyact, IX_SCRD_FROM, new QmkExprOper(SCRD_FROM, N($2))); }
  | RW_TO identifier { QmkScreenClause(yyact, IX_SCRD_TO, new QmkExprOper(SCRD_TO, N($2))); }
  | RW_USING identifier { QmkScreenClause(yyact, IX_SCRD_USING, new QmkExprOper(SCRD_USING, N($2))); }
  | usage-is RW_DISPLAY
    { QmkScreenClause(yyact, IX_SCRD_USAGE, new QmkExprOper(SCRD_USAGE, new QmkExprOper(DU_DISPLAY))); }
  | RW_BLANK optional-when RW_ZERO { QmkScreenClause(yyact, IX_SCRD_BWZ, new QmkExprOper(SCRD_BWZ)); }
  | justified-keyword optional-right { QmkScreenClause(yyact, IX_ADIS_JUST, new QmkExprOper(SCRD_JUSTIFIED)); }
  | sign-is sign-position sign-separate-phrase
    { QmkScreenClause(yyact, IX_ADIS_SIGN, new QmkExprOper(SCRD_SIGN, N($2), N($3))); }
  | RW_OCCURS integer optional-times
    { QmkScreenClause(yyact, IX_SCRD_OCCURS, new QmkExprOper(SCRD_OCCURS, N($2))); }
  ;

screen-position-sign: %empty { $$ = new QmkNullExpr; }
  | RW_PLUS { $$ = new QmkExprOper(SCRD_PLUS); }
  | OP_PLUS { $$ = new QmkExprOper(SCRD_PLUS); }
  | OP_MINUS { $$ = new QmkExprOper(SCRD_MINUS); }
  ;

optional-operand: %empty %prec QMK_PREC_NO_POSITION_OPERAND { $$ = new QmkNullExpr; }
  | operand { $$ = $1; }
  ;

/* A literal standing alone among the clauses is a VALUE clause. */
value-is: %empty
  | RW_VALUE optional-is
  ;
