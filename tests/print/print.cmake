# Tests of the printer core: templates, the default template table, the line
# writer, token lists, copybook output and the print driver.
kelvo_add_test_suite(print_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_templates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_gen_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_template_catalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_line_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_copybooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_printer.cpp
  LIBRARIES qmk_print kelvo_test_support)

# Speed of printing large trees.
kelvo_add_benchmark(print_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp LIBRARIES qmk_print)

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
# test_source_formats.cpp: line formats, COPY and REPLACE over the corpus
# (with GnuCOBOL's preprocessor where it is installed).
kelvo_add_test_suite(srcprint_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_source_print.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_source_roundtrip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_sql_source_print.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_source_formats.cpp
  LIBRARIES qmk_srcprint_run kelvo_test_support
  DEFINITIONS
    KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}"
    KELVO_SRCPRINT_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data/srcprint"
    KELVO_ROUNDTRIP_DATA="${CMAKE_CURRENT_LIST_DIR}/data/roundtrip")

# Speed of the source printer.
kelvo_add_benchmark(srcprint_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_srcprint.cpp LIBRARIES qmk_srcprint_run)

# Round trip of the NIST corpus through the print templates (parse, print,
# parse again) with GnuCOBOL's syntax check of the printed programs, and the
# layout of kept text (EXEC blocks not parsed, error nodes) in that print.
kelvo_add_test_suite(print_roundtrip_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/roundtrip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_roundtrip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_kept_text.cpp
  LIBRARIES qmk_print qmk_parsedump
  DEFINITIONS
    KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}"
    KELVO_ROUNDTRIP_DATA="${CMAKE_CURRENT_LIST_DIR}/data/roundtrip")
