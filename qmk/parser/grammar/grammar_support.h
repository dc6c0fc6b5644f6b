// What the actions of the COBOL grammar share: the parser object, node
// helpers, and the position bookkeeping that an action runs itself.
#pragma once

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/parser/driver.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/parser/parser_state.h"
#include "qmk/symtab.h"

// The node of a grammar value, or null (a number or no value).
inline QmkExpr* N(const QmkGrammarValue& v) { return v.Node(); }
inline QmkParserImpl& P() { return *QmkActiveParser; }

// Absent: no node, or a NULL_NODE.
inline bool QmkAbsent(const QmkExpr* node) { return !node || node->IsNull(); }

// Runs the reduction's position distribution now, with node as the reduced
// value, so that the action can work on the placed tokens; the driver then
// does not run it again. Lists it did not take (right after an error rule)
// go to the error node, as the driver would hand them on.
void QmkDistributeNow(QmkGrammarAction& yyact, QmkExpr* node);
// The reduced position is the first symbol's own list, untouched.
void QmkPassFirstPosn(QmkGrammarAction& yyact);
// An error rule's value: the current error node; the reduction distributes nothing.
QmkExpr* QmkErrorRule(QmkGrammarAction& yyact);
// Calls the parser's reduction hook on a program-structure node.
void QmkReduced(QmkGrammarValue& value);
// Puts the four divisions into the program that the program-start marker opened.
void QmkFillProgram(QmkExpr* program, QmkExpr* identification, QmkExpr* environment, QmkExpr* data, QmkExpr* procedure);
// A procedure element (section, paragraph, sentence-level item): its
// reduction's tokens are placed in it, the parser files it, the reduction
// hook sees it.
void QmkFileProcedureElement(QmkGrammarAction& yyact, QmkExpr* element);
// A section header (op SECTION_PROC, with its segment) or a paragraph header
// (PARA_PROC): the name of the first symbol is defined (sections refuse
// duplicates), the name's token goes to the definition, the period to the
// slot of the paragraphs or sentences; then filed as above.
void QmkFileProcedureHeader(QmkGrammarAction& yyact, int op, int category, QmkExpr* segment);
// A symbol-table element named by a literal's or an integer's image, found or
// added in the current symbol table; the leaf node in the entry is deleted.
QmkSymTabElt* QmkElementForImage(QmkGrammarValue* leaf);
// The same for a program-name written as a literal, looked up as the word
// would be (program-names live in the file's table), so that END PROGRAM
// with the literal refers to the PROGRAM-ID's definition.
QmkSymTabElt* QmkProgramNameForImage(QmkGrammarValue* leaf);
