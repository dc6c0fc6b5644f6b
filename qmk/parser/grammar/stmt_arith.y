/* The arithmetic statements ADD, COMPUTE, DIVIDE, MULTIPLY and SUBTRACT.
   Each statement node is made by an empty marker after its format (after
   the expression for COMPUTE), before the size-error phrases; the statement
   rule fills its slots. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence RW_END_ADD RW_END_COMPUTE RW_END_DIVIDE RW_END_MULTIPLY RW_END_SUBTRACT
%%
statement: RW_ADD add-format add-marker on-size-error-phrase not-on-size-error-phrase end-add-bracket
    { $$ = QmkFillStatement(STMT_ADD, $3, {&$2, &$4, &$5, &$6}); }
  | RW_COMPUTE rounded-identifier-list equal-word arithmetic-expression compute-marker on-size-error-phrase
    not-on-size-error-phrase end-compute-bracket
    { $$ = QmkFillStatement(STMT_COMPUTE, $5, {&$2, &$4, &$6, &$7, &$8}); }
  | RW_DIVIDE divide-format divide-marker on-size-error-phrase not-on-size-error-phrase end-divide-bracket
    { $$ = QmkFillStatement(STMT_DIVIDE, $3, {&$2, &$4, &$5, &$6}); }
  | RW_MULTIPLY multiply-operands multiply-marker on-size-error-phrase not-on-size-error-phrase
    end-multiply-bracket
    { $$ = QmkFillStatement(STMT_MULTIPLY, $3, {&$2, &$4, &$5, &$6}); }
  | RW_SUBTRACT subtract-operands subtract-marker on-size-error-phrase not-on-size-error-phrase
    end-subtract-bracket
    { $$ = QmkFillStatement(STMT_SUBTRACT, $3, {&$2, &$4, &$5, &$6}); }
  ;

add-marker: %empty { $$ = new QmkExprOper(STMT_ADD); }
  ;

compute-marker: %empty { $$ = new QmkExprOper(STMT_COMPUTE); }
  ;

divide-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(STMT_DIVIDE); }
  ;

multiply-marker: %empty { $$ = new QmkExprOper(STMT_MULTIPLY); }
  ;

subtract-marker: %empty { $$ = new QmkExprOper(STMT_SUBTRACT); }
  ;

/* ADD. After "operands TO" a word can begin the receiving items of the TO
   form or be one more operand of the GIVING form (TO then being a noise
   word); the TO form is tried first and confirms itself when reduced, the
   marker after GIVING confirms the other. */
add-format: add-operand-list RW_TO rounded-identifier-list
    { QMK_VALIDATING; $$ = new QmkExprOper(EX_ARITH_ADD_TO, N($1), N($3)); }
  | add-giving-operands RW_GIVING add-giving-marker rounded-identifier-list
    { $$ = new QmkExprOper(EX_ARITH_ADD_GIVING, N($1), N($4)); }
  | corresponding-word identifier RW_TO rounded-identifier
    { $$ = new QmkExprOper(EX_ARITH_ADD_CORR_TO, N($2), N($4)); }
  ;

add-operand-list: operand { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | add-operand-list optional-to operand { $$ = QmkListExpr(EX_LIST, N($1), N($3)); }
  ;

/* The operand in front of GIVING joins the list of the others. */
add-giving-operands: add-operand-list optional-to operand { $$ = QmkListExpr(EX_LIST, N($1), N($3)); }
  ;

add-giving-marker: %empty { QMK_VALIDATING; }
  ;

end-add-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_ADD { $$ = new QmkExprOper(EX_END_ADD); }
  ;

/* COMPUTE */
equal-word: OP_EQ
  | RW_EQUAL
  ;

end-compute-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_COMPUTE { $$ = new QmkExprOper(EX_END_COMPUTE); }
  ;

/* DIVIDE */
divide-format: operand RW_INTO rounded-identifier-list { $$ = new QmkExprOper(EX_ARITH_DIV_INTO, N($1), N($3)); }
  | operand RW_INTO operand RW_GIVING rounded-identifier-list remainder-phrase
    { $$ = new QmkExprOper(EX_ARITH_DIV_INTO_GIVING, N($1), N($3), N($5), N($6)); }
  | operand RW_BY operand RW_GIVING rounded-identifier-list remainder-phrase
    { $$ = new QmkExprOper(EX_ARITH_DIV_BY_GIVING, N($1), N($3), N($5), N($6)); }
  ;

remainder-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_REMAINDER identifier { $$ = new QmkExprOper(EX_ARITH_DIV_REMAINDER, N($2)); }
  ;

end-divide-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_DIVIDE { $$ = new QmkExprOper(EX_END_DIVIDE); }
  ;

/* MULTIPLY */
multiply-operands: operand RW_BY rounded-identifier-list { $$ = new QmkExprOper(EX_ARITH_MUL_BY, N($1), N($3)); }
  | operand RW_BY operand RW_GIVING rounded-identifier-list
    { $$ = new QmkExprOper(EX_ARITH_MUL_BY_GIVING, N($1), N($3), N($5)); }
  ;

end-multiply-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_MULTIPLY { $$ = new QmkExprOper(EX_END_MULTIPLY); }
  ;

/* SUBTRACT */
subtract-operands: operand-list RW_FROM rounded-identifier-list
    { $$ = new QmkExprOper(EX_ARITH_SUB_FROM, N($1), N($3)); }
  | operand-list RW_FROM operand RW_GIVING rounded-identifier-list
    { $$ = new QmkExprOper(EX_ARITH_SUB_FROM_GIVING, N($1), N($3), N($5)); }
  | corresponding-word identifier RW_FROM rounded-identifier
    { $$ = new QmkExprOper(EX_ARITH_SUB_CORR_FROM, N($2), N($4)); }
  ;

end-subtract-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_SUBTRACT { $$ = new QmkExprOper(EX_END_SUBTRACT); }
  ;
