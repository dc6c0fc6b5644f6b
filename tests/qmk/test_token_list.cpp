// Checks the generated token numbering and keyword tables: the numbers that
// the lexer, the grammar and the printers rely on, the names shown to users,
// and the shape and contents of the keyword tables.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "qmk/keyword.h"

namespace {

// Names are stored from the first token on, so 257 is entry 0 and 1747 is entry 1490. Nothing
// checks the range here: a caller must pass a number from QMK_FIRST_TOKEN to QMK_LAST_TOKEN.
const char* NameOf(int number) { return QmkTokenNames[number - QMK_FIRST_TOKEN]; }

// prefix + word, with every "-" of the word written "_".
std::string DerivedName(const char* prefix, const char* word) {
  // For example, "RW_" and "I-O-CONTROL" give "RW_I_O_CONTROL".
  std::string name = std::string(prefix) + word;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

// Counts up to the row whose word is null. That row is not counted, so the result is also its
// index. A table without such a row would be read past its end.
int RowCount(const QmkKeyword* table) {
  int n = 0;
  while (table[n].word != nullptr) ++n;
  return n;
}

// Returns the first row with exactly this word, case included, or null if there is none. The tests
// below use the result without a check, so they may ask only for words that the table holds.
const QmkKeyword* FindRow(const QmkKeyword* table, const char* word) {
  for (; table->word != nullptr; ++table)
    if (std::strcmp(table->word, word) == 0) return table;
  return nullptr;
}

// One expected token. The value comes from the enumeration and the number is written out by hand,
// so a renumbering shows up as a difference between the two.
struct Pin {
  int value;  // the enumerator
  int number;
  const char* name;
};
// Uses one argument both as enumerator and, through #, as text: PIN(RW_AT, 302) becomes Pin{RW_AT,
// 302, "RW_AT"}. The expected name therefore cannot drift from the enumerator that it belongs to.
#define PIN(name, number) Pin{name, number, #name}

// Every number that code relies on: the token-number table of the token
// layer, the numbers yylex and the clause collection use, the special
// registers, and the ends of the SQL and CICS keyword ranges.
const Pin kPins[] = {
    PIN(PRTY_LOW, 257), PIN(RW_DATA_DIVISION, 292), PIN(RW_FILE_SECTION, 293),
    PIN(RW_INPUT_OUTPUT_SECTION, 294), PIN(RW_ENVIRONMENT_DIVISION, 295), PIN(RW_ID_DIVISION, 296),
    PIN(RW_END_DECLARATIVES, 297), PIN(RW_END_PROGRAM, 298), PIN(TK_AREA_A_NAME, 299),
    PIN(CMB_NOT_ON_AT, 300), PIN(CMB_ON_BEF_KWD, 301), PIN(RW_AT, 302), PIN(RW_ON, 303),
    PIN(RW_ESCAPE, 304), PIN(RW_EXCEPTION, 305), PIN(RW_OVERFLOW, 306), PIN(RW_INVALID, 307),
    PIN(RW_WITH_DATA, 309), PIN(RW_EXIT, 338), PIN(RW_EXIT_PERFORM, 339),
    PIN(RW_NEXT_SENTENCE, 360), PIN(RW_PERFORM, 363), PIN(RW_ROLLBACK, 373),
    PIN(RW_ROLLBACK_WANG, 374), PIN(SEP_UNINLINED_COPY, 396), PIN(SEP_INLINED_COPY, 397),
    PIN(SEP_COPY_INC, 398), PIN(SEP_COPY_EOF, 399), PIN(SEP_REPLACE, 400), PIN(SEP_ERROR, 401),
    PIN(SEP_LEFT_PAR, 402), PIN(SEP_RIGHT_PAR, 403), PIN(SEP_DOT, 404), PIN(SEP_SPACE, 405),
    PIN(SEP_COMMA, 406), PIN(SEP_SEMI, 407), PIN(SEP_COLON, 408), PIN(SEP_AMPER, 409),
    PIN(SEP_EQEQ, 410), PIN(SEP_EOF, 411), PIN(PRESERVED_SPACE, 412), PIN(PRESERVED_STRING, 413),
    PIN(TK_NONNUM_LIT, 414), PIN(TK_INT_NUM_LIT, 415), PIN(TK_REAL_NUM_LIT, 416),
    PIN(TK_PIC_CHAR_STRING, 417), PIN(TK_CHAR_STRING, 418), PIN(TK_USER_DEFD_WORD, 419),
    PIN(TK_FUNC_NAME_NO_ARGS, 420), PIN(TK_FUNC_NAME_WITH_ARGS, 421), PIN(UW_SYMBOLIC_CHAR, 422),
    PIN(UW_SYMBOLIC_CONSTANT, 423), PIN(UW_CONSTANT_NAME, 424), PIN(RW_OR, 425), PIN(RW_AND, 426),
    PIN(OP_ABBR_AND_OR, 427), PIN(OP_NOT, 428), PIN(OP_PLUS, 429), PIN(OP_MINUS, 430),
    PIN(OP_MUL, 431), PIN(OP_DIV, 432), PIN(OP_EXP, 433), PIN(OP_UN_PLUS, 434),
    PIN(OP_UN_MINUS, 435), PIN(OP_EQ, 436), PIN(OP_NE, 437), PIN(OP_GT, 438), PIN(OP_GE, 439),
    PIN(OP_LT, 440), PIN(OP_LE, 441), PIN(RW_RETURN_CODE, 443), PIN(RW_SHIFT_IN, 444),
    PIN(RW_SHIFT_OUT, 445), PIN(RW_SORT_CONTROL, 446), PIN(RW_SORT_CORE_SIZE, 447),
    PIN(RW_SORT_FILE_SIZE, 448), PIN(RW_SORT_MESSAGE, 449), PIN(RW_SORT_MODE_SIZE, 450),
    PIN(RW_SORT_RETURN, 451), PIN(RW_SORT_STATUS, 452), PIN(RW_TALLY, 453),
    PIN(RW_CURRENT_DATE, 454), PIN(RW_TIME_OF_DAY, 455), PIN(RW_WHEN_COMPILED, 456),
    PIN(RW_DEBUG_ITEM, 459), PIN(RW_DEBUG_LINE, 460), PIN(RW_DEBUG_NAME, 461),
    PIN(RW_DEBUG_SUB_1, 462), PIN(RW_DEBUG_SUB_2, 463), PIN(RW_DEBUG_SUB_3, 464),
    PIN(RW_DEBUG_CONTENTS, 465), PIN(RW_COMMUNICATION, 484), PIN(RW_CONFIGURATION, 485),
    PIN(RW_DATA, 486), PIN(RW_DIVISION, 487), PIN(RW_DECLARATIVES, 488), PIN(RW_ENVIRONMENT, 489),
    PIN(RW_FD, 490), PIN(RW_FILE, 491), PIN(RW_FILE_CONTROL, 493), PIN(RW_IDENTIFICATION, 494),
    PIN(RW_I_O_CONTROL, 495), PIN(RW_INPUT_OUTPUT, 496), PIN(RW_LINKAGE, 497),
    PIN(RW_LOCAL_STORAGE, 498), PIN(RW_SD, 504), PIN(RW_SPECIAL_NAMES, 507),
    PIN(RW_WORKING_STORAGE, 508), PIN(RW_COL, 517), PIN(RW_ALTERNATE, 564),
    PIN(RW_ALTERNATE_WANG, 565), PIN(RW_ASCENDING, 573), PIN(RW_ASSIGN, 575),
    PIN(RW_ASSIGN_WANG, 576), PIN(RW_CD, 590), PIN(RW_DESCENDING, 652), PIN(RW_END, 669),
    PIN(RW_END_OF_PAGE, 670), PIN(RW_EOP, 674), PIN(RW_ID, 707), PIN(RW_LIN, 734),
    PIN(RW_NEXT, 754), PIN(RW_NOT, 757), PIN(RW_NOTE, 758), PIN(RW_PROGRAM, 796), PIN(RW_RD, 802),
    PIN(RW_SECTION, 838), PIN(RW_SENTENCE, 844), PIN(RW_SIZE, 849), PIN(RW_WITH, 919),
    PIN(CM_BLANK_LINE, 958), PIN(CM_COMMENT, 959), PIN(CM_INLINE_COMMENT, 960),
    PIN(CM_PERSISTENT, 961), PIN(CM_LIBR_INC, 962), PIN(TK_COPY, 963), PIN(TK__INC, 964),
    PIN(TK_END_NOTE, 965), PIN(TK_CICS, 966), PIN(TK_SQL, 967), PIN(MSG_INFO, 968),
    PIN(MSG_WARN, 969), PIN(MSG_ERR, 970), PIN(MSG_SEVERE, 971), PIN(MSG_TERMINAL, 972),
    PIN(ST_EXACT_NUM_LIT, 1135), PIN(ST_APPROX_NUM_LIT, 1136), PIN(ST_STR_LITER, 1137),
    PIN(ST_IDENT, 1138), PIN(ST_DELIM_IDENT, 1139), PIN(ST_COMMA, 1140), PIN(ST_DOT, 1141),
    PIN(ST_COLON, 1142), PIN(ST_SEMI, 1143), PIN(ST_LEFT_PAR, 1144), PIN(ST_RIGHT_PAR, 1145),
    PIN(ST_LEFT_BRK, 1146), PIN(ST_RIGHT_BRK, 1147), PIN(ST_PLUS, 1148), PIN(ST_MINUS, 1149),
    PIN(ST_STAR, 1150), PIN(ST_SLASH, 1151), PIN(ST_PERC, 1152), PIN(ST_QMARK, 1153),
    PIN(ST_VERT, 1154), PIN(ST_EQ, 1155), PIN(ST_LT, 1156), PIN(ST_GT, 1157),
    PIN(ST_RIGHT_ANGLE, 1158), PIN(STK_WITH_HOLD, 1159), PIN(STK_WITH_RETURN, 1160),
    PIN(STK_ABSOLUTE, 1161), PIN(STK_HOLD, 1275), PIN(STK_RETURN, 1360), PIN(STK_WITH, 1423),
    PIN(STK_ZONE, 1427), PIN(CTK_ABCODE, 1428), PIN(CTK_YYYYMMDD, 1747),
};

// Compares each pinned number with two sources, the enumeration and the name table, so a shift in
// just one of them is noticed as well.
TEST(TokenNumbering, PinnedNumbersAndTheirNames) {
  std::set<int> seen;
  for (const Pin& p : kPins) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.value, p.number);
    EXPECT_STREQ(NameOf(p.number), p.name);
    // The second member of insert's result is false if the number was already in the set, which
    // would mean a mistake in the list above rather than in the tokens.
    EXPECT_TRUE(seen.insert(p.number).second) << "number listed twice";
  }
}

// The ends and the count must agree: 1747 - 257 + 1 = 1491. The user figurative token, 1748, lies
// one past the last name, so it must not be used to index QmkTokenNames.
TEST(TokenNumbering, NumberRange) {
  EXPECT_EQ(QMK_FIRST_TOKEN, 257);
  EXPECT_EQ(QMK_LAST_TOKEN, 1747);
  EXPECT_EQ(QMK_TOKEN_COUNT, 1491);
  EXPECT_EQ(QMK_USER_FIGURATIVE_TOKEN, 1748);
  EXPECT_EQ(std::size(QmkTokenNames), size_t(QMK_TOKEN_COUNT));
  EXPECT_STREQ(QmkTokenNames[0], "PRTY_LOW");
  EXPECT_STREQ(QmkTokenNames[QMK_TOKEN_COUNT - 1], "CTK_YYYYMMDD");
}

// Every number has a distinct name; numbers without a token are named
// TK_UNUSED_<number> and lie below the SQL tokens (only a handful remain).
TEST(TokenNumbering, EveryNumberHasOneDistinctName) {
  std::set<std::string> names;
  int unused = 0;
  for (int n = QMK_FIRST_TOKEN; n <= QMK_LAST_TOKEN; ++n) {
    // Has to come before the insert, which builds a std::string from the name; a null pointer
    // there is undefined behavior. ASSERT leaves the test, where EXPECT would go on.
    ASSERT_NE(NameOf(n), nullptr) << n;
    EXPECT_TRUE(names.insert(NameOf(n)).second) << NameOf(n);
    // Ten is the length of "TK_UNUSED_", so only the prefix is compared. The number that follows
    // is checked next: a placeholder name must carry its own number, or it would hide a shifted
    // table.
    if (std::strncmp(NameOf(n), "TK_UNUSED_", 10) == 0) {
      ++unused;
      EXPECT_EQ(NameOf(n), "TK_UNUSED_" + std::to_string(n));
      EXPECT_LT(n, ST_EXACT_NUM_LIT);
    }
  }
  // An upper bound, not an exact count: an unused number may be given to a new token without
  // changing this test, but a larger gap in the numbering fails.
  EXPECT_LE(unused, 20);
}

TEST(TokenNumbering, TableSizes) {
  EXPECT_EQ(QMK_RESERVED_WORD_COUNT, 769);
  EXPECT_EQ(QMK_SPECIAL_REGISTER_COUNT, 23);
  EXPECT_EQ(QMK_SQL_KEYWORD_COUNT, 267);
  EXPECT_EQ(QMK_CICS_KEYWORD_COUNT, 320);
  // Walks to the end row, so this counts the rows really present and not just the constant. The
  // SQL and CICS texts are plain arrays whose full size equals their count, so they have no end
  // row, and loops over them need the count.
  EXPECT_EQ(RowCount(QmkReservedWords), 769);
  EXPECT_EQ(RowCount(QmkSpecialRegisterWords), 23);
  EXPECT_EQ(std::size(QmkSqlKeywordTexts), 267u);
  EXPECT_EQ(std::size(QmkCicsKeywordTexts), 320u);
  // With 769 rows at indexes 0 to 768, index 769 is the end row. Its word is null, and its token
  // and mask must be zero as well.
  const QmkKeyword* ends[] = {&QmkReservedWords[769], &QmkSpecialRegisterWords[23]};
  for (const QmkKeyword* end : ends) {
    EXPECT_EQ(end->token, 0);
    EXPECT_EQ(end->mask, 0u);
  }
}

// Rows at fixed places of the reserved-word table: the table keeps the order
// in which its rows are grouped by mask.
TEST(TokenNumbering, ReservedWordRows) {
  // A row expected at one exact index. Inserting or moving a row earlier in the table shifts the
  // later ones and fails here, even if each word still has its right token and mask.
  struct Row {
    int index;
    int token;
    QmkDialects mask;
    const char* word;
  };
  // Rows 253 and 254 pin a border between two groups: ZEROS still has the mask 0xffd35e, while
  // ARITHMETIC begins with 0x80000.
  const Row rows[] = {
      {0, RW_ACCEPT, 0xffd35e, "ACCEPT"},
      {14, RW_AT, 0xffd35e, "AT"},
      {94, RW_I_O_CONTROL, 0xffd35e, "I-O-CONTROL"},
      {253, RW_ZEROS, 0xffd35e, "ZEROS"},
      {254, RW_ARITHMETIC, 0x80000, "ARITHMETIC"},
      {520, RW_DATABASE_NAME, 0x40001, "DATABASE-NAME"},  // a context keyword
      {534, RW_NOTE, 0x90008, "NOTE"},
      {547, RW_SWITCH_0, 0x1048e05, "SWITCH-0"},
      {587, RW_EXTEND_SEARCH, 0x10000, "EXTENDED-SEARCH"},
      {599, RW_F, 0x1000e1d, "F"},
      {687, RW_DISC, 0x28000, "DISC"},
      {748, RW_COL, 0xe08600, "COL"},
      {768, RW_EXCLUSIVE, 0x1cc2200, "EXCLUSIVE"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    const QmkKeyword& k = QmkReservedWords[r.index];
    EXPECT_STREQ(k.word, r.word);
    EXPECT_EQ(k.token, r.token);
    EXPECT_EQ(k.mask, r.mask);
  }
  // A token number does not follow from the row: COL is in row 748 with number 517, and NOTE is in
  // row 534 with number 758.
  EXPECT_EQ(RW_COL, 517);
  EXPECT_EQ(RW_NOTE, 758);
}

// Each reserved word's token is RW_ + the word with "-" written "_", except
// EXTENDED-SEARCH, whose token is RW_EXTEND_SEARCH.
TEST(TokenNumbering, ReservedWordTokensFollowTheNamingRule) {
  for (const QmkKeyword* k = QmkReservedWords; k->word != nullptr; ++k) {
    // By the rule alone the word would give RW_EXTENDED_SEARCH, a name that the table does not use
    // for it.
    std::string expected = std::strcmp(k->word, "EXTENDED-SEARCH") == 0 ? "RW_EXTEND_SEARCH"
                                                                        : DerivedName("RW_", k->word);
    // The range is asserted before NameOf, which indexes the name table without a check; a stray
    // token would read outside it.
    ASSERT_GE(k->token, QMK_FIRST_TOKEN) << k->word;
    ASSERT_LE(k->token, QMK_LAST_TOKEN) << k->word;
    EXPECT_EQ(NameOf(k->token), expected);
    EXPECT_EQ(k->mask >> 26, 0u) << k->word << ": bits 26-31 belong to no dialect";
  }
  // EXTEND is a reserved word of its own, so the shortened name of the other token must not make
  // the two words share one number.
  EXPECT_EQ(FindRow(QmkReservedWords, "EXTENDED-SEARCH")->token, RW_EXTEND_SEARCH);
  EXPECT_EQ(FindRow(QmkReservedWords, "EXTEND")->token, RW_EXTEND);
  EXPECT_NE(RW_EXTEND, RW_EXTEND_SEARCH);
}

// The whole special-register table; COL has another mask here than in the
// reserved words, and both tables keep their own.
TEST(TokenNumbering, SpecialRegisterTable) {
  const QmkKeyword expected[] = {
    {RW_CURRENT_DATE, 0x10008, "CURRENT-DATE"},
    {RW_COL, 0x402000, "COL"},
    {RW_DEBUG_CONTENTS, 0xfbd35e, "DEBUG-CONTENTS"},
    {RW_DEBUG_ITEM, 0xfbd35e, "DEBUG-ITEM"},
    {RW_DEBUG_LINE, 0xfbd35e, "DEBUG-LINE"},
    {RW_DEBUG_NAME, 0xfbd35e, "DEBUG-NAME"},
    {RW_DEBUG_SUB_1, 0xfbd35e, "DEBUG-SUB-1"},
    {RW_DEBUG_SUB_2, 0xfbd35e, "DEBUG-SUB-2"},
    {RW_DEBUG_SUB_3, 0xfbd35e, "DEBUG-SUB-3"},
    {RW_LIN, 0x2000, "LIN"},
    {RW_RETURN_CODE, 0x898b58, "RETURN-CODE"},
    {RW_SHIFT_IN, 0x80010, "SHIFT-IN"},
    {RW_SHIFT_OUT, 0x80010, "SHIFT-OUT"},
    {RW_SORT_CONTROL, 0x80010, "SORT-CONTROL"},
    {RW_SORT_CORE_SIZE, 0x90018, "SORT-CORE-SIZE"},
    {RW_SORT_FILE_SIZE, 0x90018, "SORT-FILE-SIZE"},
    {RW_SORT_MESSAGE, 0x80018, "SORT-MESSAGE"},
    {RW_SORT_MODE_SIZE, 0x90018, "SORT-MODE-SIZE"},
    {RW_SORT_RETURN, 0x90018, "SORT-RETURN"},
    {RW_SORT_STATUS, 0x90000, "SORT-STATUS"},
    {RW_TALLY, 0x90018, "TALLY"},
    {RW_TIME_OF_DAY, 0x10008, "TIME-OF-DAY"},
    {RW_WHEN_COMPILED, 0x890e58, "WHEN-COMPILED"},
  };
  // Asserted first because the loop below uses the index of this list on the real table. With a
  // row too many here, the loop would go past that table's last word to a null one.
  ASSERT_EQ(std::size(expected), size_t(QMK_SPECIAL_REGISTER_COUNT));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].word);
    const QmkKeyword& k = QmkSpecialRegisterWords[i];
    EXPECT_STREQ(k.word, expected[i].word);
    EXPECT_EQ(k.token, expected[i].token);
    EXPECT_EQ(k.mask, expected[i].mask);
    // The naming rule holds in this table without an exception.
    EXPECT_EQ(NameOf(k.token), DerivedName("RW_", k.word));
  }
  // Both rows lead to the same token, RW_COL, but neither mask contains the other: 0x402000 has
  // bit 13, which 0xe08600 lacks, and the latter has bit 23, which the former lacks. One row could
  // not stand in for both.
  EXPECT_EQ(FindRow(QmkReservedWords, "COL")->mask, 0xe08600u);
  EXPECT_EQ(FindRow(QmkSpecialRegisterWords, "COL")->mask, 0x402000u);
}

// The SQL and CICS keyword texts are indexed by number minus the first
// keyword number, and each keyword's token is the prefix + its text.
TEST(TokenNumbering, SqlAndCicsKeywords) {
  // Describes one keyword array for the loop below. The count is kept beside the pointer because a
  // pointer no longer knows the size of its array; first is the token number that belongs to
  // texts[0].
  struct Table {
    const char* const* texts;
    int count;
    int first;
    const char* prefix;
  };
  const Table tables[] = {
      {QmkSqlKeywordTexts, QMK_SQL_KEYWORD_COUNT, QMK_FIRST_SQL_KEYWORD, "STK_"},
      {QmkCicsKeywordTexts, QMK_CICS_KEYWORD_COUNT, QMK_FIRST_CICS_KEYWORD, "CTK_"},
  };
  // Text i belongs to token first + i. Number 1161 is thus "ABSOLUTE" and STK_ABSOLUTE, and 1428 +
  // 319 = 1747 is "YYYYMMDD" and CTK_YYYYMMDD. A text added, dropped or moved on one side only
  // breaks the match.
  for (const Table& t : tables)
    for (int i = 0; i < t.count; ++i) EXPECT_EQ(NameOf(t.first + i), DerivedName(t.prefix, t.texts[i]));

  EXPECT_EQ(QMK_FIRST_SQL_KEYWORD, 1161);
  EXPECT_EQ(QMK_FIRST_CICS_KEYWORD, 1428);
  // The two ranges join without a gap: 1161 + 267 = 1428, and 1428 + 320 - 1 = 1747. A keyword
  // added to SQL therefore moves every CICS number, and the last token with them.
  EXPECT_EQ(QMK_FIRST_CICS_KEYWORD, QMK_FIRST_SQL_KEYWORD + QMK_SQL_KEYWORD_COUNT);
  EXPECT_EQ(QMK_LAST_TOKEN, QMK_FIRST_CICS_KEYWORD + QMK_CICS_KEYWORD_COUNT - 1);

  // Spot checks with literal texts. The loop above compares two tables with each other, so it
  // would still pass if both had changed in the same way.
  struct Text {
    const char* const* texts;
    int index;
    const char* text;
  };
  // The first numbers are written out here, so the index depends only on the enumerator: STK_HOLD
  // is 1275, and 1275 - 1161 = 114 must be the place of "HOLD". Indexes 266 and 319 are the last
  // entries of the two arrays.
  const Text texts[] = {
      {QmkSqlKeywordTexts, 0, "ABSOLUTE"},
      {QmkSqlKeywordTexts, 266, "ZONE"},
      {QmkSqlKeywordTexts, STK_HOLD - 1161, "HOLD"},
      {QmkSqlKeywordTexts, STK_RETURN - 1161, "RETURN"},
      {QmkSqlKeywordTexts, STK_WITH - 1161, "WITH"},
      {QmkSqlKeywordTexts, STK_SELECT - 1161, "SELECT"},
      {QmkCicsKeywordTexts, 0, "ABCODE"},
      {QmkCicsKeywordTexts, CTK_HANDLE - 1428, "HANDLE"},
      {QmkCicsKeywordTexts, 319, "YYYYMMDD"},
  };
  for (const Text& t : texts) EXPECT_STREQ(t.texts[t.index], t.text);
}

}  // namespace
