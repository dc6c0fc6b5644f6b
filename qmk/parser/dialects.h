// The set of COBOL dialects of a run: one field of QmkDialects (qmk/keyword.h)
// per dialect, selected by dialect index 1..20, and the operations on it.
#pragma once

#include "qmk/keyword.h"
#include "qmk/vstring.h"

// Dialect indexes, in the order of the option keyword lists.
enum QmkDialectIndex {
  QMK_DIALECT_NONE = 0,
  QMK_DIALECT_ANSI74 = 1,
  QMK_DIALECT_ANSI85 = 2,
  QMK_DIALECT_OSVS = 3,
  QMK_DIALECT_VSII = 4,
  QMK_DIALECT_SAA = 5,
  QMK_DIALECT_XOPEN = 6,
  QMK_DIALECT_MF = 7,
  QMK_DIALECT_MS = 8,
  QMK_DIALECT_RM = 9,
  QMK_DIALECT_RM85 = 10,
  QMK_DIALECT_DOSVS = 11,
  QMK_DIALECT_UNIVAC = 12,
  QMK_DIALECT_WANG = 13,
  QMK_DIALECT_FSC = 14,
  QMK_DIALECT_NET = 15,
  QMK_DIALECT_FSCNET = 16,
  QMK_DIALECT_ICOBOL = 17,
  QMK_DIALECT_ACU = 18,
  QMK_DIALECT_DML = 19,
  QMK_DIALECT_IDMS = 20,
  QMK_DIALECT_COUNT = 21  // indexes 0..20
};

// The bits of each dialect's field, indexed by dialect index (0 for "none").
extern const QmkDialects QmkDialectFieldMasks[QMK_DIALECT_COUNT];

// Display names and option keywords in index order, each list ended by an
// empty VString (the choices of the options "lang" and "lang2").
extern VString QmkDialectNames[QMK_DIALECT_COUNT + 1];
extern VString QmkDialectKeywords[QMK_DIALECT_COUNT + 1];

// The empty set: the start of every set built from options.
QmkDialects QmkDefaultDialects();
// Every bit set: the parser's default allowed set.
QmkDialects QmkAllDialects();
// Sets all bits of the field of index 1..20; any other index changes nothing.
void QmkSetDialect(QmkDialects& set, int index);
// The field of index 1..20 shifted down (0..1, 0..3 or 0..7); 0 for any other index.
unsigned QmkGetDialect(QmkDialects set, int index);
// Whether the set has any bit of the field of index.
inline bool QmkHasDialect(QmkDialects set, int index) { return QmkGetDialect(set, index) != 0; }
// Sets both dialects into set; 0, or 22 with the reason in error when a field
// that is on in the set is off in the allowed set.
int QmkCheckDialects(QmkDialects& set, int primary, int secondary, QmkDialects allowed, VString& error);
// The 20 field values in index order as decimal digits.
VString QmkDialectFlagString(QmkDialects set);
// The short names of the fields that are on, each followed by a blank.
VString QmkDialectNamesList(QmkDialects set);
