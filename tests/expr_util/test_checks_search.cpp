// The toolkit's foundation on small parsed programs: predicates, searches,
// iterations, tests of operation classes and the bounded containers; the
// fatal checks run in a child process (exit status 3, the error hook's text
// and the failed-assertion line), also in a whole kelvo run whose second file
// fails a check.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "qmk/cmdline.h"
#include "qmk/expr_walk.h"
#include "qmk/parser/dialects.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/symtab.h"
#include "qmk/process.h"
#include "qmk/transform/block.h"
#include "qmk/transform/tool.h"
#include "tests/expr_util/toolkit_support.h"

namespace {

const Lines kProgram = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. P1.",
    "ENVIRONMENT DIVISION.",
    "INPUT-OUTPUT SECTION.",
    "FILE-CONTROL.",
    "    SELECT F1 ASSIGN TO \"F1.DAT\".",
    "    SELECT F2 ASSIGN TO \"F2.DAT\".",
    "DATA DIVISION.",
    "FILE SECTION.",
    "FD F1.",
    "01 R1 PIC X(80).",
    "01 R1B PIC X(40).",
    "FD F2.",
    "01 R2 PIC X(80).",
    "WORKING-STORAGE SECTION.",
    "01 E PIC X.",
    "01 G1.",
    "   05 A PIC 9(5) COMP.",
    "      88 A-ONE VALUE 1.",
    "   05 FILLER PIC X(3).",
    "   05 FILLER OCCURS 3 INDEXED BY IX.",
    "      10 H PIC X.",
    "PROCEDURE DIVISION.",
    "DECLARATIVES.",
    "D1 SECTION.",
    "    USE AFTER ERROR PROCEDURE ON F1.",
    "D1-P.",
    "    MOVE 0 TO A.",
    "END DECLARATIVES.",
    "M SECTION.",
    "M1.",
    "    MOVE \"12.5\" TO E.",
    "    MOVE \"12A\" TO E.",
    "    MOVE '12.5' TO E.",
    "    MOVE SPACE TO E.",
    "    MOVE ZERO TO A.",
    "    MOVE 5 TO A.",
    "    MOVE HIGH-VALUE TO E.",
    "    MOVE A TO A.",
    "    STOP RUN.",
});

class Search : public ToolkitTest {};

// The n-th MOVE statement of the program (from 0).
QmkExpr* NthMove(QmkExpr* tree, int n) {
  int seen = 0;
  struct Finder : QmkExprPred {
    int* seen;
    int n;
    int operator()(QmkExpr* node) const override { return node->Oper() == STMT_MOVE && (*seen)++ == n; }
  } finder;
  finder.seen = &seen;
  finder.n = n;
  return FindDescendant(tree, finder);
}

// The images (FILLER for an EX_FILLER node) of the nodes visited.
struct Collector : QmkExprUpdater {
  std::vector<std::string> seen;
  int ApplyTo(QmkExpr* node) override {
    seen.push_back(node->Oper() == EX_FILLER ? "FILLER" : node->HasImage() ? node->Image().c_str() : QmkOperName(node->Oper()));
    return 0;
  }
};

TEST_F(Search, AnOperationIsFoundWhereAnEditPutItAfterTheParse) {
  QmkExpr* tree = Parse(kProgram);
  QmkExpr* dests = NthMove(tree, 1)->Args(MOVE_DESTS);
  EXPECT_EQ(FindDescendant(tree, QmkOperPred(FIG_LOW_VALUE)), nullptr);
  // The search passes over subtrees by their summaries of operations, which
  // every attach keeps up to date.
  auto* low = new QmkExprOper(FIG_LOW_VALUE);
  dests->AddArg(low);
  EXPECT_EQ(FindDescendant(tree, QmkOperPred(FIG_LOW_VALUE)), low);
  delete dests->DelArg(dests->ArgCount() - 1);
  EXPECT_EQ(FindDescendant(tree, QmkOperPred(FIG_LOW_VALUE)), nullptr);
}

TEST_F(Search, PredicatesAndAncestors) {
  QmkExpr* tree = Parse(kProgram);
  QmkExpr* move = NthMove(tree, 1);
  QmkExpr* program = First("COBOL_PROGRAM");
  // Nodes of their own kind: the start node is tested first.
  EXPECT_EQ(FindAncestor(move, QmkOperPred(STMT_MOVE)), move);
  EXPECT_EQ(FindDescendant(move, QmkOperPred(STMT_MOVE)), move);
  EXPECT_EQ(FindAncestor(move, QmkOperPred(COBOL_PROGRAM)), program);
  EXPECT_EQ(FindAncestor(nullptr, QmkOperPred(COBOL_PROGRAM)), nullptr);
  EXPECT_EQ(FindAncestor(move, QmkOperPred(DECL_DD)), nullptr);
  // The parent of the root is asked about as no node.
  const QmkOperPred list(STMT_LIST);
  EXPECT_FALSE(QmkParentPred(list)(tree));
  EXPECT_TRUE(QmkParentPred(list)(move));
  EXPECT_FALSE(QmkParentPred(list)(nullptr));
  struct CallsFor : QmkExprPred {
    mutable int calls = 0;
    int operator()(QmkExpr* node) const override {
      calls++;
      return node == nullptr;
    }
  } noNode;
  EXPECT_TRUE(QmkParentPred(noNode)(tree));
  EXPECT_EQ(noNode.calls, 1);
  // A function predicate is asked about an absent node too.
  EXPECT_TRUE(QmkFnPred([](QmkExpr* n) { return n == nullptr ? 1 : 0; })(nullptr));

  // Names: same bytes and length; case matters.
  QmkNamedObjDef* lower = QmkNewNamedObjDef("abc", QMK_CAT_DATA_NAME, 0, program);
  QmkNamedObjDef* longer = QmkNewNamedObjDef("ABCD", QMK_CAT_DATA_NAME, 0, program);
  QmkNamedObjDef* same = QmkNewNamedObjDef("ABC", QMK_CAT_DATA_NAME, 0, program);
  const QmkNamePred abc("ABC");
  EXPECT_FALSE(abc(lower));
  EXPECT_FALSE(abc(longer));
  EXPECT_TRUE(abc(same));
  EXPECT_FALSE(abc(ShortestNameExpr(same)));
  EXPECT_FALSE(abc(nullptr));
  QmkExpr* use = same->Links().First()->node;
  EXPECT_TRUE(QmkUseOfDefPred(same)(use));
  EXPECT_FALSE(QmkUseOfDefPred(lower)(use));
  EXPECT_FALSE(QmkUseOfDefPred(same)(same));
  delete use;
  delete lower;
  delete longer;
  delete same;
}

TEST_F(Search, UsesAndDeclaratives) {
  Parse(kProgram);
  QmkExpr* a = Def("A");
  // The first use in use-list order that lies in a MOVE's destinations.
  QmkExpr* dest = FindUseThatIs(a, QmkParentPred(QmkOperPred(IDENT_LIST)));
  ASSERT_NE(dest, nullptr);
  EXPECT_EQ(dest->Parent()->Parent(), NthMove(Tree(), 0));
  EXPECT_EQ(FindUseThatIs(a, QmkOperPred(STMT_MOVE)), nullptr);
  EXPECT_EQ(FindUseThatIs(nullptr, QmkOperPred(NAMED_OBJ_USE)), nullptr);

  // The section whose USE statement names the file.
  EXPECT_EQ(FindInProgram(Def("F1")), Def("D1"));
  EXPECT_EQ(FindInProgram(Def("F2")), nullptr);
  EXPECT_EQ(FindInProgram(nullptr), nullptr);
  QmkCurrentExpr = nullptr;
  EXPECT_EQ(FindInProgram(Def("F1")), nullptr);
}

TEST_F(Search, CountMatchesUpToTheStopNode) {
  QmkExpr* tree = Parse(kProgram);
  const QmkOperPred move(STMT_MOVE);
  // The declaratives' MOVE is the first in pre-order.
  EXPECT_EQ(CountMatchesUpTo(NthMove(tree, 3), tree, move), 4);
  EXPECT_EQ(CountMatchesUpTo(NthMove(tree, 0), tree, move), 1);
  // A stop node that is not accepted: the accepted ones before it.
  EXPECT_EQ(CountMatchesUpTo(NthMove(tree, 2)->Args(0), tree, move), 3);
  // A stop node outside the subtree: every accepted node.
  EXPECT_EQ(CountMatchesUpTo(nullptr, tree, move), 9);
}

TEST_F(Search, IterationsToleratePassingMoves) {
  QmkExpr* tree = Parse(kProgram);
  // Every argument of a list of three, each detached when visited.
  QmkExpr* list = QmkFindAncestorWithOper(NthMove(tree, 1), SENTENCE_LIST);
  while (list->ArgCount() > 3) DelAndDestroy(LastArg(list));
  struct Detacher : QmkExprUpdater {
    std::vector<QmkExpr*> visited;
    int ApplyTo(QmkExpr* node) override {
      visited.push_back(node->DelThis());
      return 0;
    }
  } detacher;
  std::vector<QmkExpr*> want = {list->Args(0), list->Args(1), list->Args(2)};
  ForAllArgs(list, detacher);
  EXPECT_EQ(detacher.visited, want);
  EXPECT_EQ(list->ArgCount(), 0);
  for (QmkExpr* n : detacher.visited) delete n;
  ForAllArgs(nullptr, detacher);

  // An updater that replaces the use it is given sees every use once.
  QmkExpr* a = Def("A");
  QmkExpr* e = Def("E");
  const int uses = a->Links().Count();
  struct Renamer : QmkExprUpdater {
    QmkExpr* to;
    int visits = 0;
    int ApplyTo(QmkExpr* use) override {
      visits++;
      ReplaceAndDestroyForever(use, ShortestNameExpr(to));
      return 0;
    }
  } renamer;
  renamer.to = e;
  IterateUsesWithUpdate(a, renamer);
  EXPECT_EQ(renamer.visits, uses);
  EXPECT_EQ(a->Links().Count(), 0);
  IterateUsesWithUpdate(nullptr, renamer);
  EXPECT_EQ(renamer.visits, uses);

  // The pre-order walk visits the node before its children.
  Collector order;
  IterateDescendantsWithUpdate(First("DX_PICTURE"), order);
  EXPECT_EQ(order.seen, (std::vector<std::string>{"DX_PICTURE", "X(80)"}));
}

TEST_F(Search, SubordinatesOfItemsAndFiles) {
  Parse(kProgram);
  struct Case {
    const char* item;
    std::vector<std::string> seen;
  } cases[] = {
      // An elementary item; the 88 entry of an elementary item.
      {"E", {}},
      {"A", {"A-ONE"}},
      // FILLER items, one with an index name in its OCCURS clause.
      {"G1", {"A", "FILLER", "FILLER"}},
      // The record descriptions of a file.
      {"F1", {"R1", "R1B"}},
  };
  for (const Case& c : cases) {
    Collector collector;
    IterateSubordinateDataItemsWithUpdate(Def(c.item), collector);
    EXPECT_EQ(collector.seen, c.seen) << c.item;
  }
  // The current subordinate may leave the list.
  struct Remover : Collector {
    int ApplyTo(QmkExpr* node) override {
      Collector::ApplyTo(node);
      DelAndDestroy(FindAncestor(node, QmkOperPred(DECL_DD)));
      return 0;
    }
  } remover;
  IterateSubordinateDataItemsWithUpdate(Def("G1"), remover);
  EXPECT_EQ(remover.seen, (std::vector<std::string>{"A", "FILLER", "FILLER"}));
  EXPECT_EQ(QmkSlot(QmkFindAncestorWithOper(Def("G1"), DECL_DD), DDH_ARGS)->ArgCount(), 0);
}

TEST_F(Search, OperationClasses) {
  QmkExpr* tree = Parse(kProgram);
  struct Case {
    int move;  // the MOVE whose source is tested
    int literal, stringOrFigurative, nonNumericLooking;
  } cases[] = {
      {1, 1, 1, 0},  // "12.5"
      {2, 1, 1, 1},  // "12A"
      {3, 1, 1, 0},  // '12.5': either delimiter
      {4, 1, 1, 1},  // SPACE
      {5, 1, 0, 0},  // ZERO
      {6, 1, 0, 0},  // 5
      {7, 0, 1, 1},  // HIGH-VALUE
      {8, 0, 0, 0},  // A
  };
  for (const Case& c : cases) {
    QmkExpr* source = NthMove(tree, c.move)->Args(MOVE_SOURCE);
    EXPECT_EQ(IsLiteral(source), c.literal) << c.move;
    EXPECT_EQ(IsStringLiteralOrFigurative(source), c.stringOrFigurative) << c.move;
    EXPECT_EQ(IsNonNumericLookingLiteral(source), c.nonNumericLooking) << c.move;
    EXPECT_EQ(IsDataReference(source), c.move == 8 ? 1 : 0) << c.move;
  }
  for (QmkExpr* none : {static_cast<QmkExpr*>(nullptr)}) {
    EXPECT_EQ(IsLiteral(none) + IsDataReference(none) + IsComparison(none) + IsOnExceptionPhrase(none) +
                  IsStringLiteralOrFigurative(none) + IsNonNumericLookingLiteral(none),
              0);
  }
  for (int op : {CMP_EQ, CMP_NOT_LE, CMP_GE}) {
    QmkExprOper cmp(op);
    EXPECT_TRUE(IsComparison(&cmp)) << QmkOperName(op);
  }
  for (int op : {SNX_ON_STATUS, EX_NOT_ON_AT_EOP, EX_ON_CALL_EXCEPTION, ON_DISPLAY_EXCEPTION}) {
    QmkExprOper phrase(op);
    EXPECT_TRUE(IsOnExceptionPhrase(&phrase)) << QmkOperName(op);
  }
  QmkExprOper andOp(LOG_AND);
  EXPECT_FALSE(IsComparison(&andOp));
  EXPECT_FALSE(IsOnExceptionPhrase(&andOp));
}

TEST(Bags, RegisterFindAndMap) {
  static Bag<QmkExpr*> bag;
  bag.Clear();
  QmkExprOper a(EX_LIST), b(EX_LIST);
  EXPECT_EQ(bag.Register(&a), 0);
  EXPECT_EQ(bag.Register(&b), 1);
  EXPECT_EQ(bag.Register(&a), 0);
  EXPECT_EQ(bag.count, 2);
  EXPECT_EQ(bag.Find(&b), 1);
  EXPECT_EQ(bag.Find(nullptr), -1);
  EXPECT_TRUE(bag.Contains(&a));
  EXPECT_EQ(bag[1], &b);
  // A bag of 999 takes an element it holds without change.
  static Bag<int> ints;
  for (int i = 0; i < 999; i++) ints.Register(i);
  ints.Register(500);
  EXPECT_EQ(ints.count, 999);
  ints.Register(999);
  EXPECT_EQ(ints.count, 1000);
  // Texts compare by their bytes, pairs component-wise.
  static BagMap<VString, int> byName;
  byName.Set("FSC-A", 1);
  byName.Set(VString("FSC-") + "A", 2);
  EXPECT_EQ(byName.keys.count, 1);
  EXPECT_EQ(byName.Get("FSC-A"), 2);
  EXPECT_FALSE(byName.Has("FSC-B"));
  EXPECT_EQ(byName.Get("FSC-B"), 0);
  static BagMap<std::pair<QmkExpr*, QmkExpr*>, QmkExpr*> byPair;
  byPair.Set({&a, &b}, &a);
  EXPECT_TRUE(byPair.Has({&a, &b}));
  EXPECT_FALSE(byPair.Has({&b, &a}));
  byPair.Clear();
  EXPECT_FALSE(byPair.Has({&a, &b}));
}

// A bag large enough to be searched through its index keeps the order, the
// removal rule and the copies of a plain list: every element is found at its
// place after each removal (runs of the hash table closed up), absent ones are
// not, a copy is searched on its own and a cleared bag indexes afresh.
TEST(Bags, IndexedBagBehavesAsAList) {
  std::vector<int> model;
  Bag<int, 5000> bag;
  auto agrees = [&](const Bag<int, 5000>& b, const std::vector<int>& m) {
    if (b.count != static_cast<int>(m.size())) return false;
    for (int i = 0; i < b.count; i++)
      if (b[i] != m[static_cast<size_t>(i)] || b.Find(m[static_cast<size_t>(i)]) != i) return false;
    return true;
  };
  for (int i = 0; i < 3000; i++) {
    const int e = (i * 7919) % 3001;  // distinct values in a scattered order
    EXPECT_EQ(bag.Register(e), static_cast<int>(model.size()));
    model.push_back(e);
  }
  EXPECT_EQ(bag.Register(model[1234]), 1234);
  for (int k = 0; k < 2990; k += 3) {
    const int e = (k * 7919) % 3001;
    bag.Remove(e);
    const size_t at = static_cast<size_t>(std::find(model.begin(), model.end(), e) - model.begin());
    model[at] = model.back();
    model.pop_back();
    EXPECT_FALSE(bag.Contains(e));
  }
  bag.Remove(-5);
  EXPECT_TRUE(agrees(bag, model));
  Bag<int, 5000> copy = bag;
  copy.Remove(model[0]);
  copy.Register(-1);
  EXPECT_TRUE(agrees(bag, model));
  EXPECT_EQ(copy.Find(-1), copy.count - 1);
  EXPECT_FALSE(bag.Contains(-1));
  bag.Clear();
  model.clear();
  for (int i = 0; i < 50; i++) {
    bag.Register(100 - i);
    model.push_back(100 - i);
  }
  EXPECT_TRUE(agrees(bag, model));
  EXPECT_EQ(bag.Find(1000), -1);
}

// ---------------------------------------------------------------------------
// Fatal checks

TEST_F(Search, FailedChecksEndTheRunWithStatusThree) {
  Parse(kProgram);
  QmkExpr* a = Def("A");
  QmkExpr* move = NthMove(Tree(), 1);
  struct Case {
    const char* text;
    std::function<void()> body;
  } cases[] = {
      {"Error in: PPQmkIntNumConst", [&] { PPQmkIntNumConst(move); }},
      {"Error in: GetDefForUse", [&] { GetDefForUse(a); }},
      {"Error in: GetDefForUse", [&] { GetDefForUse(nullptr); }},
      {"Error in: ForAllUses", [&] { FindUseThatIs(move, QmkOperPred(NAMED_OBJ_USE)); }},
      {"Error in: ForAllUses",
       [&] {
         Collector c;
         IterateUsesWithUpdate(move, c);
       }},
      {"Null list in ForAllListItems",
       [&] {
         Collector c;
         ForAllListItems(nullptr, c);
       }},
      {"Error in: IterateSubordinateDataItemsWithUpdate",
       [&] {
         QmkExpr* holder = QmkFindAncestorWithOper(a, DECL_DD);
         holder->SetArg(DDH_ARGS, new QmkCharString("X"));
         Collector c;
         IterateSubordinateDataItemsWithUpdate(a, c);
       }},
      {"Error in: Bag::Register",
       [&] {
         static Bag<int> bag;
         for (int i = 0; i <= 1000; i++) bag.Register(i);
       }},
      {"Error in: Bag::Register",
       [&] {
         // Full: fatal even for an element it holds.
         static Bag<int> bag;
         for (int i = 0; i < 1000; i++) bag.Register(i);
         bag.Register(7);
       }},
      {"Error in: Bag::operator[]",
       [&] {
         static Bag<int> bag;
         bag.Register(1);
         (void)bag[1];
       }},
  };
  for (const Case& c : cases) ExpectFatal(Fatal(c.body), c.text);
}

// A conversion step that fails a check on the program named B.
class FailOnB : public QmkTransform {
public:
  FailOnB() : QmkTransform("FailOnB", "Fails a check") {}
  QmkTransform* Clone() const override { return new FailOnB(*this); }
  int Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) override {
    if (node->Oper() != COBOL_PROGRAM || Def(node, "B") == nullptr) return QMK_TRANS_NOT_APPLICABLE;
    WillTransform(0);
    if (apply) InsertBefore(node->Parent(), new QmkExprOper(STMT_CONTINUE));
    return 0;
  }

private:
  static QmkExpr* Def(QmkExpr* node, const char* name) { return FindDescendant(node, QmkNamePred(name)); }
};

TEST_F(Search, AFailedCheckKeepsTheOutputsOfEarlierFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch_.path / "run";
  fs::create_directories(dir);
  for (const char* name : {"A", "B"})
    std::ofstream(dir / (std::string(name) + ".cbl")) << Join(Src({"IDENTIFICATION DIVISION.",
                                                                  (std::string("PROGRAM-ID. ") + name + ".").c_str(),
                                                                  "DATA DIVISION.", "PROCEDURE DIVISION.", "    STOP RUN."}));
  // An output of the failing file half written: the handlers' file.
  const fs::path partial = dir / ".B.fsc.tmp1";
  std::ofstream(partial) << "partial";
  ChildResult r = Fatal([&] {
    if (chdir(dir.c_str()) != 0) _exit(9);
    QmkAddSignalCleanupFile(partial.c_str());
    // The option records of the fixture's parses point into freed objects.
    QmkFlagRegistry.Reset();
    static QmkParserImpl parser;
    static QmkTool tool(parser);
    static QmkvBlock conversion("Conversion", "");
    conversion.AddSubTransform(new FailOnB, 1);
    const char* argv[] = {"kelvo", "A.cbl", "B.cbl", "-line-format=fixed"};
    QmkDialects allowed = QmkDefaultDialects();
    QmkSetDialect(allowed, QMK_DIALECT_ICOBOL);
    tool.Run(4, argv, allowed, QMK_DIALECT_ICOBOL, QMK_DIALECT_NONE, nullptr, nullptr, ".fsc", &conversion, 1, 1, 1);
    _exit(0);
  });
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, Join({"*Reading* A.cbl", " Writing  A.fsc", "Errors: 0, Warnings: 0", "", "*Reading* B.cbl",
                         "Processing: FailOnB", "ERROR: Error in: InsertBefore"}));
  EXPECT_NE(r.err.find(kAssertion), std::string::npos) << r.err;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"A.cbl", "A.fsc", "B.cbl"}));
}

// Records what a conversion step sees of the records' emptying.
int g_clears = 0;
void CountClear() { g_clears++; }

class RecordClears : public QmkTransform {
public:
  RecordClears() : QmkTransform("RecordClears", "Counts") {}
  QmkTransform* Clone() const override { return new RecordClears(*this); }
  int Transform(QmkExpr* node, int, QmkTokenList&, QmkExpr**) override {
    if (node->Oper() != COBOL_PROGRAM) return QMK_TRANS_NOT_APPLICABLE;
    std::cout << "clears " << g_clears << "\n";
    return 0;
  }
};

TEST_F(Search, TheDriverEmptiesTheRecordsForEveryFile) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch_.path / "run";
  fs::create_directories(dir);
  for (const char* name : {"A", "B"})
    std::ofstream(dir / (std::string(name) + ".cbl"))
        << Join(Src({"IDENTIFICATION DIVISION.", (std::string("PROGRAM-ID. ") + name + ".").c_str(), "DATA DIVISION.",
                     "PROCEDURE DIVISION.", "    STOP RUN."}));
  ChildResult r = RunInChild([&] {
    if (chdir(dir.c_str()) != 0) _exit(9);
    QmkAddPerFileRecord(CountClear);
    QmkAddPerFileRecord(CountClear);
    // The option records of the fixture's parses point into freed objects.
    QmkFlagRegistry.Reset();
    static QmkParserImpl parser;
    static QmkTool tool(parser);
    static QmkvBlock conversion("Conversion", "");
    conversion.AddSubTransform(new RecordClears, 1);
    const char* argv[] = {"kelvo", "A.cbl", "B.cbl", "-line-format=fixed", "-silent"};
    QmkDialects allowed = QmkDefaultDialects();
    QmkSetDialect(allowed, QMK_DIALECT_ICOBOL);
    tool.Run(5, argv, allowed, QMK_DIALECT_ICOBOL, QMK_DIALECT_NONE, nullptr, nullptr, ".fsc", &conversion, 1, 1, 1);
    std::cout << "clears " << g_clears << "\n";
  });
  // Registered once; emptied before each file and after the last.
  EXPECT_EQ(r.out, Join({"clears 1", "clears 3", "clears 5"}));
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(Search, TracesAtDebugLevelOne) {
  Parse(kProgram);
  std::ostringstream trace;
  std::ostream* saved = QmkTraceStream;
  QmkTraceStream = &trace;
  struct Case {
    std::function<void()> run;
    const char* text;
  } cases[] = {
      {[&] {
         Collector c;
         IterateDescendantsWithUpdate(First("EX_FILLER"), c);
       },
       "IterateDescendantsWithUpdate -- begin\nIterateDescendantsWithUpdate -- after ApplyTo\n"
       "IterateDescendantsWithUpdate -- end\n"},
      {[&] {
         Collector c;
         IterateUsesWithUpdate(Def("E"), c);
       },
       "IterateUsesWithUpdate -- begin\nE\nIterateUsesWithUpdateStep \nIterateUsesWithUpdateStep \n"
       "IterateUsesWithUpdateStep \nIterateUsesWithUpdateStep \nIterateUsesWithUpdateStep \n"
       "IterateUsesWithUpdate -- end\n"},
      {[&] { FindUseThatIs(Def("F1"), QmkOperPred(EX_LIST)); },
       "FindUseThatIs -- begin\nFindUseThatIsStep \nFindUseThatIsStep \nFindUseThatIs -- end\n"},
      {[&] { GetDataItemLength(Def("R1")); },
       "GetDataItemLength (R1)-- begin\nExpression in slot [DD_LENGTH]: [INT_NUM_CONST]\nGetDataItemLength -- end\n"},
      {[&] { GetDataItemGlobalOffset(First("EX_FILLER")); },
       "GetDataItemGlobalOffset (FILLER)-- begin\nExpression in slot [DD_OFFSET_GLOBAL]: [INT_NUM_CONST]\n"
       "GetDataItemGlobalOffset -- end\n"},
      {[&] { MergeListToList(First("STMT_LIST"), CreateStmtList()); },
       "MergeListToList -- begin\n[STMT_LIST]\n[STMT_LIST]\nMergeListToList -- end\n"},
      {[&] { delete CreateCallStatement("P", nullptr); }, "CreateCallStatement -- begin\nCreateCallStatement -- end\n"},
      {[&] { GetDataEntryForUse(nullptr); }, "GetDataEntryForUse \n"},
  };
  for (const Case& c : cases) {
    QmkDebugLevel = 1;
    trace.str("");
    c.run();
    EXPECT_EQ(trace.str(), c.text);
    // Nothing at level 0.
    QmkDebugLevel = 0;
    trace.str("");
    c.run();
    EXPECT_EQ(trace.str(), "");
  }
  QmkTraceStream = saved;
  // A failed check writes its text to the trace stream first.
  ChildResult r = Fatal([] {
    QmkDebugLevel = 1;
    QmkCheck(0, "Error in: Test");
  });
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "Error in: Test\nNot in transformation\n[COBOL_PROGRAM]\nERROR: Error in: Test\n");
}

}  // namespace
