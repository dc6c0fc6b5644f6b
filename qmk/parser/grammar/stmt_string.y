/* STRING and UNSTRING. The statement node is made by the marker after the
   pointer phrase (STRING) or the TALLYING phrase (UNSTRING), the ON
   OVERFLOW phrase by the marker after OVERFLOW, the NOT ON OVERFLOW phrase
   by the marker after NOT [ON] OVERFLOW, so that each is numbered before
   the statements inside it. NOT ON OVERFLOW is first tried for the
   innermost STRING or UNSTRING; the empty phrases and the markers confirm a
   trial. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%precedence RW_END_STRING RW_END_UNSTRING
%%
statement: RW_STRING string-sending-list RW_INTO identifier pointer-phrase string-marker on-overflow-phrase
           not-on-overflow-phrase end-string-bracket
    { $$ = QmkFillStatement(STMT_STRING, $6, {&$2, &$4, &$5, &$7, &$8, &$9}); }
  | RW_UNSTRING identifier unstring-delimited-phrase RW_INTO unstring-into-list pointer-phrase tallying-in-phrase
    unstring-marker on-overflow-phrase not-on-overflow-phrase end-unstring-bracket
    { $$ = QmkFillStatement(STMT_UNSTRING, $8, {&$2, &$3, &$5, &$6, &$7, &$9, &$10, &$11}); }
  ;

string-marker: %empty { $$ = new QmkExprOper(STMT_STRING); }
  ;

unstring-marker: %empty { $$ = new QmkExprOper(STMT_UNSTRING); }
  ;

string-sending-list: string-delimited-phrase { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | string-sending-list string-delimited-phrase { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

string-delimited-phrase: operand-list RW_DELIMITED optional-by string-delimiter
    { $$ = new QmkExprOper(EX_STR_DELIMITED_BY, N($1), N($4)); }
  ;

string-delimiter: RW_SIZE { $$ = new QmkExprOper(EX_STR_SIZE); }
  | operand { $$ = $1; }
  ;

pointer-phrase: %empty { $$ = new QmkNullExpr; }
  | optional-with RW_POINTER identifier { $$ = new QmkExprOper(EX_STR_WITH_POINTER, N($3)); }
  ;

on-overflow-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | optional-on-combined RW_OVERFLOW on-overflow-marker imperative-statement
    { $$ = QmkFillPhrase(EX_ON_STRING_OVERFLOW, $3, $4); }
  ;

on-overflow-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_ON_STRING_OVERFLOW); }
  ;

not-on-overflow-phrase: %empty { QMK_VALIDATING; $$ = new QmkNullExpr; }
  | CMB_NOT_ON_AT optional-on-combined RW_OVERFLOW not-on-overflow-marker imperative-statement
    { $$ = QmkFillPhrase(EX_NOT_ON_STRING_OVERFLOW, $4, $5); }
  ;

not-on-overflow-marker: %empty { QMK_VALIDATING; $$ = new QmkExprOper(EX_NOT_ON_STRING_OVERFLOW); }
  ;

end-string-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_STRING { $$ = new QmkExprOper(EX_END_STRING); }
  ;

end-unstring-bracket: %empty %prec QMK_PREC_PHRASE_END { $$ = new QmkNullExpr; }
  | RW_END_UNSTRING { $$ = new QmkExprOper(EX_END_UNSTRING); }
  ;

/* UNSTRING */
unstring-delimited-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_DELIMITED optional-by unstring-delimiter-list { $$ = new QmkExprOper(EX_UNSTR_DELIMITED_BY, N($3)); }
  ;

unstring-delimiter-list: unstring-delimiter { $$ = QmkListExpr(EX_UNSTR_OR_LIST, N($1), nullptr); }
  | unstring-delimiter-list RW_OR unstring-delimiter { $$ = QmkListExpr(EX_UNSTR_OR_LIST, N($1), N($3)); }
  ;

unstring-delimiter: unqualified-operand { $$ = $1; }
  | RW_ALL unqualified-operand { $$ = new QmkExprOper(EX_UNSTR_ALL, N($2)); }
  ;

unstring-into-list: unstring-into-phrase { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | unstring-into-list unstring-into-phrase { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

unstring-into-phrase: identifier delimiter-in-phrase count-in-phrase
    { $$ = new QmkExprOper(EX_UNSTR_INTO_PHRASE, N($1), N($2), N($3)); }
  ;

delimiter-in-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_DELIMITER optional-in identifier { $$ = new QmkExprOper(EX_UNSTR_DELIMITER_IN, N($3)); }
  ;

count-in-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_COUNT optional-in identifier { $$ = new QmkExprOper(EX_UNSTR_COUNT_IN, N($3)); }
  ;

tallying-in-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_TALLYING optional-in identifier { $$ = new QmkExprOper(EX_UNSTR_TALLYING_IN, N($3)); }
  ;
