/* The file, communication and report statements: OPEN, CLOSE, READ,
   RETURN, REWRITE, WRITE, DELETE, START, UNLOCK, UNDELETE, RELEASE, ENABLE,
   DISABLE, GENERATE, INITIATE and TERMINATE.

   The statement node of READ, RETURN, REWRITE, WRITE, DELETE and START and
   the node of each AT END and END-OF-PAGE phrase are made by empty markers,
   so that they are numbered before the statements inside them. A NOT AT END
   (NOT END-OF-PAGE) phrase is first tried for the innermost statement; NOT
   INVALID KEY always goes to it. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence RW_END_DELETE RW_END_READ RW_END_RETURN RW_END_REWRITE RW_END_START RW_END_WRITE RW_INVALID
            CMB_NOT_ON_AT
%%
statement: RW_OPEN open-clause-list { $$ = new QmkExprOper(STMT_OPEN, N($2)); }
  | RW_CLOSE close-item-list { $$ = new QmkExprOper(STMT_CLOSE, N($2)); }
  | RW_READ file-name read-direction optional-record read-dialect-option read-into-phrase read-lock-phrase
    read-key-phrase read-marker timeout-placeholder at-end-phrase invalid-key-phrase not-at-end-phrase
    not-invalid-key-phrase end-read-bracket
    {
      const char* both = "Both AT AND and INVALID KEY used";
      QmkGrammarValue onException = QmkChooseExceptionPhrase(&$11, &$12, both);
      QmkGrammarValue notOnException = QmkChooseExceptionPhrase(&$13, &$14, both);
      $$ = QmkFillStatement(STMT_READ, $9, {&$2, &$3, &$5, &$6, &$7, &$8, &$10, &onException, &notOnException, &$15});
    }
  | RW_RETURN file-name optional-record read-into-phrase return-marker at-end-phrase not-at-end-phrase
    end-return-bracket
    { $$ = QmkFillStatement(STMT_RETURN, $5, {&$2, &$4, &$6, &$7, &$8}); }
  | RW_REWRITE file-or-record-name write-from-phrase optional-after rewrite-after-placeholder rewrite-marker
    invalid-key-phrase not-invalid-key-phrase end-rewrite-bracket
    { $$ = QmkFillStatement(STMT_REWRITE, $6, {&$2, &$3, &$5, &$7, &$8, &$9}); }
  | RW_WRITE file-or-record-name write-from-phrase advancing-phrase write-marker timeout-placeholder
    end-of-page-phrase invalid-key-phrase not-end-of-page-phrase not-invalid-key-phrase end-write-bracket
    {
      const char* both = "Both AT END-OF-PAGE and INVALID KEY used";
      QmkGrammarValue onException = QmkChooseExceptionPhrase(&$7, &$8, both);
      QmkGrammarValue notOnException = QmkChooseExceptionPhrase(&$9, &$10, both);
      $$ = QmkFillStatement(STMT_WRITE, $5, {&$2, &$3, &$4, &$6, &onException, &notOnException, &$11});
    }
  | RW_DELETE file-or-record-name optional-record delete-type delete-marker invalid-key-phrase
    not-invalid-key-phrase end-delete-bracket
    { $$ = QmkFillStatement(STMT_DELETE, $5, {&$2, &$4, &$6, &$7, &$8}); }
  | RW_DELETE RW_FILE file-name-list { $$ = new QmkExprOper(STMT_DELETE_FILE, N($3)); }
  | RW_START file-name start-key-phrase start-with-phrase start-marker invalid-key-phrase not-invalid-key-phrase
    end-start-bracket
    { $$ = QmkFillStatement(STMT_START, $5, {&$2, &$3, &$4, &$6, &$7, &$8}); }
  | RW_UNLOCK file-name optional-record-or-records { $$ = new QmkExprOper(STMT_UNLOCK, N($2)); }
  | RW_UNDELETE file-name optional-record-or-records { $$ = new QmkExprOper(STMT_UNDELETE, N($2)); }
  | RW_RELEASE file-or-record-name release-from-phrase { $$ = new QmkExprOper(STMT_RELEASE, N($2), N($3)); }
  | RW_ENABLE enable-type cd-name optional-with RW_KEY operand
    { $$ = new QmkExprOper(STMT_ENABLE, N($2), N($3), N($6)); }
  | RW_DISABLE enable-type cd-name optional-with RW_KEY operand
    { $$ = new QmkExprOper(STMT_DISABLE, N($2), N($3), N($6)); }
  | RW_GENERATE qualified-data-name { $$ = new QmkExprOper(STMT_GENERATE, N($2)); }
  | RW_INITIATE report-name-list { $$ = new QmkExprOper(STMT_INITIATE, N($2)); }
  | RW_TERMINATE report-name-list { $$ = new QmkExprOper(STMT_TERMINATE, N($2)); }
  ;

/* OPEN: clauses of an optional lock mode, an open mode and files. */
open-clause-list: open-clause { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | open-clause-list open-clause { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

open-clause: open-locking-phrase open-mode open-file-list { $$ = new QmkExprOper(EX_OPEN_CLAUSE, N($1), N($2), N($3)); }
  ;

open-locking-phrase: %empty { $$ = new QmkNullExpr; }
  | lock-mode-keyword { $$ = new QmkExprOper(EX_OPEN_LOCKING, N($1)); }
  | RW_LOCKING optional-is lock-mode-keyword { $$ = new QmkExprOper(EX_OPEN_LOCKING, N($3)); }
  ;

open-mode: RW_INPUT { $$ = new QmkExprOper(IOCX_INPUT); }
  | RW_OUTPUT { $$ = new QmkExprOper(IOCX_OUTPUT); }
  | RW_I_O { $$ = new QmkExprOper(IOCX_I_O); }
  | RW_EXTEND { $$ = new QmkExprOper(IOCX_EXTEND); }
  ;

open-file-list: open-file-phrase { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | open-file-list open-file-phrase { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

open-file-phrase: file-name open-file-option { $$ = new QmkExprOper(EX_OPEN_FILE_NAME, N($1), N($2)); }
  ;

open-file-option: %empty { $$ = new QmkNullExpr; }
  | RW_REVERSED { $$ = new QmkExprOper(IOCX_REVERSED); }
  | optional-with RW_LOCK { $$ = new QmkExprOper(IOCX_WITH_LOCK); }
  | optional-with RW_NO RW_REWIND { $$ = new QmkExprOper(IOCX_WITH_NO_REWIND); }
  ;

/* CLOSE */
close-item-list: close-item { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | close-item-list close-item { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

close-item: file-name close-device close-disposition { $$ = new QmkExprOper(EX_CLOSE_ITEM, N($1), N($2), N($3)); }
  ;

close-device: %empty { $$ = new QmkNullExpr; }
  | RW_REEL { $$ = new QmkExprOper(IOCX_REEL); }
  | RW_UNIT { $$ = new QmkExprOper(IOCX_UNIT); }
  ;

close-disposition: %empty { $$ = new QmkNullExpr; }
  | optional-with RW_LOCK { $$ = new QmkExprOper(IOCX_WITH_LOCK); }
  | optional-with RW_NO RW_REWIND { $$ = new QmkExprOper(IOCX_WITH_NO_REWIND); }
  | optional-for RW_REMOVAL { $$ = new QmkExprOper(IOCX_FOR_REMOVAL); }
  | optional-with RW_DISP { $$ = new QmkExprOper(IOCX_WITH_DISP); }
  ;

/* READ and RETURN */
read-marker: %empty { $$ = new QmkExprOper(STMT_READ); }
  ;

return-marker: %empty { $$ = new QmkExprOper(STMT_RETURN); }
  ;

read-direction: %empty { $$ = new QmkNullExpr; }
  | RW_NEXT { $$ = new QmkExprOper(EX_READ_NEXT); }
  | RW_PREVIOUS { $$ = new QmkExprOper(EX_READ_PREVIOUS); }
  ;

/* The always-empty places of phrases of another dialect. */
read-dialect-option: %empty { $$ = new QmkNullExpr; }
  ;

timeout-placeholder: %empty { $$ = new QmkNullExpr; }
  ;

rewrite-after-placeholder: %empty { $$ = new QmkNullExpr; }
  ;

read-into-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_INTO identifier { $$ = new QmkExprOper(EX_READ_INTO, N($2)); }
  ;

read-lock-phrase: %empty { $$ = new QmkNullExpr; }
  | optional-with RW_LOCK { $$ = new QmkExprOper(EX_READ_LOCK); }
  | optional-with RW_KEPT RW_LOCK { $$ = new QmkExprOper(EX_READ_KEPT_LOCK); }
  | optional-with RW_NO RW_LOCK { $$ = new QmkExprOper(EX_READ_NO_LOCK); }
  | optional-with RW_IGNORE RW_LOCK { $$ = new QmkExprOper(EX_READ_IGNORE_LOCK); }
  | optional-with RW_WAIT { $$ = new QmkExprOper(EX_READ_WAIT); }
  ;

read-key-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_KEY optional-is record-key-use { $$ = new QmkExprOper(EX_READ_KEY_IS, N($3)); }
  ;

record-key-use: record-key-component-list { $$ = new QmkExprOper(REC_KEY_USE, N($1)); }
  ;

/* [AT] END and NOT [AT] END: the empty forms and the markers confirm a trial. */
at-end-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | RW_END at-end-marker imperative-statement { $$ = QmkFillPhrase(EX_ON_AT_END, $2, $3); }
  | RW_AT RW_END at-end-after-at-marker imperative-statement { $$ = QmkFillPhrase(EX_ON_AT_END, $3, $4); }
  ;

at-end-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_ON_AT_END); }
  ;

at-end-after-at-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_ON_AT_END); }
  ;

not-at-end-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | CMB_NOT_ON_AT optional-at RW_END not-at-end-marker imperative-statement
    { $$ = QmkFillPhrase(EX_NOT_ON_AT_END, $4, $5); }
  ;

not-at-end-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_NOT_ON_AT_END); }
  ;

end-read-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_READ { $$ = new QmkExprOper(EX_END_READ); }
  ;

end-return-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_RETURN { $$ = new QmkExprOper(EX_END_RETURN); }
  ;

/* REWRITE and WRITE */
rewrite-marker: %empty { $$ = new QmkExprOper(STMT_REWRITE); }
  ;

write-marker: %empty { $$ = new QmkExprOper(STMT_WRITE); }
  ;

write-from-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_FROM operand { $$ = new QmkExprOper(EX_WRITE_FROM, N($2)); }
  ;

advancing-phrase: %empty { $$ = new QmkNullExpr; }
  | before-or-after advance-amount { $$ = new QmkExprOper(IOCX_ADVANCING, N($1), N($2)); }
  | before-or-after RW_ADVANCING advance-amount { $$ = new QmkExprOper(IOCX_ADVANCING, N($1), N($3)); }
  | before-or-after RW_POSITIONING advance-amount { $$ = new QmkExprOper(IOCX_POSITIONING, N($1), N($3)); }
  ;

advance-amount: operand optional-line-or-lines { $$ = new QmkExprOper(EX_LINES, N($1)); }
  | RW_PAGE { $$ = new QmkExprOper(EX_PAGE); }
  ;

end-of-page-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | end-of-page-word end-of-page-marker imperative-statement { $$ = QmkFillPhrase(EX_ON_AT_EOP, $2, $3); }
  | RW_AT end-of-page-word end-of-page-after-at-marker imperative-statement
    { $$ = QmkFillPhrase(EX_ON_AT_EOP, $3, $4); }
  ;

end-of-page-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_ON_AT_EOP); }
  ;

end-of-page-after-at-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_ON_AT_EOP); }
  ;

not-end-of-page-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | CMB_NOT_ON_AT optional-at end-of-page-word not-end-of-page-marker imperative-statement
    { $$ = QmkFillPhrase(EX_NOT_ON_AT_EOP, $4, $5); }
  ;

not-end-of-page-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_NOT_ON_AT_EOP); }
  ;

end-of-page-word: RW_END_OF_PAGE
  | RW_EOP
  ;

end-rewrite-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_REWRITE { $$ = new QmkExprOper(EX_END_REWRITE); }
  ;

end-write-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_WRITE { $$ = new QmkExprOper(EX_END_WRITE); }
  ;

/* DELETE */
delete-type: %empty { $$ = new QmkNullExpr; }
  ;

delete-marker: %empty { $$ = new QmkExprOper(STMT_DELETE); }
  ;

end-delete-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_DELETE { $$ = new QmkExprOper(EX_END_DELETE); }
  ;

/* START: KEY relation, or FIRST/LAST KEY; the relation's first operand is
   the word KEY. */
start-marker: %empty { $$ = new QmkExprOper(STMT_START); }
  ;

start-key-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_KEY optional-is relational-operator record-key-use
    { $$ = new QmkExprOper(static_cast<int>($3.AsNumber()), new QmkExprOper(START_KEY), N($4)); }
  | RW_FIRST RW_KEY optional-is record-key-use
    { $$ = new QmkExprOper(START_KEY_FIRST_LAST, new QmkExprOper(START_KEY_FIRST), N($4)); }
  | RW_LAST RW_KEY optional-is record-key-use
    { $$ = new QmkExprOper(START_KEY_FIRST_LAST, new QmkExprOper(START_KEY_LAST), N($4)); }
  ;

start-with-phrase: %empty { $$ = new QmkNullExpr; }
  | optional-with RW_SIZE operand { $$ = new QmkExprOper(EX_START_WITH_SIZE, N($3)); }
  | optional-with RW_REVERSED optional-order { $$ = new QmkExprOper(EX_START_WITH_REV_ORDER); }
  ;

optional-order: %empty
  | RW_ORDER
  ;

end-start-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_START { $$ = new QmkExprOper(EX_END_START); }
  ;

/* UNLOCK, UNDELETE, RELEASE */
optional-record-or-records: %empty
  | RW_RECORD
  | RW_RECORDS
  ;

release-from-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_FROM identifier { $$ = new QmkExprOper(EX_RELEASE_FROM, N($2)); }
  ;

/* ENABLE and DISABLE */
enable-type: RW_INPUT { $$ = new QmkExprOper(EX_ABLE_INPUT); }
  | RW_INPUT RW_TERMINAL { $$ = new QmkExprOper(EX_ABLE_INPUT_TERMINAL); }
  | RW_I_O RW_TERMINAL { $$ = new QmkExprOper(EX_ABLE_I_O_TERMINAL); }
  | RW_OUTPUT { $$ = new QmkExprOper(EX_ABLE_OUTPUT); }
  ;
