// Table tests of the ENVIRONMENT DIVISION grammar: the configuration
// section and its paragraphs, SPECIAL-NAMES clauses and the names they
// define, the input-output section with SELECT entries and the values of
// their clauses, and I-O-CONTROL.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/parser/grammar_cases.h"

namespace {

const std::string kHead = "IDENTIFICATION DIVISION. PROGRAM-ID. T.\n";

// A program with the given environment division text (after its header) and
// data division text (after its header).
std::string Env(const std::string& env, const std::string& data = "") {
  return kHead + "ENVIRONMENT DIVISION.\n" + env + "DATA DIVISION.\n" + data + "PROCEDURE DIVISION.\n";
}

// A program whose FILE-CONTROL paragraph holds the SELECT entries; each file
// of fds gets an FD with one record, each name of ws a WORKING-STORAGE item.
std::string Files(const std::string& selects, const std::string& fds = "F", const std::string& ws = "") {
  // The FILE SECTION header is written even when fds names no file, and it has to come first
  // because COBOL puts the FILE SECTION before WORKING-STORAGE. The default fds of "F" suits the
  // many rows that select one file called F. A row that selects more files must list them as well:
  // select_without_fd selects F and G but keeps the default, and so expects the message that G has
  // no FD entry, at 4:32, where the name G stands in its SELECT.
  std::string data = "FILE SECTION.\n";
  // Shared by the two loops below, because the init part of each loop already declares its stream.
  // After the first loop it may still hold the last file name, which does no harm: the body of the
  // second loop runs only after a new word has been read into it.
  std::string word;
  // The extraction is both the step and the end test, so names are split at white space and the
  // loop ends when no word is left; an empty fds adds nothing. For "F G" it appends "FD F. 01 F-R
  // PIC X." and "FD G. 01 G-R PIC X.", one line each. The -R suffix keeps the record name apart
  // from the file name, so a row should not pass a name like F-R in ws when F is in fds, or the
  // same name would be declared twice.
  for (std::istringstream is(fds); is >> word;) data += "FD " + word + ". 01 " + word + "-R PIC X.\n";
  // The header is left out when ws is empty, so a row without items has a data division made of
  // the FILE SECTION alone. The test looks at the string and not at the words in it: a ws of
  // blanks only would give a header with no item under it.
  if (!ws.empty()) data += "WORKING-STORAGE SECTION.\n";
  // Names used as keys, file status or password are declared here as independent one-character
  // items, not as fields of the FD record, and rows such as select_clauses_any_order expect no
  // message for that. Leaving a name out is how a row tests an undeclared one. In
  // assign_dynamic_name only GNAME is passed, so GNAME is expected as NAMED_OBJ_USE while FNAME,
  // declared nowhere, is expected as NAMED_OBJ_DEF[data-name]. In record_keys K2 is missing, which
  // gives the message for 'K2 OF R' at 4:41.
  for (std::istringstream is(ws); is >> word;) data += "01 " + word + " PIC X.\n";
  return kHead + "ENVIRONMENT DIVISION.\nINPUT-OUTPUT SECTION. FILE-CONTROL.\n" + selects + "DATA DIVISION.\n" + data +
         "PROCEDURE DIVISION.\n";
}

// An I-O-CONTROL paragraph for the files F1 and F2.
std::string IoControl(const std::string& clauses) {
  return kHead +
         "ENVIRONMENT DIVISION.\nINPUT-OUTPUT SECTION. FILE-CONTROL.\nSELECT F1 ASSIGN TO \"F1\".\nSELECT F2 ASSIGN TO "
         "\"F2\".\nI-O-CONTROL.\n" +
         clauses + "DATA DIVISION.\nFILE SECTION.\nFD F1. 01 F1-R PIC X.\nFD F2. 01 F2-R PIC X.\nPROCEDURE DIVISION.\n";
}

// An item with a condition, and its dump when it is read as written.
const std::string kItemAndConditionText = "WORKING-STORAGE SECTION. 01 A PIC 9. 88 V VALUE 1.\n";
// This dump and the text above must be changed together: the 9 inside DX_PICTURE, the 1 after
// PIC_NUM and the 1 in EX_VALUE_RANGE all come from PIC 9 and VALUE 1. The level 88 entry is
// nested in the DECL_DD_LIST of item A, not placed beside it, since a condition belongs to the
// item it follows. The two rows for abandoned paragraphs share this value: they expect the working
// storage to come out whole although the paragraph before it had a syntax error. The literal
// pieces are joined with nothing between them, so a space needed in the dump must stand inside a
// piece.
const std::string kItemAndCondition =
    "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] A, -,"
    " DX_PICTURE(CHAR_STRING 9), -, -, -, -, -, -, -, -, -, -, -, PIC_NUM, 1, 0, 0, 0),"
    " DECL_DD_LIST(DECL_DD(DECL_COND_ENTRY(88, -, NAMED_OBJ_DEF[data-name] V,"
    " EX_COND_VALUE(EX_VALUE_RANGE_LIST(EX_VALUE_RANGE(1, -)), NULL_NODE), -), NULL_NODE)))))";

// Micro Focus with the IBM OS/VS words, in the free format.
const GrammarCase kEnvironmentCases[] = {
    {"environment_header_only", "", kHead + "ENVIRONMENT DIVISION.\nDATA DIVISION. PROCEDURE DIVISION.\n", "DIVISION_ENVIRONMENT",
     "DIVISION_ENVIRONMENT(DIVISION_ENVIRONMENT_HEADER, NULL_NODE, NULL_NODE)",
     "", 0},
    {"configuration_header_only", "", Env("CONFIGURATION SECTION.\n"), "DIVISION_ENVIRONMENT",
     "DIVISION_ENVIRONMENT(DIVISION_ENVIRONMENT_HEADER, SECTION_CONFIGURATION(SECTION_CONFIGURATION_HEADER, -, -, -,"
     " -, -, -), NULL_NODE)",
     "", 0},
    {"repository_without_section_header", "-lang=fscnet -line-format=free", Env("REPOSITORY. CLASS A AS \"a.b\" PROPERTY B.\n"), "SECTION_CONFIGURATION",
     "SECTION_CONFIGURATION(NULL_NODE, -, -, -,"
     " PARA_REPOSITORY(EX_LIST(EX_SPECIFIER_CLASS(NAMED_OBJ_DEF[class-name] A, EX_AS(\"a.b\")),"
     " EX_SPECIFIER_PROPERTY(NAMED_OBJ_DEF[class-name] B, NULL_NODE))), -, -)",
     "", 0},
    {"source_computer_debugging_mode", "", Env("SOURCE-COMPUTER. PC-1 WITH DEBUGGING MODE.\n"), "PARA_SOURCE_COMPUTER",
     "PARA_SOURCE_COMPUTER(CHAR_STRING PC-1, EX_CC_DEBUGGING_MODE)",
     "", 0},
    {"source_computer_name_not_a_symbol", "", Env("SOURCE-COMPUTER. PC-1.\n", "WORKING-STORAGE SECTION. 01 PC-1 PIC X.\n"), "SYMBOL_TABLE_ELT_LIST",
     "SYMBOL_TABLE_ELT_LIST(SYMBOL_TABLE_ELT[data-name] PC-1)",
     "", 0},
    {"source_computer_two_periods", "", Env("SOURCE-COMPUTER. .\n"), "PARA_SOURCE_COMPUTER",
     "PARA_SOURCE_COMPUTER(NULL_NODE, NULL_NODE)",
     "", 0},
    {"object_computer_clauses", "", Env("OBJECT-COMPUTER. X MEMORY SIZE 8 MODULES SEGMENT-LIMIT IS 50.\n"), "PARA_OBJECT_COMPUTER",
     "PARA_OBJECT_COMPUTER(CHAR_STRING X, EX_CC_CLAUSE_LIST(EX_CC_MEMORY_SIZE(8, EX_CC_MODULES),"
     " EX_CC_SEGMENT_LIMIT(50)))",
     "", 0},
    {"object_computer_memory_without_unit", "", Env("OBJECT-COMPUTER. X MEMORY 8 PROGRAM COLLATING SEQUENCE IS AL.\n"), "PARA_OBJECT_COMPUTER",
     "PARA_OBJECT_COMPUTER(CHAR_STRING X, EX_CC_CLAUSE_LIST(EX_CC_MEMORY_SIZE(8, NULL_NODE),"
     " EX_CC_COLLATING_SEQUENCE(NAMED_OBJ_USE[alphabet-name?](OF_IN_LIST(NAME_USE AL)))))",
     "3:59: ERROR: Object named 'AL' is not defined (1 error per name)", 2},
    {"object_computer_name_only", "", Env("OBJECT-COMPUTER. X.\n"), "PARA_OBJECT_COMPUTER",
     "PARA_OBJECT_COMPUTER(CHAR_STRING X, NULL_NODE)",
     "", 0},
    {"object_computer_without_name", "", Env("OBJECT-COMPUTER. MEMORY 8.\n"), "-",
     "",
     "3:18: ERROR: syntax error. at token: keyword MEMORY", 2},
    {"object_computer_twice", "", Env("OBJECT-COMPUTER. X. OBJECT-COMPUTER. Y.\n"), "SECTION_CONFIGURATION",
     "SECTION_CONFIGURATION(NULL_NODE, -, PARA_OBJECT_COMPUTER(CHAR_STRING X, NULL_NODE), -, -, -, -)",
     "3:21: ERROR: Clause Object Computer is set more than once. Ignoring second instance.", 2},
    // A paragraph abandoned by the recovery leaves the names looked up
    // again: the one message is the syntax error, the items read as written.
    {"object_computer_abandoned", "",
     Env("OBJECT-COMPUTER.\nCHARACTER CLASSIFICATION IS LOCALE.\n", kItemAndConditionText),
     "SECTION_WORKING_STORAGE",
     kItemAndCondition,
     "4:1: ERROR: syntax error. at token: keyword CHARACTER", 2},
    {"source_computer_abandoned", "",
     Env("SOURCE-COMPUTER. X Y.\n", kItemAndConditionText),
     "SECTION_WORKING_STORAGE",
     kItemAndCondition,
     "3:20: ERROR: syntax error. at token: char-string Y", 2},
    {"special_names_empty", "", Env("SPECIAL-NAMES.\n"), "PARA_SPECIAL_NAMES",
     "PARA_SPECIAL_NAMES(NULL_NODE, -, -, -, -, -, -, -, -, -, -, -, -, -)",
     "", 0},
    {"console_is_crt", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. CONSOLE IS CRT.\n"), "PARA_SPECIAL_NAMES",
     "PARA_SPECIAL_NAMES(NULL_NODE, -, -, -, -, -, -, -, SNX_CONSOLE_IS_CRT, -, -, -, -, -)",
     "", 0},
    {"device_mnemonics", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. SYSOUT IS PRINTER-OUT SYSLIST IS P C01 TOP-OF-PAGE.\n"), "SNX_FUNC_SWITCH_LIST",
     "SNX_FUNC_SWITCH_LIST(SNX_FUNC_SWITCH(IOF_SYSOUT, SNX_IS(NAMED_OBJ_DEF[mnemonic-name] PRINTER-OUT), -, -),"
     " SNX_FUNC_SWITCH(IOF_SYSOUT, SNX_IS(NAMED_OBJ_DEF[mnemonic-name] P), -, -), SNX_FUNC_SWITCH(IOF_C01,"
     " SNX_IS(NAMED_OBJ_DEF[mnemonic-name] TOP-OF-PAGE), -, -))",
     "", 0},
    {"device_is_crt", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. SYSIN IS CRT.\n"), "SNX_FUNC_SWITCH_LIST",
     "SNX_FUNC_SWITCH_LIST(SNX_FUNC_SWITCH(IOF_SYSIN, IOF_CRT, -, -))",
     "3:22: ERROR: CRT can only appear in CONSOLE IS CRT", 2},
    {"switch_clause", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. SWITCH-1 IS SW1 ON STATUS IS SW1-ON OFF SW1-OFF.\n"), "SNX_FUNC_SWITCH_LIST",
     "SNX_FUNC_SWITCH_LIST(SNX_FUNC_SWITCH(SW_SWITCH_1, SNX_IS(NAMED_OBJ_DEF[mnemonic-name] SW1),"
     " SNX_ON_STATUS(NAMED_OBJ_DEF[switch-cond-name] SW1-ON),"
     " SNX_OFF_STATUS(NAMED_OBJ_DEF[switch-cond-name] SW1-OFF)))",
     "", 0},
    {"switch_without_mnemonic", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. UPSI-3 ON STATUS IS U3.\n"), "SNX_FUNC_SWITCH_LIST",
     "SNX_FUNC_SWITCH_LIST(SNX_FUNC_SWITCH(SW_UPSI_3, -, SNX_ON_STATUS(NAMED_OBJ_DEF[switch-cond-name] U3), -))",
     "", 0},
    {"switch_number", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. SWITCH 5 IS S5 SWITCH 9 IS S9 SWITCH \"X\" IS SX.\n"), "SNX_FUNC_SWITCH_LIST",
     "SNX_FUNC_SWITCH_LIST(SNX_FUNC_SWITCH(SW_SWITCH_5, SNX_IS(NAMED_OBJ_DEF[mnemonic-name] S5), -, -),"
     " SNX_FUNC_SWITCH(SW_SWITCH_0, SNX_IS(NAMED_OBJ_DEF[mnemonic-name] S9), -, -), SNX_FUNC_SWITCH(SW_SWITCH(\"X\"),"
     " SNX_IS(NAMED_OBJ_DEF[mnemonic-name] SX), -, -))",
     "3:38: ERROR: Bad switch number: 9", 2},
    {"switch_on_twice", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. SWITCH-2 ON A-ON ON B-ON.\n"), "SNX_FUNC_SWITCH_LIST",
     "SNX_FUNC_SWITCH_LIST(SNX_FUNC_SWITCH(SW_SWITCH_2, -, SNX_ON_STATUS(NAMED_OBJ_DEF[switch-cond-name] A-ON), -))",
     "3:33: ERROR: Clause On Status is set more than once. Ignoring second instance.", 2},
    {"alphabet_ranges", "", Env("SPECIAL-NAMES. ALPHABET A IS 'A' THRU 'Z' '0' ALSO '1'.\n"), "SNX_ALPHABET_LIST",
     "SNX_ALPHABET_LIST(SNX_ALPHABET(NAMED_OBJ_DEF[alphabet-name] A, SNX_ALPHA_RANGE_LIST(EX_ALPH_LITER_RANGE('A',"
     " 'Z'), EX_ALPH_LITER_RANGE(EX_ALPH_ALSO_LIST('0', '1'), -))))",
     "", 0},
    {"alphabet_named_and_class", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. ALPHABET E IS EBCDIC ALPHABET AS1 IS ASCII CLASS VOW IS 'A' 'E' CLASS D IS '0' THROUGH '9'.\n"), "PARA_SPECIAL_NAMES",
     "PARA_SPECIAL_NAMES(NULL_NODE, -, SNX_ALPHABET_LIST(SNX_ALPHABET(NAMED_OBJ_DEF[alphabet-name] E, SNX_EBCDIC),"
     " SNX_ALPHABET(NAMED_OBJ_DEF[alphabet-name] AS1, SNX_STANDARD_1)), -,"
     " SNX_CLASS_LIST(SNX_CLASS(NAMED_OBJ_DEF[class-name] VOW,"
     " SNX_ALPHA_RANGE_LIST(EX_ALPH_LITER_RANGE(EX_ALPH_ALSO_LIST('A'), -),"
     " EX_ALPH_LITER_RANGE(EX_ALPH_ALSO_LIST('E'), -))), SNX_CLASS(NAMED_OBJ_DEF[class-name] D,"
     " SNX_ALPHA_RANGE_LIST(EX_ALPH_LITER_RANGE('0', '9')))), -, -, -, -, -, -, -, -, -)",
     "", 0},
    {"symbolic_characters", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. ALPHABET E IS EBCDIC SYMBOLIC CHARACTERS BEL1 IS 8 IN E.\n", "WORKING-STORAGE SECTION. 01 X PIC X VALUE BEL1.\n"), "DECL_DD_ENTRY",
     "DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -,"
     " DX_VALUE(NAMED_OBJ_USE[symbolic-char](OF_IN_LIST(NAME_USE BEL1))), -, PIC_ALPHA_NUM, 1, 0, 0, 0)",
     "", 0},
    {"symbolic_characters_clause", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. ALPHABET E IS EBCDIC SYMBOLIC CHARACTERS BEL1 ESC IS 8 28 IN E.\n"), "SNX_SYMB_CHARS_LIST",
     "SNX_SYMB_CHARS_LIST(SNX_SYMB_CHARS(EX_LIST(NAMED_OBJ_DEF[symbolic-char] BEL1,"
     " NAMED_OBJ_DEF[symbolic-char] ESC), EX_LIST(8, 28),"
     " SNX_SYMB_CHARS_IN(NAMED_OBJ_USE[alphabet-name](OF_IN_LIST(NAME_USE E)))))",
     "", 0},
    {"symbolic_constant", "-lang=fsc -line-format=free", Env("SPECIAL-NAMES. SYMBOLIC CONSTANT MAXN IS 10 NAM IS 'A'.\n", "WORKING-STORAGE SECTION. 01 X PIC 99 VALUE MAXN.\n"), "DECL_DD_ENTRY",
     "DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -, DX_PICTURE(CHAR_STRING 99), -, -, -, -, -, -, -, -, -,"
     " DX_VALUE(NAMED_OBJ_USE[symbolic-constant](OF_IN_LIST(NAME_USE MAXN))), -, PIC_NUM, 2, 0, 0, 0)",
     "", 0},
    {"currency_sign", "", Env("SPECIAL-NAMES. CURRENCY SIGN IS '#'.\n"), "SNX_CURRENCY_SIGN",
     "SNX_CURRENCY_SIGN('#')",
     "", 0},
    {"currency_sign_bad", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. CURRENCY 'AB'.\n"), "-",
     "",
     "3:16: ERROR: Currency Sign literal must have length of one", 2},
    {"currency_sign_number", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. CURRENCY SIGN IS 123.\n"), "-",
     "",
     "3:16: ERROR: Currency Sign literal must have length of one", 2},
    {"currency_sign_figurative", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. CURRENCY SIGN IS SPACE.\n"), "-",
     "",
     "3:16: ERROR: Currency Sign literal must have length of one", 2},
    {"currency_sign_twice", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. CURRENCY SIGN IS '#' CURRENCY SIGN 'AB'.\n"), "-",
     "",
     "3:37: ERROR: Clause Currency Sign is set more than once. Ignoring second instance.", 2},
    {"decimal_point_comma", "", Env("SPECIAL-NAMES. DECIMAL-POINT IS COMMA.\n", "WORKING-STORAGE SECTION. 01 X PIC 9V9 VALUE 1,5.\n"), "DX_VALUE",
     "DX_VALUE(1,5)",
     "", 0},
    {"cursor_twice", "-lang=mf -lang2=osvs -line-format=free", Env("SPECIAL-NAMES. CURSOR IS C1 CRT STATUS IS CS CURSOR IS C2.\n"), "PARA_SPECIAL_NAMES",
     "PARA_SPECIAL_NAMES(NULL_NODE, -, -, -, -, -, -, -, -, -,"
     " SNX_CURSOR(NAMED_OBJ_USE[data-name?](OF_IN_LIST(NAME_USE C1))),"
     " SNX_CRT_STATUS(NAMED_OBJ_USE[data-name?](OF_IN_LIST(NAME_USE CS))), -, -)",
     "3:46: ERROR: Clause Cursor is set more than once. Ignoring second instance.\n3:26: ERROR: Object named 'C1' is not defined (1 error per name)\n3:43: ERROR: Object named 'CS' is not defined (1 error per name)", 2},
    {"call_convention", "-lang=mf -line-format=free", Env("SPECIAL-NAMES. CALL-CONVENTION 74 IS WINAPI.\n"), "SNX_CALL_CONV_LIST",
     "SNX_CALL_CONV_LIST(SNX_CALL_CONVENTION(74, NAMED_OBJ_DEF[mnemonic-name] WINAPI))",
     "", 0},
    {"numeric_sign_trailing_separate", "", Env("SPECIAL-NAMES. NUMERIC SIGN IS TRAILING SEPARATE.\n", "WORKING-STORAGE SECTION. 01 X PIC S9(3).\n"), "DECL_DD_ENTRY",
     "DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -, DX_PICTURE(CHAR_STRING S9(3)), -, -, -, -, -, -, -, -, -,"
     " -, -, PIC_NUM, 4, 0, 0, 0)",
     "", 0},
    {"context_words_as_names", "-lang=mf -line-format=free", Env("SPECIAL-NAMES. TAB IS T1.\n", "WORKING-STORAGE SECTION. 01 TAB PIC X. 01 FORMFEED PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] TAB, -,"
     " DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE),"
     " DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] FORMFEED, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -,"
     " -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 8), NULL_NODE)))",
     "", 0},
};

// Each row gives a name, the options, the program, the node to dump, the dump, the messages and a
// number, which is 0 where no message is expected and 2 where one is. A "-" as the node goes with
// an empty dump. The children of DECL_FC_ENTRY are positional: fifteen places follow FCX_ASSIGN,
// and the file status takes the sixth, whatever the order in the source. So
// select_clauses_any_order writes ACCESS before ORGANIZATION but expects the organization first. A
// new place in that node would change the dump of every row that shows it.
const GrammarCase kInputOutputCases[] = {
    {"select_disk", "", Files("SELECT F ASSIGN TO DISK.\n"), "DECL_FC_ENTRY",
     "DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE,"
     " DEV_DISK, NULL_NODE)), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -)",
     "", 0},
    {"select_optional", "", Files("SELECT OPTIONAL F ASSIGN TO DISK. SELECT NOT OPTIONAL G ASSIGN TO DISK.\n", "F G"), "DECL_FC_ENTRY_LIST",
     "DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(FCX_OPTIONAL, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK, NULL_NODE)), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -),"
     " DECL_FC_ENTRY(FCX_NOT_OPTIONAL, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE G)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK, NULL_NODE)), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -))",
     "", 0},
    {"select_disk_then_file_status", "", Files("SELECT F ASSIGN TO DISK FILE STATUS IS S.\n", "F", "S"), "DECL_FC_ENTRY",
     "DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE,"
     " DEV_DISK, NULL_NODE)), -, -, -, -, -, FCX_FILE_STATUS(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE S)),"
     " NULL_NODE), -, -, -, -, -, -, -, -, -)",
     "", 0},
    {"select_disk_file_name", "", Files("SELECT F ASSIGN TO DISK FILE \"f.dat\".\n"), "FCX_ASSIGN",
     "FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"f.dat\")))",
     "", 0},
    {"select_clauses_any_order", "", Files("SELECT F ASSIGN TO \"f\" ACCESS MODE IS DYNAMIC ORGANIZATION IS INDEXED RECORD KEY IS K ALTERNATE RECORD KEY IS K1 ALTERNATE KEY K2 WITH DUPLICATES ALTERNATE K3.\n", "F", "K K1 K2 K3"), "DECL_FC_ENTRY",
     "DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE,"
     " DEV_DISK_FILE, EX_LIST(\"f\"))), FCX_ORGANIZATION(FCX_ORG_INDEXED), FCX_ACCESS_MODE(FCX_AM_DYNAMIC), -,"
     " FCX_RECORD_KEY(FCX_COMP_REC_KEY(FCX_REC_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K))))),"
     " FCX_ALTERNATE_RECORD_KEY_LIST(FCX_ALTERNATE_RECORD_KEY(FCX_COMP_REC_KEY(FCX_REC_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K1)))),"
     " -, -, -, -),"
     " FCX_ALTERNATE_RECORD_KEY(FCX_COMP_REC_KEY(FCX_REC_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K2)))),"
     " -, -, -, FCX_ALTKEY_WITH_DUPLICATES),"
     " FCX_ALTERNATE_RECORD_KEY(FCX_COMP_REC_KEY(FCX_REC_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K3)))),"
     " -, -, -, -)), -, -, -, -, -, -, -, -, -, -)",
     "", 0},
    {"select_file_status_two", "", Files("SELECT F ASSIGN TO \"f\" FILE STATUS IS S1 S2. SELECT G ASSIGN TO \"g\" STATUS S3.\n", "F G", "S1 S2 S3"), "DECL_FC_ENTRY_LIST",
     "DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"f\"))), -, -, -, -, -,"
     " FCX_FILE_STATUS(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE S1)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE S2))), -, -, -, -, -, -, -, -, -), DECL_FC_ENTRY(NULL_NODE,"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE G)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE,"
     " EX_LIST(\"g\"))), -, -, -, -, -, FCX_FILE_STATUS(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE S3)), NULL_NODE),"
     " -, -, -, -, -, -, -, -, -))",
     "", 0},
    {"select_without_clause", "", Files("SELECT F.\n"), "-",
     "",
     "4:9: ERROR: syntax error. at token: .", 2},
    {"select_organization_twice", "", Files("SELECT F ASSIGN TO \"f\" ORGANIZATION SEQUENTIAL LINE SEQUENTIAL.\n"), "DECL_FC_ENTRY",
     "DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE,"
     " DEV_DISK_FILE, EX_LIST(\"f\"))), FCX_ORGANIZATION(FCX_ORG_SEQUENTIAL), -, -, -, -, -, -, -, -, -, -, -, -, -,"
     " -)",
     "4:48: ERROR: Clause Organization is set more than once. Ignoring second instance.", 2},
    {"select_file_and_sort_status", "", Files("SELECT F ASSIGN TO \"f\" FILE STATUS IS S1 SORT STATUS IS S2.\n", "F", "S1 S2"), "FCX_FILE_STATUS",
     "FCX_FILE_STATUS(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE S1)), NULL_NODE)",
     "4:42: ERROR: Clause File Status is set more than once. Ignoring second instance.", 2},
    {"select_without_fd", "", Files("SELECT F ASSIGN TO \"f\". SELECT G ASSIGN TO \"g\".\n"), "-",
     "",
     "4:32: ERROR: File-name 'G' is defined in FC entry but not in FD entry", 2},
    {"assign_devices", "-lang=rm85 -line-format=free", Files("SELECT A ASSIGN TO DISC. SELECT B ASSIGN TO PRINTER. SELECT C ASSIGN TO PRINT \"c\". \n", "A B C"), "DECL_FC_ENTRY_LIST",
     "DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE A)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK, NULL_NODE)), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -),"
     " DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE B)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE,"
     " DEV_PRINTER, NULL_NODE)), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), DECL_FC_ENTRY(NULL_NODE,"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE C)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_PRINT, EX_LIST(\"c\"))),"
     " -, -, -, -, -, -, -, -, -, -, -, -, -, -, -))",
     "", 0},
    {"assign_file_kinds", "-lang=mf -lang2=osvs -line-format=free", Files("SELECT D ASSIGN TO EXTERNAL X1 X2. SELECT E ASSIGN LINE ADVANCING FILE \"e\". SELECT G ASSIGN TO MULTIPLE REEL \"g\". SELECT H ASSIGN TO INPUT \"h\".\n", "D E G H"), "DECL_FC_ENTRY_LIST",
     "DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE D)),"
     " FCX_ASSIGN(FCX_DEVICE(FCX_EXTERNAL, DEV_DISK_FILE, EX_LIST(FCX_EXTERNAL_FILE_REF(CHAR_STRING X1),"
     " FCX_EXTERNAL_FILE_REF(CHAR_STRING X2)))), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -),"
     " DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE E)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE,"
     " DEV_LINE_ADVANCING, EX_LIST(\"e\"))), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), DECL_FC_ENTRY(NULL_NODE,"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE G)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_MULTIPLE_REEL,"
     " EX_LIST(\"g\"))), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -), DECL_FC_ENTRY(NULL_NODE,"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE H)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_INPUT, EX_LIST(\"h\"))),"
     " -, -, -, -, -, -, -, -, -, -, -, -, -, -, -))",
     "", 0},
    {"assign_print_alone", "-lang=rm85 -line-format=free", Files("SELECT F ASSIGN TO PRINT.\n"), "-",
     "",
     "4:25: ERROR: syntax error. at token: .", 2},
    {"assign_dynamic_name", "", Files("SELECT F ASSIGN TO DYNAMIC FNAME. SELECT G ASSIGN TO DYNAMIC GNAME.\n", "F G", "GNAME"), "DECL_FC_ENTRY_LIST",
     "DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)),"
     " FCX_ASSIGN(FCX_DEVICE(FCX_DYNAMIC, DEV_DISK_FILE, EX_LIST(NAMED_OBJ_DEF[data-name] FNAME))), -, -, -, -, -,"
     " -, -, -, -, -, -, -, -, -, -), DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE G)),"
     " FCX_ASSIGN(FCX_DEVICE(FCX_DYNAMIC, DEV_DISK_FILE,"
     " EX_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE GNAME))))), -, -, -, -, -, -, -, -, -, -, -, -, -, -,"
     " -))",
     "", 0},
    {"assign_external_undefined", "", Files("SELECT F ASSIGN TO EXTERNAL FNAME.\n"), "FCX_ASSIGN",
     "FCX_ASSIGN(FCX_DEVICE(FCX_EXTERNAL, DEV_DISK_FILE, EX_LIST(FCX_EXTERNAL_FILE_REF(CHAR_STRING FNAME))))",
     "", 0},
    {"assign_undefined_name", "", Files("SELECT F ASSIGN TO FNAME.\n"), "FCX_ASSIGN",
     "FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(NAMED_OBJ_DEF[data-name] FNAME)))",
     "", 0},
    {"assign_undefined_name_external", "-assign-external", Files("SELECT F ASSIGN TO FNAME.\n"), "FCX_ASSIGN",
     "FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(FCX_EXTERNAL_FILE_REF(CHAR_STRING FNAME))))",
     "", 0},
    {"record_keys", "", Files("SELECT F ASSIGN TO \"f\" RECORD KEY IS K1 K2 OF R.\n", "F", "K1"), "FCX_RECORD_KEY",
     "FCX_RECORD_KEY(FCX_COMP_REC_KEY(FCX_REC_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K1)),"
     " NAMED_OBJ_USE[data-name?](OF_IN_LIST(NAME_USE K2, NAME_USE R)))))",
     "4:41: ERROR: Object named 'K2 OF R' is not defined (1 error per name)", 2},
    {"split_key_occurs", "-lang=mf -line-format=free", Files("SELECT F ASSIGN TO \"f\" RECORD KEY IS SK = KA KB OCCURS 2 TIMES.\n", "F", "KA KB"), "FCX_RECORD_KEY",
     "FCX_RECORD_KEY(FCX_SPLIT_REC_KEY(NAMED_OBJ_DEF[split-key-name] SK,"
     " SPLIT_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KA)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KB))), SPLIT_KEY_OCCURS(2)))",
     "", 0},
    {"split_key_plus", "-lang=mf -line-format=free", Files("SELECT F ASSIGN TO \"f\" RECORD KEY IS SK = KA PLUS KB KC.\n", "F", "KA KB KC"), "FCX_RECORD_KEY",
     "FCX_RECORD_KEY(FCX_SPLIT_REC_KEY(NAMED_OBJ_DEF[split-key-name] SK,"
     " SPLIT_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KA)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KB)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KC))),"
     " NULL_NODE))",
     "", 0},
    {"split_key_also", "-lang=mf -line-format=free", Files("SELECT F ASSIGN TO \"f\" RECORD KEY IS SK = KA ALSO KB KC. SELECT G ASSIGN TO \"g\" RECORD KEY IS SK = KA KB.\n", "F G", "KA KB KC"), "DECL_FC_ENTRY_LIST",
     "DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"f\"))), -, -, -,"
     " FCX_RECORD_KEY(FCX_SPLIT_REC_KEY(NAMED_OBJ_DEF[split-key-name] SK,"
     " SPLIT_KEY_COMP_ALSO_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KA)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KB)), NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KC))), -)),"
     " -, -, -, -, -, -, -, -, -, -, -), DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE G)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"g\"))), -, -, -,"
     " FCX_RECORD_KEY(FCX_SPLIT_REC_KEY(NAMED_OBJ_DEF[split-key-name] SK,"
     " SPLIT_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KA)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE KB))), NULL_NODE)), -, -, -, -, -, -, -, -, -, -, -))",
     "", 0},
    {"alternate_key_phrases", "", Files("SELECT F ASSIGN TO \"f\" ALTERNATE RECORD KEY IS K ORDER BY ALPHABETIC-UPPER SUPPRESS WHEN SPACE VALUES ARE DESCENDING WITH DUPLICATES.\n", "F", "K"), "FCX_ALTERNATE_RECORD_KEY",
     "FCX_ALTERNATE_RECORD_KEY(FCX_COMP_REC_KEY(FCX_REC_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K)))),"
     " FCX_ALTKEY_ORDERBY_ALPHAUPPER, FCX_ALTKEY_SUPPRESS_WHEN(FIG_SPACE), FCX_ALTKEY_VALUES_ARE(EX_DESCENDING),"
     " FCX_ALTKEY_WITH_DUPLICATES)",
     "", 0},
    {"alternate_key_phrases_out_of_order", "", Files("SELECT F ASSIGN TO \"f\" ALTERNATE RECORD KEY IS K WITH DUPLICATES SUPPRESS WHEN SPACE.\n", "F", "K"), "FCX_ALTERNATE_RECORD_KEY",
     "FCX_ALTERNATE_RECORD_KEY(FCX_COMP_REC_KEY(FCX_REC_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K)))),"
     " -, FCX_ALTKEY_SUPPRESS_WHEN(FIG_SPACE), -, FCX_ALTKEY_WITH_DUPLICATES)",
     "", 0},
    {"alternate_key_duplicates_twice", "", Files("SELECT F ASSIGN TO \"f\" ALTERNATE RECORD KEY IS K WITH DUPLICATES DUPLICATES.\n", "F", "K"), "FCX_ALTERNATE_RECORD_KEY",
     "FCX_ALTERNATE_RECORD_KEY(FCX_COMP_REC_KEY(FCX_REC_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K)))),"
     " -, -, -, FCX_ALTKEY_WITH_DUPLICATES)",
     "4:66: ERROR: Clause With Duplicates is set more than once. Ignoring second instance.", 2},
    {"lock_modes", "-lang=mf -line-format=free", Files("SELECT F ASSIGN TO \"f\" LOCK MODE IS MANUAL WITH LOCK ON MULTIPLE RECORDS. SELECT G ASSIGN TO \"g\" LOCK MODE AUTOMATIC WITH ROLLBACK. SELECT H ASSIGN TO \"h\" LOCK EXCLUSIVE WITH LOCK ON RECORD.\n", "F G H"), "DECL_FC_ENTRY_LIST",
     "DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"f\"))), -, -, -, -, -, -,"
     " FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL, FCX_LOCK_ON_MULT_RECS)), -, -, -, -, -, -, -, -),"
     " DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE G)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE,"
     " DEV_DISK_FILE, EX_LIST(\"g\"))), -, -, -, -, -, -, FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_AUTOMATIC,"
     " FCX_ROLLBACK)), -, -, -, -, -, -, -, -), DECL_FC_ENTRY(NULL_NODE,"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE H)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE,"
     " EX_LIST(\"h\"))), -, -, -, -, -, -, FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_EXCLUSIVE, FCX_LOCK_ON_RECORD)), -,"
     " -, -, -, -, -, -, -))",
     "", 0},
    {"lock_and_locking", "-lang=ms -line-format=free", Files("SELECT F ASSIGN TO \"f\" LOCKING IS EXCLUSIVE LOCK MODE IS MANUAL.\n"), "DECL_FC_ENTRY",
     "DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE,"
     " DEV_DISK_FILE, EX_LIST(\"f\"))), -, -, -, -, -, -, FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_EXCLUSIVE, -)), -,"
     " -, -, -, -, -, -, -)",
     "4:45: ERROR: Clause Lock Mode is set more than once. Ignoring second instance.", 2},
    {"reserve_and_misc", "-lang=rm85 -line-format=free", Files("SELECT F ASSIGN TO \"f\" RESERVE NO ALTERNATE AREAS RELATIVE KEY IS RK PADDING CHARACTER IS \"*\" RECORD DELIMITER IS STANDARD-1. SELECT G ASSIGN TO \"g\" RESERVE 2 AREAS ALTERNATE RECORD KEY GK. SELECT H ASSIGN TO \"h\" RESERVE 3 ALTERNATE AREA.\n", "F G H", "RK GK"), "DECL_FC_ENTRY_LIST",
     "DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"f\"))), -, -,"
     " FCX_RELATIVE_KEY(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE RK))), -, -, -, -, -, FCX_PADDING_CHAR(\"*\"),"
     " FCX_REC_DELIMITER(FCX_STANDARD_1), FCX_RESERVE(EX_NO), -, -, -, -), DECL_FC_ENTRY(NULL_NODE,"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE G)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE,"
     " EX_LIST(\"g\"))), -, -, -, -,"
     " FCX_ALTERNATE_RECORD_KEY_LIST(FCX_ALTERNATE_RECORD_KEY(FCX_COMP_REC_KEY(FCX_REC_KEY_COMP_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE GK)))),"
     " -, -, -, -)), -, -, -, -, -, FCX_RESERVE(2), -, -, -, -), DECL_FC_ENTRY(NULL_NODE,"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE H)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE,"
     " EX_LIST(\"h\"))), -, -, -, -, -, -, -, -, -, -, FCX_RESERVE(3), -, -, -, -))",
     "", 0},
    {"password", "-lang=osvs -line-format=free", Files("SELECT F ASSIGN TO \"f\" PASSWORD IS PW.\n", "F", "PW"), "FCX_PASSWORD",
     "FCX_PASSWORD(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE PW)))",
     "", 0},
    {"organizations", "", Files("SELECT A ASSIGN TO \"a\" ORGANIZATION IS RELATIVE. SELECT B ASSIGN TO \"b\" ORGANIZATION RECORD SEQUENTIAL. SELECT C ASSIGN TO \"c\" BINARY SEQUENTIAL. SELECT D ASSIGN TO \"d\" ACCESS RANDOM.\n", "A B C D"), "DECL_FC_ENTRY_LIST",
     "DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE A)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"a\"))), FCX_ORGANIZATION(FCX_ORG_RELATIVE), -, -, -,"
     " -, -, -, -, -, -, -, -, -, -, -), DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE B)),"
     " FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE, EX_LIST(\"b\"))), FCX_ORGANIZATION(FCX_ORG_RECORD_SEQUENTIAL),"
     " -, -, -, -, -, -, -, -, -, -, -, -, -, -), DECL_FC_ENTRY(NULL_NODE,"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE C)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE,"
     " EX_LIST(\"c\"))), FCX_ORGANIZATION(FCX_ORG_BINARY_SEQUENTIAL), -, -, -, -, -, -, -, -, -, -, -, -, -, -),"
     " DECL_FC_ENTRY(NULL_NODE, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE D)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE,"
     " DEV_DISK_FILE, EX_LIST(\"d\"))), -, FCX_ACCESS_MODE(FCX_AM_RANDOM), -, -, -, -, -, -, -, -, -, -, -, -, -))",
     "", 0},
    {"io_section_header_only", "", kHead + "ENVIRONMENT DIVISION.\nINPUT-OUTPUT SECTION.\nDATA DIVISION. PROCEDURE DIVISION.\n", "SECTION_INPUT_OUTPUT",
     "SECTION_INPUT_OUTPUT(SECTION_INPUT_OUTPUT_HEADER, NULL_NODE, NULL_NODE)",
     "", 0},
    {"file_control_header_only", "", kHead + "ENVIRONMENT DIVISION.\nINPUT-OUTPUT SECTION. FILE-CONTROL.\nDATA DIVISION. PROCEDURE DIVISION.\n", "SECTION_INPUT_OUTPUT",
     "SECTION_INPUT_OUTPUT(SECTION_INPUT_OUTPUT_HEADER, PARA_FILE_CONTROL(PARA_FILE_CONTROL_HEADER, NULL_NODE),"
     " NULL_NODE)",
     "", 0},
    {"select_without_headers", "", kHead + "ENVIRONMENT DIVISION.\nSELECT F ASSIGN TO \"f\".\nDATA DIVISION. FILE SECTION. FD F.\nPROCEDURE DIVISION.\n", "SECTION_INPUT_OUTPUT",
     "SECTION_INPUT_OUTPUT(NULL_NODE, PARA_FILE_CONTROL(NULL_NODE, DECL_FC_ENTRY_LIST(DECL_FC_ENTRY(NULL_NODE,"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F)), FCX_ASSIGN(FCX_DEVICE(NULL_NODE, DEV_DISK_FILE,"
     " EX_LIST(\"f\"))), -, -, -, -, -, -, -, -, -, -, -, -, -, -, -))), NULL_NODE)",
     "", 0},
    {"i_o_control_empty", "", kHead + "ENVIRONMENT DIVISION.\nINPUT-OUTPUT SECTION. I-O-CONTROL.\nDATA DIVISION. PROCEDURE DIVISION.\n", "PARA_I_O_CONTROL",
     "PARA_I_O_CONTROL(NULL_NODE)",
     "", 0},
    {"i_o_control_rerun", "", IoControl("RERUN ON F1 EVERY 1000 RECORDS OF F2. RERUN EVERY END OF REEL OF F2 RERUN END UNIT F1 RERUN 5 CLOCK-UNITS.\n"), "PARA_I_O_CONTROL",
     "PARA_I_O_CONTROL(STMT_LIST(IOCX_RERUN(IOCX_RERUN_ON(NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F1))),"
     " IOCX_RECORDS_OF(1000, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F2)))), IOCX_RERUN(NULL_NODE,"
     " IOCX_END_OF(IOCX_REEL, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F2)))), IOCX_RERUN(NULL_NODE,"
     " IOCX_END_OF(IOCX_UNIT, NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F1)))), IOCX_RERUN(NULL_NODE,"
     " IOCX_CLOCK_UNITS(5))))",
     "", 0},
    {"i_o_control_same_multiple_apply", "-lang=mf -lang2=osvs -line-format=free", IoControl("SAME RECORD AREA FOR F1 F2 SAME F1 F2. MULTIPLE FILE TAPE CONTAINS F1 POSITION 2 F2 APPLY WRITE-ONLY ON F1.\n"), "PARA_I_O_CONTROL",
     "PARA_I_O_CONTROL(STMT_LIST(IOCX_SAME_AREA(IOCX_RECORD,"
     " EX_LIST(NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F1)),"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F2)))), IOCX_SAME_AREA(NULL_NODE,"
     " EX_LIST(NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F1)),"
     " NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F2)))),"
     " IOCX_MULTIPLE_FILE(EX_LIST(IOCX_FILE_POSN(NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F1)),"
     " IOCX_POSITION(2)), IOCX_FILE_POSN(NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F2)), NULL_NODE))),"
     " IOCX_APPLY(IOCX_WRITE_ONLY, EX_LIST(NAMED_OBJ_USE[file-name](OF_IN_LIST(NAME_USE F1))))))",
     "", 0},
};

// The fixture has no members because a row carries all that its test needs. Several rows of its
// table fix how a repeated clause is treated: the first one is kept and the second is reported at
// its own first word. In currency_sign_twice the second literal 'AB' is also too long, yet only
// the repetition at 3:37 is expected. Messages are listed in the order they are expected, not by
// position: cursor_twice has 3:46 for the repeated CURSOR before 3:26 and 3:43 for the undefined
// C1 and CS, and has none for C2, which stands in the ignored clause.
class EnvironmentGrammar : public testing::TestWithParam<GrammarCase> {};
// GoogleTest runs this body once per row, with a new fixture object each time, so a failed
// expectation in one row does not keep the later rows from running. GetParam() gives the current
// row, and the whole check is left to the shared helper; nothing about a single case belongs here.
// In the expected dumps a question mark, as in NAMED_OBJ_USE[alphabet-name?], stands on a name
// that was looked up but not defined, and such rows also list the "is not defined" message, as
// object_computer_memory_without_unit does for AL at 3:59.
TEST_P(EnvironmentGrammar, Case) { CheckGrammarCase(GetParam()); }
// ValuesIn takes the array with its size, so a row added to the table becomes a test with no
// change here. The last argument makes the name of each test from its row; GoogleTest requires
// these names to be unique within the suite and made of letters, digits and underscores, and it
// stops the program at registration if they are not. A test is then called
// Cases/EnvironmentGrammar.Case/ followed by that name, which is the form to use in a filter. The
// rows are copied when GoogleTest is initialized, after the static tables have been built.
INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentGrammar, testing::ValuesIn(kEnvironmentCases), GrammarCaseName());

// A class of its own gives the second table a separate suite, so the input-output rows can be
// filtered and reported apart from the others, and the prefix Cases can be used again without a
// clash. Some rows of this table are meant to be read in pairs. The two rows assign_undefined_name
// and assign_undefined_name_external have the same source, but with -assign-external the
// undeclared FNAME is expected as FCX_EXTERNAL_FILE_REF instead of a newly defined data name. A
// change to how ASSIGN treats names has to keep both results.
class InputOutputGrammar : public testing::TestWithParam<GrammarCase> {};
// The same helper checks both tables, so a change to it or to the layout of GrammarCase affects
// the two suites together. Different spellings that fill the same place count as a repetition in
// these rows: SORT STATUS after FILE STATUS is reported as a second File Status at 4:42, and LOCK
// MODE after LOCKING as a second Lock Mode at 4:45, with the first value kept in both. Phrases
// inside an alternate key follow the same rule, as the second DUPLICATES at 4:66 shows.
TEST_P(InputOutputGrammar, Case) { CheckGrammarCase(GetParam()); }
// A parameterized test has no rows until it is instantiated, so without this line the input-output
// table would not be run. Names need to be unique only within one suite, which means a row here
// may have the same name as one in the environment table. The first argument must differ between
// instantiations of the same suite; it can be Cases again because the suite is another one.
INSTANTIATE_TEST_SUITE_P(Cases, InputOutputGrammar, testing::ValuesIn(kInputOutputCases), GrammarCaseName());

}  // namespace
