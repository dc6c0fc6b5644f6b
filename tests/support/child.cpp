/*
 * Forks, runs the body in the child with its output sent into two pipes, then drains both before
 * collecting the exit status or signal.
 */
#include "tests/support/child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {
std::string Drain(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  return s;
}
}  // namespace

ChildResult RunInChild(const std::function<void()>& body) {
  ChildResult r;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
  // Text still buffered here would be duplicated by fork and written again by the child.
  std::cout.flush();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    body();
    std::cout.flush();
    std::fflush(nullptr);
    _exit(0);
  }
  // While the parent holds a write end open, Drain would never see end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  // Outputs are small: read stdout fully, then stderr.
  r.out = Drain(outPipe[0]);
  r.err = Drain(errPipe[0]);
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    r.exited = true;
    r.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
  }
  return r;
}
