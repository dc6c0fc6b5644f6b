// PICTURE strings, inherited attributes and the file-level test.
#include "layout_builder.h"

namespace {

// Checks how PICTURE strings are expanded, classified and measured, and how a data item gets its
// usage, sign and synchronization from the groups around it. QmkPicCategory expands the string
// first, so it needs the same context for named counts and returns the same codes when expansion
// fails. Tests on plain strings run through tables of cases. Tests that depend on declarations
// build a small program with LayoutProgram and look entries up by name. The last tests cover the
// binary usages and the question whether an item belongs to the file or to a program.
struct UnrollCase {
  const char* pic;
  int rc;
  const char* out;  // the expansion, or the error text
};

class PictureTest : public LayoutTest {};

// A count repeats the one character in front of its bracket, so S9(2)V9(3) becomes S, 99, V and
// 999. Counts are decimal even with leading zeros, and a count of 0 removes the character. X(N)
// fails here because a name can only be looked up through a context, which is null.
TEST_F(PictureTest, UnrollsRepetitionsAndRefusesBadStrings) {
  const UnrollCase cases[] = {
      {"X(5)", 0, "XXXXX"},
      {"9(3)V99", 0, "999V99"},
      {"X(0)", 0, ""},
      {"XX", 0, "XX"},
      {"", 0, ""},
      {"S9(2)V9(3)", 0, "S99V999"},
      {"X(007)", 0, "XXXXXXX"},
      {"(5)X", 35, "QmkUnrollPicStr: PIC string starts with '(': (5)X"},
      {"X(5", 34, "PIC string repeater is not closed with ')': X(5"},
      {"9(2)X(", 34, "PIC string repeater is not closed with ')': 9(2)X("},
      {"X(N)", 114, "Using 78-level constant in PIC string with no context: X(N)"},
  };
  for (const UnrollCase& c : cases) {
    // The output starts with junk to prove that the call replaces it: with nothing for an empty
    // picture or a zero count, and also on every error.
    VString out = "junk", err;
    EXPECT_EQ(QmkUnrollPicStr(c.pic, &out, nullptr, &err), c.rc) << c.pic;
    EXPECT_STREQ((c.rc ? err : out).c_str(), c.out) << c.pic;
    if (c.rc) {
      EXPECT_TRUE(out.IsEmpty()) << c.pic;
    }
  }
}

TEST_F(PictureTest, RepetitionCountNamesALevel78Constant) {
  LayoutProgram p;
  p.Const(p.ws, "N", new QmkIntNumConst(4));
  p.Const(p.ws, "E", nullptr);  // a constant without a value
  // R is declared only to serve as context: its entry leads the expansion to the constants
  // declared in the same program.
  p.Declare(p.ws, {{0, 1, "R", "X"}});
  QmkExpr* context = p.Entry("R");
  VString out, err;
  EXPECT_EQ(QmkUnrollPicStr("X(N)", &out, context, &err), 0);
  EXPECT_STREQ(out.c_str(), "XXXX");
  // Digits before the name are dropped: the whole text is the name.
  EXPECT_EQ(QmkUnrollPicStr("9(M)", &out, context, &err), 114);
  EXPECT_STREQ(err.c_str(), "78-level name used in PIC string is not defined: 9(M)");
  EXPECT_EQ(QmkUnrollPicStr("X(E)", &out, context, &err), 114);
  EXPECT_STREQ(err.c_str(), "Cannot compute value of 78-level constant used in PIC string: X(E)");
  // The count of a constant defined by an expression.
  auto* product = new QmkExprOper(AR_MUL);
  product->AddArg(new QmkIntNumConst(2));
  product->AddArg(new QmkIntNumConst(3));
  p.Const(p.ws, "SIX", product);
  int category = 0, length = 0, digits = 0;
  // The product 2 * 3 gives six 9s. S takes no place of its own, so the length is 6 and not 7.
  EXPECT_EQ(QmkPicCategory("S9(SIX)", &out, &category, &length, &digits, context, &err), 0);
  EXPECT_STREQ(out.c_str(), "S999999");
  EXPECT_EQ(category, PIC_NUM);
  EXPECT_EQ(length, 6);
}

struct CategoryCase {
  const char* pic;
  int category;
  int length;
  int digits;
};

// The length is in bytes and the digits are the number of 9s. S, V and P add no length, so
// S9(4)V99 has 6, while each editing character adds one: $$,$$9.99CR has 11, with 3 digits.
// National characters take two bytes each, so N(5) gives 10.
TEST_F(PictureTest, ClassifiesCategoriesWithLengthAndDigits) {
  const CategoryCase cases[] = {
      {"S9(4)V99", PIC_NUM, 6, 6},
      {"9(3)PP", PIC_NUM, 3, 3},
      {"ZZ9.99", PIC_NUM_EDITED, 6, 3},
      {"99/99/99", PIC_NUM_EDITED, 8, 6},
      {"$$,$$9.99CR", PIC_NUM_EDITED, 11, 3},
      {"X(3)B", PIC_ALPHA_NUM_EDITED, 4, 0},
      {"XX/XX", PIC_ALPHA_NUM_EDITED, 5, 0},
      {"A(2)0A", PIC_ALPHA_NUM_EDITED, 4, 0},
      {"A(3)", PIC_ALPHA, 3, 0},
      {"AAB", PIC_ALPHA, 3, 0},
      {"A9", PIC_ALPHA_NUM, 2, 1},
      // A, B and 9 together are edited; B alone with A is not.
      {"AB9", PIC_ALPHA_NUM_EDITED, 3, 1},
      {"9BA(2)", PIC_ALPHA_NUM_EDITED, 4, 1},
      {"X(10)", PIC_ALPHA_NUM, 10, 0},
      {"+9.9E+99", PIC_EXT_FLOAT, 8, 4},
      {"1(8)", PIC_BIT, 8, 0},
      {"N(5)", PIC_NATIONAL, 10, 0},
      {"G(4)", PIC_NATIONAL, 8, 0},
      {"NNBN", PIC_NATIONAL_EDITED, 8, 0},
      {"", PIC_ALPHA, 0, 0},
      // Lower-case picture characters are the same characters.
      {"x(3)", PIC_ALPHA_NUM, 3, 0},
      {"s9(3)v9", PIC_NUM, 4, 4},
      {"zz9", PIC_NUM_EDITED, 3, 1},
  };
  for (const CategoryCase& c : cases) {
    VString unrolled, err;
    // Length and digits start at -1 so that an expected 0 must have been written by the call.
    int category = 0, length = -1, digits = -1;
    EXPECT_EQ(QmkPicCategory(c.pic, &unrolled, &category, &length, &digits, nullptr, &err), 0) << c.pic;
    EXPECT_EQ(category, c.category) << c.pic;
    EXPECT_EQ(length, c.length) << c.pic;
    EXPECT_EQ(digits, c.digits) << c.pic;
  }
}

// How much is filled in depends on where the call stops. XS expands but fits no category, so the
// expansion and its plain character count, 2, are set while digits keeps its old value. With X(3
// the expansion itself fails, and length is left untouched too.
TEST_F(PictureTest, NoCategoryAndExpansionFailures) {
  VString unrolled, err;
  int category = 0, length = -1, digits = -1;
  EXPECT_EQ(QmkPicCategory("XS", &unrolled, &category, &length, &digits, nullptr, &err), 36);
  EXPECT_EQ(category, NULL_NODE);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(digits, -1);
  EXPECT_STREQ(err.c_str(), "Cannot determine category for PIC string: XS");
  EXPECT_STREQ(unrolled.c_str(), "XS");

  category = 0;
  length = -1;
  EXPECT_EQ(QmkPicCategory("X(3", &unrolled, &category, &length, &digits, nullptr, &err), 34);
  EXPECT_EQ(category, NULL_NODE);
  EXPECT_EQ(length, -1);
  EXPECT_TRUE(unrolled.IsEmpty());
}

TEST_F(PictureTest, LongPicturesKeepTheirLength) {
  // The expansion is cut at the longest string, the length is not.
  VString unrolled, err;
  int category = 0, length = 0, digits = 0;
  EXPECT_EQ(QmkPicCategory("X(100000)", &unrolled, &category, &length, &digits, nullptr, &err), 0);
  EXPECT_EQ(category, PIC_ALPHA_NUM);
  EXPECT_EQ(length, 100000);
  EXPECT_EQ(unrolled.length, VString::kMaxLength);
  EXPECT_EQ(QmkPicCategory("X(2147483647)", &unrolled, &category, &length, &digits, nullptr, &err), 0);
  EXPECT_EQ(length, INT32_MAX);
  // Past the longest data item: the length stops there, and the result says so.
  const struct {
    const char* pic;
    int length, digits;
  } tooLong[] = {{"9(99999999999999999999)", INT32_MAX, INT32_MAX},
                 {"9(2147483648)", INT32_MAX, INT32_MAX},
                 {"X(2147483647)X", INT32_MAX, 0},
                 {"N(1073741824)", INT32_MAX, 0}};
  // Each case goes past INT32_MAX in its own way: a count of twenty 9s that does not fit in 64
  // bits, a count one too large, one more X after the largest count, and 1073741824 national
  // characters at two bytes each, which make 2147483648. Unlike the other failures, this code
  // comes with length and digits filled in.
  for (const auto& c : tooLong) {
    EXPECT_EQ(QmkPicCategory(c.pic, &unrolled, &category, &length, &digits, nullptr, &err), QMK_PIC_TOO_LONG) << c.pic;
    EXPECT_EQ(length, c.length) << c.pic;
    EXPECT_EQ(digits, c.digits) << c.pic;
    EXPECT_EQ(std::string(err.c_str()),
              std::string("PIC string ") + c.pic + " describes more than 2147483647 bytes, the longest data item");
  }
}

TEST_F(PictureTest, UsageSignAndSyncComeFromTheNearestGroup) {
  LayoutProgram p;
  // The first number in a row is the nesting depth and the second the level, so S1 and S2 lie in
  // S, which lies in G. B has a usage of its own, which wins over the one on G.
  p.Declare(p.ws, {{0, 1, "G", nullptr, DU_COMP_3},
                   {1, 5, "A", "S9(5)"},
                   {1, 5, "B", "S9(5)", DU_DISPLAY},
                   {1, 5, "S", nullptr},
                   {2, 10, "S1", "S9(3)"},
                   {2, 10, "S2", "S9(3)"}});
  p.Declare(p.ws, {{0, 1, "PLAIN", "X"}});
  // The two flags are leading and separate. S2 overrides both at once, so it does not keep the
  // separate sign of G.
  p.Sign("G", true, true);
  p.Sign("S2", false, false);
  p.Sync("S");
  int usage, sync, sign, separate;
  QmkGetInheritedUsage(p.Entry("A"), &usage, &sync, &sign, &separate);
  EXPECT_EQ(usage, DU_COMP_3);
  EXPECT_EQ(sync, NULL_NODE);
  EXPECT_EQ(sign, DX_SIGN_LEADING);
  EXPECT_EQ(separate, 1);
  EXPECT_EQ(QmkGetDataItemUsage(p.Entry("B")), DU_DISPLAY);
  // From the holder as well as from the entry.
  QmkGetInheritedUsage(p.Holder("S1"), &usage, &sync, &sign, &separate);
  EXPECT_EQ(usage, DU_COMP_3);
  EXPECT_EQ(sync, DX_SYNCHRONIZED);
  EXPECT_EQ(sign, DX_SIGN_LEADING);
  QmkGetInheritedUsage(p.Entry("S2"), &usage, &sync, &sign, &separate);
  EXPECT_EQ(sign, DX_SIGN_TRAILING);
  EXPECT_EQ(separate, 0);
  QmkGetInheritedUsage(p.Entry("PLAIN"), &usage, &sync, &sign, &separate);
  EXPECT_EQ(usage, DU_DISPLAY);
  EXPECT_EQ(sync, NULL_NODE);
  EXPECT_EQ(sign, NULL_NODE);
  EXPECT_EQ(separate, 0);
}

TEST_F(PictureTest, BinaryUsages) {
  // Every USAGE operation, DU_NONE to DU_PROC_POINTER and DU_DISPLAY_WS.
  std::vector<int> usages;
  // The loop relies on the usage values being consecutive from DU_NONE to DU_PROC_POINTER.
  for (int usage = DU_NONE; usage <= DU_PROC_POINTER; usage++) usages.push_back(usage);
  usages.push_back(DU_DISPLAY_WS);
  for (int usage : usages) {
    // The second set lies inside the first: COMP-0, COMP-4 and COMP-X are stored in binary but do
    // not count as COMP or COMP-5.
    const bool compOrComp5 = usage == DU_BINARY || usage == DU_COMP || usage == DU_COMP_5;
    const bool storage = compOrComp5 || usage == DU_COMP_0 || usage == DU_COMP_4 || usage == DU_COMP_X;
    EXPECT_EQ(QmkIsBinaryStorageUsage(usage), storage) << QmkOperName(usage);
    EXPECT_EQ(QmkIsBinaryCompOrComp5Usage(usage), compOrComp5) << QmkOperName(usage);
  }
}

// Items can sit in the program's symbol table or in the file's own, and only those in the latter
// give 1. The question may be put to a definition, to a symbol table element or to a use bound to
// a definition. TWICE has two definitions, so its element does not lead to a single one, and the
// answer is 0. Null gives 0 as well.
TEST_F(PictureTest, FileLevelItems) {
  LayoutProgram p;
  p.Declare(p.ws, {{0, 1, "W", "X"}, {0, 1, "TWICE", "X"}, {0, 1, "TWICE", "X"}});
  p.Declare(p.external, {{0, 1, "DEBUG-ITEM"}, {1, 5, "DEBUG-LINE", "X(6)"}}, p.file);
  QmkExpr* fileTable = p.file->Args(FILE_SYMBOL_TABLE);
  EXPECT_EQ(QmkIsFileLevelItem(p.Def("W")), 0);
  EXPECT_EQ(QmkIsFileLevelItem(QmkSymTabFind(p.table, "W")), 0);
  EXPECT_EQ(QmkIsFileLevelItem(QmkSymTabFind(p.table, "TWICE")), 0);
  EXPECT_EQ(QmkIsFileLevelItem(p.Def("DEBUG-ITEM", 0, fileTable)), 1);
  EXPECT_EQ(QmkIsFileLevelItem(p.Def("DEBUG-LINE", 0, fileTable)), 1);
  EXPECT_EQ(QmkIsFileLevelItem(QmkSymTabFind(fileTable, "DEBUG-ITEM")), 1);
  QmkNamedObjUse* use = QmkNewNamedObjUseForSte(QmkSymTabFind(fileTable, "DEBUG-LINE"), QMK_CAT_DATA_NAME, nullptr);
  use->BindTo(p.Def("DEBUG-LINE", 0, fileTable));
  EXPECT_EQ(QmkIsFileLevelItem(use), 1);
  delete use;
  EXPECT_EQ(QmkIsFileLevelItem(nullptr), 0);
  EXPECT_EQ(QmkIsFileLevelItem(p.Entry("W")), 0);
}

}  // namespace
