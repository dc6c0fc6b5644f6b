// lexdump: prints the units of one lexer layer for COBOL source files, with
// the parser options on the command line (defaults as kelvo's: primary
// dialect ICobol, no secondary; every dialect allowed). Test-only.
//
//   lexdump [options] [-layer=NAME] [-lexer-trace=N] FILE...
//
// Layers, from the bottom: "line" (GetLine: kind, line number, text), "char"
// (GetCharAB), "sep" (GetSepOrChar), "raw" (GetRawTextWord), "collapsed"
// (GetSpaceCollapsedRawTextWord). Each unit prints as its kind, its text in
// quotes, its range, then one indented line per token in front of it.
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
