/* Literals, integers and figurative constants. The literal leaves are made
   by the token function; these rules pass them on or wrap them. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
integer-literal: TK_INT_NUM_LIT { $$ = $1; }
  ;

integer: integer-literal { $$ = $1; }
  | constant-name { $$ = $1; }
  | zero-word { $$ = new QmkExprOper(FIG_ZERO); }
  ;

integer-list: integer { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | integer-list integer { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

integer-range: integer { $$ = new QmkExprOper(EX_INT_CONST_RANGE, N($1), nullptr); }
  | integer RW_TO integer { $$ = new QmkExprOper(EX_INT_CONST_RANGE, N($1), N($3)); }
  ;

optional-integer-range: %empty { $$ = new QmkNullExpr; }
  | integer-range { $$ = $1; }
  ;

/* A 78-level constant used as a value: the name use takes the word's tokens. */
constant-name: UW_CONSTANT_NAME
    { $$ = QmkNewNamedObjUseForSte(static_cast<QmkSymTabElt*>(N($1)), QMK_CAT_CONSTANT_NAME, @1); }
  ;

nonnumeric-item: TK_NONNUM_LIT { $$ = $1; }
  | RW_SPACE { $$ = new QmkExprOper(FIG_SPACE); }
  | RW_SPACES { $$ = new QmkExprOper(FIG_SPACE); }
  | RW_HIGH_VALUE { $$ = new QmkExprOper(FIG_HIGH_VALUE); }
  | RW_HIGH_VALUES { $$ = new QmkExprOper(FIG_HIGH_VALUE); }
  | RW_LOW_VALUE { $$ = new QmkExprOper(FIG_LOW_VALUE); }
  | RW_LOW_VALUES { $$ = new QmkExprOper(FIG_LOW_VALUE); }
  | RW_QUOTE { $$ = new QmkExprOper(FIG_QUOTE); }
  | RW_QUOTES { $$ = new QmkExprOper(FIG_QUOTE); }
  | RW_NULL { $$ = new QmkExprOper(FIG_NULL); }
  | RW_NULLS { $$ = new QmkExprOper(FIG_NULL); }
  | constant-name { $$ = $1; }
  | symbolic-character { $$ = $1; }
  | symbolic-constant { $$ = $1; }
  ;

/* "A" & "B" & "C" is one STR_CONCATENATE of three items. */
nonnumeric-literal: nonnumeric-item { $$ = $1; }
  | nonnumeric-literal SEP_AMPER nonnumeric-item { $$ = QmkListExpr(STR_CONCATENATE, N($1), N($3)); }
  ;

plain-literal: integer-literal { $$ = $1; }
  | TK_REAL_NUM_LIT { $$ = $1; }
  | zero-word { $$ = new QmkExprOper(FIG_ZERO); }
  | nonnumeric-literal { $$ = $1; }
  ;

literal: plain-literal { $$ = $1; }
  | RW_ALL plain-literal { $$ = new QmkExprOper(FIG_ALL, N($2)); }
  ;

optional-literal: %empty { $$ = new QmkNullExpr; }
  | literal { $$ = $1; }
  ;

zero-word: RW_ZERO
  | RW_ZEROS
  | RW_ZEROES
  ;
