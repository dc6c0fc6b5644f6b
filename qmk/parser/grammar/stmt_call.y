/* The inter-program statements CALL, CANCEL, CHAIN, ENTRY and INVOKE, the
   parameter lists and returned values they share with the procedure
   division header, the rest of that header (WITH ... LINKAGE, USING or
   CHAINING, GIVING) and the DECLARATIVES part.

   Passing modes: a BY phrase applies to its parameter and to the ones after
   it up to the next BY phrase; every list starts again with BY REFERENCE. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence RW_END_CALL
%%
/* CALL. A word right after CALL is first tried as the mnemonic name of a
   calling convention; the marker after the called program confirms that
   reading, so it wins whenever a program operand follows the word. */
statement: RW_CALL call-convention operand call-program-marker with-linkage-phrase call-using-phrase giving-phrase
           call-marker on-call-exception-phrase not-on-call-exception-phrase end-call-bracket
    { $$ = QmkFillStatement(STMT_CALL, $8, {&$2, &$3, &$5, &$6, &$7, &$9, &$10, &$11}); }
  | RW_CANCEL operand-list { $$ = new QmkExprOper(STMT_CANCEL, N($2)); }
  | RW_CHAIN operand call-using-phrase chain-marker end-chain-bracket
    { $$ = QmkFillStatement(STMT_CHAIN, $4, {&$2, &$3, &$5}); }
  | RW_ENTRY nonnumeric-item optional-mnemonic-name with-linkage-phrase procedure-using-phrase giving-phrase
    { $$ = new QmkExprOper(STMT_ENTRY, N($2), N($3), N($4), N($5), N($6)); }
  | RW_INVOKE operand literal call-using-phrase giving-phrase end-invoke-bracket
    { $$ = new QmkExprOper(STMT_INVOKE, N($2), N($3), N($4), N($5)); }
  ;

call-convention: optional-mnemonic-name { $$ = $1; }
  | RW_PROGRAM { $$ = new QmkExprOper(EX_CALL_PROGRAM); }
  ;

call-program-marker: %empty { QMK_VALIDATING; }
  ;

call-marker: %empty { $$ = new QmkExprOper(STMT_CALL); }
  ;

call-using-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_USING using-mode-marker call-parameter-list { $$ = new QmkExprOper(EX_CALL_USING, N($3)); }
  ;

call-parameter-list: call-parameter { $$ = QmkListExpr(EX_CALL_PARAM_LIST, N($1), nullptr); }
  | call-parameter-list call-parameter { $$ = QmkListExpr(EX_CALL_PARAM_LIST, N($1), N($2)); }
  ;

/* The fourth slot holds a node of the effective passing mode. */
call-parameter: parameter-passing-mode operand parameter-size-phrase
    { $$ = new QmkExprOper(EX_CALL_PARAM, N($1), N($2), N($3), new QmkExprOper(QmkCurrentPassingMode)); }
  ;

parameter-passing-mode: %empty { $$ = new QmkNullExpr; }
  | optional-by RW_REFERENCE { $$ = QmkPassingMode(EX_PT_BY_REFERENCE); }
  | optional-by RW_CONTENT { $$ = QmkPassingMode(EX_PT_BY_CONTENT); }
  | optional-by RW_VALUE { $$ = QmkPassingMode(EX_PT_BY_VALUE); }
  ;

giving-phrase: giving-word giving-target { $$ = new QmkExprOper(EX_CALL_GIVING, N($2)); }
  ;

giving-target: into-word identifier { $$ = new QmkExprOper(EX_CALL_GIVING_INTO, N($2)); }
  | RW_ADDRESS RW_OF identifier { $$ = new QmkExprOper(EX_CALL_GIVING_ADDRESS_OF, N($3)); }
  ;

into-word: %empty
  | RW_INTO
  ;

on-call-exception-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | optional-on-combined call-exception-word on-call-exception-marker imperative-statement
    { $$ = QmkFillPhrase(EX_ON_CALL_EXCEPTION, $3, $4); }
  ;

call-exception-word: RW_OVERFLOW
  | RW_EXCEPTION
  ;

on-call-exception-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_ON_CALL_EXCEPTION); }
  ;

not-on-call-exception-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | CMB_NOT_ON_AT optional-on-combined RW_EXCEPTION not-on-call-exception-marker imperative-statement
    { $$ = QmkFillPhrase(EX_NOT_ON_CALL_EXCEPTION, $4, $5); }
  ;

not-on-call-exception-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_NOT_ON_CALL_EXCEPTION); }
  ;

end-call-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_CALL { $$ = new QmkExprOper(EX_END_CALL); }
  ;

chain-marker: %empty { $$ = new QmkExprOper(STMT_CHAIN); }
  ;

end-chain-bracket: %empty { $$ = new QmkNullExpr; }
  | RW_END_CHAIN { $$ = new QmkExprOper(EX_END_CHAIN); }
  ;

/* END-INVOKE is accepted and kept in no slot. */
end-invoke-bracket: %empty
  | RW_END_INVOKE
  ;

/* The value returned by EXIT PROGRAM, GOBACK and STOP RUN: the identifier
   forms (the literal form is with those statements). */
return-value: identifier { $$ = new QmkExprOper(EX_EXIT_ARG, N($1), nullptr); }
  | RW_ADDRESS RW_OF identifier
    {
      QmkExpr* address = new QmkExprOper(SR_ADDRESS_OF, N($3));
      QmkDistributeNow(yyact, address);
      $$ = new QmkExprOper(EX_EXIT_ARG, address, nullptr);
    }
  ;

/* The procedure division header: WITH name [LINKAGE] (the name is read as
   a plain word), USING or CHAINING parameters. */
with-linkage-phrase: RW_WITH linkage-name-marker TK_CHAR_STRING optional-linkage-word
    {
      $$ = new QmkExprOper(EX_CALL_WITH_LINKAGE, N($3));
      P().nameLookup = 1;
    }
  ;

linkage-name-marker: %empty { QMK_LEXER_SWITCH; P().nameLookup = 0; }
  ;

optional-linkage-word: %empty
  | RW_LINKAGE
  ;

procedure-using-phrase: RW_USING using-mode-marker procedure-parameter-list
    { $$ = new QmkExprOper(EX_PROC_USING, N($3)); }
  | RW_CHAINING chaining-mode-marker procedure-parameter-list { $$ = new QmkExprOper(EX_PROC_CHAINING, N($3)); }
  ;

using-mode-marker: %empty { QmkCurrentPassingMode = EX_PT_BY_REFERENCE; }
  ;

chaining-mode-marker: %empty { QmkCurrentPassingMode = EX_PT_BY_REFERENCE; }
  ;

procedure-parameter-list: procedure-parameter { $$ = QmkListExpr(EX_PROC_PARAM_LIST, N($1), nullptr); }
  | procedure-parameter-list procedure-parameter { $$ = QmkListExpr(EX_PROC_PARAM_LIST, N($1), N($2)); }
  ;

procedure-parameter: parameter-passing-mode simple-data-name
    { $$ = new QmkExprOper(EX_PROC_PARAM, N($1), N($2), new QmkExprOper(QmkCurrentPassingMode)); }
  ;
