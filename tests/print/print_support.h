// Shared helpers of the printer tests: a fixture with a fresh pretty printer
// per test, a message list for its prints, and small builders of hand-made
// trees (words, MOVE statements, sentences, paragraphs, copybook boundaries).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/message.h"
#include "qmk/name_nodes.h"
#include "qmk/print/printer.h"

using Lines = std::vector<std::string>;

// The lines, each ended by a line feed.
inline std::string Join(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class PrintTest : public ::testing::Test {
public:
  void SetUp() override {
    QmkNodeCounter = 0;
    printer_ = std::make_unique<QmkPrettyPrinter>();
  }
  void TearDown() override {
    delete tree_;
    tree_ = nullptr;
    for (QmkSymTabElt* e : elements_) delete e;
    elements_.clear();
  }

  QmkPrettyPrinter& P() { return *printer_; }

  // Prints the tree (kept and deleted by the fixture) into a string.
  std::string Print(QmkExpr* tree, int* rc = nullptr) {
    if (tree != tree_) {
      delete tree_;
      tree_ = tree;
    }
    messages_.Clear();
    VString out;
    int result = printer_->PrintToString(out, tree, &messages_);
    if (rc) *rc = result;
    return out.c_str();
  }

  // Prints the node with a template of its own: the template replaces the
  // default one of the node's operation (through a primary table).
  std::string PrintWith(const char* tmpl, QmkExpr* node, int* rc = nullptr) {
    primary_[0].opCode = node->Oper();
    primary_[0].tmpl = tmpl;
    printer_->primaryTable = primary_;
    delete[] printer_->genTable;
    printer_->genTable = nullptr;
    return Print(node, rc);
  }

  // The messages as the log writes them: the position, when there is one,
  // in front of the text.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const QmkToken* t : messages_) {
      const std::string at = t->range.begin.IsSet() ? std::string(t->range.begin.ToString().c_str()) + ": " : "";
      texts.push_back(at + t->text.c_str());
    }
    return texts;
  }
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (const QmkToken* t : messages_) kinds.push_back(t->kind);
    return kinds;
  }

  // --- Builders ------------------------------------------------------------

  static QmkExpr* W(const char* text) { return new QmkCharString(text); }
  static QmkExpr* Int(int64_t v) { return new QmkIntNumConst(v); }
  static std::string Rep(char c, int n) { return std::string(static_cast<size_t>(n), c); }

  // A positional node with its first slots filled (null leaves a slot empty),
  // or a list node with the elements.
  static QmkExprOper* Op(int op, std::initializer_list<QmkExpr*> args = {}) {
    auto* node = new QmkExprOper(op);
    int i = 0;
    for (QmkExpr* a : args) {
      if (QmkOperIsList(op))
        node->AddArg(a);
      else if (a)
        node->SetArg(i, a);
      i++;
    }
    return node;
  }

  // MOVE src TO dest, ... (destinations in an IDENT_LIST).
  static QmkExprOper* Move(const char* src, std::initializer_list<const char*> dests) {
    QmkExprOper* list = Op(IDENT_LIST);
    for (const char* d : dests) list->AddArg(W(d));
    return Op(STMT_MOVE, {W(src), list});
  }
  // A sentence of statements.
  static QmkExprOper* Sentence(std::initializer_list<QmkExpr*> stmts) {
    QmkExprOper* list = Op(STMT_LIST);
    for (QmkExpr* s : stmts) list->AddArg(s);
    return Op(SENTENCE, {list});
  }
  // A paragraph with a name bound to a symbol-table element (kept by the fixture).
  QmkExprOper* Para(const char* name, std::initializer_list<QmkExpr*> sentences) {
    auto* element = new QmkSymTabElt(name, QMK_CAT_PARA_NAME);
    elements_.push_back(element);
    QmkExprOper* list = Op(SENTENCE_LIST);
    for (QmkExpr* s : sentences) list->AddArg(s);
    return Op(PARA_PROC, {new QmkNamedObjDef(element, QMK_CAT_PARA_NAME), list});
  }
  // The begin and end nodes the lexer leaves around an inlined copybook.
  static QmkExprOper* CopyBegin(const char* copyName, const char* realName, int level) {
    return Op(STMT_INLINED_COPY_BEG, {Op(OF_IN_LIST, {W(copyName)}), nullptr, W(realName), Int(level)});
  }
  static QmkExprOper* CopyEnd(const char* realName, int level) {
    return Op(STMT_INLINED_COPY_END, {W(realName), Int(level)});
  }
  static QmkToken* Comment(const char* text, int kind = CM_COMMENT) { return new QmkToken(kind, text); }

  std::unique_ptr<QmkPrettyPrinter> printer_;
  QmkTokenList messages_;
  QmkExpr* tree_ = nullptr;
  std::vector<QmkSymTabElt*> elements_;
  QmkCGentry primary_[2];
};
