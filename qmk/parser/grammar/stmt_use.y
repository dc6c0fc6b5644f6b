/* The USE statements that head declarative sections: USE AFTER ERROR,
   EXCEPTION or a label event, USE BEFORE REPORTING and USE FOR DEBUGGING.
   They are accepted wherever a statement may stand, with a warning outside
   DECLARATIVES. */
%code top {
#include "qmk/parser/grammar/stmt_helpers.h"
}
%%
statement: RW_USE use-global-word RW_AFTER optional-standard use-event RW_PROCEDURE optional-on use-target
           use-giving-phrase
    {
      QmkCheckUsePlacement("USE AFTER PROCEDURE statement can appear in DECLARATIVES only");
      $$ = new QmkExprOper(STMT_USE_AFTER, N($2), N($5), N($8), N($9));
    }
  | RW_USE use-global-word RW_BEFORE RW_REPORTING identifier
    {
      QmkCheckUsePlacement("USE BEFORE REPORTING statement should appear in DECLARATIVES only");
      $$ = new QmkExprOper(STMT_USE_BEFORE_REPORTING, N($2), N($5));
    }
  | RW_USE optional-for RW_DEBUGGING debugging-targets-marker optional-on debugging-target-list
    {
      P().inDebuggingTargets = 0;
      QmkCheckUsePlacement("USE FOR DEBUGGING statement should appear in DECLARATIVES only");
      $$ = new QmkExprOper(STMT_USE_FOR_DEBUGGING, N($6));
    }
  ;

use-global-word: %empty { $$ = new QmkNullExpr; }
  | RW_GLOBAL { $$ = new QmkExprOper(EX_USE_GLOBAL); }
  ;

use-event: RW_EXCEPTION { $$ = new QmkExprOper(IOCX_ERROR); }
  | RW_ERROR { $$ = new QmkExprOper(IOCX_ERROR); }
  | label-position label-unit RW_LABEL
    {
      QmkExpr* position = N($1);
      if (position)
        position->SetArg(0, N($2));
      else
        QmkDiscardOperands({&$2});
      $$ = position;
    }
  ;

label-position: RW_BEGINNING { $$ = new QmkExprOper(IOCX_BEGINNING); }
  | RW_ENDING { $$ = new QmkExprOper(IOCX_ENDING); }
  ;

label-unit: RW_FILE { $$ = new QmkExprOper(IOCX_FILE); }
  | RW_REEL { $$ = new QmkExprOper(IOCX_REEL); }
  | RW_UNIT { $$ = new QmkExprOper(IOCX_UNIT); }
  ;

use-target: file-name-list { $$ = $1; }
  | RW_INPUT { $$ = new QmkExprOper(IOCX_INPUT); }
  | RW_OUTPUT { $$ = new QmkExprOper(IOCX_OUTPUT); }
  | RW_I_O { $$ = new QmkExprOper(IOCX_I_O); }
  | RW_EXTEND { $$ = new QmkExprOper(IOCX_EXTEND); }
  ;

/* With one identifier the second slot holds no node at all. */
use-giving-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_GIVING identifier { $$ = new QmkExprOper(EX_USE_GIVING, new QmkExprOper(EX_USE_ARG, N($2), nullptr)); }
  | RW_GIVING identifier identifier
    { $$ = new QmkExprOper(EX_USE_GIVING, new QmkExprOper(EX_USE_ARG, N($2), N($3))); }
  ;

debugging-targets-marker: %empty { P().inDebuggingTargets = 1; }
  ;

debugging-target-list: debugging-target { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | debugging-target-list debugging-target { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

/* A plain name may name a paragraph or section as well as data: its use is
   resolved with no category. */
debugging-target: identifier { $$ = QmkAnyCategoryUse(N($1)); }
  | RW_ALL optional-references optional-of identifier { $$ = new QmkExprOper(EX_DEBUG_ALL_REFERENCES_OF, N($4)); }
  | RW_ALL RW_PROCEDURES { $$ = new QmkExprOper(EX_DEBUG_ALL_PROCEDURES); }
  ;

optional-references: %empty
  | RW_REFERENCES
  ;
