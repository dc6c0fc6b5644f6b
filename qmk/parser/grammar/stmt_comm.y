/* The statements of the communication facility that name a communication
   description: RECEIVE, SEND and PURGE (ACCEPT ... COUNT, ENABLE and
   DISABLE are with ACCEPT and the file statements).

   The RECEIVE node is made by a marker after the INTO identifier, the nodes
   of NO DATA and WITH DATA by markers after their keywords, so that they are
   numbered before the statements inside them. WITH DATA and END-RECEIVE go
   to the innermost RECEIVE that can take them. The three verbs continue a
   statement sequence like every other verb (stmt_core.y). */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence RW_RECEIVE RW_SEND RW_PURGE RW_WITH_DATA RW_END_RECEIVE
%%
statement: RW_RECEIVE cd-name receive-unit RW_INTO identifier receive-marker no-data-phrase with-data-phrase
           end-receive-bracket
    { $$ = QmkFillStatement(STMT_RECEIVE, $6, {&$2, &$3, &$5, &$7, &$8, &$9}); }
  | RW_SEND cd-name write-from-phrase optional-with send-with-value advancing-phrase send-replacing-phrase
    { $$ = new QmkExprOper(STMT_SEND, N($2), N($3), N($5), N($6), N($7)); }
  | RW_PURGE cd-name { $$ = new QmkExprOper(STMT_PURGE, N($2)); }
  ;

receive-marker: %empty { $$ = new QmkExprOper(STMT_RECEIVE); }
  ;

receive-unit: RW_MESSAGE { $$ = new QmkExprOper(EX_RECV_MESSAGE); }
  | RW_SEGMENT { $$ = new QmkExprOper(EX_RECV_SEGMENT); }
  ;

no-data-phrase: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_NO RW_DATA no-data-marker imperative-statement { $$ = QmkFillPhrase(EX_ON_NO_DATA, $3, $4); }
  ;

no-data-marker: %empty { $$ = new QmkExprOper(EX_ON_NO_DATA); }
  ;

/* WITH DATA comes from the lexer as one token. */
with-data-phrase: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_WITH_DATA with-data-marker imperative-statement { $$ = QmkFillPhrase(EX_NOT_ON_NO_DATA, $2, $3); }
  ;

with-data-marker: %empty { $$ = new QmkExprOper(EX_NOT_ON_NO_DATA); }
  ;

end-receive-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_RECEIVE { $$ = new QmkExprOper(EX_END_RECEIVE); }
  ;

/* The value after the optional WITH: a data item, or the end of a segment,
   message or group. */
send-with-value: %empty { $$ = new QmkNullExpr; }
  | identifier { $$ = $1; }
  | RW_ESI { $$ = new QmkExprOper(EX_SEND_ESI); }
  | RW_EMI { $$ = new QmkExprOper(EX_SEND_EMI); }
  | RW_EGI { $$ = new QmkExprOper(EX_SEND_EGI); }
  ;

send-replacing-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_REPLACING optional-line { $$ = new QmkExprOper(EX_SEND_REPLACING_LINE); }
  ;

optional-line: %empty
  | RW_LINE
  ;
