// The place of the procedures that the conversion generates and that are
// only performed (the sign conversion's intermediate procedures,
// FSC-ALLOCATE-MEMORY, the stub paragraph of undefined procedure names, the
// paragraphs of the moved I/O statements). A program may end by running off
// the end of its procedure; control must never run into such a procedure
// then, neither after the program's last paragraph nor after the last
// paragraph of a declarative section. Every generator appends its procedures
// through these routines.
#pragma once

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/vstring.h"

// The declarative section (a SECTION_PROC between DECLARATIVES and END
// DECLARATIVES) that holds the node; none outside the DECLARATIVES.
QmkExpr* KelvoDeclarativeSectionOf(QmkExpr* node);

// Where a statement of the file in the program that holds QmkCurrentExpr
// fails and that program has no error declarative of its own for the file,
// one of a program around it declared USE GLOBAL takes the failure, but no
// statement of the program can perform it (a program performs only its own
// procedures): the warning for the statement (verb "OPEN", "READ") when a
// program around it has such a declarative, else empty.
VString KelvoGlobalDeclarativeLeftOut(QmkExpr* fileDef, const char* verb);

// Puts the statement right after the USE statement, the first that runs in
// its declarative procedure. A USE statement is a sentence of its own, in the
// unnamed first paragraph of its declarative section: the statement becomes
// the next sentence there (right after the USE statement otherwise).
void KelvoInsertAfterUseStatement(QmkExpr* use, QmkExpr* stmt);

// Appends the generated section after the last section of the program that
// holds QmkCurrentExpr (the section list is made when missing). The first
// one of a program is preceded by the section FSC-END-PROG, whose one
// paragraph ends the program as running off the end of its procedure does:
// EXIT PROGRAM. (a called program returns) then STOP RUN. (EXIT PROGRAM has
// no effect in a main program). In a program whose procedure is only
// DECLARATIVES it is the first section after END DECLARATIVES, so that
// entering the program ends it at once, as before.
void KelvoAppendGeneratedSection(QmkExpr* section);
// Makes that closing section of the program that holds QmkCurrentExpr when
// it has none yet, for the code that must run when the program returns.
void KelvoEnsureClosingSection();

// A generated procedure that site performs, holding one sentence of the
// statements (an empty sentence for none); the name definition to perform.
// - Outside the DECLARATIVES: a section sectionName with one paragraph
//   paraName (unnamed when empty), appended by KelvoAppendGeneratedSection;
//   the paragraph's definition when it is named, else the section's.
// - In a declarative section, which may perform no procedure outside the
//   DECLARATIVES: a paragraph paraName (sectionName when empty) after the
//   section's last paragraph. The generated paragraphs of a section follow
//   a paragraph FSC-DECL-END that goes to the section's last paragraph
//   FSC-DECL-EXIT (EXIT.), so that running off the user's last paragraph
//   still ends the declarative procedure.
// Names are made unique in the program.
QmkNamedObjDef* KelvoAddPerformedProcedure(QmkExpr* site, QmkExpr* stmts, const VString& sectionName,
                                           const VString& paraName);
