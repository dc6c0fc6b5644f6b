// Links: the cross references of the tree besides its parent/argument edges.
// A name use refers to its symbol-table element, a named-object use to its
// definition, a definition to its element; elements and definitions keep lists
// of the nodes that refer to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "qmk/vstring.h"

class QmkExpr;

// One reference: the node referred to (not owned; null while unresolved) and
// that node's index (-1 when none). Links built at run time carry -1; links
// read from the TIC form carry the index of their target until resolved.
struct QmkLink {
  QmkExpr* node = nullptr;
  int32_t index = -1;

  QmkLink() = default;
  QmkLink(QmkExpr* n, int32_t i) : node(n), index(i) {}

  // "Link(#", the index and "," unless it is -1, the node's address, ")".
  void Print(std::ostream& os) const;
};

// The shared link with no node and index -1 (handed out by reference where a
// node has no link; reset each time).
extern QmkLink QmkNullLink;

// Ordered list of links. Owns its cells, never the nodes. Appending and
// counting are constant time.
//
// Two indexes keep the list's operations from growing with its length, which
// matters for the element of a name with thousands of uses:
// - the cells whose node is a definition (NAMED_OBJ_DEF) are also chained
//   among themselves, in list order (FirstDef / NextDef), so that name
//   resolution visits only the definitions of an element;
// - a long list from which nodes are removed keeps a table from node to cell,
//   so that Remove does not scan the list (built on the first such Remove,
//   dropped as soon as a node is appended a second time).
// These follow every change made through the list's operations. A cell's node
// is changed only through SetNode (which drops the node table); Reindex then
// rebuilds the definition chain.
class QmkLinkList {
public:
  struct Cell {
    QmkExpr* node = nullptr;
    int32_t index = -1;
    Cell* next = nullptr;

    // From the block pools (qmk/block_pool.h), as nodes and tokens.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

  private:
    friend class QmkLinkList;
    Cell* prev_ = nullptr;
    Cell* nextDef_ = nullptr;  // chain of the definition cells
    Cell* prevDef_ = nullptr;
  };

  QmkLinkList() = default;
  QmkLinkList(const QmkLinkList& other);  // new cells, same nodes and indexes
  QmkLinkList& operator=(const QmkLinkList&) = delete;
  ~QmkLinkList() { Clear(); }

  void Clear();
  bool IsEmpty() const { return head_ == nullptr; }
  int Count() const { return count_; }
  Cell* First() const { return head_; }
  // The first cell whose node is a NAMED_OBJ_DEF, and the next such cell.
  Cell* FirstDef() const { return defHead_; }
  static Cell* NextDef(const Cell* c) { return c->nextDef_; }

  // Adds a last cell with the link's node and index; returns it.
  Cell* Append(const QmkLink& link);
  // Removes every cell whose node is the given node.
  void Remove(const QmkExpr* node);
  // The link in cell i (from 0); QmkNullLink past the end.
  QmkLink At(int i) const;
  // Moves the cells of the other list here, replacing this list's cells.
  void TakeFrom(QmkLinkList& other);
  // Makes the cell name another node. The definition chain is brought up to
  // date by Reindex, once all cells are set.
  void SetNode(Cell* c, QmkExpr* node);
  void Reindex();

  // "[", the links' debug forms separated by ",", "]".
  void Print(std::ostream& os) const;
  // "=" index ":" per cell, then "&". The index written is that of the node
  // referred to when the cell has one, so that a tree read back can resolve it.
  void PutTic(std::ostream& os) const;
  // Appends the cells read (indexes only, no nodes). 0, 59 or 60.
  int GetTic(std::istream& is, VString& error);

  // Walks one of the chains through the cells.
  template <Cell* Cell::*Next>
  class ChainIterator {
  public:
    explicit ChainIterator(Cell* c) : c_(c) {}
    Cell* operator*() const { return c_; }
    ChainIterator& operator++() {
      c_ = c_->*Next;
      return *this;
    }
    bool operator!=(const ChainIterator& o) const { return c_ != o.c_; }

  private:
    Cell* c_;
  };

  // for (QmkLinkList::Cell* c : list)
  using Iterator = ChainIterator<&Cell::next>;
  Iterator begin() const { return Iterator(head_); }
  Iterator end() const { return Iterator(nullptr); }

  // for (QmkLinkList::Cell* c : list.Defs()): the definition cells in order.
  class DefRange {
  public:
    using DefIterator = ChainIterator<&Cell::nextDef_>;
    explicit DefRange(Cell* first) : first_(first) {}
    DefIterator begin() const { return DefIterator(first_); }
    DefIterator end() const { return DefIterator(nullptr); }

  private:
    Cell* first_;
  };
  DefRange Defs() const { return DefRange(defHead_); }

private:
  class NodeTable;
  // Unlinks the cell from both chains and frees it.
  void Drop(Cell* c);
  // Appends the cell to the definition chain when its node is a definition.
  void ChainIfDef(Cell* c);
  void DropNodeTable();

  Cell* head_ = nullptr;
  Cell* tail_ = nullptr;
  Cell* defHead_ = nullptr;
  Cell* defTail_ = nullptr;
  int32_t count_ = 0;
  // Whether the node table may be built: false once a node was found twice.
  bool tableAllowed_ = true;
  NodeTable* table_ = nullptr;
};

// The shared empty list, returned where a node has no list.
extern QmkLinkList QmkEmptyLinkList;

// The index a link is written with in the TIC form: the target's node index
// when the link is resolved, else the index it carries.
int32_t QmkLinkTicIndex(const QmkExpr* node, int32_t index);
