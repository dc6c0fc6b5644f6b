// Applying transformations: one offer (SearchTransform), the report of a
// match (WillTransform), one walk of a tree (ApplyAll) and the walker.

#include <memory>
#include <optional>

#include "qmk/message.h"
#include "qmk/symtab.h"
#include "qmk/transform/transform.h"

QmkExprPath QmkTransformPath;

namespace {

// For each entry of QmkTransformPath, the index at which the entry was walked
// in the entry below it (-1 unknown): the link checks after a match test that
// slot first and search the parent only when the node moved.
int32_t PathSlotHint[QmkExprPath::kSize];

bool StillArgOf(QmkExpr* parent, const QmkExpr* child, int hint) {
  if (hint >= 0 && hint < parent->ArgCount() && parent->Args(hint) == child) return true;
  // Only an operation node has arguments.
  return parent->ArgCount() > 0 && static_cast<QmkExprOper*>(parent)->FindArgNear(child, hint) >= 0;
}

// The result node of an offer or a walk that asks for one: what the
// transformation left there, else the branch point of its change (the first
// node on the path from the root whose recorded child is gone) when it applied
// and may change the tree, else the node itself. Only callers that ask for the
// result pay for the path (the walker does not ask).
class ResultNode {
public:
  ResultNode(const QmkTransform* transform, QmkExpr* node, int apply, QmkExpr** result)
      : node_(node), result_(result), tracked_(result && apply && transform->ChangesTree() == 1) {}

  // 0, or 67 when the path from the root is too deep.
  int Start(QmkTokenList& messages) {
    if (!result_) return 0;
    *result_ = nullptr;
    if (!tracked_) return 0;
    // Set fills what is read: the entries need no clearing first.
    path_ = std::make_unique_for_overwrite<QmkExprPath>();
    return path_->Set(node_, messages);
  }
  void Finish() {
    if (!result_ || *result_) return;
    QmkExpr* branch = tracked_ ? path_->FindBranch() : nullptr;
    *result_ = branch ? branch : node_;
  }

private:
  QmkExpr* node_;
  QmkExpr** result_;
  bool tracked_;
  std::unique_ptr<QmkExprPath> path_;
};

// The text before the first line feed.
VString FirstLine(const VString& text) { return text.Before('\n'); }

// The start of every offer: 0, or 67 when the transformation stack is full.
int PushOffer(QmkTransform* transform, QmkExpr* node, QmkTokenList& messages) {
  QmkTransformStackType& stack = QmkTransformStack;
  if (stack.depth == QmkTransformStackType::kSize) {
    QmkAddMessage(messages, MSG_SEVERE, QmkSrcPosnBegWalker(node),
                  "QmkTransform::SearchTransform: transformation stack limit exceeded");
    return QMK_TRANS_STACK_LIMIT;
  }
  stack.slots[stack.depth++] = transform;
  return 0;
}

// An offer that asks for no result node, the walker's: no path is kept.
inline int OfferWithoutResult(QmkTransform* transform, QmkExpr* node, int apply, QmkTokenList& messages) {
  if (int rc = PushOffer(transform, node, messages)) return rc;
  QmkCurrentExpr = node;
  QmkCurrentMessages = &messages;
  int rc = transform->Transform(node, apply, messages, nullptr);
  QmkTransformStack.depth--;
  return rc;
}

}  // namespace

int QmkTransform::SearchTransform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) {
  if (!result) return OfferWithoutResult(this, node, apply, messages);
  QmkTransformStackType& stack = QmkTransformStack;
  if (int rc = PushOffer(this, node, messages)) return rc;
  ResultNode resultNode(this, node, apply, result);
  if (int rc = resultNode.Start(messages)) {
    stack.depth--;
    return rc;
  }
  QmkCurrentExpr = node;
  QmkCurrentMessages = &messages;
  int rc = Transform(node, apply, messages, result);
  resultNode.Finish();
  stack.depth--;
  return rc;
}

void QmkTransform::WillTransform(int quiet) {
  if (quiet) return;
  QmkAppliedTransformationsType& map = QmkAppliedTransformations;
  int i = 0;
  while (i < map.count && map.entries[i].name != instName) i++;
  if (i < map.count) {
    map.entries[i].count++;
  } else if (map.count < QmkAppliedTransformationsType::kSize) {
    map.entries[map.count].name = instName;
    map.entries[map.count].count = 1;
    map.count++;
  } else {
    QmkErrorHook("SEVERE ERROR: QmkTransform::WillTransform: too many transformations in a map");
  }
  if (QmkConvInfo && QmkCurrentMessages) {
    VString text = VFormat(QmkFindOnly ? "Found %s (%s)" : "Applied %s (%s)", instName.c_str(),
                           FirstLine(description).c_str());
    QmkAddMessage(*QmkCurrentMessages, MSG_INFO, QmkSrcPosnBegWalker(QmkCurrentExpr), text);
  }
}

int QmkSkipUntriggeredWalks = 1;

bool QmkTreeMayHold(const QmkExpr* root, const QmkOperSet& opers) {
  return root && (root->OpsBelow() & opers.Mask()) != 0;
}

int QmkTransform::ApplyAll(QmkExpr* tree, int apply, QmkTokenList& messages, QmkExpr** result) {
  // A walk with the engine's walker over a tree without a node the
  // transformation can match would change nothing.
  if (QmkSkipUntriggeredWalks && walker == QmkTransWalker && tree) {
    const QmkOperSet* triggers = Triggers();
    const QmkOperSet* required = Requires();
    const QmkExpr* top = tree;
    while (required && top->Parent()) top = top->Parent();
    if ((triggers && !QmkTreeMayHold(tree, *triggers)) || (required && !QmkTreeMayHold(top, *required))) {
      if (result) *result = tree;
      return 0;
    }
  }
  QmkExprPath& walkPath = QmkTransformPath;
  const int savedFirst = walkPath.first;
  walkPath.first = walkPath.end;
  if (int rc = walkPath.Add(tree ? tree->Parent() : nullptr, messages)) {
    walkPath.first = savedFirst;
    return rc;
  }
  PathSlotHint[walkPath.end - 1] = -1;
  ResultNode resultNode(this, tree, apply, result);
  if (int rc = resultNode.Start(messages)) {
    walkPath.end--;
    walkPath.first = savedFirst;
    return rc;
  }
  QmkTransWalkContext context;
  context.transform = this;
  context.apply = apply;
  context.root = tree;
  context.messages = &messages;
  if (QmkSkipUntriggeredWalks && walker == QmkTransWalker && tree) context.filter = Triggers();
  // A walk that may visit the elements of symbol tables sees each table as
  // one sorted run, and the names it adds go straight to their places.
  const QmkOperSet* triggers = Triggers();
  std::optional<QmkSymTabPause> pause;
  if (walker != QmkTransWalker || !triggers || triggers->Has(SYMBOL_TABLE_ELT) || triggers->Has(SYMBOL_TABLE_ELT_LIST))
    pause.emplace();
  int rc = walker(tree, context);
  if (rc == QMK_TRANS_NOT_APPLICABLE) rc = 0;
  resultNode.Finish();
  walkPath.Remove(messages);
  walkPath.first = savedFirst;
  return rc;
}

int QmkTransWalker(QmkExpr* node, QmkTransWalkContext& context) {
  const int slotInParent = context.childIndex;
  context.childIndex = -1;
  if (!node || node->Oper() == NULL_NODE) return QMK_TRANS_NOT_APPLICABLE;
  QmkTransform* transform = context.transform;
  if (transform->cutOff && transform->cutOff(node, context.root)) return QMK_TRANS_NOT_APPLICABLE;
  // A construct that holds text the parse refused is left as written: neither
  // it nor anything in it is offered.
  if (node->HoldsRefusedText()) return QMK_TRANS_NOT_APPLICABLE;
  QmkExprPath& path = QmkTransformPath;
  QmkTokenList& messages = *context.messages;
  if (int rc = path.Add(node, messages)) return rc;
  PathSlotHint[path.end - 1] = slotInParent;

  int rc = context.filter && !context.filter->Has(node->Oper())
               ? QMK_TRANS_NOT_APPLICABLE
               : OfferWithoutResult(transform, node, context.apply, messages);
  bool walkArgs = rc == QMK_TRANS_NOT_APPLICABLE;
  if (rc == 0) {
    walkArgs = true;
    if (transform->ChangesTree() == 1) {
      // Top-down, so that only nodes still linked into the tree are read.
      for (int i = path.first + 1; i < path.end; i++) {
        QmkExpr* parent = path.entries[i - 1];
        if (!parent || StillArgOf(parent, path.entries[i], PathSlotHint[i])) continue;
        for (int j = i; j < path.end; j++) path.entries[j] = nullptr;
        // A node above this one was replaced: unwind to the nearest node still
        // linked. This node itself was replaced or removed: its replacement is
        // not walked.
        if (i != path.end - 1) rc = QMK_TRANS_TREE_CHANGED;
        walkArgs = false;
        break;
      }
    }
  }

  // The summary of the node's arguments is read after the offer, which may
  // have attached new ones: a node with nothing of the filter's operations
  // under it (an offered node, mostly) has its arguments passed over unread.
  const QmkOperSet* filter = context.filter;
  const uint64_t filterMask = filter ? filter->Mask() : ~uint64_t{0};
  if (walkArgs && (node->OpsUnder() & filterMask) != 0) {
    // An argument is walked when the filter offers it or a node of the
    // filter's operations may stand below it; the rest are passed over.
    int i = 0;
    while (i < node->ArgCount()) {
      QmkExpr* a = node->ArgInRange(i);
      if (!a || (filter && (a->OpsUnder() & filterMask) == 0 && !filter->Has(a->Oper()))) {
        i++;
        continue;
      }
      QmkExpr* next = i + 1 < node->ArgCount() ? node->ArgInRange(i + 1) : nullptr;
      context.childIndex = i;
      int r = QmkTransWalker(a, context);
      if (r == QMK_TRANS_NOT_APPLICABLE) {
        i++;
      } else if (r == 0) {
        if (transform->ChangesTree() != 1) {
          i++;
          continue;
        }
        // Go on with the argument that followed the one just walked, wherever
        // it now stands.
        const int n = node->ArgCount();
        if (!next) {
          i = n;
        } else if (i + 1 < n && node->Args(i + 1) == next) {
          i = i + 1;
        } else if (i < n && node->Args(i) == next) {
          // i stays: the walked argument is gone
        } else if (int k = static_cast<QmkExprOper*>(node)->FindArgNear(next, i + 1); k >= 0) {
          // Code inserted in front of the follower moved it a few places on.
          i = k;
        } else {
          // The follower is gone too: go on after the walked argument when it
          // is still there, else at its index (what followed it moved down).
          QmkErrorHook("QmkTransWalker: next expression to be transformed was lost");
          int k2 = node->FindArg(a);
          if (k2 >= 0) i = k2 + 1;
        }
      } else if (r == QMK_TRANS_TREE_CHANGED && path.entries[path.end - 1] == node) {
        // The argument at i was replaced from below: walk its replacement.
      } else {
        rc = r;
        break;
      }
    }
  }

  path.Remove(messages);
  return rc;
}
