// The files the site convention made OPTIONAL, and the open flags of files:
// the items, the code that keeps them after each OPEN and CLOSE, and the
// look-up of that code.
#include "kelvo/kelvo_open_state.h"

#include <vector>

#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_procedures.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/refused_text.h"

namespace {

QmkExpr* Use(QmkExpr* def) { return ShortestNameExpr(def); }

KelvoProgramRecord<QmkExpr*, int>& MadeOptional() {
  static KelvoProgramRecord<QmkExpr*, int> record;
  return record;
}

// What was decided for a file at its first request: its flag, or why it has
// none (null when it needs none).
struct FlagChoice {
  QmkNamedObjDef* flag = nullptr;
  const char* why = nullptr;
};

// By file name: a file-name definition may go before the program is printed
// (a split print file), its name stays unique in the program.
KelvoProgramRecord<VString, FlagChoice>& Choices() {
  static KelvoProgramRecord<VString, FlagChoice> record;
  return record;
}


// The OPEN or CLOSE statement that holds the use; none for any other use.
QmkExpr* OpenOrClose(QmkExpr* use) {
  if (QmkExpr* open = FindAncestor(use, QmkOperPred(STMT_OPEN))) return open;
  return FindAncestor(use, QmkOperPred(STMT_CLOSE));
}

// Splits the items of the node's list in the slot after the first into
// copies of the node (without the comments in front of it) that follow it
// in order, each with one item; the node keeps the first. All of them are
// printed from their templates from then on. The node stays where it is, so
// that a walk that holds it, or the statement after it, goes on.
void KeepFirstItem(QmkExpr* node, int slot) {
  QmkExpr* items = QmkSlot(node, slot);
  if (!items || !QmkOperIsList(items->Oper()) || items->ArgCount() < 2) return;
  ResetFromSrcWalker(node);
  node->DelArg(slot, 0, 0);
  QmkExpr* last = node;
  while (items->ArgCount() > 1) {
    QmkExpr* copy = node->Clone();
    copy->HeadTokens().Clear();
    copy->SetArg(slot, new QmkExprOper(items->Oper(), items->Args(1)->DelThis()));
    InsertAfter(last, copy);
    last = copy;
  }
  node->SetArg(slot, items);
}

// An OPEN or CLOSE that names several files becomes one statement per file:
// an OPEN one per open phrase, each phrase first cut to one file.
void SplitToOneFile(QmkExpr* stmt) {
  if (stmt->Oper() == STMT_OPEN) {
    QmkExpr* clauses = QmkSlot(stmt, 0);
    for (int i = 0; clauses && i < clauses->ArgCount(); i++)
      if (clauses->Args(i) && clauses->Args(i)->Oper() == EX_OPEN_CLAUSE) KeepFirstItem(clauses->Args(i), 2);
    KeepFirstItem(stmt, 0);
  } else {
    KeepFirstItem(stmt, CLOSE_ITEMS);
  }
}

// The USE statements of the program's error declaratives that can run when
// an OPEN or CLOSE of the file fails: those that name the file and those
// that name an open mode.
class ErrorDeclaratives : public QmkExprUpdater {
public:
  explicit ErrorDeclaratives(QmkExpr* fileDef) : fileDef_(fileDef) {}
  Bag<QmkExpr*, kBagProgramSized> uses;
  int ApplyTo(QmkExpr* node) override {
    if (!node || node->Oper() != STMT_USE_AFTER) return 0;
    QmkExpr* on = QmkSlot(node, USEAFTER_ONWHAT);
    const bool byMode = on && !QmkOperIsList(on->Oper()) && on->Oper() != NULL_NODE;
    if (byMode || FindDescendant(on, QmkUseOfDefPred(fileDef_))) uses.Register(node);
    return 0;
  }

private:
  QmkExpr* fileDef_;
};

// The program that declares the file (the one converted, for a definition
// outside programs).
QmkExpr* FileProgram(QmkExpr* fileDef) {
  QmkExpr* program = KelvoDeclaringProgram(fileDef);
  return program ? program : KelvoCurrentProgram("KelvoOpenFlagFor");
}

bool IsGlobalFile(QmkExpr* fileDef) {
  QmkExpr* entry = QmkFindAncestorWithOper(fileDef, DECL_FD_ENTRY);
  return entry && QmkSlotFilled(entry, FD_GLOBAL);
}

void AddContained(QmkExpr* program, std::vector<QmkExpr*>& programs) {
  QmkExpr* list = QmkSlot(program, PROG_CONTAINED_PROGS);
  for (int i = 0; list && i < list->ArgCount(); i++)
    if (list->Args(i) && list->Args(i)->Oper() == COBOL_PROGRAM) {
      programs.push_back(list->Args(i));
      AddContained(list->Args(i), programs);
    }
}

// The program that declares the file and, for a GLOBAL file, every program
// it contains.
std::vector<QmkExpr*> ProgramsNaming(QmkExpr* fileDef, QmkExpr* program) {
  std::vector<QmkExpr*> programs = {program};
  if (IsGlobalFile(fileDef)) AddContained(program, programs);
  return programs;
}

QmkExpr* FlagAbove(QmkExpr* flag, int value) {
  return new QmkExprOper(CMP_GT, Use(flag), new QmkIntNumConst(value));
}

// Furnishes one OPEN (value 1) or CLOSE (value 0) with the flag code. A
// CLOSE REEL or UNIT leaves the file open: it gets none.
void AddFlagCode(QmkExpr* stmt, QmkExpr* flag, QmkExpr* status, bool pending) {
  const int value = stmt->Oper() == STMT_OPEN ? 1 : 0;
  if (!value && QmkSlotFilled(FirstArg(QmkSlot(stmt, CLOSE_ITEMS)), CLOSE_ITEM_DEVICE)) return;
  if (status) {
    InsertAfter(stmt, KelvoOpenFlagUpdate(flag, status, value));
  } else if (!pending) {
    InsertAfter(stmt, CreateMoveIntStmt(value, flag));
  } else {
    InsertBefore(stmt, CreateAddIntStmt(2, flag));
    InsertAfter(stmt, CreateIfStmt(FlagAbove(flag, 1), CreateStmtList(CreateMoveIntStmt(value, flag)), nullptr));
  }
}

}  // namespace

void KelvoRecordMadeOptional(QmkExpr* fileDef) {
  MadeOptional().Set(KelvoCurrentProgram("KelvoRecordMadeOptional"), fileDef, 1);
}

int KelvoMadeOptional(QmkExpr* fileDef) {
  return MadeOptional().Has(KelvoCurrentProgram("KelvoMadeOptional"), fileDef);
}

QmkExpr* KelvoOpenFlagUpdate(QmkExpr* flag, QmkExpr* status, int open) {
  QmkExpr* succeeded = new QmkExprOper(CMP_EQ, CreateRefModInts(status, 1, 1), QmkStrConst::Quoted("0"));
  return CreateIfStmt(succeeded, CreateStmtList(CreateMoveIntStmt(open ? 1 : 0, flag)), nullptr);
}

// The words of the refused text are gathered, in upper case, at the first
// request for the program, each with the first construct that holds it.
QmkExpr* KelvoProcedureRefusingWord(QmkExpr* program, const VString& word) {
  static KelvoProgramRecord<int, int> gathered;
  static KelvoProgramRecord<VString, QmkExpr*> words;
  if (!gathered.Has(program)) {
    gathered.Set(program, 1);
    struct Gatherer {
      QmkExpr* program;
      void Gather(QmkExpr* node) {
        if (!node) return;
        if (!node->HoldsRefusedText()) {
          for (int i = 0; i < node->ArgCount(); i++) Gather(node->ArgInRange(i));
          return;
        }
        for (const QmkToken* t : QmkRefusedWords(node))
          if (!words.Has(program, VToUpper(t->text))) words.Set(program, VToUpper(t->text), node);
      }
    } gatherer{program};
    gatherer.Gather(QmkSlot(program, PROG_PROC_DIV));
  }
  return words.Get(program, VToUpper(word));
}

bool KelvoProcedureRefusesWord(QmkExpr* program, const VString& word) {
  return KelvoProcedureRefusingWord(program, word) != nullptr;
}

bool KelvoNamedInRefusedText(QmkExpr* program, QmkExpr* def) {
  return QmkRefusedConstructUsing(def) || KelvoProcedureRefusesWord(program, def->Image());
}

QmkNamedObjDef* KelvoOpenFlagFor(QmkExpr* fileDef, const char** why) {
  // The flag is the file's: one in the program that declares it, also for
  // a GLOBAL file that the programs it contains open, close or delete.
  QmkExpr* program = FileProgram(fileDef);
  const VString name = fileDef->Image();
  if (!Choices().Has(program, name)) {
    FlagChoice choice;
    // The programs that can name the file, and so hold its OPEN and CLOSE
    // statements and the declaratives that take their failures.
    std::vector<QmkExpr*> programs = ProgramsNaming(fileDef, program);
    bool opened = false;
    for (const QmkLinkList::Cell* c = fileDef->Links().First(); c && !opened; c = c->next)
      opened = FindAncestor(c->node, QmkOperPred(STMT_OPEN)) != nullptr;
    for (QmkExpr* p : programs)
      if (!choice.why && KelvoNamedInRefusedText(p, fileDef))
        choice.why = "a statement that names it holds text that was not read";
    if (opened && !choice.why) {
      {
        // The flag's name goes into the symbol table of that program.
        KelvoConvertingAt at(program);
        choice.flag = MakeFscOpenFlag(program, VFormat("FSC-OPEN-%s", name.SubStr(0, 20).c_str()));
      }
      QmkExpr* status = GetFileStatusDefForFile(fileDef);
      ErrorDeclaratives declaratives(fileDef);
      if (!status)
        for (QmkExpr* p : programs)
          IterateDescendantsWithUpdate(QmkSlot(QmkSlot(p, PROG_PROC_DIV), PD_DECLARATIVES), declaratives);
      const bool pending = declaratives.uses.count > 0;
      for (int i = 0; i < declaratives.uses.count; i++)
        KelvoInsertAfterUseStatement(declaratives.uses[i],
                                     CreateIfStmt(FlagAbove(choice.flag, 1),
                                                  CreateStmtList(CreateSubtractIntStmt(2, choice.flag)), nullptr));
      QmkLinkList::Cell* next = nullptr;
      for (QmkLinkList::Cell* c = fileDef->Links().First(); c; c = next) {
        next = c->next;
        QmkExpr* stmt = OpenOrClose(c->node);
        if (!stmt) continue;
        // The split moves the file's name into a statement of its own.
        SplitToOneFile(stmt);
        AddFlagCode(OpenOrClose(c->node), choice.flag, status, pending);
      }
    }
    Choices().Set(program, name, choice);
  }
  const FlagChoice choice = Choices().Get(program, name);
  if (why) *why = choice.why;
  return choice.flag;
}

void KelvoShareOpenFlag(QmkExpr* fileDef, QmkExpr* partDef) {
  QmkExpr* program = FileProgram(fileDef);
  if (Choices().Has(program, fileDef->Image()))
    Choices().Set(program, partDef->Image(), Choices().Get(program, fileDef->Image()));
}

QmkExpr* KelvoFollowingOpenFlagCode(QmkExpr* stmt, QmkExpr** flag) {
  if (!stmt || (stmt->Oper() != STMT_OPEN && stmt->Oper() != STMT_CLOSE)) return nullptr;
  QmkExpr* fileUse = FindDescendant(stmt, QmkFnPred(IsFileNameUse));
  QmkExpr* file = fileUse ? GetDefForUse(fileUse) : nullptr;
  QmkExpr* own = file ? Choices().Get(FileProgram(file), file->Image()).flag : nullptr;
  if (!own) return nullptr;
  // The code stands before the next statement that names a file.
  for (QmkExpr* next = NextSibling(stmt); next; next = NextSibling(next)) {
    if (FindDescendant(next, QmkUseOfDefPred(own))) {
      if (flag) *flag = own;
      return next;
    }
    if (FindDescendant(next, QmkFnPred(IsFileNameUse))) break;
  }
  return nullptr;
}
