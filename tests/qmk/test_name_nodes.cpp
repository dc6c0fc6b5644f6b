// Name nodes and their links, symbol tables, unique names, qualified names,
// renaming and deletion.
#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/name_nodes.h"
#include "qmk/symtab.h"
#include "tests/qmk/tree_programs.h"
#include "tests/qmk/tree_support.h"
#include "tests/support/child.h"

namespace {

using NameTest = TreeTest;

// The names in table order, after the names added lately went to their places.
std::vector<std::string> TableNames(const QmkExpr* table) {
  // Settling moves the waiting names into the sorted run, which changes the table, hence the
  // const_cast although callers hand it over as read-only. Without this step Args(i) could give
  // recent names in order of arrival, and comparisons with a sorted list would fail.
  QmkSymTabSettle(const_cast<QmkExpr*>(table));
  std::vector<std::string> names;
  for (int i = 0; i < table->ArgCount(); i++) names.push_back(static_cast<QmkSymTabElt*>(table->Args(i))->name.c_str());
  return names;
}

// Goes through the whole list instead of stopping at the first match, so a node registered twice
// gives 2 and fails a check for 1. Nodes are compared by address; passing nullptr counts the cells
// that hold no node.
int CountLinksTo(QmkExpr* holder, const QmkExpr* node) {
  int n = 0;
  for (QmkLinkList::Cell* c : holder->Links()) n += c->node == node;
  return n;
}

}  // namespace

TEST_F(NameTest, CategoryTexts) {
  // The pairs cover codes with a text of their own and codes without one on both sides of the
  // range: 21 still has a text, while 22 and -1 fall back to "UDC#" followed by the number, sign
  // included.
  const std::pair<int, const char*> cases[] = {
      {0, "unknown"},        {1, "mnemonic-name"},  {6, "user-figurative-const"}, {10, "data-name"},
      {16, "report-group-desc-name"}, {21, "section-name"}, {22, "UDC#22"}, {-1, "UDC#-1"},
  };
  for (auto [category, text] : cases) {
    std::ostringstream os;
    QmkPrintNameCategory(os, category);
    EXPECT_EQ(os.str(), text);
    EXPECT_EQ(NameCategoryText(category), text);
  }
}

// Follows the length of the element's list through clones and deletions. The definition and the
// word of its use make 2, a cloned definition or a cloned use makes 3, deleting the clone brings
// it back to 2, and deleting the definition leaves 1, the word.
TEST_F(NameTest, LinksAreKeptOnBothSides) {
  TestProgram p;
  QmkNamedObjDef* def = p.Item("ITEM");
  QmkExpr* element = def->Link().node;
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->Oper(), SYMBOL_TABLE_ELT);
  EXPECT_EQ(def->Image(), "ITEM");
  EXPECT_EQ(def->Value(), "ITEM");
  EXPECT_EQ(def->category, QMK_CAT_DATA_NAME);
  EXPECT_EQ(static_cast<QmkSymTabElt*>(element)->category, QMK_CAT_DATA_NAME);
  EXPECT_EQ(CountLinksTo(element, def), 1);

  // A use takes part in two separate links: the use node points to the definition, while the word
  // inside its name list points to the symbol table element. Each is recorded on its own target,
  // so both lists are checked.
  QmkNamedObjUse* use = p.Use(def, {"ITEM"});
  EXPECT_EQ(CountLinksTo(def, use), 1);
  EXPECT_EQ(use->Link().node, def);
  QmkExpr* word = use->Args(0)->Args(0);
  EXPECT_EQ(word->Image(), "ITEM");
  EXPECT_EQ(CountLinksTo(element, word), 1);
  EXPECT_EQ(QmkDefForNamedObjUse(use), def);

  // A cloned definition is one more entry of the element; deleting it takes
  // exactly that entry away.
  QmkExpr* clone = def->Clone();
  EXPECT_EQ(element->Links().Count(), 3);
  EXPECT_EQ(clone->Image(), "ITEM");
  EXPECT_TRUE(clone->Links().IsEmpty());
  delete clone;
  EXPECT_EQ(element->Links().Count(), 2);
  EXPECT_EQ(CountLinksTo(element, def), 1);

  // A cloned use joins the definition's uses, its words the element's list.
  QmkExpr* useCopy = use->Clone();
  // The copy is bound like the original, so the definition now has two uses, and the element holds
  // the definition plus one word for each use, which makes 3.
  EXPECT_EQ(def->Links().Count(), 2);
  EXPECT_EQ(element->Links().Count(), 3);
  delete useCopy;
  EXPECT_EQ(def->Links().Count(), 1);
  EXPECT_EQ(element->Links().Count(), 2);

  // Deleting a definition unbinds its uses.
  delete def->DelThis();
  // The use outlives its definition, so its link must be cleared to a null node and index -1 or it
  // would dangle. Its word stays bound to the element, which is why one link remains there.
  EXPECT_EQ(use->Link().node, nullptr);
  EXPECT_EQ(use->Link().index, -1);
  EXPECT_EQ(QmkDefForNamedObjUse(use), nullptr);
  EXPECT_EQ(element->Links().Count(), 1);

  // Deleting an element unbinds its definitions and name uses.
  QmkNamedObjDef* other = p.Item("OTHER");
  QmkExpr* otherElement = other->Link().node;
  // This name use has no parent and belongs to the test. It is bound by its link alone, so the
  // empty image after the element's deletion shows that the element reaches its users through its
  // own list and not through the tree.
  auto* loose = new QmkNameUse(QmkLink(otherElement, -1));
  delete otherElement->DelThis();
  EXPECT_EQ(other->Link().node, nullptr);
  EXPECT_EQ(other->Image(), "");
  EXPECT_EQ(loose->Image(), "");
  EXPECT_EQ(loose->Value(), "");
  delete loose;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NameTest, NameNodeVirtualTable) {
  QmkSymTabElt element("E");
  QmkNamedObjDef def(&element, QMK_CAT_PARA_NAME);
  QmkNameUse word(QmkLink(&element, -1));
  QmkNamedObjUse use(new QmkExprOper(OF_IN_LIST), QMK_CAT_DATA_NAME, 1);
  // The arrays below run in parallel with this one: position i in each describes the same node, in
  // the order element, definition, word, use. A node added here needs an entry in all of them and
  // a higher loop bound.
  QmkExpr* nodes[] = {&element, &def, &word, &use};
  const int hasImage[] = {1, 1, 1, 0};
  const int hasLink[] = {0, 1, 1, 1};
  const int hasLinks[] = {1, 1, 0, 0};
  const char* linkName[] = {nullptr, "Symbol Table Element", "Symbol Table Element", "Definition"};
  const char* linksName[] = {"References", "Uses", nullptr, nullptr};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(nodes[i]->HasImage(), hasImage[i]) << i;
    EXPECT_EQ(nodes[i]->HasLink(), hasLink[i]) << i;
    EXPECT_EQ(nodes[i]->HasLinks(), hasLinks[i]) << i;
    // EXPECT_STREQ takes two null pointers as equal, so a nullptr entry demands that the node
    // gives no name at all, which differs from an empty string.
    EXPECT_STREQ(nodes[i]->LinkName(), linkName[i]) << i;
    EXPECT_STREQ(nodes[i]->LinksName(), linksName[i]) << i;
  }
  EXPECT_EQ(use.ArgCount(), 1);
  EXPECT_EQ(use.anyPrecedingDef, 1);
  // Clone must carry over the fields that are not tree arguments. The original was built with
  // anyPrecedingDef set to 1, so a copy that fell back to 0 would be noticed.
  auto* copy = static_cast<QmkNamedObjUse*>(use.Clone());
  EXPECT_EQ(copy->anyPrecedingDef, 1);
  EXPECT_EQ(copy->category, QMK_CAT_DATA_NAME);
  delete copy;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NameTest, NamedObjUseForOneWordTakesTheTokens) {
  TestProgram p;
  QmkSymTabElt* element = QmkSymTabFindOrAdd(p.table, "W");
  QmkTokenList tokens;
  tokens.Append(Tok(TK_USER_DEFD_WORD, "W"));
  // The call moves the tokens out of the caller's list into the new word, so the list is empty
  // afterwards and the caller has nothing left to free. Passing nullptr, as further down, makes a
  // use without tokens.
  QmkNamedObjUse* use = QmkNewNamedObjUseForSte(element, QMK_CAT_PROC_NAME, &tokens);
  EXPECT_TRUE(tokens.IsEmpty());
  ASSERT_EQ(use->Args(0)->Oper(), OF_IN_LIST);
  QmkExpr* word = use->Args(0)->Args(0);
  EXPECT_EQ(word->OwnTokens().Count(), 1);
  EXPECT_EQ(word->Link().node, element);
  EXPECT_EQ(CountLinksTo(element, word), 1);
  EXPECT_EQ(use->category, QMK_CAT_PROC_NAME);
  EXPECT_EQ(use->anyPrecedingDef, 0);
  // The word is bound to the element, but the use itself gets no definition: finding the element
  // by name doesn't decide which definition is meant.
  EXPECT_EQ(use->Link().node, nullptr);
  EXPECT_EQ(QmkNewNamedObjUseForSte(element, 0, nullptr)->Args(0)->Args(0)->Image(), "W");
  // (the second use is left detached on purpose: deleting it unbinds its word)
  delete use;
  EXPECT_EQ(element->Links().Count(), 1);
  // The one link left is the word of the second use. Its parent is the OF_IN_LIST and that node's
  // parent is the use, so going up twice finds the root of the detached tree, and deleting it
  // frees the whole and unbinds the word.
  delete element->Links().First()->node->Parent()->Parent();
  EXPECT_TRUE(element->Links().IsEmpty());
}

TEST_F(NameTest, SetImageRebindsDefinitionsAndNameUses) {
  TestProgram p;
  QmkNamedObjDef* def = p.Item("OLD");
  QmkNamedObjUse* use = p.Use(def, {"OLD"});
  QmkExpr* oldElement = def->Link().node;
  QmkExpr* word = use->Args(0)->Args(0);
  RecordEvents();
  VString error;
  // Renaming a definition doesn't change the text of its element, since other nodes may share it.
  // The definition leaves the OLD element and is bound to one named NEW, which is added to the
  // table; the word of the use keeps OLD until it is renamed too.
  EXPECT_EQ(def->SetImage("NEW", error), 0);
  EXPECT_EQ(def->Image(), "NEW");
  EXPECT_EQ(CountLinksTo(oldElement, def), 0);
  EXPECT_EQ(CountLinksTo(def->Link().node, def), 1);
  EXPECT_EQ(Events().front(), (HookEvent{5, def, nullptr, 0, "NEW"}));
  // NEW exists by now, so the word is bound to the same element as the definition and no second
  // entry is made. The OLD element stays in the table with an empty list.
  EXPECT_EQ(word->SetImage("NEW", error), 0);
  EXPECT_EQ(word->Link().node, def->Link().node);
  EXPECT_EQ(TableNames(p.table), (std::vector<std::string>{"NEW", "OLD"}));
  EXPECT_TRUE(oldElement->Links().IsEmpty());

  // An element takes the new name as it is.
  QmkSymTabElt* element = static_cast<QmkSymTabElt*>(def->Link().node);
  // Set to 1 first so that the reset to 0 by SetImage can be seen; the check would prove nothing
  // if the state were 0 from the start.
  element->SetOriginState(1);
  EXPECT_EQ(element->SetImage("RENAMED", error), 0);
  EXPECT_EQ(def->Image(), "RENAMED");
  EXPECT_EQ(element->OriginState(), 0);
  QmkTreeHook = nullptr;

  // Outside any program, a detached name use has no table to look in.
  QmkNameUse loose;
  EXPECT_EQ(loose.SetImage("X", error), 33);
  EXPECT_EQ(Messages().size(), 1u);
}

// ---------------------------------------------------------------------------
// Symbol tables

TEST_F(NameTest, SearchGivesElementOrInsertionPosition) {
  QmkSymTabPause pause;  // positions in the whole order
  auto* table = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
  // 99 can't be a position in an empty table, so reading 0 afterwards proves that a failed lookup
  // writes the index too.
  int index = 99;
  EXPECT_EQ(QmkSymTabFind(table, "A", &index), nullptr);
  EXPECT_EQ(index, 0);
  for (const char* name : {"ALPHA", "GAMMA", "EPSILON"}) QmkSymTabFindOrAdd(table, name);
  EXPECT_EQ(TableNames(table), (std::vector<std::string>{"ALPHA", "EPSILON", "GAMMA"}));
  // With ALPHA at 0, EPSILON at 1 and GAMMA at 2, BETA belongs at 1, FOO at 2 and ZETA at the end,
  // 3. Case counts and lower case sorts after upper case, so "alpha" isn't found and would go to
  // 3.
  const std::pair<const char*, int> absent[] = {{"BETA", 1}, {"ZETA", 3}, {"AAA", 0}, {"FOO", 2}, {"alpha", 3}};
  for (auto [name, at] : absent) {
    EXPECT_EQ(QmkSymTabFind(table, name, &index), nullptr) << name;
    EXPECT_EQ(index, at) << name;
  }
  QmkSymTabElt* alpha = QmkSymTabFind(table, "ALPHA", &index);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(QmkSymTabFindOrAdd(table, "ALPHA"), alpha);
  EXPECT_EQ(table->ArgCount(), 3);

  // A name already there is reported at the existing element and not inserted.
  alpha->OwnTokens().Append(Tok(TK_USER_DEFD_WORD, "ALPHA", 12, 7));
  auto* dup = new QmkSymTabElt("ALPHA");
  QmkSymTabAddElt(table, dup);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"QmkSymTabAddElt: name 'ALPHA' should not be declared yet"}));
  EXPECT_EQ(Messages()[0].posn, QmkTxtPosn::Make(12, 1, 7));
  // A refused element gets no parent and still belongs to the caller, who deletes it. An accepted
  // one, such as BETA below, belongs to the table and is freed with it.
  EXPECT_EQ(dup->Parent(), nullptr);
  delete dup;
  auto* beta = new QmkSymTabElt("BETA", QMK_CAT_FILE_NAME);
  QmkSymTabAddElt(table, beta);
  EXPECT_EQ(table->Args(1), beta);
  delete table;
}

TEST_F(NameTest, SearchAgreesWithAnOrderedSetOnLargeTables) {
  // Insertions straight to their places (paused), where the index found is
  // the place in the whole order, and into the run of added names.
  for (bool paused : {true, false}) {
    // The optional ties the pause to one pass of the loop: it is built only when paused is true
    // and destroyed at the end of that pass, so the second pass runs with names collecting in the
    // added run.
    std::optional<QmkSymTabPause> pause;
    if (paused) pause.emplace();
    auto* table = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
    // The fixed seed gives the same names and probes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::set<std::string> names;
    for (int i = 0; i < 3000; i++) {
      // Draws can repeat, so the table is compared with the size of the set and not with 3000.
      // Both sort as text, where N10 comes before N9.
      std::string name = "N" + std::to_string(rng() % 100000);
      names.insert(name);
      QmkSymTabFindOrAdd(table, name.c_str());
    }
    ASSERT_EQ(table->ArgCount(), static_cast<int>(names.size()));
    if (paused) {
      EXPECT_EQ(QmkSymTabSortedCount(table), table->ArgCount());
    }
    std::vector<std::string> sorted(names.begin(), names.end());
    for (int n = 0; n < 2000; n++) {
      std::string probe = "N" + std::to_string(rng() % 100000);
      int index = -1;
      QmkSymTabElt* found = QmkSymTabFind(table, probe.c_str(), &index);
      ASSERT_EQ(found != nullptr, names.count(probe) == 1) << probe;
      // The index of a name that was found must lead to that element in either mode. For an absent
      // name it equals the place in the whole order only while paused, which is why the
      // lower_bound comparison below is limited to that mode.
      if (found) {
        ASSERT_EQ(table->Args(index), found) << probe;
      }
      if (paused) {
        const int expected = static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), probe) - sorted.begin());
        ASSERT_EQ(index, expected) << probe;
      }
    }
    EXPECT_EQ(TableNames(table), sorted);
    delete table;
  }
}

// Names added, looked up, removed and renamed in turn while added names wait
// behind the table's first run: every lookup agrees with an ordered set, and
// the table ends in order, as does a copy taken on the way.
TEST_F(NameTest, AddedNamesWaitBehindTheFirstRunAndAreFoundThere) {
  auto* table = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
  std::mt19937 rng(11);
  std::set<std::string> names;
  QmkExpr* copy = nullptr;
  std::vector<std::string> atCopy;
  bool waited = false;
  for (int step = 0; step < 20000; step++) {
    // The draw splits 100 values into 55 for adding, 25 for looking up, 19 for removing and 1 for
    // renaming. Additions outweigh removals, so the table grows while each kind of step keeps
    // mixing with the others.
    const unsigned what = rng() % 100;
    std::string name = "N" + std::to_string(rng() % 30000);
    if (what < 55) {
      names.insert(name);
      QmkSymTabFindOrAdd(table, name.c_str());
    } else if (what < 80) {
      ASSERT_EQ(QmkSymTabFind(table, name.c_str()) != nullptr, names.count(name) == 1) << name;
    } else if (what < 99) {
      // A removal, from either run.
      QmkSymTabElt* gone = QmkSymTabFind(table, name.c_str());
      // The lookup has to agree with the set before anything is removed. A name that is absent
      // ends the step here, which also skips the checks at the bottom of the loop.
      ASSERT_EQ(gone != nullptr, names.count(name) == 1) << name;
      if (!gone) continue;
      names.erase(name);
      // DelThis takes the element out of the table first; deleting it while the table still listed
      // it would leave a dangling argument there.
      gone->DelThis();
      delete gone;
    } else if (!names.empty()) {
      // A rename: the element moves to its place under a free name.
      QmkSymTabElt* element = QmkSymTabFind(table, names.begin()->c_str());
      // The old name must leave the set before the call, since element->name changes in it. The
      // new name is inserted only afterwards, because QmkMakeUniqueName writes the name really
      // given back into wanted, with a suffix if the one asked for was taken.
      VString wanted = ("R" + name).c_str();
      names.erase(element->name.c_str());
      QmkMakeUniqueName(element, wanted);
      names.insert(wanted.c_str());
      // A rename puts the element at its sorted place, and that settles the table as well: after
      // it no name is left waiting behind the first run.
      EXPECT_EQ(QmkSymTabSortedCount(table), table->ArgCount());
    }
    // Records that names really did wait at some step. Without this, the test would still pass if
    // each addition went straight to its sorted place, and the second run would never have been
    // tried.
    waited = waited || QmkSymTabSortedCount(table) < table->ArgCount();
    if (step == 10000) {
      // The copy is taken without settling the table first, and the set is saved at the same
      // moment, so the later changes to the original must not show up in the copy.
      copy = table->Clone();
      atCopy.assign(names.begin(), names.end());
    }
  }
  EXPECT_TRUE(waited);
  ASSERT_EQ(table->ArgCount(), static_cast<int>(names.size()));
  // These lookups have to come before TableNames, which settles the table; only here can names
  // still be found in the waiting run at the end.
  for (const std::string& name : names) EXPECT_NE(QmkSymTabFind(table, name.c_str()), nullptr) << name;
  EXPECT_EQ(TableNames(table), std::vector<std::string>(names.begin(), names.end()));
  EXPECT_EQ(QmkSymTabSortedCount(table), table->ArgCount());
  // Settling moves elements to other positions, so the index each one reports for itself must be
  // brought up to date with its real place.
  for (int i = 0; i < table->ArgCount(); i++) EXPECT_EQ(table->Args(i)->FindMe(), i);
  // The copy is made at the bottom of step 10000, which a removal of an absent name skips. This
  // assertion would tell if a change of the seed or of the split turned that step into such a
  // removal.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(TableNames(copy), atCopy);
  delete copy;
  delete table;
  // Both tables are gone by now, so settling everything must not reach for a deleted one that had
  // names waiting.
  QmkSymTabSettleAll();
}

// A unique name takes the first free counter, whatever other names share
// its prefix; a program with thousands of generated items of one name does
// not try every counter below the free one.
TEST_F(NameTest, UniqueElementTakesTheFirstFreeCounter) {
  auto* table = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
  // Only X-1, X-2, X-4 and X-10 take a counter away from the stem X. Names such as X-01, X-2B,
  // X-3Z or XA-3 merely look alike, so the first free counter is 3 and the next one 5.
  for (const char* name : {"X", "X-", "X-1", "X-2", "X-4", "X-01", "X-0", "X-A", "X-10", "X-2B", "X-1-1", "X-3Z", "XA-3"})
    QmkSymTabFindOrAdd(table, name);
  EXPECT_EQ(QmkSymTabAddUniqueElt("X", 0, table)->name, "X-3");
  EXPECT_EQ(QmkSymTabAddUniqueElt("X", 0, table)->name, "X-5");
  // The stem may itself end in a counter. X-1 and X-1-1 are taken, so the suffix goes on the whole
  // stem and gives X-1-2.
  EXPECT_EQ(QmkSymTabAddUniqueElt("X-1", 0, table)->name, "X-1-2");
  // Fills 6 to 1500 except 1234, and 1 to 5 are taken already. The next request must find the
  // single gap, and the one after it must go past the end to 1501.
  for (int i = 6; i <= 1500; i++)
    if (i != 1234) QmkSymTabFindOrAdd(table, ("X-" + std::to_string(i)).c_str());
  EXPECT_EQ(QmkSymTabAddUniqueElt("X", 0, table)->name, "X-1234");
  EXPECT_EQ(QmkSymTabAddUniqueElt("X", 0, table)->name, "X-1501");
  // A counter freed after the stem remembered where its search ended is found
  // again: by a removal from the table, or by a rename.
  int at = -1;
  QmkSymTabFind(table, "X-700", &at);
  // DelArg takes the element out by position and returns it, so the test has to delete it. This
  // frees counter 700 by a way that doesn't go through a rename.
  delete table->DelArg(at, 1, 0);
  EXPECT_EQ(QmkSymTabAddUniqueElt("X", 0, table)->name, "X-700");
  EXPECT_EQ(QmkSymTabAddUniqueElt("X", 0, table)->name, "X-1502");
  VString other = "Q";
  // Q is free, so the element gives up X-9 and counter 9 can be used again. Once it is filled, the
  // search must go on after 1502 and not stop at a counter in use.
  QmkMakeUniqueName(QmkSymTabFind(table, "X-9"), other);
  EXPECT_EQ(QmkSymTabAddUniqueElt("X", 0, table)->name, "X-9");
  EXPECT_EQ(QmkSymTabAddUniqueElt("X", 0, table)->name, "X-1503");
  delete table;
}

TEST_F(NameTest, UniqueElementsAndUniqueNames) {
  auto* table = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
  QmkSymTabFindOrAdd(table, "X");
  QmkSymTabFindOrAdd(table, "X-1");
  QmkSymTabElt* x2 = QmkSymTabAddUniqueElt("X", QMK_CAT_DATA_NAME, table);
  EXPECT_EQ(x2->name, "X-2");
  EXPECT_EQ(x2->category, QMK_CAT_DATA_NAME);
  EXPECT_EQ(QmkSymTabAddUniqueElt("Y", 0, table)->name, "Y");
  EXPECT_EQ(TableNames(table), (std::vector<std::string>{"X", "X-1", "X-2", "Y"}));

  // The element itself holds its wanted name.
  QmkSymTabElt* x = QmkSymTabFind(table, "X");
  VString name = "X";
  // The name counts as taken even though the element asking for it is the one holding it. X, X-1
  // and X-2 are all in the table, so it becomes X-3, and the variable passed in receives that
  // name.
  QmkMakeUniqueName(x, name);
  EXPECT_EQ(name, "X-3");
  EXPECT_EQ(x->name, "X-3");
  EXPECT_EQ(TableNames(table), (std::vector<std::string>{"X-1", "X-2", "X-3", "Y"})) << "moved to its sorted place";

  // Renaming to a free name moves the element and finds it afterwards.
  name = "A";
  QmkMakeUniqueName(x, name);
  EXPECT_EQ(name, "A");
  EXPECT_EQ(table->Args(0), x);
  EXPECT_EQ(QmkSymTabFind(table, "A"), x);

  // Long wanted names are cut so that the suffix fits 30 characters.
  struct Case {
    // Together with taken this fixes the result. For length 29 the suffix -1 would make 31
    // characters, so the stem is cut to 28; for length 28 with ten names taken the suffix is -10,
    // and the stem is cut to 27.
    int length;
    int taken;  // how many of name, name-1, name-2, ... are already taken
    std::string expected;
  };
  std::string base(30, 'L');
  const Case cases[] = {
      {28, 1, base.substr(0, 28) + "-1"},
      {29, 1, base.substr(0, 28) + "-1"},
      {30, 1, base.substr(0, 28) + "-1"},
      {28, 10, base.substr(0, 27) + "-10"},
      {10, 0, base.substr(0, 10)},
  };
  for (const Case& c : cases) {
    auto* t = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
    std::string wanted = base.substr(0, c.length);
    std::string holder = wanted;
    // Takes the wanted name and then the suffixed ones in the order the search tries them, cut by
    // the same limit of 30. With taken at 10 these are the plain name and -1 to -9, so -10 is the
    // first one free.
    for (int k = 0; k < c.taken; k++) {
      QmkSymTabFindOrAdd(t, holder.c_str());
      std::string suffix = "-" + std::to_string(k + 1);
      holder = (c.length + suffix.size() > 30 ? wanted.substr(0, 30 - suffix.size()) : wanted) + suffix;
    }
    // The element to be renamed starts under a name outside the series, so it doesn't use up a
    // counter itself. It sorts after the L names and has to move when it is renamed.
    QmkSymTabElt* e = QmkSymTabFindOrAdd(t, "ZZZ");
    VString n = wanted.c_str();
    QmkMakeUniqueName(e, n);
    EXPECT_EQ(n, c.expected.c_str()) << c.length << "/" << c.taken;
    EXPECT_EQ(QmkSymTabFind(t, c.expected.c_str()), e);
    delete t;
  }

  // Nothing happens to other nodes.
  QmkNullExpr notAnElement;
  name = "X";
  QmkMakeUniqueName(&notAnElement, name);
  EXPECT_EQ(name, "X");
  delete table;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NameTest, UniqueNameMarksDefinitionsAndUsesForPrinting) {
  TestProgram p;
  QmkNamedObjDef* def = p.Item("B");
  p.Item("A");
  QmkNamedObjUse* use = p.Use(def, {"B"});
  QmkExpr* word = use->Args(0)->Args(0);
  // Both states are set to 1 so that the reset can be seen. The rename is made on the element, yet
  // the definition and the word show its text, so it has to go through the element's links and
  // reset them as well.
  def->SetOriginState(1);
  word->SetOriginState(1);
  VString name = "A";
  QmkMakeUniqueName(def->Link().node, name);
  EXPECT_EQ(name, "A-1");
  EXPECT_EQ(def->Image(), "A-1");
  EXPECT_EQ(word->Image(), "A-1");
  EXPECT_EQ(def->OriginState(), 0);
  EXPECT_EQ(word->OriginState(), 0);
  EXPECT_EQ(TableNames(p.table), (std::vector<std::string>{"A", "A-1"}));
}

TEST_F(NameTest, NewDefinitionsAndTheirTables) {
  TestProgram p;
  QmkNamedObjDef* first = QmkNewNamedObjDef("N", QMK_CAT_DATA_NAME, 0, p.program);
  QmkNamedObjDef* second = QmkNewNamedObjDef("N", QMK_CAT_CONDITION_NAME, 0, p.program);
  EXPECT_EQ(first->Link().node, second->Link().node) << "bound to the existing element";
  // The shared element takes the category of the definition added last, while each definition
  // keeps its own. Code that needs the category of one definition must read it there and not from
  // the element.
  EXPECT_EQ(static_cast<QmkSymTabElt*>(second->Link().node)->category, QMK_CAT_CONDITION_NAME);
  EXPECT_EQ(second->category, QMK_CAT_CONDITION_NAME);
  EXPECT_EQ(first->category, QMK_CAT_DATA_NAME);
  EXPECT_EQ(first->Link().index, -1);
  EXPECT_EQ(second->Parent(), nullptr);
  // The third argument asks for a unique name: with 0 the existing element N was shared above,
  // with 1 the taken name leads to a new element N-1.
  QmkNamedObjDef* unique = QmkNewNamedObjDef("N", QMK_CAT_PARA_NAME, 1, p.program);
  EXPECT_EQ(unique->Image(), "N-1");
  EXPECT_EQ(unique->category, QMK_CAT_PARA_NAME);
  EXPECT_EQ(SymTabForDef(unique), p.table);
  delete first;
  delete second;
  delete unique;

  // A file's external definitions go to its own table, made when missing.
  auto* file = new QmkExprOper(COBOL_FILE);
  QmkNamedObjDef* ext = QmkNewNamedObjDef("EXT", QMK_CAT_FILE_NAME, 0, file);
  ASSERT_NE(file->Args(FILE_SYMBOL_TABLE), nullptr);
  EXPECT_EQ(SymTabForDef(ext), file->Args(FILE_SYMBOL_TABLE));
  // The new definition is bound to the file's table but has no parent in the tree, so the test
  // frees it, and does so while the table it is bound to still exists.
  delete ext;
  delete file;
  // Any node inside a program will do, here the statement list, because the table is looked for
  // upwards from it. A null pointer or a node outside a program gives nullptr without a message.
  EXPECT_EQ(QmkProgramSymTab(p.stmts), p.table);
  EXPECT_EQ(QmkProgramSymTab(nullptr), nullptr);
  QmkNullExpr null;
  EXPECT_EQ(QmkProgramSymTab(&null), nullptr);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NameTest, DeletingADefinitionDropsAnElementLeftEmpty) {
  TestProgram p;
  QmkNamedObjDef* only = p.Item("ONLY");
  // The call unbinds the definition but doesn't free the node, so it can still be read below. Its
  // element had no other link and is removed from the table.
  SymTabDeleteDef(only);
  EXPECT_EQ(QmkSymTabFind(p.table, "ONLY"), nullptr);
  EXPECT_EQ(only->Link().node, nullptr);
  EXPECT_EQ(only->Image(), "");

  QmkNamedObjDef* used = p.Item("USED");
  QmkNamedObjUse* use = p.Use(used, {"USED"});
  SymTabDeleteDef(used);
  QmkSymTabElt* element = QmkSymTabFind(p.table, "USED");
  ASSERT_NE(element, nullptr) << "a name use is still bound to it";
  EXPECT_EQ(CountLinksTo(element, used), 0);
  EXPECT_EQ(element->Links().Count(), 1);
  EXPECT_EQ(use->Args(0)->Args(0)->Image(), "USED");
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------------------
// Qualified names

TEST_F(NameTest, QualifiedNames) {
  TestProgram p;
  QmkNamedObjDef* top = p.Item("TOP");
  QmkNamedObjDef* g1 = p.Item("G1", TestProgram::Subs(top));
  QmkNamedObjDef* g2 = p.Item("G2", TestProgram::Subs(top));
  QmkNamedObjDef* item1 = p.Item("ITEM", TestProgram::Subs(g1));
  QmkNamedObjDef* item2 = p.Item("ITEM", TestProgram::Subs(g2));
  // A data name sits two levels below its declaration, with the entry node in between.
  // QmkDefForDecl goes the opposite way and must arrive at the same definition.
  EXPECT_EQ(QmkNamedObjDeclForDef(item1), item1->Parent()->Parent());
  EXPECT_EQ(QmkDefForDecl(QmkNamedObjDeclForDef(item1)), item1);
  EXPECT_EQ(QmkNextQualifierDecl(QmkNamedObjDeclForDef(item1)), QmkNamedObjDeclForDef(g1));
  EXPECT_EQ(QmkNextQualifierDecl(QmkNamedObjDeclForDef(top)), nullptr);

  EXPECT_EQ(QmkFullQualNameStr(item1), "ITEM OF G1 OF TOP");
  // Starts at -1 so that the 0 expected after the call proves the flag was written for a unique
  // name too.
  int notUnique = -1;
  // ITEM alone names two items, and G1 leaves one of them, so the search ends there and TOP isn't
  // added. G2 further down is unique by itself and gets no qualifier.
  QmkExpr* list = QmkShortestUniqueQualNameList(item1, notUnique);
  EXPECT_EQ(QmkQualNameStr(list), "ITEM OF G1");
  EXPECT_EQ(notUnique, 0);
  delete list;
  list = QmkShortestUniqueQualNameList(g2, notUnique);
  EXPECT_EQ(QmkQualNameStr(list), "G2");
  delete list;

  QmkNamedObjUse* use = QmkShortestUniqueQualNameExpr(item2);
  EXPECT_EQ(UseText(use), "ITEM OF G2");
  EXPECT_EQ(use->Link().node, item2);
  EXPECT_EQ(use->category, QMK_CAT_DATA_NAME);
  EXPECT_EQ(CountLinksTo(item2, use), 1);
  delete use;
  EXPECT_EQ(CountLinksTo(item2, use), 0);

  // An unnamed group (a NULL_NODE in the name slot) qualifies nothing.
  auto* filler = new QmkExprOper(DECL_DD_ENTRY);
  filler->SetArg(DD_DATA_NAME, new QmkNullExpr);
  auto* fillerSubs = new QmkExprOper(DECL_DD_LIST);
  TestProgram::Subs(g1)->AddArg(new QmkExprOper(DECL_DD, filler, fillerSubs));
  QmkNamedObjDef* deep = p.Item("ITEM", fillerSubs);
  EXPECT_EQ(QmkFullQualNameStr(deep), "ITEM OF G1 OF TOP");
  // After the unnamed group is passed over, the next qualifier is G1, which also covers the first
  // ITEM. TOP covers both as well, so no list of qualifiers can tell them apart and the flag
  // becomes 1.
  list = QmkShortestUniqueQualNameList(deep, notUnique);
  EXPECT_EQ(notUnique, 1) << "ITEM OF G1 still names two items";
  EXPECT_EQ(QmkQualNameStr(list), "ITEM OF G1") << "TOP narrows nothing";
  delete list;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NameTest, QualifierThatNarrowsNothingIsLeftOut) {
  TestProgram p;
  QmkNamedObjDef* a = p.Item("G1");
  QmkNamedObjDef* b = p.Item("G1");
  QmkNamedObjDef* item1 = p.Item("ITEM", TestProgram::Subs(a));
  p.Item("ITEM", TestProgram::Subs(b));
  int notUnique = 0;
  // Both groups are called G1, so ITEM OF G1 would still name two items. The qualifier is dropped
  // as useless, and the flag tells the caller that the plain name remains ambiguous.
  QmkExpr* list = QmkShortestUniqueQualNameList(item1, notUnique);
  EXPECT_EQ(QmkQualNameStr(list), "ITEM");
  EXPECT_EQ(notUnique, 1);
  delete list;
}

TEST_F(NameTest, ParagraphsAreQualifiedBySections) {
  TestProgram p;
  QmkNamedObjDef* s1 = p.Section("S1");
  QmkNamedObjDef* s2 = p.Section("S2");
  QmkNamedObjDef* p1 = p.Para("P", s1);
  p.Para("P", s2);
  QmkNamedObjDef* q = p.Para("Q", s2);
  // A paragraph's definition hangs directly under its declaration, one level up and not two as
  // with data items, so code must call QmkNamedObjDeclForDef and not count parents itself.
  EXPECT_EQ(QmkNamedObjDeclForDef(p1), p1->Parent());
  EXPECT_EQ(QmkDefForDecl(s1->Parent()), s1);
  QmkNamedObjUse* use = QmkShortestUniqueQualNameExpr(p1);
  EXPECT_EQ(UseText(use), "P OF S1");
  delete use;
  use = QmkShortestUniqueQualNameExpr(q);
  EXPECT_EQ(UseText(use), "Q");
  delete use;
}

TEST_F(NameTest, QualNameStrOfListsAndUnboundItems) {
  TestProgram p;
  auto* list = new QmkExprOper(SQL_VAR_NAME_LIST);
  list->AddArg(new QmkNameUse(QmkLink(QmkSymTabFindOrAdd(p.table, "A"), -1)));
  // A name use without an element has an empty image. The list keeps its place, which gives the
  // two spaces in a row in the expected text, and no error is reported.
  list->AddArg(new QmkNameUse());
  list->AddArg(new QmkNameUse(QmkLink(QmkSymTabFindOrAdd(p.table, "C"), -1)));
  EXPECT_EQ(QmkQualNameStr(list), "A OF  OF C");
  delete list;
}

// ---------------------------------------------------------------------------
// Renaming

TEST_F(NameTest, RenameDefinitionAndRequalifyAllUses) {
  TestProgram p;
  QmkNamedObjDef* g1 = p.Item("G1");
  QmkNamedObjDef* g2 = p.Item("G2");
  QmkNamedObjDef* item = p.Item("ITEM", TestProgram::Subs(g1));
  QmkNamedObjDef* other = p.Item("OTHER", TestProgram::Subs(g2));
  QmkNamedObjUse* itemUse = p.Use(item, {"ITEM"});
  QmkNamedObjUse* otherUse = p.Use(other, {"OTHER"});
  // Adding a qualifier rewrites the name held in this slot. The value is set here to show that the
  // slot itself is kept and only what it holds changes.
  itemUse->ArgSlots(0)->SetValue(3);
  other->SetOriginState(1);

  EXPECT_EQ(QmkRenameDefAndAllUses(other, "ITEM", 1), 0);
  EXPECT_EQ(other->Image(), "ITEM");
  EXPECT_EQ(other->OriginState(), 0);
  EXPECT_EQ(UseText(otherUse), "ITEM OF G2");
  EXPECT_EQ(UseText(itemUse), "ITEM OF G1") << "the uses of the other ITEM are qualified too";
  EXPECT_EQ(itemUse->ArgSlots(0)->Value(), 3) << "the slot's value stays";
  // The old name's element stays in the table, with nothing bound to it.
  ASSERT_NE(QmkSymTabFind(p.table, "OTHER"), nullptr);
  EXPECT_TRUE(QmkSymTabFind(p.table, "OTHER")->Links().IsEmpty());
  QmkSymTabElt* element = QmkSymTabFind(p.table, "ITEM");
  int defs = 0;
  // The element lists name uses beside definitions, so its length can't serve as the number of
  // definitions; the node kind has to be checked.
  for (QmkLinkList::Cell* c : element->Links()) defs += c->node->Oper() == NAMED_OBJ_DEF;
  EXPECT_EQ(defs, 2);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NameTest, RenameThatLeavesTheNameAmbiguousIsTakenBack) {
  TestProgram p;
  QmkNamedObjDef* g = p.Item("G");
  p.Item("ITEM", TestProgram::Subs(g));
  QmkNamedObjDef* other = p.Item("OTHER", TestProgram::Subs(g));
  QmkNamedObjUse* use = p.Use(other, {"OTHER"});
  // Both items lie under G, so no qualifier could separate them once they share a name. With the
  // flag at 1 the call returns 1 and undoes everything: the name, the text of the use and the set
  // of names in the table.
  EXPECT_EQ(QmkRenameDefAndAllUses(other, "ITEM", 1), 1);
  EXPECT_EQ(other->Image(), "OTHER");
  EXPECT_EQ(UseText(use), "OTHER");
  EXPECT_EQ(TableNames(p.table), (std::vector<std::string>{"G", "ITEM", "OTHER"}));

  // Without the restore flag the rename stands and the ambiguity is reported.
  EXPECT_EQ(QmkRenameDefAndAllUses(other, "ITEM", 0), 0);
  // The result is 0 here although a severe message was issued, so a caller that passes 0 for the
  // flag can't learn of the ambiguity from the return value.
  EXPECT_EQ(other->Image(), "ITEM");
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages()[0].kind, MSG_SEVERE);
  EXPECT_EQ(Messages()[0].text,
            "QmkRenameDefUsesWalker: cannot create a unique name for this definition. Strange.");
}

// ---------------------------------------------------------------------------
// The definition chain and node table of link lists

namespace {

// The chain of definition cells holds exactly the list's definitions, in list
// order, and the count is the number of cells.
void ExpectIndexed(const QmkLinkList& list, const char* where) {
  // Builds the expected chain by a plain scan and compares it with the one the list maintains,
  // order included. Cells without a node are counted but left out of the scan, since they must not
  // enter the chain.
  std::vector<QmkExpr*> scanned, chained;
  int cells = 0;
  for (QmkLinkList::Cell* c : list) {
    cells++;
    if (c->node && c->node->Oper() == NAMED_OBJ_DEF) scanned.push_back(c->node);
  }
  for (QmkLinkList::Cell* c : list.Defs()) chained.push_back(c->node);
  EXPECT_EQ(chained, scanned) << where;
  EXPECT_EQ(list.Count(), cells) << where;
  EXPECT_EQ(list.FirstDef() ? list.FirstDef()->node : nullptr, scanned.empty() ? nullptr : scanned.front()) << where;
}

std::vector<QmkExpr*> DefsOf(QmkExpr* element) {
  std::vector<QmkExpr*> defs;
  for (QmkLinkList::Cell* c : element->Links().Defs()) defs.push_back(c->node);
  return defs;
}

}  // namespace

TEST_F(NameTest, DefinitionChainFollowsRenameDeleteAndLongLists) {
  TestProgram p;
  QmkNamedObjDef* g1 = p.Item("G1");
  QmkNamedObjDef* g2 = p.Item("G2");
  QmkNamedObjDef* item = p.Item("ITEM", TestProgram::Subs(g1));
  std::vector<QmkNamedObjUse*> uses;
  // Each use adds one word to the list of ITEM and one to that of G1. The second ITEM definition
  // is appended after these 40 words, so the chain has to link two definitions lying far apart in
  // the list.
  for (int i = 0; i < 40; i++) uses.push_back(p.Use(item, {"ITEM", "G1"}));
  QmkNamedObjDef* item2 = p.Item("ITEM", TestProgram::Subs(g2));
  QmkSymTabElt* element = QmkSymTabFind(p.table, "ITEM");
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(DefsOf(element), (std::vector<QmkExpr*>{item, item2}));
  ExpectIndexed(element->Links(), "built");
  ExpectIndexed(QmkSymTabFind(p.table, "G1")->Links(), "qualifier");

  // Removals from a long list go through its node table.
  for (int i = 0; i < 40; i += 2) delete uses[i]->DelThis();
  // Two definitions and the words of the 20 uses with odd numbers are left.
  EXPECT_EQ(element->Links().Count(), 2 + 20);
  ExpectIndexed(element->Links(), "uses deleted");
  ExpectIndexed(QmkSymTabFind(p.table, "G1")->Links(), "qualifier uses deleted");

  // Renaming moves the definition between elements; renaming back appends it.
  EXPECT_EQ(QmkRenameDefAndAllUses(item2, "OTHER", 0), 0);
  QmkSymTabElt* other = QmkSymTabFind(p.table, "OTHER");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(DefsOf(element), (std::vector<QmkExpr*>{item}));
  EXPECT_EQ(DefsOf(other), (std::vector<QmkExpr*>{item2}));
  // ITEM now names a single item, yet the use keeps the qualifier it was written with: renaming
  // the other definition away doesn't shorten it.
  EXPECT_EQ(UseText(uses[1]), "ITEM OF G1");
  ExpectIndexed(element->Links(), "renamed");
  // QmkRenameDef removes the old element if nothing is bound to it any more, whereas
  // QmkRenameDefAndAllUses leaves an empty one in the table.
  QmkRenameDef(item2, "ITEM");
  EXPECT_EQ(DefsOf(element), (std::vector<QmkExpr*>{item, item2}));
  EXPECT_EQ(QmkSymTabFind(p.table, "OTHER"), nullptr) << "left empty, so deleted";

  // A deleted definition leaves the chain; its element stays for the uses.
  SymTabDeleteDef(item);
  EXPECT_EQ(DefsOf(element), (std::vector<QmkExpr*>{item2}));
  ExpectIndexed(element->Links(), "definition deleted");

  // A node listed twice (the table gives up on the list) is removed twice.
  element->Links().Append(QmkLink(item2, -1));
  EXPECT_EQ(DefsOf(element), (std::vector<QmkExpr*>{item2, item2}));
  // One call takes away all cells of the node, so it must not stop at the first match, and the
  // chain has to lose both entries too.
  element->Links().Remove(item2);
  EXPECT_EQ(CountLinksTo(element, item2), 0);
  EXPECT_TRUE(DefsOf(element).empty());
  // Puts the definition back exactly once; the check of the tree read back below expects one
  // definition under ITEM.
  element->Links().Append(QmkLink(item2, -1));
  // Cells without a node are removed by a scan.
  element->Links().Append(QmkLink(nullptr, 7));
  element->Links().Remove(nullptr);
  EXPECT_EQ(CountLinksTo(element, nullptr), 0);
  ExpectIndexed(element->Links(), "duplicates and null cells");

  // Copies and moved lists carry their chain.
  QmkLinkList copy(element->Links());
  ExpectIndexed(copy, "copy");
  QmkLinkList moved;
  // TakeFrom moves the cells together with the chain and leaves the source empty but usable. A
  // first-definition pointer left behind there would point into a list that now belongs to another
  // owner.
  moved.TakeFrom(copy);
  ExpectIndexed(moved, "moved");
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.FirstDef(), nullptr);
  EXPECT_EQ(copy.Count(), 0);

  // A tree read back from its TIC form has its chains rebuilt.
  std::stringstream tic;
  p.program->PutTic(tic);
  QmkExpr* back = nullptr;
  VString error;
  ASSERT_EQ(QmkGetTicTree(tic, back, error, static_cast<uint32_t>(QmkNodeCounter)), 0) << error.c_str();
  QmkSymTabElt* readElement = QmkSymTabFind(back->Args(PROG_SYMBOL_TABLE), "ITEM");
  ASSERT_NE(readElement, nullptr);
  ExpectIndexed(readElement->Links(), "read back");
  ASSERT_EQ(DefsOf(readElement).size(), 1u);
  // The tree read back consists of new nodes, so addresses can't be compared; the node index is
  // what identifies the same definition in both trees. The test owns this second tree and deletes
  // it.
  EXPECT_EQ(DefsOf(readElement)[0]->NodeIndex(), item2->NodeIndex());
  delete back;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NameTest, WrongNodeKindsAreTerminal) {
  QmkNullExpr notADef;
  struct Case {
    std::function<void()> call;
    const char* text;
  };
  int notUnique = 0;
  QmkLinkList defs, quals;
  defs.Append(QmkLink(&notADef, -1));
  // Each call passes a node of the wrong kind and must produce exactly one terminal message. In
  // this fixture messages are collected and the calls return, so many cases can run in one
  // process. The list form reports under the name of the Expr form, so the first two texts are
  // equal.
  const Case cases[] = {
      {[&] { QmkShortestUniqueQualNameExpr(&notADef); }, "QmkShortestUniqueQualNameExpr: bad def node"},
      {[&] { QmkShortestUniqueQualNameList(&notADef, notUnique); }, "QmkShortestUniqueQualNameExpr: bad def node"},
      {[&] { QmkDefForNamedObjUse(&notADef); }, "QmkDefForNamedObjUse: bad use node"},
      {[&] { QmkRenameDefAndAllUses(&notADef, "X", 0); }, "QmkRenameDefAndAllUses: bad def node"},
      {[&] { QmkRenameDef(&notADef, "X"); }, "QmkRenameDef: bad def node"},
      {[&] { SymTabForDef(&notADef); }, "SymTabForDef: bad def node"},
      {[&] { SymTabDeleteDef(&notADef); }, "SymTabDeleteDef: bad def node"},
      {[&] { QmkNameUseForDef(&notADef); }, "QmkNameUseForDef: bad def node"},
      {[&] { QmkFullQualNameExpr(&notADef); }, "QmkFullQualNameExpr: bad def node"},
      {[&] { QmkRestrictDefs(defs, quals); }, "QmkRestrictDefs: e1def expecting NAMED_OBJ_DEF"},
      {[&] { QmkNamedObjDeclForDef(&notADef); }, "QmkNamedObjDeclForDef: expecting NAMED_OBJ_DEF"},
      {[&] { QmkQualNameStr(&notADef); }, "QmkQualNameStr: bad operation"},
  };
  for (const Case& c : cases) {
    Messages().clear();
    c.call();
    ASSERT_EQ(Messages().size(), 1u) << c.text;
    EXPECT_EQ(Messages()[0].kind, MSG_TERMINAL) << c.text;
    EXPECT_EQ(Messages()[0].text, c.text);
  }
  // A use bound to something that is not a definition.
  QmkNamedObjUse use(new QmkExprOper(OF_IN_LIST), 0, 0);
  // The link is assigned directly, so the target has no matching entry. It is cleared again after
  // the check, before the destructors run, so that none of them follows a link made on one side
  // only.
  use.Link() = QmkLink(&notADef, -1);
  Messages().clear();
  QmkDefForNamedObjUse(&use);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"QmkDefForNamedObjUse: bad def node"}));
  use.Link() = QmkLink();
  // A definition whose element holds no definition.
  QmkSymTabElt element("E");
  QmkNamedObjDef def;
  // Binding from this side alone leaves the element's own list empty, which is the state wanted
  // here: the definition has an element, but no definition can be found through it, and the result
  // is nullptr.
  def.Link() = QmkLink(&element, -1);
  Messages().clear();
  EXPECT_EQ(QmkShortestUniqueQualNameList(&def, notUnique), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"QmkShortestUniqueQualNameExpr: defs empty"}));
  def.Link() = QmkLink();
}

// Uses no fixture, so the message isn't collected and really ends the process with exit code 1. It
// therefore runs in a child process, which keeps the test program alive and lets the output be
// compared.
TEST(NameTerminal, TerminalMessageEndsTheRun) {
  ChildResult r = RunInChild([] {
    QmkNullExpr notADef;
    QmkRenameDef(&notADef, "X");
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "Terminal ERROR: QmkRenameDef: bad def node\n");
}
