// Makers of the generated FSC-... data items that converted programs use.
//
// A maker stands for one item (or one item per subject). At its first request
// while a node of a program is converted it makes the item as a level-01
// entry appended at the end of that program's WORKING-STORAGE SECTION (the
// DATA DIVISION, the section and its entry list are made when missing) and
// returns the item's definition; later requests for the same program return
// the same definition and change nothing (kelvo/kelvo_records.h). Names are
// entered in the program's symbol table made unique: a taken name becomes
// name-1, name-2, ... The makers read QmkCurrentExpr and may only be called
// while a node inside a COBOL_PROGRAM is converted ("Error in: <maker>"
// otherwise). They add no messages; at debug level 1 or more each writes its
// name and " \n" to the trace stream (the getters of the FSC-FIND-FILES-INFO
// parts and the mnemonic-name makers write nothing).
#pragma once

#include <initializer_list>

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/vstring.h"

// ---------------------------------------------------------------------------
// Reaching the places where items go

// The node's argument in the slot; when the slot is empty or holds a
// NULL_NODE, a new empty node of the operation is put there first (keeping
// the slot's extra value and state; the NULL_NODE is deleted).
QmkExpr* GetOrCreateArg(QmkExpr* node, int slot, int op);
// The program's DATA DIVISION, made with its header when missing.
QmkExpr* KelvoDataDivision(QmkExpr* program);
// The DECL_DD_LIST of the program's WORKING-STORAGE SECTION, made with the
// section (and the DATA DIVISION) when missing.
QmkExpr* KelvoWorkingStorageEntries(QmkExpr* program);
// The SPECIAL-NAMES paragraph that applies to the program, that of the
// outermost program containing it, made when missing with the CONFIGURATION
// SECTION (and its header) and the ENVIRONMENT DIVISION (with its header).
QmkExpr* KelvoSpecialNames(QmkExpr* program);
// The SPECIAL-NAMES paragraph that applies to the program, or null when it
// has none (nothing is made).
QmkExpr* KelvoFoundSpecialNames(QmkExpr* program);
// The SPECIAL-NAMES paragraph that applies to the program when it holds
// text the parse refused (no clause may be added to it), else null.
QmkExpr* KelvoRefusedSpecialNames(QmkExpr* program);
// Whether a clause that a conversion would add to the SPECIAL-NAMES of the
// program cannot be added, because the paragraph holds refused text; then
// the warning at the paragraph (once per program and clause) says that
// clause is not added, and what goes without it. The refused text that
// holds a clause of the same kind (its words) is named so.
bool KelvoSpecialNamesClauseRefused(QmkExpr* program, const char* clause, std::initializer_list<const char*> words,
                                    const char* without);
// Appends the DECL_DD holder at the end of the program's WORKING-STORAGE
// entries; the definition its entry declares.
QmkNamedObjDef* KelvoAppendToWorkingStorage(QmkExpr* program, QmkExpr* holder);

// ---------------------------------------------------------------------------
// One item per program

QmkNamedObjDef* GetFscReturnCode();         // 01 FSC-RETURN-CODE PIC S9(4) COMP-5.
QmkNamedObjDef* GetFscExceptionStatus();    // 01 FSC-EXCEPTION-STATUS PIC 9(3).
QmkNamedObjDef* GetFscLocationLength();     // 01 FSC-LOCATION-LENGTH PIC 9(9) COMP-5.
QmkNamedObjDef* GetFscStringLength();       // 01 FSC-STRING-LENGTH PIC 9(9) COMP-5.
QmkNamedObjDef* GetFscUndefinedDataStub();  // 01 FSC-UNDEFINED-STUB PIC X(9).
QmkNamedObjDef* GetFscStatementType();      // 01 FSC-STATEMENT-TYPE PIC 9(2) COMP-5.
QmkNamedObjDef* GetFscWdTopmostTitle();     // 01 FSC-WD-TITLE PIC X(100).
QmkNamedObjDef* GetFscProgramString();      // 01 FSC-PROGRAM-STRING PIC X(100) VALUE SPACES.
QmkNamedObjDef* GetFscPrintFileName();      // 01 FSC-PRINT-FILE-NAME PIC X(64).
QmkNamedObjDef* GetFscRecordBytes();        // 01 FSC-RECORD-BYTES PIC 9(5) COMP-5.
QmkNamedObjDef* GetFscConsoleNumber();      // 01 FSC-CONSOLE-NUMBER PIC 9(3).
QmkNamedObjDef* GetFscNumberOfArguments();  // 01 FSC-NUMBER-OF-ARGUMENTS PIC 9(4) COMP-5.
QmkNamedObjDef* GetFscLinkSize();           // 01 FSC-LINK-SIZE PIC 9(9) COMP-5.
QmkNamedObjDef* GetFscMemoryFlag();         // 01 FSC-MEMORY-FLAG PIC 9(9) COMP-5 VALUE 1.
QmkNamedObjDef* GetFscMemoryPointer();      // 01 FSC-MEMORY-POINTER USAGE POINTER.
QmkNamedObjDef* GetFscDummyArgument();      // 01 FSC-DUMMY-ARGUMENT PIC X.
QmkNamedObjDef* GetFscFileDetails();        // 01 FSC-FILE-DETAILS PIC X(24).
QmkNamedObjDef* GetFscSizeError();          // 01 FSC-SIZE-ERROR PIC 9.
QmkNamedObjDef* GetFscOffset();             // 01 FSC-OFFSET PIC S9(4) COMP-5.
QmkNamedObjDef* GetFscItemLength();         // 01 FSC-ITEM-LENGTH PIC S9(4) COMP-5.
QmkNamedObjDef* GetFscItemStore();          // 01 FSC-ITEM-STORE PIC X(100).
QmkNamedObjDef* GetFscLine();               // 01 FSC-LINE PIC 9(3).
QmkNamedObjDef* GetFscColumn();             // 01 FSC-COLUMN PIC 9(3).
QmkNamedObjDef* GetFscLineCounter();        // 01 FSC-LINE-COUNTER PIC 9(4).
QmkNamedObjDef* GetFscSearchWhen();         // 01 FSC-SEARCH-WHEN PIC 9(4).
// 01 FSC-INIT-SUB-<n> PIC 9(9) COMP-5: the subscript of the n-th table level
// (from 1) of the loops an INITIALIZE is written out with.
QmkNamedObjDef* GetFscInitSubscript(int n);
// 01 <name> PIC 9 VALUE 0, appended to the program's WORKING-STORAGE at each
// call: the open flag of a file (the caller keeps it per file).
QmkNamedObjDef* MakeFscOpenFlag(QmkExpr* program, const VString& name);
// 01 FSC-FILE-TO-DELETE PIC X(100), whose computed length is set to 100 (items
// made after parsing have none), so that GetDataItemLength gives 100.
QmkNamedObjDef* GetFscFileToDelete();

// The WORKING-STORAGE item FSC-FILE-RECOVERY-SW when the program declares one
// there (at any level; left as it is), else 01 FSC-FILE-RECOVERY-SW PIC 9(01)
// VALUE 0 made at the first request. A program that declares the name only
// outside WORKING-STORAGE gets one item FSC-FILE-RECOVERY-SW-1.
QmkNamedObjDef* GetFileRecoverySW();
// The WORKING-STORAGE item named by KelvoPrinterQueueName (its value at the
// program's first request, in any case) when the program declares one there,
// else 01 <name in upper case> PIC X(64) VALUE SPACES.
QmkNamedObjDef* GetPrinterQueueName();

// The group 01 FSC-FIND-FILES-INFO: 03 FSC-NUMBER-OF-PARAMETERS PIC 99 COMP-5,
// 03 FSC-FF-PARAMETER1-LENGTH, FSC-FF-PARAMETER2-LENGTH and
// FSC-FF-PARAMETER3-LENGTH, each PIC 9(4) COMP-5. The getters return the
// definitions of its parts 0 to 3, making the whole group when needed.
QmkNamedObjDef* GetFscFindFileInfo();
QmkNamedObjDef* GetFscNumberOfParameters();
QmkNamedObjDef* GetFscFfParameter1Length();
QmkNamedObjDef* GetFscFfParameter2Length();
QmkNamedObjDef* GetFscFfParameter3Length();

// The mnemonic-name definitions FSC-ARGUMENT-NUMBER and FSC-ARGUMENT-VALUE,
// one for a program and the programs it contains, entered in the symbol table
// of the outermost of them; no data entry is made and no node holds them: the
// caller that gets one first puts it into a SPECIAL-NAMES clause
// (CreateSwitchClause adopts it).
QmkNamedObjDef* GetFscArgumentNumber();
QmkNamedObjDef* GetFscArgumentValue();

// ---------------------------------------------------------------------------
// One item per subject (and program)

// 01 <name>-I-PR PIC 9(4), one per name (compared exactly; the name is not
// shortened).
QmkNamedObjDef* GetIntegerPeerFor(const VString& name);
// When the literal is a nonnumeric literal (STR_CONST), replaces it (its head
// tokens moving along) by a reference to the item called name, made at the
// first request for that name as 01 <name> PIC X(n) VALUE v: v the value image
// given (delimiters included) or, when that is empty, the literal's own image,
// n the length of v less 2. The literal is deleted. Any other node is left.
void SubstituteLiteralWithAlnumDataItem(QmkExpr* literal, const VString& name, VString value);
// 01 FSC-<first 20 characters of the subject's image> PIC X(260), the
// file-name buffer of a subject node (as a rule a data item's definition),
// one per node. A node without image fails "Error in: GetFscFileNameBufferFor".
constexpr int kKelvoFileNameBufferLength = 260;
QmkNamedObjDef* GetFscFileNameBufferFor(QmkExpr* subject);

// ---------------------------------------------------------------------------
// Zero-terminated copies of CALL arguments

// A new holder <level> FILLER1 PIC X VALUE X"00" (FILLER1 is a data name,
// made unique like every generated name), placed nowhere.
QmkExpr* CreateZStringTerminator(int level);
// For the definition of a data item declared by a data description entry:
// the definition of its copy FSC-WS-<n>, made at the first request for the
// item in the group 01 FSC-WS-<n>-GRP, 05 FSC-WS-<n> PIC X(<item length>),
// 05 FILLER1 PIC X VALUE X"00" (n the first 20 characters of the item's
// name). None for any other node.
QmkNamedObjDef* GetZGroupDefForDataItemDef(QmkExpr* def);
// The category of a data description entry (DECL_DD_ENTRY): the one the
// layout computed (DCAT_GROUP, PIC_NUM, PIC_ALPHA_NUM, ...), for an entry made
// by the conversion DCAT_GROUP for a group and else its PICTURE's category;
// 0 for any other node and an elementary entry without PICTURE.
int KelvoDataCategory(QmkExpr* entry);
// Passes every USING argument of the CALL that is a plain reference to a text
// item (a group, an alphanumeric or alphabetic item) declared by a data
// description entry as its zero-terminated copy: the argument (with its
// passing phrase) becomes a reference to the copy's group, MOVE item TO copy
// goes right before the CALL and MOVE copy TO item right after it (so the
// moves after the CALL come in reverse argument order). Other arguments
// (numeric and edited items, literals, figurative constants, subscripted or
// reference-modified items, ADDRESS OF, unresolved names, index, condition
// and file names) are left as they are. Nothing for a CALL without USING.
void PassCallArgumentsAsZStrings(QmkExpr* call);

// ---------------------------------------------------------------------------
// The CRT status and queries of data items

// The group 01 FSC-CRT-STATUS (03 FSC-CRT-STATUS-1 PIC X, 03 FSC-CRT-STATUS-2
// PIC 99 COMP, 03 an unnamed PIC X), made with the clause CRT STATUS IS
// FSC-CRT-STATUS of SPECIAL-NAMES at the program's first request (a CRT STATUS
// clause there is replaced; ENVIRONMENT DIVISION, CONFIGURATION SECTION with
// its header and SPECIAL-NAMES are made when missing).
QmkNamedObjDef* GetFscCrtStatus();
// Its first and second part.
QmkNamedObjDef* GetFscCrtStatus1();
QmkNamedObjDef* GetFscCrtStatus2();
// A new IF FSC-CRT-STATUS-1 = 0 AND (FSC-CRT-STATUS-2 = 48 OR
// FSC-CRT-STATUS-2 = 49) MOVE 0 TO FSC-CRT-STATUS-2 END-IF, not in the tree.
QmkExpr* CreateCrtStatusCorrection();
// The first definition named exactly SYSTEM-CODE / REVISION-CODE in the
// nearest data description list at or above the node (for an item of a group
// the group's subordinates, for a level-01 item its section's entries); none
// without such a list or definition.
QmkExpr* GetSystemCode(QmkExpr* node);
QmkExpr* GetRevisionCode(QmkExpr* node);
// 1 when the data description entry (DECL_DD_ENTRY, else the check
// "Error in: IsCreateByKELVO" fails) has no computed offset: the conversion
// made it.
int IsCreateByKELVO(QmkExpr* entry);

// ---------------------------------------------------------------------------
// Redefinitions

// An entry may redefine only the entry that first described its storage. So
// when the item's entry is about to get a REDEFINES clause naming the
// original, every REDEFINES clause that names the item is made to name the
// original instead (the same storage).
void RedefineOriginalInstead(QmkExpr* itemDef, QmkExpr* originalDef);
