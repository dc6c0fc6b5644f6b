// The statements that treat the items of a group one by one, kept reaching
// an item that gets a REDEFINES clause.
//
// MOVE, ADD and SUBTRACT CORRESPONDING written out pair by pair, in COBOL's
// pairing: two items correspond when they have the same name and the same
// names of the groups between them and the statement's two groups; items
// with REDEFINES, RENAMES, OCCURS or USAGE INDEX, FILLER items and what lies
// below them take no part; MOVE pairs two items when at least one of them is
// elementary (two groups of one name pair their items), ADD and SUBTRACT
// only two elementary numeric items.
//
// INITIALIZE of a group skips the items with REDEFINES: it is followed by an
// INITIALIZE of the item, with its REPLACING phrase, in loops over the
// tables between the group and the item.
#include "kelvo/corresponding.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/name_nodes.h"
#include "qmk/refused_text.h"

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

// The DECL_DD holder of the item a definition names; none for another node.
QmkExpr* ItemHolder(QmkExpr* itemDef) {
  QmkExpr* entry = itemDef ? itemDef->Parent() : nullptr;
  QmkExpr* item = entry && entry->Oper() == DECL_DD_ENTRY ? entry->Parent() : nullptr;
  return item && item->Oper() == DECL_DD ? item : nullptr;
}

// Calls f(group, use) for every use of every group that holds the item (of
// those that wanted(group) accepts, when given), the nearest group first.
template <class F>
void ForEachUseOfGroupsAbove(QmkExpr* item, F f, bool (*wanted)(QmkExpr*) = nullptr) {
  for (QmkExpr* group = item->Parent(); group && (group->Oper() == DECL_DD || group->Oper() == DECL_DD_LIST);
       group = group->Parent()) {
    QmkExpr* name = group->Oper() == DECL_DD ? QmkSlot(QmkSlot(group, DDH_ENTRY), DD_DATA_NAME) : nullptr;
    if (!name || name->Oper() != NAMED_OBJ_DEF || (wanted && !wanted(group))) continue;
    for (QmkLinkList::Cell* c = name->Links().First(); c; c = c->next)
      if (c->node) f(group, c->node);
  }
}

// The CORRESPONDING statements that name a group holding the item, each
// once, in every program.
std::vector<QmkExpr*> CorrespondingStatementsAbove(QmkExpr* item) {
  std::vector<QmkExpr*> found;
  std::unordered_set<QmkExpr*> known;
  ForEachUseOfGroupsAbove(item, [&](QmkExpr*, QmkExpr* use) {
    QmkExpr* stmt = CorrespondingStatementOf(use);
    if (stmt && known.insert(stmt).second) found.push_back(stmt);
  });
  return found;
}

// The statement read when it pairs the item (or cannot tell: *ambiguous).
bool ReadPairing(QmkExpr* stmt, QmkExpr* item, Corresponding* c, bool* ambiguous) {
  if (!stmt->Parent() || stmt->Parent()->Oper() != STMT_LIST || !ReadCorresponding(stmt, c)) return false;
  return PairsItem(*c, item, ambiguous) || *ambiguous;
}

}  // namespace

void KelvoWriteOutCorrespondingFor(QmkExpr* itemDef) {
  QmkExpr* item = ItemHolder(itemDef);
  if (!item) return;
  QmkExpr* program = KelvoCurrentProgram("KelvoWriteOutCorrespondingFor");
  if (!HoldsCorresponding(program)) return;
  // Those of nested programs stay as they are (the flag item belongs to this
  // one), and so does a statement left as written.
  for (QmkExpr* stmt : CorrespondingStatementsAbove(item)) {
    if (QmkFindAncestorWithOper(stmt, COBOL_PROGRAM) != program || QmkRefusedConstructAt(stmt)) continue;
    Corresponding c;
    bool ambiguous = false;
    if (!ReadPairing(stmt, item, &c, &ambiguous)) continue;
    if (!ambiguous && WriteOut(c)) continue;
    KelvoWarning(stmt, VFormat("%s CORRESPONDING is left as written: two items of one name stand at one level of "
                               "its groups, and the conversion of %s takes it out of the pairs",
                               Verb(c.op), itemDef->Image().c_str()));
  }
}

// ---------------------------------------------------------------------------
// INITIALIZE of a group that holds the item

namespace {

// A group operand of an INITIALIZE statement: the statement, the operand (a
// use of the group, or a table element of it) and the group's holder.
struct InitializeOperand {
  QmkExpr* stmt;
  QmkExpr* ref;
  QmkExpr* group;
};

// Whether an entry from the item up to the group (the group not among
// them) has a REDEFINES clause: INITIALIZE of the group passes over it.
bool RedefinedBelow(QmkExpr* group, QmkExpr* item) {
  for (QmkExpr* n = item; n && n != group; n = n->Parent())
    if (n->Oper() == DECL_DD && QmkFilledSlot(QmkSlot(n, DDH_ENTRY), DD_REDEFINES)) return true;
  return false;
}

// The holders of the groups that an INITIALIZE statement of the input file
// names, gathered in one walk over the file at the first request: the uses
// of a group that none names need not be looked at for every item below it.
// A statement made later names no group that none named before: the
// conversion adds INITIALIZE statements of items only, and a copy of a
// statement names its groups.
class InitializedGroups : public KelvoRecordBase {
public:
  void Clear() override {
    gathered_ = false;
    groups_.clear();
  }
  bool Named(QmkExpr* group) {
    if (!gathered_) {
      gathered_ = true;
      QmkExpr* root = KelvoCurrentProgram("InitializedGroups");
      while (root && root->Parent()) root = root->Parent();
      Gather(root);
    }
    return groups_.count(group) != 0;
  }

private:
  void Gather(QmkExpr* node) {
    if (!node) return;
    if (node->Oper() == STMT_INITIALIZE) {
      QmkExpr* operands = QmkSlot(node, INITIALIZE_WHAT);
      for (int i = 0; operands && operands->Oper() == IDENT_LIST && i < operands->ArgCount(); i++) {
        QmkExpr* ref = operands->Args(i);
        if (ref && ref->Oper() == TABLE_ELT) ref = QmkSlot(ref, TABELT_TABLE);
        QmkExpr* def = ref && ref->Oper() == NAMED_OBJ_USE ? GetDefForUse(ref) : nullptr;
        QmkExpr* entry = def ? def->Parent() : nullptr;
        if (entry && entry->Oper() == DECL_DD_ENTRY) groups_.insert(entry->Parent());
      }
      return;
    }
    for (int i = 0; i < node->ArgCount(); i++) Gather(node->ArgInRange(i));
  }

  bool gathered_ = false;
  std::unordered_set<QmkExpr*> groups_;
};

bool NamedByInitialize(QmkExpr* group) {
  static InitializedGroups initialized;
  return initialized.Named(group);
}

// The INITIALIZE operands that name a group holding the item, in every
// program. A reference-modified group is no group there, and INITIALIZE
// passes over index and pointer items and over an item with REDEFINES or
// below one: none reaches such an item.
std::vector<InitializeOperand> InitializeOperandsAbove(QmkExpr* item) {
  std::vector<InitializeOperand> found;
  QmkExpr* usage = QmkFilledSlot(QmkSlot(item, DDH_ENTRY), DD_USAGE);
  QmkExpr* type = usage ? QmkFilledSlot(usage, DX_USAGE__TYPE) : nullptr;
  if (type && (type->Oper() == DU_INDEX || type->Oper() == DU_POINTER)) return found;
  ForEachUseOfGroupsAbove(item, [&](QmkExpr* group, QmkExpr* use) {
    if (RedefinedBelow(group, item)) return;
    QmkExpr* ref = use;
    QmkExpr* parent = ref->Parent();
    if (parent && parent->Oper() == TABLE_ELT && QmkSlot(parent, TABELT_TABLE) == ref) {
      ref = parent;
      parent = ref->Parent();
    }
    QmkExpr* stmt = parent && parent->Oper() == IDENT_LIST ? parent->Parent() : nullptr;
    if (stmt && stmt->Oper() == STMT_INITIALIZE && QmkSlot(stmt, INITIALIZE_WHAT) == parent)
      found.push_back({stmt, ref, group});
  }, NamedByInitialize);
  return found;
}

QmkExpr* OccursOf(QmkExpr* holder) { return QmkFilledSlot(QmkSlot(holder, DDH_ENTRY), DD_OCCURS); }

// The tables from the group down to the item (the group's own OCCURS not
// among them, the item's own among them), outermost first.
std::vector<QmkExpr*> TablesBelow(QmkExpr* group, QmkExpr* item) {
  std::vector<QmkExpr*> tables;
  for (QmkExpr* n = item; n && n != group; n = n->Parent())
    if (n->Oper() == DECL_DD && OccursOf(n)) tables.insert(tables.begin(), n);
  return tables;
}

// The number of subscripts a reference to the group needs: the tables at
// and above it.
int TableDepth(QmkExpr* group) {
  int depth = 0;
  for (QmkExpr* n = group; n && (n->Oper() == DECL_DD || n->Oper() == DECL_DD_LIST); n = n->Parent())
    depth += n->Oper() == DECL_DD && OccursOf(n) ? 1 : 0;
  return depth;
}

int SubscriptCount(QmkExpr* ref) {
  QmkExpr* subs = ref->Oper() == TABLE_ELT ? QmkSlot(ref, TABELT_SUBS) : nullptr;
  return subs ? subs->ArgCount() : 0;
}

bool ReplacesAlphanumeric(QmkExpr* stmt) {
  QmkExpr* replacing = QmkFilledSlot(stmt, INITIALIZE_REPLNG);
  return replacing && FindDescendant(replacing, QmkOperPred(EX_STR_ALPHANUMERIC));
}

// The occurrences a loop over the table runs through: the value of its
// OCCURS DEPENDING ON item (what INITIALIZE of a group initializes), else
// its number of occurrences; the node of the table's entry, none when it
// has neither.
QmkExpr* LastOccurrence(QmkExpr* table) {
  QmkExpr* occurs = OccursOf(table);
  if (QmkExpr* depending = QmkFilledSlot(QmkFilledSlot(occurs, DX_OCCURS__DEPENDING), 0)) return depending;
  QmkExpr* times = QmkSlot(occurs, DX_OCCURS__TIMES);
  return times ? QmkFilledSlot(times, QmkSlotFilled(times, 1) ? 1 : 0) : nullptr;
}

const char* const kLeftAsWritten = "is left as written";
const char* const kOtherProgram = "stands in another program";

// Why no INITIALIZE of the item can follow the operand's statement (in the
// program being converted), or null when one can.
const char* UnfollowedBecause(const InitializeOperand& o, QmkExpr* item, QmkExpr* program) {
  if (QmkRefusedConstructAt(o.stmt)) return kLeftAsWritten;
  if (QmkFindAncestorWithOper(o.stmt, COBOL_PROGRAM) != program) return kOtherProgram;
  if (SubscriptCount(o.ref) != TableDepth(o.group)) return "names a table element without its subscripts";
  for (QmkExpr* table : TablesBelow(o.group, item))
    if (!LastOccurrence(table)) return "reaches a table of no known size";
  return nullptr;
}

// What has been put after each INITIALIZE statement of the input file: the
// INITIALIZE statements that take the items (one for the items outside the
// tables below the group, one for each table of an operand), the last
// statement put after it, behind which the next one goes, and the items
// whose INITIALIZE statements have been put (once for an item: the sign
// values and the X"00" values of INITIAL programs may both redefine it).
class InitializeFollowers : public KelvoRecordBase {
public:
  void Clear() override {
    initializes_.clear();
    last_.clear();
    followed_.clear();
  }
  // The INITIALIZE under the key, none before one was put there.
  QmkExpr*& InitializeFor(QmkExpr* key1, QmkExpr* key2) { return initializes_[{key1, key2}]; }
  QmkExpr*& LastAfter(QmkExpr* stmt) { return last_[stmt]; }
  // False when the item's statements have been put already.
  bool FirstFor(QmkExpr* item) { return followed_.insert(item).second; }

private:
  std::map<std::pair<QmkExpr*, QmkExpr*>, QmkExpr*> initializes_;
  std::unordered_map<QmkExpr*, QmkExpr*> last_;
  std::unordered_set<QmkExpr*> followed_;
};

InitializeFollowers& Followers() {
  static InitializeFollowers followers;
  return followers;
}

// INITIALIZE of the operand, with a copy of the statement's REPLACING
// phrase.
QmkExpr* InitializeLike(QmkExpr* stmt, QmkExpr* operand) {
  QmkExpr* replacing = QmkFilledSlot(stmt, INITIALIZE_REPLNG);
  QmkExpr* list = new QmkExprOper(IDENT_LIST);
  list->AddArg(operand);
  return new QmkExprOper(STMT_INITIALIZE, list,
                         replacing ? ResetFromSrcWalker(replacing->Clone()) : new QmkNullExpr);
}

// Puts INITIALIZE of the item (in the occurrences the operand reaches) after
// the operand's statement.
void InitializeAfter(const InitializeOperand& o, QmkExpr* item) {
  const std::vector<QmkExpr*> tables = TablesBelow(o.group, item);
  QmkExpr* operand = ShortestNameExpr(QmkSlot(QmkSlot(item, DDH_ENTRY), DD_DATA_NAME));
  if (o.ref->Oper() == TABLE_ELT || !tables.empty()) {
    // The operand's subscripts, then those of the loops.
    QmkExpr* subs = o.ref->Oper() == TABLE_ELT ? ResetFromSrcWalker(o.ref->Args(TABELT_SUBS)->Clone())
                                               : new QmkExprOper(SUBSCRIPT_LIST);
    for (size_t i = 0; i < tables.size(); i++) subs->AddArg(ShortestNameExpr(GetFscInitSubscript(int(i) + 1)));
    operand = new QmkExprOper(TABLE_ELT, operand, subs);
  }
  // The items outside tables share one INITIALIZE after the statement, those
  // of one table of an operand one in its loops.
  QmkExpr*& initialize =
      tables.empty() ? Followers().InitializeFor(o.stmt, nullptr) : Followers().InitializeFor(o.ref, tables.back());
  if (initialize) {
    initialize->Args(INITIALIZE_WHAT)->AddArg(operand);
    return;
  }
  initialize = InitializeLike(o.stmt, operand);
  QmkExpr* statement = initialize;
  for (size_t i = tables.size(); i-- > 0;)
    statement = CreatePerformVarying(GetFscInitSubscript(int(i) + 1),
                                     ResetFromSrcWalker(LastOccurrence(tables[i])->Clone()), CreateStmtList(statement));
  QmkExpr*& last = Followers().LastAfter(o.stmt);
  InsertAfter(last ? last : o.stmt, statement);
  last = statement;
}

}  // namespace

KelvoGroupStatements KelvoStatementsReaching(QmkExpr* itemDef) {
  KelvoGroupStatements result;
  QmkExpr* item = ItemHolder(itemDef);
  if (!item) return result;
  QmkExpr* program = KelvoCurrentProgram("KelvoStatementsReaching");
  auto blocked = [&](QmkExpr* stmt, const char* verb, const char* why) {
    if (!result.blocked.IsEmpty()) return;
    const QmkTxtPosn at = QmkSrcPosnBegWalker(stmt);
    const VString place = VFormat("the %s at %s:%d", verb, QmkSrcFileName(at.file).c_str(), int(at.line));
    result.unfollowed = place + ", which " + why;
    result.blocked = place + " " + why + " and would no longer reach it";
  };
  if (HoldsCorresponding(program))
    for (QmkExpr* stmt : CorrespondingStatementsAbove(item)) {
      Corresponding c;
      bool ambiguous = false;
      if (!ReadPairing(stmt, item, &c, &ambiguous)) continue;
      const VString verb = VString(Verb(c.op)) + " CORRESPONDING";
      if (QmkRefusedConstructAt(stmt)) blocked(stmt, verb.c_str(), kLeftAsWritten);
      if (QmkFindAncestorWithOper(stmt, COBOL_PROGRAM) != program) blocked(stmt, verb.c_str(), kOtherProgram);
    }
  for (const InitializeOperand& o : InitializeOperandsAbove(item)) {
    if (const char* why = UnfollowedBecause(o, item, program)) blocked(o.stmt, "INITIALIZE", why);
    if (ReplacesAlphanumeric(o.stmt)) result.fillerStorage = true;
  }
  QmkIntNumConst* level = PPQmkIntNumConst(QmkSlot(QmkSlot(item, DDH_ENTRY), DD_LEVEL));
  if (result.blocked.IsEmpty() && result.fillerStorage && level && level->IntValue() >= 49)
    result.blocked = "its level leaves no room for the FILLER that INITIALIZE ... REPLACING ALPHANUMERIC passes over";
  return result;
}

void KelvoInitializeAfterGroups(QmkExpr* itemDef) {
  QmkExpr* item = ItemHolder(itemDef);
  if (!item || !Followers().FirstFor(item)) return;
  QmkExpr* program = KelvoCurrentProgram("KelvoInitializeAfterGroups");
  for (const InitializeOperand& o : InitializeOperandsAbove(item))
    if (!UnfollowedBecause(o, item, program)) InitializeAfter(o, item);
}
