// Every program of the NIST COBOL-85 corpus goes through the parser (ANSI-85,
// fixed format, the corpus's copybooks): no crash, and when a tree comes out
// every token the parser was handed is in it exactly once. As the grammar
// grows, more programs get a tree and this check covers them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/parser/grammar_cases.h"
#include "tests/support/nist85_more.h"

namespace {

const std::string kCorpus = std::string(KELVO_CORPUS_DIR) + "/nist85";

std::vector<std::string> Programs(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ParserCorpus, Nist85ProgramsKeepTheirTokens) {
  const std::vector<std::string> programs = Programs(kCorpus + "/programs");
  if (programs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  const std::string options = "-lang=ansi85 -line-format=fixed -copylib-dir=" + kCorpus + "/copybooks";
  int trees = 0;
  for (const std::string& path : programs) {
    const ParsedText r = ParseFile(path, options, "-");
    EXPECT_GE(r.result, 0) << path;
    EXPECT_LE(r.result, 3) << path;
    if (r.result < 3) {
      trees++;
      EXPECT_EQ(r.tokenCensus, "") << path;
    }
  }
  RecordProperty("trees", trees);
}

}  // namespace

namespace {

// The line number (1-based) of the PROCEDURE DIVISION header of a
// fixed-format program, or 0 when the file has none of its own.
int ProcedureHeaderLine(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string& l = lines[i];
    if (l.size() < 8 || l[6] == '*' || l[6] == '/') continue;
    const size_t b = l.find_first_not_of(' ', 7);
    if (b != std::string::npos && l.compare(b, 18, "PROCEDURE DIVISION") == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// SM1064 copies its whole source from a copybook, configuration section
// included, where no COPY may stand (the COPY marker takes the section's COPY
// slot, the section header that follows is a syntax error, and the error node
// finds that slot taken): its two messages, for K6SCA read from copybooks.
std::string Sm1064Messages(const std::string& copybooks) {
  const std::string at = copybooks + "/K6SCA:1:8: ERROR: ";
  return at + "syntax error. at token: keyword CONFIGURATION\n" + at +
         "Clause CopyBegin/End/SyntaxError is set more than once. Ignoring second instance.";
}

// The ENVIRONMENT and DATA DIVISIONs of every program parse without a
// message: each program is parsed up to its PROCEDURE DIVISION header, with
// an empty procedure division, so that what the statements not yet in the
// grammar would report does not count. SM1064 gives its two messages.
TEST(ParserCorpus, Nist85EnvironmentAndDataDivisions) {
  const std::vector<std::string> programs = Programs(kCorpus + "/programs");
  if (programs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  const std::string copybooks = kCorpus + "/copybooks";
  const std::string options = "-lang=ansi85 -line-format=fixed -copylib-dir=" + copybooks;
  const std::string cut = testing::TempDir() + "nist_cut_" + std::to_string(getpid()) + ".cbl";
  int checked = 0;
  for (const std::string& path : programs) {
    const std::vector<std::string> lines = ReadLines(path);
    const int header = ProcedureHeaderLine(lines);
    if (path.find("SM1064") != std::string::npos) {
      // Its procedure division is in the copybook: the copybook is cut.
      EXPECT_EQ(header, 0) << path;
      const std::string dir = testing::TempDir() + "nist_books_" + std::to_string(getpid());
      std::filesystem::create_directories(dir);
      const std::vector<std::string> book = ReadLines(copybooks + "/K6SCA");
      const int bookHeader = ProcedureHeaderLine(book);
      ASSERT_GT(bookHeader, 0);
      {
        std::ofstream out(dir + "/K6SCA", std::ios::binary);
        for (int i = 0; i < bookHeader - 1; i++) out << book[i] << '\n';
        out << "       PROCEDURE DIVISION.\n";
      }
      const ParsedText r = ParseFile(path, "-lang=ansi85 -line-format=fixed -copylib-dir=" + dir, "-");
      EXPECT_EQ(r.messages, Sm1064Messages(dir));
      EXPECT_EQ(r.result, 2);
      EXPECT_EQ(r.tokenCensus, "");
      std::filesystem::remove_all(dir);
      continue;
    }
    ASSERT_GT(header, 0) << path;
    {
      std::ofstream out(cut, std::ios::binary);
      for (int i = 0; i < header - 1; i++) out << lines[i] << '\n';
      out << "       PROCEDURE DIVISION.\n";
    }
    const ParsedText r = ParseFile(cut, options, "-");
    EXPECT_EQ(r.messages, "") << path;
    EXPECT_EQ(r.result, 0) << path;
    EXPECT_EQ(r.tokenCensus, "") << path;
    checked++;
  }
  std::remove(cut.c_str());
  EXPECT_EQ(checked, static_cast<int>(programs.size()) - 1);
}


// The whole corpus parses with no message but SM1064's, and every token is
// in the tree exactly once.
TEST(ParserCorpus, Nist85ProgramsParseWithoutMessages) {
  const std::vector<std::string> programs = Programs(kCorpus + "/programs");
  if (programs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  const std::string options = "-lang=ansi85 -line-format=fixed -copylib-dir=" + kCorpus + "/copybooks";
  for (const std::string& path : programs) {
    const ParsedText r = ParseFile(path, options, "-");
    if (BaseName(path) == "SM1064.2.cbl") {
      EXPECT_EQ(r.messages, Sm1064Messages(kCorpus + "/copybooks"));
      EXPECT_EQ(r.result, 2);
    } else {
      EXPECT_EQ(r.messages, "") << path;
      EXPECT_EQ(r.result, 0) << path;
    }
    EXPECT_EQ(r.tokenCensus, "") << path;
  }
}

// Read as ICobol, where FUNCTION is no reserved word, only the programs that
// call intrinsic functions (and SM1064) give messages.
TEST(ParserCorpus, Nist85ProgramsAsIcobol) {
  const std::vector<std::string> programs = Programs(kCorpus + "/programs");
  if (programs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpus;
  const std::string options = "-lang=icobol -line-format=fixed -copylib-dir=" + kCorpus + "/copybooks";
  std::string withMessages;
  for (const std::string& path : programs) {
    const ParsedText r = ParseFile(path, options, "-");
    if (!r.messages.empty()) withMessages += BaseName(path).substr(0, 6) + " ";
    EXPECT_EQ(r.tokenCensus, "") << path;
  }
  EXPECT_EQ(withMessages,
            "IF1014 IF1024 IF1034 IF1054 IF1064 IF1074 IF1084 IF1094 IF1124 IF1134 IF1144 IF1154 IF1164 IF1204 IF1214 "
            "IF1224 IF1244 IF1264 IF1284 IF1324 IF1344 IF1374 IF1384 IF1394 IF1404 IF1414 IF4024 IF4034 SM1064 ");
}

// The programs of nist85-more that the corpus tests read parse with the
// messages listed for them, and every token is in the tree exactly once.
TEST(ParserCorpus, Nist85MoreProgramsParse) {
  const std::string dir = NistMoreDir(KELVO_CORPUS_DIR);
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "corpus not found at " << dir;
  for (const NistMoreProgram& p : NistMorePrograms()) {
    const std::string path = dir + "/programs/" + p.file;
    const ParsedText r = ParseFile(path, NistMoreOptions(KELVO_CORPUS_DIR), "-");
    EXPECT_EQ(r.messages, p.messages) << path;
    EXPECT_EQ(r.result == 0, *p.messages == '\0') << path;
    EXPECT_LT(r.result, 3) << path;
    EXPECT_EQ(r.tokenCensus, "") << path;
  }
}

}  // namespace
