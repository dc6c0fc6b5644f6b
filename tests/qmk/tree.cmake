# Tests and benchmark of the tree model.
kelvo_add_test_suite(qmk_tree_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_expr_node.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_expr_list_walk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_name_nodes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_expr_tic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_deep_trees.cpp
  LIBRARIES qmk kelvo_test_support)

# Speed of large lists and symbol tables.
kelvo_add_benchmark(qmk_tree_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tree.cpp LIBRARIES qmk)
