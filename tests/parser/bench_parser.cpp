// Parsing speed and memory: a generated program of n lines (sections of 50
// paragraphs, each paragraph a header and four sentences, names in scrambled
// order so that symbol-table insertions land all over the table) parsed by
// QmkParser::Parse with kelvo's options; the tree is deleted in every
// iteration; a second program does the same with statements that meet the
// grammar's trial points. Time and bytes allocated per line stay flat as n
// grows; the counters give the number of distinct names and the heap bytes
// per line that are still in use when it returns (the tree).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "qmk/parser/parser_impl.h"

namespace {

// Bytes of the heap in use.
size_t InUse() { return mallinfo2().uordblks; }

// Distinct names in no particular order: a bijection of the paragraph number.
std::string Name(const char* prefix, unsigned i) {
  const unsigned scrambled = (i * 7919u) % 1000003u;  // 1000003 is prime
  std::string name = prefix;
  name += std::to_string(scrambled);
  return name;
}

// A new scratch file, opened for writing; its path.
std::string OpenBenchFile(std::ofstream& out) {
  char path[] = "/tmp/kelvo-parse-bench-XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  out.open(path);
  return path;
}

std::string MakeProgram(int lines, int* names) {
  std::ofstream out;
  const std::string path = OpenBenchFile(out);
  out << "IDENTIFICATION DIVISION.\nPROGRAM-ID. BENCH.\nDATA DIVISION.\nPROCEDURE DIVISION.\n";
  int written = 4, paragraphs = 0, sections = 0;
  while (written < lines) {
    if (paragraphs % 50 == 0) {
      out << Name("S", static_cast<unsigned>(sections++)) << " SECTION.\n";
      written++;
    }
    out << Name("P", static_cast<unsigned>(paragraphs)) << ".\n*> step " << paragraphs
        << "\n    CONTINUE.\n    EXIT.\n    STOP RUN.\n";
    paragraphs++;
    written += 5;
  }
  *names = paragraphs + sections + 1;
  return path;
}

// Statements that meet the grammar's trial points in every sentence: ADD TO
// against GIVING, NOT ON SIZE ERROR of a nested ADD, a qualified procedure
// name after PERFORM, a word after CALL, nested IF and ELSE.
std::string MakeStatementProgram(int lines, int* names) {
  std::ofstream out;
  const std::string path = OpenBenchFile(out);
  out << "IDENTIFICATION DIVISION.\nPROGRAM-ID. BENCH.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n"
         "01 A PIC 9(4).\n01 B PIC 9(4).\n01 C PIC 9(4).\n01 T1.\n 02 E PIC 9 OCCURS 9.\n"
         "PROCEDURE DIVISION.\n";
  int written = 10, paragraphs = 0, sections = 0;
  std::string section;
  while (written < lines) {
    if (paragraphs % 50 == 0) {
      section = Name("S", static_cast<unsigned>(sections++));
      out << section << " SECTION.\n";
      written++;
    }
    const std::string para = Name("P", static_cast<unsigned>(paragraphs));
    out << para << ".\n    ADD A TO B ON SIZE ERROR ADD A TO C NOT ON SIZE ERROR MOVE 1 TO E (2).\n"
        << "    ADD A B TO C GIVING A.\n    PERFORM " << para << " OF " << section << ".\n"
        << "    CALL 'SUB' USING A BY CONTENT B.\n"
        << "    IF A = 1 IF B = 2 MOVE A TO C ELSE MOVE B TO C ELSE CONTINUE END-IF.\n";
    paragraphs++;
    written += 6;
  }
  *names = paragraphs + sections + 7;
  return path;
}

// One name used on every line, qualified by one of two groups that both
// define it: resolution, qualification and deletion of n uses of the same
// name (and of its qualifiers) stay linear in n.
std::string MakeOneNameProgram(int uses, int* names) {
  std::ofstream out;
  const std::string path = OpenBenchFile(out);
  out << "IDENTIFICATION DIVISION.\nPROGRAM-ID. BENCH.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n"
         "01 G.\n 02 X PIC 9(4).\n01 H.\n 02 X PIC 9(4).\nPROCEDURE DIVISION.\n";
  for (int i = 0; i < uses; i++) out << "    MOVE 1 TO X OF " << (i % 2 ? "H" : "G") << ".\n";
  *names = 4;
  return path;
}

void RunParse(benchmark::State& state, const std::string& path, int names) {
  size_t bytes = 0;
  for (auto _ : state) {
    QmkParserImpl parser;
    parser.primaryDialect = QMK_DIALECT_ICOBOL;
    VString error;
    parser.ResolveDialectDefaults(error);
    QmkExpr* tree = nullptr;
    QmkTokenList messages;
    const size_t before = InUse();
    const int r = parser.Parse(path.c_str(), &tree, &messages);
    bytes = InUse() - before;  // the tree and what else the parse kept
    if (r != 0) state.SkipWithError("the program did not parse cleanly");
    delete tree;
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["names"] = names;
  state.counters["bytes_per_line"] = static_cast<double>(bytes) / static_cast<double>(state.range(0));
  std::remove(path.c_str());
}

void BM_Parse(benchmark::State& state) {
  int names = 0;
  RunParse(state, MakeProgram(static_cast<int>(state.range(0)), &names), names);
}
BENCHMARK(BM_Parse)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_ParseStatements(benchmark::State& state) {
  int names = 0;
  RunParse(state, MakeStatementProgram(static_cast<int>(state.range(0)), &names), names);
}
BENCHMARK(BM_ParseStatements)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_ParseOneNameManyUses(benchmark::State& state) {
  int names = 0;
  const std::string path = MakeOneNameProgram(static_cast<int>(state.range(0)), &names);
  RunParse(state, path, names);
}
BENCHMARK(BM_ParseOneNameManyUses)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
