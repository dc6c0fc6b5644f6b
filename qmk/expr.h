// The expression tree: the node base QmkExpr, operation nodes with argument
// slots (QmkExprOper), the leaf classes, list joining, and the process-wide
// switches every edit consults (the tree-change hook and the null-node mode).
//
// Ownership is strict. An operation node owns the nodes in its slots and the
// slots themselves; every node owns its own token list; the parent pointer is
// a back reference. A node has at most one parent: attaching a node that still
// has one is reported and refused. A detached node (parent null) belongs to
// whoever detached it. Deleting a node that is still attached reports it and
// detaches it first.
//
// Misuse (an operation the class does not have, a bad index, a wrong argument
// count) is reported through QmkMessageHook as a MSG_SEVERE message
// "<function> at expr node <OPER> #<index> with <n> args: <text>" positioned
// at the node's first significant token; the operation then does nothing or
// returns its neutral value. Nothing is thrown.
//
// The name-node classes (QmkSymTabElt, QmkNamedObjDef, QmkNameUse,
// QmkNamedObjUse) are in qmk/name_nodes.h, the walkers and searches in
// qmk/expr_walk.h, the symbol tables in qmk/symtab.h.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "qmk/block_pool.h"
#include "qmk/link.h"
#include "qmk/oper_catalogue.h"
#include "qmk/token.h"
#include "qmk/vstring.h"

class QmkExpr;
class QmkExprOper;

// ---------------------------------------------------------------------------
// Process-wide state

// Index given to the next node built; the driver resets it before each parse.
extern int32_t QmkNodeCounter;

// Counts the edits of trees: a node linked under another or taken out of its
// parent, a node's operation changed. Never reset; a reader that saw a count
// knows the trees it looked at are unchanged while the count is the same.
extern uint64_t QmkTreeEdits;
// Counts the times an element left a symbol table or was renamed (the removal
// operations and the element's SetImage): a remark of which names a table
// holds stays true while the count is the same. Never reset.
extern uint64_t QmkSymTabRemovals;
// The symbol tables (qmk/symtab.cpp) keep a note of the tables that hold a
// run of newly added names; the operation nodes tell them when a table loses
// the argument at index, is copied, is written or dumped, or is deleted.
void QmkSymTabNoteRemoval(const QmkExpr* table, int index);
void QmkSymTabNoteCopy(const QmkExpr* from, const QmkExpr* to);
void QmkSymTabNoteRead(const QmkExpr* table);
void QmkSymTabNoteGone(const QmkExpr* table);

// Tree-change notification, called before each change when set (never set by
// this program): (event, node changed, second node, argument index, text).
typedef void (*QmkTreeHookFn)(int event, QmkExpr* node, QmkExpr* child, int index, const VString& text);
extern QmkTreeHookFn QmkTreeHook;

// Events of QmkTreeHook.
enum QmkTreeEvent {
  QMK_TREE_SET_ARG = 1,     // SetArg, SetArgNoDel (and so InsArg): child = node attached
  QMK_TREE_DEL_ARG = 2,     // DelArg: child = node detached
  QMK_TREE_INS_SLOT = 3,    // InsArg: a slot is opened at index
  QMK_TREE_DEL_SLOT = 4,    // DelArg removing the slot (after event 2)
  QMK_TREE_SET_IMAGE = 5,   // SetImage/SetValue of leaf and name nodes: text = new image
  QMK_TREE_RESET_SRC = 6,   // ResetFromSrcWalker on the subtree root
};

// When non-zero, absent arguments are fresh QmkNullExpr nodes instead of null
// pointers (never set by this program).
extern int QmkNullNodeMode;

// When set, the address of a node pointer that the deletion of its node sets
// to null. The parser watches its current error node so, which the subtrees
// it drops while it builds and recovers may hold.
extern QmkExpr** QmkDeletionWatch;

// The number of nodes whose generated-output positions are recorded
// (QmkExpr::GenPosn); 0 unless a printer marks its output.
extern std::size_t QmkGenPosnEntries;

// The highest tree the parser builds: a construct nested deeper is refused
// where it is read. Every walk of a tree may recurse once per level; at this
// height a whole run (the deepest walk is the printer's) takes about 6.4 MB
// of stack in the release builds, 9 MB in the debug build and 17 MB in the
// sanitizer build.
constexpr uint32_t kQmkMaxTreeHeight = 10000;
// The stack of the thread that converts the files (QmkTool::Run): 8 KB a
// level, over four times what the sanitizer build takes at the limit.
constexpr size_t kQmkWalkStackBytes = size_t{kQmkMaxTreeHeight} * 8192;

// The bit of an operation in a node's summary of the operations below it
// (QmkExpr::OpsBelow). The operations that the conversions look for and
// programs hold in numbers (names, literals, data entries, the common
// statements and comparisons) have a bit each, so that they do not draw a
// walk that looks for a rarer one into every place they stand. Frequent
// operations that no conversion looks for (empty slots, numbers, the
// divisions and sections, sentence lists, parentheses, subscripts, CALL
// parameters, ...) share one bit, which no walk asks for, so that they set
// the bit of no looked-for operation either; the others share the remaining
// bits. Which bit an operation has only decides how much a walk can pass
// over: every bit it sets is still set in the summaries above it.
namespace qmk_oper_bits {
inline constexpr int kOwnBits[] = {
    STMT_CALL, CMP_NOT_EQ, SECTION_PROC, NAME_USE, NAMED_OBJ_USE, STMT_LIST,
    SENTENCE, SYMBOL_TABLE_ELT, NAMED_OBJ_DEF, STMT_SET_TO, STMT_MOVE, DECL_DD,
    DECL_DD_ENTRY, CHAR_STRING, STMT_STOP, CMP_GT, STMT_WRITE, CMP_GE,
    COBOL_PROGRAM, DX_VALUE, PARA_PROC, DIVISION_PROCEDURE, STR_CONST, EX_LIST,
    CMP_LE, STMT_CLOSE, STMT_SUBTRACT, DECL_DD_LIST, STMT_IF, STMT_OPEN,
    EX_OPEN_CLAUSE, STMT_READ, CMP_EQ, DECL_FC_ENTRY, STMT_ADD, EX_ARITH_ADD_TO,
    SW_SWITCH, DU_INDEX,
};
inline constexpr int kCommonBits[] = {
    NULL_NODE, INT_NUM_CONST, OF_IN_LIST, IDENT_LIST, TOKEN_STRING, PIC_ALPHA_NUM,
    EX_PROC_RANGE, EX_FILLER, FIG_SPACE, FIG_ZERO, DCAT_GROUP, PIC_NUM,
    EX_ELSE, STMT_GOTO, DX_PICTURE, STMT_PERFORM_PROC, SENTENCE_LIST,
    OP_PARENS,        DX_REDEFINES,      PIC_NUM_EDITED,     EX_PERF_TIMES,       INTR_FUNCTION,
    FUNC_ARG_LIST,    EX_CALL_PARAM,      EX_PT_BY_REFERENCE,  PARA_PROC_LIST,
    LOG_AND,          STMT_EXIT,         TABLE_ELT,          SUBSCRIPT_LIST,      EX_PT_BY_CONTENT,
    SYMBOL_TABLE_ELT_LIST, IOCX_ADVANCING, EX_AFTER,         EX_CALL_USING,       EX_CALL_PARAM_LIST,
    EX_RUN,           SECTION_PROC_LIST, PARA_PROGRAM_ID,    DIVISION_IDENTIFICATION_HEADER,
    DIVISION_IDENTIFICATION, DIVISION_DATA_HEADER, DIVISION_DATA, FDX_LEVEL, FCX_DEVICE, FCX_ASSIGN,
    EX_LINES,         DEV_DISK_FILE,     DECL_FD_ENTRY,      DECL_FD,             SECTION_WORKING_STORAGE,
    SECTION_FILE_HEADER, SECTION_FILE,   DIVISION_ENVIRONMENT_HEADER, DIVISION_ENVIRONMENT,
    SECTION_CONFIGURATION_HEADER, SECTION_CONFIGURATION, PARA_SOURCE_COMPUTER, PARA_OBJECT_COMPUTER,
    COBOL_PROGRAM_LIST, EX_OPEN_FILE_NAME, SECTION_INPUT_OUTPUT_HEADER,
    SECTION_INPUT_OUTPUT, PARA_FILE_CONTROL_HEADER, PARA_FILE_CONTROL, EX_CLOSE_ITEM, DECL_FD_LIST,
    DECL_FC_ENTRY_LIST, AR_DIV,          END_COBOL_FILE,    IOCX_OUTPUT,
    STMT_EXIT_PROGRAM, EX_PAGE,          EX_INT_CONST_RANGE, DX_USAGE,           DX_OCCURS,
    EX_PROC_PARAM,    EX_END_CALL,       DU_COMP,            AR_SUB,              EX_PERF_UNTIL,
};
inline constexpr int kOwnCount = static_cast<int>(sizeof(kOwnBits) / sizeof(kOwnBits[0]));
inline constexpr int kCommonBit = kOwnCount;
inline constexpr int kSharedCount = 64 - kOwnCount - 1;
struct Table {
  uint8_t bit[QMK_OPER_COUNT];
};
inline constexpr Table kTable = [] {
  Table t{};
  for (int op = 0; op < QMK_OPER_COUNT; op++) t.bit[op] = static_cast<uint8_t>(kCommonBit + 1 + op % kSharedCount);
  for (int op : kCommonBits) t.bit[op] = static_cast<uint8_t>(kCommonBit);
  for (int i = 0; i < kOwnCount; i++) t.bit[kOwnBits[i]] = static_cast<uint8_t>(i);
  return t;
}();
}  // namespace qmk_oper_bits

constexpr uint64_t QmkOperBit(int op) {
  return uint64_t{1} << qmk_oper_bits::kTable.bit[static_cast<unsigned>(op) < QMK_OPER_COUNT ? op : 0];
}

// ---------------------------------------------------------------------------
// Generated-output positions, written only by the printers

struct QmkGenPosnRange {
  static constexpr uint32_t kNone = 0xFFFFFF;  // low 24 bits: nothing recorded

  // Bits 0-23 an output character position, bits 24-31 a column value.
  uint32_t begin = kNone;
  uint32_t end = kNone;

  bool IsRecorded() const { return (begin & kNone) != kNone || (end & kNone) != kNone; }
};

// ---------------------------------------------------------------------------
// One argument slot of an operation node

struct QmkArgSlot {
  QmkTokenList headTokens;  // owned: the tokens in front of the argument

  QmkArgSlot() = default;
  QmkArgSlot(const QmkArgSlot&) = delete;
  QmkArgSlot& operator=(const QmkArgSlot&) = delete;
  // Deletes the head tokens, not the argument: whoever takes a slot out of a
  // node owns its argument separately.
  ~QmkArgSlot() = default;

  // The argument (owned); null when it is absent.
  inline QmkExpr* Arg() const;
  inline void SetArgPtr(QmkExpr* arg);
  // Signed 3-bit state, -4..3: 0 generated or changed, 1 from the source,
  // < 0 left alone by ResetFromSrcWalker.
  inline int State() const;
  inline void SetState(int state);
  // A number callers attach to the slot, stored as an int16; -1 none.
  inline int Value() const;
  inline void SetValue(int value);

  static constexpr int kMinState = -4;
  static constexpr int kMaxState = 3;

  // From the block pools (qmk/block_pool.h), as nodes and tokens.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

private:
#if QMK_BLOCK_POOL
  // One word: the value in bits 48..63, the argument pointer in bits 3..47
  // (nodes are at least 8-byte aligned, and user-space pointers fit in 47
  // bits), the state in bits 0..2. This keeps a slot at 16 bytes.
  static constexpr uint64_t kStateMask = 7;
  static constexpr int kValueShift = 48;
  static constexpr uint64_t kArgMask = ((uint64_t{1} << kValueShift) - 1) & ~kStateMask;
  uint64_t word_ = ~uint64_t{0} << kValueShift;  // no argument, state 0, value -1
#else
  // Builds that bypass the pools (AddressSanitizer) keep the plain fields:
  // LeakSanitizer finds reachable blocks by their plain pointers, and a
  // packed argument pointer would make it report the children of a live tree.
  QmkExpr* arg_ = nullptr;
  int16_t state_ = 0;
  int16_t value_ = -1;
#endif
};

#if QMK_BLOCK_POOL
static_assert(sizeof(void*) == sizeof(uint64_t), "an argument pointer packs into a 64-bit word");

QmkExpr* QmkArgSlot::Arg() const { return reinterpret_cast<QmkExpr*>(word_ & kArgMask); }
void QmkArgSlot::SetArgPtr(QmkExpr* arg) {
  const uint64_t bits = reinterpret_cast<uint64_t>(arg);
  assert((bits & ~kArgMask) == 0 && "an argument pointer is 8-byte aligned and within 48 bits");
  word_ = (word_ & ~kArgMask) | bits;
}
// The low three bits, sign-extended: a test against 0 is one test of them.
int QmkArgSlot::State() const { return static_cast<int>(static_cast<int64_t>(word_ << 61) >> 61); }
void QmkArgSlot::SetState(int state) {
  assert(state >= kMinState && state <= kMaxState && "a slot state is within -4..3");
  word_ = (word_ & ~kStateMask) | (static_cast<uint64_t>(state) & kStateMask);
}
int QmkArgSlot::Value() const { return static_cast<int>(static_cast<int64_t>(word_) >> kValueShift); }
void QmkArgSlot::SetValue(int value) {
  word_ = (word_ & ~(~uint64_t{0} << kValueShift)) | (static_cast<uint64_t>(static_cast<uint16_t>(value)) << kValueShift);
}
#else
QmkExpr* QmkArgSlot::Arg() const { return arg_; }
void QmkArgSlot::SetArgPtr(QmkExpr* arg) { arg_ = arg; }
int QmkArgSlot::State() const { return state_; }
void QmkArgSlot::SetState(int state) {
  assert(state >= kMinState && state <= kMaxState && "a slot state is within -4..3");
  state_ = static_cast<int16_t>(state);
}
int QmkArgSlot::Value() const { return value_; }
void QmkArgSlot::SetValue(int value) { value_ = static_cast<int16_t>(value); }
#endif

// ---------------------------------------------------------------------------
// The node base

class QmkExpr {
public:
  explicit QmkExpr(int op);
  QmkExpr& operator=(const QmkExpr&) = delete;

  // --- The node record ----------------------------------------------------

  int Oper() const { return static_cast<int>(word_ & kOperMask); }
  int ArgCount() const { return static_cast<int>(argCount_); }
  // Signed 2-bit origin state: 0 generated or changed (printed from its
  // template), 1 taken from the source (reproduced from the source text).
  int OriginState() const;
  void SetOriginState(int state);
  // Print length (10 bits), written by the printers' measuring pass.
  int PrintLength() const { return static_cast<int>(word_ >> kPrintLengthShift); }
  void SetPrintLength(int length);
  // Whether the node is a construct (a statement, an entry, a paragraph of
  // the first two divisions) that holds text the parse refused: it stays as
  // written (QmkMarkRefusedConstructs sets it; a clone keeps it).
  bool HoldsRefusedText() const { return (word_ & kRefusedTextBit) != 0; }
  void SetHoldsRefusedText(bool on) { word_ = on ? word_ | kRefusedTextBit : word_ & ~kRefusedTextBit; }
  QmkExpr* Parent() const { return parent_; }
  // The number of levels below the node (0 for a node without arguments),
  // kept by every attach as an upper bound: it rises with the subtree and
  // does not fall when parts are taken out.
  inline uint32_t Height() const;
  // The QmkOperBit of every operation in the subtree (the node included), kept
  // by every attach and change of operation: a bit that is clear means no
  // node of those operations is below. Like the height it does not fall when
  // parts are taken out, so a set bit only says "may be".
  uint64_t OpsBelow() const { return OpsUnder() | QmkOperBit(Oper()); }
  // The same for the subtrees of the arguments alone (the node itself not
  // included): a walk that has offered a node learns from it whether any of
  // its arguments is worth a look, without reading them.
  inline uint64_t OpsUnder() const;
  // Creation order, taken from QmkNodeCounter; a clone keeps it.
  int32_t NodeIndex() const { return index_; }
  // The node's own token list: for a node without arguments the tokens in
  // front of it, for an operation node the tokens after its last argument.
  QmkTokenList& OwnTokens() { return tokens_; }
  const QmkTokenList& OwnTokens() const { return tokens_; }

  // Whether the node is an operation node (QmkExprOper or a class derived
  // from it): only those have arguments, a height and an operation summary.
  bool IsOperNode() const { return (word_ & kOperNodeBit) != 0; }

  // The generated-output positions: none until a printer that marks its
  // output records them (only the printers do). They lie in a table beside
  // the tree, not in the node: no run of the tools marks its output, and in
  // the node they would cost every node 8 bytes.
  QmkGenPosnRange GenPosn() const { return QmkGenPosnEntries ? RecordedGenPosn() : QmkGenPosnRange(); }
  void SetGenPosn(const QmkGenPosnRange& range);

  // --- Virtual operations, one table for all node classes ------------------

  // A deep copy of the subtree: same node word and index, no parent.
  virtual QmkExpr* Clone() const = 0;
  virtual ~QmkExpr();
  // Clears the links of other nodes that refer to this one (name nodes).
  virtual void Unlink();
  // Changes the operation (operation nodes only).
  virtual void SetOper(int op, int resetFromSrc, int allowShrink);
  virtual int IsNull() const;
  virtual int HasImage() const;
  virtual const VString& Image() const;
  virtual VString Value() const;
  virtual int64_t IntValue() const;
  // 0, or 33 with the reason in error.
  virtual int SetImage(const VString& image, VString& error);
  virtual void SetValue(int64_t value);
  virtual void SetValue(const VString& value);
  // Argument i, null when absent or i is out of range (reported).
  virtual QmkExpr* Args(int i) const;
  virtual QmkArgSlot* ArgSlots(int i) const;
  // Installs a whole slot record at i (owned from then on).
  virtual void SetArg(int i, QmkArgSlot* slot);
  // Replaces argument i, deleting the old one. value >= 0 sets the slot's
  // value, state != 0 its state.
  virtual void SetArg(int i, QmkExpr* node, int value = -1, int state = 0);
  // Puts the node into slot i without deleting or detaching the old argument.
  virtual void SetArgNoDel(int i, QmkExpr* node);
  // Joins argument i and the node into a list of listOp (QmkListExpr).
  virtual void SetArgToList(int i, int listOp, QmkExpr* node);
  // Appends the node as a new last argument.
  virtual void AddArg(QmkExpr* node);
  // Opens a slot at i (0..count) and puts the node in it. Node first, index second.
  virtual void InsArg(QmkExpr* node, int i);
  // Inserts the node into this node's parent before/after this node.
  virtual void InsSibBefore(QmkExpr* node);
  virtual void InsSibAfter(QmkExpr* node);
  // Detaches argument i and returns it (the caller owns it). removeSlot < 0:
  // remove the slot in a list, keep it in a positional operation.
  virtual QmkExpr* DelArg(int i, int removeSlot = -1, int putNullNode = 0);
  // Takes slot record i out and returns it (the caller owns it and its argument).
  virtual QmkArgSlot* DelArgSlot(int i, int removeSlot, int putNullNode);
  // The first i whose argument is the node, else -1.
  virtual int FindArg(const QmkExpr* node) const;
  virtual int HasLink() const;
  virtual const char* LinkName() const;
  virtual QmkLink& Link();
  virtual int HasLinks() const;
  virtual const char* LinksName() const;
  virtual QmkLinkList& Links();
  // Prints the node through the printer at work, or with measure set only
  // records its print length. The printers provide the bodies (qmk/expr_print.cpp).
  virtual int PrettyPrintOper(int measure, int breakRequested);
  // TIC record: the common header here, the class's items in each class.
  virtual void PutTic(std::ostream& os) const;
  // Reads the record's items after the operation code and argument count.
  virtual int GetTic(std::istream& is, VString& error);
  // Debug dump: the common part here, each class writes its own line start.
  virtual void Print(std::ostream& os) const;

  // Args(i) and ArgSlots(i) for an index known to be in 0..ArgCount()-1,
  // without the virtual call, for the walks that visit every node. With
  // QmkNullNodeMode set ArgInRange calls Args, which reports null arguments.
  inline QmkExpr* ArgInRange(int i) const;
  inline QmkArgSlot* SlotInRange(int i) const;

  // SetArg(i, nullptr) means the node form.
  void SetArg(int i, std::nullptr_t) { SetArg(i, static_cast<QmkExpr*>(nullptr), -1, 0); }

  // --- Place in the parent ---------------------------------------------------

  // Index in the parent; -1 without parent; -2 (reported) when the parent does
  // not hold this node.
  int FindMe(QmkExpr*& parent) const;
  int FindMe() const;
  // The parent's slot holding this node, or null.
  QmkArgSlot* FindMySlot() const;
  // Detaches this node (DelArg(i, -1, 1) of the parent) and returns it.
  QmkExpr* DelThis();
  // Puts other into this node's slot and returns this node detached. A null
  // other does what DelThis does.
  QmkExpr* ReplThis(QmkExpr* other);
  void SetMySlotValue(int16_t value);
  // The tokens in front of the node's text: its own list without arguments,
  // else the list of slot 0.
  QmkTokenList& HeadTokens();

  // --- Reports ------------------------------------------------------------

  void Error(int kind, const char* function, const VString& text) const;
  void NotAllowed(const char* operation) const;
  // Messages of the printer, into the message list of the running print:
  // AddPError puts the node's operation name in front of the text and gives
  // the message the node's source position (written in front of it in the
  // log); AddError adds the text alone. Defined by the printer library
  // (qmk/print/line_writer.cpp).
  void AddPError(int kind, const VString& text) const;
  static void AddError(int kind, const VString& text);

  // Reads one complete node record (the factory QmkNewNodeForOper builds it);
  // enters it into QmkTicNodeTable. 0 or a TIC result code.
  static int GetTicOp(std::istream& is, QmkExpr*& node, VString& error);

  // Nodes come from the block pools (qmk/block_pool.h). Deleting fills the
  // storage with 0xAA before giving it back, so that a stale pointer to a
  // deleted node shows at once.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

protected:
  // The base of an operation node: the node word says what it is.
  struct OperNodeTag {};
  QmkExpr(int op, OperNodeTag);
  // The copy of a clone: node word, index, generated positions and a deep copy
  // of the own tokens; no parent.
  QmkExpr(const QmkExpr& other);
  // Every concrete destructor calls this first: a node that is still attached
  // is reported and detached from its parent before its parts are freed.
  // Inline, as the nodes of a tree deleted whole have no parent left.
  void DetachBeforeDelete() {
    if (parent_) DetachAttached();
  }
  // Writes ". " QmkDumpDepth times.
  static void PrintIndent(std::ostream& os);

private:
  friend class QmkExprOper;

  // DetachBeforeDelete of a node that still has a parent.
  void DetachAttached();
  // The generated-output table's entry of the node (when it has one), and
  // its removal.
  QmkGenPosnRange RecordedGenPosn() const;
  void DropGenPosn();

  static constexpr uint32_t kOperMask = 0x7FF;  // bits 0-10
  static constexpr uint32_t kRefusedTextBit = 1u << 11;
  static constexpr uint32_t kOperNodeBit = 1u << 12;
  static constexpr int kOriginShift = 20;       // bits 20-21
  static constexpr int kPrintLengthShift = 22;  // bits 22-31

  // Bits 0-10 operation, 11 holds refused text, 12 operation node, 20-21
  // origin state, 22-31 print length. Bits 13-19 are unused: the argument
  // count is kept wider, in argCount_.
  uint32_t word_;
  uint32_t argCount_ = 0;
  QmkExpr* parent_ = nullptr;  // always an operation node
  QmkTokenList tokens_;
  // Where this node was last seen in its parent's slots (see IndexOfChild).
  mutable int32_t slotHint_ = -1;
  int32_t index_;
};

// ---------------------------------------------------------------------------
// Operation nodes

class QmkExprOper : public QmkExpr {
public:
  // A positional operation gets the catalogue's number of empty slots, a list
  // none.
  explicit QmkExprOper(int op);
  // The arguments fill slots 0.. in order (null allowed). A positional
  // operation whose catalogue count differs is reported and still built so.
  QmkExprOper(int op, QmkExpr* a1);
  QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2);
  QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3);
  QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3, QmkExpr* a4);
  QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3, QmkExpr* a4, QmkExpr* a5);
  QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3, QmkExpr* a4, QmkExpr* a5, QmkExpr* a6);
  QmkExprOper(int op, QmkExpr* a1, QmkExpr* a2, QmkExpr* a3, QmkExpr* a4, QmkExpr* a5, QmkExpr* a6,
              QmkExpr* a7, QmkExpr* a8);
  // n slots, filled from the array when given, else left empty.
  QmkExprOper(int op, QmkExpr* const* args, int n);
  ~QmkExprOper() override;

  QmkExpr* Clone() const override;
  void SetOper(int op, int resetFromSrc, int allowShrink) override;
  QmkExpr* Args(int i) const override;
  QmkArgSlot* ArgSlots(int i) const override;
  using QmkExpr::SetArg;
  void SetArg(int i, QmkArgSlot* slot) override;
  void SetArg(int i, QmkExpr* node, int value = -1, int state = 0) override;
  void SetArgNoDel(int i, QmkExpr* node) override;
  void SetArgToList(int i, int listOp, QmkExpr* node) override;
  void AddArg(QmkExpr* node) override;
  void InsArg(QmkExpr* node, int i) override;
  void InsSibBefore(QmkExpr* node) override;
  void InsSibAfter(QmkExpr* node) override;
  QmkExpr* DelArg(int i, int removeSlot = -1, int putNullNode = 0) override;
  QmkArgSlot* DelArgSlot(int i, int removeSlot, int putNullNode) override;
  int FindArg(const QmkExpr* node) const override;
  // FindArg searching outwards from index near: cheap for a node known to
  // have stood near there. Pointers are compared only (the node may be gone).
  int FindArgNear(const QmkExpr* node, int near) const;
  // A list whose arguments [0, mid) and [mid, ArgCount()) are each in the
  // order of less (a strict order, no argument absent) gets them in one
  // order: each of the later arguments goes behind the earlier ones that are
  // not greater than it. Slots move whole (tokens, state and value with their
  // argument), and the moved arguments' places are brought up to date. Costs a
  // binary search per later argument and one move of the slots behind the
  // first place taken. No tree hook is told: only for nodes no hook watches.
  void MergeSortedTail(int mid, bool (*less)(const QmkExpr*, const QmkExpr*));
  // Puts a fresh NULL_NODE into every empty slot, in the order of the slots,
  // as SetArg would (for QmkFillNullArgs).
  void FillEmptySlots();
  int PrettyPrintOper(int measure, int breakRequested) override;
  void PutTic(std::ostream& os) const override;
  int GetTic(std::istream& is, VString& error) override;
  void Print(std::ostream& os) const override;

  // Printer fields: written by the printers only; copied by Clone (except the
  // column register) and shown in the dump. The small fields of the node
  // come first, the pointers behind them: 88 bytes.
  uint8_t columnRegister = 0;
  // The lengths of the pieces the node's text was measured in, as the
  // measuring pass left them: SubdivCount() of them at SubdivLengths().
  uint32_t SubdivCount() const { return subdivCount_; }
  const int16_t* SubdivLengths() const { return subdivCount_ <= kInlineSubdivs ? subdivInline_ : subdivHeap_; }
  // Copies count lengths (none when count is 0) in place of the previous ones.
  void SetSubdivisions(const int16_t* lengths, uint32_t count);

private:
  // Nearly every printed node has at most this many pieces: their lengths
  // lie in the node, in the place of the pointer to a longer array.
  static constexpr uint32_t kInlineSubdivs = 4;
  uint32_t subdivCount_ = 0;

private:
  // Slot storage is a gap buffer (slots_, below): positions [gapPos_,
  // gapPos_ + gapLen_) of slots_ are free, and so are the tailRoom_ positions
  // behind the last slot, [argCount_ + gapLen_, + tailRoom_): appending uses
  // them while the gap stands in the middle. Appending, prepending and
  // editing near the previous edit are constant time (amortised); the count
  // lives in argCount_.
  uint32_t gapPos_ = 0;
  uint32_t gapLen_ = 0;
  uint32_t tailRoom_ = 0;

  // Height() and OpsUnder() of the node (leaves have neither).
  uint32_t height_ = 0;
  uint64_t opsUnder_ = 0;

  // Up to kInlineSubdivs lengths, else an owned array of subdivCount_ from
  // the block pools.
  union {
    int16_t subdivInline_[kInlineSubdivs];
    int16_t* subdivHeap_ = nullptr;
  };
  static_assert(sizeof(int16_t) * kInlineSubdivs == sizeof(int16_t*), "the lengths take the pointer's place");
  // Gives the array of more than kInlineSubdivs lengths back to the pools.
  void FreeSubdivHeap();

protected:
  struct CloneTag {};
  // Node record and printer fields of other; its slots are copied by CopySlotsFrom.
  QmkExprOper(const QmkExprOper& other, CloneTag);
  void CopySlotsFrom(const QmkExprOper& other);
  // The slot lines of the debug dump.
  void PrintArgs(std::ostream& os) const;
  // The items after the common TIC header; used by QmkNamedObjUse too.
  void PutTicSlots(std::ostream& os) const;
  int GetTicSlots(std::istream& is, VString& error);

private:
  friend class QmkExpr;
  // FindArg for a live child of this node (its parent is this node): looks
  // where the child was last seen first, so that FindMe is constant time in
  // long lists.
  int IndexOfChild(const QmkExpr* child) const;
  void InitArgs(QmkExpr* const* args, int n, int check);
  // Raises the height of this node to h and of its ancestors to what follows
  // from it, as far as they are lower.
  void RaiseHeight(uint32_t h) {
    for (QmkExprOper* n = this; n && n->height_ < h; n = n->ParentOper(), h++) n->height_ = h;
  }
  // Adds operation bits of a subtree below this node to its summary and its
  // ancestors', as far as they lack them (an ancestor's summary holds its
  // descendants' and their own operations').
  void AddOpsUnder(uint64_t bits) {
    for (QmkExprOper* n = this; n && (n->opsUnder_ & bits) != bits; n = n->ParentOper()) n->opsUnder_ |= bits;
  }
  // The parent, which is always an operation node.
  QmkExprOper* ParentOper() const { return static_cast<QmkExprOper*>(parent_); }
  // Refuses (with a report) a node that still has a parent; a free node is
  // answered in line.
  bool RefuseAttached(const char* function, const QmkExpr* node) const {
    return node && node->parent_ && ReportAttached(function, node);
  }
  bool ReportAttached(const char* function, const QmkExpr* node) const;
  // Whether 0 <= i < limit (else a report); an index in range in line.
  bool CheckIndex(const char* function, int i, int limit) const {
    return (i >= 0 && i < limit) || ReportBadIndex(function, i);
  }
  bool ReportBadIndex(const char* function, int i) const;
  void Attach(int i, QmkExpr* node);
  void InsSibling(const char* function, QmkExpr* node, int offset);
  QmkArgSlot*& SlotAt(int i) const { return slots_[static_cast<uint32_t>(i) < gapPos_ ? i : i + gapLen_]; }
  void MoveGap(uint32_t pos);
  void OpenSlot(int i);   // count + 1; position i holds a null record
  void CloseSlot(int i);  // count - 1; the record at i is dropped, not freed
  void Truncate(int n);   // count = n; records from n on are dropped, not freed

  QmkArgSlot** slots_ = nullptr;  // a gap buffer (gapPos_ above)
};

uint32_t QmkExpr::Height() const { return IsOperNode() ? static_cast<const QmkExprOper*>(this)->height_ : 0; }
uint64_t QmkExpr::OpsUnder() const { return IsOperNode() ? static_cast<const QmkExprOper*>(this)->opsUnder_ : 0; }

// Only operation nodes have arguments, so a node with an index in range is one.
inline QmkArgSlot* QmkExpr::SlotInRange(int i) const { return static_cast<const QmkExprOper*>(this)->SlotAt(i); }

inline QmkExpr* QmkExpr::ArgInRange(int i) const {
  if (QmkNullNodeMode) return Args(i);
  const QmkArgSlot* slot = SlotInRange(i);
  return slot ? slot->Arg() : nullptr;
}

// ---------------------------------------------------------------------------
// Leaf classes

// NULL_NODE: the placeholder of an absent optional part.
class QmkNullExpr : public QmkExpr {
public:
  QmkNullExpr() : QmkExpr(NULL_NODE) {}
  ~QmkNullExpr() override;
  QmkExpr* Clone() const override;
  int IsNull() const override;
  void Print(std::ostream& os) const override;

private:
  QmkNullExpr(const QmkNullExpr& other) = default;
};

// INT_NUM_CONST: an integer literal, its image and 64-bit value.
class QmkIntNumConst : public QmkExpr {
public:
  // The image is the value's decimal text.
  explicit QmkIntNumConst(int64_t value);
  QmkIntNumConst(const VString& image, int64_t value);
  ~QmkIntNumConst() override;
  QmkExpr* Clone() const override;
  int HasImage() const override;
  const VString& Image() const override;
  VString Value() const override;
  int64_t IntValue() const override;
  // Parses the image into the value (QmkParseIntNumber); origin state 0.
  int SetImage(const VString& image, VString& error) override;
  void SetValue(int64_t value) override;
  using QmkExpr::SetValue;
  void PutTic(std::ostream& os) const override;
  int GetTic(std::istream& is, VString& error) override;
  void Print(std::ostream& os) const override;

private:
  QmkIntNumConst(const QmkIntNumConst& other) = default;
  VString image_;
  int64_t value_;
};

// The leaves that keep one text, their image: CHAR_STRING (PICTURE strings,
// words printed as they are), TOKEN_STRING, REAL_NUM_CONST, and STR_CONST,
// which keeps its value beside it.
class QmkTextLeaf : public QmkExpr {
public:
  ~QmkTextLeaf() override;
  int HasImage() const override;
  const VString& Image() const override;
  VString Value() const override;
  // Stores the text and marks the node for printing from its template.
  int SetImage(const VString& image, VString& error) override;
  void PutTic(std::ostream& os) const override;
  int GetTic(std::istream& is, VString& error) override;
  void Print(std::ostream& os) const override;

protected:
  QmkTextLeaf(int op, const VString& text) : QmkExpr(op), image_(text) {}
  QmkTextLeaf(const QmkTextLeaf& other) = default;
  // Stores the text without touching the origin state.
  void SetText(const VString& text);
  VString image_;
};

// STR_CONST: a literal with its delimiters (the image) and its value.
class QmkStrConst : public QmkTextLeaf {
public:
  // value = QmkStrImageValue(image); a bad image makes the reason both the
  // image and the value, so that it shows in the output.
  explicit QmkStrConst(const VString& image);
  // The literal "text": for a text without quotation marks that fits a
  // literal, image and value are made without reading the image back.
  static QmkStrConst* Quoted(const VString& text);
  QmkExpr* Clone() const override;
  // The value as a literal in canonical form (QmkStrValueImage).
  VString Value() const override;
  // The bare value, without delimiters.
  const VString& RawValue() const { return value_; }
  // 0, or 33 when the image is no literal (the image is kept, the value empty).
  int SetImage(const VString& image, VString& error) override;
  void SetValue(const VString& value) override;
  using QmkExpr::SetValue;
  int PrettyPrintOper(int measure, int breakRequested) override;
  // The record holds the image only; the value follows from it.
  int GetTic(std::istream& is, VString& error) override;

private:
  QmkStrConst(const QmkStrConst& other) = default;
  QmkStrConst(const VString& image, const VString& value);
  VString value_;
};

class QmkCharString : public QmkTextLeaf {
public:
  explicit QmkCharString(const VString& text) : QmkTextLeaf(CHAR_STRING, text) {}
  QmkExpr* Clone() const override;
  void SetValue(const VString& value) override;
  using QmkExpr::SetValue;

private:
  QmkCharString(const QmkCharString& other) = default;
};

class QmkTokenExpr : public QmkTextLeaf {
public:
  explicit QmkTokenExpr(const VString& text) : QmkTextLeaf(TOKEN_STRING, text) {}
  QmkExpr* Clone() const override;
  void SetValue(const VString& value) override;
  using QmkExpr::SetValue;

private:
  QmkTokenExpr(const QmkTokenExpr& other) = default;
};

class QmkRealNumConst : public QmkTextLeaf {
public:
  explicit QmkRealNumConst(const VString& image) : QmkTextLeaf(REAL_NUM_CONST, image) {}
  QmkExpr* Clone() const override;

private:
  QmkRealNumConst(const QmkRealNumConst& other) = default;
};

// ---------------------------------------------------------------------------
// Literal images

// The value of a literal image ('..', ".." with doubled delimiters kept, X'..'
// and H'..' hexadecimal, B'..' bit strings, N'..' national and G'..' graphic
// literals, whose value is the characters between the quotes as written). On
// failure the result is empty and error receives the reason ("$Bad string
// image: ...").
VString QmkStrImageValue(const VString& image, VString& error);
// The canonical literal of a value: '...' when every character is printable,
// else X'..' with upper-case hexadecimal digits.
VString QmkStrValueImage(const VString& value);
// Reads an integer image (decimal with an optional sign, or H'..'); 0, or 33
// with the reason in error. value is set only on success.
int QmkParseIntNumber(const VString& image, int64_t& value, VString& error);

// ---------------------------------------------------------------------------
// Lists and null arguments

// Joins two detached operands into a list of listOp: absent operands (null or
// NULL_NODE) are dropped, an operand that already is a list of listOp is
// extended or merged. Takes ownership of both: each ends up in the result or
// is deleted.
QmkExpr* QmkListExpr(int listOp, QmkExpr* a, QmkExpr* b);
// Puts a NULL_NODE into every empty slot of the tree; a null root becomes one.
void QmkFillNullArgs(QmkExpr*& root);

// ---------------------------------------------------------------------------
// TIC form and debug dump

// Node-index table that GetTicOp fills; installed by whoever reads a tree.
extern QmkExpr** QmkTicNodeTable;
extern uint32_t QmkTicNodeTableSize;
// Current indentation depth of the dump, and its detail level (1; at 2 or
// more node indexes and addresses are shown).
extern int QmkDumpDepth;
extern int QmkDumpDetailLevel;

// An empty node of the class that belongs to the operation code; 0.
int QmkNewNodeForOper(int op, int argCount, QmkExpr*& node, VString& error);

// Reads one whole tree written by PutTic: node indexes up to tableSize - 1 are
// accepted, every link is then resolved through them, and QmkNodeCounter is
// raised past the highest index read. 0 or a TIC result code (the partly read
// tree is deleted then).
int QmkGetTicTree(std::istream& is, QmkExpr*& root, VString& error, uint32_t tableSize);

// ---------------------------------------------------------------------------
// Slot access that never reports

// Argument i of node, or null when the node is null, has no such slot or the
// slot is absent. Read in place (as Args(i) reads it, without the call).
inline QmkExpr* QmkSlot(const QmkExpr* node, int i) {
  return node && i >= 0 && i < node->ArgCount() ? node->ArgInRange(i) : nullptr;
}
// Argument i of node when it holds a node that is not a NULL_NODE, else null
// (also for a null node).
inline QmkExpr* QmkFilledSlot(const QmkExpr* node, int i) {
  QmkExpr* arg = QmkSlot(node, i);
  return arg && arg->Oper() != NULL_NODE ? arg : nullptr;
}
// 1 when slot i of node holds a node that is not a NULL_NODE.
inline int QmkSlotFilled(const QmkExpr* node, int i) { return QmkFilledSlot(node, i) != nullptr; }
// Whether the node is a list in a slot of a construct whose clauses come in
// any order (a free-order slot, as the COPY markers and error nodes of an
// entry are kept): its elements are the parent's own clauses, its slot
// values clause numbers of the parent, not an order of its own.
inline bool QmkIsSpreadList(const QmkExpr* node) {
  const QmkExpr* parent = node->Parent();
  if (!parent || !QmkOperIsList(node->Oper())) return false;
  const int fixed = QmkOperFixedOrderCount(parent->Oper());
  return fixed >= 0 && node->FindMe() >= fixed;
}
