// The token function of the grammar: units of the lexer's token layer adapted
// to the grammar (joined keyword pairs, look-ahead forms of ON and NOT, the
// Wang VS keywords, Area A rules, inserted periods, the header of an old-style
// COPY skipped), with the leaf node or symbol-table element of each token and
// the position list that RdcPosn later distributes over the tree.
#include <ostream>
#include <sstream>

#include "qmk/expr_walk.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/parser/parser_state.h"
#include "qmk/process.h"
#include "qmk/refused_text.h"

namespace {

struct KeywordPair {
  int first;
  int second;
  int joined;
};

// Tried in this order; the rows of one first token are consecutive.
constexpr KeywordPair kPairs[] = {
    {RW_DATA, RW_DIVISION, RW_DATA_DIVISION},
    {RW_FILE, RW_SECTION, RW_FILE_SECTION},
    {RW_INPUT_OUTPUT, RW_SECTION, RW_INPUT_OUTPUT_SECTION},
    {RW_ENVIRONMENT, RW_DIVISION, RW_ENVIRONMENT_DIVISION},
    {RW_ID, RW_DIVISION, RW_ID_DIVISION},
    {RW_IDENTIFICATION, RW_DIVISION, RW_ID_DIVISION},
    {RW_END, RW_PROGRAM, RW_END_PROGRAM},
    {RW_END, RW_DECLARATIVES, RW_END_DECLARATIVES},
    {RW_EXIT, RW_PERFORM, RW_EXIT_PERFORM},
    {RW_NEXT, RW_SENTENCE, RW_NEXT_SENTENCE},
    {RW_WITH, RW_DATA, RW_WITH_DATA},
    {OP_MUL, OP_MUL, OP_EXP},
    {OP_GT, OP_EQ, OP_GE},
    {OP_LT, OP_EQ, OP_LE},
    {OP_LT, OP_GT, OP_NE},
    {STK_WITH, STK_HOLD, STK_WITH_HOLD},
    {STK_WITH, STK_RETURN, STK_WITH_RETURN},
};

// Index of the first pair row of a first token, or -1; one table probe.
int FirstPairRow(int kind) {
  static const auto table = [] {
    struct Index {
      int8_t row[QMK_LAST_TOKEN + 1];
    } index;
    for (int8_t& r : index.row) r = -1;
    for (int i = static_cast<int>(sizeof kPairs / sizeof kPairs[0]) - 1; i >= 0; i--)
      index.row[kPairs[i].first] = static_cast<int8_t>(i);
    return index;
  }();
  return kind > 0 && kind <= QMK_LAST_TOKEN ? table.row[kind] : -1;
}

bool IsAreaAKeyword(int k) {
  switch (k) {
    case RW_END_DECLARATIVES:
    case RW_END_PROGRAM:
    case RW_COMMUNICATION:
    case RW_CONFIGURATION:
    case RW_DECLARATIVES:
    case RW_FD:
    case RW_FILE_CONTROL:
    case RW_IDENTIFICATION:
    case RW_I_O_CONTROL:
    case RW_INPUT_OUTPUT:
    case RW_LINKAGE:
    case RW_LOCAL_STORAGE:
    case RW_SD:
    case RW_SPECIAL_NAMES:
    case RW_WORKING_STORAGE:
    case RW_CD:
    case RW_ID:
    case RW_RD: return true;
    default: return false;
  }
}

bool FollowsNot(int k) {
  switch (k) {
    case RW_AT:
    case RW_ON:
    case RW_ESCAPE:
    case RW_EXCEPTION:
    case RW_OVERFLOW:
    case RW_INVALID:
    case RW_END:
    case RW_END_OF_PAGE:
    case RW_EOP:
    case RW_SIZE: return true;
    default: return false;
  }
}

bool FollowsOn(int k) {
  switch (k) {
    case RW_ESCAPE:
    case RW_EXCEPTION:
    case RW_OVERFLOW:
    case RW_ASCENDING:
    case RW_DESCENDING:
    case RW_SIZE: return true;
    default: return false;
  }
}

// A period of empty text at a position, with nothing in front of it.
QmkTokenHolder* NewPeriod(const QmkTxtPosn& at) {
  return new QmkTokenHolder(new QmkToken(SEP_DOT, VString(), QmkTxtPosnRange(at, at)));
}

bool IsCopyKind(int k) {
  return k == SEP_UNINLINED_COPY || k == SEP_INLINED_COPY || k == SEP_COPY_EOF || k == SEP_REPLACE;
}

}  // namespace

bool QmkIsAreaAKeyword(int kind) { return IsAreaAKeyword(kind); }

QmkTokenHolder* QmkParserImpl::NextUnit() { return tokenSource ? tokenSource->GetToken() : lexer.GetToken(); }

void QmkParserImpl::PushBackUnit(QmkTokenHolder* holder) {
  if (tokenSource)
    tokenSource->UnGetToken(holder);
  else
    lexer.UnGetToken(holder);
}

VString& QmkTokenDescription(VString& out, int token, const QmkExpr* const* value) {
  const QmkExpr* v = value ? *value : nullptr;
  QmkToken t(token, VString());
  if (v && v->HasImage()) t.text = v->Image();
  std::ostringstream os;
  QmkTokenKindName(os, &t);
  if (v && !v->HasImage()) {
    os << "  TokenExpr:\n";
    v->Print(os);
  }
  out = VString(os);
  return out;
}

int QmkParserImpl::yylex() {
  QmkTokenList before;  // the tokens in front of the token, collected on the way
  QmkTokenHolder* h = nullptr;
  int k = 0;
  QmkExpr* value = nullptr;
  for (;;) {
    if (pendingHolder) {
      h = pendingHolder;
      pendingHolder = nullptr;
      k = h->token->kind;
    } else {
      h = NextUnit();
      before.AppendList(h->list);
      k = YylexAdapt(h, before);
      if (k < 0) {
        // Dropped (the header of an old-style COPY): read on.
        delete h;
        continue;
      }
    }

    // Bookkeeping and the token's value.
    QmkToken* t = h->token;
    lastTokenPosn = t->range.begin;
    value = nullptr;
    unlookedWord = nullptr;
    switch (k) {
      case TK_NONNUM_LIT:
      case ST_STR_LITER: value = new QmkStrConst(t->text); break;
      case TK_INT_NUM_LIT:
      case ST_EXACT_NUM_LIT: {
        int64_t n = 0;
        VString error;
        if (QmkParseIntNumber(t->text, n, error) != 0) ParserError(MSG_ERR, t->range.begin, error);
        value = new QmkIntNumConst(t->text, n);
        break;
      }
      case TK_REAL_NUM_LIT:
      case ST_APPROX_NUM_LIT: value = new QmkRealNumConst(t->text); break;
      case TK_PIC_CHAR_STRING:
      case TK_CHAR_STRING:
      case TK_FUNC_NAME_NO_ARGS:
      case TK_FUNC_NAME_WITH_ARGS:
      case ST_IDENT: value = new QmkCharString(t->text); break;
      case TK_USER_DEFD_WORD:
      case TK_AREA_A_NAME:
        if (nameLookup) {
          k = LookUpWord(t->text, k, &value);
        } else {
          value = new QmkCharString(t->text);
          unlookedWord = value;
          unlookedKind = k;
          k = TK_CHAR_STRING;
        }
        break;
      case SEP_UNINLINED_COPY:
      case SEP_INLINED_COPY: {
        QmkExpr** field = lexer.pendingCopy      ? &lexer.pendingCopy
                          : lexer.pendingInclude ? &lexer.pendingInclude
                          : lexer.pendingInc     ? &lexer.pendingInc
                                                 : nullptr;
        if (field) {
          value = *field;
          *field = nullptr;
        } else {
          ParserError(MSG_ERR, t->range.begin, "yylex: bad uninlined copy expr");
        }
        break;
      }
      case SEP_COPY_EOF:
        value = lexer.pendingCopyEnd;
        lexer.pendingCopyEnd = nullptr;
        break;
      case SEP_REPLACE:
        value = lexer.pendingReplace;
        lexer.pendingReplace = nullptr;
        break;
      default: break;
    }
    if (k != 0) t->kind = static_cast<int16_t>(k);

    // The position list.
    if (IsCopyKind(k) && value && irrevInline) {
      // Folded away: the statement's comments go in front of the next token.
      QmkGatherCommentsWalker(value, before);
      delete value;
      delete h;
      continue;
    }
    yyposn = new QmkTokenList;
    if (k == 0) {
      yyposn->AppendList(before);
      eofTokens = yyposn;
    } else if (IsCopyKind(k) && value) {
      if (k == SEP_COPY_EOF) {
        before.Append(t);
        h->token = nullptr;
        value->OwnTokens().PrependList(before);
      } else if (k == SEP_REPLACE) {
        value->HeadTokens().PrependList(before);
      } else if (value->ArgCount() > 0) {
        value->ArgSlots(0)->headTokens.PrependList(before);
      } else {
        value->OwnTokens().PrependList(before);
      }
      if (k != SEP_UNINLINED_COPY) k = SEP_INLINED_COPY;
    } else {
      // A marker without its statement node (the lexer always gives one)
      // still reaches the grammar as a marker, with its own tokens.
      if (k == SEP_COPY_EOF || k == SEP_REPLACE) k = SEP_INLINED_COPY;
      // Separators take no part, except those between the words of
      // replacement text (where the replacement is written with the words of
      // its phrase, they separate them). A comma or semicolon is noted, so
      // that text printed as written has it where it stood.
      before.RemoveIf([](const QmkToken* x) {
        if (!x->IsSeparator() || x->replaced) return false;
        if (x->kind != SEP_SPACE) QmkNoteSeparator(*x);
        return true;
      });
      yyposn->AppendList(before);
      yyposn->Append(t);
      h->token = nullptr;
    }
    break;
  }

  delete h;
  if (k != SEP_SPACE && k != CM_COMMENT && k != SEP_INLINED_COPY && k != SEP_COPY_EOF && k != SEP_REPLACE)
    lastTokenKind = k;
  yylval = value;
  if (lexer.traceFlags & QmkLexer::TRACE_TOKENS) {
    VString d;
    *QmkTraceStream << " yylex: " << QmkTokenDescription(d, k, &value) << '\n';
    if (debugPosnTrace) {
      *QmkTraceStream << " yyposn=";
      yyposn->Print(*QmkTraceStream);
      *QmkTraceStream << '\n';
    }
  }
  if (deliveryHook) deliveryHook(k, value, yyposn);
  return k;
}

int QmkParserImpl::LookUpWord(const VString& text, int kind, QmkExpr** value) {
  QmkSymTabElt* element = FindNameInProg(text);
  *value = element;
  switch (element->category) {
    case QMK_CAT_SYMBOLIC_CHAR: return UW_SYMBOLIC_CHAR;
    case QMK_CAT_SYMBOLIC_CONSTANT: return UW_SYMBOLIC_CONSTANT;
    case QMK_CAT_USER_FIGURATIVE_CONST: return QMK_USER_FIGURATIVE_TOKEN;
    case QMK_CAT_CONSTANT_NAME: return UW_CONSTANT_NAME;
    default: return kind;
  }
}

int QmkParserImpl::ReadLookaheadAgain(int kind, QmkGrammarValue* value, QmkTokenList** posn) {
  // Only a user word that the last token read gave as text while the name
  // lookup was off reads otherwise now.
  QmkExpr* word = value->Node();
  if (kind != TK_CHAR_STRING || !nameLookup || !word || word != unlookedWord) return kind;
  QmkExpr* element = nullptr;
  const int k = LookUpWord(word->Image(), unlookedKind, &element);
  unlookedWord = nullptr;
  delete word;
  *value = element;
  if (*posn && (*posn)->LastToken()) (*posn)->LastToken()->kind = static_cast<int16_t>(k);
  return k;
}

// Steps 3 to 6 of the token function on a unit just read: returns the
// adapted kind, or -1 when the unit is dropped (its preceding tokens are in
// before already). May replace h by an inserted period and keep h pending.
int QmkParserImpl::YylexAdapt(QmkTokenHolder*& h, QmkTokenList& before) {
  QmkToken* t = h->token;
  int k = t->kind;
  bool checkPairs = false;
  switch (k) {
    case SEP_COPY_EOF:
    case SEP_REPLACE: break;
    case RW_ON:
    case RW_NOT: {
      if (oldCopySkipping) return -1;
      QmkTokenHolder* next = NextUnit();
      const int nk = next->token->kind;
      PushBackUnit(next);
      if (k == RW_ON && FollowsOn(nk)) k = CMB_ON_BEF_KWD;
      if (k == RW_NOT && FollowsNot(nk)) k = CMB_NOT_ON_AT;
      break;
    }
    case RW_ROLLBACK:
    case RW_ASSIGN:
    case RW_ALTERNATE:
      if (QmkHasDialect(dialects, QMK_DIALECT_WANG))
        k = k == RW_ROLLBACK ? RW_ROLLBACK_WANG : k == RW_ASSIGN ? RW_ASSIGN_WANG : RW_ALTERNATE_WANG;
      break;
    case SEP_UNINLINED_COPY:
      // A COPY statement ends what stands before it.
      if (lastTokenKind != SEP_DOT && lastTokenKind != SEP_UNINLINED_COPY) pendingHolder = NewPeriod(t->range.end);
      break;
    case SEP_INLINED_COPY:
      if (lexer.oldCopy && lastTokenKind != SEP_DOT) oldCopySkipping = 1;
      break;
    case SEP_COPY_INC: k = SEP_INLINED_COPY; break;
    case SEP_EOF: k = 0; break;
    default: checkPairs = true; break;
  }
  if (checkPairs) {
    if (oldCopySkipping) {
      if (k != SEP_DOT) return -1;
      oldCopySkipping = 0;
    }
    const int row = FirstPairRow(k);
    if (row >= 0) {
      QmkTokenHolder* next = NextUnit();
      bool joined = false;
      for (int i = row; i < static_cast<int>(sizeof kPairs / sizeof kPairs[0]) && kPairs[i].first == k; i++) {
        if (kPairs[i].second != next->token->kind) continue;
        k = kPairs[i].joined;
        t->range.end = next->token->range.end;
        if (next->token->replaced > t->replaced) t->replaced = next->token->replaced;
        before.AppendList(next->list);
        delete next;
        joined = true;
        break;
      }
      if (!joined) PushBackUnit(next);
    }
  }
  t->kind = static_cast<int16_t>(k);

  // Area A.
  const int c = t->range.begin.column;
  const bool columnRules = lineFormat != QMK_LINE_FREE && lineFormat != QMK_LINE_FSC_FREE;
  // In the procedure division LINKAGE is the word of a CALL's WITH ...
  // LINKAGE phrase, which stands anywhere in Area B.
  const bool callLinkage = k == RW_LINKAGE && inProcedureDivision;
  if (columnRules && c >= 11 && IsAreaAKeyword(k) && !callLinkage) {
    VString d;
    ParserError(
        MSG_WARN, t->range.begin,
        VFormat("This token should appear in Area A, not in Area B: %s", QmkTokenDescription(d, k, nullptr).c_str()));
  }
  if ((k == TK_INT_NUM_LIT || k == TK_USER_DEFD_WORD) && inProcedureDivision && columnRules && c >= 7 && c <= 10 &&
      !QmkHasDialect(dialects, QMK_DIALECT_MF) && !QmkHasDialect(dialects, QMK_DIALECT_MS)) {
    k = TK_AREA_A_NAME;
    t->kind = static_cast<int16_t>(k);
  }

  // A period in front of what must start a new sentence or program.
  if ((k == RW_END_DECLARATIVES || k == RW_END_PROGRAM || k == RW_IDENTIFICATION || k == RW_ID || k == 0) &&
      lastTokenKind != SEP_DOT && lastTokenKind != 0) {
    pendingHolder = h;
    h = NewPeriod(t->range.begin);
    k = SEP_DOT;
  }
  return k;
}
