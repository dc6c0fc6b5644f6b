// Shared helpers of the source printer's tests: a printer in source-print
// mode over hand-built trees whose tokens point into source files written
// for the test, the way the parser leaves them (origin and slot states set,
// space tokens added), and a generator of large programs for the round trips.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "qmk/expr_walk.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/parser/slot_posn.h"
#include "tests/print/print_support.h"
#include "tests/print/srcprint_run.h"

class SourcePrintTest : public PrintTest {
public:
  void SetUp() override {
    PrintTest::SetUp();
    P().sourcePrint = 1;
    ASSERT_FALSE(scratch_.path.empty());
    dir_ = scratch_.path;
    hookMessages().clear();
    savedHook_ = QmkMessageHook;
    QmkMessageHook = Hook;
  }
  void TearDown() override {
    QmkMessageHook = savedHook_;
    PrintTest::TearDown();
  }

  // Writes the lines (each ended by a line feed) into a file of the test's
  // directory and makes it the file that the tokens made next point into.
  int Source(const Lines& lines, const char* name = "main.cbl") {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << Join(lines);
    file_ = QmkSrcFileTable.Lookup(VString(path.c_str()), 1);
    lines_[file_] = lines;
    return file_;
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // The position of the nth occurrence of text on line (from 1) of the
  // current source file; the test fails when the text is not there.
  QmkTxtPosn At(const char* text, int line, int nth = 1) const {
    const std::string& l = lines_.at(file_).at(static_cast<size_t>(line - 1));
    size_t column = std::string::npos;
    for (size_t from = 0; nth > 0; nth--, from = column + 1) {
      column = l.find(text, from);
      if (column == std::string::npos) {
        ADD_FAILURE() << "'" << text << "' not on line " << line;
        return QmkTxtPosn();
      }
    }
    return QmkTxtPosn::Make(static_cast<uint32_t>(line), static_cast<uint16_t>(file_), static_cast<uint16_t>(column));
  }
  static QmkTxtPosn After(QmkTxtPosn p, const char* text) {
    p.column = static_cast<uint16_t>(p.column + std::string(text).size());
    return p;
  }
  // A token of the text at its place.
  QmkToken* T(const char* text, int line, int nth = 1, int kind = TK_USER_DEFD_WORD) const {
    const QmkTxtPosn b = At(text, line, nth);
    return new QmkToken(kind, text, QmkTxtPosnRange(b, After(b, text)));
  }
  // A comment line: from column 0 of its line to the start of the next;
  // its text from the indicator to the margin, as the lexer gives it.
  QmkToken* CommentLine(int line) const {
    const std::string& l = lines_.at(file_).at(static_cast<size_t>(line - 1));
    return new QmkToken(CM_COMMENT, l.substr(6, 66).c_str(),
                        QmkTxtPosnRange(QmkTxtPosn::Make(static_cast<uint32_t>(line), static_cast<uint16_t>(file_), 0),
                                        QmkTxtPosn::Make(static_cast<uint32_t>(line + 1), static_cast<uint16_t>(file_), 0)));
  }
  // A word leaf whose own token is the text at its place.
  QmkExpr* L(const char* text, int line, int nth = 1) const {
    QmkExpr* leaf = W(text);
    leaf->OwnTokens().Append(T(text, line, nth));
    return leaf;
  }
  // A fixed-format line: the text padded to column 73 (a tab counts up to
  // the next multiple of 8), then the identification area.
  static std::string Id(const std::string& text, const char* id) {
    std::string line = text;
    int column = 0;
    for (char c : text) column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
    for (; column < 72; column++) line += ' ';
    return line + id;
  }
  // Prepends the tokens to slot i of the node.
  static QmkExprOper* Head(QmkExprOper* node, int i, std::initializer_list<QmkToken*> tokens) {
    QmkTokenList list;
    for (QmkToken* t : tokens) list.Append(t);
    node->ArgSlots(i)->headTokens.PrependList(list);
    return node;
  }
  static QmkExprOper* Own(QmkExprOper* node, std::initializer_list<QmkToken*> tokens) {
    for (QmkToken* t : tokens) node->OwnTokens().Append(t);
    return node;
  }

  // What the parser does after the grammar: every node and slot from the
  // source, space tokens in front of arguments.
  static QmkExpr* Parsed(QmkExpr* tree) {
    QmkWalk(tree, nullptr, "SetFromSrcWalker", SetFromSrcWalker, nullptr, nullptr);
    SetSlotPosn(tree);
    return tree;
  }

  static std::vector<std::string>& hookMessages() {
    static std::vector<std::string> m;
    return m;
  }
  static void Hook(int, const QmkTxtPosn&, const VString& text) { hookMessages().push_back(text.c_str()); }

  QmkScratchDir scratch_;
  std::filesystem::path dir_;
  int file_ = 0;
  std::map<int, Lines> lines_;
  QmkMessageHookFn savedHook_ = nullptr;
};
