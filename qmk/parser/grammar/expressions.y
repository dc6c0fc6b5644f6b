/* Arithmetic expressions: the five two-operand operators, unary signs and
   parentheses, with COBOL's precedence (unary signs tightest, then **, then
   * and /, then + and -, all left-associative). Every source parenthesis is a
   node of its own. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%left OP_PLUS OP_MINUS
%left OP_MUL OP_DIV
%left OP_EXP
%precedence QMK_PREC_UNARY
%%
arithmetic-expression: operand { $$ = $1; }
  | arithmetic-expression OP_PLUS arithmetic-expression { $$ = QmkListExpr(AR_ADD, N($1), N($3)); }
  | arithmetic-expression OP_MINUS arithmetic-expression { $$ = QmkListExpr(AR_SUB, N($1), N($3)); }
  | arithmetic-expression OP_MUL arithmetic-expression { $$ = QmkListExpr(AR_MUL, N($1), N($3)); }
  | arithmetic-expression OP_DIV arithmetic-expression { $$ = QmkListExpr(AR_DIV, N($1), N($3)); }
  | arithmetic-expression OP_EXP arithmetic-expression { $$ = QmkListExpr(AR_EXP, N($1), N($3)); }
  | OP_PLUS arithmetic-expression %prec QMK_PREC_UNARY { $$ = new QmkExprOper(AR_UN_PLUS, N($2)); }
  | OP_MINUS arithmetic-expression %prec QMK_PREC_UNARY { $$ = new QmkExprOper(AR_UN_MINUS, N($2)); }
  | SEP_LEFT_PAR arithmetic-expression SEP_RIGHT_PAR { $$ = new QmkExprOper(OP_PARENS, N($2)); }
  ;

optional-arithmetic-expression: %empty { $$ = new QmkNullExpr; }
  | arithmetic-expression { $$ = $1; }
  ;
