# Tests and benchmark of the tree model.
add_executable(qmk_tree_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_expr_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_expr_list_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_name_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_expr_tic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_deep_trees.cpp
)
kelvo_target_defaults(qmk_tree_tests)
target_link_libraries(qmk_tree_tests PRIVATE qmk kelvo_test_support GTest::gtest_main)
gtest_discover_tests(qmk_tree_tests DISCOVERY_TIMEOUT 60)

# Speed of large lists and symbol tables (run by hand, not a test).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(qmk_tree_bench ${CMAKE_CURRENT_LIST_DIR}/bench_tree.cpp)
  kelvo_target_defaults(qmk_tree_bench)
  target_link_libraries(qmk_tree_bench PRIVATE qmk benchmark::benchmark)
endif()
