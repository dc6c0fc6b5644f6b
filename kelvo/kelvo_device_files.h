// The pieces of the DISPLAY, PRINTER and KEYBOARD file conversion
// (kelvo/device_files.cpp): the record-length variable that chooses among the
// per-length files of a converted file, the control bytes of the extended
// records and the statements that stand for an ADVANCING phrase.
#pragma once

#include <utility>

#include "qmk/expr.h"
#include "qmk/expr_util.h"

// The uses of a definition one after the other, in use-list order, the next
// use taken before the current one is handled (so that the handler may
// replace or delete the current use). A handler that deletes a subtree which
// may hold further uses calls KelvoSkipUsesInside first: every walk under way
// then steps over the uses inside it.
class KelvoUseWalk {
public:
  explicit KelvoUseWalk(QmkExpr* def);
  ~KelvoUseWalk();
  KelvoUseWalk(const KelvoUseWalk&) = delete;
  KelvoUseWalk& operator=(const KelvoUseWalk&) = delete;
  // The next use; none at the end.
  QmkExpr* Next();

private:
  QmkLinkList::Cell* next_;
  KelvoUseWalk* outer_;
  friend void KelvoSkipUsesInside(QmkExpr* subtree);
};
void KelvoSkipUsesInside(QmkExpr* subtree);

// Moves the comment lines in front of a statement to the front of another
// (the statement that now comes first in its place).
void KelvoMoveCommentLines(QmkExpr* from, QmkExpr* to);

// Whether the node lies in the subtree (is it, or stands below it).
bool KelvoLiesIn(QmkExpr* node, QmkExpr* subtree);

// The data item that chooses at run time among the per-length files of a
// DISPLAY or PRINTER file (its file-name definition): PRINT-RECORD-LENGTH, or
// the item that "print-file-lengths" names for the file. None, with a
// warning, when the program has no definition of that name, or when the name
// cannot choose: it has several definitions in the program, lies in the
// file's own records, or is no numeric elementary item outside tables. Such
// a file is not split. Remembered per file and program.
QmkExpr* GetFileRecordLengthFor(QmkExpr* fileDef);

// The value the record-length variable holds through the whole run: its
// VALUE, a whole number, when nothing in the program can change it (no
// statement but one that only reads it names it or an item sharing its
// storage, and it is an item of WORKING-STORAGE or LOCAL-STORAGE that is not
// EXTERNAL); -1 otherwise. Remembered per item and program.
int RecordLengthThroughTheRun(QmkExpr* variable);

// The parts of an extended record 01 FSC-<record> (made by
// GetAndAddToWSExtendedRecordFor): the data, the first and the second
// control byte.
QmkExpr* GetFscOriginalDataFor(QmkExpr* extended);
QmkExpr* GetFscCrffByteFor(QmkExpr* extended);
QmkExpr* GetFscLfcrByteFor(QmkExpr* extended);

// The statements of the ADVANCING phrase of a WRITE of a record (the phrase
// may be absent), for the extended record of the record: the first list goes
// between the clearing MOVE and the data MOVE, the second after the WRITE.
// Deletes the phrase.
std::pair<QmkExpr*, QmkExpr*> ConvertAdvancing(QmkExpr* phrase, QmkExpr* record, QmkExpr* extended);

// The updater that rewrites a WRITE of a record of a converted file to write
// its extended record (ConvertAdvancing gives the statements around it). With
// oneArea, every record is written through the extended record of the
// longest one, the file's only record, padded with blanks.
class ConvertWriteForDisplayOrPrinterFiles {
public:
  explicit ConvertWriteForDisplayOrPrinterFiles(QmkExpr* longestRecord, bool oneArea = false)
      : longest_(longestRecord), oneArea_(oneArea) {}
  // Converts the WRITE of the use. Written: the record that the program
  // wrote where the WRITE writes this one in its place (its copy under the
  // WHEN of a longer record length), which is then written, padded with
  // blanks; none: the record named.
  int Convert(QmkExpr* use, QmkExpr* written);

private:
  QmkExpr* longest_;
  bool oneArea_;
};
