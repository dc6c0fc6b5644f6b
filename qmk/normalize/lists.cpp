// Housekeeping of list nodes after other rewrites emptied them; both report
// their matches quietly.

#include "qmk/normalize/normalize.h"

namespace {

bool IsNullElement(const QmkExpr* list, int i) {
  const QmkExpr* arg = list->Args(i);
  return !arg || arg->Oper() == NULL_NODE;
}

}  // namespace

// ---------------------------------------------------------------------------
// RemoveNullNodesInListNodes

int RemoveNullNodesInListNodes::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!QmkOperIsList(node->Oper())) return QMK_TRANS_NOT_APPLICABLE;
  bool any = false;
  for (int i = 0; i < node->ArgCount() && !any; i++) any = IsNullElement(node, i);
  if (!any) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(1);
  if (!apply) return 0;
  // The slot goes with the tokens in front of it; the same index is looked at
  // again.
  for (int i = 0; i < node->ArgCount();) {
    if (IsNullElement(node, i))
      delete node->DelArg(i, 1, 1);
    else
      i++;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// RemoveEmptyListNodes

int RemoveEmptyListNodes::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!QmkOperIsList(node->Oper()) || node->ArgCount() != 0) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(1);
  if (!apply) return 0;
  // In a list parent the slot goes, in a positional one it stays empty. A
  // list without parent is reported by DelThis and stays.
  delete node->DelThis();
  return 0;
}
