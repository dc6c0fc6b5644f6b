/* The COMMUNICATION SECTION: CD entries, each a cd-name with its direction,
   either clauses that name the entry's data items or a positional list of
   data-names, and the record description entries that follow it.

   DESTINATION at the start of a clause is first tried as DESTINATION COUNT
   or DESTINATION TABLE (their markers confirm that reading); otherwise it is
   the kind of a DESTINATION [IS] data-name clause written without SYMBOLIC,
   which confirms itself. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
communication-section: %empty { $$ = new QmkNullExpr; }
  | RW_COMMUNICATION RW_SECTION SEP_DOT communication-section-marker cd-entry-list
    { $$ = QmkFillPhrase(SECTION_COMMUNICATION, $4, $5); }
  ;

/* The section's node, made when the header has been read. */
communication-section-marker: %empty { $$ = new QmkExprOper(SECTION_COMMUNICATION); }
  ;

cd-entry-list: cd-entry { $$ = QmkListExpr(DECL_CD_ENTRY_LIST, N($1), nullptr); }
  | cd-entry-list cd-entry { $$ = QmkListExpr(DECL_CD_ENTRY_LIST, N($1), N($2)); }
  ;

/* The marker after the period makes the entry's node; the entry fills it
   when its record descriptions have been read (the parts stay on the stack
   until then, so that error recovery never sees them owned twice). An entry
   that does not parse (or a section without entries) becomes an error node
   in the list, so that the rest of the program is read. */
cd-entry: RW_CD cd-name-definition optional-for cd-initial-option cd-direction cd-description SEP_DOT cd-entry-marker
          record-description-entries
    { $$ = QmkFillStatement(DECL_CD_ENTRY, $8, {&$2, &$4, &$5, &$6, &$9}); }
  | error { $$ = QmkErrorRule(yyact); }
  ;

cd-entry-marker: %empty { $$ = new QmkExprOper(DECL_CD_ENTRY); }
  ;

cd-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_CD_NAME, 0); }
  ;

cd-initial-option: %empty { $$ = new QmkNullExpr; }
  | RW_INITIAL { $$ = new QmkExprOper(EX_CD_INITIAL); }
  ;

cd-direction: RW_INPUT { $$ = new QmkExprOper(EX_CD_INPUT); }
  | RW_OUTPUT { $$ = new QmkExprOper(EX_CD_OUTPUT); }
  | RW_I_O { $$ = new QmkExprOper(EX_CD_I_O); }
  ;

cd-description: cd-clause-list { $$ = $1; }
  | cd-data-name-list { $$ = $1; }
  ;

/* The clauses in source order, repeats included. */
cd-clause-list: %empty { $$ = new QmkNullExpr; }
  | cd-clause-list cd-clause { $$ = QmkListExpr(EX_CD_LIST, N($1), N($2)); }
  ;

cd-data-name-list: cd-data-name { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | cd-data-name-list cd-data-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

cd-data-name: data-name-definition { $$ = $1; }
  | RW_FILLER { $$ = new QmkExprOper(EX_FILLER); }
  ;

cd-clause: optional-symbolic cd-symbolic-kind optional-is data-name-definition
    {
      QMK_VALIDATING;
      $$ = new QmkExprOper(EX_CD_QUEUE_IS, N($2), N($4));
    }
  | RW_MESSAGE RW_DATE optional-is data-name-definition { $$ = new QmkExprOper(EX_CD_MSG_DATE_IS, N($4)); }
  | RW_MESSAGE RW_TIME optional-is data-name-definition { $$ = new QmkExprOper(EX_CD_MSG_TIME_IS, N($4)); }
  | RW_TEXT RW_LENGTH optional-is data-name-definition { $$ = new QmkExprOper(EX_CD_TEXT_LENGTH_IS, N($4)); }
  | RW_END RW_KEY optional-is data-name-definition { $$ = new QmkExprOper(EX_CD_END_KEY_IS, N($4)); }
  | RW_STATUS RW_KEY optional-is data-name-definition { $$ = new QmkExprOper(EX_CD_STATUS_KEY_IS, N($4)); }
  | RW_ERROR RW_KEY optional-is data-name-definition { $$ = new QmkExprOper(EX_CD_ERROR_KEY_IS, N($4)); }
  | optional-message RW_COUNT optional-is data-name-definition { $$ = new QmkExprOper(EX_CD_MSG_COUNT_IS, N($4)); }
  | RW_DESTINATION RW_COUNT destination-count-marker optional-is data-name-definition
    { $$ = new QmkExprOper(EX_CD_DEST_COUNT_IS, N($5)); }
  | RW_DESTINATION RW_TABLE destination-table-marker RW_OCCURS integer RW_TIMES indexed-by-phrase
    { $$ = new QmkExprOper(EX_CD_DEST_TABLE_OCCURS, N($5), N($7)); }
  | error { $$ = QmkErrorRule(yyact); }
  ;

/* DESTINATION COUNT and DESTINATION TABLE confirm a trial. */
destination-count-marker: %empty { QMK_VALIDATING; }
  ;

destination-table-marker: %empty { QMK_VALIDATING; }
  ;

optional-symbolic: %empty
  | RW_SYMBOLIC
  ;

cd-symbolic-kind: RW_QUEUE { $$ = new QmkExprOper(EX_CD_SYMB_QUEUE); }
  | RW_SUB_QUEUE_1 { $$ = new QmkExprOper(EX_CD_SYMB_SUB_QUEUE_1); }
  | RW_SUB_QUEUE_2 { $$ = new QmkExprOper(EX_CD_SYMB_SUB_QUEUE_2); }
  | RW_SUB_QUEUE_3 { $$ = new QmkExprOper(EX_CD_SYMB_SUB_QUEUE_3); }
  | RW_SOURCE { $$ = new QmkExprOper(EX_CD_SYMB_SOURCE); }
  | RW_DESTINATION { $$ = new QmkExprOper(EX_CD_SYMB_DEST); }
  | RW_TERMINAL { $$ = new QmkExprOper(EX_CD_SYMB_TERMINAL); }
  ;
