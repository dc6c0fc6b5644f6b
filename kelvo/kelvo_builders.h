// Builders and tests that the conversion transformations share: CALL PROGRAM
// analysis and exception phrases, varying and extended file records,
// file-name text statements, screen entries from data items, the stub
// paragraph for undefined procedure names and EVALUATE TRUE statements.
//
// As the toolkit's builders (qmk/expr_util.h), they return new detached
// subtrees, which the caller inserts, name items by new uses of their
// shortest unique qualified names, adopt the nodes they are given and read
// QmkCurrentExpr for the program they work in. Items they need come from the
// makers of kelvo/kelvo_items.h. They add no messages.
#pragma once

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/vstring.h"

// ---------------------------------------------------------------------------
// CALL PROGRAM

// An ICobol CALL PROGRAM statement taken apart. The clones belong to the
// caller (to be put into new statements or deleted); cancel does not.
struct CallProgramInfo {
  // The service code: for a program literal the two characters after its
  // opening quote ("#S"), or three when the second of them is also "#"
  // ("##P"); "#" for a program given by another operand; empty when the
  // statement is no CALL PROGRAM.
  VString code;
  // A clone of a program operand that is no literal, printed from templates.
  QmkExpr* program = nullptr;
  // The number of USING arguments and clones of the first three of them (the
  // EX_CALL_PARAM nodes, with their BY phrases), printed from templates.
  int argCount = 0;
  QmkExpr* arg1 = nullptr;
  QmkExpr* arg2 = nullptr;
  QmkExpr* arg3 = nullptr;
  // Clones of the statement lists of ON EXCEPTION and NOT ON EXCEPTION.
  QmkExpr* onException = nullptr;
  QmkExpr* notOnException = nullptr;
  // The statement after the CALL (into the next sentence) when it is a
  // CANCEL statement: the node in the tree itself.
  QmkExpr* cancel = nullptr;
};

// The record of a STMT_CALL with a PROGRAM phrase; the empty record for any
// other node.
CallProgramInfo AnalyzeCallProgram(QmkExpr* stmt);
// Gives a STMT_CALL the ON EXCEPTION and NOT ON EXCEPTION phrases of the
// statement lists that are given (adopted), and END-CALL when either is;
// other nodes are left alone (the lists are deleted).
void SetCallExceptionPhrases(QmkExpr* call, QmkExpr* onException, QmkExpr* notOnException);
// Emulates exception phrases after a statement that cannot carry them: right
// after it IF FSC-EXCEPTION-STATUS NOT = 0 on-statements ELSE not-on-statements
// END-IF when a list is given (adopted), and in front of that, when value is
// 0 or more, IF FSC-RETURN-CODE NOT = 0 MOVE value TO FSC-EXCEPTION-STATUS
// END-IF. The statement must stand in a list.
void EmulateCallExceptionPhrases(QmkExpr* stmt, int value, QmkExpr* onException, QmkExpr* notOnException);

// ---------------------------------------------------------------------------
// File records

// Makes the records of the file of an FD (its file-name definition) varying
// in size: RECORD IS VARYING IN SIZE DEPENDING ON FSC-RECORD-BYTES in place
// of the FD's record clause and a record 01 FSC-LONGER-RECORD PIC X(m + 1)
// appended, m (stored in longest) the largest length of its records. A file
// made varying before is left as it is, longest getting the m of then. The
// definition of FSC-RECORD-BYTES; none (nothing changed) for a node that is
// no file name of an FD.
QmkNamedObjDef* MakeFileRecordVarying(QmkExpr* fileDef, int& longest);
// Puts 01 FSC-<record name> (03 FSC-ORIGINAL-DATA PIC X(<record length>),
// 03 FSC-CRFF-BYTE PIC X, 03 FSC-LFCR-BYTE PIC X) in the record's place in
// its FD and moves the record's description to the end of WORKING-STORAGE,
// REDEFINES the file's first record unless it is that one. Once per record;
// the definition of the group. A record outside an FD fails the check
// "Error in: GetAndAddToWSExtendedRecordFor".
QmkNamedObjDef* GetAndAddToWSExtendedRecordFor(QmkExpr* firstRecord, QmkExpr* record);

// ---------------------------------------------------------------------------
// File-name texts

// Statements that place the literal (its image, delimiters included) right
// after the last non-blank character of the item, into length characters:
// MOVE <item length> TO FSC-OFFSET; PERFORM UNTIL item (FSC-OFFSET : 1) NOT =
// SPACES OR FSC-OFFSET < 1 SUBTRACT 1 FROM FSC-OFFSET END-PERFORM; IF the
// item is not blank and the literal fits after its text, ADD 1 TO FSC-OFFSET
// and MOVE the literal TO item (FSC-OFFSET : length).
QmkExpr* CreateTrimmedLengthComputation(QmkExpr* itemDef, const VString& literalImage, int length);
// Statements that copy the item in lower case into its file-name buffer B
// and replace a final ".nx" or ".xd" suffix (only blanks after it) by the
// substitute (a quoted literal image, moved into four characters): MOVE item
// TO B; COMPUTE FSC-OFFSET = FUNCTION LENGTH (item); MOVE FUNCTION LOWER-CASE
// (item) TO B; PERFORM UNTIL FSC-OFFSET < 1 OR B (FSC-OFFSET : 1) = "."
// SUBTRACT 1 FROM FSC-OFFSET END-PERFORM; then, when FSC-OFFSET is at least 1
// and leaves room for the four characters in B, IF B (FSC-OFFSET : ) = ".nx"
// OR B (FSC-OFFSET : ) = ".xd" MOVE substitute TO B (FSC-OFFSET : 4) END-IF.
QmkExpr* CreateNxXdSuffixSubstitution(QmkExpr* itemDef, const VString& substituteImage);

// ---------------------------------------------------------------------------
// Screens

// A data-name definition or FILLER whose entry holds USAGE COMP and a VALUE
// that is an integer literal or ZERO: a screen control-code item.
int IsCompItemWithValue(QmkExpr* def);
// The value of such an item (ZERO, ZEROS, ZEROES 0); 0 for a node that is no
// data-name definition or FILLER. A VALUE that is neither fails the check
// "Error in: PPQmkIntNumConst".
int GetItemIntValue(QmkExpr* def);
// A group whose first three elementary items (counted in order through its
// subordinate groups) are control-code items.
int IsCompressedScreenGroup(QmkExpr* def);
// A named level-01 item, used in some DISPLAY statement, that is a
// compressed screen group. A level that is no integer constant fails the
// check "Error in: PPQmkIntNumConst".
int IsCompressedScreenDescription(QmkExpr* def);
// A new screen description holder: level (two digits), the name defined as a
// screen name in the current program (a FILLER for an empty name), the
// PICTURE and VALUE clauses (SCRD_PICTURE, SCRD_VALUE) and the subordinate
// list given (adopted; each may be none).
QmkExpr* CreateSCRD(int level, const VString& name, QmkExpr* picture, QmkExpr* value, QmkExpr* subordinates);
// The screen entry of a data item: its level, its name less a leading "WS-"
// (FILLER for a FILLER or when asFiller is set); with a PICTURE and no VALUE
// the picture; with a PICTURE and a VALUE the value's text (one space for
// SPACES, the text of a quoted literal, nothing for other values) padded to
// the item's length as a quoted literal, or a literal that is not one plain
// quoted text as written; without PICTURE the VALUE literal. A named entry
// takes over the item's uses: the ADVANCING phrase of a DISPLAY showing it
// goes, the LINE and COLUMN of the ACCEPT or DISPLAY showing it grow by one
// (IncrementScreenPosition), and the use names the screen entry.
QmkExpr* CreateScreenEntriesForGroup(QmkExpr* def, int asFiller);
// Adds 1 to a screen position operand inside a statement of a statement
// list: an integer literal becomes one greater; another operand P is replaced
// by the item of the getter (FSC-LINE, FSC-COLUMN), which
// COMPUTE item = P + 1 inserted before the statement sets. Nothing for an
// absent operand or one outside such a statement.
void IncrementScreenPosition(QmkExpr* position, QmkNamedObjDef* (*getter)());

// ---------------------------------------------------------------------------
// Stub paragraph and EVALUATE TRUE

// The paragraph-name definition of FSC-UNDEFINED-PARA-STUB, the empty
// paragraph of the section FSC-STUB-SECTION appended to the program's
// PROCEDURE DIVISION at its first request (an unnamed first section is named
// FSC-MAIN-PROG).
QmkNamedObjDef* GetFscUndefinedParaStub();
// WHEN subject = value1 [OR subject = value2] [OR subject = value3] and the
// statements; value2 and value3 take part when 0 or more, each on a copy of
// the subject.
QmkExpr* CreateWhenAnyOfInts(QmkExpr* stmts, QmkExpr* subject, int value1, int value2, int value3);
// The same with the texts as quoted literals; text2 and text3 take part when
// not empty.
QmkExpr* CreateWhenAnyOfStrings(QmkExpr* stmts, QmkExpr* subject, VString text1, VString text2, VString text3);
// WHEN OTHER and the statements.
QmkExpr* CreateWhenOther(QmkExpr* stmts);
// EVALUATE TRUE with the WHEN blocks given, in order (absent ones skipped), a
// WHEN OTHER given last in its own slot, END-EVALUATE.
QmkExpr* CreateEvaluateTrue(QmkExpr* b1, QmkExpr* b2 = nullptr, QmkExpr* b3 = nullptr, QmkExpr* b4 = nullptr,
                            QmkExpr* b5 = nullptr);
