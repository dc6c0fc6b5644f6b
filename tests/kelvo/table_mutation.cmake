# Compiles one source file of the conversion against a changed copy of one of
# its two tables, to show that the build refuses the change; run by the tests
# of tests/kelvo/kelvo.cmake as
#   cmake -DCOMPILER=... -DSOURCE_DIR=<project> -DGENERATED=<build>/generated
#         -DWORK=<scratch dir> -DTABLE=kelvo/<table>.def -DUNIT=kelvo/<file>.cpp
#         [-DFROM=<text> -DTO=<text>] -P table_mutation.cmake
# The copy of TABLE has the first FROM replaced by TO ("\n" in them stands for
# a line break; without FROM the copy is the table as it is, which must
# compile). With FROM, the compiler's messages are
# printed for the test's expected-message pattern; a copy that compiles fails
# the test, and so does a FROM the table does not hold (the case is stale).

foreach(v COMPILER SOURCE_DIR GENERATED WORK TABLE UNIT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "table_mutation.cmake: ${v} is not set")
  endif()
endforeach()

file(READ "${SOURCE_DIR}/${TABLE}" text)
if(DEFINED FROM)
  # "\n" in the texts stands for a line break.
  string(REPLACE "\\n" "\n" FROM "${FROM}")
  string(REPLACE "\\n" "\n" TO "${TO}")
  string(FIND "${text}" "${FROM}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "table_mutation.cmake: ${TABLE} does not hold the text to change")
  endif()
  string(LENGTH "${FROM}" length)
  string(SUBSTRING "${text}" 0 ${at} head)
  math(EXPR rest "${at} + ${length}")
  string(SUBSTRING "${text}" ${rest} -1 tail)
  set(text "${head}${TO}${tail}")
endif()
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/${TABLE}" "${text}")

# The scratch directory comes first, so that its table is the one included.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${COMPILER} -std=c++20 -fsyntax-only -I${WORK} -I${SOURCE_DIR} -I${GENERATED} ${SOURCE_DIR}/${UNIT}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT DEFINED FROM)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${UNIT} does not compile with its tables:\n${out}${err}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "${UNIT} compiles with the changed ${TABLE}")
else()
  message("${out}${err}")
endif()
