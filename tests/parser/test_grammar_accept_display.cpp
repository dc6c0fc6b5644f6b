// Table tests of ACCEPT, DISPLAY and EXHIBIT: the screen items the grammar
// builds (seen as they are in a program with CONSOLE IS CRT, where every item
// stays a screen item), the screen and input attributes and their slots, the
// duplicate-phrase message, the ANSI and device forms that the items become
// at the end of the program, the position prefix, the cd-name reading, the
// context keywords, the exception phrases and the NOT ON EXCEPTION trial.
#include <gtest/gtest.h>

#include <map>

#include "tests/parser/grammar_cases.h"

namespace {

// Parses small programs and compares the dump of one node with text put together by the helpers
// here. Program and Crt write the source; Use, Item, AcceptItem, DisplayItem, Accept and Display
// write the expected tree from the inside out, a name into an item and an item into a statement.
// Each table row pairs the two with the expected message and result, and one parameterized test
// checks the rows. The last test compares dumps that carry the source words as well.
const std::string kMf = "-lang=mf -line-format=free";

// A program with the items A, B (X), D, K (9) and CD-1, COMMAND-LINE (X),
// the environment text on line 1; the statements start on line 4.
std::string Program(const std::string& statements, const std::string& environment = "") {
  return "IDENTIFICATION DIVISION. PROGRAM-ID. T. " + environment +
         "\nDATA DIVISION. WORKING-STORAGE SECTION. 01 A PIC X. 01 B PIC X. 01 D PIC 9. 01 K PIC 9. 01 CD-1 PIC X. "
         "01 COMMAND-LINE PIC X.\nPROCEDURE DIVISION.\n" +
         statements + "\n";
}
// With this paragraph DISPLAY 'X' UPON CONSOLE WITH NO ADVANCING stays a DISPLAY_SCREEN_ITEM with
// slots 5, 7 and 31 filled. Without it the same statement ends as a DISPLAY_ANSI_ITEM with four
// slots, so a new row must pick the source helper that fits the form it expects.
const std::string kCrt = "ENVIRONMENT DIVISION. CONFIGURATION SECTION. SPECIAL-NAMES. CONSOLE IS CRT.";
// Declares PRINTER-NAME as a mnemonic name, which makes DISPLAY A UPON PRINTER-NAME a
// DISPLAY_FUNC_ITEM rather than an ANSI item.
const std::string kPrinter = "ENVIRONMENT DIVISION. CONFIGURATION SECTION. SPECIAL-NAMES. PRINTER IS PRINTER-NAME.";
std::string Crt(const std::string& statements) { return Program(statements, kCrt); }

// Fits unqualified data names only, as the list holds a single NAME_USE. The mnemonic name in the
// printer row has another category, so that row writes its node out.
std::string Use(const char* name) { return std::string("NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE ") + name + "))"; }
// These strings must stay above the case table: objects in one file are initialized from top to
// bottom, and the table reads them while it is built.
const std::string kA = Use("A"), kB = Use("B"), kK = Use("K");

// An item of op with n slots, the given ones filled, the others empty.
std::string Item(const char* op, int n, const std::map<int, std::string>& slots) {
  std::string s = std::string(op) + "(";
  // Slots are numbered from 0: with op ITEM, n 3 and only slot 1 set to 'A', the result is ITEM(-,
  // 'A', -). A slot number of n or more is not looked up and drops out of the expected text
  // without a sign.
  for (int i = 0; i < n; i++) {
    auto it = slots.find(i);
    // A dash is a slot that holds nothing, while NULL_NODE is a node standing in it. Rows
    // therefore fill slot 0 with NULL_NODE when there is no position prefix, and with
    // EX_ADIS_MS_POSN(1, 1) for DISPLAY (1, 1) 'HELLO'.
    s += (i ? ", " : "") + (it == slots.end() ? std::string("-") : it->second);
  }
  return s + ")";
}
// Phrases common to both statements have the same slot numbers in the rows below, such as 5 for
// FROM or UPON, 7 for WITH, 8 for the bell and 15 for reverse video. Input phrases have their own,
// such as 21 for PROMPT and 34 for TIMEOUT.
std::string AcceptItem(const std::map<int, std::string>& slots) { return Item("ACCEPT_SCREEN_ITEM", 39, slots); }
std::string DisplayItem(const std::map<int, std::string>& slots) { return Item("DISPLAY_SCREEN_ITEM", 32, slots); }
// The rest is three operands in fixed order: the exception phrase, the NOT phrase and END-ACCEPT.
// In ACCEPT A ON EXCEPTION ACCEPT B NOT ON EXCEPTION CONTINUE END-ACCEPT the last two belong to
// the inner ACCEPT, so the outer one has NULL_NODE in both places.
std::string Accept(const std::string& items, const std::string& rest = "NULL_NODE, NULL_NODE, NULL_NODE") {
  return "STMT_ACCEPT(ACCEPT_ITEM_LIST(" + items + "), " + rest + ")";
}
// The three operands follow the same order, but ON_DISPLAY_EXCEPTION holds just the statements,
// whereas ON_ACCEPT_EXCEPTION has a place for an identifier in front of them.
std::string Display(const std::string& items, const std::string& rest = "NULL_NODE, NULL_NODE, NULL_NODE") {
  return "STMT_DISPLAY(DISPLAY_ITEM_LIST(" + items + "), " + rest + ")";
}

// A row gives a name, the options, the source, the node to dump, its expected dump, the expected
// message and the result: 0 without a message, 1 with a warning, 2 with an error. When two phrases
// want one slot the first stays, so HIGHLIGHT LOWLIGHT leaves DSPL_HIGHLIGHT in slot 12 and the
// message points at LOWLIGHT, 4:21. The warning about the lost WITH points at the start of the
// item, 4:8, not at the word itself in column 10.
const GrammarCase kAcceptDisplayCases[] = {
    // Screen items as the grammar builds them.
    {"accept_from_date_yyyymmdd", kMf, Crt("ACCEPT A FROM DATE YYYYMMDD."), "STMT_ACCEPT",
     Accept(AcceptItem({{0, "NULL_NODE"}, {1, kA}, {5, "ACCP_FROM(ACCP_DATE(ACCP_DATE_YYYYMMDD))"}})), "", 0},
    {"accept_from_day", kMf, Crt("ACCEPT A FROM DAY."), "STMT_ACCEPT",
     Accept(AcceptItem({{0, "NULL_NODE"}, {1, kA}, {5, "ACCP_FROM(ACCP_DAY(NULL_NODE))"}})), "", 0},
    {"display_upon_console_with_no_advancing", kMf, Crt("DISPLAY 'X' UPON CONSOLE WITH NO ADVANCING."),
     "STMT_DISPLAY",
     Display(DisplayItem(
         {{0, "NULL_NODE"}, {1, "'X'"}, {5, "DSPL_UPON(IOF_CONSOLE)"}, {7, "DSPL_WITH"}, {31, "DSPL_NO_ADVANCING"}})),
     "", 0},
    {"accept_line_column_timeout", kMf, Crt("ACCEPT A AT LINE NUMBER 3 COLUMN 5 TIMEOUT AFTER K PROMPT."),
     "STMT_ACCEPT",
     Accept(AcceptItem({{0, "NULL_NODE"},
                        {1, kA},
                        {2, "DSPL_LINE_NUMBER(3)"},
                        {3, "DSPL_COLUMN_NUMBER(5)"},
                        {21, "ACCP_PROMPT(NULL_NODE)"},
                        {34, "ACCP_TIMEOUT(" + kK + ")"}})),
     "", 0},
    {"two_items", kMf, Crt("DISPLAY A B UPON CRT."), "STMT_DISPLAY",
     Display(DisplayItem({{0, "NULL_NODE"}, {1, kA}}) + ", " +
             DisplayItem({{0, "NULL_NODE"}, {1, kB}, {5, "DSPL_UPON(IOF_CRT)"}})),
     "", 0},
    // Attributes: one slot per attribute, synonyms alike, in ACCEPT and DISPLAY alike.
    {"display_attributes", kMf, Crt("DISPLAY A ERASE EOS FOREGROUND-COLOUR IS 4 BLANK SCREEN REVERSE-VIDEO HIGHLIGHT."),
     "STMT_DISPLAY",
     Display(DisplayItem({{0, "NULL_NODE"},
                          {1, kA},
                          {10, "DSPL_ERASE(DSPL_EOS)"},
                          {12, "DSPL_HIGHLIGHT"},
                          {15, "DSPL_REVERSE_VIDEO"},
                          {18, "DSPL_FOREGROUND_COLOR(4)"},
                          {29, "DSPL_BLANK(DSPL_SCREEN)"}})),
     "", 0},
    {"accept_attributes", kMf, Crt("ACCEPT A AUTO-SKIP NO-ECHO ZERO-FILL EMPTY-CHECK FULL REVERSE-VIDEO BEEP."),
     "STMT_ACCEPT",
     Accept(AcceptItem({{0, "NULL_NODE"},
                        {1, kA},
                        {8, "DSPL_BELL"},
                        {15, "DSPL_REVERSE_VIDEO"},
                        {22, "ACCP_AUTO"},
                        {23, "ACCP_FULL"},
                        {24, "ACCP_REQUIRED"},
                        {25, "ACCP_SECURE"},
                        {26, "ACCP_ZERO_FILL"}})),
     "", 0},
    {"erase_alone", kMf, Crt("DISPLAY 'A' ERASE."), "STMT_DISPLAY",
     Display(DisplayItem({{0, "NULL_NODE"}, {1, "'A'"}, {10, "DSPL_ERASE(NULL_NODE)"}})), "", 0},
    {"erase_as_the_value", kMf, Crt("DISPLAY ERASE."), "STMT_DISPLAY",
     Display(DisplayItem({{0, "NULL_NODE"}, {1, "DSPL_MS_ERASE"}})), "", 0},
    // Phrases that share a slot exclude each other.
    {"bell_and_beep", kMf, Crt("DISPLAY A BELL BEEP."), "STMT_DISPLAY",
     Display(DisplayItem({{0, "NULL_NODE"}, {1, kA}, {8, "DSPL_BELL"}})),
     "4:16: ERROR: Clause Bell is set more than once. Ignoring second instance.", 2},
    {"lowlight_after_highlight", kMf, Crt("DISPLAY A HIGHLIGHT LOWLIGHT."), "STMT_DISPLAY",
     Display(DisplayItem({{0, "NULL_NODE"}, {1, kA}, {12, "DSPL_HIGHLIGHT"}})),
     "4:21: ERROR: Clause Highlight/Lowlight is set more than once. Ignoring second instance.", 2},
    {"left_and_right_justify", kMf, Crt("ACCEPT A LINE 3 COL 5 LEFT-JUSTIFY RIGHT-JUSTIFY."), "STMT_ACCEPT",
     Accept(AcceptItem({{0, "NULL_NODE"},
                        {1, kA},
                        {2, "DSPL_LINE_NUMBER(3)"},
                        {3, "DSPL_COLUMN_NUMBER(5)"},
                        {27, "ACCP_LEFT_JUSTIFY"}})),
     "4:36: ERROR: Clause Just is set more than once. Ignoring second instance.", 2},
    {"from_and_unit", kMf, Crt("ACCEPT A FROM CRT UNIT 1."), "STMT_ACCEPT",
     Accept(AcceptItem({{0, "NULL_NODE"}, {1, kA}, {5, "ACCP_FROM(IOF_CRT)"}})),
     "4:19: ERROR: Clause From or Upon is set more than once. Ignoring second instance.", 2},
    // The position prefix.
    {"position_prefix", kMf, Program("DISPLAY (1, 1) 'HELLO'."), "STMT_DISPLAY",
     Display(DisplayItem({{0, "EX_ADIS_MS_POSN(1, 1)"}, {1, "'HELLO'"}})), "", 0},
    {"position_prefix_offsets", kMf, Program("DISPLAY (D + 1, K - 2) A."), "EX_ADIS_MS_POSN",
     "EX_ADIS_MS_POSN(OP_ADD_IX(" + Use("D") + ", 1), OP_SUB_IX(" + kK + ", 2))", "", 0},
    // At the end of the program: plain console items become ANSI items,
    // other devices function items; screen operations stay.
    {"display_ansi", kMf, Program("DISPLAY 'HELLO'."), "STMT_DISPLAY",
     Display("DISPLAY_ANSI_ITEM('HELLO', -, -, -)"), "", 0},
    {"display_ansi_keeps_upon_and_no_advancing", kMf, Program("DISPLAY 'X' UPON CONSOLE WITH NO ADVANCING."),
     "STMT_DISPLAY", Display("DISPLAY_ANSI_ITEM('X', DSPL_UPON(IOF_CONSOLE), -, DSPL_NO_ADVANCING)"), "", 0},
    {"display_upon_mnemonic", kMf, Program("DISPLAY A UPON PRINTER-NAME WITH NO ADVANCING.", kPrinter), "STMT_DISPLAY",
     Display("DISPLAY_FUNC_ITEM(" + kA + ", DSPL_UPON(NAMED_OBJ_USE[mnemonic-name](OF_IN_LIST(NAME_USE PRINTER-NAME))), -)"),
     "", 0},
    {"display_screen_stays", kMf, Program("DISPLAY A UPON CRT-UNDER. DISPLAY B WITH BLINK."), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(" +
         Display(DisplayItem({{0, "NULL_NODE"}, {1, kA}, {5, "DSPL_UPON(IOF_CRT_UNDER)"}})) +
         ")), SENTENCE(STMT_LIST(" +
         Display(DisplayItem({{0, "NULL_NODE"}, {1, kB}, {7, "DSPL_WITH"}, {9, "DSPL_BLINK"}})) + ")))",
     "", 0},
    {"accept_ansi_and_function", kMf, Program("ACCEPT A. ACCEPT B FROM CRT-UNDER."), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(" + Accept("ACCEPT_ANSI_ITEM(" + kA + ", -, -)") + ")), SENTENCE(STMT_LIST(" +
         Accept("ACCEPT_FUNC_ITEM(" + kB + ", ACCP_FROM(IOF_CRT_UNDER), -)") + ")))",
     "", 0},
    {"accept_screen_stays", kMf, Program("ACCEPT A FROM CRT. ACCEPT B WITH TIMEOUT AFTER 5."), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(" + Accept(AcceptItem({{0, "NULL_NODE"}, {1, kA}, {5, "ACCP_FROM(IOF_CRT)"}})) +
         ")), SENTENCE(STMT_LIST(" +
         Accept(AcceptItem({{0, "NULL_NODE"}, {1, kB}, {7, "DSPL_WITH"}, {34, "ACCP_TIMEOUT(5)"}})) + ")))",
     "", 0},
    {"accept_with_is_lost", kMf, Program("ACCEPT A WITH."), "STMT_ACCEPT", Accept("ACCEPT_ANSI_ITEM(" + kA + ", -, -)"),
     "4:8: Warning: ProcessAcceptItem: clause #7 was lost", 1},
    {"ansi_forms", "-lang=ansi85 -line-format=free",
     Program("ACCEPT A FROM DAY-OF-WEEK. DISPLAY 'X' A."), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(" + Accept("ACCEPT_FUNC_ITEM(" + kA + ", ACCP_FROM(ACCP_DAY_OF_WEEK), -)") +
         ")), SENTENCE(STMT_LIST(" + Display("DISPLAY_ANSI_ITEM('X', -, -, -), DISPLAY_ANSI_ITEM(" + kA + ", -, -, -)") +
         ")))",
     "", 0},
    // The context keywords hold only inside the items.
    {"command_line_context_keyword", kMf, Program("MOVE 'X' TO COMMAND-LINE. ACCEPT A FROM COMMAND-LINE."),
     "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_MOVE('X', IDENT_LIST(" + Use("COMMAND-LINE") +
         ")))), SENTENCE(STMT_LIST(" + Accept("ACCEPT_FUNC_ITEM(" + kA + ", ACCP_FROM(IOF_COMMAND_LINE), -)") + ")))",
     "", 0},
    // ACCEPT cd-name [MESSAGE] COUNT, tried first; without COUNT an item.
    {"accept_message_count", kMf, Program("ACCEPT CD-1 MESSAGE COUNT."), "STMT_LIST",
     "STMT_LIST(STMT_ACCEPT_MSG_COUNT(" + Use("CD-1") + "))", "", 0},
    {"accept_cd_name_alone_is_an_item", kMf, Program("ACCEPT CD-1."), "STMT_ACCEPT",
     Accept("ACCEPT_ANSI_ITEM(" + Use("CD-1") + ", -, -)"), "", 0},
    // Exception phrases.
    {"accept_on_exception_identifier", kMf, Program("ACCEPT A ON EXCEPTION K DISPLAY 'E'."), "STMT_ACCEPT",
     Accept("ACCEPT_ANSI_ITEM(" + kA + ", -, -)",
            "ON_ACCEPT_EXCEPTION(" + kK + ", STMT_LIST(" + Display("DISPLAY_ANSI_ITEM('E', -, -, -)") +
                ")), NULL_NODE, NULL_NODE"),
     "", 0},
    {"display_on_exception_end_display", kMf, Program("DISPLAY A ON EXCEPTION CONTINUE END-DISPLAY."), "STMT_DISPLAY",
     Display("DISPLAY_ANSI_ITEM(" + kA + ", -, -, -)",
             "ON_DISPLAY_EXCEPTION(STMT_LIST(STMT_CONTINUE)), NULL_NODE, EX_END_DISPLAY"),
     "", 0},
    {"not_on_exception_of_the_inner_accept", kMf,
     Program("ACCEPT A ON EXCEPTION ACCEPT B NOT ON EXCEPTION CONTINUE END-ACCEPT."), "STMT_ACCEPT",
     Accept("ACCEPT_ANSI_ITEM(" + kA + ", -, -)",
            "ON_ACCEPT_EXCEPTION(NULL_NODE, STMT_LIST(" +
                Accept("ACCEPT_ANSI_ITEM(" + kB + ", -, -)",
                       "NULL_NODE, NOT_ON_ACCEPT_EXCEPTION(NULL_NODE, STMT_LIST(STMT_CONTINUE)), EX_END_ACCEPT") +
                ")), NULL_NODE, NULL_NODE"),
     "", 0},
    {"not_on_size_error_after_display", kMf, Program("ADD D TO K ON SIZE ERROR DISPLAY A NOT ON SIZE ERROR CONTINUE."),
     "STMT_ADD",
     "STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(" + Use("D") + "), EX_LIST(" + kK + ")), EX_ON_SIZE_ERROR(STMT_LIST(" +
         Display("DISPLAY_ANSI_ITEM(" + kA + ", -, -, -)") +
         ")), EX_NOT_ON_SIZE_ERROR(STMT_LIST(STMT_CONTINUE)), NULL_NODE)",
     "", 0},
    // A DISPLAY phrase that does not parse: the error node in the item.
    {"display_phrase_error", kMf, Program("DISPLAY A LINE 3 ) B."), "STMT_DISPLAY",
     Display(DisplayItem({{0, "NULL_NODE"},
                          {1, kA},
                          {2, "DSPL_LINE_NUMBER(3)"},
                          {30, "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \")\"))"}}) +
             ", DISPLAY_ANSI_ITEM(" + kB + ", -, -, -)"),
     "4:18: ERROR: syntax error. at token: )", 2},
    // EXHIBIT
    {"exhibit_named", kMf, Program("EXHIBIT NAMED A B."), "STMT_EXHIBIT",
     "STMT_EXHIBIT(NULL_NODE, EX_EXHIBIT_NAMED, EX_LIST(" + kA + ", " + kB + "))", "", 0},
    {"exhibit_changed_named", kMf, Program("EXHIBIT CHANGED NAMED A."), "STMT_EXHIBIT",
     "STMT_EXHIBIT(EX_EXHIBIT_CHANGED, EX_EXHIBIT_NAMED, EX_LIST(" + kA + "))", "", 0},
};

class AcceptDisplayGrammar : public testing::TestWithParam<GrammarCase> {};
// Every row is a test of its own, so one failing row does not keep the others from running.
TEST_P(AcceptDisplayGrammar, Case) { CheckGrammarCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, AcceptDisplayGrammar, testing::ValuesIn(kAcceptDisplayCases), GrammarCaseName());

// The words of what an item loses when it becomes an ANSI or function item
// stay in the tree, where they stood in the source.
TEST(AcceptDisplayRestructuring, DroppedPhrasesKeepTheirText) {
  const ParsedText r = ParseText(Program("DISPLAY 'X' UPON CONSOLE WITH NO ADVANCING."), kMf, "DISPLAY_ITEM_LIST", true);
  // The ANSI item has no DSPL_WITH node, yet the word WITH stays in front of DSPL_NO_ADVANCING,
  // after UPON CONSOLE as in the source.
  EXPECT_EQ(r.dump,
            "DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM('X'{'X'}, {_}DSPL_UPON({UPON _}IOF_CONSOLE{CONSOLE}), -, "
            "{WITH _}DSPL_NO_ADVANCING{NO ADVANCING}))");
  EXPECT_EQ(r.tokenCensus, "");
  const ParsedText f = ParseText(Program("DISPLAY 'Y' UPON PRINTER-NAME WITH NO ADVANCING.", kPrinter), kMf,
                                 "DISPLAY_FUNC_ITEM", true);
  // The function item keeps no node for NO ADVANCING, so the words WITH NO ADVANCING follow the
  // closed item as plain text in braces.
  EXPECT_EQ(f.dump,
            "DISPLAY_FUNC_ITEM('Y'{'Y'}, {_}DSPL_UPON({UPON _}NAMED_OBJ_USE[mnemonic-name](OF_IN_LIST(NAME_USE "
            "PRINTER-NAME{PRINTER-NAME}))), -){WITH NO ADVANCING}");
  EXPECT_EQ(f.tokenCensus, "");
}

}  // namespace
