// Embedded SQL printed from the source ("gen-src"): the SQL fixture of the
// template round trip comes out as written, the EXEC blocks among the data
// entries too; the print parses again to the same tree.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/print/srcprint_run.h"

namespace {

const std::string kData = KELVO_ROUNDTRIP_DATA;

std::string Dump(const QmkExpr* tree) { return tree ? QmkDumpTree(tree, QmkDumpOptions()) : "(no tree)"; }

TEST(SqlSourcePrint, EveryBlockComesOutAsWritten) {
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
  // The blocks of the data division as well (one of them without a period).
  EXPECT_EQ(run.output, QmkReadWholeFile(input));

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
