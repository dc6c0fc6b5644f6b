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
//   (shared_storage.cpp warns at it);
// - a PERFORM ... VARYING that tests before its statements and whose UNTIL
//   reads an element of the item through subscripts that it varies becomes
//   the loops it stands for, which step the operands in their bodies, so
//   that the element is loaded after each step, before the test.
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
  QmkExpr* use = BaseUseOf(Unrounded(operand));
  return use && GetDataEntryForUse(use) ? use->Link().node : nullptr;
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

// Whether the table element's subscripts (or positions) read what the
// operand that a PERFORM varies sets; an operand of no known item counts.
bool ReadsVaried(QmkExpr* element, QmkExpr* varied) {
  QmkExpr* use = BaseUseOf(varied);
  QmkExpr* set = use ? use->Link().node : nullptr;
  if (!set) return true;
  struct Walk {
    QmkExpr* set;
    bool reads = false;
    static int Visit(QmkExpr* node, void* context) {
      Walk* walk = static_cast<Walk*>(context);
      if (node->Oper() == NAMED_OBJ_USE) {
        QmkExpr* read = node->Link().node;
        walk->reads = read == walk->set || SharesStorage(read, walk->set) || SharesStorage(walk->set, read);
      }
      return walk->reads ? QMK_WALK_STOP : QMK_WALK_CONTINUE;
    }
  } walk{set};
  WalkTheTree(QmkSlot(element, TABELT_SUBS), &walk, Walk::Visit);
  return walk.reads;
}

// The operand set as the FROM value of a PERFORM sets it: SET for an index
// (an index name, an index data item, or from an index name), else MOVE.
QmkExpr* SetFrom(QmkExpr* variable, QmkExpr* from) {
  QmkExpr* target = ResetFromSrcWalker(variable->Clone());
  QmkExpr* source = ResetFromSrcWalker(from->Clone());
  if (IsUseOfTableIndexItem(variable) || IsUseOfIndexDataItem(variable) || IsUseOfTableIndexItem(from))
    return CreateSetToStmt(target, source);
  return CreateMoveStmt(source, target);
}

// The operand stepped as a PERFORM steps it: SET ... UP BY for an index,
// else ADD.
QmkExpr* StepBy(QmkExpr* variable, QmkExpr* by) {
  QmkExpr* target = ResetFromSrcWalker(variable->Clone());
  QmkExpr* amount = ResetFromSrcWalker(by->Clone());
  if (IsUseOfTableIndexItem(variable) || IsUseOfIndexDataItem(variable)) return CreateSetUpBy(target, amount);
  QmkExpr* add = new QmkExprOper(STMT_ADD);
  add->SetArg(ADD_FORMAT, new QmkExprOper(EX_ARITH_ADD_TO, new QmkExprOper(EX_LIST, amount),
                                          new QmkExprOper(EX_LIST, target)));
  return add;
}

// A PERFORM ... VARYING (TEST BEFORE) whose UNTIL phrases read an element of
// the item through subscripts that its variations set, as the loops it
// stands for, which step the operands in their bodies, so that each test
// reads the element of the subscripts it tests:
//   SET or MOVE from-1 TO var-1 ... from-n TO var-n
//   PERFORM UNTIL condition-1
//     PERFORM UNTIL condition-2 ... statements (or PERFORM procedure),
//       ADD by-n TO var-n ... END-PERFORM
//     ADD by-1 TO var-1, SET or MOVE from-2 TO var-2
//   END-PERFORM
// The reason why it stays as written (an EXIT PERFORM that the loops would
// take otherwise, text the parse refused, which may hold one), or empty
// when it was written out.
VString WriteOutVarying(QmkExpr* stmt, int repeatersSlot) {
  QmkExpr* varying = stmt->Args(repeatersSlot);
  QmkExpr* variations = QmkSlot(varying, PERF_VARNG_VARS);
  const int n = variations->ArgCount();
  const bool inLine = stmt->Oper() == STMT_PERFORM_BLOCK;
  // EXIT PERFORM CYCLE would pass over the step, and EXIT PERFORM leave
  // only the innermost of several loops.
  struct Exits {
    bool any = false, cycle = false;
    static int Visit(QmkExpr* node, void* context) {
      Exits* exits = static_cast<Exits*>(context);
      if (node->Oper() == STMT_EXIT_PERFORM) {
        exits->any = true;
        exits->cycle = exits->cycle || QmkSlotFilled(node, 0);
      }
      return QMK_WALK_CONTINUE;
    }
  } exits;
  if (inLine) WalkTheTree(QmkSlot(stmt, PRFB_STATEMENTS), &exits, Exits::Visit);
  if (exits.cycle || (exits.any && n > 1)) return "holds EXIT PERFORM";
  // Refused text may hold such a statement.
  if (QmkRefusedConstructIn(stmt)) return "holds text that was not read";
  QmkExpr* list = CreateStmtList();
  for (int i = 0; i < n; i++)
    list->AddArg(SetFrom(QmkSlot(variations->Args(i), PERF_VARN_VAR), QmkSlot(variations->Args(i), PERF_VARN_FROM)));
  QmkExpr* body = nullptr;
  if (inLine) {
    body = ResetFromSrcWalker(stmt->DelArg(PRFB_STATEMENTS));
  } else {
    QmkExpr* perform = ResetFromSrcWalker(stmt->Clone());
    perform->HeadTokens().Clear();
    DelAndDestroy(perform->Args(PRFP_REPEATERS));
    body = CreateStmtList(perform);
  }
  QmkExpr* loop = nullptr;
  for (int i = n - 1; i >= 0; i--) {
    QmkExpr* variation = variations->Args(i);
    if (loop) body = CreateStmtList(loop);
    body->AddArg(StepBy(QmkSlot(variation, PERF_VARN_VAR), QmkSlot(variation, PERF_VARN_TO)));
    // The inner operand starts again from its FROM value once the outer one
    // is stepped (AFTER J FROM I starts from the next I).
    if (loop) {
      QmkExpr* inner = variations->Args(i + 1);
      body->AddArg(SetFrom(QmkSlot(inner, PERF_VARN_VAR), QmkSlot(inner, PERF_VARN_FROM)));
    }
    loop = CreatePerformUntil(ResetFromSrcWalker(variation->DelArg(PERF_VARN_COND)), body);
  }
  list->AddArg(loop);
  ReplaceWithListAndDestroyForever(stmt, list);
  return VString();
}

}  // namespace

void SignConversionUpdater::WriteOutStatements() {
  std::vector<QmkExpr*> statements;
  Bag<QmkExpr*, kBagProgramSized> seen;
  for (QmkExpr* def : ItemAndTestedConditions())
    for (QmkLinkList::Cell* c = def->Links().First(); c; c = c->next) {
      QmkExpr* stmt = c->node ? StatementOf(c->node) : nullptr;
      if (!stmt || seen.Contains(stmt) || QmkRefusedConstructAt(stmt)) continue;
      seen.Register(stmt);
      statements.push_back(stmt);
    }
  for (QmkExpr* stmt : statements) {
    KelvoConvertingAt at(stmt);
    int recordSlot = 0, fromSlot = 0;
    if (stmt->Oper() == STMT_PERFORM_PROC || stmt->Oper() == STMT_PERFORM_BLOCK) {
      WriteOutVaryingFor(stmt);
    } else if (stmt->Oper() == STMT_MOVE) {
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

// A PERFORM ... VARYING that tests an element of the item (or a condition
// of one) through subscripts its variations set is written out as its
// loops; one that cannot be stays, with a warning. Not one that varies the
// item itself, whose work item the PERFORM varies, nor one that tests after
// the statements, before it steps.
void SignConversionUpdater::WriteOutVaryingFor(QmkExpr* stmt) {
  const int repeatersSlot = stmt->Oper() == STMT_PERFORM_PROC ? PRFP_REPEATERS : PRFB_REPEATERS;
  QmkExpr* varying = QmkSlot(stmt, repeatersSlot);
  QmkExpr* variations = QmkSlot(varying, PERF_VARNG_VARS);
  if (!varying || varying->Oper() != EX_PERF_VARYING || !variations || variations->ArgCount() == 0) return;
  QmkExpr* test = QmkSlot(QmkSlot(varying, PERF_VARNG_TEST), EX_PERF_WITH_TEST__BA);
  if (test && test->Oper() == EX_AFTER) return;
  bool stale = false;
  for (int i = 0; i < variations->ArgCount(); i++) {
    QmkExpr* variation = variations->Args(i);
    if (!variation || variation->Oper() != EX_PERF_VARIATION || !QmkSlot(variation, PERF_VARN_VAR) ||
        !QmkSlot(variation, PERF_VARN_FROM) || !QmkSlot(variation, PERF_VARN_TO) ||
        !QmkSlot(variation, PERF_VARN_COND) || OperandDef(QmkSlot(variation, PERF_VARN_VAR)) == def_)
      return;
  }
  for (int i = 0; i < variations->ArgCount() && !stale; i++) {
    struct Walk {
      const SignConversionUpdater* updater;
      QmkExpr* variations;
      bool stale = false;
      static int Visit(QmkExpr* node, void* context) {
        Walk* walk = static_cast<Walk*>(context);
        QmkExpr* element = node->Parent();
        if (node->Oper() == NAMED_OBJ_USE && element && element->Oper() == TABLE_ELT &&
            QmkSlot(element, TABELT_TABLE) == node && walk->updater->IsItemReference(element))
          for (int j = 0; j < walk->variations->ArgCount() && !walk->stale; j++)
            walk->stale = ReadsVaried(element, QmkSlot(walk->variations->Args(j), PERF_VARN_VAR));
        return walk->stale ? QMK_WALK_STOP : QMK_WALK_CONTINUE;
      }
    } walk{this, variations};
    WalkTheTree(QmkSlot(variations->Args(i), PERF_VARN_COND), &walk, Walk::Visit);
    stale = walk.stale;
  }
  if (!stale) return;
  const VString reason = WriteOutVarying(stmt, repeatersSlot);
  if (!reason.IsEmpty())
    KelvoWarning(stmt, VFormat("%s is tested in the UNTIL phrase of a PERFORM that varies its subscripts and %s: "
                               "the test reads the element that its subscripts named before the step",
                               name_.c_str(), reason.c_str()));
}

}  // namespace kelvo_sign
