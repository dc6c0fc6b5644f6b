// Speed of the walker over long lists: a walk that matches nowhere (linear),
// and one that replaces every element of one list. Each replacement has to
// make sure that the replaced node is no longer in its list, which takes a
// scan of the list, so that case grows with the square of the list length.
#include <benchmark/benchmark.h>

#include "qmk/transform/transform.h"

namespace {

class ReplaceLeaves : public QmkTransform {
public:
  int replace;
  explicit ReplaceLeaves(int r) : QmkTransform("ReplaceLeaves", "bench"), replace(r) {}
  QmkTransform* Clone() const override { return new ReplaceLeaves(*this); }
  int Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) override {
    if (!replace || node->Oper() != CHAR_STRING) return 65;
    WillTransform(0);
    if (apply) delete node->ReplThis(new QmkCharString("y"));
    return 0;
  }
};

QmkExpr* LongList(int n) {
  auto* list = new QmkExprOper(STMT_LIST);
  for (int i = 0; i < n; i++) list->AddArg(new QmkCharString("x"));
  return new QmkExprOper(EX_LIST, list);
}

void Walk(benchmark::State& state, int replace) {
  QmkExpr* root = LongList(static_cast<int>(state.range(0)));
  ReplaceLeaves t(replace);
  QmkTokenList messages;
  for (auto _ : state) benchmark::DoNotOptimize(t.ApplyAll(root, 1, messages, nullptr));
  state.SetComplexityN(state.range(0));
  delete root;
}

void BM_WalkNoMatch(benchmark::State& state) { Walk(state, 0); }
void BM_WalkReplaceEvery(benchmark::State& state) { Walk(state, 1); }

BENCHMARK(BM_WalkNoMatch)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_WalkReplaceEvery)->RangeMultiplier(4)->Range(1000, 16000)->Complexity(benchmark::oAuto);

}  // namespace

BENCHMARK_MAIN();
