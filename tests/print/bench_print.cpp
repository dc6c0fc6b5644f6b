// Speed of a print over a large program: the measuring and the printing pass
// are linear in the size of the tree.
#include <benchmark/benchmark.h>

#include <vector>

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/print/printer.h"

namespace {

QmkExpr* W(const char* text) { return new QmkCharString(text); }

// n paragraphs of one sentence with ten statements each.
QmkExpr* Program(int n, std::vector<QmkSymTabElt*>& elements) {
  auto* paras = new QmkExprOper(PARA_PROC_LIST);
  for (int p = 0; p < n; p++) {
    auto* stmts = new QmkExprOper(STMT_LIST);
    for (int s = 0; s < 10; s++) {
      auto* dests = new QmkExprOper(IDENT_LIST);
      dests->AddArg(W("WS-TARGET-ITEM"));
      dests->AddArg(W("WS-OTHER-TARGET-ITEM"));
      stmts->AddArg(new QmkExprOper(STMT_MOVE, W("WS-SOURCE-ITEM-WITH-A-LONG-NAME"), dests));
    }
    auto* sentences = new QmkExprOper(SENTENCE_LIST);
    sentences->AddArg(new QmkExprOper(SENTENCE, stmts));
    auto* element = new QmkSymTabElt("PARA", QMK_CAT_PARA_NAME);
    elements.push_back(element);
    paras->AddArg(new QmkExprOper(PARA_PROC, new QmkNamedObjDef(element, QMK_CAT_PARA_NAME), sentences));
  }
  return paras;
}

void BM_PrettyPrint(benchmark::State& state) {
  std::vector<QmkSymTabElt*> elements;
  QmkExpr* tree = Program(static_cast<int>(state.range(0)), elements);
  QmkPrettyPrinter printer;
  QmkTokenList messages;
  for (auto _ : state) {
    VString out;
    // PrintToString keeps at most 65535 characters; the print itself runs in full.
    printer.PrintToString(out, tree, &messages);
    benchmark::DoNotOptimize(out.length);
  }
  state.SetComplexityN(state.range(0));
  delete tree;
  for (QmkSymTabElt* e : elements) delete e;
}
BENCHMARK(BM_PrettyPrint)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
