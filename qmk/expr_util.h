// expr-util: the toolkit with which transformations inspect, edit and build
// the program tree.
//
//   Checks        QmkCheck, the fatal internal check, and the checked
//                 accessors PPQmkIntNumConst and GetDefForUse.
//   Containers    Bag and BagMap: hash-indexed, at most 1000 elements unless
//                 made program-sized (kBagProgramSized).
//   Predicates    QmkExprPred and its subclasses, and the update functors
//                 QmkExprUpdater, handed to the searches and iterations.
//   Search        FindAncestor, FindDescendant, FindUseThatIs, FindInProgram,
//                 CountMatchesUpTo; the iterations; tests of operation classes.
//   Editing       navigation between arguments and statements, insertion,
//                 replacement, deletion, merging and splitting of lists,
//                 commenting nodes out and comment markers.
//   Queries       lengths and offsets of data items, usage and PICTURE
//                 category tests, definitions of redefined items, groups,
//                 files, FILE-CONTROL entries and FILE STATUS items.
//   Builders      statements, conditions, intrinsic functions, reference
//                 modifications, sections, data entries, clauses, literals.
//
// Conventions shared by all of them:
// - "absent" means a null pointer; a NULL_NODE is the placeholder of an absent
//   optional part and counts as absent wherever a slot is read.
// - Builders return new detached subtrees of generated nodes (origin state 0,
//   printed from their print templates); the caller inserts them. They refer
//   to a definition through a new use (ShortestNameExpr) and never adopt the
//   definition itself; every other node passed to a builder is adopted and must
//   be detached. Names they enter go into the symbol table of the COBOL_PROGRAM
//   that encloses QmkCurrentExpr, made unique with -1, -2, ... when taken.
// - A node given to an insert or replace operation is adopted by its new
//   parent; a node replaced or deleted is deleted with its subtree.
// - A failed check ends the run (QmkCheck); there is no recovery. The checks
//   guard the shape of the tree and the container limits; ordinary input does
//   not reach them.
// - Debugging traces go to QmkTraceStream only while QmkDebugLevel is 1 or
//   more (no option sets it).
//
// One thread; the searches allocate nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/vstring.h"

class QmkPrinter;

// ===========================================================================
// Checks

// Ends the run after a failed check: writes the text to the trace stream
// (at debug level 1 or more), passes it to QmkErrorHook (the converter's hook
// names the transformation being applied first), removes the temporary files
// of outputs being written, writes the failed-assertion line
// "qmk/expr_util.h:<line>: QmkCheck: Assertion `0' failed." to the standard
// error and ends the process with exit status 3. Outputs written for earlier
// input files stay. Does not return.
[[noreturn]] void QmkCheckFailed(const char* text, int line);

// Returns when the condition holds; otherwise QmkCheckFailed with the text.
// The toolkit's texts are "Error in: " and the operation's name, or
// "Assertion failed" and "Null list in ForAllListItems".
inline void QmkCheck(int condition, const char* text) {
  if (!condition) QmkCheckFailed(text, __LINE__);
}

// The node as an integer constant: an absent node passes (giving null), any
// node other than an INT_NUM_CONST fails "Error in: PPQmkIntNumConst".
QmkIntNumConst* PPQmkIntNumConst(QmkExpr* node);
// The definition a NAMED_OBJ_USE is linked to (null while unresolved); an
// absent node or one that is no use fails "Error in: GetDefForUse".
QmkExpr* GetDefForUse(QmkExpr* use);

// ===========================================================================
// Bounded containers

// The base of the containers; they live wherever their owner puts them (a
// function-local static, a member) and own no memory beyond their elements'.
class BagBase {
public:
  virtual void Clear() = 0;

protected:
  ~BagBase() = default;
};

// Hashes of the elements a Bag indexes: equal elements (as == compares them)
// hash equally. An element type of a Bag needs a BagHash found beside it or
// here: words (pointers by identity, integers), VString by its bytes and
// pairs from their components.
inline size_t BagHashMix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  x ^= x >> 31;
  return static_cast<size_t>(x);
}
inline size_t BagHashCombine(size_t a, size_t b) { return BagHashMix(a * 0x9E3779B97F4A7C15u + b); }
template <class P>
size_t BagHash(P* p) {
  return BagHashMix(reinterpret_cast<uintptr_t>(p));
}
template <class T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
size_t BagHash(T value) {
  return BagHashMix(static_cast<uint64_t>(value));
}
inline size_t BagHash(const VString& s) {
  return std::hash<std::string_view>()(std::string_view(s.text ? s.text : "", s.length));
}
template <class A, class B>
size_t BagHash(const std::pair<A, B>& p) {
  return BagHashCombine(BagHash(p.first), BagHash(p.second));
}

// The capacity of a collection that holds an element per node, item or
// statement of a program (a program has far fewer nodes): such a collection
// grows with what it holds, and no valid program fills it.
constexpr int kBagProgramSized = 1 << 30;

// At most Capacity (1000) elements of T, each at most once, in the order of
// first registration. Elements compare with ==: pointers by identity, pairs
// and triples component-wise, VString by text. Copying copies every slot.
// The slots are taken as elements come, so a bag of a large capacity (a
// collection whose size is that of the program) costs only what it holds.
// A bag of more than a few elements finds them through a hash index of their
// positions (BagHash), so that registering n elements costs time linear in n;
// callers read count and elements but never write them (Register, Remove and
// Clear keep the index).
template <class T, int Capacity = 1000>
class Bag : public BagBase {
public:
  static constexpr int kCapacity = Capacity;

  int count = 0;
  std::vector<T> elements;

  Bag() = default;
  void Clear() override {
    count = 0;
    slots_.clear();
  }

  // Appends the element unless an equal one is present; its index. A bag
  // holding Capacity elements fails "Error in: Bag::Register" first, even for
  // an element that is present.
  int Register(const T& element) {
    QmkCheck(count < kCapacity, "Error in: Bag::Register");
    const int i = Find(element);
    if (i >= 0) return i;
    const bool indexed = Indexed();
    if (count == static_cast<int>(elements.size())) {
      elements.push_back(element);
    } else {
      elements[count] = element;
    }
    const int added = count++;
    if (indexed) AddToIndex(added);
    return added;
  }
  // The index of the equal element (searched from 0), -1 when absent.
  int Find(const T& element) const {
    if (count <= kScanned) {
      for (int i = 0; i < count; i++)
        if (elements[i] == element) return i;
      return -1;
    }
    if (!Indexed()) BuildIndex();
    const size_t mask = slots_.size() - 1;
    for (size_t s = BagHash(element) & mask;; s = (s + 1) & mask) {
      const int i = slots_[s];
      if (i < 0) return -1;
      if (elements[i] == element) return i;
    }
  }
  int Contains(const T& element) const { return Find(element) >= 0; }
  // Takes the equal element out, when there is one: the last element moves
  // into its place (the others keep theirs).
  void Remove(const T& element) {
    const int i = Find(element);
    if (i < 0) return;
    const int last = count - 1;
    if (Indexed()) {
      EraseSlot(SlotOf(i));
      if (i != last) slots_[SlotOf(last)] = i;
      indexed_ = last;
    }
    elements[i] = elements[last];
    count = last;
  }
  // Element i; fails "Error in: Bag::operator[]" outside 0 .. count - 1.
  const T& operator[](int i) const {
    QmkCheck(i >= 0 && i < count, "Error in: Bag::operator[]");
    return elements[i];
  }

private:
  // Up to this many elements a search reads them all.
  static constexpr int kScanned = 8;

  // Whether the index holds the positions of all elements.
  bool Indexed() const { return !slots_.empty() && indexed_ == count; }
  // An open-addressing table of positions (-1 free), at most half full.
  void BuildIndex() const {
    size_t size = 32;
    while (size < 2 * static_cast<size_t>(count) + 2) size *= 2;
    slots_.assign(size, -1);
    for (int i = 0; i < count; i++) slots_[FreeSlotFor(elements[i])] = i;
    indexed_ = count;
  }
  size_t FreeSlotFor(const T& element) const {
    const size_t mask = slots_.size() - 1;
    size_t s = BagHash(element) & mask;
    while (slots_[s] >= 0) s = (s + 1) & mask;
    return s;
  }
  void AddToIndex(int i) {
    if (2 * static_cast<size_t>(count) + 2 > slots_.size()) {
      BuildIndex();
      return;
    }
    slots_[FreeSlotFor(elements[i])] = i;
    indexed_ = count;
  }
  size_t SlotOf(int i) const {
    const size_t mask = slots_.size() - 1;
    size_t s = BagHash(elements[i]) & mask;
    while (slots_[s] != i) s = (s + 1) & mask;
    return s;
  }
  // Frees the slot, moving back the later positions of its run that would
  // no longer be reached from their hash.
  void EraseSlot(size_t hole) {
    const size_t mask = slots_.size() - 1;
    for (size_t s = (hole + 1) & mask; slots_[s] >= 0; s = (s + 1) & mask) {
      const size_t home = BagHash(elements[slots_[s]]) & mask;
      const bool reached = hole <= s ? hole < home && home <= s : hole < home || home <= s;
      if (reached) continue;
      slots_[hole] = slots_[s];
      hole = s;
    }
    slots_[hole] = -1;
  }

  mutable std::vector<int> slots_;
  mutable int indexed_ = 0;
};

// A Bag of keys and a parallel array of values: the value of the key at
// index i is values[i].
template <class K, class V, int Capacity = 1000>
class BagMap : public BagBase {
public:
  Bag<K, Capacity> keys;
  std::vector<V> values;

  void Clear() override { keys.Clear(); }
  // Registers the key (fatal at Capacity keys, as Bag::Register) and stores
  // the value at its index.
  void Set(const K& key, const V& value) {
    const int i = keys.Register(key);
    if (i >= static_cast<int>(values.size())) values.resize(static_cast<size_t>(i) + 1);
    values[static_cast<size_t>(i)] = value;
  }
  // The value of a present key; a default value for an absent one (callers
  // ask Has first).
  V Get(const K& key) const {
    const int i = keys.Find(key);
    return i >= 0 ? values[i] : V();
  }
  int Has(const K& key) const { return keys.Contains(key); }
};

// ===========================================================================
// Predicates and update functors

// A test of a node (possibly absent); nonzero accepts it. Predicates are small
// value objects that the caller builds on its stack; no search keeps one.
class QmkExprPred {
public:
  virtual int operator()(QmkExpr* node) const = 0;
  // The operation bits (QmkOperBit) of the nodes the predicate can accept:
  // FindDescendant passes over the subtrees whose summary (QmkExpr::OpsBelow)
  // has none of them. Every bit by default.
  virtual uint64_t OperBits() const { return ~uint64_t{0}; }
  virtual ~QmkExprPred() = default;
};

// A present node of the operation.
class QmkOperPred : public QmkExprPred {
public:
  explicit QmkOperPred(int op) : op_(op) {}
  int operator()(QmkExpr* node) const override;
  uint64_t OperBits() const override { return QmkOperBit(op_); }

private:
  int op_;
};

// A present NAMED_OBJ_DEF whose image is the name (same length and bytes;
// case matters).
class QmkNamePred : public QmkExprPred {
public:
  explicit QmkNamePred(const VString& name) : name_(name) {}
  int operator()(QmkExpr* node) const override;

private:
  VString name_;
};

// A present NAMED_OBJ_USE linked to the definition.
class QmkUseOfDefPred : public QmkExprPred {
public:
  explicit QmkUseOfDefPred(QmkExpr* def) : def_(def) {}
  int operator()(QmkExpr* node) const override;

private:
  QmkExpr* def_;
};

// A present node whose parent the held predicate accepts (asked with no node
// for a node without parent). The held predicate must outlive this one.
class QmkParentPred : public QmkExprPred {
public:
  explicit QmkParentPred(const QmkExprPred& parent) : parent_(&parent) {}
  explicit QmkParentPred(const QmkExprPred* parent) : parent_(parent) {}
  int operator()(QmkExpr* node) const override;

private:
  const QmkExprPred* parent_;
};

// The function's answer; the function is called for an absent node too.
typedef int (*QmkExprPredFn)(QmkExpr* node);
class QmkFnPred : public QmkExprPred {
public:
  explicit QmkFnPred(QmkExprPredFn fn) : fn_(fn) {}
  int operator()(QmkExpr* node) const override;

private:
  QmkExprPredFn fn_;
};

// Applied to nodes by the iterations, which ignore the result. Subclasses
// carry their own fields and belong to the transformations that use them.
class QmkExprUpdater {
public:
  virtual int ApplyTo(QmkExpr* node) = 0;
  virtual ~QmkExprUpdater() = default;
};

// ===========================================================================
// Search (none of these changes the tree)

// The node itself or its nearest ancestor that the predicate accepts; none for
// an absent node or when nothing on the way up is accepted.
QmkExpr* FindAncestor(QmkExpr* node, const QmkExprPred& pred);
// The first node in pre-order (the node itself, then each argument subtree
// from index 0 up; empty slots skipped) that the predicate accepts, or none.
QmkExpr* FindDescendant(QmkExpr* node, const QmkExprPred& pred);
// The first use of the definition, in the order of its use list, that the
// predicate accepts; none for an absent definition. A node that is no
// NAMED_OBJ_DEF fails "Error in: ForAllUses".
QmkExpr* FindUseThatIs(QmkExpr* def, const QmkExprPred& pred);
// The section-name definition of the first declarative section (pre-order)
// of the program enclosing QmkCurrentExpr whose USE AFTER statement names the
// definition (USE AFTER ERROR PROCEDURE ON a file); none when there is none.
QmkExpr* FindInProgram(QmkExpr* def);
// How many nodes of root's subtree, in pre-order up to and including the stop
// node, the predicate accepts: the ordinal of an accepted stop node among the
// accepted nodes.
int CountMatchesUpTo(QmkExpr* stop, QmkExpr* root, const QmkExprPred& pred);

// The same with the predicate passed by pointer.
inline QmkExpr* FindAncestor(QmkExpr* node, const QmkExprPred* pred) { return FindAncestor(node, *pred); }
inline QmkExpr* FindDescendant(QmkExpr* node, const QmkExprPred* pred) { return FindDescendant(node, *pred); }
inline QmkExpr* FindUseThatIs(QmkExpr* def, const QmkExprPred* pred) { return FindUseThatIs(def, *pred); }
inline int CountMatchesUpTo(QmkExpr* stop, QmkExpr* root, const QmkExprPred* pred) {
  return CountMatchesUpTo(stop, root, *pred);
}

// ===========================================================================
// Iteration

// ApplyTo on the node, then the same on each argument in index order; the
// count is read again before each child, so the updater may replace or remove
// the children of the node it was given (not the node itself). Nothing for an
// absent node.
void IterateDescendantsWithUpdate(QmkExpr* node, QmkExprUpdater& updater);
// ApplyTo on each use of the definition in use-list order; the next use is
// taken first, so the updater may unlink the current one. Nothing for an
// absent definition; a node that is no NAMED_OBJ_DEF fails "Error in: ForAllUses".
void IterateUsesWithUpdate(QmkExpr* def, QmkExprUpdater& updater);
// ApplyTo on the definition (or, unnamed, the EX_FILLER node) of each
// immediate subordinate of a data item or file: each DECL_DD, DECL_FD or
// DECL_SCRD holder of the list in argument 1 of the definition's holder (the
// record descriptions of a file). Nothing for an elementary item; a slot that
// holds no list fails "Error in: IterateSubordinateDataItemsWithUpdate". The
// updater may move the current subordinate out of the list.
void IterateSubordinateDataItemsWithUpdate(QmkExpr* def, QmkExprUpdater& updater);
// ApplyTo on each argument in index order (none for an absent node). The
// count n is taken first and n visits are made, visit k of those remaining
// going to index (current count - k): an action that detaches the argument
// it was given still sees every later one once. Arguments added are not visited.
void ForAllArgs(QmkExpr* node, QmkExprUpdater& updater);
// ForAllArgs over a list that must be present ("Null list in ForAllListItems").
void ForAllListItems(QmkExpr* list, QmkExprUpdater& action);

inline void IterateDescendantsWithUpdate(QmkExpr* node, QmkExprUpdater* u) { IterateDescendantsWithUpdate(node, *u); }
inline void IterateUsesWithUpdate(QmkExpr* def, QmkExprUpdater* u) { IterateUsesWithUpdate(def, *u); }
inline void IterateSubordinateDataItemsWithUpdate(QmkExpr* def, QmkExprUpdater* u) {
  IterateSubordinateDataItemsWithUpdate(def, *u);
}
inline void ForAllArgs(QmkExpr* node, QmkExprUpdater* u) { ForAllArgs(node, *u); }
inline void ForAllListItems(QmkExpr* list, QmkExprUpdater* a) { ForAllListItems(list, *a); }

// ===========================================================================
// Tests of operation classes (1 or 0; an absent node gives 0)

// SNX_ON_STATUS, ON_/NOT_ON_ACCEPT_EXCEPTION, EX_(NOT_)ON_SIZE_ERROR,
// EX_(NOT_)ON_CALL_EXCEPTION, EX_(NOT_)ON_INVALID_KEY, ON_/NOT_ON_DISPLAY_EXCEPTION,
// EX_(NOT_)ON_AT_END, EX_(NOT_)ON_NO_DATA, EX_(NOT_)ON_STRING_OVERFLOW, EX_(NOT_)ON_AT_EOP.
int IsOnExceptionPhrase(QmkExpr* node);
// INT_NUM_CONST, REAL_NUM_CONST, STR_CONST, FIG_ZERO, FIG_SPACE, FIG_ALL.
int IsLiteral(QmkExpr* node);
// NAMED_OBJ_USE, TABLE_ELT, REFERENCE_MOD.
int IsDataReference(QmkExpr* node);
// CMP_EQ, CMP_GT, CMP_GE, CMP_LT, CMP_LE and their CMP_NOT_ forms.
int IsComparison(QmkExpr* node);
// FIG_LOW_VALUE, FIG_HIGH_VALUE, FIG_SPACE, STR_CONST.
int IsStringLiteralOrFigurative(QmkExpr* node);
// FIG_LOW_VALUE, FIG_HIGH_VALUE, FIG_SPACE; a STR_CONST whose image holds a
// character other than the delimiters (" and '), +, -, . and the digits.
int IsNonNumericLookingLiteral(QmkExpr* node);

// ===========================================================================
// Navigation (no changes; none where a node is absent or missing)

QmkExpr* FirstArg(QmkExpr* node);
QmkExpr* LastArg(QmkExpr* node);
// 1 when the node has a parent and is its last argument.
int IsLastArg(QmkExpr* node);
// The next / previous argument of a list parent; none at the ends, for a
// positional parent and without parent.
QmkExpr* NextSibling(QmkExpr* node);
QmkExpr* PrevSibling(QmkExpr* node);
// The next statement in execution order within the paragraph: the next
// sibling, else the first statement of the next sentence; none after the last
// statement of a branch nested in another statement, after the last sentence
// of the paragraph and when the next sentence is empty.
QmkExpr* NextStatement(QmkExpr* stmt);
// The mirror image: the previous sibling, else the last statement of the
// previous sentence.
QmkExpr* PrevStatement(QmkExpr* stmt);

// ===========================================================================
// Editing

// Inserts the new node into the node's parent (a list) right before / after
// the node. The node and the new node must be present and the node must have
// a list for its parent: "Error in: InsertBefore" / "Error in: InsertAfter".
// Nodes inserted before one node one after the other read in insertion order.
void InsertBefore(QmkExpr* node, QmkExpr* newNode);
void InsertAfter(QmkExpr* node, QmkExpr* newNode);
// Moves every item of the list node, in order, to stand right before / after
// the node, then deletes the emptied list node. An absent list fails
// "Error in: InsertListBefore" / "Error in: InsertListAfter".
void InsertListBefore(QmkExpr* node, QmkExpr* list);
void InsertListAfter(QmkExpr* node, QmkExpr* list);
// Moves the items of the source list, in order, to the end of the target
// list and deletes the source; nothing for an absent source. Lists of
// different operations (or the same node twice) fail "Error in: MergeListToList".
void MergeListToList(QmkExpr* target, QmkExpr* source);
// Detaches the node from its parent and deletes it; nothing for an absent node
// or a NULL_NODE. A node without parent is reported ("no parent") and left.
void DelAndDestroy(QmkExpr* node);
// Puts the new node (or nothing: the slot is removed from a list parent and
// left empty in a positional one) in the old node's place, moves the old
// node's head tokens (comments) behind the new node's own, and deletes the old
// node. An absent or NULL_NODE old node fails "Error in: ReplaceAndDestroyForever";
// an old node without parent is reported ("no parent") and nothing changes.
void ReplaceAndDestroyForever(QmkExpr* oldNode, QmkExpr* newNode);
// Puts the items of the list node in the old node's place (the old node's head
// tokens go to the first item) and deletes the old node and the emptied list.
// A list that is no list operation fails "Error in: ReplaceWithListAndDestroyForever".
void ReplaceWithListAndDestroyForever(QmkExpr* oldNode, QmkExpr* list);
// Replaces a statement whose slot holds a list of n items by n copies of the
// statement with one item each, in item order, all printed from their
// templates; only the first copy keeps the tokens in front of the statement
// (its comments). The statement must have a list for its parent and the slot a
// non-empty list ("Assertion failed"). OPEN INPUT F1 F2 F3 is split with
// (EX_OPEN_CLAUSE, OPEN_CLS_FILE) and then (STMT_OPEN, STMT_OPEN__CLAUSES).
void SplitStatementWithItemListToListOfStatements(QmkExpr* stmt, int slot);
// Replaces the node by a new argument-less node of the operation that carries
// the node's printed text (printed by the printer) as comment lines: each
// printed line of at least 6 characters becomes a CM_COMMENT token whose text
// is the line from its indicator column on, the indicator being '*'; shorter
// lines are dropped. 0, or the printer's result (the tree is then unchanged).
int ReplaceWithCommentLines(int op, QmkExpr* node, QmkPrinter* printer, QmkTokenList* messages);
// ReplaceWithCommentLines with DECL_NO_OP and a fresh pretty printer of default
// options (not the tool's printer) and message list; the result is ignored.
void CommentOutAsText(QmkExpr* node);

// --- Comment markers (on a head-token list) ---

// 1 when a CM_COMMENT token's text contains the pattern.
int HasCommentMatching(const QmkTokenList& tokens, const VString& pattern);
// Turns the comment lines between a token containing the start marker and
// the next token containing the end marker into program text: the comment
// indicator of each ('*' or '/') becomes a blank, and a line that begins with
// "*>" loses both characters; a "*>" further on is blanked and "*>" put at
// the start; the token becomes CM_PERSISTENT. The
// marker tokens and the tokens outside stay as they are; a start marker with
// no end marker converts every later comment line. Tokens that are no comment
// lines (the first word of a statement whose head list this is) are left
// alone.
void UncommentBetweenMarkers(QmkTokenList& tokens, const VString& startMarker, const VString& endMarker);

// ===========================================================================
// Data-item and file queries (no changes, but GetProcedureSections)

// The value of the computed slot DD_LENGTH / DD_OFFSET_GLOBAL of the entry of a
// data-item definition or FILLER node (EX_FILLER); 0 for an absent node, any
// other node, an entry that is no data description and an empty slot (entries
// built after the layout have none). GetDataItemLengthSingle reads the length
// of one occurrence (DX_OCCURS__ELT_LENGTH) of an item with OCCURS. A slot
// holding anything but an integer constant fails "Error in: PPQmkIntNumConst".
int GetDataItemLength(QmkExpr* def);
int GetDataItemLengthSingle(QmkExpr* def);
int GetDataItemGlobalOffset(QmkExpr* def);

// A NAMED_OBJ_USE of a file-name / index-name.
int IsFileNameUse(QmkExpr* node);
int IsUseOfTableIndexItem(QmkExpr* node);
// A use of an elementary data item whose usage (its own or its groups',
// DISPLAY when none states one) is DISPLAY.
int IsUseOfDisplayDataItem(QmkExpr* use);
// A use of a data item whose usage is INDEX / BINARY, COMP or COMP-5.
int IsUseOfIndexDataItem(QmkExpr* use);
int IsUseOfBinaryDataItem(QmkExpr* use);
// A use of a data item with a PICTURE clause of the category (PIC_ codes).
int IsUseOfDataItemWithPictureOfCategory(QmkExpr* use, int category);
int IsUseOfAlphanumericDataItem(QmkExpr* use);
int IsUseOfNumericDataItem(QmkExpr* use);
int IsUseOfNumericOrNumEditedDataItem(QmkExpr* use);
// A NAMED_OBJ_USE inside the REPORT clause of an FD.
int IsUseMatching(QmkExpr* node);

// The DECL_DD_ENTRY of the definition a use is linked to; none for an absent
// or unresolved use and a definition outside a data description entry.
QmkExpr* GetDataEntryForUse(QmkExpr* use);
// 1 for a DECL_DD holder whose subordinates hold a data description entry (a
// group item), else 0.
int HasSubordinateMatching(QmkExpr* holder);
// The definition named in the item's REDEFINES clause, or none ("Error in:
// GetDefForUse" when the clause holds no use).
QmkExpr* GetRedefinedDef(QmkExpr* def);
// The definition (or EX_FILLER) of the group that immediately contains the
// item; none for a level-01 or 77 item and outside a data description.
QmkExpr* GetParentGroupItemDefForDef(QmkExpr* def);
// The definition of subordinate n of the item (a condition name for a level-88
// entry); a negative n counts from the end (-1 the last). An item without
// subordinate n fails "Error in: GetNthSubordinateDef".
QmkExpr* GetNthSubordinateDef(QmkExpr* def, int n);
// The FILE-CONTROL entry (DECL_FC_ENTRY) that names the FD entry's file, or none.
QmkExpr* GetFileControlEntryForFd(QmkExpr* fdEntry);
// The definition named in the FILE STATUS clause of a file (its file-name
// definition in an FD entry), or none ("Error in: GetDefForUse" when the
// clause holds no use).
QmkExpr* GetFileStatusDefForFile(QmkExpr* fileDef);
// The file-name definition a statement works on: for WRITE and REWRITE that of
// the FD holding the record, else that of the first file-name use below the
// statement; none when there is none.
QmkExpr* GetRecordFileDef(QmkExpr* stmt);
// The PICTURE category code (PIC_NUM, PIC_ALPHA_NUM, ...) of a DX_PICTURE clause.
// When the category cannot be determined (other than for a repeater without
// ')') the category left is returned and, while conv-warn is on, a warning with
// the reason goes to QmkCurrentMessages at QmkCurrentExpr's first token.
int GetPictureCategory(QmkExpr* pictureClause);
// The SECTION_PROC_LIST of the program enclosing QmkCurrentExpr (none without
// one); a first section without name is named FSC-MAIN-PROG (unique).
QmkExpr* GetProcedureSections();

// ===========================================================================
// Statement and expression builders (def: a definition, named by a new use)

// A new NAMED_OBJ_USE naming the definition by its shortest unique qualified
// name, entered in its use list (a terminal message for a node that is no
// NAMED_OBJ_DEF).
QmkExpr* ShortestNameExpr(QmkExpr* def);

// CALL "name" [USING p1 ...] [RETURNING giving]: the given parameters, in
// order, each through CreateCallParam. No END-CALL, no exception phrases.
QmkExpr* CreateCallStatement(const VString& programName, QmkExpr* giving, QmkExpr* p1 = nullptr,
                             QmkExpr* p2 = nullptr, QmkExpr* p3 = nullptr, QmkExpr* p4 = nullptr,
                             QmkExpr* p5 = nullptr);
// An EX_CALL_PARAM is returned as it is; a literal becomes a BY CONTENT
// parameter, anything else one passed by reference without a written phrase.
// None for an absent operand.
QmkExpr* CreateCallParam(QmkExpr* operand);
// Sets the passing phrase and mode of a call parameter (EX_PT_BY_VALUE,
// EX_PT_BY_REFERENCE, EX_PT_BY_CONTENT); nothing for an absent or NULL_NODE
// parameter; a node that is no EX_CALL_PARAM fails "Error in: SetCallParamType".
void SetCallParamType(QmkExpr* param, int passingOp);

// A STMT_LIST of the given statements, in order (empty when none is given).
QmkExpr* CreateStmtList(QmkExpr* a = nullptr, QmkExpr* b = nullptr, QmkExpr* c = nullptr);
QmkExpr* CreateMoveStmt(QmkExpr* source, QmkExpr* target);
QmkExpr* CreateMoveIntStmt(int n, QmkExpr* def);
QmkExpr* CreateMoveLowValues(QmkExpr* def);
QmkExpr* CreateMoveSpaces(QmkExpr* def);
// MOVE source TO destination for a SET with one clause and one destination
// (copies of both); none for any other node.
QmkExpr* CreateMoveForSetTo(QmkExpr* setStmt);
QmkExpr* CreateComputeStmt(QmkExpr* target, QmkExpr* expression);
QmkExpr* CreateAddIntStmt(int n, QmkExpr* def);
QmkExpr* CreateSubtractIntStmt(int n, QmkExpr* def);
// IF condition [then] [ELSE else] END-IF; none when both branches are absent
// (the condition stays with the caller).
QmkExpr* CreateIfStmt(QmkExpr* condition, QmkExpr* thenStmts, QmkExpr* elseStmts);
// operand NOT = 0.
QmkExpr* CreateNotZeroCond(QmkExpr* operand);
// PERFORM procedure; none for an absent definition.
QmkExpr* CreatePerformProc(QmkExpr* def);
QmkExpr* CreatePerformTimes(QmkExpr* count, QmkExpr* stmts);
QmkExpr* CreatePerformUntil(QmkExpr* condition, QmkExpr* stmts);
// PERFORM VARYING def FROM 1 BY 1 UNTIL def > last, the statements, END-PERFORM.
QmkExpr* CreatePerformVarying(QmkExpr* def, QmkExpr* last, QmkExpr* stmts);
// EVALUATE subject with the given WHEN blocks and END-EVALUATE (no WHEN OTHER).
QmkExpr* CreateEvaluateStmt(QmkExpr* subject, QmkExpr* w1 = nullptr, QmkExpr* w2 = nullptr, QmkExpr* w3 = nullptr,
                            QmkExpr* w4 = nullptr, QmkExpr* w5 = nullptr);
// WHEN n followed by the statements.
QmkExpr* CreateEvaluateWhenInt(int n, QmkExpr* stmts);
// ACCEPT item FROM source END-ACCEPT.
QmkExpr* CreateAcceptStmt(QmkExpr* item, QmkExpr* source);
QmkExpr* CreateWriteStmt(QmkExpr* recordDef);
QmkExpr* CreateCloseStmt(QmkExpr* fileDef);
QmkExpr* CreateStopRun();
// SET destination TO source (an index name or an index data item set from
// either, or from an integer).
QmkExpr* CreateSetToStmt(QmkExpr* destination, QmkExpr* source);
// SET ADDRESS OF destination TO source.
QmkExpr* CreateSetAddress(QmkExpr* destination, QmkExpr* source);
// FUNCTION LENGTH (argument) / FUNCTION LOWER-CASE (argument) / FUNCTION
// NUMVAL (argument).
QmkExpr* CreateFunctionLength(QmkExpr* argument);
QmkExpr* CreateFunctionLowerCase(QmkExpr* argument);
QmkExpr* CreateFunctionNumval(QmkExpr* argument);
// item (start : length); a NULL_NODE length prints item (start : ).
QmkExpr* CreateRefMod(QmkExpr* def, QmkExpr* start, QmkExpr* length);
QmkExpr* CreateRefModIntLen(QmkExpr* def, QmkExpr* start, int length);
QmkExpr* CreateRefModIntFrom(QmkExpr* def, int start, QmkExpr* length);
QmkExpr* CreateRefModInts(QmkExpr* def, int start, int length);
// A PARA_PROC with one sentence of the statements (an empty sentence for
// none), named when the name is not empty.
QmkExpr* CreateParagraph(QmkExpr* stmts, const VString& paraName);
// A SECTION_PROC holding one paragraph with one sentence of the statements;
// the section and the paragraph are named when their names are not empty.
QmkExpr* CreateSection(QmkExpr* stmts, const VString& sectionName, const VString& paraName);

// ===========================================================================
// Data-entry builders

// level name [PIC picture] [USAGE usage]: a DECL_DD_ENTRY with a new data-name.
QmkExpr* CreateDataItemEntry(int level, const VString& name, const VString& picture, QmkExpr* usage);
// A DECL_DD holder of such an entry with the PICTURE and USAGE clauses given
// (DX_PICTURE, DX_USAGE nodes) and the subordinate list (a DECL_DD_LIST).
QmkExpr* CreateDataItemDecl(int level, const VString& name, QmkExpr* pictureClause, QmkExpr* usageClause,
                            QmkExpr* subordinates);
// 88 name VALUE value.
QmkExpr* CreateConditionEntry(const VString& name, QmkExpr* value);
// level FILLER PIC X(n); none when n is 0 (or below).
QmkExpr* CreateFillerItem(int level, int n);
// A DECL_DD_LIST of the given holders, in order.
QmkExpr* CreateDataDeclList(QmkExpr* a = nullptr, QmkExpr* b = nullptr, QmkExpr* c = nullptr, QmkExpr* d = nullptr);
// FD name with an empty record list (a DECL_FD holder).
QmkExpr* CreateFdEntry(const VString& name);
// A SPECIAL-NAMES entry: a new node of the operation (such as IOF_ARG_NUMBER)
// IS the mnemonic-name definition (adopted).
QmkExpr* CreateSwitchClause(int switchOp, QmkExpr* mnemonicDef);
// The definition of FSC-<first 20 characters of the name>-X, level of the
// item, PIC X(<item length>), REDEFINES the item (or, for an item that
// redefines another, the first description of that storage), inserted right
// after the item's holder; made once per item and program (the record is
// emptied for every input file). None for a node that is no definition or whose entry is
// no DECL_DD_ENTRY. The record grows with the items a program has.
QmkExpr* CreateRedefPeerForDataItem(QmkExpr* def);

QmkExpr* CreatePictureClause(const VString& picture);
QmkExpr* CreateUsageComp();
QmkExpr* CreateUsageComp5();
QmkExpr* CreateUsagePointer();
QmkExpr* CreateUsageIndex();
// VALUE literal, from the literal's image as written (with its quotes).
QmkExpr* CreateValueClauseStr(const VString& image);

// ===========================================================================
// Literal helpers

// "text" (quotes inside are not doubled).
VString QuoteString(const VString& text);
// X"digits".
VString HexLiteralString(const VString& hexDigits);
// The image without its first and last character.
VString StripQuotes(const VString& image);
// An INT_NUM_CONST of n with at least two digits in its image ("%02d").
QmkIntNumConst* NewIntNumConst2(int n);
