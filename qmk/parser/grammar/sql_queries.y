/* SQL query expressions: joins, UNION, EXCEPT and INTERSECT (INTERSECT
   binding tighter, all left-associative, two operands per node), TABLE,
   VALUES and SELECT; and the clauses of every SELECT.

   A joined table between parentheses with the closing parenthesis next is a
   conflict point (see conflicts.table): the parentheses are first taken as
   the joined table's own, and only when that fails (a join keyword follows,
   since a joined table cannot be the left operand of a join) as those of a
   parenthesised query, a table primary. */
%code top {
#include "qmk/parser/grammar/sql_support.h"
}
%%
sql-query-expression: sql-joined-table { $$ = $1; }
  | sql-non-join-query-expression { $$ = $1; }
  ;

sql-non-join-query-expression: sql-non-join-query-term { $$ = $1; }
  | sql-query-expression STK_UNION sql-all-option sql-corresponding-spec sql-query-term
    { $$ = new QmkExprOper(SQL_OP_UNION, N($1), N($3), N($4), N($5)); }
  | sql-query-expression STK_EXCEPT sql-all-option sql-corresponding-spec sql-query-term
    { $$ = new QmkExprOper(SQL_OP_EXCEPT, N($1), N($3), N($4), N($5)); }
  ;

sql-non-join-query-term: sql-simple-table { $$ = $1; }
  | sql-query-term STK_INTERSECT sql-all-option sql-corresponding-spec sql-query-primary
    { $$ = new QmkExprOper(SQL_OP_INTERSECT, N($1), N($3), N($4), N($5)); }
  ;

sql-query-term: sql-non-join-query-term { $$ = $1; }
  | sql-joined-table { $$ = $1; }
  ;

sql-query-primary: sql-simple-table { $$ = $1; }
  | sql-joined-table { $$ = $1; }
  ;

sql-all-option: %empty { $$ = new QmkNullExpr; }
  | STK_ALL { $$ = new QmkExprOper(SQL_ALL); }
  ;

sql-corresponding-spec: %empty { $$ = new QmkNullExpr; }
  | STK_CORRESPONDING sql-corresponding-by { $$ = new QmkExprOper(SQL_CORRESPONDING, N($2)); }
  ;

sql-corresponding-by: %empty { $$ = new QmkNullExpr; }
  | STK_BY ST_LEFT_PAR sql-column-reference-list ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_CORRESP_BY, N($3)); }
  ;

/* A query's FROM list is required; it has no INTO and no ORDER BY. */
sql-simple-table: STK_TABLE sql-table-name { $$ = new QmkExprOper(SQL_OP_TABLE, N($2)); }
  | STK_VALUES sql-row-value-list { $$ = new QmkExprOper(SQL_OP_VALUES, N($2)); }
  | STK_SELECT sql-set-quantifier sql-select-list STK_FROM sql-table-reference-list sql-where-clause
    sql-group-by-clause sql-having-clause
    { $$ = new QmkExprOper(SQL_EXPR_SELECT, N($2), N($3), N($5), N($6), N($7), N($8)); }
  ;

sql-row-value-list: sql-values-row { $$ = QmkListExpr(SQL_ROW_CONSTRUCTOR_LIST, N($1), nullptr); }
  | sql-row-value-list ST_COMMA sql-values-row { $$ = QmkListExpr(SQL_ROW_CONSTRUCTOR_LIST, N($1), N($3)); }
  ;

sql-values-row: sql-row-value { $$ = QmkSqlValuesRow(N($1)); }
  ;

/* Both operands of a join are table primaries: a join is the operand of
   another join only inside parentheses, as a parenthesised query. */
sql-joined-table: sql-table-primary sql-natural-option sql-join-type STK_JOIN sql-table-primary
                  sql-join-specification
    { $$ = new QmkExprOper(SQL_OP_JOIN, N($1), N($2), N($3), N($5), N($6)); }
  | sql-table-primary STK_CROSS STK_JOIN sql-table-primary { $$ = new QmkExprOper(SQL_OP_CROSS_JOIN, N($1), N($4)); }
  | ST_LEFT_PAR sql-joined-table ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_OP_PARENS, N($2)); }
  ;

sql-natural-option: %empty { $$ = new QmkNullExpr; }
  | STK_NATURAL { $$ = new QmkExprOper(SQL_JOIN_NATURAL); }
  ;

sql-join-type: STK_INNER { $$ = new QmkExprOper(SQL_JOIN_INNER); }
  | STK_LEFT { $$ = new QmkExprOper(SQL_JOIN_LEFT); }
  | STK_LEFT STK_OUTER { $$ = new QmkExprOper(SQL_JOIN_LEFT_OUTER); }
  | STK_RIGHT { $$ = new QmkExprOper(SQL_JOIN_RIGHT); }
  | STK_RIGHT STK_OUTER { $$ = new QmkExprOper(SQL_JOIN_RIGHT_OUTER); }
  | STK_UNION { $$ = new QmkExprOper(SQL_JOIN_UNION); }
  ;

sql-join-specification: %empty { $$ = new QmkNullExpr; }
  | STK_ON sql-search-condition { $$ = new QmkExprOper(SQL_JOIN_ON, N($2)); }
  | STK_USING ST_LEFT_PAR sql-column-reference-list ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_JOIN_USING, N($3)); }
  ;

sql-table-primary: sql-table-name { $$ = $1; }
  | ST_LEFT_PAR sql-query-expression ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_TABLE_EXPR, N($2)); }
  ;

/* The clauses of SELECT. */
sql-set-quantifier: %empty { $$ = new QmkNullExpr; }
  | STK_ALL { $$ = new QmkExprOper(SQL_QUAL_ALL); }
  | STK_DISTINCT { $$ = new QmkExprOper(SQL_QUAL_DISTINCT); }
  ;

sql-select-list: ST_STAR { $$ = new QmkExprOper(SQL_SEL_ITEM_LIST_STAR); }
  | sql-select-item-list { $$ = $1; }
  ;

sql-select-item-list: sql-select-item { $$ = QmkListExpr(SQL_SEL_ITEM_LIST, N($1), nullptr); }
  | sql-select-item-list ST_COMMA sql-select-item { $$ = QmkListExpr(SQL_SEL_ITEM_LIST, N($1), N($3)); }
  ;

/* An item has no alias. */
sql-select-item: sql-value-expression { $$ = new QmkExprOper(SQL_SEL_ITEM_EXPR, N($1)); }
  | ST_IDENT ST_DOT ST_STAR
    { $$ = new QmkExprOper(SQL_SEL_ITEM_TABLE_STAR, new QmkExprOper(SQL_TABLE_REF, nullptr, nullptr, N($1))); }
  | ST_IDENT ST_DOT ST_IDENT ST_DOT ST_STAR
    { $$ = new QmkExprOper(SQL_SEL_ITEM_TABLE_STAR, new QmkExprOper(SQL_TABLE_REF, nullptr, N($1), N($3))); }
  ;

sql-from-clause: %empty { $$ = new QmkNullExpr; }
  | STK_FROM sql-table-reference-list { $$ = new QmkExprOper(SQL_FROM, N($2)); }
  ;

sql-table-reference-list: sql-table-reference { $$ = QmkListExpr(SQL_TABLE_REF_LIST, N($1), nullptr); }
  | sql-table-reference-list ST_COMMA sql-table-reference { $$ = QmkListExpr(SQL_TABLE_REF_LIST, N($1), N($3)); }
  ;

sql-table-reference: sql-table-primary sql-correlation-phrase
    { $$ = new QmkExprOper(SQL_TABLE_REF_ITEM, N($1), N($2)); }
  ;

sql-correlation-phrase: %empty { $$ = new QmkNullExpr; }
  | ST_IDENT { $$ = new QmkExprOper(SQL_RANGE_VAR_DEF, N($1)); }
  | STK_AS ST_IDENT { $$ = new QmkExprOper(SQL_RANGE_VAR_DEF, N($2)); }
  ;

sql-where-clause: %empty { $$ = new QmkNullExpr; }
  | STK_WHERE sql-search-condition { $$ = new QmkExprOper(SQL_WHERE, N($2)); }
  ;

sql-group-by-clause: %empty { $$ = new QmkNullExpr; }
  | STK_GROUP STK_BY sql-column-reference-list { $$ = new QmkExprOper(SQL_SEL_GROUP_BY, N($3)); }
  ;

sql-having-clause: %empty { $$ = new QmkNullExpr; }
  | STK_HAVING sql-search-condition { $$ = new QmkExprOper(SQL_SEL_HAVING, N($2)); }
  ;

sql-order-by-clause: %empty { $$ = new QmkNullExpr; }
  | STK_ORDER STK_BY sql-sort-specification-list { $$ = new QmkExprOper(SQL_ORDER_BY, N($3)); }
  ;

sql-sort-specification-list: sql-sort-specification { $$ = QmkListExpr(SQL_ORDER_ITEM_LIST, N($1), nullptr); }
  | sql-sort-specification-list ST_COMMA sql-sort-specification
    { $$ = QmkListExpr(SQL_ORDER_ITEM_LIST, N($1), N($3)); }
  ;

sql-sort-specification: sql-sort-key sql-ordering-direction { $$ = new QmkExprOper(SQL_ORDER_ITEM, N($1), N($2)); }
  ;

/* A column, or a column number. */
sql-sort-key: sql-column-reference { $$ = $1; }
  | ST_EXACT_NUM_LIT { $$ = $1; }
  ;

sql-ordering-direction: %empty { $$ = new QmkNullExpr; }
  | STK_ASC { $$ = new QmkExprOper(SQL_ORDER_ASC); }
  | STK_DESC { $$ = new QmkExprOper(SQL_ORDER_DESC); }
  ;
