# The COBOL parser object (QmkParserImpl) and the tables of the COBOL grammar,
# in one library. Included from qmk/parser/CMakeLists.txt.
set(_qmk_grammar ${CMAKE_CURRENT_LIST_DIR}/grammar)
# The fragments in grammar order (QMK_COBOL_GRAMMAR_FRAGMENTS, for grammars
# that tests build from them). stmt_core.y stands before identifiers.y: a word
# followed by IN or OF is tried as a procedure name first.
set(QMK_COBOL_GRAMMAR_FRAGMENTS
    ${_qmk_grammar}/program.y
    ${_qmk_grammar}/environment.y
    ${_qmk_grammar}/input_output.y
    ${_qmk_grammar}/data.y
    ${_qmk_grammar}/data_entries.y
    ${_qmk_grammar}/communication.y
    ${_qmk_grammar}/report.y
    ${_qmk_grammar}/screen.y
    ${_qmk_grammar}/stmt_core.y
    ${_qmk_grammar}/identifiers.y
    ${_qmk_grammar}/expressions.y
    ${_qmk_grammar}/conditions.y
    ${_qmk_grammar}/procedure.y
    ${_qmk_grammar}/statements.y
    ${_qmk_grammar}/stmt_arith.y
    ${_qmk_grammar}/stmt_control.y
    ${_qmk_grammar}/stmt_call.y
    ${_qmk_grammar}/stmt_file.y
    ${_qmk_grammar}/stmt_comm.y
    ${_qmk_grammar}/screen_attributes.y
    ${_qmk_grammar}/stmt_accept.y
    ${_qmk_grammar}/stmt_inspect.y
    ${_qmk_grammar}/stmt_sort.y
    ${_qmk_grammar}/stmt_string.y
    ${_qmk_grammar}/stmt_use.y
    ${_qmk_grammar}/exec_blocks.y
    ${_qmk_grammar}/sql_statements.y
    ${_qmk_grammar}/sql_queries.y
    ${_qmk_grammar}/sql_expressions.y
    ${_qmk_grammar}/sql_names.y
    ${_qmk_grammar}/cics_commands.y
    ${_qmk_grammar}/cics_options.y
    ${_qmk_grammar}/literals.y
    ${_qmk_grammar}/keywords.y
  CACHE INTERNAL "")
set(QMK_COBOL_CONFLICTS ${CMAKE_CURRENT_LIST_DIR}/conflicts.table CACHE INTERNAL "")
qmk_add_grammar(qmk_parser
  TABLES QmkCobolTables
  FRAGMENTS ${QMK_COBOL_GRAMMAR_FRAGMENTS}
  CONFLICTS ${QMK_COBOL_CONFLICTS}
  EXPECT 27
  EXPECT_RR 2)
target_sources(qmk_parser PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/parser_impl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/err_token_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recovery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/marker_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yylex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rdc_posn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_structure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clause_collector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cics_collector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_entries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exec_note.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accept_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cics_eib.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slot_posn.cpp
  ${_qmk_grammar}/grammar_support.cpp
  ${_qmk_grammar}/stmt_helpers.cpp
  ${_qmk_grammar}/sql_support.cpp
  ${_qmk_grammar}/cics_support.cpp
)
target_link_libraries(qmk_parser PUBLIC qmk_parser_driver qmk_layout qmk_lexer qmk)
