// The generated CRT status group and its correction after ACCEPT statements,
// and small queries of data items; REDEFINES clauses moved to an original.
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/transform/transform.h"

// The CRT STATUS clause goes into the SPECIAL-NAMES of the outermost program
// (a contained program has none of its own), and the item with it: one group
// for the program and the programs it contains, GLOBAL once a contained
// program uses it.
QmkNamedObjDef* GetFscCrtStatus() {
  static KelvoProgramRecord<> record;
  KelvoTrace("GetFscCrtStatus \n");
  QmkExpr* current = KelvoCurrentProgram("GetFscCrtStatus");
  QmkExpr* program = KelvoOutermostProgram(current);
  if (!record.Has(program)) {
    // The names go into the symbol table of the program that holds them.
    KelvoConvertingAt at(program);
    QmkExpr* parts = CreateDataDeclList(
        CreateDataItemDecl(3, "FSC-CRT-STATUS-1", CreatePictureClause("X"), nullptr, nullptr),
        CreateDataItemDecl(3, "FSC-CRT-STATUS-2", CreatePictureClause("99"), CreateUsageComp(), nullptr),
        CreateDataItemDecl(3, "", CreatePictureClause("X"), nullptr, nullptr));
    QmkNamedObjDef* group =
        KelvoAppendToWorkingStorage(program, CreateDataItemDecl(1, "FSC-CRT-STATUS", nullptr, nullptr, parts));
    record.Set(program, group);
    KelvoSpecialNames(program)->SetArg(SN_CRT_STATUS, new QmkExprOper(SNX_CRT_STATUS, ShortestNameExpr(group)));
  }
  QmkExpr* group = record.Get(program);
  QmkExpr* entry = group->Parent();
  if (current != program && !QmkSlotFilled(entry, DD_GLOBAL)) entry->SetArg(DD_GLOBAL, new QmkExprOper(DX_GLOBAL));
  return static_cast<QmkNamedObjDef*>(group);
}

// The parts are taken by their place in the group: their names may carry a
// suffix when the program declares such names itself.
QmkNamedObjDef* GetFscCrtStatus1() {
  KelvoTrace("GetFscCrtStatus1 \n");
  return static_cast<QmkNamedObjDef*>(GetNthSubordinateDef(GetFscCrtStatus(), 0));
}

QmkNamedObjDef* GetFscCrtStatus2() {
  KelvoTrace("GetFscCrtStatus2 \n");
  return static_cast<QmkNamedObjDef*>(GetNthSubordinateDef(GetFscCrtStatus(), 1));
}

QmkExpr* CreateCrtStatusCorrection() {
  QmkExpr* status1 = GetFscCrtStatus1();
  QmkExpr* status2 = GetFscCrtStatus2();
  QmkExpr* either = new QmkExprOper(LOG_OR);
  for (int code : {48, 49}) either->AddArg(new QmkExprOper(CMP_EQ, ShortestNameExpr(status2), new QmkIntNumConst(code)));
  QmkExpr* condition = new QmkExprOper(LOG_AND);
  condition->AddArg(new QmkExprOper(CMP_EQ, ShortestNameExpr(status1), new QmkIntNumConst(0)));
  condition->AddArg(new QmkExprOper(OP_PARENS, either));
  return CreateIfStmt(condition, CreateStmtList(CreateMoveIntStmt(0, status2)), nullptr);
}

namespace {
QmkExpr* NamedInNearestList(QmkExpr* node, const char* name) {
  QmkExpr* list = FindAncestor(node, QmkOperPred(DECL_DD_LIST));
  return list ? FindDescendant(list, QmkNamePred(name)) : nullptr;
}
}  // namespace

QmkExpr* GetSystemCode(QmkExpr* node) {
  KelvoTrace("GetSystemCode \n");
  return NamedInNearestList(node, "SYSTEM-CODE");
}

QmkExpr* GetRevisionCode(QmkExpr* node) {
  KelvoTrace("GetRevisionCode \n");
  return NamedInNearestList(node, "REVISION-CODE");
}

int IsCreateByKELVO(QmkExpr* entry) {
  QmkCheck(entry && entry->Oper() == DECL_DD_ENTRY, "Error in: IsCreateByKELVO");
  return !QmkSlotFilled(entry, DD_OFFSET_LOCAL);
}

namespace {

class RedefinesRetarget : public QmkExprUpdater {
public:
  explicit RedefinesRetarget(QmkExpr* original) : original_(original) {}
  int ApplyTo(QmkExpr* use) override {
    QmkExpr* clause = use->Parent();
    if (clause && clause->Oper() == DX_REDEFINES && QmkSlot(clause, DX_REDEFINES__REDEFINED) == use)
      ReplaceAndDestroyForever(use, ShortestNameExpr(original_));
    return 0;
  }

private:
  QmkExpr* original_;
};

}  // namespace

void RedefineOriginalInstead(QmkExpr* itemDef, QmkExpr* originalDef) {
  RedefinesRetarget retarget(originalDef);
  IterateUsesWithUpdate(itemDef, retarget);
}
