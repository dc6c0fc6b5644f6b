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
