// The tool driver: the generic command-line program of the framework. One
// tool object holds the banner texts, the driver's own option values, the
// parser and the pretty printer. QmkTool::Run registers every option, reads
// QMK_TOOL_OPTIONS and the command line, and processes the input files one by
// one: pre-process, parse, convert, print, summary. The tool name, the banner,
// the allowed dialects, the output suffix, the conversion and the switches for
// parsing and printing are arguments of Run, so that other tools can be built
// on it.
//
// The parser is supplied by the program's entry point (the COBOL parser in
// kelvo); the driver only uses the abstract QmkParser.
#pragma once

#include <cstdint>
#include <memory>

#include "qmk/cmdline.h"
#include "qmk/exit_codes.h"
#include "qmk/expr.h"
#include "qmk/parser/parser_options.h"
#include "qmk/print/printer.h"
#include "qmk/token.h"
#include "qmk/transform/transform.h"
#include "qmk/vstring.h"

// Called for each input file instead of the conversion's SetConfig,
// LoadRefsDeep and ApplyAll; may replace the tree. Not 0: a failed step.
typedef int (*QmkToolFileCallback)(QmkExpr** tree, const VString& fileName, QmkParser* parser, QmkPrinter* printer,
                                   QmkTokenList& messages);
// Whether the parser can parse a dialect set (the banner's "Can parse" lines).
typedef int (*QmkCanParseDialectsFn)(const QmkDialects* dialects);
// A check of the parser's options that the program needs, run once they are
// read and before any input file: 0, or a result that ends the run with the
// text in error.
typedef int (*QmkToolOptionCheckFn)(const QmkParser& parser, VString& error);

// The choices of "bailout-level": "warnings", "errors", "severe", ended by an
// empty entry; the option's value is the index.
extern VString QmkBailoutLevelNames[];

class QmkTool {
public:
  explicit QmkTool(QmkParser& parser);
  QmkTool(const QmkTool&) = delete;
  QmkTool& operator=(const QmkTool&) = delete;
  ~QmkTool();

  // The whole run. Its result: the code of the step that ended it; else the
  // result of the first input file that got no output (it could not be
  // read: QMK_EXIT_INPUT_UNREADABLE; its parse bailed out: the parse result;
  // its conversion failed: the step's result; its output was refused:
  // QMK_EXIT_OUTPUT_REFUSED); else QMK_EXIT_CONVERTED_WITH_ERRORS when a
  // file was written from a program read or converted with errors or without
  // one of its copybooks; else QMK_EXIT_LOG_NOT_WRITTEN when the standard
  // output could not be written; else 0. The run goes on a thread with a stack of stackBytes
  // (QmkRunOnStack); the caller's thread waits for it.
  int Run(int argc, const char* const* argv, QmkDialects allowedDialects, int primaryDialect, int secondaryDialect,
          const QmkCommandLineFlag* extraFlags, QmkToolFileCallback fileCallback, const char* defaultSuffix,
          QmkTransform* conversion, int parseSwitch, int printSwitch, uint32_t toolMask);

  // Writes the banner lines to the standard output.
  void PrintBanner() const;
  // The output name of an input file under the current options.
  VString OutputName(const VString& inputName) const;

  VString bannerFormat = "%s: ICobol to Fujitsu Cobol converter ver %s.";
  VString toolName = "kelvo";
  VString version = "4-4-5";
  int help = 0;
  int pf = 0;
  int v = 0;
  VString genSfx;  // set from the default suffix by Run
  VString genMainDir;
  int progress = 0;
  int bailoutLevel = 2;  // index into QmkBailoutLevelNames: "severe"
  QmkParser& parser;
  QmkPrettyPrinter printer;
  VStringList inputFiles;
  VString genFile;  // also the output name of the file being processed
  // Files the program reads from the working directory and from each copylib
  // directory (given by the entry point); no output is written over them.
  VStringList readInCopyDirs;

  // What the parser can do, for the banner (given by the entry point).
  int canParseSql = 0;
  int canParseCics = 0;
  QmkCanParseDialectsFn canParseDialects = nullptr;
  // Given by the entry point when the program needs some parser options.
  QmkToolOptionCheckFn optionCheck = nullptr;
  // The stack of the thread that runs the files: one that holds the walks of
  // a tree at the nesting limit in every build (kQmkWalkStackBytes).
  size_t stackBytes = kQmkWalkStackBytes;

private:
  // Run on the thread of the caller.
  int RunHere(int argc, const char* const* argv, QmkDialects allowedDialects, int primaryDialect,
              int secondaryDialect, const QmkCommandLineFlag* extraFlags, QmkToolFileCallback fileCallback,
              const char* defaultSuffix, QmkTransform* conversion, int parseSwitch, int printSwitch,
              uint32_t toolMask);
  struct FileSwitches {
    QmkTransform* conversion;
    QmkToolFileCallback fileCallback;
    int parseSwitch;
    int printSwitch;
    int stat;
    int silent;
    int findOnly;
    int fileCount;
  };
  // The steps of one input file; the file's result. endRun: the run ends
  // with that result (and runError, when set). withErrors: the file was
  // written, but with errors counted or copybooks not found.
  int ProcessFile(const VString& fileName, const FileSwitches& switches, VString& runError, bool& endRun,
                  bool& withErrors);
  // 1 when the output name or, under gen-copy-dir, the file of one of the
  // tree's copybooks is an input file or a source file read so far; the two
  // names are handed back.
  int CheckOverwrite(const VString& outputName, VString& output, VString& input);
  // Adds to the files no output may replace those the parser may look up as
  // copybooks (the files of the copylib directories that end in a copylib
  // suffix) and readInCopyDirs in the working and the copylib directories.
  void AddLookedUpFiles();
  // Deletes the tree still held, reports the error text when there is one,
  // flushes the standard output and returns the result, or
  // QMK_EXIT_LOG_NOT_WRITTEN for a result of 0 when the standard output
  // could not be written.
  int EndRun(int result, const VString& error);
  // Deletes the tree held, if any.
  void DeleteTree();

  VString defaultSuffix_;
  QmkExpr* tree_ = nullptr;
  std::unique_ptr<struct QmkToolInputIndex> inputIndex_;
  // The outputs written so far, found as the input each was written for.
  std::unique_ptr<struct QmkToolInputIndex> outputIndex_;
  // The copybook files written by the run, so that each is written once.
  QmkCopybookRecord copybooks_;
};

// The tool object of the program, defined by its entry point.
extern QmkTool QmkTheTool;

// The driver's message handler: QmkMessageHook and the parser's message
// callback while Run runs; hands every message to QmkDefaultMessageHook,
// but one whose kind, position and text equal those of a message printed
// before for the same input file (printed and counted once per file).
void QmkToolMessageHook(int kind, const QmkTxtPosn& posn, const VString& text);
// The parser's progress callback under "progress": one line on the standard
// error, rewritten in place.
void QmkToolProgress(const QmkTxtPosn* posn, const VString* text);
