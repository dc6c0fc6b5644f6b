# Black-box tests of the kelvo command: they run the program and compare its
# standard output, standard error, exit code and output files. Tests that need
# no grammar also run against kelvo_stub_parser, the kelvo command with a
# stand-in parser (never part of the kelvo binary). Included from
# tests/CMakeLists.txt.
add_executable(kelvo_stub_parser ${CMAKE_CURRENT_LIST_DIR}/stub_parser.cpp)
kelvo_target_defaults(kelvo_stub_parser)
target_link_libraries(kelvo_stub_parser PRIVATE kelvo_entry)
# kelvo_small_stack is kelvo with the stack of its conversion thread taken
# from the environment (see small_stack.cpp).
add_executable(kelvo_small_stack ${CMAKE_CURRENT_LIST_DIR}/small_stack.cpp)
kelvo_target_defaults(kelvo_small_stack)
target_link_libraries(kelvo_small_stack PRIVATE kelvo_entry qmk_parser)
# The fault reproducers found by fuzzing (run by the robustness tests when
# they are there).
get_filename_component(KELVO_FUZZ_CASES_DIR "${PROJECT_SOURCE_DIR}/../shared/cases/fuzz" ABSOLUTE)

kelvo_add_test_suite(kelvo_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_kelvo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_outputs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_kelvo_units.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_robustness.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_kelvo_srcprint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_command_inputs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_command_faults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_command_log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_mutations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../print/roundtrip.cpp
  LIBRARIES kelvo_entry qmk_parsedump kelvo_test_support kelvo_line_mutator
  DEFINITIONS
    KELVO_BIN="$<TARGET_FILE:kelvo>"
    KELVO_STUB_BIN="$<TARGET_FILE:kelvo_stub_parser>"
    KELVO_SMALL_STACK_BIN="$<TARGET_FILE:kelvo_small_stack>"
    KELVO_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
    KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}"
    KELVO_FUZZ_CASES_DIR="${KELVO_FUZZ_CASES_DIR}"
  DEPENDS kelvo kelvo_stub_parser kelvo_small_stack)

# The conversion's support helpers on small parsed programs (generated items,
# their records per program and per file, option values, builders).
kelvo_add_test_suite(kelvo_support_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_support_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_support_subjects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_support_builders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_support_screens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_support_runs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_support_file_mapping.cpp
  LIBRARIES kelvo_support qmk_srcprint_run kelvo_entry kelvo_test_support)

# The conversion's classes, block and containers, tested in the process.
kelvo_add_test_suite(kelvo_conversion_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_conversion_classes.cpp
  LIBRARIES kelvo_conversion qmk_srcprint_run kelvo_test_support)

# The conversion fixtures and the corpus conversion: kelvo runs compared
# whole, their outputs read again as Fujitsu COBOL by the parse test tool.
# kelvo_every_walk is kelvo with every transformation walked over every tree
# (see every_walk.cpp).
add_executable(kelvo_every_walk ${CMAKE_CURRENT_LIST_DIR}/every_walk.cpp)
kelvo_target_defaults(kelvo_every_walk)
target_link_libraries(kelvo_every_walk PRIVATE kelvo_entry qmk_parser)

kelvo_add_test_suite(kelvo_fixture_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kelvo_fixtures.cpp
  DEFINITIONS
    KELVO_BIN="$<TARGET_FILE:kelvo>"
    KELVO_STUB_BIN="$<TARGET_FILE:kelvo_stub_parser>"
    KELVO_EVERY_WALK_BIN="$<TARGET_FILE:kelvo_every_walk>"
    PARSEDUMP_BIN="$<TARGET_FILE:parsedump>"
    KELVO_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
    KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}"
  DEPENDS kelvo kelvo_every_walk parsedump)

# EBCDIC sign values: the sign literals, values scaled to pictures and the
# conversion of level-88 values, in the process.
kelvo_add_test_suite(kelvo_sign_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sign_values.cpp
  LIBRARIES kelvo_conversion qmk_srcprint_run kelvo_entry kelvo_test_support)

# cmake --install puts the command alone into DIR/bin, and the installed
# command converts a NIST program as the built one (skipped without the
# corpus).
kelvo_require_file(${CMAKE_CURRENT_LIST_DIR}/install_check.cmake)
add_test(NAME kelvo_install
         COMMAND ${CMAKE_COMMAND}
                 -DBUILD_DIR=${PROJECT_BINARY_DIR}
                 -DKELVO=$<TARGET_FILE:kelvo>
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/install_check
                 -DPROGRAM=${KELVO_CORPUS_DIR}/nist85/programs/NC1014.2.cbl
                 -DCOPYBOOKS=${KELVO_CORPUS_DIR}/nist85/copybooks
                 -P ${CMAKE_CURRENT_LIST_DIR}/install_check.cmake)
set_tests_properties(kelvo_install PROPERTIES PASS_REGULAR_EXPRESSION "converts .* as the built one|skipped")

# The build refuses a broken row of the conversion's two tables: each case
# compiles the file that reads the table against a changed copy and expects
# the compiler's complaint (the first case, unchanged, must compile).
#   name | table | file compiled | text | replaced by | expected message
set(_table_cases
  "tables_compile|conversion_tree.def|kelvo_block.cpp|||"
  "class_without_instance|conversion_tree.def|kelvo_block.cpp|KELVO_CLASS_INSTANCE(KelvoGeneral, DeleteFileToCall, OnlyInProcedureDivision)||exactly one instance of DeleteFileToCall"
  "instance_of_no_class|conversion_tree.def|kelvo_block.cpp|KELVO_CLASS_INSTANCE(KelvoGeneral, DeleteFileToCall,|KELVO_CLASS_INSTANCE(KelvoGeneral, DeleteFileToCal,|'DeleteFileToCal' was not declared|undeclared identifier 'DeleteFileToCal'"
  "instance_not_named_after_its_class|conversion_tree.def|kelvo_block.cpp|KELVO_INSTANCE(Kelvo, UsageBinaryToDisplayXs,|KELVO_INSTANCE(Kelvo, UsageBinaryToDisplayX,|UsageBinaryToDisplayX is not named after its class"
  "instance_twice|conversion_tree.def|kelvo_block.cpp|KELVO_CLASS_INSTANCE(KelvoGeneral, CallVBarToCall, OnlyInProcedureDivision)|KELVO_CLASS_INSTANCE(KelvoGeneral, CallVBarToCall, OnlyInProcedureDivision) KELVO_CLASS_INSTANCE(KelvoGeneral, CallVBarToCall, NoStop)|instance_CallVBarToCall"
  "misspelt_stop|conversion_tree.def|kelvo_block.cpp|DeleteFileToCall, OnlyInProcedureDivision)|DeleteFileToCall, OnlyInProcedureDivison)|OnlyInProcedureDivison"
  "parent_after_its_children|conversion_tree.def|kelvo_block.cpp|KELVO_CLASS_INSTANCE(KelvoGeneral, FcsIndicator0To1,|KELVO_CLASS_INSTANCE(KelvoPerformanceOptimizations, FcsIndicator0To1,|instance_KelvoPerformanceOptimizations"
  "parent_that_is_no_block|conversion_tree.def|kelvo_block.cpp|KELVO_CLASS_INSTANCE(KelvoGeneral, DeleteFileToCall,|KELVO_CLASS_INSTANCE(FcsIndicator0To1, DeleteFileToCall,|QmkvBlock ?\\*"
  "class_row_removed|conversion_classes.def|kelvo_block.cpp|KELVO_CONVERSION_CLASS(DeleteFileToCall,\\n    \"Convert DELETE FILE statement to call to support routine\",\\n    KELVO_TRIGGERS(STMT_DELETE_FILE))||'DeleteFileToCall' was not declared|undeclared identifier 'DeleteFileToCall'"
  "classes_compile|conversion_classes.def|conversion_classes.cpp|||"
  "misspelt_trigger|conversion_classes.def|conversion_classes.cpp|KELVO_TRIGGERS(STMT_DELETE_FILE))|KELVO_TRIGGERS(STMT_DELETE_FILES))|STMT_DELETE_FILES"
  "misspelt_watch|conversion_classes.def|conversion_classes.cpp|KELVO_TRIGGERS_FROM(OnceNxXdLiteralSeen,|KELVO_TRIGGERS_FROM(OnceNxXdLiteralSen,|OnceNxXdLiteralSen"
  "row_without_triggers|conversion_classes.def|conversion_classes.cpp|,\\n    KELVO_TRIGGERS(STMT_DELETE_FILE))|)|requires 4 arguments|too few arguments"
)
kelvo_require_file(${CMAKE_CURRENT_LIST_DIR}/table_mutation.cmake)
foreach(_case IN LISTS _table_cases)
  string(REPLACE "|" ";" _f "${_case}")
  list(GET _f 0 _name)
  list(GET _f 1 _table)
  list(GET _f 2 _unit)
  list(GET _f 3 _from)
  list(GET _f 4 _to)
  list(SUBLIST _f 5 -1 _regex)
  string(REPLACE ";" "|" _regex "${_regex}")
  set(_change "")
  if(NOT _from STREQUAL "")
    set(_change "-DFROM=${_from}" "-DTO=${_to}")
  endif()
  add_test(NAME conversion_table_${_name}
           COMMAND ${CMAKE_COMMAND}
                   -DCOMPILER=${CMAKE_CXX_COMPILER}
                   -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DGENERATED=${PROJECT_BINARY_DIR}/generated
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/table_${_name}
                   -DTABLE=kelvo/${_table}
                   -DUNIT=kelvo/${_unit}
                   ${_change}
                   -P ${CMAKE_CURRENT_LIST_DIR}/table_mutation.cmake)
  if(NOT _regex STREQUAL "")
    set_tests_properties(conversion_table_${_name} PROPERTIES PASS_REGULAR_EXPRESSION "${_regex}")
  endif()
endforeach()
