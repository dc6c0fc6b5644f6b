// Explicit scope terminators: END-IF, END-ADD, END-READ ... where a later
// statement of the same sentence would otherwise be swallowed.

#include <istream>
#include <ostream>

#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/normalize/generic_internal.h"
#include "qmk/normalize/normalize.h"
#include "qmk/refused_text.h"
#include "qmk/symtab.h"

namespace {

// Each statement with the slot of its scope terminator (its last positional
// slot), the terminator's operation and its word.
struct EndBracket {
  int statement;
  int slot;
  int terminator;
  const char* word;
};

const EndBracket kEndBrackets[] = {
    {STMT_IF, IF_END_IF, EX_END_IF, "END-IF"},
    {STMT_ADD, ADD_END_ADD, EX_END_ADD, "END-ADD"},
    {STMT_CALL, CALL_END_CALL, EX_END_CALL, "END-CALL"},
    {STMT_CHAIN, CHAIN_END_CHAIN, EX_END_CHAIN, "END-CHAIN"},
    {STMT_COMPUTE, COMPUTE_END_COMPUTE, EX_END_COMPUTE, "END-COMPUTE"},
    {STMT_DELETE, DELETE_END_DELETE, EX_END_DELETE, "END-DELETE"},
    {STMT_DISPLAY, DISPLAY_END, EX_END_DISPLAY, "END-DISPLAY"},
    {STMT_DIVIDE, DIVIDE_END_DIVIDE, EX_END_DIVIDE, "END-DIVIDE"},
    {STMT_EVALUATE, EVAL_END_EVAL, EX_END_EVALUATE, "END-EVALUATE"},
    {STMT_MULTIPLY, MULTIPLY_END_MULTIPLY, EX_END_MULTIPLY, "END-MULTIPLY"},
    {STMT_PERFORM_BLOCK, PRFB_END_PERFORM, EX_END_PERFORM, "END-PERFORM"},
    {STMT_READ, READ_END_READ, EX_END_READ, "END-READ"},
    {STMT_RECEIVE, RECEIVE_END_RECEIVE, EX_END_RECEIVE, "END-RECEIVE"},
    {STMT_RETURN, RETURN_END_RETURN, EX_END_RETURN, "END-RETURN"},
    {STMT_REWRITE, REWRITE_END_RWWRITE, EX_END_REWRITE, "END-REWRITE"},
    {STMT_SEARCH, SEARCH_END_SEARCH, EX_END_SEARCH, "END-SEARCH"},
    {STMT_SEARCH_ALL, SEARCH_ALL_END_SEARCH, EX_END_SEARCH, "END-SEARCH"},
    {STMT_START, STMT_START__END_START, EX_END_START, "END-START"},
    {STMT_STRING, STRING_END_STRING, EX_END_STRING, "END-STRING"},
    {STMT_SUBTRACT, SUBTRACT_END_SUBTRACT, EX_END_SUBTRACT, "END-SUBTRACT"},
    {STMT_UNSTRING, UNSTRING_END_UNSTRING, EX_END_UNSTRING, "END-UNSTRING"},
    {STMT_WRITE, WRITE_END_WRITE, EX_END_WRITE, "END-WRITE"},
};

const EndBracket* EndBracketOf(int statement) {
  for (const EndBracket& row : kEndBrackets)
    if (row.statement == statement) return &row;
  return nullptr;
}

// Whether what follows the statement in the source is text the parse
// refused (an error node): the statement's own phrases or terminator that
// the grammar did not take, or a statement that the source has inside one of
// its phrases. The nearest text behind it: its next sibling; for the last
// statement of a list the next argument of the statement or phrase that
// holds the list, or what follows that one in turn; a period ends the
// search.
bool ContinuedByRefusedText(QmkExpr* stmt) {
  for (QmkExpr* n = stmt; QmkExpr* p = n->Parent(); n = p) {
    const int op = p->Oper();
    if (op == STMT_LIST) {
      if (QmkExpr* next = NextSibling(n)) return next->Oper() == STMT__SYNTAX_ERROR;
      continue;
    }
    if (op == SENTENCE || op == SENTENCE_LIST || op == PARA_PROC || op == SECTION_PROC) return false;
    for (int i = n->FindMe() + 1; i > 0 && i < p->ArgCount(); i++) {
      QmkExpr* next = p->ArgInRange(i);
      if (next && next->Oper() != NULL_NODE) return next->Oper() == STMT__SYNTAX_ERROR;
    }
  }
  return false;
}

// Whether text the parse refused inside the statement holds its terminator's
// word. A statement inside it with the same terminator answers for its own
// text (the word closes the innermost one), so the search passes over it,
// and each node is searched by at most one statement of each terminator.
bool ClosedInRefusedText(const QmkExpr* node, const EndBracket& row) {
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkExpr* arg = node->ArgInRange(i);
    if (!arg || arg->Oper() == NULL_NODE) continue;
    if (arg->Oper() == STMT__SYNTAX_ERROR || arg->HoldsRefusedText()) {
      if (QmkRefusedTextHolds(arg, {row.word})) return true;
      continue;
    }
    const EndBracket* inner = QmkOperIsStatementLevel(arg->Oper()) ? EndBracketOf(arg->Oper()) : nullptr;
    if (inner && inner->terminator == row.terminator) continue;
    if (ClosedInRefusedText(arg, row)) return true;
  }
  return false;
}

// Whether the statement may get its terminator: not where refused text
// continues it or holds its terminator.
bool MayClose(QmkExpr* stmt, const EndBracket& row) {
  return !ContinuedByRefusedText(stmt) && !ClosedInRefusedText(stmt, row);
}

void PutTerminator(QmkExpr* stmt, const EndBracket& row) {
  stmt->SetArg(row.slot, new QmkExprOper(row.terminator));
  if (QmkArgSlot* slot = stmt->ArgSlots(row.slot)) slot->SetState(0);
}

// Matches the statement: reports, and when applying puts a new terminator
// into its slot (the slot's extra value kept, state 0). A statement that
// refused text continues, or whose terminator stands in refused text inside
// it, gets none: the refused text is printed as written, and a terminator in
// front of it would end the statement before its own phrases or put a
// second terminator into it.
int Close(QmkTransform& transform, QmkExpr* stmt, const EndBracket& row, int apply) {
  if (QmkSlotFilled(stmt, row.slot) || !MayClose(stmt, row)) return QMK_TRANS_NOT_APPLICABLE;
  transform.WillTransform(0);
  if (!apply) return 0;
  PutTerminator(stmt, row);
  return 0;
}

// ACCEPT has a scope terminator too, which AddEndBracketStatements does not
// add; a conversion that puts a NOT ON EXCEPTION phrase behind an ACCEPT
// that the program left open closes it with END-ACCEPT.
const EndBracket kAcceptEndBracket = {STMT_ACCEPT, STMT_ACCEPT__END, EX_END_ACCEPT, "END-ACCEPT"};

const EndBracket* ScopeTerminatorOf(const QmkExpr* stmt) {
  const int op = stmt ? stmt->Oper() : NULL_NODE;
  return op == STMT_ACCEPT ? &kAcceptEndBracket : EndBracketOf(op);
}

}  // namespace

int QmkScopeTerminatorSlot(const QmkExpr* stmt) {
  const EndBracket* row = ScopeTerminatorOf(stmt);
  return row ? row->slot : -1;
}

int QmkCloseStatementScope(QmkExpr* stmt) {
  const EndBracket* row = ScopeTerminatorOf(stmt);
  if (!row) return -1;
  if (QmkSlotFilled(stmt, row->slot)) return 0;
  if (!MayClose(stmt, *row)) return -1;
  PutTerminator(stmt, *row);
  return 1;
}

// ---------------------------------------------------------------------------
// AddEndBracketStatements

AddEndBracketStatements::AddEndBracketStatements(const VString& instName_, const VString& description_,
                                                 int allEndBrackets_)
    : QmkGenericTransform(instName_, description_), allEndBrackets(allEndBrackets_) {}

int AddEndBracketStatements::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() == STMT_IF) {
    if (QmkSlotFilled(node, IF_END_IF)) return QMK_TRANS_NOT_APPLICABLE;
    // The period closes an IF that ends its sentence.
    if (!allEndBrackets && QmkIsLastInSentence(node)) return QMK_TRANS_NOT_APPLICABLE;
    return Close(*this, node, *EndBracketOf(STMT_IF), apply);
  }
  QmkExpr* list = node->Parent();
  if (!list || list->Oper() != STMT_LIST) return QMK_TRANS_NOT_APPLICABLE;
  // Only a statement with a conditional phrase (or a body) can swallow what
  // follows it; the node's summary tells most statements without one
  // without a search.
  if (!(node->OpsUnder() & QmkOperBit(STMT_LIST))) return QMK_TRANS_NOT_APPLICABLE;
  if (!NextSibling(node) && list->Parent() && list->Parent()->Oper() == SENTENCE) return QMK_TRANS_NOT_APPLICABLE;
  if (!FindDescendant(node, QmkOperPred(STMT_LIST))) return QMK_TRANS_NOT_APPLICABLE;
  const EndBracket* row = EndBracketOf(node->Oper());
  if (!row) return QMK_TRANS_NOT_APPLICABLE;
  return Close(*this, node, *row, apply);
}

void AddEndBracketStatements::Write(std::ostream& os) const {
  QmkTransform::Write(os);
  QmkPutIntField(os, allEndBrackets);
}

int AddEndBracketStatements::Read(std::istream& is, VString& error) {
  if (int rc = QmkTransform::Read(is, error)) return rc;
  return QmkGetIntField(is, allEndBrackets, error);
}

// ---------------------------------------------------------------------------
// AddEndProgramBracket

int AddEndProgramBracket::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != COBOL_PROGRAM || QmkSlotFilled(node, PROG_END_PROGRAM)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* paragraph = QmkSlot(QmkSlot(node, PROG_IDENT_DIV), DI_PROGRAM_ID);
  // A program whose PROGRAM-ID paragraph has no name has nothing to close with.
  if (!paragraph || paragraph->Oper() == NULL_NODE || !QmkSlotFilled(paragraph, PPID_NAME))
    return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  QmkExpr* end = new QmkExprOper(END_COBOL_PROGRAM, QmkShortestUniqueQualNameExpr(paragraph->Args(PPID_NAME)));
  node->SetArg(PROG_END_PROGRAM, ResetFromSrcWalker(end));
  return 0;
}

const QmkOperSet* AddEndBracketStatements::Triggers() const {
  static const QmkOperSet triggers = [] {
    QmkOperSet set;
    for (const EndBracket& row : kEndBrackets) set.Add(row.statement);
    return set;
  }();
  return &triggers;
}
