// Speed of the source printer over generated programs: linear in the size
// of the program, also when the paragraphs are printed in reverse order and
// the source readers go back in the file for each one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "qmk/expr_walk.h"
#include "tests/print/srcprint_run.h"

namespace {

void SourcePrint(benchmark::State& state, bool reversed) {
  QmkScratchDir scratch;
  if (scratch.path.empty()) {
    state.SkipWithError("no scratch directory");
    return;
  }
  const std::filesystem::path& dir = scratch.path;
  std::ofstream((dir / "GENCOPY").string()) << QmkGeneratedCopybook();
  const std::string path = (dir / "GENPROG.cbl").string();
  std::ofstream(path) << QmkGeneratedProgram(static_cast<int>(state.range(0)), "GENCOPY");
  QmkSrcPrintRun run;
  std::string errors;
  run.SetOptions({"-lang=ansi85", "-line-format=fixed", "-copylib-dir=" + dir.string(), "-gen-src"}, &errors);
  run.Parse(path.c_str());
  if (!run.parse.tree) {
    state.SkipWithError("the program does not parse");
    return;
  }
  if (reversed) {
    QmkExpr* paras = QmkFindDescendantWithOper(run.parse.tree, PARA_PROC_LIST);
    const int n = paras->ArgCount();
    for (int i = 0; i < n - 1; i++) paras->InsArg(paras->DelArg(n - 1), i);
  }
  for (auto _ : state) {
    std::ostringstream os;
    QmkTokenList messages;
    run.printer.PrettyPrint(os, run.parse.tree, &messages);
    benchmark::DoNotOptimize(os.tellp());
  }
  state.SetComplexityN(state.range(0));
}

void BM_SourcePrint(benchmark::State& state) { SourcePrint(state, false); }
void BM_SourcePrintReversedParagraphs(benchmark::State& state) { SourcePrint(state, true); }
BENCHMARK(BM_SourcePrint)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN);
BENCHMARK(BM_SourcePrintReversedParagraphs)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
