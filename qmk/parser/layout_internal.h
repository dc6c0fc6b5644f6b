// Helpers shared by the pieces of the data layout pass (not for other users).
#pragma once

#include <cstdint>

#include "qmk/expr.h"
#include "qmk/parser/layout.h"
#include "qmk/picture.h"

namespace qmk_layout {

inline bool IsUnknown(int64_t v) { return v == QMK_LAYOUT_UNKNOWN; }

// The value of an integer slot; an empty slot (or one that holds no integer
// constant) reads as unknown.
inline int64_t SlotValue(const QmkExpr* node, int slot) {
  QmkExpr* arg = QmkSlot(node, slot);
  return arg && arg->Oper() == INT_NUM_CONST ? arg->IntValue() : QMK_LAYOUT_UNKNOWN;
}

// Makes sure the slot holds an integer constant (a new 0 where it holds none).
inline QmkExpr* EnsureIntSlot(QmkExpr* node, int slot) {
  QmkExpr* arg = QmkSlot(node, slot);
  if (arg && arg->Oper() == INT_NUM_CONST) return arg;
  arg = new QmkIntNumConst(0);
  node->SetArg(slot, arg);
  return arg;
}

inline void SetSlotValue(QmkExpr* node, int slot, int64_t value) { EnsureIntSlot(node, slot)->SetValue(value); }

// The integer value of the level-number slot (0 when there is none).
inline int64_t LevelOf(const QmkExpr* entry) {
  QmkExpr* level = QmkSlot(entry, 0);
  return level && level->Oper() == INT_NUM_CONST ? level->IntValue() : 0;
}

// A MSG_ERR message at the first significant token of an entry or of one of
// its clauses, unless it is the message added last: an entry laid out twice,
// as the element of a table is (for itself and for its padding), gives it
// once.
void AddError(const QmkExpr* entry, const VString& text);
// Moves the position past an item of the length placed there (the entry):
// unknown after an unknown length; past the longest data item an error at
// the entry, and unknown.
void Advance(const QmkExpr* entry, int64_t length);

}  // namespace qmk_layout
