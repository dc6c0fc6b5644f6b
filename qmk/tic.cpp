/*
 * Converts integers and strings to and from TIC text on standard streams. Both integer readers
 * take a sign, digits and one ending character through a shared helper, then compare that
 * character with the terminator the caller expects. A counted string builds on the integer reader
 * for its length, while an escaped string is scanned up to its terminator. Readers return 0 or a
 * result code with a message in error, and what they have taken from the stream is not put back.
 */
#include "qmk/tic.h"

#include <istream>
#include <ostream>
#include <string>

long QmkTicLineNo = 0;

namespace {

// Takes an optional "-" and the decimal digits after it, accumulated without
// an overflow check, and the character that ends them; returns that character.
int ReadTicDigits(std::istream& is, uint64_t& magnitude, bool& negative) {
  negative = false;
  if (is.peek() == '-') {
    is.get();
    negative = true;
  }
  magnitude = 0;
  int c = is.get();
  while (c >= '0' && c <= '9') {
    magnitude = magnitude * 10u + uint64_t(c - '0');
    c = is.get();
  }
  // Counted before the caller builds its message, so a number ended by an unexpected line feed is
  // reported with that line feed included.
  if (c == '\n') QmkTicLineNo++;
  return c;
}

VString BadTicChar(int c, const char* what, char terminator) {
  char shown = c == EOF ? '?' : static_cast<char>(c);
  return VFormat("GetTicIntNo: line %ld: bad char '%c'(%d) after %s number. '%c' expected", QmkTicLineNo, shown, c,
                 what, terminator);
}

}  // namespace

// A rejected negative number is still stored in value, unlike in GetTicInt64; a wrong ending
// character leaves value as it was.
int GetTicIntNo(std::istream& is, int& value, int allowNegative, char terminator, VString& error) {
  uint64_t magnitude = 0;
  bool negative = false;
  int c = ReadTicDigits(is, magnitude, negative);
  // The value wraps like a 32-bit int.
  uint32_t v = static_cast<uint32_t>(magnitude);
  // get() gives bytes as 0 to 255, so the terminator is converted to unsigned char first; a
  // negative char would not match.
  if (c == static_cast<unsigned char>(terminator) && c != EOF) {
    if (!negative) {
      value = static_cast<int>(v);
      return 0;
    }
    // Negated as unsigned, where wrapping is defined: 2147483648 gives the smallest int, which has
    // no positive counterpart.
    value = static_cast<int>(0u - v);
    if (allowNegative) return 0;
    error = VFormat("GetTicIntNo: negative number %d is not allowed", value);
    return QMK_TIC_BAD_INT;
  }
  error = BadTicChar(c, "Int", terminator);
  return QMK_TIC_BAD_INT;
}

int GetTicInt64(std::istream& is, int64_t& value, int allowNegative, char terminator, VString& error) {
  uint64_t magnitude = 0;
  bool negative = false;
  int c = ReadTicDigits(is, magnitude, negative);
  if (c == static_cast<unsigned char>(terminator) && c != EOF) {
    int64_t n = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    if (negative && !allowNegative) {
      error = VFormat("GetTicIntNo: negative number %lld is not allowed", static_cast<long long>(n));
      return QMK_TIC_BAD_INT;
    }
    value = n;
    return 0;
  }
  error = BadTicChar(c, "Int64", terminator);
  return QMK_TIC_BAD_INT;
}

void PutInt64(std::ostream& os, int64_t value) {
  if (value == 0) {
    os << '0';
    return;
  }
  // The subtraction is unsigned because the smallest int64_t cannot be negated; its 19 digits and
  // sign still fit the 24 bytes, filled from the end.
  uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  char buf[24];
  int i = sizeof buf;
  while (magnitude) {
    buf[--i] = char('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (value < 0) buf[--i] = '-';
  os.write(buf + i, sizeof buf - i);
}

// ---------------------------------------------------------------------------
// VString TIC forms

void VString::PutTicCounted(std::ostream& os) const {
  os << length << ':';
  if (length) os.write(text, length);
}

int VString::GetTicCounted(std::istream& is, VString& error) {
  Clear();
  int n = 0;
  int rc = GetTicIntNo(is, n, 0, ':', error);
  if (rc) return rc;
  if (n == 0) return 0;
  // Bytes gather here and reach the string only when all n have arrived, so a short input leaves
  // it cleared.
  std::string buf;
  buf.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    int c = is.get();
    if (c == EOF) {
      error = "EOF or read error while reading TIC input stream";
      return is.bad() ? QMK_TIC_READ_ERROR : QMK_TIC_EOF;
    }
    buf += static_cast<char>(c);
  }
  Assign(buf.data(), static_cast<unsigned>(buf.size()));
  return 0;
}

void VString::PutTic(std::ostream& os, char terminator) const {
  for (int i = 0; i < length && text[i]; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\b': os << "\\b"; continue;
      case '\t': os << "\\t"; continue;
      case '\n': os << "\\n"; continue;
      case '\f': os << "\\f"; continue;
      case '\r': os << "\\r"; continue;
      case '\\': os << "\\\\"; continue;
      default: break;
    }
    if (c >= 32 && c <= 126 && c != static_cast<unsigned char>(terminator)) {
      os << static_cast<char>(c);
    } else {
      // Three decimal digits, not octal: a terminator ',' (44) becomes \044 and byte 200 becomes
      // \200.
      char buf[5] = {'\\', char('0' + c / 100), char('0' + c / 10 % 10), char('0' + c % 10), 0};
      os << buf;
    }
  }
  os << terminator;
}

int VString::GetTic(std::istream& is, char terminator, VString& error) {
  Clear();
  constexpr int kBufSize = 4096;
  std::string buf;
  for (;;) {
    int c = is.get();
    // End of input ends the string just as the terminator does, with result 0.
    if (c == EOF || c == static_cast<unsigned char>(terminator)) break;
    // Counts decoded characters: 4095 followed by the terminator pass, a 4096th fails.
    if (static_cast<int>(buf.size()) >= kBufSize - 1) {
      error = VFormat("VString::GetTic: max length reached while getting '%s'", buf.c_str());
      return QMK_TIC_TOO_LONG;
    }
    if (c == '\\') {
      int d = is.get();
      if (d == EOF) break;  // a lone trailing backslash is dropped
      if (d >= '0' && d <= '9') {
        int d2 = is.get();
        int d3 = d2 >= '0' && d2 <= '9' ? is.get() : EOF;
        if (!(d2 >= '0' && d2 <= '9') || !(d3 >= '0' && d3 <= '9')) {
          error = VFormat("VString::GetTic: bad digits in '\\nnn' while getting '%s'", buf.c_str());
          return QMK_TIC_BAD_CHAR;
        }
        // Values above 255 keep their low eight bits: \999 gives 231.
        c = ((d - '0') * 100 + (d2 - '0') * 10 + (d3 - '0')) & 0xFF;
      } else {
        switch (d) {
          case 'b': c = '\b'; break;
          case 't': c = '\t'; break;
          case 'n': c = '\n'; break;
          case 'f': c = '\f'; break;
          case 'r': c = '\r'; break;
          default: c = d; break;
        }
      }
    }
    buf += static_cast<char>(c);
  }
  Assign(buf.data(), static_cast<unsigned>(buf.size()));
  return 0;
}
