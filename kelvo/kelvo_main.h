// The program's entry point, shared by the kelvo command and by test builds
// that supply another parser.
#pragma once

#include "qmk/transform/tool.h"
#include "qmk/vstring.h"

// Runs the converter on the tool object and ends the process with its result.
[[noreturn]] void KelvoMain(QmkTool& tool, int argc, const char* const* argv);

// The error hook that KelvoMain puts in front of QmkErrorHook: names the
// transformation being applied (or "Not in transformation"), then passes the
// text on to the hook it replaced.
void KelvoErrorContextHook(const VString& text);
// The hook that KelvoErrorContextHook passes the texts on to.
extern QmkErrorHookFn KelvoPreviousErrorHook;
