// The index of the places of discarded tokens in an error node's token list.
#include "qmk/parser/err_token_order.h"

namespace {

QmkTxtPosn BeginOf(const QmkExpr* list, int i) { return list->Args(i)->OwnTokens().PosnRange().begin; }

}  // namespace

void QmkErrTokenOrder::Sync(const QmkExpr* list) {
  const int n = list->ArgCount();
  if (list == list_ && n == count_ && (n == 0 || list->Args(n - 1) == last_)) return;
  list_ = list;
  count_ = n;
  last_ = n ? list->Args(n - 1) : nullptr;
  front_.clear();
  back_.clear();
  runStart_ = n;
  if (n == 0) return;
  const QmkTxtPosn end = BeginOf(list, n - 1);
  if (!Placed(end)) return;
  runFile_ = end.file;
  // From the end: a stop begins before every token behind it.
  for (int i = n - 1; i >= 0; --i) {
    const QmkTxtPosn b = BeginOf(list, i);
    if (!Placed(b) || b.file != runFile_) break;
    runStart_ = i;
    if (back_.empty() || QmkTxtPosn::Compare(b, back_.back().begin) < 0) back_.push_back({n - 1 - i, b});
  }
}

size_t QmkErrTokenOrder::FirstAfter(const QmkTxtPosn& begin) const {
  size_t lo = 0, hi = StopCount();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (QmkTxtPosn::Compare(StopAt(mid).begin, begin) > 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

size_t QmkErrTokenOrder::FirstFrom(int at) const {
  size_t lo = 0, hi = StopCount();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (IndexOf(mid) >= at)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

void QmkErrTokenOrder::SplitAt(size_t i) {
  while (front_.size() > i) {
    const Stop s = front_.back();
    front_.pop_back();
    back_.push_back({count_ - 1 - s.at, s.begin});
  }
  while (front_.size() < i) {
    const Stop s = back_.back();
    back_.pop_back();
    front_.push_back({count_ - 1 - s.at, s.begin});
  }
}

void QmkErrTokenOrder::Grew(QmkExpr* list, QmkExpr* leaf, int at) {
  if (at >= list->ArgCount())
    list->AddArg(leaf);
  else
    list->InsArg(leaf, at);
  count_ = list->ArgCount();
  last_ = list->Args(count_ - 1);
}

int QmkErrTokenOrder::InsertPlaced(QmkExpr* list, QmkExpr* leaf, const QmkTxtPosn& begin) {
  Sync(list);
  if (runStart_ == count_ || begin.file != runFile_) {
    // The last token is no placed token of this file: the leaf goes behind
    // it and starts the run.
    const int at = count_;
    Grew(list, leaf, at);
    front_.assign(1, Stop{at, begin});
    back_.clear();
    runStart_ = at;
    runFile_ = begin.file;
    return at;
  }
  // The look back ends at the last stop that does not begin after the leaf,
  // or else in front of the run.
  const size_t p = FirstAfter(begin);
  const int at = p == 0 ? runStart_ : IndexOf(p - 1) + 1;
  SplitAt(p);
  Grew(list, leaf, at);
  // Every token behind the leaf begins after it: the leaf is a stop. A stop
  // in front of it that begins where it does no longer begins before every
  // token behind it.
  if (!front_.empty() && QmkTxtPosn::Compare(front_.back().begin, begin) == 0) front_.pop_back();
  front_.push_back({at, begin});
  return at;
}

void QmkErrTokenOrder::InsertUnplaced(QmkExpr* list, QmkExpr* leaf, int at) {
  Sync(list);
  if (at < runStart_) {
    // In front of the run, which moves up by one.
    SplitAt(0);
    Grew(list, leaf, at);
    ++runStart_;
    return;
  }
  // The leaf ends every look back: the run is what stands behind it.
  SplitAt(FirstFrom(at));
  Grew(list, leaf, at);
  front_.clear();
  runStart_ = at + 1;
}
