// COPY statements name the file that was read, quoted with its extension;
// -INC is printed as COPY; comments with indicators ANSI does not know become
// "*" comments; NOTE becomes CONTINUE.
#include <fstream>

#include "tests/normalize/normalize_support.h"

namespace {

class CopyComments : public NormalizeTest {
public:
  // The options that read copybooks from the scratch directory, where the
  // copybook custrec.cpy is, and write them to files of their own.
  std::vector<std::string> CopyOptions() {
    std::ofstream(scratch_.path / "custrec.cpy") << "       01 CR PIC X.\n";
    return {"-copylib-dir=" + scratch_.path.string(), "-gen-copy-dir=" + (scratch_.path / "out").string()};
  }
};

TEST_F(CopyComments, CopyNamesTheFileRead) {
  AddSuffixAndQuotesToCopy copy;
  ExpectDiff("COPY names", copy,
             Diff({
                 "IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "DATA DIVISION.",
                 "WORKING-STORAGE SECTION.",
                 "01 G1.",
                 "-    COPY CUSTREC.",
                 "+    COPY \"custrec.cpy\".",
                 "01 G2.",
                 "-    COPY 'custrec'.",
                 "+    COPY \"custrec.cpy\".",
                 // The same name in other letters is left alone.
                 "01 G3.",
                 "    COPY \"CUSTREC.CPY\".",
                 // With REPLACING only the name is printed anew.
                 "01 G4.",
                 "-    COPY CUSTREC REPLACING ==CR== BY ==CR4==.",
                 "+    COPY \"custrec.cpy\"",
                 "+                 REPLACING ==CR== BY ==CR4==.",
                 "PROCEDURE DIVISION.",
                 "    STOP RUN.",
             }),
             CopyOptions());
}

TEST_F(CopyComments, IncludeIsPrintedAsCopy) {
  IncludeToCopy include;
  ExpectDiff("-INC", include,
             Diff({
                 "IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "DATA DIVISION.",
                 "WORKING-STORAGE SECTION.",
                 "01 G1.",
                 "    COPY CUSTREC.",
                 "PROCEDURE DIVISION.",
                 "    STOP RUN.",
             }),
             CopyOptions());
  Lines lines = Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "DATA DIVISION.",
      "WORKING-STORAGE SECTION.",
      "01 G1.",
  });
  lines.push_back("-INC CUSTREC");
  const Lines tail = Src({"PROCEDURE DIVISION.", "    STOP RUN."});
  lines.insert(lines.end(), tail.begin(), tail.end());
  ProgramDiff inc{lines, lines};
  inc.after[5] = "       COPY CUSTREC.";
  ExpectDiff("-INC in column 1", include, inc, CopyOptions());
}

TEST_F(CopyComments, NonStandardCommentsBecomeStarComments) {
  NormalizeComments comments;
  // A comment in column 1, a directive and a listing word that the dialect
  // reads as comment lines, and standard comments.
  const Lines lines = {
      "       IDENTIFICATION DIVISION.",
      "* a comment in column 1",
      "       PROGRAM-ID. P1.",
      "      $SET NOTRUNC",
      "      * a standard comment",
      "       DATA DIVISION.",
      "       PROCEDURE DIVISION.",
      "           EJECT",
      "      / a page",
      "           STOP RUN.",
  };
  ProgramDiff d{lines, lines};
  d.after[1] = "      * a comment in column 1";
  d.after[3] = "      *SET NOTRUNC";
  d.after[7] = "      *    EJECT";
  ExpectDiff("comments", comments, d, {"-lang=mf"}, {}, true);
  EXPECT_EQ(QmkAppliedTransformations.count, 0);
}

TEST_F(CopyComments, NoteBecomesContinue) {
  NoteToComment note;
  const ProgramDiff program = Diff({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. P1.",
      "DATA DIVISION.",
      "PROCEDURE DIVISION.",
      "MAIN.",
      // Alone in its sentence: the sentence is printed anew. The text of
      // the note is a comment line in front of the statement.
      "-    NOTE THIS IS A NOTE.",
      "+    ",
      "+* NOTE THIS IS A NOTE",
      "+    CONTINUE.           ",
      "    STOP RUN.",
      "OTHER-PARA.",
      "-    MOVE 1 TO RETURN-CODE NOTE A SECOND NOTE.",
      "+    MOVE 1 TO RETURN-CODE ",
      "+* NOTE A SECOND NOTE",
      "+    CONTINUE                                .",
      "    STOP RUN.",
  });
  const std::vector<std::string> options = {"-gen-src", "-lang=osvs"};
  Parse(program.before, options);
  EXPECT_EQ(Apply(note, 1), 0);
  EXPECT_EQ(Matches(note), 2);
  EXPECT_EQ(PrintTree(), Join(program.after));
  // Find-only changes nothing: the print is that of the program as parsed
  // (which writes the text of a note as a comment line).
  Parse(program.before, options);
  const std::string unchanged = PrintTree();
  Parse(program.before, options);
  EXPECT_EQ(Apply(note, 0), 0);
  EXPECT_EQ(PrintTree(), unchanged);
  EXPECT_EQ(First("STMT_NOTE")->Oper(), STMT_NOTE);
}

}  // namespace
