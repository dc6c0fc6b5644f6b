// The items of a program that the converted statements of a program it
// contains name: what the conversions made for a GLOBAL file (its name
// buffer and the items of the name mapping, its open flag, its record
// length) and the items of the file that its statements read (its FILE
// STATUS item, the item its ASSIGN clause names), all declared where the
// file is. Once every conversion has run, each such item's record is made
// GLOBAL, so that the contained program can name it.
#include <utility>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_block.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/refused_text.h"
#include "qmk/symtab.h"

namespace {

QmkExpr* ContainingProgram(QmkExpr* program) { return QmkFindAncestorWithOper(program->Parent(), COBOL_PROGRAM); }

// The element of the name in the program's symbol table, or none.
QmkSymTabElt* Find(QmkExpr* program, const VString& name) {
  QmkExpr* table = QmkSlot(program, PROG_SYMBOL_TABLE);
  return table && table->Oper() == SYMBOL_TABLE_ELT_LIST ? QmkSymTabFind(table, name) : nullptr;
}

// The holder of the record (the level-01 or level-77 entry) that the
// definition lies in; none outside data description entries.
QmkExpr* RecordHolder(QmkExpr* def) {
  QmkExpr* holder = FindAncestor(def, QmkOperPred(DECL_DD));
  while (QmkExpr* up = holder ? FindAncestor(holder->Parent(), QmkOperPred(DECL_DD)) : nullptr) holder = up;
  return holder;
}

// Whether the definition is GLOBAL: the entry of its record, or the FD of
// its file, has the clause.
bool IsGlobal(QmkExpr* def) {
  if (QmkExpr* fd = FindAncestor(def, QmkOperPred(DECL_FD))) return QmkSlotFilled(fd->Args(FDH_ENTRY), FD_GLOBAL);
  QmkExpr* holder = RecordHolder(def);
  QmkExpr* entry = holder ? holder->Args(DDH_ENTRY) : nullptr;
  return entry && entry->Oper() == DECL_DD_ENTRY && QmkSlotFilled(entry, DD_GLOBAL);
}

// Whether the record may take the clause: one of WORKING-STORAGE or LINKAGE.
bool MayBeGlobal(QmkExpr* holder) {
  QmkExpr* list = holder->Parent();
  QmkExpr* section = list ? list->Parent() : nullptr;
  return section && (section->Oper() == SECTION_WORKING_STORAGE || section->Oper() == SECTION_LINKAGE) &&
         holder->Args(DDH_ENTRY)->Oper() == DECL_DD_ENTRY;
}

// Whether the program that names the item would take another definition
// of its name: one of its own, or a GLOBAL one of a program around it other
// than the item's (one between the two hides the item; one around the
// item's program would be hidden from the uses that name it now).
bool ReadAsAnother(const VString& name, QmkExpr* naming, QmkExpr* owner) {
  for (QmkExpr* program = naming; program; program = ContainingProgram(program)) {
    if (program == owner) continue;
    QmkSymTabElt* element = Find(program, name);
    if (!element) continue;
    for (QmkLinkList::Cell* c : element->Links().Defs())
      if (program == naming || IsGlobal(c->node)) return true;
  }
  return false;
}

// Whether the program or a program it contains defines the name.
bool Taken(QmkExpr* program, const VString& name) {
  if (Find(program, name)) return true;
  QmkExpr* list = QmkSlot(program, PROG_CONTAINED_PROGS);
  for (int i = 0; list && i < list->ArgCount(); i++)
    if (list->Args(i) && list->Args(i)->Oper() == COBOL_PROGRAM && Taken(list->Args(i), name)) return true;
  return false;
}

// Renames an item the conversion made to the first of name-1, name-2, ...
// (within 30 characters) that no program of the outermost one's family
// defines.
void RenameApart(QmkExpr* def, QmkExpr* outermost) {
  const VString wanted = def->Image();
  VString name;
  for (int counter = 1; name.IsEmpty() || Taken(outermost, name); counter++) {
    const VString suffix = VFormat("-%d", counter);
    name = wanted.length + suffix.length > 30 ? wanted.SubStr(0, 30 - suffix.length) + suffix : wanted + suffix;
  }
  QmkMakeUniqueName(def->Link().node, name);
}

// A definition of a program's data and the programs it contains that name
// it, each with its first use there.
struct NamedInside {
  QmkExpr* def;
  std::vector<std::pair<QmkExpr*, QmkExpr*>> namings;
};

void Gather(QmkExpr* list, std::vector<NamedInside>& found) {
  for (int i = 0; list && i < list->ArgCount(); i++) {
    QmkExpr* program = list->Args(i);
    if (!program || program->Oper() != COBOL_PROGRAM) continue;
    QmkExpr* contained = QmkSlot(program, PROG_CONTAINED_PROGS);
    QmkExpr* table = QmkSlot(program, PROG_SYMBOL_TABLE);
    if (!contained || contained->ArgCount() == 0 || !table || table->Oper() != SYMBOL_TABLE_ELT_LIST) continue;
    QmkSymTabSettle(table);
    for (int e = 0; e < table->ArgCount(); e++) {
      QmkExpr* element = table->Args(e);
      if (!element || element->Oper() != SYMBOL_TABLE_ELT) continue;
      for (QmkLinkList::Cell* d : static_cast<QmkSymTabElt*>(element)->Links().Defs()) {
        QmkExpr* def = d->node;
        if (!def || KelvoDeclaringProgram(def) != program || !RecordHolder(def)) continue;
        NamedInside named{def, {}};
        for (QmkLinkList::Cell* c : def->Links()) {
          QmkExpr* naming = c->node ? KelvoDeclaringProgram(c->node) : nullptr;
          if (!naming || naming == program) continue;
          bool seen = false;
          for (const auto& n : named.namings) seen = seen || n.first == naming;
          if (!seen) named.namings.emplace_back(naming, c->node);
        }
        if (!named.namings.empty()) found.push_back(std::move(named));
      }
    }
    Gather(contained, found);
  }
}

}  // namespace

void KelvoMakeItemsGlobal(QmkExpr* tree) {
  if (!tree || tree->Oper() != COBOL_FILE) return;
  std::vector<NamedInside> found;
  Gather(tree->Args(FILE_CONTAINED_PROGS), found);
  for (const NamedInside& named : found) {
    QmkExpr* def = named.def;
    QmkExpr* holder = RecordHolder(def);
    QmkExpr* entry = holder->Args(DDH_ENTRY);
    const bool made = entry->Oper() == DECL_DD_ENTRY && IsCreateByKELVO(entry);
    const bool global = IsGlobal(def);
    // A GLOBAL item of the program's own is named as the program names it.
    if (global && !made) continue;
    QmkExpr* owner = KelvoDeclaringProgram(def);
    bool visible = false;
    for (const auto& [naming, use] : named.namings) {
      const char* why = nullptr;
      if (!global && !MayBeGlobal(holder))
        why = "it is declared outside WORKING-STORAGE and LINKAGE";
      else if (!global && QmkRefusedConstructAt(entry))
        why = "its entry holds text that was not read";
      else if (ReadAsAnother(def->Image(), naming, owner)) {
        if (made)
          RenameApart(def, KelvoOutermostProgram(owner));
        else
          why = "another item of its name is seen here";
      }
      if (why) {
        // A use that the conversion made has no place in the source: the
        // warning stands where the nearest text around it begins.
        QmkExpr* at = use;
        while (at->Parent() && at->Parent()->Oper() != COBOL_PROGRAM && QmkSrcPosnBegWalker(at).line == 0)
          at = at->Parent();
        KelvoWarning(at, VFormat("Item '%s' of a containing program cannot be made GLOBAL for this statement: %s",
                                  def->Image().c_str(), why));
        continue;
      }
      visible = true;
    }
    if (visible && !global) entry->SetArg(DD_GLOBAL, new QmkExprOper(DX_GLOBAL));
  }
}
