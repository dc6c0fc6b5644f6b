// Walks over the tree, the named walkers built on them, searches for
// ancestors and descendants, and node paths.
#pragma once

#include <cstdint>

#include "qmk/expr.h"

// Codes returned by every walker callback and by the walks.
enum QmkWalkCode {
  QMK_WALK_CONTINUE = 1,  // visit the children of this node
  QMK_WALK_SKIP = 2,      // skip the children of this node
  QMK_WALK_REVISIT = 3,   // visit the same argument index of the parent again
  QMK_WALK_STOP = 4,      // stop the whole walk
};

typedef int (*QmkWalkerCallback)(QmkExpr* node, void* context);
typedef int (*QmkNodeVisitor)(QmkExpr* node, QmkExpr* root, void* context);
typedef int (*QmkTokenListVisitor)(QmkTokenList& tokens, QmkExpr* node, QmkExpr* root, void* context);

// When non-zero the walks write trace lines to QmkTraceStream.
extern int QmkWalkerTrace;

// Pre-order walk with one callback. A null node gives 2.
int WalkTheTree(QmkExpr* node, void* context, QmkWalkerCallback callback);
// The named walk: before (pre-order), after (post-order, also when before did
// not return 1) and a visitor of every token list in source order (the tokens
// in front of each argument before its subtree, a node's own list after its
// arguments). Any visitor may be null. A null root gives 0.
int QmkWalk(QmkExpr* root, void* context, const char* name, QmkNodeVisitor before, QmkNodeVisitor after,
            QmkTokenListVisitor tokens);

// Marks the subtree for printing from templates: origin states 0 and slot
// states 0, except below (and in) slots whose state is negative. Returns node.
QmkExpr* ResetFromSrcWalker(QmkExpr* node);
// Moves the comments in front of each node's first argument up to the node's slot.
void QmkRaiseCommentsWalker(QmkExpr* node);
// The begin of the first token of the subtree that is not a space, comma,
// semicolon or comment; no position when there is none. Also stored in posn.
QmkTxtPosn QmkSrcPosnBegWalker(const QmkExpr* node, QmkTxtPosn& posn);
QmkTxtPosn QmkSrcPosnBegWalker(const QmkExpr* node);
// Removes the SEP_SPACE tokens of the subtree.
void QmkProcessTokenWalker(QmkExpr* node);
// Moves every token (every comment) of the subtree to the end of list.
void QmkGatherTokensWalker(QmkExpr* node, QmkTokenList& list);
void QmkGatherCommentsWalker(QmkExpr* node, QmkTokenList& list);

// Searches; a null start gives null or 0.
int QmkIsInSubtree(const QmkExpr* node, const QmkExpr* target);
int QmkHasAncestorWithOper(QmkExpr* node, int op, QmkExpr** found = nullptr);
QmkExpr* QmkFindAncestorWithOper(QmkExpr* node, int op);
QmkExpr* QmkFindDescendantWithOper(QmkExpr* node, int op);
// The nearest enclosing section (a data, environment or procedure section),
// or null when a program or the top comes first.
QmkExpr* QmkEnclosingSection(QmkExpr* node);
// 1 when the node ends its sentence (through IF/ELSE branches and the last
// places of lists).
int QmkIsLastInSentence(const QmkExpr* node);

// The chain of nodes from below the top of a tree to a node (not owning).
// It holds every node of the highest tree the parser builds, with room for
// the nested walks of transformations that start inside a tree.
struct QmkExprPath {
  static constexpr int kSize = static_cast<int>(kQmkMaxTreeHeight) + 1024;

  int32_t first = 0;
  int32_t end = 0;
  QmkExpr* entries[kSize];  // read only from first to end

  // 0, or 67 with a MSG_SEVERE record in messages. Inline: the walkers call
  // them at every node.
  int Add(QmkExpr* node, QmkTokenList& messages) {
    if (end >= kSize) return Overflow(node, messages);
    entries[end++] = node;
    return 0;
  }
  int Remove(QmkTokenList& messages) {
    if (end <= first) return Underflow(messages);
    end--;
    return 0;
  }
  int Set(QmkExpr* node, QmkTokenList& messages);
  // The first entry whose successor is no longer one of its arguments; the
  // deepest entry when every link holds; null for an empty path.
  QmkExpr* FindBranch() const;

private:
  int Overflow(QmkExpr* node, QmkTokenList& messages);
  int Underflow(QmkTokenList& messages);
};
