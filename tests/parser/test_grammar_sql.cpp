// Table tests of EXEC blocks and embedded SQL: the EXEC wrapper in the
// procedure and data divisions, trials that must not run past END-EXEC, and
// the SQL statements, queries, values, conditions, names, host variables and
// data types, with the forms the grammar refuses.
#include <gtest/gtest.h>

#include "tests/parser/grammar_cases.h"

namespace {

// A program with the items A, B, X, W-REC (with W-FLD) and W-IND and the
// paragraphs P1 and P2; the statements stand on line 5, in P1.
const char kHead[] =
    "IDENTIFICATION DIVISION. PROGRAM-ID. T. DATA DIVISION. WORKING-STORAGE SECTION.\n"
    "01 A PIC X. 01 B PIC X. 01 X PIC X. 01 W-REC. 05 W-FLD PIC X. 01 W-IND PIC S9(4) COMP.\n"
    "PROCEDURE DIVISION.\nP1.\n";
std::string Stmts(const std::string& text) { return kHead + text + "\nP2. EXIT.\n"; }
// One EXEC SQL block: the SQL text starts at column 10 of line 5.
std::string Sql(const std::string& text) { return Stmts("EXEC SQL " + text + " END-EXEC."); }
// The source ends after the text.
std::string Unended(const std::string& text) { return kHead + text + "\n"; }
// WORKING-STORAGE entries, from line 2.
std::string Data(const std::string& entries) {
  // The entries go straight into WORKING-STORAGE, so an EXEC block among them is read as a data
  // entry and gives the nodes ending in _IN_DCL, where Stmts gives the statement nodes. The
  // procedure division has a single STOP RUN, which refers to no item, so the entries may define
  // any names they like. The newline after the entries lets a row end with or without a blank or a
  // period of its own.
  return "IDENTIFICATION DIVISION. PROGRAM-ID. T. DATA DIVISION. WORKING-STORAGE SECTION.\n" + entries +
         "\nPROCEDURE DIVISION.\nSTOP RUN.\n";
}
// Two programs in the fixed format (Area A matters); the first ends with an
// SQL block that opens a trial.
const std::string kTwoPrograms =
    "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T1.\n       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
    "       01 X PIC X.\n       PROCEDURE DIVISION.\n           EXEC SQL DELETE FROM T WHERE (A) = 1 END-EXEC.\n"
    "       END PROGRAM T1.\n       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T2.\n       DATA DIVISION.\n"
    "       WORKING-STORAGE SECTION.\n       01 Y PIC X.\n       PROCEDURE DIVISION.\n           MOVE Y TO Y.\n"
    "       END PROGRAM T2.\n";
// In the fixed format the columns carry meaning. The lines of kTwoPrograms begin with seven blanks
// to put division headers, level 01 and END PROGRAM at column 8, in Area A, and with eleven to put
// EXEC and MOVE at column 12, in Area B. Reformatting that text changes how it is read. The rows
// that use kAnsi or kMf have the free format, where text can begin in column 1.
const std::string kAnsiFixed = "-lang=ansi85 -line-format=fixed";
// FUNCTION is no ICobol word; COMMAND-LINE is a context keyword of Micro Focus.
const std::string kAnsi = "-lang=ansi85 -line-format=free";
// COMMAND-LINE has to be read as a keyword after ACCEPT X FROM for the item to become
// ACCEPT_FUNC_ITEM with IOF_COMMAND_LINE. Four rows of the trial table depend on this dialect,
// each with such an ACCEPT behind an SQL block that holds a parenthesis. Like the other option
// strings it is set at run time and must be defined above the tables that copy it.
const std::string kMf = "-lang=mf -line-format=free";

// SQL names and host variables as the dump shows them.
std::string Col(const std::string& name) { return "SQL_COL_REF(-, CHAR_STRING " + name + ")"; }
// A table reference has three slots and a name fills them from the right, so a single name leaves
// the first two as "-". Rows with qualified names write the node out in full: S.U gives
// SQL_TABLE_REF(-, CHAR_STRING S, CHAR_STRING U), and A.B.C fills all three. The names are plain
// strings and are not resolved, so a table need not be declared anywhere in the program.
std::string Tab(const std::string& name) { return "SQL_TABLE_REF(-, -, CHAR_STRING " + name + ")"; }
// Unlike a table or column, a host variable is resolved as a COBOL item, hence the category
// data-name in the text. The helper is used bare where the grammar has no place for an indicator,
// as in PREPARE S FROM :A, EXECUTE IMMEDIATE :A and OPEN :A, and for the indicator itself. Where
// an indicator could follow, the dump has the SQL_IND_HOST_VAR around it even when none is
// written, and the rows use IHv.
std::string Hv(const std::string& name) {
  // The list holds the parts of the name in the order written, here a single one. For :W-REC.W-FLD
  // the rows spell out the list themselves, with NAME_USE W-REC before NAME_USE W-FLD, the record
  // first; the COBOL form of a reference has OF_IN_LIST in this place. The colon does not appear
  // in the plain dump.
  return "SQL_HOST_VAR_REF(NAMED_OBJ_USE[data-name](SQL_VAR_NAME_LIST(NAME_USE " + name + ")))";
}
// A host variable without an indicator.
std::string IHv(const std::string& name) { return "SQL_IND_HOST_VAR(" + Hv(name) + ", -)"; }

// The EXEC wrapper: SQL, other subsystems (their text kept as lines of words), SQL not parsed, the empty
// SQL statement, and EXEC blocks among data entries.
const GrammarCase kExecCases[] = {
    {"sql_empty", "", Sql(""), "STMT_EXEC_SQL", "STMT_EXEC_SQL(SQL_STMT__EMPTY)", "", 0},
    {"other_subsystem_lines", "", Stmts("EXEC DLI GU\n  SEGMENT(A) END-EXEC."), "STMT_EXEC",
     "STMT_EXEC(TOKEN_STRING \"DLI\", EX_EXEC_LINE_LIST(EX_EXEC_TOKEN_LIST(TOKEN_STRING \" \", TOKEN_STRING \"GU\"), "
     "EX_EXEC_TOKEN_LIST(TOKEN_STRING \"SEGMENT\", TOKEN_STRING \"(\", TOKEN_STRING \"A\", TOKEN_STRING \")\", "
     "TOKEN_STRING \" \")))",
     "", 0},
    // Nothing but the subsystem word: no lines (a blank on its line is a word of the line).
    {"other_subsystem_word_only", "", Stmts("EXEC DLI\nEND-EXEC."), "STMT_EXEC", "STMT_EXEC(TOKEN_STRING \"DLI\", -)",
     "", 0},
    // A line of blanks only is no line of the block: the line list stays empty.
    {"other_subsystem_word_and_blank", "", Stmts("EXEC DLI END-EXEC."), "STMT_EXEC", "STMT_EXEC(TOKEN_STRING \"DLI\", -)",
     "", 0},
    // EXEC starts a statement like a verb: it continues the statements of a conditional phrase.
    {"sql_in_conditional_phrase", "",
     Stmts("IF A = B EXEC SQL COMMIT END-EXEC EXEC SQL COMMIT END-EXEC ELSE EXEC SQL ROLLBACK END-EXEC END-IF."),
     "STMT_IF",
     "STMT_IF(CMP_EQ(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE "
     "B))), STMT_LIST(STMT_EXEC_SQL(SQL_STMT_COMMIT), STMT_EXEC_SQL(SQL_STMT_COMMIT)), "
     "EX_ELSE(STMT_LIST(STMT_EXEC_SQL(SQL_STMT_ROLLBACK))), EX_END_IF)",
     "", 0},
    {"sql_not_parsed", "-no-sql", Stmts("EXEC SQL COMMIT END-EXEC."), "STMT_EXEC",
     "STMT_EXEC(TOKEN_STRING \"SQL\", EX_EXEC_LINE_LIST(EX_EXEC_TOKEN_LIST(TOKEN_STRING \" \", TOKEN_STRING "
     "\"COMMIT\", TOKEN_STRING \" \")))",
     "", 0},
    {"sql_statement_of_other_kind", "", Sql("CREATE TABLE T (A INT)"), "-", "",
     "5:10: ERROR: syntax error. at token: keyword CREATE", 2},
    {"sql_end_of_file_inside", "", Unended("EXEC SQL COMMIT"), "-", "",
     "6:1: ERROR: Unexpected end-of-file within EXEC ... END-EXEC statement", 2},
    {"data_between_records", "",
     Data("01 R. 05 R1 PIC X.\nEXEC SQL BEGIN DECLARE SECTION END-EXEC.\n01 S PIC X.\nEXEC SQL END DECLARE SECTION "
          "END-EXEC\n01 T PIC X."),
     "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] R, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, DCAT_GROUP, 1, 0, 0, 0), DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(05, -, NAMED_OBJ_DEF[data-name] "
     "R1, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE))), "
     "STMT_EXEC_SQL_IN_DCL(SQL_STMT_BEGIN_DECLARE_SECTION), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] S, "
     "-, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 8), NULL_NODE), "
     "STMT_EXEC_SQL_IN_DCL(SQL_STMT_END_DECLARE_SECTION), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] T, -, "
     "DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 16), NULL_NODE)))",
     "", 0},
    {"data_other_subsystem", "", Data("EXEC DLI X END-EXEC."), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(STMT_EXEC_IN_DCL(TOKEN_STRING \"DLI\", "
     "EX_EXEC_LINE_LIST(EX_EXEC_TOKEN_LIST(TOKEN_STRING \" \", TOKEN_STRING \"X\", TOKEN_STRING \" \")))))",
     "", 0},
};

// No trial runs past END-EXEC: what follows a block that opened one (a parenthesised value or join) is read
// with the lexer switches of the grammar (FUNCTION, the context keywords of ACCEPT), in its own program, and
// the text of another subsystem stays with its block.
const GrammarCase kTrialCases[] = {
    {"parenthesised_value_then_function", kAnsi,
     Stmts("EXEC SQL DELETE FROM T WHERE (A) = 1 END-EXEC.\nMOVE FUNCTION UPPER-CASE (X) TO A."), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_EXEC_SQL(SQL_STMT_DELETE(SQL_FROM_TABLE(" + Tab("T") +
         "), SQL_WHERE(SQL_OP_EQ(SQL_OP_PARENS(" + Col("A") +
         "), 1)))))), SENTENCE(STMT_LIST(STMT_MOVE(INTR_FUNCTION(CHAR_STRING UPPER-CASE, "
         "OP_PARENS(FUNC_ARG_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X))))), "
         "IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)))))))",
     "", 0},
    {"parenthesised_value_then_context_keyword", kMf,
     Stmts("EXEC SQL DELETE FROM T WHERE (A) = 1 END-EXEC.\nACCEPT X FROM COMMAND-LINE."), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_EXEC_SQL(SQL_STMT_DELETE(SQL_FROM_TABLE(" + Tab("T") +
         "), SQL_WHERE(SQL_OP_EQ(SQL_OP_PARENS(" + Col("A") +
         "), 1)))))), "
         "SENTENCE(STMT_LIST(STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_"
         "USE X)), ACCP_FROM(IOF_COMMAND_LINE), -)), NULL_NODE, NULL_NODE, NULL_NODE))))",
     "", 0},
    {"join_in_from_then_context_keyword", kMf,
     Stmts("EXEC SQL DECLARE C CURSOR FOR SELECT K FROM (A INNER JOIN B ON A.K = B.K)\nEND-EXEC. ACCEPT X FROM "
           "COMMAND-LINE."),
     "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_EXEC_SQL(SQL_STMT_DECLARE_CURSOR(SQL_CURSOR_REF(CHAR_STRING C), NULL_NODE, "
     "NULL_NODE, NULL_NODE, NULL_NODE, SQL_DECL_CURSOR_STATIC(SQL_EXPR_SELECT(NULL_NODE, "
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" +
         Col("K") + ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(SQL_TABLE_EXPR(SQL_OP_JOIN(" + Tab("A") +
         ", NULL_NODE, SQL_JOIN_INNER, " + Tab("B") + ", SQL_JOIN_ON(SQL_OP_EQ(SQL_COL_REF(" + Tab("A") +
         ", CHAR_STRING K), SQL_COL_REF(" + Tab("B") +
         ", CHAR_STRING K))))), NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE), NULL_NODE, NULL_NODE, NULL_NODE))))), "
         "SENTENCE(STMT_LIST(STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_"
         "USE X)), ACCP_FROM(IOF_COMMAND_LINE), -)), NULL_NODE, NULL_NODE, NULL_NODE))))",
     "", 0},
    {"parenthesised_join_in_from_then_context_keyword", kMf,
     Stmts("EXEC SQL DECLARE C CURSOR FOR SELECT K FROM ((A INNER JOIN B ON A.K = B.K))\nEND-EXEC. ACCEPT X FROM "
           "COMMAND-LINE."),
     "SQL_TABLE_REF_LIST",
     "SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(SQL_TABLE_EXPR(SQL_OP_PARENS(SQL_OP_JOIN(" + Tab("A") +
         ", NULL_NODE, SQL_JOIN_INNER, " + Tab("B") + ", SQL_JOIN_ON(SQL_OP_EQ(SQL_COL_REF(" + Tab("A") +
         ", CHAR_STRING K), SQL_COL_REF(" + Tab("B") + ", CHAR_STRING K)))))), NULL_NODE))",
     "", 0},
    {"parenthesised_join_then_context_keyword", kMf,
     Stmts("EXEC SQL DECLARE C CURSOR FOR (A INNER JOIN B ON A.K = B.K) END-EXEC.\nACCEPT X FROM COMMAND-LINE."),
     "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_OP_PARENS(SQL_OP_JOIN(" + Tab("A") + ", NULL_NODE, SQL_JOIN_INNER, " + Tab("B") +
         ", SQL_JOIN_ON(SQL_OP_EQ(SQL_COL_REF(" + Tab("A") + ", CHAR_STRING K), SQL_COL_REF(" + Tab("B") +
         ", CHAR_STRING K))))), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"second_program_after_block", kAnsiFixed, kTwoPrograms, "programs", "T1 END T1, T2 END T2", "", 0},
    {"two_blocks_read_in_one_trial", "",
     Stmts("MOVE A (W-IND (1)) TO B EXEC DLI GU ONE END-EXEC EXEC DLI GU TWO END-EXEC."), "STMT_LIST",
     "STMT_LIST(STMT_MOVE(TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)), "
     "SUBSCRIPT_LIST(TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE W-IND)), SUBSCRIPT_LIST(1)))), "
     "IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B)))), STMT_EXEC(TOKEN_STRING \"DLI\", "
     "EX_EXEC_LINE_LIST(EX_EXEC_TOKEN_LIST(TOKEN_STRING \" \", TOKEN_STRING \"GU\", TOKEN_STRING \" \", TOKEN_STRING "
     "\"ONE\", TOKEN_STRING \" \"))), STMT_EXEC(TOKEN_STRING \"DLI\", "
     "EX_EXEC_LINE_LIST(EX_EXEC_TOKEN_LIST(TOKEN_STRING \" \", TOKEN_STRING \"GU\", TOKEN_STRING \" \", TOKEN_STRING "
     "\"TWO\", TOKEN_STRING \" \"))))",
     "", 0},
};

// Declare sections, WHENEVER, DECLARE TABLE, connections, settings and transactions.
const GrammarCase kDeclarationCases[] = {
    {"begin_declare_section", "", Sql("BEGIN DECLARE SECTION"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_BEGIN_DECLARE_SECTION)", "", 0},
    {"end_declare_section", "", Sql("END DECLARE SECTION"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_END_DECLARE_SECTION)", "", 0},
    {"whenever_goto_colon", "", Sql("WHENEVER SQLERROR GO TO :P1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_WHENEVER(SQL_ERR_SQLERROR, SQL_ACT_GOTO(NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE "
     "P1)))))",
     "", 0},
    {"whenever_goto_word", "", Sql("WHENEVER SQLERROR GOTO P1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_WHENEVER(SQL_ERR_SQLERROR, SQL_ACT_GOTO(NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE "
     "P1)))))",
     "", 0},
    {"whenever_perform", "", Sql("WHENEVER SQLWARNING PERFORM P2"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_WHENEVER(SQL_ERR_SQLWARNING, SQL_ACT_PERFORM(NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE "
     "P2)))))",
     "", 0},
    {"whenever_not_found_continue", "", Sql("WHENEVER NOT FOUND CONTINUE"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_WHENEVER(SQL_ERR_NOT_FOUND, SQL_ACT_CONTINUE))", "", 0},
    {"whenever_undefined_procedure", "", Sql("WHENEVER SQLERROR GO TO P9"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_WHENEVER(SQL_ERR_SQLERROR, SQL_ACT_GOTO(NAMED_OBJ_USE[proc-name?](OF_IN_LIST(NAME_USE "
     "P9)))))",
     "5:34: ERROR: Object named 'P9' is not defined (1 error per name)", 2},
    {"declare_table", "", Sql("DECLARE A.B.T1 TABLE (X DECIMAL, W VARCHAR(10) NOT NULL WITH DEFAULT)"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DECLARE_TABLE(SQL_TABLE_REF(CHAR_STRING A, CHAR_STRING B, CHAR_STRING T1), "
     "SQL_COL_DEF_LIST(SQL_COL_DEF(CHAR_STRING X, SQL_TYPE_DECIMAL(-, -), NULL_NODE), SQL_COL_DEF(CHAR_STRING W, "
     "SQL_TYPE_VARCHAR(10), SQL_CONSTR_NOT_NULL_DEFAULT))))",
     "", 0},
    {"declare_table_constraints", "",
     Sql("DECLARE T TABLE (K INT PRIMARY KEY, U INT UNIQUE, N INT NOT NULL, C INT CHECK (C > 0))"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DECLARE_TABLE(" + Tab("T") +
         ", SQL_COL_DEF_LIST(SQL_COL_DEF(CHAR_STRING K, SQL_TYPE_INT, SQL_CONSTR_PRIMARY_KEY), SQL_COL_DEF(CHAR_STRING "
         "U, SQL_TYPE_INT, SQL_CONSTR_UNIQUE), SQL_COL_DEF(CHAR_STRING N, SQL_TYPE_INT, SQL_CONSTR_NOT_NULL), "
         "SQL_COL_DEF(CHAR_STRING C, SQL_TYPE_INT, SQL_CONSTR_CHECK(SQL_OP_GT(" +
         Col("C") + ", 0))))))",
     "", 0},
    {"declare_table_two_constraints", "", Sql("DECLARE T TABLE (K INT NOT NULL UNIQUE)"), "-", "",
     "5:42: ERROR: syntax error. at token: keyword UNIQUE", 2},
    {"connect_full", "", Sql("CONNECT TO 'SRV' AS 'C1' USER 'U'"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_CONNECT(SQL_SERVER_SPEC('SRV', SQL_CONNECT_AS('C1'), SQL_CONNECT_USER('U'))))", "", 0},
    {"set_connection_name", "", Sql("SET CONNECTION C1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SET_CONNECTION(SQL_SERVER_SPEC(CHAR_STRING C1, NULL_NODE, NULL_NODE)))", "", 0},
    {"connect_without_to", "", Sql("CONNECT 'SRV'"), "-", "",
     "5:18: ERROR: syntax error. at token: string-literal 'SRV'", 2},
    {"disconnect_targets", "",
     Stmts(
         "EXEC SQL DISCONNECT ALL END-EXEC EXEC SQL DISCONNECT DEFAULT END-EXEC EXEC SQL DISCONNECT CURRENT END-EXEC."),
     "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_DISCONNECT(SQL_SERVER_ALL)), "
     "STMT_EXEC_SQL(SQL_STMT_DISCONNECT(SQL_SERVER_DEFAULT)), STMT_EXEC_SQL(SQL_STMT_DISCONNECT(SQL_SERVER_CURRENT)))",
     "", 0},
    {"disconnect_to", "", Sql("DISCONNECT TO C1"), "-", "", "5:21: ERROR: syntax error. at token: keyword TO", 2},
    {"set_schema_user", "", Sql("SET SCHEMA USER"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SET_SCHEMA(SQL_SF_CURRENT_USER))", "", 0},
    {"set_names_literal", "", Sql("SET NAMES 'LATIN1'"), "STMT_EXEC_SQL", "STMT_EXEC_SQL(SQL_STMT_SET_NAMES('LATIN1'))",
     "", 0},
    {"set_catalog_and_session", "",
     Stmts("EXEC SQL SET CATALOG C END-EXEC EXEC SQL SET SESSION AUTHORIZATION 'U' END-EXEC."), "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_SET_CATALOG(CHAR_STRING C)), STMT_EXEC_SQL(SQL_STMT_SET_SESSION_AUTH('U')))", "",
     0},
    {"set_concurrency_readonly", "", Sql("SET CONCURRENCY READONLY"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SET_CONCURRENCY(SQL_CONC_READONLY))", "", 0},
    {"set_concurrency_read_only", "", Sql("SET CONCURRENCY READ ONLY"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SET_CONCURRENCY(SQL_CONC_READONLY))", "", 0},
    {"set_concurrency_others", "",
     Stmts("EXEC SQL SET CONCURRENCY LOCKCC END-EXEC EXEC SQL SET CONCURRENCY OPTCC END-EXEC EXEC SQL SET CONCURRENCY "
           "OPTCCVAL END-EXEC."),
     "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_SET_CONCURRENCY(SQL_CONC_LOCKCC)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_CONCURRENCY(SQL_CONC_OPTCC)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_CONCURRENCY(SQL_CONC_OPTCCVAL)))",
     "", 0},
    {"set_isolation_with_level", "", Sql("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SET_TRN_ISOLATION(SQL_TIL_READ_COMMITTED))", "", 0},
    {"set_isolation_without_level", "", Sql("SET TRANSACTION ISOLATION READ COMMITTED"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SET_TRN_ISOLATION(SQL_TIL_READ_COMMITTED))", "", 0},
    {"set_isolation_levels", "",
     Stmts("EXEC SQL SET TRANSACTION ISOLATION READ UNCOMMITTED END-EXEC EXEC SQL SET TRANSACTION ISOLATION REPEATABLE "
           "READ END-EXEC EXEC SQL SET TRANSACTION ISOLATION SERIALIZABLE END-EXEC."),
     "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_SET_TRN_ISOLATION(SQL_TIL_READ_UNCOMMITTED)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_TRN_ISOLATION(SQL_TIL_REPEATABLE_READ)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_TRN_ISOLATION(SQL_TIL_SERIALIZABLE)))",
     "", 0},
    {"set_switches", "",
     Stmts("EXEC SQL SET AUTOCOMMIT ON END-EXEC EXEC SQL SET AUTOCOMMIT OFF END-EXEC EXEC SQL SET CURSORTYPE "
           "CUR_BROWSE END-EXEC EXEC SQL SET CURSORTYPE CUR_STANDARD END-EXEC."),
     "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_SET_AUTOCOMMIT(SQL_FLAG_ON)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_AUTOCOMMIT(SQL_FLAG_OFF)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_CURSORTYPE(SQL_CURSORTYPE_BROWSE)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_CURSORTYPE(SQL_CURSORTYPE_STANDARD)))",
     "", 0},
    {"set_scroll_options", "",
     Stmts("EXEC SQL SET SCROLLOPTION DYNAMIC END-EXEC EXEC SQL SET SCROLLOPTION FAST FORWARD END-EXEC EXEC SQL SET "
           "SCROLLOPTION FORWARD END-EXEC EXEC SQL SET SCROLLOPTION KEYSET END-EXEC."),
     "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_SET_SCROLL_OPTION(SQL_SCROLLOPT_DYNAMIC)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_SCROLL_OPTION(SQL_SCROLLOPT_FASTFORWARD)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_SCROLL_OPTION(SQL_SCROLLOPT_FORWARD)), "
     "STMT_EXEC_SQL(SQL_STMT_SET_SCROLL_OPTION(SQL_SCROLLOPT_KEYSET)))",
     "", 0},
    {"transactions", "",
     Stmts("EXEC SQL COMMIT END-EXEC EXEC SQL COMMIT TRANSACTION END-EXEC EXEC SQL ROLLBACK END-EXEC EXEC SQL ROLLBACK "
           "TRANSACTION END-EXEC EXEC SQL BEGIN TRANSACTION END-EXEC EXEC SQL END TRANSACTION END-EXEC."),
     "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_COMMIT), STMT_EXEC_SQL(SQL_STMT_COMMIT), STMT_EXEC_SQL(SQL_STMT_ROLLBACK), "
     "STMT_EXEC_SQL(SQL_STMT_ROLLBACK), STMT_EXEC_SQL(SQL_STMT_BEGIN_TRANSACTION), "
     "STMT_EXEC_SQL(SQL_STMT_END_TRANSACTION))",
     "", 0},
    {"commit_work", "", Sql("COMMIT WORK"), "-", "", "5:17: ERROR: syntax error. at token: keyword WORK", 2},
};

// SELECT INTO, INSERT, DELETE, UPDATE and the cursor statements.
const GrammarCase kDataCases[] = {
    {"select_into_indicators", "",
     Sql("SELECT DISTINCT A, B INTO :A :W-IND, :B INDICATOR :W-IND FROM T1, T2 X, T3 AS Y WHERE A = 1 GROUP BY A, B "
         "HAVING COUNT(*) > 1 ORDER BY A"),
     "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SELECT(SQL_QUAL_DISTINCT, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" + Col("A") +
         "), SQL_SEL_ITEM_EXPR(" + Col("B") + ")), SQL_INTO_VARS(SQL_IND_HOST_VAR_LIST(SQL_IND_HOST_VAR(" + Hv("A") +
         ", " + Hv("W-IND") + "), SQL_IND_HOST_VAR(" + Hv("B") + ", " + Hv("W-IND") +
         "))), SQL_FROM(SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("T1") + ", NULL_NODE), SQL_TABLE_REF_ITEM(" +
         Tab("T2") + ", SQL_RANGE_VAR_DEF(CHAR_STRING X)), SQL_TABLE_REF_ITEM(" + Tab("T3") +
         ", SQL_RANGE_VAR_DEF(CHAR_STRING Y)))), SQL_WHERE(SQL_OP_EQ(" + Col("A") +
         ", 1)), SQL_SEL_GROUP_BY(SQL_COL_REF_LIST(" + Col("A") + ", " + Col("B") +
         ")), SQL_SEL_HAVING(SQL_OP_GT(SQL_AF_COUNT_STAR, 1)), SQL_ORDER_BY(SQL_ORDER_ITEM_LIST(SQL_ORDER_ITEM(" +
         Col("A") + ", NULL_NODE)))))",
     "", 0},
    {"select_without_from", "", Sql("SELECT 1 INTO :A"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SELECT(NULL_NODE, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(1)), "
     "SQL_INTO_VARS(SQL_IND_HOST_VAR_LIST(" +
         IHv("A") + ")), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"select_without_into", "", Sql("SELECT A FROM T"), "-", "", "5:19: ERROR: syntax error. at token: keyword FROM", 2},
    {"insert_columns_values", "", Sql("INSERT INTO T (A, B) VALUES (1, :X)"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_INSERT(" + Tab("T") + ", SQL_INSERT_COLS(SQL_OP_PARENS(SQL_COL_REF_LIST(" + Col("A") +
         ", " + Col("B") + ")), SQL_EXPR_LIST(1, " + IHv("X") + "))))",
     "", 0},
    {"insert_values_only", "", Sql("INSERT INTO T VALUES (1)"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_INSERT(" + Tab("T") + ", SQL_INSERT_COLS(NULL_NODE, SQL_EXPR_LIST(1))))", "", 0},
    {"insert_default_values", "", Sql("INSERT INTO T DEFAULT VALUES"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_INSERT(" + Tab("T") + ", SQL_DEFAULT_VALUES))", "", 0},
    {"insert_query", "", Sql("INSERT INTO T SELECT A FROM U"), "-", "",
     "5:24: ERROR: syntax error. at token: keyword SELECT", 2},
    {"delete_nothing", "", Sql("DELETE"), "STMT_EXEC_SQL", "STMT_EXEC_SQL(SQL_STMT_DELETE(NULL_NODE, NULL_NODE))", "",
     0},
    {"delete_table", "", Sql("DELETE T"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DELETE(SQL_FROM_TABLE(" + Tab("T") + "), NULL_NODE))", "", 0},
    {"delete_from_table", "", Sql("DELETE FROM T WHERE A = 1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DELETE(SQL_FROM_TABLE(" + Tab("T") + "), SQL_WHERE(SQL_OP_EQ(" + Col("A") + ", 1))))", "",
     0},
    {"delete_current_of", "", Sql("DELETE WHERE CURRENT OF CUR1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DELETE_CURSOR(NULL_NODE, SQL_CURSOR_REF(CHAR_STRING CUR1)))", "", 0},
    {"update_searched", "", Sql("UPDATE T SET A = 1, B = :B WHERE A = 2"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_UPDATE(" + Tab("T") + ", SQL_UPDATE_ASSIGN_LIST(SQL_UPDATE_ASSIGN(" + Col("A") +
         ", 1), SQL_UPDATE_ASSIGN(" + Col("B") + ", " + IHv("B") + ")), SQL_WHERE(SQL_OP_EQ(" + Col("A") + ", 2))))",
     "", 0},
    {"update_current_of", "", Sql("UPDATE SET A = 1 WHERE CURRENT OF CUR1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_UPDATE_CURSOR(NULL_NODE, SQL_UPDATE_ASSIGN_LIST(SQL_UPDATE_ASSIGN(" + Col("A") +
         ", 1)), SQL_CURSOR_REF(CHAR_STRING CUR1)))",
     "", 0},
    {"declare_cursor_all_slots", "",
     Sql("DECLARE CUR1 INSENSITIVE SCROLL CURSOR WITH HOLD WITH RETURN FOR SELECT A FROM T ORDER BY A FOR UPDATE OF A, "
         "B OPTIMIZE FOR 5 ROWS"),
     "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DECLARE_CURSOR(SQL_CURSOR_REF(CHAR_STRING CUR1), SQL_DECL_INSENSITIVE, SQL_DECL_SCROLL, "
     "SQL_DECL_WHOLD, SQL_DECL_WRETURN, SQL_DECL_CURSOR_STATIC(SQL_EXPR_SELECT(NULL_NODE, "
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" +
         Col("A") + ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("T") +
         ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE), SQL_ORDER_BY(SQL_ORDER_ITEM_LIST(SQL_ORDER_ITEM(" +
         Col("A") + ", NULL_NODE))), SQL_DECL_FOR(SQL_DECL_ACC_UPDATE(SQL_DECL_ACC_UPDATE_OF(SQL_COL_REF_LIST(" +
         Col("A") + ", " + Col("B") + ")))), SQL_OPTIMIZE_FOR(5))))",
     "", 0},
    {"declare_cursor_wrong_order", "", Sql("DECLARE CUR1 SCROLL INSENSITIVE CURSOR FOR SELECT A FROM T"), "-", "",
     "5:30: ERROR: syntax error. at token: keyword INSENSITIVE", 2},
    {"declare_cursor_dynamic", "", Sql("DECLARE CUR1 CURSOR FOR S1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DECLARE_CURSOR(SQL_CURSOR_REF(CHAR_STRING CUR1), NULL_NODE, NULL_NODE, NULL_NODE, "
     "NULL_NODE, SQL_DECL_CURSOR_DYNAMIC(SQL_PREPPED_REF(CHAR_STRING S1))))",
     "", 0},
    {"declare_cursor_dynamic_host", "", Sql("DECLARE CUR1 CURSOR FOR :X"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DECLARE_CURSOR(SQL_CURSOR_REF(CHAR_STRING CUR1), NULL_NODE, NULL_NODE, NULL_NODE, "
     "NULL_NODE, SQL_DECL_CURSOR_DYNAMIC(SQL_PREPPED_REF(" +
         Hv("X") + "))))",
     "", 0},
    {"cursor_read_only", "", Sql("DECLARE C CURSOR FOR SELECT A FROM T FOR READ ONLY"), "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_EXPR_SELECT(NULL_NODE, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" + Col("A") +
         ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("T") +
         ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE), NULL_NODE, SQL_DECL_FOR(SQL_DECL_ACC_READONLY), NULL_NODE)",
     "", 0},
    {"cursor_fetch_only", "", Sql("DECLARE C CURSOR FOR SELECT A FROM T FOR FETCH ONLY"), "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_EXPR_SELECT(NULL_NODE, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" + Col("A") +
         ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("T") +
         ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE), NULL_NODE, SQL_DECL_FOR(SQL_DECL_ACC_READONLY), NULL_NODE)",
     "", 0},
    {"cursor_for_update", "", Sql("DECLARE C CURSOR FOR SELECT A FROM T FOR UPDATE OPTIMIZE FOR 1 ROW"),
     "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_EXPR_SELECT(NULL_NODE, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" + Col("A") +
         ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("T") +
         ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE), NULL_NODE, SQL_DECL_FOR(SQL_DECL_ACC_UPDATE(NULL_NODE)), "
         "SQL_OPTIMIZE_FOR(1))",
     "", 0},
    {"fetch_plain", "", Sql("FETCH CUR1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_FETCH_CURSOR(NULL_NODE, SQL_CURSOR_REF(CHAR_STRING CUR1), NULL_NODE))", "", 0},
    {"fetch_next_into", "", Sql("FETCH NEXT FROM CUR1 INTO :A"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_FETCH_CURSOR(SQL_ROWSEL_NEXT, SQL_CURSOR_REF(CHAR_STRING CUR1), "
     "SQL_INTO_VARS(SQL_IND_HOST_VAR_LIST(" +
         IHv("A") + "))))",
     "", 0},
    {"fetch_orientations", "",
     Stmts("EXEC SQL FETCH PRIOR C END-EXEC EXEC SQL FETCH FIRST C END-EXEC EXEC SQL FETCH LAST C END-EXEC EXEC SQL "
           "FETCH ABSOLUTE 3 C END-EXEC EXEC SQL FETCH RELATIVE 2 FROM C INTO SQL DESCRIPTOR D END-EXEC."),
     "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_FETCH_CURSOR(SQL_ROWSEL_PRIOR, SQL_CURSOR_REF(CHAR_STRING C), NULL_NODE)), "
     "STMT_EXEC_SQL(SQL_STMT_FETCH_CURSOR(SQL_ROWSEL_FIRST, SQL_CURSOR_REF(CHAR_STRING C), NULL_NODE)), "
     "STMT_EXEC_SQL(SQL_STMT_FETCH_CURSOR(SQL_ROWSEL_LAST, SQL_CURSOR_REF(CHAR_STRING C), NULL_NODE)), "
     "STMT_EXEC_SQL(SQL_STMT_FETCH_CURSOR(SQL_ROWSEL_ABSOLUTE(3), SQL_CURSOR_REF(CHAR_STRING C), NULL_NODE)), "
     "STMT_EXEC_SQL(SQL_STMT_FETCH_CURSOR(SQL_ROWSEL_RELATIVE(2), SQL_CURSOR_REF(CHAR_STRING C), "
     "SQL_INTO_DESCR(SQL_DESCR_REF(CHAR_STRING D)))))",
     "", 0},
    {"fetch_relative_host", "", Sql("FETCH RELATIVE :A C"), "-", "", "5:25: ERROR: syntax error. at token: :", 2},
    {"open_host_cursor_descriptor", "", Sql("OPEN :A USING SQL DESCRIPTOR D"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_OPEN_CURSOR(SQL_CURSOR_REF(" + Hv("A") +
         "), SQL_USING_DESCR(SQL_DESCR_REF(CHAR_STRING D))))",
     "", 0},
    {"open_using_close", "", Stmts("EXEC SQL OPEN C USING :A, :B END-EXEC EXEC SQL CLOSE C END-EXEC."), "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_OPEN_CURSOR(SQL_CURSOR_REF(CHAR_STRING C), "
     "SQL_USING_VARS(SQL_IND_HOST_VAR_LIST(" +
         IHv("A") + ", " + IHv("B") + ")))), STMT_EXEC_SQL(SQL_STMT_CLOSE_CURSOR(SQL_CURSOR_REF(CHAR_STRING C))))",
     "", 0},
};

// Dynamic SQL and descriptors.
const GrammarCase kDynamicCases[] = {
    {"describe", "", Sql("DESCRIBE S USING SQL DESCRIPTOR D"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DESCRIBE_OUTPUT(SQL_PREPPED_REF(CHAR_STRING S), SQL_DESCR_REF(CHAR_STRING D)))", "", 0},
    {"describe_output", "", Sql("DESCRIBE OUTPUT S USING SQL DESCRIPTOR D"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DESCRIBE_OUTPUT(SQL_PREPPED_REF(CHAR_STRING S), SQL_DESCR_REF(CHAR_STRING D)))", "", 0},
    {"describe_input", "", Sql("DESCRIBE INPUT :A USING SQL DESCRIPTOR 1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_DESCRIBE_INPUT(SQL_PREPPED_REF(" + Hv("A") + "), SQL_DESCR_REF(1)))", "", 0},
    {"allocate_descriptor_literal", "", Sql("ALLOCATE DESCRIPTOR 'D1'"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_ALLOCATE_DESCRIPTOR(SQL_DESCR_REF('D1')))", "", 0},
    {"allocate_descriptor_name", "", Sql("ALLOCATE DESCRIPTOR D1"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_ALLOCATE_DESCRIPTOR(SQL_DESCR_REF(CHAR_STRING D1)))", "", 0},
    {"allocate_cursor_deallocate", "",
     Stmts("EXEC SQL ALLOCATE C CURSOR FOR S END-EXEC EXEC SQL DEALLOCATE DESCRIPTOR D END-EXEC EXEC SQL DEALLOCATE "
           "PREPARE S END-EXEC."),
     "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_ALLOCATE_CURSOR(SQL_CURSOR_REF(CHAR_STRING C), SQL_PREPPED_REF(CHAR_STRING "
     "S))), STMT_EXEC_SQL(SQL_STMT_DEALLOCATE_DESCRIPTOR(SQL_DESCR_REF(CHAR_STRING D))), "
     "STMT_EXEC_SQL(SQL_STMT_DEALLOCATE_PREPARE(SQL_PREPPED_REF(CHAR_STRING S))))",
     "", 0},
    {"execute_using_descriptor", "", Sql("EXECUTE S USING SQL DESCRIPTOR D"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_EXECUTE_PREPARED(SQL_PREPPED_REF(CHAR_STRING S), NULL_NODE, "
     "SQL_USING_DESCR(SQL_DESCR_REF(CHAR_STRING D))))",
     "", 0},
    {"execute_into_using", "", Sql("EXECUTE S INTO :A USING :B"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_EXECUTE_PREPARED(SQL_PREPPED_REF(CHAR_STRING S), SQL_INTO_VARS(SQL_IND_HOST_VAR_LIST(" +
         IHv("A") + ")), SQL_USING_VARS(SQL_IND_HOST_VAR_LIST(" + IHv("B") + "))))",
     "", 0},
    {"execute_immediate", "", Sql("EXECUTE IMMEDIATE :A"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_EXECUTE_IMMEDIATE(" + Hv("A") + "))", "", 0},
    {"execute_immediate_literal", "", Sql("EXECUTE IMMEDIATE 'DELETE FROM T'"), "-", "",
     "5:28: ERROR: syntax error. at token: string-literal 'DELETE FROM T'", 2},
    {"prepare", "", Sql("PREPARE S FROM :A"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_PREPARE(SQL_PREPPED_REF(CHAR_STRING S), " + Hv("A") + "))", "", 0},
    {"prepare_literal", "", Sql("PREPARE S FROM 'DELETE FROM T'"), "-", "",
     "5:25: ERROR: syntax error. at token: string-literal 'DELETE FROM T'", 2},
    {"get_descriptor_count", "", Sql("GET DESCRIPTOR D :A = COUNT"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_GET_DESCRIPTOR(SQL_DESCR_REF(CHAR_STRING D), SQL_GET_COUNT(" + IHv("A") + ")))", "", 0},
    {"get_descriptor_value", "", Sql("GET DESCRIPTOR D VALUE 1 :A :B = DATA, :X = TYPE"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_GET_DESCRIPTOR(SQL_DESCR_REF(CHAR_STRING D), SQL_GET_VALUES(1, "
     "SQL_GET_ASSIGN_LIST(SQL_GET_ASSIGN(SQL_IND_HOST_VAR(" +
         Hv("A") + ", " + Hv("B") + "), CHAR_STRING DATA), SQL_GET_ASSIGN(" + IHv("X") + ", CHAR_STRING TYPE)))))",
     "", 0},
    {"get_descriptor_keyword_field", "", Sql("GET DESCRIPTOR D VALUE 2 :B = INDICATOR"), "-", "",
     "5:40: ERROR: syntax error. at token: keyword INDICATOR", 2},
    {"set_descriptor_value", "", Sql("SET DESCRIPTOR D VALUE 1 DATA = 'X', LENGTH = 5"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SET_DESCRIPTOR(SQL_DESCR_REF(CHAR_STRING D), SQL_SET_VALUES(1, "
     "SQL_SET_ASSIGN_LIST(SQL_SET_ASSIGN(CHAR_STRING DATA, 'X'), SQL_SET_ASSIGN(CHAR_STRING LENGTH, 5)))))",
     "", 0},
    {"set_descriptor_count", "", Sql("SET DESCRIPTOR D :A = COUNT"), "STMT_EXEC_SQL",
     "STMT_EXEC_SQL(SQL_STMT_SET_DESCRIPTOR(SQL_DESCR_REF(CHAR_STRING D), SQL_SET_COUNT(" + IHv("A") + ")))", "", 0},
    {"set_descriptor_host_value", "", Sql("SET DESCRIPTOR D VALUE 1 DATA = :A"), "-", "",
     "5:42: ERROR: syntax error. at token: :", 2},
};

// Query expressions: joins, set operations, VALUES, the select list and the clauses.
const GrammarCase kQueryCases[] = {
    {"from_list_in_query", "", Sql("DECLARE C CURSOR FOR SELECT A FROM T1, T2 X, T3 AS Y"), "SQL_EXPR_SELECT",
     "SQL_EXPR_SELECT(NULL_NODE, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" + Col("A") +
         ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("T1") + ", NULL_NODE), SQL_TABLE_REF_ITEM(" + Tab("T2") +
         ", SQL_RANGE_VAR_DEF(CHAR_STRING X)), SQL_TABLE_REF_ITEM(" + Tab("T3") +
         ", SQL_RANGE_VAR_DEF(CHAR_STRING Y))), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"join_in_from", "", Sql("DECLARE C CURSOR FOR SELECT A FROM (T1 INNER JOIN T2 ON P = Q)"), "SQL_TABLE_REF_LIST",
     "SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(SQL_TABLE_EXPR(SQL_OP_JOIN(" + Tab("T1") + ", NULL_NODE, SQL_JOIN_INNER, " +
         Tab("T2") + ", SQL_JOIN_ON(SQL_OP_EQ(" + Col("P") + ", " + Col("Q") + ")))), NULL_NODE))",
     "", 0},
    {"join_in_from_unparenthesised", "", Sql("DECLARE C CURSOR FOR SELECT A FROM T1 INNER JOIN T2 ON P = Q"), "-", "",
     "5:48: ERROR: syntax error. at token: keyword INNER", 2},
    {"natural_left_outer_join", "", Sql("DECLARE C CURSOR FOR T1 NATURAL LEFT OUTER JOIN T2"), "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_OP_JOIN(" + Tab("T1") + ", SQL_JOIN_NATURAL, SQL_JOIN_LEFT_OUTER, " + Tab("T2") +
         ", NULL_NODE), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"join_types", "",
     Sql("DECLARE C CURSOR FOR SELECT A FROM (T1 LEFT JOIN T2 USING (K)), (T3 RIGHT JOIN T4), (T5 RIGHT OUTER JOIN "
         "T6), (T7 UNION JOIN T8), (T9 CROSS JOIN T0)"),
     "SQL_TABLE_REF_LIST",
     "SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(SQL_TABLE_EXPR(SQL_OP_JOIN(" + Tab("T1") + ", NULL_NODE, SQL_JOIN_LEFT, " +
         Tab("T2") + ", SQL_JOIN_USING(SQL_COL_REF_LIST(" + Col("K") +
         ")))), NULL_NODE), SQL_TABLE_REF_ITEM(SQL_TABLE_EXPR(SQL_OP_JOIN(" + Tab("T3") +
         ", NULL_NODE, SQL_JOIN_RIGHT, " + Tab("T4") +
         ", NULL_NODE)), NULL_NODE), SQL_TABLE_REF_ITEM(SQL_TABLE_EXPR(SQL_OP_JOIN(" + Tab("T5") +
         ", NULL_NODE, SQL_JOIN_RIGHT_OUTER, " + Tab("T6") +
         ", NULL_NODE)), NULL_NODE), SQL_TABLE_REF_ITEM(SQL_TABLE_EXPR(SQL_OP_JOIN(" + Tab("T7") +
         ", NULL_NODE, SQL_JOIN_UNION, " + Tab("T8") +
         ", NULL_NODE)), NULL_NODE), SQL_TABLE_REF_ITEM(SQL_TABLE_EXPR(SQL_OP_CROSS_JOIN(" + Tab("T9") + ", " +
         Tab("T0") + ")), NULL_NODE))",
     "", 0},
    {"join_without_type", "", Sql("DECLARE C CURSOR FOR T1 JOIN T2"), "-", "",
     "5:34: ERROR: syntax error. at token: keyword JOIN", 2},
    {"parenthesised_join_joined", "", Sql("DECLARE C CURSOR FOR (T1 INNER JOIN T2) INNER JOIN T3"),
     "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_OP_JOIN(SQL_TABLE_EXPR(SQL_OP_JOIN(" + Tab("T1") + ", NULL_NODE, SQL_JOIN_INNER, " +
         Tab("T2") + ", NULL_NODE)), NULL_NODE, SQL_JOIN_INNER, " + Tab("T3") +
         ", NULL_NODE), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"parenthesised_join", "", Sql("DECLARE C CURSOR FOR (T1 INNER JOIN T2)"), "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_OP_PARENS(SQL_OP_JOIN(" + Tab("T1") + ", NULL_NODE, SQL_JOIN_INNER, " + Tab("T2") +
         ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"union_chain", "", Sql("DECLARE C CURSOR FOR TABLE A UNION TABLE B UNION TABLE C"), "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_OP_UNION(SQL_OP_UNION(SQL_OP_TABLE(" + Tab("A") +
         "), NULL_NODE, NULL_NODE, SQL_OP_TABLE(" + Tab("B") + ")), NULL_NODE, NULL_NODE, SQL_OP_TABLE(" + Tab("C") +
         ")), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"union_intersect", "", Sql("DECLARE C CURSOR FOR TABLE A UNION TABLE B INTERSECT TABLE C"),
     "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_OP_UNION(SQL_OP_TABLE(" + Tab("A") +
         "), NULL_NODE, NULL_NODE, SQL_OP_INTERSECT(SQL_OP_TABLE(" + Tab("B") +
         "), NULL_NODE, NULL_NODE, SQL_OP_TABLE(" + Tab("C") + "))), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"union_all_corresponding_by", "", Sql("DECLARE C CURSOR FOR TABLE A UNION ALL CORRESPONDING BY (X, Y) TABLE B"),
     "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_OP_UNION(SQL_OP_TABLE(" + Tab("A") +
         "), SQL_ALL, SQL_CORRESPONDING(SQL_CORRESP_BY(SQL_COL_REF_LIST(" + Col("X") + ", " + Col("Y") +
         "))), SQL_OP_TABLE(" + Tab("B") + ")), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"except_corresponding", "", Sql("DECLARE C CURSOR FOR TABLE A EXCEPT CORRESPONDING TABLE B"),
     "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_OP_EXCEPT(SQL_OP_TABLE(" + Tab("A") +
         "), NULL_NODE, SQL_CORRESPONDING(NULL_NODE), SQL_OP_TABLE(" + Tab("B") +
         ")), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"values_rows", "", Sql("DECLARE C CURSOR FOR VALUES (1, 2), 3, (4)"), "SQL_DECL_CURSOR_STATIC",
     "SQL_DECL_CURSOR_STATIC(SQL_OP_VALUES(SQL_ROW_CONSTRUCTOR_LIST(SQL_ROW_CONSTRUCTOR(SQL_EXPR_LIST(1, 2)), "
     "SQL_ROW_CONSTRUCTOR(SQL_EXPR_LIST(3)), SQL_ROW_CONSTRUCTOR(SQL_EXPR_LIST(SQL_OP_PARENS(4))))), NULL_NODE, "
     "NULL_NODE, NULL_NODE)",
     "", 0},
    {"values_subquery_row", "", Sql("DECLARE C CURSOR FOR VALUES (SELECT A FROM T)"), "SQL_OP_VALUES",
     "SQL_OP_VALUES(SQL_ROW_CONSTRUCTOR_LIST(SQL_ROW_CONSTRUCTOR(SQL_EXPR_SELECT(NULL_NODE, "
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" +
         Col("A") + ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("T") +
         ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE))))",
     "", 0},
    {"order_by_number_and_column", "", Sql("DECLARE C CURSOR FOR TABLE T ORDER BY 2 DESC, C ASC, D"), "SQL_ORDER_BY",
     "SQL_ORDER_BY(SQL_ORDER_ITEM_LIST(SQL_ORDER_ITEM(2, SQL_ORDER_DESC), SQL_ORDER_ITEM(" + Col("C") +
         ", SQL_ORDER_ASC), SQL_ORDER_ITEM(" + Col("D") + ", NULL_NODE)))",
     "", 0},
    {"select_table_star", "", Sql("DECLARE C CURSOR FOR SELECT T.*, S.U.*, A FROM T"), "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_TABLE_STAR(" + Tab("T") +
         "), SQL_SEL_ITEM_TABLE_STAR(SQL_TABLE_REF(-, CHAR_STRING S, CHAR_STRING U)), SQL_SEL_ITEM_EXPR(" + Col("A") +
         "))",
     "", 0},
    {"select_star_all", "", Sql("DECLARE C CURSOR FOR SELECT ALL * FROM T"), "SQL_EXPR_SELECT",
     "SQL_EXPR_SELECT(SQL_QUAL_ALL, SQL_SEL_ITEM_LIST_STAR, SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("T") +
         ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"derived_table", "", Sql("DECLARE C CURSOR FOR SELECT A FROM (SELECT A FROM T) AS D WHERE A = 1"),
     "SQL_EXPR_SELECT",
     "SQL_EXPR_SELECT(NULL_NODE, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" + Col("A") +
         ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(SQL_TABLE_EXPR(SQL_EXPR_SELECT(NULL_NODE, "
         "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" +
         Col("A") + ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("T") +
         ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE)), SQL_RANGE_VAR_DEF(CHAR_STRING D))), SQL_WHERE(SQL_OP_EQ(" +
         Col("A") + ", 1)), NULL_NODE, NULL_NODE)",
     "", 0},
    {"parenthesised_select", "", Sql("DECLARE C CURSOR FOR (SELECT A FROM T)"), "-", "",
     "5:49: ERROR: syntax error. at token: keyword END-EXEC", 2},
    {"select_without_from_in_query", "", Sql("DECLARE C CURSOR FOR SELECT A"), "-", "",
     "5:40: ERROR: syntax error. at token: keyword END-EXEC", 2},
};

// Value expressions and functions, as select items.
const GrammarCase kValueCases[] = {
    {"add_chain", "", Sql("SELECT A + B + C INTO :A"), "SQL_SEL_ITEM_EXPR",
     "SQL_SEL_ITEM_EXPR(SQL_OP_ADD(" + Col("A") + ", " + Col("B") + ", " + Col("C") + "))", "", 0},
    {"sub_chain", "", Sql("SELECT A - B - C INTO :A"), "SQL_SEL_ITEM_EXPR",
     "SQL_SEL_ITEM_EXPR(SQL_OP_SUB(" + Col("A") + ", " + Col("B") + ", " + Col("C") + "))", "", 0},
    {"add_then_sub", "", Sql("SELECT A + B - C INTO :A"), "SQL_SEL_ITEM_EXPR",
     "SQL_SEL_ITEM_EXPR(SQL_OP_SUB(SQL_OP_ADD(" + Col("A") + ", " + Col("B") + "), " + Col("C") + "))", "", 0},
    {"sub_then_add", "", Sql("SELECT A - B + C INTO :A"), "SQL_SEL_ITEM_EXPR",
     "SQL_SEL_ITEM_EXPR(SQL_OP_ADD(SQL_OP_SUB(" + Col("A") + ", " + Col("B") + "), " + Col("C") + "))", "", 0},
    {"mul_before_add", "", Sql("SELECT A * B + C, A + B * C, A / B INTO :A"), "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_OP_ADD(SQL_OP_MUL(" + Col("A") + ", " + Col("B") + "), " + Col("C") +
         ")), SQL_SEL_ITEM_EXPR(SQL_OP_ADD(" + Col("A") + ", SQL_OP_MUL(" + Col("B") + ", " + Col("C") +
         "))), SQL_SEL_ITEM_EXPR(SQL_OP_DIV(" + Col("A") + ", " + Col("B") + ")))",
     "", 0},
    {"concat_then_add", "", Sql("SELECT A||B + C INTO :A"), "SQL_SEL_ITEM_EXPR",
     "SQL_SEL_ITEM_EXPR(SQL_OP_ADD(SQL_OP_CONCAT(" + Col("A") + ", " + Col("B") + "), " + Col("C") + "))", "", 0},
    {"minus_times", "", Sql("SELECT -A * B, +A INTO :A"), "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_OP_MUL(SQL_OP_UN_MINUS(" + Col("A") + "), " + Col("B") +
         ")), SQL_SEL_ITEM_EXPR(SQL_OP_UN_PLUS(" + Col("A") + ")))",
     "", 0},
    {"two_signs", "", Sql("SELECT - -A INTO :A"), "-", "", "5:19: ERROR: syntax error. at token: -", 2},
    {"minus_parenthesised_minus", "", Sql("SELECT -(-A) INTO :A"), "SQL_SEL_ITEM_EXPR",
     "SQL_SEL_ITEM_EXPR(SQL_OP_UN_MINUS(SQL_OP_PARENS(SQL_OP_UN_MINUS(" + Col("A") + "))))", "", 0},
    {"parentheses_stop_merging", "", Sql("SELECT (A + B) + C INTO :A"), "SQL_SEL_ITEM_EXPR",
     "SQL_SEL_ITEM_EXPR(SQL_OP_ADD(SQL_OP_PARENS(SQL_OP_ADD(" + Col("A") + ", " + Col("B") + ")), " + Col("C") + "))",
     "", 0},
    {"primaries", "", Sql("SELECT 'S', 1, 1.5, DEFAULT, NULL, :A :W-IND INTO :A"), "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR('S'), SQL_SEL_ITEM_EXPR(1), SQL_SEL_ITEM_EXPR(1.5), "
     "SQL_SEL_ITEM_EXPR(SQL_VALUE_DEFAULT), SQL_SEL_ITEM_EXPR(SQL_VALUE_NULL), SQL_SEL_ITEM_EXPR(SQL_IND_HOST_VAR(" +
         Hv("A") + ", " + Hv("W-IND") + ")))",
     "", 0},
    {"rand_convert_str", "",
     Sql("SELECT RAND(), CONVERT(CHAR(10), A), CONVERT(CHAR, A, 101), CONVERT(A, B, C), STR(A), STR(A, 5), STR(A, 5, "
         "2) INTO :A"),
     "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_SF_RAND(-)), SQL_SEL_ITEM_EXPR(SQL_SF_CONVERT(SQL_TYPE_CHAR(10), " +
         Col("A") + ", NULL_NODE)), SQL_SEL_ITEM_EXPR(SQL_SF_CONVERT(SQL_TYPE_CHAR(-), " + Col("A") +
         ", 101)), SQL_SEL_ITEM_EXPR(SQL_SF_CONVERT(" + Col("A") + ", " + Col("B") + ", " + Col("C") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_STR(" + Col("A") + ", -, -)), SQL_SEL_ITEM_EXPR(SQL_SF_STR(" + Col("A") +
         ", 5, -)), SQL_SEL_ITEM_EXPR(SQL_SF_STR(" + Col("A") + ", 5, 2)))",
     "", 0},
    {"special_values", "",
     Sql("SELECT CURRENT DATE, CURRENT_DATE, USER, CURRENT_USER, SESSION_USER, SYSTEM_USER, CURRENT TIME, "
         "CURRENT_TIME, CURRENT TIMESTAMP, CURRENT_TIMESTAMP INTO :A"),
     "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_SF_CURRENT_DATE), SQL_SEL_ITEM_EXPR(SQL_SF_CURRENT_DATE), "
     "SQL_SEL_ITEM_EXPR(SQL_SF_CURRENT_USER), SQL_SEL_ITEM_EXPR(SQL_SF_CURRENT_USER), "
     "SQL_SEL_ITEM_EXPR(SQL_SF_SESSION_USER), SQL_SEL_ITEM_EXPR(SQL_SF_SYSTEM_USER), "
     "SQL_SEL_ITEM_EXPR(SQL_SF_CURRENT_TIME), SQL_SEL_ITEM_EXPR(SQL_SF_CURRENT_TIME), "
     "SQL_SEL_ITEM_EXPR(SQL_SF_CURRENT_TIMESTAMP), SQL_SEL_ITEM_EXPR(SQL_SF_CURRENT_TIMESTAMP))",
     "", 0},
    {"aggregates", "", Sql("SELECT COUNT(DISTINCT A), COUNT(A), COUNT(*), AVG(ALL A), MAX(A), MIN(A), SUM(A) INTO :A"),
     "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_AF_COUNT(SQL_QUAL_DISTINCT, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_AF_COUNT(NULL_NODE, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_AF_COUNT_STAR), SQL_SEL_ITEM_EXPR(SQL_AF_AVG(SQL_QUAL_ALL, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_AF_MAX(NULL_NODE, " + Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_AF_MIN(NULL_NODE, " +
         Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_AF_SUM(NULL_NODE, " + Col("A") + ")))",
     "", 0},
    {"case_when", "", Sql("SELECT CASE WHEN A THEN 'X' WHEN B THEN 'Y' ELSE 'Z' END INTO :A"), "SQL_SEL_ITEM_EXPR",
     "SQL_SEL_ITEM_EXPR(SQL_SF_CASE(SQL_WHEN_EXPR_LIST(SQL_WHEN_EXPR(" + Col("A") + ", 'X'), SQL_WHEN_EXPR(" +
         Col("B") + ", 'Y')), 'Z'))",
     "", 0},
    {"case_when_condition", "", Sql("SELECT CASE WHEN A = 1 THEN 'X' ELSE 'Z' END INTO :A"), "-", "",
     "5:29: ERROR: syntax error. at token: =", 2},
    {"case_without_else", "", Sql("SELECT CASE WHEN A THEN 'X' END INTO :A"), "-", "",
     "5:38: ERROR: syntax error. at token: keyword END", 2},
    {"trim", "", Sql("SELECT TRIM(LEADING ' ' FROM A), TRIM(TRAILING 'X' FROM A), TRIM(BOTH 'Y' FROM A) INTO :A"),
     "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_SF_TRIM(SQL_TRIM_LEADING, ' ', " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_TRIM(SQL_TRIM_TRAILING, 'X', " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_TRIM(SQL_TRIM_BOTH, 'Y', " + Col("A") + ")))",
     "", 0},
    {"trim_without_specification", "", Sql("SELECT TRIM(A) INTO :A"), "-", "",
     "5:22: ERROR: syntax error. at token: identifier A", 2},
    {"string_functions", "",
     Sql("SELECT BIT_LENGTH(A), OCTET_LENGTH(A), CHAR_LENGTH(A), CHARACTER_LENGTH(A), LOWER(A), UPPER(A), LTRIM(A), "
         "RTRIM(A),\nLEFT(A, 1), RIGHT(A, 1), POSITION('X' IN A), ISNULL(A, 0), REPLACE(A, 'X', 'Y'), STUFF(A, 1, 2, "
         "'Z') INTO :A"),
     "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_SF_BIT_LENGTH(" + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_OCTET_LENGTH(" + Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_SF_CHAR_LENGTH(" +
         Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_SF_CHAR_LENGTH(" + Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_SF_LOWER(" +
         Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_SF_UPPER(" + Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_SF_LTRIM(" +
         Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_SF_RTRIM(" + Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_SF_LEFT(" + Col("A") +
         ", 1)), SQL_SEL_ITEM_EXPR(SQL_SF_RIGHT(" + Col("A") + ", 1)), SQL_SEL_ITEM_EXPR(SQL_SF_POSITION('X', " +
         Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_SF_ISNULL(" + Col("A") + ", 0)), SQL_SEL_ITEM_EXPR(SQL_SF_REPLACE(" +
         Col("A") + ", 'X', 'Y')), SQL_SEL_ITEM_EXPR(SQL_SF_STUFF(" + Col("A") + ", 1, 2, 'Z')))",
     "", 0},
    {"substring_forms", "", Sql("SELECT SUBSTRING(A FROM 1 FOR 2), SUBSTRING(A, 1, 2), CAST(A AS INTEGER) INTO :A"),
     "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_SF_SUBSTRING(" + Col("A") +
         ", 1, 2)), SQL_SEL_ITEM_EXPR(SQL_SF_SUBSTRING(" + Col("A") + ", 1, 2)), SQL_SEL_ITEM_EXPR(SQL_SF_CAST(" +
         Col("A") + ", SQL_TYPE_INT)))",
     "", 0},
    {"date_functions", "",
     Sql("SELECT GETDATE(), DAY(A), MONTH(A), YEAR(A), DATEADD(YEAR, 1, A), DATEDIFF(QUARTER, A, "
         "B),\nDATEPART(DAYOFYEAR, A), DATEPART(WEEK, A), DATEPART(WEEKDAY, A), DATEPART(HOUR, A), DATEPART(MINUTE, "
         "A), DATEPART(SECOND, A), DATEPART(MILLISECOND, A), DATEPART(MONTH, A), DATEPART(DAY, A) INTO :A"),
     "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_SF_GETDATE), SQL_SEL_ITEM_EXPR(SQL_SF_DAY(" + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_MONTH(" + Col("A") + ")), SQL_SEL_ITEM_EXPR(SQL_SF_YEAR(" + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEADD(SQL_DATEPART_YEAR, 1, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEDIFF(SQL_DATEPART_QUARTER, " + Col("A") + ", " + Col("B") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEPART(SQL_DATEPART_DAYOFYEAR, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEPART(SQL_DATEPART_WEEK, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEPART(SQL_DATEPART_WEEKDAY, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEPART(SQL_DATEPART_HOUR, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEPART(SQL_DATEPART_MINUTE, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEPART(SQL_DATEPART_SECOND, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEPART(SQL_DATEPART_MILLISECOND, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEPART(SQL_DATEPART_MONTH, " + Col("A") +
         ")), SQL_SEL_ITEM_EXPR(SQL_SF_DATEPART(SQL_DATEPART_DAY, " + Col("A") + ")))",
     "", 0},
};

// Search conditions and predicates, as the WHERE of a DELETE.
const GrammarCase kConditionCases[] = {
    {"or_chain", "", Sql("DELETE FROM T WHERE A = 1 OR B = 2 OR C = 3"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_OR(SQL_OP_EQ(" + Col("A") + ", 1), SQL_OP_EQ(" + Col("B") + ", 2), SQL_OP_EQ(" + Col("C") +
         ", 3)))",
     "", 0},
    {"and_before_or", "", Sql("DELETE FROM T WHERE A = 1 AND B = 2 OR C = 3"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_OR(SQL_OP_AND(SQL_OP_EQ(" + Col("A") + ", 1), SQL_OP_EQ(" + Col("B") + ", 2)), SQL_OP_EQ(" +
         Col("C") + ", 3)))",
     "", 0},
    {"not_one_predicate", "", Sql("DELETE FROM T WHERE NOT A = 1 AND B = 2"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_AND(SQL_OP_NOT(SQL_OP_EQ(" + Col("A") + ", 1)), SQL_OP_EQ(" + Col("B") + ", 2)))", "", 0},
    {"not_not", "", Sql("DELETE FROM T WHERE NOT NOT A = 1"), "-", "", "5:34: ERROR: syntax error. at token: keyword NOT",
     2},
    {"not_parenthesised_not", "", Sql("DELETE FROM T WHERE NOT (NOT A = 1)"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_NOT(SQL_OP_PARENS(SQL_OP_NOT(SQL_OP_EQ(" + Col("A") + ", 1)))))", "", 0},
    {"comparison_operators", "", Sql("DELETE FROM T WHERE A = B AND A < > B AND A > B AND A >= B AND A < B AND A <= B"),
     "SQL_WHERE",
     "SQL_WHERE(SQL_OP_AND(SQL_OP_EQ(" + Col("A") + ", " + Col("B") + "), SQL_OP_NE(" + Col("A") + ", " + Col("B") +
         "), SQL_OP_GT(" + Col("A") + ", " + Col("B") + "), SQL_OP_GE(" + Col("A") + ", " + Col("B") + "), SQL_OP_LT(" +
         Col("A") + ", " + Col("B") + "), SQL_OP_LE(" + Col("A") + ", " + Col("B") + ")))",
     "", 0},
    {"not_sign_operators", "", Sql("DELETE FROM T WHERE A\xac=B AND A \xac< B AND A \xac> B"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_AND(SQL_OP_NE(" + Col("A") + ", " + Col("B") + "), SQL_OP_GE(" + Col("A") + ", " + Col("B") +
         "), SQL_OP_LE(" + Col("A") + ", " + Col("B") + ")))",
     "", 0},
    {"row_comparison", "", Sql("DELETE FROM T WHERE (A, B) = (1, 2)"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_EQ(SQL_ROW_CONSTRUCTOR(SQL_EXPR_LIST(" + Col("A") + ", " + Col("B") +
         ")), SQL_ROW_CONSTRUCTOR(SQL_EXPR_LIST(1, 2))))",
     "", 0},
    {"parenthesised_value", "", Sql("DELETE FROM T WHERE (A) = 1"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_EQ(SQL_OP_PARENS(" + Col("A") + "), 1))", "", 0},
    {"in_list_of_one", "", Sql("DELETE FROM T WHERE X IN (1)"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_IN(" + Col("X") + ", SQL_EXPR_LIST(1)))", "", 0},
    {"subquery_value", "", Sql("DELETE FROM T WHERE X = (SELECT A FROM U)"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_EQ(" + Col("X") +
         ", SQL_ROW_CONSTRUCTOR(SQL_EXPR_SELECT(NULL_NODE, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" + Col("A") +
         ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("U") + ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE))))",
     "", 0},
    {"host_variable_is_null", "", Sql("DELETE FROM T WHERE :A IS NULL"), "-", "",
     "5:33: ERROR: syntax error. at token: keyword IS", 2},
    {"parenthesised_not_in", "", Sql("DELETE FROM T WHERE (A) NOT IN (1, 2)"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_NOT_IN(SQL_OP_PARENS(" + Col("A") + "), SQL_EXPR_LIST(1, 2)))", "", 0},
    {"row_not_in", "", Sql("DELETE FROM T WHERE (A, B) NOT IN (1, 2)"), "-", "",
     "5:37: ERROR: syntax error. at token: keyword NOT", 2},
    {"row_in", "", Sql("DELETE FROM T WHERE (A, B) IN (1, 2)"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_IN(SQL_ROW_CONSTRUCTOR(SQL_EXPR_LIST(" + Col("A") + ", " + Col("B") +
         ")), SQL_EXPR_LIST(1, 2)))",
     "", 0},
    {"between_like_null", "",
     Sql("DELETE FROM T WHERE A BETWEEN 1 AND 2 AND A NOT BETWEEN B AND C AND A LIKE 'X%' AND A NOT LIKE B AND A IS "
         "NULL AND T.A IS NOT NULL"),
     "SQL_WHERE",
     "SQL_WHERE(SQL_OP_AND(SQL_OP_BETWEEN(" + Col("A") + ", 1, 2), SQL_OP_NOT_BETWEEN(" + Col("A") + ", " + Col("B") +
         ", " + Col("C") + "), SQL_OP_LIKE(" + Col("A") + ", 'X%'), SQL_OP_NOT_LIKE(" + Col("A") + ", " + Col("B") +
         "), SQL_OP_IS_NULL(" + Col("A") + "), SQL_OP_IS_NOT_NULL(SQL_COL_REF(" + Tab("T") + ", CHAR_STRING A))))",
     "", 0},
    {"exists_unique", "", Sql("DELETE FROM T WHERE EXISTS (SELECT A FROM U) OR UNIQUE (TABLE U)"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_OR(SQL_OP_EXISTS(SQL_EXPR_SELECT(NULL_NODE, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" + Col("A") +
         ")), SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("U") +
         ", NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE)), SQL_OP_UNIQUE(SQL_OP_TABLE(" + Tab("U") + "))))",
     "", 0},
    {"parenthesised_condition", "", Sql("DELETE FROM T WHERE (A = 1 OR B = 2) AND C = 3"), "SQL_WHERE",
     "SQL_WHERE(SQL_OP_AND(SQL_OP_PARENS(SQL_OP_OR(SQL_OP_EQ(" + Col("A") + ", 1), SQL_OP_EQ(" + Col("B") +
         ", 2))), SQL_OP_EQ(" + Col("C") + ", 3)))",
     "", 0},
};

// Table and column names, host variables, SQL keywords as names, data types and the vertical bar.
const GrammarCase kNameCases[] = {
    {"table_names", "", Stmts("EXEC SQL DELETE A.B.C END-EXEC EXEC SQL DELETE A END-EXEC."), "STMT_LIST",
     "STMT_LIST(STMT_EXEC_SQL(SQL_STMT_DELETE(SQL_FROM_TABLE(SQL_TABLE_REF(CHAR_STRING A, CHAR_STRING B, CHAR_STRING "
     "C)), NULL_NODE)), STMT_EXEC_SQL(SQL_STMT_DELETE(SQL_FROM_TABLE(" +
         Tab("A") + "), NULL_NODE)))",
     "", 0},
    {"column_references", "", Sql("SELECT A.B.C, B.C, C INTO :A"), "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_COL_REF(SQL_TABLE_REF(-, CHAR_STRING A, CHAR_STRING B), CHAR_STRING C)), "
     "SQL_SEL_ITEM_EXPR(SQL_COL_REF(" +
         Tab("B") + ", CHAR_STRING C)), SQL_SEL_ITEM_EXPR(" + Col("C") + "))",
     "", 0},
    {"column_of_four_names", "", Sql("SELECT A.B.C.D INTO :A"), "-", "", "5:22: ERROR: syntax error. at token: .", 2},
    {"host_variable_indicator_word", "", Sql("SELECT A INTO :W-REC.W-FLD INDICATOR :W-IND"), "SQL_INTO_VARS",
     "SQL_INTO_VARS(SQL_IND_HOST_VAR_LIST(SQL_IND_HOST_VAR(SQL_HOST_VAR_REF(NAMED_OBJ_USE[data-name](SQL_VAR_NAME_LIST("
     "NAME_USE W-REC, NAME_USE W-FLD))), " +
         Hv("W-IND") + ")))",
     "", 0},
    {"host_variable_indicator", "", Sql("SELECT A INTO :W-REC.W-FLD :W-IND"), "SQL_INTO_VARS",
     "SQL_INTO_VARS(SQL_IND_HOST_VAR_LIST(SQL_IND_HOST_VAR(SQL_HOST_VAR_REF(NAMED_OBJ_USE[data-name](SQL_VAR_NAME_LIST("
     "NAME_USE W-REC, NAME_USE W-FLD))), " +
         Hv("W-IND") + ")))",
     "", 0},
    {"host_variable_undefined", "", Sql("SELECT A INTO :NONE"), "SQL_INTO_VARS",
     "SQL_INTO_VARS(SQL_IND_HOST_VAR_LIST(SQL_IND_HOST_VAR(SQL_HOST_VAR_REF(NAMED_OBJ_USE[data-name?](SQL_VAR_NAME_"
     "LIST(NAME_USE NONE))), -)))",
     "5:25: ERROR: Object named 'NONE' is not defined (1 error per name)", 2},
    {"host_variable_keyword", "", Sql("SELECT A INTO :DATE"), "-", "", "5:25: ERROR: syntax error. at token: keyword DATE",
     2},
    {"table_keyword", "", Sql("DELETE FROM USER"), "-", "", "5:22: ERROR: syntax error. at token: keyword USER", 2},
    {"ordinary_names", "", Sql("SELECT NAME, DATA INTO :A FROM DATA"), "SQL_STMT_SELECT",
     "SQL_STMT_SELECT(NULL_NODE, SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(" + Col("NAME") + "), SQL_SEL_ITEM_EXPR(" +
         Col("DATA") + ")), SQL_INTO_VARS(SQL_IND_HOST_VAR_LIST(" + IHv("A") +
         ")), SQL_FROM(SQL_TABLE_REF_LIST(SQL_TABLE_REF_ITEM(" + Tab("DATA") +
         ", NULL_NODE))), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"quoted_identifier", "", Sql("SELECT \"DATE\" INTO :A"), "SQL_SEL_ITEM_LIST",
     "SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_COL_REF(-, CHAR_STRING \"DATE\")))", "", 0},
    {"data_types", "",
     Sql("DECLARE T TABLE (A DECIMAL, B FLOAT, C INT, D INTEGER, E CHAR, F CHARACTER(5), G CHAR VARYING(5), H "
         "CHARACTER VARYING(6), I VARCHAR(7),\nJ BIT, K BIT(3), L BIT VARYING(4), M NUMERIC, N NUMERIC(5), O "
         "NUMERIC(5, 2), P DEC(3), Q DECIMAL(3, 1), R SMALLINT,\nS FLOAT(8), U REAL, V DOUBLE PRECISION, W DATE, X "
         "TIME, Y TIMESTAMP, Z DATETIME)"),
     "SQL_COL_DEF_LIST",
     "SQL_COL_DEF_LIST(SQL_COL_DEF(CHAR_STRING A, SQL_TYPE_DECIMAL(-, -), NULL_NODE), SQL_COL_DEF(CHAR_STRING B, "
     "SQL_TYPE_FLOAT(-), NULL_NODE), SQL_COL_DEF(CHAR_STRING C, SQL_TYPE_INT, NULL_NODE), SQL_COL_DEF(CHAR_STRING D, "
     "SQL_TYPE_INT, NULL_NODE), SQL_COL_DEF(CHAR_STRING E, SQL_TYPE_CHAR(-), NULL_NODE), SQL_COL_DEF(CHAR_STRING F, "
     "SQL_TYPE_CHAR(5), NULL_NODE), SQL_COL_DEF(CHAR_STRING G, SQL_TYPE_VARCHAR(5), NULL_NODE), "
     "SQL_COL_DEF(CHAR_STRING H, SQL_TYPE_VARCHAR(6), NULL_NODE), SQL_COL_DEF(CHAR_STRING I, SQL_TYPE_VARCHAR(7), "
     "NULL_NODE), SQL_COL_DEF(CHAR_STRING J, SQL_TYPE_BIT(-), NULL_NODE), SQL_COL_DEF(CHAR_STRING K, SQL_TYPE_BIT(3), "
     "NULL_NODE), SQL_COL_DEF(CHAR_STRING L, SQL_TYPE_VARBIT(4), NULL_NODE), SQL_COL_DEF(CHAR_STRING M, "
     "SQL_TYPE_NUMERIC(-, -), NULL_NODE), SQL_COL_DEF(CHAR_STRING N, SQL_TYPE_NUMERIC(5, -), NULL_NODE), "
     "SQL_COL_DEF(CHAR_STRING O, SQL_TYPE_NUMERIC(5, 2), NULL_NODE), SQL_COL_DEF(CHAR_STRING P, SQL_TYPE_DECIMAL(3, "
     "-), NULL_NODE), SQL_COL_DEF(CHAR_STRING Q, SQL_TYPE_DECIMAL(3, 1), NULL_NODE), SQL_COL_DEF(CHAR_STRING R, "
     "SQL_TYPE_SMALLINT, NULL_NODE), SQL_COL_DEF(CHAR_STRING S, SQL_TYPE_FLOAT(8), NULL_NODE), SQL_COL_DEF(CHAR_STRING "
     "U, SQL_TYPE_REAL, NULL_NODE), SQL_COL_DEF(CHAR_STRING V, SQL_TYPE_DOUBLE_PRECISION, NULL_NODE), "
     "SQL_COL_DEF(CHAR_STRING W, SQL_TYPE_DATE, NULL_NODE), SQL_COL_DEF(CHAR_STRING X, SQL_TYPE_TIME, NULL_NODE), "
     "SQL_COL_DEF(CHAR_STRING Y, SQL_TYPE_TIMESTAMP, NULL_NODE), SQL_COL_DEF(CHAR_STRING Z, SQL_TYPE_DATETIME, "
     "NULL_NODE))",
     "", 0},
    {"varchar_without_length", "", Sql("DECLARE T TABLE (A VARCHAR)"), "-", "",
     "5:36: ERROR: syntax error. at token: )", 2},
    {"bit_varying_without_length", "", Sql("DECLARE T TABLE (A BIT VARYING)"), "-", "",
     "5:40: ERROR: syntax error. at token: )", 2},
    {"vertical_bars_against_names", "", Sql("SELECT A||B INTO :A"), "SQL_SEL_ITEM_EXPR",
     "SQL_SEL_ITEM_EXPR(SQL_OP_CONCAT(" + Col("A") + ", " + Col("B") + "))", "", 0},
};

// These rows check the wrapper around a block rather than the SQL inside it. With SQL parsed, a
// block in the procedure division gives STMT_EXEC_SQL around one SQL statement. For another
// subsystem, or for SQL under -no-sql, it gives STMT_EXEC with the subsystem word and the text as
// lines of words. EXEC may also stand where a verb could: in the row with IF, two COMMIT blocks
// without a period between them land in one STMT_LIST, and ELSE still belongs to the IF.
class ExecBlockGrammar : public testing::TestWithParam<GrammarCase> {};
// Blanks matter in the text of another subsystem. In "EXEC DLI GU", a newline and "  SEGMENT(A)
// END-EXEC", the first line gives a blank and GU, and the second gives SEGMENT, the parentheses, A
// and a blank. The blanks that start the second line are dropped, but the one before END-EXEC is
// kept. A line with nothing but a blank gives no line at all, so EXEC DLI END-EXEC has "-" where
// the line list would be, just as when END-EXEC stands on the next line.
TEST_P(ExecBlockGrammar, Case) { CheckGrammarCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, ExecBlockGrammar, testing::ValuesIn(kExecCases), GrammarCaseName());

// An opening parenthesis in SQL does not say what it begins: (A) = 1 holds a value, while (A = 1
// OR B = 2) holds a condition, so the parser has to read ahead before it can choose. The rows put
// COBOL text directly behind a block that made it read ahead. If the reading went past END-EXEC,
// that text would be split into words under the rules of SQL, and FUNCTION or COMMAND-LINE would
// no longer be seen as the grammar needs them.
class ExecTrialGrammar : public testing::TestWithParam<GrammarCase> {};
// Most rows ask for a node, but second_program_after_block asks for "programs" and gets the list
// of programs with their ends. Its first program closes with DELETE FROM T WHERE (A) = 1, and the
// expected "T1 END T1, T2 END T2" shows that the next program was not pulled into the first. In
// two_blocks_read_in_one_trial the nested parenthesis of A (W-IND (1)) comes before two DLI
// blocks, and the words ONE and TWO must each stay in the block where they were written.
TEST_P(ExecTrialGrammar, Case) { CheckGrammarCase(GetParam()); }
// The join rows differ by their parentheses. FROM (A INNER JOIN B ...) gives SQL_TABLE_EXPR
// directly around the join, since the grammar asks for that pair. With a second pair, FROM ((A
// INNER JOIN B ...)), an SQL_OP_PARENS comes between the two. Directly after CURSOR FOR a single
// pair already gives SQL_OP_PARENS, without SQL_TABLE_EXPR. Two of these rows dump only the SQL
// part, so for the ACCEPT behind the block it is the empty message text that counts.
INSTANTIATE_TEST_SUITE_P(Cases, ExecTrialGrammar, testing::ValuesIn(kTrialCases), GrammarCaseName());

// Several spellings lead to one tree, and the rows hold them together. GO TO :P1 and GOTO P1 both
// give SQL_ACT_GOTO with the paragraph, READONLY and READ ONLY give the same concurrency, LEVEL
// may be left out of SET TRANSACTION ISOLATION, and COMMIT TRANSACTION equals COMMIT. WORK is not
// taken after COMMIT. A later stage that reads the tree cannot tell such spellings apart, so a
// change that splits one of these nodes shows up here first.
class SqlDeclarationGrammar : public testing::TestWithParam<GrammarCase> {};
// A WHENEVER target is resolved like a COBOL procedure name. P1 and P2 exist and get the category
// para-name; P9 does not, so the category becomes proc-name? with a question mark, the statement
// stays in the tree and the error is placed on the name, at 5:34. This differs from the syntax
// errors in the table, whose rows expect no dump. There the position is that of the first token
// that does not fit, such as TO in DISCONNECT TO C1, at 5:21.
TEST_P(SqlDeclarationGrammar, Case) { CheckGrammarCase(GetParam()); }
// In DECLARE TABLE a column takes at most one constraint. NOT NULL WITH DEFAULT counts as one and
// has a node of its own, while NOT NULL UNIQUE fails on UNIQUE at 5:42. A column without a
// constraint has NULL_NODE in that slot. Rows with several blocks use Stmts and the node
// STMT_LIST: the blocks have no period between them, so they form a single list, and one row can
// cover a group of related settings.
INSTANTIATE_TEST_SUITE_P(Cases, SqlDeclarationGrammar, testing::ValuesIn(kDeclarationCases), GrammarCaseName());

// SELECT INTO has eight slots: qualifier, items, INTO, FROM, WHERE, GROUP BY, HAVING and ORDER BY.
// A clause that is not written leaves NULL_NODE, so SELECT 1 INTO :A has one before the items and
// five after INTO. INTO is required here: in SELECT A FROM T the word FROM is the error, at 5:19.
// An indicator may follow its host variable with or without the word INDICATOR; :A :W-IND and :B
// INDICATOR :W-IND give the same pair of references.
class SqlDataGrammar : public testing::TestWithParam<GrammarCase> {};
// WHERE CURRENT OF turns a DELETE or UPDATE into a node of another kind, SQL_STMT_DELETE_CURSOR or
// SQL_STMT_UPDATE_CURSOR, with the cursor in place of the condition. The table may then be left
// out, as in UPDATE SET A = 1 WHERE CURRENT OF CUR1, and gives NULL_NODE. DELETE alone is accepted
// too, with both of its slots empty. INSERT takes VALUES or DEFAULT VALUES but no query: INSERT
// INTO T SELECT A FROM U fails on SELECT, at 5:24.
TEST_P(SqlDataGrammar, Case) { CheckGrammarCase(GetParam()); }
// What follows CURSOR FOR decides the kind of cursor. A query gives SQL_DECL_CURSOR_STATIC, with
// slots for the query, ORDER BY, the FOR clause and OPTIMIZE; a single name or host variable gives
// SQL_DECL_CURSOR_DYNAMIC. The words before CURSOR have a fixed order, so SCROLL INSENSITIVE fails
// on the second word, at 5:30. FOR READ ONLY and FOR FETCH ONLY share one node. FETCH ABSOLUTE and
// RELATIVE take an integer, and a host variable there is an error at its colon, at 5:25.
INSTANTIATE_TEST_SUITE_P(Cases, SqlDataGrammar, testing::ValuesIn(kDataCases), GrammarCaseName());

// A prepared statement, a cursor and a descriptor are each wrapped in a reference node of their
// own, which tells them apart although the name inside is a plain string. A descriptor may be a
// name, a literal or an integer, as in DESCRIPTOR D1, DESCRIPTOR 'D1' and DESCRIPTOR 1. DESCRIBE
// without a direction means OUTPUT: DESCRIBE S and DESCRIBE OUTPUT S expect the same dump, and
// only INPUT gives the other node.
class SqlDynamicGrammar : public testing::TestWithParam<GrammarCase> {};
// The text of a dynamic statement has to come from a host variable. PREPARE S FROM 'DELETE FROM T'
// fails on the literal at 5:25 and EXECUTE IMMEDIATE with the same literal at 5:28. The variable
// there is dumped without SQL_IND_HOST_VAR, since these places take no indicator, while the lists
// after INTO and USING do. EXECUTE S INTO :A USING :B keeps INTO in the slot before USING, and
// with USING alone the INTO slot is NULL_NODE.
TEST_P(SqlDynamicGrammar, Case) { CheckGrammarCase(GetParam()); }
// The assignments of GET and SET run in opposite directions. GET has the host variable on the
// left, so :A :B = DATA stores the field DATA in A with B as its indicator; SET has the field on
// the left, as in DATA = 'X'. The count is written :A = COUNT in both. A field is an ordinary word
// kept as a string, so the keyword INDICATOR is refused as a field name, at 5:40. SET takes a
// literal or number as the value, and a host variable fails at 5:42.
INSTANTIATE_TEST_SUITE_P(Cases, SqlDynamicGrammar, testing::ValuesIn(kDynamicCases), GrammarCaseName());

// A join has five slots: the left table, NATURAL, the type, the right table and the ON or USING
// part. The type must be written, so T1 JOIN T2 fails on JOIN at 5:34. LEFT and LEFT OUTER keep
// separate nodes although they mean the same in SQL, and CROSS JOIN has a node with just its two
// tables. In a FROM list a join needs parentheses: without them INNER is the error, at 5:48.
// Directly after CURSOR FOR it can stand without.
class SqlQueryGrammar : public testing::TestWithParam<GrammarCase> {};
// Set operations nest by precedence and from the left. TABLE A UNION TABLE B UNION TABLE C gives a
// UNION whose left side is the UNION of A and B. In TABLE A UNION TABLE B INTERSECT TABLE C the
// INTERSECT binds more tightly, so it becomes the right side of the UNION. The two slots between
// the operands hold ALL and CORRESPONDING. The latter holds the column list of BY, or NULL_NODE
// when the word stands alone, as in the EXCEPT row.
TEST_P(SqlQueryGrammar, Case) { CheckGrammarCase(GetParam()); }
// VALUES shows how parentheses change meaning with their content. (1, 2) is one row of two values,
// 3 is a row of one, and (4) is also a row of one, whose value keeps its parentheses as
// SQL_OP_PARENS. (SELECT A FROM T) is a row made directly from the query, without an expression
// list. A query needs its FROM, unlike SELECT INTO, and a SELECT in parentheses cannot be the
// whole query of a cursor; both errors fall on END-EXEC, at 5:40 and 5:49.
INSTANTIATE_TEST_SUITE_P(Cases, SqlQueryGrammar, testing::ValuesIn(kQueryCases), GrammarCaseName());

// The items stand in a SELECT ... INTO :A without FROM, so that the row needs nothing but the
// value. Operators of one kind in a row are merged into one node with many operands: A + B + C is
// a single SQL_OP_ADD of three. A change of operator starts a new node with the earlier result on
// its left, so A - B + C is ADD(SUB(A, B), C). Written parentheses prevent the merging: (A + B) +
// C keeps the inner sum under SQL_OP_PARENS.
class SqlValueGrammar : public testing::TestWithParam<GrammarCase> {};
// Concatenation binds more tightly than addition, so A||B + C adds C to the joined A and B, and a
// sign more tightly than multiplication, so -A * B is the product of minus A and B. A value takes
// one sign: - -A fails on the second minus, at 5:19, but -(-A) is accepted because the parenthesis
// begins a new value. The second minus is written with a blank before it, since two minus signs
// side by side begin a comment in SQL.
TEST_P(SqlValueGrammar, Case) { CheckGrammarCase(GetParam()); }
// Optional arguments keep their slots: STR(A), STR(A, 5) and STR(A, 5, 2) have three slots each,
// with "-" for those left out. The first argument of CONVERT may be a type, as in CHAR(10), or an
// ordinary value, as in CONVERT(A, B, C). Spellings such as CURRENT DATE and CURRENT_DATE, or the
// two forms of SUBSTRING, share a node. CASE requires an ELSE and takes values after WHEN, so A =
// 1 there fails on the equals sign at 5:29. TRIM with only a value fails too.
INSTANTIATE_TEST_SUITE_P(Cases, SqlValueGrammar, testing::ValuesIn(kValueCases), GrammarCaseName());

// AND binds more tightly than OR, and a chain of one operator is merged: A = 1 OR B = 2 OR C = 3
// is one SQL_OP_OR of three comparisons, while A = 1 AND B = 2 OR C = 3 is an OR whose first
// operand is the AND. NOT covers a single predicate, so in NOT A = 1 AND B = 2 it applies to A = 1
// alone. A second NOT needs a parenthesis before it; NOT NOT A = 1 fails at 5:34.
class SqlConditionGrammar : public testing::TestWithParam<GrammarCase> {};
// One opening parenthesis can lead to four results. (A) = 1 is a value in SQL_OP_PARENS, (A, B) =
// (1, 2) compares two row constructors, (A = 1 OR B = 2) is a condition in SQL_OP_PARENS, and X =
// (SELECT A FROM U) has a row constructor around the query. The choice also limits what may
// follow: a single value in parentheses takes NOT IN, but a row takes only IN, so (A, B) NOT IN
// fails on NOT at 5:37.
TEST_P(SqlConditionGrammar, Case) { CheckGrammarCase(GetParam()); }
// The not sign is written as the byte xac, its code in Latin-1. It reverses the operator behind
// it: not equal gives SQL_OP_NE, not less gives SQL_OP_GE and not greater gives SQL_OP_LE. In a
// C++ literal a hex escape runs on through every hex digit that follows, so a digit or a letter
// from A to F must not come directly behind it; the signs =, < and > end it. The two signs of < >
// may be separated by a blank and still mean not equal.
INSTANTIATE_TEST_SUITE_P(Cases, SqlConditionGrammar, testing::ValuesIn(kConditionCases), GrammarCaseName());

// In a dotted column reference the last name is the column and the ones before it are the table:
// A.B.C is column C of the table B qualified by A. Three names are the limit, so A.B.C.D fails on
// the third period, at 5:22. Words such as NAME and DATA serve as ordinary names, but USER is a
// keyword and fails as a table, at 5:22 as well. In double quotes a keyword becomes a name, and
// the quotes stay in the dumped string.
class SqlNameGrammar : public testing::TestWithParam<GrammarCase> {};
// An undefined host variable and a keyword behind the colon fail in different ways at the same
// place. :NONE is well formed, so the tree is built with the category data-name? and the error
// says that the object is not defined. :DATE is a syntax error and its row expects no dump. Both
// messages stand at 5:25, on the word after the colon: "SELECT A INTO :" has 15 characters and the
// SQL text starts at column 10.
TEST_P(SqlNameGrammar, Case) { CheckGrammarCase(GetParam()); }
// Several spellings of a type share a node: INT and INTEGER, DEC and DECIMAL, and CHAR VARYING,
// CHARACTER VARYING and VARCHAR. An omitted length or scale is dumped as "-", so NUMERIC(5) gives
// SQL_TYPE_NUMERIC(5, -). The varying types must have a length: VARCHAR and BIT VARYING without
// one fail on the parenthesis that closes the column list, at 5:36 and 5:40, because that is the
// first token that cannot continue the type.
INSTANTIATE_TEST_SUITE_P(Cases, SqlNameGrammar, testing::ValuesIn(kNameCases), GrammarCaseName());

// Each token stands in front of what it introduces: EXEC (with what precedes
// it) in front of another subsystem's word, EXEC SQL in front of the SQL
// statement, END-EXEC (and a period among data entries) behind the block; a
// host variable's colon in front of the use of its names (in the reference's
// own slot, where a conversion that replaces the use leaves it), a comma in
// front of the CONVERT style that passes the integer on.
TEST(ExecBlockTokens, EachTokenInFrontOfWhatItIntroduces) {
  // The last argument, true, adds the source tokens to the dump, in braces beside the nodes that
  // hold them. The four blocks stand in one sentence so that a single list shows the wrapper of
  // another subsystem, a host variable, a CONVERT with a style and a WHENEVER target next to each
  // other. A is an item and P1 a paragraph of the common head, so both names resolve.
  ParsedText r = ParseText(
      Stmts("EXEC DLI GU END-EXEC EXEC SQL FETCH C INTO :A END-EXEC "
            "EXEC SQL SELECT CONVERT(CHAR, A, 1) INTO :A END-EXEC EXEC SQL WHENEVER SQLERROR GO TO :P1 END-EXEC."),
      "", "STMT_LIST", true);
  // Checked first, since a syntax error or an undefined name would also change the dump below, and
  // the message text tells the cause more directly than a long difference between two dumps.
  EXPECT_EQ(r.messages, "");
  // In the braces "_" stands for a blank, so {EXEC SQL _} holds the two words and the blank after
  // them. The place of a brace is what is tested. The colon of :A stands before NAMED_OBJ_USE,
  // outside the use, while the colon of :P1 stands further in, directly before NAME_USE. The style
  // 1 of CONVERT has its comma in front as {, _} and its own token behind as {1}. END-EXEC comes
  // after the closing parenthesis of each block, and slots dumped as NULL_NODE at the end of the
  // SELECT have no tokens.
  EXPECT_EQ(
      r.dump,
      "STMT_LIST(STMT_EXEC({EXEC}TOKEN_STRING \"DLI\"{_ DLI}, EX_EXEC_LINE_LIST(EX_EXEC_TOKEN_LIST(TOKEN_STRING "
      "\" \"{_}, TOKEN_STRING \"GU\"{GU}, TOKEN_STRING \" \"{_}))){END-EXEC}, {_}STMT_EXEC_SQL({EXEC SQL "
      "_}SQL_STMT_FETCH_CURSOR({FETCH}NULL_NODE, {_}SQL_CURSOR_REF({C}CHAR_STRING C), {_}SQL_INTO_VARS({INTO "
      "_}SQL_IND_HOST_VAR_LIST(SQL_IND_HOST_VAR(SQL_HOST_VAR_REF({:}NAMED_OBJ_USE[data-name](SQL_VAR_NAME_LIST("
      "NAME_USE A{A}))), -))))){END-EXEC}, {_}STMT_EXEC_SQL({EXEC SQL _}SQL_STMT_SELECT({SELECT}NULL_NODE, "
      "{_}SQL_SEL_ITEM_LIST(SQL_SEL_ITEM_EXPR(SQL_SF_CONVERT({CONVERT (}SQL_TYPE_CHAR(-){CHAR}, {, "
      "_}SQL_COL_REF(-, {A}CHAR_STRING A), {, _}1{1}){)})), {_}SQL_INTO_VARS({INTO "
      "_}SQL_IND_HOST_VAR_LIST(SQL_IND_HOST_VAR(SQL_HOST_VAR_REF({:}NAMED_OBJ_USE[data-name](SQL_VAR_NAME_LIST("
      "NAME_USE A{A}))), -))), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE)){END-EXEC}, "
      "{_}STMT_EXEC_SQL({EXEC SQL _}SQL_STMT_WHENEVER({WHENEVER _}SQL_ERR_SQLERROR{SQLERROR}, {_}SQL_ACT_GOTO({GO "
      "TO _}NAMED_OBJ_USE[para-name](OF_IN_LIST({:}NAME_USE P1{P1}))))){END-EXEC})");
  // The same result variable is used again for a block among data entries. There the period ends
  // the entry and so belongs to the block, while in the procedure division it ends the sentence
  // and lies outside the dumped STMT_LIST.
  r = ParseText(Data("01 A PIC X.\nEXEC SQL END DECLARE SECTION END-EXEC."), "", "STMT_EXEC_SQL_IN_DCL", true);
  // The braces behind the node hold both END-EXEC and the period, and the words END DECLARE
  // SECTION stay together on the inner node, which has no children to share them with. A block
  // written without its period would have only END-EXEC there.
  EXPECT_EQ(r.dump, "STMT_EXEC_SQL_IN_DCL({EXEC SQL _}SQL_STMT_END_DECLARE_SECTION{END DECLARE SECTION}){END-EXEC .}");
}

}  // namespace
