// Which signed DISPLAY items the sign conversion takes: an item whose sign
// is overpunched on a digit (by its own SIGN clause, a group's, or its
// program's default form), and the reasons that leave one unconverted, each
// with its warning: text the parse refused (also by the item's name among
// its words), a clause that reads its value as stored, a VALUE that is no
// number and no characters it can hold, a VALUE of a table of a variable
// number of elements, values that the INITIALIZE or CORRESPONDING statements
// of a group could no longer reach; the items whose bytes overlap, which stay
// unconverted together.
//
// Changes no tree: reads the item's entry and subordinates, the uses of the
// item and of its groups, the records of its section or file, and the
// programs' ENVIRONMENT DIVISIONs. Its records: per program, the refused
// text that speaks of signs and the programs warned of it; per file, the
// items grouped by the bytes they share.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/corresponding.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_open_state.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/picture.h"
#include "qmk/refused_text.h"

namespace kelvo_sign {

namespace {

bool IsGroupDef(QmkExpr* def) {
  QmkExpr* entry = def ? def->Parent() : nullptr;
  return entry && HasSubordinateMatching(entry->Parent());
}

// The holder of the one elementary item that a level-66 entry renames
// (RENAMES A, or A THRU A): the level-66 item is that item under another
// name, with its description. Null for a RENAMES of a group or a range.
QmkExpr* RenamedElementaryHolder(QmkExpr* entry) {
  QmkExpr* thru = QmkSlot(QmkSlot(entry, DD_RENAMES), DX_RENAMES__RENAMED);
  QmkExpr* from = QmkSlot(thru, EX_RENAMES_THRU__FROM);
  QmkExpr* to = QmkSlot(thru, EX_RENAMES_THRU__TO);
  QmkExpr* def = from && from->Oper() == NAMED_OBJ_USE ? from->Link().node : nullptr;
  if (!def || def->Oper() != NAMED_OBJ_DEF || IsGroupDef(def)) return nullptr;
  if (to && to->Oper() != NULL_NODE && (to->Oper() != NAMED_OBJ_USE || to->Link().node != def)) return nullptr;
  QmkExpr* renamed = def->Parent();
  return renamed && renamed->Oper() == DECL_DD_ENTRY ? renamed->Parent() : nullptr;
}

}  // namespace

QmkExpr* GroupHolderOf(QmkExpr* holder) {
  return holder && holder->Parent() ? FindAncestor(holder->Parent(), QmkOperPred(DECL_DD)) : nullptr;
}

QmkExpr* RecordHolder(QmkExpr* holder) {
  QmkExpr* top = holder;
  for (QmkExpr* h = holder; h; h = GroupHolderOf(h)) top = h;
  return top;
}

int64_t LayoutValue(QmkExpr* entry, int slot) {
  QmkExpr* value = QmkFilledSlot(entry, slot);
  return value && value->Oper() == INT_NUM_CONST && value->IntValue() >= 0 ? value->IntValue() : -1;
}

QmkExpr* CallParameterOf(QmkExpr* reference) {
  QmkExpr* param = reference ? reference->Parent() : nullptr;
  return param && param->Oper() == EX_CALL_PARAM && QmkSlot(param, CALLARG_IDENT_LITER) == reference ? param
                                                                                                     : nullptr;
}

bool CallsFscRoutine(QmkExpr* call) {
  QmkExpr* program = call && call->Oper() == STMT_CALL ? QmkSlot(call, CALL_PROGRAM) : nullptr;
  if (!program || program->Oper() != STR_CONST) return false;
  const VString& name = static_cast<QmkStrConst*>(program)->RawValue();
  return name.length >= 4 && VToUpper(name.SubStr(0, 4)) == VString("FSC-");
}

namespace {

void CollectOwnUses(QmkExpr* node, std::vector<QmkExpr*>& uses) {
  if (!node || node->Oper() == STMT_LIST) return;
  if (node->Oper() == NAMED_OBJ_USE) uses.push_back(node);
  for (int i = 0; i < node->ArgCount(); i++) CollectOwnUses(node->ArgInRange(i), uses);
}

}  // namespace

std::vector<QmkExpr*> OwnUsesOf(QmkExpr* stmt) {
  std::vector<QmkExpr*> uses;
  CollectOwnUses(stmt, uses);
  return uses;
}

bool NamesTheOperand(QmkExpr* use, QmkExpr* stmt) {
  for (QmkExpr* n = use; n != stmt; n = n->Parent()) {
    QmkExpr* parent = n->Parent();
    if (!parent || parent->Oper() == INTR_FUNCTION) return false;
    if ((parent->Oper() == TABLE_ELT || parent->Oper() == REFERENCE_MOD) && QmkSlot(parent, 0) != n) return false;
  }
  return true;
}

bool IsSignedDisplayItem(QmkExpr* holder, SignedItem* item) {
  QmkExpr* entry = QmkSlot(holder, DDH_ENTRY);
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return false;
  QmkExpr* name = QmkSlot(entry, DD_DATA_NAME);
  if (!name || name->Oper() != NAMED_OBJ_DEF) return false;
  // A level-66 item that renames one elementary item shares its bytes and
  // its description: it is a signed item when that one is.
  QmkExpr* described = holder;
  QmkExpr* level = QmkSlot(entry, DD_LEVEL);
  if (level && level->Oper() == INT_NUM_CONST && level->IntValue() == 66) {
    described = RenamedElementaryHolder(entry);
    if (!described) return false;
  }
  QmkExpr* describedEntry = QmkSlot(described, DDH_ENTRY);
  if (!QmkSlotFilled(describedEntry, DD_PICTURE)) return false;
  QmkExpr* picture = describedEntry->Args(DD_PICTURE);
  QmkExpr* string = QmkSlot(picture, DX_PICTURE__STRING);
  if (!string || !string->HasImage() || string->Image().length == 0 ||
      ToUpperChar(static_cast<unsigned char>(string->Image().text[0])) != 'S')
    return false;
  int usage = 0, sync = 0, sign = 0, separate = 0;
  QmkGetInheritedUsage(described, &usage, &sync, &sign, &separate);
  if (usage != DU_DISPLAY || separate) return false;
  if (IsCreateByKELVO(entry)) return false;
  item->holder = holder;
  item->entry = entry;
  item->def = static_cast<QmkNamedObjDef*>(name);
  item->picture = picture;
  item->signPosition = sign == DX_SIGN_LEADING || sign == DX_SIGN_TRAILING ? sign : 0;
  // QmkGetInheritedUsage leaves the sign at 1 when no SIGN clause applies.
  item->signClause = sign != 1;
  return true;
}

namespace {

bool IsWord(const VString& text, const char* word) {
  return text.length == std::strlen(word) && strncasecmp(text.text, word, text.length) == 0;
}

// Whether refused words may say how signed items hold their sign: the word
// SIGN but in CURRENCY SIGN, or SEPARATE, as in NUMERIC SIGN IS TRAILING
// SEPARATE. Other refused text says nothing of it.
bool SpeakOfSigns(const std::vector<const QmkToken*>& words) {
  for (size_t i = 0; i < words.size(); i++) {
    const VString& w = words[i]->text;
    if (IsWord(w, "SEPARATE") || (IsWord(w, "SIGN") && !(i > 0 && IsWord(words[i - 1]->text, "CURRENCY"))))
      return true;
  }
  return false;
}

// The construct holding refused text that speaks of signs in the subtree
// (the subtree itself when the words are outside any construct), or null.
QmkExpr* SignTextIn(QmkExpr* node) {
  if (!node) return nullptr;
  if (node->HoldsRefusedText()) return SpeakOfSigns(QmkRefusedWords(node)) ? node : nullptr;
  for (int i = 0; i < node->ArgCount(); i++)
    if (QmkExpr* found = SignTextIn(node->ArgInRange(i))) return found;
  return nullptr;
}

// Per program: the refused text of its ENVIRONMENT DIVISION (also after a
// period that ended SPECIAL-NAMES early) that speaks of signs, or null.
KelvoProgramRecord<int, QmkExpr*>& RefusedSignTexts() {
  static KelvoProgramRecord<int, QmkExpr*> texts;
  return texts;
}

QmkExpr* RefusedSignText(QmkExpr* program) {
  KelvoProgramRecord<int, QmkExpr*>& texts = RefusedSignTexts();
  if (texts.Has(program)) return texts.Get(program);
  QmkExpr* division = QmkFilledSlot(program, PROG_ENVIR_DIV);
  QmkExpr* text = nullptr;
  if (division && SpeakOfSigns(QmkRefusedWords(division))) {
    text = SignTextIn(division);
    if (!text) text = division;
  }
  texts.Set(program, text);
  return text;
}

bool SignFormUnknownAt(QmkExpr* program) { return RefusedSignText(program) != nullptr; }

}  // namespace

// How the item holds its sign: its own SIGN clause or a group's, else the
// run's option of the parser that gives every program a separate sign, else
// the default of its program (its NUMERIC SIGN, or its container's), the
// rule the layout follows. A program whose ENVIRONMENT DIVISION holds
// refused text that speaks of signs may have said otherwise: unknown.
QmkSignForm ItemSignForm(const SignedItem& item) {
  if (item.signClause) return QMK_SIGN_OVERPUNCHED;
  if (KelvoNumSignTrailSep) return QMK_SIGN_SEPARATE;
  return QmkProgramSignForm(item.holder, SignFormUnknownAt);
}

void WarnSignFormUnknown(const SignedItem& item) {
  static KelvoProgramRecord<int, int> warned;
  for (QmkExpr* program = FindAncestor(item.holder, QmkOperPred(COBOL_PROGRAM)); program;
       program = FindAncestor(program->Parent(), QmkOperPred(COBOL_PROGRAM))) {
    QmkExpr* text = RefusedSignText(program);
    if (!text) continue;
    if (!warned.Has(program)) {
      warned.Set(program, 1);
      const char* what = text->Oper() == PARA_SPECIAL_NAMES ? "SPECIAL-NAMES holds text that was not read"
                                                            : "Text that was not read here holds SIGN or SEPARATE";
      KelvoWarning(text, VFormat("%s, so the sign form of signed items without a SIGN clause is not known: their "
                                 "sign values are left unconverted", what));
    }
    return;
  }
}

KelvoDigitScale ItemDigitScale(const SignedItem& item) {
  VString unrolled;
  VString error;
  QmkUnrollPicStr(item.picture->Args(DX_PICTURE__STRING)->Image(), &unrolled, item.def, &error);
  return KelvoPictureDigitScale(unrolled);
}

// ---------------------------------------------------------------------------
// Items left unconverted

namespace {

// The construct of refused text in the procedure of the program that
// declares the item, or of a program it contains when the item is GLOBAL,
// whose words hold the item's name (no link binds them to what they name),
// or null.
QmkExpr* RefusedWordsNaming(const SignedItem& item) {
  QmkExpr* record = QmkSlot(RecordHolder(item.holder), DDH_ENTRY);
  const bool global = QmkSlotFilled(item.entry, DD_GLOBAL) || QmkSlotFilled(record, DD_GLOBAL);
  std::vector<QmkExpr*> programs = {FindAncestor(item.holder, QmkOperPred(COBOL_PROGRAM))};
  for (size_t i = 0; i < programs.size() && programs[i]; i++) {
    if (QmkExpr* at = KelvoProcedureRefusingWord(programs[i], item.def->Image())) return at;
    QmkExpr* contained = global ? QmkFilledSlot(programs[i], PROG_CONTAINED_PROGS) : nullptr;
    for (int k = 0; contained && k < contained->ArgCount(); k++)
      if (QmkExpr* p = contained->ArgInRange(k); p && p->Oper() == COBOL_PROGRAM) programs.push_back(p);
  }
  return nullptr;
}

// The construct holding refused text that the item's entry or one of its
// conditions is, or that names the item (through a link, or by its name
// among the words of a statement left as written), or null: left as
// written, it would work on the item in the other sign form. *where is the
// start of the warning that says which.
QmkExpr* RefusedTextAtItem(const SignedItem& item, const char** where) {
  *where = "The entry of %s holds";
  if (QmkExpr* at = QmkRefusedConstructAt(item.entry)) return at;
  *where = "A condition entry of %s holds";
  QmkExpr* subordinates = QmkSlot(item.holder, DDH_ARGS);
  for (int i = 0; subordinates && subordinates->Oper() == DECL_DD_LIST && i < subordinates->ArgCount(); i++)
    if (QmkExpr* entry = QmkSlot(subordinates->Args(i), DDH_ENTRY); entry && entry->HoldsRefusedText()) return entry;
  *where = "%s is named in a statement that holds";
  if (QmkExpr* at = QmkRefusedConstructUsing(item.def)) {
    // Another entry names it (an OCCURS DEPENDING ON, a REDEFINES).
    if (QmkOperName(at->Oper())[0] == 'D') *where = "%s is named in an entry that holds";
    return at;
  }
  return RefusedWordsNaming(item);
}

// The clause that names the item where the compiler reads its value as it
// is stored: OCCURS DEPENDING ON, RECORD VARYING DEPENDING ON, LINAGE (with
// its FOOTING, TOP and BOTTOM phrases) or RELATIVE KEY; null when none does.
// No conversion code can stand there.
QmkExpr* DescriptionReading(QmkExpr* def) {
  for (QmkLinkList::Cell* c = def->Links().First(); c; c = c->next) {
    QmkExpr* parent = c->node ? c->node->Parent() : nullptr;
    QmkExpr* grand = parent ? parent->Parent() : nullptr;
    if (!parent) continue;
    if (parent->Oper() == FCX_RELATIVE_KEY || parent->Oper() == FDX_LINAGE) return parent;
    if (grand && grand->Oper() == FDX_LINAGE) return grand;
    if (parent->Oper() == EX_DEPENDING_ON && grand &&
        (grand->Oper() == DX_OCCURS || grand->Oper() == FDX_RECORD_VARYING))
      return grand;
  }
  return nullptr;
}

// Whether the VALUE literal, which is no number, gives the item the bytes
// of its characters in either sign form: a figurative constant of one
// character, or for an item that is no table (whose elements would each
// take the literal from their first byte) a nonnumeric literal or ALL.
bool ValueIsCharacters(QmkExpr* literal, bool table) {
  switch (literal ? literal->Oper() : NULL_NODE) {
    case FIG_SPACE:
    case FIG_HIGH_VALUE:
    case FIG_LOW_VALUE:
    case FIG_QUOTE:
      return true;
    case STR_CONST:
    case FIG_ALL:
      return !table;
    default:
      return false;
  }
}

}  // namespace

bool InStorageOfOthers(QmkExpr* holder) {
  for (QmkExpr* n = holder; n; n = n->Parent()) {
    if (n->Oper() == DECL_DD && QmkFilledSlot(QmkSlot(n, DDH_ENTRY), DD_EXTERNAL)) return true;
    if (n->Oper() == SECTION_LINKAGE) return true;
  }
  return false;
}

bool RefuseItem(const SignedItem& item, const KelvoDigitScale& scale, bool linkage, bool* fscxStays, bool warn) {
  // Only the item's own offer warns; the look at the items that share its
  // bytes does not.
  auto Warn = [warn](QmkExpr* at, const VString& text) {
    if (warn) KelvoWarning(at, text);
  };
  const VString& name = item.def->Image();
  // Converting around a statement that stays as written would change what
  // it computes: the item is left whole.
  const char* where = nullptr;
  if (QmkExpr* at = RefusedTextAtItem(item, &where)) {
    Warn(at, VFormat(where, name.c_str()) + " text that was not read; its sign values are left unconverted");
    return true;
  }
  // The compiler reads the value there in its own form: the item keeps it
  // everywhere, and its bytes are converted where they cross
  // (crossings.cpp).
  if (DescriptionReading(item.def)) return true;
  const bool table = QmkSlotFilled(item.entry, DD_OCCURS);
  QmkExpr* value = !linkage && QmkSlotFilled(item.entry, DD_VALUE) ? item.entry->Args(DD_VALUE) : nullptr;
  bool stays = false;
  if (value) {
    // A table of a variable number of elements cannot redefine the
    // redefinition that holds the values of its elements.
    if (table && QmkFilledSlot(QmkFilledSlot(item.entry->Args(DD_OCCURS), DX_OCCURS__DEPENDING), 0)) {
      Warn(item.holder, VFormat("%s has an OCCURS DEPENDING ON clause and a VALUE; its sign values are left "
                                "unconverted",
                                name.c_str()));
      return true;
    }
    QmkExpr* literal = QmkSlot(value, DX_VALUE__LITERAL);
    bool negative = false;
    std::string digits;
    switch (KelvoStoredSignDigits(literal, scale, &negative, &digits)) {
      case kSignValueOk:
        stays = true;
        break;
      case kSignValueNotNumeric:
        // Characters give the bytes they are in either sign form.
        if (ValueIsCharacters(literal, table)) {
          stays = true;
          break;
        }
        Warn(literal ? literal : value,
             VFormat("VALUE of %s is not a number; its sign values are left unconverted", name.c_str()));
        return true;
      case kSignValueDoesNotFit:
        Warn(literal, VFormat("VALUE of %s does not fit its PICTURE; it is converted without the digits that do "
                              "not fit, as a MOVE stores it",
                              name.c_str()));
        stays = true;
        break;
    }
  }
  // The conditions of one value each that fit the picture are written as
  // the bytes of their values under the redefinition, but those of a table
  // (the redefinition holds no occurrences of its own); the others (a range
  // of sign bytes is no range of values) are tested on the work item.
  QmkExpr* subordinates = QmkSlot(item.holder, DDH_ARGS);
  for (int i = 0; subordinates && subordinates->Oper() == DECL_DD_LIST && i < subordinates->ArgCount(); i++) {
    QmkExpr* condEntry = QmkSlot(subordinates->Args(i), DDH_ENTRY);
    if (condEntry && condEntry->Oper() == DECL_COND_ENTRY && OnBytes(ReadConditionValues(condEntry, scale), table))
      stays = true;
  }
  // The INITIALIZE and CORRESPONDING statements of its groups pass over an
  // item that redefines FSCX-<name>, and write or read any other in the
  // Fujitsu sign form: it is named after them (or instead of them), which
  // must be possible at each.
  const KelvoGroupStatements reaching = KelvoStatementsReaching(item.def);
  if (stays && !linkage && !reaching.blocked.IsEmpty()) {
    Warn(item.holder, VFormat("%s has a VALUE or level-88 conditions, but %s; its sign values are left unconverted",
                              name.c_str(), reaching.blocked.c_str()));
    return true;
  }
  if (!reaching.unfollowed.IsEmpty()) {
    Warn(item.holder, VFormat("%s is named through its groups by %s, so the conversion cannot name it there; its "
                              "sign values are left unconverted",
                              name.c_str(), reaching.unfollowed.c_str()));
    return true;
  }
  *fscxStays = stays;
  return false;
}

// ---------------------------------------------------------------------------
// Items that share their bytes

namespace {

// The signed items of the file's sections and file descriptions grouped by
// the bytes they share, for each DECL_DD_LIST of a section or file
// description once (per file: the record holds definitions of the tree being
// converted). A group keeps its place while others are added.
class SharedBytesRecord : public KelvoRecordBase {
public:
  std::unordered_map<QmkExpr*, size_t> groupOf;  // item definition -> index in groups
  std::deque<SharedBytes> groups;
  std::unordered_set<QmkExpr*> listsDone;
  void Clear() override {
    groupOf.clear();
    groups.clear();
    listsDone.clear();
  }
};
SharedBytesRecord& SharedBytesRecords() {
  static SharedBytesRecord record;
  return record;
}

// The bytes of the entry in its record, of its first occurrence and that of
// the tables around it: from its offset for its length (all occurrences of
// its own OCCURS), or all of them when either is not known (the layout's -2,
// or no value).
void EntryBytes(QmkExpr* entry, int64_t* begin, int64_t* end) {
  const int64_t offset = LayoutValue(entry, DD_OFFSET_01);
  const int64_t length = LayoutValue(entry, DD_LENGTH);
  if (offset < 0 || length < 0) {
    *begin = 0;
    *end = INT64_MAX;
    return;
  }
  *begin = offset;
  *end = offset + length;
}

// The signed items of one section or file description, in source order,
// joined when they share bytes (a union-find of their indexes).
class ByteSharing {
public:
  // Registers the signed items of the holder's subtree, in source order.
  void Register(QmkExpr* holder) {
    SignedItem item;
    if (IsSignedDisplayItem(holder, &item)) {
      const QmkSignForm form = ItemSignForm(item);
      if (form != QMK_SIGN_SEPARATE) {
        indexOf_[item.def] = items_.size();
        items_.push_back(Item{item, form});
        parent_.push_back(parent_.size());
      }
    }
    for (QmkExpr* sub : Subordinates(holder)) Register(sub);
  }

  // Joins the items that share bytes below the list: the renamed item and
  // the level-66 item that renames it; in each list, the items of an entry
  // and of the entries that redefine it (all records of a file description
  // when oneArea is set).
  void Join(QmkExpr* list, bool oneArea) {
    std::vector<QmkExpr*> holders = Holders(list);
    std::unordered_map<QmkExpr*, size_t> familyOf;  // holder -> family
    std::vector<std::vector<QmkExpr*>> families;
    for (QmkExpr* holder : holders) {
      QmkExpr* entry = QmkSlot(holder, DDH_ENTRY);
      size_t family = families.size();
      if (oneArea && !families.empty()) {
        family = 0;
      } else if (QmkExpr* redefines = QmkFilledSlot(entry, DD_REDEFINES)) {
        QmkExpr* target = HolderOfUse(QmkSlot(redefines, DX_REDEFINES__REDEFINED));
        auto it = target ? familyOf.find(target) : familyOf.end();
        if (it != familyOf.end()) family = it->second;
      }
      if (family == families.size()) families.emplace_back();
      familyOf[holder] = family;
      families[family].push_back(holder);
      // A level-66 item and the one elementary item it renames.
      QmkExpr* level = QmkSlot(entry, DD_LEVEL);
      QmkExpr* renames = QmkSlot(QmkSlot(QmkFilledSlot(entry, DD_RENAMES), DX_RENAMES__RENAMED), EX_RENAMES_THRU__FROM);
      if (level && level->Oper() == INT_NUM_CONST && level->IntValue() == 66 && renames) {
        QmkExpr* alias = QmkSlot(entry, DD_DATA_NAME);
        QmkExpr* renamed = renames->Oper() == NAMED_OBJ_USE ? renames->Link().node : nullptr;
        auto a = indexOf_.find(alias), r = indexOf_.find(renamed);
        if (a != indexOf_.end() && r != indexOf_.end()) Unite(a->second, r->second);
      }
    }
    for (const std::vector<QmkExpr*>& members : families)
      if (members.size() > 1) JoinFamily(members);
    for (QmkExpr* holder : holders)
      if (QmkExpr* subordinates = QmkFilledSlot(holder, DDH_ARGS)) Join(subordinates, false);
  }

  // The groups of more than one item, each in source order, with the first
  // item that stays unconverted for a reason of its own.
  void Record(SharedBytesRecord& record) {
    std::unordered_map<size_t, size_t> groupOfRoot;
    for (size_t i = 0; i < items_.size(); i++) {
      const size_t root = Find(i);
      if (SetSize(root) < 2) continue;
      auto [it, added] = groupOfRoot.emplace(root, record.groups.size());
      if (added) record.groups.emplace_back();
      SharedBytes& group = record.groups[it->second];
      group.items.push_back(items_[i].item.def);
      if (!group.decider && StaysUnconverted(items_[i])) group.decider = items_[i].item.def;
      record.groupOf[items_[i].item.def] = it->second;
    }
  }

private:
  struct Item {
    SignedItem item;
    QmkSignForm form;
  };
  // An item of a member of a family: the bytes it spans there.
  struct Span {
    size_t item;
    size_t member;
    int64_t begin;
    int64_t end;
  };

  static std::vector<QmkExpr*> Holders(QmkExpr* list) {
    std::vector<QmkExpr*> holders;
    for (int i = 0; list && list->Oper() == DECL_DD_LIST && i < list->ArgCount(); i++)
      if (QmkExpr* h = list->Args(i); h && h->Oper() == DECL_DD && QmkSlot(h, DDH_ENTRY) &&
                                      QmkSlot(h, DDH_ENTRY)->Oper() == DECL_DD_ENTRY)
        holders.push_back(h);
    return holders;
  }
  static std::vector<QmkExpr*> Subordinates(QmkExpr* holder) { return Holders(QmkFilledSlot(holder, DDH_ARGS)); }
  static QmkExpr* HolderOfUse(QmkExpr* use) {
    QmkExpr* def = use && use->Oper() == NAMED_OBJ_USE ? use->Link().node : nullptr;
    QmkExpr* entry = def ? def->Parent() : nullptr;
    return entry ? entry->Parent() : nullptr;
  }

  // The spans of the signed items of the member's subtree: each item's own
  // bytes, or those of all occurrences of the outermost table above it in
  // the member (table, when set).
  void Spans(QmkExpr* holder, size_t member, const int64_t* table, std::vector<Span>& spans) {
    int64_t bytes[2];
    EntryBytes(QmkSlot(holder, DDH_ENTRY), &bytes[0], &bytes[1]);
    if (!table && QmkSlotFilled(QmkSlot(holder, DDH_ENTRY), DD_OCCURS)) table = bytes;
    QmkExpr* def = QmkSlot(QmkSlot(holder, DDH_ENTRY), DD_DATA_NAME);
    if (auto it = indexOf_.find(def); it != indexOf_.end())
      spans.push_back(Span{it->second, member, table ? table[0] : bytes[0], table ? table[1] : bytes[1]});
    for (QmkExpr* sub : Subordinates(holder)) Spans(sub, member, table, spans);
  }

  // Joins the items of different members of one family whose spans overlap.
  // The spans in order of their first byte; of each member the spans still
  // open, of which those met by a span of another member are joined with it
  // and then stand for one another (the one that ends last is kept).
  void JoinFamily(const std::vector<QmkExpr*>& members) {
    std::vector<Span> spans;
    for (size_t m = 0; m < members.size(); m++) Spans(members[m], m, nullptr, spans);
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::vector<std::vector<Span>> open(members.size());
    for (const Span& span : spans) {
      for (size_t m = 0; m < open.size(); m++) {
        if (m == span.member || open[m].empty()) continue;
        const Span* last = nullptr;
        for (const Span& o : open[m]) {
          if (o.end <= span.begin) continue;
          Unite(span.item, o.item);
          if (!last || o.end > last->end) last = &o;
        }
        const Span kept = last ? *last : Span{};
        open[m].clear();
        if (last) open[m].push_back(kept);
      }
      open[span.member].push_back(span);
    }
  }

  size_t Find(size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Unite(size_t a, size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }
  size_t SetSize(size_t root) {
    if (sizes_.empty()) {
      sizes_.assign(items_.size(), 0);
      for (size_t i = 0; i < items_.size(); i++) sizes_[Find(i)]++;
    }
    return sizes_[root];
  }

  // Whether the item stays unconverted for a reason of its own.
  static bool StaysUnconverted(const Item& a) {
    if (a.form == QMK_SIGN_UNKNOWN) return true;
    bool stays = false;
    return RefuseItem(a.item, ItemDigitScale(a.item), InStorageOfOthers(a.item.holder), &stays, false);
  }

  std::vector<Item> items_;
  std::unordered_map<QmkExpr*, size_t> indexOf_;
  std::vector<size_t> parent_;
  std::vector<size_t> sizes_;
};

}  // namespace

const SharedBytes* SharedBytesOf(const SignedItem& item) {
  SharedBytesRecord& record = SharedBytesRecords();
  QmkExpr* list = RecordHolder(item.holder)->Parent();
  if (!list || list->Oper() != DECL_DD_LIST) return nullptr;
  if (record.listsDone.insert(list).second) {
    ByteSharing sharing;
    for (int i = 0; i < list->ArgCount(); i++)
      if (QmkExpr* holder = list->Args(i); holder && holder->Oper() == DECL_DD) sharing.Register(holder);
    sharing.Join(list, list->Parent() && list->Parent()->Oper() == DECL_FD);
    sharing.Record(record);
  }
  auto it = record.groupOf.find(item.def);
  return it == record.groupOf.end() ? nullptr : &record.groups[it->second];
}

void WarnSharedBytes(const SignedItem& item, const SharedBytes& shared) {
  VString names;
  int named = 0, others = 0;
  for (QmkExpr* def : shared.items) {
    if (def == item.def) continue;
    if (named == 5) {
      others++;
      continue;
    }
    if (named++) names += VString(", ");
    names += def->Image();
  }
  if (others) names += VFormat(" and %d more", others);
  KelvoWarning(item.holder, VFormat("%s share%s bytes with %s: %s sign values are left unconverted too", names.c_str(),
                                    named + others == 1 ? "s its" : " their", item.def->Image().c_str(),
                                    named + others == 1 ? "its" : "their"));
}

}  // namespace kelvo_sign
