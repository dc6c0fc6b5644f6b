// Data-item and file queries: lengths and offsets from the computed slots,
// usage and PICTURE category tests, and the definitions of redefined items,
// enclosing groups, subordinates, files, FILE-CONTROL entries and FILE STATUS
// items.
#include "qmk/expr_util.h"
#include "qmk/expr_util_internal.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/picture.h"
#include "qmk/symtab.h"
#include "qmk/transform/transform.h"

using namespace qmk_expr_util;

// ---------------------------------------------------------------------------
// Lengths and offsets

namespace {

// The data description entry of a definition or FILLER node, or null. The
// Wang display entry shares the slots of the lengths and offsets.
QmkExpr* DataEntryOf(QmkExpr* def) {
  if (!def || (def->Oper() != NAMED_OBJ_DEF && def->Oper() != EX_FILLER)) return nullptr;
  QmkExpr* entry = def->Parent();
  if (!entry || (entry->Oper() != DECL_DD_ENTRY && entry->Oper() != DECL_DD_ENTRY_WANG_DISPLAY)) return nullptr;
  return entry;
}

const char* NameForTrace(QmkExpr* def) { return def && def->Oper() == NAMED_OBJ_DEF ? def->Image().c_str() : "FILLER"; }

// The value of a computed slot; 0 when it is empty.
int ComputedValue(QmkExpr* node, int slot, const char* slotName) {
  QmkExpr* value = QmkFilledSlot(node, slot);
  Trace(VFormat("Expression in slot [%s]: [%s]\n", slotName, value ? QmkOperName(value->Oper()) : "NULL"));
  QmkIntNumConst* number = PPQmkIntNumConst(value);
  return number ? static_cast<int>(number->IntValue()) : 0;
}

int LengthOrOffset(QmkExpr* def, const char* query, bool single, int slot, const char* slotName) {
  Trace(VFormat("%s (%s)-- begin\n", query, NameForTrace(def)));
  int result = 0;
  if (QmkExpr* entry = DataEntryOf(def)) {
    QmkExpr* occurs = single ? QmkFilledSlot(entry, DD_OCCURS) : nullptr;
    result = occurs ? ComputedValue(occurs, DX_OCCURS__ELT_LENGTH, "DX_OCCURS__ELT_LENGTH")
                    : ComputedValue(entry, slot, slotName);
  }
  Trace(VFormat("%s -- end\n", query));
  return result;
}

}  // namespace

int GetDataItemLength(QmkExpr* def) { return LengthOrOffset(def, "GetDataItemLength", false, DD_LENGTH, "DD_LENGTH"); }

int GetDataItemLengthSingle(QmkExpr* def) {
  return LengthOrOffset(def, "GetDataItemLengthSingle", true, DD_LENGTH, "DD_LENGTH");
}

int GetDataItemGlobalOffset(QmkExpr* def) {
  return LengthOrOffset(def, "GetDataItemGlobalOffset", false, DD_OFFSET_GLOBAL, "DD_OFFSET_GLOBAL");
}

// ---------------------------------------------------------------------------
// Use tests

namespace {

int IsUseOfCategory(QmkExpr* node, int category) {
  return node && node->Oper() == NAMED_OBJ_USE && static_cast<QmkNamedObjUse*>(node)->category == category;
}

// The usage operation of the item a use refers to, or 0 when it refers to none.
int UsageOfUse(QmkExpr* use) {
  QmkExpr* entry = GetDataEntryForUse(use);
  return entry ? QmkGetDataItemUsage(entry) : 0;
}


// The category of a picture clause's string (0 without one); *warned is set
// when the string is faulty, with the reason in *reason.
int PictureCategory(QmkExpr* pictureClause, bool* warned, VString* reason) {
  *warned = false;
  QmkExpr* string = QmkSlot(pictureClause, DX_PICTURE__STRING);
  if (!string || !string->HasImage()) return 0;
  int category = 0;
  int length = 0;
  int digits = 0;
  const int rc = QmkPicCategory(string->Image(), nullptr, &category, &length, &digits, pictureClause, reason);
  // A string too long for a data item has its category (the layout reports
  // the length).
  *warned = rc != 0 && rc != 34 && rc != QMK_PIC_TOO_LONG;
  return category;
}

void PictureWarning(bool warned, const VString& reason) {
  if (warned && QmkConvWarn && QmkCurrentMessages)
    QmkAddMessage(*QmkCurrentMessages, MSG_WARN, QmkSrcPosnBegWalker(QmkCurrentExpr), reason);
}

}  // namespace

int IsFileNameUse(QmkExpr* node) { return IsUseOfCategory(node, QMK_CAT_FILE_NAME); }

int IsUseOfTableIndexItem(QmkExpr* node) {
  Trace("IsUseOfTableIndexItem \n");
  return IsUseOfCategory(node, QMK_CAT_INDEX_NAME);
}

int IsUseOfDisplayDataItem(QmkExpr* use) {
  Trace("IsUseOfDisplayDataItem \n");
  QmkExpr* entry = GetDataEntryForUse(use);
  return entry && !HasSubordinateMatching(entry->Parent()) && QmkGetDataItemUsage(entry) == DU_DISPLAY;
}

int IsUseOfIndexDataItem(QmkExpr* use) {
  Trace("IsUseOfIndexDataItem \n");
  return UsageOfUse(use) == DU_INDEX;
}

int IsUseOfBinaryDataItem(QmkExpr* use) {
  Trace("IsUseOfBinaryDataItem \n");
  return QmkIsBinaryCompOrComp5Usage(UsageOfUse(use));
}

int IsUseOfDataItemWithPictureOfCategory(QmkExpr* use, int category) {
  Trace("IsUseOfDataItemWithPictureOfCategory \n");
  QmkExpr* picture = QmkFilledSlot(GetDataEntryForUse(use), DD_PICTURE);
  return picture && GetPictureCategory(picture) == category;
}

int IsUseOfAlphanumericDataItem(QmkExpr* use) { return IsUseOfDataItemWithPictureOfCategory(use, PIC_ALPHA_NUM); }

int IsUseOfNumericDataItem(QmkExpr* use) { return IsUseOfDataItemWithPictureOfCategory(use, PIC_NUM); }

int IsUseOfNumericOrNumEditedDataItem(QmkExpr* use) {
  // The two tests of the picture's category: the category is computed once,
  // the traces and the report of a faulty picture are those of each test.
  Trace("IsUseOfDataItemWithPictureOfCategory \n");
  QmkExpr* picture = QmkFilledSlot(GetDataEntryForUse(use), DD_PICTURE);
  bool warned = false;
  VString reason;
  const int category = picture ? PictureCategory(picture, &warned, &reason) : 0;
  PictureWarning(warned, reason);
  if (category == PIC_NUM) return 1;
  Trace("IsUseOfDataItemWithPictureOfCategory \n");
  GetDataEntryForUse(use);
  PictureWarning(warned, reason);
  return category == PIC_NUM_EDITED;
}

int IsUseMatching(QmkExpr* node) {
  return node && node->Oper() == NAMED_OBJ_USE && FindAncestor(node, QmkOperPred(FDX_REPORT)) != nullptr;
}

// ---------------------------------------------------------------------------
// Definition lookups

QmkExpr* GetDataEntryForUse(QmkExpr* use) {
  Trace("GetDataEntryForUse \n");
  if (!use || use->Oper() != NAMED_OBJ_USE) return nullptr;
  QmkExpr* def = use->Link().node;
  if (!def || def->Oper() == NULL_NODE) return nullptr;
  QmkExpr* entry = def->Parent();
  return entry && entry->Oper() == DECL_DD_ENTRY ? entry : nullptr;
}

int HasSubordinateMatching(QmkExpr* holder) {
  if (!holder || holder->Oper() != DECL_DD) return 0;
  return FindDescendant(QmkSlot(holder, DDH_ARGS), QmkOperPred(DECL_DD_ENTRY)) != nullptr;
}

QmkExpr* GetRedefinedDef(QmkExpr* def) {
  if (!def || def->Oper() != NAMED_OBJ_DEF) return nullptr;
  QmkExpr* entry = def->Parent();
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return nullptr;
  QmkExpr* redefines = QmkFilledSlot(entry, DD_REDEFINES);
  return redefines ? GetDefForUse(QmkSlot(redefines, DX_REDEFINES__REDEFINED)) : nullptr;
}

QmkExpr* GetParentGroupItemDefForDef(QmkExpr* def) {
  Trace("GetParentGroupItemDefForDef \n");
  const QmkOperPred holder(DECL_DD);
  QmkExpr* h = FindAncestor(def, holder);
  QmkExpr* g = h ? FindAncestor(h->Parent(), holder) : nullptr;
  return g ? QmkSlot(QmkSlot(g, DDH_ENTRY), DD_DATA_NAME) : nullptr;
}

QmkExpr* GetNthSubordinateDef(QmkExpr* def, int n) {
  QmkExpr* entry = def ? def->Parent() : nullptr;
  QmkExpr* list = QmkFilledSlot(entry ? entry->Parent() : nullptr, 1);
  const int count = list ? list->ArgCount() : 0;
  const int i = n < 0 ? n + count : n;
  QmkCheck(i >= 0 && i < count, "Error in: GetNthSubordinateDef");
  // The name slot of a data description and of a condition entry alike.
  return QmkSlot(QmkSlot(list->ArgInRange(i), 0), DD_DATA_NAME);
}

QmkExpr* GetFileControlEntryForFd(QmkExpr* fdEntry) {
  QmkExpr* def = QmkSlot(fdEntry, FD_FILE_NAME);
  if (!def || def->Oper() != NAMED_OBJ_DEF) return nullptr;
  const QmkOperPred fc(DECL_FC_ENTRY);
  QmkExpr* use = FindUseThatIs(def, QmkParentPred(fc));
  return use ? use->Parent() : nullptr;
}

QmkExpr* GetFileStatusDefForFile(QmkExpr* fileDef) {
  if (!fileDef || fileDef->Oper() != NAMED_OBJ_DEF) return nullptr;
  QmkExpr* fc = GetFileControlEntryForFd(FindAncestor(fileDef, QmkOperPred(DECL_FD_ENTRY)));
  QmkExpr* status = QmkFilledSlot(fc, FC_FILE_STATUS);
  return status ? GetDefForUse(QmkSlot(status, 0)) : nullptr;
}

QmkExpr* GetRecordFileDef(QmkExpr* stmt) {
  if (!stmt) return nullptr;
  if (stmt->Oper() == STMT_WRITE || stmt->Oper() == STMT_REWRITE) {
    QmkExpr* fd = FindAncestor(GetDefForUse(QmkSlot(stmt, 0)), QmkOperPred(DECL_FD));
    return fd ? QmkSlot(QmkSlot(fd, FDH_ENTRY), FD_FILE_NAME) : nullptr;
  }
  QmkExpr* use = FindDescendant(stmt, QmkFnPred(IsFileNameUse));
  return use ? QmkDefForNamedObjUse(use) : nullptr;
}

// ---------------------------------------------------------------------------
// PICTURE category

int GetPictureCategory(QmkExpr* pictureClause) {
  bool warned = false;
  VString reason;
  const int category = PictureCategory(pictureClause, &warned, &reason);
  PictureWarning(warned, reason);
  return category;
}

// ---------------------------------------------------------------------------
// Procedure sections

QmkExpr* GetProcedureSections() {
  QmkExpr* program = QmkFindAncestorWithOper(QmkCurrentExpr, COBOL_PROGRAM);
  QmkExpr* division = QmkSlot(program, PROG_PROC_DIV);
  if (!division || division->Oper() != DIVISION_PROCEDURE) return nullptr;
  QmkExpr* sections = QmkFilledSlot(division, PD_SECTIONS);
  if (!sections || sections->Oper() != SECTION_PROC_LIST) return nullptr;
  QmkExpr* first = FirstArg(sections);
  if (first && first->Oper() == SECTION_PROC && !QmkFilledSlot(first, SECTION_NAME)) {
    first->SetArg(SECTION_NAME, QmkNewNamedObjDef("FSC-MAIN-PROG", QMK_CAT_SECTION_NAME, 1, program));
    // The header "FSC-MAIN-PROG SECTION." comes from the template; the
    // paragraphs are still printed as written.
    first->SetOriginState(0);
  }
  return sections;
}
