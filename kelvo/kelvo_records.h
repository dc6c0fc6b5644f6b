// What the conversion's helpers remember about the tree being converted: the
// generated item made for a request, the item made for a subject, a stub
// section. Every record is kept per program, the nearest COBOL_PROGRAM at or
// above QmkCurrentExpr: a recorded value is returned only while a node of the
// same program is converted, and another program (of the same input file or
// a later one) gets its own. All records are emptied whenever the driver
// deletes a tree (before every input file and at the end of the run), so no
// record points into a deleted tree.
#pragma once

#include <unordered_map>
#include <utility>

#include "qmk/expr.h"
#include "qmk/expr_util.h"

// The program the running conversion works on: the nearest COBOL_PROGRAM at
// or above QmkCurrentExpr. Outside any program the check
// "Error in: <who>" fails (the helpers may only run inside one).
QmkExpr* KelvoCurrentProgram(const char* who);

// The outermost program that contains the program (the program itself when
// no other contains it). A contained program has no CONFIGURATION SECTION:
// the SPECIAL-NAMES of its outermost containing program apply to it.
QmkExpr* KelvoOutermostProgram(QmkExpr* program);

// The program that declares the definition (a GLOBAL file or item is named
// in the programs it contains too); none outside a program.
QmkExpr* KelvoDeclaringProgram(QmkExpr* def);

// While it lives the node is the one being converted: the makers of items
// and sections, which read QmkCurrentExpr, work in the program that holds
// it (a statement of a contained program that uses a GLOBAL item gets work
// items of its own program, which its code can name).
class KelvoConvertingAt {
public:
  explicit KelvoConvertingAt(QmkExpr* node);
  ~KelvoConvertingAt();
  KelvoConvertingAt(const KelvoConvertingAt&) = delete;
  KelvoConvertingAt& operator=(const KelvoConvertingAt&) = delete;

private:
  QmkExpr* saved_;
};

// Writes the text to QmkTraceStream while QmkDebugLevel is 1 or more.
void KelvoTrace(const char* text);

// The base of the records: each links itself into the list of records that
// one per-file function (registered with QmkAddPerFileRecord) empties.
class KelvoRecordBase {
public:
  KelvoRecordBase(const KelvoRecordBase&) = delete;
  KelvoRecordBase& operator=(const KelvoRecordBase&) = delete;
  virtual void Clear() = 0;

protected:
  KelvoRecordBase();
  virtual ~KelvoRecordBase();

private:
  KelvoRecordBase* next_ = nullptr;
  friend void KelvoClearRecords();
};

// Empties every record (the per-file function; the driver calls it).
void KelvoClearRecords();

// Values of type V under (program, key). Every program has a map of its own,
// which starts empty and grows with what the program's conversion records:
// neither the other programs of the file nor the program's size bound it. A
// record of one value per program uses the default key.
template <class K = int, class V = QmkExpr*>
class KelvoProgramRecord : public KelvoRecordBase {
public:
  KelvoProgramRecord() = default;
  int Has(QmkExpr* program, const K& key = K()) const {
    const Map* map = Find(program);
    return map && map->Has(key);
  }
  // The value recorded for the pair; V() when there is none.
  V Get(QmkExpr* program, const K& key = K()) const {
    const Map* map = Find(program);
    return map ? map->Get(key) : V();
  }
  void Set(QmkExpr* program, const K& key, const V& value) { maps_[program].Set(key, value); }
  void Set(QmkExpr* program, const V& value) { Set(program, K(), value); }
  void Clear() override { maps_.clear(); }

private:
  using Map = BagMap<K, V, kBagProgramSized>;
  const Map* Find(QmkExpr* program) const {
    auto it = maps_.find(program);
    return it == maps_.end() ? nullptr : &it->second;
  }
  std::unordered_map<QmkExpr*, Map> maps_;
};
