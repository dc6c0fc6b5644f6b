# Tests of the printer core: templates, the default template table, the line
# writer, token lists, copybook output and the print driver.
add_executable(print_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_gen_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_template_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_line_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_copybooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_printer.cpp
)
kelvo_target_defaults(print_tests)
target_link_libraries(print_tests PRIVATE qmk_print kelvo_test_support GTest::gtest_main)
gtest_discover_tests(print_tests DISCOVERY_TIMEOUT 60)

# Speed of printing large trees (run by hand, not a test).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(print_bench ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp)
  kelvo_target_defaults(print_bench)
  target_link_libraries(print_bench PRIVATE qmk_print benchmark::benchmark)
endif()
