// Running the kelvo command in a scratch directory for black-box tests: its
// standard output, standard error, exit code and the files it leaves.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo_test {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

struct RunResult {
  int code = -1;   // exit code when the process exited
  int signal = 0;  // the signal that killed it
  std::string out;
  std::string err;
};

// Whether this is the sanitizer build (GCC and clang), whose runs are
// several times slower and whose frames are several times larger.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// The kelvo command (with the COBOL parser) when it is built, else the build
// with the stand-in parser.
inline std::string KelvoBin() {
#ifdef KELVO_BIN
  return KELVO_BIN;
#else
  return KELVO_STUB_BIN;
#endif
}
inline std::string StubBin() { return KELVO_STUB_BIN; }
inline bool HaveRealParser() {
#ifdef KELVO_BIN
  return true;
#else
  return false;
#endif
}

// The lines, each ended by a line feed.
inline std::string Join(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The banner of every run without arguments and of -v, -help and -pf.
inline const std::string kBanner = Join({"kelvo: ICobol to Fujitsu Cobol converter ver 4-4-5.",
                                         "Source-to-Source converter.", "Quillmark Direct.", "Can parse SQL.",
                                         "Can parse CICS.", "",
                                         "Start it with -help to see a list of command-line options."});

class KelvoRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_cmd_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    dir_ = root_ / "run";
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // A file under the run directory (directories created).
  void Write(const std::string& rel, const std::string& text) {
    fs::path p = dir_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string Read(const std::string& rel) const { return ReadFile(dir_ / rel); }
  bool Exists(const std::string& rel) const { return fs::exists(dir_ / rel); }

  // Every regular file under the run directory, relative, sorted.
  Lines Files() const {
    Lines files;
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      if (e.is_regular_file() || e.is_fifo()) files.push_back(fs::relative(e.path(), dir_).string());
    std::sort(files.begin(), files.end());
    return files;
  }

  // Starts the program in the run directory; QMK_TOOL_OPTIONS and QMK_DEBUG
  // are cleared unless env sets them.
  pid_t Start(const std::vector<std::string>& args, const Env& env = {}, const std::string& bin = KelvoBin()) {
    const std::string outPath = (root_ / "stdout").string();
    const std::string errPath = (root_ / "stderr").string();
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      unsetenv("QMK_TOOL_OPTIONS");
      unsetenv("QMK_DEBUG");
      if (stackLimit_ > 0) {
        // The program's stack is the size of this limit when it starts.
        struct rlimit limit;
        getrlimit(RLIMIT_STACK, &limit);
        limit.rlim_cur = stackLimit_;
        if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < limit.rlim_cur) limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(126);
      }
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      close(out);
      close(err);
      if (inChild_) inChild_();
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(bin.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(bin.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }
  RunResult Wait(pid_t pid) {
    RunResult r;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = ReadFile(root_ / "stdout");
    r.err = ReadFile(root_ / "stderr");
    return r;
  }
  RunResult Run(const std::vector<std::string>& args, const Env& env = {}, const std::string& bin = KelvoBin()) {
    return Wait(Start(args, env, bin));
  }

  fs::path root_;
  fs::path dir_;
  // The stack size of the programs started, in bytes; 0 leaves it as it is.
  rlim_t stackLimit_ = 0;
  // Run in the child before the program starts, after its standard output
  // and error are set (limits, signal dispositions, other descriptors).
  std::function<void()> inChild_;
};

// The options that switch off every conversion, for runs that check the
// front end and the printers through the kelvo command: each per-conversion
// switch ("-cvt..." in the short listing) turned off, and the tally items
// left alone.
inline std::vector<std::string> NoConversionOptions() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w;
    FILE* pf = popen((KelvoBin() + " -pf 2>/dev/null").c_str(), "r");
    char line[512];
    while (pf && std::fgets(line, sizeof line, pf)) {
      std::string l(line);
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      if (l.rfind("-cvt", 0) == 0) w.push_back("-no-" + l.substr(1));
      if (l.rfind("-no-cvt", 0) == 0) w.push_back(l);
    }
    if (pf) pclose(pf);
    w.push_back("-no-initialize-tally-item");
    return w;
  }();
  return words;
}

// The program-level conversions (INITIAL programs, site fix-ups) change every
// program and warn when no NotInitial.txt is found; the runs that check the
// driver switch them off.
inline std::vector<std::string> DriverOnly(std::vector<std::string> args) {
  args.insert(args.begin(), {"-no-cvtKelvoPerformanceOptimizations", "-no-cvtImproveThings"});
  return args;
}

// Compares with a fixture of the test data; KELVO_UPDATE_FIXTURES=1 rewrites it.
inline void ExpectFixture(const std::string& name, const std::string& actual) {
  const fs::path path = fs::path(KELVO_TEST_DATA) / name;
  if (std::getenv("KELVO_UPDATE_FIXTURES")) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(fs::exists(path)) << path << " is missing (KELVO_UPDATE_FIXTURES=1 writes it)";
  EXPECT_EQ(actual, ReadFile(path)) << "fixture " << path;
}

}  // namespace kelvo_test
