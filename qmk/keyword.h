// Keyword tables of the lexer and the names of the grammar's token numbers.
// The tables and the token numbers are generated from qmk/tokens.list (see
// tools/gen_tokens.cpp); the definitions live in the generated token_tables.cpp.
#pragma once

#include <cstdint>

#include "qmk/token_numbers.h"

// Set of COBOL dialects, one field per dialect. In keyword tables bit 0 of a
// mask marks a context keyword, recognised only where the lexer allows it.
typedef uint32_t QmkDialects;

// One keyword-table row. A table ends with the row {0, 0, nullptr}.
struct QmkKeyword {
  int token;         // token number of the word
  QmkDialects mask;  // dialects in which the word is a keyword
  const char* word;  // upper case
};

// The lexer's reserved words, in table order. Not const: the option
// "exclude-keywords" clears the masks of words for the rest of a run.
extern QmkKeyword QmkReservedWords[QMK_RESERVED_WORD_COUNT + 1];

// The special registers, looked up by a transformation.
extern const QmkKeyword QmkSpecialRegisterWords[QMK_SPECIAL_REGISTER_COUNT + 1];

// Name of every token number, indexed by number - QMK_FIRST_TOKEN, for
// QMK_FIRST_TOKEN..QMK_LAST_TOKEN. Never null: a number without a token is
// named "TK_UNUSED_<number>".
extern const char* const QmkTokenNames[QMK_TOKEN_COUNT];

// Spelling of each SQL keyword token, indexed by number - QMK_FIRST_SQL_KEYWORD.
extern const char* const QmkSqlKeywordTexts[QMK_SQL_KEYWORD_COUNT];

// Spelling of each CICS keyword token, indexed by number - QMK_FIRST_CICS_KEYWORD.
extern const char* const QmkCicsKeywordTexts[QMK_CICS_KEYWORD_COUNT];
