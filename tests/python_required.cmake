# Configures the project into a scratch directory as on a machine without
# python3 and checks that the configure step fails and names it (the suite
# never loses its Python tests silently); run by the test
# configure_needs_python3 of tests/CMakeLists.txt as
#   cmake -DSOURCE_DIR=<checkout> -DWORK=<scratch dir> -DGENERATOR=<generator>
#         -P python_required.cmake

foreach(v SOURCE_DIR WORK GENERATOR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "python_required.cmake: ${v} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK}" -G "${GENERATOR}" -DKELVO_LTO=OFF
                        -DCMAKE_DISABLE_FIND_PACKAGE_Python3=TRUE
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the configure step without python3 succeeded:\n${out}${err}")
endif()
string(REPLACE "\n  " " " joined "${err}")
if(NOT joined MATCHES "The test suite needs python3")
  message(FATAL_ERROR "the configure step without python3 failed without naming it:\n${out}${err}")
endif()
message("configure without python3: fails naming it")
