// Where error recovery files a discarded token among the tokens its error
// node has collected. The rule: a token goes in front of the collected tokens
// of its file that begin after it, found by looking back from the end of the
// list and stopping at the first that is not such a token; a token without a
// place goes behind the one filed before it. Recovery that pops thousands of
// open statements hands over their tokens from the innermost outwards, each
// of them to go in front of everything collected so far: looking back token
// by token made that quadratic. This index finds the same place with a
// binary search.
//
// What it knows of the list: the run of placed tokens of one file at its end,
// and in that run the tokens that begin before every token behind them (the
// stops: only they can end the look back), in list order, which is also the
// order of their begins. The stops are split where the last leaf went in:
// those in front keep their list index, those behind it their distance from
// the end of the list, so that filing the next leaf next to the last one
// changes no stop.
#pragma once

#include <vector>

#include "qmk/expr.h"
#include "qmk/posn.h"

class QmkErrTokenOrder {
public:
  // Files the leaf (a TOKEN_STRING holding one token, which begins at begin)
  // into list (the EX_EXEC_TOKEN_LIST of an error node) at the place of a
  // placed token; returns its index.
  int InsertPlaced(QmkExpr* list, QmkExpr* leaf, const QmkTxtPosn& begin);
  // Files the leaf of a token without a place at index at.
  void InsertUnplaced(QmkExpr* list, QmkExpr* leaf, int at);
  // Forgets the list described (the next insertion reads its list afresh).
  void Clear() { list_ = nullptr; }

  // A token with a place in its file: its begin is set and not infinite.
  static bool Placed(const QmkTxtPosn& p) { return p.IsSet() && !p.IsInfinite(); }

private:
  struct Stop {
    int at;  // in front_: the list index; in back_: the distance from the end
    QmkTxtPosn begin;
  };
  // Reads the list afresh unless it is the one described, unchanged since.
  void Sync(const QmkExpr* list);
  size_t StopCount() const { return front_.size() + back_.size(); }
  const Stop& StopAt(size_t i) const {
    return i < front_.size() ? front_[i] : back_[back_.size() - 1 - (i - front_.size())];
  }
  int IndexOf(size_t i) const {
    return i < front_.size() ? front_[i].at : count_ - 1 - StopAt(i).at;
  }
  // The first stop that begins after begin (in the run's file).
  size_t FirstAfter(const QmkTxtPosn& begin) const;
  // The first stop at list index at or behind it.
  size_t FirstFrom(int at) const;
  // Splits the stops in front of stop i from the others.
  void SplitAt(size_t i);
  // The list grew by the leaf at index at.
  void Grew(QmkExpr* list, QmkExpr* leaf, int at);

  const QmkExpr* list_ = nullptr;
  int count_ = 0;                  // the list's argument count
  const QmkExpr* last_ = nullptr;  // and its last argument
  int runStart_ = 0;               // [runStart_, count_): placed tokens of runFile_
  uint16_t runFile_ = 0;
  std::vector<Stop> front_;  // the stops in front of the split, in list order
  std::vector<Stop> back_;   // those behind it, the last stop first
};
