// The level-88 values of a signed item: each condition's values read and
// scaled to the item's PICTURE; a condition rewritten with the hexadecimal
// literals of the item's sign form and moved under the item's redefinition
// FSCX-<name>, the uses that qualify it by the item made to qualify it by
// FSCX-<name>.
//
// Changes the item's condition entries (their value lists, their place) and
// the qualifier words of the conditions' uses; keeps no record.
#include "kelvo/conversion_classes.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/expr_walk.h"

namespace kelvo_sign {

namespace {

// The value of a range bound: absent bounds give the fallback.
KelvoSignValueStatus BoundValue(QmkExpr* bound, const KelvoDigitScale& scale, int64_t fallback, int64_t* value) {
  if (!bound || bound->Oper() == NULL_NODE) {
    *value = fallback;
    return kSignValueOk;
  }
  return KelvoScaledSignValue(bound, scale, value);
}

}  // namespace

ConditionValues ReadConditionValues(QmkExpr* condEntry, const KelvoDigitScale& scale) {
  ConditionValues result;
  QmkExpr* value = QmkSlot(condEntry, DDCOND_VALUE);
  QmkExpr* ranges = QmkSlot(value, EX_COND_VALUE__RANGES);
  // A condition whose VALUE clause the parse could not read has none.
  if (!ranges || ranges->Oper() == NULL_NODE) {
    result.status = kConditionNoValue;
    result.literal = condEntry;
    return result;
  }
  struct Range {
    int64_t low;
    int64_t high;
  };
  std::vector<Range> bounds;
  // A literal that does not fit the picture outweighs one that is not
  // numeric: the first leaves the whole item unconverted.
  for (int i = 0; i < ranges->ArgCount(); i++) {
    QmkExpr* range = ranges->Args(i);
    if (!range || range->Oper() != EX_VALUE_RANGE) continue;
    QmkExpr* from = QmkSlot(range, EX_VALUE_RANGE__FROM);
    QmkExpr* to = QmkSlot(range, EX_VALUE_RANGE__TO);
    Range r{0, 0};
    const KelvoSignValueStatus low = BoundValue(from, scale, 0, &r.low);
    const KelvoSignValueStatus high = BoundValue(to, scale, r.low, &r.high);
    if (low == kSignValueDoesNotFit || high == kSignValueDoesNotFit) {
      result.status = kConditionDoesNotFit;
      result.literal = low == kSignValueDoesNotFit ? from : to;
      return result;
    }
    if ((low == kSignValueNotNumeric || high == kSignValueNotNumeric) && result.status == kConditionOk) {
      result.status = kConditionNotNumeric;
      result.literal = low == kSignValueNotNumeric ? from : to;
    }
    bounds.push_back(r);
  }
  if (result.status != kConditionOk) return result;
  // The values written: a range whose high bound is below its low one
  // writes none (and takes none off the others).
  int64_t count = 0;
  for (const Range& r : bounds) {
    if (r.high >= r.low) count += r.high - r.low + 1;
    if (count > kMaxConditionValues) {
      result.status = kConditionTooManyValues;
      return result;
    }
  }
  for (const Range& r : bounds)
    for (int64_t v = r.low; v <= r.high; v++) result.values.push_back(v);
  return result;
}

bool OnBytes(const ConditionValues& values, bool table) { return values.status == kConditionOk && !table; }

bool OnWorkItem(const ConditionValues& values, bool table) {
  return values.status == kConditionTooManyValues || values.status == kConditionDoesNotFit ||
         (values.status == kConditionOk && table);
}

VString ConditionName(QmkExpr* condEntry) {
  QmkExpr* name = QmkSlot(condEntry, DDCOND_NAME);
  return name && name->HasImage() ? name->Image() : VString("FILLER");
}

namespace {

// A reference that qualifies the moved condition by the item (A OF AMT) is
// made to qualify it by the redefinition that now holds it (A OF FSCX-AMT):
// the first qualifier that names the item's name is the item, the
// condition's nearest qualifier.
void RequalifyConditionUses(QmkExpr* conditionDef, QmkExpr* itemDef, QmkExpr* fscxDef) {
  QmkExpr* itemElement = itemDef->Link().node;
  for (QmkLinkList::Cell* c : conditionDef->Links()) {
    QmkExpr* use = c->node;
    QmkExpr* names = use && use->Oper() == NAMED_OBJ_USE ? QmkSlot(use, NAMED_OBJ_USE__NAMES) : nullptr;
    if (!names || names->Oper() != OF_IN_LIST) continue;
    for (int i = 1; i < names->ArgCount(); i++) {
      QmkExpr* word = names->Args(i);
      if (!word || word->Oper() != NAME_USE || word->Link().node != itemElement) continue;
      VString error;
      word->SetImage(fscxDef->Image(), error);
      ResetFromSrcWalker(use);
      break;
    }
  }
}

}  // namespace

int ConditionValueUpdater::ApplyTo(QmkExpr* def) {
  QmkExpr* condEntry = def ? def->Parent() : nullptr;
  if (!condEntry || condEntry->Oper() != DECL_COND_ENTRY) return 0;
  const ConditionValues values = ReadConditionValues(condEntry, scale_);
  if (values.status == kConditionNotNumeric) {
    KelvoWarning(values.literal, VFormat("Condition %s has a value that is not a number; it is left unconverted",
                                         ConditionName(condEntry).c_str()));
    return 0;
  }
  if (values.status == kConditionNoValue) {
    KelvoWarning(values.literal, VFormat("Condition %s has no VALUE clause; it is left unconverted",
                                         ConditionName(condEntry).c_str()));
    return 0;
  }
  // A condition of more values than are written out, or of a value that does
  // not fit, and those of a table are tested on the work item.
  if (!OnBytes(values, table_)) return 0;
  QmkExpr* list = new QmkExprOper(EX_VALUE_RANGE_LIST);
  for (int64_t v : values.values)
    list->AddArg(new QmkExprOper(EX_VALUE_RANGE, new QmkStrConst(CreateSignedNumberHexLiteral(v, signPosition_, length_)),
                                 new QmkNullExpr));
  ReplaceAndDestroyForever(condEntry->Args(DDCOND_VALUE)->Args(EX_COND_VALUE__RANGES), list);
  QmkExpr* condHolder = condEntry->Parent();
  ResetFromSrcWalker(condHolder);
  condHolder->DelThis();
  fscxHolder_->Args(DDH_ARGS)->AddArg(condHolder);
  RequalifyConditionUses(def, itemDef_, fscxHolder_->Args(DDH_ENTRY)->Args(DD_DATA_NAME));
  return 0;
}

}  // namespace kelvo_sign
