# Tests of the printer core: templates, the default template table, the line
# writer, token lists, copybook output and the print driver.
add_executable(print_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_gen_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_template_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_line_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_copybooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_printer.cpp
)
kelvo_target_defaults(print_tests)
target_link_libraries(print_tests PRIVATE qmk_print kelvo_test_support GTest::gtest_main)
gtest_discover_tests(print_tests DISCOVERY_TIMEOUT 60)

# Speed of printing large trees (run by hand, not a test).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(print_bench ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp)
  kelvo_target_defaults(print_bench)
  target_link_libraries(print_bench PRIVATE qmk_print benchmark::benchmark)
endif()

# srcprint_tool: parses files and prints them back with the printer options
# (test-only); the source printer's round trips use the same run.
add_library(qmk_srcprint_run STATIC ${CMAKE_CURRENT_LIST_DIR}/srcprint_run.cpp)
kelvo_target_defaults(qmk_srcprint_run)
target_link_libraries(qmk_srcprint_run PUBLIC qmk_parsedump qmk_print)

add_executable(srcprint_tool ${CMAKE_CURRENT_LIST_DIR}/srcprint_tool.cpp)
kelvo_target_defaults(srcprint_tool)
target_link_libraries(srcprint_tool PRIVATE qmk_srcprint_run)

# The source printer: hand-built trees in source-print mode, and round trips
# through the parser (fixtures, a generated program, the NIST corpus read in
# place; the corpus test skips when it is absent).
add_executable(srcprint_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_source_print.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_source_roundtrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_sql_source_print.cpp
)
kelvo_target_defaults(srcprint_tests)
target_link_libraries(srcprint_tests PRIVATE qmk_srcprint_run GTest::gtest_main)
# Line formats, COPY and REPLACE over the corpus (with GnuCOBOL's
# preprocessor where it is installed).
target_sources(srcprint_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/test_source_formats.cpp)
target_link_libraries(srcprint_tests PRIVATE kelvo_test_support)
get_filename_component(KELVO_SRCPRINT_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus" ABSOLUTE)
target_compile_definitions(srcprint_tests PRIVATE KELVO_CORPUS_DIR="${KELVO_SRCPRINT_CORPUS_DIR}"
                           KELVO_SRCPRINT_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data/srcprint"
                           KELVO_ROUNDTRIP_DATA="${CMAKE_CURRENT_LIST_DIR}/data/roundtrip")
gtest_discover_tests(srcprint_tests DISCOVERY_TIMEOUT 60)

# Speed of the source printer (run by hand, not a test).
if(benchmark_FOUND)
  add_executable(srcprint_bench ${CMAKE_CURRENT_LIST_DIR}/bench_srcprint.cpp)
  kelvo_target_defaults(srcprint_bench)
  target_link_libraries(srcprint_bench PRIVATE qmk_srcprint_run benchmark::benchmark)
endif()

# Round trip of the NIST corpus through the print templates (parse, print,
# parse again) with GnuCOBOL's syntax check of the printed programs, and the
# layout of kept text (EXEC blocks not parsed, error nodes) in that print.
add_executable(print_roundtrip_tests
  ${CMAKE_CURRENT_LIST_DIR}/roundtrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_roundtrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_kept_text.cpp
)
kelvo_target_defaults(print_roundtrip_tests)
target_link_libraries(print_roundtrip_tests PRIVATE qmk_print qmk_parsedump GTest::gtest_main)
get_filename_component(KELVO_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus" ABSOLUTE)
target_compile_definitions(print_roundtrip_tests PRIVATE KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}"
                           KELVO_ROUNDTRIP_DATA="${CMAKE_CURRENT_LIST_DIR}/data/roundtrip")
gtest_discover_tests(print_roundtrip_tests DISCOVERY_TIMEOUT 60)
