// Table tests of identifiers, name uses, intrinsic function calls, operands,
// arithmetic expressions and the MOVE statement: qualification, subscripts
// and reference modification (the parenthesis conflicts resolved by trial
// parses), precedence and associativity of arithmetic.
#include <gtest/gtest.h>

#include "qmk/parser/driver.h"
#include "tests/parser/grammar_cases.h"

namespace {

const std::string kHead = "IDENTIFICATION DIVISION. PROGRAM-ID. T.\n";
const std::string kItems =
    "DATA DIVISION. WORKING-STORAGE SECTION.\n01 Z. 05 Y. 10 X PIC X(9).\n01 TB. 05 E OCCURS 5 INDEXED BY I J. 10 "
    "E2 OCCURS 5 PIC X(4).\n01 A PIC X(9). 01 B PIC X(9). 01 C PIC X(9). 01 D PIC X(9). 01 L PIC 9. 01 X1 PIC X(9) "
    "OCCURS 9. 01 X2 PIC 9 OCCURS 9.\n";

// A program with data items Z (Y (X)), TB (E indexed by I and J, E2), A, B,
// C, D, L, X1 and X2 (tables) and the procedure division text (line 7 on).
std::string Moves(const std::string& statements) { return kHead + kItems + "PROCEDURE DIVISION.\n" + statements; }

// A row holds the case name, the options, the source, the node to dump, its expected dump, the
// expected messages and a number that is 0 without messages and 2 with errors here. A node of "-"
// leaves only the messages to compare. In the arithmetic rows a run of one operator is a single
// flat node, so L - L - L is AR_SUB(L, L, L), while mixed operators of equal rank nest to the
// left: L + L * L - L / L is AR_SUB(AR_ADD(L, AR_MUL), AR_DIV). Unary minus binds tighter than **,
// so - L ** 2 is AR_EXP(AR_UN_MINUS(L), 2).
const GrammarCase kIdentifierCases[] = {
    {"qualified_name", "", Moves("MOVE X OF Y IN Z TO A.\n"), "STMT_MOVE",
     "STMT_MOVE(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X, NAME_USE Y, NAME_USE Z)),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A))))",
     "", 0},
    {"subscripts", "", Moves("MOVE E2 (I + 1, J - 2, 3) TO A.\n"), "TABLE_ELT",
     "TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE E2)),"
     " SUBSCRIPT_LIST(OP_ADD_IX(NAMED_OBJ_USE[index-name](OF_IN_LIST(NAME_USE I)), 1),"
     " OP_SUB_IX(NAMED_OBJ_USE[index-name](OF_IN_LIST(NAME_USE J)), 2), 3))",
     "", 0},
    {"subscript_all", "", Moves("MOVE E (ALL) TO A.\n"), "TABLE_ELT",
     "TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE E)), SUBSCRIPT_LIST(EX_INDEX_ALL))",
     "", 0},
    {"reference_modification_open", "", Moves("MOVE A (3:) TO B.\n"), "REFERENCE_MOD",
     "REFERENCE_MOD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)), 3, NULL_NODE)",
     "", 0},
    {"subscript_then_reference_modification", "", Moves("MOVE E (I) (2:L - 1) TO B.\n"), "REFERENCE_MOD",
     "REFERENCE_MOD(TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE E)),"
     " SUBSCRIPT_LIST(NAMED_OBJ_USE[index-name](OF_IN_LIST(NAME_USE I)))), 2,"
     " AR_SUB(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)), 1))",
     "", 0},
    {"move_subscript", "", Moves("MOVE X1 (1) TO X2 (2).\n"), "STMT_MOVE",
     "STMT_MOVE(TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X1)), SUBSCRIPT_LIST(1)),"
     " IDENT_LIST(TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X2)), SUBSCRIPT_LIST(2))))",
     "", 0},
    {"move_reference_modification", "", Moves("MOVE X1 (1 : 2) TO A.\n"), "STMT_MOVE",
     "STMT_MOVE(REFERENCE_MOD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X1)), 1, 2),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A))))",
     "", 0},
    {"subscripted_subscript", "", Moves("MOVE X1 (X2 (1)) TO A.\n"), "STMT_MOVE",
     "STMT_MOVE(TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X1)),"
     " SUBSCRIPT_LIST(TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X2)), SUBSCRIPT_LIST(1)))),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A))))",
     "", 0},
    {"reference_modification_of_subscripted", "", Moves("MOVE A (X2 (1) : 2) TO B.\nMOVE B TO C.\n"), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_MOVE(REFERENCE_MOD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)),"
     " TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X2)), SUBSCRIPT_LIST(1)), 2),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B)))))),"
     " SENTENCE(STMT_LIST(STMT_MOVE(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B)),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE C)))))))",
     "", 0},
    {"move_many_receivers", "", Moves("MOVE 0 TO A B D.\n"), "STMT_MOVE",
     "STMT_MOVE(0, IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE D))))",
     "", 0},
    {"move_corresponding", "", Moves("MOVE CORR Z TO TB. MOVE CORRESPONDING TB TO Z.\n"), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_MOVE_CORR(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE Z)),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE TB)))))),"
     " SENTENCE(STMT_LIST(STMT_MOVE_CORR(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE TB)),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE Z)))))))",
     "", 0},
    {"address_and_length_of", "-lang=mf -line-format=free", Moves("MOVE LENGTH OF A TO L. MOVE ADDRESS OF A TO L.\n"), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_MOVE(SR_LENGTH_OF(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A))),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))))),"
     " SENTENCE(STMT_LIST(STMT_MOVE(SR_ADDRESS_OF(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A))),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))))))",
     "", 0},
    {"function_calls", "-lang=mf -line-format=free", Moves("MOVE FUNCTION CURRENT-DATE TO A. MOVE FUNCTION LENGTH (A) TO L. MOVE FUNCTION UNKNOWN-F TO A. MOVE FUNCTION OTHER-F (A B) TO A.\n"), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_MOVE(INTR_FUNCTION(CHAR_STRING CURRENT-DATE, -),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)))))),"
     " SENTENCE(STMT_LIST(STMT_MOVE(INTR_FUNCTION(CHAR_STRING LENGTH,"
     " OP_PARENS(FUNC_ARG_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A))))),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))))),"
     " SENTENCE(STMT_LIST(STMT_MOVE(INTR_FUNCTION(CHAR_STRING UNKNOWN-F, NULL_NODE),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)))))),"
     " SENTENCE(STMT_LIST(STMT_MOVE(INTR_FUNCTION(CHAR_STRING OTHER-F,"
     " OP_PARENS(FUNC_ARG_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B))))),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)))))))",
     "7:79: ERROR: Not a legal intrinsic function name: 'UNKNOWN-F'\n7:109: ERROR: Not a legal intrinsic function name: 'OTHER-F'", 2},
    {"function_argument_expressions", "-lang=mf -line-format=free", Moves("MOVE FUNCTION MAX (L - 1 L, -1, (L + 1)) TO L.\n"), "FUNC_ARG_LIST",
     "FUNC_ARG_LIST(AR_SUB(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)), 1),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)), -1,"
     " OP_PARENS(AR_ADD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)), 1)))",
     "", 0},
    {"function_result_reference_modified", "-lang=mf -line-format=free", Moves("MOVE FUNCTION CURRENT-DATE (1:4) TO A.\n"), "STMT_MOVE",
     "STMT_MOVE(REFERENCE_MOD(INTR_FUNCTION(CHAR_STRING CURRENT-DATE, -), 1, 4),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A))))",
     "", 0},
    {"arithmetic_precedence", "", Moves("MOVE A (L + L * L - L / L : L ** L ** L) TO B.\n"), "REFERENCE_MOD",
     "REFERENCE_MOD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)),"
     " AR_SUB(AR_ADD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)),"
     " AR_MUL(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))),"
     " AR_DIV(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))),"
     " AR_EXP(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L))))",
     "", 0},
    {"arithmetic_unary", "", Moves("MOVE A (- L ** 2 : L * - L) TO B.\n"), "REFERENCE_MOD",
     "REFERENCE_MOD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)),"
     " AR_EXP(AR_UN_MINUS(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L))), 2),"
     " AR_MUL(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)),"
     " AR_UN_MINUS(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))))",
     "", 0},
    {"arithmetic_parentheses", "", Moves("MOVE A ((L + L) * L : L - (L - L)) TO B.\n"), "REFERENCE_MOD",
     "REFERENCE_MOD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)),"
     " AR_MUL(OP_PARENS(AR_ADD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L))),"
     " AR_SUB(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)),"
     " OP_PARENS(AR_SUB(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L))))))",
     "", 0},
    {"arithmetic_same_operator", "", Moves("MOVE A (L - L - L : L + L + L) TO B.\n"), "REFERENCE_MOD",
     "REFERENCE_MOD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)),"
     " AR_SUB(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L))), AR_ADD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L))))",
     "", 0},
    {"move_literals", "", Moves("MOVE \"A\" & \"B\" TO A. MOVE ALL \"*\" TO A. MOVE ZEROES TO L. MOVE 1.5 TO L.\n"), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_MOVE(STR_CONCATENATE(\"A\", \"B\"),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)))))), SENTENCE(STMT_LIST(STMT_MOVE(FIG_ALL(\"*\"),"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)))))), SENTENCE(STMT_LIST(STMT_MOVE(FIG_ZERO,"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))))), SENTENCE(STMT_LIST(STMT_MOVE(1.5,"
     " IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))))))",
     "", 0},
    {"move_undefined_name", "", Moves("MOVE NOSUCH TO A.\n"), "-",
     "",
     "7:6: ERROR: Object named 'NOSUCH' is not defined (1 error per name)", 2},
};

// The fixture adds nothing of its own; it only ties the row type to the suite. GoogleTest
// identifies suites by name across the whole test program, so the name must differ from those of
// the other grammar suites even inside an unnamed namespace.
class IdentifierGrammar : public testing::TestWithParam<GrammarCase> {};
// Rows with errors can still expect a complete tree. In function_calls the two unknown functions
// are reported, yet both keep their INTR_FUNCTION nodes, and the arguments of OTHER-F are still
// there.
TEST_P(IdentifierGrammar, Case) { CheckGrammarCase(GetParam()); }
// GoogleTest needs generated test names that are unique within the suite and made of letters,
// digits and underscores, so keep the first field of a new row in that form.
INSTANTIATE_TEST_SUITE_P(Cases, IdentifierGrammar, testing::ValuesIn(kIdentifierCases), GrammarCaseName());

// The confirmations of the parenthesis trials: the number of conflict
// points on each replay path, one path per confirmation.
std::vector<int> gPaths;
// The hook takes a plain function, which cannot carry state of its own, so the result goes through
// gPaths.
void RecordPath(QmkParserState* path) {
  int n = 0;
  // The count includes the state passed in, so a path without an enclosing conflict counts 1 and a
  // conflict nested in another counts 2. Following saved only reads the chain; the states belong
  // to the parser and are not kept after the call.
  for (QmkParserState* s = path; s; s = s->saved) n++;
  gPaths.push_back(n);
}

// Parses the statements with the hook installed and returns one number per confirmation, in the
// order in which they happened. The result is a copy, so a later call that clears gPaths does not
// change it.
std::vector<int> Confirmations(const std::string& statements) {
  // Several calls in one test share this vector; without clearing it the counts of an earlier
  // parse would come first in the result.
  gPaths.clear();
  // The hook is global, so it is set just around the one parse and taken out again before the
  // result is checked. Left in place, it would go on adding to gPaths during the parses of other
  // tests.
  QmkGrammarConfirmTestHook = RecordPath;
  const ParsedText r = ParseText(Moves(statements), "", "-");
  QmkGrammarConfirmTestHook = nullptr;
  // A source that fails to parse could give a misleading list of confirmations, so the statements
  // must produce no messages. EXPECT is needed rather than ASSERT, because the fatal form can only
  // be used in a function returning void.
  EXPECT_EQ(r.messages, "");
  return gPaths;
}

// A subscripted or reference-modified identifier confirms its trial when
// no other conflict is open; one nested in another parenthesis does not, and
// the trial runs on (here to the end of the input).
TEST(ParenthesisTrials, ConfirmOnlyWhenNotNested) {
  // One table element outside any other parenthesis has a single conflict point and is confirmed
  // once. The braces sit inside parentheses so that a list with a comma, such as {1, 1}, is still
  // one macro argument.
  EXPECT_EQ(Confirmations("MOVE X1 (1) TO A.\n"), std::vector<int>({1}));
  // Subscripts fail at the colon; the name alone confirms, then the
  // reference modification does.
  EXPECT_EQ(Confirmations("MOVE X1 (1 : 2) TO A.\n"), std::vector<int>({1, 1}));
  // The outer parenthesis after X1 is still undecided when the one after X2 is reached, so the
  // inner trial cannot confirm by itself. The single entry 2 stands for one confirmation whose
  // path holds both conflict points; separate confirmations would give two entries. The second
  // MOVE shows that a following statement does not bring on a further confirmation.
  EXPECT_EQ(Confirmations("MOVE X1 (X2 (1)) TO A.\nMOVE A TO B.\n"), std::vector<int>({2}));
}

}  // namespace
