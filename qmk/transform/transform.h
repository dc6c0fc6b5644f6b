// The transformation engine: the base class of every transformation, its
// references to other transformations, the registry of transformation classes,
// the walker that offers the nodes of a tree to a transformation, and the
// process-wide values that a running transformation and its helpers read.
//
// A transformation is asked node by node, in pre-order, to Transform a node:
// it answers 65 when the node is not its business, 0 when it matched (after
// QmkTransform::WillTransform, and after changing the tree when the apply
// switch is on), and any other code for an error that stops the walk. Blocks
// (qmk/transform/block.h) apply the transformations they reference; the
// storage (qmk/transform/trans_storage.h) saves and loads ".qmk" records.
//
// Nothing here is thread-safe: one conversion runs at a time.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>

#include "qmk/cmdline.h"
#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "qmk/token.h"
#include "qmk/vstring.h"

class QmkParser;
class QmkPrinter;
class QmkTransform;

// Result codes of the engine.
enum QmkTransformResult {
  QMK_TRANS_APPLIED = 0,         // applied, or would apply with the apply switch off
  QMK_TRANS_BAD_CLASS = 60,      // no class of that name is registered
  QMK_TRANS_NOT_APPLICABLE = 65, // the node is not the transformation's business
  QMK_TRANS_TREE_CHANGED = 66,   // the tree was changed above the node being walked
  QMK_TRANS_STACK_LIMIT = 67,    // the transformation stack or the walk path is full
  QMK_TRANS_FILE_NOT_FOUND = 110,
  QMK_TRANS_REGISTERED = 111,    // a class of that name is registered already
  QMK_TRANS_TOO_MANY = 112,      // too many classes or loaded transformations
};

// The version written at the head of every ".qmk" record (readers accept any).
extern const char* const QmkTransformFileVersion;

// ---------------------------------------------------------------------------
// Process-wide values

// Receives the plain error texts of the tree and transformation code; starts
// as QmkDefaultErrorHook. These texts are not counted as errors.
typedef void (*QmkErrorHookFn)(const VString& text);
extern QmkErrorHookFn QmkErrorHook;
// Writes "ERROR: ", the text and a line feed to the standard output.
void QmkDefaultErrorHook(const VString& text);

// The switches of the driver's options "conv-warn" (1), "conv-info" (0),
// "conv-list" (0) and "find-only" (0): transformations add warnings only while
// QmkConvWarn is on and information messages only while QmkConvInfo is on.
extern int QmkConvWarn;
extern int QmkConvInfo;
extern int QmkConvList;
extern int QmkFindOnly;

// The node last offered to a transformation and the message list of that
// offer (none before the first offer); they keep their values afterwards.
extern QmkExpr* QmkCurrentExpr;
extern QmkTokenList* QmkCurrentMessages;
// Level of the debugging traces of the toolkit and the conversion (0: none).
extern int QmkDebugLevel;

// Records that transformations and their helpers keep about the tree being
// converted (memo maps, generated items) register a function that empties
// them; the tool driver runs them all before each input file and when it
// deletes a tree, so that no record points into a deleted tree.
typedef void (*QmkPerFileClearFn)();
// Registers the function once (a second registration of it is ignored).
void QmkAddPerFileRecord(QmkPerFileClearFn clear);
void QmkClearPerFileRecords();

// The transformations whose Transform is running, the innermost on top.
struct QmkTransformStackType {
  static constexpr int kSize = 1024;
  QmkTransform* slots[kSize] = {};
  int depth = 0;

  QmkTransform* Top() const { return depth > 0 ? slots[depth - 1] : nullptr; }
};
extern QmkTransformStackType QmkTransformStack;

// Instance names of the transformations that matched, with their counts, in
// first-use order; never reset during a run.
struct QmkAppliedTransformationsType {
  static constexpr int kSize = 200;
  QmkNameCountEntry entries[kSize];
  int count = 0;
};
extern QmkAppliedTransformationsType QmkAppliedTransformations;

// The chain of nodes that the running walks are inside, one frame per
// running QmkTransform::ApplyAll.
extern QmkExprPath QmkTransformPath;

// ---------------------------------------------------------------------------
// Operation sets

// A set of operation codes: the operations at which a transformation can
// match (QmkTransform::Triggers), the operations a tree holds.
class QmkOperSet {
public:
  QmkOperSet() = default;
  QmkOperSet(std::initializer_list<int> opers) {
    for (int op : opers) Add(op);
  }
  void Add(int op) {
    bits_.set(static_cast<size_t>(op));
    mask_ |= QmkOperBit(op);
  }
  // The walker asks at nearly every node it visits: no exception path.
  bool Has(int op) const { return static_cast<unsigned>(op) < QMK_OPER_COUNT && bits_[static_cast<size_t>(op)]; }
  bool Intersects(const QmkOperSet& other) const { return (bits_ & other.bits_).any(); }
  bool IsEmpty() const { return bits_.none(); }
  // The QmkOperBit of every operation of the set (see QmkExpr::OpsBelow).
  uint64_t Mask() const { return mask_; }

private:
  std::bitset<QMK_OPER_COUNT> bits_;
  uint64_t mask_ = 0;
};

// The one set of the operations, made on first use: the triggers of a
// class's row in a table of classes (kelvo/conversion_classes.def,
// qmk/normalize/generic_classes.def).
template <int... Opers>
const QmkOperSet* QmkOperSetOf() {
  static const QmkOperSet set{Opers...};
  return &set;
}

// True when the tree may hold a node of one of the operations: false only
// when no node below the root (the root included) has one. Answered from the
// root's summary of operations (QmkExpr::OpsBelow), without a walk.
bool QmkTreeMayHold(const QmkExpr* root, const QmkOperSet& opers);
// 1 (the default): ApplyAll passes over the trees that hold none of a
// transformation's Triggers; 0: every tree is walked (the tests compare both).
extern int QmkSkipUntriggeredWalks;

// ---------------------------------------------------------------------------
// The walker

// What one QmkTransform::ApplyAll hands to its walker.
struct QmkTransWalkContext {
  QmkTransform* transform = nullptr;
  int apply = 0;
  QmkExpr* root = nullptr;
  QmkTokenList* messages = nullptr;
  // Index of the node about to be walked in its parent (-1 unknown); lets the
  // walker check its links in constant time.
  int childIndex = -1;
  // Set by ApplyAll for a transformation with Triggers: the walker offers
  // only the nodes of those operations and passes over the subtrees whose
  // summary of operations (QmkExpr::OpsBelow) has none of their bits.
  const QmkOperSet* filter = nullptr;
};

typedef int (*QmkTransWalkerFn)(QmkExpr* node, QmkTransWalkContext& context);
// When set and true for (node, root of the walk), the walker passes over the
// node and its subtree.
typedef int (*QmkTransCutOffFn)(QmkExpr* node, QmkExpr* root);

// Offers the node and then its arguments, in pre-order, to the context's
// transformation. A node that the transformation replaced or removed is not
// walked further (the walk goes on with what followed it); when it changed the
// tree above the node, the walk unwinds (66) to the nearest node still linked,
// which walks that argument position again. 0, 65 or the first error.
int QmkTransWalker(QmkExpr* node, QmkTransWalkContext& context);

// ---------------------------------------------------------------------------
// References

// One reference of a transformation to another, found by instance name.
struct QmkTransformRef {
  VString name;
  QmkTransform* target = nullptr;
  int owned = 0;   // the referencing transformation deletes and clones the target
  int active = 0;  // only active references are loaded and applied

  QmkTransformRef() = default;
  // Named after the target, active.
  QmkTransformRef(QmkTransform* target, int owned);

  // An owned reference with its target is left alone; otherwise the target is
  // looked up again in QmkCurrentTranStorage. 0, or the storage's result with
  // its text added to messages as an error.
  int Load(QmkTokenList& messages);
  // Loads (texts of failures other than 110 go to QmkErrorHook) and returns
  // the target.
  QmkTransform* Get();
  // Deletes an owned target; the reference has no target afterwards.
  void Release();
};

// A factory: a new object of a class with its default settings, or none.
typedef QmkTransform* (*QmkTransformFactory)();

// ---------------------------------------------------------------------------
// The base class

class QmkTransform {
public:
  static constexpr int kMaxRefs = 128;
  static constexpr int kMaxClasses = 1024;
  static constexpr int kMaxAllocated = 1024;

  VString instName;     // references and ".qmk" files find the object by it
  VString description;  // the instance description
  VString dirName;      // storage directory the object was loaded from, else empty
  QmkTransCutOffFn cutOff = nullptr;
  QmkTransWalkerFn walker = QmkTransWalker;
  int refCount = 0;
  QmkTransformRef refs[kMaxRefs];
  int isOwned = 0;  // attached to a parent that owns it

  QmkTransform(const VString& instName, const VString& description);
  QmkTransform& operator=(const QmkTransform&) = delete;

  // --- Virtual operations ----------------------------------------------------

  // A new copy made by the class's copy constructor.
  virtual QmkTransform* Clone() const = 0;
  // Releases the references (owned targets are deleted).
  virtual ~QmkTransform();
  virtual int Kind() const;
  // 1: the transformation may change the tree (the engine then checks the
  // walk path after each match).
  virtual int ChangesTree() const;
  // The operations of the only nodes at which Transform can match, or null
  // (any node). ApplyAll does not walk a tree that holds none of them: the
  // walk would offer nodes that all answer 65.
  virtual const QmkOperSet* Triggers() const;
  // Operations of which the whole tree (from the topmost ancestor of the
  // walk's root down) must hold one for Transform to match anywhere in it
  // (e.g. the parent a matching node must have), or null. ApplyAll does not
  // walk a tree whose whole tree holds none of them.
  virtual const QmkOperSet* Requires() const;
  virtual int ReservedFlag() const;
  // The class name, the registry key.
  virtual VString GetName() const;
  // The class description without one enclosing "(" and ")".
  virtual VString GetDescription() const;
  // Fills the own option records (OwnOptions).
  virtual void DefineOptions();
  // Per-file configuration; the first form calls the second; both answer 0.
  // A class that overrides one form adds "using QmkTransform::SetConfig;".
  virtual int SetConfig(const VString& fileName, QmkParser* parser, QmkPrinter* printer, QmkTokenList& messages);
  virtual int SetConfig(QmkParser* parser, QmkPrinter* printer, QmkTokenList& messages);
  // Runs before each input file is parsed; 0.
  virtual int PreProcess(const VString& fileName, QmkParser* parser, QmkPrinter* printer, QmkTokenList& messages);
  // Loads the active references and, through them, theirs.
  virtual int LoadRefsDeep(QmkTokenList& messages);
  // The per-node rewrite: 65, 0 or an error code (see the top of this file).
  // A replacement node may be left in *result; the engine fills it otherwise.
  virtual int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) = 0;
  // One walk of the tree with the walker; 0 (also when nothing matched) or
  // the first error.
  virtual int ApplyAll(QmkExpr* tree, int apply, QmkTokenList& messages, QmkExpr** result);
  // The ".qmk" record (qmk/transform/trans_storage.h).
  virtual void Write(std::ostream& os) const;
  // Reads the record from the instance name on (the version and the class name
  // have been read); 0 or a TIC result code with its text.
  virtual int Read(std::istream& is, VString& error);
  virtual void PrintDescription(std::ostream& os) const;

  // --- Engine operations -------------------------------------------------------

  // Offers one node to this transformation, keeping the transformation stack,
  // QmkCurrentExpr and QmkCurrentMessages; fills *result when given.
  int SearchTransform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result);
  // Called by a transformation that matched, before it acts: counts the
  // instance among the applied transformations and, while QmkConvInfo is on,
  // adds "Applied %s (%s)" ("Found %s (%s)" under find-only) to
  // QmkCurrentMessages. Quiet: neither.
  void WillTransform(int quiet);

  // --- References ----------------------------------------------------------

  // Inserts a copy of the row at pos (appends for a negative pos or one
  // beyond the count); the position, or -1 when 128 rows are in use.
  int InsRef(const QmkTransformRef& ref, int pos);
  int AppendRef(const QmkTransformRef& ref);
  // Appends an active reference to the transformation, named after it; an
  // owned one is deleted and cloned with this object. The position or -1.
  int AddSubTransform(QmkTransform* transform, int owned);
  // Loads every active reference; the first failure.
  int LoadRefs(QmkTokenList& messages);

  // The own option records, empty until DefineOptions fills them.
  QmkCommandLineFlags& OwnOptions();

  // --- Registry of classes -----------------------------------------------------

  // Registers the class of the prototype under its GetName with its
  // GetDescription: 0, 111 (name taken; the first stays) or 112 (full).
  static int Register(const QmkTransform* prototype, QmkTransformFactory factory, VString& error);
  // A new object of the class registered under the name (exact comparison):
  // 0, or 60 with the text (object none).
  static int NewByName(const VString& className, QmkTransform*& object, VString& error);
  // Number of registered classes.
  static int RegisteredCount();

  // Objects are recorded in a table of live transformations while they
  // live; a deleted object is filled with 0xAA bytes before it is freed.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

protected:
  // Copies names, cut-off, walker, references and is-owned; owned targets are
  // cloned. The own option records are not copied.
  QmkTransform(const QmkTransform& other);

private:
  std::unique_ptr<QmkCommandLineFlags> options_;
};

// One registration step of a transformation class: builds a prototype of T
// with its default settings, registers it with T::Create and destroys it. Only
// the first run of the step registers; results are not reported further.
template <class T>
void QmkRegisterTransformClass() {
  static int runs = 0;
  if (runs++ > 0) return;
  T prototype;
  VString error;
  QmkTransform::Register(&prototype, &T::Create, error);
}

// Runs the registration step of a class during static initialisation (place
// it in the source file that defines the class).
#define QMK_REGISTER_TRANSFORM(Class) \
  [[maybe_unused]] static const int qmkTransformRegistered_##Class = (QmkRegisterTransformClass<Class>(), 0)
