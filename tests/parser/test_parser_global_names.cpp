// Names of GLOBAL items in the programs around a nested program: a nested
// program that does not define a name itself reaches the GLOBAL data items,
// their subordinates and condition-names, GLOBAL files and their records,
// and the names that the SPECIAL-NAMES of the outermost program defines
// (the configuration of a program applies to the programs it contains); its
// own definitions hide them, and names that are not GLOBAL stay out of its
// reach.
#include <gtest/gtest.h>

#include "tests/parser/grammar_cases.h"

namespace {

// OUTER holds the class VOWELS, the switch SW-A with its condition A-ON, the
// file TF (GLOBAL) and the items G (GLOBAL) and N; MIDDLE lies between OUTER
// and INNER and defines nothing; INNER's statements are on line 13.
std::string Nested(const std::string& innerData, const std::string& statements) {
  return "IDENTIFICATION DIVISION. PROGRAM-ID. OUTER.\n"
         "ENVIRONMENT DIVISION. CONFIGURATION SECTION. SPECIAL-NAMES. CLASS VOWELS IS 'AEIOU'"
         " SWITCH 'A' IS SW-A ON STATUS IS A-ON. INPUT-OUTPUT SECTION. FILE-CONTROL. SELECT TF ASSIGN TO 'X'.\n"
         "DATA DIVISION. FILE SECTION. FD TF GLOBAL. 01 TREC PIC X.\n"
         "WORKING-STORAGE SECTION.\n"
         "01 G IS GLOBAL. 03 G1 PIC X OCCURS 2 INDEXED BY GX. 88 G88 VALUE 'A'.\n"
         "01 N PIC X.\n"
         "PROCEDURE DIVISION. STOP RUN.\n"
         "IDENTIFICATION DIVISION. PROGRAM-ID. MIDDLE.\n"
         "DATA DIVISION. PROCEDURE DIVISION. EXIT PROGRAM.\n"
         "IDENTIFICATION DIVISION. PROGRAM-ID. INNER.\n"
         "DATA DIVISION. WORKING-STORAGE SECTION. 01 L PIC X." +
         innerData + "\nPROCEDURE DIVISION.\n" + statements +
         "\nEND PROGRAM INNER. END PROGRAM MIDDLE. END PROGRAM OUTER.\n";
}

const GrammarCase kGlobalCases[] = {
    {"global_items_files_and_records", "", Nested("", "OPEN INPUT TF. MOVE TREC TO G1 OF G (GX). IF G88 MOVE G TO L."),
     "-", "", "", 0},
    {"special_names_of_the_outer_program", "", Nested("", "IF L IS VOWELS AND A-ON MOVE L TO L."), "-", "", "", 0},
    {"own_definition_hides_global", "", Nested(" 01 G PIC X.", "MOVE G TO L."), "-", "", "", 0},
    {"not_global_is_undefined", "", Nested("", "MOVE N TO L."), "-", "",
     "13:6: ERROR: Object named 'N' is not defined (1 error per name)", 2},
    {"qualifier_of_the_outer_program", "", Nested("", "MOVE G1 OF L (1) TO L."), "-", "",
     "13:6: ERROR: Object named 'G1 OF L' is not defined (1 error per name)", 2},
};

class GlobalNames : public testing::TestWithParam<GrammarCase> {};
TEST_P(GlobalNames, Case) { CheckGrammarCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, GlobalNames, testing::ValuesIn(kGlobalCases), GrammarCaseName());

}  // namespace
