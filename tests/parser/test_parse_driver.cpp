// QmkParser::Parse over real files: result levels and message filtering,
// progress calls, the end-of-file tokens, origin marks, refusals, statistics,
// and files parsed one after the other sharing nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/process.h"
#include "tests/parser/grammar_cases.h"
#include "tests/parser/parsedump.h"

namespace {

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const std::string kClean = Proc("P1.\n    STOP RUN.\n");
const std::string kWarning = "IDENTIFICATION DIVISION.\nPROGRAM-ID. P.\nPROCEDURE DIVISION.\n    STOP RUN.\n";

std::vector<std::string> gProgress;
void RecordProgress(const QmkTxtPosn* posn, const VString* text) {
  gProgress.push_back(std::string(posn ? "@" : "") + text->c_str());
}

// A parser with kelvo's dialect, the options given applied.
struct FileRun : QmkParseRun {
  explicit FileRun(const std::string& options) {
    std::istringstream is(options);
    std::vector<std::string> words;
    for (std::string w; is >> w;) words.push_back(w);
    std::string errors;
    EXPECT_EQ(SetOptions(words, &errors), 0) << errors;
  }
  int ParseText(const std::string& name, const std::string& text) {
    const std::string path = WriteFile(name, text);
    const int r = Parse(path.c_str(), true);
    std::remove(path.c_str());
    return r;
  }
};

TEST(ParseDriver, ResultLevelsAndWarnings) {
  FileRun clean("");
  EXPECT_EQ(clean.ParseText("clean.cbl", kClean), 0);
  ASSERT_TRUE(clean.tree);
  FileRun warned("");
  EXPECT_EQ(warned.ParseText("warned.cbl", kWarning), 1);
  EXPECT_EQ(warned.messages.Count(), 1);
  // Without "warnings" the result stays 1 but the record is gone.
  FileRun quiet("-no-warnings");
  EXPECT_EQ(quiet.ParseText("quiet.cbl", kWarning), 1);
  EXPECT_EQ(quiet.messages.Count(), 0);
  FileRun error("");
  EXPECT_EQ(error.ParseText("error.cbl", Proc("STOP RUN X.\n")), 2);
}

TEST(ParseDriver, SevereRecordsDoNotRaiseTheResult) {
  QmkParserImpl parser;
  parser.primaryDialect = QMK_DIALECT_ICOBOL;
  VString error;
  ASSERT_EQ(parser.ResolveDialectDefaults(error), 0);
  QmkTokenList messages;
  QmkAddMessage(messages, MSG_SEVERE, QmkTxtPosn(), "earlier");
  const std::string path = WriteFile("severe.cbl", kClean);
  QmkExpr* tree = nullptr;
  EXPECT_EQ(parser.Parse(path.c_str(), &tree, &messages), 0);
  EXPECT_EQ(messages.Count(), 1);
  delete tree;
  std::remove(path.c_str());
}

TEST(ParseDriver, SyntaxFailureKeepsItsMessages) {
  FileRun run("-no-warnings");
  EXPECT_EQ(run.ParseText("failure.cbl", "PROGRAM-ID.\n"), 3);
  EXPECT_FALSE(run.tree);
  ASSERT_EQ(run.messages.Count(), 2);  // unfiltered: the warning is kept
  EXPECT_EQ(run.messages.First()->kind, MSG_WARN);
  EXPECT_FALSE(QmkActiveParser);
}

TEST(ParseDriver, Refusals) {
  FileRun missing("");
  EXPECT_EQ(missing.Parse("/nonexistent/dir/file.cbl", true), 11);
  EXPECT_FALSE(missing.tree);
  EXPECT_FALSE(QmkActiveParser);

  FileRun wang("-lang=wang");
  EXPECT_EQ(wang.ParseText("wang.cbl", kClean), 20);
  ASSERT_EQ(wang.printed.size(), 1u);
  EXPECT_EQ(wang.printed[0].rfind("SEVERE ERROR: Parser cannot parse this mix of dialects: ", 0), 0u);
  EXPECT_EQ(wang.messages.Count(), 0);
  QmkDialects d = 0;
  EXPECT_EQ(QmkParserCanParseDialects(&d), 1);
  QmkSetDialect(d, QMK_DIALECT_DML);
  EXPECT_EQ(QmkParserCanParseDialects(&d), 0);

  // A second working parser is refused.
  QmkParserImpl other;
  QmkActiveParser = &other;
  FileRun second("");
  std::vector<std::string> hook;
  static std::vector<std::string>* sink;
  sink = &hook;
  QmkMessageHookFn saved = QmkMessageHook;
  QmkMessageHook = [](int kind, const QmkTxtPosn&, const VString& text) {
    sink->push_back(std::to_string(kind - MSG_INFO) + " " + text.c_str());
  };
  QmkExpr* tree = nullptr;
  QmkTokenList messages;
  EXPECT_EQ(second.parser.Parse("any.cbl", &tree, &messages), 23);
  QmkMessageHook = saved;
  EXPECT_EQ(QmkActiveParser, &other);
  QmkActiveParser = nullptr;
  EXPECT_EQ(hook, (std::vector<std::string>{"4 Cannot have more than one working instance of QmkParserImpl object"}));
}

TEST(ParseDriver, ProgressCalls) {
  gProgress.clear();
  FileRun run("");
  run.parser.progressCallback = RecordProgress;
  run.parser.progressInterval = 1000000;
  EXPECT_EQ(run.ParseText("progress.cbl", kClean), 0);
  EXPECT_EQ(gProgress, (std::vector<std::string>{"Resolving Names", "*", "Preparing SourcePrint", "*",
                                                 "Computing Lengths & Offsets", "*"}));
  gProgress.clear();
  FileRun plain("-no-leng-offs -no-resolve-use-def");
  plain.parser.progressCallback = RecordProgress;
  plain.parser.progressInterval = 1000000;
  EXPECT_EQ(plain.ParseText("progress2.cbl", kClean), 0);
  EXPECT_EQ(gProgress, (std::vector<std::string>{"Preparing SourcePrint", "*"}));
}

TEST(ParseDriver, EndOfFileTokensAndOriginMarks) {
  FileRun run("");
  EXPECT_EQ(run.ParseText("eof.cbl", kClean + "*> last words\n*> and more\n"), 0);
  const QmkExpr* end = run.tree->Args(FILE_EOF);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->Oper(), END_COBOL_FILE);
  EXPECT_EQ(end->OwnTokens().Count(), 2);
  // Everything the parse built comes from the source; the null nodes filled
  // in afterwards do not.
  int fromSource = 0, filled = 0;
  std::vector<const QmkExpr*> stack{run.tree};
  while (!stack.empty()) {
    const QmkExpr* n = stack.back();
    stack.pop_back();
    if (n->OriginState() == 1)
      fromSource++;
    else if (n->IsNull())
      filled++;
    else
      ADD_FAILURE() << QmkOperName(n->Oper()) << " not marked";
    for (int i = 0; i < n->ArgCount(); i++) {
      if (n->OriginState() == 1 && n->Args(i) && n->Args(i)->OriginState() == 1) {
        EXPECT_EQ(n->ArgSlots(i)->State(), 1);
      }
      if (n->Args(i)) stack.push_back(n->Args(i));
    }
  }
  EXPECT_GT(fromSource, 20);
  EXPECT_GT(filled, 0);
}

TEST(ParseDriver, StatisticsDumpAndTokenScan) {
  FileRun run("");
  std::ostringstream trace;
  std::ostream* saved = QmkTraceStream;
  QmkTraceStream = &trace;
  run.parser.debugTreeDump = 1;
  EXPECT_EQ(run.ParseText("stats.cbl", kClean), 0);
  QmkTraceStream = saved;
  EXPECT_EQ(trace.str().rfind("***Program Tree after parsing***\n", 0), 0u);
  // The lexer's counters (kelvo's "Lines:" and "LinesOfCode:").
  EXPECT_EQ(run.parser.statLines, run.parser.lexer.linesRead);
  EXPECT_EQ(run.parser.statCodeLines, 3);
  EXPECT_GT(run.parser.statTokens, 10);

  FileRun scan("");
  scan.parser.debugTokenScanOnly = 1;
  EXPECT_EQ(scan.ParseText("scan.cbl", kClean), 0);
  EXPECT_FALSE(scan.tree);
  EXPECT_EQ(scan.parser.statTokens, run.parser.statTokens);
}

// One parser object, three files: what the first two leave behind (an
// EXEC interface block decided for the file, an abandoned PROGRAM-ID with
// reserved words off, an error node never placed, changed per-file values)
// does not reach the third, whose tree equals that of a parse on its own.
TEST(ParseDriver, FilesShareNothing) {
  const std::string third = Proc("P1.\n    STOP RUN.\nX.\n    CONTINUE.\n");
  FileRun alone("");
  ASSERT_EQ(alone.ParseText("alone.cbl", third), 0);
  const std::string expected = QmkDumpTree(alone.tree, QmkDumpOptions{true});

  FileRun run("");
  EXPECT_EQ(run.ParseText("first.cbl", Proc("EIBAID.\n")), 0);
  EXPECT_NE(QmkDumpTree(run.tree, QmkDumpOptions{}).find("CICS-BLOCKS"), std::string::npos);
  EXPECT_EQ(run.ParseText("second.cbl", "IDENTIFICATION DIVISION.\nPROGRAM-ID."), 3);
  QmkCurrentPassingMode = EX_PT_BY_VALUE;
  EXPECT_EQ(run.ParseText("third.cbl", third), 0);
  EXPECT_EQ(QmkDumpTree(run.tree, QmkDumpOptions{true}), expected);
  EXPECT_EQ(run.messages.Count(), 0);
  EXPECT_EQ(QmkCurrentPassingMode, EX_PT_BY_REFERENCE);
  EXPECT_EQ(run.parser.cicsEib, 0);  // the option keeps "auto"
}

// An input file whose copybooks would pass the source files that a position
// can tell apart is refused at the first copybook past them, with the limit
// named: the parse stops there with no tree, as after a syntax failure. A
// copybook copied again is no new file. (The table is filled up to two
// entries short of the limit: the main file and A take the last two.)
TEST(ParseDriver, SourceFilesPastWhatAPositionCanTellApartAreRefused) {
  const std::string dir = testing::TempDir() + "srcfiles" + std::to_string(getpid()) + "/";
  ASSERT_EQ(QmkMkDir((dir + "x").c_str(), nullptr), 0);
  std::ofstream(dir + "A.cpy") << "01  A-ITEM PIC X.\n";
  std::ofstream(dir + "B.cpy") << "01  B-ITEM PIC X.\n";
  const std::string main = dir + "main.cbl";
  std::ofstream(main) << "IDENTIFICATION DIVISION.\nPROGRAM-ID. P.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n"
                         "COPY A.\nCOPY A.\nCOPY B.\nPROCEDURE DIVISION.\nP1.\n    DISPLAY B-ITEM.\n    STOP RUN.\n";
  QmkSrcFileTable.Reset();
  while (QmkSrcFileTable.count < kQmkMaxSourceFiles - 1)
    QmkSrcFileTable.Lookup(VString(("other" + std::to_string(QmkSrcFileTable.count)).c_str()), 1);
  FileRun run("-copylib-dir=" + dir);
  EXPECT_EQ(run.Parse(main.c_str(), true), 3);
  EXPECT_FALSE(run.tree);
  EXPECT_EQ(run.printed, (std::vector<std::string>{
                             "7:6: ERROR: More than 65535 source files (the input file and its copybooks): copybook '" +
                             dir + "B.cpy' is not read and the file is not converted"}));
  EXPECT_EQ(QmkSrcFileTable.Find(VString((dir + "A.cpy").c_str())), kQmkMaxSourceFiles);
  QmkSrcFileTable.Reset();
  // With room in the table the same file parses.
  FileRun again("-copylib-dir=" + dir);
  EXPECT_EQ(again.Parse(main.c_str(), true), 0);
  EXPECT_TRUE(again.tree);
  for (const char* name : {"A.cpy", "B.cpy", "main.cbl"}) std::remove((dir + name).c_str());
  rmdir(dir.c_str());
}

}  // namespace
