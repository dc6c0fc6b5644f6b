#include "kelvo/kelvo_block.h"

#include <ostream>
#include <utility>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_options.h"
#include "qmk/normalize/normalize.h"
#include "qmk/parser/dialects.h"
#include "qmk/parser/parser_options.h"
#include "qmk/process.h"
#include "qmk/symtab.h"
#include "qmk/transform/transform.h"

namespace {

const char* const kKelvoName = "Kelvo";
const char* const kKelvoDescription = "Convert ICobol to Fujitsu Cobol97";
const char* const kEndStatementBracketsDescription = "Add end-statement brackets";

// Adds the new child, owned, to the parent; its position.
int Add(QmkTransform* parent, QmkTransform* child) { return parent->AddSubTransform(child, 1); }

// The 52 conversions of KelvoGeneral, in order of application.
void AddGeneralConversions(QmkTransform* general) {
  Add(general, new AddCompilerSettingsLineAtTheTop("AddFujitsuSettingsForICobol",
                                                   "Add Fujitsu compiler settings for ICobol dialect converter",
                                                   " @OPTIONS BINARY(BYTE)"));
  Add(general, new RenameKeyword("RenameNamesThatAreFujitsuKeywords",
                                 "Rename data names that are Fujitsu Cobol keywords", QMK_DIALECT_FSC, "-FSC"));
  Add(general, new FcsIndicator0To1());
  Add(general, new ProcessLinkageSectionItemsUsedAsParameters());
  Add(general, new AlphabeticSwitchToNumericSwitch());
  Add(general, new ZrpUncommentFSCSpecificCode());
  Add(general, new CommentOutAlternateKeyOccurs());
  Add(general, new RemoveAlternateKeySuppress());
  Add(general, new SplitKeyToSplitKeyComponentList());
  Add(general, new DeleteSplitKeyDefinition());
  Add(general, new SplitStatementsWithItemList("SplitOpenStatements1",
                                               "Split OPEN statements so that each one opens 1 file only (pass 1)",
                                               EX_OPEN_CLAUSE, 2));
  Add(general, new SplitStatementsWithItemList("SplitOpenStatements2",
                                               "Split OPEN statements so that each one opens 1 file only (pass 2)",
                                               STMT_OPEN, 0));
  Add(general, new ZrpDeleteNXXDToCall());
  Add(general, new ChangeNamesOfRelativeAndIndexedFiles());
  Add(general, new FurnishCallStatementsWithCodeUpdatingExceptionStatus());
  Add(general, new DeleteFileToCall());
  Add(general, new FurnishIOStatementsWithCodeUpdatingExceptionStatus());
  Add(general, new WarnAboutAdvancingClauseUsedWithSequentialFile());
  Add(general, new RemoveAssignToDiskPath());
  Add(general, new RemoveAssignToDisplayOrPrinterOrKeyboard());
  Add(general, new WarnOnAssignToPrinterLiteral());
  Add(general, new CommentOutSortMergeDeclaratives());
  Add(general, new MakeLockModeAutomaticByDefault());
  Add(general, new MakeAllFilesOptionalByDefault());
  Add(general, new MSStyleLockingClauseToTheCorrespondingFSCLockModeClause());
  Add(general, new FurnishOpenStatementsWithErrorHandlingCode());
  Add(general, new ProcessCompressedScreenDescriptions());
  Add(general, new RemoveDisplayWithNoAdvancingForCompressedScreenDescriptions());
  Add(general, new IScreenAttributesToFscScreenAttributes());
  Add(general, new AcceptFromIOFToCallOrMove());
  Add(general, new FurnishAcceptStatementsWithCodeUpdatingCrtStatus());
  Add(general, new ProcessCallTopmost());
  Add(general, new CallVBarToCall());
  Add(general, new ConvertCallProgram_N_RenameFile());
  Add(general, new ConvertCallProgram_P_PrinterControl());
  Add(general, new ConvertCallProgram_S_StopRuntime());
  Add(general, new ConvertCallProgram_D_FreeDiskSpace());
  Add(general, new ConvertCallProgram_F_ResolveFileName());
  Add(general, new ConvertCallProgram_F_CountFiles());
  Add(general, new ConvertCallProgram_G_SystemMessageLookup());
  Add(general, new ConvertCallProgram_M_MoveFileData());
  Add(general, new ConvertCallProgramLiteralToCallProgramVar());
  Add(general, new WarnOnConvertCallProgram());
  Add(general, new SplitMultiitemDisplayStatements());
  Add(general, new RenameParagraphsWithNonUniqueNames());
  Add(general, new InsertEBCDICSignValuesConversionCode());
  Add(general, new PasswordProgramNameToFpasswrdProgramName());
  Add(general, new AcceptWSItemToAcceptSSItem());
  Add(general, new ImproveThings());
  Add(general, new ImproveThingsPass2());
  Add(general, new ConvertAcceptsAndDisplaysWithCheck());
  Add(general, new AddEndBracketStatements("AddEndStmtBrackets", kEndStatementBracketsDescription, 0));
}

// Walk stops: conversions whose matches stand only in some divisions of a
// program pass over the others (and over the symbol table), which the
// summaries of operations of their walks cannot tell from the divisions
// that hold them. Not while every walk is walked in full
// (QmkSkipUntriggeredWalks 0), so that such runs prove the stops.
// The walker asks at every node it visits: the operation is tested first.
template <int... Opers>
int StopsAt(QmkExpr* node, QmkExpr* root) {
  const int op = node->Oper();
  if (!((op == Opers) || ...)) return 0;
  return QmkSkipUntriggeredWalks && node != root;
}
constexpr QmkTransCutOffFn OnlyInProcedureDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_ENVIRONMENT, DIVISION_DATA, SYMBOL_TABLE_ELT_LIST>;
constexpr QmkTransCutOffFn OnlyInDataDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_ENVIRONMENT, DIVISION_PROCEDURE, SYMBOL_TABLE_ELT_LIST>;
constexpr QmkTransCutOffFn NotInIdentificationOrEnvironmentDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_ENVIRONMENT, SYMBOL_TABLE_ELT_LIST>;
constexpr QmkTransCutOffFn NotInIdentificationOrDataDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_DATA, SYMBOL_TABLE_ELT_LIST>;
constexpr QmkTransCutOffFn OnlyAtPrograms =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_ENVIRONMENT, DIVISION_DATA, DIVISION_PROCEDURE, SYMBOL_TABLE_ELT_LIST>;
constexpr QmkTransCutOffFn OnlyInEnvironmentDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_DATA, DIVISION_PROCEDURE, SYMBOL_TABLE_ELT_LIST>;
// A source file is never inside a program.
constexpr QmkTransCutOffFn OnlyAtTheFile = StopsAt<COBOL_PROGRAM_LIST, SYMBOL_TABLE_ELT_LIST>;

// The conversions whose matches are statements, paragraph names, called
// program names (literals in the data and procedure divisions), locking
// clauses (of file control and OPEN), USAGE INDEX clauses, programs, the
// devices of ASSIGN clauses or the source file get their stops.
void SetWalkStops(QmkTransform* block) {
  static const std::pair<const char*, QmkTransCutOffFn> kStops[] = {
      {"SplitOpenStatements1", OnlyInProcedureDivision},
      {"SplitOpenStatements2", OnlyInProcedureDivision},
      {"AcceptFromIOFToCallOrMove", OnlyInProcedureDivision},
      {"FurnishAcceptStatementsWithCodeUpdatingCrtStatus", OnlyInProcedureDivision},
      {"SplitMultiitemDisplayStatements", OnlyInProcedureDivision},
      {"FurnishIOStatementsWithCodeUpdatingExceptionStatus", OnlyInProcedureDivision},
      {"FurnishCallStatementsWithCodeUpdatingExceptionStatus", OnlyInProcedureDivision},
      {"DeleteFileToCall", OnlyInProcedureDivision},
      {"ProcessCallTopmost", OnlyInProcedureDivision},
      {"CallVBarToCall", OnlyInProcedureDivision},
      {"ConvertCallProgram_P_PrinterControl", OnlyInProcedureDivision},
      {"ConvertCallProgram_S_StopRuntime", OnlyInProcedureDivision},
      {"ConvertCallProgram_D_FreeDiskSpace", OnlyInProcedureDivision},
      {"ConvertCallProgram_F_ResolveFileName", OnlyInProcedureDivision},
      {"ConvertCallProgram_F_CountFiles", OnlyInProcedureDivision},
      {"ConvertCallProgram_G_SystemMessageLookup", OnlyInProcedureDivision},
      {"ConvertCallProgram_M_MoveFileData", OnlyInProcedureDivision},
      {"ConvertCallProgramLiteralToCallProgramVar", OnlyInProcedureDivision},
      {"WarnOnConvertCallProgram", OnlyInProcedureDivision},
      {"AcceptWSItemToAcceptSSItem", OnlyInProcedureDivision},
      {"ConvertAcceptsAndDisplaysWithCheck", OnlyInProcedureDivision},
      {"AddEndStmtBrackets", OnlyInProcedureDivision},
      {"AddEndStatementBrackets", OnlyInProcedureDivision},
      {"InitializeTallyItem", OnlyInProcedureDivision},
      {"DeleteCancelStatementsForInitialPrograms", OnlyInProcedureDivision},
      {"RenameParagraphsWithNonUniqueNames", OnlyInProcedureDivision},
      {"PasswordProgramNameToFpasswrdProgramName", NotInIdentificationOrEnvironmentDivision},
      {"MSStyleLockingClauseToTheCorrespondingFSCLockModeClause", NotInIdentificationOrDataDivision},
      {"ImproveThingsPass2", OnlyInDataDivision},
      {"SetInitialInAccordanceWithNotInitialFile", OnlyAtPrograms},
      {"WarnOnAssignToPrinterLiteral", OnlyInEnvironmentDivision},
      {"AddFujitsuSettingsForICobol", OnlyAtTheFile},
  };
  for (int i = 0; i < block->refCount; i++) {
    QmkTransform* target = block->refs[i].Get();
    if (!target) continue;
    for (const auto& [name, stop] : kStops)
      if (target->instName == name) target->cutOff = stop;
    SetWalkStops(target);
  }
}

// The texts of the per-conversion options: the option records point into
// them, so they live until the run ends.
constexpr int kPerConversionTexts = 1000;
VString PerConversionNames[kPerConversionTexts];
VString PerConversionHelps[kPerConversionTexts];
int PerConversionCount = 0;

}  // namespace

QmkvKelvo::QmkvKelvo() : QmkvBlock(kKelvoName, kKelvoDescription, 1) {
  moveIOStatementsToCopybooksPos = Add(this, new ZrpMoveIOStatementsToCopybooks());
  refs[moveIOStatementsToCopybooksPos].active = 0;

  QmkTransform* general = new QmkvBlock("KelvoGeneral", "General Kelvo block", 1);
  kelvoGeneralPos = Add(this, general);
  AddGeneralConversions(general);

  usageBinaryToDisplayXsPos = Add(this, new UsageBinaryToDisplayXs());
  addStubsPos = Add(this, new AddStubsToUndefinedNamedObjects());
  initializeTallyItemPos = Add(this, new InitializeTallyItem());
  addEndStatementBracketsPos =
      Add(this, new AddEndBracketStatements("AddEndStatementBrackets", kEndStatementBracketsDescription, 1));

  QmkTransform* performance =
      new QmkvBlock("KelvoPerformanceOptimizations", "Transformations for performance optimization", 1);
  performanceOptimizationsPos = Add(this, performance);
  Add(performance, new SetInitialInAccordanceWithNotInitialFile());
  Add(performance, new InitialzeValuesInInitialPrograms());
  Add(performance, new DeleteCancelStatementsForInitialPrograms());

  Add(this, new ShortenLongNames());
  SetWalkStops(this);
}

QmkTransform* QmkvKelvo::Create() { return new QmkvKelvo(); }
QmkTransform* QmkvKelvo::Clone() const { return new QmkvKelvo(*this); }
int QmkvKelvo::Kind() const { return 1; }
VString QmkvKelvo::GetName() const { return kKelvoName; }
VString QmkvKelvo::GetDescription() const { return VString(kKelvoDescription).StripEnclosing('(', ')'); }

void QmkvKelvo::DefineOptions() {
  typedef QmkCommandLineFlag F;
  QmkCommandLineFlags& table = OwnOptions();
  table = QmkCommandLineFlags(
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Kelvo", 7),
      F('b', "add-end-stmts", &addEndStmts, nullptr, nullptr, nullptr, 0,
        "Add END-IF, END-SEARCH, END-EVALUATE, END-PERFORM closing statements", 7),
      F('b', "pic9toX-only", &pic9toXOnly, nullptr, nullptr, nullptr, 0,
        "Convert binary data items with PIC 9(n) to PIC X(approx n/2)", 7),
      F('b', "ebcdic-sign-values", &ebcdicSignValues, nullptr, nullptr, nullptr, 0,
        "Insert EBCDIC conversion code for signed display numeric items", 7),
      F('b', "initialize-tally-item", &initializeTallyItem, nullptr, nullptr, nullptr, 0,
        "Move 0 to tally item before INSPECT", 7),
      F('s', "printer-queue-name", nullptr, nullptr, &KelvoPrinterQueueName, nullptr, 0,
        "Name of a data item with printer queue name", 7),
      F('s', "nx-xd-substitute", nullptr, nullptr, &KelvoNxXdSubstitute, nullptr, 0,
        "Suffix to substitute .nx/.xd suffixes", 7),
      F('b', "nxxd-warning", &KelvoNxXdWarning, nullptr, nullptr, nullptr, 0,
        "Issue warning when .NX or .XD literals are found", 7),
      F('b', "call-before-open", &KelvoCallBeforeOpen, nullptr, nullptr, nullptr, 0,
        "Call Zrp name mapping routine before every OPEN statement", 7),
      F('z', "print-file-lengths", nullptr, nullptr, KelvoPrintFileLengths.items, &KelvoPrintFileLengths.count,
        KelvoPrintFileLengths.capacity,
        "List of record-length variables to be used in connection with DISPLAY and PRINTER files", 7));
  VString error;
  QmkAddCommandLineFlags(table, F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Per-conversion options", 7), error);
  AddPerConversionOptions(this, table);
}

void AddPerConversionOptions(QmkTransform* block, QmkCommandLineFlags& table) {
  for (int i = 0; i < block->refCount; i++) {
    QmkTransformRef& ref = block->refs[i];
    QmkTransform* target = ref.Get();
    if (!target) continue;
    if (PerConversionCount < kPerConversionTexts) {
      VString& name = PerConversionNames[PerConversionCount];
      VString& help = PerConversionHelps[PerConversionCount];
      name = VString("cvt") + target->instName;
      help = VString("Enable ") + target->instName + " conversion";
      VString error;
      // A full table refuses the record (23); the block's table holds 74.
      QmkAddCommandLineFlags(
          table, QmkCommandLineFlag('b', name.c_str(), &ref.active, nullptr, nullptr, nullptr, 0, help.c_str(), 7),
          error);
      PerConversionCount++;
    }
    AddPerConversionOptions(target, table);
  }
}

int QmkvKelvo::SetConfig(const VString& fileName, QmkParser* parser, QmkPrinter*, QmkTokenList&) {
  if (QmkDebugLevel >= 1) *QmkTraceStream << "QmkvKelvo::SetConfig called \n";
  if (pic9toXOnly) {
    refs[usageBinaryToDisplayXsPos].active = 1;
    refs[kelvoGeneralPos].active = 0;
    refs[addStubsPos].active = 0;
    refs[initializeTallyItemPos].active = 0;
    refs[addEndStatementBracketsPos].active = 0;
  } else {
    refs[usageBinaryToDisplayXsPos].active = 0;
    refs[kelvoGeneralPos].active = 1;
    refs[addStubsPos].active = addStubsSwitch;
    refs[initializeTallyItemPos].active = initializeTallyItem;
    refs[addEndStatementBracketsPos].active = addEndStmts;
  }
  KelvoSetPerFileValues(fileName, parser->copyDirs, ebcdicSignValues);
  KelvoSetFujitsuCodeMarked(!(parser->watchText == KelvoFujitsuCodeStart) || parser->watchTextFound);
  return 0;
}

int QmkvKelvo::PreProcess(const VString&, QmkParser* parser, QmkPrinter*, QmkTokenList&) {
  // The parse tells whether the program's files hold the marker of the code
  // that ZrpUncommentFSCSpecificCode uncomments.
  parser->watchText = KelvoFujitsuCodeStart;
  return 0;
}

int QmkvKelvo::ApplyAll(QmkExpr* tree, int apply, QmkTokenList& messages, QmkExpr** result) {
  const int rc = QmkvBlock::ApplyAll(tree, apply, messages, result);
  if (rc == 0 && apply) QmkRequalifyAmbiguousUses(tree);
  return rc;
}

int KelvoCheckParserOptions(const QmkParser& parser, VString& error) {
  if (parser.lengthsOffsets) return 0;
  error =
      "Option -no-leng-offs cannot be used with the conversion: it needs the computed lengths and offsets of data "
      "items (-leng-offs)";
  return 21;
}

void KelvoRegisterTransforms() {
  KelvoRegisterConversionClasses();
  QmkRegisterTransformClass<QmkvKelvo>();
}

namespace {
[[maybe_unused]] const int registered = (KelvoRegisterTransforms(), 0);
}  // namespace
