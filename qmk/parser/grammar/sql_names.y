/* The small categories every SQL statement uses: integers and simple values,
   table names and column references (a short name fills the trailing slots
   of SQL_TABLE_REF and leaves the leading ones empty), host variables and
   the SQL data types. SQL names are the CHAR_STRING leaves of their
   identifiers; a host variable names a COBOL data item, whose use is linked
   to the program's symbol table here and resolved when the program is
   finished (:A.B is B within A). */
%code top {
#include "qmk/parser/grammar/sql_support.h"
}
%%
sql-integer: ST_EXACT_NUM_LIT { $$ = $1; }
  ;

sql-simple-value: ST_STR_LITER { $$ = $1; }
  | ST_EXACT_NUM_LIT { $$ = $1; }
  | ST_IDENT { $$ = $1; }
  ;

sql-table-name: ST_IDENT { $$ = new QmkExprOper(SQL_TABLE_REF, nullptr, nullptr, N($1)); }
  | ST_IDENT ST_DOT ST_IDENT { $$ = new QmkExprOper(SQL_TABLE_REF, nullptr, N($1), N($3)); }
  | ST_IDENT ST_DOT ST_IDENT ST_DOT ST_IDENT { $$ = new QmkExprOper(SQL_TABLE_REF, N($1), N($3), N($5)); }
  ;

sql-column-reference: ST_IDENT { $$ = new QmkExprOper(SQL_COL_REF, nullptr, N($1)); }
  | ST_IDENT ST_DOT ST_IDENT
    { $$ = new QmkExprOper(SQL_COL_REF, new QmkExprOper(SQL_TABLE_REF, nullptr, nullptr, N($1)), N($3)); }
  | ST_IDENT ST_DOT ST_IDENT ST_DOT ST_IDENT
    { $$ = new QmkExprOper(SQL_COL_REF, new QmkExprOper(SQL_TABLE_REF, nullptr, N($1), N($3)), N($5)); }
  ;

sql-column-reference-list: sql-column-reference { $$ = QmkListExpr(SQL_COL_REF_LIST, N($1), nullptr); }
  | sql-column-reference-list ST_COMMA sql-column-reference { $$ = QmkListExpr(SQL_COL_REF_LIST, N($1), N($3)); }
  ;

/* Host variables. A name part also names the procedure of WHENEVER. */
sql-host-name-part: ST_IDENT { $$ = QmkSqlNameUse(&$1); }
  ;

sql-host-variable-name: sql-host-name-part { $$ = QmkListExpr(SQL_VAR_NAME_LIST, N($1), nullptr); }
  | sql-host-variable-name ST_DOT sql-host-name-part { $$ = QmkListExpr(SQL_VAR_NAME_LIST, N($1), N($3)); }
  ;

sql-host-variable: ST_COLON sql-host-variable-name { $$ = QmkSqlHostVariable(yyact, N($2)); }
  ;

/* A host variable with its indicator variable. */
sql-indicated-host-variable: sql-host-variable { $$ = new QmkExprOper(SQL_IND_HOST_VAR, N($1), nullptr); }
  | sql-host-variable sql-host-variable { $$ = new QmkExprOper(SQL_IND_HOST_VAR, N($1), N($2)); }
  | sql-host-variable STK_INDICATOR sql-host-variable { $$ = new QmkExprOper(SQL_IND_HOST_VAR, N($1), N($3)); }
  ;

sql-host-variable-list: sql-indicated-host-variable { $$ = QmkListExpr(SQL_IND_HOST_VAR_LIST, N($1), nullptr); }
  | sql-host-variable-list ST_COMMA sql-indicated-host-variable
    { $$ = QmkListExpr(SQL_IND_HOST_VAR_LIST, N($1), N($3)); }
  ;

/* Data types. Which synonym was written (CHARACTER or CHAR, DECIMAL or DEC,
   the spellings of VARCHAR) survives in the tokens only. */
sql-data-type: sql-char-word ST_LEFT_PAR sql-integer ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_TYPE_CHAR, N($3)); }
  | sql-char-word { $$ = new QmkExprOper(SQL_TYPE_CHAR, nullptr); }
  | sql-varchar-word ST_LEFT_PAR sql-integer ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_TYPE_VARCHAR, N($3)); }
  | STK_BIT ST_LEFT_PAR sql-integer ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_TYPE_BIT, N($3)); }
  | STK_BIT { $$ = new QmkExprOper(SQL_TYPE_BIT, nullptr); }
  | STK_BIT STK_VARYING ST_LEFT_PAR sql-integer ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_TYPE_VARBIT, N($4)); }
  | STK_NUMERIC ST_LEFT_PAR sql-integer ST_COMMA sql-integer ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_TYPE_NUMERIC, N($3), N($5)); }
  | STK_NUMERIC ST_LEFT_PAR sql-integer ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_TYPE_NUMERIC, N($3), nullptr); }
  | STK_NUMERIC { $$ = new QmkExprOper(SQL_TYPE_NUMERIC, nullptr, nullptr); }
  | sql-decimal-word ST_LEFT_PAR sql-integer ST_COMMA sql-integer ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_TYPE_DECIMAL, N($3), N($5)); }
  | sql-decimal-word ST_LEFT_PAR sql-integer ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_TYPE_DECIMAL, N($3), nullptr); }
  | sql-decimal-word { $$ = new QmkExprOper(SQL_TYPE_DECIMAL, nullptr, nullptr); }
  | STK_INTEGER { $$ = new QmkExprOper(SQL_TYPE_INT); }
  | STK_INT { $$ = new QmkExprOper(SQL_TYPE_INT); }
  | STK_SMALLINT { $$ = new QmkExprOper(SQL_TYPE_SMALLINT); }
  | STK_FLOAT ST_LEFT_PAR sql-integer ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_TYPE_FLOAT, N($3)); }
  | STK_FLOAT { $$ = new QmkExprOper(SQL_TYPE_FLOAT, nullptr); }
  | STK_REAL { $$ = new QmkExprOper(SQL_TYPE_REAL); }
  | STK_DOUBLE STK_PRECISION { $$ = new QmkExprOper(SQL_TYPE_DOUBLE_PRECISION); }
  | STK_DATE { $$ = new QmkExprOper(SQL_TYPE_DATE); }
  | STK_TIME { $$ = new QmkExprOper(SQL_TYPE_TIME); }
  | STK_TIMESTAMP { $$ = new QmkExprOper(SQL_TYPE_TIMESTAMP); }
  | STK_DATETIME { $$ = new QmkExprOper(SQL_TYPE_DATETIME); }
  ;

sql-char-word: STK_CHARACTER
  | STK_CHAR
  ;

sql-varchar-word: STK_CHARACTER STK_VARYING
  | STK_CHAR STK_VARYING
  | STK_VARCHAR
  ;

sql-decimal-word: STK_DECIMAL
  | STK_DEC
  ;
