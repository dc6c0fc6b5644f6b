// Slot order and source ranges after parsing: the order in which the slots
// of a node are reproduced from the source (the order in which their text
// stood in the input), and the pass that, on a freshly parsed tree, adds a
// space token wherever source text lies between the material in front of an
// argument and the argument itself, so that every piece of the input belongs
// to a token of some slot. The source printer rests on both.
#pragma once

#include "qmk/expr.h"
#include "qmk/posn.h"
#include "qmk/vstring.h"

// One element of a print order. For an ordinary slot root is the node and
// argIx the slot's index; the elements of a list spread into its parent have
// root = the parent and argIx = the parent's slot for the first element, and
// root = the list and argIx = the element's index for the others.
struct QmkSlotOrderEntry {
  QmkArgSlot* slot;
  QmkExpr* root;
  int argIx;
};

// Builds the print order of the node's slots into *order (a new[] array the
// caller frees, null when the node has no arguments) with its count. Returns
// 0 when the order is sound, 51 when it is not; error receives the text of
// the first problem while it is empty.
int SourcePrintOrderArgs(QmkExpr* node, QmkSlotOrderEntry** order, int* count, VString* error);

// The source range covered by the node's subtree; adds the subtree's space
// tokens. Clause-order problems are parse warnings.
QmkTxtPosnRange SetSlotPosnOper(QmkExpr* node);
// Runs SetSlotPosnOper over a whole parsed tree.
void SetSlotPosn(QmkExpr* root);
// The same as walking the tree with SetFromSrcWalker and then SetSlotPosn,
// in one pass.
void SetSlotPosnFromSrc(QmkExpr* root);
