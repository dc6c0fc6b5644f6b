// The parser object as the grammar driver sees it: the token function, the
// token placement at reductions, the syntax-error report, the discard hooks of
// error recovery and the error node. The COBOL parser object implements it;
// the driver tests implement it with a recording double. The method names are
// those of the parser object's own operations.
#pragma once

#include "qmk/parser/grammar_value.h"

class QmkExpr;
class QmkTokenList;

// Why a value or a position list is discarded.
enum QmkDiscardReason {
  QMK_DISCARD_LOOKAHEAD = 0,  // the lookahead token, dropped while recovering from an error
  QMK_DISCARD_POPPED = 1,     // a stack entry popped while recovering (also: what a failed trial left)
  QMK_DISCARD_ABORT = 2,      // what is left on the stacks when the parse gives up
};

class QmkGrammarClient {
public:
  virtual ~QmkGrammarClient() = default;

  // The next token: returns its kind (0 at the end of input; a negative kind is
  // taken as 0) and sets yylval to its value and yyposn to a new position list
  // (the tokens in front of it and the token itself). The position list of the
  // end of input stays the client's: the driver never frees it.
  virtual int yylex() = 0;

  // Distributes the position lists of a reduction's n right-hand symbols
  // (posns[0..n-1], their values values[0..n-1]) into the reduced value and
  // sets *out to the reduced position. It takes over every right-hand list it
  // consumes and sets its entry to null; entries it leaves set (as after an
  // error rule, which distributes nothing) the driver hands to QmkDiscardPosn
  // with QMK_DISCARD_POPPED. depth, lookahead and lookaheadPosn are passed for
  // completeness.
  virtual void RdcPosn(QmkTokenList** out, QmkTokenList** posns, QmkGrammarValue* values, int n,
                       int depth, int lookahead, QmkTokenList** lookaheadPosn,
                       QmkGrammarValue value) = 0;
  // Whether the next RdcPosn may leave right-hand lists set (asked after the
  // reduction's action, before RdcPosn): when not, the driver does not look
  // for them. The default: it may.
  virtual bool RdcPosnMayLeaveLists() const { return true; }

  // Reports a syntax error at the lookahead; the driver passes "syntax error",
  // the lookahead kind and the addresses of yylval and yyposn.
  virtual void QmkSyntaxError(const char* message, int token, QmkGrammarValue* value,
                              QmkTokenList** posn) = 0;

  // Discard hooks. QmkDiscardValue is given only nodes and takes them over.
  // QmkDiscardPosn is given only non-null lists; with QMK_DISCARD_LOOKAHEAD it
  // leaves the list to the driver, which deletes it afterwards, with the other
  // reasons it takes the list over.
  virtual void QmkDiscardValue(QmkGrammarValue value, int reason) = 0;
  virtual void QmkDiscardPosn(QmkTokenList* posn, int reason) = 0;

  // An action switched how words are read after the lookahead had been read
  // (QMK_READ_LOOKAHEAD_AGAIN): returns the kind the token function gives that
  // token now, with its value in *value (the old one taken over) and its
  // position list in *posn. The default keeps the token as it is.
  virtual int ReadLookaheadAgain(int kind, QmkGrammarValue* value, QmkTokenList** posn) {
    (void)value;
    (void)posn;
    return kind;
  }

  // The current error node, for the actions of error rules.
  virtual QmkExpr* GenErrNode() = 0;

  // A recovery begins (outside trials): after QmkSyntaxError, and also for an
  // error met within three tokens of the last one, which is not reported.
  // What the recovery discards belongs to this error.
  virtual void QmkRecoveryStart() {}

  // Marker tokens (COPY and REPLACE statements) may stand between any two
  // tokens: one that the parser state cannot take is no syntax error but is
  // kept in front of the next token. IsTransparentMarker tells such kinds;
  // AbsorbMarker (outside trials) takes over the marker's value and position
  // list and puts what it keeps of them in front of next, the position list
  // of the token that follows.
  virtual bool IsTransparentMarker(int kind) const {
    (void)kind;
    return false;
  }
  virtual void AbsorbMarker(QmkGrammarValue value, QmkTokenList* posn, QmkTokenList* next) {
    (void)next;
    if (value.IsNode()) QmkDiscardValue(value, QMK_DISCARD_LOOKAHEAD);
    if (posn) QmkDiscardPosn(posn, QMK_DISCARD_POPPED);
  }

  // The value of each reduction outside trials, once its tokens are placed:
  // false stops the parse as if the grammar had given up (the client has
  // reported why). The driver then discards the value with the rest.
  virtual bool AcceptReduced(QmkGrammarValue value) {
    (void)value;
    return true;
  }
};
