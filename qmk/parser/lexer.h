// The COBOL lexer: a stack of readers that turns one source file and the
// copybooks it includes into units for the grammar. Every unit handed between
// readers is a QmkTokenHolder: a token with the tokens that precede it
// (blanks, separators, comments, COPY markers), owned by whoever holds it.
//
// From the bottom up:
//   PushInput / PopInput           the input-file stack and the copybook search
//   GetLine                        one source line, classified (line formats,
//                                  comment lines, markers, "$" directives)
//   GetCharAB                      one character of areas A and B, a line
//                                  break, the end of a file or an -INC marker
//   GetSepOrChar                   a separator, a literal or a character
//   GetRawTextWord                 a raw text word, separator or literal
//   GetSpaceCollapsedRawTextWord   a raw unit with the blanks before it
//                                  moved into its preceding list
//   GetRpldTextWord                text after REPLACING and REPLACE substitution
//   GetCopylessTextWord            text with COPY, REPLACE, EXEC SQL INCLUDE and
//                                  -INC statements replaced by marker units
//   GetTextWord                    a text word with adjacent pieces joined
//   GetBrokenTextWord              a text word split at separator characters
//   GetToken                       a grammar token
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "qmk/keyword.h"
#include "qmk/parser/dialects.h"
#include "qmk/parser/parser_options.h"
#include "qmk/posn.h"
#include "qmk/token.h"
#include "qmk/vstring.h"

class QmkExpr;

// Message callback: kind (MSG_INFO .. MSG_TERMINAL, or kQmkMessageFollowLine),
// position or null, text. A terminal message ends the program.
typedef void (*QmkLexerMessageFn)(int kind, const QmkTxtPosn* posn, const VString* text);
// The kind of a line that goes with the message in front of it (the copybook
// search after "Cannot find/open file ..."): kept among the parse messages
// right behind it, and printed as an information line.
constexpr int kQmkMessageFollowLine = -MSG_INFO;
// Receives a unit of a body the lexer does not parse (an EXEC body); takes it.
typedef void (*QmkLexerTokenStringFn)(QmkTokenHolder* holder);
// Receives the units of a NOTE paragraph (does not take them); null flushes.
typedef void (*QmkLexerCommentLineFn)(QmkTokenHolder* holder);
// The symbol-table element of a name in the programs being parsed, or null.
typedef QmkExpr* (*QmkLexerFindNameFn)(const VString* name);
// The COBOL_FILE root of the source being parsed, or null.
typedef QmkExpr* (*QmkLexerSourceRootFn)();

// One open source file or copybook on the lexer's input-file stack.
class QmkInputFile {
public:
  // A line keeps 256 characters; one more place lets a free-format line be
  // shifted right when it is made a comment line.
  static constexpr int kLineCapacity = 256;

  QmkInputFile() = default;
  QmkInputFile(const QmkInputFile&) = delete;
  QmkInputFile& operator=(const QmkInputFile&) = delete;
  ~QmkInputFile() {
    delete pushedBack;
    delete heldSeparator;
  }

  VString name;           // path opened (disk spelling); a "#FILE" line replaces it
  std::string identity;   // the path in a normal form, by which a copybook already open is known
  std::pair<dev_t, ino_t> fileId{};  // the file's device and inode (hasFileId): the file of another name
  bool hasFileId = false;
  std::string data;       // the whole file, as stored
  size_t offset = 0;      // of the next line in data
  int endKind = 1;        // 1 main file, else the operation that closes the copybook
  QmkTxtPosn posn;        // line last read, file index, reader's column
  int eofPending = 0;     // the last line had no line feed: SEP_EOF comes next
  char line[kLineCapacity + 2] = {};
  int length = 0;         // characters in line
  QmkTokenHolder* pushedBack = nullptr;  // UnGetCharAB slot
  // The separator read ahead behind an EXEC SQL INCLUDE statement of this
  // file (the blanks and comment lines after its END-EXEC): it comes again
  // when the copybook has ended, where it stands in the source.
  QmkTokenHolder* heldSeparator = nullptr;
};

// A value of the source preprocessor: a quoted string or a number.
struct QmkPPValue {
  int isNumber = 0;
  VString image;          // as written (numbers in decimal)
  VString value;          // the string without delimiters, or the number's image
  int64_t intValue = 0;
};

// --- Tables of the token layer

// An operator or punctuation spelling of one or two characters.
struct QmkOperatorSpelling {
  int kind;
  const char* spelling;
};
constexpr int QMK_COBOL_OPERATOR_COUNT = 11;
constexpr int QMK_SQL_PUNCTUATION_COUNT = 17;
extern const QmkOperatorSpelling QmkCobolOperators[QMK_COBOL_OPERATOR_COUNT];
extern const QmkOperatorSpelling QmkSqlPunctuation[QMK_SQL_PUNCTUATION_COUNT];

// An intrinsic function: argument count 0 none, 1 or 2 exactly that many,
// -1 one or more, -2 optional.
struct QmkIntrinsicFunction {
  VString name;
  int argCount;
};
constexpr int QMK_INTRINSIC_FUNCTION_COUNT = 42;
extern const QmkIntrinsicFunction QmkIntrinsicFunctions[QMK_INTRINSIC_FUNCTION_COUNT];

// Lookups, each one hash probe. The reserved-word lookup gives the first row
// of the word that is not a context keyword (or is one while contextKeywords
// is set) and whose live dialect mask shares a dialect field with dialects.
const QmkKeyword* QmkFindReservedWord(const VString& word, QmkDialects dialects, int contextKeywords);
// Clears the dialect mask of every row of the word, for the rest of the run.
void QmkExcludeReservedWord(const VString& word);
// Token number of an SQL / CICS keyword, or 0.
int QmkFindSqlKeyword(const VString& word);
int QmkFindCicsKeyword(const VString& word);
const QmkIntrinsicFunction* QmkFindIntrinsicFunction(const VString& name);
// Token kind of an operator / SQL punctuation spelling equal to the text, or 0.
int QmkFindCobolOperator(const VString& text);
int QmkFindSqlPunctuation(const VString& text);
// Every dialect field that has a bit in the set.
QmkDialects QmkDialectFieldsOf(QmkDialects set);
// 1 for the units that a PICTURE string takes in: parentheses and comma.
int QmkIsPictureGlueToken(const QmkTokenHolder* holder);

// The number (from 1) of the first line of a file's text whose columns (a
// tab to the next multiple of 8) pass QmkLexer::kMaxLineColumns; 0 when none
// does.
uint32_t QmkFirstOverlongLine(std::string_view data);

class QmkLexer {
public:
  static constexpr int kMaxInputLevels = 20;
  static constexpr int kMaxIfLevels = 10;
  static constexpr int kRawWordPushback = 32;
  static constexpr int kMaxRawWord = 158;
  static constexpr int kMaxLiteral = 160;
  static constexpr int kMaxPrefixedLiteral = 320;
  static constexpr int kFixedLineLength = 72;
  // The columns of a source line that positions hold (16 bits): a longer
  // line could be neither placed nor copied as written.
  static constexpr unsigned kMaxLineColumns = 65535;
  static constexpr int kMaxCopyPath = 1536;
  static constexpr int kMaxPhrases = 32;        // REPLACING or REPLACE phrases of one statement
  static constexpr int kTextCapacity = 32;      // places of a phrase text (30 tokens are kept)
  static constexpr int kMaxJoinedWord = 158;    // joined text word
  static constexpr int kMaxUserWord = 30;
  static constexpr int kMaxNumberDigits = 18;

  // Trace bits of traceFlags.
  enum {
    TRACE_TOKENS = 1,       // GetToken, UnGetToken and the line trace
    TRACE_PP = 2,           // preprocessor constants
    TRACE_REPLACE = 4,      // REPLACING and REPLACE phrases
    TRACE_BODIES = 8,       // EXEC and NOTE bodies
    TRACE_WORDS = 16,       // every text-word reader
    TRACE_CHARS = 32,       // GetCharAB, GetSepOrChar and their pushbacks
  };

  QmkLexer(QmkLexerMessageFn message, QmkLexerTokenStringFn tokenString, QmkLexerCommentLineFn commentLine,
           QmkLexerFindNameFn findName, QmkLexerSourceRootFn sourceRoot);
  QmkLexer(const QmkLexer&) = delete;
  QmkLexer& operator=(const QmkLexer&) = delete;
  ~QmkLexer();

  // Copies the parser's option values that steer the lexer (the string arrays
  // as deep copies with their count and capacity). SQL and CICS parsing are
  // switched by the caller, which knows what the build supports.
  void TakeOptions(const QmkParser& options);
  // Prepares a new parse.
  void Reset();
  // Opens the main source file as input level 1: 0, or 11.
  int SetInput(const char* fileName);
  // Closes the input files still open, the main file included.
  void CloseInput();

  // --- Input-file stack and copybook search
  // Opens a file and makes it current: 1, or 0 with the reason reported (at
  // the position given, else at the current file's). For a copybook
  // (endKind != 1) a plain name is searched in the directories with the
  // suffixes; found (when given) receives the path opened.
  int PushInput(const char* fileName, int endKind, VString* found = nullptr, const QmkTxtPosn* at = nullptr);
  // Closes the current file and returns its end kind (1 at the main file).
  int PopInput(int closeMainFile, VString* name = nullptr);
  int InputLevel() const { return inputLevel_; }
  QmkInputFile* CurrentInput() const { return current_; }

  // --- Source lines and the character reader
  // Reads and classifies the next line of the current file: 0 code, SEP_EOF,
  // CM_BLANK_LINE, CM_COMMENT or CM_LIBR_INC.
  int GetLine();
  void AppendLineChar(QmkInputFile* file, int c, int& length);
  QmkTokenHolder* GetCharAB();
  void UnGetCharAB(QmkTokenHolder* holder);

  // --- Source preprocessor
  int GetNonSpaceWord(VString* word, int* index);
  int GetPPOperand(VString* value, VString* text, int* defined, int* number, int* intValue, int* index);
  int SetConstant(const VString& text, QmkExpr* root);

  // --- Raw words, separators and literals
  QmkTokenHolder* GetSepOrChar();
  void UnGetSepOrChar(QmkTokenHolder* holder);
  void SepLookAhead(QmkTokenHolder* u, int kind);
  void AddLiteralChar(int c, const QmkTxtPosn& posn, std::string& buffer, int limit, int* overflow, int* count);
  QmkTokenHolder* GetRawTextWord();
  QmkTokenHolder* GetSpaceCollapsedRawTextWord();
  void UnGetSpaceCollapsedRawTextWord(QmkTokenHolder* holder);
  int IsSpaceToken(const QmkTokenHolder* holder) const;

  // --- COPY and REPLACE
  QmkTokenHolder* GetRpldTextWord();
  // Puts a holder in front of the replacement queue.
  void UngetRpldTextWord(QmkTokenHolder* holder);
  QmkTokenHolder* GetCopylessTextWord();
  void UnGetCopylessTextWord(QmkTokenHolder* holder);
  // The next word inside a COPY or REPLACE statement, with the blanks,
  // commas and semicolons before it in its preceding list. A word COPY is
  // reported and skipped when checkCopy is set.
  QmkTokenHolder* GetCopyStmtWord(int checkCopy = 1);
  // Reads one operand beginning with first into text (ended by a null
  // pointer) and *node; returns the unit after it.
  QmkTokenHolder* ReadReplacingOperand(QmkTokenHolder* first, QmkTokenHolder** text, QmkExpr** node);
  void StoreReplacingToken(QmkTokenHolder** text, int* count, QmkTokenHolder* holder, QmkExpr** node);
  // The node of a text or library name; takes the holder.
  QmkExpr* NewCopyNameNode(QmkTokenHolder* holder);
  // Empties every phrase table (the REPLACE statement's and those of the
  // copybook levels) and the pending words.
  void ClearReplacing();
  void DumpReplacingText(const char* label, QmkTokenHolder* const* text, std::ostream& os) const;

  // --- Token layer
  QmkTokenHolder* GetTextWord();
  int IsSeparatorChar(int c, int next) const;
  QmkTokenHolder* GetBrokenTextWord();
  // The next grammar token with its preceding list; never null.
  QmkTokenHolder* GetToken();
  void UnGetToken(QmkTokenHolder* holder);

  // --- Configuration (copied from the parser options before Reset)
  QmkLexerMessageFn messageCallback;
  QmkDialects dialects;
  int lineFormat;
  int progIdComments;
  int sepSpaceRequired;
  int sqlEnabled;
  int cicsEnabled;
  VStringArray* excludedKeywords;
  int inlineCopy;
  int oldCopy;
  int copyNameCase;
  VStringArray* copyDirs;
  VStringArray* copySuffixes;
  int traceFlags;
  QmkProgressCallback progressCallback;
  int progressInterval;

  // --- Token layer state (set by the grammar's actions and the token layer)
  int inExecSql;
  int inExecCics;
  // Parentheses open in the EXEC CICS body: inside an option's parentheses a
  // colon is the one of a reference modification.
  int cicsParenDepth;
  int reservedWords;
  int contextKeywords;
  int functionNameExpected;
  int debuggingMode;
  int decimalPoint;
  int tokensRead;
  int linesRead;
  // QmkParser::watchText, and whether a file read since the main file was
  // opened holds it.
  VString watchText;
  int watchTextFound = 0;
  int codeLinesRead;
  // Copybooks of this parse that could not be found.
  int copybooksNotFound = 0;
  // Phrases of a COPY ... REPLACING that replaced text in this parse.
  int copyReplacements = 0;
  // Set when a copybook would pass the source files that one input file can
  // have (kQmkMaxSourceFiles): the copybook is not read, the input ends and
  // the parse gives no tree.
  int sourceFilesRefused = 0;
  int execState;  // 0 none, 1 after EXEC, 2 in the body
  int noteState;
  int pictureState;

  // --- Pending statement nodes, taken by the grammar's token supplier when
  // the marker unit arrives. Taking a node means clearing its field; a node
  // not taken belongs to the lexer (Reset deletes it).
  QmkExpr* pendingCopy = nullptr;
  QmkExpr* pendingInclude = nullptr;
  QmkExpr* pendingInc = nullptr;
  QmkExpr* pendingCopyEnd = nullptr;
  QmkExpr* pendingReplace = nullptr;

  // --- COPY and REPLACE state read by the raw-word readers
  int replacementActive;
  int loneCommaPhrase;
  int loneSemicolonPhrase;
  // Number of phrases in effect, in every table (for tests and traces).
  int PhraseCount() const;

private:
  void Message(int kind, const QmkTxtPosn* posn, const VString& text);
  void Trace(const char* label, const QmkTokenHolder* holder);
  QmkTxtPosn CurrentPosn() const;
  // The range comes by value: it is built by the caller just before, and a
  // copy in registers spares reloading it from memory.
  static QmkTokenHolder* NewHolder(int kind, QmkTxtPosnRange range);
  // One-holder pushback slots: the holder taken out (the slot emptied), and
  // a holder put in (a full slot is the terminal message overflow).
  static QmkTokenHolder* TakeSlot(QmkTokenHolder*& slot);
  // An empty slot without tracing (nearly every call) is filled in line.
  void PutBack(QmkTokenHolder*& slot, QmkTokenHolder* holder, const char* overflow, const char* label, int traceBit) {
    if (!slot && !(traceFlags & traceBit)) {
      slot = holder;
      return;
    }
    PutBackSlow(slot, holder, overflow, label, traceBit);
  }
  void PutBackSlow(QmkTokenHolder*& slot, QmkTokenHolder* holder, const char* overflow, const char* label,
                   int traceBit);

  // Lines (the line-kind steps of GetLine after the line is read).
  int ClassifyLine(QmkInputFile* f);
  int ReadLine(QmkInputFile* f, int* nulCount, bool* lostText);
  void MakeCommentLine(QmkInputFile* f);
  void ApplyProgIdComments(QmkInputFile* f, int wordPos);
  bool IsDivisionHeader(const QmkInputFile* f, int wordEnd) const;
  QmkToken* NewCommentLineToken(const QmkInputFile* f, int kind) const;
  QmkTokenHolder* NewIncUnit(QmkInputFile* f);
  QmkTokenHolder* CodeLineUnit(QmkInputFile* f);
  QmkTokenHolder* CharUnit(QmkInputFile* f);
  // The first unit of the next lines of the current file (the comment
  // lines met on the way gathered).
  QmkTokenHolder* NextLineUnit(QmkInputFile* f);
  // The current file when its line can be read in place with the same result
  // as unit by unit: nothing pushed back, characters not traced; else null.
  QmkInputFile* LineInHand() const;
  // The character the next GetCharAB hands out when it is one of the current
  // line, nothing is pushed back and characters are not traced (so that
  // looking at it is the same as reading it and putting it back); else -1.
  int PeekLineChar() const;

  // Preprocessor.
  bool InInactiveRegion() const;
  void Directive(QmkInputFile* f, int wordPos, VString word);
  void DirectiveIf(int index);
  int LookupConstant(const VString& name, QmkPPValue* out);
  void AddConstantEntry(QmkExpr* root, const VString& name, QmkExpr* value);

  // Literals.
  void ReadNonnumLiteral(QmkTokenHolder* u);
  void ReadPrefixedLiteral(QmkTokenHolder* u, QmkTokenHolder* quote);
  // Stores the characters of the current line before the delimiter d into a
  // literal being read (upper-cased when asked), with the positions of the
  // last one, as storing them one GetCharAB unit at a time would.
  void StoreLineLiteralChars(int d, bool upper, int limit, std::string& buffer, int* overflow, int* count,
                             QmkTxtPosn& prev, QmkTxtPosn& end);
  QmkTokenHolder* ReadInlineComment(QmkTokenHolder* u, const char* marker);

  // Copybook search.
  int OpenCopybook(QmkInputFile* rec, const char* name, VString* path, int* nameOffset, const QmkTxtPosn& at);
  int TryOpen(QmkInputFile* rec, VString& path, int nameOffset, int* refusal, int* error);
  bool ReportRefusal(int refusal, int error, const char* path, const QmkTxtPosn& at);

  // -INC statements.
  QmkExpr* NewIncNode(QmkToken* inc, QmkTokenHolder* name);

  // COPY and REPLACE.
  // A table of phrases: a text is an array of holders ended by a null
  // pointer; a phrase is in use while its from-text is not empty, and the
  // first phrase not in use ends the table.
  struct PhraseTable {
    QmkTokenHolder* from[kMaxPhrases][kTextCapacity] = {};
    QmkTokenHolder* to[kMaxPhrases][kTextCapacity] = {};
    bool IsEmpty() const { return !from[0][0]; }
    int Count() const;
    void Clear();
  };
  void SetPending(QmkExpr*& field, QmkExpr* node);
  void DeletePendingNodes();
  // The (empty) table that receives the REPLACING phrases of a COPY
  // statement of the current file: that of the next input level.
  PhraseTable& CopyPhrasesBeingRead();
  // Empties the phrases of a copybook level (the next level, or the level of
  // a copybook that has ended).
  void ClearCopyPhrases(int level);
  // The tables in effect, innermost first, from the levels open and the
  // REPLACE statement in effect; whether replacement is active and whether a
  // phrase replaces a lone comma or semicolon follow from them.
  void UpdateReplacement();
  // The phrase of the table that the pending words (more read as needed)
  // complete, or -1.
  int MatchInTable(const PhraseTable& table);
  int ReadPhrases(PhraseTable& table, QmkExpr* list, int isCopy, QmkTokenHolder** after);
  QmkTokenHolder* CopyStatement(QmkTokenHolder* copyWord);
  QmkTokenHolder* ReadCopyStatement(QmkTokenHolder* copyWord);
  QmkTokenHolder* ReplaceStatement(QmkTokenHolder* replaceWord);
  QmkTokenHolder* ExecWord(QmkTokenHolder* execWord);
  void UngetLookahead(QmkTokenHolder* word);
  VString CopybookSearchText(const char* name) const;
  QmkTokenHolder* IncStatement(QmkTokenHolder* marker);
  QmkTokenHolder* EndOfFile(QmkTokenHolder* eof);
  QmkTokenHolder* DropStatement(QmkExpr* node, QmkTokenHolder* offending, QmkTokenHolder* more = nullptr);
  int OpenStatementCopybook(QmkExpr* node, const VString& name, int endKind, int openedOp, const QmkTxtPosn& at);
  QmkTokenHolder* MatchReplacing();
  void QueueSplit(QmkTokenHolder* holder, QmkTokenList& gathered, int dropPositions);
  QmkTokenHolder* TakeQueued();
  QmkTokenHolder* WithCarried(QmkTokenHolder* holder);

  // Token layer.
  void PutPendingBefore(QmkTokenHolder* unit, QmkTokenList& before, QmkTokenList& after);
  QmkTokenHolder* CobolWord(QmkTokenHolder* h);
  QmkTokenHolder* SqlWord(QmkTokenHolder* h);
  QmkTokenHolder* CicsWord(QmkTokenHolder* h);
  int NumberKind(QmkToken* t, int sqlRules);
  QmkTokenHolder* BadToken(QmkTokenHolder* h);
  QmkTokenHolder* Counted(QmkTokenHolder* h, QmkTokenList& pending, int count);

  QmkLexerTokenStringFn tokenStringCallback_;
  QmkLexerCommentLineFn commentLineCallback_;
  QmkLexerFindNameFn findNameCallback_;
  QmkLexerSourceRootFn sourceRootCallback_;

  // Raw-word readers.
  QmkTokenHolder* collapsedPushback_[kRawWordPushback];
  int collapsedCount_;
  QmkTokenHolder* sepPushback_;
  int openDelimiter_;  // quote of the literal being read, 0 when none

  // Character reader.
  QmkTokenList gatheredComments_;
  int continuableLine_;
  int lastIndicator_;
  int noCodeLineYet_;
  int commentEntry_;
  int commentEntriesAllowed_;  // until the first ENVIRONMENT, DATA or PROCEDURE DIVISION

  // Preprocessor.
  int ifDepth_;
  int ifStates_[kMaxIfLevels + 1];
  int skippedIfs_;  // $IF lines met in an inactive region, not yet closed

  // Input-file stack. The text buffers of the levels are kept between files,
  // so that reading a file allocates nothing once a buffer has its size.
  QmkInputFile* inputs_[kMaxInputLevels];
  std::string spareData_[kMaxInputLevels];
  int inputLevel_;
  QmkInputFile* current_;

  // COPY and REPLACE. The replacement in effect belongs to the copybook
  // levels: a copybook copied with REPLACING has its phrases at its input
  // level, and a copybook nested in it is read with them (its own phrases,
  // when it has some, tried first), until it ends; the phrases of a REPLACE
  // statement stay in effect across copybooks, until the next REPLACE
  // statement, and are tried last. Text that a phrase produced is not
  // matched again.
  QmkTokenHolder* copylessPushback_ = nullptr;
  PhraseTable replace_;
  // By input level (2 for a copybook of the main file); allocated when a
  // COPY statement first has phrases at that level, kept for later files.
  PhraseTable* copyPhrases_[kMaxInputLevels + 2] = {};
  const PhraseTable* chain_[kMaxInputLevels + 2] = {};
  int chainCount_ = 0;
  int copyStatementWords_ = 0;  // set while a COPY statement is read
  QmkTokenHolder* pendingWords_[kTextCapacity] = {};
  int pendingWordCount_ = 0;
  // Set while the from-text of a COPY REPLACING phrase is read: an empty
  // pseudo-text then takes the comma or semicolon between its delimiters.
  int separatorSlot_ = 0;
  // The replacement queue grows with what a replacement yields (a to-text
  // and every separator and comment in front of its tokens).
  std::vector<QmkTokenHolder*> queue_;
  size_t queueRead_ = 0;
  // Comments of replaced or dropped text, put in front of the next unit.
  QmkTokenList carried_;

  // Token layer.
  QmkTokenHolder* tokenPushback_ = nullptr;
  QmkTxtPosnRange execRange_;
  QmkTxtPosnRange noteRange_;
  VString curWord_;
  int curWordIndex_ = 0;
  QmkTxtPosnRange curWordRange_;
  QmkTokenHolder* freshHolder_ = nullptr;
};

// The value of a literal image without its prefix and delimiters (doubled
// delimiters give one); problems go to the lexer's message callback.
VString QmkNonnumLiteralValue(VString* value, const VString& image, const QmkTxtPosn& posn,
                              QmkLexerMessageFn message);

// The same line and file, column + n.
QmkTxtPosn QmkTxtPosnAddColumns(const QmkTxtPosn& posn, int n);

// Makes a statement's tokens preserved text (comments stay comments): the
// printers copy it from the source or write it as it was.
void QmkPreserveText(QmkTokenList& text);
// QmkPreserveText on the tokens of a statement node of operation op (a COPY
// or REPLACE statement that the tree keeps as text); the first word of a
// REPLACE statement and its last are marked as that (QmkToken::keptReplace).
void QmkPreserveStatementText(QmkTokenList& text, int op);
