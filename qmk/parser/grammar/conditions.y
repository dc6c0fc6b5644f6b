/* Conditions: relation conditions in their word and symbol forms, class and
   sign tests, class-name conditions, condition-names, abbreviated combined
   relations (the omitted subject stays a NULL_NODE, an object written alone
   stays a bare expression), NOT, AND and OR. Precedence from loosest to
   tightest: OR, AND, NOT, then the relations over complete arithmetic
   expressions. Operator categories carry the comparison's operation code,
   not a node; a negated code is the positive code plus 13.

   The fragment joins the COBOL grammar with its first user (the statements
   that take conditions); until then the grammar tests build it with a test
   statement of their own. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%left RW_OR
%left RW_AND
%precedence RW_NOT
/* ( A ) in a condition is a parenthesised arithmetic expression when it
   closes right after one. */
%precedence QMK_PREC_CONDITION_EXPRESSION
%precedence SEP_RIGHT_PAR
%%
if-condition: condition { $$ = $1; }
  ;

condition: arithmetic-expression optional-is relational-operator arithmetic-expression
    { $$ = QmkCompareNode($3, N($1), N($4)); }
  | arithmetic-expression word-relational-operator arithmetic-expression
    { $$ = QmkCompareNode($2, N($1), N($3)); }
  | arithmetic-expression optional-is relational-operator parenthesized-condition
    { $$ = QmkCompareNode($3, N($1), N($4)); }
  | basic-relational-operator arithmetic-expression
    { $$ = QmkCompareNode($1, new QmkNullExpr, N($2)); }
  | RW_IS relational-operator arithmetic-expression
    { $$ = QmkCompareNode($2, new QmkNullExpr, N($3)); }
  | arithmetic-expression %prec QMK_PREC_CONDITION_EXPRESSION { $$ = $1; }
  | arithmetic-expression optional-is class-test { $$ = QmkCompareNode($3, N($1), nullptr); }
  | arithmetic-expression optional-is class-name { $$ = new QmkExprOper(CMP_IS_CLASS, N($1), N($3)); }
  | arithmetic-expression optional-is RW_NOT class-name { $$ = new QmkExprOper(CMP_IS_NOT_CLASS, N($1), N($4)); }
  | arithmetic-expression optional-is sign-test { $$ = QmkCompareNode($3, N($1), nullptr); }
  | RW_NOT condition { $$ = new QmkExprOper(LOG_NOT, N($2)); }
  | condition RW_AND condition { $$ = QmkListExpr(LOG_AND, N($1), N($3)); }
  | condition RW_OR condition { $$ = QmkListExpr(LOG_OR, N($1), N($3)); }
  | parenthesized-condition { $$ = $1; }
  ;

parenthesized-condition: SEP_LEFT_PAR condition SEP_RIGHT_PAR { $$ = new QmkExprOper(OP_PARENS, N($2)); }
  ;

relational-operator: basic-relational-operator { $$ = $1; }
  | RW_NOT basic-relational-operator { $$ = QmkNegatedCode($2); }
  ;

basic-relational-operator: RW_GREATER optional-than { $$ = Code(CMP_GT); }
  | OP_GT optional-than { $$ = Code(CMP_GT); }
  | RW_GREATER optional-than RW_OR RW_EQUAL optional-to { $$ = Code(CMP_GE); }
  | OP_GE optional-than { $$ = Code(CMP_GE); }
  | OP_GT RW_OR OP_EQ { $$ = Code(CMP_GE); }
  | RW_LESS optional-than { $$ = Code(CMP_LT); }
  | OP_LT optional-than { $$ = Code(CMP_LT); }
  | RW_LESS optional-than RW_OR RW_EQUAL optional-to { $$ = Code(CMP_LE); }
  | OP_LE optional-than { $$ = Code(CMP_LE); }
  | OP_LT RW_OR OP_EQ { $$ = Code(CMP_LE); }
  | RW_EQUAL optional-to { $$ = Code(CMP_EQ); }
  | OP_EQ optional-to { $$ = Code(CMP_EQ); }
  ;

/* These take no NOT; the IS of UNEQUAL and <> belongs to them. */
word-relational-operator: RW_EXCEEDS { $$ = Code(CMP_GT); }
  | RW_EQUALS { $$ = Code(CMP_EQ); }
  | optional-is RW_UNEQUAL optional-to { $$ = Code(CMP_NOT_EQ); }
  | optional-is OP_NE { $$ = Code(CMP_NOT_EQ); }
  ;

class-test: class-keyword { $$ = $1; }
  | RW_NOT class-keyword { $$ = QmkNegatedCode($2); }
  ;

class-keyword: RW_NUMERIC { $$ = Code(CMP_NUM); }
  | RW_ALPHABETIC { $$ = Code(CMP_ALPH); }
  | RW_ALPHABETIC_LOWER { $$ = Code(CMP_ALPH_LOWER); }
  | RW_ALPHABETIC_UPPER { $$ = Code(CMP_ALPH_UPPER); }
  ;

sign-test: sign-keyword { $$ = $1; }
  | RW_NOT sign-keyword { $$ = QmkNegatedCode($2); }
  ;

sign-keyword: RW_POSITIVE { $$ = Code(CMP_POS); }
  | RW_NEGATIVE { $$ = Code(CMP_NEG); }
  | zero-word { $$ = Code(CMP_ZER); }
  ;

class-name: TK_USER_DEFD_WORD { $$ = QmkNewNamedObjUseForSte(E($1), QMK_CAT_CLASS_NAME, @1); }
  ;

optional-than: %empty
  | RW_THAN
  ;
