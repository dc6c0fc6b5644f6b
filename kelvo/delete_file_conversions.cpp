// DELETE FILE becomes a call of the library routine "CBL_DELETE_FILE" with
// the file's run-time name, and the file's FILE STATUS item is set from its
// answer. A file that is open is not deleted, as DELETE FILE refuses it: its
// status becomes "41" (file open). The site's idiom that deletes a file once
// as ".NX" and once as ".XD" becomes one deletion of the file under the name
// its OPEN opens.
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_file_mapping.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_open_state.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"

bool KelvoIsNxXdImage(const VString& image) {
  // Both texts have five characters; the two letters in either case.
  if (image.length != kNxXdImageLength) return false;
  const char* t = image.text;
  if (t[0] != '"' || t[1] != '.' || t[4] != '"') return false;
  const int a = ToUpperChar(static_cast<unsigned char>(t[2]));
  const int b = ToUpperChar(static_cast<unsigned char>(t[3]));
  return (a == 'N' && b == 'X') || (a == 'X' && b == 'D');
}

namespace {

QmkExpr* Use(QmkExpr* def) { return ShortestNameExpr(def); }
QmkExpr* Text(const char* text) { return QmkStrConst::Quoted(text); }

// The tail of a deletion sequence: CALL "CBL_DELETE_FILE" USING
// FSC-FILE-TO-DELETE RETURNING FSC-RETURN-CODE and, for a file with a FILE
// STATUS item, IF FSC-RETURN-CODE NOT = 0 MOVE "90" TO S ELSE MOVE "00" TO S
// END-IF.
void AppendDeleteCall(QmkExpr* stmts, QmkExpr* toDelete, QmkExpr* status) {
  QmkExpr* returnCode = GetFscReturnCode();
  stmts->AddArg(CreateCallStatement("CBL_DELETE_FILE", Use(returnCode), Use(toDelete)));
  if (status)
    stmts->AddArg(CreateIfStmt(CreateNotZeroCond(Use(returnCode)),
                               CreateStmtList(CreateMoveStmt(Text("90"), Use(status))),
                               CreateStmtList(CreateMoveStmt(Text("00"), Use(status)))));
}

// MOVE R TO FSC-FILE-TO-DELETE, R a copy of the file's name reference.
QmkExpr* MoveName(QmkExpr* nameRef, QmkExpr* toDelete) {
  return CreateMoveStmt(ResetFromSrcWalker(nameRef->Clone()), Use(toDelete));
}

// The name reference of the ASSIGN clause of the file of a file-name use.
QmkExpr* NameReferenceOfFile(QmkExpr* fileDef, int literalToo) {
  return KelvoAssignNameReference(KelvoFileControlEntryForFile(fileDef), literalToo);
}

// A ".NX" or ".XD" literal.
int IsNxXdLiteral(QmkExpr* node) {
  return node && node->Oper() == STR_CONST && KelvoIsNxXdImage(node->Image());
}

// The statement of a statement list that holds the node.
QmkExpr* StatementHolding(QmkExpr* node) {
  while (node && !(node->Parent() && node->Parent()->Oper() == STMT_LIST)) node = node->Parent();
  return node;
}

int IsDeleteFile(QmkExpr* stmt) { return stmt && stmt->Oper() == STMT_DELETE_FILE; }

void NxXdWarning(QmkExpr* literal) {
  if (KelvoNxXdWarning) KelvoWarning(literal, ".NX or .XD literal is found in unknown context");
}

}  // namespace

int DeleteFileToCall::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STMT_DELETE_FILE) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* files = QmkSlot(node, STMT_DELETE_FILE__DEL_FILE_NAME);
  const int count = files ? files->ArgCount() : 0;
  for (int i = 0; i < count; i++) {
    QmkExpr* use = files->Args(i);
    if (use && use->Oper() == NAMED_OBJ_USE && !GetDefForUse(use)) return QMK_TRANS_NOT_APPLICABLE;
  }
  // A file whose ASSIGN clause holds neither a declared data item nor a
  // literal (ASSIGN TO DISK, or a name the program does not declare) has no
  // run-time name to pass: the statement stays as written.
  int named = 1;
  for (int i = 0; i < count; i++) {
    QmkExpr* use = files->Args(i);
    if (!use || use->Oper() != NAMED_OBJ_USE || NameReferenceOfFile(GetDefForUse(use), 1)) continue;
    KelvoWarning(use, VFormat("DELETE FILE is not converted: the ASSIGN clause of file '%s' names no declared "
                              "data item and no literal",
                              GetDefForUse(use)->Image().c_str()));
    named = 0;
  }
  if (!named) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  QmkExpr* stmts = CreateStmtList();
  for (int i = 0; i < count; i++) {
    QmkExpr* use = files->Args(i);
    if (!use || use->Oper() != NAMED_OBJ_USE) continue;
    QmkExpr* file = GetDefForUse(use);
    QmkExpr* nameRef = NameReferenceOfFile(file, 1);
    QmkExpr* toDelete = GetFscFileToDelete();
    QmkExpr* status = GetFileStatusDefForFile(file);
    // Whether the file is open is asked before anything is made, as its
    // flag code goes to the file's OPEN and CLOSE statements.
    const char* why = nullptr;
    QmkExpr* flag = KelvoOpenFlagFor(file, &why);
    if (why)
      KelvoWarning(use, VFormat("DELETE FILE deletes file '%s' also while it is open: %s", file->Image().c_str(), why));
    QmkExpr* deletion = CreateStmtList(MoveName(nameRef, toDelete));
    deletion->AddArg(CreateMoveIntStmt(0, GetFscExceptionStatus()));
    MergeListToList(deletion, CreateTrimmedLengthComputation(toDelete, HexLiteralString("00"), 1));
    AppendDeleteCall(deletion, toDelete, status);
    if (!flag) {
      MergeListToList(stmts, deletion);
      continue;
    }
    // IF flag = 0 deletion [ELSE MOVE "41" TO S] END-IF.
    QmkExpr* refused = status ? CreateStmtList(CreateMoveStmt(Text("41"), Use(status))) : nullptr;
    stmts->AddArg(CreateIfStmt(new QmkExprOper(CMP_EQ, Use(flag), new QmkIntNumConst(0)), deletion, refused));
  }
  ReplaceWithListAndDestroyForever(node, stmts);
  return 0;
}

int ZrpDeleteNXXDToCall::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  // The second literals of the idioms converted so far: each stays where it
  // is and starts no idiom of its own.
  static KelvoProgramRecord<QmkExpr*, int> kept;
  if (!IsNxXdLiteral(node)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* program = KelvoCurrentProgram("ZrpDeleteNXXDToCall");
  if (kept.Has(program, node)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* s1 = StatementHolding(node);
  QmkExpr* s2 = s1 ? NextStatement(s1) : nullptr;
  QmkExpr* s3 = IsDeleteFile(s2) ? NextStatement(s2) : nullptr;
  QmkExpr* second = s3 ? FindDescendant(s3, QmkFnPred(IsLiteral)) : nullptr;
  QmkExpr* s4 = IsNxXdLiteral(second) ? NextStatement(s3) : nullptr;
  // The first statement moves the literal to the suffix field alone.
  QmkExpr* dests = s1 && s1->Oper() == STMT_MOVE && QmkFilledSlot(s1, MOVE_SOURCE) == node
                       ? QmkFilledSlot(s1, MOVE_DESTS)
                       : nullptr;
  if (!IsDeleteFile(s4) || !dests || dests->ArgCount() != 1) {
    NxXdWarning(node);
    return QMK_TRANS_NOT_APPLICABLE;
  }
  QmkExpr* suffixUse = FindDescendant(dests, QmkOperPred(NAMED_OBJ_USE));
  QmkExpr* fileUse = FindDescendant(QmkSlot(s2, STMT_DELETE_FILE__DEL_FILE_NAME), QmkOperPred(NAMED_OBJ_USE));
  QmkExpr* file = fileUse ? GetDefForUse(fileUse) : nullptr;
  QmkExpr* nameRef = file ? NameReferenceOfFile(file, 0) : nullptr;
  QmkExpr* suffixItem = suffixUse ? GetDefForUse(suffixUse) : nullptr;
  QmkExpr* nameItem = nameRef ? GetDefForUse(nameRef) : nullptr;
  if (!suffixItem || !nameItem) return QMK_TRANS_NOT_APPLICABLE;
  // The suffix field lies in the file's name item.
  const int p = GetDataItemGlobalOffset(suffixItem) - GetDataItemGlobalOffset(nameItem) + 1;
  if (p < 1 || p + GetDataItemLength(suffixItem) - 1 > GetDataItemLength(nameItem)) {
    NxXdWarning(node);
    return QMK_TRANS_NOT_APPLICABLE;
  }
  WillTransform(0);
  kept.Set(program, second, 1);
  if (!apply) return 0;
  // The two parts are one file in the converted program, opened under the
  // name that the name item gives with its suffix field blank, as at OPEN:
  // the field is blanked for one DELETE FILE, which the file-name mapping
  // and DeleteFileToCall convert as any other, and the second MOVE leaves
  // the field as the program left it.
  ReplaceAndDestroyForever(node, new QmkExprOper(FIG_SPACE));
  KelvoDeleteStatement(s4);
  return 0;
}
