/*
 * Keeps the registry of transformation classes, the table of live transformation objects and the
 * references by which one transformation reaches another, along with the base class's default
 * behaviour. Register stores a class's name, description and factory, and NewByName later finds
 * the name and calls the factory. References are added by AddSubTransform, AppendRef or InsRef,
 * filled from QmkCurrentTranStorage when loaded, and released by the destructor.
 * QmkCurrentTranStorage must therefore be set before loading a reference that does not already
 * hold an owned target.
 */
#include "qmk/transform/transform.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

#include "qmk/block_pool.h"
#include "qmk/message.h"
#include "qmk/transform/block.h"
#include "qmk/transform/trans_storage.h"

const char* const QmkTransformFileVersion = "4-4-5";

// Initialised with a function's address, a constant, so the hook can already be called while
// static initialisers in other source files register classes.
QmkErrorHookFn QmkErrorHook = QmkDefaultErrorHook;

void QmkDefaultErrorHook(const VString& text) { std::cout << "ERROR: " << text << '\n'; }

int QmkConvWarn = 1;
int QmkConvInfo = 0;
int QmkConvList = 0;
int QmkFindOnly = 0;
QmkExpr* QmkCurrentExpr = nullptr;
QmkTokenList* QmkCurrentMessages = nullptr;
int QmkDebugLevel = 0;

QmkTransformStackType QmkTransformStack;
QmkAppliedTransformationsType QmkAppliedTransformations;

namespace {
// The registered clearing functions, in registration order. Registration
// happens on first use of a record, so the vector is built on demand.
std::vector<QmkPerFileClearFn>& PerFileRecords() {
  // Constructed at the first call, so a static initialiser in another source file can register
  // before this file's own initialisers have run.
  static std::vector<QmkPerFileClearFn> records;
  return records;
}
}  // namespace

void QmkAddPerFileRecord(QmkPerFileClearFn clear) {
  std::vector<QmkPerFileClearFn>& records = PerFileRecords();
  if (!clear) return;
  for (QmkPerFileClearFn f : records)
    if (f == clear) return;
  records.push_back(clear);
}

void QmkClearPerFileRecords() {
  // A clearing function must not register a new one from here: push_back may reallocate the vector
  // while this loop iterates over it.
  for (QmkPerFileClearFn f : PerFileRecords()) f();
  // The next file's tree is made in address order from the first chunks.
  QmkPoolRewind();
}

// ---------------------------------------------------------------------------
// The registry of classes and the table of live objects

namespace {

struct RegistryRow {
  VString name;
  VString description;
  QmkTransformFactory factory = nullptr;
};

// Registrations run during static initialisation in no fixed order, so the
// rows are made by the first registration and freed at exit.
struct Registry {
  RegistryRow* rows = nullptr;
  int count = 0;

  ~Registry() {
    delete[] rows;
    rows = nullptr;
    count = 0;
  }
};
// Its members start from constants, so no constructor runs later to wipe rows that another file's
// static initialiser has already registered.
Registry TheRegistry;

// The engine's own classes are registered before the first registration or
// lookup, whichever comes first, so that they exist whatever the linker kept.
void EnsureEngineClasses() {
  static bool done = false;
  if (done) return;
  // Set before the call, so that a Register reached from inside it returns from here at once
  // instead of starting the engine registration again.
  done = true;
  QmkRegisterEngineTransforms();
}

struct AllocTable {
  void* slots[QmkTransform::kMaxAllocated] = {};
  int fill = 0;  // slots below it have been used; emptied slots hold none
};
AllocTable QmkTransformAllocTable;

// Appends at fill and looks for gaps only once fill reaches 1024. The live pointers are then
// packed to the front in their order: with 24 emptied slots, used ends at 1000, fill becomes 1000
// and the new object goes into slots[1000].
void RecordAllocation(void* p) {
  AllocTable& t = QmkTransformAllocTable;
  if (t.fill == QmkTransform::kMaxAllocated) {
    int used = 0;
    for (int i = 0; i < t.fill; i++)
      if (t.slots[i]) t.slots[used++] = t.slots[i];
    for (int i = used; i < t.fill; i++) t.slots[i] = nullptr;
    t.fill = used;
  }
  // Still full after packing means 1024 recorded objects are alive. The new object is not refused:
  // operator new returns it unrecorded, and operator delete later frees it without finding a slot.
  if (t.fill == QmkTransform::kMaxAllocated) {
    QmkErrorHook("QmkTransform: too many transformations allocated");
    return;
  }
  t.slots[t.fill++] = p;
}

}  // namespace

void* QmkTransform::operator new(std::size_t size) {
  void* p = ::operator new(size);
  RecordAllocation(p);
  return p;
}

// The destructor is virtual, so size is that of the object's actual class even when it is deleted
// through a base pointer, and the fill covers derived members too. The emptied slot stays a gap
// until RecordAllocation packs the table.
void QmkTransform::operator delete(void* p, std::size_t size) {
  if (!p) return;
  AllocTable& t = QmkTransformAllocTable;
  for (int i = 0; i < t.fill; i++) {
    if (t.slots[i] == p) {
      t.slots[i] = nullptr;
      break;
    }
  }
  // A stale pointer to a deleted transformation shows at once.
  std::memset(p, 0xAA, size);
  ::operator delete(p, size);
}

// Copies what it needs from the prototype, which may be destroyed afterwards. The capacity test
// precedes the name test, so with 1024 rows in use even a name already taken gives 112, not 111;
// only 112 is also sent to QmkErrorHook.
int QmkTransform::Register(const QmkTransform* prototype, QmkTransformFactory factory, VString& error) {
  EnsureEngineClasses();
  Registry& r = TheRegistry;
  if (!r.rows) r.rows = new RegistryRow[kMaxClasses];
  if (r.count == kMaxClasses) {
    error = "QmkTransform::Register: too many transformations registered";
    QmkErrorHook(error);
    return QMK_TRANS_TOO_MANY;
  }
  VString name = prototype->GetName();
  for (int i = 0; i < r.count; i++) {
    if (r.rows[i].name == name) {
      error = VFormat("QmkTransform::Register: transformations '%s' is already registered", name.c_str());
      return QMK_TRANS_REGISTERED;
    }
  }
  RegistryRow& row = r.rows[r.count++];
  row.name = name;
  row.description = prototype->GetDescription();
  row.factory = factory;
  return 0;
}

// The object is cleared first, so it is null when the name is unknown. A factory may itself return
// none, so a result of 0 alone does not prove that there is an object.
int QmkTransform::NewByName(const VString& className, QmkTransform*& object, VString& error) {
  EnsureEngineClasses();
  object = nullptr;
  const Registry& r = TheRegistry;
  for (int i = 0; i < r.count; i++) {
    if (r.rows[i].name == className) {
      object = r.rows[i].factory();
      return 0;
    }
  }
  error = VFormat("QmkTransform::NewByName: transformation class '%s' not found", className.c_str());
  return QMK_TRANS_BAD_CLASS;
}

int QmkTransform::RegisteredCount() {
  EnsureEngineClasses();
  return TheRegistry.count;
}

// ---------------------------------------------------------------------------
// References

QmkTransformRef::QmkTransformRef(QmkTransform* target_, int owned_)
    : name(target_ ? target_->instName : VString()), target(target_), owned(owned_), active(1) {}

// Looking up an owned target again would overwrite the pointer that Release must delete, hence the
// early return. Otherwise the old target is dropped before the lookup, so a pointer from an
// earlier load is not mistaken for a new result.
int QmkTransformRef::Load(QmkTokenList& messages) {
  if (owned && target) return 0;
  target = nullptr;
  VString error;
  int rc = QmkCurrentTranStorage->Load(name, target, error);
  if (rc) QmkAddMessage(messages, MSG_ERR, QmkTxtPosn(), error);
  return rc;
}

// An unowned reference is looked up at each call. When there is no target, code 60 sends its text
// to the hook, while 110 stays silent and the caller just sees null.
QmkTransform* QmkTransformRef::Get() {
  QmkTokenList messages;
  int rc = Load(messages);
  if (!target && rc != QMK_TRANS_FILE_NOT_FOUND)
    for (QmkToken* t : messages) QmkErrorHook(t->text);
  return target;
}

// A second call does nothing, since deleting null has no effect. QmkTransformRef has no
// destructor, so copies and temporaries of an owned reference delete nothing by themselves.
void QmkTransformRef::Release() {
  if (owned) delete target;
  target = nullptr;
}

// ---------------------------------------------------------------------------
// The base class

QmkTransform::QmkTransform(const VString& instName_, const VString& description_)
    : instName(instName_), description(description_) {}

// Unowned rows share the original's target pointer, and an owned row without a target is copied as
// it stands. Cloning an owned target copies its references in the same way, so a whole owned
// subtree is duplicated.
QmkTransform::QmkTransform(const QmkTransform& other)
    : instName(other.instName),
      description(other.description),
      dirName(other.dirName),
      cutOff(other.cutOff),
      walker(other.walker),
      refCount(other.refCount),
      isOwned(other.isOwned) {
  for (int i = 0; i < refCount; i++) {
    const QmkTransformRef& ref = other.refs[i];
    if (!ref.owned || !ref.target) {
      refs[i] = ref;
      continue;
    }
    // The copy owns a copy of each owned target, with the reference's own
    // active flag, so that it converts as the original does.
    refs[i] = QmkTransformRef(ref.target->Clone(), 1);
    // The constructor used above sets active to 1, which would switch on a reference that is
    // inactive in the original.
    refs[i].active = ref.active;
  }
}

QmkTransform::~QmkTransform() {
  for (int i = 0; i < refCount; i++) refs[i].Release();
}

int QmkTransform::Kind() const { return 0; }
int QmkTransform::ChangesTree() const { return 1; }
const QmkOperSet* QmkTransform::Triggers() const { return nullptr; }
const QmkOperSet* QmkTransform::Requires() const { return nullptr; }
int QmkTransform::ReservedFlag() const { return 1; }
VString QmkTransform::GetName() const { return "QmkTransform: this abstract class must NOT be allocated"; }
// The qualified name turns off virtual dispatch: a class that overrides GetName but not
// GetDescription still gets the abstract-class text here.
VString QmkTransform::GetDescription() const { return QmkTransform::GetName(); }
void QmkTransform::DefineOptions() {}

int QmkTransform::SetConfig(const VString&, QmkParser* parser, QmkPrinter* printer, QmkTokenList& messages) {
  // This call is virtual, so a class that overrides only the form without a file name is reached
  // through this one as well.
  return SetConfig(parser, printer, messages);
}

int QmkTransform::SetConfig(QmkParser*, QmkPrinter*, QmkTokenList&) { return 0; }

int QmkTransform::PreProcess(const VString&, QmkParser*, QmkPrinter*, QmkTokenList&) { return 0; }

void QmkTransform::PrintDescription(std::ostream& os) const {
  os << "Transformation " << instName << " class=" << GetName() << " is_owned=" << isOwned << " dir_name=" << dirName
     << " inst_descr='" << description << "'\n";
}

QmkCommandLineFlags& QmkTransform::OwnOptions() {
  if (!options_) options_ = std::make_unique<QmkCommandLineFlags>();
  return *options_;
}

int QmkTransform::InsRef(const QmkTransformRef& ref, int pos) {
  if (refCount == kMaxRefs) {
    QmkErrorHook("SEVERE ERROR: QmkTransform::InsRef: too many references");
    return -1;
  }
  if (pos < 0 || pos > refCount) pos = refCount;
  // Shifts from the end so that each row is moved before it is overwritten. With refCount 3 and
  // pos 1, row 2 goes to 3, row 1 to 2, and the new one lands in 1; a pos of 7 or -1 becomes 3 and
  // nothing moves.
  for (int i = refCount; i > pos; i--) refs[i] = std::move(refs[i - 1]);
  refs[pos] = ref;
  refCount++;
  return pos;
}

int QmkTransform::AppendRef(const QmkTransformRef& ref) { return InsRef(ref, -1); }

// A null transformation still takes a row, with an empty name and no target.
int QmkTransform::AddSubTransform(QmkTransform* transform, int owned) {
  int pos = AppendRef(QmkTransformRef(transform, owned));
  // A refused reference leaves the transformation with its creator.
  if (pos >= 0 && transform) transform->isOwned = owned;
  return pos;
}

int QmkTransform::LoadRefs(QmkTokenList& messages) {
  for (int i = 0; i < refCount; i++) {
    if (!refs[i].active) continue;
    if (int rc = refs[i].Load(messages)) return rc;
  }
  return 0;
}

// Loads this object's own references first, then descends through the virtual method, so a target
// with its own override handles its part. Active references must form no cycle, because the
// recursion ends only at targets without further ones or at the first failure.
int QmkTransform::LoadRefsDeep(QmkTokenList& messages) {
  if (int rc = LoadRefs(messages)) return rc;
  for (int i = 0; i < refCount; i++) {
    if (!refs[i].active) continue;
    QmkTransform* target = refs[i].Get();
    if (!target) continue;
    if (int rc = target->LoadRefsDeep(messages)) return rc;
  }
  return 0;
}
