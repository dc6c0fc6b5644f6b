// Name nodes: symbol-table elements, definitions, name uses and named-object
// uses, tied together by links instead of tree edges.
//
//   QmkSymTabElt    one name of a symbol table; lists the definitions and name
//                   uses bound to it (Links()).
//   QmkNamedObjDef  where a name is declared; bound to its element (Link()),
//                   lists its named-object uses (Links()).
//   QmkNameUse      one word of a name reference; bound to its element (Link()).
//   QmkNamedObjUse  a whole, possibly qualified reference (A OF B): an
//                   operation node whose slot 0 holds an OF_IN_LIST of
//                   QmkNameUse nodes, bound to its definition (Link()).
//
// Invariants: a definition or name use bound to an element is listed exactly
// once in the element's list; a named-object use bound to a definition is
// listed exactly once in the definition's list. Deleting any of these nodes
// first removes the links that point at it, so no list keeps a pointer to a
// deleted node.
#pragma once

#include <iosfwd>

#include "qmk/expr.h"
#include "qmk/link.h"

// The kind of a named object.
enum QmkNameCategory : int {
  QMK_CAT_UNKNOWN = 0,
  QMK_CAT_MNEMONIC_NAME = 1,
  QMK_CAT_SWITCH_COND_NAME = 2,
  QMK_CAT_ALPHABET_NAME = 3,
  QMK_CAT_SYMBOLIC_CHAR = 4,
  QMK_CAT_SYMBOLIC_CONSTANT = 5,
  QMK_CAT_USER_FIGURATIVE_CONST = 6,
  QMK_CAT_CLASS_NAME = 7,
  QMK_CAT_FILE_NAME = 8,
  QMK_CAT_CD_NAME = 9,
  QMK_CAT_DATA_NAME = 10,
  QMK_CAT_INDEX_NAME = 11,
  QMK_CAT_SPLIT_KEY_NAME = 12,
  QMK_CAT_CONDITION_NAME = 13,
  QMK_CAT_CONSTANT_NAME = 14,
  QMK_CAT_REPORT_NAME = 15,
  QMK_CAT_REPORT_GROUP_DESC_NAME = 16,
  QMK_CAT_SCREEN_NAME = 17,
  QMK_CAT_PROGRAM_NAME = 18,
  QMK_CAT_PROC_NAME = 19,
  QMK_CAT_PARA_NAME = 20,
  QMK_CAT_SECTION_NAME = 21,
};

// "unknown", "mnemonic-name", ..., "section-name"; "UDC#<n>" for other values.
std::ostream& QmkPrintNameCategory(std::ostream& os, int category);
VString NameCategoryText(int category);

// SYMBOL_TABLE_ELT: one name of a symbol table.
class QmkSymTabElt : public QmkExpr {
public:
  explicit QmkSymTabElt(const VString& name, int category = QMK_CAT_UNKNOWN);
  ~QmkSymTabElt() override;

  VString name;
  int category;
  // Set by name resolution once it has reported the name as not defined.
  int undefinedReported = 0;
  // For QmkSymTabAddUniqueElt: the counters 1 .. uniqueCounterFree - 1 of
  // this name (name-1, name-2, ...) were all taken in its table when
  // QmkSymTabRemovals stood at uniqueRemovalsSeen; once an element has left
  // a table or been renamed since, the remark is stale. Not copied by Clone.
  int uniqueCounterFree = 0;
  uint64_t uniqueRemovalsSeen = 0;

  // New element, name and category copied, link list empty, same index.
  QmkExpr* Clone() const override;
  // Every bound definition and name use loses its element link.
  void Unlink() override;
  int HasImage() const override;
  const VString& Image() const override;
  VString Value() const override;
  // Sets the name (origin state 0).
  int SetImage(const VString& image, VString& error) override;
  int HasLinks() const override;
  const char* LinksName() const override;
  // The definitions and name uses bound to this element, in binding order.
  QmkLinkList& Links() override;
  void PutTic(std::ostream& os) const override;
  int GetTic(std::istream& is, VString& error) override;
  void Print(std::ostream& os) const override;

private:
  QmkSymTabElt(const QmkSymTabElt& other);
  QmkLinkList links_;
};

// What definitions and name uses share: the link to their element, whose
// name is their image.
class QmkElementBound : public QmkExpr {
public:
  int HasImage() const override;
  // The element's name; empty when unbound.
  const VString& Image() const override;
  VString Value() const override;
  // Rebinds the node to the element of the new name in the symbol table of
  // the enclosing program (created when new).
  int SetImage(const VString& image, VString& error) override;
  int HasLink() const override;
  const char* LinkName() const override;
  QmkLink& Link() override;

protected:
  explicit QmkElementBound(int op) : QmkExpr(op) {}
  // Same element link; the copy is appended to the element's list.
  QmkElementBound(const QmkElementBound& other);
  // Leaves the old element's list, binds to the new one and joins its list.
  void BindToElement(QmkExpr* element);
  // Leaves the element's list (the link itself stays).
  void LeaveElement();
  QmkLink element_;
};

// NAMED_OBJ_DEF: a definition, bound to the element of its name.
class QmkNamedObjDef : public QmkElementBound {
public:
  // Unbound; QmkNewNamedObjDef makes bound ones.
  explicit QmkNamedObjDef(int category = QMK_CAT_UNKNOWN);
  // Bound to the element (appended to its link list).
  QmkNamedObjDef(QmkSymTabElt* element, int category);
  ~QmkNamedObjDef() override;

  int category;

  // A copy bound to the same element (appended to its list); no uses.
  QmkExpr* Clone() const override;
  // Every use loses its definition link; then it leaves its element's list.
  void Unlink() override;
  int HasLinks() const override;
  const char* LinksName() const override;
  // The named-object uses bound to this definition.
  QmkLinkList& Links() override;
  void PutTic(std::ostream& os) const override;
  int GetTic(std::istream& is, VString& error) override;
  void Print(std::ostream& os) const override;

private:
  QmkNamedObjDef(const QmkNamedObjDef& other);
  QmkLinkList uses_;
};

// NAME_USE: one word of a name reference, bound to its element.
class QmkNameUse : public QmkElementBound {
public:
  // The link is copied; when it names an element, the new node is appended
  // to that element's link list.
  explicit QmkNameUse(const QmkLink& link = QmkLink());
  ~QmkNameUse() override;

  QmkExpr* Clone() const override;
  void Unlink() override;
  void PutTic(std::ostream& os) const override;
  int GetTic(std::istream& is, VString& error) override;
  void Print(std::ostream& os) const override;

private:
  QmkNameUse(const QmkNameUse& other) = default;
};

// NAMED_OBJ_USE: a whole reference; slot 0 (NAMED_OBJ_USE__NAMES) holds the
// name list, the name first and its qualifiers after it.
class QmkNamedObjUse : public QmkExprOper {
public:
  QmkNamedObjUse(QmkExpr* names, int category, int anyPrecedingDef);
  ~QmkNamedObjUse() override;

  int category;
  // 1: name resolution takes the nearest definition before the use when
  // several fit, instead of reporting the name as defined more than once.
  int anyPrecedingDef;

  // A copy of the operation part, appended to the definition's use list.
  QmkExpr* Clone() const override;
  void Unlink() override;
  int HasLink() const override;
  const char* LinkName() const override;
  // The definition (null while unresolved).
  QmkLink& Link() override;
  void PutTic(std::ostream& os) const override;
  int GetTic(std::istream& is, VString& error) override;
  void Print(std::ostream& os) const override;

  // Binds the use to a definition (appended to its use list), leaving any
  // previous definition's list first.
  void BindTo(QmkNamedObjDef* def);

private:
  QmkNamedObjUse(const QmkNamedObjUse& other);
  QmkLink def_;
};

// A NAMED_OBJ_USE of a name list built by the grammar; unresolved.
QmkNamedObjUse* QmkNewNamedObjUse(QmkExpr* names, int category, int anyPrecedingDef);
// A NAMED_OBJ_USE of one word: a NAME_USE bound to the element (to which the
// tokens are moved when given) in an OF_IN_LIST; unresolved, flag 0.
QmkNamedObjUse* QmkNewNamedObjUseForSte(QmkSymTabElt* element, int category, QmkTokenList* tokens);
