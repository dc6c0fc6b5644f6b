// TIC text form: the primitive items (integers, counted and escaped strings)
// from which the serialised forms of positions, tokens and trees are built.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "qmk/vstring.h"

// Result codes shared by every TIC reader.
enum QmkTicResult {
  QMK_TIC_OK = 0,
  QMK_TIC_EOF = 57,         // end of input inside a counted string
  QMK_TIC_BAD_INT = 59,     // bad integer or unexpected negative number
  QMK_TIC_BAD_CHAR = 60,    // a required character is missing or wrong
  QMK_TIC_BAD_INDEX = 61,   // node index out of range or taken
  QMK_TIC_READ_ERROR = 62,  // hard stream error inside a counted string
  QMK_TIC_TOO_LONG = 63,    // escaped string longer than 4095 characters
  QMK_TIC_BAD_ARGS = 64,    // wrong number of arguments for an operation
};

// Line feeds met directly after integers; only used in error texts.
extern long QmkTicLineNo;

int GetTicIntNo(std::istream& is, int& value, int allowNegative, char terminator, VString& error);
// The same for a 64-bit integer (the value of an integer constant node).
int GetTicInt64(std::istream& is, int64_t& value, int allowNegative, char terminator, VString& error);
void PutInt64(std::ostream& os, int64_t value);
