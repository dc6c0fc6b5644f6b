// Renaming through the symbol table: names that are keywords of a target
// dialect get a suffix, names longer than 30 characters are cut; every
// definition and use prints the new name, everything else stays as written.
#include "tests/normalize/normalize_support.h"

namespace {

// Drives two renaming rewrites, RenameKeyword and ShortenLongNames, mostly through tables of cases
// whose diffs show a definition and its uses changing together. Both need a name that is still
// free, so several programs declare the first candidate themselves to force a numbered one.
// ShortenLongNames is also run on text the parser refuses, for which the tests clear
// parseMustBeClean_ before they parse. The last test calls the passes directly to compare
// find-only with renaming and to look at the messages and the match count.
class Names : public NormalizeTest {};

// The instance of the normalisation block: Fujitsu keywords get "-RV".
RenameKeyword FujitsuKeywords() {
  // The first two arguments come back word for word in the messages, as "Applied name
  // (description)", so the expected texts in the tests change with them. The dialect selects the
  // list of reserved words, and the suffix is what a renamed item gets.
  return RenameKeyword("RenameNamesThatAreFujitsuKeywords", "Rename data names that are Fujitsu Cobol keywords",
                       QMK_DIALECT_FSC, "-RV");
}

TEST_F(Names, KeywordsOfTheTargetDialectGetTheSuffix) {
  // One instance serves all cases. A new name is longer than the old one, which shows in the
  // layout: ACTUAL-RV ends at column 11, past the start of PIC at column 10, so PIC goes to the
  // next line and keeps its column there.
  RenameKeyword rename = FujitsuKeywords();
  struct Case {
    const char* what;
    // A diff without marks is a case in which nothing may be renamed.
    ProgramDiff diff;
    std::vector<std::string> messages;  // with conv-info on
    // Options for the parse, empty for the defaults. Only the case with the undeclared TALLY sets
    // them.
    std::vector<std::string> options;
  } cases[] = {
      {"a data item named like a reserved word, and its uses",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "DATA DIVISION.",
           "WORKING-STORAGE SECTION.",
           "-01 ACTUAL PIC 9(4).",
           "+01 ACTUAL-RV",
           "+          PIC 9(4).",
           "01 B PIC 9(4).",
           "PROCEDURE DIVISION.",
           "MAIN.",
           "-    MOVE ACTUAL TO B.",
           "+    MOVE ACTUAL-RV",
           "+                TO B.",
           "    STOP RUN.",
       }),
       {"I: Applied RenameNamesThatAreFujitsuKeywords (Rename data names that are Fujitsu Cobol keywords)",
        "I: Renamed all occurences of name 'ACTUAL' to 'ACTUAL-RV'"},
       {}},
      {"the suffixed name is taken: -1 is appended",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "DATA DIVISION.",
           "WORKING-STORAGE SECTION.",
           "-01 ACTUAL PIC 9(4).",
           "+01 ACTUAL-RV-1",
           "+          PIC 9(4).",
           "01 ACTUAL-RV PIC 9(4).",
           "PROCEDURE DIVISION.",
           "    STOP RUN.",
       }),
       {"I: Applied RenameNamesThatAreFujitsuKeywords (Rename data names that are Fujitsu Cobol keywords)",
        "I: Renamed all occurences of name 'ACTUAL' to 'ACTUAL-RV-1'"},
       {}},
      {"a special register the program declares itself",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "DATA DIVISION.",
           "WORKING-STORAGE SECTION.",
           "-01 TALLY PIC 9.",
           "+01 TALLY-RV",
           "+         PIC 9.",
           "PROCEDURE DIVISION.",
           "    STOP RUN.",
       }),
       {"I: Applied RenameNamesThatAreFujitsuKeywords (Rename data names that are Fujitsu Cobol keywords)",
        "I: Renamed all occurences of name 'TALLY' to 'TALLY-RV'"},
       {}},
      {"a special register the front end declares, which the program only uses",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "DATA DIVISION.",
           "PROCEDURE DIVISION.",
           "    MOVE 1 TO TALLY.",
           "    STOP RUN.",
       }),
       {},
       {"-lang=fsc"}},
      {"ordinary names",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "DATA DIVISION.",
           "WORKING-STORAGE SECTION.",
           "01 ACTUALLY PIC 9.",
           "PROCEDURE DIVISION.",
           "    STOP RUN.",
       }),
       {},
       {}},
  };
  // Without this switch the renaming is silent and the message lists of the cases would not match.
  QmkConvInfo = 1;
  // Each rename gives two messages, the applied rewrite and then the old and new name. TALLY shows
  // that the declaration decides: declared by the program it becomes TALLY-RV, declared by the
  // front end it stays. ACTUALLY shows that a name must equal the reserved word, not just begin
  // with it.
  for (Case& c : cases) ExpectDiff(c.what, rename, c.diff, c.options, c.messages);
}

TEST_F(Names, KeywordRenamingSettings) {
  // No line is marked, so before and after are the same text and a single rename would fail the
  // comparison.
  const ProgramDiff unchanged = Diff({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "DATA DIVISION.",
      "WORKING-STORAGE SECTION.",
      "01 ACTUAL PIC 9(4).",
      "PROCEDURE DIVISION.",
      "    STOP RUN.",
  });
  // No target dialect: nothing is a keyword.
  RenameKeyword none;
  // A default-constructed instance has no dialect, so even ACTUAL, which the Fujitsu instance
  // renames, is left alone.
  ExpectDiff("dialect 0", none, unchanged);
  // ACTUAL is no reserved word of ANSI-74.
  RenameKeyword ansi74("R", "R", QMK_DIALECT_ANSI74, "-RV");
  // The same suffix as in the Fujitsu instance, so the dialect alone makes the difference.
  ExpectDiff("a dialect that lacks the word", ansi74, unchanged);
  // An empty suffix asks for the name itself, which is taken.
  RenameKeyword empty("R", "R", QMK_DIALECT_FSC, "");
  // The number comes from the same search for a free name that gave ACTUAL-RV-1 above: the first
  // candidate, ACTUAL, is held by the item itself, so the next one is ACTUAL-1.
  ExpectDiff("an empty suffix", empty,
             Diff({
                 "IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "DATA DIVISION.",
                 "WORKING-STORAGE SECTION.",
                 "-01 ACTUAL PIC 9(4).",
                 "+01 ACTUAL-1",
                 "+          PIC 9(4).",
                 "PROCEDURE DIVISION.",
                 "    STOP RUN.",
             }));
}

TEST_F(Names, LongNamesAreCutToThirtyCharacters) {
  // A name is first cut to 30 characters; if the result is taken, it is cut to 28 and a hyphen and
  // a digit follow, which makes 30 again. CUSTOMER-BALANCE-AMOUNT-IN-CENTS-A would become
  // CUSTOMER-BALANCE-AMOUNT-IN-CEN, which the name ending in CEN--C has already received, so it
  // becomes CUSTOMER-BALANCE-AMOUNT-IN-C-1. The one ending in CENTS-B finds that taken too and
  // gets -2.
  ShortenLongNames shorten;
  // The front end reports the long names and keeps them.
  parseMustBeClean_ = false;
  QmkConvInfo = 1;
  // A shorter name leaves blanks behind it, so the text that follows stays on its line and in its
  // column: 34 characters become 30 and four blanks are added. The name ending in DOLLA collides
  // with a declared item of exactly 30 characters, which is itself short enough to stay.
  ExpectDiff("names above 30 characters, made unique",
             shorten,
             Diff({
                 "IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "DATA DIVISION.",
                 "WORKING-STORAGE SECTION.",
                 "-01 CUSTOMER-BALANCE-AMOUNT-IN-CENTS-A PIC 9.",
                 "+01 CUSTOMER-BALANCE-AMOUNT-IN-C-1     PIC 9.",
                 "-01 CUSTOMER-BALANCE-AMOUNT-IN-CENTS-B PIC 9.",
                 "+01 CUSTOMER-BALANCE-AMOUNT-IN-C-2     PIC 9.",
                 "-01 CUSTOMER-BALANCE-AMOUNT-IN-CEN--C PIC 9.",
                 "+01 CUSTOMER-BALANCE-AMOUNT-IN-CEN    PIC 9.",
                 "01 CUSTOMER-BALANCE-AMOUNT-IN-DOL PIC 9.",
                 "-01 CUSTOMER-BALANCE-AMOUNT-IN-DOLLA PIC 9.",
                 "+01 CUSTOMER-BALANCE-AMOUNT-IN-D-1   PIC 9.",
                 "PROCEDURE DIVISION.",
                 "MAIN.",
                 "-    MOVE 1 TO CUSTOMER-BALANCE-AMOUNT-IN-CENTS-B.",
                 "+    MOVE 1 TO CUSTOMER-BALANCE-AMOUNT-IN-C-2    .",
                 "    STOP RUN.",
             }),
             {},
             {
                 // The symbol table in name order: the name whose 30th
                 // character is a hyphen comes first and loses its hyphens.
                 "I: Applied ShortenLongNames (Rename names that are longer than 30 characters to shorter but still "
                 "unique names.)",
                 "I: Shorten all occurences of name 'CUSTOMER-BALANCE-AMOUNT-IN-CEN--C' to "
                 "'CUSTOMER-BALANCE-AMOUNT-IN-CEN'",
                 "I: Applied ShortenLongNames (Rename names that are longer than 30 characters to shorter but still "
                 "unique names.)",
                 "I: Shorten all occurences of name 'CUSTOMER-BALANCE-AMOUNT-IN-CENTS-A' to "
                 "'CUSTOMER-BALANCE-AMOUNT-IN-C-1'",
                 "I: Applied ShortenLongNames (Rename names that are longer than 30 characters to shorter but still "
                 "unique names.)",
                 "I: Shorten all occurences of name 'CUSTOMER-BALANCE-AMOUNT-IN-CENTS-B' to "
                 "'CUSTOMER-BALANCE-AMOUNT-IN-C-2'",
                 "I: Applied ShortenLongNames (Rename names that are longer than 30 characters to shorter but still "
                 "unique names.)",
                 "I: Shorten all occurences of name 'CUSTOMER-BALANCE-AMOUNT-IN-DOLLA' to "
                 "'CUSTOMER-BALANCE-AMOUNT-IN-D-1'",
             });
}

// No link binds the words of text the parse refused to the names they
// spell; the shortening renames them too, in any case of letters, within the
// program whose name they spell, so that no reference is left naming a name
// that is gone.
TEST_F(Names, LongNamesInRefusedTextAreCutToo) {
  // A hyphen left at the end of a cut name is dropped. In SHOW-THE-STATUS-OF-THE-MASTER-FILE the
  // 30th character is the hyphen in front of FILE, so the new name has 29 characters and five
  // blanks fill the place of the old 34.
  ShortenLongNames shorten;
  // Each program of the table holds refused text on purpose, so the parse has to be allowed to
  // report errors.
  parseMustBeClean_ = false;
  struct Case {
    const char* what;
    ProgramDiff diff;
  } cases[] = {
      {"the words of an error node (a PERFORM whose UNTIL phrase is refused)",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "DATA DIVISION.",
           "WORKING-STORAGE SECTION.",
           "01 I PIC 99.",
           "PROCEDURE DIVISION.",
           "MAIN.",
           "-    PERFORM SHOW-THE-STATUS-OF-THE-MASTER-FILE",
           "-       thru show-the-status-of-the-master-file",
           "+    PERFORM SHOW-THE-STATUS-OF-THE-MASTER     ",
           "+       thru SHOW-THE-STATUS-OF-THE-MASTER     ",
           "       VARYING I FROM 1 BY 1",
           "       UNTIL I IS GREATER THAN OR IS EQUAL TO 3",
           "    STOP RUN.",
           "-SHOW-THE-STATUS-OF-THE-MASTER-FILE.",
           "+SHOW-THE-STATUS-OF-THE-MASTER     .",
           "    DISPLAY I.",
       })},
      {"the words of a clause given twice",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "ENVIRONMENT DIVISION.",
           "INPUT-OUTPUT SECTION.",
           "FILE-CONTROL.",
           "    SELECT F1 ASSIGN TO \"F1.DAT\"",
           "-        FILE STATUS IS STATUS-OF-THE-CUSTOMER-MASTER-FILE",
           "-        FILE STATUS IS STATUS-OF-THE-CUSTOMER-MASTER-FILE.",
           "+        FILE STATUS IS STATUS-OF-THE-CUSTOMER-MASTER",
           "+        FILE STATUS IS STATUS-OF-THE-CUSTOMER-MASTER     .",
           "DATA DIVISION.",
           "FILE SECTION.",
           "FD F1.",
           "01 R1 PIC X(10).",
           "WORKING-STORAGE SECTION.",
           "-01 STATUS-OF-THE-CUSTOMER-MASTER-FILE PIC XX.",
           "+01 STATUS-OF-THE-CUSTOMER-MASTER      PIC XX.",
           "PROCEDURE DIVISION.",
           "    STOP RUN.",
       })},
      {"each program's words take its own program's new name",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "DATA DIVISION.",
           "WORKING-STORAGE SECTION.",
           "-01 NUMBER-OF-LINES-PRINTED-ON-A-PAGE PIC 99.",
           "+01 NUMBER-OF-LINES-PRINTED-ON-A-1    PIC 99.",
           "01 NUMBER-OF-LINES-PRINTED-ON-A-P PIC 99.",
           "PROCEDURE DIVISION.",
           "MAIN.",
           "-    PERFORM VARYING NUMBER-OF-LINES-PRINTED-ON-A-PAGE FROM 1 BY 1",
           "-      UNTIL NUMBER-OF-LINES-PRINTED-ON-A-PAGE IS GREATER THAN",
           "+    PERFORM VARYING NUMBER-OF-LINES-PRINTED-ON-A-1    FROM 1 BY 1",
           "+      UNTIL NUMBER-OF-LINES-PRINTED-ON-A-1    IS GREATER THAN",
           "         OR IS EQUAL TO 3",
           "    END-PERFORM",
           "    STOP RUN.",
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P2.",
           "DATA DIVISION.",
           "WORKING-STORAGE SECTION.",
           "-01 NUMBER-OF-LINES-PRINTED-ON-A-PAGE PIC 99.",
           "+01 NUMBER-OF-LINES-PRINTED-ON-A-P    PIC 99.",
           "PROCEDURE DIVISION.",
           "MAIN.",
           "-    PERFORM VARYING NUMBER-OF-LINES-PRINTED-ON-A-PAGE FROM 1 BY 1",
           "-      UNTIL number-of-lines-printed-on-a-page IS GREATER THAN",
           "+    PERFORM VARYING NUMBER-OF-LINES-PRINTED-ON-A-P    FROM 1 BY 1",
           "+      UNTIL NUMBER-OF-LINES-PRINTED-ON-A-P    IS GREATER THAN",
           "         OR IS EQUAL TO 3",
           "    END-PERFORM",
           "    STOP RUN.",
           "END PROGRAM P2.",
           "END PROGRAM P1.",
       })},
  };
  // In the third case P2 is nested in P1 and both declare the same long name. P1 also declares
  // NUMBER-OF-LINES-PRINTED-ON-A-P, the plain cut, so its item gets the form with -1; P2 does not,
  // so its item takes the plain cut. A single new name for the whole file would break one of the
  // two. Words written in small letters come out in the capitals of the new name.
  for (const Case& c : cases) ExpectDiff(c.what, shorten, c.diff);
}

// Only the name of something the program defines is shortened. A long word
// that names nothing stays as written: cut, refused text read as one word
// would compute another value, a number of more than 30 digits would lose
// digits. A GLOBAL item named in a nested program is the outer program's:
// its uses there are shortened with it.
TEST_F(Names, OnlyNamesOfDefinitionsAreCut) {
  // The expression without blanks has 31 characters. Cut to 30 it would end in WS-OVERT*6 instead
  // of WS-OVERT*60, and with the values declared here 7*60+30+2*60 = 570 would turn into
  // 7*60+30+2*6 = 462.
  ShortenLongNames shorten;
  parseMustBeClean_ = false;
  struct Case {
    const char* what;
    ProgramDiff diff;
  } cases[] = {
      {"an expression written without blanks, and a number of 31 digits",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "DATA DIVISION.",
           "WORKING-STORAGE SECTION.",
           "01 WS-HOURS PIC 99 VALUE 7.",
           "01 WS-MINS PIC 99 VALUE 30.",
           "01 WS-OVERT PIC 99 VALUE 2.",
           "01 WS-SHIFT PIC 9(4).",
           "01 WS-BIG PIC 9(18).",
           "PROCEDURE DIVISION.",
           "MAIN.",
           "    COMPUTE WS-SHIFT = WS-HOURS*60+WS-MINS+WS-OVERT*60.",
           "    MOVE 9999999999999999999999999999999 TO WS-BIG.",
           "    STOP RUN.",
       })},
      {"a GLOBAL item named in a nested program",
       Diff({
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P1.",
           "DATA DIVISION.",
           "WORKING-STORAGE SECTION.",
           "-01 TOTAL-MINUTES-OF-THE-WHOLE-SHIFT PIC 9(4) GLOBAL.",
           "+01 TOTAL-MINUTES-OF-THE-WHOLE-SHI   PIC 9(4) GLOBAL.",
           "PROCEDURE DIVISION.",
           "MAIN.",
           "    STOP RUN.",
           "IDENTIFICATION DIVISION.",
           "PROGRAM-ID. P2.",
           "PROCEDURE DIVISION.",
           "MAIN.",
           "-    DISPLAY TOTAL-MINUTES-OF-THE-WHOLE-SHIFT.",
           "+    DISPLAY TOTAL-MINUTES-OF-THE-WHOLE-SHI  .",
           "    EXIT PROGRAM.",
           "END PROGRAM P2.",
           "END PROGRAM P1.",
       })},
  };
  // P2 in the second case has no DATA DIVISION, so the name in its DISPLAY can only mean the item
  // of P1. Were that use missed, it would refer to a name that no longer exists.
  for (const Case& c : cases) ExpectDiff(c.what, shorten, c.diff);
}

TEST_F(Names, FindOnlyReportsWithoutRenaming) {
  RenameKeyword rename = FujitsuKeywords();
  Parse(Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "DATA DIVISION.",
      "WORKING-STORAGE SECTION.",
      "01 ACTUAL PIC 9(4).",
      "PROCEDURE DIVISION.",
      "    STOP RUN.",
  }));
  QmkConvInfo = 1;
  // Mode 0 only looks for matches; mode 1 further down does the renaming on the same tree.
  EXPECT_EQ(Apply(rename, 0), 0);
  // Find-only says Found where a renaming pass says Applied, and there is no second message
  // because no new name was given.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"I: Found RenameNamesThatAreFujitsuKeywords (Rename data names "
                                                     "that are Fujitsu Cobol keywords)"});
  // The definition is still reached under its old name, so the first pass left the symbol table
  // alone.
  EXPECT_NE(Def("ACTUAL"), nullptr);
  // Without conv-info the match is counted and nothing is said.
  QmkConvInfo = 0;
  EXPECT_EQ(Apply(rename, 1), 0);
  // The Found message of the first pass is not in this list either, so it holds only what came
  // after the earlier check.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  // One match from the find-only pass and one from the renaming pass: the count runs on between
  // passes and does not depend on conv-info.
  EXPECT_EQ(Matches(rename), 2);
  // The silent pass did rename: the symbol table now knows the item by its new name.
  EXPECT_NE(Def("ACTUAL-RV"), nullptr);
}

}  // namespace

namespace {

// Covers the third renaming rewrite, which puts Q- in front of a name instead of a suffix behind
// it.
class DigitNames : public NormalizeTest {};

TEST_F(DigitNames, NamesOfDigitsGetQ) {
  RenameNamesWithDigitsOnly digits;
  // Section and paragraph names count as digits only even with a hyphen inside, as in 12-34, while
  // the letter in A100 keeps that name as it is. The PERFORM changes together with its paragraph,
  // otherwise it would refer to a name that is gone. Q-00 fills columns 0 to 3 and SECTION starts
  // at column 4, so without the line break the two words would run together.
  ExpectDiff("names of digits", digits,
             Diff({
                 "IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "DATA DIVISION.",
                 "PROCEDURE DIVISION.",
                 // A longer name reaching the column of SECTION does not
                 // join it.
                 "-00  SECTION.",
                 "+Q-00",
                 "+    SECTION.",
                 "-100.",
                 "+Q-100",
                 "+   .",
                 "-    PERFORM 12-34.",
                 "+    PERFORM Q-12-34",
                 "+                 .",
                 "-12-34.",
                 "+Q-12-34",
                 "+     .",
                 "    STOP RUN.",
                 "A100.",
                 "    STOP RUN.",
             }),
             {"-lang=mf"});
}

}  // namespace
