// Declared data items, constants and hierarchies.
#include "layout_builder.h"

namespace {

// Turns flat rows, each with its own depth, into a tree of declared items and checks the shape,
// the failures and the constants. The row tests hand their rows to Declare or
// QmkDeclDataItemHierarchy under a section of a fresh LayoutProgram, then read the tree back by
// name or slot. A holder keeps its own entry in DDH_ENTRY and its subordinates in DDH_ARGS, so the
// tests move between the two.
class DataHierTest : public LayoutTest {};

std::string LevelImage(QmkExpr* holder) { return holder->Args(DDH_ENTRY)->Args(DD_LEVEL)->Image().c_str(); }

TEST_F(DataHierTest, RowsNestByDepth) {
  LayoutProgram p;
  // The first number is the depth, the second the level; only the depth nests. RETURN-CODE has
  // level 77 but depth 0, so it stands beside DEBUG-ITEM, and the five rows give three top-level
  // holders.
  ASSERT_EQ(p.Declare(p.external, {{0, 1, "DEBUG-ITEM"},
                                   {1, 2, "DEBUG-LINE", "X(6)"},
                                   {1, 2, "DEBUG-NAME", "X(30)"},
                                   {0, 77, "RETURN-CODE", "S9(4)", DU_COMP},
                                   {0, 1, "SECOND"}}),
            0);
  ASSERT_EQ(p.external->ArgCount(), 3);
  QmkExpr* item = p.external->Args(0);
  EXPECT_EQ(item->Oper(), DECL_DD);
  EXPECT_EQ(LevelImage(item), "01");
  QmkExpr* subs = item->Args(DDH_ARGS);
  ASSERT_TRUE(subs && subs->Oper() == DECL_DD_LIST);
  ASSERT_EQ(subs->ArgCount(), 2);
  EXPECT_EQ(LevelImage(subs->Args(0)), "02");
  EXPECT_EQ(subs->Args(1), p.Holder("DEBUG-NAME"));
  QmkExpr* line = p.Entry("DEBUG-LINE");
  EXPECT_EQ(line->Args(DD_PICTURE)->Oper(), DX_PICTURE);
  EXPECT_STREQ(line->Args(DD_PICTURE)->Args(0)->Image().c_str(), "X(6)");
  EXPECT_EQ(line->Args(DD_LEVEL)->IntValue(), 2);
  EXPECT_EQ(p.Def("DEBUG-LINE")->category, QMK_CAT_DATA_NAME);
  QmkExpr* rc = p.Entry("RETURN-CODE");
  EXPECT_EQ(LevelImage(rc->Parent()), "77");
  EXPECT_EQ(rc->Args(DD_USAGE)->Args(0)->Oper(), DU_COMP);
  // No PICTURE and DU_NONE: empty slots; a row without subordinates has none.
  QmkExpr* item0 = p.Entry("DEBUG-ITEM");
  EXPECT_EQ(item0->Args(DD_PICTURE), nullptr);
  EXPECT_EQ(item0->Args(DD_USAGE), nullptr);
  EXPECT_EQ(item0->Args(DD_VALUE), nullptr);
  EXPECT_EQ(p.Holder("SECOND")->Args(DDH_ARGS), nullptr);
  EXPECT_TRUE(item0->OwnTokens().IsEmpty());
}

TEST_F(DataHierTest, HiddenTopLevelAndValues) {
  LayoutProgram p;
  QmkDataItemRow rows[] = {{0, 1, "CICS-BLOCKS", nullptr, DU_NONE, nullptr},
                           {1, 2, "EIBCALEN", "S9(4)", DU_COMP, new QmkIntNumConst(0)},
                           {0, 0, nullptr, nullptr, DU_NONE, nullptr}};
  VString err;
  // The 1 hides the top-level item only: CICS-BLOCKS becomes DECL_DD_HIDDEN while EIBCALEN below
  // it stays DECL_DD. No row count is passed, so the closing row of zeros and nulls has to end the
  // array.
  ASSERT_EQ(QmkDeclDataItemHierarchy(p.linkage, rows, 1, p.program, &err), 0);
  EXPECT_EQ(p.linkage->Args(0)->Oper(), DECL_DD_HIDDEN);
  EXPECT_EQ(p.Holder("EIBCALEN")->Oper(), DECL_DD);
  QmkExpr* value = p.Entry("EIBCALEN")->Args(DD_VALUE);
  ASSERT_TRUE(value && value->Oper() == DX_VALUE);
  EXPECT_EQ(value->Args(0)->Oper(), INT_NUM_CONST);
}

struct DepthCase {
  std::vector<int> depths;
  int added;  // top-level holders added before the failure
  const char* error;
};

TEST_F(DataHierTest, DepthErrors) {
  std::vector<int> deep;
  for (int d = 0; d <= QMK_DATA_HIER_MAX_DEPTH + 1; d++) deep.push_back(d);
  // From row to row the depth may rise by one, stay, or fall by one, starting at 0. So {0, 2}
  // skips a level, {0, 1, 2, 0} falls by two and {0, -1} leaves the top, while {0, 0, 1, 1, 0, 1}
  // passes with three top-level holders.
  const DepthCase cases[] = {
      {{1}, 0, "QmkDeclDataItemHierarchy: bad depth switch"},
      {{0, 2}, 1, "QmkDeclDataItemHierarchy: bad depth switch"},
      {{0, 1, 2, 0}, 1, "QmkDeclDataItemHierarchy: bad depth switch"},
      {{0, -1}, 1, "QmkDeclDataItemHierarchy: Stack is empty"},
      {deep, 1, "QmkDeclDataItemHierarchy: Nesting of DDs is too deep"},
      {{0, 0, 1, 1, 0, 1}, 3, nullptr},
  };
  for (const DepthCase& c : cases) {
    LayoutProgram p;
    std::vector<std::string> names;
    // All names are stored before a row takes a c_str() pointer, because a growing vector may move
    // its strings and leave earlier pointers dangling.
    for (size_t i = 0; i < c.depths.size(); i++) names.push_back("N" + std::to_string(i));
    std::vector<QmkDataItemRow> rows;
    for (size_t i = 0; i < c.depths.size(); i++)
      rows.push_back({c.depths[i], 5, names[i].c_str(), "X", DU_NONE, new QmkIntNumConst(1)});
    rows.push_back({0, 0, nullptr, nullptr, DU_NONE, nullptr});
    VString err;
    const int rc = QmkDeclDataItemHierarchy(p.ws, rows.data(), 0, p.program, &err);
    EXPECT_EQ(rc, c.error ? 43 : 0);
    EXPECT_STREQ(err.c_str(), c.error ? c.error : "");
    // Holders added before the bad row stay in the section: {0, 2} fails on its second row with
    // one already there.
    EXPECT_EQ(p.ws->ArgCount(), c.added);
    // The failing row (always the last here) left no name behind.
    if (c.error) {
      EXPECT_EQ(QmkSymTabFind(p.table, names.back().c_str()), nullptr);
    }
  }
}

TEST_F(DataHierTest, DeepestNestingIsThirtyBelowTheTop) {
  LayoutProgram p;
  std::vector<std::string> names;
  std::vector<QmkDataItemRow> rows;
  for (int d = 0; d <= QMK_DATA_HIER_MAX_DEPTH; d++) names.push_back("D" + std::to_string(d));
  for (int d = 0; d <= QMK_DATA_HIER_MAX_DEPTH; d++)
    rows.push_back({d, d + 1, names[d].c_str(), nullptr, DU_NONE, nullptr});
  rows.push_back({0, 0, nullptr, nullptr, DU_NONE, nullptr});
  VString err;
  ASSERT_EQ(QmkDeclDataItemHierarchy(p.ws, rows.data(), 0, p.program, &err), 0);
  QmkExpr* deepest = p.Holder("D30");
  int depth = 0;
  // Two Parent() steps make one level, from a holder to the list around it and on to the holder
  // that owns the list. A top-level holder counts 0, D30 counts 30.
  for (QmkExpr* n = deepest; n->Parent() != p.ws; n = n->Parent()->Parent()) depth++;
  EXPECT_EQ(depth, 30);
}

TEST_F(DataHierTest, ConstantsGetANewName) {
  LayoutProgram p;
  QmkNamedObjDef* first = nullptr;
  QmkNamedObjDef* second = nullptr;
  QmkExpr* h1 = QmkNewConstDecl(&first, "MAX", new QmkIntNumConst(10), p.program);
  // The clash is settled when the declaration is made, before either holder is in the section: the
  // first keeps MAX, the second becomes MAX-1. The null value leaves DDCONST_VALUE empty.
  QmkExpr* h2 = QmkNewConstDecl(&second, "MAX", nullptr, p.program);
  p.ws->AddArg(h1);
  p.ws->AddArg(h2);
  QmkExpr* e1 = h1->Args(DDH_ENTRY);
  EXPECT_EQ(e1->Oper(), DECL_CONST_ENTRY);
  EXPECT_STREQ(e1->Args(DDCONST_LEVEL)->Image().c_str(), "78");
  EXPECT_EQ(e1->Args(DDCONST_LEVEL)->IntValue(), 78);
  EXPECT_EQ(e1->Args(DDCONST_NAME), first);
  EXPECT_EQ(e1->Args(DDCONST_VALUE)->Oper(), EX_CONST_VALUE);
  EXPECT_EQ(first->category, QMK_CAT_CONSTANT_NAME);
  EXPECT_STREQ(first->Image().c_str(), "MAX");
  EXPECT_STREQ(second->Image().c_str(), "MAX-1");
  EXPECT_EQ(h2->Args(DDH_ENTRY)->Args(DDCONST_VALUE), nullptr);
}

}  // namespace
