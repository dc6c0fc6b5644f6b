// The generic transformations: dialect-independent rewrites of the program
// tree, each a QmkTransform class registered under its class name so that it
// can be created by name (QmkTransform::NewByName, ".qmk" files) or built in
// code by a block.
//
// Every class follows one pattern (QmkGenericTransform below): the default
// constructor names the instance after the class and gives it the class
// description without one leading "(" and one trailing ")"; Create is the
// factory; Clone copies the parameters; GetName is always the class name.
// Transform answers 65 for a node that is not its business; on a match it
// reports through WillTransform (quietly for the housekeeping classes), returns
// 0 at once when the apply switch is off (find-only) and otherwise changes the
// tree and returns 0. Messages go to QmkCurrentMessages at the first
// significant token of QmkCurrentExpr: information only while QmkConvInfo is
// on, warnings only while QmkConvWarn is on.
//
// A changed construct reaches the output either as newly built nodes (printed
// from their templates) or as existing nodes marked changed (origin state 0,
// or a whole subtree through ResetFromSrcWalker).
#pragma once

#include <iosfwd>

#include "qmk/transform/block.h"
#include "qmk/transform/transform.h"
#include "qmk/vstring.h"

// The common part of the generic classes: T names its class in kClassName and
// its description in kClassDescription.
template <class T>
class QmkGenericTransform : public QmkTransform {
public:
  QmkGenericTransform() : QmkTransform(T::kClassName, ClassDescription()) {}
  QmkGenericTransform(const VString& instName, const VString& description) : QmkTransform(instName, description) {}

  // The class description without one enclosing "(" and ")" (each on its own).
  static VString ClassDescription() { return VString(T::kClassDescription).StripEnclosing('(', ')'); }
  // The factory: a new object with the default settings.
  static QmkTransform* Create() { return new T(); }

  QmkTransform* Clone() const override { return new T(static_cast<const T&>(*this)); }
  VString GetName() const override { return T::kClassName; }
  VString GetDescription() const override { return ClassDescription(); }
};

// Registers every generic class and block (once; later calls do nothing).
// The registration also runs during static initialisation whenever this
// library's registration unit is linked in; a program that creates the
// classes by name only calls this, so that the linker keeps them.
void QmkRegisterGenericTransforms();

// ===========================================================================
// Names

// Appends suffix to the names (symbol-table elements) that are reserved words,
// or special registers not declared by the front end, of dialect dial_to and
// that the program defines; the new name is made unique. Option "lang-to".
class RenameKeyword : public QmkGenericTransform<RenameKeyword> {
public:
  static constexpr const char* kClassName = "RenameKeyword";
  static constexpr const char* kClassDescription =
      "Rename words that are are keywords in dialect {dial_to} by adding suffix {suffix} to them";

  int dial_to = 0;  // a dialect index 0..20; 0 renames nothing
  VString suffix;

  RenameKeyword() = default;
  RenameKeyword(const VString& instName, const VString& description, int dialTo, const VString& suffix);

  void DefineOptions() override;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
  // The base record, then dial_to ":" and suffix in the counted form.
  void Write(std::ostream& os) const override;
  int Read(std::istream& is, VString& error) override;
};

// Renames every name longer than 30 characters to its first 30 without
// trailing hyphens, made unique.
class ShortenLongNames : public QmkGenericTransform<ShortenLongNames> {
public:
  static constexpr const char* kClassName = "ShortenLongNames";
  static constexpr const char* kClassDescription =
      "Rename names that are longer than 30 characters to shorter but still unique names.\n"
      " Achieve uniquenes by adding numeric suffixes";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
};

// Puts "Q-" in front of names made of digits (and hyphens) only.
class RenameNamesWithDigitsOnly : public QmkGenericTransform<RenameNamesWithDigitsOnly> {
public:
  static constexpr const char* kClassName = "RenameNamesWithDigitsOnly";
  static constexpr const char* kClassDescription =
      "Add prefix {Q-} to names that consist of digits only.\n"
      " Such names are allowed in MicroFocus but not in the ANSI standard";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Names, literals, operators and clauses tidied: see also ShortenLongNames.

// Removes LABEL RECORDS clauses.
class RemoveLabelRecordsClause : public QmkGenericTransform<RemoveLabelRecordsClause> {
public:
  static constexpr const char* kClassName = "RemoveLabelRecordsClause";
  static constexpr const char* kClassDescription = "Remove LABEL RECORDS clause that is ignored by most compilers anyway";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Removes the parentheses around an EVALUATE subject or a WHEN range bound.
class RemoveExtraParensInEvaluateStmt : public QmkGenericTransform<RemoveExtraParensInEvaluateStmt> {
public:
  static constexpr const char* kClassName = "RemoveExtraParensInEvaluateStmt";
  static constexpr const char* kClassDescription =
      "Remove parentheses around objects/subject in ALSO phrase of EVALUATE stmt";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Prints from its template an expression, relation, COMPUTE, split key or
// list one of whose operands follows something other than a space or a
// comment line directly.
class AddSpacesAroundOperators : public QmkGenericTransform<AddSpacesAroundOperators> {
public:
  static constexpr const char* kClassName = "AddSpacesAroundOperators";
  static constexpr const char* kClassDescription =
      "Add spaces around arithmetic and relational operations where needed";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Prints hexadecimal literals written with an upper-case X from their image.
class NormalizeNonnumLiterals : public QmkGenericTransform<NormalizeNonnumLiterals> {
public:
  static constexpr const char* kClassName = "NormalizeNonnumLiterals";
  static constexpr const char* kClassDescription =
      "(Normalize non-numeric literals: upper-case starting 'X', fix area B in continuation)";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Removes the segment number of a SECTION header.
class DeleteSegmentNumbersFromSectionHeaders : public QmkGenericTransform<DeleteSegmentNumbersFromSectionHeaders> {
public:
  static constexpr const char* kClassName = "DeleteSegmentNumbersFromSectionHeaders";
  static constexpr const char* kClassDescription = "Delete segment-number from SECTION header";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// ===========================================================================
// List clean-up (housekeeping: quiet)

// Drops the empty and NULL_NODE elements of lists.
class RemoveNullNodesInListNodes : public QmkGenericTransform<RemoveNullNodesInListNodes> {
public:
  static constexpr const char* kClassName = "RemoveNullNodesInListNodes";
  static constexpr const char* kClassDescription = "Remove Null nodes in list nodes";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Removes lists that have no elements.
class RemoveEmptyListNodes : public QmkGenericTransform<RemoveEmptyListNodes> {
public:
  static constexpr const char* kClassName = "RemoveEmptyListNodes";
  static constexpr const char* kClassDescription = "Remove list expression nodes that have no children";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// ===========================================================================
// Program headers

// Puts back the division, section and paragraph headers a program left out
// (identification, PROGRAM-ID, environment, configuration, input-output,
// FILE-CONTROL, data, file).
class AddStdDivisionSectionHeaders : public QmkGenericTransform<AddStdDivisionSectionHeaders> {
public:
  static constexpr const char* kClassName = "AddStdDivisionSectionHeaders";
  static constexpr const char* kClassDescription =
      "Add standard division and section headers where needed.\n"
      " In Micro Focus and some other dialects you may skip certain division and section headers required by "
      "standard. This transformation restores them";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Names a PROGRAM-ID paragraph that has no name program_name.
class AddProgramName : public QmkGenericTransform<AddProgramName> {
public:
  static constexpr const char* kClassName = "AddProgramName";
  static constexpr const char* kClassDescription = "Set Program Name to specified parameter if it is empty";

  VString program_name = "NO-NAME";

  AddProgramName() = default;
  AddProgramName(const VString& instName, const VString& description, const VString& programName);

  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The base record, then program_name in the counted form.
  void Write(std::ostream& os) const override;
  int Read(std::istream& is, VString& error) override;
};

// Puts the settings line, as a CM_PERSISTENT token, in front of the first
// program of the file unless such a line is there. Option "compiler-settings".
class AddCompilerSettingsLineAtTheTop : public QmkGenericTransform<AddCompilerSettingsLineAtTheTop> {
public:
  static constexpr const char* kClassName = "AddCompilerSettingsLineAtTheTop";
  static constexpr const char* kClassDescription =
      "Add specified compiler {settings} comment-like line at the beginning of file";

  VString settings;

  AddCompilerSettingsLineAtTheTop() = default;
  AddCompilerSettingsLineAtTheTop(const VString& instName, const VString& description, const VString& settings);

  void DefineOptions() override;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
  // The base record, then settings in the counted form.
  void Write(std::ostream& os) const override;
  int Read(std::istream& is, VString& error) override;
};

// ===========================================================================
// Clauses

// Marks clauses written in a non-standard form or order (REDEFINES or ASSIGN
// out of place, device words, switch and alphabet names, screen clauses) for
// printing from their templates, which write the standard form; paragraph and
// section names written in area B are printed from their templates too, also
// in find-only mode (that case is not reported and does not count).
class NormalizeClauses : public QmkGenericTransform<NormalizeClauses> {
public:
  static constexpr const char* kClassName = "NormalizeClauses";
  static constexpr const char* kClassDescription =
      "Turn non-standard Micro Focus rendition of certain clauses into their ANSI-85 version";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// ===========================================================================
// COPY statements and comments

// COPY name becomes COPY "file.ext", the quoted name of the file read.
class AddSuffixAndQuotesToCopy : public QmkGenericTransform<AddSuffixAndQuotesToCopy> {
public:
  static constexpr const char* kClassName = "AddSuffixAndQuotesToCopy";
  static constexpr const char* kClassDescription =
      "Convert {COPY file} and {COPY \"file\"} to {COPY \"file.ext\"}.\n"
      " We need this because some compilers (FSC) cannot handle copylib file that has no explicit extension";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// A COPY statement that starts in column 1 (-INC) is printed as COPY.
class IncludeToCopy : public QmkGenericTransform<IncludeToCopy> {
public:
  static constexpr const char* kClassName = "IncludeToCopy";
  static constexpr const char* kClassDescription = "Convert ++INCLUDE and -INC statements to regular COPY statement";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Comment lines with an indicator ANSI does not know ("$", a blank, a
// column-1 "*" or "/") become "*" or "/" comment lines (quiet).
class NormalizeComments : public QmkGenericTransform<NormalizeComments> {
public:
  static constexpr const char* kClassName = "NormalizeComments";
  static constexpr const char* kClassDescription = "Convert non-standard comments to standard column 7 comments";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// A NOTE statement becomes CONTINUE (its text stays as comments).
class NoteToComment : public QmkGenericTransform<NoteToComment> {
public:
  static constexpr const char* kClassName = "NoteToComment";
  static constexpr const char* kClassDescription = "Turn NOTE statement into comments";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// ===========================================================================
// END brackets

// Gives IF statements and statements with conditional phrases their explicit
// scope terminator where a later statement of the sentence follows them; with
// allEndBrackets 1 every IF without one is closed.
class AddEndBracketStatements : public QmkGenericTransform<AddEndBracketStatements> {
public:
  static constexpr const char* kClassName = "AddEndBracketStatements";
  static constexpr const char* kClassDescription =
      "(Add ANSI-required/all closing END-IF, END-SEARCH, END-EVALUATE, END-PERFORM statements. Adding only "
      "required closing statements brings code in conformance with ANSI-85)";

  int allEndBrackets = 0;

  AddEndBracketStatements() = default;
  AddEndBracketStatements(const VString& instName, const VString& description, int allEndBrackets);

  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
  // The base record, then allEndBrackets ":".
  void Write(std::ostream& os) const override;
  int Read(std::istream& is, VString& error) override;
};

// Adds END PROGRAM with the program's name to a program without one.
class AddEndProgramBracket : public QmkGenericTransform<AddEndProgramBracket> {
public:
  static constexpr const char* kClassName = "AddEndProgramBracket";
  static constexpr const char* kClassDescription = "Add END-PROGRAM bracket";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
};

// ===========================================================================
// Record keys and locking clauses

// Replaces a use of a split key in a key phrase by copies of its components.
class SplitKeyToSplitKeyComponentList : public QmkGenericTransform<SplitKeyToSplitKeyComponentList> {
public:
  static constexpr const char* kClassName = "SplitKeyToSplitKeyComponentList";
  static constexpr const char* kClassDescription = "Replace user-defined split key by the list of its components";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
};

// Replaces a split-key declaration by an unnamed key of the same components
// (quietly). Runs after SplitKeyToSplitKeyComponentList.
class DeleteSplitKeyDefinition : public QmkGenericTransform<DeleteSplitKeyDefinition> {
public:
  static constexpr const char* kClassName = "DeleteSplitKeyDefinition";
  static constexpr const char* kClassDescription = "Delete definition of a split key";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
};

// Completes LOCK MODE clauses with their lock qualifier and turns the LOCKING
// clause of an OPEN statement into WITH LOCK options.
class MSStyleLockingClauseToTheCorrespondingFSCLockModeClause
    : public QmkGenericTransform<MSStyleLockingClauseToTheCorrespondingFSCLockModeClause> {
public:
  static constexpr const char* kClassName = "MSStyleLockingClauseToTheCorrespondingFSCLockModeClause";
  static constexpr const char* kClassDescription = "MS Cobol: convert LOCKING IS clause";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
};

// ===========================================================================
// Statement splitting

// Splits each node of operation splitOper into one copy per item of the list
// in slot itemListSlot. The parameters have no option and no ".qmk" field; the
// defaults (NULL_NODE, 0) match nothing.
class SplitStatementsWithItemList : public QmkGenericTransform<SplitStatementsWithItemList> {
public:
  static constexpr const char* kClassName = "SplitStatementsWithItemList";
  static constexpr const char* kClassDescription =
      "Split a statement that contains a list of similar clauses to several statements each having only single "
      "clause.";

  int32_t splitOper = NULL_NODE;
  int32_t itemListSlot = 0;

  SplitStatementsWithItemList() = default;
  SplitStatementsWithItemList(const VString& instName, const VString& description, int splitOper, int itemListSlot);

  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
};

// Splits a DISPLAY of two or more items of which one is a screen item (or
// names a SCREEN SECTION entry) into one DISPLAY per item.
class SplitMultiitemDisplayStatements : public QmkGenericTransform<SplitMultiitemDisplayStatements> {
public:
  static constexpr const char* kClassName = "SplitMultiitemDisplayStatements";
  static constexpr const char* kClassDescription =
      "Split DISPLAY statement with several items into sequence of single-item DISPLAY statements";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
};

// ===========================================================================
// USAGE and PICTURE

// A binary item with a PICTURE becomes PIC X(byte length) USAGE DISPLAY.
class UsageBinaryToDisplayXs : public QmkGenericTransform<UsageBinaryToDisplayXs> {
public:
  static constexpr const char* kClassName = "UsageBinaryToDisplayXs";
  static constexpr const char* kClassDescription = "Convert USAGE BINARY PIC 9(n) to USAGE DISPLAY PIC X(byte-length)";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// A binary item with an X picture gets the numeric picture whose digits its
// bytes always hold (1 to 8 bytes; longer pictures are left alone).
class BinaryPicXsToPic9s : public QmkGenericTransform<BinaryPicXsToPic9s> {
public:
  static constexpr const char* kClassName = "BinaryPicXsToPic9s";
  static constexpr const char* kClassDescription = "Binary data items with PIC X(n) to PIC 9(approx n*2)";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// USAGE COMP-0, COMP-4 and COMP-X become USAGE BINARY.
class UsageComp0toBinary : public QmkGenericTransform<UsageComp0toBinary> {
public:
  static constexpr const char* kClassName = "UsageComp0toBinary";
  static constexpr const char* kClassDescription = "USAGE COMP-0 to USAGE BINARY";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

class UsageComp4toBinary : public QmkGenericTransform<UsageComp4toBinary> {
public:
  static constexpr const char* kClassName = "UsageComp4toBinary";
  static constexpr const char* kClassDescription = "USAGE COMP-4 to USAGE BINARY";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

class UsageCompXtoBinary : public QmkGenericTransform<UsageCompXtoBinary> {
public:
  static constexpr const char* kClassName = "UsageCompXtoBinary";
  static constexpr const char* kClassDescription = "USAGE COMP-X to USAGE BINARY";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// ===========================================================================
// Level numbers and VALUE clauses

// Gives the direct subordinates of a group one level number (the smallest
// of theirs, above the group's own), written with two digits.
class NormalizeDataItemLevelNumbers : public QmkGenericTransform<NormalizeDataItemLevelNumbers> {
public:
  static constexpr const char* kClassName = "NormalizeDataItemLevelNumbers";
  static constexpr const char* kClassDescription =
      "Normalize level numbers in data item descriptions so that level numbers for all subordinates of a data item "
      "are the same";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Removes the VALUE clauses of data items in the FILE and LINKAGE SECTION
// (condition names keep theirs).
class RemoveValueClauseFromDataDeclsInFileLinkageSections
    : public QmkGenericTransform<RemoveValueClauseFromDataDeclsInFileLinkageSections> {
public:
  static constexpr const char* kClassName = "RemoveValueClauseFromDataDeclsInFileLinkageSections";
  static constexpr const char* kClassDescription =
      "Remove VALUE clause from data item declarations in FILE and LINKAGE sections";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// Gives each elementary WORKING-STORAGE item without a VALUE clause the
// VALUE of its category (ZERO, LOW-VALUES, NULL, 0.0), but not items that
// redefine or rename, or lie in a group that does, in a group with a VALUE of
// its own or in an EXTERNAL record.
class AddInitialValuesToDataEntryWithNoValue : public QmkGenericTransform<AddInitialValuesToDataEntryWithNoValue> {
public:
  static constexpr const char* kClassName = "AddInitialValuesToDataEntryWithNoValue";
  static constexpr const char* kClassDescription = "Add VALUE clause to data items that have no initial value specified";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
};

// ===========================================================================
// Normalisation blocks: blocks that build their children in code (owned,
// active) and apply them one after the other over the whole tree.

// The common part of the blocks: T names its class in kClassName and its
// class description in kClassDescription; its default constructor builds the
// children.
template <class T>
class QmkGenericBlock : public QmkvBlock {
public:
  QmkGenericBlock(const VString& instName, const VString& description) : QmkvBlock(instName, description, 1) {}

  static QmkTransform* Create() { return new T(); }

  QmkTransform* Clone() const override { return new T(static_cast<const T&>(*this)); }
  int Kind() const override { return 1; }
  VString GetName() const override { return T::kClassName; }
  VString GetDescription() const override { return VString(T::kClassDescription).StripEnclosing('(', ')'); }
};

// Brings code of any dialect closer to ANSI-85 without changing its meaning:
// AddStdDivisionSectionHeaders, NormalizeClauses, AddSuffixAndQuotesToCopy,
// IncludeToCopy, NormalizeComments, NoteToComment, ShortenLongNames,
// RemoveLabelRecordsClause, RemoveExtraParensInEvaluateStmt and
// NormalizeDataItemLevelNumbers.
class NormalizeCode : public QmkGenericBlock<NormalizeCode> {
public:
  static constexpr const char* kClassName = "NormalizeCode";
  static constexpr const char* kClassDescription =
      "Normalize code by bringing it closer to ANSI-85 syntax Applicable to all dialects";

  NormalizeCode();
};

// NormalizeCode, then AddSpacesAroundOperators, AddEndStmtBrackets (mode 0),
// NormalizeNonnumLiterals, RenameNamesThatAreFujitsuKeywords (Fujitsu
// keywords get "-RV") and RenameNamesWithDigitsOnly.
class NormalizeMicroFocus : public QmkGenericBlock<NormalizeMicroFocus> {
public:
  static constexpr const char* kClassName = "NormalizeMicroFocus";
  static constexpr const char* kClassDescription = "Normalize Micro Focus code by bringing it closer to ANSI-85 syntax";

  NormalizeMicroFocus();
};
