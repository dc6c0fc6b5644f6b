#include "qmk/parser/grammar/grammar_support.h"

void QmkDistributeNow(QmkGrammarAction& yyact, QmkExpr* node) {
  QmkParserState* ps = yyact.ps;
  const int n = yyact.length;
  QmkTokenList** rhs = ps->posnTop + 1 - n;
  P().RdcPosn(&ps->redPosn, rhs, ps->valueTop + 1 - n, n, ps->Depth(), 0, nullptr, QmkGrammarValue(node));
  for (int i = 0; i < n; i++) {
    if (QmkTokenList* p = rhs[i]) {
      rhs[i] = nullptr;
      P().QmkDiscardPosn(p, QMK_DISCARD_POPPED);
    }
  }
  yyact.distribute = false;
}

void QmkPassFirstPosn(QmkGrammarAction& yyact) {
  QmkParserState* ps = yyact.ps;
  QmkTokenList** first = ps->posnTop + 1 - yyact.length;
  ps->redPosn = *first;
  *first = nullptr;
  yyact.distribute = false;
}

QmkExpr* QmkErrorRule(QmkGrammarAction& /*yyact*/) {
  QmkExpr* node = P().GenErrNode();
  P().QmkParserSkipPosn = 1;
  return node;
}

void QmkReduced(QmkGrammarValue& value) {
  QmkExpr* node = value.Node();
  if (!node || !P().reductionHook) return;
  P().reductionHook(&node);
  value = node;
}

QmkSymTabElt* QmkElementForImage(QmkGrammarValue* leaf) {
  QmkExpr* node = leaf->Node();
  if (!node) return nullptr;
  QmkSymTabElt* element = QmkSymTabFindOrAdd(P().currentSymTab, node->Image());
  QmkClearStackValue(leaf);
  return element;
}

QmkSymTabElt* QmkProgramNameForImage(QmkGrammarValue* leaf) {
  QmkExpr* node = leaf->Node();
  if (!node) return nullptr;
  QmkSymTabElt* element = P().FindNameInProg(node->Image());
  QmkClearStackValue(leaf);
  return element;
}
