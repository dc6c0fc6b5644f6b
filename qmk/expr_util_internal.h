// What the files of the toolkit (qmk/expr_util*.cpp) share among themselves.
#pragma once

#include "qmk/expr.h"
#include "qmk/vstring.h"

namespace qmk_expr_util {

// Writes the text to QmkTraceStream while QmkDebugLevel is 1 or more.
void Trace(const char* text);
void Trace(const VString& text);
// The COBOL_PROGRAM that encloses QmkCurrentExpr, where builders enter names;
// a builder run outside any program fails "Error in: <who>".
QmkExpr* CurrentProgram(const char* who);
// Deletes a node, detaching it first when it is still attached.
void DeleteNode(QmkExpr* node);

}  // namespace qmk_expr_util
