// Reading speed of the lexer: a generated program of n lines read through the
// raw-word layer, through the token layer, and through the token layer with a
// REPLACE statement in effect for the whole program. Time per line stays flat
// as n grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "qmk/parser/lexer.h"

namespace {

// Message callback that drops what the lexer reports, so that output does not disturb the timing.
void Quiet(int, const QmkTxtPosn*, const VString*) {}

std::string MakeProgram(int lines, bool replace = false) {
  char name[] = "/tmp/kelvo-bench-XXXXXX";
  // mkstemp creates the file and writes the final name over the X characters, so the name must be
  // a writable array. The descriptor is closed because the stream opens the file by name.
  const int fd = mkstemp(name);
  close(fd);
  std::ofstream out(name);
  out << "000100 IDENTIFICATION DIVISION.\n000200 PROGRAM-ID. BENCH.\n000300 PROCEDURE DIVISION.\n";
  // Three of the replacements apply to each MOVE line; ITEM-99 OF occurs only in the line for i =
  // 99.
  if (replace)
    out << "000310     REPLACE ==GROUP-A== BY ==GROUP-B== ==ADD 1.5== BY ==ADD 2.5==\n"
           "000320             ==ITEM-99 OF== BY ==ITEM-X OF== ==X== BY ==Y Z==.\n";
  for (int i = 0; i < lines; i++) {
    if (i % 10 == 0)
      out << "000400* A COMMENT LINE BETWEEN THE STATEMENTS OF THE PROGRAM.           BENCH001\n";
    else
      out << "000500     MOVE \"LITERAL\" TO ITEM-" << i << " OF GROUP-A, ADD 1.5 TO X.      BENCH001\n";
  }
  // The stream is closed on return, so the file is complete when the caller opens it. The caller
  // must remove it.
  return name;
}

// A pointer to the lexer method under test, so that one loop can time both layers.
typedef QmkTokenHolder* (QmkLexer::*Reader)();

void ReadAll(benchmark::State& state, Reader next, bool replace) {
  const std::string path = MakeProgram(static_cast<int>(state.range(0)), replace);
  for (auto _ : state) {
    QmkLexer lexer(Quiet, nullptr, nullptr, nullptr, nullptr);
    QmkSetDialect(lexer.dialects, QMK_DIALECT_ANSI85);
    lexer.Reset();
    lexer.SetInput(path.c_str());
    for (;;) {
      QmkTokenHolder* h = (lexer.*next)();
      // The kind is read before the holder is deleted, and the test comes after the deletion so
      // that the end token is freed as well.
      const bool end = h->token->kind == SEP_EOF;
      delete h;
      if (end) break;
    }
    lexer.CloseInput();
  }
  state.SetComplexityN(state.range(0));
  // Items are generated body lines; the few header lines are read too but not counted.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::remove(path.c_str());
}

void BM_RawWords(benchmark::State& state) { ReadAll(state, &QmkLexer::GetRawTextWord, false); }
void BM_Tokens(benchmark::State& state) { ReadAll(state, &QmkLexer::GetToken, false); }
void BM_TokensReplaced(benchmark::State& state) { ReadAll(state, &QmkLexer::GetToken, true); }
// Runs with 1000, 10000 and 100000 lines and fits the times to a linear curve.
BENCHMARK(BM_RawWords)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokens)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokensReplaced)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
