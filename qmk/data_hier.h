// Declared data items: data description entries, level-78 constants and whole
// hierarchies of them that the system adds to a tree as if they had been
// written in the source (special registers, the CICS interface block,
// constants set outside the data division). Every declared name gets a
// definition in the symbol table of the given scope.
//
// A data description made here is a DECL_DD holder with a DECL_DD_ENTRY in
// slot DDH_ENTRY and, for a group, a DECL_DD_LIST of its subordinate holders
// in slot DDH_ARGS; a constant is a DECL_DD holder with a DECL_CONST_ENTRY.
// The new nodes carry no tokens, so that the printer prints them from their
// templates.
#pragma once

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/vstring.h"

// One row of a hierarchy table. A row whose name is null ends the table.
struct QmkDataItemRow {
  int depth;  // 0 for a top-level item, one more per level of subordination
  int level;  // the level number written (1, 5, 10 ...)
  const char* name;
  const char* picture;  // null or empty: no PICTURE clause
  int usage;            // a DU_ operation code; DU_NONE for no USAGE clause
  QmkExpr* value;       // the VALUE clause's value, or null; the new tree takes it over
};

// Rows may be at most this many levels deeper than the top.
constexpr int QMK_DATA_HIER_MAX_DEPTH = 30;

// A new DECL_DD holding a DECL_DD_ENTRY: level (printed "%02d"), the new
// definition (also stored into *def when def is given; unique as for
// QmkNewNamedObjDef), a PICTURE clause when picture is not empty, a USAGE
// clause over usage and a VALUE clause over value when given (both taken
// over). scope is the COBOL_PROGRAM or COBOL_FILE whose table gets the name.
QmkExpr* QmkNewDataItemDecl(QmkNamedObjDef** def, int level, const VString& name, int unique, const VString& picture,
                            QmkExpr* usage, QmkExpr* value, QmkExpr* scope);
// The DECL_DD_ENTRY of such a holder alone.
QmkExpr* QmkNewDataItemEntry(QmkNamedObjDef** def, int level, const VString& name, int unique, const VString& picture,
                             QmkExpr* usage, QmkExpr* value, QmkExpr* scope);

// A new DECL_DD holding a level-78 DECL_CONST_ENTRY under a name not yet in
// the table of scope (name-1, name-2 ... when it is), with the value when given.
QmkExpr* QmkNewConstDecl(QmkNamedObjDef** def, const VString& name, QmkExpr* value, QmkExpr* scope);

// Appends the holders of every row to parent (a list node), nesting each row
// under the last holder of the depth above it; with hideTopLevel the top-level
// holders are DECL_DD_HIDDEN. Returns 0, or 43 with the text in err when a
// row's depth does not follow: the holders of the earlier rows stay, the
// failing row is not added (its value is deleted with it) and the later rows
// are not looked at.
int QmkDeclDataItemHierarchy(QmkExpr* parent, const QmkDataItemRow* rows, int hideTopLevel, QmkExpr* scope,
                             VString* err);
