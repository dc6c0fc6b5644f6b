// Data-item and file queries on a small parsed program: lengths and offsets
// from the computed slots, usage and PICTURE tests through the groups,
// redefined items, groups and subordinates, files with their FILE-CONTROL
// entries and FILE STATUS items, the PICTURE category warning, and the naming
// of an unnamed first section.
#include "qmk/expr_walk.h"
#include "qmk/symtab.h"
#include "tests/expr_util/toolkit_support.h"

namespace {

// The uses in the PROCEDURE DIVISION are there to be looked up: the long MOVE names items of
// different usage, and WRITE and READ name a record and a file. G2 is laid out for simple sums: 3
// characters of FILLER, 10 times 4 for T and 3 times 1 for IXT make 46.
const Lines kProgram = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. Q.",
    "ENVIRONMENT DIVISION.",
    "INPUT-OUTPUT SECTION.",
    "FILE-CONTROL.",
    "    SELECT F1 ASSIGN TO \"F1.DAT\" FILE STATUS IS FS1.",
    "    SELECT F2 ASSIGN TO \"F2.DAT\".",
    "DATA DIVISION.",
    "FILE SECTION.",
    "FD F1.",
    "01 R1 PIC X(80).",
    "FD F2.",
    "01 R2 PIC X(20).",
    "WORKING-STORAGE SECTION.",
    "01 FS1 PIC XX.",
    "01 G1 USAGE COMP.",
    "   05 N1 PIC 9(4).",
    "   05 N2 PIC 9(4).",
    "01 G2.",
    "   05 FILLER PIC X(3).",
    "   05 T OCCURS 10 PIC X(4).",
    "   05 IXT PIC 9 OCCURS 3 INDEXED BY IX.",
    "01 D1 USAGE DISPLAY.",
    "   05 D2 PIC X(5).",
    "01 NUM PIC 9(5).",
    "   88 NUM-ONE VALUE 1.",
    "01 EDT PIC ZZ9.99.",
    "01 ALN PIC X(5).",
    "01 IDX USAGE INDEX.",
    "01 REDEF REDEFINES NUM PIC X(5).",
    "01 BIN PIC S9(4) BINARY.",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    WRITE R1.",
    "    READ F2.",
    "    MOVE N1 TO N2 D1 D2 NUM EDT ALN IDX BIN T (1) IXT (1) G1.",
    "    SET IX TO 1.",
    "    STOP RUN.",
});

class Queries : public ToolkitTest {};

TEST_F(Queries, LengthsAndOffsets) {
  Parse(kProgram);
  QmkExpr* filler = First("EX_FILLER");
  // The length covers all occurrences and the single length covers one, so T gives 40 and 4. For
  // items without OCCURS the two agree. BIN takes 2 bytes because S9(4) BINARY is a halfword.
  struct Case {
    QmkExpr* item;
    int length, single;
  } cases[] = {
      {filler, 3, 3},
      {Def("T"), 40, 4},
      {Def("IXT"), 3, 1},
      {Def("G2"), 46, 46},
      {Def("BIN"), 2, 2},
      // A use, an index name and no node at all give 0.
      {Use("NUM"), 0, 0},
      {Def("IX"), 0, 0},
      {nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDataItemLength(c.item), c.length) << (c.item ? QmkOperName(c.item->Oper()) : "none");
    EXPECT_EQ(GetDataItemLengthSingle(c.item), c.single);
  }
  // Offsets are compared with the group's own, as the absolute value depends on what is laid out
  // before G2. T follows the 3 characters of FILLER, and FILLER starts where the group does.
  EXPECT_EQ(GetDataItemGlobalOffset(Def("T")) - GetDataItemGlobalOffset(Def("G2")), 3);
  EXPECT_EQ(GetDataItemGlobalOffset(filler), GetDataItemGlobalOffset(Def("G2")));
  // An entry built after the layout has no computed slots.
  QmkExpr* built = CreateDataItemEntry(1, "FSC-NEW", "X(4)", nullptr);
  EXPECT_EQ(GetDataItemLength(built->Args(DD_DATA_NAME)), 0);
  delete built;
}

TEST_F(Queries, UsageAndPictureOfUses) {
  Parse(kProgram);
  // The columns are independent tests. G1 is binary through its own USAGE, yet not numeric, since
  // a group has no PICTURE; N1 inherits the usage and has the PICTURE 9(4), so it is both. The
  // PICTURE ZZ9.99 of EDT is numeric-edited, which sets numOrEdited but not numeric.
  struct Case {
    const char* item;
    int display, binary, index, numeric, numOrEdited, alphanumeric;
  } cases[] = {
      {"N1", 0, 1, 0, 1, 1, 0},   // no USAGE of its own, in a COMP group
      {"G1", 0, 1, 0, 0, 0, 0},   // the group itself
      {"D1", 0, 0, 0, 0, 0, 0},   // a DISPLAY group is no DISPLAY item
      {"D2", 1, 0, 0, 0, 0, 1},
      {"NUM", 1, 0, 0, 1, 1, 0},  // with a level-88 subordinate
      {"EDT", 1, 0, 0, 0, 1, 0},
      {"ALN", 1, 0, 0, 0, 0, 1},
      {"IDX", 0, 0, 1, 0, 0, 0},
      {"BIN", 0, 1, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    QmkExpr* use = Use(c.item);
    EXPECT_EQ(IsUseOfDisplayDataItem(use), c.display) << c.item;
    EXPECT_EQ(IsUseOfBinaryDataItem(use), c.binary) << c.item;
    EXPECT_EQ(IsUseOfIndexDataItem(use), c.index) << c.item;
    EXPECT_EQ(IsUseOfNumericDataItem(use), c.numeric) << c.item;
    EXPECT_EQ(IsUseOfNumericOrNumEditedDataItem(use), c.numOrEdited) << c.item;
    EXPECT_EQ(IsUseOfAlphanumericDataItem(use), c.alphanumeric) << c.item;
    // Def gives the name node inside the data entry, so its parent is the entry expected here.
    EXPECT_EQ(GetDataEntryForUse(use), Def(c.item)->Parent()) << c.item;
  }
  // Uses of other things, and no use at all.
  for (QmkExpr* other : {Use("F2"), Use("IX"), Def("NUM"), static_cast<QmkExpr*>(nullptr)}) {
    EXPECT_EQ(IsUseOfDisplayDataItem(other) + IsUseOfBinaryDataItem(other) + IsUseOfIndexDataItem(other) +
                  IsUseOfNumericOrNumEditedDataItem(other),
              0);
    EXPECT_EQ(GetDataEntryForUse(other), nullptr);
  }
  EXPECT_TRUE(IsFileNameUse(Use("F2")));
  EXPECT_FALSE(IsFileNameUse(Use("NUM")));
  EXPECT_TRUE(IsUseOfTableIndexItem(Use("IX")));
  EXPECT_FALSE(IsUseOfTableIndexItem(Use("IXT")));
  EXPECT_FALSE(IsUseMatching(Use("NUM")));
  EXPECT_FALSE(IsUseMatching(nullptr));
  // Groups: a subordinate data entry, not a condition entry.
  EXPECT_TRUE(HasSubordinateMatching(Def("G1")->Parent()->Parent()));
  EXPECT_FALSE(HasSubordinateMatching(Def("NUM")->Parent()->Parent()));
  EXPECT_FALSE(HasSubordinateMatching(Def("G1")->Parent()));
  EXPECT_FALSE(HasSubordinateMatching(nullptr));
}

TEST_F(Queries, DefinitionsOfItemsAndFiles) {
  Parse(kProgram);
  QmkExpr* move = First("STMT_MOVE");
  QmkExpr* fd1 = First("DECL_FD_ENTRY");
  // Subordinates are numbered from 0 and -1 means the last, with FILLER and condition names
  // included, unlike in HasSubordinateMatching. A WRITE names the record R1 and is resolved to its
  // file F1, whereas a READ names the file directly.
  struct Case {
    const char* what;
    QmkExpr* got;
    QmkExpr* want;
  } cases[] = {
      {"redefined item", GetRedefinedDef(Def("REDEF")), Def("NUM")},
      {"no REDEFINES", GetRedefinedDef(Def("NUM")), nullptr},
      {"enclosing group", GetParentGroupItemDefForDef(Def("T")), Def("G2")},
      {"level 01", GetParentGroupItemDefForDef(Def("G2")), nullptr},
      {"no data item", GetParentGroupItemDefForDef(Def("F1")), nullptr},
      {"first subordinate", GetNthSubordinateDef(Def("G2"), 0), First("EX_FILLER")},
      {"last subordinate", GetNthSubordinateDef(Def("G2"), -1), Def("IXT")},
      {"condition name", GetNthSubordinateDef(Def("NUM"), 0), Def("NUM-ONE")},
      {"FILE-CONTROL entry", GetFileControlEntryForFd(fd1), Use("F1")->Parent()},
      {"no FD entry", GetFileControlEntryForFd(nullptr), nullptr},
      {"FILE STATUS item", GetFileStatusDefForFile(Def("F1")), Def("FS1")},
      {"no FILE STATUS", GetFileStatusDefForFile(Def("F2")), nullptr},
      {"a record is no file", GetFileStatusDefForFile(Def("R1")), nullptr},
      {"file of a WRITE", GetRecordFileDef(First("STMT_WRITE")), Def("F1")},
      {"file of a READ", GetRecordFileDef(First("STMT_READ")), Def("F2")},
      {"no file in a MOVE", GetRecordFileDef(move), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // This confirms that the node used as the expected FILE-CONTROL entry above really has that
  // operator.
  EXPECT_EQ(Use("F1")->Parent()->Oper(), DECL_FC_ENTRY);

  // Requirements that are not met end the run.
  ExpectFatal(Fatal([&] { GetNthSubordinateDef(Def("G2"), 3); }), "Error in: GetNthSubordinateDef");
  ExpectFatal(Fatal([&] { GetNthSubordinateDef(Def("ALN"), -1); }), "Error in: GetNthSubordinateDef");
  ExpectFatal(Fatal([&] {
                // A plain string takes the place of the name in REDEFINES. It reads the same but
                // is no use linked to a definition, so the lookup fails.
                QmkExpr* redefines = Def("REDEF")->Parent()->Args(DD_REDEFINES);
                redefines->SetArg(0, new QmkCharString("NUM"));
                GetRedefinedDef(Def("REDEF"));
              }),
              "Error in: GetDefForUse");
  ExpectFatal(Fatal([&] {
                // The computed length must be an integer constant; a string with the same digits
                // is refused.
                Def("T")->Parent()->SetArg(DD_LENGTH, new QmkCharString("40"));
                GetDataItemLength(Def("T"));
              }),
              "Error in: PPQmkIntNumConst");
}

TEST_F(Queries, PictureCategoryWarnings) {
  Parse(kProgram);
  // The clauses below are built by the test and do not come from the source, so the warning takes
  // its position from this global node.
  QmkCurrentExpr = First("STMT_MOVE");
  // A category of -1 means that the returned value is not compared; for those rows just the number
  // of messages counts.
  struct Case {
    const char* picture;
    int warn;
    int category;
  } cases[] = {
      {"9(5)V99", 0, PIC_NUM},
      {"X(5", 0, -1},   // a repeater without ')' passes quietly
      {"A9.X", 1, -1},  // no category fits
  };
  for (const Case& c : cases) {
    QmkExpr* clause = CreatePictureClause(c.picture);
    // Messages are cleared before the call so that the count belongs to this PICTURE alone.
    messages_.Clear();
    const int category = GetPictureCategory(clause);
    if (c.category >= 0) {
      EXPECT_EQ(category, c.category) << c.picture;
    }
    // This has to be an ASSERT, because the lines below read the first message and need it to
    // exist.
    ASSERT_EQ(messages_.Count(), c.warn) << c.picture;
    if (c.warn) {
      EXPECT_EQ(messages_.First()->kind, MSG_WARN);
      EXPECT_EQ(std::string(messages_.First()->text.c_str()),
                std::string("Cannot determine category for PIC string: ") + c.picture);
      // At the first token of the node being converted.
      EXPECT_EQ(messages_.First()->range.begin, QmkSrcPosnBegWalker(QmkCurrentExpr));
    }
    // Not while conv-warn is off.
    QmkConvWarn = 0;
    messages_.Clear();
    GetPictureCategory(clause);
    EXPECT_TRUE(messages_.IsEmpty());
    QmkConvWarn = 1;
    delete clause;
  }
  messages_.Clear();
}

TEST_F(Queries, AnUnnamedFirstSectionIsNamed) {
  // The data item FSC-MAIN-PROG already takes the name that would be given to the section, so the
  // expected name has the suffix -1. MAIN stands before the first section header, which leaves the
  // first section unnamed.
  const Lines program = Src({"IDENTIFICATION DIVISION.", "PROGRAM-ID. S.", "DATA DIVISION.", "WORKING-STORAGE SECTION.",
                             "01 FSC-MAIN-PROG PIC X.", "PROCEDURE DIVISION.", "MAIN.", "    STOP RUN.",
                             "S2 SECTION.", "P2.", "    EXIT."});
  Parse(program, {"-gen-src"});
  QmkExpr* sections = GetProcedureSections();
  ASSERT_EQ(sections, First("SECTION_PROC_LIST"));
  QmkExpr* name = FirstArg(sections)->Args(SECTION_NAME);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name->Image().c_str()), "FSC-MAIN-PROG-1");
  // A second call changes nothing.
  EXPECT_EQ(GetProcedureSections(), sections);
  // The same name node is expected, not just an equal text, so a repeated call must not build a
  // new name.
  EXPECT_EQ(FirstArg(sections)->Args(SECTION_NAME), name);
  // The header comes from the template, the rest as written.
  Lines want = program;
  // Index 6 is the place of MAIN., so the header goes between PROCEDURE DIVISION. and the
  // paragraph.
  want.insert(want.begin() + 6, "       FSC-MAIN-PROG-1 SECTION.");
  EXPECT_EQ(PrintTree(), Join(want));
  // A named first section and no procedure division are left alone.
  Parse(Src({"IDENTIFICATION DIVISION.", "PROGRAM-ID. S.", "DATA DIVISION.", "PROCEDURE DIVISION.", "S1 SECTION.",
             "    STOP RUN."}));
  EXPECT_EQ(std::string(FirstArg(GetProcedureSections())->Args(SECTION_NAME)->Image().c_str()), "S1");
  // The search starts from the global current node, so with none set there are no sections and the
  // result is null.
  QmkCurrentExpr = nullptr;
  EXPECT_EQ(GetProcedureSections(), nullptr);
}

}  // namespace
