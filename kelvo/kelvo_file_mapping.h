// The items and codes of the run-time mapping of file names: a converted disk
// file is opened, deleted and sorted under a name built in a buffer of its own
// (FSC-ZRP-...) just before the statement, passed through the site's mapping
// routines "FSC-MAP-PATHNAME" and "FSC-MAP-FILENAME".
//
// The makers follow kelvo/kelvo_items.h: level-01 items appended at the end of
// the WORKING-STORAGE SECTION of the program that holds QmkCurrentExpr, each
// made once per program (once per program and data item for the buffers),
// names made unique; they may only be called while a node of a program is
// converted. They add no messages.
#pragma once

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/vstring.h"

// The length of a FSC-ZRP-... name buffer.
constexpr int kKelvoZrpBufferLength = 256;

// The code of an input-output statement that the mapping routine and the
// exception-status emulation are told: OPEN INPUT 1, OUTPUT 2, I-O 3, EXTEND 4
// (the first of INPUT, OUTPUT, I-O, EXTEND found anywhere below the OPEN),
// CLOSE 5, READ 6, WRITE 7, REWRITE 8, DELETE FILE 9; -1 for an OPEN without
// an open mode, any other node, an absent node and a NULL_NODE.
int GetFscStatementTypeCode(QmkExpr* stmt);

// 01 FSC-MAP-FUNCTION PIC 9.
QmkNamedObjDef* GetFscMapFunction();
// 01 FSC-MAPPING-STATUS PIC 9 with 88 FSC-MAPPING-EXISTS VALUE 1. Made
// together with the section FSC-MAP-INIT (paragraph FSC-MAP-INIT-PARA-1:
// MOVE 0 TO FSC-MAP-FUNCTION, CALL "FSC-MAP-PATHNAME" USING FSC-MAP-FUNCTION
// FSC-MAPPING-STATUS), which becomes the first section of the PROCEDURE
// DIVISION (an unnamed first section being named FSC-MAIN-PROG), so that it
// runs when the program starts. A program without PROCEDURE DIVISION sections
// fails the check "Error in: GetFscMappingStatus".
QmkNamedObjDef* GetFscMappingStatus();
// The condition name FSC-MAPPING-EXISTS (made with FSC-MAPPING-STATUS).
QmkNamedObjDef* GetFscMappingExists();
// 01 FSC-ZRP-<first 20 characters of the item's name> PIC X(256): the buffer
// under whose name the file named by the data item is used. A node without
// image fails "Error in: GetFscZrpFileNameFor".
QmkNamedObjDef* GetFscZrpFileNameFor(QmkExpr* itemDef);
// A new 01 FSC-FILE-NAME PIC X(k) VALUE <literal>, made at every call (a
// second one is FSC-FILE-NAME-1, ...): k the literal's length as written less
// its two delimiters, also set as the entry's computed length.
QmkNamedObjDef* GetFscFileNameLiteralSubstitute(const VString& literalImage);

// The FILE-CONTROL entry of a file: that of the FD (or SD) entry that defines
// the file name; none for a definition outside such an entry.
QmkExpr* KelvoFileControlEntryForFile(QmkExpr* fileDef);
// The name reference of a FILE-CONTROL entry's ASSIGN clause: the first
// named-object use below its "Assign To" slot, else (when literalToo is set)
// its first nonnumeric literal; none when there is neither.
QmkExpr* KelvoAssignNameReference(QmkExpr* fcEntry, int literalToo);
