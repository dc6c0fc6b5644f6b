#include "qmk/expr_walk.h"

#include <ostream>
#include <utility>
#include <vector>

#include "qmk/message.h"
#include "qmk/process.h"

int QmkWalkerTrace = 0;

// ---------------------------------------------------------------------------
// The walks
//
// Both walks keep the path from the root to the node being visited in a list
// of their own instead of recursing, so that no tree is too deep for them.
// Each entry holds what one level of the recursive form would: its node, the
// index of the next argument and the last result.

namespace {

struct WalkFrame {
  QmkExpr* node;
  int i;
  int r;
  bool looping;  // the children are being visited
};

void TraceEnter(const char* prefix, QmkExpr* node) {
  *QmkTraceStream << prefix << QmkOperName(node->Oper()) << " e=" << static_cast<void*>(node) << '\n';
}

void TraceLeave(const char* prefix, QmkExpr* node, int r) {
  *QmkTraceStream << prefix << QmkOperName(node->Oper()) << " e=" << static_cast<void*>(node) << " ret=" << r
                  << '\n';
}

}  // namespace

namespace {

// A child's result goes to its parent's frame: a stop ends the parent's
// loop over its arguments, a revisit asks for the same argument again.
void TakeChildResult(WalkFrame& parent, int r) {
  parent.r = r;
  if (r == QMK_WALK_STOP) {
    parent.looping = false;
    return;
  }
  if (r == QMK_WALK_REVISIT) parent.i--;
  parent.i++;
}

// The paths of the plain walks in progress: a walk that a callback starts
// goes on above the frames of the walk that called it, and takes them off
// again before it returns, so that no walk allocates a list of its own.
std::vector<WalkFrame> gPlainWalkPath;

// WalkTheTree without trace lines and without the null-node mode, where an
// argument is read straight from its slot.
int PlainWalk(QmkExpr* node, void* context, QmkWalkerCallback callback) {
  std::vector<WalkFrame>& path = gPlainWalkPath;
  const size_t base = path.size();
  {
    const int r = callback(node, context);
    path.push_back({node, 0, r, r == QMK_WALK_CONTINUE});
  }
  for (;;) {
    WalkFrame& f = path.back();
    if (f.looping) {
      // The next present argument; the count is read anew, as the callback
      // may have changed the node.
      const int n = f.node->ArgCount();
      QmkExpr* arg = nullptr;
      for (; f.i < n; f.i++) {
        const QmkArgSlot* slot = f.node->SlotInRange(f.i);
        if (slot && (arg = slot->Arg())) break;
      }
      if (arg) {
        // The callback may start a walk of its own, which may move the
        // frames: f is not used after it.
        const int r = callback(arg, context);
        path.push_back({arg, 0, r, r == QMK_WALK_CONTINUE});
        continue;
      }
    }
    // This node is done: its result goes to its parent.
    const int r = f.r;
    path.pop_back();
    if (path.size() == base) return r;
    TakeChildResult(path.back(), r);
  }
}

}  // namespace

int WalkTheTree(QmkExpr* node, void* context, QmkWalkerCallback callback) {
  if (!node) return QMK_WALK_SKIP;
  if (!QmkWalkerTrace && !QmkNullNodeMode) return PlainWalk(node, context, callback);
  std::vector<WalkFrame> path;
  auto enter = [&](QmkExpr* n) {
    if (QmkWalkerTrace) TraceEnter("+++WalkTheTree: ", n);
    const int r = callback(n, context);
    path.push_back({n, 0, r, r == QMK_WALK_CONTINUE});
  };
  enter(node);
  for (;;) {
    WalkFrame& f = path.back();
    if (f.looping) {
      // The next present argument; the count is read anew, as the callback
      // may have changed the node.
      while (f.i < f.node->ArgCount() && !f.node->ArgInRange(f.i)) f.i++;
      if (f.i < f.node->ArgCount()) {
        enter(f.node->ArgInRange(f.i));
        continue;
      }
    }
    // This node is done: its result goes to its parent.
    const int r = f.r;
    if (QmkWalkerTrace) TraceLeave("---WalkTheTree: ", f.node, r);
    path.pop_back();
    if (path.empty()) return r;
    TakeChildResult(path.back(), r);
  }
}

namespace {

struct NamedWalk {
  QmkExpr* root;
  void* context;
  const char* name;
  QmkNodeVisitor before;
  QmkNodeVisitor after;
  QmkTokenListVisitor tokens;

  void Enter(std::vector<WalkFrame>& path, QmkExpr* node) const {
    if (QmkWalkerTrace)
      *QmkTraceStream << name << "+++: " << QmkOperName(node->Oper()) << " e=" << static_cast<void*>(node) << '\n';
    const int r = before ? before(node, root, context) : int(QMK_WALK_CONTINUE);
    path.push_back({node, 0, r, r == QMK_WALK_CONTINUE});
  }

  void Leave(const WalkFrame& f) const {
    if (QmkWalkerTrace)
      *QmkTraceStream << name << "---: " << QmkOperName(f.node->Oper()) << " e=" << static_cast<void*>(f.node)
                      << " ret=" << f.r << '\n';
  }

  // Pre-order visit (before), the token list in front of each argument ahead
  // of its subtree, the node's own list after its arguments, then post-order
  // (after, also when before did not return 1). A stop ends every level at
  // once, without its own list and its after.
  int Walk(QmkExpr* start) const {
    std::vector<WalkFrame> path;
    Enter(path, start);
    bool stopping = false;
    for (;;) {
      WalkFrame& f = path.back();
      if (!stopping && f.looping) {
        QmkExpr* node = f.node;
        if (f.i < node->ArgCount()) {
          QmkArgSlot* slot = node->SlotInRange(f.i);
          if (tokens && slot) {
            f.r = tokens(slot->headTokens, node, root, context);
            if (f.r == QMK_WALK_STOP) {
              stopping = true;
              continue;
            }
          }
          // The token visitor may have changed the node.
          QmkExpr* arg = f.i < node->ArgCount() ? node->ArgInRange(f.i) : node->Args(f.i);
          if (!arg) {
            f.i++;
            continue;
          }
          Enter(path, arg);
          continue;
        }
        f.looping = false;
        if (tokens) {
          f.r = tokens(node->OwnTokens(), node, root, context);
          if (f.r == QMK_WALK_STOP) {
            stopping = true;
            continue;
          }
        }
      }
      if (!stopping && after) f.r = after(f.node, root, context);
      Leave(f);
      const int r = f.r;
      path.pop_back();
      if (path.empty()) return r;
      WalkFrame& parent = path.back();
      parent.r = r;
      if (stopping) continue;
      if (r == QMK_WALK_STOP) {
        stopping = true;
        continue;
      }
      if (r == QMK_WALK_REVISIT) parent.i--;
      parent.i++;
    }
  }
};

}  // namespace

int QmkWalk(QmkExpr* root, void* context, const char* name, QmkNodeVisitor before, QmkNodeVisitor after,
            QmkTokenListVisitor tokens) {
  if (!root) return 0;
  NamedWalk walk{root, context, name, before, after, tokens};
  return walk.Walk(root);
}

// ---------------------------------------------------------------------------
// Named walkers

namespace {

// The pre-order walk of ResetFromSrcWalker below the root with each node's
// slot handed down from its parent, as RaiseCommentsWalk does: the slot of a
// child whose parent link names the node is the node's slot i, the one
// FindMySlot would find. A slot of negative state keeps its state and the
// subtree below its argument is passed over; the argument's own origin state
// is reset all the same.
void ResetFromSrcBelow(QmkExpr* n) {
  for (int i = 0; i < n->ArgCount(); i++) {
    QmkArgSlot* slot = n->SlotInRange(i);
    QmkExpr* arg = slot ? slot->Arg() : nullptr;
    if (!arg) continue;
    if (arg->Parent() != n) slot = arg->FindMySlot();
    bool skip = false;
    if (slot) {
      if (slot->State() >= 0)
        slot->SetState(0);
      else
        skip = true;
    }
    arg->SetOriginState(0);
    if (!skip) ResetFromSrcBelow(arg);
  }
}

}  // namespace

QmkExpr* ResetFromSrcWalker(QmkExpr* node) {
  if (!node) return node;
  if (QmkTreeHook) QmkTreeHook(QMK_TREE_RESET_SRC, node, nullptr, 0, QmkEmptyVString);
  // The named walk writes its trace lines, and reads the arguments through
  // Args in the null-node mode.
  if (!QmkWalkerTrace && !QmkNullNodeMode) {
    node->SetOriginState(0);
    ResetFromSrcBelow(node);
    return node;
  }
  QmkWalk(
      node, nullptr, "ResetFromSrcWalker",
      [](QmkExpr* n, QmkExpr* root, void*) {
        int r = QMK_WALK_CONTINUE;
        if (n != root) {
          if (QmkArgSlot* slot = n->FindMySlot()) {
            if (slot->State() >= 0)
              slot->SetState(0);
            else
              r = QMK_WALK_SKIP;
          }
        }
        n->SetOriginState(0);
        return r;
      },
      nullptr, nullptr);
  return node;
}

namespace {

// One node of QmkRaiseCommentsWalker: the comments in front of its first
// argument go up into mine, its slot in its parent, when that slot holds
// nothing but comments and blanks. n has arguments (its slot 0 exists).
void RaiseCommentsInto(QmkExpr* n, QmkArgSlot* mine) {
  QmkArgSlot* first = n->SlotInRange(0);
  if (!mine || !first) return;
  // Nothing moves unless the first argument has a comment in front; that is
  // rare, so it is looked at before the tokens of mine.
  const QmkToken* lead = first->headTokens.First();
  if (!lead || lead->kind != CM_COMMENT) return;
  for (QmkToken* t : mine->headTokens)
    if (t->kind != CM_COMMENT && t->kind != SEP_SPACE) return;
  while (first->headTokens.First() && first->headTokens.First()->kind == CM_COMMENT)
    mine->headTokens.Append(first->headTokens.PopFront());
}

// The pre-order walk of QmkRaiseCommentsWalker with each node's slot handed
// down from its parent: a child that the parent's slot i holds and whose
// parent link names that parent is the argument of slot i (a node is never
// attached twice), so FindMySlot would find that slot. Any other child asks
// FindMySlot as the named walk does.
void RaiseCommentsWalk(QmkExpr* n, QmkExpr* parent, int index) {
  if (n->ArgCount() == 0) return;
  RaiseCommentsInto(n, parent && n->Parent() == parent ? parent->SlotInRange(index) : n->FindMySlot());
  for (int i = 0; i < n->ArgCount(); i++)
    if (QmkExpr* arg = n->ArgInRange(i)) RaiseCommentsWalk(arg, n, i);
}

}  // namespace

void QmkRaiseCommentsWalker(QmkExpr* node) {
  if (!node) return;
  if (!QmkWalkerTrace) {
    RaiseCommentsWalk(node, nullptr, 0);
    return;
  }
  // The named walk writes its trace lines.
  QmkWalk(
      node, nullptr, "QmkRaiseCommentsWalker",
      [](QmkExpr* n, QmkExpr*, void*) {
        if (n->ArgCount() > 0) RaiseCommentsInto(n, n->FindMySlot());
        return int(QMK_WALK_CONTINUE);
      },
      nullptr, nullptr);
}

QmkTxtPosn QmkSrcPosnBegWalker(const QmkExpr* node, QmkTxtPosn& posn) {
  posn = QmkTxtPosn();
  // The walk does not change the tree; the visitors take writable nodes.
  QmkWalk(const_cast<QmkExpr*>(node), &posn, "QmkSrcPosnBegWalker", nullptr, nullptr,
          [](QmkTokenList& tokens, QmkExpr*, QmkExpr*, void* context) {
            for (QmkToken* t : tokens) {
              switch (t->kind) {
                case SEP_SPACE:
                case SEP_COMMA:
                case SEP_SEMI:
                case CM_COMMENT:
                case CM_PERSISTENT: continue;
                default: break;
              }
              *static_cast<QmkTxtPosn*>(context) = t->range.begin;
              return int(QMK_WALK_STOP);
            }
            return int(QMK_WALK_CONTINUE);
          });
  return posn;
}

QmkTxtPosn QmkSrcPosnBegWalker(const QmkExpr* node) {
  QmkTxtPosn posn;
  return QmkSrcPosnBegWalker(node, posn);
}

void QmkProcessTokenWalker(QmkExpr* node) {
  QmkWalk(node, nullptr, "ProcessToken", nullptr, nullptr, [](QmkTokenList& tokens, QmkExpr*, QmkExpr*, void*) {
    tokens.RemoveIf([](const QmkToken* t) { return t->kind == SEP_SPACE; });
    return int(QMK_WALK_CONTINUE);
  });
}

void QmkGatherTokensWalker(QmkExpr* node, QmkTokenList& list) {
  QmkWalk(node, &list, "QmkGatherTokensWalker", nullptr, nullptr,
          [](QmkTokenList& tokens, QmkExpr*, QmkExpr*, void* context) {
            static_cast<QmkTokenList*>(context)->AppendList(tokens);
            return int(QMK_WALK_CONTINUE);
          });
}

void QmkGatherCommentsWalker(QmkExpr* node, QmkTokenList& list) {
  QmkWalk(node, &list, "QmkGatherCommentsWalker", nullptr, nullptr,
          [](QmkTokenList& tokens, QmkExpr*, QmkExpr*, void* context) {
            QmkTokenList kept;
            auto* out = static_cast<QmkTokenList*>(context);
            while (QmkToken* t = tokens.PopFront()) {
              if (t->kind == CM_COMMENT)
                out->Append(t);
              else
                kept.Append(t);
            }
            tokens.AppendList(kept);
            return int(QMK_WALK_CONTINUE);
          });
}

// ---------------------------------------------------------------------------
// Searches

int QmkIsInSubtree(const QmkExpr* node, const QmkExpr* target) {
  if (!node || !target) return 0;
  // A node has one parent, and every node its parent holds names it as such.
  for (const QmkExpr* n = target; n; n = n->Parent())
    if (n == node) return 1;
  return 0;
}

int QmkHasAncestorWithOper(QmkExpr* node, int op, QmkExpr** found) {
  for (QmkExpr* n = node; n; n = n->Parent()) {
    if (n->Oper() == op) {
      if (found) *found = n;
      return 1;
    }
  }
  return 0;
}

QmkExpr* QmkFindAncestorWithOper(QmkExpr* node, int op) {
  QmkExpr* found = nullptr;
  return QmkHasAncestorWithOper(node, op, &found) ? found : nullptr;
}

QmkExpr* QmkFindDescendantWithOper(QmkExpr* node, int op) {
  if (!node) return nullptr;
  if (node->Oper() == op) return node;
  // Pre-order, the first match; the path is kept in a list of its own.
  std::vector<std::pair<QmkExpr*, int>> path{{node, 0}};
  while (!path.empty()) {
    auto& [n, i] = path.back();
    if (i >= n->ArgCount()) {
      path.pop_back();
      continue;
    }
    QmkExpr* arg = n->Args(i++);
    if (!arg) continue;
    if (arg->Oper() == op) return arg;
    path.emplace_back(arg, 0);
  }
  return nullptr;
}

QmkExpr* QmkEnclosingSection(QmkExpr* node) {
  for (QmkExpr* n = node; n; n = n->Parent()) {
    switch (n->Oper()) {
      case SECTION_CONFIGURATION:
      case SECTION_INPUT_OUTPUT:
      case SECTION_FILE:
      case SECTION_WORKING_STORAGE:
      case SECTION_LOCAL_STORAGE:
      case SECTION_LINKAGE:
      case SECTION_COMMUNICATION:
      case SECTION_REPORT:
      case SECTION_SCREEN:
      case SECTION_PROC: return n;
      case COBOL_PROGRAM: return nullptr;
      default: break;
    }
  }
  return nullptr;
}

int QmkIsLastInSentence(const QmkExpr* node) {
  if (!node || !node->Parent()) return 0;
  const QmkExpr* from = node;
  for (const QmkExpr* p = node->Parent(); p; from = p, p = p->Parent()) {
    if (p->Oper() == SENTENCE) return 1;
    if (QmkOperIsList(p->Oper())) {
      if (p->ArgCount() == 0 || p->Args(p->ArgCount() - 1) != from) return 0;
    } else if (p->Oper() != STMT_IF && p->Oper() != EX_ELSE) {
      return 0;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Paths

int QmkExprPath::Overflow(QmkExpr* node, QmkTokenList& messages) {
  QmkTxtPosn posn = QmkSrcPosnBegWalker(node);
  messages.Append(new QmkToken(MSG_SEVERE, "QmkExprPath::Add: expr stack overflow", QmkTxtPosnRange(posn, posn)));
  return 67;
}

int QmkExprPath::Underflow(QmkTokenList& messages) {
  QmkAddMessage(messages, MSG_SEVERE, QmkTxtPosn(), "QmkExprPath::Remove: empty expr stack");
  return 67;
}

int QmkExprPath::Set(QmkExpr* node, QmkTokenList& messages) {
  int depth = 0;
  for (QmkExpr* n = node; n && n->Parent(); n = n->Parent()) depth++;
  if (depth > kSize) {
    QmkAddMessage(messages, MSG_SEVERE, QmkTxtPosn(), "QmkExprPath::Set: expr path overflow");
    return 67;
  }
  end = kSize;
  int i = kSize;
  for (QmkExpr* n = node; n && n->Parent(); n = n->Parent()) entries[--i] = n;
  first = i;
  return 0;
}

QmkExpr* QmkExprPath::FindBranch() const {
  if (end <= first) return nullptr;
  for (int i = first; i + 1 < end; i++)
    if (entries[i]->FindArg(entries[i + 1]) < 0) return entries[i];
  return entries[end - 1];
}
