// A watch on the images of nonnumeric literals. Every image a STR_CONST node
// gets, wherever it gets it (made by the parser or by a conversion, cloned,
// set, given a new value, read from a TIC record), is passed to the watch
// when the watch asks for images of its length. A conversion that can match
// only literals of a few texts keeps, per input file, whether one of them
// has existed, and passes over its walks while none has.
#pragma once

#include <cstdint>

#include "qmk/vstring.h"

struct QmkLiteralWatch {
  // Bit n set: images of n characters are passed to seen (n < 64).
  uint64_t lengths = 0;
  void (*seen)(const VString& image) = nullptr;
};

extern QmkLiteralWatch QmkStrConstWatch;

// Called with the new image of a STR_CONST node; a test and a shift for an
// image of a length nobody watches.
inline void QmkWatchStrConstImage(const VString& image) {
  if (image.length < 64 && ((QmkStrConstWatch.lengths >> image.length) & 1u)) QmkStrConstWatch.seen(image);
}
