/*
 * Parses a COBOL file, prints its tree back as source text and reports where that text departs
 * from the input; it also generates a fixed-format program and a copybook as test material.
 * Options are set first, through one call that serves parser and printer. Parse leaves a tree,
 * Print turns it into output, messages and a result code, and Differences compares these with the
 * files on disk, so it describes the latest Print. To find the copybook files to compare, the tree
 * is walked again for its inlined copies.
 */
#include "tests/print/srcprint_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/process.h"

namespace {

struct CopybookWalk {
  const VString* copyDir;
  std::set<std::string> seen;
  std::vector<QmkCopybookOutput> found;
};

// Walk callback that returns QMK_WALK_CONTINUE on every path, so copybooks nested in others are
// reached too. A node without a name in argument 2 is passed over.
int CollectCopybook(QmkExpr* node, void* context) {
  const int op = node->Oper();
  if (op != STMT_INLINED_COPY_BEG && op != STMT_INLINED_INCLUDE_BEG) return QMK_WALK_CONTINUE;
  auto* walk = static_cast<CopybookWalk*>(context);
  QmkExpr* name = node->ArgCount() > 2 ? node->Args(2) : nullptr;
  if (!name || !name->HasImage()) return QMK_WALK_CONTINUE;
  const std::string real = name->Image().c_str();
  // insert().second is false for a name met before, so a copybook copied twice gives one entry, at
  // the place of its first copy.
  if (walk->seen.insert(real).second)
    walk->found.push_back({real, QmkCopybookOutputPath(*walk->copyDir, name->Image()).c_str()});
  return QMK_WALK_CONTINUE;
}

// The line beginning at start, without its line feed. start must not exceed the text's size, or
// substr throws; the caller tests this first.
std::string Line(const std::string& text, size_t start) {
  const size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

QmkScratchDir::QmkScratchDir() {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/kelvo_srcprint_XXXXXX";
  if (mkdtemp(tmpl)) path = tmpl;
}

QmkScratchDir::~QmkScratchDir() {
  // With an error_code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

// Tries only the first copybook end found: when that is the last argument of its parent, the
// result is false even if a later copybook has a node after it.
bool QmkRegenerateAfterFirstCopybook(QmkExpr* tree) {
  QmkExpr* end = QmkFindDescendantWithOper(tree, STMT_INLINED_COPY_END);
  if (!end) return false;
  QmkExpr* list = end->Parent();
  const int next = end->FindMe() + 1;
  if (next >= list->ArgCount()) return false;
  ResetFromSrcWalker(list->Args(next));
  list->ArgSlots(next)->SetState(0);
  return true;
}

std::string QmkReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string QmkFirstDifference(const std::string& want, const std::string& got) {
  if (want == got) return "";
  size_t i = 0;
  size_t lineStart = 0;
  int line = 1;
  while (i < want.size() && i < got.size() && want[i] == got[i]) {
    if (want[i] == '\n') {
      line++;
      lineStart = i + 1;
    }
    i++;
  }
  std::ostringstream os;
  os << "line " << line << " differs:\n  want: " << (lineStart < want.size() ? Line(want, lineStart) : "<end>")
     << "\n  got:  " << (lineStart < got.size() ? Line(got, lineStart) : "<end>");
  return os.str();
}

QmkSrcPrintRun::QmkSrcPrintRun() { printer.DefineOptions(0xFFFFFFFFu); }

int QmkSrcPrintRun::SetOptions(const std::vector<std::string>& words, std::string* errors) {
  return parse.SetOptions(words, errors, &printer.optionTable);
}

int QmkSrcPrintRun::Run(const char* fileName) {
  const int result = Parse(fileName);
  Print();
  return result;
}

int QmkSrcPrintRun::Parse(const char* fileName) { return parse.Parse(fileName, false); }

int QmkSrcPrintRun::Print() {
  // Results of an earlier print are dropped first, so Print can be repeated after the tree was
  // changed, and a run without a tree leaves no old output behind.
  output.clear();
  printMessages.clear();
  printResult = -1;
  if (!parse.tree) return printResult;
  QmkTokenList messages;
  printer.SetSourceLineFormat(parse.parser.lineFormat);
  // Into a stream: a VString holds no more than 65535 characters.
  std::ostringstream os;
  printResult = printer.PrettyPrint(os, parse.tree, &messages);
  output = os.str();
  for (const QmkToken* m : messages) printMessages.push_back(QmkFormatMessage(m->kind, m->range.begin, m->text));
  return printResult;
}

std::vector<QmkCopybookOutput> QmkSrcPrintRun::Copybooks() const {
  CopybookWalk walk{&printer.copyDir, {}, {}};
  if (parse.tree) WalkTheTree(parse.tree, &walk, CollectCopybook);
  return walk.found;
}

namespace {

// A source file as the source printer writes it back: without the byte-order
// mark at its start, which is no part of the program text.
std::string AsCopied(const std::string& path) {
  std::string text = QmkReadWholeFile(path);
  return text.substr(QmkByteOrderMarkLength(text));
}

}  // namespace

std::vector<std::string> QmkSrcPrintRun::Differences(const char* fileName) const {
  std::vector<std::string> diffs;
  // This also catches the -1 of a run that had no tree to print.
  if (printResult != 0) diffs.push_back("print result " + std::to_string(printResult));
  for (const std::string& m : printMessages) diffs.push_back("print message: " + m);
  const std::string main = QmkFirstDifference(AsCopied(fileName), output);
  if (!main.empty()) diffs.push_back(std::string("main output: ") + main);
  // Without a copy directory there are no separate copybook files to compare. With one, a written
  // file that cannot be read counts as empty text and so shows up as a difference, unless its
  // source is empty too.
  if (!printer.copyDir.IsEmpty()) {
    for (const QmkCopybookOutput& c : Copybooks()) {
      const std::string d = QmkFirstDifference(AsCopied(c.realName), QmkReadWholeFile(c.written));
      if (!d.empty()) diffs.push_back("copybook " + c.realName + " (written to " + c.written + "): " + d);
    }
  }
  return diffs;
}

namespace {

// One fixed-format line: sequence number, indicator, text from column 8, and
// the identification area when id is not empty.
void AddLine(std::string& out, int& seq, const std::string& text, const char* id, char indicator = ' ') {
  // seq must stay below 1000000: a seventh digit would push the indicator out of column 7 and the
  // text out of column 8.
  char number[16];
  std::snprintf(number, sizeof number, "%06d", seq);
  seq += 10;
  std::string line = std::string(number) + indicator + text;
  if (*id) {
    // Pads to column 72, and would cut longer text there, so that the area starts in column 73.
    line.resize(72, ' ');
    char area[16];
    // seq has already advanced here: the line numbered 000100 with id GENP gets GENP0011. The
    // remainder keeps four digits, which with a four-letter id fills columns 73-80 exactly.
    std::snprintf(area, sizeof area, "%s%04d", id, (seq / 10) % 10000);
    line += area;
  }
  out += line + "\n";
}

}  // namespace

std::string QmkGeneratedProgram(int lines, const char* copybook) {
  std::string out;
  int seq = 100;
  AddLine(out, seq, "IDENTIFICATION DIVISION.", "GENP");
  AddLine(out, seq, "PROGRAM-ID. GENPROG.", "GENP");
  AddLine(out, seq, "ENVIRONMENT DIVISION.", "GENP");
  AddLine(out, seq, "DATA DIVISION.", "");
  AddLine(out, seq, "WORKING-STORAGE SECTION.", "GENP");
  AddLine(out, seq, "01  G-GROUP.", "GENW");
  AddLine(out, seq, "    05  G-COUNT  VALUE ZERO   PIC 9(4)  COMP.", "GENW");
  AddLine(out, seq, "    05  G-NAME   PIC X(20), VALUE \"NAME\".", "");
  AddLine(out, seq, "    05  G-TABLE  PIC X OCCURS 10 TIMES.", "GENW");
  // A literal continued from column 72 onto the next line.
  std::string text = "    05  G-TEXT   PIC X(70) VALUE \"A CONTINUED LITERAL";
  while (text.size() < 65) text += " TEXT";
  // Columns 8 to 72 hold 65 characters. The text starts with 53, grows by fives to 68 and is cut
  // to 65, so the open literal reaches the margin with no padding that would become part of its
  // value.
  text.resize(65);
  AddLine(out, seq, text, "");
  AddLine(out, seq, "    \"RUNS ON HERE\".", "GENW", '-');
  AddLine(out, seq, "77  G-FLAG PIC X VALUE \"N\".", "GENW");
  AddLine(out, seq, "PROCEDURE DIVISION.", "GENP");
  // Statements, each one or more lines written together: the first
  // character of a line is its indicator.
  static const std::vector<std::vector<const char*>> kStatements = {
      {"     CONTINUE."},
      {"     MOVE 1 TO G-COUNT, MOVE \"A\" TO G-NAME."},
      {"     IF G-COUNT > 5 AND G-FLAG = \"N\"", "         ADD 1 TO G-COUNT; PERFORM P-1 2 TIMES",
       "*    a comment inside a statement", "     ELSE", "         MOVE G-TABLE (2) TO G-FLAG", "     END-IF"},
      {"     EXIT", "D    CONTINUE"},
      {"     COMPUTE G-COUNT = (G-COUNT + 2) * 3."},
      {"     CONTINUE ,  CONTINUE"},
  };
  // The 13 lines written so far count towards the total; a request for 13 or fewer gives no
  // paragraphs. Above that, the result can run past the request, because a started statement is
  // written whole and the closing EXIT is always added.
  int written = static_cast<int>(std::count(out.begin(), out.end(), '\n'));
  int nextCopy = 500;
  for (int para = 1; written < lines; para++) {
    AddLine(out, seq, "P-" + std::to_string(para) + ".", para % 3 ? "GENP" : "");
    written++;
    bool sentenceEnded = false;
    for (size_t k = 0; k < kStatements.size() && written < lines; k++) {
      // A comment, blank or COPY line takes the turn of statement k, which this paragraph then
      // leaves out. In the first paragraph written is 14 at k = 0, so a comment line replaces the
      // lone CONTINUE.
      if (written % 7 == 0) {
        AddLine(out, seq, " comment line " + std::to_string(written), "GENC", '*');
        written++;
        continue;
      }
      if (written % 50 == 0) {
        out += "\n";
        written++;
        continue;
      }
      // Between two sentences.
      if (written >= nextCopy && sentenceEnded) {
        // The count can jump past 500 inside a statement of several lines, or reach it in
        // mid-sentence, so the COPY waits for the first turn after a period.
        AddLine(out, seq, std::string("    COPY ") + copybook + ".", "GENY");
        nextCopy += 500;
        written++;
        continue;
      }
      for (const char* line : kStatements[k]) {
        // line[0] goes to the indicator column and the text starts after it. Statement 3, the EXIT
        // with its debugging line, is the one left without identification text.
        AddLine(out, seq, line + 1, k == 3 ? "" : "GENS", line[0]);
        written++;
      }
      // Only the last line decides: after the IF statement, which ends in END-IF without a period,
      // the sentence is still open.
      sentenceEnded = std::string(kStatements[k].back()).back() == '.';
    }
    // A paragraph always ends its sentence.
    AddLine(out, seq, "    EXIT.", "GENE");
    written++;
  }
  return out;
}

// The text closes its last sentence, so the program can go on with a new statement right after the
// COPY.
std::string QmkGeneratedCopybook() {
  std::string out;
  int seq = 900000;
  AddLine(out, seq, "    Copied every 500 lines.", "GCPY", '*');
  AddLine(out, seq, "    CONTINUE, CONTINUE.", "GCPY");
  AddLine(out, seq, "    EXIT.", "");
  return out;
}
