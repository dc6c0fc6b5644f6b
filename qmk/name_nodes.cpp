// Name nodes: links kept on both sides, rebinding, TIC records and dumps.
#include "qmk/name_nodes.h"

#include <istream>
#include <ostream>

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/name_watch.h"
#include "qmk/symtab.h"
#include "qmk/tic.h"

namespace {

// Indexed by category number, so the order matters: 0 is "unknown" and 3 is "alphabet-name".
const char* const kCategoryTexts[] = {
    "unknown",           "mnemonic-name",  "switch-cond-name", "alphabet-name",
    "symbolic-char",     "symbolic-constant", "user-figurative-const", "class-name",
    "file-name",         "cd-name",        "data-name",        "index-name",
    "split-key-name",    "condition-name", "constant-name",    "report-name",
    "report-group-desc-name", "screen-name", "program-name",   "proc-name",
    "para-name",         "section-name",
};
constexpr int kCategoryCount = sizeof kCategoryTexts / sizeof kCategoryTexts[0];

bool IsElement(const QmkExpr* node) { return node && node->Oper() == SYMBOL_TABLE_ELT; }
bool IsDef(const QmkExpr* node) { return node && node->Oper() == NAMED_OBJ_DEF; }

// The name of the element a link refers to; empty when it is not an element.
const VString& ElementName(const QmkLink& link) {
  // This is the element's own string, so renaming the element changes the image of every node
  // bound to it.
  return IsElement(link.node) ? static_cast<QmkSymTabElt*>(link.node)->name : QmkEmptyVString;
}

void PutLinkIndex(std::ostream& os, const QmkLink& link) {
  // The cast makes the number unsigned: an index of -1 is written as 4294967295.
  os << static_cast<uint32_t>(QmkLinkTicIndex(link.node, link.index)) << ':';
}

int GetLinkIndex(std::istream& is, QmkLink& link, VString& error) {
  int index = 0;
  int rc = GetTicIntNo(is, index, 1, ':', error);
  if (rc) return rc;
  link = QmkLink(nullptr, index);
  return 0;
}

}  // namespace

std::ostream& QmkPrintNameCategory(std::ostream& os, int category) {
  // The table has 22 texts, so category 21 prints "section-name" and 22 prints "UDC#22"; a
  // negative number also takes the second form.
  if (category >= 0 && category < kCategoryCount)
    os << kCategoryTexts[category];
  else
    os << "UDC#" << category;
  return os;
}

VString NameCategoryText(int category) {
  if (category >= 0 && category < kCategoryCount) return VString(kCategoryTexts[category]);
  return VFormat("UDC#%d", category);
}

// ---------------------------------------------------------------------------
// QmkSymTabElt

QmkNameWatch QmkElementNameWatch;

QmkSymTabElt::QmkSymTabElt(const VString& name_, int category_)
    : QmkExpr(SYMBOL_TABLE_ELT), name(name_), category(category_) {
  // Both constructors, SetImage and GetTic report the name to the watch; a new place that sets it
  // must do so too.
  QmkWatchElementName(name);
}

// The copy starts with an empty reference list, because the nodes that refer to the original stay
// bound to it.
QmkSymTabElt::QmkSymTabElt(const QmkSymTabElt& other)
    : QmkExpr(other), name(other.name), category(other.category) {
  QmkWatchElementName(name);
}

QmkSymTabElt::~QmkSymTabElt() {
  DetachBeforeDelete();
  Unlink();
}

QmkExpr* QmkSymTabElt::Clone() const { return new QmkSymTabElt(*this); }

void QmkSymTabElt::Unlink() {
  for (QmkLinkList::Cell* c : links_) {
    QmkExpr* n = c->node;
    // Only a link that still names this element is reset; a node bound elsewhere since then keeps
    // its new link. The link is overwritten directly, because BindToElement would remove cells
    // from the list being walked.
    if (n && n->HasLink() && n->Link().node == this) n->Link() = QmkLink();
  }
  links_.Clear();
}

int QmkSymTabElt::HasImage() const { return 1; }

const VString& QmkSymTabElt::Image() const { return name; }

VString QmkSymTabElt::Value() const { return name; }

int QmkSymTabElt::SetImage(const VString& image, VString&) {
  // The hook runs while the node still has its old name.
  if (QmkTreeHook) QmkTreeHook(QMK_TREE_SET_IMAGE, this, nullptr, 0, image);
  name = image;
  QmkWatchElementName(name);
  QmkSymTabRemovals++;  // the old name is free again
  ResetFromSrcWalker(this);
  return 0;
}

int QmkSymTabElt::HasLinks() const { return 1; }

const char* QmkSymTabElt::LinksName() const { return "References"; }

QmkLinkList& QmkSymTabElt::Links() { return links_; }

// GetTic reads the fields in this same order: base record, name, category, links.
void QmkSymTabElt::PutTic(std::ostream& os) const {
  QmkExpr::PutTic(os);
  name.PutTicCounted(os);
  os << category << ':';
  links_.PutTic(os);
}

int QmkSymTabElt::GetTic(std::istream& is, VString& error) {
  int rc = QmkExpr::GetTic(is, error);
  if (!rc) rc = name.GetTicCounted(is, error);
  if (!rc) QmkWatchElementName(name);
  if (!rc) rc = GetTicIntNo(is, category, 0, ':', error);
  if (!rc) rc = links_.GetTic(is, error);
  return rc;
}

void QmkSymTabElt::Print(std::ostream& os) const {
  PrintIndent(os);
  os << "SYMBOL_TABLE_ELT " << name << " cat=";
  QmkPrintNameCategory(os, category);
  if (QmkDumpDetailLevel >= 2) {
    os << " refs=";
    links_.Print(os);
  }
  QmkExpr::Print(os);
}

// ---------------------------------------------------------------------------
// QmkElementBound

QmkElementBound::QmkElementBound(const QmkElementBound& other) : QmkExpr(other), element_(other.element_) {
  // The copy refers to the same element and must be listed there itself, or the element could not
  // reset this link when it goes away. An unresolved link is copied with its index only.
  if (IsElement(element_.node)) element_.node->Links().Append(QmkLink(this, -1));
}

// The old element is left first, since element_ is the only way to its list. Binding to the same
// element again therefore moves the node to the end of the list instead of listing it twice. A
// null element just unbinds.
void QmkElementBound::BindToElement(QmkExpr* element) {
  LeaveElement();
  element_ = QmkLink(element, -1);
  if (IsElement(element)) element->Links().Append(QmkLink(this, -1));
}

// element_ itself is not reset here. An element deleted earlier has already cleared it through its
// own Unlink, so this does not reach into a dead node.
void QmkElementBound::LeaveElement() {
  if (IsElement(element_.node)) element_.node->Links().Remove(this);
}

int QmkElementBound::HasImage() const { return 1; }

const VString& QmkElementBound::Image() const { return ElementName(element_); }

VString QmkElementBound::Value() const { return Image(); }

// Renames this node only, by moving it to the element of the new name, which is added when the
// table lacks it. With three uses bound to A, setting B on one leaves the other two on A. Renaming
// all of them takes SetImage on the element.
int QmkElementBound::SetImage(const VString& name, VString& error) {
  if (QmkTreeHook) QmkTreeHook(QMK_TREE_SET_IMAGE, this, nullptr, 0, name);
  QmkExpr* table = QmkProgramSymTab(this);
  // A node outside any program (the external definitions of a file) stays
  // in the table it is bound in.
  if (!table && IsElement(element_.node)) table = element_.node->Parent();
  // Tested before any rebinding, so on 33 the node keeps its old element and name.
  if (!table || table->Oper() != SYMBOL_TABLE_ELT_LIST) {
    error = "no symbol table for the new name";
    Error(MSG_SEVERE, "SetImage", error);
    return 33;
  }
  BindToElement(QmkSymTabFindOrAdd(table, name));
  return 0;
}

int QmkElementBound::HasLink() const { return 1; }

const char* QmkElementBound::LinkName() const { return "Symbol Table Element"; }

// Writing through this reference leaves the element's list as it is; BindToElement updates both
// sides.
QmkLink& QmkElementBound::Link() { return element_; }

// ---------------------------------------------------------------------------
// QmkNamedObjDef

QmkNamedObjDef::QmkNamedObjDef(int category_) : QmkElementBound(NAMED_OBJ_DEF), category(category_) {}

QmkNamedObjDef::QmkNamedObjDef(QmkSymTabElt* element, int category_)
    : QmkElementBound(NAMED_OBJ_DEF), category(category_) {
  BindToElement(element);
}

// The base constructor lists the copy with the element, but the uses stay with the original
// definition.
QmkNamedObjDef::QmkNamedObjDef(const QmkNamedObjDef& other) : QmkElementBound(other), category(other.category) {}

QmkNamedObjDef::~QmkNamedObjDef() {
  DetachBeforeDelete();
  Unlink();
}

QmkExpr* QmkNamedObjDef::Clone() const { return new QmkNamedObjDef(*this); }

// Cuts both sides: the uses forget this definition, then the element does. element_ keeps its
// value, so Image still gives the name afterwards.
void QmkNamedObjDef::Unlink() {
  for (QmkLinkList::Cell* c : uses_) {
    QmkExpr* use = c->node;
    if (use && use->HasLink() && use->Link().node == this) use->Link() = QmkLink();
  }
  uses_.Clear();
  LeaveElement();
}

int QmkNamedObjDef::HasLinks() const { return 1; }

const char* QmkNamedObjDef::LinksName() const { return "Uses"; }

QmkLinkList& QmkNamedObjDef::Links() { return uses_; }

void QmkNamedObjDef::PutTic(std::ostream& os) const {
  QmkExpr::PutTic(os);
  os << category << ':';
  // With category 10, element index 7 and uses 12 and 15, the part after the base record is
  // "10:7:=12:=15:&".
  PutLinkIndex(os, element_);
  uses_.PutTic(os);
}

int QmkNamedObjDef::GetTic(std::istream& is, VString& error) {
  int rc = QmkExpr::GetTic(is, error);
  if (!rc) rc = GetTicIntNo(is, category, 0, ':', error);
  // Only the index is stored. The node is not added to the element's list, which is read from the
  // element's own record.
  if (!rc) rc = GetLinkIndex(is, element_, error);
  if (!rc) rc = uses_.GetTic(is, error);
  return rc;
}

void QmkNamedObjDef::Print(std::ostream& os) const {
  PrintIndent(os);
  os << "NAMED_OBJ_DEF img=" << Image() << " cat=";
  QmkPrintNameCategory(os, category);
  if (QmkDumpDetailLevel >= 2) {
    os << " ste=";
    element_.Print(os);
    os << " uses=";
    uses_.Print(os);
  }
  QmkExpr::Print(os);
}

// ---------------------------------------------------------------------------
// QmkNameUse

QmkNameUse::QmkNameUse(const QmkLink& link) : QmkElementBound(NAME_USE) {
  // The link is taken as given, so an unresolved one keeps its index, which BindToElement would
  // replace with -1.
  element_ = link;
  if (IsElement(link.node)) link.node->Links().Append(QmkLink(this, -1));
}

QmkNameUse::~QmkNameUse() {
  DetachBeforeDelete();
  Unlink();
}

QmkExpr* QmkNameUse::Clone() const { return new QmkNameUse(*this); }

void QmkNameUse::Unlink() { LeaveElement(); }

void QmkNameUse::PutTic(std::ostream& os) const {
  QmkExpr::PutTic(os);
  PutLinkIndex(os, element_);
}

int QmkNameUse::GetTic(std::istream& is, VString& error) {
  int rc = QmkExpr::GetTic(is, error);
  if (!rc) rc = GetLinkIndex(is, element_, error);
  return rc;
}

void QmkNameUse::Print(std::ostream& os) const {
  PrintIndent(os);
  os << "NAME_USE img=" << Image() << " ste=";
  element_.Print(os);
  QmkExpr::Print(os);
}

// ---------------------------------------------------------------------------
// QmkNamedObjUse

QmkNamedObjUse::QmkNamedObjUse(QmkExpr* names, int category_, int anyPrecedingDef_)
    : QmkExprOper(NAMED_OBJ_USE, names), category(category_), anyPrecedingDef(anyPrecedingDef_) {}

QmkNamedObjUse::QmkNamedObjUse(const QmkNamedObjUse& other)
    : QmkExprOper(other, CloneTag()),
      category(other.category),
      anyPrecedingDef(other.anyPrecedingDef),
      def_(other.def_) {
  CopySlotsFrom(other);
  // The clone counts as one more use of the same definition.
  if (IsDef(def_.node)) def_.node->Links().Append(QmkLink(this, -1));
}

QmkNamedObjUse::~QmkNamedObjUse() {
  DetachBeforeDelete();
  Unlink();
}

QmkExpr* QmkNamedObjUse::Clone() const { return new QmkNamedObjUse(*this); }

void QmkNamedObjUse::Unlink() {
  if (IsDef(def_.node)) def_.node->Links().Remove(this);
}

// Unlink comes first because it finds the old definition through def_, which is overwritten next.
// A null def leaves the use unbound.
void QmkNamedObjUse::BindTo(QmkNamedObjDef* def) {
  Unlink();
  def_ = QmkLink(def, -1);
  if (def) def->Links().Append(QmkLink(this, -1));
}

int QmkNamedObjUse::HasLink() const { return 1; }

const char* QmkNamedObjUse::LinkName() const { return "Definition"; }

QmkLink& QmkNamedObjUse::Link() { return def_; }

void QmkNamedObjUse::PutTic(std::ostream& os) const {
  QmkExprOper::PutTic(os);
  os << category << ':';
  PutLinkIndex(os, def_);
}

int QmkNamedObjUse::GetTic(std::istream& is, VString& error) {
  int rc = QmkExprOper::GetTic(is, error);
  if (!rc) rc = GetTicIntNo(is, category, 0, ':', error);
  if (!rc) rc = GetLinkIndex(is, def_, error);
  return rc;
}

void QmkNamedObjUse::Print(std::ostream& os) const {
  PrintIndent(os);
  os << "NAMED_OBJ_USE  cat=";
  QmkPrintNameCategory(os, category);
  if (QmkDumpDetailLevel >= 2) {
    os << " def=";
    def_.Print(os);
  }
  QmkExpr::Print(os);
  PrintArgs(os);
}

// ---------------------------------------------------------------------------
// Creation of named-object uses

QmkNamedObjUse* QmkNewNamedObjUse(QmkExpr* names, int category, int anyPrecedingDef) {
  return new QmkNamedObjUse(names, category, anyPrecedingDef);
}

// Builds the tree for an unqualified name: a NAMED_OBJ_USE over an OF_IN_LIST with a single
// NAME_USE. The word enters the element's references as it is constructed, but no definition is
// bound here; that takes BindTo.
QmkNamedObjUse* QmkNewNamedObjUseForSte(QmkSymTabElt* element, int category, QmkTokenList* tokens) {
  QmkNameUse* word = new QmkNameUse(QmkLink(element, -1));
  // The tokens go to the innermost node, the word itself, not to the list or the use around it.
  if (tokens) word->OwnTokens().AppendList(*tokens);
  return new QmkNamedObjUse(new QmkExprOper(OF_IN_LIST, word), category, 0);
}
