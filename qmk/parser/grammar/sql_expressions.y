/* SQL value expressions and search conditions. Values: + - and the
   concatenation operator (two vertical bars), then * and /, then a sign in
   front of a primary; each level left to right, a chain of one operator one
   list node. Conditions: OR, then AND, then NOT over one predicate; OR and
   AND chains are list nodes too. The comparison operators carry the
   operation code of their comparison instead of a node.

   One value between parentheses with the closing parenthesis next is a
   conflict point (see conflicts.table): the parentheses are first taken as
   those of the value (SQL_OP_PARENS), and only when that fails as those of a
   one-item value list (a row value); every continuation of the list reading
   fits the other one too. */
%code top {
#include "qmk/parser/grammar/sql_support.h"
}
%%
sql-value-expression: sql-term { $$ = $1; }
  | sql-value-expression ST_PLUS sql-term { $$ = QmkListExpr(SQL_OP_ADD, N($1), N($3)); }
  | sql-value-expression ST_MINUS sql-term { $$ = QmkListExpr(SQL_OP_SUB, N($1), N($3)); }
  | sql-value-expression ST_VERT ST_VERT sql-term { $$ = QmkListExpr(SQL_OP_CONCAT, N($1), N($4)); }
  ;

sql-term: sql-factor { $$ = $1; }
  | sql-term ST_STAR sql-factor { $$ = QmkListExpr(SQL_OP_MUL, N($1), N($3)); }
  | sql-term ST_SLASH sql-factor { $$ = QmkListExpr(SQL_OP_DIV, N($1), N($3)); }
  ;

sql-factor: sql-primary { $$ = $1; }
  | ST_PLUS sql-primary { $$ = new QmkExprOper(SQL_OP_UN_PLUS, N($2)); }
  | ST_MINUS sql-primary { $$ = new QmkExprOper(SQL_OP_UN_MINUS, N($2)); }
  ;

sql-primary: ST_STR_LITER { $$ = $1; }
  | ST_EXACT_NUM_LIT { $$ = $1; }
  | ST_APPROX_NUM_LIT { $$ = $1; }
  | STK_DEFAULT { $$ = new QmkExprOper(SQL_VALUE_DEFAULT); }
  | STK_NULL { $$ = new QmkExprOper(SQL_VALUE_NULL); }
  | sql-column-reference { $$ = $1; }
  | sql-indicated-host-variable { $$ = $1; }
  | ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_OP_PARENS, N($2)); }
  | sql-function-call { $$ = $1; }
  | sql-special-value { $$ = $1; }
  | sql-aggregate-function { $$ = $1; }
  ;

/* The argument of RAND: nothing (no node at all) or a value. */
sql-optional-value-expression: %empty
  | sql-value-expression { $$ = $1; }
  ;

sql-function-call: STK_BIT_LENGTH ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_BIT_LENGTH, N($3)); }
  | STK_OCTET_LENGTH ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_OCTET_LENGTH, N($3)); }
  | STK_CHAR_LENGTH ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_CHAR_LENGTH, N($3)); }
  | STK_CHARACTER_LENGTH ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_CHAR_LENGTH, N($3)); }
  | STK_CASE sql-when-clause-list STK_ELSE sql-value-expression STK_END
    { $$ = new QmkExprOper(SQL_SF_CASE, N($2), N($4)); }
  | STK_CAST ST_LEFT_PAR sql-value-expression STK_AS sql-data-type ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_CAST, N($3), N($5)); }
  | STK_CONVERT ST_LEFT_PAR sql-data-type ST_COMMA sql-value-expression sql-convert-style ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_CONVERT, N($3), N($5), N($6)); }
  | STK_CONVERT ST_LEFT_PAR sql-value-expression ST_COMMA sql-value-expression ST_COMMA sql-value-expression
    ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_CONVERT, N($3), N($5), N($7)); }
  | STK_GETDATE ST_LEFT_PAR ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_GETDATE); }
  | STK_DAY ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_DAY, N($3)); }
  | STK_MONTH ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_MONTH, N($3)); }
  | STK_YEAR ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_YEAR, N($3)); }
  | STK_DATEADD ST_LEFT_PAR sql-date-part ST_COMMA sql-value-expression ST_COMMA sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_DATEADD, N($3), N($5), N($7)); }
  | STK_DATEDIFF ST_LEFT_PAR sql-date-part ST_COMMA sql-value-expression ST_COMMA sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_DATEDIFF, N($3), N($5), N($7)); }
  | STK_DATEPART ST_LEFT_PAR sql-date-part ST_COMMA sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_DATEPART, N($3), N($5)); }
  | STK_LEFT ST_LEFT_PAR sql-value-expression ST_COMMA sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_LEFT, N($3), N($5)); }
  | STK_RIGHT ST_LEFT_PAR sql-value-expression ST_COMMA sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_RIGHT, N($3), N($5)); }
  | STK_LOWER ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_LOWER, N($3)); }
  | STK_UPPER ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_UPPER, N($3)); }
  | STK_LTRIM ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_LTRIM, N($3)); }
  | STK_RTRIM ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_RTRIM, N($3)); }
  | STK_POSITION ST_LEFT_PAR sql-value-expression STK_IN sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_POSITION, N($3), N($5)); }
  | STK_RAND ST_LEFT_PAR sql-optional-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_RAND, N($3)); }
  | STK_ISNULL ST_LEFT_PAR sql-value-expression ST_COMMA sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_ISNULL, N($3), N($5)); }
  | STK_REPLACE ST_LEFT_PAR sql-value-expression ST_COMMA sql-value-expression ST_COMMA sql-value-expression
    ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_REPLACE, N($3), N($5), N($7)); }
  | STK_STUFF ST_LEFT_PAR sql-value-expression ST_COMMA sql-value-expression ST_COMMA sql-value-expression
    ST_COMMA sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_STUFF, N($3), N($5), N($7), N($9)); }
  | STK_STR ST_LEFT_PAR sql-value-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_SF_STR, N($3), nullptr, nullptr); }
  | STK_STR ST_LEFT_PAR sql-value-expression ST_COMMA sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_STR, N($3), N($5), nullptr); }
  | STK_STR ST_LEFT_PAR sql-value-expression ST_COMMA sql-value-expression ST_COMMA sql-value-expression
    ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_STR, N($3), N($5), N($7)); }
  | STK_SUBSTRING ST_LEFT_PAR sql-value-expression STK_FROM sql-value-expression STK_FOR sql-value-expression
    ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_SUBSTRING, N($3), N($5), N($7)); }
  | STK_SUBSTRING ST_LEFT_PAR sql-value-expression ST_COMMA sql-value-expression ST_COMMA sql-value-expression
    ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_SUBSTRING, N($3), N($5), N($7)); }
  | STK_TRIM ST_LEFT_PAR sql-trim-specification sql-value-expression STK_FROM sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_SF_TRIM, N($3), N($4), N($6)); }
  ;

sql-trim-specification: STK_LEADING { $$ = new QmkExprOper(SQL_TRIM_LEADING); }
  | STK_TRAILING { $$ = new QmkExprOper(SQL_TRIM_TRAILING); }
  | STK_BOTH { $$ = new QmkExprOper(SQL_TRIM_BOTH); }
  ;

/* CASE has no operand of its own; the operand after WHEN is a value. */
sql-when-clause-list: sql-when-clause { $$ = QmkListExpr(SQL_WHEN_EXPR_LIST, N($1), nullptr); }
  | sql-when-clause-list sql-when-clause { $$ = QmkListExpr(SQL_WHEN_EXPR_LIST, N($1), N($2)); }
  ;

sql-when-clause: STK_WHEN sql-value-expression STK_THEN sql-value-expression
    { $$ = new QmkExprOper(SQL_WHEN_EXPR, N($2), N($4)); }
  ;

/* The style is the integer itself: the comma's tokens travel up, to stand
   in front of it. */
sql-convert-style: %empty { $$ = new QmkNullExpr; }
  | ST_COMMA sql-integer
    {
      $$ = $2;
      QmkDistributeNow(yyact, nullptr);
    }
  ;

sql-special-value: STK_USER { $$ = new QmkExprOper(SQL_SF_CURRENT_USER); }
  | STK_CURRENT_USER { $$ = new QmkExprOper(SQL_SF_CURRENT_USER); }
  | STK_SESSION_USER { $$ = new QmkExprOper(SQL_SF_SESSION_USER); }
  | STK_SYSTEM_USER { $$ = new QmkExprOper(SQL_SF_SYSTEM_USER); }
  | STK_CURRENT_DATE { $$ = new QmkExprOper(SQL_SF_CURRENT_DATE); }
  | STK_CURRENT STK_DATE { $$ = new QmkExprOper(SQL_SF_CURRENT_DATE); }
  | STK_CURRENT_TIME { $$ = new QmkExprOper(SQL_SF_CURRENT_TIME); }
  | STK_CURRENT STK_TIME { $$ = new QmkExprOper(SQL_SF_CURRENT_TIME); }
  | STK_CURRENT_TIMESTAMP { $$ = new QmkExprOper(SQL_SF_CURRENT_TIMESTAMP); }
  | STK_CURRENT STK_TIMESTAMP { $$ = new QmkExprOper(SQL_SF_CURRENT_TIMESTAMP); }
  ;

sql-aggregate-function: STK_COUNT ST_LEFT_PAR ST_STAR ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_AF_COUNT_STAR); }
  | STK_COUNT ST_LEFT_PAR sql-set-quantifier sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_AF_COUNT, N($3), N($4)); }
  | STK_AVG ST_LEFT_PAR sql-set-quantifier sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_AF_AVG, N($3), N($4)); }
  | STK_MAX ST_LEFT_PAR sql-set-quantifier sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_AF_MAX, N($3), N($4)); }
  | STK_MIN ST_LEFT_PAR sql-set-quantifier sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_AF_MIN, N($3), N($4)); }
  | STK_SUM ST_LEFT_PAR sql-set-quantifier sql-value-expression ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_AF_SUM, N($3), N($4)); }
  ;

sql-date-part: STK_YEAR { $$ = new QmkExprOper(SQL_DATEPART_YEAR); }
  | STK_QUARTER { $$ = new QmkExprOper(SQL_DATEPART_QUARTER); }
  | STK_MONTH { $$ = new QmkExprOper(SQL_DATEPART_MONTH); }
  | STK_DAYOFYEAR { $$ = new QmkExprOper(SQL_DATEPART_DAYOFYEAR); }
  | STK_DAY { $$ = new QmkExprOper(SQL_DATEPART_DAY); }
  | STK_WEEK { $$ = new QmkExprOper(SQL_DATEPART_WEEK); }
  | STK_WEEKDAY { $$ = new QmkExprOper(SQL_DATEPART_WEEKDAY); }
  | STK_HOUR { $$ = new QmkExprOper(SQL_DATEPART_HOUR); }
  | STK_MINUTE { $$ = new QmkExprOper(SQL_DATEPART_MINUTE); }
  | STK_SECOND { $$ = new QmkExprOper(SQL_DATEPART_SECOND); }
  | STK_MILLISECOND { $$ = new QmkExprOper(SQL_DATEPART_MILLISECOND); }
  ;

/* Search conditions. */
sql-search-condition: sql-boolean-term { $$ = $1; }
  | sql-search-condition STK_OR sql-boolean-term { $$ = QmkListExpr(SQL_OP_OR, N($1), N($3)); }
  ;

sql-boolean-term: sql-boolean-factor { $$ = $1; }
  | sql-boolean-term STK_AND sql-boolean-factor { $$ = QmkListExpr(SQL_OP_AND, N($1), N($3)); }
  ;

sql-boolean-factor: sql-boolean-primary { $$ = $1; }
  | STK_NOT sql-boolean-primary { $$ = new QmkExprOper(SQL_OP_NOT, N($2)); }
  ;

sql-boolean-primary: sql-predicate { $$ = $1; }
  ;

/* The positive comparison, BETWEEN and IN take row values; the negated
   forms and LIKE plain values; IS NULL a column. */
sql-predicate: ST_LEFT_PAR sql-search-condition ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_OP_PARENS, N($2)); }
  | sql-row-value sql-comparison-operator sql-row-value { $$ = QmkSqlComparison($2, N($1), N($3)); }
  | sql-row-value STK_BETWEEN sql-row-value STK_AND sql-row-value
    { $$ = new QmkExprOper(SQL_OP_BETWEEN, N($1), N($3), N($5)); }
  | sql-value-expression STK_NOT STK_BETWEEN sql-value-expression STK_AND sql-value-expression
    { $$ = new QmkExprOper(SQL_OP_NOT_BETWEEN, N($1), N($4), N($6)); }
  | sql-row-value STK_IN ST_LEFT_PAR sql-value-expression-list ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_OP_IN, N($1), N($4)); }
  | sql-value-expression STK_NOT STK_IN ST_LEFT_PAR sql-value-expression-list ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_OP_NOT_IN, N($1), N($5)); }
  | sql-value-expression STK_LIKE sql-value-expression { $$ = new QmkExprOper(SQL_OP_LIKE, N($1), N($3)); }
  | sql-value-expression STK_NOT STK_LIKE sql-value-expression { $$ = new QmkExprOper(SQL_OP_NOT_LIKE, N($1), N($4)); }
  | sql-column-reference STK_IS STK_NULL { $$ = new QmkExprOper(SQL_OP_IS_NULL, N($1)); }
  | sql-column-reference STK_IS STK_NOT STK_NULL { $$ = new QmkExprOper(SQL_OP_IS_NOT_NULL, N($1)); }
  | STK_EXISTS ST_LEFT_PAR sql-query-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_OP_EXISTS, N($3)); }
  | STK_UNIQUE ST_LEFT_PAR sql-query-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_OP_UNIQUE, N($3)); }
  ;

/* Two-character operators are two tokens; after the not sign, = is
   not-equal, < greater-or-equal and > less-or-equal. */
sql-comparison-operator: ST_EQ { $$ = Code(SQL_OP_EQ); }
  | ST_LT ST_GT { $$ = Code(SQL_OP_NE); }
  | ST_RIGHT_ANGLE ST_EQ { $$ = Code(SQL_OP_NE); }
  | ST_GT { $$ = Code(SQL_OP_GT); }
  | ST_GT ST_EQ { $$ = Code(SQL_OP_GE); }
  | ST_RIGHT_ANGLE ST_LT { $$ = Code(SQL_OP_GE); }
  | ST_LT { $$ = Code(SQL_OP_LT); }
  | ST_LT ST_EQ { $$ = Code(SQL_OP_LE); }
  | ST_RIGHT_ANGLE ST_GT { $$ = Code(SQL_OP_LE); }
  ;

/* A subquery used as a value is a row constructor around the query. */
sql-row-value: sql-value-expression { $$ = $1; }
  | ST_LEFT_PAR sql-value-expression-list ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_ROW_CONSTRUCTOR, N($2)); }
  | ST_LEFT_PAR sql-query-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_ROW_CONSTRUCTOR, N($2)); }
  ;

sql-value-expression-list: sql-value-expression { $$ = QmkListExpr(SQL_EXPR_LIST, N($1), nullptr); }
  | sql-value-expression-list ST_COMMA sql-value-expression { $$ = QmkListExpr(SQL_EXPR_LIST, N($1), N($3)); }
  ;
