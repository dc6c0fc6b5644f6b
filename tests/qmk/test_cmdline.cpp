/*
 * Checks how command-line words become option values, which error texts and result codes bad words
 * give, and how the settings are listed. The fixture describes its own member variables in an
 * option table and loads that table into the global QmkFlagRegistry; the tests then send words
 * through it and look at the variables. The registry holds pointers to those members, so it has to
 * be reset and filled again before each test. The last two tests do without the fixture and check
 * the limit of the registry and the filtering of tables.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "qmk/cmdline.h"

namespace {

std::string S(const VString& v) { return std::string(v.c_str(), v.length); }

// Follows the chain from the head, so an empty list gives an empty vector.
std::vector<std::string> Texts(const VStringList& l) {
  std::vector<std::string> v;
  for (auto* c = l.head; c; c = c->next) v.push_back(S(c->value));
  return v;
}

// A registry filled with one option of every kind, rebuilt for every test.
class Options : public ::testing::Test {
protected:
  // GoogleTest makes a new fixture object for each test, so these defaults hold again at the start
  // of every test.
  int warnings = 1;
  int lang = 0;
  int indexSize = 4;
  int nums[3] = {0, 0, 0};
  int numCount = 0;
  VString outDir = ".";
  VString dirs[12];
  int dirCount = 1;
  VString langs[22];
  VString langNames[22];

  void SetUp() override {
    // Fills places 0 to 20 and leaves place 21 empty, which ends the choices. That is why the
    // tests expect -lang=21 to be refused.
    for (int i = 0; i < 21; i++) {
      langs[i] = VFormat("k%d", i);
      langNames[i] = VFormat("Name %d", i);
    }
    // One choice whose text does not follow the pattern: -lang=mf has to store its index 7.
    langs[7] = "mf";
    dirs[0] = ".";
    QmkFlagRegistry.Reset();
    // The '-' record is a heading without a variable, and the empty record at the end closes the
    // table.
    QmkCommandLineFlag table[] = {
        {'-', "", nullptr, nullptr, nullptr, nullptr, 0, "Parser"},
        {'b', "warnings", &warnings, nullptr, nullptr, nullptr, 0, "Print warnings"},
        {'l', "lang", &lang, langs, langNames, nullptr, 0, "Dialect"},
        {'n', "lo-index-size", &indexSize, nullptr, nullptr, nullptr, 0, "Index size"},
        {'a', "nums", nums, nullptr, nullptr, &numCount, 3, "Numbers"},
        {'s', "gen-main-dir", nullptr, nullptr, &outDir, nullptr, 0, "Output directory"},
        QmkCommandLineFlag('z', "copylib-dir", nullptr, nullptr, dirs, &dirCount, 12, "Copylib directories path")
            .Elements("directories"),
        {'b', "other-tool", &warnings, nullptr, nullptr, nullptr, 0, "Not ours", 8},
        {},
    };
    VString err;
    // A record is taken when its mask shares a bit with 7. The mask 8 of other-tool does not (0111
    // against 1000), so seven of the eight records are stored.
    ASSERT_EQ(QmkAddCommandLineFlags(table, err, 7), 0);
  }

  int Apply(std::vector<const char*> words, VStringList& errors, VStringList& files) {
    // Starts at word 0, since these words have no program name in front.
    return QmkFlagRegistry.SetCLFlags(0, int(words.size()), words.data(), files, errors);
  }
  // Applies the words, checks the result code and returns the error texts. Values set by one call
  // stay for the next call within the same test.
  std::vector<std::string> Errors(std::vector<const char*> words, int wantRc) {
    VStringList errors, files;
    EXPECT_EQ(Apply(words, errors, files), wantRc);
    return Texts(errors);
  }
};

TEST_F(Options, RegistryKeepsOnlyMatchingRecords) {
  // The heading counts as a record: one heading and six options.
  EXPECT_EQ(QmkFlagRegistry.count, 7);
  EXPECT_EQ(QmkFlagRegistry.flags[7].kind, 0);
  EXPECT_EQ(Errors({"-other-tool"}, 21), std::vector<std::string>{"Unknown option: -other-tool"});
}

TEST_F(Options, Booleans) {
  Errors({"-no-warnings"}, 0);
  EXPECT_EQ(warnings, 0);
  Errors({"-warnings"}, 0);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Errors({"-warnings=1"}, 21),
            std::vector<std::string>{"Assigning non-boolean value to boolean flag: -warnings=1"});
}

TEST_F(Options, ErrorTextsTable) {
  struct {
    const char* word;
    const char* error;
    // The line after a "Too many elements" text: the option and its limit.
    const char* limit = nullptr;
  } cases[] = {
      {"-no-lang=mf", "Non-boolean flag -no-lang=mf has no- prefix"},
      {"-lang=99", "Selection option is assigned illegal value: -lang=99"},
      {"-lang=21", "Selection option is assigned illegal value: -lang=21"},
      {"-lang=MF", "Selection option is assigned illegal value: -lang=MF"},
      {"-lo-index-size=4k", "Not a numeric value: -lo-index-size=4k"},
      {"-lo-index-size", "Numeric option requires a value: -lo-index-size"},
      {"-nums", "Numeric array option requires a value: -nums"},
      {"-nums=1,x", "Not a numeric value: -nums=1,x"},
      {"-nums=1,2,3,4,5", "Too many elements in numeric array option: '4,5'",
       "-nums takes at most 3 elements"},
      {"-gen-main-dir", "String option requires a value: -gen-main-dir"},
      {"-copylib-dir", "String array option requires a value: -copylib-dir"},
      {"-copylib-dir=a,b,c,d,e,f,g,h,i,j,k,l", "Too many elements in string array option: ''",
       "-copylib-dir takes at most 11 directories"},
      {"-copylib-dir=a,b,c,d,e,f,g,h,i,j,k,l,m", "Too many elements in string array option: 'm'",
       "-copylib-dir takes at most 11 directories"},
      {"-unknown", "Unknown option: -unknown"},
      // Values outside the range of an int are refused, not wrapped.
      {"-lo-index-size=2147483648", "Numeric value out of range: -lo-index-size=2147483648"},
      {"-lo-index-size=-2147483649", "Numeric value out of range: -lo-index-size=-2147483649"},
      {"-lo-index-size=4294967304", "Numeric value out of range: -lo-index-size=4294967304"},
      {"-lo-index-size=99999999999999999999", "Numeric value out of range: -lo-index-size=99999999999999999999"},
      {"-nums=1,4294967297", "Numeric value out of range: -nums=1,4294967297"},
  };
  // Every word is tried alone and must give result 21. A case with a limit expects two texts in
  // this order. The quoted rest starts at '4,5' for five numbers in three places; for the
  // directories it is empty with twelve elements and 'm' with thirteen.
  for (auto& c : cases) {
    std::vector<std::string> want{c.error};
    if (c.limit) want.push_back(c.limit);
    EXPECT_EQ(Errors({c.word}, 21), want) << c.word;
  }
}

TEST_F(Options, ValuesAreStored) {
  Errors({"-lang=mf"}, 0);
  EXPECT_EQ(lang, 7);
  Errors({"-lang=3"}, 0);
  EXPECT_EQ(lang, 3);
  // An empty value selects 0, and so does the bare option below, even after an earlier word of the
  // same call has set 5.
  Errors({"-lang="}, 0);
  EXPECT_EQ(lang, 0);
  Errors({"-lang=5", "-lang"}, 0);
  EXPECT_EQ(lang, 0);
  Errors({"-lo-index-size=8"}, 0);
  EXPECT_EQ(indexSize, 8);
  Errors({"-lo-index-size=-2"}, 0);
  EXPECT_EQ(indexSize, -2);
  // An empty value behind the equals sign is stored as 0, whereas the option without the sign is
  // an error.
  Errors({"-lo-index-size="}, 0);
  EXPECT_EQ(indexSize, 0);
  // The ends of the range, with leading zeros too.
  Errors({"-lo-index-size=2147483647"}, 0);
  EXPECT_EQ(indexSize, 2147483647);
  Errors({"-lo-index-size=-2147483648"}, 0);
  // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
  // applied.
  EXPECT_EQ(indexSize, -2147483647 - 1);
  Errors({"-lo-index-size=000000000000000000007"}, 0);
  EXPECT_EQ(indexSize, 7);
  // A known value goes in first, to show that a refused number leaves the variable alone.
  indexSize = 5;
  Errors({"-lo-index-size=2147483648"}, 21);
  EXPECT_EQ(indexSize, 5);
  Errors({"-nums=2147483647"}, 0);
  EXPECT_EQ(numCount, 1);
  EXPECT_EQ(nums[0], 2147483647);
  // An empty element counts as 0 and keeps its place, so the three numbers are 4, 0 and 6.
  Errors({"-nums=4,,6"}, 0);
  EXPECT_EQ(numCount, 3);
  EXPECT_EQ(nums[1], 0);
  EXPECT_EQ(nums[2], 6);
  Errors({"-nums="}, 0);
  EXPECT_EQ(numCount, 0);
  Errors({"-gen-main-dir=out dir"}, 0);
  EXPECT_EQ(S(outDir), "out dir");
  Errors({"-gen-main-dir="}, 0);
  EXPECT_EQ(S(outDir), "");
}

TEST_F(Options, StringListsReplaceTheDefault) {
  EXPECT_EQ(dirCount, 1);
  // Commas and semicolons both separate elements, and the new list replaces the default instead of
  // being added to it.
  Errors({"-copylib-dir=a,b;c"}, 0);
  EXPECT_EQ(dirCount, 3);
  EXPECT_EQ(S(dirs[0]), "a");
  EXPECT_EQ(S(dirs[2]), "c");
  EXPECT_TRUE(dirs[3].IsEmpty());
  Errors({"-copylib-dir=x"}, 0);
  EXPECT_EQ(dirCount, 1);
  EXPECT_EQ(S(dirs[0]), "x");
  // The "b" of the longer list before must not remain behind the new end.
  EXPECT_TRUE(dirs[1].IsEmpty());
  Errors({"-copylib-dir="}, 0);
  EXPECT_EQ(dirCount, 0);
  EXPECT_TRUE(dirs[0].IsEmpty());
  // Eleven elements fit a capacity of 12 (one place is the end entry).
  Errors({"-copylib-dir=a,b,c,d,e,f,g,h,i,j,k"}, 0);
  EXPECT_EQ(dirCount, 11);
  // An element of 256 characters is refused with a single error text.
  std::string longElement(256, 'p');
  std::string word = "-copylib-dir=" + longElement;
  EXPECT_EQ(Errors({word.c_str()}, 21).size(), 1u);
}

TEST_F(Options, FilesErrorsAndLaterWordsStillApplied) {
  VStringList errors, files;
  // The unknown option makes the result 21, but the words after it are still processed.
  EXPECT_EQ(Apply({"prog.cbl", "-unknown", "-no-warnings", "b.cbl"}, errors, files), 21);
  EXPECT_EQ(Texts(files), (std::vector<std::string>{"prog.cbl", "b.cbl"}));
  EXPECT_EQ(warnings, 0);
}

TEST_F(Options, EnvironmentWords) {
  VStringList errors;
  // Leading blanks and runs of blanks between the words are skipped.
  EXPECT_EQ(QmkFlagRegistry.QmkSetEnvFlags("  -no-warnings   -gen-main-dir=\"x y\" -lang=mf", errors), 0);
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(S(outDir), "x y");  // the quote ends the text: -lang is never read
  EXPECT_EQ(lang, 0);
  EXPECT_EQ(QmkFlagRegistry.QmkSetEnvFlags("prog.cbl -warnings", errors), 21);
  EXPECT_EQ(Texts(errors).back(), "File names not allowed in options taken from environment variables: prog.cbl");
  // The list is emptied so that the exact comparison below sees only the texts of the last calls.
  errors.Clear();
  EXPECT_EQ(QmkFlagRegistry.QmkSetEnvFlags("", errors), 0);
  EXPECT_EQ(QmkFlagRegistry.QmkSetEnvFlags("-bogus", errors), 21);
  EXPECT_EQ(Texts(errors), std::vector<std::string>{"Unknown option: -bogus"});
}

TEST_F(Options, ShortListing) {
  Errors({"-no-warnings", "-lang=mf", "-copylib-dir=.,../cpy", "-nums=1,2"}, 0);
  std::ostringstream os;
  QmkFlagRegistry.PrintCLFlagsShort(os, 255);
  // The lines follow the order of the table, not of the words. Options that were not given appear
  // with their defaults, and the heading is left out.
  EXPECT_EQ(os.str(),
            "-no-warnings\n-lang=mf\n-lo-index-size=4\n-nums=1,2\n-gen-main-dir=.\n-copylib-dir=.,../cpy\n");
}

TEST_F(Options, HelpListing) {
  const char* words[] = {"kelvo", "-help", "a.cbl"};
  std::ostringstream os;
  EXPECT_EQ(QmkFlagRegistry.PrintCLFlagsHelp(os, 1, 3, words), 0);
  // The words from index 1 on are only echoed: -help is in no table and the result is still 0. The
  // current selection is shown by its entry in langNames, while the choices come from langs.
  EXPECT_EQ(os.str(),
            "Command-Line arguments parsed:\n"
            "  -help\n"
            "  a.cbl\n"
            "\nCommand-Line parameters set:\n"
            "\n*** Parser ***\n\n"
            "-warnings=boolean (now: +ON+, can be -warnings or -no-warnings)\n\tPrint warnings\n"
            "-lang=k0|k1|k2|k3|k4|k5|k6|mf|k8|k9|k10|k11|k12|k13|k14|k15|k16|k17|k18|k19|k20 (now: Name 0)\n"
            "\tDialect\n"
            "-lo-index-size=number (now: 4)\n\tIndex size\n"
            "-nums=number list (now: )\n\tNumbers\n"
            "-gen-main-dir=string (now: \".\")\n\tOutput directory\n"
            "-copylib-dir=string list (now: \".\")\n\tCopylib directories path\n");
}

TEST(OptionRegistry, OverflowIsResult23) {
  QmkFlagRegistry.Reset();
  int v = 0;
  VString err;
  QmkCommandLineFlag f('b', "x", &v, nullptr, nullptr, nullptr, 0, "x");
  // The same record is added over and over, so a repeated name is no error; only the number of
  // records counts.
  for (int i = 0; i < QmkCommandLineFlags::kMaxFlags; i++) ASSERT_EQ(QmkAddCommandLineFlags(f, err), 0);
  EXPECT_EQ(QmkAddCommandLineFlags(f, err), 23);
  EXPECT_EQ(S(err), "QmkAddCommandLineFlags: too many options");
  EXPECT_EQ(QmkFlagRegistry.count, QmkCommandLineFlags::kMaxFlags);
  // The registry still points to the local variable v, which ends with this test.
  QmkFlagRegistry.Reset();
}

TEST(OptionTables, FilterAndConstructors) {
  int v = 0;
  QmkCommandLineFlag arr[] = {{'b', "a", &v, nullptr, nullptr, nullptr, 0, "a", 1},
                              {'b', "b", &v, nullptr, nullptr, nullptr, 0, "b", 2},
                              {'b', "c", &v, nullptr, nullptr, nullptr, 0, "c"},
                              {}};
  EXPECT_EQ(arr[2].toolMask, 7u);
  QmkCommandLineFlags t;
  // The masks are 1, 2 and the default 7. Filtering with 2 drops the first, as 1 & 2 is 0, and
  // keeps the other two.
  t.QmkFilterCommandLineFlags(arr, 2);
  ASSERT_EQ(t.count, 2);
  EXPECT_STREQ(t.flags[0].name, "b");
  EXPECT_STREQ(t.flags[1].name, "c");
  EXPECT_EQ(t.flags[2].kind, 0);
  QmkCommandLineFlag e;
  QmkCommandLineFlags ten(arr[0], arr[1], arr[2], e, e, e, e, e, e, e);
  // Empty records passed to this constructor count as well, and the end record goes behind all
  // ten.
  EXPECT_EQ(ten.count, 10);
  EXPECT_EQ(ten.flags[10].kind, 0);
}

}  // namespace
