# Tests of the parser object and the COBOL grammar. Included from
# tests/CMakeLists.txt.

# parsedump: parses files and prints messages, result and tree (test-only,
# not installed).
add_library(qmk_parsedump STATIC ${CMAKE_CURRENT_LIST_DIR}/parsedump.cpp)
kelvo_target_defaults(qmk_parsedump)
target_link_libraries(qmk_parsedump PUBLIC qmk_parser)

add_executable(parsedump ${CMAKE_CURRENT_LIST_DIR}/parsedump_main.cpp)
kelvo_target_defaults(parsedump)
target_link_libraries(parsedump PRIVATE qmk_parsedump)

# The corpus test skips when the shared corpus is absent.
kelvo_add_test_suite(parser_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/grammar_cases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_identifiers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_conditions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_statements.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_entries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_collectors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_tokens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_recovery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_err_token_order.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_structure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_accept_display.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_slot_posn.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parse_driver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_corpus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_nist_nucleus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_parser_global_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_accept_display.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_strings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_sort_search_use.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_comm_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_sql.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_grammar_cics.cpp
  LIBRARIES qmk_parsedump kelvo_test_support
  DEFINITIONS KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}")

# Speed and memory of parsing large programs.
kelvo_add_benchmark(parser_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_parser.cpp LIBRARIES qmk_parser)
