// The lexer's uses of the tree model: the nodes of COPY names and -INC
// statements, and the level-78 constants that the source preprocessor reads
// and defines.
#include "qmk/data_hier.h"
#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/parser/lexer.h"

namespace {

// A level-78 constant entry for $SET CONSTANT: a DECL_DD holding a
// DECL_CONST_ENTRY with a new, unique constant-name definition in the table of
// the scope and the value under EX_CONST_VALUE.
QmkExpr* NewConstDecl(const VString& name, QmkExpr* value, QmkExpr* root) {
  QmkNamedObjDef* def = nullptr;
  return QmkNewConstDecl(&def, name, value, root);
}

}  // namespace

QmkExpr* QmkLexer::NewCopyNameNode(QmkTokenHolder* holder) {
  const QmkToken* t = holder->token;
  QmkExpr* node;
  if (t->kind == TK_NONNUM_LIT)
    node = new QmkStrConst(t->text);  // a bad image becomes the error text, image and value
  else
    node = new QmkCharString(t->text);
  node->OwnTokens().AppendAndDelete(holder);
  return node;
}

QmkExpr* QmkLexer::NewIncNode(QmkToken* inc, QmkTokenHolder* name) {
  QmkExpr* node = new QmkExprOper(STMT_UNINLINED_COPY);
  node->SetOriginState(1);
  node->ArgSlots(AX_COPY_FILE)->headTokens.Append(inc);
  node->SetArg(AX_COPY_FILE, new QmkExprOper(OF_IN_LIST, NewCopyNameNode(name)));
  return node;
}

int QmkLexer::LookupConstant(const VString& name, QmkPPValue* out) {
  QmkExpr* element = findNameCallback_ ? findNameCallback_(&name) : nullptr;
  if (!element || !element->HasLinks()) return 0;
  // The element's first definition must be the name of a constant entry
  // with a value.
  QmkExpr* def = nullptr;
  for (QmkLinkList::Cell* c : element->Links())
    if (c->node && c->node->Oper() == NAMED_OBJ_DEF) {
      def = c->node;
      break;
    }
  QmkExpr* entry = def ? def->Parent() : nullptr;
  if (!entry || entry->Oper() != DECL_CONST_ENTRY || entry->ArgCount() <= DDCONST_VALUE) return 0;
  QmkExpr* holder = entry->Args(DDCONST_VALUE);
  QmkExpr* value = holder && holder->ArgCount() > 0 ? holder->Args(0) : nullptr;
  if (!value) return 0;
  if (value->Oper() == INT_NUM_CONST) {
    out->isNumber = 1;
    out->image = value->Image();
    out->value = value->Image();
    out->intValue = value->IntValue();
    return 1;
  }
  if (value->Oper() == STR_CONST) {
    out->isNumber = 0;
    out->image = value->Image();
    out->value = static_cast<const QmkStrConst*>(value)->RawValue();
    return 1;
  }
  return 0;
}

void QmkLexer::AddConstantEntry(QmkExpr* root, const VString& name, QmkExpr* value) {
  if (!root) {
    delete value;
    return;
  }
  if (QmkExpr* decl = NewConstDecl(name, value, root)) root->SetArgToList(FILE_EXTERNAL_DEFS, DECL_DD_LIST, decl);
}
