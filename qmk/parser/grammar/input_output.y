/* The INPUT-OUTPUT SECTION: FILE-CONTROL with its SELECT entries (the clauses
   in any order, assembled in a clause collector; the ALTERNATE RECORD KEY
   phrases in a collector of their own), the values of the SELECT clauses, and
   the I-O-CONTROL paragraph. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
/* RESERVE n ALTERNATE AREAS: ALTERNATE after the count is read as part of it,
   not as the start of an ALTERNATE RECORD KEY clause. */
%precedence QMK_PREC_NO_ALTERNATE_AREAS
%precedence RW_ALTERNATE
%%
input-output-section: input-output-section-header file-control-paragraph i-o-control-paragraph
    { $$ = QmkFrameNode(SECTION_INPUT_OUTPUT, {&$1, &$2, &$3}); }
  ;

input-output-section-header: %empty { $$ = new QmkNullExpr; }
  | RW_INPUT_OUTPUT_SECTION SEP_DOT { $$ = new QmkExprOper(SECTION_INPUT_OUTPUT_HEADER); }
  ;

/* A COPY marker after the entries is one more entry (the precedence makes
   the parser shift it). */
file-control-paragraph: file-control-header file-control-entry-list %prec QMK_PREC_NO_COPY_MARKER
    { $$ = QmkFrameNode(PARA_FILE_CONTROL, {&$1, &$2}); }
  ;

file-control-header: %empty { $$ = new QmkNullExpr; }
  | RW_FILE_CONTROL SEP_DOT { $$ = new QmkExprOper(PARA_FILE_CONTROL_HEADER); }
  ;

file-control-entry-list: %empty { $$ = new QmkNullExpr; }
  | file-control-entry-list file-control-entry { $$ = QmkListExpr(DECL_FC_ENTRY_LIST, N($1), N($2)); }
  ;

file-control-entry: RW_SELECT optional-file-phrase file-name file-control-entry-start select-clause-list SEP_DOT
    { $$ = QmkTakeEntry(yyact, QmkFileControlCollector); }
  | SEP_INLINED_COPY { $$ = $1; }
  | SEP_UNINLINED_COPY { $$ = $1; }
  | error { $$ = QmkErrorRule(yyact); }
  ;

optional-file-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_OPTIONAL { $$ = new QmkExprOper(FCX_OPTIONAL); }
  | RW_NOT RW_OPTIONAL { $$ = new QmkExprOper(FCX_NOT_OPTIONAL); }
  ;

file-control-entry-start: %empty
    {
      QmkFileControlCollector.SetNode(new QmkExprOper(DECL_FC_ENTRY));
      QmkFileControlCollector.SetClause(FC_OPTIONAL, N($-1));
      QmkFileControlCollector.SetClause(FC_FILE_NAME, N($0));
    }
  ;

select-clause-list: select-clause
  | select-clause-list select-clause
  ;

/* Reducing the ASSIGN clause confirms a trial: the one that reads DISK FILE
   as one file kind succeeds once names have followed. A COPY marker in front
   of the target goes to the entry's COPY slot. */
select-clause: RW_ASSIGN optional-to assign-copy-marker assign-target
    {
      QMK_VALIDATING;
      QmkExpr* clause = new QmkExprOper(FCX_ASSIGN, N($4));
      QmkDistributeNow(yyact, clause);
      QmkFileControlCollector.SetMarker(FC_UNINLINED_COPY, N($3));
      QmkFileControlCollector.SetClause(FC_ASSIGN, clause);
    }
  | optional-organization-is organization-type
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_ORGANIZATION, new QmkExprOper(FCX_ORGANIZATION, N($2))); }
  | RW_ORGANIZATION optional-is organization-type-needing-keyword
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_ORGANIZATION, new QmkExprOper(FCX_ORGANIZATION, N($3))); }
  | RW_ACCESS optional-mode optional-is access-mode-value
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_ACCESS_MODE, new QmkExprOper(FCX_ACCESS_MODE, N($4))); }
  | RW_RELATIVE optional-key optional-is qualified-data-name
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_RELATIVE_KEY, new QmkExprOper(FCX_RELATIVE_KEY, N($4))); }
  | RW_RECORD optional-key optional-is record-key-value
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_RECORD_KEY, new QmkExprOper(FCX_RECORD_KEY, N($4))); }
  | RW_ALTERNATE optional-record optional-key optional-is record-key-value alternate-key-start alternate-key-phrase-list
    {
      QmkStoreListClause(yyact, QmkFileControlCollector, FC_ALT_RECORD_KEYS, FCX_ALTERNATE_RECORD_KEY_LIST,
                         QmkSubClauseCollector.TakeNode());
    }
  | optional-file RW_STATUS optional-is qualified-data-name optional-data-name
    {
      QmkStoreClause(yyact, QmkFileControlCollector, FC_FILE_STATUS,
                     new QmkExprOper(FCX_FILE_STATUS, N($4), N($5)));
    }
  | RW_SORT RW_STATUS optional-is qualified-data-name
    {
      QmkStoreClause(yyact, QmkFileControlCollector, FC_FILE_STATUS,
                     new QmkExprOper(FCX_FILE_STATUS, N($4), nullptr));
    }
  | RW_LOCK optional-mode optional-is lock-mode-value
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_LOCK_MODE, new QmkExprOper(FCX_LOCK_MODE_IS, N($4))); }
  | RW_LOCKING optional-is lock-mode-keyword
    {
      QmkStoreClause(yyact, QmkFileControlCollector, FC_LOCK_MODE,
                     new QmkExprOper(FCX_LOCK_MODE_IS, new QmkExprOper(FCX_LOCK_MODE_WITH, N($3), nullptr)));
    }
  | RW_PASSWORD optional-is qualified-data-name
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_PASSWORD, new QmkExprOper(FCX_PASSWORD, N($3))); }
  | RW_PADDING optional-character optional-is operand
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_PADDING_CHAR, new QmkExprOper(FCX_PADDING_CHAR, N($4))); }
  | RW_RECORD RW_DELIMITER optional-is record-delimiter-value
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_REC_DELIMITER, new QmkExprOper(FCX_REC_DELIMITER, N($4))); }
  | RW_RESERVE reserve-count optional-areas
    { QmkStoreClause(yyact, QmkFileControlCollector, FC_RESERVE, new QmkExprOper(FCX_RESERVE, N($2))); }
  | SEP_INLINED_COPY { QmkStoreMarker(yyact, QmkFileControlCollector, FC_UNINLINED_COPY, N($1)); }
  | SEP_UNINLINED_COPY { QmkStoreMarker(yyact, QmkFileControlCollector, FC_UNINLINED_COPY, N($1)); }
  | error { QmkStoreClause(yyact, QmkFileControlCollector, FC_UNINLINED_COPY, QmkErrorRule(yyact)); }
  ;

/* The target of ASSIGN. */
assign-copy-marker: %empty
  | SEP_INLINED_COPY { $$ = $1; }
  | SEP_UNINLINED_COPY { $$ = $1; }
  ;

assign-target: external-dynamic-phrase assign-file-kind assign-name-list
    { $$ = new QmkExprOper(FCX_DEVICE, N($1), N($2), N($3)); }
  | external-dynamic-phrase assign-device optional-assign-name-list
    { $$ = new QmkExprOper(FCX_DEVICE, N($1), N($2), N($3)); }
  ;

external-dynamic-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_EXTERNAL { $$ = new QmkExprOper(FCX_EXTERNAL); }
  | RW_DYNAMIC { $$ = new QmkExprOper(FCX_DYNAMIC); }
  ;

assign-name-list: assign-name { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | assign-name-list assign-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

optional-assign-name-list: %empty { $$ = new QmkNullExpr; }
  | optional-assign-name-list assign-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

assign-name: qualified-data-name { $$ = $1; }
  | TK_NONNUM_LIT { $$ = $1; }
  ;

/* After DISK, FILE continues the file kind DISK FILE, or begins a FILE
   STATUS clause after the device DISK: a conflict tried in that order. */
assign-file-kind: %empty { $$ = new QmkExprOper(DEV_DISK_FILE); }
  | RW_DISK RW_FILE { $$ = new QmkExprOper(DEV_DISK_FILE); }
  | RW_FILE { $$ = new QmkExprOper(DEV_DISK_FILE); }
  | RW_DISK RW_FROM { $$ = new QmkExprOper(DEV_DISK_FROM_FILE); }
  | RW_LINE RW_ADVANCING optional-file { $$ = new QmkExprOper(DEV_LINE_ADVANCING); }
  | optional-multiple RW_REEL optional-file { $$ = new QmkExprOper(DEV_MULTIPLE_REEL); }
  | optional-multiple RW_UNIT optional-file { $$ = new QmkExprOper(DEV_MULTIPLE_UNIT); }
  | RW_INPUT { $$ = new QmkExprOper(DEV_INPUT); }
  | RW_INPUT_OUTPUT { $$ = new QmkExprOper(DEV_INPUT_OUTPUT); }
  | RW_OUTPUT { $$ = new QmkExprOper(DEV_OUTPUT); }
  | RW_PRINT { $$ = new QmkExprOper(DEV_PRINT); }
  | RW_RANDOM { $$ = new QmkExprOper(DEV_RANDOM); }
  ;

assign-device: RW_DISK { $$ = new QmkExprOper(DEV_DISK); }
  | RW_DISC { $$ = new QmkExprOper(DEV_DISK); }
  | RW_KEYBOARD { $$ = new QmkExprOper(DEV_KEYBOARD); }
  | RW_DISPLAY { $$ = new QmkExprOper(DEV_DISPLAY); }
  | RW_PRINTER { $$ = new QmkExprOper(DEV_PRINTER); }
  | RW_PRINTER_1 { $$ = new QmkExprOper(DEV_PRINTER_1); }
  ;

optional-file: %empty
  | RW_FILE
  ;

optional-organization-is: %empty
  | RW_ORGANIZATION optional-is
  ;

organization-type: RW_SEQUENTIAL { $$ = new QmkExprOper(FCX_ORG_SEQUENTIAL); }
  | RW_LINE RW_SEQUENTIAL { $$ = new QmkExprOper(FCX_ORG_LINE_SEQUENTIAL); }
  | RW_INDEXED { $$ = new QmkExprOper(FCX_ORG_INDEXED); }
  | RW_BINARY RW_SEQUENTIAL { $$ = new QmkExprOper(FCX_ORG_BINARY_SEQUENTIAL); }
  ;

organization-type-needing-keyword: RW_RELATIVE { $$ = new QmkExprOper(FCX_ORG_RELATIVE); }
  | RW_RECORD RW_SEQUENTIAL { $$ = new QmkExprOper(FCX_ORG_RECORD_SEQUENTIAL); }
  ;

access-mode-value: RW_SEQUENTIAL { $$ = new QmkExprOper(FCX_AM_SEQUENTIAL); }
  | RW_RANDOM { $$ = new QmkExprOper(FCX_AM_RANDOM); }
  | RW_DYNAMIC { $$ = new QmkExprOper(FCX_AM_DYNAMIC); }
  ;

record-delimiter-value: RW_STANDARD_1 { $$ = new QmkExprOper(FCX_STANDARD_1); }
  | nonnumeric-literal { $$ = $1; }
  ;

reserve-count: integer { $$ = $1; }
  | RW_NO { $$ = new QmkExprOper(EX_NO); }
  ;

optional-areas: %empty %prec QMK_PREC_NO_ALTERNATE_AREAS
  | RW_AREA
  | RW_AREAS
  | RW_ALTERNATE RW_AREA
  | RW_ALTERNATE RW_AREAS
  ;

/* Record keys: one or more data-names, or a named split key. */
record-key-value: record-key-component-list { $$ = new QmkExprOper(FCX_COMP_REC_KEY, N($1)); }
  | split-key-name-definition OP_EQ split-key-components split-key-occurs-phrase
    { $$ = new QmkExprOper(FCX_SPLIT_REC_KEY, N($1), N($3), N($4)); }
  | split-key-name-definition OP_EQ split-key-component RW_ALSO split-key-component-list
    {
      QmkExpr* list = QmkListExpr(SPLIT_KEY_COMP_LIST, N($3), N($5));
      if (list) list->SetOper(SPLIT_KEY_COMP_ALSO_LIST, 1, 0);
      $$ = new QmkExprOper(FCX_SPLIT_REC_KEY, N($1), list, nullptr);
    }
  ;

record-key-component-list: record-key-component { $$ = QmkListExpr(FCX_REC_KEY_COMP_LIST, N($1), nullptr); }
  | record-key-component-list record-key-component { $$ = QmkListExpr(FCX_REC_KEY_COMP_LIST, N($1), N($2)); }
  ;

record-key-component: qualified-data-name { $$ = $1; }
  ;

split-key-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_SPLIT_KEY_NAME, 1); }
  ;

/* KA PLUS KB KC: one list of the three components. */
split-key-components: split-key-component-list { $$ = $1; }
  | split-key-component RW_PLUS split-key-component-list
    {
      QmkExpr* list = QmkListExpr(SPLIT_KEY_COMP_LIST, N($1), N($3));
      // PLUS stays in front of the component that follows it.
      if (list && list->ArgCount() > 1 && @2) list->ArgSlots(1)->headTokens.AppendList(*@2);
      $$ = list;
    }
  ;

split-key-component-list: split-key-component { $$ = QmkListExpr(SPLIT_KEY_COMP_LIST, N($1), nullptr); }
  | split-key-component-list split-key-component { $$ = QmkListExpr(SPLIT_KEY_COMP_LIST, N($1), N($2)); }
  ;

split-key-component: qualified-data-name { $$ = $1; }
  ;

split-key-occurs-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_OCCURS integer RW_TIMES { $$ = new QmkExprOper(SPLIT_KEY_OCCURS, N($2)); }
  ;

/* ALTERNATE RECORD KEY: the key, then its phrases in any order, each once. */
alternate-key-start: %empty
    {
      QmkSubClauseCollector.SetNode(new QmkExprOper(FCX_ALTERNATE_RECORD_KEY));
      QmkSubClauseCollector.SetClause(ALTRECKEY_KEY, N($0));
    }
  ;

alternate-key-phrase-list: %empty
  | alternate-key-phrase-list alternate-key-phrase
  ;

alternate-key-phrase: RW_ORDER optional-by RW_ALPHABETIC_UPPER
    { QmkStoreClause(yyact, QmkSubClauseCollector, ALTRECKEY_ORDERBY, new QmkExprOper(FCX_ALTKEY_ORDERBY_ALPHAUPPER)); }
  | RW_SUPPRESS RW_WHEN nonnumeric-item
    {
      QmkStoreClause(yyact, QmkSubClauseCollector, ALTRECKEY_SUPPRESS,
                     new QmkExprOper(FCX_ALTKEY_SUPPRESS_WHEN, N($3)));
    }
  | optional-values optional-are key-order
    { QmkStoreClause(yyact, QmkSubClauseCollector, ALTRECKEY_VALUES, new QmkExprOper(FCX_ALTKEY_VALUES_ARE, N($3))); }
  | optional-with RW_DUPLICATES
    { QmkStoreClause(yyact, QmkSubClauseCollector, ALTRECKEY_DUPLS, new QmkExprOper(FCX_ALTKEY_WITH_DUPLICATES)); }
  ;

lock-mode-value: lock-mode-keyword { $$ = new QmkExprOper(FCX_LOCK_MODE_WITH, N($1), nullptr); }
  | lock-mode-keyword RW_WITH lock-qualifier { $$ = new QmkExprOper(FCX_LOCK_MODE_WITH, N($1), N($3)); }
  ;

lock-mode-keyword: RW_MANUAL { $$ = new QmkExprOper(FCX_MANUAL); }
  | RW_AUTOMATIC { $$ = new QmkExprOper(FCX_AUTOMATIC); }
  | RW_EXCLUSIVE { $$ = new QmkExprOper(FCX_EXCLUSIVE); }
  ;

lock-qualifier: RW_LOCK RW_ON record-or-records { $$ = new QmkExprOper(FCX_LOCK_ON_RECORD); }
  | RW_LOCK RW_ON RW_MULTIPLE record-or-records { $$ = new QmkExprOper(FCX_LOCK_ON_MULT_RECS); }
  | RW_ROLLBACK { $$ = new QmkExprOper(FCX_ROLLBACK); }
  ;

record-or-records: RW_RECORD
  | RW_RECORDS
  ;

/* I-O-CONTROL: the clauses as written, each with an optional period of its own. */
/* A COPY or REPLACE marker among the clauses is an item of the list (the
   precedence keeps a marker behind the clauses in the paragraph). */
i-o-control-paragraph: %empty { $$ = new QmkNullExpr; }
  | RW_I_O_CONTROL SEP_DOT i-o-control-start i-o-control-clause-list %prec QMK_PREC_NO_COPY_MARKER
    {
      $$ = $3;
      if (QmkExpr* p = N($3))
        p->SetArg(PARA_I_O_CONTROL__CLAUSES, N($4));
      else
        QmkDiscardOperands({&$4});
    }
  ;

i-o-control-start: %empty { $$ = new QmkExprOper(PARA_I_O_CONTROL); }
  ;

i-o-control-clause-list: %empty { $$ = new QmkNullExpr; }
  | i-o-control-clause-list i-o-control-clause { $$ = QmkListExpr(STMT_LIST, N($1), N($2)); }
  ;

i-o-control-clause: RW_RERUN rerun-on-phrase optional-every rerun-condition optional-period
    { $$ = new QmkExprOper(IOCX_RERUN, N($2), N($4)); }
  | RW_SAME same-area-kind optional-area optional-for file-name-list optional-period
    { $$ = new QmkExprOper(IOCX_SAME_AREA, N($2), N($5)); }
  | RW_MULTIPLE RW_FILE optional-tape optional-contains file-position-list optional-period
    { $$ = new QmkExprOper(IOCX_MULTIPLE_FILE, N($5)); }
  | RW_APPLY apply-kind optional-on file-name-list optional-period
    { $$ = new QmkExprOper(IOCX_APPLY, N($2), N($4)); }
  | SEP_INLINED_COPY { $$ = $1; }
  | SEP_UNINLINED_COPY { $$ = $1; }
  ;

rerun-on-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_ON file-name { $$ = new QmkExprOper(IOCX_RERUN_ON, N($2)); }
  ;

optional-every: %empty
  | RW_EVERY
  ;

rerun-condition: RW_END optional-of reel-or-unit optional-of file-name
    { $$ = new QmkExprOper(IOCX_END_OF, N($3), N($5)); }
  | integer RW_RECORDS optional-of file-name { $$ = new QmkExprOper(IOCX_RECORDS_OF, N($1), N($4)); }
  | integer RW_CLOCK_UNITS { $$ = new QmkExprOper(IOCX_CLOCK_UNITS, N($1)); }
  | simple-data-name { $$ = $1; }
  ;

reel-or-unit: RW_REEL { $$ = new QmkExprOper(IOCX_REEL); }
  | RW_UNIT { $$ = new QmkExprOper(IOCX_UNIT); }
  ;

same-area-kind: %empty { $$ = new QmkNullExpr; }
  | RW_RECORD { $$ = new QmkExprOper(IOCX_RECORD); }
  | RW_SORT { $$ = new QmkExprOper(IOCX_SORT); }
  | RW_SORT_MERGE { $$ = new QmkExprOper(IOCX_SORT_MERGE); }
  ;

optional-tape: %empty
  | RW_TAPE
  ;

file-position-list: file-position { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | file-position-list file-position { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

file-position: file-name optional-position-phrase { $$ = new QmkExprOper(IOCX_FILE_POSN, N($1), N($2)); }
  ;

optional-position-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_POSITION integer { $$ = new QmkExprOper(IOCX_POSITION, N($2)); }
  ;

apply-kind: RW_WRITE_ONLY { $$ = new QmkExprOper(IOCX_WRITE_ONLY); }
  | RW_CORE_INDEX { $$ = new QmkExprOper(IOCX_CORE_INDEX); }
  | RW_RECORD_OVERFLOW { $$ = new QmkExprOper(IOCX_RECORD_OVERFLOW); }
  | RW_REORG_CRITERIA { $$ = new QmkExprOper(IOCX_REORG_CRITERIA); }
  ;
