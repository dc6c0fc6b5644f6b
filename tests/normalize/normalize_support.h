// Shared helpers of the tests of the generic transformations: a fixture that
// parses a small program (fixed format, kelvo's dialect unless the case says
// otherwise), applies one transformation over it as the engine does, in apply
// or in find-only mode, and prints it back; and a table form of cases written
// as a small diff of the program: lines marked "-" are only in the input,
// lines marked "+" only in the expected output, the others in both.
#pragma once

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "qmk/normalize/normalize.h"
#include "qmk/transform/block.h"
#include "qmk/transform/trans_storage.h"
#include "tests/expr_util/toolkit_support.h"

// A program and what it prints as after the transformation. Each text is a
// source line from column 8 (a "*" text a comment line from column 7); a
// first character "-" or "+" marks a line of the input or of the output only.
struct ProgramDiff {
  Lines before;
  Lines after;
};

inline ProgramDiff Diff(std::initializer_list<const char*> texts) {
  ProgramDiff d;
  for (const char* t : texts) {
    const char mark = t[0];
    const char* text = mark == '-' || mark == '+' ? t + 1 : t;
    const std::string line = text[0] == '*' ? std::string("      ") + text : std::string("       ") + text;
    if (mark != '+') d.before.push_back(line);
    if (mark != '-') d.after.push_back(line);
  }
  return d;
}

// The output of a case whose output lines are not all from the source (a line
// printed from the templates, a comment written from its text) as printed.
inline std::string Printed(const ProgramDiff& d) { return Join(d.after); }

class NormalizeTest : public ToolkitTest {
public:
  void SetUp() override {
    ToolkitTest::SetUp();
    QmkRegisterGenericTransforms();
    QmkConvInfo = 0;
    QmkFindOnly = 0;
    QmkAppliedTransformations.count = 0;
  }
  void TearDown() override {
    EXPECT_EQ(QmkTransformStack.depth, 0);
    EXPECT_EQ(QmkTransformPath.end, 0);
    QmkConvInfo = 0;
    QmkConvWarn = 1;
    QmkFindOnly = 0;
    ToolkitTest::TearDown();
  }

  // A new object of the registered class (the test fails when there is none).
  static std::unique_ptr<QmkTransform> ByName(const char* className) {
    QmkTransform* t = nullptr;
    VString error;
    EXPECT_EQ(QmkTransform::NewByName(className, t, error), 0) << error.c_str();
    return std::unique_ptr<QmkTransform>(t);
  }

  // One walk of the transformation over the tree, as the driver runs it:
  // find-only when apply is 0. The messages go to messages_ (emptied first).
  int Apply(QmkTransform& t, int apply) {
    messages_.Clear();
    QmkFindOnly = !apply;
    const int rc = t.ApplyAll(Tree(), apply, messages_, nullptr);
    QmkFindOnly = 0;
    return rc;
  }

  // The texts of the messages of the last walk, "kind: text" (I, W, E, S).
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const QmkToken* m : messages_) {
      const char* kind = m->kind == MSG_INFO ? "I" : m->kind == MSG_WARN ? "W" : m->kind == MSG_ERR ? "E" : "S";
      texts.push_back(std::string(kind) + ": " + m->text.c_str());
    }
    return texts;
  }

  // How often the instance matched (the map of applied transformations).
  static int Matches(const QmkTransform& t) {
    for (int i = 0; i < QmkAppliedTransformations.count; i++)
      if (QmkAppliedTransformations.entries[i].name == t.instName) return QmkAppliedTransformations.entries[i].count;
    return 0;
  }

  // The case under gen-src: applied, the output is the diff's output (every
  // other line as written); in find-only mode the walk answers 0, counts the
  // same matches (unless quiet) and the output is the input unchanged. The
  // messages of both walks are compared with the lists given.
  void ExpectDiff(const char* what, QmkTransform& t, const ProgramDiff& d, const std::vector<std::string>& options = {},
                  const std::vector<std::string>& applyMessages = {}, bool quiet = false) {
    std::vector<std::string> words = {"-gen-src"};
    words.insert(words.end(), options.begin(), options.end());
    Parse(d.before, words);
    QmkAppliedTransformations.count = 0;
    EXPECT_EQ(Apply(t, 1), 0) << what;
    EXPECT_EQ(MessageTexts(), applyMessages) << what;
    const int applied = Matches(t);
    const std::string printed = PrintTree();
    EXPECT_EQ(printed, Join(d.after)) << what;
    if (std::getenv("KELVO_SHOW_OUTPUT")) std::cout << what << ":\n" << printed;

    Parse(d.before, words);
    QmkAppliedTransformations.count = 0;
    EXPECT_EQ(Apply(t, 0), 0) << what;
    EXPECT_EQ(Matches(t), applied) << what << " (find-only)";
    if (!quiet) EXPECT_EQ(applied > 0, d.before != d.after) << what << " (matched)";
    EXPECT_EQ(PrintTree(), Join(d.before)) << what << " (find-only)";
  }
};
