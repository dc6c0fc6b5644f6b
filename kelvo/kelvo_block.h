// The conversion itself: QmkvKelvo, the block whose constructor builds the
// whole tree of transformations that turn an ICobol program into a Fujitsu
// COBOL program. It defines the converter's options (group "Kelvo", and one
// "cvt<instance>" switch per instance of the tree, group "Per-conversion
// options"), switches some of its children on or off for each input file, and
// publishes the values the conversions read while they run
// (kelvo/kelvo_options.h).
//
// The tree is the instance table kelvo/conversion_tree.def; its classes are
// those of kelvo/conversion_classes.def and the generic classes. The block's
// children, in the order of application (each walks the whole tree):
//   ZrpMoveIOStatementsToCopybooks     inactive unless its switch is set
//   KelvoGeneral                       a block of most conversions
//   UsageBinaryToDisplayXs             only under "pic9toX-only"
//   AddStubsToUndefinedNamedObjects    never (no option switches it on)
//   InitializeTallyItem                as "initialize-tally-item"
//   AddEndStatementBrackets            as "add-end-stmts"
//   KelvoPerformanceOptimizations      a block for INITIAL programs
//   ShortenLongNames
// Under "pic9toX-only" KelvoGeneral, InitializeTallyItem and
// AddEndStatementBrackets do not run.
#pragma once

#include "qmk/transform/block.h"

class QmkvKelvo : public QmkvBlock {
public:
  // The own fields: positions of children in the reference list (as
  // AddSubTransform returned them) and the values of the block's options.
  int kelvoGeneralPos = -1;
  int performanceOptimizationsPos = -1;
  int ebcdicSignValues = 1;       // "ebcdic-sign-values"
  int addStubsSwitch = 0;         // no option sets it
  int addStubsPos = -1;
  int pic9toXOnly = 0;            // "pic9toX-only"
  int usageBinaryToDisplayXsPos = -1;
  int initializeTallyItem = 1;    // "initialize-tally-item"
  int initializeTallyItemPos = -1;
  int addEndStmts = 0;            // "add-end-stmts"
  int addEndStatementBracketsPos = -1;
  int moveIOStatementsToCopybooksPos = -1;
  // Set by SetConfig when the parse of the file held no refused text, for
  // the ApplyAll that follows it.
  int parsedWithoutRefusedText = 0;

  // The block "Kelvo" with its whole tree.
  QmkvKelvo();

  // The factory of the class "Kelvo".
  static QmkTransform* Create();

  // A copy with its own copy of the tree; the positions stay valid.
  QmkTransform* Clone() const override;
  int Kind() const override;
  VString GetName() const override;
  VString GetDescription() const override;
  // The own option table: the group "Kelvo" and its nine options, then the
  // group "Per-conversion options" with one switch per instance of the tree.
  void DefineOptions() override;
  // Per input file: copies the parser's copybook directories and the file
  // name into the published values, switches the children that the options
  // govern, and publishes "ebcdic-sign-values". Answers 0.
  using QmkvBlock::SetConfig;
  int SetConfig(const VString& fileName, QmkParser* parser, QmkPrinter* printer, QmkTokenList& messages) override;
  // Before each input file: asks the parser to look for the marker of
  // ZrpUncommentFSCSpecificCode in the files it reads. Answers 0.
  int PreProcess(const VString& fileName, QmkParser* parser, QmkPrinter* printer, QmkTokenList& messages) override;
  // Runs the children; then the items that contained programs name in a
  // program around them are made GLOBAL (KelvoMakeItemsGlobal), and every
  // name that a later conversion made ambiguous (a second record with the
  // same subordinate names, say) gets the shortest qualified name that is
  // unique in the finished program.
  int ApplyAll(QmkExpr* tree, int apply, QmkTokenList& messages, QmkExpr** result) override;

protected:
  QmkvKelvo(const QmkvKelvo& other) = default;
};

// Appends to the table one boolean option "cvt" + instance name ("Enable " +
// instance name + " conversion") per reference of the block, bound to the
// reference's active flag, each followed by the options of the referenced
// transformation's own references (pre-order). The texts live until the run
// ends; after 1000 of them no more options are made.
void AddPerConversionOptions(QmkTransform* block, QmkCommandLineFlags& table);

// Registers the class "Kelvo" and the conversion classes (once; also run
// during static initialisation).
void KelvoRegisterTransforms();

// Makes every data item that the statements of a contained program name in
// a program around it visible there, once the conversions have run (they
// add statements to a contained program that uses a GLOBAL file, which name
// the file's items where the file is declared): the item's record (its
// level-01 or level-77 entry) gets the GLOBAL clause. An item that the
// program declares GLOBAL itself is left as it is. An item the conversion
// made whose name the contained program would read as another item's (one
// of its own, or a GLOBAL one of a program around it but the item's) is
// first renamed to the first of name-1, name-2, ... that no program of the
// family defines. An item of the program's own that cannot be made visible
// so gets the warning "Item '...' of a containing program cannot be made
// GLOBAL for this statement: ..." at its first use in each such program:
// "it is declared outside WORKING-STORAGE and LINKAGE", "another item of its
// name is seen here". Does nothing for a tree that is no COBOL_FILE.
void KelvoMakeItemsGlobal(QmkExpr* tree);

// The conversion reads the computed lengths and offsets of data items: 0, or
// 21 with the reason when the parser's "leng-offs" is off.
int KelvoCheckParserOptions(const QmkParser& parser, VString& error);
