# Tests of the transformation toolkit (expr-util): small programs parsed,
# edited with the toolkit and printed again; fatal checks in child processes.
# Included from tests/CMakeLists.txt.
add_executable(expr_util_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_checks_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_queries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_builders.cpp
)
kelvo_target_defaults(expr_util_tests)
target_link_libraries(expr_util_tests PRIVATE qmk_expr_util qmk_srcprint_run kelvo_entry kelvo_test_support
                      GTest::gtest_main)
gtest_discover_tests(expr_util_tests DISCOVERY_TIMEOUT 60)
