#include "qmk/link.h"

#include <istream>
#include <ostream>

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

QmkLinkList::QmkLinkList(const QmkLinkList& other) {
  for (Cell* c = other.head_; c; c = c->next) Append(QmkLink(c->node, c->index));
}

void QmkLinkList::Clear() {
  while (head_) {
    Cell* next = head_->next;
    delete head_;
    head_ = next;
  }
  tail_ = nullptr;
}

int QmkLinkList::Count() const {
  int n = 0;
  for (Cell* c = head_; c; c = c->next) n++;
  return n;
}

QmkLinkList::Cell* QmkLinkList::Append(const QmkLink& link) {
  Cell* c = new Cell;
  c->node = link.node;
  c->index = link.index;
  if (tail_)
    tail_->next = c;
  else
    head_ = c;
  tail_ = c;
  return c;
}

void QmkLinkList::Remove(const QmkExpr* node) {
  Cell** at = &head_;
  Cell* last = nullptr;
  while (Cell* c = *at) {
    if (c->node == node) {
      *at = c->next;
      delete c;
    } else {
      last = c;
      at = &c->next;
    }
  }
  tail_ = last;
}

QmkLink QmkLinkList::At(int i) const {
  if (i < 0) return QmkNullLink;
  for (Cell* c = head_; c; c = c->next)
    if (i-- == 0) return QmkLink(c->node, c->index);
  return QmkNullLink;
}

void QmkLinkList::TakeFrom(QmkLinkList& other) {
  if (&other == this) return;
  Clear();
  head_ = other.head_;
  tail_ = other.tail_;
  other.head_ = other.tail_ = nullptr;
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
  for (Cell* c = head_; c; c = c->next) os << '=' << QmkLinkTicIndex(c->node, c->index) << ':';
  os << '&';
}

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
