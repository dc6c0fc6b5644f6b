// Statement, expression and data-entry builders, checked by printing them
// from the templates; the printed program that holds one of each is accepted
// by GnuCOBOL's "cobc -fsyntax-only" (skipped when cobc is missing). Also the
// literal helpers, the redefinition peers (made once per item and program,
// not kept across files) and the checks of the builders.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/symtab.h"
#include "tests/expr_util/toolkit_support.h"

namespace {

// The program nearly every test here parses, and its names are part of the expected texts, so a
// renamed or reordered entry breaks cases far from it. Some entries serve one test: the two
// CUST-BALANCE names share their first 20 characters, MONTHS and DAYS are a fixed and a variable
// table, and the two SET statements differ in their number of destinations. The empty
// SPECIAL-NAMES paragraph is there so that a switch clause can be put into it later.
const Lines kProgram = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. BLD.",
    "ENVIRONMENT DIVISION.",
    "CONFIGURATION SECTION.",
    "SPECIAL-NAMES.",
    "INPUT-OUTPUT SECTION.",
    "FILE-CONTROL.",
    "    SELECT F1 ASSIGN TO \"F1.DAT\".",
    "DATA DIVISION.",
    "FILE SECTION.",
    "FD F1.",
    "01 R1 PIC X(80).",
    "WORKING-STORAGE SECTION.",
    "01 A PIC 9(4).",
    "01 B PIC X(10).",
    "01 C PIC X(10).",
    "01 G.",
    "   05 ORDER-TOTAL PIC S9(9) COMP.",
    "   05 CUST-BALANCE-AMOUNT-IN-CENTS PIC 9(8).",
    "   05 CUST-BALANCE-AMOUNT-IN-DOLLARS PIC 9(6).",
    "   05 FILLER PIC X.",
    "01 P USAGE POINTER.",
    "01 T.",
    "   05 MONTHS PIC 9(7) OCCURS 12 INDEXED BY MX.",
    "   05 DAYS PIC 9(3) OCCURS 1 TO 31 DEPENDING ON A.",
    "LINKAGE SECTION.",
    "01 L PIC X(10).",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    SET A B TO 1.",
    "    SET A TO B.",
    "    STOP RUN.",
});

class Builders : public ToolkitTest {
public:
  // Looks the name up in the tree parsed last, so Parse has to run first. Each call makes a new
  // use node, which belongs to the caller until a builder attaches it.
  QmkExpr* UseOf(const char* name) const { return ShortestNameExpr(Def(name)); }
  // The image carries its own delimiters: a literal printed as "L" is passed with the quotes in
  // the string.
  static QmkExpr* Str(const char* image) { return new QmkStrConst(image); }
  static QmkExpr* Int(int n) { return new QmkIntNumConst(n); }
  // The node printed from the templates, without the blanks of area A in
  // front of its first line; the node is deleted.
  static std::string Text(QmkExpr* node) {
    // Because the node is deleted here, only a detached node may be passed. A test that wants the
    // text of a node still in the tree hands over a Clone, as the redefinition tests do.
    std::string s = PrintNode(node);
    delete node;
    // The rfind from position 0 is a test for a prefix. Only the first line loses its seven
    // blanks; later lines keep theirs, which is why the expected texts have "\n       ELSE" with
    // seven blanks, and eleven in front of a nested statement.
    return s.rfind("       ", 0) == 0 ? s.substr(7) : s;
  }
};

// A builder and what it prints.
struct PrintCase {
  const char* what;
  // Run from the loop and not while the table is set up, so the cases build their nodes in table
  // order. That matters for cases that enter names in the program, since a name used by one case
  // is taken for those after it.
  std::function<QmkExpr*(Builders&)> build;
  const char* text;
};

// Each case builds one detached node from uses and definitions of the sample program and compares
// its whole printed text, line breaks and indentation included. Null arguments stand for parts
// left out, such as a missing GIVING item, a gap among the CALL parameters or an absent IF branch,
// and must leave no trace in the text.
TEST_F(Builders, StatementsPrintFromTheirTemplates) {
  Parse(kProgram);
  const PrintCase cases[] = {
      {"CALL without parameters", [](Builders&) { return CreateCallStatement("FSC-INIT", nullptr); },
       "CALL \"FSC-INIT\"\n"},
      {"CALL with a use and a literal",
       [](Builders& t) { return CreateCallStatement("P", nullptr, t.UseOf("A"), Str("\"L\"")); },
       "CALL \"P\" USING A\n                      BY CONTENT \"L\"\n"},
      {"CALL with a giving item and a gap",
       [](Builders& t) { return CreateCallStatement("P", t.UseOf("A"), nullptr, t.UseOf("B")); },
       "CALL \"P\" USING B RETURNING A\n"},
      {"CALL parameters passed BY VALUE and SPACE",
       [](Builders& t) {
         // A parameter made beforehand can have its passing mode changed before it goes into the
         // CALL. The SPACE beside it is given bare, and CreateCallStatement makes it a BY CONTENT
         // parameter itself.
         QmkExpr* p = CreateCallParam(t.UseOf("A"));
         SetCallParamType(p, EX_PT_BY_VALUE);
         return CreateCallStatement("P", nullptr, p, new QmkExprOper(FIG_SPACE));
       },
       "CALL \"P\" USING BY VALUE A\n                      BY CONTENT SPACES\n"},
      {"MOVE an integer", [](Builders& t) { return CreateMoveIntStmt(7, t.Def("A")); }, "MOVE 7 TO A\n"},
      {"MOVE LOW-VALUES", [](Builders& t) { return CreateMoveLowValues(t.Def("B")); }, "MOVE LOW-VALUES TO B\n"},
      {"MOVE SPACES", [](Builders& t) { return CreateMoveSpaces(t.Def("B")); }, "MOVE SPACES TO B\n"},
      {"COMPUTE with FUNCTION LENGTH",
       [](Builders& t) { return CreateComputeStmt(t.UseOf("A"), CreateFunctionLength(t.UseOf("B"))); },
       "COMPUTE A = FUNCTION LENGTH (B)\n"},
      {"MOVE FUNCTION LOWER-CASE",
       [](Builders& t) { return CreateMoveStmt(CreateFunctionLowerCase(t.UseOf("B")), t.UseOf("C")); },
       "MOVE FUNCTION LOWER-CASE (B) TO C\n"},
      {"ADD", [](Builders& t) { return CreateAddIntStmt(1, t.Def("A")); }, "ADD 1 TO A\n"},
      {"SUBTRACT", [](Builders& t) { return CreateSubtractIntStmt(2, t.Def("A")); }, "SUBTRACT 2 FROM A\n"},
      {"IF with ELSE",
       [](Builders& t) {
         return CreateIfStmt(CreateNotZeroCond(t.UseOf("A")), CreateStmtList(CreateMoveSpaces(t.Def("B"))),
                             CreateStmtList(CreateStopRun()));
       },
       "IF A NOT = 0\n           MOVE SPACES TO B\n       ELSE\n           STOP RUN\n       END-IF\n"},
      {"IF with an else branch only",
       [](Builders& t) { return CreateIfStmt(CreateNotZeroCond(t.UseOf("A")), nullptr, CreateStmtList(CreateStopRun())); },
       "IF A NOT = 0\n       ELSE\n           STOP RUN\n       END-IF\n"},
      {"PERFORM a paragraph", [](Builders& t) { return CreatePerformProc(t.Def("MAIN")); }, "PERFORM MAIN\n"},
      {"PERFORM TIMES",
       [](Builders& t) { return CreatePerformTimes(Int(3), CreateStmtList(CreateAddIntStmt(1, t.Def("A")))); },
       "PERFORM 3 TIMES\n           ADD 1 TO A\n       END-PERFORM\n"},
      {"PERFORM UNTIL",
       [](Builders& t) {
         return CreatePerformUntil(CreateNotZeroCond(t.UseOf("A")), CreateStmtList(CreateWriteStmt(t.Def("R1"))));
       },
       "PERFORM UNTIL A NOT = 0\n           WRITE R1\n       END-PERFORM\n"},
      {"PERFORM VARYING",
       [](Builders& t) {
         // The control item is given as a definition and the limit as a use. The builder supplies
         // the rest: start at 1, step by 1, and stop once the item is greater than the limit, so a
         // limit of 5 runs the body for 1 to 5.
         return CreatePerformVarying(t.Def("A"), t.UseOf("B"), CreateStmtList(CreateWriteStmt(t.Def("R1"))));
       },
       "PERFORM VARYING A FROM 1 BY 1 UNTIL A > B\n           WRITE R1\n       END-PERFORM\n"},
      {"EVALUATE with the first and third block",
       [](Builders& t) {
         // The null between the two WHEN blocks is skipped, so callers can pass optional blocks
         // without filtering them first.
         return CreateEvaluateStmt(t.UseOf("A"), CreateEvaluateWhenInt(1, CreateStmtList(CreateCloseStmt(t.Def("F1")))),
                                   nullptr, CreateEvaluateWhenInt(2, CreateStmtList(CreateStopRun())));
       },
       "EVALUATE A\n       WHEN 1\n           CLOSE F1\n       WHEN 2\n           STOP RUN\n       END-EVALUATE\n"},
      {"ACCEPT FROM", [](Builders& t) { return CreateAcceptStmt(t.UseOf("A"), new QmkExprOper(ACCP_DATE)); },
       "ACCEPT A FROM DATE\n       END-ACCEPT\n"},
      {"SET ADDRESS", [](Builders& t) { return CreateSetAddress(t.UseOf("L"), t.UseOf("P")); },
       "SET ADDRESS OF L TO P\n"},
      {"reference modification", [](Builders& t) { return CreateRefModInts(t.Def("B"), 3, 5); }, "B (3 : 5)\n"},
      {"reference modification to the end",
       [](Builders& t) { return CreateRefModIntFrom(t.Def("B"), 3, new QmkNullExpr); }, "B (3 : )\n"},
      {"reference modification by expressions",
       [](Builders& t) { return CreateRefModIntLen(t.Def("B"), t.UseOf("A"), 1); }, "B (A : 1)\n"},
  };
  for (const PrintCase& c : cases) EXPECT_EQ(Text(c.build(*this)), c.text) << c.what;
  // An IF without both branches gives no statement, and the condition is then not taken over. It
  // still belongs to the caller, who has to delete it.
  QmkExpr* cond = CreateNotZeroCond(Int(1));
  EXPECT_EQ(CreateIfStmt(cond, nullptr, nullptr), nullptr);
  delete cond;
}

TEST_F(Builders, PartsOfBuiltNodes) {
  Parse(kProgram);
  // Integers of the reference modification.
  QmkExpr* refMod = CreateRefModInts(Def("B"), 3, 5);
  EXPECT_EQ(std::string(refMod->Args(REFMOD_FROM)->Image().c_str()), "3");
  EXPECT_EQ(refMod->Args(REFMOD_LENGTH)->IntValue(), 5);
  // The builder was given the definition of B, yet the slot holds a use that leads back to it.
  // Definitions passed to the builders are not moved out of their data entries.
  EXPECT_EQ(GetDefForUse(refMod->Args(REFMOD_WHAT)), Def("B"));
  EXPECT_EQ(refMod->OriginState(), 0);
  delete refMod;
  // Call parameters: one already made is kept; a literal by content; a
  // reference modification by reference without a written phrase.
  QmkExpr* param = CreateCallParam(UseOf("A"));
  // Since a finished parameter comes back as it is, CreateCallStatement can take plain expressions
  // and prepared parameters side by side without wrapping any of them twice.
  EXPECT_EQ(CreateCallParam(param), param);
  // Two kinds of emptiness occur here: the unwritten phrase is a NULL_NODE in its slot, while the
  // size slot is a null pointer. Code that reads these slots has to tell them apart. The mode is
  // BY REFERENCE although no phrase is written, which is why a CALL prints just "USING A".
  EXPECT_EQ(param->Args(CALLARG_TYPE_PHRASE)->Oper(), NULL_NODE);
  EXPECT_EQ(param->Args(CALLARG_TYPE)->Oper(), EX_PT_BY_REFERENCE);
  EXPECT_EQ(param->Args(CALLARG_SIZE), nullptr);
  delete param;
  QmkExpr* space = CreateCallParam(new QmkExprOper(FIG_SPACE));
  EXPECT_EQ(space->Args(CALLARG_TYPE)->Oper(), EX_PT_BY_CONTENT);
  delete space;
  QmkExpr* part = CreateCallParam(CreateRefModInts(Def("B"), 1, 2));
  EXPECT_EQ(part->Args(CALLARG_TYPE)->Oper(), EX_PT_BY_REFERENCE);
  delete part;
  EXPECT_EQ(CreateCallParam(nullptr), nullptr);
  // A null parameter is passed over quietly. A node that is not a call parameter ends the run
  // instead, as FailedChecksAndTerminalMessages checks.
  SetCallParamType(nullptr, EX_PT_BY_VALUE);
  // The WHEN phrase stands directly in its slot.
  QmkExpr* when = CreateEvaluateWhenInt(4, nullptr);
  EXPECT_EQ(when->Args(EVAL_WB_WPS)->Oper(), EX_EVAL_WHEN_PHRASE);
  delete when;
  // The null first block is dropped rather than stored, so the list counts one block and not two.
  // WHEN OTHER, which was not given, is held as a NULL_NODE.
  QmkExpr* evaluate = CreateEvaluateStmt(UseOf("A"), nullptr, CreateEvaluateWhenInt(1, nullptr));
  EXPECT_EQ(evaluate->Args(EVAL_WHEN_BLOCKS)->ArgCount(), 1);
  EXPECT_EQ(evaluate->Args(EVAL_WHEN_OTHER)->Oper(), NULL_NODE);
  delete evaluate;
  // Called without statements, it still returns a list node and not null, so statements can be
  // added to it later.
  QmkExpr* empty = CreateStmtList();
  EXPECT_EQ(empty->ArgCount(), 0);
  delete empty;
  EXPECT_EQ(CreatePerformProc(nullptr), nullptr);
}

TEST_F(Builders, MoveForSetTo) {
  Parse(kProgram);
  // The first SET has two destinations, A and B, which a single MOVE made by this builder does not
  // cover. The statement after it has one destination and is the one that can be turned into a
  // MOVE.
  QmkExpr* twoDests = First("STMT_SET_TO");
  QmkExpr* oneDest = NextStatement(twoDests);
  EXPECT_EQ(CreateMoveForSetTo(twoDests), nullptr);
  EXPECT_EQ(CreateMoveForSetTo(First("STMT_STOP")), nullptr);
  EXPECT_EQ(CreateMoveForSetTo(nullptr), nullptr);
  // Taken before any MOVE is built, as the base for the counts below. B is written once in each
  // SET, so the count goes from 2 to 3 while the new MOVE exists beside its SET, and back to 2
  // once that SET is destroyed.
  const int uses = Def("B")->Links().Count();
  QmkExpr* move = CreateMoveForSetTo(oneDest);
  ASSERT_NE(move, nullptr);
  // This builds a second MOVE, which Text deletes along with its use of B. The count below
  // therefore grows by one and not by two, and the SET itself is unchanged after two conversions.
  EXPECT_EQ(Text(CreateMoveForSetTo(oneDest)), "MOVE B TO A\n");
  // Copies, linked to the definitions and printed from the templates.
  EXPECT_NE(move->Args(MOVE_SOURCE), oneDest->Args(0)->Args(0)->Args(SETTOCL_SRC));
  EXPECT_EQ(Def("B")->Links().Count(), uses + 1);
  EXPECT_EQ(move->Args(MOVE_SOURCE)->OriginState(), 0);
  ReplaceAndDestroyForever(oneDest, move);
  EXPECT_EQ(Def("B")->Links().Count(), uses);
}

TEST_F(Builders, Sections) {
  Parse(kProgram);
  struct Case {
    const char* section;
    const char* para;
    const char* text;
  } cases[] = {
      {"FSC-INIT", "FSC-INIT-P", "FSC-INIT SECTION.\n       FSC-INIT-P.\n           STOP RUN.\n"},
      {"", "FSC-P", "FSC-P.\n           STOP RUN.\n"},
      // Both names taken: the first free suffixes.
      {"MAIN", "B", "MAIN-1 SECTION.\n       B-1.\n           STOP RUN.\n"},
  };
  for (const Case& c : cases) {
    // An empty section name asks for a bare paragraph, whose SECTION_NAME slot stays null.
    // Otherwise both names are made unique against the program's names of other kinds too: MAIN is
    // already a paragraph and B a data item, so they become MAIN-1 and B-1.
    QmkExpr* section = CreateSection(CreateStmtList(CreateStopRun()), c.section, c.para);
    QmkExpr* name = section->Args(SECTION_NAME);
    if (*c.section) {
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(static_cast<QmkNamedObjDef*>(name)->category, QMK_CAT_SECTION_NAME);
      // The name must be found in the program's symbol table and lead to the same node as the
      // definition's own link; otherwise a later PERFORM by name would not reach this section.
      EXPECT_EQ(QmkSymTabFind(QmkProgramSymTab(Tree()->Args(0)->Args(0)), name->Image()), name->Link().node);
    } else {
      EXPECT_EQ(name, nullptr);
    }
    EXPECT_EQ(Text(section), c.text) << c.section;
  }
}

TEST_F(Builders, DataEntriesPrintFromTheirTemplates) {
  Parse(kProgram);
  const PrintCase cases[] = {
      {"FILLER item", [](Builders&) { return CreateFillerItem(3, 12); },
       "03  FILLER                         PIC X(12).\n"},
      {"data item with PICTURE and USAGE",
       [](Builders&) {
         return CreateDataItemDecl(1, "FSC-RETURN-CODE", CreatePictureClause("S9(4)"), CreateUsageComp5(), nullptr);
       },
       "01  FSC-RETURN-CODE                PIC S9(4)   COMP-5.\n"},
      // The same name again in the same program.
      {"a taken name",
       [](Builders&) {
         // The entry of the case before has already been printed and deleted, but its name stays
         // taken, so this one gets the suffix -1. Moving or removing that case changes the text
         // expected here.
         return CreateDataItemDecl(1, "FSC-RETURN-CODE", CreatePictureClause("S9(4)"), CreateUsageComp5(), nullptr);
       },
       "01  FSC-RETURN-CODE-1              PIC S9(4)   COMP-5.\n"},
      {"group of entries",
       [](Builders&) {
         // The flag gets its 88 entry by way of DDH_ARGS, wrapped in a DECL_DD of its own. In the
         // group's list both the plain null and the filler of length 0, which is null as well, are
         // left out, so only the X(2) filler follows the flag.
         QmkExpr* flag = CreateDataItemDecl(5, "FSC-FLAG", CreatePictureClause("9"), CreateUsageComp(), nullptr);
         flag->SetArg(DDH_ARGS, CreateDataDeclList(new QmkExprOper(DECL_DD, CreateConditionEntry("FSC-ON", Int(1)),
                                                                    nullptr)));
         return CreateDataItemDecl(1, "FSC-GROUP", nullptr, nullptr,
                                   CreateDataDeclList(flag, nullptr, CreateFillerItem(5, 0), CreateFillerItem(5, 2)));
       },
       "01  FSC-GROUP.\n           05  FSC-FLAG                   PIC 9       COMP.\n"
       "             88  FSC-ON                               VALUE 1.\n"
       "           05  FILLER                     PIC X(2).\n"},
      {"condition entry", [](Builders&) { return CreateConditionEntry("FSC-MAPPING-EXISTS", Int(1)); },
       "88  FSC-MAPPING-EXISTS                         VALUE 1.\n"},
      {"entry of a pointer",
       [](Builders&) { return CreateDataItemEntry(77, "FSC-POINTER", "", new QmkExprOper(DU_POINTER)); },
       "77  FSC-POINTER                                POINTER.\n"},
      {"VALUE clause", [](Builders&) { return CreateValueClauseStr("\"AB\""); }, "VALUE \"AB\"\n"},
      {"file description", [](Builders&) { return CreateFdEntry("NEWF"); }, "FD  NEWF.\n"},
      {"switch clause",
       [](Builders& t) {
         // The clause does not create its mnemonic name. The caller enters the definition in the
         // program node first and passes it in.
         return CreateSwitchClause(IOF_ARG_NUMBER,
                                   QmkNewNamedObjDef("FSC-ARGUMENT-NUMBER", QMK_CAT_MNEMONIC_NAME, 1, t.Tree()->Args(0)->Args(0)));
       },
       "ARGUMENT-NUMBER IS FSC-ARGUMENT-NUMBER\n"},
  };
  for (const PrintCase& c : cases) EXPECT_EQ(Text(c.build(*this)), c.text) << c.what;
  EXPECT_EQ(CreateFillerItem(3, 0), nullptr);
  // Names are entered in the program with their categories.
  QmkExpr* fd = CreateFdEntry("NEWF");
  // This is the second NEWF: the table above used the name already, which is why the image checked
  // below is NEWF-1.
  QmkExpr* file = fd->Args(FDH_ENTRY)->Args(FD_FILE_NAME);
  EXPECT_EQ(static_cast<QmkNamedObjDef*>(file)->category, QMK_CAT_FILE_NAME);
  EXPECT_EQ(std::string(file->Image().c_str()), "NEWF-1");
  EXPECT_EQ(fd->Args(FDH_ARGS)->Oper(), DECL_DD_LIST);
  delete fd;
  QmkExpr* cond = CreateConditionEntry("FSC-OK", Int(0));
  EXPECT_EQ(static_cast<QmkNamedObjDef*>(cond->Args(DDCOND_NAME))->category, QMK_CAT_CONDITION_NAME);
  delete cond;
}

TEST_F(Builders, LiteralHelpers) {
  EXPECT_EQ(std::string(QuoteString("FSC-PRINT-MANAGER").c_str()), "\"FSC-PRINT-MANAGER\"");
  // Only the delimiters are added; a quote inside the text is left single.
  EXPECT_EQ(std::string(QuoteString("A\"B").c_str()), "\"A\"B\"");
  EXPECT_EQ(std::string(HexLiteralString("0D0A").c_str()), "X\"0D0A\"");
  EXPECT_EQ(std::string(StripQuotes("\"AB\"").c_str()), "AB");
  EXPECT_EQ(std::string(StripQuotes("\"\"").c_str()), "");
  // Text without delimiters gives an empty string, not the text itself. An empty result thus means
  // either an empty literal or something that was not quoted at all.
  EXPECT_EQ(std::string(StripQuotes("A").c_str()), "");
  // Level numbers are padded to at least two digits, so 5 prints as 05, while 123 keeps its three.
  // Only the image is padded; the value stays the number given.
  for (auto [n, image] : {std::pair<int, const char*>{5, "05"}, {77, "77"}, {0, "00"}, {123, "123"}}) {
    QmkIntNumConst* level = NewIntNumConst2(n);
    EXPECT_EQ(std::string(level->Image().c_str()), image);
    EXPECT_EQ(level->IntValue(), n);
    delete level;
  }
}

TEST_F(Builders, RedefinitionPeers) {
  Parse(kProgram);
  QmkExpr* total = Def("ORDER-TOTAL");
  QmkExpr* peer = CreateRedefPeerForDataItem(total);
  ASSERT_NE(peer, nullptr);
  // Asking again returns the very same node, so several steps can each request a peer without
  // adding a second redefinition of the item.
  EXPECT_EQ(CreateRedefPeerForDataItem(total), peer);
  // Right after the item, at its level, as long as the item.
  EXPECT_EQ(NextSibling(total->Parent()->Parent()), peer->Parent()->Parent());
  EXPECT_EQ(GetRedefinedDef(peer), total);
  // A clone is printed because Text deletes what it gets, and the peer has to stay in the tree.
  // Its length is counted in bytes and not in digits: S9(9) COMP takes 4 bytes, hence X(4).
  EXPECT_EQ(Text(peer->Parent()->Parent()->Clone()),
            "05  FSC-ORDER-TOTAL-X              REDEFINES ORDER-TOTAL\n           PIC X(4).\n");
  // Names cut to 20 characters, made unique.
  QmkExpr* cents = CreateRedefPeerForDataItem(Def("CUST-BALANCE-AMOUNT-IN-CENTS"));
  QmkExpr* dollars = CreateRedefPeerForDataItem(Def("CUST-BALANCE-AMOUNT-IN-DOLLARS"));
  // The first 20 characters of the item's name are CUST-BALANCE-AMOUNT- with the trailing hyphen,
  // and the added -X makes the double hyphen. The DOLLARS item is cut to the same text, so its
  // peer takes the suffix -1.
  EXPECT_EQ(std::string(cents->Image().c_str()), "FSC-CUST-BALANCE-AMOUNT--X");
  EXPECT_EQ(std::string(dollars->Image().c_str()), "FSC-CUST-BALANCE-AMOUNT--X-1");
  // No peer for a use, a FILLER, a file.
  EXPECT_EQ(CreateRedefPeerForDataItem(Use("A")), nullptr);
  EXPECT_EQ(CreateRedefPeerForDataItem(First("EX_FILLER")), nullptr);
  EXPECT_EQ(CreateRedefPeerForDataItem(Def("F1")), nullptr);
  EXPECT_EQ(CreateRedefPeerForDataItem(nullptr), nullptr);
  // An item with its own OCCURS keeps its table shape: the length of one
  // occurrence, as many occurrences as it holds at most, and neither its
  // indexes nor DEPENDING ON.
  EXPECT_EQ(Text(CreateRedefPeerForDataItem(Def("MONTHS"))->Parent()->Parent()->Clone()),
            "05  FSC-MONTHS-X                   REDEFINES MONTHS PIC X(7)\n           OCCURS 12 TIMES.\n");
  EXPECT_EQ(Text(CreateRedefPeerForDataItem(Def("DAYS"))->Parent()->Parent()->Clone()),
            "05  FSC-DAYS-X                     REDEFINES DAYS PIC X(3)\n           OCCURS 31 TIMES.\n");
  // A peer deleted by a later edit is made again (its name stays taken).
  DelAndDestroy(peer->Parent()->Parent());
  // The memo must not hand out the deleted node, so a new peer is made, now with a suffix.
  QmkExpr* again = CreateRedefPeerForDataItem(total);
  EXPECT_EQ(std::string(again->Image().c_str()), "FSC-ORDER-TOTAL-X-1");
  EXPECT_EQ(GetRedefinedDef(again), total);
  // Every file starts with an empty record: a new tree gets its own peers.
  QmkClearPerFileRecords();
  Parse(kProgram);
  QmkExpr* fresh = CreateRedefPeerForDataItem(Def("ORDER-TOTAL"));
  EXPECT_EQ(GetRedefinedDef(fresh), Def("ORDER-TOTAL"));
}

TEST_F(Builders, ThePrintedProgramIsAcceptedByCobc) {
  if (std::system("cobc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "cobc is not installed";
  Parse(kProgram);
  QmkExpr* program = First("COBOL_PROGRAM");
  // Data: appended to WORKING-STORAGE; a file with its record; a switch.
  QmkExpr* storage = First("DECL_DD_LIST", First("SECTION_WORKING_STORAGE"));
  QmkExpr* flag = CreateDataItemDecl(5, "FSC-FLAG", CreatePictureClause("9"), CreateUsageComp(), nullptr);
  flag->SetArg(DDH_ARGS, CreateDataDeclList(new QmkExprOper(DECL_DD, CreateConditionEntry("FSC-ON", Int(1)), nullptr)));
  QmkExpr* text = CreateDataItemDecl(5, "FSC-TEXT", CreatePictureClause("X(20)"), nullptr, nullptr);
  // VALUE belongs to the entry under DDH_ENTRY, whereas subordinate entries such as the 88 above
  // go into DDH_ARGS of the whole item.
  text->Args(DDH_ENTRY)->SetArg(DD_VALUE, CreateValueClauseStr("\"AB\""));
  for (QmkExpr* item :
       {CreateDataItemDecl(1, "FSC-RETURN-CODE", CreatePictureClause("S9(4)"), CreateUsageComp5(), nullptr),
        CreateDataItemDecl(1, "FSC-GROUP", nullptr, nullptr, CreateDataDeclList(flag, text, CreateFillerItem(5, 12))),
        CreateDataItemDecl(1, "FSC-PTR", nullptr, CreateUsagePointer(), nullptr)})
    storage->AddArg(item);
  CreateRedefPeerForDataItem(Def("ORDER-TOTAL"));
  QmkExpr* fd = CreateFdEntry("FSC-FILE");
  fd->Args(FDH_ARGS)->AddArg(CreateDataItemDecl(1, "FSC-REC", CreatePictureClause("X(10)"), nullptr, nullptr));
  First("DECL_FD_LIST")->AddArg(fd);
  QmkExpr* mnemonic = QmkNewNamedObjDef("FSC-SWITCH", QMK_CAT_MNEMONIC_NAME, 1, program);
  First("PARA_SPECIAL_NAMES")
      ->SetArg(SN_FUNC_SWITCH, new QmkExprOper(SNX_FUNC_SWITCH_LIST, CreateSwitchClause(SW_SWITCH_1, mnemonic)));
  // A section after the paragraphs, which first go into a section of their
  // own: a program with sections has no paragraphs outside them.
  QmkExpr* sections = GetProcedureSections();
  sections->AddArg(CreateSection(CreateStmtList(CreateCloseStmt(Def("F1")), CreateStopRun()), "FSC-INIT", "FSC-P"));
  // Statements: before STOP RUN.
  QmkExpr* stop = First("STMT_STOP");
  // The record's name is read from the new file's own subtree, so that WRITE refers to FSC-REC and
  // not to R1.
  QmkExpr* rec = First("DECL_DD_ENTRY", fd)->Args(DD_DATA_NAME);
  // The whole list is built before the first insertion, so the second SET still directly follows
  // the first when it is looked up. FSC-P, FSC-INIT and FSC-RETURN-CODE are found by name, which
  // requires the section and data added above. Inserting each statement before the same STOP RUN
  // keeps the order of the list.
  for (QmkExpr* stmt : {
           CreateCallStatement("P", nullptr, UseOf("A"), Str("\"L\""), CreateCallParam(new QmkExprOper(FIG_SPACE)),
                               CreateRefModInts(Def("B"), 3, 5)),
           CreateCallStatement("Q", UseOf("FSC-RETURN-CODE")),
           CreateMoveIntStmt(7, Def("A")),
           CreateMoveLowValues(Def("B")),
           CreateMoveSpaces(Def("C")),
           CreateMoveStmt(CreateFunctionLowerCase(UseOf("B")), CreateRefModIntFrom(Def("C"), 2, new QmkNullExpr)),
           CreateMoveStmt(CreateRefModIntLen(Def("B"), UseOf("A"), 1), UseOf("C")),
           CreateComputeStmt(UseOf("A"), CreateFunctionLength(UseOf("B"))),
           CreateAddIntStmt(1, Def("A")),
           CreateSubtractIntStmt(2, Def("A")),
           CreateIfStmt(CreateNotZeroCond(UseOf("A")), CreateStmtList(CreateMoveSpaces(Def("B"))),
                        CreateStmtList(CreatePerformProc(Def("FSC-P")))),
           CreatePerformTimes(Int(3), CreateStmtList(CreateWriteStmt(Def("R1")))),
           CreatePerformUntil(CreateNotZeroCond(UseOf("A")), CreateStmtList(CreateCloseStmt(Def("F1")))),
           CreateEvaluateStmt(UseOf("A"), CreateEvaluateWhenInt(1, CreateStmtList(CreateAddIntStmt(1, Def("A")))),
                              CreateEvaluateWhenInt(2, CreateStmtList(CreateWriteStmt(rec)))),
           CreateAcceptStmt(UseOf("A"), new QmkExprOper(ACCP_DATE)),
           CreateSetAddress(UseOf("L"), UseOf("P")),
           CreateMoveForSetTo(NextStatement(First("STMT_SET_TO"))),
           CreatePerformProc(Def("FSC-INIT")),
       })
    InsertBefore(stop, stmt);
  // The SET with two destinations has no MOVE of its own.
  ReplaceAndDestroyForever(First("STMT_SET_TO"), CreateMoveIntStmt(1, Def("A")));

  std::string printed = PrintTree();
  // The new file's SELECT entry (no builder makes one).
  const std::string select = "ASSIGN TO \"F1.DAT\".\n";
  const size_t at = printed.find(select);
  ASSERT_NE(at, std::string::npos);
  // The position lies just past the line break of F1's entry, so the new SELECT becomes the next
  // line of FILE-CONTROL. Without it the FD of FSC-FILE would have no matching file entry.
  printed.insert(at + select.size(), "           SELECT FSC-FILE ASSIGN TO \"FSC.DAT\".\n");
  const std::string path = (scratch_.path / "built.cbl").string();
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // before cobc reads it.
  std::ofstream(path) << printed;
  const std::string cmd = "cobc -fsyntax-only " + path + " >" + path + ".out 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << printed << "\n" << QmkReadWholeFile(path + ".out");
}

TEST_F(Builders, FailedChecksAndTerminalMessages) {
  Parse(kProgram);
  // Despite its name this is the STOP RUN statement. It serves as a node that is neither a call
  // parameter nor a definition.
  QmkExpr* move = First("STMT_STOP");
  ExpectFatal(Fatal([&] { SetCallParamType(move, EX_PT_BY_VALUE); }), "Error in: SetCallParamType");
  ExpectFatal(Fatal([&] {
                // The peer takes over the item's level, so an entry without one fails the check.
                // The deletion happens in the child process and leaves the tree of this test
                // intact for the cases below.
                DelAndDestroy(Def("A")->Parent()->Args(DD_LEVEL));
                CreateRedefPeerForDataItem(Def("A"));
              }),
              "Error in: CreateRedefPeerForDataItem");
  // Outside any program.
  ExpectFatal(Fatal([&] {
                // The names of new entries are entered in the program around the current node;
                // with no current node there is no such program.
                QmkCurrentExpr = nullptr;
                CreateDataItemEntry(1, "X", "X", nullptr);
              }),
              "Error in: CreateDataItemEntry");
  ExpectFatal(Fatal([&] {
                QmkCurrentExpr = nullptr;
                CreateSection(nullptr, "S", "");
              }),
              "Error in: CreateSection");
  // A use built of something that is no definition: the terminal message.
  ChildResult r = RunInChild([&] {
    // The default hook is put back in the child so that the real message text is printed. This
    // kind of error ends with status 1, unlike the failed checks, which end with 3.
    QmkMessageHook = QmkDefaultMessageHook;
    CreateMoveIntStmt(1, move);
  });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Terminal ERROR: QmkShortestUniqueQualNameExpr: bad def node"), std::string::npos) << r.out;
}

// The memo of the peers grows with the program: 1,100 items each get a peer
// of their own, and the first one's is found again.
TEST_F(Builders, RedefPeersGrowWithTheProgram) {
  Parse(kProgram);
  // Three steps up from the name: its entry, the item holding that entry, and the list of items.
  QmkExpr* list = Def("A")->Parent()->Parent()->Parent();
  std::vector<QmkExpr*> items;
  std::set<QmkExpr*> peers;
  for (int i = 0; i < 1100; i++) {
    QmkExpr* item = CreateDataItemDecl(1, VFormat("I%d", i), CreatePictureClause("X"), nullptr, nullptr);
    // The item has to be in the list before its peer is requested, because the peer is inserted as
    // its next sibling.
    list->AddArg(item);
    items.push_back(item->Args(DDH_ENTRY)->Args(DD_DATA_NAME));
    peers.insert(CreateRedefPeerForDataItem(items.back()));
  }
  // Equal to the number of items only if no two of them were given the same peer. The count lies
  // above the 1,000 elements at which a Bag of default size ends the run.
  EXPECT_EQ(peers.size(), 1100u);
  EXPECT_TRUE(peers.count(CreateRedefPeerForDataItem(items.front())));
}

}  // namespace
