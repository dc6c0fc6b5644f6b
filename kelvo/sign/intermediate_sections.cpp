// Intermediate sections: a PERFORM of a procedure range that uses a signed
// item performs a section FSC-<range> instead, which converts the work item
// back into the item, performs the range and converts the item into the work
// item again, so that the performed code sees the item in its storage form.
//
// Adds the sections to the program's procedures (a PERFORM in a declarative
// section to that section) and changes the PERFORM's range. Its record is
// the sections made in each program (per program).
#include "kelvo/kelvo_procedures.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/expr_walk.h"

namespace kelvo_sign {

// Beside the key, where the Bags that index it look for it.
size_t BagHash(const IntermediateSectionKey& k) {
  return BagHashCombine(BagHashCombine(BagHashCombine(::BagHash(k.range), ::BagHash(k.workItem)),
                                       BagHashCombine(::BagHash(k.flags), ::BagHash(k.element))),
                        ::BagHash(k.place));
}

namespace {

KelvoProgramRecord<IntermediateSectionKey, QmkExpr*>& KelvoIntermediateSections() {
  static KelvoProgramRecord<IntermediateSectionKey, QmkExpr*> sections;
  return sections;
}

}  // namespace

// The name of a procedure of the PERFORM's range that names no procedure
// (one a parse with errors left undefined, as from a copybook not found), or
// empty when the range names its procedures. Such a PERFORM has no section
// to go through.
VString UndefinedProcedureOf(QmkExpr* perform) {
  QmkExpr* range = QmkSlot(perform, PRFP_PROC_NAME);
  if (!range || range->Oper() != EX_PROC_RANGE) return "?";
  for (const int slot : {PROC_RANGE_FROM, PROC_RANGE_TO}) {
    QmkExpr* use = QmkSlot(range, slot);
    if (slot == PROC_RANGE_TO && !QmkSlotFilled(range, slot)) continue;
    if (use && use->Oper() == NAMED_OBJ_USE && GetDefForUse(use)) continue;
    QmkExpr* name = FindDescendant(use, QmkOperPred(NAME_USE));
    return name && name->HasImage() ? name->Image() : VString("?");
  }
  return VString();
}

// The section that a PERFORM of a procedure range goes through: it converts
// the work item back into the item, performs the range and converts the
// item into the work item again. The statement's range is detached and the
// statement performs the section instead.
void GetIntermediateSection(QmkExpr* perform, QmkExpr* before, QmkExpr* after, const IntermediateSectionKey& extra) {
  QmkExpr* range = perform->DelArg(PRFP_PROC_NAME);
  QmkCheck(range != nullptr && range->Oper() == EX_PROC_RANGE, "Error in: GetIntermediateSection");
  QmkExpr* from = QmkSlot(range, PROC_RANGE_FROM);
  QmkExpr* fromDef = from && from->Oper() == NAMED_OBJ_USE ? GetDefForUse(from) : nullptr;
  QmkCheck(fromDef != nullptr, "Error in: GetIntermediateSection");
  VString name = VString("FSC-") + fromDef->Image();
  if (QmkSlotFilled(range, PROC_RANGE_TO)) {
    QmkExpr* toDef = GetDefForUse(range->Args(PROC_RANGE_TO));
    QmkCheck(toDef != nullptr, "Error in: GetIntermediateSection");
    name += VString("-THRU-") + toDef->Image();
  }
  IntermediateSectionKey key = extra;
  key.range = name;
  key.place = KelvoDeclarativeSectionOf(perform);
  QmkExpr* program = KelvoCurrentProgram("GetIntermediateSection");
  KelvoProgramRecord<IntermediateSectionKey, QmkExpr*>& sections = KelvoIntermediateSections();
  if (!sections.Has(program, key)) {
    QmkExpr* stmts = new QmkExprOper(STMT_LIST);
    if (after) MergeListToList(stmts, after->Clone());
    QmkExpr* inner = new QmkExprOper(STMT_PERFORM_PROC);
    inner->SetArg(PRFP_PROC_NAME, ResetFromSrcWalker(range));
    stmts->AddArg(inner);
    if (before) MergeListToList(stmts, before->Clone());
    sections.Set(program, key, KelvoAddPerformedProcedure(perform, stmts, name, VString()));
  } else {
    delete range;
  }
  perform->SetArg(PRFP_PROC_NAME, new QmkExprOper(EX_PROC_RANGE, ShortestNameExpr(sections.Get(program, key)),
                                                  new QmkNullExpr));
}

}  // namespace kelvo_sign
