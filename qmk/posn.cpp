/*
 * Turns source positions into text and back, and replays source text from a given position. The
 * file index in a position is resolved through the one global name table, so a position prints
 * correctly only while the table still holds the entries it was made with. Reading a position back
 * can add a name to that table. The reader keeps one file in memory at a time: SetPosn loads it
 * and finds the line, and Getc then steps through it, keeping offset and position in step.
 */
#include "qmk/posn.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "qmk/process.h"
#include "qmk/tic.h"

const VString QmkBadFileName("-(bad)-");
int QmkTicFileNamesInline = 0;
int QmkSrcPrintTraceFlags = 0;

// The table starts with its placeholder entry; both objects live in this file,
// so they are built in order before any other file's code can use them.
QmkSrcFileNameTable QmkSrcFileTable;

QmkSrcFileNameTable::QmkSrcFileNameTable() : QmkNameCountTable(100) { Reset(); }

void QmkSrcFileNameTable::Reset() {
  // Blanks the old entries while count still tells how many there are, so count may be zeroed only
  // afterwards.
  for (int i = 0; i < count; i++) entries[i] = QmkNameCountEntry();
  count = 0;
  index_.clear();
  QmkNameCountEntry e;
  e.name = QmkBadFileName;
  // The placeholder must be the first insert, because index 0 stands for no file both here and in
  // the hash index.
  Insert(e, 0);
  index_.emplace(std::string(QmkBadFileName.c_str(), QmkBadFileName.length), 0);
}

int QmkSrcFileNameTable::Find(const VString& name) const {
  auto found = index_.find(std::string(name.c_str(), name.length));
  // An index of 0 is the placeholder, so asking for its name gives -1 as for an unknown name.
  return found != index_.end() && found->second > 0 ? found->second : -1;
}

int QmkSrcFileNameTable::Lookup(const VString& name, int insert) {
  std::string key(name.c_str(), name.length);
  auto found = index_.find(key);
  if (found != index_.end()) {
    // A hit raises the use count even when insert is 0; Find leaves it alone.
    entries[found->second].count++;
    return found->second;
  }
  if (!insert) return -1;
  // count includes the placeholder, so at 65535 one more file still fits and gets index 65535, the
  // largest a 16-bit field holds.
  if (count > kQmkMaxSourceFiles) return -1;
  QmkNameCountEntry e;
  e.name = name;
  e.count = 1;
  const int at = Insert(e, count);
  index_.emplace(std::move(key), at);
  return at;
}

const VString& QmkSrcFileName(unsigned index) {
  if (index < static_cast<unsigned>(QmkSrcFileTable.count)) return QmkSrcFileTable.entries[index].name;
  return QmkBadFileName;
}

int QmkTxtPosn::Compare(const QmkTxtPosn& a, const QmkTxtPosn& b) {
  // The result is -100 whichever way round the arguments are, so it gives no order between files,
  // yet a test for < 0 accepts it.
  if (a.file != b.file) return -100;
  if (a.line != b.line) return a.line < b.line ? -1 : 1;
  if (a.column != b.column) return a.column < b.column ? -1 : 1;
  return 0;
}

bool operator==(const QmkTxtPosn& a, const QmkTxtPosn& b) {
  return a.line == b.line && a.file == b.file && a.column == b.column;
}

std::ostream& QmkTxtPosn::Print(std::ostream& os, const QmkTxtPosn& p) {
  if (p.line == 0) {
    if (p.column == 0) return os << "(null)";
    if (p.column == 1) return os << "(infty)";
  }
  return os << QmkSrcFileName(p.file) << ':' << p.line << ':' << (p.column + 1);
}

VString QmkTxtPosn::ToString() const {
  std::ostringstream os;
  Print(os, *this);
  return VString(os);
}

void QmkTxtPosn::PutTic(std::ostream& os) const {
  os << '[' << line << ',' << column << ',';
  if (QmkTicFileNamesInline) {
    os << 's';
    QmkSrcFileName(file).PutTicCounted(os);
  } else {
    os << 'n' << file;
  }
  os << ']';
}

// Fields are stored as they are read, so a failure part way leaves the earlier ones overwritten.
int QmkTxtPosn::GetTic(std::istream& is, VString& error) {
  if (is.get() != '[') {
    error = "QmkTxtPosn::GetTic: '[' is expected";
    return QMK_TIC_BAD_CHAR;
  }
  int v = 0;
  int rc = GetTicIntNo(is, v, 0, ',', error);
  if (rc) return rc;
  line = static_cast<uint32_t>(v);
  rc = GetTicIntNo(is, v, 0, ',', error);
  if (rc) return rc;
  column = static_cast<uint16_t>(v);
  int c = is.get();
  if (c == 's') {
    VString name;
    rc = name.GetTicCounted(is, error);
    if (rc) return rc;
    // The name is entered in this run's table, so the index may differ from the one the writer
    // had.
    const int index = QmkSrcFileTable.Lookup(name, 1);
    if (index < 0) {
      error = VFormat("QmkTxtPosn::GetTic: more than %d source files", kQmkMaxSourceFiles);
      return QMK_TIC_BAD_CHAR;
    }
    file = static_cast<uint16_t>(index);
    if (is.get() != ']') {
      error = "QmkTxtPosn::GetTic: ']' expected after file_name";
      return QMK_TIC_BAD_CHAR;
    }
    return 0;
  }
  if (c == 'n') {
    // The closing bracket is passed as the number's terminator, so this branch does not read it
    // separately.
    rc = GetTicIntNo(is, v, 1, ']', error);
    if (rc) return rc;
    file = static_cast<uint16_t>(v);
    return 0;
  }
  error = "QmkTxtPosn::GetTic: bad char that qualifies file_name";
  return QMK_TIC_BAD_CHAR;
}

void QmkTxtPosnRange::Print(std::ostream& os) const {
  os << "[beg:";
  QmkTxtPosn::Print(os, begin);
  os << ", end:";
  QmkTxtPosn::Print(os, end);
  os << ']';
}

void QmkTxtPosnRange::PutTic(std::ostream& os) const {
  begin.PutTic(os);
  end.PutTic(os);
}

// Reads in the order PutTic writes, with nothing between the two positions; if begin fails, end is
// left untouched.
int QmkTxtPosnRange::GetTic(std::istream& is, VString& error) {
  int rc = begin.GetTic(is, error);
  if (rc) return rc;
  return end.GetTic(is, error);
}

// ---------------------------------------------------------------------------
// QmkSrcFile

void QmkSrcFile::Close() {
  open_ = false;
  data_.clear();
  data_.shrink_to_fit();
  lineStarts_.clear();
  lineStarts_.shrink_to_fit();
  offset_ = 0;
}

// The returned pointer goes into the reader's own buffer and holds only until the file is closed
// or another is loaded.
bool QmkSrcFile::LineBytes(uint32_t line, const char** text, int* length) const {
  if (!open_ || line < 1 || line > lineStarts_.size()) return false;
  const size_t from = lineStarts_[line - 1];
  if (from >= data_.size() && line > 1) return false;
  size_t to = line < lineStarts_.size() ? lineStarts_[line] - 1 : data_.size();
  if (to < from) to = from;
  *text = data_.data() + from;
  *length = static_cast<int>(to - from);
  return true;
}

int QmkSrcFile::Getc() {
  for (;;) {
    if (offset_ >= data_.size()) return -1;
    // Going through unsigned char keeps bytes above 127 from coming back negative and being taken
    // for the end of the file.
    unsigned char c = static_cast<unsigned char>(data_[offset_++]);
    if (c == '\r') continue;
    if (c == '\n') {
      posn_.line++;
      posn_.column = 0;
    } else if (c == '\t') {
      // Moves to the next multiple of 8 past the current column: 0 and 7 both give 8, and 8 gives
      // 16.
      posn_.column = static_cast<uint16_t>((posn_.column + 1 + 7) / 8 * 8);
    } else {
      posn_.column++;
    }
    if (QmkSrcPrintTraceFlags & 0x20) {
      char s[2] = {static_cast<char>(c), 0};
      *QmkTraceStream << "-G '" << VEscape(s) << "' p_aft:" << posn_.ToString() << '\n';
    }
    return c;
  }
}

int QmkSrcFile::SetPosn(const QmkTxtPosn& target, VString& error) {
  if (QmkSrcPrintTraceFlags & 0x20) *QmkTraceStream << "$SetPosn: " << target.ToString() << '\n';
  if (open_ && posn_.file != target.file) {
    if (QmkSrcPrintTraceFlags & 1) *QmkTraceStream << "$SetPosn: CLOSE FILE " << QmkSrcFileName(posn_.file) << '\n';
    Close();
  }
  if (!open_) {
    const VString& name = QmkSrcFileName(target.file);
    if (QmkSrcPrintTraceFlags & 1) *QmkTraceStream << "$SetPosn: OPEN FILE " << name << '\n';
    int refusal = QMK_IN_FILE_MISSING;
    int err = 0;
    if (QmkReadInFile(data_, name.c_str(), 1, &refusal, &err) != 0) {
      const VString reason = QmkInFileRefusalText(refusal, err);
      error = VFormat("SrcPrintText: cannot open file '%s': %s", name.c_str(), reason.c_str());
      return 53;
    }
    // The lexer starts after a byte-order mark; the columns here must agree.
    data_.erase(0, QmkByteOrderMarkLength(data_));
    // The lexer reads a NUL byte as a blank (and says so): the copy agrees.
    std::replace(data_.begin(), data_.end(), '\0', ' ');
    // Offsets are taken after the byte-order mark is removed, so they match the buffer Getc reads.
    // The first entry exists even for an empty file, which keeps the index below in range.
    lineStarts_.assign(1, 0);
    for (size_t i = 0; i < data_.size(); i++)
      if (data_[i] == '\n') lineStarts_.push_back(i + 1);
    open_ = true;
    offset_ = 0;
    posn_ = QmkTxtPosn::Make(1, target.file, 0);
  }
  // Another line, or back on this one: start from the beginning of the
  // target's line (the last line when the target lies beyond the end).
  const uint32_t line = target.line < 1 ? 1 : target.line;
  // Reading only goes forward, so a target further along the current line continues from here,
  // while an earlier column restarts the line.
  if (posn_.line != line || posn_.column > target.column) {
    if ((QmkSrcPrintTraceFlags & 1) && QmkTxtPosn::Compare(posn_, target) > 0)
      *QmkTraceStream << "\n$$$SetPosn: RESET $$$\n";
    const size_t index = line <= lineStarts_.size() ? line : lineStarts_.size();
    offset_ = lineStarts_[index - 1];
    posn_.line = static_cast<uint32_t>(index);
    posn_.column = 0;
  }
  // Stops at the first position not before the target. With a tab at column 0 and target column 4,
  // it stops at 8; a column past the line's end stops at the start of the next line.
  while (QmkTxtPosn::Compare(posn_, target) < 0) {
    if (Getc() < 0) {
      error = VFormat("EOF encountered while reading source file: %s", posn_.ToString().c_str());
      return 53;
    }
  }
  return 0;
}
