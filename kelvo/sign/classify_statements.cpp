// Statement classification: which statements read the signed item (it is
// converted before them) and which write it (it is converted back after
// them), and the conversion back moved past the statements that read what
// the one before them wrote, where they run straight on to the next
// statement.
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

// How the receiving side of a MOVE or COMPUTE holds the reference: as the
// whole receiving item, which the statement writes; as a receiving item that
// is reference-modified, of which it writes only a part (it is read and
// written); or in a position of a receiving item (a subscript, also inside
// an expression, T (S + 1), or a reference-modification position), which the
// statement only reads.
enum ReceivingPart { kWholeItem, kPartOfItem, kPositionInItem };

ReceivingPart ReceivingPartOf(QmkExpr* reference, QmkExpr* stmt) {
  ReceivingPart part = kWholeItem;
  for (QmkExpr* n = reference; n && n != stmt; n = n->Parent()) {
    QmkExpr* parent = n->Parent();
    const int op = parent ? parent->Oper() : NULL_NODE;
    if (op == TABLE_ELT && QmkSlot(parent, TABELT_TABLE) != n) return kPositionInItem;
    if (op == REFERENCE_MOD) {
      if (QmkSlot(parent, REFMOD_WHAT) != n) return kPositionInItem;
      part = kPartOfItem;
    }
  }
  return part;
}

}  // namespace

// Which statements read the item (convert before) and which write it
// (convert back after). A statement converts back only where it can write
// the item: a subscript, the condition of IF and SEARCH, the subjects and
// objects of EVALUATE and what PERFORM does not vary (UNTIL, TIMES, FROM,
// BY) are only read, and so is a position in a receiving item of MOVE and
// COMPUTE; an item that a statement with conditional phrases may leave as
// it was (the target of COMPUTE on a size error), and a receiving item of
// which the statement writes only a part, are read too.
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
    const ReceivingPart part = ReceivingPartOf(r, s);
    const bool reads = part != kWholeItem || (op == STMT_COMPUTE && ConditionalPhrasesOf(s));
    return (reads ? kConvertBefore : 0) | (part != kPositionInItem ? kConvertAfter : 0);
  }
  if (op == STMT_ACCEPT) return kConvertBefore | kConvertAfter;
  *mayMerge = false;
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
