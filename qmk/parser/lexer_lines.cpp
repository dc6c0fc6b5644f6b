// Source lines and the character reader: the line formats, comment lines,
// markers, comment entries, continuation lines and line breaks.
#include <cstring>
#include <strings.h>

#include "qmk/parser/lexer.h"
#include "qmk/process.h"

namespace {
bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// The first word of a line, read in place: classifying a line allocates nothing.
struct LineWord {
  const char* text;
  size_t length;
  bool operator==(const char* s) const { return std::strlen(s) == length && std::memcmp(text, s, length) == 0; }
};

bool WordIn(const LineWord& w, const char* const* words) {
  for (; *words; words++)
    if (w == *words) return true;
  return false;
}

const char* const kCommentEntryWords[] = {"AUTHOR.",   "DATE",     "DATE-COMPILED.", "DATE-WRITTEN.",
                                          "INSTALLATION.", "REMARKS.", "SECURITY.",      nullptr};
const char* const kCommentEntryEnders[] = {"PROGRAM-ID.", "ENVIRONMENT", "DATA", "PROCEDURE", nullptr};
const char* const kEjectWords[] = {"EJECT", "SKIP1", "SKIP2", "SKIP3", nullptr};

// The column behind the bytes of a line, as the source printer's reader
// counts: carriage returns take none, a tab goes to the next multiple of 8.
// The count stops once it passes cap.
unsigned LineColumns(const char* text, size_t n, unsigned cap) {
  unsigned column = 0;
  for (size_t i = 0; i < n && column <= cap; i++) {
    if (text[i] == '\r') continue;
    column = text[i] == '\t' ? (column / 8 + 1) * 8 : column + 1;
  }
  return column;
}

// The column behind the last character of a file's last line (one without
// a line feed). Its trailing blanks count, so that a blank or comment line
// there is copied whole; the Ctrl-Z bytes that end the file do not.
uint16_t LastLineEnd(const std::string& data) {
  const size_t feed = data.rfind('\n');
  const size_t offset = feed == std::string::npos ? QmkByteOrderMarkLength(data) : feed + 1;
  size_t end = data.size();
  while (end > offset && data[end - 1] == 0x1A) end--;
  const unsigned column = LineColumns(data.data() + offset, end - offset, QmkLexer::kMaxLineColumns);
  return static_cast<uint16_t>(column < QmkLexer::kMaxLineColumns ? column : QmkLexer::kMaxLineColumns);
}
}  // namespace

uint32_t QmkFirstOverlongLine(std::string_view data) {
  // A byte takes at most 8 columns: only a line of more bytes than the
  // limit / 8 is counted.
  constexpr size_t kShortLine = QmkLexer::kMaxLineColumns / 8;
  size_t at = QmkByteOrderMarkLength(data);
  for (uint32_t line = 1; at < data.size(); line++) {
    const void* feed = std::memchr(data.data() + at, '\n', data.size() - at);
    const size_t end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - data.data()) : data.size();
    const unsigned cap = QmkLexer::kMaxLineColumns;
    if (end - at > kShortLine && LineColumns(data.data() + at, end - at, cap) > cap) return line;
    at = end + 1;
  }
  return 0;
}

void QmkLexer::AppendLineChar(QmkInputFile* file, int c, int& length) {
  const int limit = lineFormat == QMK_LINE_FIXED ? kFixedLineLength : QmkInputFile::kLineCapacity;
  if (length >= limit) return;
  file->line[length++] = static_cast<char>(c);
}

// Reads bytes up to a line feed. Every carriage return is skipped, as the
// source-copy reader does, so that columns agree between the two readers.
// Returns 1 when the read ended at the end of the file. *lostText is set when
// a character other than a blank did not fit into the line.
int QmkLexer::ReadLine(QmkInputFile* f, int* nulCount, bool* lostText) {
  const int limit = lineFormat == QMK_LINE_FIXED ? kFixedLineLength : QmkInputFile::kLineCapacity;
  const char* const data = f->data.data();
  const size_t size = f->data.size();
  const size_t from = f->offset < size ? f->offset : size;
  const char* p = data + from;
  const char* const feed = static_cast<const char*>(std::memchr(p, '\n', size - from));
  const char* const stop = feed ? feed : data + size;
  f->offset = feed ? static_cast<size_t>(feed - data) + 1 : size;
  int len = 0;
  *nulCount = 0;
  *lostText = false;
  const size_t n = static_cast<size_t>(stop - p);
  if (!std::memchr(p, '\r', n) && !std::memchr(p, 0, n) && !std::memchr(p, '\t', n)) {
    // No byte that the loop below treats apart: the line is its first bytes.
    len = n < static_cast<size_t>(limit) ? static_cast<int>(n) : limit;
    std::memcpy(f->line, p, static_cast<size_t>(len));
    for (const char* q = p + len; q < stop && !*lostText; q++) *lostText = *q != ' ';
    p = stop;
  }
  for (; p < stop; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\r') continue;
    if (len >= limit && c != ' ' && c != '\t' && c != 0) *lostText = true;
    if (c == 0) {
      (*nulCount)++;
      AppendLineChar(f, ' ', len);
    } else if (c == '\t') {
      AppendLineChar(f, ' ', len);
      while (len % 8 != 0 && len < limit) AppendLineChar(f, ' ', len);
    } else {
      AppendLineChar(f, c, len);
    }
  }
  f->length = len;
  f->line[len] = 0;
  return feed ? 0 : 1;
}

int QmkLexer::GetLine() {
  QmkInputFile* f = current_;
  if (!f) return SEP_EOF;
  if (f->eofPending) {
    f->eofPending = 0;
    return SEP_EOF;
  }
  f->posn.line++;
  f->posn.column = 0;
  linesRead++;
  if (progressCallback && progressInterval > 0 && f->posn.line % progressInterval == 0) {
    VString empty;
    progressCallback(&f->posn, &empty);
  }

  int nuls = 0;
  bool lostText = false;
  const int atEof = ReadLine(f, &nuls, &lostText);
  if (nuls) Message(MSG_WARN, &f->posn, VFormat("Line has %d NULL (0x00) characters, we replace them with spaces", nuls));
  // Text past the end of a line of the fixed format is its identification
  // area and what follows; in the other formats it would be lost unseen.
  if (lostText && lineFormat != QMK_LINE_FIXED) {
    const QmkTxtPosn at = QmkTxtPosn::Make(f->posn.line, f->posn.file, QmkInputFile::kLineCapacity);
    Message(MSG_WARN, &at,
            VFormat("Line is longer than %d characters: the characters after column %d are ignored",
                    QmkInputFile::kLineCapacity, QmkInputFile::kLineCapacity));
  }
  while (f->length > 0 && f->line[f->length - 1] == 0x1A) f->line[--f->length] = 0;
  if (traceFlags & TRACE_TOKENS)
    *QmkTraceStream << "=GetLine: lev=" << inputLevel_ << " no=" << f->posn.line << '|'
                    << (atEof ? "<EOF>" : VEscape(f->line).c_str()) << "|\n";
  if (atEof) {
    if (f->length == 0) return SEP_EOF;
    f->eofPending = 1;
  }
  int end = f->length;
  // Whole blocks of blanks first (most lines end in many), then byte by byte.
  while (end >= 8 && std::memcmp(f->line + end - 8, "        ", 8) == 0) end -= 8;
  while (end > 0 && (f->line[end - 1] == ' ' || f->line[end - 1] == '\f')) end--;
  std::memset(f->line + end, 0, static_cast<size_t>(f->length - end));
  f->length = end;

  const int kind = ClassifyLine(f);
  f->line[f->length] = 0;
  f->posn.column = static_cast<uint16_t>(f->length);
  return kind;
}

// Whether the word that ends at wordEnd is followed by the word DIVISION.
bool QmkLexer::IsDivisionHeader(const QmkInputFile* f, int wordEnd) const {
  int i = wordEnd;
  while (i < f->length && f->line[i] == ' ') i++;
  if (f->length - i < 8 || strncasecmp(f->line + i, "DIVISION", 8) != 0) return false;
  return i + 8 == f->length || f->line[i + 8] == ' ' || f->line[i + 8] == '.';
}

void QmkLexer::MakeCommentLine(QmkInputFile* f) {
  if (lineFormat == QMK_LINE_FREE) {
    std::memmove(f->line + 1, f->line, static_cast<size_t>(f->length));
    f->line[0] = '*';
    if (f->length <= QmkInputFile::kLineCapacity) f->length++;
  } else {
    f->line[6] = '*';
  }
}

void QmkLexer::ApplyProgIdComments(QmkInputFile* f, int wordPos) {
  char* l = f->line;
  int i = wordPos + 11;  // after "PROGRAM-ID."
  while (i < f->length && l[i] == ' ') i++;
  while (i < f->length && ((l[i] >= 'A' && l[i] <= 'Z') || (l[i] >= 'a' && l[i] <= 'z') || (l[i] >= '0' && l[i] <= '9') ||
                           l[i] == '-'))
    i++;
  if (i >= f->length) return;
  l[i] = '.';
  for (int j = i + 1; j < kFixedLineLength; j++) l[j] = ' ';
  f->length = i >= kFixedLineLength - 1 ? i + 1 : kFixedLineLength;
}

int QmkLexer::ClassifyLine(QmkInputFile* f) {
  char* l = f->line;
  int& len = f->length;
  const bool freeFormat = lineFormat == QMK_LINE_FREE;
  const int ind = freeFormat ? 0 : 6;
  const int textStart = freeFormat ? 0 : 7;
  auto has = [this](int index) { return QmkHasDialect(dialects, index); };

  if (len >= 5 && l[0] == '-' && strncasecmp(l, "-inc ", 5) == 0) return CM_LIBR_INC;
  if (len >= 6 && std::memcmp(l, "#FILE ", 6) == 0) {
    int i = 6;
    while (i < len && l[i] == ' ') i++;
    int end = i;
    if (i < len && l[i] == '"') {
      i++;
      end = i;
      while (end < len && l[end] != '"') end++;
    } else {
      while (end < len && l[end] != ' ') end++;
    }
    f->name = VString(l + i, static_cast<unsigned>(end - i));
    return CM_COMMENT;
  }
  // A "#LINE" marker is kept as a comment line. Positions go on counting the
  // physical lines of the file: the source printer copies unchanged text by
  // position, and a renumbered line would make it copy from the wrong line.
  if (len >= 6 && std::memcmp(l, "#LINE ", 6) == 0) return CM_COMMENT;

  if (freeFormat) {
    if (len == 0) return CM_BLANK_LINE;
    if (l[0] == '*' || l[0] == '/') return CM_COMMENT;
    if ((l[0] == 'D' || l[0] == 'd') && len > 1 && l[1] == ' ') {
      if (!debuggingMode) return CM_COMMENT;
      l[0] = ' ';
    }
  } else {
    if (len <= 6) return CM_BLANK_LINE;
    if (!has(QMK_DIALECT_RM) && !has(QMK_DIALECT_RM85) && (l[0] == '*' || l[0] == '/')) return CM_COMMENT;
    if (l[6] == '*' || l[6] == '/') return CM_COMMENT;
    if (l[6] == 'D') {
      if (!debuggingMode) return CM_COMMENT;
      l[6] = ' ';
    }
  }
  if (len == 10 && std::memcmp(l, "END-OF-LIB", 10) == 0) {
    l[0] = '*';
    return CM_COMMENT;
  }
  if (has(QMK_DIALECT_FSC) && len >= ind + 3 && l[textStart] == '@') return CM_COMMENT;

  // The first word of the line, upper-cased.
  const bool mfms = has(QMK_DIALECT_MF) || has(QMK_DIALECT_MS);
  int p = (mfms && len > ind && l[ind] == '$') ? ind : textStart;
  while (p < len && l[p] == ' ') p++;
  const int wordPos = p;
  char wordBuf[51];
  int wl = 0;
  while (p < len && wl < 50 && static_cast<unsigned char>(l[p]) > ' ' && static_cast<unsigned char>(l[p]) < 0x80)
    wordBuf[wl++] = static_cast<char>(ToUpperChar(l[p++]));
  wordBuf[wl] = 0;
  const LineWord word{wordBuf, static_cast<size_t>(wl)};
  const int wordEnd = p;

  if (mfms) {
    if (wl > 0 && wordBuf[0] == '$') {
      Directive(f, wordPos, VString(wordBuf, static_cast<unsigned>(wl)));
      return CM_COMMENT;
    }
    if (InInactiveRegion()) return CM_COMMENT;
  }

  if (commentEntry_) {
    const bool restricted = has(QMK_DIALECT_OSVS) || has(QMK_DIALECT_WANG);
    if (wordPos < 11 && (!restricted || WordIn(word, kCommentEntryEnders))) {
      commentEntry_ = 0;
    } else {
      MakeCommentLine(f);
      return CM_COMMENT;
    }
  }

  // Comment entries belong to the identification division: they are
  // recognised from a program's start up to its first ENVIRONMENT, DATA or
  // PROCEDURE DIVISION header, so that a statement such as "DATE YYYYMMDD" in
  // the procedure division stays code.
  if ((word == "IDENTIFICATION" || word == "ID") && IsDivisionHeader(f, wordEnd))
    commentEntriesAllowed_ = 1;
  else if (word == "PROGRAM-ID.")
    commentEntriesAllowed_ = 1;
  else if ((word == "ENVIRONMENT" || word == "DATA" || word == "PROCEDURE") && IsDivisionHeader(f, wordEnd))
    commentEntriesAllowed_ = 0;

  if (commentEntriesAllowed_ && WordIn(word, kCommentEntryWords)) {
    if (!freeFormat && (wordPos < 7 || wordPos > 10))
      Message(MSG_WARN, &f->posn,
              VFormat("Identification division section header '%s' appears at position %d", wordBuf, wordPos));
    commentEntry_ = 1;
    MakeCommentLine(f);
    return CM_COMMENT;
  }

  const bool ibm = has(QMK_DIALECT_OSVS) || has(QMK_DIALECT_VSII) || has(QMK_DIALECT_SAA) || has(QMK_DIALECT_DOSVS);
  if (ibm) {
    if (noCodeLineYet_ && (word == "CBL" || word == "PROCESS")) return CM_COMMENT;
    if (word == "*CONTROL" || word == "*CBL") return CM_COMMENT;
  }
  noCodeLineYet_ = 0;
  if ((ibm || has(QMK_DIALECT_MF)) && WordIn(word, kEjectWords)) return CM_COMMENT;
  if ((has(QMK_DIALECT_VSII) || has(QMK_DIALECT_SAA) || has(QMK_DIALECT_MF)) && word == "TITLE") return CM_COMMENT;
  if (progIdComments && word == "PROGRAM-ID.") ApplyProgIdComments(f, wordPos);
  codeLinesRead++;
  return 0;
}

QmkToken* QmkLexer::NewCommentLineToken(const QmkInputFile* f, int kind) const {
  const char* l = f->line;
  const int len = f->length;
  VString text;
  if (kind == CM_BLANK_LINE) {
    if (commentEntry_) text = "*";
  } else {
    int from;
    bool markColumn1 = false;
    if (lineFormat == QMK_LINE_FIXED && len > 6 && OneOf(l[6], "*/dD")) {
      from = 6;
    } else if (len > 0 && OneOf(l[0], "*/dD#")) {
      from = 0;
      markColumn1 = true;
    } else {
      // From the indicator: in format "free" the whole line.
      from = lineFormat == QMK_LINE_FREE ? 0 : 6;
    }
    if (from < len) {
      text = VString(l + from, static_cast<unsigned>(len - from));
      if (markColumn1) text.text[0] = static_cast<char>(text.text[0] | 0x80);
    }
  }
  QmkTxtPosnRange range;
  range.begin = QmkTxtPosn::Make(f->posn.line, f->posn.file, 0);
  range.end = f->eofPending ? QmkTxtPosn::Make(f->posn.line, f->posn.file, LastLineEnd(f->data))
                            : QmkTxtPosn::Make(f->posn.line + 1, f->posn.file, 0);
  return new QmkToken(CM_COMMENT, text, range);
}

QmkTokenHolder* QmkLexer::NewIncUnit(QmkInputFile* f) {
  const char* l = f->line;
  const uint32_t line = f->posn.line;
  const uint16_t file = f->posn.file;
  int i = 5;
  while (i < f->length && l[i] == ' ') i++;
  const int start = i;
  while (i < f->length && l[i] != ' ') i++;
  QmkToken* inc =
      new QmkToken(TK__INC, VString(), QmkTxtPosnRange(QmkTxtPosn::Make(line, file, 0), QmkTxtPosn::Make(line, file, 5)));
  QmkTokenHolder* name = new QmkTokenHolder(new QmkToken(
      TK_CHAR_STRING, VString(l + start, static_cast<unsigned>(i - start)),
      QmkTxtPosnRange(QmkTxtPosn::Make(line, file, static_cast<uint16_t>(start)),
                      QmkTxtPosn::Make(line, file, static_cast<uint16_t>(i)))));
  QmkTxtPosnRange none;
  none.begin.Clear();
  none.end.Clear();
  SetPending(pendingInc, NewIncNode(inc, name));
  return NewHolder(SEP_COPY_INC, none);
}

QmkTokenHolder* QmkLexer::CharUnit(QmkInputFile* f) {
  const QmkTxtPosn b = f->posn;
  const int c = static_cast<unsigned char>(f->line[b.column]);
  f->posn.column++;
  return NewHolder(c, QmkTxtPosnRange(b, QmkTxtPosnAddColumns(b, 1)));
}

// The first unit of a code line: its first character, or a line break.
// Null when the line holds nothing to hand out (the next line is read).
QmkTokenHolder* QmkLexer::CodeLineUnit(QmkInputFile* f) {
  const bool freeFormat = lineFormat == QMK_LINE_FREE;
  const char* l = f->line;
  const int len = f->length;
  const int ind = freeFormat ? 0 : 6;
  const int textStart = freeFormat ? (len > 0 && l[0] == '-' ? 1 : 0) : 7;
  f->posn.column = static_cast<uint16_t>(textStart);
  // The line break: the positions in front of the text (sequence and indicator area).
  auto lineBreak = [&]() {
    const QmkTxtPosn b = QmkTxtPosn::Make(f->posn.line, f->posn.file, 0);
    return NewHolder(SEP_SPACE, QmkTxtPosnRange(b, QmkTxtPosn::Make(b.line, b.file, static_cast<uint16_t>(textStart))));
  };

  if (len > ind && l[ind] == '-') {
    if (!continuableLine_) Message(MSG_ERR, &f->posn, "There is no line to be continued");
    int col = f->posn.column;
    while (col < len && l[col] == ' ') col++;
    f->posn.column = static_cast<uint16_t>(col);
    if (openDelimiter_) {
      if (col < len && l[col] == openDelimiter_) return CharUnit(f);
      return lineBreak();
    }
    continuableLine_ = 1;
    return col < len ? CharUnit(f) : nullptr;
  }

  if (!freeFormat && len > 6 && l[6] != ' ' && l[6] != lastIndicator_) {
    Message(MSG_WARN, &f->posn, VFormat("Unrecognized character '%c' in indicator area.", l[6]));
    lastIndicator_ = l[6];
  }
  if (continuableLine_) return lineBreak();
  if (f->posn.column >= len) return nullptr;
  continuableLine_ = 1;
  return CharUnit(f);
}

QmkInputFile* QmkLexer::LineInHand() const {
  QmkInputFile* f = current_;
  return f && !f->pushedBack && !(traceFlags & TRACE_CHARS) ? f : nullptr;
}

int QmkLexer::PeekLineChar() const {
  const QmkInputFile* f = LineInHand();
  if (!f || f->posn.column >= f->length) return -1;
  return static_cast<unsigned char>(f->line[f->posn.column]);
}

// Kept out of the character path, which stays small.
__attribute__((noinline)) QmkTokenHolder* QmkLexer::NextLineUnit(QmkInputFile* f) {
  QmkTokenHolder* u = nullptr;
  while (!u) {
    const int kind = GetLine();
    switch (kind) {
      case CM_BLANK_LINE:
      case CM_COMMENT:
        gatheredComments_.Append(NewCommentLineToken(f, kind));
        break;
      case CM_LIBR_INC:
        u = NewIncUnit(f);
        break;
      case SEP_EOF:
        u = NewHolder(SEP_EOF, QmkTxtPosnRange(f->posn, f->posn));
        break;
      case 0:
        u = CodeLineUnit(f);
        break;
      default:
        Message(MSG_SEVERE, &f->posn, "QmkLexer::GetCharAB: Bad code returned from GetLine()");
        break;
    }
  }
  return u;
}

QmkTokenHolder* QmkLexer::GetCharAB() {
  QmkInputFile* f = current_;
  QmkTokenHolder* u = nullptr;
  if (!f) {
    u = NewHolder(SEP_EOF, QmkTxtPosnRange());
  } else if (f->pushedBack) {
    u = f->pushedBack;
    f->pushedBack = nullptr;
  } else if (f->posn.column < f->length) {
    u = CharUnit(f);
  } else {
    u = NextLineUnit(f);
  }
  if (!gatheredComments_.IsEmpty()) u->list.PrependList(gatheredComments_);
  if (traceFlags & TRACE_CHARS) {
    *QmkTraceStream << "GetCharAB: lev=" << inputLevel_ << ": ret ";
    Trace("", u);
  }
  return u;
}

void QmkLexer::UnGetCharAB(QmkTokenHolder* holder) {
  QmkInputFile* f = current_;
  if (!f) {
    delete holder;
    return;
  }
  if (f->pushedBack) {
    Message(MSG_TERMINAL, &holder->token->range.begin, "QmkLexer::UnGetCharAB: cannot unget");
    delete f->pushedBack;
  }
  f->pushedBack = holder;
  if (traceFlags & TRACE_CHARS) {
    *QmkTraceStream << "UnGetCharAB: lev=" << inputLevel_ << ": ";
    Trace("", holder);
  }
}
