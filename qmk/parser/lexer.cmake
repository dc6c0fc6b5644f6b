# The COBOL front end's lower half: the dialect set, the parser options and the
# lexer. Included from qmk/parser/CMakeLists.txt.
add_library(qmk_lexer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dialects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parser_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexer_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexer_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexer_directives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexer_raw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexer_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexer_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexer_tokens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lexer_keywords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_shape.cpp
)
kelvo_target_defaults(qmk_lexer)
target_link_libraries(qmk_lexer PUBLIC qmk)
