// The shared builders of the conversion: CALL PROGRAM records and exception
// phrases, varying and extended file records, the file-name text statements
// (printed, and run by GnuCOBOL when cobc is installed), the stub paragraph
// and the EVALUATE TRUE builders.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_items.h"
#include "qmk/expr_walk.h"
#include "qmk/process.h"
#include "tests/kelvo/support_fixture.h"

namespace {

// Fixture for the tests below. Its helper lets a case table hold a plain string where an analysis
// may give no node. Since printing through it uses the node up, checks on a node's own fields have
// to come first.
class Builders : public KelvoSupportTest {
public:
  // A node printed, "-" for none; the node is deleted.
  static std::string Maybe(QmkExpr* node) { return node ? Text(node) : "-"; }
};

// Shared by two tests, and the order of the statements matters. CANCEL "Y" follows CALL PROGRAM
// "A" directly, while a MOVE stands between the "##F" call and CANCEL "Z". The last CALL has no
// PROGRAM word and must give an empty record.
const Lines kCalls = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. CALLS.",
    "DATA DIVISION.",
    "WORKING-STORAGE SECTION.",
    "01 A PIC X(3).",
    "01 WS-PGM PIC X(8).",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    CALL PROGRAM \"##P\" USING A.",
    "    CALL PROGRAM \"#S\".",
    "    CALL PROGRAM WS-PGM USING A BY CONTENT \"L\" A A A.",
    "    CALL PROGRAM \"A\".",
    "    CANCEL \"Y\".",
    "    CALL PROGRAM \"##F\" USING A",
    "        ON EXCEPTION MOVE 1 TO A",
    "        NOT ON EXCEPTION MOVE 2 TO A.",
    "    MOVE 3 TO A.",
    "    CANCEL \"Z\".",
    "    CALL \"X\".",
    "    STOP RUN.",
});

TEST_F(Builders, CallProgramRecords) {
  Parse(kCalls);
  // One row per CALL, in source order. args holds the first three arguments while argCount counts
  // them all: the WS-PGM call has A, "L", A, A, A, so argCount is 5 and two are not kept. A
  // program named by an item gives the code "#" and the item in program; a literal gives its text
  // in code and no program node.
  const struct Case {
    const char* code;
    const char* program;
    int argCount;
    const char* args[3];
    const char* on;
    const char* notOn;
    bool cancel;
  } cases[] = {
      {"##P", "-", 1, {"A\n", "-", "-"}, "-", "-", false},
      {"#S", "-", 0, {"-", "-", "-"}, "-", "-", false},
      {"#", "WS-PGM\n", 5, {"A\n", "BY CONTENT \"L\"\n", "A\n"}, "-", "-", false},
      // A literal of one letter: the letter and the closing quote; the CANCEL
      // of the next sentence.
      {"A\"", "-", 0, {"-", "-", "-"}, "-", "-", true},
      // A CANCEL that is not the next statement is none.
      {"##F", "-", 1, {"A\n", "-", "-"}, "MOVE 1 TO A\n", "MOVE 2 TO A\n", false},
      {"", "-", 0, {"-", "-", "-"}, "-", "-", false},
  };
  std::vector<QmkExpr*> calls;
  // The walk goes on across sentence ends, so one pass from the first CALL reaches the later ones.
  // The other statements it meets, such as CANCEL and MOVE, are dropped.
  for (QmkExpr* s = First("STMT_CALL"); s; s = NextStatement(s))
    if (s->Oper() == STMT_CALL) calls.push_back(s);
  // Must stop the test when the counts differ, because the loop uses the same index for calls and
  // cases and would read past the table.
  ASSERT_EQ(calls.size(), std::size(cases));
  for (size_t i = 0; i < calls.size(); i++) {
    const Case& c = cases[i];
    CallProgramInfo info = AnalyzeCallProgram(calls[i]);
    EXPECT_EQ(Str(info.code), c.code) << i;
    EXPECT_EQ(info.argCount, c.argCount) << i;
    // The nodes in the record are detached copies with no parent and no origin, so the caller owns
    // them. This has to be checked before Maybe deletes them below.
    for (QmkExpr* copy : {info.program, info.arg1, info.arg2, info.arg3, info.onException, info.notOnException})
      if (copy) {
        EXPECT_EQ(copy->Parent(), nullptr);
        EXPECT_EQ(copy->OriginState(), 0);
      }
    if (info.arg1) {
      EXPECT_EQ(info.arg1->Oper(), EX_CALL_PARAM);
    }
    EXPECT_EQ(Maybe(info.program), c.program) << i;
    EXPECT_EQ(Maybe(info.arg1), c.args[0]) << i;
    EXPECT_EQ(Maybe(info.arg2), c.args[1]) << i;
    EXPECT_EQ(Maybe(info.arg3), c.args[2]) << i;
    EXPECT_EQ(Maybe(info.onException), c.on) << i;
    EXPECT_EQ(Maybe(info.notOnException), c.notOn) << i;
    // Unlike the other nodes, cancel is the statement in the tree itself and not a copy. It is
    // therefore compared by address and never passed to Maybe, which would delete it from under
    // the program.
    EXPECT_EQ(info.cancel != nullptr, c.cancel) << i;
    if (info.cancel) {
      EXPECT_EQ(info.cancel, NextStatement(calls[i]));
    }
  }
  // A statement that is no CALL and a null pointer both give an empty record, so callers need not
  // test the statement first.
  CallProgramInfo none = AnalyzeCallProgram(First("STMT_STOP"));
  EXPECT_EQ(none.code.length, 0);
  EXPECT_EQ(AnalyzeCallProgram(nullptr).argCount, 0);
}

TEST_F(Builders, ExceptionPhrases) {
  Parse(kCalls);
  // Builds a new list on each call, as a node has a single parent and cannot be hung under two
  // statements.
  auto moveTo = [&](int n) { return CreateStmtList(CreateMoveIntStmt(n, Def("A"))); };
  // On a new CALL.
  QmkExpr* call = CreateCallStatement("FSC-CHECK-FILE-EXIST", nullptr, ShortestNameExpr(Def("A")));
  // Without any phrase the CALL stays as it was and gets no END-CALL. Printed leaves the node
  // alive for the next step; Text, used after that, deletes it, which is why call is then assigned
  // anew.
  SetCallExceptionPhrases(call, nullptr, nullptr);
  EXPECT_EQ(Printed(call), "CALL \"FSC-CHECK-FILE-EXIST\" USING A\n");
  SetCallExceptionPhrases(call, moveTo(1), moveTo(2));
  EXPECT_EQ(Text(call),
            "CALL \"FSC-CHECK-FILE-EXIST\" USING A\n"
            "       ON EXCEPTION\n"
            "           MOVE 1 TO A\n"
            "       NOT ON EXCEPTION\n"
            "           MOVE 2 TO A\n"
            "       END-CALL\n");
  call = CreateCallStatement("FSC-DISK-SPACE", nullptr);
  // One phrase alone is enough to bring in END-CALL.
  SetCallExceptionPhrases(call, nullptr, moveTo(2));
  EXPECT_EQ(Text(call), "CALL \"FSC-DISK-SPACE\"\n       NOT ON EXCEPTION\n           MOVE 2 TO A\n       END-CALL\n");
  // Phrases offered to a statement other than a CALL must leave it unchanged.
  SetCallExceptionPhrases(First("STMT_STOP"), moveTo(1), nullptr);
  EXPECT_EQ(Printed(First("STMT_STOP")), "STOP RUN\n");

  // Emulated after a statement: the return-code test first.
  QmkExpr* stop = First("STMT_STOP");
  // A code of -1 asks for no return-code test, so with no phrases either nothing is added.
  EmulateCallExceptionPhrases(stop, -1, nullptr, nullptr);
  EXPECT_EQ(Sentence(stop), "STOP RUN\n");
  // The order of the two IFs matters: the first turns a bad return code into an exception status,
  // which the second then tests. With a return code of 5, say, the status becomes 2 and A becomes
  // 1; with both fields at 0, A becomes 2.
  EmulateCallExceptionPhrases(stop, 2, moveTo(1), moveTo(2));
  EXPECT_EQ(Sentence(stop),
            "STOP RUN\n"
            "       IF FSC-RETURN-CODE NOT = 0\n"
            "           MOVE 2 TO FSC-EXCEPTION-STATUS\n"
            "       END-IF\n"
            "       IF FSC-EXCEPTION-STATUS NOT = 0\n"
            "           MOVE 1 TO A\n"
            "       ELSE\n"
            "           MOVE 2 TO A\n"
            "       END-IF\n");
  QmkExpr* cancel = First("STMT_CANCEL");
  EmulateCallExceptionPhrases(cancel, 501, nullptr, nullptr);
  // Does in two calls what the STOP RUN case does in one. The first call put its IF right after
  // the CANCEL, so that IF is the anchor here and the status is set before it is tested. With no
  // ON EXCEPTION list, the first branch is filled with CONTINUE, as an IF needs a statement there.
  EmulateCallExceptionPhrases(NextStatement(cancel), -1, nullptr, moveTo(3));
  EXPECT_EQ(Sentence(cancel),
            "CANCEL \"Y\"\n"
            "       IF FSC-RETURN-CODE NOT = 0\n"
            "           MOVE 501 TO FSC-EXCEPTION-STATUS\n"
            "       END-IF\n"
            "       IF FSC-EXCEPTION-STATUS NOT = 0\n"
            "           CONTINUE\n"
            "       ELSE\n"
            "           MOVE 3 TO A\n"
            "       END-IF\n");
  // The helper items are declared once each, although several calls above used them.
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")),
            (std::vector<std::string>{"A", "WS-PGM", "FSC-EXCEPTION-STATUS", "FSC-RETURN-CODE"}));
}

// The two files differ where the builders could go wrong: the longest record is the second one in
// PRT (132) and the first one in LST (80), and PRT alone has a RECORD CONTAINS clause to be
// replaced.
const Lines kFiles = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. FILES.",
    "ENVIRONMENT DIVISION.",
    "INPUT-OUTPUT SECTION.",
    "FILE-CONTROL.",
    "    SELECT PRT ASSIGN TO PRINTER.",
    "    SELECT LST ASSIGN TO PRINTER.",
    "DATA DIVISION.",
    "FILE SECTION.",
    "FD PRT RECORD CONTAINS 132 CHARACTERS.",
    "01 DETAIL-LINE PIC X(80).",
    "01 WIDE-LINE PIC X(132).",
    "FD LST.",
    "01 PRINT-LINE PIC X(80).",
    "01 HEAD-LINE PIC X(40).",
    "WORKING-STORAGE SECTION.",
    "01 A PIC X.",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    STOP RUN.",
});

TEST_F(Builders, VaryingRecords) {
  Parse(kFiles);
  int longest = -1;
  QmkNamedObjDef* bytes = MakeFileRecordVarying(Def("PRT"), longest);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(longest, 132);
  EXPECT_EQ(Str(bytes->Image()), "FSC-RECORD-BYTES");
  // The VARYING clause takes the place of RECORD CONTAINS, and a record one byte longer than the
  // longest is added: 132 + 1 = 133.
  const char* const fd =
      "FD  PRT\n"
      "           RECORD IS VARYING IN SIZE DEPENDING ON FSC-RECORD-BYTES.\n"
      "       01  DETAIL-LINE                    PIC X(80).\n"
      "       01  WIDE-LINE                      PIC X(132).\n"
      "       01  FSC-LONGER-RECORD              PIC X(133).\n";
  EXPECT_EQ(Printed(First("DECL_FD")), fd);
  // Again: nothing changes, the same length.
  longest = -1;
  // The added 133-byte record must not count as the file's longest, or each further call would
  // report a greater length and add another record.
  EXPECT_EQ(MakeFileRecordVarying(Def("PRT"), longest), bytes);
  EXPECT_EQ(longest, 132);
  EXPECT_EQ(Printed(First("DECL_FD")), fd);
  // The second file's longer record gets a suffix.
  EXPECT_EQ(MakeFileRecordVarying(Def("LST"), longest), bytes);
  EXPECT_EQ(longest, 80);
  // Index -1 picks the last record of the file, the one just added. Its length is 80 + 1 = 81, and
  // the suffix keeps its name apart from the record added to PRT.
  EXPECT_EQ(Entry(GetNthSubordinateDef(Def("LST"), -1)), "01  FSC-LONGER-RECORD-1            PIC X(81).\n");
  // No file name of an FD: nothing, longest untouched.
  longest = 7;
  // The cast gives the null entry the same type as the others, which the braced list needs.
  for (QmkExpr* node : {Def("A"), static_cast<QmkExpr*>(nullptr), First("STMT_STOP")})
    EXPECT_EQ(MakeFileRecordVarying(node, longest), nullptr);
  EXPECT_EQ(longest, 7);
  // Both files share one length item.
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")), (std::vector<std::string>{"A", "FSC-RECORD-BYTES"}));
}

TEST_F(Builders, ExtendedRecords) {
  Parse(kFiles);
  QmkExpr* print = Def("PRINT-LINE");
  QmkExpr* head = Def("HEAD-LINE");
  // The first argument is the record that keeps the storage, the second the record to extend. The
  // old record moves to WORKING-STORAGE and a group with two more bytes takes its place in the FD,
  // so PRINT-LINE goes from 80 to 82 bytes there.
  QmkNamedObjDef* first = GetAndAddToWSExtendedRecordFor(print, print);
  QmkNamedObjDef* second = GetAndAddToWSExtendedRecordFor(print, head);
  // A second request finds the group made before instead of extending the record twice.
  EXPECT_EQ(GetAndAddToWSExtendedRecordFor(print, print), first);
  // Args(1) is the second FD, as the search would otherwise stop at PRT. The subordinate names are
  // the same in both groups, so a reference to them needs the group name as qualifier.
  EXPECT_EQ(Printed(First("DECL_FD", First("DECL_FD")->Parent()->Args(1))),
            "FD  LST.\n"
            "       01  FSC-PRINT-LINE.\n"
            "           03  FSC-ORIGINAL-DATA          PIC X(80).\n"
            "           03  FSC-CRFF-BYTE              PIC X.\n"
            "           03  FSC-LFCR-BYTE              PIC X.\n"
            "       01  FSC-HEAD-LINE.\n"
            "           03  FSC-ORIGINAL-DATA          PIC X(40).\n"
            "           03  FSC-CRFF-BYTE              PIC X.\n"
            "           03  FSC-LFCR-BYTE              PIC X.\n");
  EXPECT_EQ(Str(second->Image()), "FSC-HEAD-LINE");
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")), (std::vector<std::string>{"A", "PRINT-LINE", "HEAD-LINE"}));
  // Records of one FD share their storage without saying so, but items in WORKING-STORAGE do not.
  // REDEFINES keeps the overlay, so that text moved to one record can still be read through the
  // other.
  EXPECT_EQ(Entry(head), "01  HEAD-LINE                      REDEFINES PRINT-LINE\n           PIC X(40).\n");
  // The record that holds the storage must not be made to redefine itself.
  EXPECT_EQ(GetRedefinedDef(print), nullptr);
  ExpectFatal(Fatal([&] { GetAndAddToWSExtendedRecordFor(print, Def("PRT")); }),
              "Error in: GetAndAddToWSExtendedRecordFor");
}

const Lines kNames = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. NAMES.",
    "DATA DIVISION.",
    "WORKING-STORAGE SECTION.",
    "01 NAME-ITEM PIC X(12).",
    "01 T5-GROUP.",
    "   05 T5 PIC X(5).",
    "   05 T5-GUARD PIC X VALUE \"G\".",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    STOP RUN.",
});

TEST_F(Builders, FileNameTextStatements) {
  Parse(kNames);
  // The search runs back from 100, the length of the item, to the last character that is not a
  // space. A name of 5 characters gets the terminator at 6; a blank item ends at 0 and a full one
  // at 100, and both are left alone.
  EXPECT_EQ(Text(CreateTrimmedLengthComputation(GetFscFileToDelete(), "X\"00\"", 1)),
            "MOVE 100 TO FSC-OFFSET\n"
            "       PERFORM UNTIL FSC-FILE-TO-DELETE (FSC-OFFSET : 1) NOT = SPACES OR\n"
            "                     FSC-OFFSET < 1\n"
            "           SUBTRACT 1 FROM FSC-OFFSET\n"
            "       END-PERFORM\n"
            "       IF FSC-OFFSET > 0 AND FSC-OFFSET < 100\n"
            "           ADD 1 TO FSC-OFFSET\n"
            "           MOVE X\"00\" TO FSC-FILE-TO-DELETE (FSC-OFFSET : 1)\n"
            "       END-IF\n");
  // The comparison runs from the dot to the end of the buffer, and COBOL pads the shorter side
  // with spaces, so ".nx" matches when nothing but spaces follows. The limit of 258 leaves room
  // for four characters: from 257 they end at 260.
  EXPECT_EQ(Text(CreateNxXdSuffixSubstitution(Def("NAME-ITEM"), "\".dat\"")),
            "MOVE NAME-ITEM TO FSC-NAME-ITEM\n"
            "       COMPUTE FSC-OFFSET = FUNCTION LENGTH (NAME-ITEM)\n"
            "       MOVE FUNCTION LOWER-CASE (NAME-ITEM) TO FSC-NAME-ITEM\n"
            "       PERFORM UNTIL FSC-OFFSET < 1 OR\n"
            "                     FSC-NAME-ITEM (FSC-OFFSET : 1) = \".\"\n"
            "           SUBTRACT 1 FROM FSC-OFFSET\n"
            "       END-PERFORM\n"
            "       IF FSC-OFFSET > 0 AND FSC-OFFSET < 258\n"
            "           IF FSC-NAME-ITEM (FSC-OFFSET : ) = \".nx\" OR\n"
            "              FSC-NAME-ITEM (FSC-OFFSET : ) = \".xd\"\n"
            "             MOVE \".dat\" TO FSC-NAME-ITEM (FSC-OFFSET : 4)\n"
            "           END-IF\n"
            "       END-IF\n");
  // FSC-OFFSET serves both statement lists and is declared once.
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")),
            (std::vector<std::string>{"NAME-ITEM", "T5-GROUP", "FSC-FILE-TO-DELETE", "FSC-OFFSET", "FSC-NAME-ITEM"}));
}

// The generated statements in a program that runs them on a few names: the
// printed program parses again as Fujitsu COBOL without a message and, when
// GnuCOBOL is installed, compiles and shows what the statements did. The
// suffix is replaced at the last dot only and only when it ends the name,
// and neither statement list writes past its item.
TEST_F(Builders, FileNameTextStatementsAtRunTime) {
  // The paragraphs with CONTINUE are placeholders filled in below. T5-GUARD lies directly behind
  // T5, so a write past T5 would show in the displayed group. LONG-ITEM has suffixes on either
  // side of the 258 limit.
  Parse(Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. RUNNAMES.",
      "DATA DIVISION.",
      "WORKING-STORAGE SECTION.",
      "01 NAME-ITEM PIC X(12).",
      "01 LONG-ITEM PIC X(260).",
      "01 T5-GROUP.",
      "   05 T5 PIC X(5).",
      "   05 T5-GUARD PIC X VALUE \"G\".",
      "01 RESULT PIC X(12).",
      "01 RESULT-6 PIC X(6).",
      "PROCEDURE DIVISION.",
      "MAIN.",
      "    MOVE \"FILE.NX\" TO NAME-ITEM PERFORM SUBST",
      "    DISPLAY \"[\" RESULT \"]\"",
      "    MOVE \"DATA.XD.BAK\" TO NAME-ITEM PERFORM SUBST",
      "    DISPLAY \"[\" RESULT \"]\"",
      "    MOVE \"NODOT\" TO NAME-ITEM PERFORM SUBST",
      "    DISPLAY \"[\" RESULT \"]\"",
      "    MOVE \"REPORT.NXT\" TO NAME-ITEM PERFORM SUBST",
      "    DISPLAY \"[\" RESULT \"]\"",
      "    MOVE \"DIR.NX/FILE\" TO NAME-ITEM PERFORM SUBST",
      "    DISPLAY \"[\" RESULT \"]\"",
      "    MOVE \"FILE.XD\" TO NAME-ITEM PERFORM SUBST-DATA",
      "    DISPLAY \"[\" RESULT \"]\"",
      "    MOVE ALL \"A\" TO LONG-ITEM",
      "    MOVE \".NX\" TO LONG-ITEM (258 : 3) PERFORM SUBST-LONG",
      "    DISPLAY \"[\" RESULT-6 \"]\"",
      "    MOVE ALL \"A\" TO LONG-ITEM",
      "    MOVE \".NX \" TO LONG-ITEM (257 : 4) PERFORM SUBST-LONG",
      "    DISPLAY \"[\" RESULT-6 \"]\"",
      "    MOVE \"AB\" TO T5 PERFORM TRIM DISPLAY \"[\" T5-GROUP \"]\"",
      "    MOVE \"ABCDE\" TO T5 PERFORM TRIM DISPLAY \"[\" T5-GROUP \"]\"",
      "    MOVE SPACES TO T5 PERFORM TRIM DISPLAY \"[\" T5-GROUP \"]\"",
      "    STOP RUN.",
      "SUBST.",
      "    CONTINUE.",
      "SUBST-DATA.",
      "    CONTINUE.",
      "SUBST-LONG.",
      "    CONTINUE.",
      "TRIM.",
      "    CONTINUE.",
  }));
  // Each CONTINUE becomes the statements, followed by a MOVE of what they
  // made into a result item.
  std::vector<QmkExpr*> continues;
  // The order of the names must match that of steps, since the two are paired by index.
  for (const char* para : {"SUBST", "SUBST-DATA", "SUBST-LONG", "TRIM"})
    continues.push_back(First("STMT_CONTINUE", Def(para)->Parent()));
  QmkExpr* name = Def("NAME-ITEM");
  QmkExpr* result = Def("RESULT");
  // The suffix statements leave their result in a buffer, so a MOVE brings it to an item the
  // program displays. The trimming works on T5 itself and needs none. The ".data" suffix checks
  // that a longer one is cut to the four characters reserved for it.
  struct Step {
    QmkExpr* stmts;
    QmkExpr* move;
  } steps[] = {
      {CreateNxXdSuffixSubstitution(name, "\".dat\""), CreateMoveStmt(ShortestNameExpr(GetFscFileNameBufferFor(name)), ShortestNameExpr(result))},
      {CreateNxXdSuffixSubstitution(name, "\".data\""), CreateMoveStmt(ShortestNameExpr(GetFscFileNameBufferFor(name)), ShortestNameExpr(result))},
      {CreateNxXdSuffixSubstitution(Def("LONG-ITEM"), "\".dat\""),
       CreateMoveStmt(CreateRefModInts(GetFscFileNameBufferFor(Def("LONG-ITEM")), 255, 6), ShortestNameExpr(Def("RESULT-6")))},
      {CreateTrimmedLengthComputation(Def("T5"), "\"*\"", 1), nullptr},
  };
  for (size_t i = 0; i < continues.size(); i++) {
    // The MOVE has to join the list before the replacement, so that it lands behind the generated
    // statements in the same paragraph.
    if (steps[i].move) steps[i].stmts->AddArg(steps[i].move);
    ReplaceWithListAndDestroyForever(continues[i], steps[i].stmts);
  }
  const std::string printed = PrintTree();
  const std::string path = (scratch_.path / "runnames.cbl").string();
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the parser and cobc read it.
  std::ofstream(path) << printed;
  QmkSrcPrintRun again;
  std::string errors;
  ASSERT_EQ(again.SetOptions({"-lang=fsc", "-line-format=fixed"}, &errors), 0) << errors;
  again.Parse(path.c_str());
  EXPECT_EQ(again.parse.printed, std::vector<std::string>{}) << printed;

  // The skip comes after the second parse, so that check runs on machines without cobc too.
  if (std::system("cobc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "cobc is not installed";
  const std::string exe = (scratch_.path / "runnames").string();
  const std::string compile = "cobc -x -o " + exe + " " + path + " >" + path + ".out 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << printed << QmkReadWholeFile(path + ".out");
  // Error output goes to the same file, so a run-time message also makes the comparison fail.
  ASSERT_EQ(std::system((exe + " >" + exe + ".out 2>&1").c_str()), 0);
  // DATA.XD.BAK has its last dot at 8, where ".bak" does not match. In LONG-ITEM a dot at 258 is
  // too late to replace, one at 257 is not. For T5, "AB" gets its mark at 3, while "ABCDE" has no
  // room and spaces give offset 0.
  EXPECT_EQ(QmkReadWholeFile(exe + ".out"), Join({
                                                "[file.dat    ]",
                                                "[data.xd.bak ]",
                                                "[nodot       ]",
                                                "[report.nxt  ]",
                                                "[dir.nx/file ]",
                                                "[file.dat    ]",
                                                "[aaa.nx]",
                                                "[aa.dat]",
                                                "[AB*  G]",
                                                "[ABCDEG]",
                                                "[     G]",
                                            }));
}

TEST_F(Builders, TracesAtDebugLevelOne) {
  Parse(kFiles);
  std::ostringstream trace;
  // The stream is global and trace is local, so the old pointer must be put back before the test
  // ends. The checks use EXPECT, which does not return early, so the last line is reached.
  std::ostream* saved = QmkTraceStream;
  QmkTraceStream = &trace;
  const struct Case {
    std::function<void()> run;
    const char* text;
  } cases[] = {
      {[] { AnalyzeCallProgram(nullptr); }, "AnalyzeCallProgram -- begin test\nAnalyzeCallProgram -- end \n"},
      {[] {
         // A CALL PROGRAM built by hand, without a parse. It gets past the first test in the
         // analysis, hence the second begin line that the null case lacks.
         QmkExpr* call = new QmkExprOper(STMT_CALL);
         call->SetArg(CALL_MNEMONIC, new QmkExprOper(EX_CALL_PROGRAM));
         call->SetArg(CALL_PROGRAM, new QmkStrConst("\"#S\""));
         AnalyzeCallProgram(call);
         delete call;
       },
       "AnalyzeCallProgram -- begin test\nAnalyzeCallProgram -- begin \nAnalyzeCallProgram -- end \n"},
      {[] { delete CreateSCRD(1, "", nullptr, nullptr, nullptr); }, "CreateSCRD \n"},
      {[] { delete CreateZStringTerminator(5); }, "CreateZStringTerminator \n"},
      {[this] { GetAndAddToWSExtendedRecordFor(Def("PRINT-LINE"), Def("PRINT-LINE")); },
       "GetAndAddToWSExtendedRecordFor \nGetDataItemLength (PRINT-LINE)-- begin\n"
       "Expression in slot [DD_LENGTH]: [INT_NUM_CONST]\nGetDataItemLength -- end\n"},
      {[] { GetFscCrtStatus2(); }, "GetFscCrtStatus2 \nGetFscCrtStatus \n"},
      {[] { GetFscUndefinedParaStub(); }, "GetFscUndefinedParaStub \n"},
      {[this] { GetSystemCode(Def("A")); }, "GetSystemCode \n"},
  };
  // Each case runs twice, with tracing on and then off. The traced run goes first because a case
  // can change the tree: the extended record is made in that run and already exists in the second.
  for (const Case& c : cases) {
    QmkDebugLevel = 1;
    trace.str("");
    c.run();
    EXPECT_EQ(trace.str(), c.text);
    QmkDebugLevel = 0;
    trace.str("");
    c.run();
    EXPECT_EQ(trace.str(), "");
  }
  QmkTraceStream = saved;
}

}  // namespace
