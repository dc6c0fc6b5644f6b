// Reading speed of the lexer's lower layers: a generated program of n lines
// read through the raw-word layer. Time per line stays flat as n grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "qmk/parser/lexer.h"

namespace {

void Quiet(int, const QmkTxtPosn*, const VString*) {}

std::string MakeProgram(int lines) {
  char name[] = "/tmp/kelvo-bench-XXXXXX";
  const int fd = mkstemp(name);
  close(fd);
  std::ofstream out(name);
  out << "000100 IDENTIFICATION DIVISION.\n000200 PROGRAM-ID. BENCH.\n000300 PROCEDURE DIVISION.\n";
  for (int i = 0; i < lines; i++) {
    if (i % 10 == 0)
      out << "000400* A COMMENT LINE BETWEEN THE STATEMENTS OF THE PROGRAM.           BENCH001\n";
    else
      out << "000500     MOVE \"LITERAL\" TO ITEM-" << i << " OF GROUP-A, ADD 1.5 TO X.      BENCH001\n";
  }
  return name;
}

void BM_RawWords(benchmark::State& state) {
  const std::string path = MakeProgram(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QmkLexer lexer(Quiet, nullptr, nullptr, nullptr, nullptr);
    QmkSetDialect(lexer.dialects, QMK_DIALECT_ANSI85);
    lexer.Reset();
    lexer.SetInput(path.c_str());
    for (;;) {
      QmkTokenHolder* h = lexer.GetRawTextWord();
      const bool end = h->token->kind == SEP_EOF;
      delete h;
      if (end) break;
    }
    lexer.CloseInput();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::remove(path.c_str());
}
BENCHMARK(BM_RawWords)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
