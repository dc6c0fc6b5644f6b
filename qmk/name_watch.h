// A watch on the names of symbol-table elements. A definition's image is the
// name of its element, so every name a definition can show is one an element
// got: made (by the parser, a conversion, a unique-name helper), cloned, set,
// made unique in place, or read from a TIC record. Each is passed to the
// watch. A conversion that can match only definitions of a few names keeps,
// per input file, whether one of them has existed, and passes over its walks
// while none has.
#pragma once

#include "qmk/vstring.h"

struct QmkNameWatch {
  void (*seen)(const VString& name) = nullptr;
};

extern QmkNameWatch QmkElementNameWatch;

// Called with the new name of a QmkSymTabElt.
inline void QmkWatchElementName(const VString& name) {
  if (QmkElementNameWatch.seen) QmkElementNameWatch.seen(name);
}
