// Placing the conversions: before a statement that reads the signed item
// the MOVE into the work item and the call that converts its sign byte,
// after one that writes it the call that converts it back and the MOVE back;
// inside an in-line PERFORM, through an intermediate section for a PERFORM
// of a range, and first in both conditional phrases of a statement that has
// them. Plain references of one statement share one conversion; one that
// its MOVE can take is taken when it is replaced (replace_references.cpp).
// The conversions back of one statement follow each other in the order of
// its receiving operands.
//
// Inserts statements around and inside the statements of the use table and
// moves link-list places of the references taken; reads the conversion
// marks and writes the done, taken and placed sets of SignWorkSets.
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/expr_walk.h"

namespace kelvo_sign {

namespace {

// The names of the sign-byte routines, made once.
const VString& IcobToFujitsu() {
  static const VString name("FSC-SIGN-BYTE-ICOB-TO-FUJITSU");
  return name;
}
const VString& FujitsuToIcob() {
  static const VString name("FSC-SIGN-BYTE-FUJITSU-TO-ICOB");
  return name;
}

// The statements of the list go first into the statement list, or behind
// the conversions back already put there (the last of them is recorded for
// the list in placed): the conversions back of one statement come in the
// order of its receiving operands, so that where two of them are one element
// it keeps the value that the statement stores last (DIVIDE ... GIVING T (I)
// REMAINDER T (J), COMPUTE T (I) ROUNDED T (J) = ...).
void PlaceConversionBack(QmkExpr* stmts, QmkExpr* list, PlacedConversions& placed) {
  QmkExpr* last = LastArg(list);
  if (placed.Has(stmts))
    InsertListAfter(placed.Get(stmts), list);
  else
    PrependStatements(stmts, list);
  placed.Set(stmts, last);
}

// The conversions of InsertSignConversionCode put straight beside a
// statement that is no PERFORM, in the order its lists give them there (no
// list is needed): before it (when before is set) MOVE read TO F and the
// call, after it (when after is set) the call and MOVE F TO write, behind the
// conversions back already put after it (recorded for it in placed). An
// absent read or write leaves its MOVE without that operand, for the
// reference that goes there later (TakeReferenceInto). The reading MOVE is
// returned, else the writing one.
QmkExpr* InsertConversionsBeside(QmkExpr* stmt, QmkExpr* workItem, QmkExpr* signByte, bool before, QmkExpr* read,
                                 bool after, QmkExpr* write, PlacedConversions& placed) {
  QmkExpr* first = nullptr;
  if (before) {
    first = CreateMoveStmt(read, ShortestNameExpr(workItem));
    InsertBefore(stmt, first);
    InsertBefore(stmt, CreateCallStatement(IcobToFujitsu(), nullptr, ShortestNameExpr(signByte)));
  }
  if (after) {
    QmkExpr* call = CreateCallStatement(FujitsuToIcob(), nullptr, ShortestNameExpr(signByte));
    QmkExpr* move = CreateMoveStmt(ShortestNameExpr(workItem), write);
    InsertAfter(placed.Has(stmt) ? placed.Get(stmt) : stmt, call);
    InsertAfter(call, move);
    placed.Set(stmt, move);
    if (!before) first = move;
  }
  return first;
}

// Puts the conversions around the statement: before it MOVE read TO F and the
// call that converts F's sign byte into the Fujitsu form (when read is
// given), after it the call that converts it back and MOVE F TO write (when
// write is given). The references are adopted. A statement with conditional
// phrases gets the conversion back as the first statements of both phrases
// (the missing one made) and none after it: the item holds the statement's
// result before a statement of a phrase runs, whether the phrase reads it,
// performs a paragraph that does or goes elsewhere. An input-output error
// that runs a USE procedure runs neither phrase: the statement then gave
// the item nothing (an INTO is not done), and the item keeps its value.
void InsertSignConversionCode(QmkExpr* stmt, QmkExpr* workItem, QmkExpr* signByte, QmkExpr* read, QmkExpr* write,
                              QmkExpr* element, PlacedConversions& placed) {
  const bool perform = stmt->Oper() == STMT_PERFORM_PROC || stmt->Oper() == STMT_PERFORM_BLOCK;
  const PhraseSlots* phrases = write && !perform ? ConditionalPhrasesOf(stmt) : nullptr;
  if (!perform && !phrases) {
    InsertConversionsBeside(stmt, workItem, signByte, read != nullptr, read, write != nullptr, write, placed);
    return;
  }
  QmkExpr* before = nullptr;
  QmkExpr* after = nullptr;
  if (read)
    before = CreateStmtList(CreateMoveStmt(read, ShortestNameExpr(workItem)),
                            CreateCallStatement(IcobToFujitsu(), nullptr, ShortestNameExpr(signByte)));
  if (write)
    after = CreateStmtList(CreateCallStatement(FujitsuToIcob(), nullptr, ShortestNameExpr(signByte)),
                           CreateMoveStmt(ShortestNameExpr(workItem), write));
  if (stmt->Oper() == STMT_PERFORM_PROC) {
    IntermediateSectionKey key;
    key.workItem = workItem;
    key.flags = (read ? kConvertBefore : 0) + (write ? kConvertAfter : 0);
    key.element = element;
    GetIntermediateSection(stmt, before, after, key);
  }
  if (stmt->Oper() == STMT_PERFORM_BLOCK) {
    QmkExpr* body = QmkSlot(stmt, PRFB_STATEMENTS);
    QmkExpr* first = body && body->Oper() == STMT_LIST ? FirstArg(body) : nullptr;
    if (first) {
      if (after) InsertListBefore(first, after->Clone());
      if (before) MergeListToList(body, before->Clone());
    }
  }
  if (phrases) {
    QmkExpr* lists[2];
    PhraseStatementLists(stmt, *phrases, lists);
    PlaceConversionBack(lists[0], after->Clone(), placed);
    PlaceConversionBack(lists[1], after, placed);
    after = nullptr;
  }
  if (before) InsertListBefore(stmt, before);
  if (after) InsertListAfter(stmt, after);
}

// Whether the MOVE of the statement's conversion can take the reference
// itself, once it is replaced, instead of a copy made now: a plain name (a
// NAMED_OBJ_USE of qualifier words) bound to its definition, inside the
// statement, in no other reference, of a statement that is no PERFORM (whose
// conversions are copied).
bool CanTakeReference(QmkExpr* stmt, QmkExpr* reference) {
  if (stmt->Oper() == STMT_PERFORM_PROC || stmt->Oper() == STMT_PERFORM_BLOCK) return false;
  if (reference->Oper() != NAMED_OBJ_USE || reference->ArgCount() != 1 || !reference->SlotInRange(0)) return false;
  QmkExpr* def = reference->Link().node;
  if (!def || def->Oper() != NAMED_OBJ_DEF) return false;
  QmkExpr* names = reference->ArgInRange(0);
  if (!names || names->Oper() != OF_IN_LIST) return false;
  for (int i = 0; i < names->ArgCount(); i++) {
    QmkExpr* word = names->ArgInRange(i);
    if (!word || word->Oper() != NAME_USE || word->ArgCount() != 0) return false;
  }
  for (QmkExpr* n = reference->Parent(); n != stmt; n = n->Parent()) {
    if (!n) return false;
    if (n->Oper() == TABLE_ELT || n->Oper() == NAMED_OBJ_USE) return false;
  }
  return true;
}

// What a copy of the reference made now would do to the link lists: its
// words join the lists of their symbol-table elements, in order, and then
// the use joins its definition's list. The reference takes those places
// instead (it leaves its own when it is replaced).
void RebindLikeACopy(QmkExpr* reference) {
  QmkExpr* names = reference->ArgInRange(0);
  for (int i = 0; i < names->ArgCount(); i++) {
    QmkExpr* word = names->ArgInRange(i);
    QmkExpr* element = word->Link().node;
    if (!element || element->Oper() != SYMBOL_TABLE_ELT) continue;
    element->Links().Remove(word);
    element->Links().Append(QmkLink(word, -1));
  }
  QmkExpr* def = reference->Link().node;
  def->Links().Remove(reference);
  def->Links().Append(QmkLink(reference, -1));
}

}  // namespace

void SignConversionUpdater::InsertCode() {
  done_.Clear();
  placed_.Clear();
  for (int i = 0; i < uses_.keys.count; i++) {
    QmkExpr* s = uses_.keys[i].first;
    QmkExpr* r = uses_.keys[i].second;
    const NodePair items = uses_.values[i];
    QmkExpr* x = Subject(r);
    const bool before = marks_.Contains({s, x, kConvertBefore});
    const bool after = marks_.Contains({s, x, kConvertAfter});
    if (r->Oper() != TABLE_ELT) {
      // Several plain references in one statement share one conversion.
      const Mark flags{s, x, (before ? 1 : 0) + (after ? 2 : 0)};
      if (done_.Contains(flags)) continue;
      done_.Register(flags);
    }
    if (!before && !after) continue;
    // A statement of a contained program gets its intermediate sections
    // in its own program.
    KelvoConvertingAt at(s);
    // A statement with phrases gets its conversion back in each of them:
    // copies of the reference.
    if (CanTakeReference(s, r) && !IsConditionReference(r) && !(after && ConditionalPhrasesOf(s))) {
      // The copies of the reference would be made now, the one for the
      // writing MOVE first, and the reference deleted when it is replaced:
      // the reference takes the place of the last copy, and goes to its
      // MOVE then.
      QmkExpr* write = before && after ? ResetFromSrcWalker(r->Clone()) : nullptr;
      RebindLikeACopy(r);
      taken_.Set(r, KelvoPair<QmkExpr*, int>(
                        InsertConversionsBeside(s, items.first, items.second, before, nullptr, after, write, placed_),
                        before ? kConvertBefore : kConvertAfter));
      continue;
    }
    // The copy for the writing MOVE is made first: the copies join the
    // link lists of their definitions in this order.
    QmkExpr* write = after ? ItemReferenceFor(r) : nullptr;
    QmkExpr* read = before ? ItemReferenceFor(r) : nullptr;
    InsertSignConversionCode(s, items.first, items.second, read, write, r->Oper() == TABLE_ELT ? r : nullptr,
                             placed_);
  }
}

}  // namespace kelvo_sign
