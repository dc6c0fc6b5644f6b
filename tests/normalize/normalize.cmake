# Tests of the generic transformations and the normalisation blocks: each
# class on small parsed programs (apply and find-only, printed with gen-src),
# the registry, options and ".qmk" records, and the blocks' children.
# Included from tests/CMakeLists.txt.
add_executable(normalize_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_headers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_end_brackets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_keys_locks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_splitting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_usage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_clauses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_copy_comments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_cleanup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_levels_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_blocks.cpp
)
kelvo_target_defaults(normalize_tests)
target_link_libraries(normalize_tests PRIVATE qmk_normalize qmk_srcprint_run kelvo_entry kelvo_test_support
                      GTest::gtest_main)
gtest_discover_tests(normalize_tests DISCOVERY_TIMEOUT 60)

# Each class by name over the NIST programs of both corpus folders: the
# printed programs read again with no error and pass "cobc -fsyntax-only"
# when the input does (labelled "corpus"; KELVO_CORPUS_NO_COBC=1 leaves cobc
# out; the sanitizer build takes every eighth program). Skips when the corpus
# is absent.
add_executable(normalize_corpus_tests ${CMAKE_CURRENT_LIST_DIR}/test_corpus.cpp)
kelvo_target_defaults(normalize_corpus_tests)
target_link_libraries(normalize_corpus_tests PRIVATE qmk_normalize qmk_srcprint_run GTest::gtest_main)
get_filename_component(KELVO_NORMALIZE_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus" ABSOLUTE)
target_compile_definitions(normalize_corpus_tests PRIVATE KELVO_CORPUS_DIR="${KELVO_NORMALIZE_CORPUS_DIR}")
if(KELVO_SANITIZE)
  target_compile_definitions(normalize_corpus_tests PRIVATE KELVO_CORPUS_STRIDE=8)
endif()
gtest_discover_tests(normalize_corpus_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS corpus)
