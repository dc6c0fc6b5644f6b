// MOVE, ADD and SUBTRACT CORRESPONDING written out pair by pair.
//
// The conversions that give an item of a group a REDEFINES clause (the
// X"00" values of INITIAL programs, the sign values' FSCX- items) or make
// the statements that use it work on a work item (the sign values) would
// drop the item out of the CORRESPONDING statements that pair it: COBOL
// leaves items with REDEFINES out of the pairing, and those statements name
// only the groups. So before such a conversion changes the item, every such
// statement is written out as one statement per pair, in COBOL's pairing of
// the unchanged groups (kelvo/corresponding.cpp).
#pragma once

#include "qmk/expr.h"

// Writes out every MOVE, ADD and SUBTRACT CORRESPONDING statement of the
// program of QmkCurrentExpr one of whose pairs holds the data item (its
// definition): MOVE a OF g1 TO a OF g2 for each pair and receiving group,
// ADD / SUBTRACT a OF g1 TO / FROM a OF g2, ROUNDED on each when the
// statement says ROUNDED. An ON SIZE ERROR or NOT ON SIZE ERROR phrase runs
// once, after all pairs: every pair's statement sets FSC-SIZE-ERROR on a size
// error, and IF FSC-SIZE-ERROR = 1 runs the phrases' statements. A statement
// whose pairs cannot be told apart (two items of one name at one level)
// stays as written, with a warning.
void KelvoWriteOutCorrespondingFor(QmkExpr* itemDef);
