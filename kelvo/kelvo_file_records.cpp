// Varying and extended file records, and the statements that work on the
// text of a file name at run time.
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/data_hier.h"
#include "qmk/expr_util.h"

// ---------------------------------------------------------------------------
// File records

namespace {

// Keeps the largest length of the record descriptions it is applied to.
class MaxRecordLengthUpdater : public QmkExprUpdater {
public:
  int maximum = 0;
  int ApplyTo(QmkExpr* def) override {
    const int length = GetDataItemLength(def);
    if (length > maximum) maximum = length;
    return 0;
  }
};

QmkExpr* Item(int level, const char* name, const VString& picture) {
  return CreateDataItemDecl(level, name, CreatePictureClause(picture), nullptr, nullptr);
}

}  // namespace

QmkNamedObjDef* MakeFileRecordVarying(QmkExpr* fileDef, int& longest) {
  // The largest record length of each file made varying, per program.
  static KelvoProgramRecord<QmkExpr*, int> lengths;
  if (!fileDef || fileDef->Oper() != NAMED_OBJ_DEF) return nullptr;
  QmkExpr* holder = FindAncestor(fileDef, QmkOperPred(DECL_FD));
  QmkExpr* entry = FindAncestor(fileDef, QmkOperPred(DECL_FD_ENTRY));
  if (!holder || !entry) return nullptr;
  QmkNamedObjDef* bytes = GetFscRecordBytes();
  QmkExpr* program = KelvoCurrentProgram("MakeFileRecordVarying");
  if (FindDescendant(QmkSlot(entry, FD_RECORD_SIZE), QmkUseOfDefPred(bytes))) {
    if (lengths.Has(program, fileDef)) longest = lengths.Get(program, fileDef);
    return bytes;
  }
  QmkExpr* varying = new QmkExprOper(FDX_RECORD_VARYING);
  varying->SetArg(FDX_RECORD_VARYING__DEPEND, new QmkExprOper(EX_DEPENDING_ON, ShortestNameExpr(bytes)));
  entry->SetArg(FD_RECORD_SIZE, varying);
  MaxRecordLengthUpdater updater;
  IterateSubordinateDataItemsWithUpdate(fileDef, updater);
  longest = updater.maximum;
  GetOrCreateArg(holder, FDH_ARGS, DECL_DD_LIST)->AddArg(Item(1, "FSC-LONGER-RECORD", VFormat("X(%d)", longest + 1)));
  lengths.Set(program, fileDef, longest);
  return bytes;
}

QmkNamedObjDef* GetAndAddToWSExtendedRecordFor(QmkExpr* firstRecord, QmkExpr* record) {
  static KelvoProgramRecord<QmkExpr*> extended;
  KelvoTrace("GetAndAddToWSExtendedRecordFor \n");
  QmkExpr* program = KelvoCurrentProgram("GetAndAddToWSExtendedRecordFor");
  if (extended.Has(program, record)) return static_cast<QmkNamedObjDef*>(extended.Get(program, record));
  QmkExpr* entry = record && record->Oper() == NAMED_OBJ_DEF ? record->Parent() : nullptr;
  QmkExpr* holder = entry && entry->Oper() == DECL_DD_ENTRY ? entry->Parent() : nullptr;
  QmkCheck(holder && holder->Oper() == DECL_DD && holder->Parent() && firstRecord &&
               firstRecord->Oper() == NAMED_OBJ_DEF,
           "Error in: GetAndAddToWSExtendedRecordFor");
  // The parts keep their names in every extended record of the program:
  // statements name them qualified by their group (FSC-CRFF-BYTE OF
  // FSC-<record>).
  auto part = [program](const char* name, const VString& picture) {
    return QmkNewDataItemDecl(nullptr, 3, name, 0, picture, nullptr, nullptr, program);
  };
  QmkExpr* parts = CreateDataDeclList(part("FSC-ORIGINAL-DATA", VFormat("X(%d)", GetDataItemLength(record))),
                                      part("FSC-CRFF-BYTE", "X"), part("FSC-LFCR-BYTE", "X"));
  QmkExpr* group = CreateDataItemDecl(1, VString("FSC-") + record->Image(), nullptr, nullptr, parts);
  QmkExpr* storage = KelvoWorkingStorageEntries(program);
  storage->AddArg(holder->ReplThis(group));
  if (record != firstRecord)
    entry->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(firstRecord)));
  QmkExpr* def = group->Args(DDH_ENTRY)->Args(DD_DATA_NAME);
  extended.Set(program, record, def);
  return static_cast<QmkNamedObjDef*>(def);
}

// ---------------------------------------------------------------------------
// File-name texts

namespace {

QmkExpr* Int(int n) { return new QmkIntNumConst(n); }
QmkExpr* Use(QmkExpr* def) { return ShortestNameExpr(def); }
QmkExpr* Cmp(int op, QmkExpr* a, QmkExpr* b) { return new QmkExprOper(op, a, b); }

QmkExpr* Both(QmkExpr* a, QmkExpr* b, int op) {
  QmkExpr* list = new QmkExprOper(op);
  list->AddArg(a);
  list->AddArg(b);
  return list;
}

// FSC-OFFSET > 0 AND FSC-OFFSET < limit: the offset is on a character of the
// item and limit - 1 is the last start from which a text still fits.
QmkExpr* OffsetWithin(QmkExpr* offset, int limit) {
  return Both(Cmp(CMP_GT, Use(offset), Int(0)), Cmp(CMP_LT, Use(offset), Int(limit)), LOG_AND);
}

}  // namespace

QmkExpr* CreateTrimmedLengthComputation(QmkExpr* itemDef, const VString& literalImage, int length) {
  QmkExpr* offset = GetFscOffset();
  const int n = GetDataItemLength(itemDef);
  QmkExpr* untilText = Both(Cmp(CMP_NOT_EQ, CreateRefModIntLen(itemDef, Use(offset), 1), new QmkExprOper(FIG_SPACE)),
                            Cmp(CMP_LT, Use(offset), Int(1)), LOG_OR);
  // The literal is written only where it fits: after the text of an item
  // that is filled to its end there is no room.
  QmkExpr* place = CreateIfStmt(OffsetWithin(offset, n - length + 1),
                                CreateStmtList(CreateAddIntStmt(1, offset),
                                               CreateMoveStmt(new QmkStrConst(literalImage),
                                                              CreateRefModIntLen(itemDef, Use(offset), length))),
                                nullptr);
  return CreateStmtList(CreateMoveIntStmt(n, offset),
                        CreatePerformUntil(untilText, CreateStmtList(CreateSubtractIntStmt(1, offset))), place);
}

QmkExpr* CreateNxXdSuffixSubstitution(QmkExpr* itemDef, const VString& substituteImage) {
  QmkExpr* buffer = GetFscFileNameBufferFor(itemDef);
  QmkExpr* offset = GetFscOffset();
  QmkExpr* stmts = CreateStmtList(CreateMoveStmt(Use(itemDef), Use(buffer)),
                                  CreateComputeStmt(Use(offset), CreateFunctionLength(Use(itemDef))),
                                  CreateMoveStmt(CreateFunctionLowerCase(Use(itemDef)), Use(buffer)));
  QmkExpr* untilDot = Both(Cmp(CMP_LT, Use(offset), Int(1)),
                           Cmp(CMP_EQ, CreateRefModIntLen(buffer, Use(offset), 1), QmkStrConst::Quoted(".")),
                           LOG_OR);
  stmts->AddArg(CreatePerformUntil(untilDot, CreateStmtList(CreateSubtractIntStmt(1, offset))));
  // The suffix must end the name: the rest of the buffer from the dot,
  // compared with the shorter literal, equals it only when blanks follow.
  QmkExpr* suffix =
      Both(Cmp(CMP_EQ, CreateRefMod(buffer, Use(offset), new QmkNullExpr), QmkStrConst::Quoted(".nx")),
           Cmp(CMP_EQ, CreateRefMod(buffer, Use(offset), new QmkNullExpr), QmkStrConst::Quoted(".xd")), LOG_OR);
  QmkExpr* replace = CreateIfStmt(
      suffix,
      CreateStmtList(CreateMoveStmt(new QmkStrConst(substituteImage), CreateRefModIntLen(buffer, Use(offset), 4))),
      nullptr);
  // The suffix is read and written only at an offset inside the buffer with
  // room for the four characters; a nested IF, as COBOL does not promise to
  // stop at the first false part of a condition.
  stmts->AddArg(CreateIfStmt(OffsetWithin(offset, kKelvoFileNameBufferLength - 4 + 2), CreateStmtList(replace),
                             nullptr));
  return stmts;
}
