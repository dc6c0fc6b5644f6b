// MOVE, ADD and SUBTRACT CORRESPONDING written out pair by pair, and
// INITIALIZE of a group followed by INITIALIZE of its redefined items.
//
// The conversions that give an item of a group a REDEFINES clause (the
// X"00" values of INITIAL programs, the sign values' FSCX- items) or make
// the statements that use it work on a work item (the sign values) would
// drop the item out of the CORRESPONDING statements that pair it: COBOL
// leaves items with REDEFINES out of the pairing, and those statements name
// only the groups. So before such a conversion changes the item, every such
// statement is written out as one statement per pair, in COBOL's pairing of
// the unchanged groups (kelvo/corresponding.cpp). INITIALIZE passes over an
// item with REDEFINES too: the INITIAL programs' redefinition and the sign
// conversion put an INITIALIZE of the item after each INITIALIZE of a group
// that holds it (the sign conversion for every item it converts, so that
// the item gets its value in the ICobol form).
#pragma once

#include "qmk/expr.h"
#include "qmk/vstring.h"

// Writes out every MOVE, ADD and SUBTRACT CORRESPONDING statement of the
// program of QmkCurrentExpr one of whose pairs holds the data item (its
// definition): MOVE a OF g1 TO a OF g2 for each pair and receiving group,
// ADD / SUBTRACT a OF g1 TO / FROM a OF g2, ROUNDED on each when the
// statement says ROUNDED. An ON SIZE ERROR or NOT ON SIZE ERROR phrase runs
// once, after all pairs: every pair's statement sets FSC-SIZE-ERROR on a size
// error, and IF FSC-SIZE-ERROR = 1 runs the phrases' statements. A statement
// whose pairs cannot be told apart (two items of one name at one level)
// stays as written, with a warning.
// Statements left as written (they hold text that was not read) or in
// another program are not written out.
void KelvoWriteOutCorrespondingFor(QmkExpr* itemDef);

// What a REDEFINES clause of the item, or a conversion of the form of its
// bytes, asks of the statements that treat a group holding it item by item:
// the CORRESPONDING statements that pair it and the INITIALIZE statements
// of such a group (which pass over an item with REDEFINES).
struct KelvoGroupStatements {
  // The first of them after which (or instead of which) no statement
  // naming the item can be put, with the reason: "the INITIALIZE at
  // file:line, which stands in another program" (it is left as written,
  // stands in another program, names a table element without its
  // subscripts, reaches a table of no known size); empty when there is
  // none.
  VString unfollowed;
  // Why one of them could not reach the item once it redefines other
  // storage (the above, or the item's level leaves no room for the FILLER
  // below); empty when each can.
  VString blocked;
  // An INITIALIZE ... REPLACING ALPHANUMERIC reaches it: the storage it
  // redefines must be a FILLER, which INITIALIZE passes over.
  bool fillerStorage = false;
};
KelvoGroupStatements KelvoStatementsReaching(QmkExpr* itemDef);
// Puts after every INITIALIZE statement of a group holding the item (in the
// program of QmkCurrentExpr) an INITIALIZE of the item with the statement's
// REPLACING phrase, in the occurrences of the tables between the group and
// the item that the statement reaches: in-line PERFORM VARYING FSC-INIT-SUB-n
// FROM 1 BY 1 UNTIL FSC-INIT-SUB-n > its last occurrence (its OCCURS
// DEPENDING ON item). The items outside tables share one INITIALIZE after
// the statement, those of one table of an operand one in its loops; index
// and pointer items and items with REDEFINES or below one, which
// INITIALIZE passes over, get none, and neither do the statements that
// KelvoStatementsReaching finds blocked. Done once for an item: a second
// call changes nothing.
void KelvoInitializeAfterGroups(QmkExpr* itemDef);
