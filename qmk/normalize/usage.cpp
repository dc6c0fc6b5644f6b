// Storage descriptions of binary data items.

#include "qmk/normalize/generic_internal.h"
#include "qmk/normalize/normalize.h"
#include "qmk/picture.h"

namespace {

bool IsBinaryUsage(int usage) {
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

// Sets the image of the PICTURE clause's picture string (printed from its
// template from then on); 0, or the error code with an error message.
int SetPicture(QmkExpr* pictureClause, const VString& picture, QmkTokenList& messages) {
  QmkExpr* string = pictureClause->Args(0);
  VString error;
  const int rc = string->SetImage(picture, error);
  if (rc) QmkGenericError(messages, pictureClause, error);
  return rc;
}

}  // namespace

// ---------------------------------------------------------------------------
// UsageBinaryToDisplayXs

int UsageBinaryToDisplayXs::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (node->Oper() != DECL_DD_ENTRY || !IsBinaryUsage(QmkGetDataItemUsage(node))) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* length = QmkSlot(node, DD_LENGTH);
  if (!length || length->Oper() != INT_NUM_CONST || length->IntValue() < 1) return QMK_TRANS_NOT_APPLICABLE;
  // A group has no PICTURE clause and keeps its USAGE.
  QmkExpr* picture = QmkSlot(node, DD_PICTURE);
  if (!picture || picture->Oper() != DX_PICTURE || !picture->Args(0)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  if (int rc = SetPicture(picture, VFormat("X(%d)", static_cast<int>(length->IntValue())), messages)) return rc;
  QmkExpr* usage = QmkSlot(node, DD_USAGE);
  if (usage && usage->Oper() != NULL_NODE)
    usage->SetArg(0, new QmkExprOper(DU_DISPLAY));
  else
    node->SetArg(DD_USAGE, new QmkExprOper(DX_USAGE, new QmkExprOper(DU_DISPLAY)));
  return 0;
}
