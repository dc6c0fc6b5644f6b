// Data descriptions: level numbers of subordinates and VALUE clauses.

#include "qmk/expr_walk.h"
#include "qmk/normalize/generic_internal.h"
#include "qmk/normalize/normalize.h"

namespace {

// The level number of a holder's data description entry, or 0.
int LevelOf(const QmkExpr* holder) {
  const QmkExpr* entry = QmkSlot(holder, DDH_ENTRY);
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return 0;
  const QmkExpr* level = QmkSlot(entry, DD_LEVEL);
  return level && level->Oper() == INT_NUM_CONST ? static_cast<int>(level->IntValue()) : 0;
}

bool IsGroupLevel(int level) { return level >= 1 && level <= 49; }

}  // namespace

// ---------------------------------------------------------------------------
// NormalizeDataItemLevelNumbers

int NormalizeDataItemLevelNumbers::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_DD || !QmkSlotFilled(node, DDH_ARGS)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* subordinates = node->Args(DDH_ARGS);
  // The smallest level from 1 to 49 among the subordinate holders, above the
  // group's own; levels 66, 77, 88 and the like are left alone.
  int level = 100;
  for (int i = 0; i < subordinates->ArgCount(); i++) {
    const QmkExpr* sub = subordinates->Args(i);
    if (sub && sub->Oper() == DECL_DD && IsGroupLevel(LevelOf(sub)) && LevelOf(sub) < level) level = LevelOf(sub);
  }
  if (level <= LevelOf(node)) level = LevelOf(node) + 1;
  bool differs = false;
  for (int i = 0; i < subordinates->ArgCount() && !differs; i++) {
    const QmkExpr* sub = subordinates->Args(i);
    differs = sub && sub->Oper() == DECL_DD && IsGroupLevel(LevelOf(sub)) && LevelOf(sub) != level;
  }
  if (!differs) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  for (int i = 0; i < subordinates->ArgCount(); i++) {
    QmkExpr* sub = subordinates->Args(i);
    if (!sub || sub->Oper() != DECL_DD || !IsGroupLevel(LevelOf(sub)) || LevelOf(sub) == level) continue;
    sub->Args(DDH_ENTRY)->SetArg(DD_LEVEL, new QmkIntNumConst(VFormat("%02d", level), level));
  }
  return 0;
}

// ---------------------------------------------------------------------------
// RemoveValueClauseFromDataDeclsInFileLinkageSections

int RemoveValueClauseFromDataDeclsInFileLinkageSections::Transform(QmkExpr* node, int apply, QmkTokenList&,
                                                                    QmkExpr**) {
  if (node->Oper() != DX_VALUE) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* entry = node->Parent();
  if (!entry || entry->Oper() != DECL_DD_ENTRY || !QmkSlotFilled(entry, DD_LEVEL)) return QMK_TRANS_NOT_APPLICABLE;
  if (!QmkHasAncestorWithOper(entry, SECTION_LINKAGE) && !QmkHasAncestorWithOper(entry, SECTION_FILE))
    return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (apply) delete node->DelThis();
  return 0;
}

// ---------------------------------------------------------------------------
// AddInitialValuesToDataEntryWithNoValue

namespace {

// The initial value an item of a category gets (groups, index items, bit and
// national items get none).
enum InitialValue { kNoValue, kZero, kNull, kFloatZero, kLowValues };

InitialValue InitialValueOf(int category) {
  switch (category) {
    case PIC_NUM:
      return kZero;
    case DCAT_POINTER:
    case DCAT_PROC_POINTER:
      return kNull;
    case PIC_INT_FLOAT:
    case PIC_EXT_FLOAT:
      return kFloatZero;
    case PIC_ALPHA:
    case PIC_ALPHA_NUM:
    case PIC_ALPHA_NUM_EDITED:
    case PIC_NUM_EDITED:
      return kLowValues;
    default:
      return kNoValue;
  }
}

QmkExpr* NewValue(InitialValue value) {
  switch (value) {
    case kZero:
      return new QmkExprOper(FIG_ZERO);
    case kNull:
      return new QmkExprOper(FIG_NULL);
    case kFloatZero:
      return new QmkRealNumConst("0.0");
    default:
      return new QmkExprOper(FIG_LOW_VALUE);
  }
}

// The entry gets no VALUE: it or an enclosing group redefines or renames (its
// storage is another item's); an enclosing group states a VALUE (which is the
// item's initial value); or it lies in an EXTERNAL record (where VALUE is not
// allowed).
bool KeepsWithoutValue(const QmkExpr* entry) {
  for (const QmkExpr* n = entry->Parent(); n && n->Oper() != DIVISION_DATA; n = n->Parent()) {
    if (n->Oper() != DECL_DD) continue;
    const QmkExpr* e = QmkSlot(n, DDH_ENTRY);
    if (!e || e->Oper() != DECL_DD_ENTRY) continue;
    if (QmkSlotFilled(e, DD_REDEFINES) || QmkSlotFilled(e, DD_RENAMES) || QmkSlotFilled(e, DD_EXTERNAL)) return true;
    if (e != entry && QmkSlotFilled(e, DD_VALUE)) return true;
  }
  return false;
}

}  // namespace

int AddInitialValuesToDataEntryWithNoValue::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_DD_ENTRY || !QmkHasAncestorWithOper(node, SECTION_WORKING_STORAGE) ||
      QmkSlotFilled(node, DD_VALUE) || !QmkSlotFilled(node, DD_CATEGORY))
    return QMK_TRANS_NOT_APPLICABLE;
  const InitialValue value = InitialValueOf(node->Args(DD_CATEGORY)->Oper());
  if (value == kNoValue || KeepsWithoutValue(node)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  node->SetArg(DD_VALUE, new QmkExprOper(DX_VALUE, NewValue(value)));
  // An item with condition names now starts with a value of its own.
  if (QmkFindDescendantWithOper(node->Parent(), DECL_COND_ENTRY))
    QmkGenericWarn(
        "Initial VALUE clause is added to data entry with subordinate condition-name. Conversion may change program "
        "behavior.");
  return 0;
}
