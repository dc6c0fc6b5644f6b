// The items and statement-type codes of the run-time file-name mapping.
#include "kelvo/kelvo_file_mapping.h"
#include "kelvo/kelvo_items.h"
#include "tests/kelvo/support_fixture.h"

namespace {

class FileMapping : public KelvoSupportTest {};

// The first test reaches the second, third and fourth OPEN by stepping on from the first, so the
// four must stay adjacent and in this order. The second test compares the whole printed procedure,
// so a statement added here must be added there too.
const Lines kStatements = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. STMTS.",
    "ENVIRONMENT DIVISION.",
    "INPUT-OUTPUT SECTION.",
    "FILE-CONTROL.",
    "    SELECT F ASSIGN TO \"F\" ORGANIZATION RELATIVE.",
    "DATA DIVISION.",
    "FILE SECTION.",
    "FD F.",
    "01 F-REC PIC X(4).",
    "WORKING-STORAGE SECTION.",
    "01 F-NAME-LONGER-THAN-TWENTY PIC X(8).",
    "PROCEDURE DIVISION.",
    "MAIN-PARA.",
    "    OPEN INPUT F.",
    "    OPEN OUTPUT F.",
    "    OPEN I-O F.",
    "    OPEN EXTEND F.",
    "    CLOSE F.",
    "    READ F.",
    "    WRITE F-REC.",
    "    REWRITE F-REC.",
    "    DELETE FILE F.",
    "    DELETE F RECORD.",
    "    STOP RUN.",
});

TEST_F(FileMapping, StatementTypeCodes) {
  Parse(kStatements);
  const struct {
    const char* oper;
    // Counts steps from the first statement with this operator, whatever the operators in between:
    // {"STMT_OPEN", 2, 3} starts at OPEN INPUT, steps over OPEN OUTPUT and lands on OPEN I-O, code
    // 3.
    int nth;
    // DELETE FILE has code 9, while DELETE of a record and STOP RUN have none and give -1.
    int code;
  } cases[] = {{"STMT_OPEN", 0, 1},  {"STMT_OPEN", 1, 2},  {"STMT_OPEN", 2, 3},        {"STMT_OPEN", 3, 4},
               {"STMT_CLOSE", 0, 5}, {"STMT_READ", 0, 6},  {"STMT_WRITE", 0, 7},       {"STMT_REWRITE", 0, 8},
               {"STMT_DELETE_FILE", 0, 9}, {"STMT_DELETE", 0, -1}, {"STMT_STOP", 0, -1}};
  for (const auto& c : cases) {
    QmkExpr* stmt = First(c.oper);
    for (int i = 0; i < c.nth; i++) stmt = NextStatement(stmt);
    EXPECT_EQ(GetFscStatementTypeCode(stmt), c.code) << c.oper << " " << c.nth;
  }
  EXPECT_EQ(GetFscStatementTypeCode(nullptr), -1);
  // An OPEN without an open mode.
  QmkExpr* open = First("STMT_OPEN")->Clone();
  // The mode is removed from a clone, so the parsed tree keeps its OPEN INPUT intact.
  DelAndDestroy(First("IOCX_INPUT", open));
  EXPECT_EQ(GetFscStatementTypeCode(open), -1);
  // The clone was never put into the tree, so the test has to free it.
  delete open;
}

TEST_F(FileMapping, ItemsAndStartUpSection) {
  Parse(kStatements);
  QmkExpr* program = First("COBOL_PROGRAM");
  QmkExpr* exists = GetFscMappingExists();
  EXPECT_EQ(Str(exists->Image()), "FSC-MAPPING-EXISTS");
  EXPECT_EQ(GetFscMappingStatus(), GetFscMappingStatus());
  // Two requests for one item must give the same definition. The generated name keeps only the
  // first 20 characters of the item's name, so the 25-character name ends in THAN-T.
  EXPECT_EQ(GetFscZrpFileNameFor(Def("F-NAME-LONGER-THAN-TWENTY")),
            GetFscZrpFileNameFor(Def("F-NAME-LONGER-THAN-TWENTY")));
  QmkNamedObjDef* literal = GetFscFileNameLiteralSubstitute("\"A\"\"B\"");
  QmkNamedObjDef* second = GetFscFileNameLiteralSubstitute("\"C\"");
  // The length counts the characters between the outer quotes as written, the doubled quote as
  // two: A, two quotes and B make 4.
  EXPECT_EQ(GetDataItemLength(literal), 4);
  EXPECT_EQ(Str(second->Image()), "FSC-FILE-NAME-1");
  // New items follow the program's own in the order they were first requested, and the repeated
  // requests above add no entry. FSC-MAPPING-EXISTS is absent because it is a level 88 inside
  // FSC-MAPPING-STATUS.
  EXPECT_EQ(Storage(program),
            (std::vector<std::string>{"F-NAME-LONGER-THAN-TWENTY", "FSC-MAPPING-STATUS", "FSC-MAP-FUNCTION",
                                      "FSC-ZRP-F-NAME-LONGER-THAN-T", "FSC-FILE-NAME", "FSC-FILE-NAME-1"}));
  EXPECT_EQ(Entry(GetFscMappingStatus()),
            "01  FSC-MAPPING-STATUS             PIC 9.\n"
            "           88  FSC-MAPPING-EXISTS                     VALUE 1.\n");
  EXPECT_EQ(Entry(literal), "01  FSC-FILE-NAME                  PIC X(4)    VALUE \"A\"\"B\".\n");
  // The start-up section comes first; the paragraphs outside any section
  // are named FSC-MAIN-PROG.
  EXPECT_EQ(Printed(First("SECTION_PROC_LIST")),
            "FSC-MAP-INIT SECTION.\n"
            "       FSC-MAP-INIT-PARA-1.\n"
            "           MOVE 0 TO FSC-MAP-FUNCTION\n"
            "           CALL \"FSC-MAP-PATHNAME\" USING FSC-MAP-FUNCTION\n"
            "                                         FSC-MAPPING-STATUS.\n"
            "       FSC-MAIN-PROG SECTION.\n"
            "       MAIN-PARA.\n"
            "           OPEN INPUT F.\n"
            "           OPEN OUTPUT F.\n"
            "           OPEN I-O F.\n"
            "           OPEN EXTEND F.\n"
            "           CLOSE F.\n"
            "           READ F RECORD.\n"
            "           WRITE F-REC.\n"
            "           REWRITE F-REC.\n"
            "           DELETE FILE F.\n"
            "           DELETE F RECORD.\n"
            "           STOP RUN.\n");
}

}  // namespace
