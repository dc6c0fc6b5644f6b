// Actions shared by the grammar of ACCEPT, DISPLAY, INSPECT, SORT, SEARCH,
// STRING and USE.
#pragma once

#include "qmk/parser/grammar/grammar_support.h"

// The marker after the position prefix and the identifier or value of an
// ACCEPT or DISPLAY item: a new screen item of op (all slots empty) goes to
// the screen-item collector, the prefix to its slot 0, the identifier or
// value to slot 1.
void QmkStartScreenItem(int op, QmkExpr* position, QmkExpr* value);
// A phrase or attribute of the item being collected: its reduction's tokens
// go into the clause, which is stored in the slot (a filled slot refuses it).
void QmkScreenClause(QmkGrammarAction& yyact, int slot, QmkExpr* clause);
// A USE statement outside DECLARATIVES: the warning, at the current position.
void QmkCheckUsePlacement(const char* warning);
// A target of USE FOR DEBUGGING: a plain name is resolved whatever it
// names (a paragraph, a section, a file or data); other identifiers stay.
QmkExpr* QmkAnyCategoryUse(QmkExpr* target);
