// What the generic transformations share: their messages, their parameter
// records in ".qmk" files and their option records.
#pragma once

#include <iosfwd>

#include "qmk/cmdline.h"
#include "qmk/expr.h"
#include "qmk/transform/transform.h"
#include "qmk/vstring.h"

// An information message (while QmkConvInfo is on) or a warning (while
// QmkConvWarn is on) into QmkCurrentMessages, at the first significant token
// of QmkCurrentExpr.
void QmkGenericInfo(const VString& text);
void QmkGenericWarn(const VString& text);
// A warning (while QmkConvWarn is on) at the first significant token of the
// node.
void QmkGenericWarnAt(const QmkExpr* node, const VString& text);
// An error message into the list, at the first significant token of the node.
void QmkGenericError(QmkTokenList& messages, const QmkExpr* node, const VString& text);

// The transformation's own option table becomes the one record (and the end
// record).
void QmkSetOwnOption(QmkTransform& transform, const QmkCommandLineFlag& flag);

// An integer parameter field of a ".qmk" record: the decimal number and ":".
void QmkPutIntField(std::ostream& os, int value);
// 0, or the integer reader's code (59) with its text.
int QmkGetIntField(std::istream& is, int& value, VString& error);
