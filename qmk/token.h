// Tokens, token lists and token holders: every piece of source text the lexer
// reads, with its exact text and source range, and message records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "qmk/keyword.h"
#include "qmk/posn.h"
#include "qmk/token_numbers.h"
#include "qmk/vstring.h"

class QmkTokenList;

// No class derives from it, so it has no virtual table: a token is one
// 40-byte pool block, and a list deletes its tokens without virtual calls.
class QmkToken final {
public:
  // What put the token in the place of the source text it stands for: the
  // phrases of a REPLACE statement or of a COPY ... REPLACING (QmkReplacedBy).
  // The source printer writes such text as written, or with the words of the
  // phrase where the COPY statement is not part of the output.
  enum QmkReplacedBy : uint8_t { kNotReplaced = 0, kByReplace = 1, kByCopyReplacing = 2 };

  // First, so that the next four fields lie in the 6 bytes of padding
  // behind its length.
  [[no_unique_address]] VString text;
  int16_t kind = 0;  // grammar token number, character code, 0 end of input, or message kind
  uint8_t replaced = kNotReplaced;  // QmkReplacedBy
  // A word of text that the parse refused (a clause given twice, an option
  // its command does not take, what error recovery kept outside an error
  // node): no node writes it, so a print from the templates writes its text
  // where it stands.
  uint8_t refused = 0;
  // The first and the last word of a REPLACE statement that the tree keeps
  // as text (where the grammar has no place for the statement): the first
  // kKeptReplace, or kKeptReplaceOff for REPLACE OFF, the last (its period)
  // kKeptReplaceEnd. The source printer finds the statement's scope by them.
  enum QmkKeptReplace : uint8_t { kNoKeptReplace = 0, kKeptReplace = 1, kKeptReplaceOff = 2, kKeptReplaceEnd = 3 };
  uint8_t keptReplace = kNoKeptReplace;
  // Whether the token is the first word of a REPLACE statement kept as text.
  bool StartsKeptReplace() const { return keptReplace == kKeptReplace || keptReplace == kKeptReplaceOff; }
  QmkTxtPosnRange range;

  QmkToken() = default;
  QmkToken(int kind_, const VString& text_) : text(text_), kind(static_cast<int16_t>(kind_)) {}
  QmkToken(int kind_, const VString& text_, const QmkTxtPosnRange& range_)
      : text(text_), kind(static_cast<int16_t>(kind_)), range(range_) {}
  QmkToken(const QmkToken&) = delete;
  QmkToken& operator=(const QmkToken&) = delete;
  ~QmkToken() = default;

  // Tokens and holders come from recycled pools (one token per source
  // character passes through the lexer); see QmkTokenPoolEnabled.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  // A new token with the same kind, text and range (not in any list).
  QmkToken* Copy() const {
    QmkToken* t = new QmkToken(kind, text, range);
    t->replaced = replaced;
    t->refused = refused;
    t->keptReplace = keptReplace;
    return t;
  }

  bool IsSeparator() const { return IsSeparatorKind(kind); }
  bool IsPunctuation() const;
  static bool IsSeparatorKind(int k) { return k == SEP_SPACE || k == SEP_COMMA || k == SEP_SEMI; }

  void Print(std::ostream& os) const;
  void PutTic(std::ostream& os) const;
  int GetTic(std::istream& is, VString& error);

private:
  friend class QmkTokenList;
  // The list that owns the token links through it: the next token, and for
  // the last one the first, tagged (QmkTokenList). Null outside a list.
  QmkToken* next_ = nullptr;
};

// Owning list of tokens, in order. Operations that take a token or a list take
// it over (the given list is emptied). Appending and prepending are constant time.
//
// A list is one pointer, to its last token, which links back to the first
// with the low bit of its link set: every node, slot and holder has a list,
// mostly empty, and the second pointer would cost each of them 8 bytes.
class QmkTokenList {
public:
  QmkTokenList() = default;
  QmkTokenList(const QmkTokenList& other);  // deep copy
  QmkTokenList(QmkTokenList&& other) noexcept;
  QmkTokenList& operator=(const QmkTokenList&) = delete;
  QmkTokenList& operator=(QmkTokenList&& other) noexcept;
  ~QmkTokenList() { Clear(); }

  // Lists made on their own (one per grammar reduction) come from the block
  // pools, as tokens do.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  // Most lists a tree deletes are empty: only a non-empty one makes a call.
  void Clear() {
    if (tail_) DeleteTokens();
  }
  bool IsEmpty() const { return tail_ == nullptr; }
  int Count() const;
  QmkToken* First() const { return tail_ ? Untagged(tail_->next_) : nullptr; }
  // Null after the last token (its link is tagged) and for a token in no list.
  static QmkToken* Next(const QmkToken* t) { return IsTagged(t->next_) ? nullptr : t->next_; }

  void Append(QmkToken* token);
  void Prepend(QmkToken* token);
  // (Most lists appended or prepended are empty: those are answered in line.)
  void AppendList(QmkTokenList& other) {
    if (other.tail_) AppendNonEmpty(other);
  }
  void PrependList(QmkTokenList& other) {
    if (other.tail_) PrependNonEmpty(other);
  }
  void AppendAndDelete(class QmkTokenHolder* holder);
  void TakeAndDelete(class QmkTokenHolder* holder);
  QmkToken* PopFront();
  QmkToken* PopBack();
  QmkToken* LastToken() const { return tail_; }
  QmkToken* FirstSignificant() const;
  template <class Pred>
  void RemoveIf(Pred pred);
  void RemoveSeparators();
  // The range from the first token's begin that is set to the last token's
  // end that is set; an empty list (the most common) in line.
  QmkTxtPosnRange PosnRange() const { return tail_ ? NonEmptyPosnRange() : QmkTxtPosnRange(); }
  // Whether a token lacks a begin or an end position; comments, and
  // replacement text (whose place the first token of its phrase holds), are
  // not asked.
  bool HasUnplacedToken() const;

  void Print(std::ostream& os) const;
  void PutTic(std::ostream& os) const;
  int GetTic(std::istream& is, VString& error);

  // for (QmkToken* t : list)
  class Iterator {
  public:
    explicit Iterator(QmkToken* t) : t_(t) {}
    QmkToken* operator*() const { return t_; }
    Iterator& operator++() {
      t_ = QmkTokenList::Next(t_);
      return *this;
    }
    bool operator!=(const Iterator& o) const { return t_ != o.t_; }

  private:
    QmkToken* t_;
  };
  Iterator begin() const { return Iterator(First()); }
  Iterator end() const { return Iterator(nullptr); }

private:
  static bool IsTagged(const QmkToken* link) { return (reinterpret_cast<std::uintptr_t>(link) & 1) != 0; }
  static QmkToken* Tagged(QmkToken* first) {
    return reinterpret_cast<QmkToken*>(reinterpret_cast<std::uintptr_t>(first) | 1);
  }
  static QmkToken* Untagged(QmkToken* link) {
    return reinterpret_cast<QmkToken*>(reinterpret_cast<std::uintptr_t>(link) & ~std::uintptr_t{1});
  }
  void DeleteTokens();
  void AppendNonEmpty(QmkTokenList& other);
  void PrependNonEmpty(QmkTokenList& other);
  QmkTxtPosnRange NonEmptyPosnRange() const;

  QmkToken* tail_ = nullptr;  // the last token; null when empty
};

template <class Pred>
void QmkTokenList::RemoveIf(Pred pred) {
  QmkToken* first = nullptr;
  QmkToken** link = &first;
  QmkToken* last = nullptr;
  for (QmkToken* t = First(); t;) {
    QmkToken* next = Next(t);
    if (pred(t)) {
      delete t;
    } else {
      *link = t;
      link = &t->next_;
      last = t;
    }
    t = next;
  }
  if (last) last->next_ = Tagged(first);
  tail_ = last;
}

// A token with the tokens that precede it (blanks, separators, comments, COPY
// markers): the unit the lexer's readers hand up. Owns both.
class QmkTokenHolder {
public:
  QmkToken* token = nullptr;
  QmkTokenList list;

  QmkTokenHolder() = default;
  explicit QmkTokenHolder(QmkToken* t) : token(t) {}
  QmkTokenHolder(const QmkTokenHolder&) = delete;
  QmkTokenHolder& operator=(const QmkTokenHolder&) = delete;
  ~QmkTokenHolder() { delete token; }

  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);
};

// Whether tokens, holders, tree nodes and argument slots are recycled through
// the block pools (qmk/block_pool.h). Off in builds with AddressSanitizer, so
// that it sees every allocation and release.
bool QmkTokenPoolEnabled();

// The token's source text (fixed texts for separators and operators, keyword spellings).
VString QmkTokenText(const QmkToken* token);
// The two words of a token the parser joins from a keyword pair
// ("ENVIRONMENT DIVISION"; IDENTIFICATION for ID too), or null.
const char* QmkJoinedKeywordsText(int kind);
// The text of the token as a word list written back as read: QmkTokenText,
// but the two words of a joined keyword pair.
VString QmkTokenWordsAsRead(const QmkToken* token);
// A short description of the token for messages ("keyword MOVE", "user-word X").
void QmkTokenKindName(std::ostream& os, const QmkToken* token);
void QmkTokenPrintWithList(std::ostream& os, const QmkTokenHolder* holder);
// The first row of a keyword table whose word equals the text exactly, or null.
const QmkKeyword* QmkFindKeyword(const VString& text, const QmkKeyword* table);
// The spelling of the first reserved-word row of a token number, or null.
const char* QmkReservedWordOfToken(int kind);
