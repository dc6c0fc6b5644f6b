// The source printer's entry points: whether a node is reproduced from the
// source text, the slot-by-slot reproduction of an operation node, and the
// copying of one token's text from the source files.
//
// TEMPORARY: the source printer (source-print mode, "gen-src") is not part of
// this build yet. Until it is:
//   - SrcPrintable answers 0, so every node is printed from its template and
//     no token is copied from the source as a node's text;
//   - SlotPrint is never reached and prints the node from its template;
//   - SrcCopyTokenText, reached only for comments that keep their source
//     positions while "gen-src" is on, prints the comment as a comment line
//     (a copied comment is written whatever "gen-print-comments" says), so
//     that no comment is lost.
// With the source printer they become: SrcPrintable = "gen-src" on, the
// node taken from the source and no unplaced token in its own token lists;
// SlotPrint = the print order of the node's slots, each slot from the source
// or through its excerpt of the node's template; SrcCopyTokenText = reader
// selection by file index, the sequence area, blanks up to the column and
// the copy of the characters from b to e.
#include "qmk/print/print_state.h"

int SrcPrintable(QmkExpr* /*node*/) { return 0; }

int SlotPrint(QmkExprOper* node) {
  const QmkCGentry* entry = nullptr;
  if (int rc = FindCGentry(entry, node)) return rc;
  return PrettyProcess(node, entry->tmpl, 0, 0, 1);
}

int SrcCopyTokenText(const QmkToken* token, const QmkTxtPosn& /*b*/, const QmkTxtPosn& /*e*/, int* endsLine) {
  if (token->kind == CM_COMMENT) {
    PrintComment(token->text);
    *endsLine = 1;
  }
  return 0;
}
