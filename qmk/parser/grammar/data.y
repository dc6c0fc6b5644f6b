/* The frame of the DATA DIVISION: its header and the fixed order of its
   sections. A division or section of which nothing is written leaves no
   node. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
data-division: data-division-header data-division-start schema-section file-section working-storage-section
               local-storage-section linkage-section communication-section report-section screen-section
    {
      bool empty = true;
      for (QmkGrammarValue* v : {&$1, &$3, &$4, &$5, &$6, &$7, &$8, &$9, &$10})
        empty = empty && QmkAbsent(N(*v));
      if (empty) {
        $$ = $1;
        for (QmkGrammarValue* v : {&$3, &$4, &$5, &$6, &$7, &$8, &$9, &$10}) QmkClearStackValue(v);
      } else {
        QmkExpr* d = new QmkExprOper(DIVISION_DATA);
        d->SetArg(DS_HEADER, N($1));
        d->SetArg(DS_SCHEMA, N($3));
        d->SetArg(DS_FILE, N($4));
        d->SetArg(DS_WORKING_STORAGE, N($5));
        d->SetArg(DS_LOCAL_STORAGE, N($6));
        d->SetArg(DS_LINKAGE, N($7));
        d->SetArg(DS_COMMUNCATION, N($8));
        d->SetArg(DS_REPORT, N($9));
        d->SetArg(DS_SCREEN, N($10));
        $$ = d;
      }
      QmkReduced($$);
    }
  ;

data-division-header: %empty
    {
      $$ = new QmkNullExpr;
      if (!QmkHasDialect(P().dialects, QMK_DIALECT_MF))
        QmkParserImpl::ParserError(MSG_WARN, "DATA DIVISION header is missing");
    }
  | RW_DATA_DIVISION SEP_DOT { $$ = new QmkExprOper(DIVISION_DATA_HEADER); }
  ;

data-division-start: %empty
  ;

/* The schema section of the DML dialect is never read. */
schema-section: %empty { $$ = new QmkNullExpr; }
  ;

file-section: file-section-header file-description-list
    {
      if (QmkAbsent(N($1)) && QmkAbsent(N($2))) {
        $$ = $1;
        QmkClearStackValue(&$2);
      } else {
        $$ = new QmkExprOper(SECTION_FILE, N($1), N($2));
      }
    }
  ;

file-section-header: %empty { $$ = new QmkNullExpr; }
  ;

file-description-list: %empty { $$ = new QmkNullExpr; }
  ;

working-storage-section: %empty { $$ = new QmkNullExpr; }
  ;

local-storage-section: %empty { $$ = new QmkNullExpr; }
  ;

linkage-section: %empty { $$ = new QmkNullExpr; }
  ;

communication-section: %empty { $$ = new QmkNullExpr; }
  ;

report-section: %empty { $$ = new QmkNullExpr; }
  ;

screen-section: %empty { $$ = new QmkNullExpr; }
  ;
