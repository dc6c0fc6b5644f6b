// The items, the start-up section and the statement-type codes of the
// run-time mapping of file names.
#include "kelvo/kelvo_file_mapping.h"

#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"

namespace {

// The cast is unchecked: the node must already be a definition, while a null pointer passes
// through as null.
QmkNamedObjDef* AsDef(QmkExpr* node) { return static_cast<QmkNamedObjDef*>(node); }

// Builds a level-01 holder without a USAGE clause, so the item is DISPLAY. It belongs to no
// program until the caller appends it to WORKING-STORAGE.
QmkExpr* NewItem(const VString& name, const VString& picture, QmkExpr* subordinates) {
  return CreateDataItemDecl(1, name, CreatePictureClause(picture), nullptr, subordinates);
}

}  // namespace

int GetFscStatementTypeCode(QmkExpr* stmt) {
  if (!stmt) return -1;
  switch (stmt->Oper()) {
    case STMT_OPEN: {
      // The order carries the codes as well as the precedence, since a match at index i returns i
      // + 1: an OPEN holding just I-O matches at index 2 and gives 3.
      const int modes[] = {IOCX_INPUT, IOCX_OUTPUT, IOCX_I_O, IOCX_EXTEND};
      for (int i = 0; i < 4; i++)
        if (FindDescendant(stmt, QmkOperPred(modes[i]))) return i + 1;
      return -1;
    }
    case STMT_CLOSE:
      return 5;
    case STMT_READ:
      return 6;
    case STMT_WRITE:
      return 7;
    case STMT_REWRITE:
      return 8;
    case STMT_DELETE_FILE:
      return 9;
    default:
      return -1;
  }
}

QmkNamedObjDef* GetFscMapFunction() {
  static KelvoProgramRecord<> record;
  KelvoTrace("GetFscMapFunction \n");
  QmkExpr* program = KelvoCurrentProgram("GetFscMapFunction");
  if (!record.Has(program))
    record.Set(program, KelvoAppendToWorkingStorage(program, NewItem("FSC-MAP-FUNCTION", "9", nullptr)));
  return AsDef(record.Get(program));
}

QmkNamedObjDef* GetFscMappingStatus() {
  static KelvoProgramRecord<> record;
  KelvoTrace("GetFscMappingStatus \n");
  QmkExpr* program = KelvoCurrentProgram("GetFscMappingStatus");
  // Returning here keeps the start-up section single: a second pass would insert another
  // FSC-MAP-INIT into the same program.
  if (record.Has(program)) return AsDef(record.Get(program));
  // A division of DECLARATIVES only gets its section list here.
  QmkExpr* sections = KelvoProcedureSections();
  // The level-88 entry is wrapped in a holder of its own to stand in the subordinate list. It must
  // stay the first one, as GetFscMappingExists takes it by position 0.
  QmkExpr* condition = new QmkExprOper(DECL_DD, CreateConditionEntry("FSC-MAPPING-EXISTS", new QmkIntNumConst(1)),
                                       new QmkNullExpr);
  QmkNamedObjDef* status =
      KelvoAppendToWorkingStorage(program, NewItem("FSC-MAPPING-STATUS", "9", CreateDataDeclList(condition)));
  record.Set(program, status);
  QmkExpr* function = GetFscMapFunction();
  // FSC-MAP-FUNCTION has no VALUE clause, so the MOVE must come before the CALL that passes it.
  QmkExpr* init = CreateStmtList(
      CreateMoveIntStmt(0, function),
      CreateCallStatement("FSC-MAP-PATHNAME", nullptr, ShortestNameExpr(function), ShortestNameExpr(status)));
  sections->InsArg(CreateSection(init, "FSC-MAP-INIT", "FSC-MAP-INIT-PARA-1"), 0);
  return status;
}

// Asking for the condition name first may create the status item and insert the start-up section
// as well.
QmkNamedObjDef* GetFscMappingExists() { return AsDef(GetNthSubordinateDef(GetFscMappingStatus(), 0)); }

QmkNamedObjDef* GetFscZrpFileNameFor(QmkExpr* itemDef) {
  static KelvoProgramRecord<QmkExpr*> record;
  KelvoTrace("GetFscZrpFileNameFor \n");
  QmkCheck(itemDef && itemDef->HasImage(), "Error in: GetFscZrpFileNameFor");
  QmkExpr* program = KelvoCurrentProgram("GetFscZrpFileNameFor");
  if (!record.Has(program, itemDef)) {
    // The prefix has 8 characters, so the name has at most 28, within the 30 of a standard COBOL
    // word. The record is keyed by the definition, not by this shortened name, so two items that
    // agree in their first 20 characters still get separate buffers.
    const VString name = VFormat("FSC-ZRP-%s", itemDef->Image().SubStr(0, 20).c_str());
    QmkExpr* holder = NewItem(name, VFormat("X(%d)", kKelvoZrpBufferLength), nullptr);
    record.Set(program, itemDef, KelvoAppendToWorkingStorage(program, holder));
  }
  return AsDef(record.Get(program, itemDef));
}

QmkNamedObjDef* GetFscFileNameLiteralSubstitute(const VString& literalImage) {
  KelvoTrace("GetFscFileNameLiteralSubstitute \n");
  QmkExpr* program = KelvoCurrentProgram("GetFscFileNameLiteralSubstitute");
  // A quoted "PAYROLL.DAT" is 13 characters as written and gives k = 11.
  const int k = static_cast<int>(literalImage.length) - 2;
  QmkExpr* holder = NewItem("FSC-FILE-NAME", VFormat("X(%d)", k), nullptr);
  QmkExpr* entry = holder->Args(DDH_ENTRY);
  entry->SetArg(DD_VALUE, CreateValueClauseStr(literalImage));
  entry->SetArg(DD_LENGTH, new QmkIntNumConst(k));
  // Nothing records this item, so the returned definition is the caller's handle on it.
  return KelvoAppendToWorkingStorage(program, holder);
}

QmkExpr* KelvoFileControlEntryForFile(QmkExpr* fileDef) {
  QmkExpr* fd = QmkFindAncestorWithOper(fileDef, DECL_FD_ENTRY);
  return fd ? GetFileControlEntryForFd(fd) : nullptr;
}

QmkExpr* KelvoAssignNameReference(QmkExpr* fcEntry, int literalToo) {
  QmkExpr* assign = QmkSlot(fcEntry, FC_ASSIGN);
  // A name wins even where a literal stands before it in the clause.
  if (QmkExpr* name = FindDescendant(assign, QmkOperPred(NAMED_OBJ_USE))) return name;
  return literalToo ? FindDescendant(assign, QmkOperPred(STR_CONST)) : nullptr;
}
