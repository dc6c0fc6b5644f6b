// The data layout pass: records, groups, tables, REDEFINES, RENAMES and the
// three offsets.
#include "qmk/parser/layout.h"

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/parser/layout_internal.h"
#include "qmk/parser/parser_options.h"

using namespace qmk_layout;

QmkLayoutState QmkLayout;

void qmk_layout::AddError(const QmkExpr* entry, const VString& text) {
  if (!QmkLayout.messages) return;
  const QmkTxtPosn at = QmkSrcPosnBegWalker(entry);
  const QmkToken* last = QmkLayout.messages->LastToken();
  if (last && last->kind == MSG_ERR && last->range.begin == at && last->text == text) return;
  QmkAddMessage(*QmkLayout.messages, MSG_ERR, at, text);
}

void qmk_layout::Advance(const QmkExpr* entry, int64_t length) {
  if (IsUnknown(QmkLayout.position)) return;
  if (IsUnknown(length)) {
    QmkLayout.position = QMK_LAYOUT_UNKNOWN;
    return;
  }
  QmkLayout.position += length;
  if (QmkLayout.position <= kQmkMaxDataLength) return;
  AddError(entry, VFormat("Record longer than %lld bytes, the longest data item: this item ends at byte %lld",
                          static_cast<long long>(kQmkMaxDataLength), static_cast<long long>(QmkLayout.position)));
  QmkLayout.position = QMK_LAYOUT_UNKNOWN;
}

QmkStorageModel QmkStorageModelFromParser(const QmkParser& parser) {
  return QmkStorageModel{parser.storageMode,     parser.numSignTrailSep, parser.pointerSize,
                         parser.procPointerSize, parser.indexSize,       parser.unfoldFlexArrays};
}

namespace {

int64_t RoundUp8(int64_t n) { return (n + 7) & ~int64_t{7}; }

// The bounds of a table, read from its OCCURS clause.
struct TableBounds {
  bool isTable = false;
  bool depending = false;
  int64_t lower = 1;
  int64_t upper = 1;
};

int64_t BoundValue(QmkExpr* expr, const QmkExpr* entry, const char* message) {
  QmkExpr* value = QmkCalcValueExpr(expr);
  if (!value) {
    AddError(entry, message);
    return 1;
  }
  int64_t v = value->IntValue();
  delete value;
  return v;
}

TableBounds ReadBounds(QmkExpr* entry) {
  TableBounds b;
  if (!QmkSlotFilled(entry, DD_OCCURS)) return b;
  QmkExpr* occurs = QmkSlot(entry, DD_OCCURS);
  b.isTable = true;
  b.depending = QmkSlotFilled(occurs, DX_OCCURS__DEPENDING);
  QmkExpr* times = QmkSlot(occurs, DX_OCCURS__TIMES);
  if (!times || times->Oper() == NULL_NODE) return b;
  if (QmkSlotFilled(times, INT_RANGE_TO)) {
    b.lower = BoundValue(QmkSlot(times, INT_RANGE_FROM), entry, "Cannot compute lower bound for array");
    b.upper = BoundValue(QmkSlot(times, INT_RANGE_TO), entry, "Cannot compute upper bound for array");
  } else {
    b.upper = BoundValue(QmkSlot(times, INT_RANGE_FROM), entry, "Cannot compute upper bound for array");
  }
  return b;
}

// The length of all elements of a table, or unknown. A table OCCURS m TO n
// is laid out for its maximum, n elements. A count or a total past the
// longest data item is an error at the OCCURS clause, and the length is
// unknown; below it the product is taken in signed 32-bit arithmetic and
// widened (a negative count wraps).
int64_t TableTotal(QmkExpr* entry, const TableBounds& b, int64_t elementLength, const QmkStorageModel* model) {
  if ((b.depending && !model->unfold_flex_arrays) || IsUnknown(elementLength)) return QMK_LAYOUT_UNKNOWN;
  QmkExpr* occurs = QmkSlot(entry, DD_OCCURS);
  const long long limit = kQmkMaxDataLength;
  if (b.upper > limit) {
    AddError(occurs, VFormat("OCCURS %lld TIMES is more than the %lld elements of the longest table",
                             static_cast<long long>(b.upper), limit));
    return QMK_LAYOUT_UNKNOWN;
  }
  if (b.upper > 0 && elementLength > limit / b.upper) {
    AddError(occurs, VFormat("OCCURS %lld TIMES of %lld bytes makes %lld bytes, more than %lld, the longest data item",
                             static_cast<long long>(b.upper), static_cast<long long>(elementLength),
                             static_cast<long long>(b.upper * elementLength), limit));
    return QMK_LAYOUT_UNKNOWN;
  }
  const uint32_t product = static_cast<uint32_t>(b.upper) * static_cast<uint32_t>(elementLength);
  return static_cast<int32_t>(product);
}

// Stores the total of a laid-out table and moves the position, which stands
// after the first element, past the remaining ones.
void FinishTable(QmkExpr* entry, int64_t elementLength, int64_t total) {
  if (IsUnknown(total)) QmkLayout.position = QMK_LAYOUT_UNKNOWN;
  SetSlotValue(entry, DD_LENGTH, total);
  if (!IsUnknown(elementLength)) Advance(entry, total - elementLength);
}

// The subordinates of a group after its first data entry F: each is placed at
// the end of the one before it, except that a REDEFINES entry is placed over
// the item it redefines and pushes only the following items behind its own
// end. The group ends at the position, not at that end.
void SiblingLoop(QmkExpr* subs, int first, const QmkStorageModel* model) {
  int64_t end = QmkLayout.position;
  for (int i = first + 1; i < subs->ArgCount(); i++) {
    QmkExpr* x = subs->Args(i);
    if (!x || x->Oper() != DECL_DD) continue;
    const bool red = QmkHasRedefines(x);
    if (!red) QmkLayout.position = end;
    QmkCalcDataOffsets(x, model);
    if (red) {
      QmkExpr* e = QmkSlot(x, DDH_ENTRY);
      const int64_t len = SlotValue(e, DD_LENGTH);
      const int64_t off = SlotValue(e, DD_OFFSET_01);
      if (IsUnknown(len) || IsUnknown(off))
        end = QMK_LAYOUT_UNKNOWN;
      else if (off + len > end)
        end = off + len;
    } else {
      end = QmkLayout.position;
    }
  }
}

void ElementaryPath(QmkExpr* holder, QmkExpr* entry, const TableBounds& b, const QmkStorageModel* model) {
  QmkCalcDataOffsets(entry, model);
  if (b.isTable) {
    // The second call pads the position after the first element up to the
    // item's boundary.
    const int64_t element = QmkCalcElementaryLength(entry, model);
    FinishTable(entry, element, TableTotal(entry, b, element, model));
    SetSlotValue(QmkSlot(entry, DD_OCCURS), DX_OCCURS__ELT_LENGTH, element);
  }
  QmkExpr* subs = QmkSlot(holder, DDH_ARGS);
  for (int i = 0; subs && i < subs->ArgCount(); i++) {
    QmkExpr* x = subs->Args(i);
    if (x && x->Oper() == DECL_DD) QmkCalcDataOffsets(x, model);
  }
}

// The groups being laid out, one inside the other. A local offset is that
// of an entry against the first entry of its own subordinate list; the walk
// of the outermost group sets it for every entry below, the entries of the
// groups inside included, once all of them are laid out: those groups need
// no walk of their own.
int gGroupDepth = 0;

void GroupPath(QmkExpr* entry, QmkExpr* subs, const TableBounds& b, const QmkStorageModel* model) {
  struct Nested {
    Nested() { gGroupDepth++; }
    ~Nested() { gGroupDepth--; }
  } nested;
  QmkExpr* firstHolder = QmkFirstDataEntry(subs);
  const int k = subs->FindArg(firstHolder);
  QmkExpr* firstEntry = QmkSlot(firstHolder, DDH_ENTRY);
  entry->SetArg(DD_CATEGORY, new QmkExprOper(DCAT_GROUP));
  if (b.isTable) {
    QmkCalcDataOffsets(firstHolder, model);
    const int64_t first = SlotValue(firstEntry, DD_OFFSET_01);
    SetSlotValue(entry, DD_OFFSET_01, first);
    SiblingLoop(subs, k, model);
    // Pads the position after the first element up to the boundary of the
    // first subordinate (and, like every call, sets that entry's category).
    int64_t element = QmkCalcElementaryLength(firstEntry, model);
    if (IsUnknown(first) || IsUnknown(QmkLayout.position)) {
      SetSlotValue(entry, DD_LENGTH, QMK_LAYOUT_UNKNOWN);
    } else {
      element = QmkLayout.position - first;
      FinishTable(entry, element, TableTotal(entry, b, element, model));
    }
    SetSlotValue(QmkSlot(entry, DD_OCCURS), DX_OCCURS__ELT_LENGTH, element);
  } else {
    const int64_t start = QmkLayout.position;
    if (IsUnknown(start)) QmkLayout.position = 0;
    const int64_t offset = QmkLayout.position;
    SetSlotValue(entry, DD_OFFSET_01, offset);
    QmkCalcDataOffsets(firstHolder, model);
    SiblingLoop(subs, k, model);
    SetSlotValue(entry, DD_LENGTH, IsUnknown(QmkLayout.position) ? QMK_LAYOUT_UNKNOWN : QmkLayout.position - offset);
    if (IsUnknown(start)) {
      QmkLayout.position = QMK_LAYOUT_UNKNOWN;
      SetSlotValue(entry, DD_OFFSET_01, QMK_LAYOUT_UNKNOWN);
    }
  }
  // Level-88 and level-78 entries written before the first subordinate item.
  for (int i = 0; i < k; i++) {
    QmkExpr* x = subs->Args(i);
    if (x && x->Oper() == DECL_DD) QmkCalcDataOffsets(x, model);
  }
  if (QmkLayout.setLocalOffsets && gGroupDepth == 1) WalkTheTree(subs, nullptr, QmkSetLocalOffsetWalker);
}

// A record and the records that redefine it share one base and the span of
// the longest of them; each span is a multiple of 8.
void RecordStep(QmkExpr* holder, QmkExpr* entry) {
  const int64_t len = SlotValue(entry, DD_LENGTH);
  const int64_t aligned = RoundUp8(len);
  if (!QmkHasRedefines(holder)) {
    if (IsUnknown(QmkLayout.recordBase) || IsUnknown(QmkLayout.recordSpan))
      QmkLayout.recordBase = QMK_LAYOUT_UNKNOWN;
    else
      QmkLayout.recordBase += QmkLayout.recordSpan;
    QmkLayout.recordBase = QmkRecordGlobalBase(holder, QmkLayout.recordBase);
    WalkTheTree(holder, nullptr, QmkSetGlobalOffsetWalker);
    QmkLayout.recordSpan = IsUnknown(len) ? QMK_LAYOUT_UNKNOWN : aligned;
  } else {
    if (!IsUnknown(len) && !IsUnknown(QmkLayout.recordSpan) && aligned > QmkLayout.recordSpan)
      QmkLayout.recordSpan = aligned;
    QmkLayout.recordBase = QmkRecordGlobalBase(holder, QmkLayout.recordBase);
    WalkTheTree(holder, nullptr, QmkSetGlobalOffsetWalker);
  }
}

int HolderLayout(QmkExpr* holder, const QmkStorageModel* model) {
  QmkExpr* entry = QmkSlot(holder, DDH_ENTRY);
  if (!entry) return 0;
  const int64_t level = LevelOf(entry);
  if (entry->Oper() == DECL_CONST_ENTRY) {
    if (QmkLayout.computeConstants && !QmkSlotFilled(entry, DDCONST_VALUE_COMPD)) {
      bool nonInteger = false;
      QmkExpr* value = QmkCalcValueExpr(entry, &nonInteger);
      if (nonInteger) {
        const QmkExpr* name = QmkSlot(entry, DDCONST_NAME);
        AddError(entry, VFormat("Constant %s has no value: an operand of its arithmetic expression is not an integer",
                                name && name->HasImage() ? name->Image().c_str() : ""));
      }
      if (value) {
        // A computed value has no source text: a value copied from the
        // constant's literal leaves the literal's tokens where they are.
        QmkTokenList copied;
        QmkGatherTokensWalker(value, copied);
        entry->SetArg(DDCONST_VALUE_COMPD, value);
      }
    }
    return 0;
  }
  // Condition entries, and anything else that is not an ordinary entry.
  if (entry->Oper() != DECL_DD_ENTRY || level == 78 || level == 88) return 0;

  EnsureIntSlot(entry, DD_OFFSET_01);
  EnsureIntSlot(entry, DD_LENGTH);
  if (QmkLayout.setLocalOffsets) EnsureIntSlot(entry, DD_OFFSET_LOCAL);
  const TableBounds bounds = ReadBounds(entry);
  if (level == 66) return QmkCalcRenames(entry);
  if (level == 1 || level == 77) QmkLayout.position = 0;

  bool saved = false;
  int64_t savedPosition = 0;
  if (QmkSlotFilled(entry, DD_REDEFINES)) {
    QmkExpr* target =
        QmkFindDefInGroup(entry, QmkSlot(QmkSlot(entry, DD_REDEFINES), DX_REDEFINES__REDEFINED), QMK_FIND_PLAIN);
    if (!target) {
      AddError(entry, "No Argument for REDEFINES found in current context");
    } else {
      saved = true;
      savedPosition = QmkLayout.position;
      QmkLayout.position = static_cast<int32_t>(SlotValue(target, DD_OFFSET_01));
    }
  }
  if (QmkHasNoDataSubordinates(holder))
    ElementaryPath(holder, entry, bounds, model);
  else
    GroupPath(entry, QmkSlot(holder, DDH_ARGS), bounds, model);
  if (saved) QmkLayout.position = savedPosition;
  if (QmkLayout.setGlobalOffsets && (level == 1 || level == 77)) RecordStep(holder, entry);
  return 0;
}

// The entries of a section or file description, laid out with the model of
// the run but for the separate-sign default, which is that of the program
// holding them (its own NUMERIC SIGN clause or its container's).
int SectionEntries(QmkExpr* section, QmkExpr* entries) {
  QmkLayout.recordBase = 0;
  QmkLayout.recordSpan = 0;
  QmkStorageModel model = QmkLayout.model;
  if (!model.sign_trail_sep) model.sign_trail_sep = QmkProgramSignForm(section) == QMK_SIGN_SEPARATE;
  return QmkCalcDataOffsets(entries, &model);
}

}  // namespace

int QmkComputeLengthsAndOffsets(QmkExpr* root, QmkTokenList* messages, int setLocalOffsets, int setGlobalOffsets,
                                int computeConstants, const QmkStorageModel* model) {
  QmkPicValueExprHook = QmkCalcValueExpr;
  if (model) QmkLayout.model = *model;
  QmkLayout.messages = messages;
  QmkLayout.setLocalOffsets = setLocalOffsets;
  QmkLayout.setGlobalOffsets = setGlobalOffsets;
  QmkLayout.computeConstants = computeConstants;
  WalkTheTree(root, nullptr, QmkCalcOffsetsInProgram);
  return 0;
}

// Neither walk needs to look inside a data division (for programs) or a
// section (for further sections), nor into a symbol table: skipping them
// changes nothing but the time taken. Nor do they need the identification,
// environment and procedure divisions: the parser places programs only in
// the lists of contained programs, and the sections and file descriptions
// only in a data division. Those three are skipped unless the walks are
// traced, so that the trace shows the same nodes.
namespace {

int NonDataDivisionCode() { return QmkWalkerTrace ? QMK_WALK_CONTINUE : QMK_WALK_SKIP; }

}  // namespace

int QmkCalcOffsetsInProgram(QmkExpr* node, void* context) {
  switch (node->Oper()) {
    case COBOL_PROGRAM: WalkTheTree(node, context, QmkCalcOffsetsInSection); return QMK_WALK_CONTINUE;
    case DIVISION_DATA:
    case SYMBOL_TABLE_ELT_LIST: return QMK_WALK_SKIP;
    case DIVISION_IDENTIFICATION:
    case DIVISION_ENVIRONMENT:
    case DIVISION_PROCEDURE: return NonDataDivisionCode();
    default: return QMK_WALK_CONTINUE;
  }
}

int QmkCalcOffsetsInSection(QmkExpr* node, void* /*context*/) {
  switch (node->Oper()) {
    case SECTION_WORKING_STORAGE:
    case SECTION_LOCAL_STORAGE:
    case SECTION_LINKAGE: SectionEntries(node, QmkSlot(node, 0)); return QMK_WALK_SKIP;
    case DECL_FD: SectionEntries(node, QmkSlot(node, FDH_ARGS)); return QMK_WALK_SKIP;
    case SYMBOL_TABLE_ELT_LIST: return QMK_WALK_SKIP;
    case DIVISION_IDENTIFICATION:
    case DIVISION_ENVIRONMENT:
    case DIVISION_PROCEDURE: return NonDataDivisionCode();
    default: return QMK_WALK_CONTINUE;
  }
}

int QmkCalcDataOffsets(QmkExpr* node, const QmkStorageModel* model) {
  if (!node) return 0;
  switch (node->Oper()) {
    case DECL_DD_LIST:
      for (int i = 0; i < node->ArgCount(); i++) QmkCalcDataOffsets(node->Args(i), model);
      return 0;
    case DECL_DD: return HolderLayout(node, model);
    case DECL_DD_ENTRY: {
      const int64_t length = QmkCalcElementaryLength(node, model);
      SetSlotValue(node, DD_LENGTH, length);
      SetSlotValue(node, DD_OFFSET_01, QmkLayout.position);
      Advance(node, length);
      return 0;
    }
    default: return 0;
  }
}

int QmkCalcRenames(QmkExpr* entry) {
  QmkExpr* range = QmkSlot(QmkSlot(entry, DD_RENAMES), DX_RENAMES__RENAMED);
  QmkExpr* from = QmkSlot(range, EX_RENAMES_THRU__FROM);
  if (QmkSlotFilled(range, EX_RENAMES_THRU__TO)) {
    QmkExpr* a = QmkFindDefInGroup(entry, from, QMK_FIND_RECURSIVE);
    QmkExpr* b = QmkFindDefInGroup(entry, QmkSlot(range, EX_RENAMES_THRU__TO), QMK_FIND_RECURSIVE);
    if (a && b) {
      const int64_t aOff = SlotValue(a, DD_OFFSET_01);
      const int64_t bOff = SlotValue(b, DD_OFFSET_01);
      const int64_t bLen = SlotValue(b, DD_LENGTH);
      SetSlotValue(entry, DD_OFFSET_01, aOff);
      SetSlotValue(entry, DD_LENGTH,
                   IsUnknown(aOff) || IsUnknown(bOff) || IsUnknown(bLen) ? QMK_LAYOUT_UNKNOWN : bOff + bLen - aOff);
      return 0;
    }
    SetSlotValue(entry, DD_OFFSET_01, QmkLayout.position);
    SetSlotValue(entry, DD_LENGTH, 0);
    AddError(entry, "Arguments of RENAMES THROUGH not found");
    return 0;
  }
  QmkExpr* a = QmkFindDefInGroup(entry, from, QMK_FIND_RECURSIVE);
  if (a) {
    SetSlotValue(entry, DD_OFFSET_01, SlotValue(a, DD_OFFSET_01));
    SetSlotValue(entry, DD_LENGTH, SlotValue(a, DD_LENGTH));
  } else {
    SetSlotValue(entry, DD_OFFSET_01, QmkLayout.position);
    SetSlotValue(entry, DD_LENGTH, 0);
    AddError(entry, "Argument of RENAMES not found");
  }
  return 0;
}

int QmkSetLocalOffsetWalker(QmkExpr* node, void* /*context*/) {
  switch (node->Oper()) {
    case DECL_CONST_ENTRY:
    case DECL_COND_ENTRY: return QMK_WALK_SKIP;
    case DECL_DD_ENTRY: {
      // A level-66 entry keeps its local offset 0.
      if (LevelOf(node) == 66) return QMK_WALK_SKIP;
      QmkExpr* holder = node->Parent();
      QmkExpr* first = QmkSlot(QmkFirstDataEntry(holder ? holder->Parent() : nullptr), DDH_ENTRY);
      const int64_t own = SlotValue(node, DD_OFFSET_01);
      const int64_t base = SlotValue(first, DD_OFFSET_01);
      SetSlotValue(node, DD_OFFSET_LOCAL, IsUnknown(own) || IsUnknown(base) ? QMK_LAYOUT_UNKNOWN : own - base);
      return QMK_WALK_SKIP;
    }
    default: return QMK_WALK_CONTINUE;
  }
}

int QmkSetGlobalOffsetWalker(QmkExpr* node, void* /*context*/) {
  if (node->Oper() == DECL_DD_ENTRY && LevelOf(node) != 66) {
    const int64_t offset = SlotValue(node, DD_OFFSET_01);
    // An offset in a section that passes the longest data item is unknown:
    // its readers take it as a 32-bit number.
    const bool known = !IsUnknown(offset) && !IsUnknown(QmkLayout.recordBase) &&
                       QmkLayout.recordBase + offset <= kQmkMaxDataLength;
    SetSlotValue(node, DD_OFFSET_GLOBAL, known ? QmkLayout.recordBase + offset : QMK_LAYOUT_UNKNOWN);
  }
  return QMK_WALK_CONTINUE;
}

int64_t QmkRecordGlobalBase(QmkExpr* node, int64_t base) {
  QmkExpr* n = node ? node->Parent() : nullptr;
  while (n && (n->Oper() == DECL_DD_ENTRY || n->Oper() == DECL_DD_LIST || n->Oper() == DECL_DD)) n = n->Parent();
  return n && (n->Oper() == SECTION_WORKING_STORAGE || n->Oper() == SECTION_LOCAL_STORAGE) ? base : 0;
}
