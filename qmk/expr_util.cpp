// The toolkit's foundation: the fatal check, the predicates, the searches,
// the iterations and the tests of operation classes.
#include "qmk/expr_util.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "qmk/exit_codes.h"
#include "qmk/expr_util_internal.h"
#include "qmk/expr_walk.h"
#include "qmk/process.h"
#include "qmk/transform/transform.h"

namespace qmk_expr_util {

// Supplies the checks and tree walks on which the program-tree editing code rests, working on
// QmkExpr nodes joined by parent, argument and use links. A search hands nodes to a predicate and
// stops at the first one accepted, while an iteration hands them to an updater that may edit the
// tree as it goes. The specific walks are built from the general ones: counting runs an updater
// over the descendant walk, and the subordinate walk wraps the caller's updater and goes through
// the argument walk. Shared state is QmkCurrentExpr, which selects the enclosing program, and the
// debug level that gates the traces. A failed check never returns.
void Trace(const char* text) {
  if (QmkDebugLevel >= 1) *QmkTraceStream << text;
}

void Trace(const VString& text) {
  if (QmkDebugLevel >= 1) *QmkTraceStream << text;
}

// The failed check does not return, so callers get a present program and need no null test of
// their own.
QmkExpr* CurrentProgram(const char* who) {
  QmkExpr* program = QmkFindAncestorWithOper(QmkCurrentExpr, COBOL_PROGRAM);
  if (!program) QmkCheckFailed(VFormat("Error in: %s", who).c_str(), __LINE__);
  return program;
}

void DeleteNode(QmkExpr* node) {
  if (!node) return;
  // Detaching comes first, so that the parent does not keep a pointer to a deleted node. A node
  // without a parent is simply deleted.
  if (node->Parent()) node->DelThis();
  delete node;
}

}  // namespace qmk_expr_util

using namespace qmk_expr_util;

// ---------------------------------------------------------------------------
// Checks

void QmkCheckFailed(const char* text, int line) {
  if (QmkDebugLevel >= 1) *QmkTraceStream << text << '\n';
  QmkErrorHook(VString(text));
  // The process ends through _exit, which flushes no stream buffers, so whatever is still buffered
  // must be written out here or it is lost.
  QmkTraceStream->flush();
  std::cout.flush();
  std::fflush(stdout);
  // The current file leaves no partial output behind.
  QmkRemoveSignalCleanupFiles();
  std::cerr << "qmk/expr_util.h:" << line << ": QmkCheck: Assertion `0' failed.\n";
  std::cerr.flush();
  // No destructors: the tree and the engine are in the middle of a change.
  _exit(QMK_EXIT_CHECK_FAILED);
}

QmkIntNumConst* PPQmkIntNumConst(QmkExpr* node) {
  QmkCheck(!node || node->Oper() == INT_NUM_CONST, "Error in: PPQmkIntNumConst");
  // The cast is unchecked and is valid only because the check above has let through nothing but
  // null and INT_NUM_CONST nodes.
  return static_cast<QmkIntNumConst*>(node);
}

QmkExpr* GetDefForUse(QmkExpr* use) {
  QmkCheck(use && use->Oper() == NAMED_OBJ_USE, "Error in: GetDefForUse");
  return use->Link().node;
}

// ---------------------------------------------------------------------------
// Predicates

int QmkOperPred::operator()(QmkExpr* node) const { return node && node->Oper() == op_; }

int QmkNamePred::operator()(QmkExpr* node) const {
  return node && node->Oper() == NAMED_OBJ_DEF && node->Image() == name_;
}

// With a null definition this would accept unresolved uses, whose link is null too. FindInProgram
// therefore returns early when it has no definition.
int QmkUseOfDefPred::operator()(QmkExpr* node) const {
  return node && node->Oper() == NAMED_OBJ_USE && node->Link().node == def_;
}

// For a root node the held predicate is called with null, so it has to cope with an absent node.
int QmkParentPred::operator()(QmkExpr* node) const { return node && (*parent_)(node->Parent()); }

int QmkFnPred::operator()(QmkExpr* node) const { return fn_(node); }

namespace {

// A USE AFTER statement that names the definition.
class UseAfterNamingPred : public QmkExprPred {
public:
  explicit UseAfterNamingPred(QmkExpr* def) : def_(def) {}
  int operator()(QmkExpr* node) const override {
    return node && node->Oper() == STMT_USE_AFTER && FindDescendant(node, QmkUseOfDefPred(def_));
  }

private:
  QmkExpr* def_;
};

// The name of a section that holds such a USE AFTER statement.
class DeclarativeSectionPred : public QmkExprPred {
public:
  explicit DeclarativeSectionPred(QmkExpr* def) : def_(def) {}
  int operator()(QmkExpr* node) const override {
    if (!node || node->Oper() != NAMED_OBJ_DEF) return 0;
    // The name must hang directly under the section. A definition deeper inside it has another
    // parent and is rejected, even though the section around it holds the USE AFTER statement.
    QmkExpr* section = node->Parent();
    return section && section->Oper() == SECTION_PROC && FindDescendant(section, UseAfterNamingPred(def_));
  }

private:
  QmkExpr* def_;
};

// Counts the accepted nodes up to the stop node.
class MatchCounter : public QmkExprUpdater {
public:
  MatchCounter(const QmkExprPred& pred, QmkExpr* stop) : pred_(pred), stop_(stop) {}
  int ApplyTo(QmkExpr* node) override {
    if (done) return 0;
    // The test comes before the stop check, so an accepted stop node is counted itself. If the
    // stop node is third among the accepted nodes, the count ends at 3.
    if (pred_(node)) count++;
    if (node == stop_) done = 1;
    return 0;
  }
  int count = 0;
  int done = 0;

private:
  const QmkExprPred& pred_;
  QmkExpr* stop_;
};

// Reads the node without a null test, so callers must return early for an absent definition. The
// use search and the use iteration share its text.
void CheckDef(QmkExpr* def) { QmkCheck(def->Oper() == NAMED_OBJ_DEF, "Error in: ForAllUses"); }

// The argument walk that tolerates the removal of the visited argument.
void WalkArgs(QmkExpr* node, QmkExprUpdater& updater) {
  const int n = node->ArgCount();
  for (int left = n; left >= 1; left--) {
    // The index is counted from the end of the list. With A, B, C and no removal it runs 0, 1, 2;
    // if each visit detaches its argument, the count falls 3, 2, 1 and the index stays 0, which
    // still reaches A, B and C.
    const int i = node->ArgCount() - left;
    // The index turns negative when an action removes more than its own argument: if the first of
    // three visits empties the list, the next index is 0 - 2 = -2.
    if (i < 0) continue;
    if (QmkExpr* arg = node->ArgInRange(i)) updater.ApplyTo(arg);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Search

QmkExpr* FindAncestor(QmkExpr* node, const QmkExprPred& pred) {
  for (QmkExpr* n = node; n; n = n->Parent())
    if (pred(n)) return n;
  return nullptr;
}

namespace {
QmkExpr* FindDescendantWith(QmkExpr* node, const QmkExprPred& pred, uint64_t bits) {
  // The summary bits only rule subtrees out. A matching bit does not prove a match, so the
  // predicate still decides.
  if (!node || (node->OpsBelow() & bits) == 0) return nullptr;
  if (pred(node)) return node;
  // The node itself was rejected, so its arguments are worth visiting only if the summary of what
  // lies under it still has a wanted bit.
  if ((node->OpsUnder() & bits) == 0) return nullptr;
  for (int i = 0; i < node->ArgCount(); i++)
    if (QmkExpr* found = FindDescendantWith(node->ArgInRange(i), pred, bits)) return found;
  return nullptr;
}
}  // namespace

// The bits are asked for once here and passed down, which spares a virtual call at each level of
// the recursion.
QmkExpr* FindDescendant(QmkExpr* node, const QmkExprPred& pred) { return FindDescendantWith(node, pred, pred.OperBits()); }

QmkExpr* FindUseThatIs(QmkExpr* def, const QmkExprPred& pred) {
  Trace("FindUseThatIs -- begin\n");
  if (!def) return nullptr;
  CheckDef(def);
  QmkLinkList::Cell* next = nullptr;
  for (QmkLinkList::Cell* c = def->Links().First(); c; c = next) {
    next = c->next;
    Trace("FindUseThatIsStep \n");
    if (pred(c->node)) return c->node;
  }
  Trace("FindUseThatIs -- end\n");
  return nullptr;
}

QmkExpr* FindInProgram(QmkExpr* def) {
  if (!def) return nullptr;
  QmkExpr* program = QmkFindAncestorWithOper(QmkCurrentExpr, COBOL_PROGRAM);
  QmkExpr* division = QmkSlot(program, PROG_PROC_DIV);
  // An empty slot or a placeholder node in it ends the search here, before the division's own
  // slots are read.
  if (!division || division->Oper() != DIVISION_PROCEDURE) return nullptr;
  return FindDescendant(QmkSlot(division, PD_DECLARATIVES), DeclarativeSectionPred(def));
}

int CountMatchesUpTo(QmkExpr* stop, QmkExpr* root, const QmkExprPred& pred) {
  MatchCounter counter(pred, stop);
  // The walk cannot be cut short: after the stop node it still runs to the end, with the counter
  // ignoring the rest. If the stop node is not below root, all accepted nodes are counted.
  IterateDescendantsWithUpdate(root, counter);
  return counter.count;
}

// ---------------------------------------------------------------------------
// Iteration

void IterateDescendantsWithUpdate(QmkExpr* node, QmkExprUpdater& updater) {
  if (!node) return;
  Trace("IterateDescendantsWithUpdate -- begin\n");
  updater.ApplyTo(node);
  Trace("IterateDescendantsWithUpdate -- after ApplyTo\n");
  for (int i = 0; i < node->ArgCount(); i++) IterateDescendantsWithUpdate(node->ArgInRange(i), updater);
  Trace("IterateDescendantsWithUpdate -- end\n");
}

void IterateUsesWithUpdate(QmkExpr* def, QmkExprUpdater& updater) {
  if (!def) return;
  CheckDef(def);
  Trace("IterateUsesWithUpdate -- begin\n");
  Trace(def->Image() + "\n");
  QmkLinkList::Cell* next = nullptr;
  for (QmkLinkList::Cell* c = def->Links().First(); c; c = next) {
    // Only the current use may be unlinked by the updater. The next cell is already held, so it
    // must stay valid until its turn.
    next = c->next;
    Trace("IterateUsesWithUpdateStep \n");
    updater.ApplyTo(c->node);
  }
  Trace("IterateUsesWithUpdate -- end\n");
}

namespace {

// The name of a subordinate: its definition, or the FILLER node of an unnamed
// one, whichever comes first in the entry (the definitions of INDEXED BY
// names come after the FILLER).
class NameOrFillerPred : public QmkExprPred {
public:
  // Looking for definitions alone would go wrong for an unnamed table: FILLER with INDEXED BY IX
  // would yield IX as the item's name.
  int operator()(QmkExpr* node) const override {
    return node && (node->Oper() == NAMED_OBJ_DEF || node->Oper() == EX_FILLER);
  }
};

class SubordinateVisitor : public QmkExprUpdater {
public:
  explicit SubordinateVisitor(QmkExprUpdater& updater) : updater_(updater) {}
  int ApplyTo(QmkExpr* item) override {
    const int op = item->Oper();
    if (op != DECL_DD && op != DECL_FD && op != DECL_SCRD) return 0;
    // Only argument 0, the entry, is searched, so names from the item's own subordinates are not
    // taken for its name. An entry with neither kind of node is skipped.
    if (QmkExpr* name = FindDescendant(QmkSlot(item, 0), NameOrFillerPred())) updater_.ApplyTo(name);
    return 0;
  }

private:
  QmkExprUpdater& updater_;
};

}  // namespace

void IterateSubordinateDataItemsWithUpdate(QmkExpr* def, QmkExprUpdater& updater) {
  Trace("IterateSubordinateDataItemsWithUpdate -- begin\n");
  // The definition sits in its entry and the entry in its holder, so the subordinate list is
  // reached by going up two parents and then down to argument 1.
  QmkExpr* entry = def ? def->Parent() : nullptr;
  QmkExpr* holder = entry ? entry->Parent() : nullptr;
  if (QmkExpr* list = QmkFilledSlot(holder, 1)) {
    QmkCheck(QmkOperIsList(list->Oper()), "Error in: IterateSubordinateDataItemsWithUpdate");
    SubordinateVisitor visitor(updater);
    WalkArgs(list, visitor);
  }
  Trace("IterateSubordinateDataItemsWithUpdate -- end\n");
}

void ForAllArgs(QmkExpr* node, QmkExprUpdater& updater) {
  if (node) WalkArgs(node, updater);
}

void ForAllListItems(QmkExpr* list, QmkExprUpdater& action) {
  QmkCheck(list != nullptr, "Null list in ForAllListItems");
  WalkArgs(list, action);
}

// ---------------------------------------------------------------------------
// Tests of operation classes

int IsOnExceptionPhrase(QmkExpr* node) {
  if (!node) return 0;
  switch (node->Oper()) {
    case SNX_ON_STATUS:
    case ON_ACCEPT_EXCEPTION:
    case NOT_ON_ACCEPT_EXCEPTION:
    case EX_ON_SIZE_ERROR:
    case EX_NOT_ON_SIZE_ERROR:
    case EX_ON_CALL_EXCEPTION:
    case EX_NOT_ON_CALL_EXCEPTION:
    case EX_ON_INVALID_KEY:
    case EX_NOT_ON_INVALID_KEY:
    case ON_DISPLAY_EXCEPTION:
    case NOT_ON_DISPLAY_EXCEPTION:
    case EX_ON_AT_END:
    case EX_NOT_ON_AT_END:
    case EX_ON_NO_DATA:
    case EX_NOT_ON_NO_DATA:
    case EX_ON_STRING_OVERFLOW:
    case EX_NOT_ON_STRING_OVERFLOW:
    case EX_ON_AT_EOP:
    case EX_NOT_ON_AT_EOP:
      return 1;
    default:
      return 0;
  }
}

// FIG_LOW_VALUE and FIG_HIGH_VALUE give 0 here, though IsStringLiteralOrFigurative accepts them,
// so the two tests are not interchangeable.
int IsLiteral(QmkExpr* node) {
  if (!node) return 0;
  switch (node->Oper()) {
    case INT_NUM_CONST:
    case REAL_NUM_CONST:
    case STR_CONST:
    case FIG_ZERO:
    case FIG_SPACE:
    case FIG_ALL:
      return 1;
    default:
      return 0;
  }
}

// Looks only at the node's own operation; a reference nested inside an expression does not make
// that expression a data reference.
int IsDataReference(QmkExpr* node) {
  if (!node) return 0;
  const int op = node->Oper();
  return op == NAMED_OBJ_USE || op == TABLE_ELT || op == REFERENCE_MOD;
}

int IsComparison(QmkExpr* node) {
  if (!node) return 0;
  switch (node->Oper()) {
    case CMP_EQ:
    case CMP_GT:
    case CMP_GE:
    case CMP_LT:
    case CMP_LE:
    case CMP_NOT_EQ:
    case CMP_NOT_GT:
    case CMP_NOT_GE:
    case CMP_NOT_LT:
    case CMP_NOT_LE:
      return 1;
    default:
      return 0;
  }
}

namespace {
// FIG_ZERO and FIG_ALL are left out, so both tests that use this reject them.
bool IsNonNumericFigurative(int op) { return op == FIG_LOW_VALUE || op == FIG_HIGH_VALUE || op == FIG_SPACE; }
}  // namespace

int IsStringLiteralOrFigurative(QmkExpr* node) {
  return node && (IsNonNumericFigurative(node->Oper()) || node->Oper() == STR_CONST);
}

// Only the characters are looked at, not their order: "1-2" gives 0 like a real number, while
// "12A" and "1,5" give 1. The delimiters belong to the image and so must be in the accepted set,
// or no quoted text would pass as numeric. A result of 0 does not prove a numeric literal, since
// other kinds of node give 0 as well.
int IsNonNumericLookingLiteral(QmkExpr* node) {
  if (!node) return 0;
  if (IsNonNumericFigurative(node->Oper())) return 1;
  // Either delimiter: '12.5' looks as numeric as "12.5".
  return node->Oper() == STR_CONST && !node->Image().ConsistsOf("\"'+-.0123456789");
}
