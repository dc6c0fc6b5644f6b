// PICTURE strings and the attributes a data item gets from its entry and its
// enclosing groups: repetition factors expanded (a count may name a level-78
// constant), the PICTURE category with the storage length and digit count,
// the USAGE, SIGN and SYNCHRONIZED that apply through the groups, which usages
// are binary, and the test for items declared among a file's external
// definitions.
//
// A data description in the tree is a DECL_DD holder (slot DDH_ENTRY its
// DECL_DD_ENTRY, slot DDH_ARGS the DECL_DD_LIST of its subordinate holders).
// A slot is empty when it is absent or holds a NULL_NODE.
//
// Errors come back as result codes with the text in err; nothing is printed.
#pragma once

#include <cstdint>

#include "qmk/expr.h"
#include "qmk/vstring.h"

// --- PICTURE strings ------------------------------------------------------------

// The longest data item, table or record: every reader of a length or an
// offset takes it as a signed 32-bit number. The layout refuses a longer one.
constexpr int64_t kQmkMaxDataLength = INT32_MAX;
// The result of QmkPicCategory for a string whose storage length or digit
// count passes kQmkMaxDataLength.
constexpr int QMK_PIC_TOO_LONG = 37;

// Computes the value of a level-78 constant used as a repetition count: given
// the constant's definition, a new node owned by the caller, or null when it
// has no value. The data layout library installs its value evaluator here;
// while none is installed every such count is reported as incomputable (114).
typedef QmkExpr* (*QmkValueExprFn)(QmkExpr* expr);
extern QmkValueExprFn QmkPicValueExprHook;

// Expands the repetition factors of pic into *out (emptied first, empty on
// error). A count that is not a number is the name of a level-78 constant,
// looked up in the symbol table of the program around context. Returns 0; 34
// repetition not closed; 35 string starts with '('; 114 constant without
// context, undefined or without value. The text is cut at the longest VString.
int QmkUnrollPicStr(const VString& pic, VString* out, QmkExpr* context, VString* err);

// The currency symbol of the program around context: the character of its
// CURRENCY SIGN clause (a literal of one character), else that of the
// program that contains it (as for the sign form below), else '$'. A
// program's clause decides for it, also one whose literal is not of one
// character ('$').
int QmkProgramCurrencySign(QmkExpr* context);

// The sign form of the program around context for the signed DISPLAY items
// that no SIGN clause describes (the option that gives every program a
// separate sign is the caller's): separate when the program's own
// SPECIAL-NAMES says NUMERIC SIGN IS TRAILING SEPARATE, else that of the
// program that contains it (whose CONFIGURATION SECTION applies to the
// programs it contains), else overpunched on a digit. A caller that cannot
// tell the form of some program (its source text says more than was read)
// gives unknownAt: at the first program of that chain for which it answers
// true and whose own clause does not decide, the form is unknown. Programs
// one after another in a file have a form each.
enum QmkSignForm { QMK_SIGN_OVERPUNCHED, QMK_SIGN_SEPARATE, QMK_SIGN_UNKNOWN };
QmkSignForm QmkProgramSignForm(QmkExpr* context, bool (*unknownAt)(QmkExpr* program) = nullptr);

// Expands pic into *unrolled (as QmkUnrollPicStr, whose result it returns on
// failure) and classifies it: *category one of PIC_ALPHA .. PIC_NATIONAL_EDITED
// (1 before the expansion and when nothing fits), *length the storage length
// in bytes, *digits the number of 9 characters. Returns 0, or 36 when no
// category fits (then *length is the expanded length and *digits unset), or
// QMK_PIC_TOO_LONG when the length or the digit count passes
// kQmkMaxDataLength (both are then given as kQmkMaxDataLength at most, the
// category as it fits).
// Letters are classified without regard to case. The currency symbol of the
// program around context (QmkProgramCurrencySign) counts as "$" does.
int QmkPicCategory(const VString& pic, VString* unrolled, int* category, int* length, int* digits, QmkExpr* context,
                   VString* err);

// --- Attributes through the groups --------------------------------------------

// The USAGE operation (DU_DISPLAY when none is stated), the SYNCHRONIZED
// clause's operation and the SIGN position's operation (1 when none is
// stated) and the SEPARATE flag that apply at node: the nearest DECL_DD from
// node upwards (stopping before DIVISION_DATA) that states each one wins.
void QmkGetInheritedUsage(QmkExpr* node, int* usage, int* sync, int* sign, int* signSeparate);
// The USAGE operation alone.
int QmkGetDataItemUsage(QmkExpr* node);

// --- Binary usages ----------------------------------------------------------

// BINARY, COMP, COMP-0, COMP-4, COMP-5 or COMP-X: a numeric item is a binary integer sized by its digits.
bool QmkIsBinaryStorageUsage(int usage);
// BINARY, COMP or COMP-5: the binary storage usages but the dialect forms COMP-0, COMP-4 and COMP-X.
bool QmkIsBinaryCompOrComp5Usage(int usage);

// 1 when node (a definition, a use bound to one, or a symbol-table element
// with exactly one definition) names a data item declared through DECL_DD and
// DECL_DD_LIST nodes directly under a COBOL_FILE, else 0.
int QmkIsFileLevelItem(QmkExpr* node);
