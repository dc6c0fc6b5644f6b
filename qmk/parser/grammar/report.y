/* The REPORT SECTION: report description (RD) entries, each followed by the
   report group description entries of its report. The clauses of an RD
   entry and of a report group entry come in any order, each once, and are
   collected into their slots; the group entries nest by level number in the
   parser's entry hierarchy, which each report closes for itself.

   NEXT after the integer of a line position is first tried as NEXT PAGE of
   that position (which confirms itself); otherwise it begins a NEXT GROUP
   clause, whose marker after GROUP confirms that reading. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
report-section: %empty { $$ = new QmkNullExpr; }
  | RW_REPORT RW_SECTION SEP_DOT report-section-marker report-description-list
    { $$ = QmkFillPhrase(SECTION_REPORT, $4, $5); }
  ;

/* The section's node, made when the header has been read. */
report-section-marker: %empty { $$ = new QmkExprOper(SECTION_REPORT); }
  ;

report-description-list: %empty { $$ = new QmkNullExpr; }
  | report-description-list report-description { $$ = QmkListExpr(DECL_RD_LIST, N($1), N($2)); }
  ;

/* The report's groups are the parser's pending entries when its last group
   has been read. An RD entry that does not parse becomes an error node in
   the list, so that the rest of the program is read; an error after a group
   entry belongs to the groups (the precedence makes the parser shift it). */
report-description: report-description-entry report-group-entry-list %prec QMK_PREC_NO_COPY_MARKER
    {
      P().ProcessDataEntry(0, nullptr, 1);
      QmkExpr* groups = P().TakePendingEntries();
      $$ = new QmkExprOper(DECL_RD, N($1), groups ? groups : new QmkNullExpr);
    }
  | error { $$ = QmkErrorRule(yyact); }
  ;

report-description-entry: RW_RD report-name-definition rd-entry-marker rd-clause-list SEP_DOT
    { $$ = QmkReportEntry(yyact); }
  ;

report-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_REPORT_NAME, 0); }
  ;

rd-entry-marker: %empty
    {
      QmkReportDescCollector.SetNode(new QmkExprOper(DECL_RD_ENTRY));
      QmkReportDescCollector.SetClause(RD_REPORT_NAME, N($0));
    }
  ;

rd-clause-list: %empty
  | rd-clause-list rd-clause
  ;

rd-clause: optional-is RW_GLOBAL { QmkStoreClause(yyact, QmkReportDescCollector, RD_GLOBAL, new QmkExprOper(DX_GLOBAL)); }
  | optional-with RW_CODE literal
    { QmkStoreClause(yyact, QmkReportDescCollector, RD_CODE, new QmkExprOper(EX_RD_CODE, N($3))); }
  | controls-are control-list
    { QmkStoreClause(yyact, QmkReportDescCollector, RD_CONTROLS, new QmkExprOper(EX_RD_CONTROLS, N($2))); }
  | RW_PAGE limits-are integer optional-line-or-lines page-limit-phrase-list
    {
      QmkStoreClause(yyact, QmkReportDescCollector, RD_PAGE_LIMITS, new QmkExprOper(EX_RD_PAGE_LIMITS, N($3), N($5)));
    }
  | SEP_INLINED_COPY { QmkStoreClause(yyact, QmkReportDescCollector, RD_UNINLINED_COPY, N($1)); }
  | SEP_UNINLINED_COPY { QmkStoreClause(yyact, QmkReportDescCollector, RD_UNINLINED_COPY, N($1)); }
  | error { QmkStoreClause(yyact, QmkReportDescCollector, RD_UNINLINED_COPY, QmkErrorRule(yyact)); }
  ;

controls-are: RW_CONTROL optional-is
  | RW_CONTROLS optional-are
  ;

control-list: control-name { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | control-list control-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

/* A control of a report: a data-name, or FINAL. */
control-name: qualified-data-name { $$ = $1; }
  | RW_FINAL { $$ = new QmkExprOper(EX_RD_FINAL); }
  ;

limits-are: %empty
  | RW_LIMIT optional-is
  | RW_LIMITS optional-are
  ;

/* HEADING, FIRST DETAIL, LAST DETAIL and FOOTING in any order, repeats kept. */
page-limit-phrase-list: %empty { $$ = new QmkNullExpr; }
  | page-limit-phrase-list page-limit-phrase { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

page-limit-phrase: RW_HEADING integer { $$ = new QmkExprOper(EX_RD_HEADING, N($2)); }
  | RW_FOOTING integer { $$ = new QmkExprOper(EX_RD_FOOTING, N($2)); }
  | RW_FIRST RW_DETAIL integer { $$ = new QmkExprOper(EX_RD_FIRST_DETAIL, N($3)); }
  | RW_LAST RW_DETAIL integer { $$ = new QmkExprOper(EX_RD_LAST_DETAIL, N($3)); }
  ;

/* Report group description entries: they place themselves in the entry
   hierarchy of the report (the category's value is null). */
report-group-entry-list: report-group-entry
  | report-group-entry-list report-group-entry
  ;

report-group-entry: integer-literal optional-report-group-name report-group-entry-marker report-group-clause-list SEP_DOT
    { QmkPlaceGroupEntry(yyact, QmkDataEntryCollector, N($1), DECL_RGD); }
  | SEP_INLINED_COPY
    {
      QmkDistributeNow(yyact, N($1));
      P().ProcessDataEntry(99, N($1), DECL_RGD);
    }
  | SEP_UNINLINED_COPY { QmkDataListItem(yyact, N($1)); }
  | error { QmkDataListItem(yyact, QmkErrorRule(yyact)); }
  ;

optional-report-group-name: %empty { $$ = new QmkNullExpr; }
  | TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_REPORT_GROUP_DESC_NAME, 1); }
  ;

/* The entry's node, with the level number and the name, before the clauses
   are read. */
report-group-entry-marker: %empty
    {
      if (QmkExpr* level = N($-1)) P().QmkCheckLevelNumber(level);
      QmkDataEntryCollector.SetNode(new QmkExprOper(DECL_RGD_ENTRY));
      QmkDataEntryCollector.SetClause(RGD_LEVEL, N($-1));
      QmkDataEntryCollector.SetClause(RGD_DATA_NAME, N($0));
    }
  ;

report-group-clause-list: %empty
  | report-group-clause-list report-group-clause
  ;

report-group-clause: RW_LINE optional-number optional-is report-line-position
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_LINE_NUMBER, new QmkExprOper(EX_RGD_LINE_NUMBER, N($4))); }
  | RW_COLUMN optional-number optional-is integer
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_COLUMN_NUMBER, new QmkExprOper(EX_RGD_COLUMN_NUMBER, N($4))); }
  | RW_NEXT RW_GROUP next-group-marker optional-is report-line-position
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_NEXT_GROUP, new QmkExprOper(EX_RGD_NEXT_GROUP, N($5))); }
  | RW_TYPE optional-is report-group-type
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_TYPE, new QmkExprOper(EX_RGD_TYPE, N($3))); }
  | RW_SOURCE optional-is operand
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_SOURCE, new QmkExprOper(EX_RGD_SOURCE, N($3))); }
  | RW_VALUE optional-is literal
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_VALUE, new QmkExprOper(EX_RGD_VALUE, N($3))); }
  | RW_SUM identifier-list sum-upon-phrase sum-reset-phrase
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_SUM, new QmkExprOper(EX_RGD_SUM, N($2), N($3), N($4))); }
  | RW_GROUP optional-indicate
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_GROUP, new QmkExprOper(EX_RGD_GROUP_INDICATE)); }
  | usage-is RW_DISPLAY
    {
      QmkStoreClause(yyact, QmkDataEntryCollector, RGD_USAGE, new QmkExprOper(DX_USAGE, new QmkExprOper(DU_DISPLAY)));
    }
  | picture-keyword optional-is picture-string
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_PICTURE, new QmkExprOper(DX_PICTURE, N($3))); }
  | sign-is sign-position sign-separate-phrase
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_SIGN, new QmkExprOper(DX_SIGN, N($2), N($3))); }
  | RW_BLANK optional-when zero-keyword
    { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_BWZ, new QmkExprOper(DX_BWZ)); }
  | SEP_INLINED_COPY { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_UNINLINED_COPY, N($1)); }
  | SEP_UNINLINED_COPY { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_UNINLINED_COPY, N($1)); }
  | error { QmkStoreClause(yyact, QmkDataEntryCollector, RGD_UNINLINED_COPY, QmkErrorRule(yyact)); }
  ;

/* NEXT GROUP confirms a trial. */
next-group-marker: %empty { QMK_VALIDATING; }
  ;

optional-indicate: %empty
  | RW_INDICATE
  ;

/* The position of LINE and NEXT GROUP. */
report-line-position: integer optional-on-next-page { $$ = new QmkExprOper(EX_RGD_POS_INT, N($1), N($2)); }
  | RW_PLUS integer { $$ = new QmkExprOper(EX_RGD_POS_PLUS, N($2)); }
  | RW_NEXT RW_PAGE { $$ = new QmkExprOper(EX_RGD_POS_NEXT_PAGE); }
  ;

/* NEXT PAGE written without ON confirms a trial. */
optional-on-next-page: %empty { $$ = new QmkNullExpr; }
  | RW_NEXT RW_PAGE
    {
      QMK_VALIDATING;
      $$ = new QmkExprOper(EX_RGD_POS_ON_NEXT_PAGE);
    }
  | RW_ON RW_NEXT RW_PAGE { $$ = new QmkExprOper(EX_RGD_POS_ON_NEXT_PAGE); }
  ;

report-group-type: RW_REPORT RW_HEADING { $$ = new QmkExprOper(EX_RGD_REPORT_HEADING); }
  | RW_RH { $$ = new QmkExprOper(EX_RGD_REPORT_HEADING); }
  | RW_PAGE RW_HEADING { $$ = new QmkExprOper(EX_RGD_PAGE_HEADING); }
  | RW_PH { $$ = new QmkExprOper(EX_RGD_PAGE_HEADING); }
  | RW_CONTROL RW_HEADING control-name { $$ = new QmkExprOper(EX_RGD_CONTROL_HEADING, N($3)); }
  | RW_CH control-name { $$ = new QmkExprOper(EX_RGD_CONTROL_HEADING, N($2)); }
  | RW_DETAIL { $$ = new QmkExprOper(EX_RGD_DETAIL); }
  | RW_DE { $$ = new QmkExprOper(EX_RGD_DETAIL); }
  | RW_CONTROL RW_FOOTING control-name { $$ = new QmkExprOper(EX_RGD_CONTROL_FOOTING, N($3)); }
  | RW_CF control-name { $$ = new QmkExprOper(EX_RGD_CONTROL_FOOTING, N($2)); }
  | RW_PAGE RW_FOOTING { $$ = new QmkExprOper(EX_RGD_PAGE_FOOTING); }
  | RW_PF { $$ = new QmkExprOper(EX_RGD_PAGE_FOOTING); }
  | RW_REPORT RW_FOOTING { $$ = new QmkExprOper(EX_RGD_REPORT_FOOTING); }
  | RW_RF { $$ = new QmkExprOper(EX_RGD_REPORT_FOOTING); }
  ;

sum-upon-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_UPON data-name-list { $$ = new QmkExprOper(EX_RGD_SUM_UPON, N($2)); }
  ;

sum-reset-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_RESET optional-on control-name { $$ = new QmkExprOper(EX_RGD_SUM_RESET_ON, N($3)); }
  ;
