// The abstract parser: the message callback, the parser's option records and
// every option value that steers the lexer, the grammar and the computation of
// data lengths and offsets. The concrete COBOL parser derives from it.
#pragma once

#include <cstdint>

#include "qmk/cmdline.h"
#include "qmk/message.h"
#include "qmk/parser/dialects.h"
#include "qmk/posn.h"
#include "qmk/token.h"
#include "qmk/vstring.h"

class QmkExpr;

// Progress report while reading: a position (or null) and a text.
typedef void (*QmkProgressCallback)(const QmkTxtPosn* posn, const VString* text);
// Called by the grammar support; the default does nothing.
typedef void (*QmkGrammarCallback)();

// Keyword lists of the selection options, each ended by an empty VString.
extern VString QmkLineFormatKeywords[];    // "dial", "fixed", "free", "fsc-free", "var"
extern VString QmkDialNoYesKeywords[];     // "dial", "no", "yes"
extern VString QmkAutoNoYesKeywords[];     // "auto", "no", "yes"
extern VString QmkCopyNameCaseKeywords[];  // "exact", "lower", "upper"
extern VString QmkStorageModeKeywords[];   // "dial", "byte", "word", "fsc"

// Values of "line-format" (after resolution one of 1..4).
enum QmkLineFormat { QMK_LINE_DIAL = 0, QMK_LINE_FIXED = 1, QMK_LINE_FREE = 2, QMK_LINE_FSC_FREE = 3, QMK_LINE_VAR = 4 };
// Values of "lo-stor-mode" (after resolution one of 1..3).
enum QmkStorageMode { QMK_STOR_DIAL = 0, QMK_STOR_BYTE = 1, QMK_STOR_WORD = 2, QMK_STOR_FSC = 3 };
// Values of "copynames-case".
enum QmkCopyNameCase { QMK_COPYCASE_EXACT = 0, QMK_COPYCASE_LOWER = 1, QMK_COPYCASE_UPPER = 2 };

class QmkParser {
public:
  static constexpr int kExcludedKeywordsCapacity = 100;
  static constexpr int kSetConstantsCapacity = 50;
  static constexpr int kCopyDirsCapacity = 12;
  static constexpr int kCopySuffixesCapacity = 10;
  static constexpr int kFlagRecordCount = 35;

  QmkParser();
  QmkParser(const QmkParser&) = delete;
  QmkParser& operator=(const QmkParser&) = delete;
  virtual ~QmkParser();

  // Parses the file into *tree; messages go into the list. Result levels and
  // codes as the concrete parser defines them.
  virtual int Parse(const char* fileName, QmkExpr** tree, QmkTokenList* messages) = 0;

  // Keeps in the own option table the records whose tool mask shares a bit with mask.
  void AddFlags(uint32_t mask);
  // Turns the "dial" settings into concrete values for the dialect set; 0 or 22.
  int ResolveDialectDefaults(VString& error);

  QmkMessageHookFn messageCallback;
  QmkCommandLineFlags optionTable;
  QmkDialects dialects;
  int primaryDialect;
  int secondaryDialect;
  VString encodedDialects;
  QmkDialects allowedDialects;
  int lineFormat;
  int progIdComments;
  int sepSpaceRequired;  // choice index, a flag after resolution
  VStringArray excludedKeywords;
  VStringArray setConstants;
  int assignExternal;
  int parseSql;
  int parseCics;
  int cicsEib;
  VStringArray copyDirs;
  VStringArray copySuffixes;
  int copyNameCase;
  int oldCopy;
  int irrevInline;
  int inlineCopy;
  int warnings;
  int multiUndefinedErrors;
  int resolveUseDef;
  int sameParaDataName;  // choice index, a flag after resolution
  int lengthsOffsets;
  int storageMode;
  int numSignTrailSep;  // choice index, a flag after resolution
  int numSignEbcdic;
  int pointerSize;
  int procPointerSize;
  int indexSize;
  int unfoldFlexArrays;
  int nullArgs;
  QmkGrammarCallback grammarCallback;
  QmkProgressCallback progressCallback;
  int progressInterval;
  // Debug words: token-scan only, parser trace, symbol-table trace level,
  // position trace, tree dump, and two spare ones.
  int debugTokenScanOnly;
  int debugParserTrace;
  int debugSymTabTrace;
  int debugPosnTrace;
  int debugTreeDump;
  int debugSpare1;
  int debugSpare2;
  // Statistics of the last parse.
  int statTokens;
  int statLines;
  int statCodeLines;
  // Copybooks of the last parse that could not be found (each reported).
  int statCopybooksNotFound = 0;
  // Phrases of a COPY ... REPLACING that replaced text in the last parse:
  // without any, no token of its tree is marked QmkToken::kByCopyReplacing.
  int statCopyReplacements = 0;
  // A text looked for in the stored text of every file a parse reads (the
  // main file and its copybooks); empty: none. Whether the last parse met it.
  VString watchText;
  int watchTextFound = 0;
  // Whether the last parse marked text it refused (refused words, error
  // nodes, entries flagged as left as written): without any, no construct
  // of its tree is flagged.
  int refusedText = 0;
};
