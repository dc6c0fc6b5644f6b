// Symbol tables, definitions, qualified names and renaming.
//
// A symbol table is a SYMBOL_TABLE_ELT_LIST node whose arguments are
// QmkSymTabElt nodes sorted by name (VStringCompare: bytes as unsigned, case
// matters); a name occurs at most once. A COBOL_PROGRAM keeps its table in
// slot PROG_SYMBOL_TABLE, a COBOL_FILE the table of its external definitions
// in slot FILE_SYMBOL_TABLE. Searching is a binary search; insertion uses the
// position the search found.
//
// The declaration of a definition is its parent for procedure, paragraph and
// section names, else its grandparent (the holder around the entry, such as
// the DECL_DD around a DECL_DD_ENTRY). A qualified name is an OF_IN_LIST of
// NAME_USE nodes, the name first and then its qualifiers from the innermost
// outwards ("ITEM OF GROUP").
//
// A table that grows all over (the names of a large program, entered in the
// order of the source) would move the slots between one insertion and the
// next for every name. So a name added through these operations goes into a
// second run behind the table's first one, itself sorted, and the two runs
// become one when the second has grown to a bound set by the table's size,
// when a name is renamed in the table (QmkMakeUniqueName), and when the table
// is written, dumped or walked by a transformation that can see its elements
// (QmkSymTabPause). Lookups through these operations see both runs; code
// that reads a table's arguments in order itself calls QmkSymTabSettle
// first. With the symbol-table trace, a tree hook or the null-node mode every
// insertion goes straight to its sorted place.
//
// Handing these operations a node of the wrong kind is a MSG_TERMINAL report
// (which ends the program); a duplicate insertion and a definition that
// cannot be named uniquely are MSG_SEVERE.
#pragma once

#include <cstdint>
#include <cstring>

#include "qmk/expr.h"
#include "qmk/name_nodes.h"

// When non-zero the operations below write trace lines to QmkTraceStream; at 2
// or more an insertion also dumps the table.
extern int QmkSymTabTraceLevel;

// --- Lookup and insertion -----------------------------------------------------

// The order of the tables, as VStringCompare gives it (bytes as unsigned,
// then the shorter first): below, at or above zero. Inline and eight bytes
// at a time, for the searches that compare a name with many others.
inline int QmkSymTabNameOrder(const VString& a, const VString& b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b.c_str());
  const unsigned n = a.length < b.length ? a.length : b.length;
  unsigned i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, p + i, 8);
    std::memcpy(&y, q + i, 8);
    if (x != y) {
      // The first differing byte decides: made the most significant one.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
#endif
      return x < y ? -1 : 1;
    }
  }
  for (; i < n; i++)
    if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
  return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
}

// The element of the name, or null. index (when given) receives its position,
// or the position at which the name must be inserted to keep the order (in
// the run of added names while insertions go there).
QmkSymTabElt* QmkSymTabFind(QmkExpr* table, const VString& name, int* index = nullptr);
// Inserts an element the caller built at its sorted position; a name already
// in the table is reported and the element is not inserted (the caller keeps it).
void QmkSymTabAddElt(QmkExpr* table, QmkSymTabElt* element);
// Inserts the element as argument index of the table.
void QmkSymTabInsertElt(QmkExpr* table, QmkSymTabElt* element, int index);
// The element of the name, created (category 0) and inserted when absent.
QmkSymTabElt* QmkSymTabFindOrAdd(QmkExpr* table, const VString& name);
// A new element under the first of name, name-1, name-2, ... not in the table.
QmkSymTabElt* QmkSymTabAddUniqueElt(const VString& name, int category, QmkExpr* table);
// Renames the element to the first of the wanted name, name-1, name-2, ...
// (cut to fit 30 characters) that no element of its table (itself included)
// has, hands the name given back in name, and marks the element's definitions
// and uses for printing from their templates. The element then moves to its
// sorted position in the table. Does nothing for a node that is not an element.
void QmkMakeUniqueName(QmkExpr* element, VString& name);
// The symbol table of the program that encloses node (or is node), or null.
QmkExpr* QmkProgramSymTab(QmkExpr* node);

// --- The run of added names -----------------------------------------------------

// Puts the table's names into one sorted run.
void QmkSymTabSettle(QmkExpr* table);
// QmkSymTabSettle for every table.
void QmkSymTabSettleAll();
// The length of the table's first run: the argument count, unless added
// names wait behind it.
int QmkSymTabSortedCount(const QmkExpr* table);
// Where the table's run of added names begins (the run is started, empty,
// when the table has none), or -1 while insertions go straight to their
// places. Insertion at a sorted place of that run keeps the table sound.
int QmkSymTabRunFor(QmkExpr* table);
// While one lives, every table is one sorted run and insertions go straight
// to their sorted places: for walks that visit the elements of tables.
class QmkSymTabPause {
public:
  QmkSymTabPause();
  ~QmkSymTabPause();
  QmkSymTabPause(const QmkSymTabPause&) = delete;
  QmkSymTabPause& operator=(const QmkSymTabPause&) = delete;
};

// --- Definitions and uses -----------------------------------------------------

// A new definition, not yet in the tree, in the table of scope (a COBOL_FILE or
// a COBOL_PROGRAM; the table is created when the slot is empty). unique != 0:
// always a new element, under a name not yet in the table; else the element of
// the name, found or created, whose category becomes category.
QmkNamedObjDef* QmkNewNamedObjDef(const VString& name, int category, int unique, QmkExpr* scope);
// A new NAME_USE bound to the element of the definition.
QmkNameUse* QmkNameUseForDef(QmkExpr* def);
// The definition a NAMED_OBJ_USE is bound to, or null when unresolved.
QmkNamedObjDef* QmkDefForNamedObjUse(QmkExpr* use);
// The table that holds the element of the definition.
QmkExpr* SymTabForDef(QmkExpr* def);
// Unbinds the definition from its element; an element left with nothing bound
// to it is taken out of its table and deleted (the definition is then unbound).
void SymTabDeleteDef(QmkExpr* def);
// The declaration of a definition, and the definition of a declaration (a
// NAMED_OBJ_DEF, or the NULL_NODE of an unnamed item), or null.
QmkExpr* QmkNamedObjDeclForDef(QmkExpr* def);
QmkExpr* QmkDefForDecl(QmkExpr* decl);
// The nearest qualifier declaration strictly above node, within its program.
QmkExpr* QmkNextQualifierDecl(QmkExpr* node);

// --- Qualified names ----------------------------------------------------------

// New OF_IN_LIST: the name of def and every qualifier above it.
QmkExpr* QmkFullQualNameExpr(QmkExpr* def);
VString QmkFullQualNameStr(QmkExpr* def);
// The names of an OF_IN_LIST or SQL_VAR_NAME_LIST joined by " OF ".
VString QmkQualNameStr(QmkExpr* list);
// Keeps the definitions of defs that lie inside a declaration of one of the
// definitions among qualifierLinks (the link list of a qualifier's element).
void QmkRestrictDefs(QmkLinkList& defs, QmkLinkList& qualifierLinks);
// New OF_IN_LIST: the name of def and, innermost first, each qualifier that
// narrows the set of same-named definitions, until def alone is left.
// notUnique = 1 when several candidates remain.
QmkExpr* QmkShortestUniqueQualNameList(QmkExpr* def, int& notUnique);
// New NAMED_OBJ_USE of that name, bound to def.
QmkNamedObjUse* QmkShortestUniqueQualNameExpr(QmkExpr* def);
// Whether the qualifiers of def up to the declaration within (one that holds
// def's declaration, or that declaration itself) tell def apart from the other
// definitions of its name: a reference to def needs no qualifier above within.
bool QmkUniqueWithin(QmkExpr* def, QmkExpr* within);
// For every definition in the declaration decl (its own included): takes out
// of each of its uses every qualifier that names no declaration the
// definition lies in (the name of a file whose records moved out of its FD);
// a use whose remaining qualifiers no longer tell its definition apart from
// the others of its name gets the shortest unique qualified name. A use
// changed is printed from its template.
void QmkDropStaleQualifiers(QmkExpr* decl);

// --- Renaming -----------------------------------------------------------------

// Moves the definition to the element of the new name (its uses unchanged).
void QmkRenameDef(QmkExpr* def, const VString& newName);
// Renames the definition and re-qualifies the uses of every definition of the
// new name. With restoreIfNotUnique, a new name that leaves the definition
// ambiguous is taken back and 1 returned; else 0.
int QmkRenameDefAndAllUses(QmkExpr* def, const VString& newName, int restoreIfNotUnique);
// For a definition: gives every use of each definition in its declaration
// the shortest unique qualified name. Does nothing for other nodes.
void QmkRenameDefUsesWalker(QmkExpr* node);
// Gives every use in the programs of the file (a COBOL_FILE) whose data or
// condition name with its qualifiers no longer tells its definition from
// the others of that name (one made after the use was written) the shortest
// unique qualified name; a use that still names its definition alone stays
// as written. Each name of several definitions is judged once per set of
// qualifiers its uses have.
void QmkRequalifyAmbiguousUses(QmkExpr* tree);
