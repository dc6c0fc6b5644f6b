// Status handling after OPEN of a file that has a FILE STATUS item: after an
// OPEN INPUT the status "05" (optional file not there) closes the file again;
// after an OPEN WITH LOCK the statuses "39" and "90" ask the run-time routine
// "FMESSAGE" whether to try once more. The file's error declarative runs where
// the program has one.
#include <memory>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_file_mapping.h"
#include "kelvo/kelvo_items.h"
#include "qmk/expr_util.h"

namespace {

QmkExpr* Use(QmkExpr* def) { return ShortestNameExpr(def); }
QmkExpr* Text(const char* text) { return QmkStrConst::Quoted(text); }

class FileStatusCheckUpdater : public QmkExprUpdater {
public:
  FileStatusCheckUpdater(QmkExpr* file, QmkExpr* status, QmkExpr* declarative, QmkExpr* nameRef)
      : file_(file), status_(status), declarative_(declarative), nameRef_(nameRef) {}

  int ApplyTo(QmkExpr* use) override {
    QmkExpr* open = FindAncestor(use, QmkOperPred(STMT_OPEN));
    if (!open || retries_.Contains(open)) return 0;
    const bool input = FindDescendant(open, QmkOperPred(IOCX_INPUT)) != nullptr;
    QmkExpr* phrase = FindAncestor(use, QmkOperPred(EX_OPEN_FILE_NAME));
    bool locking = FindDescendant(QmkSlot(phrase, OPEN_FILE_OPTS), QmkOperPred(IOCX_WITH_LOCK)) != nullptr;
    if (locking && !nameRef_) {
      // "FMESSAGE" needs the file's name: without one the OPEN is treated as
      // one without WITH LOCK.
      KelvoWarning(open, "OPEN WITH LOCK of a file whose ASSIGN clause names no file: no retry code is added");
      locking = false;
    }
    if (locking)
      AddRetry(open);
    else if (input)
      InsertAfter(open, CreateIfStmt(StatusIs("05"), CloseAgain(), nullptr));
    return 0;
  }

private:
  QmkExpr* StatusIs(const char* value) { return new QmkExprOper(CMP_EQ, Use(status_), Text(value)); }

  // MOVE value TO S, then PERFORM D where the file has an error declarative.
  void SetStatus(QmkExpr* stmts, const char* value) {
    stmts->AddArg(CreateMoveStmt(Text(value), Use(status_)));
    if (declarative_) stmts->AddArg(CreatePerformProc(declarative_));
  }

  // CLOSE F, MOVE "05" TO S [PERFORM D].
  QmkExpr* CloseAgain() {
    QmkExpr* stmts = CreateStmtList(CreateCloseStmt(file_));
    SetStatus(stmts, "05");
    return stmts;
  }

  void AddRetry(QmkExpr* open) {
    QmkExpr* retry = ResetFromSrcWalker(open->Clone());
    retries_.Register(retry);
    QmkExpr* recovery = GetFileRecoverySW();
    InsertBefore(open, CreateMoveIntStmt(1, recovery));
    QmkExpr* reset = CreateMoveIntStmt(0, recovery);
    InsertAfter(open, reset);
    // The routine's answer comes back in FSC-RETURN-CODE: after a literal
    // passed BY CONTENT it would be passed by content too, so it is passed
    // BY REFERENCE in so many words.
    QmkExpr* name = ResetFromSrcWalker(nameRef_->Clone());
    const bool literal = IsLiteral(name);
    QmkExpr* returnCode = GetFscReturnCode();
    QmkExpr* call = CreateCallStatement("FMESSAGE", nullptr, name, Use(returnCode));
    if (literal) SetCallParamType(LastArg(call->Args(CALL_USING)->Args(0)), EX_PT_BY_REFERENCE);
    QmkExpr* giveUp = CreateStmtList();
    SetStatus(giveUp, "39");
    QmkExpr* again = CreateIfStmt(new QmkExprOper(CMP_EQ, Use(returnCode), new QmkIntNumConst(0)),
                                  CreateStmtList(retry), giveUp);
    QmkExpr* evaluate = CreateEvaluateTrue(
        CreateWhenAnyOfStrings(CreateStmtList(new QmkExprOper(STMT_CONTINUE)), Use(status_), "00", "", ""),
        CreateWhenAnyOfStrings(CloseAgain(), Use(status_), "05", "", ""),
        CreateWhenAnyOfStrings(CreateStmtList(call, again), Use(status_), "39", "90", ""));
    InsertAfter(reset, evaluate);
  }

  QmkExpr* file_;
  QmkExpr* status_;
  QmkExpr* declarative_;
  QmkExpr* nameRef_;
  Bag<QmkExpr*, kBagProgramSized> retries_;
};

}  // namespace

int FurnishOpenStatementsWithErrorHandlingCode::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_FC_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* file = GetDefForUse(node->Args(FC_FILE_NAME));
  QmkExpr* status = GetFileStatusDefForFile(file);
  if (!status) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* declarative = FindInProgram(file);
  QmkExpr* nameRef = KelvoAssignNameReference(node, 1);
  WillTransform(0);
  if (!apply) return 0;
  auto updater = std::make_unique<FileStatusCheckUpdater>(file, status, declarative, nameRef);
  IterateUsesWithUpdate(file, *updater);
  return 0;
}
