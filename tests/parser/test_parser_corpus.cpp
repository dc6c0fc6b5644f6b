// Every program of the NIST COBOL-85 corpus goes through the parser (ANSI-85,
// fixed format, the corpus's copybooks): no crash, and when a tree comes out
// every token the parser was handed is in it exactly once. As the grammar
// grows, more programs get a tree and this check covers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/parser/grammar_cases.h"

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
