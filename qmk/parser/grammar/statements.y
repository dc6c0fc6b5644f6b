/* Statement sequences and the statements of this fragment: CONTINUE, the
   EXIT family, GOBACK, STOP and MOVE. Each statement is one alternative of
   statement; the other statements join it in their own fragments. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
statement-sequence: statement { $$ = QmkListExpr(STMT_LIST, N($1), nullptr); }
  | statement-sequence statement { $$ = QmkListExpr(STMT_LIST, N($1), N($2)); }
  ;

statement: continue-statement { $$ = $1; }
  | exit-statement { $$ = $1; }
  | goback-statement { $$ = $1; }
  | stop-statement { $$ = $1; }
  | move-statement { $$ = $1; }
  ;

continue-statement: RW_CONTINUE { $$ = new QmkExprOper(STMT_CONTINUE); }
  ;

exit-statement: RW_EXIT { $$ = new QmkExprOper(STMT_EXIT); }
  | RW_EXIT RW_PROGRAM return-value-phrase { $$ = new QmkExprOper(STMT_EXIT_PROGRAM, N($3)); }
  | RW_EXIT_PERFORM optional-cycle { $$ = new QmkExprOper(STMT_EXIT_PERFORM, N($2)); }
  | RW_EXIT RW_PARAGRAPH { $$ = new QmkExprOper(STMT_EXIT_PARAGRAPH); }
  | RW_EXIT RW_SECTION { $$ = new QmkExprOper(STMT_EXIT_SECTION); }
  ;

optional-cycle: %empty { $$ = new QmkNullExpr; }
  | RW_CYCLE { $$ = new QmkExprOper(EX_EXIT_CYCLE); }
  ;

goback-statement: RW_GOBACK return-value-phrase { $$ = new QmkExprOper(STMT_GOBACK, N($2)); }
  ;

/* STOP [RUN] [literal] [GIVING or RETURNING value]: each part on its own. */
stop-statement: RW_STOP stop-run-word stop-literal return-value-phrase
    { $$ = new QmkExprOper(STMT_STOP, N($2), N($3), N($4)); }
  ;

stop-run-word: %empty { $$ = new QmkNullExpr; }
  | RW_RUN { $$ = new QmkExprOper(EX_RUN); }
  ;

stop-literal: %empty { $$ = new QmkNullExpr; }
  | plain-literal { $$ = $1; }
  ;

/* The value returned by EXIT PROGRAM, GOBACK and STOP RUN. */
return-value-phrase: %empty { $$ = new QmkNullExpr; }
  | giving-word return-value { $$ = new QmkExprOper(EX_EXIT_GIVING, N($2)); }
  ;

return-value: literal parameter-size-phrase { $$ = new QmkExprOper(EX_EXIT_ARG, N($1), N($2)); }
  ;

parameter-size-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_SIZE optional-is literal { $$ = new QmkExprOper(EX_CALL_PARAM_SIZE, N($3)); }
  ;

giving-word: RW_GIVING
  | RW_RETURNING
  ;

/* MOVE operand TO identifiers; MOVE CORRESPONDING identifier TO identifiers. */
move-statement: RW_MOVE operand RW_TO identifier-list { $$ = new QmkExprOper(STMT_MOVE, N($2), N($4)); }
  | RW_MOVE corresponding-word identifier RW_TO identifier-list
    { $$ = new QmkExprOper(STMT_MOVE_CORR, N($3), N($5)); }
  ;
