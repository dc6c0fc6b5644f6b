// The token-list printer: every token list of a printed tree (the tokens in
// front of a node or of an argument, a node's own tokens) reaches the output
// through SrcPrintText. Comments become comment lines, preserved layout moves
// the output to its source column, and tokens printed from the source have
// their text copied from the source files (SrcCopyTokenText).
#include <algorithm>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "qmk/message.h"
#include "qmk/print/print_state.h"
#include "qmk/refused_text.h"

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

namespace {

// Step 5: whether the output has passed b's column or left its line (a
// token there starts a new line).
bool PassedOrLeft(const QmkTxtPosn& b) {
  const QmkTxtPosn& last = g_run.g_last_src_posn;
  return g_run.g_xpos > QmkOutColumn(b) || (last.IsSet() && (last.line != b.line || last.file != b.file));
}

// Replacement text (tokens a REPLACE statement or a COPY ... REPLACING put in
// place of source text) is copied as written where the statement that
// replaces it is part of the output: a REPLACE statement always, a COPY
// statement when the copybook goes to a file of its own. A copybook written
// inline has no COPY statement in the output: its replacement text is
// written with the words of the phrases. The first token of a phrase's text
// decides for the tokens that follow it (they have no source place):
// g_replacement_as_text, up to g_replacement_end.

// Phrase texts that hold a node a transformation built or marked for
// regeneration (g_regenerated_phrases), by the begin of their first token:
// copied as written they would lose the change (the first token copies the
// whole text replaced, and the regenerated node writes only its template's
// own words), so they are written with their words. Those of them whose
// tokens lie in more than one node (g_spread_phrases): a phrase text of one
// node copied from the source loses nothing when it is copied as written.

uint64_t PhraseKey(const QmkTxtPosn& p) {
  return (uint64_t(p.file) << 48) | (uint64_t(p.line) << 16) | uint64_t(p.column);
}

// Whether a token of the list (of node) is written from a template: the
// node, or a subtree around it, is printed from its template, or the list
// is in front of an argument that SlotPrint writes through its template.
bool WrittenFromTemplate(const QmkTokenList& list, const QmkExpr* node) {
  for (const QmkExpr* up = node; up; up = up->Parent())
    if (SrcDoesNotFit(const_cast<QmkExpr*>(up))) return true;
  if (!SrcPrintable(const_cast<QmkExpr*>(node))) return true;
  for (int i = 0; i < node->ArgCount(); i++)
    if (const QmkArgSlot* slot = node->SlotInRange(i); slot && &slot->headTokens == &list)
      return !SrcSlotFromSource(slot);
  return false;
}

// One walk of the tree in slot order, which is the order of the source
// within a phrase's text: the tokens of a phrase's text follow its first
// token (the one with a begin). It also follows the scopes of the REPLACE
// statements (from one to the next, or to REPLACE OFF) and the copies in
// them, and notes what in each scope kelvo writes with a replacement made
// (g_replace_scopes).
struct PhraseWalk {
  uint64_t phrase = 0;
  bool inPhrase = false;
  const QmkExpr* phraseNode = nullptr;  // the node whose list holds the first token
  bool inScope = false;
  std::vector<const void*> copies;  // the copies open, innermost last

  QmkPrintRun::ReplaceScope& Scope() { return g_run.g_replace_scopes.back(); }

  void Tokens(const QmkTokenList& list, const QmkExpr* node, bool regenerated) {
    for (const QmkToken* t = list.First(); t; t = QmkTokenList::Next(t)) {
      if (t->StartsKeptReplace()) {
        Open(t->keptReplace == QmkToken::kKeptReplace ? t : nullptr, t->range.begin);
        // A statement kept as text among the tokens of a node printed from
        // its template is no text of the output.
        if (inScope && WrittenFromTemplate(list, node)) Scope().applied = true;
      }
      if (t->kind == SEP_INLINED_COPY) copies.push_back(t);
      if (t->kind == SEP_COPY_EOF && !t->text.IsEmpty() && !copies.empty()) copies.pop_back();
      if (!t->replaced || t->kind == CM_COMMENT) continue;
      if (t->range.begin.IsSet()) {
        phrase = PhraseKey(t->range.begin);
        inPhrase = true;
        phraseNode = node;
      } else if (inPhrase && node != phraseNode) {
        g_run.g_spread_phrases.insert(phrase);
      }
      if (inPhrase && regenerated) g_run.g_regenerated_phrases.insert(phrase);
      if (!inScope) continue;
      if (t->replaced == QmkToken::kByReplace) {
        if (t->range.begin.IsSet()) Scope().phrases.push_back(phrase);
        if (!Scope().applied && WrittenFromTemplate(list, node)) Scope().applied = true;
      } else if (!copies.empty() && (Scope().copies.empty() || Scope().copies.back() != copies.back())) {
        // A word that a COPY's REPLACING made is no text the REPLACE
        // replaces; written out where its copybook goes inline, it would be.
        Scope().copies.insert(Scope().copies.end(), copies.begin(), copies.end());
      }
    }
  }
  void Own(const QmkTokenList& list, const QmkExpr* node, bool regenerated) {
    Tokens(list, node, regenerated);
    const int op = node->Oper();
    if (op == STMT_REPLACE) Open(node, QmkReplaceStatementRange(node).begin);
    if (op == STMT_REPLACE_OFF) Open(nullptr, QmkTxtPosn());
    if (QmkIsCopyBeginOp(op)) copies.push_back(node);
    if (QmkIsCopyEndOp(op) && !copies.empty()) copies.pop_back();
  }
  // A REPLACE statement (null: REPLACE OFF) ends the scope before it.
  void Open(const void* statement, const QmkTxtPosn& begin) {
    inScope = statement != nullptr;
    if (inScope) g_run.g_replace_scopes.push_back(QmkPrintRun::ReplaceScope{statement, begin, {}, {}, false});
  }
};

// A scope whose replacements the output holds made: its statement is
// written as comment lines (its layout in front of it on its line not
// copied), its phrase texts with their words.
void ApplyScope(QmkPrintRun::ReplaceScope& s) {
  s.applied = true;
  g_run.g_applied_replaces.insert(s.statement);
  g_run.g_applied_phrases.insert(s.phrases.begin(), s.phrases.end());
  if (s.begin.IsSet()) SrcOmitCopyStatementAt(s.begin);
}

bool RegeneratedPhrase(const QmkToken* first) {
  return !g_run.g_regenerated_phrases.empty() && g_run.g_regenerated_phrases.count(PhraseKey(first->range.begin));
}

bool ReplacementAsText(const QmkToken* t) {
  if (t->range.begin.IsSet()) {
    if (t->replaced == QmkToken::kByReplace) {
      // A REPLACE statement's text is copied as written under the statement,
      // which the output keeps, unless the statement is written as a comment.
      g_run.g_replacement_as_text =
          (!g_run.g_applied_phrases.empty() && g_run.g_applied_phrases.count(PhraseKey(t->range.begin)) > 0) ||
          RegeneratedPhrase(t);
    } else {
      // In the copybook file of its text, a phrase of a COPY's REPLACING
      // keeps the copybook's own words wherever that loses nothing.
      const bool copybookFile = SrcCopybookFileHolds(t->range.begin.file);
      g_run.g_replacement_as_text = !copybookFile || (RegeneratedPhrase(t) && SrcPhraseSpread(t));
    }
    g_run.g_replacement_end = t->range.end;
  }
  return g_run.g_replacement_as_text;
}

// One token of replacement text written with its words: the first at the
// place of the text it replaces, the others behind it, separated by one
// blank where the phrase has a separator; a word that would pass the right
// margin goes to area B of a new line.
int WriteReplacementText(const QmkToken* t, int* ends) {
  const QmkTxtPosn b = t->range.begin;
  if (b.IsSet()) {
    SrcRouteToFile(b.file);
    if (PassedOrLeft(b)) LinePutc('\n');
    // The output goes to the place, nothing is copied.
    if (int rc = SrcCopyTokenText(t, b, QmkTxtPosn(), ends)) return rc;
  }
  const int k = t->kind;
  if (k == SEP_SPACE || k == SEP_COMMA || k == SEP_SEMI) {
    if (g_run.g_xpos > 0 && g_run.g_last_char != ' ') LinePutc(k == SEP_SPACE ? ' ' : k == SEP_COMMA ? ',' : ';');
  } else if (k != SEP_EOF) {
    const VString text = QmkTokenWordsAsRead(t);
    if (g_run.g_xpos > g_run.g_area_b && g_run.g_xpos + static_cast<int>(text.length) > g_run.g_right_margin) {
      LinePutc('\n');
      while (g_run.g_xpos < g_run.g_area_b) LinePutc(' ');
    }
    for (unsigned i = 0; i < text.length; i++) LinePutc(static_cast<unsigned char>(text.text[i]));
    // The blank in front of the phrase's next word lies in the list of that
    // word, which a conversion may have replaced by a node printed from its
    // template (SrcSeparateFromReplacement).
    if (!QmkTokenList::Next(t) && !t->range.end.IsSet()) g_run.g_replacement_word_end = g_run.g_out_count;
    *ends = 0;
  }
  g_run.g_last_src_posn = t->range.end.IsSet() ? t->range.end : g_run.g_replacement_end;
  return 0;
}

bool IsPreservedKind(int kind) { return kind == PRESERVED_STRING || kind == PRESERVED_SPACE; }

// The first token behind t that is a word of the node (not preserved text,
// a separator, a comment or a copybook boundary), or null.
const QmkToken* OwnWordBehind(const QmkToken* t) {
  for (t = QmkTokenList::Next(t); t; t = QmkTokenList::Next(t)) {
    const int k = t->kind;
    if (!IsPreservedKind(k) && !t->IsSeparator() && k != CM_COMMENT && k != CM_PERSISTENT && k != SEP_INLINED_COPY &&
        k != SEP_COPY_EOF)
      return t;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Kept text printed from the templates

namespace {

bool KeptRunGoesOn() {
  return g_run.g_kept_run.outCount == g_run.g_out_count && g_run.g_kept_run.copyLevel == g_run.g_copy_level;
}

bool IsPlaced(const QmkTxtPosn& p) { return p.IsSet() && !p.IsInfinite(); }

}  // namespace

namespace {

// The columns of a line from `from` up to `to` as read: a blank for each,
// but a separator (a comma or semicolon, which the tree does not keep) where
// one stood.
void WriteGapAsRead(const QmkTxtPosn& from, const QmkTxtPosn& to, const std::vector<QmkSeparatorMark>& separators) {
  size_t next = 0;
  for (int column = from.column; column < to.column; column++) {
    while (next < separators.size() && separators[next].at.column < column) next++;
    const bool here = next < separators.size() && separators[next].at.column == column;
    LinePutc(here ? separators[next].text : ' ');
  }
}

// The separators of a gap that lie on lines in front of `line`, written
// where the output stands: on the gap's first line with the blanks read in
// front of them, the others behind them.
void WriteSeparatorsBefore(uint32_t line, const QmkTxtPosn& from, const std::vector<QmkSeparatorMark>& separators) {
  int column = from.column;
  for (const QmkSeparatorMark& s : separators) {
    if (s.at.line >= line) break;
    if (s.at.line == from.line)
      for (; column < s.at.column; column++) LinePutc(' ');
    LinePutc(s.text);
    column = s.at.column + 1;
  }
}

}  // namespace

void SrcWriteKeptWord(const QmkToken* t, const VString& text, int origin) {
  const QmkTxtPosn b = t ? t->range.begin : QmkTxtPosn();
  const QmkTxtPosn& last = g_run.g_kept_run.end;
  const int length = static_cast<int>(text.length);
  const bool goesOn = KeptRunGoesOn() && IsPlaced(b) && IsPlaced(last) && b.file == last.file &&
                      CompareInFile(b, last) >= 0;
  if (goesOn && b.line == last.line) {
    // The blanks and separators between the two words as read; a word that
    // would pass the right margin goes to a new line in area B.
    const std::vector<QmkSeparatorMark> separators = QmkSeparatorsBetween(last, b);
    const int blanks = b.column - last.column;
    if (g_run.g_xpos > g_run.g_area_b && g_run.g_xpos + blanks + length > g_run.g_right_margin) {
      WriteSeparatorsBefore(b.line + 1, last, separators);
      LinePutc('\n');
      while (g_run.g_xpos < g_run.g_area_b) LinePutc(' ');
    } else {
      WriteGapAsRead(last, b, separators);
    }
  } else if (goesOn) {
    // A later line of the text: a line of its own, at its source column
    // moved as far as the run's first word, not left of the indentation
    // (nor of area B) and inside the margin. Separators behind the last
    // word end its line; those in front of this word on its line stand in
    // front of it.
    const std::vector<QmkSeparatorMark> separators = QmkSeparatorsBetween(last, b);
    WriteSeparatorsBefore(b.line, last, separators);
    auto onLine = std::find_if(separators.begin(), separators.end(),
                               [&](const QmkSeparatorMark& s) { return s.at.line == b.line; });
    const QmkTxtPosn first = onLine != separators.end() ? onLine->at : b;
    const int span = b.column - first.column + length;
    if (g_run.g_xpos > 0) LinePutc('\n');
    int column = QmkOutColumn(first) + g_run.g_kept_run.shift;
    if (column + span > g_run.g_right_margin) column = g_run.g_right_margin - span;
    column = std::max(column, std::max(g_run.g_area_b, GetIndentColumn(g_run.g_xs)));
    while (g_run.g_xpos < column) LinePutc(' ');
    if (onLine != separators.end())
      WriteGapAsRead(first, b, std::vector<QmkSeparatorMark>(onLine, separators.end()));
  } else {
    // A run starts where the template's text stands, behind a blank.
    if (g_run.g_xpos > 0 && g_run.g_last_char != ' ') LinePutc(' ');
    if (g_run.g_xpos > g_run.g_area_b && g_run.g_xpos + length > g_run.g_right_margin) LinePutc('\n');
    const int at = g_run.g_xpos > 0 ? g_run.g_xpos : GetIndentColumn(g_run.g_xs);
    g_run.g_kept_run.shift = IsPlaced(b) ? at - QmkOutColumn(b) : 0;
  }
  QmkWriteLiteralOrText(text, origin);
  if (IsPlaced(b)) {
    const QmkTxtPosn e = t->range.end;
    g_run.g_kept_run.end = IsPlaced(e) && e.file == b.file
                               ? e
                               : QmkTxtPosn::Make(b.line, b.file, static_cast<uint16_t>(b.column + length));
  }
  g_run.g_kept_run.outCount = g_run.g_out_count;
  g_run.g_kept_run.copyLevel = g_run.g_copy_level;
}

namespace {

// One word or comment of a construct printed as written, or a copybook
// boundary among its words.
struct WrittenToken {
  const QmkToken* token;  // null for a boundary
  VString text;
  QmkTxtPosn at;  // its place, or that of the word in front of it
  QmkExpr* boundary = nullptr;
};

bool IsMarkerKind(int kind) { return kind >= SEP_UNINLINED_COPY && kind <= SEP_REPLACE; }

// The source file that a COPY statement's copybook begin brings; -1 when
// the node is none or its file is not known.
int CopiedFile(const QmkExpr* node) {
  if (!node || !QmkIsCopyBeginOp(node->Oper())) return -1;
  const QmkExpr* name = node->ArgCount() > 2 ? node->Args(2) : nullptr;
  return name && name->HasImage() ? QmkSrcFileTable.Find(name->Image()) : -1;
}

// The first placed token of the subtree (with wordsOnly, blanks and comment
// lines passed over).
QmkTxtPosn FirstPlaceIn(const QmkExpr* node, bool wordsOnly = false) {
  QmkTxtPosn at;
  auto take = [&](const QmkTokenList& list) {
    for (const QmkToken* t = list.First(); t && !IsPlaced(at); t = QmkTokenList::Next(t))
      if (IsPlaced(t->range.begin) &&
          !(wordsOnly && (IsSpaceKind(t->kind) || t->kind == CM_COMMENT || t->kind == CM_PERSISTENT)))
        at = t->range.begin;
  };
  for (int i = 0; i < node->ArgCount() && !IsPlaced(at); i++) {
    const QmkArgSlot* slot = node->SlotInRange(i);
    if (!slot) continue;
    take(slot->headTokens);
    if (!IsPlaced(at) && slot->Arg()) at = FirstPlaceIn(slot->Arg(), wordsOnly);
  }
  if (!IsPlaced(at)) take(node->OwnTokens());
  return at;
}

// The words and comments of the subtree in slot order, and the copybook
// begins and ends in it (their COPY statements are theirs to write); false
// when the subtree holds what cannot be written as written.
bool GatherWritten(QmkExpr* node, std::vector<WrittenToken>& out) {
  if (QmkIsCopyBeginOp(node->Oper()) || QmkIsCopyEndOp(node->Oper())) {
    const QmkTxtPosn at = FirstPlaceIn(node);
    if (!IsPlaced(at)) return false;
    out.push_back({nullptr, VString(), at, node});
    return true;
  }
  // A leaf that a transformation changed writes its image for its word.
  const bool changedLeaf = node->ArgCount() == 0 && node->OriginState() == 0 && node->HasImage();
  bool imageWritten = false;
  // A REPLACE statement kept as text is no text of the construct: the tree
  // holds its replacements made.
  bool keptReplace = false;
  auto take = [&](const QmkTokenList& list, bool own) {
    for (const QmkToken* t : list) {
      const int k = t->kind;
      if (t->StartsKeptReplace()) keptReplace = true;
      if (keptReplace) {
        keptReplace = t->keptReplace != QmkToken::kKeptReplaceEnd;
        continue;
      }
      if (t->replaced || IsMarkerKind(k)) return false;
      if (IsSpaceKind(k) || k == SEP_COMMA || k == SEP_SEMI || k == SEP_EOF) continue;
      const bool comment = k == CM_COMMENT || k == CM_PERSISTENT;
      if (!comment && !t->range.begin.IsSet()) return false;
      VString text = comment ? t->text : k == PRESERVED_STRING ? t->text : QmkTokenWordsAsRead(t);
      if (own && changedLeaf && !comment && !imageWritten) {
        text = node->Image();
        imageWritten = true;
      }
      out.push_back({t, text, t->range.begin});
    }
    return true;
  };
  if (node->Oper() == NULL_NODE) return true;
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->SlotInRange(i);
    if (!slot) continue;
    if (!take(slot->headTokens, false)) return false;
    if (slot->Arg() && !GatherWritten(slot->Arg(), out)) return false;
  }
  // A leaf without a word of the source (a length or an offset that the
  // layout computed) is no text of the construct.
  return take(node->OwnTokens(), true);
}

// The place of a word in the text of a construct whose words come from
// more than one file: the places of the COPY statements that brought its
// file, outermost first, then its own. Places in one file compare by line
// and column; a place in front of a longer key is that of the COPY
// statement, which comes first.
using TextKey = std::vector<QmkTxtPosn>;

bool KeyBefore(const TextKey& a, const TextKey& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); i++)
    if (int c = CompareInFile(a[i], b[i])) return c < 0;
  return a.size() < b.size();
}

// The keys of the words in text order: each copybook whose begin the
// construct holds is placed at its COPY statement; the words of every other
// file must be of one file, the one the construct stands in. False when they
// are not.
bool TextKeys(const std::vector<WrittenToken>& words, std::vector<TextKey>& keys) {
  std::vector<std::pair<int, QmkTxtPosn>> copies;  // copybook file, its COPY statement
  for (const WrittenToken& w : words)
    if (w.boundary && QmkIsCopyBeginOp(w.boundary->Oper())) {
      const int file = CopiedFile(w.boundary);
      if (file < 0) return false;
      for (const auto& c : copies)
        if (c.first == file) return false;  // one copybook copied twice
      copies.emplace_back(file, w.at);
    }
  int root = -1;
  keys.clear();
  for (const WrittenToken& w : words) {
    // The places of the COPY statements, innermost first, up to the file
    // that no COPY of the construct brought.
    TextKey key{w.at};
    for (size_t depth = 0;; depth++) {
      const int file = key.back().file;
      const auto copy = std::find_if(copies.begin(), copies.end(), [&](const auto& c) { return c.first == file; });
      if (copy == copies.end()) {
        if (root < 0) root = file;
        if (root != file) return false;
        break;
      }
      if (depth == copies.size()) return false;
      key.push_back(copy->second);
    }
    std::reverse(key.begin(), key.end());
    keys.push_back(std::move(key));
  }
  return true;
}

// Behind a copybook boundary written among the words, the run of kept words
// goes on in the other file: its next word starts a line of its own, at its
// source column moved as the run's first word was.
void RunGoesOnIn(uint16_t file) {
  g_run.g_kept_run.outCount = g_run.g_out_count;
  g_run.g_kept_run.copyLevel = g_run.g_copy_level;
  // A place in front of the file's first line.
  g_run.g_kept_run.end = QmkTxtPosn::Make(0, file, 2);
}

// Whether no conversion changed the subtree: every node and every filled
// slot as the parse made it.
bool Unchanged(const QmkExpr* node) {
  if (node->OriginState() == 0) return false;
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->SlotInRange(i);
    if (!slot || !slot->Arg() || slot->Arg()->IsNull()) continue;
    if (slot->State() == 0 || !Unchanged(slot->Arg())) return false;
  }
  return true;
}

}  // namespace

bool SrcClausesFromCopybook(QmkExpr* node) {
  const int op = node->Oper();
  const int fixed = QmkOperFixedOrderCount(op);
  if (fixed < 0 || QmkOperIsList(op) || node->ArgCount() <= fixed) return false;
  // The copybooks of the COPY statements among the clauses that come in
  // any order (not those of markers gathered in a list away from the text
  // they bracket)...
  std::vector<int> copied;
  for (int i = fixed; i < node->ArgCount(); i++)
    if (const int file = CopiedFile(node->ArgInRange(i)); file >= 0) copied.push_back(file);
  if (copied.empty()) return false;
  // Blanks and comment lines in front of a word may be of another file
  // than the word.
  const QmkTxtPosn head = FirstPlaceIn(node, true);
  if (!IsPlaced(head)) return false;
  // ...one of which brings a clause, while the entry's first word is not
  // of that copybook.
  bool brings = false;
  for (int i = fixed; i < node->ArgCount() && !brings; i++) {
    const QmkExpr* arg = node->ArgInRange(i);
    if (!arg || arg->IsNull() || QmkIsCopyBeginOp(arg->Oper()) || QmkOperIsList(arg->Oper())) continue;
    const QmkTxtPosn at = FirstPlaceIn(arg, true);
    brings = IsPlaced(at) && at.file != head.file &&
             std::find(copied.begin(), copied.end(), static_cast<int>(at.file)) != copied.end();
  }
  return brings && Unchanged(node);
}

int SrcPrintAsWritten(QmkExpr* node) {
  std::vector<WrittenToken> words;
  if (!GatherWritten(node, words)) return -1;
  // Source order; a comment without a place keeps that of the word in
  // front of it.
  QmkTxtPosn last;
  for (WrittenToken& w : words) {
    if (!IsPlaced(w.at)) {
      w.at = last;
      continue;
    }
    last = w.at;
  }
  std::vector<TextKey> keys;
  if (!TextKeys(words, keys)) return -1;
  std::vector<size_t> order(words.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return KeyBefore(keys[a], keys[b]); });
  for (size_t i = 0; i < order.size(); i++) {
    const WrittenToken& w = words[order[i]];
    if (w.boundary) {
      // A COPY statement (with copybook files) starts a line of its own, at
      // its source column moved as the run's words are.
      const bool run = KeptRunGoesOn();
      if (g_run.g_xpos > 0) LinePutc('\n');
      if (run && !g_run.g_copy_dir.IsEmpty() && QmkIsCopyBeginOp(w.boundary->Oper()) && !SrcCopyIsInline(w.boundary)) {
        const int column = std::max(g_run.g_area_b, QmkOutColumn(w.at) + g_run.g_kept_run.shift);
        while (g_run.g_xpos < column) LinePutc(' ');
      }
      if (int rc = w.boundary->PrettyPrintOper(0, 0)) return rc;
      for (size_t j = i + 1; run && j < order.size(); j++)
        if (!words[order[j]].boundary) {
          RunGoesOnIn(words[order[j]].at.file);
          break;
        }
      continue;
    }
    const int k = w.token->kind;
    if (k == CM_COMMENT || k == CM_PERSISTENT) {
      if (k == CM_PERSISTENT || g_run.g_printer->printComments) {
        const bool run = KeptRunGoesOn();
        PrintComment(w.text);
        if (run) g_run.g_kept_run.outCount = g_run.g_out_count;
      }
      continue;
    }
    SrcWriteKeptWord(w.token, w.text, 1);
  }
  return 0;
}

void SrcSeparateFromReplacement(const VString& image, int origin) {
  if (g_run.g_out_count == g_run.g_replacement_word_end && g_run.g_xpos > 0 && JoinsWord(g_run.g_last_char) &&
      image.length > 0 && JoinsWord(image.text[0]))
    GenPutc(' ', origin, 0);
}

void SrcReplacementBegin(const QmkExpr* tree) {
  g_run.g_regenerated_phrases.clear();
  g_run.g_spread_phrases.clear();
  g_run.g_applied_replaces.clear();
  g_run.g_applied_phrases.clear();
  g_run.g_replace_scopes.clear();
  PhraseWalk walk;
  QmkWalkInTextOrder(tree, false, walk);
}

void SrcReplaceScopesBegin() {
  for (QmkPrintRun::ReplaceScope& s : g_run.g_replace_scopes) {
    bool applied = s.applied;
    for (size_t i = 0; i < s.phrases.size() && !applied; i++) applied = g_run.g_regenerated_phrases.count(s.phrases[i]) > 0;
    for (size_t i = 0; i < s.copies.size() && !applied; i++)
      applied = g_run.g_copy_dir.IsEmpty() || SrcCopyIsInline(s.copies[i]);
    if (applied) ApplyScope(s);
  }
}

void SrcReplaceScopesOfInlineCopy(const void* copy) {
  for (QmkPrintRun::ReplaceScope& s : g_run.g_replace_scopes)
    if (!s.applied && std::find(s.copies.begin(), s.copies.end(), copy) != s.copies.end()) ApplyScope(s);
}

namespace {

// The first word and the end of the text of a statement node.
struct StatementBounds {
  QmkTxtPosnRange range;
  void Tokens(const QmkTokenList& list, const QmkExpr*, bool) {
    for (const QmkToken* t : list) {
      if (!range.begin.IsSet() && t->kind != CM_COMMENT && t->kind != CM_PERSISTENT && !IsSpaceKind(t->kind) &&
          !t->IsSeparator() && t->range.begin.IsSet())
        range.begin = t->range.begin;
      if (range.begin.IsSet() && t->range.end.IsSet()) range.end = t->range.end;
    }
  }
  void Own(const QmkTokenList& list, const QmkExpr* node, bool regenerated) { Tokens(list, node, regenerated); }
};

}  // namespace

QmkTxtPosnRange QmkReplaceStatementRange(const QmkExpr* statement) {
  StatementBounds bounds;
  QmkWalkInTextOrder(statement, false, bounds);
  return bounds.range;
}

bool SrcReplaceApplied(const void* statement) {
  return !g_run.CopiesFromSource() || g_run.g_applied_replaces.count(statement) > 0;
}

namespace {

// Whether a word put against the end of line would join an equal sign of one
// with one of the other (a pseudo-text of equal signs and its delimiters).
bool EqualsAtJoin(const std::string& line, const std::string& word) {
  return !line.empty() && !word.empty() && line.back() == '=' && word.front() == '=';
}

}  // namespace

void SrcWriteStatementAsComment(const std::vector<const QmkToken*>& tokens) {
  // The words one blank apart, in lines of at most kWidth characters that
  // begin in area B; a word longer than a line is cut over lines of its own.
  // The lines do not depend on the source's layout nor on the output's line
  // format: a program printed from either print of another reads the same.
  constexpr size_t kWidth = 60;
  std::string line;
  QmkTxtPosn last;
  bool inPseudoText = false;  // behind an opening ==
  bool opened = false;        // the last word opened a pseudo-text
  const auto flush = [&] {
    if (!line.empty()) PrintComment(VString(("*    " + line).c_str()));
    line.clear();
  };
  for (const QmkToken* t : tokens) {
    if (t->kind == CM_COMMENT || t->kind == CM_PERSISTENT) {
      flush();
      PrintComment(t->text);
      continue;
    }
    if (IsSpaceKind(t->kind) || t->IsSeparator()) continue;
    const VString text = t->kind == PRESERVED_STRING && !t->text.IsEmpty() ? t->text : QmkTokenWordsAsRead(t);
    std::string word(text.c_str(), text.length);
    if (word.empty()) continue;
    // A pseudo-text's delimiters stand against its words, a period against
    // the word in front of it; inside a pseudo-text the words stand as in
    // the source.
    const bool delimiter = word == "==";
    const bool together =
        !EqualsAtJoin(line, word) && (delimiter ? inPseudoText && !opened
                                                : word == "." || opened ||
                                                      (inPseudoText && last.IsSet() && t->range.begin == last));
    if (!line.empty() && line.size() + (together ? 0 : 1) + word.size() > kWidth) flush();
    if (!line.empty() && !together) line += ' ';
    for (size_t at = 0; at < word.size();) {
      const size_t n = std::min(word.size() - at, kWidth - line.size());
      line += word.substr(at, n);
      at += n;
      if (at < word.size()) flush();
    }
    opened = delimiter && !inPseudoText;
    if (delimiter) inPseudoText = !inPseudoText;
    last = t->range.end;
  }
  flush();
}

void SrcPassLayoutBehind(const QmkTxtPosn& e) {
  // What follows the statement on its last line goes on in its columns;
  // when it is only layout, the copy goes on with the next line.
  if (!e.IsSet() || e.file >= static_cast<uint32_t>(g_run.g_src_reader_count)) return;
  const QmkTxtPosn next = QmkTxtPosn::Make(e.line + 1, static_cast<uint16_t>(e.file), 0);
  if (SrcIsLayoutOnly(e, next)) {
    g_run.g_last_src_posn = next;
    g_run.g_src_reader = &g_run.g_src_readers[e.file];
  }
}

bool SrcPhraseSpread(const QmkToken* first) {
  return !g_run.g_spread_phrases.empty() && g_run.g_spread_phrases.count(PhraseKey(first->range.begin));
}

bool SrcPhraseLosesOwnWords(const QmkToken* first) { return RegeneratedPhrase(first) && SrcPhraseSpread(first); }

namespace {

// Whether t ends inside the statement that begin starts (a copybook begin
// kept as a token, whose range is its COPY statement).
bool InStatement(const QmkToken* t, const QmkToken* begin) {
  const QmkTxtPosn& e = t->range.end;
  const QmkTxtPosn& end = begin->range.end;
  return e.IsSet() && e.file == end.file && CompareInFile(e, end) <= 0;
}

// A word or a blank of the text: no copybook boundary kept as a token, no
// preserved text and no comment, neither replacement text nor a refused word
// nor a word that starts or ends a REPLACE statement kept as text. Outside a
// COPY or REPLACE statement being written or left out, no step but the copy
// takes it.
bool IsPlainToken(const QmkToken* t) {
  if (t->replaced || t->refused || t->keptReplace) return false;
  switch (t->kind) {
    case SEP_INLINED_COPY:
    case SEP_COPY_EOF:
    case PRESERVED_SPACE:
    case PRESERVED_STRING:
    case CM_COMMENT:
    case CM_PERSISTENT:
      return false;
    default:
      return true;
  }
}

// What a step of the print of one token came to: the token is written or
// left out, the list ends there, or the token goes on to the next step.
enum class TokenStep { kDone, kStop, kNext };

// The print of one token list (SrcPrintTokens), token by token. Each kind of
// token has a step of its own, tried in this order: a REPLACE statement kept
// as text (written as comment lines), a copybook boundary kept as a token
// (with the COPY statement behind it), kept text, replacement text, a
// comment; what no step takes is copied from the source, or, printed from the
// templates, only moves the output or is left to the template. A plain token
// with nothing around it goes to that last step at once.
class TokenListPrinter {
public:
  TokenListPrinter(bool fromSource, bool ofTemplate, bool keptText)
      : fromSource_(fromSource),
        keptText_(keptText),
        mapped_(!QmkLayoutIsIdentity()),
        dropKept_(ofTemplate && !fromSource && !g_run.CopiesFromSource()) {}

  TokenStep Token(const QmkToken* t) {
    if (t == keptUntil_) keptUntil_ = nullptr;
    // Most tokens are plain (IsPlainToken) with no COPY statement being
    // written or left out around them (startAfter_, omitUntil_) and no
    // REPLACE statement being left out (omitReplace_). The steps before the
    // copy then all answer kNext: KeptReplace takes only the words of a
    // REPLACE statement kept as text; CopyBoundary has no statement to
    // finish or to leave out and the token is no boundary; KeptText takes
    // only preserved text and, printed from the templates, refused words;
    // Replacement only replaced tokens; Comment only comments. Printed from
    // the templates, the template writes such a token; from the source, it
    // is copied.
    const bool plain = !startAfter_ && !omitUntil_ && !omitReplace_ && IsPlainToken(t);
    if (plain && !fromSource_) return TokenStep::kDone;
    if (!plain) {
      TokenStep step = KeptReplace(t);
      if (step == TokenStep::kNext) step = CopyBoundary(t);
      if (step == TokenStep::kNext) step = KeptText(t);
      if (step == TokenStep::kNext) step = Replacement(t);
      if (step == TokenStep::kNext) step = Comment(t);
      if (step == TokenStep::kNext) step = TemplateWrites(t);
      if (step != TokenStep::kNext) return step;
    }
    return Copy(t);
  }
  // After the last token printed: 0 or an error code.
  int End(int* endsLine) {
    if (!rc_ && startAfter_) rc_ = SrcCopyBoundaryToken(startAfter_, true);
    if (endsLine) *endsLine = ends_;
    return rc_;
  }

private:
  TokenStep KeptReplace(const QmkToken* t);
  TokenStep CopyBoundary(const QmkToken* t);
  TokenStep KeptText(const QmkToken* t);
  TokenStep Replacement(const QmkToken* t);
  TokenStep Comment(const QmkToken* t);
  TokenStep TemplateWrites(const QmkToken* t);
  TokenStep Copy(const QmkToken* t);
  TokenStep CopyRange(const QmkToken* t, bool layout, QmkTxtPosn& b, QmkTxtPosn& e);
  TokenStep Fail(int rc) {
    rc_ = rc;
    return TokenStep::kStop;
  }

  const bool fromSource_;
  const bool keptText_;
  const bool mapped_;
  // A copybook begin kept as a token, and its COPY statement behind it:
  // written (then the copybook's file starts after it) or left out.
  const QmkToken* startAfter_ = nullptr;
  const QmkToken* omitUntil_ = nullptr;
  // Preserved text in front of the IDENTIFICATION DIVISION header, among the
  // tokens of the header printed from its template, is a REPLACE statement in
  // front of the program (the tree has no place for it): the tree holds its
  // effect and the template writes only the header. Printed from the
  // templates it is left out with its layout; moving the output to its
  // columns would put the header behind them, out of area A. keptUntil_ is
  // the header word behind the text being left out; once another word is
  // found there, nothing of the list is left out.
  bool dropKept_;
  const QmkToken* keptUntil_ = nullptr;
  // A REPLACE statement kept as text that is written as comment lines: its
  // words up to its last are left out.
  bool omitReplace_ = false;
  int ends_ = 0;
  int rc_ = 0;
};

// A REPLACE statement kept as text, printed from the source: written as
// comment lines when the output holds its replacements made.
TokenStep TokenListPrinter::KeptReplace(const QmkToken* t) {
  if (omitReplace_) {
    omitReplace_ = t->keptReplace != QmkToken::kKeptReplaceEnd;
    return TokenStep::kDone;
  }
  if (!t->StartsKeptReplace() ||
      !g_run.CopiesFromSource() || !SrcReplaceApplied(t))
    return TokenStep::kNext;
  std::vector<const QmkToken*> words{t};
  for (const QmkToken* u = QmkTokenList::Next(t); u && words.back()->keptReplace != QmkToken::kKeptReplaceEnd;
       u = QmkTokenList::Next(u))
    words.push_back(u);
  SrcWriteStatementAsComment(words);
  SrcPassLayoutBehind(words.back()->range.end);
  ends_ = 1;
  omitReplace_ = true;
  return TokenStep::kDone;
}

// A copybook's begin or end kept as a token, and the words of the COPY
// statement behind a begin.
TokenStep TokenListPrinter::CopyBoundary(const QmkToken* t) {
  if (startAfter_ && !InStatement(t, startAfter_)) {
    if (int rc = SrcCopyBoundaryToken(startAfter_, true)) return Fail(rc);
    startAfter_ = nullptr;
  }
  if (omitUntil_ && InStatement(t, omitUntil_)) return TokenStep::kDone;
  omitUntil_ = nullptr;
  if (startAfter_ && !fromSource_ && t->kind == PRESERVED_STRING) {
    // Printed from the templates: the COPY statement's words as written.
    if (g_run.g_xpos > 0 && g_run.g_last_char != ' ' && !(t->text.length == 1 && t->text.text[0] == '.')) LinePutc(' ');
    for (unsigned i = 0; i < t->text.length; i++) LinePutc(static_cast<unsigned char>(t->text.text[i]));
    return TokenStep::kDone;
  }
  // (The end of file of a copybook's end node has no text; kept as a
  // token, the end names its copybook.)
  const bool begin = t->kind == SEP_INLINED_COPY;
  if (!begin && !(t->kind == SEP_COPY_EOF && !t->text.IsEmpty())) return TokenStep::kNext;
  const bool files = !g_run.g_copy_dir.IsEmpty() && !(begin ? SrcCopyIsInline(t) : SrcCopyInlineEnds(t->text, true));
  if (begin && t->range.end.IsSet()) (files ? startAfter_ : omitUntil_) = t;
  if (!begin || !files)
    if (int rc = SrcCopyBoundaryToken(t, false)) return Fail(rc);
  return TokenStep::kDone;
}

// Kept text printed from the templates, and the preserved text in front of
// a header that is left out.
TokenStep TokenListPrinter::KeptText(const QmkToken* t) {
  if (dropKept_ && IsPreservedKind(t->kind)) {
    if (!keptUntil_ && t->kind == PRESERVED_STRING) {
      keptUntil_ = OwnWordBehind(t);
      if (keptUntil_ && keptUntil_->kind != RW_ID_DIVISION) keptUntil_ = nullptr;
      dropKept_ = keptUntil_ != nullptr;
    }
    if (keptUntil_) return TokenStep::kDone;
  }
  if (fromSource_) return TokenStep::kNext;
  // Kept text printed from the templates: its words as read (a refused
  // word wherever it stands; in a kept list the words of its token
  // strings), its layout taken from the places of the words.
  if (t->refused || (keptText_ && t->kind == PRESERVED_STRING)) {
    SrcWriteKeptWord(t, t->kind == PRESERVED_STRING ? t->text : QmkTokenWordsAsRead(t), 1);
    ends_ = 0;
    return TokenStep::kDone;
  }
  return keptText_ && t->kind == PRESERVED_SPACE ? TokenStep::kDone : TokenStep::kNext;
}

// Replacement text in source-print mode: written with its words, or copied
// as written by the first token of its phrase.
TokenStep TokenListPrinter::Replacement(const QmkToken* t) {
  if (!t->replaced || !g_run.CopiesFromSource()) return TokenStep::kNext;
  if (t->kind == CM_COMMENT) {
    // A comment of the phrase, or one between the words it replaced
    // (in front of the replacement's first token): the text copied as
    // written holds the latter, the former is no text of it. Written
    // with the words, both are comment lines; the words are written so
    // where no copybook file receives the text.
    const bool words =
        t->replaced == QmkToken::kByCopyReplacing && (g_run.g_copy_dir.IsEmpty() || g_run.g_copy_level <= 1);
    if (words && g_run.g_printer->printComments) {
      PrintComment(t->text);
      ends_ = 1;
    }
    return TokenStep::kDone;
  }
  if (ReplacementAsText(t)) {
    if (fromSource_)
      if (int rc = WriteReplacementText(t, &ends_)) return Fail(rc);
    return TokenStep::kDone;
  }
  // Copied as written: the first token of the phrase copies the text.
  return t->range.begin.IsSet() && t->range.end.IsSet() ? TokenStep::kNext : TokenStep::kDone;
}

// Comments: comment lines, and comments copied from the source.
TokenStep TokenListPrinter::Comment(const QmkToken* t) {
  const QmkTxtPosn& tb = t->range.begin;
  const QmkTxtPosn& te = t->range.end;
  // 1. Comment lines.
  if (t->kind == CM_PERSISTENT ||
      (t->kind == CM_COMMENT && ((!tb.IsSet() && !te.IsSet()) || !g_run.CopiesFromSource()))) {
    if (t->kind == CM_PERSISTENT || g_run.g_printer->printComments) {
      // A comment line among kept text does not end its run.
      const bool run = keptText_ && KeptRunGoesOn();
      PrintComment(t->text);
      if (run) g_run.g_kept_run.outCount = g_run.g_out_count;
      ends_ = 1;
    }
    return TokenStep::kDone;
  }
  if (t->kind != CM_COMMENT) return TokenStep::kNext;
  // 2. What is copied.
  if (!tb.IsSet() || !te.IsSet()) {
    QmkExpr::AddError(MSG_WARN, "SrcPrintText: token bad beg or end position. Ignored.");
    return TokenStep::kDone;
  }
  // A comment line in another line format: a comment line of the
  // output's format.
  if (mapped_ && QmkIsFullLineComment(t)) {
    SrcRouteToFile(tb.file);
    if (g_run.g_xpos > 0) LinePutc('\n');
    if (int rc = SrcWriteCommentLine(t, &ends_)) return Fail(rc);
    g_run.g_last_src_posn = te;
    return TokenStep::kDone;
  }
  return TokenStep::kNext;
}

// 2. What is copied (the comment lines are taken above): every token
// printed from the source; printed from the templates, a comment and
// preserved text. The template writes the other tokens.
TokenStep TokenListPrinter::TemplateWrites(const QmkToken* t) {
  return t->kind != CM_COMMENT && !fromSource_ && t->kind != PRESERVED_SPACE && t->kind != PRESERVED_STRING
             ? TokenStep::kDone
             : TokenStep::kNext;
}

// The text of the token copied from the source; printed from the templates,
// the place its preserved text moves the output to.
TokenStep TokenListPrinter::Copy(const QmkToken* t) {
  // A blank that stands for replaced text (a phrase with an empty to-text)
  // is copied as text.
  const bool layout = IsSpaceKind(t->kind) && !t->replaced;
  QmkTxtPosn b = t->range.begin;
  QmkTxtPosn e = t->range.end;
  const TokenStep step = CopyRange(t, layout, b, e);
  if (step != TokenStep::kNext) return step;
  // 4. Preserved blanks only move the output.
  if (t->kind == PRESERVED_SPACE) return TokenStep::kDone;
  // 5. A new line when the output has passed the column or left the line,
  // and when generated text, or replacement text longer than the text it
  // replaced, ends in a word character at the column of a word that stood
  // apart from it in the source: the two would read as one. An empty
  // output line holds nothing to join (the last character written may be
  // that of another output file: a copybook file starts empty).
  const bool apart = !g_run.g_last_src_posn.IsSet() || CompareInFile(g_run.g_last_src_posn, b) < 0;
  const bool joins = g_run.g_xpos > 0 && g_run.g_xpos == QmkOutColumn(b) && apart && JoinsWord(g_run.g_last_char) &&
                     !(t->IsPunctuation() && t->kind != TK_NONNUM_LIT);
  if (PassedOrLeft(b) || joins) LinePutc('\n');
  // 6. A preserved string of a generated node only moves the output to its
  // column; the template writes its text.
  if (t->kind == PRESERVED_STRING && !fromSource_) {
    const int column = QmkOutColumn(b);
    while (g_run.g_xpos < column) LinePutc(' ');
    return TokenStep::kDone;
  }
  // 7-12. Copying from the source file.
  if (int rc = SrcCopyTokenText(t, b, e, &ends_)) return Fail(rc);
  return TokenStep::kDone;
}

// 3. Where the copy begins (in the output that receives the text of its
// file) and where it ends, from the token's range in b and e: kNext, or
// kDone when nothing is left to copy, or kStop when the text of a token
// other than layout runs into another file.
TokenStep TokenListPrinter::CopyRange(const QmkToken* t, bool layout, QmkTxtPosn& b, QmkTxtPosn& e) {
  // A space token that runs from one file into another is written as the
  // layout of the file it runs into.
  if (g_run.g_src_readers && b.IsSet()) SrcRouteToFile(layout && e.IsSet() ? e.file : b.file);
  // Layout that the last copy has passed was copied with it: a node that
  // begins inside replacement text (a sentence that the phrase's period
  // started) has the same layout in front of it as the node before it.
  if (layout && g_run.g_last_src_posn.IsSet() && b.file == e.file && g_run.g_last_src_posn.file == b.file &&
      CompareInFile(g_run.g_last_src_posn, b) > 0) {
    if (CompareInFile(e, g_run.g_last_src_posn) <= 0) return TokenStep::kDone;
    b = g_run.g_last_src_posn;
  }
  // Layout in front of a COPY statement that is not written: up to the end
  // of the line before it.
  if (layout && SrcCopyStatementOmittedAt(e)) {
    e = LineStart(e, e.line);
    if (b.file == e.file && CompareInFile(e, b) <= 0) return TokenStep::kDone;
  }
  if (b.file != e.file) {
    if (!layout) {
      std::ostringstream os;
      os << "SrcPrintText: at ";
      QmkTxtPosn::Print(os, b);
      os << " switch files: ";
      t->range.Print(os);
      QmkExpr::AddError(MSG_WARN, VString(os));
      GenPutc(' ', 0, 0);
      return TokenStep::kStop;
    }
    // Out of a copybook written inline, the including file goes on where
    // the COPY statement ended when the text after it stands on its line
    // (the line's text in front of the statement has been written).
    QmkTxtPosn copyEnd;
    if (g_run.g_last_src_posn.IsSet() && g_run.g_last_src_posn.file == e.file)
      b = g_run.g_last_src_posn;
    else if (SrcInlineCopyEnd(b.file, e.file, &copyEnd) && copyEnd.line == e.line && CompareInFile(copyEnd, e) <= 0)
      b = copyEnd;
    else
      b = LineStart(e, e.line);
    return b == e ? TokenStep::kDone : TokenStep::kNext;
  }
  if (layout && fromSource_ && !SrcIsLayoutOnly(b, e)) {
    // Layout that runs over text: that text belongs to other tokens
    // (which copy it themselves); only a separator is written.
    if (b.line != e.line) {
      if (g_run.g_xpos > 0) LinePutc('\n');
    } else if (g_run.g_xpos > 0 && g_run.g_last_char != ' ') {
      LinePutc(' ');
    }
    g_run.g_last_src_posn = e;
    return TokenStep::kDone;
  }
  if (layout && g_run.g_xpos > QmkOutColumn(b) && CompareInFile(e, b) > 0) {
    if (b.line == e.line) {
      // Only the last blank of the run is copied.
      b = g_run.g_last_char == ' ' ? e : QmkTxtPosn::Make(e.line, e.file, static_cast<uint16_t>(e.column - 1));
    } else {
      LinePutc('\n');
      b = LineStart(b, b.line + 1);
    }
  }
  return TokenStep::kNext;
}

}  // namespace

namespace {

int PrintTokenList(const QmkTokenList& list, bool fromSource, int* endsLine, bool ofTemplate, bool keptText) {
  TokenListPrinter printer(fromSource, ofTemplate, keptText);
  for (const QmkToken* t : list)
    if (printer.Token(t) == TokenStep::kStop) break;
  return printer.End(endsLine);
}

}  // namespace

// A list that is not empty (SrcPrintText).
int SrcPrintTokens(const QmkTokenList& list, int fromSource, int* endsLine, bool ofTemplate, bool keptText) {
  // Printed from the templates, a list of plain tokens only (most lists
  // there) writes nothing: no token of it starts a COPY statement, and the
  // template writes each one (TokenListPrinter::Token).
  if (!fromSource) {
    const QmkToken* t = list.First();
    while (t && IsPlainToken(t)) t = QmkTokenList::Next(t);
    if (!t) {
      if (endsLine) *endsLine = 0;
      return 0;
    }
  }
  return PrintTokenList(list, fromSource != 0, endsLine, ofTemplate, keptText);
}
