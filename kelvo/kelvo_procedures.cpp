// The place of the generated procedures that are only performed: after a
// closing section that ends the program, or, for a PERFORM in a declarative
// section, in that section behind a paragraph that leaves it.
#include "kelvo/kelvo_procedures.h"

#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/symtab.h"

namespace {

QmkExpr* Sentence(QmkExpr* stmt) { return new QmkExprOper(SENTENCE, CreateStmtList(stmt)); }

QmkNamedObjDef* ParagraphName(QmkExpr* paragraph) {
  return static_cast<QmkNamedObjDef*>(paragraph->Args(PARA_NAME));
}

// The closing section of the program, made before its first generated
// section: EXIT PROGRAM. STOP RUN., each its own sentence.
void EnsureClosingSection(QmkExpr* program, QmkExpr* sections) {
  // Only Has is asked of this record: the stored section marks the program as done and is not read
  // back.
  static KelvoProgramRecord<> record;
  if (record.Has(program)) return;
  QmkExpr* closing = CreateSection(CreateStmtList(new QmkExprOper(STMT_EXIT_PROGRAM)), "FSC-END-PROG",
                                   "FSC-END-PROG-PARA-1");
  // CreateSection gave the paragraph its first sentence only; this adds the second behind it, in
  // the same paragraph.
  FirstArg(closing->Args(SECTION_PARAS))->Args(PARA_SENTENCES)->AddArg(Sentence(CreateStopRun()));
  sections->AddArg(closing);
  record.Set(program, closing);
}

// The last paragraph FSC-DECL-EXIT of the declarative section, made on the
// first request with the paragraph FSC-DECL-END in front of it, which goes
// to it: the generated paragraphs go between the two.
QmkExpr* DeclarativeExit(QmkExpr* program, QmkExpr* section) {
  // Keyed by section too, so each declarative section gets its own pair of paragraphs. The value
  // is the exit paragraph, the point before which new paragraphs are inserted.
  static KelvoProgramRecord<QmkExpr*> record;
  if (record.Has(program, section)) return record.Get(program, section);
  QmkExpr* paragraphs = GetOrCreateArg(section, SECTION_PARAS, PARA_PROC_LIST);
  // Made with an empty sentence, which is filled below once the exit paragraph that its GO TO
  // names exists.
  QmkExpr* end = CreateParagraph(nullptr, "FSC-DECL-END");
  QmkExpr* exit = CreateParagraph(CreateStmtList(new QmkExprOper(STMT_EXIT)), "FSC-DECL-EXIT");
  QmkExpr* go = new QmkExprOper(STMT_GOTO, new QmkExprOper(EX_LIST, ShortestNameExpr(ParagraphName(exit))));
  FirstArg(end->Args(PARA_SENTENCES))->SetArg(SENTENCE__STMTS, CreateStmtList(go));
  paragraphs->AddArg(end);
  paragraphs->AddArg(exit);
  record.Set(program, section, exit);
  return exit;
}

}  // namespace

// Climbs from the node itself, so a declarative section given as the node is its own answer. An
// ordinary section does not match, because its list does not stand under DECLARATIVE_SECTIONS. A
// null node gives null.
QmkExpr* KelvoDeclarativeSectionOf(QmkExpr* node) {
  for (QmkExpr* n = node; n && n->Parent(); n = n->Parent()) {
    QmkExpr* list = n->Parent();
    if (n->Oper() == SECTION_PROC && list->Oper() == SECTION_PROC_LIST && list->Parent() &&
        list->Parent()->Oper() == DECLARATIVE_SECTIONS)
      return n;
  }
  return nullptr;
}

// Follows the links of the file to the USE GLOBAL statements that name it, and compares the
// program of each with the programs around the current one. With C inside B inside A and the USE
// in A, p is B, then A, which matches. Whether the current program has a declarative of its own is
// not tested here. A null fileDef gives the empty text.
VString KelvoGlobalDeclarativeLeftOut(QmkExpr* fileDef, const char* verb) {
  QmkExpr* program = KelvoCurrentProgram("KelvoGlobalDeclarativeLeftOut");
  for (const QmkLinkList::Cell* c = fileDef ? fileDef->Links().First() : nullptr; c; c = c->next) {
    QmkExpr* use = c->node ? FindAncestor(c->node, QmkOperPred(STMT_USE_AFTER)) : nullptr;
    if (!use || !FindDescendant(use, QmkOperPred(EX_USE_GLOBAL))) continue;
    QmkExpr* owner = QmkFindAncestorWithOper(use, COBOL_PROGRAM);
    // Starts above the current program, so its own USE GLOBAL, which it can perform, does not
    // count.
    for (QmkExpr* p = QmkFindAncestorWithOper(program->Parent(), COBOL_PROGRAM); p;
         p = QmkFindAncestorWithOper(p->Parent(), COBOL_PROGRAM))
      if (p == owner)
        return VFormat("The USE GLOBAL declarative of file '%s' in a containing program is not performed where "
                       "this %s fails: a program performs only its own procedures",
                       fileDef->Image().c_str(), verb);
  }
  return VString();
}

// Each call inserts directly behind the USE, so of two statements added one after the other the
// later one runs first.
void KelvoInsertAfterUseStatement(QmkExpr* use, QmkExpr* stmt) {
  QmkExpr* sentence = use->Parent() ? use->Parent()->Parent() : nullptr;
  // A new sentence can be added only where the USE's sentence stands in a list; otherwise the
  // statement goes next to the USE itself.
  if (!sentence || sentence->Oper() != SENTENCE || !sentence->Parent() ||
      !QmkOperIsList(sentence->Parent()->Oper())) {
    InsertAfter(use, stmt);
    return;
  }
  InsertAfter(sentence, Sentence(stmt));
}

void KelvoAppendGeneratedSection(QmkExpr* section) {
  QmkExpr* program = KelvoCurrentProgram("KelvoAppendGeneratedSection");
  QmkExpr* sections = KelvoProcedureSections();
  // Must come before the AddArg below, so that the closing section stands in front of the first
  // generated one.
  EnsureClosingSection(program, sections);
  sections->AddArg(section);
}

void KelvoEnsureClosingSection() {
  EnsureClosingSection(KelvoCurrentProgram("KelvoEnsureClosingSection"), KelvoProcedureSections());
}

QmkNamedObjDef* KelvoAddPerformedProcedure(QmkExpr* site, QmkExpr* stmts, const VString& sectionName,
                                           const VString& paraName) {
  if (QmkExpr* declarative = KelvoDeclarativeSectionOf(site)) {
    QmkExpr* program = KelvoCurrentProgram("KelvoAddPerformedProcedure");
    QmkExpr* paragraph = CreateParagraph(stmts, paraName.IsEmpty() ? sectionName : paraName);
    // Inserting before the exit keeps the order of the calls: FSC-DECL-END, first, second,
    // FSC-DECL-EXIT.
    InsertBefore(DeclarativeExit(program, declarative), paragraph);
    return ParagraphName(paragraph);
  }
  QmkExpr* section = CreateSection(stmts, sectionName, paraName);
  KelvoAppendGeneratedSection(section);
  // The node and the slot read from it must follow the same test of paraName: a section has its
  // name in SECTION_NAME, a paragraph in PARA_NAME.
  QmkExpr* named = paraName.IsEmpty() ? section : FirstArg(section->Args(SECTION_PARAS));
  return static_cast<QmkNamedObjDef*>(named->Args(paraName.IsEmpty() ? SECTION_NAME : PARA_NAME));
}
