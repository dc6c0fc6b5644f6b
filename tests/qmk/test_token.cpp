#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qmk/block_pool.h"
#include "qmk/token.h"

namespace {

std::string S(const VString& v) { return std::string(v.c_str(), v.length); }

QmkToken* Tok(int kind, const char* text = "", QmkTxtPosnRange r = {}) { return new QmkToken(kind, VString(text), r); }

QmkTxtPosnRange R(uint32_t l1, uint16_t c1, uint32_t l2, uint16_t c2) {
  return QmkTxtPosnRange(QmkTxtPosn::Make(l1, 1, c1), QmkTxtPosn::Make(l2, 1, c2));
}

std::string Texts(const QmkTokenList& l) {
  std::string s;
  for (QmkToken* t : l) s += (s.empty() ? "" : " ") + S(t->text);
  return s;
}

TEST(Token, Predicates) {
  for (int k : {SEP_SPACE, SEP_COMMA, SEP_SEMI}) EXPECT_TRUE(QmkToken(k, VString()).IsSeparator());
  EXPECT_FALSE(QmkToken(SEP_DOT, VString()).IsSeparator());
  for (int k : {SEP_UNINLINED_COPY, SEP_REPLACE, SEP_LEFT_PAR, SEP_EOF, TK_NONNUM_LIT})
    EXPECT_TRUE(QmkToken(k, VString()).IsPunctuation()) << k;
  for (int k : {SEP_ERROR, PRESERVED_SPACE, PRESERVED_STRING, TK_USER_DEFD_WORD})
    EXPECT_FALSE(QmkToken(k, VString()).IsPunctuation()) << k;
}

TEST(Token, TextsAndKindNames) {
  struct {
    int kind;
    const char* text;
    const char* tokenText;
    const char* kindName;
  } cases[] = {
      {OP_EXP, "", "**", "**"},
      {TK_USER_DEFD_WORD, "CUST-NAME", "CUST-NAME", "user-word CUST-NAME"},
      {QMK_FIRST_SQL_KEYWORD, "", "ABSOLUTE", nullptr},
      {RW_DATA_DIVISION, "DATA", "DATA_DIVISION", nullptr},
      {CMB_NOT_ON_AT, "NOT", "NOT", nullptr},
      {SEP_SPACE, "   ", " ", " "},
      {RW_MOVE, "move", "MOVE", "keyword MOVE"},
      {TK_NONNUM_LIT, "\"A\"", "\"A\"", "nonnum-literal \"A\""},
      {ST_GT, "", ">", ">"},
      {ST_EXACT_NUM_LIT, "12", "12", "exact-numeric-literal 12"},
      {QMK_FIRST_CICS_KEYWORD, "", "ABCODE", nullptr},
  };
  for (auto& c : cases) {
    QmkToken t(c.kind, VString(c.text));
    EXPECT_EQ(S(QmkTokenText(&t)), c.tokenText) << c.kind;
    if (c.kindName) {
      std::ostringstream os;
      QmkTokenKindName(os, &t);
      EXPECT_EQ(os.str(), c.kindName) << c.kind;
    }
  }
  QmkToken angle(ST_RIGHT_ANGLE, VString());
  EXPECT_EQ(S(QmkTokenText(&angle)), "\xAC");
}

// Text printed as written (refused text, a construct left as written) is the
// words of its tokens. A kind without a fixed text in the token list (no
// keyword row: separators, operators, literals, words, markers, kinds that
// the lexer gives a keyword of its own) writes its fixed spelling or the
// text it was read with: never its name or its place in the source, which
// the debug form would write into the program.
TEST(Token, EveryKindWritesItsTextNotItsDebugForm) {
  const QmkTxtPosnRange placed = R(9, 24, 9, 26);
  int checked = 0;
  for (int k = QMK_FIRST_TOKEN; k <= QMK_LAST_TOKEN; k++) {
    const bool keyword = QmkReservedWordOfToken(k) ||
                         (k >= QMK_FIRST_SQL_KEYWORD && k < QMK_FIRST_SQL_KEYWORD + QMK_SQL_KEYWORD_COUNT) ||
                         (k >= QMK_FIRST_CICS_KEYWORD && k < QMK_FIRST_CICS_KEYWORD + QMK_CICS_KEYWORD_COUNT);
    if (keyword) continue;
    checked++;
    const std::string name = QmkTokenNames[k - QMK_FIRST_TOKEN];
    for (const char* text : {"", "w"}) {
      const QmkToken t(k, VString(text), placed);
      for (const std::string& written : {S(QmkTokenWordsAsRead(&t)), S(QmkTokenText(&t))}) {
        EXPECT_EQ(written.find(name), std::string::npos) << name << ": " << written;
        EXPECT_EQ(written.find("posn"), std::string::npos) << name << ": " << written;
        EXPECT_EQ(written.find("beg:"), std::string::npos) << name << ": " << written;
      }
      // As written, no word carries the underscore of a token name.
      EXPECT_EQ(S(QmkTokenWordsAsRead(&t)).find('_'), std::string::npos) << name;
    }
  }
  EXPECT_GT(checked, 100);
  // The kinds of their own that the lexer makes of what it read.
  struct {
    int kind;
    const char* text;
    const char* words;
  } cases[] = {
      {OP_NE, "<", "<>"},
      {STK_WITH_HOLD, "WITH", "WITH HOLD"},
      {STK_WITH_RETURN, "with", "WITH RETURN"},
      {RW_ASSIGN_WANG, "assign", "assign"},
      {TK_FUNC_NAME_WITH_ARGS, "UPPER-CASE", "UPPER-CASE"},
  };
  for (auto& c : cases) {
    const QmkToken t(c.kind, VString(c.text), placed);
    EXPECT_EQ(S(QmkTokenWordsAsRead(&t)), c.words) << c.kind;
  }
}

// A syntax message names an SQL or CICS keyword by its word, as it names a
// COBOL keyword: every row of both keyword tables.
TEST(Token, SubsystemKeywordsNamedByTheirWords) {
  for (int i = 0; i < QMK_SQL_KEYWORD_COUNT + QMK_CICS_KEYWORD_COUNT; i++) {
    const bool sql = i < QMK_SQL_KEYWORD_COUNT;
    const int k = sql ? QMK_FIRST_SQL_KEYWORD + i : QMK_FIRST_CICS_KEYWORD + i - QMK_SQL_KEYWORD_COUNT;
    const std::string word = sql ? QmkSqlKeywordTexts[i] : QmkCicsKeywordTexts[i - QMK_SQL_KEYWORD_COUNT];
    std::ostringstream os;
    const QmkToken t(k, VString());
    QmkTokenKindName(os, &t);
    EXPECT_EQ(os.str(), "keyword " + word) << QmkTokenNames[k - QMK_FIRST_TOKEN];
  }
  for (int k : {STK_WITH_HOLD, STK_WITH_RETURN, OP_NE}) {
    std::ostringstream os;
    const QmkToken t(k, VString());
    QmkTokenKindName(os, &t);
    EXPECT_EQ(os.str(), k == OP_NE ? "<>" : k == STK_WITH_HOLD ? "keywords WITH HOLD" : "keywords WITH RETURN");
  }
}

// A keyword pair the lexer joins is written back in its two words (kept by
// error recovery, refused, or named in a message); ID DIVISION is told from
// IDENTIFICATION DIVISION by its width on one line.
TEST(Token, JoinedKeywordPairsAsRead) {
  struct {
    int kind;
    int endColumn;  // the pair begins at column 8 of line 4
    int endLine;
    const char* words;
    const char* kindName;
  } cases[] = {
      {RW_ENVIRONMENT_DIVISION, 27, 4, "ENVIRONMENT DIVISION", "keywords ENVIRONMENT DIVISION"},
      {RW_ID_DIVISION, 18, 4, "ID DIVISION", nullptr},
      {RW_ID_DIVISION, 30, 4, "IDENTIFICATION DIVISION", nullptr},
      {RW_ID_DIVISION, 15, 5, "IDENTIFICATION DIVISION", nullptr},
      {RW_NEXT_SENTENCE, 30, 4, "NEXT SENTENCE", "keywords NEXT SENTENCE"},
      {RW_MOVE, 11, 4, "MOVE", "keyword MOVE"},
  };
  for (auto& c : cases) {
    QmkTxtPosnRange range;
    range.begin.line = 4;
    range.begin.column = 8;
    range.end.line = static_cast<uint32_t>(c.endLine);
    range.end.column = static_cast<uint16_t>(c.endColumn);
    QmkToken t(c.kind, VString(), range);
    EXPECT_EQ(S(QmkTokenWordsAsRead(&t)), c.words) << c.kind;
    if (c.kindName) {
      std::ostringstream os;
      QmkTokenKindName(os, &t);
      EXPECT_EQ(os.str(), c.kindName) << c.kind;
    }
  }
}

TEST(Token, DebugPrint) {
  struct {
    int kind;
    const char* text;
    QmkTxtPosnRange range;
    const char* want;
  } cases[] = {
      {65, "", {}, "TokenChar 'A'"},
      {0, "", {}, "LEX_EOF"},
      {9, "", {}, "TokenChar '\\t'"},
      {2000, "", {}, "Token #2000"},
      {TK_USER_DEFD_WORD, "X\tY", {}, "TK_USER_DEFD_WORD X\\tY"},
      {SEP_DOT, ".", R(3, 7, 3, 7), "SEP_DOT . posn=[beg:"},
  };
  for (auto& c : cases) {
    std::ostringstream os;
    QmkToken(c.kind, VString(c.text), c.range).Print(os);
    EXPECT_EQ(os.str().substr(0, std::string(c.want).size()), c.want);
  }
}

TEST(TokenList, Editing) {
  QmkTokenList l;
  l.Append(Tok(SEP_SPACE, " "));
  l.Append(Tok(TK_USER_DEFD_WORD, "w"));
  l.Append(Tok(SEP_COMMA, ","));
  l.Append(Tok(CM_COMMENT, "*c"));
  l.Append(Tok(SEP_SEMI, ";"));
  l.RemoveSeparators();
  EXPECT_EQ(Texts(l), "w *c");
  l.Append(Tok(SEP_DOT, "."));  // the tail is still right after the removal
  EXPECT_EQ(Texts(l), "w *c .");

  QmkTokenList ab, c;
  ab.Append(Tok(1, "a"));
  ab.Append(Tok(1, "b"));
  c.Append(Tok(1, "c"));
  QmkTokenList ab2(ab);
  c.PrependList(ab);
  EXPECT_EQ(Texts(c), "a b c");
  EXPECT_TRUE(ab.IsEmpty());
  QmkTokenList c2;
  c2.Append(Tok(1, "c"));
  c2.AppendList(ab2);
  EXPECT_EQ(Texts(c2), "c a b");
  EXPECT_TRUE(ab2.IsEmpty());

  QmkTokenList one;
  one.Append(Tok(1, "x"));
  QmkToken* t = one.PopBack();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(S(t->text), "x");
  delete t;
  EXPECT_TRUE(one.IsEmpty());
  EXPECT_EQ(one.PopBack(), nullptr);
  EXPECT_EQ(one.PopFront(), nullptr);
  one.Append(Tok(1, "y"));  // usable after emptying
  EXPECT_EQ(Texts(one), "y");

  QmkTokenList sig;
  sig.Append(Tok(CM_COMMENT, "*"));
  sig.Append(Tok(SEP_SPACE, " "));
  sig.Append(Tok(RW_MOVE, "MOVE"));
  EXPECT_EQ(S(sig.FirstSignificant()->text), "MOVE");
}

// Random edits of two lists against a model of their texts: every way of
// adding, joining, taking out and removing keeps the order, the first and
// last token and the end of a walk (a list's last token links back to its
// first); a token taken out is in no list.
TEST(TokenList, EditsKeepOrderAgainstAModel) {
  std::mt19937 random(5);
  QmkTokenList lists[2];
  std::vector<std::string> model[2];
  int made = 0;
  const auto check = [&](int k, int step) {
    ASSERT_EQ(Texts(lists[k]), [&] {
      std::string s;
      for (const std::string& w : model[k]) s += (s.empty() ? "" : " ") + w;
      return s;
    }()) << "step " << step;
    ASSERT_EQ(lists[k].Count(), int(model[k].size()));
    ASSERT_EQ(lists[k].IsEmpty(), model[k].empty());
    if (model[k].empty()) return;
    ASSERT_EQ(S(lists[k].First()->text), model[k].front());
    ASSERT_EQ(S(lists[k].LastToken()->text), model[k].back());
    ASSERT_EQ(QmkTokenList::Next(lists[k].LastToken()), nullptr);
  };
  for (int step = 0; step < 3000; step++) {
    const unsigned r = random();
    const int k = r & 1;
    auto& l = lists[k];
    auto& m = model[k];
    auto& other = model[1 - k];
    const std::string w = std::to_string(made++);
    switch ((r >> 1) % 8) {
      case 0: l.Append(Tok(1, w.c_str())); m.push_back(w); break;
      case 1: l.Prepend(Tok(1, w.c_str())); m.insert(m.begin(), w); break;
      case 2:
        l.AppendList(lists[1 - k]);
        m.insert(m.end(), other.begin(), other.end());
        other.clear();
        break;
      case 3:
        l.PrependList(lists[1 - k]);
        m.insert(m.begin(), other.begin(), other.end());
        other.clear();
        break;
      case 4:
      case 5: {
        QmkToken* t = (r >> 1) % 8 == 4 ? l.PopFront() : l.PopBack();
        ASSERT_EQ(t == nullptr, m.empty());
        if (!t) break;
        ASSERT_EQ(S(t->text), (r >> 1) % 8 == 4 ? m.front() : m.back());
        ASSERT_EQ(QmkTokenList::Next(t), nullptr);
        (r >> 1) % 8 == 4 ? m.erase(m.begin()) : m.erase(m.end() - 1);
        delete t;
        break;
      }
      case 6: {
        const auto odd = [](const std::string& x) { return (x.back() - '0') % 2 == 1; };
        l.RemoveIf([&](const QmkToken* t) { return odd(S(t->text)); });
        std::erase_if(m, odd);
        break;
      }
      default:
        if (r % 5 == 0) {
          l.Clear();
          m.clear();
        }
        break;
    }
    check(0, step);
    check(1, step);
  }
}

TEST(TokenList, HoldersAndCopies) {
  QmkTokenList l;
  auto* h = new QmkTokenHolder(Tok(RW_MOVE, "MOVE"));
  h->list.Append(Tok(SEP_SPACE, " "));
  l.AppendAndDelete(h);
  EXPECT_EQ(Texts(l), "  MOVE");
  auto* h2 = new QmkTokenHolder(Tok(RW_TO, "TO"));
  h2->list.Append(Tok(CM_COMMENT, "*x"));
  l.TakeAndDelete(h2);
  EXPECT_EQ(Texts(l), "  MOVE *x");
  QmkTokenList copy(l);
  l.Clear();
  EXPECT_EQ(Texts(copy), "  MOVE *x");
}

TEST(TokenList, RangesAndPlacement) {
  QmkTokenList l;
  l.Append(Tok(SEP_SPACE, " "));
  l.Append(Tok(TK_USER_DEFD_WORD, "w", R(3, 7, 3, 10)));
  l.Append(Tok(CM_COMMENT, "*c", R(4, 0, 4, 19)));
  QmkTxtPosnRange r = l.PosnRange();
  EXPECT_EQ(r.begin, QmkTxtPosn::Make(3, 1, 7));
  EXPECT_EQ(r.end, QmkTxtPosn::Make(4, 1, 19));
  EXPECT_TRUE(l.HasUnplacedToken());  // the space has no position
  QmkTokenList c;
  c.Append(Tok(CM_COMMENT, "*"));
  EXPECT_FALSE(c.HasUnplacedToken());
  EXPECT_TRUE(QmkTokenList().PosnRange().begin.IsNull());
}

TEST(TokenList, TicForms) {
  QmkTokenList empty;
  std::ostringstream os;
  empty.PutTic(os);
  EXPECT_EQ(os.str(), "#");
  struct {
    const char* in;
    int rc;
    int count;
  } cases[] = {
      {"#", 0, 0},
      {"-T419,1:X[1,7,n1][1,7,n1]#", 0, 1},
      {"-T419,1:X[1,7,n1][1,7,n1]-T405,1: [0,0,n0][0,0,n0]#", 0, 2},
      {"-T419,1:X[1,7,n1][1,7,n1]!", 60, 1},
      {"-X", 60, 1},
      {"-T419,5:X", 57, 1},
  };
  for (auto& c : cases) {
    std::istringstream is(c.in);
    QmkTokenList l;
    VString err;
    EXPECT_EQ(l.GetTic(is, err), c.rc) << c.in;
    EXPECT_EQ(l.Count(), c.count) << c.in;
    if (c.rc == 0) {
      std::ostringstream back;
      l.PutTic(back);
      EXPECT_EQ(back.str(), c.in);
    }
  }
  std::istringstream bad("-T419,1:X[1,7,n1][1,7,n1]!");
  QmkTokenList l;
  VString err;
  l.GetTic(bad, err);
  EXPECT_EQ(S(err), "QmkTokenList::GetTic: '#' is expected");
  // A user word with a wide position round-trips.
  QmkToken t(TK_USER_DEFD_WORD, VString("NAME"), R(100000, 7, 100000, 10));
  t.range.begin.file = t.range.end.file = 40;
  std::ostringstream tw;
  t.PutTic(tw);
  EXPECT_EQ(tw.str(), "T419,4:NAME[100000,7,n40][100000,10,n40]");
  std::istringstream tr(tw.str());
  QmkToken back;
  ASSERT_EQ(back.GetTic(tr, err), 0);
  EXPECT_EQ(back.kind, TK_USER_DEFD_WORD);
  EXPECT_EQ(back.range.begin, t.range.begin);
}

TEST(Keywords, FindKeyword) {
  const QmkKeyword* k = QmkFindKeyword(VString("TALLY"), QmkSpecialRegisterWords);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->token, RW_TALLY);
  EXPECT_EQ(QmkFindKeyword(VString("tally"), QmkSpecialRegisterWords), nullptr);  // case-sensitive
  EXPECT_EQ(QmkFindKeyword(VString("NOPE"), QmkReservedWords), nullptr);
  ASSERT_NE(QmkFindKeyword(VString("MOVE"), QmkReservedWords), nullptr);
  EXPECT_EQ(QmkFindKeyword(VString(""), QmkReservedWords), nullptr);
}

// Every word of both tables is found at its first row (the look-up's filter
// passes no word by), and the word with "-QZ9" appended is none.
TEST(Keywords, FindKeywordFindsEveryRowsWord) {
  for (const QmkKeyword* table : {static_cast<const QmkKeyword*>(QmkReservedWords), QmkSpecialRegisterWords}) {
    int rows = 0;
    for (const QmkKeyword* k = table; k->word; k++, rows++) {
      const QmkKeyword* first = table;
      while (std::strcmp(first->word, k->word) != 0) first++;
      EXPECT_EQ(QmkFindKeyword(VString(k->word), table), first) << k->word;
      EXPECT_EQ(QmkFindKeyword(VString((std::string(k->word) + "-QZ9").c_str()), table), nullptr) << k->word;
    }
    EXPECT_GT(rows, 10);
  }
}

// Blocks of every size up to past the largest class, held at once and each
// filled completely, keep their contents: no block is smaller than asked for
// or shared. A block given back serves the next request of its class.
TEST(BlockPool, BlocksHoldTheirSizeAndAreReused) {
  std::vector<std::pair<unsigned char*, size_t>> blocks;
  for (int round = 0; round < 3; round++)
    for (size_t size = 1; size <= kQmkPoolMaxBlock + 8; size++) {
      auto* p = static_cast<unsigned char*>(QmkPoolTake(size));
      std::memset(p, static_cast<int>(size & 0xFF), size);
      blocks.push_back({p, size});
    }
  for (auto& [p, size] : blocks)
    for (size_t i = 0; i < size; i++) ASSERT_EQ(p[i], size & 0xFF) << "block of " << size << " bytes, byte " << i;
  for (auto& [p, size] : blocks) QmkPoolGive(p, size);

  if (!QmkTokenPoolEnabled()) return;  // the sanitizer builds use the heap
  void* a = QmkPoolTake(40);
  QmkPoolGive(a, 40);
  EXPECT_EQ(QmkPoolTake(33), a);  // same 40-byte class
  QmkPoolGive(a, 33);
  void* b = QmkPoolTake(41);  // the next class
  EXPECT_NE(b, a);
  QmkPoolGive(b, 41);
}

// Blocks given back in any order, one by one or as a tree deleted whole, are
// taken again after a rewind in address order within each chunk, before new
// storage is carved (but for chunks with too few of them to be worth a
// visit).
TEST(BlockPool, AfterARewindBlocksComeInAddressOrder) {
  if (!QmkTokenPoolEnabled()) return;
  constexpr int kCount = 5000;  // several chunks of 48-byte blocks
  std::vector<char*> blocks;
  for (int i = 0; i < kCount; i++) blocks.push_back(static_cast<char*>(QmkPoolTake(48)));
  std::mt19937 random(7);
  std::shuffle(blocks.begin(), blocks.end(), random);
  {
    QmkPoolBulkRelease bulk;
    for (size_t i = 0; i < blocks.size() / 2; i++) QmkPoolGive(blocks[i], 48);
  }
  for (size_t i = blocks.size() / 2; i < blocks.size(); i++) QmkPoolGive(blocks[i], 48);
  QmkPoolRewind();
  const std::set<char*> before(blocks.begin(), blocks.end());
  std::vector<char*> again;
  for (int i = 0; i < kCount + 1000; i++) again.push_back(static_cast<char*>(QmkPoolTake(48)));
  int chunkChanges = 0, reused = 0;
  const auto chunk = [](char* p) { return reinterpret_cast<std::uintptr_t>(p) / kQmkPoolChunk; };
  for (size_t i = 0; i < again.size(); i++) {
    reused += before.count(again[i]) ? 1 : 0;
    if (i == 0) continue;
    if (chunk(again[i]) != chunk(again[i - 1]))
      chunkChanges++;
    else
      EXPECT_GT(again[i], again[i - 1]) << "take " << i;
  }
  EXPECT_LE(chunkChanges, int(again.size() * 48 / kQmkPoolChunk) + 3);
  EXPECT_GE(reused, kCount * 95 / 100);
  for (char* p : again) QmkPoolGive(p, 48);
}

// Random takes and gives of every class, with bulk releases and rewinds
// between, against a record of what each live block must hold: no block is
// handed out twice.
TEST(BlockPool, MixedTakesAndGivesNeverShareABlock) {
  std::mt19937 random(11);
  struct Live {
    unsigned char* p;
    size_t size;
    unsigned char fill;
  };
  std::vector<Live> live;
  for (int step = 0; step < 200000; step++) {
    const unsigned r = random();
    // Some bulk releases are not followed by a rewind: the blocks they free
    // in the chunk being taken are taken from there.
    if (step % 20000 == 19999 || step % 25000 == 24999) {
      QmkPoolBulkRelease bulk;
      for (size_t i = 0; i < live.size(); i += 2) {
        QmkPoolGive(live[i].p, live[i].size);
        live[i] = live.back();
        live.pop_back();
      }
    }
    if (step % 20000 == 19999 || step % 30000 == 29999) QmkPoolRewind();
    if (live.empty() || r % 100 < 55) {
      const size_t size = 1 + (r >> 8) % kQmkPoolMaxBlock;
      auto* p = static_cast<unsigned char*>(QmkPoolTake(size));
      const auto fill = static_cast<unsigned char>(step);
      std::memset(p, fill, size);
      live.push_back({p, size, fill});
    } else {
      const size_t i = (r >> 8) % live.size();
      const Live l = live[i];
      for (size_t k = 0; k < l.size; k++) ASSERT_EQ(l.p[k], l.fill) << "step " << step << ", byte " << k;
      QmkPoolGive(l.p, l.size);
      live[i] = live.back();
      live.pop_back();
    }
  }
  for (const Live& l : live) {
    for (size_t k = 0; k < l.size; k++) ASSERT_EQ(l.p[k], l.fill);
    QmkPoolGive(l.p, l.size);
  }
}

}  // namespace
