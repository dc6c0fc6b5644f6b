# Tests of the transformation engine: registry, walker, blocks, ".qmk" storage.
# Included from tests/CMakeLists.txt.
add_executable(qmk_transform_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_transform_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_trans_walker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_trans_storage.cpp
)
kelvo_target_defaults(qmk_transform_tests)
target_link_libraries(qmk_transform_tests PRIVATE qmk_transform kelvo_test_support GTest::gtest_main)
gtest_discover_tests(qmk_transform_tests DISCOVERY_TIMEOUT 60)

# Speed of the walker over long lists (run by hand, not a test).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(qmk_walker_bench ${CMAKE_CURRENT_LIST_DIR}/bench_walker.cpp)
  kelvo_target_defaults(qmk_walker_bench)
  target_link_libraries(qmk_walker_bench PRIVATE qmk_transform benchmark::benchmark)
endif()
