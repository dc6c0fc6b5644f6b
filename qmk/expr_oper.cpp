// Operation nodes: slot storage, constructors, copy, the editing operations
// and the change of operation.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "qmk/expr.h"
#include "qmk/block_pool.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"

namespace {

void Notify(int event, QmkExpr* node, QmkExpr* child, int index) {
  if (QmkTreeHook) QmkTreeHook(event, node, child, index, QmkEmptyVString);
}

// Set while an "arg #%d is NULL." report is being delivered.
int gNullArgReportActive = 0;

}  // namespace

// ---------------------------------------------------------------------------
// Slot storage (gap buffer)

namespace {
// Slot arrays come from the block pools; their size is count + gap.
QmkArgSlot** NewSlotArray(uint32_t capacity) {
  return static_cast<QmkArgSlot**>(QmkPoolTake(capacity * sizeof(QmkArgSlot*)));
}
void FreeSlotArray(QmkArgSlot** slots, uint32_t capacity) {
  if (slots) QmkPoolGive(slots, capacity * sizeof(QmkArgSlot*));
}
}  // namespace

void QmkExprOper::MoveGap(uint32_t pos) {
  if (gapLen_ == 0) {
    gapPos_ = pos;
    return;
  }
  if (pos < gapPos_) {
    std::memmove(slots_ + pos + gapLen_, slots_ + pos, (gapPos_ - pos) * sizeof(QmkArgSlot*));
  } else if (pos > gapPos_) {
    std::memmove(slots_ + gapPos_, slots_ + gapPos_ + gapLen_, (pos - gapPos_) * sizeof(QmkArgSlot*));
  }
  gapPos_ = pos;
}

void QmkExprOper::OpenSlot(int i) {
  const uint32_t count = argCount_;
  const uint32_t pos = static_cast<uint32_t>(i);
  const bool gapAtEnd = gapLen_ > 0 && gapPos_ == count;
  if (pos == count && !gapAtEnd) {
    // Appending while the gap serves edits in the middle: the room behind
    // the last slot takes it, so that a list edited in one place and grown
    // at its end does not move the slots between the two for every slot.
    if (tailRoom_ == 0) {
      // Grow by doubling; the gap keeps its place, the new room goes behind.
      const uint32_t used = count + gapLen_;
      const uint32_t capacity = used < 2 ? 4 : used * 2;
      QmkArgSlot** grown = NewSlotArray(capacity);
      if (used) std::memcpy(grown, slots_, used * sizeof(QmkArgSlot*));
      FreeSlotArray(slots_, used);
      slots_ = grown;
      tailRoom_ = capacity - used;
    }
    slots_[count + gapLen_] = nullptr;
    tailRoom_--;
    argCount_ = count + 1;
    return;
  }
  if (gapLen_ == 0 && tailRoom_ > 0) {
    // The room behind the last slot becomes the gap.
    gapPos_ = count;
    gapLen_ = tailRoom_;
    tailRoom_ = 0;
  }
  if (gapLen_ == 0) {
    // Grow by doubling; the new room becomes the gap, at position i.
    uint32_t capacity = count < 2 ? 4 : count * 2;
    QmkArgSlot** grown = NewSlotArray(capacity);
    uint32_t room = capacity - count;
    if (pos) std::memcpy(grown, slots_, pos * sizeof(QmkArgSlot*));
    if (count > pos) std::memcpy(grown + pos + room, slots_ + pos, (count - pos) * sizeof(QmkArgSlot*));
    FreeSlotArray(slots_, count);
    slots_ = grown;
    gapPos_ = pos;
    gapLen_ = room;
  } else {
    MoveGap(pos);
  }
  slots_[gapPos_] = nullptr;
  gapPos_++;
  gapLen_--;
  argCount_ = count + 1;
}

void QmkExprOper::CloseSlot(int i) {
  const uint32_t pos = static_cast<uint32_t>(i);
  if (pos + 1 == argCount_ && gapLen_ > 0 && gapPos_ <= pos) {
    // The last slot stands behind the gap: it becomes room behind the list.
    tailRoom_++;
    argCount_--;
    return;
  }
  MoveGap(pos);
  gapLen_++;
  argCount_--;
}

void QmkExprOper::Truncate(int n) {
  MoveGap(argCount_);
  uint32_t keep = static_cast<uint32_t>(n);
  gapLen_ += argCount_ - keep + tailRoom_;
  tailRoom_ = 0;
  gapPos_ = keep;
  argCount_ = keep;
}

// ---------------------------------------------------------------------------
// Construction and deletion

QmkExprOper::QmkExprOper(int op) : QmkExpr(op, OperNodeTag{}) {
  int n = QmkOperArgCount(op);
  InitArgs(nullptr, n > 0 ? n : 0, 0);
  // Setting an empty fresh slot to null changes nothing unless it notifies
  // the hook or puts a null node there.
  if (QmkTreeHook || QmkNullNodeMode)
    for (int i = 0; i < ArgCount(); i++) SetArg(i, static_cast<QmkExpr*>(nullptr), -1, 0);
}

QmkExprOper::QmkExprOper(int op, QmkExpr* a1) : QmkExpr(op, OperNodeTag{}) {
  QmkExpr* args[] = {a1};
  InitArgs(args, 1, 1);
}

QmkExprOper::QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2) : QmkExpr(op, OperNodeTag{}) {
  QmkExpr* args[] = {a1, a2};
  InitArgs(args, 2, 1);
}

QmkExprOper::QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3) : QmkExpr(op, OperNodeTag{}) {
  QmkExpr* args[] = {a1, a2, a3};
  InitArgs(args, 3, 1);
}

QmkExprOper::QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3, QmkExpr* a4) : QmkExpr(op, OperNodeTag{}) {
  QmkExpr* args[] = {a1, a2, a3, a4};
  InitArgs(args, 4, 1);
}

QmkExprOper::QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3, QmkExpr* a4, QmkExpr* a5) : QmkExpr(op, OperNodeTag{}) {
  QmkExpr* args[] = {a1, a2, a3, a4, a5};
  InitArgs(args, 5, 1);
}

QmkExprOper::QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3, QmkExpr* a4, QmkExpr* a5, QmkExpr* a6)
    : QmkExpr(op, OperNodeTag{}) {
  QmkExpr* args[] = {a1, a2, a3, a4, a5, a6};
  InitArgs(args, 6, 1);
}

QmkExprOper::QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3, QmkExpr* a4, QmkExpr* a5, QmkExpr* a6,
                         QmkExpr* a7, QmkExpr* a8)
    : QmkExpr(op, OperNodeTag{}) {
  QmkExpr* args[] = {a1, a2, a3, a4, a5, a6, a7, a8};
  InitArgs(args, 8, 1);
}

QmkExprOper::QmkExprOper(int op, QmkExpr* const* args, int n) : QmkExpr(op, OperNodeTag{}) {
  InitArgs(nullptr, n > 0 ? n : 0, 1);
  if (args)
    for (int i = 0; i < ArgCount(); i++) SetArgNoDel(i, args[i]);
}

// Builds n empty slots; with check set reports a count that differs from the
// catalogue's; fills the slots with SetArg from args when given.
void QmkExprOper::InitArgs(QmkExpr* const* args, int n, int check) {
  if (n > 0) {
    slots_ = NewSlotArray(static_cast<uint32_t>(n));
    for (int i = 0; i < n; i++) slots_[i] = new QmkArgSlot;
  }
  argCount_ = static_cast<uint32_t>(n);
  gapPos_ = argCount_;
  gapLen_ = 0;
  if (check && !QmkOperIsList(Oper()) && n != QmkOperArgCount(Oper()))
    Error(MSG_SEVERE, "QmkExprOper::QmkExprOper", VFormat("bad arg_no, must be %d", QmkOperArgCount(Oper())));
  if (!args) return;
  if (QmkTreeHook || QmkNullNodeMode) {
    for (int i = 0; i < n; i++) SetArg(i, args[i], -1, 0);
    return;
  }
  // What SetArg does on a fresh empty slot without hook and null-node mode.
  for (int i = 0; i < n; i++)
    if (!RefuseAttached("QmkExprOper::SetArg", args[i])) Attach(i, args[i]);
}

QmkExprOper::QmkExprOper(const QmkExprOper& other, CloneTag)
    : QmkExpr(other), columnRegister(0) {
  argCount_ = 0;
  SetSubdivisions(other.SubdivLengths(), other.subdivCount_);
}

void QmkExprOper::CopySlotsFrom(const QmkExprOper& other) {
  int n = other.ArgCount();
  InitArgs(nullptr, n, 0);
  for (int i = 0; i < n; i++) {
    const QmkArgSlot* from = other.SlotAt(i);
    if (!from) continue;
    QmkArgSlot* to = SlotAt(i);
    // Most slots have no tokens in front: the fresh slot's empty list is
    // their copy.
    if (!from->headTokens.IsEmpty()) to->headTokens = QmkTokenList(from->headTokens);
    to->SetState(from->State());
    to->SetValue(from->Value());
    if (from->Arg()) SetArgNoDel(i, from->Arg()->Clone());
  }
}

QmkExpr* QmkExprOper::Clone() const {
  QmkExprOper* copy = new QmkExprOper(*this, CloneTag());
  copy->CopySlotsFrom(*this);
  if (Oper() == SYMBOL_TABLE_ELT_LIST) QmkSymTabNoteCopy(this, copy);
  return copy;
}

namespace {
// Detached operation nodes waiting to be deleted by the outermost deletion in
// progress, the next one last: deleting a tree takes no stack per level, and
// they go in the order the recursive deletion took (a node, then the
// subtrees of its arguments one by one). A leaf argument goes at once, with
// its parent: a node with links cuts them both ways as it goes, in any
// order. Never freed, so that deletions during static destruction find it.
std::vector<QmkExpr*>& DoomedNodes() {
  static std::vector<QmkExpr*>* doomed = new std::vector<QmkExpr*>;
  return *doomed;
}
bool gDeletingDoomed = false;

// Makes room for n more nodes on the doomed list, at least doubling it;
// false when the memory has run out (a destructor must not throw).
[[gnu::noinline, gnu::cold]] bool GrowDoomed(std::vector<QmkExpr*>& doomed, size_t n) noexcept {
  try {
    doomed.reserve(std::max(doomed.size() + n, doomed.capacity() * 2));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// For a node whose arguments no longer fit on the doomed list: deletes the
// slots [begin, end) and their (detached) arguments first to last, each argument's
// subtree (what its deletion puts on the list) before the next argument,
// which is the order the list gives.
[[gnu::noinline, gnu::cold]] void DeleteInOrderNow(std::vector<QmkExpr*>& doomed, QmkArgSlot** begin,
                                                   QmkArgSlot** end) noexcept {
  const bool outer = gDeletingDoomed;
  gDeletingDoomed = true;
  for (QmkArgSlot** p = begin; p != end; p++) {
    QmkArgSlot* slot = *p;
    if (!slot) continue;
    QmkExpr* arg = slot->Arg();
    delete slot;
    if (!arg) continue;
    const size_t mark = doomed.size();
    delete arg;
    while (doomed.size() > mark) {
      QmkExpr* next = doomed.back();
      doomed.pop_back();
      delete next;
    }
  }
  gDeletingDoomed = outer;
}
}  // namespace

QmkExprOper::~QmkExprOper() {
  DetachBeforeDelete();
  if (Oper() == SYMBOL_TABLE_ELT_LIST) QmkSymTabNoteGone(this);
  if (subdivCount_ > kInlineSubdivs) FreeSubdivHeap();
  std::vector<QmkExpr*>& doomed = DoomedNodes();
  // The slots stand in two runs of the gap buffer, [0, gapPos_) and the
  // positions behind the gap; they go from the last to the first. They and
  // their arguments are scattered over the pools: ask for all slots at once,
  // and for the next argument while this one is handed on.
  const uint32_t n = argCount_;
  const uint32_t frontCount = gapPos_ < n ? gapPos_ : n;
  QmkArgSlot** const front = slots_;
  QmkArgSlot** const back = slots_ + frontCount + gapLen_;
  QmkArgSlot** const backEnd = slots_ + n + gapLen_;
  for (QmkArgSlot** p = front; p != front + frontCount; p++) __builtin_prefetch(*p);
  for (QmkArgSlot** p = back; p != backEnd; p++) __builtin_prefetch(*p);
  auto dropRun = [&doomed](QmkArgSlot** begin, QmkArgSlot** end) {
    for (QmkArgSlot** p = end; p != begin;) {
      QmkArgSlot* slot = *--p;
      if (!slot) continue;
      if (p != begin)
        if (const QmkArgSlot* next = p[-1]) __builtin_prefetch(next->Arg());
      if (QmkExpr* arg = slot->Arg()) {
        arg->parent_ = nullptr;
        // A leaf has no arguments of its own: it goes at once, which asks
        // for no stack.
        if (arg->IsOperNode())
          doomed.push_back(arg);
        else
          delete arg;
      }
      delete slot;
    }
  };
  if (__builtin_expect(doomed.capacity() - doomed.size() >= n, 1) || GrowDoomed(doomed, n)) {
    if (n) {
      dropRun(back, backEnd);
      dropRun(front, front + frontCount);
    }
  } else {
    // The list cannot grow: the arguments go at once, in order.
    for (auto [from, to] : {std::pair{front, front + frontCount}, std::pair{back, backEnd}})
      for (QmkArgSlot** q = from; q != to; q++)
        if (*q && (*q)->Arg()) (*q)->Arg()->parent_ = nullptr;
    DeleteInOrderNow(doomed, front, front + frontCount);
    DeleteInOrderNow(doomed, back, backEnd);
  }
  FreeSlotArray(slots_, n + gapLen_ + tailRoom_);
  slots_ = nullptr;
  argCount_ = 0;
  if (gDeletingDoomed) return;
  gDeletingDoomed = true;
  while (!doomed.empty()) {
    QmkExpr* next = doomed.back();
    doomed.pop_back();
    delete next;
  }
  gDeletingDoomed = false;
}

void QmkExprOper::FreeSubdivHeap() {
  QmkPoolGive(subdivHeap_, subdivCount_ * sizeof(int16_t));
  subdivHeap_ = nullptr;
}

void QmkExprOper::SetSubdivisions(const int16_t* lengths, uint32_t count) {
  constexpr std::size_t kLength = sizeof(int16_t);
  if (subdivCount_ > kInlineSubdivs && subdivCount_ != count) FreeSubdivHeap();
  if (count > kInlineSubdivs && subdivCount_ != count)
    subdivHeap_ = static_cast<int16_t*>(QmkPoolTake(count * kLength));
  subdivCount_ = count;
  if (count) std::memcpy(count > kInlineSubdivs ? subdivHeap_ : subdivInline_, lengths, count * kLength);
}

// ---------------------------------------------------------------------------
// Accessors

QmkExpr* QmkExprOper::Args(int i) const {
  if (static_cast<uint32_t>(i) >= argCount_) {
    Error(MSG_SEVERE, "QmkExprOper::Args", VFormat("arg #%d is not available.", i));
    return nullptr;
  }
  QmkArgSlot* slot = SlotAt(i);
  QmkExpr* arg = slot ? slot->Arg() : nullptr;
  if (!arg && QmkNullNodeMode && !gNullArgReportActive) {
    gNullArgReportActive = 1;
    Error(MSG_SEVERE, "QmkExprOper::Args", VFormat("arg #%d is NULL.", i));
    gNullArgReportActive = 0;
  }
  return arg;
}

QmkArgSlot* QmkExprOper::ArgSlots(int i) const {
  if (static_cast<uint32_t>(i) >= argCount_) {
    Error(MSG_SEVERE, "QmkExprOper::Args", VFormat("arg #%d is not available.", i));
    return nullptr;
  }
  return SlotAt(i);
}

int QmkExprOper::FindArg(const QmkExpr* node) const {
  // Compares pointers only: callers may ask about a node that is gone.
  for (int i = 0; i < ArgCount(); i++) {
    const QmkArgSlot* slot = SlotAt(i);
    if ((slot ? slot->Arg() : nullptr) == node) return i;
  }
  return -1;
}

int QmkExprOper::FindArgNear(const QmkExpr* node, int near) const {
  // Compares pointers only, as FindArg; looks at near, then one place to
  // each side of it, two places, ..., so a node that moved d places is found
  // after about 2d comparisons.
  const int n = ArgCount();
  if (near < 0) near = 0;
  if (near >= n) near = n - 1;
  auto at = [&](int i) {
    const QmkArgSlot* slot = SlotAt(i);
    return (slot ? slot->Arg() : nullptr) == node;
  };
  for (int d = 0; near - d >= 0 || near + d < n; d++) {
    if (near + d < n && at(near + d)) return near + d;
    if (d > 0 && near - d >= 0 && at(near - d)) return near - d;
  }
  return -1;
}

void QmkExprOper::MergeSortedTail(int mid, bool (*less)(const QmkExpr*, const QmkExpr*)) {
  const int n = ArgCount();
  if (mid <= 0 || mid >= n) return;
  QmkTreeEdits++;
  // With the gap behind the last slot the slots stand in slots_[0, n).
  MoveGap(static_cast<uint32_t>(n));
  std::vector<QmkArgSlot*> tail(slots_ + mid, slots_ + n);
  // From the back: the greatest later argument goes behind the earlier
  // arguments not greater than it, which move up by the count of later
  // arguments still to place.
  int head = mid;  // earlier arguments [0, head) not yet moved
  int to = n;      // slots [to, n) are final
  for (int j = static_cast<int>(tail.size()) - 1; j >= 0; j--) {
    const QmkExpr* item = tail[static_cast<size_t>(j)]->Arg();
    int lo = 0, hi = head;
    while (lo < hi) {
      const int m = lo + (hi - lo) / 2;
      if (less(item, slots_[m]->Arg()))
        hi = m;
      else
        lo = m + 1;
    }
    const int moved = head - lo;
    to -= moved;
    if (moved) std::memmove(slots_ + to, slots_ + lo, static_cast<size_t>(moved) * sizeof(QmkArgSlot*));
    slots_[--to] = tail[static_cast<size_t>(j)];
    head = lo;
  }
  for (int i = head; i < n; i++) slots_[i]->Arg()->slotHint_ = i;
}

int QmkExprOper::IndexOfChild(const QmkExpr* child) const {
  const int n = ArgCount();
  const int hint = child->slotHint_;
  if (hint >= 0 && hint < n && SlotAt(hint) && SlotAt(hint)->Arg() == child) return hint;
  // Search outwards from where the child was last seen: after d insertions or
  // removals in front of it that costs about 2d steps. Its neighbours have most
  // likely moved by as much, so the hints of a window of that width around it
  // are brought up to date too: the next lookups among them are exact.
  const int found = FindArgNear(child, hint);
  if (found < 0) return -1;
  const int distance = hint < 0 ? n : (found > hint ? found - hint : hint - found);
  const int width = distance + 16;
  const int from = found > width ? found - width : 0;
  const int to = found + width < n ? found + width : n;
  for (int i = from; i < to; i++) {
    QmkArgSlot* slot = SlotAt(i);
    if (slot && slot->Arg()) slot->Arg()->slotHint_ = i;
  }
  return found;
}

// ---------------------------------------------------------------------------
// Editing

bool QmkExprOper::ReportAttached(const char* function, const QmkExpr* node) const {
  Error(MSG_SEVERE, function,
        VFormat("attaching node %s that has non-null parent.", QmkOperName(node->Oper())));
  return true;
}

bool QmkExprOper::ReportBadIndex(const char* function, int i) const {
  Error(MSG_SEVERE, function, VFormat("arg #%d is not available.", i));
  return false;
}

void QmkExprOper::Attach(int i, QmkExpr* node) {
  SlotAt(i)->SetArgPtr(node);
  if (node) {
    QmkTreeEdits++;
    node->parent_ = this;
    node->slotHint_ = i;
    uint32_t h = 1;
    uint64_t bits = QmkOperBit(node->Oper());
    if (node->IsOperNode()) {
      const QmkExprOper* oper = static_cast<const QmkExprOper*>(node);
      h += oper->height_;
      bits |= oper->opsUnder_;
    }
    RaiseHeight(h);
    AddOpsUnder(bits);
  }
}

void QmkExprOper::SetArg(int i, QmkExpr* node, int value, int state) {
  if (RefuseAttached("QmkExprOper::SetArg", node)) return;
  if (!CheckIndex("QmkExprOper::SetArg", i, ArgCount())) return;
  if (QmkArgSlot* empty = SlotAt(i); empty && !empty->Arg() && !QmkTreeHook && !QmkNullNodeMode &&
                                     Oper() != SYMBOL_TABLE_ELT_LIST) {
    // What DelArg does to a slot that holds nothing, with no hook to tell
    // and no null node to put: it counts an edit.
    QmkTreeEdits++;
  } else {
    delete DelArg(i, 0, 0);
  }
  if (!node && QmkNullNodeMode) node = new QmkNullExpr;
  Notify(QMK_TREE_SET_ARG, this, node, i);
  Attach(i, node);
  QmkArgSlot* slot = SlotAt(i);
  if (value >= 0) slot->SetValue(value);
  if (state != 0) slot->SetState(state);
}

void QmkExprOper::SetArgNoDel(int i, QmkExpr* node) {
  if (RefuseAttached("QmkExprOper::SetArgNoDel", node)) return;
  if (!CheckIndex("QmkExprOper::SetArgNoDel", i, ArgCount())) return;
  if (!node && QmkNullNodeMode) node = new QmkNullExpr;
  Notify(QMK_TREE_SET_ARG, this, node, i);
  if (!SlotAt(i)) SlotAt(i) = new QmkArgSlot;
  Attach(i, node);
}

void QmkExprOper::SetArg(int i, QmkArgSlot* slot) {
  if (!slot) return;
  if (RefuseAttached("QmkExprOper::SetArg", slot->Arg())) return;
  if (!CheckIndex("QmkExprOper::SetArg", i, ArgCount())) return;
  if (!slot->Arg() && QmkNullNodeMode) slot->SetArgPtr(new QmkNullExpr);
  delete DelArg(i, 0, 0);
  delete SlotAt(i);
  Notify(QMK_TREE_SET_ARG, this, slot->Arg(), i);
  SlotAt(i) = slot;
  Attach(i, slot->Arg());
}

void QmkExprOper::SetArgToList(int i, int listOp, QmkExpr* node) {
  if (!CheckIndex("QmkExprOper::SetArgToList", i, ArgCount())) return;
  QmkExpr* old = DelArg(i, 0, 1);
  SetArg(i, QmkListExpr(listOp, old, node), -1, 0);
}

void QmkExprOper::AddArg(QmkExpr* node) { InsArg(node, ArgCount()); }

void QmkExprOper::InsArg(QmkExpr* node, int i) {
  if (RefuseAttached("QmkExprOper::InsArg", node)) return;
  if (!CheckIndex("QmkExprOper::InsArg", i, ArgCount() + 1)) return;
  Notify(QMK_TREE_INS_SLOT, this, nullptr, i);
  OpenSlot(i);
  SlotAt(i) = new QmkArgSlot;
  SetArgNoDel(i, node);
}

void QmkExprOper::InsSibling(const char* function, QmkExpr* node, int offset) {
  QmkExpr* parent = nullptr;
  int i = FindMe(parent);
  if (i < 0) {
    Error(MSG_SEVERE, function, "no parent");
    return;
  }
  parent->InsArg(node, i + offset);
}

void QmkExprOper::InsSibBefore(QmkExpr* node) { InsSibling("QmkExprOper::InsSibBefore", node, 0); }

void QmkExprOper::InsSibAfter(QmkExpr* node) { InsSibling("QmkExprOper::InsSibAfter", node, 1); }

QmkExpr* QmkExprOper::DelArg(int i, int removeSlot, int putNullNode) {
  if (!CheckIndex("QmkExprOper::DelArg", i, ArgCount())) return nullptr;
  if (removeSlot < 0) removeSlot = QmkOperIsList(Oper());
  QmkTreeEdits++;
  if (Oper() == SYMBOL_TABLE_ELT_LIST) QmkSymTabRemovals++;
  QmkArgSlot* slot = SlotAt(i);
  QmkExpr* arg = slot ? slot->Arg() : nullptr;
  Notify(QMK_TREE_DEL_ARG, this, arg, i);
  if (removeSlot) {
    Notify(QMK_TREE_DEL_SLOT, this, nullptr, i);
    if (slot) slot->SetArgPtr(nullptr);
    delete slot;
    CloseSlot(i);
    if (Oper() == SYMBOL_TABLE_ELT_LIST) QmkSymTabNoteRemoval(this, i);
  } else {
    if (!slot) SlotAt(i) = new QmkArgSlot;
    Attach(i, putNullNode && QmkNullNodeMode ? new QmkNullExpr : nullptr);
  }
  if (arg) arg->parent_ = nullptr;
  return arg;
}

QmkArgSlot* QmkExprOper::DelArgSlot(int i, int removeSlot, int putNullNode) {
  if (!CheckIndex("QmkExprOper::DelArgSlot", i, ArgCount())) return nullptr;
  if (removeSlot < 0) removeSlot = QmkOperIsList(Oper());
  QmkTreeEdits++;
  if (Oper() == SYMBOL_TABLE_ELT_LIST) QmkSymTabRemovals++;
  QmkArgSlot* slot = SlotAt(i);
  if (removeSlot) {
    CloseSlot(i);
    if (Oper() == SYMBOL_TABLE_ELT_LIST) QmkSymTabNoteRemoval(this, i);
  } else if (putNullNode) {
    SlotAt(i) = new QmkArgSlot;
    Attach(i, QmkNullNodeMode ? new QmkNullExpr : nullptr);
  } else {
    // Left without a record; only SetOper does this, and lowers the count.
    SlotAt(i) = nullptr;
  }
  if (slot && slot->Arg()) slot->Arg()->parent_ = nullptr;
  return slot;
}

// ---------------------------------------------------------------------------
// Change of operation

void QmkExprOper::SetOper(int op, int resetFromSrc, int allowShrink) {
  static const char* const kFn = "QmkExprOper::SetOper";
  int n = ArgCount();
  int m = QmkOperArgCount(op);
  const char* name = QmkOperName(op);
  if (QmkOperIsList(op) != QmkOperIsList(Oper()))
    Error(MSG_SEVERE, kFn, VFormat("setting to %s: changing the List/Positional kind of oper", name));
  if (!QmkOperIsList(op) && m != n) {
    if (!allowShrink) {
      Error(MSG_SEVERE, kFn, VFormat("setting oper to %s: new arg_no %d is not equal to old arg_no", name, m));
    } else if (m < n) {
      for (int i = (m > 0 ? m : 0); i < n; i++) {
        QmkExpr* arg = SlotAt(i) ? SlotAt(i)->Arg() : nullptr;
        if (arg && arg->Oper() != NULL_NODE)
          Error(MSG_SEVERE, kFn, VFormat("shrinking oper to %s: arg #%d is not NULL", name, i));
        QmkArgSlot* slot = DelArgSlot(i, 0, 0);
        if (slot) delete slot->Arg();
        delete slot;
      }
      Truncate(m > 0 ? m : 0);
    } else {
      Error(MSG_SEVERE, kFn, "Growing nodes not allowed");
    }
  }
  word_ = (word_ & ~kOperMask) | (static_cast<uint32_t>(op) & kOperMask);
  if (parent_) static_cast<QmkExprOper*>(parent_)->AddOpsUnder(QmkOperBit(Oper()));
  QmkTreeEdits++;
  if (resetFromSrc) ResetFromSrcWalker(this);
}

// ---------------------------------------------------------------------------
// Lists and null arguments

QmkExpr* QmkListExpr(int op, QmkExpr* a, QmkExpr* b) {
  if (!QmkOperIsList(op))
    QmkMessageHook(MSG_SEVERE, QmkSrcPosnBegWalker(a),
                   VFormat("QmkListExpr: oper %s is not a list oper", QmkOperName(op)));
  bool aAbsent = !a || a->Oper() == NULL_NODE;
  bool bAbsent = !b || b->Oper() == NULL_NODE;
  if (aAbsent) {
    if (!b) return a;
    if (bAbsent) {
      delete b;
      return a;
    }
    delete a;
    return b->Oper() == op ? b : new QmkExprOper(op, b);
  }
  if (bAbsent) {
    delete b;
    return a->Oper() == op ? a : new QmkExprOper(op, a);
  }
  if (a->Oper() == op && b->Oper() == op) {
    while (b->ArgCount() > 0) {
      QmkArgSlot* slot = b->DelArgSlot(0, 1, 0);
      QmkExpr* arg = slot->Arg();
      slot->SetArgPtr(nullptr);
      a->AddArg(arg);
      a->ArgSlots(a->ArgCount() - 1)->headTokens.AppendList(slot->headTokens);
      delete slot;
    }
    delete b;
    return a;
  }
  if (a->Oper() == op) {
    a->AddArg(b);
    return a;
  }
  if (b->Oper() == op) {
    b->InsArg(a, 0);
    return b;
  }
  return new QmkExprOper(op, a, b);
}

namespace {

void FillNullArgsOfNode(QmkExpr* node) {
  for (int i = 0; i < node->ArgCount(); i++) {
    QmkArgSlot* slot = node->SlotInRange(i);
    if (slot && !slot->Arg()) node->SetArg(i, new QmkNullExpr, -1, 0);
  }
}

// The walk below without the walker: a node's slots are filled before its
// arguments are visited, so the new nodes come in the same order. The new
// null nodes have no arguments and need no visit.
void FillNullArgsIn(QmkExpr* node) {
  if (node->ArgCount() == 0) return;  // a leaf (only operation nodes have arguments)
  static_cast<QmkExprOper*>(node)->FillEmptySlots();
  for (int i = 0; i < node->ArgCount(); i++)
    if (QmkArgSlot* slot = node->SlotInRange(i); slot && slot->Arg()) FillNullArgsIn(slot->Arg());
}

}  // namespace

void QmkExprOper::FillEmptySlots() {
  if (QmkTreeHook || QmkNullNodeMode || Oper() == SYMBOL_TABLE_ELT_LIST) {
    FillNullArgsOfNode(this);
    return;
  }
  // What SetArg does with a fresh null node on an empty slot when no hook
  // is told: two edits counted, the node attached. The height and the
  // operation summary it raises are raised once for all of them.
  uint64_t bits = 0;
  for (int i = 0; i < ArgCount(); i++) {
    QmkArgSlot* slot = SlotAt(i);
    if (!slot || slot->Arg()) continue;
    QmkExpr* null = new QmkNullExpr;
    QmkTreeEdits += 2;
    slot->SetArgPtr(null);
    null->parent_ = this;
    null->slotHint_ = i;
    bits = null->OpsBelow();
  }
  if (!bits) return;
  RaiseHeight(1);
  AddOpsUnder(bits);
}

void QmkFillNullArgs(QmkExpr*& root) {
  if (!root) {
    root = new QmkNullExpr;
    return;
  }
  // The walk's trace lines and null-argument reports need the walk itself.
  if (!QmkWalkerTrace && !QmkNullNodeMode) {
    FillNullArgsIn(root);
    return;
  }
  WalkTheTree(root, nullptr, [](QmkExpr* node, void*) {
    FillNullArgsOfNode(node);
    return int(QMK_WALK_CONTINUE);
  });
}
