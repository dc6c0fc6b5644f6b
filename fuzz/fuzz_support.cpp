#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "qmk/process.h"

namespace {
std::string gScratch;

void RemoveScratch() {
  std::error_code ec;
  if (!gScratch.empty()) std::filesystem::remove_all(gScratch, ec);
}

// The scratch directory goes however the process ends: a failed check
// aborts, and libFuzzer and the sanitizers end a process that crashed, hit a
// report, ran out of time or memory without running its exit handlers. A
// child process waits for the end of a pipe whose writing end only this
// process holds, and then removes the directory. It runs in a session of its
// own, so that no signal to the process group (an interrupt from the
// terminal, a test driver's kill) ends it with the process; it holds none of
// the process's other descriptors (no reader of its output waits for it);
// and it does only what the child of a process with threads may do before it
// runs rm.
void RemoveScratchAtTheEnd(const std::string& dir) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const char* argv[] = {"rm", "-rf", "--", dir.c_str(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int end = fds[0] > 2 ? fds[0] : fcntl(fds[0], F_DUPFD, 3);
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; fd++) dup2(null, fd);
    close_range(3, static_cast<unsigned>(end) - 1, 0);
    close_range(static_cast<unsigned>(end) + 1, ~0u, 0);
    for (char byte;;) {
      const ssize_t n = read(end, &byte, 1);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    execv("/bin/rm", const_cast<char* const*>(argv));
    _exit(0);
  }
  close(fds[0]);
  if (pid < 0) close(fds[1]);
}
}  // namespace

const std::string& FuzzScratchDir() {
  if (gScratch.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvo_fuzz_XXXXXX";
    if (!mkdtemp(tmpl.data())) FuzzFail("cannot make a scratch directory");
    gScratch = tmpl;
    std::atexit(RemoveScratch);
    RemoveScratchAtTheEnd(gScratch);
  }
  return gScratch;
}

std::string FuzzWriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = FuzzScratchDir() + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) FuzzFail("cannot write " + path);
  return path;
}

std::string FuzzWriteFile(const std::string& name, const std::string& text) {
  return FuzzWriteFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::vector<std::string> FuzzParseOptions(const char* lineFormat, const std::string& copyDir) {
  return {std::string("-line-format=") + lineFormat, "-copylib-dir=" + (copyDir.empty() ? FuzzScratchDir() : copyDir)};
}

bool FuzzCopiesExactly(const uint8_t* data, size_t size) {
  if (size == 0 || data[size - 1] != '\n' || std::count(data, data + size, '\r')) return false;
  // A byte-order mark at the start is not copied, and the first line's
  // columns count from the text after it.
  for (size_t line = QmkByteOrderMarkLength(std::string_view(reinterpret_cast<const char*>(data), size)); line < size;) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + line, '\n', size - line));
    const size_t length = static_cast<size_t>(end - (data + line));
    if (length > 6 && data[line + 6] == '-') return false;
    line += length + 1;
  }
  return true;
}

void FuzzFail(const std::string& what) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}
