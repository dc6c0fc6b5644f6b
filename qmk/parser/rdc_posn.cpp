// Token placement at reductions: the tokens of a rule's right-hand side move
// into the argument slots of the rule's node (each slot whose argument is a
// term's value receives that term's tokens and those of the unplaced terms
// before it), what is left into the node's own list, or up to the next
// reduction when the rule's value is no node. And the level-number check.
#include <ostream>

#include "qmk/expr_walk.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/process.h"

namespace {

// The slot of rule (below its first m slots) that holds term: the node and
// the slot index, at rule's level or one level below; null when none does.
// A node has one parent, so the search over the slots comes down to the
// term's parent and grandparent.
QmkArgSlot* FindTermSlot(QmkExpr* rule, QmkExpr* term, int m, int* index, int* inner, bool* deeper) {
  QmkExpr* parent = term->Parent();
  if (!parent) return nullptr;
  if (parent == rule) {
    const int i = term->FindMe();
    if (i < 0 || i >= m) return nullptr;
    *index = i;
    *deeper = false;
    return rule->ArgSlots(i);
  }
  if (parent->Parent() != rule) return nullptr;
  const int i = parent->FindMe();
  if (i < 0 || i >= m) return nullptr;
  const int k = term->FindMe();
  if (k < 0) return nullptr;
  *index = i;
  *inner = k;
  *deeper = true;
  return parent->ArgSlots(k);
}

}  // namespace

QmkSpareLists QmkReductionLists = {};

void QmkFreeSpareReductionLists() {
  while (QmkReductionLists.count > 0) delete QmkReductionLists.lists[--QmkReductionLists.count];
}

void QmkParserImpl::SkipReductionPosn(QmkTokenList** out) {
  *out = QmkReductionLists.Take();
  QmkParserSkipPosn = 0;
  if (debugPosnTrace) *QmkTraceStream << "@@@RdcPosn: error -- no reduce\n";
}

void QmkParserImpl::TraceNothingToReduce(int n) {
  *QmkTraceStream << "@@@RdcPosn: Nothing to reduce: term_no=" << n << '\n';
}

void QmkParserImpl::SpreadReductionPosn(QmkTokenList** out, QmkTokenList** posns, QmkGrammarValue* values, int n,
                                        int first, QmkGrammarValue value) {
  std::ostream& trace = *QmkTraceStream;
  QmkTokenList* collected = posns[first];
  *out = collected;
  QmkExpr* rule = value.Node();
  int m = 0;
  if (rule) {
    m = QmkOperFixedOrderCount(rule->Oper());
    if (m < 0) m = rule->ArgCount();
  }
  for (int j = first; j < n; j++) {
    if (!posns[j]) continue;
    if (j != first) {
      collected->AppendList(*posns[j]);
      QmkReductionLists.Give(posns[j]);
    }
    posns[j] = nullptr;
    QmkExpr* term = values[j].Node();
    if (!rule || !term) continue;
    int i = -1, k = -1;
    bool deeper = false;
    QmkArgSlot* slot = FindTermSlot(rule, term, m, &i, &k, &deeper);
    if (!slot) {
      if (debugPosnTrace)
        trace << "@@@RdcPosn: "
              << VFormat("Cannot find term-expr %s[%d] which is %s", QmkOperName(rule->Oper()), j,
                         QmkOperName(term->Oper()))
              << '\n';
      continue;
    }
    slot->headTokens.AppendList(*collected);
    if (debugPosnTrace) {
      trace << (deeper ? "@@@RdcPosnII: " : "@@@RdcPosn: ") << QmkOperName(rule->Oper()) << '[' << i << ']';
      if (deeper) trace << '[' << k << ']';
      trace << " takes tokens from " << QmkOperName(term->Oper()) << " which is term #" << j << ": ";
      slot->headTokens.Print(trace);
      trace << '\n';
    }
  }
  if (rule) {
    rule->OwnTokens().AppendList(*collected);
    if (debugPosnTrace) {
      trace << "@@@RdcPosn: " << QmkOperName(rule->Oper()) << " TAIL takes remaining tokens: ";
      rule->OwnTokens().Print(trace);
      trace << '\n';
    }
  } else if (debugPosnTrace) {
    trace << "@@@RdcPosn: YYPOSN takes the remaining tokens: ";
    collected->Print(trace);
    trace << '\n';
  }
}

int QmkParserImpl::QmkCheckLevelNumber(QmkExpr* node) {
  const int64_t v = node->IntValue();
  if ((v >= 1 && v <= 49) || v == 66 || v == 77 || v == 78 || v == 88) return static_cast<int>(v);
  ParserError(MSG_ERR, QmkSrcPosnBegWalker(node),
              VFormat("Level number should be between 01 and 49, or 66, 77, 78, 88, not %s", node->Image().c_str()));
  return static_cast<int>(v);
}
