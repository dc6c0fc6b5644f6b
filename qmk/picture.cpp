#include "qmk/picture.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "qmk/name_nodes.h"
#include "qmk/symtab.h"

QmkValueExprFn QmkPicValueExprHook = nullptr;

namespace {

// A repetition count that passes any storage length (one more than the
// longest); keeps the arithmetic on counts free of overflow.
constexpr int64_t kCountLimit = kQmkMaxDataLength + 1;

// One character of the expanded string and how often it stands there.
struct PicRun {
  char c;
  int64_t count;
};

// The runs of a string: the few of a usual picture stand in place, without
// an allocation; a longer string goes on in a vector.
class PicRuns {
public:
  void push_back(const PicRun& run) {
    if (size_ < kInPlace)
      inPlace_[size_] = run;
    else
      more_.push_back(run);
    size_++;
  }
  int size() const { return size_; }
  const PicRun& operator[](int i) const { return i < kInPlace ? inPlace_[i] : more_[i - kInPlace]; }

private:
  static constexpr int kInPlace = 24;
  PicRun inPlace_[kInPlace];
  std::vector<PicRun> more_;
  int size_ = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The value of the level-78 constant named in a repetition count; 0 or 114.
int ConstantCount(const VString& name, const VString& pic, QmkExpr* context, int64_t* count, VString* err) {
  if (!context) {
    *err = VFormat("Using 78-level constant in PIC string with no context: %s", pic.c_str());
    return 114;
  }
  QmkSymTabElt* element = QmkSymTabFind(QmkProgramSymTab(context), name);
  if (!element) {
    *err = VFormat("78-level name used in PIC string is not defined: %s", pic.c_str());
    return 114;
  }
  QmkLinkList::Cell* first = element->Links().First();
  QmkExpr* value = first && QmkPicValueExprHook ? QmkPicValueExprHook(first->node) : nullptr;
  if (!value) {
    *err = VFormat("Cannot compute value of 78-level constant used in PIC string: %s", pic.c_str());
    return 114;
  }
  *count = value->IntValue();
  delete value;
  return 0;
}

// Splits pic into runs of one character; 0 or the error result of
// QmkUnrollPicStr with the text in err.
int ParsePic(const VString& pic, PicRuns& runs, QmkExpr* context, VString* err) {
  const int n = pic.length;
  if (n > 0 && pic.text[0] == '(') {
    *err = VFormat("QmkUnrollPicStr: PIC string starts with '(': %s", pic.c_str());
    return 35;
  }
  for (int i = 0; i < n;) {
    const char c = pic.text[i];
    if (i + 1 >= n || pic.text[i + 1] != '(') {
      runs.push_back({c, 1});
      i++;
      continue;
    }
    int close = i + 2;
    while (close < n && pic.text[close] != ')') close++;
    if (close >= n) {
      *err = VFormat("PIC string repeater is not closed with ')': %s", pic.c_str());
      return 34;
    }
    int j = i + 2;
    int64_t count = 0;
    for (; j < n && IsDigit(pic.text[j]); j++) {
      count = count * 10 + (pic.text[j] - '0');
      if (count > kCountLimit) count = kCountLimit;
    }
    if (j != close) {
      int rc = ConstantCount(pic.SubStr(i + 2, close - (i + 2)), pic, context, &count, err);
      if (rc) return rc;
    }
    if (count > kCountLimit) count = kCountLimit;
    if (count > 0) runs.push_back({c, count});
    i = close + 1;
  }
  return 0;
}

VString RunsText(const PicRuns& runs) {
  std::string text;
  for (int i = 0; i < runs.size(); i++) {
    const PicRun& r = runs[i];
    const int64_t room = static_cast<int64_t>(VString::kMaxLength) - static_cast<int64_t>(text.size());
    if (room <= 0) break;
    text.append(static_cast<size_t>(r.count < room ? r.count : room), r.c);
  }
  return VString(text.c_str(), static_cast<unsigned>(text.size()));
}

// A set of characters as a bit mask.
struct CharSet {
  uint64_t bits[4] = {};
  constexpr explicit CharSet(const char* chars) {
    for (const char* p = chars; *p; p++) Add(*p);
  }
  constexpr void Add(char c) {
    const unsigned u = static_cast<unsigned char>(c);
    bits[u >> 6] |= uint64_t{1} << (u & 63);
  }
  constexpr bool Has(char c) const {
    const unsigned u = static_cast<unsigned char>(c);
    return (bits[u >> 6] >> (u & 63)) & 1;
  }
  constexpr bool Contains(const CharSet& other) const {
    for (int i = 0; i < 4; i++)
      if (other.bits[i] & ~bits[i]) return false;
    return true;
  }
};

// Character counts of an expanded string, letters folded to upper case.
struct PicCounts {
  int64_t total = 0;
  CharSet present{""};
  // The distinct characters in their first order, with their counts.
  int distinctCount = 0;
  char distinct[256];
  int64_t counts[256];
  uint8_t slot[256];

  explicit PicCounts(const PicRuns& runs) {
    for (int i = 0; i < runs.size(); i++) {
      const PicRun& r = runs[i];
      const char c = Upper(r.c);
      const unsigned char u = static_cast<unsigned char>(c);
      if (!present.Has(c)) {
        present.Add(c);
        slot[u] = static_cast<uint8_t>(distinctCount);
        distinct[distinctCount] = c;
        counts[distinctCount] = 0;
        distinctCount++;
      }
      counts[slot[u]] += r.count;
      total += r.count;
    }
  }
  bool Has(char c) const { return present.Has(c); }
  // How often the character stands in the string.
  int64_t Of(char c) const { return present.Has(c) ? counts[slot[static_cast<unsigned char>(c)]] : 0; }
  // Every character of the string is in the set (true for an empty string).
  bool Only(const CharSet& set) const { return set.Contains(present); }
  // How many characters of the string are in the set.
  int64_t CountOf(const CharSet& set) const {
    int64_t n = 0;
    for (int i = 0; i < distinctCount; i++)
      if (set.Has(distinct[i])) n += counts[i];
    return n;
  }
};

int ClampLength(int64_t n) { return static_cast<int>(n > kQmkMaxDataLength ? kQmkMaxDataLength : n); }

// The category and length of an expanded string; 1 when none fits. The
// program's currency symbol (of the program around context) is looked up only
// for a string that none of the categories before numeric-edited takes.
int Classify(const PicCounts& u, QmkExpr* context, int64_t* length) {
  static constexpr CharSet kAlpha("AB"), kNum("9PSV"), kAlphaNum("AX9"), kAlphaNumEdited("AX9B0/"),
      kNumEdited("B/PVZ09,.*+-CRDB$"), kNumEditedStored("B/Z09,.*+-CRDB$"), kFloat("+-E9.V"), kFloatStored("+-E9."),
      kBit("1"), kN("N"), kG("G"), kNB("NB"), kGB("GB");
  if (u.Only(kAlpha)) {
    *length = u.total;
    return PIC_ALPHA;
  }
  if (u.Only(kNum)) {
    *length = u.Of('9');
    return PIC_NUM;
  }
  if (u.Only(kAlphaNum)) {
    *length = u.total;
    return PIC_ALPHA_NUM;
  }
  // A with B makes an edited string only together with 9 (A9B, AB9): AAB
  // stays alphabetic.
  if (u.Only(kAlphaNumEdited) && ((u.Has('X') && (u.Has('B') || u.Has('0') || u.Has('/'))) ||
                                  (u.Has('A') && (u.Has('0') || u.Has('/') || (u.Has('B') && u.Has('9')))))) {
    *length = u.total;
    return PIC_ALPHA_NUM_EDITED;
  }
  // The program's currency symbol (CURRENCY SIGN) edits as "$" does.
  const char currency = Upper(static_cast<char>(QmkProgramCurrencySign(context)));
  CharSet numEdited = kNumEdited, numEditedStored = kNumEditedStored;
  numEdited.Add(currency);
  numEditedStored.Add(currency);
  if (u.Only(numEdited)) {
    *length = u.CountOf(numEditedStored);
    return PIC_NUM_EDITED;
  }
  if (u.Only(kFloat)) {
    *length = u.CountOf(kFloatStored);
    return PIC_EXT_FLOAT;
  }
  if (u.Only(kBit)) {
    *length = u.total;
    return PIC_BIT;
  }
  if (u.Only(kN) || u.Only(kG)) {
    *length = 2 * u.total;
    return PIC_NATIONAL;
  }
  if (u.Only(kNB) || u.Only(kGB)) {
    *length = 2 * u.total;
    return PIC_NATIONAL_EDITED;
  }
  *length = u.total;
  return NULL_NODE;
}

// The entry of a DECL_DD holder when it is a data description entry.
QmkExpr* DataEntryOfHolder(const QmkExpr* node) {
  if (!node || node->Oper() != DECL_DD) return nullptr;
  QmkExpr* entry = QmkSlot(node, DDH_ENTRY);
  if (!entry || (entry->Oper() != DECL_DD_ENTRY && entry->Oper() != DECL_DD_ENTRY_WANG_DISPLAY)) return nullptr;
  return entry;
}

// The filled slots of node, one after the other: the node at the end of
// the path, or null where a slot is empty or null.
QmkExpr* FilledPath(QmkExpr* node, std::initializer_list<int> slots) {
  for (int slot : slots) {
    node = node && node->ArgCount() > slot ? node->Args(slot) : nullptr;
    if (!node || node->IsNull()) return nullptr;
  }
  return node;
}

// The clause in slot of the SPECIAL-NAMES that applies to the program around
// context: its own, else that of the innermost program containing it that
// has one (a container's CONFIGURATION SECTION applies to the programs it
// contains); null when none has. With unknownAt, the walk stops, null and
// *unknown set, at the first program for which it answers true whose own
// clause does not decide.
QmkExpr* ProgramClause(QmkExpr* context, int slot, bool (*unknownAt)(QmkExpr* program) = nullptr,
                       bool* unknown = nullptr) {
  for (QmkExpr* program = context; program; program = program->Parent()) {
    if (program->Oper() != COBOL_PROGRAM) continue;
    if (QmkExpr* clause = FilledPath(program, {PROG_ENVIR_DIV, DE_SEC_CONFIG, CS_SPEC_NAMES, slot})) return clause;
    if (unknownAt && unknownAt(program)) {
      *unknown = true;
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

int QmkProgramCurrencySign(QmkExpr* context) {
  QmkExpr* node = FilledPath(ProgramClause(context, SN_CURRENCY_SIGN), {SNX_CURRENCY_SIGN__CHAR});
  if (!node) return '$';
  if (node->Oper() != STR_CONST) return '$';
  const VString value = node->Value();
  return value.length == 3 ? static_cast<unsigned char>(value.text[1]) : '$';
}

QmkSignForm QmkProgramSignForm(QmkExpr* context, bool (*unknownAt)(QmkExpr* program)) {
  bool unknown = false;
  if (ProgramClause(context, SN_NUMERIC_SIGN, unknownAt, &unknown)) return QMK_SIGN_SEPARATE;
  return unknown ? QMK_SIGN_UNKNOWN : QMK_SIGN_OVERPUNCHED;
}

int QmkUnrollPicStr(const VString& pic, VString* out, QmkExpr* context, VString* err) {
  *out = VString();
  PicRuns runs;
  int rc = ParsePic(pic, runs, context, err);
  if (rc) return rc;
  *out = RunsText(runs);
  return 0;
}

int QmkPicCategory(const VString& pic, VString* unrolled, int* category, int* length, int* digits, QmkExpr* context,
                   VString* err) {
  *category = NULL_NODE;
  // The expanded text is made only for a caller that wants it.
  if (unrolled) *unrolled = VString();
  PicRuns runs;
  int rc = ParsePic(pic, runs, context, err);
  if (rc) return rc;
  if (unrolled) *unrolled = RunsText(runs);
  const PicCounts counts(runs);
  int64_t n = 0;
  *category = Classify(counts, context, &n);
  *length = ClampLength(n);
  if (*category == NULL_NODE) {
    *err = VFormat("Cannot determine category for PIC string: %s", pic.c_str());
    return 36;
  }
  *digits = ClampLength(counts.Of('9'));
  if (n > kQmkMaxDataLength || counts.Of('9') > kQmkMaxDataLength) {
    *err = VFormat("PIC string %s describes more than %lld bytes, the longest data item", pic.c_str(),
                   static_cast<long long>(kQmkMaxDataLength));
    return QMK_PIC_TOO_LONG;
  }
  return 0;
}

void QmkGetInheritedUsage(QmkExpr* node, int* usage, int* sync, int* sign, int* signSeparate) {
  *usage = NULL_NODE;
  *sync = NULL_NODE;
  *sign = NULL_NODE;
  *signSeparate = 0;
  for (QmkExpr* n = node; n && n->Oper() != DIVISION_DATA; n = n->Parent()) {
    QmkExpr* entry = DataEntryOfHolder(n);
    if (!entry) continue;
    if (*usage == NULL_NODE && QmkSlotFilled(entry, DD_USAGE)) {
      QmkExpr* type = QmkSlot(QmkSlot(entry, DD_USAGE), DX_USAGE__TYPE);
      if (type && type->Oper() != NULL_NODE) *usage = type->Oper();
    }
    if (*sync == NULL_NODE && QmkSlotFilled(entry, DD_SYNCHRONIZED)) *sync = QmkSlot(entry, DD_SYNCHRONIZED)->Oper();
    if (*sign == NULL_NODE && QmkSlotFilled(entry, DD_SIGN)) {
      QmkExpr* clause = QmkSlot(entry, DD_SIGN);
      QmkExpr* position = QmkSlot(clause, DX_SIGN__LT);
      if (position) {
        *sign = position->Oper();
        *signSeparate = QmkSlotFilled(clause, DX_SIGN__SEP);
      }
    }
  }
  if (*usage == NULL_NODE) *usage = DU_DISPLAY;
}

int QmkGetDataItemUsage(QmkExpr* node) {
  int usage, sync, sign, separate;
  QmkGetInheritedUsage(node, &usage, &sync, &sign, &separate);
  return usage;
}

bool QmkIsBinaryStorageUsage(int usage) {
  switch (usage) {
    case DU_BINARY:
    case DU_COMP:
    case DU_COMP_0:
    case DU_COMP_4:
    case DU_COMP_5:
    case DU_COMP_X:
      return true;
    default:
      return false;
  }
}

bool QmkIsBinaryCompOrComp5Usage(int usage) { return usage == DU_BINARY || usage == DU_COMP || usage == DU_COMP_5; }

int QmkIsFileLevelItem(QmkExpr* node) {
  if (!node) return 0;
  if (node->Oper() == NAMED_OBJ_USE) {
    node = QmkDefForNamedObjUse(node);
  } else if (node->Oper() == SYMBOL_TABLE_ELT) {
    QmkExpr* def = nullptr;
    int defs = 0;
    for (QmkLinkList::Cell* c : node->Links())
      if (c->node && c->node->Oper() == NAMED_OBJ_DEF) {
        def = c->node;
        defs++;
      }
    node = defs == 1 ? def : nullptr;
  }
  if (!node || node->Oper() != NAMED_OBJ_DEF) return 0;
  QmkExpr* n = QmkNamedObjDeclForDef(node);
  while (n && (n->Oper() == DECL_DD || n->Oper() == DECL_DD_LIST)) n = n->Parent();
  return n && n->Oper() == COBOL_FILE ? 1 : 0;
}
