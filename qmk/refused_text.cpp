#include "qmk/refused_text.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/link.h"
#include "qmk/oper_catalogue.h"

uint64_t QmkRefusedTextMarks = 0;

namespace {

bool StartsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

// A statement, an entry of the data or environment division, or a
// paragraph of the identification or environment division that is no list
// of entries.
bool IsConstruct(int op) {
  switch (op) {
    // A COPY or REPLACE marker has no text of its own that refused text
    // could continue.
    case STMT_UNINLINED_COPY:
    case STMT_INLINED_COPY_BEG:
    case STMT_INLINED_COPY_END:
    case STMT_UNINLINED_INCLUDE:
    case STMT_INLINED_INCLUDE_BEG:
    case STMT_INLINED_INCLUDE_END:
    case STMT_REPLACE:
    case STMT_REPLACE_OFF:
      return false;
    case PARA_PROGRAM_ID:
    case PARA_SOURCE_COMPUTER:
    case PARA_OBJECT_COMPUTER:
    case PARA_SPECIAL_NAMES:
    case PARA_REPOSITORY:
    case PARA_I_O_CONTROL:
      return true;
    case STMT__SYNTAX_ERROR:
    case STMT_LIST:
      return false;
    default: break;
  }
  if (!QmkOperIsStatementLevel(op)) return false;
  const char* name = QmkOperName(op);
  return StartsWith(name, "STMT_") || StartsWith(name, "DECL_");
}

// Where the text of one construct ends: the lists and holders of
// statements, entries and paragraphs, and everything above them.
bool IsBoundary(int op) {
  switch (op) {
    case STMT_LIST:
    case SENTENCE:
    case SENTENCE_LIST:
    case PARA_PROC:
    case PARA_PROC_LIST:
    case PARA_FILE_CONTROL:
    case DECL_DD_LIST:
    case DECL_DD:
    case DECL_FD_LIST:
    case DECL_FD:
    case DECL_FC_ENTRY_LIST:
    case DECL_SCRD:
    case DECL_RD_LIST:
    case DECL_RD:
    case DECL_RGD_LIST:
    case DECL_RGD:
    case DECL_CD_ENTRY_LIST:
      return true;
    default: break;
  }
  const char* name = QmkOperName(op);
  return StartsWith(name, "SECTION_") || StartsWith(name, "DIVISION_") || StartsWith(name, "COBOL_");
}

QmkExpr* ConstructFrom(QmkExpr* node) {
  for (QmkExpr* p = node; p; p = p->Parent()) {
    if (IsConstruct(p->Oper())) return p;
    // The items of a list spread among an entry's clauses are its own text.
    if (IsBoundary(p->Oper()) && !QmkIsSpreadList(p)) return nullptr;
  }
  return nullptr;
}

bool HasRefusedWord(const QmkTokenList& tokens) {
  for (const QmkToken* t : tokens)
    if (t->refused) return true;
  return false;
}

// An outermost statement that refused text leaves open, and how many of the
// statements it leaves open there end with its end bracket (a PERFORM in a
// PERFORM needs two END-PERFORMs).
struct OpenStatement {
  QmkExpr* stmt;
  std::string end;  // its end bracket (EndBracketWord)
  int depth;
};

// What the marking walk keeps: the count of constructs flagged, and the
// outermost statements that refused text leaves open, in the order met.
struct MarkState {
  int count = 0;
  std::vector<OpenStatement> open;
};

// Flags the construct as holding refused text; counts it when it was not.
void Flag(QmkExpr* construct, void* context) {
  if (!construct->HoldsRefusedText()) ++static_cast<MarkState*>(context)->count;
  construct->SetHoldsRefusedText(true);
}

// The statement behind the node in its list, or null.
QmkExpr* NextInList(const QmkExpr* node) {
  const QmkExpr* list = node->Parent();
  const int next = node->FindMe() + 1;
  return list && next > 0 && next < list->ArgCount() ? list->ArgInRange(next) : nullptr;
}

// Whether a non-empty argument of the holder follows its argument n: a
// phrase, an operand or an end bracket that the parse read behind n.
bool TextFollows(const QmkExpr* holder, const QmkExpr* n) {
  for (int i = n->FindMe() + 1; i > 0 && i < holder->ArgCount(); i++) {
    const QmkExpr* next = holder->ArgInRange(i);
    if (next && next->Oper() != NULL_NODE) return true;
  }
  return false;
}

// The first word of the node's text, or null.
const QmkToken* FirstWordIn(const QmkTokenList& tokens) {
  for (const QmkToken* t : tokens)
    if (t->kind != CM_COMMENT && t->kind != CM_PERSISTENT && t->kind != PRESERVED_SPACE && !t->IsSeparator())
      return t;
  return nullptr;
}

const QmkToken* FirstWordOf(const QmkExpr* node) {
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->SlotInRange(i);
    if (!slot) continue;
    if (const QmkToken* t = FirstWordIn(slot->headTokens)) return t;
    if (const QmkToken* t = slot->Arg() ? FirstWordOf(slot->Arg()) : nullptr) return t;
  }
  return FirstWordIn(node->OwnTokens());
}

// The end bracket of the statement as its verb is written (END-PERFORM), or
// an empty text.
std::string EndBracketWord(const QmkExpr* stmt) {
  const QmkToken* verb = FirstWordOf(stmt);
  const VString word = verb ? QmkTokenWordsAsRead(verb) : VString();
  return word.IsEmpty() ? std::string() : "END-" + std::string(word.text, word.length);
}

// Refused text that stands in the place of a statement at the end of a
// phrase or body leaves the statements around it open: the parse read no
// phrase or end bracket of theirs behind it, so the text behind it (the
// refused text, and what the parse put behind them once it had given them
// up) may continue them. They are flagged, so that no end bracket closes
// them in front of that text; the outermost is noted for FlagBehindOpen,
// with the number of them that its end bracket ends.
void FlagOpenStatements(QmkExpr* error, void* context) {
  std::vector<QmkExpr*> flagged;
  // Not "for (...; QmkExpr* p = n->Parent(); n = p)": GCC 12 at -O1 and
  // above compiles that form of this loop so that continue never moves n on.
  for (QmkExpr *n = error, *p = n->Parent(); p; n = p, p = n->Parent()) {
    if (p->Oper() == STMT_LIST) {
      if (NextInList(n)) break;
      continue;
    }
    if (IsBoundary(p->Oper()) || TextFollows(p, n)) break;
    if (IsConstruct(p->Oper())) {
      Flag(p, context);
      flagged.push_back(p);
    }
  }
  QmkExpr* outermost = flagged.empty() ? nullptr : flagged.back();
  if (!outermost || !outermost->Parent() || outermost->Parent()->Oper() != STMT_LIST) return;
  const std::string end = EndBracketWord(outermost);
  const int depth = static_cast<int>(
      std::count_if(flagged.begin(), flagged.end(), [&](const QmkExpr* s) { return EndBracketWord(s) == end; }));
  static_cast<MarkState*>(context)->open.push_back({outermost, end, depth});
}

// The statements that the parse put behind an open statement in its list
// may stand inside it: they are flagged, up to the refused text that holds
// the end brackets of every open statement in front of them (or to the end
// of the list). One pass over each list that holds open statements.
void FlagBehindOpen(MarkState& state) {
  std::vector<QmkExpr*> lists;
  std::unordered_map<QmkExpr*, std::vector<OpenStatement>> openIn;  // in list order: the walk is pre-order
  for (const OpenStatement& o : state.open) {
    std::vector<OpenStatement>& open = openIn[o.stmt->Parent()];
    if (open.empty()) lists.push_back(o.stmt->Parent());
    open.push_back(o);
  }
  for (QmkExpr* list : lists) {
    const std::vector<OpenStatement>& open = openIn[list];
    size_t next = 0;
    std::vector<std::string> ends;  // the end brackets not yet met, one for each statement they end
    bool toTheEnd = false;          // an open statement whose end bracket is not known
    for (int i = open.front().stmt->FindMe(); i < list->ArgCount(); i++) {
      QmkExpr* arg = list->ArgInRange(i);
      if (!arg) continue;
      if (next < open.size() && arg == open[next].stmt) {
        const std::string& end = open[next].end;
        if (end.empty())
          toTheEnd = true;
        else
          ends.insert(ends.end(), open[next].depth, end);
        next++;
        continue;
      }
      if (ends.empty() && !toTheEnd) {
        if (next == open.size()) break;
        continue;
      }
      if (IsConstruct(arg->Oper())) Flag(arg, &state);
      if (arg->Oper() == STMT__SYNTAX_ERROR)
        // Each end bracket in the refused text ends one statement.
        for (const QmkToken* t : QmkRefusedWords(arg)) {
          const auto met = std::find_if(ends.begin(), ends.end(), [&](const std::string& end) {
            return t->text.length == end.size() && strncasecmp(t->text.text, end.c_str(), end.size()) == 0;
          });
          if (met != ends.end()) ends.erase(met);
        }
    }
  }
}

int MarkBefore(QmkExpr* node, QmkExpr*, void* context) {
  if (node->Oper() == STMT_LIST) {
    // A statement that refused text follows in its list may be continued by
    // it (its phrases or its END-x, which the grammar did not take): it is
    // left as written too, so that nothing is put between it and that text.
    for (int i = 1; i < node->ArgCount(); i++) {
      QmkExpr* arg = node->ArgInRange(i);
      QmkExpr* before = node->ArgInRange(i - 1);
      if (arg && arg->Oper() == STMT__SYNTAX_ERROR && before && IsConstruct(before->Oper())) Flag(before, context);
    }
    return QMK_WALK_CONTINUE;
  }
  if (node->Oper() != STMT__SYNTAX_ERROR) return QMK_WALK_CONTINUE;
  QmkExpr* construct = ConstructFrom(node->Parent());
  Flag(construct ? construct : node, context);
  if (!construct) FlagOpenStatements(node, context);
  return QMK_WALK_SKIP;
}

int MarkTokens(QmkTokenList& tokens, QmkExpr* node, QmkExpr*, void* context) {
  if (!HasRefusedWord(tokens)) return QMK_WALK_CONTINUE;
  if (QmkExpr* construct = ConstructFrom(node)) Flag(construct, context);
  return QMK_WALK_CONTINUE;
}

// The refused words of the subtree in source order: the error nodes' token
// strings and the refused words of the token lists.
void GatherRefusedWords(const QmkExpr* node, bool inError, std::vector<const QmkToken*>& out) {
  if (!node) return;
  inError = inError || node->Oper() == STMT__SYNTAX_ERROR;
  auto take = [&](const QmkTokenList& list) {
    for (const QmkToken* t : list)
      if (t->refused || (inError && t->kind == PRESERVED_STRING)) out.push_back(t);
  };
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->SlotInRange(i);
    if (!slot) continue;
    take(slot->headTokens);
    GatherRefusedWords(slot->Arg(), inError, out);
  }
  take(node->OwnTokens());
}

}  // namespace

int QmkMarkRefusedConstructs(QmkExpr* tree) {
  MarkState state;
  QmkWalk(tree, &state, "MarkRefusedConstructs", MarkBefore, nullptr, MarkTokens);
  if (!state.open.empty()) FlagBehindOpen(state);
  return state.count;
}

bool QmkContinuedByRefusedText(const QmkExpr* stmt) {
  if (!stmt || !stmt->Parent() || stmt->Parent()->Oper() != STMT_LIST) return false;
  const QmkExpr* after = NextInList(stmt);
  return after && after->Oper() == STMT__SYNTAX_ERROR;
}

QmkExpr* QmkEnclosingConstruct(QmkExpr* node) { return node ? ConstructFrom(node) : nullptr; }

QmkExpr* QmkRefusedConstructAt(QmkExpr* node) {
  for (QmkExpr* p = node; p; p = p->Parent()) {
    if (p->HoldsRefusedText()) return p;
    // A statement inside another one (in a phrase or a body) is left as
    // written with it: the search goes on to the statements around it.
    if (IsBoundary(p->Oper()) && (p->Oper() != STMT_LIST || !p->Parent() || p->Parent()->Oper() == SENTENCE))
      return nullptr;
  }
  return nullptr;
}

QmkExpr* QmkRefusedConstructIn(QmkExpr* subtree) {
  if (!subtree) return nullptr;
  if (subtree->HoldsRefusedText()) return subtree;
  for (int i = 0; i < subtree->ArgCount(); i++)
    if (QmkExpr* found = QmkRefusedConstructIn(subtree->ArgInRange(i))) return found;
  return nullptr;
}

QmkExpr* QmkRefusedConstructUsing(QmkExpr* def) {
  if (!def || !def->HasLinks()) return nullptr;
  for (QmkLinkList::Cell* c = def->Links().First(); c; c = c->next)
    if (QmkExpr* at = c->node ? QmkRefusedConstructAt(c->node) : nullptr) return at;
  return nullptr;
}

std::vector<const QmkToken*> QmkRefusedWords(const QmkExpr* subtree) {
  std::vector<const QmkToken*> refused;
  GatherRefusedWords(subtree, false, refused);
  return refused;
}

bool QmkHoldsRefusedWords(const QmkExpr* construct) { return !QmkRefusedWords(construct).empty(); }

bool QmkRefusedTextHolds(const QmkExpr* construct, std::initializer_list<const char*> words) {
  const std::vector<const QmkToken*> refused = QmkRefusedWords(construct);
  const size_t n = words.size();
  for (size_t i = 0; n && i + n <= refused.size(); i++) {
    size_t k = 0;
    for (const char* w : words) {
      const VString& text = refused[i + k]->text;
      if (text.length != std::strlen(w) || strncasecmp(text.text, w, text.length) != 0) break;
      k++;
    }
    if (k == n) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Separators

namespace {

struct NotedSeparator {
  uint64_t key;  // file, line, column: source order within a file
  char text;
};

uint64_t PosnKey(const QmkTxtPosn& p) { return (uint64_t(p.file) << 48) | (uint64_t(p.line) << 16) | p.column; }

// In the order read; sorted (and a copybook read twice noted once) when
// first asked.
std::vector<NotedSeparator> g_separators;
bool g_separators_sorted = true;

}  // namespace

void QmkNoteSeparator(const QmkToken& separator) {
  const QmkTxtPosn& b = separator.range.begin;
  if (!b.IsSet() || (separator.kind != SEP_COMMA && separator.kind != SEP_SEMI)) return;
  const uint64_t key = PosnKey(b);
  if (!g_separators.empty() && g_separators.back().key >= key) g_separators_sorted = false;
  g_separators.push_back({key, separator.kind == SEP_COMMA ? ',' : ';'});
}

void QmkClearSeparators() {
  g_separators.clear();
  g_separators_sorted = true;
}

std::vector<QmkSeparatorMark> QmkSeparatorsBetween(const QmkTxtPosn& from, const QmkTxtPosn& to) {
  std::vector<QmkSeparatorMark> out;
  if (g_separators.empty() || from.file != to.file) return out;
  if (!g_separators_sorted) {
    std::sort(g_separators.begin(), g_separators.end(),
              [](const NotedSeparator& a, const NotedSeparator& b) { return a.key < b.key; });
    g_separators.erase(std::unique(g_separators.begin(), g_separators.end(),
                                   [](const NotedSeparator& a, const NotedSeparator& b) { return a.key == b.key; }),
                       g_separators.end());
    g_separators_sorted = true;
  }
  const uint64_t end = PosnKey(to);
  auto it = std::lower_bound(g_separators.begin(), g_separators.end(), PosnKey(from),
                             [](const NotedSeparator& s, uint64_t key) { return s.key < key; });
  for (; it != g_separators.end() && it->key < end; ++it)
    out.push_back({QmkTxtPosn::Make(static_cast<uint32_t>((it->key >> 16) & 0xFFFFFFFFu),
                                    static_cast<uint16_t>(it->key >> 48), static_cast<uint16_t>(it->key & 0xFFFF)),
                   it->text});
  return out;
}
