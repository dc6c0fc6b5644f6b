// Message records (tokens of a message kind in a caller's list), the
// process-wide message hook and the printing with its counters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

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

// Writes the text with every control character but the tab (bytes below
// 0x20, 0x7f, and the C1 controls: the bytes 0x80-0x9f that are no part of a
// well-formed UTF-8 character and the UTF-8 forms of U+0080-U+009F) as \xNN,
// one escape per byte, as messages print their texts. Every line that
// names a file or holds source text writes it so: names found by wildcard
// expansion in a tree received from elsewhere may hold escape sequences and
// line feeds, which would reach the terminal as commands or forge log lines.
void QmkWriteVisible(std::ostream& os, const char* text, size_t length);
void QmkWriteVisible(std::ostream& os, const VString& text);
