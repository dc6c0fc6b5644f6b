// Sign literals: signed DISPLAY items keep the ICobol form of their sign
// digit in storage ("{", "A" .. "I" for +0 .. +9, "}", "J" .. "R" for
// -0 .. -9). Their VALUEs and level-88 values are written as hexadecimal
// literals of those bytes; these are the literal's encoder and the reading of
// a VALUE literal as the digits of a picture (kelvo/sign/sign_literals.cpp).
// The conversion that uses them is in the other files of kelvo/sign/.
#pragma once

#include <cstdint>
#include <string>

#include "qmk/expr.h"
#include "qmk/vstring.h"

// The literal X"..." holding the bytes of the value in an item of length
// digits (length at least 1): right-aligned with leading zeros, digits beyond
// the length dropped, the sign digit written in the sign form (zero counts as
// positive) at the leftmost byte for DX_SIGN_LEADING and at the rightmost one
// for any other sign position, the other digits as ASCII digits.
VString CreateSignedNumberHexLiteral(int64_t value, int signPosition, int length);
// The same literal for the value given by its decimal digits (the most
// significant first) and its sign.
VString CreateSignedDigitsHexLiteral(bool negative, const std::string& digits, int signPosition, int length);

// Where the digits of a numeric PICTURE stand: the value held by the digits
// is the item's value times 10 to the power exponent (2 for S9(3)V99, -2 for
// S9(3)PP, 4 for SVPP99); digits is the number of 9 positions.
struct KelvoDigitScale {
  int exponent = 0;
  int digits = 0;
};
// The scale of an expanded PICTURE string (repetitions unrolled).
KelvoDigitScale KelvoPictureDigitScale(const VString& unrolledPicture);

// What a VALUE literal gives for a signed item of that scale.
enum KelvoSignValueStatus {
  kSignValueOk = 0,       // *digitsValue holds the value of the digits
  kSignValueNotNumeric,   // not a numeric literal nor ZERO
  kSignValueDoesNotFit,   // more digits than the picture holds, or finer than its last digit
};
// An integer or decimal literal (a decimal comma is read like a point) or the
// figurative ZERO (0), scaled to the picture's last digit position: 5 for
// S9(3)V99 gives 500, 1.5 gives 150; 12300 for S9(3)PP gives 123.
KelvoSignValueStatus KelvoScaledSignValue(QmkExpr* literal, const KelvoDigitScale& scale, int64_t* digitsValue);
// The digits that such a literal stores in the item, as a MOVE stores them:
// scaled as above, without the digits finer than the picture's last one and
// the high-order ones beyond its digits (without leading zeros; empty for
// zero). kSignValueDoesNotFit tells that a digit other than zero was dropped;
// the digits and the sign are set then too.
KelvoSignValueStatus KelvoStoredSignDigits(QmkExpr* literal, const KelvoDigitScale& scale, bool* negative,
                                           std::string* digits);
