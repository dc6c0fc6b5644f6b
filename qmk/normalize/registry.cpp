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
}

// During static initialisation, whenever this unit is linked in.
[[maybe_unused]] static const int qmkGenericTransformsRegistered = (QmkRegisterGenericTransforms(), 0);
