// Line mutations (tools/line_mutator.h) and the kelvo command on mutated
// NIST programs: a program with a line dropped, doubled, swapped or cut, or
// a COPY of a missing copybook, is still a program the run converts or
// reports on; each run ends with its summary line, never with an internal
// check, a crash or a hang. tools/mutation_run.py makes the same runs on
// thousands of programs.
#include <signal.h>

#include <algorithm>
#include <regex>

#include "tests/kelvo/kelvo_run.h"
#include "tools/line_mutator.h"

namespace kelvo_test {
namespace {

const std::string kText = Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. M.", "       DATA DIVISION.",
                                "       WORKING-STORAGE SECTION.", "           COPY KP001.",
                                "      *    COPY KCOMMENT.", "       PROCEDURE DIVISION.", "           STOP RUN."});

struct KindCase {
  LineMutation kind;
  int lineDelta;  // how the number of lines changes
};

// Each kind changes the text as its name says, at the place its description
// names, and the same seed makes the same change.
TEST(LineMutator, EachKindDoesWhatItsDescriptionSays) {
  const KindCase cases[] = {{LineMutation::Drop, -1}, {LineMutation::Double, 1}, {LineMutation::Swap, 0},
                            {LineMutation::Cut, 0}, {LineMutation::MissingCopybook, 0}};
  bool ended = false;
  const std::vector<std::string> original = SplitLines(kText, &ended);
  ASSERT_TRUE(ended);
  for (const KindCase& c : cases)
    for (uint64_t seed = 0; seed < 20; seed++) {
      SCOPED_TRACE(std::string(LineMutationName(c.kind)) + " seed " + std::to_string(seed));
      std::vector<std::string> lines = original, again = original;
      LineMutationRandom random(seed), same(seed);
      const std::string what = ApplyLineMutation(lines, c.kind, random);
      EXPECT_EQ(ApplyLineMutation(again, c.kind, same), what);
      EXPECT_EQ(again, lines);
      ASSERT_EQ(lines.size(), original.size() + c.lineDelta);
      const size_t at = static_cast<size_t>(std::atoi(what.c_str() + what.find_first_of("0123456789"))) - 1;
      ASSERT_LT(at, original.size()) << what;
      switch (c.kind) {
        case LineMutation::Drop:
          EXPECT_EQ(what, "drop " + std::to_string(at + 1));
          // The line behind the dropped one moves up; a dropped last line
          // leaves nothing behind it.
          if (at < lines.size()) EXPECT_EQ(lines[at], original[at + 1]);
          else EXPECT_EQ(at, lines.size());
          break;
        case LineMutation::Double:
          EXPECT_EQ(lines[at], original[at]);
          EXPECT_EQ(lines[at + 1], original[at]);
          break;
        case LineMutation::Swap: {
          const size_t other = static_cast<size_t>(std::atoi(what.c_str() + what.rfind(' ') + 1)) - 1;
          EXPECT_EQ(lines[at], original[other]);
          EXPECT_EQ(lines[other], original[at]);
          break;
        }
        case LineMutation::Cut:
          EXPECT_EQ(lines[at], original[at].substr(0, lines[at].size()));
          EXPECT_EQ(what, "cut " + std::to_string(at + 1) + " at " + std::to_string(lines[at].size()));
          break;
        case LineMutation::MissingCopybook:
          // The one COPY outside a comment line, its name as long as before.
          EXPECT_EQ(what, "missing copybook 5");
          EXPECT_EQ(lines[4], "           COPY ZZZZZ.");
          break;
      }
    }
}

// Without a COPY statement the missing copybook changes nothing, and
// MutateLines makes another kind of mutation instead; empty texts stay empty.
TEST(LineMutator, MissingCopybookWithoutCopyAndEmptyTexts) {
  const std::string text = Join({"       PROCEDURE DIVISION.", "      *    COPY KCOMMENT.", "           DISPLAY 'COPY'."});
  bool ended = false;
  std::vector<std::string> lines = SplitLines(text, &ended);
  LineMutationRandom random(1);
  EXPECT_EQ(ApplyLineMutation(lines, LineMutation::MissingCopybook, random), "");
  EXPECT_EQ(JoinLines(lines, ended), text);
  for (uint64_t seed = 0; seed < 50; seed++) {
    LineMutationRandom r(seed);
    std::string what;
    MutateLines(text, r, 1, &what);
    EXPECT_FALSE(what.empty()) << seed;
    EXPECT_EQ(what.find("missing"), std::string::npos) << what;
  }
  std::vector<std::string> none;
  EXPECT_EQ(ApplyLineMutation(none, LineMutation::Drop, random), "");
  LineMutationRandom r(3);
  EXPECT_EQ(MutateLines("", r, 3), "");
  // A last line without a line feed keeps going without one.
  const std::vector<std::string> open = SplitLines("A\nB", &ended);
  EXPECT_FALSE(ended);
  EXPECT_EQ(JoinLines(open, ended), "A\nB");
}

// The run seed fixes every program of a run: the numbers of a seed are the
// same on every machine (pinned here), and neighbouring indexes differ.
TEST(LineMutator, SeedsAreFixed) {
  LineMutationRandom r(48);
  EXPECT_EQ(r.Next(), 0x040A2076F607FF23ull);
  EXPECT_NE(LineMutationSeed(48, 0), LineMutationSeed(48, 1));
  EXPECT_EQ(LineMutationSeed(48, 7), LineMutationSeed(48, 7));
}

// A number of mutated programs of both NIST folders (the same from run to
// run), each converted in a process of its own, a few at a time, with the
// fixed line format and its folder's copybooks: every run ends with its
// summary line.
class KelvoMutations : public KelvoRunTest {};

TEST_F(KelvoMutations, MutatedNistProgramsEndWithTheirSummary) {
  if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
  const fs::path corpus = KELVO_CORPUS_DIR;
  const char* const folders[] = {"nist85", "nist85-more"};
  struct Source {
    fs::path path, copybooks;
  };
  std::vector<Source> sources;
  for (const char* f : folders) {
    if (!fs::exists(corpus / f / "programs")) GTEST_SKIP() << "no corpus at " << corpus / f;
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(corpus / f / "programs")) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    for (const fs::path& p : found) sources.push_back({p, corpus / f / "copybooks"});
  }
  // Every eleventh program of the two folders, so that each family has some.
  const size_t count = kSanitized ? 24 : 60;
  constexpr size_t kStride = 11, kJobs = 4;
  constexpr rlim_t kSeconds = 60;

  struct Job {
    std::string name, mutations;
    pid_t pid = 0;
  };
  std::vector<Job> jobs;
  for (size_t i = 0; i < count; i++) {
    const Source& s = sources[(i * kStride) % sources.size()];
    LineMutationRandom random(LineMutationSeed(48, i));
    Job job;
    job.name = std::to_string(i) + "-" + s.path.filename().string();
    const std::string text = MutateLines(ReadFile(s.path), random, 1 + static_cast<int>(random.Below(3)), &job.mutations);
    Write("in/" + job.name, text);
    fs::create_directories(dir_ / "log" / job.name);
    jobs.push_back(job);
  }

  auto start = [&](size_t i) {
    const Source& s = sources[(i * kStride) % sources.size()];
    const std::string log = (dir_ / "log" / jobs[i].name / "out").string();
    const std::vector<std::string> args = {"-line-format=fixed", "-copylib-dir=" + s.copybooks.string(),
                                           "-gen-main-dir=out/" + jobs[i].name, "in/" + jobs[i].name};
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      unsetenv("QMK_TOOL_OPTIONS");
      unsetenv("QMK_DEBUG");
      // A run that loops ends at the processor-time limit (SIGXCPU).
      struct rlimit cpu = {kSeconds, kSeconds};
      setrlimit(RLIMIT_CPU, &cpu);
      int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
      std::vector<char*> argv;
      const std::string bin = KelvoBin();
      argv.push_back(const_cast<char*>(bin.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(bin.c_str(), argv.data());
      _exit(127);
    }
    jobs[i].pid = pid;
  };

  size_t next = 0, running = 0;
  while (next < jobs.size() || running > 0) {
    while (running < kJobs && next < jobs.size()) {
      start(next++);
      running++;
    }
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    ASSERT_GT(pid, 0);
    running--;
    const auto job = std::find_if(jobs.begin(), jobs.end(), [pid](const Job& j) { return j.pid == pid; });
    ASSERT_NE(job, jobs.end());
    const std::string out = Read("log/" + job->name + "/out");
    const std::string what = job->name + " (" + job->mutations + ")";
    if (WIFSIGNALED(status)) {
      ADD_FAILURE() << what << ": "
                    << (WTERMSIG(status) == SIGXCPU ? "no end within the time limit" : "ended by a signal") << "\n"
                    << out;
      continue;
    }
    // A failed internal check prints its text and its assertion line and
    // ends with 3 before the summary (a file read with errors ends with 3
    // after it); a caught fault signal prints "Caught a bad signal".
    EXPECT_EQ(out.find("QmkCheck: Assertion"), std::string::npos) << what << ": an internal check\n" << out;
    EXPECT_EQ(out.find("Error in:"), std::string::npos) << what << "\n" << out;
    EXPECT_EQ(out.find("Caught a bad signal"), std::string::npos) << what << "\n" << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)Errors: [0-9]+, Warnings: [0-9]+\n*$")))
        << what << ": does not end with its summary line\n" << out;
  }
}

}  // namespace
}  // namespace kelvo_test
