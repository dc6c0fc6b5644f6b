// Disk files opened under names built at run time: the ASSIGN clause of a
// disk (or keyboard) file names a buffer FSC-ZRP-... of its own, and before
// every OPEN, DELETE FILE, SORT and MERGE of the file the buffer is filled
// from the item or literal the clause named, mapped by the site's routine and,
// for relative and indexed files, given the data-file suffix.
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_file_mapping.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "qmk/expr_util.h"

namespace {

QmkExpr* Int(int n) { return new QmkIntNumConst(n); }
QmkExpr* Use(QmkExpr* def) { return ShortestNameExpr(def); }
QmkExpr* Spaces() { return new QmkExprOper(FIG_SPACE); }

QmkExpr* Or(QmkExpr* a, QmkExpr* b) {
  QmkExpr* list = new QmkExprOper(LOG_OR);
  list->AddArg(a);
  list->AddArg(b);
  return list;
}

// The statements in front of one statement that uses the file: the buffer is
// filled from the name item, mapped, given the suffix and, under
// call-before-open, passed to the file-name routine (not before a SORT or a
// MERGE, which opens its USING and GIVING files itself).
class FileNameChangeUpdater : public QmkExprUpdater {
public:
  FileNameChangeUpdater(QmkExpr* nameItem, const VString& suffix) : nameItem_(nameItem), suffix_(suffix) {}

  int ApplyTo(QmkExpr* use) override {
    QmkExpr* stmt = FindAncestor(use, QmkOperPred(STMT_OPEN));
    if (!stmt) stmt = FindAncestor(use, QmkOperPred(STMT_DELETE_FILE));
    if (!stmt) stmt = FindAncestor(use, QmkOperPred(STMT_SORT));
    if (!stmt) stmt = FindAncestor(use, QmkOperPred(STMT_MERGE));
    if (!stmt) return 0;
    QmkExpr* buffer = GetFscZrpFileNameFor(nameItem_);
    InsertBefore(stmt, CopyWithoutLeadingSpaces(buffer));
    QmkExpr* function = GetFscMapFunction();
    InsertBefore(stmt, CreateIfStmt(Use(GetFscMappingExists()),
                                    CreateStmtList(CreateMoveIntStmt(1, function),
                                                   CreateCallStatement("FSC-MAP-PATHNAME", nullptr, Use(function),
                                                                       Use(buffer), Use(buffer))),
                                    nullptr));
    if (!suffix_.IsEmpty()) AppendSuffix(stmt, buffer);
    if (KelvoCallBeforeOpen && stmt->Oper() != STMT_SORT && stmt->Oper() != STMT_MERGE) {
      QmkExpr* type = GetFscStatementType();
      InsertBefore(stmt, CreateMoveIntStmt(GetFscStatementTypeCode(stmt), type));
      InsertBefore(stmt, CreateCallStatement("FSC-MAP-FILENAME", nullptr, Use(buffer), Use(type)));
    }
    return 0;
  }

private:
  // IF (N (1:1) = SPACES OR N (2:1) = SPACES) AND N (3:) NOT = SPACES MOVE
  // N (3:) TO Z ELSE MOVE N TO Z END-IF: a name whose first two characters
  // hold a space loses them when a name follows them. A name of one
  // character ("T", the rest blank) is no prefix and keeps its character, so
  // that the names "T" and "U" stay two files. An item of one or two
  // characters has nothing after a prefix (and no third character, which a
  // compiler refuses as a reference): its name is moved as it is.
  QmkExpr* CopyWithoutLeadingSpaces(QmkExpr* buffer) {
    const int length = GetDataItemLength(nameItem_);
    QmkExpr* whole = CreateMoveStmt(Use(nameItem_), Use(buffer));
    if (length <= 2) return whole;
    QmkExpr* prefix = Or(new QmkExprOper(CMP_EQ, CreateRefModInts(nameItem_, 1, 1), Spaces()),
                         new QmkExprOper(CMP_EQ, CreateRefModInts(nameItem_, 2, 1), Spaces()));
    QmkExpr* test = new QmkExprOper(LOG_AND);
    test->AddArg(new QmkExprOper(OP_PARENS, prefix));
    test->AddArg(new QmkExprOper(CMP_NOT_EQ, CreateRefModIntFrom(nameItem_, 3, new QmkNullExpr), Spaces()));
    QmkExpr* rest = CreateRefModIntFrom(nameItem_, 3, new QmkNullExpr);
    return CreateIfStmt(test, CreateStmtList(CreateMoveStmt(rest, Use(buffer))), CreateStmtList(whole));
  }

  // The suffix right after the last non-blank character of the buffer; only
  // where it fits, as a name that fills the buffer leaves no room for it.
  void AppendSuffix(QmkExpr* stmt, QmkExpr* buffer) {
    QmkExpr* offset = GetFscOffset();
    InsertBefore(stmt, CreateComputeStmt(Use(offset), CreateFunctionLength(Use(buffer))));
    QmkExpr* lastText = Or(new QmkExprOper(CMP_EQ, Use(offset), Int(1)),
                           new QmkExprOper(CMP_NOT_EQ, CreateRefModIntLen(buffer, Use(offset), 1), Spaces()));
    InsertBefore(stmt, CreatePerformUntil(lastText, CreateStmtList(CreateSubtractIntStmt(1, offset))));
    InsertBefore(stmt, CreateAddIntStmt(1, offset));
    const int s = static_cast<int>(suffix_.length);
    QmkExpr* move =
        CreateMoveStmt(QmkStrConst::Quoted(suffix_), CreateRefModIntLen(buffer, Use(offset), s));
    InsertBefore(stmt, CreateIfStmt(new QmkExprOper(CMP_LT, Use(offset), Int(kKelvoZrpBufferLength + 2 - s)),
                                    CreateStmtList(move), nullptr));
  }

  QmkExpr* nameItem_;
  VString suffix_;
};

int HasOperBelow(QmkExpr* node, int op) { return FindDescendant(node, QmkOperPred(op)) != nullptr; }

}  // namespace

int ChangeNamesOfRelativeAndIndexedFiles::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_FC_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* device = FindDescendant(node, QmkOperPred(FCX_DEVICE));
  if (!device) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* type = QmkSlot(device, FCX_DEVICE__TYPE);
  const int t = type ? type->Oper() : NULL_NODE;
  if (t != DEV_DISK_FILE && t != DEV_DISK && t != DEV_KEYBOARD) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* refs = QmkSlot(device, FCX_DEVICE__REFS);
  if (!refs || refs->Oper() == NULL_NODE || refs->ArgCount() != 1) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* ref = refs->Args(0);
  // The name comes from a literal or a declared data item. A name that the
  // program does not declare (the reader defines it in the ASSIGN clause
  // itself) gives no item to build the name from: the entry stays as
  // written.
  const bool literal = ref && ref->Oper() == STR_CONST;
  if (!literal && !(ref && ref->Oper() == NAMED_OBJ_USE && GetDefForUse(ref))) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;

  const VString suffix = HasOperBelow(QmkSlot(node, FC_ORGANIZATION), FCX_ORG_RELATIVE) ||
                                 HasOperBelow(QmkSlot(node, FC_ORGANIZATION), FCX_ORG_INDEXED)
                             ? VString(".") + KelvoNxXdSubstitute
                             : VString();
  if (literal) {
    QmkExpr* substitute = Use(GetFscFileNameLiteralSubstitute(ref->Image()));
    ReplaceAndDestroyForever(ref, substitute);
    ref = substitute;
  }
  QmkExpr* file = GetDefForUse(node->Args(FC_FILE_NAME));
  QmkExpr* nameItem = GetDefForUse(ref);
  FileNameChangeUpdater updater(nameItem, suffix);
  IterateUsesWithUpdate(file, updater);
  ReplaceAndDestroyForever(ref, Use(GetFscZrpFileNameFor(nameItem)));
  return QMK_TRANS_NOT_APPLICABLE;
}
