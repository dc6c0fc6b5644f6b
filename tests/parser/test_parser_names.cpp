// Symbol definition and name resolution on programs built by hand: the
// grammar of the statements that use names comes later.
#include <gtest/gtest.h>

#include "qmk/data_hier.h"
#include "qmk/symtab.h"
#include "tests/parser/parser_fixture.h"

namespace {

// Checks how names are linked to their definitions, on trees assembled by hand instead of parsed
// from text. Helpers enter definitions into the symbol table and hand statements, paragraphs and
// sections to the parser through ProcessNewProc. Uses are resolved in FinishSource, so a test
// first declares and places everything, then calls Finish, and only then looks at links, rewritten
// nodes and messages. Hand-made nodes carry no source position, hence the 0:0 in the messages, and
// the order of the calls stands for the order in the source.
class Names : public ParserFixture {
protected:
  void SetUp() override {
    ParserFixture::SetUp();
    // No parse creates a procedure division here, so the parser is given one as its current
    // container before anything goes through ProcessNewProc.
    division = new QmkExprOper(DIVISION_PROCEDURE);
    program->SetArg(PROG_PROC_DIV, division);
    parser.procContainer = division;
    parser.procContainerSlot = PD_SECTIONS;
  }

  // Passes 1 to SymTabDefine to allow duplicates, so a test can define a name twice without a
  // warning. The node belongs to no tree until the caller puts it in one; tests that leave it
  // loose delete it after Finish.
  QmkExpr* Define(const char* name, int category) {
    return parser.SymTabDefine(parser.FindNameInProg(name), category, 1);
  }
  // Data items A (X) and B (X) in WORKING-STORAGE.
  void DeclareGroups() {
    QmkExpr* data = new QmkExprOper(DIVISION_DATA);
    program->SetArg(PROG_DATA_DIV, data);
    QmkExpr* entries = new QmkExprOper(DECL_DD_LIST);
    data->SetArg(DS_WORKING_STORAGE, new QmkExprOper(SECTION_WORKING_STORAGE, entries));
    // Each X row falls under the row before it, giving X OF A and X OF B. The row with null names
    // ends the table.
    const QmkDataItemRow rows[] = {{0, 1, "A", "", DU_NONE, nullptr},
                                   {1, 5, "X", "X", DU_NONE, nullptr},
                                   {0, 1, "B", "", DU_NONE, nullptr},
                                   {1, 5, "X", "X", DU_NONE, nullptr},
                                   {0, 0, nullptr, nullptr, 0, nullptr}};
    VString error;
    // ASSERT_EQ leaves the function with a plain return, so this helper has to stay void.
    ASSERT_EQ(QmkDeclDataItemHierarchy(entries, rows, 0, program, &error), 0);
  }
  // A use of the name with its qualifiers, in the current paragraph.
  QmkNamedObjUse* Use(std::initializer_list<const char*> names, int category, int anyPreceding = 0,
                      int listOp = OF_IN_LIST) {
    // The list operation fixes the order of names: OF_IN_LIST starts with the item and goes on to
    // its qualifiers, SQL_VAR_NAME_LIST ends with the item.
    QmkExpr* list = new QmkExprOper(listOp);
    for (const char* n : names) list->AddArg(new QmkNameUse(QmkLink(parser.FindNameInProg(n), -1)));
    QmkNamedObjUse* use = QmkNewNamedObjUse(list, category, anyPreceding);
    Place(use);
    return use;
  }
  void Place(QmkExpr* node) { parser.ProcessNewProc(new QmkExprOper(SENTENCE, new QmkExprOper(STMT_LIST, node))); }
  void Section(const char* name) {
    parser.ProcessNewProc(new QmkExprOper(SECTION_PROC, Define(name, QMK_CAT_SECTION_NAME), nullptr, nullptr));
  }
  // The definition becomes part of the PARA_PROC node, so callers compare against the returned
  // pointer but don't delete it.
  QmkExpr* Paragraph(const char* name) {
    QmkExpr* def = Define(name, QMK_CAT_PARA_NAME);
    parser.ProcessNewProc(new QmkExprOper(PARA_PROC, def, nullptr));
    return def;
  }
  void Finish() { parser.FinishSource(0); }
  // Gives null when resolution found no definition to link.
  static QmkExpr* DefOf(QmkExpr* use) { return use->Link().node; }

  QmkExpr* division = nullptr;
};

TEST_F(Names, ProcedureNameUse) {
  QmkExpr* p = Paragraph("P");
  QmkNamedObjUse* use = Use({"P"}, QMK_CAT_PROC_NAME);
  Finish();
  EXPECT_EQ(DefOf(use), p);
  // Resolution narrows the category from the general procedure name to the kind actually found.
  EXPECT_EQ(use->category, QMK_CAT_PARA_NAME);
  EXPECT_EQ(Messages(), "");
}

TEST_F(Names, Qualification) {
  DeclareGroups();
  QmkNamedObjUse* ofA = Use({"X", "A"}, QMK_CAT_DATA_NAME);
  QmkNamedObjUse* sql = Use({"B", "X"}, QMK_CAT_DATA_NAME, 0, SQL_VAR_NAME_LIST);
  Finish();
  EXPECT_EQ(QmkFullQualNameStr(DefOf(ofA)), VString("X OF A"));
  EXPECT_EQ(QmkFullQualNameStr(DefOf(sql)), VString("X OF B"));
  EXPECT_EQ(Messages(), "");
}

// An ambiguous use is reported but still linked. Definitions are numbered in order of declaration,
// and both precede the use, so #2 wins.
TEST_F(Names, AmbiguousName) {
  DeclareGroups();
  QmkNamedObjUse* use = Use({"X"}, QMK_CAT_DATA_NAME);
  Finish();
  EXPECT_EQ(QmkFullQualNameStr(DefOf(use)), VString("X OF B"));  // the nearest before the use
  EXPECT_EQ(Messages(),
            "0:0 2 Object 'X' used here is defined more than once.\n"
            "0:0 2 -- Definition #1: X OF A\n"
            "0:0 2 -- Definition #2: X OF B\n"
            "0:0 2 -- Using definition #2: X OF B");
}

TEST_F(Names, NearestPrecedingDefinition) {
  // With anyPreceding set to 1, several definitions are no error as long as one precedes the use.
  // This use comes before both and stays unlinked; the later one silently takes the second.
  QmkNamedObjUse* before = Use({"Q"}, QMK_CAT_DATA_NAME, 1);
  QmkExpr* first = Define("Q", QMK_CAT_DATA_NAME);
  QmkExpr* second = Define("Q", QMK_CAT_DATA_NAME);
  QmkNamedObjUse* after = Use({"Q"}, QMK_CAT_DATA_NAME, 1);
  Finish();
  EXPECT_EQ(DefOf(after), second);
  EXPECT_FALSE(DefOf(before));
  EXPECT_EQ(Messages(),
            "0:0 2 Object 'Q' used here is defined more than once, but none of definitions precedes the use");
  delete first;
  delete second;
}

// The P in the use's own section wins over the P in S2, so there is no ambiguity message.
TEST_F(Names, ParagraphOfTheSameSection) {
  Section("S1");
  QmkExpr* p1 = Paragraph("P");
  QmkNamedObjUse* use = Use({"P"}, QMK_CAT_PROC_NAME);
  Section("S2");
  Paragraph("P");
  Finish();
  EXPECT_EQ(DefOf(use), p1);
  EXPECT_EQ(Messages(), "");
}

TEST_F(Names, UndefinedNames) {
  for (int i = 0; i < 3; i++) Use({"U"}, QMK_CAT_DATA_NAME);
  Finish();
  EXPECT_EQ(Messages(), "0:0 2 Object named 'U' is not defined (1 error per name)");
}

TEST_F(Names, UndefinedNamesEveryUse) {
  // Lifts the limit of one error per name: three uses give three messages, and the note about the
  // limit disappears from the text.
  parser.multiUndefinedErrors = 1;
  for (int i = 0; i < 3; i++) Use({"U"}, QMK_CAT_DATA_NAME);
  Finish();
  EXPECT_EQ(Messages(),
            "0:0 2 Object named 'U' is not defined\n0:0 2 Object named 'U' is not defined\n"
            "0:0 2 Object named 'U' is not defined");
}

TEST_F(Names, ParagraphAndDataNameFindTheirOwnDefinitions) {
  // Lets a paragraph and a data item share the name N; the category of each use then picks the
  // definition.
  parser.sameParaDataName = 1;
  QmkExpr* para = Paragraph("N");
  QmkExpr* data = Define("N", QMK_CAT_DATA_NAME);
  QmkNamedObjUse* perform = Use({"N"}, QMK_CAT_PROC_NAME);
  QmkNamedObjUse* move = Use({"N"}, QMK_CAT_DATA_NAME);
  Finish();
  EXPECT_EQ(DefOf(perform), para);
  EXPECT_EQ(DefOf(move), data);
  EXPECT_EQ(Messages(), "");
  delete data;
}

// A name defined only as the wrong kind gets its own message, not the one for undefined names.
TEST_F(Names, WrongKindOfName) {
  parser.sameParaDataName = 0;
  QmkExpr* data = Define("D", QMK_CAT_DATA_NAME);
  Paragraph("P");
  Use({"D"}, QMK_CAT_PROC_NAME);
  Use({"P"}, QMK_CAT_DATA_NAME);
  Finish();
  EXPECT_EQ(Messages(),
            "0:0 2 Paragraph or Section name is expected here, but you use data-name 'D' instead\n"
            "0:0 2 Data, file, index, condition or similar name is expected here, but you use para-name 'P' instead");
  delete data;
}

TEST_F(Names, DebuggingTargetsNameAnything) {
  parser.sameParaDataName = 0;
  QmkExpr* data = Define("D", QMK_CAT_DATA_NAME);
  QmkNamedObjUse* use = Use({"D"}, QMK_CAT_PROC_NAME);
  // Set after the use is placed but before Finish, because the flag matters during resolution. The
  // same use of D is an error in WrongKindOfName.
  parser.inDebuggingTargets = 1;
  Finish();
  EXPECT_EQ(DefOf(use), data);
  EXPECT_EQ(Messages(), "");
  delete data;
}

TEST_F(Names, AssignNames) {
  // ASSIGN TO EXTERNAL NAME1, ASSIGN TO NAME2 (undefined), ASSIGN TO NAME3 with "assign-external".
  auto assign = [&](QmkExpr* kind, const char* name) {
    QmkNamedObjUse* use = QmkNewNamedObjUseForSte(parser.FindNameInProg(name), QMK_CAT_DATA_NAME, nullptr);
    // The token hangs on the name node inside the use's list, so the test can see whether it
    // survives the rewriting.
    use->Args(0)->Args(0)->OwnTokens().Append(new QmkToken(TK_USER_DEFD_WORD, name, ScriptedTokens::Range(3, 20, 5)));
    QmkExpr* device = new QmkExprOper(FCX_DEVICE, kind, nullptr, new QmkExprOper(EX_LIST, use));
    Place(device);
    return device;
  };
  QmkExpr* d1 = assign(new QmkExprOper(FCX_EXTERNAL), "NAME1");
  QmkExpr* d2 = assign(nullptr, "NAME2");
  Finish();
  // Resolution replaces the use in the device's reference list, so the result is read through the
  // device rather than through the old use.
  QmkExpr* ref = d1->Args(FCX_DEVICE__REFS)->Args(0);
  EXPECT_EQ(ref->Oper(), FCX_EXTERNAL_FILE_REF);
  EXPECT_EQ(ref->Args(0)->Image(), VString("NAME1"));
  EXPECT_EQ(ref->Args(0)->OwnTokens().Count(), 1);  // the name's token stays in the tree
  // Without EXTERNAL, an undefined name turns into a data-name definition on the spot instead of
  // raising an error.
  QmkExpr* def = d2->Args(FCX_DEVICE__REFS)->Args(0);
  EXPECT_EQ(def->Oper(), NAMED_OBJ_DEF);
  EXPECT_EQ(static_cast<QmkNamedObjDef*>(def)->category, QMK_CAT_DATA_NAME);
  EXPECT_EQ(def->OwnTokens().Count(), 1);
  EXPECT_EQ(Messages(), "");
}

TEST_F(Names, AssignExternalOption) {
  parser.assignExternal = 1;
  QmkNamedObjUse* use = QmkNewNamedObjUseForSte(parser.FindNameInProg("NAME3"), QMK_CAT_DATA_NAME, nullptr);
  // No EXTERNAL node is given here; the option alone makes the reference external.
  QmkExpr* device = new QmkExprOper(FCX_DEVICE, new QmkNullExpr, nullptr, new QmkExprOper(EX_LIST, use));
  Place(device);
  Finish();
  EXPECT_EQ(device->Args(FCX_DEVICE__REFS)->Args(0)->Oper(), FCX_EXTERNAL_FILE_REF);
}

TEST_F(Names, FileNameOnlyInSelect) {
  QmkNamedObjUse* use = QmkNewNamedObjUseForSte(parser.FindNameInProg("F"), QMK_CAT_FILE_NAME, nullptr);
  QmkExpr* select = new QmkExprOper(DECL_FC_ENTRY);
  // The use sits directly in the entry, and F has no definition, which yields the FD message in
  // place of the general undefined one.
  select->SetArg(0, use);
  Place(select);
  Finish();
  EXPECT_EQ(Messages(), "0:0 2 File-name 'F' is defined in FC entry but not in FD entry");
}

// EX_LIST is not a qualification list. The name is still resolved, and the complaint arrives
// through the callback, not in Messages.
TEST_F(Names, UnknownListOperation) {
  QmkExpr* z = Define("Z", QMK_CAT_DATA_NAME);
  QmkNamedObjUse* use = Use({"Z"}, QMK_CAT_DATA_NAME, 0, EX_LIST);
  Finish();
  EXPECT_EQ(DefOf(use), z);
  delete z;
  EXPECT_EQ(callbackMessages(), (std::vector<std::string>{"3 0:0 Qualified name 'Z' has unknown list oper EX_LIST"}));
}

TEST_F(Names, DuplicateDefinitionWarning) {
  QmkDialects icobol = 0;
  QmkSetDialect(icobol, QMK_DIALECT_ICOBOL);
  parser.dialects = icobol;
  // Of the four definitions only the second is reported: the first has no predecessor, the third
  // allows duplicates and the fourth comes after MF is set. Deleting a node at once does not make
  // the table forget the name.
  delete parser.SymTabDefine(parser.FindNameInProg("S"), QMK_CAT_SECTION_NAME, 0);
  delete parser.SymTabDefine(parser.FindNameInProg("S"), QMK_CAT_SECTION_NAME, 0);
  delete parser.SymTabDefine(parser.FindNameInProg("S"), QMK_CAT_SECTION_NAME, 1);  // duplicates allowed
  QmkSetDialect(parser.dialects, QMK_DIALECT_MF);
  delete parser.SymTabDefine(parser.FindNameInProg("S"), QMK_CAT_SECTION_NAME, 0);
  EXPECT_EQ(Messages(), "0:0 1 Duplicate definition of section-name 'S'");
}

TEST_F(Names, ProgramNamesLiveInTheFileTable) {
  QmkSymTabElt* e = parser.FindNameInProg("PROG");
  EXPECT_EQ(e->Parent(), program->Args(PROG_SYMBOL_TABLE));
  // Defining the entry as a program name moves that same entry from the program's table to the
  // file's, so the pointer e stays usable.
  delete parser.SymTabDefine(e, QMK_CAT_PROGRAM_NAME, 0);
  EXPECT_EQ(e->Parent(), parser.sourceRoot->Args(FILE_SYMBOL_TABLE));
}

}  // namespace
