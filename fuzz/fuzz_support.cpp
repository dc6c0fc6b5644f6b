#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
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
}  // namespace

const std::string& FuzzScratchDir() {
  if (gScratch.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvo_fuzz_XXXXXX";
    if (!mkdtemp(tmpl.data())) FuzzFail("cannot make a scratch directory");
    gScratch = tmpl;
    std::atexit(RemoveScratch);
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
