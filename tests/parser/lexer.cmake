# Tests of the dialect set, the parser options and the lexer's lower layers.
# Included from tests/CMakeLists.txt.

# lexdump: prints the units of one lexer layer (test-only, not installed).
add_library(qmk_lexdump STATIC ${CMAKE_CURRENT_LIST_DIR}/lexdump.cpp)
kelvo_target_defaults(qmk_lexdump)
target_link_libraries(qmk_lexdump PUBLIC qmk_lexer)

add_executable(lexdump ${CMAKE_CURRENT_LIST_DIR}/lexdump_main.cpp)
kelvo_target_defaults(lexdump)
target_link_libraries(lexdump PRIVATE qmk_lexdump)

add_executable(lexer_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_dialects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_lexer_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_lexer_units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_lexer_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_lexer_corpus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_lexer_oracle.cpp
)
kelvo_target_defaults(lexer_tests)
target_link_libraries(lexer_tests PRIVATE qmk_lexdump qmk_lexer kelvo_test_support GTest::gtest_main)
# The shared corpus is read in place; the tests skip when it is absent.
get_filename_component(KELVO_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus" ABSOLUTE)
target_compile_definitions(lexer_tests PRIVATE
  KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}"
  KELVO_LEX_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data/lex")
gtest_discover_tests(lexer_tests DISCOVERY_TIMEOUT 60)

# Benchmark of the reading speed (run by hand, not by CTest).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(lexer_bench ${CMAKE_CURRENT_LIST_DIR}/bench_lexer.cpp)
  kelvo_target_defaults(lexer_bench)
  target_link_libraries(lexer_bench PRIVATE qmk_lexer benchmark::benchmark)
endif()
