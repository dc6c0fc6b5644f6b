// What the actions of the COBOL grammar share: the parser object, node
// helpers, and the position bookkeeping that an action runs itself.
#pragma once

#include <initializer_list>

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/parser/clause_collector.h"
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
// The tokens of right-hand symbol i (from 1), which stand behind slot after
// of node: in front of the next clause of node in the order written (the
// present slot behind after with the lowest clause number), or behind its
// arguments when none follows.
void QmkPlaceTokensBehindSlot(QmkGrammarAction& yyact, int i, QmkExpr* node, int after);
// An error rule's value: the current error node; the reduction distributes nothing.
QmkExpr* QmkErrorRule(QmkGrammarAction& yyact);
// The values of right-hand symbols that an action has no node to put in (a
// marker reduced in a trial that failed holds null): each goes to the error
// node as discarded text, and its entry is cleared.
void QmkDiscardOperands(std::initializer_list<QmkGrammarValue*> values);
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

// The symbol-table element a user-defined word came with (null in trials).
inline QmkSymTabElt* E(const QmkGrammarValue& v) { return static_cast<QmkSymTabElt*>(v.Node()); }
// A number carried as a grammar value (an operation code).
inline QmkGrammarValue Code(int op) { return QmkGrammarValue::Number(static_cast<unsigned>(op)); }
// A definition of the word's element: the word's tokens go to the definition.
QmkExpr* QmkDefineWord(const QmkGrammarValue& word, int category, int duplicateAllowed);

// A clause rule: the reduction's tokens go into the clause now, then the
// clause is stored in the slot of the collector's node (a refused clause
// keeps its tokens that way), or appended to the list of listOp there.
void QmkStoreClause(QmkGrammarAction& yyact, QmkClauseCollector& collector, int slot, QmkExpr* clause);
// A COPY or REPLACE marker into the collector's marker slot (SetMarker).
void QmkStoreMarker(QmkGrammarAction& yyact, QmkClauseCollector& collector, int slot, QmkExpr* marker);
// A marker behind the PROGRAM-ID paragraph: a REPLACE statement leaves its
// text (preserved, so that both printers copy it) to the reduction's
// tokens and is deleted; a COPY waits in the parser's leading markers.
void QmkIdentificationMarker(QmkGrammarAction& yyact, QmkExpr* marker);
// Places the parser's leading markers into the collector's marker slot.
void QmkTakeLeadingMarkers(QmkClauseCollector& collector, int slot);
// A marker right behind "SOURCE-COMPUTER ." or "OBJECT-COMPUTER .": the
// header words (the four stack entries below the marker) go in front of it,
// and it goes to the configuration section's marker slot.
void QmkParagraphBodyMarker(QmkGrammarAction& yyact, QmkExpr* marker);
void QmkStoreListClause(QmkGrammarAction& yyact, QmkClauseCollector& collector, int slot, int listOp, QmkExpr* clause);
// The entry of a collector after its last clause: taken from the collector,
// the reduction's tokens placed in it.
QmkExpr* QmkTakeEntry(QmkGrammarAction& yyact, QmkClauseCollector& collector);
// A division or section of which nothing is written leaves no node: when
// every value is absent, the first value is the result and the others are
// deleted; otherwise a new node of op holds them in its slots in order.
QmkExpr* QmkFrameNode(int op, std::initializer_list<QmkGrammarValue*> values);

// --- Actions of the environment and data divisions
// The CONFIGURATION SECTION taken from its collector; a NULL_NODE when
// nothing of it is written.
QmkExpr* QmkConfigurationSection(QmkGrammarAction& yyact);
// A device clause of SPECIAL-NAMES (device name, IS phrase or IOF_CRT).
void QmkDeviceClause(QmkGrammarAction& yyact, QmkExpr* device, QmkExpr* phrase);
// Checks the literal of a CURRENCY SIGN clause that was stored and sets the
// program's currency sign from it.
void QmkCurrencySignClause(QmkExpr* clause);
// SWITCH followed by an integer: the node of that switch.
QmkExpr* QmkSwitchNumber(QmkGrammarAction& yyact, QmkGrammarValue* integer);
// The usage node of COMP, COMP-1 and COMP-2 (by dialect).
QmkExpr* QmkUsageNode(int token);
// A data description entry at its period: taken from the collector, its
// tokens placed, and placed in the record hierarchy by its level.
void QmkPlaceDataEntry(QmkGrammarAction& yyact, QmkExpr* level);
// A report group or screen entry at its period: the same, under a holder of
// holderOp (DECL_RGD, DECL_SCRD).
void QmkPlaceGroupEntry(QmkGrammarAction& yyact, QmkClauseCollector& collector, QmkExpr* level, int holderOp);
// An item that stands between the records (an unexpanded COPY, an error
// node): the open records are closed and the item follows them.
void QmkDataListItem(QmkGrammarAction& yyact, QmkExpr* item);

// An RD entry at its period: taken from the collector with its tokens placed;
// LINE-COUNTER and PAGE-COUNTER are defined for the report in its computed
// slots.
QmkExpr* QmkReportEntry(QmkGrammarAction& yyact);
// The SCREEN SECTION after its last entry: the hierarchy closed, the section
// node over the entries, the header's tokens in front of them.
QmkExpr* QmkScreenSection(QmkGrammarAction& yyact);

// --- Conditions
// A comparison, class or sign test of the operation code (object null for
// the tests with one operand).
QmkExpr* QmkCompareNode(const QmkGrammarValue& code, QmkExpr* subject, QmkExpr* object);
// The code of the negated comparison or test.
QmkGrammarValue QmkNegatedCode(const QmkGrammarValue& code);

// --- Statements
// NOTE: a STMT_NOTE without its keyword tokens, carrying the tokens in front
// of it and the NOTE text as comment lines.
QmkExpr* QmkNoteStatement(QmkGrammarAction& yyact);
// Statements and phrases whose node an empty marker made: the node of the
// marker's value (a new node of op when a failed trial left it null) gets
// the values of parts in its slots 0, 1, ...; returned.
QmkExpr* QmkFillStatement(int op, const QmkGrammarValue& marker, std::initializer_list<const QmkGrammarValue*> parts);
// A conditional phrase: the marker's node with the statements in slot 0.
QmkExpr* QmkFillPhrase(int op, const QmkGrammarValue& marker, const QmkGrammarValue& statements);
// GO TO: STMT_GOTO_DEPENDING with a DEPENDING phrase, else STMT_GOTO (the
// absent phrase's NULL_NODE deleted; several names are an error).
QmkExpr* QmkGoToStatement(QmkGrammarValue* names, QmkGrammarValue* depending);
// A written passing mode: its node; it becomes the current passing mode.
QmkExpr* QmkPassingMode(int op);
// READ and WRITE keep one of an AT phrase and an INVALID KEY phrase: both
// present is reported (message) and the INVALID KEY phrase is deleted with
// its tokens; otherwise the present one is kept and the other's NULL_NODE
// deleted. The entries of the dropped value are cleared; the kept one is
// returned.
QmkGrammarValue QmkChooseExceptionPhrase(QmkGrammarValue* at, QmkGrammarValue* invalidKey, const char* message);
// The end of the DECLARATIVES part: the node made by the marker gets the END
// DECLARATIVES header, the words in front of the sections go to the slot of
// the sections, the reduction hook sees it, and the procedure target and the
// current section and paragraph are forgotten.
QmkGrammarValue QmkFinishDeclaratives(QmkGrammarAction& yyact, QmkGrammarValue& marker, const QmkGrammarValue& end);
