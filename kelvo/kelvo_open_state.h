// What the converted program keeps of whether a file is open, where the
// conversion needs it: the files that the site convention made OPTIONAL (an
// absent one is closed again after OPEN INPUT, while a file the program
// declares OPTIONAL itself stays open and reads at its end), and the flag
// item that keeps whether a file is open, so that a DELETE FILE of an open
// file is refused as the original refuses it.
//
// The records are kept per program (kelvo/kelvo_records.h): the open flags
// under the program that declares the file, the others under the program of
// QmkCurrentExpr. The functions add no messages.
#pragma once

#include "qmk/expr.h"
#include "qmk/name_nodes.h"

// Records that the site convention gave the file (its file-name definition)
// the OPTIONAL phrase; KelvoMadeOptional tells whether it did.
void KelvoRecordMadeOptional(QmkExpr* fileDef);
int KelvoMadeOptional(QmkExpr* fileDef);

// Whether the word (compared in upper case) is one of the words of the text
// that the parse refused in the program's procedure: no link binds them to
// what they name, so a name among them may be named there.
bool KelvoProcedureRefusesWord(QmkExpr* program, const VString& word);
// The first construct of the program's procedure whose refused text holds
// the word, or null.
QmkExpr* KelvoProcedureRefusingWord(QmkExpr* program, const VString& word);
// Whether a statement that holds text the parse refused names the definition,
// through a link or by its name among the program's refused words: what
// names it there stays as written.
bool KelvoNamedInRefusedText(QmkExpr* program, QmkExpr* def);

// The open flag of a file that is opened: 01 FSC-OPEN-<first 20 characters
// of the file name> PIC 9 VALUE 0 in the program that declares the file, 1
// while the file is open. At its first request for the file the flag is
// made and every OPEN and CLOSE of the file is given the flag code (in the
// programs that a GLOBAL file's program contains too, which name the flag
// and the file's items once they are made GLOBAL at the end of the
// conversion, kelvo/global_items.cpp), which sets the flag after
// an OPEN that succeeds and clears it after a CLOSE that succeeds (a CLOSE
// REEL or UNIT, which leaves the file open, gets none); an OPEN or CLOSE that
// names other files too is first split into one statement per file (the
// statement itself keeps the first), which COBOL defines it to be.
// - With a FILE STATUS item S: after the statement IF S (1 : 1) = "0" MOVE 1
//   (0 after CLOSE) TO the flag END-IF.
// - Without one, a statement that fails ends the run unless an error
//   declarative takes it (one that names the file or an open mode): where
//   there is none, MOVE 1 (0) TO the flag after the statement; where there
//   is one, ADD 2 TO the flag before the statement and IF flag > 1 MOVE 1
//   (0) TO the flag END-IF after it, and first in each such declarative IF
//   flag > 1 SUBTRACT 2 FROM the flag END-IF, so that an OPEN or CLOSE that
//   failed leaves the flag as it was (the declaratives of every program that
//   can name the file).
// None (and nothing made) when no program opens the file, and when the flag
// could not be kept right; then why (when given) is set to the reason: a
// statement that names the file holds text the parse refused. It stays null
// otherwise.
QmkNamedObjDef* KelvoOpenFlagFor(QmkExpr* fileDef, const char** why);

// A file made of a part of the file (a per-length file of a split print
// file) has the file's flag: the flag code of its statements sets the flag of
// the whole file.
void KelvoShareOpenFlag(QmkExpr* fileDef, QmkExpr* partDef);

// The flag code that follows the OPEN or CLOSE statement in its statement
// list (statements that name no file may stand between, such as the
// exception-status call): the statement that sets or clears the flag of the
// file the statement names; none when the statement has no flag code. Its
// flag in flag when one is asked for. Code that a conversion adds after an
// OPEN or CLOSE goes after its flag code.
QmkExpr* KelvoFollowingOpenFlagCode(QmkExpr* stmt, QmkExpr** flag = nullptr);

// The flag code of a file with FILE STATUS item status after a statement that
// the conversion adds: IF status (1 : 1) = "0" MOVE 1 (after an OPEN, open
// set) or 0 (after a CLOSE) TO flag END-IF.
QmkExpr* KelvoOpenFlagUpdate(QmkExpr* flag, QmkExpr* status, int open);
