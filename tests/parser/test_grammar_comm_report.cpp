// Table tests of the communication and report sections: CD entries with
// their clauses or positional data-names and their records, the DESTINATION
// trial, RECEIVE, SEND and PURGE; RD entries with their clauses, report group
// entries nested by level with their clauses and positions, the NEXT trial,
// and the error nodes that keep the text of what does not parse. Then the
// order numbers of collected clauses and the order in which RECEIVE makes
// its nodes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "qmk/expr_walk.h"
#include "tests/parser/grammar_cases.h"
#include "tests/parser/parsedump.h"

namespace {

// A program with the items BUF, MSG, ENDKEY and X whose COMMUNICATION
// SECTION holds the entries (line 4); the statements are on line 6.
std::string Cd(const std::string& entries, const std::string& statements = "") {
  return "IDENTIFICATION DIVISION. PROGRAM-ID. T. DATA DIVISION.\nWORKING-STORAGE SECTION. 01 BUF PIC X(10). "
         "01 MSG PIC X(10). 01 ENDKEY PIC X. 01 X PIC X.\nCOMMUNICATION SECTION.\n" +
         entries + "\nPROCEDURE DIVISION.\n" + statements + "\n";
}
const std::string kCds = "CD CD-IN INPUT. CD CD-OUT OUTPUT.";

// A program with the file F (REPORT IS R1) and the items REGION, AMOUNT and
// CITY whose REPORT SECTION holds the text (line 5); the statements follow
// the PROCEDURE DIVISION header.
std::string Rd(const std::string& text, const std::string& statements = "") {
  return "IDENTIFICATION DIVISION. PROGRAM-ID. T. ENVIRONMENT DIVISION. INPUT-OUTPUT SECTION. FILE-CONTROL. "
         "SELECT F ASSIGN TO 'F'.\nDATA DIVISION. FILE SECTION. FD F REPORT IS R1.\nWORKING-STORAGE SECTION. "
         "01 REGION PIC X. 01 AMOUNT PIC 9(5). 01 CITY PIC X.\nREPORT SECTION.\n" +
         text + "\nPROCEDURE DIVISION.\n" + statements + "\n";
}

// A row gives the case name, options, source, the kind of node to dump, the expected dump, the
// expected messages and a number. That number is 0 without messages, 1 with a warning and 2 with
// an error. The "-" row expects no dump: it repeats the duplicate-name source under ansi85 options
// and expects no warning. The word after DESTINATION picks the clause: COUNT and TABLE have nodes
// of their own, while IS D1 or a bare D3 gives EX_CD_QUEUE_IS. Clauses are collected in
// EX_CD_LIST, positional names in EX_LIST, where FILLER keeps its place as EX_FILLER.
const GrammarCase kCommunicationCases[] = {
    {"cd_without_clauses", "", Cd("CD C1 FOR INPUT."), "SECTION_COMMUNICATION",
     "SECTION_COMMUNICATION(DECL_CD_ENTRY_LIST(DECL_CD_ENTRY(NAMED_OBJ_DEF[cd-name] C1, NULL_NODE, "
     "EX_CD_INPUT, NULL_NODE, NULL_NODE)))",
     "", 0},
    {"cd_initial_symbolic_and_counts", "", Cd("CD C1 FOR INITIAL INPUT SYMBOLIC QUEUE IS Q1 MESSAGE COUNT IS M1 COUNT M2."), "DECL_CD_ENTRY",
     "DECL_CD_ENTRY(NAMED_OBJ_DEF[cd-name] C1, EX_CD_INITIAL, EX_CD_INPUT, "
     "EX_CD_LIST(EX_CD_QUEUE_IS(EX_CD_SYMB_QUEUE, NAMED_OBJ_DEF[data-name] Q1), "
     "EX_CD_MSG_COUNT_IS(NAMED_OBJ_DEF[data-name] M1), EX_CD_MSG_COUNT_IS(NAMED_OBJ_DEF[data-name] M2)), "
     "NULL_NODE)",
     "", 0},
    {"cd_destination_forms", "", Cd("CD C1 OUTPUT DESTINATION IS D1 DESTINATION COUNT IS D2 DESTINATION TABLE OCCURS 5 TIMES INDEXED BY I1\nDESTINATION D3."), "EX_CD_LIST",
     "EX_CD_LIST(EX_CD_QUEUE_IS(EX_CD_SYMB_DEST, NAMED_OBJ_DEF[data-name] D1), "
     "EX_CD_DEST_COUNT_IS(NAMED_OBJ_DEF[data-name] D2), EX_CD_DEST_TABLE_OCCURS(5, "
     "DX_INDEXED_BY(DX_INDEX_DEFS_LIST(NAMED_OBJ_DEF[index-name] I1))), EX_CD_QUEUE_IS(EX_CD_SYMB_DEST, "
     "NAMED_OBJ_DEF[data-name] D3))",
     "", 0},
    {"cd_other_clauses", "", Cd("CD C1 I-O SUB-QUEUE-1 S1 SUB-QUEUE-2 IS S2 SUB-QUEUE-3 S3 SOURCE S4 TERMINAL T1 MESSAGE DATE M3\nMESSAGE TIME IS M4 TEXT LENGTH L1 END KEY E1 STATUS KEY S5 ERROR KEY E2."), "EX_CD_LIST",
     "EX_CD_LIST(EX_CD_QUEUE_IS(EX_CD_SYMB_SUB_QUEUE_1, NAMED_OBJ_DEF[data-name] S1), "
     "EX_CD_QUEUE_IS(EX_CD_SYMB_SUB_QUEUE_2, NAMED_OBJ_DEF[data-name] S2), "
     "EX_CD_QUEUE_IS(EX_CD_SYMB_SUB_QUEUE_3, NAMED_OBJ_DEF[data-name] S3), "
     "EX_CD_QUEUE_IS(EX_CD_SYMB_SOURCE, NAMED_OBJ_DEF[data-name] S4), EX_CD_QUEUE_IS(EX_CD_SYMB_TERMINAL, "
     "NAMED_OBJ_DEF[data-name] T1), EX_CD_MSG_DATE_IS(NAMED_OBJ_DEF[data-name] M3), "
     "EX_CD_MSG_TIME_IS(NAMED_OBJ_DEF[data-name] M4), EX_CD_TEXT_LENGTH_IS(NAMED_OBJ_DEF[data-name] L1), "
     "EX_CD_END_KEY_IS(NAMED_OBJ_DEF[data-name] E1), EX_CD_STATUS_KEY_IS(NAMED_OBJ_DEF[data-name] S5), "
     "EX_CD_ERROR_KEY_IS(NAMED_OBJ_DEF[data-name] E2))",
     "", 0},
    {"cd_positional_names", "", Cd("CD C2 FOR OUTPUT OUT-ONE OUT-TWO FILLER OUT-THREE."), "DECL_CD_ENTRY",
     "DECL_CD_ENTRY(NAMED_OBJ_DEF[cd-name] C2, NULL_NODE, EX_CD_OUTPUT, EX_LIST(NAMED_OBJ_DEF[data-name] "
     "OUT-ONE, NAMED_OBJ_DEF[data-name] OUT-TWO, EX_FILLER, NAMED_OBJ_DEF[data-name] OUT-THREE), "
     "NULL_NODE)",
     "", 0},
    {"cd_records_and_second_entry", "", Cd("CD C1 I-O. 01 R. 05 F PIC X. CD C2 INPUT QUEUE Q1 QUEUE Q1."), "SECTION_COMMUNICATION",
     "SECTION_COMMUNICATION(DECL_CD_ENTRY_LIST(DECL_CD_ENTRY(NAMED_OBJ_DEF[cd-name] C1, NULL_NODE, "
     "EX_CD_I_O, NULL_NODE, DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] R, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -), DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(05, -, "
     "NAMED_OBJ_DEF[data-name] F, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -), NULL_NODE))))), DECL_CD_ENTRY(NAMED_OBJ_DEF[cd-name] C2, NULL_NODE, EX_CD_INPUT, "
     "EX_CD_LIST(EX_CD_QUEUE_IS(EX_CD_SYMB_QUEUE, NAMED_OBJ_DEF[data-name] Q1), "
     "EX_CD_QUEUE_IS(EX_CD_SYMB_QUEUE, NAMED_OBJ_DEF[data-name] Q1)), NULL_NODE)))",
     "", 0},
    {"cd_duplicate_name", "", Cd("CD C1 INPUT. CD C1 OUTPUT."), "DECL_CD_ENTRY_LIST",
     "DECL_CD_ENTRY_LIST(DECL_CD_ENTRY(NAMED_OBJ_DEF[cd-name] C1, NULL_NODE, EX_CD_INPUT, NULL_NODE, "
     "NULL_NODE), DECL_CD_ENTRY(NAMED_OBJ_DEF[cd-name] C1, NULL_NODE, EX_CD_OUTPUT, NULL_NODE, NULL_NODE))",
     "4:17: Warning: Duplicate definition of cd-name 'C1'", 1},
    {"cd_duplicate_name_ansi", "-lang=ansi85 -line-format=free", Cd("CD C1 INPUT. CD C1 OUTPUT."), "-",
     "",
     "", 0},
    {"cd_clause_error", "", Cd("CD C1 INPUT STATUS KEY 5 TEXT LENGTH L1."), "DECL_CD_ENTRY",
     "DECL_CD_ENTRY(NAMED_OBJ_DEF[cd-name] C1, NULL_NODE, EX_CD_INPUT, "
     "EX_CD_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"STATUS\", TOKEN_STRING \"KEY\", "
     "TOKEN_STRING \"5\")), EX_CD_TEXT_LENGTH_IS(NAMED_OBJ_DEF[data-name] L1)), NULL_NODE)",
     "4:24: ERROR: syntax error. at token: num-literal 5", 2},
    {"cd_without_direction", "", Cd("CD C1. CD C2 INPUT."), "SECTION_COMMUNICATION",
     "SECTION_COMMUNICATION(DECL_CD_ENTRY_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"CD\", "
     "TOKEN_STRING \"C1\", TOKEN_STRING \".\")), DECL_CD_ENTRY(NAMED_OBJ_DEF[cd-name] C2, NULL_NODE, "
     "EX_CD_INPUT, NULL_NODE, NULL_NODE)))",
     "4:6: ERROR: syntax error. at token: .", 2},
    {"communication_section_without_cd", "", Cd(""), "SECTION_COMMUNICATION",
     "SECTION_COMMUNICATION(DECL_CD_ENTRY_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST)))",
     "5:1: ERROR: syntax error. at token: keyword PROCEDURE", 2},
    {"receive_with_phrases", "", Cd(kCds, "RECEIVE CD-IN MESSAGE INTO BUF NO DATA MOVE 'A' TO X WITH DATA MOVE 'B' TO X END-RECEIVE."), "STMT_LIST",
     "STMT_LIST(STMT_RECEIVE(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-IN)), EX_RECV_MESSAGE, "
     "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE BUF)), EX_ON_NO_DATA(STMT_LIST(STMT_MOVE('A', "
     "IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X)))))), "
     "EX_NOT_ON_NO_DATA(STMT_LIST(STMT_MOVE('B', IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE "
     "X)))))), EX_END_RECEIVE))",
     "", 0},
    {"receive_segment", "", Cd(kCds, "RECEIVE CD-IN SEGMENT INTO BUF."), "STMT_LIST",
     "STMT_LIST(STMT_RECEIVE(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-IN)), EX_RECV_SEGMENT, "
     "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE BUF)), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"receive_with_data_to_inner", "", Cd(kCds, "RECEIVE CD-IN MESSAGE INTO BUF NO DATA RECEIVE CD-IN SEGMENT INTO MSG WITH DATA CONTINUE."), "STMT_LIST",
     "STMT_LIST(STMT_RECEIVE(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-IN)), EX_RECV_MESSAGE, "
     "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE BUF)), "
     "EX_ON_NO_DATA(STMT_LIST(STMT_RECEIVE(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-IN)), "
     "EX_RECV_SEGMENT, NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE MSG)), NULL_NODE, "
     "EX_NOT_ON_NO_DATA(STMT_LIST(STMT_CONTINUE)), NULL_NODE))), NULL_NODE, NULL_NODE))",
     "", 0},
    {"receive_needs_unit", "", Cd(kCds, "RECEIVE CD-IN INTO BUF."), "STMT_LIST",
     "STMT_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"RECEIVE\", TOKEN_STRING \"CD-IN\", "
     "TOKEN_STRING \"INTO\", TOKEN_STRING \"BUF\")))",
     "6:15: ERROR: syntax error. at token: keyword INTO", 2},
    {"send_every_phrase", "", Cd(kCds, "SEND CD-OUT FROM MSG WITH EGI AFTER ADVANCING 2 LINES REPLACING LINE."), "STMT_LIST",
     "STMT_LIST(STMT_SEND(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-OUT)), "
     "EX_WRITE_FROM(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE MSG))), EX_SEND_EGI, "
     "IOCX_ADVANCING(EX_AFTER, EX_LINES(2)), EX_SEND_REPLACING_LINE))",
     "", 0},
    {"send_forms", "", Cd(kCds, "SEND CD-OUT WITH ENDKEY SEND CD-OUT FROM MSG SEND CD-OUT ENDKEY BEFORE PAGE REPLACING SEND CD-OUT WITH\nSEND CD-OUT WITH ESI SEND CD-OUT EMI."), "STMT_LIST",
     "STMT_LIST(STMT_SEND(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-OUT)), NULL_NODE, "
     "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE ENDKEY)), NULL_NODE, NULL_NODE), "
     "STMT_SEND(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-OUT)), "
     "EX_WRITE_FROM(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE MSG))), NULL_NODE, NULL_NODE, NULL_NODE), "
     "STMT_SEND(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-OUT)), NULL_NODE, "
     "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE ENDKEY)), IOCX_ADVANCING(EX_BEFORE, EX_PAGE), "
     "EX_SEND_REPLACING_LINE), STMT_SEND(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-OUT)), NULL_NODE, "
     "NULL_NODE, NULL_NODE, NULL_NODE), STMT_SEND(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-OUT)), "
     "NULL_NODE, EX_SEND_ESI, NULL_NODE, NULL_NODE), STMT_SEND(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE "
     "CD-OUT)), NULL_NODE, EX_SEND_EMI, NULL_NODE, NULL_NODE))",
     "", 0},
    {"purge_and_count", "", Cd(kCds, "PURGE CD-OUT ACCEPT CD-IN COUNT."), "STMT_LIST",
     "STMT_LIST(STMT_PURGE(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-OUT))), "
     "STMT_ACCEPT_MSG_COUNT(NAMED_OBJ_USE[cd-name](OF_IN_LIST(NAME_USE CD-IN))))",
     "", 0},
};

// The fixture adds no state; it exists to give this table a suite name of its own. A gtest
// parameterized suite is tied to its fixture class, so with separate classes the communication and
// report rows can be run and filtered apart.
class CommunicationGrammar : public testing::TestWithParam<GrammarCase> {};
// The single test body serves the whole table, so a new case needs a new row and no new code. The
// parameter is one row, and the comparison of dump, messages and number is left to the shared
// checker.
TEST_P(CommunicationGrammar, Case) { CheckGrammarCase(GetParam()); }
// gtest builds the full test name from the prefix, the suite, the test and a suffix, as in
// Cases/CommunicationGrammar.Case/ followed by what GrammarCaseName() returns for the row. gtest
// wants these suffixes unique within the suite and made of letters, digits and underscores, which
// is the form the row names in the table have. Without this instantiation the TEST_P above would
// have no rows to run on.
INSTANTIATE_TEST_SUITE_P(Cases, CommunicationGrammar, testing::ValuesIn(kCommunicationCases), GrammarCaseName());

const GrammarCase kReportCases[] = {
    {"report_section_empty", "", Rd(""), "SECTION_REPORT",
     "SECTION_REPORT(NULL_NODE)",
     "2:45: ERROR: Object named 'R1' is not defined (1 error per name)", 2},
    {"rd_controls_and_page_limits", "", Rd("RD R1 CONTROLS ARE FINAL REGION PAGE LIMIT IS 60 LINES HEADING 1 FIRST DETAIL 5 LAST DETAIL 55 FOOTING 58.\n01 TYPE IS PAGE HEADING."), "SECTION_REPORT",
     "SECTION_REPORT(DECL_RD_LIST(DECL_RD(DECL_RD_ENTRY(NAMED_OBJ_DEF[report-name] R1, -, -, "
     "EX_RD_CONTROLS(EX_LIST(EX_RD_FINAL, NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE REGION)))), "
     "EX_RD_PAGE_LIMITS(60, EX_LIST(EX_RD_HEADING(1), EX_RD_FIRST_DETAIL(5), EX_RD_LAST_DETAIL(55), "
     "EX_RD_FOOTING(58))), -, NAMED_OBJ_DEF[data-name] LINE-COUNTER, NAMED_OBJ_DEF[data-name] "
     "PAGE-COUNTER), DECL_DD_LIST(DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_PAGE_HEADING), -, -, -, -, -, -), NULL_NODE)))))",
     "", 0},
    {"rd_code_global_and_two_reports", "", Rd("RD R1 PAGE 66 CODE 'A'. 01 TYPE DE.\nRD R2 WITH CODE 'A' GLOBAL IS GLOBAL CONTROL IS CITY. 01 TYPE RH."), "DECL_RD_LIST",
     "DECL_RD_LIST(DECL_RD(DECL_RD_ENTRY(NAMED_OBJ_DEF[report-name] R1, -, EX_RD_CODE('A'), -, "
     "EX_RD_PAGE_LIMITS(66, NULL_NODE), -, NAMED_OBJ_DEF[data-name] LINE-COUNTER, NAMED_OBJ_DEF[data-name] "
     "PAGE-COUNTER), DECL_DD_LIST(DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_DETAIL), -, -, -, -, -, -), NULL_NODE))), "
     "DECL_RD(DECL_RD_ENTRY(NAMED_OBJ_DEF[report-name] R2, DX_GLOBAL, EX_RD_CODE('A'), "
     "EX_RD_CONTROLS(EX_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE CITY)))), -, -, "
     "NAMED_OBJ_DEF[data-name] LINE-COUNTER, NAMED_OBJ_DEF[data-name] PAGE-COUNTER), "
     "DECL_DD_LIST(DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_REPORT_HEADING), -, -, -, -, -, -), NULL_NODE))))",
     "6:28: ERROR: Clause Global is set more than once. Ignoring second instance.", 2},
    {"rd_clause_error", "", Rd("RD R1 PAGE 10 FOO. 01 TYPE RF."), "DECL_RD_ENTRY",
     "DECL_RD_ENTRY(NAMED_OBJ_DEF[report-name] R1, -, -, -, -, "
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"PAGE\", TOKEN_STRING \"10\", TOKEN_STRING "
     "\"FOO\")), NAMED_OBJ_DEF[data-name] LINE-COUNTER, NAMED_OBJ_DEF[data-name] PAGE-COUNTER)",
     "5:15: ERROR: syntax error. at token: user-word FOO", 2},
    {"rd_without_groups", "", Rd("RD R1. RD . 01 TYPE DE."), "DECL_RD_LIST",
     "DECL_RD_LIST(DECL_RD(DECL_RD_ENTRY(NAMED_OBJ_DEF[report-name] R1, -, -, -, -, -, "
     "NAMED_OBJ_DEF[data-name] LINE-COUNTER, NAMED_OBJ_DEF[data-name] PAGE-COUNTER), "
     "DECL_DD_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST))), "
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"RD\", TOKEN_STRING \".\", "
     "TOKEN_STRING \"01\", TOKEN_STRING \"TYPE\", TOKEN_STRING \"DE\", TOKEN_STRING \".\")))",
     "5:8: ERROR: syntax error. at token: keyword RD", 2},
    {"group_names_and_positions", "", Rd("RD R1. 01 DETAIL-LINE TYPE DE LINE PLUS 1. 01 G1 LINE 5 NEXT PAGE. 01 G2 LINE 5 NEXT GROUP PLUS 2.\n01 G3 LINE NEXT PAGE NEXT GROUP NEXT PAGE. 01 G4 LINE NUMBER IS 7 ON NEXT PAGE NEXT GROUP IS 9 NEXT PAGE."), "DECL_RD",
     "DECL_RD(DECL_RD_ENTRY(NAMED_OBJ_DEF[report-name] R1, -, -, -, -, -, NAMED_OBJ_DEF[data-name] "
     "LINE-COUNTER, NAMED_OBJ_DEF[data-name] PAGE-COUNTER), DECL_DD_LIST(DECL_RGD(DECL_RGD_ENTRY(01, "
     "NAMED_OBJ_DEF[report-group-desc-name] DETAIL-LINE, -, -, -, -, "
     "EX_RGD_LINE_NUMBER(EX_RGD_POS_PLUS(1)), -, EX_RGD_TYPE(EX_RGD_DETAIL), -, -, -, -, -, -), "
     "NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(01, NAMED_OBJ_DEF[report-group-desc-name] G1, -, -, -, -, "
     "EX_RGD_LINE_NUMBER(EX_RGD_POS_INT(5, EX_RGD_POS_ON_NEXT_PAGE)), -, -, -, -, -, -, -, -), NULL_NODE), "
     "DECL_RGD(DECL_RGD_ENTRY(01, NAMED_OBJ_DEF[report-group-desc-name] G2, -, -, -, -, "
     "EX_RGD_LINE_NUMBER(EX_RGD_POS_INT(5, NULL_NODE)), EX_RGD_NEXT_GROUP(EX_RGD_POS_PLUS(2)), -, -, -, -, "
     "-, -, -), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(01, NAMED_OBJ_DEF[report-group-desc-name] G3, -, -, -, "
     "-, EX_RGD_LINE_NUMBER(EX_RGD_POS_NEXT_PAGE), EX_RGD_NEXT_GROUP(EX_RGD_POS_NEXT_PAGE), -, -, -, -, -, "
     "-, -), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(01, NAMED_OBJ_DEF[report-group-desc-name] G4, -, -, -, -, "
     "EX_RGD_LINE_NUMBER(EX_RGD_POS_INT(7, EX_RGD_POS_ON_NEXT_PAGE)), EX_RGD_NEXT_GROUP(EX_RGD_POS_INT(9, "
     "EX_RGD_POS_ON_NEXT_PAGE)), -, -, -, -, -, -, -), NULL_NODE)))",
     "", 0},
    {"group_types", "", Rd("RD R1 CONTROLS REGION. 01 TYPE CH FINAL. 01 TYPE CONTROL HEADING REGION. 01 TYPE CF REGION.\n01 TYPE CONTROL FOOTING FINAL. 01 TYPE PF. 01 TYPE PAGE FOOTING. 01 TYPE RF. 01 TYPE REPORT FOOTING.\n01 TYPE REPORT HEADING. 01 TYPE PH. 01 TYPE DETAIL."), "DECL_RD",
     "DECL_RD(DECL_RD_ENTRY(NAMED_OBJ_DEF[report-name] R1, -, -, "
     "EX_RD_CONTROLS(EX_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE REGION)))), -, -, "
     "NAMED_OBJ_DEF[data-name] LINE-COUNTER, NAMED_OBJ_DEF[data-name] PAGE-COUNTER), "
     "DECL_DD_LIST(DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_CONTROL_HEADING(EX_RD_FINAL)), -, -, -, -, -, -), NULL_NODE), "
     "DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_CONTROL_HEADING(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE REGION)))), -, -, -, "
     "-, -, -), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_CONTROL_FOOTING(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE REGION)))), -, -, -, "
     "-, -, -), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_CONTROL_FOOTING(EX_RD_FINAL)), -, -, -, -, -, -), NULL_NODE), "
     "DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, EX_RGD_TYPE(EX_RGD_PAGE_FOOTING), -, -, -, "
     "-, -, -), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_PAGE_FOOTING), -, -, -, -, -, -), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(01, "
     "NULL_NODE, -, -, -, -, -, -, EX_RGD_TYPE(EX_RGD_REPORT_FOOTING), -, -, -, -, -, -), NULL_NODE), "
     "DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, EX_RGD_TYPE(EX_RGD_REPORT_FOOTING), -, -, "
     "-, -, -, -), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_REPORT_HEADING), -, -, -, -, -, -), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(01, "
     "NULL_NODE, -, -, -, -, -, -, EX_RGD_TYPE(EX_RGD_PAGE_HEADING), -, -, -, -, -, -), NULL_NODE), "
     "DECL_RGD(DECL_RGD_ENTRY(01, NULL_NODE, -, -, -, -, -, -, EX_RGD_TYPE(EX_RGD_DETAIL), -, -, -, -, -, "
     "-), NULL_NODE)))",
     "", 0},
    {"group_sum_and_data_clauses", "", Rd("RD R1. 01 DETAIL-LINE TYPE DE.\n05 COLUMN 10 PIC Z(5)9 SUM AMOUNT UPON DETAIL-LINE RESET ON FINAL.\n05 COLUMN NUMBER IS 20 PIC IS 9 SUM AMOUNT, AMOUNT RESET REGION GROUP.\n05 GROUP INDICATE USAGE IS DISPLAY SIGN IS TRAILING SEPARATE CHARACTER BLANK WHEN ZEROS.\n05 SOURCE IS CITY VALUE IS 'A' LINE 2 LINE 3."), "DECL_RGD",
     "DECL_RGD(DECL_RGD_ENTRY(01, NAMED_OBJ_DEF[report-group-desc-name] DETAIL-LINE, -, -, -, -, -, -, "
     "EX_RGD_TYPE(EX_RGD_DETAIL), -, -, -, -, -, -), DECL_DD_LIST(DECL_RGD(DECL_RGD_ENTRY(05, NULL_NODE, "
     "DX_PICTURE(CHAR_STRING Z(5)9), -, -, -, -, -, -, EX_RGD_COLUMN_NUMBER(10), -, -, "
     "EX_RGD_SUM(IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE AMOUNT))), "
     "EX_RGD_SUM_UPON(EX_LIST(NAMED_OBJ_USE[report-group-desc-name](OF_IN_LIST(NAME_USE DETAIL-LINE)))), "
     "EX_RGD_SUM_RESET_ON(EX_RD_FINAL)), -, -), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(05, NULL_NODE, "
     "DX_PICTURE(CHAR_STRING 9), -, -, -, -, -, -, EX_RGD_COLUMN_NUMBER(20), -, -, "
     "EX_RGD_SUM(IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE AMOUNT)), "
     "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE AMOUNT))), NULL_NODE, "
     "EX_RGD_SUM_RESET_ON(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE REGION)))), EX_RGD_GROUP_INDICATE, "
     "-), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(05, NULL_NODE, -, DX_USAGE(DU_DISPLAY), DX_BWZ, "
     "DX_SIGN(DX_SIGN_TRAILING, DX_SIGN_SEPARATE), -, -, -, -, -, -, -, EX_RGD_GROUP_INDICATE, -), "
     "NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(05, NULL_NODE, -, -, -, -, EX_RGD_LINE_NUMBER(EX_RGD_POS_INT(2, "
     "NULL_NODE)), -, -, -, EX_RGD_SOURCE(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE CITY))), "
     "EX_RGD_VALUE('A'), -, -, -), NULL_NODE)))",
     "9:39: ERROR: Clause Line Number is set more than once. Ignoring second instance.", 2},
    {"group_levels_and_errors", "", Rd("RD R1. 01 G1 TYPE DE. 55 SOURCE CITY PIC X. 00 PIC X. 99 PIC X. 05 PIC X.\n01 G2 TYPE CH. 01 G3 FOO. BAR. 01 G4 TYPE DE."), "DECL_RD",
     "DECL_RD(DECL_RD_ENTRY(NAMED_OBJ_DEF[report-name] R1, -, -, -, -, -, NAMED_OBJ_DEF[data-name] "
     "LINE-COUNTER, NAMED_OBJ_DEF[data-name] PAGE-COUNTER), DECL_DD_LIST(DECL_RGD(DECL_RGD_ENTRY(01, "
     "NAMED_OBJ_DEF[report-group-desc-name] G1, -, -, -, -, -, -, EX_RGD_TYPE(EX_RGD_DETAIL), -, -, -, -, "
     "-, -), DECL_DD_LIST(DECL_RGD(DECL_RGD_ENTRY(55, NULL_NODE, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, "
     "-, -, EX_RGD_SOURCE(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE CITY))), -, -, -, -), NULL_NODE))), "
     "DECL_RGD(DECL_RGD_ENTRY(00, NULL_NODE, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, "
     "-), NULL_NODE), DECL_RGD(DECL_RGD_ENTRY(99, NULL_NODE, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, "
     "-, -, -, -, -, -), DECL_DD_LIST(DECL_RGD(DECL_RGD_ENTRY(05, NULL_NODE, DX_PICTURE(CHAR_STRING X), -, "
     "-, -, -, -, -, -, -, -, -, -, -), NULL_NODE))), DECL_RGD(DECL_RGD_ENTRY(01, "
     "NAMED_OBJ_DEF[report-group-desc-name] G2, -, -, -, -, -, -, -, -, -, -, -, -, "
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"TYPE\", TOKEN_STRING \"CH\"))), NULL_NODE), "
     "DECL_RGD(DECL_RGD_ENTRY(01, NAMED_OBJ_DEF[report-group-desc-name] G3, -, -, -, -, -, -, -, -, -, -, "
     "-, -, STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"FOO\"))), NULL_NODE), "
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"BAR\", TOKEN_STRING \".\")), DECL_RGD(DECL_RGD_ENTRY(01, "
     "NAMED_OBJ_DEF[report-group-desc-name] G4, -, -, -, -, -, -, EX_RGD_TYPE(EX_RGD_DETAIL), -, -, -, -, "
     "-, -), NULL_NODE)))",
     "5:23: ERROR: Level number should be between 01 and 49, or 66, 77, 78, 88, not 55\n5:45: ERROR: Level "
     "number should be between 01 and 49, or 66, 77, 78, 88, not 00\n5:55: ERROR: Level number should be "
     "between 01 and 49, or 66, 77, 78, 88, not 99\n6:14: ERROR: syntax error. at token: .\n6:22: ERROR: "
     "syntax error. at token: user-word FOO", 2},
    {"report_statements_resolve", "", Rd("RD R1. 01 G1 TYPE DE.", "INITIATE R1 GENERATE G1 TERMINATE R1."), "STMT_LIST",
     "STMT_LIST(STMT_INITIATE(EX_LIST(NAMED_OBJ_USE[report-name](OF_IN_LIST(NAME_USE R1)))), "
     "STMT_GENERATE(NAMED_OBJ_USE[report-group-desc-name](OF_IN_LIST(NAME_USE G1))), "
     "STMT_TERMINATE(EX_LIST(NAMED_OBJ_USE[report-name](OF_IN_LIST(NAME_USE R1)))))",
     "", 0},
};

// A second empty fixture, needed because gtest does not accept two TEST_P definitions with the
// same suite and test name. Both tables call their test Case, so the class name is what tells them
// apart.
class ReportGrammar : public testing::TestWithParam<GrammarCase> {};
// Rows are independent of each other, since each carries a complete program as its source. They
// can be reordered or run alone without changing what is expected.
TEST_P(ReportGrammar, Case) { CheckGrammarCase(GetParam()); }
// The prefix Cases may be used again here because gtest combines it with the suite name. A failing
// row appears under Cases/ReportGrammar.Case/ with its own suffix.
INSTANTIATE_TEST_SUITE_P(Cases, ReportGrammar, testing::ValuesIn(kReportCases), GrammarCaseName());

// The clauses of RD and report group entries keep the order in which they
// were written; LINE-COUNTER and PAGE-COUNTER have none.
TEST(ReportClauseOrder, SlotsKeepTheWrittenOrder) {
  // Each pair is slot:order. The slot counts the arguments of the entry from 0 as they appear in
  // the dump, so 0 is the name, 3 the controls and 4 the page limits. PAGE is written first and
  // gets 1, CONTROLS second and gets 2, which gives 4:1 and 3:2. The pairs are listed by slot, not
  // by order, so the numbers are what tells that PAGE came before CONTROLS. Slots 6 and 7, the two
  // counters, are filled in the dump but have no pair.
  EXPECT_EQ(ParseText(Rd("RD R1 PAGE 60 CONTROLS ARE FINAL. 01 TYPE DE."), "", "DECL_RD_ENTRY").slotOrders,
            "0:0 3:2 4:1");
  // In a group entry slot 0 is the level, 1 the name, 6 the line number and 8 the type. The level
  // and name take orders 0 and 1, so the clauses after them start at 2: TYPE DE gives 8:2 and LINE
  // PLUS 1 gives 6:3. Adding a slot in front of these would change the left-hand numbers here as
  // well as the dumps in the report table.
  EXPECT_EQ(ParseText(Rd("RD R1. 01 DETAIL-LINE TYPE DE LINE PLUS 1."), "", "DECL_RGD_ENTRY").slotOrders,
            "0:0 1:1 6:3 8:2");
  // A dropped duplicate takes no number.
  EXPECT_EQ(ParseText(Rd("RD R1. 01 G1 LINE 1 LINE 2 TYPE DE."), "", "DECL_RGD_ENTRY").slotOrders,
            "0:0 1:1 6:2 8:3");
}

// RECEIVE makes its node before the phrases, and each phrase its node before
// the statements inside it.
TEST(ReceiveNodes, AreNumberedBeforeTheStatementsInside) {
  // This test drives the parser itself instead of going through the table checker, because it
  // compares the index numbers of nodes and needs the node objects rather than their printed form.
  // The run is declared at the top so that it outlives the node pointers taken from its tree
  // below.
  QmkParseRun run;
  std::string errors;
  // A nonzero result means the options were refused. The test then stops with the collected error
  // text, before a temporary file has been created, so there is nothing to remove on this path.
  ASSERT_EQ(run.SetOptions({"-no-null-args"}, &errors), 0) << errors;
  // The process id keeps test processes that run at the same time from writing to, or deleting,
  // each other's source file in the shared temporary directory.
  const std::string file = testing::TempDir() + "receive_nodes_" + std::to_string(getpid()) + ".cbl";
  // The stream is a temporary object, so it is flushed and closed at the end of this statement.
  // That matters because the parser opens the file by name right after; a named stream would still
  // be open then and might hold unwritten text in its buffer. Binary mode writes the newlines
  // unchanged on every platform.
  std::ofstream(file, std::ios::binary)
      << Cd(kCds, "RECEIVE CD-IN MESSAGE INTO BUF NO DATA MOVE 'A' TO X WITH DATA MOVE 'B' TO X.");
  // The outcome is judged by the tree and not by a return value, so the null check below is what
  // catches a parse that produced nothing.
  run.Parse(file.c_str(), true);
  // Removal comes before the assertions on the tree, because a failing ASSERT returns from the
  // test at once and would leave the file behind.
  std::remove(file.c_str());
  // ASSERT and not EXPECT, here and for the pointers below: the lines that follow search or
  // dereference these pointers, and a null one would crash the test program instead of failing one
  // test.
  ASSERT_NE(run.tree, nullptr);
  // The source holds a single RECEIVE, so the first match is the node under test whatever order
  // the search takes.
  const QmkExpr* receive = QmkFindFirst(run.tree, "STMT_RECEIVE");
  ASSERT_NE(receive, nullptr);
  // NO DATA and WITH DATA are separate arguments of the node, EX_ON_NO_DATA and EX_NOT_ON_NO_DATA
  // in the table dumps. Taking them by their named positions keeps the test independent of the
  // order in which the phrases are written.
  const QmkExpr* noData = receive->Args(RECEIVE_ONNODATA);
  const QmkExpr* withData = receive->Args(RECEIVE_NOTONNODATA);
  // Both phrases are in the source, so a null here means that the parser lost one or attached it
  // elsewhere, and the order checks would have nothing to compare.
  ASSERT_TRUE(noData && withData);
  // The comparisons from here on form one chain: INTO operand, RECEIVE, NO DATA phrase, MOVE 'A',
  // WITH DATA phrase, MOVE 'B'. The operand is the one child that has to be numbered below its
  // parent, since it is read before the RECEIVE node is made.
  EXPECT_LT(receive->Args(RECEIVE_INTO)->NodeIndex(), receive->NodeIndex());
  // A parser that built strictly from the bottom up would number RECEIVE after its phrases. This
  // check fails if the node is created only once the whole statement has been read.
  EXPECT_LT(receive->NodeIndex(), noData->NodeIndex());
  // The search starts at the phrase and not at the tree root, so it finds the MOVE 'A' inside NO
  // DATA and cannot pick up the other MOVE.
  EXPECT_LT(noData->NodeIndex(), QmkFindFirst(noData, "STMT_MOVE")->NodeIndex());
  // This links the two phrases: the statements of NO DATA are finished before the WITH DATA node
  // is made. Making both phrase nodes up front would break the order here, although the checks
  // within each phrase would still hold.
  EXPECT_LT(QmkFindFirst(noData, "STMT_MOVE")->NodeIndex(), withData->NodeIndex());
  // The second phrase follows the same rule as the first, which closes the chain. These checks use
  // less-than and not exact numbers, so other nodes may be created in between without breaking the
  // test.
  EXPECT_LT(withData->NodeIndex(), QmkFindFirst(withData, "STMT_MOVE")->NodeIndex());
}

}  // namespace
