// kelvo_mutate: writes line-mutated copies of corpus programs.
//
//   kelvo_mutate -seed=S -count=N -out=DIR FOLDER...
//
// Each FOLDER holds programs/ and copybooks/ (as the NIST folders of the
// shared corpus do). The programs of all folders, each folder's in name
// order, are taken in turn; the index-th output is the next program with one
// to three line mutations (tools/line_mutator.h) from the index-th seed of
// the run, so the same seed writes the same files everywhere. The files go
// to DIR as NNNNN-NAME (NAME the program's file name), and DIR/manifest.tsv
// has a line per file: its name, the copybook directory of its folder, the
// program it was made from and the mutations made.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/line_mutator.h"

namespace fs = std::filesystem;

namespace {

struct Program {
  fs::path path;
  fs::path copybooks;
};

int Usage() {
  std::fprintf(stderr, "usage: kelvo_mutate -seed=S -count=N -out=DIR FOLDER...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 0;
  long count = -1;
  fs::path out;
  std::vector<Program> programs;
  for (int a = 1; a < argc; a++) {
    const std::string arg = argv[a];
    if (arg.rfind("-seed=", 0) == 0) {
      seed = std::strtoull(arg.c_str() + 6, nullptr, 10);
    } else if (arg.rfind("-count=", 0) == 0) {
      count = std::strtol(arg.c_str() + 7, nullptr, 10);
    } else if (arg.rfind("-out=", 0) == 0) {
      out = arg.substr(5);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      const fs::path folder = arg;
      std::error_code ec;
      std::vector<fs::path> found;
      for (const auto& e : fs::directory_iterator(folder / "programs", ec))
        if (e.is_regular_file()) found.push_back(e.path());
      if (ec || found.empty()) {
        std::fprintf(stderr, "kelvo_mutate: no programs in %s\n", (folder / "programs").c_str());
        return 1;
      }
      std::sort(found.begin(), found.end());
      for (const fs::path& p : found) programs.push_back({p, folder / "copybooks"});
    }
  }
  if (count < 0 || out.empty() || programs.empty()) return Usage();

  std::error_code ec;
  fs::create_directories(out, ec);
  std::ofstream manifest(out / "manifest.tsv", std::ios::binary);
  if (ec || !manifest) {
    std::fprintf(stderr, "kelvo_mutate: cannot write to %s\n", out.c_str());
    return 1;
  }
  for (long i = 0; i < count; i++) {
    const Program& p = programs[static_cast<size_t>(i) % programs.size()];
    std::ifstream in(p.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    LineMutationRandom random(LineMutationSeed(seed, static_cast<uint64_t>(i)));
    const int mutations = 1 + static_cast<int>(random.Below(3));
    std::string description;
    const std::string mutated = MutateLines(text.str(), random, mutations, &description);
    char number[32];
    std::snprintf(number, sizeof number, "%05ld-", i);
    const std::string name = number + p.path.filename().string();
    std::ofstream(out / name, std::ios::binary) << mutated;
    manifest << name << '\t' << p.copybooks.string() << '\t' << p.path.string() << '\t' << description << '\n';
  }
  return manifest ? 0 : 1;
}
