/*
 * Shared helpers of the generic transformations: messages are gated by global switches and placed
 * by the global current expression or a given node, while options and integer fields serve the
 * transformations' parameters.
 */
#include <ostream>

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/normalize/generic_internal.h"
#include "qmk/tic.h"

namespace {

void AddCurrent(int kind, const VString& text) {
  // Without a current list the message is silently dropped.
  if (!QmkCurrentMessages) return;
  QmkAddMessage(*QmkCurrentMessages, kind, QmkSrcPosnBegWalker(QmkCurrentExpr), text);
}

}  // namespace

void QmkGenericInfo(const VString& text) {
  if (QmkConvInfo) AddCurrent(MSG_INFO, text);
}

void QmkGenericWarn(const VString& text) {
  if (QmkConvWarn) AddCurrent(MSG_WARN, text);
}

void QmkGenericWarnAt(const QmkExpr* node, const VString& text) {
  if (QmkConvWarn && QmkCurrentMessages) QmkAddMessage(*QmkCurrentMessages, MSG_WARN, QmkSrcPosnBegWalker(node), text);
}

// Neither QmkConvInfo nor QmkConvWarn suppresses an error.
void QmkGenericError(QmkTokenList& messages, const QmkExpr* node, const VString& text) {
  QmkAddMessage(messages, MSG_ERR, QmkSrcPosnBegWalker(node), text);
}

void QmkSetOwnOption(QmkTransform& transform, const QmkCommandLineFlag& flag) {
  QmkCommandLineFlags& table = transform.OwnOptions();
  // The count leaves out the end record written to slot 1.
  table.count = 1;
  table.flags[0] = flag;
  table.flags[1] = QmkCommandLineFlag();
}

// 17 is written as "17:"; QmkGetIntField passes the same ':' to its reader, so change both
// together.
void QmkPutIntField(std::ostream& os, int value) { os << value << ':'; }

int QmkGetIntField(std::istream& is, int& value, VString& error) { return GetTicIntNo(is, value, 0, ':', error); }
