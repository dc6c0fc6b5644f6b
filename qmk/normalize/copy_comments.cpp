// How copybooks are named and included, and how comments and NOTE statements
// are written.

#include "qmk/expr_walk.h"
#include "qmk/normalize/normalize.h"
#include "qmk/token.h"

namespace {

bool IsCopyStatement(const QmkExpr* node) {
  return node && (node->Oper() == STMT_UNINLINED_COPY || node->Oper() == STMT_INLINED_COPY_BEG);
}

// The file name after the last "/" or "\", extension kept.
VString BaseName(const VString& path) {
  int start = 0;
  for (int i = 0; i < path.length; i++)
    if (path.text[i] == '/' || path.text[i] == '\\') start = i + 1;
  return path.SubStr(start);
}

bool EqualIgnoringCase(const VString& a, const VString& b) {
  if (a.length != b.length) return false;
  for (int i = 0; i < a.length; i++)
    if (ToUpperChar(a.text[i]) != ToUpperChar(b.text[i])) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// AddSuffixAndQuotesToCopy

int AddSuffixAndQuotesToCopy::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STR_CONST && node->Oper() != CHAR_STRING) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* names = node->Parent();
  QmkExpr* copy = names && names->Oper() == OF_IN_LIST ? names->Parent() : nullptr;
  // Both COPY operations keep the name list, REPLACING and the file read in
  // slots 0, 1 and 2.
  if (!IsCopyStatement(copy) || !QmkSlotFilled(copy, AX_COPY_REAL_FILE)) return QMK_TRANS_NOT_APPLICABLE;
  // The quoted name of the file that was read.
  const VString wanted = VString("\"") + BaseName(copy->Args(AX_COPY_REAL_FILE)->Image()) + "\"";
  if (EqualIgnoringCase(wanted, node->Image())) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // With REPLACING the statement keeps its text and only the name is new.
  if (!QmkSlotFilled(copy, AX_COPY_REPLACING)) ResetFromSrcWalker(copy);
  delete node->ReplThis(new QmkStrConst(wanted));
  return 0;
}

// ---------------------------------------------------------------------------
// IncludeToCopy

int IncludeToCopy::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  // The -INC form begins in column 1; a statement without position matches too.
  if (!IsCopyStatement(node) || QmkSrcPosnBegWalker(node).column != 0) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (apply) ResetFromSrcWalker(node);
  return 0;
}

// ---------------------------------------------------------------------------
// NormalizeComments

namespace {

// The standard indicator for a comment's first byte, or 0 when it stays.
char StandardIndicator(const QmkToken* t) {
  if (t->kind != CM_COMMENT || t->text.IsEmpty()) return 0;
  switch (static_cast<unsigned char>(t->text.text[0])) {
    case '$':
    case 0xAA:  // "*" in column 1
    case ' ':
      return '*';
    case 0xAF:  // "/" in column 1
      return '/';
    default:
      return 0;
  }
}

// 1 when the list holds a comment to change; when applying, changes them all:
// without positions a comment is written from its text.
int NormalizeList(QmkTokenList& tokens, int apply) {
  int found = 0;
  for (QmkToken* t : tokens) {
    const char indicator = StandardIndicator(t);
    if (!indicator) continue;
    found = 1;
    if (!apply) return 1;
    t->text.text[0] = indicator;
    t->range = QmkTxtPosnRange();
  }
  return found;
}

}  // namespace

int NormalizeComments::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  int changed = 0;
  for (int i = 0; i <= node->ArgCount(); i++) {
    QmkArgSlot* slot = i < node->ArgCount() ? node->ArgSlots(i) : nullptr;
    if (i < node->ArgCount() && !slot) continue;
    QmkTokenList& tokens = slot ? slot->headTokens : node->OwnTokens();
    if (!NormalizeList(tokens, 0)) continue;
    if (!changed) WillTransform(1);
    if (!apply) return 0;
    NormalizeList(tokens, 1);
    changed = 1;
  }
  return changed ? 0 : QMK_TRANS_NOT_APPLICABLE;
}

// ---------------------------------------------------------------------------
// NoteToComment

int NoteToComment::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STMT_NOTE) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // Printed as CONTINUE; the tokens of the statement stay with it.
  node->SetOper(STMT_CONTINUE, 1, 0);
  ResetFromSrcWalker(node);
  QmkExpr* list = node->Parent();
  if (list && list->Oper() == STMT_LIST && list->ArgCount() == 1 && list->Parent() &&
      list->Parent()->Oper() == SENTENCE)
    ResetFromSrcWalker(list->Parent());
  return 0;
}
