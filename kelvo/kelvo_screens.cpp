// Compressed screen descriptions recognised, and screen description entries
// built from data items, with the rewrites of the items' uses.
#include <cstring>
#include <string>

#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/symtab.h"

namespace {

// The data description entry of a data-name definition or FILLER node.
QmkExpr* DataEntryOf(QmkExpr* def) {
  if (!def || (def->Oper() != NAMED_OBJ_DEF && def->Oper() != EX_FILLER)) return nullptr;
  QmkExpr* entry = def->Parent();
  return entry && entry->Oper() == DECL_DD_ENTRY ? entry : nullptr;
}

// The level of an entry, which must be an integer constant.
int LevelOf(QmkExpr* entry) {
  QmkIntNumConst* level = PPQmkIntNumConst(QmkFilledSlot(entry, DD_LEVEL));
  QmkCheck(level != nullptr, "Error in: PPQmkIntNumConst");
  return static_cast<int>(level->IntValue());
}

int IsNameOrFiller(QmkExpr* node) { return node->Oper() == NAMED_OBJ_DEF || node->Oper() == EX_FILLER; }

// The data-name or FILLER of a data description in a group's list, or null,
// found as IterateSubordinateDataItemsWithUpdate finds it.
QmkExpr* SubordinateName(QmkExpr* item) {
  const int op = item->Oper();
  if (op != DECL_DD && op != DECL_FD && op != DECL_SCRD) return nullptr;
  return FindDescendant(QmkSlot(item, 0), QmkFnPred(IsNameOrFiller));
}

// Counts the elementary items of a group in order, entering its subordinate
// groups, and keeps whether the first three are control-code items. The
// answer is known once one of the first three is no such item or three are
// counted: CountSubordinates stops there and answers true.
struct CompressedScreenCounter {
  int flag = 1;
  int count = 0;
  bool Decided() const { return !flag || count >= 3; }
  bool CountSubordinates(QmkExpr* def) {
    QmkExpr* entry = def ? def->Parent() : nullptr;
    QmkExpr* list = QmkFilledSlot(entry ? entry->Parent() : nullptr, 1);
    if (!list) return false;
    QmkCheck(QmkOperIsList(list->Oper()), "Error in: IterateSubordinateDataItemsWithUpdate");
    for (int i = 0; i < list->ArgCount(); i++) {
      QmkExpr* item = list->ArgInRange(i);
      QmkExpr* name = item ? SubordinateName(item) : nullptr;
      QmkExpr* itemEntry = DataEntryOf(name);
      if (!itemEntry) continue;
      if (HasSubordinateMatching(itemEntry->Parent())) {
        if (CountSubordinates(name)) return true;
        continue;
      }
      flag = flag && IsCompItemWithValue(name);
      count++;
      if (Decided()) return true;
    }
    return false;
  }
};

// A node with a DISPLAY statement at or above it.
class InDisplayPred : public QmkExprPred {
public:
  int operator()(QmkExpr* node) const override { return FindAncestor(node, QmkOperPred(STMT_DISPLAY)) != nullptr; }
};

// A nonnumeric literal of one quoted text: delimited by quotes or
// apostrophes, with neither inside (no doubled delimiter), so that its text
// can be quoted again as it is.
bool IsPlainQuotedText(QmkExpr* literal) {
  if (!literal || literal->Oper() != STR_CONST) return false;
  const VString& image = literal->Image();
  if (image.length < 2 || (image.text[0] != '"' && image.text[0] != '\'') || image.text[image.length - 1] != image.text[0])
    return false;
  for (unsigned i = 1; i + 1 < image.length; i++)
    if (image.text[i] == '"' || image.text[i] == image.text[0]) return false;
  return true;
}

// The characters that ZERO, ALL ZERO, ALL SPACE and ALL with one quoted text
// fill an item of the length with (ALL "*" in PIC X(10): ten asterisks); an
// empty text for any other value.
VString FigurativeText(QmkExpr* literal, int length) {
  QmkExpr* all = literal->Oper() == FIG_ALL ? QmkFilledSlot(literal, 0) : nullptr;
  std::string pattern;
  if (literal->Oper() == FIG_ZERO || (all && all->Oper() == FIG_ZERO))
    pattern = "0";
  else if (all && all->Oper() == FIG_SPACE)
    pattern = " ";
  else if (all && IsPlainQuotedText(all))
    pattern = StripQuotes(all->Image()).c_str();
  std::string text;
  while (!pattern.empty() && text.size() < static_cast<size_t>(length)) text += pattern;
  if (text.size() > static_cast<size_t>(length)) text.resize(static_cast<size_t>(length));
  return VString(text.c_str());
}

// The three rewrites of the uses of an item that became a named screen entry.
class RemoveDisplayAdvancing : public QmkExprUpdater {
public:
  int ApplyTo(QmkExpr* use) override {
    if (QmkExpr* item = FindAncestor(use, QmkOperPred(DISPLAY_ANSI_ITEM)))
      DelAndDestroy(QmkFilledSlot(item, IX_DSPL_ANSI_NO_ADVANCING));
    if (QmkExpr* item = FindAncestor(use, QmkOperPred(DISPLAY_SCREEN_ITEM)))
      DelAndDestroy(QmkFilledSlot(item, IX_DSPL_NO_ADVANCING));
    return 0;
  }
};

class IncrementScreenPositions : public QmkExprUpdater {
public:
  int ApplyTo(QmkExpr* use) override {
    QmkExpr* item = FindAncestor(use, QmkOperPred(ACCEPT_SCREEN_ITEM));
    if (!item) item = FindAncestor(use, QmkOperPred(DISPLAY_SCREEN_ITEM));
    if (!item) return 0;
    if (QmkExpr* line = FindDescendant(item, QmkOperPred(DSPL_LINE_NUMBER)))
      IncrementScreenPosition(QmkFilledSlot(line, DSPL_LINE_NUMBER__VALUE), GetFscLine);
    if (QmkExpr* column = FindDescendant(item, QmkOperPred(DSPL_COLUMN_NUMBER)))
      IncrementScreenPosition(QmkFilledSlot(column, DSPL_COLUMN_NUMBER__VALUE), GetFscColumn);
    return 0;
  }
};

class ReplaceUseByScreenName : public QmkExprUpdater {
public:
  explicit ReplaceUseByScreenName(QmkExpr* screenDef) : screenDef_(screenDef) {}
  int ApplyTo(QmkExpr* use) override {
    ReplaceAndDestroyForever(use, QmkShortestUniqueQualNameExpr(screenDef_));
    return 0;
  }

private:
  QmkExpr* screenDef_;
};

}  // namespace

int IsCompItemWithValue(QmkExpr* def) {
  QmkExpr* entry = DataEntryOf(def);
  // The VALUE clause first: the entry's summary tells most entries without
  // one, where the USAGE would take a search.
  if (!entry || !(entry->OpsBelow() & QmkOperBit(DX_VALUE))) return 0;
  QmkExpr* value = FindDescendant(entry, QmkOperPred(DX_VALUE));
  QmkExpr* literal = value ? QmkFilledSlot(value, 0) : nullptr;
  if (!literal || (literal->Oper() != INT_NUM_CONST && literal->Oper() != FIG_ZERO)) return 0;
  return FindDescendant(entry, QmkOperPred(DU_COMP)) != nullptr;
}

int GetItemIntValue(QmkExpr* def) {
  if (!def || (def->Oper() != NAMED_OBJ_DEF && def->Oper() != EX_FILLER)) return 0;
  QmkExpr* value = QmkFilledSlot(DataEntryOf(def), DD_VALUE);
  QmkExpr* literal = value ? QmkFilledSlot(value, 0) : nullptr;
  if (literal && literal->Oper() == FIG_ZERO) return 0;
  QmkIntNumConst* n = PPQmkIntNumConst(literal);
  QmkCheck(n != nullptr, "Error in: PPQmkIntNumConst");
  return static_cast<int>(n->IntValue());
}

int IsCompressedScreenGroup(QmkExpr* def) {
  CompressedScreenCounter counter;
  counter.CountSubordinates(def);
  return counter.flag && counter.count >= 3;
}

int IsCompressedScreenDescription(QmkExpr* def) {
  QmkExpr* entry = def && def->Oper() == NAMED_OBJ_DEF ? DataEntryOf(def) : nullptr;
  if (!entry || LevelOf(entry) != 1) return 0;
  // The group's first items decide sooner than a search of its uses.
  if (!IsCompressedScreenGroup(def)) return 0;
  return FindUseThatIs(def, InDisplayPred()) != nullptr;
}

QmkExpr* CreateSCRD(int level, const VString& name, QmkExpr* picture, QmkExpr* value, QmkExpr* subordinates) {
  KelvoTrace("CreateSCRD \n");
  QmkExpr* entry = new QmkExprOper(DECL_SCRD_ENTRY);
  entry->SetArg(IX_ADIS_LEVEL, NewIntNumConst2(level));
  entry->SetArg(IX_ADIS_DATA_NAME,
                name.IsEmpty() ? new QmkExprOper(EX_FILLER)
                               : static_cast<QmkExpr*>(QmkNewNamedObjDef(name, QMK_CAT_SCREEN_NAME, 1,
                                                                         KelvoCurrentProgram("CreateSCRD"))));
  if (picture) entry->SetArg(IX_SCRD_PICTURE, picture);
  if (value) entry->SetArg(IX_SCRD_VALUE, value);
  QmkExpr* holder = new QmkExprOper(DECL_SCRD);
  holder->SetArg(SCRDH_ENTRY, entry);
  if (subordinates) holder->SetArg(SCRDH_ARGS, subordinates);
  return holder;
}

QmkExpr* CreateScreenEntriesForGroup(QmkExpr* def, int asFiller) {
  QmkExpr* entry = DataEntryOf(def);
  QmkCheck(entry != nullptr, "Error in: CreateScreenEntriesForGroup");
  VString name;
  if (def->Oper() != EX_FILLER && !asFiller) {
    name = def->Image();
    if (name.length >= 3 && std::strncmp(name.c_str(), "WS-", 3) == 0) name = name.SubStr(3);
  }
  const int level = LevelOf(entry);
  QmkExpr* valueClause = QmkFilledSlot(entry, DD_VALUE);
  QmkExpr* literal =
      valueClause && QmkFilledSlot(valueClause, 0) ? ResetFromSrcWalker(valueClause->Args(0)->Clone()) : nullptr;
  QmkExpr* picture = nullptr;
  QmkExpr* value = nullptr;
  if (QmkExpr* pictureClause = QmkFilledSlot(entry, DD_PICTURE)) {
    if (!literal) {
      picture = new QmkExprOper(SCRD_PICTURE, ResetFromSrcWalker(pictureClause->Args(0)->Clone()));
    } else if (literal->Oper() == STR_CONST && !IsPlainQuotedText(literal)) {
      // A hexadecimal literal or one with doubled delimiters: as written.
      value = new QmkExprOper(SCRD_VALUE, literal);
    } else {
      const int length = GetDataItemLength(def);
      const VString text = literal->Oper() == FIG_SPACE   ? VString(" ")
                           : literal->Oper() == STR_CONST ? StripQuotes(literal->Image())
                                                          : FigurativeText(literal, length);
      delete literal;
      const VString padded = VFormat("%-*s", length, text.c_str());
      value = new QmkExprOper(SCRD_VALUE, QmkStrConst::Quoted(padded));
    }
  } else if (literal) {
    value = new QmkExprOper(SCRD_VALUE, literal);
  }
  QmkExpr* holder = CreateSCRD(level, name, picture, value, nullptr);
  QmkExpr* screenDef = holder->Args(SCRDH_ENTRY)->Args(IX_ADIS_DATA_NAME);
  if (screenDef->Oper() == NAMED_OBJ_DEF) {
    RemoveDisplayAdvancing advancing;
    IterateUsesWithUpdate(def, advancing);
    IncrementScreenPositions positions;
    IterateUsesWithUpdate(def, positions);
    ReplaceUseByScreenName rename(screenDef);
    IterateUsesWithUpdate(def, rename);
  }
  return holder;
}

void IncrementScreenPosition(QmkExpr* position, QmkNamedObjDef* (*getter)()) {
  if (!position || position->Oper() == NULL_NODE) return;
  QmkOperPred inList(STMT_LIST);
  QmkExpr* stmt = FindAncestor(position, QmkParentPred(inList));
  if (!stmt) return;
  if (position->Oper() == INT_NUM_CONST) {
    ReplaceAndDestroyForever(position, new QmkIntNumConst(position->IntValue() + 1));
    return;
  }
  QmkNamedObjDef* item = getter();
  QmkExpr* sum = new QmkExprOper(AR_ADD);
  sum->AddArg(ResetFromSrcWalker(position->Clone()));
  sum->AddArg(new QmkIntNumConst(1));
  InsertBefore(stmt, CreateComputeStmt(ShortestNameExpr(item), sum));
  ReplaceAndDestroyForever(position, ShortestNameExpr(item));
}
