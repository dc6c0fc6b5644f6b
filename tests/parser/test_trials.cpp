// Trial parsing at the conflict points of a test grammar: the order of the
// alternatives, confirmation by validating rules and by accepting, replay,
// nested conflicts, the furthest-point error of a failed trial, recovery
// inside a trial, and the consistency check of the replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/parser/grammar_test_support.h"

extern const QmkGrammarTables QmkTestTrialsGrammar;
extern const QmkGrammarTables QmkTestStatementsGrammar;

namespace {

// What the confirmation hook saw.
int gConfirmations = 0;
std::vector<int> gPathLengths;
std::vector<int> gPathErrorCounts;
bool gCorruptPath = false;

void RecordConfirmation(QmkParserState* path) {
  ++gConfirmations;
  int n = 0;
  for (QmkParserState* r = path; r; r = r->saved) ++n;
  gPathLengths.push_back(n);
  gPathErrorCounts.push_back(path->errorCount);
  if (gCorruptPath) path->stateNo = -1;
}

class TrialTest : public ::testing::Test {
protected:
  void SetUp() override {
    gConfirmations = 0;
    gPathLengths.clear();
    gPathErrorCounts.clear();
    gCorruptPath = false;
    QmkGrammarConfirmTestHook = RecordConfirmation;
  }
  void TearDown() override {
    QmkGrammarConfirmTestHook = nullptr;
    client_.reset();
    EXPECT_TRUE(TestNode::Live().empty()) << TestNode::Live().size() << " nodes leaked";
    EXPECT_EQ(yyCurrentState, nullptr);
  }
  int Parse(const std::string& input) {
    client_ = std::make_unique<RecordingClient>(input);
    const int rc = client_->Parse(QmkTestTrialsGrammar);
    // Nothing is built, distributed or discarded while a trial is in progress.
    EXPECT_EQ(client_->rdcInTrial, 0);
    EXPECT_EQ(client_->discardsInTrial, 0);
    return rc;
  }
  RecordingClient& c() { return *client_; }
  // The tree of the first statement.
  std::string Statement() const {
    const std::string d = Dump(client_->result);
    const std::string head = "program(stmts(";
    if (d.compare(0, head.size(), head) != 0) return d;
    return d.substr(head.size(), d.size() - head.size() - 2);
  }
  size_t IndexOf(const std::string& entry) const {
    auto it = std::find(client_->log.begin(), client_->log.end(), entry);
    return static_cast<size_t>(it - client_->log.begin());
  }
  std::unique_ptr<RecordingClient> client_;
};

struct TreeCase {
  const char* input;
  const char* statement;
};

TEST_F(TrialTest, ShiftAlternativeFirstThenTheReduction) {
  const TreeCase cases[] = {
      // TO form: confirmed by the validating TO rule.
      {"ADD A TO B .", "add(name(q(A)),to(targets(name(q(B)))))"},
      {"ADD A TO B C .", "add(name(q(A)),to(targets(name(q(B)),name(q(C)))))"},
      // The TO form fails at GIVING; the GIVING form is confirmed by its marker.
      {"ADD A TO B GIVING C .", "add(name(q(A)),giving(name(q(B)),name(q(C))))"},
      // Subscripts; a colon makes them fail, and the parenthesis is then read
      // as a reference modification.
      {"MOVE X ( 1 ) TO Y .", "move(table(name(q(X)),subs(1)),name(q(Y)))"},
      {"MOVE X ( 1 : 2 ) TO Y .", "move(refmod(name(q(X)),1,2),name(q(Y)))"},
      {"MOVE X ( 1 ) ( 2 : 3 ) TO Y .", "move(refmod(table(name(q(X)),subs(1)),2,3),name(q(Y)))"},
  };
  for (const TreeCase& tc : cases) {
    SCOPED_TRACE(tc.input);
    ASSERT_EQ(Parse(tc.input), 0);
    EXPECT_EQ(Statement(), tc.statement);
    EXPECT_TRUE(c().messages.empty());
    EXPECT_EQ(c().KeptTokens(), c().InputTokens());
  }
}

TEST_F(TrialTest, ReduceReduceConflictTriesTheEarlierRuleFirst) {
  ASSERT_EQ(Parse("PERFORM P OF S ."), 0);
  EXPECT_EQ(Statement(), "perform-proc(proc(P,S))");
  ASSERT_EQ(Parse("PERFORM X OF Y TIMES ."), 0);
  EXPECT_EQ(Statement(), "perform-times(name(q(X,Y)))");
  EXPECT_EQ(c().KeptTokens(), c().InputTokens());
}

TEST_F(TrialTest, ValidatingRuleConfirmsBeforeTheRestIsRead) {
  ASSERT_EQ(Parse("ADD A TO B . MOVE C TO D ."), 0);
  ASSERT_EQ(gConfirmations, 1);
  EXPECT_EQ(gPathLengths[0], 1);
  // The ADD statement is built before the MOVE is read.
  EXPECT_LT(IndexOf("act add"), IndexOf("lex MOVE"));
}

TEST_F(TrialTest, TrialWithoutValidatingRuleRunsToTheEndAndIsReplayed) {
  ASSERT_EQ(Parse("DISPLAY A ( 1 ) . MOVE C TO D ."), 0);
  EXPECT_EQ(Dump(c().result),
            "program(stmts(display(items(elt(A,1))),move(name(q(C)),name(q(D)))))");
  ASSERT_EQ(gConfirmations, 1);  // by accepting
  // Nothing is built until the whole input has been read; then everything
  // after the conflict point is parsed again with the actions.
  EXPECT_LT(IndexOf("lex EOF"), IndexOf("act elt"));
  EXPECT_LT(IndexOf("act elt"), IndexOf("act move"));
  EXPECT_EQ(c().KeptTokens(), c().InputTokens());
}

TEST_F(TrialTest, NestedConflictsStackUpAndReplayInOrder) {
  // The inner subscripted name cannot confirm while the outer conflict is
  // open, nor the outer one while the inner is saved: the trial runs to the
  // end and the replay follows both recorded choices.
  ASSERT_EQ(Parse("MOVE X1 ( X2 ( 1 ) ) TO Y ."), 0);
  EXPECT_EQ(Statement(), "move(table(name(q(X1)),subs(table(name(q(X2)),subs(1)))),name(q(Y)))");
  ASSERT_EQ(gConfirmations, 1);
  EXPECT_EQ(gPathLengths[0], 2);
  EXPECT_LT(IndexOf("lex EOF"), IndexOf("act table"));
  // A conflict inside the reading that a reduce/reduce trial falls back to.
  ASSERT_EQ(Parse("PERFORM X OF Y ( 1 ) TIMES ."), 0);
  EXPECT_EQ(Statement(), "perform-times(table(name(q(X,Y)),subs(1)))");
}

TEST_F(TrialTest, FailedTrialReportsOnceAtTheFurthestPointAndKeepsItsTokens) {
  // The procedure reading fails at TIMES, the data-name reading only at ')'.
  ASSERT_EQ(Parse("PERFORM X OF Y TIMES ) ."), 0);
  EXPECT_EQ(c().messages, (std::vector<std::string>{"syntax error. at token: )"}));
  // Every token the trial read is in the error node: those it had reduced
  // away (X, OF, Y), those left on the stacks and the ones recovery dropped.
  EXPECT_EQ(Statement(), "ERR{PERFORM X OF Y TIMES ) .}");
  EXPECT_EQ(c().KeptTokens(), c().InputTokens());
  ASSERT_EQ(Parse("DISPLAY A ( B ) ."), 0);
  EXPECT_EQ(c().messages, (std::vector<std::string>{"syntax error. at token: B"}));
  EXPECT_EQ(c().KeptTokens(), c().InputTokens());
}

TEST_F(TrialTest, TrialDuringRecoveryRecoversWithoutBacktracking) {
  // After the first error, B is shifted within three tokens of the recovery,
  // so the trial at its parenthesis starts with recovery in progress and its
  // own error recovers instead of backtracking, with no second message.
  ASSERT_EQ(Parse("DISPLAY A ) B ( ) ."), 0);
  EXPECT_EQ(c().messages, (std::vector<std::string>{"syntax error. at token: )"}));
  ASSERT_EQ(gConfirmations, 1);
  EXPECT_GT(gPathErrorCounts[0], 0);
  EXPECT_EQ(c().KeptTokens(), c().InputTokens());
  // The same with the end of input inside the trial: the parse aborts.
  EXPECT_EQ(Parse("DISPLAY A ) B ( )"), 1);
  EXPECT_TRUE(c().result.IsNull());
}

TEST_F(TrialTest, ReplayInAnotherStateAborts) {
  gCorruptPath = true;
  EXPECT_EQ(Parse("ADD A TO B . MOVE C TO D ."), 1);
  EXPECT_EQ(gConfirmations, 1);
  EXPECT_TRUE(c().result.IsNull());
  EXPECT_EQ(c().KeptTokens(), "");  // no error node: the stacks and the queue were discarded
}

// Statements with arbitrary damage: whatever mix of trials, recovery and
// aborts they cause, every node and list is freed exactly once (the sanitizer
// build checks the lists), nothing is built or discarded during a trial, and
// an accepted parse keeps every token.
TEST_F(TrialTest, ArbitraryInputsLeakNothing) {
  struct Grammar {
    const QmkGrammarTables* tables;
    std::vector<std::string> statements;  // valid pieces to start from
    std::vector<std::string> words;       // noise
  };
  const Grammar grammars[] = {
      {&QmkTestTrialsGrammar,
       {"ADD A TO B .", "ADD A TO B GIVING C .", "MOVE X ( 1 : 2 ) TO Y .", "MOVE X1 ( X2 ( 1 ) ) TO Y .",
        "PERFORM X OF Y TIMES .", "PERFORM P OF S .", "DISPLAY A ( 1 ) B .", "PERFORM X OF Y ( 1 ) TIMES ."},
       {"MOVE", "ADD", "TO", "GIVING", "OF", "TIMES", "(", ")", ":", ".", "A", "1"}},
      {&QmkTestStatementsGrammar,
       {"MOVE A TO B .", "DISPLAY A B 1 .", "PERFORM ( ( A ) ) .", "STOP .", "= .", "END-PROGRAM ."},
       {"MOVE", "DISPLAY", "STOP", "TO", "(", ")", ".", "=", "END-PROGRAM", "A", "1"}},
  };
  uint32_t seed = 12345;
  auto next = [&seed](size_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<size_t>((seed >> 16) % n);
  };
  int accepted = 0, aborted = 0;
  for (const Grammar& g : grammars) {
    for (int round = 0; round < 1500; ++round) {
      // One to three statements, then up to three tokens replaced, dropped or added.
      std::vector<std::string> tokens;
      for (size_t k = 1 + next(3); k > 0; --k) {
        std::istringstream is(g.statements[next(g.statements.size())]);
        for (std::string w; is >> w;) tokens.push_back(w);
      }
      for (size_t m = next(4); m > 0; --m) {
        const size_t at = next(tokens.size() + 1);
        const std::string& w = g.words[next(g.words.size())];
        switch (next(3)) {
          case 0: if (at < tokens.size()) tokens[at] = w; break;
          case 1: if (at < tokens.size()) tokens.erase(tokens.begin() + static_cast<long>(at)); break;
          default: tokens.insert(tokens.begin() + static_cast<long>(at), w); break;
        }
      }
      std::string input;
      for (const std::string& w : tokens) input += (input.empty() ? "" : " ") + w;
      SCOPED_TRACE(input);
      client_ = std::make_unique<RecordingClient>(input);
      const int rc = client_->Parse(*g.tables);
      ASSERT_TRUE(rc == 0 || rc == 1);
      (rc == 0 ? accepted : aborted)++;
      ASSERT_EQ(client_->rdcInTrial, 0);
      ASSERT_EQ(client_->discardsInTrial, 0);
      // An accepted parse loses no token: each is in the tree or in an error node.
      if (rc == 0) {
        ASSERT_EQ(client_->KeptTokens(), client_->InputTokens());
      }
      client_.reset();
      ASSERT_TRUE(TestNode::Live().empty());
    }
  }
  EXPECT_GT(accepted, 300);
  EXPECT_GT(aborted, 100);
  EXPECT_GT(gConfirmations, 300);
}

}  // namespace
