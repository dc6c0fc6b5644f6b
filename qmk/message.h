// Message records (tokens of a message kind in a caller's list), the
// process-wide message hook and the printing with its counters.
#pragma once

#include <cstdint>

#include "qmk/posn.h"
#include "qmk/token.h"

// Printed warnings, and printed errors and severe errors together; reset by the
// tool driver before each input file.
extern uint32_t QmkWarningCount;
extern uint32_t QmkErrorCount;

typedef void (*QmkMessageHookFn)(int kind, const QmkTxtPosn& posn, const VString& text);
// The one way to print a message; starts as QmkDefaultMessageHook.
extern QmkMessageHookFn QmkMessageHook;

void QmkAddMessage(QmkTokenList& list, int kind, const QmkTxtPosn& posn, const VString& text);
// "file:line:col: " when the position is set, then QmkPrintMessage.
void QmkDefaultMessageHook(int kind, const QmkTxtPosn& posn, const VString& text);
// One line with the kind's prefix; counts it; a terminal message ends the program (code 1).
void QmkPrintMessage(int kind, const VString& text);
// Hands every record of the list to QmkMessageHook, in order.
void QmkPrintMessages(const QmkTokenList& list);
