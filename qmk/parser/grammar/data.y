/* The DATA DIVISION: its header and the fixed order of its sections, the
   FILE SECTION with its FD and SD entries (clauses in any order, assembled in
   a clause collector), and the WORKING-STORAGE, LOCAL-STORAGE and LINKAGE
   sections. The record descriptions of all of them are the data description
   entries of data_entries.y; the communication, report and screen sections
   are in communication.y, report.y and screen.y. A division or section of
   which nothing is written leaves no node. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
/* LINAGE n LINES: LINES after the page size belongs to it, not to a LINES AT
   TOP or LINES AT BOTTOM phrase. */
%precedence QMK_PREC_NO_LINAGE_LINES
%precedence RW_LINES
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

file-section: file-section-header file-description-list { $$ = QmkFrameNode(SECTION_FILE, {&$1, &$2}); }
  ;

file-section-header: %empty { $$ = new QmkNullExpr; }
  | RW_FILE_SECTION SEP_DOT { $$ = new QmkExprOper(SECTION_FILE_HEADER); }
  ;

file-description-list: %empty { $$ = new QmkNullExpr; }
  | file-description-list file-description { $$ = QmkListExpr(DECL_FD_LIST, N($1), N($2)); }
  ;

/* A COPY marker before the first FD stands by itself; later ones are among
   the record descriptions of the FD before them. */
file-description: file-description-entry record-description-entries { $$ = new QmkExprOper(DECL_FD, N($1), N($2)); }
  | SEP_INLINED_COPY { $$ = $1; }
  | SEP_UNINLINED_COPY { $$ = $1; }
  ;

file-description-entry: fd-level-indicator file-name-definition fd-entry-start fd-clause-list SEP_DOT
    { $$ = QmkTakeEntry(yyact, QmkFileDescCollector); }
  ;

fd-level-indicator: RW_FD { $$ = new QmkExprOper(FDX_LEVEL); }
  | RW_SD { $$ = new QmkExprOper(SDX_LEVEL); }
  ;

fd-entry-start: %empty
    {
      QmkFileDescCollector.SetNode(new QmkExprOper(DECL_FD_ENTRY));
      QmkFileDescCollector.SetClause(FD_LEVEL, N($-1));
      QmkFileDescCollector.SetClause(FD_FILE_NAME, N($0));
    }
  ;

fd-clause-list: %empty
  | fd-clause-list fd-clause
  ;

fd-clause: RW_RECORD optional-contains integer-range empty-record-phrase optional-characters
    {
      QmkStoreClause(yyact, QmkFileDescCollector, FD_RECORD_SIZE,
                     new QmkExprOper(FDX_RECORD_CONTAINS, N($3), N($4)));
    }
  | RW_RECORD optional-is RW_VARYING optional-in optional-size varying-from-phrase varying-to-phrase
    empty-record-phrase optional-characters depending-on-phrase
    {
      QmkStoreClause(yyact, QmkFileDescCollector, FD_RECORD_SIZE,
                     new QmkExprOper(FDX_RECORD_VARYING, N($6), N($7), N($8), N($10)));
    }
  | RW_BLOCK optional-contains integer-range block-contains-unit
    {
      QmkStoreClause(yyact, QmkFileDescCollector, FD_BLOCK_SIZE, new QmkExprOper(FDX_BLOCK_CONTAINS, N($3), N($4)));
    }
  | RW_RECORDING recording-mode-start optional-mode optional-is recording-mode-value
    {
      QmkStoreClause(yyact, QmkFileDescCollector, FD_REC_MODE, new QmkExprOper(FDX_REC_MODE, N($5)));
      P().lexer.contextKeywords = 0;
    }
  | RW_LINAGE optional-is operand linage-lines-word linage-start linage-phrase-list
    {
      // Every LINAGE clause defines LINAGE-COUNTER once more.
      if (QmkExpr* linage = QmkDataEntryCollector.Node()) {
        QmkExpr* element = QmkSymTabFindOrAdd(P().currentSymTab, "LINAGE-COUNTER");
        linage->SetArg(FDX_LINAGE__COUNTER, P().SymTabDefine(element, QMK_CAT_DATA_NAME, 1));
        // LINES stands behind the page size, in front of the phrases.
        QmkPlaceTokensBehindSlot(yyact, 4, linage, FDX_LINAGE__PAGE_SIZE);
      }
      QmkStoreClause(yyact, QmkFileDescCollector, FD_LINAGE, QmkDataEntryCollector.TakeNode());
    }
  | RW_CODE_SET optional-is alphabet-name code-set-for-phrase
    { QmkStoreClause(yyact, QmkFileDescCollector, FD_CODE_SET, new QmkExprOper(FDX_CODE_SET, N($3), N($4))); }
  | report-clause-keyword report-name-list
    { QmkStoreClause(yyact, QmkFileDescCollector, FD_REPORT, new QmkExprOper(FDX_REPORT, N($2))); }
  | optional-is RW_EXTERNAL { QmkStoreClause(yyact, QmkFileDescCollector, FD_EXTERNAL, new QmkExprOper(DX_EXTERNAL)); }
  | optional-is RW_GLOBAL { QmkStoreClause(yyact, QmkFileDescCollector, FD_GLOBAL, new QmkExprOper(DX_GLOBAL)); }
  | RW_DATA records-keyword data-records-commit simple-data-name-list
    { QmkStoreClause(yyact, QmkFileDescCollector, FD_DATA_RECORDS, new QmkExprOper(FDX_DATA_RECORDS, N($4))); }
  | RW_LABEL records-keyword label-records-value
    { QmkStoreClause(yyact, QmkFileDescCollector, FD_LABEL_RECORDS, new QmkExprOper(FDX_LABEL_RECORDS, N($3))); }
  | RW_VALUE RW_OF value-of-start value-of-item-list
    {
      QmkStoreListClause(yyact, QmkFileDescCollector, FD_VALUE_OF, FDX_VALUE_OF_LIST,
                         new QmkExprOper(FDX_VALUE_OF, N($4)));
      P().lexer.contextKeywords = 0;
    }
  | SEP_INLINED_COPY { QmkStoreClause(yyact, QmkFileDescCollector, FD_UNINLINED_COPY, N($1)); }
  | SEP_UNINLINED_COPY { QmkStoreClause(yyact, QmkFileDescCollector, FD_UNINLINED_COPY, N($1)); }
  | error { QmkStoreClause(yyact, QmkFileDescCollector, FD_UNINLINED_COPY, QmkErrorRule(yyact)); }
  ;

varying-from-phrase: %empty { $$ = new QmkNullExpr; }
  | integer { $$ = new QmkExprOper(FDX_FROM, N($1)); }
  | RW_FROM integer { $$ = new QmkExprOper(FDX_FROM, N($2)); }
  ;

varying-to-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_TO integer { $$ = new QmkExprOper(FDX_TO, N($2)); }
  ;

empty-record-phrase: %empty { $$ = new QmkNullExpr; }
  ;

depending-on-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_DEPENDING optional-on qualified-data-name { $$ = new QmkExprOper(EX_DEPENDING_ON, N($3)); }
  ;

block-contains-unit: %empty { $$ = new QmkNullExpr; }
  | RW_RECORDS { $$ = new QmkExprOper(FDX_RECORDS); }
  | RW_CHARACTERS { $$ = new QmkExprOper(FDX_CHARACTERS); }
  ;

/* F, V, U and S are read as the mode words from here to the clause's end. */
recording-mode-start: %empty { QMK_LEXER_SWITCH; P().lexer.contextKeywords = 1; }
  ;

recording-mode-value: RW_F { $$ = new QmkExprOper(FDX_MODE_FIXED); }
  | RW_FIXED { $$ = new QmkExprOper(FDX_MODE_FIXED); }
  | RW_V { $$ = new QmkExprOper(FDX_MODE_VARIABLE); }
  | RW_VARIABLE { $$ = new QmkExprOper(FDX_MODE_VARIABLE); }
  | RW_U { $$ = new QmkExprOper(FDX_MODE_U); }
  | RW_S { $$ = new QmkExprOper(FDX_MODE_S); }
  ;

linage-lines-word: %empty %prec QMK_PREC_NO_LINAGE_LINES
  | RW_LINES
  ;

/* The LINAGE phrases go into the clause's node in any order, each once. */
linage-start: %empty
    {
      QmkDataEntryCollector.SetNode(new QmkExprOper(FDX_LINAGE));
      QmkDataEntryCollector.SetClause(FDX_LINAGE__PAGE_SIZE, N($-1));
    }
  ;

linage-phrase-list: %empty
  | linage-phrase-list linage-phrase
  ;

linage-phrase: optional-with RW_FOOTING optional-at operand
    { QmkStoreClause(yyact, QmkDataEntryCollector, FDX_LINAGE__FOOTING, new QmkExprOper(FDX_LIN_FOOTING, N($4))); }
  | lines-at-words RW_TOP operand
    { QmkStoreClause(yyact, QmkDataEntryCollector, FDX_LINAGE__TOP, new QmkExprOper(FDX_LIN_TOP, N($3))); }
  | lines-at-words RW_BOTTOM operand
    { QmkStoreClause(yyact, QmkDataEntryCollector, FDX_LINAGE__BOTTOM, new QmkExprOper(FDX_LIN_BOTTOM, N($3))); }
  ;

lines-at-words: %empty
  | RW_LINES
  | RW_AT
  | RW_LINES RW_AT
  ;

code-set-for-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_FOR identifier-list { $$ = new QmkExprOper(FDX_CODE_SET_FOR, N($2)); }
  ;

report-clause-keyword: RW_REPORT optional-is
  | RW_REPORTS optional-are
  ;

records-keyword: RW_RECORD optional-is-are
  | RW_RECORDS optional-is-are
  ;

/* DATA RECORD(S) confirms a trial in progress, however deeply nested. */
data-records-commit: %empty
    {
      QMK_TRIAL_ACTION;
      if (yyact.inTrial) QMK_CONFIRM_TRIAL();
    }
  ;

label-records-value: RW_STANDARD { $$ = new QmkExprOper(FDX_STANDARD); }
  | RW_OMITTED { $$ = new QmkExprOper(FDX_OMITTED); }
  | simple-data-name-list { $$ = $1; }
  ;

/* Wang VS reads the names of VALUE OF as context keywords. */
value-of-start: %empty
    {
      QMK_LEXER_SWITCH;
      if (QmkHasDialect(P().dialects, QMK_DIALECT_WANG)) P().lexer.contextKeywords = 1;
    }
  ;

value-of-item-list: value-of-item { $$ = QmkListExpr(FDX_VALUE_OF_ITEM_LIST, N($1), nullptr); }
  | value-of-item-list value-of-item { $$ = QmkListExpr(FDX_VALUE_OF_ITEM_LIST, N($1), N($2)); }
  ;

value-of-item: value-of-name optional-is operand { $$ = new QmkExprOper(FDX_VALUE_OF_ITEM, N($1), N($3)); }
  ;

value-of-name: qualified-data-name { $$ = $1; }
  | RW_FILE_ID { $$ = new QmkExprOper(FDX_VO_FILE_ID); }
  ;

/* WORKING-STORAGE, LOCAL-STORAGE and LINKAGE SECTION. */
working-storage-section: %empty { $$ = new QmkNullExpr; }
  | RW_WORKING_STORAGE RW_SECTION SEP_DOT record-description-entries
    { $$ = new QmkExprOper(SECTION_WORKING_STORAGE, N($4)); }
  ;

local-storage-section: %empty { $$ = new QmkNullExpr; }
  | RW_LOCAL_STORAGE RW_SECTION SEP_DOT record-description-entries
    { $$ = new QmkExprOper(SECTION_LOCAL_STORAGE, N($4)); }
  ;

linkage-section: %empty { $$ = new QmkNullExpr; }
  | RW_LINKAGE RW_SECTION SEP_DOT record-description-entries { $$ = new QmkExprOper(SECTION_LINKAGE, N($4)); }
  ;

/* References to report names (the FD's REPORT clause; INITIATE, TERMINATE). */
report-name-list: report-name { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | report-name-list report-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

report-name: TK_USER_DEFD_WORD { $$ = QmkNewNamedObjUseForSte(E($1), QMK_CAT_REPORT_NAME, @1); }
  ;

/* A reference to a communication description (ACCEPT ... COUNT, ENABLE,
   DISABLE, RECEIVE, SEND, PURGE). */
cd-name: TK_USER_DEFD_WORD { $$ = QmkNewNamedObjUseForSte(E($1), QMK_CAT_CD_NAME, @1); }
  ;
