// The token-list printer: every token list of a printed tree (the tokens in
// front of a node or of an argument, a node's own tokens) reaches the output
// through SrcPrintText. Comments become comment lines, preserved layout moves
// the output to its source column, and tokens printed from the source have
// their text copied from the source files (SrcCopyTokenText).
#include <sstream>

#include "qmk/message.h"
#include "qmk/print/print_state.h"

namespace {

bool IsSpaceKind(int kind) { return kind == SEP_SPACE || kind == PRESERVED_SPACE; }

// -1, 0, 1 by line and column (the file is not compared).
int CompareInFile(const QmkTxtPosn& a, const QmkTxtPosn& b) {
  if (a.line != b.line) return a.line < b.line ? -1 : 1;
  if (a.column != b.column) return a.column < b.column ? -1 : 1;
  return 0;
}

QmkTxtPosn LineStart(const QmkTxtPosn& p, uint32_t line) { return QmkTxtPosn::Make(line, p.file, 0); }

// A character after which a copied word would continue the word.
bool JoinsWord(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '"' ||
         c == '\'';
}

}  // namespace

int SrcPrintText(const QmkTokenList& list, int fromSource, int* endsLine) {
  int ends = 0;
  int rc = 0;
  const QmkPrettyPrinter* printer = g_printer;
  for (const QmkToken* t : list) {
    const QmkTxtPosn& tb = t->range.begin;
    const QmkTxtPosn& te = t->range.end;
    // 1. Comment lines.
    if (t->kind == CM_PERSISTENT || (t->kind == CM_COMMENT && ((!tb.IsSet() && !te.IsSet()) || !printer->sourcePrint))) {
      if (t->kind == CM_PERSISTENT || printer->printComments) {
        PrintComment(t->text);
        ends = 1;
      }
      continue;
    }
    // 2. What is copied.
    if (t->kind == CM_COMMENT) {
      if (!tb.IsSet() || !te.IsSet()) {
        QmkExpr::AddError(MSG_WARN, "SrcPrintText: token bad beg or end position. Ignored.");
        continue;
      }
    } else if (!fromSource && t->kind != PRESERVED_SPACE && t->kind != PRESERVED_STRING) {
      continue;
    }
    // 3. Where the copy begins.
    QmkTxtPosn b = tb;
    const QmkTxtPosn e = te;
    if (b.file != e.file) {
      if (!IsSpaceKind(t->kind)) {
        std::ostringstream os;
        os << "SrcPrintText: at ";
        QmkTxtPosn::Print(os, b);
        os << " switch files: ";
        t->range.Print(os);
        QmkExpr::AddError(MSG_WARN, VString(os));
        GenPutc(' ', 0, 0);
        break;
      }
      b = (g_last_src_posn.IsSet() && g_last_src_posn.file == e.file) ? g_last_src_posn : LineStart(e, e.line);
      if (b == e) continue;
    } else if (IsSpaceKind(t->kind) && g_xpos > b.column && CompareInFile(e, b) > 0) {
      if (b.line == e.line) {
        // Only the last blank of the run is copied.
        b = g_last_char == ' ' ? e : QmkTxtPosn::Make(e.line, e.file, static_cast<uint16_t>(e.column - 1));
      } else {
        LinePutc('\n');
        b = LineStart(b, b.line + 1);
      }
    }
    // 4. Preserved blanks only move the output.
    if (t->kind == PRESERVED_SPACE) continue;
    // 5. A new line when the output has passed the column or left the line,
    // and when generated text that ends in a word character reaches the
    // column of a word: the two would read as one.
    const bool joins = g_xpos == b.column && !g_last_src_posn.IsSet() && JoinsWord(g_last_char) &&
                       !(t->IsPunctuation() && t->kind != TK_NONNUM_LIT);
    if (g_xpos > b.column || joins ||
        (g_last_src_posn.IsSet() && (g_last_src_posn.line != b.line || g_last_src_posn.file != b.file)))
      LinePutc('\n');
    // 6. A preserved string of a generated node only moves the output to its
    // column; the template writes its text.
    if (t->kind == PRESERVED_STRING && !fromSource) {
      while (g_xpos < b.column) LinePutc(' ');
      continue;
    }
    // 7-12. Copying from the source file.
    if ((rc = SrcCopyTokenText(t, b, e, &ends))) break;
  }
  if (endsLine) *endsLine = ends;
  return rc;
}
