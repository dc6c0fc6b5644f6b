/*
 * Holds the option values that steer a parse, offers them as command-line records and settles
 * those left at "dial". The constructor sets the defaults; AddFlags builds records that carry the
 * addresses of those same members, so an option's value lives in the parser itself.
 * ResolveDialectDefaults belongs after the options are set and before the values are used: it
 * checks the dialect choice, then turns each remaining "dial" into a value that suits the
 * resulting dialect set. The keyword lists tie the option texts to the numbers kept in the
 * members.
 */
#include "qmk/parser/parser_options.h"

// A keyword's position is the number that stands for it, so the order must match QmkLineFormat:
// "free" is entry 2, QMK_LINE_FREE. New keywords go before the empty VString, which ends the list.
VString QmkLineFormatKeywords[] = {"dial", "fixed", "free", "fsc-free", "var", VString()};
// Shared by three options whose indexes pass through DialNoYes, which relies on "no" at 1 and
// "yes" at 2.
VString QmkDialNoYesKeywords[] = {"dial", "no", "yes", VString()};
// Index 0 is "auto" here, and ResolveDialectDefaults leaves cicsEib alone, so an "auto" is still 0
// after resolution.
VString QmkAutoNoYesKeywords[] = {"auto", "no", "yes", VString()};
VString QmkCopyNameCaseKeywords[] = {"exact", "lower", "upper", VString()};
// Same order as QmkStorageMode; only entry 0 is replaced during resolution.
VString QmkStorageModeKeywords[] = {"dial", "byte", "word", "fsc", VString()};

namespace {
// Gives grammarCallback a target from the start, whereas progressCallback starts as null and has
// to be tested before a call.
void NoGrammarCallback() {}

// When the array is full the text is dropped without a report; storing at index capacity would
// write past the last item.
void AddIfRoom(VStringArray& a, const char* text) {
  if (a.count < a.capacity) a.items[a.count++] = text;
}

// A choice index of "dial", "no", "yes" as a flag; "dial" takes the dialect's answer.
int DialNoYes(int choice, bool dialectAnswer) {
  // An explicit choice beats the dialect: index 1 gives 0 even when dialectAnswer is true. Index
  // 0, like any value other than 1 and 2, falls through to dialectAnswer.
  if (choice == 1) return 0;
  if (choice == 2) return 1;
  return dialectAnswer ? 1 : 0;
}
}  // namespace

// These values are the option defaults, because the records of AddFlags point at the same members.
// In lineFormat, sepSpaceRequired, sameParaDataName, storageMode and numSignTrailSep a zero means
// "dial", not "no". C++ initialises members in the order of their declaration, so the list keeps
// to that order.
QmkParser::QmkParser()
    : messageCallback(QmkDefaultMessageHook),
      dialects(QmkDefaultDialects()),
      primaryDialect(QMK_DIALECT_MF),
      secondaryDialect(QMK_DIALECT_NONE),
      allowedDialects(QmkAllDialects()),
      lineFormat(QMK_LINE_DIAL),
      progIdComments(0),
      sepSpaceRequired(0),
      excludedKeywords(kExcludedKeywordsCapacity),
      setConstants(kSetConstantsCapacity),
      assignExternal(0),
      parseSql(1),
      parseCics(1),
      cicsEib(0),
      copyDirs(kCopyDirsCapacity),
      copySuffixes(kCopySuffixesCapacity),
      copyNameCase(QMK_COPYCASE_LOWER),
      oldCopy(0),
      irrevInline(0),
      inlineCopy(1),
      warnings(1),
      multiUndefinedErrors(0),
      resolveUseDef(1),
      sameParaDataName(0),
      lengthsOffsets(1),
      storageMode(QMK_STOR_DIAL),
      numSignTrailSep(0),
      numSignEbcdic(0),
      pointerSize(4),
      procPointerSize(4),
      indexSize(4),
      unfoldFlexArrays(1),
      nullArgs(1),
      grammarCallback(NoGrammarCallback),
      progressCallback(nullptr),
      progressInterval(100),
      debugTokenScanOnly(0),
      debugParserTrace(0),
      debugSymTabTrace(0),
      debugPosnTrace(0),
      debugTreeDump(0),
      debugSpare1(0),
      debugSpare2(0),
      statTokens(0),
      statLines(0),
      statCodeLines(0) {
  AddIfRoom(copyDirs, ".");
  AddIfRoom(copySuffixes, ".cpy");
}

QmkParser::~QmkParser() = default;

void QmkParser::AddFlags(uint32_t mask) {
  typedef QmkCommandLineFlag F;
  // The size is fixed at 35 records plus the empty one that ends the table, so a new record also
  // needs a higher kFlagRecordCount. The records hold addresses of members of this object and must
  // not be used after it is gone.
  const F records[kFlagRecordCount + 1] = {
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Cobol Dialects", 7),
      F('l', "lang", &primaryDialect, QmkDialectKeywords, QmkDialectNames, nullptr, 0, "Primary Cobol dialect", 7),
      F('l', "lang2", &secondaryDialect, QmkDialectKeywords, QmkDialectNames, nullptr, 0, "Secondary Cobol dialect",
        7),
      F('s', "langs", nullptr, nullptr, &encodedDialects, nullptr, 0, "Encoded dialects string", 8),
      F('l', "line-format", &lineFormat, QmkLineFormatKeywords, nullptr, nullptr, 0, "Source line format", 15),
      F('b', "progid-comments", &progIdComments, nullptr, nullptr, nullptr, 0, "Allow Program-Id line comments", 15),
      F('l', "sep-space-reqd", &sepSpaceRequired, QmkDialNoYesKeywords, nullptr, nullptr, 0,
        "Separators must be followed by spaces", 15),
      F('z', "exclude-keywords", nullptr, nullptr, excludedKeywords.items, &excludedKeywords.count,
        excludedKeywords.capacity, "Excluded keywords", 15)
          .Elements("keywords"),
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Extra Features", 7),
      F('z', "set-constants", nullptr, nullptr, setConstants.items, &setConstants.count, setConstants.capacity,
        "78 constant settings, strings: name'value', numbers: name(value)", 15)
          .Elements("settings"),
      F('b', "assign-external", &assignExternal, nullptr, nullptr, nullptr, 0,
        "Assume that undefined data items in ASSIGN TO are external", 15),
      F('b', "sql", &parseSql, nullptr, nullptr, nullptr, 0, "Parse SQL in EXEC SQL", 15),
      F('b', "cics", &parseCics, nullptr, nullptr, nullptr, 0,
        "Parse CICS statements embedded in EXEC CICS ... END-EXEC", 15),
      F('l', "cics-eib", &cicsEib, QmkAutoNoYesKeywords, nullptr, nullptr, 0,
        "Add CICS EIB data block to LINKAGE SECTION", 15),
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Copy Libraries", 7),
      F('z', "copylib-dir", nullptr, nullptr, copyDirs.items, &copyDirs.count, copyDirs.capacity,
        "Copylib directories path", 15)
          .Elements("directories"),
      F('z', "copylib-sfx", nullptr, nullptr, copySuffixes.items, &copySuffixes.count, copySuffixes.capacity,
        "Copylib files default suffix(es)", 15)
          .Elements("suffixes"),
      F('l', "copynames-case", &copyNameCase, QmkCopyNameCaseKeywords, nullptr, nullptr, 0,
        "Try copybook name in lower/upper case if not found", 15),
      F('b', "old-copy", &oldCopy, nullptr, nullptr, nullptr, 0, "Allow old 1968 Copy statements", 15),
      F('b', "irrev-inline", &irrevInline, nullptr, nullptr, nullptr, 0, "Inline copybooks irreversibly", 15),
      F('b', "inline-copy", &inlineCopy, nullptr, nullptr, nullptr, 0, "Go into copybooks when parsing", 8),
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Parser Messages", 7),
      F('b', "warnings", &warnings, nullptr, nullptr, nullptr, 0, "Display Warnings", 7),
      F('b', "multi-undefd-errs", &multiUndefinedErrors, nullptr, nullptr, nullptr, 0,
        "Error message for every (OFF: only first) use of undefined name", 15),
      F('b', "resolve-use-def", &resolveUseDef, nullptr, nullptr, nullptr, 0,
        "Resolve use-definition links for named objects", 8),
      F('l', "same-para-data-name", &sameParaDataName, QmkDialNoYesKeywords, nullptr, nullptr, 0,
        "One name can be used both as paragraph-name and data-name", 15),
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Length and Offset", 7),
      F('b', "leng-offs", &lengthsOffsets, nullptr, nullptr, nullptr, 0, "Compute data item lengths and offsets", 15),
      F('l', "lo-stor-mode", &storageMode, QmkStorageModeKeywords, nullptr, nullptr, 0,
        "Storage mode (length&offset computation)", 7),
      F('l', "num-sign-trail-sep", &numSignTrailSep, QmkDialNoYesKeywords, nullptr, nullptr, 0,
        "Is Numeric Sign a Trailing Separate Character", 15),
      F('b', "num-sign-ebcdic", &numSignEbcdic, nullptr, nullptr, nullptr, 0, "Is Numeric Sign an EBCDIC character",
        15),
      F('n', "lo-pointer-size", &pointerSize, nullptr, nullptr, nullptr, 0, "Memory model: Pointer size", 7),
      F('n', "lo-proc-pointer-size", &procPointerSize, nullptr, nullptr, nullptr, 0,
        "Memory model: Procedure-Pointer size", 7),
      F('n', "lo-index-size", &indexSize, nullptr, nullptr, nullptr, 0, "Memory model: Index size", 7),
      F('b', "lo-unfold-flex-arrays", &unfoldFlexArrays, nullptr, nullptr, nullptr, 0,
        "Compute length of table with OCCURS DEPENDING ON based on upper bounds", 7),
      F(),
  };
  // The last number of each record is its tool mask. With mask 8, "langs" (8) and "line-format"
  // (15) stay but "lang" (7) does not; the group titles carry 7 and drop out too.
  optionTable.QmkFilterCommandLineFlags(records, mask);
}

int QmkParser::ResolveDialectDefaults(VString& error) {
  // Starting from the defaults keeps the dialects of an earlier call out of the new set.
  dialects = QmkDefaultDialects();
  int rc = QmkCheckDialects(dialects, primaryDialect, secondaryDialect, allowedDialects, error);
  // Leaves before any "dial" setting or encodedDialects has been changed.
  if (rc) return rc;
  encodedDialects = QmkDialectFlagString(dialects);
  auto has = [this](int index) { return QmkHasDialect(dialects, index); };

  // An explicit format is kept. Otherwise the order of the tests decides: a set with both ICOBOL
  // and FSC gets the free format, and one with neither gets fixed.
  if (lineFormat == QMK_LINE_DIAL)
    lineFormat = has(QMK_DIALECT_ICOBOL) ? QMK_LINE_FREE : has(QMK_DIALECT_FSC) ? QMK_LINE_VAR : QMK_LINE_FIXED;
  // The flag overwrites the choice index in the same member, so resolve once per setting of the
  // options: a flag of 1 read again as an index would mean "no". The dialect answer is negated
  // here: one of these four dialects in the set is enough to make it 0.
  sepSpaceRequired = DialNoYes(sepSpaceRequired, !(has(QMK_DIALECT_MF) || has(QMK_DIALECT_MS) ||
                                                    has(QMK_DIALECT_WANG) || has(QMK_DIALECT_SAA)));
  sameParaDataName = DialNoYes(sameParaDataName, has(QMK_DIALECT_MF) || has(QMK_DIALECT_ICOBOL));
  // FSC is tested before ACU, so a set with both gets QMK_STOR_FSC; byte mode is the fallback.
  if (storageMode == QMK_STOR_DIAL)
    storageMode = has(QMK_DIALECT_FSC) ? QMK_STOR_FSC : has(QMK_DIALECT_ACU) ? QMK_STOR_WORD : QMK_STOR_BYTE;
  numSignTrailSep = DialNoYes(numSignTrailSep, has(QMK_DIALECT_RM) || has(QMK_DIALECT_RM85));
  return 0;
}
