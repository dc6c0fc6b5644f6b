// Separators, literals, in-line comments and raw text words.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "qmk/parser/lexer.h"
#include "qmk/process.h"

namespace {
bool IsCharKind(int k) { return k >= 0 && k <= 255; }
bool IsQuoteKind(int k) { return k == '"' || k == '\''; }
bool IsCopyMarker(int k) { return k == SEP_UNINLINED_COPY || k == SEP_INLINED_COPY || k == SEP_COPY_INC; }
// The letters that may open a prefixed literal (B"..", G"..", H"..", N"..", X"..").
constexpr bool IsLiteralPrefix(int c) {
  switch (c) {
    case 'B': case 'G': case 'H': case 'N': case 'X':
    case 'b': case 'g': case 'h': case 'n': case 'x': return true;
    default: return false;
  }
}
// The characters of a word run: 1 the digits, the hyphen and the letters
// that open no literal, 2 the letters that may open one, 0 the others.
constexpr auto kWordRunChars = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; c++) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (IsLiteralPrefix(c)) t[c] = 2;
    else if (letter || (c >= '0' && c <= '9') || c == '-') t[c] = 1;
  }
  return t;
}();
}  // namespace

void QmkLexer::AddLiteralChar(int c, const QmkTxtPosn& posn, std::string& buffer, int limit, int* overflow,
                              int* count) {
  if (*overflow) return;
  if (*count >= limit) {
    Message(MSG_ERR, &posn, VFormat("Nonnumeric literal is longer than %d bytes: %s", limit, buffer.c_str()));
    *overflow = 1;
    return;
  }
  buffer += static_cast<char>(c);
  (*count)++;
}

void QmkLexer::StoreLineLiteralChars(int d, bool upper, int limit, std::string& buffer, int* overflow, int* count,
                                     QmkTxtPosn& prev, QmkTxtPosn& end) {
  if (PeekLineChar() < 0) return;
  QmkInputFile* f = current_;
  const int from = f->posn.column;
  int stop = from;
  while (stop < f->length && static_cast<unsigned char>(f->line[stop]) != d) stop++;
  if (stop == from) return;
  // The run is stored in one step: the characters that fit, then (once) the
  // message of the first one that does not, at its position, as
  // AddLiteralChar does character by character.
  if (!*overflow) {
    const int take = std::min(stop - from, std::max(limit - *count, 0));
    for (int col = from; col < from + take; col++) {
      const int c = static_cast<unsigned char>(f->line[col]);
      buffer += static_cast<char>(upper ? ToUpperChar(c) : c);
    }
    *count += take;
    if (from + take < stop) {
      const QmkTxtPosn at = QmkTxtPosnAddColumns(f->posn, take);
      AddLiteralChar(f->line[from + take], at, buffer, limit, overflow, count);
    }
  }
  prev = QmkTxtPosnAddColumns(f->posn, stop - from - 1);
  end = QmkTxtPosnAddColumns(f->posn, stop - from);
  f->posn.column = static_cast<uint16_t>(stop);
}

// The unit that stopped a literal before its end: a line break is consumed
// (its preceding tokens join the literal's), a COPY marker is put back.
static void EndLiteralAt(QmkLexer* lexer, QmkTokenHolder* u, QmkTokenHolder* v) {
  if (IsCopyMarker(v->token->kind))
    lexer->UnGetCharAB(v);
  else
    u->list.TakeAndDelete(v);
}

void QmkLexer::ReadNonnumLiteral(QmkTokenHolder* u) {
  QmkToken* t = u->token;
  const int d = t->kind;
  openDelimiter_ = d;
  std::string buf(1, static_cast<char>(d));
  int count = 0;
  int overflow = 0;
  QmkTxtPosn prev = t->range.begin;
  QmkTxtPosn litEnd = t->range.end;
  const bool wang = QmkHasDialect(dialects, QMK_DIALECT_WANG);
  const bool ibm = QmkHasDialect(dialects, QMK_DIALECT_OSVS) || QmkHasDialect(dialects, QMK_DIALECT_VSII);
  auto store = [&](int c, const QmkToken* at) {
    AddLiteralChar(c, at->range.begin, buf, kMaxLiteral, &overflow, &count);
    prev = at->range.begin;
    litEnd = at->range.end;
  };

  for (bool more = true; more;) {
    StoreLineLiteralChars(d, false, kMaxLiteral, buf, &overflow, &count, prev, litEnd);
    QmkTokenHolder* v = GetCharAB();
    const QmkToken* vt = v->token;
    const int k = vt->kind;
    if (k == SEP_EOF) {
      Message(MSG_ERR, &vt->range.begin, "End-of-file in non-numeric literal");
      u->list.TakeAndDelete(v);
      break;
    }
    if (!IsCharKind(k)) {
      if (wang) {
        // Wang VS: the literal goes on after the next delimiter.
        u->list.TakeAndDelete(v);
        for (;;) {
          QmkTokenHolder* w = GetCharAB();
          const int wk = w->token->kind;
          if (wk == SEP_EOF) {
            Message(MSG_ERR, &w->token->range.begin, "End-of-file in non-numeric literal");
            more = false;
          }
          u->list.TakeAndDelete(w);
          if (wk == SEP_EOF || wk == d) break;
        }
        continue;
      }
      buf += static_cast<char>(d);
      Message(MSG_ERR, &vt->range.begin,
              VFormat("Nonnumeric literal continues on the next line illegaly: %s", buf.c_str()));
      EndLiteralAt(this, u, v);
      break;
    }
    if (k == d && vt->range.begin.line != prev.line) {
      // The quote that opens the continued part on a continuation line.
      for (int c = prev.column + 1; c <= kFixedLineLength - 1; c++)
        AddLiteralChar(' ', vt->range.begin, buf, kMaxLiteral, &overflow, &count);
      prev = vt->range.begin;
      litEnd = vt->range.end;
      u->list.TakeAndDelete(v);
      continue;
    }
    if (k != d) {
      store(k, vt);
      u->list.TakeAndDelete(v);
      continue;
    }
    // A delimiter on the line of the previous character: it ends the literal
    // unless a second delimiter follows (a doubled delimiter).
    buf += static_cast<char>(d);
    const QmkTxtPosn stored = vt->range.begin;
    QmkTxtPosn ref = stored;
    litEnd = vt->range.end;
    u->list.TakeAndDelete(v);
    more = false;
    for (;;) {
      const int next = PeekLineChar();
      if (next >= 0 && next != d) break;
      QmkTokenHolder* w = GetCharAB();
      const QmkToken* wt = w->token;
      if (wt->kind != d) {
        UnGetCharAB(w);
        break;
      }
      if (wt->range.begin.line == ref.line) {
        store(d, wt);
        u->list.TakeAndDelete(w);
        more = true;
        break;
      }
      if (ibm && stored.column != kFixedLineLength) {
        UnGetCharAB(w);
        break;
      }
      // A continuation line that starts with a quote after a closing-looking
      // quote: the next unit must be the second delimiter.
      ref = wt->range.begin;
      prev = wt->range.begin;
      litEnd = wt->range.end;
      u->list.TakeAndDelete(w);
    }
  }
  openDelimiter_ = 0;
  t->kind = TK_NONNUM_LIT;
  t->text = VString(buf.c_str(), static_cast<unsigned>(buf.size()));
  t->range.end = litEnd;
}

void QmkLexer::ReadPrefixedLiteral(QmkTokenHolder* u, QmkTokenHolder* quote) {
  QmkToken* t = u->token;
  const int d = quote->token->kind;
  const int prefix = ToUpperChar(t->kind);
  // Hexadecimal and boolean digits are read in upper case; the characters of
  // national (N, G) literals keep their case.
  const bool upper = prefix == 'X' || prefix == 'H' || prefix == 'B';
  openDelimiter_ = d;
  std::string buf;
  buf += static_cast<char>(prefix);
  buf += static_cast<char>(d);
  int count = 0;
  int overflow = 0;
  QmkTxtPosn prev = quote->token->range.begin;
  QmkTxtPosn litEnd = quote->token->range.end;
  u->list.TakeAndDelete(quote);
  for (;;) {
    StoreLineLiteralChars(d, upper, kMaxPrefixedLiteral, buf, &overflow, &count, prev, litEnd);
    QmkTokenHolder* v = GetCharAB();
    const QmkToken* vt = v->token;
    const int k = vt->kind;
    if (k == SEP_EOF) {
      Message(MSG_ERR, &vt->range.begin, "End-of-file in hexadecimal literal");
      u->list.TakeAndDelete(v);
      break;
    }
    if (!IsCharKind(k)) {
      buf += static_cast<char>(d);
      Message(MSG_ERR, &vt->range.begin,
              VFormat("Hexadecimal literal continues on the next line illegaly: %s", buf.c_str()));
      EndLiteralAt(this, u, v);
      break;
    }
    const bool otherLine = vt->range.begin.line != prev.line;
    if (k == d && otherLine) {
      // The quote that opens the continued part on a continuation line.
      for (int c = prev.column + 1; c <= kFixedLineLength - 1; c++)
        AddLiteralChar(' ', vt->range.begin, buf, kMaxPrefixedLiteral, &overflow, &count);
    } else {
      AddLiteralChar(upper ? ToUpperChar(k) : k, vt->range.begin, buf, kMaxPrefixedLiteral, &overflow, &count);
      // The closing quote is kept even after an overflow, so that the image stays well formed.
      if (k == d && overflow) buf += static_cast<char>(d);
    }
    prev = vt->range.begin;
    litEnd = vt->range.end;
    u->list.TakeAndDelete(v);
    if (k == d && !otherLine) break;
  }
  openDelimiter_ = 0;
  t->kind = TK_NONNUM_LIT;
  t->text = VString(buf.c_str(), static_cast<unsigned>(buf.size()));
  t->range.end = litEnd;
}

QmkTokenHolder* QmkLexer::ReadInlineComment(QmkTokenHolder* u, const char* marker) {
  QmkToken* t = u->token;
  std::string text(marker);
  QmkTokenHolder* v = nullptr;
  for (;;) {
    v = GetCharAB();
    if (v->token->IsPunctuation()) break;
    text += static_cast<char>(v->token->kind);
    u->list.TakeAndDelete(v);
  }
  t->kind = CM_COMMENT;
  t->text = VString(text.c_str(), static_cast<unsigned>(text.size()));
  t->range.end = v->token->range.begin;
  QmkTokenList front;
  front.AppendAndDelete(u);
  v->list.PrependList(front);
  return v;
}

QmkTokenHolder* QmkLexer::GetSepOrChar() {
  if (sepPushback_) return TakeSlot(sepPushback_);
  QmkTokenHolder* u = GetCharAB();
  QmkToken* t = u->token;
  const int k = t->kind;
  auto has = [this](int index) { return QmkHasDialect(dialects, index); };

  if (k == ' ' || k == SEP_SPACE) {
    t->kind = SEP_SPACE;
    if (!noteState) {
      for (;;) {
        // A run of blanks inside the current line is taken in one step: the
        // same as one unit per blank, each joined to this one.
        if (QmkInputFile* f = LineInHand()) {
          int col = f->posn.column;
          while (col < f->length && f->line[col] == ' ') col++;
          if (col != f->posn.column) {
            f->posn.column = static_cast<uint16_t>(col);
            t->range.end = f->posn;
            continue;
          }
        }
        // A character of the line that is no blank ends the run: looking at
        // it is the same as reading it and putting it back.
        if (const int next = PeekLineChar(); next >= 0 && next != ' ') break;
        QmkTokenHolder* v = GetCharAB();
        const int vk = v->token->kind;
        if (vk != ' ' && vk != SEP_SPACE) {
          UnGetCharAB(v);
          break;
        }
        t->range.end = v->token->range.end;
        u->list.TakeAndDelete(v);
      }
    }
  } else if (IsQuoteKind(k)) {
    ReadNonnumLiteral(u);
  } else if (IsLiteralPrefix(k)) {
    const int next = PeekLineChar();
    QmkTokenHolder* v = next >= 0 && !IsQuoteKind(next) ? nullptr : GetCharAB();
    if (v && IsQuoteKind(v->token->kind)) {
      ReadPrefixedLiteral(u, v);
    } else {
      if (v) UnGetCharAB(v);
      t->kind = static_cast<int16_t>(ToUpperChar(k));
    }
  } else if (k == '(') {
    t->kind = SEP_LEFT_PAR;
  } else if (k == ')') {
    t->kind = SEP_RIGHT_PAR;
  } else if (k == ':') {
    t->kind = SEP_COLON;
  } else if (k == '&') {
    t->kind = SEP_AMPER;
  } else if (k == ',') {
    SepLookAhead(u, SEP_COMMA);
  } else if (k == '.') {
    SepLookAhead(u, SEP_DOT);
  } else if (k == ';') {
    SepLookAhead(u, SEP_SEMI);
  } else if (k == '=') {
    const int next = PeekLineChar();
    QmkTokenHolder* v = next >= 0 && next != '=' ? nullptr : GetCharAB();
    if (!v) {
      // A plain "=": the character stays.
    } else if (v->token->kind == '=') {
      t->kind = SEP_EQEQ;
      t->range.end = v->token->range.end;
      u->list.TakeAndDelete(v);
    } else {
      UnGetCharAB(v);
    }
  } else if (k == '*' && (has(QMK_DIALECT_MF) || has(QMK_DIALECT_MS) || has(QMK_DIALECT_FSC))) {
    QmkTokenHolder* v = GetCharAB();
    if (v->token->kind == '>') {
      u->list.TakeAndDelete(v);
      u = ReadInlineComment(u, "*> ");
    } else {
      UnGetCharAB(v);
    }
  } else if (k == '%' && has(QMK_DIALECT_WANG)) {
    u = ReadInlineComment(u, "*% ");
  } else if (IsCharKind(k)) {
    if (!(execState && has(QMK_DIALECT_NET))) t->kind = static_cast<int16_t>(ToUpperChar(k));
  }
  if (traceFlags & TRACE_CHARS) Trace("GetSepOrChar: ", u);
  return u;
}

void QmkLexer::UnGetSepOrChar(QmkTokenHolder* holder) {
  PutBack(sepPushback_, holder, "QmkLexer::UnGetSepOrChar: cannot take more", "UnGetSepOrChar: ", TRACE_CHARS);
}

void QmkLexer::SepLookAhead(QmkTokenHolder* u, int kind) {
  int vk = PeekLineChar();
  QmkTxtPosn after;
  if (vk >= 0) {
    after = QmkTxtPosnAddColumns(current_->posn, 1);
  } else {
    QmkTokenHolder* v = GetCharAB();
    vk = v->token->kind;
    after = v->token->range.end;
    UnGetCharAB(v);
  }
  bool sep = vk == ' ' || vk == SEP_SPACE || vk == SEP_EOF || IsCopyMarker(vk);
  if (!sep && vk == '=' && current_) {
    // "==" after the separator: pseudo-text starts.
    const QmkInputFile* f = current_;
    sep = after.line == f->posn.line && after.column < f->length && f->line[after.column] == '=';
  }
  if (sep) u->token->kind = static_cast<int16_t>(kind);
}

QmkTokenHolder* QmkLexer::GetRawTextWord() {
  QmkTokenHolder* u = GetSepOrChar();
  QmkToken* t = u->token;
  if (t->IsPunctuation()) {
    if (traceFlags & TRACE_WORDS) Trace("GetRawTextWord: ret ", u);
    return u;
  }
  if (!IsCharKind(t->kind)) {
    Message(MSG_SEVERE, &t->range.begin, "QmkLexer::GetRawTextWord: got bad char from GetSepOrChar()");
    return u;
  }
  // The word is built in place: it never grows past kMaxRawWord characters.
  char text[kMaxRawWord + 1];
  int size = 0;
  text[size++] = static_cast<char>(t->kind);
  bool reported = false;
  QmkTokenHolder* v = nullptr;
  const bool keepCase = execState && QmkHasDialect(dialects, QMK_DIALECT_NET);
  for (;;) {
    // Letters, digits and hyphens inside the current line are taken without
    // a unit each; the rest (separators, literal prefixes, line ends, the
    // length limit) goes through GetSepOrChar.
    if (QmkInputFile* f = sepPushback_ ? nullptr : LineInHand()) {
      int col = f->posn.column;
      while (col < f->length && size < kMaxRawWord) {
        const unsigned char c = static_cast<unsigned char>(f->line[col]);
        const uint8_t kind = kWordRunChars[c];
        if (kind == 0) break;
        if (kind == 2) {
          // A literal prefix letter with no quote after it on the line is a
          // letter of the word, upper-cased as GetSepOrChar does in every mode.
          if (col + 1 >= f->length || IsQuoteKind(f->line[col + 1])) break;
          text[size++] = static_cast<char>(ToUpperChar(c));
        } else {
          text[size++] = static_cast<char>(keepCase ? c : ToUpperChar(c));
        }
        col++;
      }
      if (col != f->posn.column) {
        f->posn.column = static_cast<uint16_t>(col);
        t->range.end = f->posn;
      }
    }
    v = GetSepOrChar();
    const QmkToken* vt = v->token;
    if (vt->IsPunctuation() || !IsCharKind(vt->kind)) break;
    u->list.AppendList(v->list);
    if (size < kMaxRawWord) {
      text[size++] = static_cast<char>(vt->kind);
    } else if (!reported) {
      text[size] = 0;
      Message(MSG_ERR, &vt->range.begin, VFormat("GetRawTextWord: text-word '%s...' is too long. Truncated", text));
      reported = true;
    }
    t->range.end = vt->range.end;
    delete v;
  }
  UnGetSepOrChar(v);
  t->kind = TK_CHAR_STRING;
  t->text.Assign(text, static_cast<unsigned>(size));
  if (traceFlags & TRACE_WORDS) Trace("GetRawTextWord: ret ", u);
  return u;
}

int QmkLexer::IsSpaceToken(const QmkTokenHolder* holder) const {
  const int k = holder->token->kind;
  if (k == SEP_SPACE) return 1;
  if (k == SEP_COMMA) return !loneCommaPhrase;
  if (k == SEP_SEMI) return !loneSemicolonPhrase;
  return 0;
}

QmkTokenHolder* QmkLexer::GetSpaceCollapsedRawTextWord() {
  QmkTokenHolder* w;
  if (collapsedCount_ > 0) {
    w = collapsedPushback_[--collapsedCount_];
  } else {
    QmkTokenList collected;
    for (;;) {
      w = GetRawTextWord();
      if (!IsSpaceToken(w)) break;
      collected.AppendAndDelete(w);
    }
    w->list.PrependList(collected);
  }
  if (traceFlags & TRACE_WORDS) Trace("GetSpaceCollapsedRawTextWord: ", w);
  return w;
}

void QmkLexer::UnGetSpaceCollapsedRawTextWord(QmkTokenHolder* holder) {
  if (collapsedCount_ >= kRawWordPushback) {
    Message(MSG_TERMINAL, &holder->token->range.begin,
            "QmkLexer::UnGetSpaceCollapsedRawTextWord: cannot unget a token, buffer overflow");
    delete holder;
    return;
  }
  collapsedPushback_[collapsedCount_++] = holder;
  if (traceFlags & TRACE_WORDS) Trace("UnGetSpaceCollapsedRawTextWord: ", holder);
}

VString QmkNonnumLiteralValue(VString* value, const VString& image, const QmkTxtPosn& posn,
                              QmkLexerMessageFn message) {
  auto report = [&](const char* format) {
    if (!message) return;
    const VString text = VFormat(format, image.c_str());
    message(MSG_SEVERE, &posn, &text);
  };
  const char* s = image.c_str();
  const int len = image.length;
  int i = 0;
  if (len > 0 && std::strchr("xhbXHB", s[0])) i = 1;
  const char d = i < len ? s[i] : 0;
  if (d != '"' && d != '\'') report("QmkNonnumLiteralValue: No starting delimiter at non-numeric literal %s");
  i++;
  std::string v;
  while (i < len) {
    const char c = s[i];
    if (c == d) {
      if (i + 1 == len) break;
      if (s[i + 1] == d) {
        v += d;
        i += 2;
        continue;
      }
      report("QmkNonnumLiteralValue: No ending delimiter at non-numeric literal %s");
      i++;
      continue;
    }
    v += c;
    i++;
  }
  VString result(v.c_str(), static_cast<unsigned>(v.size()));
  if (value) *value = result;
  return result;
}
