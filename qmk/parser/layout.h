// The data layout pass: after a parse it gives every data description entry
// of the WORKING-STORAGE, LOCAL-STORAGE and LINKAGE sections and of every file
// description its category, its byte length and three offsets, every table
// its element length, and every level-78 constant its value. Also here: the
// length of an elementary item by PICTURE, USAGE and storage model, and the
// value of layout expressions (OCCURS bounds, constant values, LENGTH OF,
// START OF, NEXT) with the searches among entries that the layout needs.
//
// Results live in computed slots (DD_CATEGORY, DD_LENGTH, DD_OFFSET_LOCAL,
// DD_OFFSET_01, DD_OFFSET_GLOBAL of DECL_DD_ENTRY, DX_OCCURS__ELT_LENGTH,
// DDCONST_VALUE_COMPD). Lengths and offsets are integer constants with a
// signed 64-bit value; -2 means unknown and is never a real value. A level-66
// entry carries DD_LENGTH, DD_OFFSET_01 and DD_OFFSET_LOCAL (0), never
// DD_OFFSET_GLOBAL; level-88 entries get nothing, level-78 entries only their
// value. A slot is empty when it is absent or holds a NULL_NODE.
//
// What the pass cannot compute it marks unknown; what is wrong in the source
// it reports as MSG_ERR messages in the list it was given. Single-threaded:
// the layout state is process-wide.
#pragma once

#include <cstdint>

#include "qmk/expr.h"
#include "qmk/token.h"

class QmkParser;

// The layout options, in this order.
struct QmkStorageModel {
  int32_t stor_mode;           // 1 byte, 2 word, 3 fsc ("lo-stor-mode")
  int32_t sign_trail_sep;      // 1: every signed DISPLAY item has a separate sign byte ("num-sign-trail-sep");
                               // 0: the NUMERIC SIGN clause of each program decides (QmkProgramSignForm)
  int32_t pointer_size;        // USAGE POINTER ("lo-pointer-size")
  int32_t proc_pointer_size;   // USAGE PROCEDURE-POINTER ("lo-proc-pointer-size")
  int32_t index_size;          // USAGE INDEX ("lo-index-size")
  int32_t unfold_flex_arrays;  // 1: OCCURS DEPENDING ON laid out for its maximum; 0: length unknown
                               // ("lo-unfold-flex-arrays")
};

// The model of the parser's option values (after ResolveDialectDefaults).
QmkStorageModel QmkStorageModelFromParser(const QmkParser& parser);

constexpr int64_t QMK_LAYOUT_UNKNOWN = -2;

struct QmkLayoutState {
  QmkTokenList* messages = nullptr;  // may be null: messages are dropped
  int setLocalOffsets = 1;
  int setGlobalOffsets = 1;
  int computeConstants = 1;
  QmkStorageModel model = {1, 0, 4, 4, 4, 1};
  int64_t position = 0;    // offset in the current record of the next item; -2 unknown
  int64_t recordBase = 0;  // offset of the current record in its section; -2 unknown
  int64_t recordSpan = 0;  // length reserved for the previous record (a multiple of 8); -2 unknown
  // Scratch of the recursive entry search.
  QmkExpr* searchDef = nullptr;
  QmkExpr* searchFound = nullptr;
};
extern QmkLayoutState QmkLayout;

// --- The pass -----------------------------------------------------------------

// Lays out every program of the tree. Always 0.
int QmkComputeLengthsAndOffsets(QmkExpr* root, QmkTokenList* messages, int setLocalOffsets, int setGlobalOffsets,
                                int computeConstants, const QmkStorageModel* model);
// Walker callbacks: at a COBOL_PROGRAM, walk it with QmkCalcOffsetsInSection;
// at a storage section or DECL_FD, lay out its entries. Both return 1, or 2
// for a subtree that holds nothing more for them (a data division for the
// program walk, a section or file description once laid out, a symbol table;
// the identification, environment and procedure divisions, which hold no
// programs, sections or file descriptions, unless the walks are traced).
int QmkCalcOffsetsInProgram(QmkExpr* node, void* context);
int QmkCalcOffsetsInSection(QmkExpr* node, void* context);
// Lays out a DECL_DD_LIST, a DECL_DD holder or a single DECL_DD_ENTRY. Returns 0.
int QmkCalcDataOffsets(QmkExpr* node, const QmkStorageModel* model);
// Offset and length of a level-66 entry. Returns 0.
int QmkCalcRenames(QmkExpr* entry);
// Walker callbacks writing DD_OFFSET_LOCAL and DD_OFFSET_GLOBAL.
int QmkSetLocalOffsetWalker(QmkExpr* node, void* context);
int QmkSetGlobalOffsetWalker(QmkExpr* node, void* context);
// base when the record of node lies in WORKING-STORAGE or LOCAL-STORAGE, else 0.
int64_t QmkRecordGlobalBase(QmkExpr* node, int64_t base);

// --- Elementary items ------------------------------------------------------------

// The byte length of an elementary item (never negative; 0 for a node that is
// not a DECL_DD_ENTRY). Sets DD_CATEGORY, moves a SYNCHRONIZED binary,
// floating-point, index or pointer item's position up to its boundary, reports
// bad PICTUREs and usages without a length rule.
int QmkCalcElementaryLength(QmkExpr* entry, const QmkStorageModel* model);
// The byte length of a binary item of that many digits.
int QmkBinaryLength(int digits, int isSigned, int storMode);

// --- Layout values and entry searches ---------------------------------------------

// The value of a layout expression as a new node owned by the caller (mostly
// an integer constant), or null when it cannot be computed.
QmkExpr* QmkCalcValueExpr(QmkExpr* expr);
// The same; *nonInteger tells whether the value could not be computed because
// an operand of an arithmetic operator has a value that is not an integer
// (a constant that names a nonnumeric constant, a fraction).
QmkExpr* QmkCalcValueExpr(QmkExpr* expr, bool* nonInteger);

enum QmkFindMode { QMK_FIND_RECURSIVE = 0, QMK_FIND_PLAIN = 1 };
// The DECL_DD_ENTRY defining the name (a NAMED_OBJ_USE) in the DECL_DD_LIST
// that holds entry's holder: among that list's own holders (plain), or
// anywhere below it (recursive). Null when not found or for another mode.
QmkExpr* QmkFindDefInGroup(QmkExpr* entry, QmkExpr* name, int mode);
// 4 at the DECL_DD_ENTRY defining QmkLayout.searchDef (remembered in
// QmkLayout.searchFound), else 1.
int QmkFindEntryForDefWalker(QmkExpr* node, void* context);
// The start of the item in the storage of its section: 0 computed, 1 not.
int QmkCalcStartOf(QmkExpr* entry, int64_t* out);
// The data entry that precedes a constant's entry in storage, or null.
QmkExpr* QmkFindPrecedingDataEntry(QmkExpr* entry);
QmkExpr* QmkLastDataEntryIn(QmkExpr* node);
// The first DECL_DD of the list whose entry is a DECL_DD_ENTRY, or null.
QmkExpr* QmkFirstDataEntry(QmkExpr* list);
int QmkHasNoDataSubordinates(QmkExpr* holder);
int QmkHasOnlyCondOrConstSubordinates(QmkExpr* holder);
int QmkHasRedefines(QmkExpr* node);
// The entry at the root of the REDEFINES chain of entry, or null (also for a
// chain that loops).
QmkExpr* QmkRedefinesRoot(QmkExpr* entry);
int QmkSameRedefinesRoot(QmkExpr* a, QmkExpr* b);
