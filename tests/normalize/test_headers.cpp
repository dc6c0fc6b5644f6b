// The compiler-settings line in front of the first program of a file: once,
// printed from its text with its first character in the indicator column. The
// comment lines in front of the program stay with the program's first header,
// so the settings line comes first.
#include "tests/normalize/normalize_support.h"

namespace {

class Headers : public NormalizeTest {};

const ProgramDiff kSettingsLine = Diff({
    "+@OPTIONS BINARY(BYTE)",
    "* leading comment",
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. P1.",
    "DATA DIVISION.",
    "PROCEDURE DIVISION.",
    "    STOP RUN.",
    "END PROGRAM P1.",
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. P2.",
    "DATA DIVISION.",
    "PROCEDURE DIVISION.",
    "    STOP RUN.",
    "END PROGRAM P2.",
});

TEST_F(Headers, TheSettingsLineGoesInFrontOfTheFirstProgram) {
  AddCompilerSettingsLineAtTheTop settings("AddFujitsuSettingsForICobol",
                                           "Add Fujitsu compiler settings for ICobol dialect converter",
                                           " @OPTIONS BINARY(BYTE)");
  ExpectDiff("gen-src", settings, kSettingsLine);
  EXPECT_EQ(Matches(settings), 1);
  // From the templates the line stands the same way.
  Parse(kSettingsLine.before);
  EXPECT_EQ(Apply(settings, 1), 0);
  const std::string text = PrintTree();
  EXPECT_EQ(text.substr(0, text.find("IDENTIFICATION")), "       @OPTIONS BINARY(BYTE)\n      * leading comment\n       ");
  // A second pass finds the line there and adds none.
  QmkAppliedTransformations.count = 0;
  EXPECT_EQ(Apply(settings, 1), 0);
  EXPECT_EQ(Matches(settings), 0);
  EXPECT_EQ(PrintTree(), text);
}

TEST_F(Headers, EmptySettingsStillMakeTheLine) {
  AddCompilerSettingsLineAtTheTop settings;
  Parse(kSettingsLine.before, {"-gen-src"});
  EXPECT_EQ(Apply(settings, 1), 0);
  QmkToken* last = Tree()->HeadTokens().LastToken();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->kind, CM_PERSISTENT);
  EXPECT_EQ(last->text, "");
  // It counts as the line: a pass with other settings adds nothing.
  AddCompilerSettingsLineAtTheTop other("Other", "Other", "X");
  EXPECT_EQ(Apply(other, 1), 0);
  EXPECT_EQ(Matches(other), 0);
}

}  // namespace
