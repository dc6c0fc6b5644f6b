// Clauses written in a non-standard form or order are printed from their
// templates, which write each clause in its standard form and place.

#include "qmk/expr_walk.h"
#include "qmk/normalize/normalize.h"
#include "qmk/token.h"

namespace {

bool FromSource(const QmkExpr* node) { return node->OriginState() != 0; }

// The clause in the slot is present and does not come right after the
// entry's name: its order number among the entry's clauses is not the one
// after those of the parts in front (the slots from 0 to the name's; the
// parser numbers only the parts that are there).
bool OutOfPlace(const QmkExpr* entry, int slot, int nameSlot) {
  if (!QmkSlotFilled(entry, slot)) return false;
  int rightAfterName = 0;
  for (int i = 0; i <= nameSlot; i++) {
    const QmkArgSlot* s = entry->ArgSlots(i);
    if (s && s->Value() >= rightAfterName) rightAfterName = s->Value() + 1;
  }
  const QmkArgSlot* s = entry->ArgSlots(slot);
  return s && s->Value() != rightAfterName;
}

bool IsDeviceWord(int op) {
  return op == DEV_DISK || op == DEV_KEYBOARD || op == DEV_DISPLAY || op == DEV_PRINTER || op == DEV_PRINTER_1;
}

bool IsScreenAttribute(int op) {
  switch (op) {
    case ACCP_AUTO:
    case ACCP_FULL:
    case ACCP_REQUIRED:
    case ACCP_SECURE:
    case DSPL_BELL:
    case DSPL_HIGHLIGHT:
    case DSPL_LOWLIGHT:
    case DSPL_REVERSE_VIDEO:
    case DSPL_UNDERLINE:
    case DSPL_FOREGROUND_COLOR:
    case DSPL_BACKGROUND_COLOR:
    case DSPL_LINE_NUMBER:
    case DSPL_COLUMN_NUMBER:
    case SCRD_LINE_NUMBER:
    case SCRD_COLUMN_NUMBER:
      return true;
    default:
      return false;
  }
}

// The device's file names or references (third argument of FCX_DEVICE) are
// there.
bool DeviceHasFileName(const QmkExpr* device) {
  const QmkExpr* parent = device->Parent();
  const QmkExpr* refs = parent ? QmkSlot(parent, FCX_DEVICE__REFS) : nullptr;
  return refs && refs->Oper() != NULL_NODE && !(QmkOperIsList(refs->Oper()) && refs->ArgCount() == 0);
}

// A screen value clause not introduced by VALUE or VALUES.
bool ValueWordMissing(const QmkExpr* clause) {
  const QmkArgSlot* slot = clause->ArgCount() > 0 ? clause->ArgSlots(0) : nullptr;
  const QmkToken* first = slot ? slot->headTokens.FirstSignificant() : nullptr;
  return !first || (first->kind != RW_VALUE && first->kind != RW_VALUES);
}

// Which of the cases (the node printed anew, possibly after its operation is
// changed) fits the node; none when it fits no case.
enum Action { kNone, kRegenerate, kDeviceToParent, kDeviceToNode };

Action CaseOf(const QmkExpr* node) {
  const int op = node->Oper();
  if (op == DECL_DD_ENTRY) return FromSource(node) && OutOfPlace(node, DD_REDEFINES, DD_DATA_NAME) ? kRegenerate : kNone;
  if (op == DECL_FC_ENTRY) return FromSource(node) && OutOfPlace(node, FC_ASSIGN, FC_FILE_NAME) ? kRegenerate : kNone;
  if (IsDeviceWord(op)) return DeviceHasFileName(node) ? kDeviceToParent : kNone;
  if (op == DEV_DISK_FROM_FILE) return kDeviceToNode;
  if (!FromSource(node)) return kNone;
  if (op == DEV_DISK_FILE) return node->OwnTokens().IsEmpty() ? kNone : kRegenerate;
  if (op >= SW_SWITCH_0 && op <= SW_SWITCH_8) return node->OwnTokens().Count() >= 2 ? kRegenerate : kNone;
  if (op == SNX_STANDARD_1 || op == SNX_STANDARD_2) return kRegenerate;
  if (op == SCRD_VALUE) return ValueWordMissing(node) ? kRegenerate : kNone;
  if (IsScreenAttribute(op) || op == ON_ACCEPT_EXCEPTION) return kRegenerate;
  return kNone;
}

// A paragraph or section name written in area B (column 12 on).
bool NameInAreaB(const QmkExpr* node) {
  if (node->Oper() != NAMED_OBJ_DEF || !node->Parent()) return false;
  const int parent = node->Parent()->Oper();
  if (parent != PARA_PROC && parent != SECTION_PROC) return false;
  const QmkTxtPosn begin = QmkSrcPosnBegWalker(node);
  return begin.IsSet() && begin.column >= 11;
}

}  // namespace

int NormalizeClauses::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  // The header of a paragraph or section named in area B is printed from its
  // template in every pass, find-only included; it is not reported.
  // The blanks in front of the header belong to the header's slot in its
  // list: that slot is printed anew too, so that the header starts in area A.
  if (NameInAreaB(node)) {
    QmkExpr* header = node->Parent();
    header->SetOriginState(0);
    node->SetOriginState(0);
    if (QmkArgSlot* slot = header->FindMySlot()) slot->SetState(0);
  }
  const Action action = CaseOf(node);
  if (action == kNone) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  switch (action) {
    case kDeviceToParent:
      // The device word prints as nothing: only the file name stays.
      node->SetOper(DEV_DISK_FILE, 1, 0);
      ResetFromSrcWalker(node->Parent());
      break;
    case kDeviceToNode:
      node->SetOper(DEV_DISK_FILE, 1, 0);
      ResetFromSrcWalker(node);
      break;
    default:
      ResetFromSrcWalker(node);
      break;
  }
  return 0;
}
