// CALL PROGRAM statements taken apart, and their exception phrases put on a
// new CALL or emulated after a statement.
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"

namespace {
// An absent slot gives null, so callers can pass the result of QmkFilledSlot unchecked. The reset
// works on the clone, never on the node still in the tree.
QmkExpr* RegeneratedClone(QmkExpr* node) { return node ? ResetFromSrcWalker(node->Clone()) : nullptr; }
}  // namespace

CallProgramInfo AnalyzeCallProgram(QmkExpr* stmt) {
  KelvoTrace("AnalyzeCallProgram -- begin test\n");
  CallProgramInfo info;
  QmkExpr* phrase = stmt && stmt->Oper() == STMT_CALL ? QmkFilledSlot(stmt, CALL_MNEMONIC) : nullptr;
  if (!phrase || phrase->Oper() != EX_CALL_PROGRAM) {
    KelvoTrace("AnalyzeCallProgram -- end \n");
    return info;
  }
  KelvoTrace("AnalyzeCallProgram -- begin \n");
  QmkExpr* program = QmkFilledSlot(stmt, CALL_PROGRAM);
  if (program && program->Oper() == STR_CONST) {
    const VString& image = program->Image();
    // Index 0 of the image is the opening quote. For "##P" the character at index 2 is the second
    // #, so three characters are taken; for "#S" it is S, so two are. The length test guards the
    // read at index 2.
    info.code = image.SubStr(1, image.length > 2 && image.text[2] == '#' ? 3 : 2);
  } else {
    // An empty operand slot also ends here: the code is then "#" while program stays null.
    info.code = "#";
    info.program = RegeneratedClone(program);
  }
  if (QmkExpr* args = QmkFilledSlot(QmkFilledSlot(stmt, CALL_USING), EX_CALL_USING__ARGS)) {
    // The count is not capped at three: five arguments give argCount 5 and clones of the first
    // three.
    info.argCount = args->ArgCount();
    QmkExpr** copies[3] = {&info.arg1, &info.arg2, &info.arg3};
    for (int i = 0; i < 3 && i < info.argCount; i++) *copies[i] = RegeneratedClone(args->Args(i));
  }
  info.onException = RegeneratedClone(
      QmkFilledSlot(QmkFilledSlot(stmt, CALL_ON_EXC), EX_ON_CALL_EXCEPTION__STMTS));
  info.notOnException = RegeneratedClone(
      QmkFilledSlot(QmkFilledSlot(stmt, CALL_NOT_ON_EXC), EX_NOT_ON_CALL_EXCEPTION__STMTS));
  QmkExpr* next = NextStatement(stmt);
  if (next && next->Oper() == STMT_CANCEL) info.cancel = next;
  KelvoTrace("AnalyzeCallProgram -- end \n");
  return info;
}

void SetCallExceptionPhrases(QmkExpr* call, QmkExpr* onException, QmkExpr* notOnException) {
  if (!call || call->Oper() != STMT_CALL) {
    // The lists were handed over: nothing else owns them.
    delete onException;
    delete notOnException;
    return;
  }
  // A null list leaves its slot as it was; it does not clear a phrase already there.
  if (onException) call->SetArg(CALL_ON_EXC, new QmkExprOper(EX_ON_CALL_EXCEPTION, onException));
  if (notOnException) call->SetArg(CALL_NOT_ON_EXC, new QmkExprOper(EX_NOT_ON_CALL_EXCEPTION, notOnException));
  if (onException || notOnException) call->SetArg(CALL_END_CALL, new QmkExprOper(EX_END_CALL));
}

void EmulateCallExceptionPhrases(QmkExpr* stmt, int value, QmkExpr* onException, QmkExpr* notOnException) {
  // Fujitsu COBOL wants a statement in the THEN part: CONTINUE stands for an
  // absent ON EXCEPTION list.
  if (notOnException && !onException) onException = CreateStmtList(new QmkExprOper(STMT_CONTINUE));
  if (onException || notOnException)
    InsertAfter(stmt, CreateIfStmt(CreateNotZeroCond(ShortestNameExpr(GetFscExceptionStatus())), onException,
                                   notOnException));
  // Inserted second but directly after stmt, this IF lands in front of the one above, so the
  // status is set before it is tested. With value 1 the order is stmt, IF FSC-RETURN-CODE NOT = 0
  // MOVE 1, then the exception test. A negative value leaves the status untouched.
  if (value >= 0)
    InsertAfter(stmt, CreateIfStmt(CreateNotZeroCond(ShortestNameExpr(GetFscReturnCode())),
                                   CreateStmtList(CreateMoveIntStmt(value, GetFscExceptionStatus())), nullptr));
}
