// Runs a function in a child process and captures how it ended and what it
// wrote, for tests of code that ends the process (terminal messages, signals).
#pragma once

#include <functional>
#include <string>

struct ChildResult {
  bool exited = false;   // ended through exit/_exit
  int exitCode = -1;     // when exited
  int signal = 0;        // when killed by a signal
  std::string out;       // standard output
  std::string err;       // standard error
};

ChildResult RunInChild(const std::function<void()>& body);
