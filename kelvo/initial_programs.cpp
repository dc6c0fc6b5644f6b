// INITIAL programs: every program is made INITIAL unless "NotInitial.txt"
// lists the base name of its input file or its PROGRAM-ID; the
// WORKING-STORAGE items of INITIAL programs that have no VALUE get one that
// fills them with X"00" bytes (or zero), and CANCEL statements are deleted
// unless marked, or one of the names they cancel is a data item or listed.
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/corresponding.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/picture.h"
#include "qmk/process.h"
#include "qmk/symtab.h"

const char* const KelvoNotInitialFile = "NotInitial.txt";
const char* const KelvoMainProgramsFile = "MainPrograms.txt";

namespace {

const char* const kDoNotRemove = "<<<FSC-DO-NOT-REMOVE>>>";
// A line of the file is read in pieces of at most this many characters.
constexpr int kEntryLength = 255;

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The PROGRAM-ID paragraph of the program, none when it has none.
QmkExpr* ProgramIdParagraph(QmkExpr* program) {
  QmkExpr* division = program && QmkSlotFilled(program, PROG_IDENT_DIV) ? program->Args(PROG_IDENT_DIV) : nullptr;
  return division && QmkSlotFilled(division, DI_PROGRAM_ID) ? division->Args(DI_PROGRAM_ID) : nullptr;
}

// Reads the next entry of the file: up to the line feed, at most 255
// characters; false when nothing was read.
bool ReadEntry(std::ifstream& in, std::string& entry) {
  entry.clear();
  int c = 0;
  while (static_cast<int>(entry.size()) < kEntryLength && (c = in.get()) != EOF) {
    entry.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !entry.empty();
}

// VALUE ALL X"00" and VALUE 0.
QmkExpr* ValueAllLowBytes() { return new QmkExprOper(DX_VALUE, new QmkExprOper(FIG_ALL, new QmkStrConst("X\"00\""))); }
QmkExpr* ValueZero() { return new QmkExprOper(DX_VALUE, new QmkIntNumConst(0)); }

bool IsPackedUsage(int usage) { return usage == DU_COMP_3 || usage == DU_PACKED_DECIMAL; }

// The operation of the entry's own USAGE clause; 0 without one.
int OwnUsage(QmkExpr* entry) {
  QmkExpr* usage = QmkSlotFilled(entry, DD_USAGE) ? entry->Args(DD_USAGE) : nullptr;
  QmkExpr* type = usage && QmkSlotFilled(usage, DX_USAGE__TYPE) ? usage->Args(DX_USAGE__TYPE) : nullptr;
  return type ? type->Oper() : 0;
}

// The computed length of the entry, of one occurrence when it has an OCCURS
// clause (also for an entry written without a name).
int EntryLength(QmkExpr* entry) {
  QmkExpr* occurs = QmkSlotFilled(entry, DD_OCCURS) ? entry->Args(DD_OCCURS) : nullptr;
  QmkExpr* slot = occurs ? occurs->Args(DX_OCCURS__ELT_LENGTH) : entry->Args(DD_LENGTH);
  QmkIntNumConst* length = PPQmkIntNumConst(slot);
  QmkCheck(length != nullptr, "Error in: PPQmkIntNumConst");
  return static_cast<int>(length->IntValue());
}

int IsNonDisplayUsageFn(QmkExpr* node) { return IsNonDisplayUsage(node); }

// Whether a program's PROGRAM-ID paragraph says INITIAL.
bool SaysInitial(QmkExpr* program) {
  QmkExpr* paragraph = ProgramIdParagraph(program);
  QmkExpr* attribute = paragraph && QmkSlotFilled(paragraph, PPID_ATTR) ? paragraph->Args(PPID_ATTR) : nullptr;
  return attribute && attribute->Oper() == EX_PROG_INITIAL;
}

// Whether the data description holder's entry says EXTERNAL.
bool IsExternal(QmkExpr* node) {
  return node->Oper() == DECL_DD && QmkFilledSlot(QmkFilledSlot(node, DDH_ENTRY), DD_EXTERNAL);
}

// Whether the entry has an OCCURS DEPENDING ON clause: an item of varying
// length, which can neither redefine nor be redefined.
bool VaryingLength(QmkExpr* entry) {
  return QmkFilledSlot(QmkFilledSlot(entry, DD_OCCURS), DX_OCCURS__DEPENDING) != nullptr;
}

// The tests of a data description above it, in one pass up the tree: it
// stands in the WORKING-STORAGE SECTION of an INITIAL program and neither it
// nor an item it belongs to has REDEFINES, RENAMES or VALUE, or is EXTERNAL
// (the run's storage, which no program's start sets).
bool InitialWorkingStorageWithoutValues(QmkExpr* node) {
  bool inWorkingStorage = false;
  for (QmkExpr* n = node; n; n = n->Parent()) {
    if (HasRedefinesRenamesOrValue(n) || IsExternal(n)) return false;
    if (n->Oper() == SECTION_WORKING_STORAGE) inWorkingStorage = true;
    if (n->Oper() == COBOL_PROGRAM) return inWorkingStorage && SaysInitial(n);
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared routines

VString GetFileBaseName(const VString& path) {
  int start = 0;
  for (int i = 0; i < static_cast<int>(path.length); i++)
    if (IsSeparator(path.text[i])) start = i + 1;
  int end = static_cast<int>(path.length);
  for (int i = start; i < end; i++)
    if (path.text[i] == '.') end = i;
  return path.SubStr(start, end - start);
}

int QmkOpenInFileInDirs(std::ifstream& in, const VString& name, const VStringArray& dirs) {
  if (QmkDebugLevel >= 1) *QmkTraceStream << "QmkOpenInFileInDirs: Trying " << name.c_str() << "\n";
  int rc = QmkOpenInFile(in, name.c_str(), 0, 0);
  for (int i = 0; rc && i < dirs.count; i++) {
    const VString& dir = dirs.items[i];
    // An empty entry names no directory: the plain name, tried first, is the
    // file of the working directory.
    if (dir.IsEmpty()) continue;
    const char last = dir.text[dir.length - 1];
    const VString path = last == '/' || last == '\\' ? dir + name : dir + "/" + name;
    if (QmkDebugLevel >= 1) *QmkTraceStream << "QmkOpenInFileInDirs: Trying " << path.c_str() << "\n";
    in.clear();
    rc = QmkOpenInFile(in, path.c_str(), 0, 0);
  }
  return rc;
}

namespace {

// The entries of a list of names ("NotInitial.txt", "MainPrograms.txt") as
// they are compared (upper case, trimmed), read at the first question of an
// input file and kept for its other questions; emptied with the records at
// every input file.
class ListedNames : public KelvoRecordBase {
public:
  explicit ListedNames(const char* fileName) : fileName_(fileName) {}
  void Clear() override {
    read_ = false;
    found_ = false;
    entries_.clear();
  }
  // Whether the file was found; its entries in *entries. The file is read
  // again for every question while traces are written, so that each one
  // shows the directories tried.
  bool Get(const std::vector<VString>** entries) {
    if (!read_ || QmkDebugLevel >= 1) {
      entries_.clear();
      std::ifstream in;
      found_ = QmkOpenInFileInDirs(in, fileName_, KelvoCopybookDirs) == 0;
      std::string entry;
      while (found_ && ReadEntry(in, entry)) entries_.push_back(VToUpper(VString(entry.c_str())).Trim());
      read_ = true;
    }
    *entries = &entries_;
    return found_;
  }

  // Whether an entry equals the name upper-cased.
  static bool Holds(const std::vector<VString>& entries, const VString& name) {
    const VString wanted = VToUpper(name);
    for (const VString& text : entries)
      if (text.length == wanted.length && VStringCompare(text, wanted) == 0) return true;
    return false;
  }

private:
  const char* fileName_;
  bool read_ = false;
  bool found_ = false;
  std::vector<VString> entries_;
};

}  // namespace

int IsProgramListedInNotInitialFile(const VString& name) {
  static ListedNames file(KelvoNotInitialFile);
  // The programs told that the file is missing: each is told once, by the
  // first question about it (its own judgement, or a CANCEL in it).
  static KelvoProgramRecord<int, int> warned;
  const std::vector<VString>* entries = nullptr;
  if (!file.Get(&entries)) {
    QmkExpr* program = QmkFindAncestorWithOper(QmkCurrentExpr, COBOL_PROGRAM);
    if (!warned.Has(program)) {
      KelvoWarning(QmkCurrentExpr, "File 'NotInitial.txt' not found. Cobol program is assumed to be initial.");
      warned.Set(program, 1);
    }
    return 0;
  }
  return ListedNames::Holds(*entries, name);
}

int IsProgramListedInMainProgramsFile(const VString& name, int* found) {
  static ListedNames file(KelvoMainProgramsFile);
  const std::vector<VString>* entries = nullptr;
  *found = file.Get(&entries);
  return ListedNames::Holds(*entries, name);
}

int IsProgramInitial() {
  return SaysInitial(QmkFindAncestorWithOper(QmkCurrentExpr, COBOL_PROGRAM));
}

void MakeProgramInitial(VString baseName) {
  QmkExpr* program = KelvoCurrentProgram("MakeProgramInitial");
  // A division made here gets its header, as every division the conversion
  // makes: PROGRAM-ID without "IDENTIFICATION DIVISION." is no program.
  if (!QmkSlotFilled(program, PROG_IDENT_DIV)) {
    QmkExpr* division = new QmkExprOper(DIVISION_IDENTIFICATION);
    division->SetArg(DI_HEADER, new QmkExprOper(DIVISION_IDENTIFICATION_HEADER));
    program->SetArg(PROG_IDENT_DIV, division);
  }
  QmkExpr* paragraph = GetOrCreateArg(program->Args(PROG_IDENT_DIV), DI_PROGRAM_ID, PARA_PROGRAM_ID);
  if (!QmkSlotFilled(paragraph, PPID_NAME))
    paragraph->SetArg(PPID_NAME, QmkNewNamedObjDef(baseName, QMK_CAT_PROGRAM_NAME, 1, program));
  if (!QmkSlotFilled(paragraph, PPID_ATTR)) paragraph->SetArg(PPID_ATTR, new QmkExprOper(EX_PROG_INITIAL));
}

int IsNonDisplayUsage(QmkExpr* node) {
  if (!node || node->Oper() != DX_USAGE) return 0;
  QmkExpr* type = QmkSlotFilled(node, DX_USAGE__TYPE) ? node->Args(DX_USAGE__TYPE) : nullptr;
  return !type || type->Oper() != DU_DISPLAY;
}

int HasRedefinesRenamesOrValue(QmkExpr* node) {
  if (!node || node->Oper() != DECL_DD) return 0;
  QmkExpr* entry = QmkFilledSlot(node, DDH_ENTRY);
  if (!entry || entry->Oper() != DECL_DD_ENTRY) return 0;
  return QmkFilledSlot(entry, DD_REDEFINES) || QmkFilledSlot(entry, DD_RENAMES) || QmkFilledSlot(entry, DD_VALUE);
}

// ---------------------------------------------------------------------------
// The three conversions

namespace {

// Whether a non-DISPLAY usage stands below the subordinates of each data
// description of a group, worked out in one pass when the group is asked
// about, so that the nested groups the walk offers next are not searched
// again. The walk offers the descriptions in the order of the pass; the
// answers are taken in that order, and an offer of any other node drops
// them. What the conversion changes while the answers are taken (a VALUE, a
// new redefinition before the item, a USAGE clause removed) is at the
// offered item and above it, never below a later one: the later answers stay
// true.
class NonDisplayBelow : public KelvoRecordBase {
public:
  void Clear() override {
    answers_.clear();
    next_ = 0;
  }
  // At every offer of a DECL_DD: the answer for the node's subordinates when
  // it is the next one of the pass, else -1 (and the answers are dropped).
  int Take(QmkExpr* node) {
    if (next_ < answers_.size() && answers_[next_].node == node) {
      const int answer = answers_[next_++].nonDisplay;
      if (next_ == answers_.size()) Clear();
      return answer;
    }
    Clear();
    return -1;
  }
  // Asks FindDescendant's question for the subordinates of the holder, and
  // keeps the answers of the data descriptions below for the offers to come.
  bool Ask(QmkExpr* holder) {
    Clear();
    if (QmkNullNodeMode) return FindDescendant(holder->Args(DDH_ARGS), QmkFnPred(IsNonDisplayUsageFn)) != nullptr;
    return Visit(holder->Args(DDH_ARGS));
  }

private:
  struct Answer {
    QmkExpr* node;
    int nonDisplay;
  };
  // Whether the subtree holds a node that the search's predicate accepts; the
  // arguments are read where the search reads them (summary not empty).
  bool Visit(QmkExpr* node) {
    if (!node) return false;
    size_t mine = answers_.size();
    const bool holder = node->Oper() == DECL_DD;
    if (holder) answers_.push_back(Answer{node, -1});
    bool found = IsNonDisplayUsage(node);
    int args = -1;
    if (node->OpsUnder() != 0) {
      for (int i = 0; i < node->ArgCount(); i++) {
        const bool below = Visit(node->ArgInRange(i));
        found = found || below;
        if (i == DDH_ARGS) args = below;
      }
    }
    // A holder without the slot keeps no answer: its offer asks again.
    if (holder) answers_[mine].nonDisplay = node->ArgCount() > DDH_ARGS ? args : -1;
    return found;
  }

  std::vector<Answer> answers_;
  size_t next_ = 0;
};

}  // namespace

int SetInitialInAccordanceWithNotInitialFile::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != COBOL_PROGRAM) return QMK_TRANS_NOT_APPLICABLE;
  const VString baseName = GetFileBaseName(KelvoInputFileName);
  // An entry names the input file (every program of it) or the program's
  // own PROGRAM-ID (a contained program by its own name).
  QmkExpr* paragraph = ProgramIdParagraph(node);
  QmkExpr* name = paragraph ? QmkFilledSlot(paragraph, PPID_NAME) : nullptr;
  // A PROGRAM-ID renamed as a Fujitsu keyword is listed by its ICobol name,
  // and so are the CANCELs of it, renamed with it.
  const VString programId = name && name->HasImage() ? KelvoNameBeforeKeywordRenaming(name->Image()) : VString();
  const bool fileListed = IsProgramListedInNotInitialFile(baseName);
  const bool idListed = !programId.IsEmpty() && KelvoNotInitialListsProgram(name->Image());
  // A CANCEL names a program by its PROGRAM-ID, and is judged by that name
  // alone (the file that holds the program is not known where the CANCEL
  // stands): CANCELs of a program kept by its file's name alone go.
  if (fileListed && !idListed && !programId.IsEmpty() && VToUpper(programId) != VToUpper(baseName))
    KelvoWarning(paragraph, VFormat("Program '%s' stays non-INITIAL by its file name '%s': CANCEL statements "
                                    "naming it in other programs are deleted unless %s lists '%s'",
                                    programId.c_str(), baseName.c_str(), KelvoNotInitialFile, programId.c_str()));
  if (fileListed || idListed) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (apply) MakeProgramInitial(baseName);
  return 0;
}

int InitialzeValuesInInitialPrograms::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  static NonDisplayBelow nonDisplayBelow;
  if (node->Oper() != DECL_DD) return QMK_TRANS_NOT_APPLICABLE;
  const int known = nonDisplayBelow.Take(node);
  // The entry's own test, which rejects conditions, constants and generated
  // items, comes before the searches.
  QmkExpr* own = !QmkNullNodeMode && node->ArgCount() > DDH_ENTRY ? node->ArgInRange(DDH_ENTRY) : nullptr;
  if (own && (own->Oper() != DECL_DD_ENTRY || IsCreateByKELVO(own))) return QMK_TRANS_NOT_APPLICABLE;
  if (!InitialWorkingStorageWithoutValues(node)) return QMK_TRANS_NOT_APPLICABLE;
  if (FindDescendant(node, QmkOperPred(DX_VALUE))) return QMK_TRANS_NOT_APPLICABLE;
  if (known >= 0 ? known != 0 : nonDisplayBelow.Ask(node)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* entry = node->Args(DDH_ENTRY);
  // Condition and constant entries take no VALUE of this kind.
  if (!entry || entry->Oper() != DECL_DD_ENTRY || IsCreateByKELVO(entry)) return QMK_TRANS_NOT_APPLICABLE;
  const bool group = HasSubordinateMatching(node);
  // A packed-decimal group is no string of X"00" bytes: its items are judged
  // one by one.
  if (group && IsPackedUsage(OwnUsage(entry))) return QMK_TRANS_NOT_APPLICABLE;
  // An entry that holds refused text is left as written.
  if (entry->HoldsRefusedText()) return QMK_TRANS_NOT_APPLICABLE;
  const int usage = QmkGetDataItemUsage(node);
  const int category = QmkSlotFilled(entry, DD_PICTURE) ? GetPictureCategory(entry->Args(DD_PICTURE)) : 0;
  QmkExpr* name = QmkSlotFilled(entry, DD_DATA_NAME) ? entry->Args(DD_DATA_NAME) : nullptr;
  const bool named = name && name->Oper() == NAMED_OBJ_DEF;
  bool ownValue = group || (usage == DU_DISPLAY && category == PIC_ALPHA_NUM);
  bool zero = !ownValue && (QmkIsBinaryCompOrComp5Usage(usage) || (named && IsPackedUsage(usage)));
  // A table of varying length takes no redefinition: its elements get a
  // VALUE of their own, zero where they hold numbers, else X"00" bytes.
  if (!ownValue && !zero && named && VaryingLength(entry)) {
    if (usage == DU_INDEX || usage == DU_POINTER || usage == DU_PROC_POINTER) {
      KelvoWarning(node, VFormat("%s gets no starting value: its length varies (OCCURS DEPENDING ON), so it cannot "
                                 "redefine storage, and its usage takes no VALUE",
                                 name->Image().c_str()));
      return QMK_TRANS_NOT_APPLICABLE;
    }
    zero = !category || category == PIC_NUM || category == PIC_INT_FLOAT || category == PIC_EXT_FLOAT;
    ownValue = !zero;
  }
  // The redefinition of an item whose length is not known would have none.
  if (!ownValue && !zero && named && GetDataItemLength(name) <= 0) return QMK_TRANS_NOT_APPLICABLE;
  // The statements that treat a group holding the item item by item must
  // reach it as before once it redefines storage of its own.
  KelvoGroupStatements reaching;
  QmkIntNumConst* level = PPQmkIntNumConst(entry->Args(DD_LEVEL));
  if (!ownValue && !zero && named) {
    reaching = KelvoStatementsReaching(name);
    if (!reaching.blocked.IsEmpty()) {
      KelvoWarning(node, VFormat("%s gets no starting value: %s", name->Image().c_str(), reaching.blocked.c_str()));
      return QMK_TRANS_NOT_APPLICABLE;
    }
  }
  WillTransform(0);
  if (!apply) return 0;

  if (ownValue) {
    entry->SetArg(DD_VALUE, ValueAllLowBytes());
  } else if (zero) {
    // X"00" bytes are no valid packed-decimal value: packed items get zero
    // as the binary ones do.
    entry->SetArg(DD_VALUE, ValueZero());
  } else if (named) {
    // The redefinition takes the item out of the CORRESPONDING statements
    // that pair it and the INITIALIZE statements of its groups: those name
    // it pair by pair first, these are followed by an INITIALIZE of it.
    KelvoWriteOutCorrespondingFor(name);
    KelvoInitializeAfterGroups(name);
    QmkCheck(level != nullptr, "Error in: PPQmkIntNumConst");
    const int itemLevel = static_cast<int>(level->IntValue());
    // The storage is a FILLER where an INITIALIZE ... REPLACING ALPHANUMERIC
    // of a group would otherwise replace it.
    QmkExpr* filler = reaching.fillerStorage ? CreateFillerItem(itemLevel + 1, GetDataItemLength(name)) : nullptr;
    QmkExpr* holder = CreateDataItemDecl(itemLevel, "FSC-RED-" + name->Image(), nullptr, nullptr,
                                         filler ? CreateDataDeclList(filler) : nullptr);
    QmkExpr* redEntry = holder->Args(DDH_ENTRY);
    QmkExpr* storage = filler ? filler->Args(DDH_ENTRY) : redEntry;
    if (!filler) storage->SetArg(DD_PICTURE, CreatePictureClause(VFormat("X(%d)", GetDataItemLength(name))));
    storage->SetArg(DD_VALUE, ValueAllLowBytes());
    InsertBefore(node, holder);
    RedefineOriginalInstead(name, redEntry->Args(DD_DATA_NAME));
    entry->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(redEntry->Args(DD_DATA_NAME))));
  } else {
    // For an entry that keeps its OCCURS clause the picture is that of one
    // occurrence.
    const int length = EntryLength(entry);
    if (QmkSlotFilled(entry, DD_PICTURE)) DelAndDestroy(entry->Args(DD_PICTURE));
    if (QmkSlotFilled(entry, DD_USAGE)) DelAndDestroy(entry->Args(DD_USAGE));
    entry->SetArg(DD_PICTURE, CreatePictureClause(VFormat("X(%d)", length)));
    entry->SetArg(DD_VALUE, ValueAllLowBytes());
  }
  return 0;
}

int DeleteCancelStatementsForInitialPrograms::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STMT_CANCEL) return QMK_TRANS_NOT_APPLICABLE;
  if (HasCommentMatching(node->HeadTokens(), kDoNotRemove)) return QMK_TRANS_NOT_APPLICABLE;
  // A CANCEL goes only when every name it cancels is a literal that no entry
  // names: the program that a data item names is not known here, and a
  // listed one keeps its state between calls, which the CANCEL resets.
  QmkExpr* names = QmkFilledSlot(node, CANCEL_PGMS);
  const int count = names ? names->ArgCount() : 0;
  for (int i = 0; i < count; i++) {
    QmkExpr* name = names->Args(i);
    if (!name || name->Oper() != STR_CONST) return QMK_TRANS_NOT_APPLICABLE;
  }
  for (int i = 0; i < count; i++)
    if (KelvoNotInitialListsProgram(StripQuotes(names->Args(i)->Image()))) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (apply) KelvoDeleteStatement(node);
  return 0;
}

void KelvoDeleteStatement(QmkExpr* stmt) {
  // A statement list inside a statement (IF, PERFORM, an exception phrase)
  // that would be left empty gets CONTINUE in its place: IF ... END-IF
  // without a statement is no valid program. A sentence may end empty.
  QmkExpr* list = stmt->Parent();
  QmkExpr* owner = list ? list->Parent() : nullptr;
  if (list && list->Oper() == STMT_LIST && list->ArgCount() == 1 && owner && owner->Oper() != SENTENCE)
    ReplaceAndDestroyForever(stmt, new QmkExprOper(STMT_CONTINUE));
  else
    DelAndDestroy(stmt);
}
