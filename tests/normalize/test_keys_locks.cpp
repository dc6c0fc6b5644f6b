// Split record keys (the uses become the components, the declaration an
// unnamed key of them) and locking clauses (LOCK MODE gets its qualifier,
// OPEN LOCKING becomes WITH LOCK), in the Microsoft dialect that has them.
#include "tests/normalize/normalize_support.h"

namespace {

// Runs three rewrites over small COBOL programs written as diffs: a line marked - stands only in
// the input, one marked + only in the expected output, and an unmarked line in both, so it must
// come through untouched. For split keys the tests supply just the key clause and the statements
// using it, and SplitKeyProgram puts the rest of the program around them. The two split-key
// rewrites run alone first and then together in a block, uses before declaration. The locking
// rewrite is checked on one program that holds both the clauses and the OPEN statements.
class KeysLocks : public NormalizeTest {};

const std::vector<std::string> kMs = {"-lang=ms"};

// A program with an indexed file whose key K1 is split, and one with an
// ordinary key.
ProgramDiff SplitKeyProgram(std::initializer_list<const char*> keyLines, std::initializer_list<const char*> useLines) {
  // The SELECT of F1 has no period yet: keyLines must go on with its RECORD KEY clause and close
  // the entry.
  ProgramDiff head = Diff({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "ENVIRONMENT DIVISION.",
      "INPUT-OUTPUT SECTION.",
      "FILE-CONTROL.",
      "    SELECT F1 ASSIGN TO \"F1.DAT\"",
      "        ORGANIZATION IS INDEXED",
  });
  const ProgramDiff key = Diff(keyLines);
  // F2 has an ordinary key, R2. Neither its SELECT nor the READ in the tail carries a mark, so a
  // rewrite that took R2 for a split key would fail the comparison.
  const ProgramDiff middle = Diff({
      "    SELECT F2 ASSIGN TO \"F2.DAT\"",
      "        ORGANIZATION IS INDEXED RECORD KEY IS R2.",
      "DATA DIVISION.",
      "FILE SECTION.",
      "FD F1.",
      "01 R1.",
      "   05 KA PIC X(4).",
      "   05 KB PIC X(4).",
      "   05 KC PIC X(4).",
      "FD F2.",
      "01 R2 PIC X(8).",
      "PROCEDURE DIVISION.",
      "MAIN.",
  });
  const ProgramDiff uses = Diff(useLines);
  const ProgramDiff tail = Diff({"    READ F2 KEY IS R2.", "    STOP RUN."});
  // The two sides grow separately because their line counts differ: a rewritten READ adds one line
  // to before and two to after. The parts are listed in source order, behind the lines head
  // already holds.
  for (const ProgramDiff* part : {&key, &middle, &uses, &tail}) {
    head.before.insert(head.before.end(), part->before.begin(), part->before.end());
    head.after.insert(head.after.end(), part->after.begin(), part->after.end());
  }
  return head;
}

TEST_F(KeysLocks, SplitKeys) {
  SplitKeyToSplitKeyComponentList uses;
  // KA KB KC is longer than K1 and runs over the column of the period. In the READ, K1 fills
  // columns 19 and 20 and the period stands at 21, so it moves to a line of its own at column 21.
  ExpectDiff("the uses of the split key", uses,
             SplitKeyProgram({"        RECORD KEY IS K1 = KA KB KC."},
                             {
                                 "-    READ F1 KEY IS K1.",
                                 "+    READ F1 KEY IS KA KB KC",
                                 "+                     .",
                                 "-    START F1 KEY IS = K1.",
                                 "+    START F1 KEY IS = KA KB KC",
                                 "+                        .",
                             }),
             kMs);
  // The READ and the START of F1 count; the READ of F2 does not.
  EXPECT_EQ(Matches(uses), 2);
  DeleteSplitKeyDefinition declaration;
  // The READ keeps K1 here, since this rewrite changes the clause alone. Only "K1 = " goes, and
  // five blanks in front of the period keep it in its column.
  ExpectDiff("the declaration, quietly", declaration,
             SplitKeyProgram(
                 {
                     "-        RECORD KEY IS K1 = KA KB KC.",
                     "+        RECORD KEY IS KA KB KC     .",
                 },
                 {"    READ F1 KEY IS K1."}),
             kMs, {}, true);
  // The clause was changed all the same: this rewrite leaves the match count at zero.
  EXPECT_EQ(Matches(declaration), 0);
  // In the order of the conversion both uses and declaration go.
  QmkvBlock both("Both", "Both");
  // The uses go first, while the clause still reads K1 = KA KB KC, the one place in the program
  // that ties K1 to its components. The second rewrite drops that name.
  both.AddSubTransform(new SplitKeyToSplitKeyComponentList, 1);
  both.AddSubTransform(new DeleteSplitKeyDefinition, 1);
  // The OCCURS phrase leaves the clause together with the key name.
  ExpectDiff("uses, then the declaration", both,
             SplitKeyProgram(
                 {
                     "-        RECORD KEY IS K1 = KA KB KC OCCURS 2 TIMES.",
                     "+        RECORD KEY IS KA KB KC                    .",
                 },
                 {
                     "-    READ F1 KEY IS K1.",
                     "+    READ F1 KEY IS KA KB KC",
                     "+                     .",
                 }),
             kMs, {}, true);
}

TEST_F(KeysLocks, LockingClauses) {
  MSStyleLockingClauseToTheCorrespondingFSCLockModeClause locking;
  // MANUAL is completed with MULTIPLE RECORDS, AUTOMATIC with RECORD; EXCLUSIVE takes no qualifier
  // and F4 already has one. In the OPEN statements LOCKING MANUAL just disappears, and an OPEN
  // without LOCKING stays as it is.
  const ProgramDiff program = Diff({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "ENVIRONMENT DIVISION.",
      "INPUT-OUTPUT SECTION.",
      "FILE-CONTROL.",
      "    SELECT F1 ASSIGN TO \"F1.DAT\"",
      "-        LOCK MODE IS MANUAL.",
      "+        LOCK MODE IS MANUAL WITH LOCK ON MULTIPLE RECORDS",
      "+                           .",
      "    SELECT F2 ASSIGN TO \"F2.DAT\"",
      "-        LOCK MODE IS AUTOMATIC.",
      "+        LOCK MODE IS AUTOMATIC WITH LOCK ON RECORD",
      "+                              .",
      // Reprinted from the templates as it was.
      "    SELECT F3 ASSIGN TO \"F3.DAT\"",
      "        LOCK MODE IS EXCLUSIVE.",
      "    SELECT F4 ASSIGN TO \"F4.DAT\"",
      "        LOCK MODE IS MANUAL WITH LOCK ON RECORD.",
      "DATA DIVISION.",
      "FILE SECTION.",
      "FD F1.",
      "01 R1 PIC X(80).",
      "FD F2.",
      "01 R2 PIC X(80).",
      "FD F3.",
      "01 R3 PIC X(80).",
      "FD F4.",
      "01 R4 PIC X(80).",
      "PROCEDURE DIVISION.",
      "MAIN.",
      "    OPEN INPUT F1 F2 OUTPUT F3.",
      // EXCLUSIVE: every file without an option is opened WITH LOCK.
      "-    OPEN LOCKING EXCLUSIVE INPUT F1 F2 WITH NO REWIND.",
      "+    OPEN                   INPUT F1 WITH LOCK",
      "+                                    F2 WITH NO REWIND.",
      "-    OPEN LOCKING MANUAL I-O F4.",
      "+    OPEN                I-O F4.",
      "    STOP RUN.",
  });
  ExpectDiff("LOCK MODE and OPEN LOCKING", locking, program, kMs);
  // Four LOCK MODE clauses, two descriptors completed, two LOCKING clauses.
  EXPECT_EQ(Matches(locking), 8);
}

}  // namespace
