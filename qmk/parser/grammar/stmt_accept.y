/* ACCEPT, DISPLAY and EXHIBIT.

   Every ACCEPT and DISPLAY item is read as a screen item: after its position
   prefix and its identifier or value a marker starts the screen-item
   collector on a new item, each phrase goes to its slot there, and the item
   is taken from the collector at its end. Which items are plain console or
   device items is decided once the program is complete.

   The items are read with the lexer's context keywords on: the marker right
   after the verb switches them on before the first item is read, the marker
   after the last item switches them off (the word after the items has been
   read by then). A word right after ACCEPT is first tried as the cd-name of
   ACCEPT cd-name [MESSAGE] COUNT; that reading confirms itself at COUNT, the
   item reading at the marker after the items. NOT ON EXCEPTION is first
   tried for the innermost ACCEPT or DISPLAY. */
%code top {
#include "qmk/parser/grammar/stmt_helpers.h"
}
%precedence RW_END_ACCEPT RW_END_DISPLAY RW_ERASE
%%
statement: RW_ACCEPT context-keywords-on accept-item-list accept-marker on-accept-exception-phrase
           not-on-accept-exception-phrase end-accept-bracket
    { $$ = QmkFillStatement(STMT_ACCEPT, $4, {&$3, &$5, &$6, &$7}); }
  | RW_ACCEPT context-keywords-on cd-name optional-message RW_COUNT
    {
      QMK_VALIDATING;
      QMK_LEXER_SWITCH;
      P().lexer.contextKeywords = 0;
      $$ = new QmkExprOper(STMT_ACCEPT_MSG_COUNT, N($3));
    }
  | RW_DISPLAY context-keywords-on display-item-list display-marker on-display-exception-phrase
    not-on-display-exception-phrase end-display-bracket
    { $$ = QmkFillStatement(STMT_DISPLAY, $4, {&$3, &$5, &$6, &$7}); }
  | RW_EXHIBIT exhibit-changed exhibit-named operand-list
    { $$ = new QmkExprOper(STMT_EXHIBIT, N($2), N($3), N($4)); }
  ;

context-keywords-on: %empty
    {
      QMK_LEXER_SWITCH;
      P().lexer.contextKeywords = 1;
    }
  ;

/* The statement nodes, made after the items; the statement rules fill them. */
accept-marker: %empty
    {
      QMK_VALIDATING;
      P().lexer.contextKeywords = 0;
      $$ = new QmkExprOper(STMT_ACCEPT);
    }
  ;

display-marker: %empty
    {
      P().lexer.contextKeywords = 0;
      $$ = new QmkExprOper(STMT_DISPLAY);
    }
  ;

accept-item-list: accept-item { $$ = QmkListExpr(ACCEPT_ITEM_LIST, N($1), nullptr); }
  | accept-item-list accept-item { $$ = QmkListExpr(ACCEPT_ITEM_LIST, N($1), N($2)); }
  ;

accept-item: position-prefix identifier accept-item-start accept-phrase-list
    { $$ = QmkTakeEntry(yyact, QmkScreenItemCollector); }
  ;

accept-item-start: %empty { QmkStartScreenItem(ACCEPT_SCREEN_ITEM, N($-1), N($0)); }
  ;

display-item-list: display-item { $$ = QmkListExpr(DISPLAY_ITEM_LIST, N($1), nullptr); }
  | display-item-list display-item { $$ = QmkListExpr(DISPLAY_ITEM_LIST, N($1), N($2)); }
  ;

/* ERASE after a value is an attribute of that item, not a new item. */
display-item: position-prefix display-value display-item-start display-phrase-list %prec QMK_PREC_PHRASE_END
    { $$ = QmkTakeEntry(yyact, QmkScreenItemCollector); }
  ;

display-item-start: %empty { QmkStartScreenItem(DISPLAY_SCREEN_ITEM, N($-1), N($0)); }
  ;

display-value: operand { $$ = $1; }
  | RW_ERASE { $$ = new QmkExprOper(DSPL_MS_ERASE); }
  ;

/* (line, column): a comma between the parts is a separator. */
position-prefix: %empty { $$ = new QmkNullExpr; }
  | SEP_LEFT_PAR position-part position-part SEP_RIGHT_PAR { $$ = new QmkExprOper(EX_ADIS_MS_POSN, N($2), N($3)); }
  ;

position-part: operand { $$ = $1; }
  | operand OP_PLUS integer { $$ = new QmkExprOper(OP_ADD_IX, N($1), N($3)); }
  | operand OP_MINUS integer { $$ = new QmkExprOper(OP_SUB_IX, N($1), N($3)); }
  ;

accept-phrase-list: %empty
  | accept-phrase-list accept-phrase
  ;

display-phrase-list: %empty
  | display-phrase-list display-phrase
  ;

/* The phrases both kinds of item take. */
screen-item-phrase: optional-at RW_LINE optional-number operand
    { QmkScreenClause(yyact, IX_DSPL_LINE_NUMBER, new QmkExprOper(DSPL_LINE_NUMBER, N($4))); }
  | column-word optional-number operand
    { QmkScreenClause(yyact, IX_DSPL_COLUMN_NUMBER, new QmkExprOper(DSPL_COLUMN_NUMBER, N($3))); }
  | RW_AT operand { QmkScreenClause(yyact, IX_DSPL_AT_POS, new QmkExprOper(DSPL_AT, N($2))); }
  | position-word operand { QmkScreenClause(yyact, IX_DSPL_AT_POS, new QmkExprOper(DSPL_POSITION, N($2))); }
  | RW_UNIT operand { QmkScreenClause(yyact, IX_DSPL_FROM_UPON, new QmkExprOper(DSPL_UNIT, N($2))); }
  | RW_MODE optional-is RW_BLOCK { QmkScreenClause(yyact, IX_DSPL_MODE_IS_BLOCK, new QmkExprOper(DSPL_MODE_IS_BLOCK)); }
  | RW_WITH { QmkScreenClause(yyact, IX_DSPL_WITH, new QmkExprOper(DSPL_WITH)); }
  | RW_HIGH { QmkScreenClause(yyact, IX_DSPL_HIGH_LOW, new QmkExprOper(DSPL_HIGH)); }
  | RW_LOW { QmkScreenClause(yyact, IX_DSPL_HIGH_LOW, new QmkExprOper(DSPL_LOW)); }
  | RW_REVERSE { QmkScreenClause(yyact, IX_DSPL_REVERSE, new QmkExprOper(DSPL_REVERSE)); }
  | screen-display-attribute
  ;

accept-phrase: screen-item-phrase
  | screen-accept-attribute
  | RW_FROM accept-source { QmkScreenClause(yyact, IX_ACCP_FROM_UPON, new QmkExprOper(ACCP_FROM, N($2))); }
  | RW_NO RW_BEEP { QmkScreenClause(yyact, IX_ACCP_BELL, new QmkExprOper(ACCP_NO_BEEP)); }
  | RW_PROMPT optional-character optional-is optional-literal
    { QmkScreenClause(yyact, IX_ACCP_PROMPT, new QmkExprOper(ACCP_PROMPT, N($4))); }
  | RW_ECHO { QmkScreenClause(yyact, IX_ACCP_SECURE, new QmkExprOper(ACCP_ECHO)); }
  | RW_LEFT_JUSTIFY { QmkScreenClause(yyact, IX_ACCP_JUST, new QmkExprOper(ACCP_LEFT_JUSTIFY)); }
  | RW_RIGHT_JUSTIFY { QmkScreenClause(yyact, IX_ACCP_JUST, new QmkExprOper(ACCP_RIGHT_JUSTIFY)); }
  | RW_TRAILING_SIGN { QmkScreenClause(yyact, IX_ACCP_SIGN, new QmkExprOper(ACCP_TRAILING_SIGN)); }
  | RW_CONVERT { QmkScreenClause(yyact, IX_ACCP_CONVERT, new QmkExprOper(ACCP_CONVERT)); }
  | RW_TAB { QmkScreenClause(yyact, IX_ACCP_TAB, new QmkExprOper(ACCP_TAB)); }
  | RW_OFF { QmkScreenClause(yyact, IX_ACCP_OFF, new QmkExprOper(ACCP_OFF)); }
  | timeout-word RW_AFTER operand { QmkScreenClause(yyact, IX_ACCP_TIMEOUT, new QmkExprOper(ACCP_TIMEOUT, N($3))); }
  | RW_SPACE_FILL { QmkScreenClause(yyact, IX_ACCP_SPACE_FILL, new QmkExprOper(ACCP_SPACE_FILL)); }
  | RW_UPDATE { QmkScreenClause(yyact, IX_ACCP_UPDATE, new QmkExprOper(ACCP_UPDATE)); }
  | RW_UPPER { QmkScreenClause(yyact, IX_ACCP_UPPER, new QmkExprOper(ACCP_UPPER)); }
  | RW_LOWER { QmkScreenClause(yyact, IX_ACCP_LOWER, new QmkExprOper(ACCP_LOWER)); }
  ;

/* A DISPLAY phrase that does not parse: the error node takes its place. */
display-phrase: screen-item-phrase
  | screen-blank-attribute
  | RW_UPON device-or-mnemonic-name { QmkScreenClause(yyact, IX_DSPL_FROM_UPON, new QmkExprOper(DSPL_UPON, N($2))); }
  | RW_NO RW_ADVANCING
    { QmkScreenClause(yyact, IX_DSPL_NO_ADVANCING, new QmkExprOper(DSPL_NO_ADVANCING)); }
  | error { QmkScreenItemCollector.SetClause(IX_DSPL_UNINLINED_COPY, QmkErrorRule(yyact)); }
  ;

column-word: RW_COL
  | RW_COLUMN
  ;

position-word: RW_POS
  | RW_POSITION
  ;

timeout-word: RW_TIME_OUT
  | RW_TIMEOUT
  ;

device-or-mnemonic-name: device-name { $$ = $1; }
  | mnemonic-name { $$ = $1; }
  ;

accept-source: device-or-mnemonic-name { $$ = $1; }
  | RW_DATE accept-date-format { $$ = new QmkExprOper(ACCP_DATE, N($2)); }
  | RW_DAY accept-day-format { $$ = new QmkExprOper(ACCP_DAY, N($2)); }
  | RW_DAY_OF_WEEK { $$ = new QmkExprOper(ACCP_DAY_OF_WEEK); }
  | RW_TIME { $$ = new QmkExprOper(ACCP_TIME); }
  | RW_ENVIRONMENT { $$ = new QmkExprOper(ACCP_ENVIRONMENT); }
  | RW_ESCAPE optional-key { $$ = new QmkExprOper(ACCP_ESC_KEY); }
  | RW_EXCEPTION optional-status { $$ = new QmkExprOper(ACCP_EXC_STATUS); }
  | RW_LINE optional-number { $$ = new QmkExprOper(ACCP_LINE_NUMBER); }
  | RW_USER optional-name { $$ = new QmkExprOper(ACCP_USER_NAME); }
  ;

accept-date-format: %empty { $$ = new QmkNullExpr; }
  | RW_YYYYMMDD { $$ = new QmkExprOper(ACCP_DATE_YYYYMMDD); }
  ;

accept-day-format: %empty { $$ = new QmkNullExpr; }
  | RW_YYYYDDD { $$ = new QmkExprOper(ACCP_DATE_YYYYDDD); }
  ;

optional-name: %empty
  | RW_NAME
  ;

/* [ON] EXCEPTION or ESCAPE [identifier] and NOT [ON] ... of ACCEPT; [ON]
   EXCEPTION and NOT [ON] EXCEPTION of DISPLAY. The phrase node is made by
   the marker after the keywords; the empty forms and the markers confirm a
   trial. */
on-accept-exception-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | optional-on-combined accept-exception-word optional-identifier on-accept-exception-marker imperative-statement
    { $$ = QmkFillStatement(ON_ACCEPT_EXCEPTION, $4, {&$3, &$5}); }
  ;

on-accept-exception-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(ON_ACCEPT_EXCEPTION); }
  ;

not-on-accept-exception-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | CMB_NOT_ON_AT optional-on-combined accept-exception-word optional-identifier not-on-accept-exception-marker
    imperative-statement
    { $$ = QmkFillStatement(NOT_ON_ACCEPT_EXCEPTION, $5, {&$4, &$6}); }
  ;

not-on-accept-exception-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(NOT_ON_ACCEPT_EXCEPTION); }
  ;

accept-exception-word: RW_EXCEPTION
  | RW_ESCAPE
  ;

end-accept-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_ACCEPT { $$ = new QmkExprOper(EX_END_ACCEPT); }
  ;

on-display-exception-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | optional-on-combined RW_EXCEPTION on-display-exception-marker imperative-statement
    { $$ = QmkFillPhrase(ON_DISPLAY_EXCEPTION, $3, $4); }
  ;

on-display-exception-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(ON_DISPLAY_EXCEPTION); }
  ;

not-on-display-exception-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | CMB_NOT_ON_AT optional-on-combined RW_EXCEPTION not-on-display-exception-marker imperative-statement
    { $$ = QmkFillPhrase(NOT_ON_DISPLAY_EXCEPTION, $4, $5); }
  ;

not-on-display-exception-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(NOT_ON_DISPLAY_EXCEPTION); }
  ;

end-display-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_DISPLAY { $$ = new QmkExprOper(EX_END_DISPLAY); }
  ;

/* EXHIBIT [CHANGED] [NAMED] operands */
exhibit-changed: %empty { $$ = new QmkNullExpr; }
  | RW_CHANGED { $$ = new QmkExprOper(EX_EXHIBIT_CHANGED); }
  ;

exhibit-named: %empty { $$ = new QmkNullExpr; }
  | RW_NAMED { $$ = new QmkExprOper(EX_EXHIBIT_NAMED); }
  ;
