/*
 * Checks the string type, its free helpers, the list, the array and the name-counting table
 * against literal results or, for path and decimal output, against the standard library. Most
 * string results pass through S, which turns them into std::string for comparison. Tests share no
 * objects, so they can run in any order. Within a test the order matters where state builds up, as
 * in the table test, whose expected indexes and counts depend on the lookups before them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "qmk/vstring.h"

namespace {

// Takes the length field rather than stopping at a terminator, so a wrong length or an embedded
// zero byte shows up in the comparison.
std::string S(const VString& v) { return std::string(v.c_str(), v.length); }

TEST(VString, ConstructionAndCopies) {
  VString empty;
  EXPECT_EQ(empty.text, nullptr);
  EXPECT_EQ(VString((const char*)nullptr).text, nullptr);
  // An explicit length of zero gives a null text even though the source pointer has characters.
  EXPECT_EQ(VString("abc", 0).text, nullptr);
  EXPECT_EQ(S(VString('x')), "x");
  VString a("hello");
  VString b(a);
  EXPECT_NE(a.text, b.text);  // deep copy
  EXPECT_EQ(S(b), "hello");
  // Self-assignment must keep the text; freeing the old buffer before copying would lose it.
  b = b;
  EXPECT_EQ(S(b), "hello");
  std::ostringstream os;
  os << "line " << 12;
  EXPECT_EQ(S(VString(os)), "line 12");
  std::ostringstream none;
  EXPECT_TRUE(VString(none).IsEmpty());
  // Embedded bytes are kept with an explicit length.
  VString bytes("a\0b", 3);
  EXPECT_EQ(bytes.length, 3);
}

TEST(VString, Concatenation) {
  VString a("ab");
  a += VString();
  EXPECT_EQ(S(a), "ab");
  VString e;
  e += VString("x");
  EXPECT_EQ(S(e), "x");
  EXPECT_EQ(S(VString("ab") + VString("cd")), "abcd");
  EXPECT_EQ(S(VString() + VString("cd")), "cd");
}

TEST(VString, SubStrAndFriends) {
  VString s("abcdef");
  // A count past the end is clamped: start 4 with count 10 gives the two characters left, "ef".
  // The count ~0u takes the rest, but another negative value converted to unsigned, such as -5,
  // gives an empty result, as do a negative start and a start equal to the length.
  struct {
    int start;
    unsigned count;
    const char* want;
  } cases[] = {{2, ~0u, "cdef"}, {4, 10, "ef"}, {6, 1, ""}, {-1, 2, ""}, {0, unsigned(-5), ""}, {1, 2, "bc"}};
  for (auto& c : cases) EXPECT_EQ(S(s.SubStr(c.start, c.count)), c.want) << c.start << "," << c.count;
  EXPECT_EQ(S(VString("prog").Before('.')), "prog");
  EXPECT_EQ(S(VString("prog.cbl").Before('.')), "prog");
  EXPECT_EQ(VString("a.b.c").Count('.'), 2);
  EXPECT_EQ(VString("a.b.c").Find('.'), 1);
  EXPECT_EQ(VString().Find('.'), -1);
  EXPECT_EQ(VString("a.b").Contains('.'), 1);
  EXPECT_EQ(VString().Contains('.'), 0);
  // Counts the characters that belong to the set, not occurrences of the string "9V": here 9, V, 9
  // and 9.
  EXPECT_EQ(VString("9(3)V99").CountOf("9V"), 4);
  // An empty string consists of any set, since no character falls outside it.
  EXPECT_EQ(VString().ConsistsOf("0123456789"), 1);
  EXPECT_EQ(VString("12a").ConsistsOf("0123456789"), 0);
  EXPECT_EQ(VString("12").ConsistsOf(""), 0);
  EXPECT_EQ(VString("abcabc").Find(VString("ca")), 2);
  EXPECT_EQ(VString("ab").Find(VString("abc")), -1);
  // An empty search string is found at 0, whereas searching for a character in an empty string
  // gives -1.
  EXPECT_EQ(VString("ab").Find(VString()), 0);
  EXPECT_EQ(S(VString("(text)").StripEnclosing('(', ')')), "text");
  // Each end is stripped on its own, so a lone opener or a lone closer is removed without its
  // partner.
  EXPECT_EQ(S(VString("(").StripEnclosing('(', ')')), "");
  EXPECT_EQ(S(VString("x)").StripEnclosing('(', ')')), "x");
  EXPECT_EQ(S(VString(" \t a b \r\n").Trim()), "a b");
  EXPECT_EQ(S(VString("  ").Trim()), "");
}

TEST(VString, Comparison) {
  EXPECT_EQ(VStringCompare(VString(), VString("")), 0);
  EXPECT_EQ(VStringCompare(VString("a"), VString("b")), -1);
  // Bytes compare as unsigned: 0xE9 is 233, above 'z' at 122. As signed char it would be negative
  // and sort first.
  EXPECT_EQ(VStringCompare(VString("\xE9"), VString("z")), 1);
  EXPECT_EQ(VStringCompare(VString("a"), VString("ab")), -1);
  EXPECT_TRUE(VString() == "");
  EXPECT_TRUE(VString() == (const char*)nullptr);
  EXPECT_TRUE(VString("abc") == "abc");
  EXPECT_FALSE(VString("abc") == "ab");
  EXPECT_FALSE(VString("ab") == "abc");
}

TEST(VString, FreeHelpers) {
  EXPECT_EQ(S(VFormat("%s-%03d", "x", 7)), "x-007");
  // Formatting never writes past its buffer: long results are cut at 9999 bytes.
  std::string big(20000, 'y');
  EXPECT_EQ(VFormat("%s", big.c_str()).length, 9999);
  EXPECT_EQ(S(VToUpper(VString("ab-9z"))), "AB-9Z");
  EXPECT_EQ(ToUpperChar('q'), 'Q');
  EXPECT_EQ(ToUpperChar(0xE9), 0xE9);
  EXPECT_EQ(ToLowerChar('Q'), 'q');
  // Only a dot after the last separator, slash or backslash, starts an extension, so "dir.d/prog"
  // gains the suffix instead of being cut at "dir".
  struct {
    const char* path;
    const char* want;
  } ext[] = {{"dir.d/prog", "dir.d/prog.fsc"}, {"prog.cbl", "prog.fsc"}, {"a\\b.c\\prog", "a\\b.c\\prog.fsc"}};
  for (auto& c : ext) EXPECT_EQ(S(ChangeFileExtension(VString(c.path), VString(".fsc"))), c.want);
  EXPECT_EQ(S(FileBaseName(VString("a/b/prog.cbl"), 0)), "prog");
  // The second argument decides whether the extension stays: 1 keeps it, 0 drops it.
  EXPECT_EQ(S(FileBaseName(VString("a/b/prog.cbl"), 1)), "prog.cbl");
  EXPECT_EQ(S(FileBaseName(VString("x.y/prog"), 0)), "prog");
  // In the mixed-separator case, b and its ".." go first, then c and its "..", leaving a\d. A
  // leading ".." has no directory to cancel and stays.
  struct {
    const char* path;
    const char* want;
  } col[] = {{"a/b/../c", "a/c"},
             {"b/../c", "c"},
             {"a\\b\\..\\c/../d", "a\\d"},
             {"gen/../out.fsc", "out.fsc"},
             {"../x", "../x"},
             {"a/b/c", "a/b/c"}};
  for (auto& c : col) EXPECT_EQ(S(CollapseParentDirs(VString(c.path))), c.want) << c.path;
  // The control byte 1 has no letter escape here and is written in hex, padded to two places with
  // a space.
  EXPECT_EQ(S(VEscape("a\tb\n\x01")), "a\\tb\\n\\0x 1");
  EXPECT_EQ(S(VEscape(nullptr)), "");
}

// The lexically normal form is the one std::filesystem gives, for every path
// of up to seven characters made of a name letter, "." and "/" (all the ways
// "." and ".." components, repeated and trailing separators and the root
// meet), and for paths of up to 80 components.
TEST(VString, LexicallyNormalAsTheFileSystemLibraryGivesIt) {
  const char letters[] = {'a', '.', '/'};
  std::vector<std::string> paths = {"out2/cpy/./C00001.cpy", "/work/run/../out//x.cpy", "./lib/../lib/A.cpy",
                                    "a\\b/../c", "..a/b../.../c"};
  for (int length = 0; length <= 7; length++) {
    int count = 1;
    for (int i = 0; i < length; i++) count *= 3;
    // The base-3 digits of code, lowest first, pick the letters: length 2 with code 5 gives digits
    // 2 and 1, so "/.".
    for (int code = 0; code < count; code++) {
      std::string path;
      for (int i = 0, c = code; i < length; i++, c /= 3) path += letters[c % 3];
      paths.push_back(path);
    }
  }
  const char* const parts[] = {"a", "bb", ".", "..", "", "c.d"};
  unsigned seed = 7;
  // The fixed seed makes each run try the same paths. Unsigned overflow wraps by definition, and
  // the division drops the weaker low bits before the remainder gives 0 to below - 1.
  auto next = [&seed](unsigned below) { return (seed = seed * 1103515245u + 12345u) / 65536u % below; };
  for (int i = 0; i < 2000; i++) {
    std::string path = next(3) == 0 ? "/" : "";
    for (unsigned k = 0, n = next(80); k < n; k++) path += std::string(k ? "/" : "") + parts[next(6)];
    paths.push_back(path + (next(4) == 0 ? "/" : ""));
  }
  for (const std::string& path : paths)
    ASSERT_EQ(QmkLexicallyNormal(path.data(), path.size()), std::filesystem::path(path).lexically_normal().string())
        << "'" << path << "'";
}

// The decimal image is the one printf writes, for the cases that make
// printf's width rules show: the sign inside the width, no padding when the
// number is wider, and the extremes of the type.
TEST(VString, DecimalAsPrintfWritesIt) {
  struct {
    long long value;
    int width;
  } cases[] = {{0, 1},  {7, 1},   {1, 2},  {49, 2},   {88, 2},  {123, 2},     {-5, 2},
               {-5, 3}, {-42, 1}, {0, 5},  {65535, 3}, {9, 20}, {LLONG_MAX, 1}, {LLONG_MIN, 1}};
  for (const auto& c : cases) {
    char want[32];
    // The star takes the width from the int argument: -5 at width 3 gives "-05".
    std::snprintf(want, sizeof want, "%0*lld", c.width, c.value);
    EXPECT_EQ(S(VDecimal(c.value, c.width)), want) << c.value << " width " << c.width;
  }
}

TEST(VStringList, AppendCopyClear) {
  VStringList l;
  l.Append(VString("a"));
  l.Append(VString("b"));
  l.Append(VString("c"));
  EXPECT_EQ(l.Count(), 3);
  VStringList copy(l);
  // Clearing the original while the copy lives shows that the copy has nodes of its own.
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  // Stops the test on a wrong count, because the next check follows two next pointers.
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(S(copy.head->next->next->value), "c");
  // Appending after Clear must set a new head; a leftover tail pointer would lose the item.
  l.Append(VString("d"));
  EXPECT_EQ(S(l.head->value), "d");
}

TEST(VStringArray, Construction) {
  VStringArray a(3);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 3);
  // Slots up to the capacity can be read as empty strings although count is still 0.
  for (int i = 0; i < 3; i++) EXPECT_TRUE(a.items[i].IsEmpty());
  VStringArray none(0);
  EXPECT_EQ(none.capacity, 0);
}

TEST(QmkNameCountTable, SortedAndUnsortedLookup) {
  QmkNameCountTable t(2);
  // The second argument selects sorted order, and the third allows a missing name to be inserted.
  EXPECT_EQ(t.Lookup(VString("A"), 1, 1), 0);
  EXPECT_EQ(t.Lookup(VString("C"), 1, 1), 1);
  EXPECT_EQ(t.capacity, 2);
  // B goes between A and C, which moves C to index 2.
  EXPECT_EQ(t.Lookup(VString("B"), 1, 1), 1);  // third insertion grows the table
  EXPECT_EQ(t.capacity, 4);
  EXPECT_EQ(S(t.At(0).name), "A");
  EXPECT_EQ(S(t.At(1).name), "B");
  EXPECT_EQ(S(t.At(2).name), "C");
  EXPECT_EQ(t.Lookup(VString("B"), 1, 1), 1);
  // The insertion counts as the first use, and the repeated lookup makes it 2.
  EXPECT_EQ(t.At(1).count, 2);
  EXPECT_EQ(t.At(2).count, 1);
  EXPECT_EQ(t.Lookup(VString("Z"), 1, 0), -1);
  // An index outside the used entries, above or below, yields an empty entry.
  EXPECT_EQ(t.At(7).count, 0);
  EXPECT_TRUE(t.At(-1).name.IsEmpty());

  QmkNameCountTable u(1);
  EXPECT_EQ(u.Lookup(VString("x"), 0, 1), 0);
  EXPECT_EQ(u.Lookup(VString("a"), 0, 1), 1);  // unsorted: appended
  EXPECT_EQ(u.Lookup(VString("x"), 0, 1), 0);
  EXPECT_EQ(u.At(0).count, 2);
  // An insertion index past the end keeps the used entries contiguous.
  QmkNameCountEntry e;
  e.name = "q";
  EXPECT_EQ(u.Insert(e, 10), 2);
}

}  // namespace
