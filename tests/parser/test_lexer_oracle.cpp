// The lexer against a real COBOL front end, GnuCOBOL's cobc: for every NIST
// COBOL-85 program that "cobc -fsyntax-only" accepts, and for the COPY
// REPLACING, REPLACE and nested-COPY fixtures, the token texts that GetToken
// hands out (blanks outside literals removed, case folded) must equal the
// text that cobc's preprocessor writes (what "cobc -E" prints: its #line
// lines, blanks outside literals and separator commas and semicolons
// removed, case folded).
//
// cobc runs once per program: -fsyntax-only with -save-temps writes the
// preprocessed text (the same as -E) and the exit code tells whether the
// program is accepted. Where the two front ends differ on purpose, the
// difference is listed below with the rule that causes it; each listed
// difference must occur. The tests skip when cobc or the corpus is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/parser/lexer.h"
#include "tests/parser/lexdump.h"

namespace {

const std::string kCorpus = std::string(KELVO_CORPUS_DIR) + "/nist85";
const std::string kDataDir = KELVO_LEX_DATA_DIR;

// A difference between the two texts that a rule of our lexer makes on
// purpose: in the normalised text of cobc, `cobc` stands where ours has `ours`.
struct Allowed {
  const char* file;  // source file name (without directory)
  const char* cobc;
  const char* ours;
  const char* rule;
};

const Allowed kAllowed[] = {
    {"copy-fewest.cbl", "MOVEYTOZ.", "MOVEBXTOZ.",
     "REPLACING: among the phrases that match at a word, the one completed by the fewest words wins "
     "(A before A X), where cobc takes the first phrase written"},
};

std::vector<std::string> ListDir(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n[0] != '.' && n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}


std::string Quote(const std::string& s) { return "'" + s + "'"; }

bool HaveCobc() { return std::system("cobc --version >/dev/null 2>&1") == 0; }

// One run of cobc: whether it accepts the program, and its preprocessed text.
struct CobcRun {
  bool accepted = false;
  bool havePreprocessed = false;
  std::string text;
};

CobcRun RunCobc(const std::string& source, const std::string& copyDir, const std::string& tempDir) {
  CobcRun r;
  const std::string cmd = "cobc -fsyntax-only -save-temps=" + Quote(tempDir) + " -I " +
                          Quote(copyDir) + " " + Quote(source) + " >/dev/null 2>&1";
  r.accepted = std::system(cmd.c_str()) == 0;
  std::string base = source.substr(source.rfind('/') + 1);
  base = base.substr(0, base.rfind('.'));
  const std::string ipath = tempDir + "/" + base + ".i";
  std::ifstream in(ipath, std::ios::binary);
  r.havePreprocessed = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  r.text = s.str();
  std::remove(ipath.c_str());
  return r;
}

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// cobc's text without its #line lines, blanks outside literals and separator
// commas and semicolons (followed by a blank or the end of the line).
std::string NormaliseCobc(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 5, "#line") == 0) continue;
    for (size_t i = 0; i < line.size(); i++) {
      const char c = line[i];
      if (c == '"' || c == '\'') {
        size_t j = i + 1;
        for (; j < line.size(); j++) {
          if (line[j] != c) continue;
          if (j + 1 < line.size() && line[j + 1] == c) {
            j++;
            continue;
          }
          break;
        }
        for (size_t k = i; k <= j && k < line.size(); k++) out += Fold(line[k]);
        i = j;
        continue;
      }
      if (c == ' ' || c == '\t') continue;
      if ((c == ',' || c == ';') && (i + 1 == line.size() || line[i + 1] == ' ')) continue;
      out += Fold(c);
    }
  }
  return out;
}

std::string* bodyText = nullptr;
std::vector<std::string>* lexMessages = nullptr;

void AppendText(std::string& out, const QmkToken* t) {
  const int k = t->kind;
  if (k == SEP_EOF || k == SEP_SPACE || k == TK_END_NOTE || (k >= SEP_UNINLINED_COPY && k <= SEP_REPLACE)) return;
  const VString text = QmkTokenText(t);
  for (int i = 0; i < text.length; i++) out += Fold(text.text[i]);
}
void CollectBody(QmkTokenHolder* h) {
  AppendText(*bodyText, h->token);
  delete h;
}
void CollectMessage(int, const QmkTxtPosn* posn, const VString* text) {
  lexMessages->push_back((posn ? std::to_string(posn->line) + ": " : std::string()) + text->c_str());
}

// The texts of the tokens GetToken hands out for the program, in ANSI-85
// fixed format with the copybook directory given.
std::string OurText(const std::string& source, const std::string& copyDir, std::vector<std::string>& messages) {
  std::string out;
  bodyText = &out;
  lexMessages = &messages;
  QmkLexer lexer(CollectMessage, CollectBody, nullptr, nullptr, nullptr);
  lexer.dialects = QmkDefaultDialects();
  QmkSetDialect(lexer.dialects, QMK_DIALECT_ANSI85);
  lexer.lineFormat = QMK_LINE_FIXED;
  lexer.sepSpaceRequired = 1;
  lexer.copyDirs->count = 0;
  lexer.copyDirs->items[lexer.copyDirs->count++] = copyDir.c_str();
  lexer.Reset();
  if (lexer.SetInput(source.c_str()) != 0) {
    ADD_FAILURE() << "cannot open " << source;
    return out;
  }
  for (;;) {
    QmkTokenHolder* h = lexer.GetToken();
    const int kind = h->token->kind;
    AppendText(out, h->token);
    delete QmkLexDumpTakeNode(lexer, kind);
    delete h;
    if (kind == SEP_EOF) break;
  }
  lexer.CloseInput();
  return out;
}

// Applies the listed differences of the file to cobc's text; each must occur.
std::string ApplyAllowed(const std::string& file, std::string cobc) {
  for (const Allowed& a : kAllowed) {
    if (file != a.file) continue;
    const size_t at = cobc.find(a.cobc);
    EXPECT_NE(at, std::string::npos) << file << ": listed difference does not occur (" << a.rule << ")";
    if (at != std::string::npos) cobc.replace(at, std::string(a.cobc).size(), a.ours);
  }
  return cobc;
}

std::string Context(const std::string& s, size_t at) {
  const size_t from = at > 40 ? at - 40 : 0;
  return s.substr(from, at - from) + "|" + s.substr(at, 40);
}

// Compares one program; returns false when the texts differ (reported).
bool Compare(const std::string& file, const std::string& cobc, const std::string& ours) {
  const std::string want = ApplyAllowed(file, NormaliseCobc(cobc));
  if (want == ours) return true;
  size_t at = 0;
  while (at < want.size() && at < ours.size() && want[at] == ours[at]) at++;
  ADD_FAILURE() << file << ": texts differ at " << at << "\n  cobc: " << Context(want, at)
                << "\n  ours: " << Context(ours, at);
  return false;
}

class TempDir {
public:
  TempDir() {
    char name[] = "/tmp/kelvo-cobc-XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~TempDir() {
    if (!path.empty()) rmdir(path.c_str());
  }
  std::string path;
};

TEST(LexerOracle, Nist85MatchesCobc) {
  const std::vector<std::string> programs = ListDir(kCorpus + "/programs", ".cbl");
  if (programs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  if (!HaveCobc()) GTEST_SKIP() << "cobc not installed";
  TempDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  const std::string copyDir = kCorpus + "/copybooks";
  int compared = 0, failed = 0;
  for (const std::string& name : programs) {
    const std::string source = kCorpus + "/programs/" + name;
    const CobcRun run = RunCobc(source, copyDir, tmp.path);
    if (!run.accepted || !run.havePreprocessed) continue;
    std::vector<std::string> messages;
    const std::string ours = OurText(source, copyDir, messages);
    for (const std::string& m : messages) ADD_FAILURE() << name << ":" << m;
    compared++;
    if (!Compare(name, run.text, ours) && ++failed >= 5) break;
  }
  EXPECT_GE(compared, 90);
}

TEST(LexerOracle, CopyFixturesMatchCobc) {
  if (!HaveCobc()) GTEST_SKIP() << "cobc not installed";
  TempDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  const std::string dir = kDataDir + "/oracle";
  const std::vector<std::string> fixtures = ListDir(dir, ".cbl");
  ASSERT_FALSE(fixtures.empty());
  for (const std::string& name : fixtures) {
    const CobcRun run = RunCobc(dir + "/" + name, dir + "/copy", tmp.path);
    ASSERT_TRUE(run.havePreprocessed) << name;
    std::vector<std::string> messages;
    const std::string ours = OurText(dir + "/" + name, dir + "/copy", messages);
    for (const std::string& m : messages) ADD_FAILURE() << name << ":" << m;
    Compare(name, run.text, ours);
  }
}

}  // namespace
