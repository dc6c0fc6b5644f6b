// WRITE statements of the records of converted DISPLAY and PRINTER files: the
// record's data goes into its extended record, whose two control bytes get
// carriage-control characters, and the line spacing of the ADVANCING phrase
// becomes extra WRITE statements of lines of spaces.
#include <cstdint>

#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_device_files.h"
#include "kelvo/kelvo_items.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"

QmkExpr* GetFscOriginalDataFor(QmkExpr* extended) { return GetNthSubordinateDef(extended, 0); }
QmkExpr* GetFscCrffByteFor(QmkExpr* extended) { return GetNthSubordinateDef(extended, -2); }
QmkExpr* GetFscLfcrByteFor(QmkExpr* extended) { return GetNthSubordinateDef(extended, -1); }

namespace {

const char* const kCarriageReturn = "0D";
const char* const kLineFeed = "0A";
const char* const kFormFeed = "0C";

QmkExpr* Hex(const char* digits) { return new QmkStrConst(HexLiteralString(digits)); }

// Builds the statements of one ADVANCING phrase for one extended record.
class AdvancingStatements {
public:
  explicit AdvancingStatements(QmkExpr* extended) : ext_(extended) {}

  // MOVE X"digits" TO the first / second control byte.
  QmkExpr* Crff(const char* digits) const { return CreateMoveStmt(Hex(digits), ShortestNameExpr(GetFscCrffByteFor(ext_))); }
  QmkExpr* Lfcr(const char* digits) const { return CreateMoveStmt(Hex(digits), ShortestNameExpr(GetFscLfcrByteFor(ext_))); }
  // The line pair (carriage return, line feed) and the stay pair (carriage
  // return twice), appended to the list.
  void Line(QmkExpr* list) const {
    list->AddArg(Crff(kCarriageReturn));
    list->AddArg(Lfcr(kLineFeed));
  }
  void Stay(QmkExpr* list) const {
    list->AddArg(Crff(kCarriageReturn));
    list->AddArg(Lfcr(kCarriageReturn));
  }
  QmkExpr* Write() const { return CreateWriteStmt(ext_); }
  QmkExpr* ClearData() const { return CreateMoveSpaces(GetFscOriginalDataFor(ext_)); }
  // PERFORM count TIMES WRITE ext END-PERFORM.
  QmkExpr* BlankLines(QmkExpr* count) const { return CreatePerformTimes(count, CreateStmtList(Write())); }

private:
  QmkExpr* ext_;
};

QmkExpr* Greater(QmkExpr* a, int n) { return new QmkExprOper(CMP_GT, a, new QmkIntNumConst(n)); }

}  // namespace

std::pair<QmkExpr*, QmkExpr*> ConvertAdvancing(QmkExpr* phrase, QmkExpr*, QmkExpr* extended) {
  QmkExpr* before = CreateStmtList();
  QmkExpr* after = CreateStmtList();
  const AdvancingStatements a(extended);
  const bool isBefore = FindDescendant(phrase, QmkOperPred(EX_BEFORE)) != nullptr;
  const bool page = FindDescendant(phrase, QmkOperPred(EX_PAGE)) != nullptr;
  QmkExpr* lines = FindDescendant(phrase, QmkOperPred(EX_LINES));
  // The count: a copy of the LINES value; constant (n >= 0) for an integer
  // literal that is not negative and for ZERO, variable otherwise.
  QmkExpr* count = nullptr;
  int n = -1;
  if (lines) {
    QmkExpr* value = QmkSlot(lines, EX_LINES__VALUE);
    QmkCheck(value != nullptr, "Error in: ConvertAdvancing");
    count = ResetFromSrcWalker(value->Clone());
    if (count->Oper() == INT_NUM_CONST)
      n = static_cast<int32_t>(count->IntValue());
    else if (count->Oper() == FIG_ZERO)
      n = 0;
  }
  if (phrase) {
    KelvoSkipUsesInside(phrase);
    DelAndDestroy(phrase);
  }
  // A fresh copy of the count for every place it is written.
  auto c = [count]() { return count->Clone(); };
  // No ADVANCING phrase (or one of neither LINES nor PAGE) is AFTER
  // ADVANCING 1 LINE: a blank record ends the line the carriage stands on,
  // and the record's own line stays open.
  if (!page && !lines) {
    a.Line(before);
    before->AddArg(a.Write());
    before->AddArg(a.Lfcr(kCarriageReturn));
  } else if (page && isBefore) {
    before->AddArg(a.Crff(kFormFeed));
    before->AddArg(a.Lfcr(kCarriageReturn));
  } else if (page) {
    before->AddArg(a.Crff(kFormFeed));
    before->AddArg(a.Lfcr(kCarriageReturn));
    before->AddArg(a.ClearData());
    before->AddArg(a.Write());
    before->AddArg(a.Crff(kCarriageReturn));
  } else if (n == 0) {
    a.Stay(before);
  } else if (isBefore && n > 0) {
    a.Line(before);
    if (n >= 2) {
      after->AddArg(a.ClearData());
      after->AddArg(a.BlankLines(new QmkIntNumConst(n - 1)));
    }
  } else if (isBefore) {
    QmkExpr* line = CreateStmtList();
    QmkExpr* stay = CreateStmtList();
    a.Line(line);
    a.Stay(stay);
    before->AddArg(CreateIfStmt(Greater(c(), 0), line, stay));
    QmkExpr* counter = GetFscLineCounter();
    QmkExpr* less = new QmkExprOper(AR_SUB, c(), new QmkIntNumConst(1));
    after->AddArg(a.ClearData());
    after->AddArg(CreateIfStmt(Greater(c(), 1),
                               CreateStmtList(CreateComputeStmt(ShortestNameExpr(counter), less),
                                              a.BlankLines(ShortestNameExpr(counter))),
                               nullptr));
  } else if (n > 0) {
    a.Line(before);
    before->AddArg(a.BlankLines(new QmkIntNumConst(n)));
    before->AddArg(a.Lfcr(kCarriageReturn));
  } else {
    QmkExpr* line = CreateStmtList();
    QmkExpr* stay = CreateStmtList();
    a.Line(line);
    line->AddArg(a.BlankLines(c()));
    line->AddArg(a.Lfcr(kCarriageReturn));
    a.Stay(stay);
    before->AddArg(CreateIfStmt(Greater(c(), 0), line, stay));
  }
  delete count;
  return {before, after};
}

int ConvertWriteForDisplayOrPrinterFiles::Convert(QmkExpr* use, QmkExpr* written) {
  // Only the record a WRITE writes: a use of a record elsewhere in the
  // statement (its FROM operand, its ADVANCING count, a statement of its
  // END-OF-PAGE phrase) is no record written.
  QmkExpr* write = use ? use->Parent() : nullptr;
  if (!write || write->Oper() != STMT_WRITE || QmkSlot(write, WRITE_RECORD_NAME) != use) return 0;
  if (use->Oper() != NAMED_OBJ_USE || !use->Link().node) return 0;
  QmkExpr* record = use->Link().node;
  QmkExpr* line = oneArea_ ? longest_ : record;
  QmkExpr* ext = GetAndAddToWSExtendedRecordFor(longest_, line);
  if (!written) written = record;
  QmkExpr* source = nullptr;
  // A record shorter than the line it is written through (the longest one's
  // where the records share its extended record, a longer record's under
  // the choice of a longer length) goes into the line padded with blanks,
  // its FROM operand into the record's length only, as it would into the
  // record (the data area is blank after it). The longer record shares the
  // shorter one's storage: past the shorter record it holds what an earlier
  // record left there.
  QmkExpr* target = nullptr;
  if (QmkSlotFilled(write, WRITE_FROM)) {
    const int length = GetDataItemLength(written);
    if (length < GetDataItemLength(line)) target = CreateRefModInts(GetFscOriginalDataFor(ext), 1, length);
    QmkExpr* from = write->Args(WRITE_FROM);
    QmkExpr* operand = QmkSlot(from, EX_WRITE_FROM__WRITE_FROM_WHAT);
    QmkCheck(operand != nullptr, "Error in: ConvertWriteForDisplayOrPrinterFiles");
    // A plain name is written by its shortest name; any other operand (a
    // table element, a reference modification, a literal) as written.
    if (operand->Oper() == NAMED_OBJ_USE && operand->Link().node)
      source = ShortestNameExpr(operand->Link().node);
    else
      source = ResetFromSrcWalker(operand->Clone());
    KelvoSkipUsesInside(from);
    DelAndDestroy(from);
  } else {
    source = ShortestNameExpr(written);
  }
  std::pair<QmkExpr*, QmkExpr*> around = ConvertAdvancing(QmkSlot(write, WRITE_ADV_POS), record, ext);
  QmkExpr* clear = CreateMoveSpaces(ext);
  // The comment lines in front of the WRITE go in front of the statements
  // that now come first.
  KelvoMoveCommentLines(write, clear);
  InsertBefore(write, clear);
  InsertListBefore(write, around.first);
  InsertBefore(write, CreateMoveStmt(source, target ? target : ShortestNameExpr(GetFscOriginalDataFor(ext))));
  InsertListAfter(write, around.second);
  ReplaceAndDestroyForever(use, ShortestNameExpr(ext));
  return 0;
}
