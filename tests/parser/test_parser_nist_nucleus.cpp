// The nucleus programs of the NIST COBOL-85 corpus that use none of INSPECT,
// SEARCH, STRING, UNSTRING and DISPLAY parse with no message at all (ANSI-85,
// fixed format, the corpus's copybooks), and every token the parser was
// handed is in the tree exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/parser/grammar_cases.h"

namespace {

const std::string kCorpus = std::string(KELVO_CORPUS_DIR) + "/nist85";

const char* const kNucleusPrograms[] = {
    "NC1014", "NC1024", "NC1064", "NC1114", "NC1124", "NC1204", "NC1334", "NC1344", "NC1354",
    "NC1394", "NC1414", "NC1704", "NC1724", "NC2024", "NC2054", "NC2074", "NC2084", "NC2154",
    "NC2254", "NC2404", "NC2434", "NC2444", "NC2454", "NC2484", "NC2514",
};

class NucleusProgram : public testing::TestWithParam<const char*> {};

TEST_P(NucleusProgram, ParsesWithoutMessages) {
  const std::string path = kCorpus + "/programs/" + GetParam() + ".2.cbl";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus not found at " << kCorpus;
  const std::string options = "-lang=ansi85 -line-format=fixed -copylib-dir=" + kCorpus + "/copybooks";
  const ParsedText r = ParseFile(path, options, "-");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

INSTANTIATE_TEST_SUITE_P(Nist85, NucleusProgram, testing::ValuesIn(kNucleusPrograms),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
