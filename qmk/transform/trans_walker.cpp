// Applying transformations: one offer (SearchTransform), the report of a
// match (WillTransform), one walk of a tree (ApplyAll) and the walker.

#include <algorithm>
#include <memory>
#include <vector>

#include "qmk/message.h"
#include "qmk/transform/transform.h"

QmkExprPath QmkTransformPath;

namespace {

// For each entry of QmkTransformPath, the index at which the entry was walked
// in the entry below it (-1 unknown): the link checks after a match test that
// slot first and search the parent only when the node moved.
int32_t PathSlotHint[QmkExprPath::kSize];

bool StillArgOf(QmkExpr* parent, const QmkExpr* child, int hint) {
  if (hint >= 0 && hint < parent->ArgCount() && parent->Args(hint) == child) return true;
  return parent->FindArg(child) >= 0;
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

// The operations of the tree last asked about by QmkTreeMayHold, with the
// tree's nodes in pre-order: for each position the end of the node's subtree
// (the position after its last descendant) and, for each operation, the
// positions of its nodes in ascending order. While the tree is not edited, a
// walk with a transformation's Triggers passes over every subtree that holds
// none of them.
struct TreeOpers {
  const QmkExpr* root = nullptr;
  uint64_t edits = 0;
  uint64_t generation = 0;  // counts the censuses taken
  QmkOperSet opers;
  std::vector<uint32_t> subtreeEnd;     // by position
  std::vector<uint16_t> operAt;         // by position
  std::vector<uint32_t> operStart;      // by operation: first index into positions
  std::vector<uint32_t> positions;      // grouped by operation, ascending in each group
  std::vector<std::pair<const QmkExpr*, uint32_t>> stack;  // node, depth

  void Take(const QmkExpr* tree) {
    root = tree;
    edits = QmkTreeEdits;
    generation++;
    opers = QmkOperSet();
    subtreeEnd.clear();
    operAt.clear();
    // Pre-order numbering with an explicit stack; a node's subtree ends where
    // the next node that is not its descendant begins, which is known when
    // that node (or the end of the walk) is reached: the stack keeps the open
    // ancestors in the order they were entered.
    std::vector<uint32_t>& open = openNodes;
    open.clear();
    stack.clear();
    stack.push_back({tree, 0});
    uint32_t next = 0;
    while (!stack.empty()) {
      const QmkExpr* node = stack.back().first;
      const uint32_t depth = stack.back().second;
      stack.pop_back();
      while (open.size() > depth) {
        subtreeEnd[open.back()] = next;
        open.pop_back();
      }
      const int op = node->Oper();
      opers.Add(op);
      subtreeEnd.push_back(0);
      operAt.push_back(static_cast<uint16_t>(op));
      open.push_back(next);
      next++;
      for (int i = node->ArgCount() - 1; i >= 0; i--) {
        const QmkArgSlot* slot = node->SlotInRange(i);
        if (slot && slot->arg) stack.push_back({slot->arg, depth + 1});
      }
    }
    while (!open.empty()) {
      subtreeEnd[open.back()] = next;
      open.pop_back();
    }
    // Positions grouped by operation (a counting sort keeps them ascending).
    operStart.assign(QMK_OPER_COUNT + 1, 0);
    for (uint16_t op : operAt) operStart[op + 1]++;
    for (int op = 0; op < QMK_OPER_COUNT; op++) operStart[op + 1] += operStart[op];
    positions.resize(operAt.size());
    fill.assign(operStart.begin(), operStart.end() - 1);
    for (uint32_t pos = 0; pos < operAt.size(); pos++) positions[fill[operAt[pos]]++] = pos;
  }

private:
  std::vector<uint32_t> openNodes;
  std::vector<uint32_t> fill;
};
TreeOpers gTreeOpers;

// The text before the first line feed.
VString FirstLine(const VString& text) { return text.Before('\n'); }

}  // namespace

int QmkTransform::SearchTransform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) {
  QmkTransformStackType& stack = QmkTransformStack;
  if (stack.depth == QmkTransformStackType::kSize) {
    QmkAddMessage(messages, MSG_SEVERE, QmkSrcPosnBegWalker(node),
                  "QmkTransform::SearchTransform: transformation stack limit exceeded");
    return QMK_TRANS_STACK_LIMIT;
  }
  stack.slots[stack.depth++] = this;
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
  if (!root) return false;
  if (gTreeOpers.root != root || gTreeOpers.edits != QmkTreeEdits) gTreeOpers.Take(root);
  return gTreeOpers.opers.Intersects(opers);
}

int QmkTransform::ApplyAll(QmkExpr* tree, int apply, QmkTokenList& messages, QmkExpr** result) {
  // A walk with the engine's walker over a tree without a node the
  // transformation can match would change nothing.
  if (QmkSkipUntriggeredWalks && walker == QmkTransWalker && tree) {
    const QmkOperSet* triggers = Triggers();
    if (triggers && !QmkTreeMayHold(tree, *triggers)) {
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
  std::vector<uint16_t> filterOps;
  if (QmkSkipUntriggeredWalks && walker == QmkTransWalker && tree) {
    if (const QmkOperSet* triggers = Triggers()) {
      // The census is the tree's: QmkTreeMayHold took it above.
      for (int op = 0; op < QMK_OPER_COUNT; op++)
        if (triggers->Has(op) && gTreeOpers.opers.Has(op)) filterOps.push_back(static_cast<uint16_t>(op));
      context.filter = triggers;
      context.filterOps = filterOps.data();
      context.filterOpCount = static_cast<int>(filterOps.size());
      context.census = gTreeOpers.generation;
      context.position = 0;
    }
  }
  int rc = walker(tree, context);
  if (rc == QMK_TRANS_NOT_APPLICABLE) rc = 0;
  resultNode.Finish();
  walkPath.Remove(messages);
  walkPath.first = savedFirst;
  return rc;
}

namespace {

// True while the positions of the walk's census still describe the tree.
bool CensusHolds(const QmkTransWalkContext& context) {
  return context.census == gTreeOpers.generation && gTreeOpers.edits == QmkTreeEdits;
}

// True when the subtree at the census position holds a node the walk's
// transformation can match.
bool SubtreeMayMatch(const QmkTransWalkContext& context, uint32_t position) {
  const uint32_t end = gTreeOpers.subtreeEnd[position];
  for (int k = 0; k < context.filterOpCount; k++) {
    const uint16_t op = context.filterOps[k];
    const uint32_t* first = gTreeOpers.positions.data() + gTreeOpers.operStart[op];
    const uint32_t* last = gTreeOpers.positions.data() + gTreeOpers.operStart[op + 1];
    const uint32_t* at = std::lower_bound(first, last, position);
    if (at != last && *at < end) return true;
  }
  return false;
}

}  // namespace

int QmkTransWalker(QmkExpr* node, QmkTransWalkContext& context) {
  const int slotInParent = context.childIndex;
  context.childIndex = -1;
  const int64_t position = context.position;
  context.position = -1;
  if (!node || node->Oper() == NULL_NODE) return QMK_TRANS_NOT_APPLICABLE;
  QmkTransform* transform = context.transform;
  if (transform->cutOff && transform->cutOff(node, context.root)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExprPath& path = QmkTransformPath;
  QmkTokenList& messages = *context.messages;
  if (int rc = path.Add(node, messages)) return rc;
  PathSlotHint[path.end - 1] = slotInParent;

  int rc = context.filter && !context.filter->Has(node->Oper())
               ? QMK_TRANS_NOT_APPLICABLE
               : transform->SearchTransform(node, context.apply, messages, nullptr);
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

  if (walkArgs) {
    // The census position of the next argument while the census holds.
    bool tracked = position >= 0 && CensusHolds(context);
    uint32_t childPosition = static_cast<uint32_t>(position + 1);
    int i = 0;
    while (i < node->ArgCount()) {
      QmkExpr* a = node->ArgInRange(i);
      if (!a) {
        i++;
        continue;
      }
      if (tracked && !CensusHolds(context)) tracked = false;
      if (tracked) {
        const uint32_t at = childPosition;
        childPosition = gTreeOpers.subtreeEnd[at];
        if (!SubtreeMayMatch(context, at)) {
          i++;
          continue;
        }
        context.position = at;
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
        } else if (int k = node->FindArg(next); k >= 0) {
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
