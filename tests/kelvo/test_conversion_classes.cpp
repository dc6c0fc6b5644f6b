// The conversion's transformation classes: the catalogue of the 49 classes
// (created by name, exact names and descriptions, clones), the instances of
// the conversion tree that are no catalogue classes, the stub conversion that
// no option switches on, and the bounded containers the conversions keep.
#include <gtest/gtest.h>

#include <iostream>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_collections.h"
#include "tests/support/child.h"

namespace {

struct CatalogueRow {
  const char* name;
  const char* description;
};

// The catalogue as the converter's documentation gives it, typos included.
const CatalogueRow kCatalogue[] = {
      {"ZrpMoveIOStatementsToCopybooks",
       "Move IO statements to copybooks"},
      {"FcsIndicator0To1",
       "Set variable indicating that a program is running under FSC"},
      {"ProcessLinkageSectionItemsUsedAsParameters",
       "Add code necessary to emulate ICobol style of working with command-line parameters"},
      {"AlphabeticSwitchToNumericSwitch",
       "Convert alphabetic switches to numerc ones and issue relevant warning"},
      {"ZrpUncommentFSCSpecificCode",
       "Uncomment FSC specific code that may be specified by Zrp"},
      {"CommentOutAlternateKeyOccurs",
       "Comment out OCCURS clause when used in alternate key definition"},
      {"RemoveAlternateKeySuppress",
       "Remove SUPPRESS clause in alternate key definition"},
      {"ZrpDeleteNXXDToCall",
       "Zrp specific DELETE FILE statement conversion"},
      {"ChangeNamesOfRelativeAndIndexedFiles",
       "Insert before OPEN statements code adding \".dat\" suffixes to file names"},
      {"FurnishCallStatementsWithCodeUpdatingExceptionStatus",
       "Add MOVE statements emulating EXCEPTION STATUS register behavior in CALL... ON EXEPTION statement"},
      {"DeleteFileToCall",
       "Convert DELETE FILE statement to call to support routine"},
      {"FurnishIOStatementsWithCodeUpdatingExceptionStatus",
       "Add MOVE statements emulating EXCEPTION STATUS register behavior in <IO STMT>... ON EXEPTION... NOT ON EXCEPTION... statement"},
      {"WarnAboutAdvancingClauseUsedWithSequentialFile",
       "Issue a warning if ADVACING clause is used with seuential file for which it is not specified explicitly that it is a DISPLAY or PRINTER file"},
      {"RemoveAssignToDiskPath",
       "Remove obsolete DISK or PRINTER specifications used in connection with a standard OS device name"},
      {"RemoveAssignToDisplayOrPrinterOrKeyboard",
       "Convert DISPLAY/PRINTER/KEYBOARD files"},
      {"WarnOnAssignToPrinterLiteral",
       "Issue warning if ASSIRN TO PRINTER literal is used in a program"},
      {"CommentOutSortMergeDeclaratives",
       "Comment out declaratives entries for sort-merge files"},
      {"MakeLockModeAutomaticByDefault",
       "Add code into SELECT clause of sequential/line-sequential/relative/indexed files indicating that the files lock mode is AUTOMATIC"},
      {"MakeAllFilesOptionalByDefault",
       "Add code into SELECT clause of sequential/relative/indexed/report-writer files indicating that the files are OPTIONAL"},
      {"FurnishOpenStatementsWithErrorHandlingCode",
       "Add error handling code after OPEN INPUT statements"},
      {"ProcessCompressedScreenDescriptions",
       "Detect and decode and transfer to SCREEN SECTION those group items that were used in ICobol for storing sequences of display control codes"},
      {"RemoveDisplayWithNoAdvancingForCompressedScreenDescriptions",
       "Remove NO ADVANCING clause used in connection with \"compressed screen descriptions\""},
      {"IScreenAttributesToFscScreenAttributes",
       "Convert ICobol style screen attributes to FSC style ones"},
      {"AcceptFromIOFToCallOrMove",
       "Convert ACCEPT ident FROM iof to CALL or MOVE statement emulating particular function"},
      {"FurnishAcceptStatementsWithCodeUpdatingCrtStatus",
       "Insert code updating FSC-CRT-STATUS variable after ACCEPT stateent"},
      {"ProcessCallTopmost",
       "Perform set of conversions necessary to emulate CALL \"TOPMOST.EXE\" ICobol construct"},
      {"CallVBarToCall",
       "Remove \"|\" that is used to prefix names of called programs"},
      {"ConvertCallProgram_N_RenameFile",
       "Convert CALL PROGRAM N... to CALL \"FSC-RENAME-FILE\""},
      {"ConvertCallProgram_P_PrinterControl",
       "Convert CALL PROGRAM S... to CALL \"FSC-PRINT-MANAGER\""},
      {"ConvertCallProgram_S_StopRuntime",
       "Convert CALL PROGRAM S... to STOP RUN"},
      {"ConvertCallProgram_D_FreeDiskSpace",
       "Convert CALL PROGRAM D... to CALL \"FSC-DISK-SPACE\""},
      {"ConvertCallProgram_F_ResolveFileName",
       "Convert CALL PROGRAM F... to CALL \"FSC-FILE-EXIST\""},
      {"ConvertCallProgram_F_CountFiles",
       "Convert CALL PROGRAM F... to CALL \"FSC-FIND-FILES\""},
      {"ConvertCallProgram_G_SystemMessageLookup",
       "Convert CALL PROGRAM G... to CALL \"FSC-ERROR-MESSAGE\""},
      {"ConvertCallProgram_M_MoveFileData",
       "Convert CALL PROGRAM M... to CALL \"FSC-RETURN-CODE\""},
      {"ConvertCallProgramLiteralToCallProgramVar",
       "If program name is an unknown literal then move it to data item to allow the other transformation to handle this case"},
      {"WarnOnConvertCallProgram",
       "Issue warning if a CALL PROGRAM statement is found with unknown operation specification"},
      {"RenameParagraphsWithNonUniqueNames",
       "Rename paragraphs and sections if there are data items with the same names"},
      {"InsertEBCDICSignValuesConversionCode",
       "Insert EBCDIC sign values conversion code around the statements using signed display numeric items"},
      {"PasswordProgramNameToFpasswrdProgramName",
       "Change \"PASSWORD\" literal to \"FPASSWRD\" literal when it is supposed to be used as a call program name"},
      {"AcceptWSItemToAcceptSSItem",
       "Convert ACCEPT working-storage-item to ACCEPT screen-section-item"},
      {"ImproveThings",
       "Not specified"},
      {"ImproveThingsPass2",
       "Not specified"},
      {"ConvertAcceptsAndDisplaysWithCheck",
       "Convert ACCEPT and DISPLAY statements with range-checked indexes in the siblings of the shown screen item"},
      {"AddStubsToUndefinedNamedObjects",
       "Not specified"},
      {"InitializeTallyItem",
       "Move 0 to tally items before INSPECT statements"},
      {"SetInitialInAccordanceWithNotInitialFile",
       "Read file \"NotInitial.txt\" and specify that program is INITIAL if its name is not mentioned in this file."},
      {"InitialzeValuesInInitialPrograms",
       "Initialize all items in WORKING-STORAGE sections of INITIAL programs with X\"00\""},
      {"DeleteCancelStatementsForInitialPrograms",
       "Delete CANCEL statements for performance optimization reasons"},
};

std::unique_ptr<QmkTransform> ByName(const char* name) {
  QmkTransform* object = nullptr;
  VString error;
  EXPECT_EQ(QmkTransform::NewByName(name, object, error), 0) << name << ": " << error;
  return std::unique_ptr<QmkTransform>(object);
}

TEST(KelvoCatalogue, EveryClassIsCreatedByNameWithItsNameAndDescription) {
  ASSERT_EQ(std::size(kCatalogue), 49u);
  const int registered = QmkTransform::RegisteredCount();
  for (const CatalogueRow& row : kCatalogue) {
    std::unique_ptr<QmkTransform> t = ByName(row.name);
    ASSERT_NE(t, nullptr) << row.name;
    EXPECT_EQ(t->GetName(), row.name);
    EXPECT_EQ(t->instName, row.name);
    EXPECT_EQ(t->GetDescription(), row.description) << row.name;
    EXPECT_EQ(t->description, row.description) << row.name;
    EXPECT_EQ(t->Kind(), 0) << row.name;
    EXPECT_EQ(t->ChangesTree(), 1) << row.name;
    EXPECT_EQ(t->refCount, 0) << row.name;
    t->DefineOptions();
    EXPECT_EQ(t->OwnOptions().count, 0) << row.name;
    std::unique_ptr<QmkTransform> clone(t->Clone());
    ASSERT_NE(clone, nullptr) << row.name;
    EXPECT_EQ(clone->GetName(), row.name);
    EXPECT_EQ(clone->instName, t->instName);
    EXPECT_EQ(clone->description, t->description);
    EXPECT_EQ(clone->GetDescription(), t->GetDescription());
  }
  // Running the registration again registers nothing.
  KelvoRegisterConversionClasses();
  EXPECT_EQ(QmkTransform::RegisteredCount(), registered);
  // Names are exact.
  QmkTransform* object = nullptr;
  VString error;
  EXPECT_EQ(QmkTransform::NewByName("fcsindicator0to1", object, error), 60);
  EXPECT_EQ(object, nullptr);
}

// ---------------------------------------------------------------------------
// The bounded containers

using Triple = KelvoTriple<QmkExpr*, int, int>;
QmkExpr* const kA = reinterpret_cast<QmkExpr*>(0x10);
QmkExpr* const kB = reinterpret_cast<QmkExpr*>(0x20);

// What a case leaves: a text that the case writes, compared whole.
struct CollectionCase {
  const char* name;
  std::string (*body)();
  std::string expected;  // the text, or for a fatal case what the run prints
  bool fatal = false;
};

template <class T>
std::unique_ptr<Bag<T>> FullBag(T (*element)(int)) {
  auto bag = std::make_unique<Bag<T>>();
  for (int i = 0; i < 1000; i++) bag->Register(element(i));
  return bag;
}

const CollectionCase kCollectionCases[] = {
    {"string registered twice is kept once",
     [] {
       Bag<VString> bag;
       const int first = bag.Register("ABC");
       const int again = bag.Register("ABC");
       return std::to_string(first) + " " + std::to_string(again) + " count " + std::to_string(bag.count) +
              " find " + std::to_string(bag.Find("ABC"));
     },
     "0 0 count 1 find 0"},
    {"string keys differ in case",
     [] {
       BagMap<VString, QmkExpr*> map;
       map.Set("ABC", kA);
       map.Set("abc", kB);
       return std::to_string(map.keys.count) + (map.Get("ABC") == kA ? " A" : " ?") +
              (map.Get("abc") == kB ? " B" : " ?") + (map.Has("ABCD") ? " ABCD" : "");
     },
     "2 A B"},
    {"setting a present key replaces its value",
     [] {
       BagMap<VString, KelvoPair<QmkExpr*, int>> map;
       map.Set("X", {kA, 1});
       map.Set("Y", {kB, 2});
       map.Set("X", {kB, 3});
       const KelvoPair<QmkExpr*, int> x = map.Get("X");
       return std::to_string(map.keys.count) + " " + (x.first == kB ? "B" : "?") + std::to_string(x.second);
     },
     "2 B3"},
    {"removing the first of three triples moves the last into its place",
     [] {
       Bag<Triple> bag;
       bag.Register({kA, 1, 1});
       bag.Register({kA, 2, 2});
       bag.Register({kB, 3, 3});
       bag.Remove({kA, 1, 1});
       bag.Remove({kA, 9, 9});  // absent: nothing happens
       std::string out = std::to_string(bag.count);
       for (int i = 0; i < bag.count; i++) out += " " + std::to_string(bag[i].second);
       return out + (TriplesEqual(bag[0], Triple{kB, 3, 3}) ? " equal" : " differ") +
              (TriplesEqual(bag[1], Triple{kA, 2, 3}) ? " equal" : " differ");
     },
     "2 3 2 equal differ"},
    {"pairs compare component-wise",
     [] {
       Bag<KelvoPair<QmkExpr*, QmkExpr*>> bag;
       bag.Register({kA, kB});
       bag.Register({kB, kA});
       Bag<KelvoPair<QmkExpr*, QmkExpr*>> copy = bag;
       return std::to_string(copy.count) + " " + std::to_string(copy.Find({kB, kA})) + " " +
              std::to_string(copy.Find({kB, kB}));
     },
     "2 1 -1"},
    {"a full bag refuses even a present element",
     [] {
       auto bag = FullBag<int>([](int i) { return i; });
       bag->Register(5);
       return std::string("registered");
     },
     "ERROR: Error in: Bag::Register\n", true},
    {"a full map refuses a new key",
     [] {
       auto map = std::make_unique<BagMap<VString, int>>();
       for (int i = 0; i < 1000; i++) map->Set(VFormat("K%d", i), i);
       map->Set("K1000", 0);
       return std::string("set");
     },
     "ERROR: Error in: Bag::Register\n", true},
    {"index -1",
     [] {
       Bag<VString> bag;
       bag.Register("A");
       return std::string(bag[-1].c_str());
     },
     "ERROR: Error in: Bag::operator[]\n", true},
    {"index count",
     [] {
       Bag<Triple> bag;
       bag.Register({kA, 1, 1});
       return std::to_string(bag[1].second);
     },
     "ERROR: Error in: Bag::operator[]\n", true},
};

TEST(KelvoCollections, EdgeCases) {
  for (const CollectionCase& c : kCollectionCases) {
    if (!c.fatal) {
      EXPECT_EQ(c.body(), c.expected) << c.name;
      continue;
    }
    ChildResult r = RunInChild([&] {
      QmkErrorHook = QmkDefaultErrorHook;
      std::cout << c.body() << std::endl;
    });
    EXPECT_TRUE(r.exited) << c.name;
    EXPECT_EQ(r.exitCode, 3) << c.name;
    EXPECT_EQ(r.out, c.expected) << c.name;
    EXPECT_NE(r.err.find(": QmkCheck: Assertion `0' failed."), std::string::npos) << c.name << ": " << r.err;
  }
}

}  // namespace
