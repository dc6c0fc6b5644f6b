// COPY and REPLACE: the statements that bring in copybooks (COPY, EXEC SQL
// INCLUDE, -INC) and the replacement of text by the phrases of COPY
// REPLACING and REPLACE.
//
// A statement is read word by word, kept as a tree node with all its tokens
// (so that the printers can write it back as it was) and handed up as one
// marker unit; the grammar's token supplier takes the node from the pending
// field when the marker arrives. A REPLACE statement's phrases replace those
// of the one before it; the phrases of a COPY ... REPLACING belong to the
// input level of its copybook and end with it.
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "qmk/parser/lexer.h"
#include "qmk/process.h"

namespace {

bool IsWord(const QmkTokenHolder* h, const char* word) {
  return h->token->kind == TK_CHAR_STRING && h->token->text == word;
}
bool IsNameUnit(const QmkTokenHolder* h) { return h->token->kind == TK_CHAR_STRING || h->token->kind == TK_NONNUM_LIT; }
// Units that no statement takes in: the end of a file and the -INC marker.
// A statement that meets one is dropped and the unit is read again.
bool IsStopUnit(const QmkTokenHolder* h) { return h->token->kind == SEP_EOF || h->token->kind == SEP_COPY_INC; }

bool SameToken(const QmkToken* a, const QmkToken* b) {
  return a->kind == b->kind && a->text.length == b->text.length &&
         std::memcmp(a->text.c_str(), b->text.c_str(), a->text.length) == 0;
}

void ClearText(QmkTokenHolder** text) {
  for (int i = 0; i < QmkLexer::kTextCapacity && text[i]; i++) {
    delete text[i];
    text[i] = nullptr;
  }
}

// The last comma or semicolon of the holder's preceding list as a holder of
// its own (with the tokens in front of it as its list), or null.
QmkTokenHolder* TakeLastSeparator(QmkTokenHolder* h) {
  int last = -1;
  int i = 0;
  for (const QmkToken* t : h->list) {
    if (t->kind == SEP_COMMA || t->kind == SEP_SEMI) last = i;
    i++;
  }
  if (last < 0) return nullptr;
  QmkTokenHolder* sep = new QmkTokenHolder();
  for (i = 0; i < last; i++) sep->list.Append(h->list.PopFront());
  sep->token = h->list.PopFront();
  return sep;
}

}  // namespace

// ---------------------------------------------------------------------------
// State

int QmkLexer::PhraseTable::Count() const {
  int n = 0;
  while (n < kMaxPhrases && from[n][0]) n++;
  return n;
}

void QmkLexer::PhraseTable::Clear() {
  for (int i = 0; i < kMaxPhrases; i++) {
    ClearText(from[i]);
    ClearText(to[i]);
  }
}

int QmkLexer::PhraseCount() const {
  int n = 0;
  for (int c = 0; c < chainCount_; c++) n += chain_[c]->Count();
  return n;
}

void QmkLexer::ClearReplacing() {
  replace_.Clear();
  for (PhraseTable* t : copyPhrases_)
    if (t) t->Clear();
  for (int i = 0; i < pendingWordCount_; i++) delete pendingWords_[i];
  pendingWordCount_ = 0;
  UpdateReplacement();
}

QmkLexer::PhraseTable& QmkLexer::CopyPhrasesBeingRead() {
  PhraseTable*& table = copyPhrases_[inputLevel_ + 1];
  if (!table) table = new PhraseTable;
  table->Clear();
  return *table;
}

void QmkLexer::ClearCopyPhrases(int level) {
  if (level < 0 || level > kMaxInputLevels + 1 || !copyPhrases_[level]) return;
  PhraseTable& table = *copyPhrases_[level];
  if (table.IsEmpty()) return;
  if (traceFlags & TRACE_REPLACE) *QmkTraceStream << "##Phrases of copybook level " << level << " end\n";
  table.Clear();
  UpdateReplacement();
}

void QmkLexer::UpdateReplacement() {
  chainCount_ = 0;
  for (int level = inputLevel_; level >= 2; level--)
    if (const PhraseTable* t = copyPhrases_[level]; t && !t->IsEmpty()) chain_[chainCount_++] = t;
  if (!replace_.IsEmpty()) chain_[chainCount_++] = &replace_;
  replacementActive = chainCount_ > 0;
  // A phrase in effect whose from-text is a comma or semicolon alone makes
  // that separator a word.
  loneCommaPhrase = 0;
  loneSemicolonPhrase = 0;
  for (int c = 0; c < chainCount_; c++) {
    const PhraseTable& t = *chain_[c];
    for (int i = 0; i < kMaxPhrases && t.from[i][0]; i++) {
      if (t.from[i][1]) continue;
      if (t.from[i][0]->token->kind == SEP_COMMA) loneCommaPhrase = 1;
      if (t.from[i][0]->token->kind == SEP_SEMI) loneSemicolonPhrase = 1;
    }
  }
}

void QmkLexer::SetPending(QmkExpr*& field, QmkExpr* node) {
  // A node still pending was never taken (its marker went into an EXEC body
  // that is not parsed): nobody else refers to it.
  if (field && field != node) delete field;
  field = node;
}

void QmkLexer::DeletePendingNodes() {
  delete pendingCopy;
  delete pendingInclude;
  delete pendingInc;
  delete pendingReplace;
  // An end-of-copybook node that the grammar did not take (the parse ended
  // first, or its token went into an EXEC body).
  delete pendingCopyEnd;
  pendingCopy = pendingInclude = pendingInc = pendingReplace = pendingCopyEnd = nullptr;
}

void QmkLexer::DumpReplacingText(const char* label, QmkTokenHolder* const* text, std::ostream& os) const {
  os << label << '\n';
  for (int i = 0; i < kTextCapacity && text[i]; i++) {
    QmkTokenPrintWithList(os, text[i]);
    os << '\n';
  }
}

// ---------------------------------------------------------------------------
// Replacement

void QmkLexer::UngetRpldTextWord(QmkTokenHolder* holder) {
  if (queueRead_ > 0)
    queue_[--queueRead_] = holder;
  else
    queue_.insert(queue_.begin(), holder);
  if (traceFlags & TRACE_WORDS) Trace("UngetRpldTextWord: ", holder);
}

QmkTokenHolder* QmkLexer::TakeQueued() {
  QmkTokenHolder* h = queue_[queueRead_++];
  if (queueRead_ == queue_.size()) {
    queue_.clear();
    queueRead_ = 0;
  }
  return h;
}

QmkTokenHolder* QmkLexer::WithCarried(QmkTokenHolder* holder) {
  if (!carried_.IsEmpty()) holder->list.PrependList(carried_);
  return holder;
}

// Moves the tokens of a preceding list into the queue: every comment is
// gathered, every other token becomes a unit of its own with the comments
// gathered before it. dropPositions clears their ranges (copies of to-text).
void QmkLexer::QueueSplit(QmkTokenHolder* holder, QmkTokenList& gathered, int dropPositions) {
  while (QmkToken* t = holder->list.PopFront()) {
    if (dropPositions) t->range = QmkTxtPosnRange();
    if (t->kind == CM_COMMENT) {
      gathered.Append(t);
      continue;
    }
    QmkTokenHolder* unit = new QmkTokenHolder(t);
    unit->list.AppendList(gathered);
    queue_.push_back(unit);
  }
}

int QmkLexer::MatchInTable(const PhraseTable& table) {
  // The phrases still matching the words read so far.
  bool candidates[kMaxPhrases];
  for (bool& c : candidates) c = true;
  for (int n = 0;; n++) {
    if (n == pendingWordCount_) pendingWords_[pendingWordCount_++] = GetSpaceCollapsedRawTextWord();
    const QmkToken* w = pendingWords_[n]->token;
    bool partial = false;
    for (int i = 0; i < kMaxPhrases && table.from[i][0]; i++) {
      if (!candidates[i]) continue;
      if (!SameToken(w, table.from[i][n]->token)) {
        candidates[i] = false;
        continue;
      }
      // Completed by this word: the fewest words win, then table order.
      if (!table.from[i][n + 1]) return i;
      partial = true;
    }
    if (!partial) return -1;
  }
}

QmkTokenHolder* QmkLexer::MatchReplacing() {
  for (;;) {
    // The tables in effect are tried innermost first: at a word, the first
    // table with a phrase that matches there replaces.
    // The words of a COPY statement are read as written.
    int matched = -1;
    const PhraseTable* table = nullptr;
    for (int c = 0; c < chainCount_ && matched < 0 && !copyStatementWords_; c++) {
      matched = MatchInTable(*chain_[c]);
      if (matched >= 0) table = chain_[c];
    }
    if (pendingWordCount_ == 0) pendingWords_[pendingWordCount_++] = GetSpaceCollapsedRawTextWord();
    int count = pendingWordCount_;
    pendingWordCount_ = 0;
    QmkTokenList gathered;

    if (matched < 0) {
      // No phrase: matching restarts at the second word, and the first goes
      // on with its separators as units of their own.
      for (int j = count - 1; j >= 1; j--) UnGetSpaceCollapsedRawTextWord(pendingWords_[j]);
      QmkTokenHolder* first = pendingWords_[0];
      QueueSplit(first, gathered, 0);
      first->list.AppendList(gathered);
      queue_.push_back(first);
      return TakeQueued();
    }
    // Words read ahead for another table's longer phrases are read again.
    int length = 0;
    while (length < kTextCapacity && table->from[matched][length]) length++;
    for (int j = count - 1; j >= length; j--) UnGetSpaceCollapsedRawTextWord(pendingWords_[j]);
    count = length;
    // The tokens of every replacement are marked with what made it.
    const uint8_t phrasesFrom = table == &replace_ ? QmkToken::kByReplace : QmkToken::kByCopyReplacing;
    if (phrasesFrom == QmkToken::kByCopyReplacing) copyReplacements++;

    QmkTokenHolder* const* to = table->to[matched];
    if (traceFlags & TRACE_REPLACE) {
      DumpReplacingText("**Match_FR:", table->from[matched], *QmkTraceStream);
      DumpReplacingText("**Match_TO:", to, *QmkTraceStream);
      *QmkTraceStream << "**\n";
    }
    QmkTokenHolder* first = pendingWords_[0];
    const QmkTxtPosn begin = first->token->range.begin;
    const QmkTxtPosn end = pendingWords_[count - 1]->token->range.end;
    QueueSplit(first, gathered, 0);
    // Comments between the matched words are kept in front of the
    // replacement; their blanks and separators go with the words. They lie
    // inside the replaced text: marked, and without their places (the first
    // token of the replacement spans them), so that the source printer does
    // not write them twice.
    for (int j = 1; j < count; j++) {
      pendingWords_[j]->list.RemoveIf([](const QmkToken* t) { return t->kind != CM_COMMENT; });
      for (QmkToken* t = pendingWords_[j]->list.First(); t; t = QmkTokenList::Next(t)) {
        t->replaced = phrasesFrom;
        t->range = QmkTxtPosnRange();
      }
      gathered.AppendList(pendingWords_[j]->list);
    }
    int n = 0;
    while (n < kTextCapacity && to[n]) n++;
    // The tokens of the to-text, and the separators between them, are
    // marked as replacement text. The first one stands for the whole text
    // replaced: it spans it, so that the source printer copies that text
    // once where it is to be written as written; the last one ends where the
    // text ended; the others have no place in the source.
    for (int k = 0; k < n; k++) {
      const QmkToken* src = to[k]->token;
      QmkToken* copy = new QmkToken(src->kind, src->text);
      copy->replaced = phrasesFrom;
      if (k == 0) copy->range = QmkTxtPosnRange(begin, end);
      if (k == n - 1) copy->range.end = end;
      QmkTokenHolder* unit = new QmkTokenHolder(copy);
      QmkTokenHolder preceding;
      preceding.list = QmkTokenList(to[k]->list);
      // Separators in front of the first word separate nothing of the text.
      if (k == 0) preceding.list.RemoveSeparators();
      for (QmkToken* t = preceding.list.First(); t; t = QmkTokenList::Next(t)) t->replaced = phrasesFrom;
      QueueSplit(&preceding, gathered, 1);
      unit->list.AppendList(gathered);
      queue_.push_back(unit);
    }
    // An empty to-text: a blank marked as replacement text spans the text
    // replaced, so that the source printer still copies it where the
    // statement is written (the words vanish only from the tree).
    if (n == 0) {
      QmkToken* blank = new QmkToken(SEP_SPACE, VString(" "), QmkTxtPosnRange(begin, end));
      blank->replaced = phrasesFrom;
      QmkTokenHolder* unit = new QmkTokenHolder(blank);
      unit->list.AppendList(gathered);
      queue_.push_back(unit);
    }
    for (int j = 0; j < count; j++) delete pendingWords_[j];
    // Comments left (an empty to-text) go in front of the next unit.
    carried_.AppendList(gathered);
    if (queueRead_ < queue_.size()) return TakeQueued();
  }
}

QmkTokenHolder* QmkLexer::GetRpldTextWord() {
  QmkTokenHolder* h;
  if (queueRead_ < queue_.size())
    h = TakeQueued();
  else if (!replacementActive)
    h = GetRawTextWord();
  else
    h = MatchReplacing();
  WithCarried(h);
  if (traceFlags & TRACE_WORDS) Trace("GetRpldTextWord: ", h);
  return h;
}

// ---------------------------------------------------------------------------
// Statement words and REPLACING operands

QmkTokenHolder* QmkLexer::GetCopyStmtWord(int checkCopy) {
  QmkTokenList pending;
  for (;;) {
    QmkTokenHolder* h = GetRpldTextWord();
    const int k = h->token->kind;
    if (k == SEP_SPACE || k == SEP_COMMA || k == SEP_SEMI) {
      pending.AppendAndDelete(h);
      continue;
    }
    if (checkCopy && IsWord(h, "COPY")) {
      Message(MSG_ERR, &h->token->range.begin, "COPY statement embedded within a COPY statement. Ignored.");
      pending.TakeAndDelete(h);
      continue;
    }
    h->list.PrependList(pending);
    return h;
  }
}

void QmkLexer::StoreReplacingToken(QmkTokenHolder** text, int* count, QmkTokenHolder* holder, QmkExpr** node) {
  if (*count + 2 >= kTextCapacity) {
    Message(MSG_ERR, &holder->token->range.begin, "Too many tokens in COPY REPLACING pseudo-text.");
    (*count)--;
    delete text[*count];
  }
  text[(*count)++] = holder;
  QmkExpr* leaf = new QmkCharString(QmkTokenText(holder->token));
  QmkTokenList copy(holder->list);
  leaf->OwnTokens().AppendList(copy);
  leaf->OwnTokens().Append(holder->token->Copy());
  *node = QmkListExpr(COPY_TOKEN_LIST, *node, leaf);
}

QmkTokenHolder* QmkLexer::ReadReplacingOperand(QmkTokenHolder* first, QmkTokenHolder** text, QmkExpr** node) {
  int count = 0;
  QmkExpr* list = nullptr;
  QmkTokenHolder* next;
  if (first->token->kind == SEP_EQEQ) {
    QmkTokenHolder* w;
    for (;;) {
      w = GetCopyStmtWord();
      if (w->token->kind == SEP_EQEQ || IsStopUnit(w)) break;
      StoreReplacingToken(text, &count, w, &list);
    }
    // An empty from-text with a comma or semicolon between its delimiters
    // replaces that separator.
    if (count == 0 && separatorSlot_ && w->token->kind == SEP_EQEQ)
      if (QmkTokenHolder* sep = TakeLastSeparator(w)) StoreReplacingToken(text, &count, sep, &list);
    QmkExpr* eqeqs = new QmkExprOper(COPY_EQEQS);
    eqeqs->ArgSlots(COPY_EQEQS__TOKENS)->headTokens.AppendAndDelete(first);
    if (list) eqeqs->SetArg(COPY_EQEQS__TOKENS, list);
    *node = eqeqs;
    if (w->token->kind != SEP_EQEQ) {
      next = w;  // the pseudo-text is not closed: the caller reports what follows
    } else {
      eqeqs->OwnTokens().AppendAndDelete(w);
      next = GetCopyStmtWord();
    }
  } else if (IsStopUnit(first)) {
    next = first;
    *node = nullptr;
  } else {
    StoreReplacingToken(text, &count, first, &list);
    next = GetCopyStmtWord();
    while (IsWord(next, "OF") || IsWord(next, "IN")) {
      StoreReplacingToken(text, &count, next, &list);
      next = GetCopyStmtWord();
      if (IsStopUnit(next)) break;
      StoreReplacingToken(text, &count, next, &list);
      next = GetCopyStmtWord();
    }
    if (next->token->kind == SEP_LEFT_PAR) {
      for (;;) {
        const bool close = next->token->kind == SEP_RIGHT_PAR;
        StoreReplacingToken(text, &count, next, &list);
        next = GetCopyStmtWord();
        if (close || IsStopUnit(next)) break;
      }
    }
    *node = list;
  }
  text[count] = nullptr;
  return next;
}

// Reads the phrases of a COPY REPLACING (isCopy) or REPLACE statement into
// the table and into the list in slot 0 of holder, from the unit *after on,
// until a phrase is followed by a period. 0 with *after the period, or 1
// after a reported error with *after the offending unit.
int QmkLexer::ReadPhrases(PhraseTable& table, QmkExpr* holder, int isCopy, QmkTokenHolder** after) {
  QmkTokenHolder* u = *after;
  for (int phrase = 0;; phrase++) {
    int i = phrase;
    if (phrase >= kMaxPhrases) {
      Message(MSG_ERR, &u->token->range.begin,
              isCopy ? "Too many REPLACING phrases. Ignored" : "Too many REPLACE phrases. Ignored");
      i = kMaxPhrases - 1;
      ClearText(table.from[i]);
      ClearText(table.to[i]);
    }
    const QmkTxtPosn at = u->token->range.begin;
    QmkExpr* from = nullptr;
    separatorSlot_ = isCopy;
    QmkTokenHolder* next = ReadReplacingOperand(u, table.from[i], &from);
    separatorSlot_ = 0;
    if (!table.from[i][0]) {
      Message(MSG_ERR, &at,
              isCopy ? "The text after REPLACING keyword cannot be empty" : "The text after REPLACE keyword cannot be empty");
      if (from) QmkGatherTokensWalker(from, holder->OwnTokens());
      delete from;
      *after = next;
      return 1;
    }
    QmkToken* lone = table.from[i][0]->token;
    if (!table.from[i][1] && lone->kind == TK_CHAR_STRING && (lone->text == "," || lone->text == ";")) {
      lone->kind = static_cast<int16_t>(lone->text == "," ? SEP_COMMA : SEP_SEMI);
      lone->text = VString();
    }
    if (!IsWord(next, "BY")) {
      Message(MSG_ERR, &next->token->range.begin,
              isCopy ? "We expect word BY after text-1 in COPY statement" : "We expect word BY after text-1 in REPLACE statement");
      // (The statement is dropped: the operand's tokens go with its text.)
      if (from) QmkGatherTokensWalker(from, holder->OwnTokens());
      delete from;
      *after = next;
      return 1;
    }
    QmkExpr* by = new QmkExprOper(COPY_REPLACING_BY);
    by->SetArg(AX_REPLBY_FROM, from);
    by->ArgSlots(AX_REPLBY_TO)->headTokens.AppendAndDelete(next);
    QmkExpr* to = nullptr;
    next = ReadReplacingOperand(GetCopyStmtWord(), table.to[i], &to);
    by->SetArg(AX_REPLBY_TO, to);
    holder->SetArgToList(0, COPY_REPLACING_LIST, by);
    if (traceFlags & TRACE_REPLACE) {
      *QmkTraceStream << "##Repl phrase # " << phrase << '\n';
      DumpReplacingText("####FR:", table.from[i], *QmkTraceStream);
      DumpReplacingText("####TO:", table.to[i], *QmkTraceStream);
      *QmkTraceStream << "##\n";
    }
    if (next->token->kind == SEP_DOT) {
      *after = next;
      return 0;
    }
    u = next;
  }
}

// ---------------------------------------------------------------------------
// Statements

void QmkPreserveText(QmkTokenList& text) {
  for (QmkToken* t : text)
    if (t->kind != CM_COMMENT && t->kind != CM_PERSISTENT)
      t->kind = static_cast<int16_t>(t->IsSeparator() ? PRESERVED_SPACE : PRESERVED_STRING);
}

void QmkPreserveStatementText(QmkTokenList& text, int op) {
  const bool replace = op == STMT_REPLACE || op == STMT_REPLACE_OFF;
  // The words of a REPLACE statement keep their texts (the source printer
  // may write the statement as a comment).
  if (replace)
    for (QmkToken* t : text)
      if (t->kind != CM_COMMENT && t->kind != CM_PERSISTENT && !t->IsSeparator() && t->text.IsEmpty())
        t->text = QmkTokenText(t);
  QmkPreserveText(text);
  if (!replace) return;
  QmkToken* first = nullptr;
  QmkToken* last = nullptr;
  for (QmkToken* t : text) {
    if (t->kind != PRESERVED_STRING) continue;
    if (!first) first = t;
    last = t;
  }
  if (!first || first == last) return;
  first->keptReplace = op == STMT_REPLACE ? QmkToken::kKeptReplace : QmkToken::kKeptReplaceOff;
  last->keptReplace = QmkToken::kKeptReplaceEnd;
}

QmkTokenHolder* QmkLexer::DropStatement(QmkExpr* node, QmkTokenHolder* offending, QmkTokenHolder* more) {
  // The statement is no node of the tree; its words and comments go on in
  // front of the next unit, the words as preserved text, so that the source
  // printer copies them where they stood (the template print leaves them
  // out). Blanks between them are layout.
  QmkTokenList text;
  QmkGatherTokensWalker(node, text);
  delete node;
  for (QmkTokenHolder* h : {more, offending}) {
    if (!h) continue;
    if (h == offending && IsStopUnit(h)) {
      UngetRpldTextWord(h);  // read again, so that the file ends or the -INC is taken
      continue;
    }
    text.AppendAndDelete(h);
  }
  text.RemoveIf([](const QmkToken* t) {
    const bool comment = t->kind == CM_COMMENT || t->kind == CM_PERSISTENT;
    return t->IsSeparator() || (!comment && !t->range.begin.IsSet());
  });
  for (QmkToken* t : text)
    if (t->kind != CM_COMMENT && t->kind != CM_PERSISTENT && t->text.IsEmpty()) t->text = QmkTokenText(t);
  QmkPreserveText(text);
  carried_.AppendList(text);
  return nullptr;
}

// Opens the copybook a statement names. Opened: the node becomes the
// operation of an opened copybook, with the path found and the nesting
// level; its REPLACING phrases, when it has some, are in effect while it is
// read. Not opened (reported by PushInput): its phrases are dropped.
int QmkLexer::OpenStatementCopybook(QmkExpr* node, const VString& name, int endKind, int openedOp,
                                    const QmkTxtPosn& at) {
  VString found;
  if (!PushInput(name.c_str(), endKind, &found, &at)) {
    ClearCopyPhrases(inputLevel_ + 1);
    return 0;
  }
  UpdateReplacement();
  node->SetOper(openedOp, 0, 0);
  node->SetArg(AX_COPY_REAL_FILE, new QmkCharString(found));
  node->SetArg(AX_COPY_LEVEL, new QmkIntNumConst(inputLevel_ - 1));
  return 1;
}

// The words of a COPY statement are not replaced by the replacement in effect
// where it stands (a REPLACE statement's, an enclosing copybook's): COPY
// statements are read before replacement is applied, so that a copybook is
// copied under its own name and with its own phrases as written.
QmkTokenHolder* QmkLexer::CopyStatement(QmkTokenHolder* copyWord) {
  copyStatementWords_ = 1;
  QmkTokenHolder* marker = ReadCopyStatement(copyWord);
  copyStatementWords_ = 0;
  return marker;
}

QmkTokenHolder* QmkLexer::ReadCopyStatement(QmkTokenHolder* copyWord) {
  QmkExpr* node = new QmkExprOper(STMT_UNINLINED_COPY);
  node->SetOriginState(1);
  copyWord->token->kind = TK_COPY;
  const QmkTxtPosn begin = copyWord->token->range.begin;
  node->ArgSlots(AX_COPY_FILE)->headTokens.AppendAndDelete(copyWord);

  QmkTokenHolder* u = GetCopyStmtWord();
  if (!IsNameUnit(u)) {
    Message(MSG_ERR, &u->token->range.begin, "We expect file name after COPY word. Ignored");
    return DropStatement(node, u);
  }
  const QmkTxtPosn nameAt = u->token->range.begin;
  const VString textName = u->token->kind == TK_NONNUM_LIT
                               ? QmkNonnumLiteralValue(nullptr, u->token->text, nameAt, messageCallback)
                               : u->token->text;
  VString searchName = textName;
  QmkExpr* names = new QmkExprOper(OF_IN_LIST, NewCopyNameNode(u));
  node->SetArg(AX_COPY_FILE, names);

  u = GetCopyStmtWord();
  if (IsWord(u, "OF") || IsWord(u, "IN")) {
    QmkTokenHolder* of = u;
    u = GetCopyStmtWord();
    if (!IsNameUnit(u)) {
      Message(MSG_ERR, &u->token->range.begin, "Expect library name after OF/IN word in COPY statement");
      return DropStatement(node, u, of);
    }
    // The library names an environment variable that holds a directory.
    const QmkTxtPosn libAt = u->token->range.begin;
    const VString library = u->token->kind == TK_NONNUM_LIT
                                ? QmkNonnumLiteralValue(nullptr, u->token->text, libAt, messageCallback)
                                : u->token->text;
    if (const char* dir = std::getenv(library.c_str()))
      searchName = VString(dir) + "/" + textName;
    else
      Message(MSG_WARN, &libAt,
              VFormat("Environment variable '%s' is not defined, so library name is ignored", library.c_str()));
    names->AddArg(NewCopyNameNode(u));
    names->ArgSlots(names->ArgCount() - 1)->headTokens.AppendAndDelete(of);
    u = GetCopyStmtWord();
  }
  if (IsWord(u, "SUPPRESS")) {
    node->ArgSlots(AX_COPY_REPLACING)->headTokens.AppendAndDelete(u);
    u = GetCopyStmtWord();
  }
  if (IsWord(u, "REPLACING")) {
    QmkExpr* replacing = new QmkExprOper(COPY_REPLACING);
    node->SetArg(AX_COPY_REPLACING, replacing);
    node->ArgSlots(AX_COPY_REPLACING)->headTokens.AppendAndDelete(u);
    // The phrases go to the level the copybook opens at: the replacement in
    // effect here stays as it is while the statement is read.
    PhraseTable& phrases = CopyPhrasesBeingRead();
    u = GetCopyStmtWord();
    if (ReadPhrases(phrases, replacing, 1, &u)) {
      ClearCopyPhrases(inputLevel_ + 1);
      return DropStatement(node, u);
    }
  }
  if (u->token->kind != SEP_DOT) {
    Message(MSG_ERR, &u->token->range.begin, "COPY statement should be ended with separator period. Ignored.");
    ClearCopyPhrases(inputLevel_ + 1);
    return DropStatement(node, u);
  }
  const QmkTxtPosn end = u->token->range.end;
  node->OwnTokens().AppendAndDelete(u);
  QmkProcessTokenWalker(node);
  QmkTokenHolder* marker = NewHolder(SEP_UNINLINED_COPY, QmkTxtPosnRange(begin, end));
  SetPending(pendingCopy, node);

  if (OpenStatementCopybook(node, searchName, STMT_INLINED_COPY_END, STMT_INLINED_COPY_BEG, nameAt))
    marker->token->kind = SEP_INLINED_COPY;
  return marker;
}

QmkTokenHolder* QmkLexer::ReplaceStatement(QmkTokenHolder* replaceWord) {
  // A REPLACE statement ends the one in effect before its own text is read,
  // so that its words are not replaced by it.
  if (traceFlags & TRACE_REPLACE && !replace_.IsEmpty()) *QmkTraceStream << "##Phrases cleared for a new statement\n";
  replace_.Clear();
  UpdateReplacement();
  QmkTokenHolder* u = GetCopyStmtWord();
  QmkExpr* node;
  if (IsWord(u, "OFF")) {
    node = new QmkExprOper(STMT_REPLACE_OFF);
    node->OwnTokens().AppendAndDelete(replaceWord);
    node->OwnTokens().AppendAndDelete(u);
    u = GetCopyStmtWord();
    if (u->token->kind != SEP_DOT) {
      Message(MSG_ERR, &u->token->range.begin, "REPLACE OFF statement should be ended with separator period. Ignored.");
      return DropStatement(node, u);
    }
    if (traceFlags & TRACE_REPLACE) *QmkTraceStream << "##REPLACE OFF.\n";
  } else {
    node = new QmkExprOper(STMT_REPLACE);
    node->ArgSlots(STMT_REPLACE__PHRASES)->headTokens.AppendAndDelete(replaceWord);
    if (ReadPhrases(replace_, node, 0, &u)) {
      replace_.Clear();
      return DropStatement(node, u);
    }
    UpdateReplacement();
  }
  node->SetOriginState(1);
  node->OwnTokens().AppendAndDelete(u);
  QmkProcessTokenWalker(node);
  SetPending(pendingReplace, node);
  return NewHolder(SEP_REPLACE, curWordRange_);
}

// A word that GetCopyStmtWord read ahead goes back behind a blank unit, which
// keeps it a word of its own (the blanks read in front of it stay in its
// preceding list). The unit has no width and stands where the word begins:
// in the body of an EXEC block that is not parsed it is kept as text of the
// block, and a token without a place would leave the block unable to be
// copied as written.
void QmkLexer::UngetLookahead(QmkTokenHolder* word) {
  const QmkTxtPosn at = word->token->range.begin;
  UngetRpldTextWord(word);
  UngetRpldTextWord(NewHolder(SEP_SPACE, QmkTxtPosnRange(at, at)));
}

QmkTokenHolder* QmkLexer::ExecWord(QmkTokenHolder* execWord) {
  QmkTokenHolder* sql = GetCopyStmtWord(0);
  if (!IsWord(sql, "SQL")) {
    UngetLookahead(sql);
    return execWord;
  }
  QmkTokenHolder* include = GetCopyStmtWord(0);
  if (!IsWord(include, "INCLUDE")) {
    UngetLookahead(include);
    UngetLookahead(sql);
    return execWord;
  }

  QmkExpr* node = new QmkExprOper(STMT_UNINLINED_INCLUDE);
  node->SetOriginState(1);
  const QmkTxtPosn begin = execWord->token->range.begin;
  execWord->token->kind = RW_EXEC;
  sql->token->kind = TK_SQL;
  include->token->kind = STK_INCLUDE;
  QmkTokenList& head = node->ArgSlots(STMT_UNINLINED_INCLUDE__FILE)->headTokens;
  head.AppendAndDelete(execWord);
  head.AppendAndDelete(sql);
  head.AppendAndDelete(include);

  QmkTokenHolder* u = GetCopyStmtWord();
  if (u->token->kind != TK_CHAR_STRING) {
    Message(MSG_ERR, &u->token->range.begin, "We expect file name after EXEC SQL INCLUDE. Ignored");
    return DropStatement(node, u);
  }
  const QmkTxtPosn nameAt = u->token->range.begin;
  const VString name = u->token->text;
  node->SetArg(STMT_UNINLINED_INCLUDE__FILE, new QmkExprOper(OF_IN_LIST, NewCopyNameNode(u)));
  u = GetCopyStmtWord();
  if (!IsWord(u, "END-EXEC")) {
    Message(MSG_ERR, &u->token->range.begin, "We expect END-EXEC after file name in EXEC SQL INCLUDE. Ignored");
    return DropStatement(node, u);
  }
  QmkTxtPosn end = u->token->range.end;
  node->OwnTokens().AppendAndDelete(u);
  // A period right after END-EXEC, already read ahead, belongs to the statement.
  if (sepPushback_ && sepPushback_->token->kind == SEP_DOT && collapsedCount_ == 0 && queueRead_ == queue_.size()) {
    end = sepPushback_->token->range.end;
    node->OwnTokens().AppendAndDelete(sepPushback_);
    sepPushback_ = nullptr;
  }
  QmkProcessTokenWalker(node);
  QmkTokenHolder* marker = NewHolder(SEP_UNINLINED_COPY, QmkTxtPosnRange(begin, end));
  SetPending(pendingInclude, node);
  // Any other separator read ahead (the line end, blank lines and comment
  // lines behind END-EXEC) follows the copybook's text, not precedes it.
  QmkInputFile* including = current_;
  QmkTokenHolder* ahead = nullptr;
  if (sepPushback_ && collapsedCount_ == 0 && queueRead_ == queue_.size()) ahead = TakeSlot(sepPushback_);
  if (OpenStatementCopybook(node, name, STMT_INLINED_INCLUDE_END, STMT_INLINED_INCLUDE_BEG, nameAt)) {
    marker->token->kind = SEP_INLINED_COPY;
    including->heldSeparator = ahead;
  } else if (ahead) {
    sepPushback_ = ahead;
  }
  return marker;
}

QmkTokenHolder* QmkLexer::IncStatement(QmkTokenHolder* marker) {
  QmkExpr* node = pendingInc;
  if (!node) return marker;
  QmkExpr* names = node->Args(AX_COPY_FILE);
  QmkExpr* name = names && names->ArgCount() > 0 ? names->Args(0) : nullptr;
  const VString text = name ? name->Image() : VString();
  QmkTxtPosn at = name ? QmkSrcPosnBegWalker(name) : CurrentPosn();
  if (at.IsNull()) at = CurrentPosn();
  if (!OpenStatementCopybook(node, text, STMT_INLINED_COPY_END, STMT_INLINED_COPY_BEG, at))
    marker->token->kind = SEP_UNINLINED_COPY;
  return marker;
}

QmkTokenHolder* QmkLexer::EndOfFile(QmkTokenHolder* eof) {
  VString name;
  const int kind = PopInput(0, &name);
  // The node of an end whose token the grammar did not read goes.
  delete pendingCopyEnd;
  pendingCopyEnd = nullptr;
  if (kind == 1) return eof;
  // What the including file read ahead before the copybook opened.
  if (QmkTokenHolder* held = current_ ? TakeSlot(current_->heldSeparator) : nullptr) {
    if (sepPushback_) {
      sepPushback_->list.PrependList(held->list);
      delete held;
    } else {
      sepPushback_ = held;
    }
  }
  QmkExpr* end = new QmkExprOper(kind);
  end->SetArg(AX_EOF_REAL_FILE, new QmkCharString(name));
  end->SetArg(AX_EOF_LEVEL, new QmkIntNumConst(inputLevel_));
  pendingCopyEnd = end;
  // What was in effect when the copybook's statement was read is in effect
  // again: the phrases of the enclosing copybooks, a REPLACE statement's.
  ClearCopyPhrases(inputLevel_ + 1);
  eof->token->kind = SEP_COPY_EOF;
  return eof;
}

QmkTokenHolder* QmkLexer::GetCopylessTextWord() {
  if (copylessPushback_) return TakeSlot(copylessPushback_);
  for (;;) {
    QmkTokenHolder* h = GetRpldTextWord();
    const QmkToken* t = h->token;
    QmkTokenHolder* r = h;
    if (t->kind == SEP_COPY_INC)
      r = IncStatement(h);
    else if (t->kind == SEP_EOF)
      r = EndOfFile(h);
    else if (t->kind == TK_CHAR_STRING && t->text == "COPY")
      r = CopyStatement(h);
    else if (t->kind == TK_CHAR_STRING && t->text == "REPLACE" && !inExecSql)
      r = ReplaceStatement(h);
    else if (t->kind == TK_CHAR_STRING && t->text == "EXEC")
      r = ExecWord(h);
    if (r) {
      if (traceFlags & TRACE_WORDS) Trace("GetCopylessTextWord: ", r);
      return r;
    }
  }
}

void QmkLexer::UnGetCopylessTextWord(QmkTokenHolder* holder) {
  PutBack(copylessPushback_, holder, "QmkLexer::UnGetCopylessTextWord: cannot do 2nd unget", "UnGetCopylessTextWord: ",
          TRACE_WORDS);
}
