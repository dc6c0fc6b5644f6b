// A parse followed by a print, as the converter runs them with no
// transformation in between: the parser and printer options come from one
// list of option words ("-lang=ansi85", "-gen-src", "-gen-copy-dir=out"),
// and the round-trip check compares what was written with the input: the
// main output with the program's file, every copybook file written under
// gen-copy-dir with the copybook it was copied from. Shared by the test tool
// srcprint_tool and the round-trip tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "qmk/print/printer.h"
#include "tests/parser/parsedump.h"

// A fresh directory under /tmp for the time of a test, removed with all it
// holds; path is empty when it could not be made.
struct QmkScratchDir {
  std::filesystem::path path;
  QmkScratchDir();
  ~QmkScratchDir();
  QmkScratchDir(const QmkScratchDir&) = delete;
  QmkScratchDir& operator=(const QmkScratchDir&) = delete;
};

// One copybook the program copies and the file its text was written to.
struct QmkCopybookOutput {
  std::string realName;  // the file the lexer read
  std::string written;   // the file under gen-copy-dir
};

struct QmkSrcPrintRun {
  QmkParseRun parse;
  QmkPrettyPrinter printer;
  int printResult = -1;  // -1: not printed (no tree)
  std::string output;    // the main output
  std::vector<std::string> printMessages;

  QmkSrcPrintRun();
  // Parser and printer options; 0, or the option error code with the texts
  // in errors.
  int SetOptions(const std::vector<std::string>& words, std::string* errors);
  // Parses the file and, when a tree comes out, prints it into output.
  // Returns the parse result.
  int Run(const char* fileName);
  // The two steps of Run, for tests that change the tree in between.
  int Parse(const char* fileName);
  int Print();
  // The copybooks of the tree, in the order they are copied (each once).
  std::vector<QmkCopybookOutput> Copybooks() const;
  // The differences between what was written and the input, one text each
  // ("main output: line 12 differs: ..."); empty when the round trip holds.
  // A byte-order mark at the start of a source file is not copied.
  std::vector<std::string> Differences(const char* fileName) const;
};

// Marks what follows the end of the first copybook in the tree as built
// anew: the node is printed from its template, in a slot that is not from
// the source. False when no node follows a copybook end.
bool QmkRegenerateAfterFirstCopybook(QmkExpr* tree);

// The file's bytes; empty when it cannot be read.
std::string QmkReadWholeFile(const std::string& path);
// Where two texts first differ, as "line N differs:\n  want: ...\n  got:  ...",
// or "" when they are equal.
std::string QmkFirstDifference(const std::string& want, const std::string& got);

// A program of about the given number of lines in the fixed format: data
// entries with clauses out of their slot order, a comma between clauses and
// a continued literal; paragraphs of CONTINUE, EXIT, MOVE, IF with ELSE and
// END-IF, ADD, PERFORM and COMPUTE statements (some separated by commas and
// semicolons, one spread over lines with a comment line inside), debugging
// lines, comment lines, sequence numbers, identification text in columns
// 73-80 on most lines, blank lines, and every 500 lines a COPY of the
// copybook named, whose text GeneratedCopybook gives.
std::string QmkGeneratedProgram(int lines, const char* copybook);
std::string QmkGeneratedCopybook();
