// The source printer across line formats and with COPY and REPLACE, on the
// NIST COBOL-85 programs of both corpus folders (read in place; the tests
// skip when the corpus is absent). Programs whose parse gives an error are
// left out (the grammar issues handle them); the tests list them.
//
//   - Every program is written in free and in var format by the source
//     printer (copybooks into files of their own), and that text is the
//     same program: it parses without a message, and its template print is
//     the original's. Printed from there in the default (fixed) format, it
//     is still the same program; printed in its own format, it comes out
//     byte for byte, copybooks too.
//   - The programs of the SM family (COPY and REPLACE): what GnuCOBOL's
//     preprocessor makes of the source printer's output (copybooks inline,
//     and in files of their own) is what it makes of the input, where it
//     takes the input (skipped without cobc).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/print/srcprint_run.h"
#include "tests/support/nist85_more.h"
#include "tests/support/program_text.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  const char* name;
  const char* cobcFlags;  // the dialect GnuCOBOL checks the folder's programs in
};
const Folder kFolders[] = {{"nist85", ""}, {"nist85-more", "-std=cobol85"}};

std::string FolderPath(const Folder& f) { return std::string(KELVO_CORPUS_DIR) + "/" + f.name; }

std::vector<std::string> Programs(const Folder& f, const char* prefix = "") {
  std::vector<std::string> programs;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(FolderPath(f) + "/programs", ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) programs.push_back(e.path().string());
  std::sort(programs.begin(), programs.end());
  return programs;
}

std::string Lines(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += t + "\n";
  return s;
}

// The messages without their positions (the lines of a program move where a
// continued literal is joined) and the directory of the run's copybooks.
std::string Texts(const std::vector<std::string>& messages) {
  static const std::regex kPosition(R"(^[^ ]*:[0-9]+:[0-9]+: )");
  std::string s;
  for (const std::string& m : messages) s += WithoutCopybookDirectory(std::regex_replace(m, kPosition, "")) + "\n";
  return s;
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class LineFormats : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(scratch_.path.empty()); }

  // Parses the file in a line format with its copybooks from copyDir; the
  // messages of the parse in errors (empty when it is clean).
  static void Parse(QmkSrcPrintRun& run, const std::string& file, const char* format, const std::string& copyDir) {
    std::string errors;
    ASSERT_EQ(run.SetOptions({"-lang=ansi85", std::string("-line-format=") + format, "-copylib-dir=" + copyDir},
                             &errors),
              0)
        << errors;
    run.Parse(file.c_str());
  }
  // Prints the parsed tree: from the templates (copybooks inline, with no
  // comment lines around them; in var format, whose long lines cut no
  // comment) when format is null, else with the source printer in that
  // format, copybooks into copyDir ("" inline).
  static std::string Print(QmkSrcPrintRun& run, const char* format, const std::string& copyDir = "") {
    QmkPrettyPrinter& p = run.printer;
    p.sourcePrint = format ? 1 : 0;
    p.lineFormat = FormatIndex(format ? format : "var");
    p.copyDir = VString(copyDir.c_str());
    p.enterExitCopyComments = format ? 1 : 0;
    p.observeABRules = 1;
    run.Print();
    EXPECT_EQ(run.printResult, 0);
    // Text printed from the templates may run over the right margin (a
    // warning, and a continuation line).
    for (const std::string& m : run.printMessages)
      if (m.find("Warning: Out line ") == std::string::npos) ADD_FAILURE() << "print message: " << m;
    return format ? run.output : QmkProgramText(run.output);
  }
  static int FormatIndex(const char* format) {
    for (int i = 0; !QmkGenLineFormatKeywords[i].IsEmpty(); i++)
      if (QmkGenLineFormatKeywords[i] == format) return i;
    return QMK_LINE_FIXED;
  }

  // The program (fixed format, copybooks from copybooks) written in the
  // format by the source printer, copybooks into files of their own, is the
  // same program: it parses with the same messages and its template print is
  // the original's; printed from there in the default format it still is;
  // printed in its own format it comes out byte for byte. False (nothing
  // checked) when the original's parse has errors.
  bool InFormat(const std::string& path, const std::string& copybooks, const char* format) {
    const std::string name = fs::path(path).filename().string();
    const fs::path dir = scratch_.path / name;
    QmkSrcPrintRun original;
    Parse(original, path, "fixed", copybooks);
    if (!original.parse.tree || original.parse.result >= 2) return false;
    const std::string program = Print(original, nullptr);
    // Written in the format, with its copybooks.
    const fs::path written = dir / format;
    WriteFile(written / name, Print(original, format, (written / "copy").string()));
    QmkSrcPrintRun rewritten;
    Parse(rewritten, (written / name).string(), format, (written / "copy").string());
    EXPECT_TRUE(rewritten.parse.tree);
    if (!rewritten.parse.tree) return true;
    EXPECT_EQ(Texts(rewritten.parse.printed), Texts(original.parse.printed));
    EXPECT_EQ(QmkFirstDifference(program, Print(rewritten, nullptr)), "");
    // From there in the default format.
    const fs::path fixed = dir / "fixed";
    WriteFile(fixed / name, Print(rewritten, "fixed", (fixed / "copy").string()));
    QmkSrcPrintRun back;
    Parse(back, (fixed / name).string(), "fixed", (fixed / "copy").string());
    EXPECT_TRUE(back.parse.tree);
    if (!back.parse.tree) return true;
    EXPECT_EQ(Texts(back.parse.printed), Texts(original.parse.printed));
    EXPECT_EQ(QmkFirstDifference(program, Print(back, nullptr)), "");
    // In its own format: as it stands.
    Print(rewritten, format, (dir / "same").string());
    EXPECT_EQ(Lines(rewritten.Differences((written / name).string().c_str())), "");
    return true;
  }

  QmkScratchDir scratch_;
};

// The REPLACE fixtures (a to-text that ends a sentence, an empty to-text,
// literals longer than a free-format line, in pseudo-text and out of it,
// pseudo-text of equal signs) in free and var format.
TEST_F(LineFormats, ReplaceFixturesInFreeAndVar) {
  const std::string data = std::string(KELVO_ROUNDTRIP_DATA) + "/../replace";
  for (const char* name : {"replace-period.cbl", "replace-empty.cbl", "replace-continued.cbl", "replace-equals.cbl"})
    for (const char* format : {"free", "var"}) {
      SCOPED_TRACE(std::string(name) + " in " + format);
      EXPECT_TRUE(InFormat(data + "/" + name, data, format));
    }
}

// One corpus folder in one line format (the four run side by side).
struct FormatCase {
  int folder;
  const char* format;
};
class CorpusInFormat : public LineFormats, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CorpusInFormat, SameProgramAndAsWrittenInItsOwnFormat) {
  const Folder& folder = kFolders[GetParam().folder];
  const char* format = GetParam().format;
  const std::string copybooks = FolderPath(folder) + "/copybooks";
  int compared = 0;
  std::vector<std::string> leftOut;
  for (const std::string& path : Programs(folder)) {
    const std::string name = fs::path(path).filename().string();
    SCOPED_TRACE(std::string(folder.name) + "/" + name + " in " + format);
    if (InFormat(path, copybooks, format))
      compared++;
    else
      leftOut.push_back(name);
  }
  if (compared == 0) GTEST_SKIP() << "corpus not found at " << FolderPath(folder);
  RecordProperty("compared", compared);
  RecordProperty("left out", Lines(leftOut));
  std::cout << folder.name << " in " << format << ": compared " << compared
            << " programs; left out (errors in their parse): " << leftOut.size() << "\n"
            << Lines(leftOut);
}

INSTANTIATE_TEST_SUITE_P(Nist, CorpusInFormat,
                         ::testing::Values(FormatCase{0, "free"}, FormatCase{0, "var"}, FormatCase{1, "free"},
                                           FormatCase{1, "var"}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.folder ? "more_" : "") + info.param.format;
                         });

// The words of what `cobc -E` makes of a program whose copybooks are in
// copyDir; false when cobc refuses it.
bool Preprocessed(const std::string& program, const std::string& copyDir, const char* flags,
                  std::vector<std::string>& words, const fs::path& scratch) {
  const fs::path out = scratch / (fs::path(program).filename().string() + ".pp");
  const std::string command = "cobc -E " + std::string(flags) + " -I '" + copyDir + "' -o '" + out.string() + "' '" +
                              program + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  words = QmkProgramWords(QmkReadWholeFile(out.string()));
  return true;
}

TEST_F(LineFormats, CopyAndReplaceProgramsPreprocessAsTheirInput) {
  if (std::system("command -v cobc >/dev/null 2>&1") != 0) GTEST_SKIP() << "cobc is not installed";
  int compared = 0;
  for (const Folder& folder : kFolders) {
    const std::string copybooks = FolderPath(folder) + "/copybooks";
    for (const std::string& path : Programs(folder, "SM")) {
      const std::string name = fs::path(path).filename().string();
      SCOPED_TRACE(std::string(folder.name) + "/" + name);
      const fs::path dir = scratch_.path / "sm" / folder.name / name;
      fs::create_directories(dir);
      std::vector<std::string> input;
      if (!Preprocessed(path, copybooks, folder.cobcFlags, input, dir)) continue;
      QmkSrcPrintRun run;
      Parse(run, path, "fixed", copybooks);
      if (!run.parse.tree || run.parse.result >= 2) continue;
      // Copybooks inline: the output has no COPY statements left.
      WriteFile(dir / "inline" / name, Print(run, "fixed"));
      std::vector<std::string> words;
      ASSERT_TRUE(Preprocessed((dir / "inline" / name).string(), copybooks, folder.cobcFlags, words, dir));
      EXPECT_EQ(words, input) << "inline";
      // Copybooks in files: only those written are read.
      const fs::path files = dir / "files";
      WriteFile(files / name, Print(run, "fixed", (files / "copy").string()));
      ASSERT_TRUE(Preprocessed((files / name).string(), (files / "copy").string(), folder.cobcFlags, words, dir));
      EXPECT_EQ(words, input) << "copybook files";
      compared++;
    }
  }
  if (compared == 0) GTEST_SKIP() << "no SM program of the corpus both parses and preprocesses";
  RecordProperty("compared", compared);
}

}  // namespace
