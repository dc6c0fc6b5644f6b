// The record-length variable of a DISPLAY or PRINTER file.
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_device_files.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"

namespace {

const char* const kDefaultRecordLengthVariable = "PRINT-RECORD-LENGTH";

// The name of the variable of the file: the word after the file's name in
// "print-file-lengths" (file names compared in upper case), else the default.
// The variable's word is upper-cased too: the parser keeps every name in
// upper case, so a name written in lower case would never be found.
VString RecordLengthVariableName(const VString& fileName) {
  const int words = KelvoPrintFileLengths.count;
  if (words % 2 != 0) {
    KelvoWarning(QmkCurrentExpr,
                 "'-print-file-lengths' has an odd number of list items specified. The options is ignored.");
    return kDefaultRecordLengthVariable;
  }
  for (int i = 0; i + 1 < words; i += 2)
    if (VStringCompare(VToUpper(KelvoPrintFileLengths.items[i]), fileName) == 0)
      return VToUpper(KelvoPrintFileLengths.items[i + 1]);
  return kDefaultRecordLengthVariable;
}

}  // namespace

QmkExpr* GetFileRecordLengthFor(QmkExpr* fileDef) {
  static KelvoProgramRecord<QmkExpr*, QmkExpr*> memory;
  KelvoTrace("GetFileRecordLengthFor -- begin 0 \n");
  QmkExpr* program = KelvoCurrentProgram("GetFileRecordLengthFor");
  if (memory.Has(program, fileDef)) return memory.Get(program, fileDef);
  KelvoTrace("GetFileRecordLengthFor -- begin 1 \n");
  const VString fileName = fileDef->Image();
  const VString name = RecordLengthVariableName(fileName);
  // Without the variable nothing chooses a record length at run time: the
  // file is not split (a variable made with some default length would match
  // no record, or one record only, and the others would be lost or cut).
  QmkExpr* variable = FindDescendant(program, QmkNamePred(name));
  if (!variable)
    KelvoWarning(QmkCurrentExpr, VFormat("Could not find record-length variable '%s' for file '%s'", name.c_str(),
                                         fileName.c_str()));
  memory.Set(program, fileDef, variable);
  KelvoTrace("GetFileRecordLengthFor -- end \n");
  return variable;
}
