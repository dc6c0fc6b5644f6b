// Table tests of conditions: relation conditions in their word and symbol
// forms, class, sign and class-name tests, condition-names, abbreviated
// combined relations, NOT, AND and OR with their precedence, parentheses
// around expressions and conditions, each as the condition of an IF.
#include <gtest/gtest.h>

#include "tests/parser/grammar_cases.h"

namespace {

// The options for the rows of the condition table, naming the dialect and the source format. Free
// format has no column areas, so the program from If may start in column 1 and put its first
// divisions on one long line.
const std::string kMf = "-lang=mf -line-format=free";

// The condition after IF in a program with the numbers A, B and D, the item
// FLAG with the condition-name FLAG-88 and the class VOWELS; the condition
// is on line 2.
std::string If(const std::string& condition) {
  return "IDENTIFICATION DIVISION. PROGRAM-ID. T. ENVIRONMENT DIVISION. SPECIAL-NAMES. CLASS VOWELS IS 'AEIOU'. "
         "DATA DIVISION. WORKING-STORAGE SECTION. 01 A PIC 9. 01 B PIC 9. 01 D PIC 9. 01 FLAG PIC X. 88 FLAG-88 "
         "VALUE 'Y'. PROCEDURE DIVISION.\nIF " +
         condition + " CONTINUE.\n";
}

// Builds the printed tree of an unqualified reference. The kind in brackets is fixed as data-name,
// which also fits the condition-name FLAG-88. The row for VOWELS writes its tree out in full
// because its kind is class-name.
std::string Use(const char* name) { return std::string("NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE ") + name + "))"; }
// These must stay above the table. Namespace-scope objects in one source file are initialised in
// order of definition, and the rows join these strings while the table is being built.
const std::string kA = Use("A"), kB = Use("B"), kD = Use("D");
// Wraps a condition tree in the rest of the IF that If writes: CONTINUE becomes the statement
// list, and the last two children stay NULL_NODE because nothing but the period follows it. A
// change to the statement in If needs the same change here.
std::string Stmt(const std::string& tree) {
  return "STMT_IF(" + tree + ", STMT_LIST(STMT_CONTINUE), NULL_NODE, NULL_NODE)";
}

// A row holds a name, the options, the program, the node to print, its expected tree, the expected
// messages and a number, 0 without messages and 2 with an error. The trees show where NOT ends up:
// "A NOT = B" is one CMP_NOT_EQ and "OR IS NOT < D" one CMP_NOT_LT, while "AND NOT < D" is a
// LOG_NOT around CMP_LT. An omitted subject stays NULL_NODE and is not filled in from the relation
// before it. "A OR B OR D" is one LOG_OR with three children, not a nested pair.
const GrammarCase kConditionCases[] = {
    // Relations and their operators.
    {"relation_symbols", kMf, If("A = B"), "STMT_IF", Stmt("CMP_EQ(" + kA + ", " + kB + ")"), "", 0},
    {"relation_not_equal", kMf, If("A NOT = B"), "STMT_IF", Stmt("CMP_NOT_EQ(" + kA + ", " + kB + ")"), "", 0},
    {"relation_is_not_equal_to", kMf, If("A IS NOT EQUAL TO B"), "STMT_IF", Stmt("CMP_NOT_EQ(" + kA + ", " + kB + ")"),
     "", 0},
    {"relation_unequal", kMf, If("A UNEQUAL B"), "STMT_IF", Stmt("CMP_NOT_EQ(" + kA + ", " + kB + ")"), "", 0},
    {"relation_is_unequal_to", kMf, If("A IS UNEQUAL TO B"), "STMT_IF", Stmt("CMP_NOT_EQ(" + kA + ", " + kB + ")"), "",
     0},
    {"relation_angle_brackets", kMf, If("A <> B"), "STMT_IF", Stmt("CMP_NOT_EQ(" + kA + ", " + kB + ")"), "", 0},
    {"relation_greater_or_equal_symbols", kMf, If("A > OR = B"), "STMT_IF", Stmt("CMP_GE(" + kA + ", " + kB + ")"), "",
     0},
    {"relation_greater_or_equal_words", kMf, If("A GREATER THAN OR EQUAL TO B"), "STMT_IF",
     Stmt("CMP_GE(" + kA + ", " + kB + ")"), "", 0},
    {"relation_greater_equal_than", kMf, If("A >= THAN B"), "STMT_IF", Stmt("CMP_GE(" + kA + ", " + kB + ")"), "", 0},
    {"relation_not_less_or_equal", kMf, If("A IS NOT LESS OR EQUAL B"), "STMT_IF",
     Stmt("CMP_NOT_LE(" + kA + ", " + kB + ")"), "", 0},
    {"relation_exceeds", kMf, If("A EXCEEDS B"), "STMT_IF", Stmt("CMP_GT(" + kA + ", " + kB + ")"), "", 0},
    {"relation_equals", kMf, If("A EQUALS B"), "STMT_IF", Stmt("CMP_EQ(" + kA + ", " + kB + ")"), "", 0},
    // Class, sign and class-name tests.
    {"class_test", kMf, If("A IS NOT NUMERIC"), "STMT_IF", Stmt("CMP_NOT_NUM(" + kA + ")"), "", 0},
    {"class_test_alphabetic_upper", kMf, If("A ALPHABETIC-UPPER"), "STMT_IF", Stmt("CMP_ALPH_UPPER(" + kA + ")"), "",
     0},
    {"sign_test", kMf, If("A IS NOT ZERO OR B POSITIVE"), "STMT_IF",
     Stmt("LOG_OR(CMP_NOT_ZER(" + kA + "), CMP_POS(" + kB + "))"), "", 0},
    {"class_name_test", kMf, If("A IS NOT VOWELS OR B VOWELS"), "STMT_IF",
     Stmt("LOG_OR(CMP_IS_NOT_CLASS(" + kA + ", NAMED_OBJ_USE[class-name](OF_IN_LIST(NAME_USE VOWELS))), CMP_IS_CLASS(" +
          kB + ", NAMED_OBJ_USE[class-name](OF_IN_LIST(NAME_USE VOWELS))))"),
     "", 0},
    {"condition_name", kMf, If("FLAG-88"), "STMT_IF", Stmt(Use("FLAG-88")), "", 0},
    // Abbreviated combined relations keep what is written.
    {"abbreviated_object_alone", kMf, If("A = B OR D"), "STMT_IF",
     Stmt("LOG_OR(CMP_EQ(" + kA + ", " + kB + "), " + kD + ")"), "", 0},
    {"abbreviated_operator", kMf, If("A = B OR > D"), "STMT_IF",
     Stmt("LOG_OR(CMP_EQ(" + kA + ", " + kB + "), CMP_GT(NULL_NODE, " + kD + "))"), "", 0},
    {"abbreviated_is_not", kMf, If("A = B OR IS NOT < D"), "STMT_IF",
     Stmt("LOG_OR(CMP_EQ(" + kA + ", " + kB + "), CMP_NOT_LT(NULL_NODE, " + kD + "))"), "", 0},
    {"abbreviated_not", kMf, If("A > B AND NOT < D"), "STMT_IF",
     Stmt("LOG_AND(CMP_GT(" + kA + ", " + kB + "), LOG_NOT(CMP_LT(NULL_NODE, " + kD + ")))"), "", 0},
    // Precedence: OR, AND, NOT, relations over whole expressions.
    {"and_binds_tighter_than_or", kMf, If("A OR B AND D"), "STMT_IF",
     Stmt("LOG_OR(" + kA + ", LOG_AND(" + kB + ", " + kD + "))"), "", 0},
    {"or_list", kMf, If("A OR B OR D"), "STMT_IF", Stmt("LOG_OR(" + kA + ", " + kB + ", " + kD + ")"), "", 0},
    {"not_binds_to_smallest_condition", kMf, If("NOT A = B AND D"), "STMT_IF",
     Stmt("LOG_AND(LOG_NOT(CMP_EQ(" + kA + ", " + kB + ")), " + kD + ")"), "", 0},
    {"expressions_in_relation", kMf, If("A + 1 > B * 2"), "STMT_IF",
     Stmt("CMP_GT(AR_ADD(" + kA + ", 1), AR_MUL(" + kB + ", 2))"), "", 0},
    // Parentheses: around an expression, around a condition.
    {"parenthesised_expression", kMf, If("(A + B) * D = A"), "STMT_IF",
     Stmt("CMP_EQ(AR_MUL(OP_PARENS(AR_ADD(" + kA + ", " + kB + ")), " + kD + "), " + kA + ")"), "", 0},
    {"parenthesised_condition_object", kMf, If("A = (B OR D)"), "STMT_IF",
     Stmt("CMP_EQ(" + kA + ", OP_PARENS(LOG_OR(" + kB + ", " + kD + ")))"), "", 0},
    {"parenthesised_conditions", kMf, If("(A = B) AND (D)"), "STMT_IF",
     Stmt("LOG_AND(OP_PARENS(CMP_EQ(" + kA + ", " + kB + ")), OP_PARENS(" + kD + "))"), "", 0},
    {"parenthesised_not", kMf, If("NOT (A OR B)"), "STMT_IF",
     Stmt("LOG_NOT(OP_PARENS(LOG_OR(" + kA + ", " + kB + ")))"), "", 0},
    {"incomplete_condition", kMf, If("A = "), "-", "", "2:9: ERROR: syntax error. at token: keyword CONTINUE", 2},
};

// The fixture holds no state; it gives the table a suite name of its own. GoogleTest rejects one
// suite name used with two fixture classes in the same program, so the name has to differ from
// those of the other grammar tables.
class ConditionGrammar : public testing::TestWithParam<GrammarCase> {};
// Runs once for each row, so a new condition needs just a new row and no new test body.
TEST_P(ConditionGrammar, Case) { CheckGrammarCase(GetParam()); }
// GoogleTest needs the generated names to be unique and made of letters, digits and underscores,
// so keep the first string of a new row in that form.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionGrammar, testing::ValuesIn(kConditionCases), GrammarCaseName());

}  // namespace
