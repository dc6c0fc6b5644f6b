// The grammar value: the one word that the parser keeps per grammar symbol on
// its value stack. It is a tree node, null, or a plain number below 1425 (an
// operation code or a flag that some categories carry instead of a node). A
// number is never a node: IsNode() is the one test for it.
#pragma once

#include <cstdint>

class QmkExpr;

class QmkGrammarValue {
public:
  // Words below this are numbers; the operation codes run from 0 to 1424.
  static constexpr uintptr_t kFirstNode = 1425;

  QmkGrammarValue() = default;
  // A node (or null). Implicit, so that actions and the token function can
  // assign a node pointer directly.
  QmkGrammarValue(QmkExpr* node) : word_(reinterpret_cast<uintptr_t>(node)) {}  // NOLINT
  static QmkGrammarValue Number(unsigned number) {
    QmkGrammarValue v;
    v.word_ = number;
    return v;
  }

  bool IsNull() const { return word_ == 0; }
  bool IsNode() const { return word_ >= kFirstNode; }
  // The node, or null when the value is null or a number.
  QmkExpr* Node() const { return IsNode() ? reinterpret_cast<QmkExpr*>(word_) : nullptr; }
  // The number; only meaningful when !IsNode().
  unsigned AsNumber() const { return static_cast<unsigned>(word_); }
  uintptr_t Word() const { return word_; }

  bool operator==(const QmkGrammarValue& o) const { return word_ == o.word_; }
  bool operator!=(const QmkGrammarValue& o) const { return word_ != o.word_; }

private:
  uintptr_t word_ = 0;
};

static_assert(sizeof(QmkGrammarValue) == sizeof(void*), "a grammar value is one word");
