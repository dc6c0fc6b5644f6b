// Line mutations (tools/line_mutator.h) and the kelvo command on mutated
// NIST programs: a program with a line dropped, doubled, swapped or cut, or
// a COPY of a missing copybook, is still a program the run converts or
// reports on; each run ends with its summary line, never with an internal
// check, a crash or a hang. tools/mutation_run.py makes the same runs on
// thousands of programs.
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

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

// The programs of both NIST folders, sorted, each with its folder's copybooks.
struct NistSource {
  fs::path path, copybooks;
};

std::vector<NistSource> NistSources() {
  const fs::path corpus = KELVO_CORPUS_DIR;
  std::vector<NistSource> sources;
  for (const char* f : {"nist85", "nist85-more"}) {
    if (!fs::exists(corpus / f / "programs")) return {};
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(corpus / f / "programs")) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    for (const fs::path& p : found) sources.push_back({p, corpus / f / "copybooks"});
  }
  return sources;
}

// One kelvo run of a mutant: its arguments and the file (under the run
// directory) that takes its standard output and error.
struct MutantRun {
  std::vector<std::string> args;
  std::string log;
};

// Each run in a process of its own in dir, a few at a time, under a
// processor-time limit (a run that loops ends with SIGXCPU); done is told
// the index and the wait status of each run as it ends.
void RunMutants(const fs::path& dir, const std::vector<MutantRun>& runs,
                const std::function<void(size_t, int)>& done) {
  constexpr size_t kJobs = 4;
  constexpr rlim_t kSeconds = 60;
  std::vector<pid_t> pids(runs.size(), 0);
  auto start = [&](size_t i) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      unsetenv("QMK_TOOL_OPTIONS");
      unsetenv("QMK_DEBUG");
      struct rlimit cpu = {kSeconds, kSeconds};
      setrlimit(RLIMIT_CPU, &cpu);
      int fd = open(runs[i].log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
      std::vector<char*> argv;
      const std::string bin = KelvoBin();
      argv.push_back(const_cast<char*>(bin.c_str()));
      for (const std::string& a : runs[i].args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(bin.c_str(), argv.data());
      _exit(127);
    }
    pids[i] = pid;
  };
  size_t next = 0, running = 0;
  while (next < runs.size() || running > 0) {
    while (running < kJobs && next < runs.size()) {
      start(next++);
      running++;
    }
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    ASSERT_GT(pid, 0);
    running--;
    const auto at = std::find(pids.begin(), pids.end(), pid);
    ASSERT_NE(at, pids.end());
    done(static_cast<size_t>(at - pids.begin()), status);
  }
}

// Runs of the kelvo command on mutated NIST programs (skipped without the
// command or the corpus).
class KelvoMutations : public KelvoRunTest {
protected:
  void SetUp() override {
    KelvoRunTest::SetUp();
    if (!HaveRealParser()) GTEST_SKIP() << "the kelvo command is not built";
    sources_ = NistSources();
    if (sources_.empty()) GTEST_SKIP() << "no corpus at " << KELVO_CORPUS_DIR;
  }
  std::vector<NistSource> sources_;
};

// A number of mutated programs of both NIST folders (the same from run to
// run), each converted in a process of its own, a few at a time, with the
// fixed line format and its folder's copybooks: every run ends with its
// summary line.
TEST_F(KelvoMutations, MutatedNistProgramsEndWithTheirSummary) {
  const std::vector<NistSource>& sources = sources_;
  // Every eleventh program of the two folders, so that each family has some.
  const size_t count = kSanitized ? 24 : 60;
  constexpr size_t kStride = 11;

  struct Job {
    std::string name, mutations;
  };
  std::vector<Job> jobs;
  std::vector<MutantRun> runs;
  for (size_t i = 0; i < count; i++) {
    const NistSource& s = sources[(i * kStride) % sources.size()];
    LineMutationRandom random(LineMutationSeed(48, i));
    Job job;
    job.name = std::to_string(i) + "-" + s.path.filename().string();
    const std::string text = MutateLines(ReadFile(s.path), random, 1 + static_cast<int>(random.Below(3)), &job.mutations);
    Write("in/" + job.name, text);
    fs::create_directories(dir_ / "log" / job.name);
    runs.push_back({{"-line-format=fixed", "-copylib-dir=" + s.copybooks.string(), "-gen-main-dir=out/" + job.name,
                     "in/" + job.name},
                    (dir_ / "log" / job.name / "out").string()});
    jobs.push_back(job);
  }

  RunMutants(dir_, runs, [&](size_t i, int status) {
    const Job* job = &jobs[i];
    const std::string out = Read("log/" + job->name + "/out");
    const std::string what = job->name + " (" + job->mutations + ")";
    if (WIFSIGNALED(status)) {
      ADD_FAILURE() << what << ": "
                    << (WTERMSIG(status) == SIGXCPU ? "no end within the time limit" : "ended by a signal") << "\n"
                    << out;
      return;
    }
    // A failed internal check prints its text and its assertion line and
    // ends with 3 before the summary (a file read with errors ends with 3
    // after it); a caught fault signal prints "Caught a bad signal".
    EXPECT_EQ(out.find("QmkCheck: Assertion"), std::string::npos) << what << ": an internal check\n" << out;
    EXPECT_EQ(out.find("Error in:"), std::string::npos) << what << "\n" << out;
    EXPECT_EQ(out.find("Caught a bad signal"), std::string::npos) << what << "\n" << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)Errors: [0-9]+, Warnings: [0-9]+\n*$")))
        << what << ": does not end with its summary line\n" << out;
  });
}

// A part of a literal continued over lines: it stands for any literal, as
// the print may write a continued literal on one line and a long one over
// several.
const std::string kLiteralPart = "\"...";

// The words of a line of fixed-format text in areas A and B (columns 8 to
// 72), upper case: a literal is one word (kLiteralPart when it is continued
// on the next line, or when it continues the line before), a run of the
// characters of COBOL words another, and any other character but a blank,
// comma or semicolon one of its own.
std::vector<std::string> AreaWords(const std::string& line) {
  std::vector<std::string> words;
  const std::string area = line.size() > 7 ? line.substr(7, 65) : "";
  bool continuation = line.size() > 6 && line[6] == '-';
  for (size_t i = 0; i < area.size();) {
    const char c = area[i];
    auto wordChar = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_'; };
    size_t j = i + 1;
    if (c == ' ' || c == ',' || c == ';') {
      i++;
      continue;
    }
    if (c == '"' || c == '\'') {
      j = area.find(c, i + 1);
      const bool continued = j == std::string::npos;
      j = continued ? area.size() : j + 1;
      words.push_back(continued || continuation ? kLiteralPart : area.substr(i, j - i));
      continuation = false;
    } else {
      if (wordChar(c))
        while (j < area.size() && wordChar(area[j])) j++;
      std::string word = area.substr(i, j - i);
      for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      words.push_back(word);
    }
    i = j;
  }
  return words;
}

// The words in the one spelling the print templates give them: figurative
// constants and PICTURE in the form the templates write, and relations
// written out in words as their symbols (IS GREATER THAN OR EQUAL TO as
// >=), so that text printed from the templates reads as the text it came
// from.
std::vector<std::string> Canonical(const std::vector<std::string>& words) {
  static const std::map<std::string, std::string> spellings = {
      {"SPACE", "SPACES"},        {"ZEROS", "ZERO"},         {"ZEROES", "ZERO"}, {"QUOTES", "QUOTE"},
      {"HIGH-VALUE", "HIGH-VALUES"}, {"LOW-VALUE", "LOW-VALUES"}, {"PICTURE", "PIC"}};
  std::vector<std::string> out;
  auto at = [&](size_t i, const char* w) { return i < words.size() && words[i] == w; };
  for (size_t i = 0; i < words.size(); i++) {
    const std::string& w = words[i];
    const bool relation = w == "GREATER" || w == "LESS" || w == "EQUAL";
    if (w == "IS" && (at(i + 1, "GREATER") || at(i + 1, "LESS") || at(i + 1, "EQUAL") ||
                      (at(i + 1, "NOT") && (at(i + 2, "GREATER") || at(i + 2, "LESS") || at(i + 2, "EQUAL")))))
      continue;
    if (!relation) {
      const auto s = spellings.find(w);
      out.push_back(s == spellings.end() ? w : s->second);
      continue;
    }
    if (w != "EQUAL") {
      out.push_back(w == "GREATER" ? ">" : "<");
      if (at(i + 1, "THAN")) i++;
      if (!(at(i + 1, "OR") && at(i + 2, "EQUAL"))) continue;
      i += 2;
    }
    out.push_back("=");
    if (at(i + 1, "TO")) i++;
  }
  return out;
}

// The words of an output, line after line; comment lines hold none. The
// parts of one continued literal are one word.
std::vector<std::string> OutputWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 6 && (line[6] == '*' || line[6] == '/')) continue;
    for (std::string& w : AreaWords(line))
      if (!(w == kLiteralPart && !words.empty() && words.back() == kLiteralPart)) words.push_back(std::move(w));
  }
  return Canonical(words);
}

// The names a run shortened (its -conv-info messages): old name to new ones.
std::multimap<std::string, std::string> Shortened(const std::string& log) {
  static const std::regex message("Shorten all occurences of name '([^']*)' to '([^']*)'");
  std::multimap<std::string, std::string> renames;
  for (std::sregex_iterator m(log.begin(), log.end(), message), e; m != e; ++m) renames.emplace((*m)[1], (*m)[2]);
  return renames;
}

// Where the words of each line stand one after the other in the words of an
// output, each line looked for behind the one found before it: the index of
// its first word, or npos for a line not found. A word matches itself or a
// name the run shortened it to.
std::vector<size_t> LinePlaces(const std::vector<std::vector<std::string>>& lines,
                               const std::vector<std::string>& words,
                               const std::multimap<std::string, std::string>& renames) {
  auto matches = [&](const std::string& source, const std::string& out) {
    if (source == out) return true;
    const auto literal = [](const std::string& w) { return w[0] == '"' || w[0] == '\''; };
    if (source == kLiteralPart || out == kLiteralPart) return literal(source) && literal(out);
    const auto [from, to] = renames.equal_range(source);
    return std::any_of(from, to, [&](const auto& r) { return r.second == out; });
  };
  std::vector<size_t> places;
  size_t from = 0;
  for (const std::vector<std::string>& line : lines) {
    size_t at = std::string::npos;
    for (size_t i = from; line.size() <= words.size() && i + line.size() <= words.size(); i++)
      if (std::equal(line.begin(), line.end(), words.begin() + static_cast<std::ptrdiff_t>(i), matches)) {
        at = i;
        break;
      }
    places.push_back(at);
    if (at != std::string::npos) from = at + line.size();
  }
  return places;
}

// Text the parse refuses is copied as written, and no conversion changes it
// or what holds it: over mutated NIST programs that read with errors, the
// words of every source line that holds an ERROR position come out in the
// same order in the default output as in the output of a run with every
// conversion off but the shortening of long names (which renames the words
// of refused text too).
TEST_F(KelvoMutations, ErrorLinesComeOutAsWithoutConversions) {
  const std::vector<NistSource>& sources = sources_;
  const size_t count = kSanitized ? 12 : 40;
  constexpr size_t kStride = 7;
  std::vector<std::string> reference = NoConversionOptions();
  reference.erase(std::remove(reference.begin(), reference.end(), "-no-cvtShortenLongNames"), reference.end());

  struct Mutant {
    std::string name, mutations, text;
  };
  std::vector<Mutant> mutants;
  std::vector<MutantRun> runs;  // the default run and the reference run of each mutant
  for (size_t i = 0; i < count; i++) {
    const NistSource& s = sources[(i * kStride) % sources.size()];
    LineMutationRandom random(LineMutationSeed(57, i));
    Mutant m;
    m.name = std::to_string(i) + "-" + s.path.filename().string();
    m.text = MutateLines(ReadFile(s.path), random, 1 + static_cast<int>(random.Below(2)), &m.mutations);
    Write("in/" + m.name, m.text);
    for (const char* kind : {"default", "reference"}) {
      std::vector<std::string> args = {"-line-format=fixed", "-conv-info", "-copylib-dir=" + s.copybooks.string(),
                                       "-gen-main-dir=" + std::string(kind) + "/" + m.name};
      if (kind == std::string("reference")) args.insert(args.end(), reference.begin(), reference.end());
      args.push_back("in/" + m.name);
      fs::create_directories(dir_ / kind / m.name);
      runs.push_back({args, (dir_ / kind / m.name / "log").string()});
    }
    mutants.push_back(m);
  }
  RunMutants(dir_, runs, [](size_t, int status) { EXPECT_TRUE(WIFEXITED(status)) << status; });

  size_t withOutput = 0, compared = 0;
  for (const Mutant& m : mutants) {
    const std::string log = Read("reference/" + m.name + "/log");
    const std::string file = std::regex_replace(m.name, std::regex("\\."), "\\.");
    // (The lines of a message that begin "-- " name the places it refers to,
    // such as the definitions an ambiguous name may stand for: no error of
    // their own.)
    const std::regex error("(^|\n)in/" + file + ":([0-9]+):[0-9]+: ERROR: (?!-- )");
    std::set<int> errorLines;
    for (std::sregex_iterator e(log.begin(), log.end(), error), end; e != end; ++e)
      errorLines.insert(std::stoi((*e)[2]));
    if (errorLines.empty()) continue;
    bool ended = false;
    const std::vector<std::string> source = SplitLines(m.text, &ended);
    std::vector<int> numbers;
    std::vector<std::vector<std::string>> lines;
    for (int n : errorLines) {
      if (n < 1 || n > static_cast<int>(source.size())) continue;
      const std::string& line = source[n - 1];
      if (line.size() > 6 && (line[6] == '*' || line[6] == '/')) continue;
      std::vector<std::string> words = Canonical(AreaWords(line));
      if (words.empty()) continue;
      numbers.push_back(n);
      lines.push_back(std::move(words));
    }
    // A file the run skipped (read with too many errors) has no output.
    const std::string out = "/in/" + m.name;
    if (!Exists("reference/" + m.name + out)) continue;
    withOutput++;
    ASSERT_TRUE(Exists("default/" + m.name + out)) << m.name << ": the default run wrote no output";
    const std::vector<size_t> inReference =
        LinePlaces(lines, OutputWords(Read("reference/" + m.name + out)), Shortened(log));
    const std::vector<size_t> inDefault = LinePlaces(lines, OutputWords(Read("default/" + m.name + out)),
                                                     Shortened(Read("default/" + m.name + "/log")));
    for (size_t i = 0; i < lines.size(); i++) {
      compared++;
      const char* fault = inReference[i] == std::string::npos ? "its words are not in the output without conversions"
                          : inDefault[i] == std::string::npos ? "its words do not come out in the default output"
                                                              : nullptr;
      if (fault) ADD_FAILURE() << m.name << " (" << m.mutations << ") line " << numbers[i] << ": " << fault;
    }
  }
  // Most mutants read with errors; the test means nothing without them.
  EXPECT_GE(withOutput, count / 4);
  EXPECT_GE(compared, withOutput);
}

}  // namespace
}  // namespace kelvo_test
