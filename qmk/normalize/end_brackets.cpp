// Explicit scope terminators: END-IF, END-ADD, END-READ ... where a later
// statement of the same sentence would otherwise be swallowed.

#include <istream>
#include <ostream>

#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/normalize/generic_internal.h"
#include "qmk/normalize/normalize.h"
#include "qmk/symtab.h"

namespace {

// Each statement with the slot of its scope terminator (its last positional
// slot) and the terminator's operation.
struct EndBracket {
  int statement;
  int slot;
  int terminator;
};

const EndBracket kEndBrackets[] = {
    {STMT_IF, IF_END_IF, EX_END_IF},
    {STMT_ADD, ADD_END_ADD, EX_END_ADD},
    {STMT_CALL, CALL_END_CALL, EX_END_CALL},
    {STMT_CHAIN, CHAIN_END_CHAIN, EX_END_CHAIN},
    {STMT_COMPUTE, COMPUTE_END_COMPUTE, EX_END_COMPUTE},
    {STMT_DELETE, DELETE_END_DELETE, EX_END_DELETE},
    {STMT_DISPLAY, DISPLAY_END, EX_END_DISPLAY},
    {STMT_DIVIDE, DIVIDE_END_DIVIDE, EX_END_DIVIDE},
    {STMT_EVALUATE, EVAL_END_EVAL, EX_END_EVALUATE},
    {STMT_MULTIPLY, MULTIPLY_END_MULTIPLY, EX_END_MULTIPLY},
    {STMT_PERFORM_BLOCK, PRFB_END_PERFORM, EX_END_PERFORM},
    {STMT_READ, READ_END_READ, EX_END_READ},
    {STMT_RECEIVE, RECEIVE_END_RECEIVE, EX_END_RECEIVE},
    {STMT_RETURN, RETURN_END_RETURN, EX_END_RETURN},
    {STMT_REWRITE, REWRITE_END_RWWRITE, EX_END_REWRITE},
    {STMT_SEARCH, SEARCH_END_SEARCH, EX_END_SEARCH},
    {STMT_SEARCH_ALL, SEARCH_ALL_END_SEARCH, EX_END_SEARCH},
    {STMT_START, STMT_START__END_START, EX_END_START},
    {STMT_STRING, STRING_END_STRING, EX_END_STRING},
    {STMT_SUBTRACT, SUBTRACT_END_SUBTRACT, EX_END_SUBTRACT},
    {STMT_UNSTRING, UNSTRING_END_UNSTRING, EX_END_UNSTRING},
    {STMT_WRITE, WRITE_END_WRITE, EX_END_WRITE},
};

const EndBracket* EndBracketOf(int statement) {
  for (const EndBracket& row : kEndBrackets)
    if (row.statement == statement) return &row;
  return nullptr;
}

// Matches the statement: reports, and when applying puts a new terminator
// into its slot (the slot's extra value kept, state 0).
int Close(QmkTransform& transform, QmkExpr* stmt, const EndBracket& row, int apply) {
  if (QmkSlotFilled(stmt, row.slot)) return QMK_TRANS_NOT_APPLICABLE;
  transform.WillTransform(0);
  if (!apply) return 0;
  stmt->SetArg(row.slot, new QmkExprOper(row.terminator));
  if (QmkArgSlot* slot = stmt->ArgSlots(row.slot)) slot->SetState(0);
  return 0;
}

}  // namespace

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
