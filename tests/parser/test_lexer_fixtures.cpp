// Fixture tests of the lexer's layers: for each NAME.args under data/lex,
// lexdump runs with those options on NAME.cbl (or on the source the options
// name) and its output, followed by "exit N", must equal NAME.out.
// Words NAME=VALUE of the .args set environment variables for the run.
// KELVO_UPDATE_FIXTURES=1 rewrites the .out files from the current output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/parser/lexdump.h"
#include "tests/support/child.h"

namespace {

const std::string kDataDir = KELVO_LEX_DATA_DIR;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  if (DIR* d = opendir(kDataDir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".args") == 0) names.push_back(n.substr(0, n.size() - 5));
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The first line where the two texts differ, for the failure message.
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int n = 1;; n++) {
    const bool ha = static_cast<bool>(std::getline(a, la));
    const bool hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "no difference";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(n) + ":\n  want: " + (ha ? la : "<end>") + "\n  got:  " + (hb ? lb : "<end>");
  }
}

class LexerFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(LexerFixture, OutputMatches) {
  const std::string name = GetParam();
  std::vector<std::string> words = {"lexdump"};
  // The source is NAME.cbl unless the arguments name another one.
  // NAME=VALUE words set environment variables for the run.
  std::vector<std::pair<std::string, std::string>> env;
  bool named = false;
  for (const std::string& w : SplitWords(ReadFile(kDataDir + "/" + name + ".args"))) {
    const size_t eq = w.find('=');
    if (w[0] != '-' && eq != std::string::npos && eq > 0) {
      env.emplace_back(w.substr(0, eq), w.substr(eq + 1));
      continue;
    }
    words.push_back(w);
    named = named || (w[0] != '-' && w.find(".cbl") != std::string::npos);
  }
  if (!named) words.push_back(name + ".cbl");
  ChildResult r = RunInChild([&] {
    if (chdir(kDataDir.c_str()) != 0) _exit(99);
    for (const auto& [var, value] : env) setenv(var.c_str(), value.c_str(), 1);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    const int rc = QmkLexDumpMain(static_cast<int>(argv.size()), argv.data());
    std::cout.flush();
    _exit(rc);
  });
  const std::string got = r.out + "exit " + std::to_string(r.exited ? r.exitCode : 128 + r.signal) + "\n";
  const std::string outPath = kDataDir + "/" + name + ".out";
  if (std::getenv("KELVO_UPDATE_FIXTURES")) {
    std::ofstream(outPath, std::ios::binary) << got;
    return;
  }
  const std::string want = ReadFile(outPath);
  EXPECT_TRUE(want == got) << name << ": " << FirstDifference(want, got);
}

INSTANTIATE_TEST_SUITE_P(Lexer, LexerFixture, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
