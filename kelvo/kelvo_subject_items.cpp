// The makers of the items that belong to a subject (a name, a literal, a data
// item), and the zero-terminated copies of CALL arguments.
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"

namespace {
QmkNamedObjDef* AsDef(QmkExpr* node) { return static_cast<QmkNamedObjDef*>(node); }
}  // namespace

// ---------------------------------------------------------------------------
// One item per subject

QmkNamedObjDef* GetIntegerPeerFor(const VString& name) {
  static KelvoProgramRecord<VString> record;
  KelvoTrace("GetIntegerPeerFor \n");
  QmkExpr* program = KelvoCurrentProgram("GetIntegerPeerFor");
  if (!record.Has(program, name)) {
    QmkExpr* holder = CreateDataItemDecl(1, name + VString("-I-PR"), CreatePictureClause("9(4)"), nullptr, nullptr);
    record.Set(program, name, KelvoAppendToWorkingStorage(program, holder));
  }
  return AsDef(record.Get(program, name));
}

void SubstituteLiteralWithAlnumDataItem(QmkExpr* literal, const VString& name, VString value) {
  static KelvoProgramRecord<VString> record;
  KelvoTrace("SubstituteLiteralWithAlnumDataItem \n");
  if (!literal || literal->Oper() != STR_CONST) return;
  QmkExpr* program = KelvoCurrentProgram("SubstituteLiteralWithAlnumDataItem");
  if (!record.Has(program, name)) {
    const VString text = value.IsEmpty() ? literal->Image() : value;
    QmkExpr* holder =
        CreateDataItemDecl(1, name, CreatePictureClause(VFormat("X(%d)", text.length - 2)), nullptr, nullptr);
    holder->Args(DDH_ENTRY)->SetArg(DD_VALUE, CreateValueClauseStr(text));
    record.Set(program, name, KelvoAppendToWorkingStorage(program, holder));
  }
  ReplaceAndDestroyForever(literal, ShortestNameExpr(record.Get(program, name)));
}

QmkNamedObjDef* GetFscFileNameBufferFor(QmkExpr* subject) {
  static KelvoProgramRecord<QmkExpr*> record;
  QmkCheck(subject && subject->HasImage(), "Error in: GetFscFileNameBufferFor");
  QmkExpr* program = KelvoCurrentProgram("GetFscFileNameBufferFor");
  if (!record.Has(program, subject)) {
    const VString name = VFormat("FSC-%s", subject->Image().SubStr(0, 20).c_str());
    QmkExpr* holder = CreateDataItemDecl(1, name, CreatePictureClause(VFormat("X(%d)", kKelvoFileNameBufferLength)), nullptr, nullptr);
    record.Set(program, subject, KelvoAppendToWorkingStorage(program, holder));
  }
  return AsDef(record.Get(program, subject));
}

int KelvoDataCategory(QmkExpr* entry) {
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return 0;
  if (QmkSlotFilled(entry, DD_CATEGORY)) return entry->Args(DD_CATEGORY)->Oper();
  if (HasSubordinateMatching(entry->Parent())) return DCAT_GROUP;
  return QmkSlotFilled(entry, DD_PICTURE) ? GetPictureCategory(entry->Args(DD_PICTURE)) : 0;
}

// ---------------------------------------------------------------------------
// Zero-terminated copies

QmkExpr* CreateZStringTerminator(int level) {
  KelvoTrace("CreateZStringTerminator \n");
  QmkExpr* holder = CreateDataItemDecl(level, "FILLER1", CreatePictureClause("X"), nullptr, nullptr);
  holder->Args(DDH_ENTRY)->SetArg(DD_VALUE, CreateValueClauseStr(HexLiteralString("00")));
  return holder;
}

QmkNamedObjDef* GetZGroupDefForDataItemDef(QmkExpr* def) {
  static KelvoProgramRecord<QmkExpr*> record;
  KelvoTrace("GetZGroupDefForDataItemDef \n");
  if (!def || def->Oper() != NAMED_OBJ_DEF) return nullptr;
  QmkExpr* program = KelvoCurrentProgram("GetZGroupDefForDataItemDef");
  if (record.Has(program, def)) return AsDef(record.Get(program, def));
  if (!def->Parent() || def->Parent()->Oper() != DECL_DD_ENTRY) return nullptr;
  const VString n = def->Image().SubStr(0, 20);
  QmkExpr* copy = CreateDataItemDecl(5, VFormat("FSC-WS-%s", n.c_str()),
                                     CreatePictureClause(VFormat("X(%d)", GetDataItemLength(def))), nullptr, nullptr);
  QmkExpr* terminator = CreateZStringTerminator(5);
  QmkExpr* parts = CreateDataDeclList(copy, terminator);
  QmkExpr* group = CreateDataItemDecl(1, VFormat("FSC-WS-%s-GRP", n.c_str()), nullptr, nullptr, parts);
  KelvoAppendToWorkingStorage(program, group);
  QmkExpr* copyDef = copy->Args(DDH_ENTRY)->Args(DD_DATA_NAME);
  record.Set(program, def, copyDef);
  return AsDef(copyDef);
}

namespace {

// Whether the item holds text that a zero-terminated copy carries unchanged
// both ways: a group, or an alphanumeric or alphabetic elementary item. A
// numeric item (binary, packed or DISPLAY) moved into PIC X and back would
// lose its value; an edited one would be edited again on the way back.
bool IsTextItem(QmkExpr* def) {
  const int category = KelvoDataCategory(def ? def->Parent() : nullptr);
  return category == DCAT_GROUP || category == PIC_ALPHA_NUM || category == PIC_ALPHA;
}

// The passing mode of parameter i of the list (its computed type); by
// reference before the first one.
int PassingMode(QmkExpr* params, int i) {
  QmkExpr* param = i >= 0 ? params->Args(i) : nullptr;
  QmkExpr* type = param && param->Oper() == EX_CALL_PARAM ? QmkSlot(param, CALLARG_TYPE) : nullptr;
  return type && type->Oper() != NULL_NODE ? type->Oper() : EX_PT_BY_REFERENCE;
}

// A parameter without a written BY phrase takes the mode of the one before
// it; when that differs from its own mode, the phrase is written.
void KeepPassingMode(QmkExpr* params, int i) {
  if (i >= params->ArgCount()) return;
  QmkExpr* param = params->Args(i);
  if (!param || param->Oper() != EX_CALL_PARAM || QmkSlotFilled(param, CALLARG_TYPE_PHRASE)) return;
  const int own = PassingMode(params, i);
  if (own != PassingMode(params, i - 1)) SetCallParamType(param, own);
}

}  // namespace

void PassCallArgumentsAsZStrings(QmkExpr* call) {
  if (!call || call->Oper() != STMT_CALL || !QmkSlotFilled(call, CALL_USING)) return;
  QmkExpr* params = call->Args(CALL_USING);
  if (!QmkSlotFilled(params, EX_CALL_USING__ARGS)) return;
  params = params->Args(EX_CALL_USING__ARGS);
  for (int i = 0; i < params->ArgCount(); i++) {
    QmkExpr* param = params->Args(i);
    if (!param || param->Oper() != EX_CALL_PARAM || !QmkSlotFilled(param, CALLARG_IDENT_LITER)) continue;
    // Only a plain reference to a text item of a data description entry has
    // a copy; anything else is passed as it is.
    QmkExpr* operand = param->Args(CALLARG_IDENT_LITER);
    if (operand->Oper() != NAMED_OBJ_USE) continue;
    QmkExpr* item = GetDefForUse(operand);
    if (!IsTextItem(item)) continue;
    QmkExpr* copy = GetZGroupDefForDataItemDef(item);
    if (!copy) continue;
    QmkExpr* group = GetParentGroupItemDefForDef(copy);
    InsertBefore(call, CreateMoveStmt(ShortestNameExpr(item), ShortestNameExpr(copy)));
    InsertAfter(call, CreateMoveStmt(ShortestNameExpr(copy), ShortestNameExpr(item)));
    // The group goes by reference, without a passing phrase, in a parameter
    // node of the shape the parser builds.
    // Neither the group nor the parameter after it may change its mode by a
    // BY phrase that the replacement removed or now stands in front of.
    ReplaceAndDestroyForever(param, CreateCallParam(ShortestNameExpr(group)));
    KeepPassingMode(params, i);
    KeepPassingMode(params, i + 1);
  }
}
