# Generates the token numbering and the keyword tables from tokens.list.
# Included from qmk/CMakeLists.txt. Provides:
#   QMK_TOKEN_SOURCES   the generated token_tables.cpp, to be compiled into qmk
#   QMK_GRAMMAR_TOKENS  the generated Bison fragment with the %token lines
#   qmk_tokens          a custom target that brings all generated files up to date
# The including file must add_dependencies(qmk qmk_tokens), so that the sources
# of qmk and of everything that links it compile only after the generated
# headers exist. Another target that includes qmk/token_numbers.h or
# qmk/keyword.h without linking qmk needs add_dependencies(<target> qmk_tokens).
#
# gen_tokens rewrites a file only when its content changes, so the command
# records its run in a stamp file: an edit of tokens.list that changes no
# output (a comment, say) then runs the generator once and rebuilds nothing.

set(QMK_TOKEN_LIST ${CMAKE_CURRENT_LIST_DIR}/tokens.list)
set(QMK_TOKEN_OUTDIR ${PROJECT_BINARY_DIR}/generated)
set(QMK_TOKEN_SOURCES ${QMK_TOKEN_OUTDIR}/qmk/token_tables.cpp)
set(QMK_GRAMMAR_TOKENS ${QMK_TOKEN_OUTDIR}/qmk/grammar_tokens.y)
set(QMK_TOKEN_STAMP ${CMAKE_CURRENT_BINARY_DIR}/tokens.stamp)

add_custom_command(
  OUTPUT ${QMK_TOKEN_STAMP}
  BYPRODUCTS
    ${QMK_TOKEN_OUTDIR}/qmk/token_numbers.h
    ${QMK_TOKEN_SOURCES}
    ${QMK_GRAMMAR_TOKENS}
  COMMAND gen_tokens ${QMK_TOKEN_LIST} ${QMK_TOKEN_OUTDIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${QMK_TOKEN_STAMP}
  DEPENDS ${QMK_TOKEN_LIST} gen_tokens
  COMMENT "Generating token numbers and keyword tables from tokens.list"
  VERBATIM)

add_custom_target(qmk_tokens DEPENDS ${QMK_TOKEN_STAMP})

