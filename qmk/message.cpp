/*
 * Stores messages as tokens in a caller's list and prints them through a replaceable hook, whose
 * default writes the position and leaves prefix, text, counters and the terminal exit to
 * QmkPrintMessage.
 */
#include "qmk/message.h"

#include <iostream>
#include <sstream>
#include <string>

#include "qmk/exit_codes.h"
#include "qmk/process.h"
#include "qmk/vstring.h"

uint32_t QmkWarningCount = 0;
uint32_t QmkErrorCount = 0;
QmkMessageHookFn QmkMessageHook = QmkDefaultMessageHook;

void QmkAddMessage(QmkTokenList& list, int kind, const QmkTxtPosn& posn, const VString& text) {
  // The range starts and ends at the same position; QmkPrintMessages reads back only its start.
  list.Append(new QmkToken(kind, text, QmkTxtPosnRange(posn, posn)));
}

void QmkDefaultMessageHook(int kind, const QmkTxtPosn& posn, const VString& text) {
  if (posn.line != 0 || posn.column != 0) {
    std::ostringstream where;
    QmkTxtPosn::Print(where, posn);
    const std::string s = where.str();
    QmkWriteVisible(std::cout, s.data(), s.size());
    std::cout << ": ";
  }
  QmkPrintMessage(kind, text);
}

void QmkPrintMessage(int kind, const VString& text) {
  const char* prefix;
  switch (kind) {
    case MSG_INFO: prefix = ""; break;
    case MSG_WARN: prefix = "Warning: "; break;
    case MSG_ERR: prefix = "ERROR: "; break;
    case MSG_SEVERE: prefix = "SEVERE ERROR: "; break;
    case MSG_TERMINAL: prefix = "Terminal ERROR: "; break;
    // An unknown kind returns before the text is written or counted.
    default: return;
  }
  std::cout << prefix;
  QmkWriteVisible(std::cout, text);
  std::cout << '\n';
  if (kind == MSG_WARN) QmkWarningCount++;
  if (kind == MSG_ERR || kind == MSG_SEVERE) QmkErrorCount++;
  if (kind == MSG_TERMINAL) {
    // Flushed first because QmkExit does not come back. A terminal message raises neither counter.
    std::cout.flush();
    QmkExit(QMK_EXIT_TERMINAL);
  }
}

void QmkPrintMessages(const QmkTokenList& list) {
  for (QmkToken* t : list) QmkMessageHook(t->kind, t->range.begin, t->text);
}
