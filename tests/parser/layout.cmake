# Tests of PICTURE semantics, declared hierarchies and the data layout pass.
# Included from tests/CMakeLists.txt.
add_executable(layout_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_data_hier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_layout_values.cpp
)
kelvo_target_defaults(layout_tests)
target_link_libraries(layout_tests PRIVATE qmk_layout kelvo_test_support GTest::gtest_main)
gtest_discover_tests(layout_tests DISCOVERY_TIMEOUT 60)

# Speed of the layout pass over large sections (run by hand, not by CTest).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(layout_bench ${CMAKE_CURRENT_LIST_DIR}/bench_layout.cpp)
  kelvo_target_defaults(layout_bench)
  target_link_libraries(layout_bench PRIVATE qmk_layout benchmark::benchmark)
endif()
