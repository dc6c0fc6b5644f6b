// Run-time support of the grammar driver: configuration records, the lookahead
// queue and the token fetch.

#include "qmk/parser/parser_state.h"

#include <cstring>

namespace {

constexpr int kGrowth = 16;

}  // namespace

QmkGrammarValue yylval;
QmkTokenList* yyposn = nullptr;
QmkParserState* yyCurrentState = nullptr;
QmkGrammarClient* yyActiveClient = nullptr;
QmkLookaheadQueue yyLookahead;

QmkParserState* yyAllocState(int n) {
  // The parentheses zero the record, so the three tops are null and the caller must set them
  // before Depth() means anything. The states entries stay uninitialised.
  auto* state = new QmkParserState();
  state->capacity = n + 4;
  state->states = new int[state->capacity];
  state->values = new QmkGrammarValue[state->capacity]();
  state->posns = new QmkTokenList*[state->capacity]();
  return state;
}

void yyReleaseState(QmkParserState* state) {
  // Null is accepted. The saved chain is not followed, so each record of a chain needs its own
  // call.
  if (!state) return;
  delete[] state->states;
  delete[] state->values;
  delete[] state->posns;
  delete state;
}

void yyCopyValues(QmkGrammarValue* to, const QmkGrammarValue* from, int count) {
  // Going downwards lets a range move up within one array without overwriting entries still to be
  // copied.
  for (int i = count - 1; i >= 0; --i) to[i] = from[i];
}

void yyCopyPosns(QmkTokenList** to, QmkTokenList* const* from, int count) {
  for (int i = count - 1; i >= 0; --i) to[i] = from[i];
}

void yyGrowStacks(QmkParserState* state) {
  // The depth has to be taken while the old arrays exist; all three tops are rebuilt from it,
  // which relies on equal stack depths. With capacity 16 and top 15, the new top is entry 15 of
  // 32.
  const int top = state->Depth();
  const int old = state->capacity;
  const int grown = old < kGrowth ? old + kGrowth : 2 * old;  // 16 to 32, then doubling
  int* states = new int[grown];
  auto* values = new QmkGrammarValue[grown]();
  auto* posns = new QmkTokenList*[grown]();
  std::memcpy(states, state->states, sizeof(int) * old);
  yyCopyValues(values, state->values, old);
  yyCopyPosns(posns, state->posns, old);
  delete[] state->states;
  delete[] state->values;
  delete[] state->posns;
  state->states = states;
  state->values = values;
  state->posns = posns;
  state->capacity = grown;
  state->stateTop = states + top;
  state->valueTop = values + top;
  state->posnTop = posns + top;
}

QmkLookaheadQueue::~QmkLookaheadQueue() {
  delete[] kinds;
  delete[] values;
  delete[] posns;
}

void QmkLookaheadQueue::Create() {
  // An existing queue keeps its read index and fill end, so this call does not empty it.
  if (kinds) return;
  capacity = kGrowth;
  kinds = new int[capacity];
  values = new QmkGrammarValue[capacity]();
  posns = new QmkTokenList*[capacity]();
  readIx = fillEnd = 0;
}

int yyGrowLookahead() {
  QmkLookaheadQueue& q = yyLookahead;
  const int old = q.capacity;
  // Doubling (16 to 32 to 64 ...) keeps a trial that reads to the end of a
  // long file linear.
  const int grown = old < kGrowth ? kGrowth : 2 * old;
  int* kinds = new int[grown];
  auto* values = new QmkGrammarValue[grown]();
  auto* posns = new QmkTokenList*[grown]();
  // A queue without arrays has capacity 0 and nothing to copy; it grows to 16.
  if (old > 0) std::memcpy(kinds, q.kinds, sizeof(int) * old);
  yyCopyValues(values, q.values, old);
  yyCopyPosns(posns, q.posns, old);
  delete[] q.kinds;
  delete[] q.values;
  delete[] q.posns;
  q.kinds = kinds;
  q.values = values;
  q.posns = posns;
  q.capacity = grown;
  // yyNextTokenFrom grows the queue only when no recorded token is unread, so both indexes meet
  // here and the next token is stored at readIx.
  q.fillEnd = q.readIx;
  return 0;
}

// Needs an active client, so it may be called only during a parse.
int yyNextToken() { return yyNextTokenFrom(*yyActiveClient); }
