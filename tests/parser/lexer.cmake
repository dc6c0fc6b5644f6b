# Tests of the dialect set, the parser options and the lexer's lower layers.
# Included from tests/CMakeLists.txt.

# lexdump: prints the units of one lexer layer (test-only, not installed).
add_library(qmk_lexdump STATIC ${CMAKE_CURRENT_LIST_DIR}/lexdump.cpp)
kelvo_target_defaults(qmk_lexdump)
target_link_libraries(qmk_lexdump PUBLIC qmk_lexer)

add_executable(lexdump ${CMAKE_CURRENT_LIST_DIR}/lexdump_main.cpp)
kelvo_target_defaults(lexdump)
target_link_libraries(lexdump PRIVATE qmk_lexdump)

# The corpus tests skip when the shared corpus is absent.
kelvo_add_test_suite(lexer_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_dialects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_lexer_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_lexer_units.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_lexer_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_lexer_corpus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_lexer_oracle.cpp
  LIBRARIES qmk_lexdump qmk_lexer kelvo_test_support
  DEFINITIONS
    KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}"
    KELVO_LEX_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data/lex")

# Benchmark of the reading speed.
kelvo_add_benchmark(lexer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_lexer.cpp LIBRARIES qmk_lexer)
