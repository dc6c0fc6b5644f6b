// Status handling after OPEN of a file that has a FILE STATUS item: after an
// OPEN INPUT the status "05" (optional file not there) closes the file again,
// for the files that the site convention makes OPTIONAL; a file the program
// declares OPTIONAL itself stays open, as the program expects, and its READ
// takes AT END. After an OPEN WITH LOCK the statuses "39" and "90" ask the
// run-time routine "FMESSAGE" whether to try once more. The file's error
// declarative runs where the program has one. A file whose open state the
// program keeps in a flag (kelvo/kelvo_open_state.h) has the flag kept by
// the statements added here too.
#include <memory>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_file_mapping.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_open_state.h"
#include "kelvo/kelvo_procedures.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"

namespace {

QmkExpr* Use(QmkExpr* def) { return ShortestNameExpr(def); }
QmkExpr* Text(const char* text) { return QmkStrConst::Quoted(text); }

class FileStatusCheckUpdater : public QmkExprUpdater {
public:
  FileStatusCheckUpdater(QmkExpr* file, QmkExpr* status, QmkExpr* nameRef, bool closesAbsent)
      : file_(file), status_(status), nameRef_(nameRef), closesAbsent_(closesAbsent) {}

  int ApplyTo(QmkExpr* use) override {
    QmkExpr* open = FindAncestor(use, QmkOperPred(STMT_OPEN));
    if (!open || retries_.Contains(open)) return 0;
    // The code is the OPEN's program's (a contained program opens a GLOBAL
    // file): its items and its own error declarative for the file.
    KelvoConvertingAt at(open);
    declarative_ = FindInProgram(file_);
    const bool input = FindDescendant(open, QmkOperPred(IOCX_INPUT)) != nullptr;
    QmkExpr* phrase = FindAncestor(use, QmkOperPred(EX_OPEN_FILE_NAME));
    bool locking = FindDescendant(QmkSlot(phrase, OPEN_FILE_OPTS), QmkOperPred(IOCX_WITH_LOCK)) != nullptr;
    if (locking && !nameRef_) {
      // "FMESSAGE" needs the file's name: without one the OPEN is treated as
      // one without WITH LOCK.
      KelvoWarning(open, "OPEN WITH LOCK of a file whose ASSIGN clause names no file: no retry code is added");
      locking = false;
    }
    // The code goes after the flag code of the OPEN, which reads the status
    // the OPEN gave.
    QmkExpr* flag = nullptr;
    QmkExpr* after = KelvoFollowingOpenFlagCode(open, &flag);
    if (!after) after = open;
    if (!declarative_ && (locking || (input && closesAbsent_)))
      if (const VString left = KelvoGlobalDeclarativeLeftOut(file_, "OPEN"); !left.IsEmpty()) KelvoWarning(open, left);
    if (locking)
      AddRetry(open, after, flag);
    else if (input && closesAbsent_)
      InsertAfter(after, CreateIfStmt(StatusIs("05"), CloseAgain(flag), nullptr));
    return 0;
  }

private:
  QmkExpr* StatusIs(const char* value) { return new QmkExprOper(CMP_EQ, Use(status_), Text(value)); }

  // MOVE value TO S, then PERFORM D where the file has an error declarative.
  void SetStatus(QmkExpr* stmts, const char* value) {
    stmts->AddArg(CreateMoveStmt(Text(value), Use(status_)));
    if (declarative_) stmts->AddArg(CreatePerformProc(declarative_));
  }

  // CLOSE F [and its flag code], MOVE "05" TO S [PERFORM D].
  QmkExpr* CloseAgain(QmkExpr* flag) {
    QmkExpr* stmts = CreateStmtList(CreateCloseStmt(file_));
    if (flag) stmts->AddArg(KelvoOpenFlagUpdate(flag, status_, 0));
    SetStatus(stmts, "05");
    return stmts;
  }

  void AddRetry(QmkExpr* open, QmkExpr* after, QmkExpr* flag) {
    QmkExpr* retry = ResetFromSrcWalker(open->Clone());
    retries_.Register(retry);
    QmkExpr* recovery = GetFileRecoverySW();
    InsertBefore(open, CreateMoveIntStmt(1, recovery));
    QmkExpr* reset = CreateMoveIntStmt(0, recovery);
    InsertAfter(after, reset);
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
    QmkExpr* tryAgain = CreateStmtList(retry);
    if (flag) tryAgain->AddArg(KelvoOpenFlagUpdate(flag, status_, 1));
    QmkExpr* again = CreateIfStmt(new QmkExprOper(CMP_EQ, Use(returnCode), new QmkIntNumConst(0)), tryAgain, giveUp);
    QmkExpr* evaluate = CreateEvaluateTrue(
        CreateWhenAnyOfStrings(CreateStmtList(new QmkExprOper(STMT_CONTINUE)), Use(status_), "00", "", ""),
        closesAbsent_ ? CreateWhenAnyOfStrings(CloseAgain(flag), Use(status_), "05", "", "") : nullptr,
        CreateWhenAnyOfStrings(CreateStmtList(call, again), Use(status_), "39", "90", ""));
    InsertAfter(reset, evaluate);
  }

  QmkExpr* file_;
  QmkExpr* status_;
  QmkExpr* declarative_ = nullptr;  // of the OPEN's program
  QmkExpr* nameRef_;
  // "05" closes the file again: the site convention made it OPTIONAL.
  bool closesAbsent_;
  Bag<QmkExpr*, kBagProgramSized> retries_;
};

}  // namespace

int FurnishOpenStatementsWithErrorHandlingCode::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_FC_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* file = GetDefForUse(node->Args(FC_FILE_NAME));
  QmkExpr* status = GetFileStatusDefForFile(file);
  if (!status) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* nameRef = KelvoAssignNameReference(node, 1);
  // A file that the program itself declares OPTIONAL is open after an OPEN
  // that finds it absent ("05"), and reads at its end.
  QmkExpr* optional = QmkSlot(node, FC_OPTIONAL);
  const bool ownOptional = optional && optional->Oper() == FCX_OPTIONAL && !KelvoMadeOptional(file);
  WillTransform(0);
  if (!apply) return 0;
  auto updater = std::make_unique<FileStatusCheckUpdater>(file, status, nameRef, !ownOptional);
  IterateUsesWithUpdate(file, *updater);
  return 0;
}
