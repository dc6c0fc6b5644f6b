// Command-line parameters: a program that starts runs ("MainPrograms.txt"
// lists its input file) and whose PROCEDURE DIVISION header names USING
// parameters loads them, when the run has command-line arguments, from those
// arguments into storage of their own (the section FSC-INIT), as ICobol
// programs receive their parameters. Any other program with USING is entered
// by a CALL and works on its caller's storage: it is left as it is.
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_procedures.h"
#include "kelvo/kelvo_records.h"
#include "kelvo/sign/sign_literals.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/picture.h"
#include "qmk/symtab.h"

namespace {

// Numbers the link items of the whole run.
int g_link_item_counter = 0;

QmkExpr* Name(QmkExpr* def) { return ShortestNameExpr(def); }

// FSC-NUMBER-OF-ARGUMENTS > n.
QmkExpr* MoreArgumentsThan(int n) {
  return new QmkExprOper(CMP_GT, Name(GetFscNumberOfArguments()), new QmkIntNumConst(n));
}

// The USING parameter list of the program's PROCEDURE DIVISION; none without.
QmkExpr* UsingParameters(QmkExpr* program) {
  QmkExpr* division = GetOrCreateArg(program, PROG_PROC_DIV, DIVISION_PROCEDURE);
  QmkExpr* usingPhrase = QmkSlotFilled(division, PD_USING) ? division->Args(PD_USING) : nullptr;
  return usingPhrase && QmkSlotFilled(usingPhrase, EX_PROC_USING__PARAMS) ? usingPhrase->Args(EX_PROC_USING__PARAMS)
                                                                          : nullptr;
}

// The definition a USING parameter names; none (with a warning) for a name
// that no definition answers: such a parameter cannot be given storage or
// loaded, and the run goes on without it.
QmkExpr* ParameterDef(QmkExpr* param) {
  QmkExpr* use = QmkSlotFilled(param, PROC_PARAM_ARG) ? param->Args(PROC_PARAM_ARG) : nullptr;
  QmkExpr* def = GetDefForUse(use);
  if (!def) {
    QmkExpr* name = FindDescendant(use, QmkOperPred(NAME_USE));
    KelvoWarning(use, VFormat("USING parameter %s names no data item: it is not loaded from the command line",
                              name && name->HasImage() ? name->Image().c_str() : ""));
  }
  return def;
}

// The five statements that give the parameter storage of its own.
void AppendAllocation(QmkExpr* list, QmkExpr* def) {
  QmkNamedObjDef* link = GetFscLinkItemInitFor(def);
  list->AddArg(CreateComputeStmt(Name(GetFscLinkSize()), CreateFunctionLength(Name(def))));
  list->AddArg(CreatePerformProc(GetFscAllocateMemorySection()));
  list->AddArg(CreateSetAddress(Name(link), Name(GetFscMemoryPointer())));
  list->AddArg(CreateMoveLowValues(link));
  list->AddArg(CreateSetAddress(Name(def), Name(GetFscMemoryPointer())));
}

// PERFORM UNTIL counter = 1 OR text (counter : 1) op value, SUBTRACT 1 FROM
// counter: the counter goes back from where it stands to the last character
// that answers the test, or to the first character.
QmkExpr* ScanBack(QmkNamedObjDef* counter, QmkNamedObjDef* text, int op, QmkExpr* value) {
  QmkExpr* until =
      new QmkExprOper(LOG_OR, new QmkExprOper(CMP_EQ, Name(counter), new QmkIntNumConst(1)),
                      new QmkExprOper(op, CreateRefModIntLen(text, Name(counter), 1), value));
  return CreatePerformUntil(until, CreateStmtList(CreateSubtractIntStmt(1, counter)));
}

// FSC-OFFSET, from the text's length, becomes the length of the text without
// its trailing spaces.
QmkExpr* TrailingSpacesOff(QmkNamedObjDef* text) {
  return ScanBack(GetFscOffset(), text, CMP_NOT_EQ, new QmkExprOper(FIG_SPACE));
}

// The statements that put the text in the link item right-justified, with
// zeros in front of it: the digits of the command line as they are.
void AppendJustification(QmkExpr* body, QmkNamedObjDef* link) {
  QmkNamedObjDef* offset = GetFscOffset();
  QmkNamedObjDef* length = GetFscItemLength();
  QmkNamedObjDef* store = GetFscItemStore();
  body->AddArg(CreateComputeStmt(Name(offset), CreateFunctionLength(Name(link))));
  body->AddArg(CreateComputeStmt(Name(length), CreateFunctionLength(Name(link))));
  body->AddArg(TrailingSpacesOff(link));
  body->AddArg(CreateMoveStmt(Name(link), Name(store)));
  QmkExpr* start = new QmkExprOper(AR_ADD, Name(length), new QmkExprOper(AR_SUB, new QmkIntNumConst(1), Name(offset)));
  body->AddArg(CreateMoveStmt(CreateRefModIntFrom(store, 1, Name(offset)), CreateRefMod(link, start, Name(offset))));
  // The zeros in front of the digits only when there is room before them: a
  // length of 0 would reach outside the item.
  QmkExpr* zerosLength = new QmkExprOper(AR_SUB, Name(length), Name(offset));
  QmkExpr* zeros = CreateMoveStmt(new QmkExprOper(FIG_ALL, QmkStrConst::Quoted("0")),
                                  CreateRefMod(link, new QmkIntNumConst(1), zerosLength));
  QmkExpr* room = new QmkExprOper(CMP_GT, new QmkExprOper(AR_SUB, Name(length), Name(offset)), new QmkIntNumConst(0));
  body->AddArg(CreateIfStmt(room, CreateStmtList(zeros), nullptr));
}

// Whether the parameter is a signed DISPLAY number (its sign overpunched or
// separate); *decimals tells whether its PICTURE places digits after the
// decimal point.
bool IsSignedDisplayParameter(QmkExpr* def, bool* decimals) {
  QmkExpr* entry = def->Parent();
  QmkExpr* picture = entry && entry->Oper() == DECL_DD_ENTRY ? QmkFilledSlot(entry, DD_PICTURE) : nullptr;
  QmkExpr* string = QmkSlot(picture, DX_PICTURE__STRING);
  if (!string || !string->HasImage() || QmkGetDataItemUsage(entry->Parent()) != DU_DISPLAY) return false;
  VString unrolled, error;
  if (QmkUnrollPicStr(string->Image(), &unrolled, def, &error) || unrolled.length == 0 ||
      ToUpperChar(static_cast<unsigned char>(unrolled.text[0])) != 'S')
    return false;
  *decimals = KelvoPictureDigitScale(unrolled).exponent > 0;
  return true;
}

// The statements of FSC-INIT that load a signed parameter with the value of
// its argument: the sign conversion converts them as it converts the
// program's own statements.
KelvoProgramRecord<QmkExpr*, int>& ParameterValueLoads() {
  static KelvoProgramRecord<QmkExpr*, int> loads;
  return loads;
}

// text (position : 1) = "+" OR text (position : 1) = "-".
QmkExpr* SignCharacterAt(QmkNamedObjDef* text, QmkExpr* position) {
  QmkExpr* plus = new QmkExprOper(CMP_EQ, CreateRefModIntLen(text, position, 1), QmkStrConst::Quoted("+"));
  QmkExpr* minus =
      new QmkExprOper(CMP_EQ, CreateRefModIntLen(text, position->Clone(), 1), QmkStrConst::Quoted("-"));
  return new QmkExprOper(LOG_OR, plus, minus);
}

// The argument of a signed parameter: one with a sign in front or behind
// (-15, 15-), or with a decimal point where the item has decimals, is the
// item's value (FUNCTION NUMVAL), stored as the item's storage holds it;
// other text goes into the link item as the digits of any numeric parameter.
// The whole argument is read, as the value may be longer than the item.
void AppendSignedLoading(QmkExpr* body, QmkExpr* def, QmkNamedObjDef* link, bool decimals) {
  QmkExpr* program = KelvoCurrentProgram("AppendSignedLoading");
  QmkNamedObjDef* offset = GetFscOffset();
  QmkNamedObjDef* length = GetFscItemLength();
  QmkNamedObjDef* store = GetFscItemStore();
  body->AddArg(CreateAcceptStmt(Name(store), Name(GetFscArgumentValue())));
  body->AddArg(CreateComputeStmt(Name(offset), CreateFunctionLength(Name(store))));
  body->AddArg(TrailingSpacesOff(store));
  QmkExpr* value = new QmkExprOper(LOG_OR, SignCharacterAt(store, new QmkIntNumConst(1)),
                                   SignCharacterAt(store, Name(offset)));
  if (decimals) {
    // FSC-ITEM-LENGTH goes back from the end of the text to its last decimal
    // point (the justification below sets it anew).
    const char* point = QmkSlotFilled(KelvoFoundSpecialNames(program), SN_DECIMAL_POINT) ? "," : ".";
    body->AddArg(CreateMoveStmt(Name(offset), Name(length)));
    body->AddArg(ScanBack(length, store, CMP_EQ, QmkStrConst::Quoted(point)));
    value = new QmkExprOper(LOG_OR, value,
                            new QmkExprOper(CMP_EQ, CreateRefModIntLen(store, Name(length), 1),
                                            QmkStrConst::Quoted(point)));
  }
  QmkExpr* load = CreateComputeStmt(Name(def), CreateFunctionNumval(CreateRefModIntFrom(store, 1, Name(offset))));
  ParameterValueLoads().Set(program, load, 1);
  QmkExpr* digits = CreateStmtList(CreateMoveStmt(Name(store), Name(link)));
  AppendJustification(digits, link);
  body->AddArg(CreateIfStmt(value, CreateStmtList(load), digits));
}

// IF FSC-NUMBER-OF-ARGUMENTS > position: the parameter from the next
// argument; a numeric one right-justified with leading zeros, a signed one
// as its value when the argument is written as one.
void AppendLoading(QmkExpr* list, QmkExpr* param, QmkExpr* def, int position) {
  QmkNamedObjDef* link = GetFscLinkItemInitFor(def);
  const bool numeric = IsUseOfNumericDataItem(param->Args(PROC_PARAM_ARG));
  QmkExpr* body = CreateStmtList();
  list->AddArg(CreateIfStmt(MoreArgumentsThan(position), body, nullptr));
  bool decimals = false;
  if (numeric && IsSignedDisplayParameter(def, &decimals)) {
    AppendSignedLoading(body, def, link, decimals);
    return;
  }
  body->AddArg(CreateAcceptStmt(Name(numeric ? link : def), Name(GetFscArgumentValue())));
  if (numeric) AppendJustification(body, link);
}

}  // namespace

QmkExpr* KelvoProcedureSections() {
  QmkExpr* program = KelvoCurrentProgram("KelvoProcedureSections");
  GetOrCreateArg(GetOrCreateArg(program, PROG_PROC_DIV, DIVISION_PROCEDURE), PD_SECTIONS, SECTION_PROC_LIST);
  return GetProcedureSections();
}

QmkNamedObjDef* GetFscLinkItemInitFor(QmkExpr* def) {
  static KelvoProgramRecord<QmkExpr*, QmkExpr*> links;
  QmkExpr* program = KelvoCurrentProgram("GetFscLinkItemInitFor");
  if (links.Has(program, def)) return static_cast<QmkNamedObjDef*>(links.Get(program, def));
  g_link_item_counter++;
  QmkExpr* holder = CreateDataItemDecl(1, VFormat("FSC-LINK-ITEM-%d-INIT", g_link_item_counter),
                                       CreatePictureClause(VFormat("X(%d)", GetDataItemLength(def))), nullptr, nullptr);
  QmkExpr* linkage = GetOrCreateArg(KelvoDataDivision(program), DS_LINKAGE, SECTION_LINKAGE);
  GetOrCreateArg(linkage, SECTION_LINKAGE__ENTRIES, DECL_DD_LIST)->AddArg(holder);
  QmkExpr* link = holder->Args(DDH_ENTRY)->Args(DD_DATA_NAME);
  links.Set(program, def, link);
  return static_cast<QmkNamedObjDef*>(link);
}

QmkNamedObjDef* GetFscAllocateMemorySection() {
  static KelvoProgramRecord<> record;
  QmkExpr* program = KelvoCurrentProgram("GetFscAllocateMemorySection");
  if (record.Has(program)) return static_cast<QmkNamedObjDef*>(record.Get(program));
  // The items in the order in which the program's WORKING-STORAGE receives
  // them: FSC-MEMORY-FLAG before FSC-MEMORY-POINTER.
  QmkExpr* flag = Name(GetFscMemoryFlag());
  QmkExpr* size = Name(GetFscLinkSize());
  QmkExpr* pointer = Name(GetFscMemoryPointer());
  QmkExpr* call = CreateCallStatement("CBL_ALLOC_MEM", nullptr, pointer, size, flag);
  QmkExpr* args = call->Args(CALL_USING)->Args(EX_CALL_USING__ARGS);
  SetCallParamType(args->Args(0), EX_PT_BY_REFERENCE);
  SetCallParamType(args->Args(1), EX_PT_BY_VALUE);
  SetCallParamType(args->Args(2), EX_PT_BY_VALUE);
  // Performed from FSC-INIT, outside the DECLARATIVES.
  QmkNamedObjDef* section = KelvoAddPerformedProcedure(nullptr, CreateStmtList(call), "FSC-ALLOCATE-MEMORY", "");
  record.Set(program, section);
  return section;
}

namespace {

// The FSC-INIT sections of each program.
KelvoProgramRecord<QmkExpr*, int>& FscInitSections() {
  static KelvoProgramRecord<QmkExpr*, int> sections;
  return sections;
}

}  // namespace

int IsInFscInitSection(QmkExpr* node) {
  QmkExpr* section = FindAncestor(node, QmkOperPred(SECTION_PROC));
  return section && FscInitSections().Has(QmkFindAncestorWithOper(section, COBOL_PROGRAM), section);
}

int IsParameterValueLoad(QmkExpr* stmt) {
  return stmt && ParameterValueLoads().Has(QmkFindAncestorWithOper(stmt, COBOL_PROGRAM), stmt);
}

void CreateFscInitSection() {
  QmkExpr* program = KelvoCurrentProgram("CreateFscInitSection");
  QmkExpr* accept = CreateAcceptStmt(Name(GetFscDummyArgument()), Name(GetFscArgumentValue()));
  QmkExpr* section = CreateSection(CreateStmtList(accept), "FSC-INIT", "FSC-INIT-PARA-1");
  KelvoProcedureSections()->InsArg(section, 0);
  FscInitSections().Set(program, section, 1);
  QmkExpr* onException = new QmkExprOper(ON_ACCEPT_EXCEPTION);
  onException->SetArg(ONACCPEXC_STMTS, CreateStmtList(new QmkExprOper(STMT_CONTINUE)));
  accept->SetArg(STMT_ACCEPT__ONEXC, onException);

  QmkExpr* loads = CreateStmtList();
  QmkExpr* count = CreateAcceptStmt(Name(GetFscNumberOfArguments()), Name(GetFscArgumentNumber()));
  QmkExpr* notOnException = new QmkExprOper(NOT_ON_ACCEPT_EXCEPTION);
  notOnException->SetArg(NOTONACCPEXC_STMTS, CreateStmtList(count, CreateIfStmt(MoreArgumentsThan(0), loads, nullptr)));
  accept->SetArg(STMT_ACCEPT__NOTONEXC, notOnException);

  QmkExpr* params = UsingParameters(program);
  if (!params) return;
  for (int i = 0; i < params->ArgCount(); i++)
    if (QmkExpr* def = ParameterDef(params->Args(i))) AppendAllocation(loads, def);
  for (int i = 0; i < params->ArgCount(); i++) {
    QmkExpr* param = params->Args(i);
    if (QmkExpr* def = GetDefForUse(param->Args(PROC_PARAM_ARG))) AppendLoading(loads, param, def, i + 1);
  }
}

int ProcessLinkageSectionItemsUsedAsParameters::Transform(QmkExpr* node, int, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DIVISION_PROCEDURE || !QmkSlotFilled(node, PD_USING)) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* program = KelvoCurrentProgram("ProcessLinkageSectionItemsUsedAsParameters");
  // Whether the run's arguments are this program's parameters is not known
  // at run time (a program entered by a CALL cannot tell): the list of the
  // programs that start runs says it. A contained program is always called.
  if (QmkFindAncestorWithOper(program->Parent(), COBOL_PROGRAM)) {
    KelvoWarning(node, "USING items of a contained program are not loaded from the command line");
    return QMK_TRANS_NOT_APPLICABLE;
  }
  const VString baseName = GetFileBaseName(KelvoInputFileName);
  int found = 0;
  if (!IsProgramListedInMainProgramsFile(baseName, &found)) {
    // Where the list exists, a program it does not name is a subprogram.
    if (!found)
      KelvoWarning(node, VFormat("USING items are not loaded from the command line unless %s lists '%s'",
                                 KelvoMainProgramsFile, baseName.c_str()));
    return QMK_TRANS_NOT_APPLICABLE;
  }
  if (KelvoSpecialNamesClauseRefused(program, "ARGUMENT-NUMBER and ARGUMENT-VALUE", {"ARGUMENT-NUMBER"},
                                     "; USING items are not loaded from the command line"))
    return QMK_TRANS_NOT_APPLICABLE;
  // The entries are made once for a program and the programs it contains:
  // a mnemonic name that a clause holds already has its entry.
  if (!GetFscArgumentNumber()->Parent()) {
    QmkExpr* switches = GetOrCreateArg(KelvoSpecialNames(program), SN_FUNC_SWITCH, SNX_FUNC_SWITCH_LIST);
    switches->AddArg(CreateSwitchClause(IOF_ARG_NUMBER, GetFscArgumentNumber()));
  }
  if (!GetFscArgumentValue()->Parent()) {
    QmkExpr* switches = GetOrCreateArg(KelvoSpecialNames(program), SN_FUNC_SWITCH, SNX_FUNC_SWITCH_LIST);
    switches->AddArg(CreateSwitchClause(IOF_ARG_VALUE, GetFscArgumentValue()));
  }
  CreateFscInitSection();
  return 0;
}
