/*
 * Builds declaration nodes for data items and constants and hangs whole tables of them into a
 * tree. A hierarchy row becomes an entry, the entry is wrapped in a holder, and the holder is
 * appended to the list for its depth. Names enter the symbol table as soon as their entry is
 * built, so the hierarchy function checks a row's depth before it builds anything.
 */
#include "qmk/data_hier.h"

#include "qmk/symtab.h"

// Slots of absent clauses stay unset. The pointer stored in *def is the definition node handed to
// the entry, not a second one.
QmkExpr* QmkNewDataItemEntry(QmkNamedObjDef** def, int level, const VString& name, int unique, const VString& picture,
                             QmkExpr* usage, QmkExpr* value, QmkExpr* scope) {
  QmkNamedObjDef* d = QmkNewNamedObjDef(name, QMK_CAT_DATA_NAME, unique, scope);
  if (def) *def = d;
  auto* entry = new QmkExprOper(DECL_DD_ENTRY);
  // The number is given as text and as value: level 5 becomes "05" and 5.
  entry->SetArg(DD_LEVEL, new QmkIntNumConst(VDecimal(level, 2), level));
  entry->SetArg(DD_DATA_NAME, d);
  if (!picture.IsEmpty()) entry->SetArg(DD_PICTURE, new QmkExprOper(DX_PICTURE, new QmkCharString(picture)));
  if (usage) entry->SetArg(DD_USAGE, new QmkExprOper(DX_USAGE, usage));
  if (value) entry->SetArg(DD_VALUE, new QmkExprOper(DX_VALUE, value));
  return entry;
}

QmkExpr* QmkNewDataItemDecl(QmkNamedObjDef** def, int level, const VString& name, int unique, const VString& picture,
                            QmkExpr* usage, QmkExpr* value, QmkExpr* scope) {
  QmkExpr* entry = QmkNewDataItemEntry(def, level, name, unique, picture, usage, value, scope);
  auto* holder = new QmkExprOper(DECL_DD);
  holder->SetArg(DDH_ENTRY, entry);
  return holder;
}

// The definition is requested as unique, so the name may differ from the one passed in; callers
// that refer to the constant can take it from *def.
QmkExpr* QmkNewConstDecl(QmkNamedObjDef** def, const VString& name, QmkExpr* value, QmkExpr* scope) {
  QmkNamedObjDef* d = QmkNewNamedObjDef(name, QMK_CAT_CONSTANT_NAME, 1, scope);
  if (def) *def = d;
  auto* entry = new QmkExprOper(DECL_CONST_ENTRY);
  entry->SetArg(DDCONST_LEVEL, new QmkIntNumConst(VString("78"), 78));
  entry->SetArg(DDCONST_NAME, d);
  if (value) entry->SetArg(DDCONST_VALUE, new QmkExprOper(EX_CONST_VALUE, value));
  auto* holder = new QmkExprOper(DECL_DD);
  holder->SetArg(DDH_ENTRY, entry);
  return holder;
}

namespace {

// The refused row's value has no tree to take it over, so it is deleted here. Values of later rows
// are left untouched.
int DepthError(const char* text, const QmkDataItemRow& row, VString* err) {
  *err = text;
  delete row.value;
  return 43;
}

// The last argument of a list when it is a data description holder.
QmkExpr* LastHolder(QmkExpr* list) {
  int n = list->ArgCount();
  QmkExpr* last = n > 0 ? list->Args(n - 1) : nullptr;
  return last && (last->Oper() == DECL_DD || last->Oper() == DECL_DD_HIDDEN) ? last : nullptr;
}

}  // namespace

// current is the list for the present depth, and stack[0..depth) holds the lists around it. Depths
// 0, 1, 1, 0 append A to parent, open a list under A for B and C, then return to parent for D.
// Depth may fall by just one per row, so 2 followed by 0 is refused.
int QmkDeclDataItemHierarchy(QmkExpr* parent, const QmkDataItemRow* rows, int hideTopLevel, QmkExpr* scope,
                             VString* err) {
  QmkExpr* stack[QMK_DATA_HIER_MAX_DEPTH];
  int depth = 0;
  QmkExpr* current = parent;
  for (const QmkDataItemRow* row = rows; row && row->name; row++) {
    // Where the row goes is settled before anything is built, so that a
    // refused row leaves no trace in the symbol table.
    if (row->depth == depth + 1) {
      if (depth == QMK_DATA_HIER_MAX_DEPTH)
        return DepthError("QmkDeclDataItemHierarchy: Nesting of DDs is too deep", *row, err);
      // This is normally the holder of the row before. If the very first row has depth 1, it is
      // the holder that parent already ended with.
      QmkExpr* last = LastHolder(current);
      if (!last) return DepthError("QmkDeclDataItemHierarchy: bad depth switch", *row, err);
      stack[depth++] = current;
      auto* list = new QmkExprOper(DECL_DD_LIST);
      last->SetArg(DDH_ARGS, list);
      current = list;
    } else if (row->depth == depth - 1) {
      // Depth -1 at the top level ends up here, before the stack would be read below its start.
      if (depth == 0) return DepthError("QmkDeclDataItemHierarchy: Stack is empty", *row, err);
      current = stack[--depth];
    } else if (row->depth != depth) {
      return DepthError("QmkDeclDataItemHierarchy: bad depth switch", *row, err);
    }
    QmkExpr* usage = row->usage == DU_NONE ? nullptr : new QmkExprOper(row->usage);
    QmkExpr* holder = QmkNewDataItemDecl(nullptr, row->level, row->name, 0, row->picture ? row->picture : "", usage,
                                         row->value, scope);
    // Subordinate holders stay DECL_DD; LastHolder accepts both codes, so rows can still be nested
    // under a hidden item.
    if (row->depth == 0 && hideTopLevel) holder->SetOper(DECL_DD_HIDDEN, 1, 0);
    current->AddArg(holder);
  }
  return 0;
}
