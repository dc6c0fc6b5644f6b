// Source lines laid out in the output's line format. The source printer
// copies unchanged text character by character; where the output's line
// format differs from the source's, every copied source line is placed on
// its output line by the columns of the output format: the sequence area
// only where the output has one, the indicator in the output's indicator
// column, the text area moved by one shift per line. A line of the same
// format is copied as it stands.
//
// The shift of a line keeps what a column means: text that a free-format
// line starts in its first columns lands in area A of a fixed-format line,
// and a name or number that would land in area A of the procedure division
// (where it would be read as a paragraph name) moves to area B; a fixed line
// written in free format keeps its first text character off the indicator
// column where that character would be read as an indicator.
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/name_nodes.h"
#include "qmk/parser/lexer.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/print/print_state.h"
#include "qmk/refused_text.h"

namespace {

// The column rules of the line formats (columns from 0).
constexpr int kSequenceEnd = 6;     // the sequence area is columns 0-5
constexpr int kFixedIndicator = 6;  // indicator column of the fixed formats
constexpr int kAreaA = 7;
constexpr int kAreaB = 11;
constexpr int kNoEnd = 1 << 30;

using Layout = QmkPrintRun::Layout;
using LayoutKind = Layout::Kind;
using enum Layout::Kind;

// The source formats read with the fixed column rules (sequence area,
// indicator in column 6, text from column 7) and the output formats that
// have them.
LayoutKind SourceKind(int format) { return format == QMK_LINE_FREE ? kFree : kFixedLike; }
LayoutKind OutputKind(int format) {
  return format == QMK_LINE_FREE ? kFree : format == QMK_LINE_FSC_FREE ? kFscFree : kFixedLike;
}
int Normal(int format) { return format == QMK_GEN_LINE_NA ? QMK_LINE_FIXED : format; }

uint64_t LineKey(uint32_t file, uint32_t line) { return (uint64_t(file) << 32) | line; }

}  // namespace

int QmkLineCharAt(const char* text, int n, int column) {
  int c = 0;
  for (int i = 0; i < n; i++) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\r') continue;
    const int next = ch == '\t' ? (c / 8 + 1) * 8 : c + 1;
    if (column < next) return ch == '\t' || ch == 0 ? ' ' : ch;
    c = next;
  }
  return -1;
}

namespace {

// The column after the last character of a line that is not a blank.
int LastColumn(const char* text, int n) {
  int c = 0;
  int last = 0;
  for (int i = 0; i < n; i++) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\r') continue;
    c = ch == '\t' ? (c / 8 + 1) * 8 : c + 1;
    if (ch != ' ' && ch != '\t' && ch != 0 && ch != 0x1A) last = c;
  }
  return last;
}

QmkSrcFile* OpenReader(uint32_t file) {
  if (static_cast<int>(file) >= g_run.g_src_reader_count) return nullptr;
  QmkSrcFile* reader = &g_run.g_src_readers[file];
  if (!reader->IsOpen()) {
    VString error;
    if (reader->SetPosn(QmkTxtPosn::Make(1, static_cast<uint16_t>(file), 0), error)) return nullptr;
  }
  return reader;
}

bool IsDebugChar(int c) { return c == 'D' || c == 'd'; }

// A character that a free-format line cannot start with when it is text:
// it would be read as an indicator or a marker.
bool StartsFreeIndicator(int c, int next) {
  return c == '*' || c == '/' || c == '-' || c == '#' || (IsDebugChar(c) && (next == ' ' || next < 0));
}

QmkLineMap ComputeLineMap(uint32_t file, uint32_t line) {
  const Layout& l = g_run.g_layout;
  QmkLineMap m;
  m.textEnd = l.srcFormat == QMK_LINE_FIXED ? QmkLexer::kFixedLineLength : kNoEnd;
  const char* text = "";
  int n = 0;
  if (QmkSrcFile* reader = OpenReader(file)) reader->LineBytes(line, &text, &n);
  auto at = [&](int column) { return QmkLineCharAt(text, n, column); };

  if (l.src == kFree) {
    const int c0 = at(0);
    const bool indicatorLine = c0 == '-' || c0 == '*' || c0 == '/' || (IsDebugChar(c0) && at(1) == ' ');
    if (indicatorLine) {
      m.srcIndicator = 0;
      m.indicator = c0;
      m.textStart = 1;
      m.outIndicator = l.identity || l.out == kFree ? 0 : l.out == kFixedLike ? kFixedIndicator : -1;
      m.shift = l.out == kFixedLike ? kFixedIndicator : 0;
      return m;
    }
    m.textStart = 0;
    m.shift = l.identity || l.out == kFree ? 0 : l.out == kFixedLike ? kAreaA : 1;
  } else {
    m.textStart = kAreaA;
    const int indicator = at(kFixedIndicator);
    const bool blank = indicator == ' ' || indicator < 0;
    m.indicator = blank ? ' ' : indicator;
    if (l.identity || l.out == kFixedLike) {
      m.srcIndicator = kFixedIndicator;
      m.outIndicator = kFixedIndicator;
      m.shift = 0;
    } else if (!blank) {
      // An indicator line in a free format: the indicator in column 0 (none
      // in fsc-free), the text from column 1; a debugging line keeps a blank
      // behind its "D".
      m.srcIndicator = kFixedIndicator;
      m.outIndicator = l.out == kFree ? 0 : -1;
      m.shift = l.out == kFree && IsDebugChar(indicator) ? -5 : -6;
      return m;
    } else {
      // A code line: in free format its text from column 0, unless its first
      // character would read as an indicator there; in fsc-free from column 1.
      m.shift = l.out == kFree && !StartsFreeIndicator(at(kAreaA), at(kAreaA + 1)) ? -kAreaA : -6;
    }
  }
  // A code line whose first word has its place fixed by what it is.
  if (!l.identity && !l.shifts.empty()) {
    const auto it = l.shifts.find(LineKey(file, line));
    if (it != l.shifts.end()) m.shift = it->second;
  }
  return m;
}

// The words that begin a comment entry of the identification division; a
// comment entry ends at a line whose first word stands before column 11.
const char* const kEntryHeaders[] = {"AUTHOR.", "DATE", "DATE-COMPILED.", "DATE-WRITTEN.", "INSTALLATION.",
                                     "REMARKS.", "SECURITY.", nullptr};
constexpr int kEntryEnd = 11;

// The first word of a source line from column from: its column (-1 none)
// and whether it begins a comment entry.
int FirstWord(const char* text, int n, int from, int end, bool* header) {
  int column = from;
  while (column < end && QmkLineCharAt(text, n, column) == ' ') column++;
  if (column >= end || QmkLineCharAt(text, n, column) < 0) return -1;
  std::string word;
  for (int c = column; QmkLineCharAt(text, n, c) > ' '; c++) word += static_cast<char>(std::toupper(QmkLineCharAt(text, n, c)));
  *header = false;
  for (const char* const* h = kEntryHeaders; *h; h++) *header = *header || word == *h;
  return column;
}

// Where a line's first token has to go.
enum FirstTokenClass { kNeutral, kMustBeAreaA, kMustBeAreaB };
struct FirstToken {
  int column;
  FirstTokenClass what;
};

struct FirstTokenWalk {
  std::unordered_map<uint64_t, FirstToken> lines;
  std::vector<uint64_t> comments;  // the comment lines that hold text

  void Note(const QmkToken* t, const QmkExpr* owner, bool inProcedure) {
    const int k = t->kind;
    if (k == CM_COMMENT && !t->text.IsEmpty() && QmkIsFullLineComment(t))
      comments.push_back(LineKey(t->range.begin.file, t->range.begin.line));
    if (k == SEP_SPACE || k == PRESERVED_SPACE || k == CM_COMMENT || k == CM_PERSISTENT || k == SEP_EOF) return;
    const QmkTxtPosn& b = t->range.begin;
    if (!b.IsSet() || b.IsInfinite()) return;
    FirstTokenClass what = kNeutral;
    const bool procName = owner && owner->Oper() == NAMED_OBJ_DEF &&
                          (static_cast<const QmkNamedObjDef*>(owner)->category == QMK_CAT_PARA_NAME ||
                           static_cast<const QmkNamedObjDef*>(owner)->category == QMK_CAT_SECTION_NAME);
    if (procName || QmkIsAreaAKeyword(k))
      what = kMustBeAreaA;
    else if (inProcedure && (k == TK_USER_DEFD_WORD || k == TK_INT_NUM_LIT || k == TK_AREA_A_NAME))
      what = kMustBeAreaB;
    const uint64_t key = LineKey(b.file, b.line);
    const auto it = lines.find(key);
    if (it == lines.end())
      lines.emplace(key, FirstToken{b.column, what});
    else if (b.column < it->second.column)
      it->second = FirstToken{b.column, what};
  }
  void Walk(const QmkExpr* node, bool inProcedure) {
    if (!node || node->Oper() == SYMBOL_TABLE_ELT_LIST) return;
    inProcedure = inProcedure || node->Oper() == DIVISION_PROCEDURE;
    for (int i = 0; i < node->ArgCount(); i++) {
      const QmkArgSlot* slot = node->SlotInRange(i);
      if (!slot) continue;
      for (const QmkToken* t = slot->headTokens.First(); t; t = QmkTokenList::Next(t)) Note(t, node, inProcedure);
      Walk(slot->Arg(), inProcedure);
    }
    for (const QmkToken* t = node->OwnTokens().First(); t; t = QmkTokenList::Next(t)) Note(t, node, inProcedure);
  }
};

// The shifts of the lines whose first word has its place fixed by what it
// is: with a source format without area rules printed in one with them, a
// paragraph name or an area A keyword in area A, another name or number of
// the procedure division in area B; in every change of format, the lines of
// a comment entry (which the lexer makes comment lines) and the line that
// ends it, on the side of column 11 where they stood.
void ComputeShifts(QmkExpr* tree) {
  const Layout& l = g_run.g_layout;
  FirstTokenWalk walk;
  walk.Walk(tree, false);
  std::unordered_map<uint64_t, int> shifts;
  const int areaA = l.out == kFixedLike ? kAreaA : 1;
  if (!l.srcColumnRules && l.outColumnRules) {
    for (const auto& [key, first] : walk.lines) {
      const QmkLineMap m = ComputeLineMap(static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key));
      if (m.srcIndicator >= 0 && m.srcIndicator == first.column) continue;
      const int column = first.column + m.shift;
      if (first.what == kMustBeAreaA && column >= kAreaB)
        shifts[key] = kAreaA - first.column;
      else if (first.what == kMustBeAreaB && column < kAreaB)
        shifts[key] = kAreaB - first.column;
    }
  }
  for (const uint64_t key : walk.comments) {
    const uint32_t file = static_cast<uint32_t>(key >> 32);
    const uint32_t line = static_cast<uint32_t>(key);
    const char* text = "";
    int n = 0;
    if (QmkSrcFile* reader = OpenReader(file)) reader->LineBytes(line, &text, &n);
    const QmkLineMap m = ComputeLineMap(file, line);
    // A comment line with its indicator, or a marker line, is written as a
    // comment line of the output.
    const int start = l.src == kFree ? 0 : kFixedIndicator;
    const int indicator = QmkLineCharAt(text, n, start);
    if (indicator == '*' || indicator == '/' || IsDebugChar(indicator) || QmkLineCharAt(text, n, 0) == '#' ||
        QmkLineCharAt(text, n, 0) == '*' || QmkLineCharAt(text, n, 0) == '/')
      continue;
    bool header = false;
    const int column = FirstWord(text, n, m.textStart, m.textEnd, &header);
    if (column < 0) continue;
    const int out = column + m.shift;
    int end = LastColumn(text, n);
    if (end > m.textEnd) end = m.textEnd;
    // A continuation of the entry stays behind column 10, and in the text
    // area: as far left as that allows when its text would pass the margin.
    if (header && (out >= kEntryEnd || out < areaA))
      shifts[key] = areaA - column;
    else if (!header && (out < kEntryEnd || end + m.shift > g_run.g_right_margin))
      shifts[key] = kEntryEnd - column;
    // The line that ends the comment entry.
    const auto next = walk.lines.find(key + 1);
    if (next == walk.lines.end() || walk.lines.count(key)) continue;
    const QmkLineMap nm = ComputeLineMap(file, line + 1);
    if (next->second.column + nm.shift >= kEntryEnd) shifts[key + 1] = areaA - next->second.column;
  }
  g_run.g_layout.shifts = std::move(shifts);
}

bool IsSpace(int kind) { return kind == SEP_SPACE || kind == PRESERVED_SPACE; }

}  // namespace

void QmkLayoutBegin(QmkExpr* tree) {
  Layout& l = g_run.g_layout;
  l.active = true;
  l.srcFormat = Normal(g_run.g_printer->SourceLineFormat());
  const int out = Normal(g_run.g_printer->lineFormat);
  l.identity = l.srcFormat == out;
  l.src = SourceKind(l.srcFormat);
  l.out = OutputKind(out);
  l.srcColumnRules = l.srcFormat == QMK_LINE_FIXED || l.srcFormat == QMK_LINE_VAR;
  l.outColumnRules = l.out == kFixedLike;
  l.shifts.clear();
  l.maps.clear();
  if (!l.identity && tree) ComputeShifts(tree);
}

bool QmkLayoutIsIdentity() { return !g_run.g_layout.active || g_run.g_layout.identity; }

bool QmkLayoutSourceHasSequenceArea() { return g_run.g_layout.src != kFree; }

bool QmkLayoutOutputHasSequenceArea() { return g_run.g_layout.out == kFixedLike; }

bool QmkLayoutKeepsIdentificationArea() {
  return g_run.g_layout.identity && g_run.g_layout.srcFormat == QMK_LINE_FIXED && g_run.g_printer->KeepsLineIds();
}

QmkLineMap QmkSourceLineMap(uint32_t file, uint32_t line) {
  Layout& l = g_run.g_layout;
  if (!l.active || file >= static_cast<uint32_t>(g_run.g_src_reader_count) || line == 0) {
    QmkLineMap none;
    none.textStart = l.src == kFree ? 0 : kAreaA;
    none.textEnd = kNoEnd;
    none.srcIndicator = none.outIndicator = l.src == kFree ? -1 : kFixedIndicator;
    return none;
  }
  if (l.maps.size() <= file) l.maps.resize(file + 1);
  std::vector<QmkLineMap>& maps = l.maps[file];
  if (maps.size() <= line) {
    QmkLineMap unknown;
    unknown.textEnd = -1;
    maps.resize(line + 64 > maps.size() * 2 ? line + 64 : maps.size() * 2, unknown);
  }
  QmkLineMap& m = maps[line];
  if (m.textEnd < 0) m = ComputeLineMap(file, line);
  return m;
}

int QmkOutColumn(const QmkTxtPosn& p) {
  if (QmkLayoutIsIdentity()) return p.column;
  const QmkLineMap m = QmkSourceLineMap(p.file, p.line);
  if (p.column == m.srcIndicator) return m.outIndicator < 0 ? 0 : m.outIndicator;
  if (p.column < m.textStart) return g_run.g_layout.src == kFree || QmkLayoutOutputHasSequenceArea() ? p.column : 0;
  const int column = p.column + m.shift;
  return column < 0 ? 0 : column;
}

bool QmkIsFullLineComment(const QmkToken* t) {
  const QmkTxtPosnRange& r = t->range;
  return t->kind == CM_COMMENT && r.begin.column == 0 && r.begin.IsSet() && r.end.IsSet() && r.begin.file == r.end.file &&
         ((r.end.line == r.begin.line + 1 && r.end.column == 0) || r.end.line == r.begin.line);
}

bool QmkTokenFitsOutput(const QmkToken* t) {
  if (!g_run.g_layout.active) return true;
  // Fixed format to fixed format: the source text never passes the margin.
  if (g_run.g_layout.identity && g_run.g_layout.srcFormat == QMK_LINE_FIXED) return true;
  if (QmkIsFullLineComment(t)) return true;
  const QmkTxtPosn& b = t->range.begin;
  const QmkTxtPosn& e = t->range.end;
  if (!b.IsSet() || !e.IsSet() || b.IsInfinite() || e.IsInfinite() || b.file != e.file) return true;
  // Layout fits wherever it stands, but for a comma or semicolon in it
  // (which the grammar does not keep): copied past the margin, it would be
  // lost.
  if (IsSpace(t->kind) && !t->replaced) {
    if (b.line == e.line && e.column + QmkSourceLineMap(b.file, b.line).shift <= g_run.g_right_margin) return true;
    for (const QmkSeparatorMark& s : QmkSeparatorsBetween(b, e)) {
      const QmkLineMap m = QmkSourceLineMap(b.file, s.at.line);
      if (s.at.column >= m.textEnd || s.at.column + m.shift >= g_run.g_right_margin) return false;
    }
    return true;
  }
  for (uint32_t line = b.line; line <= e.line; line++) {
    const QmkLineMap m = QmkSourceLineMap(b.file, line);
    // A literal or word continued on this line: the formats end the line
    // before differently (fixed at column 72, the others at the last
    // character), so its value holds other blanks when its lines are moved;
    // its template writes the value itself.
    if (!g_run.g_layout.identity && line > b.line && m.srcIndicator >= 0 && m.indicator == '-') return false;
    // An indicator (a continuation or debugging line) that the output
    // format has no column for.
    if (m.srcIndicator >= 0 && m.outIndicator < 0 && (line > b.line || b.column <= m.srcIndicator)) return false;
    int end;
    if (line == e.line) {
      end = e.column;
    } else {
      const char* text = "";
      int n = 0;
      if (QmkSrcFile* reader = OpenReader(b.file)) reader->LineBytes(line, &text, &n);
      end = LastColumn(text, n);
    }
    if (end > m.textEnd) end = m.textEnd;
    const int from = line == b.line ? b.column : m.textStart;
    if (end > from && end > m.textStart && end + m.shift > g_run.g_right_margin) return false;
  }
  return true;
}
