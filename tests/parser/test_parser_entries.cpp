// Entries assembled clause by clause and placed by level: the order numbers
// and refused clauses of the clause collectors, the COPY markers between
// paragraphs, clauses and data entries, the lexer switches of the
// environment division (debugging lines, decimal point, sign model) from one
// source file to the next, and the lengths and offsets of a parsed program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "qmk/expr_walk.h"
#include "qmk/parser/clause_collector.h"
#include "tests/parser/grammar_cases.h"
#include "tests/parser/parsedump.h"

namespace {

const std::string kHead = "IDENTIFICATION DIVISION. PROGRAM-ID. T.\n";

// The order numbers of the slots of the first node of op that were filled
// through a collector: "slot=n" in slot order.
std::string OrderNumbers(const std::string& source, const std::string& options, const char* op) {
  QmkParseRun run;
  std::istringstream is("-no-null-args " + options);
  std::vector<std::string> words;
  for (std::string w; is >> w;) words.push_back(w);
  std::string errors;
  EXPECT_EQ(run.SetOptions(words, &errors), 0) << errors;
  const std::string path = testing::TempDir() + std::to_string(getpid()) + "_order.cbl";
  std::ofstream(path, std::ios::binary) << source;
  run.Parse(path.c_str(), true);
  std::remove(path.c_str());
  const QmkExpr* node = run.tree ? QmkFindFirst(run.tree, op) : nullptr;
  if (!node) return "(no node)";
  std::string s;
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->ArgSlots(i);
    if (slot && slot->Arg() && slot->Value() >= 0)
      s += (s.empty() ? "" : " ") + std::to_string(i) + "=" + std::to_string(slot->Value());
  }
  return s;
}

TEST(ClauseOrder, ClausesKeepTheOrderWritten) {
  // Level, name, then VALUE, USAGE and PICTURE: the reverse of their slot order.
  EXPECT_EQ(OrderNumbers(kHead + "DATA DIVISION. WORKING-STORAGE SECTION. 01 A VALUE 1 USAGE COMP PIC 9.\n"
                                 "PROCEDURE DIVISION.\n",
                         "", "DECL_DD_ENTRY"),
            "0=0 2=1 4=4 5=3 14=2");
  // SPECIAL-NAMES before SOURCE-COMPUTER: the slots are by kind, the order as written.
  EXPECT_EQ(OrderNumbers(kHead + "ENVIRONMENT DIVISION. CONFIGURATION SECTION. SPECIAL-NAMES. SOURCE-COMPUTER. X.\n"
                                 "DATA DIVISION. PROCEDURE DIVISION.\n",
                         "", "SECTION_CONFIGURATION"),
            "0=0 1=2 3=1");
  // ACCESS MODE before ORGANIZATION.
  EXPECT_EQ(OrderNumbers(kHead + "ENVIRONMENT DIVISION. FILE-CONTROL. SELECT F ASSIGN TO \"f\" ACCESS MODE IS DYNAMIC "
                                 "ORGANIZATION IS INDEXED.\nDATA DIVISION. FILE SECTION. FD F. PROCEDURE DIVISION.\n",
                         "", "DECL_FC_ENTRY"),
            "0=0 1=1 2=2 3=4 4=3");
  // List clauses: each clause of the list carries its number.
  EXPECT_EQ(OrderNumbers(kHead + "ENVIRONMENT DIVISION. SPECIAL-NAMES. ALPHABET A IS NATIVE CLASS C IS 'A' "
                                 "ALPHABET B IS NATIVE.\nDATA DIVISION. PROCEDURE DIVISION.\n",
                         "-lang=mf -line-format=free", "SNX_ALPHABET_LIST"),
            "0=1 1=3");
}

// The tokens of a refused clause stay in the tree, in source order: in front
// of the next clause stored, or with the entry when none follows.
TEST(ClauseOrder, RefusedClauseKeepsItsTokens) {
  const std::string ws = kHead + "DATA DIVISION. WORKING-STORAGE SECTION.\n";
  ParsedText r = ParseText(ws + "01 A PIC X PIC 9 VALUE 'A'.\nPROCEDURE DIVISION.\n", "", "DX_VALUE", true);
  EXPECT_EQ(r.dump, "DX_VALUE({PIC 9 VALUE _}'A'{'A'})");
  EXPECT_EQ(r.messages, "3:12: ERROR: Clause Picture is set more than once. Ignoring second instance.");
  EXPECT_EQ(r.tokenCensus, "");
  r = ParseText(ws + "01 A PIC X PIC 9.\nPROCEDURE DIVISION.\n", "", "DECL_DD_ENTRY", true);
  EXPECT_NE(r.dump.find("{PIC 9 .}"), std::string::npos) << r.dump;
  EXPECT_EQ(r.tokenCensus, "");
}

TEST(ClauseOrder, ConsoleIsCrtKeepsItsWords) {
  const ParsedText r = ParseText(kHead + "ENVIRONMENT DIVISION. SPECIAL-NAMES. CONSOLE IS CRT.\n"
                                         "DATA DIVISION. PROCEDURE DIVISION.\n",
                                 "-lang=mf -line-format=free", "SNX_CONSOLE_IS_CRT", true);
  EXPECT_EQ(r.dump, "SNX_CONSOLE_IS_CRT{CONSOLE IS CRT}");
  EXPECT_EQ(r.messages, "");
}

// Copybooks in a directory of their own for the COPY cases.
class CopyMarkers : public testing::Test {
protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "copy_markers_" + std::to_string(getpid());
    std::remove(dir_.c_str());
    ASSERT_EQ(system(("mkdir -p " + dir_).c_str()), 0);
  }
  void TearDown() override { EXPECT_EQ(system(("rm -rf " + dir_).c_str()), 0); }
  void Book(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name + ".cpy", std::ios::binary) << text;
  }
  ParsedText Parse(const std::string& source, const std::string& focus, const std::string& options = "") {
    return ParseText(source, options + " -copylib-dir=" + dir_, focus);
  }
  // The text with every "@" replaced by the copybook directory.
  std::string At(std::string text) const {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + dir_.size()))
      text.replace(at, 1, dir_);
    return text;
  }
  std::string dir_;
};

TEST_F(CopyMarkers, AmongConfigurationParagraphs) {
  Book("CFG", "SOURCE-COMPUTER. X.\n");
  const ParsedText r = Parse(kHead + "ENVIRONMENT DIVISION. CONFIGURATION SECTION.\nCOPY CFG.\nOBJECT-COMPUTER. Y.\n"
                                     "DATA DIVISION. PROCEDURE DIVISION.\n",
                             "SECTION_CONFIGURATION");
  EXPECT_EQ(r.dump, At("SECTION_CONFIGURATION(SECTION_CONFIGURATION_HEADER, PARA_SOURCE_COMPUTER(CHAR_STRING X, "
                       "NULL_NODE), PARA_OBJECT_COMPUTER(CHAR_STRING Y, NULL_NODE), -, -, -, "
                       "STMT_LIST(STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING CFG), -, CHAR_STRING @/CFG.cpy, 1), "
                       "STMT_INLINED_COPY_END(CHAR_STRING @/CFG.cpy, 1)))"));
  // The marker at the copybook's end joins the one that holds the slot.
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

// A copybook with the whole paragraph, header included: its first marker
// goes to the configuration section, its second to the paragraph.
TEST_F(CopyMarkers, WholeSpecialNamesParagraph) {
  Book("SN", "SPECIAL-NAMES. DECIMAL-POINT IS COMMA\n");
  const ParsedText r =
      Parse(kHead + "ENVIRONMENT DIVISION. CONFIGURATION SECTION.\nCOPY SN.\nDATA DIVISION. PROCEDURE DIVISION.\n",
            "SECTION_CONFIGURATION");
  EXPECT_EQ(r.dump, At("SECTION_CONFIGURATION(SECTION_CONFIGURATION_HEADER, -, -, PARA_SPECIAL_NAMES(NULL_NODE, -, -, "
                       "-, -, -, SNX_DECIMAL_POINT, -, -, -, -, -, -, STMT_INLINED_COPY_END(CHAR_STRING @/SN.cpy, 1)), -, "
                       "-, STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING SN), -, CHAR_STRING @/SN.cpy, 1))"));
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

TEST_F(CopyMarkers, BetweenAndInsideSelectEntries) {
  Book("SEL", "SELECT G ASSIGN TO \"g\".\n");
  Book("CL", "ORGANIZATION IS SEQUENTIAL\n");
  const ParsedText r = Parse(kHead + "ENVIRONMENT DIVISION. INPUT-OUTPUT SECTION. FILE-CONTROL.\n"
                                     "SELECT F ASSIGN TO \"f\".\nCOPY SEL.\nSELECT H ASSIGN TO \"h\"\nCOPY CL.\n"
                                     "ACCESS SEQUENTIAL.\nDATA DIVISION. FILE SECTION. FD F. FD G. FD H.\n"
                                     "PROCEDURE DIVISION.\n",
                             "DECL_FC_ENTRY_LIST");
  EXPECT_EQ(r.dump,
            At("DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)), "
               "FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"f\"))), -, -, -, -, -, -, -, -, -, -, -, -, -, "
               "-, -), STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING SEL), -, CHAR_STRING @/SEL.cpy, 1), "
               "DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE G)), "
               "FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"g\"))), -, -, -, -, -, -, -, -, -, -, -, -, -, "
               "-, -), STMT_INLINED_COPY_END(CHAR_STRING @/SEL.cpy, 1), DECL_FC_ENTRY(NULL_NODE, "
               "NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE H)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, "
               "EX_LIST(\"h\"))), FCX_ORGANIZATION(FCX_ORG_SEQUENTIAL), FCX_ACCESS_MODE(FCX_AM_SEQUENTIAL), -, -, -, -, "
               "-, -, -, -, -, -, -, -, STMT_LIST(STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING CL), -, CHAR_STRING "
               "@/CL.cpy, 1), STMT_INLINED_COPY_END(CHAR_STRING @/CL.cpy, 1))))"));
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

// Markers that open a copybook wait for the next entry and stand before it;
// the marker at the copybook's end is the last child of the entry before it.
TEST_F(CopyMarkers, BetweenDataEntries) {
  Book("ENT", "05 B PIC X.\n05 C PIC X.\n");
  const ParsedText r = Parse(kHead + "DATA DIVISION. WORKING-STORAGE SECTION.\n01 R. 05 A PIC X.\nCOPY ENT.\n"
                                     "05 E PIC X.\nPROCEDURE DIVISION.\n",
                             "SECTION_WORKING_STORAGE", "-lang=mf -line-format=free -no-leng-offs");
  EXPECT_EQ(r.dump,
            At("SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] R, -, -, -, -, "
            "-, -, -, -, -, -, -, -, -, -, -, -, -, -), DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(05, -, "
            "NAMED_OBJ_DEF[data-name] A, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), "
            "NULL_NODE), STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING ENT), -, CHAR_STRING @/ENT.cpy, 1), "
            "DECL_DD(DECL_DD_ENTRY(05, -, "
            "NAMED_OBJ_DEF[data-name] B, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), "
            "NULL_NODE), DECL_DD(DECL_DD_ENTRY(05, -, NAMED_OBJ_DEF[data-name] C, -, DX_PICTURE(CHAR_STRING X), -, -, "
            "-, -, -, -, -, -, -, -, -, -, -, -, -, -), DECL_DD_LIST(STMT_INLINED_COPY_END(CHAR_STRING @/ENT.cpy, 1))), "
            "DECL_DD(DECL_DD_ENTRY(05, "
            "-, NAMED_OBJ_DEF[data-name] E, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -, "
            "-), NULL_NODE)))))"));
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

// A COPY marker right after a level number stands before the name; those
// among the clauses go to the entry's COPY slot, in source order.
TEST_F(CopyMarkers, InsideADataEntry) {
  Book("NM", "A\n");
  Book("PX", "PIC X\n");
  const ParsedText r = Parse(kHead + "DATA DIVISION. WORKING-STORAGE SECTION.\n01 COPY NM. COPY PX. VALUE 'A'.\n"
                                     "PROCEDURE DIVISION.\n",
                             "DECL_DD_ENTRY", "-lang=mf -line-format=free -no-leng-offs");
  EXPECT_EQ(r.dump, At("DECL_DD_ENTRY(01, STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING NM), -, CHAR_STRING "
                       "@/NM.cpy, 1), NAMED_OBJ_DEF[data-name] A, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, "
                       "-, DX_VALUE('A'), STMT_LIST(STMT_INLINED_COPY_END(CHAR_STRING @/NM.cpy, 1), "
                       "STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING PX), -, CHAR_STRING @/PX.cpy, 1), "
                       "STMT_INLINED_COPY_END(CHAR_STRING @/PX.cpy, 1)), -, -, -, -, -)"));
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

// A copybook with the whole configuration section, header included, right
// after the ENVIRONMENT DIVISION header: the marker stands in front of the
// header (the section's slots are in source order after the header's).
TEST_F(CopyMarkers, WholeConfigurationSection) {
  Book("CS", "CONFIGURATION SECTION.\nSOURCE-COMPUTER. X.\n");
  const ParsedText r =
      Parse(kHead + "ENVIRONMENT DIVISION.\nCOPY CS.\nDATA DIVISION. PROCEDURE DIVISION.\n", "SECTION_CONFIGURATION");
  EXPECT_EQ(r.dump, At("SECTION_CONFIGURATION(SECTION_CONFIGURATION_HEADER, PARA_SOURCE_COMPUTER(CHAR_STRING X, "
                       "NULL_NODE), -, -, -, -, STMT_LIST(STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING CS), -, "
                       "CHAR_STRING @/CS.cpy, 1), STMT_INLINED_COPY_END(CHAR_STRING @/CS.cpy, 1)))"));
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

// The body of a SOURCE-COMPUTER paragraph from a copybook, and a REPLACE OFF
// behind the PROGRAM-ID paragraph, whose text the identification division
// keeps.
TEST_F(CopyMarkers, ParagraphBodyAndReplaceOffBehindProgramId) {
  Book("SC", "GENERIC-COMPUTER.\n");
  const ParsedText r = Parse(kHead + "REPLACE OFF.\nENVIRONMENT DIVISION. CONFIGURATION SECTION.\n"
                                     "SOURCE-COMPUTER. COPY SC.\nOBJECT-COMPUTER. Y.\nDATA DIVISION. PROCEDURE DIVISION.\n",
                             "DIVISION_ENVIRONMENT");
  EXPECT_EQ(r.dump, At("DIVISION_ENVIRONMENT(DIVISION_ENVIRONMENT_HEADER, SECTION_CONFIGURATION("
                       "SECTION_CONFIGURATION_HEADER, PARA_SOURCE_COMPUTER(CHAR_STRING GENERIC-COMPUTER, NULL_NODE), "
                       "PARA_OBJECT_COMPUTER(CHAR_STRING Y, NULL_NODE), -, -, -, STMT_LIST(STMT_INLINED_COPY_BEG("
                       "OF_IN_LIST(CHAR_STRING SC), -, CHAR_STRING @/SC.cpy, 1), STMT_INLINED_COPY_END(CHAR_STRING "
                       "@/SC.cpy, 1))), NULL_NODE)"));
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

// Markers among the I-O-CONTROL clauses are items of the clause list.
TEST_F(CopyMarkers, AmongIoControlClauses) {
  Book("IOC", "SAME RECORD AREA FOR F G.\n");
  const ParsedText r = Parse(kHead + "ENVIRONMENT DIVISION. INPUT-OUTPUT SECTION. FILE-CONTROL.\n"
                                     "SELECT F ASSIGN TO \"f\". SELECT G ASSIGN TO \"g\".\nI-O-CONTROL. COPY IOC.\n"
                                     "DATA DIVISION. FILE SECTION. FD F. FD G.\nPROCEDURE DIVISION.\n",
                             "PARA_I_O_CONTROL");
  EXPECT_EQ(r.dump, At("PARA_I_O_CONTROL(STMT_LIST(STMT_INLINED_COPY_BEG(OF_IN_LIST(CHAR_STRING IOC), -, CHAR_STRING "
                       "@/IOC.cpy, 1), IOCX_SAME_AREA(IOCX_RECORD, EX_LIST(NAMED_OBJ_USE[file-name](OF_IN_LIST("
                       "NAME_USE F)), NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE G)))), STMT_INLINED_COPY_END("
                       "CHAR_STRING @/IOC.cpy, 1)))"));
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

// A marker where the grammar has no place for it (a COPY wherever a
// separator may stand, a REPLACE between the words of a statement) is no
// syntax error: the tree is the one of the text with the statement taken
// out, and the statement's tokens stand in front of the next token. Where the
// grammar takes a marker (between statements) it keeps its node, unless the
// token after it continues what stands in front of it.
TEST_F(CopyMarkers, WhereTheGrammarHasNoPlace) {
  Book("MA", "MOVE A\n");
  Book("TB", "TO B\n");
  Book("BB", "B\n");
  Book("NONE", "");
  Book("ONE", "1\n");
  Book("CND", "A = B\n");
  Book("AS", "ASSIGN TO 'f'\n");
  Book("AA", "A\n");
  const std::string ws = kHead + "DATA DIVISION. WORKING-STORAGE SECTION. 01 A PIC X. 01 B PIC X. 01 C PIC X.\n"
                                 "01 T. 05 E PIC X OCCURS 2.\nPROCEDURE DIVISION.\n";
  // Statements go behind ws, entries behind kHead alone.
  const struct {
    bool statement;
    const char* source;
    const char* focus;
    const char* dump;
  } cases[] = {
      // A copybook with half a statement, and one with the rest.
      {true, "COPY MA.\nCOPY TB.\n.\n", "SENTENCE_LIST",
       "SENTENCE_LIST(SENTENCE(STMT_LIST(STMT_MOVE(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)), "
       "IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B)))), "
       "STMT_INLINED_COPY_END(CHAR_STRING @/TB.cpy, 1))))"},
      // The rest of a statement; inside the receivers (the marker is taken
      // between statements only when the next word starts one).
      {true, "MOVE A TO COPY BB.\n.\n", "STMT_MOVE",
       "STMT_MOVE(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)), IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST("
       "NAME_USE B))))"},
      {true, "MOVE A TO C COPY BB.\nC.\n", "IDENT_LIST",
       "IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE C)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B)), "
       "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE C)))"},
      {true, "MOVE A TO C COPY NONE.\nB.\n", "IDENT_LIST",
       "IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE C)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B)))"},
      // A condition; a subscript (read in a trial parse: the marker is met
      // in the trial and again when the parse follows the path found).
      {true, "IF COPY CND.\nDISPLAY A END-IF.\n", "CMP_EQ",
       "CMP_EQ(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B)))"},
      {true, "MOVE E (\nCOPY ONE.\n) TO A.\n", "TABLE_ELT",
       "TABLE_ELT(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE E)), SUBSCRIPT_LIST(1))"},
      // REPLACE between the words of a statement.
      {true, "MOVE A TO\nREPLACE ==X== BY ==C==.\nX.\n", "STMT_MOVE",
       "STMT_MOVE(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)), IDENT_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST("
       "NAME_USE C))))"},
      // Entries: the count of an OCCURS, a SELECT's clause, the parameter of
      // the procedure division's USING.
      {false, "DATA DIVISION. WORKING-STORAGE SECTION. 01 T. 05 E OCCURS COPY ONE.\nPIC X.\nPROCEDURE DIVISION.\n",
       "DX_OCCURS", "DX_OCCURS(EX_INT_CONST_RANGE(1, -), NULL_NODE, NULL_NODE, NULL_NODE, 1)"},
      {false, "ENVIRONMENT DIVISION. FILE-CONTROL. SELECT F COPY AS.\n.\nDATA DIVISION. FILE SECTION. FD F.\n"
       "PROCEDURE DIVISION.\n",
       "FCX_ASSIGN", "FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST('f')))"},
      {false, "DATA DIVISION. LINKAGE SECTION. 01 A PIC X.\nPROCEDURE DIVISION USING COPY AA.\n.\n", "EX_PROC_USING",
       "EX_PROC_USING(EX_PROC_PARAM_LIST(EX_PROC_PARAM(NULL_NODE, NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)), "
       "EX_PT_BY_REFERENCE)))"},
  };
  for (const auto& c : cases) {
    const ParsedText r = Parse((c.statement ? ws : kHead) + c.source, c.focus);
    EXPECT_EQ(r.dump, At(c.dump)) << c.source;
    EXPECT_EQ(r.messages, "") << c.source;
    EXPECT_EQ(r.tokenCensus, "") << c.source;
  }
}

// Where the statement's tokens go: the begin of the copybook (its file, the
// range of the COPY statement) and the statement as preserved text, in front
// of the copybook's first word; the end of file, with the copybook's name,
// in front of the word after it.
TEST_F(CopyMarkers, PassedMarkerTokens) {
  Book("BB", "B\n");
  const ParsedText r = ParseText(kHead + "DATA DIVISION. WORKING-STORAGE SECTION. 01 A PIC X. 01 B PIC X.\n"
                                         "PROCEDURE DIVISION.\nMOVE A TO COPY BB.\n.\n",
                                 "-copylib-dir=" + dir_, "IDENT_LIST", true);
  // In front of B: the begin token, then COPY BB and its period.
  const std::string begin = At("NAME_USE B{SEP_INLINED_COPY @/BB.cpy posn=[beg:");
  EXPECT_NE(r.dump.find(begin), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find(":4:11, end:", begin.size()), std::string::npos) << r.dump;
  EXPECT_NE(r.dump.find(":4:19] COPY BB  B})"), std::string::npos) << r.dump;
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.tokenCensus, "");
}

// The currency symbol of a program's CURRENCY SIGN clause edits as "$"
// does; the next program has "$" again.
TEST(PictureCategories, CurrencySignOfTheProgram) {
  const std::string entry = "DATA DIVISION. WORKING-STORAGE SECTION. 01 M PIC <(3),<<<.99. 01 D PIC $$9.\n";
  const ParsedText r = ParseText(kHead + "ENVIRONMENT DIVISION. SPECIAL-NAMES. CURRENCY SIGN IS '<'.\n" + entry +
                                     "PROCEDURE DIVISION.\nEND PROGRAM T.\nIDENTIFICATION DIVISION. PROGRAM-ID. U.\n" +
                                     entry + "PROCEDURE DIVISION.\n",
                                 "-lang=ansi85 -line-format=free", "-");
  EXPECT_EQ(r.messages, "7:41: ERROR: Cannot determine category for PIC string: <(3),<<<.99");
  EXPECT_EQ(r.result, 2);
  const ParsedText first = ParseText(kHead + "ENVIRONMENT DIVISION. SPECIAL-NAMES. CURRENCY SIGN IS '<'.\n" + entry +
                                         "PROCEDURE DIVISION.\n",
                                     "-lang=ansi85 -line-format=free", "DECL_DD_LIST");
  EXPECT_EQ(first.messages, "");
  EXPECT_NE(first.dump.find("PIC_NUM_EDITED, 10"), std::string::npos) << first.dump;
  EXPECT_NE(first.dump.find("PIC_NUM_EDITED, 3"), std::string::npos) << first.dump;
}

// A contained program edits with the symbol of its own CURRENCY SIGN, else
// with that of the innermost program around it that has one (two levels
// down too); a program after the one that contains it, or after a contained
// program with a clause of its own, does not take theirs.
TEST(PictureCategories, CurrencySignOfTheContainer) {
  const auto program = [](const char* name, const char* sign, const char* item, const char* picture) {
    return "IDENTIFICATION DIVISION. PROGRAM-ID. " + std::string(name) + ".\n" +
           (*sign ? "ENVIRONMENT DIVISION. SPECIAL-NAMES. CURRENCY SIGN IS '" + std::string(sign) + "'.\n" : "") +
           "DATA DIVISION. WORKING-STORAGE SECTION. 01 " + item + " PIC " + picture + ".\nPROCEDURE DIVISION.\n";
  };
  const std::string text = program("P1", "K", "X1", "KKK9.99") + program("C1", "", "Y1", "KKK9.99") +
                           program("C2", "", "Z2", "KK9") + "END PROGRAM C2.\nEND PROGRAM C1.\n" +
                           program("C3", "Q", "Y3", "QQ9.99") + program("C4", "", "Z4", "QQ9") +
                           "END PROGRAM C4.\nEND PROGRAM C3.\n" + program("C5", "", "Y5", "KKK9") +
                           "END PROGRAM C5.\nEND PROGRAM P1.\n" + program("P2", "", "X2", "$$9.99") +
                           "END PROGRAM P2.\n" + program("P3", "", "X3", "KK9") + "END PROGRAM P3.\n";
  const ParsedText parsed = ParseText(text, "", "COBOL_FILE");
  EXPECT_EQ(parsed.messages, "32:41: ERROR: Cannot determine category for PIC string: KK9");
  const struct {
    const char* item;
    const char* categoryAndLength;
  } items[] = {{"X1", "PIC_NUM_EDITED, 7"}, {"Y1", "PIC_NUM_EDITED, 7"}, {"Z2", "PIC_NUM_EDITED, 3"},
               {"Y3", "PIC_NUM_EDITED, 6"}, {"Z4", "PIC_NUM_EDITED, 3"}, {"Y5", "PIC_NUM_EDITED, 4"},
               {"X2", "PIC_NUM_EDITED, 6"}};
  for (const auto& i : items) {
    const size_t at = parsed.dump.find("NAMED_OBJ_DEF[data-name] " + std::string(i.item) + ",");
    ASSERT_NE(at, std::string::npos) << i.item << "\n" << parsed.dump;
    const std::string entry = parsed.dump.substr(at, parsed.dump.find("DECL_DD_ENTRY", at) - at);
    EXPECT_NE(entry.find(i.categoryAndLength), std::string::npos) << i.item << ": " << entry;
  }
  // The parser's currency sign is the container's again once a contained
  // program with a clause of its own has ended.
  QmkParseRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-no-null-args"}, &errors), 0) << errors;
  const std::string file = testing::TempDir() + std::to_string(getpid()) + "_container_sign.cbl";
  std::ofstream(file, std::ios::binary) << program("P1", "K", "X1", "KK9") + program("C1", "Q", "Y1", "QQ9") +
                                               "END PROGRAM C1.\nEND PROGRAM P1.\n";
  EXPECT_EQ(run.Parse(file.c_str(), true), 0);
  EXPECT_EQ(run.parser.currencySign, 'K');
  std::remove(file.c_str());
}

// What the environment division switches holds for its source file only.
TEST(SourceSwitches, DecimalPointAndSignModelEndWithTheFile) {
  QmkParseRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-no-null-args"}, &errors), 0) << errors;
  const std::string first = testing::TempDir() + std::to_string(getpid()) + "_first.cbl";
  const std::string second = testing::TempDir() + std::to_string(getpid()) + "_second.cbl";
  std::ofstream(first, std::ios::binary)
      << kHead
      << "ENVIRONMENT DIVISION. SPECIAL-NAMES. DECIMAL-POINT IS COMMA NUMERIC SIGN IS TRAILING SEPARATE "
         "CURRENCY SIGN IS '#'.\nDATA DIVISION. WORKING-STORAGE SECTION. 01 X PIC S9V9 VALUE 1,5.\n"
         "PROCEDURE DIVISION.\n";
  std::ofstream(second, std::ios::binary)
      << kHead << "DATA DIVISION. WORKING-STORAGE SECTION. 01 X PIC S9V9 VALUE 1.5.\nPROCEDURE DIVISION.\n";
  QmkDumpOptions dump;
  ASSERT_EQ(run.Parse(first.c_str(), true), 0);
  EXPECT_EQ(run.parser.currencySign, '#');
  // 1,5 is one literal; the sign takes a byte of its own.
  EXPECT_EQ(QmkDumpTree(QmkFindFirst(run.tree, "DECL_DD_ENTRY"), dump),
            "DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -, DX_PICTURE(CHAR_STRING S9V9), -, -, -, -, -, -, -, -, "
            "-, DX_VALUE(1,5), -, PIC_NUM, 3, 0, 0, 0)");
  // The next file has the point again and no separate sign.
  EXPECT_EQ(run.Parse(second.c_str(), true), 0);
  EXPECT_EQ(run.parser.currencySign, '$');
  EXPECT_EQ(QmkDumpTree(QmkFindFirst(run.tree, "DECL_DD_ENTRY"), dump),
            "DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -, DX_PICTURE(CHAR_STRING S9V9), -, -, -, -, -, -, -, -, "
            "-, DX_VALUE(1.5), -, PIC_NUM, 2, 0, 0, 0)");
  std::remove(first.c_str());
  std::remove(second.c_str());
}

// What a program's SPECIAL-NAMES switches holds for that program and the
// programs it contains: P2, after P1, reads 1.5 and gives no separate sign;
// C1, contained in P3 with a DECIMAL-POINT IS COMMA of its own, reads 1,5,
// and C2 after it reads 1.5 again, as P3 does; C3 reads 1,5 with P4, which
// contains it, and has its separate sign.
TEST(SourceSwitches, DecimalPointAndSignModelEndWithTheProgram) {
  const auto program = [](const char* name, const char* specialNames, const char* item, const char* value) {
    return "IDENTIFICATION DIVISION. PROGRAM-ID. " + std::string(name) + ".\n" +
           (*specialNames ? "ENVIRONMENT DIVISION. SPECIAL-NAMES. " + std::string(specialNames) + ".\n" : "") +
           "DATA DIVISION. WORKING-STORAGE SECTION. 01 " + item + " PIC S9V9 VALUE " + value + ".\n" +
           "PROCEDURE DIVISION.\n";
  };
  const std::string text = program("P1", "DECIMAL-POINT IS COMMA NUMERIC SIGN IS TRAILING SEPARATE", "X1", "1,5") +
                           "END PROGRAM P1.\n" + program("P2", "", "X2", "1.5") + "END PROGRAM P2.\n" +
                           program("P3", "", "X3", "1.5") + program("C1", "DECIMAL-POINT IS COMMA", "Y1", "1,5") +
                           "END PROGRAM C1.\n" + program("C2", "", "Y2", "1.5") + "END PROGRAM C2.\nEND PROGRAM P3.\n" +
                           program("P4", "DECIMAL-POINT IS COMMA NUMERIC SIGN IS TRAILING SEPARATE", "X4", "1,5") +
                           program("C3", "", "Y3", "1,5") + "END PROGRAM C3.\nEND PROGRAM P4.\n";
  const ParsedText parsed = ParseText(text, "", "COBOL_FILE");
  EXPECT_EQ(parsed.messages, "");
  const std::string& dump = parsed.dump;
  const struct {
    const char* item;
    const char* valueAndLength;
  } items[] = {{"X1", "DX_VALUE(1,5), -, PIC_NUM, 3"}, {"X2", "DX_VALUE(1.5), -, PIC_NUM, 2"},
               {"X3", "DX_VALUE(1.5), -, PIC_NUM, 2"}, {"Y1", "DX_VALUE(1,5), -, PIC_NUM, 2"},
               {"Y2", "DX_VALUE(1.5), -, PIC_NUM, 2"}, {"X4", "DX_VALUE(1,5), -, PIC_NUM, 3"},
               {"Y3", "DX_VALUE(1,5), -, PIC_NUM, 3"}};
  for (const auto& i : items) {
    const size_t at = dump.find("NAMED_OBJ_DEF[data-name] " + std::string(i.item) + ",");
    ASSERT_NE(at, std::string::npos) << i.item << "\n" << dump;
    EXPECT_EQ(dump.substr(at, dump.find("DECL_DD_ENTRY", at) - at).find(i.valueAndLength) != std::string::npos, true)
        << i.item << ": " << dump.substr(at, 200);
  }
}

// WITH DEBUGGING MODE: lines marked D are code from there on.
TEST(SourceSwitches, DebuggingLines) {
  const std::string program = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
                              "       SOURCE-COMPUTER. X%s.\n       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                              "      D01 DBG PIC X.\n       PROCEDURE DIVISION.\n";
  const auto with = [&](const char* phrase) {
    std::string s = program;
    s.replace(s.find("%s"), 2, phrase);
    return s;
  };
  EXPECT_EQ(ParseText(with(" WITH DEBUGGING MODE"), "-line-format=fixed", "SECTION_WORKING_STORAGE").dump.find("DBG") !=
                std::string::npos,
            true);
  EXPECT_EQ(ParseText(with(""), "-line-format=fixed", "SECTION_WORKING_STORAGE").dump, "SECTION_WORKING_STORAGE(NULL_NODE)");
}

// After a parse, the data items carry the lengths and offsets of the layout
// pass: category, length, offset in the item above, in the record, in the
// section.
TEST(ParsedLayout, LengthsAndOffsets) {
  const ParsedText r = ParseText(kHead + "DATA DIVISION. WORKING-STORAGE SECTION.\n"
                                         "01 R. 05 A PIC X(3). 05 T OCCURS 4. 10 N PIC S9(4) COMP. 10 C PIC XX.\n"
                                         "   05 B REDEFINES T PIC X(16). 66 RT RENAMES A THRU T.\n"
                                         "01 S PIC 9(5) COMP-3.\nPROCEDURE DIVISION.\n",
                                 "-lang=mf -line-format=free", "SECTION_WORKING_STORAGE");
  std::string slots;
  for (const char* item : {"] R, ", "] A, ", "] T, ", "] N, ", "] C, ", "] B, ", "] RT, ", "] S, "}) {
    const size_t at = r.dump.find(item);
    ASSERT_NE(at, std::string::npos) << item;
    const size_t open = r.dump.rfind("DECL_DD_ENTRY(", at);
    // The last five slots of the entry: category, length and the three offsets.
    int depth = 0;
    size_t end = open;
    for (; end < r.dump.size(); end++) {
      if (r.dump[end] == '(') depth++;
      if (r.dump[end] == ')' && --depth == 0) break;
    }
    const std::string entry = r.dump.substr(open, end - open);
    size_t cut = entry.size();
    for (int k = 0; k < 5; k++) cut = entry.rfind(", ", cut - 1);
    slots += std::string(item).substr(2, std::string(item).size() - 4) + ":" + entry.substr(cut + 2) + "; ";
  }
  EXPECT_EQ(slots,
            "R:DCAT_GROUP, 19, 0, 0, 0; A:PIC_ALPHA_NUM, 3, 0, 0, 0; T:DCAT_GROUP, 16, 3, 3, 3; "
            "N:PIC_NUM, 2, 0, 3, 3; C:PIC_ALPHA_NUM, 2, 2, 5, 5; B:PIC_ALPHA_NUM, 16, 3, 3, 3; "
            "RT:-, 19, 0, 0, -; S:PIC_NUM, 3, 0, 0, 24; ");
  EXPECT_EQ(r.messages, "");
}

// A parse that gives up inside an entry leaves no half-built entry behind.
TEST(ClauseCollectors, EmptyAfterAParseThatGaveUp) {
  const ParsedText r =
      ParseText(kHead + "ENVIRONMENT DIVISION. FILE-CONTROL. SELECT F ASSIGN TO \"f\"", "", "-");
  EXPECT_EQ(r.result, 3);
  EXPECT_EQ(QmkFileControlCollector.Node(), nullptr);
  EXPECT_EQ(QmkFileControlCollector.Tokens().IsEmpty(), true);
}

}  // namespace
