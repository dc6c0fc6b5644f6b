// The token layer's tables (operators, SQL punctuation, intrinsic functions)
// and the lookups of words in them and in the keyword tables of qmk/keyword.h.
//
// Words are looked up through hash indexes built once from the tables, so a
// lookup costs one hash and (nearly always) one comparison. The index of the
// reserved words keeps the rows of a word in table order and the lookup reads
// each row's dialect mask when it is asked: "exclude-keywords" clears masks
// in the table at any time, and the index never holds a copy of them.
#include <cstring>
#include <vector>

#include "qmk/parser/lexer.h"
#include "qmk/word_index.h"

const QmkOperatorSpelling QmkCobolOperators[QMK_COBOL_OPERATOR_COUNT] = {
    {OP_PLUS, "+"}, {OP_MINUS, "-"}, {OP_MUL, "*"}, {OP_EXP, "**"}, {OP_DIV, "/"},  {OP_EQ, "="},
    {OP_GT, ">"},   {OP_GE, ">="},   {OP_LT, "<"},  {OP_LE, "<="},  {OP_NE, "<>"},
};

const QmkOperatorSpelling QmkSqlPunctuation[QMK_SQL_PUNCTUATION_COUNT] = {
    {ST_RIGHT_ANGLE, "\xAC"}, {ST_LEFT_BRK, "["}, {ST_RIGHT_BRK, "]"}, {ST_COMMA, ","}, {ST_DOT, "."},
    {ST_COLON, ":"},          {ST_SEMI, ";"},     {ST_PLUS, "+"},      {ST_MINUS, "-"}, {ST_STAR, "*"},
    {ST_SLASH, "/"},          {ST_PERC, "%"},     {ST_QMARK, "?"},     {ST_VERT, "|"},  {ST_EQ, "="},
    {ST_GT, ">"},             {ST_LT, "<"},
};

const QmkIntrinsicFunction QmkIntrinsicFunctions[QMK_INTRINSIC_FUNCTION_COUNT] = {
    {"ACOS", 1},          {"ANNUITY", 1},         {"ASIN", 1},
    {"ATAN", 1},          {"CHAR", 1},            {"COS", 1},
    {"CURRENT-DATE", 0},  {"DATE-OF-INTEGER", 1}, {"DAY-OF-INTEGER", 1},
    {"FACTORIAL", 1},     {"INTEGER", 1},         {"INTEGER-OF-DATE", 1},
    {"INTEGER-OF-DAY", 1}, {"INTEGER-PART", 1},   {"LENGTH", 1},
    {"LOG", 1},           {"LOG10", 1},           {"LOWER-CASE", 1},
    {"MAX", -1},          {"MEAN", -1},           {"MEDIAN", -1},
    {"MIDRANGE", -1},     {"MIN", -1},            {"MOD", 2},
    {"NUMVAL", 1},        {"NUMVAL-C", 1},        {"ORD", 1},
    {"ORD-MAX", -1},      {"ORD-MIN", -1},        {"PRESENT-VALUE", -1},
    {"RANDOM", -2},       {"RANGE", -1},          {"REM", 2},
    {"REVERSE", 1},       {"SIN", 1},             {"SQRT", 1},
    {"STANDARD-DEVIATION", -1}, {"SUM", -1},      {"TAN", 1},
    {"UPPER-CASE", 1},    {"VARIANCE", -1},       {"WHEN-COMPILED", 0},
};

namespace {

using WordIndex = QmkWordIndex;

// Asked for every word of every source: in line, the call costs more than
// the test that the index is built.
__attribute__((always_inline)) inline const WordIndex& ReservedIndex() {
  static const WordIndex index(QMK_RESERVED_WORD_COUNT, [](int r) { return QmkReservedWords[r].word; });
  return index;
}
const WordIndex& SqlIndex() {
  static const WordIndex index(QMK_SQL_KEYWORD_COUNT, [](int r) { return QmkSqlKeywordTexts[r]; });
  return index;
}
const WordIndex& CicsIndex() {
  static const WordIndex index(QMK_CICS_KEYWORD_COUNT, [](int r) { return QmkCicsKeywordTexts[r]; });
  return index;
}
const WordIndex& FunctionIndex() {
  static const WordIndex index(QMK_INTRINSIC_FUNCTION_COUNT,
                               [](int r) { return QmkIntrinsicFunctions[r].name.c_str(); });
  return index;
}

int OperatorIn(const QmkOperatorSpelling* table, int rows, const VString& text) {
  if (text.length == 0 || text.length > 2) return 0;
  for (int i = 0; i < rows; i++) {
    const char* s = table[i].spelling;
    if (s[0] == text.text[0] && (s[1] == 0 ? text.length == 1 : text.length == 2 && s[1] == text.text[1]))
      return table[i].kind;
  }
  return 0;
}

}  // namespace

QmkDialects QmkDialectFieldsOf(QmkDialects set) {
  QmkDialects fields = 0;
  for (int i = 1; i < QMK_DIALECT_COUNT; i++)
    if (set & QmkDialectFieldMasks[i]) fields |= QmkDialectFieldMasks[i];
  return fields;
}

const QmkKeyword* QmkFindReservedWord(const VString& word, QmkDialects dialects, int contextKeywords) {
  const WordIndex& index = ReservedIndex();
  // Every word of a parse asks with the same dialect set: its fields are
  // worked out once per set met.
  static QmkDialects lastSet = 0;
  static QmkDialects lastFields = 0;  // the fields of the empty set
  if (dialects != lastSet) {
    lastFields = QmkDialectFieldsOf(dialects);
    lastSet = dialects;
  }
  const QmkDialects fields = lastFields;
  for (int r = index.First(word.c_str(), word.length); r >= 0; r = index.Next(r)) {
    const QmkKeyword& k = QmkReservedWords[r];
    if ((k.mask & 1) && !contextKeywords) continue;
    if (k.mask & fields) return &k;
  }
  return nullptr;
}

void QmkExcludeReservedWord(const VString& word) {
  const WordIndex& index = ReservedIndex();
  for (int r = index.First(word.c_str(), word.length); r >= 0; r = index.Next(r)) QmkReservedWords[r].mask = 0;
}

int QmkFindSqlKeyword(const VString& word) {
  const int r = SqlIndex().First(word.c_str(), word.length);
  return r < 0 ? 0 : QMK_FIRST_SQL_KEYWORD + r;
}

int QmkFindCicsKeyword(const VString& word) {
  const int r = CicsIndex().First(word.c_str(), word.length);
  return r < 0 ? 0 : QMK_FIRST_CICS_KEYWORD + r;
}

const QmkIntrinsicFunction* QmkFindIntrinsicFunction(const VString& name) {
  const int r = FunctionIndex().First(name.c_str(), name.length);
  return r < 0 ? nullptr : &QmkIntrinsicFunctions[r];
}

int QmkFindCobolOperator(const VString& text) {
  return OperatorIn(QmkCobolOperators, QMK_COBOL_OPERATOR_COUNT, text);
}

int QmkFindSqlPunctuation(const VString& text) {
  return OperatorIn(QmkSqlPunctuation, QMK_SQL_PUNCTUATION_COUNT, text);
}
