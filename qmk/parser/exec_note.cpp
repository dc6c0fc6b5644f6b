// Text the lexer hands the parser without parsing it: the pieces of an EXEC
// body of a subsystem that is not parsed, which become one EXEC statement
// with the body's words line by line, and the text of NOTE paragraphs, which
// becomes comment lines.
#include "qmk/parser/parser_impl.h"

namespace {

bool IsBlankText(const VString& text) { return text == " " || text == "\n"; }

// The end of the last token of the pending body, or no position.
QmkTxtPosn LastBodyEnd(const QmkExpr* body) {
  if (!body || body->ArgCount() == 0) return QmkTxtPosn();
  const QmkToken* last = body->Args(body->ArgCount() - 1)->OwnTokens().LastToken();
  return last ? last->range.end : QmkTxtPosn();
}

}  // namespace

void QmkAddTokenStrings(QmkTokenHolder* holder) {
  QmkParserImpl* p = QmkActiveParser;
  if (!holder) return;
  if (!p) {
    delete holder;
    return;
  }
  QmkToken* token = holder->token;
  VString text = QmkTokenText(token);
  // The lexer hands the blank at the start of a new line as one space; as
  // the body's line end it splits the body into its lines.
  if (token->kind == SEP_SPACE) {
    const QmkTxtPosn previous = LastBodyEnd(p->pendingExecTokens);
    if (previous.line != 0 && token->range.begin.line > previous.line) text = "\n";
  }
  // Comment lines stay comments: they go in front of their line later.
  auto mark = [](QmkToken* t) {
    if (t->kind == SEP_SPACE) {
      t->kind = PRESERVED_SPACE;
    } else if (t->kind != CM_COMMENT) {
      t->text = QmkTokenText(t);
      t->kind = PRESERVED_STRING;
    }
  };
  mark(token);
  for (QmkToken* t : holder->list) mark(t);
  QmkExpr* node = new QmkTokenExpr(text);
  node->OwnTokens().AppendAndDelete(holder);
  p->pendingExecTokens = QmkListExpr(EX_EXEC_TOKEN_LIST, p->pendingExecTokens, node);
}

QmkExpr* QmkBuildExecStmt(int op) {
  QmkParserImpl* p = QmkActiveParser;
  QmkExpr* body = p ? p->pendingExecTokens : nullptr;
  if (p) p->pendingExecTokens = nullptr;
  // The tokens of blanks and line ends that are dropped (comments among
  // them) go in front of the next member kept.
  QmkTokenList carry;
  auto drop = [&carry](QmkExpr* member) {
    carry.AppendList(member->OwnTokens());
    delete member;
  };
  QmkExpr* word = nullptr;
  while (body && body->ArgCount() > 0 && !word) {
    QmkExpr* member = body->DelArg(0, 1, 1);
    if (IsBlankText(member->Image()))
      drop(member);
    else
      word = member;
  }
  if (word) word->OwnTokens().PrependList(carry);

  QmkExpr* lines = nullptr;
  QmkExpr* line = nullptr;
  bool skipFirst = false;  // the first line holds words of the EXEC line itself
  bool first = true;
  // A line of blanks only is no line of the block: its tokens go on with
  // those of the dropped line ends.
  auto endLine = [&]() {
    bool words = false;
    for (int i = 0; line && i < line->ArgCount() && !words; i++) words = !IsBlankText(line->Args(i)->Image());
    if (line && !words) {
      while (line->ArgCount() > 0) drop(line->DelArg(0, 1, 1));
      carry.AppendList(line->OwnTokens());
      delete line;
      line = nullptr;
    }
    if (line) lines = QmkListExpr(EX_EXEC_LINE_LIST, lines, line);
    line = nullptr;
    return words;
  };
  while (body && body->ArgCount() > 0) {
    QmkExpr* member = body->DelArg(0, 1, 1);
    if (member->Image() == "\n") {
      if (endLine() && first) skipFirst = true;
      first = false;
      drop(member);
      continue;
    }
    member->OwnTokens().PrependList(carry);
    line = QmkListExpr(EX_EXEC_TOKEN_LIST, line, member);
  }
  endLine();
  // Blank tokens after the last word stay with the statement.
  QmkExpr* stmt = new QmkExprOper(op, word, lines);
  stmt->OwnTokens().AppendList(carry);
  delete body;

  // Comment lines inside the body belong in front of their line.
  for (int i = skipFirst ? 1 : 0; lines && i < lines->ArgCount(); i++) {
    QmkExpr* l = lines->Args(i);
    QmkTokenList& head = lines->ArgSlots(i)->headTokens;
    for (int j = 0; j < l->ArgCount(); j++) {
      QmkTokenList& own = l->Args(j)->OwnTokens();
      QmkTokenList kept;
      while (QmkToken* t = own.PopFront()) {
        if (t->kind == CM_COMMENT)
          head.Append(t);
        else
          kept.Append(t);
      }
      own.AppendList(kept);
    }
  }
  return stmt;
}

void QmkAddCommentLine(QmkTokenHolder* holder) {
  QmkParserImpl* p = QmkActiveParser;
  if (!p) return;
  if (!holder || QmkTokenText(holder->token) == "\n") {
    if (p->pendingComment) {
      p->pendingComments.Append(p->pendingComment);
      p->pendingComment = nullptr;
    }
    return;
  }
  const QmkToken* t = holder->token;
  if (!p->pendingComment) p->pendingComment = new QmkToken(CM_PERSISTENT, "* ", t->range);
  QmkToken* line = p->pendingComment;
  line->text = VFormat("%s%s", line->text.c_str(), QmkTokenText(t).c_str());
  line->range.end = t->range.end;
}

bool QmkIsNoteToken(const QmkToken* token) { return token->kind == RW_NOTE || token->kind == TK_END_NOTE; }
