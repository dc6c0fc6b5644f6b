// Names of called programs where ICobol and Fujitsu differ: "|TOPMOST" becomes
// the STDCALL routine FTOPMOST with zero-terminated arguments, a leading "|"
// is taken off program literals, and the program "PASSWORD" is the site's
// "FPASSWRD".
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_items.h"
#include "qmk/expr_util.h"

namespace {

// The program literal of a CALL statement, or none.
QmkExpr* CalledLiteral(QmkExpr* node) {
  if (node->Oper() != STMT_CALL) return nullptr;
  QmkExpr* program = QmkSlot(node, CALL_PROGRAM);
  return program && program->Oper() == STR_CONST ? program : nullptr;
}

}  // namespace

// The node is the program operand of its parent CALL.
int IsCalledProgramOfCall(QmkExpr* node) {
  QmkExpr* parent = nullptr;
  return node && node->Parent() && node->Parent()->Oper() == STMT_CALL && node->FindMe(parent) == CALL_PROGRAM;
}

// The node names, directly or through the data items it is moved to or that
// hold it as their VALUE, the program of some CALL.
int IsUsedAsCallProgramName(QmkExpr* node) {
  if (!node) return 0;
  switch (node->Oper()) {
    case STR_CONST: {
      if (IsCalledProgramOfCall(node)) return 1;
      QmkExpr* parent = node->Parent();
      if (!parent) return 0;
      if (parent->Oper() == DX_VALUE) {
        QmkExpr* entry = FindAncestor(parent, QmkOperPred(DECL_DD_ENTRY));
        return entry ? IsUsedAsCallProgramName(QmkSlot(entry, DD_DATA_NAME)) : 0;
      }
      if (parent->Oper() == STMT_MOVE)
        return FindDescendant(QmkSlot(parent, MOVE_DESTS), QmkFnPred(IsUsedAsCallProgramName)) != nullptr;
      return 0;
    }
    case NAMED_OBJ_USE:
      return IsUsedAsCallProgramName(GetDefForUse(node));
    case NAMED_OBJ_DEF:
      return FindUseThatIs(node, QmkFnPred(IsCalledProgramOfCall)) != nullptr;
    default:
      return 0;
  }
}

int ProcessCallTopmost::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  QmkExpr* literal = CalledLiteral(node);
  if (!literal || literal->Image().SubStr(1, 8) != "|TOPMOST") return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  QmkExpr* routine = QmkStrConst::Quoted("FTOPMOST");
  ReplaceAndDestroyForever(literal, routine);
  SubstituteLiteralWithAlnumDataItem(routine, "FSC-CALL-FTOPMOST", VString());
  node->SetArg(CALL_LINKAGE, new QmkExprOper(EX_CALL_WITH_LINKAGE, new QmkCharString("STDCALL")));
  if (QmkSlotFilled(node, CALL_USING)) {
    // Arguments that are no plain data items (literals among them) are
    // passed as written.
    PassCallArgumentsAsZStrings(node);
  } else {
    QmkExpr* title = GetFscWdTopmostTitle();
    InsertBefore(node, CreateMoveLowValues(title));
    QmkExpr* params = new QmkExprOper(EX_CALL_PARAM_LIST);
    params->AddArg(CreateCallParam(ShortestNameExpr(title)));
    node->SetArg(CALL_USING, new QmkExprOper(EX_CALL_USING, params));
  }
  // The CALL stays where it is, and its children are offered on.
  return QMK_TRANS_NOT_APPLICABLE;
}

int CallVBarToCall::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  QmkExpr* literal = CalledLiteral(node);
  if (!literal) return QMK_TRANS_NOT_APPLICABLE;
  const VString image = literal->Image();
  if (image.length < 2 || image.text[1] != '|') return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  ReplaceAndDestroyForever(literal, new QmkStrConst(image.SubStr(0, 1) + image.SubStr(2, image.length - 2)));
  return 0;
}

bool KelvoIsPasswordImage(const VString& image) {
  static const VString password = QuoteString("PASSWORD");
  return image == password;
}

int PasswordProgramNameToFpasswrdProgramName::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STR_CONST || !KelvoIsPasswordImage(node->Image())) return QMK_TRANS_NOT_APPLICABLE;
  if (!IsUsedAsCallProgramName(node)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  ReplaceAndDestroyForever(node, QmkStrConst::Quoted("FPASSWRD"));
  return 0;
}
