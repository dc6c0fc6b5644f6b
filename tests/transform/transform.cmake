# Tests of the transformation engine: registry, walker, blocks, ".qmk" storage.
# Included from tests/CMakeLists.txt.
kelvo_add_test_suite(qmk_transform_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_transform_registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_trans_walker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_block.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_trans_storage.cpp
  LIBRARIES qmk_transform kelvo_test_support)

# Speed of the walker over long lists.
kelvo_add_benchmark(qmk_walker_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_walker.cpp LIBRARIES qmk_transform)
