// The grammar driver on a statement grammar without conflicts: values of
// reductions, token placement, default reductions, error messages, recovery
// with its discards, the end of the parse and stack growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/parser/grammar_test_support.h"

extern const QmkGrammarTables QmkTestStatementsGrammar;

namespace {

class DriverTest : public ::testing::Test {
protected:
  int Parse(const std::string& input) {
    client_ = std::make_unique<RecordingClient>(input);
    return client_->Parse(QmkTestStatementsGrammar);
  }
  RecordingClient& c() { return *client_; }
  std::vector<std::string> LogOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& e : client_->log)
      if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    return out;
  }
  size_t IndexOf(const std::string& entry) const {
    auto it = std::find(client_->log.begin(), client_->log.end(), entry);
    return static_cast<size_t>(it - client_->log.begin());
  }
  void TearDown() override {
    client_.reset();
    EXPECT_TRUE(TestNode::Live().empty()) << TestNode::Live().size() << " nodes leaked";
    EXPECT_EQ(yyCurrentState, nullptr);
  }
  std::unique_ptr<RecordingClient> client_;
};

TEST_F(DriverTest, BuildsTheTreeAndPlacesEveryTokenOncePerReduction) {
  ASSERT_EQ(Parse("MOVE A TO B . END-PROGRAM ."), 0);
  EXPECT_EQ(Dump(c().result), "program(stmts(move(A,B)))");
  EXPECT_TRUE(c().messages.empty());
  // One RdcPosn per reduction, with the rule's length: statements (empty),
  // operand A, operand B, the MOVE statement, statements, program.
  EXPECT_EQ(LogOf("rdc"), (std::vector<std::string>{"rdc 0", "rdc 1", "rdc 1", "rdc 5", "rdc 2", "rdc 3"}));
  EXPECT_EQ(c().KeptTokens(), c().InputTokens());
  // The tokens of the program rule travel up into the program node.
  EXPECT_EQ(Texts(Nd(c().result)->tokens), "END-PROGRAM .");
}

TEST_F(DriverTest, RuleWithoutActionYieldsNullNotItsFirstValue) {
  ASSERT_EQ(Parse("= . END-PROGRAM ."), 0);
  EXPECT_EQ(Dump(c().result), "program(stmts(~))");  // not the number #7 of its first symbol
}

TEST_F(DriverTest, DefaultReductionRunsBeforeTheNextTokenIsRead) {
  ASSERT_EQ(Parse("STOP . END-PROGRAM ."), 0);
  EXPECT_EQ(Dump(c().result), "program(stmts(stop))");
  EXPECT_LT(IndexOf("lex STOP"), IndexOf("act switch"));
  EXPECT_LT(IndexOf("act switch"), IndexOf("lex ."));
}

struct MessageCase {
  const char* input;
  std::vector<std::string> messages;
  const char* tree;
};

TEST_F(DriverTest, ErrorsWithinThreeShiftsOfARecoveryGiveNoFurtherMessage) {
  const MessageCase cases[] = {
      {"MOVE ) A . END-PROGRAM .", {"syntax error. at token: )"}, "program(stmts(ERR{MOVE ) A .}))"},
      // STOP is the second shift after the recovery: no second message, and
      // what the second recovery drops joins the error node already placed.
      {"MOVE ) . STOP ) . END-PROGRAM .", {"syntax error. at token: )"},
       "program(stmts(ERR{MOVE ) . STOP ) .},ERR{}))"},
      // Three tokens shifted ('.', STOP, '.'): the next error is reported.
      {"MOVE ) . STOP . STOP ) . END-PROGRAM .", {"syntax error. at token: )", "syntax error. at token: )"},
       "program(stmts(ERR{MOVE ) .},stop,ERR{STOP ) .}))"},
  };
  for (const MessageCase& mc : cases) {
    SCOPED_TRACE(mc.input);
    ASSERT_EQ(Parse(mc.input), 0);
    EXPECT_EQ(c().messages, mc.messages);
    EXPECT_EQ(Dump(c().result), mc.tree);
    EXPECT_EQ(c().KeptTokens(), c().InputTokens());
  }
}

TEST_F(DriverTest, ErrorRuleThenShiftsTheLookaheadThatFailed) {
  ASSERT_EQ(Parse("MOVE A . END-PROGRAM ."), 0);
  EXPECT_EQ(c().messages, (std::vector<std::string>{"syntax error. at token: ."}));
  // The operand A and MOVE are popped (reason 1); the period is not dropped
  // but shifted after the error token, and the error rule distributes
  // nothing, so its tokens go to the error node too.
  EXPECT_EQ(LogOf("discard"), (std::vector<std::string>{"discard1 A", "discardP1 ", "discardP1 MOVE",
                                                         "discardP1 ."}));
  EXPECT_EQ(Dump(c().result), "program(stmts(ERR{MOVE A .}))");
}

// An error rule that switches how words are read has the lookahead that the
// recovery holds read again, before the parse goes on with it; the other
// error rules leave it as read.
TEST_F(DriverTest, ErrorRuleCanHaveTheHeldLookaheadReadAgain) {
  ASSERT_EQ(Parse("EXIT stop . END-PROGRAM ."), 0);
  EXPECT_EQ(c().messages, (std::vector<std::string>{"syntax error. at token: stop"}));
  EXPECT_LT(IndexOf("act error-rule"), IndexOf("again stop"));
  EXPECT_LT(IndexOf("again stop"), IndexOf("lex ."));
  EXPECT_EQ(Dump(c().result), "program(stmts(ERR{EXIT},stop))");
  ASSERT_EQ(Parse("MOVE ) stop . END-PROGRAM ."), 0);
  EXPECT_TRUE(LogOf("again").empty());
}

TEST_F(DriverTest, EndOfInputDuringRecoveryAborts) {
  EXPECT_EQ(Parse("MOVE ) A"), 1);
  EXPECT_EQ(c().messages.size(), 1u);
  // Popped MOVE (1), dropped ')' and A (0), then everything left on the stacks (2).
  EXPECT_EQ(LogOf("discard"),
            (std::vector<std::string>{"discardP1 MOVE", "discardP0 )", "discard0 A", "discardP0 A",
                                      "discard2 stmts", "discardP2 "}));
  EXPECT_TRUE(c().result.IsNull());
  EXPECT_EQ(c().KeptTokens(), "MOVE ) A");  // in the error node
}

TEST_F(DriverTest, TokenAfterTheFinalStateIsASyntaxErrorAndAborts) {
  EXPECT_EQ(Parse("STOP . END-PROGRAM . MOVE"), 1);
  EXPECT_EQ(c().messages, (std::vector<std::string>{"syntax error. at token: MOVE"}));
  EXPECT_EQ(LogOf("discard"), (std::vector<std::string>{"discard1 program(stmts(stop))", "discardP1 ",
                                                         "discardP2 MOVE"}));
  EXPECT_TRUE(c().result.IsNull());
  EXPECT_EQ(c().KeptTokens(), c().InputTokens());
}

TEST_F(DriverTest, StacksGrowForDeepRightRecursionAndEmptyRules) {
  // Right recursion ending in an empty rule: the empty reduction happens on
  // the deepest stack, at every depth across the first growth steps.
  for (int n = 0; n <= 40; ++n) {
    std::string input = "DISPLAY", ops;
    for (int i = 0; i < n; ++i) {
      input += " W" + std::to_string(i);
      ops += (i ? ",W" : "W") + std::to_string(i);
    }
    input += " . END-PROGRAM .";
    SCOPED_TRACE(input);
    ASSERT_EQ(Parse(input), 0);
    EXPECT_EQ(Dump(c().result), "program(stmts(display(ops" + (n ? "(" + ops + ")" : std::string()) + ")))");
    EXPECT_EQ(c().KeptTokens(), c().InputTokens());
  }
  std::string input = "PERFORM", tree = "A";
  for (int i = 0; i < 30; ++i) input += " (";
  input += " A";
  for (int i = 0; i < 30; ++i) {
    input += " )";
    tree = "par(" + tree + ")";
  }
  ASSERT_EQ(Parse(input + " . END-PROGRAM ."), 0);
  EXPECT_EQ(Dump(c().result), "program(stmts(perform(" + tree + ")))");
}

}  // namespace
