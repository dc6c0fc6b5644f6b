/* The statements of embedded SQL, one per EXEC SQL block: declare sections,
   WHENEVER, DECLARE TABLE, connections and settings, transactions, the data
   manipulation and cursor statements, and dynamic SQL with its descriptors.
   An optional phrase that is not written is a NULL_NODE in its slot. The
   queries, value expressions, conditions, names, host variables and data
   types they use are in the sql_*.y fragments after this one. */
%code top {
#include "qmk/parser/grammar/sql_support.h"
}
%%
sql-statement: %empty { $$ = new QmkExprOper(SQL_STMT__EMPTY); }
  | STK_BEGIN STK_DECLARE STK_SECTION { $$ = new QmkExprOper(SQL_STMT_BEGIN_DECLARE_SECTION); }
  | STK_END STK_DECLARE STK_SECTION { $$ = new QmkExprOper(SQL_STMT_END_DECLARE_SECTION); }
  | STK_WHENEVER sql-whenever-condition sql-whenever-action
    { $$ = new QmkExprOper(SQL_STMT_WHENEVER, N($2), N($3)); }
  | STK_DECLARE sql-table-name STK_TABLE ST_LEFT_PAR sql-column-definition-list ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_STMT_DECLARE_TABLE, N($2), N($5)); }
  /* Connections and settings. */
  | STK_CONNECT STK_TO sql-connection-target { $$ = new QmkExprOper(SQL_STMT_CONNECT, N($3)); }
  | STK_DISCONNECT sql-connection-target { $$ = new QmkExprOper(SQL_STMT_DISCONNECT, N($2)); }
  | STK_SET STK_CONNECTION sql-connection-target { $$ = new QmkExprOper(SQL_STMT_SET_CONNECTION, N($3)); }
  | STK_SET STK_AUTOCOMMIT sql-on-off { $$ = new QmkExprOper(SQL_STMT_SET_AUTOCOMMIT, N($3)); }
  | STK_SET STK_CURSORTYPE sql-cursor-type { $$ = new QmkExprOper(SQL_STMT_SET_CURSORTYPE, N($3)); }
  | STK_SET STK_CATALOG sql-setting-value { $$ = new QmkExprOper(SQL_STMT_SET_CATALOG, N($3)); }
  | STK_SET STK_SCHEMA sql-setting-value { $$ = new QmkExprOper(SQL_STMT_SET_SCHEMA, N($3)); }
  | STK_SET STK_NAMES sql-setting-value { $$ = new QmkExprOper(SQL_STMT_SET_NAMES, N($3)); }
  | STK_SET STK_SESSION STK_AUTHORIZATION sql-setting-value
    { $$ = new QmkExprOper(SQL_STMT_SET_SESSION_AUTH, N($4)); }
  | STK_SET STK_CONCURRENCY sql-concurrency-option { $$ = new QmkExprOper(SQL_STMT_SET_CONCURRENCY, N($3)); }
  | STK_SET STK_SCROLLOPTION sql-scroll-option { $$ = new QmkExprOper(SQL_STMT_SET_SCROLL_OPTION, N($3)); }
  | STK_SET STK_TRANSACTION STK_ISOLATION sql-level-word sql-isolation-level
    { $$ = new QmkExprOper(SQL_STMT_SET_TRN_ISOLATION, N($5)); }
  /* Transactions. */
  | STK_COMMIT sql-transaction-word { $$ = new QmkExprOper(SQL_STMT_COMMIT); }
  | STK_ROLLBACK sql-transaction-word { $$ = new QmkExprOper(SQL_STMT_ROLLBACK); }
  | STK_BEGIN STK_TRANSACTION { $$ = new QmkExprOper(SQL_STMT_BEGIN_TRANSACTION); }
  | STK_END STK_TRANSACTION { $$ = new QmkExprOper(SQL_STMT_END_TRANSACTION); }
  /* Data manipulation and cursors. */
  | STK_SELECT sql-set-quantifier sql-select-list sql-select-into-clause sql-from-clause sql-where-clause
    sql-group-by-clause sql-having-clause sql-order-by-clause
    { $$ = new QmkExprOper(SQL_STMT_SELECT, N($2), N($3), N($4), N($5), N($6), N($7), N($8), N($9)); }
  | STK_INSERT STK_INTO sql-table-name sql-insert-source { $$ = new QmkExprOper(SQL_STMT_INSERT, N($3), N($4)); }
  | STK_DELETE sql-delete-target sql-where-clause { $$ = new QmkExprOper(SQL_STMT_DELETE, N($2), N($3)); }
  | STK_DELETE sql-delete-target STK_WHERE STK_CURRENT STK_OF sql-cursor-name
    { $$ = new QmkExprOper(SQL_STMT_DELETE_CURSOR, N($2), N($6)); }
  | STK_UPDATE sql-update-target STK_SET sql-assignment-list sql-where-clause
    { $$ = new QmkExprOper(SQL_STMT_UPDATE, N($2), N($4), N($5)); }
  | STK_UPDATE sql-update-target STK_SET sql-assignment-list STK_WHERE STK_CURRENT STK_OF sql-cursor-name
    { $$ = new QmkExprOper(SQL_STMT_UPDATE_CURSOR, N($2), N($4), N($8)); }
  | STK_DECLARE sql-cursor-name sql-insensitive-option sql-scroll-word STK_CURSOR sql-with-hold-option
    sql-with-return-option STK_FOR sql-cursor-specification
    { $$ = new QmkExprOper(SQL_STMT_DECLARE_CURSOR, N($2), N($3), N($4), N($6), N($7), N($9)); }
  | STK_OPEN sql-cursor-name sql-using-clause { $$ = new QmkExprOper(SQL_STMT_OPEN_CURSOR, N($2), N($3)); }
  | STK_CLOSE sql-cursor-name { $$ = new QmkExprOper(SQL_STMT_CLOSE_CURSOR, N($2)); }
  | STK_FETCH sql-fetch-orientation sql-from-word sql-cursor-name sql-into-clause
    { $$ = new QmkExprOper(SQL_STMT_FETCH_CURSOR, N($2), N($4), N($5)); }
  /* Dynamic SQL and descriptors. */
  | STK_ALLOCATE STK_DESCRIPTOR sql-descriptor-name { $$ = new QmkExprOper(SQL_STMT_ALLOCATE_DESCRIPTOR, N($3)); }
  | STK_ALLOCATE sql-cursor-name STK_CURSOR STK_FOR sql-statement-name
    { $$ = new QmkExprOper(SQL_STMT_ALLOCATE_CURSOR, N($2), N($5)); }
  | STK_DEALLOCATE STK_DESCRIPTOR sql-descriptor-name
    { $$ = new QmkExprOper(SQL_STMT_DEALLOCATE_DESCRIPTOR, N($3)); }
  | STK_DEALLOCATE STK_PREPARE sql-statement-name { $$ = new QmkExprOper(SQL_STMT_DEALLOCATE_PREPARE, N($3)); }
  | STK_DESCRIBE STK_INPUT sql-statement-name STK_USING STK_SQL STK_DESCRIPTOR sql-descriptor-name
    { $$ = new QmkExprOper(SQL_STMT_DESCRIBE_INPUT, N($3), N($7)); }
  | STK_DESCRIBE sql-output-word sql-statement-name STK_USING STK_SQL STK_DESCRIPTOR sql-descriptor-name
    { $$ = new QmkExprOper(SQL_STMT_DESCRIBE_OUTPUT, N($3), N($7)); }
  | STK_EXECUTE STK_IMMEDIATE sql-host-variable { $$ = new QmkExprOper(SQL_STMT_EXECUTE_IMMEDIATE, N($3)); }
  | STK_EXECUTE sql-statement-name sql-into-clause sql-using-clause
    { $$ = new QmkExprOper(SQL_STMT_EXECUTE_PREPARED, N($2), N($3), N($4)); }
  | STK_PREPARE sql-statement-name STK_FROM sql-host-variable
    { $$ = new QmkExprOper(SQL_STMT_PREPARE, N($2), N($4)); }
  | STK_GET STK_DESCRIPTOR sql-descriptor-name sql-get-descriptor-spec
    { $$ = new QmkExprOper(SQL_STMT_GET_DESCRIPTOR, N($3), N($4)); }
  | STK_SET STK_DESCRIPTOR sql-descriptor-name sql-set-descriptor-spec
    { $$ = new QmkExprOper(SQL_STMT_SET_DESCRIPTOR, N($3), N($4)); }
  ;

/* WHENEVER. PERFORM is the COBOL word, which the lexer delivers inside SQL
   too. */
sql-whenever-condition: STK_SQLERROR { $$ = new QmkExprOper(SQL_ERR_SQLERROR); }
  | STK_SQLWARNING { $$ = new QmkExprOper(SQL_ERR_SQLWARNING); }
  | STK_NOT STK_FOUND { $$ = new QmkExprOper(SQL_ERR_NOT_FOUND); }
  ;

sql-whenever-action: STK_GO STK_TO sql-whenever-procedure { $$ = new QmkExprOper(SQL_ACT_GOTO, N($3)); }
  | STK_GOTO sql-whenever-procedure { $$ = new QmkExprOper(SQL_ACT_GOTO, N($2)); }
  | RW_PERFORM sql-whenever-procedure { $$ = new QmkExprOper(SQL_ACT_PERFORM, N($2)); }
  | STK_CONTINUE { $$ = new QmkExprOper(SQL_ACT_CONTINUE); }
  ;

/* A paragraph or section of the program, resolved with the other procedure
   names when the program is finished. */
sql-whenever-procedure: sql-host-name-part { $$ = QmkSqlProcedure(N($1)); }
  | ST_COLON sql-host-name-part { $$ = QmkSqlProcedure(N($2)); }
  ;

/* DECLARE TABLE. */
sql-column-definition-list: sql-column-definition { $$ = QmkListExpr(SQL_COL_DEF_LIST, N($1), nullptr); }
  | sql-column-definition-list ST_COMMA sql-column-definition { $$ = QmkListExpr(SQL_COL_DEF_LIST, N($1), N($3)); }
  ;

sql-column-definition: sql-column-name sql-data-type sql-column-constraint
    { $$ = new QmkExprOper(SQL_COL_DEF, N($1), N($2), N($3)); }
  ;

sql-column-name: ST_IDENT { $$ = $1; }
  ;

sql-column-constraint: %empty { $$ = new QmkNullExpr; }
  | STK_NOT STK_NULL { $$ = new QmkExprOper(SQL_CONSTR_NOT_NULL); }
  | STK_NOT STK_NULL STK_WITH STK_DEFAULT { $$ = new QmkExprOper(SQL_CONSTR_NOT_NULL_DEFAULT); }
  | STK_PRIMARY STK_KEY { $$ = new QmkExprOper(SQL_CONSTR_PRIMARY_KEY); }
  | STK_UNIQUE { $$ = new QmkExprOper(SQL_CONSTR_UNIQUE); }
  | STK_CHECK ST_LEFT_PAR sql-search-condition ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_CONSTR_CHECK, N($3)); }
  ;

/* Connections and settings. */
sql-connection-target: STK_DEFAULT { $$ = new QmkExprOper(SQL_SERVER_DEFAULT); }
  | STK_CURRENT { $$ = new QmkExprOper(SQL_SERVER_CURRENT); }
  | STK_ALL { $$ = new QmkExprOper(SQL_SERVER_ALL); }
  | sql-simple-value sql-connection-name-phrase sql-user-phrase
    { $$ = new QmkExprOper(SQL_SERVER_SPEC, N($1), N($2), N($3)); }
  ;

sql-connection-name-phrase: %empty { $$ = new QmkNullExpr; }
  | STK_AS sql-simple-value { $$ = new QmkExprOper(SQL_CONNECT_AS, N($2)); }
  ;

sql-user-phrase: %empty { $$ = new QmkNullExpr; }
  | STK_USER sql-simple-value { $$ = new QmkExprOper(SQL_CONNECT_USER, N($2)); }
  ;

sql-on-off: STK_ON { $$ = new QmkExprOper(SQL_FLAG_ON); }
  | STK_OFF { $$ = new QmkExprOper(SQL_FLAG_OFF); }
  ;

sql-cursor-type: STK_CUR_BROWSE { $$ = new QmkExprOper(SQL_CURSORTYPE_BROWSE); }
  | STK_CUR_STANDARD { $$ = new QmkExprOper(SQL_CURSORTYPE_STANDARD); }
  ;

sql-setting-value: sql-simple-value { $$ = $1; }
  | sql-special-value { $$ = $1; }
  ;

sql-concurrency-option: STK_LOCKCC { $$ = new QmkExprOper(SQL_CONC_LOCKCC); }
  | STK_OPTCC { $$ = new QmkExprOper(SQL_CONC_OPTCC); }
  | STK_OPTCCVAL { $$ = new QmkExprOper(SQL_CONC_OPTCCVAL); }
  | STK_READONLY { $$ = new QmkExprOper(SQL_CONC_READONLY); }
  | STK_READ STK_ONLY { $$ = new QmkExprOper(SQL_CONC_READONLY); }
  ;

sql-scroll-option: STK_DYNAMIC { $$ = new QmkExprOper(SQL_SCROLLOPT_DYNAMIC); }
  | STK_FAST STK_FORWARD { $$ = new QmkExprOper(SQL_SCROLLOPT_FASTFORWARD); }
  | STK_FORWARD { $$ = new QmkExprOper(SQL_SCROLLOPT_FORWARD); }
  | STK_KEYSET { $$ = new QmkExprOper(SQL_SCROLLOPT_KEYSET); }
  ;

sql-level-word: %empty
  | STK_LEVEL
  ;

sql-isolation-level: STK_READ STK_COMMITTED { $$ = new QmkExprOper(SQL_TIL_READ_COMMITTED); }
  | STK_READ STK_UNCOMMITTED { $$ = new QmkExprOper(SQL_TIL_READ_UNCOMMITTED); }
  | STK_REPEATABLE STK_READ { $$ = new QmkExprOper(SQL_TIL_REPEATABLE_READ); }
  | STK_SERIALIZABLE { $$ = new QmkExprOper(SQL_TIL_SERIALIZABLE); }
  ;

sql-transaction-word: %empty
  | STK_TRANSACTION
  ;

/* The parts of the data manipulation and cursor statements. */
sql-select-into-clause: STK_INTO sql-host-variable-list { $$ = new QmkExprOper(SQL_INTO_VARS, N($2)); }
  ;

sql-insert-source: sql-insert-column-list STK_VALUES ST_LEFT_PAR sql-value-expression-list ST_RIGHT_PAR
    { $$ = new QmkExprOper(SQL_INSERT_COLS, N($1), N($4)); }
  | STK_DEFAULT STK_VALUES { $$ = new QmkExprOper(SQL_DEFAULT_VALUES); }
  ;

sql-insert-column-list: %empty { $$ = new QmkNullExpr; }
  | ST_LEFT_PAR sql-column-reference-list ST_RIGHT_PAR { $$ = new QmkExprOper(SQL_OP_PARENS, N($2)); }
  ;

sql-delete-target: %empty { $$ = new QmkNullExpr; }
  | STK_FROM sql-table-name { $$ = new QmkExprOper(SQL_FROM_TABLE, N($2)); }
  | sql-table-name { $$ = new QmkExprOper(SQL_FROM_TABLE, N($1)); }
  ;

sql-update-target: %empty { $$ = new QmkNullExpr; }
  | sql-table-name { $$ = $1; }
  ;

sql-assignment-list: sql-assignment { $$ = QmkListExpr(SQL_UPDATE_ASSIGN_LIST, N($1), nullptr); }
  | sql-assignment-list ST_COMMA sql-assignment { $$ = QmkListExpr(SQL_UPDATE_ASSIGN_LIST, N($1), N($3)); }
  ;

sql-assignment: sql-column-reference ST_EQ sql-value-expression
    { $$ = new QmkExprOper(SQL_UPDATE_ASSIGN, N($1), N($3)); }
  ;

sql-cursor-name: ST_IDENT { $$ = new QmkExprOper(SQL_CURSOR_REF, N($1)); }
  | sql-host-variable { $$ = new QmkExprOper(SQL_CURSOR_REF, N($1)); }
  ;

sql-insensitive-option: %empty { $$ = new QmkNullExpr; }
  | STK_INSENSITIVE { $$ = new QmkExprOper(SQL_DECL_INSENSITIVE); }
  ;

sql-scroll-word: %empty { $$ = new QmkNullExpr; }
  | STK_SCROLL { $$ = new QmkExprOper(SQL_DECL_SCROLL); }
  ;

sql-with-hold-option: %empty { $$ = new QmkNullExpr; }
  | STK_WITH_HOLD { $$ = new QmkExprOper(SQL_DECL_WHOLD); }
  ;

sql-with-return-option: %empty { $$ = new QmkNullExpr; }
  | STK_WITH_RETURN { $$ = new QmkExprOper(SQL_DECL_WRETURN); }
  ;

/* After FOR, a name or host variable that ends the statement names a
   prepared statement; a name followed by a dot or a join begins a query. */
sql-cursor-specification: sql-query-expression sql-order-by-clause sql-updatability-clause sql-optimize-clause
    { $$ = new QmkExprOper(SQL_DECL_CURSOR_STATIC, N($1), N($2), N($3), N($4)); }
  | sql-statement-name { $$ = new QmkExprOper(SQL_DECL_CURSOR_DYNAMIC, N($1)); }
  ;

sql-updatability-clause: %empty { $$ = new QmkNullExpr; }
  | STK_FOR sql-updatability { $$ = new QmkExprOper(SQL_DECL_FOR, N($2)); }
  ;

sql-updatability: STK_READ STK_ONLY { $$ = new QmkExprOper(SQL_DECL_ACC_READONLY); }
  | STK_FETCH STK_ONLY { $$ = new QmkExprOper(SQL_DECL_ACC_READONLY); }
  | STK_UPDATE sql-update-of-phrase { $$ = new QmkExprOper(SQL_DECL_ACC_UPDATE, N($2)); }
  ;

sql-update-of-phrase: %empty { $$ = new QmkNullExpr; }
  | STK_OF sql-column-reference-list { $$ = new QmkExprOper(SQL_DECL_ACC_UPDATE_OF, N($2)); }
  ;

sql-optimize-clause: %empty { $$ = new QmkNullExpr; }
  | STK_OPTIMIZE STK_FOR sql-integer sql-rows-word { $$ = new QmkExprOper(SQL_OPTIMIZE_FOR, N($3)); }
  ;

sql-rows-word: STK_ROW
  | STK_ROWS
  ;

sql-fetch-orientation: %empty { $$ = new QmkNullExpr; }
  | STK_NEXT { $$ = new QmkExprOper(SQL_ROWSEL_NEXT); }
  | STK_PRIOR { $$ = new QmkExprOper(SQL_ROWSEL_PRIOR); }
  | STK_FIRST { $$ = new QmkExprOper(SQL_ROWSEL_FIRST); }
  | STK_LAST { $$ = new QmkExprOper(SQL_ROWSEL_LAST); }
  | STK_ABSOLUTE sql-integer { $$ = new QmkExprOper(SQL_ROWSEL_ABSOLUTE, N($2)); }
  | STK_RELATIVE sql-integer { $$ = new QmkExprOper(SQL_ROWSEL_RELATIVE, N($2)); }
  ;

sql-from-word: %empty
  | STK_FROM
  ;

sql-into-clause: %empty { $$ = new QmkNullExpr; }
  | STK_INTO sql-host-variable-list { $$ = new QmkExprOper(SQL_INTO_VARS, N($2)); }
  | STK_INTO STK_SQL STK_DESCRIPTOR sql-descriptor-name { $$ = new QmkExprOper(SQL_INTO_DESCR, N($4)); }
  ;

sql-using-clause: %empty { $$ = new QmkNullExpr; }
  | STK_USING sql-host-variable-list { $$ = new QmkExprOper(SQL_USING_VARS, N($2)); }
  | STK_USING STK_SQL STK_DESCRIPTOR sql-descriptor-name { $$ = new QmkExprOper(SQL_USING_DESCR, N($4)); }
  ;

/* Dynamic SQL: statement and descriptor names, descriptor items. */
sql-output-word: %empty
  | STK_OUTPUT
  ;

sql-statement-name: ST_IDENT { $$ = new QmkExprOper(SQL_PREPPED_REF, N($1)); }
  | sql-host-variable { $$ = new QmkExprOper(SQL_PREPPED_REF, N($1)); }
  ;

sql-descriptor-name: sql-simple-value { $$ = new QmkExprOper(SQL_DESCR_REF, N($1)); }
  ;

sql-get-descriptor-spec: sql-indicated-host-variable ST_EQ STK_COUNT { $$ = new QmkExprOper(SQL_GET_COUNT, N($1)); }
  | STK_VALUE sql-simple-value sql-get-item-list { $$ = new QmkExprOper(SQL_GET_VALUES, N($2), N($3)); }
  ;

sql-get-item-list: sql-get-item { $$ = QmkListExpr(SQL_GET_ASSIGN_LIST, N($1), nullptr); }
  | sql-get-item-list ST_COMMA sql-get-item { $$ = QmkListExpr(SQL_GET_ASSIGN_LIST, N($1), N($3)); }
  ;

sql-get-item: sql-indicated-host-variable ST_EQ ST_IDENT { $$ = new QmkExprOper(SQL_GET_ASSIGN, N($1), N($3)); }
  ;

sql-set-descriptor-spec: sql-indicated-host-variable ST_EQ STK_COUNT { $$ = new QmkExprOper(SQL_SET_COUNT, N($1)); }
  | STK_VALUE sql-simple-value sql-set-item-list { $$ = new QmkExprOper(SQL_SET_VALUES, N($2), N($3)); }
  ;

sql-set-item-list: sql-set-item { $$ = QmkListExpr(SQL_SET_ASSIGN_LIST, N($1), nullptr); }
  | sql-set-item-list ST_COMMA sql-set-item { $$ = QmkListExpr(SQL_SET_ASSIGN_LIST, N($1), N($3)); }
  ;

sql-set-item: ST_IDENT ST_EQ sql-simple-value { $$ = new QmkExprOper(SQL_SET_ASSIGN, N($1), N($3)); }
  ;
