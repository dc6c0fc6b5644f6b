// Statement classification: which statements read the signed item (it is
// converted before them) and which write it (it is converted back after
// them), and the conversion back moved past the statements that read what
// the one before them wrote, where they run straight on to the next
// statement; and which uses move the item's bytes as characters rather than
// its value (MovesItsBytes), by the MOVE rules or the statement's own.
//
// Changes no tree: reads the use table and writes the conversion marks of
// SignWorkSets.
#include "kelvo/sign/sign_internal.h"

namespace kelvo_sign {

bool IsVariedBy(QmkExpr* reference, QmkExpr* perform) {
  for (QmkExpr* n = reference; n && n != perform; n = n->Parent()) {
    QmkExpr* parent = n->Parent();
    if (parent && parent->Oper() == EX_PERF_VARIATION && QmkSlot(parent, PERF_VARN_VAR) == n) return true;
  }
  return false;
}

namespace {

// Whether the statement only reads the reference (which is no subscript):
// the condition of IF and SEARCH (whose table and VARYING operand are no
// uses), the subjects and objects of EVALUATE, and in PERFORM all but the
// VARYING operands. Their nested statements are statements of their own.
bool OnlyReads(QmkExpr* stmt, QmkExpr* reference) {
  switch (stmt->Oper()) {
    case STMT_IF:
    case STMT_EVALUATE:
    case STMT_SEARCH:
    case STMT_SEARCH_ALL:
      return true;
    case STMT_PERFORM_PROC:
    case STMT_PERFORM_BLOCK:
      return !IsVariedBy(reference, stmt);
    default:
      return false;
  }
}

// Whether control always goes from the statement to the next one, with no
// statement of its own run in between: a DISPLAY, MOVE, COMPUTE or ACCEPT
// without phrases. Only between two such statements may the value that the
// first writes stay in the work item for the second.
bool RunsStraightOn(QmkExpr* stmt) {
  const int op = stmt->Oper();
  return (op == STMT_DISPLAY || op == STMT_MOVE || op == STMT_COMPUTE || op == STMT_ACCEPT) &&
         !FindDescendant(stmt, QmkOperPred(STMT_LIST));
}

// The receiving operands of the formats of ADD, SUBTRACT, MULTIPLY and
// DIVIDE: the statement reads the others (ADD A TO B reads A, reads and
// writes B; ADD A TO B GIVING C reads A and B).
struct ReceivingSlots {
  int format;
  int slots[2];
};
const ReceivingSlots kArithmeticReceiving[] = {
    {EX_ARITH_ADD_TO, {ADD_ATO_TO, -1}},
    {EX_ARITH_ADD_GIVING, {ADD_AGIVE_GIVE, -1}},
    {EX_ARITH_ADD_CORR_TO, {ADD_CORR_TOWHAT, -1}},
    {EX_ARITH_SUB_FROM, {SUBFROM_FROM_WHAT, -1}},
    {EX_ARITH_SUB_FROM_GIVING, {SUBFROMGIVE_DESTS, -1}},
    {EX_ARITH_SUB_CORR_FROM, {SUBCORR_FROMWHAT, -1}},
    {EX_ARITH_MUL_BY, {MULTIPLY_BY_DEST, -1}},
    {EX_ARITH_MUL_BY_GIVING, {MULTIPLY_BYGIVE_DEST, -1}},
    {EX_ARITH_DIV_INTO, {DIV_INTO_INTO, -1}},
    {EX_ARITH_DIV_INTO_GIVING, {DIV_INTOGV_GIVING, DIV_INTOGV_REM}},
    {EX_ARITH_DIV_BY_GIVING, {DIV_BYGV_GIVING, DIV_BYGV_REM}},
};

}  // namespace

QmkExpr* ArithmeticFormatOf(QmkExpr* stmt) {
  switch (stmt->Oper()) {
    case STMT_ADD: return QmkSlot(stmt, ADD_FORMAT);
    case STMT_SUBTRACT: return QmkSlot(stmt, SUBTRACT_FORMAT);
    case STMT_MULTIPLY: return QmkSlot(stmt, MULTIPLY_FORMAT);
    case STMT_DIVIDE: return QmkSlot(stmt, DIVIDE_FORMAT);
    default: return nullptr;
  }
}

namespace {

// Whether the reference lies in a receiving operand of the format; in a
// format of no known shape every operand counts as receiving.
bool InReceivingOperand(QmkExpr* reference, QmkExpr* format) {
  for (const ReceivingSlots& row : kArithmeticReceiving) {
    if (row.format != format->Oper()) continue;
    for (const int slot : row.slots)
      if (slot >= 0 && InSlot(reference, format, slot)) return true;
    return false;
  }
  return true;
}

// Whether a record of the file that the reference names is a group.
bool HasGroupRecord(QmkExpr* fileReference) {
  QmkExpr* def = fileReference && fileReference->Oper() == NAMED_OBJ_USE ? fileReference->Link().node : nullptr;
  QmkExpr* records = QmkSlot(def ? FindAncestor(def, QmkOperPred(DECL_FD)) : nullptr, FDH_ARGS);
  for (int i = 0; records && i < records->ArgCount(); i++)
    if (records->Args(i) && records->Args(i)->Oper() == DECL_DD && HasSubordinateMatching(records->Args(i)))
      return true;
  return false;
}

}  // namespace

bool NamesAGroup(QmkExpr* operand) {
  QmkExpr* use = operand && operand->Oper() == TABLE_ELT ? QmkSlot(operand, TABELT_TABLE) : operand;
  QmkExpr* entry = use && use->Oper() == NAMED_OBJ_USE ? GetDataEntryForUse(use) : nullptr;
  return entry && HasSubordinateMatching(entry->Parent());
}

bool RecordStatementSlots(QmkExpr* stmt, int* record, int* from) {
  struct Row {
    int statement, record, from;
  };
  static const Row rows[] = {
      {STMT_WRITE, WRITE_RECORD_NAME, WRITE_FROM},
      {STMT_REWRITE, REWRITE_RECORD_NAME, REWRITE_FROM},
      {STMT_RELEASE, RELEASE_RECORD, RELEASE_FROM},
  };
  for (const Row& row : rows)
    if (row.statement == stmt->Oper()) {
      *record = row.record;
      *from = row.from;
      return true;
    }
  return false;
}

bool MovesItsBytes(QmkExpr* stmt, QmkExpr* reference) {
  if (!NamesTheOperand(reference, stmt)) return false;
  const int op = stmt->Oper();
  if (op == STMT_MOVE) {
    if (InSlot(reference, stmt, MOVE_DESTS)) return NamesAGroup(QmkSlot(stmt, MOVE_SOURCE));
    QmkExpr* dests = QmkSlot(stmt, MOVE_DESTS);
    if (!InSlot(reference, stmt, MOVE_SOURCE) || !dests || dests->ArgCount() == 0) return false;
    for (int i = 0; i < dests->ArgCount(); i++)
      if (!NamesAGroup(dests->Args(i))) return false;
    return true;
  }
  if (op == STMT_STRING) return InSlot(reference, stmt, STRING_PHRASES);
  if (op == STMT_READ) return InSlot(reference, stmt, READ_INTO) && HasGroupRecord(QmkSlot(stmt, READ_FILE_NAME));
  if (op == STMT_RETURN) return InSlot(reference, stmt, RETURN_INTO) && HasGroupRecord(QmkSlot(stmt, RETURN_FILE));
  int record = 0, from = 0;
  return RecordStatementSlots(stmt, &record, &from) &&
         (InSlot(reference, stmt, record) || (InSlot(reference, stmt, from) && NamesAGroup(QmkSlot(stmt, record))));
}

bool ComputesFromOwnValues(QmkExpr* stmt) {
  QmkExpr* format = ArithmeticFormatOf(stmt);
  const int op = format ? format->Oper() : NULL_NODE;
  return op == EX_ARITH_ADD_TO || op == EX_ARITH_SUB_FROM || op == EX_ARITH_MUL_BY || op == EX_ARITH_DIV_INTO;
}

// Which statements read the item (convert before) and which write it
// (convert back after). A statement converts back only where it can write
// the item: a subscript, the condition of IF and SEARCH, the subjects and
// objects of EVALUATE and what PERFORM does not vary (UNTIL, TIMES, FROM,
// BY) are only read, and so are the sending operands of ADD, SUBTRACT,
// MULTIPLY and DIVIDE, a position in a receiving item and an operand that
// a CALL passes BY CONTENT or BY VALUE; an item that a
// statement with conditional phrases may leave as it was (the target of
// COMPUTE on a size error) is read too.
int ConversionsOf(QmkExpr* s, QmkExpr* r, bool* mayMerge) {
  QmkExpr* parent = r->Parent();
  const int op = s->Oper();
  *mayMerge = true;
  if (parent && parent->Oper() == SUBSCRIPT_LIST) {
    *mayMerge = !FindDescendant(s, QmkOperPred(STMT_LIST));
    return kConvertBefore;
  }
  if (op == STMT_DISPLAY || (op == STMT_MOVE && InSlot(r, s, MOVE_SOURCE)) ||
      (op == STMT_COMPUTE && InSlot(r, s, COMPUTE_FROM)))
    return kConvertBefore;
  if ((op == STMT_MOVE && InSlot(r, s, MOVE_DESTS)) || (op == STMT_COMPUTE && InSlot(r, s, COMPUTE_TO))) {
    // A reference in a position of a receiving item (a subscript, also
    // inside an expression, T (S + 1), or a reference-modification position)
    // is only read. (A reference-modified use of the item names the item
    // itself and gets no conversion, NamesItemItself.)
    if (!NamesTheOperand(r, s)) return kConvertBefore;
    return (op == STMT_COMPUTE && ConditionalPhrasesOf(s) ? kConvertBefore : 0) | kConvertAfter;
  }
  if (op == STMT_ACCEPT) return kConvertBefore | kConvertAfter;
  *mayMerge = false;
  // A sending operand of ADD, SUBTRACT, MULTIPLY or DIVIDE is only read: a
  // conversion back would write its value of before the statement over
  // what the statement wrote where it names the same element as a
  // receiving one (ADD T (I) TO T (J) with I = J).
  if (QmkExpr* format = ArithmeticFormatOf(s)) {
    if (!InReceivingOperand(r, format)) return kConvertBefore;
    return NamesTheOperand(r, s) ? kConvertBefore | kConvertAfter : kConvertBefore;
  }
  // A CALL passes a copy of an operand BY CONTENT or its value BY VALUE:
  // the called program cannot change it.
  if (QmkExpr* param = CallParameterOf(r)) {
    QmkExpr* mode = QmkSlot(param, CALLARG_TYPE);
    if (mode && (mode->Oper() == EX_PT_BY_CONTENT || mode->Oper() == EX_PT_BY_VALUE)) return kConvertBefore;
  }
  return OnlyReads(s, r) ? kConvertBefore : kConvertBefore | kConvertAfter;
}

// The marks of the statements. The value that a statement writes stays in
// the work item for the next statement where that one reads it and both run
// straight on to the next statement: the conversion back after the first
// and the conversion before the next are dropped, and the next one converts
// back after it unless it hands the value on in turn (a chain of statements
// that read and write the item converts back once, after its last one).
// Which statements hand their value on is decided for all of them first,
// so that the marks do not depend on the order of the uses (the statements
// that other conversions wrote out, such as a MOVE CORRESPONDING, come last
// among them).
void SignConversionUpdater::Classify() {
  classified_.Clear();
  other_.Clear();
  for (int i = 0; i < uses_.keys.count; i++) {
    QmkExpr* s = uses_.keys[i].first;
    QmkExpr* r = uses_.keys[i].second;
    QmkExpr* x = Subject(r);
    bool mayMerge = false;
    const int conversions = ConversionsOf(s, r, &mayMerge);
    // A statement that reads or writes the item's storage beside its work
    // item (through a reference modification of the item, or an item that
    // shares its bytes) takes no value that the statement before left in
    // the work item, and hands on none.
    if (mayMerge && NamesStorageBesideWorkItems(s)) mayMerge = false;
    Bag<Mark, kBagProgramSized>& bag = mayMerge ? classified_ : other_;
    if (conversions & kConvertBefore) bag.Register({s, x, kConvertBefore});
    if (conversions & kConvertAfter) bag.Register({s, x, kConvertAfter});
  }
  marks_ = classified_;
  // (S, X, 0): S hands the value that it writes on to the next statement.
  handsOn_.Clear();
  for (int i = 0; i < classified_.count; i++) {
    const Mark m = classified_[i];
    if (m.third != kConvertAfter || !RunsStraightOn(m.first)) continue;
    QmkExpr* next = NextStatement(m.first);
    if (next && RunsStraightOn(next) && classified_.Contains({next, m.second, kConvertBefore}))
      handsOn_.Register({m.first, m.second, 0});
  }
  for (int i = 0; i < handsOn_.count; i++) {
    const Mark h = handsOn_[i];
    marks_.Remove({h.first, h.second, kConvertAfter});
    marks_.Remove({NextStatement(h.first), h.second, kConvertBefore});
  }
  for (int i = 0; i < handsOn_.count; i++) {
    QmkExpr* next = NextStatement(handsOn_[i].first);
    if (!handsOn_.Contains({next, handsOn_[i].second, 0})) marks_.Register({next, handsOn_[i].second, kConvertAfter});
  }
  for (int i = 0; i < other_.count; i++) marks_.Register(other_[i]);
}

}  // namespace kelvo_sign
