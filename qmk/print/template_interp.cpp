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
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qmk/message.h"
#include "qmk/print/print_state.h"

namespace {

// Argument slots fetched ahead when a run starts.
constexpr int kPrefetchSlots = 16;

// What the interpreter does with a character of a template, looked up in one
// table: written as it stands (a printable character that is no directive),
// a break point, or another directive (or a character that is not printable).
enum CharClass : uint8_t { kPlain, kBreak, kDirective };

constexpr std::array<uint8_t, 256> MakeCharClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; c++) classes[c] = c >= 32 && c <= 126 ? kPlain : kDirective;
  for (unsigned char c : {'\\', '$', '{', ':', '}', '[', '^', '~'}) classes[c] = kDirective;
  for (unsigned char c : {'|', '&', '%', '!'}) classes[c] = kBreak;
  return classes;
}
constexpr std::array<uint8_t, 256> kCharClass = MakeCharClasses();

bool IsPlainText(char c) { return kCharClass[static_cast<unsigned char>(c)] == kPlain; }

// The characters that end the skip of an absent conditional's text: the
// alternative, the closing brace, and the end of the template.
constexpr std::array<bool, 256> MakeSkipStops() {
  std::array<bool, 256> stops{};
  stops['\0'] = stops[':'] = stops['}'] = true;
  return stops;
}
constexpr std::array<bool, 256> kSkipStop = MakeSkipStops();

// The first ':', '}' or end of the text from p on. The table costs one test
// per character; four characters are tested per round, and none after a
// stop, so nothing past the end of the text is read.
const char* SkipToAlternativeOrEnd(const char* p) {
  for (;; p += 4) {
    if (kSkipStop[static_cast<unsigned char>(p[0])]) return p;
    if (kSkipStop[static_cast<unsigned char>(p[1])]) return p + 1;
    if (kSkipStop[static_cast<unsigned char>(p[2])]) return p + 2;
    if (kSkipStop[static_cast<unsigned char>(p[3])]) return p + 3;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// GetArgNo, with the usual argument numbers of one or two digits that are in
// range read on the spot.
inline int ArgNo(int& index, const char*& cursor, int argCount, QmkExpr* node) {
  const char d = cursor[1];
  if (d >= '1' && d <= '9') {
    if (!IsDigit(cursor[2])) {
      if (d - '0' <= argCount) {
        index = d - '1';
        cursor++;
        return 0;
      }
    } else if (!IsDigit(cursor[3])) {
      const int number = (d - '0') * 10 + (cursor[2] - '0');
      if (number <= argCount) {
        index = number - 1;
        cursor += 2;
        return 0;
      }
    }
  }
  return GetArgNo(index, cursor, argCount, node);
}

// A list template for n elements: the first element at the column where it
// starts, each further one after the separator and aligned under it. Written
// into out (cleared first): "^x$1{$2=S$x$2}{$3=S$x$3}...". Only a separator
// that would take part in the structure of that text needs it
// (ListSeparatorInPlace); every other list is interpreted in place.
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

// The characters of conditionals, tails, arguments and registers.
constexpr std::array<bool, 256> MakeStructural() {
  std::array<bool, 256> structural{};
  for (unsigned char c : {':', '}', '{', '[', '$', '^'}) structural[c] = true;
  return structural;
}
constexpr std::array<bool, 256> kStructural = MakeStructural();

// Whether the separator of a list template can be interpreted on its own, in
// front of each element, with the same effect as inside the written-out text
// "{$k=S$x$k}": it holds no conditional or tail syntax, no argument or
// register directive, and does not end in a backslash (which would escape the
// '$' behind it). The skip of an absent element then ends at its own '}'.
bool ListSeparatorInPlace(const char* separator) {
  for (const char* p = separator; *p; p++) {
    if (kStructural[static_cast<unsigned char>(*p)]) return false;
    if (*p == '\\') {
      if (!p[1]) return false;
      p++;
      // The skip of an absent element stops at an escaped ':' or '}' too.
      if (kStructural[static_cast<unsigned char>(*p)]) return false;
    }
  }
  return true;
}

// The piece lengths of the measuring runs in progress (g_piece_lengths): a
// run adds its pieces at the top and takes them off when it ends, before the
// enclosing run adds any more. A template has as many pieces as its text has
// break points, however long its list.

// One run of the interpreter over one template.
class TemplateRun {
public:
  TemplateRun(QmkExprOper* node, int measure, int breakRequested, int printHeadTokens)
      : node_(node),
        measure_(measure != 0),
        breakRequested_(breakRequested != 0),
        wholeTemplate_(printHeadTokens != 0),
        origin_(node->OriginState()),
        pieceBase_(measure ? static_cast<uint32_t>(g_run.g_piece_lengths.size()) : 0) {}
  // Only measuring runs add pieces.
  ~TemplateRun() {
    if (measure_) g_run.g_piece_lengths.resize(pieceBase_);
  }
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
    return static_cast<uint32_t>(next) < node_->SubdivCount() ? node_->SubdivLengths()[next] : 0;
  }
  // The slot records and argument nodes of the first slots, fetched ahead
  // (PrefetchNode).
  // The loads of the slot records do not wait for one another, so one loop
  // that reads each record and fetches what it points to overlaps them as
  // well.
  [[gnu::always_inline]] void PrefetchArgs() const {
    const int n = ArgCount() < kPrefetchSlots ? ArgCount() : kPrefetchSlots;
    // The printing pass of a whole template also reads the tokens in front
    // of the arguments.
    if (Printing() && wholeTemplate_) {
      for (int i = 0; i < n; i++) {
        const QmkArgSlot* slot = node_->SlotInRange(i);
        if (!slot) continue;
        if (slot->Arg()) PrefetchNode(slot->Arg());
        if (const QmkToken* t = slot->headTokens.First()) __builtin_prefetch(t);
      }
      return;
    }
    for (int i = 0; i < n; i++)
      if (const QmkArgSlot* slot = node_->SlotInRange(i); slot && slot->Arg()) PrefetchNode(slot->Arg());
  }
  // Closes the current piece in the measuring pass.
  void ClosePiece();
  void SetMeasuredLength() { node_->SetPrintLength((g_run.g_xpos - startCol_) % 1024); }
  void Decide();
  int PrintHeadTokens();
  void FindLastPresentArg(const char* tmpl, bool knownWithoutTail);
  // The node's own comments once, in the printing pass of a whole template.
  int PrintOwnComments() { return ownTokensDone_ || !Printing() || !wholeTemplate_ ? 0 : WriteOwnComments(); }
  int WriteOwnComments();
  // After argument i was printed: behind the last argument present come the
  // node's own comments.
  int AfterArgument(int i) { return i == lastPresentArg_ ? PrintOwnComments() : 0; }
  int PrintArgument(int i);
  int DoArgument(const char*& p);
  int DoConditional(const char*& p);
  int DoDollar(const char*& p);
  void PadToRegister();
  int DoBreak(char c);
  int DoTail(const char*& p);
  void PutText(int c);
  int Interpret(const char* p);
  int InterpretList(const char* separator);

  QmkExprOper* node_;
  const bool measure_;
  const bool breakRequested_;
  const bool wholeTemplate_;
  bool noBreak_ = false;
  bool breakMode_ = false;
  bool askBelow_ = false;
  bool skipNextBreak_ = false;
  bool inConditional_ = false;
  bool afterLineBreak_ = false;
  bool lineBreakSeen_ = false;
  bool headWasOwnList_ = false;
  // The node's own tokens stand behind its last argument: their comments are
  // written once, right after the last argument present, or at the tail or
  // the end of the template.
  bool ownTokensDone_ = false;
  const int origin_;
  int startCol_ = 0;
  int startLevel_ = 0;
  int lastPresentArg_ = -1;
  int pieces_ = 0;
  int lastBreakCol_ = 0;
  const uint32_t pieceBase_;  // where this run's pieces start in g_piece_lengths
  int overrideIx_ = -1;
  QmkExpr* overrideArg_ = nullptr;
};

void TemplateRun::ClosePiece() {
  g_run.g_piece_lengths.push_back(static_cast<int16_t>(g_run.g_xpos - (pieces_ == 0 ? startCol_ : lastBreakCol_)));
  pieces_++;
}

// Break mode and ask-below, decided before any output of the printing pass.
void TemplateRun::Decide() {
  int c = g_run.g_xpos > 0 ? g_run.g_xpos : GetIndentColumn(g_run.g_xs);
  if (!breakRequested_) {
    int length = SignedPrintLength(node_);
    if (length + c < g_run.g_right_margin || length + GetIndentColumn(g_run.g_xs + 1) < g_run.g_right_margin) return;
    c = GetIndentColumn(g_run.g_xs + 1);
  }
  breakMode_ = true;
  int first = node_->SubdivCount() > 0 ? node_->SubdivLengths()[0] : 0;
  askBelow_ = first + c >= g_run.g_right_margin;
}

// The tokens in front of the node: those of slot 0 when any slot has tokens or
// any argument is present, else the node's own list.
int TemplateRun::PrintHeadTokens() {
  const int n = ArgCount();
  bool useSlot0 = false;
  for (int i = 0; i < n && !useSlot0; i++) {
    QmkArgSlot* slot = node_->SlotInRange(i);
    useSlot0 = slot && (!slot->headTokens.IsEmpty() || slot->Arg());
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

bool HoldsOwnTextKept(const QmkTokenList& own) {
  for (const QmkToken* t = own.First(); t; t = QmkTokenList::Next(t))
    if (IsOwnTextKept(t)) return true;
  return false;
}

// Where the own tokens' kept text goes when the template has no tail: behind
// the last argument present. Only a node whose own tokens hold such text
// needs the place; for any other node the own tokens write nothing wherever
// they are asked for.
void TemplateRun::FindLastPresentArg(const char* tmpl, bool knownWithoutTail) {
  if (ownTokensDone_ || !HoldsOwnTextKept(node_->OwnTokens())) return;
  // A tail writes the own tokens itself (it is the last thing).
  if (!knownWithoutTail && std::strchr(tmpl, '[')) return;
  for (int i = ArgCount() - 1; i >= 0 && lastPresentArg_ < 0; i--)
    if (const QmkExpr* arg = ArgAt(i); arg && arg->Oper() != NULL_NODE) lastPresentArg_ = i;
}

int TemplateRun::WriteOwnComments() {
  ownTokensDone_ = true;
  const QmkTokenList& own = node_->OwnTokens();
  if (!HoldsOwnTextKept(own)) return 0;
  QmkTokenList only;
  for (const QmkToken* t = own.First(); t; t = QmkTokenList::Next(t))
    if (IsOwnTextKept(t)) only.Append(t->Copy());
  return SrcPrintText(only, 0, nullptr, true);
}

void TemplateRun::PutText(int c) {
  c &= 0xFF;
  if (c < 32 || c > 126) node_->AddPError(MSG_WARN, VFormat("QmkExprOper::print: non-printable character %d", c));
  GenPutc(c, origin_, measure_);
}

// Argument i measured or printed, when it exists.
int TemplateRun::PrintArgument(int i) {
  if (QmkExpr* arg = ArgAt(i)) {
    if (int rc = arg->PrettyPrintOper(measure_, i == 0 && askBelow_ ? 1 : 0)) return rc;
    return AfterArgument(i);
  }
  return 0;
}

// $N outside a conditional.
int TemplateRun::DoArgument(const char*& p) {
  int i = 0;
  if (int rc = ArgNo(i, p, ArgCount(), node_)) return rc;
  if (Printing() && wholeTemplate_ && i > 0 && !inConditional_) {
    node_->AddPError(MSG_ERR, VFormat("PrettyPrint: $%d: this arg must be enclosed in {...}", i + 1));
    if (int rc = SrcPrintText(node_->ArgSlots(i)->headTokens, 0, nullptr, true)) return rc;
  }
  return PrintArgument(i);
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
  p = SkipToAlternativeOrEnd(p + 1);
  if (!*p) return Fail(46, "PrettyPrint: conditional expression not closed with '}'");
  if (*p == ':') inConditional_ = true;  // the alternative is processed up to '}'
  return 0;
}

// $x in the printing pass.
void TemplateRun::PadToRegister() {
  // A column remembered at or past the margin (an element that started on a
  // continuation line, deep in a nested construct) is taken back to the
  // deepest indentation, as the indentation levels are.
  int column = node_->columnRegister;
  if (column >= g_run.g_right_margin)
    column = std::max(0, std::min(g_run.g_printer->maxIndent, g_run.g_right_margin - 1));
  GenPadTo(column, origin_);
}

// p stands on '$' (not inside "{$").
int TemplateRun::DoDollar(const char*& p) {
  const char* dollar = p;
  char c = p[1];
  if (c >= '0' && c <= '9') return DoArgument(p);
  if (c == 'x') {
    p++;
    if (Printing()) PadToRegister();
    return 0;
  }
  if (c == 'p') {
    p++;
    int n = (p[1] >= '0' && p[1] <= '9') ? p[1] - '0' : 0;
    if (p[1]) p++;
    if (n < 1 || n > g_run.g_printer->tabCount)
      return Fail(44, VFormat("PrettyPrint: command $pN: bad number: %s", dollar));
    if (Printing()) {
      // A tab stop is a 1-based column; stop 0 (or any below) is column 0.
      const int column = std::max(g_run.g_printer->tabs[n - 1], 1) - 1;
      if (column >= g_run.g_right_margin)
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
      if (c != '!') g_run.g_xpos++;
      return 0;
    }
    ClosePiece();
    if (c != '!') g_run.g_xpos++;  // the space it prints when it does not break
    lastBreakCol_ = g_run.g_xpos;
    return 0;
  }
  switch (c) {
    case '|':
    case '&':
      if (g_run.g_xpos > 0 && (breakMode_ || NextPieceLength() + g_run.g_xpos >= g_run.g_right_margin)) {
        GenPutc('\n', origin_, 0);
        g_run.g_xs = startLevel_ + (c == '|' ? 1 : 0);
        askBelow_ = false;
      } else {
        GenPutc(' ', origin_, 0);
      }
      break;
    case '%':
      if (g_run.g_xpos > 0 && NextPieceLength() + g_run.g_xpos >= g_run.g_right_margin) {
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

// Interprets the text from p to its end (or through its tail).
int TemplateRun::Interpret(const char* p) {
  for (; *p; p++) {
    const char c = *p;
    const uint8_t cls = kCharClass[static_cast<unsigned char>(c)];
    if (cls == kPlain) {
      // A stretch of plain text goes out at once: each of its characters
      // would come here in turn and be written the same way.
      int n = 1;
      while (IsPlainText(p[n])) n++;
      if (measure_)
        GenMeasureRun(n, origin_);
      else if (n == 1)
        PutText(static_cast<unsigned char>(c));
      else
        GenPutRun(p, n, origin_, 0);
      p += n - 1;
      continue;
    }
    if (cls == kBreak) {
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
        return DoTail(p);
      case '^':
        if (p[1]) p++;
        if (Printing()) {
          if (*p != 'x') return Fail(45, VFormat("PrettyPrint: command ^: unknown register '%c'", *p));
          node_->columnRegister = static_cast<uint8_t>(g_run.g_xpos);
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
          if (!lineBreakSeen_) {
            ClosePiece();
            SetMeasuredLength();
          }
          afterLineBreak_ = true;
        } else if (c == '\n') {
          GenPutc('\n', origin_, 0);
          askBelow_ = false;
        }
        lineBreakSeen_ = true;
        g_run.g_xs = startLevel_;
        break;
      case '\t':
        if (Printing()) g_run.g_xs++;
        break;
      case '\b':
        if (Printing()) g_run.g_xs--;
        break;
      case '\xff':
        if (Printing()) g_run.g_skip_empty_line = 1;
        break;
      default:
        PutText(static_cast<unsigned char>(c));
        break;
    }
    if (rc) return rc;
  }
  return 0;
}

// A list template "@S" interpreted in place, as its written-out text
// "^x$1{$2=S$x$2}{$3=S$x$3}..." would be: the column of the first element
// remembered, each further element present after the separator and at that
// column, each absent one warned about.
int TemplateRun::InterpretList(const char* separator) {
  const int n = ArgCount();
  if (n == 0) return 0;
  if (Printing()) {
    node_->columnRegister = static_cast<uint8_t>(g_run.g_xpos);
    NoteColumnRegister(&node_->columnRegister);
  }
  if (int rc = PrintArgument(0)) return rc;
  for (int i = 1; i < n; i++) {
    QmkExpr* arg = ArgAt(i);
    if (!arg || arg->Oper() == NULL_NODE) {
      if (arg && Printing()) {
        MarkOutputBegin(arg);
        MarkOutputEnd(arg);
      }
      node_->AddPError(MSG_WARN, VFormat("PrettyPrint: arg #%d must not be NULL", i));
      continue;
    }
    inConditional_ = true;
    const char* p = separator;
    if (Printing() && wholeTemplate_) {
      int endsLine = 0;
      if (int rc = SrcPrintText(node_->ArgSlots(i)->headTokens, 0, &endsLine, true)) return rc;
      // A comment line has already ended the line the text would break.
      if (endsLine && (*p == '\n' || *p == '|')) p++;
    }
    if (int rc = Interpret(p)) return rc;
    if (Printing()) PadToRegister();
    if (int rc = PrintArgument(i)) return rc;
    inConditional_ = false;
  }
  return 0;
}

int TemplateRun::Run(const char* tmpl) {
  PrefetchArgs();
  startCol_ = g_run.g_xpos;
  startLevel_ = g_run.g_xs;
  const char* p = tmpl ? tmpl : "";
  if (*p == '\r') {
    noBreak_ = true;
    p++;
  }
  const bool isList = *p == '@';
  const bool listInPlace = isList && ListSeparatorInPlace(p + 1);
  // The rare list whose separator takes part in the structure of the text:
  // written out and interpreted as such.
  std::string written;
  if (isList && !listInPlace) {
    ExpandListTemplate(written, p + 1, ArgCount());
    p = written.c_str();
  }
  if (Printing()) {
    if (!noBreak_) Decide();
    if (wholeTemplate_) {
      if (int rc = PrintHeadTokens()) return rc;
      FindLastPresentArg(p, listInPlace);
    }
  }

  if (int rc = listInPlace ? InterpretList(p + 1) : Interpret(p)) return rc;
  if (measure_) {
    if (!lineBreakSeen_) {
      ClosePiece();
      SetMeasuredLength();
    }
    node_->SetSubdivisions(g_run.g_piece_lengths.data() + pieceBase_, static_cast<uint32_t>(pieces_));
  }
  if (int rc = PrintOwnComments()) return rc;
  g_run.g_xs = startLevel_;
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
