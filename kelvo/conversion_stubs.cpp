// The conversions that are not built yet: their classes are registered and
// take their place in the conversion tree, but they answer 65 (not
// applicable) for every node, so they change nothing and count nothing. The
// README lists them among what the system does not do yet. A conversion that
// is built defines its Transform in its own file and leaves this list.
#include "kelvo/conversion_classes.h"

#define KELVO_NOT_BUILT(Name) \
  int Name::Transform(QmkExpr*, int, QmkTokenList&, QmkExpr**) { return QMK_TRANS_NOT_APPLICABLE; }

// Disk files: file-control clauses, file-name mapping, OPEN error handling,
// DELETE FILE.
KELVO_NOT_BUILT(CommentOutAlternateKeyOccurs)
KELVO_NOT_BUILT(RemoveAlternateKeySuppress)
KELVO_NOT_BUILT(WarnAboutAdvancingClauseUsedWithSequentialFile)
KELVO_NOT_BUILT(RemoveAssignToDiskPath)
KELVO_NOT_BUILT(WarnOnAssignToPrinterLiteral)
KELVO_NOT_BUILT(CommentOutSortMergeDeclaratives)
KELVO_NOT_BUILT(MakeLockModeAutomaticByDefault)
KELVO_NOT_BUILT(MakeAllFilesOptionalByDefault)
KELVO_NOT_BUILT(ChangeNamesOfRelativeAndIndexedFiles)
KELVO_NOT_BUILT(FurnishOpenStatementsWithErrorHandlingCode)
KELVO_NOT_BUILT(ZrpDeleteNXXDToCall)
KELVO_NOT_BUILT(DeleteFileToCall)

// EXCEPTION STATUS, CALL PROGRAM emulation and called-program names.
KELVO_NOT_BUILT(FurnishCallStatementsWithCodeUpdatingExceptionStatus)
KELVO_NOT_BUILT(FurnishIOStatementsWithCodeUpdatingExceptionStatus)
KELVO_NOT_BUILT(ConvertCallProgram_P_PrinterControl)
KELVO_NOT_BUILT(ConvertCallProgram_S_StopRuntime)
KELVO_NOT_BUILT(ConvertCallProgram_D_FreeDiskSpace)
KELVO_NOT_BUILT(ConvertCallProgram_F_ResolveFileName)
KELVO_NOT_BUILT(ConvertCallProgram_F_CountFiles)
KELVO_NOT_BUILT(ConvertCallProgram_G_SystemMessageLookup)
KELVO_NOT_BUILT(ConvertCallProgram_M_MoveFileData)
KELVO_NOT_BUILT(ConvertCallProgramLiteralToCallProgramVar)
KELVO_NOT_BUILT(WarnOnConvertCallProgram)
KELVO_NOT_BUILT(ProcessCallTopmost)
KELVO_NOT_BUILT(CallVBarToCall)
KELVO_NOT_BUILT(PasswordProgramNameToFpasswrdProgramName)

// DISPLAY, PRINTER and KEYBOARD files.
KELVO_NOT_BUILT(RemoveAssignToDisplayOrPrinterOrKeyboard)

// Screens: compressed screen descriptions, attributes, screen ACCEPT and
// DISPLAY, terminal functions and CRT status.
KELVO_NOT_BUILT(ProcessCompressedScreenDescriptions)
KELVO_NOT_BUILT(IScreenAttributesToFscScreenAttributes)
KELVO_NOT_BUILT(AcceptWSItemToAcceptSSItem)
KELVO_NOT_BUILT(ConvertAcceptsAndDisplaysWithCheck)
KELVO_NOT_BUILT(AcceptFromIOFToCallOrMove)
KELVO_NOT_BUILT(FurnishAcceptStatementsWithCodeUpdatingCrtStatus)

// EBCDIC sign values.
KELVO_NOT_BUILT(InsertEBCDICSignValuesConversionCode)

// Command-line parameters, INITIAL programs, I/O statements moved to
// copybooks, site fix-ups.
KELVO_NOT_BUILT(ProcessLinkageSectionItemsUsedAsParameters)
KELVO_NOT_BUILT(SetInitialInAccordanceWithNotInitialFile)
KELVO_NOT_BUILT(InitialzeValuesInInitialPrograms)
KELVO_NOT_BUILT(DeleteCancelStatementsForInitialPrograms)
KELVO_NOT_BUILT(ZrpMoveIOStatementsToCopybooks)
KELVO_NOT_BUILT(ImproveThings)
KELVO_NOT_BUILT(ImproveThingsPass2)
