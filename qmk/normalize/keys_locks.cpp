// File declarations and statements whose form the target compiler does not
// take: split record keys, LOCK MODE clauses without their qualifier and the
// LOCKING clause of OPEN.

#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/normalize/normalize.h"

namespace {

// Inserts a copy of each visited component, printed from its templates, in
// front of the use.
class InsertCopyBefore : public QmkExprUpdater {
public:
  explicit InsertCopyBefore(QmkExpr* use) : use_(use) {}
  int ApplyTo(QmkExpr* component) override {
    InsertBefore(use_, ResetFromSrcWalker(component->Clone()));
    return 0;
  }

private:
  QmkExpr* use_;
};

// Moves each visited component, printed from its templates, to the end of
// the list (ForAllListItems visits them first to last).
class MoveToList : public QmkExprUpdater {
public:
  explicit MoveToList(QmkExpr* list) : list_(list) {}
  int ApplyTo(QmkExpr* component) override {
    list_->AddArg(ResetFromSrcWalker(component->DelThis()));
    return 0;
  }

private:
  QmkExpr* list_;
};

// Gives the files of an open clause that carry no option WITH LOCK.
class OpenWithLock : public QmkExprUpdater {
public:
  int ApplyTo(QmkExpr* file) override {
    if (file->Oper() == EX_OPEN_FILE_NAME && !QmkSlotFilled(file, OPEN_FILE_OPTS))
      file->SetArg(OPEN_FILE_OPTS, new QmkExprOper(IOCX_WITH_LOCK));
    return 0;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// SplitKeyToSplitKeyComponentList

namespace {

// A use of a split key in a key's component list (QmkCurrentExpr) is
// replaced by copies of the key's components: 0, else 65.
int ExpandSplitKeyUse(QmkTransform* t, QmkExpr* node, int apply) {
  if (node->Oper() != NAMED_OBJ_USE) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* def = node->Link().node;
  if (!def || def->Oper() == NULL_NODE || !def->Parent() || def->Parent()->Oper() != FCX_SPLIT_REC_KEY)
    return QMK_TRANS_NOT_APPLICABLE;
  t->WillTransform(0);
  if (!apply) return 0;
  InsertCopyBefore insert(node);
  ForAllListItems(def->Parent()->Args(FCX_SPLIT_REC_KEY__COMPS), insert);
  DelAndDestroy(node);
  return 0;
}

}  // namespace

// The class converts names, but only those of a key's component list: the
// offer of the list converts its names in their order, as the walk would
// offer them right after it, each the current node while it is converted;
// the copies put in front of a converted name are not offered.
int SplitKeyToSplitKeyComponentList::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != FCX_REC_KEY_COMP_LIST || !node->Parent() || node->Parent()->Oper() != REC_KEY_USE)
    return QMK_TRANS_NOT_APPLICABLE;
  int result = QMK_TRANS_NOT_APPLICABLE;
  int i = 0;
  while (i < node->ArgCount()) {
    QmkExpr* use = QmkSlotFilled(node, i) ? node->Args(i) : nullptr;
    QmkExpr* next = i + 1 < node->ArgCount() ? node->Args(i + 1) : nullptr;
    QmkCurrentExpr = use;
    if (!use || ExpandSplitKeyUse(this, use, apply) != 0) {
      i++;
      continue;
    }
    result = 0;
    if (!next) break;
    i = node->FindArg(next);
    if (i < 0) break;
  }
  QmkCurrentExpr = node;
  return result;
}

// ---------------------------------------------------------------------------
// DeleteSplitKeyDefinition

int DeleteSplitKeyDefinition::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != FCX_SPLIT_REC_KEY) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(1);
  if (!apply) return 0;
  QmkExpr* components = new QmkExprOper(FCX_REC_KEY_COMP_LIST);
  MoveToList move(components);
  ForAllListItems(node->Args(FCX_SPLIT_REC_KEY__COMPS), move);
  ReplaceAndDestroyForever(node, new QmkExprOper(FCX_COMP_REC_KEY, components));
  return 0;
}

// ---------------------------------------------------------------------------
// MSStyleLockingClauseToTheCorrespondingFSCLockModeClause

int MSStyleLockingClauseToTheCorrespondingFSCLockModeClause::Transform(QmkExpr* node, int apply, QmkTokenList&,
                                                                       QmkExpr**) {
  switch (node->Oper()) {
    case FCX_LOCK_MODE_IS:
      // Reprinted whole from its templates; the walk goes on into its descriptor.
      WillTransform(0);
      if (apply) ResetFromSrcWalker(node);
      return 0;
    case FCX_LOCK_MODE_WITH: {
      if (QmkSlotFilled(node, FCX_LOCK_MODE_WITH__PART2)) return QMK_TRANS_NOT_APPLICABLE;
      QmkExpr* mode = node->Args(FCX_LOCK_MODE_WITH__PART1);
      const int modeOp = mode ? mode->Oper() : NULL_NODE;
      int qualifier = 0;
      if (modeOp == FCX_MANUAL) qualifier = FCX_LOCK_ON_MULT_RECS;
      if (modeOp == FCX_AUTOMATIC) qualifier = FCX_LOCK_ON_RECORD;
      if (!qualifier) return QMK_TRANS_NOT_APPLICABLE;
      WillTransform(0);
      if (apply) node->SetArg(FCX_LOCK_MODE_WITH__PART2, new QmkExprOper(qualifier));
      return 0;
    }
    case EX_OPEN_LOCKING: {
      WillTransform(0);
      if (!apply) return 0;
      QmkExpr* mode = node->Args(EX_OPEN_LOCKING__MODE);
      QmkExpr* clause = node->Parent();
      if (mode && mode->Oper() == FCX_EXCLUSIVE && clause && clause->Oper() == EX_OPEN_CLAUSE) {
        OpenWithLock withLock;
        ForAllListItems(clause->Args(OPEN_CLS_FILE), withLock);
      }
      DelAndDestroy(node);
      return 0;
    }
    default:
      return QMK_TRANS_NOT_APPLICABLE;
  }
}
