// Support of the grammar driver tests: a stand-in tree (the driver never looks
// into values), helpers for the actions of the test grammars, and a recording
// client that feeds tokens, distributes positions, collects error tokens and
// logs what the driver asks of it.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qmk/parser/driver.h"
#include "qmk/token.h"

// A stand-in tree node: a label, child values (nodes, numbers or null) and the
// tokens that RdcPosn gave it.
struct TestNode {
  std::string label;
  std::vector<QmkGrammarValue> kids;
  TestNode* parent = nullptr;
  QmkTokenList tokens;

  explicit TestNode(std::string l);
  ~TestNode();
  TestNode(const TestNode&) = delete;
  TestNode& operator=(const TestNode&) = delete;

  static std::set<const TestNode*>& Live();
};

inline QmkGrammarValue Val(TestNode* n) { return QmkGrammarValue(reinterpret_cast<QmkExpr*>(n)); }
inline TestNode* Nd(QmkGrammarValue v) { return reinterpret_cast<TestNode*>(v.Node()); }

// "label(kid,kid)"; a leaf is its label, a null value "~", a number "#n".
std::string Dump(QmkGrammarValue v);
// The texts of the tokens, blank-separated.
std::string Texts(const QmkTokenList& list);

// Action helpers: each logs "act <label>" in the active client.
QmkGrammarValue Make(const char* label, std::initializer_list<QmkGrammarValue> kids);
QmkGrammarValue Append(QmkGrammarValue list, QmkGrammarValue kid);
QmkGrammarValue Prepend(QmkGrammarValue list, QmkGrammarValue kid);
// An error rule's value: the client's error node; the next RdcPosn distributes nothing.
QmkGrammarValue ErrorRule();
void LogAction(const std::string& what);

// Feeds "MOVE A TO B ." style input (blank-separated words; a few keywords and
// punctuation map to their tokens, numbers to TK_INT_NUM_LIT, other words to
// TK_USER_DEFD_WORD; END-PROGRAM is RW_END_PROGRAM). Each token gets column =
// its index. Words and numbers carry a new leaf node as their value.
// The kinds of the words that the recording client reads as keywords.
const std::map<std::string, int>& KeywordKinds();

class RecordingClient : public QmkGrammarClient {
public:
  explicit RecordingClient(const std::string& input);
  ~RecordingClient() override;

  int yylex() override;
  void RdcPosn(QmkTokenList** out, QmkTokenList** posns, QmkGrammarValue* values, int n, int depth,
               int lookahead, QmkTokenList** lookaheadPosn, QmkGrammarValue value) override;
  void QmkSyntaxError(const char* message, int token, QmkGrammarValue* value,
                      QmkTokenList** posn) override;
  void QmkDiscardValue(QmkGrammarValue value, int reason) override;
  void QmkDiscardPosn(QmkTokenList* posn, int reason) override;
  QmkExpr* GenErrNode() override;
  int ReadLookaheadAgain(int kind, QmkGrammarValue* value, QmkTokenList** posn) override;

  // Parses with the tables and takes over the result (final value and
  // position list).
  int Parse(const QmkGrammarTables& tables);

  // The log: "lex X", "act L", "rdc N", "error at X", "discard<R> ...".
  std::vector<std::string> log;
  std::vector<std::string> messages;  // "syntax error. at token: X"
  int rdcInTrial = 0;                 // RdcPosn calls during a trial (must stay 0)
  int rdcCalls = 0;
  int discardsInTrial = 0;            // discard hook calls during a trial (must stay 0)
  bool skipPosn = false;              // the skip-next-reduction flag of error rules

  QmkGrammarValue result;          // the final value after Parse
  QmkTokenList* resultPosn = nullptr;

  // The texts of every token that is still somewhere (the result tree, the
  // result position, the error nodes), sorted by column.
  std::string KeptTokens() const;
  // The texts of the input tokens, in order.
  std::string InputTokens() const;

private:
  void Attach(QmkTokenList& list);

  std::vector<std::pair<int, std::string>> input_;
  size_t next_ = 0;
  QmkTokenList* eofPosn_ = nullptr;  // the end of input's list stays the client's
  TestNode* errNode_ = nullptr;
  std::vector<TestNode*> errNodes_;  // every error node made, for the cleanup
};

// The client the test grammars' actions talk to.
extern RecordingClient* gClient;
