// The input-file stack: the main file and the copybooks nested in it, and the
// search of a copybook in the copybook directories with the suffixes.
#include <cstring>
#include <string>
#include <string_view>

#include "qmk/parser/lexer.h"
#include "qmk/process.h"

namespace {
bool HasPathSeparator(const char* s) { return std::strchr(s, '/') || std::strchr(s, '\\'); }

// Offset of the file-name part: after the last "/" or "\".
int FileNameOffset(const VString& path) {
  int off = 0;
  for (int i = 0; i < path.length; i++)
    if (path.text[i] == '/' || path.text[i] == '\\') off = i + 1;
  return off;
}

void ChangeCase(VString& s, int from, int upper) {
  for (int i = from; i < s.length; i++) s.text[i] = static_cast<char>(upper ? ToUpperChar(s.text[i]) : ToLowerChar(s.text[i]));
}

// Whether QmkReadInFile refused a file that is there: one that is not read
// (no regular file, too large) or cannot be opened now (no descriptor left,
// no permission). A file that is not there is no refusal.
bool IsRefusal(int refusal, int error) { return refusal != QMK_IN_FILE_MISSING || !QmkIsMissingFileError(error); }
}  // namespace

// The refusal of a file that is there but is not read (QmkReadInFile), with
// the reason; false for a file that is not there.
bool QmkLexer::ReportRefusal(int refusal, int error, const char* path, const QmkTxtPosn& at) {
  if (!IsRefusal(refusal, error)) return false;
  Message(MSG_ERR, &at, VFormat("Cannot read file '%s': %s", path, QmkInFileRefusalText(refusal, error).c_str()));
  return true;
}

// 1 read, 0 not; *refusal and *error as QmkReadInFile gives them for the path
// that was tried last.
int QmkLexer::TryOpen(QmkInputFile* rec, VString& path, int nameOffset, int* refusal, int* error) {
  if (QmkReadInFile(rec->data, path.c_str(), 1, refusal, error) == 0) return 1;
  if (copyNameCase == QMK_COPYCASE_EXACT || IsRefusal(*refusal, *error)) return 0;
  ChangeCase(path, nameOffset, copyNameCase == QMK_COPYCASE_UPPER);
  return QmkReadInFile(rec->data, path.c_str(), 1, refusal, error) == 0;
}

// 1 found, 0 not found, -1 a path too long or a file refused (reported). A
// path that names no regular file (a directory of that name, say) or a file
// that cannot be opened does not end the search; when nothing else is found,
// the first is reported.
int QmkLexer::OpenCopybook(QmkInputFile* rec, const char* name, VString* path, int* nameOffset,
                            const QmkTxtPosn& at) {
  VString refused;
  int refusedKind = QMK_IN_FILE_MISSING;
  int refusedError = 0;
  const size_t nameLen = std::strlen(name);
  const bool hasDot = std::strchr(name, '.') != nullptr;
  for (int d = 0; d < copyDirs->count; d++) {
    const VString& dir = copyDirs->items[d];
    for (int s = 0; s < copySuffixes->count; s++) {
      const VString& sfx = copySuffixes->items[s];
      if (dir.length + nameLen + sfx.length + 5 >= static_cast<size_t>(kMaxCopyPath)) {
        Message(MSG_ERR, &at, VFormat("COPYLIB file name too long: dir='%s', name='%s'", dir.c_str(), name));
        return -1;
      }
      std::string full(dir.c_str(), dir.length);
      if (!full.empty() && full.back() != '/' && full.back() != '\\') full += '/';
      const int offset = static_cast<int>(full.size());
      full += name;
      if (!hasDot && sfx.length > 0) {
        if (sfx.text[0] != '.') full += '.';
        full.append(sfx.text, sfx.length);
      }
      VString candidate(full.c_str(), static_cast<unsigned>(full.size()));
      int refusal = QMK_IN_FILE_MISSING;
      int error = 0;
      if (TryOpen(rec, candidate, offset, &refusal, &error)) {
        *path = candidate;
        *nameOffset = offset;
        return 1;
      }
      if (refusal == QMK_IN_FILE_TOO_LARGE) {
        ReportRefusal(refusal, error, candidate.c_str(), at);
        return -1;
      }
      if (IsRefusal(refusal, error) && refused.IsEmpty()) {
        refused = candidate;
        refusedKind = refusal;
        refusedError = error;
      }
    }
  }
  if (refused.IsEmpty()) return 0;
  ReportRefusal(refusedKind, refusedError, refused.c_str(), at);
  return -1;
}

// The line behind a copybook that was not found: where it was looked for.
VString QmkLexer::CopybookSearchText(const char* name) const {
  if (HasPathSeparator(name))
    return VFormat("'%s' was looked for under that path alone, from the working directory: a name with a "
                   "directory part is not looked for in the -copylib-dir directories",
                   name);
  std::string text = "'" + std::string(name) + "' was looked for in ";
  if (copyDirs->count == 0) return VString((text + "no directory: -copylib-dir names none").c_str());
  text += copyDirs->count == 1 ? "the directory " : "the directories ";
  for (int d = 0; d < copyDirs->count; d++)
    text += (d ? ", '" : "'") + std::string(copyDirs->items[d].c_str(), copyDirs->items[d].length) + "'";
  text += " (-copylib-dir)";
  if (std::strchr(name, '.')) {
    text += " as named (a name with a dot gets no suffix)";
  } else {
    // The suffixes in the order tried; the empty one, which the lexer adds,
    // tries the name alone.
    std::string suffixes;
    int count = 0;
    bool alone = false;
    for (int s = 0; s < copySuffixes->count; s++) {
      const VString& sfx = copySuffixes->items[s];
      if (sfx.length == 0) {
        alone = true;
        continue;
      }
      suffixes += (count++ ? ", '" : "'") + std::string(sfx.c_str(), sfx.length) + "'";
    }
    if (count) text += (count == 1 ? " with the suffix " : " with the suffixes ") + suffixes + " (-copylib-sfx)";
    if (alone) text += count ? " and with none" : " with no suffix";
  }
  if (copyNameCase == QMK_COPYCASE_LOWER) text += ", each also tried in lower case";
  if (copyNameCase == QMK_COPYCASE_UPPER) text += ", each also tried in upper case";
  return VString(text.c_str(), static_cast<unsigned>(text.size()));
}

int QmkLexer::PushInput(const char* fileName, int endKind, VString* found, const QmkTxtPosn* at) {
  if (!fileName) fileName = "";
  // Problems are reported where the statement names the file, else at the
  // reader's place in the current file.
  const QmkTxtPosn where = at ? *at : CurrentPosn();
  if (inputLevel_ >= kMaxInputLevels) {
    Message(MSG_SEVERE, &where, "COPY/-INC statements are nested too deep");
    return 0;
  }
  if (endKind != 1 && !inlineCopy) return 0;

  QmkInputFile* rec = new QmkInputFile;
  rec->data.swap(spareData_[inputLevel_]);
  auto drop = [&]() {
    rec->data.swap(spareData_[inputLevel_]);
    delete rec;
  };
  rec->endKind = endKind;
  VString path;
  int nameOffset = 0;
  int ok = 0;
  int refusal = QMK_IN_FILE_MISSING;
  int error = 0;
  if (endKind == 1) {
    if (QmkReadInFile(rec->data, fileName, 1, &refusal, &error) != 0) {
      QmkTxtPosn none;
      const VString reason = QmkInFileRefusalText(refusal, error);
      if (refusal == QMK_IN_FILE_MISSING)
        Message(MSG_ERR, &none, VFormat("Cannot open main file '%s' for input: %s", fileName, reason.c_str()));
      else
        ReportRefusal(refusal, error, fileName, none);
      drop();
      return 0;
    }
    path = fileName;
    nameOffset = FileNameOffset(path);
    ok = 1;
  } else if (HasPathSeparator(fileName)) {
    path = fileName;
    nameOffset = FileNameOffset(path);
    ok = QmkReadInFile(rec->data, fileName, 1, &refusal, &error) == 0;
    if (!ok && ReportRefusal(refusal, error, fileName, where)) {
      drop();
      return 0;
    }
  } else {
    ok = OpenCopybook(rec, fileName, &path, &nameOffset, where);
    if (ok < 0) {
      drop();
      return 0;
    }
  }
  if (!ok) {
    Message(MSG_WARN, &where, VFormat("Cannot find/open file '%s' in directories on Copylib path", fileName));
    Message(kQmkMessageFollowLine, &where, CopybookSearchText(fileName));
    copybooksNotFound++;
    drop();
    return 0;
  }
  if (const uint32_t line = QmkFirstOverlongLine(rec->data)) {
    Message(MSG_ERR, &where,
            VFormat("Cannot read file '%s': line %u is longer than %u columns", path.c_str(), line,
                    kMaxLineColumns));
    drop();
    return 0;
  }

  // A byte-order mark at the start of the file is not read: the first line's
  // columns are those of the text after it.
  rec->offset = QmkByteOrderMarkLength(rec->data);
  if (endKind == 1) watchTextFound = 0;
  if (watchText.length && rec->data.find(std::string_view(watchText.c_str(), watchText.length)) != std::string::npos)
    watchTextFound = 1;
  QmkGetDiskFileName(path, nameOffset);
  rec->identity = QmkLexicallyNormal(path.c_str(), path.length);
  // A copybook that is being read already (it copies itself, or a copybook
  // it copies copies it) is not read again: the cycle would go on to the
  // nesting limit. It is known by its path, or as the same file under
  // another name (a symbolic or hard link), which the message names too.
  rec->hasFileId = QmkFileId(path.c_str(), &rec->fileId);
  for (int i = 0; i < inputLevel_ && endKind != 1; i++) {
    const QmkInputFile* open = inputs_[i];
    const bool samePath = open->identity == rec->identity;
    if (!samePath && !(rec->hasFileId && open->hasFileId && open->fileId == rec->fileId)) continue;
    VString cycle;
    for (int j = i; j < inputLevel_; j++) cycle += inputs_[j]->name + " -> ";
    cycle += path;
    const VString what = samePath ? VFormat("copybook '%s'", path.c_str())
                                  : VFormat("copybook '%s', the file of '%s',", path.c_str(), open->name.c_str());
    Message(MSG_ERR, &where,
            VFormat("COPY cycle: %s is being read already (%s); it is not copied again", what.c_str(), cycle.c_str()));
    drop();
    return 0;
  }
  const int index = QmkSrcFileTable.Lookup(path, 1);
  if (index < 0) {
    // A position could not tell this file from another one. The file is
    // not converted: the reading ends here, at the end of every open file.
    Message(MSG_ERR, &where,
            VFormat("More than %d source files (the input file and its copybooks): copybook '%s' is not read and "
                    "the file is not converted",
                    kQmkMaxSourceFiles, path.c_str()));
    sourceFilesRefused = 1;
    for (int level = 0; level < inputLevel_; level++) inputs_[level]->offset = inputs_[level]->data.size();
    drop();
    return 0;
  }
  rec->posn = QmkTxtPosn::Make(0, static_cast<uint16_t>(index), 0);
  rec->name = path;
  if (found) *found = path;
  inputs_[inputLevel_++] = rec;
  current_ = rec;
  return 1;
}

int QmkLexer::PopInput(int closeMainFile, VString* name) {
  if (inputLevel_ >= 2 || (inputLevel_ == 1 && closeMainFile)) {
    QmkInputFile* rec = current_;
    if (name) *name = rec->name;
    const int kind = rec->endKind;
    inputs_[--inputLevel_] = nullptr;
    current_ = inputLevel_ > 0 ? inputs_[inputLevel_ - 1] : nullptr;
    rec->data.swap(spareData_[inputLevel_]);
    delete rec;
    return inputLevel_ == 0 ? 1 : kind;
  }
  return 1;
}
