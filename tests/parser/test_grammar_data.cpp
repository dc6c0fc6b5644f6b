// Table tests of the DATA DIVISION grammar: FD and SD entries with their
// clauses, the record hierarchy built from level numbers, 66, 77, 78 and 88
// entries, the data description clauses and the storage and linkage
// sections.
#include <gtest/gtest.h>

#include "tests/parser/grammar_cases.h"

namespace {

const std::string kHead = "IDENTIFICATION DIVISION. PROGRAM-ID. T.\n";

// A program whose WORKING-STORAGE SECTION holds the entries.
std::string Ws(const std::string& entries) {
  return kHead + "DATA DIVISION.\nWORKING-STORAGE SECTION.\n" + entries + "PROCEDURE DIVISION.\n";
}

// A program with the SELECT entries and the FILE SECTION text.
std::string Fd(const std::string& fileSection, const std::string& selects = "SELECT F ASSIGN TO \"f\".\n") {
  return kHead + "ENVIRONMENT DIVISION.\nINPUT-OUTPUT SECTION. FILE-CONTROL.\n" + selects +
         "DATA DIVISION.\nFILE SECTION.\n" + fileSection + "PROCEDURE DIVISION.\n";
}

// A constant M whose value clause was refused, and the error that says why.
const char* const kRefusedValue = "DECL_CONST_ENTRY(78, -, NAMED_OBJ_DEF[data-name] M, NULL_NODE, -, -)";
// The position is that of the level number that opens the entry, not of the bad operand, so three
// rows with the operand in different places share this text. They have to define a constant named
// M at the very start of the entries, or both the name and 4:1 would be wrong. The message goes
// with kRefusedValue, where the value clause is NULL_NODE and the computed value is a dash.
// Joining 'A' & 'B' is not arithmetic, so that row expects a value and no message.
const char* const kNonNumericOperand =
    "4:1: ERROR: Non-numeric operand in the arithmetic expression of constant M: the entry is left as written";

// In a printed DECL_DD_ENTRY the number after the category is the size in bytes and the last one
// the offset. PIC X with OCCURS 10 has size 10, and S9 with a separate sign has 2. Level 01 and 77
// items start at multiples of 8: after the 10 bytes of A in picture_forms, B is at 16. Inside a
// record the items are packed, so D in record_hierarchy is at 1. Entries of level 78 and 88 hang
// under the item before them and take no space. Constant arithmetic runs from left to right: 1 + 2
// * 3 is 9.
const GrammarCase kDataCases[] = {
    {"fd_without_clauses", "", Fd("FD F.\n"), "DECL_FD",
     "DECL_FD(DECL_FD_ENTRY(FDX_LEVEL, NAMED_OBJ_DEF[file-name] F, -, -, -, -, -, -, -, -, -, -, -, -), NULL_NODE)",
     "", 0},
    {"fd_record_contains", "", Fd("FD F RECORD CONTAINS 80 CHARACTERS BLOCK CONTAINS 2 RECORDS.\nSD G RECORD 20 TO 80.\n", "SELECT F ASSIGN TO \"f\". SELECT G ASSIGN TO \"g\".\n"), "DECL_FD_LIST",
     "DECL_FD_LIST(DECL_FD(DECL_FD_ENTRY(FDX_LEVEL, NAMED_OBJ_DEF[file-name] F,"
     " FDX_RECORD_CONTAINS(EX_INT_CONST_RANGE(80, -), NULL_NODE), -, -, -, -, -, -,"
     " FDX_BLOCK_CONTAINS(EX_INT_CONST_RANGE(2, -), FDX_RECORDS), -, -, -, -), NULL_NODE),"
     " DECL_FD(DECL_FD_ENTRY(SDX_LEVEL, NAMED_OBJ_DEF[file-name] G, FDX_RECORD_CONTAINS(EX_INT_CONST_RANGE(20, 80),"
     " NULL_NODE), -, -, -, -, -, -, -, -, -, -, -), NULL_NODE))",
     "", 0},
    {"fd_record_varying", "", Fd("FD F RECORD IS VARYING IN SIZE FROM 1 TO 100 CHARACTERS DEPENDING ON L.\nFD G RECORD VARYING.\n01 L PIC 9(3).\n", "SELECT F ASSIGN TO \"f\". SELECT G ASSIGN TO \"g\".\n"), "DECL_FD_LIST",
     "DECL_FD_LIST(DECL_FD(DECL_FD_ENTRY(FDX_LEVEL, NAMED_OBJ_DEF[file-name] F, FDX_RECORD_VARYING(FDX_FROM(1),"
     " FDX_TO(100), NULL_NODE, EX_DEPENDING_ON(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L)))), -, -, -, -, -, -,"
     " -, -, -, -, -), NULL_NODE), DECL_FD(DECL_FD_ENTRY(FDX_LEVEL, NAMED_OBJ_DEF[file-name] G,"
     " FDX_RECORD_VARYING(NULL_NODE, NULL_NODE, NULL_NODE, NULL_NODE), -, -, -, -, -, -, -, -, -, -, -),"
     " DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] L, -, DX_PICTURE(CHAR_STRING 9(3)), -, -,"
     " -, -, -, -, -, -, -, -, -, PIC_NUM, 3, 0, 0, 0), NULL_NODE))))",
     "", 0},
    {"fd_recording_mode", "-lang=osvs -line-format=free", Fd("FD F RECORDING MODE IS F.\n01 S PIC X.\n"), "DECL_FD_ENTRY",
     "DECL_FD_ENTRY(FDX_LEVEL, NAMED_OBJ_DEF[file-name] F, -, FDX_REC_MODE(FDX_MODE_FIXED), -, -, -, -, -, -, -, -,"
     " -, -)",
     "", 0},
    {"fd_linage", "", Fd("FD F LINAGE IS 60 LINES WITH FOOTING AT 55 LINES AT TOP 3 LINES AT BOTTOM 3.\n"), "FDX_LINAGE",
     "FDX_LINAGE(60, FDX_LIN_FOOTING(55), FDX_LIN_TOP(3), FDX_LIN_BOTTOM(3),"
     " NAMED_OBJ_DEF[data-name] LINAGE-COUNTER)",
     "", 0},
    {"fd_linage_top_first", "", Fd("FD F LINAGE 66 TOP 2 FOOTING 60.\n"), "FDX_LINAGE",
     "FDX_LINAGE(66, FDX_LIN_FOOTING(60), FDX_LIN_TOP(2), -, NAMED_OBJ_DEF[data-name] LINAGE-COUNTER)",
     "", 0},
    {"fd_value_of_twice", "-lang=mf -line-format=free", Fd("FD F VALUE OF FILE-ID IS \"a.dat\" VALUE OF ID1 \"x\" ID2 IS L.\n01 R. 05 ID1 PIC X. 05 ID2 PIC X. 05 L PIC X.\n"), "FDX_VALUE_OF_LIST",
     "FDX_VALUE_OF_LIST(FDX_VALUE_OF(FDX_VALUE_OF_ITEM_LIST(FDX_VALUE_OF_ITEM(FDX_VO_FILE_ID, \"a.dat\"))),"
     " FDX_VALUE_OF(FDX_VALUE_OF_ITEM_LIST(FDX_VALUE_OF_ITEM(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE ID1)),"
     " \"x\"), FDX_VALUE_OF_ITEM(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE ID2)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE L))))))",
     "", 0},
    {"fd_label_data_records", "", Fd("FD F LABEL RECORDS ARE STANDARD DATA RECORDS ARE R1 R2 CODE-SET IS ASCII-SET.\n01 R1 PIC X. 01 R2 PIC X.\n"), "DECL_FD_ENTRY",
     "DECL_FD_ENTRY(FDX_LEVEL, NAMED_OBJ_DEF[file-name] F, -, -, -,"
     " FDX_CODE_SET(NAMED_OBJ_USE[alphabet-name?](OF_IN_LIST(NAME_USE ASCII-SET)), NULL_NODE), -, -, -, -,"
     " FDX_DATA_RECORDS(EX_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE R1)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE R2)))), FDX_LABEL_RECORDS(FDX_STANDARD), -, -)",
     "7:68: ERROR: Object named 'ASCII-SET' is not defined (1 error per name)", 2},
    {"fd_record_twice", "", Fd("FD F RECORD CONTAINS 80 RECORD VARYING FROM 10.\n"), "DECL_FD_ENTRY",
     "DECL_FD_ENTRY(FDX_LEVEL, NAMED_OBJ_DEF[file-name] F, FDX_RECORD_CONTAINS(EX_INT_CONST_RANGE(80, -),"
     " NULL_NODE), -, -, -, -, -, -, -, -, -, -, -)",
     "7:25: ERROR: Clause Record Size is set more than once. Ignoring second instance.", 2},
    {"fd_external_global_report", "", Fd("FD F IS EXTERNAL GLOBAL REPORT IS R1 R2 LABEL RECORD OMITTED.\n"), "DECL_FD_ENTRY",
     "DECL_FD_ENTRY(FDX_LEVEL, NAMED_OBJ_DEF[file-name] F, -, -, -, -,"
     " FDX_REPORT(EX_LIST(NAMED_OBJ_USE[report-name?](OF_IN_LIST(NAME_USE R1)),"
     " NAMED_OBJ_USE[report-name?](OF_IN_LIST(NAME_USE R2)))), DX_EXTERNAL, DX_GLOBAL, -, -,"
     " FDX_LABEL_RECORDS(FDX_OMITTED), -, -)",
     "7:35: ERROR: Object named 'R1' is not defined (1 error per name)\n7:38: ERROR: Object named 'R2' is not defined (1 error per name)", 2},
    {"record_hierarchy", "", Ws("01 R. 05 A. 10 B PIC X. 05 D PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] R, -, -, -, -, -,"
     " -, -, -, -, -, -, -, -, DCAT_GROUP, 2, 0, 0, 0), DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(05, -,"
     " NAMED_OBJ_DEF[data-name] A, -, -, -, -, -, -, -, -, -, -, -, -, -, DCAT_GROUP, 1, 0, 0, 0),"
     " DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(10, -, NAMED_OBJ_DEF[data-name] B, -, DX_PICTURE(CHAR_STRING X), -, -, -,"
     " -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE))), DECL_DD(DECL_DD_ENTRY(05, -,"
     " NAMED_OBJ_DEF[data-name] D, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1,"
     " 1, 1, 1), NULL_NODE)))))",
     "", 0},
    {"level_closes_deeper", "", Ws("01 R. 05 A PIC X. 03 B PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] R, -, -, -, -, -,"
     " -, -, -, -, -, -, -, -, DCAT_GROUP, 2, 0, 0, 0), DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(05, -,"
     " NAMED_OBJ_DEF[data-name] A, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1,"
     " 0, 0, 0), NULL_NODE), DECL_DD(DECL_DD_ENTRY(03, -, NAMED_OBJ_DEF[data-name] B, -, DX_PICTURE(CHAR_STRING X),"
     " -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 1, 1, 1), NULL_NODE)))))",
     "", 0},
    {"level_77_records", "", Ws("01 R PIC X. 77 S PIC X. 01 T PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] R, -,"
     " DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE),"
     " DECL_DD(DECL_DD_ENTRY(77, -, NAMED_OBJ_DEF[data-name] S, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -,"
     " -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 8), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] T,"
     " -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 16), NULL_NODE)))",
     "", 0},
    {"level_66_renames", "", Ws("01 R. 05 A. 10 B PIC X. 10 C PIC X. 66 RB RENAMES B THRU C.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] R, -, -, -, -, -,"
     " -, -, -, -, -, -, -, -, DCAT_GROUP, 2, 0, 0, 0), DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(05, -,"
     " NAMED_OBJ_DEF[data-name] A, -, -, -, -, -, -, -, -, -, -, -, -, -, DCAT_GROUP, 2, 0, 0, 0),"
     " DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(10, -, NAMED_OBJ_DEF[data-name] B, -, DX_PICTURE(CHAR_STRING X), -, -, -,"
     " -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE), DECL_DD(DECL_DD_ENTRY(10, -,"
     " NAMED_OBJ_DEF[data-name] C, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1,"
     " 1, 1, 1), NULL_NODE))), DECL_DD(DECL_DD_ENTRY(66, -, NAMED_OBJ_DEF[data-name] RB, -, -, -, -, -, -, -, -, -,"
     " DX_RENAMES(EX_RENAMES_THRU(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE B)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE C)))), -, -, -, -, 2, 0, 0, -), NULL_NODE)))))",
     "", 0},
    {"level_66_first", "", Ws("66 RB RENAMES B.\n01 B PIC X.\n"), "-",
     "",
     "4:16: ERROR: Non-01(77,78) Data Description Entry heads Record Description", 2},
    {"level_88_conditions", "", Ws("01 FLAG PIC X. 88 ON-VAL VALUE \"Y\". 88 RANGE-VAL VALUE \"A\" THRU \"C\" \"X\".\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] FLAG, -,"
     " DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0),"
     " DECL_DD_LIST(DECL_DD(DECL_COND_ENTRY(88, -, NAMED_OBJ_DEF[data-name] ON-VAL,"
     " EX_COND_VALUE(EX_VALUE_RANGE_LIST(EX_VALUE_RANGE(\"Y\", -)), NULL_NODE), -), NULL_NODE),"
     " DECL_DD(DECL_COND_ENTRY(88, -, NAMED_OBJ_DEF[data-name] RANGE-VAL,"
     " EX_COND_VALUE(EX_VALUE_RANGE_LIST(EX_VALUE_RANGE(\"A\", \"C\"), EX_VALUE_RANGE(\"X\", -)), NULL_NODE), -),"
     " NULL_NODE)))))",
     "", 0},
    {"level_88_without_name", "", Ws("01 F PIC X. 88 VALUE \"Y\".\n"), "DECL_COND_ENTRY",
     "DECL_COND_ENTRY(88, -, NULL_NODE, EX_COND_VALUE(EX_VALUE_RANGE_LIST(EX_VALUE_RANGE(\"Y\", -)), NULL_NODE), -)",
     "4:25: ERROR: In condition-name clause 'Data Item Defined' is missing. It must be present.\n4:25: ERROR: Condition has no data-name", 2},
    {"value_thru_on_item", "", Ws("01 X PIC 9 VALUE 1 THRU 5.\n"), "DECL_DD_ENTRY",
     "DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -, DX_PICTURE(CHAR_STRING 9), -, -, -, -, -, -, -, -, -,"
     " DX_VALUE(1), -, PIC_NUM, 1, 0, 0, 0)",
     "4:26: ERROR: Incorrect Value clause", 2},
    {"value_two_on_item", "", Ws("01 Y PIC 9 VALUE 1 2.\n"), "DECL_DD_ENTRY",
     "DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] Y, -, DX_PICTURE(CHAR_STRING 9), -, -, -, -, -, -, -, -, -,"
     " DX_VALUE(1), -, PIC_NUM, 1, 0, 0, 0)",
     "4:21: ERROR: Incorrect Value clause", 2},
    {"level_78_constant", "-lang=mf -line-format=free", Ws("78 K VALUE 10.\n01 X PIC 9(3) VALUE K.\n01 T OCCURS K TIMES PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_CONST_ENTRY(78, -, NAMED_OBJ_DEF[data-name] K,"
     " EX_CONST_VALUE(10), -, 10), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -,"
     " DX_PICTURE(CHAR_STRING 9(3)), -, -, -, -, -, -, -, -, -,"
     " DX_VALUE(NAMED_OBJ_USE[constant-name](OF_IN_LIST(NAME_USE K))), -, PIC_NUM, 3, 0, 0, 0), NULL_NODE),"
     " DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] T, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -,"
     " -, DX_OCCURS(EX_INT_CONST_RANGE(NAMED_OBJ_USE[constant-name](OF_IN_LIST(NAME_USE K)), -), NULL_NODE,"
     " NULL_NODE, NULL_NODE, 1), -, -, PIC_ALPHA_NUM, 10, 0, 0, 8), NULL_NODE)))",
     "", 0},
    {"level_78_with_picture", "-lang=mf -line-format=free", Ws("78 Z PIC X VALUE 'A'.\n"), "DECL_CONST_ENTRY",
     "DECL_CONST_ENTRY(78, -, NAMED_OBJ_DEF[data-name] Z, EX_CONST_VALUE('A'), -, 'A')",
     "4:21: ERROR: In 78-level constant clause 'Picture' is present. It must not be present.", 2},
    // Arithmetic on a value that has no number: an error at the constant, and
    // the value clause is refused text (the entry is printed as written).
    {"level_78_nonnumeric_minus", "-lang=mf -line-format=free", Ws("78 M VALUE 'A'- 'B'.\n"), "DECL_CONST_ENTRY",
     kRefusedValue, kNonNumericOperand, 2},
    {"level_78_nonnumeric_figurative", "-lang=mf -line-format=free", Ws("78 M VALUE 1 + SPACE.\n"), "DECL_CONST_ENTRY",
     kRefusedValue, kNonNumericOperand, 2},
    {"level_78_nonnumeric_last_operand", "-lang=mf -line-format=free", Ws("78 M VALUE 1 + 2 - 'B'.\n"), "DECL_CONST_ENTRY",
     kRefusedValue, kNonNumericOperand, 2},
    {"level_78_concatenation", "-lang=mf -line-format=free", Ws("78 M VALUE 'A' & 'B'.\n"), "DECL_CONST_ENTRY",
     "DECL_CONST_ENTRY(78, -, NAMED_OBJ_DEF[data-name] M, EX_CONST_VALUE(STR_CONCATENATE('A', 'B')), -,"
     " STR_CONCATENATE('A', 'B'))",
     "", 0},
    {"level_78_redefined", "-lang=mf -line-format=free", Ws("78 K VALUE 1. 78 K VALUE 2.\n"), "-",
     "",
     "4:18: Warning: Double definition of 78-level constant. Second definition is ignored.", 1},
    {"level_78_under_group", "-lang=mf -line-format=free", Ws("01 G. 05 A PIC X. 78 K VALUE 1. 05 B PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] G, -, -, -, -, -,"
     " -, -, -, -, -, -, -, -, DCAT_GROUP, 2, 0, 0, 0), DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(05, -,"
     " NAMED_OBJ_DEF[data-name] A, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1,"
     " 0, 0, 0), DECL_DD_LIST(DECL_DD(DECL_CONST_ENTRY(78, -, NAMED_OBJ_DEF[data-name] K, EX_CONST_VALUE(1), -, 1),"
     " NULL_NODE))), DECL_DD(DECL_DD_ENTRY(05, -, NAMED_OBJ_DEF[data-name] B, -, DX_PICTURE(CHAR_STRING X), -, -, -,"
     " -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 1, 1, 1), NULL_NODE)))))",
     "", 0},
    {"first_entry_not_01", "", Ws("05 A PIC X.\n"), "-",
     "",
     "4:11: ERROR: Non-01(77,78) Data Description Entry heads Record Description", 2},
    {"level_out_of_range", "", Ws("01 R. 50 A PIC X. 99 B PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] R, -, -, -, -, -,"
     " -, -, -, -, -, -, -, -, DCAT_GROUP, 2, 0, 0, 0), DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(50, -,"
     " NAMED_OBJ_DEF[data-name] A, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1,"
     " 0, 0, 0), NULL_NODE), DECL_DD(DECL_DD_ENTRY(99, -, NAMED_OBJ_DEF[data-name] B, -, DX_PICTURE(CHAR_STRING X),"
     " -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 1, 1, 1), NULL_NODE)))))",
     "4:7: ERROR: Level number should be between 01 and 49, or 66, 77, 78, 88,"
     " not 50\n4:19: ERROR: Level number should be between 01 and 49, or 66, 77, 78, 88, not 99", 2},
    {"picture_forms", "", Ws("01 A PIC X(10). 01 B PICTURE IS X(10).\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] A, -,"
     " DX_PICTURE(CHAR_STRING X(10)), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 10, 0, 0, 0), NULL_NODE),"
     " DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] B, -, DX_PICTURE(CHAR_STRING X(10)), -, -, -, -, -, -,"
     " -, -, -, -, -, PIC_ALPHA_NUM, 10, 0, 0, 16), NULL_NODE)))",
     "", 0},
    {"usage_forms", "", Ws("01 A COMP-3 PIC 9. 01 B USAGE IS COMP-3 PIC 9. 01 C COMP PIC 9. 01 D USAGE BINARY PIC 9. 01 E INDEX. 01 F POINTER. 01 G PACKED-DECIMAL PIC 9. 01 H DISPLAY PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] A, -,"
     " DX_PICTURE(CHAR_STRING 9), DX_USAGE(DU_COMP_3), -, -, -, -, -, -, -, -, -, -, PIC_NUM, 1, 0, 0, 0),"
     " NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] B, -, DX_PICTURE(CHAR_STRING 9),"
     " DX_USAGE(DU_COMP_3), -, -, -, -, -, -, -, -, -, -, PIC_NUM, 1, 0, 0, 8), NULL_NODE),"
     " DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] C, -, DX_PICTURE(CHAR_STRING 9), DX_USAGE(DU_COMP), -,"
     " -, -, -, -, -, -, -, -, -, PIC_NUM, 1, 0, 0, 16), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -,"
     " NAMED_OBJ_DEF[data-name] D, -, DX_PICTURE(CHAR_STRING 9), DX_USAGE(DU_BINARY), -, -, -, -, -, -, -, -, -, -,"
     " PIC_NUM, 1, 0, 0, 24), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] E, -, -,"
     " DX_USAGE(DU_INDEX), -, -, -, -, -, -, -, -, -, -, DCAT_INDEX, 4, 0, 0, 32), NULL_NODE),"
     " DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] F, -, -, DX_USAGE(DU_POINTER), -, -, -, -, -, -, -, -,"
     " -, -, DCAT_POINTER, 4, 0, 0, 40), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] G, -,"
     " DX_PICTURE(CHAR_STRING 9), DX_USAGE(DU_PACKED_DECIMAL), -, -, -, -, -, -, -, -, -, -, PIC_NUM, 1, 0, 0, 48),"
     " NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] H, -, DX_PICTURE(CHAR_STRING X),"
     " DX_USAGE(DU_DISPLAY), -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 56), NULL_NODE)))",
     "", 0},
    {"usage_comp_rm", "-lang=rm -line-format=free", Ws("01 C COMP PIC 9. 01 D COMP-1 PIC 9.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] C, -,"
     " DX_PICTURE(CHAR_STRING 9), DX_USAGE(DU_COMP_RM), -, -, -, -, -, -, -, -, -, -, PIC_NUM, 1, 0, 0, 0),"
     " NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] D, -, DX_PICTURE(CHAR_STRING 9),"
     " DX_USAGE(DU_COMP_1_RM), -, -, -, -, -, -, -, -, -, -, PIC_NUM, 2, 0, 0, 8), NULL_NODE)))",
     "", 0},
    {"occurs_simple", "", Ws("01 T. 05 E OCCURS 10 TIMES PIC X.\n"), "DX_OCCURS",
     "DX_OCCURS(EX_INT_CONST_RANGE(10, -), NULL_NODE, NULL_NODE, NULL_NODE, 1)",
     "", 0},
    {"occurs_full", "", Ws("01 N PIC 99. 01 T. 05 E OCCURS 1 TO 10 DEPENDING ON N ASCENDING KEY IS K1 K2 DESCENDING K3 INDEXED BY I1 I2. 10 K1 PIC X. 10 K2 PIC X. 10 K3 PIC X.\n"), "DX_OCCURS",
     "DX_OCCURS(EX_INT_CONST_RANGE(1, 10), EX_DEPENDING_ON(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE N))),"
     " DX_OCCURS_KEY_LIST(DX_OCCURS_KEY(EX_ASCENDING, EX_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K1)),"
     " NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K2)))), DX_OCCURS_KEY(EX_DESCENDING,"
     " EX_LIST(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE K3))))),"
     " DX_INDEXED_BY(DX_INDEX_DEFS_LIST(NAMED_OBJ_DEF[index-name] I1, NAMED_OBJ_DEF[index-name] I2)), 3)",
     "", 0},
    {"sign_sync_just_blank", "", Ws("01 A PIC S9 SIGN IS LEADING SEPARATE CHARACTER. 01 B PIC S9 TRAILING. 01 C PIC 9 SYNC. 01 D PIC X JUST. 01 E PIC X JUSTIFIED RIGHT SYNCHRONIZED RIGHT. 01 F PIC 9 BLANK ZEROES.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] A, -,"
     " DX_PICTURE(CHAR_STRING S9), -, -, -, DX_SIGN(DX_SIGN_LEADING, DX_SIGN_SEPARATE), -, -, -, -, -, -, -,"
     " PIC_NUM, 2, 0, 0, 0), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] B, -,"
     " DX_PICTURE(CHAR_STRING S9), -, -, -, DX_SIGN(DX_SIGN_TRAILING, NULL_NODE), -, -, -, -, -, -, -, PIC_NUM, 1,"
     " 0, 0, 8), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] C, -, DX_PICTURE(CHAR_STRING 9),"
     " -, -, -, -, DX_SYNCHRONIZED(NULL_NODE), -, -, -, -, -, -, PIC_NUM, 1, 0, 0, 16), NULL_NODE),"
     " DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] D, -, DX_PICTURE(CHAR_STRING X), -, -, DX_JUSTIFIED, -,"
     " -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 24), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -,"
     " NAMED_OBJ_DEF[data-name] E, -, DX_PICTURE(CHAR_STRING X), -, -, DX_JUSTIFIED, -,"
     " DX_SYNCHRONIZED(DX_SYNC_RIGHT), -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 32), NULL_NODE),"
     " DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] F, -, DX_PICTURE(CHAR_STRING 9), -, DX_BWZ, -, -, -, -,"
     " -, -, -, -, -, PIC_NUM, 1, 0, 0, 40), NULL_NODE)))",
     "", 0},
    {"value_ranges_88", "", Ws("01 A PIC X. 88 V VALUE \"A\" \"B\" THRU \"D\".\n"), "DECL_COND_ENTRY",
     "DECL_COND_ENTRY(88, -, NAMED_OBJ_DEF[data-name] V, EX_COND_VALUE(EX_VALUE_RANGE_LIST(EX_VALUE_RANGE(\"A\", -),"
     " EX_VALUE_RANGE(\"B\", \"D\")), NULL_NODE), -)",
     "", 0},
    {"value_when_false", "-lang=mf -line-format=free", Ws("01 A PIC 9. 88 V VALUE 1 WHEN SET TO FALSE 0.\n"), "DECL_COND_ENTRY",
     "DECL_COND_ENTRY(88, -, NAMED_OBJ_DEF[data-name] V, EX_COND_VALUE(EX_VALUE_RANGE_LIST(EX_VALUE_RANGE(1, -)),"
     " EX_VALUE_WHEN_FALSE(0)), -)",
     "", 0},
    {"value_length_next", "-lang=mf -line-format=free", Ws("01 X PIC X(4). 78 L VALUE LENGTH OF X. 78 N VALUE NEXT. 78 S VALUE START OF X. 78 E VALUE 1 + 2 * 3.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -,"
     " DX_PICTURE(CHAR_STRING X(4)), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 4, 0, 0, 0),"
     " DECL_DD_LIST(DECL_DD(DECL_CONST_ENTRY(78, -, NAMED_OBJ_DEF[data-name] L,"
     " EX_CONST_VALUE(EX_VAL_LENGTH_OF(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X)))), -, 4), NULL_NODE),"
     " DECL_DD(DECL_CONST_ENTRY(78, -, NAMED_OBJ_DEF[data-name] N, EX_CONST_VALUE(EX_VAL_NEXT), -, 4), NULL_NODE),"
     " DECL_DD(DECL_CONST_ENTRY(78, -, NAMED_OBJ_DEF[data-name] S,"
     " EX_CONST_VALUE(EX_VAL_START_OF(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE X)))), -, 0), NULL_NODE),"
     " DECL_DD(DECL_CONST_ENTRY(78, -, NAMED_OBJ_DEF[data-name] E, EX_CONST_VALUE(AR_MUL(AR_ADD(1, 2), 3)), -, 9),"
     " NULL_NODE)))))",
     "", 0},
    {"value_undefined_constant", "", Ws("01 X PIC 9 VALUE NOCONST.\n"), "DX_VALUE",
     "DX_VALUE(NAMED_OBJ_USE[data-name?](OF_IN_LIST(NAME_USE NOCONST)))",
     "4:18: Warning: Undefined 78-level constant\n4:18: ERROR: Object named 'NOCONST' is not defined (1 error per name)", 2},
    {"value_figurative", "", Ws("01 X PIC X(3) VALUE ALL \"AB\". 01 Y PIC X VALUE SPACES. 01 Z PIC X(4) VALUE \"A\" & \"B\".\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -,"
     " DX_PICTURE(CHAR_STRING X(3)), -, -, -, -, -, -, -, -, -, DX_VALUE(FIG_ALL(\"AB\")), -, PIC_ALPHA_NUM, 3, 0, 0,"
     " 0), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] Y, -, DX_PICTURE(CHAR_STRING X), -, -,"
     " -, -, -, -, -, -, -, DX_VALUE(FIG_SPACE), -, PIC_ALPHA_NUM, 1, 0, 0, 8), NULL_NODE),"
     " DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] Z, -, DX_PICTURE(CHAR_STRING X(4)), -, -, -, -, -, -,"
     " -, -, -, DX_VALUE(STR_CONCATENATE(\"A\", \"B\")), -, PIC_ALPHA_NUM, 4, 0, 0, 16), NULL_NODE)))",
     "", 0},
    {"redefines_nearest", "", Ws("01 A PIC X. 01 G. 05 A PIC X. 05 B REDEFINES A PIC X.\n"), "DX_REDEFINES",
     "DX_REDEFINES(NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE A)))",
     "", 0},
    {"picture_twice", "", Ws("01 A PIC X PIC 9.\n"), "DECL_DD_ENTRY",
     "DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] A, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -,"
     " -, PIC_ALPHA_NUM, 1, 0, 0, 0)",
     "4:12: ERROR: Clause Picture is set more than once. Ignoring second instance.", 2},
    {"external_global", "", Ws("01 A PIC X IS EXTERNAL GLOBAL.\n"), "DECL_DD_ENTRY",
     "DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] A, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, DX_EXTERNAL,"
     " DX_GLOBAL, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0)",
     "", 0},
    {"linkage_empty", "", kHead + "DATA DIVISION.\nLINKAGE SECTION.\nPROCEDURE DIVISION.\n", "SECTION_LINKAGE",
     "SECTION_LINKAGE(NULL_NODE)",
     "", 0},
    {"linkage_and_local_storage", "-lang=mf -line-format=free", kHead + "DATA DIVISION.\nLOCAL-STORAGE SECTION. 01 L PIC X.\nLINKAGE SECTION. 01 P PIC X.\nPROCEDURE DIVISION.\n", "DIVISION_DATA",
     "DIVISION_DATA(DIVISION_DATA_HEADER, -, NULL_NODE, NULL_NODE, NULL_NODE,"
     " SECTION_LOCAL_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] L, -,"
     " DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE))),"
     " SECTION_LINKAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] P, -,"
     " DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE))),"
     " NULL_NODE, NULL_NODE, NULL_NODE)",
     "", 0},
    {"working_storage_empty", "", kHead + "DATA DIVISION.\nWORKING-STORAGE SECTION.\nPROCEDURE DIVISION.\n", "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(NULL_NODE)",
     "", 0},
    {"clause_syntax_error", "", Ws("01 A PIC X VALUE IS IS. 01 B PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] A, -,"
     " DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -,"
     " STMT_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"VALUE\", TOKEN_STRING \"IS\")),"
     " STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"IS\"))),"
     " PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE), DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] B, -,"
     " DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 8), NULL_NODE)))",
     // The second IS is an error of its own, whose node joins the first in the clause slot.
     "4:21: ERROR: syntax error. at token: keyword IS", 2},
    {"entry_syntax_error", "", Ws("01 A PIC X. FOO BAR. 01 B PIC X.\n"), "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] A, -,"
     " DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE),"
     " STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"FOO\", TOKEN_STRING \"BAR\", TOKEN_STRING \".\")),"
     " DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] B, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -,"
     " -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 8), NULL_NODE)))",
     "4:13: ERROR: syntax error. at token: user-word FOO", 2},
};

// A stateless fixture that gives the data rows their own suite, so they can be filtered and
// reported apart from other grammar tables. The dialect belongs to the row and not to the fixture,
// because the same word can give another tree under other options: COMP is DU_COMP in usage_forms,
// but DU_COMP_RM under -lang=rm in usage_comp_rm. A shared option set here could not serve both
// rows.
class DataGrammar : public testing::TestWithParam<GrammarCase> {};
// The whole expectation comes from the row. Its node is one that the program yields once, such as
// DX_OCCURS or DECL_FD_ENTRY; a row about several entries names the list or section around them,
// so that their nesting and offsets are compared too. Rows with "-" and an empty tree are there
// for their messages. Several messages are joined by a newline in the order expected. The last
// number follows the worst of them: 0 for none, 1 for a warning alone as in level_78_redefined,
// and 2 as soon as there is an error, even next to a warning as in value_undefined_constant.
TEST_P(DataGrammar, Case) { CheckGrammarCase(GetParam()); }
// ValuesIn takes its length from the array, so a row added to the table becomes a test without a
// change here. The names made for the tests must be unique within the suite and hold just letters,
// digits and underscores, or GoogleTest stops at start-up. A copied row therefore needs a new
// first string, and a COBOL word with a hyphen has to be written with an underscore there.
INSTANTIATE_TEST_SUITE_P(Cases, DataGrammar, testing::ValuesIn(kDataCases), GrammarCaseName());

}  // namespace
