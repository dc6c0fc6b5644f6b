// Statements with item lists split into one statement per item: OPEN in two
// passes (files of a clause, then clauses), DISPLAY when it shows a screen.
#include "tests/normalize/normalize_support.h"

namespace {

class Splitting : public NormalizeTest {};

ProgramDiff Program(std::initializer_list<const char*> statements) {
  ProgramDiff program = Diff({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "ENVIRONMENT DIVISION.",
      "INPUT-OUTPUT SECTION.",
      "FILE-CONTROL.",
      "    SELECT F1 ASSIGN TO \"F1.DAT\".",
      "    SELECT F2 ASSIGN TO \"F2.DAT\".",
      "    SELECT F3 ASSIGN TO \"F3.DAT\".",
      "DATA DIVISION.",
      "FILE SECTION.",
      "FD F1.",
      "01 R1 PIC X(80).",
      "FD F2.",
      "01 R2 PIC X(80).",
      "FD F3.",
      "01 R3 PIC X(80).",
      "WORKING-STORAGE SECTION.",
      "01 A PIC X(10).",
      "SCREEN SECTION.",
      "01 S1.",
      "   05 LINE 1 COLUMN 1 VALUE \"NAME\".",
      "PROCEDURE DIVISION.",
      "MAIN.",
  });
  const ProgramDiff body = Diff(statements);
  program.before.insert(program.before.end(), body.before.begin(), body.before.end());
  program.after.insert(program.after.end(), body.after.begin(), body.after.end());
  return program;
}

SplitStatementsWithItemList OpenPass1() {
  return SplitStatementsWithItemList("SplitOpenStatements1",
                                     "Split OPEN statements so that each one opens 1 file only (pass 1)",
                                     EX_OPEN_CLAUSE, OPEN_CLS_FILE);
}
SplitStatementsWithItemList OpenPass2() {
  return SplitStatementsWithItemList("SplitOpenStatements2",
                                     "Split OPEN statements so that each one opens 1 file only (pass 2)", STMT_OPEN,
                                     STMT_OPEN__CLAUSES);
}

TEST_F(Splitting, OpenStatementsInTwoPasses) {
  SplitStatementsWithItemList pass1 = OpenPass1(), pass2 = OpenPass2();
  ExpectDiff("pass 1: one file per clause", pass1,
             Program({
                 "* open them",
                 "-    OPEN INPUT F1 F2 OUTPUT F3.",
                 "+    OPEN INPUT F1 INPUT F2 OUTPUT F3",
                 "+                              .",
                 "    STOP RUN.",
             }));
  ExpectDiff("pass 2: one clause per statement", pass2,
             Program({
                 "* open them",
                 "-    OPEN INPUT F1 F2 OUTPUT F3.",
                 "+    OPEN INPUT F1 F2",
                 "+    OPEN OUTPUT F3            .",
                 "    STOP RUN.",
             }));
  // Both passes: each OPEN opens one file in its mode, in order; the comment
  // stays in front of the first.
  QmkvBlock both("Both", "Both");
  both.AddSubTransform(new SplitStatementsWithItemList(OpenPass1()), 1);
  both.AddSubTransform(new SplitStatementsWithItemList(OpenPass2()), 1);
  ExpectDiff("both passes", both,
             Program({
                 "* open them",
                 "-    OPEN INPUT F1 F2 OUTPUT F3.",
                 "+    OPEN INPUT F1",
                 "+    OPEN INPUT F2",
                 "+    OPEN OUTPUT F3            .",
                 // A single file matches too and is printed from the templates.
                 "-    OPEN  I-O  F1.",
                 "+    OPEN I-O F1  .",
                 "    STOP RUN.",
             }),
             {}, {}, true);
  // The defaults split nothing.
  SplitStatementsWithItemList none;
  ExpectDiff("defaults", none, Program({"    OPEN INPUT F1 F2 OUTPUT F3.", "    STOP RUN."}));
}

TEST_F(Splitting, DisplayOfAScreen) {
  SplitMultiitemDisplayStatements split;
  ExpectDiff("screen items", split,
             Program({
                 // Console items only, and a single screen item, stay.
                 "    DISPLAY \"X\" A.",
                 "    DISPLAY S1.",
                 // A screen-section name among the items.
                 "-    DISPLAY \"X\" S1.",
                 "+    DISPLAY \"X\"",
                 "+    DISPLAY S1    .",
                 // An item with screen phrases.
                 "-    DISPLAY A AT 0101 \"Y\".",
                 "+    DISPLAY A AT 0101",
                 "+    DISPLAY \"Y\"          .",
                 "    STOP RUN.",
             }));
}

}  // namespace
