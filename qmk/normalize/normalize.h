// The generic transformations: dialect-independent rewrites of the program
// tree, each a QmkTransform class registered under its class name so that it
// can be created by name (QmkTransform::NewByName, ".qmk" files) or built in
// code by a block.
//
// The classes without fields of their own are declared from the rows of
// qmk/normalize/generic_classes.def (their class name, description and
// triggers); the classes with parameters are written out below.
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

struct QmkKeyword;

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
// The classes with parameters of their own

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
  // What the warning at a renamed PROGRAM-ID says of the statements that
  // call the program (a format for the old name): those are in other
  // programs, which this renaming does not reach.
  const char* callsNote = kCallsNotChanged;
  static constexpr const char* kCallsNotChanged = "CALL statements that name %s are not changed";

  RenameKeyword() = default;
  RenameKeyword(const VString& instName, const VString& description, int dialTo, const VString& suffix,
                const char* callsNote = kCallsNotChanged);

  void DefineOptions() override;
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The operations at which Transform can match.
  const QmkOperSet* Triggers() const override;
  // The base record, then dial_to ":" and suffix in the counted form.
  void Write(std::ostream& os) const override;
  int Read(std::istream& is, VString& error) override;
};

// The row of the reserved word, or of the special register, of the dialect
// that the name (in upper case) is, as RenameKeyword looks it up: a reserved
// word is not looked up among the special registers. None when the name is
// neither in that dialect; *special tells which table the row is of.
const QmkKeyword* QmkDialectKeyword(const VString& name, int dialect, bool* special);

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

// The slot of the statement's explicit scope terminator (END-IF, END-ADD,
// ..., END-ACCEPT), or -1 for a statement that has none.
int QmkScopeTerminatorSlot(const QmkExpr* stmt);
// Gives the statement its scope terminator, as AddEndBracketStatements
// does: 1 when it gets one now, 0 when it has one already, -1 when it has
// none or text the parse refused continues it or holds its terminator (the
// refused text is printed as written).
int QmkCloseStatementScope(QmkExpr* stmt);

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

// ===========================================================================
// The classes of the table

// The common part of the normalisation blocks: blocks that build their
// children in code (owned, active) and apply them one after the other over
// the whole tree. T names its class in kClassName and its class description
// in kClassDescription; its default constructor builds the children.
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

// A class of the table: its Transform is defined in the file of its rewrite,
// its Triggers from its row.
#define QMK_GENERIC_CLASS(Name, Description, TriggerSpec)                                    \
  class Name : public QmkGenericTransform<Name> {                                           \
  public:                                                                                   \
    static constexpr const char* kClassName = #Name;                                        \
    static constexpr const char* kClassDescription = Description;                           \
                                                                                            \
    using QmkGenericTransform::QmkGenericTransform;                                         \
    int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override; \
    /* The operations at which Transform can match (its row), or null. */                   \
    const QmkOperSet* Triggers() const override;                                            \
  };
// A block of the table: its constructor (qmk/normalize/blocks.cpp) builds its
// children.
#define QMK_GENERIC_BLOCK(Name, Description)                    \
  class Name : public QmkGenericBlock<Name> {                    \
  public:                                                        \
    static constexpr const char* kClassName = #Name;             \
    static constexpr const char* kClassDescription = Description; \
                                                                 \
    Name();                                                      \
  };
#include "qmk/normalize/generic_classes.def"
#undef QMK_GENERIC_CLASS
#undef QMK_GENERIC_BLOCK
