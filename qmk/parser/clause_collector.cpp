#include "qmk/parser/clause_collector.h"

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/oper_catalogue.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/refused_text.h"

QmkClauseCollector QmkConfigSectionCollector;
QmkClauseCollector QmkSpecialNamesCollector;
QmkClauseCollector QmkSubClauseCollector;
QmkClauseCollector QmkFileControlCollector;
QmkClauseCollector QmkFileDescCollector;
QmkClauseCollector QmkDataEntryCollector;
QmkClauseCollector QmkReportDescCollector;
QmkClauseCollector QmkScreenItemCollector;

QmkClauseCollector::~QmkClauseCollector() { Clear(); }

void QmkClauseCollector::ForgetSink() {
  if (QmkActiveParser && QmkActiveParser->errTokenSink == &tokens_) QmkActiveParser->errTokenSink = nullptr;
}

void QmkClauseCollector::Clear() {
  ForgetSink();
  delete node_;
  node_ = nullptr;
  count_ = 0;
  tokens_.Clear();
}

void QmkClauseCollector::SetNode(QmkExpr* node) {
  delete node_;
  node_ = node;
  count_ = 0;
}

QmkExpr* QmkClauseCollector::TakeNode() {
  ForgetSink();
  QmkExpr* node = node_;
  if (node) node->OwnTokens().AppendList(tokens_);
  node_ = nullptr;
  count_ = 0;
  return node;
}

void QmkClauseCollector::SetClause(int slot, QmkExpr* clause) {
  if (!clause) return;
  if (!node_) {
    // No construct is open (its head was lost to error recovery): the
    // clause's text goes to the error node like anything else discarded.
    if (QmkActiveParser) QmkActiveParser->QmkDiscardValue(clause, QMK_DISCARD_POPPED);
    return;
  }
  QmkExpr* old = node_->Args(slot);
  if (old && !old->IsNull() && clause->Oper() == STMT__SYNTAX_ERROR) {
    // The error node of a syntax error shares its slot with the construct's
    // COPY markers (the copybook that brings the refused clause) and the
    // error nodes in front of it: it joins them, in source order.
    SetMarker(slot, clause);
    return;
  }
  if (old && !old->IsNull()) {
    QmkParserImpl::ParserError(
        MSG_ERR, QmkSrcPosnBegWalker(clause),
        VFormat("Clause %s is set more than once. Ignoring second instance.",
                QmkArgSlotName(node_->Oper(), slot).c_str()));
    Refuse(clause);
    return;
  }
  // What was taken from an ignored clause stood in front of this one.
  clause->HeadTokens().PrependList(tokens_);
  delete node_->DelArg(slot, -1, 1);
  node_->SetArg(slot, clause, count_, 0);
  count_++;
}

namespace {

// A token that stands for a word of the source: no comment, separator,
// preserved layout, COPY or REPLACE marker or end of file.
bool IsWordToken(int kind) {
  return !(kind == CM_COMMENT || kind == CM_PERSISTENT || QmkToken::IsSeparatorKind(kind) || kind == PRESERVED_SPACE ||
           kind == PRESERVED_STRING || kind == SEP_EOF || (kind >= SEP_UNINLINED_COPY && kind <= SEP_REPLACE));
}

void FlagWords(QmkTokenList& tokens, bool errorLeaf) {
  for (QmkToken* t : tokens)
    if (IsWordToken(t->kind) || (errorLeaf && t->kind == PRESERVED_STRING)) {
      t->refused = 1;
      QmkRefusedTextMarks++;
    }
}

}  // namespace

void QmkFlagRefusedWords(QmkExpr* clause) {
  QmkWalk(clause, nullptr, "FlagRefusedWords", nullptr, nullptr,
          [](QmkTokenList& tokens, QmkExpr* node, QmkExpr*, void*) {
            FlagWords(tokens, node->Oper() == TOKEN_STRING && &tokens == &node->OwnTokens());
            return int(QMK_WALK_CONTINUE);
          });
}

void QmkFlagRefusedWords(QmkTokenList& tokens) { FlagWords(tokens, false); }

void QmkClauseCollector::TakeWaitingTokens(QmkTokenList& out) {
  ForgetSink();
  out.AppendList(tokens_);
}

void QmkClauseCollector::Refuse(QmkExpr* clause) {
  QmkFlagRefusedWords(clause);
  QmkGatherTokensWalker(clause, tokens_);
  if (QmkActiveParser && QmkIsInSubtree(clause, QmkActiveParser->errNode)) {
    // What the recovery still discards joins the clause's tokens.
    QmkActiveParser->errNode = nullptr;
    QmkActiveParser->errTokenSink = &tokens_;
  }
  delete clause;
}

void QmkClauseCollector::AddToList(int slot, int listOp, QmkExpr* clause) {
  if (!clause) return;
  if (!node_) {
    if (QmkActiveParser) QmkActiveParser->QmkDiscardValue(clause, QMK_DISCARD_POPPED);
    return;
  }
  clause->HeadTokens().PrependList(tokens_);
  node_->SetArgToList(slot, listOp, clause);
  clause->SetMySlotValue(static_cast<int16_t>(count_));
  count_++;
}

void QmkClauseCollector::SetMarker(int slot, QmkExpr* marker) {
  QmkExpr* old = marker && node_ ? node_->Args(slot) : nullptr;
  if (!old || old->IsNull()) {
    SetClause(slot, marker);
    return;
  }
  if (old->Oper() != STMT_LIST) {
    QmkArgSlot* held = node_->ArgSlots(slot);
    const int16_t number = held->Value();
    old->HeadTokens().PrependList(held->headTokens);
    node_->DelArg(slot, 0, 0);
    node_->SetArgToList(slot, STMT_LIST, old);
    old->SetMySlotValue(number);
  }
  AddToList(slot, STMT_LIST, marker);
}

void QmkClearClauseCollectors() {
  for (QmkClauseCollector* c : {&QmkConfigSectionCollector, &QmkSpecialNamesCollector, &QmkSubClauseCollector,
                                &QmkFileControlCollector, &QmkFileDescCollector, &QmkDataEntryCollector,
                                &QmkReportDescCollector, &QmkScreenItemCollector})
    c->Clear();
  QmkCicsCommandCollector.Clear();
}
