// Routines of the program-level conversions: INITIAL programs and the
// "NotInitial.txt" look-up, the command-line parameters, the I/O statements
// moved to copybooks and the site fix-ups. They read QmkCurrentExpr for the
// program they work on.
#pragma once

#include <iosfwd>

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/vstring.h"

// ---------------------------------------------------------------------------
// INITIAL programs

// The text between the last "\", "/" or ":" and the first "." after it:
// src/PAYROLL.cbl gives PAYROLL, A.B.C gives A.
VString GetFileBaseName(const VString& path);
// Opens the name, then dir + "/" + name for each directory in order (no "/"
// added after a directory ending in "/" or "\"; empty entries are skipped):
// 0 when one opened, else the code of the last failed open (11).
int QmkOpenInFileInDirs(std::ifstream& in, const VString& name, const VStringArray& dirs);
// "NotInitial.txt": looked up by its plain name, then in each copylib directory.
extern const char* const KelvoNotInitialFile;
// 1 when a line of "NotInitial.txt" (upper-cased and trimmed) equals the name
// upper-cased; 0 when not, or when the file is found nowhere (then the
// program being converted gets the warning "File 'NotInitial.txt' not found.
// ..." at its first question, while conv-warn is on). The file is read at
// the first question of an input file.
int IsProgramListedInNotInitialFile(const VString& name);
// "MainPrograms.txt": the base names of the input files whose programs start
// runs, read as "NotInitial.txt" is; 1 when it lists the name; *found tells
// whether the file was found (when not, it lists no name).
extern const char* const KelvoMainProgramsFile;
int IsProgramListedInMainProgramsFile(const VString& name, int* found);
// Whether the program being converted is declared IS INITIAL PROGRAM (COMMON
// INITIAL does not count).
int IsProgramInitial();
// Gives the program being converted IS INITIAL PROGRAM unless it declares an
// attribute; the IDENTIFICATION DIVISION, PROGRAM-ID paragraph and program
// name (baseName) are made when missing.
void MakeProgramInitial(VString baseName);
// Deletes the statement; one that is the only statement of a list inside
// another statement (IF, PERFORM, a phrase) becomes CONTINUE instead.
void KelvoDeleteStatement(QmkExpr* stmt);
// A USAGE clause of any usage but DISPLAY.
int IsNonDisplayUsage(QmkExpr* node);
// A DECL_DD holder whose entry has a REDEFINES, RENAMES or VALUE clause.
int HasRedefinesRenamesOrValue(QmkExpr* node);

// ---------------------------------------------------------------------------
// Command-line parameters

// The section list of the program's PROCEDURE DIVISION (made empty, with the
// division, when missing); an unnamed first section is named FSC-MAIN-PROG.
QmkExpr* KelvoProcedureSections();
// Inserts the section FSC-INIT, which loads the USING parameters from the
// command-line arguments, as the first section of the program's procedure.
void CreateFscInitSection();
// Whether the node lies in an FSC-INIT section that CreateFscInitSection
// made: its statements load the parameters as the command line gives them.
int IsInFscInitSection(QmkExpr* node);
// Whether the statement of FSC-INIT loads a signed parameter with the value
// of its argument (COMPUTE item = FUNCTION NUMVAL (...)): it writes the item
// as any statement of the program does, in the form of its storage.
int IsParameterValueLoad(QmkExpr* stmt);
// The definition of 01 FSC-LINK-ITEM-<n>-INIT PIC X(<length of def>), at the
// end of LINKAGE, made once per parameter definition and program; n counts
// the link items of the whole run from 1.
QmkNamedObjDef* GetFscLinkItemInitFor(QmkExpr* def);
// The section-name definition of FSC-ALLOCATE-MEMORY (CALL "CBL_ALLOC_MEM"),
// appended after the program's last section at its first request.
QmkNamedObjDef* GetFscAllocateMemorySection();

// ---------------------------------------------------------------------------
// I/O statements moved to copybooks

// A new paragraph (not inserted) named name (made unique) whose one sentence
// holds the statements, bracketed as the copybook "./" + name + ".cpy"; its
// paragraph-name definition.
QmkNamedObjDef* MoveStatementsToCopybook(const VString& name, QmkExpr* statements);
// Notes the names of the source files of the last parse (the source-file
// table holds those of one input file), so that no moved statement's
// copybook of the run takes the name of a source file the run has read.
void KelvoNoteSourceFiles();

// ---------------------------------------------------------------------------
// Site fix-ups

// 01 FSC-VALUE-ONE PIC 9 VALUE 1, once per program.
QmkNamedObjDef* GetFscValueOne();
