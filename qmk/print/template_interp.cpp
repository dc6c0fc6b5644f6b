// The print-template interpreter. A template is walked twice per print: the
// measuring pass records the node's print length and the lengths of the
// pieces between its break points; the printing pass writes the text and
// decides each break from those numbers, so no backtracking is needed.
//
// Directives: $N argument N; {$N?text:alt} and {$N=text} (N required)
// conditionals; | & % ! break points; ~ ignore the next break point; \n line
// break; \r no-break template (first) or back to the start level; \t \b one
// level deeper / shallower; \xff drop the next empty line; ^x remember the
// column; $x back to it; $pN tab stop N; [text] tail; @S list template with
// separator S; \\c the character c as text.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "qmk/message.h"
#include "qmk/print/print_state.h"

namespace {

// Argument slots fetched ahead when a run starts.
constexpr int kPrefetchSlots = 16;

bool IsBreakChar(char c) { return c == '|' || c == '&' || c == '%' || c == '!'; }

// A printable character that is no directive: the interpreter writes it as
// it stands.
bool IsPlainText(char c) {
  if (c < 32 || c > 126) return false;
  switch (c) {
    case '|': case '&': case '%': case '!': case '\\': case '$': case '{': case ':': case '}': case '[':
    case '^': case '~':
      return false;
    default:
      return true;
  }
}

// GetArgNo, with the usual one-digit argument number that is in range read
// on the spot.
inline int ArgNo(int& index, const char*& cursor, int argCount, QmkExpr* node) {
  const char d = cursor[1];
  if (d >= '1' && d <= '9' && !(cursor[2] >= '0' && cursor[2] <= '9') && d - '0' <= argCount) {
    index = d - '1';
    cursor++;
    return 0;
  }
  return GetArgNo(index, cursor, argCount, node);
}

// A list template for n elements: the first element at the column where it
// starts, each further one after the separator and aligned under it. Written
// into out (cleared first): "^x$1{$2=S$x$2}{$3=S$x$3}...".
void ExpandListTemplate(std::string& out, const char* separator, int n) {
  out.clear();
  if (n <= 0) return;
  out += "^x$1";
  char num[12];
  for (int k = 2; k <= n; k++) {
    const auto [end, ec] = std::to_chars(num, num + sizeof num, k);
    const std::string_view digits(num, static_cast<size_t>(end - num));
    out += "{$";
    out += digits;
    out += '=';
    out += separator;
    out += "$x$";
    out += digits;
    out += '}';
  }
}

// The expanded list templates of the runs in progress, one per nesting level
// of runs, kept from print to print so that their storage is reused. A deque
// keeps each level's text in place while deeper levels are added.
std::deque<std::string> g_list_templates;
size_t g_run_depth = 0;

// The piece lengths of the measuring runs in progress, one run's pieces above
// those of the run that printed it: a run adds its pieces at the top and
// takes them off when it ends, before the enclosing run adds any more. Kept
// from print to print, so that its storage is reused; a template has as
// many pieces as its text has break points, however long its list.
std::vector<int16_t> g_piece_lengths;

// Counts a run in progress for as long as it lives.
struct RunDepth {
  RunDepth() { g_run_depth++; }
  ~RunDepth() { g_run_depth--; }
  RunDepth(const RunDepth&) = delete;
  RunDepth& operator=(const RunDepth&) = delete;
};

// One run of the interpreter over one template.
class TemplateRun {
public:
  TemplateRun(QmkExprOper* node, int measure, int breakRequested, int printHeadTokens)
      : node_(node),
        measure_(measure),
        breakRequested_(breakRequested),
        wholeTemplate_(printHeadTokens),
        origin_(node->OriginState()),
        pieceBase_(g_piece_lengths.size()) {}
  ~TemplateRun() { g_piece_lengths.resize(pieceBase_); }
  TemplateRun(const TemplateRun&) = delete;
  TemplateRun& operator=(const TemplateRun&) = delete;

  int Run(const char* tmpl);
  // The argument that a reference to argument index stands for (an excerpt
  // printed for one element of a list spread into its parent).
  void OverrideArg(int index, QmkExpr* arg) {
    overrideIx_ = index;
    overrideArg_ = arg;
  }

private:
  // i comes from GetArgNo, which checks it against the count.
  QmkExpr* ArgAt(int i) const { return i == overrideIx_ ? overrideArg_ : node_->ArgInRange(i); }
  int Fail(int code, const VString& text) {
    node_->AddPError(MSG_ERR, text);
    return code;
  }
  bool Printing() const { return !measure_; }
  int ArgCount() const { return node_->ArgCount(); }
  int NextPieceLength() const {
    int next = pieces_ + 1;
    return static_cast<uint32_t>(next) < node_->subdivCount ? node_->subdivLengths[next] : 0;
  }
  // The slot records and argument nodes of the first slots, fetched ahead
  // (PrefetchNode).
  [[gnu::always_inline]] void PrefetchArgs() const {
    const int n = ArgCount() < kPrefetchSlots ? ArgCount() : kPrefetchSlots;
    for (int i = 0; i < n; i++) __builtin_prefetch(node_->SlotInRange(i));
    // The printing pass of a whole template also reads the tokens in front
    // of the arguments.
    const bool tokensRead = Printing() && wholeTemplate_;
    for (int i = 0; i < n; i++) {
      const QmkArgSlot* slot = node_->SlotInRange(i);
      if (!slot) continue;
      if (slot->arg) PrefetchNode(slot->arg);
      if (tokensRead && slot->headTokens.First()) __builtin_prefetch(slot->headTokens.First());
    }
  }
  // Closes the current piece in the measuring pass.
  void ClosePiece();
  void SetMeasuredLength() { node_->SetPrintLength((g_xpos - startCol_) % 1024); }
  void Decide();
  int PrintHeadTokens();
  int PrintOwnComments();
  int AfterArgument(int i);
  int DoArgument(const char*& p);
  int DoConditional(const char*& p);
  int DoDollar(const char*& p);
  int DoBreak(char c);
  int DoTail(const char*& p);
  void PutText(int c);

  QmkExprOper* node_;
  const int measure_;
  const int breakRequested_;
  const int wholeTemplate_;
  const int origin_;
  int startCol_ = 0;
  int startLevel_ = 0;
  bool noBreak_ = false;
  bool breakMode_ = false;
  bool askBelow_ = false;
  bool skipNextBreak_ = false;
  bool inConditional_ = false;
  bool afterLineBreak_ = false;
  bool headWasOwnList_ = false;
  // The node's own tokens stand behind its last argument: their comments are
  // written once, right after the last argument present, or at the tail or
  // the end of the template.
  bool ownTokensDone_ = false;
  int lastPresentArg_ = -1;
  int pieces_ = 0;
  int lastBreakCol_ = 0;
  const size_t pieceBase_;  // where this run's pieces start in g_piece_lengths
  const char* tmplStart_ = nullptr;
  int overrideIx_ = -1;
  QmkExpr* overrideArg_ = nullptr;
};

void TemplateRun::ClosePiece() {
  g_piece_lengths.push_back(static_cast<int16_t>(g_xpos - (pieces_ == 0 ? startCol_ : lastBreakCol_)));
  pieces_++;
}

// Break mode and ask-below, decided before any output of the printing pass.
void TemplateRun::Decide() {
  int c = g_xpos > 0 ? g_xpos : GetIndentColumn(g_xs);
  if (!breakRequested_) {
    int length = SignedPrintLength(node_);
    if (length + c < g_right_margin || length + GetIndentColumn(g_xs + 1) < g_right_margin) return;
    c = GetIndentColumn(g_xs + 1);
  }
  breakMode_ = true;
  int first = node_->subdivCount > 0 ? node_->subdivLengths[0] : 0;
  askBelow_ = first + c >= g_right_margin;
}

// The tokens in front of the node: those of slot 0 when any slot has tokens or
// any argument is present, else the node's own list.
int TemplateRun::PrintHeadTokens() {
  const int n = ArgCount();
  bool useSlot0 = false;
  for (int i = 0; i < n && !useSlot0; i++) {
    QmkArgSlot* slot = node_->SlotInRange(i);
    useSlot0 = slot && (!slot->headTokens.IsEmpty() || slot->arg);
  }
  if (useSlot0) return SrcPrintText(node_->SlotInRange(0)->headTokens, 0, nullptr, true);
  headWasOwnList_ = true;
  ownTokensDone_ = true;
  return SrcPrintText(node_->OwnTokens(), 0, nullptr, true);
}

// The comments, the preserved text (a statement kept as text, such as a
// REPLACE where no node may stand) and the words of refused clauses among
// the node's own tokens, once; the text that a template writes for the
// node's period or end keywords stands for the rest.
bool IsOwnTextKept(const QmkToken* t) {
  const int kind = t->kind;
  return kind == CM_COMMENT || kind == CM_PERSISTENT || kind == PRESERVED_STRING || kind == PRESERVED_SPACE ||
         t->refused;
}

int TemplateRun::PrintOwnComments() {
  if (ownTokensDone_ || !Printing() || !wholeTemplate_) return 0;
  ownTokensDone_ = true;
  const QmkTokenList& own = node_->OwnTokens();
  bool kept = false;
  for (const QmkToken* t = own.First(); t && !kept; t = QmkTokenList::Next(t)) kept = IsOwnTextKept(t);
  if (!kept) return 0;
  QmkTokenList only;
  for (const QmkToken* t = own.First(); t; t = QmkTokenList::Next(t))
    if (IsOwnTextKept(t)) only.Append(t->Copy());
  return SrcPrintText(only, 0, nullptr, true);
}

// After argument i was printed: behind the last argument present come the
// node's own comments.
int TemplateRun::AfterArgument(int i) { return i == lastPresentArg_ ? PrintOwnComments() : 0; }

void TemplateRun::PutText(int c) {
  c &= 0xFF;
  if (c < 32 || c > 126) node_->AddPError(MSG_WARN, VFormat("QmkExprOper::print: non-printable character %d", c));
  GenPutc(c, origin_, measure_);
}

// $N outside a conditional.
int TemplateRun::DoArgument(const char*& p) {
  int i = 0;
  if (int rc = ArgNo(i, p, ArgCount(), node_)) return rc;
  if (Printing() && wholeTemplate_ && i > 0 && !inConditional_) {
    node_->AddPError(MSG_ERR, VFormat("PrettyPrint: $%d: this arg must be enclosed in {...}", i + 1));
    if (int rc = SrcPrintText(node_->ArgSlots(i)->headTokens, 0, nullptr, true)) return rc;
  }
  if (QmkExpr* arg = ArgAt(i)) {
    if (int rc = arg->PrettyPrintOper(measure_, i == 0 && askBelow_ ? 1 : 0)) return rc;
    return AfterArgument(i);
  }
  return 0;
}

// p stands on '{'.
int TemplateRun::DoConditional(const char*& p) {
  if (inConditional_) return Fail(46, "PrettyPrint: conditional expression max depth is 1");
  p++;
  if (*p != '$') return Fail(45, "PrettyPrint: '$' expected after '{'");
  int i = 0;
  if (int rc = ArgNo(i, p, ArgCount(), node_)) return rc;
  QmkExpr* arg = ArgAt(i);
  bool present = arg && arg->Oper() != NULL_NODE;
  if (arg && !present && Printing()) {
    MarkOutputBegin(arg);
    MarkOutputEnd(arg);
  }
  p++;
  if (*p != '?' && *p != '=') return Fail(46, "PrettyPrint: '?' expected after $arg");
  const char mode = *p;
  if (present) {
    inConditional_ = true;
    if (Printing() && wholeTemplate_ && i > 0) {
      int endsLine = 0;
      if (int rc = SrcPrintText(node_->ArgSlots(i)->headTokens, 0, &endsLine, true)) return rc;
      // A comment line has already ended the line the text would break.
      if (endsLine && (p[1] == '\n' || p[1] == '|')) p++;
    }
    return 0;  // the loop goes on with the text after ? or =
  }
  if (mode == '=') node_->AddPError(MSG_WARN, VFormat("PrettyPrint: arg #%d must not be NULL", i));
  // Skip to the alternative or the end; a backslash protects neither.
  for (p++; *p && *p != ':' && *p != '}'; p++) {
  }
  if (!*p) return Fail(46, "PrettyPrint: conditional expression not closed with '}'");
  if (*p == ':') inConditional_ = true;  // the alternative is processed up to '}'
  return 0;
}

// p stands on '$' (not inside "{$").
int TemplateRun::DoDollar(const char*& p) {
  const char* dollar = p;
  char c = p[1];
  if (c >= '0' && c <= '9') return DoArgument(p);
  if (c == 'x') {
    p++;
    if (Printing()) {
      // A column remembered at or past the margin (an element that started
      // on a continuation line, deep in a nested construct) is taken back to
      // the deepest indentation, as the indentation levels are.
      int column = node_->columnRegister;
      if (column >= g_right_margin) column = std::max(0, std::min(g_printer->maxIndent, g_right_margin - 1));
      GenPadTo(column, origin_);
    }
    return 0;
  }
  if (c == 'p') {
    p++;
    int n = (p[1] >= '0' && p[1] <= '9') ? p[1] - '0' : 0;
    if (p[1]) p++;
    if (n < 1 || n > g_printer->tabCount)
      return Fail(44, VFormat("PrettyPrint: command $pN: bad number: %s", dollar));
    if (Printing()) {
      // A tab stop is a 1-based column; stop 0 (or any below) is column 0.
      const int column = std::max(g_printer->tabs[n - 1], 1) - 1;
      if (column >= g_right_margin)
        return Fail(42, VFormat("PrettyPrint: command $p: cannot position to column %d", column));
      GenPadTo(column, origin_);
    }
    return 0;
  }
  return Fail(42, VFormat("PrettyPrint: bad arg: $%c", c));
}

int TemplateRun::DoBreak(char c) {
  if (measure_) {
    if (afterLineBreak_) {
      node_->AddPError(MSG_ERR, "PrettyPrint: non-'\\n' separators after '\\n'");
      if (c != '!') g_xpos++;
      return 0;
    }
    ClosePiece();
    if (c != '!') g_xpos++;  // the space it prints when it does not break
    lastBreakCol_ = g_xpos;
    return 0;
  }
  switch (c) {
    case '|':
    case '&':
      if (g_xpos > 0 && (breakMode_ || NextPieceLength() + g_xpos >= g_right_margin)) {
        GenPutc('\n', origin_, 0);
        g_xs = startLevel_ + (c == '|' ? 1 : 0);
        askBelow_ = false;
      } else {
        GenPutc(' ', origin_, 0);
      }
      break;
    case '%':
      if (g_xpos > 0 && NextPieceLength() + g_xpos >= g_right_margin) {
        GenPutc('\n', origin_, 0);
        askBelow_ = false;
      } else {
        GenPutc(' ', origin_, 0);
      }
      break;
    default:  // '!' writes nothing
      break;
  }
  pieces_++;
  return 0;
}

// p stands on '['.
int TemplateRun::DoTail(const char*& p) {
  if (Printing() && wholeTemplate_ && !headWasOwnList_) {
    ownTokensDone_ = true;
    if (int rc = SrcPrintText(node_->OwnTokens(), 0, nullptr, true)) return rc;
  }
  for (p++; *p && *p != ']'; p++) GenPutc(static_cast<unsigned char>(*p), origin_, measure_);
  if (!*p) return Fail(46, "PrettyPrint: tail text not closed with ']'");
  if (p[1]) return Fail(46, "PrettyPrint: text follows after tail");
  return 0;
}

int TemplateRun::Run(const char* tmpl) {
  PrefetchArgs();
  startCol_ = g_xpos;
  startLevel_ = g_xs;
  const char* p = tmpl ? tmpl : "";
  if (*p == '\r') {
    noBreak_ = true;
    p++;
  }
  RunDepth depth;
  if (*p == '@') {
    while (g_list_templates.size() < g_run_depth) g_list_templates.emplace_back();
    std::string& listTemplate = g_list_templates[g_run_depth - 1];
    ExpandListTemplate(listTemplate, p + 1, ArgCount());
    p = listTemplate.c_str();
  }
  tmplStart_ = p;
  if (Printing()) {
    if (!noBreak_) Decide();
    if (wholeTemplate_) {
      if (int rc = PrintHeadTokens()) return rc;
      // A tail writes the own tokens itself (it is the last thing).
      if (!std::strchr(p, '['))
        for (int i = ArgCount() - 1; i >= 0 && lastPresentArg_ < 0; i--)
          if (const QmkExpr* arg = ArgAt(i); arg && arg->Oper() != NULL_NODE) lastPresentArg_ = i;
    }
  }

  bool lineBreakSeen = false;
  bool tailDone = false;
  for (; *p && !tailDone; p++) {
    const char c = *p;
    if (IsBreakChar(c)) {
      if (skipNextBreak_) {
        skipNextBreak_ = false;
        continue;
      }
      if (int rc = DoBreak(c)) return rc;
      continue;
    }
    int rc = 0;
    switch (c) {
      case '\\':
        if (p[1]) {
          p++;
          unsigned char e = static_cast<unsigned char>(*p);
          if (e < 32 || e > 126) node_->AddPError(MSG_WARN, VFormat("QmkPrettyPrintOper: non-printable character %d", e));
          GenPutc(e, origin_, measure_);
        } else {
          PutText('\\');
        }
        break;
      case '$':
        rc = DoDollar(p);
        break;
      case '{':
        rc = DoConditional(p);
        break;
      case ':':
        if (!inConditional_) return Fail(46, "PrettyPrint: ':' not in conditional expression");
        for (p++; *p && *p != '}'; p++) {
        }
        if (!*p) return Fail(46, "PrettyPrint: conditional expression not closed with '}'");
        inConditional_ = false;
        break;
      case '}':
        if (!inConditional_) return Fail(46, "PrettyPrint: '}' have no conditional expression to close");
        inConditional_ = false;
        break;
      case '[':
        // The tail is the last thing in the template.
        if ((rc = DoTail(p))) return rc;
        tailDone = true;
        break;
      case '^':
        if (p[1]) p++;
        if (Printing()) {
          if (*p != 'x') return Fail(45, VFormat("PrettyPrint: command ^: unknown register '%c'", *p));
          node_->columnRegister = static_cast<uint8_t>(g_xpos);
          NoteColumnRegister(&node_->columnRegister);
        }
        break;
      case '~':
        skipNextBreak_ = true;
        break;
      case '\n':
      case '\r':
        if (measure_) {
          // Only the first line break closes a piece: the rest of the
          // template is not measured against the line.
          if (!lineBreakSeen) {
            ClosePiece();
            SetMeasuredLength();
          }
          afterLineBreak_ = true;
        } else if (c == '\n') {
          GenPutc('\n', origin_, 0);
          askBelow_ = false;
        }
        lineBreakSeen = true;
        g_xs = startLevel_;
        break;
      case '\t':
        if (Printing()) g_xs++;
        break;
      case '\b':
        if (Printing()) g_xs--;
        break;
      case '\xff':
        if (Printing()) g_skip_empty_line = 1;
        break;
      default: {
        // A stretch of plain text goes out at once: each of its characters
        // would come here in turn and be written the same way.
        int n = 1;
        if (IsPlainText(c))
          while (IsPlainText(p[n])) n++;
        if (n == 1)
          PutText(static_cast<unsigned char>(c));
        else
          GenPutRun(p, n, origin_, measure_);
        p += n - 1;
        break;
      }
    }
    if (rc) return rc;
  }
  if (measure_) {
    if (!lineBreakSeen) {
      ClosePiece();
      SetMeasuredLength();
    }
    const int16_t* measured = g_piece_lengths.data() + pieceBase_;
    const uint32_t count = static_cast<uint32_t>(pieces_);
    if (count > 0 && node_->subdivLengths && node_->subdivCount == count) {
      // A node measured again keeps its array: only the lengths change.
      std::memcpy(node_->subdivLengths, measured, count * sizeof(int16_t));
    } else {
      int16_t* lengths = nullptr;
      if (count > 0) {
        lengths = QmkExprOper::NewSubdivLengths(count);
        std::memcpy(lengths, measured, count * sizeof(int16_t));
      }
      node_->SetSubdivisions(lengths, count);
    }
  }
  if (int rc = PrintOwnComments()) return rc;
  g_xs = startLevel_;
  return 0;
}

}  // namespace

int SignedPrintLength(const QmkExpr* node) {
  int length = node->PrintLength() & 0x3FF;
  return length >= 512 ? length - 1024 : length;
}

// Numbers above 9999 are template errors, except on a node with that many
// arguments: the list templates generated for long lists (a paragraph of
// 10,000 sentences, a section of 10,000 entries) name every element. The
// digits are read while the number can still be in range, so the texts of
// the messages stay those of a short node.
int GetArgNo(int& index, const char*& cursor, int argCount, QmkExpr* node) {
  long number = 0;
  const char* p = cursor;
  while (p[1] >= '0' && p[1] <= '9') {
    p++;
    if (number < 100000 || number <= argCount) number = number * 10 + (*p - '0');
  }
  cursor = p;
  if (number < 1 || (number > 9999 && number > argCount)) {
    node->AddPError(MSG_ERR, VFormat("GetArgNo: illegal argument: $%ld", number));
    return 44;
  }
  if (number > argCount) {
    node->AddPError(MSG_ERR, VFormat("GetArgNo: argument number out of range: $%ld", number));
    return 44;
  }
  index = static_cast<int>(number - 1);
  return 0;
}

int PrettyProcess(QmkExprOper* node, const char* tmpl, int measure, int breakRequested, int printHeadTokens) {
  TemplateRun run(node, measure, breakRequested, printHeadTokens);
  return run.Run(tmpl);
}

// Not inlined into the source printer, whose print of a node recurses once
// per tree level: the run's state stays off its frame.
[[gnu::noinline]] int PrettyProcessExcerpt(QmkExprOper* node, const char* excerpt, int argIx, QmkExpr* arg) {
  TemplateRun run(node, 0, 0, 0);
  run.OverrideArg(argIx, arg);
  return run.Run(excerpt);
}
