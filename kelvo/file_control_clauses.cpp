// The file-control entries, file devices and declaratives of an ICobol
// program adjusted to Fujitsu COBOL: OPTIONAL and LOCK MODE by default, no
// DISK word before a file name, no SUPPRESS WHEN, alternate keys split with
// OCCURS and the declaratives of sort-merge files commented out, and the
// warnings where nothing is converted.
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_open_state.h"
#include "qmk/expr_util.h"

namespace {

// The organisation named by the entry's ORGANIZATION clause; NULL_NODE when
// it has none.
int Organization(QmkExpr* fcEntry) {
  QmkExpr* clause = QmkSlot(fcEntry, FC_ORGANIZATION);
  if (!clause || clause->Oper() == NULL_NODE) return NULL_NODE;
  QmkExpr* type = QmkSlot(clause, FCX_ORGANIZATION__TYPE);
  return type ? type->Oper() : NULL_NODE;
}

// The device phrase that holds the device type, with its list of names; none
// when the node is not such a device type.
QmkExpr* NamesAfterDevice(QmkExpr* deviceType) {
  QmkExpr* device = deviceType->Parent();
  if (!device || device->Oper() != FCX_DEVICE) return nullptr;
  QmkExpr* refs = QmkSlot(device, FCX_DEVICE__REFS);
  return refs && refs->Oper() != NULL_NODE ? refs : nullptr;
}

int HasOperBelow(QmkExpr* node, int op) { return FindDescendant(node, QmkOperPred(op)) != nullptr; }

// For each use of a record of the file: a warning when it stands in a WRITE
// with ADVANCING.
class AdvancingWriteFinder : public QmkExprUpdater {
public:
  explicit AdvancingWriteFinder(QmkExpr* fcEntry) : fcEntry_(fcEntry) {}
  int ApplyTo(QmkExpr* use) override {
    QmkExpr* write = FindAncestor(use, QmkOperPred(STMT_WRITE));
    if (write && HasOperBelow(write, IOCX_ADVANCING))
      KelvoWarning(fcEntry_, "WRITE with ADVANCING clause causes Fujitsu COBOL to make the file a print file.");
    return 0;
  }

private:
  QmkExpr* fcEntry_;
};

class RecordUseVisitor : public QmkExprUpdater {
public:
  explicit RecordUseVisitor(QmkExpr* fcEntry) : fcEntry_(fcEntry) {}
  int ApplyTo(QmkExpr* record) override {
    // An unnamed record (FILLER) has no uses.
    if (record->Oper() != NAMED_OBJ_DEF) return 0;
    AdvancingWriteFinder finder(fcEntry_);
    IterateUsesWithUpdate(record, finder);
    return 0;
  }

private:
  QmkExpr* fcEntry_;
};

// Collects, once each and in the order met, the statements that hold the
// nodes it is given; when it goes, it comments out each of them that does
// not lie inside another one.
class StatementCollector : public QmkExprUpdater {
public:
  int ApplyTo(QmkExpr* node) override {
    QmkExpr* stmt = node;
    while (stmt && !(stmt->Parent() && stmt->Parent()->Oper() == STMT_LIST)) stmt = stmt->Parent();
    if (stmt) statements_.Register(stmt);
    return 0;
  }
  ~StatementCollector() override {
    Bag<QmkExpr*, kBagProgramSized> outer;
    for (int i = 0; i < statements_.count; i++) {
      bool inside = false;
      for (QmkExpr* up = statements_[i]->Parent(); up && !inside; up = up->Parent())
        inside = statements_.Contains(up);
      if (!inside) outer.Register(statements_[i]);
    }
    for (int i = 0; i < outer.count; i++) CommentOut(outer[i]);
  }

private:
  // A statement list inside another statement (an IF branch, the body of a
  // PERFORM) that is left with comment lines only gets CONTINUE, so that the
  // statement around it stays complete.
  static void CommentOut(QmkExpr* stmt) {
    QmkExpr* list = stmt->Parent();
    const int at = list->FindArg(stmt);
    CommentOutAsText(stmt);
    if (!list->Parent() || list->Parent()->Oper() == SENTENCE) return;
    for (int i = 0; i < list->ArgCount(); i++)
      if (list->Args(i) && list->Args(i)->Oper() != DECL_NO_OP) return;
    InsertAfter(list->Args(at), new QmkExprOper(STMT_CONTINUE));
  }


private:
  Bag<QmkExpr*, kBagProgramSized> statements_;
};

}  // namespace

int WarnAboutAdvancingClauseUsedWithSequentialFile::Transform(QmkExpr* node, int, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_FC_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  const int organization = Organization(node);
  if (organization != NULL_NODE && organization != FCX_ORG_SEQUENTIAL) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* assign = QmkSlot(node, FC_ASSIGN);
  if (HasOperBelow(assign, DEV_DISPLAY) || HasOperBelow(assign, DEV_PRINTER)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* file = GetDefForUse(node->Args(FC_FILE_NAME));
  // In a program with syntax errors the name may have found another kind of
  // definition (a paragraph of the same name): only a file's records are read.
  if (!file || !FindAncestor(file, QmkOperPred(DECL_FD))) return QMK_TRANS_NOT_APPLICABLE;
  RecordUseVisitor visitor(node);
  IterateSubordinateDataItemsWithUpdate(file, visitor);
  return QMK_TRANS_NOT_APPLICABLE;
}

int RemoveAssignToDiskPath::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DEV_DISK) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* names = NamesAfterDevice(node);
  if (!names || names->ArgCount() < 1) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  ReplaceAndDestroyForever(node, new QmkExprOper(DEV_DISK_FILE));
  return 0;
}

int WarnOnAssignToPrinterLiteral::Transform(QmkExpr* node, int, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DEV_PRINTER) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* names = NamesAfterDevice(node);
  if (names && names->ArgCount() == 1 && IsLiteral(names->Args(0)))
    KelvoWarning(node, "'ASSIGN TO PRINTER literal' feature is obsolete");
  return QMK_TRANS_NOT_APPLICABLE;
}

int CommentOutAlternateKeyOccurs::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != FCX_ALTERNATE_RECORD_KEY) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* split = FindDescendant(node, QmkOperPred(FCX_SPLIT_REC_KEY));
  if (!split || !HasOperBelow(split, SPLIT_KEY_OCCURS)) return QMK_TRANS_NOT_APPLICABLE;
  KelvoWarning(node, "OCCURS clause used in alternate key definition");
  WillTransform(0);
  if (!apply) return 0;
  {
    StatementCollector collector;
    QmkExpr* key = QmkSlot(split, FCX_SPLIT_REC_KEY__DEFINED);
    if (key && key->Oper() == NAMED_OBJ_DEF) IterateUsesWithUpdate(key, collector);
  }
  CommentOutAsText(node);
  return 0;
}

int RemoveAlternateKeySuppress::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != FCX_ALTKEY_SUPPRESS_WHEN) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  DelAndDestroy(node);
  return 0;
}

int MakeLockModeAutomaticByDefault::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_FC_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  const int organization = Organization(node);
  if (organization != FCX_ORG_RELATIVE && organization != FCX_ORG_INDEXED) return QMK_TRANS_NOT_APPLICABLE;
  if (QmkSlotFilled(node, FC_LOCK_MODE)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // LOCK MODE IS MANUAL WITH LOCK ON MULTIPLE RECORDS.
  node->SetArg(FC_LOCK_MODE,
               new QmkExprOper(FCX_LOCK_MODE_IS, new QmkExprOper(FCX_LOCK_MODE_WITH, new QmkExprOper(FCX_MANUAL),
                                                                 new QmkExprOper(FCX_LOCK_ON_MULT_RECS))));
  return 0;
}

int MakeAllFilesOptionalByDefault::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_FC_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* file = GetDefForUse(node->Args(FC_FILE_NAME));
  // The organisation alone decides, also for a file whose FD has a REPORTS
  // ARE clause.
  const int organization = Organization(node);
  if (organization != NULL_NODE && organization != FCX_ORG_SEQUENTIAL && organization != FCX_ORG_RELATIVE &&
      organization != FCX_ORG_INDEXED)
    return QMK_TRANS_NOT_APPLICABLE;
  if (QmkSlotFilled(node, FC_OPTIONAL)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  node->SetArg(FC_OPTIONAL, new QmkExprOper(FCX_OPTIONAL));
  KelvoRecordMadeOptional(file);
  // The entry's own words come from its template, so that OPTIONAL stands
  // apart from SELECT also where the entry is copied from the source; its
  // clauses are still copied as written.
  node->SetOriginState(0);
  return 0;
}

int CommentOutSortMergeDeclaratives::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != SECTION_PROC) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* use = FindDescendant(node, QmkOperPred(STMT_USE_AFTER));
  QmkExpr* fileUse = use ? FindDescendant(use, QmkFnPred(IsFileNameUse)) : nullptr;
  QmkExpr* file = fileUse ? GetDefForUse(fileUse) : nullptr;
  QmkExpr* fd = file ? file->Parent() : nullptr;
  if (!fd || fd->Oper() != DECL_FD_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* level = QmkSlot(fd, FD_LEVEL);
  if (!level || level->Oper() != SDX_LEVEL) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  CommentOutAsText(node);
  return 0;
}
