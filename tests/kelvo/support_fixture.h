// The fixture of the tests of the conversion's support helpers: the toolkit
// tests' fixture (a small fixed-format program parsed, edited and printed)
// with a few ways of looking at what the helpers made.
#pragma once

#include <string>
#include <vector>

#include "kelvo/kelvo_items.h"
#include "tests/expr_util/toolkit_support.h"

inline std::string Str(const VString& v) { return v.c_str(); }

class KelvoSupportTest : public ToolkitTest {
public:
  // A node printed from the templates by a fresh printer, without the blanks
  // of area A in front of its first line.
  static std::string Printed(QmkExpr* node) {
    std::string s = PrintNode(node);
    return s.rfind("       ", 0) == 0 ? s.substr(7) : s;
  }
  // The same for a detached node, which is deleted.
  static std::string Text(QmkExpr* node) {
    std::string s = Printed(node);
    delete node;
    return s;
  }
  // The statements of the list that holds the node, printed.
  static std::string Sentence(QmkExpr* node) { return Printed(FindAncestor(node, QmkOperPred(STMT_LIST))); }
  // The data description holder of a definition, printed.
  static std::string Entry(QmkExpr* def) { return Printed(def->Parent()->Parent()); }
  // The names of the program's WORKING-STORAGE entries at level 01, in order.
  static std::vector<std::string> Storage(QmkExpr* program) {
    std::vector<std::string> names;
    QmkExpr* list = KelvoWorkingStorageEntries(program);
    for (int i = 0; i < list->ArgCount(); i++)
      names.push_back(list->Args(i)->Args(DDH_ENTRY)->Args(DD_DATA_NAME)->Image().c_str());
    return names;
  }
  // Parses like Parse, and hands back the parser's messages instead of
  // requiring none.
  std::vector<std::string> ParseWithMessages(const Lines& lines) {
    path_ = (scratch_.path / ("prog" + std::to_string(++files_) + ".cbl")).string();
    std::ofstream(path_, std::ios::binary) << Join(lines);
    run_ = std::make_unique<QmkSrcPrintRun>();
    std::string errors;
    EXPECT_EQ(run_->SetOptions({"-line-format=fixed"}, &errors), 0) << errors;
    run_->Parse(path_.c_str());
    QmkCurrentExpr = First("COBOL_PROGRAM");
    return run_->parse.printed;
  }
};
