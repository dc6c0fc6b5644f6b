#include "qmk/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qmk/exit_codes.h"
#include "qmk/vstring.h"

std::ostream* QmkTraceStream = &std::cout;
void (*QmkExitHook)(int) = nullptr;

namespace {

// The standard output of the process, the run's log: std::cout (and so the
// trace stream) writes through this buffer into the C stream, which is
// line-buffered, so that every completed line reaches its destination even
// when the process is ended by a signal. The first write that fails (a full
// disk, /dev/full, a pipe whose reader has gone) ends the log: its reason is
// kept for the end of the run and nothing more is written, so that the log
// is cut at one place and a closed pipe costs no further attempt.
class StandardOutputLog : public std::streambuf {
public:
  // The system's error number of the first failed write, or 0.
  int error = 0;
  bool reported = false;

  // After a final flush of both streams.
  int Finish() {
    std::cout.flush();
    Put(nullptr, 0);
    return error;
  }

protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    Put(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    Put(text, static_cast<size_t>(n));
    return n;
  }
  int sync() override {
    Put(nullptr, 0);
    return 0;
  }

private:
  // The text (none: a flush) into the C stream; a failure of the stream is
  // taken with the reason of the write that failed.
  void Put(const char* text, size_t n) {
    if (error) return;
    const int saved = errno;
    errno = 0;
    if (n > 0) std::fwrite(text, 1, n, stdout);
    else std::fflush(stdout);
    if (std::ferror(stdout)) error = errno ? errno : EIO;
    errno = saved;
  }
};

StandardOutputLog& TheLog() {
  // Never destroyed: the streams are flushed at exit after the static
  // objects of this file are gone.
  static StandardOutputLog* log = new StandardOutputLog;
  return *log;
}

// At start-up: a standard descriptor that is closed gets /dev/null, so that
// no file the program opens later takes its number (the log would be written
// into an output file); a closed standard output is a log that cannot be
// written. Then std::cout writes through the log.
struct StandardStreamsAtStart {
  StandardStreamsAtStart() {
    for (int fd = 0; fd <= 2; fd++) {
      if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
      // The lowest free number: this one, the lower ones being open.
      const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != fd) {
        dup2(null, fd);
        close(null);
      }
      if (fd == 1) TheLog().error = EBADF;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::cout.rdbuf(&TheLog());
  }
} standardStreamsAtStart;

}  // namespace

int QmkStandardOutputError() {
  StandardOutputLog& log = TheLog();
  const int error = log.Finish();
  if (error && !log.reported) {
    log.reported = true;
    std::cerr << "ERROR: Cannot write to standard output: " << std::strerror(error) << '\n';
    std::cerr.flush();
  }
  return error;
}

void QmkExit(int code) {
  if (QmkExitHook) QmkExitHook(code);
  QmkStandardOutputError();
  std::exit(code);
}

bool QmkDebugTraces() { return std::getenv("QMK_DEBUG") != nullptr; }

namespace {
void TraceOpenIn(const char* name, int binary, int ret) {
  *QmkTraceStream << "@@QmkOpenInFile: file='";
  if (name) QmkWriteVisible(*QmkTraceStream, name, std::strlen(name));
  *QmkTraceStream << "', bin=" << binary << ", ret=" << ret << '\n';
}

void TraceOpenOut(const VString& name, const VString& norm, int binary, int ret) {
  *QmkTraceStream << "@@QmkOpenOutFile: file='";
  QmkWriteVisible(*QmkTraceStream, name);
  *QmkTraceStream << "' norm='";
  QmkWriteVisible(*QmkTraceStream, norm);
  *QmkTraceStream << "', bin=" << binary << ", ret=" << ret << '\n';
}
}  // namespace

int QmkOpenInFile(std::ifstream& in, const char* name, int binary, int trace, VString* reason) {
  in.clear();
  if (in.is_open()) in.close();
  in.clear();
  int ret = QMK_EXIT_INPUT_UNREADABLE;
  // Only a regular file is opened: a directory opens as a stream on POSIX, a
  // pipe or a terminal waits for its writer and a device may never end; none
  // of them is a source file.
  errno = 0;
  struct stat st;
  if (!name || stat(name, &st) != 0) {
    if (reason) *reason = QmkInFileRefusalText(QMK_IN_FILE_MISSING, name ? errno : 0);
  } else if (!S_ISREG(st.st_mode)) {
    if (reason) *reason = QmkInFileRefusalText(QMK_IN_FILE_NOT_REGULAR, 0);
  } else {
    errno = 0;
    in.open(name, binary ? std::ios::in | std::ios::binary : std::ios::in);
    ret = in.good() ? 0 : QMK_EXIT_INPUT_UNREADABLE;
    if (ret && reason) *reason = std::strerror(errno ? errno : EIO);
  }
  if (trace && QmkDebugTraces()) TraceOpenIn(name, binary, ret);
  return ret;
}

size_t QmkByteOrderMarkLength(std::string_view data) {
  return data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

int QmkReadInFile(std::string& data, const char* name, int trace, int* refusal, int* error) {
  data.clear();
  if (refusal) *refusal = QMK_IN_FILE_MISSING;
  if (error) *error = 0;
  int ret = QMK_EXIT_INPUT_UNREADABLE;
  // Opened without waiting (a pipe would wait for its writer), then looked at.
  const int fd = name ? open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0 && error) *error = name ? errno : ENOENT;
  if (fd >= 0) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (refusal) *refusal = QMK_IN_FILE_NOT_REGULAR;
    } else if (st.st_size > static_cast<off_t>(kQmkMaxInputFileSize)) {
      if (refusal) *refusal = QMK_IN_FILE_TOO_LARGE;
    } else {
      ret = 0;
      // One read for a regular file (its size and one byte more, to see the
      // end); a read error ends the text where a stream would end it. A file
      // that grows past the limit while it is read is refused all the same.
      const size_t hint = st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
      size_t used = 0;
      for (;;) {
        if (used == data.size()) data.resize(std::min(std::max(hint, 2 * data.size()), kQmkMaxInputFileSize + 1));
        const ssize_t n = read(fd, &data[used], data.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += static_cast<size_t>(n);
        if (used > kQmkMaxInputFileSize) break;
      }
      data.resize(used);
      if (used > kQmkMaxInputFileSize) {
        std::string().swap(data);
        if (refusal) *refusal = QMK_IN_FILE_TOO_LARGE;
        ret = QMK_EXIT_INPUT_UNREADABLE;
      }
    }
    close(fd);
  }
  if (trace && QmkDebugTraces()) TraceOpenIn(name, 1, ret);
  return ret;
}

bool QmkIsMissingFileError(int error) { return error == ENOENT || error == ENOTDIR; }

VString QmkInFileRefusalText(int refusal, int error) {
  if (refusal == QMK_IN_FILE_NOT_REGULAR) return "it is not a regular file";
  if (refusal == QMK_IN_FILE_TOO_LARGE) return VFormat("it is larger than %d MB", int(kQmkMaxInputFileSize >> 20));
  return std::strerror(error ? error : ENOENT);
}

int QmkOpenOutFile(std::ofstream& out, const VString& name, int binary, int append) {
  VString norm = CollapseParentDirs(name);
  out.clear();
  if (out.is_open()) out.close();
  out.clear();
  std::ios::openmode mode = std::ios::out | (append ? std::ios::app : std::ios::trunc);
  if (binary) mode |= std::ios::binary;
  out.open(norm.c_str(), mode);
  int ret = out.good() ? 0 : QMK_EXIT_OUTPUT_REFUSED;
  if (QmkDebugTraces()) TraceOpenOut(name, norm, binary, ret);
  return ret;
}

int QmkMkDir(const char* path, int* error, std::string* failed) {
  if (!path || !*path) return 0;
  std::string prefix;
  size_t there = 0;  // the length of the last prefix that was there already
  for (const char* p = path; *p; p++) {
    if (*p == '/' || *p == '\\') {
      if (!prefix.empty() && prefix != "." && prefix != "/") {
        if (mkdir(prefix.c_str(), 0777) == 0) {
          if (QmkDebugTraces()) {
            *QmkTraceStream << "@@QmkMkDir: dir='";
            QmkWriteVisible(*QmkTraceStream, prefix.data(), prefix.size());
            *QmkTraceStream << "', ret=0\n";
          }
        } else if (errno == EEXIST) {
          there = prefix.size();
        } else {
          // A refusal (no permission, a read-only file system) is no failure
          // where the directory is there already; otherwise its reason is
          // the one to give.
          const int refused = errno;
          struct stat st;
          if (stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (error) *error = refused;
            // "Not a directory": the prefix that is there is a file, and it
            // is the directory that cannot be made.
            if (failed) *failed = refused == ENOTDIR && there ? prefix.substr(0, there) : prefix;
            return 1;
          }
          there = prefix.size();
        }
      }
      prefix += '/';
    } else {
      prefix += *p;
    }
  }
  return 0;
}

bool QmkFileId(const char* path, std::pair<dev_t, ino_t>* id) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  *id = std::make_pair(st.st_dev, st.st_ino);
  return true;
}

bool QmkIsAbsolutePath(const char* path) {
  if (!path || !*path) return false;
  return path[0] == '/' || path[0] == '\\' || path[1] == ':';
}

bool QmkHasParentComponent(const VString& path) {
  const char* s = path.c_str();
  for (const char* p = s; *p;) {
    const char* q = p;
    while (*q && *q != '/' && *q != '\\') q++;
    if (q - p == 2 && p[0] == '.' && p[1] == '.') return true;
    p = *q ? q + 1 : q;
  }
  return false;
}

bool QmkWildcardMatch(const char* pattern, const char* text) {
  // Iterative matcher with one backtrack point: linear in practice.
  const char* starP = nullptr;
  const char* starT = nullptr;
  while (*text) {
    if (*pattern == '?' || (*pattern && *pattern != '*' && *pattern == *text)) {
      pattern++;
      text++;
    } else if (*pattern == '*') {
      starP = pattern++;
      starT = text;
    } else if (starP) {
      pattern = starP + 1;
      text = ++starT;
    } else {
      return false;
    }
  }
  while (*pattern == '*') pattern++;
  return *pattern == 0;
}

namespace {

bool HasWildcard(const char* s) { return std::strpbrk(s, "*?") != nullptr; }

// Splits a path into its directory part (with the separator) and its last component.
void SplitPath(const std::string& path, std::string& dir, std::string& base) {
  size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) {
    dir.clear();
    base = path;
  } else {
    dir = path.substr(0, cut + 1);
    base = path.substr(cut + 1);
  }
}

// Regular (non-directory) entries of dir whose names match the pattern, sorted.
// As in a shell, a name that begins with a dot (a hidden file, such as an
// output's temporary file) is matched only by a pattern that begins with one.
std::vector<std::string> MatchingEntries(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  const bool dotted = !pattern.empty() && pattern[0] == '.';
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (e->d_name[0] == '.' && !dotted) continue;
    if (!QmkWildcardMatch(pattern.c_str(), e->d_name)) continue;
    struct stat st;
    std::string full = dir + e->d_name;
    if (stat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) names.push_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool QmkFileExists(const VString& name) {
  if (name.IsEmpty()) return false;
  std::string path(name.c_str(), name.length);
  if (!HasWildcard(path.c_str())) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  }
  std::string dir, base;
  SplitPath(path, dir, base);
  if (HasWildcard(dir.c_str())) return false;
  return !MatchingEntries(dir, base).empty();
}

int QmkExpandFileWildcards(const VString& name, VStringList& out) {
  std::string path(name.c_str(), name.length);
  std::string dir, base;
  SplitPath(path, dir, base);
  if (!HasWildcard(base.c_str()) || HasWildcard(dir.c_str())) {
    out.Append(name);
    return 1;
  }
  std::vector<std::string> names = MatchingEntries(dir, base);
  if (names.empty()) {
    out.Append(name);
    return 1;
  }
  for (const std::string& n : names) out.Append(VString((dir + n).c_str()));
  return static_cast<int>(names.size());
}

namespace {

// The entries of one directory as read once: the names as stored, and for each
// name folded to lower case the first entry, in the directory's order, that
// folds to it. The directory's identity and modification time tell whether it has
// changed since.
struct DirectoryNames {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified = {};
  std::unordered_set<std::string> exact;
  std::unordered_map<std::string, std::string> folded;
};

std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

bool SameState(const struct stat& st, const DirectoryNames& names) {
  return st.st_dev == names.device && st.st_ino == names.inode && st.st_mtim.tv_sec == names.modified.tv_sec &&
         st.st_mtim.tv_nsec == names.modified.tv_nsec;
}

// Reads every entry of dir (deleted entries skipped); false when it cannot be opened.
bool ReadDirectoryNames(const std::string& dir, DirectoryNames& names) {
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) == 0) {
    names.device = st.st_dev;
    names.inode = st.st_ino;
    names.modified = st.st_mtim;
  }
  // One buffer for the process: a read of a directory never takes a large heap block.
  alignas(dirent64) static char entries[32768];
  for (ssize_t n; (n = getdents64(fd, entries, sizeof entries)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const dirent64* e = reinterpret_cast<const dirent64*>(entries + at);
      at += e->d_reclen;
      if (e->d_ino == 0) continue;
      names.exact.emplace(e->d_name);
      names.folded.emplace(FoldCase(e->d_name), e->d_name);
    }
  }
  close(fd);
  return true;
}

// The directories looked up in this run, by the directory part as the paths
// spell it. Every opened source file and copybook is looked up: reading a
// copy library of thousands of members once per COPY would cost more than
// the conversion.
std::unordered_map<std::string, DirectoryNames>& DirectoryCache() {
  static std::unordered_map<std::string, DirectoryNames> cache;
  return cache;
}

}  // namespace

void QmkGetDiskFileName(char* path, int offset) {
  if (!path || offset < 0 || offset > static_cast<int>(std::strlen(path))) return;
  const std::string dir(path, static_cast<size_t>(offset));
  const char* base = path + offset;
  if (!*base) return;
  auto& cache = DirectoryCache();
  auto it = cache.find(dir);
  bool justRead = false;
  if (it == cache.end()) {
    DirectoryNames names;
    if (!ReadDirectoryNames(dir, names)) return;
    it = cache.emplace(dir, std::move(names)).first;
    justRead = true;
  }
  if (it->second.exact.count(base)) return;
  // A name the directory did not hold when it was read: read it again when it
  // has changed since, so that a file made later is found under its own name.
  struct stat st;
  if (!justRead && (stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !SameState(st, it->second))) {
    DirectoryNames names;
    if (!ReadDirectoryNames(dir, names)) {
      cache.erase(it);
      return;
    }
    it->second = std::move(names);
    if (it->second.exact.count(base)) return;
  }
  auto found = it->second.folded.find(FoldCase(base));
  // Only the letter case can differ, so the spelling found has the same length.
  if (found != it->second.folded.end() && found->second.size() == std::strlen(base))
    std::memcpy(path + offset, found->second.data(), found->second.size());
}

void QmkGetDiskFileName(VString& path, int offset) {
  if (path.IsEmpty()) return;
  std::string buf(path.c_str(), path.length);
  QmkGetDiskFileName(buf.data(), offset);
  path = VString(buf.c_str(), static_cast<unsigned>(buf.size()));
}

// ---------------------------------------------------------------------------
// Signals. The handlers use only async-signal-safe calls: write, unlink,
// _exit, signal, sigprocmask, raise.

namespace {

// Place 0 is the file of QmkSetSignalCleanupFile; the others are handed out by
// QmkAddSignalCleanupFile (one output and its nested copybook outputs).
constexpr int kCleanupPlaces = 33;
constexpr size_t kCleanupPathSize = 4096;
char cleanupPaths[kCleanupPlaces][kCleanupPathSize];

void RemoveCleanupFile() {
  for (char* path : cleanupPaths)
    if (path[0]) unlink(path);
}

// Written while the signals may arrive: clear first, then copy, then set the
// first byte, so that a handler sees either nothing or the whole text.
void SetCleanupPlace(char* place, const char* path, size_t n) {
  place[0] = 0;
  std::memcpy(place + 1, path + 1, n > 0 ? n - 1 : 0);
  place[n] = 0;
  place[0] = path[0];
}

extern "C" void OnInterrupt(int) {
  QmkWriteRaw(1, "\n\n--- Interrupted. Stopping. ---\n\n");
  RemoveCleanupFile();
  _exit(QMK_EXIT_INTERRUPTED);
}

extern "C" void OnBadSignal(int sig) {
  char num[16];
  int i = sizeof num - 1;
  num[i] = 0;
  unsigned v = sig < 0 ? 0u : static_cast<unsigned>(sig);
  do {
    num[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && i > 0);
  for (int fd : {1, 2}) {
    QmkWriteRaw(fd, "\n\n*** Caught a bad signal ");
    QmkWriteRaw(fd, num + i);
    QmkWriteRaw(fd, ". ***\n\n");
  }
  QmkDumpDebugContextStackRaw(1);
  RemoveCleanupFile();
  _exit(QMK_EXIT_FAULT_SIGNAL);
}

// Termination requests (SIGTERM, SIGHUP, SIGQUIT): the files are removed and
// the signal then ends the process as it does by default, so that the exit
// status still tells which signal it was.
extern "C" void OnTerminate(int sig) {
  RemoveCleanupFile();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

// The stack the fault handler runs on: a fault from a stack overflow leaves
// no room on the program's own stack for the handler's report and clean-up.
alignas(16) char faultStack[65536];

bool Install(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  return sigaction(sig, &sa, nullptr) == 0;
}

}  // namespace

void QmkSetSignalCleanupFile(const char* path) {
  cleanupPaths[0][0] = 0;
  if (!path) return;
  size_t n = std::strlen(path);
  if (n >= kCleanupPathSize) return;
  SetCleanupPlace(cleanupPaths[0], path, n);
}

int QmkAddSignalCleanupFile(const char* path) {
  size_t n = path ? std::strlen(path) : 0;
  if (n == 0 || n >= kCleanupPathSize) return -1;
  for (int i = 1; i < kCleanupPlaces; i++) {
    if (cleanupPaths[i][0]) continue;
    SetCleanupPlace(cleanupPaths[i], path, n);
    return i;
  }
  return -1;
}

void QmkRemoveSignalCleanupFile(int handle) {
  if (handle > 0 && handle < kCleanupPlaces) cleanupPaths[handle][0] = 0;
}

void QmkRemoveSignalCleanupFiles() {
  RemoveCleanupFile();
  for (char* path : cleanupPaths) path[0] = 0;
}

// ---------------------------------------------------------------------------
// Outputs through temporary files

QmkTempOutFile::~QmkTempOutFile() { Discard(); }

namespace {

// The file a name leads to when it is a symbolic link that names no existing
// file: the link's target (as an open that creates the file would create it),
// or the name itself when it is no such link.
std::string DanglingLinkTarget(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; hops++) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0 || static_cast<size_t>(n) >= buf.size()) return name;
    const std::string link(buf.data(), static_cast<size_t>(n));
    const size_t cut = path.find_last_of('/');
    path = link[0] == '/' || cut == std::string::npos ? link : path.substr(0, cut + 1) + link;
  }
  return name;
}

// The temporary name for base in dir: ".<base>.tmp<pid>_<n>", with base cut so
// that the whole name fits the file system's bound on a name (nameMax, the
// directory's; 0 or less: not known).
std::string TempName(const std::string& dir, const std::string& base, unsigned counter, long nameMax) {
  const std::string tail = ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter);
  if (nameMax <= 0) nameMax = 255;
  size_t keep = base.size();
  const size_t room = static_cast<size_t>(nameMax) > tail.size() + 1 ? nameMax - tail.size() - 1 : 0;
  if (keep > room) {
    keep = room;
    // Not in the middle of a UTF-8 character.
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) keep--;
  }
  return dir + "." + base.substr(0, keep) + tail;
}

// An open mode that creates a new file and fails on one that exists (an
// open with O_EXCL), where the standard library has it.
#if defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE >= 12
#define QMK_OPEN_NO_REPLACE std::ios::__noreplace
#endif

// The bound on a file name in a directory ("" the working directory), asked
// once a directory: a run writes many files into few directories.
long NameMax(const std::string& dir) {
  static std::unordered_map<std::string, long> known;
  auto found = known.find(dir);
  if (found != known.end()) return found->second;
  const long nameMax = pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  if (nameMax > 0) known.emplace(dir, nameMax);
  return nameMax;
}

}  // namespace

int QmkTempOutFile::Open(const VString& name, int binary, VString& error) {
  Discard();
  finalName_ = CollapseParentDirs(name);
  std::string target(finalName_.c_str(), finalName_.length);
  const std::ios::openmode text = binary ? std::ios::out | std::ios::binary : std::ios::out;
  auto trace = [&](int ret) {
    if (QmkDebugTraces()) TraceOpenOut(name, finalName_, binary, ret);
  };
  // Opens the target itself for writing, as a plain open does.
  auto openInPlace = [&](std::ios::openmode mode) -> int {
    stream.clear();
    errno = 0;
    stream.open(target.c_str(), mode);
    if (!stream.good()) {
      error = std::strerror(errno ? errno : EACCES);
      stream.close();
      stream.clear();
      trace(QMK_EXIT_OUTPUT_REFUSED);
      return QMK_EXIT_OUTPUT_REFUSED;
    }
    targetName_ = VString(target.c_str());
    inPlace_ = true;
    trace(0);
    return 0;
  };

  // Whether the target exists, through a symbolic link too (one status
  // query for a name that is no link, the usual case).
  struct stat st;
  bool exists = lstat(target.c_str(), &st) == 0;
  const bool link = exists && S_ISLNK(st.st_mode);
  if (link) exists = stat(target.c_str(), &st) == 0;
  // A device, a pipe or the like is written in place: it is never replaced.
  if (exists && !S_ISREG(st.st_mode)) return openInPlace(text);
  if (exists) {
    // The program's own standard output or error (a name like /dev/stdout):
    // the text follows what the stream holds, and the stream goes on after
    // it, rather than the file being cut off from the stream.
    for (int fd : {1, 2}) {
      struct stat own;
      if (fstat(fd, &own) == 0 && own.st_dev == st.st_dev && own.st_ino == st.st_ino) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        const int rc = openInPlace(text | std::ios::app);
        if (rc == 0) ownFd_ = fd;
        return rc;
      }
    }
    // An existing file takes the new text where it lies (through a symbolic
    // link to its target), and only when the running user may write it.
    if (char* real = realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    int fd = open(target.c_str(), O_WRONLY | O_NOCTTY);
    if (fd < 0) {
      error = std::strerror(errno);
      trace(QMK_EXIT_OUTPUT_REFUSED);
      return QMK_EXIT_OUTPUT_REFUSED;
    }
    close(fd);
  } else if (link) {
    target = DanglingLinkTarget(target);
  }

  const size_t cut = target.find_last_of('/');
  const std::string dir = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
  const std::string base = cut == std::string::npos ? target : target.substr(cut + 1);
  const long nameMax = NameMax(dir);
  if (nameMax > 0 && base.size() > static_cast<size_t>(nameMax)) {
    error = std::strerror(ENAMETOOLONG);
    trace(QMK_EXIT_OUTPUT_REFUSED);
    return QMK_EXIT_OUTPUT_REFUSED;
  }
  static unsigned counter = 0;
  int err = 0;
  // The temporary file to be made: renamed to the target at the commit,
  // removed on a signal before it. It is registered before it is made, so
  // that no signal between the two leaves it behind (a handler that finds no
  // file removes nothing), and forgotten again when it could not be made: a
  // file of that name that exists is no file of this run's making.
  auto adopt = [&](const std::string& temp) {
    tempName_ = VString(temp.c_str());
    targetName_ = VString(target.c_str());
    cleanupHandle_ = QmkAddSignalCleanupFile(temp.c_str());
  };
  auto notMade = [&] {
    QmkRemoveSignalCleanupFile(cleanupHandle_);
    cleanupHandle_ = -1;
    tempName_ = VString();
    targetName_ = VString();
  };
  for (int attempt = 0; attempt < 100; attempt++) {
    const std::string temp = TempName(dir, base, counter++, nameMax);
    adopt(temp);
#ifdef QMK_OPEN_NO_REPLACE
    // Of the usual permissions: the stream creates the new file itself (a
    // file that would replace none is the usual output, and a run writes
    // many).
    if (!exists) {
      stream.clear();
      errno = 0;
      stream.open(temp.c_str(), text | QMK_OPEN_NO_REPLACE);
      if (!stream.good()) {
        err = errno ? errno : EACCES;
        stream.close();
        stream.clear();
        notMade();
        if (err == EEXIST) continue;
        break;
      }
      trace(0);
      return 0;
    }
#endif
    // A new file, never one that exists already; of the usual permissions,
    // or, replacing a file, of the owner and mode of that file (writable by
    // its owner until it is complete).
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, exists ? 0600 : 0666);
    if (fd < 0) {
      err = errno;
      notMade();
      if (err == EEXIST) continue;
      break;
    }
    if (exists) {
      // Where the owner cannot be given (not run as root), the file is the
      // running user's.
      if ((st.st_uid != geteuid() || st.st_gid != getegid()) && fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0;
      keepMode_ = static_cast<int>(st.st_mode & 07777);
      fchmod(fd, static_cast<mode_t>(keepMode_ | S_IWUSR));
    }
    close(fd);
    stream.clear();
    // Opened without truncation: the file is new and empty, and truncating it
    // would make the file system write it back at once when it is closed.
    stream.open(temp.c_str(), text | std::ios::app);
    if (stream.good()) {
      trace(0);
      return 0;
    }
    err = errno;
    Discard();
    break;
  }
  // No temporary file beside the target (a directory the user may not write):
  // the target is opened as a plain open would open it.
  if (err != EEXIST) return openInPlace(text);
  trace(QMK_EXIT_OUTPUT_REFUSED);
  error = std::strerror(EEXIST);
  return QMK_EXIT_OUTPUT_REFUSED;
}

int QmkTempOutFile::Commit(VString& error) { return PutInPlace(error, nullptr); }

int QmkTempOutFile::CommitIfAbsent(VString& error, bool* existed) {
  *existed = false;
  return PutInPlace(error, existed);
}

// Moves the temporary file to the final name: renamed over what is there,
// or, with existed given, linked to the name only when nothing is there.
bool QmkTempOutFile::MoveToTarget(bool* existed, int* err) {
  if (!existed) {
    if (std::rename(tempName_.c_str(), targetName_.c_str()) == 0) return true;
    *err = errno;
    return false;
  }
  if (link(tempName_.c_str(), targetName_.c_str()) == 0) {
    unlink(tempName_.c_str());
    return true;
  }
  *err = errno;
  // A file system without hard links: a rename that replaces nothing.
  if (*err == EPERM || *err == EOPNOTSUPP || *err == ENOSYS) {
    if (renameat2(AT_FDCWD, tempName_.c_str(), AT_FDCWD, targetName_.c_str(), RENAME_NOREPLACE) == 0) return true;
    *err = errno;
  }
  if (*err == EEXIST) *existed = true;
  return false;
}

int QmkTempOutFile::PutInPlace(VString& error, bool* existed) {
  if (!IsOpen()) {
    error = "the file is not open";
    return QMK_EXIT_OUTPUT_REFUSED;
  }
  stream.flush();
  bool written = stream.good();
  int err = written ? 0 : errno;
  stream.close();
  if (written && stream.fail()) {
    written = false;
    err = errno;
  }
  if (inPlace_) {
    if (ownFd_ >= 0) lseek(ownFd_, 0, SEEK_END);
    ownFd_ = -1;
    inPlace_ = false;
    targetName_ = VString();
    stream.clear();
    if (!written) {
      error = std::strerror(err ? err : EIO);
      return QMK_EXIT_OUTPUT_REFUSED;
    }
    return 0;
  }
  if (written && keepMode_ >= 0 && chmod(tempName_.c_str(), static_cast<mode_t>(keepMode_)) != 0) {
    written = false;
    err = errno;
  }
  if (written && !MoveToTarget(existed, &err)) {
    written = false;
    if (existed && *existed) {
      Discard();
      return 0;
    }
  }
  if (!written) {
    error = std::strerror(err ? err : EIO);
    Discard();
    return QMK_EXIT_OUTPUT_REFUSED;
  }
  QmkRemoveSignalCleanupFile(cleanupHandle_);
  cleanupHandle_ = -1;
  tempName_ = VString();
  targetName_ = VString();
  keepMode_ = -1;
  return 0;
}

void QmkTempOutFile::Discard() {
  if (stream.is_open()) stream.close();
  stream.clear();
  if (!tempName_.IsEmpty()) unlink(tempName_.c_str());
  QmkRemoveSignalCleanupFile(cleanupHandle_);
  cleanupHandle_ = -1;
  tempName_ = VString();
  targetName_ = VString();
  if (ownFd_ >= 0) lseek(ownFd_, 0, SEEK_END);
  ownFd_ = -1;
  inPlace_ = false;
  keepMode_ = -1;
}

namespace {

// The signals that end a run rather than report a fault of the thread that
// takes them.
sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, sig);
  return set;
}

struct StackRun {
  const std::function<int()>* fn;
  sigset_t mask;  // the signal mask of the caller
  int result;
};

void* RunOnItsStack(void* context) {
  auto* run = static_cast<StackRun*>(context);
  // The thread starts with the ending signals blocked (the caller blocked
  // them for it): from here on it takes them.
  pthread_sigmask(SIG_SETMASK, &run->mask, nullptr);
  // The signal stack this thread started with comes back before it ends:
  // the sanitizers release the one they find at the end of a thread.
  stack_t started;
  const bool saved = sigaltstack(nullptr, &started) == 0;
  run->result = (*run->fn)();
  if (saved) sigaltstack(&started, nullptr);
  return nullptr;
}

}  // namespace

int QmkRunOnStack(size_t stackBytes, const std::function<int()>& fn) {
  const sigset_t ending = EndingSignals();
  StackRun run{&fn, {}, 0};
  pthread_sigmask(SIG_BLOCK, &ending, &run.mask);
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    started = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
              pthread_create(&thread, &attr, RunOnItsStack, &run) == 0;
    pthread_attr_destroy(&attr);
  }
  if (started) pthread_join(thread, nullptr);
  pthread_sigmask(SIG_SETMASK, &run.mask, nullptr);
  return started ? run.result : fn();
}

void QmkSetSignalHandlers() {
  if (!Install(SIGINT, OnInterrupt)) {
    QmkWriteRaw(1, "\nCannot set SIGINT handler.\n");
    QmkExit(QMK_EXIT_NO_SIGINT_HANDLER);
  }
  stack_t alt;
  std::memset(&alt, 0, sizeof alt);
  alt.ss_sp = faultStack;
  alt.ss_size = sizeof faultStack;
  const int onStack = sigaltstack(&alt, nullptr) == 0 ? SA_ONSTACK : 0;
  Install(SIGFPE, OnBadSignal, onStack);
  Install(SIGILL, OnBadSignal, onStack);
  Install(SIGSEGV, OnBadSignal, onStack);
  // A pipe whose reader has gone ends no run: the program's product is its
  // output files, not its log. The write fails instead, and the log (or the
  // output written into a pipe) reports the failure.
  signal(SIGPIPE, SIG_IGN);
  // Nor does a file-size limit (ulimit -f): the write past it fails with
  // "File too large", which is reported with the file's name, and the
  // temporary file is removed, as for a full disk.
  signal(SIGXFSZ, SIG_IGN);
  // A signal that the process was started ignoring (nohup) stays ignored.
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) Install(sig, OnTerminate);
  }
}
