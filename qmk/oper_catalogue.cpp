/*
 * Builds the operation and slot tables from the two data files and answers lookups on them by
 * direct indexing. Compile-time checks establish the layout which that indexing needs, so a data
 * file that breaks it stops the build. A slot lookup goes from the operation code to its first row
 * in the index, then adds the slot number. The accessors test the code before they touch a table
 * and return a fallback for a bad one. The data is constant, so no initialisation call has to come
 * first.
 */
#include "qmk/oper_catalogue.h"

// ---------------------------------------------------------------------------
// Tables (constant data, built by the compiler)

constexpr QmkOperInfo QmkOperTable[QMK_OPER_COUNT] = {
#define QMK_OPER(code, name, isList, isStmtLevel, argCount, fixedOrderCount) \
  {code, #name, isList, isStmtLevel, argCount, fixedOrderCount},
#include "qmk/oper_codes.def"
#undef QMK_OPER
};

// The extern declaration in the header gives this constexpr array external linkage; without it the
// table would be local to this unit. The extra row at the end has a null name.
constexpr QmkArgSlotRow QmkArgSlotNameTable[QMK_ARG_SLOT_ROW_COUNT + 1] = {
#define QMK_SLOT(op, operName, slot, constName, descr, computed) {op, slot, computed, descr},
#include "qmk/arg_slots.def"
#undef QMK_SLOT
    {0, 0, 0, nullptr},
};

namespace {

// ---------------------------------------------------------------------------
// Consistency of the data files, checked at compile time

constexpr int kOperRecords = 0
#define QMK_OPER(...) +1
#include "qmk/oper_codes.def"
#undef QMK_OPER
    ;
// The array size is fixed, so missing records would just leave zero-filled entries at the end;
// counting the records catches that.
static_assert(kOperRecords == QMK_OPER_COUNT, "oper_codes.def must hold one record per code");
static_assert(LOG_NOT == QMK_OPER_LAST, "last operation code moved");

constexpr int kSlotRows = 0
#define QMK_SLOT(...) +1
#include "qmk/arg_slots.def"
#undef QMK_SLOT
    ;
static_assert(kSlotRows == QMK_ARG_SLOT_ROW_COUNT, "QMK_ARG_SLOT_ROW_COUNT out of date");

// Each slot row names its operation by the right code and has a 0/1 computed flag.
#define QMK_SLOT(op, operName, slot, constName, descr, computed)                      \
  static_assert(operName == (op) && ((computed) == 0 || (computed) == 1), \
                #operName " slot " #slot " (" #constName ") is inconsistent");
#include "qmk/arg_slots.def"
#undef QMK_SLOT

constexpr bool OperRecordsAreIndexed() {
  for (int i = 0; i < QMK_OPER_COUNT; ++i)
    if (QmkOperTable[i].code != i) return false;
  return true;
}
static_assert(OperRecordsAreIndexed(), "oper_codes.def records out of code order");

// ---------------------------------------------------------------------------
// Per-operation index into the slot table: the row of slot 0, or -1.

struct SlotIndex {
  int16_t firstRow[QMK_OPER_COUNT];
};

constexpr SlotIndex BuildSlotIndex() {
  SlotIndex index{};
  for (int op = 0; op < QMK_OPER_COUNT; ++op) index.firstRow[op] = -1;
  // Going from the last row to the first lets the lowest row of each operation be written last and
  // stay. With rows 10, 11 and 12 for one operation, the entry ends as 10.
  for (int row = QMK_ARG_SLOT_ROW_COUNT - 1; row >= 0; --row)
    index.firstRow[QmkArgSlotNameTable[row].op] = static_cast<int16_t>(row);
  return index;
}

constexpr SlotIndex kSlotIndex = BuildSlotIndex();

// The direct lookup (first row + slot) relies on this layout: rows sorted by
// code, each operation's rows numbered 0..N-1 without gaps, N equal to the
// operation's positional argument count, and no rows for any other operation.
constexpr bool SlotTableIsDense() {
  for (int row = 0; row < QMK_ARG_SLOT_ROW_COUNT; ++row) {
    const QmkArgSlotRow& r = QmkArgSlotNameTable[row];
    if (r.op < 1 || r.op > QMK_OPER_LAST || r.name == nullptr) return false;
    if (row > 0 && QmkArgSlotNameTable[row - 1].op > r.op) return false;
    if (r.slot != row - kSlotIndex.firstRow[r.op]) return false;
  }
  for (int op = 0; op < QMK_OPER_COUNT; ++op) {
    int count = QmkOperTable[op].argCount;
    int first = kSlotIndex.firstRow[op];
    // Leaves, lists and codes of undefined shape (-1) must have kept the -1 of the index.
    if (count <= 0) {
      if (first >= 0) return false;
      continue;
    }
    if (first < 0) return false;
    int end = first + count;
    // These two tests fix the row count exactly. With first 10 and count 3, end is 13: row 12 must
    // still belong to the operation and row 13 must not.
    if (end > QMK_ARG_SLOT_ROW_COUNT || QmkArgSlotNameTable[end - 1].op != op) return false;
    if (end < QMK_ARG_SLOT_ROW_COUNT && QmkArgSlotNameTable[end].op == op) return false;
  }
  return QmkArgSlotNameTable[QMK_ARG_SLOT_ROW_COUNT].name == nullptr;
}
static_assert(SlotTableIsDense(), "arg_slots.def does not match the positional argument counts");

constexpr bool IsValidOper(int op) { return op >= 1 && op <= QMK_OPER_LAST; }

// The row of (op, slot), or null.
const QmkArgSlotRow* FindSlotRow(int op, int slot) {
  // The code is tested first because it indexes the table. A count of 0 or -1 rejects every slot,
  // so a first row of -1 is never used in the sum below.
  if (!IsValidOper(op) || slot < 0 || slot >= QmkOperTable[op].argCount) return nullptr;
  return &QmkArgSlotNameTable[kSlotIndex.firstRow[op] + slot];
}

}  // namespace

// ---------------------------------------------------------------------------
// Accessors

const char* QmkOperName(int op) { return IsValidOper(op) ? QmkOperTable[op].name : "bad-op"; }

int QmkOperIsList(int op) { return IsValidOper(op) ? QmkOperTable[op].isList : 0; }

int QmkOperIsStatementLevel(int op) { return IsValidOper(op) ? QmkOperTable[op].isStmtLevel : 0; }

int QmkOperArgCount(int op) { return IsValidOper(op) ? QmkOperTable[op].argCount : -1; }

int QmkOperFixedOrderCount(int op) { return IsValidOper(op) ? QmkOperTable[op].fixedOrderCount : -1; }

VString QmkArgSlotName(int op, int slot, int* notFound, const char* format) {
  const QmkArgSlotRow* row = FindSlotRow(op, slot);
  if (notFound) *notFound = row ? 0 : 1;
  if (row) return VString(row->name);
  // A format from the caller must take an int and then a string, in that order. Operation 0 with
  // slot 2 gives "No. 2 in Operation bad-op" by default.
  return VFormat(format ? format : "No. %d in Operation %s", slot, QmkOperName(op));
}

int QmkArgSlotIsComputed(int op, int slot) {
  const QmkArgSlotRow* row = FindSlotRow(op, slot);
  return row ? row->computed : 0;
}
