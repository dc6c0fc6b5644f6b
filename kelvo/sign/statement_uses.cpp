// The statements that use one signed item. The updater visits each use and
// enters its statement and reference with the work items they will use (a
// screen clause enters every statement that displays or accepts its
// screen); the uses that must keep naming the item are passed over: in
// FSC-INIT, the table of a SEARCH, a PERFORM of an undefined procedure, a
// KEY phrase, a statement that uses the item as itself, a reference
// modification of the item, a use that moves its bytes as characters and an
// operand that a CALL passes to a called program. Finishing runs the steps
// of the other files in order.
//
// Visiting changes the tree only by the work items it appends to
// WORKING-STORAGE (work_items.cpp). Its record is SignWorkSets, the
// collections of one item's conversion, emptied before and after each item.
#include <algorithm>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"

namespace kelvo_sign {

QmkExpr* StatementOf(QmkExpr* node) {
  for (QmkExpr* n = node; n; n = n->Parent())
    if (n->Parent() && n->Parent()->Oper() == STMT_LIST) return n;
  return nullptr;
}

namespace {

// The KEY phrase of the statement that holds the use (EX_SORT_KEY of SORT
// and MERGE, REC_KEY_USE of START and READ); none outside one.
QmkExpr* KeyPhraseOf(QmkExpr* use, QmkExpr* stmt) {
  for (QmkExpr* n = use->Parent(); n && n != stmt; n = n->Parent())
    if (n->Oper() == EX_SORT_KEY || n->Oper() == REC_KEY_USE) return n;
  return nullptr;
}

}  // namespace

bool InSlot(QmkExpr* node, QmkExpr* stmt, int slot) {
  QmkExpr* root = QmkSlot(stmt, slot);
  if (!root) return false;
  for (QmkExpr* n = node; n; n = n->Parent())
    if (n == root) return true;
  return false;
}

void SignWorkSets::Clear() {
  uses.Clear();
  workItems.Clear();
  workConditions.Clear();
  marks.Clear();
  classified.Clear();
  other.Clear();
  handsOn.Clear();
  done.Clear();
  replaced.Clear();
  references.Clear();
  unperformable.Clear();
  unsearchable.Clear();
  asItself.Clear();
  for (std::vector<int>& v : inside) v.clear();
  taken.Clear();
  placed.Clear();
}

SignWorkSets& EmptySignWorkSets() {
  static SignWorkSets sets;
  sets.Clear();
  return sets;
}

SignConversionUpdater::~SignConversionUpdater() {
  sets_.Clear();
  for (const NodePair& value : conditionValues_) delete value.second;
}

int SignConversionUpdater::ApplyTo(QmkExpr* use) {
  QmkExpr* parent = use->Parent();
  QmkExpr* reference = parent && parent->Oper() == TABLE_ELT ? parent : use;
  if (FindAncestor(reference, QmkOperPred(SECTION_SCREEN)) &&
      (FindAncestor(reference, QmkOperPred(SCRD_FROM)) || FindAncestor(reference, QmkOperPred(SCRD_TO)) ||
       FindAncestor(reference, QmkOperPred(SCRD_USING)))) {
    EnterScreenStatements(use, reference);
    return 0;
  }
  // The statements of FSC-INIT give the parameter its storage and load the
  // digits of the command line as they are: they name the item itself. The
  // one that loads a signed parameter with its argument's value writes it.
  QmkExpr* stmt = StatementOf(use);
  if (!stmt || (IsInFscInitSection(stmt) && !IsParameterValueLoad(stmt))) return 0;
  // The table operand of a SEARCH names the table, whose elements the
  // statement reads where they are; a SEARCH left as written keeps naming
  // the item.
  if (IsSearch(stmt) && (InSlot(use, stmt, SearchTableSlot(stmt)) || unsearchable_.Contains(stmt))) return 0;
  // A PERFORM of a procedure that is not defined has no section to wrap:
  // the statement stays as written and names the item itself.
  if (stmt->Oper() == STMT_PERFORM_PROC) {
    const VString undefined = UndefinedProcedureOf(stmt);
    if (!undefined.IsEmpty()) {
      if (!unperformable_.Contains(stmt)) {
        unperformable_.Register(stmt);
        KelvoWarning(stmt, VFormat("PERFORM of %s, which is not defined, is left as written: the sign values "
                                   "of %s are not converted there",
                                   undefined.c_str(), name_.c_str()));
      }
      return 0;
    }
  }
  // A key names an item of the file's own record, which the statement
  // reads where it is: the use keeps naming the item, and the statement
  // gets no conversion for it. The bytes of a START or READ key are those
  // of the records; a sort compares a numeric key by its value, read in the
  // target's sign form.
  if (QmkExpr* key = KeyPhraseOf(use, stmt)) {
    if (key->Oper() == EX_SORT_KEY)
      KelvoWarning(use, VFormat("Sort key %s keeps the ICobol sign form: the sort reads its sign in the Fujitsu "
                                "form, so its values may come out in another order",
                                name_.c_str()));
    return 0;
  }
  // A statement that names the item with an item sharing its storage, or
  // names two elements of it that may be one, and may write them, names
  // the item itself (shared_storage.cpp).
  if (UsedAsItselfIn(stmt)) return 0;
  // A reference-modified use, a use that moves the item's bytes as
  // characters and an operand that a CALL passes to a called program name
  // the item itself (shared_storage.cpp).
  if (NamesItemItself(stmt, reference)) return 0;
  KelvoConvertingAt at(stmt);
  // The work items of a table element are numbered by the element's place
  // among the uses of the item in the statement, and in the statements of
  // the phrases of the statement that holds it.
  if (reference->Oper() == TABLE_ELT) {
    // The uses of the item and of the conditions tested on its work items.
    struct ItemUse : QmkExprPred {
      explicit ItemUse(const SignConversionUpdater* u) : updater(u) {}
      int operator()(QmkExpr* node) const override {
        return node && node->Oper() == NAMED_OBJ_USE && updater->IsItemReference(node);
      }
      const SignConversionUpdater* updater;
    };
    uses_.Set(NodePair(stmt, reference),
              GetFscSignWorkItemsFor(
                  VFormat("INST-%d-", CountMatchesUpTo(use, ElementNumberingRoot(stmt), ItemUse(this))) + name_));
  } else
    uses_.Set(NodePair(stmt, reference), GetFscSignWorkItemsFor(name_));
  return 0;
}

bool SignConversionUpdater::IsTestedCondition(QmkExpr* def) const {
  return std::find(testedConditions_.begin(), testedConditions_.end(), def) != testedConditions_.end();
}

std::vector<QmkExpr*> SignConversionUpdater::ItemAndTestedConditions() const {
  std::vector<QmkExpr*> defs = {def_};
  defs.insert(defs.end(), testedConditions_.begin(), testedConditions_.end());
  return defs;
}

QmkExpr* SignConversionUpdater::ItemReferenceFor(QmkExpr* reference) const {
  if (!IsConditionReference(reference)) return ResetFromSrcWalker(reference->Clone());
  QmkExpr* item = ShortestNameExpr(def_);
  if (reference->Oper() != TABLE_ELT) return item;
  return new QmkExprOper(TABLE_ELT, item, ResetFromSrcWalker(reference->Args(TABELT_SUBS)->Clone()));
}

void SignConversionUpdater::Finish() {
  if (uses_.keys.count == 0) return;
  Classify();
  InsertCode();
  RedirectVaryingConditions();
  ReplaceReferences();
}

// The statements that display or accept the level-01 screen holding the
// reference.
void SignConversionUpdater::EnterScreenStatements(QmkExpr* use, QmkExpr* reference) {
  QmkExpr* current = use;
  for (;;) {
    QmkExpr* parent = current->Parent();
    QmkExpr* grand = parent ? parent->Parent() : nullptr;
    QmkCheck(grand != nullptr, "Assertion failed: EBCDIC in screen section -- 1");
    if (grand->Oper() == SECTION_SCREEN) break;
    current = FindAncestor(parent, QmkOperPred(DECL_SCRD));
    QmkCheck(current != nullptr, "Assertion failed: EBCDIC in screen section -- 1");
  }
  QmkCheck(current->Oper() == DECL_SCRD, "Assertion failed: EBCDIC in screen section -- 2");
  QmkExpr* screen = QmkSlot(QmkSlot(current, SCRDH_ENTRY), IX_ADIS_DATA_NAME);
  if (!screen || screen->Oper() != NAMED_OBJ_DEF) return;
  for (QmkLinkList::Cell* c = screen->Links().First(); c; c = c->next) {
    QmkExpr* stmt = StatementOf(c->node);
    if (!stmt || IsInFscInitSection(stmt)) continue;
    KelvoConvertingAt at(stmt);
    uses_.Set(NodePair(stmt, reference), GetFscSignWorkItemsFor(name_));
  }
}

}  // namespace kelvo_sign
