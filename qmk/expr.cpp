// The node base: construction, deletion, the base behaviour of the virtual
// operations, the place of a node in its parent, and the error reports.
#include "qmk/expr.h"

#include <cstring>
#include <new>
#include <unordered_map>

#include "qmk/block_pool.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"

// The records the tree is made of, by the million in a large program: a
// leaf without fields of its own is a 40-byte pool block, an operation node
// an 88-byte one.
static_assert(sizeof(QmkTokenList) == sizeof(void*), "a token list is one pointer");
static_assert(sizeof(QmkNullExpr) <= 40, "a null placeholder stays a 40-byte block");
static_assert(sizeof(QmkExprOper) <= 88, "an operation node stays an 88-byte block");
#if QMK_BLOCK_POOL
static_assert(sizeof(QmkArgSlot) == 16, "an argument slot is a token list and one packed word");
#else
static_assert(sizeof(QmkArgSlot) <= 24, "an argument slot stays within 24 bytes");
#endif
// Nodes, slots and arrays of slot pointers all have to meet the pool's limits, so a field added to
// one of these types may fail here first.
static_assert(QmkPoolFits<QmkExprOper> && QmkPoolFits<QmkArgSlot> && QmkPoolFits<QmkArgSlot*>);

int32_t QmkNodeCounter = 0;
uint64_t QmkTreeEdits = 0;
uint64_t QmkSymTabRemovals = 0;
QmkTreeHookFn QmkTreeHook = nullptr;
int QmkNullNodeMode = 0;
QmkExpr** QmkDeletionWatch = nullptr;

// Mirrors the size of the position table, so that GenPosn, the copy constructor and the destructor
// can skip the hash lookup while the table is empty.
std::size_t QmkGenPosnEntries = 0;

namespace {
// Set while a "must not be called" report is being delivered.
int gNotAllowedActive = 0;

// The recorded generated-output positions, by node. A node's entry goes with
// the node, so the table never names a deleted one.
std::unordered_map<const QmkExpr*, QmkGenPosnRange>& GenPosnTable() {
  // Allocated once and never freed, so a node deleted while the program exits still finds a live
  // table.
  static auto* table = new std::unordered_map<const QmkExpr*, QmkGenPosnRange>;
  return *table;
}
}  // namespace

QmkGenPosnRange QmkExpr::RecordedGenPosn() const {
  const auto& table = GenPosnTable();
  auto it = table.find(this);
  return it == table.end() ? QmkGenPosnRange() : it->second;
}

// A range of none in both words is no entry.
void QmkExpr::SetGenPosn(const QmkGenPosnRange& range) {
  auto& table = GenPosnTable();
  // Whole words are compared, column bits included: a begin of 0x05FFFFFF has no position but
  // carries column 5, so it differs from kNone and the range is stored.
  if (range.begin == QmkGenPosnRange::kNone && range.end == QmkGenPosnRange::kNone)
    table.erase(this);
  else
    table[this] = range;
  // Has to follow every change of the table; a stale 0 would make GenPosn hide recorded entries
  // and the destructor leave a deleted node's key behind.
  QmkGenPosnEntries = table.size();
}

void QmkExpr::DropGenPosn() {
  auto& table = GenPosnTable();
  table.erase(this);
  QmkGenPosnEntries = table.size();
}

QmkExpr::QmkExpr(int op)
    : word_(static_cast<uint32_t>(op) & kOperMask), index_(QmkNodeCounter++) {}

// Sets the bit by which Height and OpsUnder decide to cast the node to QmkExprOper, so only that
// class and its descendants may be built through here.
QmkExpr::QmkExpr(int op, OperNodeTag)
    : word_((static_cast<uint32_t>(op) & kOperMask) | kOperNodeBit), index_(QmkNodeCounter++) {}

// The clone shares the index of its source and QmkNodeCounter does not move. Parent and slot hint
// are left at their defaults, since the copy stands in no slot yet.
QmkExpr::QmkExpr(const QmkExpr& other)
    : word_(other.word_), argCount_(other.argCount_), tokens_(other.tokens_), index_(other.index_) {
  if (QmkGenPosnEntries) SetGenPosn(other.GenPosn());
}

QmkExpr::~QmkExpr() {
  // Normally finds nothing to do, as the concrete destructors have already called it while their
  // own parts still existed.
  DetachBeforeDelete();
  tokens_.Clear();
  if (QmkGenPosnEntries) DropGenPosn();
  if (QmkDeletionWatch && *QmkDeletionWatch == this) *QmkDeletionWatch = nullptr;
}

void* QmkExpr::operator new(std::size_t size) { return QmkPoolTake(size); }

void QmkExpr::operator delete(void* p, std::size_t size) {
  std::memset(p, 0xAA, size);
  QmkPoolGive(p, size);
}

void* QmkArgSlot::operator new(std::size_t size) { return QmkPoolTake(size); }

void QmkArgSlot::operator delete(void* p, std::size_t size) { QmkPoolGive(p, size); }

// FindMe gives -2 when the parent does not hold this node; then only the back pointer is cleared,
// as there is no slot to empty. The deletion goes on in either case.
void QmkExpr::DetachAttached() {
  Error(MSG_SEVERE, "QmkExpr::~QmkExpr", "deleting node that is being pointed to");
  QmkExpr* parent = nullptr;
  int i = FindMe(parent);
  if (i >= 0)
    parent->DelArg(i, -1, 1);
  else
    parent_ = nullptr;
}

// Two's complement in two bits: stored 2 reads as -2 and stored 3 as -1, while 0 and 1 stand for
// themselves.
int QmkExpr::OriginState() const {
  int bits = static_cast<int>((word_ >> kOriginShift) & 3u);
  return bits >= 2 ? bits - 4 : bits;
}

// The mask makes negative states fit: -1 is stored as 3 and read back as 3 - 4 = -1. The range is
// -2..1.
void QmkExpr::SetOriginState(int state) {
  word_ = (word_ & ~(3u << kOriginShift)) | ((static_cast<uint32_t>(state) & 3u) << kOriginShift);
}

// Ten bits hold 0 to 1023. Higher bits are shifted out of the word, so 1024 would read back as 0.
void QmkExpr::SetPrintLength(int length) {
  word_ = (word_ & ((1u << kPrintLengthShift) - 1)) | (static_cast<uint32_t>(length) << kPrintLengthShift);
}

// ---------------------------------------------------------------------------
// Base behaviour of the virtual operations

void QmkExpr::Unlink() {}

void QmkExpr::SetOper(int, int, int) { NotAllowed("SetOper(QmkOper)"); }

int QmkExpr::IsNull() const { return 0; }

int QmkExpr::HasImage() const { return 0; }

const VString& QmkExpr::Image() const {
  NotAllowed("Image()");
  return QmkEmptyVString;
}

VString QmkExpr::Value() const {
  NotAllowed("Value()");
  return VString();
}

int64_t QmkExpr::IntValue() const {
  NotAllowed("IntValue()");
  return -1;
}

int QmkExpr::SetImage(const VString&, VString&) {
  NotAllowed("SetImage()");
  return 33;
}

void QmkExpr::SetValue(int64_t) { NotAllowed("SetValue()"); }

void QmkExpr::SetValue(const VString&) { NotAllowed("SetValue()"); }

QmkExpr* QmkExpr::Args(int) const {
  NotAllowed("Args()");
  return nullptr;
}

QmkArgSlot* QmkExpr::ArgSlots(int) const {
  NotAllowed("ArgSlots()");
  return nullptr;
}

void QmkExpr::SetArg(int, QmkArgSlot*) { NotAllowed("SetArg()"); }

void QmkExpr::SetArg(int, QmkExpr*, int, int) { NotAllowed("SetArg()"); }

void QmkExpr::SetArgNoDel(int, QmkExpr*) { NotAllowed("SetArg()"); }

void QmkExpr::SetArgToList(int, int, QmkExpr*) { NotAllowed("SetArgToList()"); }

void QmkExpr::AddArg(QmkExpr*) { NotAllowed("AddArg()"); }

void QmkExpr::InsArg(QmkExpr*, int) { NotAllowed("InsArg()"); }

void QmkExpr::InsSibBefore(QmkExpr*) { NotAllowed("InsSibBefore()"); }

void QmkExpr::InsSibAfter(QmkExpr*) { NotAllowed("InsSibAfter()"); }

QmkExpr* QmkExpr::DelArg(int, int, int) {
  NotAllowed("DelArg()");
  return nullptr;
}

QmkArgSlot* QmkExpr::DelArgSlot(int, int, int) {
  NotAllowed("DelArg()");
  return nullptr;
}

int QmkExpr::FindArg(const QmkExpr*) const {
  NotAllowed("FindArg()");
  return -1;
}

// Callers ask this before Link(), which reports misuse on a node without one; a class with a link
// overrides both.
int QmkExpr::HasLink() const { return 0; }

const char* QmkExpr::LinkName() const { return nullptr; }

QmkLink& QmkExpr::Link() {
  NotAllowed("Link()");
  QmkNullLink = QmkLink();  // in case a caller wrote to it
  return QmkNullLink;
}

int QmkExpr::HasLinks() const { return 0; }

const char* QmkExpr::LinksName() const { return nullptr; }

QmkLinkList& QmkExpr::Links() {
  NotAllowed("Links()");
  return QmkEmptyLinkList;
}

// ---------------------------------------------------------------------------
// Place in the parent

int QmkExpr::FindMe(QmkExpr*& parent) const {
  // Set even when the result is -2, so callers have to test the index, not the parent, before they
  // use it.
  parent = parent_;
  if (!parent_) return -1;
  int i = static_cast<const QmkExprOper*>(parent_)->IndexOfChild(this);
  if (i < 0) {
    Error(MSG_SEVERE, "QmkExpr::FindMe", "expr tree corrupted: cannot find me among children of my parent");
    return -2;
  }
  return i;
}

int QmkExpr::FindMe() const {
  QmkExpr* parent = nullptr;
  return FindMe(parent);
}

QmkArgSlot* QmkExpr::FindMySlot() const {
  if (!parent_) return nullptr;
  int i = static_cast<const QmkExprOper*>(parent_)->IndexOfChild(this);
  if (i < 0) {
    Error(MSG_SEVERE, "QmkExpr::FindMySlot", "expr tree corrupted: cannot find me among children of my parent");
    return nullptr;
  }
  return parent_->ArgSlots(i);
}

QmkExpr* QmkExpr::DelThis() {
  QmkExpr* parent = nullptr;
  int i = FindMe(parent);
  if (i < 0) {
    Error(MSG_SEVERE, "QmkExpr::DelThis", "no parent");
    return nullptr;
  }
  return parent->DelArg(i, -1, 1);
}

QmkExpr* QmkExpr::ReplThis(QmkExpr* other) {
  QmkExpr* parent = nullptr;
  int i = FindMe(parent);
  if (i < 0) {
    Error(MSG_SEVERE, "QmkExpr::ReplThis", "no parent");
    return nullptr;
  }
  if (!other) return parent->DelArg(i, -1, 1);
  // The slot stays open (removeSlot 0), so i still names the same place. With -1 a list would
  // close it, and SetArg would then replace the next sibling. Detaching first also keeps SetArg
  // from deleting this node, which is returned to the caller.
  parent->DelArg(i, 0, 0);
  parent->SetArg(i, other, -1, 0);
  return this;
}

void QmkExpr::SetMySlotValue(int16_t value) {
  QmkExpr* parent = nullptr;
  int i = FindMe(parent);
  // Without a parent this is silently nothing; a parent that does not hold the node was already
  // reported by FindMe.
  if (i < 0) return;
  if (QmkArgSlot* slot = parent->ArgSlots(i)) slot->SetValue(value);
}

// An operation node without arguments, such as an empty list, answers like a leaf. A reference
// into slot 0 is good only as long as that slot record lives.
QmkTokenList& QmkExpr::HeadTokens() {
  if (ArgCount() == 0) return tokens_;
  QmkArgSlot* slot = ArgSlots(0);
  return slot ? slot->headTokens : tokens_;
}

// ---------------------------------------------------------------------------
// Reports

void QmkExpr::Error(int kind, const char* function, const VString& text) const {
  QmkTxtPosn posn;
  QmkSrcPosnBegWalker(this, posn);
  VString message = VFormat("%s at expr node %s #%ld with %d args: %s", function, QmkOperName(Oper()),
                            static_cast<long>(index_), ArgCount(), text.c_str());
  QmkMessageHook(kind, posn, message);
}

void QmkExpr::NotAllowed(const char* operation) const {
  // Delivering a report walks the tree and runs the message hook, and either may call another
  // unsupported operation. The flag is shared by all nodes, so such a nested call gives one fixed
  // message without position and does not touch the node again, which ends the recursion.
  if (gNotAllowedActive) {
    QmkMessageHook(MSG_SEVERE, QmkTxtPosn(), "Recursive error calls -- cut them");
    return;
  }
  gNotAllowedActive = 1;
  Error(MSG_SEVERE, operation, "this function must not be called");
  gNotAllowedActive = 0;
}
