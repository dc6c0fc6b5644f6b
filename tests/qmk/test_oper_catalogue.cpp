// Operation catalogue: code records, accessors, slot-name table and lookups.
#include "qmk/oper_catalogue.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

// Reference lookup: the plain scan of the slot table from its first row to the
// end row. The indexed lookups must give the same answers.
const QmkArgSlotRow* ScanSlotTable(int op, int slot) {
  // A null name marks the end row, so the scan stops there whatever op and slot that row holds. If
  // a pair occurred twice, the earlier row would win.
  for (const QmkArgSlotRow* r = QmkArgSlotNameTable; r->name; ++r)
    if (r->op == op && r->slot == slot) return r;
  return nullptr;
}

// Counts by adding the result of the comparison, 1 or 0, for each row. An operation without rows,
// a bad code included, gives 0.
int SlotRowsOf(int op) {
  int n = 0;
  for (const QmkArgSlotRow* r = QmkArgSlotNameTable; r->name; ++r) n += r->op == op;
  return n;
}

// The data files expanded once more on the test side.
struct OperDef {
  int code;
  // The value of the constant that bears the operation's name, kept beside the number written in
  // the data file so that the two can be compared.
  int enumValue;
  const char* name;
  int isList, isStmtLevel, argCount, fixedOrderCount;
};
// Each QMK_OPER line becomes one row: the bare name compiles to the constant's value and #name to
// its spelling, as in {249, DECL_DD_ENTRY, "DECL_DD_ENTRY", ...}. A missing or misplaced line
// shifts rows away from their codes, which RecordsMatchEnumAndAccessors detects.
const OperDef kOperDefs[] = {
#define QMK_OPER(code, name, isList, isStmtLevel, argCount, fixedOrderCount) \
  {code, name, #name, isList, isStmtLevel, argCount, fixedOrderCount},
#include "qmk/oper_codes.def"
#undef QMK_OPER
};

struct SlotDef {
  int op;
  const char* operName;
  int slot;
  // The compiled value of the slot constant; it must equal the slot number, as DD_LENGTH must be
  // 17.
  int constValue;
  const char* constName;
  const char* descr;
  int computed;
};
// Rows stand in data file order, because SlotRowsFollowTheDataFile compares them with
// QmkArgSlotNameTable index by index.
const SlotDef kSlotDefs[] = {
#define QMK_SLOT(op, operName, slot, constName, descr, computed) \
  {op, #operName, slot, constName, #constName, descr, computed},
#include "qmk/arg_slots.def"
#undef QMK_SLOT
};

}  // namespace

TEST(OperCatalogue, TableSizesAndFlagCounts) {
  // The count includes the reserved record 0, so the codes run from 0 to 1424.
  EXPECT_EQ(QMK_OPER_COUNT, 1425);
  EXPECT_EQ(std::size(kOperDefs), 1425u);
  EXPECT_EQ(std::size(kSlotDefs), 1899u);

  int slotRows = 0, computedRows = 0;
  std::set<int> opsWithSlots;
  for (const QmkArgSlotRow* r = QmkArgSlotNameTable; r->name; ++r) {
    ++slotRows;
    computedRows += r->computed;
    // A set, because an operation has one row per slot: DECL_DD_ENTRY alone brings 21 rows but
    // counts once.
    opsWithSlots.insert(r->op);
  }
  EXPECT_EQ(slotRows, 1899);
  EXPECT_EQ(slotRows, QMK_ARG_SLOT_ROW_COUNT);
  EXPECT_EQ(opsWithSlots.size(), 748u);
  EXPECT_EQ(computedRows, 31);

  int lists = 0, stmts = 0, fixed = 0, undefinedShape = 0;
  // Starts at 1 because the accessors treat code 0 as bad. Including it would add its argument
  // count of -1 and raise undefinedShape from 4 to 5.
  for (int op = 1; op <= QMK_OPER_LAST; ++op) {
    lists += QmkOperIsList(op);
    stmts += QmkOperIsStatementLevel(op);
    // Only -1 is left out. A fixed-order count of 0, as STMT_INLINED_COPY_END has, is counted too.
    fixed += QmkOperFixedOrderCount(op) != -1;
    undefinedShape += QmkOperArgCount(op) == -1;
  }
  EXPECT_EQ(lists, 94);
  EXPECT_EQ(stmts, 154);
  // ALTERNATE RECORD KEY: the key has its place, its phrases come in any order.
  EXPECT_EQ(fixed, 70);
  // These are the codes from SECTION_SCHEMA to EX_DML_ONLY, 1420 to 1423, as
  // PositionalCountEqualsSlotRows checks one by one.
  EXPECT_EQ(undefinedShape, 4);
}

TEST(OperCatalogue, RecordsMatchEnumAndAccessors) {
  std::set<std::string> names;
  // One index reads both tables, so they must have the same length; TableSizesAndFlagCounts checks
  // that. A record's position must also be its code.
  for (int i = 0; i < QMK_OPER_COUNT; ++i) {
    const QmkOperInfo& info = QmkOperTable[i];
    const OperDef& def = kOperDefs[i];
    SCOPED_TRACE(def.name);
    EXPECT_EQ(info.code, i);
    EXPECT_EQ(def.code, i);
    EXPECT_EQ(def.enumValue, i);
    EXPECT_STREQ(info.name, def.name);
    EXPECT_TRUE(names.insert(info.name).second) << "duplicate operation name";
    EXPECT_TRUE(info.isList == 0 || info.isList == 1);
    EXPECT_TRUE(info.isStmtLevel == 0 || info.isStmtLevel == 1);
    if (info.isList) {
      EXPECT_EQ(info.argCount, 0) << "list operations have no positional slots";
    }
    // Values of -1 and 0 set no bound to check. A positive count covers part or all of the
    // positional slots, such as 3 of the 21 in DECL_DD_ENTRY.
    if (info.fixedOrderCount > 0) {
      EXPECT_LE(info.fixedOrderCount, info.argCount);
    }
    // Record 0 exists in the table, but the accessors answer for it as for a bad code, so
    // comparing them with its definition would fail.
    if (i == 0) continue;
    EXPECT_STREQ(QmkOperName(i), def.name);
    EXPECT_EQ(QmkOperIsList(i), def.isList);
    EXPECT_EQ(QmkOperIsStatementLevel(i), def.isStmtLevel);
    EXPECT_EQ(QmkOperArgCount(i), def.argCount);
    EXPECT_EQ(QmkOperFixedOrderCount(i), def.fixedOrderCount);
  }
  // Record 0 is reserved: a name and zeros.
  EXPECT_STREQ(QmkOperTable[0].name, "TIC_FIRST_CODE");
  EXPECT_EQ(QmkOperTable[0].argCount, 0);
  EXPECT_EQ(QmkOperTable[0].fixedOrderCount, 0);
}

TEST(OperCatalogue, BadCodes) {
  // The edges matter most here: 0 has a record and is still refused, and 1425 is the first code
  // past the end.
  for (int op : {0, -1, 1425, -1000, 100000}) {
    SCOPED_TRACE(op);
    EXPECT_STREQ(QmkOperName(op), "bad-op");
    EXPECT_EQ(QmkOperIsList(op), 0);
    EXPECT_EQ(QmkOperIsStatementLevel(op), 0);
    // An operation of undefined shape, such as SECTION_SCHEMA, also answers -1, so this value
    // alone does not prove that a code is bad.
    EXPECT_EQ(QmkOperArgCount(op), -1);
    EXPECT_EQ(QmkOperFixedOrderCount(op), -1);
    EXPECT_EQ(QmkArgSlotIsComputed(op, 0), 0);
  }
}

// Spot checks, values taken from the catalogue's definition.
TEST(OperCatalogue, SampleOperations) {
  struct Case {
    int op;
    const char* name;
    int isList, isStmtLevel, argCount, fixedOrderCount;
  };
  // Codes and names are written out instead of taken from the data files. The tests that compare
  // tables with those files would follow a changed line there; these rows would not.
  const Case cases[] = {
      {1, "NULL_NODE", 0, 0, 0, -1},
      {2, "OP_NONE", 1, 0, 0, -1},
      {3, "EX_LIST", 1, 0, 0, -1},
      {4, "COBOL_FILE", 0, 0, 4, 2},
      {19, "SECTION_CONFIGURATION", 0, 0, 7, 1},
      {249, "DECL_DD_ENTRY", 0, 1, 21, 3},
      {305, "DX_OCCURS", 0, 0, 5, 4},
      {318, "DECL_CONST_ENTRY", 0, 1, 6, 5},
      {446, "STMT_INLINED_COPY_END", 0, 1, 2, 0},
      {500, "STMT_CALL", 0, 1, 8, -1},
      {806, "NAMED_OBJ_USE", 0, 0, 1, -1},
      {886, "DECL_DD_ENTRY_WANG_DISPLAY", 0, 1, 26, 3},
      {1168, "SQL_OP_OR", 1, 0, 0, -1},
      {1210, "SQL_TABLE_REF", 0, 0, 3, -1},
      {1211, "STMT_EXEC_CICS", 0, 1, 1, -1},
      {1212, "CS_STMT_ABEND", 0, 0, 7, 1},
      {1416, "CS_ASSIGNMENT_LIST", 1, 0, 0, -1},
      {1420, "SECTION_SCHEMA", 0, 0, -1, -1},
      {1423, "EX_DML_ONLY", 0, 0, -1, -1},
      {1424, "LOG_NOT", 0, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(QmkOperName(c.op), c.name);
    EXPECT_EQ(QmkOperIsList(c.op), c.isList);
    EXPECT_EQ(QmkOperIsStatementLevel(c.op), c.isStmtLevel);
    EXPECT_EQ(QmkOperArgCount(c.op), c.argCount);
    EXPECT_EQ(QmkOperFixedOrderCount(c.op), c.fixedOrderCount);
  }
  EXPECT_EQ(DECL_DD_ENTRY, 249);
  // An operation added after LOG_NOT moves the last code, and this line must then change with it.
  EXPECT_EQ(LOG_NOT, QMK_OPER_LAST);
}

TEST(OperCatalogue, SampleSlots) {
  struct Case {
    int op, slot;
    const char* name;
    int computed;
  };
  // Texts are compared exactly and belong to one operation: slot 3 reads "Redefines Clause" for
  // 249 but "Redefines" for 886.
  const Case cases[] = {
      {4, 0, "Program List", 0},
      {4, 2, "External Definitions", 1},
      {19, 5, "Figurative Constants (Wang)", 0},
      {19, 6, "CopyBegin/End/SyntaxError", 0},
      {58, 0, "Data -Item", 0},
      {249, 3, "Redefines Clause", 0},
      {249, 4, "Picture", 0},
      {249, 9, "Synchronized", 0},
      {249, 17, "Length", 1},
      {249, 20, "Offset Global", 1},
      {305, 4, "Length of the array element", 1},
      {351, 7, "Page-Counter", 1},
      {446, 0, "Real File Name", 1},
      {446, 1, "Nesting Level", 1},
      {886, 3, "Redefines", 0},
      {886, 9, "Syncronized", 0},
      {1212, 6, "Resp2", 0},
      {1424, 0, "Arg1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(QmkOperName(c.op)) + " slot " + std::to_string(c.slot));
    // Starts at -1, which is neither answer, so a lookup that leaves the flag unset fails the
    // check.
    int notFound = -1;
    EXPECT_STREQ(QmkArgSlotName(c.op, c.slot, &notFound).c_str(), c.name);
    EXPECT_EQ(notFound, 0);
    EXPECT_EQ(QmkArgSlotIsComputed(c.op, c.slot), c.computed);
  }

  struct ConstCase {
    int value, slot;
  };
  // A slot constant means something only together with its operation: FILE_SYMBOL_TABLE and
  // CALL_USING are both 3.
  const ConstCase consts[] = {
      {DD_LENGTH, 17},       {DD_CATEGORY, 16},         {PROG_SYMBOL_TABLE, 6},
      {FILE_SYMBOL_TABLE, 3}, {PD_SECTIONS, 7},         {CALL_USING, 3},
      {DX_OCCURS__ELT_LENGTH, 4}, {DDCONST_VALUE_COMPD, 5}, {AX_EOF_LEVEL, 1},
      {WDD_SOURCE, 25},      {ABEND_RESP2, 6},          {LOG_NOT__LOGNOT_ARG1, 0},
  };
  for (const ConstCase& c : consts) EXPECT_EQ(c.value, c.slot);
}

TEST(OperCatalogue, SlotNotFound) {
  struct Case {
    int op, slot;
    const char* defaultText;
  };
  // Slot 65536 + 17 guards against narrowing: cut to 16 bits it would become 17 and find "Length".
  // The last two rows show that a bad code still yields a text, with "bad-op" as the operation
  // name.
  const Case cases[] = {
      {EX_LIST, 2, "No. 2 in Operation EX_LIST"},
      {DECL_DD_ENTRY, 21, "No. 21 in Operation DECL_DD_ENTRY"},
      {DECL_DD_ENTRY, -1, "No. -1 in Operation DECL_DD_ENTRY"},
      {DECL_DD_ENTRY, 65536 + 17, "No. 65553 in Operation DECL_DD_ENTRY"},
      {SECTION_SCHEMA, 0, "No. 0 in Operation SECTION_SCHEMA"},
      {0, 0, "No. 0 in Operation bad-op"},
      {1425, 3, "No. 3 in Operation bad-op"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultText);
    int notFound = -1;
    EXPECT_STREQ(QmkArgSlotName(c.op, c.slot, &notFound).c_str(), c.defaultText);
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(QmkArgSlotIsComputed(c.op, c.slot), 0);
  }
  // A caller's format receives the slot index, then the operation name.
  int notFound = -1;
  EXPECT_STREQ(QmkArgSlotName(EX_LIST, 2, &notFound, "[%d of %s]").c_str(), "[2 of EX_LIST]");
  EXPECT_EQ(notFound, 1);
  // notFound is optional; a found name ignores the format.
  EXPECT_STREQ(QmkArgSlotName(EX_LIST, 2).c_str(), "No. 2 in Operation EX_LIST");
  EXPECT_STREQ(QmkArgSlotName(DECL_DD_ENTRY, DD_LENGTH, nullptr, "[%d of %s]").c_str(), "Length");
}

TEST(OperCatalogue, SlotRowsFollowTheDataFile) {
  // Constant names have to be unique within one operation; this check lets different operations
  // share a name.
  std::map<int, std::set<std::string>> constNamesByOp;
  for (size_t i = 0; i < std::size(kSlotDefs); ++i) {
    const SlotDef& d = kSlotDefs[i];
    const QmkArgSlotRow& r = QmkArgSlotNameTable[i];
    SCOPED_TRACE(d.constName);
    EXPECT_EQ(d.constValue, d.slot);
    EXPECT_STREQ(QmkOperName(d.op), d.operName);
    EXPECT_EQ(r.op, d.op);
    EXPECT_EQ(r.slot, d.slot);
    EXPECT_EQ(r.computed, d.computed);
    EXPECT_STREQ(r.name, d.descr);
    EXPECT_TRUE(constNamesByOp[d.op].insert(d.constName).second) << "constant name repeated";
    // Looks the row up again by its constant, so a second row for the same operation and slot with
    // another text would fail here.
    EXPECT_STREQ(QmkArgSlotName(d.op, d.constValue).c_str(), d.descr);
  }
  // The end row must follow the last data row directly, since the table scans stop only at a null
  // name.
  EXPECT_EQ(QmkArgSlotNameTable[std::size(kSlotDefs)].name, nullptr);
}

TEST(OperCatalogue, PositionalCountEqualsSlotRows) {
  for (int op = 1; op <= QMK_OPER_LAST; ++op) {
    int count = QmkOperArgCount(op);
    // An undefined shape, -1, must have no rows at all; otherwise the numbers match exactly, so
    // list operations, with a count of 0, have none either.
    EXPECT_EQ(SlotRowsOf(op), count < 0 ? 0 : count) << QmkOperName(op);
    if (op >= SECTION_SCHEMA && op <= EX_DML_ONLY) {
      EXPECT_EQ(count, -1) << QmkOperName(op);
    } else {
      EXPECT_GE(count, 0) << QmkOperName(op);
    }
  }
  EXPECT_EQ(SlotRowsOf(0), 0);
}

// The indexed lookups answer exactly like the scan, including around the
// edges of every operation's slot range and for bad codes.
TEST(OperCatalogue, LookupsMatchTableScan) {
  for (int op = -1; op <= QMK_OPER_COUNT; ++op) {
    int count = QmkOperArgCount(op);
    // Goes one slot below the range and two past the last valid one: -1 to 22 for the 21 slots of
    // DECL_DD_ENTRY. A count of -1 is taken as 0, which gives slots -1 to 1.
    for (int slot = -1; slot <= (count < 0 ? 0 : count) + 1; ++slot) {
      const QmkArgSlotRow* expected = ScanSlotTable(op, slot);
      int notFound = -1;
      VString name = QmkArgSlotName(op, slot, &notFound, "?%d?%s");
      // ASSERT ends the test at the first difference, where EXPECT could report thousands of
      // pairs.
      ASSERT_EQ(notFound, expected ? 0 : 1) << op << "/" << slot;
      if (expected) {
        ASSERT_STREQ(name.c_str(), expected->name) << op << "/" << slot;
        ASSERT_EQ(QmkArgSlotIsComputed(op, slot), expected->computed) << op << "/" << slot;
      } else {
        // A missing slot answers 0 just like a slot that is not computed; only notFound tells them
        // apart.
        ASSERT_EQ(QmkArgSlotIsComputed(op, slot), 0) << op << "/" << slot;
      }
    }
  }
}
