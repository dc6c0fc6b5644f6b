// ICobol's EXCEPTION STATUS register kept in FSC-EXCEPTION-STATUS: a CALL
// with ON EXCEPTION sets it to 0 before and to 206 in its phrase; an
// input-output statement of a file with FILE STATUS sets it to 0 before and
// has the run-time routine "FSC-FILE-TO-EXCEPTION" compute it from the file
// status after the statement, at the start of its exception phrases and
// in the sentence after a USE AFTER statement of that file.
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_file_mapping.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_open_state.h"
#include "kelvo/kelvo_procedures.h"
#include "qmk/expr_util.h"

namespace {

QmkExpr* Use(QmkExpr* def) { return ShortestNameExpr(def); }

// Puts the statement first into the statement list of the phrase's slot,
// making the list when the slot holds none.
void PrependToPhrase(QmkExpr* phrase, int slot, QmkExpr* stmt) {
  GetOrCreateArg(phrase, slot, STMT_LIST)->InsArg(stmt, 0);
}

// CALL "FSC-FILE-TO-EXCEPTION" USING status, FSC-EXCEPTION-STATUS,
// FSC-STATEMENT-TYPE.
QmkExpr* FileToExceptionCall(QmkExpr* status) {
  return CreateCallStatement("FSC-FILE-TO-EXCEPTION", nullptr, Use(status), Use(GetFscExceptionStatus()),
                             Use(GetFscStatementType()));
}

}  // namespace

int FurnishCallStatementsWithCodeUpdatingExceptionStatus::Transform(QmkExpr* node, int apply, QmkTokenList&,
                                                                     QmkExpr**) {
  if (node->Oper() != STMT_CALL) return QMK_TRANS_NOT_APPLICABLE;
  // CALL PROGRAM statements get their code from their own conversions.
  if (FindDescendant(QmkSlot(node, CALL_MNEMONIC), QmkOperPred(EX_CALL_PROGRAM))) return QMK_TRANS_NOT_APPLICABLE;
  if (!QmkSlotFilled(node, CALL_ON_EXC)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  InsertBefore(node, CreateMoveIntStmt(0, GetFscExceptionStatus()));
  PrependToPhrase(node->Args(CALL_ON_EXC), EX_ON_CALL_EXCEPTION__STMTS, CreateMoveIntStmt(206, GetFscExceptionStatus()));
  return 0;
}

int FurnishIOStatementsWithCodeUpdatingExceptionStatus::Transform(QmkExpr* node, int apply, QmkTokenList&,
                                                                   QmkExpr**) {
  if (!node || node->Oper() == NULL_NODE) return QMK_TRANS_NOT_APPLICABLE;
  const int code = GetFscStatementTypeCode(node);
  const bool useAfter = node->Oper() == STMT_USE_AFTER;
  if (code < 0 && !useAfter) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* file = GetRecordFileDef(node);
  if (!file || file->Oper() == NULL_NODE) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* status = GetFileStatusDefForFile(file);
  if (!status || status->Oper() == NULL_NODE) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  if (useAfter) {
    KelvoInsertAfterUseStatement(node, FileToExceptionCall(status));
    return 0;
  }
  InsertBefore(node, CreateMoveIntStmt(0, GetFscExceptionStatus()));
  InsertBefore(node, CreateMoveIntStmt(code, GetFscStatementType()));
  for (int i = 0; i < node->ArgCount(); i++) {
    QmkExpr* phrase = node->Args(i);
    if (phrase && phrase->Oper() != NULL_NODE && IsOnExceptionPhrase(phrase))
      PrependToPhrase(phrase, 0, FileToExceptionCall(status));
  }
  // After the statement's open-flag code, which reads the same status.
  QmkExpr* flagCode = KelvoFollowingOpenFlagCode(node);
  InsertAfter(flagCode ? flagCode : node, FileToExceptionCall(status));
  return 0;
}
