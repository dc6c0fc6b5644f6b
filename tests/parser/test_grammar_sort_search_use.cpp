// Table tests of SORT and MERGE, SEARCH and SEARCH ALL (WHEN going to the
// innermost statement that takes it), and the USE statements with their
// placement warnings.
#include <gtest/gtest.h>

#include "tests/parser/grammar_cases.h"

namespace {

// Used by the rows of this file except the two label rows, which need osvs. It is set at run time,
// so it must stay above the table that copies it.
const std::string kMf = "-lang=mf -line-format=free";

// A program with the sort file SF (keys K1 to K3), the files IN1, IN2,
// OUT1, the alphabet ALPHA, the table T (key TK, index I) and the items A
// and J; the paragraphs P1 to P3 follow the statements, the declaratives
// the division header. The statements are on line 10.
// Without the alphabet for dialects that have no ALPHABET clause.
std::string Program(const std::string& statements, const std::string& declaratives = "", bool alphabet = true) {
  return std::string("IDENTIFICATION DIVISION. PROGRAM-ID. PGM.\nENVIRONMENT DIVISION. ") +
         (alphabet ? "CONFIGURATION SECTION. SPECIAL-NAMES. ALPHABET ALPHA IS STANDARD-1." : "") +
         "\nINPUT-OUTPUT SECTION. FILE-CONTROL. SELECT SF ASSIGN TO 'S'. SELECT IN1 ASSIGN TO 'I1'.\n"
         "SELECT IN2 ASSIGN TO 'I2'. SELECT OUT1 ASSIGN TO 'O1'.\n"
         "DATA DIVISION. FILE SECTION. SD SF. 01 SR. 03 K1 PIC X. 03 K2 PIC X. 03 K3 PIC X.\n"
         "FD IN1. 01 R1 PIC X(3). FD IN2. 01 R2 PIC X(3). FD OUT1. 01 R3 PIC X(3).\n"
         "WORKING-STORAGE SECTION. 01 TB. 03 T OCCURS 5 ASCENDING KEY TK INDEXED BY I. 05 TK PIC 9. 05 TL PIC 9.\n"
         "01 A PIC 9. 01 J PIC 9.\n"
         "PROCEDURE DIVISION. " +
         declaratives + "\n" + statements + "\nP1. P2. P3.\n";
}

// The category in brackets is what the name was resolved to, so a row that uses this text checks
// the resolution as well as the syntax.
std::string Use(const char* category, const char* name) {
  // Use("index-name", "I") gives NAMED_OBJ_USE[index-name](OF_IN_LIST(NAME_USE I)).
  return std::string("NAMED_OBJ_USE[") + category + "](OF_IN_LIST(NAME_USE " + name + "))";
}
std::string Data(const char* name) { return Use("data-name", name); }
std::string File(const char* name) { return Use("file-name", name); }
std::string Para(const char* name) { return Use("para-name", name); }
// Both are built at run time by Data and are read by Move and the table below, so they must be
// defined before the table.
const std::string kA = Data("A"), kT = Data("T");
const std::string kContinue = "STMT_LIST(STMT_CONTINUE)";
// The names come as a finished EX_LIST, or as NULL_NODE when KEY is followed by no name, as in
// SORT T ON DESCENDING KEY.
std::string SortKey(const char* order, const std::string& names) {
  return std::string("EX_SORT_KEY(") + order + ", " + names + ")";
}
// The condition need not be a comparison: for WHEN 2 it is the bare value. The statements are a
// whole STMT_LIST, or NULL_NODE when the WHEN has none.
std::string When(const std::string& condition, const std::string& statements) {
  return "EX_SEARCH_WHEN_PHRASE(" + condition + ", " + statements + ")";
}
// The left side is a finished dump, so it can be a subscripted TABLE_ELT as well as a plain name;
// the right side is put in as it stands.
std::string Equals(const std::string& a, const char* b) { return "CMP_EQ(" + a + ", " + b + ")"; }
// The target is fixed to A, so Move("1") matches only MOVE 1 TO A.
std::string Move(const char* value) { return std::string("STMT_LIST(STMT_MOVE(") + value + ", IDENT_LIST(" + kA + ")))"; }
std::string Declaratives(const std::string& use) { return "DECLARATIVES. D1 SECTION. " + use + " END DECLARATIVES."; }

// A WHEN belongs to the innermost statement that takes it: in EVALUATE A WHEN 1 SEARCH T WHEN A =
// 1 CONTINUE WHEN 2 CONTINUE, the WHEN 2 becomes the second phrase of the SEARCH. SEARCH ALL takes
// a single WHEN, so a second one is an error at 10:34. Rows that expect only messages have "-" as
// the node and an empty dump.
const GrammarCase kSortSearchUseCases[] = {
    // SORT and MERGE
    {"sort_keys_using_giving", kMf, Program("SORT SF ON ASCENDING KEY K1 K2 DESCENDING K3 USING IN1 IN2 GIVING OUT1."),
     "STMT_SORT",
     "STMT_SORT(" + File("SF") + ", EX_LIST(" + SortKey("EX_ASCENDING", "EX_LIST(" + Data("K1") + ", " + Data("K2") + ")") +
         ", " + SortKey("EX_DESCENDING", "EX_LIST(" + Data("K3") + ")") + "), NULL_NODE, NULL_NODE, EX_SORT_USING(EX_LIST(" +
         File("IN1") + ", " + File("IN2") + ")), EX_GIVING(EX_LIST(" + File("OUT1") + ")))",
     "", 0},
    {"sort_duplicates_procedures", kMf,
     Program("SORT SF ASCENDING KEY K1 WITH DUPLICATES IN ORDER INPUT PROCEDURE IS P1 THRU P2 OUTPUT PROCEDURE P3."),
     "STMT_SORT",
     "STMT_SORT(" + File("SF") + ", EX_LIST(" + SortKey("EX_ASCENDING", "EX_LIST(" + Data("K1") + ")") +
         "), EX_WITH_DUPS_IN_ORDER, NULL_NODE, EX_INPUT_PROC_IS(EX_PROC_RANGE(" + Para("P1") + ", " + Para("P2") +
         ")), EX_OUTPUT_PROC_IS(EX_PROC_RANGE(" + Para("P3") + ", -)))",
     "", 0},
    {"sort_table_alone", kMf, Program("SORT T."), "STMT_SORT",
     "STMT_SORT(" + kT + ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE)", "", 0},
    {"sort_key_without_names", kMf, Program("SORT T ON DESCENDING KEY."), "STMT_SORT",
     "STMT_SORT(" + kT + ", EX_LIST(" + SortKey("EX_DESCENDING", "NULL_NODE") +
         "), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"merge", kMf, Program("MERGE SF ON ASCENDING KEY K1 COLLATING SEQUENCE IS ALPHA USING IN1 IN2 OUTPUT PROCEDURE P1."),
     "STMT_MERGE",
     "STMT_MERGE(" + File("SF") + ", EX_LIST(" + SortKey("EX_ASCENDING", "EX_LIST(" + Data("K1") + ")") +
         "), EX_SORT_COLL_SEQCE(" + Use("alphabet-name", "ALPHA") + "), EX_SORT_USING(EX_LIST(" + File("IN1") + ", " +
         File("IN2") + ")), EX_OUTPUT_PROC_IS(EX_PROC_RANGE(" + Para("P1") + ", -)))",
     "", 0},
    {"merge_needs_using", kMf, Program("MERGE SF ON ASCENDING KEY K1 GIVING OUT1."), "-", "",
     "10:30: ERROR: syntax error. at token: keyword GIVING", 2},
    // SEARCH and SEARCH ALL
    {"search_phrases", kMf,
     Program("SEARCH T VARYING J AT END CONTINUE WHEN A = 1 MOVE 1 TO A WHEN A = 2 MOVE 2 TO A END-SEARCH."),
     "STMT_SEARCH",
     "STMT_SEARCH(" + kT + ", EX_SEARCH_VARYING(" + Data("J") + "), EX_SEARCH_AT_END(" + kContinue +
         "), EX_SEARCH_WHEN_PHRASE_LIST(" + When(Equals(kA, "1"), Move("1")) + ", " + When(Equals(kA, "2"), Move("2")) +
         "), EX_END_SEARCH)",
     "", 0},
    {"search_next_sentence", kMf, Program("SEARCH T WHEN A = 1 NEXT SENTENCE."), "STMT_SEARCH",
     "STMT_SEARCH(" + kT + ", NULL_NODE, NULL_NODE, EX_SEARCH_WHEN_PHRASE_LIST(" +
         When(Equals(kA, "1"), "STMT_LIST(STMT_NEXT_SENTENCE)") + "), NULL_NODE)",
     "", 0},
    {"search_when_without_statements", kMf, Program("SEARCH T WHEN A = 1."), "STMT_SEARCH",
     "STMT_SEARCH(" + kT + ", NULL_NODE, NULL_NODE, EX_SEARCH_WHEN_PHRASE_LIST(" + When(Equals(kA, "1"), "NULL_NODE") +
         "), NULL_NODE)",
     "", 0},
    {"search_end_without_at", kMf, Program("SEARCH T END CONTINUE WHEN A = 1 CONTINUE."), "STMT_SEARCH",
     "STMT_SEARCH(" + kT + ", NULL_NODE, EX_SEARCH_AT_END(" + kContinue + "), EX_SEARCH_WHEN_PHRASE_LIST(" +
         When(Equals(kA, "1"), kContinue) + "), NULL_NODE)",
     "", 0},
    {"search_all_and_condition", kMf, Program("SEARCH ALL T WHEN TK (I) = 1 AND TL (I) = 2 MOVE 1 TO A."),
     "STMT_SEARCH_ALL",
     "STMT_SEARCH_ALL(" + kT + ", NULL_NODE, " +
         When("LOG_AND(" + Equals("TABLE_ELT(" + Data("TK") + ", SUBSCRIPT_LIST(" + Use("index-name", "I") + "))", "1") +
                  ", " + Equals("TABLE_ELT(" + Data("TL") + ", SUBSCRIPT_LIST(" + Use("index-name", "I") + "))", "2") +
                  ")",
              Move("1")) +
         ", NULL_NODE)",
     "", 0},
    {"search_all_takes_one_when", kMf, Program("SEARCH ALL T WHEN A = 1 CONTINUE WHEN A = 2 CONTINUE."), "-", "",
     "10:34: ERROR: syntax error. at token: keyword WHEN", 2},
    {"when_of_the_inner_search", kMf,
     Program("EVALUATE A WHEN 1 SEARCH T WHEN A = 1 CONTINUE WHEN 2 CONTINUE END-EVALUATE."), "STMT_SEARCH",
     "STMT_SEARCH(" + kT + ", NULL_NODE, NULL_NODE, EX_SEARCH_WHEN_PHRASE_LIST(" + When(Equals(kA, "1"), kContinue) +
         ", " + When("2", kContinue) + "), NULL_NODE)",
     "", 0},
    // USE
    {"use_after_error_on_files", kMf, Program("CONTINUE.", Declaratives("USE AFTER STANDARD ERROR PROCEDURE ON IN1 IN2.")),
     "STMT_USE_AFTER",
     "STMT_USE_AFTER(NULL_NODE, IOCX_ERROR, EX_LIST(" + File("IN1") + ", " + File("IN2") + "), NULL_NODE)", "", 0},
    {"use_global_exception_open_mode", kMf,
     Program("CONTINUE.", Declaratives("USE GLOBAL AFTER EXCEPTION PROCEDURE I-O.")), "STMT_USE_AFTER",
     "STMT_USE_AFTER(EX_USE_GLOBAL, IOCX_ERROR, IOCX_I_O, NULL_NODE)", "", 0},
    {"use_label_beginning_file", "-lang=osvs -line-format=free",
     Program("CONTINUE.", Declaratives("USE AFTER BEGINNING FILE LABEL PROCEDURE ON INPUT."), false), "STMT_USE_AFTER",
     "STMT_USE_AFTER(NULL_NODE, IOCX_BEGINNING(IOCX_FILE), IOCX_INPUT, NULL_NODE)", "", 0},
    {"use_label_ending_reel", "-lang=osvs -line-format=free",
     Program("CONTINUE.", Declaratives("USE AFTER STANDARD ENDING REEL LABEL PROCEDURE OUT1."), false), "STMT_USE_AFTER",
     "STMT_USE_AFTER(NULL_NODE, IOCX_ENDING(IOCX_REEL), EX_LIST(" + File("OUT1") + "), NULL_NODE)", "", 0},
    {"use_giving_two", kMf, Program("CONTINUE.", Declaratives("USE AFTER ERROR PROCEDURE IN1 GIVING A J.")),
     "EX_USE_GIVING", "EX_USE_GIVING(EX_USE_ARG(" + kA + ", " + Data("J") + "))", "", 0},
    {"use_giving_one", kMf, Program("CONTINUE.", Declaratives("USE AFTER ERROR PROCEDURE IN1 GIVING A.")),
     "EX_USE_GIVING", "EX_USE_GIVING(EX_USE_ARG(" + kA + ", -))", "", 0},
    {"use_for_debugging_targets", kMf,
     Program("CONTINUE.", Declaratives("USE FOR DEBUGGING ON ALL REFERENCES OF A P1 ALL PROCEDURES.")),
     "STMT_USE_FOR_DEBUGGING",
     "STMT_USE_FOR_DEBUGGING(EX_LIST(EX_DEBUG_ALL_REFERENCES_OF(" + kA + "), " + Para("P1") +
         ", EX_DEBUG_ALL_PROCEDURES))",
     "", 0},
    {"use_before_reporting", kMf, Program("CONTINUE.", Declaratives("USE BEFORE REPORTING A.")),
     "STMT_USE_BEFORE_REPORTING", "STMT_USE_BEFORE_REPORTING(NULL_NODE, " + kA + ")", "", 0},
    {"use_outside_declaratives", kMf,
     Program("USE BEFORE REPORTING A. USE AFTER ERROR PROCEDURE IN1. USE DEBUGGING A."), "-", "",
     "10:23: Warning: USE BEFORE REPORTING statement should appear in DECLARATIVES only\n"
     "10:54: Warning: USE AFTER PROCEDURE statement can appear in DECLARATIVES only\n"
     "10:71: Warning: USE FOR DEBUGGING statement should appear in DECLARATIVES only",
     1},
};

// The fixture keeps nothing between rows; each row builds a whole program of its own.
class SortSearchUseGrammar : public testing::TestWithParam<GrammarCase> {};
// A USE outside the declaratives is still accepted, with a warning placed on the period that ends
// it. "USE BEFORE REPORTING A" has 22 characters, so its warning is at 10:23. That row expects 1
// as its number, where rows with errors expect 2.
TEST_P(SortSearchUseGrammar, Case) { CheckGrammarCase(GetParam()); }
// A new row needs a name not yet used in the table, because googletest refuses two parameters of
// one suite with the same name.
INSTANTIATE_TEST_SUITE_P(Cases, SortSearchUseGrammar, testing::ValuesIn(kSortSearchUseCases), GrammarCaseName());

}  // namespace
