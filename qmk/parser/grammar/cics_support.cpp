#include "qmk/parser/grammar/cics_support.h"

#include "qmk/keyword.h"

QmkExpr* QmkCicsHead(int op, QmkGrammarValue* placeholder) {
  QmkExpr* node = new QmkExprOper(op);
  node->SetArg(0, N(*placeholder), -1, 0);
  return node;
}

QmkExpr* QmkCicsOptionHead(int op, QmkGrammarValue* placeholder) {
  QmkClearStackValue(placeholder);
  return new QmkExprOper(op);
}

void QmkCicsStartCommand(QmkGrammarValue* head) {
  QmkCicsCommandCollector.SetNode(N(*head));
  *head = QmkGrammarValue();
}

QmkExpr* QmkCicsTakeCommand(QmkGrammarAction& yyact) {
  // The words of options refused behind the last one placed stay at the end
  // of the command, where they were written; the command's words go to
  // slot 0.
  QmkTokenList refused;
  QmkCicsCommandCollector.TakeWaitingTokens(refused);
  QmkExpr* command = QmkCicsCommandCollector.TakeNode();
  QmkDistributeNow(yyact, command);
  if (command && command->ArgCount() > 0) command->ArgSlots(0)->headTokens.AppendList(command->OwnTokens());
  if (command) command->OwnTokens().AppendList(refused);
  return command;
}

void QmkCicsOption(QmkGrammarAction& yyact, const QmkGrammarValue& code, QmkExpr* argument) {
  const int op = code.IsNode() ? 0 : static_cast<int>(code.AsNumber());
  if (op < CS_CL_ABCODE || op > CS_CL_YYYYMMDD) {
    // The keyword's value was lost (to a failed trial): the text stays.
    QmkCicsCommandCollector.KeepTokensOf(argument);
    QmkDistributeNow(yyact, nullptr);
    return;
  }
  QmkExpr* option = new QmkExprOper(op);
  if (argument) option->SetArg(0, argument);
  QmkDistributeNow(yyact, option);
  QmkCicsCommandCollector.AddCicsOption(option);
}

void QmkCicsOptionError(QmkGrammarAction& yyact) { QmkCicsCommandCollector.KeepTokensOf(QmkErrorRule(yyact)); }

QmkExpr* QmkCicsListCommand(int op, QmkGrammarValue* placeholder, QmkGrammarValue* list) {
  QmkCicsCommandCollector.SetNode(new QmkExprOper(op));
  QmkCicsCommandCollector.SetClause(0, N(*placeholder));
  QmkCicsCommandCollector.SetClause(1, N(*list) ? N(*list) : new QmkNullExpr);
  return QmkCicsCommandCollector.TakeNode();
}

QmkExpr* QmkCicsWord(int token) { return new QmkCharString(QmkCicsKeywordTexts[token - QMK_FIRST_CICS_KEYWORD]); }

QmkExpr* QmkCicsUserWord(const QmkGrammarValue& word) {
  const QmkSymTabElt* element = E(word);
  return element ? new QmkCharString(element->name) : nullptr;
}

void QmkCicsSwitches(int on) {
  P().lexer.reservedWords = on;
  P().nameLookup = on;
}
