# Tests of the transformation toolkit (expr-util): small programs parsed,
# edited with the toolkit and printed again; fatal checks in child processes.
# Included from tests/CMakeLists.txt.
kelvo_add_test_suite(expr_util_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_checks_search.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_edit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_queries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_builders.cpp
  LIBRARIES qmk_expr_util qmk_srcprint_run kelvo_entry kelvo_test_support)
