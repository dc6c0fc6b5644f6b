// Embedded SQL printed from the source ("gen-src"): the SQL fixture of the
// template round trip comes out as written, but for the EXEC blocks among
// the data entries, which the parser marks to be printed from their
// templates; the print parses again to the same tree and keeps every
// comment.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/print/srcprint_run.h"

namespace {

const std::string kData = KELVO_ROUNDTRIP_DATA;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream is(text);
  for (std::string line; std::getline(is, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

bool Has(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

// The lines of the data division outside its EXEC blocks (an INCLUDE is a
// COPY statement, no block), and the lines from PROCEDURE DIVISION on.
struct Parts {
  std::vector<std::string> data;
  std::vector<std::string> procedure;
};
Parts Split(const std::string& text) {
  Parts parts;
  bool procedure = false;
  bool inBlock = false;
  for (const std::string& line : Lines(text)) {
    procedure = procedure || Has(line, "PROCEDURE DIVISION.");
    if (procedure) {
      parts.procedure.push_back(line);
      continue;
    }
    if (!inBlock && Has(line, "EXEC SQL") && !Has(line, "INCLUDE")) inBlock = true;
    if (!inBlock) parts.data.push_back(line);
    if (inBlock && Has(line, "END-EXEC")) inBlock = false;
  }
  return parts;
}

std::string Dump(const QmkExpr* tree) { return tree ? QmkDumpTree(tree, QmkDumpOptions()) : "(no tree)"; }

TEST(SqlSourcePrint, DataDivisionBlocksFromTheirTemplatesTheRestAsWritten) {
  QmkScratchDir scratch;
  ASSERT_FALSE(scratch.path.empty());
  const std::string input = kData + "/sql_forms.cbl";
  const std::string copyDir = (scratch.path / "copy").string();
  QmkSrcPrintRun run;
  std::string errors;
  ASSERT_EQ(
      run.SetOptions({"-line-format=fixed", "-copylib-dir=" + kData + "/copy", "-gen-src", "-gen-copy-dir=" + copyDir},
                     &errors),
      0)
      << errors;
  ASSERT_EQ(run.Run(input.c_str()), 0);
  EXPECT_EQ(run.printResult, 0);
  EXPECT_EQ(run.printMessages, std::vector<std::string>{});
  EXPECT_EQ(QmkReadWholeFile(copyDir + "/RTSQLCA.cpy"), QmkReadWholeFile(kData + "/copy/RTSQLCA.cpy"));

  const std::string source = QmkReadWholeFile(input);
  const Parts want = Split(source);
  const Parts got = Split(run.output);
  EXPECT_EQ(got.procedure, want.procedure);
  EXPECT_EQ(got.data, want.data);
  // The data division's blocks were printed from their templates (the
  // source writes this one without its period).
  EXPECT_NE(run.output.find("EXEC SQL END DECLARE SECTION END-EXEC."), std::string::npos);
  for (const std::string& line : Lines(source))
    if (line.size() > 6 && line[6] == '*') {
      EXPECT_NE(run.output.find(line), std::string::npos) << "lost comment: " << line;
    }

  // The print parses again to the same tree.
  const std::string printed = (scratch.path / "sql_forms.cbl").string();
  std::ofstream(printed, std::ios::binary) << run.output;
  QmkParseRun again;
  ASSERT_EQ(again.SetOptions({"-line-format=fixed", "-copylib-dir=" + kData + "/copy"}, &errors), 0) << errors;
  EXPECT_EQ(again.Parse(printed.c_str(), true), 0);
  EXPECT_EQ(again.printed, std::vector<std::string>{});
  EXPECT_EQ(Dump(again.tree), Dump(run.parse.tree));
}

}  // namespace
