// Table tests of the character-handling statements: INSPECT (TALLYING with
// the trial between a further value and the next counter, REPLACING, both,
// CONVERTING), EXAMINE, INITIALIZE, STRING and UNSTRING with their overflow
// phrases and the NOT ON OVERFLOW trial.
#include <gtest/gtest.h>

#include "tests/parser/grammar_cases.h"

namespace {

// Each row pairs a short COBOL source with the syntax tree expected for it, written out as text,
// and one parameterized test passes every row to a shared check. The small functions build the
// repeated parts of that expected text from the inside out: unit, phrase, clause, then the whole
// TALLYING or REPLACING branch. They know nothing of the source text, so the two sides of a row
// must be kept in step by hand. The string constants are initialized at run time in the order they
// stand, so each must stay above the table and above the constants that use it.
const std::string kMf = "-lang=mf -line-format=free";

// A program with the items A, B (X), D, K (9); the statements on line 2.
std::string Program(const std::string& statements) {
  return "IDENTIFICATION DIVISION. PROGRAM-ID. T. DATA DIVISION. WORKING-STORAGE SECTION. 01 A PIC X. 01 B PIC X. "
         "01 D PIC 9. 01 K PIC 9. PROCEDURE DIVISION.\n" +
         statements + "\n";
}

// Use("A") gives NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)). The list holds one name because
// no row qualifies a name with OF or IN. The explicit std::string is needed because two character
// pointers cannot be added.
std::string Use(const char* name) { return std::string("NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE ") + name + "))"; }
// One constant for each item that Program declares. A row that needs a further item needs it in
// both places.
const std::string kA = Use("A"), kB = Use("B"), kD = Use("D"), kK = Use("K");
// The second argument is the list of BEFORE and AFTER phrases, and its default is the empty slot
// of a value that has neither. Unit("'A'") gives EX_STR_TALLY_UNIT('A', NULL_NODE).
std::string Unit(const std::string& value, const std::string& bainit = "NULL_NODE") {
  return "EX_STR_TALLY_UNIT(" + value + ", " + bainit + ")";
}
// The caller joins several clauses with ", " itself; a missing separator would make the expected
// text differ from the tree.
std::string Tallying(const std::string& clauses) {
  return "EX_STR_TALLYING(EX_STR_TALLY_CLAUSE_LIST(" + clauses + "))";
}
// The phrases are normally the result of TallyPhrase. FOR CHARACTERS has no ALL or LEADING above
// it, so there a bare Unit stands directly in the phrase list.
std::string TallyClause(const std::string& counter, const std::string& phrases) {
  return "EX_STR_TALLY_CLAUSE(" + counter + ", EX_STR_TALLY_PHRASE_LIST(" + phrases + "))";
}
// One ALL or LEADING governs all the values after it: ALL 'A' 'B' is one phrase with two units,
// not two phrases.
std::string TallyPhrase(const char* allLeading, const std::string& units) {
  return std::string("EX_STR_TALLY_PHRASE(") + allLeading + ", EX_STR_TALLY_UNIT_LIST(" + units + "))";
}
// ALL and FIRST each open a phrase of their own here, while CHARACTERS BY puts its replace unit
// directly in the list, as in TALLYING.
std::string Replacing(const std::string& phrases) {
  return "EX_INSPECT_REPLACING(EX_STR_REPLACE_PHRASE_LIST(" + phrases + "))";
}
// The body of an overflow or size error phrase is a statement list even when it holds a single
// statement.
std::string Statements(const std::string& statements) { return "STMT_LIST(" + statements + ")"; }
// The smallest possible body, so that a row shows only which statement the phrase was attached to.
const std::string kContinue = Statements("STMT_CONTINUE");
// Sending items that share one delimiter form one group: B D DELIMITED BY SPACE gives a single
// node with both items in its list, while A DELIMITED BY SIZE before it has its own.
std::string DelimitedBy(const std::string& sends, const std::string& delimiter) {
  return "EX_STR_DELIMITED_BY(EX_LIST(" + sends + "), " + delimiter + ")";
}

// A row holds a name, the options, the source, the expected node kind, its tree, the message text
// and a number that is 0 except in the error row. Absent phrases keep their place as NULL_NODE, so
// STMT_STRING has six slots and STMT_UNSTRING eight in every row. Several rows fix how an
// ambiguous word is read: in ALL B 'A' K FOR, B is a value and K, followed by FOR, is a counter.
// NOT OVERFLOW goes to the innermost STRING, but NOT ON SIZE ERROR after a STRING goes back to the
// enclosing ADD.
const GrammarCase kStringCases[] = {
    // INSPECT TALLYING: after ALL 'A', the word 'B' is one more value, K the next counter.
    {"tallying_values_and_counters", kMf, Program("INSPECT A TALLYING D FOR ALL 'A' 'B' K FOR LEADING SPACE."),
     "STMT_INSPECT",
     "STMT_INSPECT(" + kA + ", " +
         Tallying(TallyClause(kD, TallyPhrase("EX_STR_ALL", Unit("'A'") + ", " + Unit("'B'"))) + ", " +
                  TallyClause(kK, TallyPhrase("EX_STR_LEADING", Unit("FIG_SPACE")))) +
         ", NULL_NODE)",
     "", 0},
    {"tallying_word_value_then_counter", kMf, Program("INSPECT A TALLYING D FOR ALL B 'A' K FOR CHARACTERS."),
     "STMT_INSPECT",
     "STMT_INSPECT(" + kA + ", " +
         Tallying(TallyClause(kD, TallyPhrase("EX_STR_ALL", Unit(kB) + ", " + Unit("'A'"))) + ", " +
                  TallyClause(kK, Unit("EX_STR_TALLY_CHARACTERS"))) +
         ", NULL_NODE)",
     "", 0},
    {"tallying_word_value_at_the_end", kMf, Program("INSPECT A TALLYING D FOR ALL 'A' B."), "STMT_INSPECT",
     "STMT_INSPECT(" + kA + ", " + Tallying(TallyClause(kD, TallyPhrase("EX_STR_ALL", Unit("'A'") + ", " + Unit(kB)))) +
         ", NULL_NODE)",
     "", 0},
    {"tallying_function_value_then_counter", kMf,
     Program("INSPECT A TALLYING D FOR LEADING FUNCTION UPPER-CASE (B) K FOR ALL 'X'."), "STMT_INSPECT",
     "STMT_INSPECT(" + kA + ", " +
         Tallying(TallyClause(
                      kD, TallyPhrase("EX_STR_LEADING",
                                      Unit("INTR_FUNCTION(CHAR_STRING UPPER-CASE, OP_PARENS(FUNC_ARG_LIST(" + kB + ")))"))) +
                  ", " + TallyClause(kK, TallyPhrase("EX_STR_ALL", Unit("'X'")))) +
         ", NULL_NODE)",
     "", 0},
    {"tallying_characters_before_initial", kMf, Program("INSPECT A TALLYING D FOR CHARACTERS BEFORE INITIAL '.'."),
     "STMT_INSPECT",
     "STMT_INSPECT(" + kA + ", " +
         Tallying(TallyClause(kD, Unit("EX_STR_TALLY_CHARACTERS", "EX_STR_BA_INITIAL_LIST(EX_STR_BA_INITIAL(EX_BEFORE, '.'))"))) +
         ", NULL_NODE)",
     "", 0},
    // INSPECT REPLACING, both, neither, CONVERTING.
    {"replacing_phrases", kMf, Program("INSPECT A REPLACING ALL 'A' BY 'B' AFTER 'Q' FIRST 'D' BY 'E'."), "STMT_INSPECT",
     "STMT_INSPECT(" + kA + ", NULL_NODE, " +
         Replacing("EX_STR_REPLACE_PHRASE(EX_STR_ALL, EX_STR_REPLACE_UNIT_LIST(EX_STR_REPLACE_UNIT('A', 'B', "
                   "EX_STR_BA_INITIAL_LIST(EX_STR_BA_INITIAL(EX_AFTER, 'Q'))))), EX_STR_REPLACE_PHRASE(EX_STR_FIRST, "
                   "EX_STR_REPLACE_UNIT_LIST(EX_STR_REPLACE_UNIT('D', 'E', NULL_NODE)))") +
         ")",
     "", 0},
    {"replacing_characters", kMf, Program("INSPECT A REPLACING CHARACTERS BY 'X' BEFORE INITIAL 'Y'."), "STMT_INSPECT",
     "STMT_INSPECT(" + kA + ", NULL_NODE, " +
         Replacing("EX_STR_REPLACE_UNIT(EX_STR_REPL_CHARACTERS, 'X', EX_STR_BA_INITIAL_LIST(EX_STR_BA_INITIAL(EX_BEFORE, "
                   "'Y')))") +
         ")",
     "", 0},
    {"tallying_and_replacing", kMf, Program("INSPECT A TALLYING D FOR ALL 'A' REPLACING ALL 'A' BY 'B'."),
     "STMT_INSPECT",
     "STMT_INSPECT(" + kA + ", " + Tallying(TallyClause(kD, TallyPhrase("EX_STR_ALL", Unit("'A'")))) + ", " +
         Replacing("EX_STR_REPLACE_PHRASE(EX_STR_ALL, EX_STR_REPLACE_UNIT_LIST(EX_STR_REPLACE_UNIT('A', 'B', NULL_NODE)))") +
         ")",
     "", 0},
    {"inspect_alone", kMf, Program("INSPECT A."), "STMT_INSPECT", "STMT_INSPECT(" + kA + ", NULL_NODE, NULL_NODE)", "",
     0},
    {"converting", kMf, Program("INSPECT A CONVERTING 'abc' TO 'ABC'."), "STMT_INSPECT_CONVERTING",
     "STMT_INSPECT_CONVERTING(" + kA + ", 'abc', 'ABC', NULL_NODE)", "", 0},
    {"converting_before_after", kMf, Program("INSPECT A CONVERTING 'a' TO 'A' AFTER INITIAL B BEFORE 'X'."),
     "STMT_INSPECT_CONVERTING",
     "STMT_INSPECT_CONVERTING(" + kA +
         ", 'a', 'A', EX_STR_BA_INITIAL_LIST(EX_STR_BA_INITIAL(EX_AFTER, " + kB + "), EX_STR_BA_INITIAL(EX_BEFORE, 'X')))",
     "", 0},
    // EXAMINE and INITIALIZE.
    {"examine_tallying", "-lang=osvs -line-format=free", Program("EXAMINE A TALLYING UNTIL FIRST '*' REPLACING BY ' '."),
     "STMT_EXAMINE_TALLYING",
     "STMT_EXAMINE_TALLYING(" + kA + ", EX_STR_EXAM_PHRASE(EX_STR_UNTIL_FIRST, '*'), EX_STR_REPLACING_BY(' '))", "", 0},
    {"examine_replacing", "-lang=osvs -line-format=free", Program("EXAMINE A REPLACING LEADING '0' BY SPACE."),
     "STMT_EXAMINE_REPLACING", "STMT_EXAMINE_REPLACING(" + kA + ", EX_STR_EXAM_PHRASE(EX_STR_LEADING, '0'), FIG_SPACE)",
     "", 0},
    {"initialize_replacing", kMf, Program("INITIALIZE A B REPLACING NUMERIC DATA BY ZERO ALPHANUMERIC BY SPACE."),
     "STMT_INITIALIZE",
     "STMT_INITIALIZE(IDENT_LIST(" + kA + ", " + kB +
         "), EX_INIT_REPLACING(EX_LIST(EX_STR_REPLACING_DATA_BY(EX_STR_NUMERIC, FIG_ZERO), "
         "EX_STR_REPLACING_DATA_BY(EX_STR_ALPHANUMERIC, FIG_SPACE))))",
     "", 0},
    {"initialize_alone", kMf, Program("INITIALIZE A."), "STMT_INITIALIZE",
     "STMT_INITIALIZE(IDENT_LIST(" + kA + "), NULL_NODE)", "", 0},
    // STRING
    {"string_phrases", kMf,
     Program("STRING A DELIMITED BY SIZE B D DELIMITED BY SPACE INTO K WITH POINTER D ON OVERFLOW CONTINUE END-STRING."),
     "STMT_STRING",
     "STMT_STRING(EX_LIST(" + DelimitedBy(kA, "EX_STR_SIZE") + ", " + DelimitedBy(kB + ", " + kD, "FIG_SPACE") + "), " +
         kK + ", EX_STR_WITH_POINTER(" + kD + "), EX_ON_STRING_OVERFLOW(" + kContinue + "), NULL_NODE, EX_END_STRING)",
     "", 0},
    {"string_both_overflow_phrases", kMf,
     Program("STRING A DELIMITED BY SIZE INTO B ON OVERFLOW CONTINUE NOT ON OVERFLOW CONTINUE."), "STMT_STRING",
     "STMT_STRING(EX_LIST(" + DelimitedBy(kA, "EX_STR_SIZE") + "), " + kB + ", NULL_NODE, EX_ON_STRING_OVERFLOW(" +
         kContinue + "), EX_NOT_ON_STRING_OVERFLOW(" + kContinue + "), NULL_NODE)",
     "", 0},
    {"not_on_overflow_of_the_inner_string", kMf,
     Program("STRING A DELIMITED SIZE INTO B OVERFLOW STRING B DELIMITED SIZE INTO A NOT OVERFLOW CONTINUE."),
     "STMT_STRING",
     "STMT_STRING(EX_LIST(" + DelimitedBy(kA, "EX_STR_SIZE") + "), " + kB + ", NULL_NODE, EX_ON_STRING_OVERFLOW(" +
         Statements("STMT_STRING(EX_LIST(" + DelimitedBy(kB, "EX_STR_SIZE") + "), " + kA +
                    ", NULL_NODE, NULL_NODE, EX_NOT_ON_STRING_OVERFLOW(" + kContinue + "), NULL_NODE)") +
         "), NULL_NODE, NULL_NODE)",
     "", 0},
    {"not_on_size_error_after_string", kMf,
     Program("ADD D TO K ON SIZE ERROR STRING A DELIMITED SIZE INTO B NOT ON SIZE ERROR CONTINUE."), "STMT_ADD",
     "STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(" + kD + "), EX_LIST(" + kK + ")), EX_ON_SIZE_ERROR(" +
         Statements("STMT_STRING(EX_LIST(" + DelimitedBy(kA, "EX_STR_SIZE") + "), " + kB +
                    ", NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE)") +
         "), EX_NOT_ON_SIZE_ERROR(" + kContinue + "), NULL_NODE)",
     "", 0},
    {"string_needs_delimited", kMf, Program("STRING A INTO B."), "-", "",
     "2:10: ERROR: syntax error. at token: keyword INTO", 2},
    // UNSTRING
    {"unstring_phrases", kMf,
     Program("UNSTRING A DELIMITED BY ALL SPACE OR ',' INTO B DELIMITER IN D COUNT IN K A TALLYING IN D."),
     "STMT_UNSTRING",
     "STMT_UNSTRING(" + kA + ", EX_UNSTR_DELIMITED_BY(EX_UNSTR_OR_LIST(EX_UNSTR_ALL(FIG_SPACE), ',')), EX_LIST(" +
         "EX_UNSTR_INTO_PHRASE(" + kB + ", EX_UNSTR_DELIMITER_IN(" + kD + "), EX_UNSTR_COUNT_IN(" + kK +
         ")), EX_UNSTR_INTO_PHRASE(" + kA + ", NULL_NODE, NULL_NODE)), NULL_NODE, EX_UNSTR_TALLYING_IN(" + kD +
         "), NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"unstring_alone", kMf, Program("UNSTRING A INTO B."), "STMT_UNSTRING",
     "STMT_UNSTRING(" + kA + ", NULL_NODE, EX_LIST(EX_UNSTR_INTO_PHRASE(" + kB +
         ", NULL_NODE, NULL_NODE)), NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"unstring_pointer_overflow_end", kMf,
     Program("UNSTRING A DELIMITED B INTO D WITH POINTER K ON OVERFLOW CONTINUE NOT OVERFLOW CONTINUE END-UNSTRING."),
     "STMT_UNSTRING",
     "STMT_UNSTRING(" + kA + ", EX_UNSTR_DELIMITED_BY(EX_UNSTR_OR_LIST(" + kB + ")), EX_LIST(EX_UNSTR_INTO_PHRASE(" +
         kD + ", NULL_NODE, NULL_NODE)), EX_STR_WITH_POINTER(" + kK + "), NULL_NODE, EX_ON_STRING_OVERFLOW(" +
         kContinue + "), EX_NOT_ON_STRING_OVERFLOW(" + kContinue + "), EX_END_UNSTRING)",
     "", 0},
};

// The fixture holds no state; it only ties the row type to the suite.
class StringGrammar : public testing::TestWithParam<GrammarCase> {};
// The row is the whole test, so a new statement form needs a new row and no new test body.
TEST_P(StringGrammar, Case) { CheckGrammarCase(GetParam()); }
// The last argument makes the test names. Google Test requires them to be unique within the suite
// and built of letters, digits and underscores, which the row names keep to.
INSTANTIATE_TEST_SUITE_P(Cases, StringGrammar, testing::ValuesIn(kStringCases), GrammarCaseName());

}  // namespace
