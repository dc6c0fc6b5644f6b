// Leaf node classes and the conversions between literal images and values.
#include <charconv>
#include <cstring>
#include <string>

#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "qmk/literal_watch.h"

namespace {

// The longest value a literal keeps (its first characters).
constexpr unsigned kMaxStrValue = 319;

// The decimal text of a value, as "%lld" writes it, without the formatter
// (the layout pass sets several values on every data entry).
struct IntText {
  // The longest text is -9223372036854775808 with 20 characters, so 24 bytes hold any value and
  // the conversion cannot run out of room. No NUL is written, so readers need length.
  char buf[24];
  unsigned length;
  explicit IntText(int64_t value) {
    length = static_cast<unsigned>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf);
  }
  VString Image() const { return VString(buf, length); }
};

// The callers run this before they store the new image, so a hook that reads the node still finds
// the old one there.
void NotifyImage(QmkExpr* node, const VString& image) {
  if (QmkTreeHook) QmkTreeHook(QMK_TREE_SET_IMAGE, node, nullptr, 0, image);
}

// The character at i, or 0 past the end.
char CharAt(const VString& s, int i) { return i < s.length ? s.text[i] : 0; }

// Lower-case digits give -1. The string literals upper-case their digits before they get here;
// QmkParseIntNumber passes the characters as written, so it takes H'FF' and refuses H'ff'.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// QmkNullExpr

QmkNullExpr::~QmkNullExpr() { DetachBeforeDelete(); }

QmkExpr* QmkNullExpr::Clone() const { return new QmkNullExpr(*this); }

int QmkNullExpr::IsNull() const { return 1; }

// ---------------------------------------------------------------------------
// QmkIntNumConst

QmkIntNumConst::QmkIntNumConst(int64_t value)
    : QmkExpr(INT_NUM_CONST), image_(IntText(value).Image()), value_(value) {}

// The pair is stored as given, without parsing: the caller must see to it that the value belongs
// to the image.
QmkIntNumConst::QmkIntNumConst(const VString& image, int64_t value)
    : QmkExpr(INT_NUM_CONST), image_(image), value_(value) {}

QmkIntNumConst::~QmkIntNumConst() { DetachBeforeDelete(); }

QmkExpr* QmkIntNumConst::Clone() const { return new QmkIntNumConst(*this); }

int QmkIntNumConst::HasImage() const { return 1; }

const VString& QmkIntNumConst::Image() const { return image_; }

// Formatted from the number, not taken from the image: a node with image H'0A' and value 10 gives
// 10 here, while Image() still gives H'0A'.
VString QmkIntNumConst::Value() const { return VFormat("%lld", static_cast<long long>(value_)); }

int64_t QmkIntNumConst::IntValue() const { return value_; }

// The image is stored before it is parsed. If the parse fails, the node holds the new image beside
// its previous value, and the caller gets 33 with the reason in error.
int QmkIntNumConst::SetImage(const VString& image, VString& error) {
  NotifyImage(this, image);
  image_ = image;
  SetOriginState(0);
  return QmkParseIntNumber(image_, value_, error);
}

// The digits are made once and serve both the hook and the stored image; the VString for the hook
// is built only when one is set. The hook runs while the node still has its old value.
void QmkIntNumConst::SetValue(int64_t value) {
  const IntText text(value);
  if (QmkTreeHook) NotifyImage(this, text.Image());
  value_ = value;
  image_.Assign(text.buf, text.length);
}

// ---------------------------------------------------------------------------
// QmkStrConst

QmkLiteralWatch QmkStrConstWatch;

// A constructor cannot return the reason for a bad image, so the message itself becomes both image
// and value.
QmkStrConst::QmkStrConst(const VString& image) : QmkTextLeaf(STR_CONST, image) {
  VString error;
  value_ = QmkStrImageValue(image_, error);
  if (!error.IsEmpty()) {
    image_ = error;
    value_ = error;
  }
  // Comes after the error check, so the watch gets the image the node really keeps, which may be
  // the message.
  QmkWatchStrConstImage(image_);
}

QmkStrConst::QmkStrConst(const VString& image, const VString& value)
    : QmkTextLeaf(STR_CONST, image), value_(value) {
  QmkWatchStrConstImage(image_);
}

QmkStrConst* QmkStrConst::Quoted(const VString& text) {
  // What QmkStrImageValue gives for such an image is the text itself, unless
  // the text holds a quotation mark or a NUL (where the formatted image
  // ends) or is longer than a literal's value.
  if (text.length > kMaxStrValue || std::memchr(text.c_str(), '"', text.length) ||
      std::memchr(text.c_str(), '\0', text.length))
    return new QmkStrConst(VFormat("\"%s\"", text.c_str()));
  std::string image;
  image.reserve(text.length + 2u);
  image += '"';
  image.append(text.c_str(), text.length);
  image += '"';
  return new QmkStrConst(VString(image.data(), static_cast<unsigned>(image.size())), text);
}

// The copy constructor is not one of the two constructors that tell the watch, so the copied image
// is reported here.
QmkExpr* QmkStrConst::Clone() const {
  QmkWatchStrConstImage(image_);
  return new QmkStrConst(*this);
}

// Gives the value in literal form, not the bare characters: the image "abc" has the value abc, and
// this returns 'abc' in single quotes.
VString QmkStrConst::Value() const { return QmkStrValueImage(value_); }

// On failure the node keeps the new image with an empty value, and ResetFromSrcWalker is not run.
int QmkStrConst::SetImage(const VString& image, VString& error) {
  SetText(image);
  QmkWatchStrConstImage(image_);
  // A separate string, so that text already in the caller's error is not taken for a failure and
  // stays untouched on success.
  VString reason;
  value_ = QmkStrImageValue(image_, reason);
  if (!reason.IsEmpty()) {
    error = reason;
    return 33;
  }
  ResetFromSrcWalker(this);
  return 0;
}

// The value is kept as passed, without the length limit that parsing an image applies; the image
// is derived from it.
void QmkStrConst::SetValue(const VString& value) {
  SetText(QmkStrValueImage(value));
  QmkWatchStrConstImage(image_);
  value_ = value;
}

// ---------------------------------------------------------------------------
// One-text leaves

QmkTextLeaf::~QmkTextLeaf() { DetachBeforeDelete(); }

int QmkTextLeaf::HasImage() const { return 1; }

const VString& QmkTextLeaf::Image() const { return image_; }

VString QmkTextLeaf::Value() const { return image_; }

int QmkTextLeaf::SetImage(const VString& image, VString&) {
  SetText(image);
  ResetFromSrcWalker(this);
  return 0;
}

// The setters of the text leaves change the image through here, which is what keeps the hook
// informed; assigning image_ directly would bypass it.
void QmkTextLeaf::SetText(const VString& text) {
  NotifyImage(this, text);
  image_ = text;
}

QmkExpr* QmkCharString::Clone() const { return new QmkCharString(*this); }

void QmkCharString::SetValue(const VString& value) { SetText(value); }

QmkExpr* QmkTokenExpr::Clone() const { return new QmkTokenExpr(*this); }

void QmkTokenExpr::SetValue(const VString& value) { SetText(value); }

QmkExpr* QmkRealNumConst::Clone() const { return new QmkRealNumConst(*this); }

// ---------------------------------------------------------------------------
// Literal images

namespace {

// The prefixed literals X'..', H'..', B'..', N'..' and G'..': the characters
// after the delimiter up to its next occurrence, at most max of them,
// upper-cased unless keepCase. False with the reason in error when the
// delimiter is missing or unclosed.
bool CollectPrefixed(const VString& image, size_t max, const char* badDelimiter, const char* unterminated,
                     std::string& out, VString& error, bool keepCase = false) {
  char delim = CharAt(image, 1);
  if (delim != '\'' && delim != '"') {
    error = badDelimiter;
    return false;
  }
  int i = 2;
  // The scan goes on after max characters are collected, since the closing delimiter must still be
  // found. Surplus characters are dropped without an error.
  for (; i < image.length && image.text[i] != delim; i++)
    if (out.size() < max) out += keepCase ? image.text[i] : static_cast<char>(ToUpperChar(image.text[i]));
  if (i >= image.length) {
    error = unterminated;
    return false;
  }
  return true;
}

}  // namespace

// An empty result alone does not mean failure, since '' is a valid literal. Callers must pass an
// empty error and test it afterwards.
VString QmkStrImageValue(const VString& image, VString& error) {
  std::string value;
  char first = CharAt(image, 0);
  switch (first) {
    case 'X':
    case 'x':
    case 'H':
    case 'h': {
      if (!CollectPrefixed(image, kMaxStrValue, "$Bad string image: [x|H|h|H] must be followed by ['|\"]$",
                           "$Bad hex string image: Unterminated string image$", value, error))
        return VString();
      std::string bytes;
      // Two digits make one byte: X'4142' gives AB. With at most 319 digits collected, the result
      // has at most 159 bytes.
      for (size_t k = 0; k < value.size(); k += 2) {
        int high = HexDigit(value[k]);
        int low = k + 1 < value.size() ? HexDigit(value[k + 1]) : 0;
        if (high < 0 || low < 0) {
          error = "$Bad hex string image: not hexadecimal digits";
          return VString();
        }
        if (k + 1 >= value.size()) break;  // odd digit: validated, gives nothing
        char c = static_cast<char>(high * 16 + low);
        // A zero byte becomes a blank, so X'4100' gives A and a blank.
        bytes += c == 0 ? ' ' : c;
      }
      return VString(bytes.data(), static_cast<unsigned>(bytes.size()));
    }
    // The digits stay characters and are not packed into bits: B'101' gives the three characters
    // 101.
    case 'B':
    case 'b':
      if (!CollectPrefixed(image, kMaxStrValue, "$Bad string image: [b|B] must be followed by ['|\"]$",
                           "$Bad bit string image: Unterminated string image$", value, error))
        return VString();
      return VString(value.data(), static_cast<unsigned>(value.size()));
    case 'N':
    case 'n':
    case 'G':
    case 'g':
      // National and graphic (DBCS) literals: the characters as written.
      if (!CollectPrefixed(image, kMaxStrValue, "$Bad string image: [n|N|g|G] must be followed by ['|\"]$",
                           "$Bad national string image: Unterminated string image$", value, error, true))
        return VString();
      return VString(value.data(), static_cast<unsigned>(value.size()));
    case '\'':
    case '"': {
      // The text up to each delimiter goes in as one run, as far as the
      // value has room.
      const char delim = first;
      const char* text = image.text;
      const int n = image.length;
      auto append = [&value](const char* run, size_t count) {
        const size_t room = value.size() < kMaxStrValue ? kMaxStrValue - value.size() : 0;
        value.append(run, count < room ? count : room);
      };
      // For 'it''s' the first run is it, the doubled quote at 3 is added as two characters, and
      // the search resumes at 5 with s. The quote at 6 has no second one behind it, so the value
      // is it''s.
      for (int i = 1; i < n;) {
        const void* hit = std::memchr(text + i, delim, static_cast<size_t>(n - i));
        const int j = hit ? static_cast<int>(static_cast<const char*>(hit) - text) : n;
        append(text + i, static_cast<size_t>(j - i));
        if (j >= n) break;
        // A single delimiter ends the literal and whatever follows it is ignored. For a delimiter
        // in the last position CharAt gives 0, which differs from it.
        if (CharAt(image, j + 1) != delim) return VString(value.data(), static_cast<unsigned>(value.size()));
        // A doubled delimiter stays doubled in the value.
        append(text + j, 2);
        i = j + 2;
      }
      // Also reached when the image ends in a doubled delimiter, as 'a'' does: the pair counts as
      // text and nothing closes the literal.
      error = "$Bad string image: Unterminated string image$";
      return VString();
    }
    default: error = "$Bad string image: Bad string image format$"; return VString();
  }
}

// One character outside 32 to 126 turns the whole value into hexadecimal: A followed by a line
// feed gives X'410A'. An empty value gives ''.
VString QmkStrValueImage(const VString& value) {
  bool printable = true;
  for (int i = 0; i < value.length; i++) {
    unsigned char c = static_cast<unsigned char>(value.text[i]);
    if (c < 32 || c > 126) {
      printable = false;
      break;
    }
  }
  std::string image;
  if (printable) {
    image = "'";
    image.append(value.c_str(), value.length);
    image += '\'';
  } else {
    static const char kHex[] = "0123456789ABCDEF";
    image = "X'";
    for (int i = 0; i < value.length; i++) {
      // Unsigned, because a negative char would index outside kHex after the shift.
      unsigned char c = static_cast<unsigned char>(value.text[i]);
      image += kHex[c >> 4];
      image += kHex[c & 15];
    }
    image += '\'';
  }
  return VString(image.data(), static_cast<unsigned>(image.size()));
}

// Returns 0, or 33 with the reason in error. The value is written only on success, which SetImage
// relies on to keep the old one.
int QmkParseIntNumber(const VString& image, int64_t& value, VString& error) {
  uint64_t v = 0;
  if (CharAt(image, 0) == 'H') {
    char delim = CharAt(image, 1);
    int i = 2;
    // H'' skips the loop and gives 0. Otherwise digits must come in pairs: H'123' fails at the
    // closing quote, which stands where the second digit of a pair belongs.
    if (CharAt(image, i) != delim) {
      for (;;) {
        int high = HexDigit(CharAt(image, i));
        int low = high < 0 ? -1 : HexDigit(CharAt(image, i + 1));
        if (high < 0 || low < 0) {
          char bad = high < 0 ? CharAt(image, i) : CharAt(image, i + 1);
          error = VFormat("Bad character '%c' in hexadecimal number '%s'", bad, image.c_str());
          return 33;
        }
        // H'0100' gives 1, then 1 * 256 + 0 = 256. Unsigned arithmetic wraps when there are more
        // than 16 digits, keeping the last 16.
        v = v * 256 + static_cast<uint64_t>(high * 16 + low);
        i += 2;
        if (CharAt(image, i) == delim) break;
      }
    }
  } else {
    int i = 0;
    char sign = CharAt(image, 0);
    if (sign == '+' || sign == '-') i++;
    for (; i < image.length; i++) {
      char c = image.text[i];
      if (c < '0' || c > '9') {
        error = VFormat("Expecting integer number here, not '%s'", image.c_str());
        return 33;
      }
      v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    // Negating while unsigned lets the lowest value through: -9223372036854775808 has a magnitude
    // one above the largest int64_t.
    if (sign == '-') v = 0 - v;
  }
  value = static_cast<int64_t>(v);
  return 0;
}
