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
#include "kelvo/sign/sign_literals.h"
#include "qmk/expr_util.h"
#include "qmk/oper_catalogue.h"
#include "qmk/picture.h"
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
      // A floating-point literal, its point moved by the exponent.
      {[] { return new QmkRealNumConst("1.5E+02"); }, "S999", kSignValueOk, 150},
      {[] { return new QmkRealNumConst("-125E-2"); }, "S9V99", kSignValueOk, -125},
      {[] { return new QmkRealNumConst("1.25E-1"); }, "S9V99", kSignValueDoesNotFit, 0},
      {[] { return new QmkRealNumConst("1.5E+1234"); }, "S999", kSignValueNotNumeric, 0},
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

// A VALUE stores the digits that fit, as a MOVE stores them: the high-order
// ones beyond the picture and those finer than its last digit dropped; the
// digits of more than an int64_t holds come out whole.
TEST(SignLiterals, StoredDigitsDropWhatDoesNotFit) {
  struct Case {
    std::function<QmkExpr*()> literal;
    const char* picture;
    KelvoSignValueStatus status;
    bool negative;
    const char* digits;
    const char* hex;  // the literal of the bytes, trailing sign, 5 bytes
  } cases[] = {
      {[] { return new QmkIntNumConst(1234); }, "S999V99", kSignValueDoesNotFit, false, "23400", "X\"323334307B\""},
      {[] { return new QmkRealNumConst("-1.234"); }, "S999V99", kSignValueDoesNotFit, true, "123", "X\"303031324C\""},
      {[] { return new QmkIntNumConst(12345); }, "S999PP", kSignValueDoesNotFit, false, "123", "X\"3030313243\""},
      // Nothing left but zeros: zero, which is positive.
      {[] { return new QmkIntNumConst(-1000); }, "S999", kSignValueDoesNotFit, true, "", "X\"303030307B\""},
      {[] { return new QmkExprOper(FIG_ZERO); }, "S999", kSignValueOk, false, "", "X\"303030307B\""},
      {[] { return new QmkRealNumConst("-12345678901234567890"); }, "S9(20)", kSignValueOk, true,
       "12345678901234567890", "X\"363738397D\""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QmkExpr> literal(c.literal());
    bool negative = false;
    std::string digits;
    VString unrolled;
    VString error;
    QmkUnrollPicStr(c.picture, &unrolled, nullptr, &error);
    EXPECT_EQ(KelvoStoredSignDigits(literal.get(), KelvoPictureDigitScale(unrolled), &negative, &digits), c.status)
        << c.picture;
    EXPECT_EQ(negative, c.negative) << c.picture;
    EXPECT_EQ(digits, c.digits) << c.picture;
    EXPECT_EQ(Str(CreateSignedDigitsHexLiteral(negative, digits, 0, 5)), c.hex) << c.picture;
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

TEST_F(ConditionValues, TwentyValuesAreWrittenOutMoreAreTestedOnTheWorkItem) {
  EXPECT_EQ(Convert({"01 N PIC S99.", "    88 UPTO20 VALUE 1 THRU 20."}),
            "01 FSCX-N PIC X(2) VALUE ALL X\"00\". 88 UPTO20 VALUES X\"3041\" X\"3042\" X\"3043\" X\"3044\" "
            "X\"3045\" X\"3046\" X\"3047\" X\"3048\" X\"3049\" X\"317B\" X\"3141\" X\"3142\" X\"3143\" "
            "X\"3144\" X\"3145\" X\"3146\" X\"3147\" X\"3148\" X\"3149\" X\"327B\". "
            "01 N REDEFINES FSCX-N PIC S99.");
  // More than twenty: the condition stays under the item as written, and
  // the statements test its copy under the work item (a range of sign bytes
  // would be no range of values); nothing else needs a redefinition.
  EXPECT_EQ(Convert({"01 N PIC S99.", "    88 UPTO21 VALUE 1 THRU 21."}), "01 N PIC S99. 88 UPTO21 VALUE 1 THRU 21.");
  EXPECT_EQ(Convert({"01 N PIC S99.", "    88 TWO-RANGES VALUE 1 THRU 10, 12 THRU 22."}),
            "01 N PIC S99. 88 TWO-RANGES VALUES 1 THRU 10 12 THRU 22.");
  // A range written high to low holds no value and takes none off the
  // others: 10 + 12 values are too many.
  EXPECT_EQ(Convert({"01 N PIC S99.", "    88 HIGH-LOW VALUE 1 THRU 10, 30 THRU 20, 11 THRU 22."}),
            "01 N PIC S99. 88 HIGH-LOW VALUES 1 THRU 10 30 THRU 20 11 THRU 22.");
  // The limit counts the values of the picture's last digit: 1 THRU 2 in
  // S9V9 are the eleven values 1.0, 1.1, ... 2.0, 0 THRU 2 twenty-one. One
  // condition of too many values leaves the other written out.
  EXPECT_EQ(Convert({"01 N PIC S9V9.", "    88 SCALED VALUE 1 THRU 2."}),
            "01 FSCX-N PIC X(2) VALUE ALL X\"00\". 88 SCALED VALUES X\"317B\" X\"3141\" X\"3142\" X\"3143\" "
            "X\"3144\" X\"3145\" X\"3146\" X\"3147\" X\"3148\" X\"3149\" X\"327B\". "
            "01 N REDEFINES FSCX-N PIC S9V9.");
  EXPECT_EQ(Convert({"01 N PIC S9V9.", "    88 SCALED VALUE 1 THRU 2.", "    88 TOO-MANY VALUE 0 THRU 2."}),
            "01 FSCX-N PIC X(2) VALUE ALL X\"00\". 88 SCALED VALUES X\"317B\" X\"3141\" X\"3142\" X\"3143\" "
            "X\"3144\" X\"3145\" X\"3146\" X\"3147\" X\"3148\" X\"3149\" X\"327B\". "
            "01 N REDEFINES FSCX-N PIC S9V9. 88 TOO-MANY VALUE 0 THRU 2.");
}

TEST_F(ConditionValues, ConditionsMoveInTheirOrder) {
  EXPECT_EQ(Convert({"01 N PIC S99 SIGN LEADING VALUE -1.", "    88 LOW VALUE -2 THRU -1, 0.", "    88 ONE VALUE 1.",
                     "    88 NONE VALUE ZERO."}),
            "01 FSCX-N PIC X(2) VALUE X\"7D31\". 88 LOW VALUES X\"7D32\" X\"7D31\" X\"7B30\". 88 ONE VALUE "
            "X\"7B31\". 88 NONE VALUE X\"7B30\". 01 N REDEFINES FSCX-N PIC S99 SIGN IS LEADING.");
  // A condition of too many values among them stays under the item; the
  // others and the item's VALUE move in their order.
  EXPECT_EQ(Convert({"01 N PIC S99 SIGN LEADING VALUE -1.", "    88 LOW VALUE -2 THRU -1, 0.", "    88 ONE VALUE 1.",
                     "    88 MANY VALUE 1 THRU 30.", "    88 NONE VALUE ZERO."}),
            "01 FSCX-N PIC X(2) VALUE X\"7D31\". 88 LOW VALUES X\"7D32\" X\"7D31\" X\"7B30\". 88 ONE VALUE "
            "X\"7B31\". 88 NONE VALUE X\"7B30\". 01 N REDEFINES FSCX-N PIC S99 SIGN IS LEADING. 88 MANY VALUE 1 "
            "THRU 30.");
}

// Where the item keeps its place, its redefinition follows it: an item
// with a REDEFINES clause of its own, redefined by FSCX- with it, and a
// table, whose redefinition holds the value of every element (ALL) and
// whose conditions the work items test.
TEST_F(ConditionValues, RedefinitionsOfItemsThatRedefineAndOfTables) {
  EXPECT_EQ(Convert({"01 BASE PIC X(3).", "01 R REDEFINES BASE PIC S9(3) VALUE -2.", "    88 R-ONE VALUE 1."}),
            "01 BASE PIC X(3). 01 R REDEFINES BASE PIC S9(3). 01 FSCX-R REDEFINES BASE PIC X(3) VALUE X\"30304B\". "
            "88 R-ONE VALUE X\"303041\".");
  EXPECT_EQ(Convert({"01 T.", "    05 E PIC S9(2) OCCURS 4 VALUE -3.", "        88 E-ONE VALUE 1."}),
            "01 T. 05 FSCX-E PIC X(8) VALUE ALL X\"304C\". 05 E REDEFINES FSCX-E PIC S9(2) OCCURS 4 TIMES. 88 E-ONE "
            "VALUE 1.");
  // Characters give their bytes in either sign form; a table of a variable
  // number of elements cannot redefine its values.
  EXPECT_EQ(Convert({"01 C PIC S9(3) VALUE \"12J\"."}), "01 FSCX-C PIC X(3) VALUE \"12J\". 01 C REDEFINES FSCX-C PIC S9(3).");
  EXPECT_EQ(Convert({"01 N PIC 9.", "01 V.", "    05 E PIC S9(2) OCCURS 1 TO 4 DEPENDING ON N VALUE -3."}),
            "01 N PIC 9. 01 V. 05 E PIC S9(2) OCCURS 1 TO 4 TIMES DEPENDING ON N VALUE -3. ! E has an OCCURS "
            "DEPENDING ON clause and a VALUE; its sign values are left unconverted");
}

// ---------------------------------------------------------------------------
// Conversions around statements

// A program with files of each kind and the signed item AMT, whose
// procedure holds the statement, converted.
class SignStatements : public KelvoSupportTest {
public:
  void Convert(const char* statement) {
    Lines lines = Src({"IDENTIFICATION DIVISION.", "PROGRAM-ID. P.", "ENVIRONMENT DIVISION.",
                       "INPUT-OUTPUT SECTION.", "FILE-CONTROL.", "    SELECT SEQ-FILE ASSIGN TO \"S.TXT\".",
                       "    SELECT KEY-FILE ASSIGN TO \"K.DAT\" ORGANIZATION INDEXED",
                       "        ACCESS DYNAMIC RECORD KEY K-REC.", "    SELECT PRT-FILE ASSIGN TO \"P.TXT\".",
                       "    SELECT SORT-FILE ASSIGN TO \"W.TMP\".", "    SELECT GRP-FILE ASSIGN TO \"G.TXT\".",
                       "    SELECT GRP-SORT ASSIGN TO \"S.TMP\".", "DATA DIVISION.", "FILE SECTION.",
                       "FD  SEQ-FILE.", "01  S-REC PIC X(3).", "FD  KEY-FILE.", "01  K-REC PIC X(3).", "FD  GRP-FILE.", "01  G-REC.", "    05  G-KEY PIC X(3).",
                       "FD  PRT-FILE LINAGE 10.", "01  P-REC PIC X(3).", "SD  SORT-FILE.", "01  W-REC PIC X(3).",
                       "SD  GRP-SORT.", "01  GS-REC.", "    05  GS-KEY PIC X(3).", "WORKING-STORAGE SECTION.",
                       "01  AMT PIC S9(3).", "01  X PIC X(9).", "01  T.", "    05  TX PIC X OCCURS 9.", "01  NT.",
                       "    05  NX PIC 9 OCCURS 9.", "01  GT.", "    05  GX OCCURS 3.", "        10  GXA PIC X(3).",
                       "PROCEDURE DIVISION.", "MAIN-PARA."});
    // A "|" starts a new line.
    std::string text = statement;
    for (size_t from = 0, bar = 0; from <= text.size(); from = bar + 1) {
      bar = text.find('|', from);
      if (bar == std::string::npos) bar = text.size();
      lines.push_back(std::string("           ") + text.substr(from, bar - from));
    }
    for (const std::string& line : Src({"    STOP RUN.", "P-END."})) lines.push_back(line);
    QmkClearPerFileRecords();
    QmkExpr* tree = Parse(lines);
    KelvoEbcdicSignValues = 1;
    InsertEBCDICSignValuesConversionCode conversion;
    EXPECT_EQ(conversion.ApplyAll(tree, 1, messages_, nullptr), 0);
    KelvoEbcdicSignValues = 0;
  }
  // The statements of the procedure's first paragraph, one a line.
  std::string Procedure() {
    QmkExpr* list = First("STMT_LIST", First("PARA_PROC"));
    std::string text;
    for (int i = 0; i < list->ArgCount(); i++) text += Line(list->Args(i)) + "\n";
    return text;
  }
  // The statement printed on one line (blanks squeezed).
  static std::string Line(QmkExpr* stmt) { return stmt ? ConditionValues::Squeezed(Printed(stmt)) : "(none)"; }
  // The conditional phrases of the statement, in slot order.
  static std::vector<QmkExpr*> Phrases(QmkExpr* stmt) {
    std::vector<QmkExpr*> phrases;
    for (int i = 0; i < stmt->ArgCount(); i++)
      if (IsOnExceptionPhrase(QmkSlot(stmt, i))) phrases.push_back(stmt->Args(i));
    return phrases;
  }
  static QmkExpr* StatementsOf(QmkExpr* phrase) { return FindDescendant(phrase, QmkOperPred(STMT_LIST)); }
  // The statement of the operation that the source wrote: the first that
  // does not call a sign-byte routine.
  QmkExpr* Written(const char* oper) {
    struct Pred : QmkExprPred {
      explicit Pred(const char* o) : oper(o) {}
      int operator()(QmkExpr* node) const override {
        QmkExpr* program = node && node->Oper() == STMT_CALL ? QmkSlot(node, CALL_PROGRAM) : nullptr;
        return node && std::string(QmkOperName(node->Oper())) == oper &&
               !(program && Str(program->Image()).find("FSC-SIGN-BYTE-") != std::string::npos);
      }
      const char* oper;
    };
    QmkExpr* stmt = FindDescendant(First("PARA_PROC"), Pred(oper));
    EXPECT_NE(stmt, nullptr) << oper;
    return stmt;
  }
};

// A statement that writes the item and has a conditional phrase: the item
// holds the statement's result before any statement of a phrase runs, so
// both phrases (the missing one made) start with the conversion back and
// nothing follows the statement; the conversion before it loads the item
// that the statement may leave as it was.
TEST_F(SignStatements, EachPhraseStartsWithTheConversionBack) {
  struct Case {
    const char* statement;
    const char* oper;
    const char* phrases;  // the operations of both phrases afterwards
  } cases[] = {
      {"ADD 1 TO AMT| ON SIZE ERROR DISPLAY \"E\".", "STMT_ADD", "EX_ON_SIZE_ERROR EX_NOT_ON_SIZE_ERROR"},
      {"ADD 1 TO AMT| ON SIZE ERROR DISPLAY \"E\"| NOT ON SIZE ERROR GO TO P-END.", "STMT_ADD",
       "EX_ON_SIZE_ERROR EX_NOT_ON_SIZE_ERROR"},
      {"SUBTRACT 1 FROM AMT| NOT ON SIZE ERROR GO TO P-END.", "STMT_SUBTRACT", "EX_ON_SIZE_ERROR EX_NOT_ON_SIZE_ERROR"},
      {"MULTIPLY 2 BY AMT| ON SIZE ERROR GO TO P-END.", "STMT_MULTIPLY", "EX_ON_SIZE_ERROR EX_NOT_ON_SIZE_ERROR"},
      {"DIVIDE 2 INTO AMT| NOT ON SIZE ERROR GO TO P-END.", "STMT_DIVIDE", "EX_ON_SIZE_ERROR EX_NOT_ON_SIZE_ERROR"},
      {"COMPUTE AMT = 5| ON SIZE ERROR GO TO P-END.", "STMT_COMPUTE", "EX_ON_SIZE_ERROR EX_NOT_ON_SIZE_ERROR"},
      {"STRING \"A\" DELIMITED BY SIZE INTO X| WITH POINTER AMT| ON OVERFLOW GO TO P-END.", "STMT_STRING",
       "EX_ON_STRING_OVERFLOW EX_NOT_ON_STRING_OVERFLOW"},
      {"UNSTRING X INTO S-REC| WITH POINTER AMT| NOT ON OVERFLOW GO TO P-END.", "STMT_UNSTRING",
       "EX_ON_STRING_OVERFLOW EX_NOT_ON_STRING_OVERFLOW"},
      {"CALL \"SUB\" USING X GIVING AMT| ON EXCEPTION GO TO P-END.", "STMT_CALL",
       "EX_ON_CALL_EXCEPTION EX_NOT_ON_CALL_EXCEPTION"},
      {"CALL \"SUB\" USING X GIVING AMT| ON OVERFLOW GO TO P-END.", "STMT_CALL",
       "EX_ON_CALL_EXCEPTION EX_NOT_ON_CALL_EXCEPTION"},
      {"READ SEQ-FILE INTO AMT| AT END GO TO P-END.", "STMT_READ", "EX_ON_AT_END EX_NOT_ON_AT_END"},
      {"READ KEY-FILE INTO AMT| INVALID KEY GO TO P-END.", "STMT_READ", "EX_ON_INVALID_KEY EX_NOT_ON_INVALID_KEY"},
      {"RETURN SORT-FILE INTO AMT| AT END GO TO P-END.", "STMT_RETURN", "EX_ON_AT_END EX_NOT_ON_AT_END"},
      {"WRITE K-REC FROM AMT| INVALID KEY GO TO P-END.", "STMT_WRITE", "EX_ON_INVALID_KEY EX_NOT_ON_INVALID_KEY"},
      {"WRITE P-REC FROM AMT| AT END-OF-PAGE GO TO P-END.", "STMT_WRITE", "EX_ON_AT_EOP EX_NOT_ON_AT_EOP"},
      {"REWRITE K-REC FROM AMT| NOT INVALID KEY GO TO P-END.", "STMT_REWRITE",
       "EX_ON_INVALID_KEY EX_NOT_ON_INVALID_KEY"},
      {"ACCEPT AMT| ON EXCEPTION GO TO P-END.", "STMT_ACCEPT", "ON_ACCEPT_EXCEPTION NOT_ON_ACCEPT_EXCEPTION"},
  };
  for (const Case& c : cases) {
    Convert(c.statement);
    QmkExpr* stmt = Written(c.oper);
    ASSERT_NE(stmt, nullptr);
    const std::vector<QmkExpr*> phrases = Phrases(stmt);
    ASSERT_EQ(phrases.size(), 2u) << c.statement << "\n" << Line(stmt);
    EXPECT_EQ(std::string(QmkOperName(phrases[0]->Oper())) + " " + QmkOperName(phrases[1]->Oper()), c.phrases)
        << c.statement;
    for (QmkExpr* phrase : phrases) {
      QmkExpr* stmts = StatementsOf(phrase);
      ASSERT_NE(stmts, nullptr) << c.statement;
      EXPECT_EQ(Line(QmkSlot(stmts, 0)), "CALL \"FSC-SIGN-BYTE-FUJITSU-TO-ICOB\" USING FSC-SIGN-BYTE") << c.statement;
      EXPECT_EQ(Line(QmkSlot(stmts, 1)), "MOVE FSC-AMT TO AMT") << c.statement;
    }
    EXPECT_EQ(Line(PrevSibling(stmt)), "CALL \"FSC-SIGN-BYTE-ICOB-TO-FUJITSU\" USING FSC-SIGN-BYTE") << c.statement;
    EXPECT_EQ(Line(NextStatement(stmt)), "STOP RUN") << c.statement;
  }
}

// A statement that only reads the item converts it before, and its phrases
// are left as they are.
TEST_F(SignStatements, AStatementThatOnlyReadsGetsNoConversionBack) {
  const char* cases[] = {
      "DISPLAY AMT| ON EXCEPTION GO TO P-END.",
      "IF AMT > 0| MOVE SPACES TO X END-IF.",
      "EVALUATE AMT WHEN 1| MOVE SPACES TO X| WHEN OTHER CONTINUE END-EVALUATE.",
      "PERFORM P-END UNTIL AMT > 0.",
      "PERFORM P-END AMT TIMES.",
      "PERFORM UNTIL AMT > 0| MOVE SPACES TO X END-PERFORM.",
  };
  for (const char* statement : cases) {
    Convert(statement);
    const std::string text = Procedure();
    QmkExpr* list = First("STMT_LIST", First("PARA_PROC"));
    EXPECT_EQ(text.find("FUJITSU-TO-ICOB"), std::string::npos) << statement << "\n" << text;
    EXPECT_EQ(text.rfind("MOVE AMT TO FSC-AMT\nCALL \"FSC-SIGN-BYTE-ICOB-TO-FUJITSU\" USING FSC-SIGN-BYTE\n", 0), 0u)
        << statement << "\n" << text;
    for (QmkExpr* phrase : Phrases(list->Args(2))) EXPECT_EQ(Line(phrase), "ON EXCEPTION GO TO P-END") << statement;
  }
}

// In the receiving side of a MOVE or COMPUTE the item is written only where
// it is the whole receiving item: in a subscript of a receiving item (also
// with + and -) or in a reference-modification position it is only read,
// and a receiving item that is reference-modified names the item itself,
// as a sending one does, and so does an operand that a CALL passes to a
// called program. The sending operands of the arithmetic statements and an
// operand passed BY VALUE, or BY CONTENT to an FSC- routine, are only read.
TEST_F(SignStatements, AReceivingItemIsWrittenOnlyWhereItIsWhole) {
  struct Case {
    const char* statement;
    bool before;
    bool after;
  } cases[] = {
      {"MOVE 5 TO AMT.", false, true},
      {"COMPUTE AMT = 5.", false, true},
      {"MOVE \"A\" TO TX (AMT).", true, false},
      {"MOVE \"A\" TO TX (AMT + 1).", true, false},
      {"MOVE \"A\" TO X TX (AMT - 1).", true, false},
      {"COMPUTE NX (AMT + 1) = 5.", true, false},
      {"MOVE \"A\" TO X (AMT : 1).", true, false},
      {"MOVE \"A\" TO X (2 : AMT).", true, false},
      {"MOVE \"1\" TO AMT (1 : 1).", false, false},
      {"MOVE AMT TO AMT (2 : 1).", true, false},
      {"MOVE AMT (3 : 1) TO X.", false, false},
      {"ADD AMT TO NX (1).", true, false},
      {"ADD AMT TO AMT.", true, true},
      {"ADD 1 TO AMT GIVING NX (1).", true, false},
      {"SUBTRACT NX (AMT) FROM NX (1).", true, false},
      {"DIVIDE AMT INTO NX (1) GIVING NX (2) REMAINDER AMT.", true, true},
      {"CALL \"FSC-X\" USING BY CONTENT AMT.", true, false},
      {"CALL \"SUB\" USING BY VALUE AMT.", true, false},
      {"CALL \"SUB\" USING AMT BY CONTENT AMT.", false, false},
  };
  for (const Case& c : cases) {
    Convert(c.statement);
    const std::string text = Procedure();
    EXPECT_EQ(text.find("MOVE AMT TO FSC-AMT\n") != std::string::npos, c.before) << c.statement << "\n" << text;
    EXPECT_EQ(text.find("MOVE FSC-AMT TO AMT\n") != std::string::npos, c.after) << c.statement << "\n" << text;
  }
}

// A use that moves the item's bytes as characters, by the MOVE rules or the
// statement's own, names the item itself, whose bytes are those of the
// ICobol program: a MOVE to or from a group (an element of a table of
// groups too), an operand of STRING, the FROM operand of a record that is a
// group and the INTO operand of a file whose record is one. A MOVE to or
// from an elementary item (a reference-modified group is one), the POINTER
// of STRING, UNSTRING ... INTO and INSPECT take or give its value, through
// the work item.
TEST_F(SignStatements, AUseThatMovesItsBytesNamesTheItemItself) {
  struct Case {
    const char* statement;
    bool itself;
  } cases[] = {
      {"MOVE AMT TO T.", true},
      {"MOVE AMT TO GX (2).", true},
      {"MOVE T TO AMT.", true},
      {"MOVE GX (1) TO AMT.", true},
      {"STRING AMT DELIMITED BY SIZE INTO X.", true},
      {"STRING \"A\" DELIMITED BY AMT INTO X.", true},
      {"WRITE G-REC FROM AMT.", true},
      {"RELEASE GS-REC FROM AMT.", true},
      {"READ GRP-FILE INTO AMT.", true},
      {"RETURN GRP-SORT INTO AMT AT END CONTINUE.", true},
      {"MOVE AMT TO X.", false},
      {"MOVE AMT TO T (1 : 3).", false},
      {"MOVE X TO AMT.", false},
      {"STRING \"A\" DELIMITED BY SIZE INTO X WITH POINTER AMT.", false},
      {"UNSTRING X INTO AMT.", false},
      {"INSPECT AMT TALLYING NX (1) FOR ALL \"1\".", false},
      {"WRITE S-REC FROM AMT.", false},
      {"READ SEQ-FILE INTO AMT.", false},
      {"RELEASE W-REC FROM AMT.", false},
  };
  for (const Case& c : cases) {
    Convert(c.statement);
    const std::string text = Procedure();
    EXPECT_EQ(text.find("FSC-AMT") == std::string::npos, c.itself) << c.statement << "\n" << text;
  }
}

// The value a MOVE writes stays in the work item for the next statement only
// where that statement runs straight on: a statement with phrases, or one
// that performs a procedure, gets the item converted back first.
TEST_F(SignStatements, AWriteIsConvertedBackBeforeAStatementThatMayNotRunStraightOn) {
  struct Case {
    const char* next;
    bool straightOn;
  } cases[] = {
      {"DISPLAY AMT.", true},
      {"COMPUTE X = AMT + 1 ON SIZE ERROR GO TO P-END.", false},
      {"PERFORM P-END UNTIL TX(AMT) = SPACE.", false},
  };
  for (const Case& c : cases) {
    Convert((std::string("MOVE 5 TO AMT ") + c.next).c_str());
    QmkExpr* move = First("STMT_MOVE");
    EXPECT_EQ(Line(move), "MOVE 5 TO FSC-AMT") << c.next;
    EXPECT_EQ(Line(NextSibling(move)) == "CALL \"FSC-SIGN-BYTE-FUJITSU-TO-ICOB\" USING FSC-SIGN-BYTE", !c.straightOn)
        << c.next << "\n" << Line(NextSibling(move));
  }
}

}  // namespace
