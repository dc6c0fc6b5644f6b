// Operation catalogue of the expression tree: every operation code with its
// symbolic name and shape (list flag, statement-level flag, positional
// argument count, fixed-order argument count), and the names of the
// positional argument slots.
//
// The data lives in two X-macro files, qmk/oper_codes.def (one record per
// code) and qmk/arg_slots.def (one row per slot); this header and
// oper_catalogue.cpp expand them into the code enum, the slot constants and
// the constant tables. All lookups are constant time.
#pragma once

#include <cstdint>

#include "qmk/vstring.h"

// Operation codes. 0 is a reserved entry and no operation; 1..1424 are valid.
enum QmkOperCode : int {
#define QMK_OPER(code, name, isList, isStmtLevel, argCount, fixedOrderCount) name = code,
#include "qmk/oper_codes.def"
#undef QMK_OPER
};

// Number of records in QmkOperTable (codes 0..1424).
constexpr int QMK_OPER_COUNT = 1425;
// Highest valid operation code.
constexpr int QMK_OPER_LAST = QMK_OPER_COUNT - 1;

// Number of rows in QmkArgSlotNameTable, without the end row.
constexpr int QMK_ARG_SLOT_ROW_COUNT = 1899;

// Slot constants: the index of a positional argument slot within its
// operation, e.g. DD_LENGTH == 17 (slot 17 of DECL_DD_ENTRY). Every constant
// name belongs to exactly one operation; a name reused by another operation
// would be a redefinition and fail to compile.
#define QMK_SLOT(op, operName, slot, constName, descr, computed) inline constexpr int constName = slot;
#include "qmk/arg_slots.def"
#undef QMK_SLOT

struct QmkOperInfo {
  int code;             // equal to the record's index
  const char* name;     // symbolic name, e.g. "DECL_DD_ENTRY"
  int isList;           // 1: the arguments form a variable-length list
  int isStmtLevel;      // 1: statement, phrase, end marker, declaration entry, copy marker
  int argCount;         // positional slots of a new node; 0 for leaves and lists; -1 undefined shape
  int fixedOrderCount;  // -1: all slots in source order; N: slots 0..N-1 fixed, the rest free-order
};

// Indexed by operation code; record i describes code i.
extern const QmkOperInfo QmkOperTable[QMK_OPER_COUNT];

// The symbolic name for 1 <= op <= 1424, "bad-op" otherwise.
const char* QmkOperName(int op);
// List flag; 0 for a bad code.
int QmkOperIsList(int op);
// Statement-level flag; 0 for a bad code.
int QmkOperIsStatementLevel(int op);
// Positional argument count; -1 for a bad code (and for codes of undefined shape).
int QmkOperArgCount(int op);
// Fixed-order argument count; -1 for a bad code.
int QmkOperFixedOrderCount(int op);

// One row of the slot-name table. Rows are sorted by operation code and,
// within an operation, by slot index; an operation with N positional slots has
// exactly the rows for slots 0..N-1. A row with a null name ends the table.
//
// The struct shares its name with the lookup function QmkArgSlotName below,
// which hides it; write `struct QmkArgSlotName` or use QmkArgSlotRow.
struct QmkArgSlotName {
  int32_t op;
  int16_t slot;
  int16_t computed;  // 1: filled by the front end, no source text of its own
  const char* name;  // descriptive name, e.g. "Length"
};
using QmkArgSlotRow = struct QmkArgSlotName;

extern const QmkArgSlotRow QmkArgSlotNameTable[QMK_ARG_SLOT_ROW_COUNT + 1];

// Descriptive name of slot `slot` of operation `op`. Found: *notFound = 0 and
// a copy of the name. Not found: *notFound = 1 and `format` (default
// "No. %d in Operation %s") filled with the slot index and QmkOperName(op).
VString QmkArgSlotName(int op, int slot, int* notFound = nullptr, const char* format = nullptr);
// Computed flag of slot `slot` of `op`; 0 when the operation has no such slot.
int QmkArgSlotIsComputed(int op, int slot);
