// Files assigned to the display, the printer or the keyboard become disk
// files. A KEYBOARD file becomes a LINE SEQUENTIAL file whose READs report an
// over-long line in its FILE STATUS item. A DISPLAY or PRINTER file is split
// into one file per record length (<file>-<length>): a record-length variable
// chooses among them in EVALUATEs that replace its OPEN, CLOSE and WRITE
// statements, and every record is written through an extended record whose
// control bytes stand for the ADVANCING phrase. A PRINTER file that names a
// data item is handed to the spooler after each CLOSE.
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_device_files.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_open_state.h"
#include "kelvo/kelvo_procedures.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/refused_text.h"
#include "qmk/symtab.h"

// ---------------------------------------------------------------------------
// Walks over uses

namespace {
// The walks under way, the innermost first.
KelvoUseWalk* g_walks = nullptr;
}  // namespace

bool KelvoLiesIn(QmkExpr* node, QmkExpr* subtree) {
  for (QmkExpr* n = node; n; n = n->Parent())
    if (n == subtree) return true;
  return false;
}

KelvoUseWalk::KelvoUseWalk(QmkExpr* def) : next_(nullptr), outer_(g_walks) {
  QmkCheck(def && def->Oper() == NAMED_OBJ_DEF, "Error in: ForAllUses");
  next_ = def->Links().First();
  g_walks = this;
}

KelvoUseWalk::~KelvoUseWalk() { g_walks = outer_; }

QmkExpr* KelvoUseWalk::Next() {
  if (!next_) return nullptr;
  QmkExpr* use = next_->node;
  next_ = next_->next;
  return use;
}

void KelvoSkipUsesInside(QmkExpr* subtree) {
  for (KelvoUseWalk* w = g_walks; w; w = w->outer_)
    while (w->next_ && KelvoLiesIn(w->next_->node, subtree)) w->next_ = w->next_->next;
}

void KelvoMoveCommentLines(QmkExpr* from, QmkExpr* to) {
  QmkTokenList& comments = from->HeadTokens();
  while (comments.First() && comments.First()->kind == CM_COMMENT) to->HeadTokens().Append(comments.PopFront());
}

namespace {

// Deletes a statement that may hold uses still ahead of a walk.
void DeleteStatement(QmkExpr* stmt) {
  KelvoSkipUsesInside(stmt);
  DelAndDestroy(stmt);
}

const int kMaxRecords = 100;

// The control bytes an extended record carries after the data.
const int kControlBytes = 2;

// Deletes the comment lines of a subtree.
void DropComments(QmkExpr* node) {
  QmkTokenList dropped;
  QmkGatherCommentsWalker(node, dropped);
}

// The clauses of the FD of a split file that hold for each per-length file:
// its record clause becomes RECORD CONTAINS <length of the extended record>
// CHARACTERS; DATA RECORDS goes, as the records move to WORKING-STORAGE (a
// file with LINAGE is not split).
void CopyFdClauses(QmkExpr* from, QmkExpr* to, int length) {
  for (int slot : {FD_REC_MODE, FD_CODE_SET, FD_EXTERNAL, FD_GLOBAL, FD_BLOCK_SIZE, FD_LABEL_RECORDS, FD_VALUE_OF})
    if (QmkSlotFilled(from, slot)) to->SetArg(slot, ResetFromSrcWalker(from->Args(slot)->Clone()));
  if (QmkSlotFilled(from, FD_RECORD_SIZE))
    to->SetArg(FD_RECORD_SIZE,
               new QmkExprOper(FDX_RECORD_CONTAINS,
                               new QmkExprOper(EX_INT_CONST_RANGE, new QmkIntNumConst(length + kControlBytes),
                                               new QmkNullExpr),
                               new QmkNullExpr));
}

// The record descriptions of a DISPLAY or PRINTER file that the conversion
// takes: named level-01 entries that the conversion did not make.
bool IsConvertedRecord(QmkExpr* r) {
  if (!r || r->Oper() != NAMED_OBJ_DEF) return false;
  QmkExpr* entry = r->Parent();
  return entry && entry->Oper() == DECL_DD_ENTRY && !IsCreateByKELVO(entry);
}

// The records of a DISPLAY or PRINTER file: how many the conversion takes,
// and whether a WRITE of one has an END-OF-PAGE phrase.
class RecordCounter : public QmkExprUpdater {
public:
  int count = 0;
  bool endOfPage = false;
  int ApplyTo(QmkExpr* r) override {
    if (IsConvertedRecord(r)) count++;
    if (r && r->Oper() == NAMED_OBJ_DEF)
      for (const QmkLinkList::Cell* c = r->Links().First(); c && !endOfPage; c = c->next)
        endOfPage = WrittenAtEndOfPage(c->node);
    return 0;
  }

private:
  static bool WrittenAtEndOfPage(QmkExpr* use) {
    QmkExpr* write = use ? use->Parent() : nullptr;
    if (!write || write->Oper() != STMT_WRITE || QmkSlot(write, WRITE_RECORD_NAME) != use) return false;
    for (int slot : {WRITE_ON_EXCEPTION, WRITE_NOT_ON_EXCEPTION}) {
      QmkExpr* phrase = QmkSlot(write, slot);
      if (phrase && (phrase->Oper() == EX_ON_AT_EOP || phrase->Oper() == EX_NOT_ON_AT_EOP)) return true;
    }
    return false;
  }
};

// Why the references to a DISPLAY or PRINTER file and to the items of its
// records could not stay valid once its records move to WORKING-STORAGE and
// its FD goes; empty when they all can. A reference drops the file's name
// where it qualifies an item (QmkDropStaleQualifiers), which is sound only
// where the item's own groups tell it apart from the other items of its name,
// and never in a construct left as written, which keeps its words (nor may
// such a construct write a record, which no longer is one). An item of a
// record that the conversion does not take (one without a name) goes with
// the FD. A contained program would name the file's records, and the items
// that the conversion makes for the file, in the storage of the program
// around it, which it cannot reach.
class RecordReferences {
public:
  RecordReferences(QmkExpr* fd, QmkExpr* fileDef)
      : file_(fileDef->Link().node), program_(FindAncestor(fd, QmkOperPred(COBOL_PROGRAM))) {
    if (!Judge(fileDef)) return;
    QmkExpr* list = QmkSlot(fd, FDH_ARGS);
    for (int i = 0; list && i < list->ArgCount() && reason_.IsEmpty(); i++) {
      holder_ = list->Args(i);
      if (!holder_ || holder_->Oper() != DECL_DD) continue;
      kept_ = IsConvertedRecord(QmkDefForDecl(holder_));
      WalkTheTree(holder_, this, [](QmkExpr* n, void* self) {
        return static_cast<RecordReferences*>(self)->Judge(n) ? int(QMK_WALK_CONTINUE) : int(QMK_WALK_STOP);
      });
    }
  }
  const VString& Reason() const { return reason_; }

private:
  // False, with the reason, at a definition whose references cannot all be
  // kept.
  bool Judge(QmkExpr* def) {
    if (def->Oper() != NAMED_OBJ_DEF) return true;
    bool named = false;
    bool written = false;  // by a WRITE left as written
    for (const QmkLinkList::Cell* c = def->Links().First(); c; c = c->next) {
      QmkExpr* use = c->node;
      // The object of a REDEFINES is the entry before it, unqualified; a
      // reference from inside a record that goes goes with it.
      if (!use || (use->Parent() && use->Parent()->Oper() == DX_REDEFINES) || (!kept_ && KelvoLiesIn(use, holder_)))
        continue;
      named = true;
      if (FindAncestor(use, QmkOperPred(COBOL_PROGRAM)) != program_) {
        reason_ = "is named in a contained program";
        return false;
      }
      if (holder_ && kept_ && QmkRefusedConstructAt(use)) {
        if (NamesFile(use)) {
          reason_ = "is named in a statement that holds text that was not read";
          return false;
        }
        written = written || Written(use);
      }
    }
    // Refused text may write a record (its name is among the refused words,
    // which no link binds): a statement left as written would write what no
    // longer is one.
    if (holder_ && kept_ && def == QmkDefForDecl(holder_) &&
        (written || KelvoProcedureRefusesWord(program_, def->Image())))
      reason_ = VFormat("has record '%s', which a statement that holds text that was not read names",
                        def->Image().c_str());
    else if (!named || !holder_)
      return true;
    else if (!kept_)
      reason_ = VFormat("has item '%s', which the program names, in a record description without a name",
                        def->Image().c_str());
    else if (!QmkUniqueWithin(def, holder_))
      reason_ = VFormat("has item '%s', which only the file's name tells apart from another item of that name",
                        def->Image().c_str());
    return reason_.IsEmpty();
  }

  // Whether the reference is qualified by the file's name.
  bool NamesFile(QmkExpr* use) const {
    QmkExpr* names = QmkSlot(use, NAMED_OBJ_USE__NAMES);
    for (int q = 1; names && q < names->ArgCount(); q++)
      if (names->Args(q) && names->Args(q)->HasLink() && names->Args(q)->Link().node == file_) return true;
    return false;
  }

  // Whether the reference is the record that a WRITE writes.
  static bool Written(QmkExpr* use) {
    QmkExpr* write = use->Parent();
    return write && write->Oper() == STMT_WRITE && QmkSlot(write, WRITE_RECORD_NAME) == use;
  }

  QmkExpr* file_;              // the element of the file's name
  QmkExpr* program_;           // the program of the FD
  QmkExpr* holder_ = nullptr;  // the record description judged; none for the file itself
  bool kept_ = false;          // whether the conversion takes that record
  VString reason_;
};

// ---------------------------------------------------------------------------
// PRINTER files: the spool call after CLOSE

class AddSpoolCallAfterCloseForPrinterFiles : public QmkExprUpdater {
public:
  explicit AddSpoolCallAfterCloseForPrinterFiles(QmkExpr* dataName) : dataName_(dataName) {}
  int ApplyTo(QmkExpr* use) override {
    QmkExpr* close = FindAncestor(use, QmkOperPred(STMT_CLOSE));
    if (!close) return 0;
    // The queue item first: the items stand at the end of WORKING-STORAGE in
    // the order in which they are made.
    QmkExpr* queue = GetPrinterQueueName();
    QmkExpr* fileName = GetFscPrintFileName();
    QmkExpr* source = dataName_->Link().node ? ShortestNameExpr(dataName_->Link().node)
                                             : ResetFromSrcWalker(dataName_->Clone());
    InsertAfter(close, CreateCallStatement("FSC-SPOOL-FILE", nullptr, ShortestNameExpr(fileName),
                                           ShortestNameExpr(queue)));
    InsertAfter(close, CreateMoveStmt(source, ShortestNameExpr(fileName)));
    return 0;
  }

private:
  QmkExpr* dataName_;  // the use of the data name written after PRINTER
};

// ---------------------------------------------------------------------------
// KEYBOARD files: the length check after READ

class AddRecordLengthCheckAfterReadForKeyboardFiles : public QmkExprUpdater {
public:
  AddRecordLengthCheckAfterReadForKeyboardFiles(QmkExpr* file, QmkExpr* status) : file_(file), status_(status) {}
  int ApplyTo(QmkExpr* use) override {
    if (!status_) return 0;
    QmkExpr* read = FindAncestor(use, QmkOperPred(STMT_READ));
    if (!read) return 0;
    int longest = 0;
    QmkExpr* bytes = MakeFileRecordVarying(file_, longest);
    if (!bytes) return 0;  // no FD: no record length to check
    // The error declarative of the READ's program (a contained program may
    // read a GLOBAL file), which its statements can perform.
    KelvoConvertingAt at(read);
    QmkExpr* declarative = FindInProgram(file_);
    if (const VString left = declarative ? VString() : KelvoGlobalDeclarativeLeftOut(file_, "READ"); !left.IsEmpty())
      KelvoWarning(read, left);
    QmkExpr* stmts = CreateStmtList(CreateMoveStmt(QmkStrConst::Quoted("34"), ShortestNameExpr(status_)),
                                    CreatePerformProc(declarative));
    InsertAfter(read, CreateIfStmt(new QmkExprOper(CMP_GT, ShortestNameExpr(bytes), new QmkIntNumConst(longest)),
                                   stmts, nullptr));
    return 0;
  }

private:
  QmkExpr* file_;
  QmkExpr* status_;
};

void ConvertKeyboardFile(QmkExpr* select, QmkExpr* fileDef) {
  AddRecordLengthCheckAfterReadForKeyboardFiles check(fileDef, GetFileStatusDefForFile(fileDef));
  IterateUsesWithUpdate(fileDef, check);
  select->SetArg(FC_ORGANIZATION, new QmkExprOper(FCX_ORGANIZATION, new QmkExprOper(FCX_ORG_LINE_SEQUENTIAL)));
}

// ---------------------------------------------------------------------------
// DISPLAY and PRINTER files: one file per record length

// A use of a condition name defined under the record-length variable.
class RecordLengthConditionNamePred : public QmkExprPred {
public:
  explicit RecordLengthConditionNamePred(QmkExpr* variable) {
    QmkExpr* entry = variable ? variable->Parent() : nullptr;
    holder_ = entry && entry->Oper() == DECL_DD_ENTRY ? entry->Parent() : nullptr;
  }
  int operator()(QmkExpr* node) const override {
    if (!holder_ || !node || node->Oper() != NAMED_OBJ_USE) return 0;
    QmkExpr* def = node->Link().node;
    QmkExpr* entry = def ? def->Parent() : nullptr;
    return entry && entry->Oper() == DECL_COND_ENTRY && FindAncestor(def, SameNodePred(holder_));
  }

private:
  // True for one node.
  class SameNodePred : public QmkExprPred {
  public:
    explicit SameNodePred(QmkExpr* node) : node_(node) {}
    int operator()(QmkExpr* node) const override { return node == node_; }

  private:
    QmkExpr* node_;
  };
  QmkExpr* holder_;
};

// Keeps the largest length of the records the conversion takes, and
// whether one of them has the length looked for.
class RecordLengths : public QmkExprUpdater {
public:
  explicit RecordLengths(int wanted) : wanted_(wanted) {}
  int longest = 0;
  bool found = false;
  int ApplyTo(QmkExpr* r) override {
    if (!IsConvertedRecord(r)) return 0;
    const int length = GetDataItemLength(r);
    if (length > longest) longest = length;
    if (length == wanted_) found = true;
    return 0;
  }

private:
  int wanted_;
};

// Collects the records of one DISPLAY or PRINTER file, making the per-length
// files as their lengths appear, and converts the file. A file whose program
// has no record-length variable is not split: nothing would choose among its
// files at run time. It becomes one file of the longest record's length,
// through whose one record every record is written, padded with blanks.
class ProcessFileRecordForDisplayOrPrinterFiles : public QmkExprUpdater {
public:
  ProcessFileRecordForDisplayOrPrinterFiles(QmkExpr* fileUse, QmkExpr* fileDef, int oneLength)
      : fileUse_(fileUse), file_(fileDef), oneLength_(oneLength) {}

  int ApplyTo(QmkExpr* r) override {
    if (!IsConvertedRecord(r)) return 0;
    QmkCheck(count_ < kMaxRecords, "Error in: ProcessFileRecordForDisplayOrPrinterFiles");
    records_[count_++] = r;
    MoveRecordToFD(r, GetFileDefForRecordLength(oneLength_ ? oneLength_ : GetDataItemLength(r)));
    return 0;
  }

  // The conversion of the file's statements once the records are collected.
  void Process() {
    KelvoTrace("~ProcessFileRecordForDisplayOrPrinterFiles -- begin 0\n");
    if (count_ == 0) return;
    KelvoTrace("~ProcessFileRecordForDisplayOrPrinterFiles -- begin 1\n");
    for (int i = 0; i < FileCount(); i++) KelvoShareOpenFlag(file_, FileAt(i));
    ConvertFileStatements();
    SortRecords();
    ConvertWriteStatements();
    AddExtendedRecords();
    // The records now lie outside the file's FD: the references that named
    // the file as the qualifier of an item of theirs no longer do.
    for (int i = 0; i < count_; i++) QmkDropStaleQualifiers(FindAncestor(records_[i], QmkOperPred(DECL_DD)));
    KelvoTrace("~ProcessFileRecordForDisplayOrPrinterFiles -- end \n");
  }

private:
  QmkExpr* GetFileDefForRecordLength(int length) {
    KelvoTrace("GetFileDefForRecordLength -- begin \n");
    if (lengths_.Has(length)) return lengths_.Get(length);
    QmkExpr* select = FindAncestor(fileUse_, QmkOperPred(DECL_FC_ENTRY));
    QmkExpr* fd = FindAncestor(file_, QmkOperPred(DECL_FD));
    QmkExpr* entry = fd->Args(FDH_ENTRY);
    // Each comment of the old entries appears once, in front of the first
    // entry that replaces it: the first SELECT clone keeps the copies, the
    // first FD takes the comments of the old FD entry (its records keep
    // theirs).
    const bool first = FileCount() == 0;
    QmkExpr* clone = ResetFromSrcWalker(select->Clone());
    if (first) DropComments(select);
    QmkExpr* newFd = CreateFdEntry(VFormat("%s-%d", file_->Image().c_str(), length));
    if (first) QmkGatherCommentsWalker(entry, newFd->HeadTokens());
    CopyFdClauses(entry, newFd->Args(FDH_ENTRY), length);
    InsertBefore(select, clone);
    InsertBefore(fd, newFd);
    QmkExpr* def = newFd->Args(FDH_ENTRY)->Args(FD_FILE_NAME);
    ReplaceAndDestroyForever(clone->Args(FC_FILE_NAME), ShortestNameExpr(def));
    lengths_.Set(length, def);
    KelvoTrace("GetFileDefForRecordLength -- end 2 \n");
    return def;
  }

  void MoveRecordToFD(QmkExpr* r, QmkExpr* fileDef) {
    KelvoTrace("MoveRecordToFD -- begin \n");
    QmkExpr* fd = FindAncestor(fileDef, QmkOperPred(DECL_FD));
    QmkCheck(fd != nullptr, "MoveRecordToFD");
    QmkExpr* list = GetOrCreateArg(fd, FDH_ARGS, DECL_DD_LIST);
    QmkExpr* holder = r->Parent()->Parent();
    if (holder->Parent() != list) list->AddArg(ResetFromSrcWalker(holder->DelThis()));
    KelvoTrace("MoveRecordToFD -- end \n");
  }

  // The per-length file definitions in the order of their lengths' first
  // appearance, each as a new use.
  int FileCount() const { return lengths_.keys.count; }
  int LengthAt(int i) const { return lengths_.keys[i]; }
  QmkExpr* FileAt(int i) const { return lengths_.values[i]; }

  // EVALUATE v with one WHEN per entry of the length map (or per record): a
  // copy of the statement whose first use of the definition names the
  // entry's file (record) instead, followed by a copy of the statement's
  // flag code when it is given.
  QmkExpr* Split(QmkExpr* stmt, QmkExpr* def, bool perRecord, QmkExpr* flagCode = nullptr) {
    QmkExpr* evaluate = CreateEvaluateStmt(ShortestNameExpr(GetFileRecordLengthFor(file_)));
    KelvoMoveCommentLines(stmt, evaluate);
    QmkExpr* whens = evaluate->Args(EVAL_WHEN_BLOCKS);
    const int n = perRecord ? count_ : FileCount();
    for (int i = 0; i < n; i++) {
      QmkExpr* copy = ResetFromSrcWalker(stmt->Clone());
      QmkExpr* target = perRecord ? records_[i] : FileAt(i);
      QmkExpr* use = perRecord ? QmkSlot(copy, WRITE_RECORD_NAME) : FindDescendant(copy, QmkUseOfDefPred(def));
      ReplaceAndDestroyForever(use, ShortestNameExpr(target));
      // Under the WHEN of a longer record the WRITE writes the record the
      // program wrote, padded with blanks (the longer record shares its
      // storage and holds an earlier record's bytes past it).
      if (perRecord && GetDataItemLength(records_[i]) > GetDataItemLength(def)) written_.Set(copy, def);
      QmkExpr* stmts = CreateStmtList(copy);
      if (flagCode) stmts->AddArg(ResetFromSrcWalker(flagCode->Clone()));
      whens->AddArg(CreateEvaluateWhenInt(perRecord ? GetDataItemLength(records_[i]) : LengthAt(i), stmts));
    }
    return evaluate;
  }

  void ConvertFileStatements() {
    KelvoUseWalk walk(file_);
    QmkExpr* select = FindAncestor(fileUse_, QmkOperPred(DECL_FC_ENTRY));
    QmkExpr* fd = FindAncestor(file_, QmkOperPred(DECL_FD));
    while (QmkExpr* use = walk.Next()) {
      QmkExpr* stmt = nullptr;
      for (int op : {STMT_OPEN, STMT_CLOSE, STMT_USE_AFTER, STMT_READ})
        if (!stmt) stmt = FindAncestor(use, QmkOperPred(op));
      if (!stmt) {
        // The SELECT entry and the FD go; anything else that names the file
        // stays as it is written, no longer bound to a file.
        if (!KelvoLiesIn(use, select) && !KelvoLiesIn(use, fd))
          KelvoWarning(use, VFormat("Statement names DISPLAY or PRINTER file '%s', which is split into one file per "
                                    "record length; it is left as it is",
                                    file_->Image().c_str()));
        continue;
      }
      switch (stmt->Oper()) {
        case STMT_READ:
          KelvoWarning(stmt, "READ statement is used for DISPLAY or PRINTER file");
          break;
        case STMT_USE_AFTER:
          for (int i = 0; i < FileCount(); i++) InsertBefore(use, ShortestNameExpr(FileAt(i)));
          DelAndDestroy(use);
          break;
        default:
          if (oneLength_) {
            ReplaceAndDestroyForever(use, ShortestNameExpr(FileAt(0)));
            break;
          }
          // The flag code that keeps whether the file is open follows each
          // per-length file's OPEN or CLOSE, where it reads that file's
          // status.
          {
            QmkExpr* flagCode = KelvoFollowingOpenFlagCode(stmt);
            InsertBefore(stmt, Split(stmt, file_, false, flagCode));
            if (flagCode) DelAndDestroy(flagCode);
          }
          DeleteStatement(stmt);
          break;
      }
    }
  }

  // Longest first; records of equal length keep their order.
  void SortRecords() {
    KelvoTrace("SortRecords -- begin \n");
    for (int pass = count_ - 1; pass > 0; pass--)
      for (int i = 0; i < pass; i++)
        if (GetDataItemLength(records_[i]) < GetDataItemLength(records_[i + 1])) {
          QmkExpr* t = records_[i];
          records_[i] = records_[i + 1];
          records_[i + 1] = t;
        }
    KelvoTrace("SortRecords -- end \n");
  }

  // Whether the WRITE already stands under a choice on the record-length
  // variable: the subjects of its nearest EVALUATE, else the condition of its
  // nearest IF, name the variable or one of its condition names.
  bool ChosenByLength(QmkExpr* write, QmkExpr* variable) {
    QmkExpr* examined = nullptr;
    if (QmkExpr* evaluate = FindAncestor(write->Parent(), QmkOperPred(STMT_EVALUATE)))
      examined = QmkSlot(evaluate, EVAL_SUBJECTS);
    else if (QmkExpr* ifStmt = FindAncestor(write->Parent(), QmkOperPred(STMT_IF)))
      examined = QmkSlot(ifStmt, IF_CONDITION);
    return FindDescendant(examined, QmkUseOfDefPred(variable)) ||
           FindDescendant(examined, RecordLengthConditionNamePred(variable));
  }

  void ConvertWriteStatements() {
    if (oneLength_) return;
    for (int j = 0; j < count_; j++) {
      KelvoUseWalk walk(records_[j]);
      while (QmkExpr* use = walk.Next()) {
        // Only the record a WRITE writes (a record in its FROM phrase is a
        // source).
        QmkExpr* write = use->Parent();
        if (!write || write->Oper() != STMT_WRITE || QmkSlot(write, WRITE_RECORD_NAME) != use) continue;
        if (ChosenByLength(write, GetFileRecordLengthFor(file_))) continue;
        InsertBefore(write, Split(write, records_[j], true));
        DeleteStatement(write);
      }
    }
  }

  void AddExtendedRecords() {
    for (int i = 0; i < count_; i++) {
      if (oneLength_ && i > 0)
        ShareRecordArea(records_[0], records_[i]);
      else
        GetAndAddToWSExtendedRecordFor(records_[0], records_[i]);
    }
    ConvertWriteForDisplayOrPrinterFiles convert(records_[0], oneLength_ != 0);
    for (int i = 0; i < count_; i++) {
      KelvoUseWalk walk(records_[i]);
      while (QmkExpr* use = walk.Next())
        convert.Convert(use, written_.Get(use->Parent()));
    }
  }

  // A record of a file that is not split moves from the FD to the end of
  // WORKING-STORAGE, redefining the longest record, as the records with
  // extended records of their own do; the FD keeps the longest one's alone.
  static void ShareRecordArea(QmkExpr* longest, QmkExpr* record) {
    QmkExpr* entry = record->Parent();
    KelvoWorkingStorageEntries(KelvoCurrentProgram("ShareRecordArea"))->AddArg(entry->Parent()->DelThis());
    entry->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(longest)));
  }

  QmkExpr* fileUse_;
  QmkExpr* file_;
  int oneLength_;  // the length of the one file of a file not split; 0 when split
  QmkExpr* records_[kMaxRecords] = {};
  int count_ = 0;
  BagMap<int, QmkExpr*, kBagProgramSized> lengths_;
  // The WRITEs that write a longer record in the place of the one the
  // program wrote, with that record.
  BagMap<QmkExpr*, QmkExpr*, kBagProgramSized> written_;
};

// Moves the copybook markers that end the FD's text out of it, so that they
// stay when the FD goes. An end marker whose copybook began inside the FD
// is dropped: its begin marker goes with the FD, and the end marker alone
// (moved out, or carried along with a record) would close a copybook that was
// never opened. The copybook's records are then printed where they now stand.
void KeepCopyMarkers(QmkExpr* fd) {
  for (int op : {STMT_INLINED_COPY_BEG, STMT_INLINED_COPY_END}) {
    QmkExpr* marker = FindDescendant(fd, QmkOperPred(op));
    if (!marker || !IsLastArg(marker)) continue;
    if (op == STMT_INLINED_COPY_END && FindDescendant(fd, QmkOperPred(STMT_INLINED_COPY_BEG))) {
      QmkExpr* list = marker->Parent();
      DelAndDestroy(marker);
      // A record's subordinate list that held only the marker is no list.
      QmkExpr* holder = list->Parent();
      if (list->ArgCount() == 0 && holder && holder->Oper() == DECL_DD && QmkSlot(holder, DDH_ARGS) == list)
        holder->SetArg(DDH_ARGS, new QmkNullExpr);
    } else
      InsertAfter(fd, marker->DelThis());
  }
}

void ConvertDisplayOrPrinterFile(QmkExpr* select, QmkExpr* fileDef) {
  QmkExpr* fd = FindAncestor(fileDef, QmkOperPred(DECL_FD));
  KeepCopyMarkers(fd);
  // The file is split only where its record-length variable holds the
  // length of one of its records through the whole run: the per-length file
  // that OPEN opens is then the one that every WRITE and CLOSE chooses. A
  // variable that may change while the file is open would send a WRITE to a
  // per-length file that is not open (or open a second one under the same
  // name); one that holds no record's length would open none. Such a file
  // is the one file of its longest record, through which every record
  // prints whole.
  QmkExpr* variable = GetFileRecordLengthFor(fileDef);
  RecordLengths lengths(variable ? RecordLengthThroughTheRun(variable) : -1);
  IterateSubordinateDataItemsWithUpdate(fileDef, lengths);
  // Large (a bounded map of lengths): on the heap.
  auto* collector = new ProcessFileRecordForDisplayOrPrinterFiles(select->Args(FC_FILE_NAME), fileDef,
                                                                  lengths.found ? 0 : lengths.longest);
  IterateSubordinateDataItemsWithUpdate(fileDef, *collector);
  collector->Process();
  delete collector;
  DelAndDestroy(select);
  DelAndDestroy(fd);
}

}  // namespace

int RemoveAssignToDisplayOrPrinterOrKeyboard::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_FC_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* device = FindDescendant(node, QmkOperPred(FCX_DEVICE));
  QmkExpr* type = QmkSlot(device, FCX_DEVICE__TYPE);
  const int kind = type ? type->Oper() : NULL_NODE;
  if (kind != DEV_DISPLAY && kind != DEV_PRINTER && kind != DEV_KEYBOARD) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* fileDef = GetDefForUse(QmkSlot(node, FC_FILE_NAME));
  if (!fileDef) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* dataName = kind == DEV_PRINTER ? FindDescendant(device, QmkOperPred(NAMED_OBJ_USE)) : nullptr;
  if (kind == DEV_DISPLAY || dataName) {
    // A file is split only when its FD offers records to split, and no more
    // than the conversion takes; otherwise it stays as it is.
    // Nor is a file with pages (LINAGE, or a WRITE AT END-OF-PAGE): the
    // per-length files have no page, and the extra lines the converted
    // WRITEs give would move its LINAGE-COUNTER.
    // Nor is a file whose records' items could not all be named as they
    // are once the records have moved to WORKING-STORAGE.
    RecordCounter records;
    QmkExpr* fd = FindAncestor(fileDef, QmkOperPred(DECL_FD));
    if (fd) IterateSubordinateDataItemsWithUpdate(fileDef, records);
    QmkExpr* program = FindAncestor(fileDef, QmkOperPred(COBOL_PROGRAM));
    VString reason = records.count == 0 ? "has no named record description"
                     : records.count > kMaxRecords ? "has more than 100 record descriptions"
                     : QmkSlotFilled(fd->Args(FDH_ENTRY), FD_LINAGE) ? "has a LINAGE clause"
                     : records.endOfPage ? "is written with an END-OF-PAGE phrase"
                     : QmkRefusedConstructIn(fd) ? "has an entry that holds text that was not read"
                     : KelvoNamedInRefusedText(program, fileDef) ? "is named in a statement that holds text that was not read"
                                                                  : "";
    if (reason.IsEmpty()) reason = RecordReferences(fd, fileDef).Reason();
    if (!reason.IsEmpty()) {
      KelvoWarning(node, VFormat("DISPLAY or PRINTER file '%s' %s; it is not converted", fileDef->Image().c_str(),
                                 reason.c_str()));
      return QMK_TRANS_NOT_APPLICABLE;
    }
  }
  WillTransform(0);
  if (!apply) return 0;
  if (kind == DEV_PRINTER) {
    if (!dataName) return QMK_TRANS_NOT_APPLICABLE;
    AddSpoolCallAfterCloseForPrinterFiles spool(dataName);
    IterateUsesWithUpdate(fileDef, spool);
  }
  device->SetArg(FCX_DEVICE__TYPE, new QmkExprOper(DEV_DISK_FILE));
  // The disk device prints as nothing: a clause that named no file after the
  // device would read ASSIGN TO alone. The file's name becomes its file
  // identifier (for a DISPLAY file, of every file per record length).
  if (!QmkSlotFilled(device, FCX_DEVICE__REFS))
    device->SetArg(FCX_DEVICE__REFS, new QmkExprOper(EX_LIST, new QmkCharString(fileDef->Image())));
  if (kind == DEV_KEYBOARD)
    ConvertKeyboardFile(node, fileDef);
  else
    ConvertDisplayOrPrinterFile(node, fileDef);
  return 0;
}
