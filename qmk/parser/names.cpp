// Symbol definition and name resolution: a defining occurrence becomes a
// NAMED_OBJ_DEF of its element; when a program is finished every name use of
// it is linked to one definition of its element, narrowed by qualifiers, the
// paragraph's section, category and source order, with the messages COBOL
// programmers expect for undefined and ambiguous names.
#include "qmk/expr_walk.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/symtab.h"

namespace {

bool IsAbsent(const QmkExpr* node) { return !node || node->IsNull(); }

QmkSymTabElt* ElementOfWord(QmkExpr* word) {
  if (!word || !word->HasLink()) return nullptr;
  QmkExpr* e = word->Link().node;
  return e && e->Oper() == SYMBOL_TABLE_ELT ? static_cast<QmkSymTabElt*>(e) : nullptr;
}

// The text of a name list (X OF A), whatever its list operation.
VString QualText(QmkExpr* names) {
  if (names->Oper() == OF_IN_LIST || names->Oper() == SQL_VAR_NAME_LIST) return QmkQualNameStr(names);
  VString text;
  for (int i = 0; i < names->ArgCount(); i++) {
    if (i) text += " OF ";
    if (QmkExpr* item = names->Args(i)) text += item->Image();
  }
  return text;
}

QmkExpr* NearestProcOrSection(QmkExpr* node) {
  for (QmkExpr* a = node->Parent(); a; a = a->Parent())
    if (a->Oper() == DIVISION_PROCEDURE || a->Oper() == SECTION_PROC) return a;
  return nullptr;
}

// Whether a definition is of a GLOBAL item: the data entry, a record it
// belongs to, or the file whose record it is, says GLOBAL. A name that
// SPECIAL-NAMES defines (a mnemonic, alphabet, class or switch condition
// name) is global too: the configuration of a program applies to the
// programs it contains.
bool IsGlobalDef(QmkExpr* def) {
  for (QmkExpr* a = def->Parent(); a && a->Oper() != COBOL_PROGRAM; a = a->Parent()) {
    if (a->Oper() == PARA_SPECIAL_NAMES) return true;
    if (a->Oper() != DECL_DD && a->Oper() != DECL_FD) continue;
    QmkExpr* entry = a->Args(0);
    if (!entry) continue;
    const int op = entry->Oper();
    const int slot = op == DECL_FD_ENTRY                                          ? FD_GLOBAL
                     : op == DECL_DD_ENTRY || op == DECL_DD_ENTRY_WANG_DISPLAY ? DD_GLOBAL
                                                                               : -1;
    if (slot >= 0 && slot < entry->ArgCount() && !IsAbsent(entry->Args(slot))) return true;
  }
  return false;
}

}  // namespace

QmkSymTabElt* QmkParserImpl::EnclosingGlobalDefs(QmkExpr* names, QmkLinkList* defs) {
  QmkSymTabElt* word = ElementOfWord(names->Args(0));
  if (!word) return nullptr;
  for (int level = resolvingProgram - 1; level >= 1; level--) {
    QmkExpr* table = programStack[level]->Args(PROG_SYMBOL_TABLE);
    QmkSymTabElt* element = QmkSymTabFind(table, word->name);
    if (!element) continue;
    QmkLinkList found;
    for (QmkLinkList::Cell* c : element->Links().Defs())
      if (IsGlobalDef(c->node)) found.Append(QmkLink(c->node, c->index));
    for (int q = 1; q < names->ArgCount() && !found.IsEmpty(); q++) {
      QmkSymTabElt* inner = ElementOfWord(names->Args(q));
      QmkSymTabElt* qualifier = inner ? QmkSymTabFind(table, inner->name) : nullptr;
      if (qualifier)
        QmkRestrictDefs(found, qualifier->Links());
      else
        found.Clear();
    }
    if (found.IsEmpty()) continue;
    defs->TakeFrom(found);
    return element;
  }
  return nullptr;
}

QmkExpr* QmkParserImpl::SymTabDefine(QmkExpr* element, int category, int duplicateAllowed) {
  if (!element || element->Oper() != SYMBOL_TABLE_ELT) {
    messageCallback(MSG_TERMINAL, lastTokenPosn, "QmkParserImpl::SymTabDefine: expect SYMBOL_TABLE_ELT node");
    return nullptr;
  }
  QmkSymTabElt* e = static_cast<QmkSymTabElt*>(element);
  if (category == QMK_CAT_PROGRAM_NAME && sourceRoot) {
    // Program names live in the file's table.
    if (e->Parent()) e->DelThis();
    QmkSymTabAddElt(sourceRoot->Args(FILE_SYMBOL_TABLE), e);
  }
  // Dialects that allow a name to be defined twice without a warning; asked
  // only for a name already defined.
  auto tolerant = [this] {
    return QmkHasDialect(dialects, QMK_DIALECT_ANSI85) || QmkHasDialect(dialects, QMK_DIALECT_VSII) ||
           QmkHasDialect(dialects, QMK_DIALECT_XOPEN) || QmkHasDialect(dialects, QMK_DIALECT_MF) ||
           QmkHasDialect(dialects, QMK_DIALECT_MS) || QmkHasDialect(dialects, QMK_DIALECT_RM85) ||
           QmkHasDialect(dialects, QMK_DIALECT_WANG);
  };
  if (!duplicateAllowed && e->category != QMK_CAT_UNKNOWN && !tolerant())
    ParserError(MSG_WARN,
                VFormat("Duplicate definition of %s '%s'", NameCategoryText(category).c_str(), e->name.c_str()));
  if (e->category == QMK_CAT_UNKNOWN || e->category == category)
    e->category = category;
  else if (!sameParaDataName)
    ParserError(MSG_ERR,
                VFormat("%s '%s' is already defined. You cannot redefine it as %s",
                        NameCategoryText(e->category).c_str(), e->name.c_str(), NameCategoryText(category).c_str()));
  return new QmkNamedObjDef(e, category);
}

int QmkResolveNameUse(QmkExpr* node, void* /*context*/) {
  if (node->Oper() != NAMED_OBJ_USE) return QMK_WALK_CONTINUE;
  QmkExpr* parent = node->Parent();
  const int at = parent ? node->FindMe() : -1;
  QmkActiveParser->SymTabQualResolve(node);
  // A use replaced by another node: look at what now stands in its place.
  if (parent && at >= 0 && parent->Args(at) != node) return QMK_WALK_REVISIT;
  return QMK_WALK_SKIP;
}

void QmkParserImpl::SymTabQualResolve(QmkExpr* node) {
  if (!node || node->Oper() != NAMED_OBJ_USE) {
    messageCallback(MSG_TERMINAL, lastTokenPosn, "QmkParserImpl::SymTabQualResolve: expect NAMED_OBJ_USE node");
    return;
  }
  QmkNamedObjUse* use = static_cast<QmkNamedObjUse*>(node);
  if (!IsAbsent(use->Link().node)) return;
  // The position and the text of the name only go into messages: they are
  // worked out when the first message needs them.
  QmkTxtPosn atPosn;
  bool haveAt = false;
  auto at = [&]() -> const QmkTxtPosn& {
    if (!haveAt) atPosn = QmkSrcPosnBegWalker(use), haveAt = true;
    return atPosn;
  };
  auto error = [&](const VString& text) { ParserError(MSG_ERR, at(), text); };

  QmkExpr* names = use->Args(0);
  if (!names || names->ArgCount() == 0) return;
  VString qualText;
  bool haveQualText = false;
  auto qualName = [&]() -> const VString& {
    if (!haveQualText) qualText = QualText(names), haveQualText = true;
    return qualText;
  };
  const bool ofList = names->Oper() == OF_IN_LIST;
  if (!ofList && names->Oper() != SQL_VAR_NAME_LIST)
    ParserError(MSG_SEVERE, at(),
                VFormat("Qualified name '%s' has unknown list oper %s", qualName().c_str(), QmkOperName(names->Oper())));
  if (inDebuggingTargets) use->category = QMK_CAT_UNKNOWN;

  const int count = names->ArgCount();
  QmkExpr* word = names->Args(ofList ? 0 : count - 1);
  QmkSymTabElt* element = ElementOfWord(word);
  const bool qualified = count > 1;

  QmkLinkList defs;
  if (element)
    for (QmkLinkList::Cell* c : element->Links().Defs()) defs.Append(QmkLink(c->node, c->index));

  // Qualifiers, innermost first.
  for (int q = 1; q < count; q++) {
    QmkSymTabElt* qualifier = ElementOfWord(names->Args(ofList ? q : count - 1 - q));
    if (qualifier) QmkRestrictDefs(defs, qualifier->Links());
  }

  // A name of a nested program that it does not define itself may be a
  // GLOBAL name of a program around it.
  if (defs.IsEmpty() && ofList && resolvingProgram > 1)
    if (QmkSymTabElt* outer = EnclosingGlobalDefs(names, &defs)) element = outer;

  // A paragraph-name used in its own section. Only where a paragraph can be
  // meant: a data reference to a name that is also a paragraph-name is left
  // to the category filter below.
  const bool procedureUse =
      use->category == QMK_CAT_UNKNOWN || use->category == QMK_CAT_PROC_NAME || use->category == QMK_CAT_PARA_NAME;
  if (element && procedureUse && defs.Count() >= 2 && element->category == QMK_CAT_PARA_NAME && !qualified) {
    QmkExpr* scope = NearestProcOrSection(use);
    if (scope && scope->Oper() == SECTION_PROC) {
      QmkLinkList inScope;
      for (QmkLinkList::Cell* c : defs)
        if (NearestProcOrSection(c->node) == scope) inScope.Append(QmkLink(c->node, c->index));
      // Paragraphs of one name in the use's section: the reference takes
      // the first. No qualifier tells them apart, so the reference that the
      // output keeps is ambiguous to a compiler.
      if (inScope.Count() >= 2) {
        // The lines of the definitions ("lines 10 and 12"; one in another
        // file than the use with that file's name).
        VString places;
        int i = 0;
        for (QmkLinkList::Cell* c : inScope) {
          const QmkTxtPosn p = QmkSrcPosnBegWalker(c->node);
          if (i > 0) places += i == inScope.Count() - 1 ? " and " : ", ";
          i++;
          places += VFormat("%u", p.line);
          if (p.file != at().file) places += VFormat(" of %s", QmkSrcFileName(p.file).c_str());
        }
        ParserError(MSG_WARN, at(),
                    VFormat("Paragraph '%s' is defined more than once in its section (lines %s): this reference "
                            "goes to the first, and a compiler refuses it as ambiguous",
                            qualName().c_str(), places.c_str()));
      }
      if (!inScope.IsEmpty()) {
        QmkLinkList one;
        one.Append(QmkLink(inScope.First()->node, inScope.First()->index));
        defs.TakeFrom(one);
      }
    }
  }

  // Names in the file list of ASSIGN.
  QmkExpr* parent = use->Parent();
  if (element && !qualified && parent && parent->Oper() == EX_LIST && parent->Parent() &&
      parent->Parent()->Oper() == FCX_DEVICE) {
    QmkExpr* kind = parent->Parent()->Args(FCX_DEVICE__EXT_DYN);
    const bool external = kind && kind->Oper() == FCX_EXTERNAL;
    if (external || (assignExternal && IsAbsent(kind) && defs.IsEmpty())) {
      QmkExpr* text = new QmkCharString(element->name);
      QmkGatherTokensWalker(use, text->OwnTokens());
      delete use->ReplThis(new QmkExprOper(FCX_EXTERNAL_FILE_REF, text));
      return;
    }
    if (defs.IsEmpty()) {
      QmkExpr* def = SymTabDefine(element, QMK_CAT_DATA_NAME, 0);
      QmkGatherTokensWalker(use, def->OwnTokens());
      delete use->ReplThis(def);
      return;
    }
  }

  if (defs.Count() >= 2 && sameParaDataName) {
    QmkLinkList kept;
    for (QmkLinkList::Cell* c : defs) {
      const int cat = static_cast<QmkNamedObjDef*>(c->node)->category;
      if (cat == use->category ||
          (use->category == QMK_CAT_PROC_NAME && (cat == QMK_CAT_SECTION_NAME || cat == QMK_CAT_PARA_NAME)))
        kept.Append(QmkLink(c->node, c->index));
    }
    defs.TakeFrom(kept);
  }

  const int candidates = defs.Count();
  if (candidates == 0) {
    if (use->category == QMK_CAT_FILE_NAME && !qualified && parent && parent->Oper() == DECL_FC_ENTRY)
      error(VFormat("File-name '%s' is defined in FC entry but not in FD entry", qualName().c_str()));
    else if (element && element->category != QMK_CAT_UNKNOWN)
      ;  // defined, but not reachable this way
    else if (multiUndefinedErrors)
      error(VFormat("Object named '%s' is not defined", qualName().c_str()));
    else if (element && !element->undefinedReported) {
      error(VFormat("Object named '%s' is not defined (1 error per name)", qualName().c_str()));
      element->undefinedReported = 1;
    }
    return;
  }

  QmkNamedObjDef* chosen = nullptr;
  if (candidates > 1) {
    const bool listed = use->anyPrecedingDef == 0;
    if (listed) error(VFormat("Object '%s' used here is defined more than once.", qualName().c_str()));
    int i = 0, chosenNo = 0;
    for (QmkLinkList::Cell* c : defs) {
      i++;
      if (c->node->NodeIndex() < use->NodeIndex() && (!chosen || c->node->NodeIndex() > chosen->NodeIndex())) {
        chosen = static_cast<QmkNamedObjDef*>(c->node);
        chosenNo = i;
      }
      if (listed)
        ParserError(MSG_ERR, QmkSrcPosnBegWalker(c->node),
                    VFormat("-- Definition #%d: %s", i, QmkFullQualNameStr(c->node).c_str()));
    }
    if (!chosen) {
      if (!listed) {
        error(VFormat("Object '%s' used here is defined more than once, but none of definitions precedes the use",
                      qualName().c_str()));
        return;
      }
      chosen = static_cast<QmkNamedObjDef*>(defs.First()->node);
      chosenNo = 1;
    }
    use->BindTo(chosen);
    if (listed) error(VFormat("-- Using definition #%d: %s", chosenNo, QmkFullQualNameStr(chosen).c_str()));
    return;
  }

  chosen = static_cast<QmkNamedObjDef*>(defs.First()->node);
  use->BindTo(chosen);
  if (!sameParaDataName && element) {
    const int cat = element->category;
    const bool procedure = cat == QMK_CAT_PROC_NAME || cat == QMK_CAT_SECTION_NAME || cat == QMK_CAT_PARA_NAME;
    if (use->category == QMK_CAT_PROC_NAME && cat != QMK_CAT_SECTION_NAME && cat != QMK_CAT_PARA_NAME)
      error(VFormat("Paragraph or Section name is expected here, but you use %s '%s' instead",
                    NameCategoryText(cat).c_str(), qualName().c_str()));
    else if (use->category != QMK_CAT_UNKNOWN && use->category != QMK_CAT_PROC_NAME && procedure)
      error(VFormat("Data, file, index, condition or similar name is expected here, but you use %s '%s' instead",
                    NameCategoryText(cat).c_str(), qualName().c_str()));
  }
  if (element) use->category = element->category;
}
