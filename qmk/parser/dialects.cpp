/*
 * Keeps a set of dialects as bit fields packed into one integer and converts it to text. The mask
 * table drives everything: setting ORs in a whole mask, reading shifts the masked bits down, and
 * the check and both string builders go through that reader. The tables are parallel, so a
 * dialect's index must select the same entry in each.
 */
#include "qmk/parser/dialects.h"

#include <string>

#include "qmk/exit_codes.h"

// Fields are one to three bits wide and must not overlap; bit 0 belongs to none.
const QmkDialects QmkDialectFieldMasks[QMK_DIALECT_COUNT] = {
    0,        0x2,      0x4,      0x8,      0x30,     0xC0,      0x100,     0xE00,     0x3000,    0x4000,    0x8000,
    0x10000,  0x20000,  0x40000,  0x80000,  0x100000, 0x200000,  0x400000,  0x800000,  0x1000000, 0x2000000,
};

VString QmkDialectNames[QMK_DIALECT_COUNT + 1] = {
    "None",
    "ANSI-74",
    "ANSI-85",
    "IBM OSVS",
    "IBM VS/II revs. 3, 4",
    "IBM SAA",
    "X/Open",
    "Micro Focus",
    "Microsoft",
    "Ryan McFarland - 74",
    "Ryan McFarland - 85",
    "IBM DOSVS",
    "UNIVAC",
    "Wang VS",
    "Fujitsu Cobol-85",
    "Synkronix/Fujitsu NetCobol",
    "Fujitsu .NET Cobol",
    "ICobol",
    "Acu",
    "DMS DML",
    "IDMS",
    VString(),
};

VString QmkDialectKeywords[QMK_DIALECT_COUNT + 1] = {
    "none", "ansi74", "ansi85", "osvs", "vsii",   "saa", "xopen", "mf",  "ms",  "rm",   "rm85",
    "dosvs", "univac", "wang",  "fsc",  "net",    "fscnet", "icobol", "acu", "dml", "idms", VString(),
};

QmkDialects QmkDefaultDialects() { return 0; }

QmkDialects QmkAllDialects() { return ~QmkDialects(0); }

void QmkSetDialect(QmkDialects& set, int index) {
  if (index >= 1 && index < QMK_DIALECT_COUNT) set |= QmkDialectFieldMasks[index];
}

unsigned QmkGetDialect(QmkDialects set, int index) {
  // Also keeps the zero mask of index 0 from __builtin_ctz, whose result is undefined for 0.
  if (index < 1 || index >= QMK_DIALECT_COUNT) return 0;
  QmkDialects mask = QmkDialectFieldMasks[index];
  // For index 7 the mask 0xE00 has 9 trailing zeros, so a full field reads as 7.
  return (set & mask) >> __builtin_ctz(mask);
}

// Both dialects stay in the set even when the check fails, and error is written only on failure.
int QmkCheckDialects(QmkDialects& set, int primary, int secondary, QmkDialects allowed, VString& error) {
  QmkSetDialect(set, primary);
  QmkSetDialect(set, secondary);
  for (int i = 1; i < QMK_DIALECT_COUNT; i++) {
    // Fields that were on before the call are tested too; any nonzero allowed field permits the
    // whole dialect.
    if (QmkGetDialect(set, i) && !QmkGetDialect(allowed, i)) {
      error = "The specified combination of dialects is not allowed";
      return QMK_EXIT_DIALECT_NOT_ALLOWED;
    }
  }
  return 0;
}

VString QmkDialectFlagString(QmkDialects set) {
  std::string s;
  // No field exceeds 7, so each gives one digit and index i lands at position i - 1.
  for (int i = 1; i < QMK_DIALECT_COUNT; i++) s += std::to_string(QmkGetDialect(set, i));
  return VString(s.c_str(), static_cast<unsigned>(s.size()));
}

VString QmkDialectNamesList(QmkDialects set) {
  // Display order: FscNet (index 16) comes before Net (index 15).
  static const struct {
    int index;
    const char* name;
  } order[] = {
      {1, "Ansi74 "}, {2, "Ansi85 "}, {3, "Osvs "},   {4, "Vsii "},    {5, "Saa "},    {6, "Xopen "},  {7, "Mf "},
      {8, "Ms "},     {9, "Rm "},     {10, "Rm85 "},  {11, "Dosvs "},  {12, "Univac "}, {13, "Wang "}, {14, "Fsc "},
      {16, "FscNet "}, {15, "Net "},  {17, "Icobol "}, {18, "Acu "},   {19, "Dml "},   {20, "Idms "},
  };
  std::string s;
  for (const auto& d : order)
    if (QmkGetDialect(set, d.index)) s += d.name;
  return VString(s.c_str(), static_cast<unsigned>(s.size()));
}
