#include "kelvo/conversion_classes.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/literal_watch.h"
#include "qmk/message.h"
#include "qmk/name_watch.h"

namespace {

std::unordered_set<std::string>& NotBuilt() {
  static std::unordered_set<std::string> names;
  return names;
}

// The operations of ZrpUncommentFSCSpecificCode, which can match at any node
// that has comments in front of it: every operation while the program may
// hold its marker, else none.
QmkOperSet EveryOperation() {
  QmkOperSet all;
  for (int op = 0; op < QMK_OPER_COUNT; op++) all.Add(op);
  return all;
}

QmkOperSet& FujitsuCodeTriggers() {
  static QmkOperSet triggers = EveryOperation();
  return triggers;
}

// The operations of the two classes that match only literals of some texts:
// STR_CONST once such a literal has existed in the input file, else none.
// Each input file starts without them (a per-file record).
QmkOperSet& PasswordLiteralTriggers() {
  static QmkOperSet triggers;
  return triggers;
}

QmkOperSet& NxXdLiteralTriggers() {
  static QmkOperSet triggers;
  return triggers;
}

void ClearLiteralTriggers() {
  PasswordLiteralTriggers() = QmkOperSet();
  NxXdLiteralTriggers() = QmkOperSet();
}

void SeeLiteralImage(const VString& image) {
  QmkOperSet& password = PasswordLiteralTriggers();
  if (!password.Has(STR_CONST) && KelvoIsPasswordImage(image)) password = QmkOperSet{STR_CONST};
  QmkOperSet& nxXd = NxXdLiteralTriggers();
  if (!nxXd.Has(STR_CONST) && KelvoIsNxXdImage(image)) nxXd = QmkOperSet{STR_CONST};
}

// Watches the images of the lengths of both texts.
int WatchLiterals() {
  static const VString password = QuoteString("PASSWORD");
  QmkStrConstWatch.lengths = (uint64_t{1} << password.length) | (uint64_t{1} << kNxXdImageLength);
  QmkStrConstWatch.seen = SeeLiteralImage;
  QmkAddPerFileRecord(ClearLiteralTriggers);
  return 0;
}

// The rows of kelvo/conversion_triggers.def by class name.
const QmkOperSet* TriggerRow(const char* className) {
  static const std::unordered_map<std::string, QmkOperSet> table = {
#define KELVO_TRIGGERS(Name, ...) {#Name, QmkOperSet{__VA_ARGS__}},
#include "kelvo/conversion_triggers.def"
#undef KELVO_TRIGGERS
  };
  auto it = table.find(className);
  return it == table.end() ? nullptr : &it->second;
}

// ImproveThings is offered definitions only for its rule on names with "?";
// the FSC-ICOBOL-INDICATOR conversion matches only the entry of that name. A
// definition's image is its element's name, so until an element of such a
// name has existed in the input file (the element-name watch sees every
// name, see qmk/name_watch.h) their triggers lack those operations; each
// input file starts without them (a per-file record). Every other operation
// of ImproveThings' row stays, so its other offers are unchanged.
const QmkOperSet& ImproveThingsWithout() {
  static const QmkOperSet without = [] {
    const QmkOperSet& row = *TriggerRow("ImproveThings");
    QmkOperSet set;
    for (int op = 0; op < QMK_OPER_COUNT; op++)
      if (row.Has(op) && op != NAMED_OBJ_DEF) set.Add(op);
    return set;
  }();
  return without;
}

QmkOperSet& ImproveThingsTriggers() {
  static QmkOperSet triggers = ImproveThingsWithout();
  return triggers;
}

QmkOperSet& FcsIndicatorTriggers() {
  static QmkOperSet triggers;
  return triggers;
}

void ClearNameTriggers() {
  ImproveThingsTriggers() = ImproveThingsWithout();
  FcsIndicatorTriggers() = QmkOperSet();
}

void SeeElementName(const VString& name) {
  QmkOperSet& improve = ImproveThingsTriggers();
  if (!improve.Has(NAMED_OBJ_DEF) && name.length && memchr(name.text, '?', name.length)) improve.Add(NAMED_OBJ_DEF);
  QmkOperSet& indicator = FcsIndicatorTriggers();
  if (!indicator.Has(DECL_DD_ENTRY) && name == "FSC-ICOBOL-INDICATOR") indicator = QmkOperSet{DECL_DD_ENTRY};
}

int WatchNames() {
  QmkElementNameWatch.seen = SeeElementName;
  QmkAddPerFileRecord(ClearNameTriggers);
  return 0;
}

// The rows of kelvo/conversion_triggers.def by class name, the watched sets
// for the classes that keep them; no operation for a conversion not built yet.
const QmkOperSet* TriggersOf(const char* className) {
  static const QmkOperSet none;
  if (KelvoIsNotBuilt(className)) return &none;
  if (std::string(className) == "ZrpUncommentFSCSpecificCode") return &FujitsuCodeTriggers();
  if (std::string(className) == "PasswordProgramNameToFpasswrdProgramName") return &PasswordLiteralTriggers();
  if (std::string(className) == "ZrpDeleteNXXDToCall") return &NxXdLiteralTriggers();
  if (std::string(className) == "ImproveThings") return &ImproveThingsTriggers();
  if (std::string(className) == "FcsIndicator0To1") return &FcsIndicatorTriggers();
  return TriggerRow(className);
}

// The rows of kelvo/conversion_requires.def by class name.
const QmkOperSet* RequiresOf(const char* className) {
  static const std::unordered_map<std::string, QmkOperSet> table = {
#define KELVO_REQUIRES(Name, ...) {#Name, QmkOperSet{__VA_ARGS__}},
#include "kelvo/conversion_requires.def"
#undef KELVO_REQUIRES
  };
  auto it = table.find(className);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

void KelvoSetFujitsuCodeMarked(bool marked) {
  FujitsuCodeTriggers() = marked ? EveryOperation() : QmkOperSet();
}

bool KelvoMarkNotBuilt(const char* className) { return NotBuilt().insert(className).second; }
bool KelvoIsNotBuilt(const char* className) { return NotBuilt().count(className) > 0; }

// The common operations of every class of the catalogue. The description is
// stored and answered without one enclosing "(" and ")" (none of the
// catalogue's texts has them).
#define KELVO_CONVERSION_CLASS(Name, Description)                                                \
  Name::Name() : QmkTransform(#Name, VString(Description).StripEnclosing('(', ')')) {}           \
  QmkTransform* Name::Create() { return new Name(); }                                           \
  QmkTransform* Name::Clone() const { return new Name(*this); }                                 \
  VString Name::GetName() const { return #Name; }                                               \
  VString Name::GetDescription() const { return VString(Description).StripEnclosing('(', ')'); } \
  const QmkOperSet* Name::Triggers() const {                                                    \
    static const QmkOperSet* const triggers = TriggersOf(#Name);                                \
    return triggers;                                                                            \
  }                                                                                             \
  const QmkOperSet* Name::Requires() const {                                                    \
    static const QmkOperSet* const required = RequiresOf(#Name);                                \
    return required;                                                                            \
  }
#include "kelvo/conversion_classes.def"
#undef KELVO_CONVERSION_CLASS

void KelvoRegisterConversionClasses() {
#define KELVO_CONVERSION_CLASS(Name, Description) QmkRegisterTransformClass<Name>();
#include "kelvo/conversion_classes.def"
#undef KELVO_CONVERSION_CLASS
}

namespace {
[[maybe_unused]] const int registered = (KelvoRegisterConversionClasses(), 0);
[[maybe_unused]] const int watched = WatchLiterals();
[[maybe_unused]] const int namesWatched = WatchNames();
}  // namespace

void KelvoWarning(QmkExpr* node, const VString& text) {
  if (QmkConvWarn && QmkCurrentMessages) QmkAddMessage(*QmkCurrentMessages, MSG_WARN, QmkSrcPosnBegWalker(node), text);
}

// These two never apply: the description of the first speaks of a routine
// for which no argument layout exists, and the NO ADVANCING phrases that the
// second is named after are removed with the screen entries that replace
// them. They share this body.
namespace {
int NeverApplies(QmkExpr*) { return QMK_TRANS_NOT_APPLICABLE; }
}  // namespace

int ConvertCallProgram_N_RenameFile::Transform(QmkExpr* node, int, QmkTokenList&, QmkExpr**) {
  return NeverApplies(node);
}

int RemoveDisplayWithNoAdvancingForCompressedScreenDescriptions::Transform(QmkExpr* node, int, QmkTokenList&,
                                                                            QmkExpr**) {
  return NeverApplies(node);
}
