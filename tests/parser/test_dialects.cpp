// The dialect set, the parser's option records and the resolution of the
// dialect-dependent defaults.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "qmk/cmdline.h"
#include "qmk/parser/dialects.h"
#include "qmk/parser/parser_options.h"

namespace {

// Checks the bit set that holds dialects, the option table of a parser and the values filled in
// once the dialect is known. Tests that apply option words set the starting dialect, let AddFlags
// build the table, reset the shared QmkFlagRegistry, register the table there, run SetCLFlags and
// call ResolveDialectDefaults last. That step has to come last because it depends on the dialect
// the words chose, and it keeps the values the words gave.
std::string S(const VString& v) { return std::string(v.c_str(), v.length); }

TEST(Dialects, FieldsAndNames) {
  QmkDialects d = QmkDefaultDialects();
  // Setting a dialect fills every bit of its field: 0xE00 is bits 9 to 11, and reading the field
  // back shifts it down to 7.
  QmkSetDialect(d, QMK_DIALECT_MF);
  EXPECT_EQ(d, 0xE00u);
  EXPECT_EQ(QmkGetDialect(d, QMK_DIALECT_MF), 7u);
  EXPECT_EQ(QmkGetDialect(d, QMK_DIALECT_MS), 0u);
  EXPECT_EQ(QmkGetDialect(d, 0), 0u);
  EXPECT_EQ(QmkGetDialect(d, 21), 0u);
  // Numbers outside 1 to 20 name no field, so setting them changes nothing and reading them gives
  // 0.
  QmkSetDialect(d, 0);
  QmkSetDialect(d, 21);
  EXPECT_EQ(d, 0xE00u);

  // Every field of the table, and no bit outside them.
  QmkDialects all = 0;
  for (int i = 1; i <= 20; i++) {
    QmkDialects one = 0;
    QmkSetDialect(one, i);
    EXPECT_EQ(one & all, 0u) << i;
    all |= one;
  }
  // These are bits 1 to 25, more than the twenty fields, since some fields are wider than one bit.
  // QmkAllDialects sets all 32 bits, beyond what the table uses.
  EXPECT_EQ(all, 0x3FFFFFEu);
  EXPECT_EQ(QmkAllDialects(), 0xFFFFFFFFu);

  QmkDialects ic = 0;
  QmkSetDialect(ic, QMK_DIALECT_ICOBOL);
  // One digit per dialect in table order: the 1 is the 17th character, and icobol is keyword 17.
  EXPECT_EQ(S(QmkDialectFlagString(ic)), "00000000000000001000");
  EXPECT_EQ(S(QmkDialectNamesList(ic)), "Icobol ");
  EXPECT_EQ(S(QmkDialectNamesList(0)), "");
  QmkDialects two = 0;
  QmkSetDialect(two, QMK_DIALECT_NET);
  QmkSetDialect(two, QMK_DIALECT_FSCNET);
  QmkSetDialect(two, QMK_DIALECT_VSII);
  // Names come in table order, not in the order they were set. In the flag string, the 3 at place
  // 4 is a two-bit field with both bits on.
  EXPECT_EQ(S(QmkDialectNamesList(two)), "Vsii FscNet Net ");
  EXPECT_EQ(S(QmkDialectFlagString(two)), "00030000000000110000");

  EXPECT_EQ(S(QmkDialectKeywords[17]), "icobol");
  EXPECT_EQ(S(QmkDialectNames[4]), "IBM VS/II revs. 3, 4");
  EXPECT_TRUE(QmkDialectKeywords[21].IsEmpty());
  EXPECT_TRUE(QmkDialectNames[21].IsEmpty());
}

TEST(Dialects, CheckAgainstAllowedSet) {
  VString error;
  QmkDialects d = 0;
  EXPECT_EQ(QmkCheckDialects(d, QMK_DIALECT_ICOBOL, 0, 0x400000, error), 0);
  EXPECT_EQ(d, 0x400000u);
  d = 0;
  EXPECT_EQ(QmkCheckDialects(d, QMK_DIALECT_MF, 0, 0x400000, error), 22);
  EXPECT_EQ(S(error), "The specified combination of dialects is not allowed");
  // The set is changed even when the check fails, so a caller cannot take d as untouched after a
  // 22.
  EXPECT_EQ(d, 0xE00u);
  // A multi-bit field counts as allowed when any of its bits is allowed.
  d = 0;
  // 0x204 shares only 0x200 with the 0xE00 of QMK_DIALECT_MF, and that one bit is enough.
  EXPECT_EQ(QmkCheckDialects(d, QMK_DIALECT_MF, QMK_DIALECT_ANSI85, 0x204, error), 0);
}

class TestParser : public QmkParser {
public:
  int Parse(const char*, QmkExpr**, QmkTokenList*) override { return 0; }
};

// Applies option words to a parser with the converter's dialect settings.
int Apply(TestParser& p, std::initializer_list<const char*> words, QmkDialects allowed, VString& error) {
  p.primaryDialect = QMK_DIALECT_ICOBOL;
  p.secondaryDialect = QMK_DIALECT_NONE;
  p.allowedDialects = allowed;
  p.AddFlags(255);
  // The registry is shared by the parsers of all these tests, so the records of an earlier one
  // have to go before this table is added.
  QmkFlagRegistry.Reset();
  QmkAddCommandLineFlags(p.optionTable, error, 255);
  std::vector<const char*> argv = {"tool"};
  argv.insert(argv.end(), words.begin(), words.end());
  VStringList files, errors;
  // 21 means the words were refused, which keeps it apart from the 22 of a dialect set that is not
  // allowed.
  if (QmkFlagRegistry.SetCLFlags(1, static_cast<int>(argv.size()), argv.data(), files, errors)) return 21;
  return p.ResolveDialectDefaults(error);
}

QmkDialects IcobolOnly() {
  QmkDialects d = 0;
  QmkSetDialect(d, QMK_DIALECT_ICOBOL);
  return d;
}

TEST(ParserOptions, Defaults) {
  TestParser p;
  EXPECT_EQ(p.primaryDialect, QMK_DIALECT_MF);
  EXPECT_EQ(p.copyDirs.count, 1);
  EXPECT_EQ(S(p.copyDirs.items[0]), ".");
  EXPECT_EQ(p.copySuffixes.count, 1);
  EXPECT_EQ(S(p.copySuffixes.items[0]), ".cpy");
  EXPECT_EQ(p.copyNameCase, QMK_COPYCASE_LOWER);
  EXPECT_EQ(p.parseSql, 1);
  EXPECT_EQ(p.inlineCopy, 1);
  EXPECT_EQ(p.progressInterval, 100);
  EXPECT_EQ(p.pointerSize, 4);
  EXPECT_EQ(p.nullArgs, 1);
  EXPECT_EQ(p.allowedDialects, QmkAllDialects());

  p.AddFlags(255);
  EXPECT_EQ(p.optionTable.count, QmkParser::kFlagRecordCount);
  // The second call builds the table anew; if it appended, the count could not end three below the
  // full number.
  p.AddFlags(1);
  // Mask 1 keeps the records of masks 7 and 15 and drops those of mask 8.
  for (int i = 0; i < p.optionTable.count; i++) {
    const std::string n = p.optionTable.flags[i].name;
    EXPECT_NE(n, "langs");
    EXPECT_NE(n, "inline-copy");
    EXPECT_NE(n, "resolve-use-def");
  }
  EXPECT_EQ(p.optionTable.count, QmkParser::kFlagRecordCount - 3);
}

TEST(ParserOptions, ConverterDefaultsResolve) {
  TestParser p;
  VString error;
  ASSERT_EQ(Apply(p, {}, IcobolOnly(), error), 0);
  EXPECT_EQ(p.lineFormat, QMK_LINE_FREE);
  EXPECT_EQ(p.sepSpaceRequired, 1);
  EXPECT_EQ(p.sameParaDataName, 1);
  EXPECT_EQ(p.storageMode, QMK_STOR_BYTE);
  EXPECT_EQ(p.numSignTrailSep, 0);
  EXPECT_EQ(S(p.encodedDialects), "00000000000000001000");

  TestParser q;
  EXPECT_EQ(Apply(q, {"-lang=mf"}, IcobolOnly(), error), 22);
  EXPECT_EQ(S(error), "The specified combination of dialects is not allowed");
}

TEST(ParserOptions, DialectDependentValues) {
  // Words on the command line win over the dialect: the sixth case reverses four of the values
  // that -lang=mf alone gives in the third, and the last gets 0 for the separator although
  // QMK_DIALECT_ICOBOL alone gives 1.
  struct Case {
    std::vector<const char*> words;
    int lineFormat, sep, sameName, storage, trailSep;
  } cases[] = {
      {{"-lang=ansi85"}, QMK_LINE_FIXED, 1, 0, QMK_STOR_BYTE, 0},
      {{"-lang=fsc"}, QMK_LINE_VAR, 1, 0, QMK_STOR_FSC, 0},
      {{"-lang=mf"}, QMK_LINE_FIXED, 0, 1, QMK_STOR_BYTE, 0},
      {{"-lang=acu", "-lang2=rm85"}, QMK_LINE_FIXED, 1, 0, QMK_STOR_WORD, 1},
      {{"-lang=saa"}, QMK_LINE_FIXED, 0, 0, QMK_STOR_BYTE, 0},
      {{"-lang=mf", "-line-format=fixed", "-sep-space-reqd=yes", "-same-para-data-name=no", "-lo-stor-mode=word",
        "-num-sign-trail-sep=yes"},
       QMK_LINE_FIXED, 1, 0, QMK_STOR_WORD, 1},
      {{"-line-format=fixed", "-sep-space-reqd=no"}, QMK_LINE_FIXED, 0, 1, QMK_STOR_BYTE, 0},
  };
  for (const Case& c : cases) {
    TestParser p;
    VString error;
    std::vector<const char*> w = c.words;
    p.primaryDialect = QMK_DIALECT_ICOBOL;
    p.AddFlags(255);
    QmkFlagRegistry.Reset();
    QmkAddCommandLineFlags(p.optionTable, error, 255);
    // With the program name in front, w[1] is the first option of the case and labels a failure.
    w.insert(w.begin(), "tool");
    VStringList files, errors;
    ASSERT_EQ(QmkFlagRegistry.SetCLFlags(1, static_cast<int>(w.size()), w.data(), files, errors), 0) << w[1];
    ASSERT_EQ(p.ResolveDialectDefaults(error), 0) << w[1];
    EXPECT_EQ(p.lineFormat, c.lineFormat) << w[1];
    EXPECT_EQ(p.sepSpaceRequired, c.sep) << w[1];
    EXPECT_EQ(p.sameParaDataName, c.sameName) << w[1];
    EXPECT_EQ(p.storageMode, c.storage) << w[1];
    EXPECT_EQ(p.numSignTrailSep, c.trailSep) << w[1];
  }
}

TEST(ParserOptions, ValueOptions) {
  TestParser p;
  VString error;
  ASSERT_EQ(Apply(p, {"-lo-proc-pointer-size=8", "-copylib-sfx=.cbl,.cpy", "-copylib-dir=a,b", "-no-sql",
                      "-exclude-keywords=next,sentence"},
                  QmkAllDialects(), error),
            0);
  EXPECT_EQ(p.procPointerSize, 8);
  EXPECT_EQ(p.pointerSize, 4);
  ASSERT_EQ(p.copySuffixes.count, 2);
  EXPECT_EQ(S(p.copySuffixes.items[0]), ".cbl");
  EXPECT_EQ(S(p.copySuffixes.items[1]), ".cpy");
  ASSERT_EQ(p.copyDirs.count, 2);  // the default "." is replaced
  EXPECT_EQ(S(p.copyDirs.items[0]), "a");
  EXPECT_EQ(p.parseSql, 0);
  EXPECT_EQ(p.excludedKeywords.count, 2);

  // At most 11 directories fit the array of 12.
  TestParser q;
  EXPECT_EQ(Apply(q, {"-copylib-dir=1,2,3,4,5,6,7,8,9,10,11,12"}, QmkAllDialects(), error), 21);
}

TEST(ParserOptions, HelpShowsDialectNames) {
  TestParser p;
  p.primaryDialect = QMK_DIALECT_ICOBOL;
  p.AddFlags(1);
  std::ostringstream os;
  p.optionTable.PrintCLFlagsShort(os, 1);
  // The help shows the parser's dialect by its keyword, not by its number.
  EXPECT_NE(os.str().find("-lang=icobol"), std::string::npos) << os.str();
  EXPECT_EQ(os.str().find("langs"), std::string::npos);
}

}  // namespace
