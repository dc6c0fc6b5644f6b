/* The ENVIRONMENT DIVISION. A division of which nothing is written leaves
   no node. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
environment-division: environment-division-header configuration-section input-output-section
    {
      if (QmkAbsent(N($1)) && QmkAbsent(N($2)) && QmkAbsent(N($3))) {
        $$ = $1;
        QmkClearStackValue(&$2);
        QmkClearStackValue(&$3);
      } else {
        $$ = new QmkExprOper(DIVISION_ENVIRONMENT, N($1), N($2), N($3));
      }
      QmkReduced($$);
    }
  ;

environment-division-header: %empty { $$ = new QmkNullExpr; }
  | RW_ENVIRONMENT_DIVISION SEP_DOT { $$ = new QmkExprOper(DIVISION_ENVIRONMENT_HEADER); }
  ;

configuration-section: %empty { $$ = new QmkNullExpr; }
  ;

input-output-section: %empty { $$ = new QmkNullExpr; }
  ;
