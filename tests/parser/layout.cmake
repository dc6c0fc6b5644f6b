# Tests of PICTURE semantics, declared hierarchies and the data layout pass.
# Included from tests/CMakeLists.txt.
kelvo_add_test_suite(layout_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_data_hier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_layout_values.cpp
  LIBRARIES qmk_layout kelvo_test_support)

# Speed of the layout pass over large sections.
kelvo_add_benchmark(layout_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_layout.cpp LIBRARIES qmk_layout)
