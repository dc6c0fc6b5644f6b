// Links: the cross references of the tree besides its parent/argument edges.
// A name use refers to its symbol-table element, a named-object use to its
// definition, a definition to its element; elements and definitions keep lists
// of the nodes that refer to them.
#pragma once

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

// Ordered list of links. Owns its cells, never the nodes. Appending is
// constant time.
class QmkLinkList {
public:
  struct Cell {
    QmkExpr* node = nullptr;
    int32_t index = -1;
    Cell* next = nullptr;
  };

  QmkLinkList() = default;
  QmkLinkList(const QmkLinkList& other);  // new cells, same nodes and indexes
  QmkLinkList& operator=(const QmkLinkList&) = delete;
  ~QmkLinkList() { Clear(); }

  void Clear();
  bool IsEmpty() const { return head_ == nullptr; }
  int Count() const;
  Cell* First() const { return head_; }

  // Adds a last cell with the link's node and index; returns it.
  Cell* Append(const QmkLink& link);
  // Removes every cell whose node is the given node.
  void Remove(const QmkExpr* node);
  // The link in cell i (from 0); QmkNullLink past the end.
  QmkLink At(int i) const;
  // Moves the cells of the other list here, replacing this list's cells.
  void TakeFrom(QmkLinkList& other);

  // "[", the links' debug forms separated by ",", "]".
  void Print(std::ostream& os) const;
  // "=" index ":" per cell, then "&". The index written is that of the node
  // referred to when the cell has one, so that a tree read back can resolve it.
  void PutTic(std::ostream& os) const;
  // Appends the cells read (indexes only, no nodes). 0, 59 or 60.
  int GetTic(std::istream& is, VString& error);

  // for (QmkLinkList::Cell* c : list)
  class Iterator {
  public:
    explicit Iterator(Cell* c) : c_(c) {}
    Cell* operator*() const { return c_; }
    Iterator& operator++() {
      c_ = c_->next;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return c_ != o.c_; }

  private:
    Cell* c_;
  };
  Iterator begin() const { return Iterator(head_); }
  Iterator end() const { return Iterator(nullptr); }

private:
  Cell* head_ = nullptr;
  Cell* tail_ = nullptr;
};

// The shared empty list, returned where a node has no list.
extern QmkLinkList QmkEmptyLinkList;

// The index a link is written with in the TIC form: the target's node index
// when the link is resolved, else the index it carries.
int32_t QmkLinkTicIndex(const QmkExpr* node, int32_t index);
