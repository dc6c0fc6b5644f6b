// The references replaced: each reference to the signed item in the
// statements is made to name its work item, the nested ones (a table element
// in another one's subscripts) first; a reference that the MOVE of its
// conversion takes goes into that MOVE instead of being deleted.
//
// Replaces the references of the use table and fills the MOVE statements
// that take them; reads the taken set and writes the replaced set of
// SignWorkSets.
#include "kelvo/sign/sign_internal.h"
#include "qmk/expr_walk.h"

namespace kelvo_sign {

// Each reference once (a screen clause serves several statements); a
// reference nested in another one (a table element in the subscripts of
// another element of the same table) is replaced before the one around it,
// the nested ones in the order of the uses.
void SignConversionUpdater::ReplaceReferences() {
  replaced_.Clear();
  references_.Clear();
  for (int i = 0; i < uses_.keys.count; i++) references_.Register(uses_.keys[i].second);
  // The uses whose reference lies inside each reference, in use order: one
  // walk up from each reference instead of a test of every pair. Only a
  // reference node can be one of the references, and no reference holds a
  // statement list: the walk looks up no other node and ends at the first
  // statement list.
  if (inside_.size() < static_cast<size_t>(references_.count)) inside_.resize(static_cast<size_t>(references_.count));
  for (int k = 0; k < references_.count; k++) inside_[static_cast<size_t>(k)].clear();
  for (int j = 0; j < uses_.keys.count; j++)
    for (QmkExpr* n = uses_.keys[j].second->Parent(); n && n->Oper() != STMT_LIST; n = n->Parent()) {
      if (n->Oper() != TABLE_ELT && n->Oper() != NAMED_OBJ_USE) continue;
      const int k = references_.Find(n);
      if (k >= 0) inside_[static_cast<size_t>(k)].push_back(j);
    }
  for (int i = 0; i < uses_.keys.count; i++) {
    QmkExpr* r = uses_.keys[i].second;
    if (replaced_.Contains(r)) continue;
    for (int j : inside_[static_cast<size_t>(references_.Find(r))]) {
      QmkExpr* inner = uses_.keys[j].second;
      if (!replaced_.Contains(inner)) Replace(inner, uses_.values[j].first);
    }
    Replace(r, uses_.values[i].first);
  }
}

// The references inside the replaced one go with it (a table element in
// the subscripts of one in the subscripts of another): none of them is
// replaced later.
void SignConversionUpdater::Replace(QmkExpr* reference, QmkExpr* workItem) {
  replaced_.Register(reference);
  for (int j : inside_[static_cast<size_t>(references_.Find(reference))]) replaced_.Register(uses_.keys[j].second);
  if (IsConditionReference(reference)) {
    QmkExpr* condition = DefOfReference(reference);
    for (const NodePair& values : conditionValues_)
      if (values.first == condition) ReplaceAndDestroyForever(reference, ShortestNameExpr(WorkCondition(workItem, values)));
    return;
  }
  const int taken = taken_.keys.Find(reference);
  if (taken < 0) {
    ReplaceAndDestroyForever(reference, ShortestNameExpr(workItem));
    return;
  }
  TakeReferenceInto(reference, ShortestNameExpr(workItem), taken_.values[static_cast<size_t>(taken)]);
}

// ReplaceAndDestroyForever, but the reference, instead of being deleted,
// becomes what its copy would have been: the argument of the MOVE of its
// conversion (its source when the MOVE reads the item, else its
// destination), printed from its template. Its head tokens stay with it,
// as a copy would have had them, and the new node gets a copy of them.
void SignConversionUpdater::TakeReferenceInto(QmkExpr* reference, QmkExpr* newNode,
                                              const KelvoPair<QmkExpr*, int>& move) {
  QmkCheck(reference && reference->Oper() != NULL_NODE, "Error in: ReplaceAndDestroyForever");
  if (newNode && newNode->Oper() != NULL_NODE) {
    QmkTokenList heads(reference->HeadTokens());
    newNode->HeadTokens().AppendList(heads);
  }
  if (!reference->ReplThis(newNode)) return;
  ResetFromSrcWalker(reference);
  // A copy starts without the printers' column registers.
  static_cast<QmkExprOper*>(reference)->columnRegister = 0;
  static_cast<QmkExprOper*>(reference->ArgInRange(0))->columnRegister = 0;
  if (move.second == kConvertBefore)
    move.first->SetArg(MOVE_SOURCE, reference);
  else
    move.first->Args(MOVE_DESTS)->AddArg(reference);
}

}  // namespace kelvo_sign
