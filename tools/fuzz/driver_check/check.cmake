# The driver's own check: a target whose fault only mutations reach, run once per
# kind of fault. Each run must fail, and save the failing input where its
# message says, with the byte that set the fault off.
#   cmake -DTARGET=<faulty_target> -DCORPUS=<folder> -DWORK=<empty folder> -P check.cmake
foreach(fault abort exit segv hang)
  set(work "${WORK}/${fault}")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env FAULTY_TARGET_FAULT=${fault}
      "${TARGET}" -seed=7 -runs=100000 -max_total_time=20 -timeout=1 "-artifact_prefix=${work}/" "${CORPUS}"
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${fault}: the run passed over a faulty input:\n${out}${err}")
  endif()
  file(GLOB saved "${work}/crash-7-*")
  list(LENGTH saved count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${fault}: ${count} saved inputs, not 1 (exit ${rc}):\n${out}${err}")
  endif()
  string(FIND "${err}" "saved as ${saved}" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "${fault}: the message does not name ${saved}:\n${err}")
  endif()
  file(READ "${saved}" bytes HEX)
  if(NOT bytes MATCHES "^(..)*[89a-f].")
    message(FATAL_ERROR "${fault}: the saved input holds no byte the fault needs: ${bytes}")
  endif()
endforeach()
