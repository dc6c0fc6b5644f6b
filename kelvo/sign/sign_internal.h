// What the pieces of the sign conversion share (not for other users): the
// signed item, its level-88 values, the statement helpers, the conditional
// phrases, the intermediate sections, SEARCH, the placing of the conversions
// and the updater that converts the statements of one item.
//
// The conversion (InsertEBCDICSignValuesConversionCode) keeps a signed
// DISPLAY item without a separate sign in the ICobol form in storage: its
// VALUE and the values of its level-88 conditions that can be written as
// bytes move to a redefinition FSCX-<name> PIC X(<length>) as hexadecimal
// literals of the bytes, and every statement that uses the item (or names
// one of its other conditions) works on a work item FSC-<name> in the
// Fujitsu form, with calls of the sign-byte routines that convert the work
// item's sign byte before and after the statement. An item left in the
// Fujitsu form has its bytes converted where they cross.
//
//   signed_items.cpp          which items are converted, and why one is not
//   condition_values.cpp      the level-88 values and their move under FSCX-
//   ebcdic_sign_values.cpp    the transformation: the item's data rewrite
//   statement_uses.cpp        the statements that use the item
//   work_items.cpp            FSC-W and FSC-RED-W, and their conditions
//   search_loop.cpp           a SEARCH written as its loop
//   classify_statements.cpp   which statements read and which write the item
//   conditional_phrases.cpp   the ON ... and NOT ON ... phrases of statements
//   conversion_code.cpp       the conversions put around the statements
//   intermediate_sections.cpp the section a PERFORM of a range goes through
//   replace_references.cpp    the references made to name the work items
//   shared_storage.cpp        the statements that use the item as itself
//   split_statements.cpp      the statements written out as several
//   crossings.cpp             the bytes of an item left unconverted where
//                             they cross to storage in the ICobol form
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kelvo/kelvo_collections.h"
#include "kelvo/sign/sign_literals.h"
#include "qmk/expr.h"
#include "qmk/expr_util.h"
#include "qmk/picture.h"
#include "qmk/transform/transform.h"
#include "qmk/vstring.h"

namespace kelvo_sign {

// ---------------------------------------------------------------------------
// The signed DISPLAY item (signed_items.cpp)

struct SignedItem {
  QmkExpr* holder = nullptr;
  QmkExpr* entry = nullptr;
  QmkNamedObjDef* def = nullptr;
  QmkExpr* picture = nullptr;  // the DX_PICTURE clause
  int signPosition = 0;        // DX_SIGN_LEADING, DX_SIGN_TRAILING or 0 (no SIGN clause)
  bool signClause = false;     // a SIGN clause of the item or of a group describes its sign
};

// Whether the DECL_DD holder declares a signed DISPLAY item whose sign is
// not separate, read from the source; a level-66 item that renames one
// elementary item has that item's description (its PICTURE and sign).
bool IsSignedDisplayItem(QmkExpr* holder, SignedItem* item);

// Whether the use names the statement's operand (or the table or the item
// an element or a part of it is taken from), not a subscript, a position or
// a function's argument in it.
bool NamesTheOperand(QmkExpr* use, QmkExpr* stmt);
// The definition that the reference (a use, or the table element of one)
// names.
inline QmkExpr* DefOfReference(QmkExpr* reference) {
  return (reference->Oper() == TABLE_ELT ? QmkSlot(reference, TABELT_TABLE) : reference)->Link().node;
}
// The use that a reference is or is taken from (the table of an element,
// the item of a part, through any number of them), or null.
inline QmkExpr* BaseUseOf(QmkExpr* reference) {
  while (reference && (reference->Oper() == TABLE_ELT || reference->Oper() == REFERENCE_MOD))
    reference = QmkSlot(reference, 0);
  return reference && reference->Oper() == NAMED_OBJ_USE ? reference : nullptr;
}
// The holder (DECL_DD) of the group that holds the holder, or null at a
// record; the holder at the top of the holder's section or file description
// (the record), the holder itself at a record.
QmkExpr* GroupHolderOf(QmkExpr* holder);
QmkExpr* RecordHolder(QmkExpr* holder);
// A computed value of the entry (length, offset in its record), or -1 where
// it is not known.
int64_t LayoutValue(QmkExpr* entry, int slot);
// The USING parameter (EX_CALL_PARAM) of a CALL whose operand the reference
// is, or null.
QmkExpr* CallParameterOf(QmkExpr* reference);
// Whether the CALL calls one of the conversion's own FSC- run-time routines
// (by a literal).
bool CallsFscRoutine(QmkExpr* call);
// The uses (NAMED_OBJ_USE) of the statement's own text, not of the
// statements of its phrases and branches, in order.
std::vector<QmkExpr*> OwnUsesOf(QmkExpr* stmt);

// How the item's sign is held: overpunched on a digit (the form the
// conversion keeps), separate, or not known (refused text of the program's
// ENVIRONMENT DIVISION speaks of signs). The layout follows the same rule.
QmkSignForm ItemSignForm(const SignedItem& item);
// The warning that the form is not known, once for the program whose text
// decided it.
void WarnSignFormUnknown(const SignedItem& item);

// The scale of the item's PICTURE.
KelvoDigitScale ItemDigitScale(const SignedItem& item);

// Whether the item's storage is another's: a parameter (LINKAGE SECTION)
// or EXTERNAL (the item or a group holding it). Its entry stays as written,
// and a VALUE gives it nothing.
bool InStorageOfOthers(QmkExpr* holder);

// Whether the item is left unconverted for a reason of its own (with a
// warning each, at the value or the item, when warn is set); otherwise
// *fscxStays tells whether a VALUE or a condition is written as bytes, so that
// FSCX-<name> stays.
// linkage: InStorageOfOthers.
bool RefuseItem(const SignedItem& item, const KelvoDigitScale& scale, bool linkage, bool* fscxStays, bool warn);

// Signed items whose bytes overlap (through a REDEFINES of one of them or of
// a group that holds it, a RENAMES, the records of one file) keep one sign
// form: when one of them stays unconverted, all do. The items in source
// order, and the first that stays unconverted for a reason of its own, or
// null when none does.
struct SharedBytes {
  std::vector<QmkExpr*> items;
  QmkExpr* decider = nullptr;
};
// The items that share bytes with the item, or null when none does.
const SharedBytes* SharedBytesOf(const SignedItem& item);
// The warning at the item that decided, naming the others.
void WarnSharedBytes(const SignedItem& item, const SharedBytes& shared);

// ---------------------------------------------------------------------------
// The bytes of an item left unconverted where they cross (crossings.cpp)

// Where a statement gets a conversion of the item's bytes in place: to the
// ICobol form before it, back to the Fujitsu form after it (first in its
// conditional phrases), or to the Fujitsu form before it.
enum { kToIcobolBefore = 1, kToFujitsuAfter = 2, kToFujitsuBefore = 4 };
struct Crossing {
  QmkExpr* stmt;
  int where;
};
// The statements where the bytes of an item that keeps the Fujitsu sign
// form cross to storage in the ICobol form, and whether the item is (in) a
// USING parameter of a program entered by a CALL: converted where the
// program is entered and before each statement that returns.
struct ItemCrossings {
  std::vector<Crossing> statements;
  bool parameter = false;
  bool Empty() const { return statements.empty() && !parameter; }
};
// The crossings of the item, with a warning at each statement whose bytes
// cannot be converted (left as written, reading the item's value, in a
// table).
ItemCrossings FindCrossings(const SignedItem& item);

// ---------------------------------------------------------------------------
// Level-88 values (condition_values.cpp)

// At most this many values of one condition are written out.
constexpr int64_t kMaxConditionValues = 20;

enum ConditionStatus {
  kConditionOk,
  kConditionTooManyValues,
  kConditionNotNumeric,
  kConditionDoesNotFit,
  kConditionNoValue
};

// A condition's values scaled to the item's picture: the status, the values
// in order (only when the status is kConditionOk) and the literal that is not
// numeric or does not fit.
struct ConditionValues {
  ConditionStatus status = kConditionOk;
  std::vector<int64_t> values;
  QmkExpr* literal = nullptr;
};

ConditionValues ReadConditionValues(QmkExpr* condEntry, const KelvoDigitScale& scale);

// Whether a condition of the item (a table when table is set) is written as
// the bytes of its values under the redefinition FSCX-<name>: one value
// each, that fit the picture, of an item that is no table (the redefinition
// holds no occurrences). Whether it is tested on the work item instead,
// with its values as written: a range of sign bytes is no range of values.
// A condition of a value that is not a number tests the bytes as written,
// and one without a VALUE clause is left as it is.
bool OnBytes(const ConditionValues& values, bool table);
bool OnWorkItem(const ConditionValues& values, bool table);

// The name written by a condition entry, for messages.
VString ConditionName(QmkExpr* condEntry);

// Converts each level-88 condition of the item written as bytes: its values
// become single hex literals in the item's sign form and the condition moves
// under the FSCX- redefinition. Other subordinates are left alone.
class ConditionValueUpdater : public QmkExprUpdater {
public:
  ConditionValueUpdater(QmkExpr* itemDef, QmkExpr* fscxHolder, int length, int signPosition,
                        const KelvoDigitScale& scale, bool table)
      : itemDef_(itemDef),
        fscxHolder_(fscxHolder),
        length_(length),
        signPosition_(signPosition),
        scale_(scale),
        table_(table) {}

  int ApplyTo(QmkExpr* def) override;

private:
  QmkExpr* itemDef_;
  QmkExpr* fscxHolder_;
  int length_;
  int signPosition_;
  KelvoDigitScale scale_;
  bool table_;
};

// ---------------------------------------------------------------------------
// Statements (statement_uses.cpp)

typedef KelvoPair<QmkExpr*, QmkExpr*> NodePair;  // (statement, reference), (FSC-W, FSC-SIGN-BYTE)
typedef KelvoTriple<QmkExpr*, QmkExpr*, int> Mark;  // (statement, subject, kind)
enum { kConvertBefore = 1, kConvertAfter = 2 };

// The statement of a node: the nearest node at or above it whose parent is a
// statement list; none outside statements.
QmkExpr* StatementOf(QmkExpr* node);

// Whether the node lies inside the slot of the statement.
bool InSlot(QmkExpr* node, QmkExpr* stmt, int slot);

// Whether the reference is the VARYING (or AFTER) operand of the PERFORM,
// which the statement sets and steps (classify_statements.cpp).
bool IsVariedBy(QmkExpr* reference, QmkExpr* perform);

// The conversions that a reference to the item asks for in its statement,
// kConvertBefore where the statement reads it, kConvertAfter where it may
// write it; *mayMerge tells whether the marks may merge with those of the
// neighbouring statements (classify_statements.cpp).
int ConversionsOf(QmkExpr* stmt, QmkExpr* reference, bool* mayMerge);

// Whether the reference moves the item's bytes as characters, not its
// value, as the MOVE rules or the statement's own make it: a MOVE of the item
// to groups only, or of a group to it; a sending operand of STRING; the
// record of a WRITE, REWRITE or RELEASE, and the operand of its FROM phrase
// where the record is a group; the INTO operand of a READ or RETURN of a
// file whose record is a group (classify_statements.cpp).
bool MovesItsBytes(QmkExpr* stmt, QmkExpr* reference);
// Whether the operand names a group as a whole: a group item, or an element
// of a table of groups (a reference-modified one is an elementary
// alphanumeric item).
bool NamesAGroup(QmkExpr* operand);
// The slots of the record and of the FROM phrase of a WRITE, REWRITE or
// RELEASE; false for any other statement.
bool RecordStatementSlots(QmkExpr* stmt, int* record, int* from);
// The format of an ADD, SUBTRACT, MULTIPLY or DIVIDE statement, or null for
// any other statement.
QmkExpr* ArithmeticFormatOf(QmkExpr* stmt);

// Whether the statement gives each receiving operand a value computed from
// that operand's own (ADD ... TO, SUBTRACT ... FROM, MULTIPLY ... BY, DIVIDE
// ... INTO), so that two of them that are one element take both results
// in turn (classify_statements.cpp).
bool ComputesFromOwnValues(QmkExpr* stmt);

// Whether the other item's storage overlaps the signed item's: it holds the
// item, or it lies where the item lies, in the same record or in one that
// shares its storage. Two items below one group that hold no common byte in
// one occurrence of the group hold none in any (shared_storage.cpp).
bool SharesStorage(QmkExpr* itemDef, QmkExpr* otherDef);
// Whether two elements of one table may be one element: no position of
// their subscripts tells them apart (two literals, or one name with two
// offsets, that differ).
bool MayBeOneElement(QmkExpr* a, QmkExpr* b);
// The second of the first two elements that may be one element, or null.
QmkExpr* SecondOfOneElement(const std::vector<QmkExpr*>& elements);

// ---------------------------------------------------------------------------
// Conditional phrases (conditional_phrases.cpp)

// The slots of a statement's pair of conditional phrases: the one run on the
// condition (ON SIZE ERROR, ON OVERFLOW, AT END, INVALID KEY, ON EXCEPTION,
// END-OF-PAGE) and the one run without it (NOT ...).
struct PhraseSlots {
  int statement;
  int onSlot;
  int notSlot;
};

// The phrase slots of the statement when it holds one of its conditional
// phrases at least; none otherwise.
const PhraseSlots* ConditionalPhrasesOf(QmkExpr* stmt);

// The statement lists of both conditional phrases of the statement, which
// holds one at least: the missing complementary phrase is made, with an
// empty list, so that each way out of the statement has a list. A NOT
// phrase made behind the ON phrase the program wrote gets the statements
// still open there closed, so that it belongs to the statement.
void PhraseStatementLists(QmkExpr* stmt, const PhraseSlots& slots, QmkExpr* lists[2]);

// Puts the statements of the list (adopted) first into the statement list.
void PrependStatements(QmkExpr* stmts, QmkExpr* list);

// The statement whose uses number the work items of the table elements of
// the statement (the outermost one that holds it in a conditional phrase).
QmkExpr* ElementNumberingRoot(QmkExpr* stmt);

// ---------------------------------------------------------------------------
// SEARCH written as its loop (search_loop.cpp)

bool IsSearch(QmkExpr* stmt);

// The slot of the SEARCH's table operand.
int SearchTableSlot(QmkExpr* search);

// SET reference UP BY amount (the loops of SEARCH and of PERFORM ...
// VARYING written out).
QmkExpr* CreateSetUpBy(QmkExpr* reference, QmkExpr* amount);

// ---------------------------------------------------------------------------
// Intermediate sections (intermediate_sections.cpp)

// An intermediate section serves one procedure range, one work item and one
// set of conversions (before, after); a subscripted reference, whose
// conversions name its own subscripts, has a section of its own. A PERFORM
// in a declarative section has its own procedure in that section (place).
struct IntermediateSectionKey {
  VString range;
  QmkExpr* workItem = nullptr;
  int flags = 0;
  QmkExpr* element = nullptr;
  QmkExpr* place = nullptr;
  bool operator==(const IntermediateSectionKey& o) const {
    return range == o.range && workItem == o.workItem && flags == o.flags && element == o.element &&
           place == o.place;
  }
};

// The name of a procedure of the PERFORM's range that names no procedure,
// or empty when the range names its procedures.
VString UndefinedProcedureOf(QmkExpr* perform);

// Makes the PERFORM of a procedure range perform the section that converts
// the work item back, performs the range and converts it again.
void GetIntermediateSection(QmkExpr* perform, QmkExpr* before, QmkExpr* after, const IntermediateSectionKey& extra);

// ---------------------------------------------------------------------------
// The statements of one item (statement_uses.cpp, with the files named at
// each member)

// The collections of one signed item's conversion: its uses, its work items,
// the marks of its statements and the working sets of finishing. They serve
// one item at a time and are emptied when an item's conversion starts and
// when it ends (so that between items they hold no node), and their storage
// is kept for the next item.
typedef BagMap<QmkExpr*, QmkExpr*, kBagProgramSized> PlacedConversions;
struct SignWorkSets {
  // The uses of one item and their marks grow with the program: a capacity
  // of the program's size, not the toolkit's default of 1000.
  BagMap<NodePair, NodePair, kBagProgramSized> uses;
  // (program, W): the work items of each program that uses the item.
  BagMap<KelvoPair<QmkExpr*, VString>, NodePair, kBagProgramSized> workItems;
  // (work item, condition of the item): the work item's copy of the condition.
  BagMap<NodePair, QmkExpr*, kBagProgramSized> workConditions;
  Bag<Mark, kBagProgramSized> marks;
  Bag<Mark, kBagProgramSized> classified;
  Bag<Mark, kBagProgramSized> other;
  // (statement, subject, 0): the statement hands the value it writes on to
  // the next statement.
  Bag<Mark, kBagProgramSized> handsOn;
  Bag<Mark, kBagProgramSized> done;
  Bag<QmkExpr*, kBagProgramSized> replaced;
  Bag<QmkExpr*, kBagProgramSized> references;
  // The PERFORM statements of undefined procedures already warned of.
  Bag<QmkExpr*, kBagProgramSized> unperformable;
  // The SEARCH statements left as written, which keep naming the item.
  Bag<QmkExpr*, kBagProgramSized> unsearchable;
  // The statements asked whether they use the item as itself: 1 they do,
  // 2 they use its work items and name its storage too.
  BagMap<QmkExpr*, int, kBagProgramSized> asItself;
  std::vector<std::vector<int>> inside;
  // The references that the MOVE of their conversion takes when they are
  // replaced: the MOVE and which way it converts.
  BagMap<QmkExpr*, KelvoPair<QmkExpr*, int>, kBagProgramSized> taken;
  // The last conversion back put after each statement and into each phrase
  // list, which the next one follows.
  PlacedConversions placed;

  void Clear();
};
// The one set of collections, emptied.
SignWorkSets& EmptySignWorkSets();

// Collects the statements that use one signed item, makes its work items and,
// when finished, puts the conversions around the statements and makes the
// statements refer to the work items.
class SignConversionUpdater : public QmkExprUpdater {
public:
  SignConversionUpdater(QmkExpr* def, int length, QmkExpr* picture, int signPosition, const VString& name)
      : def_(def), length_(length), picture_(picture), signPosition_(signPosition), name_(name) {}
  ~SignConversionUpdater() override;
  SignConversionUpdater(const SignConversionUpdater&) = delete;
  SignConversionUpdater& operator=(const SignConversionUpdater&) = delete;

  // Enters the statement of the use (statement_uses.cpp).
  int ApplyTo(QmkExpr* use) override;

  // The values as written of the item's level-88 conditions (copies that
  // the updater deletes), for the conditions of its work items.
  void KeepConditionValues(std::vector<NodePair>&& values) { conditionValues_ = std::move(values); }

  // The item's conditions that are tested on its work items, not as the
  // bytes of their values (a range, more values than are written out, a
  // value that does not fit, a condition of a table): a statement that
  // names one uses the item, and names the work item's copy of it.
  void TestOnWorkItems(std::vector<QmkExpr*>&& conditions) { testedConditions_ = std::move(conditions); }
  // The item's definition and those of the conditions tested on its work
  // items, whose uses are uses of the item.
  std::vector<QmkExpr*> ItemAndTestedConditions() const;

  // Writes out the SEARCH statements that step through the item
  // (search_loop.cpp).
  void WriteOutSearches();
  // Writes out as several statements a MOVE of the item to a group and to
  // other items, a WRITE, REWRITE or RELEASE of it FROM another item, an
  // arithmetic statement with two receiving elements of it that may be one,
  // and a PERFORM ... VARYING whose UNTIL tests an element of it through
  // subscripts that it varies (split_statements.cpp).
  void WriteOutStatements();

  // Classifies the statements, puts the conversion code around them and
  // replaces the references (statement_uses.cpp).
  void Finish();

  // Converts the bytes of the item, which keeps the Fujitsu sign form, in
  // place where they cross (crossings.cpp).
  void ConvertCrossings(const ItemCrossings& crossings);

private:
  QmkExpr* Subject(QmkExpr* reference) const { return reference->Oper() == TABLE_ELT ? reference : def_; }
  // Whether the definition is one of the conditions tested on the work
  // items; whether the reference names one of them; whether it names the
  // item or one of them.
  bool IsTestedCondition(QmkExpr* def) const;
  bool IsConditionReference(QmkExpr* reference) const { return IsTestedCondition(DefOfReference(reference)); }
  bool IsItemReference(QmkExpr* reference) const {
    return DefOfReference(reference) == def_ || IsConditionReference(reference);
  }
  // A reference to the item for the conversions of the reference: a copy
  // of it, or for a condition the item with the condition's subscripts.
  QmkExpr* ItemReferenceFor(QmkExpr* reference) const;

  // split_statements.cpp
  void WriteOutVaryingFor(QmkExpr* stmt);

  // statement_uses.cpp
  void EnterScreenStatements(QmkExpr* use, QmkExpr* reference);
  // shared_storage.cpp: whether the statement uses the item as itself (it
  // names an item that shares its storage, or two elements of it that may
  // be one, and may write one of them), with a warning the first time.
  bool UsedAsItselfIn(QmkExpr* stmt);
  // Whether the statement, which uses the item through work items, also
  // names its storage: a reference that names the item itself, or an item
  // that shares its bytes.
  bool NamesStorageBesideWorkItems(QmkExpr* stmt);
  // Whether the reference names the item itself, not a work item: a
  // reference modification of it, and a use that moves its bytes as
  // characters (MovesItsBytes), read or write its bytes, which are in the
  // ICobol form as in the program; a CALL passes it by reference or by
  // content as the program does, to a called program that reads its bytes
  // (but to the conversion's own FSC- routines).
  bool NamesItemItself(QmkExpr* stmt, QmkExpr* reference);
  int StorageUseOf(QmkExpr* stmt);
  // Whether no other item can name the item's storage and it is no table
  // (computed once).
  bool StorageAlone();
  // work_items.cpp
  NodePair GetFscSignWorkItemsFor(const VString& w);
  void RedirectVaryingConditions();
  QmkExpr* WorkCondition(QmkExpr* workItem, const NodePair& condition);
  // classify_statements.cpp
  void Classify();
  // conversion_code.cpp
  void InsertCode();
  // replace_references.cpp
  void ReplaceReferences();
  void Replace(QmkExpr* reference, QmkExpr* workItem);
  void TakeReferenceInto(QmkExpr* reference, QmkExpr* newNode, const KelvoPair<QmkExpr*, int>& move);

  QmkExpr* def_;
  int length_;
  QmkExpr* picture_;
  int signPosition_;
  const VString& name_;
  // StorageAlone: -1 until it is known; whether the answers of StorageUseOf
  // for such an item are filled in from its uses.
  int alone_ = -1;
  bool aloneFilled_ = false;
  SignWorkSets& sets_ = EmptySignWorkSets();
  BagMap<NodePair, NodePair, kBagProgramSized>& uses_ = sets_.uses;
  BagMap<KelvoPair<QmkExpr*, VString>, NodePair, kBagProgramSized>& workItems_ = sets_.workItems;
  BagMap<NodePair, QmkExpr*, kBagProgramSized>& workConditions_ = sets_.workConditions;
  Bag<Mark, kBagProgramSized>& marks_ = sets_.marks;
  // Working sets of finishing.
  Bag<Mark, kBagProgramSized>& classified_ = sets_.classified;
  Bag<Mark, kBagProgramSized>& other_ = sets_.other;
  Bag<Mark, kBagProgramSized>& handsOn_ = sets_.handsOn;
  Bag<Mark, kBagProgramSized>& done_ = sets_.done;
  Bag<QmkExpr*, kBagProgramSized>& replaced_ = sets_.replaced;
  Bag<QmkExpr*, kBagProgramSized>& references_ = sets_.references;
  Bag<QmkExpr*, kBagProgramSized>& unperformable_ = sets_.unperformable;
  Bag<QmkExpr*, kBagProgramSized>& unsearchable_ = sets_.unsearchable;
  BagMap<QmkExpr*, int, kBagProgramSized>& asItself_ = sets_.asItself;
  // (condition definition, copy of its VALUE clause as written).
  std::vector<NodePair> conditionValues_;
  std::vector<QmkExpr*> testedConditions_;
  std::vector<std::vector<int>>& inside_ = sets_.inside;
  BagMap<QmkExpr*, KelvoPair<QmkExpr*, int>, kBagProgramSized>& taken_ = sets_.taken;
  PlacedConversions& placed_ = sets_.placed;
};

}  // namespace kelvo_sign
