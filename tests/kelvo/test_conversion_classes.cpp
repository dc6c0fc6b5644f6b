// The conversion's transformation classes: the catalogue of the classes
// (created by name, exact names and descriptions, clones), the instances of
// the conversion tree that are no catalogue classes, the stub conversion that
// no option switches on, and the bounded containers the conversions keep.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_block.h"
#include "kelvo/kelvo_options.h"
#include "qmk/normalize/normalize.h"
#include "qmk/parser/parser_options.h"
#include "kelvo/kelvo_collections.h"
#include "tests/print/srcprint_run.h"
#include "tests/support/child.h"

namespace {

// The rows serve three uses: the creation test walks them, the class table is compared with their
// names, and the tree rows below borrow their descriptions. Row order is therefore part of the
// expectation.
struct CatalogueRow {
  // The exact key for creation by name; a fresh object must report it both as its class name and
  // as its instance name.
  const char* name;
  // Compared letter for letter with what the class reports, so a changed spelling in the class has
  // to be changed here as well.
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

// Keeps the row order, because the callers compare the result as a whole vector: a missing, extra,
// doubled or moved class makes the comparison fail.
std::vector<std::string> CatalogueNames() {
  std::vector<std::string> names;
  for (const CatalogueRow& row : kCatalogue) names.push_back(row.name);
  return names;
}

// The classes of the class table, by name, in its order.
std::vector<std::string> ClassTableNames() {
  // The macro turns an entry of the class table into its name as a string literal followed by a
  // comma, and the variadic part swallows the remaining arguments. The included table thus becomes
  // the initializer list of the vector. The macro is undefined afterwards so that a later
  // inclusion can give it another meaning.
  return {
#define KELVO_CONVERSION_CLASS(Name, ...) #Name,
#include "kelvo/conversion_classes.def"
#undef KELVO_CONVERSION_CLASS
  };
}

// The caller owns the object. A failed creation is reported here, but the function still returns,
// possibly with null, because the fatal ASSERT macros of GoogleTest can stand only in functions
// returning void. Callers therefore check for null themselves before they use the result.
std::unique_ptr<QmkTransform> ByName(const char* name) {
  QmkTransform* object = nullptr;
  VString error;
  EXPECT_EQ(QmkTransform::NewByName(name, object, error), 0) << name << ": " << error;
  return std::unique_ptr<QmkTransform>(object);
}

// Takes each row through creation, the reported properties and a clone, then checks that a
// repeated registration and a misspelt name have no effect.
TEST(KelvoCatalogue, EveryClassIsCreatedByNameWithItsNameAndDescription) {
  // The catalogue holds every class of the class table, in its order.
  ASSERT_EQ(CatalogueNames(), ClassTableNames());
  // Read before the loop and before the second registration, so that the count at the end has
  // something to be compared with.
  const int registered = QmkTransform::RegisteredCount();
  for (const CatalogueRow& row : kCatalogue) {
    std::unique_ptr<QmkTransform> t = ByName(row.name);
    ASSERT_NE(t, nullptr) << row.name;
    // Class name and instance name agree for an object made by name. Inside the conversion tree
    // they can differ, as with RenameNamesThatAreFujitsuKeywords, which is an instance of
    // RenameKeyword.
    EXPECT_EQ(t->GetName(), row.name);
    EXPECT_EQ(t->instName, row.name);
    EXPECT_EQ(t->GetDescription(), row.description) << row.name;
    EXPECT_EQ(t->description, row.description) << row.name;
    // Catalogue classes answer 0 here, while the whole conversion block answers 1 in the tree test
    // below.
    EXPECT_EQ(t->Kind(), 0) << row.name;
    EXPECT_EQ(t->ChangesTree(), 1) << row.name;
    EXPECT_EQ(t->refCount, 0) << row.name;
    // Run before the option table is read, so that the count of 0 shows that the class defines no
    // options, not just that nobody has asked it to define them.
    t->DefineOptions();
    EXPECT_EQ(t->OwnOptions().count, 0) << row.name;
    // Clone hands back a raw pointer that the caller must delete, hence the second unique_ptr. The
    // original is still alive here, so both objects can be compared side by side.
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
  // The row is spelt FcsIndicator0To1; the lower-case form is answered with code 60 and leaves the
  // object pointer null.
  EXPECT_EQ(QmkTransform::NewByName("fcsindicator0to1", object, error), 60);
  EXPECT_EQ(object, nullptr);
}

// ---------------------------------------------------------------------------
// The bounded containers

using Triple = KelvoTriple<QmkExpr*, int, int>;
// Invented addresses that serve as two distinct non-null keys or values. The cases copy and
// compare them but must not dereference them, as no expression lives there.
QmkExpr* const kA = reinterpret_cast<QmkExpr*>(0x10);
QmkExpr* const kB = reinterpret_cast<QmkExpr*>(0x20);

// What a case leaves: a text that the case writes, compared whole.
struct CollectionCase {
  // Printed with a failed expectation, to tell which row of the table went wrong.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; a case builds
  // its containers inside its own body.
  std::string (*body)();
  std::string expected;  // the text, or for a fatal case what the run prints
  // Marks a case whose body must end the process at a failed check. Such a body runs in a child
  // process, because it would otherwise take the test program down with it.
  bool fatal = false;
};

// Fills a bag up to its bound of 1000 elements. The function passed in must give a different value
// for each index, since a repeated value is kept once and would leave the bag short of the bound.
template <class T>
std::unique_ptr<Bag<T>> FullBag(T (*element)(int)) {
  auto bag = std::make_unique<Bag<T>>();
  for (int i = 0; i < 1000; i++) bag->Register(element(i));
  return bag;
}

// A normal body returns a short text of counts, indexes and letters, where a question mark stands
// for a wrong value. For a fatal case the expected text is what the child writes to its standard
// output, so the string returned after the failing call must not appear in it.
const CollectionCase kCollectionCases[] = {
    {"string registered twice is kept once",
     [] {
       // Register answers the index of the element, whether new or already present: both calls
       // give 0, the count stays 1 and Find gives 0 too.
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
       // Two keys are kept, and each returns its own pointer. Has looks for the whole key, so ABCD
       // is not found although ABC is a prefix of it, and nothing is appended: the text is 2 A B.
       return std::to_string(map.keys.count) + (map.Get("ABC") == kA ? " A" : " ?") +
              (map.Get("abc") == kB ? " B" : " ?") + (map.Has("ABCD") ? " ABCD" : "");
     },
     "2 A B"},
    {"setting a present key replaces its value",
     [] {
       BagMap<VString, KelvoPair<QmkExpr*, int>> map;
       map.Set("X", {kA, 1});
       map.Set("Y", {kB, 2});
       // The third call meets the key X again, so the count of keys stays 2 and the pair under X
       // changes from A with 1 to B with 3.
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
       // The last element fills the gap, so the second components 1 2 3 become 3 2. Removal does
       // not keep the order, and an index remembered from before a removal may mean another
       // element afterwards.
       bag.Remove({kA, 1, 1});
       bag.Remove({kA, 9, 9});  // absent: nothing happens
       std::string out = std::to_string(bag.count);
       for (int i = 0; i < bag.count; i++) out += " " + std::to_string(bag[i].second);
       // The first triple is the one that was moved and matches in its three components. The
       // second holds 2 and 2 and is compared with 2 and 3, so a difference in the last component
       // alone has to count.
       return out + (TriplesEqual(bag[0], Triple{kB, 3, 3}) ? " equal" : " differ") +
              (TriplesEqual(bag[1], Triple{kA, 2, 3}) ? " equal" : " differ");
     },
     "2 3 2 equal differ"},
    {"pairs compare component-wise",
     [] {
       // The two pairs hold the same pointers in opposite order and are kept as two elements. In
       // the copy, B with A is found at index 1. B with B gives -1, although B occurs in both
       // pairs, each time in another position.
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
       // The bag holds 0 to 999, so 5 is present and would need no new slot. The call fails all
       // the same: a full bag does not accept Register for any value, and callers cannot rely on
       // re-registering being harmless at the bound.
       auto bag = FullBag<int>([](int i) { return i; });
       bag->Register(5);
       return std::string("registered");
     },
     "ERROR: Error in: Bag::Register\n", true},
    {"a full map refuses a new key",
     [] {
       auto map = std::make_unique<BagMap<VString, int>>();
       // K0 to K999 use up the 1000 keys, and K1000 is the first one too many. The message names
       // Bag::Register and not the map, because the keys of the map are themselves held in a bag.
       for (int i = 0; i < 1000; i++) map->Set(VFormat("K%d", i), i);
       map->Set("K1000", 0);
       return std::string("set");
     },
     "ERROR: Error in: Bag::Register\n", true},
    {"index -1",
     [] {
       Bag<VString> bag;
       bag.Register("A");
       // A negative index has to be stopped by the check in operator[], before anything is read in
       // front of the first element.
       return std::string(bag[-1].c_str());
     },
     "ERROR: Error in: Bag::operator[]\n", true},
    {"index count",
     [] {
       Bag<Triple> bag;
       bag.Register({kA, 1, 1});
       // With one element the valid index is 0. Index 1 equals the count and is refused, so the
       // upper bound is exclusive.
       return std::to_string(bag[1].second);
     },
     "ERROR: Error in: Bag::operator[]\n", true},
};

// Runs ordinary cases in this process and compares their text. Fatal cases go to a child process,
// where the exit code, the standard output and the assertion text on the error stream are compared
// instead.
TEST(KelvoCollections, EdgeCases) {
  for (const CollectionCase& c : kCollectionCases) {
    if (!c.fatal) {
      EXPECT_EQ(c.body(), c.expected) << c.name;
      continue;
    }
    // The lambda may capture by reference because its result is collected before the loop moves on
    // to the next case.
    ChildResult r = RunInChild([&] {
      // Puts the default hook in place, so that the failed check takes its ordinary way: a message
      // on standard output, the assertion text on the error stream and exit code 3.
      QmkErrorHook = QmkDefaultErrorHook;
      // If the body came back in spite of the bad call, its text would be printed here and the
      // comparison of the output below would fail.
      std::cout << c.body() << std::endl;
    });
    EXPECT_TRUE(r.exited) << c.name;
    EXPECT_EQ(r.exitCode, 3) << c.name;
    EXPECT_EQ(r.out, c.expected) << c.name;
    // Only this part of the assertion line is searched for, because the text in front of it
    // depends on where the check stands in the sources.
    EXPECT_NE(r.err.find(": QmkCheck: Assertion `0' failed."), std::string::npos) << c.name << ": " << r.err;
  }
}

// ---------------------------------------------------------------------------
// The conversion block

// One instance of the tree: depth, instance name, class name, description and
// parameters (the class and description of a catalogue class are its own when
// given as null), and the active flag of its reference.
struct TreeRow {
  // Zero for the direct children of the conversion block; the block itself has no row. A row with
  // a greater depth belongs to the nearest row above it that has a smaller depth.
  int depth;
  // Also the base of the command-line switch of the instance, which is the name with cvt in front.
  const char* instance;
  // Null means that the class is named like the instance, and it also marks the row as a catalogue
  // class for the tree test.
  const char* className;
  const char* description;
  const char* parameters;
  // The state right after construction, before options or a per-file configuration have changed
  // it.
  int active;
};

// Answers null for a name outside the catalogue. The tree test relies on that to show that the
// other instances belong to no catalogue class, and the expected tree then prints a question mark.
const char* CatalogueDescription(const std::string& name) {
  for (const CatalogueRow& row : kCatalogue)
    if (name == row.name) return row.description;
  return nullptr;
}

// The parameters of the instances that have some.
std::string Parameters(const QmkTransform* t) {
  // A cast to a class the object does not have gives null, so the chain falls through to the class
  // that fits. The texts must agree character for character with the parameters column of the tree
  // rows; a new class with parameters needs a branch here and a filled column there.
  if (auto* b = dynamic_cast<const QmkvBlock*>(t)) return "by_trans_first=" + std::to_string(b->by_trans_first);
  if (auto* a = dynamic_cast<const AddCompilerSettingsLineAtTheTop*>(t))
    return "settings='" + std::string(a->settings.c_str()) + "'";
  if (auto* r = dynamic_cast<const RenameKeyword*>(t))
    return "dial_to=" + std::to_string(r->dial_to) + " suffix=" + r->suffix.c_str();
  if (auto* e = dynamic_cast<const AddEndBracketStatements*>(t))
    return "allEndBrackets=" + std::to_string(e->allEndBrackets);
  // The operation is printed by name, followed by the slot number: the first splitting of OPEN
  // statements gives EX_OPEN_CLAUSE 2 and the second gives STMT_OPEN 0.
  if (auto* s = dynamic_cast<const SplitStatementsWithItemList*>(t))
    return std::string(QmkOperName(s->splitOper)) + " " + std::to_string(s->itemListSlot);
  // An empty text still leaves its column in the line, just as the rows with empty parameters do.
  return "";
}

// The tree below the transformation, in pre-order, one line per instance.
void DumpTree(QmkTransform* t, int depth, std::vector<std::string>& lines) {
  for (int i = 0; i < t->refCount; i++) {
    QmkTransform* child = t->refs[i].target;
    // Guards the dereferences that follow. A fatal assertion returns from this call alone, so the
    // levels above go on with their next child and the tree is reported as incomplete.
    ASSERT_NE(child, nullptr);
    // The format must stay the same as in ExpectedTree. The remark about ownership has no
    // counterpart there, so a child that is not owned makes the comparison fail.
    lines.push_back(std::string(2 * depth, ' ') + child->instName.c_str() + " | " + child->GetName().c_str() + " | " +
                    child->description.c_str() + " | " + Parameters(child) + " | " +
                    std::to_string(t->refs[i].active) + (child->isOwned ? "" : " not owned"));
    DumpTree(child, depth + 1, lines);
  }
}

// The root gets no line of its own, and its direct children stand at depth 0.
std::vector<std::string> TreeLines(QmkTransform* t) {
  std::vector<std::string> lines;
  DumpTree(t, 0, lines);
  return lines;
}

// Shared by two instances of AddEndBracketStatements, which differ in their allEndBrackets
// parameter: 0 inside KelvoGeneral and 1 at the top level.
const char* const kAddEnd = "Add end-statement brackets";

// The tree of the block as it is built, every reference owned.
const TreeRow kTree[] = {
    {0, "ZrpMoveIOStatementsToCopybooks", nullptr, nullptr, "", 0},
    {0, "KelvoGeneral", "Block", "General Kelvo block", "by_trans_first=1", 1},
    {1, "AddFujitsuSettingsForICobol", "AddCompilerSettingsLineAtTheTop",
     "Add Fujitsu compiler settings for ICobol dialect converter", "settings=' @OPTIONS BINARY(BYTE)'", 1},
    {1, "RenameNamesThatAreFujitsuKeywords", "RenameKeyword", "Rename data names that are Fujitsu Cobol keywords",
     "dial_to=14 suffix=-FSC", 1},
    {1, "FcsIndicator0To1", nullptr, nullptr, "", 1},
    {1, "ProcessLinkageSectionItemsUsedAsParameters", nullptr, nullptr, "", 1},
    {1, "AlphabeticSwitchToNumericSwitch", nullptr, nullptr, "", 1},
    {1, "ZrpUncommentFSCSpecificCode", nullptr, nullptr, "", 1},
    {1, "CommentOutAlternateKeyOccurs", nullptr, nullptr, "", 1},
    {1, "RemoveAlternateKeySuppress", nullptr, nullptr, "", 1},
    {1, "SplitKeyToSplitKeyComponentList", "SplitKeyToSplitKeyComponentList",
     "Replace user-defined split key by the list of its components", "", 1},
    {1, "DeleteSplitKeyDefinition", "DeleteSplitKeyDefinition", "Delete definition of a split key", "", 1},
    {1, "SplitOpenStatements1", "SplitStatementsWithItemList",
     "Split OPEN statements so that each one opens 1 file only (pass 1)", "EX_OPEN_CLAUSE 2", 1},
    {1, "SplitOpenStatements2", "SplitStatementsWithItemList",
     "Split OPEN statements so that each one opens 1 file only (pass 2)", "STMT_OPEN 0", 1},
    {1, "ZrpDeleteNXXDToCall", nullptr, nullptr, "", 1},
    {1, "ChangeNamesOfRelativeAndIndexedFiles", nullptr, nullptr, "", 1},
    {1, "FurnishCallStatementsWithCodeUpdatingExceptionStatus", nullptr, nullptr, "", 1},
    {1, "DeleteFileToCall", nullptr, nullptr, "", 1},
    {1, "FurnishIOStatementsWithCodeUpdatingExceptionStatus", nullptr, nullptr, "", 1},
    {1, "WarnAboutAdvancingClauseUsedWithSequentialFile", nullptr, nullptr, "", 1},
    {1, "RemoveAssignToDiskPath", nullptr, nullptr, "", 1},
    {1, "RemoveAssignToDisplayOrPrinterOrKeyboard", nullptr, nullptr, "", 1},
    {1, "WarnOnAssignToPrinterLiteral", nullptr, nullptr, "", 1},
    {1, "CommentOutSortMergeDeclaratives", nullptr, nullptr, "", 1},
    {1, "MakeLockModeAutomaticByDefault", nullptr, nullptr, "", 1},
    {1, "MakeAllFilesOptionalByDefault", nullptr, nullptr, "", 1},
    {1, "MSStyleLockingClauseToTheCorrespondingFSCLockModeClause",
     "MSStyleLockingClauseToTheCorrespondingFSCLockModeClause", "MS Cobol: convert LOCKING IS clause", "", 1},
    {1, "FurnishOpenStatementsWithErrorHandlingCode", nullptr, nullptr, "", 1},
    {1, "ProcessCompressedScreenDescriptions", nullptr, nullptr, "", 1},
    {1, "RemoveDisplayWithNoAdvancingForCompressedScreenDescriptions", nullptr, nullptr, "", 1},
    {1, "IScreenAttributesToFscScreenAttributes", nullptr, nullptr, "", 1},
    {1, "AcceptFromIOFToCallOrMove", nullptr, nullptr, "", 1},
    {1, "FurnishAcceptStatementsWithCodeUpdatingCrtStatus", nullptr, nullptr, "", 1},
    {1, "ProcessCallTopmost", nullptr, nullptr, "", 1},
    {1, "CallVBarToCall", nullptr, nullptr, "", 1},
    {1, "ConvertCallProgram_N_RenameFile", nullptr, nullptr, "", 1},
    {1, "ConvertCallProgram_P_PrinterControl", nullptr, nullptr, "", 1},
    {1, "ConvertCallProgram_S_StopRuntime", nullptr, nullptr, "", 1},
    {1, "ConvertCallProgram_D_FreeDiskSpace", nullptr, nullptr, "", 1},
    {1, "ConvertCallProgram_F_ResolveFileName", nullptr, nullptr, "", 1},
    {1, "ConvertCallProgram_F_CountFiles", nullptr, nullptr, "", 1},
    {1, "ConvertCallProgram_G_SystemMessageLookup", nullptr, nullptr, "", 1},
    {1, "ConvertCallProgram_M_MoveFileData", nullptr, nullptr, "", 1},
    {1, "ConvertCallProgramLiteralToCallProgramVar", nullptr, nullptr, "", 1},
    {1, "WarnOnConvertCallProgram", nullptr, nullptr, "", 1},
    {1, "SplitMultiitemDisplayStatements", "SplitMultiitemDisplayStatements",
     "Split DISPLAY statement with several items into sequence of single-item DISPLAY statements", "", 1},
    {1, "RenameParagraphsWithNonUniqueNames", nullptr, nullptr, "", 1},
    {1, "InsertEBCDICSignValuesConversionCode", nullptr, nullptr, "", 1},
    {1, "PasswordProgramNameToFpasswrdProgramName", nullptr, nullptr, "", 1},
    {1, "AcceptWSItemToAcceptSSItem", nullptr, nullptr, "", 1},
    {1, "ImproveThings", nullptr, nullptr, "", 1},
    {1, "ImproveThingsPass2", nullptr, nullptr, "", 1},
    {1, "ConvertAcceptsAndDisplaysWithCheck", nullptr, nullptr, "", 1},
    {1, "AddEndStmtBrackets", "AddEndBracketStatements", kAddEnd, "allEndBrackets=0", 1},
    // The description of the class loses its last character ")" with the
    // enclosing parentheses.
    {0, "UsageBinaryToDisplayXs", "UsageBinaryToDisplayXs",
     "Convert USAGE BINARY PIC 9(n) to USAGE DISPLAY PIC X(byte-length", "", 1},
    {0, "AddStubsToUndefinedNamedObjects", nullptr, nullptr, "", 1},
    {0, "InitializeTallyItem", nullptr, nullptr, "", 1},
    {0, "AddEndStatementBrackets", "AddEndBracketStatements", kAddEnd, "allEndBrackets=1", 1},
    {0, "KelvoPerformanceOptimizations", "Block", "Transformations for performance optimization", "by_trans_first=1",
     1},
    {1, "SetInitialInAccordanceWithNotInitialFile", nullptr, nullptr, "", 1},
    {1, "InitialzeValuesInInitialPrograms", nullptr, nullptr, "", 1},
    {1, "DeleteCancelStatementsForInitialPrograms", nullptr, nullptr, "", 1},
    {0, "ShortenLongNames", "ShortenLongNames",
     "Rename names that are longer than 30 characters to shorter but still unique names.\n"
     " Achieve uniquenes by adding numeric suffixes",
     "", 1},
};

std::vector<std::string> ExpectedTree() {
  std::vector<std::string> lines;
  for (const TreeRow& r : kTree) {
    // For a catalogue row the instance name is printed twice, first as the instance and then as
    // the class.
    const char* cls = r.className ? r.className : r.instance;
    // The lookup goes by instance name, which is sound because a row without a description of its
    // own is a catalogue row, where instance and class have the same name. The question mark below
    // makes a failed lookup visible in the comparison.
    const char* description = r.description ? r.description : CatalogueDescription(r.instance);
    lines.push_back(std::string(2 * r.depth, ' ') + r.instance + " | " + cls + " | " +
                    (description ? description : "?") + " | " + r.parameters + " | " + std::to_string(r.active));
  }
  return lines;
}

TEST(KelvoBlock, BuildsTheTreeOfConversions) {
  // The instances without a class name of their own are the catalogue's
  // classes, in its order; the others are no catalogue classes.
  std::vector<std::string> catalogued;
  // The null class name sorts the rows: those without one are collected for the comparison with
  // the catalogue, and for the others the class is looked up and must not be found.
  for (const TreeRow& r : kTree) {
    if (!r.className)
      catalogued.push_back(r.instance);
    else
      EXPECT_EQ(CatalogueDescription(r.className), nullptr) << r.instance;
  }
  // Equality of the two vectors shows three things at once: no catalogue class is missing from the
  // tree, none occurs twice, and the tree has them in catalogue order.
  EXPECT_EQ(catalogued, CatalogueNames());

  QmkvKelvo kelvo;
  EXPECT_EQ(kelvo.instName, "Kelvo");
  EXPECT_EQ(kelvo.GetName(), "Kelvo");
  EXPECT_EQ(kelvo.description, "Convert ICobol to Fujitsu Cobol97");
  EXPECT_EQ(kelvo.GetDescription(), "Convert ICobol to Fujitsu Cobol97");
  // The block answers 1, in contrast to the 0 of the single conversions.
  EXPECT_EQ(kelvo.Kind(), 1);
  EXPECT_EQ(kelvo.by_trans_first, 1);
  EXPECT_EQ(TreeLines(&kelvo), ExpectedTree());
  // The positions and the option values as built.
  EXPECT_EQ(std::vector<int>({kelvo.moveIOStatementsToCopybooksPos, kelvo.kelvoGeneralPos,
                              kelvo.usageBinaryToDisplayXsPos, kelvo.addStubsPos, kelvo.initializeTallyItemPos,
                              kelvo.addEndStatementBracketsPos, kelvo.performanceOptimizationsPos}),
            std::vector<int>({0, 1, 2, 3, 4, 5, 6}));
  // EBCDIC sign values and the initializing of tally items start switched on, the other three
  // start off. The case without option words in the switching test below rests on these defaults.
  EXPECT_EQ(std::vector<int>({kelvo.ebcdicSignValues, kelvo.addStubsSwitch, kelvo.pic9toXOnly,
                              kelvo.initializeTallyItem, kelvo.addEndStmts}),
            std::vector<int>({1, 0, 0, 1, 0}));

  // A clone and an instance made by name have trees of their own, the same.
  std::unique_ptr<QmkTransform> clone(kelvo.Clone());
  EXPECT_EQ(clone->instName, "Kelvo");
  EXPECT_EQ(TreeLines(clone.get()), ExpectedTree());
  // Equal text would also come from a clone that shares its children with the original. The
  // different pointer shows that the children are copied, so an active flag changed inside
  // KelvoGeneral of one tree does not reach the other.
  EXPECT_NE(clone->refs[1].target, kelvo.refs[1].target);
  EXPECT_EQ(static_cast<QmkvKelvo*>(clone.get())->kelvoGeneralPos, 1);
  // The block itself can be created by name as well, although it is not in the catalogue.
  std::unique_ptr<QmkTransform> byName = ByName("Kelvo");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(TreeLines(byName.get()), ExpectedTree());
}

// The operations that share the common summary bit are those no conversion
// looks for: a walk whose triggers held one would enter every subtree with a
// parenthesis, a subscript or a CALL parameter. A conversion that can match
// at every node (the uncommenting of Fujitsu code) walks them all anyway.
void ExpectNoTriggerOnTheCommonBit(QmkTransform* t) {
  // A mask with just the shared bit set, to be tested against the summary masks of the operation
  // sets.
  constexpr uint64_t kCommon = uint64_t{1} << qmk_oper_bits::kCommonBit;
  const QmkOperSet* triggers = t->Triggers();
  // A conversion may have no trigger set. A mask with every bit set belongs to one that can match
  // at any node; it contains the shared bit by necessity and is left out of the check.
  if (triggers && triggers->Mask() != ~uint64_t{0}) {
    EXPECT_EQ(triggers->Mask() & kCommon, 0u) << t->instName.c_str();
  }
  // The required operations are checked separately, and here a mask with every bit set is not
  // excused.
  if (const QmkOperSet* required = t->Requires()) {
    EXPECT_EQ(required->Mask() & kCommon, 0u) << t->instName.c_str();
  }
  // Goes through inactive references too, since an option can switch them on later. The checks
  // above do not stop the walk, so one run reports the offending conversions together.
  for (int i = 0; i < t->refCount; i++)
    if (QmkTransform* child = t->refs[i].Get()) ExpectNoTriggerOnTheCommonBit(child);
}

TEST(KelvoBlock, NoConversionLooksForAnOperationOfTheCommonSummaryBit) {
  QmkvKelvo kelvo;
  ExpectNoTriggerOnTheCommonBit(&kelvo);
}

TEST(KelvoBlock, OptionTable) {
  QmkvKelvo kelvo;
  // Fills the table that is read next; the records hold pointers into this very object, which
  // therefore has to live as long as the table is used.
  kelvo.DefineOptions();
  const QmkCommandLineFlags& table = kelvo.OwnOptions();
  // The block's own options and the heading of the per-conversion group, then
  // one switch per instance of the tree.
  constexpr int kOwn = 11;
  const std::vector<std::string> tree = ExpectedTree();
  // Eleven records of the block come first, so the switch for row i of the tree stands at index 11
  // + i. The size is asserted before anything is indexed, because the lines below depend on it.
  const int count = kOwn + static_cast<int>(tree.size());
  ASSERT_EQ(table.count, count);
  // The record after the last one has kind 0 and ends the table for whoever walks it without a
  // count.
  EXPECT_EQ(table.flags[count].kind, 0);
  std::vector<std::string> records;
  // The bound is inclusive, so twelve records are taken: the eleven of the block and the first
  // conversion switch, which shows that the switches follow directly.
  for (int i = 0; i <= kOwn; i++) {
    const QmkCommandLineFlag& f = table.flags[i];
    // Kind, name and tool mask, separated by blanks. A heading has an empty name, so its two
    // blanks meet and the text becomes a dash, two blanks and 7.
    records.push_back(std::string(1, f.kind) + " " + f.name + " " + std::to_string(f.toolMask));
  }
  EXPECT_EQ(records, (std::vector<std::string>{"-  7", "b add-end-stmts 7", "b pic9toX-only 7",
                                               "b ebcdic-sign-values 7", "b initialize-tally-item 7",
                                               "s printer-queue-name 7", "s nx-xd-substitute 7", "b nxxd-warning 7",
                                               "b call-before-open 7", "z print-file-lengths 7", "-  7",
                                               "b cvtZrpMoveIOStatementsToCopybooks 7"}));
  // Index 10 is the second heading, the last record before the conversion switches.
  EXPECT_EQ(table.flags[10].help, std::string("Per-conversion options"));
  // Index 9 is print-file-lengths, and its record carries a maximum of 64.
  EXPECT_EQ(table.flags[9].max, 64);
  // One switch per instance, in pre-order, bound to the active flag of its
  // reference.
  for (int i = kOwn; i < count; i++) {
    // The tree line begins with indentation and goes on with the class and the description.
    // Skipping the leading blanks and cutting at the next blank leaves the instance name, which
    // works because instance names contain no blanks.
    std::string instance = tree[i - kOwn];
    instance = instance.substr(instance.find_first_not_of(' '));
    instance = instance.substr(0, instance.find(' '));
    EXPECT_EQ(table.flags[i].name, "cvt" + instance);
    EXPECT_EQ(table.flags[i].help, "Enable " + instance + " conversion");
  }
  // Setting a switch writes straight into the tree. The first switch belongs to the first
  // top-level child, the next to KelvoGeneral, and the third, at index 13, to the first child of
  // KelvoGeneral. The last one belongs to the last top-level child, which has no children of its
  // own.
  EXPECT_EQ(table.flags[kOwn].value, &kelvo.refs[0].active);
  EXPECT_EQ(table.flags[kOwn + 2].value, &kelvo.refs[1].target->refs[0].active);
  EXPECT_EQ(table.flags[count - 1].value, &kelvo.refs[kelvo.refCount - 1].active);
}

// A parser that reads nothing, for the per-file configuration.
class NoParser : public QmkParser {
public:
  // Answers 3 without writing through its pointers, so the configuration gets a parser object to
  // work with but no tree and no tokens from it.
  int Parse(const char*, QmkExpr**, QmkTokenList*) override { return 3; }
};

// The leaf instances that run, in the order in which they run.
void Running(QmkTransform* t, std::vector<std::string>& names) {
  for (int i = 0; i < t->refCount; i++) {
    // An inactive reference cuts off everything below it, whatever the flags inside that subtree
    // say.
    if (!t->refs[i].active) continue;
    QmkTransform* child = t->refs[i].target;
    // An instance with children is not listed itself; its running leaves appear in its place, so
    // the result is flat and the nesting is lost.
    if (child->refCount)
      Running(child, names);
    else
      names.push_back(child->instName.c_str());
  }
}

// The active instances of the tree's rows right below the block's row.
std::vector<std::string> ActiveChildrenOf(const char* block) {
  // Reads the expectation from the table instead of from a built object, so it can be held against
  // what Running finds in a real tree.
  std::vector<std::string> names;
  for (size_t i = 0; i < std::size(kTree); i++) {
    if (std::string(kTree[i].instance) != block) continue;
    // The rows of a block follow it directly and have a greater depth. For KelvoGeneral at depth 0
    // the scan ends at UsageBinaryToDisplayXs, the next row with depth 0.
    for (size_t j = i + 1; j < std::size(kTree) && kTree[j].depth > kTree[i].depth; j++)
      if (kTree[j].depth == kTree[i].depth + 1 && kTree[j].active) names.push_back(kTree[j].instance);
  }
  return names;
}

// The option words decide which conversions run for every file.
TEST(KelvoBlock, OptionsSwitchTheConversions) {
  // Filled from a freshly built block that is gone before the cases start, so no option can have
  // touched the list.
  std::vector<std::string> general;
  {
    QmkvKelvo kelvo;
    // Reference 1 is KelvoGeneral, the position that the tree test confirms.
    Running(kelvo.refs[1].target, general);
  }
  // Asserted, because the expected lists of the cases below are put together from this one.
  ASSERT_EQ(general, ActiveChildrenOf("KelvoGeneral"));
  // Takes the list by value and returns the changed copy, so the base lists can be used again for
  // further cases.
  auto with = [](std::vector<std::string> names, std::initializer_list<const char*> more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
  };
  // The name must be in the list: without a match the search yields the end iterator, and erasing
  // at the end is undefined behaviour.
  auto without = [](std::vector<std::string> names, const char* name) {
    names.erase(std::find(names.begin(), names.end(), name));
    return names;
  };
  // The three children of KelvoPerformanceOptimizations, followed by ShortenLongNames, which is a
  // top-level conversion of its own. It stands after that block in the tree and therefore closes
  // the lists.
  const std::vector<std::string> performance = {"SetInitialInAccordanceWithNotInitialFile",
                                                "InitialzeValuesInInitialPrograms",
                                                "DeleteCancelStatementsForInitialPrograms", "ShortenLongNames"};
  // Without option words the stub conversion, UsageBinaryToDisplayXs and AddEndStatementBrackets
  // are left out. The performance conversions are added separately, because one case below
  // switches their block off.
  const std::vector<std::string> standard = with(general, {"InitializeTallyItem"});
  std::vector<std::string> defaults = standard;
  defaults.insert(defaults.end(), performance.begin(), performance.end());
  // With pic9toX-only this single conversion takes the place of KelvoGeneral and the tally
  // conversion. The case that gives add-end-stmts in addition expects the same list, so
  // pic9toX-only has precedence.
  std::vector<std::string> pic9 = {"UsageBinaryToDisplayXs"};
  pic9.insert(pic9.end(), performance.begin(), performance.end());
  // AddEndStatementBrackets comes in addition to AddEndStmtBrackets, which stays in the general
  // list. The order follows the top-level positions: 4 for the tally conversion, 5 for the
  // brackets, 6 for the performance block.
  std::vector<std::string> endBrackets = with(general, {"InitializeTallyItem", "AddEndStatementBrackets"});
  endBrackets.insert(endBrackets.end(), performance.begin(), performance.end());
  // This conversion has position 0 at the top level and runs ahead of the general ones.
  std::vector<std::string> copybooks = {"ZrpMoveIOStatementsToCopybooks"};
  copybooks.insert(copybooks.end(), defaults.begin(), defaults.end());

  struct Case {
    // The words as they would stand on a command line. A switch is turned off by no- between the
    // dash and its name.
    std::vector<std::string> words;
    // The leaves expected to run, in running order, and the same for both files.
    std::vector<std::string> running;
    // The expected value of the global that the per-file configuration sets, not the state of a
    // conversion.
    int ebcdic;
  } cases[] = {
      {{}, defaults, 1},
      {{"-pic9toX-only"}, pic9, 1},
      {{"-pic9toX-only", "-add-end-stmts", "-initialize-tally-item"}, pic9, 1},
      {{"-no-cvtFcsIndicator0To1"}, without(defaults, "FcsIndicator0To1"), 1},
      {{"-no-cvtAddEndStmtBrackets", "-no-cvtShortenLongNames"},
       without(without(defaults, "AddEndStmtBrackets"), "ShortenLongNames"), 1},
      // The switches of the children that the block sets have no effect.
      {{"-no-cvtKelvoGeneral", "-cvtUsageBinaryToDisplayXs", "-cvtAddStubsToUndefinedNamedObjects",
        "-no-cvtInitializeTallyItem", "-cvtAddEndStatementBrackets"},
       defaults, 1},
      {{"-cvtZrpMoveIOStatementsToCopybooks"}, copybooks, 1},
      {{"-no-initialize-tally-item"}, without(defaults, "InitializeTallyItem"), 1},
      {{"-add-end-stmts"}, endBrackets, 1},
      {{"-no-cvtKelvoPerformanceOptimizations"}, with(standard, {"ShortenLongNames"}), 1},
      {{"-no-ebcdic-sign-values"}, defaults, 0},
  };
  for (const Case& c : cases) {
    // The words joined by blanks, for the failure messages.
    std::string what;
    for (const std::string& w : c.words) what += w + " ";
    // The registry is shared by the whole process and its records point into the block they came
    // from. The block of the previous case has been destroyed, so its records must go before new
    // ones are added.
    QmkFlagRegistry.Reset();
    QmkvKelvo kelvo;
    // The order matters: the table is defined, then registered, then the words are applied to it,
    // and the configuration of a file turns the values into active flags.
    kelvo.DefineOptions();
    VString error;
    ASSERT_EQ(QmkAddCommandLineFlags(kelvo.OwnOptions(), error, 7), 0);
    // The pointers refer to the strings of the case, which outlive this vector. The first case has
    // no words, so the parser of the command line gets a count of 0.
    std::vector<const char*> argv;
    for (const std::string& w : c.words) argv.push_back(w.c_str());
    VStringList files, errors;
    ASSERT_EQ(QmkFlagRegistry.SetCLFlags(0, static_cast<int>(argv.size()), argv.data(), files, errors), 0) << what;
    NoParser parser;
    QmkTokenList messages;
    // Two files: the switches hold for each.
    for (const char* file : {"first.cbl", "second.cbl"}) {
      // The configuration sets the flags of some top-level children from the option values. That
      // is why -no-cvtKelvoGeneral, which clears the flag of KelvoGeneral while the words are
      // read, still ends in the default list here. The running list can be taken only after this
      // call.
      EXPECT_EQ(kelvo.SetConfig(file, &parser, nullptr, messages), 0);
      std::vector<std::string> running;
      Running(&kelvo, running);
      EXPECT_EQ(running, c.running) << what << file;
      // Without EBCDIC sign values the list of running conversions stays the same,
      // InsertEBCDICSignValuesConversionCode included; the option shows in this global alone.
      EXPECT_EQ(KelvoEbcdicSignValues, c.ebcdic) << what;
      // On the second pass this shows that the name of the first file has been replaced.
      EXPECT_EQ(KelvoInputFileName, file);
    }
    EXPECT_TRUE(messages.IsEmpty());
  }
  // Removes the records of the last block, which no longer exists, so that later tests start with
  // an empty registry.
  QmkFlagRegistry.Reset();
}

// ---------------------------------------------------------------------------
// One conversion applied to a small program

// Parses the program (the parse answering parseResult), applies the
// conversion over the whole tree (only finding, apply 0, or applying) with no
// message, and prints the tree; the printed text. The per-file records are
// emptied afterwards.
std::string ConvertedText(QmkTransform& conversion, const std::string& source,
                          const std::vector<std::string>& options, int apply, int parseResult) {
  // The source is written to a file in a scratch directory, because the parse takes a path. The
  // directory object has to stay in scope until the file has been read.
  QmkScratchDir scratch;
  const std::string path = (scratch.path / "prog.cbl").string();
  // The stream is a temporary and is closed at the end of this statement, so the text is on disk
  // before the parse opens the file.
  std::ofstream(path) << source;
  QmkSrcPrintRun run;
  std::string errors;
  EXPECT_EQ(run.SetOptions(options, &errors), 0) << errors;
  // The expected answer is a parameter because a program with undefined names is parsed with
  // errors reported and is still converted and printed afterwards.
  EXPECT_EQ(run.Parse(path.c_str()), parseResult);
  QmkTokenList messages;
  // Answers 0 in both modes, so the caller has to tell finding from applying by the printed text.
  EXPECT_EQ(conversion.ApplyAll(run.parse.tree, apply, messages, nullptr), 0);
  EXPECT_TRUE(messages.IsEmpty());
  EXPECT_EQ(run.Print(), 0);
  // The records are kept outside the run object. Without this call the next program would start
  // with the entries that this one has left.
  QmkClearPerFileRecords();
  return run.output;
}

// ---------------------------------------------------------------------------
// A conversion that no option switches on, created by name

// References to undefined data names point at the stub item FSC-UNDEFINED-STUB,
// undefined procedure names at the stub paragraph FSC-UNDEFINED-PARA-STUB, each
// made once in the program; defined names are left alone.
TEST(KelvoSmallConversions, UndefinedNamesPointAtTheStubItem) {
  // The names NOWHERE and ELSEWHERE are the undefined data items, one as a source and one as a
  // target. NO-PARA and NO-END are the undefined procedures, and A is defined.
  const std::string source = "       IDENTIFICATION DIVISION.\n"
                             "       PROGRAM-ID. PROG.\n"
                             "       DATA DIVISION.\n"
                             "       WORKING-STORAGE SECTION.\n"
                             "       01  A PIC X.\n"
                             "       PROCEDURE DIVISION.\n"
                             "       MAIN-PARA.\n"
                             "           MOVE NOWHERE TO A.\n"
                             "           MOVE A TO ELSEWHERE.\n"
                             "           PERFORM NO-PARA THRU NO-END.\n"
                             "           STOP RUN.\n";
  std::unique_ptr<QmkTransform> stubs = ByName("AddStubsToUndefinedNamedObjects");
  ASSERT_NE(stubs, nullptr);
  // One conversion object serves both passes, and each pass parses the program anew, so the
  // applying pass starts from an unchanged tree.
  for (int apply : {0, 1}) {
    // The list is global and may hold entries of earlier tests, so the check below works with the
    // difference.
    const int applied = QmkAppliedTransformations.count;
    // The parse reports the two data names that are not defined; procedure
    // names are resolved later.
    const std::string output = ConvertedText(*stubs, source, {"-line-format=fixed"}, apply, 2);
    // The pass that only finds adds one record to the list, the applying pass adds none.
    EXPECT_EQ(QmkAppliedTransformations.count, applied + (apply ? 0 : 1));
    if (!apply) {
      EXPECT_EQ(output.find("FSC-UNDEFINED-STUB"), std::string::npos) << output;
      continue;
    }
    // Both MOVE statements share one stub item, and both ends of the PERFORM range share one stub
    // paragraph, so each stub is declared once. EXIT PROGRAM and STOP RUN stand in front of
    // FSC-STUB-SECTION, so control that runs off the end of the main part does not reach the stub
    // paragraph.
    EXPECT_EQ(output,
              "       IDENTIFICATION DIVISION.\n"
              "       PROGRAM-ID. PROG.\n"
              "       DATA DIVISION.\n"
              "       WORKING-STORAGE SECTION.\n"
              "       01  A                              PIC X.\n"
              "       01  FSC-UNDEFINED-STUB             PIC X(9).\n"
              "       PROCEDURE DIVISION.\n"
              "       FSC-MAIN-PROG SECTION.\n"
              "       MAIN-PARA.\n"
              "           MOVE FSC-UNDEFINED-STUB TO A.\n"
              "           MOVE A TO FSC-UNDEFINED-STUB.\n"
              "           PERFORM FSC-UNDEFINED-PARA-STUB THRU FSC-UNDEFINED-PARA-STUB.\n"
              "           STOP RUN.\n"
              "       FSC-END-PROG SECTION.\n"
              "       FSC-END-PROG-PARA-1.\n"
              "           EXIT PROGRAM.\n"
              "           STOP RUN.\n"
              "       FSC-STUB-SECTION SECTION.\n"
              "       FSC-UNDEFINED-PARA-STUB.\n");
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Screen entries that carry colours already (a dialect that writes them)

// The colour scheme replaces FOREGROUND-COLOR and BACKGROUND-COLOR clauses
// instead of adding a second pair; in find-only mode nothing changes.
TEST(KelvoScreenConversions, OldColoursAreReplaced) {
  // The colours 2 and 5 differ from the 7 and 1 of the scheme, so the output tells old clauses
  // from new ones. HIGHLIGHT and UNDERLINE are there to show what happens to the other attributes.
  const std::string source = "       IDENTIFICATION DIVISION.\n"
                             "       PROGRAM-ID. PROG.\n"
                             "       DATA DIVISION.\n"
                             "       SCREEN SECTION.\n"
                             "       01  SCR.\n"
                             "           05  LINE 1 COLUMN 1 VALUE \"OLD\" FOREGROUND-COLOR 2\n"
                             "               BACKGROUND-COLOR 5 HIGHLIGHT UNDERLINE.\n"
                             "       PROCEDURE DIVISION.\n"
                             "       MAIN-PARA.\n"
                             "           DISPLAY SCR.\n";
  std::unique_ptr<QmkTransform> colours = ByName("IScreenAttributesToFscScreenAttributes");
  ASSERT_NE(colours, nullptr);
  for (int apply : {0, 1}) {
    const std::string output = ConvertedText(*colours, source, {"-line-format=fixed", "-lang=mf"}, apply, 0);
    // The comparison is limited to the text from the screen record up to the PROCEDURE DIVISION,
    // so that the rest of the printed program has no influence.
    const size_t at = output.find("       01 SCR.\n");
    ASSERT_NE(at, std::string::npos) << output;
    // The printer puts the clauses in an order of its own, with VALUE last, so even the
    // unconverted text differs from the source. Applying turns colours 2 and 5 into 7 and 1, keeps
    // HIGHLIGHT and drops UNDERLINE; finding alone leaves the five clauses with their old values.
    EXPECT_EQ(output.substr(at, output.find("       PROCEDURE") - at),
              apply ? "       01 SCR.\n"
                      "           05 LINE 1\n"
                      "              COLUMN 1\n"
                      "              HIGHLIGHT\n"
                      "              FOREGROUND-COLOR 7\n"
                      "              BACKGROUND-COLOR 1\n"
                      "              VALUE \"OLD\".\n"
                    : "       01 SCR.\n"
                      "           05 LINE 1\n"
                      "              COLUMN 1\n"
                      "              HIGHLIGHT\n"
                      "              UNDERLINE\n"
                      "              FOREGROUND-COLOR 2\n"
                      "              BACKGROUND-COLOR 5\n"
                      "              VALUE \"OLD\".\n");
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// DISPLAY, PRINTER and KEYBOARD files in a dry run

// Asked without applying, the conversion reports every DISPLAY, PRINTER and
// KEYBOARD file (a PRINTER file without data name too) and changes nothing;
// applied, it leaves a PRINTER file without data name as it is.
TEST(KelvoDeviceFiles, DryRunChangesNothing) {
  QmkScratchDir scratch;
  const std::string path = (scratch.path / "prog.cbl").string();
  // The three SELECT entries have the indexes 0 for D, 1 for K and 2 for P. P is the PRINTER file
  // without a data name, which is treated differently in the two modes.
  const std::string program =
      "       IDENTIFICATION DIVISION.\n"
      "       PROGRAM-ID. PROG.\n"
      "       ENVIRONMENT DIVISION.\n"
      "       INPUT-OUTPUT SECTION.\n"
      "       FILE-CONTROL.\n"
      "           SELECT D ASSIGN TO DISPLAY.\n"
      "           SELECT K ASSIGN TO KEYBOARD FILE STATUS IS S.\n"
      "           SELECT P ASSIGN TO PRINTER.\n"
      "       DATA DIVISION.\n"
      "       FILE SECTION.\n"
      "       FD  D.\n"
      "       01  D-REC PIC X(10).\n"
      "       FD  K.\n"
      "       01  K-REC PIC X(10).\n"
      "       FD  P.\n"
      "       01  P-REC PIC X(10).\n"
      "       WORKING-STORAGE SECTION.\n"
      "       01  S PIC XX.\n"
      "       PROCEDURE DIVISION.\n"
      "       MAIN-PARA.\n"
      "           OPEN OUTPUT D P.\n"
      "           READ K.\n"
      "           WRITE D-REC.\n"
      "           CLOSE D P.\n"
      "           STOP RUN.\n";
  std::ofstream(path) << program;
  std::unique_ptr<QmkTransform> files = ByName("RemoveAssignToDisplayOrPrinterOrKeyboard");
  ASSERT_NE(files, nullptr);
  // The steps are spelt out here instead of using ConvertedText, because the conversion is asked
  // about single entries and the tree is printed twice.
  QmkSrcPrintRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-line-format=fixed"}, &errors), 0) << errors;
  ASSERT_EQ(run.Parse(path.c_str()), 0);
  ASSERT_EQ(run.Print(), 0);
  // Printed from the parsed tree before the conversion has seen it. The source text itself would
  // not do for the comparison, as the printer lays out clauses in its own way.
  const std::string before = run.output;
  // The list node holds the SELECT entries as its arguments in source order, so an entry can be
  // passed to the conversion by index.
  QmkExpr* entries = FindDescendant(run.parse.tree, QmkOperPred(DECL_FC_ENTRY_LIST));
  ASSERT_NE(entries, nullptr);
  QmkTokenList messages;
  // The answer 0 means that the conversion would act on the entry, and it is expected for D, K and
  // P alike.
  for (int i = 0; i < 3; i++) EXPECT_EQ(files->SearchTransform(entries->Args(i), 0, messages, nullptr), 0) << i;
  // The same entry P that was reported a moment ago is declined once the conversion is to be
  // applied. A caller must therefore not take a report of the dry run as a promise that applying
  // will change the entry.
  EXPECT_EQ(files->SearchTransform(entries->Args(2), 1, messages, nullptr), QMK_TRANS_NOT_APPLICABLE);
  EXPECT_TRUE(messages.IsEmpty());
  ASSERT_EQ(run.Print(), 0);
  // Covers the three dry calls and the declined one together, since the tree is printed after all
  // four.
  EXPECT_EQ(run.output, before);
  // Drops what the parse and the conversion have recorded for this file, so that a later test does
  // not find it.
  QmkClearPerFileRecords();
}

}  // namespace
