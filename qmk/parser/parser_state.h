// Run-time support of the backtracking grammar driver: the record of one
// parser configuration with its three stacks, the lookahead queue that keeps
// the tokens read during a trial parse so that they can be read again, the
// token fetch that serves them, and the token values shared with the token
// function.
//
// Names. The configuration record is QmkParserState with the fields saved,
// stateNo, errorCount, stateTop, valueTop, posnTop, redValue, redPosn, states,
// values, posns, lookaheadIx, capacity and altIx; its helpers are
// yyAllocState, yyReleaseState, yyGrowStacks, yyCopyValues and yyCopyPosns; the
// queue is yyLookahead with yyGrowLookahead, the token fetch yyNextToken. Code
// written against the other names of these things maps them as follows:
// QmkNewParserState = yyAllocState, QmkFreeParserState = yyReleaseState,
// QmkGrowParserStacks = yyGrowStacks, QmkCopyParseValues/QmkCopyParsePosns =
// yyCopyValues/yyCopyPosns, QmkParserReadToken = yyNextToken,
// QmkGrowLexemeQueue = yyGrowLookahead, yytokval = yylval; record fields
// save/state/errflag/ssp/vsp/psp/val/pos/ss/vs/ps/lexeme/stacksize/ctry are
// saved/stateNo/errorCount/stateTop/valueTop/posnTop/redValue/redPosn/states/
// values/posns/lookaheadIx/capacity/altIx.
//
// One parse at a time: the queue, yylval, yyposn and the current configuration
// are process-wide.
#pragma once

#include "qmk/parser/grammar_client.h"
#include "qmk/parser/grammar_value.h"

class QmkTokenList;

// One parser configuration: the working one, or one saved at a conflict point
// (then its stacks are copies up to the tops). The tops point at the topmost
// occupied entry; the three stacks always have the same capacity and depth.
struct QmkParserState {
  QmkParserState* saved;  // working record: the innermost saved configuration (null: no trial);
                          // saved record: the next outer one (or the next of the replay path)
  int stateNo;            // saved record: the state at the conflict point
  int errorCount;         // error-recovery countdown, 0 to 3
  int* stateTop;
  QmkGrammarValue* valueTop;
  QmkTokenList** posnTop;
  QmkGrammarValue redValue;  // value of the reduction in progress ($$)
  QmkTokenList* redPosn;     // position of the reduction in progress (@$)
  int* states;
  QmkGrammarValue* values;
  QmkTokenList** posns;
  int lookaheadIx;  // saved record: queue index of the token at which it was saved
  int capacity;     // entries of each stack
  int altIx;        // saved record: the alternative being tried (see the driver)

  int Depth() const { return static_cast<int>(stateTop - states); }  // index of the top entry
};

// A record whose three stacks hold n + 4 entries, the value and position
// entries zero; no other field is set.
QmkParserState* yyAllocState(int n);
// Frees the three stacks and the record (not what the entries point at).
void yyReleaseState(QmkParserState* state);
// Enlarges the three stacks (16 entries to 32, then doubling), keeping
// contents and depth.
void yyGrowStacks(QmkParserState* state);
// Copy count entries, the last one first.
void yyCopyValues(QmkGrammarValue* to, const QmkGrammarValue* from, int count);
void yyCopyPosns(QmkTokenList** to, QmkTokenList* const* from, int count);

// The lookahead queue: tokens read since the outermost open conflict point
// (kinds, values and positions), the read index of the next recorded token to
// hand out, the fill end and the capacity. Created with 16 entries at the first
// conflict point, it grows by doubling and is kept for later trials and parses.
struct QmkLookaheadQueue {
  int* kinds = nullptr;
  QmkGrammarValue* values = nullptr;
  QmkTokenList** posns = nullptr;
  int readIx = 0;
  int fillEnd = 0;
  int capacity = 0;

  QmkLookaheadQueue() = default;
  QmkLookaheadQueue(const QmkLookaheadQueue&) = delete;
  QmkLookaheadQueue& operator=(const QmkLookaheadQueue&) = delete;
  ~QmkLookaheadQueue();

  // Creates the arrays (16 entries) when they do not exist yet.
  void Create();
};
extern QmkLookaheadQueue yyLookahead;

// Grows the queue (16 entries to 32, then doubling; called when the read
// index has reached the capacity); read index and fill end stay where they
// are. Returns 0.
int yyGrowLookahead();

// The value and position of the current token: set by the token function for
// every token it returns and by yyNextToken when it hands out a recorded one.
extern QmkGrammarValue yylval;
extern QmkTokenList* yyposn;

// The working configuration; null outside a parse.
extern QmkParserState* yyCurrentState;
// The token function's owner during a parse; null outside a parse.
extern QmkGrammarClient* yyActiveClient;

// The next token: a recorded one while the queue holds unread tokens;
// otherwise, during a trial, one from the token function that is recorded;
// otherwise the token function's own. A negative kind is taken as 0.
int yyNextToken();

// yyNextToken with the token function of client, the active client (a
// template, so that a client of a known class is called directly).
template <class Client>
inline int yyNextTokenFrom(Client& client) {
  QmkLookaheadQueue& q = yyLookahead;
  if (q.readIx < q.fillEnd) {
    yylval = q.values[q.readIx];
    yyposn = q.posns[q.readIx];
    return q.kinds[q.readIx++];
  }
  const bool record = yyCurrentState && yyCurrentState->saved;
  if (record && q.readIx >= q.capacity) yyGrowLookahead();
  int kind = client.yylex();
  if (kind < 0) kind = 0;
  if (record) {
    q.kinds[q.readIx] = kind;
    q.values[q.readIx] = yylval;
    q.posns[q.readIx] = yyposn;
    q.fillEnd = ++q.readIx;
  }
  return kind;
}

// Deletes the node that the variable holds, if any, and sets it to null.
// (A template, so that the node class need only be complete where it is used.)
template <class Node>
inline void yyDeleteNode(Node** variable) {
  delete *variable;
  *variable = nullptr;
}

// Deletes the node held by a value entry, if it holds one, and sets the entry
// to null (actions use it to drop a NULL_NODE or a consumed literal).
template <class Node = QmkExpr>
inline void QmkClearStackValue(QmkGrammarValue* entry) {
  if (entry->IsNode()) delete reinterpret_cast<Node*>(entry->Word());
  *entry = QmkGrammarValue();
}
