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

void QmkFileProcedureElement(QmkGrammarAction& yyact, QmkExpr* element) {
  QmkDistributeNow(yyact, element);
  P().ProcessNewProc(element);
  QmkGrammarValue v = element;
  QmkReduced(v);
}

void QmkFileProcedureHeader(QmkGrammarAction& yyact, int op, int category, QmkExpr* segment) {
  const bool section = op == SECTION_PROC;
  QmkGrammarValue& name = yyact.ps->valueTop[1 - yyact.length];
  QmkExpr* element = name.Node();
  QmkExpr* def = element ? P().SymTabDefine(element, category, section ? 0 : 1) : nullptr;
  QmkExpr* node =
      section ? new QmkExprOper(SECTION_PROC, def, segment, nullptr) : new QmkExprOper(PARA_PROC, def, nullptr);
  // The definition stands in for the name, so that the name's tokens go to its slot.
  name = def;
  QmkDistributeNow(yyact, node);
  // The name itself belongs to the definition; comments before it stay in the slot.
  if (def)
    if (QmkToken* word = node->ArgSlots(0)->headTokens.PopBack()) def->OwnTokens().Append(word);
  // The period goes in front of the paragraphs (the sentences).
  node->ArgSlots(section ? SECTION_PARAS : PARA_SENTENCES)->headTokens.AppendList(node->OwnTokens());
  P().ProcessNewProc(node);
  QmkGrammarValue v = node;
  QmkReduced(v);
}

void QmkFillProgram(QmkExpr* program, QmkExpr* identification, QmkExpr* environment, QmkExpr* data,
                    QmkExpr* procedure) {
  if (!program) return;
  program->SetArg(PROG_IDENT_DIV, identification);
  program->SetArg(PROG_ENVIR_DIV, environment);
  program->SetArg(PROG_DATA_DIV, data);
  program->SetArg(PROG_PROC_DIV, procedure);
}
