// Table tests of the statements: procedure-name references and statement
// sequences, the size-error and invalid-key phrases and the binding of NOT
// phrases, ELSE and END- brackets to the innermost statement that can take
// them, the arithmetic statements, CALL and its relatives, the control
// statements, the file statements, the procedure division header and the
// declaratives; then NOTE, a COPY statement among statements and the
// switches that error recovery leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/parser/grammar_cases.h"
#include "tests/parser/parsedump.h"

namespace {

// A program with the files F1 (indexed, key K1), F2, F3 and the sort file SF,
// the numbers A B D E W X I J, the groups G1 and G2 (each with N1) and the
// pointer P; the statements start on line 9, followed by the section S1 with
// the paragraphs P1 to P4, 100 and 200.
const char kHead[] =
    "IDENTIFICATION DIVISION. PROGRAM-ID. T. ENVIRONMENT DIVISION. INPUT-OUTPUT SECTION. FILE-CONTROL.\n"
    "SELECT F1 ASSIGN TO 'F1' ORGANIZATION INDEXED ACCESS DYNAMIC RECORD KEY K1. SELECT F2 ASSIGN TO 'F2'.\n"
    "SELECT F3 ASSIGN TO 'F3'. SELECT SF ASSIGN TO 'SF'.\n"
    "DATA DIVISION. FILE SECTION. FD F1. 01 R1. 05 K1 PIC X. 05 K2 PIC X. FD F2. 01 R2 PIC X. FD F3. 01 R3 PIC X.\n"
    "SD SF. 01 SR PIC X.\n"
    "WORKING-STORAGE SECTION. 01 A PIC 9. 01 B PIC 9. 01 D PIC 9. 01 E PIC 9. 01 W PIC 9. 01 X PIC 9.\n"
    "01 I PIC 9. 01 J PIC 9. 01 G1. 05 N1 PIC 9. 01 G2. 05 N1 PIC 9. 01 P USAGE POINTER.\n"
    "PROCEDURE DIVISION.\n";
// Each paragraph holds a lone EXIT, so the names in the statements under test resolve to real
// paragraphs and the numbers 100 and 200 can serve as procedure names. The text follows the body,
// so the body must end with its own period or the words of S1 would run into its last statement. A
// search for the first STMT_LIST or PARA_PROC meets the body before these paragraphs.
const char kProcedures[] = "S1 SECTION. P1. EXIT. P2. EXIT. P3. EXIT. P4. EXIT. 100. EXIT. 200. EXIT.\n";

// Builds program variants by swapping one piece of text. The parameter text is taken by value and
// edited in place, so the constants and the strings of the callers stay as they were. Only the
// first occurrence of from is replaced; the rest of the text is kept byte for byte.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The pattern must occur in the text: with no match find gives npos, and std::string::replace
  // throws std::out_of_range for that position. The case tables call this while they are
  // initialised, so a change to kHead that breaks a pattern stops the test program before a single
  // test runs. Keep the patterns used by Conv and Header in step with kHead.
  return text.replace(text.find(from), from.size(), to);
}

std::string S(const std::string& body) { return kHead + body + "\n" + kProcedures; }
// The text with the calling convention CONV-1 (Micro Focus).
std::string Conv(const std::string& text) {
  return Replace(text, "ENVIRONMENT DIVISION. ",
                 "ENVIRONMENT DIVISION. CONFIGURATION SECTION. SPECIAL-NAMES. CALL-CONVENTION 8 IS CONV-1. ");
}
// The program is completed first and the convention is put into it afterwards, which works because
// S leaves the head unchanged. Two CALL cases use it to tell the roles of the word apart: in "CALL
// CONV-1 'SUB'" CONV-1 fills the first slot as the convention, in "CALL CONV-1 USING A" it fills
// the second slot as the program.
std::string SConv(const std::string& body) { return Conv(S(body)); }

// Spells the expected dump of a reference by one unqualified name. Use("data-name", "A") gives
// NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)). A qualified name such as N1 OF G1 has two
// NAME_USE entries in the list, innermost first, so those cases write the dump out in full.
std::string Use(const char* category, const char* name) {
  // The first literal is wrapped in std::string because two char pointers can't be added; from
  // there on each + appends to a string. The expected dumps in the tables start with
  // std::string("...") for the same reason when a literal, not a helper's result, comes first.
  return std::string("NAMED_OBJ_USE[") + category + "](OF_IN_LIST(NAME_USE " + name + "))";
}
// Stands for records as well as elementary items and groups: R1, SR and G1 are dumped with the
// same category. It is also right for a data item in a place where a procedure name belongs, since
// "GO TO A." keeps A as a data-name in the tree and reports the mismatch in a message.
std::string U(const char* name) { return Use("data-name", name); }
// Used for the integer names too: Pn("100") is the expected form of the 100 in PERFORM 100 THRU
// 200, which shows that the number was taken as a paragraph name and not as a numeric literal. A
// literal would be dumped as the bare number.
std::string Pn(const char* name) { return Use("para-name", name); }
// Files have a category of their own, so a file and its record are told apart in the dump: DELETE
// F1 expects Fn("F1"), while REWRITE R1 expects U("R1"). The sort file SF is dumped with this
// category as well.
std::string Fn(const char* name) { return Use("file-name", name); }
// Options for the cases whose syntax needs the Micro Focus dialect. It has to stay above the
// tables, because the objects of one source file are initialised in the order of their definition
// and the tables read this string while they are built. Cases for other dialects spell out their
// own -lang option with the same free line format.
const std::string kMf = "-lang=mf -line-format=free";

// Procedure names, statement sequences and the statements without parts.
const GrammarCase kSequenceCases[] = {
    {"goto_qualified", "", S("GO TO P1 OF S1."), "STMT_LIST",
     "STMT_LIST(STMT_GOTO(EX_LIST(NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE P1, NAME_USE S1)))))", "", 0},
    {"goto_third_qualifier", "", S("GO TO P1 OF S1 OF S2."), "-", "", "9:16: ERROR: syntax error. at token: keyword OF",
     2},
    {"perform_integer_names", "", S("PERFORM 100 THRU 200."), "STMT_LIST",
     std::string("STMT_LIST(STMT_PERFORM_PROC(EX_PROC_RANGE(") + Pn("100") + ", " + Pn("200") + "), NULL_NODE))", "",
     0},
    {"perform_no_thru", "", S("PERFORM P1."), "STMT_LIST",
     std::string("STMT_LIST(STMT_PERFORM_PROC(EX_PROC_RANGE(") + Pn("P1") + ", -), NULL_NODE))", "", 0},
    {"enter_alone", "", S("ENTER."), "PARA_PROC", "PARA_PROC(-, SENTENCE_LIST(SENTENCE(-)))",
     "9:1: Warning: ENTER statement is ignored", 1},
    {"enter_in_phrase", "", S("IF A = 1 ENTER ELSE CONTINUE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_IF(CMP_EQ(") + U("A") + ", 1), -, EX_ELSE(STMT_LIST(STMT_CONTINUE)), NULL_NODE))",
     "9:10: Warning: ENTER statement is ignored", 1},
    {"sequence_in_order", "", S("CONTINUE EXIT NEXT SENTENCE."), "STMT_LIST",
     "STMT_LIST(STMT_CONTINUE, STMT_EXIT, STMT_NEXT_SENTENCE)", "", 0},
    {"commit_rollback", kMf, S("COMMIT ROLLBACK."), "STMT_LIST", "STMT_LIST(STMT_COMMIT, STMT_ROLLBACK)", "", 0},
    {"trace_statements", "-lang=osvs -line-format=free", S("READY TRACE RESET TRACE."), "STMT_LIST",
     "STMT_LIST(STMT_READY_TRACE, STMT_RESET_TRACE)", "", 0},
    {"service_reload", "-lang=osvs -line-format=free", S("SERVICE RELOAD A."), "STMT_LIST",
     std::string("STMT_LIST(STMT_SERVICE_RELOAD(") + U("A") + "))", "", 0},
    {"suppress_printing", "", S("SUPPRESS PRINTING SUPPRESS."), "STMT_LIST",
     "STMT_LIST(STMT_SUPPRESS_PRINTING, STMT_SUPPRESS_PRINTING)", "", 0},
    {"report_statements", "", S("INITIATE R1 R2 GENERATE R1 TERMINATE R1 R2."), "STMT_LIST",
     std::string("STMT_LIST(STMT_INITIATE(EX_LIST(") + U("R1") + ", " + U("R2") + ")), STMT_GENERATE(" + U("R1") +
         "), STMT_TERMINATE(EX_LIST(" + U("R1") + ", " + U("R2") + ")))",
     "", 0},
    {"syntax_error_statement", "", S("MOVE 1 TO A MOVE TO MOVE 2 TO B."), "STMT_LIST",
     std::string("STMT_LIST(STMT_MOVE(1, IDENT_LIST(") + U("A") +
         ")), STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"MOVE\", TOKEN_STRING \"TO\")), STMT_MOVE(2, "
         "IDENT_LIST(" +
         U("B") + ")))",
     "9:18: ERROR: syntax error. at token: keyword TO", 2},
    // Recovery inside a conditional phrase, and after a trial that failed throughout.
    {"syntax_error_in_phrase", "", S("IF A = 1 MOVE TO X ELSE CONTINUE.\nEXIT."), "PARA_PROC",
     std::string("PARA_PROC(-, SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_IF(CMP_EQ(") + U("A") +
         ", 1), STMT_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"MOVE\", TOKEN_STRING \"TO\", "
         "TOKEN_STRING \"X\"))), EX_ELSE(STMT_LIST(STMT_CONTINUE)), NULL_NODE))), SENTENCE(STMT_LIST(STMT_EXIT))))",
     "9:15: ERROR: syntax error. at token: keyword TO", 2},
    {"syntax_error_in_trial", "", S("ADD A TO B GIVING .\nEXIT."), "PARA_PROC",
     "PARA_PROC(-, SENTENCE_LIST(SENTENCE(STMT_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"ADD\", "
     "TOKEN_STRING \"A\", TOKEN_STRING \"TO\", TOKEN_STRING \"B\", TOKEN_STRING \"GIVING\")))), "
     "SENTENCE(STMT_LIST(STMT_EXIT))))",
     "9:19: ERROR: syntax error. at token: .", 2},
    // The name resolution after the parse checks what a procedure name names.
    {"procedure_name_is_data", "-same-para-data-name=no", S("GO TO A."), "STMT_LIST",
     "STMT_LIST(STMT_GOTO(EX_LIST(" + U("A") + ")))",
     "9:7: ERROR: Paragraph or Section name is expected here, but you use data-name 'A' instead", 2},
    // A paragraph defined twice in the section of its reference: the first
    // is taken, with a warning at each reference (no qualifier tells the two
    // apart, a compiler refuses the reference); unreferenced, no message.
    {"paragraph_defined_twice_in_its_section", "",
     std::string(kHead) + "S0 SECTION. P0. PERFORM P5 THRU P1. GO TO P5.\nP5. EXIT.\nP5. EXIT.\n" + kProcedures, "-",
     "",
     "9:25: Warning: Paragraph 'P5' is defined more than once in its section (lines 10 and 11): this reference goes "
     "to the first, and a compiler refuses it as ambiguous\n"
     "9:43: Warning: Paragraph 'P5' is defined more than once in its section (lines 10 and 11): this reference goes "
     "to the first, and a compiler refuses it as ambiguous",
     1},
    {"paragraph_defined_twice_unreferenced", "", std::string(kHead) + "S0 SECTION. P0. EXIT.\nP5. EXIT.\nP5. EXIT.\n" + kProcedures,
     "-", "", "", 0},
};

// Size-error and invalid-key phrases: NOT phrases bind to the innermost statement that can take them.
const GrammarCase kPhraseCases[] = {
    {"not_size_error_binds_inner", "", S("ADD A TO B ON SIZE ERROR ADD W TO D NOT ON SIZE ERROR MOVE 1 TO E."),
     "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(") + U("A") + "), EX_LIST(" + U("B") +
         ")), EX_ON_SIZE_ERROR(STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(" + U("W") + "), EX_LIST(" + U("D") +
         ")), NULL_NODE, EX_NOT_ON_SIZE_ERROR(STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("E") +
         ")))), NULL_NODE))), NULL_NODE, NULL_NODE))",
     "", 0},
    {"size_error_end_add", "", S("ADD A TO B ON SIZE ERROR MOVE 1 TO X END-ADD."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(") + U("A") + "), EX_LIST(" + U("B") +
         ")), EX_ON_SIZE_ERROR(STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("X") + ")))), NULL_NODE, EX_END_ADD))",
     "", 0},
    {"invalid_key_empty", "", S("DELETE F1 RECORD INVALID KEY NOT INVALID KEY CONTINUE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_DELETE(") + Fn("F1") +
         ", NULL_NODE, EX_ON_INVALID_KEY(NULL_NODE), EX_NOT_ON_INVALID_KEY(STMT_LIST(STMT_CONTINUE)), NULL_NODE))",
     "", 0},
    {"not_size_error_without_on", "", S("ADD A TO B NOT SIZE ERROR CONTINUE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(") + U("A") + "), EX_LIST(" + U("B") +
         ")), NULL_NODE, EX_NOT_ON_SIZE_ERROR(STMT_LIST(STMT_CONTINUE)), NULL_NODE))",
     "", 0},
    {"size_error_needs_statement", "", S("ADD A TO B ON SIZE ERROR."), "-", "",
     "9:25: ERROR: syntax error. at token: .", 2},
    {"not_size_error_after_delete", "", S("ADD A TO B ON SIZE ERROR DELETE F1 NOT ON SIZE ERROR CONTINUE."), "-", "",
     "9:40: ERROR: syntax error. at token: CMB_ON_BEF_KWD", 2},
    {"not_size_error_after_end_delete", "",
     S("ADD A TO B ON SIZE ERROR DELETE F1 END-DELETE NOT ON SIZE ERROR CONTINUE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(") + U("A") + "), EX_LIST(" + U("B") +
         ")), EX_ON_SIZE_ERROR(STMT_LIST(STMT_DELETE(" + Fn("F1") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, EX_END_DELETE))), EX_NOT_ON_SIZE_ERROR(STMT_LIST(STMT_CONTINUE)), "
         "NULL_NODE))",
     "", 0},
    {"not_size_error_passes_return", "",
     S("ADD A TO B ON SIZE ERROR RETURN SF AT END MOVE 1 TO X NOT ON SIZE ERROR CONTINUE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(") + U("A") + "), EX_LIST(" + U("B") +
         ")), EX_ON_SIZE_ERROR(STMT_LIST(STMT_RETURN(" + Fn("SF") +
         ", NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("X") +
         ")))), NULL_NODE, NULL_NODE))), EX_NOT_ON_SIZE_ERROR(STMT_LIST(STMT_CONTINUE)), NULL_NODE))",
     "", 0},
    // A READ takes a NOT INVALID KEY phrase: after its AT END phrase NOT
    // goes to it without a trial, so ON there is a syntax error (RETURN,
    // without INVALID KEY phrases, lets the NOT pass to the ADD).
    {"not_size_error_after_read", "",
     S("ADD A TO B ON SIZE ERROR READ F2 AT END MOVE 1 TO X NOT ON SIZE ERROR CONTINUE."), "-", "",
     "9:57: ERROR: syntax error. at token: CMB_ON_BEF_KWD", 2},
    {"end_read_closes_inner", "", S("READ F2 AT END READ F3 AT END CONTINUE END-READ NOT AT END EXIT."), "STMT_LIST",
     std::string("STMT_LIST(STMT_READ(") + Fn("F2") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_READ(" +
         Fn("F3") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_CONTINUE)), "
         "NULL_NODE, EX_END_READ))), EX_NOT_ON_AT_END(STMT_LIST(STMT_EXIT)), NULL_NODE))",
     "", 0},
    {"read_in_if_else", "", S("IF A = 1 READ F2 AT END CONTINUE ELSE READ F3 NOT AT END EXIT END-READ."), "STMT_LIST",
     std::string("STMT_LIST(STMT_IF(CMP_EQ(") + U("A") + ", 1), STMT_LIST(STMT_READ(" + Fn("F2") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_CONTINUE)), "
         "NULL_NODE, NULL_NODE)), EX_ELSE(STMT_LIST(STMT_READ(" +
         Fn("F3") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, "
         "EX_NOT_ON_AT_END(STMT_LIST(STMT_EXIT)), EX_END_READ))), NULL_NODE))",
     "", 0},
    {"not_size_error_inner_divide", "",
     S("MULTIPLY A BY B ON SIZE ERROR DIVIDE 2 INTO D NOT ON SIZE ERROR CONTINUE END-MULTIPLY."), "STMT_LIST",
     std::string("STMT_LIST(STMT_MULTIPLY(EX_ARITH_MUL_BY(") + U("A") + ", EX_LIST(" + U("B") +
         ")), EX_ON_SIZE_ERROR(STMT_LIST(STMT_DIVIDE(EX_ARITH_DIV_INTO(2, EX_LIST(" + U("D") +
         ")), NULL_NODE, EX_NOT_ON_SIZE_ERROR(STMT_LIST(STMT_CONTINUE)), NULL_NODE))), NULL_NODE, EX_END_MULTIPLY))",
     "", 0},
};

// ADD in its three forms, COMPUTE, DIVIDE, MULTIPLY, SUBTRACT, SET and TRANSFORM.
const GrammarCase kArithmeticCases[] = {
    {"add_to_rounded", "", S("ADD A B TO W ROUNDED D."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(") + U("A") + ", " + U("B") + "), EX_LIST(IDENT_ROUNDED(" +
         U("W") + "), " + U("D") + ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"add_giving", "", S("ADD A TO B GIVING W."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_GIVING(EX_LIST(") + U("A") + ", " + U("B") + "), EX_LIST(" + U("W") +
         ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"add_to_to_giving", "", S("ADD A TO B TO W GIVING D."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_GIVING(EX_LIST(") + U("A") + ", " + U("B") + ", " + U("W") +
         "), EX_LIST(" + U("D") + ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"add_literal_giving", "", S("ADD A TO 5 GIVING B."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_GIVING(EX_LIST(") + U("A") + ", 5), EX_LIST(" + U("B") +
         ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"add_function_giving", kMf, S("ADD A TO FUNCTION MAX (B D) GIVING W."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_GIVING(EX_LIST(") + U("A") +
         ", INTR_FUNCTION(CHAR_STRING MAX, OP_PARENS(FUNC_ARG_LIST(" + U("B") + ", " + U("D") + ")))), EX_LIST(" +
         U("W") + ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"add_corresponding", "", S("ADD CORR G1 TO G2 ROUNDED."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ADD(EX_ARITH_ADD_CORR_TO(") + U("G1") + ", IDENT_ROUNDED(" + U("G2") +
         ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"compute_end", "", S("COMPUTE X ROUNDED = A + B * W END-COMPUTE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_COMPUTE(EX_LIST(IDENT_ROUNDED(") + U("X") + ")), AR_ADD(" + U("A") + ", AR_MUL(" +
         U("B") + ", " + U("W") + ")), NULL_NODE, NULL_NODE, EX_END_COMPUTE))",
     "", 0},
    {"compute_equal_size_error", "", S("COMPUTE X EQUAL A ON SIZE ERROR CONTINUE NOT ON SIZE ERROR EXIT."), "STMT_LIST",
     std::string("STMT_LIST(STMT_COMPUTE(EX_LIST(") + U("X") + "), " + U("A") +
         ", EX_ON_SIZE_ERROR(STMT_LIST(STMT_CONTINUE)), EX_NOT_ON_SIZE_ERROR(STMT_LIST(STMT_EXIT)), NULL_NODE))",
     "", 0},
    {"divide_into", "", S("DIVIDE A INTO B D ROUNDED."), "STMT_LIST",
     std::string("STMT_LIST(STMT_DIVIDE(EX_ARITH_DIV_INTO(") + U("A") + ", EX_LIST(" + U("B") + ", IDENT_ROUNDED(" +
         U("D") + "))), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"divide_into_giving_remainder", "", S("DIVIDE A INTO B GIVING W REMAINDER E."), "STMT_LIST",
     std::string("STMT_LIST(STMT_DIVIDE(EX_ARITH_DIV_INTO_GIVING(") + U("A") + ", " + U("B") + ", EX_LIST(" + U("W") +
         "), EX_ARITH_DIV_REMAINDER(" + U("E") + ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"divide_by_giving", "", S("DIVIDE A BY B GIVING W END-DIVIDE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_DIVIDE(EX_ARITH_DIV_BY_GIVING(") + U("A") + ", " + U("B") + ", EX_LIST(" + U("W") +
         "), NULL_NODE), NULL_NODE, NULL_NODE, EX_END_DIVIDE))",
     "", 0},
    {"divide_by_needs_giving", "", S("DIVIDE A BY B."), "-", "", "9:14: ERROR: syntax error. at token: .", 2},
    {"multiply_size_error", "", S("MULTIPLY A BY B ROUNDED ON SIZE ERROR CONTINUE END-MULTIPLY."), "STMT_LIST",
     std::string("STMT_LIST(STMT_MULTIPLY(EX_ARITH_MUL_BY(") + U("A") + ", EX_LIST(IDENT_ROUNDED(" + U("B") +
         "))), EX_ON_SIZE_ERROR(STMT_LIST(STMT_CONTINUE)), NULL_NODE, EX_END_MULTIPLY))",
     "", 0},
    {"multiply_giving", "", S("MULTIPLY A BY 2 GIVING W D."), "STMT_LIST",
     std::string("STMT_LIST(STMT_MULTIPLY(EX_ARITH_MUL_BY_GIVING(") + U("A") + ", 2, EX_LIST(" + U("W") + ", " +
         U("D") + ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"subtract_from_giving", "", S("SUBTRACT A B FROM E GIVING D."), "STMT_LIST",
     std::string("STMT_LIST(STMT_SUBTRACT(EX_ARITH_SUB_FROM_GIVING(EX_LIST(") + U("A") + ", " + U("B") + "), " +
         U("E") + ", EX_LIST(" + U("D") + ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"subtract_from", "", S("SUBTRACT 1 FROM E ROUNDED END-SUBTRACT."), "STMT_LIST",
     std::string("STMT_LIST(STMT_SUBTRACT(EX_ARITH_SUB_FROM(EX_LIST(1), EX_LIST(IDENT_ROUNDED(") + U("E") +
         "))), NULL_NODE, NULL_NODE, EX_END_SUBTRACT))",
     "", 0},
    {"subtract_corresponding", "", S("SUBTRACT CORRESPONDING G1 FROM G2 ROUNDED."), "STMT_LIST",
     std::string("STMT_LIST(STMT_SUBTRACT(EX_ARITH_SUB_CORR_FROM(") + U("G1") + ", IDENT_ROUNDED(" + U("G2") +
         ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"set_to_clauses", "", S("SET A B TO TRUE D TO 5."), "STMT_LIST",
     std::string("STMT_LIST(STMT_SET_TO(EX_LIST(EX_SET_TO_CLAUSE(IDENT_LIST(") + U("A") + ", " + U("B") +
         "), EX_TRUE), EX_SET_TO_CLAUSE(IDENT_LIST(" + U("D") + "), 5))))",
     "", 0},
    {"set_entry", kMf, S("SET P TO ENTRY 'PROG'."), "STMT_LIST",
     std::string("STMT_LIST(STMT_SET_TO(EX_LIST(EX_SET_TO_CLAUSE(IDENT_LIST(") + U("P") + "), EX_PTR_ENTRY('PROG')))))",
     "", 0},
    {"set_up_by", "", S("SET I J UP BY 1."), "STMT_LIST",
     std::string("STMT_LIST(STMT_SET_UP_DOWN_BY(IDENT_LIST(") + U("I") + ", " + U("J") + "), EX_SET_UP_BY, 1))", "", 0},
    {"set_address", "", S("SET ADDRESS OF A TO P."), "STMT_LIST",
     std::string("STMT_LIST(STMT_SET_ADDRESS(") + U("A") + ", " + U("P") + "))", "", 0},
    {"transform", "-lang=osvs -line-format=free", S("TRANSFORM X CHARACTERS FROM 'AB' TO 'CD'."), "STMT_LIST",
     std::string("STMT_LIST(STMT_TRANSFORM(") + U("X") + ", 'AB', 'CD'))", "", 0},
    {"move_corresponding", "", S("MOVE CORR G1 TO G2 MOVE 0 TO A B D."), "STMT_LIST",
     std::string("STMT_LIST(STMT_MOVE_CORR(") + U("G1") + ", IDENT_LIST(" + U("G2") + ")), STMT_MOVE(0, IDENT_LIST(" +
         U("A") + ", " + U("B") + ", " + U("D") + ")))",
     "", 0},
};

// CALL with its convention, passing modes, returned value and exception phrases; CANCEL, CHAIN, ENTRY, INVOKE, EXIT and
// GOBACK.
const GrammarCase kCallCases[] = {
    {"call_passing_modes", "", S("CALL 'SUB' USING A BY CONTENT B W BY VALUE D."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CALL(NULL_NODE, 'SUB', NULL_NODE, "
                 "EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(NULL_NODE, ") +
         U("A") + ", NULL_NODE, EX_PT_BY_REFERENCE), EX_CALL_PARAM(EX_PT_BY_CONTENT, " + U("B") +
         ", NULL_NODE, EX_PT_BY_CONTENT), EX_CALL_PARAM(NULL_NODE, " + U("W") +
         ", NULL_NODE, EX_PT_BY_CONTENT), EX_CALL_PARAM(EX_PT_BY_VALUE, " + U("D") +
         ", NULL_NODE, EX_PT_BY_VALUE))), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"call_mode_starts_by_reference", "", S("CALL 'S1' USING BY VALUE A. CALL 'S2' USING B."), "SENTENCE_LIST",
     std::string("SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_CALL(NULL_NODE, 'S1', NULL_NODE, "
                 "EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(EX_PT_BY_VALUE, ") +
         U("A") +
         ", NULL_NODE, EX_PT_BY_VALUE))), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))), "
         "SENTENCE(STMT_LIST(STMT_CALL(NULL_NODE, 'S2', NULL_NODE, "
         "EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(NULL_NODE, " +
         U("B") + ", NULL_NODE, EX_PT_BY_REFERENCE))), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))))",
     "", 0},
    {"call_convention", kMf, SConv("CALL CONV-1 'SUB'."), "STMT_LIST",
     "STMT_LIST(STMT_CALL(NAMED_OBJ_USE[mnemonic-name](OF_IN_LIST(NAME_USE CONV-1)), 'SUB', NULL_NODE, NULL_NODE, "
     "NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"call_convention_word_is_program", kMf, SConv("CALL CONV-1 USING A."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CALL(NULL_NODE, NAMED_OBJ_USE[mnemonic-name](OF_IN_LIST(NAME_USE CONV-1)), NULL_NODE, "
                 "EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(NULL_NODE, ") +
         U("A") + ", NULL_NODE, EX_PT_BY_REFERENCE))), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"call_identifier", "", S("CALL W USING A."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CALL(NULL_NODE, ") + U("W") +
         ", NULL_NODE, EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(NULL_NODE, " + U("A") +
         ", NULL_NODE, EX_PT_BY_REFERENCE))), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"call_program_word", kMf, S("CALL PROGRAM W."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CALL(EX_CALL_PROGRAM, ") + U("W") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"call_returning_address", kMf, S("CALL 'SUB' RETURNING ADDRESS OF P."), "STMT_LIST",
     std::string(
         "STMT_LIST(STMT_CALL(NULL_NODE, 'SUB', NULL_NODE, NULL_NODE, EX_CALL_GIVING(EX_CALL_GIVING_ADDRESS_OF(") +
         U("P") + ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"call_giving_size", kMf, S("CALL 'SUB' USING BY VALUE 5 SIZE 2 GIVING INTO A."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CALL(NULL_NODE, 'SUB', NULL_NODE, "
                 "EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(EX_PT_BY_VALUE, 5, EX_CALL_PARAM_SIZE(2), "
                 "EX_PT_BY_VALUE))), EX_CALL_GIVING(EX_CALL_GIVING_INTO(") +
         U("A") + ")), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"call_on_overflow", "", S("CALL 'SUB' ON OVERFLOW MOVE 1 TO A END-CALL."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CALL(NULL_NODE, 'SUB', NULL_NODE, NULL_NODE, NULL_NODE, "
                 "EX_ON_CALL_EXCEPTION(STMT_LIST(STMT_MOVE(1, IDENT_LIST(") +
         U("A") + ")))), NULL_NODE, EX_END_CALL))",
     "", 0},
    {"call_not_exception_passes_add", "", S("CALL 'A' ON EXCEPTION ADD A TO B NOT ON EXCEPTION CONTINUE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CALL(NULL_NODE, 'A', NULL_NODE, NULL_NODE, NULL_NODE, "
                 "EX_ON_CALL_EXCEPTION(STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(") +
         U("A") + "), EX_LIST(" + U("B") +
         ")), NULL_NODE, NULL_NODE, NULL_NODE))), EX_NOT_ON_CALL_EXCEPTION(STMT_LIST(STMT_CONTINUE)), NULL_NODE))",
     "", 0},
    {"call_not_exception_binds_inner", "", S("CALL 'A' ON EXCEPTION CALL 'B' NOT ON EXCEPTION CONTINUE."), "STMT_LIST",
     "STMT_LIST(STMT_CALL(NULL_NODE, 'A', NULL_NODE, NULL_NODE, NULL_NODE, "
     "EX_ON_CALL_EXCEPTION(STMT_LIST(STMT_CALL(NULL_NODE, 'B', NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, "
     "EX_NOT_ON_CALL_EXCEPTION(STMT_LIST(STMT_CONTINUE)), NULL_NODE))), NULL_NODE, NULL_NODE))",
     "", 0},
    {"goback_giving", kMf, S("GOBACK GIVING X."), "STMT_LIST",
     std::string("STMT_LIST(STMT_GOBACK(EX_EXIT_GIVING(EX_EXIT_ARG(") + U("X") + ", -))))", "", 0},
    {"exit_forms", kMf, S("EXIT PERFORM CYCLE EXIT PERFORM EXIT PARAGRAPH EXIT SECTION EXIT PROGRAM."), "STMT_LIST",
     "STMT_LIST(STMT_EXIT_PERFORM(EX_EXIT_CYCLE), STMT_EXIT_PERFORM(NULL_NODE), STMT_EXIT_PARAGRAPH, "
     "STMT_EXIT_SECTION, STMT_EXIT_PROGRAM(NULL_NODE))",
     "", 0},
    {"cancel", "", S("CANCEL 'A' B."), "STMT_LIST", std::string("STMT_LIST(STMT_CANCEL(EX_LIST('A', ") + U("B") + ")))",
     "", 0},
    {"chain", kMf, S("CHAIN 'P' USING A B END-CHAIN."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CHAIN('P', EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(NULL_NODE, ") + U("A") +
         ", NULL_NODE, EX_PT_BY_REFERENCE), EX_CALL_PARAM(NULL_NODE, " + U("B") +
         ", NULL_NODE, EX_PT_BY_REFERENCE))), EX_END_CHAIN))",
     "", 0},
    {"entry", kMf, S("ENTRY 'E1' USING A BY VALUE B."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ENTRY('E1', NULL_NODE, NULL_NODE, "
                 "EX_PROC_USING(EX_PROC_PARAM_LIST(EX_PROC_PARAM(NULL_NODE, ") +
         U("A") + ", EX_PT_BY_REFERENCE), EX_PROC_PARAM(EX_PT_BY_VALUE, " + U("B") + ", EX_PT_BY_VALUE))), NULL_NODE))",
     "", 0},
    {"invoke", "-lang=fscnet -line-format=free", S("INVOKE A 'M' USING B GIVING D END-INVOKE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_INVOKE(") + U("A") +
         ", 'M', EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(NULL_NODE, " + U("B") +
         ", NULL_NODE, EX_PT_BY_REFERENCE))), EX_CALL_GIVING(EX_CALL_GIVING_INTO(" + U("D") + "))))",
     "", 0},
};

// IF and ELSE, EVALUATE, GO TO, ALTER, PERFORM in all its forms, ON.
const GrammarCase kControlCases[] = {
    {"end_if_closes_inner", "", S("IF A = 1 THEN CONTINUE ELSE IF B = 2 CONTINUE END-IF."), "STMT_LIST",
     std::string("STMT_LIST(STMT_IF(CMP_EQ(") + U("A") +
         ", 1), STMT_LIST(STMT_CONTINUE), EX_ELSE(STMT_LIST(STMT_IF(CMP_EQ(" + U("B") +
         ", 2), STMT_LIST(STMT_CONTINUE), NULL_NODE, EX_END_IF))), NULL_NODE))",
     "", 0},
    {"else_binds_inner_then_outer", "", S("IF A = 1 IF B = 1 CONTINUE ELSE EXIT ELSE NEXT SENTENCE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_IF(CMP_EQ(") + U("A") + ", 1), STMT_LIST(STMT_IF(CMP_EQ(" + U("B") +
         ", 1), STMT_LIST(STMT_CONTINUE), EX_ELSE(STMT_LIST(STMT_EXIT)), NULL_NODE)), "
         "EX_ELSE(STMT_LIST(STMT_NEXT_SENTENCE)), NULL_NODE))",
     "", 0},
    {"else_as_otherwise", "-lang=fsc -line-format=free", S("IF A = 1 CONTINUE OTHERWISE EXIT."), "STMT_LIST",
     std::string("STMT_LIST(STMT_IF(CMP_EQ(") + U("A") +
         ", 1), STMT_LIST(STMT_CONTINUE), EX_ELSE(STMT_LIST(STMT_EXIT)), NULL_NODE))",
     "", 0},
    {"if_needs_then_statement", "", S("IF A = 1 ELSE CONTINUE."), "-", "",
     "9:10: ERROR: syntax error. at token: keyword ELSE", 2},
    {"evaluate_subjects_objects", "",
     S("EVALUATE TRUE ALSO X WHEN A > 1 ALSO 1 THRU 5 CONTINUE WHEN OTHER EXIT END-EVALUATE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_EVALUATE(EX_EVAL_SUBJ_LIST(EX_TRUE, ") + U("X") +
         "), "
         "EX_EVAL_WHEN_BLOCK_LIST(EX_EVAL_WHEN_BLOCK(EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST("
         "EX_EXPR_RANGE(CMP_GT(" +
         U("A") +
         ", 1), -), EX_EXPR_RANGE(1, 5)))), STMT_LIST(STMT_CONTINUE))), EX_EVAL_WHEN_OTHER(STMT_LIST(STMT_EXIT)), "
         "EX_END_EVALUATE))",
     "", 0},
    {"evaluate_when_phrases_share", "", S("EVALUATE X WHEN 1 WHEN 2 MOVE 1 TO A WHEN ANY CONTINUE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_EVALUATE(EX_EVAL_SUBJ_LIST(") + U("X") +
         "), "
         "EX_EVAL_WHEN_BLOCK_LIST(EX_EVAL_WHEN_BLOCK(EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST("
         "EX_EXPR_RANGE(1, -))), EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST(EX_EXPR_RANGE(2, -)))), STMT_LIST(STMT_MOVE(1, "
         "IDENT_LIST(" +
         U("A") +
         ")))), EX_EVAL_WHEN_BLOCK(EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST(EX_EXPR_RANGE(EX_ANY, "
         "-)))), STMT_LIST(STMT_CONTINUE))), NULL_NODE, NULL_NODE))",
     "", 0},
    {"evaluate_nested_end", "", S("EVALUATE A WHEN 1 EVALUATE B WHEN 2 CONTINUE END-EVALUATE WHEN OTHER EXIT."),
     "STMT_LIST",
     std::string("STMT_LIST(STMT_EVALUATE(EX_EVAL_SUBJ_LIST(") + U("A") +
         "), "
         "EX_EVAL_WHEN_BLOCK_LIST(EX_EVAL_WHEN_BLOCK(EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST("
         "EX_EXPR_RANGE(1, -)))), STMT_LIST(STMT_EVALUATE(EX_EVAL_SUBJ_LIST(" +
         U("B") +
         "), "
         "EX_EVAL_WHEN_BLOCK_LIST(EX_EVAL_WHEN_BLOCK(EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST("
         "EX_EXPR_RANGE(2, -)))), STMT_LIST(STMT_CONTINUE))), NULL_NODE, EX_END_EVALUATE)))), "
         "EX_EVAL_WHEN_OTHER(STMT_LIST(STMT_EXIT)), NULL_NODE))",
     "", 0},
    {"goto_depending", "", S("GO TO P1 P2 P3 DEPENDING ON I."), "STMT_LIST",
     std::string("STMT_LIST(STMT_GOTO_DEPENDING(EX_LIST(") + Pn("P1") + ", " + Pn("P2") + ", " + Pn("P3") +
         "), EX_DEPENDING_ON(" + U("I") + ")))",
     "", 0},
    {"goto_two_names", "", S("GO TO P1 P2."), "STMT_LIST",
     std::string("STMT_LIST(STMT_GOTO(EX_LIST(") + Pn("P1") + ", " + Pn("P2") + ")))",
     "9:12: ERROR: More than one procedure name in GO TO without DEPENDING", 2},
    {"goto_no_name", "", S("GO TO."), "STMT_LIST", "STMT_LIST(STMT_GOTO(NULL_NODE))", "", 0},
    {"alter", "", S("ALTER P1 TO PROCEED TO P2 P3 TO P4."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ALTER(EX_LIST(EX_ALTER_ITEM(") + Pn("P1") + ", " + Pn("P2") + "), EX_ALTER_ITEM(" +
         Pn("P3") + ", " + Pn("P4") + "))))",
     "", 0},
    {"perform_times", "", S("PERFORM P1 THRU P2 3 TIMES."), "STMT_LIST",
     std::string("STMT_LIST(STMT_PERFORM_PROC(EX_PROC_RANGE(") + Pn("P1") + ", " + Pn("P2") + "), EX_PERF_TIMES(3)))",
     "", 0},
    {"perform_inline_test_after", "", S("PERFORM WITH TEST AFTER UNTIL X > 1 MOVE 1 TO A END-PERFORM."), "STMT_LIST",
     std::string("STMT_LIST(STMT_PERFORM_BLOCK(EX_PERF_UNTIL(EX_PERF_WITH_TEST(EX_AFTER), CMP_GT(") + U("X") +
         ", 1)), STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("A") + "))), EX_END_PERFORM))",
     "", 0},
    {"perform_varying_after", "", S("PERFORM P1 VARYING I FROM 1 BY 1 UNTIL I > 9 AFTER J FROM 1 BY 1 UNTIL J > 9."),
     "STMT_LIST",
     std::string("STMT_LIST(STMT_PERFORM_PROC(EX_PROC_RANGE(") + Pn("P1") +
         ", -), EX_PERF_VARYING(NULL_NODE, EX_PERF_VARN_LIST(EX_PERF_VARIATION(" + U("I") + ", 1, 1, CMP_GT(" + U("I") +
         ", 9)), EX_PERF_VARIATION(" + U("J") + ", 1, 1, CMP_GT(" + U("J") + ", 9))))))",
     "", 0},
    {"perform_empty_inline", "", S("PERFORM END-PERFORM."), "STMT_LIST",
     "STMT_LIST(STMT_PERFORM_BLOCK(NULL_NODE, NULL_NODE, EX_END_PERFORM))", "", 0},
    {"perform_qualified_data_times", "", S("PERFORM N1 OF G1 TIMES CONTINUE END-PERFORM."), "STMT_LIST",
     "STMT_LIST(STMT_PERFORM_BLOCK(EX_PERF_TIMES(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE N1, NAME_USE G1))), "
     "STMT_LIST(STMT_CONTINUE), EX_END_PERFORM))",
     "", 0},
    {"perform_qualified_procedure", "", S("PERFORM P1 OF S1 CONTINUE."), "STMT_LIST",
     "STMT_LIST(STMT_PERFORM_PROC(EX_PROC_RANGE(NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE P1, NAME_USE S1)), -), "
     "NULL_NODE), STMT_CONTINUE)",
     "", 0},
    {"perform_inline_nested", "", S("PERFORM UNTIL A = 1 PERFORM P1 ADD 1 TO A END-PERFORM."), "STMT_LIST",
     std::string("STMT_LIST(STMT_PERFORM_BLOCK(EX_PERF_UNTIL(NULL_NODE, CMP_EQ(") + U("A") +
         ", 1)), STMT_LIST(STMT_PERFORM_PROC(EX_PROC_RANGE(" + Pn("P1") +
         ", -), NULL_NODE), STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(1), EX_LIST(" + U("A") +
         ")), NULL_NODE, NULL_NODE, NULL_NODE)), EX_END_PERFORM))",
     "", 0},
    {"on_statement", "-lang=osvs -line-format=free", S("ON 5 AND EVERY 2 UNTIL 10 MOVE 1 TO X ELSE NEXT SENTENCE."),
     "STMT_LIST",
     std::string("STMT_LIST(STMT_ON(5, EX_ON_ANDEVERY(2), EX_ON_UNTIL(10), STMT_LIST(STMT_MOVE(1, IDENT_LIST(") +
         U("X") + "))), EX_ON_ELSE(STMT_LIST(STMT_NEXT_SENTENCE))))",
     "", 0},
    {"on_statement_plain", "-lang=osvs -line-format=free", S("ON 1 MOVE 1 TO X."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ON(1, NULL_NODE, NULL_NODE, STMT_LIST(STMT_MOVE(1, IDENT_LIST(") + U("X") +
         "))), NULL_NODE))",
     "", 0},
    {"else_ends_inner_phrase", "", S("IF A = 1 ADD A TO B ON SIZE ERROR CONTINUE ELSE EXIT."), "STMT_LIST",
     std::string("STMT_LIST(STMT_IF(CMP_EQ(") + U("A") + ", 1), STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(" + U("A") +
         "), EX_LIST(" + U("B") +
         ")), EX_ON_SIZE_ERROR(STMT_LIST(STMT_CONTINUE)), NULL_NODE, NULL_NODE)), EX_ELSE(STMT_LIST(STMT_EXIT)), "
         "NULL_NODE))",
     "", 0},
    {"end_if_after_inner_phrase", "", S("IF A = 1 READ F2 AT END CONTINUE END-IF EXIT."), "STMT_LIST",
     std::string("STMT_LIST(STMT_IF(CMP_EQ(") + U("A") + ", 1), STMT_LIST(STMT_READ(" + Fn("F2") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_CONTINUE)), "
         "NULL_NODE, NULL_NODE)), NULL_NODE, EX_END_IF), STMT_EXIT)",
     "", 0},
    // A word before IN or OF is a procedure name where one can stand, a data name elsewhere.
    {"perform_proc_qualified_times", "", S("PERFORM P1 N1 OF G1 TIMES."), "STMT_LIST",
     std::string("STMT_LIST(STMT_PERFORM_PROC(EX_PROC_RANGE(") + Pn("P1") +
         ", -), EX_PERF_TIMES(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE N1, NAME_USE G1)))))",
     "", 0},
    {"if_qualified", "", S("IF N1 OF G1 = 1 PERFORM P1 OF S1 ELSE GO TO P2 IN S1."), "STMT_LIST",
     "STMT_LIST(STMT_IF(CMP_EQ(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE N1, NAME_USE G1)), 1), "
     "STMT_LIST(STMT_PERFORM_PROC(EX_PROC_RANGE(NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE P1, NAME_USE S1)), -), "
     "NULL_NODE)), EX_ELSE(STMT_LIST(STMT_GOTO(EX_LIST(NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE P2, NAME_USE "
     "S1)))))), NULL_NODE))",
     "", 0},
    {"perform_inline_varying", "", S("PERFORM VARYING I FROM 1 BY 1 UNTIL I > 5 ADD 1 TO A END-PERFORM."), "STMT_LIST",
     std::string("STMT_LIST(STMT_PERFORM_BLOCK(EX_PERF_VARYING(NULL_NODE, EX_PERF_VARN_LIST(EX_PERF_VARIATION(") +
         U("I") + ", 1, 1, CMP_GT(" + U("I") + ", 5)))), STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(1), EX_LIST(" +
         U("A") + ")), NULL_NODE, NULL_NODE, NULL_NODE)), EX_END_PERFORM))",
     "", 0},
    {"perform_data_times", "", S("PERFORM A TIMES CONTINUE END-PERFORM PERFORM 3 TIMES EXIT END-PERFORM."), "STMT_LIST",
     std::string("STMT_LIST(STMT_PERFORM_BLOCK(EX_PERF_TIMES(") + U("A") +
         "), STMT_LIST(STMT_CONTINUE), EX_END_PERFORM), STMT_PERFORM_BLOCK(EX_PERF_TIMES(3), STMT_LIST(STMT_EXIT), "
         "EX_END_PERFORM))",
     "", 0},
    // WHEN ends an IF inside a WHEN block and goes to the EVALUATE.
    {"nested_if_in_evaluate", "", S("EVALUATE A WHEN 1 IF B = 1 CONTINUE ELSE EXIT WHEN 2 CONTINUE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_EVALUATE(EX_EVAL_SUBJ_LIST(") + U("A") +
         "), "
         "EX_EVAL_WHEN_BLOCK_LIST(EX_EVAL_WHEN_BLOCK(EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST("
         "EX_EXPR_RANGE(1, -)))), STMT_LIST(STMT_IF(CMP_EQ(" +
         U("B") +
         ", 1), STMT_LIST(STMT_CONTINUE), EX_ELSE(STMT_LIST(STMT_EXIT)), NULL_NODE))), "
         "EX_EVAL_WHEN_BLOCK(EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST(EX_EXPR_RANGE(2, -)))), "
         "STMT_LIST(STMT_CONTINUE))), NULL_NODE, NULL_NODE))",
     "", 0},
};

// File statements: OPEN with several files, CLOSE, READ with its phrases and the choice of its exception phrases,
// WRITE, REWRITE, RETURN, DELETE, START, UNLOCK, RELEASE.
const GrammarCase kFileCases[] = {
    {"open_several_files", "", S("OPEN INPUT F1 F2 REVERSED OUTPUT F3."), "STMT_LIST",
     std::string("STMT_LIST(STMT_OPEN(EX_LIST(EX_OPEN_CLAUSE(NULL_NODE, IOCX_INPUT, EX_LIST(EX_OPEN_FILE_NAME(") +
         Fn("F1") + ", NULL_NODE), EX_OPEN_FILE_NAME(" + Fn("F2") +
         ", IOCX_REVERSED))), EX_OPEN_CLAUSE(NULL_NODE, IOCX_OUTPUT, EX_LIST(EX_OPEN_FILE_NAME(" + Fn("F3") +
         ", NULL_NODE))))))",
     "", 0},
    {"open_locking", kMf, S("OPEN EXCLUSIVE I-O F1 WITH LOCK EXTEND F2 WITH NO REWIND."), "STMT_LIST",
     std::string("STMT_LIST(STMT_OPEN(EX_LIST(EX_OPEN_CLAUSE(EX_OPEN_LOCKING(FCX_EXCLUSIVE), IOCX_I_O, "
                 "EX_LIST(EX_OPEN_FILE_NAME(") +
         Fn("F1") + ", IOCX_WITH_LOCK))), EX_OPEN_CLAUSE(NULL_NODE, IOCX_EXTEND, EX_LIST(EX_OPEN_FILE_NAME(" +
         Fn("F2") + ", IOCX_WITH_NO_REWIND))))))",
     "", 0},
    {"close_items", "", S("CLOSE F1 REEL FOR REMOVAL F2 WITH LOCK F3."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CLOSE(EX_LIST(EX_CLOSE_ITEM(") + Fn("F1") +
         ", IOCX_REEL, IOCX_FOR_REMOVAL), EX_CLOSE_ITEM(" + Fn("F2") + ", NULL_NODE, IOCX_WITH_LOCK), EX_CLOSE_ITEM(" +
         Fn("F3") + ", NULL_NODE, NULL_NODE))))",
     "", 0},
    {"close_no_rewind_unit", "", S("CLOSE F1 UNIT WITH NO REWIND."), "STMT_LIST",
     std::string("STMT_LIST(STMT_CLOSE(EX_LIST(EX_CLOSE_ITEM(") + Fn("F1") + ", IOCX_UNIT, IOCX_WITH_NO_REWIND))))", "",
     0},
    {"read_plain", "", S("READ F1."), "STMT_LIST",
     std::string("STMT_LIST(STMT_READ(") + Fn("F1") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"read_phrases", kMf, S("READ F1 NEXT RECORD INTO A WITH NO LOCK KEY IS K1 K2 END MOVE 1 TO X END-READ."),
     "STMT_LIST",
     std::string("STMT_LIST(STMT_READ(") + Fn("F1") + ", EX_READ_NEXT, NULL_NODE, EX_READ_INTO(" + U("A") +
         "), EX_READ_NO_LOCK, EX_READ_KEY_IS(REC_KEY_USE(FCX_REC_KEY_COMP_LIST(" + U("K1") + ", " + U("K2") +
         "))), NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("X") + ")))), NULL_NODE, EX_END_READ))",
     "", 0},
    {"read_lock_forms", kMf, S("READ F1 WITH KEPT LOCK READ F1 IGNORE LOCK READ F1 WAIT READ F1 PREVIOUS LOCK."),
     "STMT_LIST",
     std::string("STMT_LIST(STMT_READ(") + Fn("F1") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, EX_READ_KEPT_LOCK, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, "
         "NULL_NODE), STMT_READ(" +
         Fn("F1") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, EX_READ_IGNORE_LOCK, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, "
         "NULL_NODE), STMT_READ(" +
         Fn("F1") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, EX_READ_WAIT, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE), "
         "STMT_READ(" +
         Fn("F1") +
         ", EX_READ_PREVIOUS, NULL_NODE, NULL_NODE, EX_READ_LOCK, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, "
         "NULL_NODE))",
     "", 0},
    {"read_invalid_key", "", S("READ F1 INVALID KEY MOVE 2 TO X."), "STMT_LIST",
     std::string("STMT_LIST(STMT_READ(") + Fn("F1") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_INVALID_KEY(STMT_LIST(STMT_MOVE(2, "
         "IDENT_LIST(" +
         U("X") + ")))), NULL_NODE, NULL_NODE))",
     "", 0},
    {"read_at_end_not_invalid_key", "", S("READ F1 AT END MOVE 1 TO X NOT INVALID KEY MOVE 3 TO X."), "STMT_LIST",
     std::string("STMT_LIST(STMT_READ(") + Fn("F1") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_MOVE(1, "
         "IDENT_LIST(" +
         U("X") + ")))), EX_NOT_ON_INVALID_KEY(STMT_LIST(STMT_MOVE(3, IDENT_LIST(" + U("X") + ")))), NULL_NODE))",
     "", 0},
    {"read_both_at_end_and_invalid_key", "", S("READ F1 AT END MOVE 1 TO X INVALID KEY MOVE 2 TO X."), "STMT_LIST",
     std::string("STMT_LIST(STMT_READ(") + Fn("F1") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_MOVE(1, "
         "IDENT_LIST(" +
         U("X") + ")))), NULL_NODE, NULL_NODE))",
     "9:51: ERROR: Both AT AND and INVALID KEY used", 2, true},
    {"read_both_pairs", "",
     S("READ F1 AT END MOVE 1 TO X INVALID KEY MOVE 2 TO X NOT AT END MOVE 3 TO X NOT INVALID KEY MOVE 4 TO X."),
     "STMT_LIST",
     std::string("STMT_LIST(STMT_READ(") + Fn("F1") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_MOVE(1, "
         "IDENT_LIST(" +
         U("X") + ")))), EX_NOT_ON_AT_END(STMT_LIST(STMT_MOVE(3, IDENT_LIST(" + U("X") + ")))), NULL_NODE))",
     "9:102: ERROR: Both AT AND and INVALID KEY used\n9:102: ERROR: Both AT AND and INVALID KEY used", 2, true},
    {"read_not_at_end_binds_inner", "", S("READ F2 AT END READ F3 NOT AT END MOVE 1 TO X."), "STMT_LIST",
     std::string("STMT_LIST(STMT_READ(") + Fn("F2") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_AT_END(STMT_LIST(STMT_READ(" +
         Fn("F3") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, "
         "EX_NOT_ON_AT_END(STMT_LIST(STMT_MOVE(1, IDENT_LIST(" +
         U("X") + ")))), NULL_NODE))), NULL_NODE, NULL_NODE))",
     "", 0},
    {"write_advancing_lines", "", S("WRITE R2 AFTER ADVANCING 2 LINES."), "STMT_LIST",
     std::string("STMT_LIST(STMT_WRITE(") + U("R2") +
         ", NULL_NODE, IOCX_ADVANCING(EX_AFTER, EX_LINES(2)), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"write_before_page", "", S("WRITE R2 BEFORE PAGE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_WRITE(") + U("R2") +
         ", NULL_NODE, IOCX_ADVANCING(EX_BEFORE, EX_PAGE), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"write_positioning", "-lang=osvs -line-format=free", S("WRITE R2 AFTER POSITIONING 1."), "STMT_LIST",
     std::string("STMT_LIST(STMT_WRITE(") + U("R2") +
         ", NULL_NODE, IOCX_POSITIONING(EX_AFTER, EX_LINES(1)), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    // A mnemonic-name after ADVANCING is an operand.
    {"write_advancing_mnemonic", "-lang=osvs -line-format=free",
     Replace(S("WRITE R2 AFTER ADVANCING TOP-PAGE."), "ENVIRONMENT DIVISION. ",
             "ENVIRONMENT DIVISION. CONFIGURATION SECTION. SPECIAL-NAMES. C01 IS TOP-PAGE. "),
     "STMT_LIST",
     "STMT_LIST(STMT_WRITE(" + U("R2") +
         ", NULL_NODE, IOCX_ADVANCING(EX_AFTER, "
         "EX_LINES(NAMED_OBJ_USE[mnemonic-name](OF_IN_LIST(NAME_USE TOP-PAGE)))), NULL_NODE, NULL_NODE, NULL_NODE, "
         "NULL_NODE))",
     "", 0},
    {"write_both_eop_and_invalid_key", "", S("WRITE R2 AT EOP MOVE 1 TO X INVALID KEY MOVE 2 TO X."), "STMT_LIST",
     std::string("STMT_LIST(STMT_WRITE(") + U("R2") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, EX_ON_AT_EOP(STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("X") +
         ")))), NULL_NODE, NULL_NODE))",
     "9:52: ERROR: Both AT END-OF-PAGE and INVALID KEY used", 2, true},
    {"write_not_eop_binds_inner", "",
     S("WRITE R2 FROM A END-OF-PAGE WRITE R3 NOT AT END-OF-PAGE MOVE 1 TO X END-WRITE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_WRITE(") + U("R2") + ", EX_WRITE_FROM(" + U("A") +
         "), NULL_NODE, NULL_NODE, EX_ON_AT_EOP(STMT_LIST(STMT_WRITE(" + U("R3") +
         ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, EX_NOT_ON_AT_EOP(STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("X") +
         ")))), EX_END_WRITE))), NULL_NODE, NULL_NODE))",
     "", 0},
    {"rewrite_after", kMf, S("REWRITE R1 FROM A AFTER INVALID KEY CONTINUE END-REWRITE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_REWRITE(") + U("R1") + ", EX_WRITE_FROM(" + U("A") +
         "), NULL_NODE, EX_ON_INVALID_KEY(STMT_LIST(STMT_CONTINUE)), NULL_NODE, EX_END_REWRITE))",
     "", 0},
    {"return_phrases", "", S("RETURN SF RECORD INTO A AT END MOVE 1 TO X NOT AT END MOVE 2 TO X END-RETURN."),
     "STMT_LIST",
     std::string("STMT_LIST(STMT_RETURN(") + Fn("SF") + ", EX_READ_INTO(" + U("A") +
         "), EX_ON_AT_END(STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("X") +
         ")))), EX_NOT_ON_AT_END(STMT_LIST(STMT_MOVE(2, IDENT_LIST(" + U("X") + ")))), EX_END_RETURN))",
     "", 0},
    {"delete_invalid_key", "", S("DELETE F1 RECORD INVALID KEY MOVE 1 TO A END-DELETE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_DELETE(") + Fn("F1") +
         ", NULL_NODE, EX_ON_INVALID_KEY(STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("A") +
         ")))), NULL_NODE, EX_END_DELETE))",
     "", 0},
    {"delete_file", kMf, S("DELETE FILE F1 F2."), "STMT_LIST",
     std::string("STMT_LIST(STMT_DELETE_FILE(EX_LIST(") + Fn("F1") + ", " + Fn("F2") + ")))", "", 0},
    {"start_not_less", "", S("START F1 KEY IS NOT LESS THAN K1 INVALID KEY CONTINUE."), "STMT_LIST",
     std::string("STMT_LIST(STMT_START(") + Fn("F1") + ", CMP_NOT_LT(START_KEY, REC_KEY_USE(FCX_REC_KEY_COMP_LIST(" +
         U("K1") + "))), NULL_NODE, EX_ON_INVALID_KEY(STMT_LIST(STMT_CONTINUE)), NULL_NODE, NULL_NODE))",
     "", 0},
    {"start_key_list", "", S("START F1 KEY >= K1 K2 NOT INVALID KEY CONTINUE END-START."), "STMT_LIST",
     std::string("STMT_LIST(STMT_START(") + Fn("F1") + ", CMP_GE(START_KEY, REC_KEY_USE(FCX_REC_KEY_COMP_LIST(" +
         U("K1") + ", " + U("K2") +
         "))), NULL_NODE, NULL_NODE, EX_NOT_ON_INVALID_KEY(STMT_LIST(STMT_CONTINUE)), EX_END_START))",
     "", 0},
    {"start_first_size", kMf, S("START F1 FIRST KEY IS K1 WITH SIZE 4."), "STMT_LIST",
     std::string("STMT_LIST(STMT_START(") + Fn("F1") +
         ", START_KEY_FIRST_LAST(START_KEY_FIRST, REC_KEY_USE(FCX_REC_KEY_COMP_LIST(" + U("K1") +
         "))), EX_START_WITH_SIZE(4), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
    {"start_plain", "", S("START F1."), "STMT_LIST",
     std::string("STMT_LIST(STMT_START(") + Fn("F1") + ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE))", "",
     0},
    {"unlock_records", kMf, S("UNLOCK F1 RECORDS."), "STMT_LIST",
     std::string("STMT_LIST(STMT_UNLOCK(") + Fn("F1") + "))", "", 0},
    {"release_from", "", S("RELEASE SR FROM A."), "STMT_LIST",
     std::string("STMT_LIST(STMT_RELEASE(") + U("SR") + ", EX_RELEASE_FROM(" + U("A") + ")))", "", 0},
    {"undelete", "", S("UNDELETE F1 RECORD."), "STMT_LIST", std::string("STMT_LIST(STMT_UNDELETE(") + Fn("F1") + "))",
     "", 0},
    // The program has no communication section: its cd-names stay undefined.
    {"enable_input_terminal", "", S("ENABLE INPUT TERMINAL CD-1 KEY A."), "STMT_LIST",
     std::string("STMT_LIST(STMT_ENABLE(EX_ABLE_INPUT_TERMINAL, NAMED_OBJ_USE[cd-name?](OF_IN_LIST(NAME_USE CD-1)), ") +
         U("A") + "))",
     "9:23: ERROR: Object named 'CD-1' is not defined (1 error per name)", 2},
    {"enable_needs_key", "", S("ENABLE INPUT CD-1."), "-", "", "9:18: ERROR: syntax error. at token: .", 2},
    {"disable_output", "", S("DISABLE OUTPUT CD-1 WITH KEY 'K'."), "STMT_LIST",
     "STMT_LIST(STMT_DISABLE(EX_ABLE_OUTPUT, NAMED_OBJ_USE[cd-name?](OF_IN_LIST(NAME_USE CD-1)), 'K'))",
     "9:16: ERROR: Object named 'CD-1' is not defined (1 error per name)", 2},
};

// The procedure division header with the linkage items L1 L2 L3, and one
// sentence; or DECLARATIVES in front of the sentence.
std::string Header(const std::string& header) {
  // Replaces the last line of kHead, so the linkage items come at the end of the data division and
  // directly in front of the header under test. The paragraphs of S1 are left out on purpose: the
  // lone EXIT sentence keeps the rest of the tree down to what kBody describes. The header is
  // passed without its final newline; it may hold several lines, as the declaratives case does.
  return Replace(std::string(kHead) + "EXIT.\n", "PROCEDURE DIVISION.\n",
                 "LINKAGE SECTION. 01 L1 PIC X. 01 L2 PIC X. 01 L3 PIC X.\n" + header + "\n");
}
// The tree of the lone EXIT sentence that Header puts behind the division header. The dashes are
// the missing names: a sentence that follows the header directly goes into an unnamed paragraph of
// an unnamed section. The text closes its own brackets, so a case adds only the one that closes
// DIVISION_PROCEDURE. Like kMf it must be defined before the table that reads it.
const std::string kBody =
    "SECTION_PROC_LIST(SECTION_PROC(-, -, PARA_PROC_LIST(PARA_PROC(-, "
    "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_EXIT)))))))";
// A parameter is dumped with two modes: mode is the phrase as written, NULL_NODE if there is none,
// and effective is the one in force. For USING L1 BY VALUE L2 L3 the pairs are NULL_NODE and by
// reference for L1, by value twice for L2, and NULL_NODE and by value for L3, which inherits the
// mode of L2.
std::string Param(const char* mode, const char* name, const char* effective) {
  // The name stands between the two modes, in the order of the node's slots. It goes through U
  // because a linkage item is dumped as an ordinary data-name. A parameter of CALL has one more
  // slot, for its SIZE phrase, so the CALL cases can't use this helper and write EX_CALL_PARAM
  // out.
  return std::string("EX_PROC_PARAM(") + mode + ", " + U(name) + ", " + effective + ")";
}

// The procedure division header and DECLARATIVES.
const GrammarCase kDivisionCases[] = {
    {"using_passing_modes", kMf, Header("PROCEDURE DIVISION USING L1 BY VALUE L2 L3."), "DIVISION_PROCEDURE",
     "DIVISION_PROCEDURE(NULL_NODE, NULL_NODE, EX_PROC_USING(EX_PROC_PARAM_LIST(" +
         Param("NULL_NODE", "L1", "EX_PT_BY_REFERENCE") + ", " + Param("EX_PT_BY_VALUE", "L2", "EX_PT_BY_VALUE") +
         ", " + Param("NULL_NODE", "L3", "EX_PT_BY_VALUE") + ")), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, " +
         kBody + ")",
     "", 0},
    {"chaining", kMf, Header("PROCEDURE DIVISION CHAINING L1 L2."), "EX_PROC_CHAINING",
     "EX_PROC_CHAINING(EX_PROC_PARAM_LIST(" + Param("NULL_NODE", "L1", "EX_PT_BY_REFERENCE") + ", " +
         Param("NULL_NODE", "L2", "EX_PT_BY_REFERENCE") + "))",
     "", 0},
    {"using_returning", kMf, Header("PROCEDURE DIVISION USING BY REFERENCE L1 RETURNING L2."), "DIVISION_PROCEDURE",
     "DIVISION_PROCEDURE(NULL_NODE, NULL_NODE, EX_PROC_USING(EX_PROC_PARAM_LIST(" +
         Param("EX_PT_BY_REFERENCE", "L1", "EX_PT_BY_REFERENCE") + ")), EX_CALL_GIVING(EX_CALL_GIVING_INTO(" + U("L2") +
         ")), NULL_NODE, NULL_NODE, NULL_NODE, " + kBody + ")",
     "", 0},
    {"with_linkage", kMf, Header("PROCEDURE DIVISION WITH PASCAL LINKAGE USING L1."), "DIVISION_PROCEDURE",
     "DIVISION_PROCEDURE(NULL_NODE, EX_CALL_WITH_LINKAGE(CHAR_STRING PASCAL), EX_PROC_USING(EX_PROC_PARAM_LIST(" +
         Param("NULL_NODE", "L1", "EX_PT_BY_REFERENCE") + ")), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, " + kBody +
         ")",
     "", 0},
    {"convention_name", kMf, Conv(Header("PROCEDURE DIVISION CONV-1.")), "DIVISION_PROCEDURE",
     "DIVISION_PROCEDURE(NAMED_OBJ_USE[mnemonic-name](OF_IN_LIST(NAME_USE CONV-1)), NULL_NODE, NULL_NODE, NULL_NODE, "
     "NULL_NODE, NULL_NODE, NULL_NODE, " +
         kBody + ")",
     "", 0},
    // Sentences after END DECLARATIVES go to a section of their own.
    {"declaratives", "", Header("PROCEDURE DIVISION.\nDECLARATIVES. D1 SECTION. D1-P. CONTINUE. END DECLARATIVES."),
     "DIVISION_PROCEDURE",
     "DIVISION_PROCEDURE(NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, "
     "DECLARATIVE_SECTIONS(SECTION_PROC_LIST(SECTION_PROC(NAMED_OBJ_DEF[section-name] D1, NULL_NODE, "
     "PARA_PROC_LIST(PARA_PROC(NAMED_OBJ_DEF[para-name] D1-P, SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_CONTINUE))))))), "
     "END_DECLARATIVES), NULL_NODE, " +
         kBody + ")",
     "", 0},
};

// NOTE (IBM dialects): the statement keeps the text as comment lines that
// start with "* ", and neither the NOTE word nor the end-of-note token.
TEST(NoteStatement, CarriesItsTextAsComments) {
  const ParsedText r = ParseText(S("MOVE 1 TO A.\nNOTE THIS IS A NOTE\n    SECOND LINE.\nMOVE 2 TO A."),
                                 "-lang=osvs -line-format=free", "STMT_NOTE", true);
  // The note is accepted without a word, unlike ENTER, which is skipped with a warning. A warning
  // about ignored text here would be a change in behaviour that users of the IBM dialects would
  // see.
  EXPECT_EQ(r.messages, "");
  // rfind with start position 0 can match only at the front, so this is a test for a prefix. The
  // dump is cut off after "posn=" because the position itself is not the subject here. It is an
  // ASSERT with the dump as its message, since the checks that follow tell little if the node does
  // not even start this way.
  ASSERT_EQ(r.dump.rfind("STMT_NOTE{CM_PERSISTENT * NOTE THIS IS A NOTE posn=", 0), 0u) << r.dump;
  // Each source line of the note becomes a comment of its own, and the second keeps its
  // indentation behind the star. The closing period is not part of the comment: it is the token at
  // 11:16 (four blanks, then SECOND LINE in columns 5 to 15) that the census below counts as lost.
  // The two extra tokens at 10:1 and 11:1 are the two comment lines.
  EXPECT_NE(r.dump.find("CM_PERSISTENT *      SECOND LINE posn="), std::string::npos) << r.dump;
  // The reserved word must not appear anywhere in the dump as a token of its own. Its text is
  // already in the first comment line, so a node that kept the token as well would carry the word
  // twice.
  EXPECT_EQ(r.dump.find("RW_NOTE"), std::string::npos);
  // The NOTE word and the end-of-note token are dropped; the comment lines
  // are new tokens over the text.
  EXPECT_EQ(r.tokenCensus, "10:1 lost 1; 10:1 extra 1; 11:1 extra 1; 11:16 lost 1; ");
  // The sentence after the note is parsed as usual.
  EXPECT_NE(ParseText(S("NOTE A NOTE.\nP0. MOVE 2 TO A."), "-lang=osvs -line-format=free", "PARA_PROC_LIST")
                .dump.find("STMT_MOVE(2"),
            std::string::npos);
}

// A COPY statement where a statement may stand: the statement list holds the
// lexer's nodes at that place, between the statements around it.
TEST(CopyStatement, StandsAmongStatements) {
  // The process id keeps test processes that run at the same time out of each other's directory,
  // where one could otherwise delete the copybook that another is about to read. The prefix
  // differs from that of the node order test, which writes into the same temporary directory.
  const std::string dir = testing::TempDir() + "stmt_copy_" + std::to_string(getpid());
  // Has to come before the copybook is written, as an ofstream does not create missing
  // directories. A directory left over from an earlier process with the same id is no error for
  // this call.
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // parser finds a complete file. The copied MOVE has no period on purpose: the sentence goes on
  // behind it, and the three MOVE statements end up in one statement list. Binary mode keeps the
  // newline a single byte on each platform.
  std::ofstream(dir + "/STMTS.cpy", std::ios::binary) << "MOVE 3 TO D\n";
  // The period after STMTS ends the COPY statement and not the sentence, so MOVE 2 TO B still
  // belongs to the list that MOVE 1 TO A began. The source names the copybook without an
  // extension; the expected dump shows that the file STMTS.cpy in the given directory was taken
  // for it.
  const ParsedText r = ParseText(S("MOVE 1 TO A COPY STMTS. MOVE 2 TO B."), "-copylib-dir=" + dir, "STMT_LIST");
  // The copybook is needed only during the parse, and the checks below read nothing but the
  // result. Deleting it here, in front of the checks, means that a failed expectation can't leave
  // the directory behind.
  std::filesystem::remove_all(dir);
  // The result is const, and the dump is about to be edited, so the test works on a copy.
  std::string dump = r.dump;
  // The directory name changes with the process id and the machine, so it is replaced by "@"
  // before the comparison. It occurs in the node that opens the copied text and in the one that
  // closes it, hence the loop. Each round searches from the start again; the loop ends because "@"
  // can't contain the directory name, so every round leaves one occurrence less.
  for (size_t at = dump.find(dir); at != std::string::npos; at = dump.find(dir)) dump.replace(at, dir.size(), "@");
  // The copied MOVE 3 stands between the two marker nodes and on the same level as the MOVE
  // statements around it, so code that walks a statement list meets the markers as list members
  // and has to expect them there. Both markers carry the path of the copybook, so the end can be
  // matched with its beginning.
  EXPECT_EQ(dump, "STMT_LIST(STMT_MOVE(1, IDENT_LIST(" + U("A") +
                      ")), STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING STMTS), -, CHAR_STRING @/STMTS.cpy, 1), "
                      "STMT_MOVE(3, IDENT_LIST(" +
                      U("D") +
                      ")), STMT_INLINED_COPY_END(CHAR_STRING @/STMTS.cpy, 1), "
                      "STMT_MOVE(2, IDENT_LIST(" +
                      U("B") + ")))");
  // An empty text also shows that the copybook was found and that its missing period was accepted,
  // since the sentence is closed by the period after MOVE 2 TO B.
  EXPECT_EQ(r.messages, "");
  // Nothing is lost and nothing is extra: the words of the COPY statement and those of the copied
  // line are all accounted for. This differs from the NOTE test, where tokens are replaced and the
  // census lists them.
  EXPECT_EQ(r.tokenCensus, "");
}

// Switches that error recovery sets back: a SOURCE-COMPUTER paragraph
// abandoned before its period turns the name lookup, which it had switched
// off for the computer-name, on again, so that later words are names, with
// or without an OBJECT-COMPUTER paragraph after it.
TEST(RecoverySwitches, BrokenSourceComputerTurnsNameLookupOnAgain) {
  // The text is written out instead of using kHead because the paragraph under test belongs in the
  // configuration section, which kHead lacks. The second WITH is the error, at 2:28: the paragraph
  // name with its period fills columns 1 to 16, PC-1 columns 18 to 21 and the first WITH columns
  // 23 to 26. The %s is only a marker for Replace, no printf format is involved.
  const std::string program =
      "IDENTIFICATION DIVISION. PROGRAM-ID. T. ENVIRONMENT DIVISION. CONFIGURATION SECTION.\n"
      "SOURCE-COMPUTER. PC-1 WITH WITH.%s\n"
      "DATA DIVISION. WORKING-STORAGE SECTION. 01 A PIC 9.\n"
      "PROCEDURE DIVISION. MOVE 1 TO A.\n";
  // Fills the marker in a fresh copy for each round. The lambda refers to program, but Replace
  // takes its text by value, so the marker is still there for the second round. With an empty
  // string the marker simply disappears.
  auto source = [&](const char* more) { return Replace(program, "%s", more); };
  for (const char* more : {"", " OBJECT-COMPUTER. PC-2."}) {
    // DECL_DD_ENTRY picks out the entry of A, the first declaration behind the broken paragraph.
    // Default options are enough, as nothing in this program depends on a dialect.
    const ParsedText r = ParseText(source(more), "", "DECL_DD_ENTRY");
    // The whole message text is compared, so the one syntax error must be the only message.
    // Further errors about PC-2, about the declaration of A or about its use in MOVE 1 TO A would
    // show that the recovery had left the parser in the wrong state. The text of the round is
    // added to the failure message because both rounds share this line.
    EXPECT_EQ(r.messages, "2:28: ERROR: syntax error. at token: keyword WITH") << more;
    // A prefix test again: what matters is that A was entered as the definition of a data-name at
    // level 01. The picture that follows is not the subject, so the comparison stops at the comma
    // in front of it.
    EXPECT_EQ(r.dump.rfind("DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] A, ", 0), 0u) << r.dump;
  }
}

// Statements with conditional phrases get their node from a marker in front
// of the phrases, so the node is numbered after the parts before the marker
// and before the statements inside it; so is each phrase node.
TEST(NodeOrder, MarkersNumberTheStatementBeforeItsPhrases) {
  // One check of the numbering: a statement, the node to look at in its tree, and the slots of
  // that node to compare it with. The tables of dumps can't cover this, since the dumps they
  // compare show the shape of the tree but no node numbers.
  struct Case {
    // Goes through S like the bodies of the tables, so it must end with a period and can use the
    // files, data items and procedures of the common program.
    const char* body;
    // The name as it stands in the dumps. Each body has just one node of this name and neither
    // kHead nor kProcedures adds another, so the first match is the intended one. The same body is
    // listed twice where both the statement and its phrase are checked.
    const char* op;
    // Slots count from 0 as in the dumps. List only slots that the body fills, because the loops
    // at the end ask the node in each listed slot for its number. An empty list skips that side: a
    // phrase node has nothing in front of its marker, so its before list is empty.
    std::vector<int> before, after;  // slots whose nodes are numbered before, after the node
  };
  // The slot numbers follow from the dumps in the tables above. In READ F1 AT END CONTINUE slot 0
  // is the file, slots 1 to 6 are NULL_NODE and slot 7 is the AT END phrase, hence {0} and {7}. In
  // START slot 2 is the unused SIZE phrase, so the file and the key condition in 0 and 1 come
  // before the node and the INVALID KEY phrase in 3 comes after it. A new slot in one of these
  // nodes shifts the numbers here.
  const Case cases[] = {
      {"MULTIPLY A BY B ON SIZE ERROR CONTINUE.", "STMT_MULTIPLY", {0}, {1}},
      {"ADD A TO B ON SIZE ERROR CONTINUE.", "STMT_ADD", {0}, {1}},
      {"ADD A TO B ON SIZE ERROR CONTINUE.", "EX_ON_SIZE_ERROR", {}, {0}},
      {"IF A = 1 CONTINUE ELSE EXIT.", "STMT_IF", {0}, {1, 2}},
      {"IF A = 1 CONTINUE ELSE EXIT.", "EX_ELSE", {}, {0}},
      {"READ F1 AT END CONTINUE.", "STMT_READ", {0}, {7}},
      {"READ F1 AT END CONTINUE.", "EX_ON_AT_END", {}, {0}},
      {"PERFORM UNTIL A = 1 CONTINUE END-PERFORM.", "STMT_PERFORM_BLOCK", {0}, {1, 2}},
      {"START F1 KEY = K1 INVALID KEY CONTINUE.", "STMT_START", {0, 1}, {3}},
      {"WRITE R2 END-OF-PAGE CONTINUE.", "EX_ON_AT_EOP", {}, {0}},
  };
  // Every case is parsed on its own, even where two share a body, so the numbers compared always
  // come from one tree. The steps inside depend on their order: write the source, set the options,
  // parse, then search the tree.
  for (const Case& c : cases) {
    // All cases run in a single test, so without this a failure would not tell which statement it
    // belongs to. The trace lasts until the end of the loop body.
    SCOPED_TRACE(c.body);
    // This test goes through the parser's own interface instead of ParseText because it needs the
    // nodes and not their dump, and that interface reads a file. One name is enough for all
    // rounds, since a round deletes its file before the next one writes it; the process id keeps
    // parallel test processes apart.
    const std::string file = testing::TempDir() + "node_order_" + std::to_string(getpid()) + ".cbl";
    // As with the copybook, the temporary stream is closed at the end of the statement, so the
    // source is complete on disk before Parse opens it.
    std::ofstream(file, std::ios::binary) << S(c.body);
    // A new object for each case keeps options and trees from carrying over into the next round.
    // It is declared in the loop body and so lives until the slot checks are done, which matters
    // because the node examined there comes from its tree.
    QmkParseRun run;
    // Receives the text of an option error through the pointer below; it is used only in the
    // message of the assertion.
    std::string errors;
    // The empty list leaves all options at their defaults, which are enough for these statements.
    // Options have to be set before the parse. A failure here is an ASSERT and ends the whole
    // test, since the same call would fail for the remaining cases too.
    ASSERT_EQ(run.SetOptions({}, &errors), 0) << errors;
    // These bodies are correct, so a result other than 0 means the tree may not have the expected
    // shape. It is an EXPECT so that the test goes on to the next line and deletes the file even
    // then.
    EXPECT_EQ(run.Parse(file.c_str(), true), 0);
    // The source is no longer needed once the tree stands; the checks below work in memory.
    // Deleting it before the assertions that can leave the test keeps the temporary directory
    // tidy.
    std::remove(file.c_str());
    // Searches from the root of the whole program, as the statement lies several levels down,
    // inside a section, a paragraph, a sentence and a statement list. The tree gives the node by
    // its operator name, the same way the tables choose the part they compare.
    const QmkExpr* node = QmkFindFirst(run.tree, c.op);
    // Must be an ASSERT, because the loops below dereference the pointer. It fails if the
    // statement was parsed as something else or the operator was renamed.
    ASSERT_NE(node, nullptr);
    // These parts are complete when the parser reaches the marker, so they have the lower numbers:
    // for ADD A TO B ON SIZE ERROR CONTINUE the operands in slot 0 come before STMT_ADD. The slot
    // is part of the message because a case can list several.
    for (int slot : c.before) EXPECT_LT(node->Args(slot)->NodeIndex(), node->NodeIndex()) << "slot " << slot;
    // The counterpart for the parts behind the marker: in the same ADD the size-error phrase in
    // slot 1 has a higher number than STMT_ADD, and the statement list inside that phrase a higher
    // one than the phrase. A parser that made the node only after reading the phrases would number
    // it last and fail here.
    for (int slot : c.after) EXPECT_GT(node->Args(slot)->NodeIndex(), node->NodeIndex()) << "slot " << slot;
  }
}

// One suite serves all the tables of this file; it needs no members, since a case brings its own
// options and source text. A new form is tested by adding a row to the fitting table. A row whose
// node name is "-" has no expected dump and checks just messages and result, which suits sources
// that end in a syntax error or whose point is a warning.
class StatementForms : public testing::TestWithParam<GrammarCase> {};
// The only test body for all rows. Comparing the dump, the messages and the result is left to the
// shared helper, so a change in how rows are checked belongs there and not here.
TEST_P(StatementForms, Case) { CheckGrammarCase(GetParam()); }
// Covers recovery as well as plain sequences. In MOVE 1 TO A MOVE TO MOVE 2 TO B the second MOVE
// fails at column 18; its tokens are kept in an STMT__SYNTAX_ERROR node and parsing resumes at the
// next verb, so the MOVE on either side is intact. ENTER shows the other extreme: it leaves no
// node, so a sentence or a THEN branch made of it alone is dumped as a dash.
INSTANTIATE_TEST_SUITE_P(Sequences, StatementForms, testing::ValuesIn(kSequenceCases), GrammarCaseName());
// Pairs of rows mark the limits of the rule. A DELETE can take a NOT INVALID KEY phrase, so in ADD
// ... ON SIZE ERROR DELETE F1 NOT ON SIZE ERROR the NOT is taken for the DELETE and the ON at
// column 40 is an error. With END-DELETE in between the inner statement is closed and the same
// phrase goes to the ADD. Change such rows together.
INSTANTIATE_TEST_SUITE_P(Phrases, StatementForms, testing::ValuesIn(kPhraseCases), GrammarCaseName());
// With GIVING the operands before it are only sources: ADD A TO B TO W GIVING D puts A, B and W
// into one list and D into the other, and a literal such as the 5 in ADD A TO 5 GIVING B is
// allowed there. Without GIVING the operands after TO are the receivers. DIVIDE A BY B has no
// receiver at all, so the period at column 14 is an error.
INSTANTIATE_TEST_SUITE_P(Arithmetic, StatementForms, testing::ValuesIn(kArithmeticCases), GrammarCaseName());
// Parameters are dumped with the written mode and the effective one. In USING A BY CONTENT B W the
// A is by reference by default, and W has no phrase of its own but takes over BY CONTENT from B.
// The mode does not outlast its statement: after a CALL with BY VALUE the next CALL starts by
// reference again. The convention rows need CONV-1 from SConv, or the word would not be known.
INSTANTIATE_TEST_SUITE_P(Call, StatementForms, testing::ValuesIn(kCallCases), GrammarCaseName());
// Several rows depend on how far the parser looks ahead. PERFORM N1 OF G1 TIMES is an inline loop
// with a data item as its count, while PERFORM P1 OF S1 names a procedure, and PERFORM P1 N1 OF G1
// TIMES has one of each. Others show which word closes what: an ELSE or END-IF ends an open ON
// SIZE ERROR or AT END phrase inside the IF before it goes to the IF.
INSTANTIATE_TEST_SUITE_P(Control, StatementForms, testing::ValuesIn(kControlCases), GrammarCaseName());
// In a READ the AT END and INVALID KEY phrases share slot 7 and their NOT forms share slot 8. If
// both kinds are given the AT END one is kept and an error is reported, once for each slot with a
// conflict: twice when all four phrases are present. AT END together with NOT INVALID KEY is
// accepted, since the two fill different slots. WRITE treats END-OF-PAGE and INVALID KEY in the
// same way.
INSTANTIATE_TEST_SUITE_P(Files, StatementForms, testing::ValuesIn(kFileCases), GrammarCaseName());
// These rows get their source from Header instead of S, as they vary the division header itself
// and need linkage items to name in it. Most compare the whole DIVISION_PROCEDURE node, so an
// added or moved slot there shows up in nearly all of them; the CHAINING row looks only at its own
// phrase.
INSTANTIATE_TEST_SUITE_P(Division, StatementForms, testing::ValuesIn(kDivisionCases), GrammarCaseName());

}  // namespace
