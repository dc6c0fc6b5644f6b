// The token layer: text words joined and split, and classified into the
// grammar's tokens (reserved words by dialect, operators, numbers, PICTURE
// strings, intrinsic function names, user words), with the bodies of EXEC ...
// END-EXEC and NOTE paragraphs.
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "qmk/expr.h"
#include "qmk/parser/lexer.h"
#include "qmk/process.h"

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsMarker(int k) { return k >= SEP_UNINLINED_COPY && k <= SEP_REPLACE; }

// Letters, digits and the inner characters given (hyphen, underscore: neither
// first nor last), plus the characters of anywhere.
bool IsLegalWord(const VString& w, const char* inner, const char* anywhere) {
  // Upper-case letters and digits, the bulk of every word, by one table probe.
  static constexpr auto kLetterOrDigit = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; c++) t[c] = IsUpper(static_cast<char>(c)) || IsDigit(static_cast<char>(c));
    return t;
  }();
  for (int i = 0; i < w.length; i++) {
    const char c = w.text[i];
    if (kLetterOrDigit[static_cast<unsigned char>(c)]) continue;
    if (c == 0) return false;
    if (anywhere && std::strchr(anywhere, c)) continue;
    if (std::strchr(inner, c) && i > 0 && i < w.length - 1) continue;
    return false;
  }
  return w.length > 0;
}

char GlueChar(int kind) { return kind == SEP_LEFT_PAR ? '(' : kind == SEP_RIGHT_PAR ? ')' : ','; }

}  // namespace

int QmkIsPictureGlueToken(const QmkTokenHolder* holder) {
  const int k = holder->token->kind;
  return k == SEP_LEFT_PAR || k == SEP_RIGHT_PAR || k == SEP_COMMA;
}

// ---------------------------------------------------------------------------
// Text words

// Puts the separators met before a unit and the preceding lists of the
// pieces joined to it in front of the unit, or, for a COPY or REPLACE marker,
// in front of the head tokens of the statement node that waits for the
// grammar, so that they stay with the statement's own tokens.
void QmkLexer::PutPendingBefore(QmkTokenHolder* unit, QmkTokenList& before, QmkTokenList& after) {
  QmkTokenList front;
  front.AppendList(before);
  front.AppendList(unit->list);
  front.AppendList(after);
  const int k = unit->token->kind;
  QmkTokenList* head = nullptr;
  if (k == SEP_INLINED_COPY || k == SEP_COPY_INC || k == SEP_UNINLINED_COPY || k == SEP_REPLACE) {
    auto lastHead = [](QmkExpr* node) {
      const QmkToken* last = node->ArgSlots(0)->headTokens.LastToken();
      return last ? static_cast<int>(last->kind) : 0;
    };
    if (pendingCopy && lastHead(pendingCopy) == TK_COPY)
      head = &pendingCopy->ArgSlots(0)->headTokens;
    else if (pendingInclude)
      head = &pendingInclude->ArgSlots(0)->headTokens;
    else if (pendingInc && lastHead(pendingInc) == TK__INC)
      head = &pendingInc->ArgSlots(0)->headTokens;
    else if (pendingReplace)
      head = &pendingReplace->HeadTokens();
  }
  if (head)
    head->PrependList(front);
  else
    unit->list.AppendList(front);
}

QmkTokenHolder* QmkLexer::GetTextWord() {
  const bool body = execState || noteState;
  QmkTokenList before;
  QmkTokenHolder* u;
  for (;;) {
    u = GetCopylessTextWord();
    const int k = u->token->kind;
    if (k == TK_CHAR_STRING || body) break;
    if (k == SEP_SPACE) {
      // A blank between the words of replacement text stays: where the
      // replacement is written with the words of its phrase, it separates
      // them.
      if (u->token->replaced)
        before.AppendAndDelete(u);
      else
        before.TakeAndDelete(u);
    } else if (k == SEP_COMMA || k == SEP_SEMI) {
      before.AppendAndDelete(u);
    } else {
      break;
    }
  }
  QmkTokenList after;
  if (u->token->kind == TK_CHAR_STRING) {
    QmkToken* t = u->token;
    // Most words stand alone: the joined text is built only when a piece follows.
    std::string text;
    bool joined = false;
    bool truncated = false;
    QmkTokenHolder* v;
    for (;;) {
      v = GetCopylessTextWord();
      const int vk = v->token->kind;
      const bool glue = pictureState && QmkIsPictureGlueToken(v);
      if (vk != TK_CHAR_STRING && !glue) break;
      if (!joined) {
        text.assign(t->text.c_str(), t->text.length);
        joined = true;
      }
      const std::string piece = glue ? std::string(1, GlueChar(vk)) : std::string(v->token->text.c_str(), v->token->text.length);
      if (!truncated && text.size() + piece.size() + 1 < static_cast<size_t>(kMaxJoinedWord + 2)) {
        text += piece;
        t->range.end = v->token->range.end;
        // A word made partly of replacement text is replacement text.
        if (v->token->replaced > t->replaced) t->replaced = v->token->replaced;
      } else if (!truncated) {
        Message(MSG_ERR, &v->token->range.begin,
                VFormat("QmkLexer::GetTextWord: text-word '%s...' is too long. Truncated", text.c_str()));
        truncated = true;
      }
      after.AppendList(v->list);
      delete v;
    }
    UnGetCopylessTextWord(v);
    if (joined) t->text = VString(text.c_str(), static_cast<unsigned>(text.size()));
  }
  PutPendingBefore(u, before, after);
  if (traceFlags & TRACE_WORDS) Trace("GetTextWord: ", u);
  return u;
}

int QmkLexer::IsSeparatorChar(int c, int next) const {
  if (c == ',' && !sepSpaceRequired && decimalPoint != ',') return 1;
  if (inExecSql && ((c == '.' && !IsDigit(static_cast<char>(next))) || c == ',' || c == ';')) return 1;
  // The vertical bar (two of them concatenate) and the not sign stand for
  // themselves in SQL, also when written against a name: A||B, A\xAC=B.
  if (inExecSql && (c == '|' || static_cast<unsigned char>(c) == 0xAC)) return 1;
  return c == ';' || c == '+' || c == '*' || c == '/' || c == '=' || c == '<' || c == '>';
}

QmkTokenHolder* QmkLexer::GetBrokenTextWord() {
  QmkTokenList carry;  // the preceding list of a word made only of dropped separators
  for (;;) {
    if (curWordIndex_ >= curWord_.length) {
      curWord_.Clear();
      curWordIndex_ = 0;
      QmkTokenHolder* u = GetTextWord();
      if (u->token->kind == TK_CHAR_STRING) curWordRange_ = u->token->range;
      if ((sepSpaceRequired && !inExecSql) || u->token->kind != TK_CHAR_STRING || pictureState) {
        u->list.PrependList(carry);
        if (traceFlags & TRACE_WORDS) Trace("GetBrokenTextWord: ", u);
        return u;
      }
      // The text moves to the word being split; the fresh holder gets its
      // first piece back (the whole text, in most cases) before it leaves.
      curWord_ = std::move(u->token->text);
      freshHolder_ = u;
    }
    const char* w = curWord_.c_str();
    const int len = curWord_.length;
    const bool body = execState || noteState;
    auto sep = [&](int j) { return IsSeparatorChar(w[j], j + 1 < len ? w[j + 1] : 0); };
    int i = curWordIndex_;
    int start = i;
    int end = -1;
    bool sign = false;
    if (i == 0 && (w[0] == '-' || w[0] == '+')) {
      sign = true;
      i = 1;
      if (i < len && IsUpper(w[i])) end = 1;
    }
    if (end < 0 && !sign) {
      while (i < len && !body && (w[i] == ',' || w[i] == ';') && sep(i)) i++;
      start = i;
      if (i >= len) {
        // Nothing but dropped separators up to the end of the word.
        curWordIndex_ = len;
        if (freshHolder_) {
          carry.AppendList(freshHolder_->list);
          delete freshHolder_;
          freshHolder_ = nullptr;
        }
        continue;
      }
    }
    if (end < 0) {
      if (i < len && sep(i)) {
        end = i + 1;
      } else {
        end = i;
        while (end < len && !sep(end)) end++;
      }
    }
    curWordIndex_ = end;
    QmkTokenHolder* h;
    const QmkTxtPosnRange& word = curWordRange_;
    const bool positioned = word.begin.IsSet() && word.end.IsSet();
    if (freshHolder_) {
      h = freshHolder_;
      freshHolder_ = nullptr;
      if (start == 0 && end == len) {
        // The word is one piece: its text goes back unchanged, and nothing
        // of the word is left to split (the index is at its end).
        h->token->text = std::move(curWord_);
      } else {
        const VString piece = curWord_.SubStr(start, static_cast<unsigned>(end - start));
        QmkTxtPosnRange& r = h->token->range;
        if (positioned) {
          r.begin.column = static_cast<uint16_t>(word.begin.column + start);
          r.end.column = static_cast<uint16_t>(r.begin.column + piece.length);
        }
        h->token->text = piece;
      }
    } else {
      const VString piece = curWord_.SubStr(start, static_cast<unsigned>(end - start));
      h = new QmkTokenHolder(new QmkToken(TK_CHAR_STRING, piece));
      if (positioned) {
        const uint16_t column = static_cast<uint16_t>(word.begin.column + start);
        h->token->range.begin = QmkTxtPosn::Make(word.begin.line, word.begin.file, column);
        h->token->range.end =
            QmkTxtPosn::Make(word.end.line, word.end.file, static_cast<uint16_t>(column + piece.length));
      }
    }
    h->list.PrependList(carry);
    if (traceFlags & TRACE_WORDS) Trace("GetBrokenTextWord: ", h);
    return h;
  }
}

// ---------------------------------------------------------------------------
// Classification

QmkTokenHolder* QmkLexer::BadToken(QmkTokenHolder* h) {
  Message(MSG_SEVERE, &h->token->range.begin, "QmkLexer::GetToken: GetBrokenTextWord() returned bad token");
  return h;
}

// The kind of a numeric literal (COBOL or SQL), or 0 when the text is no number.
int QmkLexer::NumberKind(QmkToken* t, int sqlRules) {
  const VString& w = t->text;
  int digits = 0;
  bool point = false, exponent = false, sign = false;
  for (int i = 0; i < w.length; i++) {
    const char c = w.text[i];
    if (c == decimalPoint && !point && !exponent)
      point = true;
    else if ((c == '+' || c == '-') && (i == 0 || (exponent && w.text[i - 1] == 'E')))
      sign = true;
    else if (IsDigit(c))
      digits++;
    else if (c == 'E' && !exponent && digits >= 1)
      exponent = true;
    else
      return 0;
  }
  if (digits == 0) {
    Message(MSG_ERR, &t->range.begin, VFormat("Numeric literal '%s' does not contain digits. Set to zero", w.c_str()));
    t->text = "0";
  } else if (digits > kMaxNumberDigits) {
    if (!sqlRules && !sign && !exponent && !point) return 0;  // a plain run of digits is a word
    Message(MSG_ERR, &t->range.begin,
            VFormat("Numeric literal '%s' longer than %d digits.", w.c_str(), kMaxNumberDigits));
  }
  if (sqlRules) return point ? ST_APPROX_NUM_LIT : ST_EXACT_NUM_LIT;
  return point ? TK_REAL_NUM_LIT : TK_INT_NUM_LIT;
}

QmkTokenHolder* QmkLexer::CobolWord(QmkTokenHolder* h) {
  QmkToken* t = h->token;
  const VString& w = t->text;
  if (w == "EXEC" || w == "EXECUTE") {
    t->kind = RW_EXEC;
    execRange_ = t->range;
    t->text.Clear();
    execState = 1;
    return h;
  }
  if (w == "NOTE" && (QmkHasDialect(dialects, QMK_DIALECT_OSVS) || QmkHasDialect(dialects, QMK_DIALECT_DOSVS))) {
    t->kind = RW_NOTE;
    t->text.Clear();
    noteState = 1;
    noteRange_ = t->range;
    if (commentLineCallback_) commentLineCallback_(h);
    return h;
  }
  if (pictureState) {
    if (w == "IS") {
      t->kind = RW_IS;
      t->text.Clear();
      return h;
    }
    t->kind = TK_PIC_CHAR_STRING;
    pictureState = 0;
    // A last comma or semicolon is a separator and leaves the string; a comma
    // that the period follows at once (9,9,9,.) is no separator, as only a
    // comma followed by a space is one: it is the string's last symbol.
    const char last = w.length > 0 ? w.text[w.length - 1] : 0;
    const bool periodNext = copylessPushback_ && copylessPushback_->token->kind == SEP_DOT;
    if (last == ';' || (last == ',' && !periodNext)) {
      t->text = w.SubStr(0, static_cast<unsigned>(w.length - 1));
      if (traceFlags & TRACE_TOKENS) *QmkTraceStream << "PicTailReduced: " << t->text << '\n';
    }
    return h;
  }
  if (int op = QmkFindCobolOperator(w)) {
    t->kind = static_cast<int16_t>(op);
  } else if (int number = NumberKind(t, 0)) {
    t->kind = static_cast<int16_t>(number);
  } else if (!IsLegalWord(w, "-", nullptr)) {
    Message(MSG_ERR, &t->range.begin, VFormat("Not a legal COBOL word, number or operation: '%s'.", w.c_str()));
    t->kind = TK_USER_DEFD_WORD;
  } else if (const QmkKeyword* row = reservedWords ? QmkFindReservedWord(w, dialects, contextKeywords) : nullptr) {
    t->kind = static_cast<int16_t>(row->token);
    t->text.Clear();
  } else if (functionNameExpected) {
    const QmkIntrinsicFunction* f = QmkFindIntrinsicFunction(w);
    if (!f) {
      Message(MSG_ERR, &t->range.begin, VFormat("Not a legal intrinsic function name: '%s'", w.c_str()));
      t->kind = TK_CHAR_STRING;
    } else {
      t->kind = f->argCount == 0 ? TK_FUNC_NAME_NO_ARGS : f->argCount == -2 ? TK_CHAR_STRING : TK_FUNC_NAME_WITH_ARGS;
    }
  } else {
    if (w.length > kMaxUserWord)
      Message(MSG_ERR, &t->range.begin,
              VFormat("User defined word '%s' is longer than %d characters.", w.c_str(), kMaxUserWord));
    t->kind = TK_USER_DEFD_WORD;
  }
  if (t->kind == RW_PIC || t->kind == RW_PICTURE) pictureState = 1;
  return h;
}

QmkTokenHolder* QmkLexer::SqlWord(QmkTokenHolder* h) {
  QmkToken* t = h->token;
  const VString& w = t->text;
  if (int p = QmkFindSqlPunctuation(w)) {
    t->kind = static_cast<int16_t>(p);
  } else if (int number = NumberKind(t, 1)) {
    t->kind = static_cast<int16_t>(number);
  } else if (!IsLegalWord(w, "-_", QmkHasDialect(dialects, QMK_DIALECT_ICOBOL) ? "?" : nullptr)) {
    Message(MSG_ERR, &t->range.begin, VFormat("Not a legal COBOL word, number or operation: '%s'.", w.c_str()));
    t->kind = TK_USER_DEFD_WORD;
  } else if (int keyword = QmkFindSqlKeyword(w)) {
    t->kind = static_cast<int16_t>(keyword);
    t->text.Clear();
  } else if (w == "PERFORM") {
    // The COBOL word of WHENEVER ... PERFORM: no SQL keyword, and no name.
    t->kind = RW_PERFORM;
    t->text.Clear();
  } else {
    t->kind = ST_IDENT;
  }
  return h;
}

QmkTokenHolder* QmkLexer::CicsWord(QmkTokenHolder* h) {
  QmkToken* t = h->token;
  const VString& w = t->text;
  bool number = true;
  int digits = 0;
  for (int i = 0; i < w.length && number; i++) {
    const char c = w.text[i];
    if (IsDigit(c))
      digits++;
    else if (i != 0 || (c != '+' && c != '-'))
      number = false;
  }
  if (number) {
    if (digits == 0) {
      Message(MSG_ERR, &t->range.begin, VFormat("Numeric literal '%s' does not contain digits. Set to zero", w.c_str()));
      t->text = "0";
    } else if (digits > kMaxNumberDigits) {
      Message(MSG_ERR, &t->range.begin,
              VFormat("Numeric literal '%s' longer than %d digits.", w.c_str(), kMaxNumberDigits));
    }
    t->kind = TK_INT_NUM_LIT;
  } else if (!IsLegalWord(w, "-", nullptr)) {
    Message(MSG_ERR, &t->range.begin, VFormat("Not a legal COBOL word, number or operation: '%s'.", w.c_str()));
    t->kind = TK_USER_DEFD_WORD;
  } else if (int keyword = reservedWords ? QmkFindCicsKeyword(w) : 0) {
    t->kind = static_cast<int16_t>(keyword);
    t->text.Clear();
  } else if (w == "IN" || w == "OF") {
    t->kind = w == "IN" ? RW_IN : RW_OF;
    t->text.Clear();
  } else {
    t->kind = TK_USER_DEFD_WORD;
  }
  return h;
}

// ---------------------------------------------------------------------------
// Tokens

QmkTokenHolder* QmkLexer::Counted(QmkTokenHolder* h, QmkTokenList& pending, int count) {
  if (count) tokensRead++;
  h->list.PrependList(pending);
  if (traceFlags & TRACE_TOKENS) Trace("-GetToken: ", h);
  return h;
}

QmkTokenHolder* QmkLexer::GetToken() {
  if (tokenPushback_) return TakeSlot(tokenPushback_);
  QmkTokenList pending;  // blanks of EXEC headers and bodies
  auto handOn = [&](QmkTokenHolder* h) {
    // A unit of a body that is not parsed goes to the parser's collector.
    if (traceFlags & TRACE_BODIES) Trace("-NextExecToken: ", h);
    h->list.PrependList(pending);
    if (tokenStringCallback_)
      tokenStringCallback_(h);
    else
      delete h;
  };
  for (;;) {
    QmkTokenHolder* h = GetBrokenTextWord();
    QmkToken* t = h->token;
    const int k = t->kind;

    if (execState) {
      if (k == SEP_EOF) {
        Message(MSG_ERR, &t->range.begin, "Unexpected end-of-file within EXEC ... END-EXEC statement");
        execState = inExecSql = inExecCics = 0;
        // The end of the file ends the block and is read again after it, at
        // its own place (the reader would put a second end a line further).
        const QmkTxtPosn at = t->range.begin;
        auto* end = new QmkTokenHolder(new QmkToken(RW_END_EXEC, VString(), QmkTxtPosnRange(at, at)));
        end->list.AppendList(h->list);
        tokenPushback_ = h;
        tokensRead++;  // the end of the file, as it is read again
        return Counted(end, pending, 0);
      }
      if (k == TK_CHAR_STRING && t->text == "END-EXEC") {
        t->kind = RW_END_EXEC;
        t->text.Clear();
        execState = inExecSql = inExecCics = 0;
        return Counted(h, pending, 0);
      }
      if (execState == 1) {
        if (k == SEP_SPACE) {
          pending.TakeAndDelete(h);
          continue;
        }
        if (k != TK_CHAR_STRING) Message(MSG_ERR, &t->range.begin, "EXEC subsystem specifier expected.");
        execState = 2;
        if (k == TK_CHAR_STRING && sqlEnabled && t->text == "SQL") {
          inExecSql = 1;
          t->kind = TK_SQL;
          return Counted(h, pending, 0);
        }
        if (k == TK_CHAR_STRING && cicsEnabled && t->text == "CICS") {
          inExecCics = 1;
          cicsParenDepth = 0;
          t->kind = TK_CICS;
          return Counted(h, pending, 0);
        }
        handOn(h);
        continue;
      }
      if (inExecSql) {
        switch (k) {
          case SEP_SPACE:
            pending.TakeAndDelete(h);
            continue;
          case SEP_REPLACE: t->kind = STK_REPLACE; break;
          case SEP_COMMA: t->kind = ST_COMMA; break;
          case SEP_DOT: t->kind = ST_DOT; break;
          case SEP_COLON: t->kind = ST_COLON; break;
          case SEP_SEMI: t->kind = ST_SEMI; break;
          case SEP_LEFT_PAR: t->kind = ST_LEFT_PAR; break;
          case SEP_RIGHT_PAR: t->kind = ST_RIGHT_PAR; break;
          case TK_NONNUM_LIT: t->kind = t->text.length > 0 && t->text.text[0] == '"' ? ST_IDENT : ST_STR_LITER; break;
          case TK_CHAR_STRING: SqlWord(h); break;
          default:
            if (!(k >= SEP_UNINLINED_COPY && k <= SEP_COPY_EOF) && k != SEP_EQEQ) BadToken(h);
            break;
        }
        return Counted(h, pending, 1);
      }
      if (inExecCics) {
        if (k == SEP_SPACE || k == SEP_COMMA) {
          pending.TakeAndDelete(h);
          continue;
        }
        if (k == SEP_LEFT_PAR) cicsParenDepth++;
        if (k == SEP_RIGHT_PAR && cicsParenDepth > 0) cicsParenDepth--;
        // Inside an option's parentheses a colon belongs to a reference
        // modification, which the grammar reads.
        if (k == SEP_DOT || k == SEP_SEMI || (k == SEP_COLON && cicsParenDepth == 0)) {
          Message(MSG_ERR, &t->range.begin, VFormat("This token cannot be used in CICS: '%s'.", QmkTokenText(t).c_str()));
          pending.TakeAndDelete(h);
          continue;
        }
        if (k == TK_CHAR_STRING)
          CicsWord(h);
        else if (!IsMarker(k) && k != SEP_LEFT_PAR && k != SEP_RIGHT_PAR && k != SEP_COLON && k != SEP_EQEQ &&
                 k != TK_NONNUM_LIT)
          BadToken(h);
        return Counted(h, pending, 1);
      }
      handOn(h);
      continue;
    }

    if (noteState) {
      if (k == SEP_EOF) {
        Message(MSG_ERR, &t->range.begin, "Unexpected end-of-file within NOTE statement");
        t->kind = SEP_DOT;
        noteState = 0;
        return Counted(h, pending, 0);
      }
      if (k == SEP_DOT) {
        tokenPushback_ = h;
        noteState = 0;
        const QmkTxtPosn at = t->range.begin;
        return Counted(new QmkTokenHolder(new QmkToken(TK_END_NOTE, VString(), QmkTxtPosnRange(at, at))), pending, 0);
      }
      if (t->range.begin.line != noteRange_.end.line) {
        QmkTokenHolder nl(new QmkToken(TK_CHAR_STRING, "\n", QmkTxtPosnRange(noteRange_.end, noteRange_.end)));
        if (commentLineCallback_) commentLineCallback_(&nl);
      }
      noteRange_ = t->range;
      if (traceFlags & TRACE_BODIES) Trace("-NextNoteToken: ", h);
      if (commentLineCallback_) commentLineCallback_(h);
      delete h;
      continue;
    }

    switch (k) {
      case SEP_LEFT_PAR:
      case SEP_RIGHT_PAR:
      case SEP_DOT:
      case SEP_COLON:
      case SEP_AMPER:
      case SEP_EQEQ:
      case SEP_EOF:
        break;
      case TK_NONNUM_LIT:
        if (t->text.length > 0 && t->text.text[0] == 'H') t->kind = TK_INT_NUM_LIT;
        break;
      case TK_CHAR_STRING:
        CobolWord(h);
        break;
      default:
        if (!IsMarker(k)) BadToken(h);
        break;
    }
    return Counted(h, pending, 1);
  }
}

void QmkLexer::UnGetToken(QmkTokenHolder* holder) {
  PutBack(tokenPushback_, holder, "QmkLexer::UnGetToken: cannot unget", "UnGetToken: ", TRACE_TOKENS);
}
