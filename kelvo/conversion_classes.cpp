#include "kelvo/conversion_classes.h"

#include <cstring>

#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/literal_watch.h"
#include "qmk/message.h"
#include "qmk/name_watch.h"

namespace {

// The sets of the class table's rows: KELVO_TRIGGERS(OPER, ...) and
// KELVO_REQUIRES(OPER, ...) name the set of their operations.
#define KELVO_TRIGGERS(...) QmkOperSetOf<__VA_ARGS__>()
#define KELVO_REQUIRES(...) QmkOperSetOf<__VA_ARGS__>()
// A watch is handed the operations of its row and answers the set that the
// walker uses now.
#define KELVO_TRIGGERS_FROM(Watch, ...) &Watch(*QmkOperSetOf<__VA_ARGS__>())
// The requirement of a row: its set, or null when it gives none.
const QmkOperSet* OrNull() { return nullptr; }
const QmkOperSet* OrNull(const QmkOperSet* set) { return set; }

// --- Watches ------------------------------------------------------------------
// The watched facts start each input file unseen (a per-file record), but
// the marker of ZrpUncommentFSCSpecificCode, which the parse reports.

// The watch of a fact: the row once the fact has been seen in the input
// file, else no operation.
template <const bool& seen>
const QmkOperSet& Once(const QmkOperSet& row) {
  static const QmkOperSet none;
  return seen ? row : none;
}

// The marker of ZrpUncommentFSCSpecificCode: while the program may hold it,
// the class is offered every node (it can match at any node that has
// comments in front of it), else none. Until it is set the marker is taken
// to be there.
bool fujitsuCodeMarked = true;

const QmkOperSet& WhileFujitsuCodeMayBeMarked(const QmkOperSet&) {
  static const QmkOperSet all = [] {
    QmkOperSet set;
    for (int op = 0; op < QMK_OPER_COUNT; op++) set.Add(op);
    return set;
  }();
  static const QmkOperSet none;
  return fujitsuCodeMarked ? all : none;
}

// The two classes that match only literals of some texts: their row once
// such a literal has existed in the input file, else none.
bool passwordLiteralSeen = false;
bool nxXdLiteralSeen = false;

constexpr auto OncePasswordLiteralSeen = Once<passwordLiteralSeen>;
constexpr auto OnceNxXdLiteralSeen = Once<nxXdLiteralSeen>;

void ClearLiteralWatch() {
  passwordLiteralSeen = false;
  nxXdLiteralSeen = false;
}

void SeeLiteralImage(const VString& image) {
  if (!passwordLiteralSeen && KelvoIsPasswordImage(image)) passwordLiteralSeen = true;
  if (!nxXdLiteralSeen && KelvoIsNxXdImage(image)) nxXdLiteralSeen = true;
}

// Watches the images of the lengths of both texts.
int WatchLiterals() {
  static const VString password = QuoteString("PASSWORD");
  QmkStrConstWatch.lengths = (uint64_t{1} << password.length) | (uint64_t{1} << kNxXdImageLength);
  QmkStrConstWatch.seen = SeeLiteralImage;
  QmkAddPerFileRecord(ClearLiteralWatch);
  return 0;
}

// ImproveThings is offered definitions only for its rule on names with "?";
// the FSC-ICOBOL-INDICATOR conversion matches only the entry of that name. A
// definition's image is its element's name, so until an element of such a
// name has existed in the input file (the element-name watch sees every
// name, see qmk/name_watch.h) their triggers lack those operations. Every
// other operation of ImproveThings' row stays, so its other offers are
// unchanged.
bool questionMarkNamed = false;
bool fcsIndicatorNamed = false;

const QmkOperSet& NamedObjDefOnceQuestionMarkNamed(const QmkOperSet& row) {
  static const QmkOperSet without = [&row] {
    QmkOperSet set;
    for (int op = 0; op < QMK_OPER_COUNT; op++)
      if (row.Has(op) && op != NAMED_OBJ_DEF) set.Add(op);
    return set;
  }();
  return questionMarkNamed ? row : without;
}

constexpr auto OnceFcsIndicatorNamed = Once<fcsIndicatorNamed>;

void ClearNameWatch() {
  questionMarkNamed = false;
  fcsIndicatorNamed = false;
}

void SeeElementName(const VString& name) {
  if (!questionMarkNamed && name.length && memchr(name.text, '?', name.length)) questionMarkNamed = true;
  if (!fcsIndicatorNamed && name == "FSC-ICOBOL-INDICATOR") fcsIndicatorNamed = true;
}

int WatchNames() {
  QmkElementNameWatch.seen = SeeElementName;
  QmkAddPerFileRecord(ClearNameWatch);
  return 0;
}

}  // namespace

void KelvoSetFujitsuCodeMarked(bool marked) { fujitsuCodeMarked = marked; }

// The common operations of every class of the catalogue. The description is
// stored and answered without one enclosing "(" and ")" (none of the
// catalogue's texts has them).
#define KELVO_CONVERSION_CLASS(Name, Description, TriggerSpec, ...)                             \
  Name::Name() : QmkTransform(#Name, VString(Description).StripEnclosing('(', ')')) {}           \
  QmkTransform* Name::Create() { return new Name(); }                                           \
  QmkTransform* Name::Clone() const { return new Name(*this); }                                 \
  VString Name::GetName() const { return #Name; }                                               \
  VString Name::GetDescription() const { return VString(Description).StripEnclosing('(', ')'); } \
  const QmkOperSet* Name::Triggers() const { return TriggerSpec; }                              \
  const QmkOperSet* Name::Requires() const { return OrNull(__VA_ARGS__); }
#include "kelvo/conversion_classes.def"
#undef KELVO_CONVERSION_CLASS
#undef KELVO_TRIGGERS
#undef KELVO_TRIGGERS_FROM
#undef KELVO_REQUIRES

void KelvoRegisterConversionClasses() {
#define KELVO_CONVERSION_CLASS(Name, ...) QmkRegisterTransformClass<Name>();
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
