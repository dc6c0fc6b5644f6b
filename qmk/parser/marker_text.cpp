// COPY and REPLACE statements where the grammar has no place for them.
//
// A COPY statement may stand wherever a separator may, and a REPLACE
// statement wherever a statement of its own may; the grammar takes their
// markers only at the places where the tree has a slot for them. A marker met
// anywhere else is passed by the driver and kept here as tokens in front of
// the next token, in source order, so that the statement goes where that
// token goes:
//  - REPLACE and REPLACE OFF, and a COPY whose copybook was not opened,
//    become preserved text (the printers copy it or write it as it was);
//  - the begin of an expanded copybook becomes a copybook-begin token (kind
//    SEP_INLINED_COPY, text the copybook's file, range the statement's text)
//    followed by the statement as preserved text;
//  - the end of a copybook keeps its end-of-file token (kind SEP_COPY_EOF)
//    with the copybook's file as its text.
// Comments in front of the statement stay comments.
#include "qmk/expr_walk.h"
#include "qmk/parser/parser_impl.h"

namespace {

VString SlotImage(QmkExpr* node, int i) {
  QmkExpr* a = i < node->ArgCount() ? node->Args(i) : nullptr;
  return a && a->HasImage() ? a->Image() : VString();
}

// The marker's statement node as tokens (the node is deleted).
void MarkerTokens(QmkExpr* marker, QmkTokenList& out) {
  const int op = marker->Oper();
  QmkTokenList text;
  QmkGatherTokensWalker(marker, text);
  if (op == STMT_INLINED_COPY_END || op == STMT_INLINED_INCLUDE_END) {
    const VString file = SlotImage(marker, 0);
    for (QmkToken* t : text)
      if (t->kind == SEP_COPY_EOF) t->text = file;
    out.AppendList(text);
  } else if (op == STMT_INLINED_COPY_BEG || op == STMT_INLINED_INCLUDE_BEG) {
    // Comments in front, then the begin token, then the statement.
    QmkTokenList comments;
    while (!text.IsEmpty() && (text.First()->kind == CM_COMMENT || text.First()->IsSeparator()))
      comments.Append(text.PopFront());
    QmkTxtPosnRange range;
    if (!text.IsEmpty()) range = QmkTxtPosnRange(text.First()->range.begin, text.LastToken()->range.end);
    QmkPreserveText(text);
    out.AppendList(comments);
    out.Append(new QmkToken(SEP_INLINED_COPY, SlotImage(marker, 2), range));
    out.AppendList(text);
  } else {
    QmkPreserveStatementText(text, op);
    out.AppendList(text);
  }
  delete marker;
}

}  // namespace

bool QmkParserImpl::IsTransparentMarker(int kind) const {
  return kind == SEP_INLINED_COPY || kind == SEP_UNINLINED_COPY;
}

void QmkParserImpl::AbsorbMarker(QmkGrammarValue value, QmkTokenList* posn, QmkTokenList* next) {
  QmkTokenList kept;
  if (posn) {
    kept.AppendList(*posn);
    delete posn;
  }
  if (value.IsNode()) MarkerTokens(reinterpret_cast<QmkExpr*>(value.Word()), kept);
  if (next)
    next->PrependList(kept);
  else if (QmkExpr* err = GenErrNode())
    err->OwnTokens().AppendList(kept);
}
