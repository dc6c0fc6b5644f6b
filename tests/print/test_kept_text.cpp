// Text that the parse keeps without a node of its own, printed from the
// templates: the lines of an EXEC block of a subsystem that is not parsed and
// of an error node each on a line of its own, with their words and the blanks
// between them as read (a line further down at its column moved as far as
// the block's first word), in the order written; a CICS statement with
// refused options (an option its command does not take, one given twice),
// and one with a syntax error in it, with its words and lines as read; the
// refused clause of an entry that its template prints.
#include <gtest/gtest.h>

#include <string>

#include "qmk/print/printer.h"
#include "tests/parser/parsedump.h"

namespace {

const std::string kData = KELVO_ROUNDTRIP_DATA;

// The printed text from the PROCEDURE DIVISION header on.
std::string PrintedProcedureDivision(const std::string& file) {
  QmkParseRun run;
  std::string errors;
  EXPECT_EQ(run.SetOptions({"-line-format=fixed"}, &errors), 0) << errors;
  run.Parse(file.c_str(), true);
  if (!run.tree) return "(no tree)";
  QmkPrettyPrinter printer;
  QmkTokenList messages;
  VString out;
  EXPECT_EQ(printer.PrintToString(out, run.tree, &messages), 0);
  EXPECT_TRUE(messages.IsEmpty()) << file;
  const std::string text = out.c_str();
  const size_t at = text.find("       PROCEDURE DIVISION.\n");
  return at == std::string::npos ? text : text.substr(at);
}

struct KeptCase {
  const char* file;
  const char* procedureDivision;
};

const KeptCase kCases[] = {
    {"exec_other_subsystem.cbl",
     "       PROCEDURE DIVISION.\n"
     "       P1.\n"
     "           IF W-ROOT-KEY = SPACES\n"
     "             IF DB-PCB-INDEX = 1\n"
     "               EXEC DLI GU USING PCB(DB-PCB-INDEX) SEGMENT(ROOTSEG0)\n"
     "                    WHERE(ROOTKEY = W-ROOT-KEY)\n"
     "                    INTO(ROOT-SEGMENT-RECORD1)\n"
     "               END-EXEC\n"
     "             END-IF\n"
     "           END-IF.\n"
     "           DISPLAY \"A\"\n"
     "           EXEC DLI GN USING PCB(1)\n"
     "                SEGMENT (ROOT)\n"
     "           END-EXEC\n"
     "           EXEC DLI END-EXEC\n"
     "           EXEC DLI\n"
     "           END-EXEC\n"
     "           STOP RUN.\n"},
    {"messages/error_layout.cbl",
     "       PROCEDURE DIVISION.\n"
     "       P1.\n"
     "           IF WS-RESP = 0\n"
     "             IF WS-STATUS = 0\n"
     "               EXEC CICS INQUIRE PROGRAM(WS-PROGRAM-NAME)\n"
     "                    STATUS(WS-STATUS)\n"
     "                    NOHANDLE\n"
     "               END-EXEC\n"
     "             END-IF\n"
     "           END-IF.\n"
     "           EVALUATE FUNCTION ACOS(0)\n"
     "           WHEN 1.57076 THRU 1.57082\n"
     "           PERFORM P2\n"
     "           WHEN OTHER\n"
     "           PERFORM P3.\n"
     "       P2.\n"
     "           EXIT.\n"
     "       P3.\n"
     "           STOP RUN.\n"},
    {"messages/cics_refused.cbl",
     "       PROCEDURE DIVISION.\n"
     "       PARA-1.\n"
     "           EXEC CICS WRITEQ TS QUEUE('Q') FROM(A) INTO(B) END-EXEC.\n"
     "           EXEC CICS SEND TEXT FROM(A) INTO(B) END-EXEC.\n"
     "           EXEC CICS\n"
     "                RETURN TRANSID('T1')\n"
     "                       COMMAREA(A)\n"
     "                       TRANSID('T2')\n"
     "           END-EXEC.\n"
     "           IF WS-RESP NOT = 0\n"
     "             EXEC CICS SYNCPOINT ROLLBACK END-EXEC\n"
     "           END-IF\n"
     "           STOP RUN.\n"},
};

class KeptText : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptText, PrintedFromTheTemplatesAsWritten) {
  EXPECT_EQ(PrintedProcedureDivision(kData + "/" + GetParam().file), GetParam().procedureDivision);
}

INSTANTIATE_TEST_SUITE_P(Programs, KeptText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<KeptCase>& i) {
                           std::string name = i.param.file;
                           name = name.substr(name.rfind('/') + 1);
                           return name.substr(0, name.find('.'));
                         });

// The text of a program (in the scratch directory under name) printed from
// the templates.
std::string PrintedProgram(const std::string& name, const std::string& source) {
  QmkParseRun run;
  QmkExpr* tree = run.ParseIcobolSource(testing::TempDir() + "/" + name, source);
  if (!tree) return "(no tree)";
  QmkPrettyPrinter printer;
  QmkTokenList messages;
  VString out;
  EXPECT_EQ(printer.PrintToString(out, tree, &messages), 0);
  return out.c_str();
}

// A statement or an entry that holds refused text is printed with its words
// as read: the template would make clauses of words the parse did not read
// as clauses (VALUE YELLOW for FOREGROUND-COLOR YELLOW) and give a DISPLAY
// line of its own to each word behind the refused one.
TEST(RefusedConstructs, PrintedFromTheTemplatesWithTheirWordsAsRead) {
  // The constructs that hold refused text, as written.
  const std::string constant = "       01  CTE-01       CONSTANT AS 01.\n";
  const std::string screen =
      "           05 VALUE ALL \" \" PIC X(10) LINE 2 COL 1.\n"
      "           05 LINE 3 COL 1 PIC X(5) FROM W\n"
      "              FOREGROUND-COLOR YELLOW.\n";
  const std::string display = "           DISPLAY \"HELLO\" LINE 2 COL 26 WITH FOREGROUND-COLOR IS CYAN.\n";
  const std::string text = PrintedProgram("refused_entries.cbl",
                                          "       IDENTIFICATION DIVISION.\n"
                                          "       PROGRAM-ID. TREF.\n"
                                          "       DATA DIVISION.\n"
                                          "       WORKING-STORAGE SECTION.\n" +
                                              constant + "       01  W            PIC X(5).\n       SCREEN SECTION.\n"
                                              "       01  SCR.\n" + screen + "       PROCEDURE DIVISION.\n" +
                                              display + "           DISPLAY SCR.\n");
  EXPECT_EQ(text.substr(text.find(constant)), constant + "       01  W                              PIC X(5).\n"
                                                         "       SCREEN SECTION.\n"
                                                         "       01 SCR.\n" +
                                                  screen + "       PROCEDURE DIVISION.\n" + display +
                                                  "           DISPLAY SCR.\n");
}

// An entry that holds replaced text cannot be written as read: it is printed
// from its template, and the words of its refused clause stand behind the
// template's words where they were read.
TEST(RefusedConstructs, RefusedWordsOfAnEntryPrintedFromItsTemplateAreWritten) {
  const std::string text = PrintedProgram("refused_replaced.cbl",
                                          "       IDENTIFICATION DIVISION.\n"
                                          "       PROGRAM-ID. TREP.\n"
                                          "       DATA DIVISION.\n"
                                          "       WORKING-STORAGE SECTION.\n"
                                          "       REPLACE ==WLEN== BY ==5==.\n"
                                          "       01  W PIC X(WLEN) PIC X(3).\n"
                                          "       PROCEDURE DIVISION.\n"
                                          "           DISPLAY W.\n");
  EXPECT_NE(text.find("       01  W                              PIC X(5) PIC X(3).\n"), std::string::npos) << text;
}

}  // namespace
