// Clauses in a non-standard form or order are printed from their templates;
// a paragraph name written in area B gets its header printed from the
// template in every pass, find-only included, and is not counted.
#include "tests/normalize/normalize_support.h"

namespace {

class Clauses : public NormalizeTest {};

const std::vector<std::string> kMf = {"-lang=mf"};

TEST_F(Clauses, NonStandardRenditionsArePrintedInTheirStandardForm) {
  NormalizeClauses clauses;
  ExpectDiff("clauses", clauses,
             Diff({
                 "IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "ENVIRONMENT DIVISION.",
                 "CONFIGURATION SECTION.",
                 "SPECIAL-NAMES.",
                 // A switch written as two words, STANDARD-1.
                 "-    SWITCH 1 IS SW1 ON IS SW1-ON",
                 "+    SWITCH-1 IS SW1 ON IS SW1-ON",
                 "    ALPHABET AL IS STANDARD-1.",
                 "INPUT-OUTPUT SECTION.",
                 "FILE-CONTROL.",
                 // ASSIGN after another clause; a device word before a name.
                 "-    SELECT F1 ORGANIZATION IS SEQUENTIAL ASSIGN TO \"F1.DAT\".",
                 "+    SELECT F1",
                 "+      ASSIGN TO \"F1.DAT\"",
                 // The period keeps its column.
                 "+      ORGANIZATION IS SEQUENTIAL.                           ",
                 "-    SELECT F2 ASSIGN TO DISK \"F2.DAT\".",
                 "+    SELECT F2 ASSIGN TO \"F2.DAT\"     .",
                 // Without a name the device word stays.
                 "    SELECT F3 ASSIGN TO DISK.",
                 "DATA DIVISION.",
                 "FILE SECTION.",
                 "FD F1.",
                 "01 R1 PIC X(80).",
                 "FD F2.",
                 "01 R2 PIC X(80).",
                 "FD F3.",
                 "01 R3 PIC X(80).",
                 "WORKING-STORAGE SECTION.",
                 "01 A PIC X(4).",
                 // REDEFINES after another clause; right after the name it stays.
                 "-01 B PIC 9(4) COMP REDEFINES A.",
                 "+01  B                              REDEFINES A PIC 9(4) COMP.",
                 "01 C REDEFINES A PIC X(4).",
                 "SCREEN SECTION.",
                 "01 S1.",
                 // Screen attributes and a value without VALUE.
                 "-   05 LINE 1 COL 1 \"NAME\" BELL HIGHLIGHT.",
                 "+   05 LINE 1 COLUMN 1",
                 "+                   VALUE \"NAME\"",
                 "+                          BELL HIGHLIGHT.",
                 "PROCEDURE DIVISION.",
                 "MAIN.",
                 "-    ACCEPT A ON EXCEPTION DISPLAY \"E\" END-ACCEPT.",
                 "+    ACCEPT A ON EXCEPTION",
                 "+      DISPLAY \"E\"                     END-ACCEPT.",
                 "    STOP RUN.",
             }),
             kMf);
}

TEST_F(Clauses, ParagraphNamesInAreaB) {
  NormalizeClauses clauses;
  const ProgramDiff program = Diff({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "DATA DIVISION.",
      "PROCEDURE DIVISION.",
      "MAIN.",
      "    DISPLAY \"A\".",
      "-    PARA-B.",
      "+PARA-B.",
      "    STOP RUN.",
  });
  for (int apply : {1, 0}) {
    Parse(program.before, {"-gen-src"});
    QmkAppliedTransformations.count = 0;
    EXPECT_EQ(Apply(clauses, apply), 0);
    EXPECT_EQ(Matches(clauses), 0) << apply;
    EXPECT_EQ(PrintTree(), Join(program.after)) << apply;
  }
}

}  // namespace
