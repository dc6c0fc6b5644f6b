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

// Flags the words of a refused clause (the words of an error node are its
// token strings' own preserved tokens; preserved text elsewhere is a COPY or
// REPLACE statement's, which the templates leave out): no node writes them
// any more, a print from the templates writes them where they stand.
void QmkFlagRefusedWords(QmkExpr* clause);
// The same for the tokens of a refused clause gathered in a list (no error
// node's among them).
void QmkFlagRefusedWords(QmkTokenList& tokens);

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
  // Moves the tokens of refused clauses that wait for the next clause to the
  // end of out.
  void TakeWaitingTokens(QmkTokenList& out);
  // Puts a clause into a positional slot; takes the clause. A slot that holds
  // a node other than a NULL_NODE refuses it: "Clause %s is set more than
  // once. Ignoring second instance." (the slot's description) at the clause's
  // first significant token, its tokens wait, the clause is deleted. The
  // error node of a syntax error is never refused: in a slot that holds the
  // construct's COPY markers or an earlier error node it joins them as
  // SetMarker puts a marker.
  void SetClause(int slot, QmkExpr* clause);
  // Appends a clause to the list of listOp in the slot (made on the first
  // one); never refused.
  void AddToList(int slot, int listOp, QmkExpr* clause);
  // Puts a COPY or REPLACE marker into the construct's marker slot: the first
  // one as SetClause does; a further one (the end of a copybook whose begin
  // the slot holds, a second COPY) is not refused: the slot then holds a
  // STMT_LIST of the markers, each item with its number in source order.
  void SetMarker(int slot, QmkExpr* marker);
  // Deletes a node still held and the waiting tokens; the count restarts.
  void Clear();

  QmkExpr* Node() const { return node_; }
  int Count() const { return count_; }
  const QmkTokenList& Tokens() const { return tokens_; }

protected:
  // A clause that is not stored: its tokens wait with the refused ones (its
  // words flagged as refused text), and when it is the parser's error node,
  // what recovery still discards joins them; the clause is deleted.
  void Refuse(QmkExpr* clause);

private:
  // The parser stops sending discarded tokens here.
  void ForgetSink();

  QmkExpr* node_ = nullptr;
  int count_ = 0;
  QmkTokenList tokens_;
};

// The collector of CICS commands: each option of a command is placed into
// the slot that the statement/option table gives it in that command. An
// option that comes before its command node (the MAP of RECEIVE MAP and SEND
// MAP, the SET of ADDRESS SET) waits as the pending option and is placed
// when the command is set.
class QmkCicsClauseCollector : public QmkClauseCollector {
public:
  ~QmkCicsClauseCollector();

  // Starts a command (as the base SetNode does); a pending option is then
  // placed in it.
  void SetNode(QmkExpr* statement);
  QmkExpr* TakeNode() { return QmkClauseCollector::TakeNode(); }
  // Takes the option. With no command set it becomes the pending option;
  // otherwise it is placed, or refused with "Option %s can not be used in
  // CICS statement %s. Option ignored." (the two operations' names) and its
  // tokens wait like those of a refused duplicate. The slot used, or -1.
  int AddCicsOption(QmkExpr* option);
  // Puts the option into its slot of the command through SetClause (a
  // second option for a filled slot is refused there); the slot, or -1 when
  // the command has none for it (the option is then still the caller's).
  int PlaceCicsOption(QmkExpr* option);
  // A piece of an option list that is no option (the error node of a
  // syntax error): not stored, its tokens wait like a refused option's.
  void KeepTokensOf(QmkExpr* piece);
  // The slot of the statement operation that takes the option operation, or
  // -1: the first row of QmkCicsOptionTable with both.
  static int CicsOptionSlot(int statementOp, int optionOp);
  // Also deletes the pending option.
  void Clear();

  QmkExpr* PendingOption() const { return pendingOption_; }

private:
  QmkExpr* pendingOption_ = nullptr;
};

// One row of the CICS statement/option table: the slot of a statement
// operation (CS_STMT_...) that takes an option operation (CS_CL_...).
struct QmkCicsOptionRow {
  int statementOp;
  int optionOp;
  int slot;
};
extern const QmkCicsOptionRow QmkCicsOptionTable[];
extern const int QmkCicsOptionTableSize;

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
extern QmkCicsClauseCollector QmkCicsCommandCollector;  // CICS commands and their options

// Empties every collector above, the CICS one with its pending option (a
// new source starts with none held).
void QmkClearClauseCollectors();
