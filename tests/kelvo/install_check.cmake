# Installs the build into a scratch prefix and checks that the kelvo command is
# all it installs and that the installed command converts a program to the
# same bytes, messages and exit code as the built one; run by the test
# kelvo_install of tests/kelvo/kelvo.cmake as
#   cmake -DBUILD_DIR=<build> -DKELVO=<built kelvo> -DWORK=<scratch dir>
#         -DPROGRAM=<a COBOL program> -DCOPYBOOKS=<its copybook directory>
#         -P install_check.cmake

foreach(v BUILD_DIR KELVO WORK PROGRAM COPYBOOKS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "install_check.cmake: ${v} is not set")
  endif()
endforeach()
if(NOT EXISTS "${PROGRAM}")
  message("install_check.cmake: skipped, ${PROGRAM} is absent")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK}/prefix"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}${err}")
endif()
file(GLOB_RECURSE installed RELATIVE "${WORK}/prefix" "${WORK}/prefix/*")
if(NOT installed STREQUAL "bin/kelvo")
  message(FATAL_ERROR "installed: ${installed} (expected bin/kelvo alone)")
endif()

# Both commands in directories of their own, writing relative names.
foreach(side built installed)
  if(side STREQUAL "built")
    set(command "${KELVO}")
  else()
    set(command "${WORK}/prefix/bin/kelvo")
  endif()
  file(MAKE_DIRECTORY "${WORK}/${side}")
  execute_process(COMMAND "${command}" -line-format=fixed -copylib-dir=${COPYBOOKS} -gen-main-dir=out "${PROGRAM}"
                  WORKING_DIRECTORY "${WORK}/${side}"
                  RESULT_VARIABLE rc_${side} OUTPUT_VARIABLE out_${side} ERROR_VARIABLE err_${side})
  file(GLOB written_${side} RELATIVE "${WORK}/${side}/out" "${WORK}/${side}/out/*")
endforeach()
if(NOT rc_built EQUAL rc_installed OR NOT out_built STREQUAL out_installed OR NOT err_built STREQUAL err_installed)
  message(FATAL_ERROR "the installed command runs otherwise:\n${out_built}${err_built}---\n${out_installed}${err_installed}")
endif()
if(NOT written_built OR NOT written_built STREQUAL written_installed)
  message(FATAL_ERROR "the commands wrote '${written_built}' and '${written_installed}'")
endif()
foreach(name IN LISTS written_built)
  file(SHA256 "${WORK}/built/out/${name}" a)
  file(SHA256 "${WORK}/installed/out/${name}" b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "the installed command converts ${name} otherwise")
  endif()
endforeach()
message("the installed kelvo converts ${PROGRAM} as the built one")
