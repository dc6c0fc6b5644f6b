// Table tests of the SCREEN SECTION: entries nested by level, their
// positions, values and clauses, the screen attributes they share with
// ACCEPT and DISPLAY items, the duplicate-clause messages, the error nodes
// that keep the text of what does not parse, and ACCEPT and DISPLAY of a
// screen.
#include <gtest/gtest.h>

#include "tests/parser/grammar_cases.h"

namespace {

// A program with the items WS-NAME (X) and WS-N (9) whose SCREEN SECTION
// holds the entries (line 4); the statements are on line 6.
std::string Scr(const std::string& entries, const std::string& statements = "") {
  return "IDENTIFICATION DIVISION. PROGRAM-ID. T. DATA DIVISION.\nWORKING-STORAGE SECTION. 01 WS-NAME PIC X(20). "
         "01 WS-N PIC 99.\nSCREEN SECTION.\n" +
         entries + "\nPROCEDURE DIVISION.\n" + statements + "\n";
}

// A row gives its name, the options, the source, the node to dump, the expected dump, the expected
// messages and a number, which is 0 in the rows without messages and 2 in those with errors. In an
// entry the level is slot 0 and the name slot 1; a clause goes to its own slot wherever it is
// written, and "-" marks a slot left unset. HIGHLIGHT and LOWLIGHT share slot 12, so the second of
// them counts as a duplicate. The first of two duplicates stays: PIC X PIC 9 keeps X.
const GrammarCase kScreenCases[] = {
    {"nested_entries", "", Scr("01 S1.\n05 LINE 1 COL 1 VALUE 'NAME:'.\n05 LINE 1 COL 7 PIC X(20) USING WS-NAME."), "SECTION_SCREEN",
     "SECTION_SCREEN(DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S1, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), "
     "DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(05, NULL_NODE, SCRD_LINE_NUMBER(NULL_NODE, 1), "
     "SCRD_COLUMN_NUMBER(NULL_NODE, 1), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, SCRD_VALUE('NAME:'), -, -, -, -, -, -, -), NULL_NODE), DECL_SCRD(DECL_SCRD_ENTRY(05, "
     "NULL_NODE, SCRD_LINE_NUMBER(NULL_NODE, 1), SCRD_COLUMN_NUMBER(NULL_NODE, 7), -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, SCRD_PICTURE(CHAR_STRING X(20)), -, -, "
     "SCRD_USING(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE WS-NAME))), -, -, -), NULL_NODE)))))",
     "", 0},
    {"positions_and_values", "", Scr("01 S1. 05 'NAME:' LINE 1. 05 LINE PLUS 2 COL - 1. 05 COLUMN. 05 LINE 5 'TEXT'. 05 LINE 'TEXT'.\n05 FILLER VALUE 'X'. 05 COL + 3 LINE NUMBER IS WS-N."), "DECL_SCRD",
     "DECL_SCRD(DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S1, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), "
     "DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(05, NULL_NODE, SCRD_LINE_NUMBER(NULL_NODE, 1), -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, SCRD_VALUE('NAME:'), -, -, -, "
     "-, -, -, -), NULL_NODE), DECL_SCRD(DECL_SCRD_ENTRY(05, NULL_NODE, SCRD_LINE_NUMBER(SCRD_PLUS, 2), "
     "SCRD_COLUMN_NUMBER(SCRD_MINUS, 1), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -), NULL_NODE), DECL_SCRD(DECL_SCRD_ENTRY(05, NULL_NODE, -, "
     "SCRD_COLUMN_NUMBER(NULL_NODE, NULL_NODE), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), NULL_NODE), DECL_SCRD(DECL_SCRD_ENTRY(05, "
     "NULL_NODE, SCRD_LINE_NUMBER(NULL_NODE, 5), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, SCRD_VALUE('TEXT'), -, -, -, -, -, -, -), NULL_NODE), "
     "DECL_SCRD(DECL_SCRD_ENTRY(05, NULL_NODE, SCRD_LINE_NUMBER(NULL_NODE, 'TEXT'), -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), NULL_NODE), "
     "DECL_SCRD(DECL_SCRD_ENTRY(05, EX_FILLER, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, SCRD_VALUE('X'), -, -, -, -, -, -, -), NULL_NODE), "
     "DECL_SCRD(DECL_SCRD_ENTRY(05, NULL_NODE, SCRD_LINE_NUMBER(NULL_NODE, "
     "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE WS-N))), SCRD_COLUMN_NUMBER(SCRD_PLUS, 3), -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), "
     "NULL_NODE)))",
     "", 0},
    {"entry_clauses", "", Scr("01 S1 PIC 99 FROM WS-N TO WS-N BLANK WHEN ZERO JUST RIGHT SIGN LEADING SEPARATE OCCURS 3 TIMES\nUSAGE DISPLAY.\n01 S2 USING WS-NAME PICTURE IS X(20) JUSTIFIED SIGN IS TRAILING OCCURS 2 USAGE IS DISPLAY."), "SECTION_SCREEN",
     "SECTION_SCREEN(DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S1, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, SCRD_JUSTIFIED, "
     "SCRD_SIGN(DX_SIGN_LEADING, DX_SIGN_SEPARATE), -, -, -, SCRD_PICTURE(CHAR_STRING 99), "
     "SCRD_FROM(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE WS-N))), "
     "SCRD_TO(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE WS-N))), -, SCRD_USAGE(DU_DISPLAY), SCRD_BWZ, "
     "SCRD_OCCURS(3)), NULL_NODE), DECL_SCRD(DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S2, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, SCRD_JUSTIFIED, "
     "SCRD_SIGN(DX_SIGN_TRAILING, NULL_NODE), -, -, -, SCRD_PICTURE(CHAR_STRING X(20)), -, -, "
     "SCRD_USING(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE WS-NAME))), SCRD_USAGE(DU_DISPLAY), -, "
     "SCRD_OCCURS(2)), NULL_NODE)))",
     "", 0},
    {"attributes", "", Scr("01 S1 BLANK SCREEN BELL HIGHLIGHT BLINK ERASE EOL REVERSE-VIDEO UNDERLINE AUTO REQUIRED SECURE FULL.\n01 S2 BLANK LINE LOWLIGHT ERASE."), "SECTION_SCREEN",
     "SECTION_SCREEN(DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S1, -, -, -, -, "
     "-, -, DSPL_BELL, DSPL_BLINK, DSPL_ERASE(DSPL_EOL), -, DSPL_HIGHLIGHT, -, -, DSPL_REVERSE_VIDEO, -, "
     "DSPL_UNDERLINE, -, -, -, -, ACCP_AUTO, ACCP_FULL, ACCP_REQUIRED, ACCP_SECURE, -, -, -, "
     "DSPL_BLANK(DSPL_SCREEN), -, -, -, -, -, -, -, -, -), NULL_NODE), DECL_SCRD(DECL_SCRD_ENTRY(01, "
     "NAMED_OBJ_DEF[screen-name] S2, -, -, -, -, -, -, -, -, DSPL_ERASE(NULL_NODE), -, DSPL_LOWLIGHT, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, DSPL_BLANK(DSPL_LINE), -, -, -, -, -, -, -, -, -), "
     "NULL_NODE)))",
     "", 0},
    {"attribute_synonyms_and_prompt", "-lang=mf -line-format=free", Scr("01 S1 FOREGROUND-COLOUR IS 4 BACKGROUND-COLOR 1 BEEP PROMPT CHARACTER IS '_' ZERO-FILL\nLENGTH-CHECK EMPTY-CHECK NO-ECHO AUTO-SKIP REVERSED."), "DECL_SCRD_ENTRY",
     "DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S1, -, -, -, -, -, -, DSPL_BELL, -, -, -, -, -, -, "
     "DSPL_REVERSE_VIDEO, -, -, DSPL_FOREGROUND_COLOR(4), DSPL_BACKGROUND_COLOR(1), -, SCRD_PROMPT('_'), "
     "ACCP_AUTO, ACCP_FULL, ACCP_REQUIRED, ACCP_SECURE, ACCP_ZERO_FILL, -, -, -, -, -, -, -, -, -, -, -, "
     "-)",
     "", 0},
    {"duplicate_clauses", "", Scr("01 S1 PIC X PIC 9 LINE 1 LINE 2 HIGHLIGHT LOWLIGHT."), "DECL_SCRD_ENTRY",
     "DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S1, SCRD_LINE_NUMBER(NULL_NODE, 1), -, -, -, -, -, -, "
     "-, -, -, DSPL_HIGHLIGHT, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "SCRD_PICTURE(CHAR_STRING X), -, -, -, -, -, -)",
     "4:13: ERROR: Clause Picture is set more than once. Ignoring second instance.\n4:26: ERROR: Clause "
     "Line Number is set more than once. Ignoring second instance.\n4:43: ERROR: Clause Highlight/Lowlight "
     "is set more than once. Ignoring second instance.", 2},
    {"clause_errors", "", Scr("01 S1 PIC X FOO 05 BAR. 05 PIC 9."), "SECTION_SCREEN",
     "SECTION_SCREEN(DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S1, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "STMT_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"FOO\")), "
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"BAR\"))), SCRD_VALUE(05), "
     "SCRD_PICTURE(CHAR_STRING X), -, -, -, -, -, -), DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(05, "
     "NULL_NODE, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "SCRD_PICTURE(CHAR_STRING 9), -, -, -, -, -, -), NULL_NODE)))))",
     "4:13: ERROR: syntax error. at token: user-word FOO", 2},
    {"levels_and_entry_error", "", Scr("01 S1. 55 PIC X. 00 PIC X. 99 PIC 9. 05 . 01 S2 VALUE ALL 'X'. 01 S3."), "SECTION_SCREEN",
     "SECTION_SCREEN(DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S1, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), "
     "DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(55, NULL_NODE, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, SCRD_PICTURE(CHAR_STRING X), -, -, -, -, -, -), "
     "NULL_NODE))), DECL_SCRD(DECL_SCRD_ENTRY(00, NULL_NODE, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, SCRD_PICTURE(CHAR_STRING X), -, -, -, -, -, -), "
     "NULL_NODE), DECL_SCRD(DECL_SCRD_ENTRY(99, NULL_NODE, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, SCRD_PICTURE(CHAR_STRING 9), -, -, -, -, -, -), "
     "DECL_DD_LIST(DECL_SCRD(DECL_SCRD_ENTRY(05, NULL_NODE, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), NULL_NODE))), "
     "DECL_SCRD(DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S2, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING "
     "\"VALUE\", TOKEN_STRING \"ALL\")), SCRD_VALUE('X'), -, -, -, -, -, -, -), NULL_NODE), "
     "DECL_SCRD(DECL_SCRD_ENTRY(01, NAMED_OBJ_DEF[screen-name] S3, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), NULL_NODE)))",
     "4:8: ERROR: Level number should be between 01 and 49, or 66, 77, 78, 88, not 55\n4:18: ERROR: Level "
     "number should be between 01 and 49, or 66, 77, 78, 88, not 00\n4:28: ERROR: Level number should be "
     "between 01 and 49, or 66, 77, 78, 88, not 99\n4:55: ERROR: syntax error. at token: keyword ALL", 2},
    {"section_without_entries", "", Scr(""), "SECTION_SCREEN",
     "SECTION_SCREEN(DECL_DD_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST)))",
     "5:1: ERROR: syntax error. at token: keyword PROCEDURE", 2},
    {"screen_items_stay_screen_items", "", Scr("01 S1. 05 PIC X USING WS-NAME.", "DISPLAY S1 ACCEPT S1 DISPLAY WS-NAME ACCEPT WS-N."), "STMT_LIST",
     "STMT_LIST(STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_SCREEN_ITEM(NULL_NODE, "
     "NAMED_OBJ_USE[screen-name](OF_IN_LIST(NAME_USE S1)), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -)), NULL_NODE, NULL_NODE, NULL_NODE), "
     "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_SCREEN_ITEM(NULL_NODE, "
     "NAMED_OBJ_USE[screen-name](OF_IN_LIST(NAME_USE S1)), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
     "-, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -)), NULL_NODE, NULL_NODE, NULL_NODE), "
     "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE "
     "WS-NAME)), -, -, -)), NULL_NODE, NULL_NODE, NULL_NODE), "
     "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_ANSI_ITEM(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE WS-N)), "
     "-, -)), NULL_NODE, NULL_NODE, NULL_NODE))",
     "", 0},
};

// The fixture holds no state, so a row depends only on its own source and options and can be moved
// or removed without touching the others. Among the rows, levels_and_entry_error shows that a bad
// level number does not drop the entry: 55, 00 and 99 are each reported, yet 55 still goes under
// S1, 00 and 99 stand beside S1, and the 05 written after 99 becomes the child of 99.
class ScreenGrammar : public testing::TestWithParam<GrammarCase> {};
TEST_P(ScreenGrammar, Case) { CheckGrammarCase(GetParam()); }
// The suffix of each test name comes from GrammarCaseName(); googletest wants such suffixes unique
// within a suite and made of letters, digits and underscores. The last row of the table depends on
// name resolution: S1 resolves to a screen-name, so DISPLAY S1 and ACCEPT S1 give screen items,
// while WS-NAME and WS-N resolve to data-names and give the ANSI items, although the statements
// are written alike.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenGrammar, testing::ValuesIn(kScreenCases), GrammarCaseName());

// The clauses of a screen entry keep the order in which they were written.
TEST(ScreenClauseOrder, SlotsKeepTheWrittenOrder) {
  EXPECT_EQ(ParseText(Scr("05 'NAME:' LINE 1 BELL."), "", "DECL_SCRD_ENTRY").slotOrders, "0:0 1:1 2:3 8:4 31:2");
}

}  // namespace
