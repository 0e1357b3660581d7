# One CTest test per GoogleTest suite. A test binary's process costs about
# 30 ms to start (its static maps and tables), which over four thousand tests
# was a sixth of the test run; a suite's tests share their process instead.
# After each link the binary lists its tests (cmake/suite_tests_list.cmake) and
# the list becomes the add_test calls that CTest reads; the target
# TARGET_suites makes the list, and is part of the default build.
#
#   wq_suite_tests(TARGET [ENVIRONMENT var=value...] [LABELS label...]
#                  [COST n] [TIMEOUT seconds])
#
# Each test is named "binary:Suite" (wq_sim:Alliances) and runs
# `TARGET --gtest_filter=Suite.*` in the directory's build folder. Suites whose
# name ends in "Slow" wait out real time limits: they carry the label slow as
# well, so that `ctest -LE slow` can leave them out of a quick run. CTest starts
# the costly tests first, and a fresh build has no times of an earlier run: a
# suite's cost is then its seconds in cmake/test_costs.txt (scripts/test_costs.sh
# writes it) or COST (by default 1) per test, and a thousand more for a slow
# one; otherwise a long suite that came last would run alone at the end.
# TIMEOUT applies per test of the suite (the suite's limit is TIMEOUT times its
# number of tests).
set(WQ_SUITE_TESTS_LIST "${CMAKE_CURRENT_LIST_DIR}/suite_tests_list.cmake")
set(WQ_SUITE_TEST_COSTS "${CMAKE_CURRENT_LIST_DIR}/test_costs.txt")

function(wq_suite_tests target)
  cmake_parse_arguments(ARG "" "COST;TIMEOUT" "ENVIRONMENT;LABELS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 1)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  # Lists travel to the script joined by "|" (a ";" would split its -D).
  string(REPLACE ";" "|" env "${ARG_ENVIRONMENT}")
  string(REPLACE ";" "|" labels "${ARG_LABELS}")
  add_custom_command(OUTPUT "${list_file}"
    COMMAND "${CMAKE_COMMAND}"
      "-DEXE=$<TARGET_FILE:${target}>"
      "-DOUT=${list_file}"
      "-DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}"
      "-DENVIRONMENT=${env}"
      "-DLABELS=${labels}"
      "-DCOST=${ARG_COST}"
      "-DTIMEOUT=${ARG_TIMEOUT}"
      "-DCOSTS=${WQ_SUITE_TEST_COSTS}"
      -P "${WQ_SUITE_TESTS_LIST}"
    DEPENDS ${target} "${WQ_SUITE_TESTS_LIST}" "${WQ_SUITE_TEST_COSTS}"
    COMMENT "Listing the suites of ${target}"
    VERBATIM)
  add_custom_target(${target}_suites ALL DEPENDS "${list_file}")
  # A binary not built yet shows as one failing test instead of none.
  file(WRITE "${include_file}"
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
