#include "tests/parser/grammar_test_support.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

RecordingClient* gClient = nullptr;

TestNode::TestNode(std::string l) : label(std::move(l)) { Live().insert(this); }

// A node owns its child nodes and deletes them recursively. The parent's kids are not updated, so
// a node that still has a parent must not be deleted on its own.
TestNode::~TestNode() {
  for (QmkGrammarValue k : kids)
    if (k.IsNode()) delete Nd(k);
  Live().erase(this);
}

std::set<const TestNode*>& TestNode::Live() {
  static std::set<const TestNode*> live;
  return live;
}

namespace {

// Tokens sorted by column.
std::string SortedTexts(std::vector<const QmkToken*> tokens) {
  // The column is the token's index in the input, so this restores input order whatever order the
  // tree walk met the tokens in.
  std::sort(tokens.begin(), tokens.end(),
            [](const QmkToken* a, const QmkToken* b) { return a->range.begin.column < b->range.begin.column; });
  std::string s;
  for (const QmkToken* t : tokens) s += (s.empty() ? "" : " ") + std::string(t->text.c_str());
  return s;
}

void Gather(const TestNode* n, std::vector<const QmkToken*>& out) {
  for (const QmkToken* t : n->tokens) out.push_back(t);
  for (QmkGrammarValue k : n->kids)
    if (k.IsNode()) Gather(Nd(k), out);
}

void Adopt(TestNode* parent, QmkGrammarValue kid) {
  if (kid.IsNode()) Nd(kid)->parent = parent;
}

// A null start node gives false, so callers need not check for a current error node first.
bool Inside(const TestNode* n, const TestNode* root) {
  for (; n; n = n->parent)
    if (n == root) return true;
  return false;
}

}  // namespace

// A node labelled "move" with kids A, null and the number 3 gives "move(A,~,#3)". An error node
// prints the tokens of its whole subtree instead of its kids, as in "ERR{B C}", so the order in
// which recovery collected them does not matter.
std::string Dump(QmkGrammarValue v) {
  if (v.IsNull()) return "~";
  if (!v.IsNode()) return "#" + std::to_string(v.AsNumber());
  const TestNode* n = Nd(v);
  if (n->label == "ERR") {
    std::vector<const QmkToken*> tokens;
    Gather(n, tokens);
    return "ERR{" + SortedTexts(tokens) + "}";
  }
  std::string s = n->label;
  if (!n->kids.empty()) {
    s += "(";
    for (size_t i = 0; i < n->kids.size(); ++i) s += (i ? "," : "") + Dump(n->kids[i]);
    s += ")";
  }
  return s;
}

std::string Texts(const QmkTokenList& list) {
  std::string s;
  for (const QmkToken* t : list) s += (s.empty() ? "" : " ") + std::string(t->text.c_str());
  return s;
}

void LogAction(const std::string& what) { gClient->log.push_back("act " + what); }

// Adopting a kid sets its parent, which later tells the discard hook and the client's destructor
// that the tree owns it.
QmkGrammarValue Make(const char* label, std::initializer_list<QmkGrammarValue> kids) {
  auto* n = new TestNode(label);
  for (QmkGrammarValue k : kids) {
    Adopt(n, k);
    n->kids.push_back(k);
  }
  LogAction(label);
  return Val(n);
}

// A list whose value a failed trial left null (the restored stacks hold null
// for what the trial reduced) starts again, as QmkListExpr does.
QmkGrammarValue Append(QmkGrammarValue list, QmkGrammarValue kid) {
  if (!list.IsNode()) return Make("list", {kid});
  Adopt(Nd(list), kid);
  Nd(list)->kids.push_back(kid);
  LogAction("append");
  return list;
}

QmkGrammarValue Prepend(QmkGrammarValue list, QmkGrammarValue kid) {
  if (!list.IsNode()) return Make("list", {kid});
  Adopt(Nd(list), kid);
  Nd(list)->kids.insert(Nd(list)->kids.begin(), kid);
  LogAction("prepend");
  return list;
}

// Must run before the RdcPosn call of the same reduction, which consumes the flag set here.
QmkGrammarValue ErrorRule() {
  gClient->skipPosn = true;
  LogAction("error-rule");
  return Val(reinterpret_cast<TestNode*>(gClient->GenErrNode()));
}

const std::map<std::string, int>& KeywordKinds() {
  static const std::map<std::string, int> kinds = {
      {"MOVE", RW_MOVE},         {"TO", RW_TO},         {"DISPLAY", RW_DISPLAY},
      {"STOP", RW_STOP},         {"PERFORM", RW_PERFORM}, {"ADD", RW_ADD},
      {"GIVING", RW_GIVING},     {"OF", RW_OF},         {"TIMES", RW_TIMES},
      {"EXIT", RW_EXIT},
      {"END-PROGRAM", RW_END_PROGRAM}, {".", SEP_DOT},  {"(", SEP_LEFT_PAR},
      {")", SEP_RIGHT_PAR},      {":", SEP_COLON},      {"=", OP_EQ},
  };
  return kinds;
}

// Keywords match in upper case only: "TO" becomes RW_TO, while "to" starts as a user-defined word.
// A first digit is enough for a number, so "2A" is one too.
RecordingClient::RecordingClient(const std::string& input) {
  const std::map<std::string, int>& kinds = KeywordKinds();
  std::istringstream is(input);
  std::string w;
  while (is >> w) {
    auto it = kinds.find(w);
    int kind = TK_USER_DEFD_WORD;
    if (it != kinds.end()) kind = it->second;
    else if (std::isdigit(static_cast<unsigned char>(w[0]))) kind = TK_INT_NUM_LIT;
    input_.emplace_back(kind, w);
  }
  eofPosn_ = new QmkTokenList;
  gClient = this;
}

// A word in lower case reads again as the word in upper case: a keyword's
// kind when it is one.
int RecordingClient::ReadLookaheadAgain(int kind, QmkGrammarValue* value, QmkTokenList** posn) {
  // Only user-defined words can change: "to" becomes RW_TO, while "b" keeps its kind. The log
  // entry is written in both cases.
  QmkToken* token = *posn ? (*posn)->LastToken() : nullptr;
  if (!token) return kind;
  std::string text = token->text.c_str();
  log.push_back("again " + text);
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const auto it = KeywordKinds().find(text);
  if (kind != TK_USER_DEFD_WORD || it == KeywordKinds().end()) return kind;
  // Keywords carry no value when yylex reads them, so the word's leaf is freed and the value set
  // to null to match.
  if (value->IsNode()) delete Nd(*value);
  *value = QmkGrammarValue();
  token->kind = static_cast<int16_t>(it->second);
  return it->second;
}

RecordingClient::~RecordingClient() {
  if (result.IsNode()) delete Nd(result);
  delete resultPosn;
  // Deleting the result, or an earlier error node, may already have deleted this one, so the live
  // check has to come before the parent is read. A node with a parent is left to that parent.
  for (TestNode* e : errNodes_)
    if (TestNode::Live().count(e) && !e->parent) delete e;
  delete eofPosn_;
  // A client created later may have taken over the global, which must then stay as it is.
  if (gClient == this) gClient = nullptr;
}

int RecordingClient::Parse(const QmkGrammarTables& tables) {
  // The driver's final value and position are globals: they are cleared before the run so that no
  // earlier result shows through, and afterwards moved into the client, whose destructor frees
  // them.
  QmkGrammarFinalValue = QmkGrammarValue();
  QmkGrammarFinalPosn = nullptr;
  const int rc = QmkGrammarParse(tables, *this);
  result = QmkGrammarFinalValue;
  resultPosn = QmkGrammarFinalPosn;
  QmkGrammarFinalValue = QmkGrammarValue();
  QmkGrammarFinalPosn = nullptr;
  return rc;
}

// Past the last word, repeated calls keep returning 0 with the same client-owned list.
int RecordingClient::yylex() {
  if (next_ >= input_.size()) {
    log.push_back("lex EOF");
    yylval = QmkGrammarValue();
    yyposn = eofPosn_;
    return 0;
  }
  const auto& [kind, text] = input_[next_];
  const uint16_t column = static_cast<uint16_t>(next_);
  ++next_;
  log.push_back("lex " + text);
  QmkTxtPosn p = QmkTxtPosn::Make(1, 1, column);
  yyposn = new QmkTokenList;
  yyposn->Append(new QmkToken(kind, VString(text.c_str()), QmkTxtPosnRange(p, p)));
  yylval = kind == TK_USER_DEFD_WORD || kind == TK_INT_NUM_LIT ? Val(new TestNode(text)) : QmkGrammarValue();
  return kind;
}

void RecordingClient::RdcPosn(QmkTokenList** out, QmkTokenList** posns, QmkGrammarValue*, int n, int,
                              int, QmkTokenList**, QmkGrammarValue value) {
  ++rdcCalls;
  if (QmkGrammarInTrial()) ++rdcInTrial;
  log.push_back("rdc " + std::to_string(n));
  auto* list = new QmkTokenList;
  // After an error rule the output is a new empty list and the input lists stay untouched. The
  // flag clears itself, so just one reduction is affected.
  if (skipPosn) {
    skipPosn = false;
    *out = list;
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (!posns[i]) continue;
    list->AppendList(*posns[i]);
    delete posns[i];
    // The slot is nulled because its list has just been deleted.
    posns[i] = nullptr;
  }
  if (value.IsNode()) Nd(value)->tokens.AppendList(*list);
  *out = list;
}

void RecordingClient::QmkSyntaxError(const char* message, int, QmkGrammarValue*, QmkTokenList** posn) {
  const std::string at = *posn && (*posn)->First() ? (*posn)->First()->text.c_str() : "end of input";
  messages.push_back(std::string(message) + ". at token: " + at);
  log.push_back("error at " + at);
  // Each reported error starts a fresh error node that collects what recovery drops.
  errNode_ = new TestNode("ERR");
  errNodes_.push_back(errNode_);
}

// Without a live error node the tokens are attached nowhere, and KeptTokens will not find them
// through one.
void RecordingClient::Attach(QmkTokenList& list) {
  if (errNode_ && TestNode::Live().count(errNode_)) errNode_->tokens.AppendList(list);
}

void RecordingClient::QmkDiscardValue(QmkGrammarValue value, int reason) {
  if (QmkGrammarInTrial()) ++discardsInTrial;
  log.push_back("discard" + std::to_string(reason) + " " + Dump(value));
  TestNode* n = Nd(value);
  // A value with a parent is already part of a larger tree, and deleting it would leave a dangling
  // kid there.
  if (n->parent) return;
  QmkTokenList gathered;
  // Move the subtree's tokens out, in pre-order.
  std::vector<TestNode*> stack{n};
  while (!stack.empty()) {
    TestNode* t = stack.back();
    stack.pop_back();
    gathered.AppendList(t->tokens);
    // Kids are pushed last to first so that the first is popped next: X(A,B(C)) is gathered as X,
    // A, B, C.
    for (auto it = t->kids.rbegin(); it != t->kids.rend(); ++it)
      if (it->IsNode()) stack.push_back(Nd(*it));
  }
  Attach(gathered);
  // The current error node may sit in the subtree about to be deleted, so the pointer is dropped
  // first. Its entry in errNodes_ stays and is filtered out by the live check.
  if (Inside(errNode_, n)) errNode_ = nullptr;
  delete n;
}

void RecordingClient::QmkDiscardPosn(QmkTokenList* posn, int reason) {
  if (QmkGrammarInTrial()) ++discardsInTrial;
  log.push_back("discardP" + std::to_string(reason) + " " + Texts(*posn));
  Attach(*posn);
  // A lookahead's list stays allocated, while lists discarded for other reasons are freed here.
  if (reason != QMK_DISCARD_LOOKAHEAD) delete posn;
}

QmkExpr* RecordingClient::GenErrNode() {
  if (!errNode_ || !TestNode::Live().count(errNode_)) {
    errNode_ = new TestNode("ERR");
    errNodes_.push_back(errNode_);
  }
  // A node can have one parent only, or it would be deleted twice. When the current error node is
  // already in a tree, a fresh one is returned, but errNode_ still points to the old one, which
  // goes on collecting dropped tokens.
  if (errNode_->parent) {
    auto* fresh = new TestNode("ERR");
    errNodes_.push_back(fresh);
    return reinterpret_cast<QmkExpr*>(fresh);
  }
  return reinterpret_cast<QmkExpr*>(errNode_);
}

std::string RecordingClient::KeptTokens() const {
  std::vector<const QmkToken*> tokens;
  if (result.IsNode()) Gather(Nd(result), tokens);
  if (resultPosn)
    for (const QmkToken* t : *resultPosn) tokens.push_back(t);
  // Error nodes that have a parent or are the result itself are skipped, since gathering them
  // again would show their tokens twice.
  for (const TestNode* e : errNodes_)
    if (TestNode::Live().count(e) && !e->parent && Val(const_cast<TestNode*>(e)) != result) Gather(e, tokens);
  return SortedTexts(tokens);
}

std::string RecordingClient::InputTokens() const {
  std::string s;
  for (const auto& [kind, text] : input_) s += (s.empty() ? "" : " ") + text;
  return s;
}
