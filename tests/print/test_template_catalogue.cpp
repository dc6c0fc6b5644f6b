// The default template table against the operation catalogue: every argument
// a template can be handed is printed by it, conditional groups can be cut
// into the excerpts of the source printer, and only the operations whose
// grammar is not written yet are left without a row.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "qmk/oper_catalogue.h"
#include "qmk/print/printer.h"

namespace {

// The operations of a grammar not written yet: none are left.
bool InUnwrittenGrammar(int /*op*/) { return false; }

// Rows that the operations of those grammars keep because transformations
// build them.
const std::set<int> kWrittenAhead = {};

// Operations whose template prints nothing: leaves (they print their image),
// the data categories and USAGE NONE (values of computed slots only), end
// markers of inlined text, the symbol tables, the disk-file device word,
// hidden data entries and the empty SQL statement.
const std::set<int> kEmptyTemplates = {
    NULL_NODE,        OP_NONE,         END_COBOL_FILE, SYMBOL_TABLE_ELT_LIST, SYMBOL_TABLE_ELT, DEV_DISK_FILE,
    DECL_DD_HIDDEN,   DU_NONE,         STMT_INLINED_COPY_END,  STMT_INLINED_INCLUDE_END,
    STR_CONST,        CHAR_STRING,     TOKEN_STRING,   INT_NUM_CONST,  REAL_NUM_CONST, NAMED_OBJ_DEF,
    NAME_USE,         SQL_STMT__EMPTY,
};

// Slots a template may leave out: the program's symbol table (never
// printed), the slots of a hidden data entry, the unused slot of the INCLUDE
// markers, and the name and segment of an unnamed section or paragraph,
// which its conditional row is chosen for.
struct Omitted {
  int op;
  int slot;
  bool conditionalRowOnly;
};
const Omitted kOmitted[] = {
    {COBOL_PROGRAM, PROG_SYMBOL_TABLE, false},
    {DECL_DD_HIDDEN, DECL_DD_HIDDEN__ENTRY, false},
    {DECL_DD_HIDDEN, DECL_DD_HIDDEN__ARGS, false},
    {STMT_UNINLINED_INCLUDE, STMT_UNINLINED_INCLUDE__UNUSED_REPLNG, false},
    {STMT_INLINED_INCLUDE_BEG, STMT_INLINED_INCLUDE_BEG__UNUSED_REPLNG, false},
    {SECTION_PROC, SECTION_NAME, true},
    {SECTION_PROC, SECTION_SEGMENT, true},
    {PARA_PROC, PARA_NAME, true},
};

bool MayOmit(int op, int slot, bool conditionalRow) {
  for (const Omitted& o : kOmitted)
    if (o.op == op && o.slot == slot && (conditionalRow || !o.conditionalRowOnly)) return true;
  return false;
}

bool IsListTemplate(const char* t) { return t[0] == '@' || (t[0] == '\r' && t[1] == '@'); }

// The argument numbers referenced in a template text before its tail.
std::set<int> References(const std::string& t) {
  std::set<int> refs;
  for (size_t i = 0; i < t.size(); i++) {
    if (t[i] == '\\') {
      i++;
      continue;
    }
    if (t[i] == '[') break;
    if (t[i] == '$' && i + 1 < t.size() && isdigit(static_cast<unsigned char>(t[i + 1]))) refs.insert(std::stoi(t.substr(i + 1)));
  }
  return refs;
}

const QmkCGentry* UnconditionalRow(int op) {
  for (int i = 0; i < QmkDefaultGenTableSize; i++)
    if (QmkDefaultGenTable[i].opCode == op && !QmkDefaultGenTable[i].condition) return &QmkDefaultGenTable[i];
  return nullptr;
}

std::string Row(const QmkCGentry& row) {
  return std::string(QmkOperName(row.opCode)) + (row.condition ? " (conditional row)" : "") + ": \"" + row.tmpl + "\"";
}

// An argument a template does not reference is silently dropped by template
// printing and never printed by the source printer either.
TEST(TemplateCatalogue, EveryNonComputedSlotIsReferenced) {
  for (int i = 0; i < QmkDefaultGenTableSize; i++) {
    const QmkCGentry& row = QmkDefaultGenTable[i];
    if (IsListTemplate(row.tmpl)) continue;  // a list template prints every element
    const std::set<int> refs = References(row.tmpl);
    for (int slot = 0; slot < QmkOperArgCount(row.opCode); slot++) {
      if (QmkArgSlotIsComputed(row.opCode, slot) || MayOmit(row.opCode, slot, row.condition != nullptr)) continue;
      EXPECT_TRUE(refs.count(slot + 1)) << Row(row) << " does not print slot " << slot << " ("
                                        << QmkArgSlotName(row.opCode, slot, nullptr, nullptr) << ")";
    }
    // No reference past the operation's slots (a list may have any number).
    if (!refs.empty() && QmkOperArgCount(row.opCode) >= 0) {
      EXPECT_LE(*refs.rbegin(), QmkOperArgCount(row.opCode)) << Row(row);
    }
  }
}

// The source printer cuts a conditional group {$N?...} out as the excerpt of
// slot N-1 and walks it expecting only that argument; any other one fails
// the print with 44.
TEST(TemplateCatalogue, ConditionalGroupsReferenceOnlyTheirOwnArgument) {
  for (int i = 0; i < QmkDefaultGenTableSize; i++) {
    const QmkCGentry& row = QmkDefaultGenTable[i];
    const std::string t = row.tmpl;
    for (size_t at = t.find("{$"); at != std::string::npos; at = t.find("{$", at + 1)) {
      const int n = std::stoi(t.substr(at + 2));
      const size_t body = t.find_first_of("?=", at);
      ASSERT_NE(body, std::string::npos) << Row(row);
      const size_t end = t.find_first_of(":}", body);
      for (int ref : References(t.substr(body + 1, end - body - 1)))
        EXPECT_EQ(ref, n) << Row(row) << ": the group of $" << n << " also prints $" << ref;
    }
  }
}

// An argument after the first outside a conditional is an error of the
// interpreter ("this arg must be enclosed in {...}") each time it prints.
TEST(TemplateCatalogue, OnlyTheFirstArgumentStandsOutsideAConditional) {
  for (int i = 0; i < QmkDefaultGenTableSize; i++) {
    const QmkCGentry& row = QmkDefaultGenTable[i];
    if (IsListTemplate(row.tmpl)) continue;
    const std::string t = row.tmpl;
    int depth = 0;
    for (size_t k = 0; k < t.size() && t[k] != '['; k++) {
      if (t[k] == '\\') {
        k++;
      } else if (t[k] == '{') {
        depth++;
      } else if (t[k] == '}') {
        depth--;
      } else if (t[k] == '$' && depth == 0 && k + 1 < t.size() && isdigit(static_cast<unsigned char>(t[k + 1]))) {
        EXPECT_EQ(std::stoi(t.substr(k + 1)), 1) << Row(row);
      }
    }
  }
}

// Printing an operation whose grammar is not written yet must fail loudly
// (42), never print an empty template that loses its text; an empty template
// is only right where there is no text to lose.
TEST(TemplateCatalogue, OnlyUnwrittenOperationsLackARowAndEmptyRowsLoseNothing) {
  std::vector<std::string> missing, unexpected, empty;
  for (int op = 1; op <= QMK_OPER_LAST; op++) {
    const QmkCGentry* row = UnconditionalRow(op);
    if (!row && !InUnwrittenGrammar(op)) missing.push_back(QmkOperName(op));
    if (row && InUnwrittenGrammar(op) && !kWrittenAhead.count(op)) unexpected.push_back(QmkOperName(op));
    const bool category = op >= DCAT_GROUP && op <= DCAT__END_ELEMENTARY;
    if (row && (*row->tmpl == '\0') != (category || kEmptyTemplates.count(op))) empty.push_back(QmkOperName(op));
  }
  EXPECT_EQ(missing, std::vector<std::string>{}) << "operations of written grammar without a template";
  EXPECT_EQ(unexpected, std::vector<std::string>{}) << "operations of unwritten grammar with a template";
  EXPECT_EQ(empty, std::vector<std::string>{}) << "operations whose template is wrongly empty or not empty";
}

}  // namespace
