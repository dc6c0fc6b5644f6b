// The conditional phrases of statements (ON SIZE ERROR and NOT ON SIZE
// ERROR, AT END and NOT AT END, ...): which statements hold them, the
// statement lists of both (the missing one made), and the statement whose
// uses number the work items of table elements.
//
// Makes a missing complementary phrase, with an empty statement list, and
// closes the statements that would take it (their END-x, a CONTINUE after
// a DISPLAY); keeps no record.
#include <vector>

#include "kelvo/kelvo_items.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/normalize/normalize.h"

namespace kelvo_sign {

namespace {

// The statements that have a pair of conditional phrases, with its slots.
const PhraseSlots kPhraseSlots[] = {
    {STMT_ADD, ADD_ONSIZE, ADD_NOTONSIZE},
    {STMT_SUBTRACT, SUBTRACT_ONSIZE, SUBTRACT_NOTONSIZE},
    {STMT_MULTIPLY, MULTIPLY_ONSIZE, MULTIPLY_NOTONSIZE},
    {STMT_DIVIDE, DIVIDE_ONSIZE, DIVIDE_NOTONSIZE},
    {STMT_COMPUTE, COMPUTE_ONSIZE, COMPUTE_NOTONSIZE},
    {STMT_STRING, STRING_ONOVER, STRING_NOTONOVER},
    {STMT_UNSTRING, UNSTRING_ONOVER, UNSTRING_NOTONOVER},
    {STMT_CALL, CALL_ON_EXC, CALL_NOT_ON_EXC},
    {STMT_READ, READ_ON_EXCEPTION, READ_NOT_ON_EXCEPTION},
    {STMT_RETURN, RETURN_ON_EXCEPTION, RETURN_NOT_ON_EXCEPTION},
    {STMT_WRITE, WRITE_ON_EXCEPTION, WRITE_NOT_ON_EXCEPTION},
    {STMT_REWRITE, REWRITE_ON_EXCEPTION, REWRITE_NOT_ON_EXCEPTION},
    {STMT_DELETE, DELETE_ONINVKEY, DELETE_NOTONINVKEY},
    {STMT_START, STMT_START__INV_KEY, STMT_START__NOT_INV_KEY},
    {STMT_ACCEPT, STMT_ACCEPT__ONEXC, STMT_ACCEPT__NOTONEXC},
    {STMT_DISPLAY, DISPLAY_ONEXC, DISPLAY_NOTONEXC},
};

// A phrase operation, the operation of its complement and the slots of
// their statements.
struct PhraseKind {
  int on;
  int notOn;
  int onStmts;
  int notStmts;
};
const PhraseKind kPhraseKinds[] = {
    {EX_ON_SIZE_ERROR, EX_NOT_ON_SIZE_ERROR, EX_ON_SIZE_ERROR__STMTS, EX_NOT_ON_SIZE_ERROR__STMTS},
    {EX_ON_STRING_OVERFLOW, EX_NOT_ON_STRING_OVERFLOW, ONSTROVFL_STMTS, EX_NOT_ON_STRING_OVERFLOW__STMTS},
    {EX_ON_CALL_EXCEPTION, EX_NOT_ON_CALL_EXCEPTION, EX_ON_CALL_EXCEPTION__STMTS, EX_NOT_ON_CALL_EXCEPTION__STMTS},
    {EX_ON_AT_END, EX_NOT_ON_AT_END, ONATEND_STMTS, EX_NOT_ON_AT_END__STMTS},
    {EX_ON_INVALID_KEY, EX_NOT_ON_INVALID_KEY, ONINVKEY_STMTS, EX_NOT_ON_INVALID_KEY__STMTS},
    {EX_ON_AT_EOP, EX_NOT_ON_AT_EOP, ONATEOP_STMTS, EX_NOT_ON_AT_EOP__STMTS},
    {ON_ACCEPT_EXCEPTION, NOT_ON_ACCEPT_EXCEPTION, ONACCPEXC_STMTS, NOTONACCPEXC_STMTS},
    {ON_DISPLAY_EXCEPTION, NOT_ON_DISPLAY_EXCEPTION, ONDSPLEXC_STMTS, NOT_ON_DISPLAY_EXCEPTION__STMTS},
};

const PhraseKind* PhraseKindOf(QmkExpr* phrase) {
  const int op = phrase ? phrase->Oper() : NULL_NODE;
  for (const PhraseKind& kind : kPhraseKinds)
    if (kind.on == op || kind.notOn == op) return &kind;
  return nullptr;
}

// The statement list that the text of the statement ends with: the one of
// its last phrase or branch; none when it ends otherwise (ELSE NEXT
// SENTENCE). Its scope terminator is passed over.
QmkExpr* TrailingStatementList(QmkExpr* node, int terminatorSlot) {
  for (int i = node->ArgCount() - 1; i >= 0; i--) {
    QmkExpr* arg = node->ArgInRange(i);
    if (i == terminatorSlot || !arg || arg->Oper() == NULL_NODE) continue;
    return arg->Oper() == STMT_LIST ? arg : TrailingStatementList(arg, -1);
  }
  return nullptr;
}

// Whether a statement of the operation takes the NOT phrase of the kind.
bool TakesNotPhrase(int statement, const PhraseKind& kind) {
  switch (kind.on) {
    case EX_ON_SIZE_ERROR:
      return statement == STMT_ADD || statement == STMT_SUBTRACT || statement == STMT_MULTIPLY ||
             statement == STMT_DIVIDE || statement == STMT_COMPUTE;
    case EX_ON_STRING_OVERFLOW:
      return statement == STMT_STRING || statement == STMT_UNSTRING;
    case EX_ON_AT_END:
      return statement == STMT_READ || statement == STMT_RETURN;
    case EX_ON_INVALID_KEY:
      return statement == STMT_READ || statement == STMT_WRITE || statement == STMT_REWRITE ||
             statement == STMT_DELETE || statement == STMT_START;
    case EX_ON_AT_EOP:
      return statement == STMT_WRITE;
    default:  // NOT ON EXCEPTION
      return statement == STMT_CALL || statement == STMT_ACCEPT || statement == STMT_DISPLAY;
  }
}

// A NOT phrase printed behind the statement list belongs to the last
// statement of the list that is still open, or to one still open in that
// one's last phrase or branch, and so on down, when such a statement takes
// the phrase (ON SIZE ERROR ADD 1 TO N, INVALID KEY ... WRITE R, ON SIZE
// ERROR IF C ADD 1 TO N): the statements still open down to the last one
// that takes it are closed with their scope terminators. The way down ends
// at a statement that is closed already or that has no terminator (which
// takes no phrase and holds no statement). A DISPLAY without phrases,
// which Fujitsu COBOL gives no END-DISPLAY (nor a phrase to take), is
// closed by a CONTINUE after it, for the compilers whose DISPLAY takes NOT
// ON EXCEPTION.
void CloseStatementsTakingNotPhrase(QmkExpr* list, const PhraseKind& kind) {
  std::vector<QmkExpr*> open;
  size_t takers = 0;
  for (QmkExpr* last = LastArg(list); last;) {
    const int slot = QmkScopeTerminatorSlot(last);
    if (slot < 0 || QmkSlotFilled(last, slot)) break;
    open.push_back(last);
    if (TakesNotPhrase(last->Oper(), kind)) takers = open.size();
    QmkExpr* inner = TrailingStatementList(last, slot);
    last = inner ? LastArg(inner) : nullptr;
  }
  for (size_t i = 0; i < takers; i++) {
    if (open[i]->Oper() == STMT_DISPLAY && !FindDescendant(open[i], QmkOperPred(STMT_LIST)))
      InsertAfter(open[i], new QmkExprOper(STMT_CONTINUE));
    else
      QmkCloseStatementScope(open[i]);
  }
}

}  // namespace

const PhraseSlots* ConditionalPhrasesOf(QmkExpr* stmt) {
  for (const PhraseSlots& row : kPhraseSlots)
    if (row.statement == stmt->Oper())
      return PhraseKindOf(QmkFilledSlot(stmt, row.onSlot)) || PhraseKindOf(QmkFilledSlot(stmt, row.notSlot))
                 ? &row
                 : nullptr;
  return nullptr;
}

void PhraseStatementLists(QmkExpr* stmt, const PhraseSlots& slots, QmkExpr* lists[2]) {
  const PhraseKind* kind = PhraseKindOf(QmkFilledSlot(stmt, slots.onSlot));
  if (!kind) kind = PhraseKindOf(QmkFilledSlot(stmt, slots.notSlot));
  QmkCheck(kind != nullptr, "Error in: PhraseStatementLists");
  const int phraseSlots[2] = {slots.onSlot, slots.notSlot};
  bool made[2] = {false, false};
  for (int i = 0; i < 2; i++) {
    const int op = i == 0 ? kind->on : kind->notOn;
    const int stmtsSlot = i == 0 ? kind->onStmts : kind->notStmts;
    if (!PhraseKindOf(QmkFilledSlot(stmt, phraseSlots[i]))) {
      stmt->SetArg(phraseSlots[i], new QmkExprOper(op));
      made[i] = true;
    }
    lists[i] = GetOrCreateArg(stmt->Args(phraseSlots[i]), stmtsSlot, STMT_LIST);
  }
  // The NOT phrase made is printed behind the statements of the ON phrase
  // that the program wrote.
  if (made[1] && !made[0]) CloseStatementsTakingNotPhrase(lists[0], *kind);
}

void PrependStatements(QmkExpr* stmts, QmkExpr* list) {
  if (QmkExpr* first = FirstArg(stmts))
    InsertListBefore(first, list);
  else
    MergeListToList(stmts, list);
}

// The statement whose uses number the work items of the table elements of
// the statement: the outermost statement that holds it in one of its
// conditional phrases (through any statements between), else the statement
// itself. A statement of a phrase thus never shares a work item with the
// statement whose phrase it is.
QmkExpr* ElementNumberingRoot(QmkExpr* stmt) {
  QmkExpr* root = stmt;
  for (QmkExpr* n = stmt->Parent(); n && n->Oper() != SENTENCE; n = n->Parent())
    if (PhraseKindOf(n) && n->Parent()) root = n->Parent();
  return root;
}

}  // namespace kelvo_sign
