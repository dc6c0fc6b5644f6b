// The data layout pass: elementary lengths, groups, tables, REDEFINES,
// RENAMES, the three offsets and record bases. Every expected value is worked
// out from the layout rules: records start at multiples of 8 in
// WORKING-STORAGE and LOCAL-STORAGE, at 0 in LINKAGE and file descriptions;
// -2 is unknown; a group ends at the position after its last subordinate.
#include "layout_builder.h"
#include "qmk/cmdline.h"
#include "qmk/parser/parser_options.h"

namespace {

// Each test builds a small tree of data entries, adds clauses such as OCCURS or SYNC to entries by
// name, runs the layout pass over the tree and reads back what it left in the entries. Clauses
// must be in place before the run, since the pass reads them there. An entry row gives nesting
// depth, level number, name, picture and usage. A layout reads as length, offset in the record,
// offset in the item's own list and offset in the section, so 4/5/0/13 is four bytes at record
// offset 5. Messages are compared as whole lists, which also catches additional ones.
constexpr QmkStorageModel kByte = {1, 0, 4, 4, 4, 1};
// The six values are storage mode, separate trailing sign, pointer size, procedure pointer size,
// index size and the unfolding of variable tables. Mode 2 rounds binary lengths up to 2, 4 or 8:
// 9(5) COMP takes 4 bytes here and 3 in mode 1.
constexpr QmkStorageModel kWord = {2, 0, 4, 4, 4, 1};
// Mode 3 gives the same lengths as mode 2 in these tests, but it puts a synchronized 8-byte binary
// item on a multiple of 4, not of 8.
constexpr QmkStorageModel kFsc = {3, 0, 4, 4, 4, 1};

// Adds nothing to LayoutTest; it gives the tests below their own suite name.
class LayoutPassTest : public LayoutTest {};

// One item and its length under each of the three models. A null picture means an entry without a
// PICTURE clause.
struct LengthCase {
  const char* pic;
  int usage;
  int byteLen, wordLen, fscLen;
  int category;  // DD_CATEGORY afterwards (0: slot empty)
};

// Only the usage, the picture and the storage mode vary here, with no default separate sign and no
// clauses that could move or multiply an item.
TEST_F(LayoutPassTest, ElementaryLengthsByUsageAndStorageMode) {
  // In byte mode a binary item takes the fewest bytes that hold its digits and sign. 9(7) needs 24
  // bits and so 3 bytes, while S9(7) needs one bit more and so 4. COMP-3 keeps a half byte for the
  // sign even when the picture has none: 9(4) takes 3 bytes, against 2 for COMP-6. National
  // characters take two bytes each, so N(5) takes 10.
  const LengthCase cases[] = {
      {"S9(4)", DU_COMP, 2, 2, 2, PIC_NUM},
      {"9(5)", DU_COMP, 3, 4, 4, PIC_NUM},
      {"S9(7)", DU_COMP_5, 4, 4, 4, PIC_NUM},
      {"9(7)", DU_COMP_5, 3, 4, 4, PIC_NUM},
      {"S9(9)", DU_BINARY, 4, 4, 4, PIC_NUM},
      {"S9(10)", DU_COMP_4, 5, 8, 8, PIC_NUM},
      {"9(12)", DU_COMP_0, 5, 8, 8, PIC_NUM},
      {"S9(18)", DU_COMP, 8, 8, 8, PIC_NUM},
      {"9(20)", DU_COMP_X, 8, 8, 8, PIC_NUM},
      {"XX", DU_COMP_X, 2, 2, 2, PIC_ALPHA_NUM},
      {"S9(5)", DU_COMP_3, 3, 3, 3, PIC_NUM},
      {"9(4)", DU_COMP_3, 3, 3, 3, PIC_NUM},
      {"9(4)", DU_PACKED_DECIMAL, 3, 3, 3, PIC_NUM},
      {"9(4)", DU_COMP_6, 2, 2, 2, PIC_NUM},
      // Packed items of more than 18 digits keep two digits a byte.
      {"9(19)", DU_COMP_3, 10, 10, 10, PIC_NUM},
      {"S9(31)", DU_PACKED_DECIMAL, 16, 16, 16, PIC_NUM},
      {"9(19)", DU_COMP_6, 10, 10, 10, PIC_NUM},
      {"X", DU_COMP_3, 0, 0, 0, PIC_ALPHA_NUM},
      {"S9(3)V99", DU_NONE, 5, 5, 5, PIC_NUM},
      {"9(3)", DU_DISPLAY, 3, 3, 3, PIC_NUM},
      {"N(5)", DU_DISPLAY, 10, 10, 10, PIC_NATIONAL},
      {"G(3)", DU_DISPLAY_1, 6, 6, 6, PIC_NATIONAL},
      {"S9(4)", DU_COMP_RM, 4, 4, 4, PIC_NUM},
      {nullptr, DU_COMP_1, 4, 4, 4, PIC_INT_FLOAT},
      {"9(4)", DU_COMP_2, 8, 8, 8, PIC_INT_FLOAT},
      {nullptr, DU_COMP_1_ACU, 2, 2, 2, PIC_NUM},
      {"9(3)", DU_COMP_1_RM, 2, 2, 2, PIC_NUM},
      {nullptr, DU_INDEX, 4, 4, 4, DCAT_INDEX},
      {nullptr, DU_POINTER, 4, 4, 4, DCAT_POINTER},
      {nullptr, DU_PROC_POINTER, 4, 4, 4, DCAT_PROC_POINTER},
      {"1(8)", DU_BIT, 0, 0, 0, PIC_BIT},
      {nullptr, DU_DISPLAY, 0, 0, 0, 0},
  };
  // The order must match the choice of the expected length below, where index 0 is byte mode, 1
  // word mode and 2 the third mode.
  const QmkStorageModel* models[3] = {&kByte, &kWord, &kFsc};
  for (int m = 0; m < 3; m++) {
    LayoutProgram p;
    std::vector<std::string> names;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) names.push_back("I" + std::to_string(i));
    // Each item is a level 01 of its own, so its offset within its record is 0 whatever the
    // lengths of the items before it.
    for (size_t i = 0; i < names.size(); i++) p.Declare(p.ws, {{0, 1, names[i].c_str(), cases[i].pic, cases[i].usage}});
    p.Run(*models[m]);
    for (size_t i = 0; i < names.size(); i++) {
      const LengthCase& c = cases[i];
      const int expected = m == 0 ? c.byteLen : m == 1 ? c.wordLen : c.fscLen;
      // The dash stands in for a null picture, from which a std::string must not be built.
      SCOPED_TRACE(std::string(c.pic ? c.pic : "-") + " " + QmkOperName(c.usage) + " mode " + std::to_string(m + 1));
      EXPECT_EQ(p.Len(names[i].c_str()), std::to_string(expected));
      EXPECT_EQ(p.Category(names[i].c_str()), c.category);
      EXPECT_EQ(p.Off(names[i].c_str()), "0");
    }
    // The rows of length 0, such as X with COMP-3, must come out without a message too.
    EXPECT_TRUE(p.MessageTexts().empty());
  }
}

// Both values of the default are run over the same entries, to tell the items that follow it from
// those with a clause in force.
TEST_F(LayoutPassTest, SeparateSignByte) {
  for (int trailSep = 0; trailSep <= 1; trailSep++) {
    LayoutProgram p;
    p.Declare(p.ws, {{0, 1, "PLAIN", "S9(3)V99"},
                     {0, 1, "SEP", "S9(3)V99"},
                     {0, 1, "UNSIGNED", "9(3)"},
                     {0, 1, "NOSEP", "S9(3)V99"},
                     {0, 1, "BINARY", "S9(4)", DU_COMP},
                     {0, 1, "GRP", nullptr},
                     {1, 5, "INGRP", "S9(3)V99"}});
    // The last argument of Sign asks for a separate byte. UNSIGNED asks for one too, but its
    // picture has no S, so it stays at 3.
    p.Sign("SEP", false, true);
    p.Sign("UNSIGNED", true, true);
    p.Sign("NOSEP", true, false);
    p.Sign("GRP", false, false);
    p.Run(QmkStorageModel{1, trailSep, 4, 4, 4, 1});
    // S and V take no room of their own, so S9(3)V99 is 3 + 2 = 5 bytes. The default adds the sign
    // byte only here, where no SIGN clause applies.
    EXPECT_EQ(p.Len("PLAIN"), trailSep ? "6" : "5");
    EXPECT_EQ(p.Len("SEP"), "6");
    EXPECT_EQ(p.Len("UNSIGNED"), "3");
    // A SIGN clause without SEPARATE, the item's own or its group's,
    // outweighs the default.
    EXPECT_EQ(p.Len("NOSEP"), "5");
    EXPECT_EQ(p.Len("INGRP"), "5");
    // A binary item keeps its sign within its two bytes, so the default does not lengthen it.
    EXPECT_EQ(p.Len("BINARY"), "2");
  }
}

// Without the option, the separate-sign default is that of the program
// holding the item: its own NUMERIC SIGN clause, else its container's. The
// second of two programs one after another says NUMERIC SIGN; the first does
// not, and its contained program does for itself; of the second's contained
// programs, one has a SPECIAL-NAMES without the clause. With the option,
// every program has the separate sign.
TEST_F(LayoutPassTest, SeparateSignByteIsTheDefaultOfTheProgram) {
  // Builds the chain from the ENVIRONMENT DIVISION down to SPECIAL-NAMES. The paragraph is there
  // in both cases; only the clause in it depends on the flag, which lets a test tell an absent
  // paragraph from one that is silent on the sign.
  auto specialNames = [](QmkExpr* program, bool numericSign) {
    auto* names = new QmkExprOper(PARA_SPECIAL_NAMES);
    if (numericSign) names->SetArg(SN_NUMERIC_SIGN, new QmkExprOper(SNX_NUMERIC_SIGN_IS_TS));
    auto* configuration = new QmkExprOper(SECTION_CONFIGURATION);
    configuration->SetArg(CS_SPEC_NAMES, names);
    auto* environment = new QmkExprOper(DIVISION_ENVIRONMENT);
    environment->SetArg(DE_SEC_CONFIG, configuration);
    program->SetArg(PROG_ENVIR_DIV, environment);
  };
  LayoutProgram p;
  QmkExprOper* second = LayoutProgram::NewProgram();
  // Makes the new program a sibling of p.program, not a program contained in it, so its clause
  // must not reach p.program or ownSign.
  p.file->Args(FILE_CONTAINED_PROGS)->AddArg(second);
  specialNames(second, true);
  QmkExprOper* ownSign = LayoutProgram::NewProgram();
  specialNames(ownSign, true);
  p.program->SetArg(PROG_CONTAINED_PROGS, new QmkExprOper(COBOL_PROGRAM_LIST, ownSign));
  QmkExprOper* inherits = LayoutProgram::NewProgram();
  QmkExprOper* ownParagraph = LayoutProgram::NewProgram();
  specialNames(ownParagraph, false);
  second->SetArg(PROG_CONTAINED_PROGS, new QmkExprOper(COBOL_PROGRAM_LIST, inherits, ownParagraph));
  // Without the option S9(3) is 3 bytes in FIRST and 4 in the others. PARAGRAPH is the case to
  // watch: its own SPECIAL-NAMES has no clause, and it must still take the sign of its container.
  const struct {
    QmkExprOper* program;
    const char* name;
    const char* length;  // without the option
  } items[] = {{p.program, "FIRST", "3"}, {ownSign, "OWN", "4"}, {second, "SECOND", "4"},
               {inherits, "INHERITS", "4"}, {ownParagraph, "PARAGRAPH", "4"}};
  // Every program gets a fresh WORKING-STORAGE list, the first one included, so the items do not
  // go into p.ws.
  for (const auto& item : items) {
    auto* ws = new QmkExprOper(DECL_DD_LIST);
    item.program->Args(PROG_DATA_DIV)->SetArg(DS_WORKING_STORAGE, new QmkExprOper(SECTION_WORKING_STORAGE, ws));
    p.Declare(ws, {{0, 1, item.name, "S9(3)"}}, item.program);
  }
  for (int trailSep = 0; trailSep <= 1; trailSep++) {
    // The same tree is laid out twice, so the second run must replace the lengths of the first:
    // FIRST goes from 3 to 4.
    p.Run(QmkStorageModel{1, trailSep, 4, 4, 4, 1});
    // The name is looked up in the symbol table of its own program. Def gives the defining name,
    // and its parent is the entry that holds the length.
    for (const auto& item : items)
      EXPECT_EQ(LayoutProgram::Value(p.Def(item.name, 0, item.program->Args(PROG_SYMBOL_TABLE))->Parent(), DD_LENGTH),
                trailSep ? "4" : item.length)
          << item.name;
  }
}

TEST_F(LayoutPassTest, InheritedUsageAndSign) {
  LayoutProgram p;
  p.Declare(
      p.ws,
      {{0, 1, "G", nullptr, DU_COMP}, {1, 5, "G1", "S9(4)"}, {1, 5, "G2", "9(5)"}, {1, 5, "G3", "S9(3)", DU_DISPLAY}});
  // The default of kByte is no separate sign, so the additional byte of G3 can come only from this
  // clause on the group. G1 is signed as well but inherits COMP, and a binary item gets no sign
  // byte.
  p.Sign("G", true, true);
  p.Run(kByte);
  // 2 + 3 + (3 digits and a separate sign) = 9.
  EXPECT_EQ(p.Layout("G1"), "2/0/0/0");
  EXPECT_EQ(p.Layout("G2"), "3/2/2/2");
  // Its own DISPLAY outweighs the COMP of the group, while the group's SIGN still applies. It
  // starts at 5, after the 2 bytes of G1 and the 3 of G2.
  EXPECT_EQ(p.Layout("G3"), "4/5/5/5");
  EXPECT_EQ(p.Layout("G"), "9/0/0/0");
  EXPECT_EQ(p.Category("G"), DCAT_GROUP);
}

// The item follows three bytes of text, so it would start at 3 without alignment, and a move to a
// multiple of 2, 4 or 8 shows in its offset.
struct AlignCase {
  const char* pic;
  int usage;
  bool sync;
  QmkStorageModel model;
  const char* item;    // layout of the item after a PIC X(3)
  const char* record;  // length of the record
};

TEST_F(LayoutPassTest, SynchronizedItemsAlign) {
  // Byte mode ignores SYNC, and so do COMP-X text and DISPLAY items in word mode. The boundary
  // need not equal the length: an 8-byte pointer in word mode goes to a multiple of 4, giving
  // offset 4 and a record of 4 + 8 = 12.
  const AlignCase cases[] = {
      {"S9(9)", DU_COMP, true, kWord, "4/4/4/4", "8"},
      {"S9(9)", DU_COMP, true, kFsc, "4/4/4/4", "8"},
      {"S9(9)", DU_COMP, true, kByte, "4/3/3/3", "7"},
      {"S9(9)", DU_COMP, false, kWord, "4/3/3/3", "7"},
      {"S9(10)", DU_COMP, true, kWord, "8/8/8/8", "16"},
      {"S9(10)", DU_COMP, true, kFsc, "8/4/4/4", "12"},
      {"S9(4)", DU_COMP, true, kWord, "2/4/4/4", "6"},
      {"XX", DU_COMP_X, true, kWord, "2/3/3/3", "5"},
      {"S9(4)", DU_DISPLAY, true, kWord, "4/3/3/3", "7"},
      {nullptr, DU_POINTER, true, QmkStorageModel{2, 0, 8, 4, 4, 1}, "8/4/4/4", "12"},
      {nullptr, DU_COMP_2, true, kWord, "8/8/8/8", "16"},
      {nullptr, DU_COMP_1_ACU, true, kFsc, "2/4/4/4", "6"},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(std::string(c.pic ? c.pic : "-") + " " + QmkOperName(c.usage) + " mode " +
                 std::to_string(c.model.stor_mode));
    LayoutProgram p;
    p.Declare(p.ws, {{0, 1, "R"}, {1, 5, "A", "X(3)"}, {1, 5, "B", c.pic, c.usage}});
    if (c.sync) p.Sync("B");
    p.Run(c.model);
    EXPECT_EQ(p.Layout("B"), c.item);
    // The gap before the item counts in the record, but nothing is added after it: two bytes at 4
    // make a record of 6, not 8.
    EXPECT_EQ(p.Len("R"), c.record);
  }
}

// Two records with one and two levels of nesting, so that the three offsets of an item differ from
// each other.
TEST_F(LayoutPassTest, GroupsAndOffsets) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "R"},
                   {1, 5, "A", "X(3)"},
                   {1, 5, "B", "9(4)"},
                   {0, 1, "N"},
                   {1, 5, "G1"},
                   {2, 10, "G1A", "X(2)"},
                   {2, 10, "G1B", "X(3)"},
                   {1, 5, "G2"},
                   {2, 10, "G2A", "9(4)"},
                   {2, 10, "G2B", "X"}});
  p.Run();
  EXPECT_EQ(p.Layout("R"), "7/0/0/0");
  EXPECT_EQ(p.Layout("A"), "3/0/0/0");
  EXPECT_EQ(p.Layout("B"), "4/3/3/3");
  // N starts at 8, the first multiple of 8 after R's 7 bytes.
  EXPECT_EQ(p.Layout("N"), "10/0/0/8");
  EXPECT_EQ(p.Layout("G1"), "5/0/0/8");
  EXPECT_EQ(p.Layout("G1B"), "3/2/2/10");
  // G2 follows the 5 bytes of G1, and the base of N adds 8 to that, which gives 13.
  EXPECT_EQ(p.Layout("G2"), "5/5/5/13");
  // Local offsets count from the first entry of the item's own list.
  EXPECT_EQ(p.Layout("G2A"), "4/5/0/13");
  // G2B comes 4 bytes into G2, at 5 + 4 = 9 in the record and 8 + 9 = 17 in the section.
  EXPECT_EQ(p.Layout("G2B"), "1/9/4/17");
  EXPECT_EQ(p.Category("G1"), DCAT_GROUP);
  EXPECT_EQ(p.Category("G1A"), PIC_ALPHA_NUM);
  EXPECT_EQ(p.Category("B"), PIC_NUM);
}

// Covers a fixed table of items, a fixed table of groups, and variable tables with lower bounds of
// 2 and of 0, each with an item after it to show where the table ends.
TEST_F(LayoutPassTest, Tables) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "T"},
                   {1, 5, "E", "X(4)"},
                   {1, 5, "F", "X"},
                   {1, 5, "G"},
                   {2, 10, "G1", "X(2)"},
                   {2, 10, "G2", "9(3)"},
                   {1, 5, "H", "X"},
                   {0, 1, "D"},
                   {1, 5, "N", "99"},
                   {1, 5, "V", "X(4)"},
                   {1, 5, "W", "X"},
                   {0, 1, "Z"},
                   {1, 5, "ZN", "99"},
                   {1, 5, "Z0", "X(3)"},
                   {1, 5, "Z1", "X"}});
  p.Occurs("E", 10);
  p.Occurs("G", 3);
  p.Occurs("V", 2, 5, "N");
  p.Occurs("Z0", 0, 10, "ZN");
  p.Run();
  // The length of a table entry is that of the whole table, 10 x 4 = 40; the length of one element
  // is kept apart.
  EXPECT_EQ(p.Layout("E"), "40/0/0/0");
  EXPECT_EQ(p.EltLen("E"), "4");
  EXPECT_EQ(p.Layout("F"), "1/40/40/40");
  // A group table: element length 5, three elements.
  EXPECT_EQ(p.Layout("G"), "15/41/41/41");
  EXPECT_EQ(p.EltLen("G"), "5");
  // An item inside a table has the offset it has in the first element: 41 + 2 = 43.
  EXPECT_EQ(p.Layout("G2"), "3/43/2/43");
  EXPECT_EQ(p.Layout("H"), "1/56/56/56");
  EXPECT_EQ(p.Len("T"), "57");
  // A table OCCURS m TO n is laid out for n elements. D starts at 64.
  EXPECT_EQ(p.Layout("V"), "20/2/2/66");
  EXPECT_EQ(p.EltLen("V"), "4");
  // V ends at 2 + 5 x 4 = 22, which is 64 + 22 = 86 in the section. With the lower bound of 2 it
  // would have been 10.
  EXPECT_EQ(p.Layout("W"), "1/22/22/86");
  EXPECT_EQ(p.Layout("D"), "23/0/0/64");
  // 0 TO 10 gives 10 elements. Z starts at 64 + 24 = 88.
  EXPECT_EQ(p.Layout("Z0"), "30/2/2/90");
  EXPECT_EQ(p.Layout("Z1"), "1/32/32/120");
  EXPECT_EQ(p.Len("Z"), "33");
  EXPECT_TRUE(p.MessageTexts().empty());
}

TEST_F(LayoutPassTest, GroupTablePadsElementsToTheFirstSubordinatesBoundary) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "T"},
                   {1, 5, "X", "X"},
                   {1, 5, "G"},
                   {2, 10, "B", "S9(4)", DU_COMP},
                   {2, 10, "C", "X"},
                   {1, 5, "Y", "X"}});
  p.Sync("B");
  p.Occurs("G", 2);
  // Word mode is needed, since SYNC moves nothing in byte mode. The padding keeps B on a multiple
  // of 2 in the second element as well: with elements of 3 bytes it would fall on 2 + 3 = 5.
  p.Run(kWord);
  // B aligned to 2; an element is B (2) + C (1) padded to 4.
  EXPECT_EQ(p.Layout("B"), "2/2/0/2");
  EXPECT_EQ(p.Layout("C"), "1/4/2/4");
  // The group starts at 2 together with B, not at 1 with the gap inside it, so the local offset of
  // B is 0. Y then follows at 2 + 8 = 10.
  EXPECT_EQ(p.Layout("G"), "8/2/2/2");
  EXPECT_EQ(p.EltLen("G"), "4");
  EXPECT_EQ(p.Layout("Y"), "1/10/10/10");
  EXPECT_EQ(p.Len("T"), "11");
}

TEST_F(LayoutPassTest, DependingTablesWithoutUnfolding) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "T"},
                   {1, 5, "N", "9"},
                   {1, 5, "E", "X(4)"},
                   {1, 5, "G"},
                   {2, 10, "G1", "X(3)"},
                   {2, 10, "G2", "X(2)"},
                   {1, 5, "H", "X"},
                   {0, 1, "NEXT-REC", "X(2)"},
                   {0, 1, "FIXED"},
                   {1, 5, "F1", "X"},
                   {1, 5, "F2", "X(2)"}});
  p.Occurs("E", 1, 4, "N");
  // A fixed table for contrast: its length stays known even in a section where a variable table
  // came first.
  p.Occurs("F2", 3);
  // The final 0 turns unfolding off, so a table with DEPENDING ON is no longer laid out at its
  // upper bound.
  p.Run(QmkStorageModel{1, 0, 4, 4, 4, 0});
  // The offset of E is known, as only N stands before it. Its length is not, and everything after
  // it in the record loses its offset.
  EXPECT_EQ(p.Layout("E"), "-2/1/1/1");
  EXPECT_EQ(p.EltLen("E"), "4");
  // Measured from its own start, the group has a known length.
  EXPECT_EQ(p.Layout("G"), "5/-2/-2/-2");
  EXPECT_EQ(p.Layout("H"), "1/-2/-2/-2");
  EXPECT_EQ(p.Len("T"), "-2");
  // The record base is unknown from here to the end of the section.
  EXPECT_EQ(p.Layout("NEXT-REC"), "2/0/0/-2");
  EXPECT_EQ(p.Layout("F2"), "6/1/1/-2");
  EXPECT_EQ(p.Len("FIXED"), "7");
}

TEST_F(LayoutPassTest, UncomputableBoundsCountAsOne) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "T"}, {1, 5, "E", "X(4)"}, {1, 5, "F", "X(2)"}});
  // An empty name use has no value that could serve as a bound. The form with one argument gives
  // only the number of times, the form with two gives both bounds.
  p.Occurs("E", new QmkNameUse());
  p.Occurs("F", new QmkNameUse(), new QmkNameUse());
  p.Run();
  EXPECT_EQ(p.Layout("E"), "4/0/0/0");
  EXPECT_EQ(p.Layout("F"), "2/4/4/4");
  // F reports its lower bound before its upper one. The layout still goes on with one element
  // each, so F follows at 4.
  EXPECT_EQ(p.MessageTexts(), (std::vector<std::string>{"E:Cannot compute upper bound for array",
                                                        "E:Cannot compute lower bound for array",
                                                        "E:Cannot compute upper bound for array"}));
}

// Every reader takes a length or an offset as a signed 32-bit number: a
// picture, a table or a record past that is an error at its clause or entry,
// and its length is unknown, never cut or wrapped.
TEST_F(LayoutPassTest, LengthsPastTheLongestItemAreRefused) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "T"},
                   {1, 5, "E", "X(40000)"},
                   {0, 1, "P", "9(2147483648)"},
                   {0, 1, "FITS", "X(2147483647)"},
                   {0, 1, "SIGNED", "S9(2147483647)"},
                   {0, 1, "BIN", "9(2147483648)", DU_COMP},
                   {0, 1, "C"},
                   {1, 5, "C1", "X(5)"},
                   {1, 5, "C2", "X"},
                   {0, 1, "R"},
                   {1, 5, "R1", "X(2000000000)"},
                   {1, 5, "R2", "X(2000000000)"},
                   {1, 5, "R3", "X"},
                   {0, 1, "AFTER", "X"}});
  p.Sign("SIGNED", false, true);
  p.Occurs("E", 70000);
  // The count does not fit a signed 32-bit number, so it is passed as a 64-bit constant. It is
  // refused as a count, before any multiplication by the 5 bytes of an element.
  p.Occurs("C1", new QmkIntNumConst(int64_t{2147483648}));
  p.Run();
  // 70000 x 40000 = 2800000000.
  EXPECT_EQ(p.Len("E"), "-2");
  EXPECT_EQ(p.Len("T"), "-2");
  EXPECT_EQ(p.Len("P"), "-2");
  EXPECT_EQ(p.Len("FITS"), "2147483647");
  // The separate sign byte is the one too many.
  EXPECT_EQ(p.Len("SIGNED"), "-2");
  // A binary item's length does not follow its digits.
  EXPECT_EQ(p.Len("BIN"), "8");
  EXPECT_EQ(p.Len("C1"), "-2");
  // An unknown length in front makes the offset unknown, although C2 itself has nothing wrong with
  // it.
  EXPECT_EQ(p.Off("C2"), "-2");
  // The record passes the limit at R2: no later offset is known.
  EXPECT_EQ(p.Layout("R2"), "2000000000/2000000000/2000000000/-2");
  EXPECT_EQ(p.Off("R3"), "-2");
  EXPECT_EQ(p.Len("R"), "-2");
  // The record's own offsets are known. Its place in the section is not, since earlier records
  // have no known length.
  EXPECT_EQ(p.Layout("AFTER"), "1/0/0/-2");
  // One message for each cause. T and R, whose lengths are unknown because of E and R2, add none
  // of their own. R2 is reported at 2000000000 + 2000000000 = 4000000000, although its own length
  // is within the limit.
  EXPECT_EQ(p.MessageTexts(),
            (std::vector<std::string>{
                "E:OCCURS 70000 TIMES of 40000 bytes makes 2800000000 bytes, more than 2147483647, the longest data item",
                "E:PIC string 9(2147483648) describes more than 2147483647 bytes, the longest data item",
                "E:PIC string S9(2147483647) with its sign byte describes more than 2147483647 bytes, the longest "
                "data item",
                "E:OCCURS 2147483648 TIMES is more than the 2147483647 elements of the longest table",
                "E:Record longer than 2147483647 bytes, the longest data item: this item ends at byte 4000000000"}));
}

TEST_F(LayoutPassTest, Redefines) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "R"},
                   {1, 5, "A", "X(4)"},
                   {1, 5, "B", "X(10)"},
                   {1, 5, "D", "X"},
                   {0, 1, "S"},
                   {1, 5, "SA", "X(4)"},
                   {1, 5, "SB", "X(10)"},
                   {0, 1, "Q"},
                   {1, 5, "QA", "X(2)"},
                   {1, 5, "QB", "X(3)"},
                   {1, 5, "QC", "X"},
                   {0, 1, "U"},
                   {1, 5, "UA", "X(6)"},
                   {1, 5, "UB", "X(2)"},
                   {1, 5, "UC", "X"}});
  p.Redefines("B", "A");
  p.Redefines("SB", "SA");
  // The target must be in the same list of entries. SA belongs to S, so the clause finds nothing,
  // although the name exists in the section.
  p.Redefines("QB", "SA");  // not in Q's list
  p.Redefines("UB", "UA");
  p.Run();
  EXPECT_EQ(p.Layout("B"), "10/0/0/0");
  // B starts on A and is longer, so D follows the longer of the two, at 10 and not at 4.
  EXPECT_EQ(p.Layout("D"), "1/10/10/10");
  EXPECT_EQ(p.Len("R"), "11");
  // A last REDEFINES longer than what it redefines does not lengthen the group.
  EXPECT_EQ(p.Layout("SB"), "10/0/0/16");
  EXPECT_EQ(p.Len("S"), "4");
  // With its REDEFINES unresolved, QB is laid out as an ordinary item after QA. Q starts at 24
  // because S counts 4 bytes, 16 + 4 = 20, rounded up; with the 10 bytes of SB it would start at
  // 32.
  EXPECT_EQ(p.Layout("QB"), "3/2/2/26");
  EXPECT_EQ(p.Layout("QC"), "1/5/5/29");
  // A shorter REDEFINES leaves the following item after the redefined one.
  EXPECT_EQ(p.Layout("UB"), "2/0/0/32");
  EXPECT_EQ(p.Layout("UC"), "1/6/6/38");
  EXPECT_EQ(p.MessageTexts(), (std::vector<std::string>{"E:No Argument for REDEFINES found in current context"}));
}

TEST_F(LayoutPassTest, RecordBasesBySection) {
  LayoutProgram p;
  for (QmkExpr* list : {p.ws, p.ls, p.linkage, p.fd})
    p.Declare(list, {{0, 1, "A", "X(5)"}, {0, 1, "A2", "X(20)"}, {0, 77, "B", "X"}, {0, 1, "C", "X(3)"}});
  // The same names occur in all four sections, so the number picks the section in the order of the
  // declarations, and each A2 must refer to the A of its own section.
  for (int n = 0; n < 4; n++) p.Entry("A2", n)->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, p.Use("A", n)));
  p.Run();
  // B is one byte at 24, so C starts at the next multiple of 8 after 25, which is 32. A level 77
  // item is placed as a record too.
  const char* expected[4][4] = {
      {"0", "0", "24", "32"},  // WORKING-STORAGE: A2 shares A's base, spans 20 -> 24
      {"0", "0", "24", "32"},  // LOCAL-STORAGE
      {"0", "0", "0", "0"},    // LINKAGE
      {"0", "0", "0", "0"},    // file description
  };
  const char* names[4] = {"A", "A2", "B", "C"};
  for (int s = 0; s < 4; s++)
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(LayoutProgram::Value(p.Entry(names[i], s), DD_OFFSET_GLOBAL), expected[s][i])
          << names[i] << " in section " << s;
}

TEST_F(LayoutPassTest, RecordWithoutRedefinesAfterARecordOfFive) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "A", "X(5)"}, {0, 1, "B", "X"}, {0, 77, "C", "X(9)"}, {0, 1, "D", "X"}});
  p.Run();
  // Each base is the end of the record before it, rounded up to 8: 5 gives 8, 8 + 1 = 9 gives 16,
  // and 16 + 9 = 25 gives 32.
  EXPECT_EQ(p.Global("B"), "8");
  EXPECT_EQ(p.Global("C"), "16");
  EXPECT_EQ(p.Global("D"), "32");
}

TEST_F(LayoutPassTest, Renames) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "R"},
                   {1, 5, "A", "X(2)"},
                   {1, 5, "G"},
                   {2, 10, "B", "X(3)"},
                   {1, 5, "C", "X(4)"},
                   {1, 66, "AB"},
                   {1, 66, "RC"},
                   {1, 66, "BAD"},
                   {1, 66, "BAD2"},
                   {0, 1, "OTHER", "X"}});
  // A third argument makes it RENAMES THROUGH. B lies inside G, so the range ends within a group,
  // not at an entry next to A.
  p.Renames("AB", "A", "B");
  p.Renames("RC", "C");
  p.Renames("BAD", "OTHER");
  p.Renames("BAD2", "A", "OTHER");
  p.Run();
  // A 66 entry takes its place from what it renames and changes nothing else.
  EXPECT_EQ(p.Layout("AB"), "5/0/0/none");
  EXPECT_EQ(p.Layout("RC"), "4/5/0/none");
  // OTHER is outside the record, so nothing is renamed: the length is 0 and the offset is 9, the
  // end of the record. The same holds when only the THROUGH name is out of reach.
  EXPECT_EQ(p.Layout("BAD"), "0/9/0/none");
  EXPECT_EQ(p.Layout("BAD2"), "0/9/0/none");
  EXPECT_EQ(p.Len("R"), "9");
  // The 66 entries take no room: the record ends at 9, and the next multiple of 8 is 16.
  EXPECT_EQ(p.Global("OTHER"), "16");
  EXPECT_EQ(p.Category("AB"), 0);
  EXPECT_EQ(p.MessageTexts(),
            (std::vector<std::string>{"E:Argument of RENAMES not found", "E:Arguments of RENAMES THROUGH not found"}));
}

TEST_F(LayoutPassTest, ConditionsConstantsAndOtherPlacesGetNoLayout) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "FLAG", "X"}, {0, 1, "G"}, {1, 5, "G1", "X(2)"}});
  QmkExpr* cond = p.Cond("FLAG", "ON-VAL", new QmkStrConst("'Y'"));
  // A condition written before the group's first subordinate.
  QmkExpr* groupCond = p.Cond("G", "G-ON", new QmkStrConst("'Y'"));
  QmkExpr* subs = p.Subs("G");
  // Moves the condition from the end of the list to its front, so that the first subordinate of G
  // is not a data item. G1 must still start at 0 in its record.
  subs->InsArg(subs->DelArg(subs->ArgCount() - 1), 0);
  p.Declare(p.external, {{0, 1, "DEBUG-ITEM", "X(4)"}}, p.file);
  auto* report = new QmkExprOper(DECL_DD_LIST);
  p.data->SetArg(DS_REPORT, report);
  p.Declare(report, {{0, 1, "IN-REPORT", "X(4)"}});
  p.Run();
  EXPECT_EQ(p.Layout("FLAG"), "1/0/0/0");
  EXPECT_EQ(p.Layout("G1"), "2/0/0/8");
  EXPECT_EQ(p.Len("G"), "2");
  // The condition entries must keep their five arguments and gain no tokens, so the pass has added
  // nothing to them.
  for (QmkExpr* c : {cond, groupCond}) {
    EXPECT_EQ(c->ArgCount(), 5);
    EXPECT_TRUE(c->OwnTokens().IsEmpty());
  }
  EXPECT_EQ(p.Layout("IN-REPORT"), "none/none/none/none");
  QmkExpr* debug = p.external->Args(0)->Args(DDH_ENTRY);
  // The loop relies on the layout slots being numbered without a gap from the category to the
  // section offset.
  for (int slot = DD_CATEGORY; slot <= DD_OFFSET_GLOBAL; slot++) EXPECT_FALSE(QmkSlotFilled(debug, slot));
}

TEST_F(LayoutPassTest, EntryHeadingARecordContinuesFromThePosition) {
  LayoutProgram p;
  // Q has level 05 but stands at depth 0, where records are expected. It gets no base of its own
  // and goes on at 5, right after A; B then starts at the next multiple of 8 after 7.
  p.Declare(p.ws, {{0, 1, "A", "X(5)"}, {0, 5, "Q", "X(2)"}, {0, 1, "B", "X"}});
  p.Run();
  EXPECT_EQ(p.Layout("Q"), "2/5/0/none");
  EXPECT_EQ(p.Global("B"), "8");
}

TEST_F(LayoutPassTest, BadPictureAndUsageWithoutLengthRule) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "BAD", "XS"}, {0, 1, "NONE", "X(3)"}, {0, 1, "OPEN", "X(3"}});
  // In the table of lengths DU_NONE gives S9(3)V99 its five bytes without a message. Set on the
  // entry through Usage it gives length 0 and a message, while the category still comes from the
  // picture.
  p.Usage("NONE", DU_NONE);
  p.Run();
  // The length and the category are worked out separately: XS has a length of 2 even though no
  // category can be found.
  EXPECT_EQ(p.Len("BAD"), "2");
  EXPECT_EQ(p.Category("BAD"), NULL_NODE);
  EXPECT_EQ(p.Len("NONE"), "0");
  EXPECT_EQ(p.Category("NONE"), PIC_ALPHA_NUM);
  EXPECT_EQ(p.Len("OPEN"), "0");
  EXPECT_EQ(p.MessageTexts(),
            (std::vector<std::string>{"E:Cannot determine category for PIC string: XS",
                                      "E:Cannot compute length for DU_NONE field: not implemented. Length of this "
                                      "filed assumed to be 0 bytes.",
                                      "E:PIC string repeater is not closed with ')': X(3"}));
}

TEST_F(LayoutPassTest, PictureCountFromAConstant) {
  LayoutProgram p;
  // The picture refers to the constant by name, so X(LEN) counts as X(6). The constant's entry
  // takes no room: R still ends at 6, and S starts at 8.
  p.Const(p.ws, "LEN", new QmkIntNumConst(6));
  p.Declare(p.ws, {{0, 1, "R", "X(LEN)"}, {0, 1, "S", "X"}});
  p.Run();
  EXPECT_EQ(p.Len("R"), "6");
  EXPECT_EQ(p.Global("S"), "8");
}

TEST_F(LayoutPassTest, ContainedProgramsAreLaidOutAgainWithTheSameValues) {
  LayoutProgram p;
  QmkExprOper* inner = LayoutProgram::NewProgram();
  p.program->SetArg(PROG_CONTAINED_PROGS, new QmkExprOper(COBOL_PROGRAM_LIST, inner));
  auto* innerWs = new QmkExprOper(DECL_DD_LIST);
  // A contained program has its own storage, so I1 starts at 0 again whatever the length of OUTER.
  inner->Args(PROG_DATA_DIV)->SetArg(DS_WORKING_STORAGE, new QmkExprOper(SECTION_WORKING_STORAGE, innerWs));
  p.Declare(p.ws, {{0, 1, "OUTER", "X(3)"}});
  p.Declare(innerWs, {{0, 1, "I1", "X(5)"}, {0, 1, "I2"}, {1, 5, "I2A", "X(3)"}, {1, 5, "I2B", "X(4)"}}, inner);
  QmkExpr* innerTable = inner->Args(PROG_SYMBOL_TABLE);
  p.Run();
  // The same four parts as Layout, but with the name looked up in the symbol table of the
  // contained program.
  auto layout = [&](const char* name) {
    QmkExpr* e = p.Def(name, 0, innerTable)->Parent();
    return LayoutProgram::Value(e, DD_LENGTH) + "/" + LayoutProgram::Value(e, DD_OFFSET_01) + "/" +
           LayoutProgram::Value(e, DD_OFFSET_LOCAL) + "/" + LayoutProgram::Value(e, DD_OFFSET_GLOBAL);
  };
  EXPECT_EQ(layout("I2B"), "4/3/3/11");
  EXPECT_EQ(layout("I2"), "7/0/0/8");
  // The second run works on entries whose slots are already filled. It must put the same values
  // there and not add to the old ones.
  p.Run();
  EXPECT_EQ(layout("I2B"), "4/3/3/11");
  EXPECT_EQ(p.Layout("OUTER"), "3/0/0/0");
}

TEST_F(LayoutPassTest, SwitchesOffLeaveTheirSlotsEmpty) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "R"}, {1, 5, "A", "X(3)"}, {1, 5, "B", "X"}});
  QmkExpr* k = p.Const(p.ws, "K", new QmkIntNumConst(3));
  // The pass is called directly here to give 0 for its three switches. The length and the offset
  // in the record are worked out all the same; the local and section offsets and the value of the
  // constant are left out.
  QmkComputeLengthsAndOffsets(p.file, &p.messages, 0, 0, 0, &kByte);
  EXPECT_EQ(p.Layout("B"), "1/3/none/none");
  EXPECT_FALSE(QmkSlotFilled(k, DDCONST_VALUE_COMPD));
}

// Only the option handling of QmkParser is wanted, so Parse does nothing and reports 0.
class OptionsParser : public QmkParser {
 public:
  int Parse(const char*, QmkExpr**, QmkTokenList*) override { return 0; }
};

// The model carries the six layout options as the parser resolved them.
TEST_F(LayoutPassTest, StorageModelFromParserOptions) {
  // The first three rows name only dialects, so their models come from the dialect defaults. The
  // last row sets all six values by option.
  struct Case {
    std::vector<const char*> words;
    QmkStorageModel model;
  } cases[] = {
      {{"-lang=icobol"}, {1, 0, 4, 4, 4, 1}},
      {{"-lang=fsc"}, {3, 0, 4, 4, 4, 1}},
      {{"-lang=acu", "-lang2=rm85"}, {2, 1, 4, 4, 4, 1}},
      {{"-lo-stor-mode=word", "-num-sign-trail-sep=yes", "-lo-pointer-size=8", "-lo-proc-pointer-size=16",
        "-lo-index-size=2", "-no-lo-unfold-flex-arrays"},
       {2, 1, 8, 16, 2, 0}},
  };
  for (const Case& c : cases) {
    OptionsParser parser;
    parser.primaryDialect = QMK_DIALECT_ICOBOL;
    parser.AddFlags(255);
    VString error;
    // The flag registry is shared by the whole process, so it is emptied before the options of
    // this parser are added; otherwise those of the previous row would still be in it.
    QmkFlagRegistry.Reset();
    QmkAddCommandLineFlags(parser.optionTable, error, 255);
    std::vector<const char*> argv = c.words;
    // The first argument is the program's name, and reading starts at index 1. That also makes
    // argv[1] the first word of the row, which the failure texts show.
    argv.insert(argv.begin(), "tool");
    VStringList files, errors;
    ASSERT_EQ(QmkFlagRegistry.SetCLFlags(1, static_cast<int>(argv.size()), argv.data(), files, errors), 0) << argv[1];
    // The defaults are filled in only after the command line has been read, since they depend on
    // the dialect chosen there, and before the model is taken from the parser.
    ASSERT_EQ(parser.ResolveDialectDefaults(error), 0) << error.c_str();
    const QmkStorageModel m = QmkStorageModelFromParser(parser);
    // Both models are spread into arrays in the same field order, so the word number in a failure
    // tells which value differs.
    const int got[6] = {m.stor_mode,         m.sign_trail_sep, m.pointer_size,
                        m.proc_pointer_size, m.index_size,     m.unfold_flex_arrays};
    const int want[6] = {c.model.stor_mode,         c.model.sign_trail_sep, c.model.pointer_size,
                         c.model.proc_pointer_size, c.model.index_size,     c.model.unfold_flex_arrays};
    for (int i = 0; i < 6; i++) EXPECT_EQ(got[i], want[i]) << argv[1] << " word " << i;
  }
  // Leaves the shared registry without the options of this test for whatever runs after it.
  QmkFlagRegistry.Reset();
}

}  // namespace
