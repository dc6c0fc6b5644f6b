// Binary items become alphanumeric items of their byte length.
#include "tests/normalize/normalize_support.h"

namespace {

class Usage : public NormalizeTest {};

TEST_F(Usage, BinaryItemsBecomeDisplayXs) {
  UsageBinaryToDisplayXs usage;
  ExpectDiff("binary items", usage,
             Diff({
                 "IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "DATA DIVISION.",
                 "WORKING-STORAGE SECTION.",
                 "-01 A PIC 9(4) COMP.",
                 "+01 A PIC X(2) DISPLAY",
                 "+                  .",
                 "-01 B PIC S9(9) BINARY.",
                 "+01 B PIC X(4)  DISPLAY",
                 "+                     .",
                 // The group keeps its usage; its item gets a clause of its own.
                 "01 G USAGE COMP.",
                 "-   05 C PIC S9(9).",
                 "+   05 C PIC X(4)                               DISPLAY",
                 "+                 .",
                 "-01 E PIC 9(4) COMP-5.",
                 "+01 E PIC X(2) DISPLAY",
                 "+                    .",
                 // Not binary.
                 "01 D PIC 9(4).",
                 "01 F PIC 9(4) COMP-3.",
                 "PROCEDURE DIVISION.",
                 "    STOP RUN.",
             }));
}

}  // namespace

namespace {

class Pictures : public NormalizeTest {};

const std::vector<std::string> kMf = {"-lang=mf"};

TEST_F(Pictures, BinaryXPicturesBecomeNumeric) {
  BinaryPicXsToPic9s pictures;
  ExpectDiff("X pictures of binary items", pictures,
             Diff({
                 "IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "DATA DIVISION.",
                 "WORKING-STORAGE SECTION.",
                 "-01 A PIC X(4) COMP.",
                 "+01 A PIC 9(9) COMP.",
                 "-01 B PIC XX BINARY.",
                 // A longer picture pushes the next clause to a line of its own.
                 "+01 B PIC 9(4)",
                 "+            BINARY.",
                 "-01 C PIC X(3)X COMP-5.",
                 "+01 C PIC 9(9)  COMP-5.",
                 "-01 D PIC X(8) BINARY.",
                 "+01 D PIC 9(18)",
                 "+              BINARY.",
                 // Not binary, not all X, or beyond eight bytes.
                 "01 E PIC 9(4) COMP.",
                 "01 F PIC X(4).",
                 "01 G PIC X(9) COMP.",
                 "PROCEDURE DIVISION.",
                 "    STOP RUN.",
             }),
             kMf);
}

TEST_F(Pictures, APictureThatCannotBeUnrolledEndsTheWalk) {
  BinaryPicXsToPic9s pictures;
  Parse(Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "DATA DIVISION.",
      "WORKING-STORAGE SECTION.",
      "01 A PIC X(4) COMP.",
      "PROCEDURE DIVISION.",
      "    STOP RUN.",
  }),
        kMf);
  VString error;
  ASSERT_EQ(First("DX_PICTURE")->Args(0)->SetImage("X(4", error), 0);
  EXPECT_EQ(Apply(pictures, 1), 34);
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0].substr(0, 3), "E: ");
}

TEST_F(Pictures, VendorUsagesBecomeBinary) {
  const ProgramDiff program = Diff({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "DATA DIVISION.",
      "WORKING-STORAGE SECTION.",
      "01 H PIC X(2) COMP-X.",
      "01 I PIC 9(4) COMP-0.",
      "01 J PIC 9(4) COMP-4.",
      "01 K PIC 9(4) COMP-5.",
      "PROCEDURE DIVISION.",
      "    STOP RUN.",
  });
  struct Case {
    std::unique_ptr<QmkTransform> usage;
    int line;  // the line that changes
    const char* after;
  } cases[] = {
      {std::make_unique<UsageCompXtoBinary>(), 4, "       01 H PIC X(2) BINARY."},
      {std::make_unique<UsageComp0toBinary>(), 5, "       01 I PIC 9(4) BINARY."},
      {std::make_unique<UsageComp4toBinary>(), 6, "       01 J PIC 9(4) BINARY."},
  };
  for (Case& c : cases) {
    ProgramDiff d = program;
    d.after[c.line] = c.after;
    ExpectDiff(c.usage->GetName().c_str(), *c.usage, d, kMf);
  }
}

}  // namespace
