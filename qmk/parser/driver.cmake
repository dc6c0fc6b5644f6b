# The grammar driver (qmk_parser_driver) and the grammar toolchain
# (qmk_add_grammar). Included from qmk/parser/CMakeLists.txt.
#
# qmk_add_grammar(<target>
#     TABLES    <name>              name of the QmkGrammarTables object
#     FRAGMENTS <file.y>...         grammar fragments, in this order
#     CONFLICTS <file>              the conflict table checked by the audit
#     [EXPECT <n>] [EXPECT_RR <n>]  shift/reduce and reduce/reduce conflicts (default 0)
#     [BISON_FLAGS <flag>...])      further Bison options (e.g. -Wno-error=other)
#
# builds a static library <target> holding the tables and rule actions of the
# grammar and linking qmk_parser_driver. At build time the fragments are joined
# (declaration parts first, then the rule parts, each in the given order; rule
# order decides the order in which reductions are tried at a reduce/reduce
# conflict), Bison 3.8 builds the LALR(1) automaton with %glr-parser (so that
# unresolved conflicts stay in the tables) and the skeleton
# qmk/parser/skeleton/grammar_tables.m4, and tools/grammar_audit checks the
# conflicts against the conflict table (see there for its form). A Bison
# warning, a conflict count other than EXPECT/EXPECT_RR or a failed audit fails
# the build. The token declarations of the one token list come first, so the
# fragments use the token names without declaring them. The code a fragment
# needs in its actions goes into %code blocks. The program declares the tables
# itself:  extern const QmkGrammarTables <name>;  and runs them with
# QmkGrammarParse(<name>, client)  (qmk/parser/driver.h).

find_program(QMK_BISON_EXECUTABLE bison)
if(NOT QMK_BISON_EXECUTABLE)
  message(FATAL_ERROR "GNU Bison 3.8 is needed to build the grammar (Debian package bison)")
endif()
execute_process(COMMAND ${QMK_BISON_EXECUTABLE} --version OUTPUT_VARIABLE _qmk_bison_version)
if(NOT _qmk_bison_version MATCHES "^bison \\(GNU Bison\\) 3\\.8(\\.[0-9]+)?\n")
  string(REGEX REPLACE "\n.*" "" _qmk_bison_version "${_qmk_bison_version}")
  message(FATAL_ERROR "The grammar skeleton needs GNU Bison 3.8.x; found: ${_qmk_bison_version}")
endif()

set(QMK_GRAMMAR_SKELETON ${CMAKE_CURRENT_LIST_DIR}/skeleton/grammar_tables.m4 CACHE INTERNAL "")
set(QMK_GRAMMAR_BUILD_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/grammar_build.cmake CACHE INTERNAL "")
kelvo_require_file(${QMK_GRAMMAR_BUILD_SCRIPT})
# The %token lines of the one token list, for grammars in any directory.
set(QMK_GRAMMAR_TOKENS_FILE ${QMK_GRAMMAR_TOKENS} CACHE INTERNAL "")

add_library(qmk_parser_driver STATIC
  ${CMAKE_CURRENT_LIST_DIR}/parser_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driver.cpp
)
kelvo_target_defaults(qmk_parser_driver)
target_link_libraries(qmk_parser_driver PUBLIC qmk)

function(qmk_add_grammar target)
  cmake_parse_arguments(G "" "TABLES;CONFLICTS;EXPECT;EXPECT_RR" "FRAGMENTS;BISON_FLAGS" ${ARGN})
  if(NOT G_TABLES OR NOT G_FRAGMENTS OR NOT G_CONFLICTS)
    message(FATAL_ERROR "qmk_add_grammar(${target}): TABLES, FRAGMENTS and CONFLICTS are required")
  endif()
  if(NOT DEFINED G_EXPECT)
    set(G_EXPECT 0)
  endif()
  if(NOT DEFINED G_EXPECT_RR)
    set(G_EXPECT_RR 0)
  endif()
  set(fragments "")
  foreach(f IN LISTS G_FRAGMENTS)
    get_filename_component(f "${f}" ABSOLUTE)
    list(APPEND fragments "${f}")
  endforeach()
  get_filename_component(conflicts "${G_CONFLICTS}" ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}/${target}_tables.cpp)
  string(REPLACE ";" "|" fragments_arg "${fragments}")
  string(REPLACE ";" "|" flags_arg "${G_BISON_FLAGS}")
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target})
  add_custom_command(
    OUTPUT ${out}
    BYPRODUCTS ${out}.xml ${out}.flags ${CMAKE_CURRENT_BINARY_DIR}/${target}/${target}_tables.y
    COMMAND ${CMAKE_COMMAND}
            -DBISON=${QMK_BISON_EXECUTABLE}
            -DSKELETON=${QMK_GRAMMAR_SKELETON}
            -DAUDIT=$<TARGET_FILE:grammar_audit>
            -DTOKENS=${QMK_GRAMMAR_TOKENS_FILE}
            "-DFRAGMENTS=${fragments_arg}"
            -DCONFLICTS=${conflicts}
            -DTABLES=${G_TABLES}
            -DEXPECT=${G_EXPECT}
            -DEXPECT_RR=${G_EXPECT_RR}
            "-DBISON_FLAGS=${flags_arg}"
            -DOUT=${out}
            -P ${QMK_GRAMMAR_BUILD_SCRIPT}
    DEPENDS ${fragments} ${conflicts} ${QMK_GRAMMAR_TOKENS_FILE} ${QMK_GRAMMAR_SKELETON}
            ${QMK_GRAMMAR_BUILD_SCRIPT} grammar_audit
    COMMENT "Building the tables of ${target}"
    VERBATIM)
  add_library(${target} STATIC ${out})
  add_dependencies(${target} qmk_tokens)
  kelvo_target_defaults(${target})
  target_link_libraries(${target} PUBLIC qmk_parser_driver)
endfunction()
