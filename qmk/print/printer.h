// The printers: the abstract printer QmkPrinter with the print options and
// their option records, the print entries and gen table of print templates,
// and the pretty printer QmkPrettyPrinter, which writes a program tree back
// as COBOL text into a file or a string.
//
// One print runs at a time: a print works on the one print run
// (print_state.h), and a print started while another one runs is refused
// with 41.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "qmk/cmdline.h"
#include "qmk/parser/parser_options.h"
#include "qmk/token.h"
#include "qmk/vstring.h"

class QmkExpr;

// ---------------------------------------------------------------------------
// Print options

// The choices of gen-line-format, in index order, ended by an empty text:
// "na", "fixed", "free", "fsc-free", "var". Index 1..4 are the source formats
// of the same number (QMK_LINE_FIXED .. QMK_LINE_VAR); 0 lays lines out as "fixed".
extern VString QmkGenLineFormatKeywords[];
constexpr int QMK_GEN_LINE_NA = 0;

// Print entry: one alternative template of one operation.
typedef int (*QmkCGcondition)(QmkExpr* node);
struct QmkCGentry {
  int opCode = 0;                    // 1..1424; 0 marks an empty gen-table slot
  QmkCGcondition condition = nullptr;  // none: always applies
  const char* tmpl = nullptr;        // the template text (not owned)
  uint16_t fromPrimary = 0;          // 1: taken from a primary table
  QmkCGentry* next = nullptr;        // owned: the next alternative of the operation

  // Sets the row and clears the from-primary flag and the next link (the
  // chain that hung there is deleted).
  void Set(int op, QmkCGcondition cond, const char* text);
  // Deleting an entry deletes the chain of alternatives behind it.
  ~QmkCGentry();
};

// The default print templates: in code order, one unconditional row for
// every operation that has a template, and a conditional row right before the
// unconditional one for nine operations (templates.def). Operations whose
// grammar is not written yet have no row, so printing them fails with 42.
extern const QmkCGentry QmkDefaultGenTable[];
extern const int QmkDefaultGenTableSize;

// The copybook files that the prints of one run have written (a tool run
// converts many programs, and several of them copy the same copybooks), and
// those they found there already, written by no print of the run: by
// normalised output path, the text the file holds and the program that
// wrote it. No copybook file is written over: a later copy with the same
// text leaves it alone, and one with another text is written inline.
struct QmkCopybookRecord {
  struct Written {
    std::string text;
    VString realName;   // the copybook's real file name
    VString program;    // the program whose COPY statement wrote it
    VString inputFile;  // the input file of that program
    bool foundThere = false;  // no print of the run wrote it: it was there
  };
  std::unordered_map<std::string, Written> byPath;
  VString inputFile;  // the input file of the print under way (set by the run)
  // The copybook file's path of each copybook (by real name) and its normal
  // form, under the copybook directory pathsDir: made once a copybook.
  struct Paths {
    VString path;
    std::string normal;
  };
  std::unordered_map<std::string, Paths> pathsOf;
  VString pathsDir;

  void Clear() {
    byPath.clear();
    inputFile = VString();
    pathsOf.clear();
    pathsDir = VString();
  }
};

class QmkPrinter {
public:
  static constexpr int kTabCapacity = 16;
  // The tab stops the print templates position to ($p1 .. $p6).
  static constexpr int kTemplateTabStops = 6;

  QmkPrinter();
  QmkPrinter(const QmkPrinter&) = delete;
  QmkPrinter& operator=(const QmkPrinter&) = delete;
  virtual ~QmkPrinter();

  // Prints the tree into the named file; 0, 10 when it cannot be opened, 41
  // while another print runs, or the print's result.
  virtual int PrintToFile(const char* fileName, QmkExpr* tree, QmkTokenList* messages) = 0;
  // Prints the tree into out (also the text written so far when it fails).
  virtual int PrintToString(VString& out, QmkExpr* tree, QmkTokenList* messages) = 0;

  // Builds the option records and keeps in the option table those whose tool
  // mask shares a bit with mask.
  void DefineOptions(uint32_t mask);
  // Checks the option values that a print relies on: 0, or 21 with the reason
  // in error. The driver calls it after reading the options; every print
  // checks again before it writes anything.
  int CheckOptions(VString& error) const;

  QmkCommandLineFlags optionTable;
  // Entries that override the default templates, ended by an entry without
  // template; none by default.
  const QmkCGentry* primaryTable = nullptr;
  int markOutput = 0;             // record generated-output positions in the nodes
  int sourcePrint = 0;            // gen-src
  VString copyDir;                // gen-copy-dir
  int indentStep = 2;             // gen-indent-step
  int maxIndent = 40;             // gen-max-indent
  int tabCount = 0;               // gen-tabs (element count)
  int tabCapacity = kTabCapacity;
  int* tabs;                      // gen-tabs, owned, 1-based columns
  int lineFormat = QMK_LINE_FIXED;  // gen-line-format
  int observeABRules = 1;         // gen-observe-ab-rules
  int printComments = 1;          // gen-print-comments
  int enterExitCopyComments = 1;  // gen-enter-exit-copy-comments
  int lineIdComments = 1;         // gen-line-id-comments
  VString fmt73to80;              // gen-73to80-fmt
  int start73to80 = 1;            // gen-73to80-start
  int step73to80 = 1;             // gen-73to80-step
  VString markConv;               // gen-mark-conv
  int debugFlags = 0;             // trace selection only; no option sets it
  // The copybook files of the run, kept across prints (not owned); none: each
  // print knows only its own copybook files.
  QmkCopybookRecord* copybookRecord = nullptr;

  // The line format of the source files the printed tree was read from (a
  // QmkLineFormat; not an option: the caller hands over the parser's). The
  // source printer lays the copied lines out from it in gen-line-format.
  void SetSourceLineFormat(int format) { sourceLineFormat_ = format; }
  int SourceLineFormat() const { return sourceLineFormat_; }
  // Whether copied source lines keep their line identification (the
  // sequence area, and columns 73-80 of a fixed-format line):
  // gen-line-id-comments, for a source whose line format has one. A
  // free-format source has none; the other formats have a sequence area,
  // which the source printer keeps where the output format has one.
  bool KeepsLineIds() const { return lineIdComments && sourceLineFormat_ != QMK_LINE_FREE; }

  // Whether the printed tree may hold words that a COPY ... REPLACING put in
  // the place of a copybook's text (QmkToken::kByCopyReplacing; not an
  // option: the caller hands over what the parse knows, and a caller that
  // does not may hold them). A tree without them has no copy that goes
  // inline for its replacement, and the print with copybook files does not
  // look for one.
  void SetCopyReplacedWords(bool may) { copyReplacedWords_ = may; }
  bool MayHoldCopyReplacedWords() const { return copyReplacedWords_; }

private:
  int sourceLineFormat_ = QMK_LINE_FIXED;
  bool copyReplacedWords_ = true;
};

class QmkPrettyPrinter : public QmkPrinter {
public:
  QmkPrettyPrinter() = default;
  ~QmkPrettyPrinter() override;

  int PrintToFile(const char* fileName, QmkExpr* tree, QmkTokenList* messages) override;
  int PrintToString(VString& out, QmkExpr* tree, QmkTokenList* messages) override;
  // The print driver: measuring pass, then printing pass into os; 0 on success.
  int PrettyPrint(std::ostream& os, QmkExpr* tree, QmkTokenList* messages);

  // Indexed by operation code (1425 slots); built by the first print.
  QmkCGentry* genTable = nullptr;

  // The print run as the printer's callers may see it: whether a print
  // runs; its output level (0 outside a print and while it measures, 1 the
  // main output, 2 and up the copybook files open); whether an output level
  // has a stream.
  static bool PrintRunning();
  static int OutputLevel();
  static bool OutputLevelHasStream(int level);

private:
  int PrintToStream(std::ostream& os, const VString* mainOutput, QmkExpr* tree, QmkTokenList* messages);
};

// The print entry of the node: the first alternative of its operation whose
// condition holds. 0, or 42 with the error "PrettyPrint: cannot find operation
// %s in the table" (the printer of the running print is used).
int FindCGentry(const QmkCGentry*& entry, QmkExpr* node);
// (Re)builds the printer's gen table from the default table and the primary
// table; 0 or 49. Messages go to the running print's message list.
int RecomputeGenTable(QmkPrettyPrinter* printer);

// The file a copybook of that real name is written to under the copybook
// directory copyDir: copyDir + "/" + the real name, or + its last component
// when the real name is absolute or contains a ".." component.
VString QmkCopybookOutputPath(const VString& copyDir, const VString& realName);

// Checks a gen-73to80-fmt text: literal text with at most one integer
// conversion (flags, width and precision allowed; "%%" is literal text).
// 0, or 21 with the reason in error.
int QmkCheck73to80Format(const VString& format, VString& error);
// The text of a number in columns 73 to 80 by a checked format; false when
// the number is outside the range of an int or its text is wider than the 8
// columns.
bool QmkFormat73to80(const VString& format, int64_t number, std::string* text);
// The number of lines, from the first, whose numbers (start, start + step,
// ...) fit columns 73 to 80 by a checked format: 0 when the first does not,
// INT64_MAX when the step is 0. The numbering starts again after them.
int64_t QmkLines73to80(const VString& format, int start, int step);
