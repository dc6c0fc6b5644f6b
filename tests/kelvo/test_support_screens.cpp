// Compressed screen descriptions recognised, screen entries built from data
// items with the rewrites of their uses, screen positions raised by one; the
// stub paragraph for undefined procedure names and the EVALUATE TRUE
// builders.
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_procedures.h"
#include "qmk/expr_walk.h"
#include "tests/kelvo/support_fixture.h"

namespace {

// Runs the screen, stub and EVALUATE builders on small COBOL programs and compares what they leave
// behind with expected text. The tests parse a program into a tree, pick nodes by item name or
// node type, call a builder, and then check the printed source, the uses linked to a definition or
// the items added to storage. The builders change the tree they work on, so a check depends on the
// calls before it. The screen tests share one source text but parse it afresh, so rewrites do not
// carry over from one test to another.
class Screens : public KelvoSupportTest {};

const Lines kScreens = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. SCREENS.",
    "DATA DIVISION.",
    "WORKING-STORAGE SECTION.",
    "01 SCR1.",
    "   05 C1 PIC 99 COMP VALUE 1.",
    "   05 C2 PIC 99 COMP VALUE 10.",
    "   05 C3 PIC 99 COMP VALUE ZERO.",
    "   05 T PIC X(5) VALUE \"HELLO\".",
    "01 SCR-COMP5.",
    "   05 D1 PIC 99 COMP VALUE 1.",
    "   05 D2 PIC 99 COMP-5 VALUE 10.",
    "   05 D3 PIC 99 COMP VALUE 20.",
    "01 SCR-TWO.",
    "   05 E1 PIC 99 COMP VALUE 1.",
    "   05 E2 PIC 99 COMP VALUE 2.",
    "01 SCR-NESTED.",
    "   05 INNER.",
    "      10 FILLER PIC 99 COMP VALUE 16.",
    "      10 FILLER PIC 99 COMP VALUE 9.",
    "      10 FILLER PIC 99 COMP VALUE 4.",
    "   05 FILLER PIC X(3) VALUE \"ABC\".",
    "01 SCR-TEXT-CODE.",
    "   05 F1 PIC X COMP VALUE \"A\".",
    "   05 F2 PIC 99 COMP VALUE 2.",
    "   05 F3 PIC 99 COMP VALUE 3.",
    "01 SCR-UNSHOWN.",
    "   05 G1 PIC 99 COMP VALUE 1.",
    "   05 G2 PIC 99 COMP VALUE 2.",
    "   05 G3 PIC 99 COMP VALUE 3.",
    "01 WS-MENU.",
    "   05 WS-TITLE PIC X(8) VALUE \"AB\".",
    "   05 WS-NAME PIC X(8).",
    "   05 BLANKS PIC X(3) VALUE SPACE.",
    "   05 NUM PIC 99 VALUE ZERO.",
    "   05 HEX PIC X(4) VALUE X\"1B5B\".",
    "   05 QUOTED PIC X(6) VALUE 'A\"B'.",
    "   05 ALL-STARS PIC X(4) VALUE ALL \"*\".",
    "   05 ALL-AB PIC X(5) VALUE ALL \"AB\".",
    "   05 NOPIC VALUE \"XY\".",
    "01 COL-VAR PIC 99.",
    "01 LINE-VAR PIC 99.",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    DISPLAY SCR1 SCR-COMP5 SCR-TWO SCR-NESTED SCR-TEXT-CODE.",
    "    DISPLAY C1.",
    "    DISPLAY WS-MENU LINE 5 COLUMN COL-VAR.",
    "    ACCEPT WS-MENU LINE LINE-VAR COLUMN COL-VAR.",
    "    DISPLAY WS-MENU WITH NO ADVANCING.",
    "    DISPLAY WS-MENU LINE 0 COLUMN 0.",
    "    STOP RUN.",
});

// The two answers differ on purpose. The group query looks at the layout, three leading COMP items
// with numeric values, so INNER (16, 9, 4) passes it at level 05. The description query also wants
// a level 01 item that is displayed, which is why INNER and SCR-UNSHOWN get 1 from the first and 0
// from the second.
TEST_F(Screens, CompressedScreenDescriptions) {
  Parse(kScreens);
  const struct Case {
    const char* item;
    int description;
    int group;
  } cases[] = {
      {"SCR1", 1, 1},
      {"SCR-COMP5", 0, 0},       // COMP-5 is no control code
      {"SCR-TWO", 0, 0},         // two elementary items
      {"SCR-NESTED", 1, 1},      // the count enters INNER
      {"SCR-TEXT-CODE", 0, 0},   // a text VALUE is no control code
      {"SCR-UNSHOWN", 0, 1},     // never displayed
      {"INNER", 0, 1},           // level 05
      {"WS-MENU", 0, 0},
      {"C1", 0, 0},              // elementary
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCompressedScreenDescription(Def(c.item)), c.description) << c.item;
    EXPECT_EQ(IsCompressedScreenGroup(Def(c.item)), c.group) << c.item;
  }
  // Control codes: VALUE ZERO counts as 0; FILLER items too.
  EXPECT_EQ(IsCompItemWithValue(Def("C3")), 1);
  EXPECT_EQ(GetItemIntValue(Def("C3")), 0);
  EXPECT_EQ(GetItemIntValue(Def("C2")), 10);
  // A FILLER cannot be looked up by name, so the search starts two nodes above the name INNER and
  // takes the first FILLER below that point, the one with VALUE 16.
  QmkExpr* filler = First("EX_FILLER", Def("INNER")->Parent()->Parent());
  EXPECT_EQ(IsCompItemWithValue(filler), 1);
  EXPECT_EQ(GetItemIntValue(filler), 16);
  // Four ways to miss: D2 is COMP-5, F1 has a text value, T is not COMP, and SCR1 is a group
  // without a value of its own.
  for (const char* item : {"D2", "F1", "T", "SCR1"}) EXPECT_EQ(IsCompItemWithValue(Def(item)), 0) << item;
  EXPECT_EQ(IsCompItemWithValue(First("STMT_STOP")), 0);
  EXPECT_EQ(GetItemIntValue(First("STMT_STOP")), 0);
  // A node that is no data item yields 0, but an item whose VALUE is text ends in a fatal error.
  // Ask IsCompItemWithValue first; it answers 0 for F1 without failing.
  ExpectFatal(Fatal([&] { GetItemIntValue(Def("F1")); }), "Error in: PPQmkIntNumConst");
  // With its level number removed, SCR1 makes the query fail instead of answering 0. This stays
  // the last check because it leaves the tree damaged.
  ExpectFatal(Fatal([&] {
                DelAndDestroy(Def("SCR1")->Parent()->Args(DD_LEVEL));
                IsCompressedScreenDescription(Def("SCR1"));
              }),
              "Error in: PPQmkIntNumConst");
}

// An item with a VALUE gives an entry with the value alone, padded to the item's length: "AB" in
// PIC X(8) gets six blanks, and ALL "AB" in PIC X(5) is cut to ABABA. Without a VALUE the picture
// is kept. The level is carried over and the prefix WS- dropped, so WS-TITLE becomes TITLE, while
// BLANKS collides with the data item itself and gets a suffix.
TEST_F(Screens, EntriesOfItems) {
  Parse(kScreens);
  const struct Case {
    const char* item;
    int asFiller;
    const char* text;
  } cases[] = {
      {"WS-TITLE", 0, "05 TITLE VALUE \"AB      \".\n"},
      {"WS-NAME", 0, "05 NAME PIC X(8).\n"},
      // Screen names are unique in the program.
      {"BLANKS", 0, "05 BLANKS-1 VALUE \"   \".\n"},
      // ZERO and ALL fill the item with their characters.
      {"NUM", 0, "05 NUM-1 VALUE \"00\".\n"},
      // Not one plain quoted text: the literal as written.
      {"HEX", 0, "05 HEX-1 VALUE X\"1B5B\".\n"},
      {"QUOTED", 0, "05 QUOTED-1 VALUE 'A\"B'.\n"},
      {"ALL-STARS", 0, "05 ALL-STARS-1 VALUE \"****\".\n"},
      {"ALL-AB", 0, "05 ALL-AB-1 VALUE \"ABABA\".\n"},
      {"NOPIC", 0, "05 NOPIC-1 VALUE \"XY\".\n"},
      {"T", 1, "05 FILLER VALUE \"HELLO\".\n"},
      {"WS-NAME", 1, "05 FILLER PIC X(8).\n"},
      // One byte long.
      {"C1", 1, "05 FILLER VALUE \" \".\n"},
  };
  for (const Case& c : cases) {
    QmkExpr* holder = CreateScreenEntriesForGroup(Def(c.item), c.asFiller);
    EXPECT_EQ(holder->Oper(), DECL_SCRD);
    EXPECT_EQ(Text(holder), c.text) << c.item;
  }
  EXPECT_EQ(Text(CreateSCRD(1, "", nullptr, nullptr, nullptr)), "01 FILLER.\n");
  // The arguments after the level and name are the picture, the value and the list of subordinate
  // entries; a null one prints nothing. The nested entry is handed over inside a DECL_DD_LIST and
  // is printed indented below its parent.
  QmkExpr* scrd = CreateSCRD(3, "S", new QmkExprOper(SCRD_PICTURE, new QmkCharString("X(2)")), nullptr,
                             new QmkExprOper(DECL_DD_LIST, CreateSCRD(5, "", nullptr, nullptr, nullptr)));
  EXPECT_EQ(static_cast<QmkNamedObjDef*>(scrd->Args(SCRDH_ENTRY)->Args(IX_ADIS_DATA_NAME))->category, QMK_CAT_SCREEN_NAME);
  EXPECT_EQ(Text(scrd), "03 S PIC X(2).\n           05 FILLER.\n");
}

// Creating the entry with asFiller 0 also moves the references: the links of WS-MENU drop to 0 and
// the new screen name holds the four of them, so the statements print MENU without being edited
// one by one.
TEST_F(Screens, TheUsesNameTheScreenEntry) {
  Parse(kScreens);
  QmkExpr* menu = Def("WS-MENU");
  QmkExpr* holder = CreateScreenEntriesForGroup(menu, 0);
  QmkExpr* screen = holder->Args(SCRDH_ENTRY)->Args(IX_ADIS_DATA_NAME);
  EXPECT_EQ(Str(screen->Image()), "MENU");
  EXPECT_EQ(menu->Links().Count(), 0);
  EXPECT_EQ(screen->Links().Count(), 4);
  QmkExpr* display = NextStatement(NextStatement(First("STMT_DISPLAY")));
  // Literal positions are raised in place, 5 to 6 and 0 to 1. A variable position needs a COMPUTE
  // into a work field directly before its statement, and since DISPLAY and ACCEPT share
  // FSC-COLUMN, it is computed again for the ACCEPT. The DISPLAY without a position gets none, and
  // its NO ADVANCING phrase is gone.
  EXPECT_EQ(Printed(FindAncestor(display, QmkOperPred(PARA_PROC))),
            "MAIN.\n"
            "           DISPLAY SCR1\n"
            "                   SCR-COMP5\n"
            "                   SCR-TWO\n"
            "                   SCR-NESTED\n"
            "                   SCR-TEXT-CODE.\n"
            "           DISPLAY C1.\n"
            "           COMPUTE FSC-COLUMN = COL-VAR + 1\n"
            "           DISPLAY MENU LINE 6 COLUMN FSC-COLUMN.\n"
            "           COMPUTE FSC-LINE = LINE-VAR + 1\n"
            "           COMPUTE FSC-COLUMN = COL-VAR + 1\n"
            "           ACCEPT MENU LINE FSC-LINE COLUMN FSC-COLUMN.\n"
            "           DISPLAY MENU.\n"
            "           DISPLAY MENU LINE 1 COLUMN 1.\n"
            "           STOP RUN.\n");
  EXPECT_EQ(Text(holder), "01 MENU.\n");
  // As a FILLER the uses stay.
  QmkExpr* filler = CreateScreenEntriesForGroup(Def("SCR1"), 1);
  // SCR1 appears in one DISPLAY, and a FILLER has no name that this statement could refer to, so
  // the link stays with the data item. Nothing in the tree points to the new entry, and the test
  // can delete it.
  EXPECT_EQ(Def("SCR1")->Links().Count(), 1);
  delete filler;
}

TEST_F(Screens, ScreenPositions) {
  Parse(kScreens);
  QmkExpr* display = NextStatement(NextStatement(First("STMT_DISPLAY")));
  QmkExpr* line = First("DSPL_LINE_NUMBER", display)->Args(0);
  QmkExpr* column = First("DSPL_COLUMN_NUMBER", display)->Args(0);
  IncrementScreenPosition(column, GetFscColumn);
  IncrementScreenPosition(line, GetFscLine);
  // The line is raised a second time, 5 to 6 to 7, to show that calls add up. The operand is
  // fetched again from the statement, so the test does not rely on the node in line surviving the
  // first call.
  IncrementScreenPosition(First("DSPL_LINE_NUMBER", display)->Args(0), GetFscLine);
  EXPECT_EQ(Sentence(display), "COMPUTE FSC-COLUMN = COL-VAR + 1\n       DISPLAY WS-MENU LINE 7 COLUMN FSC-COLUMN\n");
  // Nothing outside a statement list, nothing for no operand.
  QmkExpr* loose = new QmkExprOper(DSPL_LINE_NUMBER, new QmkIntNumConst(3));
  IncrementScreenPosition(loose->Args(0), GetFscLine);
  IncrementScreenPosition(nullptr, GetFscLine);
  EXPECT_EQ(loose->Args(0)->IntValue(), 3);
  delete loose;
  // The work field is requested through the function passed in, and only for a variable. The
  // column was raised first, so an FSC-LINE made by the later calls would stand behind FSC-COLUMN;
  // the literal line needed none.
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")).back(), "FSC-COLUMN");
}

class Stubs : public KelvoSupportTest {};

TEST_F(Stubs, UndefinedParagraphStub) {
  Parse(Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. STUBS.",
      "PROCEDURE DIVISION.",
      "MAIN.",
      "    STOP RUN.",
  }), {"-lang=mf"});
  // The getter takes no arguments and works from QmkCurrentExpr. A second call returns the same
  // definition, so the stub is not duplicated however many undefined names need it.
  QmkNamedObjDef* stub = GetFscUndefinedParaStub();
  EXPECT_EQ(GetFscUndefinedParaStub(), stub);
  EXPECT_EQ(stub->category, QMK_CAT_PARA_NAME);
  EXPECT_EQ(Text(CreatePerformProc(stub)), "PERFORM FSC-UNDEFINED-PARA-STUB\n");
  // FSC-END-PROG is placed between the program's own paragraphs and the stub. Control that runs
  // off the end of MAIN meets EXIT PROGRAM or STOP RUN there and cannot fall into the generated
  // section.
  EXPECT_EQ(PrintTree(),
            "       IDENTIFICATION DIVISION.\n"
            "       PROGRAM-ID. STUBS.\n"
            "       PROCEDURE DIVISION.\n"
            "       FSC-MAIN-PROG SECTION.\n"
            "       MAIN.\n"
            "           STOP RUN.\n"
            "       FSC-END-PROG SECTION.\n"
            "       FSC-END-PROG-PARA-1.\n"
            "           EXIT PROGRAM.\n"
            "           STOP RUN.\n"
            "       FSC-STUB-SECTION SECTION.\n"
            "       FSC-UNDEFINED-PARA-STUB.\n");
}

// A procedure asked for in a declarative section is a paragraph of that
// section, behind the paragraph that goes to its last paragraph, one set per
// section; one asked for elsewhere is a section after FSC-END-PROG, which in
// a procedure of DECLARATIVES only is the first after END DECLARATIVES.
TEST_F(Stubs, GeneratedProceduresInAndAfterTheDeclaratives) {
  Parse(Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. DECL.",
      "ENVIRONMENT DIVISION.",
      "INPUT-OUTPUT SECTION.",
      "FILE-CONTROL.",
      "    SELECT F ASSIGN TO \"F.DAT\".",
      "DATA DIVISION.",
      "FILE SECTION.",
      "FD F.",
      "01 F-REC PIC X.",
      "PROCEDURE DIVISION.",
      "DECLARATIVES.",
      "D1 SECTION.",
      "    USE AFTER ERROR PROCEDURE ON INPUT.",
      "D1-P.",
      "    DISPLAY \"D1\".",
      "D2 SECTION.",
      "    USE AFTER ERROR PROCEDURE ON OUTPUT.",
      "D2-P.",
      "    DISPLAY \"D2\".",
      "END DECLARATIVES.",
  }));
  // QmkCurrentExpr decides which section a stub belongs to. The test points it into D1, then into
  // D2, and has to restore it before asking for FSC-OUT, which is expected outside the
  // declaratives.
  QmkExpr* program = QmkCurrentExpr;
  QmkExpr* inD1 = First("STMT_DISPLAY");
  QmkExpr* inD2 = First("STMT_DISPLAY", Def("D2-P")->Parent());
  QmkCurrentExpr = inD1;
  QmkNamedObjDef* stub = GetFscUndefinedParaStub();
  EXPECT_EQ(GetFscUndefinedParaStub(), stub);
  EXPECT_EQ(KelvoDeclarativeSectionOf(stub), Def("D1")->Parent());
  // D1 already has its FSC-DECL-END and FSC-DECL-EXIT pair from the stub, so FSC-P goes between
  // them, behind the stub. The GO TO carries normal flow past both generated paragraphs, which are
  // then reached by PERFORM.
  EXPECT_EQ(Text(CreatePerformProc(KelvoAddPerformedProcedure(inD1, CreateStmtList(CreateStopRun()), "FSC-P", ""))),
            "PERFORM FSC-P\n");
  QmkCurrentExpr = inD2;
  EXPECT_NE(GetFscUndefinedParaStub(), stub);
  QmkCurrentExpr = program;
  EXPECT_EQ(Text(CreatePerformProc(KelvoAddPerformedProcedure(nullptr, nullptr, "FSC-OUT", ""))), "PERFORM FSC-OUT\n");
  EXPECT_EQ(PrintTree(),
            "       IDENTIFICATION DIVISION.\n"
            "       PROGRAM-ID. DECL.\n"
            "       ENVIRONMENT DIVISION.\n"
            "       INPUT-OUTPUT SECTION.\n"
            "       FILE-CONTROL.\n"
            "           SELECT F\n"
            "             ASSIGN TO \"F.DAT\".\n"
            "       DATA DIVISION.\n"
            "       FILE SECTION.\n"
            "       FD  F.\n"
            "       01  F-REC                          PIC X.\n"
            "       PROCEDURE DIVISION.\n"
            "       DECLARATIVES.\n"
            "       D1 SECTION.\n"
            "           USE AFTER STANDARD ERROR PROCEDURE ON INPUT.\n"
            "       D1-P.\n"
            "           DISPLAY \"D1\".\n"
            "       FSC-DECL-END.\n"
            "           GO TO FSC-DECL-EXIT.\n"
            "       FSC-UNDEFINED-PARA-STUB.\n"
            "\n"
            "       FSC-P.\n"
            "           STOP RUN.\n"
            "       FSC-DECL-EXIT.\n"
            "           EXIT.\n"
            "       D2 SECTION.\n"
            "           USE AFTER STANDARD ERROR PROCEDURE ON OUTPUT.\n"
            "       D2-P.\n"
            "           DISPLAY \"D2\".\n"
            "       FSC-DECL-END-1.\n"
            "           GO TO FSC-DECL-EXIT-1.\n"
            "       FSC-UNDEFINED-PARA-STUB-1.\n"
            "\n"
            "       FSC-DECL-EXIT-1.\n"
            "           EXIT.\n"
            "       END DECLARATIVES.\n"
            "       FSC-END-PROG SECTION.\n"
            "       FSC-END-PROG-PARA-1.\n"
            "           EXIT PROGRAM.\n"
            "           STOP RUN.\n"
            "       FSC-OUT SECTION.\n");
}

TEST_F(Stubs, EvaluateTrue) {
  Parse(Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. EVAL.",
      "DATA DIVISION.",
      "WORKING-STORAGE SECTION.",
      "01 X PIC 99.",
      "01 S PIC XX.",
      "PROCEDURE DIVISION.",
      "    STOP RUN.",
  }));
  auto use = [&](const char* name) { return ShortestNameExpr(Def(name)); };
  auto stop = [] { return CreateStmtList(CreateStopRun()); };
  const int uses = Def("X")->Links().Count();
  EXPECT_EQ(Text(CreateWhenAnyOfInts(stop(), use("X"), 5, -1, -1)), "WHEN X = 5\n           STOP RUN\n");
  QmkExpr* three = CreateWhenAnyOfInts(stop(), use("X"), 0, 1, 2);
  // One reference to X is passed in, yet three comparisons need three, so the builder links two
  // more. The WHEN printed before this no longer counts, which shows that Text gives up the tree
  // it prints; checks on a node therefore come before Text.
  EXPECT_EQ(Def("X")->Links().Count(), uses + 3);
  EXPECT_EQ(Text(three), "WHEN X = 0 OR X = 1 OR X = 2\n           STOP RUN\n");
  // A value of -1 leaves its comparison out, also between two used values, while 0 is compared
  // like other numbers. Without a statement list the WHEN is printed with no body.
  EXPECT_EQ(Text(CreateWhenAnyOfInts(nullptr, use("X"), 7, -1, 9)), "WHEN X = 7 OR X = 9\n");
  EXPECT_EQ(Text(CreateWhenAnyOfStrings(stop(), use("S"), "39", "90", "")), "WHEN S = \"39\" OR S = \"90\"\n           STOP RUN\n");
  EXPECT_EQ(Text(CreateWhenOther(stop())), "WHEN OTHER\n           STOP RUN\n");
  QmkExpr* evaluate = CreateEvaluateTrue(CreateWhenAnyOfInts(stop(), use("X"), 1, -1, -1), nullptr,
                                         CreateWhenAnyOfStrings(nullptr, use("S"), "AB", "", ""), CreateWhenOther(stop()));
  // The null argument is skipped, which leaves two ordinary blocks. The WHEN OTHER passed last
  // goes to a slot of its own and is not counted among them.
  EXPECT_EQ(evaluate->Args(EVAL_WHEN_BLOCKS)->ArgCount(), 2);
  EXPECT_EQ(evaluate->Args(EVAL_WHEN_OTHER)->Oper(), EX_EVAL_WHEN_OTHER);
  EXPECT_EQ(Text(evaluate),
            "EVALUATE TRUE\n"
            "       WHEN X = 1\n"
            "           STOP RUN\n"
            "       WHEN S = \"AB\"\n"
            "       WHEN OTHER\n"
            "           STOP RUN\n"
            "       END-EVALUATE\n");
  // A WHEN OTHER before the last block stays among the blocks.
  QmkExpr* early = CreateEvaluateTrue(CreateWhenOther(stop()), CreateWhenAnyOfInts(stop(), use("X"), 1, -1, -1));
  EXPECT_EQ(early->Args(EVAL_WHEN_BLOCKS)->ArgCount(), 2);
  // An unused WHEN OTHER slot holds a NULL_NODE, not a null pointer, so it is tested by its
  // operator.
  EXPECT_EQ(early->Args(EVAL_WHEN_OTHER)->Oper(), NULL_NODE);
  delete early;
}

}  // namespace
