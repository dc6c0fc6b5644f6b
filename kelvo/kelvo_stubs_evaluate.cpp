// The stub paragraph for undefined procedure names, and EVALUATE TRUE
// statements whose WHEN phrases test one operand against a few values.
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_procedures.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/transform/transform.h"

QmkNamedObjDef* GetFscUndefinedParaStub() {
  // One stub for the program's procedure, one for each declarative section
  // that refers to an undefined procedure (it may perform no other).
  static KelvoProgramRecord<QmkExpr*> record;
  KelvoTrace("GetFscUndefinedParaStub \n");
  QmkExpr* program = KelvoCurrentProgram("GetFscUndefinedParaStub");
  QmkExpr* declarative = KelvoDeclarativeSectionOf(QmkCurrentExpr);
  if (!record.Has(program, declarative))
    record.Set(program, declarative,
               KelvoAddPerformedProcedure(QmkCurrentExpr, nullptr, "FSC-STUB-SECTION", "FSC-UNDEFINED-PARA-STUB"));
  return static_cast<QmkNamedObjDef*>(record.Get(program, declarative));
}

namespace {

// A WHEN block of EVALUATE TRUE whose condition is the OR of the
// comparisons of the subject (then copies of it) with the values given.
QmkExpr* WhenAnyOf(QmkExpr* stmts, QmkExpr* subject, std::initializer_list<QmkExpr*> values) {
  QmkExpr* any = new QmkExprOper(LOG_OR);
  bool first = true;
  for (QmkExpr* value : values) {
    if (!value) continue;
    any->AddArg(new QmkExprOper(CMP_EQ, first ? subject : ResetFromSrcWalker(subject->Clone()), value));
    first = false;
  }
  QmkExpr* range = new QmkExprOper(EX_EXPR_RANGE);
  range->SetArg(EXPR_RANGE_FROM, any);
  QmkExpr* objects = new QmkExprOper(EX_EVAL_OBJ_LIST);
  objects->AddArg(range);
  QmkExpr* block = new QmkExprOper(EX_EVAL_WHEN_BLOCK);
  block->SetArg(EVAL_WB_WPS, new QmkExprOper(EX_EVAL_WHEN_PHRASE, objects));
  if (stmts) block->SetArg(EVAL_WB_STMTS, stmts);
  return block;
}

QmkExpr* IntOrNone(int n) { return n >= 0 ? new QmkIntNumConst(n) : nullptr; }
QmkExpr* TextOrNone(const VString& text) { return text.IsEmpty() ? nullptr : QmkStrConst::Quoted(text); }

}  // namespace

QmkExpr* CreateWhenAnyOfInts(QmkExpr* stmts, QmkExpr* subject, int value1, int value2, int value3) {
  return WhenAnyOf(stmts, subject, {new QmkIntNumConst(value1), IntOrNone(value2), IntOrNone(value3)});
}

QmkExpr* CreateWhenAnyOfStrings(QmkExpr* stmts, QmkExpr* subject, VString text1, VString text2, VString text3) {
  return WhenAnyOf(stmts, subject, {QmkStrConst::Quoted(text1), TextOrNone(text2), TextOrNone(text3)});
}

QmkExpr* CreateWhenOther(QmkExpr* stmts) {
  QmkExpr* other = new QmkExprOper(EX_EVAL_WHEN_OTHER);
  if (stmts) other->SetArg(0, stmts);
  return other;
}

QmkExpr* CreateEvaluateTrue(QmkExpr* b1, QmkExpr* b2, QmkExpr* b3, QmkExpr* b4, QmkExpr* b5) {
  QmkExpr* evaluate = CreateEvaluateStmt(new QmkExprOper(EX_TRUE), b1, b2, b3, b4, b5);
  QmkExpr* blocks = evaluate->Args(EVAL_WHEN_BLOCKS);
  QmkExpr* last = LastArg(blocks);
  if (last && last->Oper() == EX_EVAL_WHEN_OTHER) evaluate->SetArg(EVAL_WHEN_OTHER, last->DelThis());
  return evaluate;
}
