// The input-file stack and the copybook search: the exact order of the paths
// tried (seen in the QMK_DEBUG traces of the file opening), the limits and
// the main file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "qmk/oper_catalogue.h"
#include "qmk/parser/lexer.h"
#include "tests/support/child.h"

namespace {

void PrintMessage(int kind, const QmkTxtPosn* posn, const VString* text) {
  std::cout << "MSG " << kind << ' ' << (posn ? posn->line : 0) << ": " << *text << '\n';
}

// A scratch directory with an empty main file, removed at the end.
class CopySearch : public ::testing::Test {
protected:
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo-copy-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    mkdir((dir + "/lib").c_str(), 0777);
    mkdir((dir + "/sub").c_str(), 0777);
    Touch("main.cbl");
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0); }
  void Touch(const std::string& name) { std::ofstream(dir + "/" + name) << "       COPY X.\n"; }

  // Runs body in a child in the scratch directory with QMK_DEBUG set and a
  // lexer whose main file is open; returns what it printed.
  std::string Run(std::vector<const char*> dirs, std::vector<const char*> suffixes, int caseRetry,
                  const std::function<void(QmkLexer&)>& body) {
    ChildResult r = RunInChild([&] {
      if (chdir(dir.c_str()) != 0) _exit(99);
      setenv("QMK_DEBUG", "1", 1);
      QmkLexer lexer(PrintMessage, nullptr, nullptr, nullptr, nullptr);
      lexer.copyDirs->Reset(12);
      for (const char* d : dirs) lexer.copyDirs->items[lexer.copyDirs->count++] = d;
      lexer.copySuffixes->Reset(10);
      for (const char* s : suffixes) lexer.copySuffixes->items[lexer.copySuffixes->count++] = s;
      lexer.copyNameCase = caseRetry;
      lexer.Reset();
      if (lexer.SetInput("main.cbl") != 0) _exit(98);
      body(lexer);
    });
    return r.out;
  }
};

std::string Tried(std::initializer_list<const char*> paths) {
  std::string s = "@@QmkOpenInFile: file='main.cbl', bin=1, ret=0\n";
  for (const char* p : paths) s += std::string("@@QmkOpenInFile: file='") + p + "', bin=1, ret=11\n";
  return s;
}

const char* const kNotFound = "MSG 969 0: Cannot find/open file '%s' in directories on Copylib path\n";
// The warning and the line behind it, which says where the copybook was
// looked for (kQmkMessageFollowLine).
std::string NotFound(const char* name, const std::string& searched) {
  return VFormat(kNotFound, name).c_str() + std::string("MSG ") + std::to_string(kQmkMessageFollowLine) + " 0: '" +
         name + "' was looked for " + searched + "\n";
}

TEST_F(CopySearch, OrderOfPaths) {
  auto push = [](const char* name) {
    return [name](QmkLexer& lx) {
      const int r = lx.PushInput(name, STMT_INLINED_COPY_END);
      std::cout << "result " << r << '\n';
    };
  };
  // Directories in order, within each the suffixes, then no suffix; each path
  // retried in lower case right after it fails. The line behind the warning
  // names what was searched.
  EXPECT_EQ(Run({".", "lib"}, {".cpy"}, 1, push("ABC")),
            Tried({"./ABC.cpy", "./abc.cpy", "./ABC", "./abc", "lib/ABC.cpy", "lib/abc.cpy", "lib/ABC", "lib/abc"}) +
                NotFound("ABC", "in the directories '.', 'lib' (-copylib-dir) with the suffix '.cpy' (-copylib-sfx) "
                                "and with none, each also tried in lower case") +
                "result 0\n");
  EXPECT_EQ(Run({"."}, {".cpy"}, 2, push("ABC")),
            Tried({"./ABC.cpy", "./ABC.CPY", "./ABC", "./ABC"}) +
                NotFound("ABC", "in the directory '.' (-copylib-dir) with the suffix '.cpy' (-copylib-sfx) and with "
                                "none, each also tried in upper case") +
                "result 0\n");
  EXPECT_EQ(Run({"."}, {".cpy", ".cbl"}, 0, push("ABC")),
            Tried({"./ABC.cpy", "./ABC.cbl", "./ABC"}) +
                NotFound("ABC", "in the directory '.' (-copylib-dir) with the suffixes '.cpy', '.cbl' (-copylib-sfx) "
                                "and with none") +
                "result 0\n");
  // A name with a dot gets no suffix: the same path once per suffix.
  EXPECT_EQ(Run({"."}, {".cbl", ".cpy"}, 1, push("ABC.TXT")),
            Tried({"./ABC.TXT", "./abc.txt", "./ABC.TXT", "./abc.txt", "./ABC.TXT", "./abc.txt"}) +
                NotFound("ABC.TXT", "in the directory '.' (-copylib-dir) as named (a name with a dot gets no suffix), "
                                    "each also tried in lower case") +
                "result 0\n");
  // A suffix without its dot, a directory with a trailing slash, an empty directory.
  EXPECT_EQ(Run({"lib/", ""}, {"cpy"}, 0, push("ABC")),
            Tried({"lib/ABC.cpy", "lib/ABC", "ABC.cpy", "ABC"}) +
                NotFound("ABC", "in the directories 'lib/', '' (-copylib-dir) with the suffix 'cpy' (-copylib-sfx) "
                                "and with none") +
                "result 0\n");
  // A name with a directory part is opened as given, once.
  EXPECT_EQ(Run({".", "lib"}, {".cpy"}, 1, push("sub/ABC")),
            Tried({"sub/ABC"}) +
                NotFound("sub/ABC", "under that path alone, from the working directory: a name with a directory part "
                                    "is not looked for in the -copylib-dir directories") +
                "result 0\n");
  // No directories: nothing is tried.
  EXPECT_EQ(Run({}, {".cpy"}, 1, push("ABC")),
            Tried({}) + NotFound("ABC", "in no directory: -copylib-dir names none") + "result 0\n");
}

TEST_F(CopySearch, FoundFilesAndTheirNames) {
  Touch("lib/abc");
  const std::string out = Run({".", "lib"}, {".cpy"}, 1, [](QmkLexer& lx) {
    VString found;
    const int r = lx.PushInput("ABC", STMT_INLINED_COPY_END, &found);
    std::cout << "result " << r << ' ' << found << ' ' << lx.InputLevel() << '\n';
    const int before = QmkSrcFileTable.count;
    const int index = lx.CurrentInput()->posn.file;
    VString name;
    const int popped = lx.PopInput(0, &name);
    std::cout << "pop " << popped << ' ' << name << '\n';
    lx.PushInput("ABC", STMT_INLINED_INCLUDE_END);
    std::cout << "again " << (lx.CurrentInput()->posn.file == index) << ' ' << (QmkSrcFileTable.count == before) << ' '
              << QmkSrcFileTable.At(index).count << '\n';
    std::cout << "pop " << lx.PopInput(0, &name) << '\n';
  });
  EXPECT_NE(out.find("@@QmkOpenInFile: file='lib/abc', bin=1, ret=0\nresult 1 lib/abc 2\npop 446 lib/abc\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("again 1 1 2\npop 946\n"), std::string::npos) << out;
}

TEST_F(CopySearch, NestingLimitAndSwitchedOff) {
  for (int i = 1; i <= 20; i++) Touch("c" + std::to_string(i) + ".cpy");
  const std::string out = Run({"."}, {".cpy"}, 1, [](QmkLexer& lx) {
    int opened = 0;
    while (lx.PushInput(("c" + std::to_string(opened + 1)).c_str(), STMT_INLINED_COPY_END)) opened++;
    std::cout << "opened " << opened << " level " << lx.InputLevel() << '\n';
    while (lx.InputLevel() > 1) lx.PopInput(0);
    std::cout << "pop at main " << lx.PopInput(0) << " level " << lx.InputLevel() << '\n';
    lx.inlineCopy = 0;
    const int off = lx.PushInput("c1", STMT_INLINED_COPY_END);
    std::cout << "off " << off << '\n';
    std::cout << "close " << lx.PopInput(1) << " level " << lx.InputLevel() << '\n';
    std::cout << "nothing " << lx.PopInput(1) << '\n';
  });
  EXPECT_NE(out.find("MSG 971 0: COPY/-INC statements are nested too deep\nopened 19 level 20\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("pop at main 1 level 1\noff 0\nclose 1 level 0\nnothing 1\n"), std::string::npos) << out;
}

// A copybook that is being read already is not opened again, whichever way
// it is named (the main file too), also under another name of the same file
// (a symbolic link); the message names the files of the cycle as they were
// opened. A copybook open before and closed again is no cycle.
TEST_F(CopySearch, CopyCycleIsRefused) {
  Touch("a.cpy");
  Touch("b.cpy");
  Touch("lib/c.cpy");
  ASSERT_EQ(symlink("a.cpy", (dir + "/l.cpy").c_str()), 0);
  ASSERT_EQ(symlink("../main.cbl", (dir + "/lib/m.cpy").c_str()), 0);
  const std::string out = Run({".", "lib"}, {".cpy"}, 0, [](QmkLexer& lx) {
    auto push = [&lx](const char* name) {
      const int r = lx.PushInput(name, STMT_INLINED_COPY_END);
      std::cout << name << ' ' << r << " level " << lx.InputLevel() << '\n';
    };
    push("a");
    push("b");
    push("a");
    push("./b.cpy");
    push("lib/../main.cbl");
    push("c");
    lx.PopInput(0);
    lx.PopInput(0);
    push("b");
    push("l");
    push("m");
  });
  EXPECT_NE(out.find("MSG 970 0: COPY cycle: copybook './a.cpy' is being read already (./a.cpy -> ./b.cpy -> "
                     "./a.cpy); it is not copied again\na 0 level 3\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("MSG 970 0: COPY cycle: copybook './b.cpy' is being read already (./b.cpy -> ./b.cpy); it is "
                     "not copied again\n./b.cpy 0 level 3\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("is being read already (main.cbl -> ./a.cpy -> ./b.cpy -> lib/../main.cbl); it is not copied "
                     "again\nlib/../main.cbl 0 level 3\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("c 1 level 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("b 1 level 3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("MSG 970 0: COPY cycle: copybook './l.cpy', the file of './a.cpy', is being read already "
                     "(./a.cpy -> ./b.cpy -> ./l.cpy); it is not copied again\nl 0 level 3\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("MSG 970 0: COPY cycle: copybook 'lib/m.cpy', the file of 'main.cbl', is being read already "
                     "(main.cbl -> ./a.cpy -> ./b.cpy -> lib/m.cpy); it is not copied again\nm 0 level 3\n"),
            std::string::npos)
      << out;
}

TEST_F(CopySearch, MainFile) {
  const std::string out = Run({"."}, {".cpy"}, 1, [](QmkLexer& lx) {
    const int again = lx.SetInput("main.cbl");
    std::cout << "again " << again << '\n';
    lx.CloseInput();
    const int missing = lx.SetInput("nope.cbl");
    std::cout << "missing " << missing << ' ' << lx.InputLevel() << '\n';
    // A directory, name and suffix too long for a path stop the search.
    std::string longName(1600, 'A');
    lx.SetInput("main.cbl");
    const int tooLong = lx.PushInput(longName.c_str(), STMT_INLINED_COPY_END);
    std::cout << "long " << tooLong << '\n';
  });
  EXPECT_NE(out.find("MSG 971 0: QmkLexer::SetInput: input_level!=0\nagain 11\n"), std::string::npos) << out;
  EXPECT_NE(out.find("MSG 970 0: Cannot open main file 'nope.cbl' for input: No such file or directory\nmissing 11 0\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("MSG 970 0: COPYLIB file name too long: dir='.', name='AAAA"), std::string::npos) << out;
  EXPECT_NE(out.find("long 0\n"), std::string::npos) << out;
}

}  // namespace
