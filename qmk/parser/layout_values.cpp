// Values of layout expressions (integer literals, constant names, arithmetic,
// LENGTH OF, START OF, NEXT) and the searches among data entries.
#include <unordered_map>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/name_nodes.h"
#include "qmk/parser/layout.h"
#include "qmk/parser/layout_internal.h"
#include "qmk/symtab.h"

using namespace qmk_layout;

namespace {

// A PICTURE count that names a level-78 constant is evaluated here too, as
// soon as this library is part of the program.
[[maybe_unused]] const bool kPicHookInstalled = (QmkPicValueExprHook = QmkCalcValueExpr, true);

// The integer result: the 64-bit value, its low 32 bits as the text.
QmkExpr* NewValue(int64_t v) { return new QmkIntNumConst(VFormat("%d", static_cast<int32_t>(v)), v); }

// The entry that defines a name node (a use or a definition), or null.
QmkExpr* EntryOfName(QmkExpr* name) {
  if (!name) return nullptr;
  if (name->Oper() == NAMED_OBJ_DEF) return name->Parent();
  if (name->Oper() != NAMED_OBJ_USE) return nullptr;
  QmkNamedObjDef* def = QmkDefForNamedObjUse(name);
  return def ? def->Parent() : nullptr;
}

// An evaluation: the constants on the way, and whether an operand had a
// value that is not an integer.
struct Evaluation {
  std::vector<QmkExpr*> constants;
  bool nonInteger = false;
};

bool OnChain(const std::vector<QmkExpr*>& chain, const QmkExpr* node) {
  for (const QmkExpr* n : chain)
    if (n == node) return true;
  return false;
}

QmkExpr* Eval(QmkExpr* x, Evaluation& chain);

// The value of an operand of an arithmetic operator: an integer constant, or
// null when it has none (a value of another kind is deleted and noted).
QmkExpr* IntegerOperand(QmkExpr* x, Evaluation& chain) {
  QmkExpr* r = Eval(x, chain);
  if (r && r->Oper() != INT_NUM_CONST) {
    chain.nonInteger = true;
    delete r;
    return nullptr;
  }
  return r;
}

// The integer value of an operand, or false when it has none.
bool OperandValue(QmkExpr* x, Evaluation& chain, int64_t* v) {
  QmkExpr* r = IntegerOperand(x, chain);
  if (!r) return false;
  *v = r->IntValue();
  delete r;
  return true;
}

QmkExpr* EvalList(QmkExpr* x, Evaluation& chain) {
  const int op = x->Oper();
  const int n = x->ArgCount();
  int64_t acc = 0;
  switch (op) {
    case AR_ADD: acc = 0; break;
    case AR_MUL: acc = 1; break;
    case BIT_AND: acc = static_cast<int64_t>(0xFFFFFFFFu); break;
    case BIT_OR: acc = 0; break;
    default:  // AR_SUB, AR_DIV start from the first argument
      if (n == 0 || !OperandValue(x->Args(0), chain, &acc)) return nullptr;
      break;
  }
  for (int i = (op == AR_SUB || op == AR_DIV) ? 1 : 0; i < n; i++) {
    int64_t v;
    if (!OperandValue(x->Args(i), chain, &v)) return nullptr;
    const uint64_t ua = static_cast<uint64_t>(acc), uv = static_cast<uint64_t>(v);
    switch (op) {
      case AR_ADD: acc = static_cast<int64_t>(ua + uv); break;
      case AR_SUB: acc = static_cast<int64_t>(ua - uv); break;
      case AR_MUL: acc = static_cast<int64_t>(ua * uv); break;
      case AR_DIV:
        if (v == 0) return nullptr;
        acc = (v == -1) ? static_cast<int64_t>(0 - ua) : acc / v;
        break;
      case BIT_AND: acc &= static_cast<int64_t>(uv & 0xFFFFFFFFu); break;
      case BIT_OR: acc |= static_cast<int64_t>(uv & 0xFFFFFFFFu); break;
    }
  }
  if (op == BIT_AND || op == BIT_OR) acc = static_cast<int32_t>(static_cast<uint32_t>(acc));
  return NewValue(acc);
}

QmkExpr* Eval(QmkExpr* x, Evaluation& chain) {
  for (;;) {
    if (!x || x->Oper() == NAME_USE) return nullptr;
    if (x->Oper() == NAMED_OBJ_DEF || x->Oper() == NAMED_OBJ_USE) {
      x = EntryOfName(x);
      if (!x) return nullptr;
    }
    if (x->Oper() == DECL_CONST_ENTRY) {
      // A chain of constant names that comes back to itself has no value.
      if (OnChain(chain.constants, x)) return nullptr;
      QmkExpr* value = QmkSlot(QmkSlot(x, DDCONST_VALUE), EX_CONST_VALUE__LITERAL);
      if (!value || value->Oper() == NULL_NODE || QmkSlot(x, DDCONST_VALUE)->Oper() == NULL_NODE) return nullptr;
      // What the value of a constant named in the expression lacks is that
      // constant's fault, not the expression's.
      const bool named = !chain.constants.empty();
      const bool nonInteger = chain.nonInteger;
      chain.constants.push_back(x);
      QmkExpr* r = Eval(value, chain);
      chain.constants.pop_back();
      if (named) chain.nonInteger = nonInteger;
      return r;
    }
    switch (x->Oper()) {
      case AR_UN_PLUS:
      case OP_PARENS: x = QmkSlot(x, 0); continue;
      case EX_VAL_LENGTH_OF: {
        QmkExpr* e = EntryOfName(QmkSlot(x, EX_VAL_LENGTH_OF__IDENT));
        if (!e || e->Oper() != DECL_DD_ENTRY || !QmkSlotFilled(e, DD_LENGTH) || IsUnknown(SlotValue(e, DD_LENGTH)))
          return nullptr;
        return QmkSlot(e, DD_LENGTH)->Clone();
      }
      case EX_VAL_START_OF: {
        QmkExpr* e = EntryOfName(QmkSlot(x, EX_VAL_START_OF__IDENT));
        int64_t start;
        if (!e || QmkCalcStartOf(e, &start)) return nullptr;
        return NewValue(start);
      }
      case EX_VAL_NEXT: {
        QmkExpr* k = QmkFindAncestorWithOper(x, DECL_CONST_ENTRY);
        if (!k) return nullptr;
        QmkExpr* p = QmkFindPrecedingDataEntry(k);
        if (!p) return NewValue(0);
        int64_t start;
        if (QmkCalcStartOf(p, &start)) return nullptr;
        const int64_t length = SlotValue(p, DD_LENGTH);
        if (IsUnknown(length)) return nullptr;
        return NewValue(start + length);
      }
      case AR_ADD:
      case AR_SUB:
      case AR_MUL:
      case AR_DIV:
      case BIT_AND:
      case BIT_OR: return EvalList(x, chain);
      case AR_UN_MINUS: {
        QmkExpr* v = IntegerOperand(QmkSlot(x, 0), chain);
        if (v) v->SetValue(-v->IntValue());
        return v;
      }
      default: return x->Clone();
    }
  }
}

bool IsDataHolder(const QmkExpr* node) {
  return node && node->Oper() == DECL_DD && QmkSlot(node, DDH_ENTRY) &&
         QmkSlot(node, DDH_ENTRY)->Oper() == DECL_DD_ENTRY;
}

bool IsCondOrConstEntry(const QmkExpr* entry) {
  return entry && (entry->Oper() == DECL_CONST_ENTRY || entry->Oper() == DECL_COND_ENTRY);
}

}  // namespace

QmkExpr* QmkCalcValueExpr(QmkExpr* expr) {
  bool nonInteger = false;
  return QmkCalcValueExpr(expr, &nonInteger);
}

QmkExpr* QmkCalcValueExpr(QmkExpr* expr, bool* nonInteger) {
  Evaluation evaluation;
  QmkExpr* value = Eval(expr, evaluation);
  *nonInteger = !value && evaluation.nonInteger;
  return value;
}

QmkExpr* QmkFindDefInGroup(QmkExpr* entry, QmkExpr* name, int mode) {
  if (!entry || !name || name->Oper() != NAMED_OBJ_USE) return nullptr;
  if (mode != QMK_FIND_PLAIN && mode != QMK_FIND_RECURSIVE) return nullptr;
  QmkExpr* holder = entry->Parent();
  QmkExpr* list = holder ? holder->Parent() : nullptr;
  QmkNamedObjDef* wanted = QmkDefForNamedObjUse(name);
  if (!list || !wanted) return nullptr;
  // A definition node sits in one slot only, so the entry that holds it is
  // the only one that can match; what is left is to see where it lies.
  QmkExpr* candidate = wanted->Parent();
  if (!candidate || candidate->Oper() != DECL_DD_ENTRY || QmkSlot(candidate, DD_DATA_NAME) != wanted) return nullptr;
  if (mode == QMK_FIND_PLAIN) {
    QmkExpr* h = candidate->Parent();
    return h && h->Oper() == DECL_DD && h->Parent() == list ? candidate : nullptr;
  }
  QmkLayout.searchDef = wanted;
  QmkLayout.searchFound = nullptr;
  for (QmkExpr* n = candidate; n; n = n->Parent())
    if (n == list) {
      QmkLayout.searchFound = candidate;
      break;
    }
  return QmkLayout.searchFound;
}

int QmkFindEntryForDefWalker(QmkExpr* node, void* /*context*/) {
  if (node->Oper() == DECL_DD_ENTRY && QmkLayout.searchDef && QmkSlot(node, DD_DATA_NAME) == QmkLayout.searchDef) {
    QmkLayout.searchFound = node;
    return QMK_WALK_STOP;
  }
  return QMK_WALK_CONTINUE;
}

int QmkCalcStartOf(QmkExpr* entry, int64_t* out) {
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return 1;
  if (QmkSlotFilled(entry, DD_OFFSET_GLOBAL)) {
    *out = SlotValue(entry, DD_OFFSET_GLOBAL);
    return IsUnknown(*out) ? 1 : 0;
  }
  if (!QmkSlotFilled(entry, DD_LENGTH)) return 1;
  *out = SlotValue(entry, DD_OFFSET_01);
  if (IsUnknown(*out)) return 1;
  QmkExpr* record = nullptr;
  QmkExpr* n = entry->Parent();
  for (; n && (n->Oper() == DECL_DD_ENTRY || n->Oper() == DECL_DD_LIST || n->Oper() == DECL_DD); n = n->Parent())
    if (n->Oper() == DECL_DD) record = n;
  if (!n || !record) return 1;
  if (n->Oper() == SECTION_LINKAGE) return 0;
  if (n->Oper() != SECTION_WORKING_STORAGE && n->Oper() != SECTION_LOCAL_STORAGE) return 1;

  // The records before the item's record, each with the span of the longest
  // record redefining it, each span rounded up to 8.
  QmkExpr* list = QmkSlot(n, 0);
  QmkExpr* root = QmkRedefinesRoot(QmkSlot(record, DDH_ENTRY));
  if (!list || !root) return 1;
  const int t = list->FindArg(root->Parent());
  if (t < 0) return 1;
  // The longest known length of the holders after each entry that share its
  // root, gathered from the end of the list backwards.
  std::unordered_map<const QmkExpr*, int32_t> longestAfter;
  std::vector<int32_t> spans(static_cast<size_t>(t), 0);
  std::vector<char> counted(static_cast<size_t>(t), 0);
  for (int i = list->ArgCount() - 1; i >= 0; i--) {
    QmkExpr* x = list->Args(i);
    if (!x || x->Oper() != DECL_DD) continue;
    QmkExpr* e = QmkSlot(x, DDH_ENTRY);
    if (i < t && e && e->Oper() == DECL_DD_ENTRY && !QmkSlotFilled(e, DD_REDEFINES) && QmkSlotFilled(e, DD_LENGTH)) {
      const int32_t len = static_cast<int32_t>(SlotValue(e, DD_LENGTH));
      if (len == QMK_LAYOUT_UNKNOWN) return 1;
      auto it = longestAfter.find(e);
      spans[static_cast<size_t>(i)] = it != longestAfter.end() && it->second >= len ? it->second : len;
      counted[static_cast<size_t>(i)] = 1;
    }
    if (e && e->Oper() == DECL_DD_ENTRY && QmkSlotFilled(e, DD_REDEFINES) && QmkSlotFilled(e, DD_LENGTH)) {
      const int64_t len = SlotValue(e, DD_LENGTH);
      QmkExpr* r = QmkRedefinesRoot(e);
      if (r && !IsUnknown(len)) {
        auto it = longestAfter.find(r);
        const int32_t v = static_cast<int32_t>(len);
        if (it == longestAfter.end() || v > it->second) longestAfter[r] = v;
      }
    }
  }
  int64_t base = 0;
  for (int i = 0; i < t; i++)
    if (counted[static_cast<size_t>(i)]) base = (base + spans[static_cast<size_t>(i)] + 7) & ~int64_t{7};
  *out += static_cast<int32_t>(base);
  return 0;
}

QmkExpr* QmkLastDataEntryIn(QmkExpr* node) {
  while (node && node->Oper() == DECL_DD) node = QmkSlot(node, DDH_ENTRY);
  if (!node) return nullptr;
  switch (node->Oper()) {
    case DECL_DD_ENTRY: return node;
    case DECL_DD_LIST:
      for (int i = node->ArgCount() - 1; i >= 0; i--)
        if (QmkExpr* r = QmkLastDataEntryIn(node->Args(i))) return r;
      return nullptr;
    default: return nullptr;
  }
}

QmkExpr* QmkFindPrecedingDataEntry(QmkExpr* entry) {
  QmkExpr* k = entry;
  for (;;) {
    QmkExpr* holder = k ? k->Parent() : nullptr;
    QmkExpr* list = holder ? holder->Parent() : nullptr;
    if (!list) return nullptr;
    if (QmkHasOnlyCondOrConstSubordinates(holder)) return k;
    for (int i = list->FindArg(holder) - 1; i >= 0; i--)
      if (QmkExpr* r = QmkLastDataEntryIn(list->Args(i))) return r;
    QmkExpr* up = list->Parent();
    if (!up || up->Oper() != DECL_DD) return nullptr;
    k = QmkSlot(up, DDH_ENTRY);
  }
}

QmkExpr* QmkFirstDataEntry(QmkExpr* list) {
  for (int i = 0; list && i < list->ArgCount(); i++)
    if (IsDataHolder(list->Args(i))) return list->Args(i);
  return nullptr;
}

int QmkHasNoDataSubordinates(QmkExpr* holder) {
  if (!QmkSlotFilled(holder, DDH_ARGS)) return 1;
  return QmkFirstDataEntry(QmkSlot(holder, DDH_ARGS)) ? 0 : 1;
}

int QmkHasOnlyCondOrConstSubordinates(QmkExpr* holder) {
  if (!QmkSlotFilled(holder, DDH_ARGS)) return 0;
  QmkExpr* subs = QmkSlot(holder, DDH_ARGS);
  for (int i = 0; i < subs->ArgCount(); i++) {
    QmkExpr* x = subs->Args(i);
    if (x && x->Oper() == DECL_DD && !IsCondOrConstEntry(QmkSlot(x, DDH_ENTRY))) return 0;
  }
  return 1;
}

int QmkHasRedefines(QmkExpr* node) {
  return IsDataHolder(node) && QmkSlotFilled(QmkSlot(node, DDH_ENTRY), DD_REDEFINES) ? 1 : 0;
}

QmkExpr* QmkRedefinesRoot(QmkExpr* entry) {
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return nullptr;
  std::vector<QmkExpr*> chain;
  while (QmkSlotFilled(entry, DD_REDEFINES)) {
    if (OnChain(chain, entry)) return nullptr;
    chain.push_back(entry);
    entry = QmkFindDefInGroup(entry, QmkSlot(QmkSlot(entry, DD_REDEFINES), DX_REDEFINES__REDEFINED), QMK_FIND_PLAIN);
    if (!entry) return nullptr;
  }
  return entry;
}

int QmkSameRedefinesRoot(QmkExpr* a, QmkExpr* b) { return QmkRedefinesRoot(a) == QmkRedefinesRoot(b) ? 1 : 0; }
