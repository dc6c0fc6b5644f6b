// Small clean-ups of clauses, expressions and literals. Two of them change no
// structure: they mark a node changed so that it is printed from its template,
// which writes the normal form.

#include "qmk/expr_walk.h"
#include "qmk/normalize/normalize.h"
#include "qmk/token.h"

namespace {

// Detaches the node from its parent (a positional slot stays empty) and
// deletes it.
void Remove(QmkExpr* node) { delete node->DelThis(); }

}  // namespace

// ---------------------------------------------------------------------------
// RemoveLabelRecordsClause

int RemoveLabelRecordsClause::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != FDX_LABEL_RECORDS) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (apply) Remove(node);
  return 0;
}

// ---------------------------------------------------------------------------
// RemoveExtraParensInEvaluateStmt

int RemoveExtraParensInEvaluateStmt::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != OP_PARENS) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* parent = node->Parent();
  if (!parent || (parent->Oper() != EX_EVAL_SUBJ_LIST && parent->Oper() != EX_EXPR_RANGE))
    return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // The inner expression takes the place of the parentheses; the tokens in
  // front of that place stay, those of the parentheses go with them.
  QmkExpr* inner = node->DelArg(0, 0, 0);
  delete node->ReplThis(inner);
  return 0;
}

// ---------------------------------------------------------------------------
// AddSpacesAroundOperators

namespace {

bool TakesSpacedOperands(int op) {
  switch (op) {
    case STMT_COMPUTE:
    case FCX_SPLIT_REC_KEY:
    case CMP_EQ:
    case CMP_GT:
    case CMP_GE:
    case CMP_LT:
    case CMP_LE:
      return true;
    default:
      return QmkOperIsList(op) != 0;
  }
}

}  // namespace

int AddSpacesAroundOperators::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!TakesSpacedOperands(node->Oper()) || node->ArgCount() < 2) return QMK_TRANS_NOT_APPLICABLE;
  // Only the token right in front of each operand counts.
  bool missing = false;
  for (int i = 0; i < node->ArgCount() && !missing; i++) {
    const QmkArgSlot* slot = node->ArgSlots(i);
    if (!slot || !slot->Arg() || slot->Arg()->Oper() == NULL_NODE || slot->State() == 0) continue;
    const QmkToken* last = slot->headTokens.LastToken();
    missing = last && last->kind != SEP_SPACE && last->kind != CM_COMMENT;
  }
  if (!missing) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (apply) node->SetOriginState(0);
  return 0;
}

// ---------------------------------------------------------------------------
// NormalizeNonnumLiterals

int NormalizeNonnumLiterals::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STR_CONST || node->Image().IsEmpty() || node->Image().text[0] != 'X')
    return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (apply) node->SetOriginState(0);
  return 0;
}

// ---------------------------------------------------------------------------
// DeleteSegmentNumbersFromSectionHeaders

int DeleteSegmentNumbersFromSectionHeaders::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != SECTION_PROC || !QmkSlotFilled(node, SECTION_SEGMENT)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (apply) Remove(node->Args(SECTION_SEGMENT));
  return 0;
}
