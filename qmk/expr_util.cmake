# expr-util: the toolkit of tree searches, edits and builders that
# transformations link (qmk/expr_util.h). It reads the engine's process-wide
# values and prints nodes for comment lines, so it sits above the engine and
# the printers.
add_library(qmk_expr_util STATIC
  ${CMAKE_CURRENT_LIST_DIR}/expr_util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr_util_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr_util_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr_util_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr_util_data.cpp
)
kelvo_target_defaults(qmk_expr_util)
target_link_libraries(qmk_expr_util PUBLIC qmk_transform qmk_print qmk)
