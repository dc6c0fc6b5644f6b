// The items made per subject (integer peers, items for literals, file-name
// buffers), the zero-terminated copies of CALL arguments with the statements
// around the CALL, and the CRT status group with its correction and the
// queries of data items.
#include "kelvo/kelvo_items.h"
#include "qmk/symtab.h"
#include "tests/kelvo/support_fixture.h"

namespace {

// Checks that helper items are made once for a subject and found again on the next request, and
// that the statements using them are rewritten to match. The subject differs: a name for integer
// peers, a definition node for file-name buffers and zero-terminated copies, the program for the
// CRT status group. Tests parse a small program, call the getter or rewriter, and compare
// declarations and statements as printed. The list of top-level storage names is compared as well,
// because a duplicate or unwanted item shows up there even when the statements look right.
class Subjects : public KelvoSupportTest {};

// The two address items agree in their first 20 characters and differ only at the end, which the
// buffer test needs to provoke a name clash. The two CALLs and the MOVE must stay adjacent and in
// this order, since the literal test steps from one to the next.
const Lines kSubjects = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. SUBJ.",
    "DATA DIVISION.",
    "WORKING-STORAGE SECTION.",
    "01 AMOUNT PIC 9(5).",
    "01 CUSTOMER-ADDRESS-LINE-ONE PIC X(40).",
    "01 CUSTOMER-ADDRESS-LINE-TWO PIC X(40).",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    CALL \"FTOPMOST\".",
    "    CALL \"FTOPMOST\" USING AMOUNT.",
    "    MOVE 5 TO AMOUNT.",
    "    STOP RUN.",
});

TEST_F(Subjects, IntegerPeersByName) {
  Parse(kSubjects);
  // The peer is found by the text of the name, so no declaration is needed: the 30-character name
  // used below is not in the program and still gets one. The picture is not taken from the item
  // either; AMOUNT is PIC 9(5), its peer PIC 9(4).
  QmkNamedObjDef* peer = GetIntegerPeerFor("AMOUNT");
  EXPECT_EQ(GetIntegerPeerFor("AMOUNT"), peer);
  EXPECT_EQ(Entry(peer), "01  AMOUNT-I-PR                    PIC 9(4).\n");
  // Names are compared exactly and not shortened.
  QmkNamedObjDef* lower = GetIntegerPeerFor("amount");
  EXPECT_NE(lower, peer);
  const std::string thirty = "CUSTOMER-ADDRESS-LINE-NUMBER-1";
  EXPECT_EQ(Str(GetIntegerPeerFor(thirty.c_str())->Image()), thirty + "-I-PR");
  // Three subjects give three new items behind the declared ones. The repeated request for AMOUNT
  // added nothing.
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")),
            (std::vector<std::string>{"AMOUNT", "CUSTOMER-ADDRESS-LINE-ONE", "CUSTOMER-ADDRESS-LINE-TWO",
                                      "AMOUNT-I-PR", "amount-I-PR", thirty + "-I-PR"}));
}

TEST_F(Subjects, LiteralsBecomeItems) {
  Parse(kSubjects);
  QmkExpr* first = First("STMT_CALL");
  QmkExpr* second = NextStatement(first);
  // No value is handed over, so the literal in the CALL supplies it: FTOPMOST has eight characters
  // and gives PIC X(8). The literal is then replaced by a reference to the new item.
  SubstituteLiteralWithAlnumDataItem(first->Args(CALL_PROGRAM), "FSC-CALL-FTOPMOST", VString());
  EXPECT_EQ(Printed(first), "CALL FSC-CALL-FTOPMOST\n");
  EXPECT_EQ(Entry(Def("FSC-CALL-FTOPMOST")), "01  FSC-CALL-FTOPMOST              PIC X(8)    VALUE \"FTOPMOST\".\n");
  // The same name again: the first item, whatever the value.
  SubstituteLiteralWithAlnumDataItem(second->Args(CALL_PROGRAM), "FSC-CALL-FTOPMOST", "\"OTHER\"");
  EXPECT_EQ(Printed(second), "CALL FSC-CALL-FTOPMOST USING AMOUNT\n");
  // A given value makes the item; other nodes are left alone.
  QmkExpr* move = NextStatement(second);
  // The source of this MOVE is the number 5, not a text literal, so the statement stays as it is
  // and FSC-FIVE is not declared.
  SubstituteLiteralWithAlnumDataItem(move->Args(MOVE_SOURCE), "FSC-FIVE", "\"5\"");
  SubstituteLiteralWithAlnumDataItem(nullptr, "FSC-NONE", "\"5\"");
  EXPECT_EQ(Printed(move), "MOVE 5 TO AMOUNT\n");
  // With a text literal in the same place the replacement happens. The length comes from the value
  // handed over, seven characters for LITERAL, and not from the three of LIT; the quotes belong to
  // the value but are not counted.
  QmkExpr* literal = new QmkStrConst("\"LIT\"");
  move->SetArg(MOVE_SOURCE, literal);
  SubstituteLiteralWithAlnumDataItem(literal, "FSC-LIT", "\"LITERAL\"");
  EXPECT_EQ(Printed(move), "MOVE FSC-LIT TO AMOUNT\n");
  EXPECT_EQ(Entry(Def("FSC-LIT")), "01  FSC-LIT                        PIC X(7)    VALUE \"LITERAL\".\n");
  // Three declared items plus FSC-CALL-FTOPMOST and FSC-LIT make five, so the calls that replaced
  // nothing also left no item behind.
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")).size(), 5u);
}

TEST_F(Subjects, FileNameBuffersByNode) {
  Parse(kSubjects);
  QmkExpr* one = Def("CUSTOMER-ADDRESS-LINE-ONE");
  // The buffer is tied to the definition node, not to the shortened name. Both address items
  // shorten to CUSTOMER-ADDRESS-LIN, and the second must get its own buffer with a suffix, or two
  // file names would share one field.
  QmkNamedObjDef* buffer = GetFscFileNameBufferFor(one);
  EXPECT_EQ(GetFscFileNameBufferFor(one), buffer);
  EXPECT_EQ(Entry(buffer), "01  FSC-CUSTOMER-ADDRESS-LIN       PIC X(260).\n");
  // Another item with the same first 20 characters.
  EXPECT_EQ(Str(GetFscFileNameBufferFor(Def("CUSTOMER-ADDRESS-LINE-TWO"))->Image()), "FSC-CUSTOMER-ADDRESS-LIN-1");
  EXPECT_EQ(Str(GetFscFileNameBufferFor(Def("AMOUNT"))->Image()), "FSC-AMOUNT");
  // A node that defines no item is a fatal error here, unlike in GetZGroupDefForDataItemDef, which
  // answers null.
  ExpectFatal(Fatal([&] { GetFscFileNameBufferFor(First("STMT_STOP")); }), "Error in: GetFscFileNameBufferFor");
}

// The CALLs stand in the order of the expected texts in the next test, which pairs them by index;
// a CALL added here needs its text at the same place there.
const Lines kCalls = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. ZSTR.",
    "ENVIRONMENT DIVISION.",
    "INPUT-OUTPUT SECTION.",
    "FILE-CONTROL.",
    "    SELECT F1 ASSIGN TO \"F1.DAT\".",
    "DATA DIVISION.",
    "FILE SECTION.",
    "FD F1.",
    "01 R1 PIC X(80).",
    "WORKING-STORAGE SECTION.",
    "78 K VALUE \"AB\".",
    "01 CUSTOMER-NAME PIC X(30).",
    "01 CUSTOMER-ADDRESS-LINE PIC X(25).",
    "01 T.",
    "   05 E PIC X OCCURS 3 INDEXED BY IX.",
    "01 A PIC X(3).",
    "   88 A-OK VALUE \"OK\".",
    "01 B PIC X(4).",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    CALL \"X\".",
    "    CALL \"X\" USING BY CONTENT CUSTOMER-NAME.",
    "    CALL \"X\" USING A B.",
    "    CALL \"X\" USING K IX A-OK E(1) A(1:2)",
    "        ADDRESS OF A \"L\" ZERO F1.",
    "    CALL \"X\" USING BY CONTENT A E(1) BY REFERENCE B.",
    "    CALL \"X\" USING BY CONTENT \"L\"",
    "        BY REFERENCE CUSTOMER-ADDRESS-LINE.",
    "    STOP RUN.",
});

// The statements around each CALL after PassCallArgumentsAsZStrings, and
// the groups made, in order.
TEST_F(Subjects, CallArgumentsPassedAsZStrings) {
  Parse(kCalls);
  // A replaced argument is copied into its group before the CALL and back after it, so what the
  // called program changes reaches the item. In COBOL a passing mode holds for the parameters that
  // follow until another is written. Once A has become a group passed by reference, E (1) must
  // therefore state BY CONTENT itself, or it would change its mode as well.
  const char* const sentences[] = {
      "CALL \"X\"\n",
      "MOVE CUSTOMER-NAME TO FSC-WS-CUSTOMER-NAME\n"
      "       CALL \"X\" USING FSC-WS-CUSTOMER-NAME-GRP\n"
      "       MOVE FSC-WS-CUSTOMER-NAME TO CUSTOMER-NAME\n",
      // The moves after the CALL in reverse argument order.
      "MOVE A TO FSC-WS-A\n"
      "       MOVE B TO FSC-WS-B\n"
      "       CALL \"X\" USING FSC-WS-A-GRP\n"
      "                      FSC-WS-B-GRP\n"
      "       MOVE FSC-WS-B TO B\n"
      "       MOVE FSC-WS-A TO A\n",
      // Nothing that is not a plain reference to a data item.
      "CALL \"X\" USING K\n"
      "                      IX\n"
      "                      A-OK\n"
      "                      E (1)\n"
      "                      A (1 : 2)\n"
      "                      ADDRESS OF A\n"
      "                      \"L\"\n"
      "                      ZERO\n"
      "                      F1\n",
      // The parameter after a replaced one keeps its BY CONTENT.
      "MOVE A TO FSC-WS-A\n"
      "       MOVE B TO FSC-WS-B\n"
      "       CALL \"X\" USING FSC-WS-A-GRP\n"
      "                      BY CONTENT E (1)\n"
      "                      BY REFERENCE FSC-WS-B-GRP\n"
      "       MOVE FSC-WS-B TO B\n"
      "       MOVE FSC-WS-A TO A\n",
      // The group after a BY CONTENT literal is passed by reference.
      "MOVE CUSTOMER-ADDRESS-LINE TO FSC-WS-CUSTOMER-ADDRESS-LIN\n"
      "       CALL \"X\" USING BY CONTENT \"L\"\n"
      "                      BY REFERENCE FSC-WS-CUSTOMER-ADDRESS-LIN-GRP\n"
      "       MOVE FSC-WS-CUSTOMER-ADDRESS-LIN TO CUSTOMER-ADDRESS-LINE\n",
  };
  std::vector<QmkExpr*> calls;
  // The CALLs are collected before the first rewrite, so this walk does not meet the MOVEs
  // inserted later. The count is asserted because the loop below uses the same index for both
  // arrays.
  for (QmkExpr* c = First("STMT_CALL"); c; c = NextStatement(c))
    if (c->Oper() == STMT_CALL) calls.push_back(c);
  ASSERT_EQ(calls.size(), std::size(sentences));
  for (size_t i = 0; i < calls.size(); i++) {
    PassCallArgumentsAsZStrings(calls[i]);
    EXPECT_EQ(Sentence(calls[i]), sentences[i]) << i;
  }
  EXPECT_EQ(Entry(Def("FSC-WS-CUSTOMER-NAME")),
            "05  FSC-WS-CUSTOMER-NAME           PIC X(30).\n");
  // The copy has the item's picture, and one X"00" byte follows it, so the group is 31 bytes long
  // for PIC X(30). The zero stands behind the full field, after any trailing blanks of a shorter
  // name.
  EXPECT_EQ(Entry(Def("FSC-WS-CUSTOMER-NAME-GRP")),
            "01  FSC-WS-CUSTOMER-NAME-GRP.\n"
            "           05  FSC-WS-CUSTOMER-NAME       PIC X(30).\n"
            "           05  FILLER1                    PIC X       VALUE X\"00\".\n");
  // One group per item, its terminator made unique; names from the first 20
  // characters.
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")),
            (std::vector<std::string>{"K", "CUSTOMER-NAME", "CUSTOMER-ADDRESS-LINE", "T", "A", "B",
                                      "FSC-WS-CUSTOMER-NAME-GRP", "FSC-WS-A-GRP", "FSC-WS-B-GRP",
                                      "FSC-WS-CUSTOMER-ADDRESS-LIN-GRP"}));
  // This is the third group made, after those for CUSTOMER-NAME and A, so its terminator takes the
  // third form of the name, FILLER1-2.
  EXPECT_EQ(Entry(Def("FSC-WS-B-GRP")),
            "01  FSC-WS-B-GRP.\n"
            "           05  FSC-WS-B                   PIC X(4).\n"
            "           05  FILLER1-2                  PIC X       VALUE X\"00\".\n");
  // The group parameter has the parser's shape.
  QmkExpr* param = First("EX_CALL_PARAM", calls[1]);
  // CUSTOMER-NAME was passed BY CONTENT, and its replacement carries an explicit by-reference
  // node. The identifier must also resolve to the group's definition, not merely print its name.
  EXPECT_EQ(param->Args(CALLARG_TYPE)->Oper(), EX_PT_BY_REFERENCE);
  EXPECT_EQ(GetDefForUse(param->Args(CALLARG_IDENT_LITER)), Def("FSC-WS-CUSTOMER-NAME-GRP"));
}

TEST_F(Subjects, ZStringCornerCases) {
  Parse(kCalls);
  // Only data items of data description entries have a group.
  for (const char* name : {"A-OK", "F1", "MAIN", "K", "IX"}) EXPECT_EQ(GetZGroupDefForDataItemDef(Def(name)), nullptr) << name;
  EXPECT_EQ(GetZGroupDefForDataItemDef(First("STMT_STOP")), nullptr);
  EXPECT_EQ(GetZGroupDefForDataItemDef(nullptr), nullptr);
  // Six is the number of items the program declares, so the requests answered with null made no
  // group.
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")).size(), 6u);
  // The same item in two CALLs: one group, a pair of moves each.
  QmkExpr* second = NextStatement(First("STMT_CALL"));
  QmkExpr* third = NextStatement(second);
  PassCallArgumentsAsZStrings(second);
  // Despite the function's name, the definition returned is the level 05 copy inside the group,
  // the one the MOVEs use, and not the level 01 item passed to the CALL.
  QmkExpr* copy = GetZGroupDefForDataItemDef(Def("CUSTOMER-NAME"));
  EXPECT_EQ(Str(copy->Image()), "FSC-WS-CUSTOMER-NAME");
  QmkExpr* again = CreateCallStatement("Y", nullptr, ShortestNameExpr(Def("CUSTOMER-NAME")));
  // The new CALL joins the sentence of the third one, which has not been converted. The expected
  // text shows that a rewrite touches the CALL it is given and leaves its neighbour's A and B
  // alone.
  InsertAfter(third, again);
  PassCallArgumentsAsZStrings(again);
  EXPECT_EQ(Sentence(again),
            "CALL \"X\" USING A\n"
            "                      B\n"
            "       MOVE CUSTOMER-NAME TO FSC-WS-CUSTOMER-NAME\n"
            "       CALL \"Y\" USING FSC-WS-CUSTOMER-NAME-GRP\n"
            "       MOVE FSC-WS-CUSTOMER-NAME TO CUSTOMER-NAME\n");
  EXPECT_EQ(GetZGroupDefForDataItemDef(Def("CUSTOMER-NAME")), copy);
  // Six declared items plus one group: the second CALL reused the group of the first.
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")).size(), 7u);
  // A USING slot holding a NULL_NODE, and a statement that is no CALL.
  QmkExpr* call = First("STMT_CALL");
  call->SetArg(CALL_USING, new QmkNullExpr);
  PassCallArgumentsAsZStrings(call);
  PassCallArgumentsAsZStrings(First("STMT_STOP"));
  EXPECT_EQ(Sentence(call), "CALL \"X\"\n");
}

TEST_F(Subjects, AnUnresolvedArgumentIsLeftAlone) {
  const std::vector<std::string> messages = ParseWithMessages(Src({
                "IDENTIFICATION DIVISION.",
                "PROGRAM-ID. UNRES.",
                "DATA DIVISION.",
                "WORKING-STORAGE SECTION.",
                "01 A PIC X(3).",
                "PROCEDURE DIVISION.",
                "    CALL \"X\" USING UNDEF A.",
      "    STOP RUN.",
  }));
  // The parse reports the undefined name and still leaves a usable tree. Column 27 follows from
  // seven columns of margin, four of indentation and the fifteen characters before UNDEF.
  EXPECT_EQ(messages,
            std::vector<std::string>{path_ + ":7:27: ERROR: Object named 'UNDEF' is not defined (1 error per name)"});
  QmkExpr* call = First("STMT_CALL");
  PassCallArgumentsAsZStrings(call);
  // UNDEF has no definition to copy from and stays in place, while A behind it is still converted;
  // one bad argument does not stop the rest.
  EXPECT_EQ(Sentence(call),
            "MOVE A TO FSC-WS-A\n"
            "       CALL \"X\" USING UNDEF\n"
            "                      FSC-WS-A-GRP\n"
            "       MOVE FSC-WS-A TO A\n");
}

}  // namespace

namespace {

class CrtStatus : public KelvoSupportTest {};

// The layout serves the queries at the end: A shares its group with a SYSTEM-CODE, B does not, and
// REVISION-CODE is a separate level 01 item directly after G2. SPECIAL-NAMES is present but empty,
// so a test can put a clause into it.
const Lines kCrt = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. CRT.",
    "ENVIRONMENT DIVISION.",
    "CONFIGURATION SECTION.",
    "SPECIAL-NAMES.",
    "DATA DIVISION.",
    "WORKING-STORAGE SECTION.",
    "01 WS-CRT PIC X(4).",
    "01 G1.",
    "   05 A PIC X.",
    "   05 SYSTEM-CODE PIC X(2).",
    "01 G2.",
    "   05 B PIC X.",
    "01 REVISION-CODE PIC X(2).",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    ACCEPT A.",
    "    ACCEPT B.",
    "    STOP RUN.",
});

TEST_F(CrtStatus, TheGroupReplacesTheProgramsClause) {
  Parse(kCrt);
  // A CRT STATUS clause that an earlier step put there.
  First("PARA_SPECIAL_NAMES")->SetArg(SN_CRT_STATUS, new QmkExprOper(SNX_CRT_STATUS, ShortestNameExpr(Def("WS-CRT"))));
  // The first call declares the group and points the CRT STATUS clause at it, replacing WS-CRT
  // there. WS-CRT itself stays declared, as the storage list below shows. The second call returns
  // the same group.
  QmkNamedObjDef* group = GetFscCrtStatus();
  EXPECT_EQ(GetFscCrtStatus(), group);
  EXPECT_EQ(Entry(group),
            "01  FSC-CRT-STATUS.\n"
            "           03  FSC-CRT-STATUS-1           PIC X.\n"
            "           03  FSC-CRT-STATUS-2           PIC 99      COMP.\n"
            "           03                             PIC X.\n");
  EXPECT_EQ(Printed(First("PARA_SPECIAL_NAMES")), "SPECIAL-NAMES. \n           CRT STATUS IS FSC-CRT-STATUS.\n");
  // Two corrections, one group.
  const char* const correction =
      "IF FSC-CRT-STATUS-1 = 0 AND\n"
      "          (FSC-CRT-STATUS-2 = 48 OR FSC-CRT-STATUS-2 = 49)\n"
      "           MOVE 0 TO FSC-CRT-STATUS-2\n"
      "       END-IF\n";
  // A new IF is built per call, so the correction can be inserted in several places, while the
  // fields it names are shared. With a first field of 0, a second field of 49 becomes 0 and one of
  // 50 is kept.
  EXPECT_EQ(Text(CreateCrtStatusCorrection()), correction);
  EXPECT_EQ(Text(CreateCrtStatusCorrection()), correction);
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")), (std::vector<std::string>{"WS-CRT", "G1", "G2", "REVISION-CODE", "FSC-CRT-STATUS"}));
  // The parts are identified by their place in the group, counted from 0, which keeps working when
  // their names have suffixes.
  EXPECT_EQ(GetFscCrtStatus1(), GetNthSubordinateDef(group, 0));
  EXPECT_EQ(Str(GetFscCrtStatus2()->Image()), "FSC-CRT-STATUS-2");
}

// A program without ENVIRONMENT DIVISION gets the division (with its header),
// the CONFIGURATION SECTION with its header and SPECIAL-NAMES; one without
// SPECIAL-NAMES gets the paragraph.
TEST_F(CrtStatus, MissingDivisionSectionAndParagraphAreMade) {
  const char* const identification = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. NOENV.\n";
  const char* const made =
      "       ENVIRONMENT DIVISION.\n"
      "       CONFIGURATION SECTION.\n"
      "       SPECIAL-NAMES. \n"
      "           CRT STATUS IS FSC-CRT-STATUS.\n";
  // The inputs have no WORKING-STORAGE SECTION, so this section too must come from the request for
  // the group.
  const char* const rest =
      "       DATA DIVISION.\n"
      "       WORKING-STORAGE SECTION.\n"
      "       01  FSC-CRT-STATUS.\n"
      "           03  FSC-CRT-STATUS-1           PIC X.\n"
      "           03  FSC-CRT-STATUS-2           PIC 99      COMP.\n"
      "           03                             PIC X.\n"
      "       PROCEDURE DIVISION.\n"
      "           STOP RUN.\n";
  struct Case {
    std::vector<const char*> environment;
  } cases[] = {{{}}, {{"ENVIRONMENT DIVISION."}}, {{"ENVIRONMENT DIVISION.", "CONFIGURATION SECTION."}}};
  // The three inputs lack the division, the section or just the paragraph, and must end in the
  // same text. A new parse starts a new program, so the group has to be made again and not
  // remembered from the previous round.
  for (const Case& c : cases) {
    std::vector<const char*> lines = {"IDENTIFICATION DIVISION.", "PROGRAM-ID. NOENV."};
    lines.insert(lines.end(), c.environment.begin(), c.environment.end());
    for (const char* l : {"DATA DIVISION.", "PROCEDURE DIVISION.", "    STOP RUN."}) lines.push_back(l);
    Lines src;
    for (const char* l : lines) src.push_back(std::string("       ") + l);
    Parse(src);
    GetFscCrtStatus();
    EXPECT_EQ(First("DIVISION_ENVIRONMENT")->Args(DE_HEADER)->Oper(), DIVISION_ENVIRONMENT_HEADER);
    EXPECT_EQ(PrintTree(), std::string(identification) + made + rest) << c.environment.size();
  }
}

// A program that declares the generated names itself: the group's names get
// suffixes, and its parts are still found.
TEST_F(CrtStatus, TakenNames) {
  Parse(Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. AGAIN.",
      "DATA DIVISION.",
      "WORKING-STORAGE SECTION.",
      "01 FSC-CRT-STATUS.",
      "   03 FSC-CRT-STATUS-1 PIC X.",
      "   03 FSC-CRT-STATUS-2 PIC 99 COMP.",
      "   03 PIC X.",
      "PROCEDURE DIVISION.",
      "    STOP RUN.",
  }));
  // The program's own group has the right shape and name but is not adopted. Its parts already
  // occupy the suffixes 1 and 2, so the new group becomes FSC-CRT-STATUS-3, and its parts add a
  // further -1 to their own names.
  QmkNamedObjDef* group = GetFscCrtStatus();
  EXPECT_EQ(Str(group->Image()), "FSC-CRT-STATUS-3");
  EXPECT_EQ(Str(GetFscCrtStatus1()->Image()), "FSC-CRT-STATUS-1-1");
  EXPECT_EQ(Str(GetFscCrtStatus2()->Image()), "FSC-CRT-STATUS-2-1");
  EXPECT_EQ(GetParentGroupItemDefForDef(GetFscCrtStatus2()), group);
}

TEST_F(CrtStatus, QueriesOfDataItems) {
  Parse(kCrt);
  EXPECT_EQ(GetSystemCode(Def("A")), Def("SYSTEM-CODE"));
  EXPECT_EQ(GetSystemCode(Def("B")), nullptr);
  // The revision code is found from the level 01 item G2, which REVISION-CODE follows, but not
  // from B inside it. Callers have to pass the record, not one of its fields.
  EXPECT_EQ(GetRevisionCode(Def("B")), nullptr);
  EXPECT_EQ(GetRevisionCode(Def("G2")), Def("REVISION-CODE"));
  EXPECT_EQ(GetSystemCode(First("STMT_STOP")), nullptr);
  EXPECT_EQ(GetSystemCode(nullptr), nullptr);
  // Entries the front end laid out, and entries the conversion made.
  EXPECT_EQ(IsCreateByKELVO(Def("A")->Parent()), 0);
  EXPECT_EQ(IsCreateByKELVO(Def("WS-CRT")->Parent()), 0);
  EXPECT_EQ(IsCreateByKELVO(GetFscCrtStatus()->Parent()), 1);
  EXPECT_EQ(IsCreateByKELVO(GetFscCrtStatus2()->Parent()), 1);
  ExpectFatal(Fatal([&] { IsCreateByKELVO(Def("A")); }), "Error in: IsCreateByKELVO");
  ExpectFatal(Fatal([&] { IsCreateByKELVO(nullptr); }), "Error in: IsCreateByKELVO");
}

}  // namespace
