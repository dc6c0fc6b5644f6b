/* The character-handling statements INSPECT (TALLYING, REPLACING, both, or
   CONVERTING), EXAMINE and INITIALIZE. The trees keep the nesting of the
   syntax: clause, phrase and unit lists, each unit with its own list of
   BEFORE/AFTER phrases.

   INSPECT TALLYING: after ALL or LEADING and a value, a word is first tried
   as one more value of the same phrase; the whole TALLYING phrase confirms
   that reading. When FOR follows the word it fails, and the word is the
   counter of the next tallying clause. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
statement: RW_INSPECT identifier tallying-phrase inspect-replacing-phrase
    { $$ = new QmkExprOper(STMT_INSPECT, N($2), N($3), N($4)); }
  | RW_INSPECT identifier RW_CONVERTING operand RW_TO operand before-after-list
    { $$ = new QmkExprOper(STMT_INSPECT_CONVERTING, N($2), N($4), N($6), N($7)); }
  | RW_EXAMINE identifier RW_TALLYING examine-phrase examine-replacing-phrase
    { $$ = new QmkExprOper(STMT_EXAMINE_TALLYING, N($2), N($4), N($5)); }
  | RW_EXAMINE identifier RW_REPLACING examine-phrase RW_BY literal
    { $$ = new QmkExprOper(STMT_EXAMINE_REPLACING, N($2), N($4), N($6)); }
  | RW_INITIALIZE identifier-list initialize-replacing-phrase
    { $$ = new QmkExprOper(STMT_INITIALIZE, N($2), N($3)); }
  ;

/* INSPECT TALLYING */
tallying-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_TALLYING tally-clause-list
    {
      QMK_VALIDATING;
      $$ = new QmkExprOper(EX_STR_TALLYING, N($2));
    }
  ;

tally-clause-list: tally-clause { $$ = QmkListExpr(EX_STR_TALLY_CLAUSE_LIST, N($1), nullptr); }
  | tally-clause-list tally-clause { $$ = QmkListExpr(EX_STR_TALLY_CLAUSE_LIST, N($1), N($2)); }
  ;

tally-clause: identifier RW_FOR tally-phrase-list { $$ = new QmkExprOper(EX_STR_TALLY_CLAUSE, N($1), N($3)); }
  ;

tally-phrase-list: tally-phrase { $$ = QmkListExpr(EX_STR_TALLY_PHRASE_LIST, N($1), nullptr); }
  | tally-phrase-list tally-phrase { $$ = QmkListExpr(EX_STR_TALLY_PHRASE_LIST, N($1), N($2)); }
  ;

/* CHARACTERS stands in the phrase list as a unit of its own. */
tally-phrase: RW_CHARACTERS before-after-list
    { $$ = new QmkExprOper(EX_STR_TALLY_UNIT, new QmkExprOper(EX_STR_TALLY_CHARACTERS), N($2)); }
  | all-or-leading tally-unit-list { $$ = new QmkExprOper(EX_STR_TALLY_PHRASE, N($1), N($2)); }
  ;

all-or-leading: RW_ALL { $$ = new QmkExprOper(EX_STR_ALL); }
  | RW_LEADING { $$ = new QmkExprOper(EX_STR_LEADING); }
  ;

tally-unit-list: tally-unit { $$ = QmkListExpr(EX_STR_TALLY_UNIT_LIST, N($1), nullptr); }
  | tally-unit-list tally-unit { $$ = QmkListExpr(EX_STR_TALLY_UNIT_LIST, N($1), N($2)); }
  ;

tally-unit: unqualified-operand before-after-list { $$ = new QmkExprOper(EX_STR_TALLY_UNIT, N($1), N($2)); }
  ;

/* INSPECT REPLACING */
inspect-replacing-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_REPLACING replace-phrase-list { $$ = new QmkExprOper(EX_INSPECT_REPLACING, N($2)); }
  ;

replace-phrase-list: replace-phrase { $$ = QmkListExpr(EX_STR_REPLACE_PHRASE_LIST, N($1), nullptr); }
  | replace-phrase-list replace-phrase { $$ = QmkListExpr(EX_STR_REPLACE_PHRASE_LIST, N($1), N($2)); }
  ;

replace-phrase: RW_CHARACTERS RW_BY operand before-after-list
    { $$ = new QmkExprOper(EX_STR_REPLACE_UNIT, new QmkExprOper(EX_STR_REPL_CHARACTERS), N($3), N($4)); }
  | all-leading-or-first replace-unit-list { $$ = new QmkExprOper(EX_STR_REPLACE_PHRASE, N($1), N($2)); }
  ;

all-leading-or-first: all-or-leading { $$ = $1; }
  | RW_FIRST { $$ = new QmkExprOper(EX_STR_FIRST); }
  ;

replace-unit-list: replace-unit { $$ = QmkListExpr(EX_STR_REPLACE_UNIT_LIST, N($1), nullptr); }
  | replace-unit-list replace-unit { $$ = QmkListExpr(EX_STR_REPLACE_UNIT_LIST, N($1), N($2)); }
  ;

replace-unit: unqualified-operand RW_BY operand before-after-list
    { $$ = new QmkExprOper(EX_STR_REPLACE_UNIT, N($1), N($3), N($4)); }
  ;

/* BEFORE/AFTER [INITIAL] value, zero or more. */
before-after-list: %empty { $$ = new QmkNullExpr; }
  | before-after-list before-after-phrase { $$ = QmkListExpr(EX_STR_BA_INITIAL_LIST, N($1), N($2)); }
  ;

before-after-phrase: before-or-after optional-initial operand { $$ = new QmkExprOper(EX_STR_BA_INITIAL, N($1), N($3)); }
  ;

/* EXAMINE */
examine-phrase: examine-option plain-literal { $$ = new QmkExprOper(EX_STR_EXAM_PHRASE, N($1), N($2)); }
  ;

examine-option: RW_UNTIL RW_FIRST { $$ = new QmkExprOper(EX_STR_UNTIL_FIRST); }
  | all-leading-or-first { $$ = $1; }
  ;

examine-replacing-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_REPLACING RW_BY literal { $$ = new QmkExprOper(EX_STR_REPLACING_BY, N($3)); }
  ;

/* INITIALIZE */
initialize-replacing-phrase: %empty { $$ = new QmkNullExpr; }
  | RW_REPLACING initialize-replacing-list { $$ = new QmkExprOper(EX_INIT_REPLACING, N($2)); }
  ;

initialize-replacing-list: initialize-replacing-item { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | initialize-replacing-list initialize-replacing-item { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

initialize-replacing-item: data-category optional-data RW_BY operand
    { $$ = new QmkExprOper(EX_STR_REPLACING_DATA_BY, N($1), N($4)); }
  ;

data-category: RW_ALPHABETIC { $$ = new QmkExprOper(EX_STR_ALPHABETIC); }
  | RW_ALPHANUMERIC { $$ = new QmkExprOper(EX_STR_ALPHANUMERIC); }
  | RW_NUMERIC { $$ = new QmkExprOper(EX_STR_NUMERIC); }
  | RW_ALPHANUMERIC_EDITED { $$ = new QmkExprOper(EX_STR_ALPHANUMERIC_EDITED); }
  | RW_NUMERIC_EDITED { $$ = new QmkExprOper(EX_STR_NUMERIC_EDITED); }
  ;
