// The codes a run ends with, in one place: the steps that end the run, the
// results of the input files that the run takes as its code, and the
// driver's own results after every file got its output. A code given by a
// step is passed up unchanged and becomes the process's exit code, so the
// numbers are part of the program's interface: scripts check them. A run
// that converted every file without an error ends with 0.
// The printer's and the transformations' own result codes (33 and up)
// reach the run as the code of the file they stopped, unchanged.
#pragma once

enum QmkExitCode {
  // The parse results that become the run's code when the bailout level
  // skips the file: the parse met a warning, an error, or gave no tree (the
  // grammar gave up).
  QMK_EXIT_PARSE_WARNINGS = 1,
  QMK_EXIT_PARSE_ERRORS = 2,
  QMK_EXIT_PARSE_FAILED = 3,

  // After a terminal message (memory that ran out too).
  QMK_EXIT_TERMINAL = 1,
  // After a failed internal check (QmkCheckFailed), without destructors.
  QMK_EXIT_CHECK_FAILED = 3,

  // An output, one of its copybook files or its directory cannot be written,
  // or would replace an input or an earlier output of the run.
  QMK_EXIT_OUTPUT_REFUSED = 10,
  // An input file cannot be opened or read (no regular file, too large).
  QMK_EXIT_INPUT_UNREADABLE = 11,
  // The standard output (the log) could not be written in full: a run that
  // would otherwise end with 0 or with QMK_EXIT_CONVERTED_WITH_ERRORS, whose
  // errors the log was to name.
  QMK_EXIT_LOG_NOT_WRITTEN = 12,
  // An input file whose pre-processing failed with the result 0 (it left
  // messages).
  QMK_EXIT_PREPROCESS_FAILED = 13,
  // Every file got its output, but some file was converted with an error or
  // severe error counted in its summary, or without a copybook that could
  // not be found.
  QMK_EXIT_CONVERTED_WITH_ERRORS = 14,

  // The parser cannot parse the dialect set it was given.
  QMK_EXIT_DIALECTS_NOT_PARSED = 20,
  // An option error, no input file, a file name among the options taken from
  // the environment, an option value the run cannot work with.
  QMK_EXIT_OPTION_ERROR = 21,
  // A dialect that the program does not allow.
  QMK_EXIT_DIALECT_NOT_ALLOWED = 22,
  // A program built on the framework that uses it wrongly: more options than
  // the registry holds, a second parse while one runs.
  QMK_EXIT_SETUP_FAULT = 23,

  // After a fault signal (SIGFPE, SIGILL, SIGSEGV).
  QMK_EXIT_FAULT_SIGNAL = 30,
  // The handler of SIGINT cannot be set.
  QMK_EXIT_NO_SIGINT_HANDLER = 31,
  // After SIGINT.
  QMK_EXIT_INTERRUPTED = 32,
};
