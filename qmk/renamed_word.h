// Words of refused text that a renaming gave a new text.
//
// No link binds a word of text the parse refused (a word flagged refused, a
// preserved word of an error node) to the element it names, so a renaming
// of the element changes it itself. Such a word keeps its place but no
// longer reads as what stood in the source: the source printer writes its
// text instead of copying the source.
#pragma once

#include "qmk/token.h"

// The value of QmkToken::refused that marks such a word (still non-zero: it
// stays a refused word wherever that is asked).
inline constexpr uint8_t kQmkRenamedRefusedWord = 2;

inline void QmkRenameRefusedWord(QmkToken* t, const VString& text) {
  t->text = text;
  t->refused = kQmkRenamedRefusedWord;
}

inline bool QmkIsRenamedRefusedWord(const QmkToken* t) { return t->refused == kQmkRenamedRefusedWord; }
