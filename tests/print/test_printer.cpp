// The printer object and the print driver: option defaults and records,
// PrintToString and PrintToFile, the busy printer, repeated prints and the
// failures that stop a print before anything is written.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "qmk/print/printer.h"
#include "tests/print/print_support.h"

namespace {

namespace fs = std::filesystem;
// Checks a printer through the shared fixture: the fields it starts with, the option table that
// writes to those fields, and the text, result code and messages a print gives. The tests build
// small statement trees, print them to a string or a file, and compare exact columns and codes.
// Messages gather in the fixture's list, so a test that checks them twice clears it in between. A
// running print is state shared between printer objects, which the nested print test shows with
// two of them.
class PrinterTest : public PrintTest {};

// Heading records have kind '-' and carry their title in help, so they come out as "-" plus that
// title; the others give their option name. One list then shows both the order and the grouping.
std::vector<std::string> RecordNames(const QmkCommandLineFlags& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.count; i++)
    names.push_back(table.flags[i].kind == '-' ? std::string("-") + table.flags[i].help : table.flags[i].name);
  return names;
}

TEST_F(PrinterTest, Defaults) {
  EXPECT_EQ(P().lineFormat, QMK_LINE_FIXED);
  EXPECT_EQ(P().indentStep, 2);
  EXPECT_EQ(P().maxIndent, 40);
  ASSERT_EQ(P().tabCount, 6);
  EXPECT_EQ(std::vector<int>(P().tabs, P().tabs + 6), (std::vector<int>{12, 24, 32, 42, 44, 54}));
  EXPECT_EQ(P().observeABRules, 1);
  EXPECT_EQ(P().printComments, 1);
  EXPECT_EQ(P().enterExitCopyComments, 1);
  EXPECT_EQ(P().lineIdComments, 1);
  EXPECT_EQ(P().start73to80, 1);
  EXPECT_EQ(P().step73to80, 1);
  EXPECT_EQ(P().sourcePrint, 0);
  EXPECT_EQ(P().markOutput, 0);
  EXPECT_EQ(P().genTable, nullptr);
}

TEST_F(PrinterTest, OptionRecordsByToolMask) {
  P().DefineOptions(1);
  EXPECT_EQ(RecordNames(P().optionTable),
            (Lines{"-PrettyPrint Basics", "gen-src", "gen-copy-dir", "-PrettyPrint Indentation", "gen-indent-step",
                   "gen-max-indent", "gen-tabs", "gen-line-format", "gen-observe-ab-rules", "-Output Comments",
                   "gen-print-comments", "gen-enter-exit-copy-comments", "-Line Identification", "gen-line-id-comments",
                   "gen-73to80-fmt", "gen-73to80-start", "gen-73to80-step", "gen-mark-conv"}));
  EXPECT_STREQ(P().optionTable.flags[1].help, "Generate Cobol in SourcePrint (ON) / PrettyPrint(OFF) mode");
  // A record of kind 0 stands behind the last counted one and closes the table.
  EXPECT_EQ(P().optionTable.flags[P().optionTable.count].kind, 0);
  // Records of mask 7 (two headings) and mask 9 are left out by the masks
  // they do not share a bit with.
  P().DefineOptions(8);
  Lines names = RecordNames(P().optionTable);
  // Mask 1 gave 18 records. The two headings of mask 7 share no bit with 8 (7 & 8 is 0) and drop
  // out, which leaves 16.
  EXPECT_EQ(names.size(), 16u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "-Output Comments"), 0);
  P().DefineOptions(4);
  names = RecordNames(P().optionTable);
  // The mask 9 record goes here (9 & 4 is 0), while the mask 7 headings return (7 & 4 is 4). Each
  // DefineOptions call builds the table anew instead of adding to it.
  EXPECT_EQ(std::count(names.begin(), names.end(), "gen-src"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "-Output Comments"), 1);
}

TEST_F(PrinterTest, OptionWordsSetThePrinterFields) {
  P().DefineOptions(1);
  VStringList files, errors;
  const char* words[] = {"-gen-tabs=8,16", "-gen-line-format=fsc-free", "-no-gen-print-comments", "-gen-copy-dir=out",
                         "-gen-indent-step=3", "-gen-73to80-fmt=%06d"};
  EXPECT_EQ(P().optionTable.SetCLFlags(0, 6, words, files, errors), 0);
  EXPECT_EQ(P().tabCount, 2);
  EXPECT_EQ(P().tabs[1], 16);
  EXPECT_EQ(P().lineFormat, QMK_LINE_FSC_FREE);
  EXPECT_EQ(P().printComments, 0);
  EXPECT_STREQ(P().copyDir.c_str(), "out");
  EXPECT_EQ(P().indentStep, 3);
  EXPECT_STREQ(P().fmt73to80.c_str(), "%06d");
  for (const char* format : {"na", "fixed", "free", "fsc-free", "var"}) {
    std::string w = std::string("-gen-line-format=") + format;
    // The pointer refers to the buffer of w, so w has to be a named string that lives through the
    // SetCLFlags call.
    const char* word[] = {w.c_str()};
    EXPECT_EQ(P().optionTable.SetCLFlags(0, 1, word, files, errors), 0) << format;
  }
  const char* bad[] = {"-gen-line-format=dial"};
  EXPECT_EQ(P().optionTable.SetCLFlags(0, 1, bad, files, errors), 21);
  // At most 16 tab stops.
  std::string many = "-gen-tabs=1";
  // Builds the stops 1 to 17, one more than fits. The option is refused with 21, yet the first 16
  // stops stay stored.
  for (int i = 2; i <= 17; i++) many += "," + std::to_string(i);
  const char* tooMany[] = {many.c_str()};
  errors.Clear();
  EXPECT_EQ(P().optionTable.SetCLFlags(0, 1, tooMany, files, errors), 21);
  EXPECT_EQ(P().tabCount, 16);
}

TEST_F(PrinterTest, PrintingTwiceGivesTheSameText) {
  std::string first = Print(Para("PARA-1", {Sentence({Move("A", {"B", "C"})})}));
  VString second;
  EXPECT_EQ(P().PrintToString(second, tree_, &messages_), 0);
  EXPECT_EQ(first, second.c_str());
  EXPECT_FALSE(QmkPrettyPrinter::PrintRunning());
}

TEST_F(PrinterTest, PrintToStringHandsBackTheTextOfAFailedPrint) {
  QmkExprOper* node = Op(STMT_IF, {W("A")});
  int rc = 0;
  // The text in front of the failing directive is kept, without a line end because the line was
  // never finished.
  EXPECT_EQ(PrintWith("TEXT^y", node, &rc), "       TEXT");
  EXPECT_EQ(rc, 45);
}

TEST_F(PrinterTest, IndentationStepMustBeAboveZero) {
  P().indentStep = 0;
  int rc = 0;
  EXPECT_EQ(Print(Move("A", {"B"}), &rc), "");
  EXPECT_EQ(rc, 43);
  // Zero is refused by the same check as a negative step, and the message quotes the value found.
  EXPECT_EQ(Texts(), Lines{"STMT_MOVE: PrettyPrint: negative indentation step: 0"});
  EXPECT_EQ(Kinds(), std::vector<int>{MSG_SEVERE});
}

TEST_F(PrinterTest, PrintToFile) {
  char tmpl[] = "/tmp/kelvo_print_XXXXXX";
  // mkdtemp writes the generated name over the X characters, so the template has to be a writable
  // array.
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  // The fixture's pointer is about to be overwritten, so the tree it holds is freed first.
  delete tree_;
  tree_ = Move("A", {"B"});
  fs::path file = dir / "OUT.fsc";
  EXPECT_EQ(P().PrintToFile(file.string().c_str(), tree_, &messages_), 0);
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "       MOVE A TO B\n");

  std::string missing = (dir / "no" / "such" / "OUT.fsc").string();
  EXPECT_EQ(P().PrintToFile(missing.c_str(), tree_, &messages_), 10);
  EXPECT_EQ(Texts(), Lines{"Cannot open file '" + missing + "' for output: No such file or directory"});

  // A print that fails leaves the file as it was, and no temporary file.
  messages_.Clear();
  P().indentStep = -1;
  EXPECT_EQ(P().PrintToFile(file.string().c_str(), tree_, &messages_), 43);
  // The size of the first print: 7 blanks, 11 characters of "MOVE A TO B" and the line end make
  // 19.
  EXPECT_EQ(fs::file_size(file), 19u);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) entries++;
  // Only OUT.fsc is expected; a temporary file left by the failed print would make it 2.
  EXPECT_EQ(entries, 1);
  fs::remove_all(dir);
}

// A print started from inside a running print (here from a template
// condition) is refused and leaves the running print alone.
struct Nested {
  QmkPrettyPrinter* printer = nullptr;
  QmkExpr* tree = nullptr;
  std::string file;
  // A negative value also means "not tried yet": the condition starts the inner prints only while
  // it is below zero.
  int stringResult = -1;
  int fileResult = -1;
  std::string stringText;
  QmkTokenList messages;
};
// A template condition receives nothing but the expression, so the test's data reaches it through
// this pointer.
Nested* g_nested = nullptr;

// Tries both kinds of print while the outer one runs, then returns 0 so that its own template is
// not chosen and the next entry for the operation is used.
int PrintAgainFromCondition(QmkExpr*) {
  if (g_nested && g_nested->stringResult < 0) {
    // Starts with text in it, so that the empty string expected later proves the refused print
    // cleared it.
    VString text("untouched");
    g_nested->stringResult = g_nested->printer->PrintToString(text, g_nested->tree, &g_nested->messages);
    g_nested->stringText = text.c_str();
    g_nested->fileResult = g_nested->printer->PrintToFile(g_nested->file.c_str(), g_nested->tree, &g_nested->messages);
  }
  return 0;
}

TEST_F(PrinterTest, BusyPrinterRefusesASecondPrint) {
  char tmpl[] = "/tmp/kelvo_print_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path file = fs::path(tmpl) / "KEEP.fsc";
  std::ofstream(file) << "kept\n";

  // A second printer object: the refusal holds across printers, not just for the one that is
  // printing.
  QmkPrettyPrinter other;
  QmkExprOper* innerTree = Op(STMT_EXIT);
  Nested nested;
  nested.printer = &other;
  nested.tree = innerTree;
  nested.file = file.string();
  g_nested = &nested;
  QmkCGentry primary[3];
  // This entry comes first so that its condition runs; "NEVER" in the output would mean that a
  // result of 0 had selected it.
  primary[0].Set(STMT_CONTINUE, PrintAgainFromCondition, "NEVER");
  primary[1].Set(STMT_CONTINUE, nullptr, "CONTINUE");
  P().primaryTable = primary;
  int rc = 0;
  EXPECT_EQ(Print(Sentence({Op(STMT_CONTINUE)}), &rc), "           CONTINUE.\n");
  // nested is a local, so the global pointer must not outlive the test.
  g_nested = nullptr;
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(messages_.IsEmpty());
  EXPECT_EQ(nested.stringResult, 41);
  EXPECT_EQ(nested.fileResult, 41);
  EXPECT_EQ(nested.stringText, "");
  std::vector<std::string> texts;
  for (const QmkToken* t : nested.messages) texts.push_back(t->text.c_str());
  EXPECT_EQ(texts, Lines(2, "STMT_EXIT: PrettyPrint is already in use"));
  EXPECT_EQ(nested.messages.First()->kind, MSG_SEVERE);
  std::ifstream in(file);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "kept");
  // Printing does not take over the tree, so the test frees it.
  delete innerTree;
  fs::remove_all(tmpl);
  // The table is a local array; the printer must not keep a pointer to it.
  P().primaryTable = nullptr;
}

TEST_F(PrinterTest, MessagesWithoutAListEndTheProgram) {
  // Static, so the lambda can use it without a capture; cleared next because it survives a
  // repeated run in the same process.
  static std::vector<std::string> seen;
  seen.clear();
  QmkMessageHookFn saved = QmkMessageHook;
  QmkMessageHook = [](int kind, const QmkTxtPosn&, const VString& text) {
    seen.push_back(std::to_string(kind) + " " + text.c_str());
  };
  QmkExprOper* node = Op(STMT_IF, {W("A")});
  primary_[0].opCode = STMT_IF;
  primary_[0].tmpl = "$1{$2=x}";
  P().primaryTable = primary_;
  VString out;
  // The template fails on the missing second argument, and with no list to take that error,
  // reporting it raises the terminal message.
  P().PrintToString(out, node, nullptr);
  QmkMessageHook = saved;
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], std::to_string(MSG_TERMINAL) + " QmkExpr::AddPError: no list of error messages specified");
  delete node;
}

TEST_F(PrinterTest, PositionAndOperationInNodeMessages) {
  QmkExprOper* node = Op(STMT_IF, {W("A")});
  QmkTxtPosn at = QmkTxtPosn::Make(12, 1, 7);
  // The node's position comes from this token, placed at the head of its first argument.
  node->ArgSlots(0)->headTokens.Append(new QmkToken(RW_IF, "IF", QmkTxtPosnRange(at, at)));
  PrintWith("$1{$2=x}", node);
  ASSERT_EQ(messages_.Count(), 2);
  const QmkToken* m = messages_.First();
  // The position rides on the message (the log writes it in front of the
  // text), so the text does not give it a second time.
  EXPECT_EQ(m->range.begin, at);
  // Arguments are counted from zero here: "A" fills #0, and $2 asks for the empty #1.
  EXPECT_EQ(std::string(m->text.c_str()), "STMT_IF: PrettyPrint: arg #1 must not be NULL");
}

}  // namespace
