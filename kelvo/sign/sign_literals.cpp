// Sign literals: the hexadecimal literal of a value in the ICobol sign form,
// and a VALUE literal read as the digits of a signed item's PICTURE.
//
// Pure functions of their arguments: they read the literal node they are
// given and change no tree and no record.
#include "kelvo/sign/sign_literals.h"

#include <string>

// ---------------------------------------------------------------------------
// Hexadecimal literals of sign values

VString CreateSignedDigitsHexLiteral(bool negative, const std::string& digits, int signPosition, int length) {
  // The sign digit's byte for 0 .. 9: "{" and "A" .. "I" when the value is
  // positive or zero, "}" and "J" .. "R" when it is negative.
  static const char* const kPositive[10] = {"7B", "41", "42", "43", "44", "45", "46", "47", "48", "49"};
  static const char* const kNegative[10] = {"7D", "4A", "4B", "4C", "4D", "4E", "4F", "50", "51", "52"};
  if (digits.find_first_not_of('0') == std::string::npos) negative = false;
  const int signAt = signPosition == DX_SIGN_LEADING ? 1 : length;
  std::string hex(2 * static_cast<size_t>(length > 0 ? length : 0), '0');
  size_t next = digits.size();  // digits[next - 1] is the digit of byte i
  for (int i = length; i >= 1; i--) {
    const int digit = next > 0 ? digits[--next] - '0' : 0;
    char* pair = &hex[2 * static_cast<size_t>(i - 1)];
    if (i == signAt) {
      const char* byte = negative ? kNegative[digit] : kPositive[digit];
      pair[0] = byte[0];
      pair[1] = byte[1];
    } else {
      pair[0] = '3';
      pair[1] = static_cast<char>('0' + digit);
    }
  }
  return VFormat("X\"%s\"", hex.c_str());
}

VString CreateSignedNumberHexLiteral(int64_t value, int signPosition, int length) {
  const bool negative = value < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return CreateSignedDigitsHexLiteral(negative, std::to_string(magnitude), signPosition, length);
}

// ---------------------------------------------------------------------------
// Values scaled to the picture's digits

KelvoDigitScale KelvoPictureDigitScale(const VString& unrolledPicture) {
  std::string p;
  for (int i = 0; i < unrolledPicture.length; i++) {
    const char c = static_cast<char>(ToUpperChar(static_cast<unsigned char>(unrolledPicture.text[i])));
    if (c == '9' || c == 'P' || c == 'V') p += c;
  }
  // The assumed decimal point: at V, else before leading P positions (PP99),
  // else after the last position (99PP).
  size_t point = p.find('V');
  size_t rightFrom = point;
  if (point == std::string::npos) {
    point = !p.empty() && p[0] == 'P' ? 0 : p.size();
    rightFrom = point;
  } else {
    rightFrom = point + 1;
  }
  KelvoDigitScale scale;
  for (size_t i = 0; i < p.size(); i++) {
    if (p[i] == '9') scale.digits++;
    if (i >= rightFrom && (p[i] == '9' || p[i] == 'P')) scale.exponent++;
    if (i < point && p[i] == 'P') scale.exponent--;
  }
  return scale;
}

namespace {

// The sign and the digits before and after the decimal point (a point or a
// comma) of a decimal literal image, or of a floating-point one (1.5E+02,
// its point moved by the exponent); false for any other text.
bool ReadDecimalImage(const VString& image, bool* negative, std::string* whole, std::string* fraction) {
  const char* s = image.c_str();
  const char* end = s + image.length;
  *negative = false;
  if (s < end && (*s == '+' || *s == '-')) *negative = *s++ == '-';
  bool point = false;
  for (; s < end && *s != 'E' && *s != 'e'; s++) {
    if (*s >= '0' && *s <= '9')
      (point ? fraction : whole)->push_back(*s);
    else if ((*s == '.' || *s == ',') && !point)
      point = true;
    else
      return false;
  }
  if (whole->empty() && fraction->empty()) return false;
  if (s == end) return true;
  // The exponent: a sign and at most three digits.
  s++;
  const bool down = s < end && *s == '-';
  if (s < end && (*s == '+' || *s == '-')) s++;
  if (s == end || end - s > 3) return false;
  int exponent = 0;
  for (; s < end; s++) {
    if (*s < '0' || *s > '9') return false;
    exponent = exponent * 10 + (*s - '0');
  }
  std::string digits = *whole + *fraction;
  int at = static_cast<int>(whole->size()) + (down ? -exponent : exponent);  // digits before the point
  if (at < 0) {
    digits.insert(0, static_cast<size_t>(-at), '0');
    at = 0;
  }
  if (at > static_cast<int>(digits.size())) digits.append(static_cast<size_t>(at) - digits.size(), '0');
  *whole = digits.substr(0, static_cast<size_t>(at));
  *fraction = digits.substr(static_cast<size_t>(at));
  return true;
}

// The longest digit string an int64_t holds whatever its digits.
constexpr size_t kMaxValueDigits = 18;

}  // namespace

KelvoSignValueStatus KelvoStoredSignDigits(QmkExpr* literal, const KelvoDigitScale& scale, bool* negative,
                                           std::string* stored) {
  *negative = false;
  stored->clear();
  if (!literal) return kSignValueNotNumeric;
  std::string whole;
  std::string fraction;
  switch (literal->Oper()) {
    case FIG_ZERO:
      return kSignValueOk;
    case INT_NUM_CONST: {
      const int64_t v = literal->IntValue();
      *negative = v < 0;
      whole = std::to_string(*negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
      break;
    }
    case REAL_NUM_CONST:
      if (!ReadDecimalImage(literal->Image(), negative, &whole, &fraction)) return kSignValueNotNumeric;
      break;
    default:
      return kSignValueNotNumeric;
  }
  KelvoSignValueStatus status = kSignValueOk;
  std::string digits = whole + fraction;
  const int shift = scale.exponent - static_cast<int>(fraction.size());
  if (shift >= 0) {
    digits.append(static_cast<size_t>(shift), '0');
  } else {
    // Digits finer than the picture's last position are dropped.
    const size_t cut = static_cast<size_t>(-shift);
    if (digits.size() < cut) digits.insert(0, cut - digits.size(), '0');
    if (digits.find_first_not_of('0', digits.size() - cut) != std::string::npos) status = kSignValueDoesNotFit;
    digits.resize(digits.size() - cut);
  }
  const size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? std::string() : digits.substr(first);
  const size_t room = static_cast<size_t>(scale.digits > 0 ? scale.digits : 0);
  if (digits.size() > room) {
    status = kSignValueDoesNotFit;
    digits = digits.substr(digits.size() - room);
    const size_t nonzero = digits.find_first_not_of('0');
    digits = nonzero == std::string::npos ? std::string() : digits.substr(nonzero);
  }
  *stored = digits;
  return status;
}

KelvoSignValueStatus KelvoScaledSignValue(QmkExpr* literal, const KelvoDigitScale& scale, int64_t* digitsValue) {
  bool negative = false;
  std::string digits;
  const KelvoSignValueStatus status = KelvoStoredSignDigits(literal, scale, &negative, &digits);
  if (status != kSignValueOk) return status;
  if (digits.size() > kMaxValueDigits) return kSignValueDoesNotFit;
  const int64_t magnitude = digits.empty() ? 0 : std::stoll(digits);
  *digitsValue = negative ? -magnitude : magnitude;
  return kSignValueOk;
}
