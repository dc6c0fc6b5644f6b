// ACCEPT and DISPLAY items rebuilt when their program is finished, on items
// built by hand as the grammar builds them.
#include <gtest/gtest.h>

#include "qmk/expr_walk.h"
#include "tests/parser/parsedump.h"
#include "tests/parser/parser_fixture.h"

namespace {

// Builds ACCEPT and DISPLAY screen items by hand, runs QmkAcceptDisplayWalker over them and
// compares the dumps of what stands in their place afterwards. SetUp hangs one statement list,
// holder, in the program's procedure division. Item appends to that list, and Run walks it and
// dumps its children in order. A test therefore adds its items, and any environment division it
// needs, before it calls Run.
class AcceptDisplay : public ParserFixture {
protected:
  // A screen item of op with the slots given (slot, node).
  QmkExpr* Item(int op, std::initializer_list<std::pair<int, QmkExpr*>> slots) {
    // Slots not listed stay empty and dump as "-". Slot 0 is among them in these tests, as their
    // operands start at slot 1.
    QmkExpr* item = new QmkExprOper(op);
    for (auto [slot, node] : slots) item->SetArg(slot, node);
    holder->AddArg(item);
    return item;
  }
  static QmkExpr* Text(const char* s) { return new QmkStrConst(s); }
  static QmkExpr* Upon(int io) { return new QmkExprOper(DSPL_UPON, new QmkExprOper(io)); }
  static QmkExpr* From(QmkExpr* what) { return new QmkExprOper(ACCP_FROM, what); }
  QmkExpr* Device(const char* name) {
    // The name is given the mnemonic category without being declared, so it dumps as
    // "mnemonic-name?", even for X, the operand of the ACCEPT items.
    return QmkNewNamedObjUseForSte(parser.FindNameInProg(name), QMK_CAT_MNEMONIC_NAME, nullptr);
  }
  std::string Run() {
    WalkTheTree(holder, program, QmkAcceptDisplayWalker);
    QmkDumpOptions o;
    std::string s;
    // The results are read from holder and not from the pointers Item returned, because a rebuilt
    // item stands in the old one's place in the list. Newlines go between items only, with none
    // after the last.
    for (int i = 0; i < holder->ArgCount(); i++) s += (i ? "\n" : "") + QmkDumpTree(holder->Args(i), o);
    return s;
  }
  void SetUp() override {
    ParserFixture::SetUp();
    holder = new QmkExprOper(STMT_LIST);
    program->SetArg(PROG_PROC_DIV, holder);
  }
  QmkExpr* holder = nullptr;
};

// The first and the last slots of a dumped screen item (the rest are empty).
std::string Screen(const std::string& dump) { return dump.substr(0, dump.find(',')); }

TEST_F(AcceptDisplay, DisplayItems) {
  Item(DISPLAY_SCREEN_ITEM, {{1, Text("'HELLO'")}});
  // A NULL_NODE in slots 7 and 31 does not count as a screen clause: the item still becomes an
  // ANSI one.
  Item(DISPLAY_SCREEN_ITEM, {{1, Text("'X'")}, {5, Upon(IOF_CONSOLE)}, {7, new QmkNullExpr}, {31, new QmkNullExpr}});
  Item(DISPLAY_SCREEN_ITEM, {{1, Text("'X'")},
                             {5, new QmkExprOper(DSPL_UPON, Device("PRINTER-NAME"))},
                             {31, new QmkExprOper(DSPL_NO_ADVANCING)}});
  EXPECT_EQ(Run(),
            "DISPLAY_ANSI_ITEM('HELLO', -, -, -)\n"
            "DISPLAY_ANSI_ITEM('X', DSPL_UPON(IOF_CONSOLE), -, NULL_NODE)\n"
            "DISPLAY_FUNC_ITEM('X', DSPL_UPON(NAMED_OBJ_USE[mnemonic-name?](OF_IN_LIST(NAME_USE PRINTER-NAME))), -)");
  EXPECT_EQ(holder->Args(0)->ArgSlots(0)->Value(), 0);
  EXPECT_EQ(Messages(), "");
}

// One reason per item is enough to stay a screen item: UPON CRT, UPON CRT-UNDER, a value in slot
// 4, or BLINK in slot 9.
TEST_F(AcceptDisplay, DisplayScreenItemsStay) {
  Item(DISPLAY_SCREEN_ITEM, {{1, Text("'A'")}, {5, Upon(IOF_CRT)}});
  Item(DISPLAY_SCREEN_ITEM, {{1, Text("'B'")}, {5, Upon(IOF_CRT_UNDER)}});
  Item(DISPLAY_SCREEN_ITEM, {{1, Text("'C'")}, {4, new QmkIntNumConst(101)}});
  Item(DISPLAY_SCREEN_ITEM, {{1, Text("'D'")}, {9, new QmkExprOper(DSPL_BLINK)}});
  const std::string out = Run();
  size_t screens = 0;
  for (size_t at = out.find("DISPLAY_SCREEN_ITEM"); at != std::string::npos;
       at = out.find("DISPLAY_SCREEN_ITEM", at + 1))
    screens++;
  EXPECT_EQ(screens, 4u);
}

// The two items have the same slots as the first ones of DisplayItems and AcceptItems, which
// become ANSI items there. The CONSOLE IS CRT node under the program's configuration section makes
// the difference.
TEST_F(AcceptDisplay, ConsoleIsCrtKeepsEveryScreenItem) {
  QmkExpr* names = new QmkExprOper(PARA_SPECIAL_NAMES);
  names->SetArg(SN_CONSOLE, new QmkExprOper(SNX_CONSOLE_IS_CRT));
  QmkExpr* config = new QmkExprOper(SECTION_CONFIGURATION);
  config->SetArg(CS_SPEC_NAMES, names);
  program->SetArg(PROG_ENVIR_DIV, new QmkExprOper(DIVISION_ENVIRONMENT, nullptr, config, nullptr));
  Item(DISPLAY_SCREEN_ITEM, {{1, Text("'HELLO'")}});
  Item(ACCEPT_SCREEN_ITEM, {{1, Device("X")}});
  const std::string out = Run();
  EXPECT_EQ(out.find("ANSI"), std::string::npos) << out;
}

TEST_F(AcceptDisplay, AcceptItems) {
  Item(ACCEPT_SCREEN_ITEM, {{1, Device("X")}});
  // FROM CRT-UNDER gives a FUNC item, whereas UPON CRT-UNDER leaves a DISPLAY item as it was.
  Item(ACCEPT_SCREEN_ITEM, {{1, Device("X")}, {5, From(new QmkExprOper(IOF_CRT_UNDER))}});
  Item(ACCEPT_SCREEN_ITEM, {{1, Device("X")}, {5, From(Device("DATE"))}});
  Item(ACCEPT_SCREEN_ITEM, {{1, Device("X")}, {5, From(new QmkExprOper(IOF_CRT))}});
  Item(ACCEPT_SCREEN_ITEM, {{1, Device("X")}, {34, new QmkIntNumConst(5)}});
  Item(ACCEPT_SCREEN_ITEM,
       {{1, Device("X")}, {5, From(new QmkExprOper(IOF_CONSOLE))}, {7, new QmkExprOper(DSPL_NO_ADVANCING)}});
  const std::string out = Run();
  std::vector<std::string> lines;
  // Each line is cut at its first comma, so an expected text lacks the item's closing parenthesis.
  // The last line has no newline and ends the loop through the break.
  for (size_t at = 0; at <= out.size();) {
    const size_t nl = out.find('\n', at);
    lines.push_back(Screen(out.substr(at, nl == std::string::npos ? std::string::npos : nl - at)));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  EXPECT_EQ(lines,
            (std::vector<std::string>{"ACCEPT_ANSI_ITEM(NAMED_OBJ_USE[mnemonic-name?](OF_IN_LIST(NAME_USE X))",
                                      "ACCEPT_FUNC_ITEM(NAMED_OBJ_USE[mnemonic-name?](OF_IN_LIST(NAME_USE X))",
                                      "ACCEPT_FUNC_ITEM(NAMED_OBJ_USE[mnemonic-name?](OF_IN_LIST(NAME_USE X))",
                                      "ACCEPT_SCREEN_ITEM(-", "ACCEPT_SCREEN_ITEM(-",
                                      "ACCEPT_ANSI_ITEM(NAMED_OBJ_USE[mnemonic-name?](OF_IN_LIST(NAME_USE X))"}));
  // The WITH word has no place in the ANSI item.
  EXPECT_EQ(Messages(), "0:0 1 ProcessAcceptItem: clause #7 was lost");
}

}  // namespace
