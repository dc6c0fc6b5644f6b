# Tests of the grammar driver, its run-time support and the grammar toolchain.
# Included from tests/CMakeLists.txt.

set(_grammars ${CMAKE_CURRENT_SOURCE_DIR}/parser/grammars)

add_library(parser_driver_test_support STATIC parser/grammar_test_support.cpp)
kelvo_target_defaults(parser_driver_test_support)
target_link_libraries(parser_driver_test_support PUBLIC qmk_parser_driver)

qmk_add_grammar(test_grammar_statements
  TABLES QmkTestStatementsGrammar
  FRAGMENTS ${_grammars}/statements.y
  CONFLICTS ${_grammars}/statements.conflicts)
target_link_libraries(test_grammar_statements PUBLIC parser_driver_test_support)

qmk_add_grammar(test_grammar_trials
  TABLES QmkTestTrialsGrammar
  FRAGMENTS ${_grammars}/trials.y
  CONFLICTS ${_grammars}/trials.conflicts
  EXPECT 4 EXPECT_RR 1)
target_link_libraries(test_grammar_trials PUBLIC parser_driver_test_support)

kelvo_add_test_suite(parser_driver_tests
  SOURCES
    parser/test_parser_state.cpp
    parser/test_driver.cpp
    parser/test_trials.cpp
  LIBRARIES test_grammar_statements test_grammar_trials)

# The conflict audit fails the grammar build: each case runs Bison and the
# audit on a small grammar and expects the audit's complaint.
#   name | grammar | conflict table | %expect | %expect-rr | expected message
set(_audit_cases
  "unlisted|unlisted.y|unlisted.conflicts|0|1|unlisted conflict in state [0-9]+ on [$]end"
  "order|order.y|order.conflicts|0|1|conflict names .state [0-9]+ on SEP_DOT.: the alternatives are tried in another order"
  "precedence|precedence.y|precedence.conflicts|0|0|conflict chain .*covered by the grammar but no state has it on RW_TO"
  "lexer_switch|lexer_switch.y|none.conflicts|0|0|the lexer-switching rule marker: %empty is reduced in state [0-9]+ with other actions"
  "midrule|midrule.y|none.conflicts|0|0|mid-rule action"
  "stub_written|stub_written.y|stub_written.conflicts|0|0|stub optional-part has a rule that is not empty"
  "stub_conflicts|stub_conflicts.y|stub_conflicts.conflicts|1|0|stub stub-part takes part in 1 conflicts, the table says 0"
  "validating_unmarked|validating.y|validating.conflicts|0|0|validating rule marker: +%empty does not confirm trials"
  "validating_unlisted|validating.y|validating.conflicts|0|0|the rule other: +%empty confirms trials .QMK_VALIDATING. but the conflict table does not list it"
)
foreach(_case IN LISTS _audit_cases)
  string(REPLACE "|" ";" _f "${_case}")
  list(GET _f 0 _name)
  list(GET _f 1 _grammar)
  list(GET _f 2 _table)
  list(GET _f 3 _expect)
  list(GET _f 4 _expect_rr)
  list(GET _f 5 _regex)
  add_test(NAME grammar_audit_rejects_${_name}
           COMMAND ${CMAKE_COMMAND}
                   -DBISON=${QMK_BISON_EXECUTABLE}
                   -DSKELETON=${QMK_GRAMMAR_SKELETON}
                   -DAUDIT=$<TARGET_FILE:grammar_audit>
                   -DTOKENS=${QMK_GRAMMAR_TOKENS_FILE}
                   -DFRAGMENTS=${_grammars}/audit/${_grammar}
                   -DCONFLICTS=${_grammars}/audit/${_table}
                   -DTABLES=QmkAuditCase
                   -DEXPECT=${_expect}
                   -DEXPECT_RR=${_expect_rr}
                   -DOUT=${CMAKE_CURRENT_BINARY_DIR}/audit_${_name}/audit_${_name}.cpp
                   -P ${QMK_GRAMMAR_BUILD_SCRIPT})
  set_tests_properties(grammar_audit_rejects_${_name} PROPERTIES PASS_REGULAR_EXPRESSION "${_regex}")
endforeach()

# The conflict table of the COBOL grammar is well formed (its rows wait for
# the grammar's rules).
add_test(NAME grammar_audit_reads_the_cobol_conflict_table
         COMMAND ${CMAKE_COMMAND}
                 -DBISON=${QMK_BISON_EXECUTABLE}
                 -DSKELETON=${QMK_GRAMMAR_SKELETON}
                 -DAUDIT=$<TARGET_FILE:grammar_audit>
                 -DTOKENS=${QMK_GRAMMAR_TOKENS_FILE}
                 -DFRAGMENTS=${_grammars}/statements.y
                 -DCONFLICTS=${PROJECT_SOURCE_DIR}/qmk/parser/conflicts.table
                 -DTABLES=QmkAuditCase
                 -DEXPECT=0
                 -DEXPECT_RR=0
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/audit_cobol_table/audit_cobol_table.cpp
                 -P ${QMK_GRAMMAR_BUILD_SCRIPT})
set_tests_properties(grammar_audit_reads_the_cobol_conflict_table PROPERTIES
                     PASS_REGULAR_EXPRESSION "0 conflicts; 0 of 21 listed conflict points covered"
                     FAIL_REGULAR_EXPRESSION "conflicts.table:[0-9]+:")
