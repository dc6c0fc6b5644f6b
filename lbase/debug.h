// The debug-context stack: descriptions of what the program is doing (such as
// the transformation being applied), dumped when the program dies of a signal.
#pragma once

constexpr int DEBUG_CONTEXT_STACK_DEPTH = 1000;

class QmkDebugContext {
public:
  virtual const char* Description() const = 0;
  virtual ~QmkDebugContext() = default;
};

// Entries from QmkDebugContextStackPtr (newest) to DEPTH-1 (oldest) are in use.
extern QmkDebugContext* QmkDebugContextStack[DEBUG_CONTEXT_STACK_DEPTH];
extern int QmkDebugContextStackPtr;

// Push takes ownership; returns 0, or 1 when the stack is full (the context is
// deleted then). Pop deletes the newest context; returns 1 when the stack is empty.
int QmkPushDebugContext(QmkDebugContext* context);
int QmkPopDebugContext();

// Writes the stack, oldest first, to the standard output and flushes it.
void QmkDumpDebugContextStack();
// The same with write(2) only, for use inside a signal handler.
void QmkDumpDebugContextStackRaw(int fd);
// Writes a zero-terminated text with write(2) (safe inside a signal handler).
void QmkWriteRaw(int fd, const char* text);
