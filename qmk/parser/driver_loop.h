// The grammar driver's parse loop, a template over the client class: the
// COBOL parser instantiates it with its own class, so that the calls it makes
// at every token and reduction are direct (and may be inlined); driver.cpp
// instantiates it with the client interface for every other client.
//
// Ownership of values and position lists. Outside trials every stack entry
// owns its value and position list, and so does the lookahead; the lookahead
// queue owns its entries from the read index to the fill end (reading one hands
// it over). During a trial the working stacks and the lookahead only alias:
// the entries below the outermost conflict point belong to the outermost saved
// configuration, the tokens read since then to the queue, and everything the
// trial reduces is null. The entry pushed for the error token holds no value
// and no list of its own (the lookahead keeps them), so that no list or node is
// ever owned twice. The position list of the end of input is the client's.

#pragma once

#include <climits>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qmk/parser/driver.h"
#include "qmk/token.h"

namespace qmk_driver {

constexpr int kErrorSymbol = 1;      // Bison's internal number of the error token
constexpr int kUndefinedSymbol = 2;  // ... and of a token kind the grammar does not know
constexpr int kNoAlternative = INT_MIN;

template <class Client>
class Driver {
public:
  Driver(const QmkGrammarTables& tables, Client& client) : t_(tables), client_(client) {}
  int Run();

private:
  // Tables.
  int Translate(int kind) const {
    return kind >= 0 && kind <= t_.maxToken ? t_.translate[kind] : kUndefinedSymbol;
  }
  // Index of the packed-table entry for state and symbol, or -1.
  int ActionIndex(int state, int symbol) const {
    const int base = t_.pact[state];
    if (base == t_.pactNinf) return -1;
    const int idx = base + symbol;
    if (idx < 0 || idx > t_.last || t_.check[idx] != symbol) return -1;
    return idx;
  }
  int Goto(int lhs, int state) const {
    const int nt = lhs - t_.ntokens;
    const int idx = t_.pgoto[nt] + state;
    if (idx >= 0 && idx <= t_.last && t_.check[idx] == state) return t_.table[idx];
    return t_.defgoto[nt];
  }
  bool HasConflict(int idx) const { return t_.conflp[idx] != 0 && t_.confl[t_.conflp[idx]] != 0; }

  // Alternatives of a conflict: -1 - idx stands for the packed-table action at
  // idx, a value p >= 0 for the rule confl[p] of the conflict list.
  int FirstAlternative(int idx) const {
    const int action = t_.table[idx];
    if (action == 0 || action == t_.tableNinf) return t_.conflp[idx];
    return -1 - idx;
  }
  int NextAlternative(int alt) const {
    const int next = alt < 0 ? t_.conflp[-1 - alt] : alt + 1;
    return t_.confl[next] != 0 ? next : kNoAlternative;
  }
  // > 0: shift to that state; < 0: reduce by the negated rule.
  int AlternativeAction(int alt) const { return alt < 0 ? t_.table[-1 - alt] : -t_.confl[alt]; }

  // Steps. Step runs once per token or reduction from one loop: kept in
  // line there whatever the compiler's inlining of the rest decides.
  [[gnu::always_inline]] inline void Step();
  bool CanShift(const int* symbols, int count) const;
  bool CanShiftFrom(std::vector<int>& stack, const int* symbols, int count, int& budget) const;
  int PeekPastMarkers();
  bool TakesMarker();
  void PassMarker();
  void Shift(int target);
  void Reduce(int rule);
  void ReduceInTrial(int rule, int m);
  void Conflict(int state, int idx);
  void TakeAlternative(int alt);
  void SyntaxError();
  void Recover();
  bool Backtrack();
  void RestoreErrorContext(const QmkParserState* outermost);
  void Confirm();
  void Accept();
  void Abort();
  void Finish(int result);

  // Stacks and configurations.
  void Push(int state, QmkGrammarValue value, QmkTokenList* posn);
  // Replaces the top n entries by one; the stacks must have room for it.
  void PopPush(int n, int state, QmkGrammarValue value, QmkTokenList* posn) {
    QmkParserState* const ps = ps_;
    *(ps->stateTop += 1 - n) = state;
    *(ps->valueTop += 1 - n) = value;
    *(ps->posnTop += 1 - n) = posn;
  }
  void Pop(int n) {
    ps_->stateTop -= n;
    ps_->valueTop -= n;
    ps_->posnTop -= n;
  }
  static QmkParserState* Copy(const QmkParserState* from);
  void RestoreStacks(const QmkParserState* from);

  // Discarding.
  void DiscardEntry(QmkGrammarValue value, QmkTokenList* posn, int reason);
  void DiscardLookahead();
  void DiscardQueueFrom(int index, int reason);

  const QmkGrammarTables& t_;
  Client& client_;
  QmkParserState* ps_ = nullptr;       // the working configuration
  QmkParserState* errCtx_ = nullptr;   // the furthest point a failed trial reached
  QmkParserState* replay_ = nullptr;   // the confirmed path still to be followed
  int yychar_ = -1;                    // the lookahead kind, -1 when none is held
  int trialDepth_ = 0;                 // saved configurations on the chain of ps_
  bool finished_ = false;
  int result_ = 1;
  // What a failed outermost trial consumed and the restored stacks no longer
  // hold; discarded after the syntax error has been reported.
  std::vector<std::pair<QmkGrammarValue, QmkTokenList*>> trialLeftovers_;
};

template <class Client>
int Driver<Client>::Run() {
  ps_ = yyAllocState(12);
  ps_->saved = nullptr;
  ps_->errorCount = 0;
  ps_->stateTop = ps_->states;
  ps_->valueTop = ps_->values;
  ps_->posnTop = ps_->posns;
  ps_->states[0] = 0;
  yyCurrentState = ps_;
  yyActiveClient = &client_;
  yyLookahead.readIx = yyLookahead.fillEnd = 0;
  yylval = QmkGrammarValue();
  yyposn = nullptr;
  while (!finished_) Step();
  return result_;
}

template <class Client>
void Driver<Client>::Step() {
  const int state = *ps_->stateTop;
  if (t_.pact[state] == t_.pactNinf && t_.defact[state] != 0) {
    // A default reduction, taken without reading a lookahead.
    Reduce(t_.defact[state]);
    return;
  }
  if (yychar_ < 0) yychar_ = yyNextTokenFrom(client_);
  if (client_.IsTransparentMarker(yychar_) && !TakesMarker()) {
    PassMarker();
    return;
  }
  const int idx = ActionIndex(state, Translate(yychar_));
  if (idx >= 0) {
    if (HasConflict(idx)) {
      Conflict(state, idx);
      return;
    }
    const int action = t_.table[idx];
    if (action > 0) {
      Shift(action);
      return;
    }
    if (action < 0 && action != t_.tableNinf) {
      Reduce(-action);
      return;
    }
  }
  SyntaxError();
}

// Whether the parser, from the current configuration, shifts the symbols one
// after the other, each after the reductions it calls for (every alternative
// of a conflict is followed); only state numbers move, no action runs.
template <class Client>
bool Driver<Client>::CanShift(const int* symbols, int count) const {
  std::vector<int> stack(ps_->states, ps_->stateTop + 1);
  int budget = 100000;
  return CanShiftFrom(stack, symbols, count, budget);
}

template <class Client>
bool Driver<Client>::CanShiftFrom(std::vector<int>& stack, const int* symbols, int count, int& budget) const {
  while (count > 0 && --budget > 0) {
    const int state = stack.back();
    const int symbol = symbols[0];
    int rule = 0;
    if (t_.pact[state] == t_.pactNinf && t_.defact[state] != 0) {
      rule = t_.defact[state];
    } else {
      const int idx = ActionIndex(state, symbol);
      if (idx < 0) return false;
      if (HasConflict(idx)) {
        for (int alt = FirstAlternative(idx); alt != kNoAlternative; alt = NextAlternative(alt)) {
          const int action = AlternativeAction(alt);
          std::vector<int> copy = stack;
          if (action > 0) {
            if (action == t_.acceptState) return true;
            copy.push_back(action);
            if (CanShiftFrom(copy, symbols + 1, count - 1, budget)) return true;
            continue;
          }
          copy.resize(copy.size() - t_.r2[-action]);
          copy.push_back(Goto(t_.r1[-action], copy.back()));
          if (CanShiftFrom(copy, symbols, count, budget)) return true;
        }
        return false;
      }
      const int action = t_.table[idx];
      if (action > 0) {
        if (action == t_.acceptState) return true;
        stack.push_back(action);
        symbols++;
        count--;
        continue;
      }
      if (action == 0 || action == t_.tableNinf) return false;
      rule = -action;
    }
    const int m = t_.r2[rule];
    if (static_cast<int>(stack.size()) <= m) return false;
    stack.resize(stack.size() - m);
    stack.push_back(Goto(t_.r1[rule], stack.back()));
  }
  return count == 0;
}

// The kind of the first token after the lookahead that is not a marker,
// read into the queue (the lookahead with it), where the parse reads it next.
template <class Client>
int Driver<Client>::PeekPastMarkers() {
  QmkLookaheadQueue& q = yyLookahead;
  q.Create();
  if (!ps_->saved && q.readIx >= q.fillEnd) {
    // The lookahead came from the token function: it goes into the queue as
    // the token read last.
    q.kinds[0] = yychar_;
    q.values[0] = yylval;
    q.posns[0] = yyposn;
    q.readIx = q.fillEnd = 1;
  }
  const QmkGrammarValue value = yylval;
  QmkTokenList* posn = yyposn;
  int kind = 0;
  for (int j = q.readIx;; ++j) {
    if (j >= q.fillEnd) {
      if (q.fillEnd >= q.capacity) {
        const int fill = q.fillEnd;
        yyGrowLookahead();
        q.fillEnd = fill;
      }
      int k = client_.yylex();
      if (k < 0) k = 0;
      q.kinds[q.fillEnd] = k;
      q.values[q.fillEnd] = yylval;
      q.posns[q.fillEnd] = yyposn;
      ++q.fillEnd;
    }
    kind = q.kinds[j];
    if (!client_.IsTransparentMarker(kind)) break;
  }
  yylval = value;
  yyposn = posn;
  return kind;
}

// Whether the grammar takes the marker that is the lookahead: it can shift
// it, and the next token after it, or the next token cannot follow without it
// either (then the marker keeps its place and the error comes where it
// stands).
template <class Client>
bool Driver<Client>::TakesMarker() {
  const int marker = Translate(yychar_);
  if (!CanShift(&marker, 1)) return false;
  const int next = Translate(PeekPastMarkers());
  const int both[2] = {marker, next};
  return CanShift(both, 2) || !CanShift(&next, 1);
}

// A marker the configuration cannot take: the next token is read in its
// place, and outside trials the client keeps the marker in front of it (in a
// trial the marker stays in the queue, so that the replay meets it again).
template <class Client>
void Driver<Client>::PassMarker() {
  const QmkGrammarValue value = yylval;
  QmkTokenList* posn = yyposn;
  const bool trial = ps_->saved != nullptr;
  yychar_ = yyNextTokenFrom(client_);
  if (!trial) client_.AbsorbMarker(value, posn, yyposn);
}

template <class Client>
void Driver<Client>::Push(int state, QmkGrammarValue value, QmkTokenList* posn) {
  if (ps_->stateTop >= ps_->states + ps_->capacity - 1) yyGrowStacks(ps_);
  PopPush(0, state, value, posn);
}

template <class Client>
void Driver<Client>::Shift(int target) {
  if (target == t_.acceptState) {
    Accept();
    return;
  }
  yychar_ = -1;
  if (ps_->errorCount > 0) --ps_->errorCount;
  Push(target, yylval, yyposn);
}

// Outside trials every reduction runs its action and places its tokens; a
// trial only moves state numbers, unless the rule confirms the trial or has a
// trial action.
template <class Client>
void Driver<Client>::Reduce(int rule) {
  QmkParserState* const ps = ps_;
  const int m = t_.r2[rule];
  // The room for the entry the reduction leaves, checked once: it replaces
  // the m entries it pops.
  if (ps->Depth() + 1 - m >= ps->capacity) yyGrowStacks(ps);
  ps->redValue = QmkGrammarValue();
  ps->redPosn = nullptr;
  if (ps->saved) {
    ReduceInTrial(rule, m);
    return;
  }
  QmkGrammarAction act{ps, m, true, false, false, 0, false};
  t_.actions(rule, act);
  if (act.readLookaheadAgain && yychar_ > 0) yychar_ = client_.ReadLookaheadAgain(yychar_, &yylval, &yyposn);
  if (act.distribute) {
    QmkTokenList** rhs = ps->posnTop + 1 - m;
    const bool mayLeave = client_.RdcPosnMayLeaveLists();
    client_.RdcPosn(&ps->redPosn, rhs, ps->valueTop + 1 - m, m, ps->Depth(), yychar_, &yyposn, ps->redValue);
    // Lists that RdcPosn did not take (it distributes nothing right after an
    // error rule) would be lost with their tokens: they go to the error node.
    for (int i = 0; mayLeave && i < m; ++i) {
      if (QmkTokenList* p = rhs[i]) {
        rhs[i] = nullptr;
        client_.QmkDiscardPosn(p, QMK_DISCARD_POPPED);
      }
    }
  }
  PopPush(m, Goto(t_.r1[rule], ps->stateTop[-m]), ps->redValue, ps->redPosn);
  if (!client_.AcceptReduced(ps->redValue)) Abort();
}

template <class Client>
void Driver<Client>::ReduceInTrial(int rule, int m) {
  QmkParserState* const ps = ps_;
  const uint8_t flags = t_.ruleFlags[rule];
  if (flags & QMK_RULE_VALIDATING) {
    Confirm();
    return;
  }
  if (flags & QMK_RULE_TRIAL_ACTION) {
    QmkGrammarAction act{ps, m, true, false, true, trialDepth_, false};
    t_.actions(rule, act);
    if (act.confirm) {
      Confirm();
      return;
    }
  }
  PopPush(m, Goto(t_.r1[rule], ps->stateTop[-m]), ps->redValue, ps->redPosn);
}

// Copies the stacks of from, up to its top, into to (which must hold them).
inline void CopyStacks(QmkParserState* to, const QmkParserState* from) {
  const int d = from->Depth();
  std::memcpy(to->states, from->states, sizeof(int) * (d + 1));
  yyCopyValues(to->values, from->values, d + 1);
  yyCopyPosns(to->posns, from->posns, d + 1);
  to->stateTop = to->states + d;
  to->valueTop = to->values + d;
  to->posnTop = to->posns + d;
  to->errorCount = from->errorCount;
}

template <class Client>
QmkParserState* Driver<Client>::Copy(const QmkParserState* from) {
  QmkParserState* c = yyAllocState(from->Depth());
  CopyStacks(c, from);
  c->saved = nullptr;
  c->stateNo = *from->stateTop;
  c->lookaheadIx = 0;
  c->altIx = kNoAlternative;
  return c;
}

template <class Client>
void Driver<Client>::RestoreStacks(const QmkParserState* from) {
  while (ps_->capacity < from->Depth() + 1) yyGrowStacks(ps_);
  CopyStacks(ps_, from);
}

template <class Client>
void Driver<Client>::Conflict(int state, int idx) {
  if (replay_) {
    // Replay of a confirmed trial: take the recorded alternative.
    QmkParserState* record = replay_;
    replay_ = record->saved;
    const bool same = record->stateNo == state;
    const int alt = record->altIx;
    yyReleaseState(record);
    if (!same) {
      Abort();
      return;
    }
    TakeAlternative(alt);
    return;
  }
  QmkParserState* saved = Copy(ps_);
  saved->altIx = FirstAlternative(idx);
  saved->saved = ps_->saved;
  QmkLookaheadQueue& q = yyLookahead;
  if (!ps_->saved) {
    // The outermost conflict: the queue starts here unless it still holds
    // unread tokens (a replay that has not read them all yet).
    q.Create();
    if (q.readIx >= q.fillEnd) {
      q.readIx = q.fillEnd = 0;
      if (yychar_ >= 0) {
        q.kinds[0] = yychar_;
        q.values[0] = yylval;
        q.posns[0] = yyposn;
        q.fillEnd = 1;
        yychar_ = -1;
      }
    }
  }
  if (yychar_ >= 0) {
    // The lookahead came from the queue: it will be read from there again.
    --q.readIx;
    yychar_ = -1;
  }
  saved->lookaheadIx = q.readIx;
  ps_->saved = saved;
  ++trialDepth_;
  TakeAlternative(saved->altIx);
}

template <class Client>
void Driver<Client>::TakeAlternative(int alt) {
  const int action = AlternativeAction(alt);
  if (action > 0) {
    if (yychar_ < 0) yychar_ = yyNextTokenFrom(client_);  // the conflict token, from the queue
    Shift(action);
  } else {
    Reduce(-action);
  }
}

template <class Client>
void Driver<Client>::SyntaxError() {
  if (ps_->errorCount == 0) {
    if (ps_->saved && Backtrack()) return;  // another alternative goes on
    client_.QmkSyntaxError("syntax error", yychar_, &yylval, &yyposn);
    for (auto& [value, posn] : trialLeftovers_) DiscardEntry(value, posn, QMK_DISCARD_POPPED);
    trialLeftovers_.clear();
  }
  Recover();
}

template <class Client>
void Driver<Client>::Recover() {
  const bool trial = ps_->saved != nullptr;
  if (ps_->errorCount < 3) {
    ps_->errorCount = 3;
    if (!trial) client_.QmkRecoveryStart();
    for (;;) {
      const int idx = ActionIndex(*ps_->stateTop, kErrorSymbol);
      if (idx >= 0 && t_.table[idx] > 0) {
        Push(t_.table[idx], QmkGrammarValue(), nullptr);
        return;
      }
      if (ps_->Depth() == 0) {
        Abort();
        return;
      }
      if (!trial) DiscardEntry(*ps_->valueTop, *ps_->posnTop, QMK_DISCARD_POPPED);
      Pop(1);
    }
  }
  if (yychar_ == 0) {
    Abort();  // the end of input cannot be dropped
    return;
  }
  if (!trial) DiscardLookahead();
  yychar_ = -1;
}

template <class Client>
bool Driver<Client>::Backtrack() {
  QmkLookaheadQueue& q = yyLookahead;
  while (QmkParserState* saved = ps_->saved) {
    if (!errCtx_ || q.readIx > errCtx_->lookaheadIx) {
      yyReleaseState(errCtx_);
      errCtx_ = Copy(ps_);
      errCtx_->lookaheadIx = q.readIx;
    }
    q.readIx = saved->lookaheadIx;
    yychar_ = -1;
    RestoreStacks(saved);
    const int next = NextAlternative(saved->altIx);
    if (next != kNoAlternative) {
      saved->altIx = next;
      TakeAlternative(next);  // always a reduction: only the first alternative shifts
      return true;
    }
    ps_->saved = saved->saved;
    --trialDepth_;
    if (!ps_->saved) {
      RestoreErrorContext(saved);
      yyReleaseState(saved);
      return false;
    }
    yyReleaseState(saved);
  }
  return false;
}

template <class Client>
void Driver<Client>::RestoreErrorContext(const QmkParserState* outermost) {
  QmkLookaheadQueue& q = yyLookahead;
  RestoreStacks(errCtx_);
  q.readIx = errCtx_->lookaheadIx;
  const int la = q.readIx - 1;
  yychar_ = q.kinds[la];
  yylval = q.values[la];
  yyposn = q.posns[la];
  yyReleaseState(errCtx_);
  errCtx_ = nullptr;

  // Everything the restored stacks and the lookahead hold stays; the rest of
  // what the outermost configuration held and of the tokens read after the
  // conflict was consumed by the trial and would otherwise vanish.
  std::unordered_set<uintptr_t> kept;
  auto keep = [&kept](QmkGrammarValue v, QmkTokenList* p) {
    if (v.IsNode()) kept.insert(v.Word());
    if (p) kept.insert(reinterpret_cast<uintptr_t>(p));
  };
  for (int i = 0; i <= ps_->Depth(); ++i) keep(ps_->values[i], ps_->posns[i]);
  keep(yylval, yyposn);
  auto leftover = [&](QmkGrammarValue v, QmkTokenList* p) {
    QmkGrammarValue value;
    QmkTokenList* posn = nullptr;
    if (v.IsNode() && kept.insert(v.Word()).second) value = v;
    if (p && kept.insert(reinterpret_cast<uintptr_t>(p)).second) posn = p;
    if (value.IsNode() || posn) trialLeftovers_.emplace_back(value, posn);
  };
  for (int i = 1; i <= outermost->Depth(); ++i) leftover(outermost->values[i], outermost->posns[i]);
  for (int j = outermost->lookaheadIx; j < la; ++j) leftover(q.values[j], q.posns[j]);
}

template <class Client>
void Driver<Client>::Confirm() {
  if (replay_) {
    Abort();  // a confirmation while a replay is pending: the path is inconsistent
    return;
  }
  QmkParserState* path = nullptr;
  for (QmkParserState* r = ps_->saved; r;) {
    QmkParserState* outer = r->saved;
    r->saved = path;
    path = r;
    r = outer;
  }
  ps_->saved = nullptr;
  trialDepth_ = 0;
  yyReleaseState(errCtx_);
  errCtx_ = nullptr;
  yychar_ = -1;
  if (QmkGrammarConfirmTestHook) QmkGrammarConfirmTestHook(path);
  RestoreStacks(path);
  yyLookahead.readIx = path->lookaheadIx;
  replay_ = path;
}

template <class Client>
void Driver<Client>::Accept() {
  if (ps_->saved) {
    Confirm();  // a trial that reaches the end of the input succeeds
    return;
  }
  QmkGrammarFinalValue = *ps_->valueTop;
  QmkGrammarFinalPosn = *ps_->posnTop;
  *ps_->valueTop = QmkGrammarValue();
  *ps_->posnTop = nullptr;
  Finish(0);
}

template <class Client>
void Driver<Client>::Abort() {
  yyReleaseState(errCtx_);
  errCtx_ = nullptr;
  if (QmkParserState* trial = ps_->saved) {
    // In a trial: what is owned is the outermost configuration's stacks and
    // the queue from its conflict point on; the rest only aliases them. The
    // trial ends here, before anything is discarded.
    ps_->saved = nullptr;
    const QmkParserState* outermost = trial;
    while (outermost->saved) outermost = outermost->saved;
    for (int i = 1; i <= outermost->Depth(); ++i)
      DiscardEntry(outermost->values[i], outermost->posns[i], QMK_DISCARD_ABORT);
    DiscardQueueFrom(outermost->lookaheadIx, QMK_DISCARD_ABORT);
    ps_->saved = trial;  // freed by Finish
  } else {
    for (int i = 1; i <= ps_->Depth(); ++i)
      DiscardEntry(ps_->values[i], ps_->posns[i], QMK_DISCARD_ABORT);
    DiscardQueueFrom(yyLookahead.readIx, QMK_DISCARD_ABORT);
    if (yychar_ > 0) DiscardEntry(yylval, yyposn, QMK_DISCARD_ABORT);
  }
  yychar_ = -1;
  Finish(1);
}

template <class Client>
void Driver<Client>::Finish(int result) {
  while (QmkParserState* s = ps_->saved) {
    ps_->saved = s->saved;
    yyReleaseState(s);
  }
  while (QmkParserState* s = replay_) {
    replay_ = s->saved;
    yyReleaseState(s);
  }
  yyReleaseState(errCtx_);
  errCtx_ = nullptr;
  yyReleaseState(ps_);
  ps_ = nullptr;
  yyCurrentState = nullptr;
  yyActiveClient = nullptr;
  yyLookahead.readIx = yyLookahead.fillEnd = 0;
  yylval = QmkGrammarValue();
  yyposn = nullptr;
  result_ = result;
  finished_ = true;
}

template <class Client>
void Driver<Client>::DiscardEntry(QmkGrammarValue value, QmkTokenList* posn, int reason) {
  if (value.IsNode()) client_.QmkDiscardValue(value, reason);
  if (posn) client_.QmkDiscardPosn(posn, reason);
}

template <class Client>
void Driver<Client>::DiscardLookahead() {
  if (yylval.IsNode()) client_.QmkDiscardValue(yylval, QMK_DISCARD_LOOKAHEAD);
  if (yyposn) {
    client_.QmkDiscardPosn(yyposn, QMK_DISCARD_LOOKAHEAD);
    delete yyposn;
  }
  yylval = QmkGrammarValue();
  yyposn = nullptr;
}

template <class Client>
void Driver<Client>::DiscardQueueFrom(int index, int reason) {
  QmkLookaheadQueue& q = yyLookahead;
  for (int j = index; j < q.fillEnd; ++j)
    DiscardEntry(q.values[j], q.kinds[j] == 0 ? nullptr : q.posns[j], reason);
  q.readIx = q.fillEnd = 0;
}

}  // namespace qmk_driver

// QmkGrammarParse for a client of class Client (see driver.h).
template <class Client>
int QmkGrammarParseWith(const QmkGrammarTables& tables, Client& client) {
  qmk_driver::Driver<Client> driver(tables, client);
  return driver.Run();
}
