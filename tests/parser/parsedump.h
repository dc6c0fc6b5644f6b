// parsedump: parses COBOL source files with the parser options on the
// command line (defaults as kelvo's: primary dialect ICobol, no secondary;
// every dialect allowed) and prints the messages as kelvo prints them, the
// parse result and the tree. Test-only.
//
//   parsedump [options] [-focus=OPERATION | -focus-all=OPERATION] [-tokens] [-no-null-args] FILE...
//
// The tree is written in the notation of the grammar's tables:
//   OPERATION(slot, slot, ...)   an operation node and its slots
//   -                            an empty slot
//   NULL_NODE                    a null node
//   5  'AB'  1.5                 a literal, by its image
//   CHAR_STRING X  NAME_USE X    another leaf with an image
//   TOKEN_STRING "X"             a token kept by error recovery
//   NAMED_OBJ_DEF[para-name] P   a definition with its category
//   NAMED_OBJ_USE[para-name](..) a name use; "?" after the category while unresolved
// With -tokens every slot shows its tokens in braces in front of its
// argument and every node its own tokens after it ("_" for a space token).
// -focus prints only the first node of that operation (pre-order), -focus-all
// every one, a line each (none for a tree without one, none inside another);
// -no-null-args leaves absent arguments empty, as the grammar built them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/parser/parser_impl.h"

struct QmkDumpOptions {
  bool tokens = false;
};

// The subtree in the notation above.
void QmkDumpTree(std::ostream& os, const QmkExpr* node, const QmkDumpOptions& options);
std::string QmkDumpTree(const QmkExpr* node, const QmkDumpOptions& options);
// The name category of a symbol-table element, definition or name use; -1
// for any other node.
int QmkDumpCategoryOf(const QmkExpr* node);
// The first node of the operation named, in pre-order; null when none.
const QmkExpr* QmkFindFirst(const QmkExpr* root, const char* operName);
// Every node of the operation named, in pre-order, none inside another.
std::vector<const QmkExpr*> QmkFindAll(const QmkExpr* root, const char* operName);

// One message as kelvo prints it ("file:line:col: Warning: text"); with
// mainFile given, a position in that file is written without its name.
std::string QmkFormatMessage(int kind, const QmkTxtPosn& posn, const VString& text, const VString* mainFile = nullptr);

// A parse as the tool runs it: the options set from the words (as on the
// command line, files excluded), the messages in print order.
struct QmkParseRun {
  QmkParserImpl parser;
  QmkExpr* tree = nullptr;
  QmkTokenList messages;             // the parse message list
  std::vector<std::string> printed;  // every message in print order (callback ones first)
  int result = 0;

  QmkParseRun();
  ~QmkParseRun();
  QmkParseRun(const QmkParseRun&) = delete;
  QmkParseRun& operator=(const QmkParseRun&) = delete;

  // Sets options from words such as "-lang=mf"; 0, or the option error code
  // with the texts in errors. Unknown words fail. extra: further option
  // records taken with the parser's (a printer's, say).
  int SetOptions(const std::vector<std::string>& words, std::string* errors, const QmkCommandLineFlags* extra = nullptr);
  // Parses the file; with shortPositions the main file's name is left out of
  // the printed messages.
  int Parse(const char* fileName, bool shortPositions);
  // Writes the source into the file and parses it as an ICobol program in
  // fixed format; the tree, or null.
  QmkExpr* ParseIcobolSource(const std::string& path, const std::string& source);
};

// Runs the tool; returns the exit code (the highest parse result, or an
// option error).
int QmkParseDumpMain(int argc, const char* const* argv);
