#include "qmk/expr_walk.h"

#include <ostream>

#include "qmk/message.h"
#include "qmk/process.h"

int QmkWalkerTrace = 0;

// ---------------------------------------------------------------------------
// The walks

int WalkTheTree(QmkExpr* node, void* context, QmkWalkerCallback callback) {
  if (!node) return QMK_WALK_SKIP;
  if (QmkWalkerTrace)
    *QmkTraceStream << "+++WalkTheTree: " << QmkOperName(node->Oper()) << " e=" << static_cast<void*>(node)
                    << '\n';
  int r = callback(node, context);
  if (r == QMK_WALK_CONTINUE) {
    for (int i = 0; i < node->ArgCount(); i++) {
      QmkExpr* arg = node->ArgInRange(i);
      if (!arg) continue;
      r = WalkTheTree(arg, context, callback);
      if (r == QMK_WALK_STOP) break;
      if (r == QMK_WALK_REVISIT) i--;
    }
  }
  if (QmkWalkerTrace)
    *QmkTraceStream << "---WalkTheTree: " << QmkOperName(node->Oper()) << " e=" << static_cast<void*>(node)
                    << " ret=" << r << '\n';
  return r;
}

namespace {

struct NamedWalk {
  QmkExpr* root;
  void* context;
  const char* name;
  QmkNodeVisitor before;
  QmkNodeVisitor after;
  QmkTokenListVisitor tokens;

  int Walk(QmkExpr* node) const {
    if (QmkWalkerTrace)
      *QmkTraceStream << name << "+++: " << QmkOperName(node->Oper()) << " e=" << static_cast<void*>(node) << '\n';
    int r = Visit(node);
    if (QmkWalkerTrace)
      *QmkTraceStream << name << "---: " << QmkOperName(node->Oper()) << " e=" << static_cast<void*>(node)
                      << " ret=" << r << '\n';
    return r;
  }

  int Visit(QmkExpr* node) const {
    int r = QMK_WALK_CONTINUE;
    if (before) r = before(node, root, context);
    if (r == QMK_WALK_CONTINUE) {
      for (int i = 0; i < node->ArgCount(); i++) {
        QmkArgSlot* slot = node->SlotInRange(i);
        if (tokens && slot) {
          r = tokens(slot->headTokens, node, root, context);
          if (r == QMK_WALK_STOP) return r;
        }
        // The token visitor may have changed the node.
        QmkExpr* arg = i < node->ArgCount() ? node->ArgInRange(i) : node->Args(i);
        if (!arg) continue;
        r = Walk(arg);
        if (r == QMK_WALK_STOP) return r;
        if (r == QMK_WALK_REVISIT) i--;
      }
      if (tokens) {
        r = tokens(node->OwnTokens(), node, root, context);
        if (r == QMK_WALK_STOP) return r;
      }
    }
    if (after) r = after(node, root, context);
    return r;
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

QmkExpr* ResetFromSrcWalker(QmkExpr* node) {
  if (!node) return node;
  if (QmkTreeHook) QmkTreeHook(QMK_TREE_RESET_SRC, node, nullptr, 0, QmkEmptyVString);
  QmkWalk(
      node, nullptr, "ResetFromSrcWalker",
      [](QmkExpr* n, QmkExpr* root, void*) {
        int r = QMK_WALK_CONTINUE;
        if (n != root) {
          if (QmkArgSlot* slot = n->FindMySlot()) {
            if (slot->state >= 0)
              slot->state = 0;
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
  if (node == target) return 1;
  for (int i = 0; i < node->ArgCount(); i++)
    if (QmkIsInSubtree(node->Args(i), target)) return 1;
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
  for (int i = 0; i < node->ArgCount(); i++)
    if (QmkExpr* found = QmkFindDescendantWithOper(node->Args(i), op)) return found;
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
