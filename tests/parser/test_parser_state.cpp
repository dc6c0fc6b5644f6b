// The run-time support of the grammar driver: configuration records, their
// stacks, the lookahead queue and the token fetch.
#include <gtest/gtest.h>

#include <vector>

#include "qmk/parser/parser_state.h"

namespace {

// Exercises the driver's stacks, its token queue and its stack-value helpers directly, without
// running a grammar. The stack tests fill a QmkParserState by hand and compare it after
// yyGrowStacks. The queue tests install a scripted client through the driver's globals, then pull
// tokens with yyNextToken and compare kind, yylval and yyposn together. Position lists are made-up
// addresses, 16 bytes apart (index 2 gives 0x10020), which serve for comparison only and must not
// be dereferenced or freed.
QmkTokenList* FakeList(int i) { return reinterpret_cast<QmkTokenList*>(static_cast<uintptr_t>(0x10000 + 16 * i)); }

TEST(ParserState, AllocatesFourSpareEntriesWithZeroValuesAndPositions) {
  QmkParserState* s = yyAllocState(12);
  // The 12 requested entries plus 4 spare ones.
  EXPECT_EQ(s->capacity, 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(s->values[i].IsNull());
    EXPECT_EQ(s->posns[i], nullptr);
  }
  yyReleaseState(s);
}

TEST(ParserState, GrowingKeepsEntriesAndDepth) {
  QmkParserState* s = yyAllocState(12);
  for (int i = 0; i < 16; ++i) {
    s->states[i] = 100 + i;
    s->values[i] = QmkGrammarValue::Number(i + 1);
    s->posns[i] = FakeList(i);
  }
  // The tops point at the last used slot, not one past it, so 16 filled entries give a Depth() of
  // 15. Growing has to re-aim all three at the same index should the arrays move.
  s->stateTop = s->states + 15;
  s->valueTop = s->values + 15;
  s->posnTop = s->posns + 15;
  yyGrowStacks(s);
  EXPECT_EQ(s->capacity, 32);
  EXPECT_EQ(s->Depth(), 15);
  EXPECT_EQ(s->valueTop, s->values + 15);
  EXPECT_EQ(s->posnTop, s->posns + 15);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(s->states[i], 100 + i);
    EXPECT_EQ(s->values[i], QmkGrammarValue::Number(i + 1));
    EXPECT_EQ(s->posns[i], FakeList(i));
  }
  // The added half must start out as empty as a fresh allocation does.
  for (int i = 16; i < 32; ++i) {
    EXPECT_TRUE(s->values[i].IsNull());
    EXPECT_EQ(s->posns[i], nullptr);
  }
  yyReleaseState(s);
}

// A token function that hands out kinds 300, 301, ... with numbered values.
class CountingClient : public QmkGrammarClient {
public:
  std::vector<int> kinds;
  size_t next = 0;
  int calls = 0;
  int yylex() override {
    ++calls;
    // Value and position carry the index of the token, so a test can tell which call produced
    // them. Once kinds runs out, next stays put and further calls return 0, though calls still
    // counts them.
    const int i = static_cast<int>(next);
    yylval = QmkGrammarValue::Number(i);
    yyposn = FakeList(i);
    return next < kinds.size() ? kinds[next++] : 0;
  }
  void RdcPosn(QmkTokenList**, QmkTokenList**, QmkGrammarValue*, int, int, int, QmkTokenList**,
               QmkGrammarValue) override {}
  void QmkSyntaxError(const char*, int, QmkGrammarValue*, QmkTokenList**) override {}
  void QmkDiscardValue(QmkGrammarValue, int) override {}
  void QmkDiscardPosn(QmkTokenList*, int) override {}
  QmkExpr* GenErrNode() override { return nullptr; }
};

class LookaheadQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    working_.saved = nullptr;
    yyCurrentState = &working_;
    yyActiveClient = &client_;
    yyLookahead.Create();
    // Both indexes go back to zero so that no token recorded by an earlier test is replayed.
    yyLookahead.readIx = yyLookahead.fillEnd = 0;
  }
  void TearDown() override {
    // The globals point at members of this fixture and would dangle once it is destroyed.
    yyCurrentState = nullptr;
    yyActiveClient = nullptr;
    yyLookahead.readIx = yyLookahead.fillEnd = 0;
  }
  QmkParserState working_{};
  QmkParserState outer_{};
  CountingClient client_;
};

TEST_F(LookaheadQueueTest, OutsideTrialsTokensPassThroughUnrecorded) {
  client_.kinds = {300, -5, 301};
  EXPECT_EQ(yyNextToken(), 300);
  EXPECT_EQ(yyNextToken(), 0);  // a negative kind is the end of input
  EXPECT_EQ(yyNextToken(), 301);
  EXPECT_EQ(yylval, QmkGrammarValue::Number(2));
  EXPECT_EQ(yyposn, FakeList(2));
  EXPECT_EQ(yyLookahead.fillEnd, 0);
}

TEST_F(LookaheadQueueTest, TrialTokensAreRecordedAndHandedOutAgainAfterGrowth) {
  working_.saved = &outer_;  // a trial is in progress
  const int capacity = yyLookahead.capacity;
  // One token more than fits forces a single doubling in the middle of the trial.
  const int n = capacity + 1;
  for (int i = 0; i < n; ++i) client_.kinds.push_back(300 + i);
  for (int i = 0; i < n; ++i) EXPECT_EQ(yyNextToken(), 300 + i);
  EXPECT_EQ(yyLookahead.capacity, 2 * capacity);
  EXPECT_EQ(yyLookahead.fillEnd, n);
  // Back to the start, as after backtracking: the same tokens, not read again.
  yyLookahead.readIx = 0;
  // With the trial over, recorded tokens must still be used up before yylex is asked again; the
  // call count at the end proves it.
  working_.saved = nullptr;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(yyNextToken(), 300 + i);
    EXPECT_EQ(yylval, QmkGrammarValue::Number(i));
    EXPECT_EQ(yyposn, FakeList(i));
  }
  EXPECT_EQ(client_.calls, n);
}

struct Counted {
  static int deleted;
  ~Counted() { ++deleted; }
};
int Counted::deleted = 0;

TEST(ParserState, DeleteNodeTwiceDeletesOnce) {
  Counted* node = new Counted;
  yyDeleteNode(&node);
  EXPECT_EQ(node, nullptr);
  yyDeleteNode(&node);
  EXPECT_EQ(Counted::deleted, 1);

  // The cast only stores the address; the template argument of QmkClearStackValue makes the delete
  // run Counted's destructor.
  QmkGrammarValue entry(reinterpret_cast<QmkExpr*>(new Counted));
  QmkClearStackValue<Counted>(&entry);
  EXPECT_TRUE(entry.IsNull());
  QmkGrammarValue number = QmkGrammarValue::Number(12);
  QmkClearStackValue<Counted>(&number);  // a number is no node: nothing is deleted
  EXPECT_EQ(Counted::deleted, 2);
}

TEST(GrammarValue, WordsBelowTheFirstOperationCodeAreNumbers) {
  EXPECT_FALSE(QmkGrammarValue::Number(1424).IsNode());
  EXPECT_TRUE(QmkGrammarValue().IsNull());
  EXPECT_EQ(QmkGrammarValue::Number(5).Node(), nullptr);
  QmkGrammarValue node(reinterpret_cast<QmkExpr*>(static_cast<uintptr_t>(0x1000)));
  EXPECT_TRUE(node.IsNode());
}

}  // namespace
