// Table tests of the COBOL grammar: each case is a COBOL snippet with the
// options to parse it with, the operation whose first node is dumped, the
// expected dump (notation of tests/parser/parsedump.h, without tokens) and
// the expected messages. Adding a case is one line:
//
//   {"stop-run", "", Proc("STOP RUN."), "STMT_LIST", "STMT_LIST(STMT_STOP(EX_RUN, NULL_NODE, NULL_NODE))", ""},
//
// Sources are in the free format of kelvo's dialect unless the options say
// otherwise; messages are "line:col: Kind: text" lines (the main file's name
// left out), in print order. The grammar's own output is compared: absent
// arguments are not filled with null nodes (-no-null-args is always given).
// Every case also checks that no token the parser was handed is lost or
// duplicated, unless the parse gave up, an END PROGRAM header was ignored
// (whose tokens are dropped with it) or the case says that tokens are dropped
// (then none may be duplicated).
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct QmkGrammarTables;

struct GrammarCase {
  const char* name;     // test name: letters, digits and underscores
  std::string options;  // blank-separated option words
  std::string source;
  // Operation to dump; "" for the whole tree, "-" for no dump check, and
  // "programs" for the outline of the programs: "A(B END B) END A, C" (names,
  // contained programs in parentheses, END PROGRAM headers).
  std::string focus;
  std::string dump;
  std::string messages;      // "\n"-separated
  int result = -1;           // expected parse result; -1: not checked
  bool dropsTokens = false;  // the grammar deletes tokens on purpose
};

inline std::ostream& operator<<(std::ostream& os, const GrammarCase& c) { return os << c.name; }

// The test name of a case in INSTANTIATE_TEST_SUITE_P: the case's own name.
struct GrammarCaseName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return info.param.name;
  }
};

// A program around procedure-division text: the header lines take line 1,
// the text starts on line 2.
std::string Proc(const std::string& body);

// The grammar the cases parse with; null: the COBOL grammar of the parser.
extern const QmkGrammarTables* QmkGrammarCaseTables;

// Parses the case and checks dump, messages, result and token conservation.
void CheckGrammarCase(const GrammarCase& c);

// What a parse of a source text gives, for tests that look further.
struct ParsedText {
  int result = 0;
  std::string dump;
  std::string messages;
  std::string tokenCensus;  // "" when every handed token is in the tree exactly once
  // The order numbers of the dumped node's slots that have one, as
  // "slot:number" in slot order ("0:0 1:1 8:2").
  std::string slotOrders;
};
ParsedText ParseText(const std::string& source, const std::string& options, const std::string& focus,
                     bool tokens = false);
// The same for a file.
ParsedText ParseFile(const std::string& path, const std::string& options, const std::string& focus,
                     bool tokens = false);
