// Clean-ups: LABEL RECORDS and segment numbers go, parentheses around
// EVALUATE subjects and objects go, expressions with an operand glued to its
// operator and hexadecimal literals are printed from their templates.
#include "tests/normalize/normalize_support.h"

namespace {

// Applies one clean-up at a time to a small program and compares the print with the expected
// lines. Program supplies the common head and each test adds its own statements, marked with "-"
// for input only and "+" for output only. Where a change cannot be seen in the print, the test
// looks at the tree instead.
class Cleanup : public NormalizeTest {};

const std::vector<std::string> kMf = {"-lang=mf"};

// The head is the same before and after, so the tests that do not patch it also expect the LABEL
// RECORDS clause to stay.
ProgramDiff Program(std::initializer_list<const char*> statements) {
  return Concat({ProgramWithFile(), Diff({
                                        "FILE SECTION.",
                                        "FD F1 LABEL RECORDS ARE STANDARD.",
                                        "01 R1 PIC X(80).",
                                        "WORKING-STORAGE SECTION.",
                                        "01 E PIC 9(4).",
                                        "PROCEDURE DIVISION.",
                                        "MAIN.",
                                    }),
                 Diff(statements)});
}

TEST_F(Cleanup, LabelRecords) {
  RemoveLabelRecordsClause label;
  ProgramDiff d = Program({"    STOP RUN."});
  d.after[8] = "       FD F1                           .";
  ExpectDiff("LABEL RECORDS", label, d, kMf);
}

TEST_F(Cleanup, ParenthesesInEvaluate) {
  RemoveExtraParensInEvaluateStmt parens;
  ExpectDiff("EVALUATE", parens,
             Program({
                 // The expressions keep their columns.
                 "-    EVALUATE (E) ALSO (E + 1)",
                 "+    EVALUATE  E  ALSO  E + 1 ",
                 "-    WHEN (1) ALSO ANY DISPLAY \"A\"",
                 "+    WHEN  1  ALSO ANY DISPLAY \"A\"",
                 "    END-EVALUATE.",
                 // Inside a longer subject they stay.
                 "    EVALUATE E + (1)",
                 "    WHEN 1 DISPLAY \"B\"",
                 "    END-EVALUATE.",
                 "    STOP RUN.",
             }),
             kMf);
}

TEST_F(Cleanup, SpacesAroundOperators) {
  AddSpacesAroundOperators spaces;
  // The gap after the operator decides: E+1 and E=1 are printed anew, while E+ 1 is left alone.
  ExpectDiff("operators", spaces,
             Program({
                 // The expression is printed from its template, its operands
                 // from the source at their columns.
                 "-    COMPUTE E = E+1.",
                 "+    COMPUTE E = E + ",
                 "+                  1.",
                 "    COMPUTE E = E + 1.",
                 "    COMPUTE E = E+ 1.",
                 "-    IF E=1 DISPLAY \"A\".",
                 "+    IF E = ",
                 "+         1 DISPLAY \"A\".",
                 "    STOP RUN.",
             }),
             kMf);
}

TEST_F(Cleanup, HexadecimalLiterals) {
  NormalizeNonnumLiterals literals;
  Parse(Program({"    DISPLAY X\"41\" \"C\".", "    STOP RUN."}).before, kMf);
  EXPECT_EQ(Apply(literals, 1), 0);
  // Only X"41" counts as a match; the plain literal "C" does not.
  EXPECT_EQ(Matches(literals), 1);
  const QmkExpr* hex = First("DISPLAY_ANSI_ITEM")->Args(0);
  EXPECT_EQ(hex->Image(), "X\"41\"");
  // The literal is already in upper case, so its text stays the same and the origin state is what
  // shows the match: 0 here, not 0 for the untouched "C".
  EXPECT_EQ(hex->OriginState(), 0);
  EXPECT_NE(First("DISPLAY_ANSI_ITEM", First("DISPLAY_ANSI_ITEM")->Parent()->Args(1))->Args(0)->OriginState(), 0);
}

TEST_F(Cleanup, SegmentNumbers) {
  DeleteSegmentNumbersFromSectionHeaders segments;
  // Two blanks replace the 50, so the period keeps its column. S2 has no number and stays as it
  // is.
  ExpectDiff("segment numbers", segments,
             Program({
                 "    STOP RUN.",
                 "-S1 SECTION 50.",
                 "+S1 SECTION   .",
                 "P2.",
                 "    STOP RUN.",
                 "S2 SECTION.",
                 "P3.",
                 "    STOP RUN.",
             }),
             kMf);
}

}  // namespace
