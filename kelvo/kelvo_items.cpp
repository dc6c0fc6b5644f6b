// The makers of the generated items that stand for one item per program, and
// the steps that reach the program's WORKING-STORAGE entry list.
#include "kelvo/kelvo_items.h"

#include <string>

#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/message.h"
#include "qmk/refused_text.h"
#include "qmk/transform/transform.h"
#include "qmk/symtab.h"

// ---------------------------------------------------------------------------
// Places

QmkExpr* GetOrCreateArg(QmkExpr* node, int slot, int op) {
  QmkCheck(node && slot >= 0 && slot < node->ArgCount(), "Error in: GetOrCreateArg");
  if (!QmkSlotFilled(node, slot)) node->SetArg(slot, new QmkExprOper(op));
  return node->Args(slot);
}

QmkExpr* KelvoDataDivision(QmkExpr* program) {
  // A division made here gets its header: a WORKING-STORAGE SECTION without
  // "DATA DIVISION." in front of it is no valid program.
  if (!QmkSlotFilled(program, PROG_DATA_DIV)) {
    QmkExpr* division = new QmkExprOper(DIVISION_DATA);
    division->SetArg(DS_HEADER, new QmkExprOper(DIVISION_DATA_HEADER));
    program->SetArg(PROG_DATA_DIV, division);
  }
  return program->Args(PROG_DATA_DIV);
}

QmkExpr* KelvoSpecialNames(QmkExpr* program) {
  // A contained program may have no CONFIGURATION SECTION: what it needs
  // goes where it applies, to the outermost program that contains it.
  program = KelvoOutermostProgram(program);
  // As for the DATA DIVISION: a section needs its division's header.
  if (!QmkSlotFilled(program, PROG_ENVIR_DIV)) {
    QmkExpr* division = new QmkExprOper(DIVISION_ENVIRONMENT);
    division->SetArg(DE_HEADER, new QmkExprOper(DIVISION_ENVIRONMENT_HEADER));
    program->SetArg(PROG_ENVIR_DIV, division);
  }
  QmkExpr* configuration = GetOrCreateArg(program->Args(PROG_ENVIR_DIV), DE_SEC_CONFIG, SECTION_CONFIGURATION);
  GetOrCreateArg(configuration, CS_HEADER, SECTION_CONFIGURATION_HEADER);
  return GetOrCreateArg(configuration, CS_SPEC_NAMES, PARA_SPECIAL_NAMES);
}

QmkExpr* KelvoFoundSpecialNames(QmkExpr* program) {
  program = KelvoOutermostProgram(program);
  QmkExpr* division = QmkFilledSlot(program, PROG_ENVIR_DIV);
  QmkExpr* configuration = division ? QmkFilledSlot(division, DE_SEC_CONFIG) : nullptr;
  return configuration ? QmkFilledSlot(configuration, CS_SPEC_NAMES) : nullptr;
}

QmkExpr* KelvoRefusedSpecialNames(QmkExpr* program) {
  QmkExpr* specialNames = KelvoFoundSpecialNames(program);
  return specialNames && specialNames->HoldsRefusedText() ? specialNames : nullptr;
}

bool KelvoSpecialNamesClauseRefused(QmkExpr* program, const char* clause, std::initializer_list<const char*> words,
                                    const char* without) {
  static KelvoProgramRecord<const char*, int> warned;
  QmkExpr* specialNames = KelvoRefusedSpecialNames(program);
  if (!specialNames) return false;
  QmkExpr* outermost = KelvoOutermostProgram(program);
  const bool same = QmkRefusedTextHolds(specialNames, words);
  // Without a clause of its kind in the refused text, the paragraph's own
  // warning says enough unless code goes without the clause.
  if ((same || *without) && !warned.Has(outermost, clause)) {
    warned.Set(outermost, clause, 1);
    if (QmkConvWarn && QmkCurrentMessages)
      QmkAddMessage(*QmkCurrentMessages, MSG_WARN, QmkSrcPosnBegWalker(specialNames),
                    VFormat("%s is not added to SPECIAL-NAMES: %s%s", clause,
                            same ? "its text that was not read holds one already" : "it holds text that was not read",
                            without));
  }
  return true;
}

QmkExpr* KelvoWorkingStorageEntries(QmkExpr* program) {
  QmkExpr* section = GetOrCreateArg(KelvoDataDivision(program), DS_WORKING_STORAGE, SECTION_WORKING_STORAGE);
  return GetOrCreateArg(section, SECTION_WORKING_STORAGE__ENTRIES, DECL_DD_LIST);
}

QmkNamedObjDef* KelvoAppendToWorkingStorage(QmkExpr* program, QmkExpr* holder) {
  KelvoWorkingStorageEntries(program)->AddArg(holder);
  return static_cast<QmkNamedObjDef*>(holder->Args(DDH_ENTRY)->Args(DD_DATA_NAME));
}

// ---------------------------------------------------------------------------
// The makers

namespace {

enum { kNoValue = -1, kValueSpaces = -2 };

// One generated item: its maker's name (for the trace and the checks), the
// item's name, PICTURE (none when null), USAGE (DU_COMP_5, DU_POINTER or 0),
// VALUE (kNoValue, kValueSpaces or an integer) and computed length (0: none).
struct ItemSpec {
  const char* maker;
  const char* name;
  const char* picture;
  int usage;
  int value;
  int length;
};

QmkExpr* UsageClause(int usage) {
  switch (usage) {
    case DU_COMP_5:
      return CreateUsageComp5();
    case DU_POINTER:
      return CreateUsagePointer();
    default:
      return nullptr;
  }
}

// Builds the item's holder with its clauses and appends it to the program's
// WORKING-STORAGE entries; its definition.
QmkNamedObjDef* AppendItem(const ItemSpec& s, QmkExpr* program) {
  QmkExpr* holder = CreateDataItemDecl(1, s.name, s.picture ? CreatePictureClause(s.picture) : nullptr,
                                       UsageClause(s.usage), nullptr);
  QmkNamedObjDef* def = KelvoAppendToWorkingStorage(program, holder);
  QmkExpr* entry = holder->Args(DDH_ENTRY);
  if (s.value == kValueSpaces)
    entry->SetArg(DD_VALUE, new QmkExprOper(DX_VALUE, new QmkExprOper(FIG_SPACE)));
  else if (s.value >= 0)
    entry->SetArg(DD_VALUE, new QmkExprOper(DX_VALUE, new QmkIntNumConst(s.value)));
  if (s.length > 0) entry->SetArg(DD_LENGTH, new QmkIntNumConst(s.length));
  return def;
}

void TraceMaker(const char* maker) {
  KelvoTrace(maker);
  KelvoTrace(" \n");
}

// The item of the program, made at its first request.
QmkNamedObjDef* MakeItem(const ItemSpec& s, KelvoProgramRecord<>& record) {
  TraceMaker(s.maker);
  QmkExpr* program = KelvoCurrentProgram(s.maker);
  if (record.Has(program)) return static_cast<QmkNamedObjDef*>(record.Get(program));
  QmkNamedObjDef* def = AppendItem(s, program);
  record.Set(program, def);
  return def;
}

// The same for an item that the program may declare itself in WORKING-STORAGE:
// that declaration is taken when there is one.
QmkNamedObjDef* FindOrMakeItem(const ItemSpec& s, KelvoProgramRecord<>& record) {
  TraceMaker(s.maker);
  QmkExpr* program = KelvoCurrentProgram(s.maker);
  if (record.Has(program)) return static_cast<QmkNamedObjDef*>(record.Get(program));
  QmkExpr* found = FindDescendant(KelvoWorkingStorageEntries(program), QmkNamePred(s.name));
  QmkNamedObjDef* def = found ? static_cast<QmkNamedObjDef*>(found) : AppendItem(s, program);
  record.Set(program, def);
  return def;
}

// A mnemonic name is defined in SPECIAL-NAMES: one for a program and the
// programs it contains, in the outermost one.
QmkNamedObjDef* MnemonicName(const char* maker, const char* name, KelvoProgramRecord<>& record) {
  QmkExpr* program = KelvoOutermostProgram(KelvoCurrentProgram(maker));
  if (!record.Has(program)) record.Set(program, QmkNewNamedObjDef(name, QMK_CAT_MNEMONIC_NAME, 1, program));
  return static_cast<QmkNamedObjDef*>(record.Get(program));
}

// A maker of one item per program.
#define KELVO_ITEM_MAKER(maker, name, picture, usage, value, length)     \
  QmkNamedObjDef* maker() {                                            \
    static KelvoProgramRecord<> record;                                \
    return MakeItem({#maker, name, picture, usage, value, length}, record); \
  }

}  // namespace

KELVO_ITEM_MAKER(GetFscReturnCode, "FSC-RETURN-CODE", "S9(4)", DU_COMP_5, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscExceptionStatus, "FSC-EXCEPTION-STATUS", "9(3)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscLocationLength, "FSC-LOCATION-LENGTH", "9(9)", DU_COMP_5, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscStringLength, "FSC-STRING-LENGTH", "9(9)", DU_COMP_5, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscUndefinedDataStub, "FSC-UNDEFINED-STUB", "X(9)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscStatementType, "FSC-STATEMENT-TYPE", "9(2)", DU_COMP_5, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscWdTopmostTitle, "FSC-WD-TITLE", "X(100)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscProgramString, "FSC-PROGRAM-STRING", "X(100)", 0, kValueSpaces, 0)
KELVO_ITEM_MAKER(GetFscPrintFileName, "FSC-PRINT-FILE-NAME", "X(64)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscRecordBytes, "FSC-RECORD-BYTES", "9(5)", DU_COMP_5, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscConsoleNumber, "FSC-CONSOLE-NUMBER", "9(3)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscNumberOfArguments, "FSC-NUMBER-OF-ARGUMENTS", "9(4)", DU_COMP_5, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscLinkSize, "FSC-LINK-SIZE", "9(9)", DU_COMP_5, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscMemoryFlag, "FSC-MEMORY-FLAG", "9(9)", DU_COMP_5, 1, 0)
KELVO_ITEM_MAKER(GetFscMemoryPointer, "FSC-MEMORY-POINTER", nullptr, DU_POINTER, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscDummyArgument, "FSC-DUMMY-ARGUMENT", "X", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscFileDetails, "FSC-FILE-DETAILS", "X(24)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscSizeError, "FSC-SIZE-ERROR", "9", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscOffset, "FSC-OFFSET", "S9(4)", DU_COMP_5, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscItemLength, "FSC-ITEM-LENGTH", "S9(4)", DU_COMP_5, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscFileToDelete, "FSC-FILE-TO-DELETE", "X(100)", 0, kNoValue, 100)
KELVO_ITEM_MAKER(GetFscItemStore, "FSC-ITEM-STORE", "X(100)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscLine, "FSC-LINE", "9(3)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscColumn, "FSC-COLUMN", "9(3)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscLineCounter, "FSC-LINE-COUNTER", "9(4)", 0, kNoValue, 0)
KELVO_ITEM_MAKER(GetFscSearchWhen, "FSC-SEARCH-WHEN", "9(4)", 0, kNoValue, 0)

QmkNamedObjDef* GetFscInitSubscript(int n) {
  static KelvoProgramRecord<int, QmkExpr*> record;
  TraceMaker("GetFscInitSubscript");
  QmkExpr* program = KelvoCurrentProgram("GetFscInitSubscript");
  if (!record.Has(program, n)) {
    const VString name = VFormat("FSC-INIT-SUB-%d", n);
    record.Set(program, n, AppendItem({"GetFscInitSubscript", name.c_str(), "9(9)", DU_COMP_5, kNoValue, 0}, program));
  }
  return static_cast<QmkNamedObjDef*>(record.Get(program, n));
}

QmkNamedObjDef* MakeFscOpenFlag(QmkExpr* program, const VString& name) {
  return AppendItem({"MakeFscOpenFlag", name.c_str(), "9", 0, 0, 0}, program);
}

QmkNamedObjDef* GetFileRecoverySW() {
  static KelvoProgramRecord<> record;
  return FindOrMakeItem({"GetFileRecoverySW", "FSC-FILE-RECOVERY-SW", "9(01)", 0, 0, 0}, record);
}

// The option's name is looked up as COBOL names are, whatever its case: the
// parser keeps every name in upper case, and the item made is named so too.
QmkNamedObjDef* GetPrinterQueueName() {
  static KelvoProgramRecord<> record;
  const VString name = VToUpper(KelvoPrinterQueueName);
  return FindOrMakeItem({"GetPrinterQueueName", name.c_str(), "X(64)", 0, kValueSpaces, 0}, record);
}

QmkNamedObjDef* GetFscFindFileInfo() {
  static KelvoProgramRecord<> record;
  TraceMaker("GetFscFindFileInfo");
  QmkExpr* program = KelvoCurrentProgram("GetFscFindFileInfo");
  if (!record.Has(program)) {
    QmkExpr* parts[4];
    const char* names[4] = {"FSC-NUMBER-OF-PARAMETERS", "FSC-FF-PARAMETER1-LENGTH", "FSC-FF-PARAMETER2-LENGTH",
                            "FSC-FF-PARAMETER3-LENGTH"};
    for (int i = 0; i < 4; i++)
      parts[i] = CreateDataItemDecl(3, names[i], CreatePictureClause(i == 0 ? "99" : "9(4)"), CreateUsageComp5(),
                                    nullptr);
    QmkExpr* group = CreateDataItemDecl(1, "FSC-FIND-FILES-INFO", nullptr, nullptr,
                                        CreateDataDeclList(parts[0], parts[1], parts[2], parts[3]));
    record.Set(program, KelvoAppendToWorkingStorage(program, group));
  }
  return static_cast<QmkNamedObjDef*>(record.Get(program));
}

QmkNamedObjDef* GetFscNumberOfParameters() {
  return static_cast<QmkNamedObjDef*>(GetNthSubordinateDef(GetFscFindFileInfo(), 0));
}
QmkNamedObjDef* GetFscFfParameter1Length() {
  return static_cast<QmkNamedObjDef*>(GetNthSubordinateDef(GetFscFindFileInfo(), 1));
}
QmkNamedObjDef* GetFscFfParameter2Length() {
  return static_cast<QmkNamedObjDef*>(GetNthSubordinateDef(GetFscFindFileInfo(), 2));
}
QmkNamedObjDef* GetFscFfParameter3Length() {
  return static_cast<QmkNamedObjDef*>(GetNthSubordinateDef(GetFscFindFileInfo(), 3));
}

QmkNamedObjDef* GetFscArgumentNumber() {
  static KelvoProgramRecord<> record;
  return MnemonicName("GetFscArgumentNumber", "FSC-ARGUMENT-NUMBER", record);
}

QmkNamedObjDef* GetFscArgumentValue() {
  static KelvoProgramRecord<> record;
  return MnemonicName("GetFscArgumentValue", "FSC-ARGUMENT-VALUE", record);
}
