// Source start and special registers, the program stack and the name lookup
// through it, the passes that finish a program, and the EXEC interface block.
#include <gtest/gtest.h>

#include "qmk/expr_walk.h"
#include "qmk/symtab.h"
#include "tests/parser/grammar_cases.h"
#include "tests/parser/parser_fixture.h"
#include "tests/support/child.h"

namespace {

std::string Names(const std::vector<QmkDataItemRow>& rows) {
  std::string s;
  for (const QmkDataItemRow& r : rows)
    if (r.name) s += std::string(s.empty() ? "" : " ") + r.name;
  return s;
}

QmkDialects Only(int dialect) {
  QmkDialects d = 0;
  QmkSetDialect(d, dialect);
  return d;
}

TEST(SpecialRegisters, ByDialect) {
  EXPECT_EQ(Names(QmkSpecialRegisterItems(Only(QMK_DIALECT_ICOBOL))), "");
  EXPECT_EQ(Names(QmkSpecialRegisterItems(Only(QMK_DIALECT_OSVS))),
            "DEBUG-ITEM DEBUG-LINE DEBUG-NAME DEBUG-SUB-1 DEBUG-SUB-2 DEBUG-SUB-3 DEBUG-CONTENTS CURRENT-DATE "
            "TIME-OF-DAY RETURN-CODE TALLY WHEN-COMPILED SORT-CORE-SIZE SORT-FILE-SIZE SORT-MESSAGE SORT-MODE-SIZE "
            "SORT-RETURN");
  EXPECT_EQ(Names(QmkSpecialRegisterItems(Only(QMK_DIALECT_MS))),
            "DEBUG-ITEM DEBUG-LINE DEBUG-NAME DEBUG-SUB-1 DEBUG-SUB-2 DEBUG-SUB-3 DEBUG-CONTENTS LIN COL");
}

// The source root: registers, then the constants of "set-constants" in order.
TEST(SpecialRegisters, DeclaredUnderTheRootBeforeSetConstants) {
  const ParsedText r =
      ParseText(Proc("STOP RUN."), "-lang=ms -line-format=free -set-constants=B(1),A'X'", "DECL_DD_LIST");
  std::string names;
  for (const char* n : {"DEBUG-ITEM", "LIN", "COL", "NAMED_OBJ_DEF[constant-name] B", "NAMED_OBJ_DEF[constant-name] A"})
    EXPECT_NE(r.dump.find(n), std::string::npos) << n;
  EXPECT_LT(r.dump.find("COL"), r.dump.find("] B"));
  EXPECT_LT(r.dump.find("] B"), r.dump.find("] A"));
  EXPECT_EQ(r.messages, "");
}

class Structure : public ParserFixture {};

TEST_F(Structure, LookupThroughNestedPrograms) {
  QmkSymTabElt* data = parser.FindNameInProg("D");
  data->category = QMK_CAT_DATA_NAME;
  QmkSymTabElt* constant = parser.FindNameInProg("K");
  constant->category = QMK_CAT_CONSTANT_NAME;
  QmkSymTabElt* file = QmkSymTabFindOrAdd(parser.sourceRoot->Args(FILE_SYMBOL_TABLE), "F");
  QmkExpr* nested = parser.StartProgram();
  EXPECT_EQ(parser.FindNameInProg("K"), constant);
  EXPECT_EQ(parser.FindNameInProg("F"), file);
  // A data-name of the outer program is not visible: a new element of the nested one.
  QmkSymTabElt* inner = parser.FindNameInProg("D");
  EXPECT_NE(inner, data);
  EXPECT_EQ(inner->category, QMK_CAT_UNKNOWN);
  EXPECT_EQ(inner->Parent(), nested->Args(PROG_SYMBOL_TABLE));
  EXPECT_EQ(parser.FindNameInProg("D"), inner);
  delete nested;
}

// Repeated lookups stay exact while the table changes under them: elements
// entered in front, renamed, deleted, and a program's table replaced.
TEST_F(Structure, RepeatedLookupsFollowTableChanges) {
  QmkExpr* table = program->Args(PROG_SYMBOL_TABLE);
  std::vector<QmkSymTabElt*> first;
  for (const char* n : {"M", "P", "T", "W"}) first.push_back(parser.FindNameInProg(n));
  for (const char* n : {"A", "B", "C"}) parser.FindNameInProg(n);  // in front of all four
  const char* names[] = {"M", "P", "T", "W"};
  for (int i = 0; i < 4; i++) EXPECT_EQ(parser.FindNameInProg(names[i]), first[i]) << names[i];
  EXPECT_EQ(table->ArgCount(), 7);

  VString renamed = "Q";
  QmkMakeUniqueName(first[0], renamed);  // M becomes Q
  EXPECT_EQ(parser.FindNameInProg("Q"), first[0]);
  QmkSymTabElt* newM = parser.FindNameInProg("M");
  EXPECT_NE(newM, first[0]);
  EXPECT_EQ(newM->name, VString("M"));
  EXPECT_EQ(table->ArgCount(), 8);

  int at = table->FindArg(first[2]);  // T is deleted
  ASSERT_GE(at, 0);
  delete table->DelArg(at, 1, 0);
  QmkSymTabElt* newT = parser.FindNameInProg("T");
  EXPECT_EQ(newT->name, VString("T"));
  EXPECT_EQ(newT->Parent(), table);
  EXPECT_EQ(table->ArgCount(), 8);
  QmkSymTabSettle(table);  // the names added lately into their places
  for (int i = 1; i < table->ArgCount(); i++)
    EXPECT_LT(VStringCompare(static_cast<QmkSymTabElt*>(table->Args(i - 1))->name,
                             static_cast<QmkSymTabElt*>(table->Args(i))->name), 0);

  // A nested program ended and deleted, then another one: its own elements.
  QmkExpr* nested = parser.StartProgram();
  QmkSymTabElt* inner = parser.FindNameInProg("P");
  EXPECT_NE(inner, first[1]);
  parser.programDepth--;
  delete nested;
  nested = parser.StartProgram();
  QmkSymTabElt* again = parser.FindNameInProg("P");
  EXPECT_EQ(again->Parent(), nested->Args(PROG_SYMBOL_TABLE));
  EXPECT_EQ(nested->Args(PROG_SYMBOL_TABLE)->ArgCount(), 1);
  parser.programDepth--;
  delete nested;
  EXPECT_EQ(parser.FindNameInProg("P"), first[1]);
}

// Names entered in a scattered order and looked up again in another: the
// table stays sorted, and every lookup finds what the plain search finds.
TEST_F(Structure, ScatteredLookupsAgreeWithTheTableSearch) {
  QmkExpr* table = program->Args(PROG_SYMBOL_TABLE);
  auto name = [](int k) { return VFormat("N-%d", (k * 37) % 101); };
  for (int k = 0; k < 101; k++) parser.FindNameInProg(name(k));
  for (int k = 0; k < 101; k += 3) parser.FindNameInProg(VFormat("M%d", k));  // in between, shifting the rest
  for (int round = 0; round < 2; round++)
    for (int k = 100; k >= 0; k--) {
      const VString n = k % 2 ? name(k) : VFormat("X%d", k);  // found ones and new ones
      QmkSymTabElt* e = parser.FindNameInProg(n);
      EXPECT_EQ(e->name, n);
      EXPECT_EQ(QmkSymTabFind(table, n), e) << n;
    }
  EXPECT_EQ(table->ArgCount(), 101 + 34 + 51);
  QmkSymTabSettle(table);
  for (int i = 1; i < table->ArgCount(); i++)
    EXPECT_LT(VStringCompare(static_cast<QmkSymTabElt*>(table->Args(i - 1))->name,
                             static_cast<QmkSymTabElt*>(table->Args(i))->name), 0);
}

TEST_F(Structure, TooManyNestedPrograms) {
  const ChildResult r = RunInChild([this] {
    parser.messageCallback = QmkDefaultMessageHook;
    for (int i = 0; i < 19; i++) parser.StartProgram();
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Terminal ERROR: Too many levels of Nested Programs"), std::string::npos);
  // The root and 19 programs fit.
  for (int i = 0; i < 18; i++) parser.StartProgram();
  EXPECT_EQ(parser.programDepth, 20);
  EXPECT_TRUE(callbackMessages().empty());
  for (int i = 2; i < 20; i++) delete parser.programStack[i];
  parser.programDepth = 2;
}

TEST_F(Structure, FinishProgramNeedsOpenPrograms) {
  parser.FinishProgram(2);
  EXPECT_EQ(Messages(), "0:0 2 Do not have that many programs to end. Ignored.");
  EXPECT_EQ(parser.programDepth, 2);
}

TEST_F(Structure, ProceduresAreFiledWithImplicitSectionsAndParagraphs) {
  QmkExpr* division = new QmkExprOper(DIVISION_PROCEDURE);
  program->SetArg(PROG_PROC_DIV, division);
  parser.procContainer = division;
  parser.procContainerSlot = PD_SECTIONS;
  parser.ProcessNewProc(new QmkExprOper(STMT_REPLACE_OFF));
  parser.ProcessNewProc(new QmkExprOper(SENTENCE_EMPTY));
  parser.ProcessNewProc(new QmkExprOper(SECTION_PROC));
  parser.ProcessNewProc(new QmkExprOper(STMT_INLINED_COPY_END));
  parser.ProcessNewProc(new QmkExprOper(PARA_PROC));
  parser.ProcessNewProc(new QmkExprOper(SENTENCE_EMPTY));
  const QmkExpr* sections = division->Args(PD_SECTIONS);
  ASSERT_TRUE(sections);
  ASSERT_EQ(sections->ArgCount(), 2);
  // The first section and its paragraph were made for the REPLACE OFF marker.
  const QmkExpr* first = sections->Args(0)->Args(SECTION_PARAS);
  ASSERT_EQ(first->ArgCount(), 1);
  EXPECT_EQ(first->Args(0)->Args(PARA_SENTENCES)->ArgCount(), 2);
  // After a section header: an implicit paragraph, then the named one.
  const QmkExpr* second = sections->Args(1)->Args(SECTION_PARAS);
  ASSERT_EQ(second->ArgCount(), 2);
  EXPECT_EQ(second->Args(0)->Args(PARA_SENTENCES)->Args(0)->Oper(), STMT_INLINED_COPY_END);
  EXPECT_EQ(second->Args(1)->Args(PARA_SENTENCES)->Args(0)->Oper(), SENTENCE_EMPTY);
}

TEST_F(Structure, BadProceduresAndHeadersAreTerminal) {
  QmkExpr* move = new QmkExprOper(STMT_CONTINUE);
  parser.ProcessNewProc(move);
  QmkExpr* header = new QmkExprOper(STMT_CONTINUE);
  parser.EndProgram(header);  // deleted
  QmkExpr* elt = new QmkExprOper(STMT_CONTINUE);
  EXPECT_FALSE(parser.SymTabDefine(elt, QMK_CAT_PARA_NAME, 1));
  parser.SymTabQualResolve(elt);
  EXPECT_EQ(callbackMessages(), (std::vector<std::string>{
                                    "4 0:0 QmkParserImpl::ProcessNewProc: bad proc type",
                                    "4 0:0 QmkParserImpl::EndProgram: expecting END PROGRAM header",
                                    "4 0:0 QmkParserImpl::SymTabDefine: expect SYMBOL_TABLE_ELT node",
                                    "4 0:0 QmkParserImpl::SymTabQualResolve: expect NAMED_OBJ_USE node",
                                }));
  delete move;
  delete elt;
}

// The EXEC interface block: decided by the first program of each file when
// "cics-eib" is "auto".
const std::string kCicsProgram = Proc("EIBAID.\n");
TEST(CicsEib, AutoYesNo) {
  const char* block =
      "SECTION_LINKAGE(DECL_DD_LIST(DECL_DD_HIDDEN(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] CICS-BLOCKS";
  EXPECT_NE(ParseText(kCicsProgram, "", "SECTION_LINKAGE").dump.find(block), std::string::npos);
  EXPECT_EQ(ParseText(Proc("X."), "", "SECTION_LINKAGE").dump, "(no SECTION_LINKAGE)");
  EXPECT_NE(ParseText(Proc("X."), "-cics-eib=yes", "SECTION_LINKAGE").dump.find(block), std::string::npos);
  EXPECT_EQ(ParseText(kCicsProgram, "-cics-eib=no", "SECTION_LINKAGE").dump, "(no SECTION_LINKAGE)");
  // No DATA DIVISION, no block; with "resolve-use-def" off nothing is added.
  EXPECT_EQ(ParseText("PROGRAM-ID. P.\nPROCEDURE DIVISION.\nEIBAID.\n", "", "SECTION_LINKAGE").dump,
            "(no SECTION_LINKAGE)");
  EXPECT_EQ(ParseText(kCicsProgram, "-cics-eib=yes -no-resolve-use-def", "SECTION_LINKAGE").dump,
            "(no SECTION_LINKAGE)");
}

TEST(CicsEib, TheBlock) {
  int fields = 0;
  const QmkDataItemRow* rows = QmkCicsEibItems();
  for (const QmkDataItemRow* r = rows; r->name; r++) fields += r->depth == 2;
  EXPECT_EQ(fields, 26);
  EXPECT_STREQ(rows[0].name, "CICS-BLOCKS");
  EXPECT_STREQ(rows[1].name, "DFHEIBLK");
  const ParsedText r = ParseText(Proc("EIBAID."), "", "DECL_DD_HIDDEN");
  EXPECT_NE(r.dump.find("NAMED_OBJ_DEF[data-name] EIBNODAT"), std::string::npos);
  EXPECT_NE(r.dump.find("DU_COMP_3"), std::string::npos);
}

TEST(CicsEib, EveryProgramOnceAlsoWhenNested) {
  const std::string nested =
      "IDENTIFICATION DIVISION. PROGRAM-ID. A. DATA DIVISION. PROCEDURE DIVISION.\n"
      "IDENTIFICATION DIVISION. PROGRAM-ID. B. DATA DIVISION. PROCEDURE DIVISION.\n"
      "END PROGRAM B.\nEND PROGRAM A.\n";
  const ParsedText r = ParseText(nested, "-cics-eib=yes", "");
  size_t count = 0;
  for (size_t at = r.dump.find("DECL_DD_HIDDEN("); at != std::string::npos; at = r.dump.find("DECL_DD_HIDDEN(", at + 1))
    count++;
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(r.messages, "");
}

}  // namespace
