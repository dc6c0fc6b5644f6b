// The pretty printer: the print driver with its two passes, the print
// operations of leaves, string literals and operation nodes, and copybook
// output (inline between comment lines, or into files of their own).
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qmk/exit_codes.h"
#include "qmk/expr_print.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/print/print_state.h"
#include "qmk/process.h"

namespace {

void NoteInlineCopyEnd(const VString& realName, const QmkTxtPosn& end);

uint64_t PosnKey(const QmkTxtPosn& p) { return (uint64_t(p.line) << 32) | (uint64_t(p.file) << 16) | p.column; }

int NoteInlineCopy(QmkExpr* node, void*) {
  const int op = node->Oper();
  if (op == STMT_INLINED_COPY_BEG || op == STMT_INLINED_INCLUDE_BEG) {
    const QmkTxtPosn at = QmkSrcPosnBegWalker(node);
    if (at.IsSet()) g_run.g_omitted_copies.insert(PosnKey(at));
  }
  return QMK_WALK_CONTINUE;
}

// The index of a source file in the source-file table, or -1.
int SourceFileIndex(const VString& name) { return QmkSrcFileTable.Find(name); }

std::string NormalPath(const VString& path) {
  const VString collapsed = CollapseParentDirs(path);
  return QmkLexicallyNormal(collapsed.c_str(), collapsed.length);
}

// The identities of the main output and of the source files, looked up once
// a print: every copybook file is then checked with a stat of its own.
void NoteFileIds() {
  if (g_run.g_file_ids_known) return;
  g_run.g_file_ids_known = true;
  g_run.g_main_output_has_id =
      !g_run.g_main_output.empty() && QmkFileId(g_run.g_main_output.c_str(), &g_run.g_main_output_id);
  std::pair<dev_t, ino_t> id;
  for (int i = 1; i < QmkSrcFileTable.count; i++)
    if (QmkFileId(QmkSrcFileTable.entries[i].name.c_str(), &id)) g_run.g_source_file_ids.insert(id);
}

int ClearOutputMarks(QmkExpr* node, void*) {
  node->SetGenPosn(QmkGenPosnRange());
  return QMK_WALK_CONTINUE;
}

// ---------------------------------------------------------------------------
// Copybook output

bool IsCopyBoundary(int op) { return QmkIsCopyBeginOp(op) || QmkIsCopyEndOp(op); }

VString ArgImage(QmkExpr* node, int i) {
  QmkExpr* a = i < node->ArgCount() ? node->Args(i) : nullptr;
  return a && a->HasImage() ? a->Image() : VString();
}

int ArgInt(QmkExpr* node, int i) {
  QmkExpr* a = i < node->ArgCount() ? node->Args(i) : nullptr;
  return a && a->Oper() == INT_NUM_CONST ? static_cast<int>(a->IntValue()) : 0;
}

// A failure about a copybook boundary: at its node, or (a boundary kept as a
// token) at the node being printed.
void ReportOn(QmkExpr* node, int kind, const VString& text) {
  if (node)
    node->AddPError(kind, text);
  else
    AddPrintError(kind, text);
}

VString CopybookPath(const VString& realName) { return QmkCopybookOutputPath(g_run.g_copy_dir, realName); }

// The copybook file's path of a copybook and its normal form, made once a
// copybook in the run's record: an estate copies each copybook in many programs.
const QmkCopybookRecord::Paths& CopybookPaths(const VString& realName) {
  QmkCopybookRecord& record = *g_run.g_record;
  if (record.pathsDir != g_run.g_copy_dir) {
    record.pathsOf.clear();
    record.pathsDir = g_run.g_copy_dir;
  }
  auto [it, added] = record.pathsOf.try_emplace(std::string(realName.c_str(), realName.length));
  if (added) {
    it->second.path = CopybookPath(realName);
    it->second.normal = NormalPath(it->second.path);
  }
  return it->second;
}

// Refuses an output path (normal: normalised) that the main output or an
// input file of this run already is. exists tells whether a file of that
// name is there.
int CheckCopybookPath(QmkExpr* node, const VString& realName, const VString& path, const std::string& normal,
                      bool* exists) {
  const char* why = nullptr;
  // A path that names no file yet can be no other file: the identities are
  // only needed when it does (the first time in a print).
  std::pair<dev_t, ino_t> id;
  *exists = QmkFileId(normal.c_str(), &id);
  if (*exists) NoteFileIds();
  const bool mainOutput = *exists && g_run.g_main_output_has_id && id == g_run.g_main_output_id;
  if (!g_run.g_main_output.empty() && (normal == g_run.g_main_output || mainOutput)) why = "that file is the main output";
  if (!why && *exists && g_run.g_source_file_ids.count(id)) why = "that file is read as input";
  if (!why) return 0;
  ReportOn(node, MSG_SEVERE,
           VFormat("Starting Copybook: cannot write copybook '%s' to '%s': %s", realName.c_str(), path.c_str(), why));
  return QMK_EXIT_OUTPUT_REFUSED;
}

// The PROGRAM-ID of the program that holds the node; empty when none.
VString ProgramOf(const QmkExpr* node) {
  QmkExpr* program = node ? QmkFindAncestorWithOper(const_cast<QmkExpr*>(node), COBOL_PROGRAM) : nullptr;
  QmkExpr* name = QmkSlot(QmkSlot(QmkSlot(program, PROG_IDENT_DIV), DI_PROGRAM_ID), PPID_NAME);
  return name && name->HasImage() ? name->Image() : VString();
}

// Starts the text of a copybook file (its copy key: the begin node, or the
// begin token where the tree has no node for it): the rest of the
// copybook's text goes to it, and it is held for its file when it ends.
int StartCopybookFile(QmkExpr* node, const void* key, const VString& realName, const QmkTxtPosn* statementAt = nullptr) {
  const QmkCopybookRecord::Paths& paths = CopybookPaths(realName);
  const VString& path = paths.path;
  const std::string& normal = paths.normal;
  bool exists = false;
  if (int rc = CheckCopybookPath(node, realName, path, normal, &exists)) return rc;
  // The text is kept until the print ends: only then is it known whether
  // the file is to be written at all.
  auto* text = new std::ostringstream;

  QmkCopyOutput& current = g_run.g_copy_stack[g_run.g_copy_level - 1];
  // The COPY statement stands in the text of the file being written.
  const QmkTxtPosn at = statementAt ? *statementAt : QmkSrcPosnBegWalker(node);
  if (current.sourceFile < 0 && at.IsSet()) current.sourceFile = at.file;
  current.savedColumn = g_run.g_xpos;
  current.savedSrcPosn = g_run.g_last_src_posn;
  current.savedLineNo = g_run.g_line_no;
  current.savedGenGen = g_run.gen_gen;
  QmkCopyOutput& next = g_run.g_copy_stack[g_run.g_copy_level];
  next.fileName = realName;
  next.text = text;
  next.stream = text;
  next.copyNode = node ? node : g_run.g_print_node;
  next.copyKey = key;
  next.beginsMark = g_run.g_copy_begins.size();
  if (at.IsSet()) g_run.g_copy_begins.push_back(at);
  next.sourceFile = SourceFileIndex(realName);
  next.outputPath = normal;
  next.fileExisted = exists;
  SwitchOutputLine(false);
  g_run.g_last_src_posn.Clear();
  g_run.g_xpos = 0;
  g_run.g_line_no = 1;
  g_run.gen_gen = 0;
  g_run.g_copy_level++;
  return 0;
}

VString ProgramLabel(const VString& program) { return program.IsEmpty() ? VString("(unnamed)") : program; }

// Whether two texts of a copybook are the same program text: equal but for
// blanks at the ends of lines. Copied source lines keep their trailing
// blanks in some surroundings of the COPY statement and not in others, so one
// copybook copied in two places may come out with and without them.
bool SameCopybookText(const std::string& a, const std::string& b) {
  // (Mostly the two are equal.)
  if (a == b) return true;
  size_t i = 0, j = 0;
  auto blanksToLineEnd = [](const std::string& s, size_t k) {
    while (k < s.size() && (s[k] == ' ' || s[k] == '\t')) k++;
    return k == s.size() || s[k] == '\n' ? k : std::string::npos;
  };
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      i++;
      j++;
      continue;
    }
    const size_t ei = blanksToLineEnd(a, i), ej = blanksToLineEnd(b, j);
    if (ei == std::string::npos || ej == std::string::npos) return false;
    if (ei == i && ej == j) return false;
    i = ei;
    j = ej;
  }
  return true;
}

// Whether two real file names name one copybook.
bool SameCopybook(const VString& a, const VString& b) {
  if (a == b || NormalPath(a) == NormalPath(b)) return true;
  std::pair<dev_t, ino_t> ia, ib;
  return QmkFileId(a.c_str(), &ia) && QmkFileId(b.c_str(), &ib) && ia == ib;
}

// The text of the regular file at path; false when there is none that can
// be read.
bool ReadRegularFile(const VString& path, std::string* text) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

// A file that is there already, written by no print of this run (the
// copybook file of another run, or of an earlier conversion), as the record
// keeps it: it is never replaced.
const QmkCopybookRecord::Written* RecordFoundFile(const std::string& key, std::string text) {
  QmkCopybookRecord::Written written;
  written.text = std::move(text);
  written.foundThere = true;
  return &g_run.g_record->byPath.insert_or_assign(key, std::move(written)).first->second;
}

// A copy whose text differs from what its copybook file holds (written for
// an earlier copy of this print or of the run, or found there): it goes
// inline, with the COPY statements in its text, and the printing pass is
// run again. realName is the copy's copybook, file its copybook file.
void CopyDiffersFromFile(const void* key, const QmkTxtPosn* begins, size_t beginCount, const VString& realName,
                         const VString& file, const QmkCopybookRecord::Written& held) {
  VString why;
  const VString program = ProgramLabel(held.program);
  if (held.foundThere)
    why = VFormat("its converted text differs from that of the copybook file '%s', which was there before this run "
                  "and is kept",
                  file.c_str());
  else if (!SameCopybook(held.realName, realName))
    why = VFormat("its copybook file '%s' holds copybook '%s', of the same name, written for program %s", file.c_str(),
                  NormalPath(held.realName).c_str(), program.c_str());
  else
    why = VFormat("its converted text differs from that of the copybook file '%s', written for program %s",
                  file.c_str(), program.c_str());
  if (!held.foundThere && !held.inputFile.IsEmpty()) why += VFormat(" in '%s'", held.inputFile.c_str());
  SrcCopyDiffersFromFile(key, why);
  if (g_run.CopiesFromSource()) {
    for (size_t i = 0; i < beginCount; i++) SrcOmitCopyStatementAt(begins[i]);
    SrcReplaceScopesOfInlineCopy(key);
  }
  g_run.g_pass_again = true;
}

// The text of a finished copybook: held for its file when no file of the
// run holds that path yet, nor one that was there before the run, nor an
// earlier copy of this pass; the same text there asks for nothing, another
// makes the copy go inline.
void HoldCopybookText(QmkCopyOutput& top) {
  std::string text = top.text->str();
  const std::string& key = top.outputPath;
  const VString path = CopybookPaths(top.fileName).path;
  const QmkCopybookRecord::Written* held = nullptr;
  const auto written = g_run.g_record->byPath.find(key);
  const auto pending = g_run.g_pending_index.find(key);
  if (written != g_run.g_record->byPath.end())
    held = &written->second;
  else if (pending != g_run.g_pending_index.end())
    held = &g_run.g_pending[pending->second].written;
  else if (std::string found; top.fileExisted && ReadRegularFile(path, &found))
    held = RecordFoundFile(key, std::move(found));
  const QmkTxtPosn* begins = g_run.g_copy_begins.data() + top.beginsMark;
  const size_t beginCount = g_run.g_copy_begins.size() - top.beginsMark;
  if (held) {
    if (!SameCopybookText(held->text, text))
      CopyDiffersFromFile(top.copyKey, begins, beginCount, top.fileName, VString(key.c_str()), *held);
    return;
  }
  QmkPrintRun::PendingCopybook p;
  p.key = key;
  p.path = path;
  p.written = QmkCopybookRecord::Written{std::move(text), top.fileName, ProgramOf(top.copyNode),
                                         g_run.g_record->inputFile, false};
  p.copyKey = top.copyKey;
  p.copyNode = top.copyNode;
  p.begins.assign(begins, begins + beginCount);
  g_run.g_pending_index.emplace(key, g_run.g_pending.size());
  g_run.g_pending.push_back(std::move(p));
}

// Writes the copybook files of a printing pass in which no copy differed
// from its file, each only where no file of its name is there: a file that
// another run wrote meanwhile is kept, and a copy whose text differs from it
// goes inline (the pass is run again). 0, or the code of a file that cannot
// be made or written.
int WriteCopybookFiles() {
  for (size_t i = 0; i < g_run.g_pending.size() && !g_run.g_pass_again; i++) {
    QmkPrintRun::PendingCopybook& p = g_run.g_pending[i];
    const VString& path = p.path;
    // The directories of a copybook file are made once a print.
    const std::string dir(path.c_str(), path.length - FileBaseName(path, 1).length);
    int err = 0;
    if (!g_run.g_made_dirs.count(dir)) {
      if (std::string failed; QmkMkDir(path.c_str(), &err, &failed)) {
        ReportOn(p.copyNode, MSG_SEVERE,
                 VFormat("SourcePrint: cannot create directory '%s': %s", failed.c_str(), std::strerror(err)));
        return 54;
      }
      g_run.g_made_dirs.insert(dir);
    }
    // A regular file of that name now (another run's) is compared, not
    // written to.
    struct stat st;
    bool existed = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!existed) {
      QmkTempOutFile out;
      VString reason;
      if (int rc = out.Open(path, 0, reason)) {
        ReportOn(p.copyNode, MSG_SEVERE,
                 VFormat("Starting Copybook: cannot open file '%s' for write: %s", path.c_str(), reason.c_str()));
        return rc;
      }
      out.stream.write(p.written.text.data(), static_cast<std::streamsize>(p.written.text.size()));
      if (out.CommitIfAbsent(reason, &existed)) {
        ReportOn(p.copyNode, MSG_SEVERE,
                 VFormat("Finishing Copybook: cannot write file '%s': %s", out.FinalName().c_str(), reason.c_str()));
        return QMK_EXIT_OUTPUT_REFUSED;
      }
    }
    if (!existed) {
      g_run.g_record->byPath.insert_or_assign(p.key, std::move(p.written));
      continue;
    }
    // Another run wrote the file meanwhile: its text stays (one that cannot
    // be read serves no copy).
    std::string found;
    const bool read = ReadRegularFile(path, &found);
    const QmkCopybookRecord::Written* held = RecordFoundFile(p.key, std::move(found));
    if (!read || !SameCopybookText(held->text, p.written.text))
      CopyDiffersFromFile(p.copyKey, p.begins.data(), p.begins.size(), p.written.realName, VString(p.key.c_str()),
                          *held);
  }
  g_run.g_pending.clear();
  g_run.g_pending_index.clear();
  return 0;
}

// Closes the copybook file of the top output level: complete, its text is
// held for its file.
void FinishCopybookFile(bool complete) {
  if (complete && g_run.g_xpos > 0) LinePutc('\n');
  SwitchOutputLine(false);
  QmkCopyOutput& top = g_run.g_copy_stack[g_run.g_copy_level - 1];
  if (complete) HoldCopybookText(top);
  delete top.text;
  top.text = nullptr;
  top.copyNode = nullptr;
  top.copyKey = nullptr;
  top.stream = nullptr;
  top.fileName = VString();
  top.sourceFile = -1;
  top.outputPath.clear();
  top.fileExisted = false;
  g_run.g_copy_level--;
  QmkCopyOutput& below = g_run.g_copy_stack[g_run.g_copy_level - 1];
  g_run.g_xpos = below.savedColumn;
  SwitchOutputLine(g_run.g_xpos > 0);
  g_run.g_last_src_posn = below.savedSrcPosn;
  // The line that holds the COPY statement gets its columns 73-80 from the
  // including file's reader.
  if (g_run.g_last_src_posn.IsSet() && g_run.g_last_src_posn.file < g_run.g_src_reader_count)
    g_run.g_src_reader = &g_run.g_src_readers[g_run.g_last_src_posn.file];
  g_run.g_line_no = below.savedLineNo;
  g_run.gen_gen = below.savedGenGen;
}

int PrintFromTemplate(QmkExprOper* node, int measure, int breakRequested) {
  const QmkCGentry* entry = nullptr;
  if (int rc = FindCGentry(entry, node)) return rc;
  return PrettyProcess(node, entry->tmpl, measure, breakRequested, 1);
}

// A node printed "normally": from the source text or from its template.
int PrintNode(QmkExprOper* node, bool fromSource, int breakRequested) {
  return fromSource ? SlotPrint(node) : PrintFromTemplate(node, 0, breakRequested);
}

// The tokens in front of an inline COPY statement: its comments, and words
// that stand there without being part of it (a paragraph header whose body
// the copybook brings, placed with the marker), which are copied from the
// source like any text where the node is.
int PrintInFrontOfInlineCopy(QmkExprOper* node, const QmkTokenList& tokens, bool fromSource) {
  bool words = false;
  for (const QmkToken* t : tokens) {
    if (t->kind == TK_COPY || t->kind == RW_EXEC) break;
    words = words || (t->kind != CM_COMMENT && !t->IsSeparator());
  }
  if (!fromSource || !words || !QmkIsCopyBeginOp(node->Oper())) return SrcPrintText(tokens, 0, nullptr);
  QmkTokenList lead, rest;
  for (const QmkToken* t : tokens) (rest.IsEmpty() && t->kind != TK_COPY && t->kind != RW_EXEC ? lead : rest).Append(t->Copy());
  if (int rc = SrcPrintText(lead, 1, nullptr)) return rc;
  return SrcPrintText(rest, 0, nullptr);
}

// The record that a copybook's text has been written where no file of its
// own receives it, taken: true when it was there.
bool TakeAlreadyCopied(const VString& name) {
  const int copybook = SourceFileIndex(name);
  if (copybook < 0 || copybook >= static_cast<int>(g_run.g_copied_files.size()) || !g_run.g_copied_files[copybook])
    return false;
  g_run.g_copied_files[copybook] = 0;
  return true;
}

// Whether this end of the copybook closes a copy written inline. Its text has
// then been written where it belongs, and a later COPY of the copybook
// starts its file as any other.
bool InlineCopyEnds(const VString& name) {
  if (!SrcCopyInlineEnds(name)) return false;
  TakeAlreadyCopied(name);
  return true;
}

// The copybook's file was finished when text of its including file came;
// its end is taken from the list of those.
bool TakeFinishedEarly(const VString& name) {
  auto& early = g_run.g_finished_early;
  const auto found = std::find(early.begin(), early.end(), name);
  if (found == early.end()) return false;
  early.erase(found);
  return true;
}

// The printing pass of a copybook begin or end node. Kept out of the print of
// every other node: that print recurses once per tree level, and its frame
// would otherwise carry this one's texts.
[[gnu::noinline]] int PrintCopyBoundary(QmkExprOper* node, bool fromSource, int breakRequested) {
  const bool begin = QmkIsCopyBeginOp(node->Oper());
  const VString name = ArgImage(node, begin ? 2 : 0);
  const int level = ArgInt(node, begin ? 3 : 1);
  // A copy that no copybook file can hold, and every copy in it, goes inline.
  const bool inlineCopy = !g_run.g_copy_dir.IsEmpty() &&
                          (begin ? SrcCopyGoesInline(node, name, QmkSrcPosnBegWalker(node)) : InlineCopyEnds(name));
  if (!inlineCopy && !g_run.g_copy_dir.IsEmpty()) {
    // A copybook whose text has already been written (the grammar placed its
    // COPY statement behind the text) stays inline: the COPY statement would
    // bring the text a second time.
    const bool written = begin && TakeAlreadyCopied(name);
    if (begin && !written) {
      const bool start = level == g_run.g_copy_level && g_run.g_copy_level < kCopyStackSize;
      if (!start) {
        QmkExpr::AddError(MSG_WARN,
                          NodePositionPrefix(node) +
                              VFormat("SourcePrint: starting Copybook '%s' of level %d: copybook was NOT expected to be "
                                      "started at level %d. Copybook creation command ignored.",
                                      name.c_str(), level, g_run.g_copy_level));
      }
      if (int rc = PrintNode(node, fromSource, breakRequested)) return rc;
      return start ? StartCopybookFile(node, node, name) : 0;
    }
    if (!begin && g_run.g_copy_level < 1) {
      node->AddPError(MSG_SEVERE, "SourcePrint: empty file stack");
      return 55;
    }
    if (!begin && g_run.g_copy_level > 1 && level == g_run.g_copy_level - 1 &&
        name == g_run.g_copy_stack[g_run.g_copy_level - 1].fileName) {
      if (int rc = PrintNode(node, fromSource, breakRequested)) return rc;
      FinishCopybookFile(true);
      return 0;
    }
    if (!begin && TakeFinishedEarly(name)) return SrcPrintText(node->OwnTokens(), 0, nullptr);
    if (!begin)
      node->AddPError(MSG_WARN, VFormat("SourcePrint: finishing Copybook '%s' of level %d: this copybook was not "
                                        "started. Finish command ignored.",
                                        name.c_str(), level));
  }
  // Inline: only the comments in front of the COPY statement (or of the end
  // of the copybook) and the Enter/Exit comment lines; the COPY words are
  // not written.
  if (begin) {
    QmkTxtPosn end;
    for (const QmkToken* t : node->OwnTokens())
      if (t->range.end.IsSet()) end = t->range.end;
    NoteInlineCopyEnd(name, end);
  }
  const QmkTokenList& tokens = begin && node->ArgCount() > 0 ? node->ArgSlots(0)->headTokens : node->OwnTokens();
  if (int rc = PrintInFrontOfInlineCopy(node, tokens, fromSource)) return rc;
  if (g_run.g_printer->enterExitCopyComments)
    PrintComment(VFormat(begin ? "* === Enter copylib %s ===" : "* === Exit copylib %s ===", name.c_str()));
  g_run.g_skip_empty_line = 1;
  return 0;
}

}  // namespace

int SrcCopyBoundaryToken(const QmkToken* t, bool statementWritten) {
  const bool begin = t->kind == SEP_INLINED_COPY;
  const VString& name = t->text;
  const bool inlineCopy =
      !g_run.g_copy_dir.IsEmpty() && (begin ? SrcCopyGoesInline(t, name, t->range.begin) : InlineCopyEnds(name));
  if (!inlineCopy && !g_run.g_copy_dir.IsEmpty()) {
    if (begin) {
      if (!statementWritten) return 0;
      // A copybook whose text has already been written stays inline.
      if (TakeAlreadyCopied(name)) return 0;
      return g_run.g_copy_level < kCopyStackSize ? StartCopybookFile(nullptr, t, name, &t->range.begin) : 0;
    }
    if (g_run.g_copy_level > 1 && name == g_run.g_copy_stack[g_run.g_copy_level - 1].fileName) {
      FinishCopybookFile(true);
      return 0;
    }
    TakeFinishedEarly(name);
    return 0;
  }
  if (begin) NoteInlineCopyEnd(name, t->range.end);
  if (g_run.g_printer->enterExitCopyComments)
    PrintComment(VFormat(begin ? "* === Enter copylib %s ===" : "* === Exit copylib %s ===", name.c_str()));
  g_run.g_skip_empty_line = 1;
  return 0;
}

namespace {

void NoteInlineCopyEnd(const VString& realName, const QmkTxtPosn& end) {
  const int copybook = SourceFileIndex(realName);
  if (copybook < 0 || !end.IsSet()) return;
  if (g_run.g_inline_copy_ends.size() <= static_cast<size_t>(copybook)) g_run.g_inline_copy_ends.resize(copybook + 1);
  g_run.g_inline_copy_ends[copybook] = end;
}

}  // namespace

bool SrcInlineCopyEnd(uint32_t copybook, uint32_t file, QmkTxtPosn* end) {
  // A copybook that ends with the copybook including it: the statement that
  // brought in the outer one. Each step goes to an enclosing file, so the
  // walk ends; the bound keeps a damaged chain from looping.
  for (int step = 0; step < kCopyStackSize && copybook < g_run.g_inline_copy_ends.size(); step++) {
    const QmkTxtPosn at = g_run.g_inline_copy_ends[copybook];
    if (!at.IsSet()) return false;
    if (at.file == file) {
      *end = at;
      return true;
    }
    copybook = at.file;
  }
  return false;
}

void SrcRouteToFile(uint32_t file) {
  if (g_run.g_copy_level > 1 && g_run.g_copy_stack[g_run.g_copy_level - 1].sourceFile != static_cast<int>(file)) {
    int level = 0;
    for (int k = g_run.g_copy_level - 1; k >= 1 && !level; k--)
      if (g_run.g_copy_stack[k - 1].sourceFile == static_cast<int>(file)) level = k;
    while (level && g_run.g_copy_level > level) {
      g_run.g_finished_early.push_back(g_run.g_copy_stack[g_run.g_copy_level - 1].fileName);
      FinishCopybookFile(true);
    }
  }
  // Text of a copybook written where no file of its own receives it.
  if (!SrcCopybookFileHolds(file) && file < g_run.g_copied_files.size()) g_run.g_copied_files[file] = 1;
}

void SrcOmitCopyStatementAt(const QmkTxtPosn& p) { g_run.g_omitted_copies.insert(PosnKey(p)); }

bool SrcCopyStatementOmittedAt(const QmkTxtPosn& p) {
  return !g_run.g_omitted_copies.empty() && g_run.g_omitted_copies.count(PosnKey(p)) > 0;
}

bool SrcCopybookFileHolds(uint32_t file) {
  return g_run.g_copy_level > 1 && g_run.g_copy_stack[g_run.g_copy_level - 1].sourceFile == static_cast<int>(file);
}

// ---------------------------------------------------------------------------
// Node bodies

// Makes the node the one whose print is running, for as long as it lives.
struct PrintNodeScope {
  explicit PrintNodeScope(QmkExpr* node) : saved(g_run.g_print_node) { g_run.g_print_node = node; }
  ~PrintNodeScope() { g_run.g_print_node = saved; }
  PrintNodeScope(const PrintNodeScope&) = delete;
  PrintNodeScope& operator=(const PrintNodeScope&) = delete;
  QmkExpr* const saved;
};

namespace {

// The quote of a nonnumeric literal's image ("..." or '...', or behind the
// prefix letter of X"..." and the like); 0 for any other image.
char LiteralQuote(const VString& image) {
  const int n = image.length;
  if (n > 0 && (image.text[0] == '\'' || image.text[0] == '"')) return image.text[0];
  if (n > 2 && (image.text[1] == '\'' || image.text[1] == '"') && std::isalpha(static_cast<unsigned char>(image.text[0])))
    return image.text[1];
  return 0;
}

// Writes a literal's image from the templates. A literal that would overflow
// from its indentation starts in area B, or in area A when it does not fit
// from area B either; at the margin it goes on in a continuation line (the
// hyphen in the line format's indicator column) after its opening quote.
void WriteLiteral(const VString& image, int origin) {
  const int n = image.length;
  // A literal that fits on a line of its own is not cut where it does not
  // fit behind the text in front of it.
  if (g_run.g_xpos > 0 && g_run.g_xpos + n > g_run.g_right_margin && n <= g_run.g_right_margin - g_run.g_area_b)
    GenPlaceWord(n, origin);
  const int start = g_run.g_xpos;
  char quote = LiteralQuote(image);
  if (!quote && n > 1) quote = image.text[1];
  if (start == 0 && GetIndentColumn(g_run.g_xs) + n >= g_run.g_right_margin) {
    int column = n <= g_run.g_right_margin - g_run.g_area_b   ? g_run.g_area_b
                 : n <= g_run.g_right_margin - g_run.g_area_a ? g_run.g_area_a
                                                              : -1;
    for (int i = 0; i < column; i++) MarginPutc(' ', 0);
  }
  // The free format has its indicator in the first column.
  const char* continuation = g_run.g_printer->lineFormat == QMK_LINE_FREE ? "-    " : "      -    ";
  for (int i = 0; i < n;) {
    if (g_run.g_xpos >= g_run.g_right_margin) {
      GenPutc('\n', origin, 0);
      MarginPuts(continuation, 0);
      if (start < 40)
        while (g_run.g_xpos < start) MarginPutc(' ', 0);
      if (quote) GenPutc(static_cast<unsigned char>(quote), origin, 0);
    }
    // The characters that land before the margin after the start of the
    // line go out as one run, as they would one by one.
    int k = 0;
    if (g_run.g_xpos > 0)
      while (i + k < n && k < g_run.g_right_margin - g_run.g_xpos && image.text[i + k] != '\n' &&
             image.text[i + k] != '\t' && image.text[i + k] != '\0')
        k++;
    if (k > 0) {
      GenPutRun(image.text + i, k, origin, 0);
      i += k;
    } else {
      GenPutc(static_cast<unsigned char>(image.text[i]), origin, 0);
      i++;
    }
  }
}

}  // namespace

void QmkWriteLiteralOrText(const VString& text, int origin) {
  if (LiteralQuote(text))
    WriteLiteral(text, origin);
  else
    GenPuts(text, origin, 0);
}

namespace {

// A token string of kept text (a word or a blank of an EXEC block of another
// subsystem or of an error node, its preserved token in its own list),
// printed from the templates: the token writes the word where it was read;
// the blanks in front of a word are those read.
bool IsKeptWord(const QmkExpr* node) {
  if (node->Oper() != TOKEN_STRING || node->OriginState() == 0) return false;
  for (const QmkToken* t : node->OwnTokens())
    if (t->kind == PRESERVED_STRING || (t->kind == PRESERVED_SPACE && t->range.begin.IsSet())) return true;
  return false;
}

// The lists of kept text: their elements are printed one after the other,
// their layout is that of their words.
bool IsKeptList(int op) { return op == EX_EXEC_TOKEN_LIST || op == EX_EXEC_LINE_LIST; }

int PrintKeptList(QmkExprOper* node) {
  for (int i = 0; i < node->ArgCount(); i++) {
    QmkArgSlot* slot = node->SlotInRange(i);
    if (!slot) continue;
    if (int rc = SrcPrintText(slot->headTokens, 0, nullptr, true, true)) return rc;
    if (slot->Arg())
      if (int rc = slot->Arg()->PrettyPrintOper(0, 0)) return rc;
  }
  return SrcPrintText(node->OwnTokens(), 0, nullptr, true, true);
}

// The first placed word of a kept list's token strings and the end of the
// last one on the same source line; the count of words without a place and
// the length of their images.
struct KeptFirstLine {
  QmkTxtPosn begin, end;
  int unplaced = 0;
};

void FindKeptFirstLine(const QmkExpr* node, KeptFirstLine& line) {
  if (node->Oper() == TOKEN_STRING) {
    for (const QmkToken* t : node->OwnTokens()) {
      if (t->kind != PRESERVED_STRING) continue;
      const QmkTxtPosn& b = t->range.begin;
      if (!b.IsSet() || b.IsInfinite() || !t->range.end.IsSet()) {
        if (!line.begin.IsSet()) line.unplaced += node->Image().length + 1;
      } else if (!line.begin.IsSet()) {
        line.begin = b;
        line.end = t->range.end;
      } else if (b.file == line.begin.file && b.line == line.begin.line) {
        line.end = t->range.end;
      }
      return;
    }
    return;
  }
  for (int i = 0; i < node->ArgCount(); i++)
    if (const QmkExpr* arg = node->ArgInRange(i)) FindKeptFirstLine(arg, line);
}

// The measure of a kept list: the length of its first line as read (the
// parent's template decides its line breaks on it; the words of the lines
// behind it are placed by their source lines).
void MeasureKeptList(QmkExprOper* node) {
  KeptFirstLine line;
  FindKeptFirstLine(node, line);
  int length = line.unplaced;
  if (line.begin.IsSet() && line.end.line == line.begin.line) length += line.end.column - line.begin.column;
  for (int i = 0; i < length; i++) GenPutc(' ', node->OriginState(), 1);
  node->SetPrintLength(length % 1024);
}

// The tokens of list in front of the first one of kind (or all of them when
// there is none), of that one, and behind it; those in front of it or
// behind it as kept text as keptBefore and keptAfter say (a statement kept
// as text in front of the block, such as a REPLACE, is no text of it). The
// token of kind is written as the word text, or, when it is missing or has
// no place, as template text on a line of its own when newLine is set.
int PrintAroundKeyword(const QmkTokenList& list, int kind, const char* text, int origin, bool newLine,
                       bool keptBefore, bool keptAfter) {
  const QmkToken* keyword = nullptr;
  for (const QmkToken* t : list)
    if (t->kind == kind) {
      keyword = t;
      break;
    }
  QmkTokenList before, after;
  bool behind = false;
  for (const QmkToken* t : list) {
    if (t == keyword) {
      behind = true;
      continue;
    }
    (behind ? after : before).Append(t->Copy());
  }
  if (int rc = SrcPrintText(before, 0, nullptr, true, keptBefore)) return rc;
  if (keyword && keyword->range.begin.IsSet()) {
    SrcWriteKeptWord(keyword, text, origin);
  } else {
    if (newLine) GenPutc('\n', origin, 0);
    GenPuts(text, origin, 0);
  }
  return SrcPrintText(after, 0, nullptr, true, keptAfter);
}

// An EXEC block of another subsystem printed from the templates: EXEC, the
// subsystem word, the lines of the block and END-EXEC as they were read
// (the template would give each parenthesis and the block's first line new
// lines of their own).
int PrintExecBlock(QmkExprOper* node) {
  const int origin = node->OriginState();
  QmkArgSlot* word = node->SlotInRange(0);
  QmkArgSlot* lines = node->SlotInRange(1);
  if (int rc = PrintAroundKeyword(word ? word->headTokens : QmkTokenList(), RW_EXEC, "EXEC", origin, false, false, true))
    return rc;
  for (QmkArgSlot* slot : {word, lines}) {
    if (!slot) continue;
    if (slot == lines)
      if (int rc = SrcPrintText(slot->headTokens, 0, nullptr, true, true)) return rc;
    if (slot->Arg() && slot->Arg()->Oper() != NULL_NODE)
      if (int rc = slot->Arg()->PrettyPrintOper(0, 0)) return rc;
  }
  const bool inData = node->Oper() == STMT_EXEC_IN_DCL;
  if (int rc = PrintAroundKeyword(node->OwnTokens(), RW_END_EXEC, "END-EXEC", origin, true, true, false)) return rc;
  if (inData) GenPutc('.', origin, 0);
  return 0;
}

}  // namespace

int QmkPrintLeafNode(QmkExpr* node, int measure, int /*breakRequested*/) {
  const PrintNodeScope scope(node);
  if (measure) {
    if (node->HasImage()) {
      const VString& image = node->Image();
      // A word of a copybook written to its file may come out as the
      // copybook's own words, which can be longer.
      const int own = g_run.g_printer->copyDir.IsEmpty() ? -1 : SrcMeasureCopybookOwnWord(node);
      if (own < 0)
        GenPuts(image, node->OriginState(), 1);
      else
        GenMeasureRun(own, node->OriginState());
      node->SetPrintLength((own < 0 ? image.length : own) % 1024);
    } else {
      node->SetPrintLength(0);
    }
    return 0;
  }
  MarkOutputBegin(node);
  const int fromSource = SrcPrintable(node);
  if (!fromSource && IsKeptWord(node)) {
    const int rc = SrcPrintText(node->OwnTokens(), 0, nullptr, false, true);
    MarkOutputEnd(node);
    return rc;
  }
  if (int rc = SrcPrintText(node->OwnTokens(), fromSource, nullptr)) return rc;
  if (!fromSource && node->HasImage()) {
    SrcSeparateFromReplacement(node->Image(), node->OriginState());
    // A nonnumeric literal of pseudo-text is written as a literal constant
    // is: continued over lines where it reaches the margin.
    if (g_run.g_copy_level > 1 && SrcWriteCopybookOwnWord(node, node->OriginState())) {
      // The copybook's own words, in its file.
    } else if (node->Oper() == CHAR_STRING && LiteralQuote(node->Image()))
      WriteLiteral(node->Image(), node->OriginState());
    else
      GenPuts(node->Image(), node->OriginState(), 0);
  }
  MarkOutputEnd(node);
  return 0;
}

int QmkPrintStrConstNode(QmkStrConst* node, int measure, int breakRequested) {
  if (measure) return QmkPrintLeafNode(node, measure, breakRequested);
  const PrintNodeScope scope(node);
  MarkOutputBegin(node);
  const int fromSource = SrcPrintable(node);
  if (int rc = SrcPrintText(node->OwnTokens(), fromSource, nullptr)) return rc;
  if (!fromSource) SrcSeparateFromReplacement(node->Image(), node->OriginState());
  if (!fromSource && !(g_run.g_copy_level > 1 && SrcWriteCopybookOwnWord(node, node->OriginState())))
    WriteLiteral(node->Image(), node->OriginState());
  MarkOutputEnd(node);
  return 0;
}

namespace {

// The tokens of a node in the order of its text.
struct NodeTokens {
  std::vector<const QmkToken*> tokens;
  void Tokens(const QmkTokenList& list, const QmkExpr*, bool) {
    for (const QmkToken* t : list) tokens.push_back(t);
  }
  void Own(const QmkTokenList& list, const QmkExpr* node, bool regenerated) { Tokens(list, node, regenerated); }
};

// A REPLACE statement whose replacements the output holds made, written as
// comment lines: the comments in front of it as they are (and, printed from
// the source, the layout up to the line before it), then its words. Printed
// from the source, the layout behind it on its line is passed over.
[[gnu::noinline]] int PrintReplaceAsComment(QmkExprOper* node, bool fromSource) {
  const QmkTxtPosnRange range = QmkReplaceStatementRange(node);
  NodeTokens all;
  QmkWalkInTextOrder(node, false, all);
  QmkTokenList lead;
  size_t first = 0;
  for (; first < all.tokens.size(); first++) {
    const QmkToken* t = all.tokens[first];
    if (range.begin.IsSet() && t->range.begin == range.begin) break;
    lead.Append(t->Copy());
  }
  if (int rc = SrcPrintText(lead, fromSource, nullptr)) return rc;
  SrcWriteStatementAsComment(std::vector<const QmkToken*>(all.tokens.begin() + first, all.tokens.end()));
  g_run.g_skip_empty_line = 1;
  if (g_run.CopiesFromSource()) SrcPassLayoutBehind(range.end);
  return 0;
}

// 56: the print of node left the indentation level elsewhere than it found it.
[[gnu::noinline, gnu::cold]] int ReportLevelChange(QmkExprOper* node, int entryLevel) {
  if (g_run.g_xs != entryLevel)
    node->AddPError(MSG_SEVERE,
                    VFormat("PrettyPrint: enter gen_xstart %d != exit gen_xstart %d", entryLevel, g_run.g_xs));
  else
    node->AddPError(MSG_SEVERE, VFormat("PrettyPrint: negative gen_xtart: %d", g_run.g_xs));
  return 56;
}
}  // namespace

int QmkPrintOperNode(QmkExprOper* node, int measure, int breakRequested) {
  const int op = node->Oper();
  if (op == SYMBOL_TABLE_ELT_LIST || op == SYMBOL_TABLE_ELT) return 0;
  const PrintNodeScope scope(node);
  bool fromSource = false;
  bool subtree = false;
  if (!measure) {
    fromSource = SrcPrintable(node) != 0;
    // Source text that does not fit the output's line format: the node and
    // everything in it from the templates.
    subtree = !fromSource && !IsCopyBoundary(op) && SrcDoesNotFit(node);
    MarkOutputBegin(node);
  }
  const int entryLevel = g_run.g_xs;
  int rc;
  if (!measure && IsCopyBoundary(op)) {
    rc = PrintCopyBoundary(node, fromSource, breakRequested);
  } else if (!measure && (op == STMT_REPLACE || op == STMT_REPLACE_OFF) && SrcReplaceApplied(node)) {
    rc = PrintReplaceAsComment(node, fromSource);
  } else if (!measure && fromSource) {
    rc = SlotPrint(node);
  } else if (!measure && node->OriginState() != 0 &&
             (node->HoldsRefusedText() || (!g_run.CopiesFromSource() && SrcClausesFromCopybook(node))) &&
             (rc = SrcPrintAsWritten(node)) != -1) {
    // Printed as written.
  } else {
    if (subtree) SrcTemplateSubtree(1);
    if (IsKeptList(op) && node->OriginState() != 0)
      rc = measure ? (MeasureKeptList(node), 0) : PrintKeptList(node);
    else if (op == COPY_TOKEN_LIST && node->OriginState() != 0)
      rc = QmkPrintTokenListAsWritten(node, measure);
    else if (!measure && (op == STMT_EXEC || op == STMT_EXEC_IN_DCL))
      rc = PrintExecBlock(node);
    else
      rc = PrintFromTemplate(node, measure, breakRequested);
    if (subtree) SrcTemplateSubtree(-1);
  }
  if (!measure) MarkOutputEnd(node);
  // A template error leaves the level where it stood; only a clean print
  // must come back to the level it started at.
  if (rc == 0 && (g_run.g_xs != entryLevel || g_run.g_xs < 0)) rc = ReportLevelChange(node, entryLevel);
  return rc;
}

// ---------------------------------------------------------------------------
// The print driver

QmkPrettyPrinter::~QmkPrettyPrinter() { delete[] genTable; }

static int RefuseBusy(QmkExpr* tree, QmkTokenList* messages) {
  if (messages) {
    if (tree)
      QmkAddNodeMessage(*messages, tree, MSG_SEVERE, "PrettyPrint is already in use");
    else
      QmkAddMessage(*messages, MSG_SEVERE, QmkTxtPosn(), "PrettyPrint is already in use");
  }
  return 41;
}

int QmkPrettyPrinter::PrettyPrint(std::ostream& os, QmkExpr* tree, QmkTokenList* messages) {
  return PrintToStream(os, nullptr, tree, messages);
}

VString QmkCopybookOutputPath(const VString& copyDir, const VString& realName) {
  VString dir = copyDir;
  if (!dir.IsEmpty() && dir.text[dir.length - 1] != '/' && dir.text[dir.length - 1] != '\\') dir += "/";
  // A copybook file stays inside the copybook directory: an absolute real
  // name or one that climbs out with ".." keeps only its last component.
  if (QmkIsAbsolutePath(realName.c_str()) || QmkHasParentComponent(realName)) return dir + FileBaseName(realName, 1);
  return dir + realName;
}

int QmkPrettyPrinter::PrintToStream(std::ostream& os, const VString* mainOutput, QmkExpr* tree, QmkTokenList* messages) {
  // 1. One print at a time. 2. The run starts, in the layout of the line
  // format.
  if (g_run.g_print_busy) return RefuseBusy(tree, messages);
  g_run.Begin(this, messages, mainOutput ? NormalPath(*mainOutput) : std::string());

  int rc = 0;
  VString optionError;
  if ((rc = CheckOptions(optionError))) {
    QmkExpr::AddError(MSG_ERR, optionError);
  } else if (!fmt73to80.IsEmpty()) {
    g_run.g_73to80_lines = QmkLines73to80(fmt73to80, start73to80, step73to80);
  }
  // 3. The gen table.
  if (!rc && !genTable) rc = RecomputeGenTable(this);
  // 4. The indentation step.
  if (!rc && indentStep <= 0) {
    if (tree)
      tree->AddPError(MSG_SEVERE, VFormat("PrettyPrint: negative indentation step: %d", indentStep));
    else
      QmkExpr::AddError(MSG_SEVERE, VFormat("PrettyPrint: negative indentation step: %d", indentStep));
    rc = 43;
  }
  if (!rc && tree) {
    // 5. Output marks.
    if (markOutput) WalkTheTree(tree, nullptr, ClearOutputMarks);
    // 6. Measuring pass: nothing is written.
    g_run.ResetPass(nullptr);
    rc = tree->PrettyPrintOper(1, 0);
  }
  if (!rc && tree) {
    // 7. Printing pass. With copybook files, the main output's text is held
    // until the pass has ended without a copy that differs from its
    // copybook file; each such copy goes inline, and the pass is run again
    // without what the one before it reported.
    const bool copybookFiles = !copyDir.IsEmpty();
    if (copybookFiles) g_run.g_main_text = new std::ostringstream;
    std::ostream& out = copybookFiles ? *g_run.g_main_text : os;
    g_run.ResetPass(&out);
    const bool fromSource = g_run.CopiesFromSource();
    if (fromSource && g_run.g_copy_dir.IsEmpty()) WalkTheTree(tree, nullptr, NoteInlineCopy);
    if (fromSource) {
      QmkLayoutBegin(tree);
      SrcReplacementBegin(tree);
    }
    if (copybookFiles && MayHoldCopyReplacedWords()) SrcReplacedCopiesBegin(tree);
    if (fromSource) SrcReplaceScopesBegin();
    QmkToken* const lastMessage = messages ? messages->LastToken() : nullptr;
    for (;;) {
      rc = tree->PrettyPrintOper(0, 0);
      // Copybook files whose end never came are closed; their texts are
      // written after a clean print only.
      while (g_run.g_copy_level > 1) FinishCopybookFile(rc == 0);
      if (!rc && g_run.g_xpos > 0) LinePutc('\n');
      SwitchOutputLine(false);
      if (!rc && copybookFiles && !g_run.g_pass_again) rc = WriteCopybookFiles();
      if (rc || !g_run.g_pass_again) break;
      if (messages)
        while (messages->LastToken() != lastMessage) delete messages->PopBack();
      g_run.g_main_text->str(std::string());
      g_run.ResetPass(&out);
    }
    g_run.g_copy_stack[0].stream = nullptr;
    if (copybookFiles) {
      const std::string_view text = g_run.g_main_text->view();
      os.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
  }
  // 8. The printer is free again.
  g_run.End();
  return rc;
}

int QmkPrettyPrinter::PrintToFile(const char* fileName, QmkExpr* tree, QmkTokenList* messages) {
  // A refused print must not empty the file it was asked to write.
  if (g_run.g_print_busy) return RefuseBusy(tree, messages);
  // The text goes to a temporary file that takes the name only when the
  // whole print succeeded.
  QmkTempOutFile out;
  VString reason;
  if (out.Open(fileName, 0, reason)) {
    if (messages)
      QmkAddMessage(*messages, MSG_ERR, QmkTxtPosn(),
                    VFormat("Cannot open file '%s' for output: %s", fileName, reason.c_str()));
    return QMK_EXIT_OUTPUT_REFUSED;
  }
  VString name(fileName);
  int rc = PrintToStream(out.stream, &name, tree, messages);
  if (rc) {
    out.Discard();
  } else if (out.Commit(reason)) {
    if (messages)
      QmkAddMessage(*messages, MSG_ERR, QmkTxtPosn(),
                    VFormat("Cannot write file '%s': %s", out.FinalName().c_str(), reason.c_str()));
    rc = QMK_EXIT_OUTPUT_REFUSED;
  }
  return rc;
}

int QmkPrettyPrinter::PrintToString(VString& outText, QmkExpr* tree, QmkTokenList* messages) {
  std::ostringstream os;
  int rc = PrettyPrint(os, tree, messages);
  outText = VString(os);
  return rc;
}
