/* SORT and MERGE with their key phrases, WITH DUPLICATES, COLLATING
   SEQUENCE, USING and GIVING files and INPUT and OUTPUT PROCEDURE ranges;
   SEARCH and SEARCH ALL. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence RW_END_SEARCH
%%
statement: RW_SORT qualified-data-name sort-key-list duplicates-phrase collating-sequence-phrase sort-input-phrase
           sort-output-phrase
    { $$ = new QmkExprOper(STMT_SORT, N($2), N($3), N($4), N($5), N($6), N($7)); }
  | RW_MERGE file-name sort-key-list collating-sequence-phrase merge-using-phrase sort-output-phrase
    { $$ = new QmkExprOper(STMT_MERGE, N($2), N($3), N($4), N($5), N($6)); }
  ;

sort-key-list: %empty { $$ = new QmkNullExpr; }
  | sort-key-list sort-key-phrase { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

/* No IS between KEY and the names. */
sort-key-phrase: optional-on-combined key-order optional-key optional-data-name-list
    { $$ = new QmkExprOper(EX_SORT_KEY, N($2), N($4)); }
  ;

duplicates-phrase: %empty { $$ = new QmkNullExpr; }
  | optional-with RW_DUPLICATES optional-in optional-order { $$ = new QmkExprOper(EX_WITH_DUPS_IN_ORDER); }
  ;

collating-sequence-phrase: %empty { $$ = new QmkNullExpr; }
  | optional-collating RW_SEQUENCE optional-is alphabet-name { $$ = new QmkExprOper(EX_SORT_COLL_SEQCE, N($4)); }
  ;

sort-input-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_INPUT RW_PROCEDURE optional-is procedure-range { $$ = new QmkExprOper(EX_INPUT_PROC_IS, N($4)); }
  | merge-using-phrase { $$ = $1; }
  ;

merge-using-phrase: RW_USING file-name-list { $$ = new QmkExprOper(EX_SORT_USING, N($2)); }
  ;

sort-output-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_OUTPUT RW_PROCEDURE optional-is procedure-range { $$ = new QmkExprOper(EX_OUTPUT_PROC_IS, N($4)); }
  | RW_GIVING file-name-list { $$ = new QmkExprOper(EX_GIVING, N($2)); }
  ;

/* SEARCH: the statement node is made by the marker after the VARYING phrase
   (after the table for SEARCH ALL), the AT END phrase by the marker after
   END, a WHEN phrase by the marker after its condition, so that each is
   numbered before the statements inside it. A WHEN goes to the innermost
   statement that can take it; SEARCH ALL takes one. */
statement: RW_SEARCH identifier search-varying-phrase search-marker search-at-end-phrase search-when-list
           end-search-bracket
    { $$ = QmkFillStatement(STMT_SEARCH, $4, {&$2, &$3, &$5, &$6, &$7}); }
  | RW_SEARCH RW_ALL identifier search-all-marker search-at-end-phrase search-when-phrase end-search-bracket
    { $$ = QmkFillStatement(STMT_SEARCH_ALL, $4, {&$3, &$5, &$6, &$7}); }
  ;

search-marker: %empty { $$ = new QmkExprOper(STMT_SEARCH); }
  ;

search-all-marker: %empty { $$ = new QmkExprOper(STMT_SEARCH_ALL); }
  ;

search-varying-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_VARYING identifier { $$ = new QmkExprOper(EX_SEARCH_VARYING, N($2)); }
  ;

search-at-end-phrase: %empty { $$ = new QmkNullExpr; }
  | optional-at RW_END search-at-end-marker imperative-statement { $$ = QmkFillPhrase(EX_SEARCH_AT_END, $3, $4); }
  ;

search-at-end-marker: %empty { $$ = new QmkExprOper(EX_SEARCH_AT_END); }
  ;

search-when-list: search-when-phrase { $$ = QmkListExpr(EX_SEARCH_WHEN_PHRASE_LIST, N($1), nullptr); }
  | search-when-list search-when-phrase { $$ = QmkListExpr(EX_SEARCH_WHEN_PHRASE_LIST, N($1), N($2)); }
  ;

search-when-phrase: RW_WHEN condition search-when-marker optional-imperative-statement
    { $$ = QmkFillStatement(EX_SEARCH_WHEN_PHRASE, $3, {&$2, &$4}); }
  ;

search-when-marker: %empty { $$ = new QmkExprOper(EX_SEARCH_WHEN_PHRASE); }
  ;

end-search-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_SEARCH { $$ = new QmkExprOper(EX_END_SEARCH); }
  ;
