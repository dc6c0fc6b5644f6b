// The screen conversions: compressed screen descriptions become SCREEN
// SECTION entries, screen entries get the site's colour scheme, plain ACCEPTs
// of WORKING-STORAGE items become screen ACCEPTs, subscripts of the siblings
// of a shown screen item are guarded, ACCEPT ... FROM terminal functions are
// emulated and screen ACCEPTs are followed by the CRT status correction.
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_collections.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/refused_text.h"
#include "qmk/symtab.h"

namespace {

// The level number of an entry, which must be an integer constant.
int EntryLevel(QmkExpr* entry) {
  QmkIntNumConst* level = PPQmkIntNumConst(QmkFilledSlot(entry, 0));
  QmkCheck(level != nullptr, "Error in: PPQmkIntNumConst");
  return static_cast<int>(level->IntValue());
}

// The statement that holds the node: its nearest ancestor standing in a
// statement list.
QmkExpr* HoldingStatement(QmkExpr* node) {
  QmkOperPred list(STMT_LIST);
  return FindAncestor(node, QmkParentPred(list));
}

// The entry list of the program's SCREEN SECTION, made with the section (and
// the DATA DIVISION) when missing.
QmkExpr* ScreenSectionEntries(QmkExpr* program) {
  QmkExpr* section = GetOrCreateArg(KelvoDataDivision(program), DS_SCREEN, SECTION_SCREEN);
  return GetOrCreateArg(section, SECTION_SCREEN__DESCRS, DECL_DD_LIST);
}

QmkExpr* LineClause(int line) { return new QmkExprOper(SCRD_LINE_NUMBER, new QmkNullExpr(), new QmkIntNumConst(line)); }
QmkExpr* ColumnClause(int column) {
  return new QmkExprOper(SCRD_COLUMN_NUMBER, new QmkNullExpr(), new QmkIntNumConst(column));
}

// ---------------------------------------------------------------------------
// Compressed screen descriptions

// The subordinate list of 01 FSC-SCREEN-DATA-ITEMS, the group that receives
// the data items shown by compressed screen descriptions; made at the
// program's first request at the end of its WORKING-STORAGE.
QmkExpr* GetFscScreenDataItemsList() {
  static KelvoProgramRecord<> record;
  QmkExpr* program = KelvoCurrentProgram("GetFscScreenDataItemsList");
  if (!record.Has(program)) {
    QmkExpr* holder = CreateDataItemDecl(1, "FSC-SCREEN-DATA-ITEMS", nullptr, nullptr, new QmkExprOper(DECL_DD_LIST));
    KelvoAppendToWorkingStorage(program, holder);
    record.Set(program, holder->Args(DDH_ARGS));
  }
  return record.Get(program);
}

bool IsConditionName(QmkExpr* def) {
  QmkExpr* entry = def ? def->Parent() : nullptr;
  return entry && entry->Oper() == DECL_COND_ENTRY;
}

// Reads the control codes and data items of a compressed screen description
// in order and appends one screen entry per shown item to the target list.
// The modes last until a code switches them off; the position, the bell and
// the erase flags hold for the next entry only.
class CompressedScreenDecoder : public QmkExprUpdater {
public:
  explicit CompressedScreenDecoder(QmkExpr* target) : target_(target) {}

  int ApplyTo(QmkExpr* item) override {
    // A condition name shows nothing; it goes with the group.
    if (IsConditionName(item)) return 0;
    if (IsCompItemWithValue(item)) {
      const int code = GetItemIntValue(item);
      if (pending_ == 2) {
        column_ = code + 1;
        pending_--;
        return 0;
      }
      if (pending_ == 1) {
        line_ = code + 1;
        pending_--;
        return 0;
      }
      Command(code);
      if (!eraseEol_ && !eraseEos_) return 0;
      Emit(item, true);
      return 0;
    }
    Emit(item, false);
    return 0;
  }

private:
  void Command(int code) {
    switch (code) {
      case 2: reverse_ = 0; break;
      case 7: bell_ = 1; break;
      case 8: line_ = 1; column_ = 1; break;
      case 11: eraseEol_ = 1; break;
      case 12: eraseEos_ = 1; break;
      case 14: blink_ = 1; break;
      case 15: blink_ = 0; break;
      case 16: pending_ = 2; break;
      case 20: underline_ = 1; break;
      case 21: underline_ = 0; break;
      case 22: reverse_ = 1; break;
      case 23: cursorLine_--; CursorMoved(); break;
      case 24: cursorColumn_++; CursorMoved(); break;
      case 25: cursorColumn_--; CursorMoved(); break;
      case 26: cursorLine_++; CursorMoved(); break;
      case 28: highlight_ = 0; break;
      case 29: highlight_ = 1; break;
      default: break;
    }
  }

  void CursorMoved() {
    line_ = cursorLine_;
    column_ = cursorColumn_;
  }

  // The screen entry of one item; codeItem for a control-code item that
  // erases, whose entry is a blank VALUE with the ERASE clause, named or not.
  void Emit(QmkExpr* item, bool codeItem) {
    const bool filler = item->Oper() == EX_FILLER;
    const bool nested = !codeItem && IsCompressedScreenGroup(item);
    QmkExpr* holder = CreateScreenEntriesForGroup(item, !filler && !nested);
    target_->AddArg(holder);
    QmkExpr* entry = holder->Args(SCRDH_ENTRY);
    cursorColumn_ = GetDataItemLength(item) + column_;
    cursorLine_ = line_;

    if (nested) {
      holder->SetArg(SCRDH_ARGS, new QmkExprOper(DECL_DD_LIST));
      QmkExpr* outer = target_;
      target_ = holder->Args(SCRDH_ARGS);
      IterateSubordinateDataItemsWithUpdate(item, *this);
      target_ = outer;
      return;
    }
    if (!filler && !codeItem) ShowDataItem(item, entry);

    if (eraseEol_ || eraseEos_) {
      DelAndDestroy(QmkFilledSlot(entry, IX_SCRD_PICTURE));
      entry->SetArg(IX_SCRD_VALUE, new QmkExprOper(SCRD_VALUE, new QmkStrConst("\" \"")));
    }
    if (bell_) entry->SetArg(IX_ADIS_BELL, new QmkExprOper(DSPL_BELL));
    if (line_) entry->SetArg(IX_ADIS_LINE_NUMBER, LineClause(line_));
    if (column_) entry->SetArg(IX_ADIS_COLUMN_NUMBER, ColumnClause(column_));
    if (blink_) entry->SetArg(IX_ADIS_BLINK, new QmkExprOper(DSPL_BLINK));
    if (highlight_) entry->SetArg(IX_ADIS_HIGH_LOW, new QmkExprOper(DSPL_HIGHLIGHT));
    if (reverse_) entry->SetArg(IX_ADIS_REVERSE, new QmkExprOper(DSPL_REVERSE_VIDEO));
    if (underline_) entry->SetArg(IX_ADIS_UNDERLINE, new QmkExprOper(DSPL_UNDERLINE));
    if (eraseEos_)
      entry->SetArg(IX_ADIS_ERASE, new QmkExprOper(DSPL_ERASE, new QmkExprOper(DSPL_EOS)));
    else if (eraseEol_)
      entry->SetArg(IX_ADIS_ERASE, new QmkExprOper(DSPL_ERASE, new QmkExprOper(DSPL_EOL)));
    eraseEol_ = eraseEos_ = bell_ = line_ = column_ = 0;
  }

  // A named data item: it moves, as level 03, under FSC-SCREEN-DATA-ITEMS,
  // and the FILLER entry shows it FROM there.
  static void ShowDataItem(QmkExpr* item, QmkExpr* entry) {
    QmkExpr* dataHolder = item->Parent()->Parent();
    dataHolder->DelThis();
    ResetFromSrcWalker(dataHolder);
    GetFscScreenDataItemsList()->AddArg(dataHolder);
    dataHolder->Args(DDH_ENTRY)->SetArg(DD_LEVEL, NewIntNumConst2(3));
    entry->SetArg(IX_SCRD_FROM, new QmkExprOper(SCRD_FROM, ShortestNameExpr(item)));
    entry->SetArg(IX_SCRD_PICTURE,
                  new QmkExprOper(SCRD_PICTURE, new QmkCharString(VFormat("X(%d)", GetDataItemLength(item)))));
    DelAndDestroy(QmkFilledSlot(entry, IX_SCRD_VALUE));
  }

  QmkExpr* target_;
  int blink_ = 0;
  int highlight_ = 0;
  int reverse_ = 0;
  int underline_ = 0;
  int line_ = 0;
  int column_ = 0;
  int pending_ = 0;
  int cursorLine_ = 0;
  int cursorColumn_ = 0;
  int bell_ = 0;
  int eraseEol_ = 0;
  int eraseEos_ = 0;
};

// ---------------------------------------------------------------------------
// Which compressed screen descriptions are converted

// The group is deleted and every statement that names it comes to name the
// screen entry, which only a DISPLAY or ACCEPT of it can take. So a
// description is converted only when the program names it nowhere else, no
// REDEFINES names it, none of its named items is a table (the screen entry
// shows a table without subscripts) and the program names none of the items
// that go with the group (its conditions, its control-code items and what a
// FILLER group holds). Any other one stays as written.

// The use names the item of a DISPLAY without UPON or of an ACCEPT without
// FROM.
bool IsShownOrAccepted(QmkExpr* use) {
  QmkExpr* item = use->Parent();
  switch (item ? item->Oper() : 0) {
    case DISPLAY_ANSI_ITEM:
      return QmkFilledSlot(item, IX_DSPL_ANSI_DATA_NAME) == use && !QmkFilledSlot(item, IX_DSPL_ANSI_UPON);
    case DISPLAY_SCREEN_ITEM:
      return QmkFilledSlot(item, IX_DSPL_DATA_NAME) == use && !QmkFilledSlot(item, IX_DSPL_FROM_UPON);
    case ACCEPT_ANSI_ITEM:
      return QmkFilledSlot(item, IX_ACCP_ANSI_DATA_NAME) == use && !QmkFilledSlot(item, IX_ACCP_ANSI_FROM);
    case ACCEPT_SCREEN_ITEM:
      return QmkFilledSlot(item, IX_ACCP_DATA_NAME) == use && !QmkFilledSlot(item, IX_ACCP_FROM_UPON);
    default:
      return false;
  }
}

// Why the uses of a group that becomes a named screen entry keep the
// description as written (the group itself, or a nested one), or empty.
VString GroupUsesRefusal(QmkExpr* group, bool nested) {
  for (QmkLinkList::Cell* c : group->Links()) {
    if (!c->node) continue;
    QmkExpr* parent = c->node->Parent();
    if (parent && parent->Oper() == DX_REDEFINES)
      return nested ? VFormat("a REDEFINES clause names its group %s", group->Image().c_str())
                    : VString("a REDEFINES clause names it");
    if (!IsShownOrAccepted(c->node))
      return nested ? VFormat("its group %s is used other than by a DISPLAY or ACCEPT of that group",
                              group->Image().c_str())
                    : VString("it is used other than by a DISPLAY or ACCEPT of the group");
  }
  return VString();
}

int IsNamedTable(QmkExpr* node) {
  return node->Oper() == DECL_DD_ENTRY && QmkFilledSlot(node, DD_OCCURS) && QmkFilledSlot(node, DD_DATA_NAME) &&
         node->Args(DD_DATA_NAME)->Oper() == NAMED_OBJ_DEF;
}

int IsNamedDefinition(QmkExpr* node) { return node->Oper() == NAMED_OBJ_DEF && !node->Links().IsEmpty(); }

// Why the subordinates of the group keep the description as written, or
// empty; the subordinates are taken as the decoder takes them.
VString SubordinatesRefusal(QmkExpr* group) {
  QmkExpr* list = QmkFilledSlot(group->Parent()->Parent(), DDH_ARGS);
  for (int i = 0; list && i < list->ArgCount(); i++) {
    QmkExpr* holder = list->Args(i);
    QmkExpr* entry = holder && holder->Oper() == DECL_DD ? QmkFilledSlot(holder, DDH_ENTRY) : nullptr;
    QmkExpr* name =
        entry ? QmkFilledSlot(entry, entry->Oper() == DECL_COND_ENTRY ? DDCOND_NAME : DD_DATA_NAME) : nullptr;
    if (!name) continue;
    const bool code = entry->Oper() == DECL_DD_ENTRY && IsCompItemWithValue(name);
    if (!code && entry->Oper() == DECL_DD_ENTRY && IsCompressedScreenGroup(name)) {
      VString refusal = name->Oper() == NAMED_OBJ_DEF ? GroupUsesRefusal(name, true) : VString();
      if (refusal.IsEmpty()) refusal = SubordinatesRefusal(name);
      if (!refusal.IsEmpty()) return refusal;
      continue;
    }
    // Moved to FSC-SCREEN-DATA-ITEMS with what it holds: a named item that
    // is no control code.
    if (!code && name->Oper() == NAMED_OBJ_DEF && entry->Oper() == DECL_DD_ENTRY) continue;
    if (QmkExpr* used = FindDescendant(holder, QmkFnPred(IsNamedDefinition)))
      return VFormat("its %s %s is used, and the screen entry does not keep it",
                     IsConditionName(used) ? "condition" : "item", used->Image().c_str());
  }
  return VString();
}

// Why the compressed screen description stays as written, or empty.
VString CompressedScreenRefusal(QmkExpr* group) {
  if (QmkRefusedConstructIn(group->Parent()->Parent())) return "an entry of it holds text that was not read";
  VString refusal = GroupUsesRefusal(group, false);
  if (!refusal.IsEmpty()) return refusal;
  QmkExpr* list = QmkFilledSlot(group->Parent()->Parent(), DDH_ARGS);
  if (QmkExpr* table = list ? FindDescendant(list, QmkFnPred(IsNamedTable)) : nullptr)
    return VFormat("its item %s has an OCCURS clause", table->Args(DD_DATA_NAME)->Image().c_str());
  return SubordinatesRefusal(group);
}

}  // namespace

int ProcessCompressedScreenDescriptions::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_DD) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* entry = QmkFilledSlot(node, DDH_ENTRY);
  // Only a level-1 entry can be one: an entry of another level number is
  // passed over before its name is read.
  QmkExpr* level = entry ? QmkFilledSlot(entry, DD_LEVEL) : nullptr;
  if (level && level->Oper() == INT_NUM_CONST && static_cast<QmkIntNumConst*>(level)->IntValue() != 1)
    return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* group = entry ? QmkFilledSlot(entry, DD_DATA_NAME) : nullptr;
  if (!group || !IsCompressedScreenDescription(group)) return QMK_TRANS_NOT_APPLICABLE;
  const VString refusal = CompressedScreenRefusal(group);
  if (!refusal.IsEmpty()) {
    KelvoWarning(node, VFormat("Compressed screen description %s is left as written: %s", group->Image().c_str(),
                               refusal.c_str()));
    return QMK_TRANS_NOT_APPLICABLE;
  }
  WillTransform(0);
  if (!apply) return 0;
  QmkExpr* screen = CreateScreenEntriesForGroup(group, 0);
  screen->SetArg(SCRDH_ARGS, new QmkExprOper(DECL_DD_LIST));
  ScreenSectionEntries(KelvoCurrentProgram("ProcessCompressedScreenDescriptions"))->AddArg(screen);
  CompressedScreenDecoder decoder(screen->Args(SCRDH_ARGS));
  IterateSubordinateDataItemsWithUpdate(group, decoder);
  DelAndDestroy(node);
  return 0;
}

// ---------------------------------------------------------------------------
// The colour scheme of screen entries

namespace {

// By 4 x HIGHLIGHT + 2 x REVERSE-VIDEO + UNDERLINE of the entry.
struct ColourRow {
  int foreground;
  int background;
  int intensity;
};
const ColourRow kColourRows[8] = {
    {3, 0, DSPL_HIGHLIGHT}, {7, 4, DSPL_HIGHLIGHT}, {6, 1, DSPL_HIGHLIGHT}, {4, 7, DSPL_LOWLIGHT},
    {7, 0, DSPL_HIGHLIGHT}, {7, 1, DSPL_HIGHLIGHT}, {0, 7, DSPL_LOWLIGHT},  {6, 0, DSPL_HIGHLIGHT},
};

}  // namespace

int IScreenAttributesToFscScreenAttributes::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_SCRD_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  if (!QmkFilledSlot(node, IX_SCRD_PICTURE) && !QmkFilledSlot(node, IX_SCRD_VALUE)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  QmkExpr* lowlight = FindDescendant(node, QmkOperPred(DSPL_LOWLIGHT));
  QmkExpr* highlight = FindDescendant(node, QmkOperPred(DSPL_HIGHLIGHT));
  QmkExpr* reverse = FindDescendant(node, QmkOperPred(DSPL_REVERSE_VIDEO));
  QmkExpr* underline = FindDescendant(node, QmkOperPred(DSPL_UNDERLINE));
  const ColourRow& row = kColourRows[4 * (highlight != nullptr) + 2 * (reverse != nullptr) + (underline != nullptr)];
  for (QmkExpr* found : {lowlight, highlight, reverse, underline}) DelAndDestroy(found);
  for (int slot : {IX_ADIS_HIGH_LOW, IX_ADIS_BACKGROUND_COLOR, IX_ADIS_FOREGROUND_COLOR})
    DelAndDestroy(QmkFilledSlot(node, slot));
  node->SetArg(IX_ADIS_HIGH_LOW, new QmkExprOper(lowlight ? DSPL_LOWLIGHT : row.intensity));
  node->SetArg(IX_ADIS_BACKGROUND_COLOR, new QmkExprOper(DSPL_BACKGROUND_COLOR, new QmkIntNumConst(row.background)));
  node->SetArg(IX_ADIS_FOREGROUND_COLOR, new QmkExprOper(DSPL_FOREGROUND_COLOR, new QmkIntNumConst(row.foreground)));
  return 0;
}

// ---------------------------------------------------------------------------
// ACCEPT of a WORKING-STORAGE item

namespace {

// A position found on the screen: -1 for none.
struct ScreenPosition {
  int column = -1;
  int line = -1;
};

// The integer of a LINE or COLUMN clause of a screen entry; -1 when the
// clause is absent or its number is no integer literal (a data item).
int PositionNumber(QmkExpr* clause) {
  QmkExpr* number = clause ? QmkFilledSlot(clause, 1) : nullptr;
  return number && number->Oper() == INT_NUM_CONST ? static_cast<int>(number->IntValue()) : -1;
}

// A use of the definition inside a screen description entry.
class UseInScreenEntryPred : public QmkExprPred {
public:
  explicit UseInScreenEntryPred(QmkExpr* def) : use_(def) {}
  int operator()(QmkExpr* node) const override {
    return use_(node) && FindAncestor(node, QmkOperPred(DECL_SCRD_ENTRY)) != nullptr;
  }

private:
  QmkUseOfDefPred use_;
};

// The screen holder (DECL_SCRD) of a screen item definition; none for
// anything else.
QmkExpr* ScreenHolderOf(QmkExpr* def) {
  QmkExpr* entry = def ? def->Parent() : nullptr;
  if (!entry || entry->Oper() != DECL_SCRD_ENTRY) return nullptr;
  return entry->Parent() && entry->Parent()->Oper() == DECL_SCRD ? entry->Parent() : nullptr;
}

// Where the DISPLAY statement showed the item: the LINE and COLUMN of the
// screen entry that uses it, in the first screen item shown whose screen
// description has one.
ScreenPosition FindDisplayedPosition(QmkExpr* stmt, QmkExpr* def) {
  ScreenPosition found;
  if (!stmt || stmt->Oper() != STMT_DISPLAY) return found;
  QmkExpr* items = QmkFilledSlot(stmt, DISPLAY_ITEMS);
  QmkCheck(items != nullptr, "Null list in ForAllListItems");
  for (int i = 0; i < items->ArgCount(); i++) {
    QmkExpr* item = items->Args(i);
    if (!item || item->Oper() != DISPLAY_SCREEN_ITEM) continue;
    QmkExpr* shown = QmkFilledSlot(item, IX_DSPL_DATA_NAME);
    if (!shown || shown->Oper() != NAMED_OBJ_USE) continue;
    QmkExpr* use = FindDescendant(ScreenHolderOf(shown->Link().node), UseInScreenEntryPred(def));
    if (!use) continue;
    QmkExpr* entry = FindAncestor(use, QmkOperPred(DECL_SCRD_ENTRY));
    found.column = PositionNumber(QmkFilledSlot(entry, IX_ADIS_COLUMN_NUMBER));
    found.line = PositionNumber(QmkFilledSlot(entry, IX_ADIS_LINE_NUMBER));
    return found;
  }
  return found;
}

// The screen item through which the ACCEPT reads the item: 01 FSC-<name>
// holding 05 FILLER LINE, COLUMN, PIC, HIGHLIGHT, UNDERLINE, TO item, at the
// end of the SCREEN SECTION. Without a position it goes to the end of line 23;
// an item of 80 characters or more starts at column 1 (with a warning).
QmkExpr* CreateFscAcceptScreenItem(QmkExpr* def, ScreenPosition at, QmkExpr* warnAt) {
  QmkExpr* dataEntry = def->Parent();
  QmkExpr* picture = QmkFilledSlot(dataEntry, DD_PICTURE);
  QmkExpr* pictureClause =
      new QmkExprOper(SCRD_PICTURE, picture ? ResetFromSrcWalker(picture->Args(0)->Clone())
                                            : new QmkCharString(VFormat("X(%d)", GetDataItemLength(def))));
  QmkExpr* filler = CreateSCRD(5, "", pictureClause, nullptr, nullptr);
  QmkExpr* holder = CreateSCRD(1, VString("FSC-") + def->Image(), nullptr, nullptr, CreateDataDeclList(filler));
  QmkExpr* entry = filler->Args(SCRDH_ENTRY);
  int line = at.line;
  int column = at.column;
  if (line < 0 || column < 0) {
    line = 23;
    const int length = GetDataItemLength(def);
    column = 80 - length;
    if (column < 1) {
      column = 1;
      KelvoWarning(warnAt, VFormat("ACCEPT of %s: the item is %d characters long, too long to end before column "
                                   "80 of line 23; its screen item starts at LINE 23 COLUMN 1",
                                   def->Image().c_str(), length));
    }
  }
  entry->SetArg(IX_ADIS_LINE_NUMBER, LineClause(line));
  entry->SetArg(IX_ADIS_COLUMN_NUMBER, ColumnClause(column));
  entry->SetArg(IX_ADIS_HIGH_LOW, new QmkExprOper(DSPL_HIGHLIGHT));
  entry->SetArg(IX_ADIS_UNDERLINE, new QmkExprOper(DSPL_UNDERLINE));
  entry->SetArg(IX_SCRD_TO, new QmkExprOper(SCRD_TO, ShortestNameExpr(def)));
  ScreenSectionEntries(KelvoCurrentProgram("CreateFscAcceptScreenItem"))->AddArg(holder);
  return holder->Args(SCRDH_ENTRY)->Args(IX_ADIS_DATA_NAME);
}

}  // namespace

int AcceptWSItemToAcceptSSItem::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != ACCEPT_ANSI_ITEM) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* target = QmkFilledSlot(node, IX_ACCP_ANSI_DATA_NAME);
  if (!target || target->Oper() != NAMED_OBJ_USE) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* def = target->Link().node;
  if (!def || def->Oper() != NAMED_OBJ_DEF || !def->Parent() || def->Parent()->Oper() != DECL_DD_ENTRY ||
      !FindAncestor(def, QmkOperPred(SECTION_WORKING_STORAGE)))
    return QMK_TRANS_NOT_APPLICABLE;
  // The screen item takes the item's PICTURE, else its length: an item whose
  // description holds text that was not read has neither that is known, and
  // an item of length 0 has no field to accept into.
  const char* reason = QmkRefusedConstructIn(def->Parent()->Parent()) ? "its description holds text that was not read"
                       : !QmkFilledSlot(def->Parent(), DD_PICTURE) && GetDataItemLength(def) <= 0
                           ? "its length is not known"
                           : nullptr;
  if (reason) {
    KelvoWarning(node, VFormat("ACCEPT of %s is left as written: %s", def->Image().c_str(), reason));
    return QMK_TRANS_NOT_APPLICABLE;
  }
  WillTransform(0);
  if (!apply) return 0;
  QmkExpr* stmt = HoldingStatement(node);
  const ScreenPosition at = FindDisplayedPosition(PrevStatement(stmt), def);
  QmkExpr* screenDef = CreateFscAcceptScreenItem(def, at, node);
  QmkExpr* item = new QmkExprOper(ACCEPT_SCREEN_ITEM);
  item->SetArg(IX_ACCP_DATA_NAME, ShortestNameExpr(screenDef));
  ReplaceAndDestroyForever(node, item);
  return 0;
}

// ---------------------------------------------------------------------------
// Subscripts of the siblings of a shown screen item

namespace {

// What the guard remembers per program: the statements handled, the
// (statement, subscript) pairs guarded and the save item of each subscript.
KelvoProgramRecord<QmkExpr*, int>& ConvertedScreenStatements() {
  static KelvoProgramRecord<QmkExpr*, int> record;
  return record;
}
KelvoProgramRecord<KelvoPair<QmkExpr*, QmkExpr*>, int>& ResetSubscriptPairs() {
  static KelvoProgramRecord<KelvoPair<QmkExpr*, QmkExpr*>, int> record;
  return record;
}
KelvoProgramRecord<QmkExpr*, QmkExpr*>& SubscriptSaveItems() {
  static KelvoProgramRecord<QmkExpr*, QmkExpr*> record;
  return record;
}

// For a subscript of a sibling that the shown item does not use: saves it,
// sets it to 1 before the statement and restores it after the statement.
class SubscriptResetter : public QmkExprUpdater {
public:
  SubscriptResetter(QmkExpr* shown, QmkExpr* stmt) : shown_(shown), stmt_(stmt) {}
  int ApplyTo(QmkExpr* node) override {
    if (node->Oper() != NAMED_OBJ_USE || !node->Parent() || node->Parent()->Oper() != SUBSCRIPT_LIST) return 0;
    QmkExpr* subscript = node->Link().node;
    if (!subscript || FindDescendant(ScreenHolderOf(shown_), QmkUseOfDefPred(subscript))) return 0;
    QmkExpr* program = KelvoCurrentProgram("SubscriptResetter");
    const KelvoPair<QmkExpr*, QmkExpr*> pair(stmt_, subscript);
    if (ResetSubscriptPairs().Has(program, pair)) return 0;
    ResetSubscriptPairs().Set(program, pair, 1);
    // An index name has no description to copy and takes no MOVE: it is
    // saved in an index data item and set with SET.
    const bool index = IsUseOfTableIndexItem(node);
    if (!SubscriptSaveItems().Has(program, subscript)) {
      QmkExpr* entry = subscript->Parent();
      QmkExpr* picture = entry && entry->Oper() == DECL_DD_ENTRY ? QmkFilledSlot(entry, DD_PICTURE) : nullptr;
      QmkExpr* usage = entry && entry->Oper() == DECL_DD_ENTRY ? QmkFilledSlot(entry, DD_USAGE) : nullptr;
      QmkExpr* save = CreateDataItemDecl(1, VFormat("FSC-%s", subscript->Image().c_str()),
                                         picture ? ResetFromSrcWalker(picture->Clone()) : nullptr,
                                         index ? CreateUsageIndex()
                                         : usage ? ResetFromSrcWalker(usage->Clone())
                                                 : nullptr,
                                         nullptr);
      SubscriptSaveItems().Set(program, subscript, KelvoAppendToWorkingStorage(program, save));
    }
    QmkExpr* save = SubscriptSaveItems().Get(program, subscript);
    // target = source, by SET or MOVE.
    auto assign = [index](QmkExpr* target, QmkExpr* source) {
      return index ? CreateSetToStmt(target, source) : CreateMoveStmt(source, target);
    };
    InsertBefore(stmt_, assign(ShortestNameExpr(save), ShortestNameExpr(subscript)));
    InsertBefore(stmt_, assign(ShortestNameExpr(subscript), new QmkIntNumConst(1)));
    InsertAfter(stmt_, assign(ShortestNameExpr(subscript), ShortestNameExpr(save)));
    return 0;
  }

private:
  QmkExpr* shown_;
  QmkExpr* stmt_;
};

// Guards the subscripts of every sibling of the shown item.
class ScreenSiblingWalker : public QmkExprUpdater {
public:
  ScreenSiblingWalker(QmkExpr* shown, QmkExpr* stmt) : shown_(shown), stmt_(stmt) {}
  int ApplyTo(QmkExpr* sibling) override {
    if (sibling == shown_) return 0;
    SubscriptResetter resetter(shown_, stmt_);
    IterateDescendantsWithUpdate(sibling->Parent() ? sibling->Parent()->Parent() : nullptr, resetter);
    return 0;
  }

private:
  QmkExpr* shown_;
  QmkExpr* stmt_;
};

// The conversion of one name of a screen item of an ACCEPT or DISPLAY
// statement (QmkCurrentExpr).
int ConvertScreenItemName(QmkTransform* t, QmkExpr* node, int apply) {
  QmkExpr* stmt = HoldingStatement(node);
  QmkExpr* shown = node->Link().node;
  QmkExpr* holder = ScreenHolderOf(shown);
  QmkExpr* group = holder ? FindAncestor(holder->Parent(), QmkOperPred(DECL_SCRD)) : nullptr;
  if (!stmt || !group || EntryLevel(group->Args(SCRDH_ENTRY)) != 1) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* program = KelvoCurrentProgram("ConvertAcceptsAndDisplaysWithCheck");
  if (ConvertedScreenStatements().Has(program, stmt)) return QMK_TRANS_NOT_APPLICABLE;
  t->WillTransform(0);
  if (!apply) return 0;
  ScreenSiblingWalker walker(shown, stmt);
  IterateSubordinateDataItemsWithUpdate(group->Args(SCRDH_ENTRY)->Args(IX_ADIS_DATA_NAME), walker);
  ConvertedScreenStatements().Set(program, stmt, 1);
  return 0;
}

}  // namespace

// The class converts names, of which every statement holds many, but only
// those that are arguments of a screen item: the offer of the item converts
// its names in their order, as the walk would offer them right after it
// (nothing before them in the item is converted). Each name is the current
// node while it is converted.
int ConvertAcceptsAndDisplaysWithCheck::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != ACCEPT_SCREEN_ITEM && node->Oper() != DISPLAY_SCREEN_ITEM) return QMK_TRANS_NOT_APPLICABLE;
  int result = QMK_TRANS_NOT_APPLICABLE;
  for (int i = 0; i < node->ArgCount(); i++) {
    QmkExpr* name = QmkSlotFilled(node, i) ? node->Args(i) : nullptr;
    if (!name || name->Oper() != NAMED_OBJ_USE) continue;
    QmkCurrentExpr = name;
    if (ConvertScreenItemName(this, name, apply) == 0) result = 0;
  }
  QmkCurrentExpr = node;
  return result;
}

// ---------------------------------------------------------------------------
// ACCEPT ... FROM terminal functions

namespace {

// The terminal function that the FROM phrase of an ACCEPT item names (one of
// the four that are emulated), else NULL_NODE.
int TerminalFunctionOf(QmkExpr* item) {
  QmkExpr* from = FindDescendant(item, QmkOperPred(ACCP_FROM));
  QmkExpr* function = from ? QmkFilledSlot(from, ACCP_FROM__SOURCE) : nullptr;
  const int op = function ? function->Oper() : NULL_NODE;
  return op == ACCP_ENVIRONMENT || op == ACCP_LINE_NUMBER || op == ACCP_ESC_KEY || op == ACCP_EXC_STATUS ? op
                                                                                                         : NULL_NODE;
}

const char* TerminalFunctionName(int op) {
  switch (op) {
    case ACCP_ENVIRONMENT:
      return "ENVIRONMENT";
    case ACCP_LINE_NUMBER:
      return "LINE NUMBER";
    case ACCP_ESC_KEY:
      return "ESCAPE KEY";
    default:
      return "EXCEPTION STATUS";
  }
}

// The name of the receiving item (or screen) of an ACCEPT item.
VString ReceiverName(QmkExpr* item) {
  QmkExpr* name = FindDescendant(item, QmkOperPred(NAME_USE));
  return name && name->HasImage() ? name->Image() : VString("its item");
}

// One item of an ACCEPT statement that reads a terminal function: the
// function, the receiving item and, for ENVIRONMENT, the SYSTEM-CODE and
// REVISION-CODE items it sets.
struct TerminalAccept {
  int op = NULL_NODE;
  QmkExpr* target = nullptr;
  QmkExpr* systemCode = nullptr;
  QmkExpr* revisionCode = nullptr;
  // Whether the item has something to replace it (ENVIRONMENT without the
  // two items has not).
  bool Converts() const { return op == ACCP_ENVIRONMENT ? systemCode && revisionCode : op != NULL_NODE; }
};

// The ACCEPT item as a terminal function read; its op stays NULL_NODE for an
// item that names none. An item that names one but is no data item's ACCEPT
// (a screen ACCEPT names a screen, which no function fills) is warned of at
// the item and *refused is set.
TerminalAccept ReadTerminalAccept(QmkExpr* item, bool* refused) {
  TerminalAccept t;
  const int op = TerminalFunctionOf(item);
  if (op == NULL_NODE) return t;
  QmkExpr* target = item->Oper() == ACCEPT_FUNC_ITEM ? QmkFilledSlot(item, IX_ACCP_FUNC_DATA_NAME) : nullptr;
  if (!IsDataReference(target)) {
    KelvoWarning(item, VFormat("ACCEPT %s FROM %s is left as written: %s", ReceiverName(item).c_str(),
                               TerminalFunctionName(op),
                               item->Oper() == ACCEPT_SCREEN_ITEM ? "a screen receives no terminal function"
                                                                  : "it names no data item to receive the value"));
    *refused = true;
    return t;
  }
  t.op = op;
  t.target = target;
  if (op != ACCP_ENVIRONMENT) return t;
  // The items are looked for from the target's item; for a subscripted or
  // reference-modified target that is the item it names (the target itself
  // is not assigned).
  QmkExpr* base = target->Oper() == NAMED_OBJ_USE ? target : FindDescendant(target, QmkOperPred(NAMED_OBJ_USE));
  for (QmkExpr* n = base ? base->Link().node : nullptr; n && n->Oper() != NULL_NODE; n = n->Parent()) {
    t.systemCode = GetSystemCode(n);
    t.revisionCode = GetRevisionCode(n);
    if (t.systemCode && t.revisionCode) break;
  }
  return t;
}

// Whether the program's SPECIAL-NAMES cannot take the CRT STATUS clause of
// FSC-CRT-STATUS (it holds refused text): then nothing that reads the item
// is made.
bool CrtStatusRefused() {
  return KelvoSpecialNamesClauseRefused(KelvoCurrentProgram("CrtStatusRefused"), "CRT STATUS IS FSC-CRT-STATUS",
                                        {"CRT", "STATUS"},
                                        "; no code that reads FSC-CRT-STATUS is made (the correction after the ACCEPT "
                                        "of a screen, ACCEPT FROM ESCAPE KEY)");
}

// Replaces the one-item ACCEPT statement by the statements that emulate its
// terminal function.
void EmulateTerminalAccept(QmkExpr* stmt, const TerminalAccept& t) {
  if (t.op == ACCP_ENVIRONMENT) {
    ReplaceWithListAndDestroyForever(
        stmt, CreateStmtList(CreateMoveIntStmt(60, t.systemCode), CreateMoveIntStmt(1, t.revisionCode)));
    return;
  }
  QmkExpr* target = t.target;
  target->DelThis();
  ResetFromSrcWalker(target);
  if (t.op == ACCP_LINE_NUMBER) {
    QmkExpr* console = GetFscConsoleNumber();
    InsertAfter(stmt, CreateMoveStmt(ShortestNameExpr(console), target));
    ReplaceAndDestroyForever(stmt, CreateCallStatement("GETTERM", nullptr, ShortestNameExpr(console)));
    return;
  }
  QmkExpr* source = t.op == ACCP_ESC_KEY ? GetFscCrtStatus2() : GetFscExceptionStatus();
  ReplaceAndDestroyForever(stmt, CreateMoveStmt(ShortestNameExpr(source), target));
}

}  // namespace

// An ACCEPT of several items is done item by item: the statement becomes one
// ACCEPT per item, and those of terminal functions are emulated. With an
// exception phrase, which belongs to the whole statement, it stays as
// written.
int AcceptFromIOFToCallOrMove::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STMT_ACCEPT) return QMK_TRANS_NOT_APPLICABLE;
  // The statement's own items: an ACCEPT in its exception phrase is a
  // statement of its own, which the walk offers in its turn.
  QmkExpr* items = QmkFilledSlot(node, STMT_ACCEPT__ITEMS);
  if (!items || items->ArgCount() == 0) return QMK_TRANS_NOT_APPLICABLE;
  bool refused = false;
  bool converts = false;
  std::vector<TerminalAccept> reads;
  for (int i = 0; i < items->ArgCount(); i++) {
    reads.push_back(ReadTerminalAccept(items->ArgInRange(i), &refused));
    converts = converts || reads.back().Converts();
  }
  if (refused || !converts) return QMK_TRANS_NOT_APPLICABLE;
  for (const TerminalAccept& t : reads)
    if (t.op == ACCP_ESC_KEY && CrtStatusRefused()) return QMK_TRANS_NOT_APPLICABLE;
  const bool phrase = QmkSlotFilled(node, STMT_ACCEPT__ONEXC) || QmkSlotFilled(node, STMT_ACCEPT__NOTONEXC);
  if (items->ArgCount() > 1 && phrase) {
    KelvoWarning(node, "ACCEPT of several items with an exception phrase is left as written: its terminal functions "
                       "are not emulated");
    return QMK_TRANS_NOT_APPLICABLE;
  }
  WillTransform(0);
  if (!apply) return 0;
  if (items->ArgCount() == 1) {
    EmulateTerminalAccept(node, reads.front());
    return 0;
  }
  // The copies take the statement's place, one per item in item order.
  QmkExpr* list = node->Parent();
  const int at = list->FindArg(node);
  const int count = items->ArgCount();
  // The statement goes away: the list that holds the copies stands for it
  // as the node being converted.
  QmkCurrentExpr = list;
  SplitStatementWithItemListToListOfStatements(node, STMT_ACCEPT__ITEMS);
  std::vector<QmkExpr*> copies;
  for (int i = 0; i < count; i++) copies.push_back(list->Args(at + i));
  for (int i = 0; i < count; i++) {
    if (!reads[static_cast<size_t>(i)].Converts()) continue;
    // The receiving item moved with its item into the copy.
    TerminalAccept t = reads[static_cast<size_t>(i)];
    t.target = QmkFilledSlot(FirstArg(QmkFilledSlot(copies[static_cast<size_t>(i)], STMT_ACCEPT__ITEMS)),
                             IX_ACCP_FUNC_DATA_NAME);
    EmulateTerminalAccept(copies[static_cast<size_t>(i)], t);
  }
  return 0;
}

int FurnishAcceptStatementsWithCodeUpdatingCrtStatus::Transform(QmkExpr* node, int apply, QmkTokenList&,
                                                                QmkExpr**) {
  if (node->Oper() != STMT_ACCEPT || !FindDescendant(node, QmkOperPred(ACCEPT_SCREEN_ITEM)))
    return QMK_TRANS_NOT_APPLICABLE;
  if (CrtStatusRefused()) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  InsertAfter(node, CreateCrtStatusCorrection());
  return 0;
}
