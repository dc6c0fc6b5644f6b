// Registration of the generic transformation classes by class name.

#include "qmk/normalize/normalize.h"

void QmkRegisterGenericTransforms() {
  QmkRegisterTransformClass<RenameKeyword>();
  QmkRegisterTransformClass<ShortenLongNames>();
  QmkRegisterTransformClass<AddCompilerSettingsLineAtTheTop>();
  QmkRegisterTransformClass<AddEndBracketStatements>();
  QmkRegisterTransformClass<SplitKeyToSplitKeyComponentList>();
  QmkRegisterTransformClass<DeleteSplitKeyDefinition>();
  QmkRegisterTransformClass<MSStyleLockingClauseToTheCorrespondingFSCLockModeClause>();
  QmkRegisterTransformClass<SplitStatementsWithItemList>();
  QmkRegisterTransformClass<SplitMultiitemDisplayStatements>();
  QmkRegisterTransformClass<UsageBinaryToDisplayXs>();
  QmkRegisterTransformClass<RenameNamesWithDigitsOnly>();
  QmkRegisterTransformClass<RemoveNullNodesInListNodes>();
  QmkRegisterTransformClass<RemoveEmptyListNodes>();
  QmkRegisterTransformClass<AddStdDivisionSectionHeaders>();
  QmkRegisterTransformClass<AddProgramName>();
  QmkRegisterTransformClass<NormalizeClauses>();
  QmkRegisterTransformClass<AddSuffixAndQuotesToCopy>();
  QmkRegisterTransformClass<IncludeToCopy>();
  QmkRegisterTransformClass<NormalizeComments>();
  QmkRegisterTransformClass<NoteToComment>();
  QmkRegisterTransformClass<AddEndProgramBracket>();
  QmkRegisterTransformClass<BinaryPicXsToPic9s>();
  QmkRegisterTransformClass<UsageComp0toBinary>();
  QmkRegisterTransformClass<UsageComp4toBinary>();
  QmkRegisterTransformClass<UsageCompXtoBinary>();
  QmkRegisterTransformClass<RemoveLabelRecordsClause>();
  QmkRegisterTransformClass<RemoveExtraParensInEvaluateStmt>();
  QmkRegisterTransformClass<AddSpacesAroundOperators>();
  QmkRegisterTransformClass<NormalizeNonnumLiterals>();
  QmkRegisterTransformClass<DeleteSegmentNumbersFromSectionHeaders>();
  QmkRegisterTransformClass<NormalizeDataItemLevelNumbers>();
  QmkRegisterTransformClass<RemoveValueClauseFromDataDeclsInFileLinkageSections>();
  QmkRegisterTransformClass<AddInitialValuesToDataEntryWithNoValue>();
  QmkRegisterTransformClass<NormalizeCode>();
  QmkRegisterTransformClass<NormalizeMicroFocus>();
}

// During static initialisation, whenever this unit is linked in.
[[maybe_unused]] static const int qmkGenericTransformsRegistered = (QmkRegisterGenericTransforms(), 0);
