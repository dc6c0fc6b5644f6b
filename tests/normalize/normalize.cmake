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
)
kelvo_target_defaults(normalize_tests)
target_link_libraries(normalize_tests PRIVATE qmk_normalize qmk_srcprint_run kelvo_entry kelvo_test_support
                      GTest::gtest_main)
gtest_discover_tests(normalize_tests DISCOVERY_TIMEOUT 60)
