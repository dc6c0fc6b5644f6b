#include "tests/parser/grammar_cases.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "qmk/expr_walk.h"
#include "tests/parser/parsedump.h"

namespace {

typedef std::tuple<uint16_t, uint32_t, uint16_t, uint32_t, uint16_t> RangeKey;  // file, line, col, line, col

RangeKey KeyOf(const QmkToken* t) {
  return RangeKey(t->range.begin.file, t->range.begin.line, t->range.begin.column, t->range.end.line,
                  t->range.end.column);
}

std::map<RangeKey, int> gDelivered;

// Blanks are left out: the token function drops them in front of most
// tokens, and the slot-position pass adds its own.
void CountList(const QmkTokenList& list, std::map<RangeKey, int>& census, int step) {
  // The begin of a copybook kept as a token stands for its COPY statement,
  // whose tokens are counted themselves.
  for (const QmkToken* t : list)
    if (t->kind != SEP_SPACE && t->kind != SEP_INLINED_COPY) census[KeyOf(t)] += step;
}

void CountSubtree(QmkExpr* node) {
  QmkWalk(node, nullptr, "census", nullptr, nullptr, [](QmkTokenList& l, QmkExpr*, QmkExpr*, void*) {
    CountList(l, gDelivered, 1);
    return int(QMK_WALK_CONTINUE);
  });
}

void Delivered(int token, QmkExpr* value, const QmkTokenList* posn) {
  if (posn) CountList(*posn, gDelivered, 1);
  // A COPY or REPLACE marker brings its statement's tokens in its node.
  if (value && (token == SEP_INLINED_COPY || token == SEP_UNINLINED_COPY)) CountSubtree(value);
  // The text of an EXEC block that is not parsed is handed to the parser
  // aside, up to the END-EXEC that follows it.
  if (token == RW_END_EXEC && QmkActiveParser && QmkActiveParser->pendingExecTokens)
    CountSubtree(QmkActiveParser->pendingExecTokens);
}

// Tokens handed to the grammar and not in the tree once, or in it but not handed.
std::string Census(const QmkExpr* tree) {
  std::map<RangeKey, int> census = gDelivered;
  QmkWalk(const_cast<QmkExpr*>(tree), &census, "census", nullptr, nullptr,
          [](QmkTokenList& l, QmkExpr*, QmkExpr*, void* c) {
            CountList(l, *static_cast<std::map<RangeKey, int>*>(c), -1);
            return int(QMK_WALK_CONTINUE);
          });
  std::ostringstream os;
  for (const auto& [k, n] : census)
    if (n != 0)
      os << std::get<1>(k) << ':' << std::get<2>(k) + 1 << (n > 0 ? " lost " : " extra ") << (n > 0 ? n : -n) << "; ";
  return os.str();
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream is(text);
  std::vector<std::string> out;
  for (std::string w; is >> w;) out.push_back(w);
  return out;
}

int gFileNo = 0;

bool Present(const QmkExpr* n) { return n && !n->IsNull(); }

// "A(B END B) END A, C": the programs of a list with their contained
// programs and END PROGRAM headers.
void Outline(std::ostream& os, const QmkExpr* list) {
  for (int i = 0; Present(list) && i < list->ArgCount(); i++) {
    const QmkExpr* p = list->Args(i);
    if (i) os << ", ";
    const QmkExpr* n = p;
    for (int slot : {PROG_IDENT_DIV, DI_PROGRAM_ID, PPID_NAME}) n = Present(n) ? n->Args(slot) : nullptr;
    os << (Present(n) ? n->Image().c_str() : "-");
    if (Present(p->Args(PROG_CONTAINED_PROGS))) {
      os << '(';
      Outline(os, p->Args(PROG_CONTAINED_PROGS));
      os << ')';
    }
    const QmkExpr* end = p->Args(PROG_END_PROGRAM);
    if (Present(end)) os << " END " << end->Args(0)->Args(0)->Args(0)->Image();
  }
}

}  // namespace

const QmkGrammarTables* QmkGrammarCaseTables = nullptr;

std::string Proc(const std::string& body) {
  return "IDENTIFICATION DIVISION. PROGRAM-ID. T. DATA DIVISION. PROCEDURE DIVISION.\n" + body;
}

ParsedText ParseText(const std::string& source, const std::string& options, const std::string& focus, bool tokens) {
  // Unique across the test processes that CTest runs at the same time.
  const std::string file =
      testing::TempDir() + "grammar_case_" + std::to_string(getpid()) + "_" + std::to_string(++gFileNo) + ".cbl";
  {
    std::ofstream out(file, std::ios::binary);
    out << source;
  }
  ParsedText r = ParseFile(file, options, focus, tokens);
  std::remove(file.c_str());
  return r;
}

ParsedText ParseFile(const std::string& path, const std::string& options, const std::string& focus, bool tokens) {
  ParsedText r;
  QmkParseRun run;
  std::vector<std::string> words = Words(options);
  words.insert(words.begin(), "-no-null-args");
  std::string errors;
  if (run.SetOptions(words, &errors) != 0) {
    ADD_FAILURE() << "bad options: " << errors;
    return r;
  }
  gDelivered.clear();
  run.parser.deliveryHook = Delivered;
  if (QmkGrammarCaseTables) run.parser.grammarTables = QmkGrammarCaseTables;
  r.result = run.Parse(path.c_str(), true);
  for (size_t i = 0; i < run.printed.size(); i++) r.messages += (i ? "\n" : "") + run.printed[i];
  QmkDumpOptions dump;
  dump.tokens = tokens;
  if (run.tree) {
    if (focus == "programs") {
      std::ostringstream os;
      Outline(os, run.tree->Args(FILE_CONTAINED_PROGS));
      r.dump = os.str();
    } else {
      const QmkExpr* shown = focus.empty() ? run.tree : QmkFindFirst(run.tree, focus.c_str());
      r.dump = shown ? QmkDumpTree(shown, dump) : "(no " + focus + ")";
      for (int i = 0; shown && i < shown->ArgCount(); i++)
        if (const QmkArgSlot* slot = shown->ArgSlots(i); slot && slot->Value() != -1)
          r.slotOrders += (r.slotOrders.empty() ? "" : " ") + std::to_string(i) + ":" + std::to_string(slot->Value());
    }
    r.tokenCensus = Census(run.tree);
  }
  return r;
}

void CheckGrammarCase(const GrammarCase& c) {
  const ParsedText r = ParseText(c.source, c.options, c.focus == "-" ? "" : c.focus);
  if (c.focus != "-") {
    EXPECT_EQ(r.dump, c.dump);
  }
  EXPECT_EQ(r.messages, c.messages);
  if (c.result >= 0) {
    EXPECT_EQ(r.result, c.result);
  }
  if (r.result < 3 && c.messages.find("Ignored.") == std::string::npos) {
    if (c.dropsTokens) {
      EXPECT_EQ(r.tokenCensus.find("extra"), std::string::npos) << r.tokenCensus;
      EXPECT_NE(r.tokenCensus, "");
    } else {
      EXPECT_EQ(r.tokenCensus, "");
    }
  }
}
