#include "qmk/parser/grammar/sql_support.h"

QmkExpr* QmkExecStatement(QmkGrammarAction& yyact) {
  QmkExpr* stmt = QmkBuildExecStmt(STMT_EXEC);
  // The layout behind the block's last word stands in front of END-EXEC.
  QmkTokenList& own = stmt->OwnTokens();
  QmkTokenList behind;
  behind.AppendList(own);
  QmkDistributeNow(yyact, stmt);
  // EXEC and what precedes it print in front of the subsystem word.
  QmkTokenList& head = stmt->ArgSlots(STMT_EXEC__SUBSYS)->headTokens;
  while (QmkToken* t = own.PopFront()) {
    const bool exec = t->kind == RW_EXEC;
    head.Append(t);
    if (exec) break;
  }
  own.PrependList(behind);
  return stmt;
}

void QmkExecBlockEntry(QmkGrammarAction& yyact, QmkExpr* block) {
  // A CICS block has no operation of its own among the entries: it stays as
  // it is. The block is taken from the source like any entry: the source
  // printer copies it as written.
  if (block && (block->Oper() == STMT_EXEC_SQL || block->Oper() == STMT_EXEC))
    block->SetOper(block->Oper() == STMT_EXEC_SQL ? STMT_EXEC_SQL_IN_DCL : STMT_EXEC_IN_DCL, 0, 0);
  QmkDataListItem(yyact, block);
}

QmkExpr* QmkSqlNameUse(QmkGrammarValue* ident) {
  QmkExpr* leaf = N(*ident);
  if (!leaf) return nullptr;
  QmkTokenList tokens;
  tokens.AppendList(leaf->OwnTokens());
  QmkExpr* use = new QmkNameUse(QmkLink(QmkElementForImage(ident), -1));
  use->OwnTokens().AppendList(tokens);
  return use;
}

QmkExpr* QmkSqlHostVariable(QmkGrammarAction& yyact, QmkExpr* names) {
  QmkExpr* use = names ? QmkNewNamedObjUse(names, QMK_CAT_DATA_NAME, 0) : nullptr;
  QmkExpr* ref = new QmkExprOper(SQL_HOST_VAR_REF, use);
  QmkDistributeNow(yyact, ref);
  if (use && use->ArgCount() > 0) ref->ArgSlots(0)->headTokens.AppendList(use->ArgSlots(0)->headTokens);
  return ref;
}

QmkExpr* QmkSqlProcedure(QmkExpr* name) {
  return name ? QmkNewNamedObjUse(QmkListExpr(OF_IN_LIST, name, nullptr), QMK_CAT_PROC_NAME, 0) : nullptr;
}

QmkExpr* QmkSqlComparison(const QmkGrammarValue& code, QmkExpr* left, QmkExpr* right) {
  const int op = code.IsNode() ? 0 : static_cast<int>(code.AsNumber());
  // After error recovery the operator may be lost: the operands are kept.
  if (op < SQL_OP_EQ || op > SQL_OP_LE) return QmkListExpr(SQL_OP_AND, left, right);
  return new QmkExprOper(op, left, right);
}

QmkExpr* QmkSqlValuesRow(QmkExpr* row) {
  if (!row || row->Oper() == SQL_ROW_CONSTRUCTOR) return row;
  return new QmkExprOper(SQL_ROW_CONSTRUCTOR, QmkListExpr(SQL_EXPR_LIST, row, nullptr));
}
