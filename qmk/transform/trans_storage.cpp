/*
 * Writes transformations as text records, reads them back and keeps the loaded ones by instance
 * name. Load scans the table of loaded objects first, then the directories in order; a file it
 * finds goes through QmkReadTransformFile to QmkReadTransform, which takes the version and class
 * name off the stream, makes the object and lets its Read consume the rest. The storage owns what
 * it has loaded until its destructor runs, so callers of Load must not delete the object.
 */
#include "qmk/transform/trans_storage.h"

#include <fstream>
#include <istream>
#include <ostream>

#include "qmk/process.h"
#include "qmk/tic.h"

QmkTranStorage QmkTheTranStorage;
QmkTranStorage* QmkCurrentTranStorage = &QmkTheTranStorage;

// ---------------------------------------------------------------------------
// The record of the base class

void QmkTransform::Write(std::ostream& os) const {
  // The version and class name come first because QmkReadTransform consumes them before an object
  // exists. Read starts at the instance name, so field order and terminators here must match both
  // readers.
  VString(QmkTransformFileVersion).PutTic(os, ':');
  GetName().PutTic(os, ':');
  instName.PutTic(os, ':');
  os << refCount << ':';
  description.PutTic(os, '\n');
  for (int i = 0; i < refCount; i++) {
    refs[i].name.PutTic(os, ':');
    os << refs[i].active << '\n';
  }
}

int QmkTransform::Read(std::istream& is, VString& error) {
  if (int rc = instName.GetTic(is, ':', error)) return rc;
  int declared = 0;
  if (int rc = GetTicIntNo(is, declared, 0, ':', error)) return rc;
  // The rows that the record replaces, with the targets this object owned.
  for (int i = 0; i < refCount; i++) {
    refs[i].Release();
    refs[i] = QmkTransformRef();
  }
  // Reset only after the loop above, which needs the old count to release the rows; a failure
  // below then leaves no stale row counted.
  refCount = 0;
  if (declared > kMaxRefs) {
    error = VFormat("QmkTransform::Read: transformation '%s' declares %d references, at most %d are allowed",
                    instName.c_str(), declared, kMaxRefs);
    return QMK_TIC_BAD_INT;
  }
  if (int rc = description.GetTic(is, '\n', error)) return rc;
  for (int i = 0; i < declared; i++) {
    QmkTransformRef& ref = refs[i];
    if (int rc = ref.name.GetTic(is, ':', error)) return rc;
    // Raised row by row, so a failure leaves only rows whose name was read: with 3 declared and a
    // bad third name, refCount stays 2.
    refCount = i + 1;
    if (int rc = GetTicIntNo(is, ref.active, 0, '\n', error)) return rc;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Reading records

int QmkReadTransform(std::istream& is, QmkTransform*& object, VString& error) {
  object = nullptr;
  VString version, className;
  if (int rc = version.GetTic(is, ':', error)) return rc;
  if (int rc = className.GetTic(is, ':', error)) return rc;
  QmkTransform* t = nullptr;
  if (int rc = QmkTransform::NewByName(className, t, error)) return rc;
  if (!t) {
    error = VFormat("QmkReadTransform: no object of transformation class '%s' could be made", className.c_str());
    return QMK_TRANS_BAD_CLASS;
  }
  if (int rc = t->Read(is, error)) {
    delete t;
    return rc;
  }
  object = t;
  return 0;
}

int QmkReadTransformFile(const VString& path, QmkTransform*& object, VString& error) {
  object = nullptr;
  std::ifstream in;
  VString reason;
  if (int rc = QmkOpenInFile(in, path.c_str(), 0, 1, &reason)) {
    error = VFormat("Cannot open file '%s' for input: %s", path.c_str(), reason.c_str());
    return rc;
  }
  return QmkReadTransform(in, object, error);
}

// ---------------------------------------------------------------------------
// The storage

QmkTranStorage::QmkTranStorage() { directories.Append("."); }

QmkTranStorage::~QmkTranStorage() {
  for (int i = 0; i < count; i++) delete loaded[i];
  count = 0;
}

int QmkTranStorage::AddLoaded(QmkTransform* object, VString& error) {
  if (count == kMaxLoaded) {
    error = "QmkTranStorage::Load: too many transformations loaded";
    return QMK_TRANS_TOO_MANY;
  }
  loaded[count++] = object;
  return 0;
}

int QmkTranStorage::Load(const VString& instName, QmkTransform*& object, VString& error) {
  object = nullptr;
  for (int i = 0; i < count; i++) {
    if (loaded[i]->instName == instName) {
      object = loaded[i];
      return 0;
    }
  }
  for (VStringList::Cell* dir = directories.head; dir; dir = dir->next) {
    VString path = dir->value + "/" + instName + ".qmk";
    if (!QmkFileExists(path)) continue;
    QmkTransform* t = nullptr;
    // A file that exists but fails to read ends the search; later directories are not tried.
    if (int rc = QmkReadTransformFile(path, t, error)) return rc;
    // A full table does not take ownership, so the object is deleted here.
    if (int rc = AddLoaded(t, error)) {
      delete t;
      return rc;
    }
    t->dirName = dir->value;
    object = t;
    return 0;
  }
  error = VFormat("Cannot find transformation '%s' for load", instName.c_str());
  return QMK_TRANS_FILE_NOT_FOUND;
}
