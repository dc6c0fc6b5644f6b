/*
 * Keeps ordered lists of node references with two side indexes: a second chain through the cells
 * whose node is a NAMED_OBJ_DEF, and a hash table from node to cell for long lists. Append and
 * Drop update the chains, while SetNode leaves the definition chain stale until Reindex. The table
 * exists only while no non-null node occurs twice; otherwise Remove scans. PutTic writes node
 * indexes in place of addresses, and GetTic reads them back as cells without nodes.
 */
#include "qmk/link.h"

#include <istream>
#include <ostream>
#include <unordered_map>

#include "qmk/block_pool.h"
#include "qmk/expr.h"
#include "qmk/tic.h"

QmkLink QmkNullLink;
QmkLinkList QmkEmptyLinkList;

int32_t QmkLinkTicIndex(const QmkExpr* node, int32_t index) { return node ? node->NodeIndex() : index; }

void QmkLink::Print(std::ostream& os) const {
  os << "Link(#";
  if (index != -1) os << index << ',';
  os << static_cast<const void*>(node) << ')';
}

// ---------------------------------------------------------------------------
// QmkLinkList

namespace {
// Lists shorter than this are scanned by Remove; longer ones get a node table.
constexpr int32_t kNodeTableMinCount = 32;

bool IsDefNode(const QmkExpr* node) { return node && node->Oper() == NAMED_OBJ_DEF; }
}  // namespace

// Node to its one cell, for lists in which no node occurs twice.
class QmkLinkList::NodeTable : public std::unordered_map<const QmkExpr*, Cell*> {};

static_assert(QmkPoolFits<QmkLinkList::Cell>);

void* QmkLinkList::Cell::operator new(std::size_t size) { return QmkPoolTake(size); }
void QmkLinkList::Cell::operator delete(void* p, std::size_t size) { QmkPoolGive(p, size); }

QmkLinkList::QmkLinkList(const QmkLinkList& other) {
  for (Cell* c = other.head_; c; c = c->next) Append(QmkLink(c->node, c->index));
}

void QmkLinkList::DropNodeTable() {
  delete table_;
  table_ = nullptr;
}

void QmkLinkList::Clear() {
  while (head_) {
    Cell* next = head_->next;
    delete head_;
    head_ = next;
  }
  tail_ = defHead_ = defTail_ = nullptr;
  count_ = 0;
  DropNodeTable();
  tableAllowed_ = true;
}

namespace {
using Cell = QmkLinkList::Cell;

// Appends a cell to one doubly linked chain through the cells.
void Chain(Cell* c, Cell* Cell::*next, Cell* Cell::*prev, Cell*& head, Cell*& tail) {
  c->*next = nullptr;
  c->*prev = tail;
  if (tail)
    tail->*next = c;
  else
    head = c;
  tail = c;
}

// Takes a cell out of one doubly linked chain through the cells.
void Unchain(Cell* c, Cell* Cell::*next, Cell* Cell::*prev, Cell*& head, Cell*& tail) {
  if (c->*prev)
    (c->*prev)->*next = c->*next;
  else
    head = c->*next;
  if (c->*next)
    (c->*next)->*prev = c->*prev;
  else
    tail = c->*prev;
}
}  // namespace

// Old chain pointers are cleared first, since Reindex calls this on cells that may still carry
// them.
void QmkLinkList::ChainIfDef(Cell* c) {
  c->nextDef_ = nullptr;
  c->prevDef_ = nullptr;
  if (IsDefNode(c->node)) Chain(c, &Cell::nextDef_, &Cell::prevDef_, defHead_, defTail_);
}

QmkLinkList::Cell* QmkLinkList::Append(const QmkLink& link) {
  Cell* c = new Cell;
  c->node = link.node;
  c->index = link.index;
  Chain(c, &Cell::next, &Cell::prev_, head_, tail_);
  count_++;
  ChainIfDef(c);
  // Null nodes stay out of the table, because many unresolved cells may share null.
  if (table_ && c->node && !table_->emplace(c->node, c).second) {
    // The node now occurs twice: Remove scans from here on.
    DropNodeTable();
    tableAllowed_ = false;
  }
  return c;
}

void QmkLinkList::Drop(Cell* c) {
  Unchain(c, &Cell::next, &Cell::prev_, head_, tail_);
  // The first definition cell has no predecessor, hence the second test. Chain membership decides,
  // not the node, because Unchain on a cell outside the chain would set its head and tail to null.
  if (c->prevDef_ || defHead_ == c) Unchain(c, &Cell::nextDef_, &Cell::prevDef_, defHead_, defTail_);
  count_--;
  delete c;
}

void QmkLinkList::Remove(const QmkExpr* node) {
  // A list of 31 cells is scanned, one of 32 is indexed. A null node is always looked for by
  // scanning, and every cell without a node goes.
  if (node && !table_ && tableAllowed_ && count_ >= kNodeTableMinCount) {
    // Long list: index it once instead of scanning it on every removal.
    table_ = new NodeTable;
    table_->reserve(static_cast<std::size_t>(count_));
    for (Cell* c = head_; c; c = c->next)
      if (c->node && !table_->emplace(c->node, c).second) {
        DropNodeTable();
        // Stops later removals from building the table in vain; Clear, SetNode or Reindex allows
        // it again.
        tableAllowed_ = false;
        break;
      }
  }
  if (node && table_) {
    // No node occurs twice, so the table's cell is the only one.
    auto it = table_->find(node);
    if (it == table_->end()) return;
    Cell* c = it->second;
    // Erased before Drop frees the cell, so the table keeps no pointer to freed memory.
    table_->erase(it);
    Drop(c);
    return;
  }
  for (Cell* c = head_; c;) {
    Cell* next = c->next;
    if (c->node == node) Drop(c);
    c = next;
  }
}

QmkLink QmkLinkList::At(int i) const {
  if (i < 0) return QmkNullLink;
  for (Cell* c = head_; c; c = c->next)
    if (i-- == 0) return QmkLink(c->node, c->index);
  return QmkNullLink;
}

void QmkLinkList::TakeFrom(QmkLinkList& other) {
  // Clear would destroy the very cells to be taken.
  if (&other == this) return;
  Clear();
  head_ = other.head_;
  tail_ = other.tail_;
  defHead_ = other.defHead_;
  defTail_ = other.defTail_;
  count_ = other.count_;
  table_ = other.table_;
  tableAllowed_ = other.tableAllowed_;
  // The other list must forget the cells, or both destructors would delete them.
  other.head_ = other.tail_ = other.defHead_ = other.defTail_ = nullptr;
  other.count_ = 0;
  other.table_ = nullptr;
  other.tableAllowed_ = true;
}

void QmkLinkList::SetNode(Cell* c, QmkExpr* node) {
  c->node = node;
  // The table is built again when a removal needs it.
  DropNodeTable();
  tableAllowed_ = true;
}

void QmkLinkList::Reindex() {
  defHead_ = defTail_ = nullptr;
  for (Cell* c = head_; c; c = c->next) ChainIfDef(c);
  DropNodeTable();
  tableAllowed_ = true;
}

void QmkLinkList::Print(std::ostream& os) const {
  os << '[';
  for (Cell* c = head_; c; c = c->next) {
    if (c != head_) os << ',';
    QmkLink(c->node, c->index).Print(os);
  }
  os << ']';
}

void QmkLinkList::PutTic(std::ostream& os) const {
  // Cells with indexes 12 and 15 give "=12:=15:&".
  for (Cell* c = head_; c; c = c->next) os << '=' << QmkLinkTicIndex(c->node, c->index) << ':';
  os << '&';
}

// Cells read before an error stay in the list. End of input also fails, as it is neither '=' nor
// '&'.
int QmkLinkList::GetTic(std::istream& is, VString& error) {
  int c = is.get();
  while (c == '=') {
    int index = 0;
    int rc = GetTicIntNo(is, index, 1, ':', error);
    if (rc) return rc;
    Append(QmkLink(nullptr, index));
    c = is.get();
  }
  if (c == '&') return 0;
  error = "QmkLinkList::GetTic: bad list finisher";
  return QMK_TIC_BAD_CHAR;
}
