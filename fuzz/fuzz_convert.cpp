// The conversion: the bytes are an ICobol program in the fixed format,
// converted as the kelvo command converts it, in this process. Nothing may
// crash; a program that parses and converts without a message converts to
// one that the Fujitsu COBOL parse reads without a message, but on the lines
// that hold the three words its word table lacks (RETURNING, ADDRESS,
// SWITCH-n). A conversion's warning says what it left as written, and Fujitsu
// code that the program holds in comments is uncommented as written: neither
// is Fujitsu COBOL that the conversion made, so neither is read again. Nor is
// the use of a name as a kind of name that it is not (a data reference to a
// name that is only a paragraph): the ICobol parse does not check it, kelvo
// converts it as written, and no compiler takes it in the input either.
// Its mutator works on lines most of the time (a line dropped, doubled,
// swapped or cut, a COPY of a missing copybook: the edits that once stopped
// the conversion with internal checks), else on bytes as libFuzzer does.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "fuzz/fuzz_support.h"
#include "kelvo/kelvo_block.h"
#include "qmk/cmdline.h"
#include "qmk/normalize/normalize.h"
#include "qmk/parser/dialects.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/transform/tool.h"
#include "tests/parser/parsedump.h"
#include "tools/line_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {
QmkParserImpl theParser;
}  // namespace

QmkTool QmkTheTool(theParser);

namespace {

QmkvKelvo* Conversion() {
  static QmkvKelvo* conversion = [] {
    QmkRegisterGenericTransforms();
    QmkTheTool.canParseSql = QmkCanParseSql;
    QmkTheTool.canParseCics = QmkCanParseCics;
    QmkTheTool.canParseDialects = QmkParserCanParseDialects;
    QmkTheTool.optionCheck = KelvoCheckParserOptions;
    // A failed internal check ends the process with a plain exit, which the
    // fuzzer would not keep as a finding: the check's text aborts here.
    QmkErrorHook = [](const VString& text) {
      const std::string t = text.c_str();
      if (t.rfind("Error in: ", 0) != 0 && t.rfind("Assertion failed", 0) != 0 && t.rfind("Null list", 0) != 0) return;
      const QmkTransform* top = QmkTransformStack.Top();
      FuzzFail("failed internal check: " + t + " in " + (top ? top->instName.c_str() : "no transformation"));
    };
    return new QmkvKelvo;
  }();
  return conversion;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line number of a message "file:line:col: ...", 0 when it has none.
int LineOf(const std::string& message) {
  const size_t colon = message.find(':');
  return colon == std::string::npos ? 0 : std::atoi(message.c_str() + colon + 1);
}

// What the name rules say of a use of a name as a kind of name that it is
// not, and of a second definition of a name as another kind.
const char kUseOfAnotherKind[] = "is expected here, but you use";
const char kDefinedTwice[] = "is already defined. You cannot redefine it as";

// The name that a message of the name rules is about, upper case: the first
// word of the first text in quotes from the position (a qualified name's
// own); empty when there is none.
std::string QuotedName(const std::string& message, size_t from) {
  const size_t open = from == std::string::npos ? from : message.find('\'', from);
  const size_t close = open == std::string::npos ? open : message.find_first_of("' ", open + 1);
  if (close == std::string::npos) return "";
  std::string name = message.substr(open + 1, close - open - 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The names that the program uses as a kind of name that they are not, by
// the name rules under which a name is of one kind only: a name defined as a
// paragraph alone and referenced as a data item, say. The ICobol rules let
// one name be of two kinds and do not check the use of a name of one kind,
// so the program parses without a message; it is wrong under every reading,
// and so is its output, which keeps the use as written. A name that the
// program defines as two kinds is none of them: kelvo renames its paragraph
// or section, and the output is held to the Fujitsu parse.
std::set<std::string> NamesUsedAsAnotherKind(const std::string& file) {
  QmkParseRun strict;
  std::vector<std::string> options = FuzzParseOptions("fixed");
  options.push_back("-same-para-data-name=no");
  std::string errors;
  if (strict.SetOptions(options, &errors)) FuzzFail("options: " + errors);
  strict.Parse(file.c_str(), false);
  std::set<std::string> used, twoKinds;
  for (const std::string& m : strict.printed) {
    if (const size_t use = m.find(kUseOfAnotherKind); use != std::string::npos) used.insert(QuotedName(m, use));
    if (m.find(kDefinedTwice) != std::string::npos) twoKinds.insert(QuotedName(m, m.find("ERROR: ")));
  }
  for (const std::string& name : twoKinds) used.erase(name);
  return used;
}

// How often the run has applied the transformation so far.
int AppliedCount(const char* name) {
  for (int i = 0; i < QmkAppliedTransformations.count; i++)
    if (std::strcmp(QmkAppliedTransformations.entries[i].name.c_str(), name) == 0)
      return QmkAppliedTransformations.entries[i].count;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The two lists of the conversion, empty: no program is kept from being
  // made INITIAL and none starts a run, without a warning for either list.
  FuzzWriteFile("NotInitial.txt", "");
  FuzzWriteFile("MainPrograms.txt", "");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FuzzWriteFile("program.cbl", data, size);
  std::string errors;
  bool clean = false;
  {
    QmkParseRun first;
    if (first.SetOptions(FuzzParseOptions("fixed"), &errors)) FuzzFail("options: " + errors);
    first.Parse(file.c_str(), false);
    clean = first.result == 0 && first.printed.empty();
  }

  const std::string out = FuzzScratchDir() + "/program.fsc";
  std::remove(out.c_str());
  const std::string copyDir = "-copylib-dir=" + FuzzScratchDir();
  const std::string genFile = "-gen-file=" + out;
  const char* argv[] = {"kelvo", "-silent", "-line-format=fixed", copyDir.c_str(), genFile.c_str(), file.c_str()};
  // The tool keeps the names of the last run.
  QmkTheTool.inputFiles.Clear();
  QmkTheTool.genFile.Clear();
  // The parser's options that follow the dialects hold what the last run
  // resolved them to: they follow the dialects again, as in a command.
  theParser.sepSpaceRequired = theParser.sameParaDataName = theParser.numSignTrailSep = 0;
  // The option records of the parse above go; the tool adds its own.
  QmkFlagRegistry.Reset();
  QmkDialects allowed = QmkDefaultDialects();
  QmkSetDialect(allowed, QMK_DIALECT_ICOBOL);
  QmkvKelvo* conversion = Conversion();
  const int uncommented = AppliedCount("ZrpUncommentFSCSpecificCode");
  const int r = QmkTheTool.Run(6, argv, allowed, QMK_DIALECT_ICOBOL, QMK_DIALECT_NONE, nullptr, nullptr, ".fsc",
                               conversion, 1, 1, 1);
  if (!clean) return 0;
  if (r == QMK_EXIT_CONVERTED_WITH_ERRORS) FuzzFail("a program without a message converts with an error");
  if (r != 0) FuzzFail("a program without a message does not convert: exit " + std::to_string(r));
  if (QmkWarningCount > 0 || AppliedCount("ZrpUncommentFSCSpecificCode") != uncommented) return 0;

  // Read under another name: the tool refuses to write over a file that
  // the process has read.
  const std::vector<std::string> lines = Lines(out);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const std::string converted = FuzzWriteFile("converted.cob", text);
  QmkParseRun again;
  if (again.SetOptions({"-lang=fsc", "-line-format=fixed", copyDir}, &errors)) FuzzFail("options: " + errors);
  again.Parse(converted.c_str(), false);
  std::set<std::string> usedAsAnotherKind;
  bool strictParsed = false;
  for (const std::string& m : again.printed) {
    const int n = LineOf(m);
    const std::string line = n > 0 && n <= static_cast<int>(lines.size()) ? lines[n - 1] : "";
    if (line.find("RETURNING") != std::string::npos || line.find("ADDRESS") != std::string::npos ||
        line.find("SWITCH-") != std::string::npos)
      continue;
    if (const size_t use = m.find(kUseOfAnotherKind); use != std::string::npos) {
      if (!strictParsed) usedAsAnotherKind = NamesUsedAsAnotherKind(file);
      strictParsed = true;
      if (usedAsAnotherKind.count(QuotedName(m, use))) continue;
    }
    FuzzFail("the converted program does not read as Fujitsu COBOL: " + m);
  }
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  LineMutationRandom random(seed);
  if (random.Below(4) == 0) return LLVMFuzzerMutate(data, size, maxSize);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string mutated = MutateLines(text, random, 1 + static_cast<int>(random.Below(3)));
  // A text that grew past the limit (a long line doubled) is cut there.
  const size_t n = std::min(mutated.size(), maxSize);
  std::memcpy(data, mutated.data(), n);
  return n;
}
