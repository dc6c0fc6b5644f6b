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

namespace {

class Frame : public NormalizeTest {};

const std::vector<std::string> kMf = {"-lang=mf"};

TEST_F(Frame, MissingHeadersArePutBack) {
  AddStdDivisionSectionHeaders headers;
  ExpectDiff("division, section and paragraph headers", headers,
             Diff({
                 "+IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "ENVIRONMENT DIVISION.",
                 // The blanks in front of the next line from the source stand
                 // on a line of their own in front of a new header.
                 "+    ",
                 "+INPUT-OUTPUT SECTION.",
                 "+FILE-CONTROL.",
                 "    SELECT F1 ASSIGN TO \"F1.DAT\".",
                 "DATA DIVISION.",
                 "+",
                 "+FILE SECTION.",
                 "FD F1.",
                 "01 R1 PIC X(80).",
                 "WORKING-STORAGE SECTION.",
                 "01 A PIC 9.",
                 "PROCEDURE DIVISION.",
                 "    STOP RUN.",
             }),
             kMf);
  EXPECT_EQ(Matches(headers), 4);
}

TEST_F(Frame, AProgramWithoutNameIsNamed) {
  // The headers first, then the name of the new PROGRAM-ID paragraph.
  QmkvBlock frame("Frame", "Frame");
  frame.AddSubTransform(new AddStdDivisionSectionHeaders, 1);
  frame.AddSubTransform(new AddProgramName, 1);
  ExpectDiff("headers, then the name", frame,
             Diff({
                 "+IDENTIFICATION DIVISION.",
                 "+PROGRAM-ID. NO-NAME.",
                 "+DATA DIVISION.",
                 "WORKING-STORAGE SECTION.",
                 "01 A PIC 9.",
                 "PROCEDURE DIVISION.",
                 "    STOP RUN.",
             }),
             kMf, {}, true);
  // The name is a program-name definition.
  Parse(Diff({"WORKING-STORAGE SECTION.", "PROCEDURE DIVISION.", "    STOP RUN."}).before, kMf);
  EXPECT_EQ(Apply(frame, 1), 0);
  QmkExpr* name = First("PARA_PROGRAM_ID")->Args(PPID_NAME);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Oper(), NAMED_OBJ_DEF);
  EXPECT_EQ(name->Image(), "NO-NAME");
  EXPECT_EQ(static_cast<QmkNamedObjDef*>(name)->category, QMK_CAT_PROGRAM_NAME);
  // A program with its name is left alone; so is one named otherwise.
  AddProgramName named("AddProgramName", "", "MAINPROG");
  EXPECT_EQ(Apply(named, 1), 0);
  EXPECT_EQ(First("PARA_PROGRAM_ID")->Args(PPID_NAME)->Image(), "NO-NAME");
}

}  // namespace
