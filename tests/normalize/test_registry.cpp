// The generic classes by name: each is registered once under its class name
// with its description (without the enclosing parentheses), created by name
// with its defaults, cloned with its parameters, and its ".qmk" record read
// back into the same object; the classes with options define one record.
#include <sstream>

#include "qmk/parser/dialects.h"
#include "qmk/tic.h"
#include "tests/normalize/normalize_support.h"

namespace {

class Registry : public NormalizeTest {};

// Returns the stored record as text. The tests compare these texts to compare two objects, so a
// field counts only if Write puts it in the record.
std::string Written(const QmkTransform& t) {
  std::ostringstream os;
  t.Write(os);
  return os.str();
}

// Reads a record back; the object, or none with the result in rc.
std::unique_ptr<QmkTransform> ReadBack(const std::string& text, int& rc, VString& error) {
  // The pointer starts null, so a read that hands out no object gives back an empty unique_ptr. An
  // object that is handed out belongs to the caller.
  std::istringstream is(text);
  QmkTransform* t = nullptr;
  rc = QmkReadTransform(is, t, error);
  return std::unique_ptr<QmkTransform>(t);
}

// One expected class: the name it is registered under, which is also its default instance name,
// and its description.
struct ClassRow {
  const char* name;
  const char* description;  // what GetDescription returns
};

// The texts are compared in full, line breaks included, so a change to the wording of a class must
// be made here too.
const ClassRow kClasses[] = {
    {"RenameKeyword", "Rename words that are are keywords in dialect {dial_to} by adding suffix {suffix} to them"},
    {"ShortenLongNames",
     "Rename names that are longer than 30 characters to shorter but still unique names.\n Achieve uniquenes by "
     "adding numeric suffixes"},
    {"AddCompilerSettingsLineAtTheTop", "Add specified compiler {settings} comment-like line at the beginning of file"},
    {"AddEndBracketStatements",
     "Add ANSI-required/all closing END-IF, END-SEARCH, END-EVALUATE, END-PERFORM statements. Adding only required "
     "closing statements brings code in conformance with ANSI-85"},
    {"SplitKeyToSplitKeyComponentList", "Replace user-defined split key by the list of its components"},
    {"DeleteSplitKeyDefinition", "Delete definition of a split key"},
    {"MSStyleLockingClauseToTheCorrespondingFSCLockModeClause", "MS Cobol: convert LOCKING IS clause"},
    {"SplitStatementsWithItemList",
     "Split a statement that contains a list of similar clauses to several statements each having only single "
     "clause."},
    {"SplitMultiitemDisplayStatements",
     "Split DISPLAY statement with several items into sequence of single-item DISPLAY statements"},
    // Only the last parenthesis goes.
    {"UsageBinaryToDisplayXs", "Convert USAGE BINARY PIC 9(n) to USAGE DISPLAY PIC X(byte-length"},
};

TEST_F(Registry, EveryClassByName) {
  for (const ClassRow& row : kClasses) {
    std::unique_ptr<QmkTransform> t = ByName(row.name);
    // A missing class ends the whole test here, because the lines below use the object; the rows
    // after it are then not checked.
    ASSERT_NE(t, nullptr) << row.name;
    EXPECT_EQ(t->GetName(), row.name);
    // An object created by name takes the class name as its instance name and the class
    // description as its own.
    EXPECT_EQ(t->instName, row.name);
    EXPECT_EQ(t->GetDescription(), row.description) << row.name;
    EXPECT_EQ(t->description, row.description) << row.name;
    EXPECT_EQ(t->Kind(), 0) << row.name;
    // The count is zero on a fresh object, which the unique_ptr here owns alone.
    EXPECT_EQ(t->refCount, 0) << row.name;
    // The plain record reads back into an object of the class.
    int rc = 0;
    VString error;
    std::unique_ptr<QmkTransform> back = ReadBack(Written(*t), rc, error);
    ASSERT_EQ(rc, 0) << row.name << ": " << error.c_str();
    EXPECT_EQ(back->GetName(), row.name);
    // Comparing the two written records covers the stored fields without the test knowing what
    // each class holds.
    EXPECT_EQ(Written(*back), Written(*t)) << row.name;
  }
  // A second registration of every class changes nothing.
  const int count = QmkTransform::RegisteredCount();
  // The classes were just created by name, so they are already registered; an equal count shows
  // that the repeat added no duplicates.
  QmkRegisterGenericTransforms();
  EXPECT_EQ(QmkTransform::RegisteredCount(), count);
}

TEST_F(Registry, ParametersAreClonedAndStored) {
  struct Case {
    const char* what;
    std::unique_ptr<QmkTransform> object;
    const char* parameters;  // the record after the reference lines
  };
  // A stored string is preceded by its length and a colon: "-FSC" gives 4:-FSC, and the settings
  // line gives 22 because its leading space counts too. A number is followed by a colon, as in 1:
  // for the mode.
  Case cases[] = {
      {"RenameKeyword",
       std::make_unique<RenameKeyword>("RenameNamesThatAreFujitsuKeywords", "Rename: data names", QMK_DIALECT_FSC,
                                       "-FSC"),
       "14:4:-FSC"},
      {"AddCompilerSettingsLineAtTheTop",
       std::make_unique<AddCompilerSettingsLineAtTheTop>("AddFujitsuSettingsForICobol", "Settings",
                                                         " @OPTIONS BINARY(BYTE)"),
       "22: @OPTIONS BINARY(BYTE)"},
      {"AddEndBracketStatements",
       std::make_unique<AddEndBracketStatements>("AddEndStatementBrackets", "Add end-statement brackets", 1), "1:"},
  };
  for (Case& c : cases) {
    // The header ends at the first line break, so what follows it is the parameters alone. None of
    // these objects has reference lines, which would otherwise come in between.
    const std::string record = Written(*c.object);
    // The header line, no reference lines, then the parameters.
    EXPECT_EQ(record.substr(record.find('\n') + 1), c.parameters) << c.what;
    std::unique_ptr<QmkTransform> clone(c.object->Clone());
    // The clone must write the same record, so its names, description and parameters were copied
    // along with its class.
    EXPECT_EQ(Written(*clone), record) << c.what;
    int rc = 0;
    VString error;
    std::unique_ptr<QmkTransform> back = ReadBack(record, rc, error);
    ASSERT_EQ(rc, 0) << c.what << ": " << error.c_str();
    EXPECT_EQ(Written(*back), record) << c.what;
    // These two come from the header line and differ from the defaults of the class, so the reader
    // must have set them.
    EXPECT_EQ(back->instName, c.object->instName);
    EXPECT_EQ(back->description, c.object->description);
    // A record cut short in its parameters fails with the reader's code.
    std::unique_ptr<QmkTransform> cut = ReadBack(record.substr(0, record.find('\n') + 1), rc, error);
    // The cut text keeps the header with its line break and loses the parameters. The class is
    // therefore found, and the failure comes from reading its first parameter. Only a nonzero code
    // is asked for, since that parameter is a number in one class and a string length in another.
    EXPECT_NE(rc, 0) << c.what;
    EXPECT_EQ(cut, nullptr);
  }
  // The description is the last field of the header and runs to the end of the line, so the colon
  // inside "Rename: data names" does not end it.
  EXPECT_EQ(Written(*cases[0].object),
            "4-4-5:RenameKeyword:RenameNamesThatAreFujitsuKeywords:0:Rename: data names\n14:4:-FSC");
  int rc = 0;
  VString error;
  std::unique_ptr<QmkTransform> back = ReadBack(Written(*cases[0].object), rc, error);
  // The cast relies on the class name in the record, which made the reader create a RenameKeyword.
  EXPECT_EQ(static_cast<RenameKeyword*>(back.get())->dial_to, QMK_DIALECT_FSC);
  EXPECT_EQ(static_cast<RenameKeyword*>(back.get())->suffix, "-FSC");
  // A negative mode is refused with the integer reader's code.
  std::string record = Written(*cases[2].object);
  // The record ends in "1:", so replacing its last two characters leaves "-1:" as the whole
  // parameter part and the header untouched.
  record.replace(record.size() - 2, 2, "-1:");
  EXPECT_EQ(ReadBack(record, rc, error), nullptr);
  EXPECT_EQ(rc, QMK_TIC_BAD_INT);
}

TEST_F(Registry, SplitParametersAreNotStored) {
  // The node kind to split and the slot of its item list are given to the constructor. A clone
  // carries them, but the record does not.
  SplitStatementsWithItemList pass1("SplitOpenStatements1", "Pass 1", EX_OPEN_CLAUSE, OPEN_CLS_FILE);
  std::unique_ptr<QmkTransform> clone(pass1.Clone());
  EXPECT_EQ(static_cast<SplitStatementsWithItemList*>(clone.get())->splitOper, EX_OPEN_CLAUSE);
  EXPECT_EQ(static_cast<SplitStatementsWithItemList*>(clone.get())->itemListSlot, OPEN_CLS_FILE);
  int rc = 0;
  VString error;
  std::unique_ptr<QmkTransform> back = ReadBack(Written(pass1), rc, error);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(back->instName, "SplitOpenStatements1");
  // The object read back has its name but the default kind and slot, so whoever restores such a
  // transform from a record must set both again.
  EXPECT_EQ(static_cast<SplitStatementsWithItemList*>(back.get())->splitOper, NULL_NODE);
  EXPECT_EQ(static_cast<SplitStatementsWithItemList*>(back.get())->itemListSlot, 0);
}

TEST_F(Registry, OptionsSetTheParameters) {
  RenameKeyword rename;
  AddCompilerSettingsLineAtTheTop settings;
  rename.DefineOptions();
  settings.DefineOptions();
  // The tables are filled by DefineOptions, so it has to run before an entry is looked at. The
  // assertion guards the access to flags[0] below.
  ASSERT_EQ(rename.OwnOptions().count, 1);
  ASSERT_EQ(settings.OwnOptions().count, 1);
  const QmkCommandLineFlag& lang = rename.OwnOptions().flags[0];
  EXPECT_EQ(lang.kind, 'l');
  EXPECT_STREQ(lang.name, "lang-to");
  EXPECT_STREQ(lang.help, "Dialect to which we are renaming");
  EXPECT_EQ(lang.toolMask, 7u);
  // The entry after the last defined one has kind 0, so the array needs room for one entry more
  // than count.
  EXPECT_EQ(rename.OwnOptions().flags[1].kind, 0);
  const QmkCommandLineFlag& line = settings.OwnOptions().flags[0];
  EXPECT_EQ(line.kind, 's');
  EXPECT_STREQ(line.name, "compiler-settings");
  EXPECT_STREQ(line.help, "Compiler settings line");
  EXPECT_EQ(line.toolMask, 7u);
  // Through the option words, as on the command line.
  auto set = [](QmkCommandLineFlags& table, const char* word) {
    // Passes a single word as the whole argument list; a result of 0 means that the word was
    // accepted.
    const char* words[] = {word};
    VStringList files, errors;
    return table.SetCLFlags(0, 1, words, files, errors);
  };
  EXPECT_EQ(set(rename.OwnOptions(), "-lang-to=fsc"), 0);
  // The value is everything after the equals sign. Its leading and inner spaces survive because
  // the option arrives as one word.
  EXPECT_EQ(set(settings.OwnOptions(), "-compiler-settings= @OPTIONS X"), 0);
  // The options write straight into the fields of the object that defined them: "fsc" has become
  // the dialect code, while the settings text is stored as given.
  EXPECT_EQ(rename.dial_to, QMK_DIALECT_FSC);
  EXPECT_EQ(settings.settings, " @OPTIONS X");
  // The other classes define none.
  for (const char* name : {"ShortenLongNames", "AddEndBracketStatements", "SplitStatementsWithItemList"}) {
    std::unique_ptr<QmkTransform> t = ByName(name);
    // DefineOptions is called first so that the zero count is its result and not just the state of
    // a new object.
    t->DefineOptions();
    EXPECT_EQ(t->OwnOptions().count, 0) << name;
  }
}

}  // namespace
