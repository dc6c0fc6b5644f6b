# The data layout pass: lengths, offsets and categories of data items, and the
# values of layout expressions. Included from qmk/parser/CMakeLists.txt.
add_library(qmk_layout STATIC
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_length.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_values.cpp
)
kelvo_target_defaults(qmk_layout)
target_link_libraries(qmk_layout PUBLIC qmk qmk_lexer)
