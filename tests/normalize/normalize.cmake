# Tests of the generic transformations and the normalisation blocks: each
# class on small parsed programs (apply and find-only, printed with gen-src),
# the registry, options and ".qmk" records, and the blocks' children.
# Included from tests/CMakeLists.txt.
kelvo_add_test_suite(normalize_tests
  SOURCES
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
  LIBRARIES qmk_normalize qmk_srcprint_run kelvo_entry kelvo_test_support)

# Each class by name over the NIST programs of both corpus folders: the
# printed programs read again with no error and pass "cobc -fsyntax-only"
# when the input does (labelled "corpus"; KELVO_CORPUS_NO_COBC=1 leaves cobc
# out; the sanitizer build takes every eighth program). Skips when the corpus
# is absent.
set(_stride "")
if(KELVO_SANITIZE)
  set(_stride KELVO_CORPUS_STRIDE=8)
endif()
kelvo_add_test_suite(normalize_corpus_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_corpus.cpp
  LIBRARIES qmk_normalize qmk_srcprint_run
  DEFINITIONS KELVO_CORPUS_DIR="${KELVO_CORPUS_DIR}" ${_stride}
  LABELS corpus)
