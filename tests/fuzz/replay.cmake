# The fuzz targets' reproducers, replayed by every target with its own
# checks (fuzz/replay_main.cpp): the targets built with the suite's compiler
# and without libFuzzer, so that the sanitizer build runs them under the leak
# checker too. The reproducers are those of fuzz/reproducers, the programs of
# the robustness tests and the fault cases of ../shared/cases/fuzz (when they
# are there). Included from tests/CMakeLists.txt after tests/kelvo/kelvo.cmake.
include(${PROJECT_SOURCE_DIR}/fuzz/targets.cmake)
foreach(target IN LISTS KELVO_FUZZ_TARGETS)
  add_executable(fuzz_replay_${target} ${PROJECT_SOURCE_DIR}/fuzz/fuzz_${target}.cpp ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  kelvo_target_defaults(fuzz_replay_${target})
  target_link_libraries(fuzz_replay_${target} PRIVATE kelvo_fuzz_support ${KELVO_FUZZ_${target}_LIBRARIES})
  add_test(NAME fuzz_reproducers_${target}
           COMMAND fuzz_replay_${target} ${PROJECT_SOURCE_DIR}/fuzz/reproducers ${CMAKE_CURRENT_LIST_DIR}/../kelvo/data/robustness
                   ${KELVO_FUZZ_CASES_DIR})
  set_tests_properties(fuzz_reproducers_${target} PROPERTIES TIMEOUT 600)
endforeach()
# A target ended by a signal in the middle of an input leaves no scratch
# directory.
kelvo_require_file(${CMAKE_CURRENT_LIST_DIR}/scratch_removed.sh)
add_test(NAME fuzz_scratch_removed_when_killed
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/scratch_removed.sh $<TARGET_FILE:fuzz_replay_convert>)
