// The bytes of a signed item left unconverted (a clause reads its value as
// stored, text the parse refused names it, ...) where they cross: the item
// keeps the Fujitsu sign form, everything around it the ICobol form. Where a
// statement moves its bytes as they are to or from other storage (a MOVE of
// a group, a CALL, READ ... INTO, WRITE ... FROM, the records of its own
// file, STRING, UNSTRING, the DISPLAY and ACCEPT of a group, INSPECT of a
// group, any of these of a part of the item) they are converted to the
// ICobol form before it and back after it; a program that receives the item
// as a USING parameter converts it from the ICobol form when it is entered
// and back before it returns. The sign routines leave a byte that is
// already in the form they make as it is, so a conversion back after a
// statement that wrote no bytes of the item is harmless. Where the bytes cannot be converted (the statement is left as
// written, reads the item's value itself, or the item lies in a table) the
// statement gets a warning instead.
//
// Finding changes no tree (it warns); converting inserts the conversions
// around the statements, makes the work items of the item in
// WORKING-STORAGE and the closing section of a program that receives the
// item. Reads no record but the work items of SignWorkSets.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_procedures.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_internal.h"
#include "qmk/expr_walk.h"
#include "qmk/refused_text.h"

namespace kelvo_sign {

namespace {

// A statement that reads the bytes converts them before and back after it;
// one that may write them converts them after it (kMayWrite: even where it
// cannot convert them before it).
constexpr int kMayWrite = 8;
constexpr int kBytesIn = kToFujitsuAfter | kMayWrite;
constexpr int kBytesOut = kToIcobolBefore | kToFujitsuAfter;

QmkExpr* HolderOf(QmkExpr* def) {
  QmkExpr* entry = def ? def->Parent() : nullptr;
  return entry && entry->Oper() == DECL_DD_ENTRY ? entry->Parent() : nullptr;
}

QmkExpr* DefOfHolder(QmkExpr* holder) {
  QmkExpr* def = QmkSlot(QmkSlot(holder, DDH_ENTRY), DD_DATA_NAME);
  return def && def->Oper() == NAMED_OBJ_DEF ? def : nullptr;
}

bool IsGroupHolder(QmkExpr* holder) { return holder && HasSubordinateMatching(holder); }

// The data item that the reference names (a table element, a part: that of
// the item), or null.
QmkExpr* ReferencedHolder(QmkExpr* reference) {
  QmkExpr* use = BaseUseOf(reference);
  return use ? HolderOf(use->Link().node) : nullptr;
}

// Whether the use (or the table element it is the table of) is the item
// of a reference modification.
bool IsPartOf(QmkExpr* use) {
  QmkExpr* element = use->Parent();
  QmkExpr* reference = element && element->Oper() == TABLE_ELT && QmkSlot(element, TABELT_TABLE) == use ? element : use;
  QmkExpr* parent = reference->Parent();
  return parent && parent->Oper() == REFERENCE_MOD && QmkSlot(parent, REFMOD_WHAT) == reference;
}

bool AnyGroupIn(QmkExpr* list) {
  for (int i = 0; list && i < list->ArgCount(); i++)
    if (IsGroupHolder(ReferencedHolder(list->ArgInRange(i)))) return true;
  return false;
}

// The CALL parameter whose operand holds the use, or null.
QmkExpr* CallParameterHolding(QmkExpr* use, QmkExpr* stmt) {
  for (QmkExpr* n = use; n && n != stmt; n = n->Parent())
    if (n->Oper() == EX_CALL_PARAM) return n;
  return nullptr;
}

bool ByValue(QmkExpr* param) {
  QmkExpr* mode = QmkSlot(param, CALLARG_TYPE);
  return mode && mode->Oper() == EX_PT_BY_VALUE;
}

// How the statement moves the bytes named by the use (which names the
// statement's operand): kBytesIn where it may write them as characters,
// kBytesOut where it reads them as characters (and may write them). The
// characters of the numeric item itself (chars not set) are its bytes only
// where the other side of a MOVE, READ, WRITE or REWRITE is a group, in a
// CALL and in the sending operands of STRING; elsewhere it is moved as a
// value. A conversion back where the bytes were written as a value does no
// harm, so a READ ... INTO counts whatever its record.
int BytesMoved(QmkExpr* stmt, QmkExpr* use, bool chars) {
  switch (stmt->Oper()) {
    case STMT_MOVE:
      if (InSlot(use, stmt, MOVE_DESTS))
        return chars || IsGroupHolder(ReferencedHolder(QmkSlot(stmt, MOVE_SOURCE))) ? kBytesIn : 0;
      if (InSlot(use, stmt, MOVE_SOURCE) && (chars || AnyGroupIn(QmkSlot(stmt, MOVE_DESTS)))) return kBytesOut;
      return 0;
    case STMT_CALL: {
      QmkExpr* param = CallParameterHolding(use, stmt);
      return param && !ByValue(param) && !CallsFscRoutine(stmt) ? kBytesOut | kBytesIn : 0;
    }
    case STMT_READ:
      return InSlot(use, stmt, READ_INTO) ? kBytesIn : 0;
    case STMT_RETURN:
      return InSlot(use, stmt, RETURN_INTO) ? kBytesIn : 0;
    case STMT_WRITE:
    case STMT_REWRITE:
    case STMT_RELEASE: {
      int record = 0, from = 0;
      RecordStatementSlots(stmt, &record, &from);
      if (InSlot(use, stmt, record)) return kBytesOut;
      if (InSlot(use, stmt, from) && (chars || IsGroupHolder(ReferencedHolder(QmkSlot(stmt, record)))))
        return kBytesOut;
      return 0;
    }
    case STMT_STRING:
      if (InSlot(use, stmt, STRING_INTO)) return kBytesIn;
      return InSlot(use, stmt, STRING_PHRASES) ? kBytesOut : 0;
    case STMT_UNSTRING:
      if (InSlot(use, stmt, UNSTRING_INTO)) return chars ? kBytesIn : 0;
      return InSlot(use, stmt, UNSTRING_WHAT) || InSlot(use, stmt, UNSTRING_DELIMITED) ? kBytesOut : 0;
    case STMT_DISPLAY:
      return chars && InSlot(use, stmt, DISPLAY_ITEMS) ? kBytesOut : 0;
    case STMT_ACCEPT:
      return chars && InSlot(use, stmt, STMT_ACCEPT__ITEMS) ? kBytesIn : 0;
    case STMT_INSPECT:
      return chars && InSlot(use, stmt, INSPECT_WHAT) ? kBytesOut : 0;
    default:
      return 0;
  }
}

class CrossingFinder {
public:
  explicit CrossingFinder(const SignedItem& item) : item_(item), name_(item.def->Image()) {}

  ItemCrossings Find() {
    CollectViews();
    CollectReaders();
    for (QmkExpr* view : views_) {
      QmkExpr* holder = HolderOf(view);
      const bool chars = view != item_.def && (IsGroupHolder(holder) || !IsNumericHolder(holder));
      for (QmkLinkList::Cell* c = view->Links().First(); c; c = c->next) {
        QmkExpr* use = c->node;
        if (!use || use->Oper() != NAMED_OBJ_USE) continue;
        if (use->Parent() && use->Parent()->Oper() == EX_PROC_PARAM &&
            FindAncestor(use, QmkOperPred(COBOL_PROGRAM)) == program_)
          parameter_ = true;
        QmkExpr* stmt = StatementOf(use);
        if (!stmt || IsInFscInitSection(stmt)) continue;
        // A part of the item (U (2:2)) is characters too.
        const int moved = NamesTheOperand(use, stmt) ? BytesMoved(stmt, use, chars || IsPartOf(use)) : 0;
        if (moved) Add(stmt, moved);
        // Another use of the item itself reads or writes its value.
        else if (view == item_.def)
          valueUses_.insert(stmt);
      }
    }
    // The records of the item's own file hold the bytes that its READ and
    // RETURN statements bring.
    if (file_)
      for (QmkLinkList::Cell* c = file_->Links().First(); c; c = c->next) {
        QmkExpr* stmt = c->node ? StatementOf(c->node) : nullptr;
        if (stmt && ((stmt->Oper() == STMT_READ && InSlot(c->node, stmt, READ_FILE_NAME)) ||
                     (stmt->Oper() == STMT_RETURN && InSlot(c->node, stmt, RETURN_FILE))))
          Add(stmt, kBytesIn);
      }
    ItemCrossings result;
    for (Crossing& crossing : crossings_)
      if (Convertible(crossing)) result.statements.push_back(crossing);
    result.parameter = parameter_ && Called();
    if (result.parameter && InTable()) {
      KelvoWarning(QmkSlot(program_, PROG_PROC_DIV),
                   VFormat("%s keeps the Fujitsu sign form and lies in a table of a USING parameter: its bytes are "
                           "not converted to the ICobol sign form where the program is entered and left",
                           name_.c_str()));
      result.parameter = false;
    }
    return result;
  }

private:
  static bool IsNumericHolder(QmkExpr* holder) {
    QmkExpr* category = QmkFilledSlot(QmkSlot(holder, DDH_ENTRY), DD_CATEGORY);
    return category && category->Oper() == PIC_NUM;
  }

  void Add(QmkExpr* stmt, int where) {
    auto [it, added] = indexOf_.emplace(stmt, crossings_.size());
    if (added)
      crossings_.push_back(Crossing{stmt, where});
    else
      crossings_[it->second].where |= where;
  }

  // The definitions whose storage holds bytes of the item: the item, the
  // groups that hold it, the items of the entries that redefine one of
  // them (or that one of them redefines) and, in a file's records, the
  // items of every record of the file, where their bytes meet the item's.
  void CollectViews() {
    program_ = FindAncestor(item_.holder, QmkOperPred(COBOL_PROGRAM));
    QmkExpr* fd = FindAncestor(item_.holder, QmkOperPred(DECL_FD));
    if (fd) file_ = QmkSlot(QmkSlot(fd, FDH_ENTRY), FD_FILE_NAME);
    if (file_ && file_->Oper() != NAMED_OBJ_DEF) file_ = nullptr;
    std::vector<QmkExpr*> roots;
    for (QmkExpr* h = item_.holder; h; h = GroupHolderOf(h)) {
      QmkExpr* def = DefOfHolder(h);
      if (!def) continue;
      QmkExpr* original = def;
      for (int steps = 0; steps < 1000 && GetRedefinedDef(original); steps++) original = GetRedefinedDef(original);
      roots.push_back(HolderOf(original));
      for (QmkLinkList::Cell* c = original->Links().First(); c; c = c->next) {
        QmkExpr* redefines = c->node ? c->node->Parent() : nullptr;
        if (redefines && redefines->Oper() == DX_REDEFINES) roots.push_back(redefines->Parent()->Parent());
      }
    }
    if (fd)
      if (QmkExpr* records = QmkFilledSlot(fd, FDH_ARGS))
        for (int i = 0; i < records->ArgCount(); i++) roots.push_back(records->ArgInRange(i));
    std::unordered_set<QmkExpr*> seen;
    for (QmkExpr* root : roots) AddViews(root, seen);
  }

  void AddViews(QmkExpr* holder, std::unordered_set<QmkExpr*>& seen) {
    if (!holder || holder->Oper() != DECL_DD || !seen.insert(holder).second) return;
    QmkExpr* def = DefOfHolder(holder);
    if (def && SharesStorage(item_.def, def)) views_.push_back(def);
    if (QmkExpr* subordinates = QmkFilledSlot(holder, DDH_ARGS))
      for (int i = 0; i < subordinates->ArgCount(); i++) AddViews(subordinates->ArgInRange(i), seen);
  }

  // What reads the item's value as the compiler stores it: the tables whose
  // OCCURS DEPENDING ON names it, and the files whose RECORD VARYING
  // DEPENDING ON, LINAGE or RELATIVE KEY does.
  void CollectReaders() {
    for (QmkLinkList::Cell* c = item_.def->Links().First(); c; c = c->next) {
      QmkExpr* parent = c->node ? c->node->Parent() : nullptr;
      QmkExpr* grand = parent ? parent->Parent() : nullptr;
      if (parent && parent->Oper() == EX_DEPENDING_ON && grand && grand->Oper() == DX_OCCURS)
        tables_.push_back(grand->Parent() ? grand->Parent()->Parent() : nullptr);
      QmkExpr* clause = FindAncestor(c->node, QmkOperPred(FCX_RELATIVE_KEY));
      if (QmkExpr* fdClause = FindAncestor(c->node, QmkOperPred(FDX_LINAGE)))
        clause = fdClause;
      else if (QmkExpr* varying = FindAncestor(c->node, QmkOperPred(FDX_RECORD_VARYING)))
        clause = varying;
      if (!clause) continue;
      if (QmkExpr* fd = FindAncestor(clause, QmkOperPred(DECL_FD))) {
        readingFiles_.push_back(fd);
      } else if (QmkExpr* entry = FindAncestor(clause, QmkOperPred(DECL_FC_ENTRY))) {
        QmkExpr* fileDef = GetDefForUse(QmkSlot(entry, FC_FILE_NAME));
        if (QmkExpr* fd = fileDef ? FindAncestor(fileDef, QmkOperPred(DECL_FD)) : nullptr) readingFiles_.push_back(fd);
      }
    }
  }

  bool InTable() const {
    for (QmkExpr* h = item_.holder; h; h = GroupHolderOf(h))
      if (QmkSlotFilled(QmkSlot(h, DDH_ENTRY), DD_OCCURS)) return true;
    return false;
  }

  // Whether the holder is one of the tables that depend on the item or
  // holds one.
  bool HoldsDependingTable(QmkExpr* holder) const {
    for (QmkExpr* table : tables_)
      for (QmkExpr* h = table; h; h = GroupHolderOf(h))
        if (h == holder) return true;
    return false;
  }

  // Whether the statement reads the item's value while its bytes would be
  // converted: it names the item otherwise than as bytes, names a table
  // that depends on it (the compiler reads the item for the table's length,
  // also where a CALL passes it) or an item of a file that reads it, or
  // reads into another item the records of the item's own file, whose
  // tables depend on it.
  bool ReadsValue(const Crossing& crossing) const {
    QmkExpr* stmt = crossing.stmt;
    if ((crossing.where & kToIcobolBefore) && valueUses_.count(stmt)) return true;
    for (QmkExpr* use : OwnUsesOf(stmt)) {
      QmkExpr* def = use->Link().node;
      if (def == file_ && (stmt->Oper() == STMT_READ || stmt->Oper() == STMT_RETURN) &&
          QmkSlotFilled(stmt, stmt->Oper() == STMT_READ ? READ_INTO : RETURN_INTO))
        for (QmkExpr* table : tables_)
          if (FindAncestor(table, QmkOperPred(DECL_FD)) == FindAncestor(def, QmkOperPred(DECL_FD))) return true;
      if (!(crossing.where & kToIcobolBefore)) continue;
      QmkExpr* fd = def ? FindAncestor(def, QmkOperPred(DECL_FD)) : nullptr;
      for (QmkExpr* reading : readingFiles_)
        if (fd == reading) return true;
      if (HoldsDependingTable(HolderOf(def))) return true;
    }
    return false;
  }

  // Whether the bytes that the statement moves can be converted; a warning
  // where they cannot. A statement that reads the item's value moves its
  // bytes in the Fujitsu form, but converts back after it what it may have
  // written in the ICobol form (what a called program hands back).
  bool Convertible(Crossing& crossing) const {
    const bool refused = QmkRefusedConstructAt(crossing.stmt) != nullptr;
    const bool reads = !refused && !InTable() && ReadsValue(crossing);
    const char* why = refused     ? "this statement is left as written"
                      : InTable() ? "it lies in a table"
                      : reads     ? "this statement reads its value too"
                                  : nullptr;
    if (!why) return true;
    KelvoWarning(crossing.stmt, VFormat("%s keeps the Fujitsu sign form, and %s: its bytes are not converted to the "
                                        "ICobol sign form where the statement moves them",
                                        name_.c_str(), why));
    crossing.where &= crossing.where & kMayWrite ? kToFujitsuAfter : 0;
    return reads && crossing.where;
  }

  // Whether the program is entered by a CALL: a contained program always,
  // another unless it starts runs (MainPrograms.txt lists it), when its
  // parameters come from the command line in the form of their storage.
  bool Called() const {
    if (QmkFindAncestorWithOper(program_->Parent(), COBOL_PROGRAM)) return true;
    int found = 0;
    return !IsProgramListedInMainProgramsFile(GetFileBaseName(KelvoInputFileName), &found);
  }

  const SignedItem& item_;
  const VString& name_;
  QmkExpr* program_ = nullptr;
  QmkExpr* file_ = nullptr;
  bool parameter_ = false;
  std::vector<QmkExpr*> views_;
  std::vector<QmkExpr*> tables_;
  std::vector<QmkExpr*> readingFiles_;
  std::unordered_set<QmkExpr*> valueUses_;
  std::vector<Crossing> crossings_;
  std::unordered_map<QmkExpr*, size_t> indexOf_;
};

// The statements of the program's procedure (not of the programs it
// contains) that return to its caller.
void CollectExits(QmkExpr* node, std::vector<QmkExpr*>& exits) {
  if (!node) return;
  if (node->Oper() == STMT_EXIT_PROGRAM || node->Oper() == STMT_GOBACK) exits.push_back(node);
  for (int i = 0; i < node->ArgCount(); i++) CollectExits(node->ArgInRange(i), exits);
}

// The first statement of the procedure outside the DECLARATIVES, or null.
QmkExpr* FirstStatement(QmkExpr* program) {
  QmkExpr* sections = QmkSlot(QmkSlot(program, PROG_PROC_DIV), PD_SECTIONS);
  for (int s = 0; sections && s < sections->ArgCount(); s++) {
    QmkExpr* paragraphs = QmkSlot(sections->ArgInRange(s), SECTION_PARAS);
    for (int p = 0; paragraphs && p < paragraphs->ArgCount(); p++)
      if (QmkExpr* stmts = FindDescendant(paragraphs->ArgInRange(p), QmkOperPred(STMT_LIST)))
        if (QmkExpr* first = FirstArg(stmts)) return first;
  }
  return nullptr;
}

}  // namespace

ItemCrossings FindCrossings(const SignedItem& item) { return CrossingFinder(item).Find(); }

namespace {

// MOVE item TO FSC-RED-W, the call of the routine on its sign byte, MOVE
// FSC-RED-W TO item: the item's bytes, through a group, as they are.
QmkExpr* ConvertInPlace(QmkExpr* item, QmkExpr* signByte, const char* routine) {
  QmkExpr* redefinition = DefOfHolder(GroupHolderOf(HolderOf(signByte)));
  return CreateStmtList(CreateMoveStmt(ShortestNameExpr(item), ShortestNameExpr(redefinition)),
                        CreateCallStatement(routine, nullptr, ShortestNameExpr(signByte)),
                        CreateMoveStmt(ShortestNameExpr(redefinition), ShortestNameExpr(item)));
}

const char* const kToIcobol = "FSC-SIGN-BYTE-FUJITSU-TO-ICOB";
const char* const kToFujitsu = "FSC-SIGN-BYTE-ICOB-TO-FUJITSU";

}  // namespace

void SignConversionUpdater::ConvertCrossings(const ItemCrossings& crossings) {
  std::vector<Crossing> all = crossings.statements;
  if (crossings.parameter) {
    QmkExpr* program = FindAncestor(def_, QmkOperPred(COBOL_PROGRAM));
    KelvoConvertingAt at(program);
    // A program that runs off the end of its procedure returns through the
    // closing section, whose EXIT PROGRAM is one of the exits.
    KelvoEnsureClosingSection();
    if (QmkExpr* first = FirstStatement(program)) all.push_back(Crossing{first, kToFujitsuBefore});
    std::vector<QmkExpr*> exits;
    CollectExits(QmkSlot(program, PROG_PROC_DIV), exits);
    for (QmkExpr* exit : exits) all.push_back(Crossing{exit, kToIcobolBefore});
  }
  for (const Crossing& crossing : all) {
    QmkExpr* stmt = crossing.stmt;
    KelvoConvertingAt at(stmt);
    const NodePair items = GetFscSignWorkItemsFor(name_);
    if (crossing.where & kToFujitsuBefore) InsertListBefore(stmt, ConvertInPlace(def_, items.second, kToFujitsu));
    if (crossing.where & kToIcobolBefore) InsertListBefore(stmt, ConvertInPlace(def_, items.second, kToIcobol));
    if (!(crossing.where & kToFujitsuAfter)) continue;
    QmkExpr* back = ConvertInPlace(def_, items.second, kToFujitsu);
    // A statement with conditional phrases converts back first in each.
    if (const PhraseSlots* phrases = ConditionalPhrasesOf(stmt)) {
      QmkExpr* lists[2];
      PhraseStatementLists(stmt, *phrases, lists);
      PrependStatements(lists[0], back->Clone());
      PrependStatements(lists[1], back);
    } else {
      InsertListAfter(stmt, back);
    }
  }
}

}  // namespace kelvo_sign
