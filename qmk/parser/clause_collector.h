// Clause collectors: the helpers through which the grammar fills the
// positional clause slots of an entry or statement whose clauses may come in
// any order. The entry's node is set first, with one empty slot per clause;
// each clause is then put into its slot (a second clause for a filled slot is
// refused with a message, and its tokens wait to go back into the tree with
// the next clause stored, or with the node when it is taken), or appended to
// a list in its slot. Every clause stored gets the order in which it came as
// the extra value of its slot, so that the source printer can reproduce the
// written order.
//
// The grammar keeps one static collector per kind of construct; they live for
// the whole run, and QmkClearClauseCollectors empties them for a new source.
#pragma once

#include "qmk/expr.h"
#include "qmk/token.h"

class QmkClauseCollector {
public:
  QmkClauseCollector() = default;
  QmkClauseCollector(const QmkClauseCollector&) = delete;
  QmkClauseCollector& operator=(const QmkClauseCollector&) = delete;
  // A node still held at the end of the run is deleted.
  ~QmkClauseCollector();

  // Starts a construct: a node still held (an entry abandoned after a syntax
  // error) is deleted; the count restarts at 0. The waiting tokens stay.
  void SetNode(QmkExpr* node);
  // Ends a construct: the waiting tokens go to the end of the node's own
  // list; returns the node and leaves the collector empty.
  QmkExpr* TakeNode();
  // Puts a clause into a positional slot; takes the clause. A slot that holds
  // a node other than a NULL_NODE refuses it: "Clause %s is set more than
  // once. Ignoring second instance." (the slot's description) at the clause's
  // first significant token, its tokens wait, the clause is deleted.
  void SetClause(int slot, QmkExpr* clause);
  // Appends a clause to the list of listOp in the slot (made on the first
  // one); never refused.
  void AddToList(int slot, int listOp, QmkExpr* clause);
  // Deletes a node still held and the waiting tokens; the count restarts.
  void Clear();

  QmkExpr* Node() const { return node_; }
  int Count() const { return count_; }
  const QmkTokenList& Tokens() const { return tokens_; }

private:
  // The parser stops sending discarded tokens here.
  void ForgetSink();

  QmkExpr* node_ = nullptr;
  int count_ = 0;
  QmkTokenList tokens_;
};

// The collectors of the grammar, one per kind of construct.
extern QmkClauseCollector QmkConfigSectionCollector;  // the CONFIGURATION SECTION and its paragraphs
extern QmkClauseCollector QmkSpecialNamesCollector;   // the SPECIAL-NAMES paragraph
// The switch clauses of SPECIAL-NAMES and the ALTERNATE RECORD KEY clause of a
// SELECT entry (never both at once).
extern QmkClauseCollector QmkSubClauseCollector;
extern QmkClauseCollector QmkFileControlCollector;  // SELECT entries
extern QmkClauseCollector QmkFileDescCollector;     // FD and SD entries
// Data description entries, report group entries and the LINAGE clause of an FD.
extern QmkClauseCollector QmkDataEntryCollector;
extern QmkClauseCollector QmkReportDescCollector;  // RD entries
extern QmkClauseCollector QmkScreenItemCollector;  // SCREEN SECTION entries, ACCEPT and DISPLAY items

// Empties every collector above (a new source starts with none held).
void QmkClearClauseCollectors();
