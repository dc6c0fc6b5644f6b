#include "qmk/symtab.h"

#include <cstring>
#include <map>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/name_watch.h"
#include "qmk/process.h"

int QmkSymTabTraceLevel = 0;

namespace {

bool IsDef(const QmkExpr* node) { return node && node->Oper() == NAMED_OBJ_DEF; }
bool IsElement(const QmkExpr* node) { return node && node->Oper() == SYMBOL_TABLE_ELT; }

// A consistency check failed: a node of the wrong kind was handed in.
void Terminal(const QmkExpr* node, const char* text) {
  QmkMessageHook(MSG_TERMINAL, QmkSrcPosnBegWalker(node), text);
}

QmkNamedObjDef* CheckDef(QmkExpr* def, const char* text) {
  if (IsDef(def)) return static_cast<QmkNamedObjDef*>(def);
  Terminal(def, text);
  return nullptr;
}

QmkSymTabElt* ElementOf(QmkExpr* node) {
  QmkExpr* e = node->Link().node;
  return IsElement(e) ? static_cast<QmkSymTabElt*>(e) : nullptr;
}

const VString& EltName(const QmkExpr* table, int i) {
  return static_cast<const QmkSymTabElt*>(table->ArgInRange(i))->name;
}

// The binary search without traces: found index, or -(insertion point) - 1.
// Counts probes and scans for the trace.
int Search(const QmkExpr* table, const VString& name, int& probes, int& scans) {
  probes = scans = 0;
  int n = table ? table->ArgCount() : 0;
  if (n == 0) return -1;
  int step = n / 2;
  int i = step;
  int cmp;
  do {
    cmp = QmkSymTabNameOrder(EltName(table, i), name);
    probes++;
    if (cmp == 0) return i;
    step /= 2;
    i += cmp < 0 ? step : -step;
  } while (step != 0);
  if (cmp < 0) {
    for (i = i + 1; i < n; i++) {
      cmp = QmkSymTabNameOrder(EltName(table, i), name);
      scans++;
      if (cmp == 0) return i;
      if (cmp > 0) return -i - 1;
    }
    return -n - 1;
  }
  for (i = i - 1; i >= 0; i--) {
    cmp = QmkSymTabNameOrder(EltName(table, i), name);
    scans++;
    if (cmp == 0) return i;
    if (cmp < 0) return -(i + 1) - 1;
  }
  return -1;
}

void TraceNameAt(std::ostream& os, QmkExpr* node) {
  QmkTxtPosn::Print(os, QmkSrcPosnBegWalker(node));
}

// The declarations that can qualify a name.
bool IsQualifierOper(int op) {
  switch (op) {
    case PARA_PROC:
    case SECTION_PROC:
    case DECL_DD:
    case DECL_FD:
    case DECL_RD:
    case DECL_RGD:
    case DECL_SCRD:
    case DECL_CD_ENTRY: return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// The run of added names

// A table whose added names wait in a second run: its arguments [0, sorted)
// are in order, and so are [sorted, ArgCount()).
struct AddedRun {
  const QmkExpr* table;
  int sorted;
};

// Few tables hold a run at a time (a program's, its file's): a vector. Never
// freed, so that trees deleted during static destruction still find it.
std::vector<AddedRun>& AddedRuns() {
  static std::vector<AddedRun>* runs = new std::vector<AddedRun>;
  return *runs;
}

int gPauses = 0;

bool Deferring() { return gPauses == 0 && !QmkSymTabTraceLevel && !QmkTreeHook && !QmkNullNodeMode; }

AddedRun* RunOf(const QmkExpr* table) {
  for (AddedRun& run : AddedRuns())
    if (run.table == table) return &run;
  return nullptr;
}

bool NameLess(const QmkExpr* a, const QmkExpr* b) {
  return QmkSymTabNameOrder(static_cast<const QmkSymTabElt*>(a)->name, static_cast<const QmkSymTabElt*>(b)->name) < 0;
}

// Takes the table out of the record: the length of its first run, or -1
// when it had no entry.
int TakeRun(const QmkExpr* table) {
  std::vector<AddedRun>& runs = AddedRuns();
  for (size_t i = 0; i < runs.size(); i++) {
    if (runs[i].table != table) continue;
    const int sorted = runs[i].sorted;
    runs[i] = runs.back();
    runs.pop_back();
    return sorted;
  }
  return -1;
}

// Merges the table's second run into its first; the table keeps no run.
void Settle(QmkExpr* table) {
  const int sorted = TakeRun(table);
  if (sorted >= 0 && sorted < table->ArgCount())
    static_cast<QmkExprOper*>(table)->MergeSortedTail(sorted, NameLess);
}

// The run of a table that is looked up; one is started for an insertion.
// Where insertions cannot wait, a run left over is merged first.
AddedRun* RunFor(QmkExpr* table, bool forInsertion) {
  if (!table) return nullptr;
  AddedRun* run = RunOf(table);
  if (!Deferring()) {
    if (run) Settle(table);
    return nullptr;
  }
  if (!run && forInsertion) {
    AddedRuns().push_back({table, table->ArgCount()});
    run = &AddedRuns().back();
  }
  return run;
}

// The first index in [from, to) whose name is not below name.
int LowerBound(const QmkExpr* table, int from, int to, const VString& name) {
  while (from < to) {
    const int mid = from + (to - from) / 2;
    if (QmkSymTabNameOrder(EltName(table, mid), name) < 0)
      from = mid + 1;
    else
      to = mid;
  }
  return from;
}

// The search of a table with a second run: the index of the name, or
// -(insertion point) - 1 with the insertion point in the second run.
int SearchRuns(const QmkExpr* table, int sorted, const VString& name) {
  const int n = table->ArgCount();
  const int i = LowerBound(table, 0, sorted, name);
  if (i < sorted && QmkSymTabNameOrder(EltName(table, i), name) == 0) return i;
  const int j = LowerBound(table, sorted, n, name);
  if (j < n && QmkSymTabNameOrder(EltName(table, j), name) == 0) return j;
  return -j - 1;
}

// The second run grows to about eight times the square root of the table's
// size: an insertion moves the slots of that run only, and a merge, whose
// cost is a binary search per added name and one pass over the table, comes
// once per that many names.
void MergeWhenFull(QmkExpr* table, const AddedRun& run) {
  const long n = table->ArgCount();
  const long added = n - run.sorted;
  if (added < 128 || added * added < 64 * n) return;
  Settle(table);
}

}  // namespace

void QmkSymTabNoteRemoval(const QmkExpr* table, int index) {
  if (AddedRun* run = RunOf(table))
    if (index < run->sorted) run->sorted--;
}

void QmkSymTabNoteCopy(const QmkExpr* from, const QmkExpr* to) {
  const AddedRun* run = RunOf(from);
  if (!run || run->sorted >= from->ArgCount()) return;
  const int sorted = run->sorted;
  AddedRuns().push_back({to, sorted});
}

void QmkSymTabNoteRead(const QmkExpr* table) {
  // Merging changes the order only, which the reader is to see sorted.
  if (RunOf(table)) Settle(const_cast<QmkExpr*>(table));
}

void QmkSymTabNoteGone(const QmkExpr* table) { TakeRun(table); }

void QmkSymTabSettle(QmkExpr* table) {
  if (table) Settle(table);
}

void QmkSymTabSettleAll() {
  while (!AddedRuns().empty()) Settle(const_cast<QmkExpr*>(AddedRuns().back().table));
}

int QmkSymTabSortedCount(const QmkExpr* table) {
  if (!table) return 0;
  const AddedRun* run = RunOf(table);
  return run ? run->sorted : table->ArgCount();
}

int QmkSymTabRunFor(QmkExpr* table) {
  const AddedRun* run = RunFor(table, true);
  return run ? run->sorted : -1;
}

QmkSymTabPause::QmkSymTabPause() {
  gPauses++;
  QmkSymTabSettleAll();
}

QmkSymTabPause::~QmkSymTabPause() { gPauses--; }

// ---------------------------------------------------------------------------
// Lookup and insertion

QmkSymTabElt* QmkSymTabFind(QmkExpr* table, const VString& name, int* index) {
  int probes = 0, scans = 0;
  const AddedRun* run = RunFor(table, index != nullptr);
  int r = run ? SearchRuns(table, run->sorted, name) : Search(table, name, probes, scans);
  int at = r >= 0 ? r : -r - 1;
  if (index) *index = at;
  QmkSymTabElt* found = r >= 0 ? static_cast<QmkSymTabElt*>(table->Args(r)) : nullptr;
  if (QmkSymTabTraceLevel) {
    std::ostream& os = *QmkTraceStream;
    os << (found ? "*SymTabFound:" : "*SymTabNOTfound:") << " tbl=" << static_cast<void*>(table) << " ix=" << at
       << " cmp1=" << probes << " cmp2=" << scans << ' ';
    if (found)
      found->Print(os);
    else
      os << " name=" << name << '\n';
  }
  return found;
}

void QmkSymTabAddElt(QmkExpr* table, QmkSymTabElt* element) {
  int index = 0;
  if (QmkSymTabElt* existing = QmkSymTabFind(table, element->name, &index)) {
    QmkMessageHook(MSG_SEVERE, QmkSrcPosnBegWalker(existing),
                   VFormat("QmkSymTabAddElt: name '%s' should not be declared yet", element->name.c_str()));
    return;
  }
  QmkSymTabInsertElt(table, element, index);
}

void QmkSymTabInsertElt(QmkExpr* table, QmkSymTabElt* element, int index) {
  table->InsArg(element, index);
  if (AddedRun* run = RunOf(table)) {
    if (index < run->sorted)
      run->sorted++;
    else
      MergeWhenFull(table, *run);
  }
  if (QmkSymTabTraceLevel) {
    *QmkTraceStream << "+SymTabAddElt: " << index << ' ' << element->name << '\n';
    if (QmkSymTabTraceLevel >= 2) table->Print(*QmkTraceStream);
  }
}

QmkSymTabElt* QmkSymTabFindOrAdd(QmkExpr* table, const VString& name) {
  int index = 0;
  if (QmkSymTabElt* found = QmkSymTabFind(table, name, &index)) return found;
  QmkSymTabElt* element = new QmkSymTabElt(name);
  QmkSymTabInsertElt(table, element, index);
  return element;
}

// Whether other is "<name>-" followed by at least one character.
static bool HasCounterPrefix(const VString& other, const VString& name) {
  return other.length > name.length + 1 && std::memcmp(other.c_str(), name.c_str(), name.length) == 0 &&
         other.c_str()[name.length] == '-';
}

// The smallest counter n such that the names "<name>-1" .. "<name>-(n-1)" are
// all in the table. In byte order every "<name>-..." of a sorted run comes
// right after where the name itself stands, so only those elements are read,
// not one search per counter.
static int FirstCounterNotTaken(const QmkExpr* table, const VString& name) {
  const int n = table->ArgCount();
  const int sorted = QmkSymTabSortedCount(table);
  const int runs[2][2] = {{0, sorted}, {sorted, n}};
  int ranges[2][2];
  long names = 0;
  for (int r = 0; r < 2; r++) {
    int from = LowerBound(table, runs[r][0], runs[r][1], name);
    if (from < runs[r][1] && QmkSymTabNameOrder(EltName(table, from), name) == 0) from++;
    int end = from;
    while (end < runs[r][1] && HasCounterPrefix(EltName(table, end), name)) end++;
    ranges[r][0] = from;
    ranges[r][1] = end;
    names += end - from;
  }
  // With k such names the answer is at most k + 1: larger counters do not matter.
  const long limit = names + 1;
  std::vector<unsigned char> taken(static_cast<size_t>(limit) + 1, 0);
  for (const auto& range : ranges)
    for (int i = range[0]; i < range[1]; i++) {
      const VString& other = EltName(table, i);
      const char* digits = other.c_str() + name.length + 1;
      const unsigned count = other.length - name.length - 1;
      if (digits[0] == '0' || count > 9) continue;
      long value = 0;
      unsigned k = 0;
      for (; k < count && digits[k] >= '0' && digits[k] <= '9'; k++) value = value * 10 + (digits[k] - '0');
      if (k == count && value < limit) taken[static_cast<size_t>(value)] = 1;
    }
  int counter = 1;
  while (counter < limit && taken[static_cast<size_t>(counter)]) counter++;
  return counter;
}

// "name-counter", as VFormat("%s-%d") writes it (the name up to a zero
// byte); without the formatter for the names of usual length.
static VString CounterName(const VString& name, int counter) {
  const size_t length = std::strlen(name.c_str());
  char buf[128];
  if (length + 13 > sizeof buf) return VFormat("%s-%d", name.c_str(), counter);
  std::memcpy(buf, name.c_str(), length);
  buf[length] = '-';
  const VString digits = VDecimal(counter);
  std::memcpy(buf + length + 1, digits.c_str(), digits.length);
  return VString(buf, static_cast<unsigned>(length + 1 + digits.length));
}

QmkSymTabElt* QmkSymTabAddUniqueElt(const VString& name, int category, QmkExpr* table) {
  VString tried = name;
  int index = 0;
  // The first of name, name-1, name-2, ... that is free. The counters below
  // the one the table's order shows free are taken; from there each is tried.
  // The element of the plain name remembers where the last search ended:
  // while no element has left a table since, the counters below it are still
  // taken (insertions only take more), so many unique names of one stem cost
  // a search each rather than a scan of all the stem's names each.
  if (QmkSymTabElt* stem = QmkSymTabFind(table, tried, &index)) {
    int counter = stem->uniqueCounterFree > 0 && stem->uniqueRemovalsSeen == QmkSymTabRemovals
                      ? stem->uniqueCounterFree
                      : FirstCounterNotTaken(table, name);
    for (;; counter++) {
      tried = CounterName(name, counter);
      if (!QmkSymTabFind(table, tried, &index)) break;
    }
    stem->uniqueCounterFree = counter + 1;
    stem->uniqueRemovalsSeen = QmkSymTabRemovals;
  }
  QmkSymTabElt* element = new QmkSymTabElt(tried, category);
  QmkSymTabInsertElt(table, element, index);
  return element;
}

void QmkMakeUniqueName(QmkExpr* node, VString& name) {
  if (!IsElement(node)) return;
  auto* element = static_cast<QmkSymTabElt*>(node);
  QmkExpr* table = element->Parent();
  if (table && table->Oper() != SYMBOL_TABLE_ELT_LIST) table = nullptr;
  // The element moves to its sorted place in a table of one run.
  if (table) Settle(table);
  // Whether some element of the table, this one included, has the name. The
  // table is sorted, so a search finds any holder.
  auto taken = [&](const VString& candidate) {
    if (element->name == candidate) return true;
    int probes, scans;
    return table && Search(table, candidate, probes, scans) >= 0;
  };
  const VString wanted = name;
  VString candidate = wanted;
  for (int counter = 1; taken(candidate); counter++) {
    VString suffix = VFormat("-%d", counter);
    if (wanted.length + suffix.length > 30)
      candidate = wanted.SubStr(0, 30 - suffix.length) + suffix;
    else
      candidate = wanted + suffix;
  }
  name = candidate;
  // Its place from the element itself: constant time in a long table.
  int from = table ? element->FindMe() : -1;
  element->name = candidate;
  QmkWatchElementName(candidate);
  for (QmkLinkList::Cell* c : element->Links())
    if (c->node) c->node->SetOriginState(0);
  if (from < 0) return;
  // Move the element to its sorted place, keeping its slot's tokens, state and value.
  QmkArgSlot* slot = table->ArgSlots(from);
  QmkTokenList tokens(std::move(slot->headTokens));
  int16_t state = slot->State();
  int16_t value = slot->Value();
  table->DelArg(from, 1, 0);
  int to = 0;
  int probes, scans;
  int r = Search(table, candidate, probes, scans);
  to = r >= 0 ? r : -r - 1;
  table->InsArg(element, to);
  slot = table->ArgSlots(to);
  slot->headTokens.AppendList(tokens);
  slot->SetState(state);
  slot->SetValue(value);
}

QmkExpr* QmkProgramSymTab(QmkExpr* node) {
  if (!node || node->IsNull()) return nullptr;
  QmkExpr* program = QmkFindAncestorWithOper(node, COBOL_PROGRAM);
  if (!program || program->IsNull()) return nullptr;
  return program->Args(PROG_SYMBOL_TABLE);
}

// ---------------------------------------------------------------------------
// Definitions and uses

QmkNamedObjDef* QmkNewNamedObjDef(const VString& name, int category, int unique, QmkExpr* scope) {
  if (!scope || (scope->Oper() != COBOL_FILE && scope->Oper() != COBOL_PROGRAM)) {
    Terminal(scope, "QmkNewNamedObjDef: bad scope node");
    return nullptr;
  }
  int slot = scope->Oper() == COBOL_FILE ? FILE_SYMBOL_TABLE : PROG_SYMBOL_TABLE;
  QmkExpr* table = scope->Args(slot);
  if (!table || table->Oper() != SYMBOL_TABLE_ELT_LIST) {
    table = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
    scope->SetArg(slot, table, -1, 0);
  }
  QmkSymTabElt* element;
  if (unique) {
    element = QmkSymTabAddUniqueElt(name, category, table);
  } else {
    element = QmkSymTabFindOrAdd(table, name);
    element->category = category;
  }
  return new QmkNamedObjDef(element, element->category);
}

QmkNameUse* QmkNameUseForDef(QmkExpr* def) {
  if (!CheckDef(def, "QmkNameUseForDef: bad def node")) return nullptr;
  return new QmkNameUse(def->Link());
}

QmkNamedObjDef* QmkDefForNamedObjUse(QmkExpr* use) {
  if (!use || use->Oper() != NAMED_OBJ_USE) {
    Terminal(use, "QmkDefForNamedObjUse: bad use node");
    return nullptr;
  }
  QmkExpr* def = use->Link().node;
  if (!def) return nullptr;
  return CheckDef(def, "QmkDefForNamedObjUse: bad def node");
}

QmkExpr* SymTabForDef(QmkExpr* def) {
  if (!CheckDef(def, "SymTabForDef: bad def node")) return nullptr;
  QmkSymTabElt* element = ElementOf(def);
  return element ? element->Parent() : nullptr;
}

void SymTabDeleteDef(QmkExpr* def) {
  if (!CheckDef(def, "SymTabDeleteDef: bad def node")) return;
  QmkSymTabElt* element = ElementOf(def);
  if (!element) return;
  element->Links().Remove(def);
  if (!element->Links().IsEmpty()) return;
  if (element->Parent()) element->DelThis();
  delete element;
  // The element is gone: leave no pointer to it behind.
  def->Link() = QmkLink();
}

QmkExpr* QmkNamedObjDeclForDef(QmkExpr* def) {
  auto* d = CheckDef(def, "QmkNamedObjDeclForDef: expecting NAMED_OBJ_DEF");
  if (!d) return nullptr;
  QmkExpr* parent = d->Parent();
  switch (d->category) {
    case QMK_CAT_PROC_NAME:
    case QMK_CAT_PARA_NAME:
    case QMK_CAT_SECTION_NAME: return parent;
    default: return parent ? parent->Parent() : nullptr;
  }
}

QmkExpr* QmkDefForDecl(QmkExpr* decl) {
  if (!decl) return nullptr;
  switch (decl->Oper()) {
    case PARA_PROGRAM_ID:
    case SNX_ON_STATUS:
    case SNX_OFF_STATUS:
    case SNX_ALPHABET:
    case SNX_CLASS:
    case FCX_SPLIT_REC_KEY:
    case DECL_CD_ENTRY:
    case SECTION_PROC:
    case PARA_PROC: return QmkSlot(decl, 0);
    case SNX_FUNC_SWITCH:
    case SNX_CALL_CONVENTION:
    case DECL_FC_ENTRY: return QmkSlot(decl, 1);
    case DECL_FD: {
      QmkExpr* name = QmkSlot(QmkSlot(decl, 0), 1);
      if (name && name->Oper() == NAMED_OBJ_USE) return name->Link().node;
      return name;
    }
    case DECL_DD:
    case DECL_SCRD: {
      QmkExpr* name = QmkSlot(QmkSlot(decl, 0), decl->Oper() == DECL_DD ? 2 : 1);
      if (name && (name->Oper() == NAMED_OBJ_DEF || name->Oper() == NULL_NODE)) return name;
      return nullptr;
    }
    case DECL_RD: return QmkSlot(QmkSlot(decl, 0), 0);
    case DECL_RGD: return QmkSlot(QmkSlot(decl, 0), 1);
    default: return nullptr;
  }
}

QmkExpr* QmkNextQualifierDecl(QmkExpr* node) {
  if (!node) return nullptr;
  for (QmkExpr* n = node->Parent(); n && n->Oper() != COBOL_PROGRAM; n = n->Parent())
    if (IsQualifierOper(n->Oper()) && QmkDefForDecl(n)) return n;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Qualified names

QmkExpr* QmkFullQualNameExpr(QmkExpr* def) {
  if (!CheckDef(def, "QmkFullQualNameExpr: bad def node")) return nullptr;
  QmkExpr* list = new QmkExprOper(OF_IN_LIST, QmkNameUseForDef(def));
  for (QmkExpr* q = QmkNextQualifierDecl(QmkNamedObjDeclForDef(def)); q; q = QmkNextQualifierDecl(q)) {
    QmkExpr* qd = QmkDefForDecl(q);
    if (IsDef(qd)) list->AddArg(QmkNameUseForDef(qd));
  }
  return list;
}

VString QmkFullQualNameStr(QmkExpr* def) {
  QmkExpr* list = QmkFullQualNameExpr(def);
  if (!list) return VString();
  VString text = QmkQualNameStr(list);
  delete list;
  return text;
}

VString QmkQualNameStr(QmkExpr* list) {
  if (!list || (list->Oper() != OF_IN_LIST && list->Oper() != SQL_VAR_NAME_LIST)) {
    Terminal(list, "QmkQualNameStr: bad operation");
    return VString();
  }
  VString text;
  for (int i = 0; i < list->ArgCount(); i++) {
    if (i) text += " OF ";
    QmkExpr* item = list->Args(i);
    if (item && item->HasLink() && IsElement(item->Link().node)) text += item->Link().node->Image();
  }
  return text;
}

void QmkRestrictDefs(QmkLinkList& defs, QmkLinkList& qualifierLinks) {
  std::unordered_set<const QmkExpr*> decls;
  for (QmkLinkList::Cell* c : qualifierLinks.Defs())
    if (QmkExpr* decl = QmkNamedObjDeclForDef(c->node)) decls.insert(decl);
  QmkLinkList kept;
  for (QmkLinkList::Cell* c : defs) {
    if (!CheckDef(c->node, "QmkRestrictDefs: e1def expecting NAMED_OBJ_DEF")) return;
    bool inside = false;
    for (QmkExpr* a = c->node->Parent(); a && !inside; a = a->Oper() == COBOL_PROGRAM ? nullptr : a->Parent())
      inside = decls.count(a) != 0;
    if (inside) kept.Append(QmkLink(c->node, c->index));
  }
  defs.TakeFrom(kept);
}

QmkExpr* QmkShortestUniqueQualNameList(QmkExpr* def, int& notUnique) {
  notUnique = 0;
  if (!CheckDef(def, "QmkShortestUniqueQualNameExpr: bad def node")) return nullptr;
  QmkSymTabElt* element = ElementOf(def);
  int count = 0;
  if (element)
    for ([[maybe_unused]] QmkLinkList::Cell* c : element->Links().Defs()) count++;
  if (count == 0) {
    Terminal(def, "QmkShortestUniqueQualNameExpr: defs empty");
    return nullptr;
  }
  QmkExpr* result = new QmkExprOper(OF_IN_LIST, QmkNameUseForDef(def));
  // A name with one definition needs no qualifier: the candidates are only
  // gathered, and the qualifiers only searched, for a name of several.
  if (count > 1) {
    QmkLinkList candidates;
    for (QmkLinkList::Cell* c : element->Links().Defs()) candidates.Append(QmkLink(c->node, c->index));
    for (QmkExpr* q = QmkNextQualifierDecl(def->Parent()); q && count > 1; q = QmkNextQualifierDecl(q)) {
      QmkExpr* qd = QmkDefForDecl(q);
      if (!IsDef(qd)) continue;
      QmkSymTabElt* qualifier = ElementOf(qd);
      if (!qualifier) continue;
      QmkRestrictDefs(candidates, qualifier->Links());
      int left = candidates.Count();
      if (left < count) result->AddArg(QmkNameUseForDef(qd));
      count = left;
    }
  }
  if (count > 1) notUnique = 1;
  if (QmkSymTabTraceLevel) {
    std::ostream& os = *QmkTraceStream;
    os << "$$ShrtstUniqName for '" << QmkFullQualNameStr(def) << "' at ";
    TraceNameAt(os, def);
    os << " is '" << QmkQualNameStr(result) << "' not_unique=" << notUnique << '\n';
  }
  return result;
}

QmkNamedObjUse* QmkShortestUniqueQualNameExpr(QmkExpr* def) {
  int notUnique = 0;
  QmkExpr* names = QmkShortestUniqueQualNameList(def, notUnique);
  if (!names) return nullptr;
  auto* d = static_cast<QmkNamedObjDef*>(def);
  QmkNamedObjUse* use = QmkNewNamedObjUse(names, d->category, 0);
  use->BindTo(d);
  return use;
}

// ---------------------------------------------------------------------------
// Renaming

void QmkRenameDef(QmkExpr* def, const VString& newName) {
  auto* d = CheckDef(def, "QmkRenameDef: bad def node");
  if (!d) return;
  if (QmkSymTabTraceLevel) {
    std::ostream& os = *QmkTraceStream;
    os << "**RenameDef: '" << QmkFullQualNameStr(def) << "' at ";
    TraceNameAt(os, def);
    os << " to '" << newName << "'\n";
    def->Print(os);
  }
  QmkExpr* table = SymTabForDef(def);
  if (!table) table = QmkProgramSymTab(def);
  if (!table) {
    def->Error(MSG_SEVERE, "QmkRenameDef", "no symbol table for the new name");
    return;
  }
  SymTabDeleteDef(def);
  QmkSymTabElt* element = QmkSymTabFindOrAdd(table, newName);
  element->category = d->category;
  element->Links().Append(QmkLink(def, -1));
  def->Link() = QmkLink(element, -1);
}

int QmkRenameDefAndAllUses(QmkExpr* def, const VString& newName, int restoreIfNotUnique) {
  if (!CheckDef(def, "QmkRenameDefAndAllUses: bad def node")) return 0;
  if (QmkSymTabTraceLevel)
    *QmkTraceStream << "\n=== QmkRenameDefAndAllUses: from '" << QmkFullQualNameStr(def) << "' to '" << newName
                    << "'\n";
  VString oldName = def->Image();
  QmkRenameDef(def, newName);
  int notUnique = 0;
  delete QmkShortestUniqueQualNameList(def, notUnique);
  if (notUnique && restoreIfNotUnique) {
    QmkRenameDef(def, oldName);
    return 1;
  }
  ResetFromSrcWalker(def);
  // Re-qualifying replaces name lists, which changes the element's list of
  // name uses; the definitions in it stay, so take them first.
  std::vector<QmkExpr*> defs;
  if (QmkSymTabElt* element = ElementOf(def))
    for (QmkLinkList::Cell* c : element->Links().Defs()) defs.push_back(c->node);
  for (QmkExpr* d : defs) QmkRenameDefUsesWalker(d);
  return 0;
}

namespace {

// The qualifiers' elements of a use (innermost first), or false when one of
// them is bound to none.
bool QualifierElements(QmkExpr* use, std::vector<QmkSymTabElt*>& qualifiers) {
  QmkExpr* names = use->Args(NAMED_OBJ_USE__NAMES);
  if (!names || names->Oper() != OF_IN_LIST) return false;
  for (int q = 1; q < names->ArgCount(); q++) {
    QmkExpr* word = names->Args(q);
    if (!word || !word->HasLink() || !IsElement(word->Link().node)) return false;
    qualifiers.push_back(static_cast<QmkSymTabElt*>(word->Link().node));
  }
  return true;
}

// Whether the qualifiers leave another definition of the element's name:
// its definitions, narrowed by each qualifier.
bool LeavesSeveral(QmkSymTabElt* element, const std::vector<QmkSymTabElt*>& qualifiers) {
  QmkLinkList candidates;
  for (QmkLinkList::Cell* c : element->Links().Defs()) candidates.Append(QmkLink(c->node, c->index));
  for (size_t q = 0; q < qualifiers.size() && candidates.Count() > 1; q++)
    QmkRestrictDefs(candidates, qualifiers[q]->Links());
  return candidates.Count() > 1;
}

// The data and condition names of the table that have several definitions.
// The uses of a name mostly share their qualifiers: each set of qualifiers
// is judged once.
void RequalifyAmbiguousUsesOfTable(QmkExpr* table) {
  std::vector<std::pair<QmkExpr*, QmkExpr*>> ambiguous;  // a use and its definition
  for (int i = 0; i < table->ArgCount(); i++) {
    if (!IsElement(table->Args(i))) continue;
    auto* element = static_cast<QmkSymTabElt*>(table->Args(i));
    if (element->category != QMK_CAT_DATA_NAME && element->category != QMK_CAT_CONDITION_NAME) continue;
    QmkLinkList::Cell* first = element->Links().FirstDef();
    if (!first || !QmkLinkList::NextDef(first)) continue;
    std::map<std::vector<QmkSymTabElt*>, bool> judged;
    for (QmkLinkList::Cell* d : element->Links().Defs())
      for (QmkLinkList::Cell* c : d->node->Links()) {
        std::vector<QmkSymTabElt*> qualifiers;
        if (!c->node || c->node->Oper() != NAMED_OBJ_USE || !QualifierElements(c->node, qualifiers)) continue;
        // The object of a REDEFINES is the entry before it, and takes no
        // qualifier.
        if (c->node->Parent() && c->node->Parent()->Oper() == DX_REDEFINES) continue;
        auto at = judged.find(qualifiers);
        if (at == judged.end()) at = judged.emplace(qualifiers, LeavesSeveral(element, qualifiers)).first;
        if (at->second) ambiguous.emplace_back(c->node, d->node);
      }
  }
  // Re-qualifying changes the elements' lists of name uses: after the search.
  for (const auto& [use, def] : ambiguous) {
    int notUnique = 0;
    QmkExpr* names = QmkShortestUniqueQualNameList(def, notUnique);
    if (!names) continue;
    delete use->DelArg(NAMED_OBJ_USE__NAMES, 0, 0);
    use->SetArg(NAMED_OBJ_USE__NAMES, names, -1, 0);
    ResetFromSrcWalker(use);
  }
}

void RequalifyAmbiguousUsesOfPrograms(QmkExpr* list) {
  if (!list) return;
  for (int i = 0; i < list->ArgCount(); i++) {
    QmkExpr* program = list->Args(i);
    if (!program || program->Oper() != COBOL_PROGRAM) continue;
    if (QmkExpr* table = program->Args(PROG_SYMBOL_TABLE)) RequalifyAmbiguousUsesOfTable(table);
    RequalifyAmbiguousUsesOfPrograms(program->Args(PROG_CONTAINED_PROGS));
  }
}

}  // namespace

void QmkRequalifyAmbiguousUses(QmkExpr* tree) {
  if (tree && tree->Oper() == COBOL_FILE) RequalifyAmbiguousUsesOfPrograms(tree->Args(FILE_CONTAINED_PROGS));
}

namespace {

// The elements of the names of the declarations that def's declaration lies
// in, nearest first, up to and with within (to the top when within is null).
std::vector<QmkSymTabElt*> EnclosingQualifiers(QmkExpr* def, QmkExpr* within) {
  std::vector<QmkSymTabElt*> qualifiers;
  QmkExpr* decl = QmkNamedObjDeclForDef(def);
  for (QmkExpr* q = decl == within ? nullptr : QmkNextQualifierDecl(decl); q;
       q = q == within ? nullptr : QmkNextQualifierDecl(q)) {
    QmkExpr* qd = QmkDefForDecl(q);
    if (QmkSymTabElt* qualifier = IsDef(qd) ? ElementOf(qd) : nullptr) qualifiers.push_back(qualifier);
  }
  return qualifiers;
}

}  // namespace

bool QmkUniqueWithin(QmkExpr* def, QmkExpr* within) {
  if (!CheckDef(def, "QmkUniqueWithin: bad def node")) return false;
  QmkSymTabElt* element = ElementOf(def);
  return !element || !LeavesSeveral(element, EnclosingQualifiers(def, within));
}

namespace {

// The uses of def whose qualifiers name no declaration it lies in lose
// those qualifiers, and are qualified anew where what is left is ambiguous.
void DropStaleQualifiersOf(QmkExpr* def) {
  QmkSymTabElt* element = ElementOf(def);
  if (!element) return;
  const std::vector<QmkSymTabElt*> enclosing = EnclosingQualifiers(def, nullptr);
  const std::unordered_set<const QmkExpr*> above(enclosing.begin(), enclosing.end());
  auto stale = [&above](QmkExpr* word) {
    return word && word->HasLink() && IsElement(word->Link().node) && !above.count(word->Link().node);
  };
  // Changing a name list changes the elements' lists of name uses, not the
  // definition's list of uses; the uses are still taken first.
  std::vector<QmkExpr*> uses;
  for (QmkLinkList::Cell* c : def->Links()) {
    QmkExpr* names = c->node && c->node->Oper() == NAMED_OBJ_USE ? c->node->Args(NAMED_OBJ_USE__NAMES) : nullptr;
    if (!names || names->Oper() != OF_IN_LIST) continue;
    for (int q = 1; q < names->ArgCount(); q++)
      if (stale(names->Args(q))) {
        uses.push_back(c->node);
        break;
      }
  }
  for (QmkExpr* use : uses) {
    QmkExpr* names = use->Args(NAMED_OBJ_USE__NAMES);
    for (int q = names->ArgCount() - 1; q >= 1; q--)
      if (stale(names->Args(q))) {
        QmkExpr* word = names->DelArg(q);
        // A word that a COPY ... REPLACING put there stays as a token of
        // the name list, which its template does not write: the print still
        // sees that the conversion changed text of that copy's replacement
        // (its copybook file could serve no other program).
        for (const QmkToken* t = word->OwnTokens().First(); t; t = QmkTokenList::Next(t))
          if (t->replaced == QmkToken::kByCopyReplacing) names->OwnTokens().Append(t->Copy());
        delete word;
      }
    std::vector<QmkSymTabElt*> qualifiers;
    if (!QualifierElements(use, qualifiers) || LeavesSeveral(element, qualifiers)) {
      int notUnique = 0;
      if (QmkExpr* shortest = QmkShortestUniqueQualNameList(def, notUnique)) {
        delete use->DelArg(NAMED_OBJ_USE__NAMES, 0, 0);
        use->SetArg(NAMED_OBJ_USE__NAMES, shortest, -1, 0);
      }
    }
    ResetFromSrcWalker(use);
  }
}

}  // namespace

void QmkDropStaleQualifiers(QmkExpr* decl) {
  WalkTheTree(decl, nullptr, [](QmkExpr* n, void*) {
    if (IsDef(n)) DropStaleQualifiersOf(n);
    return int(QMK_WALK_CONTINUE);
  });
}

void QmkRenameDefUsesWalker(QmkExpr* node) {
  if (!IsDef(node)) return;
  WalkTheTree(QmkNamedObjDeclForDef(node), nullptr, [](QmkExpr* n, void*) {
    if (!IsDef(n)) return int(QMK_WALK_CONTINUE);
    int notUnique = 0;
    QmkExpr* names = QmkShortestUniqueQualNameList(n, notUnique);
    if (!names) return int(QMK_WALK_CONTINUE);
    if (notUnique)
      QmkMessageHook(MSG_SEVERE, QmkSrcPosnBegWalker(n),
                     "QmkRenameDefUsesWalker: cannot create a unique name for this definition. Strange.");
    for (QmkLinkList::Cell* c : n->Links()) {
      QmkExpr* use = c->node;
      if (!use || use->Oper() != NAMED_OBJ_USE) continue;
      if (QmkSymTabTraceLevel) {
        std::ostream& os = *QmkTraceStream;
        QmkExpr* old = use->Args(NAMED_OBJ_USE__NAMES);
        os << "--ChangeUse: fr '" << (old ? QmkQualNameStr(old) : VString()) << "' at ";
        TraceNameAt(os, use);
        os << " to '" << QmkQualNameStr(names) << "'\n";
      }
      delete use->DelArg(NAMED_OBJ_USE__NAMES, 0, 0);
      use->SetArg(NAMED_OBJ_USE__NAMES, names->Clone(), -1, 0);
    }
    delete names;
    return int(QMK_WALK_CONTINUE);
  });
}
