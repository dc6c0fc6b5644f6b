// What the first lines of a source file look like, for the hint that a file
// which fails to parse at its start may be written in the other line format.
#pragma once

#include <istream>

enum class QmkLineShape {
  Unknown,  // neither shape holds for most of the lines looked at
  Fixed,    // columns 1-6 digits or blanks, column 7 an indicator, text from 8
  Free,     // text in column 7, where the fixed shape has its indicator
};

// The shape of most of the first ten non-blank lines of the text (more than
// half of those there are; Unknown for a text of fewer than three). Tabs
// count to the next multiple of 8 columns; a UTF-8 byte-order mark at the
// start is skipped.
QmkLineShape QmkGuessLineShape(std::istream& in);
// The same for a file; Unknown when it cannot be read.
QmkLineShape QmkGuessLineShape(const char* path);
