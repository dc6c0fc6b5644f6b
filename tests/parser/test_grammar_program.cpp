// Table tests: program structure, the identification, environment and data
// division frames, the procedure division frame, statement sequences and the
// first statements, literals; messages of missing headers, END PROGRAM,
// Area A, name definitions and syntax errors.
#include <gtest/gtest.h>

#include "tests/parser/grammar_cases.h"

namespace {

const std::string kProgA = "IDENTIFICATION DIVISION.\nPROGRAM-ID. A.\nDATA DIVISION.\nPROCEDURE DIVISION.\n";
const std::string kProgB = "IDENTIFICATION DIVISION.\nPROGRAM-ID. B.\nDATA DIVISION.\nPROCEDURE DIVISION.\n";

// The dump of a one-sentence procedure division, from its section list on.
std::string OneSentence(const std::string& stmts) {
  // The caller passes the complete STMT_LIST(...) text, and the six closing parentheses match the
  // six nodes opened here. Statements without a header in front get an implied section and
  // paragraph, whose missing parts are dumped as "-". This differs from NULL_NODE, which is what a
  // written section header without a segment number has in that place: S1 SECTION. gives
  // SECTION_PROC(NAMED_OBJ_DEF[section-name] S1, NULL_NODE, ...). A paragraph without sentences
  // likewise ends in "-". The two marks are not interchangeable in expected dumps.
  return "SECTION_PROC_LIST(SECTION_PROC(-, -, PARA_PROC_LIST(PARA_PROC(-, SENTENCE_LIST(SENTENCE(" + stmts + "))))))";
}

// Micro Focus knows the words GOBACK, PARAGRAPH, CYCLE and RETURNING, which
// ICobol does not reserve; free format keeps the sources simple.
const std::string kMf = "-lang=mf -line-format=free";

// The last field is 0 without messages, 1 for warnings alone and 2 once there is an error. The
// node "programs" selects a short listing of program nesting instead of a tree dump. The replace()
// calls count on the header at the start of the text from Proc(): after IDENTIFICATION DIVISION.
// and a space, PROGRAM-ID starts at index 25, its period is at 35 and the name T at 37. So
// replace(37, 1, ...) swaps the name, and replace(35, 4, " T") drops both periods. The strings
// used here must stay defined above the table, as its rows are built during static initialization.
const GrammarCase kProgramCases[] = {
    // Programs and END PROGRAM.
    {"one_program_without_end", "", kProgA + "STOP RUN.\n", "COBOL_PROGRAM_LIST",
     "COBOL_PROGRAM_LIST(COBOL_PROGRAM(DIVISION_IDENTIFICATION(DIVISION_IDENTIFICATION_HEADER, "
     "PARA_PROGRAM_ID(NAMED_OBJ_DEF[program-name] A, NULL_NODE)), NULL_NODE, DIVISION_DATA(DIVISION_DATA_HEADER, -, "
     "NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE), "
     "DIVISION_PROCEDURE(NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, " +
         OneSentence("STMT_LIST(STMT_STOP(EX_RUN, NULL_NODE, NULL_NODE))") +
         "), NULL_NODE, NULL_NODE, SYMBOL_TABLE_ELT_LIST))",
     "", 0},
    {"sequential_programs", "", kProgA + "STOP RUN.\nEND PROGRAM A.\n" + kProgB + "STOP RUN.\nEND PROGRAM B.\n",
     "programs", "A END A, B END B", "", 0},
    {"nested_program", "", kProgA + "STOP RUN.\n" + kProgB + "STOP RUN.\nEND PROGRAM B.\nEND PROGRAM A.\n", "programs",
     "A(B END B) END A", "", 0},
    {"nested_and_sequential", "",
     kProgA + "STOP RUN.\n" + kProgB + "STOP RUN.\nEND PROGRAM B.\nEND PROGRAM A.\n" +
         "IDENTIFICATION DIVISION. PROGRAM-ID. C. DATA DIVISION. PROCEDURE DIVISION.\n",
     "programs", "A(B END B) END A, C", "", 0},
    // Programs without END PROGRAM are opened as nested and end as siblings.
    {"two_programs_without_end", "", kProgA + "STOP RUN.\n" + kProgB + "STOP RUN.\n", "programs", "A, B",
     "11:1: ERROR: There is more than one un-ENDed Program. Ending them all.", 2},
    {"end_program_wrong_name", "", kProgA + "STOP RUN.\nEND PROGRAM B.\n" + kProgB + "STOP RUN.\n", "programs", "A, B",
     "6:14: ERROR: END PROGRAM B does not end the current Program. Ignored.\n"
     "12:1: ERROR: There is more than one un-ENDed Program. Ending them all.",
     2},
    {"end_program_wrong_name_then_nested", "",
     kProgA + "STOP RUN.\nEND PROGRAM B.\n" + kProgB + "STOP RUN.\nEND PROGRAM B.\n", "programs", "A(B END B)",
     "6:14: ERROR: END PROGRAM B does not end the current Program. Ignored.", 2},
    {"end_program_after_last", "", kProgA + "STOP RUN.\nEND PROGRAM A.\nEND PROGRAM A.\n", "programs", "A END A",
     "7:14: ERROR: There are no more programs to END. Ignored.", 2},
    // The period missing in front of END PROGRAM is supplied.
    {"end_program_without_period_before", "", kProgA + "STOP RUN\nEND PROGRAM A.\n", "SENTENCE",
     "SENTENCE(STMT_LIST(STMT_STOP(EX_RUN, NULL_NODE, NULL_NODE)))", "", 0},
    {"literal_program_name", "",
     "IDENTIFICATION DIVISION.\nPROGRAM-ID. 'P1'.\nDATA DIVISION.\nPROCEDURE DIVISION.\nSTOP RUN.\nEND PROGRAM 'P1'.\n",
     "END_COBOL_PROGRAM", "END_COBOL_PROGRAM(NAMED_OBJ_USE[program-name](OF_IN_LIST(NAME_USE 'P1')))", "", 0},
    {"literal_program_name_word_end", "",
     "IDENTIFICATION DIVISION.\nPROGRAM-ID. 'P1'.\nDATA DIVISION.\nPROCEDURE DIVISION.\nSTOP RUN.\nEND PROGRAM P1.\n",
     "programs", "'P1'", "6:15: ERROR: END PROGRAM P1 does not end the current Program. Ignored.", 2},
    {"reserved_word_program_name", "", Proc("STOP RUN.").replace(37, 1, "SECTION"), "PARA_PROGRAM_ID",
     "PARA_PROGRAM_ID(NAMED_OBJ_DEF[program-name] SECTION, NULL_NODE)", "", 0},
    {"program_id_without_periods", "", Proc("STOP RUN.").replace(35, 4, " T"), "PARA_PROGRAM_ID",
     "PARA_PROGRAM_ID(NAMED_OBJ_DEF[program-name] T, NULL_NODE)", "", 0},
    {"program_attributes_initial_common", "",
     "PROGRAM-ID. P IS INITIAL COMMON PROGRAM.\nDATA DIVISION.\nPROCEDURE DIVISION.\nSTOP RUN.\n", "PARA_PROGRAM_ID",
     "PARA_PROGRAM_ID(NAMED_OBJ_DEF[program-name] P, EX_PROG_COMMON_INITIAL)",
     "1:1: Warning: IDENTIFICATION DIVISION header is missing", 1},
    {"program_attributes_common_initial", "", Proc("STOP RUN.").replace(37, 1, "T IS COMMON INITIAL"),
     "PARA_PROGRAM_ID", "PARA_PROGRAM_ID(NAMED_OBJ_DEF[program-name] T, EX_PROG_COMMON_INITIAL)", ""},
    {"program_attributes_common", "", Proc("STOP RUN.").replace(37, 1, "T COMMON"), "PARA_PROGRAM_ID",
     "PARA_PROGRAM_ID(NAMED_OBJ_DEF[program-name] T, EX_PROG_COMMON)", ""},
    {"program_attributes_initial", "", Proc("STOP RUN.").replace(37, 1, "T INITIAL"), "PARA_PROGRAM_ID",
     "PARA_PROGRAM_ID(NAMED_OBJ_DEF[program-name] T, EX_PROG_INITIAL)", ""},

    // Missing headers.
    {"missing_identification_header", "", "PROGRAM-ID. P.\nDATA DIVISION.\nPROCEDURE DIVISION.\nSTOP RUN.\n",
     "DIVISION_IDENTIFICATION",
     "DIVISION_IDENTIFICATION(NULL_NODE, PARA_PROGRAM_ID(NAMED_OBJ_DEF[program-name] P, NULL_NODE))",
     "1:1: Warning: IDENTIFICATION DIVISION header is missing", 1},
    // Without PROGRAM-ID no END PROGRAM closes the program.
    {"missing_program_id", "",
     "IDENTIFICATION DIVISION.\nDATA DIVISION.\nPROCEDURE DIVISION.\nSTOP RUN.\nEND PROGRAM P.\n",
     "DIVISION_IDENTIFICATION", "DIVISION_IDENTIFICATION(DIVISION_IDENTIFICATION_HEADER, NULL_NODE)",
     "2:1: Warning: PROGRAM-ID paragraph is missing\n5:14: ERROR: END PROGRAM P does not end the current Program. "
     "Ignored.",
     2},
    {"missing_headers_micro_focus", kMf, "PROCEDURE DIVISION.\nGOBACK.\n", "COBOL_PROGRAM",
     "COBOL_PROGRAM(DIVISION_IDENTIFICATION(NULL_NODE, NULL_NODE), NULL_NODE, NULL_NODE, "
     "DIVISION_PROCEDURE(NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, " +
         OneSentence("STMT_LIST(STMT_GOBACK(NULL_NODE))") + "), NULL_NODE, NULL_NODE, SYMBOL_TABLE_ELT_LIST)",
     "", 0},
    {"missing_data_division", "", "IDENTIFICATION DIVISION.\nPROGRAM-ID. P.\nPROCEDURE DIVISION.\nSTOP RUN.\n", "-", "",
     "3:1: Warning: DATA DIVISION header is missing", 1},
    {"no_data_division_node", "", "IDENTIFICATION DIVISION.\nPROGRAM-ID. P.\nPROCEDURE DIVISION.\nSTOP RUN.\n",
     "DIVISION_DATA", "(no DIVISION_DATA)", "3:1: Warning: DATA DIVISION header is missing", 1},
    {"environment_division_alone", "",
     "IDENTIFICATION DIVISION.\nPROGRAM-ID. P.\nENVIRONMENT DIVISION.\nDATA DIVISION.\nPROCEDURE DIVISION.\n",
     "DIVISION_ENVIRONMENT", "DIVISION_ENVIRONMENT(DIVISION_ENVIRONMENT_HEADER, NULL_NODE, NULL_NODE)", "", 0},
    {"data_division_alone", "", "IDENTIFICATION DIVISION.\nPROGRAM-ID. P.\nDATA DIVISION.\nPROCEDURE DIVISION.\n",
     "DIVISION_DATA",
     "DIVISION_DATA(DIVISION_DATA_HEADER, -, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, "
     "NULL_NODE, NULL_NODE)",
     "", 0},
    // Only the first program may leave its headers out.
    {"further_program_needs_headers", "", kProgA + "STOP RUN.\nPROGRAM-ID. B.\n", "-", "",
     "6:1: ERROR: syntax error. at token: keyword PROGRAM-ID", 2},

    // Procedure elements and implicit sections and paragraphs.
    {"sentences_before_any_header", "", Proc("CONTINUE.\nSTOP RUN.\n"), "SECTION_PROC_LIST",
     "SECTION_PROC_LIST(SECTION_PROC(-, -, PARA_PROC_LIST(PARA_PROC(-, "
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_CONTINUE)), "
     "SENTENCE(STMT_LIST(STMT_STOP(EX_RUN, NULL_NODE, NULL_NODE))))))))",
     "", 0},
    {"paragraphs_before_first_section", "", Proc("P1.\nCONTINUE.\nP2.\nS1 SECTION.\nSTOP RUN.\n"), "SECTION_PROC_LIST",
     "SECTION_PROC_LIST(SECTION_PROC(-, -, PARA_PROC_LIST(PARA_PROC(NAMED_OBJ_DEF[para-name] P1, "
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_CONTINUE)))), PARA_PROC(NAMED_OBJ_DEF[para-name] P2, -))), "
     "SECTION_PROC(NAMED_OBJ_DEF[section-name] S1, NULL_NODE, PARA_PROC_LIST(PARA_PROC(-, "
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_STOP(EX_RUN, NULL_NODE, NULL_NODE))))))))",
     "", 0},
    {"section_segment_and_empty_sentence", "", Proc("S1 SECTION 50.\n.\n100.\n"), "SECTION_PROC_LIST",
     "SECTION_PROC_LIST(SECTION_PROC(NAMED_OBJ_DEF[section-name] S1, 50, PARA_PROC_LIST(PARA_PROC(-, "
     "SENTENCE_LIST(SENTENCE_EMPTY)), PARA_PROC(NAMED_OBJ_DEF[para-name] 100, -))))",
     "", 0},
    {"statement_sequence", kMf, Proc("CONTINUE EXIT EXIT PARAGRAPH EXIT SECTION EXIT PERFORM EXIT PERFORM CYCLE.\n"),
     "STMT_LIST",
     "STMT_LIST(STMT_CONTINUE, STMT_EXIT, STMT_EXIT_PARAGRAPH, STMT_EXIT_SECTION, STMT_EXIT_PERFORM(NULL_NODE), "
     "STMT_EXIT_PERFORM(EX_EXIT_CYCLE))",
     "", 0},

    // Area A in the fixed format: keywords that belong there are warned about
    // in Area B; words and integers there are names.
    {"area_a_keyword_in_area_b", "-line-format=fixed",
     "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. A.\n       DATA DIVISION.\n       PROCEDURE DIVISION.\n"
     "       P1.\n           STOP RUN.\n           END PROGRAM A.\n",
     "programs", "A END A", "7:12: Warning: This token should appear in Area A, not in Area B: keywords END PROGRAM", 1},
    {"area_a_names", "-line-format=fixed",
     "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. A.\n       DATA DIVISION.\n       PROCEDURE DIVISION.\n"
     "       100.\n           STOP RUN.\n        P2.\n",
     "PARA_PROC_LIST",
     "PARA_PROC_LIST(PARA_PROC(NAMED_OBJ_DEF[para-name] 100, SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_STOP(EX_RUN, "
     "NULL_NODE, NULL_NODE))))), PARA_PROC(NAMED_OBJ_DEF[para-name] P2, -))",
     "", 0},
    {"area_a_free_format", "", Proc("      END PROGRAM T."), "programs", "T END T", "", 0},
    // The end of input after a statement without a period: one is supplied.
    {"period_at_the_end", "", Proc("STOP RUN"), "SENTENCE",
     "SENTENCE(STMT_LIST(STMT_STOP(EX_RUN, NULL_NODE, NULL_NODE)))", "", 0},

    // Names.
    {"duplicate_section_name", "", Proc("S1 SECTION.\nS1 SECTION.\n"), "-", "",
     "3:11: Warning: Duplicate definition of section-name 'S1'", 1},
    {"duplicate_section_name_micro_focus", kMf, Proc("S1 SECTION.\nS1 SECTION.\n"), "-", "", "", 0},
    {"duplicate_paragraph_name", "", Proc("P1.\nP1.\n"), "-", "", "", 0},
    {"section_and_paragraph_same_name", "-same-para-data-name=no", Proc("X SECTION.\nX.\n"), "-", "",
     "3:2: ERROR: section-name 'X' is already defined. You cannot redefine it as para-name", 2},
    {"section_and_paragraph_same_name_allowed", "", Proc("X SECTION.\nX.\n"), "-", "", "", 0},
};

// This suite and the statement suite below differ only in their tables, but GoogleTest needs a
// separate fixture type for each, since the rows are attached to a suite by its fixture. Shared
// behaviour belongs in CheckGrammarCase(), which both call, rather than in one of the fixtures.
class ProgramGrammar : public testing::TestWithParam<GrammarCase> {};
// Both the messages and the tree matter, as many rows expect a message and a usable result
// together. A wrong END PROGRAM is ignored and the program stays open, so in
// end_program_wrong_name_then_nested the first END PROGRAM B leaves A open, the following program
// B is nested in it and the second END PROGRAM B closes that one: A(B END B). A quoted program
// name is closed only by the quoted form; in literal_program_name_word_end the plain word P1 does
// not match 'P1'.
TEST_P(ProgramGrammar, Case) { CheckGrammarCase(GetParam()); }
// When adding rows, note that some results depend on the options. A repeated section name gives a
// warning by default and nothing with -lang=mf, and a paragraph named like a section is an error
// only with -same-para-data-name=no. In fixed format the column counts as well: seven leading
// spaces put a word in column 8, inside Area A, which runs from column 8 to 11, and eleven put END
// PROGRAM in column 12, which draws the Area B warning at 7:12.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramGrammar, testing::ValuesIn(kProgramCases), GrammarCaseName());

const GrammarCase kStatementCases[] = {
    {"stop_run", "", Proc("STOP RUN."), "STMT_LIST", "STMT_LIST(STMT_STOP(EX_RUN, NULL_NODE, NULL_NODE))", ""},
    {"stop_alone", "", Proc("STOP."), "STMT_LIST", "STMT_LIST(STMT_STOP(NULL_NODE, NULL_NODE, NULL_NODE))", ""},
    {"stop_literal", "", Proc("STOP 'ABC'."), "STMT_LIST", "STMT_LIST(STMT_STOP(NULL_NODE, 'ABC', NULL_NODE))", ""},
    {"stop_run_returning", kMf, Proc("STOP RUN RETURNING 4."), "STMT_LIST",
     "STMT_LIST(STMT_STOP(EX_RUN, NULL_NODE, EX_EXIT_GIVING(EX_EXIT_ARG(4, NULL_NODE))))", ""},
    {"exit_program", "", Proc("EXIT PROGRAM."), "STMT_LIST", "STMT_LIST(STMT_EXIT_PROGRAM(NULL_NODE))", ""},
    {"exit_program_returning_size", kMf, Proc("EXIT PROGRAM RETURNING 5 SIZE 4."), "STMT_LIST",
     "STMT_LIST(STMT_EXIT_PROGRAM(EX_EXIT_GIVING(EX_EXIT_ARG(5, EX_CALL_PARAM_SIZE(4)))))", ""},
    {"goback_giving_literal", kMf, Proc("GOBACK GIVING 'X' SIZE IS 2."), "STMT_LIST",
     "STMT_LIST(STMT_GOBACK(EX_EXIT_GIVING(EX_EXIT_ARG('X', EX_CALL_PARAM_SIZE(2)))))", ""},
    {"figurative_constants", "", Proc("STOP ZEROS STOP ZERO STOP SPACES STOP HIGH-VALUE STOP LOW-VALUES STOP QUOTE."),
     "STMT_LIST",
     "STMT_LIST(STMT_STOP(NULL_NODE, FIG_ZERO, NULL_NODE), STMT_STOP(NULL_NODE, FIG_ZERO, NULL_NODE), "
     "STMT_STOP(NULL_NODE, FIG_SPACE, NULL_NODE), STMT_STOP(NULL_NODE, FIG_HIGH_VALUE, NULL_NODE), "
     "STMT_STOP(NULL_NODE, FIG_LOW_VALUE, NULL_NODE), STMT_STOP(NULL_NODE, FIG_QUOTE, NULL_NODE))",
     ""},
    {"concatenation", "", Proc("STOP \"AB\" & QUOTE & \"CD\"."), "STMT_STOP",
     "STMT_STOP(NULL_NODE, STR_CONCATENATE(\"AB\", FIG_QUOTE, \"CD\"), NULL_NODE)", ""},
    {"all_literal", kMf, Proc("GOBACK RETURNING ALL SPACES."), "EX_EXIT_ARG",
     "EX_EXIT_ARG(FIG_ALL(FIG_SPACE), NULL_NODE)", ""},
    {"all_concatenation", kMf, Proc("GOBACK RETURNING ALL 'AB' & 'CD'."), "EX_EXIT_ARG",
     "EX_EXIT_ARG(FIG_ALL(STR_CONCATENATE('AB', 'CD')), NULL_NODE)", ""},
    {"real_literal", "", Proc("STOP 1.5."), "STMT_STOP", "STMT_STOP(NULL_NODE, 1.5, NULL_NODE)", ""},
    {"constant_name_value", "-set-constants=K(5)", Proc("STOP K."), "STMT_STOP",
     "STMT_STOP(NULL_NODE, NAMED_OBJ_USE[constant-name](OF_IN_LIST(NAME_USE K)), NULL_NODE)", ""},
    {"zero_cannot_be_concatenated", "", Proc("STOP 'A' & ZERO."), "-", "",
     "2:12: ERROR: syntax error. at token: keyword ZERO", 2},

    // Syntax errors and recovery: the tokens a recovery skips are kept in
    // error nodes where the error rules place them.
    // The error statement takes the place of the bad statement in its
    // sentence, with the tokens skipped up to the period.
    {"syntax_error_in_statement", "", Proc("STOP RUN X.\nCONTINUE.\n"), "PARA_PROC_LIST",
     "PARA_PROC_LIST(PARA_PROC(-, SENTENCE_LIST(SENTENCE(STMT_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING "
     "\"STOP\", TOKEN_STRING \"RUN\", TOKEN_STRING \"X\")))), SENTENCE(STMT_LIST(STMT_CONTINUE)))))",
     "2:10: ERROR: syntax error. at token: user-word X", 2},
    // An error right after the header goes to the COPY marker there; the
    // second error rule of the same recovery gets a node of its own.
    {"syntax_error_after_header", "", Proc("ALSO A TO B.\nCONTINUE.\n"), "DIVISION_PROCEDURE",
     "DIVISION_PROCEDURE(NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, "
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING "
     "\"ALSO\")), NULL_NODE, NULL_NODE, SECTION_PROC_LIST(SECTION_PROC(-, -, "
     "PARA_PROC_LIST(PARA_PROC(-, SENTENCE_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"A\", "
     "TOKEN_STRING \"TO\")))), "
     "PARA_PROC(NAMED_OBJ_DEF[para-name] B, SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_CONTINUE))))))))",
     "2:1: ERROR: syntax error. at token: keyword ALSO", 2},
    {"syntax_error_at_end", "", Proc("STOP RUN 1 2"), "-", "", "2:12: ERROR: syntax error. at token: num-literal 2", 2},
    // Errors within three tokens of a recovery are not reported again.
    {"errors_close_together", "", Proc("STOP RUN 1 2 3 4.\nSTOP RUN 5 6.\n"), "-", "",
     "2:12: ERROR: syntax error. at token: num-literal 2\n3:12: ERROR: syntax error. at token: num-literal 6", 2},
    // An error within three tokens of a recovery, not reported, still gets
    // an error node of its own for what its recovery skips: WHEN OTHER stays
    // behind the statement read in between, where it was written.
    {"unreported_error_keeps_its_place", "",
     "IDENTIFICATION DIVISION. PROGRAM-ID. T. DATA DIVISION. WORKING-STORAGE SECTION. 01 A PIC 9.\n"
     "PROCEDURE DIVISION.\nP1. EVALUATE A (\nWHEN 1 PERFORM P1\nWHEN OTHER PERFORM P2.\nP2. EXIT.\n",
     "STMT_LIST",
     "STMT_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"EVALUATE\", TOKEN_STRING \"A\", "
     "TOKEN_STRING \"(\", TOKEN_STRING \"WHEN\", TOKEN_STRING \"1\")), "
     "STMT_PERFORM_PROC(EX_PROC_RANGE(NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE P1)), -), NULL_NODE), "
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"WHEN\", TOKEN_STRING \"OTHER\")), "
     "STMT_PERFORM_PROC(EX_PROC_RANGE(NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE P2)), -), NULL_NODE))",
     "3:16: ERROR: syntax error. at token: (", 2},
    // The grammar gives up: no tree.
    {"grammar_gives_up", "", "IDENTIFICATION DIVISION.\nPROGRAM-ID.\n", "-", "",
     "3:1: ERROR: syntax error. at token: LEX_EOF", 3},
};

// The recovery rows check where skipped tokens end up as well as what is reported. In
// syntax_error_after_header, ALSO goes into an error node directly under the procedure division, A
// and TO into a second one in the sentence list, and B with its period is then read as a paragraph
// name that owns CONTINUE. There are two error nodes but one message, because the second error
// follows too closely. In errors_close_together the literals 3 and 4 are silent for the same
// reason, while the 6 in the next sentence is far enough away to be reported at 3:12.
class StatementGrammar : public testing::TestWithParam<GrammarCase> {};
// A syntax error normally still yields a tree and the number 2, even when the input ends during
// recovery, as in syntax_error_at_end. The number 3 is for a parse that cannot recover at all: in
// grammar_gives_up the input ends right after PROGRAM-ID., and the row can compare only the
// message at the end of input, 3:1, since there is no tree to dump.
TEST_P(StatementGrammar, Case) { CheckGrammarCase(GetParam()); }
// The prefix Cases can be used again because the full test name also contains the fixture name. It
// takes part in test filters, so renaming it changes the names under which single rows are
// selected.
INSTANTIATE_TEST_SUITE_P(Cases, StatementGrammar, testing::ValuesIn(kStatementCases), GrammarCaseName());

}  // namespace
