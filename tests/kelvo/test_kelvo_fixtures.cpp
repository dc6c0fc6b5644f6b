// The conversion fixtures (tests/kelvo/fixtures, see its README): each
// fixture is a small ICobol program with the options of its run, the files
// the run must write and the standard output it must print, compared whole;
// every file written is read again as Fujitsu COBOL by the parse test tool.
// KELVO_UPDATE_FIXTURES=1 rewrites the expected parts from the runs.
//
// Each run is compared with one of kelvo_every_walk, which walks every
// transformation over every tree: the walks kelvo leaves out change nothing.
//
// Every program written is also compiled by cobc (cobc_check.h), but those of
// the fixtures listed below.
//
// Also here: the NIST corpus converted with the defaults, read again and
// compiled.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/kelvo/cobc_check.h"
#include "tests/kelvo/fsc_reparse.h"
#include "tests/kelvo/kelvo_run.h"
#include "tests/support/nist85_more.h"

namespace kelvo_test {
namespace {

const fs::path kFixtureDir = fs::path(KELVO_TEST_DATA).parent_path() / "fixtures";

// One section of a fixture: "=== kind argument" and the lines that follow.
struct Section {
  std::string kind;
  std::string argument;
  std::string body;  // every line ended by a line feed
};

struct Fixture {
  std::string preamble;  // the comment lines in front of the first section
  std::vector<Section> sections;

  std::vector<const Section*> All(const std::string& kind) const {
    std::vector<const Section*> found;
    for (const Section& s : sections)
      if (s.kind == kind) found.push_back(&s);
    return found;
  }
  const Section* One(const std::string& kind, const std::string& argument = "") const {
    for (const Section& s : sections)
      if (s.kind == kind && s.argument == argument) return &s;
    return nullptr;
  }
};

const char* const kHeader = "=== ";

// Reads a fixture; the problems found go to problems.
Fixture ReadFixture(const fs::path& path, std::string& problems) {
  Fixture f;
  std::istringstream in(ReadFile(path));
  Section* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kHeader, 0) == 0) {
      std::istringstream words(line.substr(4));
      Section s;
      words >> s.kind >> s.argument;
      f.sections.push_back(s);
      current = &f.sections.back();
    } else if (current) {
      current->body += line + "\n";
    } else if (line.empty() || line[0] == '#') {
      f.preamble += line + "\n";
    } else {
      problems += "text before the first section: " + line + "\n";
    }
  }
  static const std::set<std::string> kinds = {"options", "input", "file", "output", "fsc-messages", "messages",
                                              "exit"};
  for (const Section& s : f.sections)
    if (!kinds.count(s.kind)) problems += "unknown section " + s.kind + "\n";
  if (f.All("options").size() != 1) problems += "one options section is needed\n";
  if (f.All("input").empty()) problems += "no input section\n";
  return f;
}

// The expected parts of a fixture rewritten from a run: the written files in
// name order, the messages of their parse as Fujitsu COBOL where there are
// any, the standard output and the exit code.
std::string UpdatedFixture(const Fixture& f, const std::vector<Section>& written, const std::string& out,
                           int code) {
  std::string text = f.preamble;
  auto put = [&text](const Section& s) {
    text += kHeader + s.kind + (s.argument.empty() ? "" : " " + s.argument) + "\n" + s.body;
  };
  for (const Section& s : f.sections)
    if (s.kind == "options" || s.kind == "input" || s.kind == "file") put(s);
  for (const Section& s : written) put(s);
  put(Section{"messages", "", out});
  put(Section{"exit", std::to_string(code), ""});
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::vector<fs::path> FixtureFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kFixtureDir, ec))
    if (e.path().extension() == ".fixture") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string FixtureTestName(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// A line of a tree dump without its subscript lists.
std::string WithoutSubscripts(const std::string& line) {
  static const std::string kList = "SUBSCRIPT_LIST(";
  std::string out;
  size_t at = 0;
  for (size_t list = line.find(kList); list != std::string::npos; list = line.find(kList, at)) {
    out += line.substr(at, list - at);
    int depth = 0;
    for (at = list + kList.size() - 1; at < line.size(); at++) {
      depth += line[at] == '(' ? 1 : line[at] == ')' ? -1 : 0;
      if (depth == 0) break;
    }
    at++;
  }
  return at < line.size() ? out + line.substr(at) : out;
}

// A test whose kelvo run is repeated by kelvo_every_walk.
class EveryWalkTest : public KelvoRunTest {
protected:
  // The files of the run directory but the given ones, with their texts.
  std::vector<std::pair<std::string, std::string>> Written(const std::set<std::string>& given) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : Files())
      if (!given.count(name)) files.emplace_back(name, Read(name));
    return files;
  }
  // Removes what kelvo's run wrote, runs kelvo_every_walk with the same
  // arguments and expects the same output, messages and files.
  void ExpectSameRunWithEveryWalk(const std::vector<std::string>& args, const std::set<std::string>& given,
                                  const RunResult& first) {
    const auto firstFiles = Written(given);
    for (const auto& file : firstFiles) fs::remove(dir_ / file.first);
    const RunResult again = Run(args, {}, KELVO_EVERY_WALK_BIN);
    EXPECT_EQ(again.out, first.out) << "kelvo_every_walk";
    EXPECT_EQ(again.code, first.code) << "kelvo_every_walk";
    const auto files = Written(given);
    EXPECT_EQ(files.size(), firstFiles.size()) << "kelvo_every_walk";
    for (size_t i = 0; i < files.size() && i < firstFiles.size(); i++)
      EXPECT_EQ(files[i], firstFiles[i]) << "kelvo_every_walk";
  }
};

// A message without its "file:line:column: " position.
std::string MessageText(const std::string& message) {
  size_t at = 0;
  for (int colons = 0; colons < 3; colons++) {
    at = message.find(':', at);
    if (at == std::string::npos) return message;
    at++;
  }
  return message.substr(message[at] == ' ' ? at + 1 : at);
}

std::string Trimmed(const std::string& line) {
  const size_t b = line.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : line.substr(b, line.find_last_not_of(' ') - b + 1);
}

// The lines of the inputs and of their copybooks (without their blanks at
// both ends) that an ERROR of the run's parse stands on: a construct that
// holds refused text comes out with its words as written, and the Fujitsu
// parse may refuse other words of it (an ICobol word such as COL) than the
// ICobol parse did.
std::set<std::string> RefusedInputLines(const Fixture& f, const std::string& out) {
  static const std::regex error("^([^:]*):([0-9]+):[0-9]+: ERROR: .*$");
  std::set<std::string> lines;
  std::smatch m;
  for (const std::string& message : TextLines(out)) {
    if (!std::regex_match(message, m, error)) continue;
    // A copybook's messages name it as found in the working directory.
    std::string name = m[1].str();
    if (name.rfind("./", 0) == 0) name = name.substr(2);
    const Section* input = f.One("input", name) ? f.One("input", name) : f.One("file", name);
    const std::vector<std::string> text = input ? TextLines(input->body) : std::vector<std::string>();
    const size_t line = std::stoul(m[2].str());
    if (line >= 1 && line <= text.size()) lines.insert(Trimmed(text[line - 1]));
  }
  return lines;
}

// The fixtures whose outputs cobc does not take (all of them, or the one
// named), each with the reason, or the cobc options that a word of its
// dialect needs.
struct CobcException {
  const char* fixture;
  const char* output;   // empty: every output of the fixture
  const char* options;  // empty: the outputs are not compiled
  const char* reason;
};
const char* const kCrtStatusLength = "cobc wants 4 bytes of CRT STATUS, Fujitsu COBOL 3";
const CobcException kCobcExceptions[] = {
    {"accept-multi-item-functions", "cr2.fsc", "", kCrtStatusLength},
    {"accept-multi-item-functions", "phrase.fsc", "",
     "an ACCEPT of several items with an exception phrase stays as written"},
    {"accept-screen-from-function", "", "",
     "ACCEPT of a screen FROM ENVIRONMENT stays as written; cobc refuses FROM ENVIRONMENT without a name in the "
     "input too"},
    {"call-interpreter", "", "", "a CALL PROGRAM with four arguments stays as written"},
    {"cmdline-decided", "", "", "the input names A twice in USING, which cobc refuses in the input too"},
    {"conversion-messages", "", "", "SWITCH \"Q\" stays as written"},
    {"disk-comment-out-free", "", "", "cobc's free format takes no comment line starting with *"},
    {"disk-delete-open-unknown", "", "", "CLOSEs that the parse refuses, which cobc refuses in the inputs too"},
    {"disk-comment-out-gen-src-free", "", "", "cobc's free format takes no comment line starting with *"},
    {"exec-blocks-as-written", "dli.fsc", "", "EXEC DLI, which cobc takes only through a precompiler"},
    {"exec-blocks-as-written", "refmod.fsc", "", "EXEC CICS, which cobc takes only through a precompiler"},
    {"fixup-currency-sign", "", "",
     "the contained program has a CONFIGURATION SECTION of its own, which cobc refuses in the input too"},
    {"fixup-secure-using", "", "", kCrtStatusLength},
    {"misread-entries", "", "", "the inputs misplace a statement and a header, which cobc refuses in the inputs too"},
    {"nested-configuration", "escape.fsc", "", kCrtStatusLength},
    {"print-advancing", "", "", "ADVANCING -1, which cobc refuses in the input too"},
    {"print-display-statements", "", "", "a READ and an UNLOCK of a split DISPLAY file stay as written"},
    {"print-keyboard", "", "", "cobc reads ASSIGN TO KBD, the file's own name, as a second definition of KBD"},
    {"refused-text", "c2.fsc", "", "EXEC CICS, which cobc takes only through a precompiler"},
    {"refused-text", "sp.fsc", "", "EXEC CICS, which cobc takes only through a precompiler"},
    {"screen-accept-from", "from.fsc", "", kCrtStatusLength},
    {"screen-accept-from", "none.fsc", "", "ACCEPT FROM ENVIRONMENT without a name, which cobc refuses in the input too"},
    {"screen-accept-from-nested", "cr3-nested-accept-from.fsc", "", kCrtStatusLength},
    {"screen-decoder-edges", "", "-fnot-reserved=MENU", "MENU is a word of cobc's dialect"},
    {"screen-subscript-guard", "", "", kCrtStatusLength},
    {"sign-decided", "", "", "a level-88 VALUE \"1\" of a numeric item, which cobc refuses in the input too"},
    {"sign-default-per-program", "nested.fsc", "",
     "contained programs have a CONFIGURATION SECTION of their own, which cobc refuses in the input too"},
    {"sign-description-objects", "relkey.fsc", "", "a signed RELATIVE KEY, which cobc refuses in the input too"},
    {"sign-host-variables-gen-src", "", "", "EXEC SQL, which cobc takes only through a precompiler"},
    {"sign-perform-undefined-procedure", "missing-copybook.fsc", "",
     "the copybook CALCPARA is not there, which cobc refuses in the input too"},
    {"sign-refused-text-words", "sepword.fsc", "",
     "NUMERIC IS TRAILING SEPARATE stays as written; cobc refuses it in the input too"},
    {"sign-screen", "", "", kCrtStatusLength},
    {"source-print-include-copybook-file", "", "", "EXEC SQL, which cobc takes only through a precompiler"},
    {"switch-names-not-in-the-table", "", "", "SWITCH \"G\" and others outside the table stay as written"},
    {"switch-warnings-off", "", "", "SWITCH \"Q\" stays as written"},
};

class KelvoFixture : public EveryWalkTest, public testing::WithParamInterface<fs::path> {
protected:
  // Compiles every program the run wrote (its copybooks through the programs
  // that copy them) with cobc, adapted; a listed fixture must still have an
  // output that cobc refuses, so that the list does not outlive its reasons.
  void ExpectCobcTakes(const std::string& fixture, const std::vector<std::string>& args,
                       const std::vector<Section>& written) {
    if (!HaveCobc()) return;
    std::vector<std::string> options = CobcOptions("", true);
    for (const CobcException& e : kCobcExceptions)
      if (fixture == e.fixture && *e.options) options.push_back(e.options);
    for (const std::string& a : args)
      if (a == "-gen-line-format=free") options.push_back("-free");
    // The copybooks the run wrote come before those of the working
    // directory, which a program compiles with only when the run wrote none.
    std::set<fs::path> copyDirs;
    for (const Section& s : written)
      if (s.kind == "output" && fs::path(s.argument).extension() == ".cpy")
        copyDirs.insert(dir_ / fs::path(s.argument).parent_path());
    std::vector<fs::path> searched(copyDirs.begin(), copyDirs.end());
    if (!copyDirs.count(dir_)) searched.push_back(dir_);
    for (const fs::path& d : searched) {
      options.push_back("-I");
      options.push_back(d.string());
    }
    fs::create_directories(root_ / "cobc");
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> names;
    for (const Section& s : written) {
      if (s.kind != "output" || fs::path(s.argument).extension() == ".cpy") continue;
      // A name of its own: cobc refuses some base names ("long").
      const fs::path adapted =
          root_ / "cobc" / ("c" + std::to_string(runs.size()) + "-" + fs::path(s.argument).filename().string());
      std::ofstream(adapted, std::ios::binary) << CobcAdapt(s.body);
      runs.push_back(options);
      runs.back().push_back(adapted.string());
      names.push_back(s.argument);
    }
    const std::vector<CobcResult> results = RunCobc(runs, dir_.string());
    std::set<const CobcException*> refused;
    for (size_t i = 0; i < results.size(); i++) {
      const CobcException* listed = nullptr;
      for (const CobcException& e : kCobcExceptions)
        if (fixture == e.fixture && !*e.options && (!*e.output || names[i] == e.output)) listed = &e;
      if (listed) {
        if (results[i].code != 0) refused.insert(listed);
        continue;
      }
      EXPECT_EQ(results[i].code, 0) << fixture << ": cobc refuses " << names[i] << "\n"
                                    << CobcErrors(results[i].output);
    }
    for (const CobcException& e : kCobcExceptions)
      if (fixture == e.fixture && !*e.options && !refused.count(&e)) {
        ADD_FAILURE() << fixture << ": cobc takes " << (*e.output ? e.output : "every output")
                      << " now; take it off the list (" << e.reason << ")";
      }
  }
};

TEST_P(KelvoFixture, ConvertsAsExpected) {
  const fs::path path = GetParam();
  std::string problems;
  const Fixture f = ReadFixture(path, problems);
  ASSERT_EQ(problems, "") << path;

  std::set<std::string> given;
  std::vector<std::string> args = Words(f.One("options")->body);
  for (const Section& s : f.sections) {
    if (s.kind != "input" && s.kind != "file") continue;
    Write(s.argument, s.body);
    given.insert(s.argument);
    if (s.kind == "input") args.push_back(s.argument);
  }
  const RunResult r = Run(args);
  EXPECT_EQ(r.signal, 0) << path;
  EXPECT_EQ(r.err, "") << path;

  // Every file the run wrote, read again as Fujitsu COBOL.
  std::vector<Section> written;
  for (const std::string& name : Files()) {
    if (given.count(name)) continue;
    written.push_back(Section{"output", name, Read(name)});
    // A copybook the run writes is no program of its own: the program that
    // copies it reads it again.
    if (fs::path(name).extension() == ".cpy") continue;
    // The MOVE statements are dumped after the messages: none may name an
    // index name as its source or target (cobc takes such a MOVE without a
    // word); one may subscript them.
    std::vector<std::string> parse = FscReparseOptions();
    std::replace(parse.begin(), parse.end(), std::string("-focus=NO_TREE"), std::string("-focus-all=STMT_MOVE"));
    // An output written in another line format is read in that format.
    for (const std::string& a : args)
      if (a.rfind("-gen-line-format=", 0) == 0) parse.push_back("-line-format=" + a.substr(17));
    parse.push_back(name);
    const RunResult p = Run(parse, {}, PARSEDUMP_BIN);
    const std::vector<std::vector<std::string>> messages = ParseDumpMessages(p.out);
    ASSERT_EQ(messages.size(), 1u) << name << "\n" << p.out;
    bool moves = false;
    for (const std::string& line : TextLines(p.out)) {
      if (moves) {
        EXPECT_EQ(WithoutSubscripts(line).find("NAMED_OBJ_USE[index-name]"), std::string::npos) << name << ": " << line;
      }
      moves = moves || line.rfind("result ", 0) == 0;
    }
    std::string text;
    for (const std::string& m : messages[0]) text += m + "\n";
    if (!text.empty()) written.push_back(Section{"fsc-messages", name, text});
  }

  ExpectSameRunWithEveryWalk(args, given, r);
  ExpectCobcTakes(path.stem().string(), args, written);

  if (std::getenv("KELVO_UPDATE_FIXTURES")) {
    std::ofstream(path, std::ios::binary) << UpdatedFixture(f, written, r.out, r.code);
    return;
  }

  EXPECT_EQ(r.out, f.One("messages") ? f.One("messages")->body : "<no messages section>") << path;
  const Section* exit = f.All("exit").empty() ? nullptr : f.All("exit")[0];
  EXPECT_EQ(exit ? exit->argument : "<no exit section>", std::to_string(r.code)) << path;
  std::set<std::string> expectedNames;
  for (const Section* s : f.All("output")) expectedNames.insert(s->argument);
  std::set<std::string> writtenNames;
  for (const Section& s : written) {
    if (s.kind == "output") writtenNames.insert(s.argument);
    const Section* expected = f.One(s.kind, s.argument);
    EXPECT_EQ(s.body, expected ? expected->body : "<not expected>") << path << ": " << s.kind << " " << s.argument;
  }
  EXPECT_EQ(writtenNames, expectedNames) << path;
  // The messages that the run gave for its inputs (without their positions).
  std::set<std::string> inputMessages;
  for (const std::string& line : TextLines(r.out))
    for (const std::string& name : given)
      if (line.rfind(name + ":", 0) == 0 || line.rfind("./" + name + ":", 0) == 0)
        inputMessages.insert(MessageText(line));
  const std::set<std::string> refusedLines = RefusedInputLines(f, r.out);
  for (const Section* s : f.All("fsc-messages")) {
    if (!f.One("output", s->argument)) continue;
    if (!std::any_of(written.begin(), written.end(),
                     [&](const Section& w) { return w.kind == "fsc-messages" && w.argument == s->argument; }))
      ADD_FAILURE() << path << ": the parse of " << s->argument << " gives no messages";
    // Only the words that the fsc table lacks may give messages, and the
    // text that the input's own parse refused, kept as written.
    const std::vector<std::string> outputLines = TextLines(f.One("output", s->argument)->body);
    static const std::regex located("^[^:]*:([0-9]+):[0-9]+: .*$");
    for (const std::string& m : TextLines(s->body)) {
      std::smatch at;
      const size_t line = std::regex_match(m, at, located) ? std::stoul(at[1].str()) : 0;
      const bool keptLine = line >= 1 && line <= outputLines.size() && refusedLines.count(Trimmed(outputLines[line - 1]));
      if (!inputMessages.count(MessageText(m)) && !keptLine) {
        EXPECT_EQ(FscGapProblem(f.One("output", s->argument)->body, m), "") << path;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, KelvoFixture, testing::ValuesIn(FixtureFiles()), FixtureTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KelvoFixture);

// ---------------------------------------------------------------------------
// The NIST corpus

class KelvoCorpus : public EveryWalkTest, public testing::WithParamInterface<const char*> {
protected:
  // Converts every program of the folder with the defaults in one run into
  // out/ and checks the run: no internal check fails, nothing crashes, every
  // file gets its summary, each program read with no error is written. False
  // when the corpus is absent.
  bool Convert() {
    folder_ = fs::path(KELVO_CORPUS_DIR) / GetParam();
    if (!fs::exists(folder_ / "programs")) return false;
    for (const auto& e : fs::directory_iterator(folder_ / "programs")) programs_.push_back(e.path().string());
    std::sort(programs_.begin(), programs_.end());
    copybooks_ = "-copylib-dir=" + (folder_ / "copybooks").string();
    args_ = {"-line-format=fixed", copybooks_, "-gen-main-dir=out"};
    args_.insert(args_.end(), programs_.begin(), programs_.end());
    run_ = Run(args_);
    EXPECT_EQ(run_.signal, 0);
    EXPECT_EQ(run_.err, "");
    EXPECT_EQ(run_.out.find("Processing: "), std::string::npos) << run_.out;

    size_t next = 0;
    std::string reading;
    std::set<std::string> warnings;
    std::istringstream lines(run_.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("*Reading* ", 0) == 0) {
        reading = line.substr(10);
        warnings.clear();
        EXPECT_LT(next, programs_.size());
        if (next < programs_.size()) {
          EXPECT_EQ(reading, programs_[next++]);
        }
      } else if (line.rfind(reading + ":", 0) == 0) {
        warnings.insert(MessageText(line));
      } else if (line.rfind("Errors: 0,", 0) == 0) {
        clean_.push_back("out/" + fs::path(reading).filename().string());
        cleanSources_.push_back(reading);
        readWarnings_.push_back(warnings);
      }
    }
    EXPECT_EQ(next, programs_.size()) << "the run stopped early";
    EXPECT_FALSE(clean_.empty());
    for (const std::string& out : clean_) EXPECT_TRUE(Exists(out)) << out;
    return true;
  }

  fs::path folder_;
  std::vector<std::string> programs_;  // the inputs, in name order
  std::string copybooks_;              // the -copylib-dir option
  std::vector<std::string> args_;
  RunResult run_;
  std::vector<std::string> clean_;         // the outputs of the programs read with no error
  std::vector<std::string> cleanSources_;  // their inputs
  std::vector<std::set<std::string>> readWarnings_;  // the warnings their reading gave
};

// Every program of the folder converts with the defaults in one run (see
// Convert). Each program that was read with no error reads again as Fujitsu
// COBOL with no message but those of the words the fsc table lacks and the
// warnings its own reading gave (a copybook that the corpus lacks).
TEST_P(KelvoCorpus, ConvertsAndReadsAgainAsFujitsuCobol) {
  if (!Convert()) GTEST_SKIP() << "no corpus at " << folder_;
  ASSERT_FALSE(clean_.empty());
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer build checks the conversion runs; what the outputs read as
  // is the same in every build and is checked by the others.
  return;
#endif
  const std::set<std::string> given;
  ExpectSameRunWithEveryWalk(args_, given, run_);

  std::vector<std::string> parse = FscReparseOptions();
  parse.push_back(copybooks_);
  parse.insert(parse.end(), clean_.begin(), clean_.end());
  const RunResult p = Run(parse, {}, PARSEDUMP_BIN);
  const std::vector<std::vector<std::string>> messages = ParseDumpMessages(p.out);
  ASSERT_EQ(messages.size(), clean_.size()) << p.out;
  for (size_t i = 0; i < clean_.size(); i++)
    for (const std::string& m : messages[i]) {
      if (readWarnings_[i].count(MessageText(m))) continue;
      // A program whose template print does not read again yet.
      if (GetParam() == std::string("nist85-more") && NistMoreTemplatePrintGap(fs::path(clean_[i]).filename().string()))
        continue;
      EXPECT_EQ(FscGapProblem(Read(clean_[i]), m), "") << clean_[i];
    }
  RecordProperty("converted", static_cast<int>(clean_.size()));
}

// The PROGRAM-ID of a fixed-format source (its name may stand on the next line).
std::string ProgramId(const std::string& source) {
  std::string area;
  for (const std::string& line : TextLines(source))
    if (line.size() > 7 && line[6] != '*' && line[6] != '/') area += line.substr(7, 65) + " ";
  static const std::regex id("PROGRAM-ID\\.\\s*([A-Z0-9-]+)");
  std::smatch m;
  return std::regex_search(area, m, id) ? m[1].str() : "";
}

// Every program of the folder that kelvo reads with no error and whose
// original cobc accepts is accepted by cobc after the conversion with the
// defaults, adapted and compiled as the NIST run harness does.
TEST_P(KelvoCorpus, ConvertedProgramsCompile) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "what cobc makes of the outputs is checked by the other builds";
#endif
  if (!HaveCobc()) GTEST_SKIP() << "no cobc";
  if (!Convert()) GTEST_SKIP() << "no corpus at " << folder_;
  const std::string copyDir = (folder_ / "copybooks").string();
  fs::create_directories(dir_ / "cobc");
  std::vector<std::string> ids;
  auto options = [&copyDir](const std::string& id, bool converted) {
    std::vector<std::string> o = CobcOptions(id, converted);
    o.push_back("-I");
    o.push_back(copyDir);
    return o;
  };
  std::vector<CobcCompile> converted;
  for (size_t i = 0; i < clean_.size(); i++) {
    ids.push_back(ProgramId(ReadFile(cleanSources_[i])));
    const std::string adapted = "cobc/" + fs::path(clean_[i]).filename().string();
    Write(adapted, CobcAdapt(Read(clean_[i])));
    converted.push_back({options(ids[i], true), adapted});
  }
  const std::vector<CobcResult> results = CompileWithCobc(converted, dir_.string());
  // Only a program whose original cobc accepts counts.
  std::vector<size_t> refused;
  std::vector<CobcCompile> originals;
  for (size_t i = 0; i < results.size(); i++) {
    if (results[i].code == 0) continue;
    refused.push_back(i);
    originals.push_back({options(ids[i], false), cleanSources_[i]});
  }
  const std::vector<CobcResult> originalResults = CompileWithCobc(originals, dir_.string());
  for (size_t k = 0; k < refused.size(); k++) {
    if (originalResults[k].code != 0) continue;
    const size_t i = refused[k];
    ADD_FAILURE() << fs::path(cleanSources_[i]).filename().string() << ": cobc refuses the converted program\n"
                  << CobcErrors(results[i].output);
  }
  RecordProperty("compiled", static_cast<int>(clean_.size() - refused.size()));
}

// The errors of each program's reading as Fujitsu COBOL, by the program's
// file name, without their positions.
std::map<std::string, std::multiset<std::string>> FscErrors(const RunResult& parse, const std::vector<std::string>& files) {
  std::map<std::string, std::multiset<std::string>> errors;
  const std::vector<std::vector<std::string>> messages = ParseDumpMessages(parse.out);
  for (size_t i = 0; i < files.size() && i < messages.size(); i++)
    for (const std::string& m : messages[i])
      if (m.find("ERROR: ") != std::string::npos) errors[fs::path(files[i]).filename().string()].insert(MessageText(m));
  return errors;
}

// Every program of the folder converted with the defaults and written by the
// source printer with its copybooks inline: each program read with no error
// reads again as Fujitsu COBOL with no error that the template print of the
// same conversion does not give (text around a COPY written once, replaced
// text kept apart from the words beside it, generated entries on lines of
// their own).
TEST_P(KelvoCorpus, SourcePrintWithCopybooksInlineReadsAgainAsFujitsuCobol) {
  const fs::path folder = fs::path(KELVO_CORPUS_DIR) / GetParam();
  if (!fs::exists(folder / "programs")) GTEST_SKIP() << "no corpus at " << folder;
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the outputs read the same in every build";
#endif
  std::vector<std::string> programs;
  for (const auto& e : fs::directory_iterator(folder / "programs")) programs.push_back(e.path().string());
  std::sort(programs.begin(), programs.end());
  const std::string copybooks = "-copylib-dir=" + (folder / "copybooks").string();
  std::vector<std::string> clean[2];
  const char* const dirs[] = {"src", "tmpl"};
  for (int print = 0; print < 2; print++) {
    std::vector<std::string> args = {"-line-format=fixed", copybooks, std::string("-gen-main-dir=") + dirs[print]};
    if (print == 0) args.push_back("-gen-src");
    args.insert(args.end(), programs.begin(), programs.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.signal, 0);
    std::string reading;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("*Reading* ", 0) == 0)
        reading = fs::path(line.substr(10)).filename().string();
      else if (line.rfind("Errors: 0,", 0) == 0)
        clean[print].push_back(std::string(dirs[print]) + "/" + reading);
    }
  }
  ASSERT_FALSE(clean[0].empty());
  ASSERT_EQ(clean[0].size(), clean[1].size());
  std::map<std::string, std::multiset<std::string>> errors[2];
  for (int print = 0; print < 2; print++) {
    std::vector<std::string> parse = FscReparseOptions();
    parse.push_back(copybooks);
    parse.insert(parse.end(), clean[print].begin(), clean[print].end());
    errors[print] = FscErrors(Run(parse, {}, PARSEDUMP_BIN), clean[print]);
  }
  for (const auto& [program, found] : errors[0]) {
    const std::multiset<std::string>& allowed = errors[1][program];
    for (auto e = found.begin(); e != found.end(); e = found.upper_bound(*e))
      EXPECT_GE(allowed.count(*e), found.count(*e)) << "src/" << program << ": " << *e;
  }
  RecordProperty("converted", static_cast<int>(clean[0].size()));
}

// ---------------------------------------------------------------------------
// Records that grow with the program

// A program that fills each record the conversion keeps per program with n
// entries: n DISPLAYs of one item of a screen group whose sibling shows
// W-T (I-1) (the guarded statements and their (statement, subscript)
// pairs), one DISPLAY of a group whose n siblings show W-T (I-1) ..
// W-T (I-n) (n pairs more and n subscript save items), n PERFORM ranges
// over a signed item (n intermediate sections), n binary items as the LINE
// of a DISPLAY (n integer peers), n numeric items given SPACES (n
// alphanumeric stand-ins), n text items passed to "|TOPMOST" (n
// zero-terminated copies), n file names passed to "##F" (n file-name
// buffers) and n USING parameters (n link items, the programs being listed
// as programs that start runs).
std::string ProgramFillingTheRecords(const std::string& name, int n) {
  Lines l = {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. " + name + ".", "       DATA DIVISION.",
             "       WORKING-STORAGE SECTION.", "       01  W-TAB.", "           05  W-T PIC X(2) OCCURS 9.",
             "       01  W-SUBS."};
  const auto each = [&](const std::string& before, const std::string& after) {
    for (int k = 1; k <= n; k++) l.push_back(before + std::to_string(k) + after);
  };
  each("           05  I-", " PIC 9 VALUE 1.");
  l.insert(l.end(), {"       01  W-NAME PIC X(5).", "       01  AMT PIC S9(3).", "       01  W-LINES."});
  each("           05  BL-", " PIC 9(4) COMP VALUE 1.");
  l.push_back("       01  W-NUMBERS.");
  each("           05  NUM-", " PIC 9(4).");
  l.push_back("       01  W-TEXTS.");
  each("           05  ZT-", " PIC X(8).");
  l.push_back("       01  W-FILE-NAMES.");
  each("           05  FN-", " PIC X(30).");
  l.push_back("       LINKAGE SECTION.");
  each("       01  LK-", " PIC X(4).");
  l.insert(l.end(), {"       SCREEN SECTION.", "       01  SCR-A.",
                     "           05  A-SHOWN LINE 1 COLUMN 1 PIC X(5) FROM W-NAME."});
  for (int k = 1; k <= n; k++)
    l.push_back("           05  A-" + std::to_string(k) + " LINE 2 COLUMN 1 PIC X(2) FROM W-T (I-" +
                std::to_string(k) + ").");
  l.insert(l.end(), {"       01  SCR-B.", "           05  B-SHOWN LINE 1 COLUMN 1 PIC X(5) FROM W-NAME.",
                     "           05  B-OTHER LINE 2 COLUMN 1 PIC X(2) FROM W-T (I-1).",
                     "       PROCEDURE DIVISION USING"});
  each("           LK-", "");
  l.insert(l.end(), {"           .", "       MAIN-PARA.", "           DISPLAY A-SHOWN."});
  for (int k = 1; k <= n; k++) l.push_back("           DISPLAY B-SHOWN.");
  each("           PERFORM P-", " UNTIL AMT > 5.");
  each("           DISPLAY W-NAME LINE BL-", ".");
  each("           MOVE SPACES TO NUM-", ".");
  each("           CALL \"|TOPMOST\" USING ZT-", ".");
  each("           CALL PROGRAM \"##F\" USING FN-", ".");
  l.push_back("           STOP RUN.");
  for (int k = 1; k <= n; k++) l.insert(l.end(), {"       P-" + std::to_string(k) + ".", "           ADD 1 TO AMT."});
  l.push_back("       END PROGRAM " + name + ".");
  return Join(l);
}

class RecordsTest : public KelvoRunTest {};

// One file of two programs, each filling every record to 1,100 entries: the
// file converts with its summary line, and the output reads as Fujitsu COBOL.
TEST_F(RecordsTest, TwoProgramsOfElevenHundredEntriesEachConvert) {
  constexpr int kEntries = 1100;
  Write("big.cbl", ProgramFillingTheRecords("BIG-ONE", kEntries) + ProgramFillingTheRecords("BIG-TWO", kEntries));
  Write("MainPrograms.txt", "BIG\n");
  const RunResult r = Run({"-line-format=fixed", "-gen-file=big.fsc", "big.cbl"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Error in:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nErrors: 0, "), std::string::npos) << r.out;
  const std::string out = Read("big.fsc");
  // Both programs got all their entries: the last item or section of each
  // record, twice (the link items are numbered through the run).
  for (const std::string made : {"01  FSC-I-1100 ", "FSC-P-1100 SECTION.", "01  BL-1100-I-PR ", "05  FSC-NUM-1100-X ",
                                 "01  FSC-WS-ZT-1100-GRP.", "01  FSC-FN-1100 "}) {
    const size_t first = out.find(made);
    EXPECT_TRUE(first != std::string::npos && out.find(made, first + 1) != std::string::npos) << made;
  }
  EXPECT_NE(out.find("01  FSC-LINK-ITEM-2200-INIT "), std::string::npos);
  std::vector<std::string> parse = FscReparseOptions();
  parse.push_back("big.fsc");
  const RunResult p = Run(parse, {}, PARSEDUMP_BIN);
  const std::vector<std::vector<std::string>> messages = ParseDumpMessages(p.out);
  ASSERT_EQ(messages.size(), 1u) << p.out;
  for (const std::string& m : messages[0]) EXPECT_EQ(FscGapProblem(out, m), "");
}

// ---------------------------------------------------------------------------
// Converted programs run

const fs::path kStubs = fs::path(KELVO_CORPUS_DIR).parent_path() / "tools" / "nist-run" / "fsc_stubs.c";

class ConvertedRunTest : public KelvoRunTest {
protected:
  void SetUp() override {
    KelvoRunTest::SetUp();
    if (!HaveCobc() || !fs::exists(kStubs)) GTEST_SKIP() << "no cobc, or no " << kStubs;
  }
  // Converts the program (fixed format, the options of the fixtures), builds
  // the output with cobc and the run harness's stand-ins for the run-time
  // routines, keeps only the executable in the run directory and runs it
  // there. A step that fails fails the test (the run's code is then -1).
  RunResult RunConverted(const std::string& programId, const std::string& source) {
    if (!BuildConverted(programId, source, false)) return RunResult{};
    RunResult r = Run({}, {}, (dir_ / "prog").string());
    fs::remove(dir_ / "prog");
    return r;
  }

  // The conversion and the build of RunConverted: the executable "prog", or
  // with module the module <programId>.so, which cobcrun starts (a program
  // with USING), in the run directory; false when a step failed.
  bool BuildConverted(const std::string& programId, const std::string& source, bool module) {
    Write("prog.cbl", source);
    const RunResult k = Run({"-line-format=fixed", "-no-cvtKelvoPerformanceOptimizations", "-no-cvtImproveThings",
                             "-gen-file=out/prog.cbl", "prog.cbl"});
    EXPECT_EQ(k.code, 0) << k.out;
    if (k.code != 0) return false;
    Write("out/prog.cbl", CobcAdapt(Read("out/prog.cbl")));
    std::vector<std::string> compile = CobcOptions(programId, true);
    compile.erase(compile.begin());  // not -fsyntax-only: a program to run
    if (module) {
      // The stand-ins go into the module as an object of their own.
      const CobcResult stubs = RunCobc({{"-c", "-o", "out/stubs.o", kStubs.string()}}, dir_.string())[0];
      EXPECT_EQ(stubs.code, 0) << stubs.output;
      if (stubs.code != 0) return false;
      compile.insert(compile.end(), {"-m", "-o", programId + ".so", "out/prog.cbl", "-Q", "out/stubs.o"});
    } else {
      compile.insert(compile.end(), {"-x", "-o", "prog", "out/prog.cbl", kStubs.string()});
    }
    const CobcResult c = RunCobc({compile}, dir_.string())[0];
    EXPECT_EQ(c.code, 0) << c.output;
    if (c.code != 0) return false;
    fs::remove_all(dir_ / "out");
    fs::remove(dir_ / "prog.cbl");
    return true;
  }
};

// ---------------------------------------------------------------------------
// File names built at run time

class RunTimeNamesTest : public ConvertedRunTest {};

// The name code put before an OPEN, compiled by cobc with the run harness's
// stand-ins for the run-time routines and run: each name of the table, moved
// to the item the ASSIGN clause names, opens the file of the table (a line
// sequential file: no suffix). The first two characters go only where one
// of them is a space and a name follows them.
TEST_F(RunTimeNamesTest, EachNameOpensTheFileOfTheTable) {
  const struct {
    const char* name;
    const char* file;
  } table[] = {{"T", "T"}, {" T", " T"}, {"  NAME", "NAME"}, {"A NAME", "NAME"}, {"TX", "TX"}};
  Lines program = {"       IDENTIFICATION DIVISION.",
                   "       PROGRAM-ID. NAMES.",
                   "       ENVIRONMENT DIVISION.",
                   "       INPUT-OUTPUT SECTION.",
                   "       FILE-CONTROL.",
                   "           SELECT OPTIONAL F ASSIGN TO WS-NAME",
                   "               ORGANIZATION LINE SEQUENTIAL.",
                   "       DATA DIVISION.",
                   "       FILE SECTION.",
                   "       FD  F.",
                   "       01  R PIC X.",
                   "       WORKING-STORAGE SECTION.",
                   "       01  WS-NAME PIC X(12).",
                   "       PROCEDURE DIVISION.",
                   "       MAIN-PARA."};
  std::map<std::string, std::string> expected;  // file -> the numbers of the names that wrote it
  int n = 0;
  for (const auto& c : table) {
    const std::string number = std::to_string(++n);
    program.insert(program.end(), {"           MOVE \"" + std::string(c.name) + "\" TO WS-NAME.",
                                   "           OPEN EXTEND F.", "           MOVE \"" + number + "\" TO R.",
                                   "           WRITE R.", "           CLOSE F."});
    expected[c.file] += number + "\n";
  }
  program.push_back("           STOP RUN.");
  const RunResult r = RunConverted("NAMES", Join(program));
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::map<std::string, std::string> written;
  for (const std::string& f : Files()) written[f] = Read(f);
  EXPECT_EQ(written, expected);
}

// ---------------------------------------------------------------------------
// Programs run before and after their conversion

class RunBothTest : public ConvertedRunTest {};

// Each program of data/run-both, compiled by cobc and run in a directory of
// its own before and after its conversion (with the run harness's stand-ins
// for the run-time routines), prints the same, ends with the same code and
// leaves the same files: control reaches no generated procedure by running
// off the end of the procedure or of a declarative section, an I/O
// statement that holds a GO TO is not moved into a performed paragraph,
// INITIALIZE (with and without REPLACING, of a table and of an element) and
// MOVE, ADD and SUBTRACT CORRESPONDING reach the items of a group that the
// INITIAL program's starting values redefine, signed items that share bytes
// keep one sign form, each program of a file has its own SPECIAL-NAMES, a
// file the program declares OPTIONAL stays open when it is absent, a DELETE
// FILE deletes no file that is open (also a GLOBAL file that a contained
// program opens, closes or deletes), the sign conversion keeps the values
// of signed items where statements use them in receiving items, hand them on
// from statement to statement, pass them with storage they share, name one
// element on both sides, read their bytes, pass them to called programs, or
// get phrases added, INITIALIZE gives them their values in the ICobol sign
// form, signed items that keep the compiler's sign form have their bytes
// converted where they cross, and the items of a DISPLAY file's records are
// named through the file.
TEST_F(RunBothTest, ConvertedProgramsDoWhatTheOriginalsDo) {
  const char* const moveIo = "-cvtZrpMoveIOStatementsToCopybooks";
  const struct {
    const char* program;
    const char* option;  // beyond the usual ones; may be empty
    const char* run;     // the name of the run, where one program runs twice
    // The original keeps its signed items in ICobol's sign form (cobc
    // -fsign=EBCDIC), as the converted program keeps them in storage: the
    // program reads their bytes.
    bool icobolSigns = false;
  } cases[] = {
      {"TANKLVL", "", ""},       // ends after a PERFORM of a signed item
      {"LASTIO", moveIo, ""},    // ends after I/O statements that are moved
      {"READTHRU", moveIo, ""},  // READ ... AT END GO TO inside PERFORM ... THRU
      {"CALLER", "", ""},        // calls a program of DECLARATIVES only
      {"DECLRUN", "", ""},       // a declarative performs with a signed item
      {"INITGRP", "", ""},       // groups made INITIAL item by item, treated item by item
      // A signed subscript or position in receiving items, partial MOVEs
      // into a signed item, chains of statements that hand its value on.
      {"CHAINS", "", ""},
      // The value moved back in an added NOT phrase behind a phrase that
      // ends in a statement that would take it, with and without the
      // conversions that add END-x.
      {"PHRASES", "", ""},
      {"PHRASES", "-add-end-stmts", "PHRASES-END"},
      {"PHRASES", "-no-cvtAddEndStmtBrackets", "PHRASES-NOEND"},
      // Elements passed beside their table, or twice, to a called program.
      {"SHARED", "", ""},
      {"SHVIEW", "", ""},        // signed items sharing bytes (REDEFINES of a group, RENAMES)
      {"PAYTWO", "", ""},        // programs one after another, one with NUMERIC SIGN and DECIMAL-POINT
      {"OPTREAD", "", ""},       // files declared OPTIONAL, there and absent, read to their end
      {"DELOPEN", "", ""},       // DELETE FILE of open files refused, of closed ones done
      {"GLOBFILE", "", ""},      // GLOBAL files opened, closed and deleted in contained programs
      {"PRTQUAL", "", ""},       // items of DISPLAY files' records named through the file
      // Elements named on both sides of an arithmetic statement, signed
      // items read and written through reference modifications.
      {"SIGNREF", "", "", true},
      // Signed items passed to called programs that read their bytes.
      {"SIGNCALL", "", "", true},
      // INITIALIZE in every form of groups and tables that hold signed
      // items with and without VALUE clauses and conditions, in a program
      // made INITIAL and in one that is not.
      {"SIGNINIT", "", "", true},
      {"SIGNINIT", "-no-cvtKelvoPerformanceOptimizations", "SIGNINIT-NOTINIT", true},
      // Signed items with ranges of conditions, tables with values and
      // redefinitions, and counts of tables, which keep the compiler's sign
      // form, where their bytes cross to and from called programs, files
      // and groups.
      {"SIGNKEEP", "", "", true},
  };
  const std::map<std::string, std::string> data = {
      {"ITEMS.TXT", "AAAA\nBBBB\n"}, {"ONE.TXT", "ONE\n"}, {"LOG.TXT", "OLD\n"}};
  const fs::path source = fs::path(KELVO_TEST_DATA) / "run-both";
  std::vector<std::vector<std::string>> compiles;
  for (const auto& c : cases) {
    const std::string program = c.program;
    const std::string name = *c.run ? c.run : c.program;
    Write(program + ".cbl", ReadFile(source / (program + ".cbl")));
    std::vector<std::string> args = {"-line-format=fixed", "-no-cvtImproveThings", "-gen-main-dir=out/" + name,
                                      "-gen-copy-dir=out/" + name};
    if (*c.option) args.push_back(c.option);
    args.push_back(program + ".cbl");
    const RunResult k = Run(args);
    ASSERT_EQ(k.code, 0) << name << "\n" << k.out;
    const std::string out = "out/" + name + "/" + program + ".cbl";
    Write(out, CobcAdapt(Read(out)));
    for (const bool converted : {false, true}) {
      std::vector<std::string> compile = CobcOptions(program, converted);
      compile.erase(compile.begin());  // not -fsyntax-only: a program to run
      const std::string exe = "bin/" + name + (converted ? "-conv" : "-orig");
      compile.insert(compile.end(), {"-x", "-o", exe});
      if (c.icobolSigns && !converted) compile.push_back("-fsign=EBCDIC");
      if (converted) compile.insert(compile.end(), {"-I", "out/" + name, out, kStubs.string()});
      else compile.push_back(program + ".cbl");
      compiles.push_back(compile);
    }
  }
  fs::create_directories(dir_ / "bin");
  const std::vector<CobcResult> built = RunCobc(compiles, dir_.string());
  for (size_t i = 0; i < built.size(); i++) ASSERT_EQ(built[i].code, 0) << CobcErrors(built[i].output);
  for (const auto& c : cases) {
    const std::string name = *c.run ? c.run : c.program;
    std::string printed[2];
    std::map<std::string, std::string> left[2];
    for (const int converted : {0, 1}) {
      const std::string run = (converted ? "conv/" : "orig/") + name;
      for (const auto& [file, text] : data) Write(run + "/" + file, text);
      const std::string exe = (dir_ / "bin" / (name + (converted ? "-conv" : "-orig"))).string();
      const std::string log = (dir_ / (run + ".log")).string();
      const int status = std::system(("cd '" + (dir_ / run).string() + "' && '" + exe + "' >'" + log + "' 2>&1").c_str());
      printed[converted] = ReadFile(log) + "exit " + std::to_string(WEXITSTATUS(status)) + "\n";
      for (const auto& e : fs::directory_iterator(dir_ / run)) left[converted][e.path().filename()] = ReadFile(e.path());
    }
    EXPECT_EQ(printed[1], printed[0]) << name;
    EXPECT_EQ(printed[0].find("exit 0"), printed[0].size() - 7) << name << ": the original fails\n" << printed[0];
    EXPECT_EQ(left[1], left[0]) << name;
  }
}

// A program whose PROGRAM-ID is a Fujitsu keyword (PRESENT) and the program
// that calls and cancels it by that name, each in a file of its own and
// converted in a run of its own, compiled together and run before and after
// their conversion: the CALL reaches the renamed program (it would take its
// ON EXCEPTION phrase otherwise), whichever run converted which.
TEST_F(RunBothTest, CallerAndKeywordProgramConvertedInTwoRuns) {
  const fs::path source = fs::path(KELVO_TEST_DATA) / "run-both";
  const std::vector<std::string> programs = {"ROLLCALL", "PRESENT"};
  for (const std::string& name : programs) {
    Write(name + ".cbl", ReadFile(source / (name + ".cbl")));
    const RunResult k = Run({"-line-format=fixed", "-no-cvtImproveThings", "-gen-main-dir=out", name + ".cbl"});
    ASSERT_EQ(k.code, 0) << name << "\n" << k.out;
    Write("out/" + name + ".cbl", CobcAdapt(Read("out/" + name + ".cbl")));
  }
  std::vector<std::vector<std::string>> compiles;
  for (const bool converted : {false, true}) {
    std::vector<std::string> compile = CobcOptions("ROLLCALL", converted);
    compile.erase(compile.begin());  // not -fsyntax-only: a program to run
    compile.insert(compile.end(), {"-x", "-o", converted ? "bin/conv" : "bin/orig"});
    for (const std::string& name : programs) compile.push_back((converted ? "out/" : "") + name + ".cbl");
    if (converted) compile.push_back(kStubs.string());
    compiles.push_back(compile);
  }
  fs::create_directories(dir_ / "bin");
  const std::vector<CobcResult> built = RunCobc(compiles, dir_.string());
  for (const CobcResult& b : built) ASSERT_EQ(b.code, 0) << CobcErrors(b.output);
  const RunResult original = Run({}, {}, (dir_ / "bin" / "orig").string());
  const RunResult converted = Run({}, {}, (dir_ / "bin" / "conv").string());
  EXPECT_EQ(original.out, "PUPILS PRESENT 3\n");
  EXPECT_EQ(converted.out, original.out) << converted.err;
  EXPECT_EQ(converted.code, original.code);
}

// ---------------------------------------------------------------------------
// Command-line parameters

class CommandLineParameterTest : public ConvertedRunTest {};

// The signed USING items of a program that starts runs (MainPrograms.txt),
// built by cobc and started by cobcrun with each set of arguments: an
// argument with a sign in front or behind, or with a decimal point where the
// item has decimals, arrives as its value, held in the form of the item's
// storage (P-OVER, converted, in the ICobol sign form: -15 is "01N"; P-SEP
// with its separate sign); digits alone arrive as the digits, right-justified
// with zeros in front (250 is 2.50 in P-DEC, 7 is "007" in P-OVER).
TEST_F(CommandLineParameterTest, SignedArgumentsArriveAsTheirValues) {
  Write("MainPrograms.txt", "PROG\n");
  const Lines program = {"       IDENTIFICATION DIVISION.",
                         "       PROGRAM-ID. PARMS.",
                         "       DATA DIVISION.",
                         "       WORKING-STORAGE SECTION.",
                         "       01  W-SHOW      PIC -(4)9.99.",
                         "       LINKAGE SECTION.",
                         "       01  P-OVER      PIC S9(3).",
                         "       01  P-OVER-X    REDEFINES P-OVER PIC X(3).",
                         "       01  P-DEC       PIC S9(3)V99.",
                         "       01  P-SEP       PIC S9(3) SIGN TRAILING SEPARATE.",
                         "       PROCEDURE DIVISION USING P-OVER P-DEC P-SEP.",
                         "       MAIN-PARA.",
                         "           MOVE P-OVER TO W-SHOW.",
                         "           DISPLAY W-SHOW \" [\" P-OVER-X \"]\".",
                         "           MOVE P-DEC TO W-SHOW.",
                         "           DISPLAY W-SHOW.",
                         "           MOVE P-SEP TO W-SHOW.",
                         "           DISPLAY W-SHOW \" [\" P-SEP \"]\".",
                         "           STOP RUN."};
  ASSERT_TRUE(BuildConverted("PARMS", Join(program), true));
  const struct {
    Lines arguments;
    const char* printed;
  } table[] = {
      {{"-15", "-1.5", "-7"}, "  -15.00 [01N]\n   -1.50\n   -7.00 [007-]\n"},
      {{"15-", "+2.25", "7-"}, "  -15.00 [01N]\n    2.25\n   -7.00 [007-]\n"},
      {{"+15", "2.5-", "+7"}, "   15.00 [01E]\n   -2.50\n    7.00 [007+]\n"},
      {{"15", "250", "-0"}, "   15.00 [015]\n    2.50\n    0.00 [000+]\n"},
      {{"7", "3.75", "+0"}, "    7.00 [007]\n    3.75\n    0.00 [000+]\n"},
  };
  for (const auto& c : table) {
    Lines args = {"cobcrun", "PARMS", "PARMS"};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    const RunResult r = Run(args, {{"COB_LIBRARY_PATH", dir_.string()}}, "/usr/bin/env");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, c.printed) << c.arguments[0] << " " << c.arguments[1] << " " << c.arguments[2];
  }
}

// ---------------------------------------------------------------------------
// Print files as a printer prints them

// The bytes of a print file as a printer prints them: a carriage return goes
// back to the first column, a line feed a line down, a form feed to a new page
// (a line "<FF>"); a character printed over another one shows as
// [first|second], a blank printed over a character leaves it. Each line
// without its blanks at the end, ended by a line feed.
std::string PrintedText(const std::string& bytes) {
  std::vector<std::vector<std::vector<std::string>>> pages(1);
  size_t line = 0;
  size_t column = 0;
  for (const char ch : bytes) {
    if (ch == '\r') {
      column = 0;
    } else if (ch == '\n') {
      line++;
      column = 0;
    } else if (ch == '\f') {
      pages.emplace_back();
      line = column = 0;
    } else {
      auto& page = pages.back();
      if (page.size() <= line) page.resize(line + 1);
      auto& row = page[line];
      if (row.size() <= column) row.resize(column + 1, " ");
      const std::string c(1, ch);
      if (row[column] == " ")
        row[column] = c;
      else if (c != " " && row[column] != c)
        row[column] = "[" + row[column] + "|" + c + "]";
      column++;
    }
  }
  std::string text;
  for (size_t p = 0; p < pages.size(); p++) {
    if (p > 0) text += "<FF>\n";
    for (const auto& row : pages[p]) {
      std::string printed;
      for (const std::string& c : row) printed += c;
      text += printed.substr(0, printed.find_last_not_of(' ') + 1) + "\n";
    }
  }
  return text;
}

class PrintFileTest : public ConvertedRunTest {};

// A program of the DISPLAY file LST with the level-01 records given, up to
// its WORKING-STORAGE SECTION header.
Lines DisplayFileProgram(const std::string& programId, const Lines& records) {
  Lines program = {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. " + programId + ".",
                   "       ENVIRONMENT DIVISION.",    "       INPUT-OUTPUT SECTION.",
                   "       FILE-CONTROL.",            "           SELECT LST ASSIGN TO DISPLAY.",
                   "       DATA DIVISION.",           "       FILE SECTION.",
                   "       FD  LST."};
  for (const std::string& r : records) program.push_back("       01  " + r + ".");
  program.push_back("       WORKING-STORAGE SECTION.");
  return program;
}

// A DISPLAY file of a 20- and an 8-character record, split by the program's
// PRINT-RECORD-LENGTH (20), written by each sequence of WRITEs of the table
// (each record given its text first) and run: the file prints what a printer
// prints under ANSI's rules. A WRITE without ADVANCING advances one line
// before its record, as AFTER ADVANCING 1 LINE; after an AFTER record the
// carriage stays on its line, so that a BEFORE record or one AFTER 0 LINES
// prints over it. A short record written through the longer file prints
// alone, its FROM operand cut to the record's length.
TEST_F(PrintFileTest, PrintsAsAPrinterUnderAnsi) {
  struct Step {
    const char* record;
    const char* text;  // moved to the record, or the FROM operand's value
    const char* phrase;
  };
  const struct {
    const char* name;
    std::vector<Step> writes;
    const char* printed;
  } table[] = {
      {"plain WRITEs only",
       {{"LONG-LINE", "LINE ONE", ""}, {"LONG-LINE", "LINE TWO", ""}, {"LONG-LINE", "LINE THREE", ""}},
       "\nLINE ONE\nLINE TWO\nLINE THREE\n"},
      {"a heading AFTER, detail lines plain, a total AFTER 2",
       {{"LONG-LINE", "OPEN INVOICES", "AFTER ADVANCING 1 LINE"},
        {"LONG-LINE", "  A-17    120.00", ""},
        {"LONG-LINE", "  B-03     45.50", ""},
        {"LONG-LINE", "  TOTAL   165.50", "AFTER ADVANCING 2 LINES"}},
       "\nOPEN INVOICES\n  A-17    120.00\n  B-03     45.50\n\n  TOTAL   165.50\n"},
      {"BEFORE, AFTER and plain WRITEs",
       {{"LONG-LINE", "DETAIL 1", ""},
        {"LONG-LINE", "          NOTE", "BEFORE ADVANCING 1 LINE"},
        {"LONG-LINE", "DETAIL 2", "BEFORE ADVANCING 2 LINES"},
        {"LONG-LINE", "DETAIL 3", ""},
        {"LONG-LINE", "DETAIL 4", "AFTER ADVANCING 0 LINES"},
        {"LONG-LINE", "PAGE TWO", "AFTER ADVANCING PAGE"},
        {"SHORT-LINE", "LAST", ""}},
       "\nDETAIL 1  NOTE\nDETAIL 2\n\n\nDETAIL [3|4]\n<FF>\nPAGE TWO\nLAST\n"},
      {"a short record after a long one",
       {{"LONG-LINE", "MRS EDITH CARRADINE", "AFTER 1"},
        {"SHORT-LINE", "LEEDS", "AFTER 1"},
        {"SHORT-LINE", "FROM A LONGER ITEM", "FROM WS-TEXT AFTER 1"}},
       "\nMRS EDITH CARRADINE\nLEEDS\nFROM A L\n"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    Lines program = DisplayFileProgram("PRINTS", {"LONG-LINE PIC X(20)", "SHORT-LINE PIC X(8)"});
    program.insert(program.end(), {"       01  PRINT-RECORD-LENGTH PIC 9(3) VALUE 20.", "       01  WS-TEXT PIC X(20).",
                                   "       PROCEDURE DIVISION.", "       MAIN-PARA.", "           OPEN OUTPUT LST."});
    for (const Step& w : c.writes) {
      const bool from = std::string(w.phrase).rfind("FROM ", 0) == 0;
      program.push_back("           MOVE \"" + std::string(w.text) + "\" TO " + (from ? "WS-TEXT" : w.record) + ".");
      program.push_back("           WRITE " + std::string(w.record) + " " + w.phrase + ".");
    }
    program.insert(program.end(), {"           CLOSE LST.", "           STOP RUN."});
    const RunResult r = RunConverted("PRINTS", Join(program));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const Lines files = Files();
    ASSERT_EQ(files.size(), 1u) << testing::PrintToString(files);
    EXPECT_EQ(PrintedText(Read(files[0])), c.printed);
    fs::remove(dir_ / files[0]);
  }
}

// A DISPLAY file (split as a PRINTER file is, without the spool call) of a
// 30-, a 20- and an 8-character record, split by PRINT-RECORD-LENGTH, which
// the program sets before OPEN and changes between the WRITEs of the table
// (each record given its text first): the file is then not split, and every
// line prints whole, in order, to the one file, whatever length the item
// held at OPEN.
TEST_F(PrintFileTest, LinesOfSeveralLengthsPrintWholeInOrder) {
  struct Step {
    int length;  // moved to PRINT-RECORD-LENGTH before the WRITE; 0: none
    const char* record;
    const char* text;
  };
  const struct {
    const char* name;
    int atOpen;
    std::vector<Step> writes;
    const char* printed;
  } table[] = {
      {"short then long",
       8,
       {{0, "SHORT-LINE", "TOTAL"}, {30, "LONG-LINE", "THIRTY CHARACTERS ARE PRINTED"}},
       "\nTOTAL\nTHIRTY CHARACTERS ARE PRINTED\n"},
      {"long then short",
       30,
       {{0, "LONG-LINE", "2 X DESK LAMP         39.98"}, {8, "SHORT-LINE", "  39.98"}},
       "\n2 X DESK LAMP         39.98\n  39.98\n"},
      {"several lengths",
       30,
       {{0, "LONG-LINE", "INVOICE 1047 OF 12 MARCH"},
        {20, "MID-LINE", "1 X BOOKEND    7.50"},
        {8, "SHORT-LINE", "   7.50"},
        {20, "MID-LINE", "2 X LAMP      39.98"},
        {30, "LONG-LINE", "THANK YOU FOR YOUR CUSTOM"}},
       "\nINVOICE 1047 OF 12 MARCH\n1 X BOOKEND    7.50\n   7.50\n2 X LAMP      39.98\nTHANK YOU FOR YOUR CUSTOM\n"},
      {"a long line after a short OPEN",
       8,
       {{30, "LONG-LINE", "A LINE LONGER THAN THE OPEN"}},
       "\nA LINE LONGER THAN THE OPEN\n"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    Lines program =
        DisplayFileProgram("LENGTHS", {"LONG-LINE PIC X(30)", "MID-LINE PIC X(20)", "SHORT-LINE PIC X(8)"});
    program.insert(program.end(), {"       01  PRINT-RECORD-LENGTH PIC 9(3).", "       PROCEDURE DIVISION.",
                                   "       MAIN-PARA.",
                                   "           MOVE " + std::to_string(c.atOpen) + " TO PRINT-RECORD-LENGTH.",
                                   "           OPEN OUTPUT LST."});
    for (const Step& w : c.writes) {
      if (w.length) program.push_back("           MOVE " + std::to_string(w.length) + " TO PRINT-RECORD-LENGTH.");
      program.push_back("           MOVE \"" + std::string(w.text) + "\" TO " + w.record + ".");
      program.push_back("           WRITE " + std::string(w.record) + " AFTER ADVANCING 1 LINE.");
    }
    program.insert(program.end(), {"           CLOSE LST.", "           STOP RUN."});
    const RunResult r = RunConverted("LENGTHS", Join(program));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(Files(), Lines{"LST"});
    EXPECT_EQ(PrintedText(Read("LST")), c.printed);
    fs::remove(dir_ / "LST");
  }
}

class PrintSplitTest : public KelvoRunTest {};

// A PRINTER file split by WS-LEN (40 or 8 characters) is split only where
// WS-LEN holds one of those lengths through the run: each statement of the
// table, added after the OPEN, leaves the split when it only reads WS-LEN or
// changes only storage that WS-LEN does not share, and makes the file the
// one file of its longest record when it may change WS-LEN; so do a VALUE
// that is no record's length and no VALUE at all.
TEST_F(PrintSplitTest, SplitOnlyWhereTheLengthItemHoldsOneLengthThroughTheRun) {
  const char* const kValue = "VALUE 40";
  const struct {
    const char* statement;
    const char* value;  // of WS-LEN
    bool split;
  } table[] = {
      {"IF WS-LEN = 40 DISPLAY X END-IF", kValue, true},
      {"EVALUATE WS-LEN WHEN 40 DISPLAY X END-EVALUATE", kValue, true},
      {"IF IS-SHORT DISPLAY X END-IF", kValue, true},
      {"DISPLAY WS-LEN", kValue, true},
      {"MOVE WS-LEN TO X", kValue, true},
      {"COMPUTE X = WS-LEN + 1", kValue, true},
      {"MOVE \"A\" TO T-E (WS-LEN)", kValue, true},
      {"PERFORM WS-LEN TIMES DISPLAY X END-PERFORM", kValue, true},
      {"ADD 1 TO PAGE-NO", kValue, true},
      {"MOVE \"AB\" TO ALT-HEAD", kValue, true},
      {"MOVE 8 TO WS-LEN", kValue, false},
      {"ADD 1 TO WS-LEN", kValue, false},
      {"SET IS-SHORT TO TRUE", kValue, false},
      {"INITIALIZE PRT-CTL", kValue, false},
      {"MOVE 8 TO ALT-LEN", kValue, false},
      {"ACCEPT WS-LEN", kValue, false},
      {"CALL \"SUB\" USING WS-LEN", kValue, false},
      {"PERFORM VARYING WS-LEN FROM 1 BY 1 UNTIL WS-LEN > 2 DISPLAY X END-PERFORM", kValue, false},
      {"DISPLAY X", "VALUE 132", false},
      {"DISPLAY X", "", false},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.statement + std::string(" / ") + c.value);
    Write("prog.cbl", Join({"       IDENTIFICATION DIVISION.",
                            "       PROGRAM-ID. SPLIT.",
                            "       ENVIRONMENT DIVISION.",
                            "       INPUT-OUTPUT SECTION.",
                            "       FILE-CONTROL.",
                            "           SELECT LST ASSIGN TO PRINTER LST-NAME.",
                            "       DATA DIVISION.",
                            "       FILE SECTION.",
                            "       FD  LST.",
                            "       01  LONG-LINE PIC X(40).",
                            "       01  SHORT-LINE PIC X(8).",
                            "       WORKING-STORAGE SECTION.",
                            "       01  LST-NAME PIC X(12).",
                            "       01  PRT-CTL.",
                            "           05  PAGE-NO PIC 99.",
                            "           05  WS-LEN PIC 9(3) " + std::string(c.value) + ".",
                            "               88  IS-SHORT VALUE 8.",
                            "       01  PRT-ALT REDEFINES PRT-CTL.",
                            "           05  ALT-HEAD PIC XX.",
                            "           05  ALT-LEN PIC 9(3).",
                            "       01  X PIC 9(3).",
                            "       01  T.",
                            "           05  T-E PIC X OCCURS 40.",
                            "       PROCEDURE DIVISION.",
                            "       MAIN-PARA.",
                            "           OPEN OUTPUT LST.",
                            "           " + std::string(c.statement) + ".",
                            "           WRITE SHORT-LINE.",
                            "           CLOSE LST.",
                            "           STOP RUN."}));
    const RunResult r = Run({"-line-format=fixed", "-no-cvtKelvoPerformanceOptimizations", "-no-cvtImproveThings",
                             "-print-file-lengths=LST,WS-LEN", "prog.cbl"});
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string out = Read("prog.fsc");
    EXPECT_EQ(out.find("EVALUATE WS-LEN") != std::string::npos, c.split) << out;
    EXPECT_EQ(out.find("SELECT OPTIONAL LST-8") != std::string::npos, c.split) << out;
    EXPECT_NE(out.find("SELECT OPTIONAL LST-40"), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Nist, KelvoCorpus, testing::Values("nist85", "nist85-more"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "nist85" ? "nist85" : "nist85_more";
                         });

}  // namespace
}  // namespace kelvo_test
