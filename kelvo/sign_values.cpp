// EBCDIC sign values: InsertEBCDICSignValuesConversionCode.
//
// A signed DISPLAY item without a separate sign keeps its sign overpunched on
// its sign digit in the ICobol form. The conversion keeps that form in
// storage: the item's VALUE and the values of its level-88 conditions move to
// a redefinition FSCX-<name> PIC X(<length>) as hexadecimal literals of the
// bytes, the conditions testing those bytes; and every statement that uses
// the item works on a work item FSC-<name> in the Fujitsu form, with calls of
// the sign-byte routines that convert the work item's sign byte before and
// after the statement.
#include "kelvo/sign_values.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/corresponding.h"
#include "kelvo/kelvo_collections.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_procedures.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/refused_text.h"
#include "qmk/expr_walk.h"
#include "qmk/name_nodes.h"
#include "qmk/picture.h"
#include "qmk/symtab.h"

// ---------------------------------------------------------------------------
// Hexadecimal literals of sign values

VString CreateSignedNumberHexLiteral(int64_t value, int signPosition, int length) {
  // The sign digit's byte for 0 .. 9: "{" and "A" .. "I" when the value is
  // positive or zero, "}" and "J" .. "R" when it is negative.
  static const char* const kPositive[10] = {"7B", "41", "42", "43", "44", "45", "46", "47", "48", "49"};
  static const char* const kNegative[10] = {"7D", "4A", "4B", "4C", "4D", "4E", "4F", "50", "51", "52"};
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const int signAt = signPosition == DX_SIGN_LEADING ? 1 : length;
  std::string hex(2 * static_cast<size_t>(length > 0 ? length : 0), '0');
  for (int i = length; i >= 1; i--) {
    const int digit = static_cast<int>(magnitude % 10);
    char* pair = &hex[2 * static_cast<size_t>(i - 1)];
    if (i == signAt) {
      const char* byte = negative ? kNegative[digit] : kPositive[digit];
      pair[0] = byte[0];
      pair[1] = byte[1];
    } else {
      pair[0] = '3';
      pair[1] = static_cast<char>('0' + digit);
    }
    magnitude /= 10;
  }
  return VFormat("X\"%s\"", hex.c_str());
}

// ---------------------------------------------------------------------------
// Values scaled to the picture's digits

KelvoDigitScale KelvoPictureDigitScale(const VString& unrolledPicture) {
  std::string p;
  for (int i = 0; i < unrolledPicture.length; i++) {
    const char c = static_cast<char>(ToUpperChar(static_cast<unsigned char>(unrolledPicture.text[i])));
    if (c == '9' || c == 'P' || c == 'V') p += c;
  }
  // The assumed decimal point: at V, else before leading P positions (PP99),
  // else after the last position (99PP).
  size_t point = p.find('V');
  size_t rightFrom = point;
  if (point == std::string::npos) {
    point = !p.empty() && p[0] == 'P' ? 0 : p.size();
    rightFrom = point;
  } else {
    rightFrom = point + 1;
  }
  KelvoDigitScale scale;
  for (size_t i = 0; i < p.size(); i++) {
    if (p[i] == '9') scale.digits++;
    if (i >= rightFrom && (p[i] == '9' || p[i] == 'P')) scale.exponent++;
    if (i < point && p[i] == 'P') scale.exponent--;
  }
  return scale;
}

namespace {

// The sign and the digits before and after the decimal point (a point or a
// comma) of a decimal literal image; false for any other text.
bool ReadDecimalImage(const VString& image, bool* negative, std::string* whole, std::string* fraction) {
  const char* s = image.c_str();
  const char* end = s + image.length;
  *negative = false;
  if (s < end && (*s == '+' || *s == '-')) *negative = *s++ == '-';
  bool point = false;
  for (; s < end; s++) {
    if (*s >= '0' && *s <= '9')
      (point ? fraction : whole)->push_back(*s);
    else if ((*s == '.' || *s == ',') && !point)
      point = true;
    else
      return false;
  }
  return !whole->empty() || !fraction->empty();
}

// The longest digit string an int64_t holds whatever its digits.
constexpr size_t kMaxValueDigits = 18;

}  // namespace

KelvoSignValueStatus KelvoScaledSignValue(QmkExpr* literal, const KelvoDigitScale& scale, int64_t* digitsValue) {
  if (!literal) return kSignValueNotNumeric;
  bool negative = false;
  std::string whole;
  std::string fraction;
  switch (literal->Oper()) {
    case FIG_ZERO:
      *digitsValue = 0;
      return kSignValueOk;
    case INT_NUM_CONST: {
      const int64_t v = literal->IntValue();
      negative = v < 0;
      whole = std::to_string(negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
      break;
    }
    case REAL_NUM_CONST:
      if (!ReadDecimalImage(literal->Image(), &negative, &whole, &fraction)) return kSignValueNotNumeric;
      break;
    default:
      return kSignValueNotNumeric;
  }
  std::string digits = whole + fraction;
  const int shift = scale.exponent - static_cast<int>(fraction.size());
  if (shift >= 0) {
    digits.append(static_cast<size_t>(shift), '0');
  } else {
    // Digits finer than the picture's last position must be zeros.
    const size_t cut = static_cast<size_t>(-shift);
    if (digits.size() < cut) digits.insert(0, cut - digits.size(), '0');
    if (digits.find_first_not_of('0', digits.size() - cut) != std::string::npos) return kSignValueDoesNotFit;
    digits.resize(digits.size() - cut);
  }
  const size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? std::string() : digits.substr(first);
  if (digits.size() > static_cast<size_t>(scale.digits) || digits.size() > kMaxValueDigits)
    return kSignValueDoesNotFit;
  const int64_t magnitude = digits.empty() ? 0 : std::stoll(digits);
  *digitsValue = negative ? -magnitude : magnitude;
  return kSignValueOk;
}

namespace {

// ---------------------------------------------------------------------------
// Per-file and per-program records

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

// An intermediate section serves one procedure range, one work item and one
// set of conversions (before, after); a subscripted reference, whose
// conversions name its own subscripts, has a section of its own. A PERFORM
// in a declarative section has its own procedure in that section (place).
struct IntermediateSectionKey {
  VString range;
  QmkExpr* workItem = nullptr;
  int flags = 0;
  QmkExpr* element = nullptr;
  QmkExpr* place = nullptr;
  bool operator==(const IntermediateSectionKey& o) const {
    return range == o.range && workItem == o.workItem && flags == o.flags && element == o.element &&
           place == o.place;
  }
};
size_t BagHash(const IntermediateSectionKey& k) {
  return BagHashCombine(BagHashCombine(BagHashCombine(::BagHash(k.range), ::BagHash(k.workItem)),
                                       BagHashCombine(::BagHash(k.flags), ::BagHash(k.element))),
                        ::BagHash(k.place));
}
KelvoProgramRecord<IntermediateSectionKey, QmkExpr*>& KelvoIntermediateSections() {
  static KelvoProgramRecord<IntermediateSectionKey, QmkExpr*> sections;
  return sections;
}

// ---------------------------------------------------------------------------
// The signed DISPLAY item

struct SignedItem {
  QmkExpr* holder = nullptr;
  QmkExpr* entry = nullptr;
  QmkNamedObjDef* def = nullptr;
  QmkExpr* picture = nullptr;  // the DX_PICTURE clause
  int signPosition = 0;        // DX_SIGN_LEADING, DX_SIGN_TRAILING or 0 (no SIGN clause)
  bool signClause = false;     // a SIGN clause of the item or of a group describes its sign
};

// Whether the DECL_DD holder declares a signed DISPLAY item whose sign is
// not separate, read from the source.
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
// Level-88 values

// At most this many values of one condition are written out.
constexpr int64_t kMaxConditionValues = 20;

enum ConditionStatus {
  kConditionOk,
  kConditionTooManyValues,
  kConditionNotNumeric,
  kConditionDoesNotFit,
  kConditionNoValue
};

// A condition's values scaled to the item's picture: the status, the values
// in order (only when the status is kConditionOk) and the literal that is not
// numeric or does not fit.
struct ConditionValues {
  ConditionStatus status = kConditionOk;
  std::vector<int64_t> values;
  QmkExpr* literal = nullptr;
};

// The value of a range bound: absent bounds give the fallback.
KelvoSignValueStatus BoundValue(QmkExpr* bound, const KelvoDigitScale& scale, int64_t fallback, int64_t* value) {
  if (!bound || bound->Oper() == NULL_NODE) {
    *value = fallback;
    return kSignValueOk;
  }
  return KelvoScaledSignValue(bound, scale, value);
}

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

// The name written by a condition entry, for messages.
VString ConditionName(QmkExpr* condEntry) {
  QmkExpr* name = QmkSlot(condEntry, DDCOND_NAME);
  return name && name->HasImage() ? name->Image() : VString("FILLER");
}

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

// Converts each level-88 condition of the item: its values become single hex
// literals in the item's sign form and the condition moves under the FSCX-
// redefinition. Other subordinates are left alone.
class ConditionValueUpdater : public QmkExprUpdater {
public:
  ConditionValueUpdater(QmkExpr* itemDef, QmkExpr* fscxHolder, int length, int signPosition,
                        const KelvoDigitScale& scale)
      : itemDef_(itemDef), fscxHolder_(fscxHolder), length_(length), signPosition_(signPosition), scale_(scale) {}

  int ApplyTo(QmkExpr* def) override {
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
    // Values that do not fit, and conditions of more values than are
    // written out, were refused before the item was converted.
    QmkCheck(values.status == kConditionOk, "Error in: ConditionValueUpdater");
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

private:
  QmkExpr* itemDef_;
  QmkExpr* fscxHolder_;
  int length_;
  int signPosition_;
  KelvoDigitScale scale_;
};

// ---------------------------------------------------------------------------
// Conversion around statements

typedef KelvoPair<QmkExpr*, QmkExpr*> NodePair;  // (statement, reference), (FSC-W, FSC-SIGN-BYTE)
typedef KelvoTriple<QmkExpr*, QmkExpr*, int> Mark;  // (statement, subject, kind)
enum { kConvertBefore = 1, kConvertAfter = 2 };

// The names of the sign-byte routines, made once.
const VString& IcobToFujitsu() {
  static const VString name("FSC-SIGN-BYTE-ICOB-TO-FUJITSU");
  return name;
}
const VString& FujitsuToIcob() {
  static const VString name("FSC-SIGN-BYTE-FUJITSU-TO-ICOB");
  return name;
}

// The statement of a node: the nearest node at or above it whose parent is a
// statement list; none outside statements.
QmkExpr* StatementOf(QmkExpr* node) {
  for (QmkExpr* n = node; n; n = n->Parent())
    if (n->Parent() && n->Parent()->Oper() == STMT_LIST) return n;
  return nullptr;
}

// The KEY phrase of the statement that holds the use (EX_SORT_KEY of SORT
// and MERGE, REC_KEY_USE of START and READ); none outside one.
QmkExpr* KeyPhraseOf(QmkExpr* use, QmkExpr* stmt) {
  for (QmkExpr* n = use->Parent(); n && n != stmt; n = n->Parent())
    if (n->Oper() == EX_SORT_KEY || n->Oper() == REC_KEY_USE) return n;
  return nullptr;
}

// Whether the node lies inside the slot of the statement.
bool InSlot(QmkExpr* node, QmkExpr* stmt, int slot) {
  QmkExpr* root = QmkSlot(stmt, slot);
  if (!root) return false;
  for (QmkExpr* n = node; n; n = n->Parent())
    if (n == root) return true;
  return false;
}

// While it lives the node is the one being converted: the makers of items
// and sections, which read QmkCurrentExpr, work in the program that holds
// it (a statement of a contained program that uses a GLOBAL item gets work
// items of its own program, which its code can name).
class ConvertingAt {
public:
  explicit ConvertingAt(QmkExpr* node) : saved_(QmkCurrentExpr) { QmkCurrentExpr = node; }
  ~ConvertingAt() { QmkCurrentExpr = saved_; }
  ConvertingAt(const ConvertingAt&) = delete;
  ConvertingAt& operator=(const ConvertingAt&) = delete;

private:
  QmkExpr* saved_;
};

// ---------------------------------------------------------------------------
// Conditional phrases

// The slots of a statement's pair of conditional phrases: the one run on the
// condition (ON SIZE ERROR, ON OVERFLOW, AT END, INVALID KEY, ON EXCEPTION,
// END-OF-PAGE) and the one run without it (NOT ...).
struct PhraseSlots {
  int statement;
  int onSlot;
  int notSlot;
};
const PhraseSlots kPhraseSlots[] = {
    {STMT_ADD, ADD_ONSIZE, ADD_NOTONSIZE},
    {STMT_SUBTRACT, SUBTRACT_ONSIZE, SUBTRACT_NOTONSIZE},
    {STMT_MULTIPLY, MULTIPLY_ONSIZE, MULTIPLY_NOTONSIZE},
    {STMT_DIVIDE, DIVIDE_ONSIZE, DIVIDE_NOTONSIZE},
    {STMT_COMPUTE, COMPUTE_ONSIZE, COMPUTE_NOTONSIZE},
    {STMT_STRING, STRING_ONOVER, STRING_NOTONOVER},
    {STMT_UNSTRING, UNSTRING_ONOVER, UNSTRING_NOTONOVER},
    {STMT_CALL, CALL_ON_EXC, CALL_NOT_ON_EXC},
    {STMT_READ, READ_ON_EXCEPTION, READ_NOT_ON_EXCEPTION},
    {STMT_RETURN, RETURN_ON_EXCEPTION, RETURN_NOT_ON_EXCEPTION},
    {STMT_WRITE, WRITE_ON_EXCEPTION, WRITE_NOT_ON_EXCEPTION},
    {STMT_REWRITE, REWRITE_ON_EXCEPTION, REWRITE_NOT_ON_EXCEPTION},
    {STMT_DELETE, DELETE_ONINVKEY, DELETE_NOTONINVKEY},
    {STMT_START, STMT_START__INV_KEY, STMT_START__NOT_INV_KEY},
    {STMT_ACCEPT, STMT_ACCEPT__ONEXC, STMT_ACCEPT__NOTONEXC},
    {STMT_DISPLAY, DISPLAY_ONEXC, DISPLAY_NOTONEXC},
};

// A phrase operation, the operation of its complement and the slots of
// their statements.
struct PhraseKind {
  int on;
  int notOn;
  int onStmts;
  int notStmts;
};
const PhraseKind kPhraseKinds[] = {
    {EX_ON_SIZE_ERROR, EX_NOT_ON_SIZE_ERROR, EX_ON_SIZE_ERROR__STMTS, EX_NOT_ON_SIZE_ERROR__STMTS},
    {EX_ON_STRING_OVERFLOW, EX_NOT_ON_STRING_OVERFLOW, ONSTROVFL_STMTS, EX_NOT_ON_STRING_OVERFLOW__STMTS},
    {EX_ON_CALL_EXCEPTION, EX_NOT_ON_CALL_EXCEPTION, EX_ON_CALL_EXCEPTION__STMTS, EX_NOT_ON_CALL_EXCEPTION__STMTS},
    {EX_ON_AT_END, EX_NOT_ON_AT_END, ONATEND_STMTS, EX_NOT_ON_AT_END__STMTS},
    {EX_ON_INVALID_KEY, EX_NOT_ON_INVALID_KEY, ONINVKEY_STMTS, EX_NOT_ON_INVALID_KEY__STMTS},
    {EX_ON_AT_EOP, EX_NOT_ON_AT_EOP, ONATEOP_STMTS, EX_NOT_ON_AT_EOP__STMTS},
    {ON_ACCEPT_EXCEPTION, NOT_ON_ACCEPT_EXCEPTION, ONACCPEXC_STMTS, NOTONACCPEXC_STMTS},
    {ON_DISPLAY_EXCEPTION, NOT_ON_DISPLAY_EXCEPTION, ONDSPLEXC_STMTS, NOT_ON_DISPLAY_EXCEPTION__STMTS},
};

const PhraseKind* PhraseKindOf(QmkExpr* phrase) {
  const int op = phrase ? phrase->Oper() : NULL_NODE;
  for (const PhraseKind& kind : kPhraseKinds)
    if (kind.on == op || kind.notOn == op) return &kind;
  return nullptr;
}

// The phrase slots of the statement when it holds one of its conditional
// phrases at least; none otherwise.
const PhraseSlots* ConditionalPhrasesOf(QmkExpr* stmt) {
  for (const PhraseSlots& row : kPhraseSlots)
    if (row.statement == stmt->Oper())
      return PhraseKindOf(QmkFilledSlot(stmt, row.onSlot)) || PhraseKindOf(QmkFilledSlot(stmt, row.notSlot))
                 ? &row
                 : nullptr;
  return nullptr;
}

// The statement lists of both conditional phrases of the statement, which
// holds one at least: the missing complementary phrase is made, with an
// empty list, so that each way out of the statement has a list.
void PhraseStatementLists(QmkExpr* stmt, const PhraseSlots& slots, QmkExpr* lists[2]) {
  const PhraseKind* kind = PhraseKindOf(QmkFilledSlot(stmt, slots.onSlot));
  if (!kind) kind = PhraseKindOf(QmkFilledSlot(stmt, slots.notSlot));
  QmkCheck(kind != nullptr, "Error in: PhraseStatementLists");
  const int phraseSlots[2] = {slots.onSlot, slots.notSlot};
  for (int i = 0; i < 2; i++) {
    const int op = i == 0 ? kind->on : kind->notOn;
    const int stmtsSlot = i == 0 ? kind->onStmts : kind->notStmts;
    if (!PhraseKindOf(QmkFilledSlot(stmt, phraseSlots[i]))) stmt->SetArg(phraseSlots[i], new QmkExprOper(op));
    lists[i] = GetOrCreateArg(stmt->Args(phraseSlots[i]), stmtsSlot, STMT_LIST);
  }
}

// Puts the statements of the list (adopted) first into the statement list.
void PrependStatements(QmkExpr* stmts, QmkExpr* list) {
  if (QmkExpr* first = FirstArg(stmts))
    InsertListBefore(first, list);
  else
    MergeListToList(stmts, list);
}

// The statement whose uses number the work items of the table elements of
// the statement: the outermost statement that holds it in one of its
// conditional phrases (through any statements between), else the statement
// itself. A statement of a phrase thus never shares a work item with the
// statement whose phrase it is.
QmkExpr* ElementNumberingRoot(QmkExpr* stmt) {
  QmkExpr* root = stmt;
  for (QmkExpr* n = stmt->Parent(); n && n->Oper() != SENTENCE; n = n->Parent())
    if (PhraseKindOf(n) && n->Parent()) root = n->Parent();
  return root;
}

// ---------------------------------------------------------------------------
// SEARCH written as its loop

bool IsSearch(QmkExpr* stmt) { return stmt && (stmt->Oper() == STMT_SEARCH || stmt->Oper() == STMT_SEARCH_ALL); }

// The slot of the SEARCH's table operand.
int SearchTableSlot(QmkExpr* search) { return search->Oper() == STMT_SEARCH ? SEARCH_TABLE : SEARCH_ALL_TABLE; }

// Whether the use makes the SEARCH step through the item: an element of the
// item in a WHEN condition, or the item as the VARYING operand. A
// conversion around the whole statement would convert one element, or the
// value before the search, and write it back after.
bool SearchStepsThrough(QmkExpr* search, QmkExpr* use) {
  if (InSlot(use, search, SearchTableSlot(search))) return false;
  QmkExpr* parent = use->Parent();
  return (parent && parent->Oper() == TABLE_ELT) ||
         (search->Oper() == STMT_SEARCH && InSlot(use, search, SEARCH_VARYING));
}

QmkExpr* SetIndexTo1(QmkExpr* index) {
  QmkExpr* clause =
      new QmkExprOper(EX_SET_TO_CLAUSE, new QmkExprOper(IDENT_LIST, ShortestNameExpr(index)), new QmkIntNumConst(1));
  return new QmkExprOper(STMT_SET_TO, new QmkExprOper(EX_LIST, clause));
}

QmkExpr* SetUpBy1(QmkExpr* reference) {
  return new QmkExprOper(STMT_SET_UP_DOWN_BY, new QmkExprOper(IDENT_LIST, reference), new QmkExprOper(EX_SET_UP_BY),
                         new QmkIntNumConst(1));
}

QmkExpr* SearchWhenIs(int n) {
  return new QmkExprOper(CMP_EQ, ShortestNameExpr(GetFscSearchWhen()), new QmkIntNumConst(n));
}

// Puts in the place of the SEARCH the loop that COBOL defines it to be, in
// the same sentence:
//   MOVE 0 TO FSC-SEARCH-WHEN
//   SET index TO 1                          (SEARCH ALL only)
//   PERFORM UNTIL FSC-SEARCH-WHEN NOT = 0
//     IF index > last occurrence MOVE n + 1 TO FSC-SEARCH-WHEN END-IF
//     IF FSC-SEARCH-WHEN = 0 IF condition-1 MOVE 1 TO FSC-SEARCH-WHEN ...
//     ...
//     IF FSC-SEARCH-WHEN = 0 IF condition-n MOVE n TO FSC-SEARCH-WHEN ...
//     IF FSC-SEARCH-WHEN = 0 SET index UP BY 1, step the VARYING operand
//   END-PERFORM
//   IF FSC-SEARCH-WHEN = 1 statements-1 ELSE ... ELSE at-end-statements
// The conditions are tested in order, none beyond the last occurrence. The
// statements run after the loop, so that what they do (NEXT SENTENCE, a
// nested SEARCH) is what they did. A SEARCH ALL finds by the serial search
// the element its binary search would find among keys in order; the index
// is the one of the table's INDEXED BY, or the VARYING index of the table.
// The reason why the SEARCH stays as written, or empty when it was written
// out.
VString WriteOutSearch(QmkExpr* search) {
  const bool all = search->Oper() == STMT_SEARCH_ALL;
  QmkExpr* table = QmkSlot(search, SearchTableSlot(search));
  QmkExpr* tableDef = table && table->Oper() == NAMED_OBJ_USE ? GetDefForUse(table) : nullptr;
  QmkExpr* entry = tableDef ? tableDef->Parent() : nullptr;
  QmkExpr* occurs = entry && entry->Oper() == DECL_DD_ENTRY ? QmkFilledSlot(entry, DD_OCCURS) : nullptr;
  QmkExpr* indices = QmkSlot(QmkSlot(occurs, DX_OCCURS__INDEXED_BY), DX_INDEXED_BY__INDICES);
  QmkExpr* times = QmkSlot(occurs, DX_OCCURS__TIMES);
  if (!occurs || !times || !indices || indices->ArgCount() == 0) return "has no table index";
  QmkExpr* index = indices->Args(0);
  // The VARYING operand: an index of the table is the one stepped, another
  // index or an integer item is stepped with it.
  QmkExpr* varying = all ? nullptr : QmkSlot(QmkFilledSlot(search, SEARCH_VARYING), EX_SEARCH_VARYING__IDENT);
  QmkExpr* varyingDef = varying && varying->Oper() == NAMED_OBJ_USE ? GetDefForUse(varying) : nullptr;
  bool varyingIsIndex = false;
  if (varying) {
    if (!varyingDef) return "varies a subscripted or unresolved operand";
    for (int i = 0; i < indices->ArgCount(); i++)
      if (indices->Args(i) == varyingDef) index = varyingDef, varyingIsIndex = true;
    if (!varyingIsIndex && !IsUseOfTableIndexItem(varying) && IsUseOfIndexDataItem(varying))
      return "varies an index data item";
  }
  QmkExpr* whens = all ? nullptr : QmkFilledSlot(search, SEARCH_WHEN);
  std::vector<QmkExpr*> phrases;
  for (int i = 0; i < (all ? 1 : whens ? whens->ArgCount() : 0); i++) {
    QmkExpr* phrase = all ? QmkFilledSlot(search, SEARCH_ALL_WHEN) : whens->Args(i);
    if (!phrase || phrase->Oper() != EX_SEARCH_WHEN_PHRASE || !QmkSlotFilled(phrase, SEARCH_WHEN_COND) ||
        !QmkSlotFilled(phrase, SEARCH_WHEN_STMTS))
      return "has a WHEN phrase without a condition or statements";
    phrases.push_back(phrase);
  }
  if (phrases.empty()) return "has no WHEN phrase";
  QmkExpr* last = nullptr;
  if (QmkExpr* depending = QmkFilledSlot(QmkFilledSlot(occurs, DX_OCCURS__DEPENDING), 0))
    last = ResetFromSrcWalker(depending->Clone());
  else if (QmkExpr* upper = QmkFilledSlot(times, QmkSlotFilled(times, 1) ? 1 : 0))
    last = ResetFromSrcWalker(upper->Clone());
  if (!last) return "has no number of occurrences";

  QmkExpr* flag = GetFscSearchWhen();
  const int count = static_cast<int>(phrases.size());
  QmkExpr* body = CreateStmtList(CreateIfStmt(new QmkExprOper(CMP_GT, ShortestNameExpr(index), last),
                                              CreateStmtList(CreateMoveIntStmt(count + 1, flag)), nullptr));
  for (int i = 0; i < count; i++) {
    QmkExpr* test = CreateIfStmt(ResetFromSrcWalker(phrases[i]->DelArg(SEARCH_WHEN_COND)),
                                 CreateStmtList(CreateMoveIntStmt(i + 1, flag)), nullptr);
    body->AddArg(CreateIfStmt(SearchWhenIs(0), CreateStmtList(test), nullptr));
  }
  QmkExpr* step = CreateStmtList(SetUpBy1(ShortestNameExpr(index)));
  if (varying && !varyingIsIndex)
    step->AddArg(IsUseOfTableIndexItem(varying) ? SetUpBy1(ShortestNameExpr(varyingDef))
                                                : CreateAddIntStmt(1, varyingDef));
  body->AddArg(CreateIfStmt(SearchWhenIs(0), step, nullptr));
  QmkExpr* atEnd = QmkFilledSlot(search, all ? SEARCH_ALL_AT_END : SEARCH_AT_END);
  QmkExpr* outcome = atEnd && QmkSlotFilled(atEnd, SEARCH_ATEND_STMTS)
                         ? ResetFromSrcWalker(atEnd->DelArg(SEARCH_ATEND_STMTS))
                         : nullptr;
  for (int i = count - 1; i >= 0; i--)
    outcome = CreateStmtList(
        CreateIfStmt(SearchWhenIs(i + 1), ResetFromSrcWalker(phrases[i]->DelArg(SEARCH_WHEN_STMTS)), outcome));
  QmkExpr* loop = CreateStmtList(CreateMoveIntStmt(0, flag));
  if (all) loop->AddArg(SetIndexTo1(index));
  loop->AddArg(CreatePerformUntil(CreateNotZeroCond(ShortestNameExpr(flag)), body));
  MergeListToList(loop, outcome);
  ReplaceWithListAndDestroyForever(search, loop);
  return VString();
}

// The name of a procedure of the PERFORM's range that names no procedure
// (one a parse with errors left undefined, as from a copybook not found), or
// empty when the range names its procedures. Such a PERFORM has no section
// to go through.
VString UndefinedProcedureOf(QmkExpr* perform) {
  QmkExpr* range = QmkSlot(perform, PRFP_PROC_NAME);
  if (!range || range->Oper() != EX_PROC_RANGE) return "?";
  for (const int slot : {PROC_RANGE_FROM, PROC_RANGE_TO}) {
    QmkExpr* use = QmkSlot(range, slot);
    if (slot == PROC_RANGE_TO && !QmkSlotFilled(range, slot)) continue;
    if (use && use->Oper() == NAMED_OBJ_USE && GetDefForUse(use)) continue;
    QmkExpr* name = FindDescendant(use, QmkOperPred(NAME_USE));
    return name && name->HasImage() ? name->Image() : VString("?");
  }
  return VString();
}

// The section that a PERFORM of a procedure range goes through: it converts
// the work item back into the item, performs the range and converts the
// item into the work item again. The statement's range is detached and the
// statement performs the section instead.
void GetIntermediateSection(QmkExpr* perform, QmkExpr* before, QmkExpr* after, const IntermediateSectionKey& extra) {
  QmkExpr* range = perform->DelArg(PRFP_PROC_NAME);
  QmkCheck(range != nullptr && range->Oper() == EX_PROC_RANGE, "Error in: GetIntermediateSection");
  QmkExpr* from = QmkSlot(range, PROC_RANGE_FROM);
  QmkExpr* fromDef = from && from->Oper() == NAMED_OBJ_USE ? GetDefForUse(from) : nullptr;
  QmkCheck(fromDef != nullptr, "Error in: GetIntermediateSection");
  VString name = VString("FSC-") + fromDef->Image();
  if (QmkSlotFilled(range, PROC_RANGE_TO)) {
    QmkExpr* toDef = GetDefForUse(range->Args(PROC_RANGE_TO));
    QmkCheck(toDef != nullptr, "Error in: GetIntermediateSection");
    name += VString("-THRU-") + toDef->Image();
  }
  IntermediateSectionKey key = extra;
  key.range = name;
  key.place = KelvoDeclarativeSectionOf(perform);
  QmkExpr* program = KelvoCurrentProgram("GetIntermediateSection");
  KelvoProgramRecord<IntermediateSectionKey, QmkExpr*>& sections = KelvoIntermediateSections();
  if (!sections.Has(program, key)) {
    QmkExpr* stmts = new QmkExprOper(STMT_LIST);
    if (after) MergeListToList(stmts, after->Clone());
    QmkExpr* inner = new QmkExprOper(STMT_PERFORM_PROC);
    inner->SetArg(PRFP_PROC_NAME, ResetFromSrcWalker(range));
    stmts->AddArg(inner);
    if (before) MergeListToList(stmts, before->Clone());
    sections.Set(program, key, KelvoAddPerformedProcedure(perform, stmts, name, VString()));
  } else {
    delete range;
  }
  perform->SetArg(PRFP_PROC_NAME, new QmkExprOper(EX_PROC_RANGE, ShortestNameExpr(sections.Get(program, key)),
                                                  new QmkNullExpr));
}

// The conversions of InsertSignConversionCode put straight beside a
// statement that is no PERFORM, in the order its lists give them there (no
// list is needed): before it (when before is set) MOVE read TO F and the
// call, after it (when after is set) the call and MOVE F TO write. An absent
// read or write leaves its MOVE without that operand, for the reference that
// goes there later (TakeReferenceInto). The reading MOVE is returned, else
// the writing one.
QmkExpr* InsertConversionsBeside(QmkExpr* stmt, QmkExpr* workItem, QmkExpr* signByte, bool before, QmkExpr* read,
                                 bool after, QmkExpr* write) {
  QmkExpr* first = nullptr;
  if (before) {
    first = CreateMoveStmt(read, ShortestNameExpr(workItem));
    InsertBefore(stmt, first);
    InsertBefore(stmt, CreateCallStatement(IcobToFujitsu(), nullptr, ShortestNameExpr(signByte)));
  }
  if (after) {
    QmkExpr* call = CreateCallStatement(FujitsuToIcob(), nullptr, ShortestNameExpr(signByte));
    QmkExpr* move = CreateMoveStmt(ShortestNameExpr(workItem), write);
    InsertAfter(stmt, move);
    InsertAfter(stmt, call);
    if (!before) first = move;
  }
  return first;
}

// Puts the conversions around the statement: before it MOVE read TO F and the
// call that converts F's sign byte into the Fujitsu form (when read is
// given), after it the call that converts it back and MOVE F TO write (when
// write is given). The references are adopted. A statement with conditional
// phrases gets the conversion back as the first statements of both phrases
// (the missing one made) and none after it: the item holds the statement's
// result before a statement of a phrase runs, whether the phrase reads it,
// performs a paragraph that does or goes elsewhere. An input-output error
// that runs a USE procedure runs neither phrase: the statement then gave
// the item nothing (an INTO is not done), and the item keeps its value.
void InsertSignConversionCode(QmkExpr* stmt, QmkExpr* workItem, QmkExpr* signByte, QmkExpr* read, QmkExpr* write,
                              QmkExpr* element) {
  const bool perform = stmt->Oper() == STMT_PERFORM_PROC || stmt->Oper() == STMT_PERFORM_BLOCK;
  const PhraseSlots* phrases = write && !perform ? ConditionalPhrasesOf(stmt) : nullptr;
  if (!perform && !phrases) {
    InsertConversionsBeside(stmt, workItem, signByte, read != nullptr, read, write != nullptr, write);
    return;
  }
  QmkExpr* before = nullptr;
  QmkExpr* after = nullptr;
  if (read)
    before = CreateStmtList(CreateMoveStmt(read, ShortestNameExpr(workItem)),
                            CreateCallStatement(IcobToFujitsu(), nullptr, ShortestNameExpr(signByte)));
  if (write)
    after = CreateStmtList(CreateCallStatement(FujitsuToIcob(), nullptr, ShortestNameExpr(signByte)),
                           CreateMoveStmt(ShortestNameExpr(workItem), write));
  if (stmt->Oper() == STMT_PERFORM_PROC) {
    IntermediateSectionKey key;
    key.workItem = workItem;
    key.flags = (read ? kConvertBefore : 0) + (write ? kConvertAfter : 0);
    key.element = element;
    GetIntermediateSection(stmt, before, after, key);
  }
  if (stmt->Oper() == STMT_PERFORM_BLOCK) {
    QmkExpr* body = QmkSlot(stmt, PRFB_STATEMENTS);
    QmkExpr* first = body && body->Oper() == STMT_LIST ? FirstArg(body) : nullptr;
    if (first) {
      if (after) InsertListBefore(first, after->Clone());
      if (before) MergeListToList(body, before->Clone());
    }
  }
  if (phrases) {
    QmkExpr* lists[2];
    PhraseStatementLists(stmt, *phrases, lists);
    PrependStatements(lists[0], after->Clone());
    PrependStatements(lists[1], after);
    after = nullptr;
  }
  if (before) InsertListBefore(stmt, before);
  if (after) InsertListAfter(stmt, after);
}

// The collections of one signed item's conversion: its uses, its work items,
// the marks of its statements and the working sets of finishing. They serve
// one item at a time and are emptied when an item's conversion starts and
// when it ends (so that between items they hold no node), and their storage
// is kept for the next item.
struct SignWorkSets {
  // The uses of one item and their marks grow with the program: a capacity
  // of the program's size, not the toolkit's default of 1000.
  BagMap<NodePair, NodePair, kBagProgramSized> uses;
  // (program, W): the work items of each program that uses the item.
  BagMap<KelvoPair<QmkExpr*, VString>, NodePair, kBagProgramSized> workItems;
  // (work item, condition of the item): the work item's copy of the condition.
  BagMap<NodePair, QmkExpr*, kBagProgramSized> workConditions;
  Bag<Mark, kBagProgramSized> marks;
  Bag<Mark, kBagProgramSized> classified;
  Bag<Mark, kBagProgramSized> other;
  Bag<Mark, kBagProgramSized> done;
  Bag<QmkExpr*, kBagProgramSized> replaced;
  Bag<QmkExpr*, kBagProgramSized> references;
  // The PERFORM statements of undefined procedures already warned of.
  Bag<QmkExpr*, kBagProgramSized> unperformable;
  // The SEARCH statements left as written, which keep naming the item.
  Bag<QmkExpr*, kBagProgramSized> unsearchable;
  std::vector<std::vector<int>> inside;
  // The references that the MOVE of their conversion takes when they are
  // replaced: the MOVE and which way it converts.
  BagMap<QmkExpr*, KelvoPair<QmkExpr*, int>, kBagProgramSized> taken;

  void Clear() {
    uses.Clear();
    workItems.Clear();
    workConditions.Clear();
    marks.Clear();
    classified.Clear();
    other.Clear();
    done.Clear();
    replaced.Clear();
    references.Clear();
    unperformable.Clear();
    unsearchable.Clear();
    for (std::vector<int>& v : inside) v.clear();
    taken.Clear();
  }
};
SignWorkSets& EmptySignWorkSets() {
  static SignWorkSets sets;
  sets.Clear();
  return sets;
}

// Whether the MOVE of the statement's conversion can take the reference
// itself, once it is replaced, instead of a copy made now: a plain name (a
// NAMED_OBJ_USE of qualifier words) bound to its definition, inside the
// statement, in no other reference, of a statement that is no PERFORM (whose
// conversions are copied).
bool CanTakeReference(QmkExpr* stmt, QmkExpr* reference) {
  if (stmt->Oper() == STMT_PERFORM_PROC || stmt->Oper() == STMT_PERFORM_BLOCK) return false;
  if (reference->Oper() != NAMED_OBJ_USE || reference->ArgCount() != 1 || !reference->SlotInRange(0)) return false;
  QmkExpr* def = reference->Link().node;
  if (!def || def->Oper() != NAMED_OBJ_DEF) return false;
  QmkExpr* names = reference->ArgInRange(0);
  if (!names || names->Oper() != OF_IN_LIST) return false;
  for (int i = 0; i < names->ArgCount(); i++) {
    QmkExpr* word = names->ArgInRange(i);
    if (!word || word->Oper() != NAME_USE || word->ArgCount() != 0) return false;
  }
  for (QmkExpr* n = reference->Parent(); n != stmt; n = n->Parent()) {
    if (!n) return false;
    if (n->Oper() == TABLE_ELT || n->Oper() == NAMED_OBJ_USE) return false;
  }
  return true;
}

// What a copy of the reference made now would do to the link lists: its
// words join the lists of their symbol-table elements, in order, and then
// the use joins its definition's list. The reference takes those places
// instead (it leaves its own when it is replaced).
void RebindLikeACopy(QmkExpr* reference) {
  QmkExpr* names = reference->ArgInRange(0);
  for (int i = 0; i < names->ArgCount(); i++) {
    QmkExpr* word = names->ArgInRange(i);
    QmkExpr* element = word->Link().node;
    if (!element || element->Oper() != SYMBOL_TABLE_ELT) continue;
    element->Links().Remove(word);
    element->Links().Append(QmkLink(word, -1));
  }
  QmkExpr* def = reference->Link().node;
  def->Links().Remove(reference);
  def->Links().Append(QmkLink(reference, -1));
}

// Whether the reference is the VARYING (or AFTER) operand of the PERFORM,
// which the statement sets and steps.
bool IsVariedBy(QmkExpr* reference, QmkExpr* perform) {
  for (QmkExpr* n = reference; n && n != perform; n = n->Parent()) {
    QmkExpr* parent = n->Parent();
    if (parent && parent->Oper() == EX_PERF_VARIATION && QmkSlot(parent, PERF_VARN_VAR) == n) return true;
  }
  return false;
}

// Whether the statement only reads the reference (which is no subscript):
// the condition of IF and SEARCH (whose table and VARYING operand are no
// uses), the subjects and objects of EVALUATE, and in PERFORM all but the
// VARYING operands. Their nested statements are statements of their own.
bool OnlyReads(QmkExpr* stmt, QmkExpr* reference) {
  switch (stmt->Oper()) {
    case STMT_IF:
    case STMT_EVALUATE:
    case STMT_SEARCH:
    case STMT_SEARCH_ALL:
      return true;
    case STMT_PERFORM_PROC:
    case STMT_PERFORM_BLOCK:
      return !IsVariedBy(reference, stmt);
    default:
      return false;
  }
}

// Whether control always goes from the statement to the next one, with no
// statement of its own run in between: a DISPLAY, MOVE, COMPUTE or ACCEPT
// without phrases. Only between two such statements may the value that the
// first writes stay in the work item for the second.
bool RunsStraightOn(QmkExpr* stmt) {
  const int op = stmt->Oper();
  return (op == STMT_DISPLAY || op == STMT_MOVE || op == STMT_COMPUTE || op == STMT_ACCEPT) &&
         !FindDescendant(stmt, QmkOperPred(STMT_LIST));
}

// Collects the statements that use one signed item, makes its work items and,
// when finished, puts the conversions around the statements and makes the
// statements refer to the work items.
class SignConversionUpdater : public QmkExprUpdater {
public:
  SignConversionUpdater(QmkExpr* def, int length, QmkExpr* picture, int signPosition, const VString& name)
      : def_(def), length_(length), picture_(picture), signPosition_(signPosition), name_(name) {}
  ~SignConversionUpdater() override {
    sets_.Clear();
    for (const NodePair& value : conditionValues_) delete value.second;
  }
  SignConversionUpdater(const SignConversionUpdater&) = delete;
  SignConversionUpdater& operator=(const SignConversionUpdater&) = delete;

  int ApplyTo(QmkExpr* use) override {
    QmkExpr* parent = use->Parent();
    QmkExpr* reference = parent && parent->Oper() == TABLE_ELT ? parent : use;
    if (FindAncestor(reference, QmkOperPred(SECTION_SCREEN)) &&
        (FindAncestor(reference, QmkOperPred(SCRD_FROM)) || FindAncestor(reference, QmkOperPred(SCRD_TO)) ||
         FindAncestor(reference, QmkOperPred(SCRD_USING)))) {
      EnterScreenStatements(use, reference);
      return 0;
    }
    // The statements of FSC-INIT give the parameter its storage and load the
    // digits of the command line as they are: they name the item itself.
    QmkExpr* stmt = StatementOf(use);
    if (!stmt || IsInFscInitSection(stmt)) return 0;
    // The table operand of a SEARCH names the table, whose elements the
    // statement reads where they are; a SEARCH left as written keeps naming
    // the item.
    if (IsSearch(stmt) && (InSlot(use, stmt, SearchTableSlot(stmt)) || unsearchable_.Contains(stmt))) return 0;
    // A PERFORM of a procedure that is not defined has no section to wrap:
    // the statement stays as written and names the item itself.
    if (stmt->Oper() == STMT_PERFORM_PROC) {
      const VString undefined = UndefinedProcedureOf(stmt);
      if (!undefined.IsEmpty()) {
        if (!unperformable_.Contains(stmt)) {
          unperformable_.Register(stmt);
          KelvoWarning(stmt, VFormat("PERFORM of %s, which is not defined, is left as written: the sign values "
                                     "of %s are not converted there",
                                     undefined.c_str(), name_.c_str()));
        }
        return 0;
      }
    }
    // A key names an item of the file's own record, which the statement
    // reads where it is: the use keeps naming the item, and the statement
    // gets no conversion for it. The bytes of a START or READ key are those
    // of the records; a sort compares a numeric key by its value, read in the
    // target's sign form.
    if (QmkExpr* key = KeyPhraseOf(use, stmt)) {
      if (key->Oper() == EX_SORT_KEY)
        KelvoWarning(use, VFormat("Sort key %s keeps the ICobol sign form: the sort reads its sign in the Fujitsu "
                                  "form, so its values may come out in another order",
                                  name_.c_str()));
      return 0;
    }
    ConvertingAt at(stmt);
    // The work items of a table element are numbered by the element's place
    // among the uses of the item in the statement, and in the statements of
    // the phrases of the statement that holds it.
    if (reference->Oper() == TABLE_ELT)
      uses_.Set(NodePair(stmt, reference),
                GetFscSignWorkItemsFor(
                    VFormat("INST-%d-", CountMatchesUpTo(use, ElementNumberingRoot(stmt), QmkUseOfDefPred(def_))) +
                    name_));
    else
      uses_.Set(NodePair(stmt, reference), GetFscSignWorkItemsFor(name_));
    return 0;
  }

  // The values as written of the item's level-88 conditions (copies that
  // the updater deletes), for the conditions of its work items.
  void KeepConditionValues(std::vector<NodePair>&& values) { conditionValues_ = std::move(values); }

  // Writes each SEARCH that steps through the item as its loop, before the
  // uses are visited; a SEARCH that cannot be written out stays as written,
  // with a warning, and names the item itself.
  void WriteOutSearches() {
    std::vector<QmkExpr*> searches;
    for (QmkLinkList::Cell* c = def_->Links().First(); c; c = c->next) {
      QmkExpr* stmt = c->node ? StatementOf(c->node) : nullptr;
      if (IsSearch(stmt) && SearchStepsThrough(stmt, c->node) &&
          std::find(searches.begin(), searches.end(), stmt) == searches.end())
        searches.push_back(stmt);
    }
    for (QmkExpr* search : searches) {
      ConvertingAt at(search);
      QmkExpr* table = QmkSlot(search, SearchTableSlot(search));
      QmkExpr* tableDef = table && table->Oper() == NAMED_OBJ_USE ? GetDefForUse(table) : nullptr;
      const VString tableName = tableDef ? tableDef->Image() : VString("?");
      const VString reason = WriteOutSearch(search);
      if (reason.IsEmpty()) continue;
      unsearchable_.Register(search);
      KelvoWarning(search, VFormat("SEARCH of %s, which %s, is left as written: the sign values of %s are not "
                                   "converted there",
                                   tableName.c_str(), reason.c_str(), name_.c_str()));
    }
  }

  // Classifies the statements, puts the conversion code around them and
  // replaces the references. Nothing when no statement uses the item.
  void Finish() {
    if (uses_.keys.count == 0) return;
    Classify();
    InsertCode();
    RedirectVaryingConditions();
    ReplaceReferences();
  }

private:
  QmkExpr* Subject(QmkExpr* reference) const {
    return reference->Oper() == TABLE_ELT ? reference : GetDefForUse(reference);
  }

  // The statements that display or accept the level-01 screen holding the
  // reference.
  void EnterScreenStatements(QmkExpr* use, QmkExpr* reference) {
    QmkExpr* current = use;
    for (;;) {
      QmkExpr* parent = current->Parent();
      QmkExpr* grand = parent ? parent->Parent() : nullptr;
      QmkCheck(grand != nullptr, "Assertion failed: EBCDIC in screen section -- 1");
      if (grand->Oper() == SECTION_SCREEN) break;
      current = FindAncestor(parent, QmkOperPred(DECL_SCRD));
      QmkCheck(current != nullptr, "Assertion failed: EBCDIC in screen section -- 1");
    }
    QmkCheck(current->Oper() == DECL_SCRD, "Assertion failed: EBCDIC in screen section -- 2");
    QmkExpr* screen = QmkSlot(QmkSlot(current, SCRDH_ENTRY), IX_ADIS_DATA_NAME);
    if (!screen || screen->Oper() != NAMED_OBJ_DEF) return;
    for (QmkLinkList::Cell* c = screen->Links().First(); c; c = c->next) {
      QmkExpr* stmt = StatementOf(c->node);
      if (!stmt || IsInFscInitSection(stmt)) continue;
      ConvertingAt at(stmt);
      uses_.Set(NodePair(stmt, reference), GetFscSignWorkItemsFor(name_));
    }
  }

  // FSC-W with a copy of the item's PICTURE (and its SIGN position), and
  // FSC-RED-W REDEFINES FSC-W whose FSC-SIGN-BYTE PIC 99 COMP overlays the
  // sign digit, a FILLER covering the other bytes; made once per name in
  // the program being converted, the one of the statement: a contained
  // program that uses a GLOBAL item has work items of its own, named in its
  // own scope.
  NodePair GetFscSignWorkItemsFor(const VString& w) {
    QmkExpr* program = KelvoCurrentProgram("GetFscSignWorkItemsFor");
    const KelvoPair<QmkExpr*, VString> key(program, w);
    if (const int known = workItems_.keys.Find(key); known >= 0)
      return workItems_.values[static_cast<size_t>(known)];
    QmkExpr* item = CreateDataItemDecl(1, VString("FSC-") + w, ResetFromSrcWalker(picture_->Clone()), nullptr,
                                       nullptr);
    QmkExpr* filler = CreateFillerItem(3, length_ - 1);
    QmkExpr* signByte = CreateDataItemDecl(3, "FSC-SIGN-BYTE", CreatePictureClause("99"), CreateUsageComp(), nullptr);
    QmkExpr* subordinates = signPosition_ == DX_SIGN_LEADING ? CreateDataDeclList(signByte, filler)
                                                             : CreateDataDeclList(filler, signByte);
    QmkExpr* redefinition = CreateDataItemDecl(1, VString("FSC-RED-") + w, nullptr, nullptr, subordinates);
    QmkNamedObjDef* itemDef = KelvoAppendToWorkingStorage(program, item);
    KelvoAppendToWorkingStorage(program, redefinition);
    QmkExpr* entry = item->Args(DDH_ENTRY);
    if (signPosition_) entry->SetArg(DD_SIGN, new QmkExprOper(DX_SIGN, new QmkExprOper(signPosition_), new QmkNullExpr));
    entry->SetArg(DD_LENGTH, new QmkIntNumConst(length_));
    redefinition->Args(DDH_ENTRY)->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(itemDef)));
    const NodePair pair(itemDef, signByte->Args(DDH_ENTRY)->Args(DD_DATA_NAME));
    workItems_.Set(key, pair);
    return pair;
  }

  // Which statements read the item (convert before) and which write it
  // (convert back after). A statement converts back only where it can write
  // the item: a subscript, the condition of IF and SEARCH, the subjects and
  // objects of EVALUATE and what PERFORM does not vary (UNTIL, TIMES, FROM,
  // BY) are only read; an item that a statement with conditional phrases
  // may leave as it was (the target of COMPUTE on a size error) is read
  // too. A write followed by a read of the next statement converts back
  // after that one only, where both run straight on to the next statement.
  void Classify() {
    classified_.Clear();
    other_.Clear();
    for (int i = 0; i < uses_.keys.count; i++) {
      QmkExpr* s = uses_.keys[i].first;
      QmkExpr* r = uses_.keys[i].second;
      QmkExpr* x = Subject(r);
      QmkExpr* parent = r->Parent();
      const int op = s->Oper();
      const bool nested = FindDescendant(s, QmkOperPred(STMT_LIST)) != nullptr;
      if (parent && parent->Oper() == SUBSCRIPT_LIST) {
        (nested ? other_ : classified_).Register({s, x, kConvertBefore});
      } else if (op == STMT_DISPLAY || (op == STMT_MOVE && InSlot(r, s, MOVE_SOURCE)) ||
                 (op == STMT_COMPUTE && InSlot(r, s, COMPUTE_FROM))) {
        classified_.Register({s, x, kConvertBefore});
      } else if ((op == STMT_MOVE && InSlot(r, s, MOVE_DESTS)) || (op == STMT_COMPUTE && InSlot(r, s, COMPUTE_TO))) {
        if (op == STMT_COMPUTE && ConditionalPhrasesOf(s)) classified_.Register({s, x, kConvertBefore});
        classified_.Register({s, x, kConvertAfter});
      } else if (op == STMT_ACCEPT) {
        classified_.Register({s, x, kConvertBefore});
        classified_.Register({s, x, kConvertAfter});
      } else if (OnlyReads(s, r)) {
        other_.Register({s, x, kConvertBefore});
      } else {
        other_.Register({s, x, kConvertBefore});
        other_.Register({s, x, kConvertAfter});
      }
    }
    marks_ = classified_;
    for (int i = 0; i < classified_.count; i++) {
      const Mark m = classified_[i];
      if (m.third != kConvertAfter || !RunsStraightOn(m.first)) continue;
      QmkExpr* next = NextStatement(m.first);
      if (next && RunsStraightOn(next) && classified_.Contains({next, m.second, kConvertBefore})) {
        marks_.Remove(m);
        marks_.Remove({next, m.second, kConvertBefore});
        marks_.Register({next, m.second, kConvertAfter});
      }
    }
    for (int i = 0; i < other_.count; i++) marks_.Register(other_[i]);
  }

  void InsertCode() {
    done_.Clear();
    for (int i = 0; i < uses_.keys.count; i++) {
      QmkExpr* s = uses_.keys[i].first;
      QmkExpr* r = uses_.keys[i].second;
      const NodePair items = uses_.values[i];
      QmkExpr* x = Subject(r);
      const bool before = marks_.Contains({s, x, kConvertBefore});
      const bool after = marks_.Contains({s, x, kConvertAfter});
      if (r->Oper() != TABLE_ELT) {
        // Several plain references in one statement share one conversion.
        const Mark flags{s, x, (before ? 1 : 0) + (after ? 2 : 0)};
        if (done_.Contains(flags)) continue;
        done_.Register(flags);
      }
      if (!before && !after) continue;
      // A statement of a contained program gets its intermediate sections
      // in its own program.
      ConvertingAt at(s);
      // A statement with phrases gets its conversion back in each of them:
      // copies of the reference.
      if (CanTakeReference(s, r) && !(after && ConditionalPhrasesOf(s))) {
        // The copies of the reference would be made now, the one for the
        // writing MOVE first, and the reference deleted when it is replaced:
        // the reference takes the place of the last copy, and goes to its
        // MOVE then.
        QmkExpr* write = before && after ? ResetFromSrcWalker(r->Clone()) : nullptr;
        RebindLikeACopy(r);
        taken_.Set(r, KelvoPair<QmkExpr*, int>(
                          InsertConversionsBeside(s, items.first, items.second, before, nullptr, after, write),
                          before ? kConvertBefore : kConvertAfter));
        continue;
      }
      // The copy for the writing MOVE is made first: the copies join the
      // link lists of their definitions in this order.
      QmkExpr* write = after ? ResetFromSrcWalker(r->Clone()) : nullptr;
      QmkExpr* read = before ? ResetFromSrcWalker(r->Clone()) : nullptr;
      InsertSignConversionCode(s, items.first, items.second, read, write, r->Oper() == TABLE_ELT ? r : nullptr);
    }
  }

  // A PERFORM that varies the item tests the item's condition names in its
  // UNTIL phrases after each step, on the value it has just set, which only
  // the work item holds then: there they name the work item's copies of the
  // conditions, with the values as written.
  void RedirectVaryingConditions() {
    if (conditionValues_.empty()) return;
    for (int i = 0; i < uses_.keys.count; i++) {
      QmkExpr* s = uses_.keys[i].first;
      QmkExpr* r = uses_.keys[i].second;
      const int op = s->Oper();
      if ((op != STMT_PERFORM_PROC && op != STMT_PERFORM_BLOCK) || r->Oper() == TABLE_ELT || !IsVariedBy(r, s))
        continue;
      const int repeaters = op == STMT_PERFORM_PROC ? PRFP_REPEATERS : PRFB_REPEATERS;
      ConvertingAt at(s);
      for (const NodePair& condition : conditionValues_) {
        std::vector<QmkExpr*> tests;
        for (QmkLinkList::Cell* c = condition.first->Links().First(); c; c = c->next) {
          QmkExpr* use = c->node;
          QmkExpr* parent = use ? use->Parent() : nullptr;
          if (use && use->Oper() == NAMED_OBJ_USE && parent && parent->Oper() != TABLE_ELT &&
              InSlot(use, s, repeaters))
            tests.push_back(use);
        }
        for (QmkExpr* use : tests)
          ReplaceAndDestroyForever(use, ShortestNameExpr(WorkCondition(uses_.values[i].first, condition)));
      }
    }
  }

  // The copy of the item's condition under the work item: 88 FSC-<name>
  // with the condition's values as written, made once per work item.
  QmkExpr* WorkCondition(QmkExpr* workItem, const NodePair& condition) {
    const NodePair key(workItem, condition.first);
    if (workConditions_.Has(key)) return workConditions_.Get(key);
    QmkExpr* entry = CreateConditionEntry(VString("FSC-") + condition.first->Image(), new QmkIntNumConst(0));
    entry->SetArg(DDCOND_VALUE, ResetFromSrcWalker(condition.second->Clone()));
    QmkExpr* holder = workItem->Parent()->Parent();
    GetOrCreateArg(holder, DDH_ARGS, DECL_DD_LIST)->AddArg(new QmkExprOper(DECL_DD, entry, new QmkNullExpr));
    QmkExpr* def = entry->Args(DDCOND_NAME);
    workConditions_.Set(key, def);
    return def;
  }

  // Each reference once (a screen clause serves several statements); a
  // reference nested in another one (a table element in the subscripts of
  // another element of the same table) is replaced before the one around it,
  // the nested ones in the order of the uses.
  void ReplaceReferences() {
    replaced_.Clear();
    references_.Clear();
    for (int i = 0; i < uses_.keys.count; i++) references_.Register(uses_.keys[i].second);
    // The uses whose reference lies inside each reference, in use order: one
    // walk up from each reference instead of a test of every pair. Only a
    // reference node can be one of the references, and no reference holds a
    // statement list: the walk looks up no other node and ends at the first
    // statement list.
    if (inside_.size() < static_cast<size_t>(references_.count)) inside_.resize(static_cast<size_t>(references_.count));
    for (int k = 0; k < references_.count; k++) inside_[static_cast<size_t>(k)].clear();
    for (int j = 0; j < uses_.keys.count; j++)
      for (QmkExpr* n = uses_.keys[j].second->Parent(); n && n->Oper() != STMT_LIST; n = n->Parent()) {
        if (n->Oper() != TABLE_ELT && n->Oper() != NAMED_OBJ_USE) continue;
        const int k = references_.Find(n);
        if (k >= 0) inside_[static_cast<size_t>(k)].push_back(j);
      }
    for (int i = 0; i < uses_.keys.count; i++) {
      QmkExpr* r = uses_.keys[i].second;
      if (replaced_.Contains(r)) continue;
      for (int j : inside_[static_cast<size_t>(references_.Find(r))]) {
        QmkExpr* inner = uses_.keys[j].second;
        if (!replaced_.Contains(inner)) Replace(inner, uses_.values[j].first);
      }
      Replace(r, uses_.values[i].first);
    }
  }

  // The references inside the replaced one go with it (a table element in
  // the subscripts of one in the subscripts of another): none of them is
  // replaced later.
  void Replace(QmkExpr* reference, QmkExpr* workItem) {
    replaced_.Register(reference);
    for (int j : inside_[static_cast<size_t>(references_.Find(reference))]) replaced_.Register(uses_.keys[j].second);
    const int taken = taken_.keys.Find(reference);
    if (taken < 0) {
      ReplaceAndDestroyForever(reference, ShortestNameExpr(workItem));
      return;
    }
    TakeReferenceInto(reference, ShortestNameExpr(workItem), taken_.values[static_cast<size_t>(taken)]);
  }

  // ReplaceAndDestroyForever, but the reference, instead of being deleted,
  // becomes what its copy would have been: the argument of the MOVE of its
  // conversion (its source when the MOVE reads the item, else its
  // destination), printed from its template. Its head tokens stay with it,
  // as a copy would have had them, and the new node gets a copy of them.
  void TakeReferenceInto(QmkExpr* reference, QmkExpr* newNode, const KelvoPair<QmkExpr*, int>& move) {
    QmkCheck(reference && reference->Oper() != NULL_NODE, "Error in: ReplaceAndDestroyForever");
    if (newNode && newNode->Oper() != NULL_NODE) {
      QmkTokenList heads(reference->HeadTokens());
      newNode->HeadTokens().AppendList(heads);
    }
    if (!reference->ReplThis(newNode)) return;
    ResetFromSrcWalker(reference);
    // A copy starts without the printers' column registers.
    static_cast<QmkExprOper*>(reference)->columnRegister = 0;
    static_cast<QmkExprOper*>(reference->ArgInRange(0))->columnRegister = 0;
    if (move.second == kConvertBefore)
      move.first->SetArg(MOVE_SOURCE, reference);
    else
      move.first->Args(MOVE_DESTS)->AddArg(reference);
  }

  QmkExpr* def_;
  int length_;
  QmkExpr* picture_;
  int signPosition_;
  const VString& name_;
  SignWorkSets& sets_ = EmptySignWorkSets();
  BagMap<NodePair, NodePair, kBagProgramSized>& uses_ = sets_.uses;
  BagMap<KelvoPair<QmkExpr*, VString>, NodePair, kBagProgramSized>& workItems_ = sets_.workItems;
  BagMap<NodePair, QmkExpr*, kBagProgramSized>& workConditions_ = sets_.workConditions;
  Bag<Mark, kBagProgramSized>& marks_ = sets_.marks;
  // Working sets of finishing.
  Bag<Mark, kBagProgramSized>& classified_ = sets_.classified;
  Bag<Mark, kBagProgramSized>& other_ = sets_.other;
  Bag<Mark, kBagProgramSized>& done_ = sets_.done;
  Bag<QmkExpr*, kBagProgramSized>& replaced_ = sets_.replaced;
  Bag<QmkExpr*, kBagProgramSized>& references_ = sets_.references;
  Bag<QmkExpr*, kBagProgramSized>& unperformable_ = sets_.unperformable;
  Bag<QmkExpr*, kBagProgramSized>& unsearchable_ = sets_.unsearchable;
  // (condition definition, copy of its VALUE clause as written).
  std::vector<NodePair> conditionValues_;
  std::vector<std::vector<int>>& inside_ = sets_.inside;
  BagMap<QmkExpr*, KelvoPair<QmkExpr*, int>, kBagProgramSized>& taken_ = sets_.taken;
};

// ---------------------------------------------------------------------------
// Items left unconverted

// Why the item cannot keep its sign form with its values (a warning each,
// at the value or the item), or an empty list when it is converted.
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

}  // namespace

// ---------------------------------------------------------------------------
// The transformation

int InsertEBCDICSignValuesConversionCode::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!KelvoEbcdicSignValues || node->Oper() != DECL_DD) return QMK_TRANS_NOT_APPLICABLE;
  SignedItem item;
  if (!IsSignedDisplayItem(node, &item) || !SignIsOverpunched(item)) return QMK_TRANS_NOT_APPLICABLE;
  Bag<QmkExpr*, kBagProgramSized>& converted = KelvoSignConvertedItems().items;
  if (converted.Contains(item.def)) return QMK_TRANS_NOT_APPLICABLE;
  converted.Register(item.def);
  const KelvoDigitScale scale = ItemDigitScale(item);
  // A LINKAGE item's storage is its caller's: a VALUE gives it nothing, and
  // a USING parameter may not redefine another entry. Its conditions go to
  // FSCX-<name> REDEFINES <name>, after the item and without a VALUE, and the
  // item's entry stays as written.
  const bool linkage = FindAncestor(node, QmkOperPred(SECTION_LINKAGE)) != nullptr;
  bool fscxStays = false;
  if (RefuseItem(item, scale, linkage, &fscxStays)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // The statements that name the item only through its groups get it named.
  KelvoWriteOutCorrespondingFor(item.def);

  const VString name = item.def->Image();
  const int length = GetDataItemLengthSingle(item.def);
  const int level = static_cast<int>(PPQmkIntNumConst(item.entry->Args(DD_LEVEL))->IntValue());

  QmkExpr* fscx = CreateDataItemDecl(level, VString("FSCX-") + name, CreatePictureClause(VString("X(") + VDecimal(length) + VString(")")),
                                     nullptr, CreateDataDeclList());
  if (linkage)
    InsertAfter(node, fscx);
  else
    InsertBefore(node, fscx);
  QmkExpr* fscxEntry = fscx->Args(DDH_ENTRY);

  // The values of the item's conditions as written, for the copies that a
  // loop varying the item tests (the item's own are rewritten here).
  std::vector<NodePair> conditionValues;
  QmkExpr* items = QmkFilledSlot(node, DDH_ARGS);
  for (int i = 0; items && i < items->ArgCount(); i++) {
    QmkExpr* condEntry = QmkSlot(items->Args(i), DDH_ENTRY);
    QmkExpr* condName = QmkSlot(condEntry, DDCOND_NAME);
    if (condEntry && condEntry->Oper() == DECL_COND_ENTRY && condName && condName->Oper() == NAMED_OBJ_DEF &&
        QmkSlotFilled(condEntry, DDCOND_VALUE))
      conditionValues.emplace_back(condName, condEntry->Args(DDCOND_VALUE)->Clone());
  }

  ConditionValueUpdater conditions(item.def, fscx, length, item.signPosition, scale);
  IterateSubordinateDataItemsWithUpdate(item.def, conditions);
  // A subordinate list emptied of its conditions would print as an empty line.
  QmkExpr* subordinates = QmkSlot(node, DDH_ARGS);
  if (subordinates && subordinates->Oper() == DECL_DD_LIST && subordinates->ArgCount() == 0)
    DelAndDestroy(subordinates);

  if (!linkage && QmkSlotFilled(item.entry, DD_VALUE)) {
    int64_t v = 0;
    KelvoScaledSignValue(item.entry->Args(DD_VALUE)->Args(DX_VALUE__LITERAL), scale, &v);
    DelAndDestroy(item.entry->Args(DD_VALUE));
    fscxEntry->SetArg(DD_VALUE, new QmkExprOper(DX_VALUE, new QmkStrConst(CreateSignedNumberHexLiteral(
                                                              v, item.signPosition, length))));
  }

  if (fscx->Args(DDH_ARGS)->ArgCount() == 0 && !QmkSlotFilled(fscxEntry, DD_VALUE)) {
    DelAndDestroy(fscx);
    fscxEntry = nullptr;
  } else if (linkage) {
    fscxEntry->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(item.def)));
  } else {
    // An empty subordinate list would print as an empty line.
    if (fscx->Args(DDH_ARGS)->ArgCount() == 0) DelAndDestroy(fscx->Args(DDH_ARGS));
    RedefineOriginalInstead(item.def, fscxEntry->Args(DD_DATA_NAME));
    item.entry->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(fscxEntry->Args(DD_DATA_NAME))));
    if (!QmkSlotFilled(fscxEntry, DD_VALUE))
      fscxEntry->SetArg(DD_VALUE,
                        new QmkExprOper(DX_VALUE, new QmkExprOper(FIG_ALL, new QmkStrConst(VString("X\"00\"")))));
  }
  // A GLOBAL item's redefinition is GLOBAL too: the contained programs that
  // use the item see its storage and its conditions.
  if (fscxEntry && QmkSlotFilled(item.entry, DD_GLOBAL)) fscxEntry->SetArg(DD_GLOBAL, new QmkExprOper(DX_GLOBAL));

  auto statements = std::make_unique<SignConversionUpdater>(item.def, length, item.picture, item.signPosition, name);
  statements->KeepConditionValues(std::move(conditionValues));
  statements->WriteOutSearches();
  IterateUsesWithUpdate(item.def, *statements);
  statements->Finish();
  return 0;
}
