# What the fuzz targets are made of, shared by the targets themselves
# (fuzz/CMakeLists.txt, with libFuzzer) and by the suite's replay of their
# reproducers (tests/fuzz/replay.cmake, without it): the support library,
# which uses the test tools' parse, print and round-trip runs, the list of
# the targets, and the libraries each one links beside it.
if(NOT TARGET kelvo_fuzz_support)
  add_library(kelvo_fuzz_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_support.cpp
    ${PROJECT_SOURCE_DIR}/tests/parser/parsedump.cpp
    ${PROJECT_SOURCE_DIR}/tests/print/roundtrip.cpp
    ${PROJECT_SOURCE_DIR}/tests/print/srcprint_run.cpp
  )
  kelvo_target_defaults(kelvo_fuzz_support)
  target_link_libraries(kelvo_fuzz_support PUBLIC qmk_parser qmk_print)
endif()
set(KELVO_FUZZ_TARGETS lexer parser roundtrip copy convert)
# The conversion, in the process: the kelvo command's tool and conversion.
set(KELVO_FUZZ_convert_LIBRARIES kelvo_conversion qmk_tool kelvo_line_mutator)
