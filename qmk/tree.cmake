# The tree model: nodes, operation nodes and leaves, lists, walkers, links,
# the TIC form and dump of nodes, name nodes and symbol tables.
target_sources(qmk PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/expr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr_oper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr_leaf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr_tic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expr_print.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/name_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/symtab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_hier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/refused_text.cpp
)
