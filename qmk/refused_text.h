// Constructs that hold text the parse refused: which they are, and the
// words of their refused text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "qmk/expr.h"
#include "qmk/token.h"

// Counts the marks of refused text made anywhere: a word flagged refused,
// an error node built, an entry flagged for an error of its own. Never
// reset: a parse during which the count stays the same made none, so its
// tree holds no refused text and no flagged construct.
extern uint64_t QmkRefusedTextMarks;

// Flags every construct (a statement, an entry, a paragraph of the first two
// divisions) that holds an error node or a refused word of its own, that is
// not inside a smaller construct: such a construct is left as written. An
// error node that stands alone in the place of a statement or an entry is
// its own construct. Returns the number of constructs flagged.
int QmkMarkRefusedConstructs(QmkExpr* tree);

// The construct whose text is the node's: the node itself when it is one,
// else the nearest one above it within its statement, entry or paragraph;
// null when there is none.
QmkExpr* QmkEnclosingConstruct(QmkExpr* node);

// The nearest flagged construct at or above the node, up to its statement,
// entry or paragraph; null when there is none.
QmkExpr* QmkRefusedConstructAt(QmkExpr* node);

// The first flagged construct of the subtree, or null.
QmkExpr* QmkRefusedConstructIn(QmkExpr* subtree);

// The first flagged construct that holds a use of the definition (a name
// node linked to it), or null: what names it there stays as written.
QmkExpr* QmkRefusedConstructUsing(QmkExpr* def);

// The refused words of the construct: its error nodes' words and its
// refused words, in source order.
std::vector<const QmkToken*> QmkRefusedWordsOf(const QmkExpr* construct);

// Whether the construct holds refused words (else it was flagged for an
// error of another kind, such as an entry that heads a record without
// level 01).
bool QmkHoldsRefusedWords(const QmkExpr* construct);

// Whether the refused words of the construct (its error nodes' words and
// its refused words, in source order) hold the given words one after the
// other, compared without regard to case: a clause of that kind is there.
bool QmkRefusedTextHolds(const QmkExpr* construct, std::initializer_list<const char*> words);

// The commas and semicolons of the source. The grammar takes no separator
// (they are left out of the tokens it reads), so text printed with its words
// as read (refused text, a construct left as written) finds here each one
// that stood between its words, and writes it there: FUNCTION MOD(A, -1)
// without its comma would read as one argument. Noted by the parse, in the
// order read; cleared when a parse begins.
struct QmkSeparatorMark {
  QmkTxtPosn at;
  char text;  // ',' or ';'
};
void QmkNoteSeparator(const QmkToken& separator);
void QmkClearSeparators();
// The separators of one file from `from` up to (not including) `to`, in
// source order.
std::vector<QmkSeparatorMark> QmkSeparatorsBetween(const QmkTxtPosn& from, const QmkTxtPosn& to);
