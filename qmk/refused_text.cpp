#include "qmk/refused_text.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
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
    if (IsBoundary(p->Oper())) return nullptr;
  }
  return nullptr;
}

bool HasRefusedWord(const QmkTokenList& tokens) {
  for (const QmkToken* t : tokens)
    if (t->refused) return true;
  return false;
}

int MarkBefore(QmkExpr* node, QmkExpr*, void* context) {
  if (node->Oper() != STMT__SYNTAX_ERROR) return QMK_WALK_CONTINUE;
  QmkExpr* construct = ConstructFrom(node->Parent());
  if (!construct) construct = node;
  if (!construct->HoldsRefusedText()) ++*static_cast<int*>(context);
  construct->SetHoldsRefusedText(true);
  return QMK_WALK_SKIP;
}

int MarkTokens(QmkTokenList& tokens, QmkExpr* node, QmkExpr*, void* context) {
  if (!HasRefusedWord(tokens)) return QMK_WALK_CONTINUE;
  if (QmkExpr* construct = ConstructFrom(node)) {
    if (!construct->HoldsRefusedText()) ++*static_cast<int*>(context);
    construct->SetHoldsRefusedText(true);
  }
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
  int count = 0;
  QmkWalk(tree, &count, "MarkRefusedConstructs", MarkBefore, nullptr, MarkTokens);
  return count;
}

QmkExpr* QmkEnclosingConstruct(QmkExpr* node) { return node ? ConstructFrom(node) : nullptr; }

QmkExpr* QmkRefusedConstructAt(QmkExpr* node) {
  for (QmkExpr* p = node; p; p = p->Parent()) {
    if (p->HoldsRefusedText()) return p;
    if (IsBoundary(p->Oper())) return nullptr;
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

std::vector<const QmkToken*> QmkRefusedWordsOf(const QmkExpr* construct) {
  std::vector<const QmkToken*> refused;
  GatherRefusedWords(construct, false, refused);
  return refused;
}

bool QmkHoldsRefusedWords(const QmkExpr* construct) { return !QmkRefusedWordsOf(construct).empty(); }

bool QmkRefusedTextHolds(const QmkExpr* construct, std::initializer_list<const char*> words) {
  const std::vector<const QmkToken*> refused = QmkRefusedWordsOf(construct);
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
