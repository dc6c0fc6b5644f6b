// Data description entries: the record hierarchy built from level numbers,
// the COPY, SQL INCLUDE and REPLACE markers between entries kept in their
// place in it, the clause checks of level 66, 78 and 88 entries, and the
// final shapes of 78-level constants, 88-level conditions and VALUE clauses.
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/parser/clause_collector.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/refused_text.h"

namespace {

bool IsAbsent(const QmkExpr* node) { return !node || node->IsNull(); }

// 66 nests at 2, 77 at 1; every other level at its own value.
int NormalisedLevel(int level) { return level == 66 ? 2 : level == 77 ? 1 : level; }

// The tokens of a slot that is about to go: those in front of its argument
// and those of the argument's subtree, in order.
void GatherSlotTokens(QmkExpr* node, int slot, QmkTokenList& out) {
  QmkArgSlot* s = node->ArgSlots(slot);
  if (!s) return;
  out.AppendList(s->headTokens);
  if (s->Arg()) QmkGatherTokensWalker(s->Arg(), out);
}

// Turns an EX_COND_VALUE into op (DX_VALUE or EX_CONST_VALUE) holding the
// value of its first range; reports a clause with more than that. The tokens
// of what is dropped stay with the clause.
void ConvertValueClause(QmkExpr* clause, int op) {
  QmkExpr* ranges = clause->Args(EX_COND_VALUE__RANGES);
  const QmkExpr* whenFalse = clause->Args(EX_COND_VALUE__WHEN_FALSE);
  const QmkExpr* first = !IsAbsent(ranges) && ranges->ArgCount() > 0 ? ranges->Args(0) : nullptr;
  const bool correct = IsAbsent(whenFalse) && !IsAbsent(ranges) && ranges->ArgCount() == 1 && first &&
                       first->Oper() == EX_VALUE_RANGE && !IsAbsent(first->Args(EX_VALUE_RANGE__FROM)) &&
                       IsAbsent(first->Args(EX_VALUE_RANGE__TO));
  if (!correct) QmkParserImpl::ParserError(MSG_ERR, "Incorrect Value clause");

  QmkTokenList before;  // in front of the value
  QmkTokenList after;   // what is dropped, after the value
  QmkExpr* value = nullptr;
  QmkExpr* list = clause->DelArg(EX_COND_VALUE__RANGES, -1, 1);
  if (list) {
    for (int i = 0; i < list->ArgCount(); i++) {
      QmkExpr* range = list->Args(i);
      if (!value && range && range->Oper() == EX_VALUE_RANGE && !IsAbsent(range->Args(EX_VALUE_RANGE__FROM))) {
        before.AppendList(list->ArgSlots(i)->headTokens);
        before.AppendList(range->ArgSlots(EX_VALUE_RANGE__FROM)->headTokens);
        value = range->DelArg(EX_VALUE_RANGE__FROM, -1, 1);
        GatherSlotTokens(range, EX_VALUE_RANGE__TO, after);
        after.AppendList(range->OwnTokens());
      } else {
        GatherSlotTokens(list, i, after);
      }
    }
    after.AppendList(list->OwnTokens());
    delete list;
  }
  GatherSlotTokens(clause, EX_COND_VALUE__WHEN_FALSE, after);
  // What the clause cannot hold was refused: it is printed where it stands
  // (the words of the next entry, when a VALUE without its operand took them).
  if (!correct) QmkFlagRefusedWords(after);
  delete clause->DelArg(EX_COND_VALUE__WHEN_FALSE, -1, 1);
  clause->SetOper(op, 0, 1);
  clause->ArgSlots(0)->headTokens.AppendList(before);
  if (value) clause->SetArg(0, value, -1, 0);
  clause->OwnTokens().PrependList(after);
}

bool IsArithmetic(int op) {
  switch (op) {
    case AR_ADD:
    case AR_SUB:
    case AR_MUL:
    case AR_DIV:
    case AR_EXP:
    case BIT_AND:
    case BIT_OR:
    case AR_UN_MINUS: return true;
    default: return false;
  }
}

// The first operand of an arithmetic operator in a constant's value that is
// written as a value with no number (a nonnumeric literal, a concatenation,
// a figurative constant other than ZERO), or null. Names are not followed:
// their values are known after the names are resolved.
const QmkExpr* NonNumericOperand(const QmkExpr* x, bool operand) {
  if (IsAbsent(x)) return nullptr;
  const int op = x->Oper();
  if (IsArithmetic(op)) {
    for (int i = 0; i < x->ArgCount(); i++)
      if (const QmkExpr* found = NonNumericOperand(x->Args(i), true)) return found;
    return nullptr;
  }
  switch (op) {
    case AR_UN_PLUS:
    case OP_PARENS: return NonNumericOperand(x->Args(0), operand);
    case STR_CONST:
    case STR_CONCATENATE:
    case FIG_ALL:
    case FIG_SPACE:
    case FIG_HIGH_VALUE:
    case FIG_LOW_VALUE:
    case FIG_QUOTE:
    case FIG_NULL: return operand ? x : nullptr;
    default: return nullptr;
  }
}

// A constant whose value computes with a nonnumeric operand is refused with
// an error at the constant: the value clause leaves the tree and its words
// stay as refused text, so the entry is printed as written.
void RefuseNonNumericValue(QmkExpr* constant) {
  QmkExpr* clause = constant->Args(DDCONST_VALUE);
  if (IsAbsent(clause) || clause->Oper() != EX_CONST_VALUE) return;
  if (!NonNumericOperand(clause->Args(EX_CONST_VALUE__LITERAL), false)) return;
  const QmkExpr* name = constant->Args(DDCONST_NAME);
  const VString text = name && name->HasImage() ? name->Image() : VString();
  QmkParserImpl::ParserError(
      MSG_ERR, QmkSrcPosnBegWalker(constant),
      VFormat("Non-numeric operand in the arithmetic expression of constant %s: the entry is left as written",
              text.c_str()));
  QmkTokenList words;
  GatherSlotTokens(constant, DDCONST_VALUE, words);
  QmkFlagRefusedWords(words);
  constant->SetArg(DDCONST_VALUE, new QmkNullExpr, -1, 0);
  constant->OwnTokens().PrependList(words);
}

// The order numbers of the clauses left in a node, made consecutive again
// (the clauses an entry could not keep leave gaps).
void CompactOrderNumbers(QmkExpr* node) {
  for (int rank = 0;; rank++) {
    QmkArgSlot* next = nullptr;
    for (int i = 0; i < node->ArgCount(); i++) {
      QmkArgSlot* s = node->ArgSlots(i);
      if (s && s->Value() >= rank && (!next || s->Value() < next->Value())) next = s;
    }
    if (!next) return;
    next->SetValue(static_cast<int16_t>(rank));
  }
}

}  // namespace

void QmkParserImpl::ClearDataEntryState() {
  for (int i = levelDepth - 1; i >= 0; i--) {
    // Entries above the first are owned by their parent holders.
    if (i == 0) delete levelStack[0].holder;
    levelStack[i] = LevelEntry();
  }
  levelDepth = 0;
  delete pendingEntries;
  pendingEntries = nullptr;
  delete pendingMarkers;
  pendingMarkers = nullptr;
}

QmkExpr* QmkParserImpl::TakePendingEntries() {
  QmkExpr* list = pendingEntries;
  pendingEntries = nullptr;
  return list;
}

void QmkParserImpl::AppendPendingEntry(QmkExpr* node) {
  pendingEntries = QmkListExpr(DECL_DD_LIST, pendingEntries, node);
}

int QmkParserImpl::ProcessDataEntry(int level, QmkExpr* node, int holderOp) {
  if (level == 99) {
    if (!node) return -1;
    const int op = node->Oper();
    const bool closing = op == STMT_INLINED_COPY_END || op == STMT_INLINED_INCLUDE_END || op == STMT_REPLACE_OFF;
    if (closing && !pendingMarkers) {
      const int top = levelDepth > 0 ? levelStack[levelDepth - 1].level : 0;
      PlaceDataEntry(top == 78 || top == 88 ? top : 99, node, 1);
      return -1;
    }
    // A marker that opens a copybook or a REPLACE waits for the next entry;
    // so does any other node handed over as a marker, which keeps it in the
    // tree.
    pendingMarkers = QmkListExpr(DECL_DD_LIST, pendingMarkers, node);
    return -1;
  }
  if (pendingMarkers) {
    QmkExpr* markers = pendingMarkers;
    pendingMarkers = nullptr;
    while (markers->ArgCount() > 0) PlaceDataEntry(level == 0 ? 1 : level, markers->DelArg(0, 1, 1), 1);
    delete markers;
  }
  return PlaceDataEntry(level, node, holderOp);
}

int QmkParserImpl::PlaceDataEntry(int level, QmkExpr* node, int holderOp) {
  QmkExpr* holder = holderOp == 1 || !node ? node : new QmkExprOper(holderOp, node, new QmkNullExpr);
  const int L = NormalisedLevel(level);
  if (levelDepth >= 1 && L <= levelStack[levelDepth - 1].level) {
    while (levelDepth >= 1 && L <= levelStack[levelDepth - 1].level) levelDepth--;
    if (levelDepth == 0) {
      QmkExpr* record = levelStack[0].holder;
      levelStack[0] = LevelEntry();
      AppendPendingEntry(record);
    }
  }
  if (L <= 0 || !holder) return levelDepth;

  if (holder->Oper() == DECL_DD && level != 1 && level != 77 && level != 78 && levelDepth == 0) {
    ParserError(MSG_ERR, "Non-01(77,78) Data Description Entry heads Record Description");
    // Its place in the record was lost with text before it: the entry stays
    // as written.
    node->SetHoldsRefusedText(true);
    QmkRefusedTextMarks++;
  }
  if (levelDepth >= kMaxLevels) {
    messageCallback(MSG_TERMINAL, lastTokenPosn, "Too many levels in record structure definition");
    delete holder;
    return levelDepth;
  }
  // Entries come with levels below 99 (the grammar sees to it), so the
  // innermost open item is a holder here, never a marker.
  if (levelDepth >= 1) levelStack[levelDepth - 1].holder->SetArgToList(1, DECL_DD_LIST, holder);
  levelStack[levelDepth].level = L;
  levelStack[levelDepth].holder = holder;
  levelDepth++;

  if (node->Oper() == DECL_DD_ENTRY_WANG_DISPLAY) {
    const QmkExpr* top = levelStack[0].holder;
    const QmkExpr* topEntry = top->ArgCount() > 0 ? top->Args(0) : nullptr;
    const QmkExpr* usage = topEntry && topEntry->ArgCount() > DD_USAGE ? topEntry->Args(DD_USAGE) : nullptr;
    const QmkExpr* kind = !IsAbsent(usage) && usage->ArgCount() > 0 ? usage->Args(0) : nullptr;
    if (!kind || kind->Oper() != DU_DISPLAY_WS) {
      // The screen slots go; their tokens stay with the entry.
      QmkTokenList dropped;
      for (int i = QmkOperArgCount(DECL_DD_ENTRY); i < node->ArgCount(); i++) {
        GatherSlotTokens(node, i, dropped);
        delete node->DelArg(i, 0, 0);
      }
      node->OwnTokens().PrependList(dropped);
      node->SetOper(DECL_DD_ENTRY, 0, 1);
    }
  }
  if (node->Oper() == DECL_DD_ENTRY) ConvertEntry(level, node);
  return levelDepth;
}

void QmkParserImpl::CheckClauses(QmkExpr* entry, const int rule[], const char* kind, const QmkTxtPosn& posn) {
  for (int i = 0; i < entry->ArgCount(); i++) {
    const QmkExpr* arg = entry->Args(i);
    if (rule[i] == 0 && !IsAbsent(arg))
      ParserError(MSG_ERR, posn,
                  VFormat("In %s clause '%s' is present. It must not be present.", kind,
                          QmkArgSlotName(entry->Oper(), i).c_str()));
    else if (rule[i] == 2 && IsAbsent(arg))
      ParserError(MSG_ERR, posn,
                  VFormat("In %s clause '%s' is missing. It must be present.", kind,
                          QmkArgSlotName(entry->Oper(), i).c_str()));
  }
}

void QmkParserImpl::ConvertEntry(int level, QmkExpr* entry) {
  // Allowed clauses by slot: 0 must not be there, 1 may be, 2 must be.
  static const int kValued[21] = {2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0};
  static const int kRenames[21] = {2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0};
  if (level == 66) {
    CheckClauses(entry, kRenames, "66-level data-name", lastTokenPosn);
    return;
  }
  if (level != 78 && level != 88) {
    QmkExpr* value = entry->Args(DD_VALUE);
    if (!IsAbsent(value) && value->Oper() == EX_COND_VALUE) ConvertValueClause(value, DX_VALUE);
    return;
  }
  const bool constant = level == 78;
  CheckClauses(entry, kValued, constant ? "78-level constant" : "condition-name", lastTokenPosn);
  QmkExpr* name = entry->Args(DD_DATA_NAME);
  const bool defined = name && name->Oper() == NAMED_OBJ_DEF;
  if (constant && defined) {
    if (QmkExpr* element = name->Link().node) static_cast<QmkSymTabElt*>(element)->category = QMK_CAT_CONSTANT_NAME;
  } else if (constant) {
    ParserError(MSG_ERR, "Name in 78-level constant is not new constant-name");
  } else if (!defined) {
    ParserError(MSG_ERR, "Condition has no data-name");
  }
  QmkExpr* converted = new QmkExprOper(constant ? DECL_CONST_ENTRY : DECL_COND_ENTRY);
  const int moves[4][2] = {{DD_LEVEL, 0}, {DD_COPY_BEF_NAME, 1}, {DD_DATA_NAME, 2}, {DD_VALUE, 3}};
  for (const auto& m : moves) converted->SetArg(m[1], entry->DelArgSlot(m[0], -1, 1));
  if (constant) {
    QmkExpr* value = converted->Args(DDCONST_VALUE);
    if (!IsAbsent(value) && value->Oper() == EX_COND_VALUE) ConvertValueClause(value, EX_CONST_VALUE);
    RefuseNonNumericValue(converted);
  }
  converted->SetArg(4, entry->DelArgSlot(DD_UNINLINED_COPY, -1, 1));
  // Clauses these entries cannot hold were reported; their text stays.
  QmkTokenList dropped;
  for (int i = 0; i < entry->ArgCount(); i++) GatherSlotTokens(entry, i, dropped);
  converted->OwnTokens().AppendList(dropped);
  converted->OwnTokens().AppendList(entry->OwnTokens());
  CompactOrderNumbers(converted);
  entry->ReplThis(converted);
  delete entry;
}
