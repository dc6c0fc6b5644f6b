// The work items of one signed item: FSC-W, in the Fujitsu form, and
// FSC-RED-W, whose FSC-SIGN-BYTE overlays its sign digit, made once per name
// in the program of the statement; and the work items' copies of the item's
// level-88 conditions, which the UNTIL phrases of a PERFORM that varies the
// item are made to name.
//
// Appends to WORKING-STORAGE of the program being converted, adds conditions
// under work items and replaces condition-name uses in the repeaters of
// PERFORM statements. Reads and writes the work-item and work-condition
// tables of SignWorkSets.
#include <vector>

#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/expr_walk.h"

namespace kelvo_sign {

// FSC-W with a copy of the item's PICTURE (and its SIGN position), and
// FSC-RED-W REDEFINES FSC-W whose FSC-SIGN-BYTE PIC 99 COMP overlays the
// sign digit, a FILLER covering the other bytes; made once per name in
// the program being converted, the one of the statement: a contained
// program that uses a GLOBAL item has work items of its own, named in its
// own scope.
NodePair SignConversionUpdater::GetFscSignWorkItemsFor(const VString& w) {
  QmkExpr* program = KelvoCurrentProgram("GetFscSignWorkItemsFor");
  const KelvoPair<QmkExpr*, VString> key(program, w);
  if (const int known = workItems_.keys.Find(key); known >= 0)
    return workItems_.values[static_cast<size_t>(known)];
  QmkExpr* item = CreateDataItemDecl(1, VString("FSC-") + w, ResetFromSrcWalker(picture_->Clone()), nullptr,
                                     nullptr);
  QmkExpr* filler = CreateFillerItem(3, length_ - 1);
  QmkExpr* signByte = CreateDataItemDecl(3, "FSC-SIGN-BYTE", CreatePictureClause("99"), CreateUsageComp(), nullptr);
  QmkExpr* subordinates = signPosition_ == DX_SIGN_LEADING ? CreateDataDeclList(signByte, filler)
                                                           : CreateDataDeclList(filler, signByte);
  QmkExpr* redefinition = CreateDataItemDecl(1, VString("FSC-RED-") + w, nullptr, nullptr, subordinates);
  QmkNamedObjDef* itemDef = KelvoAppendToWorkingStorage(program, item);
  KelvoAppendToWorkingStorage(program, redefinition);
  QmkExpr* entry = item->Args(DDH_ENTRY);
  if (signPosition_) entry->SetArg(DD_SIGN, new QmkExprOper(DX_SIGN, new QmkExprOper(signPosition_), new QmkNullExpr));
  entry->SetArg(DD_LENGTH, new QmkIntNumConst(length_));
  redefinition->Args(DDH_ENTRY)->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(itemDef)));
  const NodePair pair(itemDef, signByte->Args(DDH_ENTRY)->Args(DD_DATA_NAME));
  workItems_.Set(key, pair);
  return pair;
}

// A PERFORM that varies the item tests the item's condition names in its
// UNTIL phrases after each step, on the value it has just set, which only
// the work item holds then: there they name the work item's copies of the
// conditions, with the values as written.
void SignConversionUpdater::RedirectVaryingConditions() {
  if (conditionValues_.empty()) return;
  for (int i = 0; i < uses_.keys.count; i++) {
    QmkExpr* s = uses_.keys[i].first;
    QmkExpr* r = uses_.keys[i].second;
    const int op = s->Oper();
    if ((op != STMT_PERFORM_PROC && op != STMT_PERFORM_BLOCK) || r->Oper() == TABLE_ELT || !IsVariedBy(r, s))
      continue;
    const int repeaters = op == STMT_PERFORM_PROC ? PRFP_REPEATERS : PRFB_REPEATERS;
    KelvoConvertingAt at(s);
    for (const NodePair& condition : conditionValues_) {
      // The uses of a condition tested on the work items are uses of the
      // item, replaced with the others.
      if (IsTestedCondition(condition.first)) continue;
      std::vector<QmkExpr*> tests;
      for (QmkLinkList::Cell* c = condition.first->Links().First(); c; c = c->next) {
        QmkExpr* use = c->node;
        QmkExpr* parent = use ? use->Parent() : nullptr;
        if (use && use->Oper() == NAMED_OBJ_USE && parent && parent->Oper() != TABLE_ELT &&
            InSlot(use, s, repeaters))
          tests.push_back(use);
      }
      for (QmkExpr* use : tests)
        ReplaceAndDestroyForever(use, ShortestNameExpr(WorkCondition(uses_.values[i].first, condition)));
    }
  }
}

// The copy of the item's condition under the work item: 88 FSC-<name>
// with the condition's values as written, made once per work item.
QmkExpr* SignConversionUpdater::WorkCondition(QmkExpr* workItem, const NodePair& condition) {
  const NodePair key(workItem, condition.first);
  if (workConditions_.Has(key)) return workConditions_.Get(key);
  QmkExpr* entry = CreateConditionEntry(VString("FSC-") + condition.first->Image(), new QmkIntNumConst(0));
  entry->SetArg(DDCOND_VALUE, ResetFromSrcWalker(condition.second->Clone()));
  QmkExpr* holder = workItem->Parent()->Parent();
  GetOrCreateArg(holder, DDH_ARGS, DECL_DD_LIST)->AddArg(new QmkExprOper(DECL_DD, entry, new QmkNullExpr));
  QmkExpr* def = entry->Args(DDCOND_NAME);
  workConditions_.Set(key, def);
  return def;
}

}  // namespace kelvo_sign
