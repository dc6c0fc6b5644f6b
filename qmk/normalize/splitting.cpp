// Statements that carry a list of similar items become one statement per item.

#include "qmk/expr_util.h"
#include "qmk/normalize/normalize.h"

// ---------------------------------------------------------------------------
// SplitStatementsWithItemList

SplitStatementsWithItemList::SplitStatementsWithItemList(const VString& instName_, const VString& description_,
                                                         int splitOper_, int itemListSlot_)
    : QmkGenericTransform(instName_, description_), splitOper(splitOper_), itemListSlot(itemListSlot_) {}

int SplitStatementsWithItemList::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != splitOper) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // A single item gives one copy, printed from its templates from then on.
  SplitStatementWithItemListToListOfStatements(node, itemListSlot);
  return 0;
}

// ---------------------------------------------------------------------------
// SplitMultiitemDisplayStatements

namespace {

// An item with screen phrases, or one that shows an entry of the SCREEN
// SECTION.
bool IsScreenDisplayItem(QmkExpr* item) {
  if (!item) return false;
  if (item->Oper() == DISPLAY_SCREEN_ITEM) return true;
  if (item->Oper() != DISPLAY_ANSI_ITEM) return false;
  QmkExpr* shown = item->Args(IX_DSPL_ANSI_DATA_NAME);
  if (!shown || shown->Oper() != NAMED_OBJ_USE) return false;
  return FindAncestor(shown->Link().node, QmkOperPred(SECTION_SCREEN)) != nullptr;
}

}  // namespace

int SplitMultiitemDisplayStatements::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STMT_DISPLAY) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* items = node->Args(DISPLAY_ITEMS);
  if (!items || items->ArgCount() < 2) return QMK_TRANS_NOT_APPLICABLE;
  bool screen = false;
  for (int i = 0; i < items->ArgCount() && !screen; i++) screen = IsScreenDisplayItem(items->Args(i));
  if (!screen) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  SplitStatementWithItemListToListOfStatements(node, DISPLAY_ITEMS);
  return 0;
}

const QmkOperSet* SplitStatementsWithItemList::Triggers() const {
  // One set per operation, made on first use; operations out of range match
  // nothing and are offered every node.
  static QmkOperSet sets[QMK_OPER_COUNT];
  static bool made[QMK_OPER_COUNT] = {};
  if (splitOper < 0 || splitOper >= QMK_OPER_COUNT) return nullptr;
  if (!made[splitOper]) {
    sets[splitOper].Add(splitOper);
    made[splitOper] = true;
  }
  return &sets[splitOper];
}
