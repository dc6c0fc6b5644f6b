// Converted programs compiled by a real COBOL compiler: GnuCOBOL's
// "cobc -fsyntax-only", the check the NIST run harness makes
// (../shared/tools/nist-run). kelvo's own Fujitsu parse resolves names and
// subscripts more loosely than a compiler; cobc finds what it lets through.
//
// The converted text is adapted only where cobc spells Fujitsu COBOL
// otherwise, as the harness does: the settings line "@OPTIONS ..." becomes a
// comment (its BINARY(BYTE) is cobc's -fbinary-size=1--8), and the
// SPECIAL-NAMES entries ARGUMENT-NUMBER IS m / ARGUMENT-VALUE IS m become
// comments, ACCEPT ... FROM m being spelled with cobc's own names. An entry
// that ends the paragraph keeps its period on a line of its own.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kelvo_test {

inline bool HaveCobc() {
  static const bool have = std::system("cobc --version >/dev/null 2>&1") == 0;
  return have;
}

// The converted text as cobc takes it.
inline std::string CobcAdapt(const std::string& text) {
  static const std::regex argumentEntry("^ {6} \\s+(ARGUMENT-NUMBER|ARGUMENT-VALUE)\\s+IS\\s+([A-Z0-9-]+)\\s*(\\.?)\\s*$");
  std::map<std::string, std::string> functions;  // mnemonic name -> cobc's name
  std::string out;
  std::istringstream in(text);
  bool first = true;
  for (std::string line; std::getline(in, line);) {
    if (!first) out += "\n";
    first = false;
    std::smatch m;
    const size_t word = line.find_first_not_of(' ', 7);
    if (line.size() > 7 && line[6] == ' ' && word != std::string::npos && line.compare(word, 8, "@OPTIONS") == 0) {
      out += line.substr(0, 6) + "*" + line.substr(7);
    } else if (std::regex_match(line, m, argumentEntry)) {
      functions[m[2].str()] = m[1].str();
      out += line.substr(0, 6) + "*" + line.substr(7);
      if (m[3].length()) out += "\n           .";
    } else {
      out += line;
    }
  }
  if (!text.empty() && text.back() == '\n') out += "\n";
  for (const auto& [mnemonic, function] : functions) {
    const std::regex from("\\bFROM(\\s+)" + mnemonic + "(?![A-Z0-9-])");
    out = std::regex_replace(out, from, "FROM$1" + function);
  }
  return out;
}

// The harness's cobc options for a converted program: an ASSIGN word that
// names no data item is the external file name, binary items take 1 to 8
// bytes as their digits need, and NC211A uses the word NOTHING as a name.
inline std::vector<std::string> CobcOptions(const std::string& programId, bool converted) {
  std::vector<std::string> options = {"-fsyntax-only", "-fno-implicit-assign-dynamic-var"};
  if (programId == "NC211A") options.push_back("-fnot-reserved=NOTHING");
  if (converted) options.push_back("-fbinary-size=1--8");
  return options;
}

struct CobcResult {
  int code = -1;       // cobc's exit code (-1: it did not end normally)
  std::string output;  // its standard output and error
};

// Runs cobc with each argument list in the directory given, up to `jobs` of
// them at a time; the results in the order of the lists.
inline std::vector<CobcResult> RunCobc(const std::vector<std::vector<std::string>>& runs, const std::string& dir,
                                       size_t jobs = 4) {
  std::vector<CobcResult> results(runs.size());
  std::vector<std::string> outputs(runs.size());
  std::map<pid_t, size_t> running;
  auto reap = [&] {
    int status = 0;
    const pid_t pid = wait(&status);
    if (pid <= 0 || !running.count(pid)) return;
    const size_t i = running[pid];
    running.erase(pid);
    results[i].code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outputs[i], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    results[i].output = text.str();
    std::remove(outputs[i].c_str());
  };
  for (size_t i = 0; i < runs.size(); i++) {
    while (running.size() >= jobs) reap();
    char path[] = "/tmp/kelvo_cobc_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) continue;
    outputs[i] = path;
    std::vector<char*> argv;
    static char cobc[] = "cobc";
    argv.push_back(cobc);
    for (const std::string& a : runs[i]) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
      execvp("cobc", argv.data());
      _exit(127);
    }
    close(fd);
    if (pid > 0) running[pid] = i;
  }
  while (!running.empty()) reap();
  return results;
}

// One program to compile: cobc's options and the file.
struct CobcCompile {
  std::vector<std::string> options;
  std::string file;
};

// Compiles each program, the results in the order given. cobc takes several
// files in one run at a quarter of the time of one run each: the programs of
// the same options go eight to a run, `jobs` runs side by side, and a run
// that fails is halved and run again until each failing program stands alone.
inline std::vector<CobcResult> CompileWithCobc(const std::vector<CobcCompile>& programs, const std::string& dir,
                                               size_t jobs = 4) {
  std::vector<std::vector<size_t>> batches;
  std::map<std::vector<std::string>, std::vector<size_t>> byOptions;
  for (size_t i = 0; i < programs.size(); i++) byOptions[programs[i].options].push_back(i);
  for (const auto& [options, members] : byOptions) {
    for (size_t at = 0; at < members.size(); at += 8)
      batches.emplace_back(members.begin() + at, members.begin() + std::min(members.size(), at + 8));
  }
  std::vector<CobcResult> results(programs.size());
  while (!batches.empty()) {
    std::vector<std::vector<std::string>> runs;
    for (const std::vector<size_t>& batch : batches) {
      runs.push_back(programs[batch[0]].options);
      for (size_t i : batch) runs.back().push_back(programs[i].file);
    }
    const std::vector<CobcResult> batchResults = RunCobc(runs, dir, jobs);
    std::vector<std::vector<size_t>> halves;
    for (size_t b = 0; b < batches.size(); b++) {
      const std::vector<size_t>& batch = batches[b];
      if (batchResults[b].code == 0 || batch.size() == 1) {
        for (size_t i : batch) results[i] = batchResults[b];
        continue;
      }
      halves.emplace_back(batch.begin(), batch.begin() + batch.size() / 2);
      halves.emplace_back(batch.begin() + batch.size() / 2, batch.end());
    }
    batches.swap(halves);
  }
  return results;
}

// The error lines of a cobc output.
inline std::string CobcErrors(const std::string& output) {
  std::string errors;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.find(": error:") != std::string::npos) errors += line + "\n";
  return errors.empty() ? output : errors;
}

}  // namespace kelvo_test
