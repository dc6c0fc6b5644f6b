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
