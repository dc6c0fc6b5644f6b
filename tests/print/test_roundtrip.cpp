// Round trip of the NIST COBOL-85 programs through the print templates: every
// program whose first parse has no message is printed with the default
// printer options and parsed again, with copybooks inline and with copybooks
// in files of their own; the trees agree, printing raises no message, no
// printed line passes column 72, and GnuCOBOL accepts the printed program
// whenever it accepts the input. The same for the programs of nist85-more
// that the corpus tests read, whose parse may give the messages listed for
// them (the second parse gives the same ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/print/roundtrip.h"
#include "tests/support/nist85_more.h"

namespace {

namespace fs = std::filesystem;

const std::string kCorpus = std::string(KELVO_CORPUS_DIR) + "/nist85";
const std::string kOptions = "-lang=ansi85 -line-format=fixed -copylib-dir=" + kCorpus + "/copybooks";

// The .cbl files of a directory, sorted; none when it does not exist.
std::vector<std::string> CobolFiles(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".cbl") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string TestName(const testing::TestParamInfo<std::string>& i) { return i.param.substr(0, i.param.find('.')); }

// The scratch directory of this process, made new by mkdtemp: a name of its
// own, so that a directory that another run or another user left behind
// under the temporary directory is never taken over.
const fs::path& ScratchRoot() {
  static const fs::path root = [] {
    std::string name = (fs::temp_directory_path() / "kelvo_roundtrip_XXXXXX").string();
    if (!mkdtemp(name.data())) ADD_FAILURE() << "mkdtemp " << name << ": " << std::strerror(errno);
    return fs::path(name);
  }();
  return root;
}

std::string OutDir(const std::string& program, const char* variant) {
  return (ScratchRoot() / program / variant).string();
}

// Lines of the file longer than 72 columns, as "file:line".
std::vector<std::string> LongLines(const std::string& file) {
  std::vector<std::string> longLines;
  std::ifstream in(file);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    n++;
    if (line.size() > 72) longLines.push_back(file + ":" + std::to_string(n));
  }
  return longLines;
}

bool HaveCobc() { return std::system("cobc --version >/dev/null 2>&1") == 0; }

// Runs cobc -fsyntax-only; 0 when it accepts the file; its output in text.
int Cobc(const std::string& file, const std::string& copyDir, std::string* text) {
  const std::string command = "cobc -fsyntax-only -I '" + copyDir + "' '" + file + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  text->clear();
  while (size_t n = fread(buf, 1, sizeof buf, p)) text->append(buf, n);
  return pclose(p);
}

// The texts of messages, one per line, without their positions and the
// directory of the run's copybooks.
std::string MessageTexts(const std::string& messages) {
  std::istringstream lines(messages);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    // "file:line:col: text": the text after the first ": " that follows two numbers.
    for (size_t at = line.find(": "); at != std::string::npos; at = line.find(": ", at + 1)) {
      const size_t col = line.rfind(':', at - 1);
      const size_t row = col == std::string::npos || col == 0 ? std::string::npos : line.rfind(':', col - 1);
      auto digits = [&](size_t from, size_t to) {
        return to > from && line.find_first_not_of("0123456789", from) >= to;
      };
      if (row != std::string::npos && digits(row + 1, col) && digits(col + 1, at)) {
        line = line.substr(at + 2);
        break;
      }
    }
    out += WithoutCopybookDirectory(line) + "\n";
  }
  return out;
}

// One test per program: the printed files are removed at the end
// (KELVO_KEEP_ROUNDTRIP=1 keeps them for a look).
class RoundTripTest : public testing::TestWithParam<std::string> {
protected:
  void TearDown() override {
    if (std::getenv("KELVO_KEEP_ROUNDTRIP")) return;
    std::error_code ec;
    fs::remove_all(fs::path(OutDir(GetParam(), "x")).parent_path(), ec);
    fs::remove(ScratchRoot(), ec);  // once empty: nothing is left behind
  }

  // The round trip of one variant, with copybooks inline or in files of
  // their own; false (and nothing checked) when the first parse does not
  // give the messages expected (with the file's name taken off). The
  // second parse must give the same messages, at positions of its own.
  bool Check(const std::string& file, const std::string& options, bool copyFiles, RoundTripResult* out,
             const std::string& expected = "") {
    const char* variant = copyFiles ? "copy-dir" : "inline";
    const std::string dir = OutDir(GetParam(), variant);
    RoundTripResult r = RoundTrip(file, options, dir, copyFiles ? dir + "/copy" : "");
    *out = r;
    if (r.firstResult > 2 || WithoutFileName(r.firstMessages, file) != expected) return false;
    if (expected.empty() && r.firstResult != 0) return false;
    EXPECT_EQ(r.printResult, 0) << variant;
    EXPECT_EQ(r.printMessages, "") << variant;
    EXPECT_EQ(r.secondResult, r.firstResult) << variant << "\n" << r.secondMessages;
    EXPECT_EQ(MessageTexts(r.secondMessages), MessageTexts(r.firstMessages)) << variant;
    EXPECT_EQ(r.difference, "") << variant;
    for (const std::string& f : r.printedFiles) EXPECT_EQ(LongLines(f), std::vector<std::string>{}) << variant;
    if (copyFiles && r.copybooks) {
      EXPECT_GT(r.printedFiles.size(), 1u) << "no copybook file written";
    }
    return true;
  }
};

class NistRoundTrip : public RoundTripTest {};

TEST_P(NistRoundTrip, TreesAgreeAfterPrintingAndParsingAgain) {
  if (!fs::exists(kCorpus)) GTEST_SKIP() << "corpus not found at " << kCorpus;
  const std::string program = kCorpus + "/programs/" + GetParam();
  RoundTripResult inlined, files;
  if (!Check(program, kOptions, false, &inlined)) GTEST_SKIP() << "the first parse has messages";
  Check(program, kOptions, true, &files);

  // GnuCOBOL's second opinion on the inline print.
  if (!HaveCobc() || inlined.printResult) return;
  std::string inputText, printedText;
  if (Cobc(program, kCorpus + "/copybooks", &inputText) != 0) return;
  EXPECT_EQ(Cobc(inlined.printedFile, kCorpus + "/copybooks", &printedText), 0) << printedText;
}

// Small programs for the forms the corpus lacks (COPY statements, ICobol
// and other dialects' forms), parsed in the fixed format with kelvo's
// dialect or the options of a first line "      * OPTIONS: words"; their
// first parse must be clean.
const std::string kFixtures = KELVO_ROUNDTRIP_DATA;

class FixtureRoundTrip : public RoundTripTest {};

std::string FixtureOptions(const std::string& file) {
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  const std::string mark = "      * OPTIONS:";
  return first.rfind(mark, 0) == 0 ? first.substr(mark.size()) : "";
}

TEST_P(FixtureRoundTrip, TreesAgreeAfterPrintingAndParsingAgain) {
  const std::string options =
      FixtureOptions(kFixtures + "/" + GetParam()) + " -line-format=fixed -copylib-dir=" + kFixtures + "/copy";
  for (bool copyFiles : {false, true}) {
    RoundTripResult r;
    EXPECT_TRUE(Check(kFixtures + "/" + GetParam(), options, copyFiles, &r)) << r.firstMessages;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRoundTrip, testing::ValuesIn(CobolFiles(kFixtures)), TestName);

// The fixtures ship with the project: an empty or misplaced fixture
// directory must fail, not leave the round trip above with no case.
TEST(FixtureRoundTripData, FixturesAreThere) { EXPECT_FALSE(CobolFiles(kFixtures).empty()) << kFixtures; }

// Fixtures whose first parse gives messages (in the messages directory):
// the same round trip, with the same messages from both parses.
struct MessageFixture {
  const char* file;
  const char* messages;  // as the parse gives them, the file's name taken off
};
const MessageFixture kMessageFixtures[] = {
    {"cics_unknown.cbl", "11:22: ERROR: syntax error. at token: user-word INQUIRE"},
    {"cics_refused.cbl",
     "13:51: ERROR: Option CS_CL_INTO can not be used in CICS statement CS_STMT_WRITEQ_TS. Option ignored.\n"
     "14:40: ERROR: Option CS_CL_INTO can not be used in CICS statement CS_STMT_SEND_TEXT. Option ignored.\n"
     "18:24: ERROR: Clause Transid is set more than once. Ignoring second instance.\n"
     "21:35: ERROR: syntax error. at token: user-word ROLLBACK"},
    {"error_layout.cbl",
     "16:28: ERROR: syntax error. at token: user-word INQUIRE\n22:34: ERROR: syntax error. at token: ("},
};

class MessageFixtureRoundTrip : public RoundTripTest {};

TEST_P(MessageFixtureRoundTrip, TreesAgreeAfterPrintingAndParsingAgain) {
  std::string expected;
  for (const MessageFixture& f : kMessageFixtures)
    if (GetParam() == f.file) expected = f.messages;
  const std::string dir = kFixtures + "/messages";
  const std::string options = " -line-format=fixed -copylib-dir=" + kFixtures + "/copy";
  for (bool copyFiles : {false, true}) {
    RoundTripResult r;
    EXPECT_TRUE(Check(dir + "/" + GetParam(), options, copyFiles, &r, expected)) << r.firstMessages;
  }
}

std::vector<std::string> MessageFixtureFiles() {
  std::vector<std::string> files;
  for (const MessageFixture& f : kMessageFixtures) files.push_back(f.file);
  return files;
}

INSTANTIATE_TEST_SUITE_P(WithMessages, MessageFixtureRoundTrip, testing::ValuesIn(MessageFixtureFiles()), TestName);

INSTANTIATE_TEST_SUITE_P(Nist85, NistRoundTrip, testing::ValuesIn(CobolFiles(kCorpus + "/programs")), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NistRoundTrip);

// The template round trip of a fixture of the markers folder, copybooks
// inline: no message, equal trees.
void ExpectMarkerFixtureRoundTrip(const char* file) {
  const std::string data = std::string(kFixtures) + "/../markers";
  const std::string out = testing::TempDir() + "kelvo_markers_" + std::to_string(getpid());
  const RoundTripResult r =
      RoundTrip(data + "/" + file, "-lang=ansi85 -line-format=fixed -copylib-dir=" + data + "/copy", out, "");
  std::error_code ec;
  fs::remove_all(out, ec);
  EXPECT_EQ(r.firstMessages, "") << file;
  EXPECT_EQ(r.printMessages, "") << file;
  EXPECT_EQ(r.secondMessages, "") << file;
  EXPECT_EQ(r.difference, "") << file;
}

// COPY and REPLACE where no slot of the trees holds them (behind PROGRAM-ID,
// in front of the configuration section's header, as a paragraph's body,
// among the I-O-CONTROL clauses), printed with the copybooks inline. With
// copybook files the configuration section's template writes its markers
// behind its paragraphs, away from the text they bracket.
TEST(MarkerRoundTrip, CopybooksInline) { ExpectMarkerFixtureRoundTrip("copy_markers.cbl"); }

// COPY and REPLACE in the middle of statements and entries (kept as text in
// front of the next token), printed with the copybooks inline.
TEST(MarkerRoundTrip, CopyAnywhereInline) { ExpectMarkerFixtureRoundTrip("copyany-markers.cbl"); }

// REPLACE phrases (a to-text that holds a sentence's period, an empty
// to-text, literals longer than a line in pseudo-text, pseudo-text of equal
// signs), printed with copybooks inline and in files of their own.
class ReplaceRoundTrip : public RoundTripTest {};

TEST_P(ReplaceRoundTrip, TreesAgreeAfterPrintingAndParsingAgain) {
  const std::string file = std::string(kFixtures) + "/../replace/" + GetParam();
  RoundTripResult inlined, files;
  EXPECT_TRUE(Check(file, "-lang=ansi85 -line-format=fixed", false, &inlined)) << inlined.firstMessages;
  EXPECT_TRUE(Check(file, "-lang=ansi85 -line-format=fixed", true, &files)) << files.firstMessages;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReplaceRoundTrip,
                         testing::Values(std::string("replace-period.cbl"), std::string("replace-empty.cbl"),
                                         std::string("replace-continued.cbl"), std::string("replace-equals.cbl")),
                         [](const testing::TestParamInfo<std::string>& i) {
                           return i.param.substr(8, i.param.find('.') - 8);
                         });

// The programs of nist85-more that the corpus tests read: the same round
// trip, each with the messages its parse gives.
class NistMoreRoundTrip : public RoundTripTest {};

std::vector<std::string> NistMoreFiles() {
  std::vector<std::string> files;
  for (const NistMoreProgram& p : NistMorePrograms())
    if (!NistMoreTemplatePrintGap(p.file)) files.push_back(p.file);
  return files;
}

TEST_P(NistMoreRoundTrip, TreesAgreeAfterPrintingAndParsingAgain) {
  const std::string corpus = KELVO_CORPUS_DIR;
  const std::string dir = NistMoreDir(corpus);
  if (!fs::exists(dir)) GTEST_SKIP() << "corpus not found at " << dir;
  std::string expected;
  for (const NistMoreProgram& p : NistMorePrograms())
    if (GetParam() == p.file) expected = p.messages;
  const std::string program = dir + "/programs/" + GetParam();
  RoundTripResult inlined, files;
  EXPECT_TRUE(Check(program, NistMoreOptions(corpus), false, &inlined, expected)) << inlined.firstMessages;
  EXPECT_TRUE(Check(program, NistMoreOptions(corpus), true, &files, expected)) << files.firstMessages;

  // GnuCOBOL's second opinion on the inline print.
  if (!HaveCobc() || inlined.printResult) return;
  std::string inputText, printedText;
  if (Cobc(program, dir + "/copybooks", &inputText) != 0) return;
  EXPECT_EQ(Cobc(inlined.printedFile, dir + "/copybooks", &printedText), 0) << printedText;
}

INSTANTIATE_TEST_SUITE_P(Nist85More, NistMoreRoundTrip, testing::ValuesIn(NistMoreFiles()), TestName);

}  // namespace
