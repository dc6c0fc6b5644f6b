// The record-length variable of a DISPLAY or PRINTER file: the item named
// for the file, whether it can choose among the per-length files, and the
// value it holds through the run.
#include <cstdint>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_device_files.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/oper_catalogue.h"
#include "qmk/symtab.h"

namespace {

const char* const kDefaultRecordLengthVariable = "PRINT-RECORD-LENGTH";

// The name of the variable of the file: the word after the file's name in
// "print-file-lengths" (file names compared in upper case), else the default.
// The variable's word is upper-cased too: the parser keeps every name in
// upper case, so a name written in lower case would never be found.
VString RecordLengthVariableName(const VString& fileName) {
  const int words = KelvoPrintFileLengths.count;
  if (words % 2 != 0) {
    KelvoWarning(QmkCurrentExpr,
                 "'-print-file-lengths' has an odd number of list items specified. The options is ignored.");
    return kDefaultRecordLengthVariable;
  }
  for (int i = 0; i + 1 < words; i += 2)
    if (VStringCompare(VToUpper(KelvoPrintFileLengths.items[i]), fileName) == 0)
      return VToUpper(KelvoPrintFileLengths.items[i + 1]);
  return kDefaultRecordLengthVariable;
}

// Why the item cannot choose among the per-length files of the file; none
// when it can. A name of several definitions would be ambiguous in the
// EVALUATEs that choose (a record of the FD cannot be qualified once it has
// moved to WORKING-STORAGE); an item in the file's own records would choose
// by the bytes of the line being printed; anything but a numeric elementary
// item outside tables cannot be compared, unsubscripted, with the lengths.
const char* UnfitReason(QmkExpr* variable, QmkExpr* fileDef, int definitions) {
  if (definitions > 1) return "is defined more than once in the program";
  QmkExpr* fd = FindAncestor(fileDef, QmkOperPred(DECL_FD));
  if (fd && KelvoLiesIn(variable, fd)) return "lies in a record of the file";
  QmkExpr* entry = variable->Parent();
  QmkExpr* picture = entry && entry->Oper() == DECL_DD_ENTRY ? QmkFilledSlot(entry, DD_PICTURE) : nullptr;
  if (!picture || GetPictureCategory(picture) != PIC_NUM) return "is not a numeric elementary item";
  for (QmkExpr* holder = entry->Parent(); holder; holder = FindAncestor(holder->Parent(), QmkOperPred(DECL_DD)))
    if (QmkSlotFilled(holder->Args(DDH_ENTRY), DD_OCCURS)) return "is an element of a table";
  return nullptr;
}

}  // namespace

QmkExpr* GetFileRecordLengthFor(QmkExpr* fileDef) {
  static KelvoProgramRecord<QmkExpr*, QmkExpr*> memory;
  KelvoTrace("GetFileRecordLengthFor -- begin 0 \n");
  QmkExpr* program = KelvoCurrentProgram("GetFileRecordLengthFor");
  if (memory.Has(program, fileDef)) return memory.Get(program, fileDef);
  KelvoTrace("GetFileRecordLengthFor -- begin 1 \n");
  const VString fileName = fileDef->Image();
  const VString name = RecordLengthVariableName(fileName);
  // Without the variable nothing chooses a record length at run time: the
  // file is not split (a variable made with some default length would match
  // no record, or one record only, and the others would be lost or cut).
  // The program's own definitions of the name: those of a contained program
  // cannot be named in this one.
  QmkSymTabElt* element = QmkSymTabFind(QmkProgramSymTab(program), name);
  QmkExpr* variable = nullptr;
  int definitions = 0;
  if (element)
    for (QmkLinkList::Cell* c : element->Links().Defs()) {
      if (!variable) variable = c->node;
      definitions++;
    }
  if (!variable) {
    KelvoWarning(QmkCurrentExpr, VFormat("Could not find record-length variable '%s' for file '%s'", name.c_str(),
                                         fileName.c_str()));
  } else if (const char* reason = UnfitReason(variable, fileDef, definitions)) {
    KelvoWarning(QmkCurrentExpr, VFormat("Record-length variable '%s' for file '%s' %s; the file is not split",
                                         name.c_str(), fileName.c_str(), reason));
    variable = nullptr;
  }
  memory.Set(program, fileDef, variable);
  KelvoTrace("GetFileRecordLengthFor -- end \n");
  return variable;
}

namespace {

// Whether the use only reads the item it names. Outside the PROCEDURE
// DIVISION: a use in a data description (the object of REDEFINES or of
// OCCURS DEPENDING ON) but in RENAMES, which makes another name of the
// storage; a clause of FILE-CONTROL, an FD, SPECIAL-NAMES or a screen entry
// may have the item set by the run. In the PROCEDURE DIVISION: a subscript,
// the condition of IF, the subjects and objects of EVALUATE, the operands of
// PERFORM but its VARYING phrases, the source of MOVE and COMPUTE and the
// operands of DISPLAY; any other statement may change it.
bool OnlyReads(QmkExpr* use) {
  if (!FindAncestor(use, QmkOperPred(DIVISION_PROCEDURE))) {
    QmkExpr* entry = FindAncestor(use, QmkOperPred(DECL_DD_ENTRY));
    return entry && !KelvoLiesIn(use, QmkFilledSlot(entry, DD_RENAMES));
  }
  QmkExpr* stmt = use->Parent();
  bool subscript = false;
  for (; stmt && !QmkOperIsStatementLevel(stmt->Oper()); stmt = stmt->Parent())
    if (stmt->Oper() == SUBSCRIPT_LIST) subscript = true;
  if (!stmt) return false;
  if (subscript) return true;
  switch (stmt->Oper()) {
    case STMT_IF:
    case STMT_EVALUATE:
    case STMT_DISPLAY:
      return true;
    case STMT_PERFORM_PROC:
    case STMT_PERFORM_BLOCK:
      return !FindAncestor(use, QmkOperPred(EX_PERF_VARIATION));
    case STMT_MOVE:
      return KelvoLiesIn(use, QmkFilledSlot(stmt, MOVE_SOURCE));
    case STMT_COMPUTE:
      return KelvoLiesIn(use, QmkFilledSlot(stmt, COMPUTE_FROM));
    default:
      return false;
  }
}

// The computed offset of the entry from its level-01 record; -1 when the
// entry has none.
int OffsetInRecord(QmkExpr* entry) {
  QmkExpr* offset = QmkFilledSlot(entry, DD_OFFSET_01);
  return offset && offset->Oper() == INT_NUM_CONST ? static_cast<int>(offset->IntValue()) : -1;
}

// A definition, in the records that share the variable's storage, with a
// use that may change the variable: a use that does more than read an item
// whose bytes overlap the variable's (a condition name sets its item; an
// item in a table stands for the whole table), and a RENAMES of any item
// (it names a range of the storage).
class ChangesVariablePred : public QmkExprPred {
public:
  explicit ChangesVariablePred(QmkExpr* variable)
      : from_(OffsetInRecord(variable->Parent())), to_(from_ + GetDataItemLength(variable)) {}
  int operator()(QmkExpr* node) const override {
    if (!node || node->Oper() != NAMED_OBJ_DEF) return 0;
    const bool overlaps = Overlaps(node);
    for (const QmkLinkList::Cell* c = node->Links().First(); c; c = c->next) {
      QmkExpr* use = c->node;
      if (overlaps ? !OnlyReads(use) : FindAncestor(use, QmkOperPred(DX_RENAMES)) != nullptr) return 1;
    }
    return 0;
  }

private:
  bool Overlaps(QmkExpr* def) const {
    const QmkOperPred isHolder(DECL_DD);
    QmkExpr* holder = FindAncestor(def, isHolder);
    if (holder && holder->Args(DDH_ENTRY)->Oper() == DECL_COND_ENTRY) holder = FindAncestor(holder->Parent(), isHolder);
    QmkExpr* entry = holder ? holder->Args(DDH_ENTRY) : nullptr;
    if (!entry || entry->Oper() != DECL_DD_ENTRY || from_ < 0) return true;
    for (QmkExpr* h = holder; h; h = FindAncestor(h->Parent(), isHolder))
      if (QmkSlotFilled(h->Args(DDH_ENTRY), DD_OCCURS)) entry = h->Args(DDH_ENTRY);
    const int from = OffsetInRecord(entry);
    return from < 0 || (from < to_ && from_ < from + GetDataItemLength(QmkSlot(entry, DD_DATA_NAME)));
  }
  int from_;
  int to_;
};

// The integer of a VALUE clause (ZERO is 0); -1 for any other value, and
// without one.
int IntegerValue(QmkExpr* entry) {
  QmkExpr* value = QmkSlot(QmkFilledSlot(entry, DD_VALUE), 0);
  if (value && value->Oper() == FIG_ZERO) return 0;
  if (!value || value->Oper() != INT_NUM_CONST || value->IntValue() < 0 || value->IntValue() > INT32_MAX) return -1;
  return static_cast<int>(value->IntValue());
}

// The record (DECL_DD) that the entry's REDEFINES clause names; none
// without the clause, and for a clause that names none.
QmkExpr* RedefinedRecord(QmkExpr* entry) {
  QmkExpr* use = FindDescendant(QmkFilledSlot(entry, DD_REDEFINES), QmkOperPred(NAMED_OBJ_USE));
  QmkExpr* def = use ? use->Link().node : nullptr;
  return def ? FindAncestor(def, QmkOperPred(DECL_DD)) : nullptr;
}

int ValueThroughTheRun(QmkExpr* variable) {
  // The record of the item: nothing but the run's own statements may change
  // an item of WORKING-STORAGE or LOCAL-STORAGE that is not EXTERNAL (a
  // record of a file is read into, a LINKAGE item belongs to the caller).
  QmkExpr* record = FindAncestor(variable, QmkOperPred(DECL_DD));
  while (QmkExpr* up = FindAncestor(record->Parent(), QmkOperPred(DECL_DD))) record = up;
  QmkExpr* list = record->Parent();
  QmkExpr* section = list ? list->Parent() : nullptr;
  if (!section || (section->Oper() != SECTION_WORKING_STORAGE && section->Oper() != SECTION_LOCAL_STORAGE))
    return -1;
  QmkExpr* entry = record->Args(DDH_ENTRY);
  if (QmkSlotFilled(entry, DD_EXTERNAL)) return -1;
  // The records that share its storage: the one it redefines, or itself,
  // and those that redefine that one. A use of any item in them may change
  // the variable.
  QmkExpr* base = QmkSlotFilled(entry, DD_REDEFINES) ? RedefinedRecord(entry) : record;
  if (!base) return -1;
  const ChangesVariablePred changed(variable);
  for (int i = 0; i < list->ArgCount(); i++) {
    QmkExpr* holder = list->Args(i);
    if (!holder || holder->Oper() != DECL_DD) continue;
    if (holder != base && RedefinedRecord(holder->Args(DDH_ENTRY)) != base) continue;
    if (FindDescendant(holder, changed)) return -1;
  }
  return IntegerValue(variable->Parent());
}

}  // namespace

int RecordLengthThroughTheRun(QmkExpr* variable) {
  static KelvoProgramRecord<QmkExpr*, int> memory;
  QmkExpr* program = KelvoCurrentProgram("RecordLengthThroughTheRun");
  if (!memory.Has(program, variable)) memory.Set(program, variable, ValueThroughTheRun(variable));
  return memory.Get(program, variable);
}
