// Statements written out as several before the uses of the signed item are
// entered, so that each use moves the item's bytes or its value as the
// program's statement does, and each receiving element takes its result in
// turn:
//
// - a MOVE of the item to a group and to other items becomes one MOVE per
//   receiving item (the group gets the item's bytes, the others its value);
//   where a receiving item may change a subscript of the item, which the
//   MOVE reads once, it stays as written, with a warning;
// - a WRITE, REWRITE or RELEASE of the item as the record with a FROM
//   phrase becomes the MOVE of the phrase and the statement without it (the
//   record, whose bytes it writes, names the item itself);
// - an ADD ... TO, SUBTRACT ... FROM, MULTIPLY ... BY or DIVIDE ... INTO
//   without a SIZE ERROR phrase that names two receiving elements of the item
//   that may be one element, or an element whose subscripts a receiving
//   operand before it may write (ADD 1 TO I T (I)), becomes one statement
//   per receiving operand, each with its ROUNDED, in their order. A sending
//   operand whose storage, or that of its subscripts, a receiving operand
//   before the last may write is first moved into a copy FSC-SEND-<n>-<name>
//   with its PICTURE, which the statements add instead: each adds the value
//   from before the statement, as the one statement did. A statement with
//   the phrase, or with a sending operand of no PICTURE, stays one
//   (shared_storage.cpp warns at it).
//
// Replaces those statements by their lists and appends the copies to
// WORKING-STORAGE (one per name and PICTURE in each program, per file).
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/expr_walk.h"
#include "qmk/picture.h"
#include "qmk/refused_text.h"

namespace kelvo_sign {

namespace {

// The operand without its ROUNDED.
QmkExpr* Unrounded(QmkExpr* operand) {
  return operand && operand->Oper() == IDENT_ROUNDED ? QmkSlot(operand, IDENT_ROUNDED__IDENT) : operand;
}

// The data item that the operand names (a table element or a part of one:
// its table), or null.
QmkExpr* OperandDef(QmkExpr* operand) {
  operand = Unrounded(operand);
  while (operand && (operand->Oper() == TABLE_ELT || operand->Oper() == REFERENCE_MOD))
    operand = QmkSlot(operand, 0);
  return operand && operand->Oper() == NAMED_OBJ_USE && GetDataEntryForUse(operand) ? operand->Link().node
                                                                                     : nullptr;
}

// The data items that the operand reads: its own and those named in its
// subscripts and positions.
std::vector<QmkExpr*> ItemsRead(QmkExpr* operand) {
  struct Walk {
    std::vector<QmkExpr*> defs;
    static int Visit(QmkExpr* node, void* context) {
      if (node->Oper() == NAMED_OBJ_USE && GetDataEntryForUse(node))
        static_cast<Walk*>(context)->defs.push_back(node->Link().node);
      return QMK_WALK_CONTINUE;
    }
  } walk;
  WalkTheTree(operand, &walk, Walk::Visit);
  return walk.defs;
}

// Whether the receiving operand may write storage that the sending operand
// reads: that of its subscripts and positions, and its own unless ownToo is
// false. Two elements of one table that their subscripts tell apart are two
// storages.
bool MayWriteWhatItReads(QmkExpr* receiving, QmkExpr* sending, bool ownToo) {
  QmkExpr* written = OperandDef(receiving);
  QmkExpr* element = Unrounded(receiving);
  QmkExpr* own = OperandDef(sending);
  for (QmkExpr* read : ItemsRead(sending)) {
    if (read == own && !ownToo) continue;
    if (read == written && read == own && element->Oper() == TABLE_ELT && sending->Oper() == TABLE_ELT &&
        !MayBeOneElement(element, sending))
      continue;
    if (read == written || SharesStorage(read, written) || SharesStorage(written, read)) return true;
  }
  return false;
}

// The formats that compute each receiving operand from its own value: the
// slot of the sending operands (a list, or one operand) and that of the
// receiving ones.
struct OwnValueSlots {
  int format;
  int sending;
  int receiving;
};
const OwnValueSlots kOwnValueFormats[] = {
    {EX_ARITH_ADD_TO, ADD_ATO_FROM, ADD_ATO_TO},
    {EX_ARITH_SUB_FROM, SUBFROM_WHAT, SUBFROM_FROM_WHAT},
    {EX_ARITH_MUL_BY, MULTIPLY_BY_ARG1, MULTIPLY_BY_DEST},
    {EX_ARITH_DIV_INTO, DIV_INTO_WHAT, DIV_INTO_INTO},
};

const OwnValueSlots* OwnValueSlotsOf(QmkExpr* stmt) {
  QmkExpr* format = ArithmeticFormatOf(stmt);
  for (const OwnValueSlots& row : kOwnValueFormats)
    if (format && format->Oper() == row.format) return &row;
  return nullptr;
}

std::vector<QmkExpr*> Operands(QmkExpr* slot) {
  std::vector<QmkExpr*> operands;
  if (slot && slot->Oper() == EX_LIST)
    for (int i = 0; i < slot->ArgCount(); i++) operands.push_back(slot->Args(i));
  else if (slot)
    operands.push_back(slot);
  return operands;
}

// The copy that holds a sending operand's value for the statements written
// out: 01 FSC-SEND-<n>-<name> with the operand's PICTURE, made once per name
// and PICTURE in the program being converted (items of one name in other
// groups may have other PICTUREs); null for an operand of no PICTURE.
QmkExpr* SendingCopy(QmkExpr* operand, int n) {
  static KelvoProgramRecord<KelvoPair<VString, VString>, QmkExpr*> copies;
  QmkExpr* def = OperandDef(operand);
  QmkExpr* picture = def ? QmkFilledSlot(def->Parent(), DD_PICTURE) : nullptr;
  QmkExpr* string = QmkSlot(picture, DX_PICTURE__STRING);
  if (!string || !string->HasImage()) return nullptr;
  QmkExpr* program = KelvoCurrentProgram("SendingCopy");
  const VString name = VFormat("FSC-SEND-%d-", n) + def->Image();
  const KelvoPair<VString, VString> key(name, string->Image());
  if (copies.Has(program, key)) return copies.Get(program, key);
  QmkNamedObjDef* copy = KelvoAppendToWorkingStorage(
      program, CreateDataItemDecl(1, name, ResetFromSrcWalker(picture->Clone()), nullptr, nullptr));
  copies.Set(program, key, copy);
  return copy;
}

// One statement per receiving operand, in their order, behind the MOVE
// statements of the sending operands that need a copy; false (nothing
// changed) where an operand has no PICTURE to copy.
bool WriteOutReceivingOperands(QmkExpr* stmt, const OwnValueSlots& slots) {
  QmkExpr* format = ArithmeticFormatOf(stmt);
  const std::vector<QmkExpr*> receiving = Operands(QmkSlot(format, slots.receiving));
  const std::vector<QmkExpr*> sending = Operands(QmkSlot(format, slots.sending));
  std::vector<QmkExpr*> copies(sending.size(), nullptr);
  for (size_t k = 0; k < sending.size(); k++) {
    bool needed = false;
    for (size_t j = 0; j + 1 < receiving.size() && !needed; j++)
      needed = MayWriteWhatItReads(receiving[j], sending[k], true);
    if (needed && !(copies[k] = SendingCopy(sending[k], static_cast<int>(k) + 1))) return false;
  }
  QmkExpr* list = CreateStmtList();
  for (size_t k = 0; k < sending.size(); k++)
    if (copies[k]) list->AddArg(CreateMoveStmt(ResetFromSrcWalker(sending[k]->Clone()), ShortestNameExpr(copies[k])));
  for (size_t j = 0; j < receiving.size(); j++) {
    // Only the first copy keeps the lines in front of the statement.
    QmkExpr* copy = ResetFromSrcWalker(stmt->Clone());
    stmt->HeadTokens().Clear();
    QmkExpr* copyFormat = ArithmeticFormatOf(copy);
    QmkExpr* operands = QmkSlot(copyFormat, slots.receiving);
    for (int i = operands->ArgCount() - 1; i >= 0; i--)
      if (static_cast<size_t>(i) != j) DelAndDestroy(operands->Args(i));
    const std::vector<QmkExpr*> copySending = Operands(QmkSlot(copyFormat, slots.sending));
    for (size_t k = 0; k < sending.size(); k++)
      if (copies[k]) ReplaceAndDestroyForever(copySending[k], ShortestNameExpr(copies[k]));
    list->AddArg(copy);
  }
  ReplaceWithListAndDestroyForever(stmt, list);
  return true;
}

// WRITE, REWRITE and RELEASE of the record FROM an item: the MOVE of the
// FROM phrase, then the statement without it.
void WriteOutFromPhrase(QmkExpr* stmt, int recordSlot, int fromSlot) {
  QmkExpr* from = stmt->Args(fromSlot);
  if (!QmkSlot(from, 0)) return;
  QmkExpr* move = CreateMoveStmt(ResetFromSrcWalker(QmkSlot(from, 0)->Clone()),
                                 ResetFromSrcWalker(stmt->Args(recordSlot)->Clone()));
  InsertBefore(stmt, move);
  DelAndDestroy(from);
  ResetFromSrcWalker(stmt);
}

}  // namespace

void SignConversionUpdater::WriteOutStatements() {
  std::vector<QmkExpr*> statements;
  Bag<QmkExpr*, kBagProgramSized> seen;
  for (QmkLinkList::Cell* c = def_->Links().First(); c; c = c->next) {
    QmkExpr* stmt = c->node ? StatementOf(c->node) : nullptr;
    if (!stmt || seen.Contains(stmt) || QmkRefusedConstructAt(stmt)) continue;
    seen.Register(stmt);
    statements.push_back(stmt);
  }
  for (QmkExpr* stmt : statements) {
    KelvoConvertingAt at(stmt);
    int recordSlot = 0, fromSlot = 0;
    if (stmt->Oper() == STMT_MOVE) {
      QmkExpr* source = QmkSlot(stmt, MOVE_SOURCE);
      QmkExpr* dests = QmkSlot(stmt, MOVE_DESTS);
      if (OperandDef(source) != def_ || source->Oper() == REFERENCE_MOD || !dests || dests->ArgCount() < 2) continue;
      int groups = 0;
      bool changesSubscripts = false;
      for (int i = 0; i < dests->ArgCount(); i++) {
        groups += NamesAGroup(dests->Args(i)) ? 1 : 0;
        if (i + 1 < dests->ArgCount() && MayWriteWhatItReads(dests->Args(i), source, false)) changesSubscripts = true;
      }
      if (groups == 0 || groups == dests->ArgCount()) continue;
      if (!changesSubscripts) {
        SplitStatementWithItemListToListOfStatements(stmt, MOVE_DESTS);
        continue;
      }
      KelvoWarning(source, VFormat("%s is moved to a group and to other items by a MOVE that may change its "
                                   "subscripts: the group gets its bytes in the Fujitsu sign form",
                                   name_.c_str()));
    } else if (RecordStatementSlots(stmt, &recordSlot, &fromSlot)) {
      if (OperandDef(QmkSlot(stmt, recordSlot)) == def_ && QmkSlotFilled(stmt, fromSlot))
        WriteOutFromPhrase(stmt, recordSlot, fromSlot);
    } else if (const OwnValueSlots* slots = OwnValueSlotsOf(stmt)) {
      // Two elements that may be one, or an element whose subscripts a
      // receiving operand before it may write (ADD 1 TO I T (I)): its work
      // item would be loaded from the element before the statement and
      // stored into the one after it.
      const std::vector<QmkExpr*> receiving = Operands(QmkSlot(ArithmeticFormatOf(stmt), slots->receiving));
      std::vector<QmkExpr*> elements;
      bool subscriptsWritten = false;
      for (size_t j = 0; j < receiving.size(); j++) {
        QmkExpr* operand = Unrounded(receiving[j]);
        if (operand->Oper() != TABLE_ELT || OperandDef(operand) != def_) continue;
        elements.push_back(operand);
        for (size_t k = 0; k < j && !subscriptsWritten; k++)
          subscriptsWritten = MayWriteWhatItReads(receiving[k], operand, false);
      }
      if ((SecondOfOneElement(elements) || subscriptsWritten) && !ConditionalPhrasesOf(stmt))
        WriteOutReceivingOperands(stmt, *slots);
    }
  }
}

}  // namespace kelvo_sign
