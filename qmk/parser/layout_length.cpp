// The length of an elementary data item by PICTURE, USAGE and storage model,
// its category, and the alignment of SYNCHRONIZED items.
#include "qmk/message.h"
#include "qmk/parser/layout.h"
#include "qmk/parser/layout_internal.h"
#include "qmk/parser/parser_options.h"

using namespace qmk_layout;

namespace {

void SetCategory(QmkExpr* entry, int category) {
  entry->SetArg(DD_CATEGORY,
                category == NULL_NODE ? static_cast<QmkExpr*>(new QmkNullExpr()) : new QmkExprOper(category));
}

// The text of the entry's picture character string (empty without one).
VString PictureText(const QmkExpr* entry) {
  QmkExpr* string = QmkSlot(QmkSlot(entry, DD_PICTURE), DX_PICTURE__STRING);
  return string && string->HasImage() ? string->Image() : VString();
}

int64_t AlignUp(int64_t pos, int boundary) { return boundary > 0 ? (pos + boundary - 1) / boundary * boundary : pos; }

// Bytes of a binary item in byte mode, by digit count 1..18.
constexpr int kSignedBytes[18] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8};
constexpr int kUnsignedBytes[18] = {1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8};

}  // namespace

int QmkBinaryLength(int digits, int isSigned, int storMode) {
  if (storMode == QMK_STOR_BYTE) {
    if (digits < 1) return 0;
    if (digits > 18) return 8;
    return isSigned ? kSignedBytes[digits - 1] : kUnsignedBytes[digits - 1];
  }
  if (storMode == QMK_STOR_WORD || storMode == QMK_STOR_FSC) {
    if (digits < 1) return 0;
    if (digits <= 4) return 2;
    if (digits <= 9) return 4;
    return 8;
  }
  return 0;
}

int QmkCalcElementaryLength(QmkExpr* entry, const QmkStorageModel* model) {
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return 0;
  int64_t pos = IsUnknown(QmkLayout.position) ? 0 : QmkLayout.position;
  int usage, sync, sign, separate;
  QmkGetInheritedUsage(entry, &usage, &sync, &sign, &separate);

  int category = NULL_NODE;
  int size = 0;
  int digits = 0;
  bool isSigned = false;
  // The error of a picture too long for a data item, given only where the
  // usage takes the length from the picture.
  VString tooLong;
  if (QmkSlotFilled(entry, DD_PICTURE)) {
    VString unrolled, error;
    const int rc = QmkPicCategory(PictureText(entry), &unrolled, &category, &size, &digits, entry, &error);
    if (rc == QMK_PIC_TOO_LONG)
      tooLong = error;
    else if (rc)
      AddError(entry, error);
    SetCategory(entry, category);
    isSigned = unrolled.Contains('S') || unrolled.Contains('s');
  }

  // The first SIGN clause met from the item up decides whether the sign is
  // separate (QmkGetInheritedUsage leaves the sign at 1 without one); only
  // an item without one takes the separate-sign default.
  const bool separateSign = sign != 1 ? separate != 0 : model->sign_trail_sep != 0;
  int64_t length = 0;
  bool fromPicture = false;  // the length is the picture's size or follows its digits
  int boundary = 0;
  switch (usage) {
    case DU_DISPLAY:
    case DU_DISPLAY_1:
    case DU_COMP_RM:
    case DU_COMP_2_ACU:
      length = int64_t{size} + (isSigned && separateSign ? 1 : 0);
      fromPicture = true;
      break;
    case DU_BINARY:
    case DU_COMP:
    case DU_COMP_0:
    case DU_COMP_4:
    case DU_COMP_5:
    case DU_COMP_X:
      if (category == PIC_NUM) {
        length = QmkBinaryLength(digits, isSigned, model->stor_mode);
        if (model->stor_mode == QMK_STOR_WORD)
          boundary = length <= 2 ? 2 : length <= 4 ? 4 : 8;
        else if (model->stor_mode == QMK_STOR_FSC)
          boundary = length <= 2 ? 2 : 4;
      } else {
        length = size;
        fromPicture = true;
      }
      break;
    case DU_COMP_1:
      length = 4;
      boundary = 4;
      SetCategory(entry, PIC_INT_FLOAT);
      break;
    case DU_COMP_2:
      length = 8;
      boundary = 8;
      SetCategory(entry, PIC_INT_FLOAT);
      break;
    case DU_COMP_1_ACU:
    case DU_COMP_1_RM: {
      length = 2;
      boundary = 2;
      QmkExpr* current = QmkSlot(entry, DD_CATEGORY);
      if (!current || current->Oper() == NULL_NODE) SetCategory(entry, PIC_NUM);
      break;
    }
    // Packed decimal: two digits a byte and a half byte for the sign, for
    // any number of digits.
    case DU_COMP_3:
    case DU_PACKED_DECIMAL:
      length = digits >= 1 ? digits / 2 + 1 : 0;
      fromPicture = true;
      break;
    case DU_COMP_6:
      length = digits >= 1 ? (digits + 1) / 2 : 0;
      fromPicture = true;
      break;
    case DU_INDEX:
      length = model->index_size;
      boundary = 4;
      SetCategory(entry, DCAT_INDEX);
      break;
    case DU_POINTER:
      length = model->pointer_size;
      boundary = 4;
      SetCategory(entry, DCAT_POINTER);
      break;
    case DU_PROC_POINTER:
      length = model->proc_pointer_size;
      boundary = 4;
      SetCategory(entry, DCAT_PROC_POINTER);
      break;
    case DU_BIT: length = 0; break;
    default:
      AddError(entry, VFormat("Cannot compute length for %s field: not implemented. Length of this filed assumed to "
                              "be 0 bytes.",
                              QmkOperName(usage)));
      break;
  }
  if (length < 0) length = 0;
  if (boundary > 0 && sync != NULL_NODE && model->stor_mode != QMK_STOR_BYTE) pos = AlignUp(pos, boundary);
  if (!IsUnknown(QmkLayout.position)) QmkLayout.position = pos;
  // A length that no reader could hold is not cut: the item's length is
  // unknown, with an error at its PICTURE (a separate sign byte may be the one
  // too many).
  if (fromPicture && (!tooLong.IsEmpty() || length > kQmkMaxDataLength)) {
    if (tooLong.IsEmpty())
      tooLong = VFormat("PIC string %s with its sign byte describes more than %lld bytes, the longest data item",
                        PictureText(entry).c_str(), static_cast<long long>(kQmkMaxDataLength));
    AddError(QmkSlot(entry, DD_PICTURE), tooLong);
    return static_cast<int>(QMK_LAYOUT_UNKNOWN);
  }
  return static_cast<int>(length);
}
