#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "qmk/process.h"
#include "tests/support/child.h"

namespace {

std::string S(const VString& v) { return std::string(v.c_str(), v.length); }

bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A fresh scratch directory per test, made the current directory.
class ScratchDir : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_proc_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    oldCwd = buf;
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void Touch(const std::string& p) { std::ofstream(p) << "x"; }
  std::string dir, oldCwd;
};

TEST_F(ScratchDir, MkDirMakesParentsOnly) {
  EXPECT_EQ(QmkMkDir("out/a/b/prog.fsc"), 0);
  EXPECT_TRUE(IsDir("out/a/b"));
  EXPECT_FALSE(IsDir("out/a/b/prog.fsc"));
  EXPECT_EQ(QmkMkDir("out/a/b/prog.fsc"), 0);  // existing directories are no error
  EXPECT_EQ(QmkMkDir("./gen/x.cob"), 0);
  EXPECT_TRUE(IsDir("gen"));
  EXPECT_EQ(QmkMkDir("w\\v\\"), 0);  // backslashes count as separators, a trailing one makes the last
  EXPECT_TRUE(IsDir("w/v"));
  EXPECT_EQ(QmkMkDir(""), 0);
  Touch("file");
  Touch("gen/file");
  // A file where a directory is to be: that file is the directory that
  // cannot be made, also behind a "." component.
  const struct {
    const char* path;
    const char* failed;
  } files[] = {{"file/sub/x", "file"}, {"file/./x", "file"}, {"./gen/file/sub/x", "./gen/file"}};
  for (const auto& c : files) {
    int err = 0;
    std::string failed;
    EXPECT_EQ(QmkMkDir(c.path, &err, &failed), 1) << c.path;
    EXPECT_EQ(err, ENOTDIR) << c.path;
    EXPECT_EQ(failed, c.failed) << c.path;
  }
}

// A directory refused for want of permission is reported with that reason;
// one that is there already, in a directory the user may not write, is no
// error. Run as root, which permissions do not bind, the calls are made as
// the user nobody.
TEST_F(ScratchDir, MkDirGivesTheReasonOfARefusal) {
  ASSERT_EQ(QmkMkDir("ro/there/"), 0);
  ASSERT_EQ(chmod("ro", 0555), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const ChildResult r = RunInChild([] {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    int err = 0;
    std::string failed;
    if (QmkMkDir("ro/there/x.fsc", &err) != 0) _exit(3);
    if (QmkMkDir("ro/sub/deeper/x.fsc", &err, &failed) != 1) _exit(4);
    std::cout << failed << ": " << std::strerror(err);
  });
  chmod("ro", 0755);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "ro/sub: Permission denied");
}

TEST_F(ScratchDir, OpenFiles) {
  ASSERT_EQ(QmkMkDir("gen/"), 0);
  std::ofstream out;
  EXPECT_EQ(QmkOpenOutFile(out, VString("gen/../out.fsc"), 0, 0), 0);
  out << "hello\n";
  out.close();
  std::ifstream in;
  EXPECT_EQ(QmkOpenInFile(in, "out.fsc", 1, 0), 0);
  VString reason;
  EXPECT_EQ(QmkOpenInFile(in, "missing.cbl", 1, 0, &reason), 11);
  EXPECT_EQ(S(reason), "No such file or directory");
  EXPECT_EQ(QmkOpenInFile(in, "gen", 1, 0, &reason), 11);  // a directory is not a readable file
  EXPECT_EQ(S(reason), "it is not a regular file");
  EXPECT_EQ(QmkOpenOutFile(out, VString("nodir/x/y.fsc"), 0, 0), 10);
  EXPECT_EQ(QmkOpenOutFile(out, VString("out.fsc"), 0, 1), 0);  // append
  out << "more\n";
  out.close();
  std::ifstream check("out.fsc");
  std::stringstream ss;
  ss << check.rdbuf();
  EXPECT_EQ(ss.str(), "hello\nmore\n");
}

TEST_F(ScratchDir, TracesWithQmkDebug) {
  ChildResult r = RunInChild([] {
    setenv("QMK_DEBUG", "", 1);
    std::ifstream in;
    QmkOpenInFile(in, "none.cbl", 1, 1);
    std::ofstream out;
    QmkOpenOutFile(out, VString("d/../o.fsc"), 0, 0);
    QmkMkDir("t/u");
  });
  EXPECT_EQ(r.out,
            "@@QmkOpenInFile: file='none.cbl', bin=1, ret=11\n"
            "@@QmkOpenOutFile: file='d/../o.fsc' norm='o.fsc', bin=0, ret=0\n"
            "@@QmkMkDir: dir='t', ret=0\n");
}

TEST_F(ScratchDir, FileLookupAndWildcards) {
  Touch("a1.cbl");
  Touch("a2.cbl");
  Touch("b.cob");
  ASSERT_EQ(QmkMkDir("sub/"), 0);
  Touch("sub/Prog.CBL");
  Touch(".a3.cbl");  // hidden: only a pattern with a leading dot matches it
  EXPECT_TRUE(QmkFileExists(VString("a1.cbl")));
  EXPECT_FALSE(QmkFileExists(VString("sub")));
  EXPECT_TRUE(QmkFileExists(VString("a?.cbl")));
  EXPECT_TRUE(QmkFileExists(VString("sub/*.CBL")));
  EXPECT_FALSE(QmkFileExists(VString("*.xyz")));
  VStringList names;
  EXPECT_EQ(QmkExpandFileWildcards(VString("a*.cbl"), names), 2);
  EXPECT_EQ(QmkExpandFileWildcards(VString("sub/P*"), names), 1);
  EXPECT_EQ(QmkExpandFileWildcards(VString("none*.cbl"), names), 1);  // kept as given
  EXPECT_EQ(QmkExpandFileWildcards(VString("plain.cbl"), names), 1);
  EXPECT_EQ(QmkExpandFileWildcards(VString("*3.cbl"), names), 1);  // kept as given
  EXPECT_EQ(QmkExpandFileWildcards(VString(".a*"), names), 1);
  EXPECT_FALSE(QmkFileExists(VString("?a3.cbl")));
  EXPECT_TRUE(QmkFileExists(VString(".?3.cbl")));
  std::string all;
  for (auto* c = names.head; c; c = c->next) all += S(c->value) + " ";
  EXPECT_EQ(all, "a1.cbl a2.cbl sub/Prog.CBL none*.cbl plain.cbl *3.cbl .a3.cbl ");
  VString spelled("sub/prog.cbl");
  QmkGetDiskFileName(spelled, 4);
  EXPECT_EQ(S(spelled), "sub/Prog.CBL");
  VString absent("sub/zzz.cbl");
  QmkGetDiskFileName(absent, 4);
  EXPECT_EQ(S(absent), "sub/zzz.cbl");
}

// A directory whose entries take several reads: every name is found, with
// its disk spelling, wherever it lies in the directory's order.
TEST_F(ScratchDir, DiskSpellingInALargeDirectory) {
  ASSERT_EQ(QmkMkDir("big/"), 0);
  for (int i = 0; i < 1500; i++) Touch("big/Program-With-A-Long-Name-" + std::to_string(i) + ".CBL");
  for (int i = 0; i < 1500; i += 37) {
    const std::string name = "program-with-a-long-name-" + std::to_string(i) + ".cbl";
    VString spelled(("big/" + name).c_str());
    QmkGetDiskFileName(spelled, 4);
    EXPECT_EQ(S(spelled), "big/Program-With-A-Long-Name-" + std::to_string(i) + ".CBL");
  }
}

// A directory is read once and its names kept for the run; a name that was
// not there when it was read is looked for again once the directory changed.
TEST_F(ScratchDir, DiskSpellingOfFilesMadeLater) {
  ASSERT_EQ(QmkMkDir("lib/"), 0);
  Touch("lib/Abc.cpy");
  VString spelled("lib/abc.cpy");
  QmkGetDiskFileName(spelled, 4);
  EXPECT_EQ(S(spelled), "lib/Abc.cpy");
  // The directory's time stamp must differ from that of the first read.
  usleep(50000);
  Touch("lib/abc.cpy");
  Touch("lib/NEW.cpy");
  for (const char* name : {"lib/abc.cpy", "lib/Abc.cpy", "lib/new.cpy", "lib/none.cpy"}) {
    VString path(name);
    QmkGetDiskFileName(path, 4);
    EXPECT_EQ(S(path), std::string(name) == "lib/new.cpy" ? "lib/NEW.cpy" : name);
  }
  // The same directory name in another place is another directory.
  ASSERT_EQ(QmkMkDir("x/lib/"), 0);
  ASSERT_EQ(chdir("x"), 0);
  Touch("lib/Xyz.cpy");
  VString elsewhere("lib/xyz.cpy");
  QmkGetDiskFileName(elsewhere, 4);
  EXPECT_EQ(S(elsewhere), "lib/Xyz.cpy");
  ASSERT_EQ(chdir(".."), 0);
}

TEST(Process, ByteOrderMark) {
  struct {
    std::string text;
    size_t length;
  } cases[] = {{"", 0}, {"\xEF\xBB", 0}, {"\xEF\xBB\xBF", 3}, {"\xEF\xBB\xBFX", 3}, {"X\xEF\xBB\xBF", 0},
               {"\xEF\xBB\xBE", 0}};
  for (auto& c : cases) EXPECT_EQ(QmkByteOrderMarkLength(c.text), c.length) << c.text;
}

TEST(Process, WildcardMatcher) {
  struct {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {{"*", "", true},       {"*.cbl", "x.cbl", true}, {"*.cbl", "x.cob", false}, {"a?c", "abc", true},
               {"a?c", "ac", false},  {"a*b*c", "aXbYbc", true}, {"abc", "abcd", false},  {"[ab]", "[ab]", true}};
  for (auto& c : cases) EXPECT_EQ(QmkWildcardMatch(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

TEST(Process, AbsolutePaths) {
  EXPECT_TRUE(QmkIsAbsolutePath("C:x"));
  EXPECT_TRUE(QmkIsAbsolutePath("/a"));
  EXPECT_TRUE(QmkIsAbsolutePath("\\a"));
  EXPECT_FALSE(QmkIsAbsolutePath("a/b"));
  EXPECT_FALSE(QmkIsAbsolutePath(nullptr));
  EXPECT_FALSE(QmkIsAbsolutePath(""));
}

class NamedContext : public QmkDebugContext {
public:
  explicit NamedContext(const char* n) : name(n) {}
  const char* Description() const override { return name; }
  const char* name;
};

TEST(Process, DebugContextStack) {
  ChildResult empty = RunInChild([] { QmkDumpDebugContextStack(); });
  EXPECT_EQ(empty.out, "Debug context stack dump: \n\n\n");
  ChildResult two = RunInChild([] {
    QmkPushDebugContext(new NamedContext("outer"));
    QmkPushDebugContext(new NamedContext("inner"));
    QmkDumpDebugContextStack();
    QmkPopDebugContext();
    QmkDumpDebugContextStack();
  });
  EXPECT_EQ(two.out,
            "Debug context stack dump: \n  outer\n  inner\n\n\n"
            "Debug context stack dump: \n  outer\n\n\n");
  EXPECT_EQ(QmkPopDebugContext(), 1);  // empty stack
}

TEST(Process, ExitRunsHookAndFlushes) {
  ChildResult r = RunInChild([] {
    QmkExitHook = [](int code) { std::cout << "hook " << code << "\n"; };
    std::cout << "partial line without newline";
    QmkExit(7);
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.out, "partial line without newlinehook 7\n");
}

TEST(Process, SignalsEndWithTheirCodes) {
  ChildResult intr = RunInChild([] {
    QmkSetSignalHandlers();
    std::cout << "before\n";
    raise(SIGINT);
  });
  EXPECT_TRUE(intr.exited);
  EXPECT_EQ(intr.exitCode, 32);
  EXPECT_EQ(intr.out, "before\n\n\n--- Interrupted. Stopping. ---\n\n");

  ChildResult segv = RunInChild([] {
    QmkSetSignalHandlers();
    QmkPushDebugContext(new NamedContext("Applying X"));
    raise(SIGSEGV);
  });
  EXPECT_TRUE(segv.exited);
  EXPECT_EQ(segv.exitCode, 30);
  EXPECT_EQ(segv.out, "\n\n*** Caught a bad signal 11. ***\n\nDebug context stack dump: \n  Applying X\n\n\n");
  EXPECT_EQ(segv.err, "\n\n*** Caught a bad signal 11. ***\n\n");

  char tmpl[] = "/tmp/kelvo_sig_XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string path = tmpl;
  ChildResult fpe = RunInChild([&] {
    QmkSetSignalHandlers();
    QmkSetSignalCleanupFile(path.c_str());
    raise(SIGFPE);
  });
  EXPECT_EQ(fpe.exitCode, 30);
  EXPECT_NE(access(path.c_str(), F_OK), 0);  // the unfinished output was removed
}

// Recursion that takes about `bytes` of stack: each frame is read again
// after the call below it, so that none can be dropped.
int Deep(size_t bytes) {
  volatile char frame[4096];
  frame[bytes % sizeof frame] = 1;
  if (bytes <= sizeof frame) return frame[bytes % sizeof frame];
  const int below = Deep(bytes - sizeof frame);
  return below + frame[bytes % sizeof frame];
}

bool OnMainThread() { return gettid() == getpid(); }

// The work runs on a thread of the stack asked for, whatever the process's
// own (8 MB here), and its result comes back; where no such thread can be
// made it runs on the caller's.
TEST(Process, RunOnStackGivesTheStackAskedFor) {
  bool mainThread = true;
  EXPECT_EQ(QmkRunOnStack(size_t{64} << 20,
                          [&] {
                            mainThread = OnMainThread();
                            return Deep(size_t{24} << 20) > 0 ? 7 : 0;
                          }),
            7);
  EXPECT_FALSE(mainThread);
  EXPECT_EQ(QmkRunOnStack(size_t{1} << 60, [&] { return OnMainThread() ? 3 : 4; }), 3);
}

// A fault on that thread (a stack overflow) is reported from the handler's
// own stack with exit code 30, the unfinished output removed; SIGINT sent to
// the process reaches the thread's handler too.
TEST(Process, FaultsAndInterruptsOnTheRunsThreadEndWithTheirCodes) {
  char tmpl[] = "/tmp/kelvo_sig_XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string path = tmpl;
  ChildResult overflow = RunInChild([&] {
    QmkRunOnStack(size_t{1} << 20, [&] {
      QmkSetSignalHandlers();
      QmkSetSignalCleanupFile(path.c_str());
      return Deep(size_t{1} << 30);
    });
  });
  EXPECT_TRUE(overflow.exited);
  EXPECT_EQ(overflow.exitCode, 30);
  EXPECT_EQ(overflow.err, "\n\n*** Caught a bad signal 11. ***\n\n");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  ChildResult intr = RunInChild([] {
    QmkRunOnStack(size_t{1} << 20, [] {
      QmkSetSignalHandlers();
      kill(getpid(), SIGINT);
      for (;;) pause();
      return 0;
    });
  });
  EXPECT_TRUE(intr.exited);
  EXPECT_EQ(intr.exitCode, 32);
  EXPECT_EQ(intr.out, "\n\n--- Interrupted. Stopping. ---\n\n");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

class TempOutFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_temp_out_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  int Entries() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) n++;
    return n;
  }
  std::string Read(const fs::path& p) const {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
};

TEST_F(TempOutFileTest, TheFinalNameAppearsOnlyWhenCommitted) {
  const fs::path target = dir_ / "OUT.fsc";
  std::ofstream(target) << "old text";
  VString error;
  {
    QmkTempOutFile out;
    ASSERT_EQ(out.Open((dir_ / "sub" / ".." / "OUT.fsc").string().c_str(), 0, error), 0);
    EXPECT_EQ(out.FinalName(), VString(target.string().c_str()));
    out.stream << "new text";
    EXPECT_EQ(Read(target), "old text");
    EXPECT_EQ(Entries(), 2);
    ASSERT_EQ(out.Commit(error), 0);
    EXPECT_FALSE(out.IsOpen());
  }
  EXPECT_EQ(Read(target), "new text");
  EXPECT_EQ(Entries(), 1);
  // Discarded, or dropped without a commit: the old file stays.
  {
    QmkTempOutFile out;
    ASSERT_EQ(out.Open(target.string().c_str(), 0, error), 0);
    out.stream << "lost";
  }
  EXPECT_EQ(Read(target), "new text");
  EXPECT_EQ(Entries(), 1);
  // A final name that is a directory is refused as an open refuses it.
  fs::create_directories(dir_ / "adir" / "inside");
  QmkTempOutFile out;
  EXPECT_EQ(out.Open((dir_ / "adir").string().c_str(), 0, error), 10);
  EXPECT_EQ(error, VString("Is a directory"));
  EXPECT_EQ(Entries(), 2);
  // One that becomes a directory while the file is written: the rename
  // fails and nothing is left.
  ASSERT_EQ(out.Open((dir_ / "late").string().c_str(), 0, error), 0);
  fs::create_directories(dir_ / "late" / "inside");
  EXPECT_EQ(out.Commit(error), 10);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(Entries(), 3);
  // A directory that does not exist.
  EXPECT_EQ(out.Open((dir_ / "none" / "X").string().c_str(), 0, error), 10);
  EXPECT_EQ(error, VString("No such file or directory"));
}

// A termination signal at any moment of making and dropping temporary files,
// for a new output and for one that replaces a file, leaves none behind:
// each is registered for removal before it is made.
TEST_F(TempOutFileTest, TerminationAtAnyMomentLeavesNoTemporaryFile) {
  for (const bool replacing : {false, true}) {
    const fs::path target = dir_ / (replacing ? "OLD.fsc" : "NEW.fsc");
    if (replacing) std::ofstream(target) << "old text";
    int left = 0;
    for (int trial = 0; trial < 150; trial++) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        QmkSetSignalHandlers();
        VString error;
        for (;;) {
          QmkTempOutFile out;
          out.Open(target.string().c_str(), 0, error);
        }
      }
      usleep(static_cast<useconds_t>(300 + trial * 397 % 1700));
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
      for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string()[0] == '.') {
          left++;
          fs::remove(e.path());
        }
    }
    EXPECT_EQ(left, 0) << (replacing ? "replacing a file" : "a new file");
  }
}

TEST_F(TempOutFileTest, SignalsRemoveTheOpenTemporaryFiles) {
  const fs::path done = dir_ / "DONE.fsc";
  ChildResult r = RunInChild([&] {
    QmkSetSignalHandlers();
    VString error;
    QmkTempOutFile first, second, third;
    first.Open((dir_ / "DONE.fsc").string().c_str(), 0, error);
    first.stream << "complete";
    first.Commit(error);
    second.Open((dir_ / "MAIN.fsc").string().c_str(), 0, error);
    third.Open((dir_ / "BOOK.cpy").string().c_str(), 0, error);
    second.stream << "partial" << std::flush;
    third.stream << "partial" << std::flush;
    raise(SIGINT);
  });
  EXPECT_EQ(r.exitCode, 32);
  EXPECT_EQ(Read(done), "complete");
  EXPECT_EQ(Entries(), 1);
  // Places are handed out for non-empty names only.
  int handle = QmkAddSignalCleanupFile("/tmp/some-file");
  EXPECT_GT(handle, 0);
  QmkRemoveSignalCleanupFile(handle);
  EXPECT_EQ(QmkAddSignalCleanupFile(""), -1);
}

}  // namespace
