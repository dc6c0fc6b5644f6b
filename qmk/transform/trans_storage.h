// Storage of transformations: ".qmk" records and the storage that loads them
// by instance name to resolve references that are not owned.
//
// A record is one header line, one line per reference and, for a block, one
// more line; text fields in the escaped TIC form, each with its terminator:
//   version ":" class name ":" instance name ":" reference count ":" description LF
//   per reference: instance name ":" active (0 or 1) LF
//   blocks: by_trans_first LF
// Classes with parameters write their parameter fields after that. Targets,
// owned flags, directory names and option values are not written.
#pragma once

#include <iosfwd>

#include "qmk/transform/transform.h"

class QmkTranStorage {
public:
  static constexpr int kMaxLoaded = 1024;

  VStringList directories;  // searched in order
  int count = 0;
  QmkTransform* loaded[kMaxLoaded] = {};  // owned, in load order

  QmkTranStorage();
  QmkTranStorage(const QmkTranStorage&) = delete;
  QmkTranStorage& operator=(const QmkTranStorage&) = delete;
  ~QmkTranStorage();

  // The loaded transformation of that instance name, else the one read from
  // the first directory holding "<name>.qmk": 0, 110 when no directory holds
  // the file, 112 when the table is full, or the reading result; with the
  // text in error.
  int Load(const VString& instName, QmkTransform*& object, VString& error);
  // Adds to the loaded table: 0, or 112 with the text.
  int AddLoaded(QmkTransform* object, VString& error);
};

// The one storage (directory "."), and the storage that references use.
extern QmkTranStorage QmkTheTranStorage;
extern QmkTranStorage* QmkCurrentTranStorage;

// Reads one record: the version (any), the class name, a new object of that
// class (60 when it is not registered) and the object's own Read. The object
// is handed out only on success.
int QmkReadTransform(std::istream& is, QmkTransform*& object, VString& error);
// The same from a file: 11 with "Cannot open file '%s' for input" when it
// cannot be opened.
int QmkReadTransformFile(const VString& path, QmkTransform*& object, VString& error);
