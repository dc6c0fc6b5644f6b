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
};

// ===========================================================================
// Program headers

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
  // The base record, then settings in the counted form.
  void Write(std::ostream& os) const override;
  int Read(std::istream& is, VString& error) override;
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
  // The base record, then allEndBrackets ":".
  void Write(std::ostream& os) const override;
  int Read(std::istream& is, VString& error) override;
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
};

// Replaces a split-key declaration by an unnamed key of the same components
// (quietly). Runs after SplitKeyToSplitKeyComponentList.
class DeleteSplitKeyDefinition : public QmkGenericTransform<DeleteSplitKeyDefinition> {
public:
  static constexpr const char* kClassName = "DeleteSplitKeyDefinition";
  static constexpr const char* kClassDescription = "Delete definition of a split key";

  using QmkGenericTransform::QmkGenericTransform;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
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
