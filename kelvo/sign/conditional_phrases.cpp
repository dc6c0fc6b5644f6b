// The conditional phrases of statements (ON SIZE ERROR and NOT ON SIZE
// ERROR, AT END and NOT AT END, ...): which statements hold them, the
// statement lists of both (the missing one made), and the statement whose
// uses number the work items of table elements.
//
// Makes a missing complementary phrase, with an empty statement list;
// keeps no record.
#include "kelvo/kelvo_items.h"
#include "kelvo/sign/sign_internal.h"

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
  for (int i = 0; i < 2; i++) {
    const int op = i == 0 ? kind->on : kind->notOn;
    const int stmtsSlot = i == 0 ? kind->onStmts : kind->notStmts;
    if (!PhraseKindOf(QmkFilledSlot(stmt, phraseSlots[i]))) stmt->SetArg(phraseSlots[i], new QmkExprOper(op));
    lists[i] = GetOrCreateArg(stmt->Args(phraseSlots[i]), stmtsSlot, STMT_LIST);
  }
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
