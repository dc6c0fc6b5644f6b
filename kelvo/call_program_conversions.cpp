// ICobol's CALL PROGRAM statements become Fujitsu COBOL: the built-in
// services named by "#" and "##" codes become calls of FSC- run-time routines
// (or STOP RUN, or the library routines that check and copy files), and every
// other program is handed to "FSC-INTERPRET-PROGRAM"; the generated code keeps
// FSC-EXCEPTION-STATUS as ICobol keeps its EXCEPTION STATUS.
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_file_mapping.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"

// The file names of a "##M" call after mapping: 01 FSC-REPLACEMENT-FILE-NAME-1
// and -2 PIC X(256), one each per program.
QmkNamedObjDef* GetFscReplacementFileName1();
QmkNamedObjDef* GetFscReplacementFileName2();

// The statements that follow a call are put in place before the call is
// replaced: the makers of generated items find their program through the
// node being converted, which the replacement deletes.
namespace {

QmkExpr* Use(QmkExpr* def) { return ShortestNameExpr(def); }

// A decoded CALL PROGRAM whose clones are deleted with it unless taken.
class Decoded {
public:
  explicit Decoded(QmkExpr* node) : info_(AnalyzeCallProgram(node)) {}
  ~Decoded() {
    for (QmkExpr* p : {info_.program, info_.arg1, info_.arg2, info_.arg3, info_.onException, info_.notOnException})
      delete p;
  }
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;

  const VString& Code() const { return info_.code; }
  int ArgCount() const { return info_.argCount; }
  int HasProgram() const { return info_.program != nullptr; }
  QmkExpr* Cancel() const { return info_.cancel; }
  // Arguments 1 to 3 (EX_CALL_PARAM clones), as they stand now.
  QmkExpr* Arg(int n) const { return n == 1 ? info_.arg1 : n == 2 ? info_.arg2 : info_.arg3; }
  // A further copy of the operand of argument n (none without one).
  QmkExpr* OperandCopy(int n) const {
    QmkExpr* operand = QmkSlot(Arg(n), CALLARG_IDENT_LITER);
    return operand ? ResetFromSrcWalker(operand->Clone()) : nullptr;
  }
  // The fields handed over to the tree (none when absent).
  QmkExpr* TakeArg(int n) { return Take(n == 1 ? info_.arg1 : n == 2 ? info_.arg2 : info_.arg3); }
  QmkExpr* TakeProgram() { return Take(info_.program); }
  QmkExpr* TakeOnException() { return Take(info_.onException); }
  QmkExpr* TakeNotOnException() { return Take(info_.notOnException); }

private:
  static QmkExpr* Take(QmkExpr*& field) {
    QmkExpr* taken = field;
    field = nullptr;
    return taken;
  }
  CallProgramInfo info_;
};

// A CALL statement with a PROGRAM phrase (before it is taken apart).
int IsCallProgram(QmkExpr* node) {
  if (node->Oper() != STMT_CALL) return 0;
  QmkExpr* phrase = QmkSlot(node, CALL_MNEMONIC);
  return phrase && phrase->Oper() == EX_CALL_PROGRAM;
}

// The common test: a CALL PROGRAM of the code with from to to arguments.
int Matches(const Decoded& call, const char* code, int from, int to) {
  return call.Code() == code && call.ArgCount() >= from && call.ArgCount() <= to;
}

constexpr int kAnyCount = 1 << 30;

// The statements a conversion puts in place of a call, between the call's
// neighbours in its statement list. They hold the copies of the call's
// exception phrases, which the walk does not offer (it goes on after them):
// a CALL PROGRAM of the same service in a phrase is converted by a walk of
// the class over them, so that it does not fall to the interpreter routine.
class PlacedStatements {
public:
  explicit PlacedStatements(QmkExpr* call) {
    QmkExpr* parent = call->Parent();
    if (!parent || parent->Oper() != STMT_LIST) return;
    list_ = parent;
    const int at = call->FindMe();
    before_ = at > 0 ? list_->Args(at - 1) : nullptr;
    after_ = at >= 0 && at + 1 < list_->ArgCount() ? list_->Args(at + 1) : nullptr;
  }

  void Walk(QmkTransform* transform, int apply, QmkTokenList& messages) const {
    if (!list_) return;
    for (int i = before_ ? before_->FindMe() + 1 : 0; i < list_->ArgCount() && list_->Args(i) != after_; i++)
      transform->ApplyAll(list_->Args(i), apply, messages, nullptr);
  }

private:
  QmkExpr* list_ = nullptr;
  QmkExpr* before_ = nullptr;
  QmkExpr* after_ = nullptr;
};

// The first literal of the CANCEL statement that follows a converted call
// names the routine that replaced it.
void RenameCancel(QmkExpr* cancel, const char* routine) {
  if (!cancel) return;
  if (QmkExpr* literal = FindDescendant(cancel, QmkOperPred(STR_CONST)))
    ReplaceAndDestroyForever(literal, QmkStrConst::Quoted(routine));
}

// ON EXCEPTION MOVE 206 TO FSC-EXCEPTION-STATUS END-CALL.
void SetCallFailedPhrase(QmkExpr* call) {
  SetCallExceptionPhrases(call, CreateStmtList(CreateMoveIntStmt(206, GetFscExceptionStatus())), nullptr);
}

// COMPUTE item = FUNCTION LENGTH (operand).
QmkExpr* LengthOf(QmkExpr* itemDef, QmkExpr* operand) {
  return CreateComputeStmt(Use(itemDef), CreateFunctionLength(operand));
}

// The file name of a "##F" call is passed in the item's file-name buffer,
// lower-cased and with ".nx" or ".xd" replaced by the substitute suffix: the
// statements that prepare the buffer go before the call, and the argument
// names the buffer. A literal, another operand and a name without definition
// are passed as written.
void PrepareFileNameArgument(QmkExpr* call, QmkExpr* arg) {
  QmkExpr* operand = QmkSlot(arg, CALLARG_IDENT_LITER);
  if (!operand || operand->Oper() != NAMED_OBJ_USE) return;
  QmkExpr* item = GetDefForUse(operand);
  if (!item) return;
  InsertListBefore(call, CreateNxXdSuffixSubstitution(item, QuoteString(VString(".") + KelvoNxXdSubstitute)));
  ReplaceAndDestroyForever(operand, Use(GetFscFileNameBufferFor(item)));
}

// One FSC-REPLACEMENT-FILE-NAME item per program.
QmkNamedObjDef* ReplacementFileName(KelvoProgramRecord<>& record, const char* name, const char* maker) {
  KelvoTrace(maker);
  KelvoTrace(" \n");
  QmkExpr* program = KelvoCurrentProgram(maker);
  if (!record.Has(program))
    record.Set(program, KelvoAppendToWorkingStorage(
                            program, CreateDataItemDecl(1, name, CreatePictureClause("X(256)"), nullptr, nullptr)));
  return static_cast<QmkNamedObjDef*>(record.Get(program));
}

}  // namespace

QmkNamedObjDef* GetFscReplacementFileName1() {
  static KelvoProgramRecord<> record;
  return ReplacementFileName(record, "FSC-REPLACEMENT-FILE-NAME-1", "GetFscReplacementFileName1");
}

QmkNamedObjDef* GetFscReplacementFileName2() {
  static KelvoProgramRecord<> record;
  return ReplacementFileName(record, "FSC-REPLACEMENT-FILE-NAME-2", "GetFscReplacementFileName2");
}

int ConvertCallProgram_P_PrinterControl::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!IsCallProgram(node)) return QMK_TRANS_NOT_APPLICABLE;
  Decoded call(node);
  if (!Matches(call, "##P", 0, kAnyCount)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  QmkExpr* cancel = call.Cancel();
  ReplaceAndDestroyForever(node, CreateCallStatement("FSC-PRINT-MANAGER", nullptr, Use(GetPrinterQueueName())));
  RenameCancel(cancel, "FSC-PRINT-MANAGER");
  return 0;
}

int ConvertCallProgram_S_StopRuntime::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!IsCallProgram(node)) return QMK_TRANS_NOT_APPLICABLE;
  Decoded call(node);
  if (!Matches(call, "#S", 0, kAnyCount)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  ReplaceAndDestroyForever(node, CreateStopRun());
  return 0;
}

int ConvertCallProgram_D_FreeDiskSpace::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (!IsCallProgram(node)) return QMK_TRANS_NOT_APPLICABLE;
  Decoded call(node);
  // The length computed is that of the first argument: without one the
  // statement is left to the interpreter routine.
  if (!Matches(call, "##D", 1, kAnyCount)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  const PlacedStatements placed(node);
  QmkExpr* length = GetFscLocationLength();
  InsertBefore(node, LengthOf(length, call.OperandCopy(1)));
  QmkExpr* disk = CreateCallStatement("FSC-DISK-SPACE", nullptr, Use(length), call.TakeArg(1), call.TakeArg(2));
  SetCallExceptionPhrases(disk, call.TakeOnException(), call.TakeNotOnException());
  ReplaceAndDestroyForever(node, disk);
  placed.Walk(this, apply, messages);
  return 0;
}

int ConvertCallProgram_F_ResolveFileName::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (!IsCallProgram(node)) return QMK_TRANS_NOT_APPLICABLE;
  Decoded call(node);
  if (!Matches(call, "##F", 1, 1)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  const PlacedStatements placed(node);
  QmkExpr* cancel = call.Cancel();
  InsertBefore(node, CreateMoveIntStmt(0, GetFscExceptionStatus()));
  PrepareFileNameArgument(node, call.Arg(1));
  QmkExpr* check = CreateCallStatement("FSC-CHECK-FILE-EXIST", Use(GetFscExceptionStatus()), call.TakeArg(1));
  SetCallFailedPhrase(check);
  EmulateCallExceptionPhrases(node, -1, call.TakeOnException(), call.TakeNotOnException());
  RenameCancel(cancel, "FSC-CHECK-FILE-EXIST");
  ReplaceAndDestroyForever(node, check);
  placed.Walk(this, apply, messages);
  return 0;
}

int ConvertCallProgram_F_CountFiles::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (!IsCallProgram(node)) return QMK_TRANS_NOT_APPLICABLE;
  Decoded call(node);
  if (!Matches(call, "##F", 2, kAnyCount)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  const PlacedStatements placed(node);
  QmkExpr* cancel = call.Cancel();
  InsertBefore(node, CreateMoveIntStmt(0, GetFscExceptionStatus()));
  PrepareFileNameArgument(node, call.Arg(1));
  // The lengths are those of the arguments as passed: the first one's is
  // that of its file-name buffer when it was prepared.
  InsertBefore(node, CreateMoveIntStmt(call.ArgCount() + 1, GetFscNumberOfParameters()));
  InsertBefore(node, LengthOf(GetFscFfParameter1Length(), call.OperandCopy(1)));
  InsertBefore(node, LengthOf(GetFscFfParameter2Length(), call.OperandCopy(2)));
  if (call.Arg(3)) InsertBefore(node, LengthOf(GetFscFfParameter3Length(), call.OperandCopy(3)));
  QmkExpr* find = CreateCallStatement("FSC-FIND-FILES", Use(GetFscReturnCode()), Use(GetFscFindFileInfo()),
                                      call.TakeArg(1), call.TakeArg(2), call.TakeArg(3));
  SetCallFailedPhrase(find);
  EmulateCallExceptionPhrases(node, 2, call.TakeOnException(), call.TakeNotOnException());
  RenameCancel(cancel, "FSC-FIND-FILES");
  ReplaceAndDestroyForever(node, find);
  placed.Walk(this, apply, messages);
  return 0;
}

int ConvertCallProgram_G_SystemMessageLookup::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!IsCallProgram(node)) return QMK_TRANS_NOT_APPLICABLE;
  Decoded call(node);
  if (!Matches(call, "##G", 0, kAnyCount)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  ReplaceAndDestroyForever(node, CreateCallStatement("FSC-ERROR-MESSAGE", nullptr, call.TakeArg(1), call.TakeArg(2)));
  return 0;
}

int ConvertCallProgram_M_MoveFileData::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (!IsCallProgram(node)) return QMK_TRANS_NOT_APPLICABLE;
  Decoded call(node);
  if (!Matches(call, "##M", 3, 3)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  const PlacedStatements placed(node);
  QmkExpr* source = GetFscReplacementFileName1();
  QmkExpr* target = GetFscReplacementFileName2();
  QmkExpr* returnCode = GetFscReturnCode();
  InsertBefore(node, CreateMoveStmt(call.OperandCopy(2), Use(source)));
  InsertBefore(node, CreateMoveStmt(call.OperandCopy(3), Use(target)));
  QmkExpr* mapFunction = GetFscMapFunction();
  QmkExpr* map = CreateStmtList(
      CreateMoveIntStmt(1, mapFunction),
      CreateCallStatement("FSC-MAP-PATHNAME", nullptr, Use(mapFunction), Use(source), Use(source)),
      CreateCallStatement("FSC-MAP-PATHNAME", nullptr, Use(mapFunction), Use(target), Use(target)));
  InsertBefore(node, CreateIfStmt(Use(GetFscMappingExists()), map, nullptr));
  InsertBefore(node, CreateMoveIntStmt(0, GetFscExceptionStatus()));

  // The mode decides, by whether the target exists, between copying, nothing
  // (CONTINUE), 37 (the move is not allowed) and 237 (an unknown mode).
  auto mode = [&call] { return call.OperandCopy(1); };
  auto copy = [&] {
    return CreateStmtList(CreateCallStatement("CBL_COPY_FILE", Use(returnCode), Use(source), Use(target)));
  };
  auto status = [](int value) { return CreateStmtList(CreateMoveIntStmt(value, GetFscExceptionStatus())); };
  QmkExpr* targetExists = CreateEvaluateTrue(
      CreateWhenAnyOfInts(copy(), mode(), 0, 4, -1),
      CreateWhenAnyOfInts(CreateStmtList(new QmkExprOper(STMT_CONTINUE)), mode(), 1, 5, 7),
      CreateWhenAnyOfInts(status(37), mode(), 8, -1, -1), CreateWhenOther(status(237)));
  QmkExpr* targetAbsent =
      CreateEvaluateTrue(CreateWhenAnyOfInts(copy(), mode(), 0, 1, 8), CreateWhenAnyOfInts(status(37), mode(), 4, 5, 7),
                         CreateWhenOther(status(237)));
  QmkExpr* decide = CreateIfStmt(new QmkExprOper(CMP_EQ, Use(returnCode), new QmkIntNumConst(0)),
                                 CreateStmtList(CreateMoveIntStmt(0, returnCode), targetExists),
                                 CreateStmtList(CreateMoveIntStmt(0, returnCode), targetAbsent));
  QmkExpr* check =
      CreateCallStatement("CBL_CHECK_FILE_EXIST", Use(returnCode), Use(target), Use(GetFscFileDetails()));
  InsertAfter(node, decide);
  EmulateCallExceptionPhrases(decide, 37, call.TakeOnException(), call.TakeNotOnException());
  ReplaceAndDestroyForever(node, check);
  placed.Walk(this, apply, messages);
  return 0;
}

int ConvertCallProgramLiteralToCallProgramVar::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!IsCallProgram(node)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* literal = QmkSlot(node, CALL_PROGRAM);
  if (!literal || literal->Oper() != STR_CONST) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  QmkExpr* programString = GetFscProgramString();
  literal->ReplThis(Use(programString));
  InsertBefore(node, CreateMoveStmt(ResetFromSrcWalker(literal), Use(programString)));
  return 0;
}

int WarnOnConvertCallProgram::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (!IsCallProgram(node)) return QMK_TRANS_NOT_APPLICABLE;
  Decoded call(node);
  if (call.Code() == "#" && call.ArgCount() > 3) {
    // Fujitsu COBOL has no CALL PROGRAM: the statement left as it is does
    // not compile there.
    KelvoWarning(node, "CALL PROGRAM with more than three arguments is not converted");
    return QMK_TRANS_NOT_APPLICABLE;
  }
  if (!Matches(call, "#", 0, 3) || !call.HasProgram()) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  const PlacedStatements placed(node);
  QmkExpr* length = GetFscStringLength();
  InsertBefore(node, CreateMoveIntStmt(0, GetFscExceptionStatus()));
  QmkExpr* program = call.TakeProgram();
  InsertBefore(node, LengthOf(length, ResetFromSrcWalker(program->Clone())));
  QmkExpr* interpret = CreateCallStatement("FSC-INTERPRET-PROGRAM", Use(GetFscReturnCode()), Use(length), program,
                                           call.TakeArg(1), call.TakeArg(2), call.TakeArg(3));
  SetCallFailedPhrase(interpret);
  EmulateCallExceptionPhrases(node, 501, call.TakeOnException(), call.TakeNotOnException());
  ReplaceAndDestroyForever(node, interpret);
  placed.Walk(this, apply, messages);
  return 0;
}
