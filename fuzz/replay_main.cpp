// A fuzz target run on given inputs, without libFuzzer, as libFuzzer runs a
// target on files: every input in turn, in one process, with the target's
// own checks. A failed check aborts with its report; the sanitizers of the
// build (leak checking among them) see every run. The suite replays the
// reproducers of the fuzz targets this way, built with the suite's compiler.
//
//   fuzz_replay_TARGET PATH...
//
// A path is an input, or a directory whose files ending in ".cbl" are
// inputs (in name order, its subdirectories too); a path that is not there
// is passed over with a line that says so.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "qmk/expr.h"
#include "qmk/process.h"
#include "tests/print/srcprint_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

// libFuzzer's own mutation, which a custom mutator may call; no input is
// mutated here.
extern "C" size_t LLVMFuzzerMutate(uint8_t*, size_t size, size_t) { return size; }

namespace {

std::vector<std::string> Inputs(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) return {path.string()};
  std::vector<std::string> inputs;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".cbl") inputs.push_back(it->path().string());
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; i++) {
    std::error_code ec;
    if (!std::filesystem::exists(argv[i], ec)) {
      std::printf("not there: %s\n", argv[i]);
      continue;
    }
    const std::vector<std::string> found = Inputs(argv[i]);
    inputs.insert(inputs.end(), found.begin(), found.end());
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "no input\n");
    return 2;
  }
  // The stack of the deepest tree the parser builds, in every build, as the
  // kelvo command has it.
  return QmkRunOnStack(kQmkWalkStackBytes, [&] {
    for (const std::string& input : inputs) {
      std::printf("%s\n", input.c_str());
      std::fflush(stdout);
      const std::string data = QmkReadWholeFile(input);
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
    std::printf("%zu inputs\n", inputs.size());
    return 0;
  });
}
