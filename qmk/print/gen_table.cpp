// Where the print template of a node comes from: the default template table
// (templates.def), the conditions of its conditional rows, the gen table that
// every pretty printer builds from it on its first print, and the lookup.
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/oper_catalogue.h"
#include "qmk/print/print_state.h"
#include "qmk/symtab.h"

void QmkCGentry::Set(int op, QmkCGcondition cond, const char* text) {
  delete next;
  opCode = op;
  condition = cond;
  tmpl = text;
  fromPrimary = 0;
  next = nullptr;
}

QmkCGentry::~QmkCGentry() { delete next; }

// ---------------------------------------------------------------------------
// Conditions of the conditional rows (arguments counted from 1 in the names
// of the rows, from 0 in the code)

namespace {

int ArgOper(QmkExpr* node, int i) {
  if (i >= node->ArgCount()) return 0;
  QmkExpr* a = node->Args(i);
  return a ? a->Oper() : 0;
}

// Argument 2 is a disk-file device word.
int CondDeviceDiskFile(QmkExpr* node) { return ArgOper(node, FCX_DEVICE__TYPE) == DEV_DISK_FILE; }

// The file description ends with an uninlined COPY statement, which brings
// its own period.
int CondFdEntryCopyAtEnd(QmkExpr* node) { return ArgOper(node, FD_UNINLINED_COPY) == STMT_UNINLINED_COPY; }

// The data description holds an uninlined COPY statement, before the name or
// at the end.
int CondDdEntryHasCopy(QmkExpr* node) {
  return ArgOper(node, DD_UNINLINED_COPY) == STMT_UNINLINED_COPY ||
         ArgOper(node, DD_COPY_BEF_NAME) == STMT_UNINLINED_COPY;
}

// The I-O-CONTROL clauses end with a COPY or REPLACE marker while copybooks
// go to files of their own: a period behind the marker would follow the
// COPY statement in the including file (inline, the period is written).
int CondIoControlEndsWithMarker(QmkExpr* node) {
  if (g_run.g_copy_dir.IsEmpty()) return 0;
  QmkExpr* list = node->ArgCount() > 0 ? node->Args(PARA_I_O_CONTROL__CLAUSES) : nullptr;
  if (!list || list->Oper() != STMT_LIST || list->ArgCount() == 0) return 0;
  const int op = ArgOper(list, list->ArgCount() - 1);
  return op == STMT_INLINED_COPY_BEG || op == STMT_INLINED_COPY_END || op == STMT_UNINLINED_COPY ||
         op == STMT_INLINED_INCLUDE_BEG || op == STMT_INLINED_INCLUDE_END || op == STMT_REPLACE ||
         op == STMT_REPLACE_OFF;
}

// Pseudo-text whose first word begins or whose last word ends with "=": next
// to its delimiters it would read as a longer run of equal signs.
int CondEqeqsTouchEquals(QmkExpr* node) {
  QmkExpr* list = node->ArgCount() > 0 ? node->Args(COPY_EQEQS__TOKENS) : nullptr;
  if (!list || list->Oper() != COPY_TOKEN_LIST || list->ArgCount() == 0) return 0;
  const QmkExpr* first = list->Args(0);
  const QmkExpr* last = list->Args(list->ArgCount() - 1);
  const bool opens = first && first->HasImage() && first->Image().length > 0 && first->Image().text[0] == '=';
  const bool closes = last && last->HasImage() && last->Image().length > 0 &&
                      last->Image().text[last->Image().length - 1] == '=';
  return opens || closes;
}

// A list of at least two elements of the operation in slot 0.
int ListOfTwoOrMore(QmkExpr* node, int listOp) {
  if (node->ArgCount() < 1) return 0;
  QmkExpr* a = node->Args(0);
  return a && a->Oper() == listOp && a->ArgCount() >= 2;
}

// A condition-name VALUE clause with several values or ranges.
int CondValuesList(QmkExpr* node) { return ListOfTwoOrMore(node, EX_VALUE_RANGE_LIST); }

// A section or paragraph without a name.
int CondProcUnnamed(QmkExpr* node) {
  QmkExpr* def = QmkDefForDecl(node);
  return !def || def->Oper() == NULL_NODE;
}

// A CALL statement with a calling convention.
int CondCallHasConvention(QmkExpr* node) {
  int op = ArgOper(node, CALL_MNEMONIC);
  return op != 0 && op != NULL_NODE;
}

// An ELSE branch whose only statement is an IF statement.
int CondElseIf(QmkExpr* node) {
  if (node->ArgCount() < 1) return 0;
  QmkExpr* list = node->Args(EX_ELSE__STMTS);
  if (!list || list->Oper() != STMT_LIST || list->ArgCount() != 1) return 0;
  QmkExpr* only = list->Args(0);
  return only && only->Oper() == STMT_IF;
}

// A MOVE of several sources.
int CondMoveSourceList(QmkExpr* node) { return ListOfTwoOrMore(node, IDENT_LIST); }

// A row constructor around one value, which stands for a row of VALUES
// written without parentheses (a single value between parentheses is read
// as a parenthesised value): it prints without them.
int CondRowOfOneValue(QmkExpr* node) {
  if (node->ArgCount() < 1) return 0;
  QmkExpr* a = node->Args(SQL_ROW_CONSTRUCTOR__ARGS);
  return a && a->Oper() == SQL_EXPR_LIST && a->ArgCount() == 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The default table

const QmkCGentry QmkDefaultGenTable[] = {
#define QMK_TEMPLATE(code, name, cond, text) {code, cond, text, 0, nullptr},
#include "qmk/print/templates.def"
#undef QMK_TEMPLATE
};
const int QmkDefaultGenTableSize = sizeof QmkDefaultGenTable / sizeof QmkDefaultGenTable[0];

// Every row names its operation by code and by name; the two must agree.
#define QMK_TEMPLATE(code, name, cond, text) static_assert(code == name, #name);
#include "qmk/print/templates.def"
#undef QMK_TEMPLATE

// ---------------------------------------------------------------------------
// Lookup and build

namespace {

// The report of a node without a template, kept out of the lookup that every
// print of a node makes.
[[gnu::noinline, gnu::cold]] int ReportNoTemplate(QmkExpr* node, int op) {
  node->AddPError(MSG_ERR, VFormat("PrettyPrint: cannot find operation %s in the table", QmkOperName(op)));
  return 42;
}

}  // namespace

int FindCGentry(const QmkCGentry*& entry, QmkExpr* node) {
  entry = nullptr;
  const int op = node->Oper();
  const QmkCGentry* table = g_run.g_printer ? g_run.g_printer->genTable : nullptr;
  if (table && op >= 1 && op <= QMK_OPER_LAST && table[op].opCode != 0) {
    for (const QmkCGentry* e = &table[op]; e; e = e->next) {
      if (!e->condition || e->condition(node)) {
        entry = e;
        return 0;
      }
    }
  }
  return ReportNoTemplate(node, op);
}

namespace {

// Appends a copy of the row to the chain of its slot, unless the chain
// already ends with an unconditional alternative (then the row is reported
// and ignored with the message of its kind, doubly or misplaced).
void AppendAlternative(QmkCGentry& slot, const QmkCGentry& row, uint16_t fromPrimary, const char* doubly,
                       const char* misplaced) {
  QmkCGentry* last = &slot;
  while (last->next) last = last->next;
  if (!last->condition) {
    QmkExpr::AddError(MSG_ERR, VFormat(row.condition ? misplaced : doubly, QmkOperName(row.opCode)));
    return;
  }
  QmkCGentry* copy = new QmkCGentry;
  copy->Set(row.opCode, row.condition, row.tmpl);
  copy->fromPrimary = fromPrimary;
  last->next = copy;
}

}  // namespace

static int BuildGenTable(QmkPrettyPrinter* printer);

int RecomputeGenTable(QmkPrettyPrinter* printer) {
  int rc = BuildGenTable(printer);
  if (rc) {
    // A table built halfway is not kept: the next print builds it again.
    delete[] printer->genTable;
    printer->genTable = nullptr;
  }
  return rc;
}

static int BuildGenTable(QmkPrettyPrinter* printer) {
  delete[] printer->genTable;
  printer->genTable = new QmkCGentry[QMK_OPER_COUNT];
  QmkCGentry* table = printer->genTable;

  for (int i = 0; i < QmkDefaultGenTableSize; i++) {
    const QmkCGentry& row = QmkDefaultGenTable[i];
    if (row.opCode < 1 || row.opCode > QMK_OPER_LAST) {
      QmkExpr::AddError(MSG_SEVERE, VFormat("RecomputeGenTable: bad code %d in default table. ", row.opCode));
      return 49;
    }
    QmkCGentry& slot = table[row.opCode];
    if (slot.opCode == 0)
      slot.Set(row.opCode, row.condition, row.tmpl);
    else
      AppendAlternative(slot, row, 0, "RecomputeGenTable: Code %s is doubly defined in default table. Second definition ignored.",
                        "RecomputeGenTable: Code %s has conditional definition that follows non-conditional definition in default table. This conditional def is ignored.");
  }

  const QmkCGentry* primary = printer->primaryTable;
  if (primary && primary->tmpl) {
    for (const QmkCGentry* row = primary; row->tmpl; row++) {
      if (row->opCode < 1 || row->opCode > QMK_OPER_LAST) {
        QmkExpr::AddError(MSG_ERR, VFormat("Bad code %d in primary table", row->opCode));
        return 49;
      }
      QmkCGentry& slot = table[row->opCode];
      // The first primary entry of an operation replaces its defaults.
      if (slot.opCode != 0 && !slot.fromPrimary) slot.Set(0, nullptr, nullptr);
      if (slot.opCode == 0) {
        slot.Set(row->opCode, row->condition, row->tmpl);
        slot.fromPrimary = 1;
      } else {
        AppendAlternative(slot, *row, 1, "RecomputeGenTable: Code %s is doubly defined in primary table. Second definition ignored.",
                          "RecomputeGenTable: Code %s has conditional definition that follows non-conditional definition in primary table. Conditional def ignored.");
      }
    }
  }
  return 0;
}
