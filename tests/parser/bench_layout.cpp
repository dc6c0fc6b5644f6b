// Speed of the data layout pass over large sections (run by hand).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "qmk/data_hier.h"
#include "qmk/parser/layout.h"
#include "qmk/symtab.h"

namespace {

// A program whose WORKING-STORAGE holds records of a group with five
// elementary items, a nested group and a table, each record redefined once.
QmkExpr* BuildProgram(int records) {
  // The file node is the root of the tree; the nodes below are hung into it, so deleting it at the
  // end of the benchmark releases the program.
  auto* file = new QmkExprOper(COBOL_FILE);
  file->SetArg(FILE_SYMBOL_TABLE, new QmkExprOper(SYMBOL_TABLE_ELT_LIST));
  auto* program = new QmkExprOper(COBOL_PROGRAM);
  program->SetArg(PROG_SYMBOL_TABLE, new QmkExprOper(SYMBOL_TABLE_ELT_LIST));
  auto* data = new QmkExprOper(DIVISION_DATA);
  // The list is kept in a variable of its own because the data items are added to it further down.
  auto* ws = new QmkExprOper(DECL_DD_LIST);
  data->SetArg(DS_WORKING_STORAGE, new QmkExprOper(SECTION_WORKING_STORAGE, ws));
  program->SetArg(PROG_DATA_DIV, data);
  file->SetArg(FILE_CONTAINED_PROGS, new QmkExprOper(COBOL_PROGRAM_LIST, program));
  // The rows point into these strings, so the vector is filled completely before the first row is
  // made; growing it later could move the strings and leave the pointers dangling.
  std::vector<std::string> names;
  for (int r = 0; r < records; r++)
    for (const char* n : {"R", "A", "B", "C", "D", "E", "G", "G1", "G2", "T", "RR"})
      names.push_back(n + std::to_string(r));
  std::vector<QmkDataItemRow> rows;
  // The rows take the names in the order they were generated, 11 per record. Changing the order or
  // number of names means changing the rows and the index arithmetic below.
  size_t k = 0;
  for (int r = 0; r < records; r++) {
    // A row starts with its nesting depth and level number: records are 0 and 1, their items 1 and
    // 5, and the items of the nested group 2 and 10.
    rows.push_back({0, 1, names[k++].c_str(), nullptr, DU_NONE, nullptr});
    for (const char* pic : {"X(5)", "9(4)", "S9(5)", "X(10)", "S9(7)"})
      rows.push_back({1, 5, names[k++].c_str(), pic, r % 2 ? DU_COMP_3 : DU_NONE, nullptr});
    rows.push_back({1, 5, names[k++].c_str(), nullptr, DU_NONE, nullptr});
    rows.push_back({2, 10, names[k++].c_str(), "X(3)", DU_NONE, nullptr});
    rows.push_back({2, 10, names[k++].c_str(), "9(2)", DU_COMP, nullptr});
    rows.push_back({1, 5, names[k++].c_str(), "X(2)", DU_NONE, nullptr});
    rows.push_back({0, 1, names[k++].c_str(), "X(40)", DU_NONE, nullptr});
  }
  // No row count is passed on, so this row without a name marks the end.
  rows.push_back({0, 0, nullptr, nullptr, DU_NONE, nullptr});
  VString error;
  QmkDeclDataItemHierarchy(ws, rows.data(), 0, program, &error);
  QmkExpr* table = program->Args(PROG_SYMBOL_TABLE);
  for (int r = 0; r < records; r++) {
    // T is name 9 of its record, so record 2 finds it at 2 * 11 + 9 = 31. The names are unique, so
    // the first link is its definition, and the parent of that is the item that takes the clause.
    QmkExpr* t = QmkSymTabFind(table, names[static_cast<size_t>(r) * 11 + 9].c_str())->Links().First()->node->Parent();
    t->SetArg(DD_OCCURS,
              new QmkExprOper(DX_OCCURS, new QmkExprOper(EX_INT_CONST_RANGE, new QmkIntNumConst(12), nullptr),
                              new QmkNullExpr(), new QmkNullExpr(), new QmkNullExpr(), nullptr));
    QmkSymTabElt* redefined = QmkSymTabFind(table, names[static_cast<size_t>(r) * 11].c_str());
    QmkNamedObjUse* use = QmkNewNamedObjUseForSte(redefined, QMK_CAT_DATA_NAME, nullptr);
    // The name in REDEFINES is bound by hand to the definition of R, because this tree is built
    // without a parser to resolve it.
    use->BindTo(static_cast<QmkNamedObjDef*>(redefined->Links().First()->node));
    QmkExpr* rr =
        QmkSymTabFind(table, names[static_cast<size_t>(r) * 11 + 10].c_str())->Links().First()->node->Parent();
    rr->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, use));
  }
  return file;
}

void BM_LayoutPass(benchmark::State& state) {
  QmkExpr* file = BuildProgram(static_cast<int>(state.range(0)));
  const QmkStorageModel model = {2, 0, 4, 4, 4, 1};
  QmkTokenList messages;
  // The tree is built once outside the timed loop, and each iteration computes the layout of the
  // same tree again.
  for (auto _ : state) QmkComputeLengthsAndOffsets(file, &messages, 1, 1, 1, &model);
  state.SetComplexityN(state.range(0));
  delete file;
}
// Runs with 256, 1024, 4096 and 16384 records, the last giving 180224 items. Complexity without an
// argument lets the library pick the best fitting growth curve.
BENCHMARK(BM_LayoutPass)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace

BENCHMARK_MAIN();
