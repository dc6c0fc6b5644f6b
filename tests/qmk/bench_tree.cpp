// Speed of the tree model on large lists and symbol tables: building,
// searching, walking, dumping and deleting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/name_nodes.h"
#include "qmk/symtab.h"

namespace {

// The tree code reports nothing on these paths; drop anything that comes.
struct QuietMessages {
  // The constructor of the file-level object declared below runs before main, so the hook is in
  // place before the first benchmark builds a tree.
  QuietMessages() {
    QmkMessageHook = [](int, const QmkTxtPosn&, const VString&) {};
  }
} quiet;

// ---------------------------------------------------------------------------
// Lists of 5000 arguments

QmkExprOper* BuildList(int n, bool prepend) {
  // The caller owns the returned list. Each element is a STMT_MOVE over two literals, so n
  // elements make 3n + 1 nodes: 5000 elements give 15001.
  auto* list = new QmkExprOper(STMT_LIST);
  for (int i = 0; i < n; i++) {
    auto* stmt = new QmkExprOper(STMT_MOVE, new QmkIntNumConst(i), new QmkIntNumConst(i + 1));
    // Inserting at 0 puts each new element in front of all earlier ones, so the moves end up in
    // descending order: n = 3 gives 2, 1, 0.
    if (prepend)
      list->InsArg(stmt, 0);
    else
      list->AddArg(stmt);
  }
  return list;
}

void BM_ListAppendAndDelete(benchmark::State& state) {
  // The whole cycle is timed, building and deletion together, and nothing outlives an iteration.
  for (auto _ : state) delete BuildList(static_cast<int>(state.range(0)), false);
  // The rate counts list elements, not nodes: with the argument 5000 each iteration adds 5000
  // items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListAppendAndDelete)->Arg(5000)->Arg(20000);

// Right-recursive grammar rules build lists by putting the new element first.
void BM_ListPrependAndDelete(benchmark::State& state) {
  for (auto _ : state) delete BuildList(static_cast<int>(state.range(0)), true);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListPrependAndDelete)->Arg(5000)->Arg(20000);

// The list is built once, outside the timed loop. All 5000 elements ask for FindMe in each walk,
// so a cost that grows with the number of siblings would show up here.
void BM_ListWalkAndFindMe(benchmark::State& state) {
  QmkExprOper* list = BuildList(5000, true);
  for (auto _ : state) {
    long sum = 0;
    WalkTheTree(list, &sum, [](QmkExpr* n, void* ctx) {
      if (n->Parent()) *static_cast<long*>(ctx) += n->FindMe();
      return int(QMK_WALK_CONTINUE);
    });
    // Marks the sum as used, which keeps the compiler from dropping the work that produced it.
    benchmark::DoNotOptimize(sum);
  }
  delete list;
}
BENCHMARK(BM_ListWalkAndFindMe);

void BM_ListResetFromSrc(benchmark::State& state) {
  QmkExprOper* list = BuildList(5000, false);
  // One list serves all iterations, so from the second one on the walker meets a tree it has
  // already been through.
  for (auto _ : state) ResetFromSrcWalker(list);
  delete list;
}
BENCHMARK(BM_ListResetFromSrc);

void BM_ListDump(benchmark::State& state) {
  QmkExprOper* list = BuildList(5000, false);
  for (auto _ : state) {
    // A fresh stream per iteration keeps the text from piling up. The copy that str() makes of the
    // whole text is part of the measured time.
    std::ostringstream os;
    list->Print(os);
    benchmark::DoNotOptimize(os.str().size());
  }
  delete list;
}
BENCHMARK(BM_ListDump);

void BM_ListTicWriteRead(benchmark::State& state) {
  QmkNodeCounter = 0;  // as the driver does per file: the node table stays small
  QmkExprOper* list = BuildList(5000, false);
  for (auto _ : state) {
    std::stringstream ss;
    list->PutTic(ss);
    QmkExpr* back = nullptr;
    VString error;
    QmkGetTicTree(ss, back, error, static_cast<uint32_t>(QmkNodeCounter));
    // The tree that was read back is deleted inside the loop, so the time covers writing, reading
    // and deleting.
    delete back;
    // Puts the counter back to one past the index of the list's root. After the first round every
    // reading starts from the same value, however many rounds are run.
    QmkNodeCounter = list->NodeIndex() + 1;
  }
  delete list;
}
BENCHMARK(BM_ListTicWriteRead);

// ---------------------------------------------------------------------------
// Symbol tables of 20,000 names

enum NameOrder { kSorted, kReversed, kRandom, kClustered };

// Names in the order a program may declare them. Clustered: groups of items
// with a common prefix (CUST-NAME, CUST-ADDR, ...) whose groups come in random
// order, as in record descriptions.
std::vector<std::string> Names(int n, NameOrder order) {
  std::vector<std::string> names;
  // The fixed seed gives the same shuffles on every run with the same standard library, so two
  // runs measure the same order of names.
  std::mt19937 rng(42);
  if (order == kClustered) {
    // Rounds down to whole groups of 20: 5000 names give 250 groups, and 5010 would give 250 as
    // well.
    int groups = n / 20;
    std::vector<int> ids(groups);
    for (int g = 0; g < groups; g++) ids[g] = g;
    std::shuffle(ids.begin(), ids.end(), rng);
    // The multiplication scatters the group numbers: g = 13 gives 102947 % 100003 = 2944, so the
    // names are GRP2944-F0 to GRP2944-F19. As 100003 is a prime that does not divide 7919,
    // different g below it give different numbers and the names stay unique.
    for (int g : ids)
      for (int k = 0; k < 20; k++) names.push_back("GRP" + std::to_string(g * 7919 % 100003) + "-F" + std::to_string(k));
    return names;
  }
  for (int i = 0; i < n; i++) {
    char buf[32];
    // Padding to six digits makes text order equal to number order, so WS-ITEM-000009 comes before
    // WS-ITEM-000010 and the list starts out sorted.
    snprintf(buf, sizeof buf, "WS-ITEM-%06d", i);
    names.push_back(buf);
  }
  if (order == kReversed) std::reverse(names.begin(), names.end());
  if (order == kRandom) std::shuffle(names.begin(), names.end(), rng);
  return names;
}

// A program whose symbol table holds the names, each with one definition.
QmkExprOper* BuildProgram(const std::vector<std::string>& names, std::vector<QmkNamedObjDef*>* defs = nullptr) {
  auto* program = new QmkExprOper(COBOL_PROGRAM);
  // QmkNewNamedObjDef below is given the program and not the table, so the table has to be in its
  // slot before the first definition is made.
  program->SetArg(PROG_SYMBOL_TABLE, new QmkExprOper(SYMBOL_TABLE_ELT_LIST));
  auto* items = new QmkExprOper(DECL_DD_LIST);
  program->SetArg(PROG_DATA_DIV, items);
  for (const std::string& name : names) {
    QmkNamedObjDef* def = QmkNewNamedObjDef(name.c_str(), QMK_CAT_DATA_NAME, 0, program);
    auto* entry = new QmkExprOper(DECL_DD_ENTRY);
    entry->SetArg(DD_DATA_NAME, def);
    items->AddArg(new QmkExprOper(DECL_DD, entry, new QmkExprOper(DECL_DD_LIST)));
    // These pointers are borrowed: the definitions hang in the program's tree and are gone once
    // the program is deleted.
    if (defs) defs->push_back(def);
  }
  return program;
}

void BM_SymTabBuildAndDelete(benchmark::State& state) {
  // The second benchmark argument is a NameOrder passed as a number. The names are made before the
  // loop and are not timed.
  std::vector<std::string> names = Names(static_cast<int>(state.range(0)), static_cast<NameOrder>(state.range(1)));
  for (auto _ : state) delete BuildProgram(names);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SymTabBuildAndDelete)
    ->ArgNames({"names", "order"})
    ->ArgsProduct({{5000, 20000}, {kSorted, kReversed, kRandom, kClustered}})
    ->Unit(benchmark::kMillisecond);

// The table alone: search and insertion of the elements.
void BM_SymTabInsert(benchmark::State& state) {
  std::vector<std::string> names = Names(static_cast<int>(state.range(0)), static_cast<NameOrder>(state.range(1)));
  std::vector<VString> keys;
  for (const std::string& n : names) keys.emplace_back(n.c_str());
  for (auto _ : state) {
    auto* table = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
    // All names differ and the table starts empty in each iteration, so each call here adds an
    // element.
    for (const VString& key : keys) QmkSymTabFindOrAdd(table, key);
    delete table;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SymTabInsert)
    ->ArgNames({"names", "order"})
    ->ArgsProduct({{5000, 20000, 80000}, {kSorted, kReversed, kRandom, kClustered}})
    ->Unit(benchmark::kMillisecond);

void BM_SymTabDelete(benchmark::State& state) {
  std::vector<std::string> names = Names(20000, kRandom);
  for (auto _ : state) {
    // Building the program is kept off the clock, so the result is the time of the deletion alone.
    state.PauseTiming();
    QmkExprOper* program = BuildProgram(names);
    state.ResumeTiming();
    delete program;
  }
}
BENCHMARK(BM_SymTabDelete)->Unit(benchmark::kMillisecond);

void BM_SymTabSearch(benchmark::State& state) {
  std::vector<std::string> names = Names(20000, kRandom);
  QmkExprOper* program = BuildProgram(names);
  QmkExpr* table = program->Args(PROG_SYMBOL_TABLE);
  std::vector<VString> keys;
  for (const std::string& n : names) keys.emplace_back(n.c_str());
  // The suffix makes a key that sorts directly behind its present name, so the misses are spread
  // over the whole table. Each iteration does 40,000 searches, half of them for absent names.
  for (const std::string& n : names) keys.emplace_back((n + "-X").c_str());  // absent
  for (auto _ : state)
    for (const VString& key : keys) benchmark::DoNotOptimize(QmkSymTabFind(table, key));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
  delete program;
}
BENCHMARK(BM_SymTabSearch)->Unit(benchmark::kMillisecond);

void BM_SymTabWalk(benchmark::State& state) {
  QmkExprOper* program = BuildProgram(Names(20000, kRandom));
  for (auto _ : state) {
    long count = 0;
    // The walk starts at the program, so the count takes in the data division as well as the
    // symbol table.
    WalkTheTree(program, &count, [](QmkExpr*, void* ctx) {
      ++*static_cast<long*>(ctx);
      return int(QMK_WALK_CONTINUE);
    });
    benchmark::DoNotOptimize(count);
  }
  delete program;
}
BENCHMARK(BM_SymTabWalk)->Unit(benchmark::kMillisecond);

void BM_SymTabDump(benchmark::State& state) {
  QmkExprOper* program = BuildProgram(Names(20000, kRandom));
  QmkExpr* table = program->Args(PROG_SYMBOL_TABLE);
  for (auto _ : state) {
    std::ostringstream os;
    table->Print(os);
    benchmark::DoNotOptimize(os.str().size());
  }
  delete program;
}
BENCHMARK(BM_SymTabDump)->Unit(benchmark::kMillisecond);

// Shortest unique names of every definition, and unique renames.
void BM_SymTabShortestNames(benchmark::State& state) {
  std::vector<QmkNamedObjDef*> defs;
  QmkExprOper* program = BuildProgram(Names(20000, kRandom), &defs);
  // Each call hands back a new tree that the caller must delete, and that deletion is timed too.
  for (auto _ : state)
    for (QmkNamedObjDef* def : defs) delete QmkShortestUniqueQualNameExpr(def);
  delete program;
}
BENCHMARK(BM_SymTabShortestNames)->Unit(benchmark::kMillisecond);

void BM_SymTabMakeUniqueName(benchmark::State& state) {
  std::vector<QmkNamedObjDef*> defs;
  QmkExprOper* program = BuildProgram(Names(20000, kRandom), &defs);
  // The round number keeps the new names different from one iteration to the next: WS-ITEM-000005
  // becomes R0-WS-ITEM-000005, then R1-R0-WS-ITEM-000005. The names therefore grow by one prefix
  // per round.
  int round = 0;
  for (auto _ : state) {
    // Prefix every name: each element moves to another place in the table.
    for (int i = 0; i < 2000; i++) {
      // The link of a definition leads to its element in the symbol table, which is the node to be
      // renamed. Only the first 2000 of the 20,000 definitions take part.
      QmkExpr* element = defs[i]->Link().node;
      VString name = VFormat("R%d-%s", round, element->Image().c_str());
      QmkMakeUniqueName(element, name);
    }
    round++;
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  delete program;
}
BENCHMARK(BM_SymTabMakeUniqueName)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
