#include "qmk/process.h"

#include <dirent.h>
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
#include <vector>

std::ostream* QmkTraceStream = &std::cout;
void (*QmkExitHook)(int) = nullptr;

namespace {
// Standard output is line-buffered from start-up, so that every completed line
// reaches its destination even when the process is ended by a signal.
struct LineBufferedStdout {
  LineBufferedStdout() { std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); }
} lineBufferedStdout;
}  // namespace

void QmkExit(int code) {
  if (QmkExitHook) QmkExitHook(code);
  std::cout.flush();
  std::exit(code);
}

bool QmkDebugTraces() { return std::getenv("QMK_DEBUG") != nullptr; }

int QmkOpenInFile(std::ifstream& in, const char* name, int binary, int trace) {
  in.clear();
  if (in.is_open()) in.close();
  in.clear();
  struct stat st;
  int ret = 11;
  // A directory opens as a stream on POSIX; it is not a readable file here.
  if (name && stat(name, &st) == 0 && !S_ISDIR(st.st_mode)) {
    in.open(name, binary ? std::ios::in | std::ios::binary : std::ios::in);
    ret = in.good() ? 0 : 11;
  }
  if (trace && QmkDebugTraces())
    *QmkTraceStream << "@@QmkOpenInFile: file='" << (name ? name : "") << "', bin=" << binary << ", ret=" << ret
                    << '\n';
  return ret;
}

int QmkOpenOutFile(std::ofstream& out, const VString& name, int binary, int append) {
  VString norm = CollapseParentDirs(name);
  out.clear();
  if (out.is_open()) out.close();
  out.clear();
  std::ios::openmode mode = std::ios::out | (append ? std::ios::app : std::ios::trunc);
  if (binary) mode |= std::ios::binary;
  out.open(norm.c_str(), mode);
  int ret = out.good() ? 0 : 10;
  if (QmkDebugTraces())
    *QmkTraceStream << "@@QmkOpenOutFile: file='" << name << "' norm='" << norm << "', bin=" << binary
                    << ", ret=" << ret << '\n';
  return ret;
}

int QmkMkDir(const char* path, int* error) {
  if (!path || !*path) return 0;
  std::string prefix;
  for (const char* p = path; *p; p++) {
    if (*p == '/' || *p == '\\') {
      if (!prefix.empty() && prefix != "." && prefix != "/") {
        if (mkdir(prefix.c_str(), 0777) == 0) {
          if (QmkDebugTraces()) *QmkTraceStream << "@@QmkMkDir: dir='" << prefix << "', ret=0\n";
        } else if (errno != EEXIST && errno != EACCES) {
          if (error) *error = errno;
          return 1;
        }
      }
      prefix += '/';
    } else {
      prefix += *p;
    }
  }
  return 0;
}

bool QmkIsAbsolutePath(const char* path) {
  if (!path || !*path) return false;
  return path[0] == '/' || path[0] == '\\' || path[1] == ':';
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
std::vector<std::string> MatchingEntries(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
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

void QmkGetDiskFileName(char* path, int offset) {
  if (!path || offset < 0 || offset > static_cast<int>(std::strlen(path))) return;
  std::string dir(path, static_cast<size_t>(offset));
  const char* base = path + offset;
  if (!*base) return;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  std::string found;
  bool exact = false;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, base) == 0) {
      exact = true;
      break;
    }
    if (found.empty() && strcasecmp(e->d_name, base) == 0) found = e->d_name;
  }
  closedir(d);
  // Only the letter case can differ, so the spelling found has the same length.
  if (!exact && !found.empty() && found.size() == std::strlen(base)) std::memcpy(path + offset, found.data(), found.size());
}

void QmkGetDiskFileName(VString& path, int offset) {
  if (path.IsEmpty()) return;
  std::string buf(path.c_str(), path.length);
  QmkGetDiskFileName(buf.data(), offset);
  path = VString(buf.c_str(), static_cast<unsigned>(buf.size()));
}

// ---------------------------------------------------------------------------
// Signals. The handlers use only async-signal-safe calls: write, unlink, _exit.

namespace {

char cleanupPath[4096];

void RemoveCleanupFile() {
  if (cleanupPath[0]) unlink(cleanupPath);
}

extern "C" void OnInterrupt(int) {
  QmkWriteRaw(1, "\n\n--- Interrupted. Stopping. ---\n\n");
  RemoveCleanupFile();
  _exit(32);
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
  _exit(30);
}

bool Install(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  return sigaction(sig, &sa, nullptr) == 0;
}

}  // namespace

void QmkSetSignalCleanupFile(const char* path) {
  // Written while the signals may arrive: clear first, then copy, then terminate.
  cleanupPath[0] = 0;
  if (!path) return;
  size_t n = std::strlen(path);
  if (n >= sizeof cleanupPath) return;
  std::memcpy(cleanupPath + 1, path + 1, n > 0 ? n - 1 : 0);
  cleanupPath[n] = 0;
  cleanupPath[0] = path[0];
}

void QmkSetSignalHandlers() {
  if (!Install(SIGINT, OnInterrupt)) {
    QmkWriteRaw(1, "\nCannot set SIGINT handler.\n");
    QmkExit(31);
  }
  Install(SIGFPE, OnBadSignal);
  Install(SIGILL, OnBadSignal);
  Install(SIGSEGV, OnBadSignal);
}
