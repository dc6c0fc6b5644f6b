// Registration of the generic transformation classes by class name, and the
// triggers of the classes of the table.

#include "qmk/normalize/normalize.h"

#define QMK_TRIGGERS(...) QmkOperSetOf<__VA_ARGS__>()
#define QMK_ANY_NODE nullptr
#define QMK_GENERIC_CLASS(Name, Description, TriggerSpec) \
  const QmkOperSet* Name::Triggers() const { return TriggerSpec; }
#define QMK_GENERIC_BLOCK(Name, Description)
#include "qmk/normalize/generic_classes.def"
#undef QMK_GENERIC_CLASS
#undef QMK_GENERIC_BLOCK
#undef QMK_TRIGGERS
#undef QMK_ANY_NODE

void QmkRegisterGenericTransforms() {
  QmkRegisterTransformClass<RenameKeyword>();
  QmkRegisterTransformClass<AddProgramName>();
  QmkRegisterTransformClass<AddCompilerSettingsLineAtTheTop>();
  QmkRegisterTransformClass<AddEndBracketStatements>();
  QmkRegisterTransformClass<SplitStatementsWithItemList>();
#define QMK_GENERIC_CLASS(Name, ...) QmkRegisterTransformClass<Name>();
#define QMK_GENERIC_BLOCK(Name, Description) QmkRegisterTransformClass<Name>();
#include "qmk/normalize/generic_classes.def"
#undef QMK_GENERIC_CLASS
#undef QMK_GENERIC_BLOCK
}

// During static initialisation, whenever this unit is linked in.
[[maybe_unused]] static const int qmkGenericTransformsRegistered = (QmkRegisterGenericTransforms(), 0);
