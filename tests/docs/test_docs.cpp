// The maintainer's documents name only what exists: every file path and
// every identifier that ARCHITECTURE.md and CONTRIBUTING.md write in
// backticks, and every path of the README's table of folders, is there in
// the source tree. A path is a span with a "/" or a file name with a known
// extension (a span with blanks is a command: its first word is checked when
// it is a path); an identifier (also A::B, or the name in front of a call's
// parentheses) must occur as a word in the sources, tests or build files.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = KELVO_SOURCE_DIR;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The inline code spans of a Markdown text, outside its code blocks (lines
// indented by four blanks and fenced blocks); a span may go on over a line
// break, which counts as a blank.
std::vector<std::string> CodeSpans(const std::string& text) {
  std::string prose;
  std::istringstream in(text);
  bool fenced = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      prose += "\n";
      continue;
    }
    prose += (fenced || line.rfind("    ", 0) == 0) ? "\n" : line + "\n";
  }
  std::vector<std::string> spans;
  static const std::regex span("`([^`]+)`");
  for (std::sregex_iterator it(prose.begin(), prose.end(), span), end; it != end; ++it) {
    std::string s = (*it)[1];
    for (char& c : s)
      if (c == '\n') c = ' ';
    spans.push_back(s);
  }
  return spans;
}

const std::regex kIdentifier("[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*");
const std::regex kCall("([A-Za-z_][A-Za-z0-9_]*)\\(.*\\)");
const std::regex kFileName("[A-Za-z0-9_.-]+\\.(md|h|c|cpp|def|list|cmake|txt|py|sh|y|table|m4|fixture|out)");

bool IsPath(const std::string& s) { return s.find('/') != std::string::npos || std::regex_match(s, kFileName); }

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Adds the words of the text, each A::B::C sequence whole and in its parts.
void AddWords(const std::string& text, std::set<std::string>& words) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsWordStart(text[i]) || (i > 0 && IsWordChar(text[i - 1]))) {
      i++;
      continue;
    }
    const size_t begin = i;
    for (;;) {
      const size_t part = i;
      while (i < text.size() && IsWordChar(text[i])) i++;
      words.insert(text.substr(part, i - part));
      if (i + 2 < text.size() && text[i] == ':' && text[i + 1] == ':' && IsWordStart(text[i + 2])) {
        i += 2;
        continue;
      }
      break;
    }
    words.insert(text.substr(begin, i - begin));
  }
}

// Every word (and A::B sequence) of the code, test and build files.
const std::set<std::string>& Words() {
  static const std::set<std::string> words = [] {
    std::set<std::string> w;
    static const std::set<std::string> extensions = {".h",    ".c",  ".cpp", ".def", ".list", ".y",  ".table",
                                                     ".cmake", ".py", ".sh",  ".m4",  ".txt"};
    for (const char* dir : {"lbase", "qmk", "kelvo", "tests", "tools", "fuzz", "bench", ".ci"}) {
      for (const auto& e : fs::recursive_directory_iterator(kSource / dir)) {
        if (!e.is_regular_file()) continue;
        const fs::path& p = e.path();
        if (!extensions.count(p.extension().string()) && p.filename() != "run") continue;
        if (p.filename() == "test_docs.cpp") continue;
        AddWords(ReadFile(p), w);
      }
    }
    AddWords(ReadFile(kSource / "CMakeLists.txt"), w);
    return w;
  }();
  return words;
}

// A path of the source tree (a pattern: one that some file matches).
bool PathExists(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.find('*') == std::string::npos) return fs::exists(kSource / path);
  // One "*" in the last component.
  const fs::path p(path);
  const std::string name = p.filename().string();
  const size_t star = name.find('*');
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kSource / p.parent_path(), ec)) {
    const std::string candidate = e.path().filename().string();
    if (candidate.size() + 1 >= name.size() && candidate.compare(0, star, name, 0, star) == 0 &&
        candidate.compare(candidate.size() - (name.size() - star - 1), std::string::npos, name, star + 1) == 0)
      return true;
  }
  return false;
}

// The rows of the README's table of folders (headed "| directory |").
std::string FolderTable(const std::string& text) {
  std::string rows;
  std::istringstream in(text);
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| directory |", 0) == 0) inTable = true;
    else if (line.rfind("|", 0) != 0) inTable = false;
    else if (inTable) rows += line + "\n";
  }
  return rows;
}

// What the spans of a text name that does not exist.
std::string Missing(const std::string& document, const std::string& text, bool identifiers, int& checked) {
  EXPECT_FALSE(text.empty()) << document;
  std::string missing;
  for (const std::string& span : CodeSpans(text)) {
    std::string s = span;
    if (s.find(' ') != std::string::npos) s = s.substr(0, s.find(' '));
    std::smatch call;
    if (IsPath(s)) {
      // Outputs of a build, and the shared tools and corpus beside the
      // checkout, are not part of the source tree.
      if (s.rfind("build", 0) == 0 || s.rfind("../", 0) == 0) continue;
      checked++;
      if (!PathExists(s)) missing += document + ": no file " + s + "\n";
    } else if (identifiers && std::regex_match(span, kIdentifier)) {
      checked++;
      if (!Words().count(span)) missing += document + ": no identifier " + span + "\n";
    } else if (identifiers && std::regex_match(span, call, kCall)) {
      checked++;
      if (!Words().count(call[1])) missing += document + ": no identifier " + std::string(call[1]) + "\n";
    }
  }
  return missing;
}

TEST(Docs, MaintainersDocumentsNameWhatExists) {
  for (const char* document : {"ARCHITECTURE.md", "CONTRIBUTING.md"}) {
    int checked = 0;
    EXPECT_EQ(Missing(document, ReadFile(kSource / document), true, checked), "");
    EXPECT_GT(checked, 40) << document;
  }
}

TEST(Docs, ReadmeTableOfFoldersNamesFoldersThatExist) {
  int checked = 0;
  EXPECT_EQ(Missing("README.md", FolderTable(ReadFile(kSource / "README.md")), false, checked), "");
  EXPECT_GE(checked, 8);
}

// The checks themselves: a span of each kind that names nothing is found.
TEST(Docs, SpansThatNameNothingAreFound) {
  const std::vector<std::string> spans =
      CodeSpans("a `qmk/nothing.h`, `QmkNoSuchThing` and `NoSuchMacro(x, y)`;\n    `indented/code.h`\n"
                "`tools/fuzz.sh [seconds]\n[target...]` and `-gen-src`\n```\n`fenced/code.h`\n```\n");
  ASSERT_EQ(spans, (std::vector<std::string>{"qmk/nothing.h", "QmkNoSuchThing", "NoSuchMacro(x, y)",
                                             "tools/fuzz.sh [seconds] [target...]", "-gen-src"}));
  EXPECT_FALSE(PathExists("qmk/nothing.h"));
  EXPECT_TRUE(PathExists("tools/fuzz.sh"));
  EXPECT_TRUE(PathExists("kelvo/kelvo_*.cpp"));
  EXPECT_FALSE(PathExists("kelvo/kelvo_*.nothing"));
  EXPECT_FALSE(Words().count("QmkNoSuchThing"));
  EXPECT_TRUE(Words().count("QmkTool::Run"));
  EXPECT_TRUE(Words().count("ProcessFile"));
}

}  // namespace
