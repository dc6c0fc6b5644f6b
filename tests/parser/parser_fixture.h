// A parser object set up for unit tests of its operations: active, with a
// message list, a source root and one open program, and a scripted token
// source for the token function.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "qmk/parser/parser_impl.h"
#include "qmk/parser/parser_state.h"

// Units handed to yylex one by one; SEP_EOF when the script is used up.
class ScriptedTokens : public QmkTokenSource {
public:
  ~ScriptedTokens() override {
    for (QmkTokenHolder* h : units_) delete h;
  }
  QmkTokenHolder* GetToken() override {
    if (units_.empty()) return new QmkTokenHolder(new QmkToken(SEP_EOF, VString(), Range(99, 0, 0)));
    QmkTokenHolder* h = units_.front();
    units_.pop_front();
    return h;
  }
  void UnGetToken(QmkTokenHolder* holder) override { units_.push_front(holder); }

  static QmkTxtPosnRange Range(int line, int column, int length, int file = 1) {
    return QmkTxtPosnRange(QmkTxtPosn::Make(line, file, column), QmkTxtPosn::Make(line, file, column + length));
  }
  // A unit at line:column (0-based), its text's length long, with a blank
  // in front of it when blank is set.
  ScriptedTokens& Add(int kind, const char* text, int line, int column, bool blank = true) {
    const int n = static_cast<int>(std::string(text).size());
    auto* h = new QmkTokenHolder(new QmkToken(kind, text, Range(line, column, n)));
    if (blank && column > 0) h->list.Append(new QmkToken(SEP_SPACE, " ", Range(line, column - 1, 1)));
    units_.push_back(h);
    return *this;
  }
  // A comment line in front of the next unit added.
  ScriptedTokens& Comment(const char* text, int line) {
    pendingComments_.push_back({text, line});
    return *this;
  }
  // Moves the pending comments in front of the last unit.
  ScriptedTokens& WithComments() {
    QmkTokenHolder* h = units_.back();
    QmkTokenList comments;
    for (auto& [text, line] : pendingComments_)
      comments.Append(new QmkToken(CM_COMMENT, text.c_str(), Range(line, 0, static_cast<int>(text.size()))));
    h->list.PrependList(comments);
    pendingComments_.clear();
    return *this;
  }

private:
  std::deque<QmkTokenHolder*> units_;
  std::vector<std::pair<std::string, int>> pendingComments_;
};

// One token as yylex handed it over.
struct Lexed {
  int kind = 0;
  QmkExpr* value = nullptr;  // owned unless it is a symbol-table element
  std::string posn;          // "text@line:col-line:col" per token, blank-separated ("" for an empty list)
};

class ParserFixture : public ::testing::Test {
protected:
  void SetUp() override {
    parser.messageCallback = Callback;
    parser.lineFormat = QMK_LINE_FREE;
    callbackMessages().clear();
    Activate();
  }
  void TearDown() override {
    Deactivate();
    for (QmkExpr* v : owned) delete v;
  }
  void Activate() {
    QmkActiveParser = &parser;
    parser.Reset();
    parser.messageList = &messages;
    parser.tokenSource = &script;
    parser.StartSource();
    program = parser.StartProgram();
  }
  void Deactivate() {
    if (program && !program->Parent()) delete program;
    program = nullptr;
    delete parser.sourceRoot;
    parser.sourceRoot = nullptr;
    delete parser.pendingHolder;
    parser.pendingHolder = nullptr;
    delete parser.eofTokens;
    parser.eofTokens = nullptr;
    QmkActiveParser = nullptr;
  }

  Lexed Lex() {
    Lexed r;
    r.kind = parser.yylex();
    r.value = yylval.Node();
    if (r.value && r.value->Oper() != SYMBOL_TABLE_ELT && !r.value->Parent()) owned.push_back(r.value);
    r.posn = Describe(*yyposn);
    if (yyposn != parser.eofTokens) delete yyposn;
    yyposn = nullptr;
    return r;
  }
  static std::string Describe(const QmkTokenList& list) {
    std::string s;
    for (const QmkToken* t : list) {
      if (!s.empty()) s += ' ';
      s += std::string(t->text.c_str()) + "@" + std::to_string(t->range.begin.line) + ":" +
           std::to_string(t->range.begin.column) + "-" + std::to_string(t->range.end.line) + ":" +
           std::to_string(t->range.end.column);
    }
    return s;
  }
  std::string Messages() const {
    std::string s;
    for (const QmkToken* m : messages) {
      if (!s.empty()) s += '\n';
      s += std::to_string(m->range.begin.line) + ":" + std::to_string(m->range.begin.column) + " " +
           std::to_string(m->kind - MSG_INFO) + " " + m->text.c_str();
    }
    return s;
  }
  static std::vector<std::string>& callbackMessages() {
    static std::vector<std::string> list;
    return list;
  }
  static void Callback(int kind, const QmkTxtPosn& posn, const VString& text) {
    callbackMessages().push_back(std::to_string(kind - MSG_INFO) + " " + std::to_string(posn.line) + ":" +
                                 std::to_string(posn.column) + " " + text.c_str());
  }

  QmkParserImpl parser;
  ScriptedTokens script;
  QmkTokenList messages;
  QmkExpr* program = nullptr;
  std::vector<QmkExpr*> owned;
};
