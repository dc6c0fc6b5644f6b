/*
 * Implements tokens, the lists that own them, and the mapping between token numbers and their
 * spellings. A list holds just its last token; the links form a ring in which the last token's
 * link leads back to the first and carries a tag that marks the end. Both ends are thus reached at
 * once and two lists join without a walk, provided that each change leaves the tag on the last
 * link alone. Lists and tokens are written and read as nested TIC text. Spellings come from fixed
 * texts, the token's own text or keyword tables, and the search from word to keyword row uses
 * indexes kept between calls.
 */
#include "qmk/token.h"

#include <cstdint>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <memory>
#include <vector>

#include "qmk/block_pool.h"
#include "qmk/tic.h"
#include "qmk/word_index.h"

static_assert(sizeof(QmkToken) <= 40, "a token stays one 40-byte pool block");
static_assert(sizeof(QmkTokenHolder) <= 16, "a token holder stays one 16-byte pool block");
// The operators below pass object sizes straight to the pool, so a type that outgrows it must fail
// here, at compile time.
static_assert(QmkPoolFits<QmkToken> && QmkPoolFits<QmkTokenHolder> && QmkPoolFits<QmkTokenList>);

bool QmkTokenPoolEnabled() { return QMK_BLOCK_POOL != 0; }

void* QmkToken::operator new(size_t size) { return QmkPoolTake(size); }
void QmkToken::operator delete(void* p, size_t size) { QmkPoolGive(p, size); }
void* QmkTokenHolder::operator new(size_t size) { return QmkPoolTake(size); }
void QmkTokenHolder::operator delete(void* p, size_t size) { QmkPoolGive(p, size); }
void* QmkTokenList::operator new(size_t size) { return QmkPoolTake(size); }
void QmkTokenList::operator delete(void* p, size_t size) { QmkPoolGive(p, size); }

// ---------------------------------------------------------------------------
// QmkToken

bool QmkToken::IsPunctuation() const {
  return (kind >= SEP_UNINLINED_COPY && kind <= SEP_REPLACE) || (kind >= SEP_LEFT_PAR && kind <= SEP_EOF) ||
         kind == TK_NONNUM_LIT;
}

// The order of the tests matters: a kind with a null entry in the name table falls through to the
// character form (1 to 255) or to the bare number.
void QmkToken::Print(std::ostream& os) const {
  if (kind == 0) {
    os << "LEX_EOF";
  } else if (kind >= QMK_FIRST_TOKEN && kind <= QMK_LAST_TOKEN && QmkTokenNames[kind - QMK_FIRST_TOKEN]) {
    os << QmkTokenNames[kind - QMK_FIRST_TOKEN];
  } else if (kind > 0 && kind <= 255) {
    char s[2] = {static_cast<char>(kind), 0};
    os << "TokenChar '" << VEscape(s) << "'";
  } else {
    os << "Token #" << kind;
  }
  if (!text.IsEmpty()) os << ' ' << VEscape(text.c_str());
  if (range.begin.IsSet() || range.end.IsSet()) {
    os << " posn=";
    range.Print(os);
  }
}

// A token of kind 300 with text ABC becomes T300,3:ABC followed by its range; GetTic reads the
// parts back in the same order.
void QmkToken::PutTic(std::ostream& os) const {
  os << 'T' << kind << ',';
  text.PutTicCounted(os);
  range.PutTic(os);
}

// Fills the token part by part, so after a failure the parts read earlier keep their new values.
int QmkToken::GetTic(std::istream& is, VString& error) {
  if (is.get() != 'T') {
    error = "QmkToken::GetTic: 'T' is expected";
    return QMK_TIC_BAD_CHAR;
  }
  int k = 0;
  int rc = GetTicIntNo(is, k, 0, ',', error);
  if (rc) return rc;
  kind = static_cast<int16_t>(k);
  rc = text.GetTicCounted(is, error);
  if (rc) return rc;
  return range.GetTic(is, error);
}

// ---------------------------------------------------------------------------
// QmkTokenList

QmkTokenList::QmkTokenList(const QmkTokenList& other) {
  for (QmkToken* t = other.First(); t; t = Next(t)) Append(t->Copy());
}

QmkTokenList::QmkTokenList(QmkTokenList&& other) noexcept : tail_(other.tail_) { other.tail_ = nullptr; }

QmkTokenList& QmkTokenList::operator=(QmkTokenList&& other) noexcept {
  // Without this test, moving a list onto itself would delete its tokens and then keep a pointer
  // to them.
  if (this != &other) {
    Clear();
    tail_ = other.tail_;
    other.tail_ = nullptr;
  }
  return *this;
}

void QmkTokenList::DeleteTokens() {
  QmkToken* t = First();
  // The list is empty before the first token is freed. The walk can go on without tail_, because
  // Next sees the end by the tag in the link; it must be read before its token is deleted.
  tail_ = nullptr;
  while (t) {
    QmkToken* next = Next(t);
    __builtin_prefetch(next);  // fetched while this one is freed
    delete t;
    t = next;
  }
}

int QmkTokenList::Count() const {
  int n = 0;
  for (QmkToken* t = First(); t; t = Next(t)) n++;
  return n;
}

// Takes ownership of the token and overwrites its link, so the token must not be in another list.
// Null is ignored.
void QmkTokenList::Append(QmkToken* token) {
  if (!token) return;
  if (tail_) {
    // The new last token inherits the tagged link to the first, and the old last one gets a plain
    // link.
    token->next_ = tail_->next_;
    tail_->next_ = token;
  } else {
    // A single token is both first and last, so it leads to itself through a tagged link.
    token->next_ = Tagged(token);
  }
  tail_ = token;
}

void QmkTokenList::Prepend(QmkToken* token) {
  if (!token) return;
  if (tail_) {
    // The old first token is now an inner one and is reached by a plain link; the tag stays on the
    // tail's link, which moves to the new first. tail_ itself does not change.
    token->next_ = Untagged(tail_->next_);
    tail_->next_ = Tagged(token);
  } else {
    token->next_ = Tagged(token);
    tail_ = token;
  }
}

// Joining two rings swaps the links of their last tokens: each then leads to
// the other's first.
void QmkTokenList::AppendNonEmpty(QmkTokenList& other) {
  // Joining a list to itself would end with tail_ null and its tokens lost.
  if (&other == this) return;
  if (tail_) {
    // With A B here and C D in other, B gets a plain link to C and D the tagged link to A, giving
    // A B C D. other must hold a token, since its tail is read unchecked.
    QmkToken* first = tail_->next_;
    tail_->next_ = Untagged(other.tail_->next_);
    other.tail_->next_ = first;
  }
  tail_ = other.tail_;
  other.tail_ = nullptr;
}

void QmkTokenList::PrependNonEmpty(QmkTokenList& other) {
  if (&other == this) return;
  if (tail_) {
    QmkToken* first = tail_->next_;
    // With A B here and C D in other, B takes the tagged link to C and D a plain one to A, giving
    // C D A B; the tail remains B.
    tail_->next_ = other.tail_->next_;
    other.tail_->next_ = Untagged(first);
  } else {
    tail_ = other.tail_;
  }
  other.tail_ = nullptr;
}

// Adds the holder's list first and its token after it, so the listed tokens come before the token
// they were held with.
void QmkTokenList::AppendAndDelete(QmkTokenHolder* holder) {
  if (!holder) return;
  AppendList(holder->list);
  Append(holder->token);
  // The list owns the token now, so the holder must not still refer to it when it is deleted.
  holder->token = nullptr;
  delete holder;
}

// Only the holder's list is taken over; its token does not join and stays with the holder that is
// deleted.
void QmkTokenList::TakeAndDelete(QmkTokenHolder* holder) {
  if (!holder) return;
  AppendList(holder->list);
  delete holder;
}

QmkToken* QmkTokenList::PopFront() {
  if (!tail_) return nullptr;
  // In a ring A B C the tail's link moves from A to B and is tagged again, because A's own link to
  // B was plain.
  QmkToken* t = Untagged(tail_->next_);
  if (t == tail_)
    tail_ = nullptr;
  else
    tail_->next_ = Tagged(t->next_);
  // The token leaves without a link into the list and belongs to the caller.
  t->next_ = nullptr;
  return t;
}

// Costs a walk over the list, unlike PopFront, because links lead forward only.
QmkToken* QmkTokenList::PopBack() {
  QmkToken* t = tail_;
  if (!t) return nullptr;
  QmkToken* first = Untagged(t->next_);
  if (first == t) {
    tail_ = nullptr;
  } else {
    // Singly linked: find the token before the last one.
    QmkToken* p = first;
    while (p->next_ != t) p = p->next_;
    // The token before the last inherits the tagged link to the first. The search above can
    // compare links directly, since inner links carry no tag.
    p->next_ = t->next_;
    tail_ = p;
  }
  t->next_ = nullptr;
  return t;
}

QmkToken* QmkTokenList::FirstSignificant() const {
  for (QmkToken* t = First(); t; t = Next(t))
    if (t->kind != CM_COMMENT && !QmkToken::IsSeparatorKind(t->kind)) return t;
  return nullptr;
}

void QmkTokenList::RemoveSeparators() {
  RemoveIf([](const QmkToken* t) { return t->IsSeparator(); });
}

// The list must not be empty: tail_ is read without a test. An end that no token has set stays as
// the default range has it.
QmkTxtPosnRange QmkTokenList::NonEmptyPosnRange() const {
  // The begin of the first token whose begin is set, the end of the last
  // whose end is set: mostly the tail's, which needs no walk.
  QmkTxtPosnRange r;
  const QmkToken* t = First();
  while (t && !t->range.begin.IsSet()) t = Next(t);
  if (t) r.begin = t->range.begin;
  if (tail_->range.end.IsSet()) {
    r.end = tail_->range.end;
    return r;
  }
  // Links lead forward only, so the walk covers the whole list and the last end found overwrites
  // the earlier ones.
  for (t = First(); t; t = Next(t))
    if (t->range.end.IsSet()) r.end = t->range.end;
  return r;
}

// One unset end is enough to count as unplaced; comments and tokens marked replaced are passed
// over.
bool QmkTokenList::HasUnplacedToken() const {
  for (QmkToken* t = First(); t; t = Next(t))
    if (t->kind != CM_COMMENT && !t->replaced && (!t->range.begin.IsSet() || !t->range.end.IsSet())) return true;
  return false;
}

void QmkTokenList::Print(std::ostream& os) const {
  os << '{';
  for (QmkToken* t = First(); t; t = Next(t)) {
    if (t != First()) os << ", ";
    t->Print(os);
  }
  os << '}';
}

// Each token is led by '-' and the list closed by '#', so an empty list is just "#" and the reader
// needs no count.
void QmkTokenList::PutTic(std::ostream& os) const {
  for (QmkToken* t = First(); t; t = Next(t)) {
    os << '-';
    t->PutTic(os);
  }
  os << '#';
}

int QmkTokenList::GetTic(std::istream& is, VString& error) {
  int c;
  while ((c = is.get()) == '-') {
    QmkToken* t = new QmkToken();
    // Appended before it is read, so that the list owns the token even when reading fails halfway.
    // Tokens already in the list stay in front of the new ones.
    Append(t);
    int rc = t->GetTic(is, error);
    if (rc) return rc;
  }
  if (c != '#') {
    error = "QmkTokenList::GetTic: '#' is expected";
    return QMK_TIC_BAD_CHAR;
  }
  return 0;
}

void QmkTokenPrintWithList(std::ostream& os, const QmkTokenHolder* holder) {
  if (holder->token)
    holder->token->Print(os);
  else
    os << "-(NULL)-";
  os << ", ";
  holder->list.Print(os);
}

// ---------------------------------------------------------------------------
// Texts of tokens

const char* QmkReservedWordOfToken(int kind) {
  // Index of the first reserved-word row of each token number, built once.
  static const char** firstWord = [] {
    // The highest index is QMK_LAST_TOKEN + 1, hence the extra two; the bound in the loop and the
    // range test below must change together with it.
    static const char* words[QMK_LAST_TOKEN + 2] = {};
    for (const QmkKeyword* k = QmkReservedWords; k->word; k++)
      if (k->token >= 0 && k->token <= QMK_LAST_TOKEN + 1 && !words[k->token]) words[k->token] = k->word;
    return words;
  }();
  if (kind < 0 || kind > QMK_LAST_TOKEN + 1) return nullptr;
  return firstWord[kind];
}

// These spellings have blanks where QmkTokenText gives underscores for several of the same kinds.
// Null tells the caller to look elsewhere.
const char* QmkJoinedKeywordsText(int kind) {
  switch (kind) {
    case RW_DATA_DIVISION: return "DATA DIVISION";
    case RW_FILE_SECTION: return "FILE SECTION";
    case RW_INPUT_OUTPUT_SECTION: return "INPUT-OUTPUT SECTION";
    case RW_ENVIRONMENT_DIVISION: return "ENVIRONMENT DIVISION";
    case RW_ID_DIVISION: return "IDENTIFICATION DIVISION";
    case RW_END_DECLARATIVES: return "END DECLARATIVES";
    case RW_END_PROGRAM: return "END PROGRAM";
    case RW_EXIT_PERFORM: return "EXIT PERFORM";
    case RW_NEXT_SENTENCE: return "NEXT SENTENCE";
    case RW_WITH_DATA: return "WITH DATA";
    case STK_WITH_HOLD: return "WITH HOLD";
    case STK_WITH_RETURN: return "WITH RETURN";
    default: return nullptr;
  }
}

namespace {

// Fixed texts of separators and operators, shared by QmkTokenText and QmkTokenKindName.
const char* OperatorText(int kind) {
  switch (kind) {
    case SEP_LEFT_PAR: return "(";
    case SEP_RIGHT_PAR: return ")";
    case SEP_DOT: return ".";
    case SEP_SPACE: return " ";
    case SEP_COMMA: return ",";
    case SEP_SEMI: return ";";
    case SEP_COLON: return ":";
    case SEP_AMPER: return "&";
    case SEP_EQEQ: return "==";
    case OP_PLUS: return "+";
    case OP_MINUS: return "-";
    case OP_MUL: return "*";
    case OP_DIV: return "/";
    case OP_EXP: return "**";
    case OP_EQ: return "=";
    case OP_GT: return ">";
    case OP_GE: return ">=";
    case OP_LT: return "<";
    case OP_LE: return "<=";
    case OP_NE: return "<>";
    case ST_COMMA: return ",";
    case ST_DOT: return ".";
    case ST_COLON: return ":";
    case ST_SEMI: return ";";
    case ST_LEFT_PAR: return "(";
    case ST_RIGHT_PAR: return ")";
    case ST_LEFT_BRK: return "[";
    case ST_RIGHT_BRK: return "]";
    case ST_PLUS: return "+";
    case ST_MINUS: return "-";
    case ST_STAR: return "*";
    case ST_SLASH: return "/";
    case ST_PERC: return "%";
    case ST_QMARK: return "?";
    case ST_VERT: return "|";
    case ST_EQ: return "=";
    case ST_LT: return "<";
    case ST_GT: return ">";
    default: return nullptr;
  }
}

bool HasOwnText(int kind) {
  return kind == TK_AREA_A_NAME || kind == PRESERVED_STRING || (kind >= TK_NONNUM_LIT && kind <= TK_USER_DEFD_WORD) ||
         kind == UW_SYMBOLIC_CHAR || kind == UW_SYMBOLIC_CONSTANT || kind == UW_CONSTANT_NAME ||
         (kind >= ST_EXACT_NUM_LIT && kind <= ST_DELIM_IDENT);
}

// The spelling of an SQL or CICS keyword token, or null.
const char* SubsystemKeywordText(int kind) {
  if (kind >= QMK_FIRST_SQL_KEYWORD && kind < QMK_FIRST_SQL_KEYWORD + QMK_SQL_KEYWORD_COUNT)
    return QmkSqlKeywordTexts[kind - QMK_FIRST_SQL_KEYWORD];
  if (kind >= QMK_FIRST_CICS_KEYWORD && kind < QMK_FIRST_CICS_KEYWORD + QMK_CICS_KEYWORD_COUNT)
    return QmkCicsKeywordTexts[kind - QMK_FIRST_CICS_KEYWORD];
  return nullptr;
}

}  // namespace

VString QmkTokenText(const QmkToken* token) {
  int k = token->kind;
  switch (k) {
    case RW_DATA_DIVISION: return "DATA_DIVISION";
    case RW_FILE_SECTION: return "FILE_SECTION";
    case RW_INPUT_OUTPUT_SECTION: return "INPUT_OUTPUT_SECTION";
    case RW_ENVIRONMENT_DIVISION: return "ENVIRONMENT_DIVISION";
    case RW_ID_DIVISION: return "ID_DIVISION";
    case RW_END_DECLARATIVES: return "END_DECLARATIVES";
    case RW_END_PROGRAM: return "END_PROGRAM";
    case CMB_NOT_ON_AT: return "NOT";
    case CMB_ON_BEF_KWD: return "ON";
    case PRESERVED_SPACE: return " ";
    case TK_CICS: return "CICS";
    case TK_SQL: return "SQL";
    case ST_RIGHT_ANGLE: return VString('\xAC');
    default: break;
  }
  // From here the first source that knows the kind wins. A reserved word thus comes out as the
  // first table word of its number, not as it was read, while literals and names keep their own
  // text.
  if (const char* s = OperatorText(k)) return s;
  if (HasOwnText(k)) return token->text;
  if (const char* w = QmkReservedWordOfToken(k)) return w;
  if (const char* w = SubsystemKeywordText(k)) return w;
  // Any other kind (a function name, a keyword that the lexer gave a kind
  // of its own) is the text it was read with: never its debug form, which
  // would write the kind's name and its place into program text.
  return token->text;
}

VString QmkTokenWordsAsRead(const QmkToken* token) {
  const char* words = QmkJoinedKeywordsText(token->kind);
  if (!words) return QmkTokenText(token);
  // ID DIVISION is told from IDENTIFICATION DIVISION (23 characters) by the
  // width it takes on its line.
  const QmkTxtPosnRange& r = token->range;
  // The short form spans about 11 columns and the long one at least 22 from begin to end, whether
  // or not the end column is inclusive. A token that runs over two lines gets the long form.
  if (token->kind == RW_ID_DIVISION && r.begin.line == r.end.line && r.end.column - r.begin.column < 22)
    return "ID DIVISION";
  return words;
}

void QmkTokenKindName(std::ostream& os, const QmkToken* token) {
  int k = token->kind;
  bool fixed = (k >= SEP_LEFT_PAR && k <= SEP_EQEQ) || (k >= OP_PLUS && k <= OP_EXP) || k == OP_EQ || k == OP_NE ||
               (k >= OP_GT && k <= OP_LE) || (k >= ST_COMMA && k <= ST_GT);
  if (fixed) {
    // A kind inside the ranges may still have no fixed text; it then goes on to the cases below.
    if (const char* s = OperatorText(k)) {
      os << s;
      return;
    }
  }
  const char* cls = nullptr;
  switch (k) {
    case TK_AREA_A_NAME: cls = "area-a-name "; break;
    case TK_NONNUM_LIT: cls = "nonnum-literal "; break;
    case TK_INT_NUM_LIT: cls = "num-literal "; break;
    case TK_REAL_NUM_LIT: cls = "real-num-literal "; break;
    case TK_PIC_CHAR_STRING: cls = "pic-char-string "; break;
    case TK_CHAR_STRING: cls = "char-string "; break;
    case TK_USER_DEFD_WORD: cls = "user-word "; break;
    case UW_SYMBOLIC_CHAR: cls = "symbolic-char-name "; break;
    case UW_SYMBOLIC_CONSTANT: cls = "symbolic-const-name "; break;
    case UW_CONSTANT_NAME: cls = "constant-name "; break;
    case ST_EXACT_NUM_LIT: cls = "exact-numeric-literal "; break;
    case ST_APPROX_NUM_LIT: cls = "approx-numeric-literal "; break;
    case ST_STR_LITER: cls = "string-literal "; break;
    case ST_IDENT: cls = "identifier "; break;
    case ST_DELIM_IDENT: cls = "delimited-identifier "; break;
    default: break;
  }
  // The class names end in a blank because the token's text follows directly.
  if (cls) {
    os << cls << token->text;
    return;
  }
  if (const char* w = QmkReservedWordOfToken(k)) {
    os << "keyword " << w;
    return;
  }
  if (const char* w = SubsystemKeywordText(k)) {
    os << "keyword " << w;
    return;
  }
  if (const char* w = QmkJoinedKeywordsText(k)) {
    os << "keywords " << w;
    return;
  }
  // Here the debug form is acceptable as a last resort, where QmkTokenText falls back to the text
  // read.
  token->Print(os);
}

namespace {

// The index of a keyword table with a filter of one bit per hash class: a
// word whose bit is clear is in no row, and the look-up reads nothing more
// (most names asked about are no keyword; the filter's 2 KB stay in cache
// where the index's rows would not).
class KeywordTableIndex {
public:
  explicit KeywordTableIndex(const QmkKeyword* table)
      : table_(table), index_(RowCount(table), [table](int r) { return table[r].word; }) {
    for (const QmkKeyword* k = table; k->word; k++) {
      const uint32_t bit = FilterBit(QmkWordIndex::Hash(k->word, std::strlen(k->word)));
      // Bit number 130 lies in element 2 (130 / 64) at bit 2 (130 % 64); Find takes the number
      // apart the same way.
      filter_[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
  }
  const QmkKeyword* table() const { return table_; }
  const QmkKeyword* Find(const VString& text) const {
    const uint32_t hash = QmkWordIndex::Hash(text.c_str(), text.length);
    const uint32_t bit = FilterBit(hash);
    // A set bit proves nothing, since different words can share it, so the index still decides. A
    // clear bit is final because the constructor set one for every row.
    if (!((filter_[bit >> 6] >> (bit & 63)) & 1)) return nullptr;
    const int row = index_.First(text.c_str(), text.length, hash);
    return row < 0 ? nullptr : table_ + row;
  }

private:
  static constexpr uint32_t kFilterBits = 16384;
  static int RowCount(const QmkKeyword* table) {
    int rows = 0;
    while (table[rows].word) rows++;
    return rows;
  }
  // Bits of the hash other than the low ones that choose the index's slot.
  static uint32_t FilterBit(uint32_t hash) { return (hash >> 14) & (kFilterBits - 1); }

  const QmkKeyword* table_;
  QmkWordIndex index_;
  uint64_t filter_[kFilterBits / 64] = {};
};

}  // namespace

// Returns a pointer into the caller's table, or null when the word is empty or in no row.
const QmkKeyword* QmkFindKeyword(const VString& text, const QmkKeyword* table) {
  // Each table is indexed by its words once (the words of the rows never
  // change; the first row of a word is the one found), so that a look-up
  // costs one hash instead of a pass over hundreds of rows. Few tables are
  // asked about: they are found by a pass over them.
  static std::vector<std::unique_ptr<KeywordTableIndex>> indexes;
  const KeywordTableIndex* index = nullptr;
  // Tables are told apart by address, not content, so a table must stay in place for as long as
  // look-ups use it.
  for (const auto& t : indexes)
    if (t->table() == table) index = t.get();
  if (!index) {
    indexes.push_back(std::make_unique<KeywordTableIndex>(table));
    // The index lives on the heap behind a unique_ptr, so it does not move when the vector grows
    // for another table.
    index = indexes.back().get();
  }
  if (text.length == 0) return nullptr;
  return index->Find(text);
}
