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
  ${CMAKE_CURRENT_LIST_DIR}/test_kelvo_units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_robustness.cpp
)
kelvo_target_defaults(kelvo_tests)
target_link_libraries(kelvo_tests PRIVATE kelvo_entry kelvo_test_support GTest::gtest_main)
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
