// SEARCH written as its loop: a SEARCH that steps through a signed item (an
// element of it in a WHEN condition, or it as the VARYING operand) becomes
// the loop that COBOL defines it to be, whose statements then get their
// conversions one by one; one that cannot be written out stays as written,
// with a warning.
//
// Replaces such SEARCH statements by their loops (with FSC-SEARCH-WHEN);
// records the SEARCH statements left as written in SignWorkSets.
#include <algorithm>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/expr_walk.h"

namespace kelvo_sign {

bool IsSearch(QmkExpr* stmt) { return stmt && (stmt->Oper() == STMT_SEARCH || stmt->Oper() == STMT_SEARCH_ALL); }

QmkExpr* CreateSetUpBy(QmkExpr* reference, QmkExpr* amount) {
  return new QmkExprOper(STMT_SET_UP_DOWN_BY, new QmkExprOper(IDENT_LIST, reference), new QmkExprOper(EX_SET_UP_BY),
                         amount);
}

int SearchTableSlot(QmkExpr* search) { return search->Oper() == STMT_SEARCH ? SEARCH_TABLE : SEARCH_ALL_TABLE; }

namespace {

// Whether the use makes the SEARCH step through the item: an element of the
// item in a WHEN condition, or the item as the VARYING operand. A
// conversion around the whole statement would convert one element, or the
// value before the search, and write it back after.
bool SearchStepsThrough(QmkExpr* search, QmkExpr* use) {
  if (InSlot(use, search, SearchTableSlot(search))) return false;
  QmkExpr* parent = use->Parent();
  return (parent && parent->Oper() == TABLE_ELT) ||
         (search->Oper() == STMT_SEARCH && InSlot(use, search, SEARCH_VARYING));
}

QmkExpr* SetIndexTo1(QmkExpr* index) { return CreateSetToStmt(ShortestNameExpr(index), new QmkIntNumConst(1)); }

QmkExpr* SetUpBy1(QmkExpr* reference) { return CreateSetUpBy(reference, new QmkIntNumConst(1)); }

QmkExpr* SearchWhenIs(int n) {
  return new QmkExprOper(CMP_EQ, ShortestNameExpr(GetFscSearchWhen()), new QmkIntNumConst(n));
}

// Puts in the place of the SEARCH the loop that COBOL defines it to be, in
// the same sentence:
//   MOVE 0 TO FSC-SEARCH-WHEN
//   SET index TO 1                          (SEARCH ALL only)
//   PERFORM UNTIL FSC-SEARCH-WHEN NOT = 0
//     IF index > last occurrence MOVE n + 1 TO FSC-SEARCH-WHEN END-IF
//     IF FSC-SEARCH-WHEN = 0 IF condition-1 MOVE 1 TO FSC-SEARCH-WHEN ...
//     ...
//     IF FSC-SEARCH-WHEN = 0 IF condition-n MOVE n TO FSC-SEARCH-WHEN ...
//     IF FSC-SEARCH-WHEN = 0 SET index UP BY 1, step the VARYING operand
//   END-PERFORM
//   IF FSC-SEARCH-WHEN = 1 statements-1 ELSE ... ELSE at-end-statements
// The conditions are tested in order, none beyond the last occurrence. The
// statements run after the loop, so that what they do (NEXT SENTENCE, a
// nested SEARCH) is what they did. A SEARCH ALL finds by the serial search
// the element its binary search would find among keys in order; the index
// is the one of the table's INDEXED BY, or the VARYING index of the table.
// The reason why the SEARCH stays as written, or empty when it was written
// out.
VString WriteOutSearch(QmkExpr* search) {
  const bool all = search->Oper() == STMT_SEARCH_ALL;
  QmkExpr* table = QmkSlot(search, SearchTableSlot(search));
  QmkExpr* tableDef = table && table->Oper() == NAMED_OBJ_USE ? GetDefForUse(table) : nullptr;
  QmkExpr* entry = tableDef ? tableDef->Parent() : nullptr;
  QmkExpr* occurs = entry && entry->Oper() == DECL_DD_ENTRY ? QmkFilledSlot(entry, DD_OCCURS) : nullptr;
  QmkExpr* indices = QmkSlot(QmkSlot(occurs, DX_OCCURS__INDEXED_BY), DX_INDEXED_BY__INDICES);
  QmkExpr* times = QmkSlot(occurs, DX_OCCURS__TIMES);
  if (!occurs || !times || !indices || indices->ArgCount() == 0) return "has no table index";
  QmkExpr* index = indices->Args(0);
  // The VARYING operand: an index of the table is the one stepped, another
  // index or an integer item is stepped with it.
  QmkExpr* varying = all ? nullptr : QmkSlot(QmkFilledSlot(search, SEARCH_VARYING), EX_SEARCH_VARYING__IDENT);
  QmkExpr* varyingDef = varying && varying->Oper() == NAMED_OBJ_USE ? GetDefForUse(varying) : nullptr;
  bool varyingIsIndex = false;
  if (varying) {
    if (!varyingDef) return "varies a subscripted or unresolved operand";
    for (int i = 0; i < indices->ArgCount(); i++)
      if (indices->Args(i) == varyingDef) index = varyingDef, varyingIsIndex = true;
    if (!varyingIsIndex && !IsUseOfTableIndexItem(varying) && IsUseOfIndexDataItem(varying))
      return "varies an index data item";
  }
  QmkExpr* whens = all ? nullptr : QmkFilledSlot(search, SEARCH_WHEN);
  std::vector<QmkExpr*> phrases;
  for (int i = 0; i < (all ? 1 : whens ? whens->ArgCount() : 0); i++) {
    QmkExpr* phrase = all ? QmkFilledSlot(search, SEARCH_ALL_WHEN) : whens->Args(i);
    if (!phrase || phrase->Oper() != EX_SEARCH_WHEN_PHRASE || !QmkSlotFilled(phrase, SEARCH_WHEN_COND) ||
        !QmkSlotFilled(phrase, SEARCH_WHEN_STMTS))
      return "has a WHEN phrase without a condition or statements";
    phrases.push_back(phrase);
  }
  if (phrases.empty()) return "has no WHEN phrase";
  QmkExpr* last = nullptr;
  if (QmkExpr* depending = QmkFilledSlot(QmkFilledSlot(occurs, DX_OCCURS__DEPENDING), 0))
    last = ResetFromSrcWalker(depending->Clone());
  else if (QmkExpr* upper = QmkFilledSlot(times, QmkSlotFilled(times, 1) ? 1 : 0))
    last = ResetFromSrcWalker(upper->Clone());
  if (!last) return "has no number of occurrences";

  QmkExpr* flag = GetFscSearchWhen();
  const int count = static_cast<int>(phrases.size());
  QmkExpr* body = CreateStmtList(CreateIfStmt(new QmkExprOper(CMP_GT, ShortestNameExpr(index), last),
                                              CreateStmtList(CreateMoveIntStmt(count + 1, flag)), nullptr));
  for (int i = 0; i < count; i++) {
    QmkExpr* test = CreateIfStmt(ResetFromSrcWalker(phrases[i]->DelArg(SEARCH_WHEN_COND)),
                                 CreateStmtList(CreateMoveIntStmt(i + 1, flag)), nullptr);
    body->AddArg(CreateIfStmt(SearchWhenIs(0), CreateStmtList(test), nullptr));
  }
  QmkExpr* step = CreateStmtList(SetUpBy1(ShortestNameExpr(index)));
  if (varying && !varyingIsIndex)
    step->AddArg(IsUseOfTableIndexItem(varying) ? SetUpBy1(ShortestNameExpr(varyingDef))
                                                : CreateAddIntStmt(1, varyingDef));
  body->AddArg(CreateIfStmt(SearchWhenIs(0), step, nullptr));
  QmkExpr* atEnd = QmkFilledSlot(search, all ? SEARCH_ALL_AT_END : SEARCH_AT_END);
  QmkExpr* outcome = atEnd && QmkSlotFilled(atEnd, SEARCH_ATEND_STMTS)
                         ? ResetFromSrcWalker(atEnd->DelArg(SEARCH_ATEND_STMTS))
                         : nullptr;
  for (int i = count - 1; i >= 0; i--)
    outcome = CreateStmtList(
        CreateIfStmt(SearchWhenIs(i + 1), ResetFromSrcWalker(phrases[i]->DelArg(SEARCH_WHEN_STMTS)), outcome));
  QmkExpr* loop = CreateStmtList(CreateMoveIntStmt(0, flag));
  if (all) loop->AddArg(SetIndexTo1(index));
  loop->AddArg(CreatePerformUntil(CreateNotZeroCond(ShortestNameExpr(flag)), body));
  MergeListToList(loop, outcome);
  ReplaceWithListAndDestroyForever(search, loop);
  return VString();
}

}  // namespace

// Writes each SEARCH that steps through the item as its loop, before the
// uses are visited; a SEARCH that cannot be written out stays as written,
// with a warning, and names the item itself.
void SignConversionUpdater::WriteOutSearches() {
  std::vector<QmkExpr*> searches;
  for (QmkExpr* def : ItemAndTestedConditions())
    for (QmkLinkList::Cell* c = def->Links().First(); c; c = c->next) {
      QmkExpr* stmt = c->node ? StatementOf(c->node) : nullptr;
      if (IsSearch(stmt) && SearchStepsThrough(stmt, c->node) &&
          std::find(searches.begin(), searches.end(), stmt) == searches.end())
        searches.push_back(stmt);
    }
  for (QmkExpr* search : searches) {
    KelvoConvertingAt at(search);
    QmkExpr* table = QmkSlot(search, SearchTableSlot(search));
    QmkExpr* tableDef = table && table->Oper() == NAMED_OBJ_USE ? GetDefForUse(table) : nullptr;
    const VString tableName = tableDef ? tableDef->Image() : VString("?");
    const VString reason = WriteOutSearch(search);
    if (reason.IsEmpty()) continue;
    unsearchable_.Register(search);
    KelvoWarning(search, VFormat("SEARCH of %s, which %s, is left as written: the sign values of %s are not "
                                 "converted there",
                                 tableName.c_str(), reason.c_str(), name_.c_str()));
  }
}

}  // namespace kelvo_sign
