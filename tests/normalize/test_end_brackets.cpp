// Scope terminators: in mode 0 only where a later statement of the sentence
// follows (the period closes the rest), in mode 1 also every IF; statements
// without a conditional phrase and closed statements get none.
#include "tests/normalize/normalize_support.h"

namespace {

class EndBrackets : public NormalizeTest {};

// The programs: a file, a table to search, and a paragraph of the statements.
ProgramDiff Case(const ProgramDiff& statements) {
  return Concat({ProgramWithFile(), Diff({
                                        "FILE SECTION.",
                                        "FD F1.",
                                        "01 R1 PIC X(80).",
                                        "WORKING-STORAGE SECTION.",
                                        "01 A PIC 9(4).",
                                        "01 T.",
                                        "   05 E PIC X OCCURS 10 ASCENDING KEY IS E INDEXED BY I.",
                                        "PROCEDURE DIVISION.",
                                        "MAIN.",
                                    }),
                 statements, Diff({"    STOP RUN."})});
}
ProgramDiff Case(std::initializer_list<const char*> statements) { return Case(Diff(statements)); }

TEST_F(EndBrackets, OnlyWhereTheSentenceGoesOn) {
  AddEndBracketStatements required("AddEndStmtBrackets", "Add end-statement brackets", 0);
  ExpectDiff("mode 0", required,
             Case({
                 // The period closes an IF that ends its sentence, also an IF
                 // in the THEN branch of one.
                 "    IF A = 1 MOVE 1 TO A.",
                 "    IF A = 2 MOVE 2 TO A END-IF.",
                 "    IF A = 3 IF A = 4 MOVE 4 TO A.",
                 // The ELSE follows the ADD's size-error phrase.
                 "    IF A = 5 ADD 1 TO A ON SIZE ERROR MOVE 0 TO A",
                 "+      END-ADD                                    ",
                 "    ELSE ADD 2 TO A.",
                 // The last statement of an inline PERFORM is closed.
                 "    PERFORM UNTIL A > 5",
                 "        READ F1 AT END MOVE 9 TO A",
                 "+      END-READ                    ",
                 "    END-PERFORM.",
                 // SEARCH ALL swallows the ADD and ends the WHEN of SEARCH.
                 "    PERFORM 2 TIMES",
                 "        SEARCH E AT END MOVE 1 TO A WHEN E (I) = \"X\" MOVE 2 TO A",
                 "        SEARCH ALL E WHEN E (I) = \"Y\" MOVE 3 TO A",
                 "        ADD 1 TO A",
                 "+        END-SEARCH",
                 "+      END-SEARCH  ",
                 "    END-PERFORM.",
                 "    READ F1 AT END MOVE 9 TO A.",
             }));
  AddEndBracketStatements all("AddEndStatementBrackets", "Add end-statement brackets", 1);
  ExpectDiff("mode 1", all,
             Case({
                 "-    IF A = 1 MOVE 1 TO A.",
                 "+    IF A = 1 MOVE 1 TO A",
                 "+    END-IF              .",
                 "    IF A = 2 MOVE 2 TO A END-IF.",
                 "-    IF A = 3 IF A = 4 MOVE 4 TO A.",
                 "+    IF A = 3 IF A = 4 MOVE 4 TO A",
                 "+      END-IF",
                 "+    END-IF                       .",
                 "    IF A = 5 ADD 1 TO A ON SIZE ERROR MOVE 0 TO A",
                 "+      END-ADD                                    ",
                 "-    ELSE ADD 2 TO A.",
                 "+    ELSE ADD 2 TO A",
                 "+    END-IF         .",
                 "    PERFORM UNTIL A > 5",
                 "        READ F1 AT END MOVE 9 TO A",
                 "+      END-READ                    ",
                 "    END-PERFORM.",
                 "    PERFORM 2 TIMES",
                 "        SEARCH E AT END MOVE 1 TO A WHEN E (I) = \"X\" MOVE 2 TO A",
                 "        SEARCH ALL E WHEN E (I) = \"Y\" MOVE 3 TO A",
                 "        ADD 1 TO A",
                 "+        END-SEARCH",
                 "+      END-SEARCH  ",
                 "    END-PERFORM.",
                 "    READ F1 AT END MOVE 9 TO A.",
             }));
  // Each terminator in its statement's slot (find-only left none).
  EXPECT_FALSE(QmkSlotFilled(First("STMT_SEARCH_ALL"), SEARCH_ALL_END_SEARCH));
  Parse(Case({"    PERFORM 2 TIMES", "        SEARCH ALL E WHEN E (I) = \"Y\" MOVE 3 TO A", "    END-PERFORM."}).before);
  EXPECT_EQ(Apply(required, 1), 0);
  ASSERT_NE(First("STMT_SEARCH_ALL")->Args(SEARCH_ALL_END_SEARCH), nullptr);
  EXPECT_EQ(First("STMT_SEARCH_ALL")->Args(SEARCH_ALL_END_SEARCH)->Oper(), EX_END_SEARCH);
}

// Text the parse refused is printed as written: a statement that it
// continues (its phrases and its terminator, refused because ICobol wants
// INVALID KEY in front of NOT INVALID KEY) gets no terminator in front of
// it, nor does the IF around one, nor a PERFORM whose END-PERFORM stands in
// refused text inside it, in either mode; mode 1 still closes the IF that
// ends its sentence.
TEST_F(EndBrackets, NoneInFrontOfRefusedTextThatHoldsTheStatementsOwn) {
  parseMustBeClean_ = false;
  const ProgramDiff statements = Diff({
      "    WRITE R1 NOT INVALID KEY MOVE 1 TO A",
      "        INVALID KEY MOVE 2 TO A END-WRITE",
      "    MOVE 3 TO A",
      "    IF A = 1",
      "        READ F1 NOT INVALID KEY MOVE 1 TO A",
      "            INVALID KEY MOVE 2 TO A END-READ",
      "    END-IF",
      "    IF A = 2",
      "        PERFORM UNTIL A > 5",
      "            EXEC SQL COMMIT END-PERFORM END-EXEC",
  });
  auto program = [&](std::initializer_list<const char*> last) { return Case(Concat({statements, Diff(last)})); };
  AddEndBracketStatements required("AddEndStmtBrackets", "Add end-statement brackets", 0);
  ExpectDiff("mode 0", required, program({"    ELSE MOVE 4 TO A."}), {}, {}, true);
  EXPECT_EQ(Matches(required), 0);
  AddEndBracketStatements all("AddEndStatementBrackets", "Add end-statement brackets", 1);
  ExpectDiff("mode 1", all, program({"-    ELSE MOVE 4 TO A.", "+    ELSE MOVE 4 TO A", "+    END-IF          ."}));
  EXPECT_EQ(Matches(all), 1);
}

}  // namespace

namespace {

class EndProgram : public NormalizeTest {};

TEST_F(EndProgram, ProgramsGetEndProgram) {
  AddEndProgramBracket end;
  for (const char* last : {"+END PROGRAM P1.", "END PROGRAM P1."}) {
    ExpectDiff(last, end,
               Diff({
                   "IDENTIFICATION DIVISION.",
                   "PROGRAM-ID. P1.",
                   "DATA DIVISION.",
                   "PROCEDURE DIVISION.",
                   "    STOP RUN.",
                   last,
               }));
  }
}

}  // namespace
