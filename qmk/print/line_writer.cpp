// The output line writer: every character a print writes passes through these
// layers, which know the COBOL line layout (indentation columns, the right
// margin and continuation lines, columns 73 and up, comment lines) and which
// output file receives the character. Also the printer's message routines
// and the generated-output marks.
#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/oper_catalogue.h"
#include "qmk/print/print_state.h"

namespace {

// Eleven spaces; the continuation line of a character other than a space
// carries the hyphen in the indicator column instead.
const char kBlankContinuation[] = "           ";
const char kHyphenContinuation[] = "      -    ";

}  // namespace

// ---------------------------------------------------------------------------
// Messages

void AddPrintError(int kind, const VString& text) {
  if (g_run.g_print_node)
    g_run.g_print_node->AddPError(kind, text);
  else
    QmkExpr::AddError(kind, text);
}

namespace {
VString PositionPrefix(const QmkTxtPosn& posn) { return posn.IsSet() ? posn.ToString() + ": " : VString(); }
}  // namespace

VString NodePositionPrefix(const QmkExpr* node) {
  QmkTxtPosn posn;
  if (node) QmkSrcPosnBegWalker(const_cast<QmkExpr*>(node), posn);
  return PositionPrefix(posn);
}

// The position rides on the message, which the log writes in front of it:
// the text holds the operation name alone, so that the place is given once.
void QmkAddNodeMessage(QmkTokenList& list, const QmkExpr* node, int kind, const VString& text) {
  QmkTxtPosn posn;
  if (node) QmkSrcPosnBegWalker(const_cast<QmkExpr*>(node), posn);
  VString full = VString(node ? QmkOperName(node->Oper()) : "bad-op") + ": " + text;
  QmkAddMessage(list, kind, posn, full);
}

void QmkExpr::AddPError(int kind, const VString& text) const {
  if (!g_run.g_messages) {
    QmkMessageHook(MSG_TERMINAL, QmkTxtPosn(), "QmkExpr::AddPError: no list of error messages specified");
    return;
  }
  QmkAddNodeMessage(*g_run.g_messages, this, kind, text);
}

void QmkExpr::AddError(int kind, const VString& text) {
  if (!g_run.g_messages) {
    QmkMessageHook(MSG_TERMINAL, QmkTxtPosn(), "QmkExpr::AddError: no list of error messages specified");
    return;
  }
  QmkAddMessage(*g_run.g_messages, kind, QmkTxtPosn(), text);
}

// ---------------------------------------------------------------------------
// Output marks

void RecordOutputBegin(QmkExpr* node) {
  QmkGenPosnRange range = node->GenPosn();
  range.begin = (uint32_t(g_run.g_out_count) & QmkGenPosnRange::kNone) | (uint32_t(g_run.g_xpos & 0xFF) << 24);
  range.end = (range.end & QmkGenPosnRange::kNone) | (uint32_t(g_run.g_xs & 0xFF) << 24);
  node->SetGenPosn(range);
}

void RecordOutputEnd(QmkExpr* node) {
  QmkGenPosnRange range = node->GenPosn();
  range.end = (range.end & ~QmkGenPosnRange::kNone) | (uint32_t(g_run.g_out_count) & QmkGenPosnRange::kNone);
  node->SetGenPosn(range);
}

// ---------------------------------------------------------------------------
// Indentation

int GetIndentColumn(int level) {
  // Computed in 64 bits: any int step times any int level, plus an area
  // column, stays far inside that range, and the column is then held to
  // the maximum indentation.
  const int64_t step = g_run.g_printer->indentStep;
  int64_t column;
  if (g_run.g_printer->observeABRules)
    column = level <= 0 ? g_run.g_area_a : g_run.g_area_b + step * (int64_t{level} - 1);
  else
    column = g_run.g_area_a + step * int64_t{level};
  if (column > g_run.g_printer->maxIndent) column = g_run.g_printer->maxIndent;
  return column < 0 ? 0 : static_cast<int>(column);
}

// ---------------------------------------------------------------------------
// Node text

namespace {

// The output stream of the current output level, or null.
std::ostream* CurrentStream() {
  return g_run.g_copy_level >= 1 && g_run.g_copy_level <= kCopyStackSize
             ? g_run.g_copy_stack[g_run.g_copy_level - 1].stream
             : nullptr;
}

// Whether what is put to the stream may go straight into its buffer: for a
// stream in good state that is tied to no other stream and not unit-buffered
// the sentry of put and write only lets the characters through.
bool WritesStraightIntoBuffer(const std::ostream& os) {
  return os.rdstate() == std::ios::goodbit && !os.tie() && !(os.flags() & std::ios::unitbuf);
}

// os.write of n characters that put one by one would have written: in one
// piece into the stream buffer when the stream is one whose put goes straight
// there. A buffer that takes fewer leaves the stream bad, and failed too when
// characters were left over after the refused one, as the puts after a
// refused one fail.
void WriteDirect(std::ostream& os, const char* text, int n) {
  if (WritesStraightIntoBuffer(os)) {
    const std::streamsize written = os.rdbuf()->sputn(text, n);
    if (written < n) os.setstate(written + 1 < n ? std::ios::badbit | std::ios::failbit : std::ios::badbit);
    return;
  }
  for (int i = 0; i < n; i++) os.put(text[i]);
}

// The text on its way to a stream whose writes go straight into its buffer: it goes there in pieces of up to kStageSize
// characters rather than in a call per run of text (each a virtual call and
// the stream buffer's own copying). The same characters reach the buffer in
// the same order, and one that it refuses leaves the stream as the writes
// one by one would; the stage goes out before text for another stream and
// at every switch of output file and end of a print (SwitchOutputLine).
constexpr int kStageSize = QmkPrintRun::kStageSize;

void FlushStage() {
  std::ostream* os = g_run.g_stage_stream;
  const int n = g_run.g_stage_length;
  g_run.g_stage_stream = nullptr;
  g_run.g_stage_length = 0;
  if (n > 0) WriteDirect(*os, g_run.g_stage, n);
}

// Text for a stream other than the staged one, or more than the stage holds.
void WriteAfterStage(std::ostream& os, const char* text, int n) {
  FlushStage();
  if (n < kStageSize && WritesStraightIntoBuffer(os)) {
    std::memcpy(g_run.g_stage, text, static_cast<std::size_t>(n));
    g_run.g_stage_length = n;
    g_run.g_stage_stream = &os;
    return;
  }
  WriteDirect(os, text, n);
}

// os.put(c) without the sentry object and the call: for a stream in good
// state that is tied to no other stream and not unit-buffered the sentry only
// lets the character through, so it goes straight into the stream buffer (by
// way of the stage), and a buffer that refuses it makes the stream bad as put
// does. Any other stream takes the full put.
inline void PutToStream(std::ostream& os, char c) {
  if (&os == g_run.g_stage_stream && g_run.g_stage_length < kStageSize) {
    g_run.g_stage[g_run.g_stage_length++] = c;
    return;
  }
  WriteAfterStage(os, &c, 1);
}

// os.write of n characters, by way of the stage (see WriteDirect).
inline void WriteToStream(std::ostream& os, const char* text, int n) {
  if (&os == g_run.g_stage_stream && n <= kStageSize - g_run.g_stage_length) {
    std::memcpy(g_run.g_stage + g_run.g_stage_length, text, static_cast<std::size_t>(n));
    g_run.g_stage_length += n;
    return;
  }
  WriteAfterStage(os, text, n);
}

// The held blanks go out in front of whatever is written next.
void WriteHeldBlanks() {
  std::ostream* os = g_run.g_held_stream;
  int n = g_run.g_held_blanks;
  g_run.g_held_stream = nullptr;
  g_run.g_held_blanks = 0;
  if (n == 1) {
    PutToStream(*os, ' ');
    return;
  }
  static const std::string blanks(64, ' ');
  for (; n > 0; n -= 64) WriteToStream(*os, blanks.data(), n < 64 ? n : 64);
}

inline void ReleaseHeldBlanks() {
  if (g_run.g_held_blanks > 0) WriteHeldBlanks();
}

// Holds n more blanks for the stream.
inline void HoldBlanks(std::ostream* os, int n) {
  if (g_run.g_held_blanks > 0 && g_run.g_held_stream != os) WriteHeldBlanks();
  g_run.g_held_stream = os;
  g_run.g_held_blanks += n;
}

// Takes back n of the held blanks: they are not written.
void TakeBackBlanks(int n) {
  g_run.g_held_blanks -= n;
  if (g_run.g_held_blanks == 0) g_run.g_held_stream = nullptr;
  g_run.g_xpos -= n;
  g_run.g_out_count -= n;
}

// n characters, none a line break or a tab, that LinePutc would write one by
// one at columns before the right margin, the last blanks of them blanks:
// nothing of them is dropped from the identification area and each only goes
// out and moves the column, so they go out at once. The character in front
// of the trailing blanks is not a blank, so the line holds text from here on
// exactly when not all of them are blanks.
void PutInLine(const char* text, int n, int blanks) {
  if (std::ostream* os = CurrentStream()) {
    if (blanks < n) {
      ReleaseHeldBlanks();
      WriteToStream(*os, text, n - blanks);
    }
    if (blanks > 0) HoldBlanks(os, blanks);
  }
  if (blanks < n) g_run.g_line_has_text = true;
  g_run.g_out_count += n;
  g_run.g_xpos += n;
  g_run.g_last_char = text[n - 1];
  g_run.g_last_src_posn.Clear();
}

// PutInLine of text whose trailing blanks are counted here.
void PutInLine(const char* text, int n) {
  int blanks = 0;
  while (blanks < n && text[n - 1 - blanks] == ' ') blanks++;
  PutInLine(text, n, blanks);
}

// How many of the first characters of text (at most n, up to a NUL)
// PutInLine may write at the current column.
int InLineRun(const char* text, int n) {
  int k = 0;
  const int room = g_run.g_right_margin - g_run.g_xpos;
  while (k < n && k < room && text[k] && text[k] != '\n' && text[k] != '\t') k++;
  return k;
}

// LinePutc for each character of text, up to the margin when toMargin is
// set; stretches that fit before the margin go out at once (PutInLine).
void LinePutText(const char* text, bool toMargin) {
  for (const char* p = text; *p && (!toMargin || g_run.g_xpos < g_run.g_right_margin);) {
    if (const int k = InLineRun(p, INT_MAX)) {
      PutInLine(p, k);
      p += k;
    } else {
      LinePutc(static_cast<unsigned char>(*p++));
    }
  }
}

constexpr int kSpaceRun = 64;
constexpr char kSpaces[kSpaceRun + 1] = "                                                                ";
static_assert(sizeof kSpaces == kSpaceRun + 1 && kSpaces[kSpaceRun - 1] == ' ');

}  // namespace

namespace {

// The characters that end a word of template text: blank, line break, tab, NUL.
constexpr struct WordEnds {
  bool at[256] = {};
  constexpr WordEnds() {
    for (const unsigned char c : {' ', '\n', '\t', '\0'}) at[c] = true;
  }
} kWordEnds;

// Whether c ends a word of template text.
inline bool EndsWord(char c) { return kWordEnds.at[static_cast<unsigned char>(c)]; }

// The column at which a word of n characters goes on a new line: one level
// deeper than the current one, moved left when the word would pass the
// margin from there, never left of area B.
int WordColumn(int level, int n) {
  int column = GetIndentColumn(level);
  if (column > g_run.g_area_b && column + n > g_run.g_right_margin)
    column = std::max(g_run.g_area_b, g_run.g_right_margin - n);
  return column;
}

void PutBlanks(int n) {
  for (; n > 0; n -= kSpaceRun) {
    const int k = n < kSpaceRun ? n : kSpaceRun;
    PutInLine(kSpaces, k, k);
  }
}

}  // namespace

void GenPlaceWord(int n, int originState) {
  if (g_run.g_xpos == 0) {
    // The indentation of the line, further left for a word that does not
    // fit from there.
    const int column = WordColumn(g_run.g_xs, n);
    if (column > 0 && column <= g_run.g_right_margin) {
      PutBlanks(column);
      if (originState == 0) g_run.gen_gen = 1;
    }
    return;
  }
  if (g_run.g_last_char != ' ' || g_run.g_xpos + n <= g_run.g_right_margin || g_run.g_held_blanks == 0) return;
  // Only blanks in front of the word (an alignment): as many of them go as
  // the word needs, down to area B. Otherwise the word and the blanks in
  // front of it go to a new line.
  const bool aligned = !g_run.g_line_has_text;
  const int column = aligned ? std::max(g_run.g_area_b, g_run.g_right_margin - n) : WordColumn(g_run.g_xs + 1, n);
  if (column >= g_run.g_xpos || (aligned && g_run.g_held_blanks != g_run.g_xpos)) return;
  // A column remembered where the word begins moves with the word.
  for (uint8_t* reg : g_run.g_line_registers)
    if (*reg == g_run.g_xpos) *reg = static_cast<uint8_t>(column);
  if (aligned) {
    TakeBackBlanks(g_run.g_xpos - column);
    return;
  }
  TakeBackBlanks(g_run.g_held_blanks);
  LinePutc('\n');
  PutBlanks(column);
  if (originState == 0) g_run.gen_gen = 1;
}

void NoteColumnRegister(uint8_t* reg) { g_run.g_line_registers.push_back(reg); }

void GenPutc(int c, int originState, int measure) {
  c &= 0xFF;
  if (!measure && !EndsWord(static_cast<char>(c)) && (g_run.g_xpos == 0 || g_run.g_last_char == ' '))
    GenPlaceWord(1, originState);
  if (!measure && g_run.g_xpos == 0 && c != '\n') {
    int n = GetIndentColumn(g_run.g_xs);
    if (n <= g_run.g_right_margin) {
      // Each blank lands before the margin: MarginPutc would only pass it on.
      PutBlanks(n);
    } else {
      for (; n > 0; n--) MarginPutc(' ', 0);
    }
  }
  if (c != '\n' && originState == 0) g_run.gen_gen = 1;
  if (measure) {
    if (c != '\n') MarginPutc(c, 1);
    return;
  }
  if (c == '\n' && g_run.g_xpos == 0 && g_run.g_skip_empty_line) {
    g_run.g_skip_empty_line = 0;
    return;
  }
  MarginPutc(c, 0, originState);
}

void GenPuts(const char* text, int originState, int measure) {
  GenPutRun(text, static_cast<int>(std::strlen(text)), originState, measure);
}

void GenPuts(const VString& text, int originState, int measure) { GenPutRun(text.text, text.length, originState, measure); }

// A character that is neither a line break nor a tab, written by GenPutc at
// a column after the start of the line and before the right margin, only goes
// out and moves the column: no indentation, no continuation line, nothing
// dropped from the identification area. A stretch of such characters that
// ends before the margin is written at once with the same effect.
void GenPutRun(const char* text, int n, int originState, int measure) {
  if (measure) {
    // Measuring counts every character but a line break.
    int counted = n;
    for (const char* p = text; n > 0 && (p = static_cast<const char*>(std::memchr(p, '\n', text + n - p))); p++)
      counted--;
    GenMeasureRun(counted, originState);
    return;
  }
  int i = 0;
  while (i < n) {
    // A word is placed as a whole (GenPlaceWord) before its first
    // character goes out, so a stretch ends where the next word begins.
    int wordEnd = i;
    while (wordEnd < n && !EndsWord(text[wordEnd])) wordEnd++;
    if (wordEnd > i && (i > 0 ? text[i - 1] == ' ' : g_run.g_xpos == 0 || g_run.g_last_char == ' '))
      GenPlaceWord(wordEnd - i, originState);
    int end = wordEnd;
    while (end < n && text[end] == ' ') end++;
    // The stretch from i to end holds no line break, tab or NUL: the word's
    // characters, then blanks. As much of it as fits before the margin goes
    // out at once.
    const int room = g_run.g_right_margin - g_run.g_xpos;
    const int k = g_run.g_xpos > 0 && room > 0 ? std::min(end - i, room) : 0;
    if (k == 0) {
      GenPutc(static_cast<unsigned char>(text[i]), originState, 0);
      i++;
      continue;
    }
    if (originState == 0) g_run.gen_gen = 1;
    PutInLine(text + i, k, std::max(0, k - (wordEnd - i)));
    i += k;
  }
}

// GenPutRun of plain template text in the measuring pass: no line break in
// it, so each character counts.
void GenMeasureRun(int n, int originState) {
  g_run.g_xpos += n;
  if (n > 0 && originState == 0) g_run.gen_gen = 1;
}

// ---------------------------------------------------------------------------
// Right margin

void MarginPutc(int c, int measure, int originState) {
  if (measure) {
    g_run.g_xpos = c == '\n' ? 0 : g_run.g_xpos + 1;
    return;
  }
  if (g_run.g_xpos >= g_run.g_right_margin && c != '\n') {
    // What follows a literal that ends at the margin (the period of its
    // sentence) goes on a line of its own in area B: a continuation line
    // after a literal's closing quote would have to go on with a quote. It
    // is not cut off, so there is nothing to warn of.
    const bool afterLiteral = c != ' ' && (g_run.g_last_char == '"' || g_run.g_last_char == '\'');
    // Only a word of the user's that is cut is worth a warning, at the
    // place of its text: words are placed whole where they fit, so what
    // reaches the margin here is a word longer than area B, a separator
    // behind a word or a blank.
    const bool cutsWord = c != ' ' && c != '.' && c != ',' && c != ';' && c != ')' && c != '(' && !afterLiteral;
    if (cutsWord && originState != 0 && g_run.g_messages) {
      QmkTxtPosn posn;
      if (g_run.g_print_node) QmkSrcPosnBegWalker(g_run.g_print_node, posn);
      QmkAddMessage(*g_run.g_messages, MSG_WARN, posn,
                    VFormat("Out line %d: Attempting to print char '%c' beyond right margin", g_run.g_line_no, c));
    }
    // Only a word cut in two continues with a hyphen; one that begins after
    // a blank goes on a line of its own.
    const bool wordGoesOn = c != ' ' && g_run.g_last_char != ' ' && g_run.g_last_char != '\t' && !afterLiteral;
    LinePutc('\n');
    LinePuts(wordGoesOn ? kHyphenContinuation : kBlankContinuation);
  }
  LinePutc(c);
}

void MarginPuts(const char* text, int measure) {
  for (const char* p = text; *p; p++) MarginPutc(static_cast<unsigned char>(*p), measure);
}

// ---------------------------------------------------------------------------
// Line ends

// The end of a line whose last character was copied from the source. The
// source line is read on from the last copied position, with the reader of
// that line's file (the last token copied may come from another file than
// the last reader used, after a copybook file was finished).
//   - The rest of the line's text area is dropped, except when the output is
//     still in step with the source line and that text is only blanks,
//     form feeds (a page break the lexer reads as a blank), Ctrl-Z bytes
//     (which the lexer drops at a line's end), commas and semicolons: then
//     it is copied, so that a separator comma at the end of a line is not
//     lost; but not the Ctrl-Z bytes that end the file (the end-of-file mark
//     of old editors, behind which the print ends the line). Where the
//     output's lines are laid out otherwise than the source's (another line
//     format, or the line identification left out), only up to its last
//     comma or semicolon: no output line ends in blanks that stood in front
//     of columns it does not have.
//   - With idArea, the identification area (columns 73 and up) of the source
//     line is carried over to the output line.
static void CopySourceLineEnd(bool idArea) {
  const QmkTxtPosn last = g_run.g_last_src_posn;
  if (last.line == 0 || last.file >= g_run.g_src_reader_count) return;
  QmkSrcFile* reader = &g_run.g_src_readers[last.file];
  VString error;
  if (reader->Posn() != last && reader->SetPosn(last, error)) return;
  // In another line format the line's text area is moved (QmkOutColumn);
  // what lies behind the last copied token is read up to the end of the
  // source's text area.
  const bool mapped = !QmkLayoutIsIdentity();
  const int end = mapped ? QmkSourceLineMap(last.file, last.line).textEnd : g_run.g_right_margin;
  const bool inStep = g_run.g_xpos == QmkOutColumn(last);
  // A line of which nothing is copied yet (the line after a comment line):
  // its sequence area comes with its layout, as the line's own copy would
  // have written it.
  constexpr int kSequenceColumns = 6;
  const bool lineStart = last.column == 0 && g_run.g_xpos == 0 && !mapped && g_run.g_printer->KeepsLineIds() &&
                         QmkLayoutSourceHasSequenceArea() && QmkLayoutOutputHasSequenceArea();
  char rest[256];
  int n = 0;
  int kept = 0;  // up to the last comma or semicolon
  bool separators = true;
  int c = 0;
  while (reader->Posn().line == last.line && reader->Posn().column < end) {
    const bool sequenceArea = lineStart && reader->Posn().column < kSequenceColumns;
    c = reader->Getc();
    if (c < 0 || c == '\n') break;
    if (!sequenceArea)
      separators = separators && (c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\f' || c == 0x1A);
    if (n < static_cast<int>(sizeof rest)) rest[n++] = static_cast<char>(mapped && c == '\t' ? ' ' : c);
    if (c == ',' || c == ';') kept = n;
  }
  if (c < 0)
    while (n > kept && rest[n - 1] == 0x1A) n--;
  const bool dropsLineIds = QmkLayoutSourceHasSequenceArea() && !g_run.g_printer->KeepsLineIds();
  const bool asWritten = idArea || (!mapped && !dropsLineIds);
  if (inStep && separators && n < static_cast<int>(sizeof rest))
    for (int i = 0; i < (asWritten ? n : kept); i++) Putc(static_cast<unsigned char>(rest[i]));
  if (!idArea || c < 0 || c == '\n' || reader->Posn().line != last.line) return;
  while (g_run.g_xpos < g_run.g_right_margin) Putc(' ');
  while ((c = reader->Getc()) >= 0 && c != '\n') Putc(c);
}

void LinePutc(int c) {
  c &= 0xFF;
  if (c == '\n') {
    const QmkPrettyPrinter* p = g_run.g_printer;
    const bool copied = g_run.g_src_reader && g_run.g_last_src_posn.IsSet();
    if (g_run.gen_gen && !p->markConv.IsEmpty()) {
      if (copied) CopySourceLineEnd(false);
      while (g_run.g_xpos < g_run.g_right_margin) Putc(' ');
      RawPuts(p->markConv.c_str());
    } else if (!p->fmt73to80.IsEmpty()) {
      if (copied) CopySourceLineEnd(false);
      while (g_run.g_xpos < g_run.g_right_margin) Putc(' ');
      // The options were checked when the print started: the numbers of the
      // first g_73to80_lines lines fit, and then they start again.
      const int64_t line = (g_run.g_line_no - 1) % g_run.g_73to80_lines;
      std::string text;
      QmkFormat73to80(p->fmt73to80, p->start73to80 + line * p->step73to80, &text);
      RawPuts(text.c_str());
    } else if (copied) {
      // Columns 73-80 of a fixed-format source line go to a fixed-format
      // output line only.
      CopySourceLineEnd(QmkLayoutKeepsIdentificationArea());
    }
    g_run.gen_gen = 0;
    g_run.g_skip_empty_line = 0;
    Putc('\n');
  } else if (!g_run.g_printer->fmt73to80.IsEmpty() && g_run.g_xpos >= g_run.g_right_margin) {
    // The identification area holds the line number: text there is dropped.
  } else {
    Putc(c);
  }
  g_run.g_last_char = static_cast<char>(c);
  g_run.g_last_src_posn.Clear();
}

void LinePuts(const char* text) { LinePutText(text, false); }

void LinePutsToMargin(const char* text) { LinePutText(text, true); }

void GenPadTo(int column, int originState) {
  while (g_run.g_xpos < column) {
    if (g_run.g_xpos == 0) {
      // The indentation may already reach the column: then it is written
      // alone (a blank behind it would pass the column).
      if (GetIndentColumn(g_run.g_xs) >= column) {
        for (int n = GetIndentColumn(g_run.g_xs); n > 0; n--) MarginPutc(' ', 0);
        if (originState == 0) g_run.gen_gen = 1;
        return;
      }
      GenPutc(' ', originState, 0);
      continue;
    }
    const int n = column - g_run.g_xpos;
    GenPutRun(kSpaces, n < kSpaceRun ? n : kSpaceRun, originState, 0);
  }
}

// ---------------------------------------------------------------------------
// Writing

void RawPuts(const char* text) {
  for (const char* p = text; *p; p++) Putc(static_cast<unsigned char>(*p));
}

void Putc(int c) {
  if (std::ostream* os = CurrentStream()) {
    if (c == ' ') {
      HoldBlanks(os, 1);
    } else {
      ReleaseHeldBlanks();
      PutToStream(*os, static_cast<char>(c));
    }
  }
  g_run.g_out_count++;
  if (c == '\n') {
    g_run.g_xpos = 0;
    g_run.g_line_no++;
    g_run.g_line_has_text = false;
    g_run.g_line_registers.clear();
  } else if (c == '\t') {
    g_run.g_xpos = (g_run.g_xpos / 8 + 1) * 8;
  } else {
    g_run.g_xpos++;
    if (c != ' ') g_run.g_line_has_text = true;
  }
}

void SwitchOutputLine(bool hasText) {
  ReleaseHeldBlanks();
  FlushStage();
  g_run.g_line_has_text = hasText;
  g_run.g_line_registers.clear();
}

// ---------------------------------------------------------------------------
// Comment lines

void PrintComment(const VString& text) {
  if (g_run.g_xpos > 0) LinePutc('\n');
  if (text.IsEmpty()) {
    LinePutc('\n');
    return;
  }
  const int format = g_run.g_printer->lineFormat;
  const char* s = text.c_str();
  int indicator = static_cast<unsigned char>(s[0]);
  // In fsc-free a "*" indicator is written as "*>"; every other comment line
  // gets "*>" in front of its indicator (a "/" or "D" line without it would
  // be read as program text); a marker line stays as it is.
  bool writeIndicator = true;
  if (indicator == '\r') {
    s++;
    indicator = static_cast<unsigned char>(*s);
  } else if (format == QMK_LINE_FSC_FREE) {
    if ((indicator & 0x7F) != '#') LinePuts(" *>");
    writeIndicator = (indicator & 0x7F) != '*';
  } else if (format != QMK_LINE_FREE && (indicator & 0x7F) != '#') {
    LinePuts("      ");
  }
  if (*s) {
    if (writeIndicator) LinePutc(indicator & 0x7F);
    LinePutsToMargin(s + 1);
  }
  LinePutc('\n');
}
