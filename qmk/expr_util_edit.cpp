// Navigation between arguments and statements, and the edits of the tree:
// insertion, replacement, deletion, merging and splitting of lists,
// commenting nodes out, comment markers.
#include <sstream>
#include <string>

#include "qmk/expr_util.h"
#include "qmk/expr_util_internal.h"
#include "qmk/expr_walk.h"
#include "qmk/print/printer.h"

using namespace qmk_expr_util;

// ---------------------------------------------------------------------------
// Navigation

QmkExpr* FirstArg(QmkExpr* node) { return node && node->ArgCount() > 0 ? node->ArgInRange(0) : nullptr; }

QmkExpr* LastArg(QmkExpr* node) {
  return node && node->ArgCount() > 0 ? node->ArgInRange(node->ArgCount() - 1) : nullptr;
}

int IsLastArg(QmkExpr* node) {
  QmkExpr* parent = node ? node->Parent() : nullptr;
  return parent && node->FindMe() == parent->ArgCount() - 1;
}

namespace {

// The argument offset places away from the node in its list parent.
QmkExpr* Sibling(QmkExpr* node, int offset) {
  QmkExpr* parent = node ? node->Parent() : nullptr;
  if (!parent || !QmkOperIsList(parent->Oper())) return nullptr;
  const int i = node->FindMe() + offset;
  return i >= 0 && i < parent->ArgCount() ? parent->ArgInRange(i) : nullptr;
}

// The statement next to stmt (offset 1) or before it (-1) in execution order.
QmkExpr* NeighbourStatement(QmkExpr* stmt, int offset) {
  QmkExpr* r = Sibling(stmt, offset);
  if (r || !stmt || !stmt->Parent()) return r;
  QmkExpr* g = stmt->Parent()->Parent();
  // A branch of a statement ends there.
  if (FindAncestor(g, QmkOperPred(STMT_LIST))) return nullptr;
  QmkExpr* sentence = FindAncestor(g, QmkOperPred(SENTENCE));
  QmkExpr* next = Sibling(sentence, offset);
  // An empty sentence (SENTENCE_EMPTY) has no statement list.
  if (!next || next->ArgCount() == 0) return nullptr;
  QmkExpr* stmts = next->ArgInRange(0);
  return offset > 0 ? FirstArg(stmts) : LastArg(stmts);
}

}  // namespace

QmkExpr* NextSibling(QmkExpr* node) { return Sibling(node, 1); }
QmkExpr* PrevSibling(QmkExpr* node) { return Sibling(node, -1); }
QmkExpr* NextStatement(QmkExpr* stmt) { return NeighbourStatement(stmt, 1); }
QmkExpr* PrevStatement(QmkExpr* stmt) { return NeighbourStatement(stmt, -1); }

// ---------------------------------------------------------------------------
// Insertion

namespace {

// The list parent of node, where a new node goes in; fails the check with
// the text otherwise.
QmkExpr* InsertionParent(QmkExpr* node, QmkExpr* newNode, const char* text) {
  QmkCheck(node != nullptr && newNode != nullptr, text);
  QmkExpr* parent = node->Parent();
  QmkCheck(parent != nullptr && QmkOperIsList(parent->Oper()), text);
  return parent;
}

}  // namespace

void InsertBefore(QmkExpr* node, QmkExpr* newNode) {
  QmkExpr* parent = InsertionParent(node, newNode, "Error in: InsertBefore");
  parent->InsArg(newNode, node->FindMe());
}

void InsertAfter(QmkExpr* node, QmkExpr* newNode) {
  QmkExpr* parent = InsertionParent(node, newNode, "Error in: InsertAfter");
  const int i = node->FindMe();
  if (i + 1 >= parent->ArgCount())
    parent->AddArg(newNode);
  else
    parent->InsArg(newNode, i + 1);
}

void InsertListBefore(QmkExpr* node, QmkExpr* list) {
  QmkCheck(list != nullptr, "Error in: InsertListBefore");
  const int n = list->ArgCount();
  for (int left = n; left >= 1; left--) {
    QmkExpr* item = list->DelArg(list->ArgCount() - left, -1, 0);
    if (item) InsertBefore(node, item);
  }
  DeleteNode(list);
}

void InsertListAfter(QmkExpr* node, QmkExpr* list) {
  QmkCheck(list != nullptr, "Error in: InsertListAfter");
  for (int i = list->ArgCount() - 1; i >= 0; i--) {
    QmkExpr* item = list->DelArg(i, -1, 0);
    if (item) InsertAfter(node, item);
  }
  DeleteNode(list);
}

void MergeListToList(QmkExpr* target, QmkExpr* source) {
  Trace("MergeListToList -- begin\n");
  if (!source) return;
  Trace(VFormat("[%s]\n", target ? QmkOperName(target->Oper()) : "NULL"));
  Trace(VFormat("[%s]\n", QmkOperName(source->Oper())));
  QmkCheck(target && target != source && target->Oper() == source->Oper(), "Error in: MergeListToList");
  while (source->ArgCount() > 0) {
    QmkExpr* item = source->DelArg(0, -1, 0);
    if (item) target->AddArg(item);
  }
  DeleteNode(source);
  Trace("MergeListToList -- end\n");
}

// ---------------------------------------------------------------------------
// Deletion and replacement

void DelAndDestroy(QmkExpr* node) {
  if (!node || node->Oper() == NULL_NODE) return;
  if (node->DelThis()) delete node;
}

void ReplaceAndDestroyForever(QmkExpr* oldNode, QmkExpr* newNode) {
  QmkCheck(oldNode && oldNode->Oper() != NULL_NODE, "Error in: ReplaceAndDestroyForever");
  if (newNode && newNode->Oper() != NULL_NODE) newNode->HeadTokens().AppendList(oldNode->HeadTokens());
  if (oldNode->ReplThis(newNode)) delete oldNode;
}

void ReplaceWithListAndDestroyForever(QmkExpr* oldNode, QmkExpr* list) {
  QmkCheck(list && QmkOperIsList(list->Oper()), "Error in: ReplaceWithListAndDestroyForever");
  QmkCheck(oldNode != nullptr, "Error in: ReplaceWithListAndDestroyForever");
  QmkExpr* first = FirstArg(list);
  if (oldNode->Oper() != NULL_NODE && first && first->Oper() != NULL_NODE)
    first->HeadTokens().AppendList(oldNode->HeadTokens());
  InsertListBefore(oldNode, list);
  if (oldNode->DelThis()) delete oldNode;
}

// ---------------------------------------------------------------------------
// Splitting

void SplitStatementWithItemListToListOfStatements(QmkExpr* stmt, int slot) {
  Trace("SplitStatementWithItemListToListOfStatements -- begin\n");
  QmkCheck(stmt && stmt->Parent(), "Assertion failed");
  QmkCheck(QmkOperIsList(stmt->Parent()->Oper()), "Assertion failed");
  QmkExpr* items = QmkSlot(stmt, slot);
  QmkCheck(items && QmkOperIsList(items->Oper()), "Assertion failed");
  QmkCheck(items->ArgCount() > 0, "Assertion failed");

  auto* copies = new QmkExprOper(stmt->Parent()->Oper());
  stmt->DelArg(slot, 0, 0);
  ResetFromSrcWalker(items);
  const int itemOp = items->Oper();

  struct Splitter : QmkExprUpdater {
    QmkExpr* stmt;
    QmkExpr* copies;
    int slot;
    int itemOp;
    int ApplyTo(QmkExpr* item) override {
      QmkExpr* copy = ResetFromSrcWalker(stmt->Clone());
      // Only the first copy keeps what stood in front of the statement.
      stmt->HeadTokens().Clear();
      item->DelThis();
      copy->SetArg(slot, new QmkExprOper(itemOp, item));
      copies->AddArg(copy);
      return 0;
    }
  } splitter;
  splitter.stmt = stmt;
  splitter.copies = copies;
  splitter.slot = slot;
  splitter.itemOp = itemOp;
  ForAllListItems(items, splitter);

  delete items;
  ReplaceWithListAndDestroyForever(stmt, copies);
  Trace("SplitStatementWithItemListToListOfStatements -- end\n");
}

// ---------------------------------------------------------------------------
// Comment lines

int ReplaceWithCommentLines(int op, QmkExpr* node, QmkPrinter* printer, QmkTokenList* messages) {
  auto* comment = new QmkExprOper(op);
  // Printed into a stream where the printer can: a string holds no more
  // than 65535 characters.
  std::string text;
  int rc = 0;
  if (auto* pretty = dynamic_cast<QmkPrettyPrinter*>(printer)) {
    std::ostringstream os;
    rc = pretty->PrettyPrint(os, node, messages);
    text = os.str();
  } else {
    VString out;
    rc = printer->PrintToString(out, node, messages);
    text.assign(out.c_str(), out.length);
  }
  if (rc) {
    delete comment;
    return rc;
  }
  QmkTokenList& tokens = comment->HeadTokens();
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.size() < 6) continue;
    // The line from its indicator column, which becomes '*': the form in
    // which comment lines are kept.
    line = "*" + (line.size() > 7 ? line.substr(7) : std::string());
    tokens.Append(new QmkToken(CM_COMMENT, VString(line.c_str(), static_cast<unsigned>(line.size()))));
  }
  ResetFromSrcWalker(comment);
  if (node->ReplThis(comment))
    delete node;
  else
    delete comment;
  return 0;
}

void CommentOutAsText(QmkExpr* node) {
  QmkPrettyPrinter printer;
  QmkTokenList messages;
  ReplaceWithCommentLines(DECL_NO_OP, node, &printer, &messages);
}

// ---------------------------------------------------------------------------
// Comment markers

int HasCommentMatching(const QmkTokenList& tokens, const VString& pattern) {
  for (const QmkToken* t : tokens)
    if (t->kind == CM_COMMENT && QmkTokenText(t).Find(pattern) >= 0) return 1;
  return 0;
}

void UncommentBetweenMarkers(QmkTokenList& tokens, const VString& startMarker, const VString& endMarker) {
  bool inside = false;
  for (QmkToken* t : tokens) {
    // Only comment lines take part: the list in front of a statement also
    // holds its first word and the blanks after it, which stay as they are.
    if (t->kind != CM_COMMENT) continue;
    VString text = t->text;
    if (text.Find(startMarker) >= 0) {
      inside = true;
    } else if (text.Find(endMarker) >= 0) {
      inside = false;
    } else if (inside) {
      // Only the comment indicator becomes a blank, so that text written
      // from the next column on stays whole; a line that begins with "*>"
      // loses both characters of the marker below.
      const bool floating = text.length >= 2 && text.text[0] == '*' && text.text[1] == '>';
      if (!floating && text.length >= 1 && (text.text[0] == '*' || text.text[0] == '/')) text.text[0] = ' ';
      const int p = text.Find(VString("*>"));
      if (p >= 0) {
        text.text[0] = '*';
        text.text[1] = '>';
        text.text[p] = text.text[p + 1] = ' ';
      }
      t->text = text;
      t->kind = CM_PERSISTENT;
    }
  }
}
