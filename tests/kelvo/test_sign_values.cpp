// EBCDIC sign values: the hexadecimal literal of a value in the ICobol sign
// form (every sign digit of both signs, leading and trailing), values scaled
// to the picture's digits, and the conversion of level-88 values of a signed
// item run over small parsed programs.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/sign_values.h"
#include "tests/kelvo/support_fixture.h"

namespace {

struct EncoderCase {
  int64_t value;
  int sign;  // DX_SIGN_LEADING, DX_SIGN_TRAILING or 0
  int length;
  const char* literal;
};

const EncoderCase kEncoderCases[] = {
    // The sign digit alone, positive or zero and negative, 0 .. 9.
    {0, 0, 1, "X\"7B\""},   {1, 0, 1, "X\"41\""},   {2, 0, 1, "X\"42\""},   {3, 0, 1, "X\"43\""},
    {4, 0, 1, "X\"44\""},   {5, 0, 1, "X\"45\""},   {6, 0, 1, "X\"46\""},   {7, 0, 1, "X\"47\""},
    {8, 0, 1, "X\"48\""},   {9, 0, 1, "X\"49\""},   {-10, 0, 1, "X\"7D\""}, {-1, 0, 1, "X\"4A\""},
    {-2, 0, 1, "X\"4B\""},  {-3, 0, 1, "X\"4C\""},  {-4, 0, 1, "X\"4D\""},  {-5, 0, 1, "X\"4E\""},
    {-6, 0, 1, "X\"4F\""},  {-7, 0, 1, "X\"50\""},  {-8, 0, 1, "X\"51\""},  {-9, 0, 1, "X\"52\""},
    // Trailing (stated or not) and leading signs; leading zeros.
    {0, DX_SIGN_TRAILING, 3, "X\"30307B\""},
    {-5, 0, 3, "X\"30304E\""},
    {12, DX_SIGN_LEADING, 3, "X\"7B3132\""},
    {-120, DX_SIGN_LEADING, 3, "X\"4A3230\""},
    {-305, DX_SIGN_TRAILING, 5, "X\"303033304E\""},
    // Digits beyond the length are dropped.
    {1234, 0, 2, "X\"3344\""},
    // 64-bit values.
    {-123456789012345678, 0, 18, "X\"313233343536373839303132333435363751\""},
    {std::numeric_limits<int64_t>::min(), 0, 19, "X\"39323233333732303336383534373735383051\""},
};

TEST(SignLiterals, EveryDigitOfBothSignsAtEitherEnd) {
  for (const EncoderCase& c : kEncoderCases)
    EXPECT_EQ(Str(CreateSignedNumberHexLiteral(c.value, c.sign, c.length)), c.literal)
        << c.value << " sign " << c.sign << " length " << c.length;
}

TEST(SignLiterals, PictureDigitScale) {
  struct Case {
    const char* picture;
    int exponent;
    int digits;
  } cases[] = {
      {"S999", 0, 3},   {"s999v99", 2, 5}, {"S999PP", -2, 3}, {"SPP99", 4, 2},
      {"SVPP99", 4, 2}, {"S99PPV", -2, 2}, {"SV9", 1, 1},
  };
  for (const Case& c : cases) {
    const KelvoDigitScale scale = KelvoPictureDigitScale(c.picture);
    EXPECT_EQ(scale.exponent, c.exponent) << c.picture;
    EXPECT_EQ(scale.digits, c.digits) << c.picture;
  }
}

TEST(SignLiterals, ValuesScaledToThePicture) {
  struct Case {
    std::function<QmkExpr*()> literal;
    const char* picture;
    KelvoSignValueStatus status;
    int64_t value;
  } cases[] = {
      {[] { return new QmkIntNumConst(5); }, "S999V99", kSignValueOk, 500},
      {[] { return new QmkRealNumConst("1.5"); }, "S999V99", kSignValueOk, 150},
      {[] { return new QmkRealNumConst("-1.25"); }, "S999V99", kSignValueOk, -125},
      {[] { return new QmkRealNumConst("+.5"); }, "S9V9", kSignValueOk, 5},
      {[] { return new QmkRealNumConst("2,50"); }, "S9V9", kSignValueOk, 25},
      {[] { return new QmkIntNumConst(-12300); }, "S999PP", kSignValueOk, -123},
      {[] { return new QmkRealNumConst(".0012"); }, "SVPP99", kSignValueOk, 12},
      {[] { return new QmkExprOper(FIG_ZERO); }, "S999V99", kSignValueOk, 0},
      {[] { return new QmkIntNumConst(99999); }, "S999V99", kSignValueDoesNotFit, 0},
      {[] { return new QmkIntNumConst(1000); }, "S999", kSignValueDoesNotFit, 0},
      {[] { return new QmkRealNumConst("1.234"); }, "S999V99", kSignValueDoesNotFit, 0},
      {[] { return new QmkIntNumConst(12345); }, "S999PP", kSignValueDoesNotFit, 0},
      {[] { return new QmkStrConst("\"12\""); }, "S999", kSignValueNotNumeric, 0},
      {[] { return new QmkExprOper(FIG_SPACE); }, "S999", kSignValueNotNumeric, 0},
      {[] { return new QmkRealNumConst("1.5E+02"); }, "S999", kSignValueNotNumeric, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QmkExpr> literal(c.literal());
    int64_t value = 0;
    EXPECT_EQ(KelvoScaledSignValue(literal.get(), KelvoPictureDigitScale(c.picture), &value), c.status)
        << c.picture << " " << literal->Oper();
    if (c.status == kSignValueOk) {
      EXPECT_EQ(value, c.value) << c.picture;
    }
  }
}

// ---------------------------------------------------------------------------
// Level-88 values

class ConditionValues : public KelvoSupportTest {
public:
  // The text with each run of blanks and line ends made one blank.
  static std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
      const bool blank = c == ' ' || c == '\n';
      if (!blank) out += c;
      else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  // Converts a program whose WORKING-STORAGE holds the lines; the entries
  // printed (blanks squeezed), then the messages, each after " ! ".
  std::string Convert(std::initializer_list<const char*> entries) {
    Lines lines = Src({"IDENTIFICATION DIVISION.", "PROGRAM-ID. P.", "DATA DIVISION.", "WORKING-STORAGE SECTION."});
    for (const std::string& line : Src(entries)) lines.push_back(line);
    for (const std::string& line : Src({"PROCEDURE DIVISION.", "STOP RUN."})) lines.push_back(line);
    // Each program is a file of its own: what the conversion remembers of
    // the last one goes, as the driver has it go between files.
    QmkClearPerFileRecords();
    QmkExpr* tree = Parse(lines);
    KelvoEbcdicSignValues = 1;
    InsertEBCDICSignValuesConversionCode conversion;
    QmkTokenList messages;
    QmkCurrentMessages = &messages;
    EXPECT_EQ(conversion.ApplyAll(tree, 1, messages, nullptr), 0);
    KelvoEbcdicSignValues = 0;
    std::string text = Squeezed(Printed(KelvoWorkingStorageEntries(First("COBOL_PROGRAM"))));
    for (const QmkToken* m = messages.First(); m; m = QmkTokenList::Next(m)) text += std::string(" ! ") + m->text.c_str();
    QmkCurrentMessages = &messages_;
    return text;
  }
};

// The warning that leaves an item's sign values unconverted for a condition
// of more values than are written out.
std::string TooMany(const char* condition, const char* item) {
  return std::string(" ! Condition ") + condition + " has more than 20 values; the sign values of " + item +
         " are left unconverted";
}

TEST_F(ConditionValues, TwentyValuesAreWrittenOutTwentyOneAreNot) {
  EXPECT_EQ(Convert({"01 N PIC S99.", "    88 UPTO20 VALUE 1 THRU 20."}),
            "01 FSCX-N PIC X(2) VALUE ALL X\"00\". 88 UPTO20 VALUES X\"3041\" X\"3042\" X\"3043\" X\"3044\" "
            "X\"3045\" X\"3046\" X\"3047\" X\"3048\" X\"3049\" X\"317B\" X\"3141\" X\"3142\" X\"3143\" "
            "X\"3144\" X\"3145\" X\"3146\" X\"3147\" X\"3148\" X\"3149\" X\"327B\". "
            "01 N REDEFINES FSCX-N PIC S99.");
  // More than twenty: the item keeps the target's sign form, its storage
  // and every condition as written (a range of sign bytes would be no range
  // of values).
  EXPECT_EQ(Convert({"01 N PIC S99.", "    88 UPTO21 VALUE 1 THRU 21."}),
            "01 N PIC S99. 88 UPTO21 VALUE 1 THRU 21." + TooMany("UPTO21", "N"));
  EXPECT_EQ(Convert({"01 N PIC S99.", "    88 TWO-RANGES VALUE 1 THRU 10, 12 THRU 22."}),
            "01 N PIC S99. 88 TWO-RANGES VALUES 1 THRU 10 12 THRU 22." + TooMany("TWO-RANGES", "N"));
  // A range written high to low holds no value and takes none off the
  // others: 10 + 12 values are too many.
  EXPECT_EQ(Convert({"01 N PIC S99.", "    88 HIGH-LOW VALUE 1 THRU 10, 30 THRU 20, 11 THRU 22."}),
            "01 N PIC S99. 88 HIGH-LOW VALUES 1 THRU 10 30 THRU 20 11 THRU 22." + TooMany("HIGH-LOW", "N"));
  // The limit counts the values of the picture's last digit: 1 THRU 2 in
  // S9V9 are the eleven values 1.0, 1.1, ... 2.0, 0 THRU 2 twenty-one. One
  // condition of too many values leaves the other as written too.
  EXPECT_EQ(Convert({"01 N PIC S9V9.", "    88 SCALED VALUE 1 THRU 2."}),
            "01 FSCX-N PIC X(2) VALUE ALL X\"00\". 88 SCALED VALUES X\"317B\" X\"3141\" X\"3142\" X\"3143\" "
            "X\"3144\" X\"3145\" X\"3146\" X\"3147\" X\"3148\" X\"3149\" X\"327B\". "
            "01 N REDEFINES FSCX-N PIC S9V9.");
  EXPECT_EQ(Convert({"01 N PIC S9V9.", "    88 SCALED VALUE 1 THRU 2.", "    88 TOO-MANY VALUE 0 THRU 2."}),
            "01 N PIC S9V9. 88 SCALED VALUE 1 THRU 2. 88 TOO-MANY VALUE 0 THRU 2." + TooMany("TOO-MANY", "N"));
}

TEST_F(ConditionValues, ConditionsMoveInTheirOrder) {
  EXPECT_EQ(Convert({"01 N PIC S99 SIGN LEADING VALUE -1.", "    88 LOW VALUE -2 THRU -1, 0.", "    88 ONE VALUE 1.",
                     "    88 NONE VALUE ZERO."}),
            "01 FSCX-N PIC X(2) VALUE X\"7D31\". 88 LOW VALUES X\"7D32\" X\"7D31\" X\"7B30\". 88 ONE VALUE "
            "X\"7B31\". 88 NONE VALUE X\"7B30\". 01 N REDEFINES FSCX-N PIC S99 SIGN IS LEADING.");
  // A condition of too many values among them leaves them all, and the
  // item's VALUE, as written.
  EXPECT_EQ(Convert({"01 N PIC S99 SIGN LEADING VALUE -1.", "    88 LOW VALUE -2 THRU -1, 0.", "    88 ONE VALUE 1.",
                     "    88 MANY VALUE 1 THRU 30.", "    88 NONE VALUE ZERO."}),
            "01 N PIC S99 SIGN IS LEADING VALUE -1. 88 LOW VALUES -2 THRU -1 0. 88 ONE VALUE 1. 88 MANY VALUE 1 "
            "THRU 30. 88 NONE VALUE ZERO." +
                TooMany("MANY", "N"));
}

}  // namespace
