// lexdump: prints the units of one lexer layer for COBOL source files, with
// the parser options on the command line (defaults as kelvo's: primary
// dialect ICobol, no secondary; every dialect allowed). Test-only.
//
//   lexdump [options] [-layer=NAME] [-lexer-trace=N] FILE...
//
// Layers, from the bottom: "line" (GetLine: kind, line number, text), "char"
// (GetCharAB), "sep" (GetSepOrChar), "raw" (GetRawTextWord), "collapsed"
// (GetSpaceCollapsedRawTextWord), "rpld" (GetRpldTextWord), "copyless"
// (GetCopylessTextWord), "text" (GetTextWord), "broken" (GetBrokenTextWord),
// "token" (GetToken). Each unit prints as its kind, its text in quotes, its
// range, then one indented line per token in front of it. After a COPY or
// REPLACE marker the statement node that goes with it is taken, as the
// grammar's token supplier does, and printed ("=" node, "/" head tokens of a
// slot, "\\" the node's own tokens). In the token layer the units of EXEC
// bodies that are not parsed print as "exec>", the NOTE words as "note>",
// and the tool switches the lexer as the grammar would for DECIMAL-POINT IS
// COMMA, an intrinsic function name after FUNCTION and WITH DEBUGGING MODE.
// Messages print as kelvo prints them, between the units.
#pragma once

#include <iosfwd>

#include "qmk/parser/lexer.h"

// Runs the tool; returns the exit code.
int QmkLexDumpMain(int argc, const char* const* argv);

// One token: kind, text and range ("KIND \"text\" @l:c-l:c").
void QmkLexDumpToken(std::ostream& os, const QmkToken* token, unsigned mainFile);
// A unit and the tokens in front of it.
void QmkLexDumpUnit(std::ostream& os, const QmkTokenHolder* holder, unsigned mainFile);
// Takes the statement node that goes with a marker unit of this kind from the
// lexer's pending fields, as the grammar's token supplier does (the caller
// owns it), or null.
QmkExpr* QmkLexDumpTakeNode(QmkLexer& lexer, int kind);
// A statement node of the lexer and its subtree, indented by depth.
void QmkLexDumpNode(std::ostream& os, const QmkExpr* node, int depth, unsigned mainFile);
