// The EBCDIC sign-value conversion, InsertEBCDICSignValuesConversionCode. A
// signed DISPLAY item whose sign is overpunched keeps the ICobol form in
// storage. Here the item's data is rewritten: its VALUE and its level-88
// conditions that can be written as bytes move to a redefinition
// FSCX-<name> PIC X(<length>) put in front of it, which the item then
// redefines (after a parameter or an item with a REDEFINES clause, which
// keep their place, redefining what the item redefines); then its
// statements, and those that name its other conditions, go to the
// statement conversion (statement_uses.cpp; sign_internal.h lists the
// files). An item left unconverted gets its bytes converted where they
// cross (crossings.cpp).
//
// Changes the item's entry and its data list, writes out the CORRESPONDING
// statements that name the item only through its groups and puts an
// INITIALIZE of the item after those of its groups, and through the
// statement conversion changes the statements that use the item. Its record
// is the items converted in the input file (per file).
#include <memory>
#include <string>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/corresponding.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/refused_text.h"

using namespace kelvo_sign;

namespace {

// The definitions converted so far in the input file: the FSCX- holder put
// in front of an item makes the walker meet the item's holder again.
class SignConvertedItemSet : public KelvoRecordBase {
public:
  Bag<QmkExpr*, kBagProgramSized> items;
  void Clear() override { items.Clear(); }
};
SignConvertedItemSet& KelvoSignConvertedItems() {
  static SignConvertedItemSet set;
  return set;
}

}  // namespace

int InsertEBCDICSignValuesConversionCode::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!KelvoEbcdicSignValues || node->Oper() != DECL_DD) return QMK_TRANS_NOT_APPLICABLE;
  SignedItem item;
  if (!IsSignedDisplayItem(node, &item)) return QMK_TRANS_NOT_APPLICABLE;
  const QmkSignForm form = ItemSignForm(item);
  if (form == QMK_SIGN_SEPARATE) return QMK_TRANS_NOT_APPLICABLE;
  Bag<QmkExpr*, kBagProgramSized>& converted = KelvoSignConvertedItems().items;
  if (converted.Contains(item.def)) return QMK_TRANS_NOT_APPLICABLE;
  converted.Register(item.def);
  const KelvoDigitScale scale = ItemDigitScale(item);
  // A LINKAGE item's storage is its caller's, an EXTERNAL one the run's: a
  // VALUE gives it nothing, and neither a USING parameter nor an EXTERNAL
  // item may redefine another entry. Its conditions go to FSCX-<name>
  // REDEFINES <name>, after the item and without a VALUE, and the item's
  // entry stays as written.
  const bool linkage = InStorageOfOthers(node);
  bool fscxStays = false;
  // The items that share its bytes keep one sign form with it: all stay
  // unconverted when one does, and the first that does says so for all.
  const SharedBytes* shared = SharedBytesOf(item);
  bool refused = form == QMK_SIGN_UNKNOWN;
  if (refused)
    WarnSignFormUnknown(item);
  else
    refused = RefuseItem(item, scale, linkage, &fscxStays, true);
  if (refused && shared && shared->decider == item.def) WarnSharedBytes(item, *shared);
  if (refused || (shared && shared->decider)) {
    // The item keeps the Fujitsu sign form: its bytes are converted where
    // they cross to storage in the ICobol form, those that it shares as the
    // bytes of the item that decided. Of an item whose sign form is not
    // known, or whose entry was not read whole, nothing can be converted.
    if (form == QMK_SIGN_UNKNOWN || (shared && shared->decider != item.def) || QmkRefusedConstructAt(item.entry) ||
        LayoutValue(item.entry, DD_LENGTH) <= 0)
      return QMK_TRANS_NOT_APPLICABLE;
    const ItemCrossings crossings = FindCrossings(item);
    if (crossings.Empty()) return QMK_TRANS_NOT_APPLICABLE;
    WillTransform(0);
    if (!apply) return 0;
    const VString name = item.def->Image();
    SignConversionUpdater(item.def, GetDataItemLengthSingle(item.def), item.picture, item.signPosition, name)
        .ConvertCrossings(crossings);
    return 0;
  }
  WillTransform(0);
  if (!apply) return 0;
  // The statements that name the item only through its groups get it named:
  // the CORRESPONDING statements are written out pair by pair, and an
  // INITIALIZE of a group is followed by an INITIALIZE of the item, which
  // its conversion below makes give the item its value in the ICobol form
  // (the group's INITIALIZE writes it in the Fujitsu form, or passes over
  // it once it redefines FSCX-<name>).
  KelvoWriteOutCorrespondingFor(item.def);
  KelvoInitializeAfterGroups(item.def);
  // An INITIALIZE ... REPLACING ALPHANUMERIC of a group holding the item
  // would replace the bytes of FSCX-<name>: they are a FILLER of it, which
  // INITIALIZE passes over (its conditions stay with FSCX-<name>).
  const bool fillerStorage = fscxStays && !linkage && KelvoStatementsReaching(item.def).fillerStorage;

  const VString name = item.def->Image();
  const int length = GetDataItemLengthSingle(item.def);
  const int level = static_cast<int>(PPQmkIntNumConst(item.entry->Args(DD_LEVEL))->IntValue());
  // A table's redefinition holds all its elements, each with the value.
  const bool table = QmkSlotFilled(item.entry, DD_OCCURS);
  const int fscxLength = table ? GetDataItemLength(item.def) : length;
  // Where the item keeps its place (a parameter, an item that redefines
  // another), FSCX-<name> follows it and redefines what it redefines (the
  // parameter itself); else it stands in front of the item, which then
  // redefines it.
  QmkExpr* redefined = GetRedefinedDef(item.def);
  const bool after = linkage || redefined;

  QmkExpr* fscx = CreateDataItemDecl(
      level, VString("FSCX-") + name,
      CreatePictureClause(VString("X(") + VDecimal(fscxLength) + VString(")")),
      nullptr, CreateDataDeclList());
  if (after)
    InsertAfter(node, fscx);
  else
    InsertBefore(node, fscx);
  QmkExpr* fscxEntry = fscx->Args(DDH_ENTRY);

  // The values of the item's conditions as written, for the copies that
  // the work items test (the item's own are rewritten here); the conditions
  // that only the work items test.
  std::vector<NodePair> conditionValues;
  std::vector<QmkExpr*> workConditions;
  QmkExpr* items = QmkFilledSlot(node, DDH_ARGS);
  for (int i = 0; items && i < items->ArgCount(); i++) {
    QmkExpr* condEntry = QmkSlot(items->Args(i), DDH_ENTRY);
    QmkExpr* condName = QmkSlot(condEntry, DDCOND_NAME);
    if (condEntry && condEntry->Oper() == DECL_COND_ENTRY && condName && condName->Oper() == NAMED_OBJ_DEF &&
        QmkSlotFilled(condEntry, DDCOND_VALUE)) {
      conditionValues.emplace_back(condName, condEntry->Args(DDCOND_VALUE)->Clone());
      if (OnWorkItem(ReadConditionValues(condEntry, scale), table)) workConditions.push_back(condName);
    }
  }

  ConditionValueUpdater conditions(item.def, fscx, length, item.signPosition, scale, table);
  IterateSubordinateDataItemsWithUpdate(item.def, conditions);
  // A subordinate list emptied of its conditions would print as an empty line.
  QmkExpr* subordinates = QmkSlot(node, DDH_ARGS);
  if (subordinates && subordinates->Oper() == DECL_DD_LIST && subordinates->ArgCount() == 0)
    DelAndDestroy(subordinates);

  if (!linkage && QmkSlotFilled(item.entry, DD_VALUE)) {
    QmkExpr* value = item.entry->Args(DD_VALUE);
    bool negative = false;
    std::string digits;
    if (KelvoStoredSignDigits(QmkSlot(value, DX_VALUE__LITERAL), scale, &negative, &digits) ==
        kSignValueNotNumeric) {
      // Characters, whose bytes are those of either sign form, stay as
      // written.
      fscxEntry->SetArg(DD_VALUE, ResetFromSrcWalker(item.entry->DelArg(DD_VALUE)));
    } else {
      DelAndDestroy(value);
      QmkExpr* hex = new QmkStrConst(CreateSignedDigitsHexLiteral(negative, digits, item.signPosition, length));
      fscxEntry->SetArg(DD_VALUE, new QmkExprOper(DX_VALUE, table ? new QmkExprOper(FIG_ALL, hex) : hex));
    }
  }

  if (fscx->Args(DDH_ARGS)->ArgCount() == 0 && !QmkSlotFilled(fscxEntry, DD_VALUE)) {
    DelAndDestroy(fscx);
    fscxEntry = nullptr;
  } else if (after) {
    if (fscx->Args(DDH_ARGS)->ArgCount() == 0) DelAndDestroy(fscx->Args(DDH_ARGS));
    fscxEntry->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(redefined ? redefined : item.def)));
  } else {
    // An empty subordinate list would print as an empty line.
    if (fscx->Args(DDH_ARGS)->ArgCount() == 0) DelAndDestroy(fscx->Args(DDH_ARGS));
    RedefineOriginalInstead(item.def, fscxEntry->Args(DD_DATA_NAME));
    item.entry->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(fscxEntry->Args(DD_DATA_NAME))));
    if (!QmkSlotFilled(fscxEntry, DD_VALUE))
      fscxEntry->SetArg(DD_VALUE,
                        new QmkExprOper(DX_VALUE, new QmkExprOper(FIG_ALL, new QmkStrConst(VString("X\"00\"")))));
    if (fillerStorage) {
      QmkExpr* filler = CreateFillerItem(level + 1, fscxLength);
      QmkExpr* fillerEntry = filler->Args(DDH_ENTRY);
      fillerEntry->SetArg(DD_VALUE, fscxEntry->DelArg(DD_VALUE));
      DelAndDestroy(fscxEntry->Args(DD_PICTURE));
      if (!QmkSlotFilled(fscx, DDH_ARGS)) fscx->SetArg(DDH_ARGS, CreateDataDeclList());
      fscx->Args(DDH_ARGS)->AddArg(filler);
    }
  }
  // A GLOBAL item's redefinition is GLOBAL too: the contained programs that
  // use the item see its storage and its conditions.
  if (fscxEntry && QmkSlotFilled(item.entry, DD_GLOBAL)) fscxEntry->SetArg(DD_GLOBAL, new QmkExprOper(DX_GLOBAL));

  auto statements = std::make_unique<SignConversionUpdater>(item.def, length, item.picture, item.signPosition, name);
  statements->KeepConditionValues(std::move(conditionValues));
  statements->TestOnWorkItems(std::move(workConditions));
  statements->WriteOutSearches();
  statements->WriteOutStatements();
  for (QmkExpr* def : statements->ItemAndTestedConditions()) IterateUsesWithUpdate(def, *statements);
  statements->Finish();
  return 0;
}

