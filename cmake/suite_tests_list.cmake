# Writes the CTest file of one test binary, one test per suite (see
# SuiteTests.cmake). Run by cmake -P with EXE, OUT, WORKDIR, ENVIRONMENT,
# LABELS, COST, TIMEOUT (lists joined by "|") and COSTS, the table of the
# long suites' seconds (cmake/test_costs.txt).
execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${status}):\n${errors}${listing}")
endif()

string(REPLACE "|" ";" env "${ENVIRONMENT}")
string(REPLACE "|" ";" labels "${LABELS}")
# The listing: a suite's line "Suite." (a typed suite adds "  # TypeParam = …"),
# then its tests indented by two spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

# Test names are "binary:Suite" (the binary's name without "_tests"): two
# binaries can hold suites of one name.
get_filename_component(binary "${EXE}" NAME)
string(REGEX REPLACE "_tests$" "" binary "${binary}")
# A suite in the table costs a hundred per second it took; that puts it
# before the suites costed by their number of tests.
if(EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" cost_lines REGEX "^[^#]")
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([^ ]+) ([0-9]+)$")
      set("seconds_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()
set(text "")
foreach(suite IN LISTS suites)
  set(name "${binary}:${suite}")
  set(count ${count_${suite}})
  math(EXPR cost "${COST} * ${count}")
  if(DEFINED "seconds_${name}")
    math(EXPR cost "100 * ${seconds_${name}}")
  endif()
  set(suite_labels ${labels})
  if(suite MATCHES "Slow$")
    list(APPEND suite_labels slow)
    math(EXPR cost "${cost} + 1000")
  endif()
  string(APPEND text "add_test([=[${name}]=] [=[${EXE}]=] [=[--gtest_filter=${suite}.*]=])\n")
  string(APPEND text "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=] COST ${cost}")
  if(env)
    string(APPEND text " ENVIRONMENT [=[${env}]=]")
  endif()
  if(suite_labels)
    string(APPEND text " LABELS [=[${suite_labels}]=]")
  endif()
  if(TIMEOUT)
    math(EXPR limit "${TIMEOUT} * ${count}")
    string(APPEND text " TIMEOUT ${limit}")
  endif()
  string(APPEND text ")\n")
endforeach()
file(WRITE "${OUT}" "${text}")
