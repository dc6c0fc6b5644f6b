# Black-box tests of the kelvo command: they run the program and compare its
# standard output, standard error, exit code and output files. Tests that need
# no grammar also run against kelvo_stub_parser, the kelvo command with a
# stand-in parser (never part of the kelvo binary). Included from
# tests/CMakeLists.txt.
add_executable(kelvo_stub_parser ${CMAKE_CURRENT_LIST_DIR}/stub_parser.cpp)
kelvo_target_defaults(kelvo_stub_parser)
target_link_libraries(kelvo_stub_parser PRIVATE kelvo_entry)

add_executable(kelvo_tests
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
)
kelvo_target_defaults(kelvo_tests)
target_link_libraries(kelvo_tests PRIVATE kelvo_entry qmk_parsedump kelvo_test_support kelvo_line_mutator
                      GTest::gtest_main)
# The shared corpus is read in place; the tests that use it skip when it is absent.
get_filename_component(KELVO_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus" ABSOLUTE)
target_compile_definitions(kelvo_tests PRIVATE
  KELVO_STUB_BIN="$<TARGET_FILE:kelvo_stub_parser>"
  KELVO_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
  KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}")
if(TARGET kelvo)
  target_compile_definitions(kelvo_tests PRIVATE KELVO_BIN="$<TARGET_FILE:kelvo>")
  add_dependencies(kelvo_tests kelvo)
endif()
add_dependencies(kelvo_tests kelvo_stub_parser)
gtest_discover_tests(kelvo_tests DISCOVERY_TIMEOUT 60)

# The conversion's support helpers on small parsed programs (generated items,
# their records per program and per file, option values, builders).
add_executable(kelvo_support_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_support_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_support_subjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_support_builders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_support_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_support_runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_support_file_mapping.cpp
)
kelvo_target_defaults(kelvo_support_tests)
target_link_libraries(kelvo_support_tests PRIVATE kelvo_support qmk_srcprint_run kelvo_entry kelvo_test_support
                      GTest::gtest_main)
gtest_discover_tests(kelvo_support_tests DISCOVERY_TIMEOUT 60)

# The conversion's classes, block and containers, tested in the process.
add_executable(kelvo_conversion_tests ${CMAKE_CURRENT_LIST_DIR}/test_conversion_classes.cpp)
kelvo_target_defaults(kelvo_conversion_tests)
target_link_libraries(kelvo_conversion_tests PRIVATE kelvo_conversion qmk_srcprint_run kelvo_test_support
                      GTest::gtest_main)
gtest_discover_tests(kelvo_conversion_tests DISCOVERY_TIMEOUT 60)

# The conversion fixtures and the corpus conversion: kelvo runs compared
# whole, their outputs read again as Fujitsu COBOL by the parse test tool.
if(TARGET kelvo)
  # kelvo with every transformation walked over every tree (see every_walk.cpp).
  add_executable(kelvo_every_walk ${CMAKE_CURRENT_LIST_DIR}/every_walk.cpp)
  kelvo_target_defaults(kelvo_every_walk)
  target_link_libraries(kelvo_every_walk PRIVATE kelvo_entry qmk_parser)

  add_executable(kelvo_fixture_tests ${CMAKE_CURRENT_LIST_DIR}/test_kelvo_fixtures.cpp)
  kelvo_target_defaults(kelvo_fixture_tests)
  target_link_libraries(kelvo_fixture_tests PRIVATE GTest::gtest_main)
  target_compile_definitions(kelvo_fixture_tests PRIVATE
    KELVO_BIN="$<TARGET_FILE:kelvo>"
    KELVO_STUB_BIN="$<TARGET_FILE:kelvo_stub_parser>"
    KELVO_EVERY_WALK_BIN="$<TARGET_FILE:kelvo_every_walk>"
    PARSEDUMP_BIN="$<TARGET_FILE:parsedump>"
    KELVO_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
    KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}")
  add_dependencies(kelvo_fixture_tests kelvo kelvo_every_walk parsedump)
  gtest_discover_tests(kelvo_fixture_tests DISCOVERY_TIMEOUT 60)
endif()

# EBCDIC sign values: the sign literals, values scaled to pictures and the
# conversion of level-88 values, in the process.
add_executable(kelvo_sign_tests ${CMAKE_CURRENT_LIST_DIR}/test_sign_values.cpp)
kelvo_target_defaults(kelvo_sign_tests)
target_link_libraries(kelvo_sign_tests PRIVATE kelvo_conversion qmk_srcprint_run kelvo_entry kelvo_test_support
                      GTest::gtest_main)
gtest_discover_tests(kelvo_sign_tests DISCOVERY_TIMEOUT 60)
