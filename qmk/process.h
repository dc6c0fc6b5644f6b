// Process utilities: exit, the trace stream, file opening with traces,
// directory creation, file-name lookup and the signal handlers.
#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include <sys/types.h>

#include "lbase/debug.h"
#include "qmk/exit_codes.h"
#include "qmk/vstring.h"

// All trace lines go here (the standard output).
extern std::ostream* QmkTraceStream;
// Called with the exit code by QmkExit when set.
extern void (*QmkExitHook)(int code);

// Ends the process with the code, after QmkStandardOutputError.
[[noreturn]] void QmkExit(int code);

// Flushes the standard output (std::cout and the C stream) and returns 0
// when all of it has been written, else the system's error number of the
// first write that failed (EBADF when it was closed at start-up), after
// which nothing more was written to it. The first call that finds a failure
// reports it in one line on the standard error.
int QmkStandardOutputError();

// True when the environment variable QMK_DEBUG is set (to any value).
bool QmkDebugTraces();

// 0, or QMK_EXIT_INPUT_UNREADABLE when the file cannot be opened for reading
// or is no regular file, with the reason in *reason when given (the
// system's, or "it is not a regular file").
int QmkOpenInFile(std::ifstream& in, const char* name, int binary, int trace, VString* reason = nullptr);
// The largest source file read (a copybook or a main file): far above any
// real program (400,000 lines of 80 characters), and within what one parse
// holds in memory (between 30 and 70 bytes per byte of source).
constexpr size_t kQmkMaxInputFileSize = size_t{32} << 20;
// Why QmkReadInFile refused a file.
enum QmkInFileRefusal {
  QMK_IN_FILE_MISSING = 0,      // it cannot be opened
  QMK_IN_FILE_NOT_REGULAR = 1,  // a directory, a pipe, a device
  QMK_IN_FILE_TOO_LARGE = 2,    // more than kQmkMaxInputFileSize bytes
};
// Reads the whole regular file (bytes as stored) into data, with the trace of
// QmkOpenInFile in binary mode: 0, or QMK_EXIT_INPUT_UNREADABLE (data empty)
// with the reason in *refusal when given, and for a file that could not be
// opened the system's error number in *error.
int QmkReadInFile(std::string& data, const char* name, int trace, int* refusal = nullptr, int* error = nullptr);
// Why a file was not read, as messages give it: "it is not a regular file",
// "it is larger than 32 MB", or the system's text for the error number.
VString QmkInFileRefusalText(int refusal, int error);
// Whether an error number of a failed open says that there is no such file
// (as opposed to one that exists but cannot be opened now: no descriptor
// left, no permission).
bool QmkIsMissingFileError(int error);
// The length of the UTF-8 byte-order mark that begins the text (3), or 0. The
// readers of source files start after it: it is no part of the program text.
size_t QmkByteOrderMarkLength(std::string_view data);
// Opens the name with "dir/../" steps collapsed; 0, or QMK_EXIT_OUTPUT_REFUSED
// when it cannot be opened.
int QmkOpenOutFile(std::ofstream& out, const VString& name, int binary, int append);
// Creates every directory leading to the last separator of path; 0, or 1 with
// errno in *error (that of the directory that could not be made, "Permission
// denied" where it is refused for want of permission) and that directory's
// path in *failed.
int QmkMkDir(const char* path, int* error = nullptr, std::string* failed = nullptr);
bool QmkIsAbsolutePath(const char* path);
// Whether one of the path's components ("/" or "\\" separated) is "..".
bool QmkHasParentComponent(const VString& path);

// The device and the inode of the file that path names (through symbolic
// links): two names of one file have the same. False when no file is there.
bool QmkFileId(const char* path, std::pair<dev_t, ino_t>* id);
// Whether at least one file matches the name; '*' and '?' may stand in its last component.
bool QmkFileExists(const VString& name);
// Replaces the file-name part of path (from offset on) by the spelling stored on
// disk when the file exists under a spelling that differs only in letter case.
void QmkGetDiskFileName(char* path, int offset);
void QmkGetDiskFileName(VString& path, int offset);
// Expands '*' and '?' in the last component of an input file name into the
// matching file names, sorted; a name without wildcards, or one that matches
// nothing, is appended as given. Returns the number of names appended.
int QmkExpandFileWildcards(const VString& name, VStringList& out);
// Whole-string match of '*' (any run) and '?' (any one character).
bool QmkWildcardMatch(const char* pattern, const char* text);

// Runs fn on a thread of its own whose stack holds stackBytes, whatever the
// stack limit of the process, and returns its result; the calling thread
// waits for it. The signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
// are taken by that thread, so that their handlers end the process from the
// place where the work stands, as in a single thread. A fault on it is
// reported as on any thread once QmkSetSignalHandlers has given it its
// signal stack there. Where no such thread can be made, fn runs on the
// calling thread.
int QmkRunOnStack(size_t stackBytes, const std::function<int()>& fn);

// Installs the handlers of the interrupt (SIGINT: QMK_EXIT_INTERRUPTED), of
// the faults (SIGFPE, SIGILL, SIGSEGV: QMK_EXIT_FAULT_SIGNAL) and of the
// termination requests (SIGTERM, SIGHUP, SIGQUIT: the process then ends by
// the signal itself).
// Each removes the files set below first. SIGPIPE is ignored: a write into a
// pipe whose reader has gone fails instead of ending the process; so is
// SIGXFSZ: a write past the file-size limit fails. The fault
// handler runs on a signal stack of its own, set for the calling thread, so
// that a stack overflow there is reported too.
void QmkSetSignalHandlers();
// A file the signal handlers remove before the process ends (an
// output being written); null or "" for none. The text is copied.
void QmkSetSignalCleanupFile(const char* path);
// Further files for the handlers to remove, for outputs open at the same time:
// a handle, or -1 when all places are taken (or the path is too long).
int QmkAddSignalCleanupFile(const char* path);
// The handlers no longer remove the file of the handle; -1 does nothing.
void QmkRemoveSignalCleanupFile(int handle);
// Removes every file the handlers would remove, as they do, for other fatal
// ends of the process (a failed internal check).
void QmkRemoveSignalCleanupFiles();

// An output file written under a temporary name in the directory of its final
// name and renamed into place when complete, so that a failed or interrupted
// write never leaves a partial file under the final name. While it is open the
// signal handlers remove the temporary file. Dropping an object
// that was not committed removes the temporary file.
// Where a rename would do what an open for writing does not, the file is
// written as such an open writes it: a name that is a symbolic link has its
// target replaced; a replaced file keeps its mode (and, run as root, its
// owner); a file the running user may not write is refused; a device or a
// pipe is opened and written in place, never replaced; so is a target beside
// which no temporary file can be made.
class QmkTempOutFile {
public:
  QmkTempOutFile() = default;
  QmkTempOutFile(const QmkTempOutFile&) = delete;
  QmkTempOutFile& operator=(const QmkTempOutFile&) = delete;
  ~QmkTempOutFile();

  // Opens a new temporary file beside name ("dir/../" steps collapsed), or
  // the target itself (above); 0, or QMK_EXIT_OUTPUT_REFUSED with the
  // system's reason in error.
  int Open(const VString& name, int binary, VString& error);
  // Closes the stream and renames the file to its final name; 0, or
  // QMK_EXIT_OUTPUT_REFUSED with the system's reason in error (the temporary
  // file is then removed; a write error of a file written in place is
  // reported the same way).
  int Commit(VString& error);
  // Commit, but only where no file of the final name is there: the
  // temporary file is linked to that name, which fails when it exists, so
  // that of several processes writing one name exactly one text lands.
  // existed tells that a file was there (the temporary file is removed and
  // the result is 0). A file written in place is committed as by Commit.
  int CommitIfAbsent(VString& error, bool* existed);
  // Closes the stream and removes the temporary file.
  void Discard();
  bool IsOpen() const { return !tempName_.IsEmpty() || inPlace_; }

  std::ofstream stream;
  const VString& FinalName() const { return finalName_; }

private:
  int PutInPlace(VString& error, bool* existed);
  bool MoveToTarget(bool* existed, int* err);

  VString finalName_;
  VString tempName_;
  VString targetName_;  // the file renamed over (a symbolic link's target) or written in place
  bool inPlace_ = false;
  int ownFd_ = -1;  // the standard output or error written in place, or -1
  int keepMode_ = -1;  // the mode of the file replaced, or -1
  int cleanupHandle_ = -1;
};
