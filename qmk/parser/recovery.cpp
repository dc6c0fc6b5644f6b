// Parse messages, the syntax-error report, and error recovery: the error node
// that keeps the text the grammar skips, and the discard hooks through which
// the grammar driver hands over what it drops.
#include <ostream>

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/process.h"
#include "qmk/refused_text.h"

namespace {

// A token kept by error recovery: a space becomes a PRESERVED_SPACE, any
// other token except a comment a PRESERVED_STRING of its source text. The
// text of its TOKEN_STRING.
VString MarkErrToken(QmkToken* token) {
  if (token->kind == SEP_SPACE) {
    token->kind = PRESERVED_SPACE;
    return " ";
  }
  if (token->kind == CM_COMMENT) return VString();
  token->text = QmkTokenWordsAsRead(token);
  token->kind = PRESERVED_STRING;
  return token->text;
}

QmkExpr* NewErrorNode() {
  QmkRefusedTextMarks++;
  return new QmkExprOper(STMT__SYNTAX_ERROR, new QmkExprOper(EX_EXEC_TOKEN_LIST));
}

// Whether node lies in the subtree of root (or is root).
bool IsWithin(const QmkExpr* node, const QmkExpr* root) {
  for (const QmkExpr* n = node; n; n = n->Parent())
    if (n == root) return true;
  return false;
}

}  // namespace

void QmkParserImpl::ParserError(int kind, const QmkTxtPosn* posn, const VString* text) {
  const VString& message = text ? *text : QmkEmptyVString;
  QmkParserImpl* p = QmkActiveParser;
  if (!p) {
    QmkMessageHook(kind, posn ? *posn : QmkTxtPosn(), message);
    return;
  }
  // A file refused for its number of source files is not converted: what
  // the parse meets after the refusal (the end of its input) is not its text.
  if (p->lexer.sourceFilesRefused && kind != MSG_TERMINAL) return;
  QmkTxtPosn at = posn ? *posn : QmkTxtPosn();
  if (at.line == 0 && at.column == 0) at = p->lastTokenPosn;
  if (!p->messageList) {
    p->messageCallback(MSG_TERMINAL, at, "QmkParserImpl::ParserError: no list of error messages specified");
    return;
  }
  if (kind == MSG_WARN || kind == MSG_ERR || kind == kQmkMessageFollowLine)
    p->messageList->Append(new QmkToken(kind == kQmkMessageFollowLine ? MSG_INFO : kind, message,
                                        QmkTxtPosnRange(at, QmkTxtPosn())));
  else
    p->messageCallback(kind, at, message);
  if (p->lexer.traceFlags) {
    QmkTxtPosn::Print(*QmkTraceStream, at);
    *QmkTraceStream << ": ERROR: lev=" << kind - MSG_INFO << ": " << message << '\n';
  }
}

void QmkParserImpl::QmkSyntaxError(const char* message, int token, QmkGrammarValue* value, QmkTokenList** posn) {
  QmkTxtPosn at;
  if (posn && *posn) {
    for (const QmkToken* t : **posn) {
      // (Preserved text in front is no part of the token: a dropped COPY or
      // EXEC SQL INCLUDE statement.)
      if (t->kind == SEP_SPACE || t->kind == SEP_COMMA || t->kind == SEP_SEMI || t->kind == CM_COMMENT ||
          t->kind == PRESERVED_STRING || t->kind == PRESERVED_SPACE)
        continue;
      at = t->range.begin;
      break;
    }
  }
  const QmkExpr* node = value ? value->Node() : nullptr;
  VString description;
  QmkTokenDescription(description, token, &node);
  ParserError(MSG_ERR, at, VFormat("%s. at token: %s", message, description.c_str()));
  // Every error gets an error node of its own, before recovery discards
  // anything: what is popped or dropped for it lands there, and its error
  // rule places it. An earlier error's node that is still unattached is a
  // value on the grammar's stack; if recovery pops it, its tokens move here.
  errNode = NewErrorNode();
  errNodeTaken = false;
  errTokenSink = nullptr;
  if (debugParserTrace) *QmkTraceStream << "  QmkSyntaxError: new err_node\n";
}

void QmkParserImpl::QmkRecoveryStart() {
  // An error met within three tokens of the last one is not reported, but it
  // is an error of its own: what its recovery discards goes to a node of its
  // own, which its error rule places where that text stood. The last error's
  // node already stands in the tree or waits on the grammar's stack; the
  // text would join it there, behind what the grammar read in between.
  const bool placed = errNode ? errNode->Parent() || errNodeTaken : !errTokenSink;
  if (!placed) return;
  errNode = NewErrorNode();
  errNodeTaken = false;
  errTokenSink = nullptr;
  if (debugParserTrace) *QmkTraceStream << "  QmkRecoveryStart: new err_node\n";
}

bool QmkParserImpl::RefuseTooHigh(const QmkExpr* node) {
  // The message goes to the smallest construct that passes the limit: down
  // the highest branch, as long as it is too high.
  const QmkExpr* at = node;
  for (;;) {
    const QmkExpr* next = nullptr;
    for (int i = 0; i < at->ArgCount(); i++) {
      const QmkExpr* arg = at->ArgInRange(i);
      if (arg && arg->Height() > kQmkMaxTreeHeight && (!next || arg->Height() > next->Height())) next = arg;
    }
    if (!next) break;
    at = next;
  }
  ParserError(MSG_ERR, QmkSrcPosnBegWalker(at),
              VFormat("Constructs nested more than %u levels deep: parsing stops", kQmkMaxTreeHeight));
  return false;
}

QmkExpr* QmkParserImpl::GenErrNode() {
  const char* trace;
  QmkExpr* result;
  if (!errNode) {
    errNode = result = NewErrorNode();
    trace = "  GenErrNode: no err_node, generate new";
  } else if (errNode->Parent()) {
    result = NewErrorNode();
    trace = "  GenErrNode: err_node is attached, generate new one";
  } else if (errNodeTaken) {
    // A second error rule in one recovery: the first one's node waits on the
    // grammar's stack to be placed. This rule gets a node of its own, which
    // collects what is discarded from here on.
    errNode = result = NewErrorNode();
    trace = "  GenErrNode: err_node is taken, generate new";
  } else {
    result = errNode;
    trace = "  GenErrNode: err_node is UN-attached, use it";
  }
  errNodeTaken = true;
  if (debugParserTrace) *QmkTraceStream << trace << '\n';
  return result;
}

void QmkParserImpl::AttachErrTokens(QmkTokenList* list, int type) {
  if (debugParserTrace) {
    *QmkTraceStream << "!!AttachErrTokens: type=" << type << ' ';
    if (list) list->Print(*QmkTraceStream);
    *QmkTraceStream << '\n';
  }
  if (!list || list->IsEmpty()) return;
  if (!errNode) {
    if (!errTokenSink) return;
    for (QmkToken* token : *list) {
      MarkErrToken(token);
      if (token->kind == PRESERVED_STRING) {
        token->refused = 1;
        QmkRefusedTextMarks++;
      }
    }
    errTokenSink->AppendList(*list);
    return;
  }
  QmkExpr* t = errNode->Args(0);
  if (!t) {
    t = new QmkExprOper(EX_EXEC_TOKEN_LIST);
    errNode->SetArg(0, t);
  }
  // The grammar hands over what it pops and what it drops in no particular
  // order: each token goes in front of the collected ones of its file that
  // begin after it, so that the error node keeps the text in source order
  // (the source printer copies it in that order, once). A token without a
  // place follows the one before it. The order index finds the place without
  // looking at every collected token.
  int at = -1;
  while (QmkToken* token = list->PopFront()) {
    const QmkTxtPosn b = token->range.begin;
    const VString text = MarkErrToken(token);
    QmkExpr* leaf = new QmkTokenExpr(text);
    leaf->OwnTokens().Append(token);
    if (QmkErrTokenOrder::Placed(b)) {
      at = errTokenOrder.InsertPlaced(t, leaf, b);
    } else {
      if (at < 0) at = t->ArgCount();
      errTokenOrder.InsertUnplaced(t, leaf, at);
    }
    at++;
  }
  if (debugParserTrace) errNode->Print(*QmkTraceStream);
}

void QmkParserImpl::QmkDiscardValue(QmkGrammarValue value, int reason) {
  QmkExpr* node = value.Node();
  if (!node || node->Parent() || node->Oper() == COBOL_PROGRAM || node->Oper() == COBOL_FILE) return;
  QmkTokenList tokens;
  QmkGatherTokensWalker(node, tokens);
  AttachErrTokens(&tokens, reason);
  // An error node within the node goes with it. While the parse watches
  // errNode, deleting it clears errNode; the error node of a deeply nested
  // stretch lies far below, so it is not looked for then.
  const bool watched = QmkDeletionWatch == &errNode;
  const bool hadErrNode = errNode != nullptr;
  bool inside = !watched && errNode && IsWithin(errNode, node);
  // The procedure target and the current section and paragraph must not
  // outlive the nodes they point into.
  if (procContainer && IsWithin(procContainer, node)) procContainer = nullptr;
  if (currentSection && IsWithin(currentSection, node)) currentSection = currentParagraph = nullptr;
  if (currentParagraph && IsWithin(currentParagraph, node)) currentParagraph = nullptr;
  delete node;
  if (watched && hadErrNode && !errNode) inside = true;
  if (inside) {
    errNode = nullptr;
    if (debugParserTrace) *QmkTraceStream << "=!!=ERR_NODE DELETED, set it to NULL\n";
  }
}

void QmkParserImpl::QmkDiscardPosn(QmkTokenList* posn, int reason) {
  if (!posn) return;
  AttachErrTokens(posn, reason);
  if (reason != QMK_DISCARD_LOOKAHEAD) delete posn;
}
