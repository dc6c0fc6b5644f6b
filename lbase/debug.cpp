/*
 * Keeps a fixed array of owned contexts that fills from its high end downwards, with push, pop and
 * both dumps sharing one index.
 */
#include "lbase/debug.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

QmkDebugContext* QmkDebugContextStack[DEBUG_CONTEXT_STACK_DEPTH];
// Equal to the depth means empty: the first push fills slot 999, and the thousandth brings this to
// 0.
int QmkDebugContextStackPtr = DEBUG_CONTEXT_STACK_DEPTH;

int QmkPushDebugContext(QmkDebugContext* context) {
  if (QmkDebugContextStackPtr <= 0) {
    delete context;
    return 1;
  }
  QmkDebugContextStack[--QmkDebugContextStackPtr] = context;
  return 0;
}

int QmkPopDebugContext() {
  if (QmkDebugContextStackPtr >= DEBUG_CONTEXT_STACK_DEPTH) return 1;
  QmkDebugContext* context = QmkDebugContextStack[QmkDebugContextStackPtr];
  // The entry leaves the stack before its delete, so a dump made during the destructor does not
  // reach it.
  QmkDebugContextStack[QmkDebugContextStackPtr++] = nullptr;
  delete context;
  return 0;
}

void QmkDumpDebugContextStack() {
  std::fputs("Debug context stack dump: \n", stdout);
  for (int i = DEBUG_CONTEXT_STACK_DEPTH - 1; i >= QmkDebugContextStackPtr; i--) {
    const char* d = QmkDebugContextStack[i] ? QmkDebugContextStack[i]->Description() : "";
    std::fprintf(stdout, "  %s\n", d ? d : "");
  }
  std::fputs("\n\n", stdout);
  std::fflush(stdout);
}

void QmkWriteRaw(int fd, const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    // A short write goes on from the first unsent byte; an error or zero drops the rest without a
    // retry.
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void QmkDumpDebugContextStackRaw(int fd) {
  QmkWriteRaw(fd, "Debug context stack dump: \n");
  // The extra lower bound keeps the index inside the array should the shared index be negative.
  for (int i = DEBUG_CONTEXT_STACK_DEPTH - 1; i >= QmkDebugContextStackPtr && i >= 0; i--) {
    const char* d = QmkDebugContextStack[i] ? QmkDebugContextStack[i]->Description() : "";
    QmkWriteRaw(fd, "  ");
    QmkWriteRaw(fd, d ? d : "");
    QmkWriteRaw(fd, "\n");
  }
  QmkWriteRaw(fd, "\n\n");
}
