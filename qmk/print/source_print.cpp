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
#include <memory>
#include <string>

#include "qmk/message.h"
#include "qmk/parser/slot_posn.h"
#include "qmk/print/print_state.h"

namespace {

bool IsPresent(const QmkExpr* arg) { return arg && arg->Oper() != NULL_NODE; }

// Entries of a print order whose slots and arguments are fetched ahead.
constexpr int kPrefetchEntries = 16;

// The indicator column of a source line in the fixed formats.
constexpr int kIndicatorColumn = 6;

bool IsDebugIndicator(int c) { return c == 'D' || c == 'd'; }

bool IsSeparatorChar(int c) { return c == ' ' || c == ',' || c == ';' || c == '\t'; }

// A list whose parent spreads its elements among the parent's own clauses
// (a list in a free-order slot): its slot values are clause numbers of the
// parent, not an order of its own.
bool IsSpreadList(QmkExpr* node) {
  QmkExpr* parent = node->Parent();
  if (!parent || !QmkOperIsList(node->Oper())) return false;
  const int fixed = QmkOperFixedOrderCount(parent->Oper());
  return fixed >= 0 && node->FindMe() >= fixed;
}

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
  const int format = g_printer->lineFormat;
  return format == QMK_LINE_FREE || format == QMK_LINE_FSC_FREE ? 0 : kIndicatorColumn;
}

// Writes the source characters from the reader's position up to b when
// they are all blanks, tabs, commas and semicolons, or the "D" of a
// debugging line in the indicator column; false (nothing written) otherwise.
bool CopyLayout(QmkSrcFile* reader, const QmkTxtPosn& b, int indicator) {
  char gap[512];
  int n = 0;
  while (QmkTxtPosn::Compare(reader->Posn(), b) < 0) {
    const int column = reader->Posn().column;
    const int c = reader->Getc();
    if (c < 0 || n == static_cast<int>(sizeof gap)) return false;
    if (!IsSeparatorChar(c) && !(indicator == kIndicatorColumn && column == indicator && IsDebugIndicator(c)))
      return false;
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
//     indicator column on, so that the "D" of a debugging line and tabs stay.
void PadToColumn(QmkSrcFile* reader, const QmkTxtPosn& b) {
  const int indicator = IndicatorColumn();
  const QmkTxtPosn last = g_last_src_posn;
  QmkTxtPosn from;
  if (last.line > 0 && last.file == b.file && last.line == b.line && g_xpos == last.column) {
    from = last;
  } else if (g_xpos <= indicator) {
    while (g_xpos < indicator) LinePutc(' ');
    from = QmkTxtPosn::Make(b.line, b.file, static_cast<uint16_t>(indicator));
  }
  if (from.line > 0 && from.column < b.column) {
    VString error;
    if (reader->SetPosn(from, error) == 0 && reader->Posn() == from && CopyLayout(reader, b, indicator)) return;
  }
  while (g_xpos < b.column) LinePutc(' ');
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
  QmkExpr* arg = entry.slot->arg;
  if (arg && arg->Oper() != SYMBOL_TABLE_ELT_LIST && root->Oper() != DECL_DD_HIDDEN)
    arg->AddPError(MSG_WARN, VFormat("ComputeCGexcerpt: oper %s: printing arg #%d that is not in the table",
                                     QmkOperName(root->Oper()), entry.argIx + 1));
  return 0;
}

// A slot that comes from the source: its argument is printed through its own
// print operation; of the excerpt only the indentation steps count.
int WalkExcerpt(const std::string& excerpt, const QmkSlotOrderEntry& entry) {
  QmkExpr* arg = entry.slot->arg;
  for (const char* p = excerpt.c_str(); *p; p++) {
    switch (*p) {
      case '\\':
        if (p[1]) p++;
        break;
      case '\t': g_xs++; break;
      case '\b': g_xs--; break;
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

int ComputeSrcPrintable(QmkExpr* node) {
  if (!g_printer || !g_printer->sourcePrint || node->OriginState() == 0) return 0;
  if (node->OwnTokens().HasUnplacedToken()) return 0;
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->ArgSlots(i);
    if (slot && slot->headTokens.HasUnplacedToken()) return 0;
  }
  return 1;
}

// The node asked about last during the running print and the answer. A print
// changes neither the tree nor the options, so within one print the answer for a node stays the same:
// SlotPrint asks about each argument it reproduces, and the argument's own
// print asks again right after.
const QmkExpr* g_printable_node = nullptr;
int g_printable_value = 0;

}  // namespace

void SrcPrintableForget() { g_printable_node = nullptr; }

int SrcPrintable(QmkExpr* node) {
  if (!g_print_busy) return ComputeSrcPrintable(node);
  if (node != g_printable_node) {
    g_printable_value = ComputeSrcPrintable(node);
    g_printable_node = node;
  }
  return g_printable_value;
}

int SlotPrint(QmkExprOper* node) {
  QmkSlotOrderEntry* raw = nullptr;
  int count = 0;
  VString error;
  // Printed on its own (its parent was printed from a template), a spread
  // list keeps the order of its elements, which is the order written.
  if (SourcePrintOrderArgs(node, &raw, &count, &error) && !IsSpreadList(node)) node->AddPError(MSG_WARN, error);
  std::unique_ptr<QmkSlotOrderEntry[]> order(raw);
  // The slot records and arguments of the first entries, fetched ahead
  // (PrefetchNode).
  const int ahead = count < kPrefetchEntries ? count : kPrefetchEntries;
  for (int i = 0; i < ahead; i++) __builtin_prefetch(order[i].slot);
  for (int i = 0; i < ahead; i++)
    if (order[i].slot && order[i].slot->arg) PrefetchNode(order[i].slot->arg);
  std::string excerpt;
  for (int i = 0; i < count; i++) {
    const QmkSlotOrderEntry& entry = order[i];
    QmkArgSlot* slot = entry.slot;
    QmkExpr* arg = slot->arg;
    const int fromSource =
        slot->state != 0 && ((IsPresent(arg) && SrcPrintable(arg)) ||
                             (!slot->headTokens.IsEmpty() && !slot->headTokens.HasUnplacedToken()));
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

int SrcCopyTokenText(const QmkToken* token, const QmkTxtPosn& b, const QmkTxtPosn& e, int* endsLine) {
  // 7. The reader of b's file.
  if (b.file >= g_src_reader_count) {
    AddPrintError(MSG_SEVERE, VFormat("SrcPrintText: bad file_ix %d", b.file));
    return 48;
  }
  QmkSrcFile* reader = &g_src_readers[b.file];
  g_src_reader = reader;
  // 8. The sequence area of b's line (the free formats have none).
  const bool sequenceArea = IndicatorColumn() == kIndicatorColumn;
  bool atEnd = false;
  if (sequenceArea && g_printer->lineIdComments && g_xpos == 0 && b.column >= kIndicatorColumn) {
    if (int rc = MoveReader(reader, QmkTxtPosn::Make(b.line, b.file, 0), &atEnd)) return rc;
    if (atEnd) return 0;
    while (reader->Posn().column < kIndicatorColumn) {
      const int c = reader->Getc();
      if (c < 0) return 0;  // the file ends here: there is nothing more to copy
      if (c == '\n') {
        AddPrintError(MSG_SEVERE, "SrcPrintText: NewLine or EOF at line number area");
        return 47;
      }
      LinePutc(c);
      *endsLine = 0;
    }
  }
  // 9. Up to b's column.
  if (g_xpos < b.column) PadToColumn(reader, b);
  // 10. The token's text.
  if (int rc = MoveReader(reader, b, &atEnd)) return rc;
  if (atEnd) return 0;
  // 11. The characters up to e. No last copied position while they are
  // written: a line end inside the text is followed by the rest of the text
  // itself (columns 73-80 included), not by a copy of the identification area.
  g_last_src_posn.Clear();
  if (e.IsSet()) {
    const bool space = token->kind == SEP_SPACE;
    // Without the line identification, text that runs over a line end
    // leaves out the source's sequence area (blanks instead) and its
    // columns 73 and up, as every other output line does.
    // In layout and comments blanks are then held back until text follows
    // on the line, so that no line ends in the blanks that stood before the
    // dropped columns (in a continued literal they are part of its value).
    const bool dropLineIds = sequenceArea && !g_printer->lineIdComments;
    const bool holdBlanks = dropLineIds && (space || token->kind == CM_COMMENT);
    int heldBlanks = 0;
    while (QmkTxtPosn::Compare(reader->Posn(), e) < 0) {
      const int column = reader->Posn().column;
      int c = reader->Getc();
      if (c < 0) break;  // the file ends inside the token: its text is what there is
      if (dropLineIds && c != '\n') {
        if (column >= g_right_margin) continue;
        if (column < kIndicatorColumn) c = ' ';
      }
      // A space token that runs into the next line writes a blank into its
      // indicator column (in the fixed formats); the "D" of a debugging line
      // and a tab stay.
      if (space && sequenceArea && g_xpos + heldBlanks == kIndicatorColumn && c != '\n' && c != '\t' &&
          !IsDebugIndicator(c))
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
  if (token->kind != SEP_EOF) g_last_src_posn = e;
  return 0;
}
