/*
 * Grammar actions that build ACCEPT and DISPLAY items in one shared collector, started before
 * their clauses arrive, and that handle USE statements.
 */
#include "qmk/parser/grammar/stmt_helpers.h"

#include "qmk/message.h"

void QmkStartScreenItem(int op, QmkExpr* position, QmkExpr* value) {
  // The node goes in first: SetClause fills its slots.
  QmkScreenItemCollector.SetNode(new QmkExprOper(op));
  QmkScreenItemCollector.SetClause(0, position);
  QmkScreenItemCollector.SetClause(1, value);
}

void QmkScreenClause(QmkGrammarAction& yyact, int slot, QmkExpr* clause) {
  QmkStoreClause(yyact, QmkScreenItemCollector, slot, clause);
}

void QmkCheckUsePlacement(const char* warning) {
  if (!P().inDeclaratives) QmkParserImpl::ParserError(MSG_WARN, warning);
}

QmkExpr* QmkAnyCategoryUse(QmkExpr* target) {
  // Changed in place; the operation test guards the cast, and null passes through.
  if (target && target->Oper() == NAMED_OBJ_USE) static_cast<QmkNamedObjUse*>(target)->category = QMK_CAT_UNKNOWN;
  return target;
}
