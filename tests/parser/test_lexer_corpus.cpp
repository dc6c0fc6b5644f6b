// Every program and copybook of the NIST COBOL-85 corpus reads through the
// raw-word layer (fixed format, ANSI-85) without a message, except the two
// indicator-area warnings of copybook K1FDA. On every file: each non-blank
// character of columns 8-72 of a code line lies inside exactly one token
// (a unit or a token in front of one), and every comment line is kept whole
// as a comment token.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

#include "qmk/parser/lexer.h"

namespace {

const std::string kCorpus = std::string(KELVO_CORPUS_DIR) + "/nist85";

struct Msg {
  int kind;
  uint32_t line;
  std::string text;
};
// Collect gets no context argument, so it finds its target through this pointer. ReadRawWords sets
// it to the caller's vector before the lexer exists, and that vector must outlive the read.
std::vector<Msg>* messages = nullptr;

void Collect(int kind, const QmkTxtPosn* posn, const VString* text) {
  messages->push_back({kind, posn ? posn->line : 0, std::string(text->c_str(), text->length)});
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list, which the test takes as a missing
  // corpus when it is the programs directory.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  // readdir promises no order; sorting keeps runs and their failure lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A copy of one token that stays usable after its holder is deleted. Columns in range count from 0
// and the end is exclusive.
struct Tok {
  int kind;
  std::string text;
  QmkTxtPosnRange range;
};

// Reads a file through GetRawTextWord; all tokens, units and their preceding ones.
std::vector<Tok> ReadRawWords(const std::string& path, std::vector<Msg>& msgs) {
  messages = &msgs;
  QmkLexer lexer(Collect, nullptr, nullptr, nullptr, nullptr);
  QmkSetDialect(lexer.dialects, QMK_DIALECT_ANSI85);
  lexer.lineFormat = QMK_LINE_FIXED;
  lexer.Reset();
  std::vector<Tok> toks;
  // The empty list tells the caller that the file did not open; a file that opens yields at least
  // the SEP_EOF token.
  if (lexer.SetInput(path.c_str()) != 0) return toks;
  for (;;) {
    QmkTokenHolder* h = lexer.GetRawTextWord();
    // The tokens in front of the unit go in first, which keeps the list in source order.
    for (const QmkToken* t : h->list) toks.push_back({t->kind, std::string(t->text.c_str(), t->text.length), t->range});
    const QmkToken* t = h->token;
    toks.push_back({t->kind, std::string(t->text.c_str(), t->text.length), t->range});
    // t is reached through h, so the end test is taken before h is deleted.
    const bool end = t->kind == SEP_EOF;
    delete h;
    if (end) break;
  }
  lexer.CloseInput();
  return toks;
}

std::string RStrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Checks one file; returns the problems found (at most a few).
std::vector<std::string> CheckFile(const std::string& path, const std::vector<Tok>& toks) {
  std::vector<std::string> problems;
  const std::vector<std::string> lines = ReadLines(path);
  const size_t n = lines.size();
  // Counts per line and column how many tokens lie there. Lines count from 1, so index 0 stays
  // unused.
  std::vector<std::vector<uint8_t>> cover(n + 2, std::vector<uint8_t>(81, 0));
  std::vector<const Tok*> commentAt(n + 2, nullptr);
  for (const Tok& t : toks) {
    const QmkTxtPosn& b = t.range.begin;
    const QmkTxtPosn& e = t.range.end;
    if (b.line == 0 || b.line > n) continue;
    // A whole-line comment runs from column 0 of its line to column 0 of the next. Other comment
    // tokens are counted as coverage like the rest.
    if (t.kind == CM_COMMENT && b.column == 0 && e.line == b.line + 1 && e.column == 0) {
      commentAt[b.line] = &t;
      continue;
    }
    for (uint32_t l = b.line; l <= e.line && l <= n; l++) {
      const int from = l == b.line ? b.column : 0;
      const int to = l == e.line ? e.column : 80;
      for (int c = from; c < to && c < 80; c++) cover[l][c]++;
    }
  }
  for (size_t l = 1; l <= n && problems.size() < 5; l++) {
    const std::string line = lines[l - 1].substr(0, std::min<size_t>(72, lines[l - 1].size()));
    if (const Tok* c = commentAt[l]) {
      // The expected text starts at the indicator, index 6, without trailing blanks; a line of six
      // characters or fewer gives an empty one.
      const std::string want = RStrip(line).size() <= 6 ? "" : RStrip(line).substr(6);
      // A token that starts with '*' may differ from the source in the indicator alone: "* PAGE"
      // is accepted for "/ PAGE".
      const bool whole = c->text == want ||
                         (!c->text.empty() && c->text[0] == '*' && want.size() >= 1 && c->text.substr(1) == want.substr(1));
      if (!whole) problems.push_back("line " + std::to_string(l) + ": comment token \"" + c->text + "\"");
      continue;
    }
    // Index 7 is column 8, hence the c + 1 in the message. A count of 0 means a lost character, 2
    // an overlap.
    for (size_t c = 7; c < line.size(); c++) {
      if (line[c] == ' ') continue;
      if (cover[l][c] != 1)
        problems.push_back("line " + std::to_string(l) + " column " + std::to_string(c + 1) + ": covered " +
                           std::to_string(cover[l][c]) + " times");
    }
  }
  return problems;
}

TEST(LexerCorpus, Nist85ReadsThroughRawWords) {
  const std::vector<std::string> programs = ListDir(kCorpus + "/programs");
  const std::vector<std::string> copybooks = ListDir(kCorpus + "/copybooks");
  if (programs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  // Exact counts make a partly installed corpus fail instead of passing on fewer files.
  EXPECT_EQ(programs.size(), 111u);
  EXPECT_EQ(copybooks.size(), 49u);
  std::vector<std::string> files = programs;
  files.insert(files.end(), copybooks.begin(), copybooks.end());
  for (const std::string& path : files) {
    std::vector<Msg> msgs;
    const std::vector<Tok> toks = ReadRawWords(path, msgs);
    ASSERT_FALSE(toks.empty()) << path;
    // The size test comes first because size() - 6 would wrap around on a shorter path.
    const bool k1fda = path.size() >= 6 && path.compare(path.size() - 6, 6, "/K1FDA") == 0;
    if (k1fda) {
      // This must be an ASSERT, since the lines below index both messages.
      ASSERT_EQ(msgs.size(), 2u) << path;
      EXPECT_EQ(msgs[0].kind, MSG_WARN);
      EXPECT_EQ(msgs[0].line, 2u);
      EXPECT_EQ(msgs[0].text, "Unrecognized character 'C' in indicator area.");
      EXPECT_EQ(msgs[1].kind, MSG_WARN);
      EXPECT_EQ(msgs[1].line, 6u);
      EXPECT_EQ(msgs[1].text, "Unrecognized character 'G' in indicator area.");
    } else {
      for (const Msg& m : msgs) ADD_FAILURE() << path << ":" << m.line << ": " << m.text;
    }
    for (const std::string& p : CheckFile(path, toks)) ADD_FAILURE() << path << ": " << p;
  }
}

}  // namespace
