// The print run and the printer's internal routines: the output line writer
// (line_writer.cpp), the template interpreter (template_interp.cpp), the
// token-list printer (token_printer.cpp), the source printer
// (source_print.cpp), the node bodies (pretty_printer.cpp) and the run
// itself (print_run.cpp). One print at a time owns the run.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qmk/expr.h"
#include "qmk/parser/lexer.h"
#include "qmk/posn.h"
#include "qmk/print/printer.h"
#include "qmk/process.h"
#include "qmk/token.h"
#include "qmk/vstring.h"

// ---------------------------------------------------------------------------
// The print run

// One level of copybook output: entry L-1 belongs to output level L.
struct QmkCopyOutput {
  VString fileName;                // the copybook's real file name; empty for the main output
  std::ostream* stream = nullptr;  // not owned for the main output
  // The text of a copybook file (owned; stream points to it): written into
  // its file when the print ends, unless that file holds it already.
  std::ostringstream* text = nullptr;
  // The COPY statement that started the copybook file (for a begin token,
  // the node whose tokens hold it): the program it stands in.
  QmkExpr* copyNode = nullptr;
  // The copy's key among the copies written inline (its begin node, or its
  // begin token where the tree has no node for it).
  const void* copyKey = nullptr;
  size_t beginsMark = 0;  // where its text's COPY statements begin in g_copy_begins
  int savedColumn = 0;
  QmkTxtPosn savedSrcPosn;
  int savedLineNo = 1;
  int savedGenGen = 0;  // the line left behind holds generated text
  int sourceFile = -1;  // the source file whose text this output receives (index; -1 not known)
  std::string outputPath;  // a copybook file: its path, normalised (its key in the run's record)
  bool fileExisted = false;  // a file of that path was there when the copybook began
};

// The begin and the end of a copybook's text in the tree (COPY, EXEC SQL
// INCLUDE).
inline bool QmkIsCopyBeginOp(int op) { return op == STMT_INLINED_COPY_BEG || op == STMT_INLINED_INCLUDE_BEG; }
inline bool QmkIsCopyEndOp(int op) { return op == STMT_INLINED_COPY_END || op == STMT_INLINED_INCLUDE_END; }

// As many output levels as the lexer nests input files: the main output and
// one level per nested copybook.
constexpr int kCopyStackSize = QmkLexer::kMaxInputLevels;

// How the characters of one source line are placed on an output line
// (columns from 0): the sequence area (columns 0-5 of the fixed formats)
// stays where the output has one, the indicator goes to the output's
// indicator column, the text area moves by the line's shift; what lies
// before the text area and is neither, or from textEnd on (the
// identification area of a fixed line), is not text of the line.
struct QmkLineMap {
  int shift = 0;          // text area: output column = source column + shift
  int srcIndicator = -1;  // the line's indicator column in the source; -1: none
  int outIndicator = -1;  // where the indicator goes; -1: the output format has no place for it
  int textStart = 0;      // first source column of the text area
  int textEnd = 0;        // first source column after it
  int indicator = ' ';    // the character in the indicator column
};

// Everything one print works on, from its start to its end. One print runs
// at a time, so there is one run, g_run, which every routine of the printer
// reads and writes: Begin starts a print, ResetPass starts each of its two
// passes, End leaves the run as no print holds it. The fields keep the names
// by which the printer's routines know them; the comment in front of a group
// names the file whose routines write it.
struct QmkPrintRun {
  // --- The print (print_run.cpp)
  QmkPrettyPrinter* g_printer = nullptr;  // printer of the current print; its options are read everywhere
  QmkTokenList* g_messages = nullptr;     // message list of the current print (the caller's)
  int g_print_busy = 0;                   // 1 while a print runs
  QmkExpr* g_print_node = nullptr;        // the innermost node being printed (none outside a node)

  // --- The output line (line_writer.cpp)
  int g_xpos = 0;                      // current output column, from 0
  int g_xs = 0;                        // current indentation level
  int gen_gen = 0;                     // the current output line holds generated text
  int g_right_margin = 72;             // first column after the text area (72 or 219)
  int g_area_a = 7;                    // first column of area A (7, or 1 in the free formats)
  int g_area_b = 11;                   // first column of area B (11, or 1 in the free formats)
  int g_line_no = 1;                   // line number of the current output file, from 1
  int64_t g_73to80_lines = INT64_MAX;  // lines numbered in columns 73-80 before the numbering starts again
  int g_out_count = 0;                 // characters written in the current print
  int g_skip_empty_line = 0;           // the next line break requested at column 0 is dropped
  char g_last_char = 0;                // last character written
  QmkTxtPosn g_last_src_posn;          // end of the last source text copied; none after generated text
  // The blanks written last, held back from their stream until the next
  // other character goes out, and counted as written: a word that goes on a
  // new line takes them back, so that the line it leaves does not end in
  // blanks; on a line of blanks alone, a word that does not fit behind them
  // takes back as many as it needs.
  std::ostream* g_held_stream = nullptr;
  int g_held_blanks = 0;
  // Whether the current output line holds a character other than a blank.
  bool g_line_has_text = false;
  // The column registers set on the current line: a word that a break moves
  // to a new line takes those set where it began along.
  std::vector<uint8_t*> g_line_registers;
  // The text on its way to a stream whose writes go straight into its
  // buffer (line_writer.cpp): it goes there in pieces of up to kStageSize
  // characters.
  static constexpr int kStageSize = 4096;
  char g_stage[kStageSize];
  int g_stage_length = 0;
  std::ostream* g_stage_stream = nullptr;

  // --- The output files (pretty_printer.cpp)
  VString g_copy_dir;    // directory of copybook files; empty = copybooks inline
  int g_copy_level = 0;  // 0 while measuring, 1 the main output, 2.. copybook files
  QmkCopyOutput g_copy_stack[kCopyStackSize];
  // The main output of the running print (when it is a file), normalised:
  // no copybook file may be it.
  std::string g_main_output;
  // With copybook files, the main output's text, handed to the caller's
  // stream when the print ends: a copy whose text differs from its copybook
  // file goes inline, and the printing pass is run again.
  std::ostringstream* g_main_text = nullptr;
  // The directories of the copybook files written by the print, made already.
  std::unordered_set<std::string> g_made_dirs;
  // The files an output path must not be, by identity, found once for a
  // print that writes copybook files: the main output and the source files
  // read.
  struct FileIdHash {
    size_t operator()(const std::pair<dev_t, ino_t>& id) const {
      return std::hash<uint64_t>()(uint64_t(id.first) * 0x9e3779b97f4a7c15ull ^ uint64_t(id.second));
    }
  };
  bool g_file_ids_known = false;
  bool g_main_output_has_id = false;
  std::pair<dev_t, ino_t> g_main_output_id;
  std::unordered_set<std::pair<dev_t, ino_t>, FileIdHash> g_source_file_ids;
  // The copybook files written with their texts: the run's record, or, for
  // a printer without one, this print's own.
  QmkCopybookRecord g_print_record;
  QmkCopybookRecord* g_record = nullptr;
  // The copybook files of the printing pass, by normalised path, in the
  // order their copies ended: written when the pass ends, and only when no
  // copy of the pass differs from the text of its file.
  struct PendingCopybook {
    std::string key;  // the normalised path
    VString path;
    QmkCopybookRecord::Written written;
    const void* copyKey = nullptr;
    QmkExpr* copyNode = nullptr;     // where a failure to write it is reported
    std::vector<QmkTxtPosn> begins;  // the COPY statements of its text
  };
  std::vector<PendingCopybook> g_pending;
  std::unordered_map<std::string, size_t> g_pending_index;
  // Where the COPY statements begin whose copybooks the printing pass met,
  // in order; and whether a copy of the pass differed from its file (the
  // pass is run again with it inline).
  std::vector<QmkTxtPosn> g_copy_begins;
  bool g_pass_again = false;
  // The source files whose text this print has copied (by index), and the
  // copybooks whose files were finished when text of an enclosing file
  // came: their end marks, met later, are passed over.
  std::vector<char> g_copied_files;
  std::vector<VString> g_finished_early;
  // Where the COPY statements begin whose copybooks go inline (copybooks not
  // written to files of their own).
  std::unordered_set<uint64_t> g_omitted_copies;
  // Where the COPY statement ends that brought in a copybook written inline,
  // by the copybook's source file (the last one printed): the text of the
  // including file goes on there when the copybook's text ends.
  std::vector<QmkTxtPosn> g_inline_copy_ends;

  // --- The source files read (source_print.cpp)
  QmkSrcFile* g_src_readers = nullptr;  // source-print mode: one reader per source-file table entry
  int g_src_reader_count = 0;
  QmkSrcFile* g_src_reader = nullptr;  // the reader used last (none: nothing copied yet)
  // The node asked about last during the running print and the answer
  // (SrcPrintable); every print starts without one, as the tree may have
  // changed since the last one.
  const QmkExpr* g_printable_node = nullptr;
  int g_printable_value = 0;
  // Subtrees being printed from their templates because their text does not
  // fit the output's line format.
  int g_template_depth = 0;

  // --- The source lines in the output's line format (source_layout.cpp)
  struct Layout {
    enum Kind { kFixedLike, kFree, kFscFree };
    bool active = false;
    bool identity = true;  // the output format is the source's
    Kind src = kFixedLike;
    Kind out = kFixedLike;
    int srcFormat = QMK_LINE_FIXED;
    bool srcColumnRules = true;  // area A means something in the source format
    bool outColumnRules = true;
    // Lines whose first token must land in area A (an area A keyword, a
    // paragraph or section name) or must not (another name or number of the
    // procedure division): their shift, where it differs from the line's own.
    std::unordered_map<uint64_t, int> shifts;
    // The maps of the lines asked about, per file and line (textEnd -1: not
    // computed yet).
    std::vector<std::vector<QmkLineMap>> maps;
  };
  Layout g_layout;

  // --- Token lists (token_printer.cpp)
  // Replacement text copied as written or written with its words, as the
  // first token of its phrase decided, and where that phrase's text ends.
  bool g_replacement_as_text = false;
  QmkTxtPosn g_replacement_end;
  // The output's character count behind the last word of replacement text
  // written with its words that ended its token list inside its phrase
  // (-1: none).
  int g_replacement_word_end = -1;
  // Phrase texts that hold a node a transformation built or marked for
  // regeneration, and those whose tokens lie in more than one node, by the
  // begin of their first token.
  std::unordered_set<uint64_t> g_regenerated_phrases;
  std::unordered_set<uint64_t> g_spread_phrases;
  // The REPLACE statements whose replacements the output holds made (a text
  // they replaced is written from the templates or with the phrase's
  // words): each is written as comment lines, so that no text is replaced a
  // second time, and every phrase text in its scope is written with its
  // words. By the statement's node, or the first word of one kept as text;
  // the phrases by the begin of their first token. Printed from the
  // templates every REPLACE statement is so (SrcReplaceApplied).
  std::unordered_set<const void*> g_applied_replaces;
  std::unordered_set<uint64_t> g_applied_phrases;
  // The scopes of the REPLACE statements, in order: the statement, where its
  // first word begins, the first tokens of its phrase texts, the copies in
  // which a COPY's REPLACING made words, and whether the output holds its
  // replacements made.
  struct ReplaceScope {
    const void* statement = nullptr;
    QmkTxtPosn begin;
    std::vector<uint64_t> phrases;
    std::vector<const void*> copies;
    bool applied = false;
  };
  std::vector<ReplaceScope> g_replace_scopes;
  // The kept words written last, while nothing else has been written since
  // (the output's character count and level stand where the last one left
  // them): where the last one ended in the source, and the distance of the
  // output's columns from the source's (the output column of the run's first
  // word minus its source column).
  struct KeptRun {
    int outCount = -1;
    int copyLevel = 0;
    QmkTxtPosn end;
    int shift = 0;
  };
  KeptRun g_kept_run;

  // --- Copybooks read through COPY ... REPLACING (copy_replacing.cpp)
  // The copies to write inline (their begin node, or the begin token where
  // the tree has no node for it), with the reason (and, for one whose text
  // differs from its copybook file, the words that say so); the copies
  // being written inline now, innermost last, by copybook name.
  struct InlineCopy {
    int reason = 0;
    VString why;
  };
  std::unordered_map<const void*, InlineCopy> g_inline_copies;
  std::vector<VString> g_inline_stack;
  // Reads the copybook's own words where a template prints a leaf.
  QmkSrcFile g_words_reader;

  // --- The template interpreter (template_interp.cpp)
  // The piece lengths of the measuring runs in progress, one run's pieces
  // above those of the run that printed it. Kept from print to print, so
  // that its storage is reused.
  std::vector<int16_t> g_piece_lengths;

  // Starts a print of printer's into the main output mainOutput (its path,
  // normalised; empty when it is no file), its messages into messages: the
  // run is busy, the node bodies are installed, nothing is known of output
  // files or of source text, and the columns are those of the printer's
  // line format.
  void Begin(QmkPrettyPrinter* printer, QmkTokenList* messages, std::string mainOutput);
  // Starts a pass at the first column of line 1 with nothing written: the
  // measuring pass without output (os null), the printing pass into os with
  // the copybook directory, and with source-print mode a reader for each
  // source file.
  void ResetPass(std::ostream* os);
  // Ends the print: whatever it held is let go, and the run is free.
  void End();
  // Whether text is copied from the source: "gen-src" on. Without it no node
  // is reproduced from the source and every token list is printed as for a
  // node printed from its template.
  bool CopiesFromSource() const { return g_printer && g_printer->sourcePrint; }

private:
  void ForgetOutputFiles();
  void DropReaders();
};

extern QmkPrintRun g_run;

// ---------------------------------------------------------------------------
// Output line writer

// Column at which text of an indentation level starts.
int GetIndentColumn(int level);
// Node text: indentation of an empty line, the generated-line flag,
// measuring, empty-line suppression.
void GenPutc(int c, int originState, int measure);
void GenPuts(const char* text, int originState, int measure);
void GenPuts(const VString& text, int originState, int measure);
// GenPutc for each of the n characters of text.
void GenPutRun(const char* text, int n, int originState, int measure);
// GenPutRun in the measuring pass of n characters none of which is a line
// break (plain template text).
void GenMeasureRun(int n, int originState);
// GenPutc(' ') until the output reaches column.
void GenPadTo(int column, int originState);
// Before the first character of a word of n characters printed from the
// templates, in the printing pass: the indentation of an empty line, moved
// left into area B when the word would pass the margin from it; after a
// blank, a new line one level deeper (or as far left as the word needs, in
// area B at the least) when the word would pass the margin and starts
// further right than it would there.
void GenPlaceWord(int n, int originState);
// The column register reg was set on the current line: a word that
// GenPlaceWord moves to a new line takes the register along when it was set
// where the word began.
void NoteColumnRegister(uint8_t* reg);
// Before the output goes on in another line (of another file, or of a new
// print): the blanks held back and the text on its way go out to their
// stream, and the line state is that of a line with text or without.
void SwitchOutputLine(bool hasText);
// Right-margin rule and overflow continuation; a word of the user's text
// (originState not 0) that is cut there is reported at its node's position.
void MarginPutc(int c, int measure, int originState = 1);
void MarginPuts(const char* text, int measure);
// Line ends: columns 73 and up.
void LinePutc(int c);
void LinePuts(const char* text);
void LinePutsToMargin(const char* text);
// The current output file and the counters.
void RawPuts(const char* text);
void Putc(int c);
// One comment line; the first character of text is the indicator.
void PrintComment(const VString& text);
// Generated-output positions of the node (nothing while mark-output is off,
// which is asked on the spot).
void RecordOutputBegin(QmkExpr* node);
void RecordOutputEnd(QmkExpr* node);
inline void MarkOutputBegin(QmkExpr* node) {
  if (g_run.g_printer && g_run.g_printer->markOutput) RecordOutputBegin(node);
}
inline void MarkOutputEnd(QmkExpr* node) {
  if (g_run.g_printer && g_run.g_printer->markOutput) RecordOutputEnd(node);
}
// A failure of the print of g_print_node, reported with that node's position
// (QmkExpr::AddPError); without a node, as QmkExpr::AddError.
void AddPrintError(int kind, const VString& text);
// Appends a message to the list at the node's position, its operation name in
// front of the text (as QmkExpr::AddPError forms it).
void QmkAddNodeMessage(QmkTokenList& list, const QmkExpr* node, int kind, const VString& text);
// "file:line:column: " of the node's first source position; empty for a node
// without one (built by a conversion), so that a message names no position
// rather than a null one.
VString NodePositionPrefix(const QmkExpr* node);

// ---------------------------------------------------------------------------
// Fetching ahead

// The printer walks from a node to its slot records and from there to the
// argument nodes, each a separate block of memory: asking for the blocks of
// all arguments at once lets their loads overlap instead of waiting one by
// one. Only hints to the processor. Always inlined, because a function of
// hints alone counts as one without effect and its calls are dropped.
[[gnu::always_inline]] inline void PrefetchNode(const QmkExpr* node) {
  // An operation node spans more than one cache line.
  const char* p = reinterpret_cast<const char*>(node);
  __builtin_prefetch(p);
  __builtin_prefetch(p + sizeof(QmkExprOper) - 1);
}

// ---------------------------------------------------------------------------
// Template interpreter

// Runs a template on an operation node: measure 1 the measuring pass, 0 the
// printing pass; breakRequested forces break mode; printHeadTokens 1 for the
// node's whole template (its head tokens and the tokens of its argument
// slots are printed too), 0 for an excerpt. 0 or an error code.
int PrettyProcess(QmkExprOper* node, const char* tmpl, int measure, int breakRequested, int printHeadTokens);
// Runs an excerpt of a template (printing pass, no head tokens) on the
// node, with arg standing for the node's argument argIx.
int PrettyProcessExcerpt(QmkExprOper* node, const char* excerpt, int argIx, QmkExpr* arg);
// Reads the argument number after the '$' at *cursor (left on its last
// digit); 0 with the zero-based index, or 44.
int GetArgNo(int& index, const char*& cursor, int argCount, QmkExpr* node);
// The print length of a node read as the signed 10-bit number it is stored as.
int SignedPrintLength(const QmkExpr* node);

// ---------------------------------------------------------------------------
// Source lines in the output's line format (source_layout.cpp)

// The layout of the printing pass in source-print mode: from the printer's
// source line format and gen-line-format. QmkLayoutBegin also works out, for
// a source format without area rules printed in one with them, which lines
// must start in area A or away from it (from the first token of each line).
// The print's End forgets the layout.
void QmkLayoutBegin(QmkExpr* tree);
// Replacement text in source-print mode: SrcReplacementBegin finds the
// phrase texts that hold a node printed from its template (they are written
// with their words, not copied as written); the print's End forgets them.
void SrcReplacementBegin(const QmkExpr* tree);
// Of a phrase's text, by its first token (SrcReplacementBegin): whether its
// tokens lie in more than one node, and whether it is written with its words
// also in the copybook file of its text (it lies in more than one node, and
// one of them is printed from its template).
bool SrcPhraseSpread(const QmkToken* first);
bool SrcPhraseLosesOwnWords(const QmkToken* first);
// Before a leaf's image printed from its template: a blank where the output
// ends in a word of replacement text written with its words, whose blank in
// front of the next word lay in the list of a node that a conversion
// replaced, so that the two do not read as one word.
void SrcSeparateFromReplacement(const VString& image, int origin);
// After SrcReplacementBegin and, with copybook files, SrcReplacedCopiesBegin:
// the REPLACE statements whose replacements the output holds made (a text
// of its scope is written from the templates or with its words, or a word
// that a COPY's REPLACING made is written out in a copybook written inline).
void SrcReplaceScopesBegin();
// A copy that goes inline (its text differs from its copybook file): the
// scopes in which its COPY's REPLACING made words are written as comments.
void SrcReplaceScopesOfInlineCopy(const void* copy);
// Whether the REPLACE statement (its node, or the first word of one kept as
// text) is written as comment lines: printed from the templates always,
// from the source when the output holds its replacements made.
bool SrcReplaceApplied(const void* statement);
// Where the text of a REPLACE statement node lies: from its first word (its
// comments in front of it left out) to the end of its period.
QmkTxtPosnRange QmkReplaceStatementRange(const QmkExpr* statement);
// The words of a statement (its tokens in the order of its text) written as
// comment lines.
void SrcWriteStatementAsComment(const std::vector<const QmkToken*>& tokens);
// After text of the source up to e that the output holds otherwise (as
// comment lines): when only layout follows e on its line, the copy goes on
// with the next line, so that no line of layout alone is left.
void SrcPassLayoutBehind(const QmkTxtPosn& e);
// Whether source lines are copied as they stand (no layout, or the output
// format is the source's).
bool QmkLayoutIsIdentity();
bool QmkLayoutSourceHasSequenceArea();
bool QmkLayoutOutputHasSequenceArea();
// Columns 73-80 of the source lines go to the output lines (fixed format to
// fixed format, with gen-line-id-comments).
bool QmkLayoutKeepsIdentificationArea();
// The map of a source line (the line's reader is opened when needed; it is
// not moved).
QmkLineMap QmkSourceLineMap(uint32_t file, uint32_t line);
// The output column of a source position.
int QmkOutColumn(const QmkTxtPosn& p);
// The character of a source line's bytes at a column (a tab covers the
// columns up to the next multiple of 8, as the reader counts them, and reads
// as a blank); -1 beyond the end of the line.
int QmkLineCharAt(const char* text, int n, int column);
// A comment line as the lexer gives it: the whole source line.
bool QmkIsFullLineComment(const QmkToken* t);
// Whether the token's source text, copied, stays in the output's text area
// (before the right margin, indicators where the output has a column for
// them). A node with a token that does not fit is printed from its template.
bool QmkTokenFitsOutput(const QmkToken* t);

// ---------------------------------------------------------------------------
// Token lists and the source printer

// Prints a token list: comments as comment lines, preserved layout, and with
// fromSource 1 the source text of the tokens. endsLine (optional) tells
// whether the last comment line or copied character ended the output line.
// ofTemplate: the list is one of a node that a template prints (its own
// tokens or the tokens in front of its arguments). keptText: the list belongs
// to kept text (an EXEC block of another subsystem, an error node), whose
// preserved words it writes. Printed from the templates (fromSource 0), a
// word the parse refused is written wherever it stands. 0 or an error code.
// Most lists in front of an argument are empty: nothing to write, and the
// line goes on; that is answered on the spot.
int SrcPrintTokens(const QmkTokenList& list, int fromSource, int* endsLine, bool ofTemplate, bool keptText);
inline int SrcPrintText(const QmkTokenList& list, int fromSource, int* endsLine, bool ofTemplate = false,
                        bool keptText = false) {
  if (list.IsEmpty()) {
    if (endsLine) *endsLine = 0;
    return 0;
  }
  return SrcPrintTokens(list, fromSource, endsLine, ofTemplate, keptText);
}
// Kept text printed from the templates (the words of an EXEC block of
// another subsystem or of an error node, a refused clause): each word with
// the blanks in front of it as read, each source line of the text on an
// output line of its own at its source column moved as far as the run's
// first word, which starts where the template stands. t (its place) may be
// null; origin is the origin state of the text.
// Every print starts with no run of kept words (QmkPrintRun::Begin).
void SrcWriteKeptWord(const QmkToken* t, const VString& text, int origin);
// A construct that holds text the parse refused (or an entry of
// SrcClausesFromCopybook), printed from the templates: its words as written,
// each at its place as kept words are (a leaf that a transformation changed,
// a renamed name, with its new image at the place of its word), its comments
// as comment lines, the boundaries of the copybooks whose COPY statements it
// holds where the copied text begins and ends. 0 or an error code; -1,
// nothing written, when its text cannot be written so (it holds text that a
// REPLACE or a COPY ... REPLACING changed, one copybook twice, or words of a
// file that no COPY statement in it brings).
int SrcPrintAsWritten(QmkExpr* node);
// Whether the entry, which no conversion changed, has clauses that a COPY
// statement among them brings, its first word not of that copybook (a
// COPY marker that the parse put in a list away from the text it brackets
// does not count): printed from the templates, they would come
// out in the templates' order in the program (also with copybook files,
// which would then hold the period alone), the copybook's comment lines
// among them and its boundaries around the period; they are printed as
// written instead.
bool SrcClausesFromCopybook(QmkExpr* node);
// Copies the source text of one token from b to e (the part of SrcPrintText
// that reads the source files). 0 or an error code.
int SrcCopyTokenText(const QmkToken* token, const QmkTxtPosn& b, const QmkTxtPosn& e, int* endsLine);
// A comment line of the source written as a comment line of the output's
// line format (the output's line format is not the source's). 0 or an
// error code.
int SrcWriteCommentLine(const QmkToken* token, int* endsLine);
// Before text of the source file is copied: a copybook file whose text has
// ended (the file is one an enclosing output receives) is finished, so that
// what follows its copybook goes where it belongs, also when the copybook's
// end mark is missing from the tree.
void SrcRouteToFile(uint32_t file);
// Whether a COPY statement that the output does not hold (its copybook goes
// inline) begins at p: the layout in front of it is not copied, so that no
// line is left with nothing but a sequence number.
bool SrcCopyStatementOmittedAt(const QmkTxtPosn& p);
// A copybook's begin or end kept as a token among others, where the tree has
// no node for it: the begin token (SEP_INLINED_COPY, its text the copybook's
// file, its range the COPY statement, whose words follow it as preserved
// text) and the end token (SEP_COPY_EOF, its text the file). With copybook
// files the begin starts the copybook's file once the statement has been
// written (statementWritten) and the end finishes it; inline they are the
// Enter and Exit comment lines. 0 or an error code.
int SrcCopyBoundaryToken(const QmkToken* t, bool statementWritten);
// The end of the COPY statement in file that brought in the copybook (a
// source file index) written inline, through the copybooks that include it;
// false when there is none.
bool SrcInlineCopyEnd(uint32_t copybook, uint32_t file, QmkTxtPosn* end);
// Whether the output being written is the copybook file of that source file.
bool SrcCopybookFileHolds(uint32_t file);
// The COPY statement at p is not written (its copybook goes inline).
void SrcOmitCopyStatementAt(const QmkTxtPosn& p);

// Walks the subtree in slot order, the order of its text: the visitor gets
// v.Tokens(list, node, regenerated) for the tokens in front of each argument
// (before the argument's subtree) and v.Own(list, node, regenerated) for the
// node's own tokens, behind its arguments; regenerated tells whether the
// node or one around it is printed from its template (origin state 0).
template <class Visitor>
void QmkWalkInTextOrder(const QmkExpr* node, bool regenerated, Visitor& v) {
  if (!node || node->Oper() == SYMBOL_TABLE_ELT_LIST) return;
  regenerated = regenerated || node->OriginState() == 0;
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->SlotInRange(i);
    if (!slot) continue;
    v.Tokens(slot->headTokens, node, regenerated);
    QmkWalkInTextOrder(slot->Arg(), regenerated, v);
  }
  v.Own(node->OwnTokens(), node, regenerated);
}

// ---------------------------------------------------------------------------
// Copybooks read through COPY ... REPLACING, with copybook files
// (copy_replacing.cpp)

// Before the printing pass with copybook files: finds the copies that are
// written inline because a copybook file would not serve the other programs
// that copy the copybook (the conversion changed text that the replacement
// put in, or added text that holds a word it made) or because the templates
// cannot write the copybook's own words in place of the replacement. The
// print's End forgets them.
void SrcReplacedCopiesBegin(const QmkExpr* tree);
// At a copybook's begin (its node, or its begin token where the tree has no
// node for it): whether the copy is written inline, as one found above or
// one nested in a copy written inline. The first of them is reported at its
// COPY statement (at). SrcCopyIsInline only asks.
bool SrcCopyGoesInline(const void* key, const VString& name, const QmkTxtPosn& at);
bool SrcCopyIsInline(const void* key);
// A copy whose converted text differs from what its copybook file holds
// goes inline in the next printing pass, reported with why.
void SrcCopyDiffersFromFile(const void* key, const VString& why);
// At a copybook's end: whether it ends a copy written inline (query: only
// asks).
bool SrcCopyInlineEnds(const VString& name, bool query = false);
// A leaf printed from its template into the copybook file of the text it
// stands in, whose word the program's COPY ... REPLACING made: writes the
// copybook's own words instead of the leaf's image. False, nothing written,
// for any other leaf.
bool SrcWriteCopybookOwnWord(const QmkExpr* leaf, int origin);
// The measure of the copybook's own words of such a leaf when they are
// longer than its image; -1 otherwise.
int SrcMeasureCopybookOwnWord(const QmkExpr* leaf);
// The tokens of a COPY statement's operand as they were written: apart where
// the source has blanks between them, together where it has none.
int QmkPrintTokenListAsWritten(QmkExprOper* node, int measure);
// Whether the source text from b to e is layout only: blanks, tabs, line
// ends, commas and semicolons, sequence areas, indicators and
// identification areas.
bool SrcIsLayoutOnly(const QmkTxtPosn& b, const QmkTxtPosn& e);
// Whether the node is reproduced from the source text: "gen-src" on, the
// node taken from the source, and no unplaced token (comments excepted) in
// its own token list or in the token list of one of its slots. 1 or 0.
int SrcPrintable(QmkExpr* node);
// Whether the node comes from the source, but its text does not fit the
// output's line format (SrcPrintable is 0 for it): it is printed from its
// template, and so is its whole subtree (SrcTemplateSubtree).
bool SrcDoesNotFit(QmkExpr* node);
// Whether SlotPrint reproduces the slot from the source (its tokens, and its
// argument through its own print), not through its piece of the template.
bool SrcSlotFromSource(const QmkArgSlot* slot);
// Raises (1) or lowers (-1) the count of subtrees being printed from their
// templates: while it is above 0, SrcPrintable is 0 for every node.
void SrcTemplateSubtree(int step);
// Reproduces an operation node slot by slot, in the order its slots were
// written: a slot from the source keeps its tokens and lets its argument
// print itself; any other slot is printed through its piece of the template.
// 0 or the first error code.
int SlotPrint(QmkExprOper* node);

// ---------------------------------------------------------------------------
// Node bodies (installed into the tree model for the time of a print)

int QmkPrintLeafNode(QmkExpr* node, int measure, int breakRequested);
// Writes the image of a nonnumeric literal as a literal constant is written
// (continued over lines at the margin), any other text as node text.
void QmkWriteLiteralOrText(const VString& text, int origin);
int QmkPrintStrConstNode(QmkStrConst* node, int measure, int breakRequested);
int QmkPrintOperNode(QmkExprOper* node, int measure, int breakRequested);
