/* Identifiers and name uses: data-names with OF/IN qualifiers, subscripts
   and reference modification, intrinsic function calls, operands, and the
   lists made of them; file-name uses and definitions. Every user-defined word
   becomes a use of its symbol-table element here; which definition it means
   is settled by name resolution when its program is finished. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
/* An unknown function name takes a parenthesis after it as its arguments,
   not as a reference modification of its result. */
%precedence QMK_PREC_NO_FUNCTION_ARGUMENTS
%precedence SEP_LEFT_PAR
%%
user-word: TK_USER_DEFD_WORD { $$ = new QmkNameUse(QmkLink(N($1), -1)); }
  ;

qualifier-list: user-word { $$ = QmkListExpr(OF_IN_LIST, N($1), nullptr); }
  | qualifier-list of-or-in user-word { $$ = QmkListExpr(OF_IN_LIST, N($1), N($3)); }
  ;

qualified-data-name: qualifier-list { $$ = N($1) ? QmkNewNamedObjUse(N($1), QMK_CAT_DATA_NAME, 0) : nullptr; }
  ;

/* The object of REDEFINES and RENAMES: the nearest definition before it. */
preceding-data-name: qualifier-list { $$ = N($1) ? QmkNewNamedObjUse(N($1), QMK_CAT_DATA_NAME, 1) : nullptr; }
  ;

simple-data-name: TK_USER_DEFD_WORD { $$ = QmkNewNamedObjUseForSte(E($1), QMK_CAT_DATA_NAME, @1); }
  ;

file-name: TK_USER_DEFD_WORD { $$ = QmkNewNamedObjUseForSte(E($1), QMK_CAT_FILE_NAME, @1); }
  ;

file-name-definition: TK_USER_DEFD_WORD { $$ = QmkDefineWord($1, QMK_CAT_FILE_NAME, 0); }
  ;

file-name-list: file-name { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | file-name-list file-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

simple-data-name-list: simple-data-name { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | simple-data-name-list simple-data-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

data-name-list: qualified-data-name { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | data-name-list qualified-data-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

optional-data-name: %empty { $$ = new QmkNullExpr; }
  | qualified-data-name { $$ = $1; }
  ;

/* Zero or more data-names: a NULL_NODE when none is written (the first name
   replaces it). */
optional-data-name-list: %empty { $$ = new QmkNullExpr; }
  | optional-data-name-list qualified-data-name { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

optional-identifier: %empty { $$ = new QmkNullExpr; }
  | identifier { $$ = $1; }
  ;

identifier-list: identifier { $$ = QmkListExpr(IDENT_LIST, N($1), nullptr); }
  | identifier-list identifier { $$ = QmkListExpr(IDENT_LIST, N($1), N($2)); }
  ;

/* Receiving items of the arithmetic statements. */
rounded-identifier-list: rounded-identifier { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | rounded-identifier-list rounded-identifier { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

rounded-identifier: identifier { $$ = $1; }
  | identifier RW_ROUNDED { $$ = new QmkExprOper(IDENT_ROUNDED, N($1)); }
  ;

/* The file or record of DELETE, RELEASE, REWRITE and WRITE. */
file-or-record-name: qualified-data-name { $$ = $1; }
  ;

operand-list: operand { $$ = QmkListExpr(EX_LIST, N($1), nullptr); }
  | operand-list operand { $$ = QmkListExpr(EX_LIST, N($1), N($2)); }
  ;

operand: identifier { $$ = $1; }
  | literal { $$ = $1; }
  | RW_ADDRESS RW_OF identifier { $$ = new QmkExprOper(SR_ADDRESS_OF, N($3)); }
  | RW_LENGTH RW_OF identifier { $$ = new QmkExprOper(SR_LENGTH_OF, N($3)); }
  ;

/* An identifier or a literal without ALL. */
unqualified-operand: identifier { $$ = $1; }
  | plain-literal { $$ = $1; }
  ;

/* A parenthesis after a data-name is tried as subscripts first, and after a
   base identifier as a reference modification first (trial parses). The
   rules below confirm such a trial under their conditions; during a trial
   they build nothing. */
identifier: base-identifier SEP_LEFT_PAR reference-modification-start arithmetic-expression SEP_COLON
            optional-arithmetic-expression SEP_RIGHT_PAR
    {
      QMK_TRIAL_ACTION;
      if (yyact.inTrial) {
        if (yyact.trialDepth == 1) QMK_CONFIRM_TRIAL();
      } else {
        $$ = new QmkExprOper(REFERENCE_MOD, N($1), N($4), N($6));
      }
    }
  | base-identifier
    {
      QMK_TRIAL_ACTION;
      if (yyact.inTrial) {
        if (!$1.IsNull()) {
          $1 = QmkGrammarValue();
          if (yyact.trialDepth == 1) QMK_CONFIRM_TRIAL();
        }
      } else {
        $$ = $1;
      }
    }
  ;

base-identifier: qualified-data-name SEP_LEFT_PAR subscript-start subscript-list SEP_RIGHT_PAR
    {
      QMK_TRIAL_ACTION;
      if (yyact.inTrial) {
        if (yyact.trialDepth == 1) QMK_CONFIRM_TRIAL();
      } else {
        $$ = new QmkExprOper(TABLE_ELT, N($1), N($4));
      }
    }
  | qualified-data-name
    {
      QMK_TRIAL_ACTION;
      if (yyact.inTrial) {
        if (!$1.IsNull()) {
          $1 = QmkGrammarValue();
          if (yyact.trialDepth == 1) QMK_CONFIRM_TRIAL();
        }
      } else {
        $$ = $1;
      }
    }
  | intrinsic-function-call { $$ = $1; }
  ;

/* In a trial the name in front of the parenthesis is marked. */
subscript-start: %empty
    {
      QMK_TRIAL_ACTION;
      if (yyact.inTrial) $-1 = Code(1);
    }
  ;

reference-modification-start: %empty
    {
      QMK_TRIAL_ACTION;
      if (yyact.inTrial) $-1 = Code(1);
    }
  ;

subscript-list: subscript { $$ = QmkListExpr(SUBSCRIPT_LIST, N($1), nullptr); }
  | subscript-list subscript { $$ = QmkListExpr(SUBSCRIPT_LIST, N($1), N($2)); }
  ;

/* A name, a name plus or minus an integer, an integer or ALL; never an
   arithmetic expression. The name may be subscripted itself. */
subscript: integer { $$ = $1; }
  | base-identifier { $$ = $1; }
  | base-identifier OP_PLUS integer { $$ = new QmkExprOper(OP_ADD_IX, N($1), N($3)); }
  | base-identifier OP_MINUS integer { $$ = new QmkExprOper(OP_SUB_IX, N($1), N($3)); }
  | RW_ALL { $$ = new QmkExprOper(EX_INDEX_ALL); }
  ;

/* FUNCTION name [(arguments)]: the name is read as a function name, never
   as a reserved word or a name of the program. */
intrinsic-function-call: RW_FUNCTION function-name-start TK_FUNC_NAME_WITH_ARGS function-name-end function-arguments
    { $$ = new QmkExprOper(INTR_FUNCTION, N($3), N($5)); }
  | RW_FUNCTION function-name-start TK_FUNC_NAME_NO_ARGS function-name-end
    { $$ = new QmkExprOper(INTR_FUNCTION, N($3), nullptr); }
  | RW_FUNCTION function-name-start TK_CHAR_STRING function-name-end optional-function-arguments
    { $$ = new QmkExprOper(INTR_FUNCTION, N($3), N($5)); }
  ;

/* The two switches also run during trials: a trial that meets FUNCTION (the
   lookahead of the ADD ... TO conflict) reads the name from the lexer, and
   the name must come as a function name then too. The name is always one
   token, so the end marker follows the start marker in every trial. */
function-name-start: %empty
    {
      QMK_LEXER_SWITCH;
      QMK_TRIAL_ACTION;
      P().lexer.reservedWords = 0;
      P().lexer.functionNameExpected = 1;
      P().nameLookup = 0;
    }
  ;

function-name-end: %empty
    {
      QMK_LEXER_SWITCH;
      QMK_TRIAL_ACTION;
      P().lexer.reservedWords = 1;
      P().lexer.functionNameExpected = 0;
      P().nameLookup = 1;
    }
  ;

optional-function-arguments: %empty %prec QMK_PREC_NO_FUNCTION_ARGUMENTS { $$ = new QmkNullExpr; }
  | function-arguments { $$ = $1; }
  ;

function-arguments: SEP_LEFT_PAR function-argument-list SEP_RIGHT_PAR { $$ = new QmkExprOper(OP_PARENS, N($2)); }
  ;

function-argument-list: function-argument { $$ = QmkListExpr(FUNC_ARG_LIST, N($1), nullptr); }
  | function-argument-list function-argument { $$ = QmkListExpr(FUNC_ARG_LIST, N($1), N($2)); }
  ;

/* A sign after an argument continues it (A - 1 is one argument). */
function-argument: arithmetic-expression %prec QMK_PREC_NO_FUNCTION_ARGUMENTS { $$ = $1; }
  ;
