// The generic transformations over the NIST COBOL-85 programs of both corpus
// folders: every program whose parse gives no error is parsed again for each
// class (created by name and applied alone, and the configured instances the
// conversion uses), printed from the templates as kelvo prints by default and
// with gen-src, and each printed program read again by the parser with no
// error. GnuCOBOL's "cobc -fsyntax-only" must accept the printed program
// whenever it accepts the input and the unchanged print, for the classes that
// write standard COBOL. A way of printing that spoils the unchanged program (a
// fault of the printer) is not held against the classes; the print messages
// must be those of the unchanged print.
//
// Speed: a program is parsed once and each class first looks for its matches
// in find-only mode on that tree; only a class that matches is applied to a
// fresh parse, and only an output that differs from the unchanged print is
// read again and given to cobc, all outputs of a program in one cobc run
// (each on its own only when that run fails). cobc's verdict on the input is
// taken once per program. KELVO_CORPUS_NO_COBC=1 leaves cobc out (the cobc
// checks are also skipped when cobc is missing). The sanitizer build takes
// every eighth program of each folder (KELVO_CORPUS_STRIDE), which keeps the
// classes' memory checked on real programs within the time of a CI run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qmk/normalize/normalize.h"
#include "qmk/transform/block.h"
#include "tests/print/srcprint_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kCorpus = KELVO_CORPUS_DIR;

// What the harness applies: a class by name, or a configured instance.
struct Subject {
  std::string label;
  std::function<QmkTransform*()> make;
  // The output is standard COBOL, checked by cobc; otherwise it is read again
  // with these parser options added (the dialect the class writes).
  bool standard;
  std::vector<std::string> dialect;

  Subject(std::string label_, std::function<QmkTransform*()> make_, bool standard_ = true,
          std::vector<std::string> dialect_ = {})
      : label(std::move(label_)), make(std::move(make_)), standard(standard_), dialect(std::move(dialect_)) {}
};

QmkTransform* ByName(const char* name) {
  QmkTransform* t = nullptr;
  VString error;
  QmkTransform::NewByName(name, t, error);
  return t;
}

const char* const kClasses[] = {
    "RenameKeyword",
    "ShortenLongNames",
    "AddCompilerSettingsLineAtTheTop",
    "AddEndBracketStatements",
    "SplitKeyToSplitKeyComponentList",
    "DeleteSplitKeyDefinition",
    "MSStyleLockingClauseToTheCorrespondingFSCLockModeClause",
    "SplitStatementsWithItemList",
    "SplitMultiitemDisplayStatements",
    "UsageBinaryToDisplayXs",
    "RenameNamesWithDigitsOnly",
    "RemoveNullNodesInListNodes",
    "RemoveEmptyListNodes",
    "AddStdDivisionSectionHeaders",
    "AddProgramName",
    "NormalizeClauses",
    "AddSuffixAndQuotesToCopy",
    "IncludeToCopy",
    "NormalizeComments",
    "NoteToComment",
    "AddEndProgramBracket",
    "BinaryPicXsToPic9s",
    "UsageComp0toBinary",
    "UsageComp4toBinary",
    "UsageCompXtoBinary",
    "RemoveLabelRecordsClause",
    "RemoveExtraParensInEvaluateStmt",
    "AddSpacesAroundOperators",
    "NormalizeNonnumLiterals",
    "DeleteSegmentNumbersFromSectionHeaders",
    "NormalizeDataItemLevelNumbers",
    "RemoveValueClauseFromDataDeclsInFileLinkageSections",
    "AddInitialValuesToDataEntryWithNoValue",
    "NormalizeCode",
    "NormalizeMicroFocus",
};

// The classes that by design write no standard COBOL: binary items become
// alphanumeric, so arithmetic statements and numeric VALUE clauses that use
// them are no longer valid.
bool WritesStandardCobol(const std::string& name) { return name != "UsageBinaryToDisplayXs"; }

std::vector<Subject> Subjects() {
  std::vector<Subject> subjects;
  for (const char* name : kClasses) {
    subjects.push_back({name, [name] { return ByName(name); }, WritesStandardCobol(name)});
  }
  // The instances of the conversion.
  subjects.push_back({"RenameKeyword fsc -FSC",
                      [] { return new RenameKeyword("RenameNamesThatAreFujitsuKeywords", "", QMK_DIALECT_FSC, "-FSC"); }});
  subjects.push_back({"AddEndBracketStatements mode 1",
                      [] { return new AddEndBracketStatements("AddEndStatementBrackets", "", 1); }});
  subjects.push_back({"SplitOpenStatements1 and 2", [] {
                        auto* block = new QmkvBlock("SplitOpen", "");
                        block->AddSubTransform(
                            new SplitStatementsWithItemList("SplitOpenStatements1", "", EX_OPEN_CLAUSE, OPEN_CLS_FILE),
                            1);
                        block->AddSubTransform(
                            new SplitStatementsWithItemList("SplitOpenStatements2", "", STMT_OPEN, STMT_OPEN__CLAUSES),
                            1);
                        return block;
                      }});
  // The Fujitsu settings line (Fujitsu COBOL, not standard) is read with the
  // Fujitsu dialect beside.
  subjects.push_back({"AddFujitsuSettingsForICobol",
                      [] { return new AddCompilerSettingsLineAtTheTop("AddFujitsuSettingsForICobol", "",
                                                                      " @OPTIONS BINARY(BYTE)"); },
                      false,
                      {"-lang2=fsc"}});
  return subjects;
}

// Counts the matches of a transformation without changing the tree: it is
// asked node by node in find-only mode.
class MatchCounter : public QmkTransform {
public:
  explicit MatchCounter(QmkTransform* inner) : QmkTransform("MatchCounter", ""), inner_(inner) {}
  QmkTransform* Clone() const override { return new MatchCounter(inner_); }
  int Transform(QmkExpr* node, int, QmkTokenList& messages, QmkExpr** result) override {
    const int rc = inner_->Transform(node, 0, messages, result);
    if (rc == 0) matches++;
    return rc == 0 ? 0 : QMK_TRANS_NOT_APPLICABLE;
  }
  int matches = 0;

private:
  QmkTransform* inner_;
};

// The matches of a block are those of its children.
int CountMatches(QmkTransform* t, QmkExpr* tree) {
  if (auto* block = dynamic_cast<QmkvBlock*>(t)) {
    int n = 0;
    for (int i = 0; i < block->refCount; i++) n += CountMatches(block->refs[i].target, tree);
    return n;
  }
  MatchCounter counter(t);
  QmkTokenList messages;
  counter.ApplyAll(tree, 0, messages, nullptr);
  return counter.matches;
}

struct Folder {
  std::string dir;
  std::vector<std::string> cobcOptions;
};

Folder FolderOf(const std::string& name) {
  if (name == "nist85-more") return {kCorpus + "/nist85-more", {"-std=cobol85"}};
  return {kCorpus + "/nist85", {}};
}

std::vector<std::string> ParserOptions(const Folder& f) {
  return {"-lang=ansi85", "-line-format=fixed", "-copylib-dir=" + f.dir + "/copybooks"};
}

bool HaveCobc() {
  static const bool have = !std::getenv("KELVO_CORPUS_NO_COBC") && std::system("cobc --version >/dev/null 2>&1") == 0;
  return have;
}

// cobc -fsyntax-only on the files; 0 when it accepts them all; its output.
int Cobc(const std::vector<std::string>& files, const Folder& f, std::string* text) {
  std::string command = "cobc -fsyntax-only";
  for (const std::string& o : f.cobcOptions) command += " " + o;
  command += " -I '" + f.dir + "/copybooks'";
  for (const std::string& file : files) command += " '" + file + "'";
  command += " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  text->clear();
  while (size_t n = fread(buf, 1, sizeof buf, p)) text->append(buf, n);
  return pclose(p);
}

// The messages of a parse that are errors (the parse reads with no error when
// there are none).
std::vector<std::string> Errors(const QmkParseRun& run) {
  std::vector<std::string> errors;
  for (const std::string& m : run.printed)
    if (m.find("ERROR: ") != std::string::npos) errors.push_back(m);
  return errors;
}

// Print messages without their output line numbers ("Out line 12: "), which
// move when a class adds lines.
std::vector<std::string> WithoutLines(const std::vector<std::string>& messages) {
  std::vector<std::string> texts;
  for (std::string m : messages) {
    const size_t at = m.find("Out line ");
    const size_t colon = at == std::string::npos ? at : m.find(": ", at);
    if (colon != std::string::npos) m.erase(at, colon + 2 - at);
    texts.push_back(m);
  }
  return texts;
}

// The two ways kelvo prints: from the templates (the default) and with
// gen-src, the untouched parts copied from the source.
const char* const kModes[] = {"templates", "gen-src"};

struct Prints {
  std::string outputs[2];
  int results[2] = {-1, -1};
  std::vector<std::string> messages[2];
};

Prints PrintBoth(QmkSrcPrintRun& run) {
  Prints p;
  for (int mode : {0, 1}) {
    run.printer.sourcePrint = mode;
    run.Print();
    p.outputs[mode] = run.output;
    p.results[mode] = run.printResult;
    p.messages[mode] = run.printMessages;
  }
  return p;
}

// The errors of a parse of the printed file ("no tree" when it gives none).
std::vector<std::string> ReadAgain(const std::string& file, const std::vector<std::string>& options) {
  QmkClearPerFileRecords();
  QmkParseRun again;
  std::string errors;
  if (again.SetOptions(options, &errors)) return {"options: " + errors};
  again.Parse(file.c_str(), true);
  if (!again.tree) return {"no tree"};
  return Errors(again);
}

struct ProgramParam {
  std::string folder;
  std::string file;
};

void PrintTo(const ProgramParam& p, std::ostream* os) { *os << p.folder << "/programs/" << p.file; }

#ifndef KELVO_CORPUS_STRIDE
#define KELVO_CORPUS_STRIDE 1
#endif

std::vector<ProgramParam> Programs() {
  std::vector<ProgramParam> programs;
  for (const char* folder : {"nist85", "nist85-more"}) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kCorpus + "/" + folder + "/programs", ec))
      if (e.path().extension() == ".cbl") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i < names.size(); i += KELVO_CORPUS_STRIDE) programs.push_back({folder, names[i]});
  }
  return programs;
}

std::string TestName(const testing::TestParamInfo<ProgramParam>& i) {
  std::string name = (i.param.folder == "nist85" ? "" : "More_") + i.param.file.substr(0, i.param.file.find('.'));
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class NormalizeCorpus : public testing::TestWithParam<ProgramParam> {
protected:
  void SetUp() override {
    QmkRegisterGenericTransforms();
    saved_ = QmkErrorHook;
    QmkErrorHook = [](const VString& text) { HookTexts().push_back(text.c_str()); };
    HookTexts().clear();
  }
  void TearDown() override {
    QmkErrorHook = saved_;
    QmkClearPerFileRecords();
    EXPECT_EQ(HookTexts(), std::vector<std::string>{});
  }
  static std::vector<std::string>& HookTexts() {
    static std::vector<std::string> texts;
    return texts;
  }

  QmkScratchDir scratch_;

private:
  QmkErrorHookFn saved_ = nullptr;
};

TEST_P(NormalizeCorpus, EachClassLeavesAProgramThatReadsAgain) {
  const Folder folder = FolderOf(GetParam().folder);
  const std::string program = folder.dir + "/programs/" + GetParam().file;
  if (!fs::exists(program)) GTEST_SKIP() << "corpus not found at " << folder.dir;
  ASSERT_FALSE(scratch_.path.empty());
  const std::vector<std::string> options = ParserOptions(folder);

  // The program as the parser reads it, and its unchanged prints.
  QmkSrcPrintRun base;
  std::string errors;
  ASSERT_EQ(base.SetOptions(options, &errors), 0) << errors;
  base.Parse(program.c_str());
  if (!base.parse.tree || !Errors(base.parse).empty()) GTEST_SKIP() << "the parse gives errors";
  Prints unchanged = PrintBoth(base);
  // A way of printing that spoils the unchanged program (a fault of the
  // printer) is not held against the classes.
  std::vector<std::string> unchangedFiles;
  bool readsAgain[2] = {false, false};
  for (int mode : {0, 1}) {
    ASSERT_EQ(unchanged.results[mode], 0);
    const std::string file = (scratch_.path / (std::string("unchanged-") + kModes[mode] + ".cbl")).string();
    std::ofstream(file, std::ios::binary) << unchanged.outputs[mode];
    readsAgain[mode] = ReadAgain(file, options).empty();
    if (readsAgain[mode]) unchangedFiles.push_back(file);
  }

  const bool cobc = HaveCobc() && [&] {
    std::string text;
    return Cobc({program}, folder, &text) == 0;
  }();

  std::vector<std::string> cobcFiles, cobcLabels;
  int n = 0;
  for (const Subject& s : Subjects()) {
    std::unique_ptr<QmkTransform> t(s.make());
    ASSERT_NE(t, nullptr) << s.label;
    QmkClearPerFileRecords();
    if (CountMatches(t.get(), base.parse.tree) == 0) continue;

    // Applied to a fresh parse and printed both ways.
    QmkClearPerFileRecords();
    QmkSrcPrintRun run;
    ASSERT_EQ(run.SetOptions(options, &errors), 0) << errors;
    run.Parse(program.c_str());
    QmkTokenList messages;
    EXPECT_EQ(t->ApplyAll(run.parse.tree, 1, messages, nullptr), 0) << s.label;
    for (const QmkToken* m : messages)
      EXPECT_TRUE(m->kind == MSG_INFO || m->kind == MSG_WARN) << s.label << ": " << m->text.c_str();
    const Prints prints = PrintBoth(run);
    for (int mode : {0, 1}) {
      const std::string label = s.label + " (" + kModes[mode] + ")";
      EXPECT_EQ(prints.results[mode], 0) << label;
      if (!readsAgain[mode]) continue;
      EXPECT_EQ(WithoutLines(prints.messages[mode]), WithoutLines(unchanged.messages[mode])) << label;
      if (prints.outputs[mode] == unchanged.outputs[mode]) continue;

      // Read again.
      const std::string printed = (scratch_.path / (std::to_string(++n) + ".cbl")).string();
      std::ofstream(printed, std::ios::binary) << prints.outputs[mode];
      std::vector<std::string> againOptions = options;
      againOptions.insert(againOptions.end(), s.dialect.begin(), s.dialect.end());
      EXPECT_EQ(ReadAgain(printed, againOptions), std::vector<std::string>{}) << label;
      if (cobc && s.standard) {
        cobcFiles.push_back(printed);
        cobcLabels.push_back(label);
      }
    }
  }

  // GnuCOBOL's second opinion, all outputs and the unchanged prints at once.
  std::string text;
  if (cobcFiles.empty()) return;
  std::vector<std::string> all = cobcFiles;
  all.insert(all.end(), unchangedFiles.begin(), unchangedFiles.end());
  if (Cobc(all, folder, &text) == 0) return;
  if (Cobc(unchangedFiles, folder, &text) != 0) GTEST_SKIP() << "cobc refuses an unchanged print\n" << text;
  for (size_t i = 0; i < cobcFiles.size(); i++)
    EXPECT_EQ(Cobc({cobcFiles[i]}, folder, &text), 0) << cobcLabels[i] << "\n" << text;
}

INSTANTIATE_TEST_SUITE_P(Nist, NormalizeCorpus, testing::ValuesIn(Programs()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NormalizeCorpus);

// Every registered class is in the harness.
TEST(NormalizeCorpusSubjects, EveryGenericClassIsApplied) {
  QmkRegisterGenericTransforms();
  // The engine registers Block and InitAndApplyRefdToCobolProgram.
  EXPECT_EQ(QmkTransform::RegisteredCount(), 2 + static_cast<int>(std::size(kClasses)));
  for (const char* name : kClasses) {
    std::unique_ptr<QmkTransform> t(ByName(name));
    EXPECT_NE(t, nullptr) << name;
  }
}

}  // namespace
