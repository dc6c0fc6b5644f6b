// The print order of a node's slots, and the source ranges and space tokens
// that the source printer needs, computed once on every parsed tree.
#include "qmk/parser/slot_posn.h"

#include <algorithm>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/parser/parser_impl.h"

namespace {

struct Candidate {
  QmkSlotOrderEntry entry;
  bool placed;
};

void SetError(VString* error, const VString& text) {
  if (error && error->IsEmpty()) *error = text;
}

bool IsReal(const QmkTxtPosn& p) { return p.IsSet() && !p.IsInfinite(); }

void Fold(QmkTxtPosnRange& acc, const QmkTxtPosnRange& r) {
  if (r.begin.IsSet() && !acc.begin.IsSet()) acc.begin = r.begin;
  if (r.end.IsSet()) acc.end = r.end;
}

// The error of a clause of the fixed part whose number v is out of turn.
[[gnu::noinline, gnu::cold]] bool FixedClauseOutOfTurn(int v, int op, int argIx, int next, VString* error) {
  SetError(error, VFormat("SourcePrint: bad order of fixed clauses in %s: clause '%s' has index %d instead of %d",
                          QmkOperName(op), QmkArgSlotName(op, argIx).c_str(), v, next));
  return false;
}

// The clause numbers of the fixed part must count up from 0 (unnumbered
// slots aside): checks the next slot of it; false (and the error) when its
// number is out of turn. A clause in turn is answered in line.
inline bool CheckFixedClause(const QmkArgSlot* slot, int op, int argIx, int& next, VString* error) {
  const int v = slot->Value();
  if (v == -1) return true;
  if (v == next) {
    next++;
    return true;
  }
  return FixedClauseOutOfTurn(v, op, argIx, next, error);
}

}  // namespace

namespace {

// SetFromSrcWalker's change on one node: the node and its slots come from the
// source. Its two halves, for the loops that visit the slots anyway.
void MarkFromSrc(QmkExpr* node) { SetFromSrcWalker(node, nullptr, nullptr); }
void MarkOriginFromSrc(QmkExpr* node) { QmkMarkOriginFromSrc(node); }
void MarkSlotFromSrc(QmkArgSlot* slot) {
  if (slot && slot->State() == 0) slot->SetState(1);
}

void MarkSubtreeFromSrc(QmkExpr* node) {
  MarkFromSrc(node);
  for (int i = 0; i < node->ArgCount(); i++) {
    QmkArgSlot* slot = node->SlotInRange(i);
    if (slot && slot->Arg()) MarkSubtreeFromSrc(slot->Arg());
  }
}

// Scratch of the order builder, reused by every call; BuildOrder appends the
// order to out and does not call itself, so one list serves all.
std::vector<Candidate> gCandidates;
std::vector<int> gNumbered;

// Marks the slot with mark set; true when it is a computed slot, which takes
// no place in the order (its subtree is marked as a whole). Asked of every
// slot of the tree, in line.
template <bool mark>
[[gnu::always_inline]] inline bool MarkedComputedSlot(QmkArgSlot* slot, int op, int i) {
  if (mark) MarkSlotFromSrc(slot);
  if (!QmkArgSlotIsComputed(op, i)) return false;
  if (mark && slot && slot->Arg()) MarkSubtreeFromSrc(slot->Arg());
  return true;
}

// Appends the print order of the node's slots to out; the result and error
// as for SourcePrintOrderArgs. With mark set, it also marks as from the
// source what the ordered walk does not reach below the node: its slots, the
// subtrees of computed slots and the lists spread into the node (the node
// itself is the caller's).
template <bool mark>
int BuildOrder(QmkExpr* node, std::vector<QmkSlotOrderEntry>& out, VString* error) {
  const int n = node->ArgCount();
  if (n == 0) return 0;
  const int op = node->Oper();
  int fixed = QmkOperFixedOrderCount(op);
  if (fixed < 0) fixed = n;

  // Every slot in the fixed part (most operations): the slots keep their
  // places and only their clause numbers are checked, as below, without the
  // candidate list.
  if (fixed >= n) {
    int next = 0;
    int result = 0;
    for (int i = 0; i < n; i++) {
      QmkArgSlot* slot = node->SlotInRange(i);
      if (MarkedComputedSlot<mark>(slot, op, i)) continue;
      out.push_back({slot, node, i});
      if (!CheckFixedClause(slot, op, i, next, error)) result = 51;
    }
    return result;
  }

  std::vector<Candidate>& candidates = gCandidates;
  candidates.clear();
  for (int i = 0; i < n; i++) {
    QmkArgSlot* slot = node->SlotInRange(i);
    if (MarkedComputedSlot<mark>(slot, op, i)) continue;
    QmkExpr* arg = slot->Arg();
    if (i >= fixed && arg && QmkOperIsList(arg->Oper())) {
      if (mark) MarkOriginFromSrc(arg);
      for (int k = 0; k < arg->ArgCount(); k++) {
        QmkArgSlot* item = arg->SlotInRange(k);
        if (mark) MarkSlotFromSrc(item);
        candidates.push_back({{item, k == 0 ? node : arg, k == 0 ? i : k}, false});
      }
      continue;
    }
    candidates.push_back({{slot, node, i}, false});
  }
  const int total = static_cast<int>(candidates.size());
  int placed = 0;
  int result = 0;
  auto place = [&](Candidate& c) {
    out.push_back(c.entry);
    c.placed = true;
    placed++;
  };

  // The fixed part keeps its place; its clause numbers must count up from 0.
  int next = 0;
  const int fixedPart = std::min(fixed, total);
  for (int j = 0; j < fixedPart; j++) {
    Candidate& c = candidates[static_cast<size_t>(j)];
    place(c);
    if (!CheckFixedClause(c.entry.slot, op, c.entry.argIx, next, error)) result = 51;
  }

  // The clauses by their numbers from there on, the first of each number;
  // then the unnumbered ones.
  std::vector<int>& numbered = gNumbered;
  numbered.clear();
  for (int j = fixedPart; j < total; j++)
    if (candidates[static_cast<size_t>(j)].entry.slot->Value() >= next) numbered.push_back(j);
  const auto byValue = [&](int a, int b) {
    return candidates[static_cast<size_t>(a)].entry.slot->Value() < candidates[static_cast<size_t>(b)].entry.slot->Value();
  };
  // Clauses mostly stand in their number order already; a stable sort leaves
  // such a sequence as it is, and skipping it saves its scratch buffer.
  if (!std::is_sorted(numbered.begin(), numbered.end(), byValue))
    std::stable_sort(numbered.begin(), numbered.end(), byValue);
  int lastValue = -1;
  for (int j : numbered) {
    Candidate& c = candidates[static_cast<size_t>(j)];
    if (c.entry.slot->Value() == lastValue) continue;
    lastValue = c.entry.slot->Value();
    place(c);
  }
  for (int j = fixedPart; j < total; j++) {
    Candidate& c = candidates[static_cast<size_t>(j)];
    if (!c.placed && c.entry.slot->Value() == -1) place(c);
  }

  if (placed < total) {
    SetError(error, VFormat("SourcePrint: all_arg_no (%d) != ord_arg_no (%d)", total, placed));
    result = 51;
  }
  return result;
}

// The print orders of the nodes being visited, innermost last, with the
// range of each entry's argument.
std::vector<QmkSlotOrderEntry> gOrders;
// The two range lists only grow: every call writes the entries of its own
// part before reading them, and the calls it makes use the part after it.
std::vector<QmkTxtPosnRange> gRanges;
std::vector<QmkTxtPosnRange> gHeadRanges;  // the range of each entry's head tokens

}  // namespace

[[gnu::noinline]] int SourcePrintOrderArgs(QmkExpr* node, QmkSlotOrderEntry** order, int* count, VString* error) {
  std::vector<QmkSlotOrderEntry> entries;
  const int result = BuildOrder<false>(node, entries, error);
  *count = static_cast<int>(entries.size());
  *order = nullptr;
  if (!entries.empty()) {
    *order = new QmkSlotOrderEntry[entries.size()];
    std::copy(entries.begin(), entries.end(), *order);
  }
  return result;
}

namespace {

// A node without arguments covers its own tokens and gets no space token:
// their range is the node's (a list's range holds only set positions, so
// folding it into nothing gives it back). The walk takes such a node in line.
template <bool mark>
QmkTxtPosnRange LeafPosn(QmkExpr* node) {
  if (mark) MarkOriginFromSrc(node);
  return node->OwnTokens().PosnRange();
}

// With mark set, also does what SetFromSrcWalker does, on every node of the
// subtree. The marks only change origin and slot states, which the position
// pass neither reads nor changes, and marking twice is marking once; so every
// node the ordered walk does not reach (a symbol table, computed slots, the
// lists spread into their parent, and on a bad order the whole subtree) is
// simply marked by a plain walk of its own, or by the order builder's loop.
template <bool mark>
QmkTxtPosnRange SlotPosnWalk(QmkExpr* node) {
  QmkTxtPosnRange acc;
  if (node->Oper() == SYMBOL_TABLE_ELT_LIST) {
    if (mark) MarkSubtreeFromSrc(node);
    return acc;
  }
  if (node->ArgCount() == 0) return LeafPosn<mark>(node);
  if (mark) MarkOriginFromSrc(node);
  const size_t base = gOrders.size();
  {
    VString error;
    if (BuildOrder<mark>(node, gOrders, &error) != 0) {
      if (mark) MarkSubtreeFromSrc(node);
      QmkParserImpl::ParserError(MSG_WARN, QmkSrcPosnBegWalker(node), error);
    }
  }
  const size_t end = gOrders.size();
  if (gRanges.size() < end) {
    gRanges.resize(end);
    gHeadRanges.resize(end);
  }
  for (size_t j = base; j < end; j++) {
    QmkArgSlot* slot = gOrders[j].slot;
    // Folding a list's range is folding its tokens one by one; the range is
    // kept for the second loop (the arguments' walks leave this list alone).
    const QmkTxtPosnRange own = slot->headTokens.PosnRange();
    gHeadRanges[j] = own;
    Fold(acc, own);
    if (QmkExpr* arg = slot->Arg()) {
      const QmkTxtPosnRange r = arg->ArgCount() == 0 && arg->Oper() != SYMBOL_TABLE_ELT_LIST
                                    ? LeafPosn<mark>(arg)
                                    : SlotPosnWalk<mark>(arg);
      gRanges[j] = r;
      Fold(acc, r);
    } else {
      gRanges[j] = QmkTxtPosnRange();
    }
  }
  Fold(acc, node->OwnTokens().PosnRange());
  QmkTxtPosn p;
  for (size_t j = base; j < end; j++) {
    QmkArgSlot* slot = gOrders[j].slot;
    const QmkTxtPosnRange r = gRanges[j];
    const QmkTxtPosnRange own = gHeadRanges[j];
    if (own.end.IsSet()) p = own.end;
    if (IsReal(p) && IsReal(r.begin) && p != r.begin)
      slot->headTokens.Append(new QmkToken(SEP_SPACE, VString(), QmkTxtPosnRange(p, r.begin)));
    if (r.end.IsSet()) p = r.end;
  }
  gOrders.resize(base);
  return acc;
}

}  // namespace

QmkTxtPosnRange SetSlotPosnOper(QmkExpr* node) { return SlotPosnWalk<false>(node); }

void SetSlotPosn(QmkExpr* root) {
  gOrders.clear();
  gRanges.clear();
  gHeadRanges.clear();
  if (root) SetSlotPosnOper(root);
}

void SetSlotPosnFromSrc(QmkExpr* root) {
  gOrders.clear();
  gRanges.clear();
  gHeadRanges.clear();
  if (root) SlotPosnWalk<true>(root);
}
