// Shared helpers of the toolkit tests: a fixture that parses a small program
// written for the test (fixed format), lets the test edit its tree and prints
// it again, from the templates or with "gen-src"; it captures the messages of
// the tree code and the texts passed to the error hook, and finds nodes by
// operation and definitions by name.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kelvo/kelvo_main.h"
#include "qmk/expr_util.h"
#include "qmk/message.h"
#include "qmk/print/printer.h"
#include "qmk/transform/transform.h"
#include "tests/parser/parsedump.h"
#include "tests/print/print_support.h"
#include "tests/print/srcprint_run.h"
#include "tests/support/child.h"

// Fixed-format source lines: each text from column 8 (area A), a text that
// begins with "*" or "/" as a comment line.
inline Lines Src(std::initializer_list<const char*> texts) {
  Lines lines;
  for (const char* t : texts)
    lines.push_back(t[0] == '*' || t[0] == '/' ? std::string("      ") + t : std::string("       ") + t);
  return lines;
}

class ToolkitTest : public ::testing::Test {
public:
  static std::vector<std::string>& Captured() {
    static std::vector<std::string> texts;
    return texts;
  }

  void SetUp() override {
    ASSERT_FALSE(scratch_.path.empty());
    Captured().clear();
    savedMessageHook_ = QmkMessageHook;
    QmkMessageHook = [](int, const QmkTxtPosn&, const VString& text) { Captured().push_back(text.c_str()); };
    savedErrorHook_ = QmkErrorHook;
    QmkErrorHook = [](const VString& text) { Captured().push_back(std::string("hook: ") + text.c_str()); };
    QmkCurrentExpr = nullptr;
    QmkCurrentMessages = &messages_;
    QmkConvWarn = 1;
    QmkDebugLevel = 0;
  }
  void TearDown() override {
    // Nothing was reported unless the test looked at it.
    EXPECT_EQ(Captured(), std::vector<std::string>{});
    QmkMessageHook = savedMessageHook_;
    QmkErrorHook = savedErrorHook_;
    QmkCurrentExpr = nullptr;
    QmkCurrentMessages = nullptr;
    run_.reset();
    QmkClearPerFileRecords();
  }

  // The captured texts, emptied.
  static std::vector<std::string> TakeCaptured() {
    std::vector<std::string> texts;
    texts.swap(Captured());
    return texts;
  }

  // Parses the lines as a program (options added to "-line-format=fixed");
  // the parse must be clean. QmkCurrentExpr becomes the first program.
  QmkExpr* Parse(const Lines& lines, const std::vector<std::string>& options = {}) {
    path_ = (scratch_.path / ("prog" + std::to_string(++files_) + ".cbl")).string();
    std::ofstream(path_, std::ios::binary) << Join(lines);
    source_ = Join(lines);
    run_ = std::make_unique<QmkSrcPrintRun>();
    std::vector<std::string> words = {"-line-format=fixed"};
    words.insert(words.end(), options.begin(), options.end());
    std::string errors;
    EXPECT_EQ(run_->SetOptions(words, &errors), 0) << errors;
    run_->Parse(path_.c_str());
    if (parseMustBeClean_) {
      EXPECT_EQ(run_->parse.printed, std::vector<std::string>{});
    }
    EXPECT_NE(run_->parse.tree, nullptr);
    QmkCurrentExpr = First("COBOL_PROGRAM");
    return run_->parse.tree;
  }
  QmkExpr* Tree() const { return run_->parse.tree; }
  const std::string& Source() const { return source_; }

  // The whole tree printed by the parse's printer (its options set by Parse).
  std::string PrintTree() {
    run_->Print();
    EXPECT_EQ(run_->printResult, 0);
    EXPECT_EQ(run_->printMessages, std::vector<std::string>{});
    return run_->output;
  }
  // One node printed from the templates by a fresh printer.
  static std::string PrintNode(QmkExpr* node) {
    QmkPrettyPrinter printer;
    QmkTokenList messages;
    std::ostringstream os;
    EXPECT_EQ(printer.PrettyPrint(os, node, &messages), 0);
    EXPECT_TRUE(messages.IsEmpty());
    return os.str();
  }

  // The first node of the operation in pre-order (the test fails when none).
  QmkExpr* First(const char* oper, QmkExpr* from = nullptr) const {
    const QmkExpr* n = QmkFindFirst(from ? from : Tree(), oper);
    EXPECT_NE(n, nullptr) << oper;
    return const_cast<QmkExpr*>(n);
  }
  // The definition of the name in pre-order (the test fails when none).
  QmkExpr* Def(const char* name) const {
    QmkExpr* d = FindDescendant(Tree(), QmkNamePred(name));
    EXPECT_NE(d, nullptr) << name;
    return d;
  }
  // The first use of the definition of the name.
  QmkExpr* Use(const char* name) const {
    QmkExpr* d = Def(name);
    return d && d->Links().First() ? d->Links().First()->node : nullptr;
  }

  QmkScratchDir scratch_;
  // Cleared by tests whose programs the parser reports on (the tree is kept).
  bool parseMustBeClean_ = true;
  std::unique_ptr<QmkSrcPrintRun> run_;
  std::string path_;
  std::string source_;
  int files_ = 0;
  QmkTokenList messages_;

private:
  QmkMessageHookFn savedMessageHook_ = nullptr;
  QmkErrorHookFn savedErrorHook_ = nullptr;
};

// Runs the body in a child process with the converter's error hook, as a
// failed check must end the process.
inline ChildResult Fatal(const std::function<void()>& body) {
  return RunInChild([&] {
    KelvoPreviousErrorHook = QmkDefaultErrorHook;
    QmkErrorHook = KelvoErrorContextHook;
    body();
  });
}

inline const char* const kAssertion = ": QmkCheck: Assertion `0' failed.\n";

// The child ended with status 3 after the hook's lines and the
// failed-assertion line.
inline void ExpectFatal(const ChildResult& r, const std::string& text,
                        const std::string& context = "Not in transformation") {
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 3) << text;
  EXPECT_EQ(r.out, context + "\nERROR: " + text + "\n");
  EXPECT_EQ(r.err.rfind("qmk/expr_util.h:", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(kAssertion), std::string::npos) << r.err;
}
