// The source printer ("gen-src"): reproduces the parts of a tree that come
// unchanged from the input by copying their text from the source files, and
// hands over to the print templates for what was built or changed, down to a
// single argument slot.
//
//   SrcPrintable      whether a node is reproduced from the source;
//   SlotPrint         reproduces an operation node slot by slot, in the order
//                     its slots were written;
//   SrcCopyTokenText  copies one token's text from its source file (the
//                     reader of its file, the sequence area, the blanks up to
//                     its column, its characters).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "qmk/message.h"
#include "qmk/parser/slot_posn.h"
#include "qmk/print/print_state.h"
#include "qmk/renamed_word.h"

namespace {

bool IsPresent(const QmkExpr* arg) { return arg && arg->Oper() != NULL_NODE; }

// Entries of a print order whose slots and arguments are fetched ahead.
constexpr int kPrefetchEntries = 16;

// The indicator column of a source line in the fixed formats.
constexpr int kIndicatorColumn = 6;

bool IsDebugIndicator(int c) { return c == 'D' || c == 'd'; }

bool IsSeparatorChar(int c) { return c == ' ' || c == ',' || c == ';' || c == '\t'; }

// Moves the reader to target: 0, or the code of the failure (reported). With
// atEnd given, a file that ends before target sets it instead: a literal or
// an EXEC block that the end of the file cut off, the end of a last line
// without its line feed; what there is has been copied.
int MoveReader(QmkSrcFile* reader, const QmkTxtPosn& target, bool* atEnd = nullptr) {
  VString error;
  const int rc = reader->SetPosn(target, error);
  if (rc && atEnd && reader->IsOpen()) {
    *atEnd = true;
    return 0;
  }
  if (rc) AddPrintError(MSG_SEVERE, error);
  return rc;
}

// The indicator column of the source lines: 0 in the free formats.
int IndicatorColumn() {
  const int format = g_run.g_printer->lineFormat;
  return format == QMK_LINE_FREE || format == QMK_LINE_FSC_FREE ? 0 : kIndicatorColumn;
}

// Writes the source characters from the reader's position up to b when
// they are all blanks, tabs, commas and semicolons, or the character of the
// indicator column (the "D" of a debugging line, the hyphen of a continuation
// line, a character the lexer did not recognise there, such as the "$" of a
// directive of another compiler); false (nothing written) otherwise.
bool CopyLayout(QmkSrcFile* reader, const QmkTxtPosn& b, int indicator) {
  char gap[512];
  int n = 0;
  while (QmkTxtPosn::Compare(reader->Posn(), b) < 0) {
    const int column = reader->Posn().column;
    const int c = reader->Getc();
    if (c < 0 || c == '\n' || n == static_cast<int>(sizeof gap)) return false;
    if (!IsSeparatorChar(c) && !(indicator == kIndicatorColumn && column == indicator)) return false;
    gap[n++] = static_cast<char>(c);
  }
  if (reader->Posn() != b) return false;
  for (int i = 0; i < n; i++) LinePutc(static_cast<unsigned char>(gap[i]));
  return true;
}

// Blanks up to b's column. Where the output stands at a known place of b's
// source line, the source's own characters are written instead when they are
// only layout (CopyLayout):
//   - the output stands where the last copied token ended on b's line: the
//     separators between them are kept (the lexer drops separator commas,
//     and no token covers the gap between an argument and the next slot's
//     first token);
//   - the output line holds no more than b's sequence area: from the
//     indicator column on, so that the "D" of a debugging line and tabs stay;
//   - the output line holds b's sequence area copied up to seqEnd, where a
//     tab in it carried the copy past the indicator column: from there on.
void PadToColumn(QmkSrcFile* reader, const QmkTxtPosn& b, const QmkTxtPosn& seqEnd) {
  const int indicator = IndicatorColumn();
  const QmkTxtPosn last = g_run.g_last_src_posn;
  QmkTxtPosn from;
  if (last.line > 0 && last.file == b.file && last.line == b.line && g_run.g_xpos == last.column) {
    from = last;
  } else if (g_run.g_xpos <= indicator) {
    while (g_run.g_xpos < indicator) LinePutc(' ');
    from = QmkTxtPosn::Make(b.line, b.file, static_cast<uint16_t>(indicator));
  } else if (seqEnd.line > 0 && seqEnd.file == b.file && seqEnd.line == b.line && g_run.g_xpos == seqEnd.column) {
    from = seqEnd;
  }
  if (from.line > 0 && from.column < b.column) {
    VString error;
    if (reader->SetPosn(from, error) == 0 && reader->Posn() == from && CopyLayout(reader, b, indicator)) return;
  }
  while (g_run.g_xpos < b.column) LinePutc(' ');
}

// The piece of root's template that belongs to the entry's slot; 0, or the
// code of the template lookup or of an argument number.
[[gnu::noinline]] int ComputeCGexcerpt(std::string& excerpt, const QmkSlotOrderEntry& entry) {
  excerpt.clear();
  QmkExpr* root = entry.root;
  const QmkCGentry* cg = nullptr;
  if (int rc = FindCGentry(cg, root)) return rc;
  const char* tmpl = cg->tmpl ? cg->tmpl : "";
  if (QmkOperIsList(root->Oper())) {
    // The list's separator in front of every element but the first.
    if (entry.argIx > 0)
      for (const char* p = tmpl; *p; p++)
        if (*p != '@') excerpt += *p;
    excerpt += "$" + std::to_string(entry.argIx + 1);
    return 0;
  }
  for (const char* p = tmpl; *p; p++) {
    if (*p == '\\' && p[1]) {
      p++;
      continue;
    }
    if (*p != '$' || p[1] < '0' || p[1] > '9') continue;
    const bool inBraces = p > tmpl && p[-1] == '{';
    int index = 0;
    if (int rc = GetArgNo(index, p, root->ArgCount(), root)) return rc;
    if (index == entry.argIx) {
      if (inBraces && (p[1] == '?' || p[1] == '=')) {
        for (const char* q = p + 2; *q && *q != '}' && *q != ':'; q++) excerpt += *q;
      } else {
        excerpt = "$" + std::to_string(entry.argIx + 1);
      }
      return 0;
    }
    // A conditional group that begins with another argument is passed over.
    if (inBraces)
      while (p[1] && *p != '}') p++;
  }
  QmkExpr* arg = entry.slot->Arg();
  if (arg && arg->Oper() != SYMBOL_TABLE_ELT_LIST && root->Oper() != DECL_DD_HIDDEN)
    arg->AddPError(MSG_WARN, VFormat("ComputeCGexcerpt: oper %s: printing arg #%d that is not in the table",
                                     QmkOperName(root->Oper()), entry.argIx + 1));
  return 0;
}

// A slot that comes from the source: its argument is printed through its own
// print operation; of the excerpt only the indentation steps count, and the
// line breaks in front of an argument built by a transformation (entries put
// into an empty section start a line of their own, not the header's).
int WalkExcerpt(const std::string& excerpt, const QmkSlotOrderEntry& entry) {
  QmkExpr* arg = entry.slot->Arg();
  const bool built = arg->OriginState() == 0;
  for (const char* p = excerpt.c_str(); *p; p++) {
    switch (*p) {
      case '\\':
        if (p[1]) p++;
        break;
      case '\n':
        if (built && g_run.g_xpos > 0 && g_run.g_last_char != ' ') GenPutc('\n', 0, 0);
        break;
      case '\t': g_run.g_xs++; break;
      case '\b': g_run.g_xs--; break;
      case '$':
        if (p[1] == 'x') {
          p++;
        } else if (p[1] == 'p') {
          p++;
          if (p[1]) p++;
        } else {
          int index = 0;
          if (int rc = GetArgNo(index, p, entry.root->ArgCount(), entry.root)) return rc;
          if (index != entry.argIx) {
            arg->AddPError(MSG_SEVERE, "SourcePrint: Wrong arg_no when accounting for tab and backtab");
            return 44;
          }
          if (int rc = arg->PrettyPrintOper(0, 0)) return rc;
        }
        break;
      default: break;
    }
  }
  return 0;
}

}  // namespace

namespace {

// ComputeSrcPrintable of a node taken from the source whose text does not
// fit the output's line format.
constexpr int kDoesNotFit = 2;

// Whether every token of the list, copied, stays in the output's text area.
bool Fits(const QmkTokenList& list) {
  for (const QmkToken* t = list.First(); t; t = QmkTokenList::Next(t))
    if (!QmkTokenFitsOutput(t)) return false;
  return true;
}

int ComputeSrcPrintable(QmkExpr* node) {
  if (!g_run.CopiesFromSource() || node->OriginState() == 0) return 0;
  if (node->OwnTokens().HasUnplacedToken()) return 0;
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->ArgSlots(i);
    if (slot && slot->headTokens.HasUnplacedToken()) return 0;
  }
  // Text that would pass the right margin, or stand on a line the output
  // format cannot express, is printed from the templates.
  if (g_run.g_src_readers) {
    if (!Fits(node->OwnTokens())) return kDoesNotFit;
    for (int i = 0; i < node->ArgCount(); i++) {
      const QmkArgSlot* slot = node->ArgSlots(i);
      if (slot && !Fits(slot->headTokens)) return kDoesNotFit;
    }
  }
  return 1;
}

// The node asked about last during the running print keeps its answer
// (g_printable_node). A print changes neither the tree nor the options, so
// within one print the answer for a node stays the same: SlotPrint asks
// about each argument it reproduces, and the argument's own print asks again
// right after.
int SrcPrintValue(QmkExpr* node) {
  if (!g_run.g_print_busy) return ComputeSrcPrintable(node);
  if (node != g_run.g_printable_node) {
    g_run.g_printable_value = ComputeSrcPrintable(node);
    g_run.g_printable_node = node;
  }
  return g_run.g_printable_value;
}

}  // namespace

// Without "gen-src" no node is reproduced from the source: the answer needs
// no look at the node.
int SrcPrintable(QmkExpr* node) {
  return g_run.CopiesFromSource() && g_run.g_template_depth == 0 && SrcPrintValue(node) == 1;
}

bool SrcDoesNotFit(QmkExpr* node) {
  return g_run.CopiesFromSource() && g_run.g_template_depth == 0 && SrcPrintValue(node) == kDoesNotFit;
}

void SrcTemplateSubtree(int step) { g_run.g_template_depth += step; }

namespace {

// With copybook files, the clauses a conversion added to an entry (no place
// in the source) go in front of a COPY statement among its clauses, not
// behind it: there they would land in the copybook's file, which then would
// serve no other copy of the copybook. (Only the clauses of an entry, whose
// order is free, not the elements of a list.)
void WriteAddedClausesBeforeCopy(const QmkExpr* node, QmkSlotOrderEntry* order, int count) {
  const int fixed = QmkOperFixedOrderCount(node->Oper());
  if (QmkOperIsList(node->Oper()) || fixed < 0 || fixed >= node->ArgCount()) return;
  int copy = 0;
  while (copy < count && !(IsPresent(order[copy].slot->Arg()) && QmkIsCopyBeginOp(order[copy].slot->Arg()->Oper())))
    copy++;
  if (copy == count) return;
  const auto added = [](const QmkSlotOrderEntry& e) {
    const QmkArgSlot* slot = e.slot;
    return slot->Value() == -1 && IsPresent(slot->Arg()) && slot->Arg()->OriginState() == 0 &&
           !slot->headTokens.PosnRange().begin.IsSet();
  };
  std::stable_partition(order + copy, order + count, added);
}

}  // namespace

bool SrcSlotFromSource(const QmkArgSlot* slot) {
  QmkExpr* arg = slot->Arg();
  return slot->State() != 0 && ((IsPresent(arg) && SrcPrintable(arg)) ||
                                (!slot->headTokens.IsEmpty() && !slot->headTokens.HasUnplacedToken()));
}

int SlotPrint(QmkExprOper* node) {
  QmkSlotOrderEntry* raw = nullptr;
  int count = 0;
  VString error;
  // Printed on its own (its parent was printed from a template), a spread
  // list keeps the order of its elements, which is the order written.
  if (SourcePrintOrderArgs(node, &raw, &count, &error) && !QmkIsSpreadList(node)) node->AddPError(MSG_WARN, error);
  std::unique_ptr<QmkSlotOrderEntry[]> order(raw);
  if (!g_run.g_copy_dir.IsEmpty()) WriteAddedClausesBeforeCopy(node, order.get(), count);
  // The slot records and arguments of the first entries, fetched ahead
  // (PrefetchNode).
  const int ahead = count < kPrefetchEntries ? count : kPrefetchEntries;
  for (int i = 0; i < ahead; i++) __builtin_prefetch(order[i].slot);
  for (int i = 0; i < ahead; i++)
    if (order[i].slot && order[i].slot->Arg()) PrefetchNode(order[i].slot->Arg());
  std::string excerpt;
  for (int i = 0; i < count; i++) {
    const QmkSlotOrderEntry& entry = order[i];
    QmkArgSlot* slot = entry.slot;
    QmkExpr* arg = slot->Arg();
    const int fromSource = SrcSlotFromSource(slot);
    if (int rc = SrcPrintText(slot->headTokens, fromSource, nullptr)) return rc;
    if (!IsPresent(arg)) continue;
    if (int rc = ComputeCGexcerpt(excerpt, entry)) return rc;
    // Not from source: the slot's piece of the template, run on the node
    // whose template it is, with the entry's argument standing for the
    // reference (for an element of a spread list the reference names the
    // list in the parent, or the element in the list).
    auto* root = static_cast<QmkExprOper*>(entry.root);
    int rc = fromSource ? WalkExcerpt(excerpt, entry) : PrettyProcessExcerpt(root, excerpt.c_str(), entry.argIx, arg);
    if (rc) return rc;
  }
  return SrcPrintText(node->OwnTokens(), 1, nullptr);
}

namespace {

// The reader of a position's file, or null (the error reported) when the
// index is beyond the readers.
QmkSrcFile* ReaderOf(const QmkTxtPosn& b) {
  if (b.file >= g_run.g_src_reader_count) {
    AddPrintError(MSG_SEVERE, VFormat("SrcPrintText: bad file_ix %d", b.file));
    return nullptr;
  }
  return &g_run.g_src_readers[b.file];
}

// Writes source characters at their places in the output line, by the maps
// of their source lines (the output's line format differs from the
// source's): the sequence area where the output has one (the source's
// sequence number with gen-line-id-comments, blanks without), the indicator
// in the output's indicator column, the text area moved by the line's shift;
// the identification area of a fixed line is left out. Blanks of layout
// (hold) are written only in front of text that follows on the line, so
// that no output line ends in the blanks of a source line.
class MappedWriter {
public:
  MappedWriter(bool hold, bool spaceToken) : hold_(hold), spaceToken_(spaceToken) {}

  void Line(const QmkTxtPosn& p) { map_ = QmkSourceLineMap(p.file, p.line); }
  // c read at source column column; after: the reader's column behind it.
  void Put(int c, int column, int after) {
    if (c == '\n') {
      held_ = 0;
      passed_ = false;
      LinePutc('\n');
      ends_ = 1;
      return;
    }
    ends_ = 0;
    if (QmkLayoutSourceHasSequenceArea() && column < kIndicatorColumn) {
      if (!QmkLayoutOutputHasSequenceArea()) return;
      Place(g_run.g_printer->KeepsLineIds() ? c : ' ', column);
      return;
    }
    if (column == map_.srcIndicator) {
      if (map_.outIndicator < 0) return;
      int ch = c == '\t' ? ' ' : c;
      if (spaceToken_ && !IsDebugIndicator(ch)) ch = ' ';
      // The fixed formats know a debugging line by an upper-case "D" only.
      if (ch == 'd' && QmkLayoutOutputHasSequenceArea()) ch = 'D';
      Place(ch, map_.outIndicator);
      return;
    }
    if (column < map_.textStart || column >= map_.textEnd) return;
    if (c == '\t') {
      // The columns the tab covers, as blanks.
      for (int k = column; k < after && k < map_.textEnd; k++) Place(' ', k + map_.shift);
      return;
    }
    Place(c, column + map_.shift);
  }
  // The blanks still held, in front of what follows on the line; layout
  // that runs to the right margin ends the line instead (what follows it
  // there is printed from its template).
  void Flush() {
    if (passed_ && hold_) {
      if (g_run.g_xpos > 0) LinePutc('\n');
    } else if (held_ > 0) {
      Blanks();
    }
    held_ = 0;
    passed_ = false;
  }
  int Ends() const { return ends_; }

private:
  void Blanks() {
    if (g_run.g_xpos < heldTo_) {
      while (g_run.g_xpos < heldTo_) LinePutc(' ');
    } else if (g_run.g_xpos > 0 && g_run.g_last_char != ' ') {
      LinePutc(' ');
    }
  }
  void Place(int c, int column) {
    if (c == ' ' || c == 0) {
      if (column >= g_run.g_right_margin) {
        passed_ = true;
        return;
      }
      if (hold_) {
        held_++;
        heldTo_ = column + 1;
        return;
      }
      if (g_run.g_xpos <= column)
        while (g_run.g_xpos <= column) LinePutc(' ');
      else if (g_run.g_last_char != ' ')
        LinePutc(' ');
      return;
    }
    if (held_ > 0 && g_run.g_xpos >= column) Blanks();
    held_ = 0;
    passed_ = false;
    while (g_run.g_xpos < column) LinePutc(' ');
    LinePutc(c);
  }

  const bool hold_;
  const bool spaceToken_;
  QmkLineMap map_;
  int held_ = 0;
  int heldTo_ = 0;
  bool passed_ = false;  // blanks of this line lay at or beyond the right margin
  int ends_ = 0;
};

// Copies the source characters from the reader's position up to e, or to
// the end of the file, through the writer.
int CopyMapped(QmkSrcFile* reader, const QmkTxtPosn& e, MappedWriter& w, int* endsLine) {
  w.Line(reader->Posn());
  while (QmkTxtPosn::Compare(reader->Posn(), e) < 0) {
    const QmkTxtPosn at = reader->Posn();
    const int c = reader->Getc();
    if (c < 0) break;  // the file ends inside the token: its text is what there is
    w.Put(c, at.column, reader->Posn().column);
    if (c == '\n') w.Line(reader->Posn());
    *endsLine = w.Ends();
  }
  return 0;
}

// Whether the source characters from the reader's position up to b are
// layout only: blanks, tabs, commas and semicolons, the "D" of a debugging
// line in the indicator column, and the sequence area.
bool LayoutOnly(QmkSrcFile* reader, const QmkTxtPosn& b) {
  const QmkLineMap m = QmkSourceLineMap(b.file, b.line);
  while (QmkTxtPosn::Compare(reader->Posn(), b) < 0) {
    const int column = reader->Posn().column;
    const int c = reader->Getc();
    if (c < 0 || c == '\n') return false;
    if (QmkLayoutSourceHasSequenceArea() && column < 6) continue;
    if (!IsSeparatorChar(c) && !(column == m.srcIndicator && IsDebugIndicator(c))) return false;
  }
  return reader->Posn() == b;
}

// PadToColumn for a layout: the output goes to b's output column; from the
// place where the output stands in b's source line (the end of the last
// copied token, or the line's indicator) the source's own layout is written.
void PadToOutColumn(QmkSrcFile* reader, const QmkTxtPosn& b) {
  const int target = QmkOutColumn(b);
  const QmkLineMap m = QmkSourceLineMap(b.file, b.line);
  const QmkTxtPosn last = g_run.g_last_src_posn;
  QmkTxtPosn from;
  if (last.line > 0 && last.file == b.file && last.line == b.line && g_run.g_xpos == QmkOutColumn(last))
    from = last;
  else if (m.srcIndicator >= 0 && m.outIndicator >= 0 && m.srcIndicator < b.column && g_run.g_xpos <= m.outIndicator)
    from = QmkTxtPosn::Make(b.line, b.file, static_cast<uint16_t>(m.srcIndicator));
  if (from.line > 0 && from.column < b.column) {
    VString error;
    if (reader->SetPosn(from, error) == 0 && reader->Posn() == from && LayoutOnly(reader, b) &&
        reader->SetPosn(from, error) == 0) {
      MappedWriter w(true, true);
      int ends = 0;
      CopyMapped(reader, b, w, &ends);
      w.Flush();
    }
  }
  while (g_run.g_xpos < target) LinePutc(' ');
}

// The six sequence-number columns of b's line, copied (a tab as blanks with
// tabsAsBlanks). A file that ends first sets atEnd: there is nothing more to
// copy.
int CopySequenceArea(QmkSrcFile* reader, const QmkTxtPosn& b, bool tabsAsBlanks, int* endsLine, bool* atEnd) {
  if (int rc = MoveReader(reader, QmkTxtPosn::Make(b.line, b.file, 0), atEnd)) return rc;
  if (*atEnd) return 0;
  while (reader->Posn().column < kIndicatorColumn) {
    const int c = reader->Getc();
    if (c < 0) {
      *atEnd = true;
      return 0;
    }
    if (c == '\n') {
      AddPrintError(MSG_SEVERE, "SrcPrintText: NewLine or EOF at line number area");
      return 47;
    }
    LinePutc(c == '\t' && tabsAsBlanks ? ' ' : c);
    *endsLine = 0;
  }
  return 0;
}

// Step 10 for a word that a renaming gave a new text: its text is written
// in place of what stood in the source, and the next copy goes on behind it.
bool WriteRenamedWord(const QmkToken* token, const QmkTxtPosn& e, int* endsLine) {
  if (!QmkIsRenamedRefusedWord(token)) return false;
  for (unsigned i = 0; i < token->text.length; i++) LinePutc(static_cast<unsigned char>(token->text.text[i]));
  *endsLine = 0;
  g_run.g_last_src_posn = e;
  return true;
}

// Steps 8 to 11 of the copy where the output's line format is not the
// source's.
int CopyTokenMapped(const QmkToken* token, QmkSrcFile* reader, const QmkTxtPosn& b, const QmkTxtPosn& e,
                    int* endsLine) {
  // 8. The sequence area of b's line, where both formats have one.
  if (g_run.g_xpos == 0 && g_run.g_printer->KeepsLineIds() && QmkLayoutSourceHasSequenceArea() &&
      QmkLayoutOutputHasSequenceArea() && b.column >= kIndicatorColumn) {
    bool atEnd = false;
    if (int rc = CopySequenceArea(reader, b, true, endsLine, &atEnd)) return rc;
    if (atEnd) return 0;
  }
  // 9. Up to b's output column (none at or beyond the right margin: what
  // stood there in the source is printed from the templates).
  // An empty token (the end of a file) takes no place.
  if (g_run.g_xpos < QmkOutColumn(b) && QmkOutColumn(b) < g_run.g_right_margin && b != e) PadToOutColumn(reader, b);
  // 10. The token's text.
  if (WriteRenamedWord(token, e, endsLine)) return 0;
  bool atEnd = false;
  if (int rc = MoveReader(reader, b, &atEnd)) return rc;
  if (atEnd) return 0;
  g_run.g_last_src_posn.Clear();
  if (!e.IsSet()) return 0;
  const bool space = token->kind == SEP_SPACE && !token->replaced;
  MappedWriter w(space || token->kind == CM_COMMENT, space);
  if (int rc = CopyMapped(reader, e, w, endsLine)) return rc;
  w.Flush();
  return 0;
}

}  // namespace

int SrcCopyTokenText(const QmkToken* token, const QmkTxtPosn& b, const QmkTxtPosn& e, int* endsLine) {
  // 7. The reader of b's file.
  QmkSrcFile* reader = ReaderOf(b);
  if (!reader) return 48;
  g_run.g_src_reader = reader;
  if (!QmkLayoutIsIdentity()) {
    if (int rc = CopyTokenMapped(token, reader, b, e, endsLine)) return rc;
    if (token->kind != SEP_EOF) g_run.g_last_src_posn = e;
    return 0;
  }
  // 8. The sequence area of b's line (the free formats have none).
  const bool sequenceArea = IndicatorColumn() == kIndicatorColumn;
  bool atEnd = false;
  QmkTxtPosn seqEnd;
  if (sequenceArea && g_run.g_printer->KeepsLineIds() && g_run.g_xpos == 0 && b.column >= kIndicatorColumn) {
    if (int rc = CopySequenceArea(reader, b, false, endsLine, &atEnd)) return rc;
    if (atEnd) return 0;
    seqEnd = reader->Posn();
  }
  // 9. Up to b's column (in a fixed-format line also to the identification
  // area; in the longer lines of the other formats not to text beyond the
  // right margin, which is printed from the templates).
  if (g_run.g_xpos < b.column &&
      (b.column < g_run.g_right_margin || g_run.g_printer->SourceLineFormat() == QMK_LINE_FIXED))
    PadToColumn(reader, b, seqEnd);
  // 10. The token's text.
  if (WriteRenamedWord(token, e, endsLine)) return 0;
  if (int rc = MoveReader(reader, b, &atEnd)) return rc;
  if (atEnd) return 0;
  // 11. The characters up to e. No last copied position while they are
  // written: a line end inside the text is followed by the rest of the text
  // itself (columns 73-80 included), not by a copy of the identification area.
  g_run.g_last_src_posn.Clear();
  if (e.IsSet()) {
    const bool space = token->kind == SEP_SPACE && !token->replaced;
    // Without the line identification, text that runs over a line end
    // leaves out the source's sequence area (blanks instead) and its
    // columns 73 and up, as every other output line does.
    // In layout and comments blanks are then held back until text follows
    // on the line, so that no line ends in the blanks that stood before the
    // dropped columns (in a continued literal they are part of its value).
    const bool dropLineIds = sequenceArea && !g_run.g_printer->KeepsLineIds();
    const bool holdBlanks = dropLineIds && (space || token->kind == CM_COMMENT);
    int heldBlanks = 0;
    while (QmkTxtPosn::Compare(reader->Posn(), e) < 0) {
      const int column = reader->Posn().column;
      int c = reader->Getc();
      if (c < 0) break;  // the file ends inside the token: its text is what there is
      if (dropLineIds && c != '\n') {
        if (column >= g_run.g_right_margin) continue;
        if (column < kIndicatorColumn) c = ' ';
      }
      // A space token that runs into the next line writes a blank into its
      // indicator column (in the fixed formats): it stands for a separator,
      // which a hyphen there would make the continuation of the word in front.
      // A tab and the line's own indicator character otherwise stay: the "D"
      // of a debugging line, a character the lexer did not recognise there
      // (the "$" of a directive of another compiler, in the text the parse
      // refused).
      if (space && sequenceArea && g_run.g_xpos + heldBlanks == kIndicatorColumn && c != '\n' && c != '\t' &&
          !IsDebugIndicator(c) && (column != kIndicatorColumn || c == '-'))
        c = ' ';
      if (holdBlanks) {
        if (c == ' ') {
          heldBlanks++;
          continue;
        }
        if (c == '\n') heldBlanks = 0;
        for (; heldBlanks > 0; heldBlanks--) LinePutc(' ');
      }
      LinePutc(c);
      *endsLine = c == '\n' ? 1 : 0;
    }
    // Blanks in front of the next text on the line.
    if (heldBlanks > 0) *endsLine = 0;
    for (; heldBlanks > 0; heldBlanks--) LinePutc(' ');
  }
  // 12. Where the next copy goes on from; the end of the input is no place.
  if (token->kind != SEP_EOF) g_run.g_last_src_posn = e;
  return 0;
}

namespace {

// The comment indicators of a comment line as its text starts: the top bit
// marks an indicator that stood in column 0 of a fixed-format line.
bool IsCommentIndicator(int c) { return c == '*' || c == '/' || IsDebugIndicator(c); }

// Writes text as comment lines of the output format after the indicator,
// each up to the right margin (a text too long for one line goes on in a
// comment line of its own). from: the output column of the text.
void CommentLines(int indicator, const char* text, int from) {
  const int format = g_run.g_printer->lineFormat;
  for (;;) {
    if (format == QMK_LINE_FSC_FREE) {
      LinePuts(" *>");
      if (indicator != '*') LinePutc(indicator);
    } else {
      while (g_run.g_xpos < from - 1) LinePutc(' ');
      LinePutc(indicator == 'd' && format != QMK_LINE_FREE ? 'D' : indicator);
      // A debugging line of the free format has a blank behind its "D".
      if (format == QMK_LINE_FREE && IsDebugIndicator(indicator) && *text && *text != ' ') LinePutc(' ');
    }
    while (*text && g_run.g_xpos < g_run.g_right_margin) LinePutc(static_cast<unsigned char>(*text++));
    if (!*text) break;
    LinePutc('\n');
  }
  LinePutc('\n');
}

}  // namespace

int SrcWriteCommentLine(const QmkToken* token, int* endsLine) {
  const QmkTxtPosn b = token->range.begin;
  QmkSrcFile* reader = ReaderOf(b);
  if (!reader) return 48;
  g_run.g_src_reader = reader;
  // The line is written whole: no line end of it copies the rest of another
  // source line (LinePutc, while a last copied position is set).
  g_run.g_last_src_posn.Clear();
  const QmkLineMap m = QmkSourceLineMap(b.file, b.line);
  const char* text = token->text.c_str();
  const int first = static_cast<unsigned char>(text[0]);
  const int indicator = first & 0x7F;
  const int column = first & 0x80 ? 0 : m.srcIndicator;
  const char* bytes = "";
  int n = 0;
  reader->LineBytes(b.line, &bytes, &n);
  // A line that the lexer made a comment although it holds no comment
  // indicator (a comment entry, a listing directive) keeps its text where
  // the line format puts text.
  bool indicated = false;
  if (IsCommentIndicator(indicator) && column >= 0) {
    int c = 0;
    for (int i = 0; i < n && !indicated; i++) {
      const unsigned char ch = static_cast<unsigned char>(bytes[i]);
      if (ch == '\r') continue;
      if (c == column) indicated = ch == indicator;
      c = ch == '\t' ? (c / 8 + 1) * 8 : c + 1;
      if (c > column) break;
    }
  }
  if (text[0] == '#' || !*text || !indicated) {
    if (text[0] == '#') {
      // A marker line stands in column 0 in every format.
      LinePuts(text);
      LinePutc('\n');
      *endsLine = 1;
      return 0;
    }
    // As code text, with its sequence area. Nothing follows on its line: the
    // blanks still held at the end are those of a last line without its line
    // feed, left out as the trailing blanks of every copied line are, and
    // the line is ended all the same (a blank line stays a line).
    if (int rc = MoveReader(reader, b)) return rc;
    MappedWriter w(true, true);
    int ends = 0;
    const int lines = g_run.g_line_no;
    if (int rc = CopyMapped(reader, token->range.end, w, &ends)) return rc;
    if (g_run.g_xpos > 0 || g_run.g_line_no == lines) LinePutc('\n');
    *endsLine = 1;
    return 0;
  }
  // The sequence area, where both formats have one.
  if (g_run.g_printer->KeepsLineIds() && QmkLayoutSourceHasSequenceArea() && QmkLayoutOutputHasSequenceArea()) {
    for (int c = 0; c < kIndicatorColumn; c++) {
      const int ch = QmkLineCharAt(bytes, n, c);
      LinePutc(ch < 0 ? ' ' : ch);
    }
  }
  const int format = g_run.g_printer->lineFormat;
  CommentLines(indicator, text + 1, format == QMK_LINE_FREE || format == QMK_LINE_FSC_FREE ? 1 : kIndicatorColumn + 1);
  *endsLine = 1;
  return 0;
}

bool SrcIsLayoutOnly(const QmkTxtPosn& b, const QmkTxtPosn& e) {
  if (b.file != e.file || b.file >= g_run.g_src_reader_count) return true;
  QmkSrcFile* reader = &g_run.g_src_readers[b.file];
  if (!reader->IsOpen()) {
    VString error;
    if (reader->SetPosn(b, error)) return true;
  }
  const bool sequenceArea = QmkLayoutSourceHasSequenceArea();
  for (uint32_t line = b.line; line <= e.line; line++) {
    const char* bytes = "";
    int n = 0;
    if (!reader->LineBytes(line, &bytes, &n)) return true;
    const int from = line == b.line ? b.column : 0;
    const int to = line == e.line ? e.column : 1 << 30;
    // Most lines have neither tabs nor carriage returns in front of the
    // stretch: its columns are its bytes, and the scan starts there.
    const int prefix = from < n ? from : n;
    const bool plain = !std::memchr(bytes, '\t', static_cast<size_t>(prefix)) &&
                       !std::memchr(bytes, '\r', static_cast<size_t>(prefix));
    int c = plain ? prefix : 0;
    int i = c;
    // Blanks alone need no map of the line.
    const int last = to < n ? to : n;
    if (plain) {
      while (i < last && bytes[i] == ' ') i++;
      if (i == last) continue;
      c = i;
    }
    const QmkLineMap m = QmkSourceLineMap(b.file, line);
    for (; i < n; i++) {
      const unsigned char ch = static_cast<unsigned char>(bytes[i]);
      if (ch == '\r') continue;
      const int column = c;
      c = ch == '\t' ? (c / 8 + 1) * 8 : c + 1;
      if (column >= to) break;
      if (column < from || IsSeparatorChar(ch) || ch == 0 || ch == 0x1A) continue;
      if ((sequenceArea && column < kIndicatorColumn) || column == m.srcIndicator || column >= m.textEnd) continue;
      return false;
    }
  }
  return true;
}
