// Copybooks read through COPY ... REPLACING, printed with copybook files
// (gen-copy-dir): a copybook file serves every program that copies it, so it
// holds the copybook's own words where this program's replacement put
// others, and the COPY statement's pseudo-text is written as it was written.
// A copy whose text this program's conversion changed where the replacement
// put words, or where it added text that holds a word the replacement made,
// can serve no other program: it is written inline, with a warning at its
// COPY statement, and no copybook file is written for it.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/print/print_state.h"

namespace {

// Why a copy is written inline.
enum InlineReason {
  kChangedReplacement = 1,  // the conversion changed text of the replacement
  kTemplateCannotWrite = 2,  // the templates cannot write the copybook's own words there
  kDiffersFromFile = 3,  // its text differs from what its copybook file holds
};

// A copy nested in one written inline goes inline too (g_inline_stack): its
// text was read with the enclosing phrases, which the output no longer holds.


// A word (no separator, blank or comment) that the phrases of a COPY ...
// REPLACING put in place of the copybook's text.
bool IsCopyReplacedWord(const QmkToken* t) {
  return t->replaced == QmkToken::kByCopyReplacing && t->kind != CM_COMMENT && t->kind != CM_PERSISTENT &&
         !t->IsSeparator() && t->kind != PRESERVED_SPACE;
}

bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether the text holds one of the words as a word of its own or as a part
// of a hyphenated word (FSCX-SAL-BALANCE holds SAL-BALANCE).
bool HoldsWord(const std::string& text, const std::unordered_set<std::string>& words) {
  const size_t n = text.size();
  for (size_t from = 0; from < n; from++) {
    if (!IsWordChar(text[from]) || (from > 0 && IsWordChar(text[from - 1]))) continue;
    for (size_t to = from + 1; to <= n; to++)
      if ((to == n || !IsWordChar(text[to])) && words.count(text.substr(from, to - from))) return true;
  }
  return false;
}

// One copy open in the walk: its words made by replacement, the images of
// the leaves the conversion made in it, and the begins of the copies it
// holds (written inline with it).
struct CopyFrame {
  const void* key = nullptr;
  bool replacing = false;  // replacement is in effect in its text
  int reason = 0;
  std::unordered_set<std::string> words;
  std::vector<std::string> made;
  std::vector<QmkTxtPosn> begins;
};

// The tree in the order of its text (QmkWalkInTextOrder): a copy's text
// lies between its begin and its end, at any depth of the tree.
class ReplacedCopyWalk {
public:
  explicit ReplacedCopyWalk(bool sourcePrint) : sourcePrint_(sourcePrint) {}

  void Tokens(const QmkTokenList& list, const QmkExpr* node, bool) { Note(list, node); }

  void Own(const QmkTokenList& list, const QmkExpr* node, bool) {
    const bool made = Note(list, node);
    const int op = node->Oper();
    if (QmkIsCopyBeginOp(op)) {
      const QmkExpr* replacing = op == STMT_INLINED_COPY_BEG ? node->ArgInRange(1) : nullptr;
      Open(node, replacing && replacing->Oper() == COPY_REPLACING, QmkSrcPosnBegWalker(node));
    } else if (QmkIsCopyEndOp(op)) {
      Close();
    } else if (made && !frames_.empty() && !node->IsOperNode() && node->OriginState() == 0 && node->HasImage()) {
      frames_.back().made.emplace_back(node->Image().c_str(), node->Image().length);
    }
  }

  void Finish() {
    while (!frames_.empty()) Close();
  }

private:
  // The words of the list; false when it holds a word of the replacement.
  bool Note(const QmkTokenList& list, const QmkExpr* node) {
    bool none = true;
    for (const QmkToken* t = list.First(); t; t = QmkTokenList::Next(t)) {
      if (t->kind == SEP_INLINED_COPY) {
        Open(t, false, t->range.begin);
        continue;
      }
      if (t->kind == SEP_COPY_EOF && !t->text.IsEmpty()) {
        Close();
        continue;
      }
      if (!IsCopyReplacedWord(t) || frames_.empty()) continue;
      none = false;
      CopyFrame& f = frames_.back();
      f.replacing = true;
      const VString text = QmkTokenText(t);
      f.words.emplace(text.c_str(), text.length);
      if (f.reason) continue;
      const QmkTxtPosn& b = t->range.begin;
      const QmkTxtPosn& e = t->range.end;
      if (node->OriginState() == 0) {
        f.reason = kChangedReplacement;
      } else if (sourcePrint_) {
        // Copied as written, unless the phrase's text lies in several nodes
        // of which one is printed from its template: then it is written with
        // the phrase's words.
        if (b.IsSet() && SrcPhraseLosesOwnWords(t)) f.reason = kChangedReplacement;
      } else if (node->IsOperNode() || !b.IsSet() || !e.IsSet() || b.file != e.file || b.line != e.line) {
        // A keyword that a template writes, a word of a to-text of several
        // words, a from-text over several lines: the leaves cannot write the
        // copybook's own words in their place.
        f.reason = kTemplateCannotWrite;
      }
    }
    return none;
  }

  void Open(const void* key, bool ownPhrases, const QmkTxtPosn& at) {
    CopyFrame f;
    f.key = key;
    f.replacing = ownPhrases || (!frames_.empty() && frames_.back().replacing);
    if (at.IsSet()) f.begins.push_back(at);
    frames_.push_back(std::move(f));
  }

  void Close() {
    if (frames_.empty()) return;
    CopyFrame f = std::move(frames_.back());
    frames_.pop_back();
    if (!f.reason && !f.words.empty())
      for (const std::string& image : f.made)
        if (HoldsWord(image, f.words)) {
          f.reason = kChangedReplacement;
          break;
        }
    if (f.reason) {
      g_run.g_inline_copies.emplace(f.key, QmkPrintRun::InlineCopy{f.reason, VString()});
      // Their COPY statements are not written: the layout in front of them
      // is not copied either.
      if (sourcePrint_)
        for (const QmkTxtPosn& p : f.begins) SrcOmitCopyStatementAt(p);
    }
    // The enclosing copy holds this one's text; where replacement is in
    // effect in it, this text was read with its phrases too, and goes inline
    // with it. (One without replacement serves every program that copies it
    // as it is, this copy inline in its file or not.)
    if (frames_.empty() || !frames_.back().replacing) return;
    CopyFrame& up = frames_.back();
    if (f.reason && !up.reason) up.reason = f.reason;
    up.words.insert(f.words.begin(), f.words.end());
    up.made.insert(up.made.end(), f.made.begin(), f.made.end());
    up.begins.insert(up.begins.end(), f.begins.begin(), f.begins.end());
  }

  const bool sourcePrint_;
  std::vector<CopyFrame> frames_;
};

}  // namespace

void SrcReplacedCopiesBegin(const QmkExpr* tree) {
  ReplacedCopyWalk walk(g_run.CopiesFromSource());
  QmkWalkInTextOrder(tree, false, walk);
  walk.Finish();
}

bool SrcCopyIsInline(const void* key) { return !g_run.g_inline_stack.empty() || g_run.g_inline_copies.count(key) > 0; }

bool SrcCopyGoesInline(const void* key, const VString& name, const QmkTxtPosn& at) {
  if (g_run.g_inline_stack.empty()) {
    const auto found = g_run.g_inline_copies.find(key);
    if (found == g_run.g_inline_copies.end()) return false;
    if (g_run.g_messages) {
      const int reason = found->second.reason;
      const char* why = reason == kChangedReplacement
                            ? "the conversion changed text that its REPLACING put in it, so that its copybook "
                              "file would not serve the other programs that copy it"
                        : reason == kTemplateCannotWrite
                            ? "printed from the templates, text that its REPLACING put in it cannot be written "
                              "with the copybook's own words"
                            : found->second.why.c_str();
      QmkAddMessage(*g_run.g_messages, MSG_WARN, at,
                    VFormat("Copybook '%s' is written inline, not to a copybook file: %s", name.c_str(), why));
    }
  }
  g_run.g_inline_stack.push_back(name);
  return true;
}

void SrcCopyDiffersFromFile(const void* key, const VString& why) {
  g_run.g_inline_copies.insert_or_assign(key, QmkPrintRun::InlineCopy{kDiffersFromFile, why});
}

bool SrcCopyInlineEnds(const VString& name, bool query) {
  if (g_run.g_inline_stack.empty() || g_run.g_inline_stack.back() != name) return false;
  if (!query) g_run.g_inline_stack.pop_back();
  return true;
}

namespace {

// The first word of the leaf that the COPY ... REPLACING of a copybook put
// in place of the copybook's text, where that copybook's file is being
// written; null when there is none.
const QmkToken* CopybookReplacedWord(const QmkExpr* leaf) {
  for (const QmkToken* t = leaf->OwnTokens().First(); t; t = QmkTokenList::Next(t))
    if (IsCopyReplacedWord(t))
      return t->range.begin.IsSet() && SrcCopybookFileHolds(t->range.begin.file) ? t : nullptr;
  return nullptr;
}

// The source text from b to e on one line, tabs read as blanks.
bool SourceWordText(const QmkTxtPosn& b, const QmkTxtPosn& e, std::string& out) {
  if (!e.IsSet() || b.file != e.file || b.line != e.line || e.column <= b.column) return false;
  if (!g_run.g_words_reader.IsOpen() || g_run.g_words_reader.Posn().file != b.file) {
    VString error;
    if (g_run.g_words_reader.SetPosn(QmkTxtPosn::Make(1, static_cast<uint16_t>(b.file), 0), error)) return false;
  }
  const char* text = nullptr;
  int n = 0;
  if (!g_run.g_words_reader.LineBytes(b.line, &text, &n)) return false;
  for (int c = b.column; c < e.column; c++) {
    const int ch = QmkLineCharAt(text, n, c);
    if (ch < 0) return false;
    out += static_cast<char>(ch);
  }
  return true;
}

}  // namespace

int SrcMeasureCopybookOwnWord(const QmkExpr* leaf) {
  // (Measured before any copybook file is known: a leaf whose word came
  // from a COPY's phrases may be written with the copybook's own.)
  for (const QmkToken* t = leaf->OwnTokens().First(); t; t = QmkTokenList::Next(t)) {
    if (!IsCopyReplacedWord(t)) continue;
    const QmkTxtPosn& b = t->range.begin;
    const QmkTxtPosn& e = t->range.end;
    if (!b.IsSet() || !e.IsSet() || b.file != e.file || b.line != e.line || e.column <= b.column) return -1;
    const int own = e.column - b.column;
    return own > static_cast<int>(leaf->Image().length) ? own : -1;
  }
  return -1;
}

bool SrcWriteCopybookOwnWord(const QmkExpr* leaf, int origin) {
  const QmkToken* t = CopybookReplacedWord(leaf);
  if (!t) return false;
  std::string text;
  if (!SourceWordText(t->range.begin, t->range.end, text)) return false;
  GenPutRun(text.data(), static_cast<int>(text.size()), origin, 0);
  return true;
}

namespace {

// The place of the word of a token of pseudo-text (the token copied into the
// list's leaf, behind its comments).
QmkTxtPosnRange PseudoTextWordRange(const QmkExpr* leaf) {
  QmkTxtPosnRange r;
  for (const QmkToken* t = leaf->OwnTokens().First(); t; t = QmkTokenList::Next(t))
    if (t->kind != CM_COMMENT && t->kind != CM_PERSISTENT) r = t->range;
  return r;
}

}  // namespace

int QmkPrintTokenListAsWritten(QmkExprOper* node, int measure) {
  const int origin = node->OriginState();
  const int start = g_run.g_xpos;
  QmkTxtPosn lastEnd;
  for (int i = 0; i < node->ArgCount(); i++) {
    QmkArgSlot* slot = node->SlotInRange(i);
    QmkExpr* arg = slot ? slot->Arg() : nullptr;
    if (!arg) continue;
    if (!measure)
      if (int rc = SrcPrintText(slot->headTokens, 0, nullptr, true)) return rc;
    const QmkTxtPosnRange r = PseudoTextWordRange(arg);
    // Tokens written together stay together (":TAG:" is not ": TAG :",
    // which a phrase would match otherwise); the others are one blank apart,
    // or a line apart where the next one would pass the margin.
    if (i > 0 && !(lastEnd.IsSet() && r.begin == lastEnd)) {
      if (!measure && g_run.g_xpos > 0 && g_run.g_xpos + SignedPrintLength(arg) >= g_run.g_right_margin)
        GenPutc('\n', origin, 0);
      else
        GenPutc(' ', origin, measure);
    }
    if (int rc = arg->PrettyPrintOper(measure, 0)) return rc;
    lastEnd = r.end;
  }
  if (measure) {
    node->SetPrintLength((g_run.g_xpos - start) % 1024);
    return 0;
  }
  return SrcPrintText(node->OwnTokens(), 0, nullptr, true);
}
