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

// Every reduction hands the driver a new list and takes the lists of its
// terms, which it leaves empty: a few of those are kept and handed out again,
// which saves a free and an allocation of cold memory per reduction. An empty
// list is the same as a new one; anyone may delete one handed out.
constexpr int kSpareLists = 32;
QmkTokenList* gSpareLists[kSpareLists];
int gSpareCount = 0;

QmkTokenList* NewReductionList() { return gSpareCount > 0 ? gSpareLists[--gSpareCount] : new QmkTokenList; }

// Takes an emptied list (or null).
inline void DropReductionList(QmkTokenList* list) {
  if (!list) return;
  if (gSpareCount < kSpareLists)
    gSpareLists[gSpareCount++] = list;
  else
    delete list;
}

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

void QmkFreeSpareReductionLists() {
  while (gSpareCount > 0) delete gSpareLists[--gSpareCount];
}

void QmkParserImpl::RdcPosn(QmkTokenList** out, QmkTokenList** posns, QmkGrammarValue* values, int n, int /*depth*/,
                            int /*lookahead*/, QmkTokenList** /*lookaheadPosn*/, QmkGrammarValue value) {
  std::ostream& trace = *QmkTraceStream;
  if (QmkParserSkipPosn) {
    *out = NewReductionList();
    QmkParserSkipPosn = 0;
    if (debugPosnTrace) trace << "@@@RdcPosn: error -- no reduce\n";
    return;
  }
  // The first term with a list: its list is the reduction's, as an empty one
  // taken afresh would be (the tokens in it come first anyway).
  int first = 0;
  while (first < n && !posns[first]) first++;
  int full = first;
  while (full < n && (!posns[full] || posns[full]->IsEmpty())) full++;
  if (full == n) {
    // Nothing to distribute: the terms' lists are all empty.
    QmkTokenList* collected = first < n ? posns[first] : NewReductionList();
    *out = collected;
    for (int j = first; j < n; j++) {
      if (j != first) DropReductionList(posns[j]);
      posns[j] = nullptr;
    }
    if (debugPosnTrace) trace << "@@@RdcPosn: Nothing to reduce: term_no=" << n << '\n';
    return;
  }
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
      DropReductionList(posns[j]);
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
