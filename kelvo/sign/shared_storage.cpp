// The references and statements in which the signed item is used as
// itself, not through a work item. A reference-modified use reads or writes
// the item's bytes, which the item holds in the ICobol form as the program
// does (a work item holds them in the Fujitsu form), and so does a use that
// moves its bytes as characters (a MOVE to or from a group, a STRING
// operand, MovesItsBytes); a CALL passes the item by reference or by content
// to a program that reads its bytes (a converted program keeps its
// parameters in the ICobol form too): such a reference names the item
// itself (a call of the conversion's own FSC- routines keeps the work
// item). A work item is storage of its own, so a statement that names the
// item together with an item sharing its storage (its table, a group that
// holds it, a REDEFINES partner, a record of the same file), or names two
// elements of it that may be one element, would see two storages where the
// program has one (a MOVE of the REDEFINES partner to the item writes the
// work item, and the partner's bytes stay): such a statement uses the item
// as itself where it may write one of them; a statement that only reads
// them sees the same values either way, but takes no value left in the work
// item by the statement before it. The statements that compute the item's
// value (MOVE of two elements, COMPUTE, ADD, SUBTRACT, MULTIPLY, DIVIDE)
// keep their work items, which alone give them its value: their operands
// are numbers, and two elements that they write are given one value, but by
// ADD ... TO, SUBTRACT ... FROM, MULTIPLY ... BY and DIVIDE ... INTO, which
// compute each from its own value: such a statement is written out as one
// per receiving operand (split_statements.cpp), and one that stays whole (a
// SIZE ERROR phrase) warns where two of them may be one element.
//
// Changes no tree; warns once for each such statement and keeps the
// answers in SignWorkSets.
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/expr_walk.h"

namespace kelvo_sign {

namespace {

// The data description entry of a definition, or null.
QmkExpr* EntryOf(QmkExpr* def) {
  QmkExpr* entry = def && def->Oper() == NAMED_OBJ_DEF ? def->Parent() : nullptr;
  return entry && entry->Oper() == DECL_DD_ENTRY ? entry : nullptr;
}

QmkExpr* DefOfHolder(QmkExpr* holder) { return QmkSlot(QmkSlot(holder, DDH_ENTRY), DD_DATA_NAME); }

// The storage that a record shares: the end of its REDEFINES chain, or the
// file whose records it is one of.
QmkExpr* StorageOf(QmkExpr* recordHolder) {
  QmkExpr* def = DefOfHolder(recordHolder);
  for (int steps = 0; steps < 1000 && GetRedefinedDef(def); steps++) def = GetRedefinedDef(def);
  if (QmkExpr* file = FindAncestor(def, QmkOperPred(DECL_FD))) return file;
  return def;
}

// The bytes that a reference to the item below the holder top may touch,
// from the start of its record: the item's own, or the whole of the
// outermost table between them (its subscripts are not known here).
bool ExtentBelow(QmkExpr* holder, QmkExpr* top, int64_t* from, int64_t* to) {
  QmkExpr* widest = holder;
  for (QmkExpr* h = holder; h && h != top; h = GroupHolderOf(h))
    if (QmkSlotFilled(QmkSlot(h, DDH_ENTRY), DD_OCCURS)) widest = h;
  QmkExpr* entry = QmkSlot(widest, DDH_ENTRY);
  const int64_t offset = LayoutValue(entry, DD_OFFSET_01);
  const int64_t length = LayoutValue(entry, DD_LENGTH);
  if (offset < 0 || length < 0) return false;
  *from = offset;
  *to = offset + length;
  return true;
}

}  // namespace

// Two items below one group that hold no common byte in one occurrence of
// the group hold none in any.
bool SharesStorage(QmkExpr* itemDef, QmkExpr* otherDef) {
  QmkExpr* item = EntryOf(itemDef) ? itemDef->Parent()->Parent() : nullptr;
  QmkExpr* other = EntryOf(otherDef) ? otherDef->Parent()->Parent() : nullptr;
  if (!item || !other) return false;
  QmkExpr* itemRecord = item;
  for (QmkExpr* h = item; h; h = GroupHolderOf(h)) {
    if (h == other) return true;
    itemRecord = h;
  }
  QmkExpr* otherRecord = RecordHolder(other);
  // The nearest group that holds both, when both lie in one record.
  QmkExpr* common = nullptr;
  if (itemRecord == otherRecord) {
    for (QmkExpr* h = GroupHolderOf(other); h && !common; h = GroupHolderOf(h))
      for (QmkExpr* g = item; g; g = GroupHolderOf(g))
        if (g == h) {
          common = h;
          break;
        }
  } else if (StorageOf(itemRecord) != StorageOf(otherRecord)) {
    return false;
  }
  int64_t itemFrom = 0, itemTo = 0, otherFrom = 0, otherTo = 0;
  if (!ExtentBelow(item, common, &itemFrom, &itemTo) || !ExtentBelow(other, common, &otherFrom, &otherTo))
    return true;
  return itemFrom < otherTo && otherFrom < itemTo;
}

namespace {

// A subscript as a base and a constant offset: a literal (no base), a name,
// or a name plus or minus a literal; false for anything else.
bool BaseAndOffset(QmkExpr* subscript, QmkExpr** base, int64_t* offset) {
  *base = nullptr;
  *offset = 0;
  if (!subscript) return false;
  if (subscript->Oper() == INT_NUM_CONST) {
    *offset = subscript->IntValue();
    return true;
  }
  int64_t sign = 1;
  if (subscript->Oper() == OP_ADD_IX || subscript->Oper() == OP_SUB_IX) {
    QmkExpr* amount = QmkSlot(subscript, 1);
    if (!amount || amount->Oper() != INT_NUM_CONST) return false;
    sign = subscript->Oper() == OP_ADD_IX ? 1 : -1;
    *offset = sign * amount->IntValue();
    subscript = QmkSlot(subscript, 0);
  }
  if (!subscript || subscript->Oper() != NAMED_OBJ_USE || !subscript->Link().node) return false;
  *base = subscript->Link().node;
  return true;
}

}  // namespace

bool MayBeOneElement(QmkExpr* a, QmkExpr* b) {
  QmkExpr* as = QmkSlot(a, TABELT_SUBS);
  QmkExpr* bs = QmkSlot(b, TABELT_SUBS);
  if (!as || !bs || as->ArgCount() != bs->ArgCount()) return true;
  for (int i = 0; i < as->ArgCount(); i++) {
    QmkExpr *aBase = nullptr, *bBase = nullptr;
    int64_t aOffset = 0, bOffset = 0;
    if (BaseAndOffset(as->ArgInRange(i), &aBase, &aOffset) && BaseAndOffset(bs->ArgInRange(i), &bBase, &bOffset) &&
        aBase == bBase && aOffset != bOffset)
      return false;
  }
  return true;
}

QmkExpr* SecondOfOneElement(const std::vector<QmkExpr*>& elements) {
  for (size_t i = 0; i < elements.size(); i++)
    for (size_t j = i + 1; j < elements.size(); j++)
      if (MayBeOneElement(elements[i], elements[j])) return elements[j];
  return nullptr;
}

namespace {

// The references of the statement's own text (not of the statements in its
// phrases and branches) to data items: a use, or the table element it is
// the table of.
std::vector<QmkExpr*> OwnReferences(QmkExpr* stmt) {
  std::vector<QmkExpr*> references;
  for (QmkExpr* use : OwnUsesOf(stmt)) {
    if (!EntryOf(use->Link().node)) continue;
    QmkExpr* parent = use->Parent();
    references.push_back(parent && parent->Oper() == TABLE_ELT && QmkSlot(parent, TABELT_TABLE) == use ? parent
                                                                                                       : use);
  }
  return references;
}

// Whether the statement computes the values of its operands, which it
// reads as numbers only from the work items: the arithmetic statements,
// and for two elements of the item MOVE too.
bool ComputesValues(QmkExpr* stmt, bool elements) {
  switch (stmt->Oper()) {
    case STMT_COMPUTE:
    case STMT_ADD:
    case STMT_SUBTRACT:
    case STMT_MULTIPLY:
    case STMT_DIVIDE:
      return true;
    case STMT_MOVE:
      return elements;
    default:
      return false;
  }
}

// Whether the PERFORM varies the item (a VARYING or AFTER operand names it).
bool VariesItem(QmkExpr* perform, QmkExpr* def) {
  QmkExpr* repeaters =
      QmkSlot(perform, perform->Oper() == STMT_PERFORM_PROC ? PRFP_REPEATERS : PRFB_REPEATERS);
  struct Search {
    QmkExpr* def;
    bool found = false;
    static int Visit(QmkExpr* node, void* context) {
      Search* search = static_cast<Search*>(context);
      if (node->Oper() != EX_PERF_VARIATION) return QMK_WALK_CONTINUE;
      QmkExpr* var = QmkSlot(node, PERF_VARN_VAR);
      if (var && DefOfReference(var) == search->def) search->found = true;
      return search->found ? QMK_WALK_STOP : QMK_WALK_CONTINUE;
    }
  } search{def};
  if (repeaters) WalkTheTree(repeaters, &search, Search::Visit);
  return search.found;
}

// Whether the reference is the operand of a USING parameter that a CALL
// passes by reference or by content to a program of the application (not to
// one of the conversion's FSC- run-time routines).
bool PassedToCalledProgram(QmkExpr* stmt, QmkExpr* reference) {
  QmkExpr* param = CallParameterOf(reference);
  if (!param) return false;
  QmkExpr* mode = QmkSlot(param, CALLARG_TYPE);
  if (mode && mode->Oper() == EX_PT_BY_VALUE) return false;
  return !CallsFscRoutine(stmt);
}

// How a reference to the item is converted in its statement: through a work
// item, as the item itself, or through a work item because it is
// reference-modified in the test of a PERFORM that varies the item, which
// runs before the range gets the item's value (the work item holds it).
enum ReferenceKind { kThroughWorkItem, kItemItself, kVariedPart };

ReferenceKind KindOf(QmkExpr* stmt, QmkExpr* reference, QmkExpr* def) {
  QmkExpr* parent = reference->Parent();
  if (parent && parent->Oper() == REFERENCE_MOD && QmkSlot(parent, REFMOD_WHAT) == reference) {
    const bool perform = stmt->Oper() == STMT_PERFORM_PROC || stmt->Oper() == STMT_PERFORM_BLOCK;
    return perform && VariesItem(stmt, def) ? kVariedPart : kItemItself;
  }
  return MovesItsBytes(stmt, reference) || PassedToCalledProgram(stmt, reference) ? kItemItself : kThroughWorkItem;
}

}  // namespace

bool SignConversionUpdater::NamesItemItself(QmkExpr* stmt, QmkExpr* reference) {
  const ReferenceKind kind = KindOf(stmt, reference, def_);
  if (kind == kVariedPart)
    KelvoWarning(reference, VFormat("%s is reference-modified in the PERFORM that varies it: the reference reads "
                                    "the work item, its digits, but its sign byte in the Fujitsu form",
                                    name_.c_str()));
  return kind == kItemItself;
}

// A record of its own (level 01 or 77, in no file, not a table) that
// redefines nothing but its FSCX- redefinition, that no other entry names (a
// REDEFINES of it, a RENAMES) and whose redefinition nothing else names: no
// item but it names its storage, and no reference to it is a table element.
bool SignConversionUpdater::StorageAlone() {
  if (alone_ >= 0) return alone_ == 1;
  alone_ = 0;
  QmkExpr* entry = def_->Parent();
  QmkExpr* holder = entry ? entry->Parent() : nullptr;
  QmkExpr* level = QmkSlot(entry, DD_LEVEL);
  if (!holder || GroupHolderOf(holder) || FindAncestor(holder, QmkOperPred(DECL_FD)) || !level ||
      level->Oper() != INT_NUM_CONST || (level->IntValue() != 1 && level->IntValue() != 77) ||
      QmkSlotFilled(entry, DD_OCCURS))
    return false;
  for (QmkLinkList::Cell* c = def_->Links().First(); c; c = c->next)
    if (c->node && FindAncestor(c->node, QmkOperPred(DIVISION_DATA))) return false;
  if (QmkExpr* redefined = GetRedefinedDef(def_)) {
    if (!EntryOf(redefined) || !IsCreateByKELVO(redefined->Parent()) || GetRedefinedDef(redefined)) return false;
    for (QmkLinkList::Cell* c = redefined->Links().First(); c; c = c->next)
      if (c->node && !InSlot(c->node, entry, DD_REDEFINES)) return false;
  }
  alone_ = 1;
  return true;
}

int SignConversionUpdater::StorageUseOf(QmkExpr* stmt) {
  const int known = asItself_.keys.Find(stmt);
  if (known >= 0) return asItself_.values[static_cast<size_t>(known)];
  // An item whose storage no other item names, and that is no table, is
  // named beside its work items only by a reference that names it itself
  // (its conditions are no data entries): the answers for all its
  // statements come from one pass over its uses, with no walk of a
  // statement. The statements do not change while they are asked about
  // (visiting adds only work items to WORKING-STORAGE).
  if (StorageAlone()) {
    if (!aloneFilled_) {
      aloneFilled_ = true;
      for (QmkLinkList::Cell* c = def_->Links().First(); c; c = c->next) {
        QmkExpr* use = c->node;
        QmkExpr* own = use && use->Oper() == NAMED_OBJ_USE ? StatementOf(use) : nullptr;
        if (!own) continue;
        const int itself = KindOf(own, use, def_) == kItemItself ? 2 : 0;
        const int at = asItself_.keys.Find(own);
        if (at < 0 || itself > asItself_.values[static_cast<size_t>(at)]) asItself_.Set(own, itself);
      }
    }
    const int filled = asItself_.keys.Find(stmt);
    return filled >= 0 ? asItself_.values[static_cast<size_t>(filled)] : 0;
  }
  const std::vector<QmkExpr*> references = OwnReferences(stmt);
  std::vector<QmkExpr*> items;           // the references to the item through work items
  std::vector<QmkExpr*> writtenElements; // its elements the statement may write
  bool written = false;
  bool storageNamed = false;             // the item's storage is named beside its work items
  for (QmkExpr* r : references) {
    if (!IsItemReference(r)) continue;
    if (KindOf(stmt, r, def_) == kItemItself) {
      storageNamed = true;
      continue;
    }
    items.push_back(r);
    bool mayMerge = false;
    if (!(ConversionsOf(stmt, r, &mayMerge) & kConvertAfter)) continue;
    written = true;
    if (r->Oper() == TABLE_ELT) writtenElements.push_back(r);
  }
  // The statements that compute the item's value keep their work items.
  const bool computes = ComputesValues(stmt, false);
  VString why;
  for (QmkExpr* r : references) {
    QmkExpr* other = DefOfReference(r);
    if (IsItemReference(r) || !SharesStorage(def_, other)) continue;
    storageNamed = true;
    bool mayMerge = false;
    if (!computes && (written || (ConversionsOf(stmt, r, &mayMerge) & kConvertAfter))) {
      why = VFormat("%s is named with %s, which shares its storage", name_.c_str(), other->Image().c_str());
      break;
    }
  }
  // Two receiving elements that may be one get one work item each, loaded
  // with the same value: where they are one, the element keeps the result
  // of one of them only. No work item can take both results in turn, and
  // the item itself cannot be computed with: a statement that was not
  // written out as one per receiving operand says so.
  if (ComputesFromOwnValues(stmt))
    if (QmkExpr* second = SecondOfOneElement(writtenElements))
      KelvoWarning(second, VFormat("%s is written twice by subscripts that may name one element: where they do, "
                                   "the element keeps the result of one of the two",
                                   name_.c_str()));
  if (ComputesValues(stmt, true)) writtenElements.clear();
  if (why.IsEmpty() && SecondOfOneElement(writtenElements))
    why = VFormat("%s is named twice by subscripts that may name one element", name_.c_str());
  // A statement that names the item only as itself has no work item to
  // keep from it.
  if (items.empty()) why = VString();
  const int use = !why.IsEmpty() ? 1 : storageNamed ? 2 : 0;
  asItself_.Set(stmt, use);
  if (use == 1)
    KelvoWarning(items[0], why + VString(": the statement uses it as itself, not through a work item, so its value "
                                         "travels in the ICobol sign form"));
  return use;
}

bool SignConversionUpdater::UsedAsItselfIn(QmkExpr* stmt) { return StorageUseOf(stmt) == 1; }

bool SignConversionUpdater::NamesStorageBesideWorkItems(QmkExpr* stmt) { return StorageUseOf(stmt) == 2; }

}  // namespace kelvo_sign
