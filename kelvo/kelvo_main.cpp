#include "kelvo/kelvo_main.h"

#include <ostream>

#include "kelvo/kelvo_block.h"
#include "kelvo/kelvo_initial.h"
#include "qmk/normalize/normalize.h"
#include "qmk/oper_catalogue.h"
#include "qmk/parser/dialects.h"
#include "qmk/process.h"

QmkErrorHookFn KelvoPreviousErrorHook = nullptr;

void KelvoErrorContextHook(const VString& text) {
  if (QmkDebugLevel >= 0) {
    if (const QmkTransform* top = QmkTransformStack.Top())
      *QmkTraceStream << VFormat("Processing: %s\n", top->instName.c_str());
    else
      *QmkTraceStream << "Not in transformation\n";
    if (QmkDebugLevel >= 1)
      *QmkTraceStream << VFormat("[%s]\n", QmkCurrentExpr ? QmkOperName(QmkCurrentExpr->Oper()) : "NULL");
  }
  if (KelvoPreviousErrorHook) KelvoPreviousErrorHook(text);
}

void KelvoMain(QmkTool& tool, int argc, const char* const* argv) {
  // The generic transformations can be created by class name.
  QmkRegisterGenericTransforms();
  QmkDialects allowed = QmkDefaultDialects();
  QmkSetDialect(allowed, QMK_DIALECT_ICOBOL);
  // The conversion; it lives until the process ends.
  QmkvKelvo conversion;
  tool.optionCheck = KelvoCheckParserOptions;
  // The lists of programs that stay non-INITIAL and of those that start runs
  // are read at every input file: no output may replace them.
  tool.readInCopyDirs.Append(KelvoNotInitialFile);
  tool.readInCopyDirs.Append(KelvoMainProgramsFile);
  KelvoPreviousErrorHook = QmkErrorHook;
  QmkErrorHook = KelvoErrorContextHook;
  int result = tool.Run(argc, argv, allowed, QMK_DIALECT_ICOBOL, QMK_DIALECT_NONE, nullptr, nullptr, ".fsc",
                        &conversion, 1, 1, 1);
  QmkExit(result);
}
