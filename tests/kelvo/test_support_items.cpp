// The converter's option values and the makers of the generated FSC-... items
// that stand for one item per program: their entries as printed, their place
// at the end of WORKING-STORAGE, the divisions made for them, the records per
// program and per file, the items found by name.
#include <functional>
#include <sstream>

#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_options.h"
#include "kelvo/kelvo_records.h"
#include "qmk/cmdline.h"
#include "qmk/process.h"
#include "qmk/symtab.h"
#include "tests/kelvo/support_fixture.h"

namespace {

std::vector<std::string> Entries(const VStringArray& a) {
  std::vector<std::string> texts;
  for (int i = 0; i < a.count; i++) texts.push_back(a.items[i].c_str());
  return texts;
}

TEST(KelvoOptions, StartValues) {
  EXPECT_EQ(Str(KelvoPrinterQueueName), "PRINTQUE-PRINTER-NAME");
  EXPECT_EQ(Str(KelvoNxXdSubstitute), "dat");
  EXPECT_EQ(KelvoNxXdWarning, 1);
  EXPECT_EQ(KelvoCallBeforeOpen, 0);
  EXPECT_EQ(KelvoPrintFileLengths.count, 0);
  EXPECT_EQ(KelvoPrintFileLengths.capacity, 64);
  EXPECT_EQ(KelvoCopybookDirs.count, 0);
  EXPECT_EQ(KelvoCopybookDirs.capacity, 0);
  EXPECT_EQ(Str(KelvoInputFileName), "");
  EXPECT_EQ(KelvoEbcdicSignValues, 0);
  EXPECT_EQ(KelvoNumSignTrailSep, 0);
}

TEST(KelvoOptions, ThePerFileUpdateReplacesTheFileValues) {
  VStringArray first(12);
  first.items[first.count++] = ".";
  first.items[first.count++] = "copy/a";
  first.items[first.count++] = "copy/b";
  KelvoSetPerFileValues("src/ONE.cbl", first, 1, 1);
  EXPECT_EQ(Entries(KelvoCopybookDirs), (std::vector<std::string>{".", "copy/a", "copy/b"}));
  EXPECT_EQ(KelvoCopybookDirs.capacity, 12);
  EXPECT_EQ(Str(KelvoInputFileName), "src/ONE.cbl");
  EXPECT_EQ(KelvoEbcdicSignValues, 1);
  EXPECT_EQ(KelvoNumSignTrailSep, 1);
  // The second file's values; nothing of the first remains, not even in the
  // entries behind the count.
  VStringArray second(3);
  second.items[second.count++] = "lib";
  KelvoSetPerFileValues("TWO.cbl", second, 0, 0);
  EXPECT_EQ(Entries(KelvoCopybookDirs), std::vector<std::string>{"lib"});
  EXPECT_EQ(KelvoCopybookDirs.capacity, 3);
  EXPECT_EQ(Str(KelvoCopybookDirs.items[1]), "");
  EXPECT_EQ(Str(KelvoInputFileName), "TWO.cbl");
  EXPECT_EQ(KelvoEbcdicSignValues, 0);
  EXPECT_EQ(KelvoNumSignTrailSep, 0);
  VStringArray none(0);
  KelvoSetPerFileValues("", none, 0, 0);
  EXPECT_EQ(KelvoCopybookDirs.count, 0);
  EXPECT_EQ(KelvoCopybookDirs.capacity, 0);
}

// The list option bound as the conversion block binds it: the elements, the
// count and the capacity (the end entry included).
TEST(KelvoOptions, PrintFileLengthsTakesAListOfTexts) {
  QmkFlagRegistry.Reset();
  const QmkCommandLineFlag table[] = {
      {'z', "print-file-lengths", nullptr, nullptr, KelvoPrintFileLengths.items, &KelvoPrintFileLengths.count,
       KelvoPrintFileLengths.capacity, "List of record-length variables"},
      {},
  };
  VString error;
  ASSERT_EQ(QmkAddCommandLineFlags(table, error, 7), 0);
  struct Case {
    std::string word;
    int rc;
    std::vector<std::string> entries;
  } cases[] = {
      {"-print-file-lengths=PRINTER-FILE,PR-LEN", 0, {"PRINTER-FILE", "PR-LEN"}},
      {"-print-file-lengths=X;Y,Z", 0, {"X", "Y", "Z"}},
  };
  for (const Case& c : cases) {
    VStringList files, errors;
    const char* words[] = {c.word.c_str()};
    EXPECT_EQ(QmkFlagRegistry.SetCLFlags(0, 1, words, files, errors), c.rc) << c.word;
    EXPECT_EQ(Entries(KelvoPrintFileLengths), c.entries);
    EXPECT_EQ(Str(KelvoPrintFileLengths.items[KelvoPrintFileLengths.count]), "");
  }
  // 63 pieces fit beside the end entry, 64 do not.
  std::string list = "-print-file-lengths=F0";
  for (int i = 1; i < 63; i++) list += ",F" + std::to_string(i);
  for (const std::string& word : {list, list + ",F63"}) {
    VStringList files, errors;
    const char* words[] = {word.c_str()};
    const int rc = QmkFlagRegistry.SetCLFlags(0, 1, words, files, errors);
    EXPECT_EQ(rc, word == list ? 0 : 21);
    if (rc == 0) {
      EXPECT_EQ(KelvoPrintFileLengths.count, 63);
    }
  }
  QmkFlagRegistry.Reset();
  KelvoPrintFileLengths.Reset(64);
}

const Lines kProgram = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. ITEMS.",
    "DATA DIVISION.",
    "WORKING-STORAGE SECTION.",
    "01 A PIC X(10).",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "    STOP RUN.",
});

class Items : public KelvoSupportTest {};

typedef QmkNamedObjDef* (*Maker)();

TEST_F(Items, EveryMakerAppendsItsEntryOnce) {
  Parse(kProgram);
  const struct Case {
    Maker maker;
    const char* text;
  } cases[] = {
      {GetFscReturnCode, "01  FSC-RETURN-CODE                PIC S9(4)   COMP-5.\n"},
      {GetFscExceptionStatus, "01  FSC-EXCEPTION-STATUS           PIC 9(3).\n"},
      {GetFscLocationLength, "01  FSC-LOCATION-LENGTH            PIC 9(9)    COMP-5.\n"},
      {GetFscStringLength, "01  FSC-STRING-LENGTH              PIC 9(9)    COMP-5.\n"},
      {GetFscUndefinedDataStub, "01  FSC-UNDEFINED-STUB             PIC X(9).\n"},
      {GetFscStatementType, "01  FSC-STATEMENT-TYPE             PIC 9(2)    COMP-5.\n"},
      {GetFscWdTopmostTitle, "01  FSC-WD-TITLE                   PIC X(100).\n"},
      {GetFscProgramString, "01  FSC-PROGRAM-STRING             PIC X(100)  VALUE SPACES.\n"},
      {GetFscPrintFileName, "01  FSC-PRINT-FILE-NAME            PIC X(64).\n"},
      {GetFscRecordBytes, "01  FSC-RECORD-BYTES               PIC 9(5)    COMP-5.\n"},
      {GetFscConsoleNumber, "01  FSC-CONSOLE-NUMBER             PIC 9(3).\n"},
      {GetFscNumberOfArguments, "01  FSC-NUMBER-OF-ARGUMENTS        PIC 9(4)    COMP-5.\n"},
      {GetFscLinkSize, "01  FSC-LINK-SIZE                  PIC 9(9)    COMP-5.\n"},
      {GetFscMemoryFlag, "01  FSC-MEMORY-FLAG                PIC 9(9)    COMP-5 VALUE 1.\n"},
      {GetFscMemoryPointer, "01  FSC-MEMORY-POINTER                         POINTER.\n"},
      {GetFscDummyArgument, "01  FSC-DUMMY-ARGUMENT             PIC X.\n"},
      {GetFscFileDetails, "01  FSC-FILE-DETAILS               PIC X(24).\n"},
      {GetFscOffset, "01  FSC-OFFSET                     PIC S9(4)   COMP-5.\n"},
      {GetFscItemLength, "01  FSC-ITEM-LENGTH                PIC S9(4)   COMP-5.\n"},
      {GetFscFileToDelete, "01  FSC-FILE-TO-DELETE             PIC X(100).\n"},
      {GetFscItemStore, "01  FSC-ITEM-STORE                 PIC X(100).\n"},
      {GetFscLine, "01  FSC-LINE                       PIC 9(3).\n"},
      {GetFscColumn, "01  FSC-COLUMN                     PIC 9(3).\n"},
      {GetFileRecoverySW, "01  FSC-FILE-RECOVERY-SW           PIC 9(01)   VALUE 0.\n"},
      {GetPrinterQueueName, "01  PRINTQUE-PRINTER-NAME          PIC X(64)   VALUE SPACES.\n"},
      {GetFscFindFileInfo,
       "01  FSC-FIND-FILES-INFO.\n"
       "           03  FSC-NUMBER-OF-PARAMETERS   PIC 99      COMP-5.\n"
       "           03  FSC-FF-PARAMETER1-LENGTH   PIC 9(4)    COMP-5.\n"
       "           03  FSC-FF-PARAMETER2-LENGTH   PIC 9(4)    COMP-5.\n"
       "           03  FSC-FF-PARAMETER3-LENGTH   PIC 9(4)    COMP-5.\n"},
  };
  QmkExpr* program = First("COBOL_PROGRAM");
  std::vector<std::string> names = {"A"};
  for (const Case& c : cases) {
    QmkNamedObjDef* def = c.maker();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(Entry(def), c.text);
    EXPECT_EQ(def->category, QMK_CAT_DATA_NAME);
    // A second request gives the same definition and adds nothing.
    EXPECT_EQ(c.maker(), def);
    names.push_back(def->Image().c_str());
    EXPECT_EQ(Storage(program), names);
  }
  // Only FSC-FILE-TO-DELETE has a length.
  EXPECT_EQ(GetDataItemLength(GetFscFileToDelete()), 100);
  EXPECT_EQ(GetDataItemLength(GetFscItemStore()), 0);
  // The getters of the parts of FSC-FIND-FILES-INFO.
  const std::pair<Maker, const char*> parts[] = {{GetFscNumberOfParameters, "FSC-NUMBER-OF-PARAMETERS"},
                                                 {GetFscFfParameter1Length, "FSC-FF-PARAMETER1-LENGTH"},
                                                 {GetFscFfParameter2Length, "FSC-FF-PARAMETER2-LENGTH"},
                                                 {GetFscFfParameter3Length, "FSC-FF-PARAMETER3-LENGTH"}};
  for (auto [getter, name] : parts) {
    EXPECT_EQ(Str(getter()->Image()), name);
    EXPECT_EQ(GetParentGroupItemDefForDef(getter()), GetFscFindFileInfo());
  }
  EXPECT_EQ(Storage(program), names);
}

TEST_F(Items, TheFirstGetterMakesTheWholeGroup) {
  Parse(kProgram);
  QmkNamedObjDef* second = GetFscFfParameter2Length();
  EXPECT_EQ(Str(second->Image()), "FSC-FF-PARAMETER2-LENGTH");
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")), (std::vector<std::string>{"A", "FSC-FIND-FILES-INFO"}));
}

TEST_F(Items, MnemonicNamesHaveNoEntry) {
  Parse(kProgram);
  QmkExpr* program = First("COBOL_PROGRAM");
  QmkNamedObjDef* number = GetFscArgumentNumber();
  QmkNamedObjDef* value = GetFscArgumentValue();
  EXPECT_EQ(GetFscArgumentNumber(), number);
  EXPECT_EQ(number->category, QMK_CAT_MNEMONIC_NAME);
  EXPECT_EQ(number->Parent(), nullptr);
  EXPECT_EQ(Str(value->Image()), "FSC-ARGUMENT-VALUE");
  EXPECT_EQ(QmkSymTabFind(QmkProgramSymTab(program), "FSC-ARGUMENT-NUMBER"), number->Link().node);
  EXPECT_EQ(Storage(program), std::vector<std::string>{"A"});
  // The caller puts them into a clause; here nothing holds them.
  delete number;
  delete value;
}

TEST_F(Items, TakenNamesAndItemsTheProgramDeclares) {
  Parse(Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. TAKEN.",
      "DATA DIVISION.",
      "WORKING-STORAGE SECTION.",
      "01 FSC-RETURN-CODE PIC 9.",
      "01 G.",
      "   05 FSC-FILE-RECOVERY-SW PIC X.",
      "   05 WS-QUEUE PIC X(30).",
      "LINKAGE SECTION.",
      "01 L-QUEUE PIC X(30).",
      "PROCEDURE DIVISION.",
      "MAIN.",
      "    STOP RUN.",
  }));
  QmkExpr* program = First("COBOL_PROGRAM");
  // A maker never takes the program's own item: its name gets a suffix, and
  // references made from the definition carry it.
  QmkNamedObjDef* rc = GetFscReturnCode();
  EXPECT_EQ(Str(rc->Image()), "FSC-RETURN-CODE-1");
  EXPECT_EQ(Text(CreateMoveIntStmt(0, rc)), "MOVE 0 TO FSC-RETURN-CODE-1\n");
  // Found by name in WORKING-STORAGE, below a group too, and left as it is.
  EXPECT_EQ(GetFileRecoverySW(), Def("FSC-FILE-RECOVERY-SW"));
  const VString saved = KelvoPrinterQueueName;
  KelvoPrinterQueueName = "WS-QUEUE";
  EXPECT_EQ(GetPrinterQueueName(), Def("WS-QUEUE"));
  EXPECT_EQ(Entry(GetPrinterQueueName()), "05  WS-QUEUE                       PIC X(30).\n");
  EXPECT_EQ(Storage(program), (std::vector<std::string>{"FSC-RETURN-CODE", "G", "FSC-RETURN-CODE-1"}));
  KelvoPrinterQueueName = saved;

  // A name declared only in LINKAGE: one new item, name-1, however often asked.
  Parse(Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. LINK.",
      "DATA DIVISION.",
      "LINKAGE SECTION.",
      "01 FSC-FILE-RECOVERY-SW PIC X.",
      "01 L-QUEUE PIC X(30).",
      "PROCEDURE DIVISION USING FSC-FILE-RECOVERY-SW L-QUEUE.",
      "MAIN.",
      "    STOP RUN.",
  }));
  program = First("COBOL_PROGRAM");
  KelvoPrinterQueueName = "L-QUEUE";
  QmkNamedObjDef* sw = GetFileRecoverySW();
  EXPECT_EQ(Str(sw->Image()), "FSC-FILE-RECOVERY-SW-1");
  EXPECT_EQ(GetFileRecoverySW(), sw);
  QmkNamedObjDef* queue = GetPrinterQueueName();
  EXPECT_EQ(Entry(queue), "01  L-QUEUE-1                      PIC X(64)   VALUE SPACES.\n");
  EXPECT_EQ(GetPrinterQueueName(), queue);
  // The option's value is read at a program's first request only.
  KelvoPrinterQueueName = saved;
  EXPECT_EQ(GetPrinterQueueName(), queue);
  EXPECT_EQ(Storage(program), (std::vector<std::string>{"FSC-FILE-RECOVERY-SW-1", "L-QUEUE-1"}));
}

// A program whose DATA DIVISION or WORKING-STORAGE SECTION is missing gets
// them, the division with its header.
TEST_F(Items, MissingDivisionAndSectionAreMade) {
  const Lines linkageOnly = Src({
      "IDENTIFICATION DIVISION.",
      "PROGRAM-ID. NODATA.",
      "DATA DIVISION.",
      "LINKAGE SECTION.",
      "01 L PIC X.",
      "PROCEDURE DIVISION USING L.",
      "MAIN.",
      "    STOP RUN.",
  });
  const std::string procedure =
      "       PROCEDURE DIVISION USING L.\n"
      "       MAIN.\n"
      "           STOP RUN.\n";
  // Printed from the templates; the case that keeps the source's DATA
  // DIVISION with "gen-src" (the source's lines stay as written).
  struct Case {
    const char* what;
    std::function<void(QmkExpr* program)> edit;
    const char* data;
    std::vector<std::string> options;
  } cases[] = {
      {"no DATA DIVISION",
       [](QmkExpr* program) { DelAndDestroy(program->Args(PROG_DATA_DIV)); },
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       01  FSC-OFFSET                     PIC S9(4)   COMP-5.\n",
       {}},
      {"a NULL_NODE for the DATA DIVISION",
       [](QmkExpr* program) { program->SetArg(PROG_DATA_DIV, new QmkNullExpr); },
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       01  FSC-OFFSET                     PIC S9(4)   COMP-5.\n",
       {}},
      {"no WORKING-STORAGE SECTION", [](QmkExpr*) {},
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       01  FSC-OFFSET                     PIC S9(4)   COMP-5.\n"
       "       LINKAGE SECTION.\n"
       "       01 L PIC X.\n",
       {"-gen-src"}},
  };
  for (const Case& c : cases) {
    Parse(linkageOnly, c.options);
    QmkExpr* program = First("COBOL_PROGRAM");
    c.edit(program);
    GetFscOffset();
    EXPECT_EQ(program->Args(PROG_DATA_DIV)->Args(DS_HEADER)->Oper(), DIVISION_DATA_HEADER) << c.what;
    EXPECT_EQ(PrintTree(), "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. NODATA.\n" + std::string(c.data) + procedure)
        << c.what;
  }
}

// One file of two programs; the first declares the item A.
const Lines kTwoPrograms = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. P1.",
    "DATA DIVISION.",
    "WORKING-STORAGE SECTION.",
    "01 A PIC X.",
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

TEST_F(Items, EachProgramOfAFileGetsItsOwnItems) {
  Parse(kTwoPrograms);
  QmkExpr* first = First("COBOL_PROGRAM");
  QmkExpr* second = NextSibling(first);
  ASSERT_NE(second, nullptr);
  QmkNamedObjDef* rc1 = GetFscReturnCode();
  QmkNamedObjDef* sw1 = GetFileRecoverySW();
  QmkCurrentExpr = First("STMT_STOP", second);
  QmkNamedObjDef* rc2 = GetFscReturnCode();
  QmkNamedObjDef* sw2 = GetFileRecoverySW();
  EXPECT_NE(rc2, rc1);
  EXPECT_NE(sw2, sw1);
  EXPECT_EQ(Storage(first), (std::vector<std::string>{"A", "FSC-RETURN-CODE", "FSC-FILE-RECOVERY-SW"}));
  EXPECT_EQ(Storage(second), (std::vector<std::string>{"FSC-RETURN-CODE", "FSC-FILE-RECOVERY-SW"}));
  // Back in the first program: its own items again.
  QmkCurrentExpr = First("STMT_STOP", first);
  EXPECT_EQ(GetFscReturnCode(), rc1);
  // A new input file: the records are empty, the new tree gets its own item.
  QmkClearPerFileRecords();
  Parse(kProgram);
  QmkNamedObjDef* fresh = GetFscReturnCode();
  EXPECT_EQ(Storage(First("COBOL_PROGRAM")), (std::vector<std::string>{"A", "FSC-RETURN-CODE"}));
  EXPECT_EQ(FindAncestor(fresh, QmkOperPred(COBOL_PROGRAM)), First("COBOL_PROGRAM"));
}

// A record keeps a map per program: the programs of a file do not share its
// room, each starts empty, and one program's keys are not another's. No
// program is bounded at 1000 keys.
TEST_F(Items, ARecordKeepsEachProgramApartAndGrows) {
  Parse(kTwoPrograms);
  QmkExpr* first = First("COBOL_PROGRAM");
  QmkExpr* second = NextSibling(first);
  ASSERT_NE(second, nullptr);
  static KelvoProgramRecord<int, int> record;
  constexpr int kKeys = 1100;
  for (int k = 0; k < kKeys; k++) record.Set(first, k, k + 1);
  EXPECT_FALSE(record.Has(second, 0));
  EXPECT_EQ(record.Get(second, 5), 0);
  for (int k = 0; k < kKeys; k++) record.Set(second, k, -k);
  bool apart = true;
  for (int k = 0; k < kKeys; k++)
    apart = apart && record.Get(first, k) == k + 1 && record.Get(second, k) == -k && record.Has(second, k);
  EXPECT_TRUE(apart);
  EXPECT_FALSE(record.Has(first, kKeys));
  // Setting a present key replaces its value in that program only.
  record.Set(second, 7, 70);
  EXPECT_EQ(record.Get(second, 7), 70);
  EXPECT_EQ(record.Get(first, 7), 8);
  // The next input file starts with no record at all.
  QmkClearPerFileRecords();
  EXPECT_FALSE(record.Has(first, 0));
  EXPECT_FALSE(record.Has(second, 0));
}

TEST_F(Items, TracesAndChecks) {
  Parse(kProgram);
  std::ostringstream trace;
  std::ostream* saved = QmkTraceStream;
  QmkTraceStream = &trace;
  QmkDebugLevel = 1;
  GetFscReturnCode();
  GetFscReturnCode();
  GetFscFfParameter1Length();
  delete GetFscArgumentNumber();
  QmkDebugLevel = 0;
  GetFscOffset();
  QmkTraceStream = saved;
  EXPECT_EQ(trace.str(), "GetFscReturnCode \nGetFscReturnCode \nGetFscFindFileInfo \n");
  // Outside any program.
  ExpectFatal(Fatal([] {
                QmkCurrentExpr = nullptr;
                GetFscReturnCode();
              }),
              "Error in: GetFscReturnCode");
  ExpectFatal(Fatal([] {
                QmkCurrentExpr = nullptr;
                GetFscArgumentValue();
              }),
              "Error in: GetFscArgumentValue");
}

}  // namespace
