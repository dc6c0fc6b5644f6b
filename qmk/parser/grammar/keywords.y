/* Optional words and small keyword categories: each builds no node, except
   before-or-after and key-order; the words' tokens travel with the position
   bookkeeping to the neighbouring slots. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
optional-is: %empty
  | RW_IS
  ;

optional-are: %empty
  | RW_ARE
  ;

optional-is-are: %empty
  | RW_IS
  | RW_ARE
  ;

optional-area: %empty
  | RW_AREA
  ;

optional-at: %empty
  | RW_AT
  ;

optional-by: %empty
  | RW_BY
  ;

optional-character: %empty
  | RW_CHARACTER
  ;

optional-characters: %empty
  | RW_CHARACTERS
  ;

optional-collating: %empty
  | RW_COLLATING
  ;

optional-contains: %empty
  | RW_CONTAINS
  ;

optional-for: %empty
  | RW_FOR
  ;

optional-data: %empty
  | RW_DATA
  ;

optional-in: %empty
  | RW_IN
  ;

optional-initial: %empty
  | RW_INITIAL
  ;

optional-key: %empty
  | RW_KEY
  ;

optional-message: %empty
  | RW_MESSAGE
  ;

optional-mode: %empty
  | RW_MODE
  ;

optional-multiple: %empty
  | RW_MULTIPLE
  ;

optional-number: %empty
  | RW_NUMBER
  ;

optional-of: %empty
  | RW_OF
  ;

optional-on: %empty
  | RW_ON
  ;

/* ON in front of a keyword phrase, as the token function delivers it. */
optional-on-combined: %empty
  | CMB_ON_BEF_KWD
  ;

optional-line-or-lines: %empty
  | RW_LINE
  | RW_LINES
  ;

optional-after: %empty
  | RW_AFTER
  ;

optional-program: %empty
  | RW_PROGRAM
  ;

optional-record: %empty
  | RW_RECORD
  ;

optional-size: %empty
  | RW_SIZE
  ;

optional-status: %empty
  | RW_STATUS
  ;

optional-times: %empty
  | RW_TIMES
  ;

optional-standard: %empty
  | RW_STANDARD
  ;

optional-to: %empty
  | RW_TO
  ;

optional-values: %empty
  | RW_VALUES
  ;

optional-with: %empty
  | RW_WITH
  ;

/* A COPY marker where the period could have stood continues what precedes
   it (the precedence makes the parser shift it). */
optional-period: %empty %prec QMK_PREC_NO_COPY_MARKER
  | SEP_DOT
  ;

thru: RW_THRU
  | RW_THROUGH
  ;

of-or-in: RW_OF
  | RW_IN
  ;

corresponding-word: RW_CORR
  | RW_CORRESPONDING
  ;

before-or-after: RW_BEFORE { $$ = new QmkExprOper(EX_BEFORE); }
  | RW_AFTER { $$ = new QmkExprOper(EX_AFTER); }
  ;

key-order: RW_ASCENDING { $$ = new QmkExprOper(EX_ASCENDING); }
  | RW_DESCENDING { $$ = new QmkExprOper(EX_DESCENDING); }
  ;
