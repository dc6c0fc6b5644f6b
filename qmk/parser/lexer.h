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
// The COPY and REPLACE readers and the token layer sit on top of these.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "qmk/keyword.h"
#include "qmk/parser/dialects.h"
#include "qmk/parser/parser_options.h"
#include "qmk/posn.h"
#include "qmk/token.h"
#include "qmk/vstring.h"

class QmkExpr;

// Message callback: kind (MSG_INFO .. MSG_TERMINAL), position or null, text.
// A terminal message ends the program.
typedef void (*QmkLexerMessageFn)(int kind, const QmkTxtPosn* posn, const VString* text);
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
  ~QmkInputFile() { delete pushedBack; }

  VString name;           // path opened (disk spelling); a "#FILE" line replaces it
  std::ifstream stream;   // opened in binary mode
  int endKind = 1;        // 1 main file, else the operation that closes the copybook
  QmkTxtPosn posn;        // line last read, file index, reader's column
  int eofPending = 0;     // the last line had no line feed: SEP_EOF comes next
  char line[kLineCapacity + 2] = {};
  int length = 0;         // characters in line
  QmkTokenHolder* pushedBack = nullptr;  // UnGetCharAB slot
};

// A value of the source preprocessor: a quoted string or a number.
struct QmkPPValue {
  int isNumber = 0;
  VString image;          // as written (numbers in decimal)
  VString value;          // the string without delimiters, or the number's image
  int64_t intValue = 0;
};

class QmkLexer {
public:
  static constexpr int kMaxInputLevels = 20;
  static constexpr int kMaxIfLevels = 10;
  static constexpr int kRawWordPushback = 32;
  static constexpr int kMaxRawWord = 158;
  static constexpr int kMaxLiteral = 160;
  static constexpr int kMaxPrefixedLiteral = 320;
  static constexpr int kFixedLineLength = 72;
  static constexpr int kMaxCopyPath = 1536;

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
  // Opens a file and makes it current: 1, or 0 with the reason reported. For a
  // copybook (endKind != 1) a plain name is searched in the directories with
  // the suffixes; found (when given) receives the path opened.
  int PushInput(const char* fileName, int endKind, VString* found = nullptr);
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

  // --- Tree nodes the lexer builds (COPY names, -INC statements, constants)
  QmkExpr* NewCopyNameNode(QmkTokenHolder* holder);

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
  int reservedWords;
  int contextKeywords;
  int functionNameExpected;
  int debuggingMode;
  int decimalPoint;
  int tokensRead;
  int linesRead;
  int codeLinesRead;
  int execState;  // 0 none, 1 after EXEC, 2 in the body
  int noteState;
  int pictureState;

  // --- Pending statement nodes, taken by the grammar's token supplier
  QmkExpr* pendingCopy;
  QmkExpr* pendingInclude;
  QmkExpr* pendingInc;
  QmkExpr* pendingCopyEnd;
  QmkExpr* pendingReplace;

  // --- COPY and REPLACE state read by the raw-word readers
  int replacementActive;
  int loneCommaPhrase;
  int loneSemicolonPhrase;

private:
  void Message(int kind, const QmkTxtPosn* posn, const VString& text);
  void Trace(const char* label, const QmkTokenHolder* holder);
  QmkTxtPosn CurrentPosn() const;
  static QmkTokenHolder* NewHolder(int kind, const QmkTxtPosnRange& range);

  // Lines (the line-kind steps of GetLine after the line is read).
  int ClassifyLine(QmkInputFile* f);
  int ReadLine(QmkInputFile* f, int* nulCount);
  void MakeCommentLine(QmkInputFile* f);
  void ApplyProgIdComments(QmkInputFile* f, int wordPos);
  bool IsDivisionHeader(const QmkInputFile* f, int wordEnd) const;
  QmkToken* NewCommentLineToken(const QmkInputFile* f, int kind) const;
  QmkTokenHolder* NewIncUnit(QmkInputFile* f);
  QmkTokenHolder* CodeLineUnit(QmkInputFile* f);
  QmkTokenHolder* CharUnit(QmkInputFile* f);

  // Preprocessor.
  bool InInactiveRegion() const;
  void Directive(QmkInputFile* f, int wordPos, VString word);
  void DirectiveIf(int index);
  int LookupConstant(const VString& name, QmkPPValue* out);
  void AddConstantEntry(QmkExpr* root, const VString& name, const QmkPPValue& value);
  int LiteralImageValue(const VString& image, VString* value, VString* error);
  int IntImageValue(const VString& image, int64_t* value, VString* error);

  // Literals.
  void ReadNonnumLiteral(QmkTokenHolder* u);
  void ReadPrefixedLiteral(QmkTokenHolder* u, QmkTokenHolder* quote);
  QmkTokenHolder* ReadInlineComment(QmkTokenHolder* u, const char* marker);

  // Copybook search.
  int OpenCopybook(QmkInputFile* rec, const char* name, VString* path, int* nameOffset);
  int TryOpen(QmkInputFile* rec, VString& path, int nameOffset);

  // -INC statements.
  QmkExpr* NewIncNode(QmkToken* inc, QmkTokenHolder* name);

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

  // Input-file stack.
  QmkInputFile* inputs_[kMaxInputLevels];
  int inputLevel_;
  QmkInputFile* current_;
};

// The value of a literal image without its prefix and delimiters (doubled
// delimiters give one); problems go to the lexer's message callback.
VString QmkNonnumLiteralValue(VString* value, const VString& image, const QmkTxtPosn& posn,
                              QmkLexerMessageFn message);

// The same line and file, column + n.
QmkTxtPosn QmkTxtPosnAddColumns(const QmkTxtPosn& posn, int n);
