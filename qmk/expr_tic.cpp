// TIC form of the node classes (the name nodes are in name_nodes.cpp), the
// node factory, the whole-tree reader and the debug dump.
#include <algorithm>
#include <iomanip>
#include <istream>
#include <ostream>
#include <vector>

#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "qmk/literal_watch.h"
#include "qmk/message.h"
#include "qmk/name_nodes.h"
#include "qmk/tic.h"

// Writes expression nodes as text records, reads them back into trees and dumps them for
// debugging. QmkGetTicTree installs a table for one read and calls GetTicOp, which reads the
// operation and argument count, has the factory build a node and lets its virtual GetTic read the
// rest. For operation nodes that calls GetTicOp again for each child, so children enter the table
// before their parent. Links are turned into pointers only after the whole tree is in. Each GetTic
// must take its fields in the order the matching PutTic wrote them.
QmkExpr** QmkTicNodeTable = nullptr;
uint32_t QmkTicNodeTableSize = 0;
int QmkDumpDepth = 0;
// Level 1 adds the subdivision lengths of operation nodes, level 2 also the node index and
// address; 0 leaves both out.
int QmkDumpDetailLevel = 1;

namespace {

// The TIC form has no room for a counted string longer than a VString.
void PutCounted(std::ostream& os, const VString& s) { s.PutTicCounted(os); }

// Removes the table entries of a subtree that is being given up.
void ForgetTicEntries(QmkExpr* node) {
  if (!node || !QmkTicNodeTable) return;
  uint32_t i = static_cast<uint32_t>(node->NodeIndex());
  // The entry is cleared only if it holds this very node: one refused because its index was busy
  // must not remove the node that took the index first.
  if (i < QmkTicNodeTableSize && QmkTicNodeTable[i] == node) QmkTicNodeTable[i] = nullptr;
  for (int k = 0; k < node->ArgCount(); k++)
    if (QmkArgSlot* slot = node->ArgSlots(k)) ForgetTicEntries(slot->Arg());
}

}  // namespace

// ---------------------------------------------------------------------------
// Common header

void QmkExpr::PutTic(std::ostream& os) const {
  // Operation 12 with two arguments, origin state 0 and index 7 starts as "o12:2:0:7:" on a new
  // line, followed by the tail tokens.
  os << "\no" << Oper() << ':' << ArgCount() << ':' << OriginState() << ':' << index_ << ':';
  tokens_.PutTic(os);
}

// Starts at the origin state, since GetTicOp has already consumed the operation and the count to
// choose the node class.
int QmkExpr::GetTic(std::istream& is, VString& error) {
  // The states are written signed; a negative one is taken back as well.
  int origin = 0;
  int rc = GetTicIntNo(is, origin, 1, ':', error);
  if (rc) return rc;
  SetOriginState(origin);
  int index = 0;
  rc = GetTicIntNo(is, index, 0, ':', error);
  if (rc) return rc;
  index_ = index;
  tokens_.Clear();
  return tokens_.GetTic(is, error);
}

// Sets out only on success; on failure the partly read node is deleted and out keeps its old
// value.
int QmkExpr::GetTicOp(std::istream& is, QmkExpr*& out, VString& error) {
  if (is.get() != '\n' || is.get() != 'o') {
    error = "QmkExpr::GetTicOp: bad start for operation";
    return QMK_TIC_BAD_CHAR;
  }
  QmkTicLineNo++;
  int op = 0, count = 0;
  int rc = GetTicIntNo(is, op, 0, ':', error);
  if (!rc) rc = GetTicIntNo(is, count, 0, ':', error);
  if (rc) return rc;
  // Checked before a node is built; list operations accept the count as it stands.
  if (!QmkOperIsList(op) && count != QmkOperArgCount(op)) {
    error = VFormat("Bad number of args for oper: %d. Expected: %d", count, QmkOperArgCount(op));
    return QMK_TIC_BAD_ARGS;
  }
  QmkExpr* node = nullptr;
  QmkNewNodeForOper(op, count, node, error);
  rc = node->GetTic(is, error);
  if (!rc) {
    // A negative index turns into a huge unsigned number, -1 into 4294967295, so one comparison
    // refuses both ends. With no table installed the size is 0 and each index is refused.
    uint32_t i = static_cast<uint32_t>(node->index_);
    if (i >= QmkTicNodeTableSize) {
      error = VFormat("Node index %d out of range", node->index_);
      rc = QMK_TIC_BAD_INDEX;
    } else if (QmkTicNodeTable[i]) {
      error = "Node with this index busy";
      rc = QMK_TIC_BAD_INDEX;
    } else {
      QmkTicNodeTable[i] = node;
      out = node;
      return 0;
    }
  }
  // Children read before the failure are already in the table, so their entries must go while the
  // subtree can still be walked.
  ForgetTicEntries(node);
  delete node;
  return rc;
}

// ---------------------------------------------------------------------------
// Operation nodes

void QmkExprOper::PutTic(std::ostream& os) const {
  if (Oper() == SYMBOL_TABLE_ELT_LIST) QmkSymTabNoteRead(this);
  int expected = QmkOperArgCount(Oper());
  if (!QmkOperIsList(Oper()) && ArgCount() != expected)
    QmkMessageHook(MSG_SEVERE, QmkSrcPosnBegWalker(this),
                   VFormat("QmkExprOper: oper %s: BAD number of children %d, must be %d", QmkOperName(Oper()),
                           ArgCount(), expected));
  QmkExpr::PutTic(os);
  PutTicSlots(os);
}

// Each slot is written as state, value and head tokens, then 1 and the child's record, or 0 for no
// child.
void QmkExprOper::PutTicSlots(std::ostream& os) const {
  for (int i = 0; i < ArgCount(); i++) {
    const QmkArgSlot* slot = SlotAt(i);
    if (!slot) {
      // An absent slot is written as state 0 and value -1; reading it back creates a real slot
      // without a child.
      os << "0:-1:#0";
      continue;
    }
    os << slot->State() << ':' << slot->Value() << ':';
    slot->headTokens.PutTic(os);
    if (slot->Arg()) {
      os << '1';
      slot->Arg()->PutTic(os);
    } else {
      os << '0';
    }
  }
}

int QmkExprOper::GetTic(std::istream& is, VString& error) {
  int rc = QmkExpr::GetTic(is, error);
  return rc ? rc : GetTicSlots(is, error);
}

int QmkExprOper::GetTicSlots(std::istream& is, VString& error) {
  for (int i = 0; i < ArgCount(); i++) {
    if (!SlotAt(i)) SlotAt(i) = new QmkArgSlot;
    QmkArgSlot* slot = SlotAt(i);
    int state = 0, value = 0;
    int rc = GetTicIntNo(is, state, 1, ':', error);
    if (!rc) rc = GetTicIntNo(is, value, 1, ':', error);
    if (rc) return rc;
    // The range is checked before SetState, so an out-of-range state from the stream never reaches
    // the slot.
    if (state < QmkArgSlot::kMinState || state > QmkArgSlot::kMaxState) {
      error = VFormat("QmkExprOper::GetTic: line %ld: slot state %d is outside %d..%d", QmkTicLineNo, state,
                      QmkArgSlot::kMinState, QmkArgSlot::kMaxState);
      return QMK_TIC_BAD_INT;
    }
    slot->SetState(state);
    slot->SetValue(value);
    slot->headTokens.Clear();
    rc = slot->headTokens.GetTic(is, error);
    if (rc) return rc;
    int code = is.get();
    if (code == '0') continue;
    if (code != '1') {
      error = VFormat("QmkExprOper::GetTic: bad arg code '%c'", code == EOF ? '?' : code);
      return QMK_TIC_BAD_CHAR;
    }
    QmkExpr* arg = nullptr;
    rc = GetTicOp(is, arg, error);
    if (rc) return rc;
    // Attached at once, so that if a later slot fails, ForgetTicEntries can reach this child
    // through its parent.
    SetArg(i, arg, -1, 0);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Leaves

void QmkIntNumConst::PutTic(std::ostream& os) const {
  QmkExpr::PutTic(os);
  PutCounted(os, image_);
  PutInt64(os, value_);
  os << '|';
}

int QmkIntNumConst::GetTic(std::istream& is, VString& error) {
  int rc = QmkExpr::GetTic(is, error);
  if (!rc) rc = image_.GetTicCounted(is, error);
  // The value is read from the record, not worked out again from the image.
  if (!rc) rc = GetTicInt64(is, value_, 1, '|', error);
  return rc;
}

void QmkTextLeaf::PutTic(std::ostream& os) const {
  QmkExpr::PutTic(os);
  PutCounted(os, image_);
}

int QmkTextLeaf::GetTic(std::istream& is, VString& error) {
  int rc = QmkExpr::GetTic(is, error);
  if (!rc) rc = image_.GetTicCounted(is, error);
  return rc;
}

int QmkStrConst::GetTic(std::istream& is, VString& error) {
  int rc = QmkTextLeaf::GetTic(is, error);
  QmkWatchStrConstImage(image_);
  if (!rc) {
    VString reason;
    // The value is derived from the image just read. The reason text is dropped, so only the read
    // itself decides the return code.
    value_ = QmkStrImageValue(image_, reason);
  }
  return rc;
}

// ---------------------------------------------------------------------------
// Node factory and whole trees

int QmkNewNodeForOper(int op, int argCount, QmkExpr*& node, VString&) {
  // The contents given here are placeholders that GetTic overwrites. Each case sets node and the
  // result is always 0, which is why GetTicOp does not test it.
  switch (op) {
    case NULL_NODE: node = new QmkNullExpr; break;
    case SYMBOL_TABLE_ELT: node = new QmkSymTabElt(VString()); break;
    case NAMED_OBJ_DEF: node = new QmkNamedObjDef(); break;
    case NAMED_OBJ_USE: node = new QmkNamedObjUse(nullptr, QMK_CAT_UNKNOWN, 0); break;
    case NAME_USE: node = new QmkNameUse(); break;
    case STR_CONST: node = new QmkStrConst("''"); break;
    case CHAR_STRING: node = new QmkCharString(VString()); break;
    case TOKEN_STRING: node = new QmkTokenExpr(VString()); break;
    case INT_NUM_CONST: node = new QmkIntNumConst(int64_t(0)); break;
    case REAL_NUM_CONST: node = new QmkRealNumConst("0.0"); break;
    default:
      // The null array gives a node with argCount arguments and no children yet; GetTicSlots fills
      // them in.
      node = argCount < 0 ? new QmkExprOper(op) : new QmkExprOper(op, static_cast<QmkExpr* const*>(nullptr), argCount);
      break;
  }
  return 0;
}

int QmkGetTicTree(std::istream& is, QmkExpr*& root, VString& error, uint32_t tableSize) {
  std::vector<QmkExpr*> table(tableSize, nullptr);
  QmkExpr** savedTable = QmkTicNodeTable;
  uint32_t savedSize = QmkTicNodeTableSize;
  QmkTicNodeTable = table.data();
  QmkTicNodeTableSize = tableSize;
  QmkExpr* node = nullptr;
  int rc = QmkExpr::GetTicOp(is, node, error);
  // Restored before the error return, because the installed table is local to this call.
  QmkTicNodeTable = savedTable;
  QmkTicNodeTableSize = savedSize;
  if (rc) return rc;

  // Links carry the node indexes of their targets; give them the nodes.
  auto resolve = [&table](QmkExpr*& target, int32_t index) {
    // Existing targets are kept. An index outside the table leaves the link unresolved, as does
    // one that no node was read for.
    if (!target && index >= 0 && static_cast<uint32_t>(index) < table.size()) target = table[index];
  };
  int32_t highest = -1;
  for (uint32_t i = 0; i < table.size(); i++) {
    QmkExpr* n = table[i];
    if (!n) continue;
    highest = static_cast<int32_t>(i);
    if (n->HasLink()) {
      QmkLink& link = n->Link();
      resolve(link.node, link.index);
    }
    if (n->HasLinks()) {
      QmkLinkList& links = n->Links();
      for (QmkLinkList::Cell* c : links) {
        // Resolved in a copy so that a change goes through SetNode, and only when a node was
        // found.
        QmkExpr* target = c->node;
        resolve(target, c->index);
        if (target != c->node) links.SetNode(c, target);
      }
      links.Reindex();
    }
  }
  // The counter only rises: with 41 as the highest index read, 10 becomes 42 but 100 stays.
  QmkNodeCounter = std::max(QmkNodeCounter, highest + 1);
  root = node;
  return 0;
}

// ---------------------------------------------------------------------------
// Debug dump

void QmkExpr::PrintIndent(std::ostream& os) {
  for (int i = 0; i < QmkDumpDepth; i++) os << ". ";
}

// Ends the line that the overriding methods begin with indent and label, so they call it after
// their own text.
void QmkExpr::Print(std::ostream& os) const {
  if (QmkDumpDetailLevel >= 2) os << " #" << index_ << " @" << static_cast<const void*>(this);
  const QmkGenPosnRange genPosn = GenPosn();
  if (genPosn.IsRecorded())
    os << " genp=" << (genPosn.begin & QmkGenPosnRange::kNone) << " - " << (genPosn.end & QmkGenPosnRange::kNone);
  // Lengths are kept modulo 1024, and the upper half is shown as negative: 1023 prints as -1, 600
  // as -424. Zero is not shown.
  if (int length = PrintLength()) os << " l=" << (length >= 512 ? length - 1024 : length);
  if (tokens_.IsEmpty()) {
    os << std::endl;
    return;
  }
  os << " tail=" << std::endl;
  for (QmkToken* t : tokens_) {
    os << "        ";
    PrintIndent(os);
    os << "\\ ";
    t->Print(os);
    os << std::endl;
  }
}

void QmkExprOper::Print(std::ostream& os) const {
  if (Oper() == SYMBOL_TABLE_ELT_LIST) QmkSymTabNoteRead(this);
  PrintIndent(os);
  os << QmkOperName(Oper());
  if (QmkDumpDetailLevel > 0 && SubdivCount() != 0) {
    os << " SD[" << SubdivCount() << "]: ";
    for (uint32_t i = 0; i < SubdivCount(); i++) os << SubdivLengths()[i] << ' ';
  }
  QmkExpr::Print(os);
  PrintArgs(os);
}

// Each child line starts with depth, slot state mark, slot number, the child's origin mark and
// slot value. Depth 1, slot 0, state 0, a positive origin and value -1 give " 1. 0$-1". These
// eight columns match the eight blanks before token lines, as long as the numbers fit in two.
void QmkExprOper::PrintArgs(std::ostream& os) const {
  auto mark = [](int state) { return state == 0 ? '.' : state > 0 ? '$' : '#'; };
  auto right2 = [&os](int n) { os << std::setw(2) << n; };
  QmkDumpDepth++;
  for (int i = 0; i < ArgCount(); i++) {
    const QmkArgSlot* slot = SlotAt(i);
    if (slot) {
      for (QmkToken* t : slot->headTokens) {
        os << "        ";
        PrintIndent(os);
        os << "/ ";
        t->Print(os);
        os << std::endl;
      }
    }
    const QmkExpr* arg = slot ? slot->Arg() : nullptr;
    right2(QmkDumpDepth);
    os << mark(slot ? slot->State() : 0);
    right2(i);
    os << (arg ? mark(arg->OriginState()) : ' ');
    right2(slot ? slot->Value() : -1);
    if (arg) {
      arg->Print(os);
    } else {
      PrintIndent(os);
      os << "(NULL)" << std::endl;
    }
  }
  // The depth is shared by all nodes, so it must be put back for the siblings printed next.
  QmkDumpDepth--;
}

void QmkNullExpr::Print(std::ostream& os) const {
  PrintIndent(os);
  os << "NULL_NODE";
  QmkExpr::Print(os);
}

void QmkIntNumConst::Print(std::ostream& os) const {
  PrintIndent(os);
  os << "INT_NUM_CONST image=" << image_ << " value=" << static_cast<long long>(value_);
  QmkExpr::Print(os);
}

void QmkTextLeaf::Print(std::ostream& os) const {
  PrintIndent(os);
  os << QmkOperName(Oper()) << ' ' << image_;
  QmkExpr::Print(os);
}
