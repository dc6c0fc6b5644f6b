// MOVE, ADD and SUBTRACT CORRESPONDING written out pair by pair, in COBOL's
// pairing: two items correspond when they have the same name and the same
// names of the groups between them and the statement's two groups; items
// with REDEFINES, RENAMES, OCCURS or USAGE INDEX, FILLER items and what lies
// below them take no part; MOVE pairs two items when at least one of them is
// elementary (two groups of one name pair their items), ADD and SUBTRACT
// only two elementary numeric items.
#include "kelvo/corresponding.h"

#include <unordered_map>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/name_nodes.h"

namespace {

// A CORRESPONDING statement taken apart: its sending group reference and its
// receiving group references (a NAMED_OBJ_USE or a TABLE_ELT each).
struct Corresponding {
  QmkExpr* stmt = nullptr;
  int op = 0;  // STMT_MOVE_CORR, STMT_ADD or STMT_SUBTRACT
  QmkExpr* source = nullptr;
  std::vector<QmkExpr*> targets;
  bool rounded = false;
};

// The statement of which the use is a group operand of CORRESPONDING; none
// for any other use.
QmkExpr* CorrespondingStatementOf(QmkExpr* use) {
  QmkExpr* ref = use;
  QmkExpr* parent = ref->Parent();
  if (parent && parent->Oper() == TABLE_ELT && QmkSlot(parent, TABELT_TABLE) == ref) {
    ref = parent;
    parent = ref->Parent();
  }
  if (parent && (parent->Oper() == IDENT_ROUNDED || parent->Oper() == IDENT_LIST)) parent = parent->Parent();
  if (!parent) return nullptr;
  if (parent->Oper() == STMT_MOVE_CORR) return parent;
  if (parent->Oper() == EX_ARITH_ADD_CORR_TO || parent->Oper() == EX_ARITH_SUB_CORR_FROM) return parent->Parent();
  return nullptr;
}

// The DECL_DD holder of the data item a group operand names; none for an
// operand of another form.
QmkExpr* GroupHolder(QmkExpr* ref) {
  QmkExpr* use = ref && ref->Oper() == TABLE_ELT ? QmkSlot(ref, TABELT_TABLE) : ref;
  QmkExpr* def = use && use->Oper() == NAMED_OBJ_USE ? GetDefForUse(use) : nullptr;
  QmkExpr* entry = def ? def->Parent() : nullptr;
  QmkExpr* holder = entry && entry->Oper() == DECL_DD_ENTRY ? entry->Parent() : nullptr;
  return holder && holder->Oper() == DECL_DD ? holder : nullptr;
}

bool ReadCorresponding(QmkExpr* stmt, Corresponding* c) {
  c->stmt = stmt;
  c->op = stmt->Oper();
  QmkExpr* target = nullptr;
  if (c->op == STMT_MOVE_CORR) {
    c->source = QmkSlot(stmt, MOVE_CORR_SOURCE);
    QmkExpr* list = QmkSlot(stmt, MOVE_CORR_DESTS);
    for (int i = 0; list && list->Oper() == IDENT_LIST && i < list->ArgCount(); i++) c->targets.push_back(list->Args(i));
  } else {
    const bool add = c->op == STMT_ADD;
    QmkExpr* format = QmkSlot(stmt, add ? ADD_FORMAT : SUBTRACT_FORMAT);
    if (!format || format->Oper() != (add ? EX_ARITH_ADD_CORR_TO : EX_ARITH_SUB_CORR_FROM)) return false;
    c->source = QmkSlot(format, add ? ADD_CORR_WHAT : SUBCORR_WHAT);
    target = QmkSlot(format, add ? ADD_CORR_TOWHAT : SUBCORR_FROMWHAT);
    if (target && target->Oper() == IDENT_ROUNDED) {
      c->rounded = true;
      target = QmkSlot(target, IDENT_ROUNDED__IDENT);
    }
    c->targets.push_back(target);
  }
  if (!GroupHolder(c->source) || c->targets.empty()) return false;
  for (QmkExpr* t : c->targets)
    if (!GroupHolder(t)) return false;
  return true;
}

// The name of an item that can take part in the pairing (its symbol-table
// element); none for FILLER, an item with REDEFINES, RENAMES, OCCURS or USAGE
// INDEX, a condition and anything else.
QmkExpr* PairingName(QmkExpr* holder) {
  QmkExpr* entry = holder && holder->Oper() == DECL_DD ? QmkSlot(holder, DDH_ENTRY) : nullptr;
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return nullptr;
  QmkExpr* name = QmkSlot(entry, DD_DATA_NAME);
  if (!name || name->Oper() != NAMED_OBJ_DEF) return nullptr;
  if (QmkSlotFilled(entry, DD_REDEFINES) || QmkSlotFilled(entry, DD_RENAMES) || QmkSlotFilled(entry, DD_OCCURS))
    return nullptr;
  QmkExpr* usage = QmkSlotFilled(entry, DD_USAGE) ? QmkSlot(entry->Args(DD_USAGE), DX_USAGE__TYPE) : nullptr;
  if (usage && usage->Oper() == DU_INDEX) return nullptr;
  return name->Link().node;
}

bool IsGroup(QmkExpr* holder) { return HasSubordinateMatching(holder) != 0; }

bool IsNumeric(QmkExpr* holder) {
  const int category = KelvoDataCategory(QmkSlot(holder, DDH_ENTRY));
  return category == PIC_NUM || category == PIC_INT_FLOAT || category == PIC_EXT_FLOAT;
}

// The items of a pair: MOVE takes two items of which one at least is
// elementary, ADD and SUBTRACT two elementary numeric ones.
bool Pairs(QmkExpr* a, QmkExpr* b, bool move) {
  if (move) return !(IsGroup(a) && IsGroup(b));
  return !IsGroup(a) && !IsGroup(b) && IsNumeric(a) && IsNumeric(b);
}

// The subordinates of a group that can take part in the pairing, in order.
std::vector<QmkExpr*> PairingChildren(QmkExpr* holder) {
  std::vector<QmkExpr*> children;
  QmkExpr* list = QmkSlot(holder, DDH_ARGS);
  for (int i = 0; list && list->Oper() == DECL_DD_LIST && i < list->ArgCount(); i++)
    if (PairingName(list->Args(i))) children.push_back(list->Args(i));
  return children;
}

// The subordinate of the group named like the item; none when there is
// none, and none with *ambiguous set when there are several.
QmkExpr* NamedChild(QmkExpr* holder, QmkExpr* name, bool* ambiguous) {
  QmkExpr* found = nullptr;
  for (QmkExpr* child : PairingChildren(holder)) {
    if (PairingName(child) != name) continue;
    if (found) {
      *ambiguous = true;
      return nullptr;
    }
    found = child;
  }
  return found;
}

// Whether the item (its holder) lies below the group (its holder) with every
// level between them and itself taking part in the pairing; the levels from
// the group's subordinate down to the item in *path.
bool PathBelow(QmkExpr* item, QmkExpr* group, std::vector<QmkExpr*>* path) {
  path->clear();
  for (QmkExpr* n = item; n && n != group; n = n->Parent()) {
    if (n->Oper() == DECL_DD_LIST) continue;
    if (n->Oper() != DECL_DD || !PairingName(n)) return false;
    path->insert(path->begin(), n);
  }
  return !path->empty() && path->front()->Parent() && path->front()->Parent()->Parent() == group;
}

// Whether the item is one of a pair of the statement, found by walking down
// the other group along the item's names.
bool PairsItem(const Corresponding& c, QmkExpr* item, bool* ambiguous) {
  const bool move = c.op == STMT_MOVE_CORR;
  std::vector<QmkExpr*> path;
  auto pairedAlong = [&](QmkExpr* other) {
    QmkExpr* current = other;
    for (size_t k = 0; k < path.size(); k++) {
      QmkExpr* partner = NamedChild(current, PairingName(path[k]), ambiguous);
      if (!partner) return false;
      if (k + 1 == path.size()) return Pairs(path[k], partner, move);
      // Above the item both must be groups: a group paired with an
      // elementary item moves as a whole.
      if (!IsGroup(path[k]) || !IsGroup(partner)) return false;
      current = partner;
    }
    return false;
  };
  if (PathBelow(item, GroupHolder(c.source), &path))
    for (QmkExpr* t : c.targets)
      if (pairedAlong(GroupHolder(t))) return true;
  for (QmkExpr* t : c.targets)
    if (PathBelow(item, GroupHolder(t), &path) && pairedAlong(GroupHolder(c.source))) return true;
  return false;
}

// The pairs of two groups in the order of the sending group's items; false
// when two items of one name stand at one level.
bool CollectPairs(QmkExpr* sending, QmkExpr* receiving, bool move, std::vector<std::pair<QmkExpr*, QmkExpr*>>* pairs) {
  std::unordered_map<QmkExpr*, QmkExpr*> byName;
  for (QmkExpr* child : PairingChildren(receiving))
    if (!byName.emplace(PairingName(child), child).second) return false;
  std::unordered_map<QmkExpr*, int> seen;
  for (QmkExpr* a : PairingChildren(sending)) {
    if (seen[PairingName(a)]++) return false;
    const auto found = byName.find(PairingName(a));
    if (found == byName.end()) continue;
    QmkExpr* b = found->second;
    if (IsGroup(a) && IsGroup(b)) {
      if (!CollectPairs(a, b, move, pairs)) return false;
    } else if (Pairs(a, b, move)) {
      pairs->emplace_back(a, b);
    }
  }
  return true;
}

// A reference to the item of a pair, with the subscripts of the group
// operand it belongs to.
QmkExpr* ItemReference(QmkExpr* holder, QmkExpr* groupRef) {
  QmkExpr* use = ShortestNameExpr(holder->Args(DDH_ENTRY)->Args(DD_DATA_NAME));
  if (groupRef->Oper() != TABLE_ELT) return use;
  return new QmkExprOper(TABLE_ELT, use, ResetFromSrcWalker(groupRef->Args(TABELT_SUBS)->Clone()));
}

QmkExpr* ListOf(int op, QmkExpr* item) {
  QmkExpr* list = new QmkExprOper(op);
  list->AddArg(item);
  return list;
}

// ADD a TO b or SUBTRACT a FROM b, ROUNDED when asked, with ON SIZE ERROR
// MOVE 1 TO the flag when one is given.
QmkExpr* ArithmeticStatement(int op, QmkExpr* a, QmkExpr* b, bool rounded, QmkExpr* flag) {
  const bool add = op == STMT_ADD;
  QmkExpr* receiving = rounded ? new QmkExprOper(IDENT_ROUNDED, b) : b;
  QmkExpr* stmt = new QmkExprOper(op);
  stmt->SetArg(add ? ADD_FORMAT : SUBTRACT_FORMAT, new QmkExprOper(add ? EX_ARITH_ADD_TO : EX_ARITH_SUB_FROM,
                                                                    ListOf(EX_LIST, a), ListOf(EX_LIST, receiving)));
  if (flag) {
    stmt->SetArg(add ? ADD_ONSIZE : SUBTRACT_ONSIZE,
                 new QmkExprOper(EX_ON_SIZE_ERROR, CreateStmtList(CreateMoveIntStmt(1, flag))));
    stmt->SetArg(add ? ADD_END_ADD : SUBTRACT_END_SUBTRACT, new QmkExprOper(add ? EX_END_ADD : EX_END_SUBTRACT));
  }
  return stmt;
}

// The statements of a size-error phrase of the statement, detached and
// printed from their templates in their new place; none without the phrase.
QmkExpr* TakePhrase(QmkExpr* stmt, int slot, int stmtsSlot) {
  QmkExpr* phrase = QmkSlotFilled(stmt, slot) ? stmt->Args(slot) : nullptr;
  return phrase && QmkSlotFilled(phrase, stmtsSlot) ? ResetFromSrcWalker(phrase->DelArg(stmtsSlot)) : nullptr;
}

const char* Verb(int op) { return op == STMT_MOVE_CORR ? "MOVE" : op == STMT_ADD ? "ADD" : "SUBTRACT"; }

// Puts the statements of the pairs in the statement's place; false (nothing
// changed) when the pairs cannot be told apart.
bool WriteOut(const Corresponding& c) {
  const bool move = c.op == STMT_MOVE_CORR;
  std::vector<std::vector<std::pair<QmkExpr*, QmkExpr*>>> pairs(c.targets.size());
  for (size_t t = 0; t < c.targets.size(); t++)
    if (!CollectPairs(GroupHolder(c.source), GroupHolder(c.targets[t]), move, &pairs[t])) return false;
  QmkExpr* stmts = CreateStmtList();
  if (move) {
    for (size_t t = 0; t < c.targets.size(); t++)
      for (const auto& [a, b] : pairs[t])
        stmts->AddArg(CreateMoveStmt(ItemReference(a, c.source), ItemReference(b, c.targets[t])));
    ReplaceWithListAndDestroyForever(c.stmt, stmts);
    return true;
  }
  const bool add = c.op == STMT_ADD;
  QmkExpr* onSize = TakePhrase(c.stmt, add ? ADD_ONSIZE : SUBTRACT_ONSIZE, EX_ON_SIZE_ERROR__STMTS);
  QmkExpr* notOnSize = TakePhrase(c.stmt, add ? ADD_NOTONSIZE : SUBTRACT_NOTONSIZE, EX_NOT_ON_SIZE_ERROR__STMTS);
  // The phrases run once, after all pairs, as for the statement itself: each
  // pair's statement only notes its size error.
  QmkExpr* flag = onSize || notOnSize ? GetFscSizeError() : nullptr;
  if (flag) stmts->AddArg(CreateMoveIntStmt(0, flag));
  for (const auto& [a, b] : pairs[0])
    stmts->AddArg(ArithmeticStatement(c.op, ItemReference(a, c.source), ItemReference(b, c.targets[0]), c.rounded,
                                      flag));
  if (flag)
    stmts->AddArg(onSize ? CreateIfStmt(new QmkExprOper(CMP_EQ, ShortestNameExpr(flag), new QmkIntNumConst(1)),
                                        onSize, notOnSize)
                         : CreateIfStmt(new QmkExprOper(CMP_EQ, ShortestNameExpr(flag), new QmkIntNumConst(0)),
                                        notOnSize, nullptr));
  ReplaceWithListAndDestroyForever(c.stmt, stmts);
  return true;
}

int IsCorrespondingNode(QmkExpr* node) {
  const int op = node->Oper();
  return op == STMT_MOVE_CORR || op == EX_ARITH_ADD_CORR_TO || op == EX_ARITH_SUB_CORR_FROM;
}

// A CORRESPONDING statement or phrase. Their operations are rare: the search
// passes over every subtree whose summary holds none of them.
class CorrespondingPred : public QmkExprPred {
public:
  int operator()(QmkExpr* node) const override { return IsCorrespondingNode(node); }
  uint64_t OperBits() const override {
    return QmkOperBit(STMT_MOVE_CORR) | QmkOperBit(EX_ARITH_ADD_CORR_TO) | QmkOperBit(EX_ARITH_SUB_CORR_FROM);
  }
};

// Whether the program holds a CORRESPONDING statement: most hold none, and
// their items need no search. The answer is kept for the input file; a
// statement written out leaves it true, which only costs the search.
bool HoldsCorresponding(QmkExpr* program) {
  static KelvoProgramRecord<int, int> record;
  if (!record.Has(program)) record.Set(program, FindDescendant(program, CorrespondingPred()) ? 1 : 2);
  return record.Get(program) == 1;
}

}  // namespace

void KelvoWriteOutCorrespondingFor(QmkExpr* itemDef) {
  QmkExpr* entry = itemDef ? itemDef->Parent() : nullptr;
  QmkExpr* item = entry && entry->Oper() == DECL_DD_ENTRY ? entry->Parent() : nullptr;
  if (!item || item->Oper() != DECL_DD) return;
  QmkExpr* program = KelvoCurrentProgram("KelvoWriteOutCorrespondingFor");
  if (!HoldsCorresponding(program)) return;
  // The statements that name a group holding the item, each once; those of
  // nested programs stay as they are (the flag item belongs to this one).
  std::vector<QmkExpr*> found;
  for (QmkExpr* group = item->Parent(); group && (group->Oper() == DECL_DD || group->Oper() == DECL_DD_LIST);
       group = group->Parent()) {
    QmkExpr* name = group->Oper() == DECL_DD ? QmkSlot(QmkSlot(group, DDH_ENTRY), DD_DATA_NAME) : nullptr;
    if (!name || name->Oper() != NAMED_OBJ_DEF) continue;
    for (QmkLinkList::Cell* c = name->Links().First(); c; c = c->next) {
      QmkExpr* stmt = c->node ? CorrespondingStatementOf(c->node) : nullptr;
      if (!stmt || QmkFindAncestorWithOper(stmt, COBOL_PROGRAM) != program) continue;
      bool known = false;
      for (QmkExpr* s : found) known = known || s == stmt;
      if (!known) found.push_back(stmt);
    }
  }
  for (QmkExpr* stmt : found) {
    Corresponding c;
    if (!stmt->Parent() || stmt->Parent()->Oper() != STMT_LIST || !ReadCorresponding(stmt, &c)) continue;
    bool ambiguous = false;
    if (!PairsItem(c, item, &ambiguous) && !ambiguous) continue;
    if (!ambiguous && WriteOut(c)) continue;
    KelvoWarning(stmt, VFormat("%s CORRESPONDING is left as written: two items of one name stand at one level of "
                               "its groups, and the conversion of %s takes it out of the pairs",
                               Verb(c.op), itemDef->Image().c_str()));
  }
}
