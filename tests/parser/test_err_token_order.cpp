// The places of the tokens that error recovery files into an error node:
// the index finds the place that looking back through the collected tokens
// finds, for every order in which recovery hands tokens over.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "qmk/parser/err_token_order.h"
#include "qmk/parser/parser_impl.h"

namespace {

// The place by the plain rule: behind the last collected token that is not a
// placed token of the same file beginning after it.
int LookBack(const std::vector<QmkTxtPosn>& list, const QmkTxtPosn& b) {
  int at = static_cast<int>(list.size());
  while (at > 0) {
    const QmkTxtPosn other = list[static_cast<size_t>(at - 1)];
    if (!QmkErrTokenOrder::Placed(other) || other.file != b.file || QmkTxtPosn::Compare(other, b) <= 0) break;
    at--;
  }
  return at;
}

QmkExpr* Leaf(const QmkTxtPosn& b) {
  QmkExpr* leaf = new QmkTokenExpr("X");
  leaf->OwnTokens().Append(new QmkToken(PRESERVED_STRING, "X", QmkTxtPosnRange(b, QmkTxtPosn())));
  return leaf;
}

std::string Describe(const QmkTxtPosn& p) {
  if (!p.IsSet()) return "-";
  if (p.IsInfinite()) return "inf";
  return std::to_string(p.file) + ":" + std::to_string(p.line) + "." + std::to_string(p.column);
}

// Files the same tokens into a list through the index and into a model by
// the plain rule (a list of tokens at a time, as recovery hands them over),
// and compares the two orders after every list.
class Filing {
public:
  Filing() : node_(new QmkExprOper(EX_EXEC_TOKEN_LIST)) {}
  ~Filing() { delete node_; }

  void File(const std::vector<QmkTxtPosn>& tokens) {
    int at = -1, modelAt = -1;
    for (const QmkTxtPosn& b : tokens) {
      if (QmkErrTokenOrder::Placed(b)) {
        at = order_.InsertPlaced(node_, Leaf(b), b);
        modelAt = LookBack(model_, b);
      } else {
        if (at < 0) at = node_->ArgCount();
        if (modelAt < 0) modelAt = static_cast<int>(model_.size());
        order_.InsertUnplaced(node_, Leaf(b), at);
      }
      ASSERT_EQ(at, modelAt) << "token " << Describe(b);
      model_.insert(model_.begin() + modelAt, b);
      at++;
      modelAt++;
    }
    ASSERT_EQ(Order(), Expected());
  }
  // A token added behind the index's back (the index reads the list again).
  void AppendOutside(const QmkTxtPosn& b) {
    node_->AddArg(Leaf(b));
    model_.push_back(b);
  }
  void Forget() { order_.Clear(); }

  std::string Order() const {
    std::string s;
    for (int i = 0; i < node_->ArgCount(); i++)
      s += Describe(node_->Args(i)->OwnTokens().First()->range.begin) + " ";
    return s;
  }
  std::string Expected() const {
    std::string s;
    for (const QmkTxtPosn& b : model_) s += Describe(b) + " ";
    return s;
  }

private:
  QmkExpr* node_;
  QmkErrTokenOrder order_;
  std::vector<QmkTxtPosn> model_;
};

QmkTxtPosn At(int file, int line, int column) {
  return QmkTxtPosn::Make(static_cast<uint32_t>(line), static_cast<uint16_t>(file), static_cast<uint16_t>(column));
}

// Recovery popping open statements: each statement's tokens in source order,
// the statements from the innermost (the last in the source) outwards, then
// the dropped lookaheads behind all of them.
TEST(ErrTokenOrder, PoppedStatementsComeOutInSourceOrder) {
  Filing f;
  for (int line = 400; line >= 1; line--) f.File({At(1, line, 12), At(1, line, 19), At(1, line, 25)});
  f.File({At(1, 401, 8)});
  f.File({At(1, 401, 13), QmkTxtPosn(), At(1, 402, 12)});
  EXPECT_EQ(f.Order().substr(0, 24), "1:1.12 1:1.19 1:1.25 1:2");
}

// Tokens without a place, tokens of another file (a copybook), equal begins
// and out-of-order lists, in random mixtures; and lists grown behind the
// index's back or after it forgot its list.
TEST(ErrTokenOrder, RandomMixturesMatchTheLookBack) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 200; round++) {
    Filing f;
    const int lists = 1 + static_cast<int>(rng() % 40);
    for (int l = 0; l < lists; l++) {
      const int kind = static_cast<int>(rng() % 10);
      if (kind == 0) {
        f.AppendOutside(At(1, static_cast<int>(rng() % 50) + 1, 8));
        continue;
      }
      if (kind == 1) f.Forget();
      std::vector<QmkTxtPosn> tokens;
      const int n = 1 + static_cast<int>(rng() % 8);
      int line = static_cast<int>(rng() % 60) + 1, column = 8;
      const bool ascending = rng() % 3 != 0;
      for (int i = 0; i < n; i++) {
        const int r = static_cast<int>(rng() % 20);
        if (r == 0)
          tokens.push_back(QmkTxtPosn());
        else if (r == 1)
          tokens.push_back(QmkTxtPosn::Infinite());
        else if (r == 2)
          tokens.push_back(At(2, static_cast<int>(rng() % 5) + 1, 8));
        else if (ascending) {
          column += static_cast<int>(rng() % 3);  // now and then the same begin twice
          tokens.push_back(At(1, line, column));
        } else {
          tokens.push_back(At(1, static_cast<int>(rng() % 60) + 1, 8 + static_cast<int>(rng() % 4)));
        }
      }
      f.File(tokens);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
