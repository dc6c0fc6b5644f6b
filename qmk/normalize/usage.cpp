// Storage descriptions of binary data items.

#include "qmk/normalize/generic_internal.h"
#include "qmk/normalize/normalize.h"
#include "qmk/picture.h"

namespace {

// Sets the image of the PICTURE clause's picture string (printed from its
// template from then on); 0, or the error code with an error message at the
// node matched.
int SetPicture(QmkExpr* pictureClause, const VString& picture, QmkTokenList& messages, const QmkExpr* matched) {
  VString error;
  const int rc = pictureClause->Args(0)->SetImage(picture, error);
  if (rc) QmkGenericError(messages, matched, error);
  return rc;
}

}  // namespace

// ---------------------------------------------------------------------------
// UsageBinaryToDisplayXs

int UsageBinaryToDisplayXs::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (node->Oper() != DECL_DD_ENTRY || !QmkIsBinaryStorageUsage(QmkGetDataItemUsage(node)))
    return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* length = QmkSlot(node, DD_LENGTH);
  if (!length || length->Oper() != INT_NUM_CONST || length->IntValue() < 1) return QMK_TRANS_NOT_APPLICABLE;
  // A group has no PICTURE clause and keeps its USAGE.
  QmkExpr* picture = QmkSlot(node, DD_PICTURE);
  if (!picture || picture->Oper() != DX_PICTURE || !picture->Args(0)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  if (int rc = SetPicture(picture, VFormat("X(%d)", static_cast<int>(length->IntValue())), messages, node)) return rc;
  QmkExpr* usage = QmkSlot(node, DD_USAGE);
  if (usage && usage->Oper() != NULL_NODE)
    usage->SetArg(0, new QmkExprOper(DU_DISPLAY));
  else
    node->SetArg(DD_USAGE, new QmkExprOper(DX_USAGE, new QmkExprOper(DU_DISPLAY)));
  return 0;
}

// ---------------------------------------------------------------------------
// BinaryPicXsToPic9s

namespace {

// The decimal digits that n bytes of unsigned binary always hold, for n from
// 1 to 8 (8 bytes capped at 18 digits).
const int kDigitsOfBytes[] = {0, 2, 4, 7, 9, 12, 14, 16, 18};
constexpr int kMaxBytes = 8;

}  // namespace

int BinaryPicXsToPic9s::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (node->Oper() != DX_PICTURE || !node->Args(0)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* entry = node->Parent();
  if (!entry || entry->Oper() != DECL_DD_ENTRY || !QmkIsBinaryStorageUsage(QmkGetDataItemUsage(entry)))
    return QMK_TRANS_NOT_APPLICABLE;
  VString unrolled, error;
  if (int rc = QmkUnrollPicStr(node->Args(0)->Image(), &unrolled, node, &error)) {
    QmkGenericError(messages, node, error);
    return rc;
  }
  // Pictures of more than 8 X characters have no digit count: left alone.
  if (unrolled.IsEmpty() || !unrolled.ConsistsOf("X") || unrolled.length > kMaxBytes) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  return SetPicture(node, VFormat("9(%d)", kDigitsOfBytes[unrolled.length]), messages, node);
}

// ---------------------------------------------------------------------------
// UsageComp0toBinary, UsageComp4toBinary, UsageCompXtoBinary

namespace {

// The usage node of the operation, wherever it stands, becomes BINARY.
int UsageToBinary(QmkTransform& t, QmkExpr* node, int usage, int apply) {
  if (node->Oper() != usage) return QMK_TRANS_NOT_APPLICABLE;
  t.WillTransform(0);
  if (apply) delete node->ReplThis(new QmkExprOper(DU_BINARY));
  return 0;
}

}  // namespace

int UsageComp0toBinary::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  return UsageToBinary(*this, node, DU_COMP_0, apply);
}

int UsageComp4toBinary::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  return UsageToBinary(*this, node, DU_COMP_4, apply);
}

int UsageCompXtoBinary::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  return UsageToBinary(*this, node, DU_COMP_X, apply);
}
