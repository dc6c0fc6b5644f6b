// Which signed DISPLAY items the sign conversion takes: an item whose sign
// is overpunched on a digit (by its own SIGN clause, a group's, or its
// program's default form), and the reasons that leave one unconverted, each
// with its warning: text the parse refused, a clause that reads its value as
// stored, a VALUE or a condition value that is not a number or does not fit,
// a REDEFINES or an OCCURS beside values.
//
// Changes no tree: reads the item's entry and subordinates, the uses of the
// item and of its groups, and the program's SPECIAL-NAMES. Its one record is
// the programs already warned of an unknown default sign form (per program).
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/picture.h"
#include "qmk/refused_text.h"

namespace kelvo_sign {

bool IsSignedDisplayItem(QmkExpr* holder, SignedItem* item) {
  QmkExpr* entry = QmkSlot(holder, DDH_ENTRY);
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return false;
  QmkExpr* name = QmkSlot(entry, DD_DATA_NAME);
  if (!name || name->Oper() != NAMED_OBJ_DEF) return false;
  if (!QmkSlotFilled(entry, DD_PICTURE)) return false;
  QmkExpr* picture = entry->Args(DD_PICTURE);
  QmkExpr* string = QmkSlot(picture, DX_PICTURE__STRING);
  if (!string || !string->HasImage() || string->Image().length == 0 ||
      ToUpperChar(static_cast<unsigned char>(string->Image().text[0])) != 'S')
    return false;
  int usage = 0, sync = 0, sign = 0, separate = 0;
  QmkGetInheritedUsage(holder, &usage, &sync, &sign, &separate);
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

// How the signed DISPLAY items of a program that no SIGN clause describes
// hold their sign: as the SPECIAL-NAMES paragraph that applies to the
// program says (NUMERIC SIGN IS TRAILING SEPARATE), or the run's option of
// the parser that says so for every program. A paragraph that holds text
// the parse refused may hold that clause: the form is not known.
enum DefaultSign { kDefaultOverpunched, kDefaultSeparate, kDefaultUnknown };
DefaultSign ProgramDefaultSign(QmkExpr* program, QmkExpr** specialNames) {
  *specialNames = program ? KelvoFoundSpecialNames(program) : nullptr;
  if (KelvoNumSignTrailSep || QmkSlotFilled(*specialNames, SN_NUMERIC_SIGN)) return kDefaultSeparate;
  return *specialNames && (*specialNames)->HoldsRefusedText() ? kDefaultUnknown : kDefaultOverpunched;
}

}  // namespace

// Whether the item's sign is overpunched on a digit, the form the
// conversion keeps: an item without a SIGN clause takes its program's
// default. An item whose default is not known stays as written, with one
// warning at the paragraph for each program.
bool SignIsOverpunched(const SignedItem& item) {
  if (item.signClause) return true;
  QmkExpr* specialNames = nullptr;
  QmkExpr* program = FindAncestor(item.holder, QmkOperPred(COBOL_PROGRAM));
  switch (ProgramDefaultSign(program, &specialNames)) {
    case kDefaultOverpunched:
      return true;
    case kDefaultSeparate:
      return false;
    case kDefaultUnknown:
      break;
  }
  static KelvoProgramRecord<int, int> warned;
  QmkExpr* outermost = KelvoOutermostProgram(program);
  if (!warned.Has(outermost)) {
    warned.Set(outermost, 1);
    KelvoWarning(specialNames, VString("SPECIAL-NAMES holds text that was not read, so the sign form of signed "
                                       "items without a SIGN clause is not known: their sign values are left "
                                       "unconverted"));
  }
  return false;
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

// The construct holding refused text that the item's entry or one of its
// conditions is, or that names the item, or null: left as written, it would
// work on the item in the other sign form.
QmkExpr* RefusedTextAtItem(const SignedItem& item) {
  if (QmkExpr* at = QmkRefusedConstructAt(item.entry)) return at;
  QmkExpr* subordinates = QmkSlot(item.holder, DDH_ARGS);
  for (int i = 0; subordinates && subordinates->Oper() == DECL_DD_LIST && i < subordinates->ArgCount(); i++)
    if (QmkExpr* entry = QmkSlot(subordinates->Args(i), DDH_ENTRY); entry && entry->HoldsRefusedText()) return entry;
  return QmkRefusedConstructUsing(item.def);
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

const char* DescriptionClauseName(QmkExpr* clause) {
  switch (clause->Oper()) {
    case DX_OCCURS:
      return "OCCURS DEPENDING ON";
    case FDX_RECORD_VARYING:
      return "RECORD VARYING DEPENDING ON";
    case FDX_LINAGE:
      return "LINAGE";
    default:
      return "RELATIVE KEY";
  }
}

// The definition that the reference names (a table element, a part of an
// item: that of the item), or null.
QmkExpr* ReferencedDef(QmkExpr* reference) {
  while (reference && (reference->Oper() == TABLE_ELT || reference->Oper() == REFERENCE_MOD))
    reference = QmkSlot(reference, 0);
  QmkExpr* def = reference && reference->Oper() == NAMED_OBJ_USE ? reference->Link().node : nullptr;
  return def && def->Oper() == NAMED_OBJ_DEF ? def : nullptr;
}

bool InFileSection(QmkExpr* def) { return def && FindAncestor(def, QmkOperPred(SECTION_FILE)); }

bool IsGroupDef(QmkExpr* def) {
  QmkExpr* entry = def ? def->Parent() : nullptr;
  return entry && HasSubordinateMatching(entry->Parent());
}

// Whether the use names the statement's operand (or the table or the item
// an element or a part of it is taken from), not a subscript, a position or
// a function's argument in it.
bool NamesTheOperand(QmkExpr* use, QmkExpr* stmt) {
  for (QmkExpr* n = use; n != stmt; n = n->Parent()) {
    QmkExpr* parent = n->Parent();
    if (!parent || parent->Oper() == INTR_FUNCTION) return false;
    if ((parent->Oper() == TABLE_ELT || parent->Oper() == REFERENCE_MOD) && QmkSlot(parent, 0) != n) return false;
  }
  return true;
}

// Whether the item's bytes go to or come from the records of files as they
// are: it lies in a record of the FILE SECTION, or the operand of a READ
// INTO, a WRITE or REWRITE FROM or a MOVE of a group that copies to or from
// such a record holds it (it or one of its groups).
bool BytesMeetFileRecords(const SignedItem& item) {
  if (InFileSection(item.def)) return true;
  for (QmkExpr* holder = item.holder; holder; holder = FindAncestor(holder->Parent(), QmkOperPred(DECL_DD))) {
    QmkExpr* def = QmkSlot(QmkSlot(holder, DDH_ENTRY), DD_DATA_NAME);
    if (!def || def->Oper() != NAMED_OBJ_DEF) continue;
    const bool group = holder != item.holder;
    for (QmkLinkList::Cell* c = def->Links().First(); c; c = c->next) {
      QmkExpr* use = c->node;
      QmkExpr* stmt = use ? StatementOf(use) : nullptr;
      if (!stmt || !NamesTheOperand(use, stmt)) continue;
      switch (stmt->Oper()) {
        case STMT_READ:
          if (InSlot(use, stmt, READ_INTO)) return true;
          break;
        case STMT_WRITE:
          if (InSlot(use, stmt, WRITE_FROM)) return true;
          break;
        case STMT_REWRITE:
          if (InSlot(use, stmt, REWRITE_FROM)) return true;
          break;
        case STMT_MOVE: {
          QmkExpr* source = QmkSlot(stmt, MOVE_SOURCE);
          QmkExpr* dests = QmkSlot(stmt, MOVE_DESTS);
          if (InSlot(use, stmt, MOVE_DESTS)) {
            QmkExpr* other = ReferencedDef(source);
            if (InFileSection(other) && (group || IsGroupDef(other))) return true;
          } else if (InSlot(use, stmt, MOVE_SOURCE)) {
            for (int i = 0; dests && i < dests->ArgCount(); i++) {
              QmkExpr* other = ReferencedDef(dests->Args(i));
              if (InFileSection(other) && (group || IsGroupDef(other))) return true;
            }
          }
          break;
        }
        default:
          break;
      }
    }
  }
  return false;
}

}  // namespace

bool RefuseItem(const SignedItem& item, const KelvoDigitScale& scale, bool linkage, bool* fscxStays) {
  bool refused = false;
  const VString& name = item.def->Image();
  // Converting around a statement that stays as written would change what
  // it computes: the item is left whole.
  if (QmkExpr* at = RefusedTextAtItem(item)) {
    const char* where = at == item.entry                         ? "The entry of %s holds"
                        : QmkOperName(at->Oper())[0] == 'D'      ? "A condition entry of %s holds"
                                                                  : "%s is named in a statement that holds";
    KelvoWarning(at, VFormat(where, name.c_str()) + " text that was not read; its sign values are left unconverted");
    return true;
  }
  // The compiler reads the value there in its own form: the item keeps it
  // everywhere. Only the records of files then hold it otherwise than the
  // ICobol program wrote it.
  if (QmkExpr* clause = DescriptionReading(item.def)) {
    if (BytesMeetFileRecords(item))
      KelvoWarning(item.holder, VFormat("%s is named by %s, so its sign values are left unconverted: the records "
                                        "of files keep its bytes in the ICobol sign form, which the converted program "
                                        "reads and writes in the Fujitsu form",
                                        name.c_str(), DescriptionClauseName(clause)));
    return true;
  }
  QmkExpr* value = !linkage && QmkSlotFilled(item.entry, DD_VALUE) ? item.entry->Args(DD_VALUE) : nullptr;
  bool stays = false;
  if (value) {
    QmkExpr* literal = QmkSlot(value, DX_VALUE__LITERAL);
    int64_t digits = 0;
    switch (KelvoScaledSignValue(literal, scale, &digits)) {
      case kSignValueOk:
        stays = true;
        break;
      case kSignValueNotNumeric:
        KelvoWarning(literal ? literal : value,
                     VFormat("VALUE of %s is not a number; its sign values are left unconverted", name.c_str()));
        refused = true;
        break;
      case kSignValueDoesNotFit:
        KelvoWarning(literal, VFormat("VALUE of %s does not fit its PICTURE; its sign values are left unconverted",
                                      name.c_str()));
        refused = true;
        break;
    }
  }
  QmkExpr* subordinates = QmkSlot(item.holder, DDH_ARGS);
  for (int i = 0; subordinates && subordinates->Oper() == DECL_DD_LIST && i < subordinates->ArgCount(); i++) {
    QmkExpr* condEntry = QmkSlot(subordinates->Args(i), DDH_ENTRY);
    if (!condEntry || condEntry->Oper() != DECL_COND_ENTRY) continue;
    const ConditionValues values = ReadConditionValues(condEntry, scale);
    if (values.status == kConditionOk) stays = true;
    if (values.status == kConditionDoesNotFit) {
      KelvoWarning(values.literal, VFormat("Condition %s has a value that does not fit the PICTURE of %s; its sign "
                                           "values are left unconverted",
                                           ConditionName(condEntry).c_str(), name.c_str()));
      refused = true;
    }
    // A condition left with its numeric values under an item in the ICobol
    // sign form would test the sign bytes as numbers, and a range of sign
    // bytes is no range of values (they do not collate in numeric order):
    // the item keeps the target's sign form, in which the condition holds.
    if (values.status == kConditionTooManyValues) {
      KelvoWarning(condEntry, VFormat("Condition %s has more than %d values; the sign values of %s are left "
                                      "unconverted",
                                      ConditionName(condEntry).c_str(), static_cast<int>(kMaxConditionValues),
                                      name.c_str()));
      refused = true;
    }
  }
  if (refused) return true;
  // The redefinition takes the item's REDEFINES clause, and it holds one
  // occurrence of a table: either would change the storage layout.
  if (stays && QmkSlotFilled(item.entry, DD_REDEFINES)) {
    KelvoWarning(item.holder, VFormat("%s has a REDEFINES clause and a VALUE or level-88 conditions; its sign values "
                                      "are left unconverted",
                                      name.c_str()));
    return true;
  }
  if (stays && QmkSlotFilled(item.entry, DD_OCCURS)) {
    KelvoWarning(item.holder, VFormat("%s has an OCCURS clause and a VALUE or level-88 conditions; its sign values "
                                      "are left unconverted",
                                      name.c_str()));
    return true;
  }
  *fscxStays = stays;
  return false;
}

}  // namespace kelvo_sign
