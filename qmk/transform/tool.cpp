#include "qmk/transform/tool.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qmk/block_pool.h"
#include "qmk/exit_codes.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/parser/line_shape.h"
#include "qmk/posn.h"
#include "qmk/process.h"
#include "qmk/symtab.h"
#include "qmk/vstring.h"

VString QmkBailoutLevelNames[] = {"warnings", "errors", "severe", VString()};

// The input files of the run and the source files read so far, by normalised
// path and by file identity, so that an output name is checked against all of
// them in constant time.
struct QmkToolInputIndex {
  std::unordered_map<std::string, VString> byPath;
  std::map<std::pair<dev_t, ino_t>, VString> byId;
  std::map<std::pair<dev_t, ino_t>, VString> copyDirs;
  std::vector<std::string> copySuffixes;
  mutable VString foundCopybook;
  // The working directory, asked once: the program never changes it, and a
  // run checks every output and copybook file it writes.
  mutable std::string workingDir;
  mutable bool workingDirKnown = false;
  // The normal form of each path asked for: the copybooks of an estate are
  // named again by every program that copies them, each normalised once.
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, std::string, PathHash, std::equal_to<>> normalOf;

  // A new run: the working directory is asked again.
  void ForgetWorkingDir() {
    workingDirKnown = false;
    normalOf.clear();
  }

  // The path made absolute and lexically normal.
  const std::string& Normal(const VString& path) const {
    const std::string_view key(path.c_str(), path.length);
    auto it = normalOf.find(key);
    if (it == normalOf.end()) it = normalOf.emplace(std::string(key), MakeNormal(path)).first;
    return it->second;
  }
  std::string MakeNormal(const VString& path) const {
    const VString collapsed = CollapseParentDirs(path);
    std::string p(collapsed.c_str(), collapsed.length);
    if (!workingDirKnown) {
      std::error_code ec;
      workingDir = std::filesystem::current_path(ec).string();
      if (ec) workingDir.clear();
      workingDirKnown = true;
    }
    if ((p.empty() || p[0] != '/') && !workingDir.empty())
      p = workingDir + (workingDir.back() == '/' ? "" : "/") + p;
    return QmkLexicallyNormal(p.data(), p.size());
  }

  // The file of the name, found again as what (by default the name itself).
  void Add(const VString& name, const VString& what = VString()) {
    if (name.IsEmpty()) return;
    const VString& as = what.IsEmpty() ? name : what;
    byPath.emplace(Normal(name), as);
    struct stat st;
    if (stat(name.c_str(), &st) == 0) byId.emplace(std::make_pair(st.st_dev, st.st_ino), as);
  }

  // The copy library directories, by identity, and their suffixes: an
  // existing file there whose name ends in one of the suffixes (letter case
  // aside, as a look-up may change it) is a copybook the run may read. They
  // are checked at each output's turn, so that a copy library of any size
  // costs one look-up per output, not one per member.
  void AddCopyDir(const VString& dir, const VStringArray& suffixes) {
    struct stat st;
    if (stat(dir.IsEmpty() ? "." : dir.c_str(), &st) == 0) copyDirs.emplace(std::make_pair(st.st_dev, st.st_ino), dir);
    for (int s = 0; s < suffixes.count; s++) {
      const VString& sfx = suffixes.items[s];
      if (sfx.IsEmpty()) continue;
      copySuffixes.push_back(sfx.text[0] == '.' ? std::string(sfx.c_str()) : "." + std::string(sfx.c_str()));
    }
  }

  // The copybook that the output path names, or null.
  const VString* FindCopybook(const VString& output) const {
    if (copyDirs.empty()) return nullptr;
    // A link is judged by the file it names; any other path by its own
    // directory, whatever links lead there.
    std::filesystem::path p = output.c_str();
    struct stat st;
    if (lstat(output.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      std::error_code ec;
      p = std::filesystem::canonical(output.c_str(), ec);
      if (ec) p = output.c_str();
    }
    const std::string name = p.filename().string();
    bool suffixed = false;
    for (const std::string& ending : copySuffixes)
      suffixed = suffixed || (name.size() > ending.size() &&
                              strcasecmp(name.c_str() + name.size() - ending.size(), ending.c_str()) == 0);
    if (!suffixed) return nullptr;
    if (stat(output.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const std::filesystem::path parent = p.parent_path();
    if (stat(parent.empty() ? "." : parent.c_str(), &st) != 0) return nullptr;
    auto dir = copyDirs.find(std::make_pair(st.st_dev, st.st_ino));
    if (dir == copyDirs.end()) return nullptr;
    // Named as the copy library's directory spells it.
    std::filesystem::path member(dir->second.IsEmpty() ? "." : dir->second.c_str());
    member /= name;
    foundCopybook = VString(member.string().c_str());
    return &foundCopybook;
  }

  // The source files of the last parse: the table holds those of one input
  // file (entry 0 is no file), so the run's record is kept here.
  void AddSourceFiles() {
    for (int i = 1; i < QmkSrcFileTable.count; i++) Add(QmkSrcFileTable.entries[i].name);
  }

  // The input that the output path names, or null.
  const VString* Find(const VString& output) const {
    auto p = byPath.find(Normal(output));
    if (p != byPath.end()) return &p->second;
    struct stat st;
    if (stat(output.c_str(), &st) != 0) return nullptr;
    auto i = byId.find(std::make_pair(st.st_dev, st.st_ino));
    return i != byId.end() ? &i->second : FindCopybook(output);
  }
};

namespace {

// The messages printed for the current input file, by kind, position and
// text. A message given again at the same place (a warning of each WRITE of a
// file, all at its SELECT) says nothing new: it is printed and counted once.
std::unordered_set<std::string> messagesOfFile;

bool SeenBefore(int kind, const QmkTxtPosn& posn, const VString& text) {
  std::string key = std::to_string(kind) + ':' + std::to_string(posn.file) + ':' + std::to_string(posn.line) + ':' +
                    std::to_string(posn.column) + ':';
  key.append(text.c_str(), text.length);
  return !messagesOfFile.insert(std::move(key)).second;
}

void ReportError(const VString& text) { QmkToolMessageHook(MSG_ERR, QmkTxtPosn(), text); }

// Deletes the symbol tables of the file and of its programs, nested ones
// included. An element cuts the links of its definitions and name uses in
// one pass; deleted first, it spares each of them leaving its list alone (a
// scan or a hash look-up each) when the tree goes.
void DeleteSymbolTables(QmkExpr* node) {
  if (!node || node->ArgCount() == 0) return;
  auto arg = [node](int i) {
    const QmkArgSlot* slot = i < node->ArgCount() ? node->SlotInRange(i) : nullptr;
    return slot ? slot->Arg() : nullptr;
  };
  const int op = node->Oper();
  if (op == COBOL_PROGRAM_LIST) {
    for (int i = 0; i < node->ArgCount(); i++) DeleteSymbolTables(arg(i));
    return;
  }
  if (op != COBOL_FILE && op != COBOL_PROGRAM) return;
  const bool file = op == COBOL_FILE;
  DeleteSymbolTables(arg(file ? FILE_CONTAINED_PROGS : PROG_CONTAINED_PROGS));
  const int table = file ? FILE_SYMBOL_TABLE : PROG_SYMBOL_TABLE;
  if (const QmkExpr* t = arg(table); t && t->Oper() == SYMBOL_TABLE_ELT_LIST) delete node->DelArg(table);
}

// Memory set aside while the files are converted and given back when an
// allocation fails, so that the report and the end of the run find room.
class OutOfMemoryReserve {
public:
  OutOfMemoryReserve() : block_(new (std::nothrow) char[kSize]) {}
  ~OutOfMemoryReserve() { Release(); }
  OutOfMemoryReserve(const OutOfMemoryReserve&) = delete;
  OutOfMemoryReserve& operator=(const OutOfMemoryReserve&) = delete;
  void Release() {
    char* block = block_;
    block_ = nullptr;
    delete[] block;
  }

private:
  // The report may need a new grant of the block pools, which is aligned to
  // its size and so takes up to twice that of address space.
  static constexpr size_t kSize = 2 * kQmkPoolGrant + (size_t{1} << 20);
  // Volatile, so that the allocation is kept although nothing reads it.
  char* volatile block_;
};

// The end of a run whose memory ran out while converting the file: the
// outputs being written (their temporary files) are removed, then the
// terminal message ends the process.
[[noreturn]] void ReportOutOfMemory(const VString& fileName) {
  QmkRemoveSignalCleanupFiles();
  QmkToolMessageHook(MSG_TERMINAL, QmkTxtPosn(), VFormat("Out of memory while converting '%s'", fileName.c_str()));
  QmkExit(QMK_EXIT_TERMINAL);
}

void ReportErrors(const VStringList& errors) {
  for (const VStringList::Cell* c = errors.head; c; c = c->next) ReportError(c->value);
}

void PrintMessages(QmkTokenList& messages) {
  for (QmkToken* t : messages) QmkToolMessageHook(t->kind, t->range.begin, t->text);
}

void PrintAndClear(QmkTokenList& messages) {
  PrintMessages(messages);
  messages.Clear();
}

// A line of the log that names a file: the name is written as messages
// write it, so that no name reaches the terminal as control sequences or
// starts a line of its own.
void WriteFileLine(const char* label, const VString& fileName) {
  std::cout << label;
  QmkWriteVisible(std::cout, fileName);
  std::cout << '\n';
}

// A line for each file whose parse failed at its start and that looks written
// in the other line format than the run reads: the input file when it bails
// out after a syntax error, and each file (an input or a copybook) whose
// first syntax error lies in its first five lines. A run reads one line
// format, so the line says so.
std::vector<VString> LineFormatHints(const QmkTokenList& messages, const VString& bailedOut, int lineFormat) {
  const bool readsFree = lineFormat == QMK_LINE_FREE || lineFormat == QMK_LINE_FSC_FREE;
  const bool readsFixed = lineFormat == QMK_LINE_FIXED || lineFormat == QMK_LINE_VAR;
  std::vector<VString> files;
  std::vector<unsigned> met;  // the files whose first syntax error was met
  for (QmkToken* t : messages) {
    if ((t->kind != MSG_ERR && t->kind != MSG_SEVERE) || strncmp(t->text.c_str(), "syntax error", 12) != 0) continue;
    if (files.empty() && !bailedOut.IsEmpty()) files.push_back(bailedOut);
    const QmkTxtPosn& p = t->range.begin;
    if (std::find(met.begin(), met.end(), p.file) != met.end()) continue;
    met.push_back(p.file);
    const VString& name = QmkSrcFileName(p.file);
    if (p.line >= 1 && p.line <= 5 && std::find(files.begin(), files.end(), name) == files.end())
      files.push_back(name);
  }
  std::vector<VString> hints;
  for (const VString& file : files) {
    const QmkLineShape shape = QmkGuessLineShape(file.c_str());
    if (readsFree && shape == QmkLineShape::Fixed)
      hints.push_back(VFormat("%s looks like fixed-format source, but the run reads free format; "
                              "-line-format=fixed applies to a whole run",
                              file.c_str()));
    else if (readsFixed && shape == QmkLineShape::Free)
      hints.push_back(VFormat("%s looks like free-format source, but the run reads fixed format; "
                              "-line-format=free applies to a whole run",
                              file.c_str()));
  }
  return hints;
}

bool IsCopyBegin(const QmkExpr* node) {
  return node->Oper() == STMT_INLINED_COPY_BEG || node->Oper() == STMT_INLINED_INCLUDE_BEG;
}

struct CopybookScan {
  const QmkTool* tool;
  const QmkToolInputIndex* index;
  VString output;
  const VString* input = nullptr;
};

// Whether the node is a copybook begin whose output file would be an input
// file (then noted in the scan).
bool CopybookOverInput(QmkExpr* node, CopybookScan* scan) {
  if (!IsCopyBegin(node) || node->ArgCount() < 3) return false;
  QmkExpr* name = node->Args(2);
  if (!name || !name->HasImage() || name->Image().IsEmpty()) return false;
  VString path = QmkCopybookOutputPath(scan->tool->printer.copyDir, name->Image());
  const VString* input = scan->index->Find(path);
  if (!input) return false;
  scan->output = path;
  scan->input = input;
  return true;
}

// Stops at the first copybook whose output file would be an input file.
int CheckCopybookOutput(QmkExpr* node, void* context) {
  return CopybookOverInput(node, static_cast<CopybookScan*>(context)) ? QMK_WALK_STOP : QMK_WALK_CONTINUE;
}

constexpr uint64_t kCopyBeginBits = QmkOperBit(STMT_INLINED_COPY_BEG) | QmkOperBit(STMT_INLINED_INCLUDE_BEG);

// The same search as a walk with CheckCopybookOutput (the nodes in pre-order,
// up to the first one found), as a predicate whose operation bits lead
// FindDescendant to the subtrees that may hold a copybook begin: a program's
// copybooks lie in few of its subtrees, so most of the tree is passed over
// without being read.
class CopybookOverInputPred : public QmkExprPred {
public:
  explicit CopybookOverInputPred(CopybookScan* scan) : scan_(scan) {}
  int operator()(QmkExpr* node) const override { return CopybookOverInput(node, scan_); }
  uint64_t OperBits() const override { return kCopyBeginBits; }

private:
  CopybookScan* scan_;
};

}  // namespace

void QmkToolMessageHook(int kind, const QmkTxtPosn& posn, const VString& text) {
  if (kind != MSG_TERMINAL && SeenBefore(kind, posn, text)) return;
  QmkDefaultMessageHook(kind, posn, text);
}

void QmkToolProgress(const QmkTxtPosn* posn, const VString* text) {
  VString line;
  if (posn && posn->IsSet()) line = VFormat("%7d %s", static_cast<int>(posn->line), QmkSrcFileName(posn->file).c_str());
  if (text && !text->IsEmpty()) {
    if (!line.IsEmpty()) line += ": ";
    line += *text;
  }
  // The line names a source file: written as messages write names.
  QmkWriteVisible(std::cerr, line);
  std::cerr << "                           \r";
  std::cerr.flush();
}

QmkTool::QmkTool(QmkParser& parser_)
    : parser(parser_), inputIndex_(new QmkToolInputIndex), outputIndex_(new QmkToolInputIndex) {}

QmkTool::~QmkTool() { delete tree_; }

void QmkTool::PrintBanner() const {
  std::cout << VFormat(bannerFormat.c_str(), toolName.c_str(), version.c_str()) << '\n';
  std::cout << "Source-to-Source converter.\n";
  std::cout << "Quillmark Direct.\n";
  if (canParseSql) std::cout << "Can parse SQL.\n";
  if (canParseCics) std::cout << "Can parse CICS.\n";
  if (canParseDialects) {
    QmkDialects wang = QmkDefaultDialects();
    QmkSetDialect(wang, QMK_DIALECT_WANG);
    if (canParseDialects(&wang)) std::cout << "Can parse Wang.\n";
    QmkDialects dml = QmkDefaultDialects();
    QmkSetDialect(dml, QMK_DIALECT_DML);
    if (canParseDialects(&dml)) std::cout << "Can parse DMS DML.\n";
  }
  std::cout << '\n';
  std::cout << "Start it with -help to see a list of command-line options.\n";
}

VString QmkTool::OutputName(const VString& inputName) const {
  if (!genFile.IsEmpty()) return genFile;
  if (genMainDir.IsEmpty()) return ChangeFileExtension(inputName, genSfx);
  // An input given by an absolute name or one that climbs with ".." is
  // written under its last component, so that no output leaves the directory.
  VString name = inputName;
  if (QmkIsAbsolutePath(inputName.c_str()) || QmkHasParentComponent(inputName)) name = FileBaseName(inputName, 1);
  VString out = genMainDir;
  const char last = out.text[out.length - 1];
  if (last != '/' && last != '\\') out += "/";
  out += name;
  if (genSfx != defaultSuffix_) out = ChangeFileExtension(out, genSfx);
  return out;
}

void QmkTool::AddLookedUpFiles() {
  for (const VStringList::Cell* c = readInCopyDirs.head; c; c = c->next) inputIndex_->Add(c->value);
  for (int d = 0; d < parser.copyDirs.count; d++) {
    const VString& dir = parser.copyDirs.items[d];
    inputIndex_->AddCopyDir(dir, parser.copySuffixes);
    if (dir.IsEmpty()) continue;
    const char last = dir.text[dir.length - 1];
    const VString prefix = last == '/' || last == '\\' ? dir : dir + "/";
    for (const VStringList::Cell* c = readInCopyDirs.head; c; c = c->next) inputIndex_->Add(prefix + c->value);
  }
}

int QmkTool::CheckOverwrite(const VString& outputName, VString& output, VString& input) {
  if (const VString* in = inputIndex_->Find(outputName)) {
    output = outputName;
    input = *in;
    return 1;
  }
  if (printer.copyDir.IsEmpty() || !tree_) return 0;
  CopybookScan scan{this, inputIndex_.get(), VString(), nullptr};
  // (A traced run shows the walk.)
  if (QmkWalkerTrace)
    WalkTheTree(tree_, &scan, CheckCopybookOutput);
  else
    FindDescendant(tree_, CopybookOverInputPred(&scan));
  if (!scan.input) return 0;
  output = scan.output;
  input = *scan.input;
  return 1;
}

int QmkTool::Run(int argc, const char* const* argv, QmkDialects allowedDialects, int primaryDialect,
                 int secondaryDialect, const QmkCommandLineFlag* extraFlags, QmkToolFileCallback fileCallback,
                 const char* defaultSuffix, QmkTransform* conversion, int parseSwitch, int printSwitch,
                 uint32_t toolMask) {
  // Every walk of a tree may recurse once per level: the run gets a stack
  // for the deepest tree the parser builds, whatever the process's own.
  return QmkRunOnStack(stackBytes, [&] {
    return RunHere(argc, argv, allowedDialects, primaryDialect, secondaryDialect, extraFlags, fileCallback,
                   defaultSuffix, conversion, parseSwitch, printSwitch, toolMask);
  });
}

int QmkTool::RunHere(int argc, const char* const* argv, QmkDialects allowedDialects, int primaryDialect,
                     int secondaryDialect, const QmkCommandLineFlag* extraFlags, QmkToolFileCallback fileCallback,
                     const char* defaultSuffix, QmkTransform* conversion, int parseSwitch, int printSwitch,
                     uint32_t toolMask) {
  // 1. The driver's option records; the values of "find-only", "silent" and
  // "stat" live for this call.
  int findOnly = 0;
  int silent = 0;
  int stat = 0;
  typedef QmkCommandLineFlag F;
  const F settings[] = {
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Settings", 7),
      F('b', "help", &help, nullptr, nullptr, nullptr, 0, "Print command line options values and description", 11),
      F('b', "pf", &pf, nullptr, nullptr, nullptr, 0,
        "Print command line flags values in the short form (*.cop file format)", 11),
      F('b', "v", &v, nullptr, nullptr, nullptr, 0, "Print Quillmark version", 11),
      F(),
  };
  const F reporting[] = {
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Generic Reporting", 7),
      F('b', "conv-warn", &QmkConvWarn, nullptr, nullptr, nullptr, 0, "Warn about transformation problems", 1),
      F('b', "conv-info", &QmkConvInfo, nullptr, nullptr, nullptr, 0, "Inform about every trasnformation performed", 1),
      F('b', "conv-list", &QmkConvList, nullptr, nullptr, nullptr, 0, "List all transformations applied", 1),
      F('b', "find-only", &findOnly, nullptr, nullptr, nullptr, 0,
        "Only list potential transformations, do not execute them", 1),
      F('b', "silent", &silent, nullptr, nullptr, nullptr, 0, "Do not print short summary of the conversion", 1),
      F(),
  };
  const F parsing[] = {
      F('b', "progress", &progress, nullptr, nullptr, nullptr, 0, "Display Parsing Progress Indicator", 1),
      F('l', "bailout-level", &bailoutLevel, QmkBailoutLevelNames, nullptr, nullptr, 0,
        "Level of parser messages that cause bailout", 1),
      F('b', "stat", &stat, nullptr, nullptr, nullptr, 0, "Print short source program statistics", 1),
      F(),
  };
  const F output[] = {
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Cobol Output File", 7),
      F('s', "gen-file", nullptr, nullptr, &genFile, nullptr, 0, "Write the converted source to this file", 9),
      F('s', "gen-sfx", nullptr, nullptr, &genSfx, nullptr, 0, "Converted Cobol file suffix", 9),
      F('s', "gen-main-dir", nullptr, nullptr, &genMainDir, nullptr, 0,
        "Write the converted Main File to this directory", 9),
      F(),
  };

  // 2. Signals and messages.
  QmkSetSignalHandlers();
  copybooks_.Clear();
  printer.copybookRecord = &copybooks_;
  parser.messageCallback = QmkToolMessageHook;
  QmkMessageHook = QmkToolMessageHook;

  // 3. Defaults given by the caller.
  parser.primaryDialect = primaryDialect;
  parser.secondaryDialect = secondaryDialect;
  genSfx = defaultSuffix;
  defaultSuffix_ = defaultSuffix;

  // 4. Registration, in the order of the listings.
  VString error;
  int rc = QmkAddCommandLineFlags(settings, error, toolMask);
  if (!rc && extraFlags) rc = QmkAddCommandLineFlags(extraFlags, error, toolMask);
  if (!rc && conversion) {
    conversion->DefineOptions();
    rc = QmkAddCommandLineFlags(conversion->OwnOptions(), error, toolMask);
  }
  if (!rc) rc = QmkAddCommandLineFlags(reporting, error, toolMask);
  if (!rc && parseSwitch) {
    parser.AddFlags(255);
    rc = QmkAddCommandLineFlags(parser.optionTable, error, toolMask);
    if (!rc) rc = QmkAddCommandLineFlags(parsing, error, toolMask);
  }
  if (!rc && printSwitch) {
    printer.DefineOptions(255);
    rc = QmkAddCommandLineFlags(printer.optionTable, error, toolMask);
    if (!rc) rc = QmkAddCommandLineFlags(output, error, toolMask);
  }
  if (rc) return EndRun(rc, error);

  // 5. QMK_TOOL_OPTIONS, then the command line; each error text is one message.
  if (const char* env = std::getenv("QMK_TOOL_OPTIONS")) {
    VStringList errors;
    rc = QmkFlagRegistry.QmkSetEnvFlags(env, errors);
    ReportErrors(errors);
    if (rc) return EndRun(rc, VString());
  }
  VStringList errors;
  VStringList words;
  rc = QmkFlagRegistry.SetCLFlags(1, argc, argv, words, errors);
  ReportErrors(errors);
  if (rc) return EndRun(rc, VString());
  VStringList listsGivenTwice;
  QmkFlagRegistry.ListOptionsGivenTwice(1, argc, argv, listsGivenTwice);
  for (const VStringList::Cell* c = listsGivenTwice.head; c; c = c->next)
    QmkToolMessageHook(MSG_WARN, QmkTxtPosn(), c->value);
  // A file name with wildcards stands for the files that match it.
  for (const VStringList::Cell* c = words.head; c; c = c->next) QmkExpandFileWildcards(c->value, inputFiles);

  // 6, 7. Banner and listings.
  if (argc <= 1 || v || help || pf) PrintBanner();
  if (help) QmkFlagRegistry.PrintCLFlagsHelp(std::cout, 1, argc, argv);
  if (pf) QmkFlagRegistry.PrintCLFlagsShort(std::cout, 255);

  // 8, 9. Every input file must open before any is processed. The outputs
  // already written are those of this run only.
  outputIndex_.reset(new QmkToolInputIndex);
  inputIndex_->ForgetWorkingDir();
  if (!inputFiles.head) return EndRun(QMK_EXIT_OPTION_ERROR, "No input files specified");
  for (const VStringList::Cell* c = inputFiles.head; c; c = c->next) {
    std::ifstream in;
    VString reason;
    if (int open = QmkOpenInFile(in, c->value.c_str(), 1, 1, &reason))
      return EndRun(open, VFormat("Cannot open file '%s' for input: %s", c->value.c_str(), reason.c_str()));
    inputIndex_->Add(c->value);
  }
  if (printSwitch && parseSwitch) AddLookedUpFiles();

  // 10. Dialects and the parser's callbacks.
  if (parseSwitch) {
    parser.allowedDialects = allowedDialects;
    if ((rc = parser.ResolveDialectDefaults(error))) return EndRun(rc, error);
    if (progress) parser.progressCallback = QmkToolProgress;
    QmkSymTabTraceLevel = parser.debugSymTabTrace;
  }

  // 11. Find-only lists what would apply.
  if (findOnly) {
    QmkConvList = 1;
    QmkFindOnly = 1;
  } else {
    QmkFindOnly = 0;
  }

  // 12. Print options.
  if (printSwitch) {
    // What the printer keeps of the source lines follows from their format.
    printer.SetSourceLineFormat(parser.lineFormat);
    if ((rc = printer.CheckOptions(error))) return EndRun(rc, error);
    if (!genFile.IsEmpty() && inputFiles.Count() >= 2)
      return EndRun(QMK_EXIT_OPTION_ERROR,
                    VFormat("Cannot specify one output file '%s' for several input files", genFile.c_str()));
    // The suffix replaces the extension of a name in its own directory: a
    // separator in it would put the output in another one.
    if (genSfx.Contains('/') || genSfx.Contains('\\'))
      return EndRun(QMK_EXIT_OPTION_ERROR,
                    VFormat("Option gen-sfx: '%s' holds a path separator; it must be a file-name suffix such as .fsc",
                            genSfx.c_str()));
  }
  // 13. The program's own demands on the parser's options.
  if (parseSwitch && optionCheck && (rc = optionCheck(parser, error))) return EndRun(rc, error);

  // The files, one by one. A file that got no output gives the run its
  // result, so that a script that checks it never takes a batch with a
  // file left out for converted; the first such file's result is kept.
  // After them, a file written from a program read or converted with
  // errors: a script need not search the log for those either.
  const FileSwitches switches{conversion, fileCallback, parseSwitch, printSwitch, stat, silent, findOnly,
                              inputFiles.Count()};
  int result = 0;
  bool withErrors = false;
  OutOfMemoryReserve reserve;
  for (const VStringList::Cell* c = inputFiles.head; c; c = c->next) {
    bool endRun = false;
    bool fileWithErrors = false;
    int fileResult = 0;
    try {
      fileResult = ProcessFile(c->value, switches, error, endRun, fileWithErrors);
    } catch (const std::bad_alloc&) {
      reserve.Release();
      ReportOutOfMemory(c->value);
    }
    if (endRun) return EndRun(fileResult, error);
    if (!result) result = fileResult;
    withErrors = withErrors || fileWithErrors;
  }
  if (!result && withErrors) result = QMK_EXIT_CONVERTED_WITH_ERRORS;
  return EndRun(result, VString());
}

void QmkTool::DeleteTree() {
  // The tree goes whole: its blocks go to the pools' bit maps, and the next
  // file's tree is made in address order after the rewind of
  // QmkClearPerFileRecords.
  QmkPoolBulkRelease bulk;
  DeleteSymbolTables(tree_);
  delete tree_;
  tree_ = nullptr;
}

int QmkTool::EndRun(int result, const VString& error) {
  DeleteTree();
  QmkClearPerFileRecords();
  if (!error.IsEmpty()) ReportError(error);
  // A log that lost lines is no clean run: its messages tell which programs
  // need a look. It outranks a run converted with errors, whose ERROR lines
  // are the log's: the code sends the user to a log that is whole. A file
  // that got no output, or a step that ends the run, keeps its code.
  if (QmkStandardOutputError() && (result == 0 || result == QMK_EXIT_CONVERTED_WITH_ERRORS))
    return QMK_EXIT_LOG_NOT_WRITTEN;
  return result;
}

int QmkTool::ProcessFile(const VString& fileName, const FileSwitches& s, VString& runError, bool& endRun,
                         bool& withErrors) {
  QmkTokenList messages;
  int result = 0;
  bool go = true;

  // 14. A fresh start for the file.
  if (!s.silent) WriteFileLine("*Reading* ", fileName);
  DeleteTree();
  QmkClearPerFileRecords();
  QmkErrorCount = 0;
  QmkWarningCount = 0;
  messagesOfFile.clear();

  // 15. Pre-processing.
  if (s.conversion) {
    result = s.conversion->PreProcess(fileName, &parser, &printer, messages);
    if (result || !messages.IsEmpty()) {
      ReportError(VFormat("%s: Failed to pre-process. This file will not be processed.", fileName.c_str()));
      PrintAndClear(messages);
      go = false;
      // The file gets no output: its result says so.
      if (!result) result = QMK_EXIT_PREPROCESS_FAILED;
    }
  }

  // 16. Parsing.
  if (go && s.parseSwitch) {
    QmkNodeCounter = 0;
    // The positions of this file and its copybooks index a table of their
    // own: no number of files in a run can make two of them alike.
    QmkSrcFileTable.Reset();
    result = parser.Parse(fileName.c_str(), &tree_, &messages);
    // No later output may replace a file this parse read. Only the lexer
    // marks words as put there by a COPY ... REPLACING.
    if (s.printSwitch) {
      inputIndex_->AddSourceFiles();
      printer.SetCopyReplacedWords(parser.statCopyReplacements > 0);
    }
    if (progress) {
      const QmkTxtPosn none;
      const VString empty;
      QmkToolProgress(&none, &empty);
    }
    const bool bailout = result > bailoutLevel;
    const std::vector<VString> hints = LineFormatHints(messages, bailout ? fileName : VString(), parser.lineFormat);
    PrintAndClear(messages);
    if (bailout) {
      ReportError(VFormat("%s: Parsing errors have caused bailout. This file will not be processed.", fileName.c_str()));
      go = false;
    }
    for (const VString& hint : hints) QmkToolMessageHook(MSG_INFO, QmkTxtPosn(), hint);
    if (!bailout && s.stat && tree_) {
      std::cout << "Lines:        " << VFormat("%5d", parser.statLines) << '\n';
      std::cout << "LinesOfCode:  " << VFormat("%5d", parser.statCodeLines) << '\n';
    }
  }

  // 17, 18. The conversion: configured, then applied.
  if (go && (s.fileCallback || (s.conversion && tree_))) {
    if (progress) std::cout << (s.findOnly ? "*Searching*" : "*Transforming*") << '\n';
    if (s.fileCallback) {
      result = s.fileCallback(&tree_, fileName, &parser, &printer, messages);
    } else {
      result = s.conversion->SetConfig(fileName, &parser, &printer, messages);
      if (!result) result = s.conversion->LoadRefsDeep(messages);
      if (!result) result = s.conversion->ApplyAll(tree_, s.findOnly ? 0 : 1, messages, nullptr);
    }
    PrintMessages(messages);
    if (result) {
      messages.Clear();
      go = false;
    }
  }

  // 19. What was applied, counted since the start of the run.
  if (go) {
    if (QmkConvList && QmkAppliedTransformations.count > 0) {
      std::cout << "List of applied transformations:\n";
      for (int i = 0; i < QmkAppliedTransformations.count; i++) {
        const QmkNameCountEntry& e = QmkAppliedTransformations.entries[i];
        std::cout << VFormat("%-3d ", e.count) << e.name << '\n';
      }
    }
    messages.Clear();
  }

  // 20. Printing.
  if (go && !s.findOnly && s.printSwitch && tree_) {
    QmkRaiseCommentsWalker(tree_);
    genFile = OutputName(fileName);
    VString output, input;
    if (CheckOverwrite(genFile, output, input)) {
      ReportError(VFormat("Output file %s would overwrite input file %s", output.c_str(), input.c_str()));
      result = QMK_EXIT_OUTPUT_REFUSED;
      go = false;
    } else if (const VString* earlier = outputIndex_->Find(genFile)) {
      // Two inputs of the run mapped to one output name: the first output stays.
      ReportError(VFormat("Output file %s of input file %s would overwrite the output of input file %s",
                          genFile.c_str(), fileName.c_str(), earlier->c_str()));
      result = QMK_EXIT_OUTPUT_REFUSED;
      go = false;
    }
    if (go) {
      if (!s.silent) WriteFileLine(" Writing  ", genFile);
      int err = 0;
      if (QmkMkDir(genFile.c_str(), &err)) {
        runError = VFormat("Cannot create directory for '%s': %s", genFile.c_str(), std::strerror(err));
        endRun = true;
        return QMK_EXIT_OUTPUT_REFUSED;
      }
      if (progress) WriteFileLine("*PrettyPrinting* ", genFile);
      printer.markOutput = 0;
      copybooks_.inputFile = fileName;
      result = printer.PrintToFile(genFile.c_str(), tree_, &messages);
      PrintAndClear(messages);
      if (result) {
        endRun = true;
        return result;
      }
      // A device or a pipe written to loses nothing when it is written again.
      struct stat written;
      if (stat(genFile.c_str(), &written) == 0 && S_ISREG(written.st_mode)) outputIndex_->Add(genFile, fileName);
      withErrors = QmkErrorCount > 0 || (s.parseSwitch && parser.statCopybooksNotFound > 0);
    }
  }

  // 21. The summary; then the tree and the file's records go.
  if (QmkErrorCount || QmkWarningCount || !s.silent)
    std::cout << "Errors: " << QmkErrorCount << ", Warnings: " << QmkWarningCount << '\n';
  if (!s.silent && (progress || s.fileCount >= 2)) std::cout << '\n';

  genFile = VString();
  DeleteTree();
  QmkClearPerFileRecords();
  return result;
}
