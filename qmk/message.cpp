#include "qmk/message.h"

#include <iostream>
#include <sstream>
#include <string>

#include "qmk/process.h"

uint32_t QmkWarningCount = 0;
uint32_t QmkErrorCount = 0;
QmkMessageHookFn QmkMessageHook = QmkDefaultMessageHook;

void QmkAddMessage(QmkTokenList& list, int kind, const QmkTxtPosn& posn, const VString& text) {
  list.Append(new QmkToken(kind, text, QmkTxtPosnRange(posn, posn)));
}

namespace {

// The length of the well-formed UTF-8 character that starts at text[i] (2 to
// 4 bytes: no overlong form, no surrogate, nothing past U+10FFFF), or 0.
size_t Utf8Length(const unsigned char* text, size_t i, size_t n) {
  const unsigned char c = text[i];
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (n - i < length || text[i + 1] < low || text[i + 1] > high) return 0;
  for (size_t k = 2; k < length; k++)
    if (text[i + k] < 0x80 || text[i + k] > 0xBF) return 0;
  return length;
}

}  // namespace

void QmkWriteVisible(std::ostream& os, const char* text, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = 0; i < n;) {
    const unsigned char c = bytes[i];
    if ((c >= 0x20 && c < 0x7f) || c == '\t') {
      i++;
      continue;
    }
    // The C1 controls (U+0080 to U+009F) are control characters as the C0
    // ones are, in UTF-8 (0xC2 0x80 to 0xC2 0x9F) and as single bytes of an
    // 8-bit code (0x80 to 0x9F: 0x9B is CSI); other letters print as they are.
    size_t length = 1;
    if (c >= 0x80) {
      length = Utf8Length(bytes, i, n);
      const bool c1 = length == 0 ? c <= 0x9F : c == 0xC2 && bytes[i + 1] <= 0x9F;
      if (!c1) {
        i += length ? length : 1;
        continue;
      }
      if (length == 0) length = 1;
    }
    os.write(text + run, static_cast<std::streamsize>(i - run));
    for (size_t k = 0; k < length; k++) {
      const unsigned char b = bytes[i + k];
      const char escape[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
      os.write(escape, 4);
    }
    i += length;
    run = i;
  }
  os.write(text + run, static_cast<std::streamsize>(n - run));
}

void QmkWriteVisible(std::ostream& os, const VString& text) { QmkWriteVisible(os, text.c_str(), text.length); }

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
    default: return;
  }
  std::cout << prefix;
  QmkWriteVisible(std::cout, text);
  std::cout << '\n';
  if (kind == MSG_WARN) QmkWarningCount++;
  if (kind == MSG_ERR || kind == MSG_SEVERE) QmkErrorCount++;
  if (kind == MSG_TERMINAL) {
    std::cout.flush();
    QmkExit(1);
  }
}

void QmkPrintMessages(const QmkTokenList& list) {
  for (QmkToken* t : list) QmkMessageHook(t->kind, t->range.begin, t->text);
}
